// Drawing of the report object base: scale and offset around every draw, the background,
// the frame lines and diagonals, and the placement of objects in their band.
#include "platform/gfx/Colors.h"
#include "report2/objects/R2_Bands.h"
#include "report2/objects/R2_Class.h"
#include "report2/objects/R2_Pages.h"
#include "report2/objects/R2_Report.h"

namespace {

// Draws a report object by scaling its own geometry in place. BeginDraw saves position, size, gaps
// and frame widths, replaces them with zoomed or output values and works out DrawRect;
// DrawBackground and DrawFrame then read those scaled values, and EndDraw puts the saved ones
// back. AdjustToBand moves and resizes the object for good, so it must run before BeginDraw, or
// EndDraw would undo the placement. With no report, or with OutputMode 0, an object is drawn as in
// the designer: zoomed, on white and with corner marks.
Integer PixelsOf(Integer Value) { return Integer(ToUnits(Value, r2uPixels)); }
Integer RoundHalf(Integer Value) { return Integer(Round(Value / 2.0)); }

}  // namespace

// Keeps the new pen selected in the canvas's device context for the lifetime of this object, so
// the scope of the variable decides which lines use it.
TR2GeometricPen::TR2GeometricPen(TCanvas* Canvas, Integer Style, Integer Width, TColor Color)
    : dc_(Canvas->GetHandle())
{
    LOGBRUSH brush;
    brush.lbStyle = BS_SOLID;
    brush.lbColor = ColorToRGB(Color);
    // GDI has no double line style, so a double frame gets a solid pen and DrawFrame draws the
    // line twice.
    const DWORD style = Style == rmpsDouble ? PS_SOLID : DWORD(Style);
    // Square end caps reach half a line width past each end point, which closes the corners where
    // separately drawn sides meet.
    pen_ = ExtCreatePen(PS_GEOMETRIC | PS_ENDCAP_SQUARE | style, DWORD(Width), &brush, 0, nullptr);
    old_ = SelectObject(dc_, pen_);
}

TR2GeometricPen::~TR2GeometricPen()
{
    // The old pen goes back first, because a GDI pen must not be deleted while it is selected.
    SelectObject(dc_, old_);
    DeleteObject(pen_);
}

// Needs a matching EndDraw before the next call: a second BeginDraw would save values that are
// already scaled, and the original geometry would be lost.
void TR2View::BeginDraw()
{
    Saved.GapLeft = GapLeft;
    Saved.GapTop = GapTop;
    Saved.Left = Left;
    Saved.Top = Top;
    Saved.Width = Width;
    Saved.Height = Height;
    for (Integer side = r2sLeft; side <= r2sBottom; ++side)
        Saved.FrameWidths[side] = Frame(side)->Width;

    if (!report_ || report_->OutputMode == 0) {
        OffsetX = OffsetY = 0;
        // The zoom is a percentage, so 150 gives a scale of 1.5. In a report run the offsets and
        // scales already set on the object are used instead.
        ScaleX = ScaleY = DesignerZoom() / 100.0;
    }
    // The offset is in pixels, so it is converted to the units of Left and added after scaling;
    // the scale does not apply to it.
    Left = FromUnits(OffsetX, r2uPixels) + Integer(Round(Left * ScaleX));
    Top = FromUnits(OffsetY, r2uPixels) + Integer(Round(Top * ScaleY));
    Width = Integer(Round(Width * ScaleX));
    Height = Integer(Round(Height * ScaleY));
    GapLeft = Integer(Round(GapLeft * ScaleX));
    GapTop = Integer(Round(GapTop * ScaleY));
    Integer widths[4];
    for (Integer side = r2sLeft; side <= r2sBottom; ++side) {
        TR2FrameLine* frame = Frame(side);
        // A hidden side takes no room in DrawRect. EndDraw restores its width.
        if (!frame->Visible)
            frame->Width = 0;
        frame->Width = Integer(Round(frame->Width * ScaleX));
        widths[side] = frame->WidthPixels();
    }
    // Frame lines are centred on the object's edges, so half of each is taken off the inside. With
    // 3-pixel lines the left edge moves in by 2 and the right by 1, and the final + 1 allows for
    // the right and bottom bounds of a rectangle being exclusive.
    DrawRect = TRect{spLeft() + RoundHalf(widths[r2sLeft]), spTop() + RoundHalf(widths[r2sTop]),
                     spRight() - RoundHalf(widths[r2sRight] - 1) + 1, spBottom() - RoundHalf(widths[r2sBottom] - 1) + 1};
    // The inner line of a double frame lies two line widths further in, so the content area starts
    // that much later.
    if (Frame(r2sLeft)->Style == rmpsDouble)
        DrawRect.Left += Integer(Round(2.0 * widths[r2sLeft]));
    if (Frame(r2sTop)->Style == rmpsDouble)
        DrawRect.Top += Integer(Round(2.0 * widths[r2sTop]));
    if (Frame(r2sRight)->Style == rmpsDouble)
        DrawRect.Right -= Integer(Round(2.0 * widths[r2sRight]));
    if (Frame(r2sBottom)->Style == rmpsDouble)
        DrawRect.Bottom -= Integer(Round(2.0 * widths[r2sBottom]));
}

// Offsets, scales and DrawRect are not restored; they keep the values of the last BeginDraw.
void TR2View::EndDraw()
{
    GapLeft = Saved.GapLeft;
    GapTop = Saved.GapTop;
    Left = Saved.Left;
    Top = Saved.Top;
    Width = Saved.Width;
    Height = Saved.Height;
    for (Integer side = r2sLeft; side <= r2sBottom; ++side)
        Frame(side)->Width = Saved.FrameWidths[side];
}

void TR2View::DrawBackground()
{
    const bool idle = !report_ || report_->OutputMode == 0;
    // In a run, an object without a fill colour leaves what lies beneath it visible; in the
    // designer the area is always cleared.
    if (!idle && FillColor == R2NoColor)
        return;
    TBrush* brush = Canvas->GetBrush();
    brush->SetStyle(bsSolid);
    if (idle) {
        brush->SetColor(clWhite);
        // Clears the outer halves of the frame lines as well, which lie outside the object's
        // bounds.
        Canvas->FillRect(TRect{spLeft() - RoundHalf(FrameWidthPx(r2sLeft) - 1), spTop() - RoundHalf(FrameWidthPx(r2sTop) - 1),
                               spRight() + RoundHalf(FrameWidthPx(r2sRight)) + 1,
                               spBottom() + RoundHalf(FrameWidthPx(r2sBottom)) + 1});
    }
    brush->SetColor(FillColor == R2NoColor ? clWhite : FillColor);
    SetBkMode(Canvas->GetHandle(), OPAQUE);
    Canvas->FillRect(idle ? DrawRect : TRect{spLeft(), spTop(), spRight(), spBottom()});
}

void TR2ReportView::DrawFrame()
{
    const bool idle = !report_ || report_->OutputMode == 0;
    bool anyVisible = false;
    for (Integer side = r2sLeft; side <= r2sBottom; ++side)
        anyVisible = anyVisible || Frame(side)->Visible;
    // Two conditions must hold: there is something to draw, and frames are allowed by the
    // designer, by PrintAllFrames or by the object's own flag. Diagonals depend on the same
    // permission.
    if (!(idle || anyVisible || DiagonalLines != 0) ||
        !(idle || (report_ && report_->PrintAllFrames) || GetFlag(r2fPrintFrame)))
        return;

    const Integer x0 = spLeft(), y0 = spTop();
    // Scales the unscaled right edge as one value, so that objects sharing an edge meet. With Left
    // 2, Width 2 and scale 1.2, separate rounding gives 2 + 2 = 4, but the edge at 4 scales to 5,
    // as does the Left of a neighbour starting there.
    const Integer x1 = PixelsOf(Integer(Round((Saved.Left + Saved.Width) * ScaleX))) + OffsetX;
    const Integer y1 = PixelsOf(Integer(Round((Saved.Top + Saved.Height) * ScaleY))) + OffsetY;
    Canvas->GetBrush()->SetStyle(bsSolid);
    TPen* pen = Canvas->GetPen();
    pen->SetStyle(psSolid);

    if (idle && Width > 0 && Height > 0) {
        pen->SetColor(clBlack);
        pen->SetWidth(1);
        // The last point is 4 away and the first only 3, because GDI leaves out the end pixel of a
        // line; both arms come out equal.
        Canvas->Polyline({{x0, y0 + 3}, {x0, y0}, {x0 + 4, y0}});
        Canvas->Polyline({{x0, y1 - 3}, {x0, y1}, {x0 + 4, y1}});
        Canvas->Polyline({{x1 - 3, y0}, {x1, y0}, {x1, y0 + 4}});
        Canvas->Polyline({{x1 - 3, y1}, {x1, y1}, {x1, y1 - 4}});
    }

    HDC dc = Canvas->GetHandle();
    const auto line = [dc](Integer ax, Integer ay, Integer bx, Integer by) {
        MoveToEx(dc, ax, ay, nullptr);
        LineTo(dc, bx, by);
    };
    TR2FrameLine* left = Frame(r2sLeft);
    bool alike = true;
    for (Integer side = r2sLeft; side <= r2sBottom; ++side) {
        TR2FrameLine* frame = Frame(side);
        alike = alike && frame->Visible && frame->Style == left->Style && frame->Color == left->Color &&
                frame->Width == left->Width;
    }
    // Four visible sides of the same style, colour and width are drawn as one connected outline,
    // so a dashed pattern runs on around the corners.
    if (alike) {
        const Integer width = left->WidthPixels();
        TR2GeometricPen framePen(Canvas, left->Style, width, left->Color);
        HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        const auto outline = [dc](Integer ax, Integer ay, Integer bx, Integer by) {
            const POINT points[5] = {{ax, by}, {ax, ay}, {bx, ay}, {bx, by}, {ax, by}};
            Polyline(dc, points, 5);
        };
        outline(x0, y0, x1, y1);
        if (left->Style == rmpsDouble) {
            // With a width of 3 the second outline lies 6 pixels inside the first, leaving a gap
            // of one line width.
            const Integer d = Integer(Round(2.0 * width));
            outline(x0 + d, y0 + d, x1 - d, y1 - d);
        }
        SelectObject(dc, oldBrush);
    } else {
        for (Integer side = r2sLeft; side <= r2sBottom; ++side) {
            TR2FrameLine* frame = Frame(side);
            if (!frame->Visible)
                continue;
            const Integer width = frame->WidthPixels();
            TR2GeometricPen framePen(Canvas, frame->Style, width, frame->Color);
            const Integer d = frame->Style == rmpsDouble ? Integer(Round(2.0 * width)) : 0;
            for (Integer inset : {0, d}) {
                switch (side) {
                case r2sLeft: line(x0 + inset, y0, x0 + inset, y1); break;
                case r2sTop: line(x0, y0 + inset, x1, y0 + inset); break;
                case r2sRight: line(x1 - inset, y0, x1 - inset, y1); break;
                default: line(x0, y1 - inset, x1, y1 - inset); break;
                }
                // A single line has no inset, so the second pass would only draw it again.
                if (d == 0)
                    break;
            }
        }
    }

    if (DiagonalLines == 0)
        return;
    // The frame pen went out of scope above, so the canvas's own pen is selected again and
    // diagonals are thin and black whatever the frame looks like.
    pen->SetColor(clBlack);
    pen->SetWidth(1);
    pen->SetStyle(psSolid);
    const Integer xm = x0 + (x1 - x0) / 2, ym = y0 + (y1 - y0) / 2;
    const auto diagonal = [this](Integer ax, Integer ay, Integer bx, Integer by) {
        Canvas->MoveTo(ax, ay);
        Canvas->LineTo(bx, by);
    };
    // Cases 1 to 3 fan out from the top left corner and 4 to 6 from the top right: the full
    // diagonal, the two lines to the middles of the opposite sides, then all three.
    switch (DiagonalLines) {
    case 1: diagonal(x0, y0, x1, y1); break;
    case 2: diagonal(x0, y0, xm, y1); diagonal(x0, y0, x1, ym); break;
    case 3: diagonal(x0, y0, x1, y1); diagonal(x0, y0, xm, y1); diagonal(x0, y0, x1, ym); break;
    case 4: diagonal(x0, y1, x1, y0); break;
    case 5: diagonal(x0, ym, x1, y0); diagonal(xm, y1, x1, y0); break;
    case 6: diagonal(x0, y1, x1, y0); diagonal(x0, ym, x1, y0); diagonal(xm, y1, x1, y0); break;
    default: break;
    }
}

// Canvas and the report's CurView are set even when the object needs no alignment and the method
// returns early.
void TR2ReportView::AdjustToBand(TCanvas* ACanvas)
{
    Canvas = ACanvas;
    if (report_)
        report_->CurView = this;
    const bool parentWidth = GetFlag(r2fParentWidth), parentHeight = GetFlag(r2fParentHeight);
    if (BandAlign == rmbaNone && !parentWidth && !parentHeight)
        return;
    // A run knows the band being printed; in the designer the band is looked up from where the
    // object lies.
    TR2CustomBandView* band = !report_ ? nullptr : report_->OutputMode != 0 ? report_->CurBand : FindBandUnder();
    if (!band)
        return;
    const bool cross = IsCrossBandType(band->BandType);
    auto* page = dynamic_cast<TR2ReportPage*>(report_->GetCurPage() ? report_->GetCurPage() : page_);
    const Integer w = page ? page->PrintableWidthPixels() : 0;
    // A cross band governs only the horizontal placement, and other bands only the vertical one.
    // Outside cross bands, left, right and centre therefore refer to the printable page width, and
    // top and bottom do nothing in a cross band.
    switch (BandAlign) {
    case rmbaLeft:
        Left = cross ? band->Left : 0;
        break;
    case rmbaRight:
        if (cross)
            Left = band->Left + band->Width - Width;
        else
            SetSpLeft(w - spWidth());
        break;
    case rmbaBottom:
        if (!cross)
            Top = band->Top + band->Height - Height;
        break;
    case rmbaTop:
        if (!cross)
            Top = band->Top;
        break;
    case rmbaCenter:
        // With a printable width of 700 pixels and an object 100 wide, the left edge lands at 300.
        SetSpLeft(cross ? band->spLeft() + (band->spWidth() - spWidth()) / 2 : (w - spWidth()) / 2);
        break;
    default:
        break;
    }
    // Runs after the alignment and overrides it: outside cross bands Left returns to 0. In a cross
    // band only Width changes, so the Left chosen above stays.
    if (parentWidth) {
        if (cross) {
            Width = band->Width;
        } else {
            Left = 0;
            SetSpWidth(w);
        }
    }
    if (parentHeight && !cross) {
        Top = band->Top;
        Height = band->Height;
    }
}
