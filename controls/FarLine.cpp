/*
 * Fits a box to an angle and draws a straight line across it. SetBounds first adjusts the
 * requested size to the angle and then hands it to the base class; SetAngle sends the present size
 * through the same path. Paint works out the end point afresh from the angle and the diagonal of
 * the box, so it relies on that fit.
 */
#include "controls/FarLine.h"

#include "platform/core/Types.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
// Enough for the size rule to settle from any start (it shrinks geometrically).
constexpr Integer kMaxFitSteps = 64;

} // namespace

TFarLine::TFarLine(TComponent* AOwner) : TPaintBox(AOwner)
{
    SetColor(clBlack);
    SetBounds(GetLeft(), GetTop(), 104, 8);
}

TFarLine::~TFarLine() = default;

Integer TFarLine::LineLength(Integer Width, Integer Height)
{
    return Integer(Round(std::sqrt(double(Width) * Width + double(Height) * Height)));
}

// Height depends on the diagonal and the diagonal on height, so the rule repeats until nothing
// changes. At 30 degrees, 104 by 8 gives a height of 52, then 58, and settles at 60; 0 and 90
// degrees leave the size alone.
void TFarLine::FitToAngle(Integer& Width, Integer& Height) const
{
    const double a = FAngle * kPi / 180;
    for (Integer step = 0; step < kMaxFitSteps; ++step) {
        const Integer length = LineLength(Width, Height);
        Integer w = Width, h = Height;
        if (FAngle > 0 && FAngle < 45)
            h = Integer(Round(std::sin(a) * length));
        else if (FAngle > 44 && FAngle < 90)
            w = Integer(Round(std::cos(a) * length));
        if (w == Width && h == Height)
            return;
        Width = w;
        Height = h;
    }
}

void TFarLine::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight)
{
    FitToAngle(AWidth, AHeight);
    TPaintBox::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TFarLine::SetAngle(Integer Value)
{
    // Clamped before the comparison, so 120 on a line already at 90 changes nothing.
    Value = std::clamp<Integer>(Value, 0, 90);
    if (FAngle == Value)
        return;
    FAngle = Value;
    SetBounds(GetLeft(), GetTop(), GetWidth(), GetHeight());
    Invalidate();
}

void TFarLine::SetPenWidth(Integer Value)
{
    if (FPenWidth == Value)
        return;
    FPenWidth = Value;
    Invalidate();
}

void TFarLine::SetPenStyle(TPenStyle Value)
{
    if (FPenStyle == Value)
        return;
    FPenStyle = Value;
    Invalidate();
}

void TFarLine::Paint()
{
    if (!GetVisible() || !GetEnabled())
        return;
    TCanvas* c = GetCanvas();
    TPen* pen = c->GetPen();
    pen->SetColor(GetColor());
    pen->SetWidth(FPenWidth);
    pen->SetStyle(FPenStyle);
    const double a = FAngle * kPi / 180;
    const Integer length = LineLength(GetWidth(), GetHeight());
    c->MoveTo(0, 0);
    c->LineTo(Integer(Round(std::cos(a) * length)), Integer(Round(std::sin(a) * length)));
    TPaintBox::Paint();
}
