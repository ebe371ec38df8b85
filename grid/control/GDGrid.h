// The grid control: TgdBaseGrid keeps the grid's data model on top of the base grid's
// display geometry: data columns and data rows with their display order, settings at
// column, row and cell level, cell values, the current cell and the selections; it
// paints every cell itself through the shared off-screen canvas. TgdCustomGrid is the
// plain grid whose values the application fills, published as TgdGrid; TgdComboGrid is
// the drop-down grid of a combo.
//
// Positions: display column 0 is the row bar and display row 0 the heading; ColCount is
// Cols + 1 and RowCount Rows + 1. DataCol 1..Cols and DataRow 1..Rows name columns and
// rows whatever their display position.
//
// The grid's sources are split by topic: GDGridObject (creation, errors, scaling,
// messages), GDGridLevels (per-row and per-cell settings, positions), GDGridValues (cell
// values, check states, modes, moving the current cell), GDGridPaint (the paint pipeline,
// grid lines, row bar, locks), GDGridCells (effective attributes and cell painting),
// GDGridHost (the rest of what the property model asks of the grid), GDGridStreaming (the
// grid's own stream values and its layouts), GDGridAssign (taking over another grid,
// resetting settings), GDCustomGrid (the plain grid, its events and the combo grid) and
// GDGridPublish (the published properties).
#pragma once

#include "grid/base/GDButtons.h"
#include "grid/base/GDDropDown.h"
#include "grid/base/GDSelection.h"
#include "grid/base/GDVisibleItems.h"
#include "grid/base/Grids_gd.h"
#include "grid/base/GridHost.h"
#include "grid/control/GDGridTypes.h"

#include "platform/core/Lists.h"

#include <functional>
#include <memory>
#include <vector>

class TBitmap;
class TStringList;
class TgdCol;
class TgdRow;
class TgdCustomPropElement;
class TgdCustomPropSet;
class TgdEditGridControl;
class TgdCheckGridControl;
class TgdDefaultGridControl;
class Tgd2DStorage;
class TgdMemoryCanvas;
class TgdCustomGridReport;
class TgdXMLExport;
class TgdDateTimeControl;
class TPicture;
class TPopupMenu;

// ---- what the grid control loads at start-up ----
// A glyph by resource name ("GDDOTARROWRIGHT", "GDSPINUP" ...); nullptr when not loaded.
TBitmap* GridGlyph(const char* name);
// The off-screen canvas all grids paint through.
TgdMemoryCanvas& PaintMemoryCanvas();
// The 8 x 8 checker pattern (white where x + y is odd) shading pictures in colour.
TBitmap* CheckerBitmap();
// The grid's cursors, registered with the screen under these ids.
constexpr TCursor crGdArrowRev = 15000, crGdHorArrowRight = 15001, crGdVertArrowDown = 15002;
// The glyphs and cursors the grid loads, by resource name.
const std::vector<String>& GridBitmapNames();
const std::vector<String>& GridCursorNames();
// Loads the glyphs and cursors and makes the paint canvases and the checker pattern. A
// missing resource raises EResNotFound naming it and leaves nothing loaded.
void LoadGridResources(const std::vector<String>& bitmaps, const std::vector<String>& cursors);
void FreeGridResources();
// Publishes the grid's settings for the streams and property copying.
void RegisterGridProperties();

// A set of cell button types.
using TgdButtonTypes = Set<TgdButtonType>;

// The grid's own window timers: button tracking (50 ms) and spin repeat.
enum : UINT_PTR { gdButtonTimer = 1, gdSpinTimer = 2 };

class TgdBaseGrid : public TCustomGrid_gd, public GridHost {
    TALO_CLASS(TgdBaseGrid, TCustomGrid_gd)

public:
    explicit TgdBaseGrid(TComponent* AOwner);
    ~TgdBaseGrid() override;

    // "2.20.24"; writing it changes nothing.
    String GetVersion() const;
    void SetVersion(const String&) {}
    // The data columns and rows a new grid starts with.
    virtual Integer GetDefaultCols() const { return 4; }
    virtual Integer GetDefaultRows() const { return 4; }

    // ==== errors and checks ====================================================================
    // EInvalidGridOperation "<Name>: <message>" (in a combo drop-down grid "<owner's
    // Name>.Combo: <message>").
    [[noreturn]] void GridError(const String& message) override;
    // The same as EgdMaskError.
    [[noreturn]] void MaskError(const String& message);
    // Whether index errors raise (on by default) or make the checks answer false.
    bool GetRangeErrors() const override { return rangeErrors_; }
    void SetRangeErrors(bool value) { rangeErrors_ = value; }
    // Raises while the grid is inside its OnCellLoaded handling.
    bool CanGetCellProperty();
    // Whether the value suits the control type (always in design mode); raises otherwise.
    bool CheckCellValueType(TgdControlType type, const Variant& value) override;
    bool InDesignMode() override;
    // Being designed, or assigned from a grid that was.
    void SetAssignedFromDesign(bool value) { assignedFromDesign_ = value; }
    bool IsComboGrid() const override { return GetOwnerBaseGrid() != nullptr; }
    // The grid whose combo this drop-down grid is; nullptr for any other grid.
    virtual TgdBaseGrid* GetOwnerBaseGrid() const { return nullptr; }
    // False while the component is being loaded: the event dispatchers stay silent.
    virtual bool EventsEnabled() const;

    // ==== counts and the index model ===========================================================
    // Lines already removed by a running deletion no longer count, though the display
    // counts drop only when it is over.
    Integer GetCols() const override { return GetColCount() - 1 - pendingColDeletions_; }
    // The empty insert row of gmEditInsert, while shown, is the last display row and no
    // data row.
    Integer GetRows() const override
    {
        return GetRowCount() - 1 - (insertRowShown_ ? 1 : 0) - pendingRowDeletions_;
    }
    // Columns (rows) beyond the old count are appended with default settings; fewer
    // drop the last ones with their settings and values.
    void SetCols(Integer value) override;
    void SetRows(Integer value) override;
    Integer GetColCount() const override { return TCustomGrid_gd::GetColCount(); }
    Integer GetRowCount() const override { return TCustomGrid_gd::GetRowCount(); }
    Integer GetFixedCols() const override { return TCustomGrid_gd::GetFixedCols(); }
    Integer GetColWidths(Integer displayCol) const override { return TCustomGrid_gd::GetColWidths(displayCol); }
    Integer GetRowHeights(Integer displayRow) const override { return TCustomGrid_gd::GetRowHeights(displayRow); }
    Integer GetDefaultColWidth() const override { return TCustomGrid_gd::GetDefaultColWidth(); }
    Integer GetDefaultRowHeight() const override { return TCustomGrid_gd::GetDefaultRowHeight(); }
    void SetDefaultColWidth(Integer value) override { TCustomGrid_gd::SetDefaultColWidth(value); }
    void SetDefaultRowHeight(Integer value) override { TCustomGrid_gd::SetDefaultRowHeight(value); }
    Integer GetDesignDefaultRowHeight() const override { return GetDefaultRowHeight(); }
    Integer GetLeftCol() const override { return TCustomGrid_gd::GetLeftCol(); }
    Integer GetTopRow() const override { return TCustomGrid_gd::GetTopRow(); }

    // The column of a DataCol (1..Cols) or of a field name (any case); raises "Column
    // index %d out of range" or "Unknown field name '%s'".
    TgdCol* GetCol(const Variant& index);
    // The display position of a data column (0 for the row bar's 0; 0 outside 0..Cols).
    Integer GetDisplayCol(Integer dataCol) const override;
    // Ignored outside 1..Cols.
    void SetDisplayCol(Integer dataCol, Integer displayCol);
    // -1 outside 1..Cols.
    Integer DisplayColOf(Integer dataCol) const;
    // The display row of a data row; 0 outside 0..Rows.
    Integer DisplayRowOf(Integer dataRow) const override;
    // -1 outside 1..Rows.
    Integer GetRowDisplayRow(Integer dataRow) override;
    // Moves the row to another display position; OnRowMoved fires.
    void SetRowDisplayRow(Integer dataRow, Integer displayRow) override;
    // The data position shown at a display position; -1 outside.
    Integer DataColAt(Integer displayCol) const override;
    Integer DataRowAt(Integer displayRow) const override;
    // The same without the row bar (heading): display positions 1..Cols (Rows).
    Integer DataColOfDisplayCol(Integer displayCol) const;
    Integer DataRowOfDisplayRow(Integer displayRow) const;
    // Write one entry of the display-to-data maps; ignored outside 1..Cols (Rows).
    void SetDataColAt(Integer displayCol, Integer dataCol);
    void SetDataRowAt(Integer displayRow, Integer dataRow);
    // The data row with that key (binary search over the ascending keys); -1 when none.
    Integer FindRowById(Integer id);
    // The first data column with that id (its creation number); -1 when none.
    Integer FindColById(Integer id);

    // ==== per-row settings (the accessors of GridHost range-check 1..Rows) =====================
    bool RowAccessible(Integer dataRow, bool forWrite) override;
    // Range-tolerant readers for painting and navigation.
    bool RowVisibleAt(Integer dataRow);
    bool RowReadOnlyAt(Integer dataRow);
    // Whether a data row has settings of its own (the row level of the effective
    // attributes, read through the per-row accessors).
    virtual bool HasRowLevel(Integer dataRow);
    bool RowChangedAt(Integer dataRow) const;
    bool RowSelectedAt(Integer dataRow) const;
    // The row-bar changed mark; for the current row also its pending changes.
    bool GetRowChanged(Integer dataRow) override;
    void SetRowChanged(Integer dataRow, bool changed) override;
    bool GetRowSelected(Integer dataRow) override;
    void SetRowSelected(Integer dataRow, bool selected) override;

    // ==== per-cell settings =========================================================================
    // Getters look through the one-entry cache without range checks; setters check the
    // cell and create or drop its element.
    Variant GetCellPropValue(Integer dataCol, Integer dataRow, Integer id, Integer sub = 0) override;
    bool SetCellPropValue(Integer dataCol, Integer dataRow, Integer id, const Variant& value,
                          Integer sub = 0) override;
    // The cell's element, nil when none. Range-checked: raises outside the grid and
    // does not search when neither the column nor the row has cells with settings.
    TgdCellElement* FindCellElement(Integer dataCol, Integer dataRow, bool rangeChecked);
    // A new element for the cell, added to the cell property set.
    virtual TgdCellElement* AddCellElement(Integer dataCol, Integer dataRow);
    // A number and an object reference (not owned) the application keeps with a cell.
    Integer GetCellData(Integer dataCol, Integer dataRow);
    void SetCellData(Integer dataCol, Integer dataRow, Integer value);
    TObject* GetCellObject(Integer dataCol, Integer dataRow);
    void SetCellObject(Integer dataCol, Integer dataRow, TObject* value);
    // While a layout or the grid is read, a cell gets a font of its own to read into.
    TFont* GetCellFont(Integer dataCol, Integer dataRow) override;
    // The cell's own read-only setting, no cache, no checks.
    virtual TgdReadOnly CellReadOnlyAt(Integer dataCol, Integer dataRow);
    // The element holding a cell's own settings (the cell level of the effective
    // attributes); nil when the cell has none.
    virtual TgdCustomPropElement* CellLevelAt(Integer dataCol, Integer dataRow);
    TgdCellPropSet& GetCellPropSet() override { return *cellProps_; }
    TgdCoordList& GetFontKeepingCells() override { return fontKeepingCells_; }
    void AddCellIndex(TgdCellElement* element) override;
    void RemoveCellIndex(TgdCellElement* element) override;
    // Rebuilds both cell indexes from the cell property set (after the set was assigned).
    void RebuildCellIndexes();
    // The rows (columns) of a column (row) that have cells with settings; nil when none.
    TgdIntegerSet* ColCellIndex(Integer dataCol) const;
    TgdIntegerSet* RowCellIndex(Integer dataRow) const;
    void ClearCellElementCache() override;

    // ==== cell texts =================================================================================
    // Height (+1) and line count of a text laid out in width pixels with the font.
    void CalcTextSize(const String& text, Integer width, TFont* font, TgdWordWrap wordWrap,
                      Integer& height, Integer& lines);
    // Both 0 unless the cell is a text cell of the grid.
    void CalcCellTextSize(Integer dataCol, Integer dataRow, Integer& height, Integer& lines) override;
    Integer GetCellTextWidth(Integer dataCol, Integer dataRow) override;
    // The width a cell's text is laid out in: the column's width less the grid line and 3
    // pixels, less the width of the cell's button when it has one.
    Integer CellTextRoom(Integer dataCol, Integer dataRow);
    // A cell value's text on one line in the grid's font; line breaks count as a space
    // unless word wrap is on for the cell (its own, or the grid's while it has none).
    Integer ValueTextWidth(const Variant& value, TgdWordWrap cellWordWrap);
    Integer GetCellTextHeight(Integer dataCol, Integer dataRow);
    Integer GetCellTextLines(Integer dataCol, Integer dataRow);
    // One line of the grid's Font on its canvas; 0 without a window.
    Integer FontLineHeight();

    // ==== values ===================================================================================
    bool GetStoreData() const override { return store_ != nullptr; }
    virtual void SetStoreData(bool value);
    Tgd2DStorage* GetStore() const { return store_.get(); }
    // Unassigned outside the grid and for ctNone cells; otherwise the edited value, or
    // the stored one as OnCellLoaded leaves it.
    virtual void ReadCellValue(Integer dataCol, Integer dataRow, Variant& value);
    Variant ReadCellValue(Integer dataCol, Integer dataRow) override;
    // Stores (StoreData) and repaints the cell; nothing outside the grid.
    virtual void WriteCellValue(Integer dataCol, Integer dataRow, const Variant& value);
    // 0 unchecked, 1 checked, 2 grayed, through the cell's check-box values.
    Integer GetCellCheckState(Integer dataCol, Integer dataRow);
    void SetCellCheckState(Integer dataCol, Integer dataRow, Integer state);
    // Drops stored values that no longer fit their cell's control type: one cell, a
    // column (dataRow < 1), a row (dataCol < 1) or all (both < 1).
    void CheckStoredData(Integer dataCol, Integer dataRow) override;
    // The stored value (Unassigned without StoreData), picture references resolved.
    Variant GetStoredValue(Integer dataCol, Integer dataRow, TgdControlType type);
    void StoreValue(Integer dataCol, Integer dataRow, const Variant& value, TgdControlType type);
    // The form in which a value is stored or edited: texts 8-bit; for ctText every other
    // value but Empty and Null as text.
    Variant ConvertCellValue(TgdControlType type, const Variant& value) override;
    // The type byte a value is stored with.
    static Byte StoredValueType(TgdControlType type, const Variant& value);
    // Whether a stored type byte fits a control type.
    static bool StoredTypeFits(Byte storedType, TgdControlType type);
    // The editor of the current cell shows the cell's mask again.
    void RefreshCellValue(Integer dataCol, Integer dataRow) override;
    void SetEditorValue(const Variant& value, bool selectAll, bool byUser) override;
    // What stands for no value in a cell of the control type: an empty text, the grayed
    // check state; Unassigned for the others.
    static Variant EmptyValueOf(TgdControlType type);
    void UpdateEditorMask() override;
    bool UpdateCheckBoxValues() override;
    void CellFontsChanged() override;
    // Names of the image lists stored picture references name.
    TStringList* GetImageListIds() const { return imageListIds_.get(); }
    // The picture of the ImageList a value names; nil when none.
    TBitmap* FindPicture(const Variant& value);
    // The name a picture of the image list is shown with ("group.name").
    static String PictureName(TgdImageListComponent* list, const TgdImageItem& item);
    void ImageLinkChanged() override { Invalidate(); }
    void ImageLinkReleased() override { Invalidate(); }
    void DateTimeDefRemoved(TgdDateTimeDefComponent* def) override;
    // Points the canvas back at the memory canvas while a buffered paint runs.
    void RestoreCanvasHandle();

    // ==== spin buttons and the clipboard keys ==========================================================
    // Fires OnSpinIncrement; the handler may change the value or refuse the step.
    void SpinIncrementCell(Integer dataCol, Integer dataRow, bool& accept, Integer& length, Integer& start,
                           Variant& value, bool up);
    // Steps the value of a spin cell up or down.
    void SpinCellValue(Integer dataCol, Integer dataRow, bool up);
    void KeyCopy();
    void KeyCut();
    void KeyPaste();

    // ==== modes =========================================================================================
    bool EditModeActive() const;
    bool CellModeActive() const;
    bool CanEditCells() const override;
    bool HasCurrentCell() const override;
    bool SkipsReadOnlyCells() const override;
    bool IsListBoxSingleSelect() const override;
    bool ModifyCheckAllowed() const { return modifyCheckLock_ == 0; }
    // True while the grid handles its own loss of the focus (the edit committed on the way out).
    bool IsExiting() const { return exitCount_ > 0; }
    Integer GetModifyCheckLock() const { return modifyCheckLock_; }
    void SetModifyCheckLock(bool release) override;
    bool IsEditInsertMode() const override { return gridMode_ == gmEditInsert; }
    bool IsInsertModeLastRow(Integer displayRow) override;
    // Whether the display row is the shown insert row.
    bool IsInsertRow(Integer displayRow) { return insertRowShown_ && IsInsertModeLastRow(displayRow); }
    bool GetInsertRowShown() const { return insertRowShown_; }
    // Shows or hides the insert row (the previous state is kept) without applying it.
    void SetInsertRowShown(bool value);
    // Applies a data row count: RowCount becomes rows, the insert row and the heading.
    void UpdateRowCount(Integer rows);
    // Applies a column count: ColCount becomes cols and the row bar; repaints the columns
    // that came into view or the room they left, then the frozen columns, the top-left
    // cell and the scroll bars follow.
    void ApplyColCount(Integer cols);
    // Sizes the row-changed marks to RowCount (marks beyond it are dropped).
    void ResizeChangedBits();
    // 0 nothing, 1 columns, 2 rows, 3 a cell range.
    Integer GetSelectionKind() const { return selectionKind_; }
    bool HasSelection() const override { return selectionKind_ != 0; }
    TgdSelection& GetRowSelection() override { return rowSelection_; }
    TgdSelection& GetColSelection() override { return colSelection_; }

    // ==== the current cell ==============================================================================
    Integer GetCurrentDisplayCol() const override { return curCol_; }
    Integer GetCurrentDisplayRow() const override { return curRow_; }
    Integer GetCurrentDataCol() const override;
    Integer GetCurrentDataRow() const override;
    // Makes the row holding DataRow (0..RowCount-1) current, keeping the column.
    void SetCurrentDataRow(Integer dataRow);
    // The route of the current-cell setters: leaves the cell, moves, reports the change.
    void MoveToCell(Integer displayCol, Integer displayRow);
    void MoveCurrentToData(Integer dataCol, Integer dataRow);
    TgdCurrentCell* GetCurrentCell() override { return currentCell_.get(); }
    bool CurrentCellInView();
    void StoreCurrentCell(Integer displayCol, Integer displayRow);
    void SetCurrentPosition(Integer displayCol, Integer displayRow) override;
    virtual void SetCurrentPosition(Integer displayCol, Integer displayRow, bool flag, bool insertFlag);
    void MoveCurrentCell(Integer displayCol, Integer displayRow, bool flag, bool insertFlag);
    void ResetEditorShown();
    void GotoCell(Integer displayCol, Integer displayRow) override;
    // Reports a move of the current cell: OnColChanged (not in gmListBox), OnRowChanged,
    // then OnCellChanged, each only when something changed since the last report.
    void ReportCellChanged() override;
    // True when the current DataCol differs from the one reported last (oldCol).
    bool CheckColChanged(Integer& oldCol);
    virtual bool CheckRowChanged(Variant& oldRow);
    virtual void NotifyCellChanged(Integer oldCol, const Variant& oldRow);
    // Makes a data cell current (its display position looked up) and reports it; when it
    // is current already, only data that moved under the current cell is recorded.
    void SetCurrentDataCell(Integer dataCol, Integer dataRow);
    // Both validations for the current cell.
    void ValidateCurrentCell();
    // The mouse action under way; a change is reported through OnMouseStatusChanged.
    TgdMouseStatus GetMouseStatus() const { return mouseStatus_; }
    void SetMouseStatus(TgdMouseStatus status);
    void ReportMouseStatus();

    // ==== the in-place editor and the edit life cycle (GDGridEditor, GDGridEdit) =====================
    // The editor may stand on the current cell: nothing selected, an edit mode, the cell
    // neither read-only nor shown as selected; placeable also needs it in view.
    bool CanShowCellEditor();
    bool EditorPlaceable();
    // The current cell is in edit mode (caret in the editor).
    bool IsCellEditing();
    // The grid or its editor has the focus (the editor stands in for the grid).
    bool GridHasFocus();
    // The grid takes the focus, also from its own editor.
    void TakeFocus();
    // A drop-down list takes the focus only while it is open on a grid being designed; at
    // run time the focus stays with the grid it drops from.
    virtual bool CanTakeFocus();
    void SetFocus() override;
    // Gives the editor control the current cell's place and look.
    virtual void SetupEditor(TgdCustomGridControl* control);
    // Hides the editor control; with refocus the cell under it repaints.
    void HideEditor(bool refocus);
    void RemoveEditor(bool invalidateOld);
    // The editor is in edit mode on the current cell: the keys typed into the grid are its.
    bool EditorTakesKeys();
    // At the end of a paint that asked for it: the placed editor control is shown over the
    // current cell in edit mode, with the focus when it should take it.
    void ShowEditorControl();
    // The shown editor takes the focus: the grid or the editor has it, no key move waits to
    // give it back and no press waits to be handed over, no drop-down is open.
    bool EditorShouldFocus();
    // Hands the press kept for the editor to its window as the editor's own press, so that
    // it places the caret (or toggles the check box); select: the text is then selected
    // whole. The editor then takes the focus when it should.
    void ForwardMouseToEditor(bool select);
    // The look OnGetDrawInfo gave the current cell reaches the shown editor.
    void ApplyEditorDrawInfo(const TgdDrawInfo& info);
    // The editor control stands shown on this cell and draws it.
    bool EditorDrawsCell(const TgdCellDrawRecord& cell);
    // The shown editor holds another value than this one of its cell.
    // The current cell's editor takes a value written into the cell (the paint aside).
    void TakeValueIntoEditor(Integer dataCol, Integer dataRow, const Variant& value, const TgdCellDrawRecord& cell);
    bool EditorOutOfSight(const TgdCellDrawRecord& cell);
    bool ShownValueDiffers(const Variant& value);
    // The editor strategy of the control type becomes the current one.
    void SelectGridControl(TgdControlType type);
    // selectMode: 0 select the whole text, 1 keep the selection, 2 caret without selection.
    void SetEditorActive(bool active, bool reset, Byte selectMode);
    bool GetEditorActive() const { return editorActive_; }
    // The editor control stands on the current cell (shown after the next paint).
    bool GetEditorShown() const { return editorShown_; }
    Byte GetEditorSelectMode() const { return editorSelectMode_; }
    // Opens the editor on the current cell (OnShowEditor may refuse); true when active.
    bool StartCellEditMode(Byte selectMode, bool updateNow);
    // Escape without AlwaysShowEditor: leaves edit mode once the edit may end.
    bool EndCellEdit();
    // Starts the cell and row edit of the current cell as a typed change would.
    bool StartEdit() { return BeginEdit(); }
    // The edit state of the current row.
    bool IsCellEditingUnderWay() const { return cellEditing_; }
    bool IsRowEditingUnderWay() const { return rowEditing_; }
    bool IsCellCommitted() const { return cellCommitted_; }
    bool IsNewRowPending() const { return newRowPending_; }
    // OnStartCellEdit (OnStartRowEdit) when no cell (row) edit is under way yet.
    virtual bool CanStartCellEdit();
    virtual bool CanStartRowEdit();
    // Stores the edited value (StoreData) and fires OnCellEdit.
    virtual void NotifyCellEdit(Integer dataCol, Integer dataRow, bool byUser);
    // OnEndCellEdit; a handler that raises refuses, and its error is reported.
    virtual bool ConfirmEndCellEdit();
    // The mask check of the edited text when the cell is left.
    virtual bool ValidateCellValue();
    virtual bool ConfirmEndRowEdit();
    virtual bool CommitEdit(bool byUser);
    virtual bool CommitCellEdit(bool byUser);
    virtual bool CommitRowEdit(bool byUser);
    virtual bool UndoCellEditNotify(bool byUser);
    virtual bool UndoRowEditNotify(bool byUser, bool fire);
    // Whether the row edit is undone (not only the current cell's).
    virtual bool CanUndoEdit(bool ignoreCell, bool& rowUndo);
    // Undoes the cell edit, the row edit or both; false when a handler refused.
    bool UndoEdit(bool ignoreCell, bool byUser, bool& edited, bool& keptBuffer);
    void MarkCellCommitted();
    void ClearRowEditState(Integer dataRow);
    virtual void InvalidMaskValueCell(bool& accept);
    virtual void InvalidMaskEditCell(const String& keys, bool& accept);
    // The insert row of gmEditInsert follows the current cell: moving onto it makes it a
    // data row, leaving such a row untouched gives it back.
    void UpdateInsertRow(bool repaint);
    void RestoreInsertRow();
    virtual void BeginInsertRow();
    virtual void EndInsertRow();
    // The heading row frozen (when there are rows) and the frozen rows applied again.
    void UpdateFixedRows();

    // The editor control's callbacks.
    virtual void EditorIsReadOnly(TObject* sender, bool check, bool& readOnly);
    virtual void EditorValueChanged(TObject* sender, bool byUser, bool inserted, bool interactive);
    virtual void EditorClick(TObject* sender);
    virtual void EditorDblClick(TObject* sender);
    virtual void EditorDragDrop(TObject* sender, TObject* source, Integer x, Integer y);
    virtual void EditorDragOver(TObject* sender, TObject* source, Integer x, Integer y, TDragState state,
                                bool& accept);
    virtual void EditorCanStartEdit(TObject* sender, bool& refuse);
    virtual void EditorEndDrag(TObject* sender, TObject* target, Integer x, Integer y);
    virtual void EditorStartDrag(TObject* sender, TDragObject*& dragObject);
    virtual void EditorKeyDown(TObject* sender, Word& key, TShiftState shift);
    virtual void EditorKeyPressChar(TObject* sender, char& key);
    virtual void EditorKeyDownEvent(TObject* sender, Word& key, TShiftState shift);
    virtual void EditorKeyPressEvent(TObject* sender, char& key);
    virtual void EditorKeyUpEvent(TObject* sender, Word& key, TShiftState shift);
    virtual void EditorMouseDown(TObject* sender, TMouseButton button, TShiftState shift, Integer x, Integer y);
    virtual void EditorMouseMove(TObject* sender, TShiftState shift, Integer x, Integer y);
    virtual void EditorMouseUp(TObject* sender, TMouseButton button, TShiftState shift, Integer x, Integer y);
    virtual void EditorUndo(TObject* sender, bool byUser, bool& handled);
    virtual void EditorWantsKey(TObject* sender, Word key, bool& wants);
    virtual void EditorInvalidKeys(TObject* sender, const String& keys, bool& accept);
    virtual void EditorTextResized(TObject* sender, bool byUser);
    // Key events the editor hands on are running (the grid's own key map waits).
    bool NoEditorKeyForward() const { return editorKeyForward_ == 0; }
    // The number of such key events running; never below 0.
    void SetEditorKeyForward(Integer count);

    // ==== the paint pipeline ============================================================================
    void Invalidate() override;
    void Update() override;
    void InvalidateRow(Integer displayRow) override;
    void InvalidateCol(Integer displayCol) override;
    void InvalidateCell(Integer displayCol, Integer displayRow) override;
    void InvalidateGrid() override { Invalidate(); }
    // Invalidate from a data column (row) to the right (bottom) edge of the client area when
    // it lies after LeftCol (TopRow) and in view, else the whole grid; nothing without a
    // window, while updating, or outside 1..Cols (Rows).
    void InvalidateFromCol(Integer dataCol);
    void InvalidateFromRow(Integer dataRow);
    bool IsCellInView(Integer displayCol, Integer displayRow);
    bool ColPropChanged(Integer displayCol) override;
    bool RowPropChanged(Integer displayRow) override;
    bool CellPropChanged(Integer displayCol, Integer displayRow) override;
    // The cell's visible rectangle with its lines (all zero when not in view).
    TRect CellBounds(Integer displayCol, Integer displayRow);
    // The last display column (row) at least partly in view; 0 without a window.
    Integer GetLastVisibleCol() override;
    Integer GetLastVisibleRow();
    Integer FullVisibleColCount();
    Integer FullVisibleRowCount();
    double GetRowsInView();
    // With the given column (row) first after the fixed ones: the last one that would be in
    // view, wholly or partly, at least that column (row) itself; and how many display
    // columns (rows) from it on fit wholly. 0 without a window.
    Integer LastColInView(Integer fromCol);
    Integer GetLastRowInViewFrom(Integer fromRow);
    Integer FullColsFrom(Integer fromCol);
    Integer FullRowsFrom(Integer fromRow);
    // How many visible rows (columns) fit wholly in the data area, taken one by one up from
    // the row before TopRow to the fixed rows (left from the column before LeftCol), or down
    // from TopRow (right from LeftCol). 0 without a window.
    Integer RowsFittingAbove();
    Integer RowsFittingBelow();
    Integer ColsFittingLeft();
    Integer ColsFittingRight();
    bool ChangeColWidth(Integer displayCol, Integer width) override;
    bool ChangeRowHeight(Integer displayRow, Integer height) override;

    virtual void PaintRow(Integer displayRow, Integer top, Integer& right, Integer firstVisibleCol,
                          const TRect& clip);
    virtual void PaintRows(const TRect& clip, Integer firstVisibleCol, Integer& bottom, Integer& right,
                           Integer firstVisibleRow);
    virtual void PaintBackground(Integer right, Integer bottom);
    virtual void PaintGrid();
    virtual void PaintRowBarCell(Integer displayRow);
    virtual void DrawRowBarGlyph(Integer displayRow, TBitmap* glyph, DWORD rop, bool checkInsert);
    virtual bool CanShowData() { return true; }
    virtual bool IsDropDownEmpty() { return false; }
    // Paints a rectangle of cells (display positions) at once, or only invalidates it
    // while drawing is not possible.
    virtual void PaintGridArea(Integer left, Integer top, HDC dc, bool selected, const TRect& clip,
                               Integer bottom, Integer right);
    virtual void PaintRowArea(Integer displayRow, bool selected, HDC dc);
    void DrawCell(Integer ACol, Integer ARow, const TRect& ARect, TGridDrawState AState) override;
    void PaintGridCell(Integer displayCol, Integer displayRow, bool selected, TRect rect);
    void PaintCellArea(Integer displayCol, Integer displayRow, HDC dc, bool selected, const TRect& clip);
    // part 1 the heading, 2 the body, 3 both.
    void PaintColArea(Integer displayCol, Integer part, HDC dc, bool selected);
    void PaintRowBarArea(bool selected);

    void DrawRowIndicator(Integer displayRow) override;
    void EraseRowIndicator(Integer displayRow);
    void DrawInsertRowMark();
    void RefreshRowBar(Integer displayRow) override;
    bool ShowsChangedMark(Integer dataRow);

    // The locks: draw, redraw and drop-down fit take with false and release with true;
    // the focus draw lock and the update take with true.
    void SetDrawLock(bool unlock) override;
    void SetRedrawLock(bool unlock);
    void SetFocusDrawLock(bool lock);
    void SetDropDownFitLock(bool unlock);
    void SetUpdating(bool updating);
    bool CanDraw();
    bool IsUpdating() const override;
    bool IsDrawUnlocked() const { return drawLock_ == 0; }
    bool IsRedrawUnlocked() const { return redrawLock_ == 0; }
    bool IsFocusDrawLocked() const { return focusDrawLock_ > 0; }
    bool IsDropDownFitUnlocked() const { return dropDownFitLock_ == 0; }
    Integer GetDrawLockCount() const { return drawLock_; }
    Integer GetRedrawLockCount() const { return redrawLock_; }
    Integer GetFocusDrawLockCount() const { return focusDrawLock_; }
    Integer GetDropDownFitLockCount() const { return dropDownFitLock_; }
    Integer GetUpdateCount() const { return updateCount_; }
    void BeginUpdate() override { SetUpdating(true); }
    void EndUpdate() override { SetUpdating(false); }
    bool IsPainting() const { return painting_; }
    // Sets the bounds now, or, while this grid paints, once the paint is over (moving a
    // window in the middle of its own paint would spoil the picture being drawn).
    void SetBoundsAfterPaint(const TRect& bounds);
    bool IsBufferedPaint() const { return bufferedPaint_; }
    // Fixed widths and frozen counts in effect.
    Integer GetFixedWidth() const { return fixedWidth_; }
    Integer GetFixedHeight() const { return fixedHeight_; }
    Integer GetFrozenColCount() const { return frozenColCount_; }
    Integer GetFrozenRowCount() const { return frozenRowCount_; }
    Integer GetHorzLineWidth() const { return horzLineWidth_; }
    Integer GetVertLineWidth() const { return vertLineWidth_; }

    // ==== effective attributes =========================================================================
    TColor ColorAt(Integer dataCol, Integer dataRow, bool is3D);
    TFont* FontAt(Integer dataCol, Integer dataRow) override;
    TFont* HeadingFontAt(Integer dataCol);
    TgdWordWrap WordWrapAt(Integer dataCol, Integer dataRow);
    TgdWordWrap HeadingWordWrapAt(Integer dataCol);
    TgdHorzAlignment HorzAlignmentAt(Integer dataCol, Integer dataRow);
    TgdHorzAlignment HeadingHorzAlignmentAt(Integer dataCol);
    TAlignment AlignmentAt(Integer dataCol, Integer dataRow);
    TgdVertAlignment VertAlignmentAt(Integer dataCol, Integer dataRow);
    TgdVertAlignment HeadingVertAlignmentAt(Integer dataCol);
    bool Is3DAt(Integer dataCol, Integer dataRow);
    TgdButtonType ButtonTypeAt(Integer dataCol, Integer dataRow, TgdDropDownStyle& style);
    TgdButtonType ButtonTypeOnlyAt(Integer dataCol, Integer dataRow);
    TgdDropDownStyle DropDownStyleAt(Integer dataCol, Integer dataRow);
    // The cell's value is only picked from its list or date/time drop-down, never typed.
    bool ListOnlyAt(Integer dataCol, Integer dataRow);
    // Whether the cell's editor takes typed text: not a list-only drop-down, nor a spin cell
    // that is not edited by keys.
    bool TakesTypedTextAt(Integer dataCol, Integer dataRow);
    // Whether the clipboard keys and typing may change the current cell's text.
    bool CurrentTextEditable();
    virtual TgdControlType ControlTypeAt(Integer dataCol, Integer dataRow);
    virtual TgdSpinOptions SpinOptionsAt(Integer dataCol, Integer dataRow);
    virtual Double SpinIncrementAt(Integer dataCol, Integer dataRow);
    virtual String CheckBoxValuesAt(Integer dataCol, Integer dataRow);
    String MaskNameAt(Integer dataCol, Integer dataRow);
    TgdDrawOption StretchPictureAt(Integer dataCol, Integer dataRow) override;
    TgdDrawOption ShrinkPictureAt(Integer dataCol, Integer dataRow) override;
    TgdDrawOption CenterPictureAt(Integer dataCol, Integer dataRow) override;
    TgdDrawOption KeepAspectRatioAt(Integer dataCol, Integer dataRow) override;
    // Whether the cell counts as read-only for buttons and editing.
    bool IsCellReadOnly(Integer dataCol, Integer dataRow);
    // The control type (combo) of a data cell named by its DataRow; ctNone (nil) for a
    // column or row outside the grid or a DataRow that is not a row number.
    virtual TgdControlType GetCellControlType(Integer dataCol, const Variant& dataRow);
    virtual TgdCombo* GetCellCombo(Integer dataCol, const Variant& dataRow);
    TgdControlType GetCurrentControlType() override;
    String GetCurrentMaskName();
    bool GetCurrentCellReadOnly();
    virtual bool GetCurrentCellSelected();
    String GetCurrentCheckBoxValues();

    // ==== cell painting ================================================================================
    void BuildDrawRecord(Integer displayCol, Integer displayRow, TgdCellDrawRecord& cell, bool withAttributes);
    void PaintDataCell(TgdCellDrawRecord& cell, bool editorShown);
    // The common end of painting a cell with a value.
    void DrawCellValue(Integer dataCol, Integer dataRow, const Variant& value, TgdCellDrawRecord& cell,
                       bool selected);
    void PaintTextCell(TgdCellDrawRecord& cell, const Variant& value, bool selected);
    void PaintCheckCell(TgdCellDrawRecord& cell, const Variant& value, bool selected);
    void PaintPictureCell(TgdCellDrawRecord& cell, const Variant& value, bool selected);
    void PaintBlankCell(TgdCellDrawRecord& cell, bool selected);
    void PaintEmptyValue(TgdCellDrawRecord& cell, bool selected);
    void PaintLoadedCell(TgdCellDrawRecord& cell, bool selected);
    void PaintHeadingCell(Integer displayCol);
    void PaintHeadingCell(TgdCellDrawRecord& cell);
    // Paints a cell with the canvas's brush colour and font (an owner-draw handler set them).
    void PaintCellWithCanvas(TgdCellDrawRecord& cell, bool selected);
    virtual void PaintHeadingButton(TgdCellDrawRecord& cell);
    void PaintFixedCellBackground(const TRect& rect, Integer displayCol);
    void PaintSelectedRowBarCell(const TRect& rect);
    void PaintCellButton(TgdCellDrawRecord& cell, bool selected);
    virtual TBitmap* GetSortPicture(TgdSortPicture picture);
    Integer GetCellDrawState(Integer displayCol, Integer displayRow);
    bool UsesSelectionColor();
    // The shared button object of a button type (made on first use); nil for btNone.
    TgdCustomButton* GetButtonObject(Integer displayCol, TgdButtonType type);
    bool HeadingIsButton(Integer displayCol);
    bool HeadingIsCell(Integer displayCol);
    // The last cell a painter drew (-1, -1 when none).
    TPoint GetLastPaintedCell() const { return lastPainted_; }

    // ==== the focus mark ===============================================================================
    bool HasFocusMark();
    bool EditorAllowed();
    bool ShowsFocusMark(Integer displayCol, Integer displayRow, bool checkFocus);
    void DrawFocusBorder(const TgdCellDrawRecord& cell);
    void InvalidateFocusRect(Integer displayCol, Integer displayRow, bool force) override;
    void HideFocus(bool updateNow) override;
    void ShowFocus(bool updateNow) override;
    void RefreshFocusColors(bool force);
    void UpdateWithoutFocus(bool suppress);

    // ==== layout reactions ==============================================================================
    void ColWidthsChanged() override;
    void RowHeightsChanged() override;
    void ColWidthChanged(Integer displayCol);
    void RowHeightChanged(Integer displayRow);
    void GridSizeChanged(Integer OldColCount, Integer OldRowCount) override;
    void SetDataStoreSize(Integer cols, Integer rows);
    void DoColResizedNotify(Integer dataCol) override;
    void DoRowResizedNotify(Integer dataRow) override;

    // ==== deleting, adding and moving lines (GDGridLines) =============================================
    // Remove data rows (columns) From..To, clipped to the grid; later ones are renumbered
    // with their settings, values and marks, and OnDeleteRow (OnDeleteCol) fires for each,
    // the last first. Refused when the current cell's edit may not end.
    virtual void DeleteRows(Integer from, Integer to);
    virtual void DeleteCols(Integer from, Integer to);
    void DeleteColRange(Integer from, Integer to);
    virtual void DeleteSelectedCols();
    virtual void DeleteSelectedRows();
    // A new last column shown at that display position (1..Cols + 1).
    bool AddColAt(Integer displayCol);
    // A dragged column (row) moves from one display position to another; with a selection
    // the whole selection moves as one block in its order. OnColMoved (OnRowMoved) fires.
    void MoveSelectedCols(Integer from, Integer to);
    void MoveSelectedRows(Integer from, Integer to);
    virtual void DoDeleteCol(Integer dataCol, bool byUser);
    virtual void DoInsertCol(Integer dataCol, bool byUser);
    TgdDeleteColEvent OnDeleteCol;
    TgdInsertColEvent OnInsertCol;
    // The grid modes of older layouts: "emnone" 0, "emeditinsert" 2, "embrowse" 3, any
    // other name 1; 0..3 are gmListBox..gmBrowse, any other value gmEdit.
    static Byte EditModeFromIdent(const String& ident);
    static TgdGridMode EditModeToGridMode(Integer editMode);
    static Byte GridModeToEditMode(TgdGridMode mode);
    virtual void SetEditMode(Integer editMode);

    // ==== scrolling (GDGridScroll) ===================================================================
    // The largest top row (left column) that still fills the window; 0 without a window.
    Integer GetMaxLeftCol();
    TGridCoord GetMaxTopLeft();
    // The same limits as positions in the visible-row (visible-column) list.
    Integer MaxTopRowPosition();
    Integer MaxLeftColPosition();
    // Reports a top-left cell other than the one reported last (OnTopLeftChanged).
    virtual void UpdateTopLeft(bool flag);
    // y just below the last row in view (x right of the last column), within the client.
    Integer GetDataBottom();
    Integer GetDataRight();
    // Scroll ranges: the first and last positions in the visible list, their count, and
    // the range (capped at 32767, positions then scaled).
    virtual void GetVertScrollRange(Integer& count, Integer& range, bool& capped, Integer& last, Integer& first);
    void GetHorzScrollRange(Integer& count, Integer& range, bool& capped, Integer& last, Integer& first);
    virtual Integer GetVertScrollPos();
    Integer GetHorzScrollPos();
    virtual Integer GetVertScrollPage(Integer range, Integer count, Integer last);
    virtual void UpdateScrollPositions();
    void ReadScrollInfo(Integer bar, SCROLLINFO& info);
    // The bar's present information and what it should be.
    void BuildScrollInfo(Integer bar, SCROLLINFO& old, SCROLLINFO& now);
    void UpdateHorzScrollBar(bool needed);
    void UpdateVertScrollBar(bool needed);
    // Whether the scrollable rows (columns) overflow that height (width).
    virtual bool CanScrollVert(Integer height);
    virtual bool CanScrollHorz(Integer width);
    bool NeedsVertScrollBar();
    bool NeedsHorzScrollBar();
    void ScrollVertByMessage(TWMScroll& message);
    void ScrollHorzByMessage(TWMScroll& message);
    Integer TopRowForScrollCode(Integer code, Integer pos);
    Integer LeftColForScrollCode(Integer code, Integer pos);
    // True when auto-scrolling may take its next step (x, y on the screen; direction 0
    // horizontal, 1 vertical, 2 both); false when a mouse message or Escape waits first.
    bool WaitScrollDelay(Integer x, Integer y, Integer direction);
    bool EscapeKeyPending();
    bool IsScrolling() const { return scrolling_; }
    // How the next scroll moves the window contents: 0 plainly, 1 keeping a cell still,
    // 2 keeping a row still. keptCell is the cell (its row) that stays where it is on the
    // screen, normally the current cell before a key moved it.
    void SetScrollMode(Byte mode, const TGridCoord& keptCell);
    void ClearScrollMode();
    Byte GetScrollMode() const { return scrollMode_; }
    // Moves the top-left cell with that scroll mode for this one scroll.
    void ScrollToTopLeft(Integer leftCol, Integer topRow, Byte mode, const TGridCoord& keptCell);

    // ==== timers and scaling ==========================================================================
    // Starts window timer id (restart: a running one is killed first; else a running
    // one is left alone).
    void StartTimer(UINT_PTR id, UINT interval, bool restart);
    void StopTimer(UINT_PTR id);
    bool TimerRunning(UINT_PTR id) const;
    virtual void ScaleCols(Integer M, Integer D, bool widths, bool fonts);
    virtual void ScaleRows(Integer M, Integer D, bool heights, bool fonts);
    virtual void ScaleCells(Integer M, Integer D, bool fonts);
    // The own fonts (with fonts) and the combo drop-downs of a property set's elements.
    void ScalePropElements(const TgdCustomPropSet& set, Integer M, Integer D, bool fonts);
    Integer GetDropDownRowHeight() const { return dropDownRowHeight_; }

    // ==== the keyboard (GDGridKeys) ===================================================================
    // OnKeyDown first; a key it leaves goes to the key map. OnKeyUp gives the focus back to
    // the editor after a key move.
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyUp(Word& Key, TShiftState Shift) override;
    void KeyPress(char& Key) override;
    virtual void DoKeyDown(Word& key, TShiftState shift);
    virtual void DoKeyUp(Word& key, TShiftState shift);
    virtual void DoKeyPress(char& key);
    // The key map; a consumed key comes back as 0. Pending selection and status changes
    // are reported at the end, also when a handler raised.
    virtual void ProcessKeyDown(Word& key, TShiftState shift);
    // The key moves of the current cell.
    virtual void KeyMoveUp();
    virtual void SelectPrevRow();
    virtual void KeyMoveDown();
    virtual void SelectNextRow();
    virtual void KeyPageUp();
    virtual void KeyPageDown();
    virtual void KeyFirstRow();
    virtual void KeyLastRow();
    virtual void KeyFirstCell();
    virtual void KeyLastCell();
    // Key tells Enter apart (Enter with no cell to go to ends the edit in place).
    virtual void KeyNextCell(Word key);
    virtual void KeyPrevCell();
    // Ends an edit (or drops a new insert row); true when it did something.
    virtual bool KeyEscape();
    void KeyFirstColInRow();
    void KeyLastColInRow();
    // Ctrl+arrows: to the first or last column of the row, the first or last row of the
    // column; a key it moves by comes back as 0.
    void ProcessCtrlArrowKey(Word& key);
    // Whether the current cell may move to a display cell at all (false only when the
    // window is too small to show any scrollable cell that way).
    virtual bool CanMoveTo(Integer displayCol, Integer displayRow);
    // Moves to a display cell. axes: 1 horizontal, 2 vertical, 3 both may scroll; edge bit
    // 1: a column left of the view becomes the rightmost, bit 0: a row above it the bottom.
    void GotoCell(Integer displayCol, Integer displayRow, Integer axes, bool moveCurrent, bool repaintOldRowBar,
                  Integer edge);
    // The left column (top row) that shows the column (row) wholly at the right (bottom)
    // edge; unchanged without a window.
    void LeftColEndingAt(Integer displayCol, Integer& leftCol);
    void TopRowEndingAt(Integer displayRow, Integer& topRow);
    // The top row that brings a row into view with the least scrolling.
    void TopRowToShowRow(Integer displayRow, Integer& topRow);
    Integer PageDownTopRow(Integer displayRow);
    bool CurrentCellShownForKeys();
    void ScrollCurrentCellIntoView(bool cols, bool rows);
    bool KeyScrollsCols(TShiftState shift, Word key);
    bool KeyScrollsRows(TShiftState shift, Word key);
    // The anchor of a row selection, and the row a range of rows is taken from.
    virtual void SetSelectStartRow(Integer displayRow);
    Integer GetSelectStartRow() const { return selectStartRow_; }
    // A click or Ctrl+click on the row bar makes its row the base of the next range click;
    // the plain grid's base is its current row, which the click moves there anyway.
    virtual void SaveSelectRow(Integer) {}
    virtual Integer GetSelectBaseRow();
    // Runs once a Shift+click on the row bar has selected the rows from the base to the
    // clicked one. The plain grid's current row stays on the base; a grid that keeps its
    // own position (a record) may take it to the clicked row here.
    virtual void RestoreSelectRow(Integer) {}
    // Whether the current row is selected, and whether the base of range clicks is; in
    // the plain grid that base is the current row.
    virtual bool GetCurrentRowSelected();
    virtual bool GetActiveRowSelected();
    // Selects the current row alone, as a range of one row.
    virtual void AddCurrentRowToSelection();
    // The combo's incremental-search buffer; Escape clears it first.
    String GetComboSearchText() const { return comboSearchText_; }
    void SetComboSearchText(const String& text);
    // F4 and Alt+Up/Down: opens or closes the current cell's list; false when the cell has none.
    bool ToggleDropDown();
    // Opens or closes the current cell's combo list; false when the cell may not drop one down.
    bool ToggleCurrentCombo();
    // The data column of the first column in display order whose heading has the key as its
    // accelerator (either case); -1 when none has.
    Integer FindColByAccelerator(Word key);
    // A key while the list is open: Enter takes the row, Escape and Tab close it, the moving
    // keys move in the list; true when the key was used up.
    bool ComboDropDownKeyDown(Word key, TShiftState shift);
    // A character typed into a combo cell whose editor takes no text finds the list's value
    // for it.
    void ComboKeyPress(char key);
    bool GetKeyNavigation() const { return keyNavigation_; }

    // ==== the mouse (GDGridMouse) ========================================================================
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void DoContextPopup(TPoint MousePos, bool& Handled) override;
    // Leaving the grid commits the cell edit under way (a refusal keeps the focus in the
    // grid), closes its drop-downs and forgets the combo search text.
    void DoExit() override;
    // Silent while the grid takes the focus back from its own exit.
    void DoEnter() override;
    void RefreshEditorFocusState();
    void CloseOtherCellDropDown(Integer displayCol, Integer displayRow);
    // Ends the mouse action under way without applying it; the status returns to msNone.
    void CancelMouseAction();
    static TgdClickPosition CellRegion(Integer col, Integer row);
    virtual void SetMouseDownCell(Integer displayCol, Integer displayRow);
    virtual void SetMouseUpCell(Integer displayCol, Integer displayRow);
    TGridCoord GetMouseDownCell() const { return mouseDownCell_; }
    // A combo drop-down list shown for its owner grid at run time.
    virtual bool IsOwnersDropDownList() const { return false; }
    TGridCoord GetMouseUpCell() const { return mouseUpCell_; }
    // Fires OnClickCell with the cells of the press and the release.
    virtual void ClickCell(Integer colDown, Integer rowDown, Integer colUp, Integer rowUp, TgdClickPosition downPos,
                           TgdClickPosition upPos);
    void FireClickCell();
    virtual void DblClickCell(Integer dataCol, Integer dataRow);
    // The cursor for a client point; false when the framework's own is to be shown.
    virtual bool GetCursorAt(Integer x, Integer y, Integer displayRow, Integer displayCol, TCursor& cursor);
    // Sets the cursor for the pointer's position; false when the grid leaves it.
    bool SetCursorFromPosition();
    // Whether the grid sets its own cursor per cell (row bar, heading, cell areas) when the
    // window asks for one; on from creation. Off, the base grid's cursors are shown.
    bool GetCellCursors() const { return cellCursors_; }
    void SetCellCursors(bool value) { cellCursors_ = value; }
    // At design time: the split cursor over a sizing border, else the arrow; the border's
    // sizing kind becomes the mouse status.
    void SetDesignCursor();
    static bool IsSizingStatus(TgdMouseStatus status);
    virtual void ButtonClickCell(Integer dataCol, Integer dataRow);
    virtual void ButtonDownCell(Integer dataCol, Integer dataRow);
    virtual void ButtonUpCell(Integer dataCol, Integer dataRow);
    virtual void SpinButtonClickCell(Integer dataCol, Integer dataRow, TgdSpinButton part);
    virtual void SpinButtonDownCell(Integer dataCol, Integer dataRow, TgdSpinButton part);
    virtual void SpinButtonUpCell(Integer dataCol, Integer dataRow, TgdSpinButton part);
    // OnSpinRepeat, then one spin step of the cell's value.
    virtual void SpinRepeatCell(Integer dataCol, Integer dataRow, TgdSpinButton part, Integer count);
    // A press in a data cell (on the row bar or the heading: the current row or column).
    void CellMouseDown(TMouseButton button, TShiftState shift, Integer x, Integer row, Integer col, Integer y);
    // A press on the current cell's button area.
    void CurrentCellMouseDown(TShiftState shift, Integer x, Integer row, Integer col, Integer y);
    bool DblClickCurrentCell(TShiftState shift, Integer x, Integer row, Integer col, Integer y);
    // The cell is selected and a press on it may start dragging it elsewhere.
    bool IsSelectionDragStart(Integer displayCol, Integer displayRow);
    // Whether a cell button of the cell may be pressed: AlwaysDetectButton, or an editable cell.
    bool CanPressButton(Integer displayCol, Integer displayRow);
    // Whether (x, y) lies on the cell's button; part: the spin half.
    bool CellButtonAt(Integer x, Integer y, Integer displayCol, Integer displayRow, TgdSpinButton& part);
    // The half of a spin button (x, y) lies on: 1 the upper or left one, 2 the lower or right
    // one, 0 off both or in a cell without a spin button.
    Integer SpinButtonPartAt(Integer x, Integer y, Integer displayRow, Integer displayCol);
    // The two halves of a spin button: [0] up (vertical) / left, [1] down / right.
    void SpinButtonParts(const TgdCellDrawRecord& cell, TgdCustomButton* button, TRect parts[2]);
    // The spin repeat timer's tick.
    void SpinTimerTick();
    // The mouse-over look of a flat cell button: the cell whose button is drawn raised
    // while the pointer is on it; the button timer's tick ends it once the pointer left.
    void TrackHover(Integer x, Integer y);
    // Repaints a cell whose button changes its look (hover or press), and the focus frame
    // where that cell's lines carry it.
    void RedrawCellButton(Integer displayCol, Integer displayRow);
    void HoverTimerTick();
    bool IsHoverCell(Integer displayCol, Integer displayRow) const;
    // The cell whose button (or spin half) is held down and drawn pressed.
    bool IsPressedButtonCell(Integer displayCol, Integer displayRow) const;
    TGridCoord GetHoverCell() const { return hoverCell_; }
    // The grid menu: with ProvideGridMenu (or a report asking for it) the context popup
    // shows preview, print and export entries (Tag 999).
    virtual void ShowGridMenu(Integer x, Integer y);
    virtual void CreateGridMenu();
    virtual void AddGridMenuItems(TPopupMenu* menu);
    // Removes the grid menu entries from the assigned popup menu (else the grid's own).
    void RemoveGridMenuItems();
    TPopupMenu* GetGridMenu() const { return gridMenu_; }
    virtual void DoHeadingDown(Integer dataCol);
    virtual void DoHeadingUp(Integer dataCol);
    virtual void DoCanStartDrag();
    TgdHeadingClickEvent OnHeadingDown;
    TgdHeadingClickEvent OnHeadingUp;
    TgdCanStartDragEvent OnCanStartDrag;

    // ==== mouse drags (GDGridDrags) ======================================================================
    // The sizing status of a border under a client point (msNone when none); index: the
    // line whose far border it is, border: that border's pixel.
    TgdMouseStatus HitSizing(Integer x, Integer y, Integer* index = nullptr, Integer* border = nullptr);
    // Where the heading row's and the row bar's own borders are taken for sizing.
    bool HeadingSizingZone(Integer x, Integer y);
    bool RowBarSizingZone(Integer x, Integer y);
    bool StartSizingAt(Integer x, Integer y, Integer col, Integer row);
    bool SizingStopsAtClientEdge();
    void EndColSizing(bool apply, Integer x);
    void EndRowSizing(bool apply, Integer y);
    void StartRowMove(Integer displayRow);
    void StartColMove(Integer displayCol);
    void InvertRowDropMark();
    void InvertColDropMark();
    void EndRowMove(bool apply);
    void EndColMove(bool apply);
    Integer GetMoveTo() const { return moveTo_; }
    virtual void ExtendSelectionBelow(Integer displayRow);
    virtual void ExtendSelectionAbove(Integer displayRow);
    virtual void ExtendSelectionTo(Integer displayRow);
    virtual void EndMouseSelection(bool apply);
    void EndColSelection(bool apply);
    void EndRangeSelection(bool apply);
    virtual bool GetAutoScrollRows(Integer x, Integer y, Integer& row, Integer& col);
    bool GetAutoScrollCols(Integer x, Integer y, Integer& row, Integer& col);
    // While the pointer stays beyond an edge of the view the view scrolls line by line and
    // the drag follows to the line at that edge.
    void AutoScrollStep(bool rows, bool forward);
    void ExtendRangeToPointer(TPoint screen);
    bool SelectionInFixedLines(bool rows);
    // One line of that scrolling; false when nothing more can scroll that way.
    virtual bool ScrollDragLine(bool rows, bool forward);
    // Keeps the row (column) at pixel y (x) taking every row (column) as height (width).
    virtual void ScrollRowsIntoView(Integer displayRow, Integer height, Integer y);
    void ScrollColsIntoView(Integer displayCol, Integer width, Integer x);
    virtual Integer CompareToCurrentRow(Integer displayRow);
    Integer GetSelectDragRow() const { return selectDragRow_; }
    Integer GetSelectDragCol() const { return selectDragCol_; }
    // During a row drag: whether the pointer is over the data area.
    bool IsDragInside() const { return dragInside_; }
    // A drop-down list that took over a press begun in its owner does not scroll for a
    // pointer beyond its edges until the pointer has been over its rows.
    bool HasDropDownEntryGuard() const { return dropDownEntryGuard_; }
    void ClearDropDownEntryGuard() { dropDownEntryGuard_ = false; }

    // ==== navigable columns, rows and cells (GDGridNavigate) ===============================================
    // Whether a display position may be selected or moved to by the mouse (-1: not given).
    bool CanSelectFixed(Integer displayCol, Integer displayRow);
    bool IsCellEditable(Integer dataCol, Integer dataRow);
    // The next (previous) display column or row the current cell may move to; skipReadOnly
    // passes read-only ones (going forwards only while the grid's SkipReadOnly is on);
    // respectFixed keeps to the fixed lines the mouse may select.
    bool NextNavigableCol(Integer start, bool skipReadOnly, Integer& col, bool respectFixed);
    bool PrevNavigableCol(Integer start, bool skipReadOnly, Integer& col, bool respectFixed);
    bool NextNavigableRow(Integer start, bool skipReadOnly, Integer& row, bool respectFixed);
    bool PrevNavigableRow(Integer start, bool skipReadOnly, Integer& row, bool respectFixed);
    // 0 when none (FindLastRow: the insert row in gmEditInsert).
    Integer FindFirstCol(bool skipReadOnly, bool respectFixed);
    Integer FindLastCol(bool skipReadOnly, bool respectFixed);
    Integer FindFirstScrollCol();
    Integer FindFirstRow(bool skipReadOnly, bool respectFixed);
    // The fixed-row count when none.
    Integer FindFirstScrollRow();
    Integer FindLastRow(bool skipReadOnly, bool respectFixed);
    // The next (previous) cell in reading order; editableOnly passes cells that cannot be
    // edited. The InCol forms answer the next (previous) one in the given column.
    bool NextNavigableCell(Integer startCol, Integer startRow, Integer& row, Integer& col, bool editableOnly);
    bool PrevNavigableCell(Integer startCol, Integer startRow, Integer& row, Integer& col, bool editableOnly);
    bool NextNavigableCellInCol(Integer displayCol, Integer startRow, Integer& row, Integer& col,
                                bool editableOnly);
    bool PrevNavigableCellInCol(Integer displayCol, Integer startRow, Integer& row, Integer& col,
                                bool editableOnly);

    // ==== the selection (GDGridSelection) ===============================================================
    // Kinds for ClearSelection: bit (1 << kind); 0 means any kind.
    static constexpr Integer gdClearCols = 2, gdClearRows = 4, gdClearRange = 8;
    void MarkSelectionChanged(TgdSelectType kind);
    // OnSelectChanged once for each kind changed since the last report.
    virtual void DoSelectChanged(TgdSelectType kind, bool byUser);
    // Add, remove or invert the display rows (columns) from..to (either order, clipped);
    // hidden lines are never added.
    virtual void SelectRows(Integer from, Integer to);
    virtual void ToggleRows(Integer from, Integer to);
    virtual void ClearRowSelection();
    void SelectOnlyRows(Integer from, Integer to);
    void SelectCols(Integer from, Integer to);
    void ToggleCols(Integer from, Integer to);
    void ClearColSelection();
    void SelectOnlyCols(Integer from, Integer to);
    void ClearRangeSelection();
    void ClearSelection(Integer kinds, bool update);
    bool IsCellSelected(Integer displayCol, Integer displayRow);
    bool InSelectedRange(Integer displayCol, Integer displayRow) const;
    TGridRect GetSelectedRange() const { return selectedRange_; }
    TGridRect GetRangeAnchor() const { return rangeAnchor_; }
    bool FixedRowsSelected() const;
    bool FixedColsSelected() const;
    // Every row (column) from..to that can be selected is selected: hidden lines and the
    // insert row are passed over. Either order; clipped to the data lines; true when none
    // is left.
    bool AllRowsSelectedIn(Integer from, Integer to);
    bool AllColsSelectedIn(Integer from, Integer to);
    // No row (column) from..to is selected. Either order; clipped.
    bool NoRowSelectedIn(Integer from, Integer to);
    bool NoColSelectedIn(Integer from, Integer to);
    // Starts a range of one cell; stretches it from its anchor to a cell.
    void StartRangeAt(Integer displayCol, Integer displayRow);
    void ExtendRangeTo(Integer displayCol, Integer displayRow);
    // A display column (row) was removed: the range's edges after it move left (up) by
    // one; a range left without columns (rows) is dropped.
    void RangeColDeleted(Integer displayCol);
    void RangeRowDeleted(Integer displayRow);
    // Moves the current cell and drops the selection; with altCol the cell moves on to
    // that column unless it is read-only there.
    void MoveCurrentAndClearSelection(Integer& displayCol, Integer displayRow, Integer mode, Integer altCol);
    // The mouse's selection operations: the row bar, the heading, the left-edge zone of a
    // cell, the top-left corner.
    virtual void RowBarMouseDown(TShiftState shift, Integer x, Integer displayRow, Integer displayCol, Integer y);
    void SelectRowsByMouse(TShiftState shift, Integer displayRow, bool& cancelled);
    void ClickRowBar(Integer displayRow);
    void ToggleRowByMouse(Integer displayRow);
    virtual void SelectRangeToRow(Integer displayRow, bool& cancelled);
    virtual void AddRangeToRow(Integer displayRow, bool& cancelled);
    // Makes the row the only selected row and the current row.
    virtual void SelectRow(Integer displayRow, bool invalidate);
    virtual void SelectOnlyRow(Integer displayRow);
    virtual void SelectAllRowsByMouse(bool byUser);
    void HeadingMouseDown(TShiftState shift, Integer x, Integer displayRow, Integer displayCol, Integer y);
    void SelectColsByMouse(TShiftState shift, Integer displayCol);
    void SelectOnlyCol(Integer displayCol);
    void ToggleColByMouse(Integer displayCol);
    void SelectRangeToCol(Integer displayCol);
    void AddRangeToCol(Integer displayCol);
    virtual void RangeMouseDown(TShiftState shift, Integer x, Integer displayRow, Integer displayCol, Integer y);
    // Selects or deselects display rows (columns) first..last as the application asks,
    // under the selection modes (rsSingle keeps one row and makes it current).
    void SetRowsSelected(Integer first, Integer last, bool select);
    // The same, with the end of the edit it needs and the selection report told byUser.
    void SelectRowRange(Integer first, Integer last, bool select, bool byUser);
    TgdSelectChangedEvent OnSelectChanged;

    // ==== the abstract slots (the plain grid fires its events; rows are DataRow Variants) =========
    virtual void LoadCellValue(Integer dataCol, const Variant& dataRow, Variant& value, TgdControlType type) = 0;
    // Offers the cell to the owner-draw hook; true when it was drawn.
    virtual bool PaintCell(TgdCellDrawRecord& cell, bool selected) = 0;
    virtual bool HasGetDrawInfo() = 0;
    virtual void DoTopLeftChanged(Integer oldCol, Integer oldRow, Integer newCol, Integer newRow, bool byUser) = 0;
    virtual void DoInsertRow(const Variant& dataRow, bool byUser) = 0;
    virtual void DoDeleteRow(const Variant& dataRow, bool byUser) = 0;
    virtual void DoClickCell(Integer colDown, const Variant& rowDown, Integer colUp, const Variant& rowUp,
                             TgdClickPosition downPos, TgdClickPosition upPos) = 0;
    virtual void DoButtonClick(Integer dataCol, const Variant& dataRow) = 0;
    virtual void DoButtonDown(Integer dataCol, const Variant& dataRow) = 0;
    virtual void DoButtonUp(Integer dataCol, const Variant& dataRow) = 0;
    virtual void DoSpinButtonClick(Integer dataCol, const Variant& dataRow, Integer spinButton) = 0;
    virtual void DoSpinButtonDown(Integer dataCol, const Variant& dataRow, Integer spinButton) = 0;
    virtual void DoSpinButtonUp(Integer dataCol, const Variant& dataRow, Integer spinButton) = 0;
    virtual void DoSpinRepeat(Integer dataCol, const Variant& dataRow, Integer count, Integer spinButton) = 0;
    virtual void DoSpinIncrement(Integer dataCol, const Variant& dataRow, Integer spinButton, Variant& value,
                                 Integer& pos, Integer& len, bool& accept) = 0;
    virtual void DoCellEdit(Integer dataCol, const Variant& dataRow, bool byUser) = 0;
    virtual void DoComboDropDown(TgdBaseGrid* combo, Integer dataCol, const Variant& dataRow) = 0;
    virtual void DoComboGetValue(TgdBaseGrid* combo, Integer gridDataCol, const Variant& gridDataRow,
                                 const Variant& comboDataRow, Variant& value) = 0;
    virtual void DoComboInit(TgdBaseGrid* combo, Integer dataCol, const Variant& dataRow) = 0;
    virtual void DoComboRollUp(TgdBaseGrid* combo, Integer dataCol, const Variant& dataRow) = 0;
    virtual void DoDateTimeInit(TgdDateTimeDefComponent* def, Integer dataCol, const Variant& dataRow) = 0;
    virtual void DoDateTimeDropDown(TgdDateTimeDefComponent* def, Integer dataCol, const Variant& dataRow) = 0;
    virtual void DoDateTimeRollUp(TgdDateTimeDefComponent* def, Integer dataCol, const Variant& dataRow) = 0;
    virtual void DoDateTimeGetValue(TgdDateTimeDefComponent* def, Integer dataCol, const Variant& dataRow,
                                    Variant& value) = 0;
    virtual void DoDblClickCell(Integer dataCol, const Variant& dataRow, TgdClickPosition pos) = 0;
    virtual void DoEndCellEdit(Integer dataCol, const Variant& dataRow, bool& cancel) = 0;
    virtual void DoEndRowEdit(const Variant& dataRow, bool& cancel) = 0;
    virtual void DoInvalidMaskValue(Integer dataCol, const Variant& dataRow, bool& accept) = 0;
    virtual void DoInvalidMaskEdit(const String& keys, Integer dataCol, const Variant& dataRow, bool& accept) = 0;
    virtual void DoCellChanged(Integer oldCol, Integer newCol, const Variant& oldRow, const Variant& newRow) = 0;
    virtual void DoRowChanged(const Variant& oldRow, const Variant& newRow) = 0;
    virtual void DoRowLoaded(const Variant& dataRow) = 0;
    virtual void DoStartCellEdit(Integer dataCol, const Variant& dataRow, bool& cancel) = 0;
    virtual void DoStartRowEdit(const Variant& dataRow, bool& cancel) = 0;
    virtual void DoUndoCellEdit(Integer dataCol, const Variant& dataRow, bool byUser, bool& cancel) = 0;
    virtual void DoUndoRowEdit(const Variant& dataRow, bool byUser, bool& cancel) = 0;
    virtual void DoShowEditor(Integer dataCol, const Variant& dataRow, bool& cancel) = 0;
    virtual void PrintGrid() = 0;
    virtual void PreviewGrid() = 0;
    virtual void ExportGrid() = 0;

    // The grid's own event dispatchers.
    virtual void DoGetDrawInfo(Integer dataCol, Integer dataRow, TgdDrawInfo& info);
    virtual void DoHeadingClick(Integer dataCol);
    virtual void DoRowMoved(Integer toDisplayRow, Integer count, bool byUser);
    virtual void DoColResized(Integer dataCol);
    virtual void DoRowResized(Integer dataRow);
    virtual void DoColCountChanged(Integer oldCount, Integer newCount);
    virtual void DoRowCountChanged(Integer oldCount, Integer newCount);
    virtual void DoPaint();
    void DoColMoved(Integer toDisplayCol, Integer count, bool byUser) override;
    virtual void DoColChanged(Integer oldCol, Integer newCol);
    virtual void DoGridStatusChanged(Integer oldStatus, Integer newStatus);
    virtual void DoMouseStatusChanged(TgdMouseStatus oldStatus, TgdMouseStatus newStatus);

    TgdHeadingClickEvent OnHeadingClick;
    TgdColMovedEvent OnColMoved;
    TgdRowMovedEvent OnRowMoved;
    TgdResizedEvent OnColResized;
    TgdResizedEvent OnRowResized;
    TgdCountChangedEvent OnColCountChanged;
    TgdCountChangedEvent OnRowCountChanged;
    TNotifyEvent OnPaint;
    TgdColChangedEvent OnColChanged;
    TgdGridStatusChangedEvent OnGridStatusChanged;
    TgdMouseStatusChangedEvent OnMouseStatusChanged;
    TgdEditTextResizedEvent OnEditTextResized;
    // For a report component to fire before it prints; the grid never fires it.
    TgdPrintGridEvent OnPrintGrid;

    // ==== published properties ========================================================================
    bool GetAlwaysDetectButton() const { return alwaysDetectButton_; }
    void SetAlwaysDetectButton(bool value) { alwaysDetectButton_ = value; }
    bool GetAlwaysShowEditor() const { return alwaysShowEditor_; }
    void SetAlwaysShowEditor(bool value);
    bool GetAlwaysShowFocus() const { return alwaysShowFocus_; }
    void SetAlwaysShowFocus(bool value);
    TScrollStyle GetAlwaysShowScrollBar() const { return alwaysShowScrollBar_; }
    void SetAlwaysShowScrollBar(TScrollStyle value);
    bool GetAutoScale() const;
    void SetAutoScale(bool value);
    Integer GetButtonEdgeWidth() const override { return buttonEdgeWidth_; }
    void SetButtonEdgeWidth(Integer value);
    virtual TgdCellSelectMode GetCellSelectMode() const { return cellSelectMode_; }
    virtual void SetCellSelectMode(TgdCellSelectMode value) { cellSelectMode_ = value; }
    bool GetCenterPicture() const { return centerPicture_; }
    void SetCenterPicture(bool value);
    TgdCheckBoxStyle GetCheckBoxStyle() const { return checkBoxStyle_; }
    void SetCheckBoxStyle(TgdCheckBoxStyle value);
    String GetCheckBoxValues() const { return checkBoxValues_; }
    void SetCheckBoxValues(const String& value);
    bool GetCheckMouseFocus() const { return checkMouseFocus_; }
    void SetCheckMouseFocus(bool value) { checkMouseFocus_ = value; }
    bool GetColMoving() const { return colMoving_; }
    void SetColMoving(bool value) { colMoving_ = value; }
    TgdColSelectMode GetColSelectMode() const { return colSelectMode_; }
    void SetColSelectMode(TgdColSelectMode value) { colSelectMode_ = value; }
    TgdDateTimeDefComponent* GetDateTimeDef() const { return dateTimeDef_; }
    void SetDateTimeDef(TgdDateTimeDefComponent* value);
    Integer GetDefaultButtonHeight() const { return defaultButtonHeight_; }
    void SetDefaultButtonHeight(Integer value);
    Integer GetDefaultButtonWidth() const { return defaultButtonWidth_; }
    void SetDefaultButtonWidth(Integer value);
    TgdDrawOverlap GetDrawOverlap() const { return drawOverlap_; }
    void SetDrawOverlap(TgdDrawOverlap value);
    TColor GetEditColor() const { return editColor_; }
    void SetEditColor(TColor value);
    TColor GetEditFontColor() const { return editFontColor_; }
    void SetEditFontColor(TColor value);
    String GetExportDelimiter() const { return exportDelimiter_; }
    void SetExportDelimiter(const String& value) { exportDelimiter_ = value; }
    Integer GetFixedColCount() const { return fixedColCount_; }
    void SetFixedColCount(Integer value);
    TColor GetFixedLineColor() const { return fixedLineColor_; }
    void SetFixedLineColor(TColor value);
    Integer GetFixedRowCount() const { return fixedRowCount_; }
    void SetFixedRowCount(Integer value);
    bool GetFlatButtons() const { return flatButtons_; }
    void SetFlatButtons(bool value);
    TgdFocusBorder GetFocusBorder() const { return focusBorder_; }
    void SetFocusBorder(TgdFocusBorder value);
    TColor GetFocusBorderColor() const { return focusBorderColor_; }
    void SetFocusBorderColor(TColor value);
    TColor GetFocusColor() const { return focusColor_; }
    void SetFocusColor(TColor value);
    TColor GetFocusFontColor() const { return focusFontColor_; }
    void SetFocusFontColor(TColor value);
    TgdGridLines GetGridLines() const { return gridLines_; }
    void SetGridLines(TgdGridLines value);
    TgdGridMode GetGridMode() const { return gridMode_; }
    virtual void SetGridMode(TgdGridMode value);
    bool GetHeading3D() const { return heading3D_; }
    void SetHeading3D(bool value);
    TgdHeadingButton GetHeadingButton() const { return headingButton_; }
    void SetHeadingButton(TgdHeadingButton value);
    TColor GetHeadingColor() const { return headingColor_; }
    void SetHeadingColor(TColor value);
    TFont* GetHeadingFont() override { return headingFont_.get(); }
    void SetHeadingFont(TFont* value);
    // The heading is data row 0: HeadingHeight and HeadingOn are its Height and Visible.
    Integer GetHeadingHeight() const { return headingHeight_; }
    void SetHeadingHeight(Integer value) override;
    TgdHorzAlignment GetHeadingHorzAlignment() const { return headingHorzAlignment_; }
    void SetHeadingHorzAlignment(TgdHorzAlignment value);
    bool GetHeadingOn();
    void SetHeadingOn(bool value);
    bool GetHeadingParentFont() const { return headingParentFont_; }
    void SetHeadingParentFont(bool value);
    TgdVertAlignment GetHeadingVertAlignment() const { return headingVertAlignment_; }
    void SetHeadingVertAlignment(TgdVertAlignment value);
    TgdWordWrap GetHeadingWordWrap() const { return headingWordWrap_; }
    void SetHeadingWordWrap(TgdWordWrap value);
    TgdHorzAlignment GetHorzAlignment() const { return horzAlignment_; }
    void SetHorzAlignment(TgdHorzAlignment value);
    TgdImageListComponent* GetImageList() const;
    void SetImageList(TgdImageListComponent* value);
    TgdInactiveButtonState GetInactiveButtonState() const { return inactiveButtonState_; }
    void SetInactiveButtonState(TgdInactiveButtonState value);
    bool GetIs3D() const { return is3D_; }
    void SetIs3D(bool value);
    bool GetKeepAspectRatio() const { return keepAspectRatio_; }
    void SetKeepAspectRatio(bool value);
    TColor GetLineColor() const { return lineColor_; }
    void SetLineColor(TColor value);
    TgdMaskDefsComponent* GetMaskDefs() const;
    void SetMaskDefs(TgdMaskDefsComponent* value);
    Integer GetPrintCols() const { return printCols_; }
    void SetPrintCols(Integer value) { printCols_ = value; }
    Integer GetPrintLinesPerPage() const { return printLinesPerPage_; }
    void SetPrintLinesPerPage(Integer value) { printLinesPerPage_ = value; }
    TgdPrintMode GetPrintOrientation() const { return printOrientation_; }
    void SetPrintOrientation(TgdPrintMode value) { printOrientation_ = value; }
    String GetPrintTitle() const { return printTitle_; }
    void SetPrintTitle(const String& value) { printTitle_ = value; }
    bool GetPrintTotals() const { return printTotals_; }
    void SetPrintTotals(bool value) { printTotals_ = value; }
    bool GetPrintWithGridFormats() const { return printWithGridFormats_; }
    void SetPrintWithGridFormats(bool value) { printWithGridFormats_ = value; }
    // The report component that prints and previews the grid (cleared when it goes).
    TgdCustomGridReport* GetGridReport() const { return gridReport_; }
    // Prints (previews) the grid through its GridReport; raises without one.
    void HandToGridReport(bool preview);
    void SetGridReport(TgdCustomGridReport* value);
    TgdXMLExport* GetXMLExport() const { return xmlExport_.get(); }
    // Copies the settings.
    void SetXMLExport(TgdXMLExport* value);
    bool GetProvideGridMenu() const { return provideGridMenu_; }
    void SetProvideGridMenu(bool value) { provideGridMenu_ = value; }
    bool GetReadOnlyButton() const { return readOnlyButton_; }
    void SetReadOnlyButton(bool value);
    TgdResizeCols GetResizeCols() const { return resizeCols_; }
    void SetResizeCols(TgdResizeCols value) { resizeCols_ = value; }
    bool GetResizeColsInGrid() const { return resizeColsInGrid_; }
    void SetResizeColsInGrid(bool value) { resizeColsInGrid_ = value; }
    TgdResizeRows GetResizeRows() const { return resizeRows_; }
    void SetResizeRows(TgdResizeRows value) { resizeRows_ = value; }
    bool GetResizeRowsInGrid() const { return resizeRowsInGrid_; }
    void SetResizeRowsInGrid(bool value) { resizeRowsInGrid_ = value; }
    TgdVertAlignment GetRowBarAlignment() const { return rowBarAlignment_; }
    void SetRowBarAlignment(TgdVertAlignment value);
    bool GetRowBarIndicator() const { return rowBarIndicator_; }
    void SetRowBarIndicator(bool value);
    bool GetRowBarOn();
    void SetRowBarOn(bool value);
    // The row bar is data column 0: RowBarWidth and RowBarOn are its Width and Visible.
    Integer GetRowBarWidth() const { return rowBarWidth_; }
    void SetRowBarWidth(Integer value) override;
    TgdRowChangedIndicator GetRowChangedIndicator() const { return rowChangedIndicator_; }
    // Virtual: a data-aware grid keeps its own rule however the value is set (code,
    // streaming, scripts).
    virtual void SetRowChangedIndicator(TgdRowChangedIndicator value);
    bool GetRowMoving() const { return rowMoving_; }
    void SetRowMoving(bool value) { rowMoving_ = value; }
    TgdRowSelectMode GetRowSelectMode() const { return rowSelectMode_; }
    virtual void SetRowSelectMode(TgdRowSelectMode value);
    TScrollStyle GetScrollBars() const { return scrollBars_; }
    void SetScrollBars(TScrollStyle value);
    TgdScrollSpeed GetScrollSpeed() const { return scrollSpeed_; }
    void SetScrollSpeed(TgdScrollSpeed value) { scrollSpeed_ = value; }
    TCursor GetSelectedAreaCursor() const { return selectedAreaCursor_; }
    void SetSelectedAreaCursor(TCursor value) { selectedAreaCursor_ = value; }
    bool GetSelectFixed() const { return selectFixed_; }
    void SetSelectFixed(bool value);
    TColor GetSelectionColor() const { return selectionColor_; }
    void SetSelectionColor(TColor value);
    TColor GetSelectionFontColor() const { return selectionFontColor_; }
    void SetSelectionFontColor(TColor value);
    TgdSelectionType GetSelectionType() const { return selectionType_; }
    void SetSelectionType(TgdSelectionType value);
    bool GetShrinkPicture() const { return shrinkPicture_; }
    void SetShrinkPicture(bool value);
    bool GetSkipReadOnly() const { return skipReadOnly_; }
    void SetSkipReadOnly(bool value);
    Integer GetSpinButtonHeight() const { return spinButtonHeight_; }
    void SetSpinButtonHeight(Integer value);
    Integer GetSpinButtonWidth() const { return spinButtonWidth_; }
    void SetSpinButtonWidth(Integer value);
    Integer GetSpinRepeatDelay() const { return spinRepeatDelay_; }
    void SetSpinRepeatDelay(Integer value) { spinRepeatDelay_ = value; }
    Integer GetSpinStartDelay() const { return spinStartDelay_; }
    void SetSpinStartDelay(Integer value) { spinStartDelay_ = value; }
    bool GetStretchPicture() const { return stretchPicture_; }
    void SetStretchPicture(bool value);
    bool GetTabRowWrap() const { return tabRowWrap_; }
    void SetTabRowWrap(bool value) { tabRowWrap_ = value; }
    bool GetThumbTracking() const;
    void SetThumbTracking(bool value);
    TColor GetTransparentColor() const { return transparentColor_; }
    void SetTransparentColor(TColor value);
    TgdVertAlignment GetVertAlignment() const { return vertAlignment_; }
    void SetVertAlignment(TgdVertAlignment value);
    bool GetWantTabs() const { return wantTabs_; }
    void SetWantTabs(bool value);
    TgdWordWrap GetWordWrap() const { return wordWrap_; }
    void SetWordWrap(TgdWordWrap value);

    // ==== the rest of what the property model asks of the grid (GDGridHost) =========================
    TgdGridCols& GetGridCols() override { return *gridCols_; }
    TgdGridRows& GetGridRows() override { return *gridRows_; }
    TgdVisibleItems& GetVisibleCols() override { return visibleCols_; }
    TgdVisibleItems& GetVisibleRows() override { return visibleRows_; }
    TgdIntegerList& GetFontKeepingCols() override { return fontKeepingCols_; }
    TgdIntegerList& GetFontKeepingRows() override { return fontKeepingRows_; }
    TFont* GetFont() override { return TCustomGrid_gd::GetFont(); }
    bool IsRowBarWidthFixed() const override;
    bool IsHeadingHeightFixed() const override;
    bool IsLoadingLayout() const override;
    bool IsSavingLayout() const override;
    void SetLayoutWriting(bool value) override;
    void SetLayoutReading(bool value) override;
    // Whether a layout stream (not a form stream) is being read into the grid or into the
    // grid that owns it.
    bool IsReadingLayoutStream() const;
    void ResetEditor(bool forced) override;
    bool HideEditorIfShown(bool forced) override;
    void UpdateEditor() override;
    void ColMaxLengthChanged(Integer displayCol, Integer maxLength) override;
    bool CheckEndEdit(Integer dataCol, Integer dataRow, bool byUser) override;
    void ValidateCurrentCol(Integer displayCol, bool forward, bool skipReadOnly) override;
    void ValidateCurrentRow(Integer displayRow, bool forward, bool singleSelect, bool skipReadOnly) override;
    void CheckTopLeft(bool holdsLock) override;
    void MoveTopLeft(Integer ALeft, Integer ATop) override;
    void DeselectCols(Integer from, Integer to) override;
    void DeselectRows(Integer from, Integer to) override;
    void SetColsSelected(Integer first, Integer last, bool select) override;
    void RangeColHidden(Integer displayCol) override;
    void RangeRowHidden(Integer displayRow) override;
    void SelectCurrentRow(bool flag) override;
    void ClearSelection(bool update) override;
    void UpdateScrollBars() override;
    void FireSelectionChanged(bool flag) override;
    void UpdateGridStatus() override;
    // A combo's drop-down grid takes the size its settings give again.
    void RefitDropDown();
    void MoveColDisplay(Integer from, Integer to) override;
    void MoveVisibleCol(Integer from, Integer to) override;
    void MoveColWidth(Integer from, Integer to) override;
    void MoveColSelection(Integer from, Integer to) override;
    // The row twins of the column moves: the display map (made on first use), the
    // visible-row list, the heights and the selection bits.
    void MoveRowDisplay(Integer from, Integer to);
    void MoveVisibleRow(Integer from, Integer to);
    void MoveRowHeight(Integer from, Integer to);
    void MoveRowSelection(Integer from, Integer to);
    // After a column (row) moved from one display position to another, the current cell
    // stays on the line it was on.
    void FollowColMove(Integer from, Integer to) override;
    void FollowRowMove(Integer from, Integer to);
    void FollowLineMove(bool column, Integer from, Integer to);
    TgdCustomGridControl* GetCurrentEditor() override { return currentEditor_; }
    // The in-place editor control that edits cells of a control type.
    TgdCustomGridControl* GetGridControl(TgdControlType type) const;
    bool HandleAllocated() const override { return TCustomGrid_gd::HandleAllocated(); }
    bool BeginEdit() override;
    bool CanEditCell(Integer dataCol, bool putInEditMode) override;
    bool StartCellEdit(bool selectMode, bool updateNow) override;
    void SetEditorSelectMode(Integer mode) override { editorSelectMode_ = Byte(mode); }
    bool EnsureCellEditing(bool updateNow) override;
    void UpdateWindow() override;
    Integer LeftColForCol(Integer leftCol, Integer displayCol, Integer kind) override;
    Integer GetMaxTopRow() override;
    HWND GetWindowHandle() override { return TCustomGrid_gd::HandleAllocated() ? GetHandle() : nullptr; }
    HWND GetComboGridWindow() override;
    bool IsDateTimeDropDownWindow(HWND window) override;
    bool IsDateTimeDroppedDown() override;
    bool IsComboDroppedDown() override;
    void CloseDropDowns(bool reactivate) override;
    // The plain base has no combo factory: both raise.
    TgdCombo* CreateCombo() override;
    TgdComboDropDown* CreateComboGrid() override;
    void ComboRemoved(TgdCombo* combo) override;
    TgdDropDownForm* GetDropDownForm() override;
    void SetupComboGrid(TgdComboDropDown* dropDown) override;
    void InitComboGrid(TgdCombo* combo) override;
    void ComboChanged(TgdCombo* combo, bool forget) override;
    void PrepareComboGrid() override;
    // The grid's own combo (prepared on first use).
    TgdCombo* GetGridCombo();
    void ResetCombo(bool reload) override;
    void ClearDateTimeDropDown() override;
    void DateTimeDefReplaced(TgdDateTimeDefComponent* def) override;
    void DateTimeDefFreed(TgdDateTimeDefComponent* def) override;
    void LinkDateTimeDef(TgdDateTimeDefComponent* def) override;
    void UnlinkDateTimeDef(TgdDateTimeDefComponent* def) override;
    bool GetLoadMode() const override { return loadMode_; }
    void SetLoadMode(bool value) override { loadMode_ = value; }
    TgdPropIdSet GetLoadPropIds() const override { return loadPropIds_; }
    void SetLoadPropIds(TgdPropIdSet ids) override { loadPropIds_ = ids; }
    TgdIntegerList& NeedColumnMap() override;
    void FreeColumnMap() override { columnMap_.reset(); }
    GridHost* CreateScratchGrid() override;
    // A hidden grid made to reset another one to its defaults or to write part of its layout.
    bool IsScratchGrid() const { return scratch_; }
    void LockPropStreaming(bool release) override;
    void WriteTo(TStream* stream) override;
    void ReadFrom(TStream* stream) override;
    void ResetProperties(TgdPropKinds kinds) override;
    void ResetColProps(TgdPropIdSet ids) override;
    void ResetRowProps(TgdPropIdSet ids) override;
    void ResetCellProps(TgdPropIdSet ids) override;
    void AssignProperties(GridHost* source, TgdPropKinds kinds, bool withData) override;
    void WriteData(TStream* stream) override;
    void ReadData(TStream* stream) override;
    bool IsRowsStored() const override { return true; }

    // ==== streaming and layouts (GDGridStreaming) ======================================================
    // Layouts: the kinds of settings chosen (and the cell values when asked) written to a
    // stream, a file or a registry value, with the properties a load resets first.
    void SaveToStream(TStream* stream, TgdPropKinds kinds, bool saveData, TgdPropIdSet resetProps);
    void SaveAllToStream(TStream* stream, bool saveData);
    void SaveToFile(const String& fileName, TgdPropKinds kinds, bool saveData, TgdPropIdSet resetProps);
    // Key: a registry path beginning with a root key name. With a file name the layout
    // goes to that file and the value holds its full name; else the value holds the bytes.
    void SaveToRegistry(const String& key, const String& valueName, bool saveData, TgdPropIdSet resetProps,
                        TgdPropKinds kinds, const String& fileName);
    void SaveAllToRegistry(const String& key, const String& valueName, bool saveData, const String& fileName);
    // Mode 1 applies the layout by position (its column count taken), 0 by field name
    // (the grid's columns kept, values following their columns).
    void LoadFromStream(TStream* stream, Byte mode = 1);
    void LoadFromFile(const String& fileName, Byte mode = 1);
    // False when the key or value is missing or holds no layout.
    bool LoadFromRegistry(const String& key, const String& valueName, Byte mode = 1);
    // Whether the grid writes its own column, row and cell settings and values (not
    // while a layout stream writes the grid itself).
    bool CanStreamProps() const { return propStreamingLock_ == 0; }
    virtual bool IsColsStored() const { return true; }
    // While the grid is written: the collections of its non-default columns, its moved or
    // non-default rows and its cells with settings; emptied when an ancestor grid holds
    // the same. True when there is something to write.
    virtual bool PrepareColProperties(TPersistent* ancestor);
    virtual bool PrepareRowProperties(TPersistent* ancestor);
    virtual bool PrepareCellProperties(TPersistent* ancestor);
    // The rows a stream holds: those with settings or selected, and of the moved ones only as many as
    // moving them one after the other in display order needs to give the grid's order.
    TgdPropCollection* CreateRowCollection(bool withItems) override;
    // The heading alignment of older forms: left is the default alignment.
    void SetHeadingAlignment(TAlignment value);

    // ==== assigning and resetting (GDGridAssign) ======================================================
    // From another grid: its design state (unless this grid is designed) and everything
    // with the values; any other source raises the framework's assignment error.
    void Assign(TPersistent* Source) override;
    virtual void AssignGridProperties(TgdBaseGrid* source, const String& excluded);
    virtual void AssignColProperties(TgdBaseGrid* source);
    virtual void AssignRowProperties(TgdBaseGrid* source);
    virtual void AssignChangedRows(TgdBaseGrid* source);
    // Takes the other grid's cell property set; both cell indexes are rebuilt.
    virtual void AssignCellProperties(TgdBaseGrid* source);
    virtual void AssignStoredData(TgdBaseGrid* source);
    // The data column and row of this grid equal to the position at which the source
    // shows its cell; false when the source does not show it.
    static bool ShownAt(TgdBaseGrid* source, Integer dataCol, Integer dataRow, Integer& col, Integer& row);
    // The source's values, each at the position the source shows it.
    void AssignShownValues(TgdBaseGrid* source);
    // The values alone; the store grows to the source's counts when they are larger.
    virtual void AssignCellData(TgdBaseGrid* source);
    // The selections of the kinds given; true when one differed.
    virtual bool AssignSelections(TgdBaseGrid* source, TgdPropKinds kinds);
    virtual bool AssignColSelection(TgdBaseGrid* source);
    virtual bool AssignRowSelection(TgdBaseGrid* source);
    virtual bool AssignRangeSelection(TgdBaseGrid* source);
    // The selection kind from the selections held: 1 columns, else 2 rows, else 3 a cell
    // range, else 0.
    virtual void UpdateSelectionKind();
    // The settings of a new grid of the grid's class for every kind.
    virtual void RestoreDefaults();
    // The named properties back to their defaults on every column, row and cell.
    void ResetAllProps(TgdPropIdSet ids);
    bool IsAssigning() const { return assigning_; }

    // ==== combo and date/time drop-downs (GDGridDropDowns) ============================================
    // The combo a cell offers: its own, else its column's or its row's as DrawOverlap
    // decides; nullptr outside the grid or when none applies.
    // The drop-down grid of the grid's combo, the one list every combo cell shows.
    TgdBaseGrid* GetComboList();
    // Copies the cell's combo settings into the list (once per combo, fresh ones when the
    // cell has no combo), fills in the data it takes from elsewhere and fires OnComboInit,
    // once per current cell.
    virtual void PrepareComboForCell(Integer dataCol, Integer dataRow);
    // The data of the list that the cell's combo does not hold itself, before OnComboInit
    // sees the list (a data-aware grid's lookup fields); layout: lay the list out for it.
    virtual void PrepareComboData(Integer, bool) {}
    void ForgetPreparedCombo() { preparedCombo_ = nullptr; }
    // Whether opening the list may put it on its first row: a list that shows the grid's own
    // records may not (that would move the grid's record).
    virtual bool CanReuseComboGrid() { return true; }
    // Drops the list's settings and the prepared state.
    void ReloadComboGrid();
    // Opens the cell's list below the cell: above it or shifted left where the work area
    // ends. OnComboDropDown fires.
    void DropDownCombo(Integer dataCol, Integer dataRow);
    // Hides an open list; false when none was open. With activateParent the grid's form,
    // when active, comes to the front again.
    bool CloseComboDropDown(bool activateParent, bool updateNow);
    void ShowActiveParentForm();
    bool IsDropDownOpen() { return IsComboDroppedDown() || IsDateTimeDroppedDown(); }
    // The chosen row of the open list becomes the current cell's value (OnComboGetValue,
    // then the edit), the list closes and OnComboRollUp fires.
    void AcceptComboDropDown();
    // A click in the open list: its selected row is taken as by Enter; without a row to
    // take the list just closes. The grid takes the focus either way.
    void AcceptDropDownClick();
    // A press on the cell button that moves onto the open list ends there; true when it
    // did. The list then takes the press over when it opened with this press.
    bool PressMovedOntoList(Integer x, Integer y);
    // The list goes on with the press as if it had started on its current row.
    void StartListPress();
    // Whether the cell's drop-down may open: its button type is one of the types given, it may
    // be edited, the grid is in an edit mode, and a date/time button has a definition.
    bool CanDropDownCell(Integer dataCol, Integer dataRow, TgdButtonTypes types);
    // Closes the list when it is open for that cell, else opens it there.
    void ToggleComboDropDown(Integer dataCol, Integer dataRow);
    // The list's value for the current cell: what OnComboGetValue gives, else the list
    // cell in column valueCol of its current row; Unassigned when no row is current.
    virtual void GetComboValue(Integer valueCol, Variant& value);
    // A value other than the cell's is set as if typed (the edit events follow); a text
    // cell's text is selected.
    virtual void AcceptDropDownValue(const Variant& value);
    // The list's size for that many of its columns and rows (0 or less: its present size),
    // scroll bars included where they are needed.
    void CalcDropDownSize(Integer cols, Integer rows, Integer& height, Integer& width);
    // The list's height for that many rows without a horizontal scroll bar: its frame and
    // heading, and as many of the rows as the list has (at least one).
    virtual Integer GetDropDownHeight(Integer rows);
    void FitDropDown(Integer cols, Integer rows);
    // Places the open list under its cell in screen coordinates (being designed: on the
    // grid's form, in its client coordinates).
    void PlaceDropDown(Integer width, Integer height);
    // Shows the list's form; being designed, the list shows on the grid's form instead.
    void ShowDropDownForm();
    // The list sits on the grid's own form (opened while being designed).
    bool ListOnOwnerForm();
    // Keeps a drop-down of that size at the point within the work area: moved left at
    // the right edge, opened above the cell at the bottom edge.
    void FitToWorkArea(Integer dataCol, Integer dataRow, TPoint& point, TSize size);
    void CenterInWorkArea(TPoint& point, TSize size);
    // A character typed into a drop-down list cell: the value of the list row it finds
    // (incrementally within two seconds for sorted lists, by first letter otherwise);
    // Unassigned when none.
    virtual void ComboSearchValue(char ch, Variant& value);
    // Whether characters typed into a combo cell of the column whose editor takes text search
    // its list as well (a list-only cell always searches). The plain grid leaves them to the
    // editor.
    virtual bool ComboTypedKeySearches(Integer dataCol);
    // The list row holding the text (its first letter only unless wholeText).
    Integer LocateComboValue(const String& text, bool wholeText, bool& found);
    // Equal lengths compared with the combo's CompareType.
    bool ComboValuesEqual(const String& a, const String& b);
    // Makes the list row current and scrolls it as AutoSearch says.
    void ShowComboRow(Integer row);
    // The list follows the current cell's text.
    virtual void ComboLocateCellValue();
    // Completes the current cell's text from the list; on exit only with afcOnExit.
    virtual bool ComboAutoFill(bool onExit);
    // Before a cell edit ends: the completion of a text cell with a drop-down combo.
    void ComboAutoFillOnExit();
    // The cell whose drop-down is open (-1 when none).
    Integer GetDropDownDataCol() const { return dropDownDataCol_; }
    Integer GetDropDownDataRow() const { return dropDownDataRow_; }
    // Virtual combo accessors: the grid's own comparison of list and cell texts.
    virtual void DoComboCompareValue(const String& comboString, const String& cellString, Integer& result);
    virtual void DoComboLCompareValue(const String& comboString, const String& cellString, Integer length,
                                      Integer& result);
    TgdComboCompareValueEvent OnComboCompareValue;
    TgdComboLCompareValueEvent OnComboLCompareValue;

    // The date/time definition of a cell: its own, its row's or column's (DrawOverlap
    // decides), else the grid's; nullptr outside the grid.
    virtual TgdDateTimeDefComponent* DateTimeDefAt(Integer dataCol, Integer dataRow);
    // The current cell's value as a date and time (text parsed, numbers taken, anything
    // else now).
    virtual void GetCurrentCellDateTime(Variant& value);
    // A chosen date and time as the cell's text: OnDateTimeGetValue may change it; a date
    // or number is written with four-digit years and without AM/PM where the locale
    // has none.
    void DateTimeDropDownValue(TgdDateTimeKind kind, Integer dataCol, Integer dataRow, Variant& value);

    // ==== the date/time drop-down and pop-up (GDGridDateTime) ========================================
    // The form the date/time control is shown on (made on first use).
    TgdDropDownForm* GetDateTimeForm();
    // The control editing the cell's definition, nullptr before one opened.
    TgdDateTimeControl* GetDateTimeControl() const { return dateTimeControl_; }
    // Makes the control of the cell's definition's class (a control of another class goes).
    void PrepareDateTimeControl(Integer dataCol, Integer dataRow);
    // Gives the control the definition's settings and the pop-up flag; OnDateTimeInit fires.
    void InitDateTimeControl(Integer dataCol, Integer dataRow, TgdButtonType type);
    // A frameless drop-down, or a tool window with the control's caption.
    void SetDateTimeFormStyle(TgdButtonType type);
    // Below the cell (ending at its right edge when narrower), kept within the work area.
    void PlaceDateTimeForm(Integer dataCol, Integer dataRow);
    // Drop-down: shown with the control focused. Pop-up: shown modally; the value is
    // then taken or the pop-up cancelled as it ended.
    void ShowDateTimeForm();
    // The control shows the cell's value (or now); OnDateTimeDropDown fires, then it shows.
    void OpenDateTime(Integer dataCol, Integer dataRow);
    // Closes any drop-down and opens the cell's date/time; a drop-down closes again on a
    // press elsewhere.
    void DropDownDateTime(Integer dataCol, Integer dataRow);
    // Closes the cell's open date/time (true); otherwise opens it when the current cell
    // may be left for it.
    bool ToggleDateTime(Integer dataCol, Integer dataRow);
    // F4 and Alt+arrows on the current cell: closes its open date/time or opens it.
    bool ToggleCurrentDateTime();
    // The control's value goes into the current cell as its text; the drop-down closes
    // (OnDateTimeRollUp) and the grid takes the focus.
    void AcceptDateTimeDropDown();
    // Closes without taking a value.
    void CancelDateTimeDropDown();
    // The control's reports: acted on at once for a drop-down, when the modal pop-up
    // has ended otherwise.
    void DateTimeAcceptRequested(TObject* sender);
    void DateTimeCancelRequested(TObject* sender);
    // Hides an open date/time; false when none was open.
    bool CloseDateTimeDropDown(bool activateParent, bool updateNow);
    // Keys reaching the grid while its date/time is open go to the control; true when
    // the key is used up.
    bool DateTimeDropDownKeyDown(Word key, TShiftState shift);
    // The mouse: the drop-down button pressed, the pop-up button clicked.
    void DateTimeButtonPressed(Integer dataCol, Integer dataRow);
    void DateTimePopupClicked(Integer dataCol, Integer dataRow);

protected:
    // Takes the mouse-over look off the cell button under the pointer (other content
    // scrolled under it).
    void ForgetHover();
    bool BeginsWith(const String& value, char ch);
    String CurrentCellText();
    // Completes the current cell's text with the list's value.
    void ApplyComboAutoFill(const Variant& value, TgdConvertCase convertCase, bool onExit);
    // The list opens for the cell: OnComboDropDown fires once.
    virtual void BeginComboDropDown(Integer dataCol, Integer dataRow);
    // The list has closed: OnComboRollUp fires for the cell it was open for.
    virtual void EndComboDropDown();
    // A list reacting to a change of its DropDownRows or DropDownCols: at run time its owner
    // sizes it when it drops down, from settings it copies again; a list being designed takes
    // the size of its first cols shown columns and ListRowsShown(rows) rows at once (once the
    // draw lock is released, when one is held).
    void FitListToSettings(Integer cols, Integer rows);
    // How many of rows a list being designed shows: all of them.
    virtual Integer ListRowsShown(Integer rows) { return rows; }
    // For a grid that keeps its selected rows elsewhere (a bound grid's records): which
    // kind of selection is present (0 none, 1 columns, 2 rows, 3 a cell range).
    void SetSelectionKind(Integer kind) { selectionKind_ = kind; }
    // Run by the constructor; a derived class whose factories make other classes runs
    // them again from its own constructor.
    void InitModelObjects();
    virtual TgdGridCols* CreateGridCols();
    virtual TgdGridRows* CreateGridRows();
    virtual TgdCurrentCell* CreateCurrentCell();
    virtual void CreateEditorControls();
    virtual void AttachEditorControls();
    void CreateWnd() override;
    void Paint() override;
    void Dispatch(TMessage& Message) override;
    void Resize() override;
    void ChangeScale(Integer M, Integer D) override;
    // A paint's drawing, straight or through the shared memory canvas.
    void PaintWindowArea();
    void ApplyBoundsAfterPaint();
    void Loaded() override;
    void DefineProperties(TFiler* Filer) override;
    void TopLeftMoved(const TGridCoord& oldTopLeft) override;
    void TopLeftChanged() override;
    void ScrollDataInfo(Integer DX, Integer DY, const GridMetrics& Metrics) override;
    bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) override;
    bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
    bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    // Paints the cells of a rectangle one by one (selection in colour) or inverts it.
    void PaintAreaCells(Integer left, Integer top, Integer right, Integer bottom, bool selected);
    // Runs the handlers that fill a loaded cell while cell settings are closed to reading,
    // then makes the value fit the cell's control type (a text cell gets text).
    template <class Handlers>
    void FillLoadedCell(TgdControlType type, Variant& value, Handlers&& handlers)
    {
        {
            insideCellLoaded_ = true;
            struct Reopen {
                bool& inside;
                ~Reopen() { inside = false; }
            } reopen{insideCellLoaded_};
            handlers();
        }
        FitLoadedValue(type, value);
    }
    void FitLoadedValue(TgdControlType type, Variant& value);

private:
    friend class TgdComboGrid;
    // ---- helpers of several topics
    TgdCol* ColAt(Integer displayCol) const;
    bool IsCurrentCell(Integer displayCol, Integer displayRow) const
    {
        return displayCol == curCol_ && displayRow == curRow_;
    }
    bool IsDesigning() const;
    bool IsLoading() const;
    bool IsDestroying() const;
    // Gives the focus, when the grid or one of its editors has it, to the grid's form.
    void LetGoOfFocus();
    // Whether the grid mode and the row select mode refuse changes (a combo's list).
    bool ModesFixed();
    void UpdateFixedWidth();
    void UpdateFixedHeight();
    // The base grid's fixed columns (rows) as the row bar (heading) and the published
    // frozen count give them, with the frozen count and the fixed width (height) that follow.
    void EnsureFixedCols();
    void EnsureFixedRows();
    void ApplyLineWidths();
    // A column (row) to another display position with its width (height) and selection.
    void MoveColumnPosition(Integer from, Integer to);
    void MoveRowPosition(Integer from, Integer to);
    void ResizeDisplayMaps(Integer oldColCount, Integer oldRowCount);
    bool RowInScrolledGap(Integer displayRow);
    void PaintFramedFixedCell(Integer displayCol, Integer displayRow, const TRect& rect);
    void DrawGridLines(const TRect& clip, Integer firstVisibleCol, Integer firstVisibleRow);
    void DrawLines(bool horizontal, const TRect& clip, Integer firstVisibleCol, Integer firstVisibleRow);
    bool SegmentIs3D(Integer displayCol, Integer displayRow);
    void ShrinkToLines(Integer displayCol, Integer displayRow, TRect& rect);
    // The record's colour, font, alignments and word wrap from the levels; then, for a
    // data cell with a handler, the draw information.
    void ResolveCellLook(TgdCellDrawRecord& cell);
    void OfferDrawInfo(TgdCellDrawRecord& cell);
    void ApplyDrawInfo(TgdCellDrawRecord& cell);
    void LayoutDrawRecord(TgdCellDrawRecord& cell);
    void ApplyCellBrush(TgdCellDrawRecord& cell, bool selected);
    void PaintButtonArea(TgdCellDrawRecord& cell, bool selected);
    void FinishDataCell(TgdCellDrawRecord& cell, bool selected, bool drawButton);
    void ShadePicture(const TRect& rect, TColor color, Integer patternLeft);
    TColor ButtonFaceColor(const TgdCellDrawRecord& cell);
    // Answers the face it drew (empty when none).
    TRect DrawButtonFace(TgdCellDrawRecord& cell, TgdCustomButton* button, TColor face);
    void DrawButtonGlyph(TgdCellDrawRecord& cell, TgdCustomButton* button, const TRect& face);
    void DrawSpinButton(TgdCellDrawRecord& cell, TgdCustomButton* button);
    void InvertRect(const TRect& rect);
    bool FocusFrameRect(Integer displayCol, Integer displayRow, TRect& frame);
    // Before the data moves up (left) past the fixed rows (columns): the line along their
    // edge is painted afresh when the focus frame was drawn over it.
    void RepaintFocusEdge(bool vert);
    void BeginCellBuffer(HDC& windowDC);
    void EndCellBuffer(HDC windowDC, const TRect& rect);
    void FreeButtons(bool normal, bool spin);
    void ScaleFont(TFont* font, Integer M, Integer D);
    // Drops the cell settings of a whole column (row) and its font-keeping entry.
    void RemoveLineCells(bool column, Integer line);
    void HeadingFontChanged();
    // ---- lines
    // Gives the cell settings of the lines after a removed one the next lower number.
    void RekeyLineCells(bool column, Integer removed, Integer last);
    // Takes a data column (row) out: renumbered and moved behind the last one in use.
    void RemoveColAt(Integer dataCol, Integer last);
    void RemoveRowAt(Integer dataRow, Integer last);
    // Deletes the data lines given highest first, then fixes the current cell.
    void DeleteLines(bool column, const std::vector<Integer>& lines);
    // The selected columns (rows), unless the current one's edit may not end.
    void DeleteSelectedLines(bool column);
    void MoveSelectedLines(bool column, Integer from, Integer to);
    // ---- scrolling, one axis at a time (vert: rows)
    Integer LineExtent(bool vert, Integer line) const;
    // Scroll-bar work asked for while drawing was not possible, done once it is.
    void RunPendingScrollWork();
    Integer FirstScrollPosition(bool vert);
    Integer MaxLinePosition(bool vert);
    Integer MaxFirstLine(bool vert);
    void ScrollBand(bool vert, Integer amount, const TRect& band, const TRect& strip);
    void ScrollPlain(bool vert, Integer amount);
    void ScrollColsAroundCell(Integer DX);
    void ScrollRowsAroundCurrentCell(Integer DY);
    void ScrollRowsAroundCurrentRow(Integer DY);
    void GetScrollRange(bool vert, Integer& count, Integer& range, bool& capped, Integer& last, Integer& first);
    Integer ScrollPosOf(bool vert);
    Integer ScrollPageOf(bool vert, Integer range, Integer count, Integer last);
    void ApplyScrollBar(Integer bar, bool needed);
    bool LinesOverflow(bool vert, Integer extent);
    Integer LinesThatFit(bool vert, Integer from, Integer step);
    Integer LastLineInViewFrom(bool vert, Integer from);
    Integer FullLinesInViewFrom(bool vert, Integer from);
    Integer FirstLineForScrollCode(bool vert, Integer code, Integer pos);
    void ScrollByMessage(bool vert, TWMScroll& message);
    void HandleScrollMessage(bool vert, TWMScroll& message);
    bool WheelScroll(bool down, TShiftState shift, TPoint mousePos);
    Integer VariableScrollDelay(Integer x, Integer y, Integer direction);
    // Whether a heading cell shows anything: a caption, a button or a sort picture.
    bool HeadingHasContent(Integer displayCol);
    // Repaints the heading row while it is shown.
    void RepaintHeading();
    void PictureOptionChanged();
    // The value-change reaction: the current cell's value changed (typed, pasted, taken
    // from a list or set by the program): the cell and row edit run, the row shows its
    // changed mark, a new row on the insert row gets an insert row below it, and the edit
    // is reported.
    void CellValueChanged(bool byUser);
    // The editor's text or selection changed: the current cell keeps both, and the value
    // goes to the value store unless the editor is being loaded with it.
    void EditorEditChange(TObject* sender, bool valueChanged);

    // ---- the keyboard, navigation and the selection
    bool CellNavigation();
    bool ColNavigable(Integer displayCol, bool skipReadOnly, bool respectFixed, bool forward);
    bool RowNavigable(Integer displayRow, bool skipReadOnly, bool respectFixed);
    bool RowShownWhole(Integer displayRow);
    void RunKeyMap(Word& key, Integer mods, bool edited, bool undone);
    // A key for the editor control of the current cell, delivered to it directly.
    void EditorControlKeyDown(Word& key, TShiftState shift);
    void EditorControlKeyPress(char& key);
    // Loads the current cell's value into the editor unless it holds it already, and
    // selects as the editor's opening asked (all, or the caret after the text).
    void LoadEditorValue();
    void FinishKey();
    bool HorizontalKey(bool right);
    void KeyMoveTo(Integer displayCol, Integer displayRow, Integer left, Integer top, bool page);
    void MoveRowAsList(Integer displayRow, bool down);
    void KeyToRow(bool first);
    void KeyToCell(bool first);
    void KeyToColInRow(bool first);
    bool FindTabTarget(bool forward, Integer fromCol, Integer fromRow, Integer& col, Integer& row);
    void KeyTabMove(bool forward, Word key);
    // mode 0 remove, 1 add, 2 invert
    void ChangeLines(bool rows, Integer from, Integer to, Integer mode);
    void SelectOnlyLines(bool rows, Integer from, Integer to);
    // The line could be added to its selection: visible, and not the insert row.
    bool LineSelectable(bool rows, Integer line);
    // all: every selectable line from..to is selected; otherwise: none from..to is.
    bool LinesSelectedIn(bool rows, Integer from, Integer to, bool all);
    void RangeLineHidden(bool col, Integer line);
    void RangeLineDeleted(bool col, Integer line);
    void MoveCurrentRow(Integer displayRow);
    void MoveCurrentCol(Integer displayCol);
    // ---- the mouse and its drags
    bool HoldsCapture();
    bool InLeftEdgeZone(Integer x, Integer displayCol, Integer displayRow);
    bool HeadingPressAt(Integer x, Integer y, Integer displayCol);
    void RightPress(TShiftState shift, Integer x, Integer y, Integer col, Integer row);
    void LeftPress(TShiftState shift, Integer x, Integer y, Integer col, Integer row);
    void DoubleClickPress(TShiftState shift, Integer x, Integer y, Integer col, Integer row, bool sizing);
    void EditCellPress(TMouseButton button, TShiftState shift, Integer x, Integer row, Integer col, Integer y);
    void PressCurrentCell(Integer x, Integer row, Integer col, Integer y);
    void EndSpinPress();
    void TrackButtonPress(Integer x, Integer y);
    void RaisePressedButton();
    void TrackHeadingPress(Integer x, Integer y);
    void EndMouseAction(TgdMouseStatus status, bool apply, Integer x, Integer y);
    void ReportRelease(TgdMouseStatus status, TgdSpinButton part, Integer x, Integer y);
    void EndButtonPress(Integer x, Integer y);
    void EndHeadingPress();
    TCursor AreaCursor(Integer displayCol, Integer displayRow);
    // The dotted XOR line at the border being sized: drawn a second time it is gone.
    void DrawSizingLine();
    void MoveSizingLine(Integer x, Integer y);
    void ResetColSize(Integer col);
    void ResetRowSize(Integer row);
    void StartMove(bool rows, Integer line);
    bool DropInsideBlock(bool rows);
    void InvertDropMark(bool rows);
    void DragMove(Integer x, Integer y);
    void EndMove(bool rows, bool apply);
    void ExtendLineDrag(bool rows, Integer target);
    void DragRows(Integer x, Integer y);
    void DragCols(Integer x, Integer y);
    void DragRange(Integer x, Integer y);
    TGridCoord ClampedCell(Integer x, Integer y);
    void ExtendDragTo(bool rows, Integer line);
    TGridCoord mouseDownCell_{-1, -1}, mouseUpCell_{-1, -1};
    bool dblClickHandled_ = false, mouseDownInGrid_ = false;
    TGridCoord hoverCell_{-1, -1};
    TGridCoord buttonDownCell_{-1, -1};
    TgdSpinButton buttonDownPart_ = sbtNone, buttonPressPart_ = sbtNone;
    bool buttonPressed_ = false, spinFirstStep_ = false;
    Integer spinRepeatCount_ = 0;
    Integer pressedHeading_ = -1;
    bool pressedHeadingButton_ = false, pressedHeadingDown_ = false;
    TPopupMenu* gridMenu_ = nullptr;
    Integer sizeOffset_ = 0, sizeLine_ = 0, sizeStartLine_ = 0, sizeIndex_ = 0;
    bool sizeResetPending_ = false;
    Integer moveTo_ = 0, moveFrom_ = 0;
    bool colMoveMarkShown_ = false, rowMoveMarkShown_ = false;
    Integer selectDragCol_ = 0, selectDragRow_ = 0;
    bool dragInside_ = false, dropDownEntryGuard_ = false;
    bool keyNavigation_ = false, refocusEditorOnKeyUp_ = false;
    // Raised while the grid handles its own exit, so that taking the focus back is no entry.
    Integer exitCount_ = 0;
    String comboSearchText_;
    Cardinal comboSearchTick_ = 0;
    Integer selectStartRow_ = 0;
    bool selectionChanged_[3] = {false, false, false};
    TGridRect rangeAnchor_{0, 0, 0, 0};

    // ---- the model
    std::unique_ptr<TgdGridCols> gridCols_;
    std::unique_ptr<TgdGridRows> gridRows_;
    std::unique_ptr<TgdCurrentCell> currentCell_;
    std::vector<Integer> colMap_, rowMap_;
    TgdIntegerSetList colCellIndex_, rowCellIndex_;
    std::unique_ptr<TgdCellPropSet> cellProps_;
    Integer cacheCol_ = -1, cacheRow_ = -1;
    TgdCellElement* cacheElement_ = nullptr;
    bool cacheValid_ = false;
    std::unique_ptr<TgdGridMaskLink> maskLink_;
    std::unique_ptr<TgdGridImageLink> imageLink_;
    std::unique_ptr<TgdGridDateTimeLink> dateTimeLink_;
    std::unique_ptr<TStringList> imageListIds_;
    TgdIntegerList fontKeepingCols_, fontKeepingRows_;
    TgdCoordList fontKeepingCells_;
    TgdSelection rowSelection_, colSelection_;
    TGridRect selectedRange_{0, 0, 0, 0};
    Integer selectionKind_ = 0;
    TgdEditGridControl* editControl_ = nullptr;
    TgdCheckGridControl* checkControl_ = nullptr;
    TgdDefaultGridControl* pictureControl_ = nullptr;
    TgdDefaultGridControl* defaultControl_ = nullptr;
    TgdCustomGridControl* currentEditor_ = nullptr;
    Byte editorSelectMode_ = 0;
    TBits changedRows_;
    TgdVisibleItems visibleCols_, visibleRows_;
    std::unique_ptr<TFont> headingFont_;
    std::unique_ptr<TgdCustomButton> comboButton_, normalButton_, vertSpinButton_, horzSpinButton_,
        dateTimeButton_, dateTimePopupButton_;
    std::unique_ptr<Tgd2DStorage> store_;
    std::unique_ptr<TgdCombo> gridCombo_;
    TgdDropDownForm* dropDownForm_ = nullptr;
    std::unique_ptr<TgdIntegerList> columnMap_;
    // Streaming: the collections prepared for writing, the cell collection read from a
    // form (kept until Loaded).
    std::unique_ptr<TgdColCollection> preparedCols_;
    std::unique_ptr<TgdPropCollection> preparedRows_;
    std::unique_ptr<TgdCellCollection> preparedCells_, readCells_;
    bool assigning_ = false, scratch_ = false;
    // Drop-downs: the cell whose drop-down is open, the combo whose settings the list holds.
    Integer dropDownDataCol_ = -1, dropDownDataRow_ = -1;
    bool comboPrepared_ = false, preparingCombo_ = false, listPressPending_ = false, autoFilling_ = false;
    TgdCombo* preparedCombo_ = nullptr;
    // The date/time drop-down: its form and control, the definition whose settings the
    // control holds, whether it is open, and whether its control asked for its value to
    // be taken.
    TgdDropDownForm* dateTimeForm_ = nullptr;
    TgdDateTimeControl* dateTimeControl_ = nullptr;
    TgdDateTimeDefComponent* preparedDateTimeDef_ = nullptr;
    bool dateTimeOpen_ = false, dateTimeAcceptPending_ = false;
    void BeginDateTimeDropDown(Integer dataCol, Integer dataRow);
    // Records the cell a drop-down opens for and fires its drop-down event.
    void RecordDropDownCell(Integer dataCol, Integer dataRow, const std::function<void()>& fireDropDown);
    void EndDateTimeDropDown();
    void DateTimeFormShown(TObject* sender);
    Integer ComboCompare(const String& comboString, const String& cellString, Integer length);
    Integer ComboBinarySearch(const String& text, Integer length, bool& found);
    Integer ComboLinearSearch(const String& text, Integer length, bool& found);
    Integer SearchIncremental(char ch, bool& found);
    Integer SearchFirstLetter(char ch, bool& found);
    Integer NextComboMatch(char ch);
    String ComboListText(Integer row);
    void SetCurrentCellValue(const Variant& value, bool selectText, bool byUser);
    // The current cell moved or its value changed: what the drop-downs keep follows.
    void ComboCellLeft();
    void ComboValueChanged(bool inserted);
    std::unique_ptr<TFont> workFont_;
    // The brush colour and font an owner-draw handler left on the canvas, the look of its
    // cell while the grid paints the cell with them.
    bool canvasLookHeld_ = false;
    TColor canvasLookColor_ = gdNoColor;
    std::unique_ptr<TFont> canvasLookFont_;
    std::unique_ptr<TgdXMLExport> xmlExport_;
    TgdCustomGridReport* gridReport_ = nullptr;

    // ---- state several topics read
    Integer updateCount_ = 0, drawLock_ = 0, redrawLock_ = 0, focusDrawLock_ = 0, dropDownFitLock_ = 0;
    bool dropDownFitPending_ = false;
    Byte deferredActions_ = 0;
    bool painting_ = false, bufferedPaint_ = false, memCanvasAllocated_ = false;
    bool inWidthsChanged_ = false, inHeightsChanged_ = false, headingFontApplying_ = false;
    bool inSizeMessage_ = false;   // OnResize waits for the view to be checked
    Integer horzLineWidth_ = 1, vertLineWidth_ = 1;
    Integer frozenColCount_ = 0, frozenRowCount_ = 0, fixedWidth_ = 0, fixedHeight_ = 0;
    // The focus frame was drawn over the bottom edge of the fixed rows (the right edge of
    // the fixed columns).
    bool focusOnFixedBottom_ = false, focusOnFixedRight_ = false;
    Integer curCol_ = 1, curRow_ = 1, curDataCol_ = 1, curDataRow_ = 1;
    Integer reportedDataCol_ = 1, reportedDataRow_ = 1, reportedSelectionKind_ = 0;
    TgdMouseStatus mouseStatus_ = msNone, lastMouseStatus_ = msNone;
    Integer repaintCol_ = -1, repaintRow_ = -1;
    bool repaintSelected_ = false;
    // The edit state: the editor placed and active; the cell and row edit of the
    // current row and what became of them.
    bool editorShown_ = false, editorActive_ = true;
    bool cellEditing_ = false, rowEditing_ = false, rowModified_ = false, cellCommitted_ = false;
    bool newRowPending_ = false, endEditChecking_ = false, undoing_ = false;
    Integer editorKeyForward_ = 0;
    bool settingUpEditor_ = false;
    // The placed editor is shown by the next paint.
    bool editorShowPending_ = false;
    // Bounds set while painting, applied when the paint is over.
    bool boundsAfterPaintPending_ = false;
    TRect boundsAfterPaint_{0, 0, 0, 0};
    // A press in the edited cell waits to be handed to the editor (as a double click).
    bool editorTakesClick_ = false, editorTakesDblClick_ = false;
    TPoint editorClickPos_{0, 0};
    TPoint lastPainted_{-1, -1};
    // The cell whose value is being loaded: a write to it replaces the loaded value.
    bool loadingArmed_ = false, insideCellLoaded_ = false;
    Integer loadingCol_ = -1, loadingRow_ = -1;
    std::unique_ptr<Variant> loadingValue_;
    HDC memoryDC_ = nullptr;
    bool assignedFromDesign_ = false, layoutReading_ = false, layoutWriting_ = false;
    Integer propStreamingLock_ = 0;
    Integer modifyCheckLock_ = 0;
    Integer dropDownRowHeight_ = 14;
    bool cellCursors_ = true;
    bool rangeErrors_ = true, loadMode_ = true;
    TgdPropIdSet loadPropIds_;
    bool timers_[3] = {false, false, false};
    // scrolling
    Integer lastLeftCol_ = 1, lastTopRow_ = 1, topLeftDepth_ = 0;
    Byte scrollMode_ = 0;
    // The kept cell's and row's rectangles when the scroll mode was set; an empty cell
    // rectangle when that cell was not in view.
    TRect scrollCellRect_{}, scrollRowRect_{};
    bool topLeftChanged_ = false, scrolling_ = false;
    bool scrollBarsPending_ = false, scrollBarsAgain_ = false, scrollPosPending_ = false;
    bool updatingScrollBars_ = false, horzBarShown_ = false, vertBarShown_ = false;
    Cardinal scrollDelayStart_ = 0;
    bool scrollDelayRunning_ = false;
    Integer minScrollDelay_ = 0, maxScrollDelay_ = 200;
    Integer wheelAccumulator_ = 0;
    // the insert row of gmEditInsert; counted: whether the present RowCount includes it
    bool insertRowShown_ = false, prevInsertRowShown_ = false, insertRowCounted_ = false;
    // A deletion of columns (rows) is running: the lines it removed so far; a count set
    // meanwhile is ignored.
    bool deletingCols_ = false, deletingRows_ = false;
    Integer pendingColDeletions_ = 0, pendingRowDeletions_ = 0;

    // ---- published values
    bool alwaysDetectButton_ = false, alwaysShowEditor_ = true, alwaysShowFocus_ = false;
    TScrollStyle alwaysShowScrollBar_ = ssNone, scrollBars_ = ssBoth;
    bool autoScale_ = false;
    Integer buttonEdgeWidth_ = 2;
    TgdCellSelectMode cellSelectMode_ = cmRange;
    bool centerPicture_ = true, keepAspectRatio_ = false, shrinkPicture_ = true, stretchPicture_ = true;
    TgdCheckBoxStyle checkBoxStyle_ = stCheck;
    String checkBoxValues_;
    bool checkMouseFocus_ = true, colMoving_ = true, rowMoving_ = true;
    TgdColSelectMode colSelectMode_ = csMulti;
    TgdRowSelectMode rowSelectMode_ = rsMulti;
    TgdDateTimeDefComponent* dateTimeDef_ = nullptr;
    Integer defaultButtonHeight_ = 9, defaultButtonWidth_ = 11;
    TgdDrawOverlap drawOverlap_ = doDrawColOnTop;
    TColor editColor_ = gdNoColor, editFontColor_ = gdNoColor;
    String exportDelimiter_ = ",";
    Integer fixedColCount_ = 0, fixedRowCount_ = 0;
    TColor fixedLineColor_ = clBlack;
    bool flatButtons_ = true;
    TgdFocusBorder focusBorder_ = fbDot;
    TColor focusBorderColor_ = gdNoColor, focusColor_ = gdNoColor, focusFontColor_ = gdNoColor;
    TgdGridLines gridLines_ = glBoth;
    TgdGridMode gridMode_ = gmEdit;
    bool heading3D_ = true;
    TgdHeadingButton headingButton_ = hbNone;
    TColor headingColor_ = clBtnFace;
    TgdHorzAlignment headingHorzAlignment_ = htaDefault, horzAlignment_ = htaDefault;
    bool headingParentFont_ = true;
    TgdVertAlignment headingVertAlignment_ = vtaDefault, vertAlignment_ = vtaDefault, rowBarAlignment_ = vtaDefault;
    TgdWordWrap headingWordWrap_ = wwDefault, wordWrap_ = wwDefault;
    TgdInactiveButtonState inactiveButtonState_ = ibsBackGround;
    bool is3D_ = false;
    TColor lineColor_ = clSilver;
    Integer printCols_ = 0, printLinesPerPage_ = 40;
    TgdPrintMode printOrientation_ = pmLandscape;
    String printTitle_;
    bool printTotals_ = true, printWithGridFormats_ = true, provideGridMenu_ = false;
    bool readOnlyButton_ = true;
    TgdResizeCols resizeCols_ = rcSingle;
    TgdResizeRows resizeRows_ = rrAll;
    bool resizeColsInGrid_ = false, resizeRowsInGrid_ = false;
    bool rowBarIndicator_ = true;
    TgdRowChangedIndicator rowChangedIndicator_ = riOn;
    TgdScrollSpeed scrollSpeed_ = spVariable;
    TCursor selectedAreaCursor_ = 0;
    bool selectFixed_ = true;
    TColor selectionColor_ = clHighlight, selectionFontColor_ = clHighlightText;
    TgdSelectionType selectionType_ = sltDefault;
    bool skipReadOnly_ = true;
    Integer spinButtonHeight_ = 9, spinButtonWidth_ = 11, spinRepeatDelay_ = 80, spinStartDelay_ = 500;
    bool tabRowWrap_ = true;
    TColor transparentColor_ = gdNoColor;
    bool wantTabs_ = true;
    Integer rowBarWidth_ = 14, headingHeight_ = 15;
    // True while the grid applies them to column 0 (row 0) itself.
    bool rowBarWidthFixed_ = false, headingHeightFixed_ = false;
};

// The plain grid: its values come from its value store and its handlers; it implements
// the abstract slots by firing its events with rows as integer data rows, exports its
// values as CSV or as an XML data packet, and hands printing to its GridReport.
class TgdCustomGrid : public TgdBaseGrid {
    TALO_CLASS(TgdCustomGrid, TgdBaseGrid)

public:
    using TCreateArg = TComponent;
    explicit TgdCustomGrid(TComponent* AOwner) : TgdBaseGrid(AOwner) {}

    void LoadCellValue(Integer dataCol, const Variant& dataRow, Variant& value, TgdControlType type) override;
    bool PaintCell(TgdCellDrawRecord& cell, bool selected) override;
    bool HasGetDrawInfo() override { return bool(OnGetDrawInfo); }
    // Fires only when the top-left cell really moved.
    void DoTopLeftChanged(Integer oldCol, Integer oldRow, Integer newCol, Integer newRow, bool byUser) override;
    void DoInsertRow(const Variant& dataRow, bool byUser) override;
    void DoDeleteRow(const Variant& dataRow, bool byUser) override;
    void DoClickCell(Integer colDown, const Variant& rowDown, Integer colUp, const Variant& rowUp,
                     TgdClickPosition downPos, TgdClickPosition upPos) override;
    void DoButtonClick(Integer dataCol, const Variant& dataRow) override;
    void DoButtonDown(Integer dataCol, const Variant& dataRow) override;
    void DoButtonUp(Integer dataCol, const Variant& dataRow) override;
    void DoSpinButtonClick(Integer dataCol, const Variant& dataRow, Integer spinButton) override;
    void DoSpinButtonDown(Integer dataCol, const Variant& dataRow, Integer spinButton) override;
    void DoSpinButtonUp(Integer dataCol, const Variant& dataRow, Integer spinButton) override;
    void DoSpinRepeat(Integer dataCol, const Variant& dataRow, Integer count, Integer spinButton) override;
    void DoSpinIncrement(Integer dataCol, const Variant& dataRow, Integer spinButton, Variant& value,
                         Integer& pos, Integer& len, bool& accept) override;
    void DoCellEdit(Integer dataCol, const Variant& dataRow, bool byUser) override;
    void DoComboDropDown(TgdBaseGrid* combo, Integer dataCol, const Variant& dataRow) override;
    void DoComboGetValue(TgdBaseGrid* combo, Integer gridDataCol, const Variant& gridDataRow,
                         const Variant& comboDataRow, Variant& value) override;
    void DoComboInit(TgdBaseGrid* combo, Integer dataCol, const Variant& dataRow) override;
    void DoComboRollUp(TgdBaseGrid* combo, Integer dataCol, const Variant& dataRow) override;
    void DoDateTimeInit(TgdDateTimeDefComponent* def, Integer dataCol, const Variant& dataRow) override;
    void DoDateTimeDropDown(TgdDateTimeDefComponent* def, Integer dataCol, const Variant& dataRow) override;
    void DoDateTimeRollUp(TgdDateTimeDefComponent* def, Integer dataCol, const Variant& dataRow) override;
    void DoDateTimeGetValue(TgdDateTimeDefComponent* def, Integer dataCol, const Variant& dataRow,
                            Variant& value) override;
    void DoDblClickCell(Integer dataCol, const Variant& dataRow, TgdClickPosition pos) override;
    void DoEndCellEdit(Integer dataCol, const Variant& dataRow, bool& cancel) override;
    void DoEndRowEdit(const Variant& dataRow, bool& cancel) override;
    void DoInvalidMaskValue(Integer dataCol, const Variant& dataRow, bool& accept) override;
    void DoInvalidMaskEdit(const String& keys, Integer dataCol, const Variant& dataRow, bool& accept) override;
    void DoCellChanged(Integer oldCol, Integer newCol, const Variant& oldRow, const Variant& newRow) override;
    void DoRowChanged(const Variant& oldRow, const Variant& newRow) override;
    void DoRowLoaded(const Variant& dataRow) override;
    void DoStartCellEdit(Integer dataCol, const Variant& dataRow, bool& cancel) override;
    void DoStartRowEdit(const Variant& dataRow, bool& cancel) override;
    void DoUndoCellEdit(Integer dataCol, const Variant& dataRow, bool byUser, bool& cancel) override;
    void DoUndoRowEdit(const Variant& dataRow, bool byUser, bool& cancel) override;
    void DoShowEditor(Integer dataCol, const Variant& dataRow, bool& cancel) override;
    // The linked GridReport prints (previews) the grid; without one both raise.
    void PrintGrid() override;
    void PreviewGrid() override;
    // Asks for a file name and writes the grid as XML (a name ending in "xml") or CSV.
    void ExportGrid() override;
    void DoGetDrawInfo(Integer dataCol, Integer dataRow, TgdDrawInfo& info) override;
    // A TgdCombo of this grid, with a TgdComboGrid on the grid's drop-down form.
    TgdCombo* CreateCombo() override;
    TgdComboDropDown* CreateComboGrid() override;

    // Asked by a report component before each row and cell it prints.
    virtual void DoPrintRow(Integer dataRow, bool& cancel);
    virtual void DoPrintCell(Integer dataCol, Integer dataRow, bool& cancel);
    virtual void FireGetDrawInfo(Integer dataCol, Integer dataRow, TgdDrawInfo& info);
    // OnComboCellLoaded of this grid for a value its combo's drop-down grid reads.
    virtual void FireComboCellLoaded(TgdBaseGrid* combo, Integer dataCol, Integer dataRow, Variant& value);
    virtual void FireTopLeftChanged(Integer oldCol, Integer oldRow, Integer newCol, Integer newRow, bool byUser);
    virtual void FirePaintCell(Integer dataCol, Integer dataRow, const TRect& rect, Integer state, bool& cancel);
    virtual void FireCellLoaded(Integer dataCol, Integer dataRow, Variant& value);
    virtual void FireDeleteRow(Integer dataRow, bool byUser);
    virtual void FireInsertRow(Integer dataRow, bool byUser);

    // ---- export
    // The METADATA element: one string FIELD per exported column.
    virtual void GetXMLMetaData(String& text);
    // The whole data packet in the grid's code page.
    virtual void GetXMLText(String& text);
    // One ROW element.
    virtual void GetXMLRow(const Variant& dataRow, String& text);
    // One CSV line without its line break.
    virtual void GetCSVRow(Integer dataRow, String& text);
    // Write the file (replacing it); everything is built before the file is opened.
    virtual void ExportToCSV(const String& fileName);
    virtual void ExportToXML(const String& fileName);

    TgdButtonEvent OnButtonClick;
    TgdButtonEvent OnButtonDown;
    TgdButtonEvent OnButtonUp;
    TgdSpinButtonEvent OnSpinButtonClick;
    TgdSpinButtonEvent OnSpinButtonDown;
    TgdSpinButtonEvent OnSpinButtonUp;
    TgdSpinRepeatEvent OnSpinRepeat;
    TgdSpinIncrementEvent OnSpinIncrement;
    TgdCellEditEvent OnCellEdit;
    TgdCellLoadedEvent OnCellLoaded;
    TgdComboCellLoadedEvent OnComboCellLoaded;
    TgdComboCellEvent OnComboDropDown;
    TgdComboGetValueEvent OnComboGetValue;
    TgdComboCellEvent OnComboInit;
    TgdComboCellEvent OnComboRollUp;
    TgdDateTimeCellEvent OnDateTimeInit;
    TgdDateTimeCellEvent OnDateTimeDropDown;
    TgdDateTimeCellEvent OnDateTimeRollUp;
    TgdDateTimeGetValueEvent OnDateTimeGetValue;
    TgdClickCellEvent OnClickCell;
    TgdDblClickCellEvent OnDblClickCell;
    TgdCellChangedEvent OnCellChanged;
    TgdRowChangedEvent OnRowChanged;
    TgdRowLoadedEvent OnRowLoaded;
    TgdCellEditingEvent OnStartCellEdit;
    TgdCellEditingEvent OnEndCellEdit;
    TgdRowEditingEvent OnStartRowEdit;
    TgdRowEditingEvent OnEndRowEdit;
    TgdShowEditorEvent OnShowEditor;
    TgdUndoCellEditEvent OnUndoCellEdit;
    TgdUndoRowEditEvent OnUndoRowEdit;
    TgdInvalidCellValueEvent OnInvalidMaskValue;
    TgdInvalidCellKeysEvent OnInvalidMaskEdit;
    TgdGetDrawInfoEvent OnGetDrawInfo;
    TgdPaintCellEvent OnPaintCell;
    TgdTopLeftChangedEvent OnTopLeftChanged;
    TgdInsertRowEvent OnInsertRow;
    TgdDeleteRowEvent OnDeleteRow;
    TgdPrintRowEvent OnPrintRow;
    TgdPrintCellEvent OnPrintCell;

protected:
    void Paint() override;

private:
    // The columns the CSV file holds (display order) and the XML packet (data order),
    // with their names.
    std::vector<Integer> CsvColumns();
    std::vector<std::pair<Integer, String>> XmlColumns();
    Integer lastLoadedRow_ = -1;
};

// The published grid.
class TgdGrid : public TgdCustomGrid {
    TALO_CLASS(TgdGrid, TgdCustomGrid)

public:
    using TCreateArg = TComponent;
    explicit TgdGrid(TComponent* AOwner) : TgdCustomGrid(AOwner) {}
};

// The drop-down grid of a combo: it holds the combo's settings and reports its errors
// and design state through the grid that owns the combo.
class TgdComboGrid : public TgdCustomGrid, public TgdComboDropDown {
    TALO_CLASS(TgdComboGrid, TgdCustomGrid)

public:
    using TCreateArg = TComponent;
    // On the owner grid's drop-down form; without an owner grid it is a plain grid.
    TgdComboGrid(TComponent* AOwner, TgdBaseGrid* ownerGrid);
    explicit TgdComboGrid(TComponent* AOwner) : TgdComboGrid(AOwner, nullptr) {}
    ~TgdComboGrid() override;

    TgdBaseGrid* GetOwnerBaseGrid() const override { return ownerGrid_; }
    void SetOwnerGrid(TgdBaseGrid* grid) { ownerGrid_ = grid; }
    TgdCombo* GetOwnerCombo() const { return ownerCombo_; }

#define TALO_COMBO_SETTING(Name, Type)                                                         \
    Type Get##Name() const override { return settings_.Get##Name(); }                         \
    void Set##Name(Type value) override { settings_.Set##Name(value); }
    TALO_COMBO_SETTING(DropDownRows, Integer)
    TALO_COMBO_SETTING(DropDownCols, Integer)
    TALO_COMBO_SETTING(ValueCol, Integer)
    TALO_COMBO_SETTING(ComboDisplayCol, Integer)
    TALO_COMBO_SETTING(ValueColSorted, bool)
    TALO_COMBO_SETTING(CompareType, TgdComboCompareType)
    TALO_COMBO_SETTING(AutoSearch, TgdComboAutoSearchType)
    TALO_COMBO_SETTING(AutoFill, bool)
    TALO_COMBO_SETTING(AutoFillConvertCase, TgdConvertCase)
    TALO_COMBO_SETTING(DropDownStyle, TgdDropDownStyle)
#undef TALO_COMBO_SETTING
    bool GetAutoLookup() const override { return settings_.GetAutoLookup(); }
    void SetAutoLookup(bool) override {}

    GridHost* GetOwnerGrid() const override { return ownerGrid_; }
    void SetOwnerCombo(TgdCombo* combo) override { ownerCombo_ = combo; }
    void PlaceOn(TgdDropDownForm* form) override;
    bool IsLoadingLayout() const override { return TgdBaseGrid::IsLoadingLayout(); }
    void RestoreDefaults() override;
    void SetDrawLock(bool unlock) override { TgdBaseGrid::SetDrawLock(unlock); }
    void SetDropDownFitLock(bool unlock) override { TgdBaseGrid::SetDropDownFitLock(unlock); }
    // Being designed: the client size for that many columns (from the first shown) and rows
    // with the heading. At run time the owner grid forgets the settings it copied.
    void UpdateDropDownSize(Integer cols, Integer rows) override;
    void AssignFrom(TgdComboDropDown* source) override;
    void FitDropDownColWidth(Integer width) override { TgdBaseGrid::SetDefaultColWidth(width + 10); }
    void WriteTo(TStream* stream) override { TgdBaseGrid::WriteTo(stream); }
    void ReadFrom(TStream* stream) override { TgdBaseGrid::ReadFrom(stream); }
    void ClearName() override { SetName(""); }
    bool IsOwnersDropDownList() const override { return ownerGrid_ && !IsDesigning(); }
    // Without an OnClickCell handler a click on a row of the list hands the row to the owner grid.
    void DoClickCell(Integer colDown, const Variant& rowDown, Integer colUp, const Variant& rowUp,
                     TgdClickPosition downPos, TgdClickPosition upPos) override;

private:
    TgdBaseGrid* ownerGrid_;
    TgdCombo* ownerCombo_ = nullptr;
    TgdComboGridSettings settings_{this};
};

// The settings of the grid's XML data packet.
class TgdXMLExport : public TPersistent {
    TALO_CLASS(TgdXMLExport, TPersistent)

public:
    TgdXMLExport() = default;
    void Assign(TPersistent* Source) override;
    // The declaration's encoding; empty: none declared and the packet written as UTF-8.
    String GetEncoding() const { return encoding_; }
    void SetEncoding(const String& value) { encoding_ = value; }
    String GetVersion() const { return version_; }
    void SetVersion(const String& value) { version_ = value; }
    // The DATAPACKET element's Version attribute; left out when empty.
    String GetDataPacketVersion() const { return dataPacketVersion_; }
    void SetDataPacketVersion(const String& value) { dataPacketVersion_ = value; }
    bool GetStandAlone() const { return standAlone_; }
    void SetStandAlone(bool value) { standAlone_ = value; }

private:
    String encoding_, version_ = "1.0", dataPacketVersion_ = "2.0";
    bool standAlone_ = true;
};

// Page margins of a grid report, in millimetres.
class TgdReportPageMargins : public TPersistent {
    TALO_CLASS(TgdReportPageMargins, TPersistent)

public:
    TgdReportPageMargins() = default;
    Integer GetLeftMargin() const { return left_; }
    void SetLeftMargin(Integer value) { left_ = value; }
    Integer GetRightMargin() const { return right_; }
    void SetRightMargin(Integer value) { right_ = value; }
    Integer GetTopMargin() const { return top_; }
    void SetTopMargin(Integer value) { top_ = value; }
    Integer GetBottomMargin() const { return bottom_; }
    void SetBottomMargin(Integer value) { bottom_ = value; }

private:
    Integer left_ = 7, right_ = 7, top_ = 7, bottom_ = 15;
};

// The base of the report components a grid hands its printing to (GridReport). Print and
// Preview do nothing here: a derived report lays the grid out with the captions, font,
// picture and margins below and the grid's print settings and events.
class TgdCustomGridReport : public TComponent {
    TALO_CLASS(TgdCustomGridReport, TComponent)

public:
    using TCreateArg = TComponent;
    explicit TgdCustomGridReport(TComponent* AOwner);
    ~TgdCustomGridReport() override;

    virtual void Print(TgdBaseGrid*) {}
    virtual void Preview(TgdBaseGrid*) {}

    String GetDateCaption() const { return dateCaption_; }
    void SetDateCaption(const String& value) { dateCaption_ = value; }
    String GetPageCaption() const { return pageCaption_; }
    void SetPageCaption(const String& value) { pageCaption_ = value; }
    String GetEndOfReportText() const { return endOfReportText_; }
    void SetEndOfReportText(const String& value) { endOfReportText_ = value; }
    String GetRecordsCaption() const { return recordsCaption_; }
    void SetRecordsCaption(const String& value) { recordsCaption_ = value; }
    TFont* GetReportFont() const { return reportFont_.get(); }
    TPicture* GetPicture() const { return picture_.get(); }
    TgdReportPageMargins* GetPageMargins() const { return margins_.get(); }
    // Whether a linked grid offers its grid menu.
    bool GetProvideGridMenu() const { return provideGridMenu_; }
    void SetProvideGridMenu(bool value) { provideGridMenu_ = value; }
    // "Preview...|Print...|Export...".
    String GetMenuCaptions() const { return menuCaptions_; }
    void SetMenuCaptions(const String& value) { menuCaptions_ = value; }
    // The grid menu's item captions; an item whose caption is empty is left out.
    String GetPreviewCaption() const { return previewCaption_; }
    void SetPreviewCaption(const String& value) { previewCaption_ = value; }
    String GetPrintCaption() const { return printCaption_; }
    void SetPrintCaption(const String& value) { printCaption_ = value; }
    String GetExportCaption() const { return exportCaption_; }
    void SetExportCaption(const String& value) { exportCaption_ = value; }

protected:
    // Layout settings a derived report reads.
    bool options_[4] = {true, true, true, true};
    bool extraOption_ = true;
    Integer settings_[2] = {1, 2};
    Integer extraSetting_ = 0;
    TColor color_ = gdNoColor;

private:
    String dateCaption_ = "DateTime:", pageCaption_ = "Page:", endOfReportText_ = "*** END OF REPORT ***",
           recordsCaption_ = "Records";
    std::unique_ptr<TFont> reportFont_;
    bool provideGridMenu_ = false;
    std::unique_ptr<TPicture> picture_;
    String menuCaptions_ = "Preview...|Print...|Export...";
    String previewCaption_, printCaption_, exportCaption_;
    std::unique_ptr<TgdReportPageMargins> margins_;
};
