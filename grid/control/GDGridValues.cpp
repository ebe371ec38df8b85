// Cell values: the grid's value store, reading and writing cells with OnCellLoaded, check
// states, the stored type of a value and its fit to a control type, picture references,
// the value given to the in-place editor, the tests of the grid's modes, and moving the
// current cell to a position.
#include "grid/control/GDGrid.h"
#include "grid/control/GDGridImpl.h"

#include "grid/base/GDColumns.h"
#include "grid/base/GDCurrentCell.h"
#include "grid/base/GDEditors.h"
#include "grid/base/GDPropElements.h"
#include "grid/base/GDRows.h"
#include "grid/base/GDStorage.h"

#include "platform/core/StringList.h"
#include "platform/core/Variant.h"
#include "platform/gfx/Bitmap.h"

// ---- the value store -------------------------------------------------------------------------

void TgdBaseGrid::SetStoreData(bool value)
{
    if (value == GetStoreData())
        return;
    // A new store starts empty and is sized at once to the grid's present columns and rows.
    // Turning storage off discards the stored values, and the cells then have only what
    // OnCellLoaded supplies.
    if (value) {
        store_ = std::make_unique<Tgd2DStorage>();
        SetDataStoreSize(GetCols(), GetRows());
    } else {
        store_.reset();
        // Encoded picture references hold indexes into this list of names, so it is emptied
        // together with the store that held those references.
        imageListIds_->Clear();
    }
    Invalidate();
}

// Without a store this does nothing, so it may be called whenever the grid's counts change,
// whether or not values are kept.
void TgdBaseGrid::SetDataStoreSize(Integer cols, Integer rows)
{
    if (!store_)
        return;
    store_->RowGrowth = rows;
    // The column step is capped at 256 only in grids of more than 256 rows: 1000 rows by 300
    // columns gives steps of 1000 and 256, while 100 rows by 300 columns gives 100 and 300.
    store_->ColGrowth = rows > 256 ? IntMin(cols, 256) : cols;
    // The limits stay at 1 or more even when the grid has no rows or columns.
    store_->RowLimit = IntMax(rows, 1);
    store_->ColLimit = IntMax(cols, 1);
}

// Derives the tag kept beside a value from the cell's control type first and the value second. A
// null in a text or picture cell still gets a text or picture tag here; StoreValue turns that into
// gdvtEmpty afterwards.
Byte TgdBaseGrid::StoredValueType(TgdControlType type, const Variant& value)
{
    switch (type) {
    case ctText: return gdvtText;
    case ctCheck: return VarIsStr(value) ? gdvtText : VarIsNull(value) ? gdvtNull : gdvtInteger;
    case ctPicture: return VarIsStr(value) ? gdvtPictureRef : gdvtPicture;
    default: return gdvtEmpty;
    }
}

// Tells whether a stored tag can still be shown by a control type. gdvtEmpty fits none of them, so
// a caller has to test for an empty cell first, as CheckStoredData does.
bool TgdBaseGrid::StoredTypeFits(Byte storedType, TgdControlType type)
{
    switch (type) {
    case ctText: return storedType == gdvtText;
    case ctCheck: return storedType == gdvtText || storedType == gdvtInteger || storedType == gdvtNull;
    case ctPicture: return storedType == gdvtPicture || storedType == gdvtPictureRef;
    default: return false;
    }
}

// Wide strings become plain strings for every control type. Other values are turned into text only
// for text cells: the integer 12 becomes "12" in a ctText cell and stays 12 in a ctCheck cell.
// Empty and null pass unchanged, so a cleared cell is not mistaken for one holding text.
Variant TgdBaseGrid::ConvertCellValue(TgdControlType type, const Variant& value)
{
    if (VarType(value) == varOleStr)
        return Variant(value.AsString());
    if (type == ctText && !VarIsEmpty(value) && !VarIsNull(value) && VarType(value) != varString)
        return Variant(value.AsString());
    return value;
}

void TgdBaseGrid::StoreValue(Integer dataCol, Integer dataRow, const Variant& value, TgdControlType type)
{
    if (!store_)
        return;
    Byte stored = StoredValueType(type, value);
    // Only a check cell keeps null as a state of its own; in the other control types a null is
    // stored as an empty cell.
    if (VarIsNull(value) && stored != gdvtNull)
        stored = gdvtEmpty;
    Variant kept = value;
    TgdImageListComponent* list = GetImageList();
    if (stored == gdvtPictureRef && list && InDesignMode()) {
        // While designing, a picture of the image list is kept by its place in the list
        // too, so that a renamed picture is still found.
        String name = value.AsString();
        Integer index = list->IndexOfName(name);
        if (index >= 0) {
            String listName = list->GetListName();
            Integer listIndex = imageListIds_->IndexOf(listName);
            // Each list name is added once and its index shared by all references to that list,
            // which keeps the references short and lets GetStoredValue check which list they were
            // made for.
            if (listIndex < 0)
                listIndex = imageListIds_->Add(listName);
            kept = EncodePictureRef(name, listIndex, index);
        }
    }
    store_->SetValue(dataCol, dataRow, stored, kept);
}

// Joins group and name with a dot: group "Arrows" and name "Left" give "Arrows.Left", and an item
// without a group gives just its name.
String TgdBaseGrid::PictureName(TgdImageListComponent*, const TgdImageItem& item)
{
    return item.Group.empty() ? item.Name : item.Group + "." + item.Name;
}

// Returns the stored value, with picture references reduced to the picture's name. Reading can
// also write: a renamed picture, or at design time a name without usable indexes, is stored again
// on the way.
Variant TgdBaseGrid::GetStoredValue(Integer dataCol, Integer dataRow, TgdControlType type)
{
    if (!store_)
        return Variant();
    Variant value = store_->GetValue(dataCol, dataRow);
    Byte stored = store_->GetValueType(dataCol, dataRow);
    // Text stored in a cell that is now a picture cell is also read as a picture reference; any
    // other value is returned as it stands.
    if (stored != gdvtPictureRef && !(stored == gdvtText && type == ctPicture))
        return value;
    String name;
    Integer listIndex = -1, pictureIndex = -1;
    try {
        DecodePictureRef(value.AsString(), name, listIndex, pictureIndex);
    } catch (const EConvertError&) {
        // A damaged reference (an index missing or not a number) names no picture; the
        // cell keeps and answers the text as it was stored.
        return value;
    }
    TgdImageListComponent* list = GetImageList();
    // The indexes count only if they were made for the list the grid uses now. With another list
    // assigned, the same picture index could name an unrelated picture, so the name is kept
    // instead.
    if (list && listIndex >= 0 && pictureIndex >= 0 && listIndex < imageListIds_->GetCount() &&
        imageListIds_->Get(listIndex) == list->GetListName()) {
        // A picture whose name changed is followed to its new name.
        if (const TgdImageItem* item = list->GetImage(Variant(list->KeyOfIndex(pictureIndex)))) {
            String current = PictureName(list, *item);
            if (current != name) {
                name = current;
                // At design time StoreValue encodes the new name with its indexes again; otherwise
                // the bare name is stored.
                StoreValue(dataCol, dataRow, Variant(name), type);
            }
        }
    } else if (list && InDesignMode() && list->Exists(Variant(name))) {
        // Storing the unchanged name again is enough to give it indexes, because StoreValue adds
        // them at design time for a name the list knows.
        StoreValue(dataCol, dataRow, Variant(name), type);
    }
    return Variant(name);
}

// The bitmap returned is the image item's own, not a copy, so the caller must not free it. The
// result is null without an image list, for an empty or null value, and for a picture the list
// does not find.
TBitmap* TgdBaseGrid::FindPicture(const Variant& value)
{
    TgdImageListComponent* list = GetImageList();
    if (!list || VarIsEmpty(value) || VarIsNull(value))
        return nullptr;
    const TgdImageItem* item = list->GetImage(value);
    return item ? item->Bitmap : nullptr;
}

// Clears stored values whose tag no longer fits the control type of their cell, as after a change
// of control type. A column or row below 1 stands for all of them: (3, 0) checks column 3, (0, 5)
// checks row 5, and (0, 0) checks the whole grid.
void TgdBaseGrid::CheckStoredData(Integer dataCol, Integer dataRow)
{
    if (!store_ || IsLoading())
        return;
    auto check = [this](Integer col, Integer row) {
        Byte stored = store_->GetValueType(col, row);
        if (stored != gdvtEmpty && !StoredTypeFits(stored, ControlTypeAt(col, row)))
            store_->ClearCell(col, row);
    };
    // Only rows the store has used and the grid still has are visited, so a large, mostly empty
    // grid is checked quickly.
    Integer lastRow = IntMin(store_->LastUsedRow(), GetRows());
    if (dataCol >= 1 && dataRow >= 1) {
        check(dataCol, dataRow);
    } else if (dataCol >= 1) {
        for (Integer row = 1; row <= lastRow; ++row)
            check(dataCol, row);
    } else if (dataRow >= 1) {
        // The last used column is read once, before the first ClearCell, so clearing cells does
        // not move the bound of the walk.
        for (Integer col = IntMin(store_->LastUsedCol(dataRow), GetCols()); col >= 1; --col)
            check(col, dataRow);
    } else {
        for (Integer row = 1; row <= lastRow; ++row)
            for (Integer col = IntMin(store_->LastUsedCol(row), GetCols()); col >= 1; --col)
                check(col, row);
    }
}

// ---- reading and writing cells ----------------------------------------------------------------

Variant TgdBaseGrid::ReadCellValue(Integer dataCol, Integer dataRow)
{
    Variant value;
    ReadCellValue(dataCol, dataRow, value);
    return value;
}

// Brings a loaded value to the form its control type needs. The type check sees the value as it
// was supplied, before a number in a text cell becomes a string; an empty value skips both steps.
void TgdBaseGrid::FitLoadedValue(TgdControlType type, Variant& value)
{
    if (VarIsEmpty(value))
        return;
    CheckCellValueType(type, value);
    if (type == ctText && !VarIsStr(value))
        value = ConvertCellValue(type, value);
}

void TgdBaseGrid::ReadCellValue(Integer dataCol, Integer dataRow, Variant& value)
{
    value = Variant();
    // Positions outside the data rows and columns, and cells of type ctNone, answer an empty value
    // rather than raising an exception.
    if (dataCol < 1 || dataCol > GetCols() || dataRow < 1 || dataRow > GetRows())
        return;
    TgdControlType type = ControlTypeAt(dataCol, dataRow);
    if (type == ctNone)
        return;
    // The current cell's buffered value comes before both the store and OnCellLoaded, so a reader
    // sees an edit that has not been written yet.
    if (currentCell_->HasBufferedValue(dataCol, dataRow)) {
        value = currentCell_->GetBufferedValue();
        return;
    }
    CanGetCellProperty();
    // The slot that a write to this cell from OnCellLoaded goes to.
    bool oldArmed = loadingArmed_;
    Integer oldCol = loadingCol_, oldRow = loadingRow_;
    Variant oldValue = *loadingValue_;
    auto disarm = [&] {
        loadingArmed_ = oldArmed;
        loadingCol_ = oldCol;
        loadingRow_ = oldRow;
        *loadingValue_ = oldValue;
    };
    loadingArmed_ = true;
    loadingCol_ = dataCol;
    loadingRow_ = dataRow;
    *loadingValue_ = GetStoredValue(dataCol, dataRow, type);
    // The slot starts with the stored value, so that value is the result unless loading replaces
    // it.
    try {
        LoadCellValue(dataCol, Variant(dataRow), *loadingValue_, type);
    } catch (...) {
        disarm();
        throw;
    }
    // The result is copied out first, because disarm overwrites the slot with the outer read's
    // value.
    value = *loadingValue_;
    disarm();
}

// Stores the value if there is a store, then brings the screen up to date by the cheapest route
// that fits: nothing without a window, the editor alone when the cell cannot be painted now, an
// invalidation, or direct drawing.
void TgdBaseGrid::WriteCellValue(Integer dataCol, Integer dataRow, const Variant& value)
{
    if (dataCol < 1 || dataCol > GetCols() || dataRow < 1 || dataRow > GetRows())
        return;
    TgdControlType type = ControlTypeAt(dataCol, dataRow);
    Variant converted = ConvertCellValue(type, value);
    if (store_)
        StoreValue(dataCol, dataRow, converted, type);
    // Written while its value is being loaded, the value replaces the loaded one.
    if (loadingArmed_ && loadingCol_ == dataCol && loadingRow_ == dataRow) {
        *loadingValue_ = converted;
        // The read in progress returns this value to its caller, so neither the editor nor the
        // screen is touched here.
        return;
    }
    Integer col = GetDisplayCol(dataCol), row = DisplayRowOf(dataRow);
    if (!HandleAllocated())
        return;
    if (IsUpdating() || !IsCellInView(col, row)) {
        // Nothing to paint now; the current cell's editor takes the value all the same.
        if (IsCurrentCell(col, row)) {
            TgdCellDrawRecord cell;
            BuildDrawRecord(col, row, cell, true);
            // A selected current cell does not show the value in an editor, so nothing is handed
            // over.
            if ((GetCellDrawState(col, row) & gdsSelected) == 0)
                TakeValueIntoEditor(dataCol, dataRow, converted, cell);
        }
        return;
    }
    // With a store the value can be fetched again when the cell is repainted, so marking the cell
    // is enough. Without one this call may be the only time the value is available, and it is
    // drawn directly below.
    if (store_ && !painting_ && !IsCurrentCell(col, row)) {
        InvalidateCell(col, row);
        return;
    }
    if (!CanDraw()) {
        InvalidateCell(col, row);
        return;
    }
    TgdCellDrawRecord cell;
    BuildDrawRecord(col, row, cell, true);
    bool selected = (GetCellDrawState(col, row) & gdsSelected) != 0;
    if (!selected) {
        DrawCellValue(dataCol, dataRow, converted, cell, false);
        return;
    }
    // A selected cell is drawn off screen and copied in one block.
    HDC windowDC = nullptr;
    BeginCellBuffer(windowDC);
    try {
        DrawCellValue(dataCol, dataRow, converted, cell, true);
        if (!UsesSelectionColor())
            InvertRect(cell.CellRect);
    } catch (...) {
        // After a failure an empty rectangle is passed instead of the cell's, so the half-drawn
        // cell is not given as the area to copy.
        EndCellBuffer(windowDC, {0, 0, 0, 0});
        throw;
    }
    EndCellBuffer(windowDC, cell.CellRect);
}

// Goes through ReadCellValue, so a pending edit and OnCellLoaded count here too. The cell's
// check-box values decide how the value maps to a state, and SetCellCheckState uses the same ones
// for the way back.
Integer TgdBaseGrid::GetCellCheckState(Integer dataCol, Integer dataRow)
{
    Variant value;
    ReadCellValue(dataCol, dataRow, value);
    return VariantToCheckState(value, CheckBoxValuesAt(dataCol, dataRow));
}

void TgdBaseGrid::SetCellCheckState(Integer dataCol, Integer dataRow, Integer state)
{
    WriteCellValue(dataCol, dataRow, CheckStateToVariant(state, CheckBoxValuesAt(dataCol, dataRow)));
}

// Clears each reference to the component at all four levels that can hold one: the grid, its
// columns, its rows and single cells. A level left out would keep a pointer to a removed
// component.
void TgdBaseGrid::DateTimeDefRemoved(TgdDateTimeDefComponent* def)
{
    if (dateTimeDef_ == def)
        SetDateTimeDef(nullptr);
    for (Integer c = 1; c <= GetCols(); ++c)
        if (gridCols_->GetCol(c)->GetDateTimeDef() == def)
            gridCols_->GetCol(c)->SetDateTimeDef(nullptr);
    // A row may have no row object, hence the null test; columns are used without one.
    for (Integer r = 1; r <= GetRows(); ++r)
        if (TgdRow* row = gridRows_->GetRow(r); row && row->GetDateTimeDef() == def)
            row->SetDateTimeDef(nullptr);
    // The list is created for this call and released with it; its items count from 1.
    std::unique_ptr<TgdSetList> cells(cellProps_->CreateList());
    for (Integer i = 1; i <= cells->GetCount(); ++i) {
        auto* element = static_cast<TgdCellElement*>(cells->GetItem(i));
        if (GetCellDateTimeDef(element->GetDataCol(), element->GetDataRow()) == def)
            SetCellDateTimeDef(element->GetDataCol(), element->GetDataRow(), nullptr);
    }
}

// ---- the value in the editor ----------------------------------------------------------------------

Variant TgdBaseGrid::EmptyValueOf(TgdControlType type)
{
    // Text starts as an empty string and a check box as integer 2; a picture has no empty form and
    // stays an empty variant.
    return type == ctText ? Variant(String()) : type == ctCheck ? Variant(Integer(2)) : Variant();
}

// Picks the editor by the current cell's control type and gives it the value, then updates the
// mask and the text selection. Text and check values go to their editor controls, while a picture
// goes straight into the current cell's buffer.
void TgdBaseGrid::SetEditorValue(const Variant& value, bool selectAll, bool byUser)
{
    if (!HasCurrentCell())
        return;
    TgdControlType type = GetCurrentControlType();
    currentEditor_ = GetGridControl(type);
    Variant shown = value;
    if (VarIsEmpty(shown))
        shown = EmptyValueOf(type);
    switch (type) {
    case ctText:
        // A value the user chose (from a list, by a spin step) is the user's edit.
        if (!VarIsNull(shown))
            byUser ? editControl_->SetValueByUser(shown, false) : editControl_->SetValue(shown);
        // Loaded for showing, the cell keeps its own value rather than the editor's text of
        // it: an empty cell reads back empty.
        if (!byUser && !ModifyCheckAllowed())
            currentCell_->SetBufferedValue(value, false);
        break;
    case ctCheck:
        // Anything that is not ordinal, a string or null, such as a floating-point 1.5, is shown
        // as integer 2.
        checkControl_->SetValue(VarIsOrdinal(shown) || VarIsStr(shown) || VarIsNull(shown) ? shown
                                                                                        : Variant(Integer(2)));
        break;
    case ctPicture: {
        if (VarIsStr(shown)) {
            // A string is buffered as the picture's name; the bitmap itself is looked up
            // elsewhere.
            currentCell_->SetBufferedValue(shown, false);
        } else if (TBitmap* bitmap = VariantToBitmap(shown)) {
            // The cell gets its own copy, so the caller may change or free the original bitmap
            // while the cell is being edited.
            auto* copy = new TBitmap();
            copy->Assign(bitmap);
            currentCell_->SetBufferedValue(Variant(Integer(HandleOf(copy))), true);
        } else {
            // Neither a name nor a bitmap: the buffered value and picture options stay as they
            // were, and no change is reported.
            break;
        }
        currentCell_->SetPictureOptions(stretchPicture_, shrinkPicture_, centerPicture_, keepAspectRatio_,
                                        transparentColor_);
        // A picture has no editor control to report the change.
        if (ModifyCheckAllowed())
            CellValueChanged(byUser);
        break;
    }
    default:
        break;
    }
    UpdateEditorMask();
    // The value as passed in is tested, not the one shown: loading an empty cell leaves
    // editorSelectMode_ untouched for the next real value.
    if ((type == ctText || type == ctCheck) && !VarIsEmpty(value) && !VarIsNull(value) &&
        currentEditor_->IsActive()) {
        // Mode 0 selects the whole text, mode 2 leaves the caret alone, mode 1 keeps the
        // selection as it is.
        if (editorSelectMode_ == 0 || selectAll)
            currentEditor_->SelectAll();
        else if (editorSelectMode_ == 2)
            currentEditor_->SetSelLength(0);
        // The mode works once. After it has been applied, later values keep the selection until
        // the mode is set again.
        editorSelectMode_ = 1;
    }
}

void TgdBaseGrid::UpdateEditorMask()
{
    if (!currentEditor_)
        return;
    currentEditor_->SetMaskDefs(GetMaskDefs());
    currentEditor_->SetMaskName(GetCurrentMaskName());
}

// Returns true only if the active check-box editor really got new values; equal values are not set
// again.
bool TgdBaseGrid::UpdateCheckBoxValues()
{
    if (currentEditor_ != checkControl_)
        return false;
    String values = GetCurrentCheckBoxValues();
    if (values == checkControl_->GetCheckBoxValues())
        return false;
    checkControl_->SetCheckBoxValues(values);
    return true;
}

// Only the mask of the current cell's editor is refreshed; the value is neither read nor
// repainted. Column or row 0 passes the range test because GetCurrentDataCol and GetCurrentDataRow
// answer 0 when there is no current one.
void TgdBaseGrid::RefreshCellValue(Integer dataCol, Integer dataRow)
{
    if (IsDestroying() || dataCol < 0 || dataCol > GetCols() || dataRow < 0 || dataRow > GetRows())
        return;
    if (dataCol == GetCurrentDataCol() && dataRow == GetCurrentDataRow())
        UpdateEditorMask();
}

void TgdBaseGrid::CellFontsChanged()
{
    Integer index = 0, col = 0, row = 0;
    // NextIntPair advances index and fills col and row until the set is used up. A listed cell
    // without a property element is skipped.
    while (NextIntPair(fontKeepingCells_, index, col, row))
        if (TgdCellElement* element = cellProps_->FindCell(col, row))
            element->UpdateParentFont();
}

// ---- modes ------------------------------------------------------------------------------------------

bool TgdBaseGrid::EditModeActive() const
{
    // Any selection of columns, rows or cells makes selectionKind_ nonzero and so suspends
    // editing, whatever the grid mode.
    return (gridMode_ == gmEdit || gridMode_ == gmEditInsert) && selectionKind_ == 0;
}

// Accepts gmBrowse as well as the two edit modes, because browsing has a current cell that cannot
// be edited.
bool TgdBaseGrid::CellModeActive() const
{
    return (gridMode_ == gmEdit || gridMode_ == gmEditInsert || gridMode_ == gmBrowse) && selectionKind_ == 0;
}

bool TgdBaseGrid::CanEditCells() const
{
    return !IsDesigning() && EditModeActive() && GetRows() > 0 && GetCols() > 0;
}

bool TgdBaseGrid::HasCurrentCell() const
{
    return !IsDesigning() && CellModeActive() && GetRows() > 0 && GetCols() > 0;
}

bool TgdBaseGrid::SkipsReadOnlyCells() const
{
    return !const_cast<TgdBaseGrid*>(this)->InDesignMode() && skipReadOnly_ && gridMode_ != gmListBox;
}

bool TgdBaseGrid::IsListBoxSingleSelect() const
{
    return gridMode_ == gmListBox && rowSelectMode_ == rsSingle;
}

// The lock is counted, so locked sections may nest: false adds a lock and true removes one. A
// release without a lock is ignored, which keeps the count from going below zero.
void TgdBaseGrid::SetModifyCheckLock(bool release)
{
    if (!release)
        ++modifyCheckLock_;
    else if (modifyCheckLock_ > 0)
        --modifyCheckLock_;
}

// Display row 0 is the heading, so the last row is the count less one: with GetRowCount() at 12 it
// is row 11.
bool TgdBaseGrid::IsInsertModeLastRow(Integer displayRow)
{
    return gridMode_ == gmEditInsert && displayRow == GetRowCount() - 1;
}

// ---- the current cell ------------------------------------------------------------------------------

Integer TgdBaseGrid::GetCurrentDataCol() const
{
    // Display column 0 is the row bar. With GetColCount() at 6, columns 1 to 5 answer their data
    // column and any other position answers 0.
    return curCol_ >= 1 && curCol_ < GetColCount() ? curDataCol_ : 0;
}

Integer TgdBaseGrid::GetCurrentDataRow() const
{
    return curRow_ >= 1 && curRow_ < GetRowCount() ? curDataRow_ : 0;
}

void TgdBaseGrid::SetCurrentDataRow(Integer dataRow)
{
    // 0 leaves no current data row; the insert row is no data row.
    if (dataRow < 0 || dataRow > GetRows())
        return;
    MoveToCell(curCol_, DisplayRowOf(dataRow));
}

// Moves the current cell with everything that belongs to the move: ending the edit, hiding and
// showing editor and focus, scrolling, and the events. MoveCurrentToData changes only the position
// and the row bar.
void TgdBaseGrid::MoveToCell(Integer displayCol, Integer displayRow)
{
    if (displayCol == curCol_ && displayRow == curRow_)
        return;
    // The pending edit is settled before anything changes; if it cannot end, the current cell
    // stays where it is.
    if (!CheckEndEdit(DataColAt(displayCol), DataRowAt(displayRow), false))
        return;
    // The editor and the focus border are hidden while curCol_ and curRow_ still name the cell
    // they are drawn on.
    HideEditorIfShown(false);
    HideFocus(false);
    MoveCurrentToData(DataColAt(displayCol), DataRowAt(displayRow));
    if (curCol_ >= 1 && curRow_ >= 1)
        ScrollCellIntoView({curCol_, curRow_});
    UpdateEditor();
    ShowFocus(false);
    // Reported only now, so that handlers find the new position, the scrolled view and the editor
    // already in place.
    ReportCellChanged();
    if (IsListBoxSingleSelect())
        SelectCurrentRow(true);
    FireSelectionChanged(false);
}

void TgdBaseGrid::MoveCurrentToData(Integer dataCol, Integer dataRow)
{
    Integer col = dataCol == 0 ? 0 : GetDisplayCol(dataCol);
    Integer row = DisplayRowOf(dataRow);
    if (col == curCol_ && row == curRow_)
        return;
    // The editor was set up for the cell it stands on: it stays out of sight until it is
    // placed on the new current cell.
    HideEditorIfShown(false);
    // Within the same row neither the row bar nor the row selection changes, so only the position
    // is set.
    if (row == curRow_) {
        SetCurrentPosition(col, row, false, false);
        return;
    }
    // This has to come before SetCurrentPosition, since curRow_ still names the row being left. In
    // a single-select list box the old row would otherwise stay selected.
    if (IsListBoxSingleSelect() && rowSelection_.IsSelected(curRow_))
        DeselectRows(curRow_, curRow_);
    RefreshRowBar(curRow_);
    SetCurrentPosition(col, row, false, false);
    // A selected row shows no indicator for the current row; any other row gets one.
    if (rowSelection_.IsSelected(curRow_))
        EraseRowIndicator(curRow_);
    else
        DrawRowIndicator(curRow_);
}
