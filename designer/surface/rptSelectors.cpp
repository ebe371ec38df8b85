/*
 * Shows pop-up pickers and turns mouse positions into a colour or a line style. Constructing a
 * picker opens its window at once; presses and moves then set the highlight and repaint, and
 * releasing the button stores the choice, raises the event and closes the window, in that order.
 * Hit testing, highlighting and painting use the same cell sizes, so a change to one must be
 * carried through the others. The colours come from one shared table, which the colour dialog
 * extends.
 */
#include "designer/surface/rptSelectors.h"

#include "platform/gfx/Graphics.h"
#include "platform/stdctrls/Dialogs.h"
#include "platform/ui/Messages.h"
#include "report/rptPopupForm.h"

#include <algorithm>

namespace {

// Stored row by row, eight to a row. From place 38 on, clBtnFace marks a free place; the one at
// place 32 is an ordinary swatch. Places 38 and 39 start occupied, so the first custom colour
// lands at 40.
constexpr TColor kPalette[TrptColorPalette::Count] = {
    clNone,   0xFFFFFF, 0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
    0x808080, 0xC0C0C0, 0x808000, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF,
    0xCCCCCC, 0xE4E4E4, 0xFFFF00, 0x00CCFF, 0x00CC98, 0x98FFFF, 0xFFCC00, 0xFF98CC,
    0xD8D8D8, 0xF0F0F0, 0xFFFFDC, 0xCAE4FF, 0xCCFFCC, 0xCCFFFF, 0xFFF4CC, 0xCC98FF,
    clBtnFace, 0x46DAFF, 0x9BEBFF, 0x00A47B, 0xFDBD97, 0xFED3BA, 0x6ACFFF, 0xFFF4CC,
    clBtnFace, clBtnFace, clBtnFace, clBtnFace, clBtnFace, clBtnFace, clBtnFace, clBtnFace,
};

// Custom colours go into places above this one.
constexpr Integer kLastFixedPlace = 37;
// Swatches are 12 pixels square, 18 apart, the first at (8, 8).
constexpr Integer kCell = 18;
constexpr Integer kRows = 6;
constexpr TColor kGrey = 0x808080;
constexpr TColor kHighlightOuter = 0xC56A31;
constexpr TColor kHighlightInner = 0xE8E6E2;
// A line picker's items are 16 pixels apart, the first sample line at y 12.
constexpr Integer kItem = 16;
constexpr Integer kLineItems = 6;

// A row's cell begins three pixels above its swatch: y 5 to 22 is row 0, y 23 to 40 is row 1.
// Points above the first cell count as row 0.
Integer RowAt(Integer Y)
{
    return std::max(0, (Y - 5) / kCell);
}

} // namespace

// ---- the palette ---------------------------------------------------------------------------

void TrptColorPalette::Reset()
{
    std::copy(std::begin(kPalette), std::end(kPalette), colors_.begin());
}

void TrptColorPalette::AddCustom(TColor Color)
{
    // A colour already in the table, fixed or custom, changes nothing, so no swatch is doubled.
    if (std::find(colors_.begin(), colors_.end(), Color) != colors_.end()) return;
    for (Integer i = kLastFixedPlace + 1; i < Count; ++i)
        if (colors_[size_t(i)] == clBtnFace) {
            colors_[size_t(i)] = Color;
            return;
        }
    // With 40 to 47 full, the colour at 40 is overwritten, 41 to 47 slide to 40 to 46, and place
    // 47 is free for the new one.
    std::move(colors_.begin() + 41, colors_.end(), colors_.begin() + 40);
    colors_[Count - 1] = Color;
}

TrptColorPalette& rptColorPalette()
{
    // Built on the first call and then shared by the pickers, so a colour added in one shows up in
    // the next.
    static TrptColorPalette palette;
    return palette;
}

std::optional<Integer> ColorSelectorIndexAt(Integer X, Integer Y)
{
    const Integer row = RowAt(Y);
    // Row 6 would begin at y 113; from there down the answer is the button, whatever X is.
    if (row >= kRows) return std::nullopt;
    // Points left or right of the swatches count as the nearest column. For example (50, 30) gives
    // row 1, column 45 / 18 = 2, hence index 10.
    const Integer column = std::clamp((X - 5) / kCell, 0, TrptColorPalette::Columns - 1);
    return row * TrptColorPalette::Columns + column;
}

Integer LineSelectorItemAt(Integer Y)
{
    // Both branches give item 0 near the top: y 4 becomes 14 and y 5 becomes 0. Further down, y 40
    // becomes 35, which is item 2, and from y 101 on the last item is returned.
    const Integer c = Y - 5 < 0 ? Y + 10 : Y - 5;
    return c < kItem * kLineItems ? std::max(0, c / kItem) : kLineItems - 1;
}

// ---- the pop-up picker ---------------------------------------------------------------------

TrptCustomSelector::TrptCustomSelector(TControl* Opener, Integer Width, Integer Height)
    : TPanel(new TrptPopupForm(nullptr)), popup_(static_cast<TrptPopupForm*>(GetOwner()))
{
    // The form created in the initialiser list is this panel's owner; popup_ is the same object
    // under its own type.
    popup_->SetAutoSize(true);
    SetParent(popup_);
    SetBevelOuter(bvNone);
    SetBevelInner(bvNone);
    SetFullRepaint(false);
    SetDoubleBuffered(true);
    SetTag(Opener->GetTag());
    SetBounds(0, 0, Width, Height);
    const TPoint at = Opener->ClientToScreen(Point(0, Opener->GetHeight() + 2));
    popup_->SetBounds(at.X, at.Y, 20, 20);
    // The window appears while the base constructor is still running, so the derived members and
    // the caller's event are not set up yet and nothing triggered here may depend on them.
    popup_->Show();
}

void TrptCustomSelector::Dispatch(TMessage& Message)
{
    // Every pixel is painted: nothing to erase first.
    if (Message.Msg == WM_ERASEBKGND) {
        Message.Result = 1;
        return;
    }
    TPanel::Dispatch(Message);
}

void TrptCustomSelector::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TPanel::MouseDown(Button, Shift, X, Y);
    HighlightItem(X, Y, true);
}

void TrptCustomSelector::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    TPanel::MouseMove(Shift, X, Y);
    HighlightItem(X, Y, false);
}

// Derived pickers call this first and draw on top. The brush style must be set back to solid
// because the colour picker leaves it clear, and a clear brush would not fill the background.
void TrptCustomSelector::Paint()
{
    TCanvas* canvas = GetCanvas();
    canvas->GetPen()->SetColor(clBtnShadow);
    canvas->GetPen()->SetStyle(psSolid);
    canvas->GetPen()->SetWidth(1);
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->GetBrush()->SetColor(clWindow);
    canvas->Rectangle(0, 0, GetWidth(), GetHeight());
}

void TrptCustomSelector::ClosePopup()
{
    // An active pop-up closes (and frees itself) as it loses the focus on hiding; one
    // that no longer has the focus is closed here.
    if (popup_->GetActive())
        popup_->Hide();
    else
        popup_->Close();
}

// ---- colours -------------------------------------------------------------------------------

TrptColorSelector::TrptColorSelector(TControl* Opener) : TrptCustomSelector(Opener, 155, 143) {}

void TrptColorSelector::Paint()
{
    TrptCustomSelector::Paint();
    TCanvas* canvas = GetCanvas();
    const TrptColorPalette& palette = rptColorPalette();
    canvas->GetPen()->SetColor(kGrey);
    for (Integer r = 0; r < kRows; ++r)
        for (Integer c = 0; c < TrptColorPalette::Columns; ++c) {
            const Integer i = r * TrptColorPalette::Columns + c;
            // Place 0 holds clNone, which cannot be painted as a colour, so white is drawn;
            // choosing that swatch still yields clNone.
            canvas->GetBrush()->SetColor(i == 0 ? clWhite : palette.Get(i));
            canvas->Rectangle(8 + kCell * c, 8 + kCell * r, 20 + kCell * c, 20 + kCell * r);
        }
    // The first swatch is "no colour": white, crossed.
    canvas->MoveTo(10, 10);
    // LineTo leaves out its end point, so this stroke ends at (17, 17) and the other at (10, 17).
    canvas->LineTo(18, 18);
    canvas->MoveTo(17, 10);
    canvas->LineTo(9, 18);

    canvas->GetBrush()->SetColor(clBtnFace);
    canvas->Rectangle(8, 116, GetWidth() - 9, GetHeight() - 9);
    canvas->SetFont(GetFont());
    // The brush stays clear to the end: the caption gets no box behind it, and the highlight
    // rectangles below are outlines that leave the swatch visible.
    canvas->GetBrush()->SetStyle(bsClear);
    const String other = "其他...";
    canvas->TextOut((GetWidth() - canvas->TextWidth(other)) / 2, 118, other);

    if (IsRectEmpty(highlight_)) return;
    TRect r = highlight_;
    canvas->GetPen()->SetColor(kHighlightOuter);
    canvas->Rectangle(r);
    canvas->GetPen()->SetColor(kHighlightInner);
    // Together with the outer frame this makes three one-pixel rings, which just fill the
    // three-pixel margin between a cell's edge and its swatch.
    for (Integer shrink = 1; shrink <= 2; ++shrink) {
        InflateRect(r, -1, -1);
        canvas->Rectangle(r);
    }
}

void TrptColorSelector::HighlightItem(Integer X, Integer Y, bool Pressed)
{
    pressed_ = Pressed;
    const std::optional<Integer> index = ColorSelectorIndexAt(X, Y);
    if (!index) {
        highlight_ = Rect(5, 113, GetWidth() - 6, GetHeight() - 6);
    } else {
        const Integer row = *index / TrptColorPalette::Columns, column = *index % TrptColorPalette::Columns;
        // Index 10 is row 1, column 2, giving (41, 23) to (59, 41), the same cell the hit test
        // uses.
        highlight_ = Rect(5 + kCell * column, 5 + kCell * row, 23 + kCell * column, 23 + kCell * row);
    }
    Repaint();
}

bool TrptColorSelector::ChooseOther()
{
    // Collapses the pop-up out of sight behind the dialog without hiding it. Automatic sizing goes
    // off first, or it could fit the form to the panel again.
    GetPopup()->SetAutoSize(false);
    GetPopup()->SetHeight(0);
    TColorDialog dialog(nullptr);
    dialog.SetOptions({cdFullOpen});
    dialog.SetColor(color_);
    // The dialog takes the focus, and a pop-up that closed on that would free this picker while
    // Execute is still running.
    GetPopup()->StayOpen = true;
    const bool chosen = dialog.Execute();
    GetPopup()->StayOpen = false;
    if (!chosen) return false;
    // Reached only when a colour was accepted; cancelling leaves both color_ and the palette as
    // they were.
    color_ = dialog.GetColor();
    rptColorPalette().AddCustom(color_);
    return true;
}

void TrptColorSelector::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TrptCustomSelector::MouseUp(Button, Shift, X, Y);
    if (const std::optional<Integer> index = ColorSelectorIndexAt(X, Y)) {
        color_ = rptColorPalette().Get(*index);
    } else if (!ChooseOther()) {
        // Cancelled: no choice. The empty pop-up has lost the focus to the dialog.
        ClosePopup();
        return;
    }
    Repaint();
    // The handler reads the choice from this picker, so it runs before closing, which may free the
    // picker. Touch no member after ClosePopup.
    if (OnColorChanged) OnColorChanged(this);
    ClosePopup();
}

// ---- line styles ---------------------------------------------------------------------------

TrptLineSelector::TrptLineSelector(TControl* Opener) : TrptCustomSelector(Opener, 98, 106) {}

void TrptLineSelector::Paint()
{
    TrptCustomSelector::Paint();
    TCanvas* canvas = GetCanvas();
    TPen* pen = canvas->GetPen();
    pen->SetColor(clBlack);
    pen->SetWidth(1);
    const Integer right = GetWidth() - 8;
    auto line = [canvas, right](Integer Y) {
        canvas->MoveTo(7, Y);
        canvas->LineTo(right, Y);
    };
    static const TPenStyle styles[] = {psSolid, psDash, psDot, psDashDot, psDashDotDot};
    for (Integer i = 0; i < kLineItems; ++i) {
        const Integer y = 12 + kItem * i;
        if (i < 5) {
            pen->SetStyle(styles[i]);
            // The dashed pen styles work only at width 1, so a thicker sample is made of two
            // adjacent lines.
            line(y);
            line(y + 1);
        } else {
            pen->SetStyle(psSolid);
            // The double style is two bands of two lines with a two-pixel gap: for y 92 the lines
            // lie at 90, 91, 94 and 95.
            for (Integer at : {y - 2, y - 1, y + 2, y + 3})
                line(at);
        }
    }
    if (IsRectEmpty(highlight_)) return;
    pen->SetStyle(psSolid);
    // Frame3D shrinks the rectangle it is given, so it gets a copy and highlight_ stays intact for
    // the next paint.
    TRect r = highlight_;
    Frame3D(canvas, r, clBtnShadow, clBtnShadow, pressed_ ? 2 : 1);
}

void TrptLineSelector::HighlightItem(Integer /*X*/, Integer Y, bool Pressed)
{
    pressed_ = Pressed;
    const Integer item = LineSelectorItemAt(Y);
    // Item 2 gives y 37 to 53, around its sample lines at 44 and 45.
    highlight_ = Rect(5, kItem * item + 5, GetWidth() - 5, kItem * item + 21);
    Repaint();
}

void TrptLineSelector::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TrptCustomSelector::MouseUp(Button, Shift, X, Y);
    // The place of release decides, not the item that was pressed.
    style_ = LineSelectorItemAt(Y);
    Repaint();
    if (OnStyleChanged) OnStyleChanged(this);
    ClosePopup();
}
