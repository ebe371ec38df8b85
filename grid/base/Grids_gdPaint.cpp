// The base grid's own painting: grid lines, cell backgrounds and frames, the focus
// rectangle, and the strips beyond the cells. Each cell's content comes from DrawCell.
#include "grid/base/Grids_gd.h"

#include <vector>

namespace {

// The lines of one axis of an area, collected for one poly-polyline call.
struct AxisLines {
    HDC dc;
    // Thickness of the pen on both axes. It is separate from AxisMetrics::LineWidth, which spaces
    // the cells and places the lines.
    Integer gridLineWidth;

    // Bounds: left, top, right, bottom of the area. Major 0 draws the vertical lines
    // (positions along the columns), 1 the horizontal ones.
    void Draw(const AxisMetrics& a, Integer cell, Integer major, const Integer (&bounds)[4],
              COLORREF color) const
    {
        // An axis without a line width leaves no gap between its cells, so there is nowhere to
        // draw.
        if (a.LineWidth == 0)
            return;
        HPEN pen;
        // A wide pen made by CreatePen has round ends that would stick out of the area by half its
        // width. The geometric pen's flat caps stop exactly at the bounds.
        if (gridLineWidth > 1) {
            LOGBRUSH brush{BS_SOLID, color, 0};
            pen = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_MITER,
                               DWORD(gridLineWidth), &brush, 0, nullptr);
        } else {
            pen = CreatePen(PS_SOLID, gridLineWidth, color);
        }
        // The lines are placed along the major axis and stretch along the minor one, so
        // bounds[minor] and bounds[2 + minor] are the ends of each line.
        Integer minor = major ^ 1;
        Integer stopMajor = bounds[2 + major] + a.LineWidth;
        std::vector<POINT> points;
        // Each cell's line follows it. A hidden cell (size 0 or less) gets no line of its
        // own, though the next line still moves by its size and line width, as the cells do.
        Int64 start = bounds[major];
        // The first cell is handled before any check, so the caller must pass a cell that exists
        // and an area that is not empty.
        while (true) {
            Integer size = a.Size(cell);
            if (size > 0) {
                // The middle of the gap after the cell. With a cell of 20 at 0 and a line width of
                // 3 this is 0 + 1 + 20 = 21, the centre of pixels 20 to 22.
                Integer line = MetricPosition(start + a.LineWidth / 2 + size);
                POINT from, to;
                (major == 0 ? from.X : from.Y) = line;
                (minor == 0 ? from.X : from.Y) = bounds[minor];
                (major == 0 ? to.X : to.Y) = line;
                (minor == 0 ? to.X : to.Y) = bounds[2 + minor];
                points.push_back(from);
                points.push_back(to);
            }
            start += size + a.LineWidth;
            // The index is tested first, so no size is asked for beyond LastFullCell. With cells
            // of 10, a line width of 1 and bounds 0 to 22, the lines fall at 10 and 21; the next
            // would be at 32, past the stop of 23.
            if (++cell > a.LastFullCell || start + a.LineWidth / 2 + a.Size(cell) > stopMajor)
                break;
        }
        // Each line is a polyline of its own with two points, so lines are not joined to one
        // another.
        std::vector<DWORD> counts(points.size() / 2, 2);
        HGDIOBJ old = SelectObject(dc, pen);
        PolyPolyline(dc, points.data(), counts.data(), DWORD(counts.size()));
        // A pen cannot be deleted while it is selected in a device context, so the old one goes
        // back first.
        SelectObject(dc, old);
        DeleteObject(pen);
    }
};

} // namespace

void TCustomGrid_gd::PaintLines(const GridMetrics& Metrics)
{
    const AxisMetrics& h = Metrics.Horz;
    const AxisMetrics& v = Metrics.Vert;
    AxisLines lines{GetCanvas()->GetHandle(), gridLineWidth_};
    COLORREF gridColor = ColorToRGB(GetColor());
    // Data lines are light gray, or a darker gray when the grid itself has that light gray as its
    // color and the lines would vanish in it.
    COLORREF dataLines = gridColor == 0xC0C0C0 ? 0x808080 : 0xC0C0C0;
    // Lines that are switched off are still drawn, in the background color of their area.
    // PaintCells steps over the gaps between cells without filling them, so they would otherwise
    // keep old pixels.
    COLORREF fixedOff = ColorToRGB(fixedColor_);
    // An area draws its vertical lines first when it has its horizontal option.
    auto area = [&](bool horzOn, bool vertOn, Integer col, Integer row, const Integer (&bounds)[4],
                    COLORREF on, COLORREF off) {
        // Draw adds the line of its first cell unchecked, so an area with no width or height must
        // not reach it.
        if (bounds[0] == bounds[2] || bounds[1] == bounds[3])
            return;
        // Where lines cross, the later one wins. Horizontal lines that are on come last and are
        // not cut by background-colored vertical ones; when they are off, the vertical lines come
        // last for the same reason.
        if (horzOn) {
            lines.Draw(h, col, 0, bounds, vertOn ? on : off);
            lines.Draw(v, row, 1, bounds, horzOn ? on : off);
        } else {
            lines.Draw(v, row, 1, bounds, horzOn ? on : off);
            lines.Draw(h, col, 0, bounds, vertOn ? on : off);
        }
    };
    bool fh = options_.Contains(optFixedHorzLines), fv = options_.Contains(optFixedVertLines);
    // The corner does not scroll and starts at cell 0 on both axes. The headings and the fixed
    // columns below start at the top-left cell on the one axis they scroll along.
    area(fh, fv, 0, 0, {0, 0, h.FixedEnd, v.FixedEnd}, 0, fixedOff);
    area(fh, fv, topLeft_.X, 0, {h.FixedEnd, 0, h.DataEnd, v.FixedEnd}, 0, fixedOff);
    area(fh, fv, 0, topLeft_.Y, {0, v.FixedEnd, h.FixedEnd, v.DataEnd}, 0, fixedOff);
    area(options_.Contains(optHorzLines), options_.Contains(optVertLines), topLeft_.X, topLeft_.Y,
         {h.FixedEnd, v.FixedEnd, h.DataEnd, v.DataEnd}, dataLines, gridColor);
}

void TCustomGrid_gd::PaintCells(const GridMetrics& Metrics, bool designing)
{
    TCanvas* canvas = GetCanvas();
    HDC dc = canvas->GetHandle();
    const AxisMetrics& h = Metrics.Horz;
    const AxisMetrics& v = Metrics.Vert;
    TGridRect sel = GetSelection();
    bool active = IsActiveControl();
    // The sides of the 3D edge of fixed cells. Only directions whose fixed lines are on get one,
    // and with both options off there is no edge at all.
    UINT edgeEnd = 0, edgeStart = 0;
    if (options_.Contains(optFixedVertLines)) {
        edgeEnd = BF_RIGHT;
        edgeStart = BF_LEFT;
    }
    if (options_.Contains(optFixedHorzLines)) {
        edgeEnd |= BF_BOTTOM;
        edgeStart |= BF_TOP;
    }
    // The editor lies over the focused cell, so that cell is neither filled nor passed to DrawCell
    // while it is open.
    bool editorCovers = options_.Contains(optEditing) && editorMode_ && !designing;
    // With row selection the frame goes round the whole selection instead, in PaintMapped, so the
    // two frames are not both drawn.
    bool focusFrame = defaultDrawing_ && !designing &&
                      !(options_.Contains(optEditing) && options_.Contains(optAlwaysShowEditor)) &&
                      !options_.Contains(optRowSelect);
    // Without these options a focused cell keeps the normal background even though it is part of
    // the selection.
    bool highlightFocused = options_.Contains(optDrawFocusSelected) || options_.Contains(optRowSelect);

    // Walks one area from its first cell until a cell starts at or beyond the stop, or the grid
    // ends. Sums are made in Int64 so that large sizes cannot overflow before MetricPosition makes
    // a coordinate of them.
    auto cells = [&](Integer firstCol, Integer firstRow, Integer startX, Integer startY, Integer stopX,
                     Integer stopY, TColor color, TGridDrawState base) {
        TRect where;
        where.Top = startY;
        for (Integer row = firstRow; where.Top < stopY && row < rowCount_; ++row) {
            where.Left = startX;
            where.Bottom = MetricPosition(Int64(where.Top) + v.Size(row));
            for (Integer col = firstCol; where.Left < stopX && col < colCount_; ++col) {
                where.Right = MetricPosition(Int64(where.Left) + h.Size(col));
                // Hidden columns have no width, and RectVisible drops cells outside the clipping
                // region, so DrawCell runs just for cells that need painting.
                if (where.Right > where.Left && RectVisible(dc, &where)) {
                    TGridDrawState state = base;
                    if (active && row == current_.Y && col == current_.X)
                        state += dsFocused;
                    if (CoordInRect({col, row}, sel))
                        state += dsSelected;
                    if (!(state.Contains(dsFocused) && editorCovers)) {
                        // Without default drawing the background, brush and font are left to
                        // DrawCell, except at design time.
                        if (defaultDrawing_ || designing) {
                            // Set again for each cell, because the highlight below changes the
                            // color of the canvas font and the next cell must start from the
                            // grid's own.
                            canvas->SetFont(GetFont());
                            if (state.Contains(dsSelected) &&
                                (!state.Contains(dsFocused) || highlightFocused)) {
                                canvas->GetBrush()->SetColor(clHighlight);
                                canvas->GetFont()->SetColor(clHighlightText);
                            } else {
                                canvas->GetBrush()->SetColor(color);
                            }
                            canvas->FillRect(where);
                        }
                        DrawCell(col, row, where, state);
                        if (defaultDrawing_ && state.Contains(dsFixed) && GetCtl3D() &&
                            (edgeEnd | edgeStart) != 0) {
                            RECT edge = where;
                            // At least one direction is on here. If the other is off, the edge is
                            // stretched over the gap on that side, so the edges of neighboring
                            // cells meet without a break.
                            if (!(edgeEnd & BF_RIGHT))
                                edge.Right += h.LineWidth;
                            else if (!(edgeEnd & BF_BOTTOM))
                                edge.Bottom += v.LineWidth;
                            DrawEdge(dc, &edge, BDR_RAISEDINNER, edgeEnd);
                            DrawEdge(dc, &edge, BDR_RAISEDINNER, edgeStart);
                        }
                        // DrawFocusRect inverts pixels, so it has to follow the cell's content and
                        // be drawn once; a second call would erase it.
                        if (focusFrame && state.Contains(dsFocused)) {
                            DrawFocusRect(dc, &where);
                        }
                    }
                }
                where.Left = MetricPosition(Int64(where.Right) + h.LineWidth);
            }
            where.Top = MetricPosition(Int64(where.Bottom) + v.LineWidth);
        }
    };
    cells(0, 0, 0, 0, h.FixedEnd, v.FixedEnd, fixedColor_, {dsFixed});
    // colOffset_ moves the start to the left by the pixels scrolled: with FixedEnd 0 and an offset
    // of 30 the column begins at -30.
    cells(topLeft_.X, 0, h.FixedEnd - colOffset_, 0, h.DataEnd, v.FixedEnd, fixedColor_, {dsFixed});
    cells(0, topLeft_.Y, 0, v.FixedEnd, h.FixedEnd, v.DataEnd, fixedColor_, {dsFixed});
    cells(topLeft_.X, topLeft_.Y, h.FixedEnd - colOffset_, v.FixedEnd, h.DataEnd, v.DataEnd,
          GetColor(), {});
}

void TCustomGrid_gd::Paint()
{
    // Right to left the grid paints as it does left to right, through a mapping that
    // mirrors the client area; cell rectangles are then asked for unmirrored.
    TCanvas* canvas = GetCanvas();
    HDC dc = canvas->GetHandle();
    // The height serves as an extent of the mapping, where 0 is not usable.
    Integer width = GetClientWidth(), height = Max(GetClientHeight(), 1);
    if (!IsRightToLeft() || width <= 0) {
        PaintMapped();
        return;
    }
    Integer oldMode = SetMapMode(dc, MM_ANISOTROPIC);
    POINT oldOrigin;
    // With the origin at width and a negative extent, x becomes width - x: in a client width of
    // 200, 50 lands on 150. The vertical extents are equal, so y stays as it is. The extents count
    // only in the mapping mode set before them.
    SetWindowOrgEx(dc, width, 0, &oldOrigin);
    SetWindowExtEx(dc, -width, height, nullptr);
    SetViewportExtEx(dc, width, height, nullptr);
    // A destructor does the restoring, so the device context and paintMirrored_ are put back even
    // when drawing a cell throws.
    struct Restore {
        TCustomGrid_gd* grid;
        HDC dc;
        Integer mode;
        POINT origin;
        ~Restore()
        {
            grid->paintMirrored_ = false;
            SetMapMode(dc, mode);
            SetWindowOrgEx(dc, origin.X, origin.Y, nullptr);
        }
    } restore{this, dc, oldMode, oldOrigin};
    paintMirrored_ = true;
    PaintMapped();
}

void TCustomGrid_gd::PaintMapped()
{
    TCanvas* canvas = GetCanvas();
    GridMetrics m;
    ComputeMetrics(m);
    bool designing = Designing();
    if (m.Horz.LineWidth > 0 || m.Vert.LineWidth > 0)
        PaintLines(m);
    PaintCells(m, designing);
    // This has to wait until the cells are painted, as their backgrounds would cover the frame.
    if (options_.Contains(optRowSelect) && defaultDrawing_ && !designing && Focused()) {
        RECT focus = CellRangeToRect(GetSelection(), m, false);
        DrawFocusRect(canvas->GetHandle(), &focus);
    }
    // What the cells do not cover.
    canvas->GetBrush()->SetColor(GetColor());
    // The right strip ends at the last row and the bottom strip takes the full width, so the
    // corner between them is filled once.
    if (m.Horz.DataEnd < m.Horz.ClientExtent)
        canvas->FillRect({m.Horz.DataEnd, 0, m.Horz.ClientExtent, m.Vert.DataEnd});
    if (m.Vert.DataEnd < m.Vert.ClientExtent)
        canvas->FillRect({0, m.Vert.DataEnd, m.Horz.ClientExtent, m.Vert.ClientExtent});
}
