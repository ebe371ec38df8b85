/*
 * A text label that draws its own frame and can raise, recess, shadow, blink, recolour under the
 * mouse, turn or bend its text. Setters store a value and repaint; some of them first refit the
 * label through AdjustBounds, which measures the text without the frame and adds the frame's
 * extent back. Enabled text is painted in FDisplayColor, which follows the font's colour and which
 * the blink messages switch between FNormalColor and the blink colour. While the form is loading,
 * fitting and font checks wait for Loaded. Paint draws the frame, then hands the text to the
 * straight or the curved painter.
 */
#include "controls/UiLabel.h"

#include "platform/core/Types.h"
#include "platform/rtti/Filer.h"
#include "platform/ui/WinApi.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

UINT AlignmentFlag(TAlignment a)
{
    switch (a) {
    case taRightJustify: return DT_RIGHT;
    case taCenter: return DT_CENTER;
    default: return DT_LEFT;
    }
}

// The length in bytes of the character starting at Text[i] (double-byte characters are
// never split).
size_t CharLength(const String& Text, size_t i)
{
    return IsDBCSLeadByte(Byte(Text[i])) && i + 1 < Text.size() ? 2 : 1;
}

} // namespace

TUiLabel::TUiLabel(TComponent* AOwner) : TCustomLabel(AOwner)
{
    FConstructing = true;
    SetColor(clBtnFace);
    SetParentColor(true);
    FConstructing = false;
    FNormalColor = FDisplayColor = GetFont()->GetColor();
    NeedBlinkingControlsList()->Register(this);
}

// The label has to leave both the controller and the blink list, which would otherwise go on
// holding a pointer to it. The list is released after unregistering, since until then it still
// contains this label.
TUiLabel::~TUiLabel()
{
    if (FFrameController)
        FFrameController->UnlinkControl(this);
    if (BlinkingControlsList) {
        BlinkingControlsList->Unregister(this);
        ReleaseBlinkListIfEmpty();
    }
}

void TUiLabel::Loaded()
{
    TCustomLabel::Loaded();
    if (FRotation == roNone && FAngle != 0)
        FRotation = roFlat;
    // The setters skip this check while loading, as the font may be read after the angle, so it is
    // made here once the properties are in. The colours are read below for a similar reason:
    // CM_FONTCHANGED leaves them alone during loading.
    EnsureRotatableFont();
    FNormalColor = FDisplayColor = GetFont()->GetColor();
    // Fitted again in the rotation and font it has now.
    AdjustBounds();
    if (GetComponentState().Contains(csDesigning))
        Invalidate();
}

void TUiLabel::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomLabel::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FFrameController)
        FFrameController = nullptr;
}

void TUiLabel::DefineProperties(TFiler* Filer)
{
    TCustomLabel::DefineProperties(Filer);
    Filer->DefineProperty("FrameSides", &TUiOldPropReader::SkipSetValue, {}, false);
}

void TUiLabel::EnsureRotatableFont()
{
    // GDI cannot turn bitmap fonts, so another font is substituted for turned text. FRotation has
    // to be set before the call, because the test looks at it.
    if (FRotation != roNone && !FontIsTrueType(GetFont()))
        GetFont()->SetName("Verdana");
}

// ---- properties ------------------------------------------------------------------------------

template <class T>
void TUiLabel::SetFrameValue(T& Field, T Value)
{
    // These values feed the frame's width, so the label is fitted again before the repaint.
    // AdjustBounds does nothing without auto-size, which is why Invalidate is still needed.
    if (Field == Value)
        return;
    Field = Value;
    AdjustBounds();
    Invalidate();
}

template <class T>
void TUiLabel::SetAndInvalidate(T& Field, T Value)
{
    if (Field == Value)
        return;
    Field = Value;
    Invalidate();
}

void TUiLabel::SetAngle(Integer Value)
{
    // Brings the angle into 0 to 359. The remainder keeps the sign of its operand, hence the
    // second step: -90 stays -90, then becomes 270; 450 gives 90.
    const Integer angle = (Value % 360 + 360) % 360;
    if (angle == FAngle)
        return;
    FAngle = angle;
    if (FAngle != 0 && FRotation == roNone)
        FRotation = roFlat;
    if (FAngle != 0 && !GetComponentState().Contains(csLoading))
        EnsureRotatableFont();
    AdjustBounds();
    Invalidate();
}

void TUiLabel::SetRotation(TRotation Value)
{
    if (FRotation == Value)
        return;
    FRotation = Value;
    if (!GetComponentState().Contains(csLoading))
        EnsureRotatableFont();
    // Switching to a mode other than roCurve discards the angle, so the rotation has to be set
    // before the angle. Setting roFlat after SetAngle has already chosen it keeps the angle,
    // because the equal value returns early.
    if (FRotation != roCurve)
        FAngle = 0;
    if (FRotation == roFlat)
        FCenterPoint = cpCenter;
    AdjustBounds();
    Invalidate();
}

void TUiLabel::SetBlinking(bool Value)
{
    if (FBlinking == Value)
        return;
    FBlinking = Value;
    if (!FBlinking) {
        FDisplayColor = FNormalColor;
        Repaint();
    }
}

void TUiLabel::SetBlinkColor(TColor Value) { SetAndInvalidate(FBlinkColor, Value); }

// The intervals belong to the blink list and not to the label, so changing them through one label
// changes the rhythm of the others on that list.
Word TUiLabel::GetBlinkIntervalOff() const { return NeedBlinkingControlsList()->OffInterval; }
void TUiLabel::SetBlinkIntervalOff(Word Value) { NeedBlinkingControlsList()->OffInterval = Value; }
Word TUiLabel::GetBlinkIntervalOn() const { return NeedBlinkingControlsList()->OnInterval; }
void TUiLabel::SetBlinkIntervalOn(Word Value) { NeedBlinkingControlsList()->OnInterval = Value; }

void TUiLabel::SetBevelWidth(Integer Value) { SetFrameValue(FBevelWidth, BoundedExtent(Value)); }
void TUiLabel::SetBorderInner(TFrameStyleEx Value) { SetFrameValue(FBorderInner, Value); }
void TUiLabel::SetBorderOuter(TFrameStyleEx Value) { SetFrameValue(FBorderOuter, Value); }
void TUiLabel::SetBorderSides(TSides Value) { SetFrameValue(FBorderSides, Value); }
void TUiLabel::SetBorderWidth(Integer Value) { SetFrameValue(FBorderWidth, BoundedExtent(Value)); }
void TUiLabel::SetBorderColor(TColor Value) { SetAndInvalidate(FBorderColor, Value); }
void TUiLabel::SetBorderHighlight(TColor Value) { SetAndInvalidate(FBorderHighlight, Value); }
void TUiLabel::SetBorderShadow(TColor Value) { SetAndInvalidate(FBorderShadow, Value); }
void TUiLabel::SetFlatColor(TColor Value) { SetAndInvalidate(FFlatColor, Value); }
void TUiLabel::SetFlatColorAdjustment(Integer Value) { SetAndInvalidate(FFlatColorAdjustment, ClampColorAdjustment(Value)); }
void TUiLabel::SetCenterPoint(TCenterPoint Value) { SetAndInvalidate(FCenterPoint, Value); }
void TUiLabel::SetFlyByColor(TColor Value) { SetAndInvalidate(FFlyByColor, Value); }
void TUiLabel::SetLightTextStyle(bool Value) { SetAndInvalidate(FLightTextStyle, Value); }
void TUiLabel::SetHighlightColor(TColor Value) { SetAndInvalidate(FHighlightColor, Value); }
void TUiLabel::SetShadowColor(TColor Value) { SetAndInvalidate(FShadowColor, Value); }
void TUiLabel::SetShadowDepth(Integer Value) { SetAndInvalidate(FShadowDepth, BoundedExtent(Value)); }
void TUiLabel::SetTextMargin(Integer Value) { SetAndInvalidate(FTextMargin, BoundedExtent(Value, true)); }
void TUiLabel::SetTextStyle(TTextStyle Value) { SetAndInvalidate(FTextStyle, Value); }

void TUiLabel::SetCondenseCaption(TUiCondenseCaption Value)
{
    if (FCondenseCaption == Value)
        return;
    FCondenseCaption = Value;
    // Auto-size would fit the label to its text and leave nothing to shorten. It is not turned on
    // again when the value goes back to ccNone.
    if (FCondenseCaption != ccNone)
        SetAutoSize(false);
    Invalidate();
}

void TUiLabel::SetFlyByEnabled(bool Value)
{
    if (FFlyByEnabled == Value)
        return;
    FFlyByEnabled = Value;
    // The mouse may be over the label right now. Clearing the flag makes the later CM_MOUSELEAVE
    // skip its restore, so the saved colour is put back here.
    if (!FFlyByEnabled && FFlyByShowing) {
        FFlyByShowing = false;
        GetFont()->SetColor(FFlyBySavedColor);
    }
}

void TUiLabel::SetFrameController(TUiFrameController* Value)
{
    LinkFrameController(this, FFrameController, Value);
}

void TUiLabel::ApplyFrameController()
{
    const TFramedControlFields fields{FBorderOuter, FBorderSides, FFlatColor, FFlatColorAdjustment,
                                      FBorderHighlight, FBorderShadow};
    if (TakeFrameControllerSettings(this, FFrameController, FFrameControllerNotifications, fields)) {
        AdjustBounds();
        Invalidate();
    }
}

// ---- messages --------------------------------------------------------------------------------

void TUiLabel::ShowBlinkPhase(Byte Phase)
{
    FDisplayColor = Phase == 1 ? FBlinkColor : FNormalColor;
    Refresh();
}

void TUiLabel::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CM_BLINKQUERY:
        Message.Result = FBlinking ? 1 : 0;
        return;
    case CM_BLINKSTATE:
        if (FBlinking)
            ShowBlinkPhase(Byte(Message.WParam));
        return;
    case CM_FONTCHANGED:
        if (!GetComponentState().Contains(csLoading)) {
            // While blinking, the display colour belongs to ShowBlinkPhase and is left alone.
            // Otherwise this is how a new font colour, the fly-by colour included, reaches the
            // painted text.
            if (!FBlinking)
                FNormalColor = FDisplayColor = GetFont()->GetColor();
            if (FAngle != 0 && !FontIsTrueType(GetFont()))
                SetAngle(0);
        }
        break;
    case CM_MOUSEENTER:
        // FFlyByShowing keeps a second enter message from saving the fly-by colour as the colour
        // to go back to.
        if (FFlyByEnabled && Message.LParam == 0 && !FFlyByShowing) {
            FFlyBySavedColor = GetFont()->GetColor();
            FFlyByShowing = true;
            GetFont()->SetColor(FFlyByColor);
        }
        break;
    case CM_MOUSELEAVE:
        if (FFlyByShowing && Message.LParam == 0) {
            FFlyByShowing = false;
            GetFont()->SetColor(FFlyBySavedColor);
        }
        break;
    case CM_PARENTCOLORCHANGED:
        if (FConstructing)
            return;
        break;
    default:
        break;
    }
    TCustomLabel::Dispatch(Message);
}

// ---- geometry --------------------------------------------------------------------------------

void TUiLabel::RemoveFrameExtent(TRect& Rect, bool IncludeBorderWidth)
{
    if (IncludeBorderWidth)
        InflateRect(Rect, -FBorderWidth, -FBorderWidth);
    RemoveFrameWidths(Rect, FBorderSides, FBorderOuter, FBorderInner, FBevelWidth);
}

void TUiLabel::AddFrameExtent(TRect& Rect)
{
    // The border is taken off every side when painting, so it is added on every side.
    const Integer frames = FrameStyleWidth(FBorderOuter, FBevelWidth) + FrameStyleWidth(FBorderInner, FBevelWidth);
    const Integer horizontal = (FBorderSides.Contains(sdLeft) ? frames : 0) + (FBorderSides.Contains(sdRight) ? frames : 0);
    const Integer vertical = (FBorderSides.Contains(sdTop) ? frames : 0) + (FBorderSides.Contains(sdBottom) ? frames : 0);
    Rect.Right += horizontal + 2 * FBorderWidth;
    Rect.Bottom += vertical + 2 * FBorderWidth;
    if (FRotation == roNone && FTextStyle == tsShadow) {
        Rect.Right += FShadowDepth;
        Rect.Bottom += FShadowDepth;
    }
    if (FRotation == roFlat && FAngle != 0 && FAngle != 180) {
        if (FTextStyle == tsShadow) {
            Rect.Right += FShadowDepth / 2;
            Rect.Bottom += FShadowDepth / 2;
        }
        // The rectangle must start at (0, 0), so that Right and Bottom are the width and height.
        // Both are read before either is overwritten. At 30 degrees a 100 by 20 text needs 86.6 +
        // 10, or 97, by 50 + 17.3, or 67.
        const double w = Rect.Right, h = Rect.Bottom;
        double phi = (FAngle % 90) * kPi / 180;
        // The remainder is 0 at these two angles, so a quarter turn is added: 100 by 20 becomes 20
        // by 100.
        if (FAngle == 90 || FAngle == 270)
            phi += kPi / 2;
        Rect.Right = Integer(Round(w * std::cos(phi) + h * std::sin(phi)));
        Rect.Bottom = Integer(Round(w * std::sin(phi) + h * std::cos(phi)));
    }
}

TAlignment TUiLabel::DrawnAlignment() const
{
    TAlignment a = GetAlignment();
    if (UseRightToLeftAlignment()) {
        if (a == taLeftJustify)
            a = taRightJustify;
        else if (a == taRightJustify)
            a = taLeftJustify;
    }
    return a;
}

UINT TUiLabel::CondenseFlag() const
{
    switch (FCondenseCaption) {
    case ccAtEnd: return DT_END_ELLIPSIS;
    case ccWithinPath: return DT_PATH_ELLIPSIS;
    default: return 0;
    }
}

void TUiLabel::AdjustBounds()
{
    const TComponentState state = GetComponentState();
    if (state.Contains(csReading) || state.Contains(csLoading) || !GetAutoSize())
        return;
    TRect r = GetClientRect();
    // Text wraps within the width left inside the frame, so the frame comes off before measuring.
    // Moving the result to the origin makes Right and Bottom plain sizes, which AddFrameExtent
    // relies on.
    RemoveFrameExtent(r, true);
    OffsetRect(r, -r.Left, -r.Top);
    // Measured on a screen DC while the parent has no window to draw on.
    HDC dc = GetDC(nullptr);
    TCanvas* c = GetCanvas();
    const bool ownDC = !GetParent() || !GetParent()->HandleAllocated();
    if (ownDC)
        c->SetHandle(dc);
    DoDrawText(r, DT_CALCRECT | DT_EXPANDTABS | (GetWordWrap() ? UINT(DT_WORDBREAK) : 0u) | CondenseFlag());
    // The canvas must let go of the screen DC before it is released below.
    if (ownDC)
        c->SetHandle(nullptr);
    ReleaseDC(nullptr, dc);
    AddFrameExtent(r);
    Integer x = GetLeft();
    // Right-aligned text keeps its right edge: at Left 10 and width 100, shrinking to 60 moves the
    // label to 50.
    if (DrawnAlignment() == taRightJustify)
        x += GetWidth() - r.Right;
    SetBounds(x, GetTop(), r.Right, r.Bottom);
}

TPoint TUiLabel::CenterPointPos() const
{
    const Integer w = GetWidth(), h = GetHeight(), b = FBorderWidth;
    // Flat text turns about the middle whatever FCenterPoint says. For curved text the result is
    // the centre of the arc, so a corner or an edge point leaves room for part of a circle.
    if (FRotation == roFlat)
        return {w / 2, h / 2};
    switch (FCenterPoint) {
    case cpUpperLeft: return {b, b};
    case cpUpperCenter: return {w / 2, b};
    case cpUpperRight: return {w - b, b};
    case cpLeftCenter: return {b, h / 2};
    case cpRightCenter: return {w - b, h / 2};
    case cpLowerLeft: return {b, h - b};
    case cpLowerCenter: return {w / 2, h - b};
    case cpLowerRight: return {w - b, h - b};
    default: return {w / 2, h / 2};
    }
}

// ---- painting --------------------------------------------------------------------------------

template <class Draw>
void TUiLabel::DrawStylePasses(Draw draw, Integer ShadowOffset) const
{
    // These copies are drawn before the text itself so that it covers their overlap. Raised text
    // has its highlight up and left and its shadow down and right; recessed text swaps the two.
    // The light style drops the shadow copy of both.
    switch (FTextStyle) {
    case tsRaised:
        if (!FLightTextStyle)
            draw(1, 1, FShadowColor);
        draw(-1, -1, FHighlightColor);
        break;
    case tsRecessed:
        draw(1, 1, FHighlightColor);
        if (!FLightTextStyle)
            draw(-1, -1, FShadowColor);
        break;
    case tsShadow:
        draw(ShadowOffset, ShadowOffset, FShadowColor);
        break;
    default:
        break;
    }
}

void TUiLabel::Paint()
{
    TCanvas* c = GetCanvas();
    const TColor parentColor = GetParent() ? GetParent()->GetColor() : GetColor();
    TRect inner;
    PaintInnerOuterFrames(c, TRect{0, 0, GetWidth(), GetHeight()}, FBorderOuter, inner, GetTransparent(),
                          parentColor, GetColor(), FFlatColorAdjustment, FFlatColor, FBorderShadow,
                          FBorderHighlight, FBorderColor, FBevelWidth, FBorderSides, FBorderWidth, FBorderInner);
    if (!GetTransparent()) {
        c->GetBrush()->SetColor(GetColor());
        c->GetBrush()->SetStyle(bsSolid);
        c->FillRect(inner);
    }
    c->GetBrush()->SetStyle(bsClear);
    if (FRotation == roCurve)
        PaintCurvedText();
    else
        PaintStraightText();
}

void TUiLabel::PaintStraightText()
{
    TCanvas* c = GetCanvas();
    TRect r = GetClientRect();
    RemoveFrameExtent(r, true);
    InflateRect(r, -FTextMargin, -FTextMargin);
    const TAlignment alignment = DrawnAlignment();
    const UINT flags = AlignmentFlag(alignment) | DT_EXPANDTABS |
                       (GetBiDiMode() != bdLeftToRight ? UINT(DT_RTLREADING) : 0u) |
                       (GetWordWrap() ? UINT(DT_WORDBREAK) : 0u) | (GetShowAccelChar() ? 0u : UINT(DT_NOPREFIX)) |
                       CondenseFlag();
    const String text = GetLabelText();
    c->SetFont(GetFont());

    // Where the text goes: a rectangle for upright text, an origin for turned text.
    TPoint origin;
    Integer s = 0;   // the shadow offset of turned text
    if (FRotation == roFlat) {
        const Integer pp = c->TextHeight("Pp");
        s = FTextStyle == tsShadow ? FShadowDepth / 2 : 0;
        const Integer w = c->TextWidth(text);
        const Integer g = w + s;
        const Integer th = pp + s;
        // Turned text is placed by its baseline, a quarter of the text height off the middle line,
        // and theta points across the reading direction to find that offset. At 90 degrees with pp
        // 16, dx is -4, so the baseline lies 4 to the right of the centre.
        const double q = pp / 4.0;
        const double theta = (FAngle + 90) * kPi / 180;
        const Integer dx = Integer(Round(std::cos(theta) * q));
        const TPoint centre = CenterPointPos();
        UINT textAlign = TA_BASELINE;
        // Right angles follow the alignment, counted along the reading direction: at 90 degrees
        // left-aligned text starts at the bottom and runs up. Other angles are centred on the
        // label.
        switch (FAngle) {
        case 0:
            textAlign = alignment == taCenter ? UINT(TA_CENTER) : UINT(TA_LEFT);
            origin.X = alignment == taCenter ? centre.X : alignment == taRightJustify ? r.Right - w - 2 * s : r.Left + s;
            origin.Y = centre.Y - th / 2;
            break;
        case 90:
            origin.X = centre.X - dx;
            origin.Y = alignment == taCenter ? r.Bottom - (r.Bottom - g) / 2
                       : alignment == taRightJustify ? r.Top + g + s : r.Bottom - s;
            break;
        case 180:
            origin.X = alignment == taCenter ? r.Right - (r.Right - g) / 2
                       : alignment == taRightJustify ? r.Left + g : r.Right - s;
            origin.Y = centre.Y - th / 4;
            break;
        case 270:
            origin.X = centre.X - dx;
            origin.Y = alignment == taCenter ? (r.Bottom - g) / 2 : alignment == taRightJustify ? r.Bottom - g - s : r.Top + s;
            break;
        default:
            origin.X = centre.X - dx;
            origin.Y = centre.Y + Integer(Round(std::sin(theta) * q));
            textAlign = TA_BASELINE | TA_CENTER;
            break;
        }
        c->GetFont()->SetHandle(CreateRotatedFont(GetFont(), FAngle));
        SetTextAlign(c->GetHandle(), textAlign);
    } else if (GetLayout() != tlTop) {
        // DT_CALCRECT overwrites the rectangle, so a copy is measured. With 100 pixels of room and
        // 40 of text, free is 60: bottom layout moves the text down 60, centre layout 30.
        TRect calc = r;
        HDC dc = c->GetHandle();
        DrawText(dc, text.data(), Integer(text.size()), &calc, flags | DT_CALCRECT);
        const Integer free = r.Height() - calc.Height();
        OffsetRect(r, 0, GetLayout() == tlBottom ? free : free / 2);
    }
    // The shadow falls to the right and below, so text held against either of those edges moves
    // back by the depth to make room for it.
    if (FRotation == roNone && FTextStyle == tsShadow) {
        if (alignment == taRightJustify)
            OffsetRect(r, -FShadowDepth, 0);
        if (GetLayout() == tlBottom)
            OffsetRect(r, 0, -FShadowDepth);
    }

    auto draw = [&](Integer dx, Integer dy, TColor color) {
        c->GetFont()->SetColor(color);
        if (FRotation == roFlat) {
            c->TextRect(r, origin.X + dx, origin.Y + dy, text);
        } else {
            TRect moved = r;
            OffsetRect(moved, dx, dy);
            HDC dc = c->GetHandle();
            DrawText(dc, text.data(), Integer(text.size()), &moved, flags);
        }
    };
    if (!GetEnabled()) {
        draw(0, 0, clGrayText);
    } else {
        DrawStylePasses(draw, FRotation == roFlat ? s : FShadowDepth);
        // Turned text moves back by s while its shadow moves forward by s: a depth of 6 gives 3
        // each way and 6 between them. Upright text has s 0 and stays put, its shadow taking the
        // full depth.
        draw(-s, -s, FDisplayColor);
    }
    if (FRotation == roFlat) {
        SetTextAlign(c->GetHandle(), TA_LEFT | TA_TOP);
        c->SetFont(GetFont());
    }
}

void TUiLabel::PaintCurvedText()
{
    TCanvas* c = GetCanvas();
    const Integer w = GetWidth(), h = GetHeight(), a = 2 * FBorderWidth;
    TPoint radius;
    // A centre in the middle of a side halves the radius along that side. With 200 by 100 and a
    // border width of 2, cpUpperCenter gives 96 by 96 and cpCenter 96 by 46.
    switch (FCenterPoint) {
    case cpUpperCenter:
    case cpLowerCenter: radius = {w / 2 - a, h - a}; break;
    case cpLeftCenter:
    case cpRightCenter: radius = {w - a, h / 2 - a}; break;
    case cpCenter: radius = {w / 2 - a, h / 2 - a}; break;
    default: radius = {w - a, h - a}; break;
    }
    if (radius.X <= 0)
        return;   // no room for an arc
    const TPoint centre = CenterPointPos();
    const String text = GetLabelText();
    c->SetFont(GetFont());
    const Integer yy = c->TextHeight("Yy");
    // The angle in radians from one character to the next, the same for wide and narrow ones: a w
    // of 8 on a radius of 100 gives 0.1, just under 6 degrees.
    const double step = (c->TextWidth("w") + 2) / double(radius.X);
    LOGFONT lf = GetFont()->MakeLogFont();
    SetTextAlign(c->GetHandle(), TA_BASELINE | TA_CENTER);
    double theta = FAngle * kPi / 180;
    for (size_t i = 0; i < text.size();) {
        const size_t n = CharLength(text, i);
        const String ch = text.substr(i, n);
        i += n;
        // An angle of 0 is straight above the centre, and positive angles up to 180 degrees lie to
        // the left. The baseline is set one text height inside the radius, which leaves room for
        // the characters.
        const Integer x = centre.X - Integer(Round(std::sin(theta) * (radius.X - yy)));
        const Integer y = centre.Y - Integer(Round(std::cos(theta) * (radius.Y - yy)));
        // GDI counts tenths of a degree anticlockwise, the same sense as theta, so a character
        // leans with its place on the arc; 90 degrees gives 900.
        lf.lfEscapement = Integer(Round(theta * 1800 / kPi));
        c->GetFont()->SetHandle(CreateFontIndirect(&lf));
        auto draw = [&](Integer dx, Integer dy, TColor color) {
            c->GetFont()->SetColor(color);
            c->TextOut(x + dx, y + dy, ch);
        };
        // The style passes come first whether enabled or not.
        DrawStylePasses(draw, FShadowDepth);
        if (GetEnabled()) {
            draw(0, 0, FDisplayColor);
        } else {
            draw(1, 1, clBtnHighlight);
            draw(0, 0, clBtnShadow);
        }
        // Going down in angle moves clockwise, so from the top of the arc the text runs to the
        // right.
        theta -= step;
    }
    SetTextAlign(c->GetHandle(), TA_LEFT | TA_TOP);
    c->SetFont(GetFont());
}
