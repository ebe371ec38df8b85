// Reference pictures of the standard controls in the classic look: each picture shows
// one control in its normal, focused, disabled and pressed (or selected) states, left to
// right.
#include "platform/stdctrls/Buttons.h"
#include "platform/stdctrls/ComCtrls.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/ui/testing/TestRobot.h"
#include "platform/testmain/TestPaths.h"

#include <gtest/gtest.h>

#include <functional>

using namespace plat::test;

namespace {

// Pictures side by side with a 2-pixel white gap.
Picture Row(const std::vector<Picture>& pics)
{
    // The first loop sizes the strip before a pixel is copied. The gap is counted after the last
    // picture as well, so four pictures 75 wide give 4 * 77 = 308 columns.
    Picture row;
    for (const Picture& p : pics) {
        row.width += p.width + 2;
        row.height = std::max(row.height, p.height);
    }
    // The white fill has to come before the copy: it is what stays visible in the gaps and below a
    // picture shorter than the tallest.
    row.px.assign(size_t(row.width) * size_t(row.height), 0xFFFFFF);
    Integer x0 = 0;
    for (const Picture& p : pics) {
        // x0 is the strip column where the current picture begins, so its pixel (x, y) lands at y
        // * row.width + x0 + x. After a picture 75 wide the next one begins at column 77, with its
        // top in row 0.
        for (Integer y = 0; y < p.height; ++y)
            for (Integer x = 0; x < p.width; ++x) row.px[size_t(y) * size_t(row.width) + size_t(x0 + x)] = p.At(x, y);
        x0 += p.width + 2;
    }
    return row;
}

// The fixture shows the form before a test adds its controls. `other` is a place to park the
// focus, set apart from the controls under test, so that they can be pictured without it.
class ControlPicturesTest : public ::testing::Test {
protected:
    PlatformScope platform;
    TForm* form = nullptr;
    TEdit* other = nullptr;
    void SetUp() override
    {
        form = new TForm(Application);
        form->SetBounds(50, 50, 400, 300);
        other = new TEdit(form);
        other->SetParent(form);
        other->SetBounds(300, 250, 60, 24);
        form->Show();
    }
    // The control in its four states; `pressed` puts it in the last one.
    Picture States(TWinControl* c, const std::function<void()>& pressed)
    {
        std::vector<Picture> shots;
        // An earlier call in the same test leaves its own control focused and pressed, so the
        // focus is parked before the first picture is taken.
        other->SetFocus();
        shots.push_back(Snapshot(c));
        c->SetFocus();
        // A null window makes HideCaret look for the window of this thread that owns the caret. A
        // blinking caret would make the picture depend on the moment it is taken.
        if (c->HandleAllocated()) HideCaret(nullptr);
        shots.push_back(Snapshot(c));
        // The focus leaves before the control is disabled, so the third picture shows the disabled
        // look alone. The control must be enabled again before SetFocus, as a disabled window
        // cannot take the focus.
        other->SetFocus();
        c->SetEnabled(false);
        shots.push_back(Snapshot(c));
        c->SetEnabled(true);
        c->SetFocus();
        if (c->HandleAllocated()) HideCaret(nullptr);
        // `pressed` runs on the focused control, and nothing undoes it after the picture: the
        // control stays in that state when States returns.
        pressed();
        RunUntilIdle();
        shots.push_back(Snapshot(c));
        return Row(shots);
    }
    template <class C>
    C* Add(TRect bounds)
    {
        // The form is both owner and parent: it frees the control, so tests need not delete what
        // they add.
        auto* c = new C(form);
        c->SetParent(form);
        c->SetBoundsRect(bounds);
        return c;
    }
};

// The comparisons with reference files share these options. The repaint and WM_PRINT tests compare
// pixels exactly instead.
const CompareOptions PictureTextTolerance{16, {}, 12};

std::string Ref(const char* name) { return std::string(TALO_TEST_DATA) + "/pictures/" + name; }

TEST_F(ControlPicturesTest, Button)
{
    auto* b = Add<TButton>(Bounds(10, 10, 75, 25));
    b->SetCaption("&Button");
    // BM_SETSTATE gives the button its pushed look without a click, so no mouse input is needed
    // and the look lasts until the picture is taken.
    Picture p = States(b, [&] { SendMessage(b->GetHandle(), BM_SETSTATE, TRUE, 0); });
    EXPECT_TRUE(MatchesReference(p, Ref("button.png"), PictureTextTolerance));
}

TEST_F(ControlPicturesTest, CheckBoxAndRadioButton)
{
    auto* check = Add<TCheckBox>(Bounds(10, 10, 90, 17));
    check->SetCaption("Check");
    check->SetChecked(true);
    // BM_SETSTATE changes the highlight but not the check, so the box is still checked in the last
    // picture.
    Picture p1 = States(check, [&] { SendMessage(check->GetHandle(), BM_SETSTATE, TRUE, 0); });
    auto* radio = Add<TRadioButton>(Bounds(10, 40, 90, 17));
    radio->SetCaption("Radio");
    radio->SetChecked(true);
    Picture p2 = States(radio, [&] { SendMessage(radio->GetHandle(), BM_SETSTATE, TRUE, 0); });
    EXPECT_TRUE(MatchesReference(p1, Ref("checkbox.png"), PictureTextTolerance));
    EXPECT_TRUE(MatchesReference(p2, Ref("radiobutton.png"), PictureTextTolerance));
}

TEST_F(ControlPicturesTest, EditAndMemo)
{
    auto* edit = Add<TEdit>(Bounds(10, 10, 100, 21));
    edit->SetText("Edit 中文");
    // Positions count bytes of CP936 text: "Edit " takes bytes 0 to 4, so start 5 and length 2
    // select the one character 中.
    Picture p = States(edit, [&] { edit->SetSelStart(5); edit->SetSelLength(2); });
    EXPECT_TRUE(MatchesReference(p, Ref("edit.png"), PictureTextTolerance));
}

TEST_F(ControlPicturesTest, ListAndComboBoxes)
{
    auto* list = Add<TListBox>(Bounds(10, 10, 90, 60));
    for (const char* s : {"One", "Two", "Three"}) list->GetItems()->Add(s);
    list->SetItemIndex(1);
    // A list box has no pushed state, so the last picture differs by its selection: "Two" in the
    // first three, "Three" in the fourth.
    Picture p1 = States(list, [&] { list->SetItemIndex(2); });
    auto* combo = Add<TComboBox>(Bounds(10, 80, 90, 21));
    combo->SetStyle(csDropDownList);
    for (const char* s : {"One", "Two"}) combo->GetItems()->Add(s);
    combo->SetItemIndex(0);
    Picture p2 = States(combo, [&] { combo->SetDroppedDown(true); });
    // States leaves the list dropped down, so it is closed here once the picture is taken.
    combo->SetDroppedDown(false);
    EXPECT_TRUE(MatchesReference(p1, Ref("listbox.png"), PictureTextTolerance));
    EXPECT_TRUE(MatchesReference(p2, Ref("combobox.png"), PictureTextTolerance));
}

TEST_F(ControlPicturesTest, TrackBarAndBitButton)
{
    auto* track = Add<TTrackBar>(Bounds(10, 10, 120, 40));
    track->SetPosition(3);
    Picture p1 = States(track, [&] { track->SetPosition(7); });
    auto* bit = Add<TBitBtn>(Bounds(10, 60, 75, 25));
    bit->SetKind(bkOK);
    // Default is cleared after the kind is chosen, so that a default state coming with bkOK does
    // not stay.
    bit->SetDefault(false);
    Picture p2 = States(bit, [&] { SendMessage(bit->GetHandle(), BM_SETSTATE, TRUE, 0); });
    EXPECT_TRUE(MatchesReference(p1, Ref("trackbar.png"), PictureTextTolerance));
    EXPECT_TRUE(MatchesReference(p2, Ref("bitbtn.png"), PictureTextTolerance));
}

TEST_F(ControlPicturesTest, ContainersAndBars)
{
    auto* group = Add<TGroupBox>(Bounds(0, 0, 120, 60));
    group->SetCaption("Group");
    auto* panel = Add<TPanel>(Bounds(130, 0, 100, 40));
    panel->SetCaption("Panel");
    panel->SetBevelInner(bvLowered);
    auto* progress = Add<TProgressBar>(Bounds(0, 70, 120, 16));
    progress->SetPosition(60);
    auto* status = Add<TStatusBar>(Bounds(0, 0, 100, 20));
    status->GetPanels()->Add()->SetText("Ready");
    status->GetPanels()->GetItems(0)->SetWidth(80);
    auto* label = Add<TLabel>(Bounds(130, 50, 10, 10));
    label->SetCaption("&Label");
    auto* bevel = Add<TBevel>(Bounds(130, 70, 60, 20));
    RunUntilIdle();
    // Each control is pictured once, in its normal state, and the six pictures share one reference
    // file. Changing the order or size of one control shifts those to its right.
    Picture p = Row({Snapshot(group), Snapshot(panel), Snapshot(progress), Snapshot(status), Snapshot(label),
                     Snapshot(bevel)});
    EXPECT_TRUE(MatchesReference(p, Ref("containers.png"), PictureTextTolerance));
}

TEST_F(ControlPicturesTest, PicturesAreStableAcrossRepaints)
{
    auto* b = Add<TButton>(Bounds(10, 10, 75, 25));
    b->SetCaption("Again");
    Picture first = Snapshot(b);
    b->Invalidate();
    RunUntilIdle();
    Picture second = Snapshot(b);
    // The pixels must match without tolerance: drawing over the old picture has to give the same
    // result as the first drawing.
    EXPECT_EQ(first.px, second.px);
}

} // namespace

namespace {

// WM_PRINT draws a standard control into any device context as it shows on the screen.
TEST_F(ControlPicturesTest, PrintDrawsTheControlAsShown)
{
    auto* button = Add<TButton>(Bounds(10, 10, 75, 25));
    button->SetCaption("OK");
    auto* edit = Add<TEdit>(Bounds(10, 50, 80, 22));
    edit->SetText("text");
    // With the focus on `other`, the button and the edit are both compared in their unfocused
    // look.
    other->SetFocus();
    RunUntilIdle();
    for (TWinControl* c : std::vector<TWinControl*>{button, edit}) {
        const Picture shown = Snapshot(c);
        HDC screen = GetDC(nullptr);
        HDC dc = CreateCompatibleDC(screen);
        // The bitmap is made to match the screen DC. A new memory DC holds a monochrome bitmap, so
        // one made to match `dc` would lose the colours.
        HBITMAP bitmap = CreateCompatibleBitmap(screen, c->GetWidth(), c->GetHeight());
        ReleaseDC(nullptr, screen);
        HGDIOBJ old = SelectObject(dc, bitmap);
        // The three flags ask for the border, the contents and the background together; a picture
        // lacking one of them could not equal the whole control in `shown`.
        SendMessage(c->GetHandle(), WM_PRINT, reinterpret_cast<WPARAM>(dc),
                    PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND);
        // The bitmap is taken out of the DC before it is read, since a bitmap still selected into
        // a DC cannot be read reliably. It is deleted only after Snapshot has copied its pixels.
        SelectObject(dc, old);
        DeleteDC(dc);
        const Picture printed = Snapshot(bitmap);
        DeleteObject(bitmap);
        EXPECT_EQ(printed.px, shown.px) << c->ClassName();
    }
}

}  // namespace
