// The base grid: data model, geometry, current cell and selection, changes of counts,
// sizes and order, and the "ColWidths"/"RowHeights" stream properties.
#include "grid/base/Grids_gd.h"
#include "grid/base/Grids_gdInplaceEdit.h"

#include "platform/rtti/Filer.h"
#include "platform/ui/Forms.h"

namespace {

const char* const SIndexOutOfRange = "Grid index out of range";
const char* const STooManyDeleted = "Too many rows or columns deleted";
const char* const SGridTooLarge = "Grid too large for operation";
const char* const SFixedColTooBig = "Fixed column count must be less than column count";
const char* const SFixedRowTooBig = "Fixed row count must be less than row count";

[[noreturn]] void InvalidOp(const char* message)
{
    throw EInvalidGridOperation(message);
}

// Moves an index along when line From moves to To.
void MoveAdjust(Integer& pos, Integer from, Integer to)
{
    if (pos == from) {
        pos = to;
        return;
    }
    Integer lo = Min(from, to), hi = Max(from, to);
    if (pos >= lo && pos <= hi)
        pos += from > to ? 1 : -1;
}

} // namespace

// ---- extents ------------------------------------------------------------------------------------

void CheckExtentCount(Int64 Count)
{
    // The limit itself is refused, so the largest count that passes is MaxExtentCount - 1. The
    // Int64 parameter lets callers pass a sum that would overflow an Integer.
    if (Count >= MaxExtentCount)
        InvalidOp(SGridTooLarge);
}

// A positive Amount inserts default sizes before Index, a negative one erases -Amount entries from
// Index on. An absent array stays absent, and every check comes before the vector is touched, so a
// rejected call leaves the sizes as they were.
void ModifyExtents(TGridExtents& extents, Integer Index, Integer Amount, Integer Default)
{
    if (Amount == 0 || !extents)
        return;
    Integer oldCount = Integer(extents->size());
    if (Index < 0 || Index > oldCount)
        InvalidOp(SIndexOutOfRange);
    Int64 newCount = Int64(oldCount) + Amount;
    // The second test catches a deletion that runs past the end: with 10 entries, Index 8 and
    // Amount -3, 8 + 3 = 11 exceeds 10 and throws, although the new count of 7 would be valid.
    if (newCount < 0 || (Amount < 0 && Int64(Index) - Amount > oldCount))
        InvalidOp(STooManyDeleted);
    CheckExtentCount(newCount);
    std::vector<Integer>& v = *extents;
    if (Amount > 0)
        v.insert(v.begin() + Index, size_t(Amount), Default);
    else
        v.erase(v.begin() + Index, v.begin() + Index - Amount);
}

void UpdateExtents(TGridExtents& extents, Integer Count, Integer Default)
{
    if (!extents)
        return;   // every line keeps the default size
    Integer oldCount = Integer(extents->size());
    if (Count == oldCount)
        return;
    // The smaller count is where the two lengths part. Going from 5 to 8 inserts 3 entries at 5;
    // going from 8 to 5 erases 3 entries from 5. Sizes before that point are kept.
    ModifyExtents(extents, Min(oldCount, Count), Count - oldCount, Default);
}

void MoveExtent(TGridExtents& extents, Integer From, Integer To)
{
    if (!extents || From == To)
        return;
    std::vector<Integer>& v = *extents;
    Integer n = Integer(v.size());
    if (From < 0 || From >= n || To < 0 || To >= n)
        InvalidOp(SIndexOutOfRange);
    Integer moved = v[size_t(From)];
    // Source and destination overlap, so the copy direction must follow the move: forward when
    // entries shift down, backward when they shift up. With sizes 10, 20, 30, 40, moving 0 to 2
    // gives 20, 30, 10, 40.
    if (From < To)
        std::copy(v.begin() + From + 1, v.begin() + To + 1, v.begin() + From);
    else
        std::copy_backward(v.begin() + To, v.begin() + From, v.begin() + From + 1);
    v[size_t(To)] = moved;
}

// ---- creation -----------------------------------------------------------------------------------

TCustomGrid_gd::TCustomGrid_gd(TComponent* AOwner) : TCustomControl(AOwner)
{
    SetControlStyle({csCaptureMouse, csOpaque, csDoubleClicks});
    SetColor(clWindow);
    SetParentColor(false);
    SetTabStop(true);
    SetBounds(GetLeft(), GetTop(), colCount_ * defaultColWidth_, rowCount_ * defaultRowHeight_);
    InitCells();
}

// The grid owns its in-place editor and frees it here. Deleting a null pointer does nothing, so a
// grid that has no editor needs no test.
TCustomGrid_gd::~TCustomGrid_gd()
{
    StopTimer();
    delete inplaceEdit_;
    inplaceEdit_ = nullptr;
}

// Puts the view, the current cell and the anchor on the first cell that is not fixed, without
// asking SelectCell and without repainting. With optRowSelect the anchor goes to the last column,
// which makes GetSelection cover the whole row. The counts must be final before the call.
void TCustomGrid_gd::InitCells()
{
    topLeft_ = {fixedCols_, fixedRows_};
    current_ = topLeft_;
    anchor_ = current_;
    if (options_.Contains(optRowSelect))
        anchor_.X = colCount_ - 1;
}

bool TCustomGrid_gd::Designing() const
{
    return GetComponentState().Contains(csDesigning);
}

TGridOptions TCustomGrid_gd::EffectiveOptions() const
{
    return Designing() ? options_ + designOptionsBoost_ : options_;
}

// ---- counts and sizes ----------------------------------------------------------------------------

void TCustomGrid_gd::SetColCount(Integer Value)
{
    if (Value == colCount_)
        return;
    if (Value < 1)
        Value = 1;
    // At least one column must remain that is not fixed, so the fixed count gives way: setting 3
    // columns on a grid with 4 fixed ones leaves 2 fixed.
    if (fixedCols_ >= Value)
        fixedCols_ = Value - 1;
    ResizeGrid(Value, rowCount_);
    // ResizeGrid may move the anchor through SetCurrentCell, where SelectCell can refuse. Setting
    // it here as well keeps a row selection reaching to the last column after the count has
    // changed.
    if (options_.Contains(optRowSelect)) {
        anchor_.X = colCount_ - 1;
        Invalidate();
    }
}

void TCustomGrid_gd::SetRowCount(Integer Value)
{
    if (Value == rowCount_)
        return;
    if (Value < 1)
        Value = 1;
    if (fixedRows_ >= Value)
        fixedRows_ = Value - 1;
    ResizeGrid(colCount_, Value);
}

// Field is fixedCols_ or fixedRows_ itself, passed by reference. Unlike the count setters, this
// one throws instead of clamping: with 5 lines, 4 is the highest fixed count accepted. A change
// resets the current cell, selection and scroll position through InitCells.
void TCustomGrid_gd::SetFixedCount(Integer& Field, Integer Value, Integer Count, const char* Message)
{
    if (Value == Field)
        return;
    if (Value < 0)
        InvalidOp(SIndexOutOfRange);
    if (Value >= Count)
        InvalidOp(Message);
    Field = Value;
    InitCells();
    InvalidateGrid();
}

void TCustomGrid_gd::SetFixedCols(Integer Value)
{
    SetFixedCount(fixedCols_, Value, colCount_, SFixedColTooBig);
}

void TCustomGrid_gd::SetFixedRows(Integer Value)
{
    SetFixedCount(fixedRows_, Value, rowCount_, SFixedRowTooBig);
}

Integer TCustomGrid_gd::GetColWidths(Integer Index) const
{
    if (Index < 0)
        InvalidOp(SIndexOutOfRange);
    // The array may be shorter than the count for a moment, because ResizeGrid sets the new count
    // before it adjusts the sizes. Indexes past the end get the default width; only negative ones
    // throw.
    if (colWidths_ && Index < colCount_ && Index < Integer(colWidths_->size()))
        return (*colWidths_)[size_t(Index)];
    return defaultColWidth_;
}

Integer TCustomGrid_gd::GetRowHeights(Integer Index) const
{
    if (Index < 0)
        InvalidOp(SIndexOutOfRange);
    if (rowHeights_ && Index < rowCount_ && Index < Integer(rowHeights_->size()))
        return (*rowHeights_)[size_t(Index)];
    return defaultRowHeight_;
}

void TCustomGrid_gd::SetExtent(TGridExtents& Extents, Integer Count, Integer DefaultSize,
                               Integer Index, Integer Value, bool Cols)
{
    // Stricter than the getters: writing needs a line that exists, while reading past the end
    // yields the default size.
    if (Index < 0 || Index >= Count)
        InvalidOp(SIndexOutOfRange);
    Value = ClampLineSize(Value);
    if (!Extents) {
        // Counts are allowed past what an array holds as long as every line has the default.
        CheckExtentCount(Count);
        // The size array comes into being with the first individual size, filled with the default
        // for every line. From then on its length has to follow the line count, which
        // UpdateExtents and ModifyExtents take care of.
        Extents.emplace(size_t(Count), DefaultSize);
    }
    Integer& entry = (*Extents)[size_t(Index)];
    if (entry == Value)
        return;
    InvalidateGrid();
    entry = Value;
    if (Cols)
        ColWidthsChanged();
    else
        RowHeightsChanged();
}

void TCustomGrid_gd::SetColWidths(Integer Index, Integer Value)
{
    SetExtent(colWidths_, colCount_, defaultColWidth_, Index, Value, true);
}

void TCustomGrid_gd::SetRowHeights(Integer Index, Integer Value)
{
    SetExtent(rowHeights_, rowCount_, defaultRowHeight_, Index, Value, false);
}

void TCustomGrid_gd::SetDefaultColWidth(Integer Value)
{
    // A new default discards all individual widths, and there is deliberately no test for an equal
    // value: assigning the current default again still resets every column to it.
    colWidths_.reset();
    defaultColWidth_ = ClampLineSize(Value);
    ColWidthsChanged();
    InvalidateGrid();
}

void TCustomGrid_gd::SetDefaultRowHeight(Integer Value)
{
    // Individual heights go too, even when the default does not change, just as with the column
    // widths.
    rowHeights_.reset();
    defaultRowHeight_ = ClampLineSize(Value);
    RowHeightsChanged();
    InvalidateGrid();
}

void TCustomGrid_gd::SetGridLineWidth(Integer Value)
{
    Value = ClampLineSize(Value);
    if (Value == gridLineWidth_)
        return;
    gridLineWidth_ = Value;
    InvalidateGrid();
}

// ---- looks and modes --------------------------------------------------------------------------

void TCustomGrid_gd::SetOptions(TGridOptions Value)
{
    if (Value == options_)
        return;
    // Row selection and a permanently shown editor exclude each other; row selection wins whatever
    // the caller passed.
    if (Value.Contains(optRowSelect))
        Value -= optAlwaysShowEditor;
    options_ = Value;
    if (!editorMode_) {
        if (Value.Contains(optAlwaysShowEditor))
            ShowEditor();
        else
            HideEditor();
    }
    // Reselecting the same cell applies the row form at once: the current cell moves to the first
    // column that is not fixed and the anchor to the last column. The view is not scrolled.
    if (Value.Contains(optRowSelect))
        SetCurrentCell(current_.X, current_.Y, true, false);
    InvalidateGrid();
}

void TCustomGrid_gd::SetBorderStyle(TBorderStyle Value)
{
    if (Value == borderStyle_)
        return;
    borderStyle_ = Value;
    RecreateWnd();
}

void TCustomGrid_gd::SetScrollBars(TScrollStyle Value)
{
    if (Value == scrollBars_)
        return;
    scrollBars_ = Value;
    RecreateWnd();
}

void TCustomGrid_gd::SetFixedColor(TColor Value)
{
    if (Value == fixedColor_)
        return;
    fixedColor_ = Value;
    InvalidateGrid();
}

// ---- current cell, selection, top-left ----------------------------------------------------------

void TCustomGrid_gd::SetCol(Integer Value)
{
    // Assigning the column takes the full route of FocusCellAt, so an index out of range throws,
    // SelectCell may refuse, the selection collapses to the new cell and Click runs.
    if (Value != current_.X)
        FocusCellAt(Value, current_.Y, true);
}

void TCustomGrid_gd::SetRow(Integer Value)
{
    if (Value != current_.Y)
        FocusCellAt(current_.X, Value, true);
}

TGridRect TCustomGrid_gd::GetSelection() const
{
    // The anchor may lie on any side of the current cell, so the corners are sorted: current (4,2)
    // and anchor (1,5) give columns 1..4 and rows 2..5.
    return MakeGridRect(Min(current_.X, anchor_.X), Min(current_.Y, anchor_.Y),
                        Max(current_.X, anchor_.X), Max(current_.Y, anchor_.Y));
}

Integer TCustomGrid_gd::VisibleDataRowCount()
{
    GridMetrics m;
    ComputeMetrics(m);
    // Both ends count: top row 3 and last full row 9 give 7. The result is at least 1, because
    // ComputeAxis starts LastFullCell at the first cell even if that one does not fit.
    return m.Vert.LastFullCell - topLeft_.Y + 1;
}

// ---- geometry ----------------------------------------------------------------------------------

void TCustomGrid_gd::InitAxis(AxisMetrics& a, bool cols)
{
    // Vertical lines separate columns and so take up room on the horizontal axis. One width serves
    // the whole axis: if either the fixed or the data cells show lines, every cell is measured
    // with one.
    bool lines = cols ? options_.Contains(optFixedVertLines) || options_.Contains(optVertLines)
                      : options_.Contains(optFixedHorzLines) || options_.Contains(optHorzLines);
    a.LineWidth = lines ? gridLineWidth_ : 0;
    a.Extents = cols ? &colWidths_ : &rowHeights_;
    a.DefaultSize = cols ? defaultColWidth_ : defaultRowHeight_;
    a.FixedCount = cols ? fixedCols_ : fixedRows_;
    a.FirstCell = cols ? topLeft_.X : topLeft_.Y;
    a.CellCount = cols ? colCount_ : rowCount_;
    // The sum is kept in 64 bits, and the loop stops once it passes MaxMetricPosition, so huge
    // counts or sizes neither overflow nor cost time here.
    Int64 fixedEnd = 0;
    for (Integer i = 0; i < a.FixedCount && fixedEnd <= MaxMetricPosition; ++i)
        fixedEnd += a.Size(i) + a.LineWidth;
    a.FixedEnd = MetricPosition(fixedEnd);
}

// Fills in what does not depend on the client size. ClientExtent, DataEnd, FullEnd and
// LastFullCell are set by ComputeAxis afterwards, and LinePos and CellRangeToRect rely on them.
void TCustomGrid_gd::ComputeFixedMetrics(GridMetrics& Metrics)
{
    InitAxis(Metrics.Horz, true);
    InitAxis(Metrics.Vert, false);
}

void TCustomGrid_gd::ComputeAxis(AxisMetrics& a, Integer extent)
{
    a.ClientExtent = Min(extent, MaxMetricPosition);
    a.DataEnd = a.FullEnd = a.FixedEnd;
    // A first cell larger than the client area still counts as the last full one, so LastFullCell
    // never falls below FirstCell.
    a.LastFullCell = a.FirstCell;
    Int64 end = a.FixedEnd;
    for (Integer i = a.FirstCell; i < a.CellCount; ++i) {
        end += a.Size(i) + a.LineWidth;
        a.DataEnd = MetricPosition(end);
        // A cell is full when it fits without its trailing line. With FixedEnd 20, cells of 64,
        // lines of 1 and a client extent of 149, the cells end at 85, 150 and 215: the second is
        // full since 150 does not exceed 149 + 1, the third is not, and DataEnd becomes 149.
        if (end > a.ClientExtent + a.LineWidth) {
            a.DataEnd = a.ClientExtent;
            break;
        }
        a.LastFullCell = i;
        a.FullEnd = a.DataEnd;
    }
}

void TCustomGrid_gd::ComputeMetricsFor(GridMetrics& Metrics, Integer Width, Integer Height)
{
    ComputeFixedMetrics(Metrics);
    ComputeAxis(Metrics.Horz, Width);
    ComputeAxis(Metrics.Vert, Height);
}

void TCustomGrid_gd::ComputeMetrics(GridMetrics& Metrics)
{
    ComputeMetricsFor(Metrics, GetClientWidth(), GetClientHeight());
}

Integer TCustomGrid_gd::AxisCellAt(const AxisMetrics& a, Integer n)
{
    Int64 end = 0;
    Integer i = 0;
    // Past the fixed part the walk starts at the first scrolled cell and skips the hidden ones:
    // with one fixed cell ending at 65 and FirstCell 4, position 70 is cell 4. A grid line belongs
    // to the cell before it, and a position beyond the last cell gives -1.
    if (n >= a.FixedEnd) {
        end = a.FixedEnd;
        i = a.FirstCell;
    }
    for (; i < a.CellCount; ++i) {
        end += a.Size(i) + a.LineWidth;
        if (n < end)
            return i;
    }
    return -1;
}

TGridCoord TCustomGrid_gd::CellAtPoint(Integer X, Integer Y, const GridMetrics& Metrics)
{
    // The axes are measured from the leading edge, so in a right-to-left grid the distance is
    // taken from the right side before the search.
    Integer n = IsRightToLeft() ? GetClientWidth() - X : X;
    return {AxisCellAt(Metrics.Horz, n), AxisCellAt(Metrics.Vert, Y)};
}

Integer TCustomGrid_gd::LinePos(const AxisMetrics& a, Integer L)
{
    Int64 pos = 0;
    Integer start = 0;
    if (L >= a.FixedCount) {
        if (L >= a.FirstCell)
            pos = a.FixedEnd;
        start = a.FirstCell;
    }
    for (Integer i = start; i < L; ++i) {
        pos += a.Size(i) + a.LineWidth;
        if (pos > a.ClientExtent)
            return 0;
    }
    return MetricPosition(pos);
}

namespace {

// One axis of CellRangeToRect; false when nothing of the range is shown on it.
bool RangeOnAxis(const AxisMetrics& a, Integer lo, Integer hi, bool includeLine, Integer& start,
                 Integer& end)
{
    // A range that begins among the lines scrolled out is cut to the first one shown; if it also
    // ends there, nothing is visible. Fixed lines are exempt, as they are shown at any scroll
    // position.
    if (lo >= a.FixedCount && lo < a.FirstCell) {
        if (hi < a.FirstCell)
            return false;
        lo = a.FirstCell;
    }
    // One cell past the last full one may be partly visible. With LastFullCell 6 and hi 9, hi
    // becomes 7, and goes back to 6 if LinePos reports that cell 7 starts outside the client area.
    if (hi > a.LastFullCell) {
        hi = a.LastFullCell;
        if (hi < a.CellCount - 1)
            ++hi;
        if (TCustomGrid_gd::LinePos(a, hi) == 0)
            --hi;
    }
    start = TCustomGrid_gd::LinePos(a, lo);
    Integer hiPos = TCustomGrid_gd::LinePos(a, hi);
    end = hiPos == 0 ? start + a.Size(lo) : hiPos + a.Size(hi);
    if (end > a.ClientExtent)
        end = a.ClientExtent;
    // Added after the clipping, so with includeLine the end may lie one line width beyond the
    // client extent.
    if (includeLine)
        end += a.LineWidth;
    return true;
}

} // namespace

TRect TCustomGrid_gd::CellRangeToRect(const TGridRect& Range, const GridMetrics& Metrics,
                                      bool IncludeLine)
{
    TRect r{0, 0, 0, 0};
    if (Range.Left > Range.Right || Range.Top > Range.Bottom)
        return r;
    if (Range.Left > Metrics.Horz.LastFullCell + 1 || Range.Top > Metrics.Vert.LastFullCell + 1)
        return r;
    TRect out;
    if (!RangeOnAxis(Metrics.Horz, Range.Left, Range.Right, IncludeLine, out.Left, out.Right) ||
        !RangeOnAxis(Metrics.Vert, Range.Top, Range.Bottom, IncludeLine, out.Top, out.Bottom))
        return r;
    // The axes work from the leading edge, so the rectangle is flipped for the screen: in a width
    // of 300, 10..74 becomes 226..290. While paintMirrored_ is set it stays unflipped.
    if (IsRightToLeft() && !paintMirrored_) {
        Integer w = GetClientWidth();
        Integer left = out.Left;
        out.Left = w - out.Right;
        out.Right = w - left;
    }
    return out;
}

TRect TCustomGrid_gd::BoxRect(Integer ALeft, Integer ATop, Integer ARight, Integer ABottom)
{
    GridMetrics m;
    ComputeMetrics(m);
    return CellRangeToRect(MakeGridRect(ALeft, ATop, ARight, ABottom), m, false);
}

TRect TCustomGrid_gd::CellRect(Integer ACol, Integer ARow)
{
    return BoxRect(ACol, ARow, ACol, ARow);
}

TGridCoord TCustomGrid_gd::MouseCoord(Integer X, Integer Y)
{
    GridMetrics m;
    ComputeMetrics(m);
    TGridCoord c = CellAtPoint(X, Y, m);
    // A miss on one axis voids both coordinates, so a caller never gets half a cell.
    if (c.X == -1 || c.Y == -1)
        return {-1, -1};
    return c;
}

namespace {

// Finds the smallest first cell with which s is still shown whole, walking back from s while the
// cells fit beside the fixed part. With extent 200, lines of 1, FixedEnd 20 and cells of 64, s = 9
// leaves 136, then 71, then 6, which is below 20, so the result is 8.
Integer MaxTopLeftOnAxis(const AxisMetrics& a, Integer s)
{
    Integer result = s;
    if (s < a.FixedCount)
        return s;
    Int64 room = Int64(a.ClientExtent) + a.LineWidth;
    for (Integer i = s; i >= a.FixedCount; --i) {
        Integer size = a.Size(i);
        // Hidden cells take no room, not even for a line, and do not become the first cell
        // themselves.
        if (size <= 0)
            continue;
        room -= size + a.LineWidth;
        if (room < a.FixedEnd) {
            // If s is hidden and the nearest visible cell before it is too large to fit, that cell
            // becomes the first one, so that the view does not start at a cell without size.
            if (result == s && a.Size(s) <= 0)
                result = i;
            break;
        }
        result = i;
    }
    return result;
}

} // namespace

TGridCoord TCustomGrid_gd::MaxTopLeft(const TGridCoord& S, const GridMetrics& Metrics)
{
    return {MaxTopLeftOnAxis(Metrics.Horz, S.X), MaxTopLeftOnAxis(Metrics.Vert, S.Y)};
}

// ---- repainting -------------------------------------------------------------------------------

void TCustomGrid_gd::InvalidateCell(Integer ACol, Integer ARow)
{
    InvalidateRange(MakeGridRect(ACol, ARow, ACol, ARow));
}

void TCustomGrid_gd::InvalidateRange(const TGridRect& Range)
{
    if (!HandleAllocated())
        return;
    GridMetrics m;
    ComputeMetrics(m);
    TRect r = CellRangeToRect(Range, m, true);
    if (!IsRectEmpty(r))
        InvalidateRect(GetHandle(), &r, false);
}

void TCustomGrid_gd::InvalidateGrid()
{
    Invalidate();
}

// Must run after current_ and anchor_ have changed, with the selection taken beforehand, since the
// new one is read from GetSelection. Both rectangles use the present scroll position.
void TCustomGrid_gd::InvalidateSelectionChange(const TGridRect& OldSelection)
{
    if (!HandleAllocated())
        return;
    GridMetrics m;
    ComputeMetrics(m);
    TRect oldRect = CellRangeToRect(OldSelection, m, true);
    TRect newRect = CellRangeToRect(GetSelection(), m, true);
    // What lies in one rectangle but not in the other.
    HRGN a = CreateRectRgnIndirect(&oldRect);
    HRGN b = CreateRectRgnIndirect(&newRect);
    CombineRgn(a, a, b, RGN_XOR);
    InvalidateRgn(GetHandle(), a, false);
    // InvalidateRgn does not take over the region, so both handles are freed here.
    DeleteObject(a);
    DeleteObject(b);
}

// ---- current cell and anchor ------------------------------------------------------------------

void TCustomGrid_gd::SetCurrentCell(Integer ACol, Integer ARow, bool MoveAnchor, bool Show)
{
    if (ACol < 0 || ARow < 0 || ACol >= colCount_ || ARow >= rowCount_)
        InvalidOp(SIndexOutOfRange);
    // A refusal by SelectCell ends the call before anything has changed, and the caller is not
    // told.
    if (!SelectCell(ACol, ARow))
        return;
    TGridRect oldSel = GetSelection();
    TGridCoord oldCurrent = current_;
    current_ = {ACol, ARow};
    if (!options_.Contains(optAlwaysShowEditor))
        HideEditor();
    // In row mode the column asked for is dropped. With one fixed column out of 6, selecting (3,4)
    // with MoveAnchor puts the anchor at (5,4) and the current cell at (1,4), so the selection
    // spans columns 1..5. Without optRangeSelect the anchor follows even if MoveAnchor is false.
    if (MoveAnchor || !options_.Contains(optRangeSelect)) {
        anchor_ = current_;
        if (options_.Contains(optRowSelect))
            anchor_.X = colCount_ - 1;
    }
    if (options_.Contains(optRowSelect))
        current_.X = fixedCols_;
    if (Show)
        ScrollCellIntoView(current_);
    // Comes after the scrolling, so the rectangles match the new top-left. Cells in both the old
    // and the new selection are left out of it, which is why the old and new current cells are
    // repainted separately.
    InvalidateSelectionChange(oldSel);
    InvalidateCell(oldCurrent.X, oldCurrent.Y);
    InvalidateCell(current_.X, current_.Y);
}

void TCustomGrid_gd::SetAnchor(const TGridCoord& C)
{
    // Without range selection, or with editing on, the selection cannot stretch, so the whole
    // current cell moves. Otherwise current_ stays where it is and only the anchor moves; that
    // path neither checks the range of C nor asks SelectCell.
    if (!options_.Contains(optRangeSelect) || options_.Contains(optEditing)) {
        SetCurrentCell(C.X, C.Y, true, true);
        return;
    }
    TGridRect oldSel = GetSelection();
    anchor_ = C;
    if (options_.Contains(optRowSelect))
        anchor_.X = colCount_ - 1;
    ScrollCellIntoView(C);
    InvalidateSelectionChange(oldSel);
}

void TCustomGrid_gd::FocusCellAt(Integer ACol, Integer ARow, bool MoveAnchor)
{
    // An index out of range throws here, before the editor is updated. If SelectCell refuses, the
    // editor update and Click still follow.
    SetCurrentCell(ACol, ARow, MoveAnchor, true);
    UpdateEditorState();
    Click();
}

void TCustomGrid_gd::ScrollCellIntoView(const TGridCoord& C)
{
    if (!HandleAllocated())
        return;
    GridMetrics m;
    ComputeMetrics(m);
    bool xShown = C.X >= topLeft_.X && C.X <= m.Horz.LastFullCell;
    bool yShown = C.Y >= topLeft_.Y && C.Y <= m.Vert.LastFullCell;
    if (xShown && yShown)
        return;
    TGridCoord old = topLeft_;
    // Measured before the top-left changes. Scrolling back puts the cell first in the view;
    // scrolling forward goes just far enough to show it whole at the far end.
    TGridCoord maxTopLeft = MaxTopLeft(C, m);
    // No repaint first: areas waiting to be painted move with the scrolled pixels and are
    // painted once, afterwards.
    // A fixed cell is shown whatever the top-left; the top-left stays scrollable.
    if (C.X < topLeft_.X)
        topLeft_.X = Max(C.X, fixedCols_);
    else if (C.X > m.Horz.LastFullCell)
        topLeft_.X = Max(maxTopLeft.X, fixedCols_);
    if (C.Y < topLeft_.Y)
        topLeft_.Y = Max(C.Y, fixedRows_);
    else if (C.Y > m.Vert.LastFullCell)
        topLeft_.Y = Max(maxTopLeft.Y, fixedRows_);
    TopLeftMoved(old);
}

// ---- changes of counts and order --------------------------------------------------------------

void TCustomGrid_gd::ResizeGrid(Integer NewCols, Integer NewRows)
{
    GridMetrics before;
    // The old metrics must be taken before the counts change, as they decide below how much has to
    // be repainted.
    bool hadWindow = HandleAllocated();
    if (hadWindow)
        ComputeMetrics(before);
    Integer oldCols = colCount_, oldRows = rowCount_;
    // Works from the members and not from the parameters, so the same steps carry out the change
    // and, after an exception, undo it with the old counts back in place.
    auto apply = [&] {
        UpdateExtents(colWidths_, colCount_, defaultColWidth_);
        UpdateExtents(rowHeights_, rowCount_, defaultRowHeight_);
        TGridCoord c = current_;
        if (c.Y >= rowCount_)
            c.Y = rowCount_ - 1;
        if (c.X >= colCount_)
            c.X = colCount_ - 1;
        if (c != current_)
            SetCurrentCell(c.X, c.Y, true, true);
        // The anchor moves only where the new counts cut it off: a range selection
        // inside the grid stays.
        TGridCoord a{Min(anchor_.X, colCount_ - 1), Min(anchor_.Y, rowCount_ - 1)};
        if (options_.Contains(optRowSelect))
            a.X = colCount_ - 1;
        if (a != anchor_)
            SetAnchor(a);
        if (hadWindow) {
            // The moves of the current cell and anchor above may have scrolled the grid; then the
            // old picture is of no use for a partial repaint.
            if (topLeft_.X != before.Horz.FirstCell || topLeft_.Y != before.Vert.FirstCell) {
                InvalidateGrid();
            } else if (HandleAllocated()) {
                // Only from the first cell that stops being shown whole to the edges, on
                // the axes whose count changed: rows added below leave the columns alone.
                GridMetrics after;
                ComputeMetrics(after);
                if (colCount_ != oldCols) {
                    TRect r = CellRect(Min(before.Horz.LastFullCell, after.Horz.LastFullCell), 0);
                    r.Right = GetWidth();
                    r.Bottom = GetHeight();
                    InvalidateRect(GetHandle(), &r, false);
                }
                if (rowCount_ != oldRows) {
                    TRect r = CellRect(0, Min(before.Vert.LastFullCell, after.Vert.LastFullCell));
                    r.Right = GetWidth();
                    r.Bottom = GetHeight();
                    InvalidateRect(GetHandle(), &r, false);
                }
            }
        }
        SyncScrollRanges();
        GridSizeChanged(oldCols, oldRows);
    };
    colCount_ = NewCols;
    rowCount_ = NewRows;
    if (fixedCols_ >= NewCols)
        fixedCols_ = NewCols - 1;
    if (fixedRows_ >= NewRows)
        fixedRows_ = NewRows - 1;
    // UpdateExtents, for one, throws when a size array exists and the new count reaches
    // MaxExtentCount. The old counts are then put back and applied again before the exception goes
    // on to the caller.
    try {
        apply();
    } catch (...) {
        colCount_ = oldCols;
        rowCount_ = oldRows;
        apply();
        InvalidateGrid();
        throw;
    }
}

// Inserts Amount lines before Index, or deletes -Amount lines from Index on when Amount is
// negative. All checks come first, so a rejected call changes nothing.
void TCustomGrid_gd::AdjustLines(Integer Index, Integer Amount, bool Rows)
{
    if (Amount == 0)
        return;
    Integer& count = Rows ? rowCount_ : colCount_;
    Integer& fixed = Rows ? fixedRows_ : fixedCols_;
    TGridExtents& extents = Rows ? rowHeights_ : colWidths_;
    Integer defaultSize = Rows ? defaultRowHeight_ : defaultColWidth_;
    if (Index < 0 || Index > count)
        InvalidOp(SIndexOutOfRange);
    // A grid keeps at least one line, and no more than a size array can hold.
    const Int64 newCount = Int64(count) + Amount;
    // newCount < Index means that the deletion runs past the last line: with 10 lines, Index 8 and
    // Amount -3, 7 is less than 8.
    if (newCount < Index || newCount < 1)
        InvalidOp(STooManyDeleted);
    if (Amount > 0)
        CheckExtentCount(newCount);
    GridMetrics m;
    ComputeMetrics(m);
    const AxisMetrics& axis = Rows ? m.Vert : m.Horz;
    // The pixels the lines after Index move by.
    Int64 shift = 0;
    if (Amount > 0) {
        shift = Int64(Amount) * (Int64(defaultSize) + axis.LineWidth);
    } else {
        // The axis refers to the live size array, so the sizes of the lines to be deleted must be
        // added up before ModifyExtents removes them.
        for (Integer i = Index; i < Int64(Index) - Amount && i < count; ++i)
            shift -= Int64(axis.Size(i)) + axis.LineWidth;
    }
    const Integer pixels = MetricPosition(shift);
    Integer oldCols = colCount_, oldRows = rowCount_;
    ModifyExtents(extents, Index, Amount, defaultSize);
    count += Amount;
    if (fixed >= count)
        fixed = count - 1;
    TGridCoord newCurrent = current_;
    Integer& cur = Rows ? newCurrent.Y : newCurrent.X;
    if (cur >= Index) {
        if (Amount < 0 && cur < Index - Amount)
            cur = Index;
        else
            cur += Amount;
    }
    cur = Max(0, Min(cur, count - 1));
    Integer& anchor = Rows ? anchor_.Y : anchor_.X;
    // Anchor and first line are merely held within the new counts and do not shift with the lines.
    // When the current cell changes and SelectCell agrees, SetCurrentCell sets the anchor anew.
    anchor = Max(0, Min(anchor, count - 1));
    Integer& first = Rows ? topLeft_.Y : topLeft_.X;
    first = Max(fixed, Min(first, count - 1));

    if (HandleAllocated()) {
        TGridRect moved = MakeGridRect(fixedCols_, fixedRows_, colCount_ - 1, rowCount_ - 1);
        Integer& lo = Rows ? moved.Top : moved.Left;
        Integer& hi = Rows ? moved.Bottom : moved.Right;
        lo = Index;
        if (Index + (Amount < 0 ? -Amount : Amount) <= first)
            hi = first - 1;
        GridMetrics now;
        ComputeMetrics(now);
        TRect area = CellRangeToRect(moved, now, true);
        if (Index < first) {
            // The lines shown are others now: nothing on screen can be kept.
            InvalidateGrid();
        } else if (!IsRectEmpty(area)) {
            // The same rectangle serves as scroll and clip area, so pixels outside it stay put.
            // The strip uncovered is marked for painting, and Update paints it before the current
            // cell moves.
            ScrollWindowEx(GetHandle(), Rows ? 0 : pixels, Rows ? pixels : 0, &area, &area, nullptr,
                           nullptr, SW_INVALIDATE);
            Update();
        }
    }
    // The counts are new at this point, but current_ still holds its old value.
    GridSizeChanged(oldCols, oldRows);
    if (newCurrent != current_)
        SetCurrentCell(newCurrent.X, newCurrent.Y, true, true);
    // The top-left stays within the scrollable range of the new counts.
    MoveTopLeft(topLeft_.X, topLeft_.Y);
}

void TCustomGrid_gd::MoveColumn(Integer From, Integer To)
{
    if (From == To)
        return;
    if (From < 0 || To < 0 || From >= colCount_ || To >= colCount_)
        InvalidOp(SIndexOutOfRange);
    // Width, current cell, anchor and editor column all follow the same move, so each stays with
    // the column it belonged to. SelectCell is not asked.
    MoveExtent(colWidths_, From, To);
    MoveAdjust(current_.X, From, To);
    MoveAdjust(anchor_.X, From, To);
    MoveAdjust(editorCol_, From, To);
    // Columns outside From..To keep their place, so just this band is repainted, over all rows.
    InvalidateRange(MakeGridRect(Min(From, To), 0, Max(From, To), rowCount_ - 1));
    ColumnMoved(From, To);
    if (colWidths_)
        ColWidthsChanged();
    UpdateEditorState();
}

void TCustomGrid_gd::MoveRow(Integer From, Integer To)
{
    if (From == To)
        return;
    if (From < 0 || To < 0 || From >= rowCount_ || To >= rowCount_)
        InvalidOp(SIndexOutOfRange);
    MoveExtent(rowHeights_, From, To);
    MoveAdjust(current_.Y, From, To);
    MoveAdjust(anchor_.Y, From, To);
    MoveAdjust(editorRow_, From, To);
    InvalidateRange(MakeGridRect(0, Min(From, To), colCount_ - 1, Max(From, To)));
    RowMoved(From, To);
    if (rowHeights_)
        RowHeightsChanged();
    UpdateEditorState();
}

void TCustomGrid_gd::DeleteColumn(Integer ACol)
{
    // Moving the column to the end first lets widths and the ColumnMoved hook shift the rest:
    // deleting 2 of 5 turns 3 and 4 into 2 and 3, then the last is cut off. A bad index throws in
    // MoveColumn. The only column of a grid stays, since SetColCount raises 0 to 1.
    MoveColumn(ACol, colCount_ - 1);
    SetColCount(colCount_ - 1);
}

void TCustomGrid_gd::DeleteRow(Integer ARow)
{
    MoveRow(ARow, rowCount_ - 1);
    SetRowCount(rowCount_ - 1);
}

// ---- hooks: the base behaviour ----------------------------------------------------------------

bool TCustomGrid_gd::SelectCell(Integer, Integer) { return true; }
bool TCustomGrid_gd::EditorAcceptsChar(char) { return true; }
bool TCustomGrid_gd::GridAcceptsKey(Word, TShiftState) { return true; }
bool TCustomGrid_gd::EditorCanModify() { return editorModifiable_; }
String TCustomGrid_gd::GetCellEditText(Integer, Integer) { return {}; }
void TCustomGrid_gd::SetCellEditText(Integer, Integer, const String&) {}
Integer TCustomGrid_gd::GetEditorMaxLength() { return 0; }
String TCustomGrid_gd::GetCellEditMask(Integer, Integer) { return {}; }
Integer TCustomGrid_gd::GetCellEditStyle(Integer, Integer) { return 0; }
void TCustomGrid_gd::ColumnMoved(Integer, Integer) {}
void TCustomGrid_gd::RowMoved(Integer, Integer) {}
// Receives the old counts once the new ones are in force. When ResizeGrid rolls back, it is called
// with counts equal to the restored ones.
void TCustomGrid_gd::GridSizeChanged(Integer, Integer) {}

void TCustomGrid_gd::TopLeftChanged()
{
    // The editor does not scroll with the cells, so it is placed again over the current cell.
    if (editorMode_ && inplaceEdit_)
        inplaceEdit_->UpdatePosition(CellRect(current_.X, current_.Y));
}

void TCustomGrid_gd::ColWidthsChanged()
{
    // The total extent has changed, so the scroll ranges are brought up to date before the editor.
    // An override that does not call this must do both.
    SyncScrollRanges();
    UpdateEditorState();
}

void TCustomGrid_gd::RowHeightsChanged()
{
    SyncScrollRanges();
    UpdateEditorState();
}

// The drag hooks get the indexes by reference, so an override can redirect a drag as well as
// refuse it with false.
bool TCustomGrid_gd::BeginColDrag(Integer&, Integer&, const TPoint&) { return true; }
bool TCustomGrid_gd::BeginRowDrag(Integer&, Integer&, const TPoint&) { return true; }
bool TCustomGrid_gd::CheckColDrag(Integer&, Integer&, const TPoint&) { return true; }
bool TCustomGrid_gd::CheckRowDrag(Integer&, Integer&, const TPoint&) { return true; }
bool TCustomGrid_gd::EndColDrag(Integer&, Integer&, const TPoint&) { return true; }
bool TCustomGrid_gd::EndRowDrag(Integer&, Integer&, const TPoint&) { return true; }

// ---- streaming ----------------------------------------------------------------------------------

void TCustomGrid_gd::WriteExtents(TWriter* Writer, bool Cols)
{
    Writer->WriteListBegin();
    Integer n = Cols ? colCount_ : rowCount_;
    // Every line is written, default sizes included, so the position in the list is the line
    // index.
    for (Integer i = 0; i < n; ++i)
        Writer->WriteInteger(Cols ? GetColWidths(i) : GetRowHeights(i));
    Writer->WriteListEnd();
}

void TCustomGrid_gd::ReadExtents(TReader* Reader, bool Cols)
{
    Reader->ReadListBegin();
    Integer n = Cols ? colCount_ : rowCount_;
    // The counts must be set before the sizes are read. Surplus values are still read, to keep the
    // reader in step up to the end of the list; a shorter list leaves the remaining lines as they
    // are.
    for (Integer i = 0; !Reader->EndOfList(); ++i) {
        Integer value = Reader->ReadInteger();
        if (i >= n)
            continue;   // lines the grid does not have
        if (Cols)
            SetColWidths(i, value);
        else
            SetRowHeights(i, value);
    }
    Reader->ReadListEnd();
}

void TCustomGrid_gd::DefineProperties(TFiler* Filer)
{
    TCustomControl::DefineProperties(Filer);
    definedCellExtents_ = false;
    if (!saveCellExtents_)
        return;
    // Null when there is no ancestor or it is not a grid; then the mere presence of a size array
    // decides whether it is stored.
    auto* ancestor = dynamic_cast<TCustomGrid_gd*>(Filer->GetAncestor());
    auto hasData = [&](bool cols) {
        const TGridExtents& own = cols ? colWidths_ : rowHeights_;
        // Absent arrays are equal; present ones when their sizes are.
        if (ancestor)
            return (cols ? ancestor->colWidths_ : ancestor->rowHeights_) != own;
        return own.has_value();
    };
    // The reader and writer callbacks copy cols, because the loop variable is gone once the loop
    // ends. hasData is evaluated at once and may use references.
    for (bool cols : {true, false})
        Filer->DefineProperty(
            cols ? "ColWidths" : "RowHeights", [this, cols](TReader* r) { ReadExtents(r, cols); },
            [this, cols](TWriter* w) { WriteExtents(w, cols); }, hasData(cols));
    definedCellExtents_ = true;
}
