/*
 * Checks the menu items the view editor offers in the designer and what its commands do to the
 * selected views. The registry picks the editor for an object and ties it to the designer and the
 * popup menu, where the items appear. A command is given as an item's tag and its new checked
 * state. It works on the designer's selection, not on the view the editor was asked for, so a test
 * has to call Select before Execute. The result tells whether the command was applied to a view.
 */
#include "report/rptViewEditor.h"

#include "TestDesigner.h"
#include "platform/stdctrls/Menus.h"
#include "platform/ui/testing/TestRobot.h"
#include "report/rptMemoView.h"
#include "report/rptPages.h"
#include "report/rptReport.h"
#include "report/rptShapeView.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Members are built in this order and destroyed in reverse, so the designer goes before the report
// it was given, and the platform scope outlives both. The page and views are made with an owner
// and are not deleted here.
class ViewEditor : public testing::Test {
protected:
    plat::test::PlatformScope platform;
    std::unique_ptr<TrptReport> report = std::make_unique<TrptReport>(nullptr);
    TrptReportPage* page = new TrptReportPage(report.get());
    TrptMemoView* memo = new TrptMemoView(page);
    TrptShapeView* shape = new TrptShapeView(page);
    TrptShapeView* locked = new TrptShapeView(page);
    std::unique_ptr<TtestDesigner> designer = std::make_unique<TtestDesigner>(report.get());
    TPopupMenu menu{nullptr};

    ViewEditor() { locked->SetRestrictions({rfDontModify}); }

    // The caller owns the editor that the registry returns. A fresh one is made for each call.
    std::unique_ptr<TrptComponentEditor> EditorOf(TrptComponent* object)
    {
        return std::unique_ptr<TrptComponentEditor>(
            GetComponentEditorRegistry()->GetComponentEditor(object, designer.get(), &menu));
    }
};

} // namespace

// Every view without an editor of its own gets the view editor, whose items show the
// edited view's state.
TEST_F(ViewEditor, OffersTheViewItemsCheckedAsTheViewIs)
{
    // Visibility is left alone, so the checked third item rests on a new view being visible.
    shape->SetShiftMode(smWhenOverlapped);
    shape->SetPrintable(false);
    auto editor = EditorOf(shape);
    ASSERT_NE(dynamic_cast<TrptViewEditor*>(editor.get()), nullptr);
    EXPECT_FALSE(editor->HasEditor());
    EXPECT_FALSE(editor->Edit());
    // The items are added to the menu handed to the editor, so they are read from there. The count
    // is asserted first because the loop indexes four items.
    editor->GetMenuItems();
    TMenuItem* items = menu.GetItems();
    ASSERT_EQ(items->GetCount(), 4);
    const struct {
        const char* caption;
        Integer tag;
        bool checked;
    } expected[] = {{"切换", 50, false}, {"重叠时切换", 51, true}, {"可见的", 52, true}, {"可打印的", 53, false}};
    for (Integer i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(items->GetItems(i)->GetCaption(), String(expected[i].caption));
        EXPECT_EQ(items->GetItems(i)->GetTag(), expected[i].tag);
        EXPECT_EQ(items->GetItems(i)->GetChecked(), expected[i].checked);
    }
}

// A command reaches every selected view but the protected one; the shift items act as a
// pair and unchecking either stops shifting.
TEST_F(ViewEditor, CommandsChangeTheSelectedViewsTheUserMayModify)
{
    struct Case {
        Integer tag;
        bool checked;
        TrptShiftMode shift;
        bool visible;
        bool printable;
    } cases[] = {
        {50, true, smAlways, true, true},           {50, false, smDontShift, true, true},
        {51, true, smWhenOverlapped, true, true},   {51, false, smDontShift, true, true},
        {52, false, smWhenOverlapped, false, true}, {53, false, smWhenOverlapped, true, false},
    };
    for (const Case& c : cases) {
        // Names the case in a failure: tag 50 checked gives 501, unchecked 500.
        SCOPED_TRACE(c.tag * 10 + c.checked);
        // Every view is put back first, or one case's result would carry into the next. Checking
        // 51 then asks for the mode the views already have, and Execute still has to return true.
        for (TrptView* v : {static_cast<TrptView*>(memo), static_cast<TrptView*>(shape), static_cast<TrptView*>(locked)}) {
            v->SetShiftMode(smWhenOverlapped);
            v->SetVisible(true);
            v->SetPrintable(true);
        }
        // The protected view stands between the other two, so it has to be skipped without ending
        // the walk through the selection.
        designer->Select({memo, locked, shape});
        EXPECT_TRUE(EditorOf(shape)->Execute(c.tag, c.checked));
        for (TrptView* v : {static_cast<TrptView*>(memo), static_cast<TrptView*>(shape)}) {
            EXPECT_EQ(v->GetShiftMode(), c.shift);
            EXPECT_EQ(v->GetVisible(), c.visible);
            EXPECT_EQ(v->GetPrintable(), c.printable);
        }
        EXPECT_EQ(locked->GetShiftMode(), smWhenOverlapped);
        EXPECT_TRUE(locked->GetVisible());
        EXPECT_TRUE(locked->GetPrintable());
    }
}

// Nothing to change is reported as no change: only protected views, a page in the
// selection, or a tag that is not a view item.
TEST_F(ViewEditor, ReportsNoChangeWhenNothingWasChanged)
{
    // The shape is not selected here, so the editor made for it finds nothing it may change.
    designer->Select({locked, page});
    EXPECT_FALSE(EditorOf(shape)->Execute(52, false));
    EXPECT_TRUE(locked->GetVisible());
    designer->Select({shape});
    EXPECT_FALSE(EditorOf(shape)->Execute(7, true));
    // The item tags end at 53, so 54 tests the first number beyond them.
    EXPECT_FALSE(EditorOf(shape)->Execute(54, true));
    EXPECT_TRUE(shape->GetVisible());
}
