// Panels, radio groups, images, splitters, track and progress bars, up-down buttons,
// status bars, bit buttons and speed buttons.
#include "platform/stdctrls/Buttons.h"
#include "platform/stdctrls/ComCtrls.h"
#include "platform/stdctrls/ComCtrlsToolBar.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Colors.h"
#include "platform/gfx/Jpeg.h"
#include "platform/ui/testing/TestRobot.h"

#include <gtest/gtest.h>

using namespace plat::test;

namespace {

// Drives panels, images, splitters, range controls and buttons on a real form and checks what they
// report afterwards. Each test starts with a fresh 500 by 400 form, puts controls on it through
// one helper, then acts through setters or through simulated mouse and key input aimed at screen
// or control positions. Results are read back from properties, computed rectangles or a snapshot
// of the painted pixels. The platform scope is a member, so it is set up before the form is
// created and outlasts the test body. Tests that need layout or input show the form first.
class ExtCtrlsTest : public ::testing::Test {
protected:
    PlatformScope platform;
    TForm* form = nullptr;
    void SetUp() override
    {
        form = new TForm(Application);
        form->SetBounds(100, 100, 500, 400);
    }
    // The form owns the new control even when another parent is given; a null parent means the
    // form is the parent too. The bounds go on last, so they count in the coordinates of the
    // parent just set.
    template <class C>
    C* Add(TRect bounds, TWinControl* parent = nullptr)
    {
        auto* c = new C(form);
        c->SetParent(parent ? parent : form);
        c->SetBoundsRect(bounds);
        return c;
    }
};

TEST_F(ExtCtrlsTest, AToolBarDroppedOnAControlBarStaysWhereItWasDroppedAndFloatsOffIt)
{
    auto* bar = Add<TControlBar>(Rect(0, 0, 480, 60));
    auto* tools = Add<TToolBar>(Rect(100, 200, 180, 230));
    // A toolbar aligns itself to the top by default, which would override the bounds it was
    // created with. Alignment is therefore dropped first and the same 80 by 30 rectangle set
    // again.
    tools->SetAlign(alNone);
    tools->SetBoundsRect(Rect(100, 200, 180, 230));
    // With the docking drag kind and automatic mode, a plain press and move on the toolbar starts
    // a dock drag; no handler has to begin it.
    tools->SetDragKind(dkDock);
    tools->SetDragMode(dmAutomatic);
    form->Show();
    RunUntilIdle();

    // The toolbar is held at (5, 5) and let go over (205, 15) of the bar, so its corner lands at
    // (200, 10). With its size kept at 80 by 30, the far corner is (280, 40).
    DragMouse(ScreenPoint(tools, {5, 5}), ScreenPoint(bar, {205, 15}));
    EXPECT_EQ(tools->GetParent(), bar);
    EXPECT_EQ(tools->GetHostDockSite(), bar);
    EXPECT_EQ(tools->GetBoundsRect(), Rect(200, 10, 280, 40));

    // The drop point on the bare form is outside the control bar, so the toolbar gets a floating
    // host of its own and the bar must no longer count it as a client.
    DragMouse(ScreenPoint(tools, {5, 5}), ScreenPoint(form, {300, 300}));
    EXPECT_TRUE(tools->GetFloating());
    EXPECT_EQ(bar->GetDockClientCount(), 0);
}

TEST_F(ExtCtrlsTest, PanelBevelsAndBorderShrinkTheAlignedArea)
{
    auto* panel = Add<TPanel>(Bounds(10, 10, 200, 100));
    // Just the inner bevel is switched on, since the outer one is there by default, and the one
    // bevel width applies to both.
    panel->SetBevelInner(bvLowered);
    panel->SetBevelWidth(2);
    // The border lies outside the client coordinates: 200 - 2 * 3 leaves a client width of 194.
    // The bevels then take 4 from each side, so the child runs from 4 to 190 across and from 4 to
    // 90 down, and its origin is 4, not 7.
    panel->SetBorderWidth(3);
    auto* child = Add<TPanel>(Bounds(0, 0, 10, 10), panel);
    child->SetAlign(alClient);
    form->Show();
    // Outer bevel 2 + inner bevel 2 on each side, inside the 3-pixel border.
    EXPECT_EQ(child->GetBoundsRect(), (TRect{4, 4, 200 - 6 - 4, 100 - 6 - 4}));
}

TEST_F(ExtCtrlsTest, RadioGroupChecksOneItemAndClicks)
{
    auto* group = Add<TRadioGroup>(Bounds(10, 10, 200, 120));
    group->GetItems()->Add("Cash");
    group->GetItems()->Add("Card");
    group->GetItems()->Add("Voucher");
    Integer clicks = 0;
    group->OnClick = [&](TObject*) { ++clicks; };
    form->Show();
    // The click count is read after both this assignment and the later mouse click, and one call
    // is expected for the two together.
    group->SetItemIndex(0);
    EXPECT_TRUE(group->GetButtons(0)->GetChecked());
    Click(group->GetButtons(2));
    EXPECT_EQ(group->GetItemIndex(), 2);
    EXPECT_FALSE(group->GetButtons(0)->GetChecked());
    EXPECT_EQ(clicks, 1);
    // Deleting the checked item clears the selection; it does not pass to a neighbour. Two buttons
    // remain, so index 2 is now past the end and asking for it throws.
    group->GetItems()->Delete(2);
    EXPECT_EQ(group->GetItemIndex(), -1);
    EXPECT_THROW(group->GetButtons(2), EListError);
    // Two items in two columns put one button in each, so the second stands to the right of the
    // first instead of below it.
    group->SetColumns(2);
    EXPECT_GT(group->GetButtons(1)->GetLeft(), group->GetButtons(0)->GetLeft());
}

// The settings build on one another: each step leaves the earlier ones on, so the order of the
// calls decides which rectangle is expected.
TEST_F(ExtCtrlsTest, ImagePlacesItsPicture)
{
    auto* image = Add<TImage>(Bounds(0, 0, 100, 50));
    TBitmap bmp;
    bmp.SetSize(40, 40);
    image->GetPicture()->SetBitmap(&bmp);
    EXPECT_EQ(image->DestRect(), Bounds(0, 0, 40, 40));
    // Centring splits the spare room evenly: (100 - 40) / 2 = 30 across and (50 - 40) / 2 = 5
    // down.
    image->SetCenter(true);
    EXPECT_EQ(image->DestRect(), Bounds(30, 5, 40, 40));
    image->SetStretch(true);
    EXPECT_EQ(image->DestRect(), Bounds(0, 0, 100, 50));
    // Stretch is still on, so the picture is scaled by the smaller of 100 / 40 and 50 / 40. That
    // is 1.25, giving 50 by 50, and centring places it at (100 - 50) / 2 = 25.
    image->SetProportional(true);
    EXPECT_EQ(image->DestRect(), Bounds(25, 0, 50, 50));
    // The picture is assigned again with automatic sizing on, after which the control itself must
    // have the picture's width of 40.
    image->SetAutoSize(true);
    image->GetPicture()->SetBitmap(&bmp);
    EXPECT_EQ(image->GetWidth(), 40);
}

TEST_F(ExtCtrlsTest, PaintingAnImageLeavesItsPictureAsItWas)
{
    auto* empty = Add<TImage>(Bounds(0, 0, 100, 50));
    auto* photo = Add<TImage>(Bounds(0, 60, 100, 50));
    TBitmap bmp;
    bmp.SetSize(40, 40);
    bmp.GetCanvas()->GetBrush()->SetColor(clRed);
    bmp.GetCanvas()->FillRect(Bounds(0, 0, 40, 40));
    TJPEGImage jpeg;
    // The red square is converted to a JPEG, so the picture under test holds a graphic that is not
    // a bitmap. Painting must not swap it for the bitmap it is drawn from.
    jpeg.Assign(&bmp);
    photo->GetPicture()->SetGraphic(&jpeg);
    // The checks below mean something only after a paint, so the form is shown, the queue drained
    // and a snapshot taken before the pictures are looked at.
    form->Show();
    RunUntilIdle();
    const Picture shown = Snapshot(photo);
    // An empty image stays empty; a JPEG stays the JPEG it was, and is drawn.
    EXPECT_EQ(empty->GetPicture()->GetGraphic(), nullptr);
    ASSERT_NE(dynamic_cast<TJPEGImage*>(photo->GetPicture()->GetGraphic()), nullptr);
    EXPECT_EQ(photo->GetPicture()->GetWidth(), 40);
    // The picture is drawn from the top left corner at its own size, so (20, 20) is its middle.
    // JPEG is lossy, so the test asks for a strong red and little green instead of the exact
    // colour.
    const COLORREF centre = shown.ColorAt(20, 20);
    EXPECT_GT(GetRValue(centre), 200) << std::hex << centre;
    EXPECT_LT(GetGValue(centre), 60) << std::hex << centre;
}

TEST_F(ExtCtrlsTest, SplitterDragResizesItsNeighbour)
{
    auto* left = Add<TPanel>(Bounds(0, 0, 100, 100));
    left->SetAlign(alLeft);
    auto* split = Add<TSplitter>(Bounds(100, 0, 4, 100));
    split->SetAlign(alLeft);
    // Controls with the same alignment are ordered by position. Moving the splitter to the panel's
    // right edge makes it follow the panel, which is then the control it resizes.
    split->SetLeft(left->GetWidth());
    form->Show();
    EXPECT_EQ(split->FindResizeControl(), left);
    TPoint from = ScreenPoint(split);
    // The drag adds its distance to the neighbour's width: 100 + 40 = 140.
    DragMouse(from, {from.X + 40, from.Y});
    EXPECT_EQ(left->GetWidth(), 140);
    // The splitter has moved, so its screen position is asked for again. Going back by 130 would
    // leave 140 - 130 = 10 pixels, and the panel closes to 0 instead of stopping there.
    DragMouse(ScreenPoint(split), {ScreenPoint(split).X - 130, from.Y});
    EXPECT_EQ(left->GetWidth(), 0);     // snapped shut below half the minimum
}

// Whichever side a splitter works on, its control grows towards it and keeps its far edge
// against the control behind it, in small steps and in one larger than the room left;
// the order of the aligned controls stays.
TEST_F(ExtCtrlsTest, ASplitterKeepsTheOrderOfTheControlsOnEverySide)
{
    // The form is shown before its client size is read, because every position below is worked out
    // from that size.
    form->Show();
    const Integer W = form->GetClientWidth(), H = form->GetClientHeight();
    for (TAlign a : {alTop, alBottom, alLeft, alRight}) {
        SCOPED_TRACE(int(a));
        const bool across = a == alLeft || a == alRight, fromEnd = a == alBottom || a == alRight;
        const Integer extent = across ? W : H;
        // far (40), resized (56), the splitter (3), near (40), from the side they are
        // aligned to.
        auto place = [&](TControl* c, Integer at, Integer size) {
            // Positions count from the side the controls are aligned to. For the bottom and right
            // sides they are turned round: the splitter, at 96 with size 3, starts at extent - 99.
            const Integer start = fromEnd ? extent - at - size : at;
            c->SetAlign(a);
            c->SetBoundsRect(across ? Bounds(start, 0, size, H) : Bounds(0, start, W, size));
        };
        auto* farPanel = Add<TPanel>({});
        place(farPanel, 0, 40);
        auto* resized = Add<TPanel>({});
        place(resized, 40, 56);
        auto* split = Add<TSplitter>({});
        place(split, 96, 3);
        auto* nearPanel = Add<TPanel>({});
        place(nearPanel, 99, 40);
        RunUntilIdle();
        ASSERT_EQ(split->FindResizeControl(), resized);
        // Growing means moving away from the aligned side, which is towards smaller coordinates
        // for bottom and right. The sign lets one drag distance serve all four sides.
        const Integer grow = fromEnd ? -1 : 1;
        const TPoint from = ScreenPoint(split);
        auto along = [&](Integer d) { return across ? TPoint{from.X + d * grow, from.Y} : TPoint{from.X, from.Y + d * grow}; };
        MouseDown(from);
        // The first move is a small step. The second carries the splitter 73 pixels further in one
        // go, more than the whole 40-pixel panel in front of it, which is where the order could be
        // upset.
        MoveMouse(along(23));
        MoveMouse(along(96));
        MouseUp(along(96));
        RunUntilIdle();
        // Turns real bounds back into a distance from the aligned side, the reverse of the placing
        // step, so the same numbers hold for each alignment.
        auto start = [&](TControl* c) {
            const TRect r = c->GetBoundsRect();
            return fromEnd ? extent - (across ? r.Right : r.Bottom) : (across ? r.Left : r.Top);
        };
        // The full drag of 96 goes to the resized panel: 56 + 96 = 152. It still starts at 40, so
        // the splitter is at 40 + 152 = 192 and the near panel at 192 + 3 = 195.
        EXPECT_EQ(across ? resized->GetWidth() : resized->GetHeight(), 152);
        EXPECT_EQ(start(farPanel), 0);
        EXPECT_EQ(start(resized), 40);
        EXPECT_EQ(start(split), 192);
        EXPECT_EQ(start(nearPanel), 195);
        // The four controls are removed before the next side is tried, as leftovers would take
        // part in its alignment. The casts give the list a single element type.
        for (TControl* c : {static_cast<TControl*>(farPanel), static_cast<TControl*>(resized),
                            static_cast<TControl*>(split), static_cast<TControl*>(nearPanel)})
            delete c;
    }
}

TEST_F(ExtCtrlsTest, TrackAndProgressBarsKeepTheirPositionsInRange)
{
    auto* track = Add<TTrackBar>(Bounds(10, 10, 200, 40));
    Integer changes = 0;
    track->OnChange = [&](TObject*) { ++changes; };
    form->Show();
    track->SetFocus();
    // From 0, the arrow key moves by a line of 1 and the page key by a page of 2, which makes 3.
    PressKey(VK_RIGHT);
    PressKey(VK_NEXT);
    EXPECT_EQ(track->GetPosition(), 3);
    PressKey(VK_END);
    EXPECT_EQ(track->GetPosition(), 10);
    // The value is cut to the maximum of 10, where the track bar already stands. Nothing changes,
    // so the count stays at the three changes made by the keys.
    track->SetPosition(99);
    EXPECT_EQ(track->GetPosition(), 10);
    EXPECT_EQ(changes, 3);
    TRect thumb = track->ThumbRect();
    // The point lies 20 pixels left of the thumb, so the position goes down by one page: 10 - 2 =
    // 8.
    Click(track, {thumb.Left - 20, thumb.Top + 5});
    EXPECT_EQ(track->GetPosition(), 8);     // a page towards the click

    // This bar lives on the stack without an owner, so no other component tries to free it.
    TProgressBar bar(nullptr);
    bar.SetMax(30);
    bar.SetPosition(25);
    // The default step of 10 takes 25 to 35. The range 0 to 30 holds 31 values, so wrapping gives
    // 35 - 31 = 4.
    bar.StepIt();
    EXPECT_EQ(bar.GetPosition(), 4);        // past the end it wraps round
    bar.SetPosition(-5);
    EXPECT_EQ(bar.GetPosition(), 0);
}

TEST_F(ExtCtrlsTest, UpDownStepsItsAssociateAndWraps)
{
    auto* edit = Add<TEdit>(Bounds(10, 10, 60, 24));
    auto* ud = Add<TUpDown>(Bounds(0, 0, 17, 24));
    ud->SetMax(3);
    // Associating moves the buttons to the right edge of the edit, 10 + 60 = 70, whatever their
    // own left was, and writes the position into its text.
    ud->SetAssociate(edit);
    form->Show();
    EXPECT_EQ(ud->GetLeft(), 70);
    EXPECT_EQ(edit->GetText(), "0");
    // The control is 24 pixels high, so a click at 4 hits the upper half, which steps up.
    Click(ud, {8, 4});
    EXPECT_EQ(edit->GetText(), "1");
    edit->SetFocus();
    // Arrow keys pressed in the edit are passed on to the buttons. From 1, two presses reach the
    // maximum of 3 and the third has no effect while wrapping is off.
    PressKey(VK_UP);
    PressKey(VK_UP);
    PressKey(VK_UP);
    EXPECT_EQ(ud->GetPosition(), 3);
    ud->SetWrap(true);
    PressKey(VK_UP);
    EXPECT_EQ(edit->GetText(), "0");
    bool allow = false;
    // The handler refuses the change through its reference parameter, so the click leaves the
    // position at 0.
    ud->OnChanging = [&](TObject*, bool& a) { a = allow; };
    Click(ud, {8, 4});
    EXPECT_EQ(ud->GetPosition(), 0);
}

// A number typed into the associate is the position, and the arrows step from it; a text
// that is no whole number within the range leaves the last position.
TEST_F(ExtCtrlsTest, UpDownReadsWhatIsTypedIntoItsAssociate)
{
    auto* edit = Add<TEdit>(Bounds(10, 10, 60, 24));
    auto* ud = Add<TUpDown>(Bounds(0, 0, 17, 24));
    ud->SetMax(5000);
    ud->SetAssociate(edit);
    ud->SetPosition(7);
    form->Show();
    // Blanks around the number and a thousands separator are accepted, and both ends of the range
    // count as inside it. The rejected texts expect 7, the position set before each case.
    const struct {
        const char* typed;
        Integer position;
    } cases[] = {{"12", 12}, {" 40 ", 40}, {"1,200", 1200}, {"0", 0}, {"5000", 5000},
                 {"5001", 7}, {"-1", 7},   {"abc", 7},     {"", 7},   {"3.5", 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Without this reset a rejected text would show the position left by the case before it.
        ud->SetPosition(7);
        edit->SetText(c.typed);
        EXPECT_EQ(ud->GetPosition(), c.position);
    }
    // The step must start from the typed 20, not from the last position set in code.
    edit->SetFocus();
    edit->SetText("20");
    PressKey(VK_UP);
    EXPECT_EQ(edit->GetText(), "21");
    edit->SetText("30");
    // At 18 of 24 pixels the click hits the lower half and steps down, from 30 to 29.
    Click(ud, {8, 18});
    EXPECT_EQ(ud->GetPosition(), 29);
}

TEST_F(ExtCtrlsTest, StatusBarPanelsFillTheBar)
{
    // The bounds asked for do not last: a status bar aligns to the bottom by default and takes the
    // form's width, so the expected edges come from the client width.
    auto* bar = Add<TStatusBar>(Bounds(0, 0, 300, 20));
    bar->GetPanels()->Add()->SetWidth(100);
    bar->GetPanels()->Add()->SetWidth(50);
    bar->GetPanels()->GetItems(1)->SetText("ready");
    form->Show();
    EXPECT_EQ(bar->GetAlign(), alBottom);
    EXPECT_EQ(bar->PanelRect(0).Left, 0);
    EXPECT_EQ(bar->PanelRect(1).Left, 100);
    EXPECT_EQ(bar->PanelRect(1).Right, form->GetClientWidth() - 2);   // the last takes the rest
    EXPECT_EQ(bar->GetPanels()->GetItems(1)->GetText(), "ready");
    // Laid out right to left, the first panel stands at the right edge.
    const Integer w = form->GetClientWidth();
    // Each panel is mirrored across the client width, x becoming w - x. The last panel ran from
    // 100 to w - 2, so it now runs from 2 to w - 100.
    bar->SetBiDiMode(bdRightToLeft);
    EXPECT_EQ(bar->PanelRect(0), Rect(w - 98, 2, w, 20));
    EXPECT_EQ(bar->PanelRect(1), Rect(2, 2, w - 100, 20));
}

TEST_F(ExtCtrlsTest, BitBtnKindsAndSpeedButtonGroups)
{
    struct KindCase {
        TBitBtnKind kind;
        const char* caption;
        Integer result;
    };
    // Help and Close carry no modal result, so pressing them does not by itself end a modal form.
    // Every kind must still bring a caption and a picture.
    const KindCase kinds[] = {{bkOK, "OK", mrOk},         {bkCancel, "Cancel", mrCancel}, {bkHelp, "&Help", mrNone},
                              {bkYes, "&Yes", mrYes},     {bkNo, "&No", mrNo},            {bkClose, "&Close", mrNone},
                              {bkAbort, "Abort", mrAbort}, {bkRetry, "&Retry", mrRetry},   {bkIgnore, "&Ignore", mrIgnore},
                              {bkAll, "&All", mrAll}};
    for (const KindCase& k : kinds) {
        auto* b = Add<TBitBtn>(Bounds(10, 10, 75, 25));
        b->SetKind(k.kind);
        EXPECT_EQ(b->GetCaption(), k.caption);
        EXPECT_EQ(b->GetModalResult(), k.result);
        EXPECT_FALSE(b->GetGlyph()->GetEmpty());
    }
    auto* ok = Add<TBitBtn>(Bounds(10, 50, 75, 25));
    ok->SetKind(bkYes);
    form->Show();
    // Clicking hands the button's result to the form, even though the form was not shown modally.
    Click(ok);
    EXPECT_EQ(form->GetModalResult(), mrYes);

    auto* s1 = Add<TSpeedButton>(Bounds(10, 100, 23, 22));
    auto* s2 = Add<TSpeedButton>(Bounds(40, 100, 23, 22));
    // A shared group index other than 0 makes the buttons stay down when pressed and release one
    // another.
    s1->SetGroupIndex(1);
    s2->SetGroupIndex(1);
    Click(s1);
    EXPECT_TRUE(s1->GetDown());
    Click(s2);
    EXPECT_TRUE(s2->GetDown());
    EXPECT_FALSE(s1->GetDown());
    Click(s2);
    EXPECT_TRUE(s2->GetDown());     // one of the group stays down
    // With all-up allowed, a click on the button that is down releases it, which the same click
    // above did not do.
    s2->SetAllowAllUp(true);
    Click(s2);
    EXPECT_FALSE(s2->GetDown());
}

} // namespace

namespace {

// A button with a picture and no caption shows the picture in its middle.
TEST_F(ExtCtrlsTest, AGlyphWithoutCaptionStandsInTheMiddleOfItsButton)
{
    TBitmap glyph;
    glyph.SetWidth(12);
    glyph.SetHeight(12);
    glyph.GetCanvas()->GetBrush()->SetColor(clRed);
    glyph.GetCanvas()->FillRect(TRect(0, 0, 12, 12));
    // The bottom-left pixel gives the transparent colour.
    glyph.GetCanvas()->SetPixels(0, 11, clOlive);
    form->Show();
    // Both sizes leave an odd number of spare pixels, 17 - 4 - 12 = 1 and 23 - 4 - 12 = 7, so the
    // rounding of the middle is tested too.
    for (Integer size : {17, 23}) {
        SCOPED_TRACE(size);
        auto* button = Add<TSpeedButton>(Bounds(10, 10, size, size));
        button->SetGlyph(&glyph);
        RunUntilIdle();
        const Picture shot = Snapshot(button);
        const Cardinal red = 0xFF0000;   // pictures hold 0xRRGGBB
        // Inside the frame's two pixels on each side, the picture takes the middle.
        const Integer left = 2 + (size - 4 - 12) / 2, row = 2 + (size - 4 - 12) / 2 + 6;
        // The first and last columns of the picture must be red and the pixels just outside them
        // not, which fixes both its place and its width of 12.
        EXPECT_EQ(shot.At(left, row), red);
        EXPECT_EQ(shot.At(left + 11, row), red);
        EXPECT_NE(shot.At(left - 1, row), red);
        EXPECT_NE(shot.At(left + 12, row), red);
        // The next button goes to the same spot, so this one must be gone first.
        delete button;
    }
}

} // namespace
