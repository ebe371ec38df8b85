// The drop-down colour and line pickers: the shared palette and its custom colours, what
// lies under the pointer, and the pickers opened under a button on a form, chosen from
// with the test robot (the colour dialog answered by the test).
#include "designer/surface/rptScrollBox.h"
#include "designer/surface/rptSelectors.h"
#include "platform/gfx/testing/PictureTest.h"
#include "platform/testmain/TestPaths.h"
#include "platform/stdctrls/Dialogs.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/ui/testing/TestRobot.h"
#include "report/rptPopupForm.h"

#include <gtest/gtest.h>

using namespace plat::test;

namespace {

// Reads the shared palette from place 40, the first one for custom colours, up to its end.
std::vector<TColor> CustomPlaces()
{
    std::vector<TColor> places;
    for (Integer i = 40; i < TrptColorPalette::Count; ++i)
        places.push_back(rptColorPalette().Get(i));
    return places;
}

TEST(ColorPalette, CustomColoursFillTheFreePlacesThenPushTheOldestOut)
{
    // A palette of the test's own, so the colours added here never reach the shared one that the
    // pickers use.
    TrptColorPalette palette;
    EXPECT_EQ(palette.Get(0), clNone);
    EXPECT_EQ(palette.Get(11), TColor(0x0000FF));
    EXPECT_EQ(palette.Get(32), clBtnFace);
    EXPECT_EQ(palette.Get(39), TColor(0xFFF4CC));
    for (TColor c = 1; c <= 8; ++c)
        palette.AddCustom(c);
    // Places fill from 40 upwards in the order of adding: colour 1 is at 40 and colour 8 at 47.
    for (Integer i = 40; i < 48; ++i)
        EXPECT_EQ(palette.Get(i), TColor(i - 39));
    // Already there (a custom colour or a fixed one): nothing moves.
    palette.AddCustom(5);
    palette.AddCustom(0xFFF4CC);
    palette.AddCustom(clBtnFace);
    // Had 5 been added again, everything would have moved down one place and 40 would hold 2. The
    // first and last custom places are therefore enough to see that nothing moved.
    EXPECT_EQ(palette.Get(40), 1);
    EXPECT_EQ(palette.Get(47), 8);
    // The ninth drops the oldest and keeps the other seven in order.
    palette.AddCustom(9);
    // Each colour has moved down one place: 2 is now at 40 and the new 9 at 47. The fixed colour
    // just before them, at 39, must not be overwritten by the shift.
    for (Integer i = 40; i < 48; ++i)
        EXPECT_EQ(palette.Get(i), TColor(i - 38));
    EXPECT_EQ(palette.Get(39), TColor(0xFFF4CC));
}

TEST(ColorPalette, WhereThePointerIs)
{
    struct Case {
        Integer x, y;
        std::optional<Integer> index;
    };
    // The results fit columns and rows of 18 pixels counted from 5, eight columns to a row: x 22
    // gives (22 - 5) / 18 = 0 and x 23 gives 1. The point 40,100 is column 1 of row 5, so 5 x 8 +
    // 1 = 41. Points left of or above the grid, and those right of it, count as the nearest column
    // or row, but from y 113 on, below the sixth row, there is no swatch.
    const Case cases[] = {
        {8, 8, 0},     {22, 8, 0},    {23, 8, 1},     {140, 8, 7},  {154, 8, 7},  {8, 22, 0},
        {8, 23, 8},    {40, 100, 41}, {0, 0, 0},      {-50, -50, 0}, {150, 112, 47}, {8, 113, std::nullopt},
        {80, 130, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColorSelectorIndexAt(c.x, c.y), c.index) << c.x << "," << c.y;
}

TEST(LineSelector, ItemUnderThePointer)
{
    // Items are 16 pixels high, counted from 5: y 20 is still item 0 and y 21 is item 1. Unlike
    // the swatches, positions past either end are held to the first or last item, so there is
    // always a result.
    const std::pair<Integer, Integer> cases[] = {
        {-40, 0}, {0, 0}, {4, 0}, {5, 0}, {20, 0}, {21, 1}, {60, 3}, {100, 5}, {101, 5}, {105, 5}, {300, 5},
    };
    for (auto [y, item] : cases)
        EXPECT_EQ(LineSelectorItemAt(y), item) << y;
}

// A form with a button that pickers open under.
class Pickers : public testing::Test {
protected:
    Pickers()
    {
        // The palette is shared by the whole program, so colours kept by an earlier test would
        // otherwise show up in this one.
        rptColorPalette().Reset();
        form.SetBounds(100, 100, 300, 200);
        button = new TButton(&form);
        button->SetParent(&form);
        button->SetBounds(20, 10, 60, 24);
        // An arbitrary value that a picker opened under this button is expected to take over.
        button->SetTag(7);
        form.Show();
        RunUntilIdle();
    }
    ~Pickers() override
    {
        // The provider may hold references to variables of the test body, which are gone by now,
        // so it must not stay installed for the next dialog.
        plat::SetCommonDialogProvider(nullptr);
        rptColorPalette().Reset();
    }
    Integer OpenForms() const { return Screen->GetCustomFormCount(); }

    // Members are destroyed in reverse order, so the form goes while the platform is still up.
    PlatformScope platform;
    TForm form{nullptr};
    TButton* button;
    std::vector<TObject*> fired;
};

TEST_F(Pickers, ASwatchChosenIsTheColourAndThePopupGoes)
{
    // Counted before the picker exists, so that the pop-up shows as one form more and its closing
    // as a return to this number.
    const Integer forms = OpenForms();
    auto* picker = new TrptColorSelector(button);
    TColor chosen = clNone;
    picker->OnColorChanged = [&](TObject* s) {
        fired.push_back(s);
        // The colour is copied inside the handler. After the click the pop-up is closed, and the
        // test uses the picker only as an address to compare.
        chosen = static_cast<TrptColorSelector*>(s)->GetColor();
    };
    RunUntilIdle();
    EXPECT_EQ(OpenForms(), forms + 1);
    EXPECT_EQ(picker->GetTag(), 7);
    // The pop-up's corner is 2 pixels below the button's lower edge, the button being 24 high, and
    // lines up with its left side.
    const TPoint under = button->ClientToScreen({0, 24 + 2});
    EXPECT_EQ(picker->GetPopup()->GetBoundsRect(), Bounds(under.X, under.Y, 155, 143));

    // The point is 67,31, in column 3 of row 1 and so on swatch 11, which holds 0x0000FF.
    Click(picker, {8 + 18 * 3 + 5, 8 + 18 * 1 + 5});
    EXPECT_EQ(fired, std::vector<TObject*>{picker});
    EXPECT_EQ(chosen, TColor(0x0000FF));
    EXPECT_EQ(OpenForms(), forms);
}

TEST_F(Pickers, OtherCancelledFiresNothing)
{
    Integer asked = 0;
    plat::SetCommonDialogProvider([&](TCommonDialog* d) {
        auto* dialog = dynamic_cast<TColorDialog*>(d);
        ++asked;
        EXPECT_TRUE(dialog->GetOptions().Contains(cdFullOpen));
        // The dialog must start from the colour the picker was given, not from a default.
        EXPECT_EQ(dialog->GetColor(), TColor(0x123456));
        // False is the answer of a cancelled dialog.
        return false;
    });
    const Integer forms = OpenForms();
    auto* picker = new TrptColorSelector(button);
    picker->SetColor(0x123456);
    picker->OnColorChanged = [this](TObject* s) { fired.push_back(s); };
    RunUntilIdle();
    // At y 125 the point is below the last row of swatches, which ends at 112, so it hits the
    // button for other colours.
    Click(picker, {70, 125});
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(fired.empty());
    // The colour the picker was given is not stored as a custom one either, and the pop-up closes
    // even though nothing was chosen.
    EXPECT_EQ(CustomPlaces(), std::vector<TColor>(8, clBtnFace));
    EXPECT_EQ(OpenForms(), forms);
}

TEST_F(Pickers, OtherChosenWhileTheDialogHoldsTheFocusIsReportedAndKept)
{
    // The dialog takes the focus away from the pop-up while it is open.
    plat::SetCommonDialogProvider([](TCommonDialog* d) {
        // A real form is shown and becomes active, then is destroyed when the function returns.
        // The picker must survive losing the focus in the meantime and still deliver its event
        // exactly once.
        TForm dialog(nullptr);
        dialog.Show();
        RunUntilIdle();
        static_cast<TColorDialog*>(d)->SetColor(0x00ABCDEF);
        return true;
    });
    const Integer forms = OpenForms();
    auto* picker = new TrptColorSelector(button);
    TColor chosen = clNone;
    picker->OnColorChanged = [&](TObject* s) {
        fired.push_back(s);
        chosen = static_cast<TrptColorSelector*>(s)->GetColor();
    };
    RunUntilIdle();
    Click(picker, {70, 125});
    EXPECT_EQ(fired.size(), 1u);
    EXPECT_EQ(chosen, TColor(0x00ABCDEF));
    EXPECT_EQ(rptColorPalette().Get(40), TColor(0x00ABCDEF));
    EXPECT_EQ(OpenForms(), forms);
}

// "Other..." opens the platform's colour dialog opened full: any colour given there by its
// red, green and blue is the colour chosen, and joins the palette's own colours.
TEST_F(Pickers, OtherGivesAnyColourThroughTheColourDialog)
{
    auto* picker = new TrptColorSelector(button);
    picker->SetColor(TColor(0x00112233));
    TColor chosen = clNone;
    picker->OnColorChanged = [&](TObject* s) {
        fired.push_back(s);
        chosen = static_cast<TrptColorSelector*>(s)->GetColor();
    };
    RunUntilIdle();
    // Has to be set up before the click, since the click does not return until the modal dialog
    // has been closed. No provider is installed in this test, so the platform's own dialog opens.
    AnswerNextDialog([](TCustomForm* Dialog) {
        const std::pair<const char*, const char*> parts[] = {{"RedEdit", "18"}, {"GreenEdit", "52"}, {"BlueEdit", "86"}};
        for (auto [name, value] : parts) {
            auto* edit = dynamic_cast<TEdit*>(Dialog->FindComponent(name));
            ASSERT_NE(edit, nullptr) << name;
            edit->SetFocus();
            // The edits already hold the parts of the starting colour, so the typed digits must
            // replace them instead of being inserted.
            edit->SelectAll();
            TypeText(value);
        }
        PressKey(VK_RETURN);
    });
    Click(picker, {70, 125});
    EXPECT_EQ(PendingAnswers(), 0);
    EXPECT_EQ(fired.size(), 1u);
    // TColor keeps red in the lowest byte: 18, 52 and 86 are 0x12, 0x34 and 0x56, which read
    // backwards give 0x563412.
    EXPECT_EQ(chosen, TColor(0x00563412));
    bool kept = false;
    for (Integer i = 38; i < TrptColorPalette::Count; ++i) kept = kept || rptColorPalette().Get(i) == TColor(0x00563412);
    EXPECT_TRUE(kept);
}

TEST_F(Pickers, ALineStyleChosen)
{
    // The middle point gives (40 - 5) / 16 = 2, while 2 and 104 lie near the ends of the list.
    const std::pair<Integer, Integer> clicks[] = {{2, 0}, {40, 2}, {104, 5}};
    for (auto [y, style] : clicks) {
        auto* picker = new TrptLineSelector(button);
        RunUntilIdle();
        EXPECT_EQ(picker->GetBoundsRect(), Bounds(0, 0, 98, 106));
        // Starts at -1 because 0 is a real style, and a missing event would otherwise pass for the
        // first one.
        Integer chosen = -1;
        picker->OnStyleChanged = [&](TObject* s) { chosen = static_cast<TrptLineSelector*>(s)->GetStyle(); };
        Click(picker, {50, y});
        EXPECT_EQ(chosen, style) << y;
    }
}

TEST_F(Pickers, Pictures)
{
    rptColorPalette().AddCustom(0x3366CC);
    auto* colors = new TrptColorSelector(button);
    RunUntilIdle();
    // Resting the pointer on column 2 of row 3, swatch 26, puts the highlighted state into the
    // picture.
    MoveTo(colors, {8 + 18 * 2 + 5, 8 + 18 * 3 + 5});
    EXPECT_TRUE(MatchesReference(Snapshot(colors), std::string(TALO_TEST_DATA) + "/color-picker.png",
                                 CompareOptions{16, {}, 40}));
    // The colour pop-up reaches from 20 to 175 across the form, so this click lands outside it, on
    // the bare form, before the next picker opens.
    Click(&form, {250, 150});
    auto* lines = new TrptLineSelector(button);
    RunUntilIdle();
    MoveTo(lines, {40, 60});
    EXPECT_TRUE(MatchesReference(Snapshot(lines), std::string(TALO_TEST_DATA) + "/line-picker.png",
                                 CompareOptions{16, {}, 40}));
    Click(&form, {250, 150});
}

// A control in the scroll box that records the keys it hears.
class TKeyTaker : public TCustomControl {
public:
    TKeyTaker(TComponent* AOwner, std::vector<String>& Heard, const char* Name)
        : TCustomControl(AOwner), heard_(Heard), name_(Name)
    {
    }
    void KeyDown(Word& Key, TShiftState Shift) override
    {
        heard_.push_back(Format("%s down %d%s", {name_, Integer(Key), Shift.Contains(ssShift) ? " shift" : ""}));
        // Clears the key as a control does that has used it. The second control still has to hear
        // the same key, so the box must not pass on the cleared value.
        Key = 0;
    }
    void KeyUp(Word& Key, TShiftState) override { heard_.push_back(Format("%s up %d", {name_, Integer(Key)})); }
    void KeyPress(char& Key) override
    {
        heard_.push_back(Format("%s press %s", {name_, String(1, Key)}));
        Key = 0;
    }

private:
    std::vector<String>& heard_;
    const char* name_;
};

TEST(DesignScrollBox, WantsArrowsAndTabAndHandsEveryKeyToTheWindowedControlsInside)
{
    PlatformScope platform;
    TForm form(nullptr);
    auto* box = new TrptScrollBox(&form);
    box->SetParent(&form);
    std::vector<String> heard;
    for (const char* name : {"a", "b"}) {
        auto* taker = new TKeyTaker(&form, heard, name);
        taker->SetParent(box);
    }
    // A control inside a child is not directly inside the box.
    (new TKeyTaker(&form, heard, "nested"))->SetParent(static_cast<TWinControl*>(box->GetControls(0)));
    // Compared for equality, so the box must ask for arrows and Tab and for no other kind of key.
    EXPECT_EQ(SendMessage(box->GetHandle(), WM_GETDLGCODE, 0, 0), LRESULT(DLGC_WANTARROWS | DLGC_WANTTAB));

    Word key = VK_TAB;
    // The key methods are called directly, so neither focus nor a visible form plays a part. Tab
    // is 9 and the left arrow is 37 in the records below.
    box->KeyDown(key, {ssShift});
    char ch = 'x';
    box->KeyPress(ch);
    key = VK_LEFT;
    box->KeyUp(key, {});
    EXPECT_EQ(heard, (std::vector<String>{"a down 9 shift", "b down 9 shift", "a press x", "b press x", "a up 37",
                                          "b up 37"}));
}

} // namespace
