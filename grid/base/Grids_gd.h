// The base grid control: a window showing columns and rows of cells, the leading ones
// fixed (they do not scroll), with per-column widths and per-row heights, a current cell
// and a selection, scrolling by whole cells (by pixels when the grid has one column),
// scroll bars, default painting, mouse and keyboard handling, sizing and moving of lines,
// and the in-place editor over the current cell. The grid control derives from it and
// replaces its painting, keys and scroll-bar messages through the virtual operations and
// hooks below.
//
// Column and row indexes start at 0; indexes below FixedCols (FixedRows) are fixed cells.
// Coordinates are client pixels; with right-to-left alignment horizontal positions are
// mirrored.
#pragma once

#include "grid/base/GDCommon.h"
#include "platform/core/Exceptions.h"
#include "platform/rtti/Classes.h"
#include "platform/ui/Controls.h"

#include <optional>
#include <vector>

TALO_EXCEPTION(EInvalidGridOperation, Exception, "Invalid grid operation");

class TInplaceEdit;
class TCustomGrid_gd;

TALO_ENUM(TGridOption, optFixedVertLines, optFixedHorzLines, optVertLines, optHorzLines,
          optRangeSelect, optDrawFocusSelected, optRowSizing, optColSizing, optRowMoving,
          optColMoving, optEditing, optTabs, optRowSelect, optAlwaysShowEditor,
          optThumbTracking);
// One 16-bit word: bit n is the option of ordinal n.
using TGridOptions = Set<TGridOption>;

TALO_ENUM(TGridState, gstNormal, gstSelecting, gstRowSizing, gstColSizing, gstRowMoving,
          gstColMoving);

// What a cell is when it is drawn: selected (1), focused (2), fixed (4).
TALO_ENUM(TGridDrawStateItem, dsSelected, dsFocused, dsFixed);
using TGridDrawState = Set<TGridDrawStateItem>;

// ---- extents: per-line widths or heights ---------------------------------------------------

// Absent: every line has the default size. Present: one size per line. A size of 0 or
// less hides the line from scrolling steps.
using TGridExtents = std::optional<std::vector<Integer>>;

// Inserts Amount lines of size Default at Index (Amount > 0) or removes the -Amount lines
// from Index (Amount < 0), shifting the lines after them. Raises EInvalidGridOperation
// "Grid index out of range" for an Index outside 0..count, "Too many rows or columns
// deleted" when fewer lines remain than the removal needs, "Grid too large for
// operation" at 134217726 lines or more. Nothing happens without an array.
void ModifyExtents(TGridExtents& extents, Integer Index, Integer Amount, Integer Default);
// Lines an extents array may hold: its byte size stays within a 32-bit block.
constexpr Integer MaxExtentCount = 134217726;
// Raises "Grid too large for operation" for a count of lines no extents array can hold
// (134217726 or more).
void CheckExtentCount(Int64 Count);
// Grows (with Default) or cuts an existing array to Count lines.
void UpdateExtents(TGridExtents& extents, Integer Count, Integer Default);
// Moves line From to To, shifting the lines between them by one.
void MoveExtent(TGridExtents& extents, Integer From, Integer To);

// ---- metrics ----------------------------------------------------------------------------------

// One axis laid out for a client extent: columns (Horz) or rows (Vert).
// Line sizes, default sizes and the grid line width are held within this (of either
// sign) when set: far more than any screen shows, and small enough that a position plus
// a few sizes stays within an Integer (a size read from a damaged form cannot overflow
// the geometry).
constexpr Integer MaxLineSize = 1 << 20;

inline Integer ClampLineSize(Integer Size)
{
    return Size < -MaxLineSize ? -MaxLineSize : Size > MaxLineSize ? MaxLineSize : Size;
}

// Positions summed over many lines are held within this (of either sign).
constexpr Integer MaxMetricPosition = 1 << 30;

// A position summed in 64 bits, brought back within the metrics' range.
inline Integer MetricPosition(Int64 Position)
{
    return Integer(Position < -MaxMetricPosition ? -MaxMetricPosition
                   : Position > MaxMetricPosition ? MaxMetricPosition
                                                  : Position);
}

struct AxisMetrics {
    Integer LineWidth = 0;      // pixels between cells (0 when the axis has no line option)
    Integer FixedEnd = 0;       // end of the fixed cells, their lines included
    Integer DataEnd = 0;        // end of the last drawn cell (at most ClientExtent)
    Integer ClientExtent = 0;
    Integer LastFullCell = 0;   // last scrollable cell shown whole
    Integer FullEnd = 0;        // end of that cell
    Integer FixedCount = 0;
    Integer FirstCell = 0;      // LeftCol or TopRow
    Integer CellCount = 0;      // ColCount or RowCount
    const TGridExtents* Extents = nullptr;
    Integer DefaultSize = 0;

    Integer Size(Integer i) const
    {
        return Extents && *Extents && i >= 0 && i < Integer((*Extents)->size()) ? (**Extents)[size_t(i)]
                                                                               : DefaultSize;
    }
};

struct GridMetrics {
    AxisMetrics Horz;   // columns
    AxisMetrics Vert;   // rows
};

// ---- the grid ---------------------------------------------------------------------------------

class TCustomGrid_gd : public TCustomControl {
    TALO_CLASS(TCustomGrid_gd, TCustomControl)
    friend class TInplaceEdit;

public:
    explicit TCustomGrid_gd(TComponent* AOwner);
    ~TCustomGrid_gd() override;

    // ---- counts and sizes ----
    Integer GetColCount() const { return colCount_; }
    void SetColCount(Integer Value);
    Integer GetRowCount() const { return rowCount_; }
    void SetRowCount(Integer Value);
    Integer GetFixedCols() const { return fixedCols_; }
    void SetFixedCols(Integer Value);
    Integer GetFixedRows() const { return fixedRows_; }
    void SetFixedRows(Integer Value);
    Integer GetColWidths(Integer Index) const;
    void SetColWidths(Integer Index, Integer Value);
    Integer GetRowHeights(Integer Index) const;
    void SetRowHeights(Integer Index, Integer Value);
    const TGridExtents& GetColWidthsArray() const { return colWidths_; }
    const TGridExtents& GetRowHeightsArray() const { return rowHeights_; }
    Integer GetDefaultColWidth() const { return defaultColWidth_; }
    void SetDefaultColWidth(Integer Value);
    Integer GetDefaultRowHeight() const { return defaultRowHeight_; }
    void SetDefaultRowHeight(Integer Value);
    Integer GetGridLineWidth() const { return gridLineWidth_; }
    void SetGridLineWidth(Integer Value);

    // ---- looks and modes ----
    TGridOptions GetOptions() const { return options_; }
    void SetOptions(TGridOptions Value);
    TBorderStyle GetBorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle Value);
    TScrollStyle GetScrollBars() const { return scrollBars_; }
    void SetScrollBars(TScrollStyle Value);
    TColor GetFixedColor() const { return fixedColor_; }
    void SetFixedColor(TColor Value);
    bool GetDefaultDrawing() const { return defaultDrawing_; }
    void SetDefaultDrawing(bool Value) { defaultDrawing_ = Value; }
    bool GetSaveCellExtents() const { return saveCellExtents_; }
    void SetSaveCellExtents(bool Value) { saveCellExtents_ = Value; }
    TGridOptions GetDesignOptionsBoost() const { return designOptionsBoost_; }
    void SetDesignOptionsBoost(TGridOptions Value) { designOptionsBoost_ = Value; }
    TGridState GetGridState() const { return gridState_; }
    Integer GetColOffset() const { return colOffset_; }

    // ---- current cell, selection, top-left ----
    Integer GetCol() const { return current_.X; }
    void SetCol(Integer Value);
    Integer GetRow() const { return current_.Y; }
    void SetRow(Integer Value);
    TGridCoord GetAnchor() const { return anchor_; }
    // The range spanned by the current cell and the anchor.
    TGridRect GetSelection() const;
    Integer GetLeftCol() const { return topLeft_.X; }
    void SetLeftCol(Integer Value);
    Integer GetTopRow() const { return topLeft_.Y; }
    void SetTopRow(Integer Value);
    Integer VisibleDataRowCount();

    // ---- editor ----
    bool GetEditorMode() const { return editorMode_; }
    void SetEditorMode(bool Value);
    TInplaceEdit* GetInplaceEditor() const { return inplaceEdit_; }
    bool GetEditorModifiable() const { return editorModifiable_; }

    // ---- geometry ----
    void ComputeMetrics(GridMetrics& Metrics);
    void ComputeMetricsFor(GridMetrics& Metrics, Integer Width, Integer Height);
    void ComputeFixedMetrics(GridMetrics& Metrics);
    // The cell at a client point; -1 on an axis outside the cells.
    TGridCoord CellAtPoint(Integer X, Integer Y, const GridMetrics& Metrics);
    // Where cell L starts on an axis; 0 when it lies past the client extent.
    static Integer LinePos(const AxisMetrics& Axis, Integer L);
    // The pixels of a range of cells, cut to what is shown; empty (all 0) when nothing
    // of it is shown.
    TRect CellRangeToRect(const TGridRect& Range, const GridMetrics& Metrics, bool IncludeLine);
    TRect CellRect(Integer ACol, Integer ARow);
    TRect BoxRect(Integer ALeft, Integer ATop, Integer ARight, Integer ABottom);
    // The cell under a client point; both -1 when either axis is outside the cells.
    TGridCoord MouseCoord(Integer X, Integer Y);
    // The largest top-left that still shows cell S whole, per axis.
    TGridCoord MaxTopLeft(const TGridCoord& S, const GridMetrics& Metrics);
    // The largest top-left of all: what the scrolling limit is.
    TGridCoord ScrollLimit(const GridMetrics& Metrics) { return MaxTopLeft({colCount_ - 1, rowCount_ - 1}, Metrics); }

    // ---- repainting ----
    void InvalidateCell(Integer ACol, Integer ARow);
    void InvalidateRange(const TGridRect& Range);
    void InvalidateGrid();

    // ---- moving the current cell and the anchor ----
    void SetCurrentCell(Integer ACol, Integer ARow, bool MoveAnchor, bool Show);
    void SetAnchor(const TGridCoord& C);
    void FocusCellAt(Integer ACol, Integer ARow, bool MoveAnchor);
    void ScrollCellIntoView(const TGridCoord& C);

    // ---- changes of counts and order ----
    void ResizeGrid(Integer NewCols, Integer NewRows);
    void MoveColumn(Integer From, Integer To);
    void MoveRow(Integer From, Integer To);

    // ---- scrolling ----
    void ScrollData(Integer DX, Integer DY);
    void SyncScrollRanges();
    void SyncScrollPositions();
    // Bar 0 horizontal, 1 vertical; Code as in WM_HSCROLL/WM_VSCROLL.
    void ScrollCommand(Integer Bar, Integer Code, Integer Pos, bool RightToLeftAware);
    // Step -1 runs the line and page steps the other way (right-to-left alignment).
    void PixelScroll(Integer Code, Integer Pos, Integer Step = 1);

    // ---- input ----
    // Whether a client point is on a boundary that can be dragged (or a drag is on).
    bool IsSizingPoint(Integer X, Integer Y);
    void ShowEditor();
    void HideEditor();
    void ShowEditorChar(char Ch);
    void UpdateEditorState();
    void HideEditorWindow();
    void StoreEditorText();
    void CancelGridMode();
    // Whether the grid is its form's active control (without a form: the focused window
    // is the grid or one of its children).
    bool IsActiveControl();

    // ---- streaming ----
    // Defines "ColWidths" and "RowHeights" while cell extents are saved.
    void DefineProperties(TFiler* Filer) override;
    // Whether the last DefineProperties defined them.
    bool DefinedCellExtents() const { return definedCellExtents_; }

    // ---- framework overrides ----
    void Dispatch(TMessage& Message) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    // The grid's own end of a mouse action at (X, Y), without firing OnMouseUp.
    void EndGridMouse(TShiftState Shift, Integer X, Integer Y);
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(char& Key) override;

    // ---- virtual operations ----
    // Clamps the pair to the scrollable range; when it differs from the present top-left,
    // stores it and calls TopLeftMoved.
    virtual void MoveTopLeft(Integer ALeft, Integer ATop);
    virtual void ScrollDataInfo(Integer DX, Integer DY, const GridMetrics& Metrics);
    virtual void TopLeftMoved(const TGridCoord& OldTopLeft);
    virtual void HitTestSizing(Integer X, Integer Y, GridMetrics& Metrics, TGridState& State,
                               Integer& Index, Integer& SizingPos, Integer& SizingOfs);
    virtual TInplaceEdit* CreateEditor();
    virtual bool CanShowEditor();
    virtual void DrawCell(Integer ACol, Integer ARow, const TRect& ARect, TGridDrawState AState) = 0;
    virtual bool SelectCell(Integer ACol, Integer ARow);
    virtual void DeleteColumn(Integer ACol);
    virtual void DeleteRow(Integer ARow);

    // ---- hooks ----
    // Inserts (Amount > 0) or deletes lines at Index, keeping the sizes of the others.
    virtual void AdjustLines(Integer Index, Integer Amount, bool Rows);
    virtual bool EditorAcceptsChar(char Ch);
    virtual bool GridAcceptsKey(Word Key, TShiftState Shift);
    virtual bool EditorCanModify();
    virtual String GetCellEditText(Integer ACol, Integer ARow);
    virtual void SetCellEditText(Integer ACol, Integer ARow, const String& Value);
    // 0 unlimited; -1 read-only.
    virtual Integer GetEditorMaxLength();
    virtual String GetCellEditMask(Integer ACol, Integer ARow);
    virtual Integer GetCellEditStyle(Integer ACol, Integer ARow);
    virtual void ColumnMoved(Integer From, Integer To);
    virtual void RowMoved(Integer From, Integer To);
    virtual void GridSizeChanged(Integer OldColCount, Integer OldRowCount);
    virtual void TopLeftChanged();
    // Bits: 1 left, 2 right, 4 up, 8 down.
    virtual void AutoScrollAnchor(Integer Directions);
    virtual void ColWidthsChanged();
    virtual void RowHeightsChanged();
    virtual bool BeginColDrag(Integer& Origin, Integer& Destination, const TPoint& MousePt);
    virtual bool BeginRowDrag(Integer& Origin, Integer& Destination, const TPoint& MousePt);
    virtual bool CheckColDrag(Integer& Origin, Integer& Destination, const TPoint& MousePt);
    virtual bool CheckRowDrag(Integer& Origin, Integer& Destination, const TPoint& MousePt);
    virtual bool EndColDrag(Integer& Origin, Integer& Destination, const TPoint& MousePt);
    virtual bool EndRowDrag(Integer& Origin, Integer& Destination, const TPoint& MousePt);

    // The window timer of automatic scrolling while selecting or moving (60 ms).
    static constexpr UINT_PTR AutoScrollTimerId = 3;
    static constexpr UINT AutoScrollInterval = 60;

protected:
    void CreateParams(TCreateParams& Params) override;
    void Paint() override;
    // Tells the form designer that the component changed (there is no designer yet).
    void DesignerModified();
    void InitCells();
    void InvalidateSelectionChange(const TGridRect& OldSelection);

    // The mouse state machine's feedback.
    void XorSizingLine(const GridMetrics& Metrics);
    void XorMoveMark();
    void TrackMoveMark(Integer M, Integer Hit, const TPoint& Point, Integer Bar, bool Rows);
    // Reads a list of sizes into lines 0, 1, 2 ...; sizes beyond the last line are skipped.
    void ReadExtents(TReader* Reader, bool Cols);

private:
    void InitAxis(AxisMetrics& Axis, bool Cols);
    void ComputeAxis(AxisMetrics& Axis, Integer Extent);
    Integer AxisCellAt(const AxisMetrics& Axis, Integer N);
    bool Designing() const;
    TGridOptions EffectiveOptions() const;
    void SetExtent(TGridExtents& Extents, Integer Count, Integer DefaultSize, Integer Index,
                   Integer Value, bool Cols);
    void SetFixedCount(Integer& Field, Integer Value, Integer Count, const char* Message);
    void AxisTestSizing(const AxisMetrics& Axis, Integer P, TGridState Result, TGridState& State,
                        Integer& Index, Integer& SizingPos, Integer& SizingOfs);
    void WriteExtents(TWriter* Writer, bool Cols);
    // One bar's range for a client of Width x Height; a top-left past the new limit is
    // brought back (after one window update, which Updated records).
    void ApplyAxisRange(bool Horz, Integer Width, Integer Height, const TGridCoord& OldTopLeft,
                        bool& Updated);
    void TimerTick();
    // Takes the mouse mode's feedback off the screen and stops its timer.
    void EndFeedback();
    void StartTimer();
    void StopTimer();
    // False when the press started sizing (it is not reported further).
    bool MouseDownBody(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    // Paint's drawing in left-to-right coordinates (Paint mirrors them right to left).
    void PaintMapped();
    void PaintLines(const GridMetrics& Metrics);
    void PaintCells(const GridMetrics& Metrics, bool Designing);
    bool IsRightToLeft() const { return UseRightToLeftAlignment(); }

    Integer colCount_ = 5, rowCount_ = 5;
    Integer fixedCols_ = 1, fixedRows_ = 1;
    TGridExtents colWidths_, rowHeights_;
    Integer defaultColWidth_ = 64, defaultRowHeight_ = 24;
    Integer gridLineWidth_ = 1;
    TGridOptions options_ = TGridOptions::FromMask(0x001F);
    TGridOptions designOptionsBoost_{optRowSizing, optColSizing};
    TBorderStyle borderStyle_ = bsSingle;
    TScrollStyle scrollBars_ = ssBoth;
    TColor fixedColor_ = clBtnFace;
    TGridCoord current_{1, 1}, anchor_{1, 1}, topLeft_{1, 1};
    bool editorModifiable_ = true;
    bool defaultDrawing_ = true;
    bool editorMode_ = false;
    bool saveCellExtents_ = true;
    Integer colOffset_ = 0;
    TGridState gridState_ = gstNormal;
    Integer sizingIndex_ = 0, sizingPos_ = 0, sizingOfs_ = 0;
    Integer moveIndex_ = 0, movePos_ = 0;
    TPoint hitPoint_;
    TInplaceEdit* inplaceEdit_ = nullptr;
    Integer editorCol_ = -1, editorRow_ = -1;
    bool timerOn_ = false;
    bool definedCellExtents_ = false;
    // Painting through the mirrored mapping: rectangles stay left to right.
    bool paintMirrored_ = false;
};
