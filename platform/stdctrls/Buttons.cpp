// TBitBtn and TSpeedButton.
#include "platform/stdctrls/Buttons.h"

#include "platform/ui/WinApi.h"

#include <algorithm>

namespace {

// A glyph's margin or spacing as a button lays it out: negative (centred, or glyph and
// text drawn over each other) or positive, no longer than a control can be.
Integer HeldButtonLength(Integer Value) { return std::clamp(Value, -plat::MaxChildReach, plat::MaxChildReach); }

// Caption and modal result that SetKind gives to a button of a standard kind.
struct KindInfo {
    const char* caption;
    Integer result;
};
// Indexed directly by TBitBtnKind, so the rows must stay in the order of that enumeration and a
// new kind needs its row here. Help and Close carry mrNone, so neither supplies a modal result of
// its own.
const KindInfo Kinds[] = {
    {"", mrNone},      {"OK", mrOk},        {"Cancel", mrCancel}, {"&Help", mrNone},
    {"&Yes", mrYes},   {"&No", mrNo},       {"&Close", mrNone},   {"Abort", mrAbort},
    {"&Retry", mrRetry}, {"&Ignore", mrIgnore}, {"&All", mrAll},
};

// The glyph of a standard kind: a small drawing on an olive background (the
// transparent colour).
std::unique_ptr<TBitmap> KindGlyph(TBitBtnKind kind)
{
    // The caller gets ownership of the bitmap, or null for the custom kind, which has no standard
    // drawing.
    if (kind == bkCustom) return nullptr;
    auto b = std::make_unique<TBitmap>();
    b->SetSize(16, 16);
    TCanvas* c = b->GetCanvas();
    // The bottom left pixel must stay in this colour: DrawButtonGlyphAndText reads it to learn
    // what is transparent.
    c->GetBrush()->SetColor(clOlive);
    c->FillRect(Bounds(0, 0, 16, 16));
    TPen* pen = c->GetPen();
    pen->SetWidth(2);
    auto check = [&](TColor col) {
        pen->SetColor(col);
        c->Polyline({{2, 8}, {6, 12}, {14, 3}});
    };
    auto cross = [&](TColor col) {
        pen->SetColor(col);
        c->MoveTo(3, 3);
        c->LineTo(13, 13);
        c->MoveTo(13, 3);
        c->LineTo(3, 13);
    };
    auto symbol = [&](const char* s, TColor col) {
        c->GetFont()->SetColor(col);
        c->GetFont()->SetStyle({fsBold});
        // A clear brush keeps the text from filling its own background over the olive.
        c->GetBrush()->SetStyle(bsClear);
        RECT r{0, 0, 16, 16};
        DrawText(c->GetHandle(), s, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    };
    switch (kind) {
    case bkOK: case bkYes: check(clGreen); break;
    case bkCancel: case bkNo: cross(clRed); break;
    case bkAbort: cross(clMaroon); break;
    // The second, thinner tick tells this glyph from the plain one of OK and Yes.
    case bkAll: check(clGreen); pen->SetWidth(1); c->Polyline({{1, 13}, {4, 15}, {9, 9}}); break;
    case bkHelp: symbol("?", clNavy); break;
    case bkIgnore: symbol("!", clTeal); break;
    case bkRetry: pen->SetColor(clGreen); c->Arc(2, 2, 14, 14, 14, 8, 8, 2); c->Polyline({{8, 0}, {8, 4}, {12, 4}}); break;
    case bkClose: pen->SetColor(clNavy); pen->SetWidth(1); c->Rectangle(3, 1, 12, 15); c->MoveTo(9, 8); c->LineTo(10, 8); break;
    default: break;
    }
    return b;
}

} // namespace

// Kind is used as an index without a range check, so it must be a valid enumerator.
String BitBtnCaption(TBitBtnKind Kind) { return Kinds[Kind].caption; }
Integer BitBtnModalResult(TBitBtnKind Kind) { return Kinds[Kind].result; }

namespace plat {

// Lays out glyph and caption as one block along the layout's axis and centres each across it. With
// blGlyphLeft, a rectangle 100 wide, a glyph of 16, spacing 4 and text 30 wide, the block is 50,
// so a negative margin starts it at 25: the glyph stands at 25 and the text at 45.
void DrawButtonGlyphAndText(TCanvas* Canvas, const TRect& Rect, TBitmap* Glyph, Integer NumGlyphs,
                            const String& Caption, TButtonLayout Layout, Integer Margin, Integer Spacing,
                            TButtonState State, bool WordWrap)
{
    HDC dc = Canvas->GetHandle();
    Integer gw = 0, gh = 0;
    bool hasGlyph = Glyph && !Glyph->GetEmpty();
    // Also guards the division below against zero.
    NumGlyphs = std::clamp<Integer>(NumGlyphs, 1, 4);
    if (hasGlyph) {
        // The images lie side by side in one bitmap, all of the same width.
        gw = Glyph->GetWidth() / NumGlyphs;
        gh = Glyph->GetHeight();
    }
    // Without a caption there is no text to make room for.
    RECT textSize{0, 0, Caption.empty() ? 0 : Rect.Width(), 0};
    UINT wrap = WordWrap ? UINT(DT_WORDBREAK) : UINT(DT_SINGLELINE);
    // Measuring must use the same wrap flag as the drawing at the end, or the text would not fit
    // its rectangle. With wrapping, the width of Rect sets where lines break.
    if (!Caption.empty()) DrawText(dc, Caption.data(), Integer(Caption.size()), &textSize, DT_CALCRECT | wrap);
    Integer tw = textSize.Right, th = textSize.Bottom;
    bool horizontal = Layout == blGlyphLeft || Layout == blGlyphRight;
    // Spacing counts only if there are two things to keep apart; otherwise a lone glyph or caption
    // would sit off centre.
    Integer spacing = (hasGlyph && !Caption.empty()) ? Spacing : 0;
    Integer total = horizontal ? gw + spacing + tw : gh + spacing + th;
    Integer avail = horizontal ? Rect.Width() : Rect.Height();
    // A margin of zero or more is the distance from the edge on the glyph's side.
    Integer start = Margin < 0 ? (avail - total) / 2 : Margin;
    TPoint gp, tp;
    if (horizontal) {
        Integer gy = Rect.Top + (Rect.Height() - gh) / 2, ty = Rect.Top + (Rect.Height() - th) / 2;
        if (Layout == blGlyphLeft) {
            gp = {Rect.Left + start, gy};
            tp = {gp.X + gw + spacing, ty};
        } else {
            // Measured from the right edge: with the numbers above the glyph lands at 59 and the
            // text at 25.
            gp = {Rect.Right - start - gw, gy};
            tp = {gp.X - spacing - tw, ty};
        }
    } else {
        Integer gx = Rect.Left + (Rect.Width() - gw) / 2, tx = Rect.Left + (Rect.Width() - tw) / 2;
        if (Layout == blGlyphTop) {
            gp = {gx, Rect.Top + start};
            tp = {tx, gp.Y + gh + spacing};
        } else {
            gp = {gx, Rect.Bottom - start - gh};
            tp = {tx, gp.Y - spacing - th};
        }
    }
    // Moves the contents one pixel with the pressed face.
    if (State == bsDown || State == bsExclusive) {
        gp.X += 1;
        gp.Y += 1;
        tp.X += 1;
        tp.Y += 1;
    }
    if (hasGlyph) {
        // The state's enum value is the image number, so the images must follow the order of
        // TButtonState. States beyond the last image use the last one.
        Integer index = std::min<Integer>(Integer(State), NumGlyphs - 1);
        // Without a fourth image, a button held down uses the third, if there is one.
        if (State == bsExclusive && NumGlyphs < 4) index = std::min<Integer>(2, NumGlyphs - 1);
        HDC src = Glyph->GetCanvas()->GetHandle();
        // The bottom left pixel of the first image sets the transparent colour for all of them.
        COLORREF transparent = GetPixel(src, 0, gh - 1);
        if (State == bsDisabled && NumGlyphs < 2) {
            // A disabled glyph without its own image: its shape in the shadow colour.
            COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), light = GetSysColor(COLOR_BTNHIGHLIGHT);
            for (Integer y = 0; y < gh; ++y)
                for (Integer x = 0; x < gw; ++x)
                    if (GetPixel(src, x, y) != transparent) {
                        // The highlight goes one pixel right and down, and is laid first. As the
                        // scan runs the same way, later shadow pixels cover any highlight on the
                        // shape itself, which leaves an engraved look.
                        SetPixel(dc, gp.X + x + 1, gp.Y + y + 1, light);
                        SetPixel(dc, gp.X + x, gp.Y + y, shadow);
                    }
        } else {
            TransparentBlt(dc, gp.X, gp.Y, gw, gh, src, index * gw, 0, gw, gh, transparent);
        }
    }
    if (!Caption.empty()) {
        RECT tr{tp.X, tp.Y, tp.X + tw, tp.Y + th};
        SetBkMode(dc, TRANSPARENT);
        if (State == bsDisabled) plat::DrawDisabledText(dc, Caption.data(), Integer(Caption.size()), &tr, DT_CENTER | wrap);
        else DrawText(dc, Caption.data(), Integer(Caption.size()), &tr, DT_CENTER | wrap);
    }
}

} // namespace plat

// ---- TBitBtn ---------------------------------------------------------------------------------

TBitBtn::TBitBtn(TComponent* AOwner) : TButton(AOwner), canvas_(std::make_unique<TCanvas>()) {}

TBitBtn::~TBitBtn() = default;

// The button type is a single value in the style's low bits, so owner-draw replaces the push or
// default type instead of joining it. The parent's draw request then comes back as CN_DRAWITEM.
void TBitBtn::CreateParams(TCreateParams& Params)
{
    TButton::CreateParams(Params);
    Params.Style = (Params.Style & ~DWORD(BS_TYPEMASK)) | BS_OWNERDRAW;
}

// The argument is ignored: the default border is drawn from active_ in DrawItem. Passing a button
// type on to the window would overwrite the owner-draw type set in CreateParams.
void TBitBtn::SetButtonStyle(bool)
{
    Invalidate();
}

// Created on first request, so callers get a bitmap, perhaps an empty one. DrawItem reads glyph_
// directly, and the drawing code accepts null.
TBitmap* TBitBtn::GetGlyph()
{
    if (!glyph_) glyph_ = std::make_unique<TBitmap>();
    return glyph_.get();
}

void TBitBtn::SetGlyph(TBitmap* Value)
{
    GetGlyph()->Assign(Value);
    if (Value && !Value->GetEmpty() && Value->GetHeight() > 0) {
        // Square images are assumed, so the ratio gives their count: 32 by 16 means 2. A ratio
        // outside 1 to 4, such as 80 by 16 or 8 by 16, leaves the count as it was.
        Integer n = Value->GetWidth() / Value->GetHeight();
        if (n >= 1 && n <= 4) numGlyphs_ = n;
    }
    // A glyph set by hand ends the standard kind; caption and modal result stay.
    if (kind_ != bkCustom) kind_ = bkCustom;
    Invalidate();
}

// Choosing bkCustom only records the kind and leaves caption, result and glyph alone. The others
// replace all three.
void TBitBtn::SetKind(TBitBtnKind Value)
{
    kind_ = Value;
    if (Value == bkCustom) return;
    SetCaption(BitBtnCaption(Value));
    SetModalResult(BitBtnModalResult(Value));
    if (Value == bkOK || Value == bkYes) SetDefault(true);
    if (Value == bkCancel || Value == bkNo) SetCancel(true);
    // Assigned directly, since going through SetGlyph would turn kind_ back to bkCustom.
    glyph_ = KindGlyph(Value);
    numGlyphs_ = 1;
    Invalidate();
}

void TBitBtn::SetLayout(TButtonLayout Value)
{
    layout_ = Value;
    Invalidate();
}

void TBitBtn::SetMargin(Integer Value)
{
    margin_ = HeldButtonLength(Value);
    Invalidate();
}

void TBitBtn::SetSpacing(Integer Value)
{
    spacing_ = HeldButtonLength(Value);
    Invalidate();
}

void TBitBtn::SetNumGlyphs(Integer Value)
{
    // The range matches the clamp made when drawing.
    numGlyphs_ = std::clamp<Integer>(Value, 1, 4);
    Invalidate();
}

// A Close button closes its form and returns, so the inherited click does not run. With no parent
// form it acts like any other button.
void TBitBtn::Click()
{
    if (kind_ == bkClose) {
        if (TCustomForm* form = GetParentForm(this)) {
            form->Close();
            return;
        }
    }
    TButton::Click();
}

void TBitBtn::DrawItem(const DRAWITEMSTRUCT& Item)
{
    bool down = (Item.itemState & ODS_SELECTED) != 0;
    bool focused = (Item.itemState & ODS_FOCUS) != 0;
    bool isDefault = active_;
    // The canvas borrows the DC for this one call and is detached at the end, because the DC is
    // not valid after the message.
    canvas_->SetHandle(Item.hDC);
    RECT r = Item.rcItem;
    HDC dc = Item.hDC;
    canvas_->GetBrush()->SetColor(clBtnFace);
    canvas_->FillRect(r);
    // Focus gives the same black border as being the default; everything after works inside it.
    if (isDefault || focused) {
        FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        InflateRect(r, -1, -1);
    }
    if (down) {
        HBRUSH shadow = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
        FrameRect(dc, &r, shadow);
        DeleteObject(shadow);
    } else {
        RECT fr = r;
        DrawFrameControl(dc, &fr, DFC_BUTTON, DFCS_BUTTONPUSH);
    }
    canvas_->SetFont(GetFont());
    // The caption is drawn through the raw DC, so its colour has to be set there.
    SetTextColor(dc, ColorToRGB(GetFont()->GetColor()));
    TRect content = r;
    InflateRect(content, -2, -2);
    // Disabled wins over pressed. The state comes from the control itself, not from the item's
    // disabled bit.
    TButtonState st = !GetEnabled() ? bsDisabled : down ? bsDown : bsUp;
    plat::DrawButtonGlyphAndText(canvas_.get(), content, glyph_.get(), numGlyphs_, GetCaption(), layout_, margin_,
                                 spacing_, st, GetWordWrap());
    if (focused) {
        RECT f = r;
        InflateRect(f, -3, -3);
        DrawFocusRect(dc, &f);
    }
    canvas_->SetHandle(nullptr);
}

void TBitBtn::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CN_DRAWITEM:
        DrawItem(*MessageAs<TWMDrawItem>(Message).DrawItemStruct);
        // Tells the sender that the item has been drawn.
        Message.Result = 1;
        return;
    case CM_ENABLEDCHANGED:
    case CM_FONTCHANGED:
    case CM_TEXTCHANGED:
        // The base class takes in the change first; the repaint is then needed because this class
        // draws the caption and disabled look itself.
        TButton::Dispatch(Message);
        Invalidate();
        return;
    default:
        TButton::Dispatch(Message);
    }
}

// ---- TSpeedButton ----------------------------------------------------------------------------

// The glyph is there from the start, empty: a form file names its data (Glyph.Data).
TSpeedButton::TSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner), glyph_(std::make_unique<TBitmap>())
{
    SetBounds(0, 0, 23, 22);
    // Capturing the mouse lets MouseMove and MouseUp arrive after the pointer has left the button,
    // which the press logic depends on.
    controlStyle_ = TControlStyle{csCaptureMouse, csDoubleClicks};
}

TSpeedButton::~TSpeedButton() = default;

void TSpeedButton::SetGlyph(TBitmap* Value)
{
    // The bitmap exists from construction on, so no check for null is made.
    glyph_->Assign(Value);
    if (Value && !Value->GetEmpty() && Value->GetHeight() > 0) {
        Integer n = Value->GetWidth() / Value->GetHeight();
        if (n >= 1 && n <= 4) numGlyphs_ = n;
    }
    Invalidate();
}

void TSpeedButton::SetFlat(bool Value)
{
    flat_ = Value;
    Invalidate();
}

void TSpeedButton::SetLayout(TButtonLayout Value)
{
    layout_ = Value;
    Invalidate();
}

void TSpeedButton::SetMargin(Integer Value)
{
    margin_ = HeldButtonLength(Value);
    Invalidate();
}

void TSpeedButton::SetSpacing(Integer Value)
{
    spacing_ = HeldButtonLength(Value);
    Invalidate();
}

void TSpeedButton::SetNumGlyphs(Integer Value)
{
    numGlyphs_ = std::clamp<Integer>(Value, 1, 4);
    Invalidate();
}

void TSpeedButton::SetDown(bool Value)
{
    // A button outside any group cannot stay down.
    if (groupIndex_ == 0) Value = false;
    if (Value == down_) return;
    // Here the call asks a down button to rise. That is refused unless the group allows all
    // buttons up; otherwise a button rises when another of its group goes down.
    if (down_ && !allowAllUp_) return;
    down_ = Value;
    state_ = Value ? bsExclusive : bsUp;
    if (Value) UpdateExclusive();
    Invalidate();
}

// Keeps one button down per group and parent. It writes the fields of the others directly, since
// SetDown would refuse to raise them. The caller must already have set its own down_.
void TSpeedButton::UpdateExclusive()
{
    TWinControl* p = GetParent();
    if (!p || groupIndex_ == 0) return;
    for (Integer i = 0; i < p->GetControlCount(); ++i)
        if (auto* b = dynamic_cast<TSpeedButton*>(p->GetControls(i)); b && b != this && b->groupIndex_ == groupIndex_ && b->down_) {
            b->down_ = false;
            b->state_ = bsUp;
            b->Invalidate();
        }
}

void TSpeedButton::Click() { TGraphicControl::Click(); }

void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft || !GetEnabled()) return;
    // A button already down keeps its look, but dragging_ is still set so that MouseUp handles the
    // release.
    if (!down_) {
        state_ = bsDown;
        Invalidate();
    }
    dragging_ = true;
}

void TSpeedButton::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    TGraphicControl::MouseMove(Shift, X, Y);
    if (!dragging_) return;
    bool inside = PtInRect(GetClientRect(), {X, Y});
    // Off the button an ordinary press looks released again, while a button held down does not
    // change.
    TButtonState s = down_ ? bsExclusive : inside ? bsDown : bsUp;
    if (s != state_) {
        state_ = s;
        Invalidate();
    }
}

void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TGraphicControl::MouseUp(Button, Shift, X, Y);
    if (!dragging_) return;
    // Cleared before Click, so a handler finds the press already over.
    dragging_ = false;
    bool inside = PtInRect(GetClientRect(), {X, Y});
    if (groupIndex_ == 0) {
        state_ = bsUp;
        Invalidate();
        if (inside) Click();
        return;
    }
    if (inside) {
        // A down button rises only if the group allows it. One that is up goes down and raises the
        // others. A down button that may not rise stays as it is, yet the click still follows.
        if (down_ && allowAllUp_) {
            down_ = false;
            state_ = bsUp;
        } else if (!down_) {
            down_ = true;
            state_ = bsExclusive;
            UpdateExclusive();
        }
        Invalidate();
        Click();
    } else {
        // Released outside: the look goes back to the stored state and no click is sent.
        state_ = down_ ? bsExclusive : bsUp;
        Invalidate();
    }
}

void TSpeedButton::Paint()
{
    TCanvas* c = GetCanvas();
    HDC dc = c->GetHandle();
    RECT r = GetClientRect();
    TButtonState st = GetEnabled() ? state_ : bsDisabled;
    c->GetBrush()->SetColor(clBtnFace);
    c->FillRect(r);
    bool pressed = st == bsDown || st == bsExclusive;
    // A flat button shows an edge only while it is pressed or the mouse is over it.
    if (!flat_) {
        RECT fr = r;
        DrawFrameControl(dc, &fr, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? UINT(DFCS_PUSHED) : 0u));
    } else if (pressed || (mouseInControl_ && GetEnabled())) {
        RECT fr = r;
        DrawEdge(dc, &fr, pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
    }
    if (st == bsExclusive && !dragging_) {
        // A button held down shows the dithered face of the classic look.
        RECT in = r;
        InflateRect(in, -2, -2);
        // Each row starts one pixel further on than the row before or after it, in steps of two,
        // which makes a checkerboard: with in.Left = 2, row 2 starts at x = 2 and row 3 at x = 3.
        for (Integer y = in.Top; y < in.Bottom; ++y)
            for (Integer x = in.Left + ((y + in.Left) & 1); x < in.Right; x += 2)
                SetPixel(dc, x, y, GetSysColor(COLOR_BTNHIGHLIGHT));
    }
    c->SetFont(GetFont());
    SetTextColor(dc, ColorToRGB(GetFont()->GetColor()));
    TRect content = r;
    InflateRect(content, -2, -2);
    plat::DrawButtonGlyphAndText(c, content, glyph_.get(), numGlyphs_, GetCaption(), layout_, margin_, spacing_, st);
}

void TSpeedButton::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
        TGraphicControl::Dispatch(Message);
        // The hover state follows only messages with a zero LParam. A repaint is needed for flat
        // buttons alone, as the raised look does not depend on the mouse.
        if (Message.LParam == 0) {
            mouseInControl_ = Message.Msg == CM_MOUSEENTER;
            if (flat_) Invalidate();
        }
        return;
    case CM_ENABLEDCHANGED:
    case CM_TEXTCHANGED:
        TGraphicControl::Dispatch(Message);
        Invalidate();
        return;
    case CM_DIALOGCHAR:
        // The key counts only for an enabled, visible button. A result of 1 marks it as used, and
        // the inherited handling is skipped.
        if (plat::IsAccelerator(Word(Message.WParam), GetCaption()) && GetEnabled() && GetVisible()) {
            Click();
            Message.Result = 1;
            return;
        }
        TGraphicControl::Dispatch(Message);
        return;
    default:
        TGraphicControl::Dispatch(Message);
    }
}
