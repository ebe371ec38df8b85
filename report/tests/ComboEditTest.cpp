// The one-line edit with a button at its right edge: where its parts stand as the box
// changes size, the button's click reaching the box's event, and how it looks.
#include "platform/core/Variant.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/testing/PictureTest.h"
#include "platform/rtti/TypInfo.h"
#include "platform/stdctrls/Buttons.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/testing/TestRobot.h"
#include "report/rptCtrls.h"
#include "platform/testmain/TestPaths.h"

#include <gtest/gtest.h>

using namespace plat::test;

namespace {

class ComboEdit : public testing::Test {
protected:
    ComboEdit()
    {
        form = new TForm(Application);
        form->SetBounds(40, 40, 260, 90);
        edit = new TrptComboEdit(form);
        edit->SetParent(form);
        edit->SetLeft(8);
        edit->SetTop(8);
        form->Show();
        RunUntilIdle();
    }
    ~ComboEdit() override { delete form; }

    PlatformScope platform;
    TForm* form = nullptr;
    TrptComboEdit* edit = nullptr;
};

TEST_F(ComboEdit, TheButtonKeepsItsSquareAtTheRightEdgeAndTheEditEndsBeforeIt)
{
    EXPECT_EQ(edit->GetStyle(), csSimple);
    EXPECT_EQ(edit->GetHeight(), 21);
    const struct {
        Integer width, height;
    } sizes[] = {{edit->GetWidth(), 21}, {200, 21}, {90, 21}, {160, 30}, {120, 24}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(testing::Message() << s.width << " x " << s.height);
        edit->SetBounds(8, 8, s.width, s.height);
        RunUntilIdle();
        TPanel* panel = edit->GetButtonPanel();
        EXPECT_EQ(panel->GetBoundsRect(), TRect(s.width - s.height + 2, 2, s.width + -2, s.height - 2));
        // The button fills its panel.
        EXPECT_EQ(edit->GetButton()->GetBoundsRect(), TRect(0, 0, s.height - 4, s.height - 4));
        RECT part;
        ASSERT_NE(edit->GetEditHandle(), nullptr);
        GetWindowRect(edit->GetEditHandle(), &part);
        EXPECT_EQ(part.Right - part.Left, s.width - s.height - 4);
    }
}

TEST_F(ComboEdit, OnlyAnEnabledButtonReportsItsClick)
{
    std::vector<TObject*> senders;
    edit->OnButtonClick = [&](TObject* Sender) { senders.push_back(Sender); };
    EXPECT_TRUE(edit->GetButtonEnabled());
    EXPECT_TRUE(IsDefaultPropValue(edit, GetPropInfo(edit, "ButtonEnabled")));
    const struct {
        bool enabled;
        size_t clicks;
    } cases[] = {{true, 1}, {false, 0}, {true, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.enabled);
        senders.clear();
        SetPropValue(edit, "ButtonEnabled", c.enabled);
        EXPECT_EQ(edit->GetButton()->GetEnabled(), c.enabled);
        Click(edit->GetButton());
        RunUntilIdle();
        ASSERT_EQ(senders.size(), c.clicks);
        if (c.clicks) {
            EXPECT_EQ(senders.front(), edit);
        }
    }
    // A click on the edit part is no button click.
    senders.clear();
    Click(edit, TPoint(10, 10));
    RunUntilIdle();
    EXPECT_TRUE(senders.empty());
}

// The box takes the focus before its button's click is reported, and the button is
// enabled and disabled with the box (ButtonEnabled alone touches the button only).
TEST_F(ComboEdit, TheButtonFocusesTheBoxAndFollowsItsEnabling)
{
    auto* other = new TEdit(form);
    other->SetParent(form);
    other->SetTop(40);
    other->SetFocus();
    RunUntilIdle();
    bool focusedOnClick = false;
    edit->OnButtonClick = [&](TObject*) { focusedOnClick = GetFocus() == edit->GetEditHandle(); };
    Click(edit->GetButton());
    RunUntilIdle();
    EXPECT_TRUE(focusedOnClick);
    // Focused by code, the box has the focus in its edit part too.
    other->SetFocus();
    edit->SetFocus();
    RunUntilIdle();
    EXPECT_EQ(GetFocus(), edit->GetEditHandle());

    const struct {
        bool boxEnabled;
        bool buttonEnabled;
    } steps[] = {{false, false}, {true, true}};
    for (const auto& s : steps) {
        edit->SetEnabled(s.boxEnabled);
        EXPECT_EQ(edit->GetButton()->GetEnabled(), s.buttonEnabled);
    }
    edit->SetButtonEnabled(false);
    EXPECT_TRUE(edit->GetEnabled());
}

// Enter and Esc typed into the box reach the form's default and cancel buttons.
TEST_F(ComboEdit, EnterAndEscReachTheFormsButtons)
{
    std::vector<String> pressed;
    for (const char* name : {"OK", "Cancel"}) {
        auto* button = new TButton(form);
        button->SetParent(form);
        button->SetCaption(name);
        button->SetTop(50);
        button->SetDefault(String(name) == "OK");
        button->SetCancel(String(name) == "Cancel");
        button->OnClick = [&pressed, name](TObject*) { pressed.push_back(name); };
    }
    edit->SetFocus();
    RunUntilIdle();
    PressKeys("Enter");
    PressKeys("Escape");
    RunUntilIdle();
    EXPECT_EQ(pressed, (std::vector<String>{"OK", "Cancel"}));
}

// The hint and the picture given to the box are the button's. Reference looked at: the
// text in the edit part and the printer picture on the button at the right.
TEST_F(ComboEdit, TheButtonShowsTheBoxsGlyphAndHint)
{
    SetPropValue(edit, "ButtonHint", String("Choose a printer"));
    EXPECT_EQ(edit->GetButton()->GetHint(), "Choose a printer");
    TBitmap glyph;
    glyph.LoadFromResourceName("RPTDEVICE_FNT");
    edit->SetGlyph(&glyph);
    ASSERT_NE(edit->GetButton()->GetGlyph(), nullptr);
    EXPECT_EQ(GetObjectProp(edit, "Glyph"), edit->GetButton()->GetGlyph());
    EXPECT_EQ(edit->GetGlyph()->GetWidth(), glyph.GetWidth());
    edit->SetBounds(8, 8, 160, 21);
    edit->SetText("Printer 1");
    RunUntilIdle();
    EXPECT_TRUE(MatchesReference(Snapshot(edit), std::string(TALO_TEST_DATA) + "/combo-edit.png",
                                 CompareOptions{16, {TRect(3, 3, 100, 18)}, 0}));
}

} // namespace
