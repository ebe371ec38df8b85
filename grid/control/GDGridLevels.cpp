// The row and cell levels of the grid: columns by number or field name, the data and
// display positions, the per-row and per-cell settings with their one-entry cache and
// cell indexes, measuring cell texts, stepping spin cells and the clipboard keys.
#include "grid/control/GDGrid.h"
#include "grid/control/GDGridImpl.h"

#include "grid/base/GDColumns.h"
#include "grid/base/GDCurrentCell.h"
#include "grid/base/GDDefLinks.h"
#include "grid/base/GDEditors.h"
#include "grid/base/GDGLib.h"
#include "grid/base/GDPropElements.h"
#include "grid/base/GDRows.h"

#include "platform/core/Format.h"
#include "platform/core/Variant.h"
#include "platform/gfx/Bitmap.h"

// ---- columns and positions ----------------------------------------------------------------------

TgdCol* TgdBaseGrid::ColAt(Integer displayCol) const
{
    // DataColAt gives -1 for a position outside the map, so the lower bound also covers an unknown
    // display column. The upper bound covers a map entry that points past the existing columns.
    Integer dataCol = DataColAt(displayCol);
    return dataCol >= 0 && dataCol < gridCols_->GetCount() ? gridCols_->GetCol(dataCol) : nullptr;
}

// A string index is looked up as a field name and reported through GridError when no column has
// it. Any other index is read as a data column number, which must lie between 1 and GetColCount()
// - 1, and a refused number gives nullptr.
TgdCol* TgdBaseGrid::GetCol(const Variant& index)
{
    if (VarIsStr(index)) {
        String name = index.AsString();
        TgdCol* col = gridCols_->FindFieldName(name);
        if (!col)
            GridError(Format("Unknown field name '%s'", {name}));
        return col;
    }
    Integer dataCol = index.AsInteger();
    if (!CheckIndexRange(ikCol, dataCol, GetColCount() - 1, 1))
        return nullptr;
    return gridCols_->GetCol(dataCol);
}

// Accepts column 0 as well as the numbered columns and answers 0 for a number out of range.
// Callers that must tell a missing column from position 0 use DisplayColOf, which answers -1
// instead.
Integer TgdBaseGrid::GetDisplayCol(Integer dataCol) const
{
    if (dataCol < 0 || dataCol > GetCols() || !gridCols_)
        return 0;
    return gridCols_->GetCol(dataCol)->GetDisplayCol();
}

void TgdBaseGrid::SetDisplayCol(Integer dataCol, Integer displayCol)
{
    if (dataCol >= 1 && dataCol <= GetCols())
        gridCols_->GetCol(dataCol)->SetDisplayCol(displayCol);
}

Integer TgdBaseGrid::DisplayColOf(Integer dataCol) const
{
    return dataCol >= 1 && dataCol <= GetCols() ? GetDisplayCol(dataCol) : -1;
}

// The row counterpart of GetDisplayCol: row 0 is allowed and 0 is the answer for a bad number,
// while GetRowDisplayRow gives -1 for anything outside 1 to GetRows().
Integer TgdBaseGrid::DisplayRowOf(Integer dataRow) const
{
    if (dataRow < 0 || dataRow > GetRows() || !gridRows_)
        return 0;
    return gridRows_->GetDisplayRow(dataRow);
}

Integer TgdBaseGrid::GetRowDisplayRow(Integer dataRow)
{
    return dataRow >= 1 && dataRow <= GetRows() ? DisplayRowOf(dataRow) : -1;
}

// Checked against the size of the map and not against GetCols(), so position 0 can be read too.
// DataColOfDisplayCol narrows this to the numbered columns.
Integer TgdBaseGrid::DataColAt(Integer displayCol) const
{
    return displayCol >= 0 && displayCol < Integer(colMap_.size()) ? colMap_[size_t(displayCol)] : -1;
}

Integer TgdBaseGrid::DataRowAt(Integer displayRow) const
{
    return displayRow >= 0 && displayRow < Integer(rowMap_.size()) ? rowMap_[size_t(displayRow)] : -1;
}

Integer TgdBaseGrid::DataColOfDisplayCol(Integer displayCol) const
{
    return displayCol >= 1 && displayCol <= GetCols() ? DataColAt(displayCol) : -1;
}

Integer TgdBaseGrid::DataRowOfDisplayRow(Integer displayRow) const
{
    return displayRow >= 1 && displayRow <= GetRows() ? DataRowAt(displayRow) : -1;
}

// Writes a single map entry and nothing else: the column's own display position is not updated
// here. The map must already hold GetCols() + 1 entries, because position 0 takes the first one.
void TgdBaseGrid::SetDataColAt(Integer displayCol, Integer dataCol)
{
    if (displayCol >= 1 && displayCol <= GetCols())
        colMap_[size_t(displayCol)] = dataCol;
}

void TgdBaseGrid::SetDataRowAt(Integer displayRow, Integer dataRow)
{
    if (displayRow >= 1 && displayRow <= GetRows())
        rowMap_[size_t(displayRow)] = dataRow;
}

// Binary search, so the row keys must ascend with the data row number. With 7 rows the first probe
// is row 4; a key that is too small there continues with rows 5 to 7, and its next probe is row 6.
// An unknown id gives -1.
Integer TgdBaseGrid::FindRowById(Integer id)
{
    Integer lo = 1, hi = GetRows();
    while (lo <= hi) {
        Integer mid = lo + (hi - lo) / 2;
        Integer key = gridRows_->GetRowKey(mid);
        if (key == id)
            return mid;
        if (key < id)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return -1;
}

// Columns are tried one after the other, so their creation numbers need not be in any order. An
// unknown id gives -1.
Integer TgdBaseGrid::FindColById(Integer id)
{
    for (Integer c = 1; c <= GetCols(); ++c)
        if (gridCols_->GetCol(c)->GetCreationNumber() == id)
            return c;
    return -1;
}

void TgdBaseGrid::SetRowDisplayRow(Integer dataRow, Integer displayRow)
{
    Integer rows = GetRows();
    if (dataRow < 1 || dataRow > rows || displayRow < 1 || displayRow > rows)
        return;
    // The old position has to be read before MoveRowPosition, because the later steps need both
    // ends of the move and the row no longer answers with the old one afterwards.
    Integer from = DisplayRowOf(dataRow), to = displayRow;
    if (from == to)
        return;
    MoveRowPosition(from, to);
    // The current cell stays on its data row.
    FollowRowMove(from, to);
    DoRowMoved(to, 1, false);
    // Takes display rows. Frozen rows count as in view wherever the grid is scrolled; the others
    // must lie between the top row and the last visible row.
    auto inView = [this](Integer r) {
        return r <= frozenRowCount_ || (r >= GetTopRow() && r <= GetLastVisibleRow());
    };
    if (inView(from) || inView(to))
        Invalidate();
    UpdateScrollBars();
    CheckTopLeft(false);
    ResetEditor(false);
}

// ---- per-row settings and state ---------------------------------------------------------------

bool TgdBaseGrid::RowAccessible(Integer dataRow, bool) { return CheckIndexRange(ikRow, dataRow, GetRows(), 1); }

// The insert row sits one past the last data row, so it has to be recognised before the range test
// would reject it. A row without a settings object is visible, since there is nothing that could
// hide it.
bool TgdBaseGrid::RowVisibleAt(Integer dataRow)
{
    if (insertRowShown_ && dataRow == GetRows() + 1)
        return true;
    if (dataRow < 0 || dataRow > GetRows())
        return false;
    TgdRow* row = gridRows_->GetRow(dataRow);
    return !row || row->GetVisible();
}

// Answers false without going through CheckIndexRange when the row is out of range, and also when
// the row has no settings object of its own.
bool TgdBaseGrid::RowReadOnlyAt(Integer dataRow)
{
    return dataRow >= 1 && dataRow <= GetRows() && HasRowLevel(dataRow) && GetRowReadOnly(dataRow);
}

bool TgdBaseGrid::HasRowLevel(Integer dataRow) { return gridRows_->GetRow(dataRow) != nullptr; }

// Reports just the stored bit. GetRowChanged also counts an edit in progress on the current row
// that has not reached changedRows_ yet.
bool TgdBaseGrid::RowChangedAt(Integer dataRow) const
{
    return dataRow >= 1 && dataRow <= GetRows() && changedRows_.GetBits(dataRow);
}

// The selection is kept by display row, so the data row is translated first.
bool TgdBaseGrid::RowSelectedAt(Integer dataRow) const
{
    return dataRow >= 1 && dataRow <= GetRows() && rowSelection_.IsSelected(DisplayRowOf(dataRow));
}

bool TgdBaseGrid::GetRowChanged(Integer dataRow)
{
    if (!CheckIndexRange(ikRow, dataRow, GetRows(), 1))
        return false;
    return changedRows_.GetBits(dataRow) || (dataRow == GetCurrentDataRow() && rowEditing_ && rowModified_);
}

void TgdBaseGrid::SetRowChanged(Integer dataRow, bool changed)
{
    if (!CheckIndexRange(ikRow, dataRow, GetRows(), 1))
        return;
    bool current = dataRow == GetCurrentDataRow();
    // Must come before the early return below: the current row can have a pending edit while its
    // stored bit is still clear, and the return would then leave rowModified_ set.
    if (!changed && current)
        rowModified_ = false;
    if (changedRows_.GetBits(dataRow) == changed)
        return;
    changedRows_.SetBits(dataRow, changed);
    if (current)
        RefreshRowBar(curRow_);
}

bool TgdBaseGrid::GetRowSelected(Integer dataRow)
{
    if (!CheckIndexRange(ikRow, dataRow, GetRows(), 1))
        return false;
    return rowSelection_.IsSelected(DisplayRowOf(dataRow));
}

// Does nothing when the row already has the wanted state. Otherwise it is selected as a range of
// one display row through SetRowsSelected.
void TgdBaseGrid::SetRowSelected(Integer dataRow, bool selected)
{
    if (!CheckIndexRange(ikRow, dataRow, GetRows(), 1) || GetRowSelected(dataRow) == selected)
        return;
    Integer display = DisplayRowOf(dataRow);
    SetRowsSelected(display, display, selected);
}

// ---- per-cell settings --------------------------------------------------------------------------

TgdIntegerSet* TgdBaseGrid::ColCellIndex(Integer dataCol) const
{
    // A null result means that no cell in this column is entered in the index, or that the number
    // is out of range. RemoveCellIndex keeps this true by dropping sets that become empty.
    return dataCol >= 0 && dataCol < colCellIndex_.GetCount() ? colCellIndex_.GetItem(dataCol) : nullptr;
}

TgdIntegerSet* TgdBaseGrid::RowCellIndex(Integer dataRow) const
{
    return dataRow >= 0 && dataRow < rowCellIndex_.GetCount() ? rowCellIndex_.GetItem(dataRow) : nullptr;
}

// Looks up the settings object of a cell, trying the one-entry cache first. With rangeChecked the
// numbers are validated and the cell indexes consulted; without it the lookup goes straight to
// cellProps_. Returns nullptr when the cell has no settings.
TgdCellElement* TgdBaseGrid::FindCellElement(Integer dataCol, Integer dataRow, bool rangeChecked)
{
    if (cacheValid_ && cacheCol_ == dataCol && cacheRow_ == dataRow)
        return cacheElement_;
    if (rangeChecked && (!CheckIndexRange(ikCol, dataCol, GetCols(), 1) ||
                         !CheckIndexRange(ikRow, dataRow, GetRows(), 1)))
        return nullptr;
    if (cellProps_->GetCount() == 0)
        return nullptr;
    // When neither the column nor the row has an indexed cell, this cell cannot have settings
    // either, and the search is spared.
    if (rangeChecked && !ColCellIndex(dataCol) && !RowCellIndex(dataRow))
        return nullptr;
    // A null result is cached as well, so repeated questions about a plain cell stay cheap. For
    // that reason cacheValid_, and not the pointer, tells whether the cache is filled, and the
    // cache must be cleared whenever an element is added or removed.
    cacheElement_ = cellProps_->FindCell(dataCol, dataRow);
    cacheCol_ = dataCol;
    cacheRow_ = dataRow;
    cacheValid_ = true;
    return cacheElement_;
}

TgdCustomPropElement* TgdBaseGrid::CellLevelAt(Integer dataCol, Integer dataRow)
{
    return FindCellElement(dataCol, dataRow, false);
}

void TgdBaseGrid::ClearCellElementCache()
{
    cacheValid_ = false;
    cacheElement_ = nullptr;
    cacheCol_ = cacheRow_ = -1;
}

TgdCellElement* TgdBaseGrid::AddCellElement(Integer dataCol, Integer dataRow)
{
    return cellProps_->NeedCell(dataCol, dataRow);
}

// Asks cellProps_ directly and leaves the one-entry cache as it was. A cell without settings gives
// roDefault, so it states no choice of its own.
TgdReadOnly TgdBaseGrid::CellReadOnlyAt(Integer dataCol, Integer dataRow)
{
    TgdCellElement* element = cellProps_->FindCell(dataCol, dataRow);
    return element ? TgdReadOnly(element->GetValue(piCellReadOnly, 0).AsInteger()) : roDefault;
}

Variant TgdBaseGrid::GetCellPropValue(Integer dataCol, Integer dataRow, Integer id, Integer sub)
{
    TgdCellElement* element = FindCellElement(dataCol, dataRow, false);
    return element ? element->GetValue(id, sub) : DefaultPropValue(id);
}

bool TgdBaseGrid::SetCellPropValue(Integer dataCol, Integer dataRow, Integer id, const Variant& value, Integer sub)
{
    if (!CheckIndexRange(ikCol, dataCol, GetCols(), 1) || !CheckIndexRange(ikRow, dataRow, GetRows(), 1))
        return false;
    // A combo grid refuses button types and combos for its own cells.
    if ((id == piButtonType || id == piCombo) && IsComboGrid())
        return false;
    // May be null for a cell that has no settings yet, which is why the cell key is passed along
    // with it.
    TgdCustomPropElement* element = FindCellElement(dataCol, dataRow, true);
    // Masks, combos and date/time definitions change nothing that is drawn.
    bool repaint = id != piParentCombo && id != piDateTimeDef && !IsDestroying() &&
                   (id != piCombo || InDesignMode());
    // A false result ends the call here, so the follow-up steps for button and control types run
    // only once the store has accepted the value.
    if (!cellProps_->SetElementValue(CellKey(dataCol, dataRow), repaint, sub, id, value, element))
        return false;
    if (id == piButtonType && TgdButtonType(value.AsInteger()) == btCombo)
        PrepareComboGrid();
    if (id == piControlType)
        CheckStoredData(dataCol, dataRow);
    return true;
}

Integer TgdBaseGrid::GetCellData(Integer dataCol, Integer dataRow)
{
    return GetCellPropValue(dataCol, dataRow, piData).AsInteger();
}

void TgdBaseGrid::SetCellData(Integer dataCol, Integer dataRow, Integer value)
{
    SetCellPropValue(dataCol, dataRow, piData, Variant(value));
}

// The property holds an integer handle and not a pointer. The cast to Cardinal undoes the one in
// SetCellObject, so a handle too large for a positive Integer survives being stored as a negative
// number.
TObject* TgdBaseGrid::GetCellObject(Integer dataCol, Integer dataRow)
{
    return ObjectOf(Cardinal(GetCellPropValue(dataCol, dataRow, piObject).AsInteger()));
}

void TgdBaseGrid::SetCellObject(Integer dataCol, Integer dataRow, TObject* value)
{
    SetCellPropValue(dataCol, dataRow, piObject, Variant(Integer(HandleOf(value))));
}

TFont* TgdBaseGrid::GetCellFont(Integer dataCol, Integer dataRow)
{
    bool loading = IsLoadingLayout();
    TgdCellElement* element = FindCellElement(dataCol, dataRow, false);
    // While a layout is loading, the settings object is created on demand so that there is a font
    // to load into. The range is tested here because the lookup above ran unchecked. At other
    // times a cell without settings gives nullptr.
    if (!element && loading && dataCol >= 1 && dataCol <= GetCols() && dataRow >= 1 && dataRow <= GetRows())
        element = AddCellElement(dataCol, dataRow);
    return element ? element->ReadFont(IsSavingLayout(), loading) : nullptr;
}

// Enters the cell in both indexes, each holding the other coordinate: a cell in column 3, row 7
// adds 7 to the set of column 3 and 3 to the set of row 7. Sets are created on first use, and a
// slot outside an index is skipped.
void TgdBaseGrid::AddCellIndex(TgdCellElement* element)
{
    Integer col = element->GetDataCol(), row = element->GetDataRow();
    auto enter = [](TgdIntegerSetList& index, Integer slot, Integer value) {
        if (slot < 0 || slot >= index.GetCount())
            return;
        TgdIntegerSet* set = index.GetItem(slot);
        if (!set) {
            set = new TgdIntegerSet();
            index.SetItem(slot, set);
        }
        set->Add(value);
    };
    enter(colCellIndex_, col, row);
    enter(rowCellIndex_, row, col);
    // The cache may still hold a null result for this very cell, from before it had settings.
    ClearCellElementCache();
}

void TgdBaseGrid::RemoveCellIndex(TgdCellElement* element)
{
    Integer col = element->GetDataCol(), row = element->GetDataRow();
    auto leave = [](TgdIntegerSetList& index, Integer slot, Integer value) {
        if (slot < 0 || slot >= index.GetCount())
            return;
        if (TgdIntegerSet* set = index.GetItem(slot)) {
            set->Remove(value);
            // An emptied set is replaced by null, since FindCellElement takes a missing set to
            // mean that there are no cells with settings.
            if (set->GetCount() == 0)
                index.SetItem(slot, nullptr);
        }
    };
    leave(colCellIndex_, col, row);
    leave(rowCellIndex_, row, col);
    ClearCellElementCache();
}

// Fills both indexes again from cellProps_, the source they are derived from. The list is a
// temporary that is freed on return, and its items are numbered from 1.
void TgdBaseGrid::RebuildCellIndexes()
{
    colCellIndex_.ClearSets();
    rowCellIndex_.ClearSets();
    std::unique_ptr<TgdSetList> list(cellProps_->CreateList());
    for (Integer i = 1; i <= list->GetCount(); ++i)
        AddCellIndex(static_cast<TgdCellElement*>(list->GetItem(i)));
    // Needed for an empty list, where AddCellIndex never runs and so never clears the cache.
    ClearCellElementCache();
}

// ---- cell texts ----------------------------------------------------------------------------------

namespace {

// The canvas texts are measured on: the grid's own, or a memory canvas before the
// grid has a window (the metrics are the same).
TCanvas* MeasuringCanvas(TgdBaseGrid* grid, TBitmap& scratch)
{
    if (grid->HandleAllocated())
        return grid->GetCanvas();
    // The bitmap belongs to the caller, so its canvas stays usable for as long as the caller
    // measures.
    scratch.SetSize(1, 1);
    return scratch.GetCanvas();
}

} // namespace

// Measures a text at the given width and returns its height and line count. A null font means the
// one already on the canvas. One pixel is added to the measured height, so 16 becomes 17.
void TgdBaseGrid::CalcTextSize(const String& text, Integer width, TFont* font, TgdWordWrap wordWrap,
                               Integer& height, Integer& lines)
{
    TBitmap scratch;
    TCanvas* canvas = MeasuringCanvas(this, scratch);
    // The font is copied because the canvas may be the grid's own; it is put back on the normal
    // path and when measuring throws.
    TFont saved;
    saved.Assign(canvas->GetFont());
    try {
        if (font)
            canvas->SetFont(font);
        TgdCanvasTextDevice device(canvas);
        // Only wwOff turns wrapping off here; wwDefault would wrap like wwOn.
        CalcTextHeight(device, text.c_str(), width, wordWrap != wwOff, htaLeft, lines, height);
    } catch (...) {
        canvas->SetFont(&saved);
        throw;
    }
    canvas->SetFont(&saved);
    height += 1;
}

void TgdBaseGrid::CalcCellTextSize(Integer dataCol, Integer dataRow, Integer& height, Integer& lines)
{
    // Cleared first, so a cell out of range or one that does not show text reports zero height and
    // zero lines.
    height = lines = 0;
    if (!CheckIndexRange(ikCol, dataCol, GetCols(), 1) || !CheckIndexRange(ikRow, dataRow, GetRows(), 1) ||
        ControlTypeAt(dataCol, dataRow) != ctText)
        return;
    Variant value;
    ReadCellValue(dataCol, dataRow, value);
    TgdDrawInfo info;
    info.Font = FontAt(dataCol, dataRow);
    info.WordWrap = WordWrapAt(dataCol, dataRow);
    if (HasGetDrawInfo()) {
        // The draw info handler gets a working copy of the font, so changes it makes to that copy
        // do not reach the font the cell was set up with. Measuring then uses whatever font and
        // wrapping the handler left in info.
        workFont_->Assign(info.Font);
        info.Font = workFont_.get();
        DoGetDrawInfo(dataCol, dataRow, info);
    }
    CalcTextSize(VarToStr(value), CellTextRoom(dataCol, dataRow), info.Font, info.WordWrap, height, lines);
}

// The width left for text after the grid line, 3 pixels of margin and the cell's button. A column
// 100 wide with a line of 1 and a button of 17 leaves 79.
Integer TgdBaseGrid::CellTextRoom(Integer dataCol, Integer dataRow)
{
    Integer width = gridCols_->GetCol(dataCol)->GetWidth() - vertLineWidth_ - 3;
    // The button is fetched by display column, hence the translation. If no button object exists,
    // no width is taken off.
    if (const TgdButtonType type = ButtonTypeOnlyAt(dataCol, dataRow); type != btNone)
        if (TgdCustomButton* button = GetButtonObject(GetDisplayCol(dataCol), type))
            width -= button->GetTotalWidth();
    return width;
}

Integer TgdBaseGrid::GetCellTextWidth(Integer dataCol, Integer dataRow)
{
    Variant value;
    ReadCellValue(dataCol, dataRow, value);
    return ValueTextWidth(value, GetCellWordWrap(dataCol, dataRow));
}

Integer TgdBaseGrid::ValueTextWidth(const Variant& value, TgdWordWrap cellWordWrap)
{
    String text = VarIsNull(value) ? String() : VarToStr(value);
    // A cell set to wwDefault follows the grid's setting, and wrapping applies only if that is
    // wwOn.
    bool wraps = cellWordWrap == wwOn || (cellWordWrap == wwDefault && wordWrap_ == wwOn);
    TBitmap scratch;
    TCanvas* canvas = MeasuringCanvas(this, scratch);
    canvas->SetFont(GetFont());
    TgdCanvasTextDevice device(canvas);
    TEXTMETRIC tm = device.Metrics();
    return MeasureTextWidth(device, tm, text.c_str(), false, wraps, Integer(text.size()));
}

Integer TgdBaseGrid::GetCellTextHeight(Integer dataCol, Integer dataRow)
{
    Integer height = 0, lines = 0;
    CalcCellTextSize(dataCol, dataRow, height, lines);
    return height;
}

Integer TgdBaseGrid::GetCellTextLines(Integer dataCol, Integer dataRow)
{
    Integer height = 0, lines = 0;
    CalcCellTextSize(dataCol, dataRow, height, lines);
    return lines;
}

// Gives 0 until the grid has a window; unlike the text measurements above, it has no memory canvas
// to fall back on.
Integer TgdBaseGrid::FontLineHeight()
{
    if (!HandleAllocated())
        return 0;
    TCanvas* canvas = GetCanvas();
    canvas->SetFont(GetFont());
    TgdCanvasTextDevice device(canvas);
    TEXTMETRIC tm = device.Metrics();
    return tm.tmHeight + LineExtra(tm);
}

// ---- spin cells ------------------------------------------------------------------------------------

void TgdBaseGrid::SpinIncrementCell(Integer dataCol, Integer dataRow, bool& accept, Integer& length,
                                    Integer& start, Variant& value, bool up)
{
    // The direction is passed on as 1 for up and 2 for down, and the row travels as a Variant.
    DoSpinIncrement(dataCol, Variant(dataRow), up ? 1 : 2, value, start, length, accept);
}

namespace {

// Whether a mask accepts the whole text as a finished value.
bool MaskAccepts(TgdMaskDefinition* mask, const String& text)
{
    // Receives what the mask would add and is then dropped, since only the verdict counts.
    String add;
    return mask->Validate(text, add, mask->Options() & 2, true, Integer(text.size()) + 1);
}

} // namespace

// Steps the current cell up or down. The new value is worked out by type, from the number in a
// text or the neighbouring picture in the image list, then offered to the spin event, and finally
// written to the cell editor. Nothing happens unless automatic stepping is on for the cell and
// editing can start.
void TgdBaseGrid::SpinCellValue(Integer dataCol, Integer dataRow, bool up)
{
    TgdControlType type = ControlTypeAt(dataCol, dataRow);
    if (!SpinOptionsAt(dataCol, dataRow).Contains(spoAutoIncrement) || (type != ctText && type != ctPicture))
        return;
    bool current = dataCol == GetCurrentDataCol() && dataRow == GetCurrentDataRow();
    if (!current || !EnsureCellEditing(false))
        return;
    Variant buffered;
    ReadCellValue(dataCol, dataRow, buffered);
    Variant value;
    Integer start = 0, length = 0;
    if (type == ctText) {
        String old = VarIsNull(buffered) ? String() : VarToStr(buffered);
        // An empty text has no caret position to respect; it is stepped from "0" instead.
        Integer caret = old.empty() ? 0 : currentCell_->GetSelStart();
        Double step = SpinIncrementAt(dataCol, dataRow) * (up ? 1 : -1);
        String stepped = IncrementNumberInText(old.empty() ? String("0") : old, caret, step, start, length);
        if (TgdMaskDefinition* mask = maskLink_->FindMask(MaskNameAt(dataCol, dataRow))) {
            // The stepped number padded like the old one, else as it came; a text the
            // mask refuses is never taken.
            String padded = PadNumberToTemplate(old, stepped);
            if (MaskAccepts(mask, padded)) {
                // Padding in front pushes the number to the right, so the caret position moves by
                // the difference in length: "8" padded to "008" moves it by 2.
                start += Integer(padded.size()) - Integer(stepped.size());
                stepped = padded;
            } else if (!MaskAccepts(mask, stepped)) {
                return;
            }
        }
        value = stepped;
    } else {
        TgdImageListComponent* list = GetImageList();
        if (!list)
            return;
        const TgdImageItem* item = list->GetImage(buffered);
        Integer key = item ? list->KeyOfIndex(item->Index) : -1;
        // A cell whose value matches no picture starts at the first one in the list; otherwise the
        // key after or before the current one is taken.
        Integer next = key < 0 ? list->KeyOfIndex(0) : up ? list->NextKey(key) : list->PriorKey(key);
        const TgdImageItem* picture = next < 0 ? nullptr : list->GetImage(Variant(next));
        if (!picture)
            return;
        value = PictureName(list, *picture);
    }
    // Without a real change the event is not raised at all.
    if (VarIsEmpty(value) || VariantsEqual(value, buffered))
        return;
    bool accept = true;
    SpinIncrementCell(dataCol, dataRow, accept, length, start, value, up);
    // Compared a second time because the event receives the value by reference and may have set it
    // back to the old one or refused the step.
    if (!accept || VariantsEqual(value, buffered) || !CanEditCell(dataCol, false))
        return;
    // The caret is placed only after the editor took the value, and only for texts, since a
    // picture has none.
    if (!currentCell_->SetValue(ConvertCellValue(type, value), false, true) || type != ctText)
        return;
    currentCell_->SetSelStart(start);
    currentCell_->SetSelLength(0);
}

// ---- the clipboard keys ---------------------------------------------------------------------------

bool TgdBaseGrid::CurrentTextEditable()
{
    // Shared test for cutting and pasting. Copying skips it, because it changes nothing in the
    // cell.
    return GetCurrentControlType() == ctText && CanEditCells() &&
           TakesTypedTextAt(GetCurrentDataCol(), GetCurrentDataRow());
}

void TgdBaseGrid::KeyCopy() { currentCell_->CopyToClipboard(); }

void TgdBaseGrid::KeyCut()
{
    // The order matters: EnsureCellEditing can put the cell into editing, so it is asked last and
    // a cell that takes no typed text is left alone.
    if (CurrentTextEditable() && EnsureCellEditing(false))
        currentCell_->EditorCut(true);
}

void TgdBaseGrid::KeyPaste()
{
    if (CurrentTextEditable() && EnsureCellEditing(false))
        currentCell_->EditorPaste(true);
}
