// The designer's measuring units and zoom, apart from any window: millimetres to and from
// centimetres, inches, pixels and character cells, the grid each unit gives the design
// surface, the limits of the zoom with the texts of the zoom box, and the texts the status
// bar shows for a position and size on the page.
#pragma once

#include "designer/surface/rptDesignSurface.h"
#include "report/rptDesign.h"

#include <optional>

// Page pixels at 96 per inch.
constexpr Extended rptPixelsPerCM = 37.7953;

// The grid steps of the four kinds of page: centimetres, inches, pixels (report pages)
// and pixels of dialog pages and the data page.
struct TrptGridSizes {
    Extended Centimetres = 0.1;
    Extended Inches = 0.1;
    Extended Pixels = 4;
    Extended Dialog = 4;
};

// The surface's grid type and steps (page pixels) for a unit of a report page.
struct TrptGridSetting {
    Byte GridType = gtCentimetres;
    Extended X = 0;
    Extended Y = 0;
};
TrptGridSetting rptGridForUnits(Byte Units, const TrptGridSizes& Sizes);

// The name of the unit in the designer's strings ("dsCm", "dsInch", "dsPix", "dsChars").
const char* rptUnitsResourceName(Byte Units);
// The unit the status bar's double-click switches to: centimetres, inches, pixels and
// round again (characters only come with a dot-matrix page); none on a page whose grid
// the unit does not decide (dialog pages, character cells).
std::optional<Byte> rptNextUnits(Byte Units, Byte GridType);

// The zoom a scale setter keeps: 0 means 1, above 20 is 20 and below a quarter (the zoom
// box's first item, the preview's smallest zoom) is a quarter, so that wherever a zoom comes
// from (typed, stored, the zoom tool, a caller) the page and the rulers still show and the
// zoom box never reads "0%". A zoom that is no positive number (a negative one typed into
// the box, or not a number) would draw the page mirrored or not at all: Current stays.
constexpr Extended rptMinScale = 0.25;
constexpr Extended rptMaxScale = 20;
Extended rptLimitScale(Extended Scale, Extended Current);
// One turn of the wheel with Ctrl held: 5 percent larger or smaller, never below 30 by
// turning down (a zoom already below 30 stays); turning up from below 30 gives 30.
Extended rptWheelScale(Extended Scale, bool Up);
// The zoom tool's click: the left button zooms in by 1 (from 100 percent on) or by a
// quarter, another button zooms out by 1 (from 200 percent on), by a quarter (above 40
// percent) or not at all.
Extended rptZoomClickScale(Extended Scale, bool LeftButton);
// The zoom tool's rectangle (client pixels, at least 6 by 6) fitted into the view's
// client area less 16 pixels each way, by the direction it fills first.
Extended rptZoomRectScale(Extended Scale, Extended RectWidth, Extended RectHeight, Integer ClientWidth,
                          Integer ClientHeight);
// The zoom box's text: the rounded percentage followed by "%".
String rptZoomText(Extended Scale);
// The zoom box's text for a typed percentage taken as it is: the number and "%".
String rptTypedZoomText(Extended Percent);
// The percentages of the zoom box's "page width" and "whole page" items for a view of
// the given size (pixels) and a paper in millimetres.
Integer rptPageWidthZoom(Integer ViewWidth, Extended PaperWidth);
Integer rptWholePageZoom(Integer ViewWidth, Integer ViewHeight, Extended PaperWidth, Extended PaperHeight);

// What the status bar shows for a rectangle of the page (Left, Top, Width, Height in page
// pixels, or two scale factors in Width and Height while a group is scaled), and the
// positions the rulers' markers take, all in the units.
struct TrptPositionDisplay {
    String Position;
    String Size;
    String Extra;
    Extended RulerLeft = 0;
    Extended RulerTop = 0;
};
// Gesture: a button is held on the surface (or an object is being inserted) in Mode;
// PageSelected: the page alone is selected.
TrptPositionDisplay rptPositionDisplay(Byte Units, const TrptFloatRect& Rect, bool Gesture, TrptMouseMode Mode,
                                       bool PageSelected);
