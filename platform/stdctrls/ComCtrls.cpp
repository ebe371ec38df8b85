// Track bar, progress bar, up-down buttons and status bar.
#include "platform/stdctrls/ComCtrls.h"

#include "platform/core/FormatSettings.h"
#include "platform/core/Strings.h"
#include "platform/stdctrls/ExtCtrls.h"

#include <algorithm>

// ---- TTrackBar ------------------------------------------------------------------------------

namespace {
// ThumbLength runs along the channel and ThumbThickness across it, whichever way the bar lies;
// ChannelMargin is left free at both ends of the channel.
constexpr Integer ThumbLength = 11, ThumbThickness = 21, ChannelMargin = 8;
}

TTrackBar::TTrackBar(TComponent* AOwner) : TCustomControl(AOwner)
{
    SetBounds(0, 0, 150, 45);
    SetTabStop(true);
    SetColor(clBtnFace);
}

void TTrackBar::Changed()
{
    Invalidate();
    if (OnChange) OnChange(this);
}

// Raising the minimum above the maximum pulls the maximum up with it, because std::clamp in
// SetPosition needs min_ <= max_. OnChange fires only if the position had to move.
void TTrackBar::SetMin(Integer Value)
{
    min_ = Value;
    if (max_ < min_) max_ = min_;
    SetPosition(position_);
    // SetPosition returns early when the position still fits, yet the thumb and ticks sit
    // elsewhere in the new range, so the repaint is asked for here as well.
    Invalidate();
}

void TTrackBar::SetMax(Integer Value)
{
    max_ = Value;
    if (min_ > max_) min_ = max_;
    SetPosition(position_);
    Invalidate();
}

void TTrackBar::SetPosition(Integer Value)
{
    Value = std::clamp(Value, min_, max_);
    // Without this early return, every mouse move within the same position during a drag would
    // fire OnChange again.
    if (Value == position_) return;
    position_ = Value;
    Changed();
}

void TTrackBar::SetOrientation(TTrackBarOrientation Value)
{
    if (orientation_ == Value) return;
    orientation_ = Value;
    // Turning the bar swaps its sides, so 150 by 45 becomes 45 by 150. While loading, the bounds
    // are left alone so that sizes being read are not swapped.
    if (!GetComponentState().Contains(csLoading)) SetBounds(GetLeft(), GetTop(), GetHeight(), GetWidth());
    Invalidate();
}

void TTrackBar::SetFrequency(Integer Value)
{
    // At least 1: Paint steps its tick loop by this value, and a zero step over a range shorter
    // than the channel would never end.
    frequency_ = std::max<Integer>(1, Value);
    Invalidate();
}

void TTrackBar::SetTickMarks(TTickMark Value)
{
    tickMarks_ = Value;
    Invalidate();
}

void TTrackBar::SetTickStyle(TTickStyle Value)
{
    tickStyle_ = Value;
    Invalidate();
}

TRect TTrackBar::ChannelRect()
{
    bool h = orientation_ == trHorizontal;
    Integer len = (h ? GetWidth() : GetHeight()) - 2 * ChannelMargin;
    // Ticks on the top or left side alone need room before the thumb, so the thumb starts at 14
    // instead of 8, and the centre line lies at 24 instead of 18.
    Integer mid = (tickMarks_ == tmTopLeft ? 14 : 8) + ThumbThickness / 2;
    return h ? Bounds(ChannelMargin, mid - 2, len, 4) : Bounds(mid - 2, ChannelMargin, 4, len);
}

TRect TTrackBar::ThumbRect()
{
    bool h = orientation_ == trHorizontal;
    TRect ch = ChannelRect();
    // The thumb's travel is shorter than the channel by its own length. In a bar 150 wide the
    // channel is 134 and the travel 123, so at the maximum the thumb spans 131 to 142, flush with
    // the channel's end.
    Integer len = (h ? ch.Width() : ch.Height()) - ThumbLength;
    // An empty range would make TickOffset divide by zero; the thumb then rests at the start.
    const Integer off = max_ > min_ ? TickOffset(len, position_) : 0;
    Integer mid = h ? (ch.Top + ch.Bottom) / 2 : (ch.Left + ch.Right) / 2;
    return h ? Bounds(ch.Left + off, mid - ThumbThickness / 2, ThumbLength, ThumbThickness)
             : Bounds(mid - ThumbThickness / 2, ch.Top + off, ThumbThickness, ThumbLength);
}

// Shared by the thumb and the ticks, so that a tick lines up with the thumb at the same value.
// Callers make sure that max_ > min_. The differences are taken as Int64 since the range may
// exceed an Integer.
Integer TTrackBar::TickOffset(Integer Length, Integer Value) const
{
    return MulDivWide(Length, Int64(Value) - min_, Int64(max_) - min_);
}

void TTrackBar::MoveBy(Int64 Delta)
{
    // The sum is made and clamped as Int64 before narrowing, so a large page step near the end of
    // the Integer range stops at the limit instead of overflowing.
    SetPosition(Integer(std::clamp<Int64>(position_ + Delta, min_, max_)));
}

// The inverse of ThumbRect: takes the pixel where the thumb should start and gives the nearest
// position. Pixels beyond the channel count as its ends.
Integer TTrackBar::PosFromPixel(Integer pixel)
{
    bool h = orientation_ == trHorizontal;
    TRect ch = ChannelRect();
    Integer len = (h ? ch.Width() : ch.Height()) - ThumbLength;
    if (len <= 0) return min_;
    Integer off = pixel - (h ? ch.Left : ch.Top);
    // Adding half of len rounds to the nearest position. With a range of 0 to 10 and a travel of
    // 123, offset 62 gives (620 + 61) / 123 = 5.
    return Integer(min_ + (std::clamp(off, 0, len) * (Int64(max_) - min_) + len / 2) / len);
}

void TTrackBar::Paint()
{
    TCanvas* c = GetCanvas();
    c->GetBrush()->SetColor(GetColor());
    c->FillRect(GetClientRect());
    HDC dc = c->GetHandle();
    RECT ch = ChannelRect();
    DrawEdge(dc, &ch, EDGE_SUNKEN, BF_RECT);
    bool h = orientation_ == trHorizontal;
    if (tickStyle_ != tsNone && max_ > min_) {
        TRect thumb = ThumbRect();
        c->GetPen()->SetColor(clBtnText);
        Integer len = (h ? ChannelRect().Width() : ChannelRect().Height()) - ThumbLength;
        // Ticks closer than a pixel fall on each other: no more are drawn than the channel
        // has pixels.
        const Int64 step = std::max<Int64>(frequency_, (Int64(max_) - min_) / std::max(len, 1));
        // Ticks are counted from min_, so max_ gets one only if the range is a multiple of the
        // step. The counter is Int64 because the last addition may pass the largest Integer.
        for (Int64 v = min_; v <= max_; v += step) {
            // Half the thumb's length is added so that the tick points at the middle of the thumb,
            // not at its edge.
            Integer at = (h ? ChannelRect().Left : ChannelRect().Top) + ThumbLength / 2 + TickOffset(len, Integer(v));
            if (tickMarks_ != tmTopLeft) {
                Integer y = (h ? thumb.Bottom : thumb.Right) + 2;
                if (h) { c->MoveTo(at, y); c->LineTo(at, y + 3); }
                else { c->MoveTo(y, at); c->LineTo(y + 3, at); }
            }
            if (tickMarks_ != tmBottomRight) {
                Integer y = (h ? thumb.Top : thumb.Left) - 2;
                if (h) { c->MoveTo(at, y); c->LineTo(at, y - 3); }
                else { c->MoveTo(y, at); c->LineTo(y - 3, at); }
            }
        }
    }
    RECT t = ThumbRect();
    DrawFrameControl(dc, &t, DFC_BUTTON, DFCS_BUTTONPUSH | (dragging_ ? UINT(DFCS_PUSHED) : 0u));
    if (Focused()) {
        RECT f = GetClientRect();
        DrawFocusRect(dc, &f);
    }
}

void TTrackBar::KeyDown(Word& Key, TShiftState Shift)
{
    // The base class goes first and gets Key by reference, so the switch acts on whatever it
    // leaves there.
    TCustomControl::KeyDown(Key, Shift);
    switch (Key) {
    case VK_LEFT: case VK_UP: MoveBy(-Int64(lineSize_)); break;
    case VK_RIGHT: case VK_DOWN: MoveBy(lineSize_); break;
    case VK_PRIOR: MoveBy(-Int64(pageSize_)); break;
    case VK_NEXT: MoveBy(pageSize_); break;
    case VK_HOME: SetPosition(min_); break;
    case VK_END: SetPosition(max_); break;
    default: return;
    }
    // Zero marks the key as used. Keys the bar doesn't handle have returned above with their value
    // intact.
    Key = 0;
}

void TTrackBar::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft) return;
    if (CanFocus()) SetFocus();
    TRect t = ThumbRect();
    bool h = orientation_ == trHorizontal;
    if (PtInRect(t, {X, Y})) {
        dragging_ = true;
        // Remembers how far into the thumb the press landed. MouseMove takes it off again, so the
        // thumb keeps its place under the pointer instead of jumping its edge there.
        grab_ = (h ? X - t.Left : Y - t.Top);
        Invalidate();
        return;
    }
    Integer at = h ? X : Y, thumbStart = h ? t.Left : t.Top;
    // A press beside the thumb moves one page towards the pointer and starts no drag.
    MoveBy(at < thumbStart ? -Int64(pageSize_) : pageSize_);
}

void TTrackBar::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    TCustomControl::MouseMove(Shift, X, Y);
    if (dragging_) SetPosition(PosFromPixel((orientation_ == trHorizontal ? X : Y) - grab_));
}

void TTrackBar::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TCustomControl::MouseUp(Button, Shift, X, Y);
    if (dragging_) {
        dragging_ = false;
        Invalidate();
    }
}

void TTrackBar::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_GETDLGCODE:
        // Asks a dialog to hand over the arrow keys, which it would otherwise use to move the
        // focus between controls.
        Message.Result = DLGC_WANTARROWS;
        return;
    case CM_ENTER:
    case CM_EXIT:
        TCustomControl::Dispatch(Message);
        // Paint draws the focus rectangle from Focused(), so gaining or losing the focus needs a
        // repaint.
        Invalidate();
        return;
    default:
        TCustomControl::Dispatch(Message);
    }
}

// ---- TProgressBar ---------------------------------------------------------------------------

TProgressBar::TProgressBar(TComponent* AOwner) : TCustomControl(AOwner)
{
    SetBounds(0, 0, 150, 16);
    SetColor(clBtnFace);
}

void TProgressBar::SetMin(Integer Value)
{
    min_ = Value;
    position_ = std::max(position_, min_);
    Invalidate();
}

void TProgressBar::SetMax(Integer Value)
{
    max_ = Value;
    position_ = std::min(position_, max_);
    Invalidate();
}

void TProgressBar::SetPosition(Integer Value)
{
    // SetMin and SetMax don't adjust each other here, so the upper bound is made at least min_ to
    // keep std::clamp's bounds in order.
    Value = std::clamp(Value, min_, std::max(min_, max_));
    if (Value == position_) return;
    position_ = Value;
    Invalidate();
}

void TProgressBar::SetSmooth(bool Value)
{
    smooth_ = Value;
    Invalidate();
}

void TProgressBar::SetOrientation(TProgressBarOrientation Value)
{
    orientation_ = Value;
    Invalidate();
}

void TProgressBar::StepBy(Integer Delta)
{
    // Counted wide: a step past the end of the range starts again from its beginning.
    Int64 p = Int64(position_) + Delta;
    // The range acts as a ring in which min_ follows max_: with 0 to 100, a step of 10 from 95
    // gives 105, then 0 + 5 - 1 = 4. A negative step doesn't go round but stops at min_.
    if (p > max_) p = min_ + (p - max_) - 1;
    SetPosition(Integer(std::clamp<Int64>(p, min_, std::max(min_, max_))));
}

void TProgressBar::StepIt() { StepBy(step_); }

void TProgressBar::Paint()
{
    TCanvas* c = GetCanvas();
    HDC dc = c->GetHandle();
    RECT r = GetClientRect();
    c->GetBrush()->SetColor(GetColor());
    c->FillRect(r);
    // BF_ADJUST shrinks r to the inside of the edge, so the filling below cannot paint over the
    // frame.
    DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    InflateRect(r, -1, -1);
    // An empty range leaves just the frame, and MulDivWide below is spared a zero divisor.
    if (max_ <= min_) return;
    bool h = orientation_ == pbHorizontal;
    Integer len = h ? r.Width() : r.Height();
    // Counted wide: the range may span every integer.
    const Integer filled = MulDivWide(len, Int64(position_) - min_, Int64(max_) - min_);
    c->GetBrush()->SetColor(clHighlight);
    if (smooth_) {
        c->FillRect(h ? TRect{r.Left, r.Top, r.Left + filled, r.Bottom} : TRect{r.Left, r.Bottom - filled, r.Right, r.Bottom});
        return;
    }
    // Blocks two-thirds of the bar's thickness wide with a two-pixel gap.
    Integer thick = h ? r.Height() : r.Width();
    Integer block = std::max<Integer>(2, thick * 2 / 3);
    // A block that has begun is drawn whole, cut only at the bar's end. With 12 pixels of
    // thickness a block is 8 wide and the next starts 10 further on; a fill of 73 draws eight
    // blocks, the last from 70 to 78.
    for (Integer at = 0; at < filled; at += block + 2) {
        Integer e = std::min(at + block, len);
        // Vertical bars fill from the bottom up, so the offsets are taken off r.Bottom.
        if (h) c->FillRect({r.Left + at, r.Top, r.Left + e, r.Bottom});
        else c->FillRect({r.Left, r.Bottom - e, r.Right, r.Bottom - at});
    }
}

// ---- TCustomUpDown --------------------------------------------------------------------------

TCustomUpDown::TCustomUpDown(TComponent* AOwner) : TCustomControl(AOwner)
{
    SetBounds(0, 0, 17, 25);
    SetColor(clBtnFace);
}

// OnChanging may refuse the step by clearing allow; without a handler the step goes ahead.
bool TCustomUpDown::CanChange()
{
    bool allow = true;
    if (OnChanging) OnChanging(this, allow);
    return allow;
}

// What the user typed into the associate counts before the stored position. With a comma as
// separator, "1,250" reads as 1250. Text that is no number or lies outside the limits falls back
// to position_.
Integer TCustomUpDown::GetPosition() const
{
    if (!associate_) return position_;
    // The associate's text as UpdateAssociate writes it, thousands separators included.
    String text = Trim(associate_->GetText());
    text.erase(std::remove(text.begin(), text.end(), FormatSettings.ThousandSeparator), text.end());
    Integer typed = 0;
    if (!TryStrToInt(text, typed) || typed < std::min(min_, max_) || typed > std::max(min_, max_)) return position_;
    return typed;
}

void TCustomUpDown::SetPosition(Integer Value)
{
    // The limits may be given in either order, so they are sorted before clamping.
    Value = std::clamp(Value, std::min(min_, max_), std::max(min_, max_));
    position_ = Value;
    UpdateAssociate();
}

void TCustomUpDown::SetOrientation(TUDOrientation Value)
{
    orientation_ = Value;
    Invalidate();
}

void TCustomUpDown::UpdateAssociate()
{
    if (!associate_) return;
    String s = IntToStr(position_);
    if (thousands_ && std::abs(position_) >= 1000) s = FormatFloat("#,##0", position_);
    associate_->SetText(s);
}

void TCustomUpDown::PlaceBesideAssociate()
{
    // Left and top are relative to the parent, so the associate's coordinates only fit here when
    // both share one.
    if (!associate_ || associate_->GetParent() != GetParent()) return;
    Integer x = alignButton_ == udRight ? associate_->GetLeft() + associate_->GetWidth() : associate_->GetLeft() - GetWidth();
    SetBounds(x, associate_->GetTop(), GetWidth(), associate_->GetHeight());
}

TCustomUpDown::~TCustomUpDown()
{
    // The associate's WindowProc holds a lambda that uses this object, so it must be given back
    // before the object goes.
    SetAssociate(nullptr);
}

// Unhooks the old associate before hooking the new one, so setting the same control again doesn't
// wrap its procedure twice. The buttons are placed and the text written before the hook goes in.
void TCustomUpDown::SetAssociate(TWinControl* Value)
{
    if (associate_) {
        if (associateProc_) associate_->WindowProc = associateProc_;
        associate_->RemoveFreeNotification(this);
    }
    associate_ = Value;
    associateProc_ = nullptr;
    if (!Value) return;
    // Asks to be told when the associate is destroyed; Notification then drops the pointer.
    Value->FreeNotification(this);
    PlaceBesideAssociate();
    UpdateAssociate();
    // Arrow keys in the associated control step the position.
    associateProc_ = Value->WindowProc;
    Value->WindowProc = [this](TMessage& m) {
        // The up and down keys are used up here and never reach the associate, so its caret
        // doesn't move with the step. Everything else goes on to the procedure it had before.
        if (arrowKeys_ && m.Msg == WM_KEYDOWN && (m.WParam == VK_UP || m.WParam == VK_DOWN)) {
            Press(m.WParam == VK_UP ? btNext : btPrev);
            return;
        }
        associateProc_(m);
    };
}

void TCustomUpDown::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomControl::Notification(AComponent, Operation);
    // The associate is still whole: its own window procedure is given back for what it
    // handles on its way out.
    if (Operation == opRemove && AComponent == associate_) SetAssociate(nullptr);
}

void TCustomUpDown::Press(TUDBtnType Button)
{
    if (!CanChange()) return;
    Integer lo = std::min(min_, max_), hi = std::max(min_, max_);
    // A step goes from the number the associate shows.
    Integer p = GetPosition() + (Button == btNext ? increment_ : -increment_);
    // Wrapping lands on the opposite limit and drops the excess: with 0 to 10 and an increment of
    // 3, a step up from 9 gives 0 with wrap_ and 10 without.
    if (p > hi) p = wrap_ ? lo : hi;
    if (p < lo) p = wrap_ ? hi : lo;
    position_ = p;
    UpdateAssociate();
    // The position and the associate's text are already new when OnClick runs.
    if (OnClick) OnClick(this, Button);
}

void TCustomUpDown::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft) return;
    bool first = orientation_ == udVertical ? Y < GetHeight() / 2 : X >= GetWidth() / 2;
    // Paint uses the same numbering: 0 is the up or right button, 1 the down or left one, and -1
    // neither.
    pressed_ = first ? 0 : 1;
    Invalidate();
    Press(first ? btNext : btPrev);
}

void TCustomUpDown::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TCustomControl::MouseUp(Button, Shift, X, Y);
    pressed_ = -1;
    Invalidate();
}

void TCustomUpDown::Paint()
{
    HDC dc = GetCanvas()->GetHandle();
    Integer w = GetWidth(), h = GetHeight();
    bool v = orientation_ == udVertical;
    // The halves must split where MouseDown splits them. With an odd height of 25 the upper button
    // gets 12 pixels and the lower 13.
    RECT a = v ? RECT{0, 0, w, h / 2} : RECT{w / 2, 0, w, h};
    RECT b = v ? RECT{0, h / 2, w, h} : RECT{0, 0, w / 2, h};
    UINT off = GetEnabled() ? 0u : UINT(DFCS_INACTIVE);
    DrawFrameControl(dc, &a, DFC_SCROLL, (v ? UINT(DFCS_SCROLLUP) : UINT(DFCS_SCROLLRIGHT)) | off | (pressed_ == 0 ? UINT(DFCS_PUSHED) : 0u));
    DrawFrameControl(dc, &b, DFC_SCROLL, (v ? UINT(DFCS_SCROLLDOWN) : UINT(DFCS_SCROLLLEFT)) | off | (pressed_ == 1 ? UINT(DFCS_PUSHED) : 0u));
}

// ---- TStatusBar -----------------------------------------------------------------------------

void TStatusPanel::Assign(TPersistent* Source)
{
    // The fields are copied directly rather than through the setters, so the change is reported
    // once, not five times.
    if (auto* p = dynamic_cast<TStatusPanel*>(Source)) {
        text_ = p->text_;
        width_ = p->width_;
        alignment_ = p->alignment_;
        bevel_ = p->bevel_;
        style_ = p->style_;
        Changed(false);
        return;
    }
    TCollectionItem::Assign(Source);
}

void TStatusPanel::SetText(const String& Value)
{
    text_ = Value;
    Changed(false);
}

void TStatusPanel::SetWidth(Integer Value)
{
    width_ = Value;
    // A new width shifts the panels after this one, so all items are reported as changed, not just
    // this one.
    Changed(true);
}

void TStatusPanel::SetAlignment(TAlignment Value)
{
    alignment_ = Value;
    Changed(false);
}

void TStatusPanel::SetBevel(TStatusPanelBevel Value)
{
    bevel_ = Value;
    Changed(false);
}

void TStatusPanel::SetStyle(TStatusPanelStyle Value)
{
    style_ = Value;
    Changed(false);
}

// The bar owns this collection through panels_, so statusBar_ is a plain pointer back. It is
// passed in while the bar is still being constructed and is only stored here.
TStatusPanels::TStatusPanels(TStatusBar* StatusBar) : TCollection(TStatusPanel::StaticClass()), statusBar_(StatusBar) {}

TPersistent* TStatusPanels::GetOwner() const { return statusBar_; }

void TStatusPanels::Update(TCollectionItem*)
{
    // The whole bar is repainted whichever panel changed, so the item isn't looked at.
    if (statusBar_) statusBar_->Invalidate();
}

TStatusBar::TStatusBar(TComponent* AOwner) : TCustomControl(AOwner), panels_(std::make_unique<TStatusPanels>(this))
{
    controlStyle_ = TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque};
    SetColor(clBtnFace);
    SetBounds(0, 0, 200, 19);
    SetAlign(alBottom);
}

TStatusBar::~TStatusBar() = default;

void TStatusBar::SetSimplePanel(bool Value)
{
    simplePanel_ = Value;
    Invalidate();
}

void TStatusBar::SetSimpleText(const String& Value)
{
    simpleText_ = Value;
    Invalidate();
}

void TStatusBar::SetSizeGrip(bool Value)
{
    sizeGrip_ = Value;
    Invalidate();
}

// Adds up the widths before the panel and leaves a two-pixel gap after it. In a bar 200 wide with
// panels of 50, 60 and 50, the second spans 50 to 108 and the last, widened to 90, spans 110 to
// 198.
TRect TStatusBar::PanelRect(Integer Index)
{
    Integer x = 0, n = panels_->GetCount();
    for (Integer i = 0; i < n; ++i) {
        Integer w = panels_->GetItems(i)->GetWidth();
        // The last panel takes the rest of the bar.
        if (i == n - 1) w = std::max<Integer>(w, GetWidth() - x);
        if (i == Index) {
            // The same layout counted from the right edge: the second panel of that example spans
            // 92 to 150, its gap now on the left.
            if (UseRightToLeftAlignment()) return {GetWidth() - x - w + 2, 2, GetWidth() - x, GetHeight()};
            return {x, 2, x + w - 2, GetHeight()};
        }
        x += w;
    }
    // An index without a panel gives an empty rectangle.
    return {};
}

void TStatusBar::DrawPanel(TStatusPanel* Panel, const TRect& Rect)
{
    if (OnDrawPanel) OnDrawPanel(this, Panel, Rect);
}

void TStatusBar::Paint()
{
    TCanvas* c = GetCanvas();
    HDC dc = c->GetHandle();
    c->GetBrush()->SetColor(GetColor());
    c->FillRect(GetClientRect());
    c->SetFont(GetFont());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColorToRGB(GetFont()->GetColor()));
    auto text = [&](const String& s, TRect r, TAlignment a) {
        // Indexed by the TAlignment value, so the order here must follow that enum.
        static const UINT aligns[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
        RECT tr{r.Left + 2, r.Top, r.Right - 2, r.Bottom};
        DrawText(dc, s.data(), Integer(s.size()), &tr,
                 UINT(DrawTextBiDiModeFlags(DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | aligns[a])));
    };
    // A bar without panels shows the simple text too, but gets the sunken edge only when
    // simplePanel_ is set.
    if (simplePanel_ || panels_->GetCount() == 0) {
        RECT r{0, 2, GetWidth(), GetHeight()};
        if (simplePanel_) DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
        text(simpleText_, r, taLeftJustify);
    } else {
        for (Integer i = 0; i < panels_->GetCount(); ++i) {
            TStatusPanel* p = panels_->GetItems(i);
            RECT r = PanelRect(i);
            if (p->GetBevel() != pbNone) DrawEdge(dc, &r, p->GetBevel() == pbLowered ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
            // The bevel is drawn before OnDrawPanel is called, so a handler paints over it; with
            // no handler the panel stays blank inside its bevel.
            if (p->GetStyle() == psOwnerDraw) DrawPanel(p, r);
            else text(p->GetText(), r, p->GetAlignment());
        }
    }
    if (sizeGrip_) {
        // Three pairs of diagonal lines in the bottom-right corner (bottom-left, clear of
        // the first panel, in a bar laid out right to left).
        Integer w = GetWidth(), h = GetHeight();
        const bool mirrored = UseRightToLeftAlignment();
        auto line = [&](Integer x0, Integer y0, Integer x1, Integer y1) {
            // Mirrors a column within the bar: at a width of 200, x = 195 becomes 4.
            c->MoveTo(mirrored ? w - 1 - x0 : x0, y0);
            c->LineTo(mirrored ? w - 1 - x1 : x1, y1);
        };
        for (Integer k = 0; k < 3; ++k) {
            // The distance from the corner is 4, 8 and 12. Each line rises as far as it runs,
            // giving 45 degrees: one light line with two dark ones beside it, nearer the corner.
            Integer d = 4 + k * 4;
            c->GetPen()->SetColor(clBtnHighlight);
            line(w - d - 1, h - 1, w, h - d - 2);
            c->GetPen()->SetColor(clBtnShadow);
            line(w - d, h - 1, w, h - d - 1);
            line(w - d + 1, h - 1, w, h - d);
        }
    }
}
