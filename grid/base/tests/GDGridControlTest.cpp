// The editor control base: focus reported as the grid's, double clicks made of two presses
// the grid passed on, clicks at mouse-up, and the keys the editor asks for.
#include "EditorTestSupport.h"
#include "grid/base/GDCheckBox.h"
#include "grid/base/GDEditBox.h"
#include "platform/rtti/testing/References.h"

#include <gtest/gtest.h>

using namespace gridtest;
namespace pt = plat::test;

namespace {

void Press(TWinControl* c, Integer x, Integer y, WPARAM keys = MK_LBUTTON)
{
    SendMessage(c->GetHandle(), WM_LBUTTONDOWN, keys, PointToLParam(x, y));
    SendMessage(c->GetHandle(), WM_LBUTTONUP, 0, PointToLParam(x, y));
}

TEST(GDGridControl, TheFormSeesTheGridFocused)
{
    EditorOnForm<TgdGridEditBox> f(100, 20);
    EXPECT_EQ(GetFocus(), f.editor->GetHandle());
    EXPECT_EQ(f.form->GetActiveControl(), f.grid);
    ::SetFocus(f.grid->GetHandle());
    pt::RunUntilIdle();
    EXPECT_EQ(f.parent.Only("FocusLost").size(), 1u);
}

TEST(GDGridControl, PressesMadeIntoDoubleClicks)
{
    struct Step {
        Integer x, y;
        WPARAM keys;
        UInt64 waitBefore;
    };
    struct Case {
        const char* name;
        std::vector<Step> presses;
        size_t doubleClicks;
    };
    const UInt64 within = GetDoubleClickTime();
    const Case cases[] = {
        {"same point in time", {{20, 10, MK_LBUTTON, 0}, {20, 10, MK_LBUTTON, within}}, 1},
        {"time expired", {{20, 10, MK_LBUTTON, 0}, {20, 10, MK_LBUTTON, within + 1}}, 0},
        {"moved point", {{20, 10, MK_LBUTTON, 0}, {21, 10, MK_LBUTTON, 10}}, 0},
        {"first press lacks the left button", {{20, 10, 0, 0}, {20, 10, MK_LBUTTON, 10}}, 0},
        {"second press lacks the left button", {{20, 10, MK_LBUTTON, 0}, {20, 10, 0, 10}}, 0},
        {"three presses make one",
         {{20, 10, MK_LBUTTON, 0}, {20, 10, MK_LBUTTON, 10}, {20, 10, MK_LBUTTON, 10}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorOnForm<TgdGridEditBox> f(100, 20);
        for (const Step& s : c.presses) {
            pt::Advance(s.waitBefore);
            Press(f.editor, s.x, s.y, s.keys);
        }
        EXPECT_EQ(f.parent.Only("DblClick").size(), c.doubleClicks);
    }
}

TEST(GDGridControl, SystemDoubleClickWhileNotArmedIsAPress)
{
    EditorOnForm<TgdGridEditBox> f(100, 20);
    f.editor->SetEditText("abc def");
    // A press without the left button leaves the editor unarmed.
    SendMessage(f.editor->GetHandle(), WM_LBUTTONDOWN, 0, PointToLParam(4, 10));
    SendMessage(f.editor->GetHandle(), WM_LBUTTONUP, 0, PointToLParam(4, 10));
    f.parent.log.clear();
    SendMessage(f.editor->GetHandle(), WM_LBUTTONDBLCLK, MK_LBUTTON, PointToLParam(4, 10));
    EXPECT_TRUE(f.parent.Only("DblClick").empty());
    EXPECT_EQ(f.editor->GetSelLength(), 0);   // a press places the caret, no word is selected
}

TEST(GDGridControl, CheckBoxesDoNotMakeDoubleClicks)
{
    EditorOnForm<TgdGridCheckBox> f(40, 20);
    Press(f.editor, 20, 10);
    Press(f.editor, 20, 10);
    EXPECT_TRUE(f.parent.Only("DblClick").empty());
    EXPECT_EQ(f.parent.Only("Click").size(), 2u);
}

TEST(GDGridControl, ClickAtMouseUp)
{
    EditorOnForm<TgdGridEditBox> f(100, 20);
    pt::Click(f.editor);
    EXPECT_EQ(f.parent.Only("Click").size(), 1u);
    // A release the control did not see pressed clicks only while it has the focus.
    ::SetFocus(f.grid->GetHandle());
    pt::RunUntilIdle();
    f.parent.log.clear();
    SendMessage(f.editor->GetHandle(), WM_LBUTTONUP, 0, PointToLParam(4, 4));
    EXPECT_TRUE(f.parent.Only("Click").empty());
}

TEST(GDGridControl, KeysTheEditorAsksFor)
{
    EditorOnForm<TgdGridEditBox> f(100, 20);
    auto code = [&] { return LRESULT(f.editor->Perform(WM_GETDLGCODE, 0, 0)); };
    EXPECT_EQ(code(), DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTTAB);
    f.editor->SetWantTabs(false);
    EXPECT_EQ(code(), DLGC_WANTARROWS | DLGC_WANTCHARS);
    f.editor->SetWantTabs(true);

    // Escape goes to the editor only while the grid says it wants it.
    pt::KeyDown(VK_ESCAPE);
    EXPECT_EQ(code() & DLGC_WANTALLKEYS, 0);
    f.parent.wantsEscape = true;
    EXPECT_NE(code() & DLGC_WANTALLKEYS, 0);
    pt::KeyUp(VK_ESCAPE);
    EXPECT_EQ(code() & DLGC_WANTALLKEYS, 0);
    pt::KeyDown(VK_RETURN);
    EXPECT_NE(code() & DLGC_WANTALLKEYS, 0);
    pt::KeyUp(VK_RETURN);
    pt::KeyDown(VK_CONTROL);
    EXPECT_EQ(code() & DLGC_WANTTAB, 0);   // Ctrl+Tab is the form's
    pt::KeyUp(VK_CONTROL);
}

TEST(GDGridControl, GuardsForUserAndProgramChanges)
{
    pt::PlatformScope platform;
    TgdGridControl control(nullptr);
    FakeGridParent parent;
    parent.Attach(&control);
    EXPECT_TRUE(control.StartEdit(true));
    EXPECT_EQ(parent.log, (std::vector<std::string>{"StartEdit", "CanChange(1)"}));
    parent.log.clear();
    control.SetEditable(false);
    EXPECT_FALSE(control.StartEdit(true));   // refused at once
    EXPECT_TRUE(parent.log.empty());
    EXPECT_TRUE(control.StartEdit(false));
    parent.refuseUserChange = true;
    EXPECT_FALSE(control.StartEdit(false));   // the start asks CanChange as the user's
    EXPECT_TRUE(control.CanChange(false));
    parent.refuseStart = true;
    parent.log.clear();
    EXPECT_FALSE(control.StartEdit(false));
    EXPECT_EQ(parent.log, (std::vector<std::string>{"StartEdit"}));
}

} // namespace

// The control an editor reports its focus as goes while the editor shows: the editor lets
// go of it, reports its focus as its own and paints without it.
TEST(GDGridControl, AnEditorLetsGoOfItsFocusControl)
{
    EditorOnForm<TgdGridEditBox> f(100, 20);
    f.form->SetName("Form1");
    plat::test::CheckReferencesLetGo(
        f.form,
        {plat::test::Reference(
            "FocusControl of an editor",
            [&](TComponent* owner) -> TComponent* {
                auto* other = new FakeGridControl(owner);
                other->SetBounds(0, 200, 100, 50);
                other->SetParent(f.form);
                return other;
            },
            [&](TComponent* t) { f.editor->SetFocusControl(static_cast<TWinControl*>(t)); },
            [&]() -> TComponent* { return f.editor->GetFocusControl(); },
            [&]() {
                f.editor->SetFocus();
                pt::RunUntilIdle();
                EXPECT_EQ(GetFocus(), f.editor->GetHandle());
            })},
        pt::RepaintAllWindows);
}
