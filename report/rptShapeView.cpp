/*
 * Draws the report's shape and line objects on a canvas and publishes their properties. Each Draw
 * first calls BeginDraw with the scale and offset, and the painting code then works from
 * DrawCanvas, DeviceRect, FrameWidth and DrawScaleX. Bounds or frame changes therefore have to
 * come before BeginDraw, or be followed by another call. For shapes, PaintShape sets up pen and
 * brush and DrawShape issues the figure; lines use either the frame or a diagonal, with arrow
 * heads added last.
 */
#include "report/rptShapeView.h"

#include "platform/core/Format.h"
#include "platform/core/Strings.h"
#include "platform/gfx/Colors.h"
#include "platform/gfx/Gdi.h"
#include "platform/gfx/Graphics.h"
#include "report/rptFrame.h"
#include "report/rptResources.h"

#include <cmath>

namespace {

Integer R(Extended Value)
{
    return Integer(Round(Value));
}

// The pen style of a frame style: the dash styles share their numbers with the pen's;
// double lines are drawn solid, and dots and squares (which have no pen style) too.
TPenStyle PenStyleOf(TrptFrameStyle Style)
{
    if (Style >= fsDash && Style <= fsDashDotDot)
        return TPenStyle(Style);
    return psSolid;
}

} // namespace

// ---------------------------------------------------------------------------------------
// TrptShapeView

TrptShapeView::TrptShapeView(TComponent* AOwner) : TrptView(AOwner)
{
    ObjectStyle.Exclude(osFullText);
}

void TrptShapeView::ApplyDesignerFlags(Word Flags)
{
    // The flag is the shape's number, checked before the cast so that shape_ cannot get a value
    // DrawShape has no case for.
    if (Flags > skDiagonal2)
        throw EInvalidOperation(Format("There is no shape of kind %d", {Integer(Flags)}));
    SetShape(TrptShapeKind(Flags));
}

String TrptShapeView::TypeCaption()
{
    return GetResources()->Get("obShape");
}

String TrptShapeView::WriteChangedAttributes(TrptComponent* Ref)
{
    String out = TrptView::WriteChangedAttributes(Ref);
    // Shape is written as a number, and just when the reference is a shape of another kind;
    // against any other reference, or null, nothing is added here.
    auto* ref = dynamic_cast<TrptShapeView*>(Ref);
    if (ref && shape_ != ref->shape_)
        out += " Shape=\"" + IntToStr(shape_) + "\"";
    return out;
}

void TrptShapeView::PaintShape()
{
    TCanvas* canvas = DrawCanvas;
    TrptFrame* frame = GetFrame();
    TPen* pen = canvas->GetPen();
    pen->SetColor(TColor(frame->GetColor()));
    pen->SetWidth(FrameWidth);
    // A transparent frame gets an empty pen, so the fill is still drawn but has no outline.
    pen->SetStyle(frame->GetColor() == clTransparent ? psClear : PenStyleOf(frame->GetStyle()));
    pen->SetMode(pmCopy);
    TBrush* brush = canvas->GetBrush();
    HDC dc = canvas->GetHandle();
    SetBkMode(dc, OPAQUE);
    const Integer color = GetColor();
    // A solid brush needs one pass. Any other style takes up to two: the background colour first,
    // if there is one, then the pattern in the frame's colour.
    if (GetBrushStyle() == bsSolid) {
        if (color == clTransparent) {
            brush->SetStyle(bsClear);
        } else {
            brush->SetColor(TColor(color));
            brush->SetStyle(bsSolid);
        }
        DrawShape();
        return;
    }
    if (color != clTransparent) {
        brush->SetColor(TColor(color));
        brush->SetStyle(bsSolid);
        DrawShape();
    }
    // The hatch lies over the colour (or over what is below the shape).
    brush->SetColor(TColor(frame->GetColor()));
    brush->SetStyle(GetBrushStyle());
    // In transparent mode the gaps between the hatch lines leave the first pass visible; opaque
    // mode would fill them with the background colour.
    SetBkMode(canvas->GetHandle(), TRANSPARENT);
    DrawShape();
    SetBkMode(canvas->GetHandle(), OPAQUE);
}

void TrptShapeView::DrawShape()
{
    TCanvas* canvas = DrawCanvas;
    const TRect& r = DeviceRect;
    const Integer dx = r.Right - r.Left;
    const Integer dy = r.Bottom - r.Top;
    switch (shape_) {
    case skRectangle:
        // Rectangle, RoundRect and Ellipse leave out the right and bottom edge, hence the + 1.
        // Polygon draws through its points, so the triangle and diamond use the plain coordinates.
        canvas->Rectangle(r.Left, r.Top, r.Right + 1, r.Bottom + 1);
        break;
    case skRoundRectangle: {
        // Without a curve the corner is a quarter of the shorter side: a 200 by 80 figure gets 20.
        // A set curve scales with the drawing, so 2 at scale 1 also gives 20.
        const Integer corner = curve_ != 0 ? R(curve_ * DrawScaleX * 10) : std::min(dx, dy) / 4;
        canvas->RoundRect(r.Left, r.Top, r.Right + 1, r.Bottom + 1, corner, corner);
        break;
    }
    case skEllipse:
        canvas->Ellipse(r.Left, r.Top, r.Right + 1, r.Bottom + 1);
        break;
    case skTriangle:
        canvas->Polygon({Point(r.Right, r.Bottom), Point(r.Left, r.Bottom), Point(r.Left + dx / 2, r.Top)});
        break;
    case skDiamond:
        canvas->Polygon({Point(r.Left + dx / 2, r.Top), Point(r.Right, r.Top + dy / 2), Point(r.Left + dx / 2, r.Bottom),
                         Point(r.Left, r.Top + dy / 2)});
        break;
    case skDiagonal1:
    case skDiagonal2:
        // The thickness comes from the number of one-pixel lines.
        canvas->GetPen()->SetWidth(1);
        // The first diagonal rises from bottom left to top right, the second falls from top left
        // to bottom right.
        if (shape_ == skDiagonal1)
            DrawThickLine(r.Left, r.Bottom, FrameWidth, r.Right, r.Top);
        else
            DrawThickLine(r.Left, r.Top, FrameWidth, r.Right, r.Bottom);
        break;
    }
}

void TrptShapeView::Draw(TCanvas* Canvas, Extended ScaleX, Extended ScaleY, Extended OffsetX, Extended OffsetY)
{
    BeginDraw(Canvas, ScaleX, ScaleY, OffsetX, OffsetY);
    TrptFrame* frame = GetFrame();
    if (frame->GetStyle() != fsDouble) {
        PaintShape();
        return;
    }
    // A double frame: the figure twice with solid lines, the second inside the first.
    TrptFrame saved;
    // The frame and bounds are changed on the object itself for the two passes, so both are kept
    // here and put back at the end.
    saved.Assign(frame);
    frame->SetStyle(fsSolid);
    PaintShape();
    const Extended w = frame->GetWidth();
    const Extended left = GetLeft(), top = GetTop(), width = GetWidth(), height = GetHeight();
    // How far the inner figure moves in depends on the shape. For a frame width of 1, a rectangle
    // 100 wide starts 2 further right and is 96 wide. A triangle's slanted sides need more room: 4
    // at the left, right and top, but 2 at the bottom (4 down, 6 less height). A diagonal keeps
    // its size and moves sideways, which gives a parallel line.
    switch (shape_) {
    case skTriangle:
        SetBounds(left + 4 * w, top + 4 * w, width - 8 * w, height - 6 * w);
        break;
    case skDiamond:
        SetBounds(left + 3 * w, top + 3 * w, width - 6 * w, height - 6 * w);
        break;
    case skDiagonal1:
    case skDiagonal2:
        SetLeft(left + 2 * w);
        break;
    default:
        SetBounds(left + 2 * w, top + 2 * w, width - 4 * w, height - 4 * w);
        break;
    }
    BeginDraw(Canvas, ScaleX, ScaleY, OffsetX, OffsetY);
    PaintShape();
    SetBounds(left, top, width, height);
    frame->Assign(&saved);
    // Run once more so that the drawing state matches the restored bounds and frame, not the inner
    // figure.
    BeginDraw(Canvas, ScaleX, ScaleY, OffsetX, OffsetY);
}

// ---------------------------------------------------------------------------------------
// TrptCustomLineView, TrptLineView

TrptCustomLineView::TrptCustomLineView(TComponent* AOwner) : TrptStretcheable(AOwner)
{
    ObjectStyle.Exclude(osFullText);
}

void TrptCustomLineView::ApplyDesignerFlags(Word Flags)
{
    // 0 is a straight line and any other value a diagonal one; 2 adds an arrow at the end, 3 at
    // the start and 4 at both.
    SetDiagonal(Flags != 0);
    SetArrowEnd(Flags == 2 || Flags == 4);
    SetArrowStart(Flags == 3 || Flags == 4);
}

String TrptLineView::TypeCaption()
{
    return GetResources()->Get("obLine");
}

void TrptCustomLineView::Draw(TCanvas* Canvas, Extended ScaleX, Extended ScaleY, Extended OffsetX, Extended OffsetY)
{
    TrptFrame* frame = GetFrame();
    if (!diagonal_) {
        // A straight line follows its longer side: 3 wide and 40 high becomes vertical with width
        // 0, drawn as the left frame side. Equal sides count as vertical. The new size and frame
        // side stay on the object after drawing, and they must be set before BeginDraw.
        if (GetWidth() <= GetHeight()) {
            SetWidth(0);
            frame->SetTyp({ftLeft});
        } else {
            SetHeight(0);
            frame->SetTyp({ftTop});
        }
    }
    BeginDraw(Canvas, ScaleX, ScaleY, OffsetX, OffsetY);
    if (diagonal_)
        DrawDiagonal();
    else
        DrawFrame();
    const TRect& r = DeviceRect;
    if (arrowStart_)
        DrawArrow(r.Left, r.Top, r.Right, r.Bottom);
    if (arrowEnd_)
        DrawArrow(r.Right, r.Bottom, r.Left, r.Top);
}

void TrptCustomLineView::DrawDiagonal()
{
    TrptFrame* frame = GetFrame();
    // Nothing to draw for the line itself; Draw still adds the arrow heads.
    if (frame->GetColor() == clTransparent || frame->GetWidth() == 0)
        return;
    TPen* pen = DrawCanvas->GetPen();
    pen->SetColor(TColor(frame->GetColor()));
    pen->SetWidth(1);
    pen->SetStyle(PenStyleOf(frame->GetStyle()));
    TBrush* brush = DrawCanvas->GetBrush();
    if (GetColor() == clTransparent) {
        brush->SetStyle(bsClear);
    } else {
        brush->SetColor(TColor(GetColor()));
        brush->SetStyle(bsSolid);
    }
    const TRect& r = DeviceRect;
    DrawThickLine(r.Left, r.Top, FrameWidth, r.Right, r.Bottom);
}

void TrptCustomLineView::DrawArrow(Integer TipX, Integer TipY, Integer OtherX, Integer OtherY)
{
    // Both sizes use the horizontal scale, so the head keeps its proportions. The width is
    // measured to each side of the line, making the head twice that across.
    const Extended w = DrawScaleX * arrowWidth_;
    const Extended l = DrawScaleX * arrowLength_;
    const Extended xt = TipX, yt = TipY, xo = OtherX, yo = OtherY;
    Extended x0, y0, x1, y1, x2, y2;
    // A steep line, with ends at most 8 pixels apart horizontally, takes the simpler branch below,
    // since the slope divides by that distance and it may be 0.
    if (std::abs(TipX - OtherX) > 8) {
        // The base of the head is the point of the line at distance l from the tip,
        // between the two ends.
        const Extended k = (yt - yo) / (xt - xo);
        // The line is y = k * x + u. Putting it into the circle of radius l around the tip gives
        // the quadratic a, b, c for the x of the base.
        const Extended u = (xt * yo - yt * xo) / (xt - xo);
        const Extended a = 1 + k * k;
        const Extended b = 2 * (k * (u - yt) - xt);
        const Extended c = xt * xt + (u - yt) * (u - yt) - l * l;
        // Rounding could push the discriminant just below 0 for a tiny head, and the square root
        // would then not be a number.
        const Extended root = std::sqrt(std::max(b * b - 4 * a * c, 0.0));
        x0 = (root - b) / (2 * a);
        // The two roots lie on either side of the tip. If both ends are on the same side of x0, it
        // is not between them and the other root is taken. With the tip at (100, 50), the other
        // end at (0, 50) and l = 20, the first root is 120 and the second, 80, is used.
        if ((xo - x0 > 0) == (xt - x0 > 0))
            x0 = (-b - root) / (2 * a);
        y0 = u + k * x0;
        if (TipY == OtherY) {
            x1 = x2 = x0;
            y1 = y0 - w;
            y2 = y0 + w;
        } else {
            // The barbs lie at distance w from the base point, at right angles to the line.
            const Extended theta = std::atan(k);
            x1 = x0 + w * std::sin(theta);
            y1 = y0 - w * std::cos(theta);
            x2 = x0 - w * std::sin(theta);
            y2 = y0 + w * std::cos(theta);
        }
    } else {
        x0 = xt;
        y0 = yt - l;
        // The base is tried above the tip first. With the tip at y = 0, the other end at 100 and l
        // = 20, that gives -20, outside the line, so 20 is used.
        if (y0 < std::min(yt, yo) || y0 > std::max(yt, yo))
            y0 = yt + l;
        x1 = x0 - w;
        x2 = x0 + w;
        y1 = y2 = y0;
    }
    TCanvas* canvas = DrawCanvas;
    TrptFrame* frame = GetFrame();
    TPen* pen = canvas->GetPen();
    pen->SetColor(TColor(frame->GetColor()));
    // The head is drawn solid even when the line is dashed.
    pen->SetStyle(psSolid);
    const TPoint tip = Point(TipX, TipY);
    const TPoint barb1 = Point(R(x1), R(y1));
    const TPoint barb2 = Point(R(x2), R(y2));
    if (arrowSolid_) {
        pen->SetWidth(1);
        canvas->GetBrush()->SetColor(TColor(frame->GetColor()));
        canvas->GetBrush()->SetStyle(bsSolid);
        canvas->Polygon({tip, barb1, barb2});
    } else {
        pen->SetWidth(R(frame->GetWidth() * DrawScaleX));
        // Running from barb to tip to barb leaves the base of the head open.
        canvas->Polyline({barb1, tip, barb2});
    }
}

// ---------------------------------------------------------------------------------------
// Publishing

void PublishShapeViews()
{
    RegisterEnumType<TrptShapeKind>("TrptShapeKind", {"skRectangle", "skRoundRectangle", "skEllipse", "skTriangle",
                                                      "skDiamond", "skDiagonal1", "skDiagonal2"});
    // A shape shows no data; a line is drawn by its frame alone and has no background,
    // cursor, data or link of its own.
    using S = TrptShapeView;
    plat::Published<S>()
        .Withdraw("DataField", "DataSet", "DataSetName")
        .Property("Curve", &S::GetCurve, &S::SetCurve).Default(0)
        .Property("Shape", &S::GetShape, &S::SetShape).Default(skRectangle);
    using L = TrptCustomLineView;
    // The accessors belong to TrptCustomLineView, but the properties are published for
    // TrptLineView.
    plat::Published<TrptLineView>()
        .Withdraw("BrushStyle", "Color", "Cursor", "DataField", "DataSet", "DataSetName", "URL")
        .Property("ArrowEnd", &L::GetArrowEnd, &L::SetArrowEnd).Default(false)
        .Property("ArrowLength", &L::GetArrowLength, &L::SetArrowLength).Default(20)
        .Property("ArrowSolid", &L::GetArrowSolid, &L::SetArrowSolid).Default(false)
        .Property("ArrowStart", &L::GetArrowStart, &L::SetArrowStart).Default(false)
        .Property("ArrowWidth", &L::GetArrowWidth, &L::SetArrowWidth).Default(5)
        .Property("Diagonal", &L::GetDiagonal, &L::SetDiagonal).Default(false);
}
