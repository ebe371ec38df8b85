// Tool bar: the row's layout, check and grouped buttons, the drop-down button's menu,
// an embedded control, and the picture of a bar.
#include "platform/stdctrls/ComCtrlsToolBar.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/ImageList.h"
#include "platform/gfx/testing/PictureTest.h"
#include "platform/stdctrls/Menus.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/testing/TestRobot.h"
#include "platform/testmain/TestPaths.h"

#include <gtest/gtest.h>

using namespace plat::test;

namespace {

// Fixture that puts seven controls on one bar: print, outline, whole, width, a separator, exporter
// and edit. The expected indexes and pixel positions below rest on this creation order, so a
// control added or moved in SetUp shifts the numbers in the layout tests.
class ToolBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = new TForm(Application);
        form->SetBounds(100, 100, 400, 200);
        images = new TImageList(form);
        images->SetWidth(16);
        images->SetHeight(16);
        // A TColor holds blue, green and red from the high byte down, so 0x0000C0 is red, 0x008000
        // green and 0xC00000 blue. Each picture gets a white 6 by 6 square in its middle, since
        // Rect(5, 5, 11, 11) leaves out its right and bottom edge.
        for (TColor colour : {TColor(0x0000C0), TColor(0x008000), TColor(0xC00000)}) {
            TBitmap square;
            square.SetWidth(16);
            square.SetHeight(16);
            square.GetCanvas()->GetBrush()->SetColor(colour);
            square.GetCanvas()->FillRect(Rect(0, 0, 16, 16));
            square.GetCanvas()->GetBrush()->SetColor(clWhite);
            square.GetCanvas()->FillRect(Rect(5, 5, 11, 11));
            images->Add(&square, nullptr);
        }
        bar = new TToolBar(form);
        bar->SetParent(form);
        bar->SetImages(images);
        print = Button(tbsButton, 0);
        outline = Button(tbsCheck, 1);
        whole = Button(tbsCheck, 2);
        width = Button(tbsCheck, 2);
        // The two grouped buttons stand next to each other in the row and release one another.
        // outline is a check button too but stays ungrouped, which the click test uses as its
        // contrast.
        whole->SetGrouped(true);
        width->SetGrouped(true);
        Button(tbsSeparator, -1);
        menu = new TPopupMenu(form);
        auto* item = new TMenuItem(menu);
        item->SetCaption("PDF");
        menu->GetItems()->Add(item);
        exporter = Button(tbsDropDown, 0);
        exporter->SetDropdownMenu(menu);
        edit = new TEdit(form);
        edit->SetWidth(60);
        edit->SetHeight(18);
        edit->SetParent(bar);
        form->Show();
        RunUntilIdle();
    }

    // Style and image are set before the parent, so the button joins the bar already configured.
    // The order of the calls gives the order in the row.
    TToolButton* Button(TToolButtonStyle style, Integer image)
    {
        auto* b = new TToolButton(form);
        b->SetStyle(style);
        b->SetImageIndex(image);
        b->SetParent(bar);
        return b;
    }

    PlatformScope platform;
    TForm* form = nullptr;
    TImageList* images = nullptr;
    TToolBar* bar = nullptr;
    // These have no initial value and are valid only once SetUp has run.
    TToolButton *print, *outline, *whole, *width, *exporter;
    TPopupMenu* menu = nullptr;
    TEdit* edit = nullptr;
};

TEST_F(ToolBarTest, TheRowIsLaidOutInOrderAndAHiddenButtonLeavesNoGap)
{
    // The count takes in the separator and the edit: six tool buttons and one other control.
    EXPECT_EQ(bar->GetButtonCount(), 7);
    // Plain and check buttons are 23 wide and 22 high, the separator is 8 wide (92 to 100), and
    // the drop-down button is 36 wide, 13 more than a plain one for its arrow.
    const TRect expected[] = {
        {0, 2, 23, 24}, {23, 2, 46, 24}, {46, 2, 69, 24}, {69, 2, 92, 24}, {92, 2, 100, 24}, {100, 2, 136, 24},
    };
    for (Integer i = 0; i < 6; ++i) EXPECT_EQ(bar->GetButton(i)->GetBoundsRect(), expected[i]) << i;
    // Other controls keep their size.
    EXPECT_EQ(edit->GetLeft(), 136);
    EXPECT_EQ(edit->GetWidth(), 60);
    EXPECT_EQ(exporter->GetIndex(), 5);
    outline->SetVisible(false);
    // The hidden button gives up its 23 pixels: whole moves from 46 to 23 and the edit from 136 to
    // 113.
    EXPECT_EQ(whole->GetLeft(), 23);
    EXPECT_EQ(edit->GetLeft(), 113);
    delete print;
    // The hidden outline still counts, so seven becomes six. With print gone and outline hidden,
    // whole is the first one shown.
    EXPECT_EQ(bar->GetButtonCount(), 6);
    EXPECT_EQ(whole->GetLeft(), 0);
}

TEST_F(ToolBarTest, AWrappingBarBreaksItsRowAtTheEdge)
{
    // One button wide: a column, a hidden button leaving no gap.
    bar->SetAlign(alNone);
    // A width of 27 holds one button of 23 but not two, which need 46. Rows follow each other by
    // the button height of 22: tops at 2, 24 and 46.
    bar->SetBounds(0, 0, 27, 300);
    bar->SetWrapable(true);
    EXPECT_EQ(print->GetBoundsRect(), (TRect{0, 2, 23, 24}));
    EXPECT_EQ(outline->GetBoundsRect(), (TRect{0, 24, 23, 46}));
    EXPECT_EQ(whole->GetBoundsRect(), (TRect{0, 46, 23, 68}));
    outline->SetVisible(false);
    EXPECT_EQ(whole->GetTop(), 24);
    // Wider: two buttons a row; the edit goes on a row of its own below the arrow button.
    outline->SetVisible(true);
    // Two buttons end at 46 and fit into 50; a third would end at 69 and starts the next row.
    bar->SetWidth(50);
    EXPECT_EQ(outline->GetBoundsRect(), (TRect{23, 2, 46, 24}));
    EXPECT_EQ(whole->GetBoundsRect(), (TRect{0, 24, 23, 46}));
    EXPECT_EQ(edit->GetLeft(), 0);
    EXPECT_GT(edit->GetTop(), exporter->GetTop());
    // Without wrapping the row runs on past the edge.
    bar->SetWrapable(false);
    EXPECT_EQ(whole->GetBoundsRect(), (TRect{46, 2, 69, 24}));
}

TEST_F(ToolBarTest, AMirroredRowRunsFromTheRightEdgeInTheSameOrder)
{
    bar->SetAlign(alTop);
    // The width is read at run time because it depends on the form's frame. The row is 196 long
    // (136 for the buttons, 60 for the edit), so a width above 200 keeps it whole inside the bar.
    const Integer w = bar->GetClientWidth();
    ASSERT_GT(w, 200);
    bar->FlipChildren(true);
    // A mirrored control's left is the width minus its old right. For exporter, 100 to 136 becomes
    // w - 136 to w - 100.
    EXPECT_EQ(print->GetBoundsRect(), Rect(w - 23, 2, w, 24));
    EXPECT_EQ(outline->GetBoundsRect(), Rect(w - 46, 2, w - 23, 24));
    EXPECT_EQ(exporter->GetBoundsRect(), Rect(w - 136, 2, w - 100, 24));
    EXPECT_EQ(edit->GetLeft(), w - 196);
    // Hiding a button closes the gap towards the right edge; a wider bar takes the row along.
    outline->SetVisible(false);
    EXPECT_EQ(whole->GetLeft(), w - 46);
    form->SetWidth(form->GetWidth() + 50);
    EXPECT_EQ(bar->GetClientWidth(), w + 50);
    EXPECT_EQ(print->GetLeft(), w + 50 - 23);
    // With outline hidden the edit spans 113 to 173 in the unmirrored row, hence 173 here instead
    // of 196.
    EXPECT_EQ(edit->GetLeft(), w + 50 - 173);
    // Mirrored back, the row starts at the left again.
    bar->FlipChildren(true);
    EXPECT_EQ(print->GetLeft(), 0);
    EXPECT_EQ(edit->GetLeft(), 113);
}

TEST_F(ToolBarTest, CheckButtonsToggleAndGroupedOnesStayExclusive)
{
    Integer clicks = 0;
    outline->OnClick = [&](TObject*) { ++clicks; };
    Click(outline);
    EXPECT_TRUE(outline->GetDown());
    Click(outline);
    EXPECT_FALSE(outline->GetDown());
    EXPECT_EQ(clicks, 2);

    Click(whole);
    EXPECT_TRUE(whole->GetDown());
    Click(width);
    EXPECT_TRUE(width->GetDown());
    EXPECT_FALSE(whole->GetDown());
    Click(width);  // the pressed one of a group stays down
    EXPECT_TRUE(width->GetDown());
    // Set on the pressed button itself, this lets the next click release it and leaves the group
    // with none down.
    width->SetAllowAllUp(true);
    Click(width);
    EXPECT_FALSE(width->GetDown());
    EXPECT_FALSE(outline->GetDown());  // not in the group
}

TEST_F(ToolBarTest, TheDropDownArrowOpensTheMenuAndTheFaceClicks)
{
    Integer clicks = 0;
    exporter->OnClick = [&](TObject*) { ++clicks; };
    // The face is the first 23 pixels of the button, so x = 5 lies on it. The later x of 36 - 4 =
    // 32 lies on the arrow.
    Click(exporter, Point(5, 10));
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(menu->IsOpen());
    Click(exporter, Point(exporter->GetWidth() - 4, 10));
    EXPECT_TRUE(menu->IsOpen());
    EXPECT_EQ(menu->GetPopupComponent(), exporter);
    EXPECT_EQ(clicks, 1);
    // The menu is closed so that the next IsOpen check speaks for the next click alone.
    menu->CloseMenu();
    // Without a click handler the whole button opens the menu.
    exporter->OnClick = nullptr;
    Click(exporter, Point(5, 10));
    EXPECT_TRUE(menu->IsOpen());
    menu->CloseMenu();
}

TEST_F(ToolBarTest, AButtonFollowsItsActionAndRunsIt)
{
    auto* action = new TAction(form);
    action->SetImageIndex(2);
    action->SetChecked(true);
    action->SetHint("Whole page");
    Integer runs = 0;
    action->OnExecute = [&](TObject*) { ++runs; };
    // The handler is set before the action is linked, so the click below proves that the action's
    // OnExecute runs in its place.
    print->OnClick = [](TObject*) { ADD_FAILURE() << "the button's own handler ran"; };
    print->SetAction(action);
    EXPECT_EQ(print->GetImageIndex(), 2);
    EXPECT_TRUE(print->GetDown());
    EXPECT_EQ(print->GetHint(), "Whole page");
    Click(print);
    EXPECT_EQ(runs, 1);

    // Changes made to the action after linking reach the button at once, without an idle run in
    // between.
    action->SetChecked(false);
    action->SetImageIndex(1);
    action->SetEnabled(false);
    EXPECT_FALSE(print->GetDown());
    EXPECT_EQ(print->GetImageIndex(), 1);
    EXPECT_FALSE(print->GetEnabled());
    Click(print);
    EXPECT_EQ(runs, 1);
    // An image of the button's own stays.
    print->SetImageIndex(0);
    // The button's 0 differs from the action's 1 at this point, which cuts the link for the image,
    // so the action's change to 2 no longer arrives.
    action->SetImageIndex(2);
    EXPECT_EQ(print->GetImageIndex(), 0);
}

TEST_F(ToolBarTest, ABarWithAButtonDownAndOneUnderThePointer)
{
    whole->SetDown(true);
    exporter->SetEnabled(false);
    MoveTo(print);
    // The hover look and pending painting must settle before the snapshot is taken.
    RunUntilIdle();
    EXPECT_TRUE(MatchesReference(Snapshot(bar), std::string(TALO_TEST_DATA) + "/pictures/tool-bar.png",
                                 CompareOptions{16, {}, 12}));
}

} // namespace
