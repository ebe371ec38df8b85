/*
 * Draws the check-box pictures pixel by pixel into one shared strip and runs the editor control
 * that shows and toggles them. The strip is built once: nine normal cells first, then nine pressed
 * ones derived from them. In the control, a mouse or space press first asks StartEdit and then
 * only sets flags that change the picture; the value moves on when the press ends over the box or
 * the space key comes up. After a toggle the edit-change and value-changed notifications follow,
 * when state_ and value_ already agree. Losing the capture or the focus drops the press without a
 * toggle.
 */
#include "grid/base/GDCheckBox.h"

#include "platform/gfx/Bitmap.h"

#include <vector>

// ---- the picture strip ---------------------------------------------------------------------------

namespace {

// Red, green and blue are equal in all four colours, so the byte order of the bitmap's pixels
// makes no difference.
constexpr uint32_t White = 0xFFFFFF, Silver = 0xC0C0C0, Grey = 0x808080, Black = 0x000000;
// Three styles times three states, once normal and once pressed.
constexpr Integer CellCount = 18;

// One 13 x 13 cell of the strip being drawn.
class CellPainter {
public:
    // The first pixel row of the cell: cell 10 starts at row 130. The pixels are held by
    // reference, so the vector must outlive the painter.
    CellPainter(std::vector<uint32_t>& px, Integer cell) : px_(px), top_(cell * CheckBoxSize) {}

    // Pixels lie row by row, 13 to a row: x 2, y 3 in cell 1 is index (13 + 3) * 13 + 2 = 210.
    // Coordinates aren't checked, so callers keep them within 0..12 or they would write into a
    // neighbouring row or cell.
    void Set(Integer x, Integer y, uint32_t c) { px_[size_t((top_ + y) * CheckBoxSize + x)] = c; }
    uint32_t Get(Integer x, Integer y) const { return px_[size_t((top_ + y) * CheckBoxSize + x)]; }
    void Fill(Integer l, Integer t, Integer r, Integer b, uint32_t c)
    {
        for (Integer y = t; y < b; ++y)
            for (Integer x = l; x < r; ++x)
                Set(x, y, c);
    }
    // A one-pixel frame around (l, t, r, b), right and bottom exclusive.
    void Frame(Integer l, Integer t, Integer r, Integer b, uint32_t c)
    {
        for (Integer x = l; x < r; ++x) {
            Set(x, t, c);
            Set(x, b - 1, c);
        }
        for (Integer y = t; y < b; ++y) {
            Set(l, y, c);
            Set(r - 1, y, c);
        }
    }
    // The classic sunken box: grey over black outside top-left, white over silver
    // bottom-right, white inside.
    void SunkenBox()
    {
        // The white fill also supplies the outer right and bottom edge, since the lines drawn
        // after it leave row 12 and column 12 alone. What stays free inside the frame is 2..10 in
        // both directions, the area Hatch and DrawPressedCell work on.
        Fill(0, 0, 13, 13, White);
        for (Integer i = 0; i < 12; ++i) {
            Set(i, 0, Grey);
            Set(0, i, Grey);
        }
        for (Integer i = 1; i < 11; ++i) {
            Set(i, 1, Black);
            Set(1, i, Black);
        }
        for (Integer i = 1; i < 12; ++i) {
            Set(i, 11, Silver);
            Set(11, i, Silver);
        }
    }
    void FlatBox()
    {
        Fill(0, 0, 13, 13, White);
        Frame(0, 0, 13, 13, Black);
    }
    // Every other pixel inside the box.
    void Hatch(uint32_t c)
    {
        for (Integer y = 2; y < 11; ++y)
            for (Integer x = 2; x < 11; ++x)
                if ((x + y) % 2 == 1)
                    Set(x, y, c);
    }
    // The check mark: seven columns three pixels high, down to the middle and up again.
    void CheckMark(uint32_t c)
    {
        // The top row of the mark in columns 3 to 9. The lowest point is column 5, which covers
        // rows 7 to 9; the right end, column 9, covers rows 3 to 5.
        static const Integer tops[7] = {5, 6, 7, 6, 5, 4, 3};
        for (Integer i = 0; i < 7; ++i)
            for (Integer k = 0; k < 3; ++k)
                Set(3 + i, tops[i] + k, c);
    }
    // Two diagonals from corner to corner inside the box; doubled ones are two pixels wide.
    void Cross(bool doubled)
    {
        // The diagonals run from (3, 3) to (9, 9) and from (9, 3) to (3, 9) and meet at (6, 6).
        // The second pixel of a doubled line is left out in the last row, where it would fall on
        // column 10 or column 2.
        for (Integer k = 0; k < 7; ++k) {
            Set(3 + k, 3 + k, Black);
            Set(9 - k, 3 + k, Black);
            if (doubled) {
                if (4 + k <= 9)
                    Set(4 + k, 3 + k, Black);
                if (8 - k >= 3)
                    Set(8 - k, 3 + k, Black);
            }
        }
    }

private:
    std::vector<uint32_t>& px_;
    Integer top_;
};

// The unpressed cells, in strip order: per style checked, unchecked, grayed.
void DrawNormalCell(CellPainter& p, Integer cell)
{
    // Cell 5, for example, is group 1 and kind 2, the grayed check: a sunken box with hatch and
    // grey mark. Kind 1, unchecked, leaves the box empty.
    Integer group = cell / 3, kind = cell % 3;   // group 0 cross, 1 check, 2 flat
    if (group == 2)
        p.FlatBox();
    else
        p.SunkenBox();
    if (kind == 0) {
        if (group == 1)
            p.CheckMark(Black);
        else
            p.Cross(group == 0);
    } else if (kind == 2) {
        if (group == 1) {
            // The hatch goes first so that the mark covers it.
            p.Hatch(Silver);
            p.CheckMark(Grey);
        } else {
            p.Hatch(Black);
        }
    }
}

// The pressed look of an unpressed cell: sunken boxes turn silver where they were white
// inside the frame; flat boxes get a second frame inside the first.
void DrawPressedCell(CellPainter& p, const CellPainter& normal, Integer cell)
{
    // Starts from the finished normal cell, so that one has to be drawn before this is called.
    for (Integer y = 0; y < CheckBoxSize; ++y)
        for (Integer x = 0; x < CheckBoxSize; ++x)
            p.Set(x, y, normal.Get(x, y));
    if (cell / 3 == 2) {
        p.Frame(1, 1, 12, 12, Black);
        return;
    }
    // Only white pixels inside the frame change, which keeps the mark, the hatch and the white
    // outer edge.
    for (Integer y = 2; y < 11; ++y)
        for (Integer x = 2; x < 11; ++x)
            if (p.Get(x, y) == White)
                p.Set(x, y, Silver);
}

// Owned here and null until the first use. After FreeCheckBoxStrip it is null again, and a later
// CheckBoxStrip call would build a new one.
TBitmap* strip = nullptr;

} // namespace

// Callers share the returned bitmap and must not delete it or keep it beyond FreeCheckBoxStrip.
TBitmap* CheckBoxStrip()
{
    if (strip)
        return strip;
    std::vector<uint32_t> px(size_t(CheckBoxSize * CheckBoxSize * CellCount), White);
    for (Integer cell = 0; cell < 9; ++cell) {
        CellPainter normal(px, cell);
        DrawNormalCell(normal, cell);
        CellPainter pressed(px, cell + 9);
        DrawPressedCell(pressed, normal, cell);
    }
    auto* bitmap = new TBitmap();
    bitmap->SetHandle(plat::MakeBitmap32(px, CheckBoxSize, CheckBoxSize * CellCount));
    strip = bitmap;
    return strip;
}

void FreeCheckBoxStrip()
{
    delete strip;
    strip = nullptr;
}

// ---- the check box -------------------------------------------------------------------------------

TgdGridCheckBox::TgdGridCheckBox(TComponent* AOwner) : TgdGridControl(AOwner)
{
    SetEmulateDblClick(false);
    // Called for its effect: the pictures exist before the control first paints.
    CheckBoxStrip();
}

void TgdGridCheckBox::SetStyle(TgdCheckBoxStyle Value)
{
    if (style_ == Value)
        return;
    style_ = Value;
    Invalidate();
}

void TgdGridCheckBox::SetValue(const Variant& Value)
{
    if (CanChange(false))
        SetValueInternal(Value, false, false);
}

void TgdGridCheckBox::SetValueByUser(const Variant& Value, bool Interactive)
{
    if (StartEdit(false))
        SetValueInternal(Value, true, Interactive);
}

void TgdGridCheckBox::SetValueInternal(const Variant& Value, bool ByUser, bool Interactive)
{
    // Clears the flag but not undoValue_, because Undo passes undoValue_ itself as Value and the
    // reference must stay good to the end.
    hasUndo_ = false;
    if (VarIsNull(Value) || VarIsEmpty(Value) || VarIsStr(Value)) {
        value_ = Value;
        state_ = VariantToCheckState(Value, checkBoxValues_);
    } else {
        // A state outside 0..2 has no picture and shows grayed; without value texts the
        // value itself is kept as it was set.
        Int64 n = VarIsNumeric(Value) ? Value.AsInt64() : -1;
        // 1 gives checked, while 5, -3 or a value that isn't a number gives grayed. With value
        // texts set, the stored value becomes the one that stands for this state, not the number
        // passed in.
        state_ = n >= 0 && n <= 2 ? Integer(n) : 2;
        if (!checkBoxValues_.empty())
            value_ = CheckStateToVariant(state_, checkBoxValues_);
        else
            value_ = Value;
    }
    Invalidate();
    DoEditChange(true);
    DoValueChanged(ByUser, false, Interactive);
}

// Changes the value without repainting or notifying; callers do both. The undo copy is taken
// before the first toggle, so several toggles in one edit are undone together.
void TgdGridCheckBox::Toggle()
{
    if (!hasUndo_) {
        undoValue_ = value_;
        hasUndo_ = true;
    }
    // Without AllowGrayed the states go 0, 1, 0; with it 0, 1, 2, 0. A grayed box goes to
    // unchecked either way.
    Integer next = state_ == 0 ? 1 : state_ == 1 && allowGrayed_ ? 2 : 0;
    if (!checkBoxValues_.empty()) {
        value_ = CheckStateToVariant(next, checkBoxValues_);
        // The state is read back from the new value, so the two agree under the current value
        // texts.
        state_ = VariantToCheckState(value_, checkBoxValues_);
    } else {
        value_ = Variant(Integer(next));
        state_ = next;
    }
}

void TgdGridCheckBox::ToggleAndRepaint()
{
    Toggle();
    Invalidate();
}

bool TgdGridCheckBox::Undo(bool ByUser)
{
    if (!hasUndo_)
        return false;
    // The request can be refused; then value and undo copy stay and a later Undo can ask again.
    // The result is true all the same, so KeyDown treats the key as used.
    if (DoUndoRequest(ByUser)) {
        SetValueInternal(undoValue_, false, false);
        hasUndo_ = false;
    }
    DoEditChange(true);
    return true;
}

// ---- pictures ------------------------------------------------------------------------------------

bool TgdGridCheckBox::ShowsPressed() const
{
    // While the mouse is tracked, its position decides alone: dragged off the box, it shows
    // unpressed.
    return mouseTracking_ ? mousePressed_ : spacePressed_;
}

TBitmap* TgdGridCheckBox::GetCheckBitmap(Integer State, bool PressedAllowed, TRect& Source,
                                          DWORD& Rop) const
{
    // State numbers and strip order differ: 1 is the first cell of a group and 0 the second. A
    // checked, pressed stCheck box is cell 3 + 0 + 9 = 12, whose picture starts at row 156.
    Integer group = style_ == stCross ? 0 : style_ == stCheck ? 1 : 2;
    Integer kind = State == 1 ? 0 : State == 0 ? 1 : 2;
    Integer cell = group * 3 + kind + (PressedAllowed && ShowsPressed() ? 9 : 0);
    Source = Bounds(0, cell * CheckBoxSize, CheckBoxSize, CheckBoxSize);
    Rop = style_ == stFlat ? MERGECOPY : SRCCOPY;
    return CheckBoxStrip();
}

void TgdGridCheckBox::PaintCheck(TCanvas* Canvas, const TRect& Rect, bool Focused)
{
    Integer w = Rect.Width(), h = Rect.Height();
    if (w <= 0 || h <= 0)
        return;
    TBitmap buffer;
    buffer.SetSize(w, h);
    TCanvas* bc = buffer.GetCanvas();
    // The buffer needs the caller's brush twice: for the background and for MERGECOPY, which
    // combines the picture with the brush of the target.
    bc->SetBrush(Canvas->GetBrush());
    bc->SetPen(Canvas->GetPen());
    bc->FillRect({0, 0, w, h});
    bool ctl3D = GetCtl3D();
    // In a 21 x 21 cell the picture starts at column 3 and at row 4, or row 5 with the 3D look.
    Integer picLeft = (w - CheckBoxSize) / 2 - 1;
    Integer picTop = (h - CheckBoxSize) / 2 + (ctl3D ? 1 : 0);
    if (Focused) {
        TRect f{Max(picLeft - 5, 0), Max(picTop - 2, 0), Min(picLeft + CheckBoxSize + 5, w),
                Min(picTop + CheckBoxSize + 2, h)};
        if (ctl3D) {
            if (f.Left == 0)
                f.Left = 1;
            if (f.Top == 0)
                f.Top = 1;
        }
        // As wide on both sides of the picture, and as high above as below.
        Integer dx = Min(picLeft - f.Left, f.Right - (picLeft + CheckBoxSize));
        Integer dy = Min(picTop - f.Top, f.Bottom - (picTop + CheckBoxSize));
        f = {picLeft - dx, picTop - dy, picLeft + CheckBoxSize + dx, picTop + CheckBoxSize + dy};
        // In a very small cell the margins turn negative and can leave no rectangle: at width 1,
        // picLeft and dx are both -7 and the frame would run from 0 to -1.
        if (f.Right > f.Left && f.Bottom > f.Top)
            bc->DrawFocusRect(f);
    }
    TRect source;
    DWORD rop;
    TBitmap* pictures = GetCheckBitmap(state_, true, source, rop);
    TRect dest = Bounds(picLeft, picTop, CheckBoxSize, CheckBoxSize);
    TRect shown;
    // In a cell smaller than the picture just the visible part is copied, and the source moves
    // along: with picLeft at -5 it starts at column 5 of the picture.
    if (IntersectRect(shown, dest, TRect{0, 0, w, h})) {
        BitBlt(bc->GetHandle(), shown.Left, shown.Top, shown.Width(), shown.Height(),
               pictures->GetCanvas()->GetHandle(), source.Left + shown.Left - dest.Left,
               source.Top + shown.Top - dest.Top, rop);
    }
    Canvas->CopyRect(Rect, bc, {0, 0, w, h});
    // The edge is drawn on the real canvas after the copy, which would otherwise cover it.
    if (ctl3D) {
        RECT r = Rect;
        DrawEdge(Canvas->GetHandle(), &r, BDR_RAISEDINNER, BF_TOP);
    }
}

void TgdGridCheckBox::Paint()
{
    TCanvas* canvas = GetCanvas();
    canvas->GetBrush()->SetColor(GetColor());
    PaintCheck(canvas, GetClientRect(), ShowsFocus());
}

// ---- mouse ---------------------------------------------------------------------------------------

void TgdGridCheckBox::EndMouseTracking()
{
    // After an ordinary release MouseReleased has already cleared both flags, so the capture
    // change that follows causes no further repaint.
    if (!mouseTracking_ && !mousePressed_)
        return;
    mouseTracking_ = false;
    mousePressed_ = false;
    Invalidate();
}

void TgdGridCheckBox::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    if (Button == mbLeft && GetEditable()) {
        // Without the capture a release outside the control wouldn't arrive here, so no press is
        // begun.
        mouseTracking_ = GetMouseCapture();
        if (mouseTracking_) {
            if (StartEdit(true)) {
                mousePressed_ = true;
                Invalidate();
            } else {
                mouseTracking_ = false;
            }
        }
    }
    TgdGridControl::MouseDown(Button, Shift, X, Y);
}

void TgdGridCheckBox::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    if (mouseTracking_) {
        // Three pixels left of the control still count as inside: X = -3 does, -4 doesn't.
        bool inside = X >= -3 && X < GetWidth() && Y >= 0 && Y < GetHeight();
        if (inside != mousePressed_) {
            mousePressed_ = inside;
            Invalidate();
        }
    }
    TgdGridControl::MouseMove(Shift, X, Y);
}

void TgdGridCheckBox::MouseReleased()
{
    // The flags are cleared before the toggle, so the repaint and the handlers see an unpressed
    // box. A release outside leaves the value alone.
    bool pressed = mouseTracking_ && mousePressed_;
    mouseTracking_ = false;
    mousePressed_ = false;
    if (pressed) {
        ToggleAndRepaint();
        DoEditChange(true);
        DoValueChanged(true, false, true);
    }
}

void TgdGridCheckBox::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_LBUTTONUP:
        // Runs before the inherited handling, so the value has changed by the time the click is
        // dealt with.
        MouseReleased();
        // A release always makes a click, also after a press outside the box.
        controlState_ -= csClicked;
        SetClickPending();
        break;
    case WM_CAPTURECHANGED:
        EndMouseTracking();
        break;
    default:
        break;
    }
    TgdGridControl::Dispatch(Message);
}

// ---- keys ----------------------------------------------------------------------------------------

void TgdGridCheckBox::KeyDown(Word& Key, TShiftState Shift)
{
    if (PressUnderWay()) {
        Key = 0;
        return;
    }
    TgdGridControl::KeyDown(Key, Shift);
    // A key set to 0 by the inherited handling counts as used up.
    if (Key == 0)
        return;
    // Undo needs Ctrl and Z with no other shift key, whereas Esc is refused just for Alt. With
    // nothing to undo, the key goes on to DoEditKeyDown.
    bool undoKey = (Key == VK_ESCAPE && !Shift.Contains(ssAlt)) || (Key == 'Z' && Shift == TShiftState{ssCtrl});
    if (undoKey && Undo(true)) {
        Key = 0;
        return;
    }
    DoEditKeyDown(Key, Shift);
}

void TgdGridCheckBox::KeyPress(char& Key)
{
    // This also swallows the repeated spaces that arrive while the space bar is held down.
    if (PressUnderWay()) {
        Key = 0;
        return;
    }
    TgdGridControl::KeyPress(Key);
    if (Key == ' ') {
        // Asked once per press; a refusal holds until the key comes up.
        if (!spaceRefused_) {
            if (StartEdit(true)) {
                spacePressed_ = true;
                Invalidate();
            } else {
                spaceRefused_ = true;
            }
        }
        Key = 0;
        return;
    }
    if (Key != 0)
        DoEditKeyPress(Key);
}

void TgdGridCheckBox::KeyUp(Word& Key, TShiftState Shift)
{
    // Every key is swallowed while a press is under way, except the space key-up that ends
    // a space press.
    if (mouseTracking_ || (spacePressed_ && Key != VK_SPACE)) {
        Key = 0;
        return;
    }
    if (Key == VK_SPACE) {
        // False when the space bar went down elsewhere or the edit was refused; then the key-up
        // toggles nothing.
        bool pressed = spacePressed_;
        spacePressed_ = false;
        spaceRefused_ = false;
        if (pressed) {
            ToggleAndRepaint();
            Click();
            DoEditChange(true);
            DoValueChanged(true, false, true);
        }
    }
    TgdGridControl::KeyUp(Key, Shift);
    if (Key != 0)
        DoEditKeyUp(Key, Shift);
}

// ---- focus ---------------------------------------------------------------------------------------

void TgdGridCheckBox::FocusGained()
{
    spaceRefused_ = false;
    Invalidate();
}

void TgdGridCheckBox::FocusLost()
{
    // The space key-up goes elsewhere now: end the press without toggling, or the box would
    // stay pressed and swallow every key.
    spacePressed_ = false;
    spaceRefused_ = false;
    if (GetVisible())
        Invalidate();
}
