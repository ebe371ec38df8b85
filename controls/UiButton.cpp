// The push buttons: the shared press and hover state machine, the push button's looks,
// groups and keys, and the glyph button with its kinds and picture layout.
#include "controls/UiButton.h"

#include "controls/UiThemeSrv.h"
#include "controls/UiTmSchema.h"
#include "platform/gfx/ImageList.h"
#include "platform/gfx/Resources.h"
#include "platform/rtti/Filer.h"
#include "platform/ui/WinApi.h"

#include <algorithm>

namespace {

// Element details of the themed push button (the button class's states 1..5).
constexpr Integer kThemedButtonNormal = 2, kThemedButtonHot = 3, kThemedButtonPressed = 4,
                  kThemedButtonDisabled = 5, kThemedButtonDefaulted = 6;

// Sets the style as well as the colour, because DrawCaption and others use bsClear on the same
// brush. The brush stays solid and in Color afterwards.
void FillWith(TCanvas* Canvas, const TRect& R, TColor Color)
{
    Canvas->GetBrush()->SetStyle(bsSolid);
    Canvas->GetBrush()->SetColor(Color);
    Canvas->FillRect(R);
}

} // namespace

// ---- TUiCustomButton ----------------------------------------------------------------------------

TUiCustomButton::TUiCustomButton(TComponent* AOwner) : TCustomControl(AOwner)
{
    // The style set is replaced, not extended. csCaptureMouse keeps the mouse moves and the
    // release coming when the pointer leaves the held button, which MouseMove and MouseUp rely on.
    // csClickEvents is left out, so a mouse click comes from ButtonClick in MouseUp and not a
    // second time from the framework.
    controlStyle_ = TControlStyle{csCaptureMouse, csSetCaption};
    SetBounds(0, 0, 115, 17);
    SetTabStop(true);
}

bool TUiCustomButton::Themed() const
{
    return FThemeAware && GlobalThemeServices()->ThemingEnabled();
}

// Gives the two colours of the highlight ring. With htctActual the frame is the hot-track colour
// itself and the light one a blend of it with white; otherwise both start from its complementary
// colour, and the frame is the darker of the two.
void TUiCustomButton::HotTrackColors(TColor& Frame, TColor& Light) const
{
    if (FHotTrackColorType == htctActual) {
        Frame = FHotTrackColor;
        Light = BlendedColor(clWhite, FHotTrackColor, 190);
    } else {
        const TColor c = ComplementaryColor(FHotTrackColor, 180);
        Frame = DarkerColor(c, 30);
        Light = c;
    }
}

void TUiCustomButton::SetAlignmentVertical(TAlignmentVertical Value) { SetAndInvalidate(FAlignmentVertical, Value); }
void TUiCustomButton::SetHotTrack(bool Value) { SetAndInvalidate(FHotTrack, Value); }
void TUiCustomButton::SetHighlightColor(TColor Value) { SetAndInvalidate(FHighlightColor, Value); }
void TUiCustomButton::SetHotTrackColor(TColor Value) { SetAndInvalidate(FHotTrackColor, Value); }
void TUiCustomButton::SetHotTrackColorType(TUiHotTrackColorType Value) { SetAndInvalidate(FHotTrackColorType, Value); }
void TUiCustomButton::SetLightTextStyle(bool Value) { SetAndInvalidate(FLightTextStyle, Value); }
void TUiCustomButton::SetTextStyle(TTextStyle Value) { SetAndInvalidate(FTextStyle, Value); }
void TUiCustomButton::SetTextHighlightColor(TColor Value) { SetAndInvalidate(FTextHighlightColor, Value); }
void TUiCustomButton::SetTextShadowColor(TColor Value) { SetAndInvalidate(FTextShadowColor, Value); }
void TUiCustomButton::SetTextShadowDepth(Integer Value) { SetAndInvalidate(FTextShadowDepth, Value); }
void TUiCustomButton::SetThemeAware(bool Value) { SetAndInvalidate(FThemeAware, Value); }
void TUiCustomButton::SetTransparent(bool Value) { SetAndInvalidate(FTransparent, Value); }

void TUiCustomButton::DrawParentBackground(HDC) {}
void TUiCustomButton::RepaintButton() {}

void TUiCustomButton::FocusChanged()
{
    Invalidate();
}

void TUiCustomButton::GetHotTrackRect(TRect& Rect)
{
    Rect = GetClientRect();
}

// MouseUp ends here in a class that has no ButtonClick of its own, so a usable button class must
// supply one.
void TUiCustomButton::ButtonClick()
{
    throw EAbstractError();
}

void TUiCustomButton::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        TCustomControl::Dispatch(Message);
        FocusChanged();
        return;
    case WM_ERASEBKGND:
        // A transparent button paints the parent's background itself and answers 1, which tells
        // Windows that the erasing is done. An opaque one leaves it to the framework.
        if (FTransparent) {
            DrawParentBackground(reinterpret_cast<HDC>(Message.WParam));
            Message.Result = 1;
            return;
        }
        break;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
        // A non-zero LParam marks a notice about a child control, which says nothing about the
        // mouse being over this button itself.
        if (Message.LParam != 0)
            break;
        FMouseOver = Message.Msg == CM_MOUSEENTER;
        // The framework's handling fires OnMouseEnter / OnMouseLeave.
        TCustomControl::Dispatch(Message);
        // Only looks that depend on the mouse need the repaint. The handle is checked first
        // because GetHandle would create the window, and FALSE leaves out the erase, which would
        // flicker.
        if ((FHotTrack || Themed()) && HandleAllocated()) {
            TRect r;
            GetHotTrackRect(r);
            InvalidateRect(GetHandle(), &r, FALSE);
        }
        return;
    case CM_TEXTCHANGED:
        TCustomControl::Dispatch(Message);
        Invalidate();
        return;
    default:
        break;
    }
    TCustomControl::Dispatch(Message);
}

// Starts the press that MouseMove follows and MouseUp ends. FTracking says that the left button
// went down here and is still held; FPressed says that the button looks pressed at the moment, and
// it changes as the pointer slides off and back.
void TUiCustomButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft || !GetEnabled())
        return;
    if (!Focused() && CanFocus())
        SetFocus();
    // Taking the focus can fail, or handlers run by the change can move it on. The press is then
    // dropped, and because FTracking stays false, the release does not click either.
    if (Focused()) {
        FPressed = true;
        FTracking = true;
        RepaintButton();
    }
}

void TUiCustomButton::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    TCustomControl::MouseMove(Shift, X, Y);
    if (!FTracking)
        return;
    // While the button is held the bottom edge still counts as inside.
    const bool inside = X >= 0 && X < GetClientWidth() && Y >= 0 && Y <= GetClientHeight();
    if (inside != FPressed) {
        FPressed = inside;
        RepaintButton();
    }
}

void TUiCustomButton::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TCustomControl::MouseUp(Button, Shift, X, Y);
    // Both flags are cleared before ButtonClick, so the button is no longer pressed while the
    // click handler runs, even if that handler opens a dialog or throws. A release outside the
    // client area ends the press without a click.
    if (FTracking && Button == mbLeft) {
        FTracking = false;
        FPressed = false;
        if (PtInRect(GetClientRect(), TPoint{X, Y}))
            ButtonClick();
    }
    RepaintButton();
}

// Measures the wrapped caption, places a box of that height by the vertical alignment and draws
// the text in one to three passes, the real one last so that it lies over its shadow or edges.
// Centred example: Rect from 5 to 20 and a text height of 13 give a top of (5 + 20 - 13) / 2 = 6
// and a bottom of 19.
void TUiCustomButton::DrawCaption(TCanvas* Canvas, TRect Rect, UINT Flags)
{
    const String text = GetText();
    const Integer length = Integer(text.size());
    HDC dc = Canvas->GetHandle();
    Canvas->GetBrush()->SetStyle(bsClear);
    // Measured on a copy, since DT_CALCRECT overwrites the rectangle and may narrow it. Only the
    // height is used; the drawing keeps the full width, which right and centred text need.
    TRect measured = Rect;
    DrawText(dc, text.c_str(), length, &measured, Flags | DT_CALCRECT | DT_WORDBREAK);
    const Integer h = measured.Height();
    switch (FAlignmentVertical) {
    case avTop: Rect.Bottom = Rect.Top + h; break;
    case avCenter:
        Rect.Top = (Rect.Top + Rect.Bottom - h) / 2;
        Rect.Bottom = Rect.Top + h;
        break;
    case avBottom: Rect.Top = Rect.Bottom - h - 1; break;
    }
    if (RightToLeftReading())
        Flags |= DT_RTLREADING;
    TFont* font = Canvas->GetFont();
    const TColor fontColor = font->GetColor();
    // Each pass moves its own copy of the box. The handle is asked for again after the colour is
    // set, instead of reusing dc, so that the text is drawn with the font as it is now.
    auto pass = [&](Integer dx, Integer dy, TColor color) {
        TRect r = Rect;
        OffsetRect(r, dx, dy);
        font->SetColor(color);
        DrawText(Canvas->GetHandle(), text.c_str(), length, &r, Flags);
    };
    if (GetEnabled()) {
        const bool right = (Flags & DT_RIGHT) != 0;
        if (FTextStyle == tsRaised || FTextStyle == tsRecessed) {
            const bool raised = FTextStyle == tsRaised;
            const TColor front = raised ? FTextHighlightColor : FTextShadowColor;
            const TColor back = raised ? FTextShadowColor : FTextHighlightColor;
            // The light style drops the shadow-coloured copy and keeps the highlight one: for
            // raised text that is the copy up and left, for recessed text the copy down and right.
            if (!raised || !FLightTextStyle)
                pass(1, 1, back);
            if (raised || !FLightTextStyle)
                pass(-1, -1, front);
        } else if (FTextStyle == tsShadow) {
            pass(right ? 0 : FTextShadowDepth, FTextShadowDepth, FTextShadowColor);
        }
        // Right-aligned text gives way to the left by the shadow depth, so the shadow can stay
        // within the right edge. With a depth of 2 the text is drawn at -2 and its shadow at 0
        // across; left-aligned, the text is at 0 and the shadow at 2.
        pass(right ? -FTextShadowDepth : 0, 0, fontColor);
    } else {
        pass(0, 0, clGrayText);
    }
    // The passes changed the colour of the canvas font, and the next drawing must find the old
    // one.
    font->SetColor(fontColor);
    Canvas->GetBrush()->SetStyle(bsSolid);
}

// ---- TUiButton ----------------------------------------------------------------------------------

TUiButton::TUiButton(TComponent* AOwner) : TUiCustomButton(AOwner)
{
    SetBounds(0, 0, 75, 25);
    SetParentColor(false);
    SetColor(clBtnFace);
}

// Transparent follows in both directions: turning hot track off also clears a Transparent that was
// set separately.
void TUiButton::SetHotTrack(bool Value)
{
    TUiCustomButton::SetHotTrack(Value);
    // The corners outside the rounded hot-track frame show the parent.
    SetTransparent(Value);
}

void TUiButton::SetAlignment(TAlignment Value) { SetAndInvalidate(FAlignment, Value); }
void TUiButton::SetFrameColor(TColor Value) { SetAndInvalidate(FFrameColor, Value); }
void TUiButton::SetShowDownPattern(bool Value) { SetAndInvalidate(FShowDownPattern, Value); }
void TUiButton::SetShowFocusRect(bool Value) { SetAndInvalidate(FShowFocusRect, Value); }

void TUiButton::SetDefault(bool Value)
{
    if (FDefault == Value)
        return;
    FDefault = Value;
    // Without a window there is nothing to repaint, and CreateWnd copies FDefault into FActive
    // later.
    if (!HandleAllocated())
        return;
    // Every button of the form works out again whether it is the one Enter clicks.
    if (TCustomForm* form = GetParentForm(this))
        form->Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(form->GetActiveControl()));
}

void TUiButton::SetGroupIndex(Integer Value)
{
    if (FGroupIndex == Value)
        return;
    FGroupIndex = Value;
    BroadcastGroup();
}

void TUiButton::SetAllowAllUp(bool Value)
{
    if (FAllowAllUp == Value)
        return;
    FAllowAllUp = Value;
    BroadcastGroup();
}

// Outside a group a button is never down. In a group without AllowAllUp a down button refuses to
// come up here and is released only by GroupMessage, when another one goes down. Example: A is
// down and B is clicked; B goes down and its broadcast releases A. A second click on B changes
// nothing.
void TUiButton::SetDown(bool Value)
{
    if (FGroupIndex == 0)
        Value = false;
    if (Value == FDown)
        return;
    // A down button of a group that must keep one down cannot be released this way.
    if (FDown && !FAllowAllUp && FGroupIndex != 0)
        return;
    FDown = Value;
    Invalidate();
    // FDown is already set at this point, because the siblings read it from the sender. A button
    // that comes up has nothing to tell them.
    if (Value)
        BroadcastGroup();
}

// Sends the group number and this button to the controls on the same parent, so a group does not
// reach beyond one parent. The sender can receive its own message, which GroupMessage skips.
// Without a parent nothing is sent.
void TUiButton::BroadcastGroup()
{
    TWinControl* parent = GetParent();
    if (!parent)
        return;
    TMessage message{};
    message.Msg = CM_UIBUTTONPRESSED;
    message.WParam = WPARAM(FGroupIndex);
    message.LParam = reinterpret_cast<LPARAM>(this);
    parent->Broadcast(message);
}

// LParam is cast without a check, so whoever sends CM_UIBUTTONPRESSED must put a TUiButton there.
// Group 0 means no group, and its messages are ignored.
void TUiButton::GroupMessage(TMessage& Message)
{
    auto* sender = reinterpret_cast<TUiButton*>(Message.LParam);
    if (sender == this || Integer(Message.WParam) != FGroupIndex || FGroupIndex == 0)
        return;
    if (sender->FDown && FDown) {
        // Stored directly, since SetDown would refuse to release a down button of a group without
        // AllowAllUp.
        FDown = false;
        Invalidate();
    }
    // The whole group shares this setting, so each broadcast carries the sender's value. Writing
    // the field and not calling the setter keeps the receivers from broadcasting in turn.
    FAllowAllUp = sender->FAllowAllUp;
}

void TUiButton::CreateWnd()
{
    TUiCustomButton::CreateWnd();
    // Until the first CM_FOCUSCHANGED arrives, the default button is the one that Enter clicks.
    FActive = FDefault;
}

void TUiButton::DefineProperties(TFiler* Filer)
{
    TUiCustomButton::DefineProperties(Filer);
    // Read but not written: there is no writer and the property reports no data. A form that holds
    // FrameFlat gets it as hot track.
    Filer->DefineProperty("FrameFlat", [this](TReader* Reader) { SetHotTrack(Reader->ReadBoolean()); }, {}, false);
}

void TUiButton::RepaintButton()
{
    Invalidate();
}

// A group button toggles before Click, so the handler already sees the new Down. FClicking keeps
// the outline of the classic look while the handler runs, and it is cleared on an exception too,
// or the outline would stay.
void TUiButton::ButtonClick()
{
    if (FGroupIndex != 0)
        SetDown(!FDown);
    else
        RepaintButton();
    FClicking = true;
    try {
        Click();
    } catch (...) {
        FClicking = false;
        throw;
    }
    FClicking = false;
}

void TUiButton::Click()
{
    // Set before the handler runs, so that the handler can still change the form's modal result,
    // for example to keep a dialog open.
    if (TCustomForm* form = GetParentForm(this))
        form->SetModalResult(FModalResult);
    TUiCustomButton::Click();
}

void TUiButton::KeyDown(Word& Key, TShiftState Shift)
{
    // Alt+Space belongs to the window menu. FKeyToggle remembers that the space bar went down on
    // this button, which KeyUp needs before it clicks.
    if (Key == VK_SPACE && !Shift.Contains(ssAlt)) {
        FKeyToggle = true;
        FPressed = true;
        RepaintButton();
    }
    TUiCustomButton::KeyDown(Key, Shift);
}

void TUiButton::KeyUp(Word& Key, TShiftState Shift)
{
    if (Key == VK_SPACE) {
        FPressed = false;
        // A space bar pressed in another control and released here does not click. Losing the
        // focus clears FKeyToggle as well, so a press cannot survive a change of focus.
        if (FKeyToggle) {
            FKeyToggle = false;
            ButtonClick();
        }
        RepaintButton();
    }
    TUiCustomButton::KeyUp(Key, Shift);
}

void TUiButton::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_KILLFOCUS:
        FKeyToggle = false;
        FPressed = false;
        TUiCustomButton::Dispatch(Message);
        Invalidate();
        return;
    case CM_DIALOGKEY: {
        auto& key = MessageAs<TCMDialogKey>(Message);
        // Enter goes to the active button and Escape to the cancel button, and only without Shift,
        // Ctrl or Alt. Click is called directly and not through ButtonClick, so the key does not
        // toggle Down. Result 1 marks the key as used.
        const bool hit = (key.CharCode == VK_RETURN && FActive) || (key.CharCode == VK_ESCAPE && FCancel);
        if (hit && KeyDataToShiftState(key.KeyData).Empty() && CanFocus()) {
            Click();
            Message.Result = 1;
            return;
        }
        break;
    }
    case CM_DIALOGCHAR:
        if (plat::IsAccelerator(Word(Message.WParam), GetText()) && CanFocus()) {
            Click();
            Message.Result = 1;
            return;
        }
        break;
    case CM_FOCUSCHANGED: {
        TWinControl* focused = MessageAs<TCMFocusChanged>(Message).Sender;
        // While a push button has the focus, Enter belongs to that button alone; otherwise it
        // belongs to the default one. With the focus in an edit field OK is active; when it moves
        // to Cancel, Cancel becomes active and OK gives it up. A null sender fails both casts and
        // so counts as no button.
        const bool buttonFocused = dynamic_cast<TUiButton*>(focused) || dynamic_cast<TButton*>(focused);
        const bool active = buttonFocused ? focused == this : FDefault;
        if (active != FActive) {
            FActive = active;
            Invalidate();
        }
        break;
    }
    case CM_UIBUTTONPRESSED:
        GroupMessage(Message);
        return;
    default:
        break;
    }
    TUiCustomButton::Dispatch(Message);
}

void TUiButton::DrawParentBackground(HDC DC)
{
    TRect r = GetClientRect();
    const Integer inset = GetEnabled() ? 1 : 2;
    InflateRect(r, -inset, -inset);
    // The face and the ring lines keep their pixels; the cut corners (and, disabled, the
    // unpainted outer ring) take the parent's.
    const Integer saved = SaveDC(DC);
    // Together the three rectangles leave only the corners open to the parent's background. An
    // enabled button of 75 by 25 excludes 1,1..74,24, then 0,2..75,23, then 2,0..73,25, so the
    // pixels 0,0, 1,0 and 0,1 remain at the top left. PaintHotTrackFace leaves out the same
    // pixels, and the two must stay in step. The DC comes from the caller, hence the saved and
    // restored clipping.
    ExcludeClipRect(DC, r.Left, r.Top, r.Right, r.Bottom);
    ExcludeClipRect(DC, r.Left - 1, r.Top + 1, r.Right + 1, r.Bottom - 1);
    ExcludeClipRect(DC, r.Left + 1, r.Top - 1, r.Right - 1, r.Bottom + 1);
    PaintParentBackground(this, DC, false);
    RestoreDC(DC, saved);
}

void TUiButton::GetTextRect(TRect& Rect)
{
    Rect = GetClientRect();
    InflateRect(Rect, -5, -5);
    // In the classic look the caption moves with the pressed face: on a button of 75 by 25 the
    // area 5,5..70,20 becomes 6,6..71,21.
    if (ClassicLook() && DrawnDown())
        OffsetRect(Rect, 1, 1);
}

void TUiButton::DrawButtonCaption()
{
    TAlignment alignment = FAlignment;
    if (UseRightToLeftAlignment() && alignment != taCenter)
        alignment = alignment == taLeftJustify ? taRightJustify : taLeftJustify;
    // Indexed by TAlignment, so the order must stay left, right, centre. Left and right were
    // swapped above for right-to-left windows; centred text needs no change.
    static const UINT aligns[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
    TRect r;
    GetTextRect(r);
    DrawCaption(GetCanvas(), r, aligns[alignment] | DT_WORDBREAK | DT_EXPANDTABS);
}

// Builds a checkerboard tile of the face colour and dots. The even size lets the pattern run on
// without a seam when the brush repeats it. The colours are compared as RGB because a system
// colour such as clBtnFace can resolve to silver, on which silver dots would not show.
void TUiButton::MakeDownPattern(TBitmap* Bitmap)
{
    Bitmap->SetPixelFormat(pf32bit);
    Bitmap->SetSize(8, 8);
    TCanvas* c = Bitmap->GetCanvas();
    const TColor face = GetColor();
    const TColor dots = ColorToRGB(face) == ColorToRGB(clSilver) ? clGray : clSilver;
    FillWith(c, TRect{0, 0, 8, 8}, face);
    for (Integer y = 0; y < 8; ++y)
        for (Integer x = 0; x < 8; ++x)
            if ((x + y) % 2 == 0)
                c->SetPixels(x, y, dots);
}

// Paints from the outside in and leaves in R the face that Paint later fills with the down
// pattern. R must start at 0,0, since the ring is placed by width and height alone. For 75 by 25
// the ring and the frame leave 2,2..73,23; on a raised button the two dark lines take rows 21 and
// 22, and the gradient gets rows 2 to 20.
void TUiButton::PaintHotTrackFace(TCanvas* Canvas, TRect& R)
{
    const Integer w = R.Width(), h = R.Height();
    const TColor parent = GetParent() ? GetParent()->GetColor() : clBtnFace;
    const TColor dark = DarkerColor(parent, 20), light = LighterColor(parent, 20);
    // The outer ring: each edge leaves two pixels free at both ends.
    FillWith(Canvas, TRect{0, 2, 1, h - 2}, dark);
    FillWith(Canvas, TRect{2, 0, w - 2, 1}, dark);
    FillWith(Canvas, TRect{w - 1, 2, w, h - 2}, light);
    FillWith(Canvas, TRect{2, h - 1, w - 2, h}, light);
    Canvas->SetPixels(1, 1, dark);
    Canvas->SetPixels(w - 2, 1, dark);
    Canvas->SetPixels(1, h - 2, dark);
    Canvas->SetPixels(w - 2, h - 2, light);
    InflateRect(R, -1, -1);
    PaintCutCornerFrame(Canvas, R, FFrameColor);
    InflateRect(R, -1, -1);

    const TColor face = GetColor();
    if (DrawnDown()) {
        FillWith(Canvas, R, DarkerColor(face, 10));
        return;
    }
    // The gradient face: two darker lines at the bottom, the gradient above them.
    FillWith(Canvas, TRect{R.Left, R.Bottom - 2, R.Right, R.Bottom - 1}, DarkerColor(face, 20));
    FillWith(Canvas, TRect{R.Left, R.Bottom - 1, R.Right, R.Bottom}, DarkerColor(face, 30));
    R.Bottom -= 2;
    if (FullColorDisplay)
        ShadeRect(Canvas, R, gdHorizontalEnd, 1, DarkerColor(face, 10), LighterColor(face, 30));
    else
        FillWith(Canvas, R, face);
    // The mouse ring takes precedence over the ring of the active or focused button, and a group
    // button gets only the first.
    if (FMouseOver) {
        TColor frame, lightRing;
        HotTrackColors(frame, lightRing);
        PaintHighlightRing(Canvas, R, gdHorizontalEnd, frame, lightRing);
    } else if (FGroupIndex == 0 && (FActive || Focused())) {
        const TColor lighter = LighterColor(face, 30);
        // A highlight colour close to the button face would give a ring that cannot be seen, so it
        // is darkened first.
        const TColor highlight = ColorsAreSimilar(GetHighlightColor(), clBtnFace)
                                     ? DarkerColor(GetHighlightColor(), 30)
                                     : GetHighlightColor();
        PaintHighlightRing(Canvas, R, gdHorizontalEnd, BlendedColor(highlight, lighter, 160),
                           BlendedColor(highlight, lighter, 60));
    }
}

// Each frame narrows R, and the rest is filled with the face colour. A clBtnFace button uses the
// standard frames, any other colour frames worked out from that colour. A group button sinks by
// DrawnDown, a plain one by FPressed.
void TUiButton::PaintClassicFace(TCanvas* Canvas, TRect& R)
{
    const TColor face = GetColor();
    TRect inner;
    // The dark outline marks the active or focused button. It goes while the button is held, but
    // comes back during the click handler through FClicking.
    if (FGroupIndex == 0 && (((FActive || Focused()) && !FPressed) || FClicking)) {
        PaintBoxOutline(Canvas, R, clWindowFrame, inner);
        R = inner;
    }
    if (face == clBtnFace) {
        if (FGroupIndex != 0)
            PaintStyledFrame(Canvas, R, DrawnDown() ? fsLowered : fsButtonUp, inner);
        else
            PaintButtonFrame(Canvas, R, FPressed, inner);
    } else if (FGroupIndex == 0) {
        PaintColorButtonFrame(Canvas, R, face, inner, FPressed);
    } else if (DrawnDown()) {
        PaintColorStyledFrame(Canvas, R, face, inner, fsLowered);
    } else {
        PaintColorButtonFrame(Canvas, R, face, inner, false);
    }
    R = inner;
    FillWith(Canvas, R, face);
}

// Draws the face in one of three looks, the theme first, then hot track, then classic, and puts
// the down pattern, the caption and the focus frame on top in that order. Both hand-painted looks
// shrink r to the face, so the pattern does not cover the frame.
void TUiButton::Paint()
{
    TCanvas* c = GetCanvas();
    const TRect client = GetClientRect();
    const bool themed = Themed();
    TRect focus = client;
    const Integer focusInset = GetHotTrack() || themed ? 3 : 4;
    InflateRect(focus, -focusInset, -focusInset);
    if (FGroupIndex != 0 && DrawnDown())
        OffsetRect(focus, 1, 1);

    TRect r = client;
    if (themed) {
        // The first match wins: disabled, pressed, hot, normal. What remains is an active or
        // focused button outside a group, which keeps the defaulted look.
        Integer detail = kThemedButtonDefaulted;
        if (!GetEnabled())
            detail = kThemedButtonDisabled;
        else if (DrawnDown())
            detail = kThemedButtonPressed;
        else if (FMouseOver)
            detail = kThemedButtonHot;
        else if (FGroupIndex != 0 || (!FActive && !Focused()))
            detail = kThemedButtonNormal;
        const TThemeElementRef details = TThemeServices::ButtonDetails(detail);
        TThemeServices* services = GlobalThemeServices();
        services->PaintThemedParentBackground(GetHandle(), c->GetHandle(), &r, true, &details);
        services->PaintElement(c->GetHandle(), details, r);
    } else if (GetHotTrack()) {
        if (GetEnabled()) {
            PaintHotTrackFace(c, r);
        } else {
            // The outermost ring stays unpainted on a disabled button; DrawParentBackground uses
            // an inset of 2 to match.
            InflateRect(r, -1, -1);
            PaintCutCornerFrame(c, r, GetColor() == clBtnFace ? LighterColor(clBtnShadow, 30) : DarkerColor(GetColor(), 80));
            InflateRect(r, -1, -1);
            FillWith(c, r, GetColor());
        }
    } else {
        PaintClassicFace(c, r);
    }

    if (FGroupIndex != 0 && FDown && FShowDownPattern) {
        TBitmap pattern;
        MakeDownPattern(&pattern);
        TBrush* brush = c->GetBrush();
        brush->SetBitmap(&pattern);
        c->FillRect(r);
        // The brush must let go of the bitmap before the end of this block destroys it.
        brush->SetBitmap(nullptr);
    }

    c->SetFont(GetFont());
    c->GetBrush()->SetStyle(bsSolid);
    c->GetBrush()->SetColor(GetColor());
    DrawButtonCaption();
    if (Focused() && FShowFocusRect) {
        TRect unused;
        PaintDottedFocusFrame(c, focus, unused);
    }
}

// ---- the kinds ---------------------------------------------------------------------------------

namespace {

struct KindRow {
    bool isDefault;
    bool isCancel;
    const char* resource;
};

// Indexed by TBitBtnKind, so the rows must keep the order of that type. The row of bkCustom only
// holds the place and has no resource.
const KindRow kKinds[] = {
    {false, false, nullptr},          {true, false, "UICOMMON_OK"},      {false, true, "UICOMMON_CANCEL"},
    {false, false, "UICOMMON_HELP"},  {true, false, "UICOMMON_YES"},     {false, true, "UICOMMON_NO"},
    {false, false, "UICOMMON_CLOSE"}, {false, false, "UICOMMON_ABORT"},  {false, false, "UICOMMON_RETRY"},
    {false, false, "UICOMMON_IGNORE"}, {false, false, "UICOMMON_ALL"},
};

std::unique_ptr<TBitmap> gKindGlyphs[std::size(kKinds)];

} // namespace

namespace plat {

// Loads a kind's picture on first use and shares it between all buttons. The cache owns the
// bitmap, so callers copy it, as SetKind does, and must not free it.
TBitmap* ButtonKindGlyph(TBitBtnKind Kind)
{
    if (Kind == bkCustom)
        return nullptr;
    std::unique_ptr<TBitmap>& glyph = gKindGlyphs[Kind];
    if (!glyph) {
        glyph = std::make_unique<TBitmap>();
        glyph->LoadFromResourceName(kKinds[Kind].resource);
    }
    return glyph.get();
}

// Pointers given out by ButtonKindGlyph are invalid after this; a later call loads the picture
// again.
void FreeButtonKindGlyphs()
{
    for (auto& glyph : gKindGlyphs)
        glyph.reset();
}

} // namespace plat

// ---- TUiBitBtn ---------------------------------------------------------------------------------

TUiBitBtn::TUiBitBtn(TComponent* AOwner)
    : TUiButton(AOwner), FGlyph(std::make_unique<TBitmap>()), FImageChangeLink(std::make_unique<TChangeLink>())
{
    FGlyph->OnChange = TNotifyEvent(this, &TUiBitBtn::GlyphChanged);
    FImageChangeLink->OnChange = TNotifyEvent(this, &TUiBitBtn::ImagesChanged);
}

TUiBitBtn::~TUiBitBtn()
{
    // The image list holds a plain pointer to the change link, which is destroyed with this
    // button.
    if (FImages)
        FImages->UnRegisterChanges(FImageChangeLink.get());
}

void TUiBitBtn::GlyphChanged(TObject*)
{
    FNumGlyphs = SquarePictureCount(FGlyph.get(), FNumGlyphs, 4);
    Invalidate();
}

void TUiBitBtn::ImagesChanged(TObject*)
{
    Repaint();
}

void TUiBitBtn::SetGlyph(TBitmap* Value)
{
    FGlyph->Assign(Value);
    // A glyph set from outside makes GetKind read bkCustom from now on.
    FGlyphModified = true;
}

void TUiBitBtn::SetNumGlyphs(Integer Value)
{
    // At least 1, because GetGlyphSize divides the bitmap width by this number.
    SetAndInvalidate(FNumGlyphs, std::clamp<Integer>(Value, 1, 4));
}

// Reading can change the button: once the default, cancel, modal result or glyph no longer fits
// the kind, FKind becomes bkCustom for good, and setting the old values again does not bring the
// kind back. The caption is not compared, so a button may keep its kind under another text.
TBitBtnKind TUiBitBtn::GetKind()
{
    if (FKind != bkCustom) {
        const KindRow& row = kKinds[FKind];
        if (GetDefault() != row.isDefault || GetCancel() != row.isCancel ||
            GetModalResult() != BitBtnModalResult(FKind) || FGlyphModified)
            FKind = bkCustom;
    }
    return FKind;
}

void TUiBitBtn::SetKind(TBitBtnKind Value)
{
    // Compared with the kind the button reads now: one changed since reads bkCustom.
    if (Value == GetKind())
        return;
    // bkCustom changes no settings; the button keeps what it has and only loses the name of its
    // kind.
    if (Value != bkCustom) {
        const KindRow& row = kKinds[Value];
        SetDefault(row.isDefault);
        SetCancel(row.isCancel);
        // While a form loads, a caption that was already read is kept; an empty one gets the
        // standard text.
        if (!GetComponentState().Contains(csLoading) || GetCaption().empty())
            SetCaption(BitBtnCaption(Value));
        SetModalResult(BitBtnModalResult(Value));
        FGlyph->Assign(plat::ButtonKindGlyph(Value));
        // Assign runs GlyphChanged, which works the count out anew, so the 2 has to be set after
        // it.
        FNumGlyphs = 2;
        FGlyphModified = false;
    }
    // Stored last: a GetKind call among the steps above would compare half-changed settings and
    // could set bkCustom, which this overwrites.
    FKind = Value;
    Invalidate();
}

bool TUiBitBtn::KindSettingsStored()
{
    return GetKind() == bkCustom;
}

bool TUiBitBtn::CaptionStored()
{
    const TBitBtnKind kind = GetKind();
    return kind == bkCustom || GetCaption() != BitBtnCaption(kind);
}

void TUiBitBtn::SetLayout(TButtonLayout Value) { SetAndInvalidate(FLayout, Value); }

void TUiBitBtn::SetMargin(Integer Value)
{
    // -1 stands for no fixed margin; anything lower is ignored.
    if (Value >= -1)
        SetAndInvalidate(FMargin, Value);
}

void TUiBitBtn::SetSpacing(Integer Value) { SetAndInvalidate(FSpacing, Value); }
void TUiBitBtn::SetImageIndex(Integer Value) { SetAndInvalidate(FImageIndex, Value); }
void TUiBitBtn::SetDisabledIndex(Integer Value) { SetAndInvalidate(FDisabledIndex, Value); }

void TUiBitBtn::SetImages(TCustomImageList* Value)
{
    if (FImages == Value)
        return;
    // The old list is left completely before the new one is entered, so a change notice or a
    // removal cannot come from a list no longer in use. The free notification lets Notification
    // clear the pointer when the list is destroyed first.
    if (FImages) {
        FImages->UnRegisterChanges(FImageChangeLink.get());
        FImages->RemoveFreeNotification(this);
    }
    FImages = Value;
    if (FImages) {
        FImages->RegisterChanges(FImageChangeLink.get());
        FImages->FreeNotification(this);
    }
    Invalidate();
}

void TUiBitBtn::Notification(TComponent* AComponent, TOperation Operation)
{
    TUiButton::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FImages) {
        FImages = nullptr;
        Invalidate();
    }
}

void TUiBitBtn::ActionChange(TObject* Sender, bool CheckDefaults)
{
    TUiButton::ActionChange(Sender, CheckDefaults);
    // With CheckDefaults an index chosen on the button itself wins, and the action's index is
    // taken only in place of -1.
    if (auto* action = dynamic_cast<TCustomAction*>(Sender))
        if (!CheckDefaults || FImageIndex == -1)
            SetImageIndex(action->GetImageIndex());
}

void TUiBitBtn::ChangeScale(Integer M, Integer D)
{
    TUiButton::ChangeScale(M, D);
    if (M != D) {
        // A negative margin is a mark and not a length, so it is not scaled. From 96 to 144 a
        // margin of 4 becomes 6.
        FMargin = FMargin < 0 ? FMargin : MulDiv(FMargin, M, D);
        FSpacing = MulDiv(FSpacing, M, D);
    }
}

bool TUiBitBtn::HasPicture() const
{
    return UsesImageList() || !FGlyph->GetEmpty();
}

void TUiBitBtn::GetGlyphSize(TPoint& Size)
{
    if (UsesImageList())
        Size = TPoint{FImages->GetWidth(), FImages->GetHeight()};
    else
        Size = TPoint{FGlyph->GetWidth() / FNumGlyphs, FGlyph->GetHeight()};
}

Integer TUiBitBtn::CaptionHeight(const TRect& TextRect)
{
    TCanvas* c = GetCanvas();
    c->SetFont(GetFont());
    const String text = GetText();
    TRect r{0, 0, TextRect.Width(), 0};
    DrawText(c->GetHandle(), text.c_str(), Integer(text.size()), &r, DT_CALCRECT | DT_WORDBREAK);
    return r.Height();
}

// Takes the picture, the margin and the spacing off the side where the picture stands. Without a
// margin, a picture above or below is placed together with the caption's height. Example for
// blGlyphTop with a button height of 60, a picture of 16, a text of 13 and a spacing of 4: free is
// (60 - 33) / 2 = 13, so the caption runs from 5 + 16 + 13 = 34 to 47.
void TUiBitBtn::GetTextRect(TRect& Rect)
{
    TUiButton::GetTextRect(Rect);
    if (!HasPicture())
        return;
    TPoint size;
    GetGlyphSize(size);
    const Integer W = size.X, H = size.Y, S = FSpacing, M = FMargin, B = GetHeight();
    switch (FLayout) {
    case blGlyphLeft: Rect.Left += M + W + S; break;
    case blGlyphRight: Rect.Right -= M + W + S; break;
    case blGlyphTop:
    case blGlyphBottom:
        if (M >= 0) {
            if (FLayout == blGlyphTop)
                Rect.Top += M + H + S;
            else
                Rect.Bottom -= M + H + S;
        } else {
            const Integer h = CaptionHeight(Rect);
            const Integer free = (B - (H + h + S)) / 2;
            Rect.Top += FLayout == blGlyphTop ? H + free : free;
            Rect.Bottom = Rect.Top + h;
        }
        break;
    }
}

void TUiBitBtn::GetGlyphRect(TRect& Rect)
{
    // Starts from the base class's area, since this class's own GetTextRect has already taken the
    // picture off.
    TUiButton::GetTextRect(Rect);
    const bool themed = Themed();
    // Undoes a pressed shift before placing the picture; the shift at the end puts it back. Under
    // a theme the two add up to one pixel to the right and none down.
    if (FPressed)
        OffsetRect(Rect, -1, themed ? 0 : -1);
    TPoint size;
    GetGlyphSize(size);
    const Integer W = size.X, H = size.Y, S = FSpacing, M = FMargin, B = GetHeight();
    if (M >= 0) {
        switch (FLayout) {
        case blGlyphLeft: Rect.Left += M; break;
        // From a right edge of 70, a margin of 4 and a width of 16 give a left edge of 50.
        case blGlyphRight: Rect.Left = Rect.Right - M - W; break;
        case blGlyphTop: Rect.Top += M; break;
        case blGlyphBottom: Rect.Top = Rect.Bottom - M - H; break;
        }
    } else {
        const Integer h = CaptionHeight(Rect);
        switch (FLayout) {
        case blGlyphLeft: break;
        case blGlyphRight: Rect.Left = Rect.Right - W; break;
        case blGlyphTop: Rect.Top = (B - (H + h + S)) / 2; break;
        case blGlyphBottom: Rect.Top += h + (B - (H + h + S)) / 2; break;
        }
    }
    // Centres across the other direction, with an odd spare pixel going above or to the left: a
    // height of 10 in an area from 5 to 20 starts at 5 + (15 - 10 + 1) / 2 = 8.
    if (FLayout == blGlyphLeft || FLayout == blGlyphRight)
        Rect.Top += (Rect.Bottom - Rect.Top - H + 1) / 2;
    else
        Rect.Left += (Rect.Right - Rect.Left - W + 1) / 2;
    Rect.Right = Rect.Left + W;
    Rect.Bottom = Rect.Top + H;
    if (FPressed)
        OffsetRect(Rect, themed ? 2 : 1, themed ? 0 : 1);
}

void TUiBitBtn::DrawButtonCaption()
{
    TUiButton::DrawButtonCaption();
    TRect r;
    // Only a custom button draws from the image list; one with a kind shows its glyph even when a
    // list is set.
    if (GetKind() == bkCustom && UsesImageList()) {
        GetGlyphRect(r);
        DrawImage(r);
    } else if (!FGlyph->GetEmpty()) {
        GetGlyphRect(r);
        DrawGlyph(r);
    }
}

void TUiBitBtn::DrawImage(TRect Rect)
{
    if (FImageIndex == -1)
        return;
    DrawImageListPicture(GetCanvas(), FImages, Rect.Left, Rect.Top, FImageIndex, FDisabledIndex, GetEnabled());
}

void TUiBitBtn::DrawGlyph(TRect Rect)
{
    // The pictures stand in the order normal, disabled, pressed, down. A state without a picture
    // of its own falls back to the first, so a two-picture glyph does not change while pressed.
    // Down is tested first, so with four pictures a disabled group button that is down shows the
    // fourth and not the second.
    Integer index = 0;
    if (FNumGlyphs == 4 && GetGroupIndex() != 0 && GetDown())
        index = 3;
    else if (FNumGlyphs >= 3 && FPressed)
        index = 2;
    else if (FNumGlyphs >= 2 && !GetEnabled())
        index = 1;
    DrawStripPicture(GetCanvas(), FGlyph.get(), index, Rect);
}
