/*
 * Computes grid settings, zoom values and status texts from its arguments alone and keeps no state
 * between calls. Scales are factors, with 1 for 100 percent, while the two page-fitting functions
 * return whole percentages. The click and rectangle zooms apply no upper bound; rptLimitScale is
 * where a scale is held to its range.
 */
#include "designer/surface/rptUnits.h"

#include "platform/core/Format.h"
#include "platform/core/Strings.h"
#include "report/rptUtils.h"

#include <algorithm>
#include <cmath>

TrptGridSetting rptGridForUnits(Byte Units, const TrptGridSizes& Sizes)
{
    switch (Units) {
    case unCentimetres: return {gtCentimetres, Sizes.Centimetres * rptPixelsPerCM, Sizes.Centimetres * rptPixelsPerCM};
    case unInches: return {gtInches, rptPixelsPerInch * Sizes.Inches, rptPixelsPerInch * Sizes.Inches};
    case unPixels: return {gtPixels, Sizes.Pixels, Sizes.Pixels};
    // Any other unit gets the fixed character cell; Sizes has no say here.
    default: return {gtCharacters, rptCharWidth, rptCharHeight};
    }
}

const char* rptUnitsResourceName(Byte Units)
{
    switch (Units) {
    case unCentimetres: return "dsCm";
    case unInches: return "dsInch";
    case unPixels: return "dsPix";
    default: return "dsChars";
    }
}

std::optional<Byte> rptNextUnits(Byte Units, Byte GridType)
{
    if (GridType == gtDialog || GridType == gtCharacters)
        return std::nullopt;
    // Pixels and any higher value wrap to centimetres, so the step relies on the order of the unit
    // constants.
    return Byte(Units >= unPixels ? unCentimetres : Units + 1);
}

Extended rptLimitScale(Extended Scale, Extended Current)
{
    // Tested first, because zero would otherwise fall to the test below and give Current.
    if (Scale == 0)
        return 1;
    if (Scale > rptMaxScale)
        return rptMaxScale;
    // Written as a negation so that a NaN, for which every comparison is false, also ends here.
    if (!(Scale > 0))
        return Current;
    return std::max(Scale, rptMinScale);
}

Extended rptWheelScale(Extended Scale, bool Up)
{
    if (Up)
        return std::max(Scale + 0.05, 0.3);
    // Turning down never zooms in: a zoom already below 30 % (the zoom box's 25 %) stays.
    return std::max(Scale - 0.05, std::min(Scale, 0.3));
}

Extended rptZoomClickScale(Extended Scale, bool LeftButton)
{
    // From 0.75 the left button gives 1, and from 1 it gives 2.
    if (LeftButton)
        return Scale + (Scale >= 1 ? 1 : 0.25);
    if (Scale >= 2)
        return Scale - 1;
    if (Scale > 0.4)
        return Scale - 0.25;
    return Scale;
}

Extended rptZoomRectScale(Extended Scale, Extended RectWidth, Extended RectHeight, Integer ClientWidth,
                          Integer ClientHeight)
{
    const Extended w = ClientWidth - 16, h = ClientHeight - 16;
    // The direction with the larger share decides, so the other fits too: a 200 by 50 rectangle in
    // a 416 by 316 client area at scale 1 compares 200/400 with 50/300 and gives 2.
    return RectWidth / w >= RectHeight / h ? w / RectWidth * Scale : h / RectHeight * Scale;
}

String rptZoomText(Extended Scale)
{
    return IntToStr(Integer(Round(Scale * 100))) + "%";
}

String rptTypedZoomText(Extended Percent)
{
    return FloatToStr(Percent) + "%";
}

Integer rptPageWidthZoom(Integer ViewWidth, Extended PaperWidth)
{
    return Integer(Round((ViewWidth - 40) / (PaperWidth * rptPixelsPerInch / 25.4) * 100));
}

Integer rptWholePageZoom(Integer ViewWidth, Integer ViewHeight, Extended PaperWidth, Extended PaperHeight)
{
    const Extended w = ViewWidth - 20, h = ViewHeight - 20;
    const Extended pw = Round(PaperWidth * rptPixelsPerInch / 25.4), ph = Round(PaperHeight * rptPixelsPerInch / 25.4);
    // The smaller ratio wins. A 210 by 297 mm paper is 794 by 1123 pixels; a view of 814 by 600
    // leaves 794 by 580, so the height decides and gives 52.
    return Integer(Round(h / ph > w / pw ? w / pw * 100 : h / ph * 100));
}

TrptPositionDisplay rptPositionDisplay(Byte Units, const TrptFloatRect& Rect, bool Gesture, TrptMouseMode Mode,
                                       bool PageSelected)
{
    Extended fx = 1, fy = 1;
    switch (Units) {
    case unCentimetres: fx = fy = 2.54 / rptPixelsPerInch; break;
    case unInches: fx = fy = 1 / rptPixelsPerInch; break;
    case unCharacters: fx = 1 / rptCharWidth; fy = 1 / rptCharHeight; break;
    default: break;
    }
    // Left, Top, Width, Height are the rectangle's four fields.
    Extended left = Rect.Left * fx, top = Rect.Top * fy, width = Rect.Right, height = Rect.Bottom;
    // While a group is scaled these two are factors, not lengths, and must not be converted.
    if (Mode != mmScaleGroup) {
        width *= fx;
        height *= fy;
    }
    if (Units == unCharacters) {
        left = std::trunc(left);
        top = std::trunc(top);
        width = std::trunc(width);
        height = std::trunc(height);
    }
    TrptPositionDisplay d;
    d.RulerLeft = left;
    d.RulerTop = top;
    // mmInsertRect shows its size even before a button is held.
    if (Gesture || Mode == mmInsertRect) {
        switch (Mode) {
        case mmMove:
        case mmSize:
        case mmBandSize:
        case mmInsertRect:
        case mmInsertLine:
            d.Position = Format("%f; %f", {left, top});
            d.Size = Format("%f; %f", {width, height});
            break;
        case mmScaleGroup:
            d.Position = Format("%f; %f", {left, top});
            // The percent sign is passed as an argument so that Format does not read it as a
            // specifier.
            d.Extra = Format("%s%f; %s%f", {"%", width * 100, "%", height * 100});
            break;
        default:
            break;
        }
    } else {
        d.Position = Format("%f; %f", {left, top});
        if (!PageSelected)
            d.Size = Format("%f; %f", {width, height});
    }
    return d;
}
