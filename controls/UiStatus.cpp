/*
 * Draws the panes of a status bar: plain text, text with a picture, panes run by a timer, a clock
 * and a scrolling marquee. Setters store a value, repaint when it has changed and, where the value
 * counts in the width, measure an auto-sized pane again. Painting goes from DrawFrame to
 * DrawCaption, and derived panes change the result by overriding GetCaptionRect, CalcAutoWidth or
 * DrawCaption. The look depends on the parent bar, which is looked up at each use, so a pane on
 * another kind of parent falls back to its own colours and frame. Blinking and polling run on
 * lists shared between panes.
 */
#include "controls/UiStatus.h"

#include "controls/UiGrafx.h"
#include "controls/UiPanel.h"
#include "controls/UiThemeSrv.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"
#include "platform/gfx/ImageList.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Timer.h"
#include "platform/ui/WinApi.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr Integer kThemedStatusBackground = 1;
constexpr Integer kThemedStatusPane = 2;

// Made by the first polling pane and deleted by the last one, so it is non-null for as long as any
// TUiPollingStatus exists. The members of that class rely on this and use it without a test.
TUiPollingList* gPollingList = nullptr;

} // namespace

// ---- the plain pane ---------------------------------------------------------------------------

TUiCustomStatusPane::TUiCustomStatusPane(TComponent* AOwner) : TGraphicControl(AOwner)
{
    controlStyle_.Exclude(csOpaque);
    // Without csSetCaption, giving the component a name does not also put that name into its
    // caption.
    controlStyle_.Exclude(csSetCaption);
    SetBounds(0, 0, 100, 20);
    FFillColor = GetColor();
    FFontColor = FCaptionColor = GetFont()->GetColor();
    // Every pane registers, blinking or not; the CM_BLINKQUERY answer in Dispatch tells whether it
    // takes part at the moment.
    NeedBlinkingControlsList()->Register(this);
}

TUiCustomStatusPane::~TUiCustomStatusPane()
{
    // The controller and the blink list both know this pane by pointer, so both links must be cut
    // before the object goes.
    if (FFrameController)
        FFrameController->UnlinkControl(this);
    if (BlinkingControlsList) {
        BlinkingControlsList->Unregister(this);
        ReleaseBlinkListIfEmpty();
    }
}

// Settles what was put off while the form was being read: the font colour and the automatic width,
// which CM_FONTCHANGED and AdjustWidth skip during loading. The base call comes first because
// AdjustWidth still does nothing while csLoading is set.
void TUiCustomStatusPane::Loaded()
{
    TGraphicControl::Loaded();
    FFontColor = GetFont()->GetColor();
    if (!FBlinking)
        FCaptionColor = FFontColor;
    // A pane with a colour of its own ends up opaque after loading, even if it was stored as
    // transparent.
    if (!GetParentColor())
        SetTransparent(false);
    AdjustWidth();
}

// Drops the pointer when the controller is destroyed first, so that neither ApplyFrameController
// nor the destructor uses a dead object.
void TUiCustomStatusPane::Notification(TComponent* AComponent, TOperation Operation)
{
    TGraphicControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FFrameController)
        FFrameController = nullptr;
}

TUiStatusBar* TUiCustomStatusPane::ParentBar() const
{
    return dynamic_cast<TUiStatusBar*>(GetParent());
}

bool TUiCustomStatusPane::UseThemes() const
{
    TUiStatusBar* bar = ParentBar();
    return bar && bar->GetVisualStyle() == vsWinXP && GlobalThemeServices()->ThemingEnabled();
}

// The distance from the pane's edge to the inside of its frame: the border width plus the lines
// the frame takes. With a border of 1, fsNone gives 1, fsFlat gives 2 and the styles under default
// give 3.
Integer TUiCustomStatusPane::FrameInset() const
{
    switch (FFrameStyle) {
    case fsNone: return FBorderWidth;
    case fsFlat:
    case fsStatus:
    case fsPopup: return FBorderWidth + 1;
    default: return FBorderWidth + 2;
    }
}

void TUiCustomStatusPane::GetCaptionRect(TRect& Rect)
{
    Rect = GetClientRect();
    const Integer inset = FrameInset();
    InflateRect(Rect, -inset, -inset);
}

// Measures the text on a screen DC, so it works before the pane has a parent or a window. Text 40
// pixels wide with a border of 1 and a caption offset of 2 gives 2 + 40 + 2 + 6 = 50. An empty
// text gives FDefaultWidth.
Integer TUiCustomStatusPane::CalcAutoWidth()
{
    const String text = GetText();
    if (text.empty())
        return FDefaultWidth;
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, GetFont()->GetHandle());
    RECT r{0, 0, 0, 0};
    DrawText(dc, text.data(), Integer(text.size()), &r, DT_CALCRECT | DT_EXPANDTABS | DT_NOPREFIX | DT_SINGLELINE);
    // The old font goes back before the DC is released; a font still selected into a DC cannot be
    // deleted properly.
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return 2 * FBorderWidth + (r.Right - r.Left) + FCaptionOffset + 6;
}

// Safe to call after any change that may affect the width: it does nothing without AutoSize, and
// nothing during reading or loading, when the other properties may not have arrived yet. Loaded
// makes up for the skipped calls.
void TUiCustomStatusPane::AdjustWidth()
{
    const TComponentState state = GetComponentState();
    if (!GetAutoSize() || state.Contains(csReading) || state.Contains(csLoading))
        return;
    SetWidth(CalcAutoWidth());
}

void TUiCustomStatusPane::SetAutoSize(bool Value)
{
    TGraphicControl::SetAutoSize(Value);
    AdjustWidth();
}

// Tells whether the right end of Rect, in the pane's coordinates, reaches the right end of a bar
// that shows a size grip. Both points are compared on the screen: with the bar's edge at 800, a
// pane ending at 800 is in the area and one ending at 799 is not. A true result also means that
// ParentBar is not null, which Dispatch relies on.
bool TUiCustomStatusPane::InSizeGripArea(const TRect& Rect)
{
    TUiStatusBar* bar = ParentBar();
    if (!bar || !bar->GetShowSizeGrip())
        return false;
    const TPoint corner = ClientToScreen(TPoint{Rect.Right, Rect.Bottom});
    const TPoint barEdge = bar->ClientToScreen(TPoint{bar->GetClientRect().Right, 0});
    return corner.X >= barEdge.X;
}

// ---- properties ---------------------------------------------------------------------------------

template <class T>
bool TUiCustomStatusPane::SetAndInvalidate(T& Field, T Value)
{
    // The result tells the caller whether the value changed; SetAndAdjust measures again only
    // then.
    if (Field == Value)
        return false;
    Field = Value;
    Invalidate();
    return true;
}

template <class T>
void TUiCustomStatusPane::SetAndAdjust(T& Field, T Value)
{
    if (SetAndInvalidate(Field, Value))
        AdjustWidth();
}

void TUiCustomStatusPane::SetAlignment(TAlignment Value) { SetAndInvalidate(FAlignment, Value); }
void TUiCustomStatusPane::SetDefaultWidth(Integer Value) { SetAndAdjust(FDefaultWidth, Value); }
void TUiCustomStatusPane::SetBlinkColor(TColor Value) { SetAndInvalidate(FBlinkColor, Value); }
// The border width and the offset count in CalcAutoWidth, so they go through SetAndAdjust; colours
// and alignment only need a repaint.
void TUiCustomStatusPane::SetBorderWidth(Integer Value) { SetAndAdjust(FBorderWidth, BoundedExtent(Value)); }
void TUiCustomStatusPane::SetCaptionOffset(Integer Value) { SetAndAdjust(FCaptionOffset, BoundedExtent(Value, true)); }
void TUiCustomStatusPane::SetFlatColor(TColor Value) { SetAndInvalidate(FFlatColor, Value); }
void TUiCustomStatusPane::SetFlatColorAdjustment(Integer Value)
{
    SetAndInvalidate(FFlatColorAdjustment, ClampColorAdjustment(Value));
}
void TUiCustomStatusPane::SetFrameStyle(TFrameStyle Value) { SetAndInvalidate(FFrameStyle, FrameStyleOnly(Value)); }

void TUiCustomStatusPane::SetCaption(const String& Value) { SetText(Value); }

// Switching on paints nothing at once: the colour first changes with the next CM_BLINKSTATE.
// Switching off must restore the font colour here, since Dispatch ignores that message from then
// on and the pane could stay in its blink colour.
void TUiCustomStatusPane::SetBlinking(bool Value)
{
    if (FBlinking == Value)
        return;
    FBlinking = Value;
    if (!FBlinking) {
        FCaptionColor = FFontColor;
        Repaint();
    }
}

Word TUiCustomStatusPane::GetBlinkIntervalOff() const { return NeedBlinkingControlsList()->OffInterval; }
// The intervals belong to the shared list, so setting them through one pane changes the rhythm of
// every blinking control on it.
void TUiCustomStatusPane::SetBlinkIntervalOff(Word Value) { NeedBlinkingControlsList()->OffInterval = Value; }
Word TUiCustomStatusPane::GetBlinkIntervalOn() const { return NeedBlinkingControlsList()->OnInterval; }
void TUiCustomStatusPane::SetBlinkIntervalOn(Word Value) { NeedBlinkingControlsList()->OnInterval = Value; }

// An explicit colour ends the following of the parent's colour. ApplyFrameController comes through
// here too, so a controller's colour has the same effect.
void TUiCustomStatusPane::SetFillColor(TColor Value)
{
    FParentFillColor = false;
    SetAndInvalidate(FFillColor, Value);
}

void TUiCustomStatusPane::SetParentFillColor(bool Value)
{
    if (FParentFillColor == Value)
        return;
    // The flag must be set before the message is sent, because the CM_PARENTCOLORCHANGED branch of
    // Dispatch takes over the new colour only when it is on.
    FParentFillColor = Value;
    if (FParentFillColor && GetParent() && !GetComponentState().Contains(csReading)) {
        Perform(CM_PARENTCOLORCHANGED, 0, 0);
        FFillColor = GetColor();
    }
    Invalidate();
}

void TUiCustomStatusPane::SetTransparent(bool Value)
{
    if (FTransparent == Value)
        return;
    FTransparent = Value;
    // csOpaque promises that the pane covers its whole area, so it has to follow the flag;
    // otherwise what lies behind a transparent pane might not be painted.
    if (FTransparent)
        controlStyle_.Exclude(csOpaque);
    else
        controlStyle_.Include(csOpaque);
    Invalidate();
}

void TUiCustomStatusPane::SetFrameController(TUiFrameController* Value)
{
    LinkFrameController(this, FFrameController, Value);
}

// Takes over only the properties chosen in FFrameControllerNotifications, and nothing while the
// controller's frame is hidden. The frame fields are written directly, with a single Invalidate at
// the end.
void TUiCustomStatusPane::ApplyFrameController()
{
    if (!FFrameController || !FFrameController->GetFrameVisible())
        return;
    const TUiFrameControllerNotifications n = FFrameControllerNotifications;
    if (n.Contains(fcpFrameStyle))
        FFrameStyle = FFrameController->GetFrameStyle();
    if (n.Contains(fcpFrameColor)) {
        FFlatColor = FFrameController->GetFrameColor();
        // The pane's own adjustment is dropped, as it was meant for the colour just replaced.
        FFlatColorAdjustment = 0;
    }
    if (n.Contains(fcpColor))
        SetFillColor(FFrameController->GetColor());
    if (n.Contains(fcpParentColor))
        SetParentColor(FFrameController->GetParentColor());
    Invalidate();
}

bool TUiCustomStatusPane::ExecuteAction(TBasicAction* Action)
{
    // With FAutoHint on, a hint action ends here as the pane's caption, and true reports it as
    // handled; other actions go on to the base class.
    if (FAutoHint) {
        if (auto* hint = dynamic_cast<THintAction*>(Action)) {
            SetCaption(hint->GetHint());
            return true;
        }
    }
    return TGraphicControl::ExecuteAction(Action);
}

// ---- messages -----------------------------------------------------------------------------------

void TUiCustomStatusPane::ShowBlinkState(bool On)
{
    FCaptionColor = On ? FBlinkColor : FFontColor;
    Repaint();
}

void TUiCustomStatusPane::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CM_BLINKQUERY:
        Message.Result = FBlinking ? 1 : 0;
        return;
    case CM_BLINKSTATE:
        // A pane that does not blink ignores the state. Only the low byte of WParam counts as the
        // on/off flag.
        if (FBlinking)
            ShowBlinkState((Message.WParam & 0xFF) != 0);
        return;
    case CM_FONTCHANGED:
        // The base class handles the change first, so that the colour and the width below are
        // taken from the font now in force.
        TGraphicControl::Dispatch(Message);
        if (!GetComponentState().Contains(csLoading)) {
            FFontColor = GetFont()->GetColor();
            if (!FBlinking)
                FCaptionColor = FFontColor;
            AdjustWidth();
        }
        return;
    case CM_COLORCHANGED:
    case CM_PARENTCOLORCHANGED:
        TGraphicControl::Dispatch(Message);
        if (FParentFillColor)
            FFillColor = GetColor();
        return;
    case CM_TEXTCHANGED:
        TGraphicControl::Dispatch(Message);
        Invalidate();
        AdjustWidth();
        return;
    case CM_HITTEST: {
        // The rightmost pixels belong to the bar's size grip.
        const Integer x = GET_X_LPARAM(Message.LParam);
        // Only where the bar draws its grip: on a form that cannot be sized the pane
        // keeps its clicks.
        TUiStatusBar* bar = ParentBar();
        // The order of the tests matters: InSizeGripArea returns false without a parent bar, so
        // bar is not null when GripAllowed is called. HTNOWHERE makes the pane transparent to the
        // mouse there, and the click goes to the bar beneath.
        if (x >= GetWidth() - GripZone && InSizeGripArea(GetClientRect()) && bar->GripAllowed()) {
            Message.Result = HTNOWHERE;
            return;
        }
        break;
    }
    default:
        break;
    }
    TGraphicControl::Dispatch(Message);
}

// ---- painting -----------------------------------------------------------------------------------

void TUiCustomStatusPane::Paint()
{
    // The frame comes first because it may fill the whole pane; the caption would be wiped out in
    // the other order.
    DrawFrame();
    DrawCaption(GetText());
}

// Copies the piece of the parent bar's background that lies under R, given in the pane's
// coordinates, to Dest on DC. Returns false, with nothing drawn, when the parent is not a status
// bar; the caller must then fill the area itself.
bool TUiCustomStatusPane::DrawBarBackground(HDC DC, const TRect& R, TPoint Dest, bool Themed)
{
    TUiStatusBar* bar = ParentBar();
    if (!bar)
        return false;
    // The bar's whole background, of which the part under R is copied.
    TBitmap background;
    background.SetPixelFormat(pf32bit);
    // At least one pixel each way, so that a bar of zero width or height still gives a usable
    // bitmap.
    background.SetSize(std::max(bar->GetWidth(), 1), std::max(bar->GetHeight(), 1));
    TCanvas* c = background.GetCanvas();
    const TRect whole{0, 0, bar->GetWidth(), bar->GetHeight()};
    if (Themed) {
        GlobalThemeServices()->PaintElement(c->GetHandle(), TThemeServices::StatusDetails(kThemedStatusBackground),
                                            whole);
    } else if (bar->GetVisualStyle() == vsGradient) {
        TColor start, stop;
        bar->GradientColors(start, stop);
        // The gradient runs over the whole bar, not over R, so that the copied piece continues the
        // shades of the bar around it.
        ShadeRect(c, whole, bar->GetGradientDirection(), 1, stop, start);
    } else {
        c->GetBrush()->SetColor(bar->GetColor());
        c->FillRect(whole);
    }
    // The source is shifted by the pane's place on the bar: for a pane at Left 100 and R.Left 2,
    // copying starts at column 102 of the bar.
    BitBlt(DC, Dest.X, Dest.Y, R.Width(), R.Height(), c->GetHandle(), GetLeft() + R.Left, GetTop() + R.Top, SRCCOPY);
    return true;
}

void TUiCustomStatusPane::DrawFrame()
{
    TCanvas* c = GetCanvas();
    TRect r = GetClientRect();
    // With themes the pane element is the whole frame; the fill, the border width and FFrameStyle
    // play no part.
    if (UseThemes()) {
        GlobalThemeServices()->PaintElement(c->GetHandle(), TThemeServices::StatusDetails(kThemedStatusPane), r);
        return;
    }
    if (!FTransparent) {
        c->GetBrush()->SetColor(GetColor());
        c->GetBrush()->SetStyle(bsSolid);
        c->FillRect(r);
    }
    InflateRect(r, -FBorderWidth, -FBorderWidth);
    if (TUiStatusBar* bar = ParentBar(); bar && bar->GetVisualStyle() == vsGradient) {
        // Between panes of a gradient bar only a divider at the left.
        if (bar->GetBorderWidth() < GetLeft()) {
            // The divider needs a pane that starts beyond the bar's border. With a border of 2, a
            // pane at Left 2 gets none and one at Left 104 does, so no line stands at the bar's
            // very edge.
            TColor stop, start, line;
            StyleGroupColors(bar->GetGradientColorStyle(), stop, start, line);
            c->GetPen()->SetColor(line);
            c->GetPen()->SetWidth(1);
            c->MoveTo(r.Left, r.Top + 1);
            c->LineTo(r.Left, r.Bottom - 1);
        }
        return;
    }
    if (FFrameStyle == fsFlat) {
        PaintCutCornerFrame(c, r, AdjustedColor(FFlatColor, FFlatColorAdjustment));
    } else {
        TRect inner;
        PaintStyledFrame(c, r, FFrameStyle, inner);
    }
}

void TUiCustomStatusPane::DrawCaption(const String& Text)
{
    TCanvas* c = GetCanvas();
    c->SetFont(GetFont());
    c->GetFont()->SetColor(GetEnabled() ? FCaptionColor : clGrayText);
    TRect r;
    GetCaptionRect(r);
    TAlignment alignment = FAlignment;
    // Right-to-left reading swaps left and right; centred text stays centred.
    if (UseRightToLeftAlignment() && alignment != taCenter)
        alignment = alignment == taLeftJustify ? taRightJustify : taLeftJustify;
    Integer x;
    UINT textAlign;
    switch (alignment) {
    case taRightJustify:
        x = r.Right - FCaptionOffset - 1;
        textAlign = TA_RIGHT;
        break;
    case taCenter:
        // x is the point the text is aligned to, not its left edge: TA_CENTER spreads the text
        // evenly around it. A rectangle from 2 to 98 gives 2 + 96 / 2 = 50.
        x = r.Left + r.Width() / 2;
        textAlign = TA_CENTER;
        break;
    default:
        x = r.Left + FCaptionOffset + 1;
        textAlign = TA_LEFT;
        break;
    }
    // The height of a fixed sample with a capital and a descender is used, so that the text keeps
    // its line whatever letters it holds. In a rectangle from 2 to 18 with a text height of 13, y
    // is 2 + 3 / 2 = 3.
    const Integer y = r.Top + (r.Height() - c->TextHeight("Pp")) / 2;
    if (UseThemes()) {
        // The bar's background is laid under the text again, at the same place, and the clear
        // brush then keeps TextRect from covering it.
        DrawBarBackground(c->GetHandle(), r, r.TopLeft(), true);
        c->GetBrush()->SetStyle(bsClear);
    } else if (FTransparent) {
        c->GetBrush()->SetStyle(bsClear);
    } else {
        c->GetBrush()->SetColor(FFillColor);
        c->GetBrush()->SetStyle(bsSolid);
    }
    const UINT previous = SetTextAlign(c->GetHandle(), textAlign);
    c->TextRect(r, x, y, Text);
    // The alignment is a state of the DC, so later drawing on this canvas would be shifted if it
    // were left changed.
    SetTextAlign(c->GetHandle(), previous);
    c->GetBrush()->SetStyle(bsSolid);
}

// ---- the glyph pane -----------------------------------------------------------------------------

TUiCustomGlyphStatus::TUiCustomGlyphStatus(TComponent* AOwner)
    : TUiCustomStatusPane(AOwner), FGlyph(std::make_unique<TBitmap>()), FImageChangeLink(std::make_unique<TChangeLink>())
{
    FGlyph->OnChange = TNotifyEvent(this, &TUiCustomGlyphStatus::GlyphChanged);
    FImageChangeLink->OnChange = TNotifyEvent([this](TObject*) { Invalidate(); });
}

TUiCustomGlyphStatus::~TUiCustomGlyphStatus()
{
    // The image list holds a pointer to the change link, which is destroyed with this pane, so it
    // must be taken off the list first.
    if (FImages)
        FImages->UnRegisterChanges(FImageChangeLink.get());
}

void TUiCustomGlyphStatus::Notification(TComponent* AComponent, TOperation Operation)
{
    TUiCustomStatusPane::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FImages)
        FImages = nullptr;
}

// The image list takes precedence over the glyph bitmap as soon as an index is set; -1 stands for
// no image.
bool TUiCustomGlyphStatus::ShowsImage() const
{
    return FImages && FImageIndex != -1;
}

bool TUiCustomGlyphStatus::GlyphOnRight() const
{
    // The comparison works as an exclusive or: right-to-left reading turns gaRight into the left
    // side and the other setting into the right.
    return (FGlyphAlignment == gaRight) != UseRightToLeftAlignment();
}

TSize TUiCustomGlyphStatus::GlyphCellSize() const
{
    if (ShowsImage())
        return TSize{FImages->GetWidth(), FImages->GetHeight()};
    // The bitmap is a strip of FNumGlyphs pictures side by side: 32 pixels with 2 pictures gives a
    // cell of 16. The count must never be 0 here, which SetNumGlyphs ensures by keeping it within
    // 1 to 4.
    if (!FGlyph->GetEmpty())
        return TSize{FGlyph->GetWidth() / FNumGlyphs, FGlyph->GetHeight()};
    return TSize{0, 0};
}

void TUiCustomGlyphStatus::GlyphChanged(TObject*)
{
    FNumGlyphs = SquarePictureCount(FGlyph.get(), FNumGlyphs, 4);
    Invalidate();
    AdjustWidth();
}

void TUiCustomGlyphStatus::SetGlyph(TBitmap* Value)
{
    // The bitmap's OnChange leads to GlyphChanged, which works out the picture count, repaints and
    // adjusts the width, so nothing more is done here.
    FGlyph->Assign(Value);
}

void TUiCustomGlyphStatus::SetNumGlyphs(Integer Value)
{
    SetAndAdjust(FNumGlyphs, std::clamp<Integer>(Value, 1, 4));
}

void TUiCustomGlyphStatus::SetGlyphAlignment(TUiGlyphAlignment Value) { SetAndInvalidate(FGlyphAlignment, Value); }
void TUiCustomGlyphStatus::SetGlyphOffset(Integer Value) { SetAndAdjust(FGlyphOffset, BoundedExtent(Value, true)); }
void TUiCustomGlyphStatus::SetShowGlyph(bool Value) { SetAndAdjust(FShowGlyph, Value); }
// Going to or from -1 switches between image and bitmap and so may change the cell width. The
// disabled index has no part in the size and only repaints.
void TUiCustomGlyphStatus::SetImageIndex(Integer Value) { SetAndAdjust(FImageIndex, Value); }
void TUiCustomGlyphStatus::SetDisabledIndex(Integer Value) { SetAndInvalidate(FDisabledIndex, Value); }

void TUiCustomGlyphStatus::SetImages(TCustomImageList* Value)
{
    if (FImages == Value)
        return;
    // The old list is let go completely before the new one is linked; otherwise its changes would
    // still repaint this pane.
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
    AdjustWidth();
}

Integer TUiCustomGlyphStatus::CalcAutoWidth()
{
    return TUiCustomStatusPane::CalcAutoWidth() + FGlyphOffset + (FShowGlyph ? GlyphCellSize().cx : 0);
}

void TUiCustomGlyphStatus::GetCaptionRect(TRect& Rect)
{
    TUiCustomStatusPane::GetCaptionRect(Rect);
    // The glyph's room is kept whether the glyph shows or not.
    const Integer room = FGlyphOffset + GlyphCellSize().cx;
    if (GlyphOnRight())
        Rect.Right -= room;
    else
        Rect.Left += room;
}

void TUiCustomGlyphStatus::Paint()
{
    TUiCustomStatusPane::Paint();
    if (!FShowGlyph)
        return;
    TRect caption;
    GetCaptionRect(caption);
    const TSize cell = GlyphCellSize();
    const Integer cellHeight = std::min(caption.Height(), cell.cy);
    const Integer frameLines = FrameInset() - GetBorderWidth();
    // On the left the glyph starts its offset past the inside of the frame: with a border of 0,
    // fsFlat and an offset of 2, x is 2 + 0 + 1 = 3. With a cell of 16 it ends at 19, just where
    // the caption rectangle begins.
    const Integer x = (GlyphOnRight() ? GetWidth() - cell.cx - FGlyphOffset - GetBorderWidth() - 2
                                      : FGlyphOffset + GetBorderWidth()) + frameLines;
    const Integer y = GetBorderWidth() + std::abs(GetHeight() - cellHeight - GetBorderWidth() - 1) / 2;
    if (!UseThemes() && !GetTransparent()) {
        // The glyph's side of the frame's inside takes the fill colour, as the caption does.
        TRect side = GetClientRect();
        InflateRect(side, -FrameInset(), -FrameInset());
        if (GlyphOnRight())
            side.Left = caption.Right;
        else
            side.Right = caption.Left;
        GetCanvas()->GetBrush()->SetColor(GetFillColor());
        GetCanvas()->GetBrush()->SetStyle(bsSolid);
        GetCanvas()->FillRect(side);
    }
    const TRect target{x, y, x + cell.cx, y + cellHeight};
    if (ShowsImage())
        DrawImage(target);
    else if (!FGlyph->GetEmpty())
        DrawGlyph(target);
}

void TUiCustomGlyphStatus::DrawGlyph(const TRect& Rect)
{
    // The second picture is the disabled one; a strip with a single picture uses that one for both
    // states.
    DrawStripPicture(GetCanvas(), FGlyph.get(), FNumGlyphs >= 2 && !GetEnabled() ? 1 : 0, Rect);
}

void TUiCustomGlyphStatus::DrawImage(const TRect& Rect)
{
    DrawImageListPicture(GetCanvas(), FImages, Rect.Left, Rect.Top, FImageIndex, FDisabledIndex, GetEnabled());
}

// ---- the polling list and panes -----------------------------------------------------------------

TUiPollingList* UiPollingList()
{
    return gPollingList;
}

TUiPollingList::TUiPollingList() : FTimer(std::make_unique<TTimer>(nullptr))
{
    FTimer->SetInterval(500);
    FTimer->OnTimer = TNotifyEvent(this, &TUiPollingList::Tick);
    FTimer->SetEnabled(true);
}

TUiPollingList::~TUiPollingList() = default;

void TUiPollingList::Register(TUiPollingStatus* Pane)
{
    FPanes.push_back(Pane);
}

void TUiPollingList::Unregister(TUiPollingStatus* Pane)
{
    auto it = std::find(FPanes.begin(), FPanes.end(), Pane);
    if (it != FPanes.end())
        FPanes.erase(it);
}

bool TUiPollingList::GetTimerEnabled() const { return FTimer->GetEnabled(); }
void TUiPollingList::SetTimerEnabled(bool Value) { FTimer->SetEnabled(Value); }
Cardinal TUiPollingList::GetTimerInterval() const { return FTimer->GetInterval(); }
void TUiPollingList::SetTimerInterval(Cardinal Value) { FTimer->SetInterval(Value); }

void TUiPollingList::Tick(TObject*)
{
    // A copy: a handler may free panes; those are skipped once gone.
    const std::vector<TUiPollingStatus*> panes = FPanes;
    for (TUiPollingStatus* pane : panes) {
        if (std::find(FPanes.begin(), FPanes.end(), pane) == FPanes.end())
            continue;
        if (pane->GetVisible())
            pane->TimerExpired();
    }
}

TUiPollingStatus::TUiPollingStatus(TComponent* AOwner) : TUiCustomStatusPane(AOwner)
{
    if (!gPollingList)
        gPollingList = new TUiPollingList();
    gPollingList->Register(this);
}

TUiPollingStatus::~TUiPollingStatus()
{
    gPollingList->Unregister(this);
    if (gPollingList->Count() == 0) {
        delete gPollingList;
        gPollingList = nullptr;
    }
}

bool TUiPollingStatus::GetActive() const { return gPollingList->GetTimerEnabled(); }
void TUiPollingStatus::SetActive(bool Value) { gPollingList->SetTimerEnabled(Value); }

Word TUiPollingStatus::GetInterval() const
{
    const Cardinal interval = gPollingList->GetTimerInterval();
    if (interval > 0xFFFF)
        throw ERangeError();
    return Word(interval);
}

void TUiPollingStatus::SetInterval(Word Value) { gPollingList->SetTimerInterval(Value); }

void TUiPollingStatus::TimerExpired()
{
    if (OnTimerExpired)
        OnTimerExpired(this);
}

// ---- the clock ----------------------------------------------------------------------------------

TUiClockStatus::TUiClockStatus(TComponent* AOwner) : TUiPollingStatus(AOwner)
{
    SetWidth(150);
    UpdateTime();
}

void TUiClockStatus::Loaded()
{
    TUiPollingStatus::Loaded();
    UpdateTime();
}

void TUiClockStatus::SetFormat(const String& Value)
{
    if (FFormat == Value)
        return;
    FFormat = Value;
    UpdateTime();
}

void TUiClockStatus::UpdateTime()
{
    TDateTime now = Now();
    if (OnGetDateTime)
        OnGetDateTime(this, now);
    const String text = FFormat.empty() ? DateTimeToStr(now) : FormatDateTime(FFormat, now);
    if (text == FTimeText)
        return;
    FTimeText = text;
    SetCaption(text);
    AdjustWidth();
    Invalidate();
}

void TUiClockStatus::TimerExpired()
{
    UpdateTime();
    TUiPollingStatus::TimerExpired();
}

void TUiClockStatus::GetCaptionRect(TRect& Rect)
{
    TUiPollingStatus::GetCaptionRect(Rect);
    if (InSizeGripArea(GetClientRect()))
        Rect.Right = std::min(Rect.Right, GetWidth() - GripZone);
}

void TUiClockStatus::Paint()
{
    DrawFrame();
    DrawCaption(FTimeText);
}

// ---- the marquee --------------------------------------------------------------------------------

TUiMarqueeStatus::TUiMarqueeStatus(TComponent* AOwner)
    : TUiStatusPane(AOwner), FTimer(std::make_unique<TTimer>(nullptr)), FBuffer(std::make_unique<TBitmap>())
{
    FWrapLength = GetWidth();
    FTimer->OnTimer = TNotifyEvent(this, &TUiMarqueeStatus::Step);
    UpdateTimer();
}

TUiMarqueeStatus::~TUiMarqueeStatus() = default;

void TUiMarqueeStatus::UpdateTimer()
{
    FTimer->SetInterval(FScrollDelay);
    FTimer->SetEnabled(FScrolling && FScrollType != stNone);
}

void TUiMarqueeStatus::UpdateWrapLength()
{
    FWrapLength = TextExtentOnScreen(GetFont(), GetText()).cx + GetWidth();
}

void TUiMarqueeStatus::Step(TObject*)
{
    if (!GetVisible())
        return;
    FPosition += FScrollSize;
    if (GetParent() && GetParent()->HandleAllocated() && GetShowing())
        DrawCaption(GetText());
    if (FPosition >= FWrapLength)
        FPosition = 0;
}

void TUiMarqueeStatus::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight)
{
    TUiStatusPane::SetBounds(ALeft, ATop, AWidth, AHeight);
    UpdateWrapLength();
}

void TUiMarqueeStatus::Dispatch(TMessage& Message)
{
    TUiStatusPane::Dispatch(Message);
    if (Message.Msg == CM_TEXTCHANGED || Message.Msg == CM_FONTCHANGED)
        UpdateWrapLength();
}

void TUiMarqueeStatus::SetTransparent(bool Value)
{
    TUiStatusPane::SetTransparent(Value);
    controlStyle_.Exclude(csOpaque);
}

void TUiMarqueeStatus::SetScrollType(TUiScrollType Value)
{
    if (FScrollType == Value)
        return;
    FScrollType = Value;
    UpdateTimer();
    Invalidate();
}

void TUiMarqueeStatus::SetScrolling(bool Value)
{
    if (FScrolling == Value)
        return;
    FScrolling = Value;
    if (!FScrolling)
        FPosition = 0;
    UpdateTimer();
    Invalidate();
}

void TUiMarqueeStatus::SetScrollSize(Word Value)
{
    FScrollSize = Value == 0 ? 1 : Value;
}

void TUiMarqueeStatus::SetScrollDelay(Word Value)
{
    FScrollDelay = Value;
    UpdateTimer();
}

void TUiMarqueeStatus::DrawCaption(const String& Text)
{
    if (FScrollType == stNone) {
        TUiStatusPane::DrawCaption(Text);
        return;
    }
    TRect r;
    GetCaptionRect(r);
    const TPoint size = ShownBufferSize(this, r);
    if (size.X <= 0 || size.Y <= 0)
        return;
    FBuffer->SetPixelFormat(pf32bit);
    FBuffer->SetSize(size.X, size.Y);
    TCanvas* b = FBuffer->GetCanvas();
    const TRect whole{0, 0, size.X, size.Y};
    const bool themed = UseThemes();
    if (!((themed || GetTransparent()) && DrawBarBackground(b->GetHandle(), r, TPoint{0, 0}, themed))) {
        b->GetBrush()->SetColor(GetFillColor());
        b->GetBrush()->SetStyle(bsSolid);
        b->FillRect(whole);
    }
    b->SetFont(GetFont());
    b->GetFont()->SetColor(GetEnabled() ? CaptionColor() : clGrayText);
    b->GetBrush()->SetStyle(bsClear);
    const Integer x = FScrollType == stRightToLeft ? GetWidth() - FPosition : FPosition - b->TextWidth(Text);
    const Integer y = r.Top + (r.Height() - b->TextHeight("Pp")) / 2 - GetBorderWidth() - 1;
    b->TextRect(whole, x, y, Text);
    GetCanvas()->Draw(GetBorderWidth() + 1, GetBorderWidth() + 1, FBuffer.get());
}
