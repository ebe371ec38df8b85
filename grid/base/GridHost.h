// What the column, row and cell property objects, the current cell, the combos and the
// layout stream ask of the grid control that owns them. The grid control implements it;
// the property model is built and tested against it alone, so that this library does not
// depend on the grid control.
#pragma once

#include "grid/base/GDButtons.h"
#include "grid/base/GDPropIds.h"

class TFont;
class TgdVisibleItems;
class TgdSelection;
class TgdIntegerList;
class TgdGridCols;
class TgdColCollection;
class TgdPropCollection;
class TgdCellCollection;
class TgdGridStreamComponent;
class TStream;
class TgdGridRows;
class TgdCellPropSet;
class TgdCellElement;
class TgdCoordList;
class Variant;
class TgdCustomGridControl;
class TgdCombo;
class TgdCurrentCell;
class TgdComboDropDown;
class TgdDropDownForm;
struct HWND__;
using HWND = HWND__*;

// Kinds of CheckIndexRange.
enum TgdIndexKind : uint8_t { ikRow = 0, ikCol = 1 };

class GridHost : public TgdLinkedGrid {
public:
    // ---- counts, positions and sizes (display positions count from 0: row bar, heading)
    virtual Integer GetCols() const = 0;
    virtual Integer GetRows() const = 0;
    virtual Integer GetColCount() const = 0;
    // The base fixed-column count (row bar included).
    virtual Integer GetFixedCols() const = 0;
    virtual Integer GetColWidths(Integer displayCol) const = 0;
    virtual Integer GetDefaultColWidth() const = 0;
    virtual Integer GetLeftCol() const = 0;
    // The last display column in view (0 without a window).
    virtual Integer GetLastVisibleCol() = 0;
    // The current cell's display column (0 or less: none) and data row.
    virtual Integer GetCurrentDisplayCol() const = 0;
    virtual Integer GetCurrentDataRow() const = 0;
    // The DataCol shown at a display column; -1 outside 0..ColCount-1.
    virtual Integer DataColAt(Integer displayCol) const = 0;
    // The row bar width the grid keeps and whether the grid fixed it itself.
    virtual bool IsRowBarWidthFixed() const = 0;
    virtual void SetRowBarWidth(Integer width) = 0;

    // ---- the same for rows
    virtual Integer GetRowCount() const = 0;
    virtual Integer GetRowHeights(Integer displayRow) const = 0;
    virtual Integer GetDefaultRowHeight() const = 0;
    // The default row height as designed (before the grid fitted it to its font).
    virtual Integer GetDesignDefaultRowHeight() const = 0;
    virtual Integer GetTopRow() const = 0;
    // The current cell's display row (0 or less: none) and data column.
    virtual Integer GetCurrentDisplayRow() const = 0;
    virtual Integer GetCurrentDataCol() const = 0;
    virtual bool IsHeadingHeightFixed() const = 0;
    virtual void SetHeadingHeight(Integer height) = 0;
    // The last row of a grid in gmEditInsert mode.
    virtual bool IsInsertModeLastRow(Integer displayRow) = 0;
    virtual bool IsListBoxSingleSelect() const = 0;

    // ---- state the property objects share with the grid
    virtual TgdGridCols& GetGridCols() = 0;
    virtual TgdVisibleItems& GetVisibleCols() = 0;
    virtual TgdSelection& GetColSelection() = 0;
    virtual TgdGridRows& GetGridRows() = 0;
    virtual TgdVisibleItems& GetVisibleRows() = 0;
    virtual TgdSelection& GetRowSelection() = 0;
    // Data columns and rows that keep their own copy of the grid font.
    virtual TgdIntegerList& GetFontKeepingCols() = 0;
    virtual TgdIntegerList& GetFontKeepingRows() = 0;
    virtual TFont* GetFont() = 0;
    virtual TFont* GetHeadingFont() = 0;
    // Whether index errors raise (on by default) or answer nothing.
    virtual bool GetRangeErrors() const = 0;
    // A combo's drop-down grid: columns, rows and cells make no combos of their own.
    virtual bool IsComboGrid() const = 0;
    // Being read from or written to a form or layout stream (or the owner grid is).
    virtual bool IsLoadingLayout() const = 0;
    virtual bool IsSavingLayout() const = 0;

    // ---- repainting and the editor
    // Invalidate unless repainting is held off; false when held off.
    virtual bool ColPropChanged(Integer displayCol) = 0;
    virtual bool RowPropChanged(Integer displayRow) = 0;
    virtual bool CellPropChanged(Integer displayCol, Integer displayRow) = 0;
    virtual void InvalidateCol(Integer displayCol) = 0;
    virtual void InvalidateRow(Integer displayRow) = 0;
    virtual void InvalidateCell(Integer displayCol, Integer displayRow) = 0;
    virtual void InvalidateGrid() = 0;
    virtual void ResetEditor(bool forced) = 0;
    virtual void HideFocus(bool updateNow) = 0;
    virtual void ShowFocus(bool updateNow) = 0;
    virtual void ColMaxLengthChanged(Integer displayCol, Integer maxLength) = 0;
    virtual void UpdateEditorMask() = 0;
    virtual bool UpdateCheckBoxValues() = 0;
    // Drops stored values that no longer fit; below 1 means every column or row.
    virtual void CheckStoredData(Integer dataCol, Integer dataRow) = 0;

    // ---- widths, visibility and moving of columns
    virtual bool ChangeColWidth(Integer displayCol, Integer width) = 0;
    virtual void DoColResizedNotify(Integer dataCol) = 0;
    // Whether the current cell may be left for that position (ending an edit); false refuses.
    virtual bool CheckEndEdit(Integer dataCol, Integer dataRow, bool flag) = 0;
    virtual void ValidateCurrentCol(Integer displayCol, bool forward, bool skipReadOnly) = 0;
    virtual bool SkipsReadOnlyCells() const = 0;
    virtual void CheckTopLeft(bool holdsLock) = 0;
    // False increments, true decrements the draw lock.
    virtual void SetDrawLock(bool value) = 0;
    virtual void DeselectCols(Integer from, Integer to) = 0;
    virtual void SetColsSelected(Integer start, Integer end, bool selected) = 0;
    virtual void RangeColHidden(Integer displayCol) = 0;
    virtual void UpdateScrollBars() = 0;
    virtual void FireSelectionChanged(bool flag) = 0;
    virtual void UpdateGridStatus() = 0;
    virtual void MoveColDisplay(Integer from, Integer to) = 0;
    virtual void MoveVisibleCol(Integer from, Integer to) = 0;
    virtual void MoveColWidth(Integer from, Integer to) = 0;
    virtual void MoveColSelection(Integer from, Integer to) = 0;
    virtual void FollowColMove(Integer from, Integer to) = 0;
    virtual void DoColMoved(Integer toDisplayCol, Integer count, bool byUser) = 0;

    // ---- heights, visibility, position and marks of rows
    virtual bool ChangeRowHeight(Integer displayRow, Integer height) = 0;
    virtual void DoRowResizedNotify(Integer dataRow) = 0;
    virtual void ValidateCurrentRow(Integer displayRow, bool forward, bool singleSelect,
                                    bool skipReadOnly) = 0;
    virtual void DeselectRows(Integer from, Integer to) = 0;
    virtual void RangeRowHidden(Integer displayRow) = 0;
    // With row selection on, selects the current row when it is not.
    virtual void SelectCurrentRow(bool flag) = 0;
    // Moves the row to another display position (firing OnRowMoved).
    virtual void SetRowDisplayRow(Integer dataRow, Integer displayRow) = 0;
    virtual void SetRowChanged(Integer dataRow, bool changed) = 0;
    virtual bool GetRowSelected(Integer dataRow) = 0;
    // Raises "Row index %d out of range" outside 1..Rows.
    virtual void SetRowSelected(Integer dataRow, bool selected) = 0;

    // ---- per-row settings: getters answer the row object's value, or the default when
    // the row has none; setters create the object for a value other than the default and
    // free it when everything in it is default again.
    virtual TColor GetRowColor(Integer dataRow);
    virtual void SetRowColor(Integer dataRow, TColor value);
    virtual TFont* GetRowFont(Integer dataRow);
    virtual void SetRowFont(Integer dataRow, TFont* value);
    virtual bool GetRowParentFont(Integer dataRow);
    virtual void SetRowParentFont(Integer dataRow, bool value);
    virtual bool GetRowKeepFont(Integer dataRow);
    virtual void SetRowKeepFont(Integer dataRow, bool value);
    virtual Integer GetRowHeight(Integer dataRow);
    virtual void SetRowHeight(Integer dataRow, Integer value);
    virtual bool GetRowVisible(Integer dataRow);
    virtual void SetRowVisible(Integer dataRow, bool value);
    virtual TAlignment GetRowAlignment(Integer dataRow);
    virtual void SetRowAlignment(Integer dataRow, TAlignment value);
    virtual bool GetRowAlign(Integer dataRow);
    virtual void SetRowAlign(Integer dataRow, bool value);
    virtual TgdHorzAlignment GetRowHorzAlignment(Integer dataRow);
    virtual void SetRowHorzAlignment(Integer dataRow, TgdHorzAlignment value);
    virtual TgdVertAlignment GetRowVertAlignment(Integer dataRow);
    virtual void SetRowVertAlignment(Integer dataRow, TgdVertAlignment value);
    virtual TgdButtonType GetRowButtonType(Integer dataRow);
    virtual void SetRowButtonType(Integer dataRow, TgdButtonType value);
    virtual TgdWordWrap GetRowWordWrap(Integer dataRow);
    virtual void SetRowWordWrap(Integer dataRow, TgdWordWrap value);
    virtual bool GetRowReadOnly(Integer dataRow);
    virtual void SetRowReadOnly(Integer dataRow, bool value);
    virtual bool GetRowIs3D(Integer dataRow);
    virtual void SetRowIs3D(Integer dataRow, bool value);
    virtual String GetRowMaskName(Integer dataRow);
    virtual void SetRowMaskName(Integer dataRow, String value);
    virtual bool GetRowParentCombo(Integer dataRow);
    virtual void SetRowParentCombo(Integer dataRow, bool value);
    virtual TgdDrawOption GetRowStretchPicture(Integer dataRow);
    virtual void SetRowStretchPicture(Integer dataRow, TgdDrawOption value);
    virtual TgdDrawOption GetRowShrinkPicture(Integer dataRow);
    virtual void SetRowShrinkPicture(Integer dataRow, TgdDrawOption value);
    virtual TgdDrawOption GetRowCenterPicture(Integer dataRow);
    virtual void SetRowCenterPicture(Integer dataRow, TgdDrawOption value);
    virtual TgdDrawOption GetRowKeepAspectRatio(Integer dataRow);
    virtual void SetRowKeepAspectRatio(Integer dataRow, TgdDrawOption value);
    virtual TgdControlType GetRowControlType(Integer dataRow);
    virtual void SetRowControlType(Integer dataRow, TgdControlType value);
    virtual TgdSpinOptions GetRowSpinOptions(Integer dataRow);
    virtual void SetRowSpinOptions(Integer dataRow, TgdSpinOptions value);
    virtual Double GetRowSpinIncrement(Integer dataRow);
    virtual void SetRowSpinIncrement(Integer dataRow, Double value);
    virtual TgdDateTimeDefComponent* GetRowDateTimeDef(Integer dataRow);
    virtual void SetRowDateTimeDef(Integer dataRow, TgdDateTimeDefComponent* value);
    virtual TgdDropDownStyle GetRowDropDownStyle(Integer dataRow);
    virtual void SetRowDropDownStyle(Integer dataRow, TgdDropDownStyle value);
    // The row's own combo; setting takes a copy of the combo's settings (nil frees it).
    virtual TgdCombo* GetRowCombo(Integer dataRow);
    virtual void SetRowCombo(Integer dataRow, TgdCombo* value);
    // Gives the row a combo of its own.
    virtual void AssignRowCombo(Integer dataRow);

    // Whether a per-row accessor works on the row: the base takes rows 0..Count-1 of the
    // row store (a setter raising through CheckIndexRange outside), the grid control its
    // data rows.
    virtual bool RowAccessible(Integer dataRow, bool forWrite);
    virtual Integer GetRowDisplayRow(Integer dataRow);
    virtual bool GetRowChanged(Integer dataRow) = 0;
    // The number the row got when it was added; -1 outside the rows.
    virtual Integer GetRowId(Integer dataRow);

    // ---- per-cell settings, stored in the grid's cell property set by property id
    // The element's value, or the id's default when the cell has no element.
    virtual Variant GetCellPropValue(Integer dataCol, Integer dataRow, Integer id, Integer sub = 0);
    // Through the cell property set: an element on the first value other than the default,
    // none again when everything is default.
    virtual bool SetCellPropValue(Integer dataCol, Integer dataRow, Integer id, const Variant& value,
                                  Integer sub = 0);
    virtual TColor GetCellColor(Integer dataCol, Integer dataRow);
    virtual void SetCellColor(Integer dataCol, Integer dataRow, TColor value);
    virtual bool GetCellParentFont(Integer dataCol, Integer dataRow);
    virtual void SetCellParentFont(Integer dataCol, Integer dataRow, bool value);
    virtual TAlignment GetCellAlignment(Integer dataCol, Integer dataRow);
    virtual void SetCellAlignment(Integer dataCol, Integer dataRow, TAlignment value);
    virtual bool GetCellAlign(Integer dataCol, Integer dataRow);
    virtual void SetCellAlign(Integer dataCol, Integer dataRow, bool value);
    virtual TgdHorzAlignment GetCellHorzAlignment(Integer dataCol, Integer dataRow);
    virtual void SetCellHorzAlignment(Integer dataCol, Integer dataRow, TgdHorzAlignment value);
    virtual TgdVertAlignment GetCellVertAlignment(Integer dataCol, Integer dataRow);
    virtual void SetCellVertAlignment(Integer dataCol, Integer dataRow, TgdVertAlignment value);
    virtual bool GetCellIs3D(Integer dataCol, Integer dataRow);
    virtual void SetCellIs3D(Integer dataCol, Integer dataRow, bool value);
    virtual TgdReadOnly GetCellReadOnly(Integer dataCol, Integer dataRow);
    virtual void SetCellReadOnly(Integer dataCol, Integer dataRow, TgdReadOnly value);
    virtual TgdWordWrap GetCellWordWrap(Integer dataCol, Integer dataRow);
    virtual void SetCellWordWrap(Integer dataCol, Integer dataRow, TgdWordWrap value);
    virtual TgdButtonType GetCellButtonType(Integer dataCol, Integer dataRow);
    virtual void SetCellButtonType(Integer dataCol, Integer dataRow, TgdButtonType value);
    virtual TgdDropDownStyle GetCellDropDownStyle(Integer dataCol, Integer dataRow);
    virtual void SetCellDropDownStyle(Integer dataCol, Integer dataRow, TgdDropDownStyle value);
    virtual String GetCellMaskName(Integer dataCol, Integer dataRow);
    virtual void SetCellMaskName(Integer dataCol, Integer dataRow, String value);
    virtual bool GetCellParentCombo(Integer dataCol, Integer dataRow);
    virtual void SetCellParentCombo(Integer dataCol, Integer dataRow, bool value);
    virtual TgdDrawOption GetCellStretchPicture(Integer dataCol, Integer dataRow);
    virtual void SetCellStretchPicture(Integer dataCol, Integer dataRow, TgdDrawOption value);
    virtual TgdDrawOption GetCellShrinkPicture(Integer dataCol, Integer dataRow);
    virtual void SetCellShrinkPicture(Integer dataCol, Integer dataRow, TgdDrawOption value);
    virtual TgdDrawOption GetCellCenterPicture(Integer dataCol, Integer dataRow);
    virtual void SetCellCenterPicture(Integer dataCol, Integer dataRow, TgdDrawOption value);
    virtual TgdDrawOption GetCellKeepAspectRatio(Integer dataCol, Integer dataRow);
    virtual void SetCellKeepAspectRatio(Integer dataCol, Integer dataRow, TgdDrawOption value);
    virtual TgdControlType GetCellOwnControlType(Integer dataCol, Integer dataRow);
    virtual void SetCellControlType(Integer dataCol, Integer dataRow, TgdControlType value);
    virtual TgdSpinOptions GetCellSpinOptions(Integer dataCol, Integer dataRow);
    virtual void SetCellSpinOptions(Integer dataCol, Integer dataRow, TgdSpinOptions value);
    virtual Double GetCellSpinIncrement(Integer dataCol, Integer dataRow);
    virtual void SetCellSpinIncrement(Integer dataCol, Integer dataRow, Double value);
    virtual TgdDateTimeDefComponent* GetCellDateTimeDef(Integer dataCol, Integer dataRow);
    virtual void SetCellDateTimeDef(Integer dataCol, Integer dataRow, TgdDateTimeDefComponent* value);
    virtual TFont* GetCellFont(Integer dataCol, Integer dataRow);
    virtual void SetCellFont(Integer dataCol, Integer dataRow, TFont* value);
    // The cell's own combo; setting takes a copy of the combo's settings (nil frees it).
    virtual TgdCombo* GetCellOwnCombo(Integer dataCol, Integer dataRow);
    virtual void SetCellCombo(Integer dataCol, Integer dataRow, TgdCombo* value);
    // Gives the cell a combo of its own.
    virtual void AssignCellCombo(Integer dataCol, Integer dataRow);

    virtual TgdCellPropSet& GetCellPropSet() = 0;
    // Cells whose element keeps a font copy, as (DataCol, DataRow) pairs.
    virtual TgdCoordList& GetFontKeepingCells() = 0;
    // Enter or remove a cell element in the grid's per-column and per-row cell indexes.
    virtual void AddCellIndex(TgdCellElement* element) = 0;
    virtual void RemoveCellIndex(TgdCellElement* element) = 0;
    virtual void ClearCellElementCache() = 0;
    // When the cell is the current cell, the editor shows its value again.
    virtual void RefreshCellValue(Integer dataCol, Integer dataRow) = 0;
    // The display position of a data column (0 outside 1..Cols) and of a data row.
    virtual Integer GetDisplayCol(Integer dataCol) const = 0;
    virtual Integer DisplayRowOf(Integer dataRow) const = 0;
    // True while updates are suspended or the grid is being read or destroyed.
    virtual bool IsUpdating() const = 0;
    virtual void InvalidateFocusRect(Integer displayCol, Integer displayRow, bool forced) = 0;
    // The font the grid draws the cell with.
    virtual TFont* FontAt(Integer dataCol, Integer dataRow) = 0;
    virtual void DateTimeDefFreed(TgdDateTimeDefComponent* def) = 0;

    // ---- the current cell and its editor
    virtual TgdCurrentCell* GetCurrentCell() = 0;
    virtual bool HandleAllocated() const = 0;
    // Outside design time, in an editing or browsing mode, nothing selected, with rows
    // and columns.
    virtual bool HasCurrentCell() const = 0;
    virtual bool CanEditCells() const = 0;
    virtual Integer DataRowAt(Integer displayRow) const = 0;
    virtual TgdControlType GetCurrentControlType() = 0;
    // The editor strategy of the current cell.
    virtual TgdCustomGridControl* GetCurrentEditor() = 0;
    // The cell's stored value.
    virtual Variant ReadCellValue(Integer dataCol, Integer dataRow) = 0;
    virtual void SetEditorValue(const Variant& value, bool flag, bool startEdit) = 0;
    // False increments, true decrements the lock of the editor's may-modify check.
    virtual void SetModifyCheckLock(bool value) = 0;
    virtual bool CheckCellValueType(TgdControlType type, const Variant& value) = 0;
    virtual bool BeginEdit() = 0;
    virtual bool CanEditCell(Integer dataCol, bool flag) = 0;
    virtual bool StartCellEdit(bool flag1, bool flag2) = 0;
    // 0 select all, 1 keep the selection, 2 caret only.
    virtual void SetEditorSelectMode(Integer mode) = 0;
    // A copy of the value as the control type stores it.
    virtual Variant ConvertCellValue(TgdControlType type, const Variant& value) = 0;
    virtual bool EnsureCellEditing(bool flag) = 0;
    virtual void CalcCellTextSize(Integer dataCol, Integer dataRow, Integer& height, Integer& lines) = 0;
    virtual TgdDrawOption StretchPictureAt(Integer dataCol, Integer dataRow) = 0;
    virtual TgdDrawOption ShrinkPictureAt(Integer dataCol, Integer dataRow) = 0;
    virtual TgdDrawOption CenterPictureAt(Integer dataCol, Integer dataRow) = 0;
    virtual TgdDrawOption KeepAspectRatioAt(Integer dataCol, Integer dataRow) = 0;
    // Makes the cell current and shows it (repainting it).
    virtual void GotoCell(Integer displayCol, Integer displayRow) = 0;
    virtual void UpdateWindow() = 0;
    // GridMode gmEditInsert.
    virtual bool IsEditInsertMode() const = 0;
    // Any row, column or cell-range selection.
    virtual bool HasSelection() const = 0;
    virtual void RefreshRowBar(Integer displayRow) = 0;
    virtual bool HideEditorIfShown(bool forced) = 0;
    // Clears every kind of selection.
    virtual void ClearSelection(bool update) = 0;
    virtual void SetCurrentPosition(Integer displayCol, Integer displayRow) = 0;
    // The LeftCol that brings the column into view.
    virtual Integer LeftColForCol(Integer leftCol, Integer displayCol, Integer kind) = 0;
    // The largest TopRow that still fills the client area.
    virtual Integer GetMaxTopRow() = 0;
    virtual void MoveTopLeft(Integer leftCol, Integer topRow) = 0;
    virtual void UpdateEditor() = 0;
    virtual void DrawRowIndicator(Integer displayRow) = 0;
    // Fires OnRowChanged and OnCellChanged when the current cell moved.
    virtual void ReportCellChanged() = 0;

    // ---- drop-downs
    virtual HWND GetWindowHandle() = 0;
    // The window of the grid's prepared combo drop-down grid (nullptr when none).
    virtual HWND GetComboGridWindow() = 0;
    virtual bool IsDateTimeDropDownWindow(HWND window) = 0;
    virtual bool IsDateTimeDroppedDown() = 0;
    virtual bool IsComboDroppedDown() = 0;
    // Being designed (for a drop-down grid: its owner grid).
    virtual bool InDesignMode() = 0;
    // Closes whichever drop-down is open.
    virtual void CloseDropDowns(bool reactivate) = 0;
    // A new combo for a column, row or cell of this grid.
    virtual TgdCombo* CreateCombo() = 0;
    // Forgets the combo when the drop-down was prepared for it.
    virtual void ComboRemoved(TgdCombo* combo) = 0;
    // A new drop-down grid for a combo of this grid; the combo owns it.
    virtual TgdComboDropDown* CreateComboGrid() = 0;
    // The grid's drop-down form, created on first use.
    virtual TgdDropDownForm* GetDropDownForm() = 0;
    virtual void SetupComboGrid(TgdComboDropDown* dropDown) = 0;
    virtual void InitComboGrid(TgdCombo* combo) = 0;
    // When the drop-down was prepared for that combo, the prepared state goes.
    virtual void ComboChanged(TgdCombo* combo, bool forget) = 0;

    // ---- cell texts, rows and fonts
    virtual Integer GetCellTextWidth(Integer dataCol, Integer dataRow) = 0;
    virtual void CellFontsChanged() = 0;

    // ---- combos and date/time definitions
    virtual void PrepareComboGrid() = 0;
    virtual void ResetCombo(bool reload) = 0;
    virtual void ClearDateTimeDropDown() = 0;
    virtual void DateTimeDefReplaced(TgdDateTimeDefComponent* def) = 0;
    virtual void LinkDateTimeDef(TgdDateTimeDefComponent* def) = 0;
    virtual void UnlinkDateTimeDef(TgdDateTimeDefComponent* def) = 0;

    // ---- layouts
    // A new layout stream component working on this grid; the caller owns it.
    virtual TgdGridStreamComponent* CreateStreamComponent();
    // Marks the grid as writing or reading a layout (IsSavingLayout, IsLoadingLayout).
    virtual void SetLayoutWriting(bool value) = 0;
    virtual void SetLayoutReading(bool value) = 0;
    // The update lock: the grid does not paint while it is held.
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
    // How a layout being read applies: true (the default) by position, its columns
    // matched by DataCol and its column count taken; false by field, its columns matched
    // by FieldName and the grid's columns kept.
    virtual bool GetLoadMode() const = 0;
    virtual void SetLoadMode(bool value) = 0;
    // The property ids a matched column is reset by while a layout is read.
    virtual TgdPropIdSet GetLoadPropIds() const = 0;
    virtual void SetLoadPropIds(TgdPropIdSet ids) = 0;
    // The map from streamed data columns to the grid's (0: dropped), created on first use.
    virtual TgdIntegerList& NeedColumnMap() = 0;
    virtual void FreeColumnMap() = 0;
    // A hidden grid of the grid's own class with the grid's owner and parent; the caller
    // owns it.
    virtual GridHost* CreateScratchGrid() = 0;
    // False increments, true decrements the lock that keeps the grid's own column, row
    // and cell properties and its cell values out of its component stream.
    virtual void LockPropStreaming(bool release) = 0;
    // The grid as a component stream, and back.
    virtual void WriteTo(TStream* stream) = 0;
    virtual void ReadFrom(TStream* stream) = 0;
    // The kinds back to the settings of a fresh grid of the grid's class.
    virtual void ResetProperties(TgdPropKinds kinds) = 0;
    // The named properties back to their defaults on every column, row or cell.
    virtual void ResetColProps(TgdPropIdSet ids) = 0;
    virtual void ResetRowProps(TgdPropIdSet ids) = 0;
    virtual void ResetCellProps(TgdPropIdSet ids) = 0;
    // Takes the kinds of properties (and the cell values when asked) of another grid.
    virtual void AssignProperties(GridHost* source, TgdPropKinds kinds, bool withData) = 0;
    // The collections a layout streams, empty or holding the non-default columns in
    // display order, the moved or non-default rows, the cells with settings; the caller
    // owns them.
    virtual TgdColCollection* CreateColCollection(bool withItems);
    virtual TgdPropCollection* CreateRowCollection(bool withItems);
    virtual TgdCellCollection* CreateCellCollection(bool withItems);
    virtual bool GetStoreData() const = 0;
    // The stored cell values in their "Data" form; reading turns StoreData on and maps
    // the columns through the column map.
    virtual void WriteData(TStream* stream) = 0;
    virtual void ReadData(TStream* stream) = 0;
    // Whether the grid streams its Rows.
    virtual bool IsRowsStored() const = 0;
    virtual void SetCols(Integer value) = 0;
    virtual void SetRows(Integer value) = 0;
    virtual void SetDefaultColWidth(Integer value) = 0;
    virtual void SetDefaultRowHeight(Integer value) = 0;

    // ---- errors
    // Raises EInvalidGridOperation "<grid name>: <message>"; does not return.
    [[noreturn]] virtual void GridError(const String& message) = 0;
    // True when minimum <= index <= maximum. Otherwise raises "Row index %d out of range"
    // or "Column index %d out of range" while range errors are on, else answers false.
    bool CheckIndexRange(TgdIndexKind kind, Integer index, Integer maximum, Integer minimum);

    virtual ~GridHost() = default;
};
