/*
 * Paints a thin bar as a gradient or in one flat colour. UpdateGradient turns the orientation, the
 * place of the highlight and the two colours into a direction, a start and a stop colour, and
 * Paint only reads that result. Whatever changes one of these inputs must therefore call
 * UpdateGradient before the repaint, as the setters, Loaded and the colour messages do.
 */
#include "controls/UiBckgnd.h"

TUiSeparator::TUiSeparator(TComponent* AOwner) : TGraphicControl(AOwner)
{
    SetColor(clWindow);
    SetParentColor(true);
    SetBounds(0, 0, 200, 2);
    // Set after SetBounds, so that a resize raised by that call does not use up the flag.
    FSizePending = GetComponentState().Contains(csDesigning);
    UpdateGradient();
}

void TUiSeparator::UpdateGradient()
{
    const bool horizontal = FOrientation == orHorizontal;
    switch (FHighlightLocation) {
    case hlCenter:
        FDirection = horizontal ? gdVerticalCenter : gdHorizontalCenter;
        FStartColor = GetColor();
        FStopColor = FHighlightColor;
        break;
    case hlUpperLeft:
        // The same direction as for hlLowerRight; swapping the two colours is what moves the
        // highlight to the other edge.
        FDirection = horizontal ? gdVerticalEnd : gdHorizontalEnd;
        FStartColor = FHighlightColor;
        FStopColor = GetColor();
        break;
    case hlLowerRight:
        FDirection = horizontal ? gdVerticalEnd : gdHorizontalEnd;
        FStartColor = GetColor();
        FStopColor = FHighlightColor;
        break;
    }
}

void TUiSeparator::Loaded()
{
    TGraphicControl::Loaded();
    FSizePending = false;
    UpdateGradient();
}

void TUiSeparator::Resize()
{
    TGraphicControl::Resize();
    if (FSizePending) {
        // Cleared first, because SetBounds can lead back into Resize.
        FSizePending = false;
        SetBounds(GetLeft(), GetTop(), 200, 2);
    }
}

void TUiSeparator::Dispatch(TMessage& Message)
{
    TGraphicControl::Dispatch(Message);
    if (Message.Msg == CM_COLORCHANGED || Message.Msg == CM_PARENTCOLORCHANGED)
        UpdateGradient();
}

void TUiSeparator::SetHighlightColor(TColor Value)
{
    if (FHighlightColor == Value)
        return;
    FHighlightColor = Value;
    UpdateGradient();
    Invalidate();
}

void TUiSeparator::SetHighlightLocation(TUiHighlightLocation Value)
{
    if (FHighlightLocation == Value)
        return;
    FHighlightLocation = Value;
    UpdateGradient();
    Invalidate();
}

void TUiSeparator::SetOrientation(TOrientation Value)
{
    if (FOrientation == Value)
        return;
    FOrientation = Value;
    // A bar of 200 by 2 becomes 2 by 200. While a form loads, the stored width and height already
    // belong to the stored orientation, and a swap would turn them round.
    if (!GetComponentState().Contains(csLoading))
        SetBounds(GetLeft(), GetTop(), GetHeight(), GetWidth());
    UpdateGradient();
    Invalidate();
}

void TUiSeparator::SetShowGradient(bool Value)
{
    if (FShowGradient == Value)
        return;
    FShowGradient = Value;
    Invalidate();
}

void TUiSeparator::Paint()
{
    TCanvas* c = GetCanvas();
    const TRect r = GetClientRect();
    if (FShowGradient && FullColorDisplay) {
        ShadeRect(c, r, FDirection, 1, FStopColor, FStartColor);
        return;
    }
    c->GetBrush()->SetColor(FShowGradient ? FStopColor : GetColor());
    c->GetBrush()->SetStyle(bsSolid);
    c->FillRect(r);
}
