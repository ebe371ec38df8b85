// A grid host that records the grid operations the property objects call, with answers
// and state the tests set. Display and data positions are the same (no columns moved).
#pragma once

#include "grid/base/GDColumns.h"
#include "grid/base/GDCurrentCell.h"
#include "grid/base/GDDropDown.h"
#include "grid/base/GDPropElements.h"
#include "grid/base/GDRows.h"
#include "grid/base/GDStorage.h"
#include "grid/base/GDSelection.h"
#include "grid/base/GDVisibleItems.h"
#include "grid/base/Grids_gd.h"

#include "platform/core/Format.h"
#include "platform/core/Stream.h"
#include "platform/core/Variant.h"
#include "platform/gfx/Graphics.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace gridtest {

// Most operations just add a line to Log and return a preset answer. A few, such as SetCols,
// SetCurrentPosition and the layout calls, also change the state below, because the objects under
// test read it back through the getters.
class FakeGridHost : public GridHost {
public:
    // Index 0 belongs to the fixed column and row, so the lists and selections get one entry more
    // than there are columns or rows, while the visible items start at 1. The objects that receive
    // the host are made last, when the state they may ask for is ready.
    explicit FakeGridHost(Integer cols = 4, Integer rows = 3) : Cols(cols), Rows(rows)
    {
        VisibleCols.SetCount(cols, 1);
        ColSelection.SetSize(cols + 1);
        Font.SetName("Fake Sans");
        HeadingFont.SetName("Fake Heading");
        VisibleRows.SetCount(rows, 1);
        RowSelection.SetSize(rows + 1);
        GridColsList = std::make_unique<TgdGridCols>(cols + 1, this);
        GridRowsList = std::make_unique<TgdGridRows>(rows + 1, this);
        CellProps = std::make_unique<TgdCellPropSet>(this);
        CurrentCellObject = std::make_unique<TgdCurrentCell>(this);
    }
    // The objects that hold a pointer to this host go first, in reverse order of their making,
    // while the log, fonts and lists still exist. Left to the language, FontKeepingCells would be
    // destroyed before them, as it is declared later.
    ~FakeGridHost() override
    {
        CurrentCellObject.reset();
        CellProps.reset();
        GridRowsList.reset();
        GridColsList.reset();
    }

    // Used without a null check for columns 1 to Cols. Rows differ: GetRow may give null, and
    // NeedRow is used where a row must exist.
    TgdCol* Col(Integer dataCol) { return GridColsList->GetCol(dataCol); }

    // The recorded calls, "Name(arg,arg)".
    std::vector<std::string> Log;
    void Clear() { Log.clear(); }
    // The whole entry has to match, parentheses included: a call without arguments is logged as
    // "InvalidateGrid()", one with them as "InvalidateCell(2,1)".
    bool Logged(const std::string& call) const
    {
        return std::find(Log.begin(), Log.end(), call) != Log.end();
    }
    // Counts by the start of the entry, so "SetRow" also finds "SetRows(5)" and
    // "SetRowChanged(1,1)". Ending the prefix with "(" limits it to one operation.
    Integer Count(const std::string& prefix) const
    {
        return Integer(std::count_if(Log.begin(), Log.end(), [&](const std::string& s) {
            return s.compare(0, prefix.size(), prefix) == 0;
        }));
    }

    // State and answers.
    Integer Cols, Rows;
    Integer DefaultColWidth = 64;
    // Plain values for the tests to set. MoveTopLeft is logged but does not change LeftCol or
    // TopRow.
    Integer LeftCol = 1, LastVisibleCol = 0, FixedCols = 1;
    // SetCurrentPosition moves the display column and row; CurrentDataRow keeps what the test gave
    // it. The column has no data counterpart, since GetCurrentDataCol returns the display one.
    Integer CurrentDisplayCol = 0, CurrentDataRow = 0;
    Integer DefaultRowHeight = 24, DesignDefaultRowHeight = 24, TopRow = 1, CurrentDisplayRow = 0;
    bool HeadingHeightFixed = true, InsertMode = false, ListBoxSingleSelect = false;
    bool RangeErrors = true, ComboGrid = false, Loading = false, Saving = false;
    // PropChangedAnswer is shared by ColPropChanged, RowPropChanged and CellPropChanged.
    // CheckEndEditAnswer is what CheckEndEdit returns, so false plays an edit that refuses to end.
    bool RowBarWidthFixed = true, CheckEndEditAnswer = true, PropChangedAnswer = true;
    bool SkipReadOnly = false;
    // The one row GetRowChanged reports as changed; -1 matches no row.
    Integer ChangedRow = -1;
    TFont Font, HeadingFont;
    TgdVisibleItems VisibleCols;
    TgdSelection ColSelection;
    TgdIntegerList FontKeepingCols;
    TgdVisibleItems VisibleRows;
    TgdSelection RowSelection;
    TgdIntegerList FontKeepingRows;
    std::vector<Integer> SelectedRows;
    std::unique_ptr<TgdGridCols> GridColsList;
    std::unique_ptr<TgdGridRows> GridRowsList;
    std::unique_ptr<TgdCellPropSet> CellProps;
    std::unique_ptr<TgdCurrentCell> CurrentCellObject;
    TgdCoordList FontKeepingCells;
    // The answer of IsUpdating. BeginUpdate and EndUpdate count in UpdateLock and do not touch it.
    bool Updating = false;
    // The current cell.
    bool Handle = true, CurrentCell = true, CanEdit = true, TypeFits = true, EditInsert = false;
    bool Selection = false, ReadThrows = false;
    TgdControlType ControlType = ctText;
    // Returned by ReadCellValue for whatever cell is asked for.
    Variant StoredValue;
    // Goes up when the lock is taken and down when it is released, so after balanced calls it is 0
    // again.
    Integer ModifyCheckLock = 0;
    // Drop-downs.
    HWND Window = nullptr, ComboWindow = nullptr;
    TgdCustomGridControl* Editor = nullptr;
    // DateTimeDroppedDown and ComboDroppedDown are answers only; CloseDropDowns does not reset
    // them.
    bool Designing = false, DateTimeDroppedDown = false, ComboDroppedDown = false;
    // Closing the drop-downs leaves the open drop-down list, as the grid does.
    bool ListedOpen = false;
    TgdPropIdSet LoadPropIds;
    // Null until NeedColumnMap is called and again after FreeColumnMap. ReadData passes it on as
    // it is, null included.
    std::unique_ptr<TgdIntegerList> ColumnMap;
    // Layouts.
    bool LoadMode = true, RowsStored = true;
    // Both are back at 0 once each lock has been matched by its release, which lets a test see an
    // unbalanced path.
    Integer UpdateLock = 0, PropStreamingLock = 0;
    std::unique_ptr<Tgd2DStorage> Store;   // the cell values while StoreData is on
    // What the grid streams as a component: the property-streaming lock it was written
    // under, read back into GridBlobRead.
    Integer GridBlobRead = -1;

    // ---- GridHost
    Integer GetButtonEdgeWidth() const override { return 2; }
    void ImageLinkChanged() override { Add("ImageLinkChanged"); }
    void ImageLinkReleased() override { Add("ImageLinkReleased"); }
    void DateTimeDefRemoved(TgdDateTimeDefComponent*) override { Add("DateTimeDefRemoved"); }

    Integer GetCols() const override { return Cols; }
    Integer GetRows() const override { return Rows; }
    // Counts the fixed column as well: 4 data columns give 5.
    Integer GetColCount() const override { return Cols + 1; }
    Integer GetFixedCols() const override { return FixedCols; }
    Integer GetColWidths(Integer displayCol) const override
    {
        // Without a list, as during construction or once the destructor has reset it, the default
        // width is the answer. A hidden column has width 0 whatever width it stores.
        TgdCol* col = GridColsList ? GridColsList->GetCol(displayCol) : nullptr;
        return !col ? DefaultColWidth : col->GetVisible() ? col->GetWidth() : 0;
    }
    Integer GetDefaultColWidth() const override { return DefaultColWidth; }
    Integer GetLeftCol() const override { return LeftCol; }
    Integer GetLastVisibleCol() override { return LastVisibleCol; }
    Integer GetCurrentDisplayCol() const override { return CurrentDisplayCol; }
    Integer GetCurrentDataRow() const override { return CurrentDataRow; }
    Integer DataColAt(Integer displayCol) const override
    {
        // Column 0 is valid here, and -1 stands for no column. GetDisplayCol instead gives 0 both
        // for column 0 and for an index out of range.
        return displayCol >= 0 && displayCol <= Cols ? displayCol : -1;
    }
    bool IsRowBarWidthFixed() const override { return RowBarWidthFixed; }
    void SetRowBarWidth(Integer width) override { Add("SetRowBarWidth", width); }

    Integer GetRowCount() const override { return Rows + 1; }
    Integer GetRowHeights(Integer displayRow) const override
    {
        // Row 0 is included in the range. Outside it, or while there is no row list, the default
        // height is the answer.
        return GridRowsList && displayRow >= 0 && displayRow <= Rows ? GridRowsList->GetRowHeight(displayRow)
                                                                     : DefaultRowHeight;
    }
    Integer GetDefaultRowHeight() const override { return DefaultRowHeight; }
    Integer GetDesignDefaultRowHeight() const override { return DesignDefaultRowHeight; }
    Integer GetTopRow() const override { return TopRow; }
    Integer GetCurrentDisplayRow() const override { return CurrentDisplayRow; }
    Integer GetCurrentDataCol() const override { return CurrentDisplayCol; }
    bool IsHeadingHeightFixed() const override { return HeadingHeightFixed; }
    void SetHeadingHeight(Integer h) override { Add("SetHeadingHeight", h); }
    // Rows is itself the index of the last row, because row 0 is the heading.
    bool IsInsertModeLastRow(Integer displayRow) override { return InsertMode && displayRow == Rows; }
    bool IsListBoxSingleSelect() const override { return ListBoxSingleSelect; }
    TgdGridRows& GetGridRows() override { return *GridRowsList; }
    TgdVisibleItems& GetVisibleRows() override { return VisibleRows; }
    TgdSelection& GetRowSelection() override { return RowSelection; }
    TgdIntegerList& GetFontKeepingRows() override { return FontKeepingRows; }
    bool RowPropChanged(Integer r) override { Add("RowPropChanged", r); return PropChangedAnswer; }
    void InvalidateRow(Integer r) override { Add("InvalidateRow", r); }
    // Reports success without changing a height, so a caller that relies on the new height still
    // sees the old one. ChangeColWidth does the same for columns.
    bool ChangeRowHeight(Integer r, Integer h) override { Add("ChangeRowHeight", r, h); return true; }
    void DoRowResizedNotify(Integer r) override { Add("DoRowResizedNotify", r); }
    void ValidateCurrentRow(Integer r, bool, bool, bool) override { Add("ValidateCurrentRow", r); }
    void DeselectRows(Integer a, Integer b) override { Add("DeselectRows", a, b); }
    void RangeRowHidden(Integer r) override { Add("RangeRowHidden", r); }
    void SelectCurrentRow(bool) override { Add("SelectCurrentRow"); }
    // This one really moves the row: the map is created first and then given the new position,
    // which DisplayRowOf and DataRowAt look up from then on.
    void SetRowDisplayRow(Integer r, Integer d) override
    {
        Add("SetRowDisplayRow", r, d);
        GridRowsList->CreateRowMap();
        GridRowsList->SetDisplayRow(r, d);
    }
    void SetRowChanged(Integer r, bool c) override { Add("SetRowChanged", r, c); }
    bool GetRowSelected(Integer r) override
    {
        return std::find(SelectedRows.begin(), SelectedRows.end(), r) != SelectedRows.end();
    }
    void SetRowSelected(Integer r, bool s) override
    {
        // The check comes before the log entry, so an index it rejects by throwing leaves no trace
        // in Log.
        CheckIndexRange(ikRow, r, Rows, 1);
        Add("SetRowSelected", r, s);
        if (s)
            SelectedRows.push_back(r);
    }
    TgdCellPropSet& GetCellPropSet() override { return *CellProps; }
    TgdCoordList& GetFontKeepingCells() override { return FontKeepingCells; }
    void AddCellIndex(TgdCellElement* e) override { Add("AddCellIndex", e->GetDataCol(), e->GetDataRow()); }
    void RemoveCellIndex(TgdCellElement* e) override { Add("RemoveCellIndex", e->GetDataCol(), e->GetDataRow()); }
    void ClearCellElementCache() override {}
    void RefreshCellValue(Integer c, Integer r) override { Add("RefreshCellValue", c, r); }
    Integer GetDisplayCol(Integer c) const override { return c >= 1 && c <= Cols ? c : 0; }
    Integer DisplayRowOf(Integer r) const override
    {
        // Rows out of range answer 0, the heading's position, rather than -1.
        return r >= 0 && r <= Rows ? GridRowsList->GetDisplayRow(r) : 0;
    }
    bool IsUpdating() const override { return Updating; }
    void InvalidateFocusRect(Integer c, Integer r, bool) override { Add("InvalidateFocusRect", c, r); }
    TFont* FontAt(Integer, Integer) override { return &Font; }
    void DateTimeDefFreed(TgdDateTimeDefComponent*) override { Add("DateTimeDefFreed"); }
    TgdCurrentCell* GetCurrentCell() override { return CurrentCellObject.get(); }
    bool HandleAllocated() const override { return Handle; }
    bool HasCurrentCell() const override { return CurrentCell; }
    bool CanEditCells() const override { return CanEdit; }
    Integer DataRowAt(Integer r) const override
    {
        // Searches the data rows from 0 for the one shown at the display row, because the row list
        // is asked in the other direction only. If two gave the same position, the lower data row
        // would win; -1 means that none is shown there.
        for (Integer dataRow = 0; dataRow <= Rows; ++dataRow)
            if (GridRowsList->GetDisplayRow(dataRow) == r)
                return dataRow;
        return -1;
    }
    TgdControlType GetCurrentControlType() override { return ControlType; }
    TgdCustomGridControl* GetCurrentEditor() override { return Editor; }
    HWND GetWindowHandle() override { return Window; }
    HWND GetComboGridWindow() override { return ComboWindow; }
    bool IsDateTimeDropDownWindow(HWND) override { return false; }
    bool IsDateTimeDroppedDown() override { return DateTimeDroppedDown; }
    bool IsComboDroppedDown() override { return ComboDroppedDown; }
    bool InDesignMode() override { return Designing; }
    void CloseDropDowns(bool) override
    {
        Add("CloseDropDowns");
        // The flag is cleared before the hook is removed, so a nested call finds nothing left to
        // do and the removal runs once for each OpenDropDown.
        if (ListedOpen) {
            ListedOpen = false;
            RemoveDropDownHook(this);
        }
    }
    // For tests: enters the host in the drop-down list as an open grid would. The destructor does
    // not undo this, so the test closes through CloseDropDowns before the host goes.
    void OpenDropDown()
    {
        ListedOpen = true;
        AddDropDownHook(this);
    }
    // Defined at the end of the header, since it creates a FakeComboGrid and needs that class
    // complete.
    TgdComboDropDown* CreateComboGrid() override;
    // The host keeps no pointer to the new combo; it belongs to the caller.
    TgdCombo* CreateCombo() override { return new TgdCombo(this); }
    void ComboRemoved(TgdCombo*) override { Add("ComboRemoved"); }
    TgdDropDownForm* GetDropDownForm() override { return nullptr; }
    void SetupComboGrid(TgdComboDropDown*) override { Add("SetupComboGrid"); }
    void InitComboGrid(TgdCombo*) override { Add("InitComboGrid"); }
    void ComboChanged(TgdCombo*, bool forget) override { Add("ComboChanged", forget); }
    Variant ReadCellValue(Integer c, Integer r) override
    {
        // Logged before the throw, so a failed read can still be seen in Log.
        Add("ReadCellValue", c, r);
        if (ReadThrows)
            throw EInvalidGridOperation("read failed");
        return StoredValue;
    }
    // The value itself is not logged, just the two flags: "SetEditorValue(1,0)".
    void SetEditorValue(const Variant&, bool flag, bool start) override { Add("SetEditorValue", flag, start); }
    // The argument is inverted to what the name suggests: true releases the lock, false takes it.
    void SetModifyCheckLock(bool v) override { ModifyCheckLock += v ? -1 : 1; }
    bool CheckCellValueType(TgdControlType, const Variant&) override { return TypeFits; }
    bool BeginEdit() override { Add("BeginEdit"); return true; }
    bool CanEditCell(Integer, bool) override { return true; }
    bool StartCellEdit(bool, bool) override { Add("StartCellEdit"); return true; }
    void SetEditorSelectMode(Integer m) override { Add("SetEditorSelectMode", m); }
    Variant ConvertCellValue(TgdControlType, const Variant& v) override { return v; }
    bool EnsureCellEditing(bool) override { return true; }
    // The same result for every cell, so a test can expect exactly 30 and 2.
    void CalcCellTextSize(Integer, Integer, Integer& h, Integer& l) override { h = 30; l = 2; }
    // The first three picture options answer differently, so a caller that asks for the wrong one
    // gets another value. KeepAspectRatioAt shares dopDefault with this one.
    TgdDrawOption StretchPictureAt(Integer, Integer) override { return dopDefault; }
    TgdDrawOption ShrinkPictureAt(Integer, Integer) override { return dopOff; }
    TgdDrawOption CenterPictureAt(Integer, Integer) override { return dopOn; }
    TgdDrawOption KeepAspectRatioAt(Integer, Integer) override { return dopDefault; }
    void GotoCell(Integer c, Integer r) override { Add("GotoCell", c, r); }
    void UpdateWindow() override { Add("UpdateWindow"); }
    bool IsEditInsertMode() const override { return EditInsert; }
    bool HasSelection() const override { return Selection; }
    void RefreshRowBar(Integer r) override { Add("RefreshRowBar", r); }
    bool HideEditorIfShown(bool) override { Add("HideEditorIfShown"); return true; }
    void ClearSelection(bool) override { Add("ClearSelection"); }
    // Logs and also moves the position, so code that reads the current cell afterwards sees the
    // new one.
    void SetCurrentPosition(Integer c, Integer r) override
    {
        Add("SetCurrentPosition", c, r);
        CurrentDisplayCol = c;
        CurrentDisplayRow = r;
    }
    // The requested column itself becomes the left one; the other two arguments have no effect.
    Integer LeftColForCol(Integer, Integer c, Integer) override { return c; }
    Integer GetMaxTopRow() override { return 2; }
    void MoveTopLeft(Integer l, Integer t) override { Add("MoveTopLeft", l, t); }
    void UpdateEditor() override { Add("UpdateEditor"); }
    void DrawRowIndicator(Integer r) override { Add("DrawRowIndicator", r); }
    void ReportCellChanged() override { Add("ReportCellChanged"); }
    TgdGridCols& GetGridCols() override { return *GridColsList; }
    TgdVisibleItems& GetVisibleCols() override { return VisibleCols; }
    TgdSelection& GetColSelection() override { return ColSelection; }
    TgdIntegerList& GetFontKeepingCols() override { return FontKeepingCols; }
    TFont* GetFont() override { return &Font; }
    TFont* GetHeadingFont() override { return &HeadingFont; }
    bool GetRangeErrors() const override { return RangeErrors; }
    bool IsComboGrid() const override { return ComboGrid; }
    bool IsLoadingLayout() const override { return Loading; }
    bool IsSavingLayout() const override { return Saving; }

    bool ColPropChanged(Integer c) override { Add("ColPropChanged", c); return PropChangedAnswer; }
    bool CellPropChanged(Integer c, Integer r) override { Add("CellPropChanged", c, r); return PropChangedAnswer; }
    void InvalidateCol(Integer c) override { Add("InvalidateCol", c); }
    void InvalidateCell(Integer c, Integer r) override { Add("InvalidateCell", c, r); }
    void InvalidateGrid() override { Add("InvalidateGrid"); }
    void ResetEditor(bool) override { Add("ResetEditor"); }
    void HideFocus(bool) override { Add("HideFocus"); }
    void ShowFocus(bool) override { Add("ShowFocus"); }
    void ColMaxLengthChanged(Integer c, Integer n) override { Add("ColMaxLengthChanged", c, n); }
    void UpdateEditorMask() override { Add("UpdateEditorMask"); }
    bool UpdateCheckBoxValues() override { Add("UpdateCheckBoxValues"); return true; }
    void CheckStoredData(Integer c, Integer r) override { Add("CheckStoredData", c, r); }

    bool ChangeColWidth(Integer c, Integer w) override { Add("ChangeColWidth", c, w); return true; }
    void DoColResizedNotify(Integer c) override { Add("DoColResizedNotify", c); }
    // The flag is left out of the entry, which reads "CheckEndEdit(2,1)" for column 2, row 1.
    bool CheckEndEdit(Integer c, Integer r, bool) override { Add("CheckEndEdit", c, r); return CheckEndEditAnswer; }
    // The first flag is dropped and the last one logged: column 2 with skip set gives
    // "ValidateCurrentCol(2,1)", where the 1 is not a row.
    void ValidateCurrentCol(Integer c, bool, bool skip) override { Add("ValidateCurrentCol", c, skip); }
    bool SkipsReadOnlyCells() const override { return SkipReadOnly; }
    void CheckTopLeft(bool) override { Add("CheckTopLeft"); }
    void SetDrawLock(bool v) override { Add("SetDrawLock", v); }
    void DeselectCols(Integer a, Integer b) override { Add("DeselectCols", a, b); }
    void SetColsSelected(Integer a, Integer b, bool s) override { Add("SetColsSelected", a, b, s); }
    void RangeColHidden(Integer c) override { Add("RangeColHidden", c); }
    void UpdateScrollBars() override { Add("UpdateScrollBars"); }
    void FireSelectionChanged(bool) override { Add("FireSelectionChanged"); }
    void UpdateGridStatus() override { Add("UpdateGridStatus"); }
    void MoveColDisplay(Integer a, Integer b) override { Add("MoveColDisplay", a, b); }
    void MoveVisibleCol(Integer a, Integer b) override { Add("MoveVisibleCol", a, b); }
    void MoveColWidth(Integer a, Integer b) override { Add("MoveColWidth", a, b); }
    void MoveColSelection(Integer a, Integer b) override { Add("MoveColSelection", a, b); }
    void FollowColMove(Integer a, Integer b) override { Add("FollowColMove", a, b); }
    void DoColMoved(Integer to, Integer n, bool user) override { Add("DoColMoved", to, n, user); }

    // Gives cells different widths as long as rows stay below 100: column 2, row 3 measures 203.
    // The widest cell of a column is thus its last row.
    Integer GetCellTextWidth(Integer c, Integer r) override { return c * 100 + r; }
    bool GetRowChanged(Integer r) override { return r == ChangedRow; }
    void CellFontsChanged() override { Add("CellFontsChanged"); }

    void PrepareComboGrid() override { Add("PrepareComboGrid"); }
    void ResetCombo(bool) override { Add("ResetCombo"); }
    void ClearDateTimeDropDown() override { Add("ClearDateTimeDropDown"); }
    void DateTimeDefReplaced(TgdDateTimeDefComponent*) override { Add("DateTimeDefReplaced"); }
    void LinkDateTimeDef(TgdDateTimeDefComponent*) override { Add("LinkDateTimeDef"); }
    void UnlinkDateTimeDef(TgdDateTimeDefComponent*) override { Add("UnlinkDateTimeDef"); }

    TgdPropIdSet GetLoadPropIds() const override { return LoadPropIds; }
    void SetLoadPropIds(TgdPropIdSet ids) override { LoadPropIds = ids; }
    // Sets what IsSavingLayout answers, as SetLayoutReading does for IsLoadingLayout, so code
    // called while a layout is streamed sees the right state.
    void SetLayoutWriting(bool v) override { Add("SetLayoutWriting", v); Saving = v; }
    void SetLayoutReading(bool v) override { Add("SetLayoutReading", v); Loading = v; }
    void BeginUpdate() override { ++UpdateLock; }
    void EndUpdate() override { --UpdateLock; }
    bool GetLoadMode() const override { return LoadMode; }
    void SetLoadMode(bool v) override { LoadMode = v; }
    void FreeColumnMap() override { ColumnMap.reset(); }
    // Passing false takes the lock and true releases it, hence the sign.
    void LockPropStreaming(bool release) override { PropStreamingLock += release ? -1 : 1; }
    // The lock count is the whole content of the blob. If the grid is written with one lock held,
    // ReadFrom later leaves 1 in GridBlobRead.
    void WriteTo(TStream* stream) override { stream->WriteBuffer(&PropStreamingLock, sizeof(Integer)); }
    void ReadFrom(TStream* stream) override { stream->ReadBuffer(&GridBlobRead, sizeof(Integer)); }
    // The kinds back to the settings of a fresh grid of the same shape.
    void ResetProperties(TgdPropKinds kinds) override
    {
        // Logged before the size is taken below, so this entry survives the cut at the end.
        Add("ResetProperties", kinds.Mask());
        // Quietly: what the columns report on the way is not logged.
        size_t logged = Log.size();
        // Starts at column 1; the fixed column 0 keeps its properties.
        if (kinds.Contains(pkCols))
            for (Integer c = 1; c <= Cols; ++c)
                Col(c)->ResetProps(AllPropIds());
        if (kinds.Contains(pkRows))
            for (Integer r = 1; r <= Rows; ++r)
                if (TgdRow* row = GridRowsList->GetRow(r)) {
                    row->ResetProps(AllPropIds());
                    // A row without settings of its own need not exist, so it may be freed here.
                    // The row pointer must not be used after this call.
                    GridRowsList->FreeIfDefault(r);
                }
        if (kinds.Contains(pkCells))
            CellProps->ResetProps(AllPropIds(), true);
        // Cuts off just what was added since the size was taken; earlier entries of the test
        // remain.
        Log.resize(logged);
    }
    void ResetColProps(TgdPropIdSet ids) override
    {
        // Unlike ResetProperties, this keeps whatever the columns report while they are reset, and
        // those entries follow this one. The row and cell versions work alike.
        Add("ResetColProps", ids.Mask());
        for (Integer c = 1; c <= Cols; ++c)
            Col(c)->ResetProps(ids);
    }
    void ResetRowProps(TgdPropIdSet ids) override
    {
        Add("ResetRowProps", ids.Mask());
        // Rows without an object already have the defaults and are passed over.
        for (Integer r = 1; r <= Rows; ++r)
            if (TgdRow* row = GridRowsList->GetRow(r)) {
                row->ResetProps(ids);
                GridRowsList->FreeIfDefault(r);
            }
    }
    void ResetCellProps(TgdPropIdSet ids) override
    {
        Add("ResetCellProps", ids.Mask());
        CellProps->ResetProps(ids, true);
    }
    // Columns, rows and cells of a grid of the same shape, and its values.
    void AssignProperties(GridHost* source, TgdPropKinds kinds, bool withData) override
    {
        // The source must be a FakeGridHost too; nothing checks it. It also needs at least as many
        // columns as this host, since the loop below runs over the columns of this one.
        auto* from = static_cast<FakeGridHost*>(source);
        if (kinds.Contains(pkCols)) {
            // The default width is the host's own and no column carries it, so it is copied along
            // with the columns.
            DefaultColWidth = from->DefaultColWidth;
            for (Integer c = 1; c <= Cols; ++c)
                Col(c)->Assign(from->Col(c));
        }
        // Copies the rows that exist in the source, creating them here where needed. A row that
        // exists only in this host keeps its settings.
        if (kinds.Contains(pkRows))
            for (Integer r = 1; r <= Rows; ++r)
                if (TgdRow* row = from->GridRowsList->GetRow(r))
                    GridRowsList->NeedRow(r)->Assign(row);
        if (kinds.Contains(pkCells))
            CellProps->Assign(*from->CellProps);
        // The values go into a fresh store, so nothing of the old one is left. If the source
        // stores no data, the store here stays as it was.
        if (withData && from->Store) {
            Store = std::make_unique<Tgd2DStorage>();
            Store->Assign(from->Store.get());
        }
    }
    // Having a store is what "on" means; there is no separate flag.
    bool GetStoreData() const override { return Store != nullptr; }
    // Needs a store, so the caller asks GetStoreData first.
    void WriteData(TStream* stream) override { Store->SaveToStream(stream); }
    void ReadData(TStream* stream) override
    {
        // Reading turns data storage on when it was off, so a stream with values can be loaded
        // into a host that has none.
        if (!Store)
            Store = std::make_unique<Tgd2DStorage>();
        // The column map applies to this load if one has been made; otherwise null is passed.
        Store->LoadFromStream(stream, ColumnMap.get());
    }
    bool IsRowsStored() const override { return RowsStored; }
    void SetCols(Integer n) override
    {
        Add("SetCols", n);
        // The new count must be in place before UpdateCount, which gets no argument and has to ask
        // the host. The sizes follow the constructor: 6 columns mean 6 visible items from 1 and a
        // selection of 7.
        Cols = n;
        GridColsList->UpdateCount();
        VisibleCols.SetCount(n, 1);
        ColSelection.SetSize(n + 1);
    }
    void SetRows(Integer n) override
    {
        Add("SetRows", n);
        // The same order as in SetCols: first the count the host reports, then the lists that
        // depend on it.
        Rows = n;
        GridRowsList->UpdateCount();
        VisibleRows.SetCount(n, 1);
        RowSelection.SetSize(n + 1);
    }
    void SetDefaultColWidth(Integer w) override { Add("SetDefaultColWidth", w); DefaultColWidth = w; }
    void SetDefaultRowHeight(Integer h) override { Add("SetDefaultRowHeight", h); DefaultRowHeight = h; }
    // Made on first use and then kept, so entries added by several callers collect in one map
    // until FreeColumnMap.
    TgdIntegerList& NeedColumnMap() override
    {
        if (!ColumnMap)
            ColumnMap = std::make_unique<TgdIntegerList>();
        return *ColumnMap;
    }
    GridHost* CreateScratchGrid() override
    {
        Add("CreateScratchGrid");
        // Has the same shape but fresh properties, an empty log and no store. The caller takes
        // ownership.
        return new FakeGridHost(Cols, Rows);
    }

    [[noreturn]] void GridError(const String& message) override
    {
        // Has to throw, as the function is declared never to return. The prefix tells a test that
        // the error came through the host.
        throw EInvalidGridOperation("FakeGrid: " + message);
    }

private:
    // Builds one entry from the name and the arguments. Each argument is converted to Int64, so
    // flags appear as 0 or 1, and strings or variants cannot be passed: Add("ChangeColWidth", 2,
    // 80) gives "ChangeColWidth(2,80)".
    template <class... A>
    void Add(const char* name, A... args)
    {
        std::string s = std::string(name) + "(";
        // The fold below runs from left to right and clears this after the first argument, so
        // commas appear only between arguments. With no arguments the result is "Name()".
        bool first = true;
        ((s += (first ? "" : ",") + std::to_string(Int64(args)), first = false), ...);
        Log.push_back(s + ")");
    }
};

// A drop-down grid holding the combo settings, recording the setters called on it.
class FakeComboGrid : public TgdComboDropDown {
public:
    explicit FakeComboGrid(FakeGridHost* owner) : Owner(owner) {}
    // Not owned. The host creates this grid through CreateComboGrid and has to outlive its use of
    // GetOwnerGrid.
    FakeGridHost* Owner;
    // Holds the property values behind the getters, while Calls keeps the order in which the
    // setters ran.
    TgdComboGridSettings Settings{this};
    std::vector<std::string> Calls;
    bool Loading = false;

// Each setter records its name without the value, then stores the value, so a test checks the call
// in Calls and the result through the getter.
#define FAKE_COMBO_PROPERTY(Name, Type)                                                      \
    Type Get##Name() const override { return Settings.Get##Name(); }                        \
    void Set##Name(Type value) override                                                      \
    {                                                                                        \
        Calls.push_back("Set" #Name);                                                       \
        Settings.Set##Name(value);                                                           \
    }
    FAKE_COMBO_PROPERTY(DropDownRows, Integer)
    FAKE_COMBO_PROPERTY(DropDownCols, Integer)
    FAKE_COMBO_PROPERTY(ValueCol, Integer)
    FAKE_COMBO_PROPERTY(ComboDisplayCol, Integer)
    FAKE_COMBO_PROPERTY(ValueColSorted, bool)
    FAKE_COMBO_PROPERTY(CompareType, TgdComboCompareType)
    FAKE_COMBO_PROPERTY(AutoSearch, TgdComboAutoSearchType)
    FAKE_COMBO_PROPERTY(AutoFill, bool)
    FAKE_COMBO_PROPERTY(AutoFillConvertCase, TgdConvertCase)
    FAKE_COMBO_PROPERTY(DropDownStyle, TgdDropDownStyle)
#undef FAKE_COMBO_PROPERTY
    bool GetAutoLookup() const override { return Settings.GetAutoLookup(); }
    // Written outside the macro because the value is recorded as a call but not stored;
    // GetAutoLookup goes on answering from Settings.
    void SetAutoLookup(bool) override { Calls.push_back("SetAutoLookup"); }

    GridHost* GetOwnerGrid() const override { return Owner; }
    void SetOwnerCombo(TgdCombo*) override {}
    void PlaceOn(TgdDropDownForm*) override {}
    bool IsLoadingLayout() const override { return Loading; }
    void RestoreDefaults() override
    {
        Calls.push_back("RestoreDefaults");
        // Replaces the settings as a whole, so no single setters show up in Calls, just the one
        // entry.
        Settings = TgdComboGridSettings(this);
    }
    // True releases the lock, as in the host's locks, hence "DrawUnlock" for it.
    // SetDropDownFitLock follows the same rule.
    void SetDrawLock(bool v) override { Calls.push_back(v ? "DrawUnlock" : "DrawLock"); }
    void SetDropDownFitLock(bool v) override { Calls.push_back(v ? "FitUnlock" : "FitLock"); }
    void UpdateDropDownSize(Integer cols, Integer rows) override
    {
        Calls.push_back("UpdateDropDownSize(" + std::to_string(cols) + "," + std::to_string(rows) + ")");
    }
    void FitDropDownColWidth(Integer width) override
    {
        Calls.push_back("FitDropDownColWidth(" + std::to_string(width) + ")");
    }
    // The stream holds the rows shown.
    void WriteTo(TStream* stream) override
    {
        // A single Integer is the whole stream, and ReadFrom must read the same size. Of the
        // settings, just the row count survives a round trip.
        Integer rows = Settings.GetDropDownRows();
        stream->WriteBuffer(&rows, sizeof rows);
    }
    void ReadFrom(TStream* stream) override
    {
        Integer rows = 0;
        stream->ReadBuffer(&rows, sizeof rows);
        // Goes straight to Settings, so loading adds no "SetDropDownRows" to Calls.
        Settings.SetDropDownRows(rows);
    }
    void ClearName() override { Calls.push_back("ClearName"); }
    void AssignFrom(TgdComboDropDown* source) override
    {
        // The source must be a FakeComboGrid. Its recorded calls and its Loading flag are not
        // taken over.
        Settings = static_cast<FakeComboGrid*>(source)->Settings;
    }
};

// Inline because the header may be included by several test sources, which would otherwise each
// define the function.
inline TgdComboDropDown* FakeGridHost::CreateComboGrid() { return new FakeComboGrid(this); }

} // namespace gridtest
