// Reading, measuring, writing and painting the cells of records: each value comes from
// the field adapter of the cell's column with the cell's record made the window's active
// record, or, for a record outside the window, with the dataset visiting it.
#include "dbgrid/GDDBGrid.h"
#include "dbgrid/GDDBGridImpl.h"

#include "grid/base/GDCurrentCell.h"
#include "grid/base/GDStorage.h"

#include "platform/core/Strings.h"

#include "platform/data/Fields.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"

// Moves values between the grid's cells and the records behind them. In an unbound grid a data row
// is a plain row number; in a bound one the outward calls name the record by a string bookmark. A
// read lets ReadRecordCell fill the value from the field, then NotifyCellLoaded raises the load
// events, which may supply or change it. Writes to a field end in WriteRecordCell, which undoes
// the same conversions. Neither record routine moves to a record itself, so the caller must have
// the right one active first. The row last loaded is remembered between calls, so the order of
// reads decides when the row event fires.
void TgdCustomDBGrid::LoadCellValue(Integer dataCol, const Variant& dataRow, Variant& value, TgdControlType type)
{
    const Integer row = dataRow.AsInteger();
    // An unbound grid has no field to read, so the incoming value goes straight to the load
    // events. This comes before the source check because such a grid must load without an active
    // source.
    if (!dataBound_) {
        NotifyCellLoaded(dataCol, dataRow, value, type, true, row);
        return;
    }
    if (!sourceActive_)
        return;
    // The scope lasts to the end of the method, so the load events also run with this row as the
    // active record.
    TgdSourceRowScope scope(gridData_, row);
    ReadRecordCell(DBColAt(dataCol), row, value, type, true);
    NotifyCellLoaded(dataCol, gridData_->GetDataRow(row), value, type, true, row);
}

// Returns the text to edit, not the display text, and reports null separately because a null field
// and an empty text could otherwise look alike. Without a column or a field the answer is null
// with an empty text.
String TgdCustomDBGrid::ReadRecordEditText(TgdDBCol* col, Integer row, bool& isNull)
{
    TgdDBField* adapter = col ? col->GetFieldAdapter() : nullptr;
    isNull = true;
    if (!adapter)
        return String();
    TgdSourceRowScope scope(gridData_, row);
    isNull = adapter->IsNull();
    return adapter->GetEditText();
}

// Tries the cheapest way to the record first: the active record as it stands, then another row of
// the window, then a separate window or a visit by the dataset. A record that cannot be read gives
// an empty Variant.
Variant TgdCustomDBGrid::ReadDBCellValue(Integer dataCol, const Variant& dataRow)
{
    if (!dataBound_)
        return TgdBaseGrid::ReadCellValue(dataCol, dataRow.AsInteger());
    if (dataCol < 1 || dataCol > GetCols() || !CanGetCellProperty() || !sourceActive_ || !VarIsStr(dataRow))
        return Variant();
    const String bookmark = dataRow.AsString();
    const Integer records = gridData_->GetBufferRecordCount();
    const Integer active = gridData_->GetActiveRecord();
    // The wanted record is already active here, so no row scope is opened. The range check comes
    // first because the active record may lie outside the buffered rows.
    if (active >= 1 && active <= records && CompareBookmarks(gridData_->GetBookmark(active), bookmark) == 0)
        return LoadRecordValue(dataCol, dataRow, active, ControlTypeAt(dataCol, active));
    // Settled before anything moves: a cell without a control type costs no visit to its record.
    const TgdControlType type = GetCellControlType(dataCol, dataRow);
    if (type == ctNone)
        return Variant();
    if (const Integer row = gridData_->FindBookmarkRow(bookmark); row >= 1) {
        TgdSourceRowScope scope(gridData_, row);
        return LoadRecordValue(dataCol, dataRow, row, type);
    }
    // The engine's fields read the window's active row, not where its cursor stands: the
    // record is read into a window of its own, the dataset left alone.
    if (!isStandard_)
        return engineSource_->ReadRecordAlone(bookmark, [&] { return LoadRecordValue(dataCol, dataRow, 1, type); });
    // Visiting another record would post or give up the one being edited: while the
    // dataset edits, records outside the window are not read (the current record, whose
    // typed value may be asked for, is in the window).
    if (GetDataset()->GetState() != dsBrowse)
        return Variant();
    // The window stays as it is while the dataset visits the record.
    TgdDatasetPositionScope position(this);
    // Controls are held before the move so that the window does not follow the dataset. The value
    // is read in the return statement, before the position scope declared above is destroyed.
    gridData_->HoldControls();
    gridData_->GotoBookmark(bookmark);
    return LoadRecordValue(dataCol, dataRow, -1, type);
}

// Only the current record of a bound grid can be written; a bookmark of another record is ignored
// without an error. The bookmark must equal the current one as a string, a stricter test than the
// CompareBookmarks used for reading.
void TgdCustomDBGrid::WriteDBCellValue(Integer dataCol, const Variant& dataRow, const Variant& value)
{
    if (!dataBound_) {
        WriteCellValue(dataCol, dataRow.AsInteger(), value);
        return;
    }
    if (dataCol < 1 || dataCol > GetCols() || !sourceActive_ || !VarIsStr(dataRow) ||
        dataRow.AsString() != currentBookmark_)
        return;
    const TgdControlType type = GetCellControlType(dataCol, dataRow);
    if (type == ctNone)
        return;
    TgdDBCol* col = DBColAt(dataCol);
    if (col && col->GetFieldAdapter()) {
        // The value is converted to the cell's control type first, as WriteRecordCell picks the
        // field setter by that type.
        WriteRecordCell(col, type, ConvertCellValue(type, value));
        return;
    }
    // A column without a field keeps its values in the grid, by the record's row.
    if (const Integer row = gridData_->FindBookmarkRow(currentBookmark_); row >= 1)
        WriteCellValue(dataCol, row, value);
}

// When the column or data row is not accepted, height and lines keep what the caller put in them.
// Past that check they are zero unless a text cell is really measured.
void TgdCustomDBGrid::CalcDBCellTextSize(Integer dataCol, const Variant& dataRow, Integer& height, Integer& lines)
{
    if (!dataBound_) {
        CalcCellTextSize(dataCol, dataRow.AsInteger(), height, lines);
        return;
    }
    if (!CheckIndexRange(ikCol, dataCol, GetCols(), 1) || !AcceptsDataRow(dataRow))
        return;
    height = lines = 0;
    if (!sourceActive_)
        return;
    // Read first: reading may visit the record in the dataset and raise the load events,
    // which must not see a row standing in for the record.
    const Variant value = ReadDBCellValue(dataCol, dataRow);
    // Checks, pictures and empty values have no text to measure, so both results stay zero.
    if (!VarIsStr(value))
        return;
    // From here on a grid row stands in for the record, so that the font, wrapping and room of the
    // cell can be asked by row number. A row below 1 means there is none, and the zeros stand.
    TgdRecordLevels levels(this, dataRow);
    const Integer row = levels.Row();
    if (row < 1 || ControlTypeAt(dataCol, row) != ctText)
        return;
    CalcTextSize(value.AsString(), CellTextRoom(dataCol, row), FontAt(dataCol, row), WordWrapAt(dataCol, row),
                 height, lines);
}

Integer TgdCustomDBGrid::GetDBCellTextHeight(Integer dataCol, const Variant& dataRow)
{
    // Starts at zero because CalcDBCellTextSize leaves both untouched when it refuses the column
    // or row.
    Integer height = 0, lines = 0;
    CalcDBCellTextSize(dataCol, dataRow, height, lines);
    return height;
}

Integer TgdCustomDBGrid::GetDBCellLineCount(Integer dataCol, const Variant& dataRow)
{
    Integer height = 0, lines = 0;
    CalcDBCellTextSize(dataCol, dataRow, height, lines);
    return lines;
}

Integer TgdCustomDBGrid::GetDBCellTextWidth(Integer dataCol, const Variant& dataRow)
{
    if (!dataBound_)
        return GetCellTextWidth(dataCol, dataRow.AsInteger());
    if (!sourceActive_)
        return 0;
    return ValueTextWidth(ReadDBCellValue(dataCol, dataRow),
                          FromPropVariant<TgdWordWrap>(GetDBCellPropValue(dataCol, dataRow, piWordWrap)));
}

// Reads the record on which the dataset itself stands, which need not be the window's active one.
// The row -1 given to LoadRecordValue says that no window row belongs to it.
Variant TgdCustomDBGrid::ReadDatasetRecordValue(Integer dataCol)
{
    if (!dataBound_ || !sourceActive_ || !CanGetCellProperty())
        return Variant();
    const Variant dataRow(GetDataset()->GetBookmark());
    const TgdControlType type = GetCellControlType(dataCol, dataRow);
    return type == ctNone || !DBColAt(dataCol) ? Variant() : LoadRecordValue(dataCol, dataRow, -1, type);
}

// Expects the record to be active already, or the dataset to stand on it. A typed value is
// returned at once, without raising the load events.
Variant TgdCustomDBGrid::LoadRecordValue(Integer dataCol, const Variant& dataRow, Integer row, TgdControlType type)
{
    Variant value;
    // The typed value of the current cell, not yet in the record.
    if (dataCol == GetCurrentDataCol() && EditModeActive() && CanUseEditorValue() &&
        GetCurrentCell()->HasBufferedValue(dataCol, GetCurrentDataRow()) &&
        CompareBookmarks(dataRow.AsString(), currentBookmark_) == 0)
        return GetCurrentCell()->GetBufferedValue();
    // Without a row (-1) the record is read where the dataset stands.
    ReadRecordCell(DBColAt(dataCol), row, value, type, true);
    // Compared by bookmark and not by row number, since row may be -1 for one record after
    // another. The events run before the return, so what they put into value is what the caller
    // gets.
    NotifyCellLoaded(dataCol, dataRow, value, type, false, row);
    return value;
}

// Leaves value as it came when there is no field or the control type has no reading for it, so the
// load events can still supply one. With byRowNumber false, row does not identify the record and
// the active bookmark is compared instead.
void TgdCustomDBGrid::ReadRecordCell(TgdCol* col, Integer row, Variant& value, TgdControlType type,
                                     bool byRowNumber)
{
    auto* dbCol = dynamic_cast<TgdDBCol*>(col);
    TgdDBField* adapter = dbCol ? dbCol->GetFieldAdapter() : nullptr;
    if (!adapter)
        return;
    // The engine's window holds no calculated values: such a cell is left to OnCellLoaded.
    if (!isStandard_ && adapter->GetField()->GetCalculated())
        return;
    switch (type) {
    case ctText: {
        // The cell being edited shows the text to edit, the others the display text.
        const bool current = byRowNumber ? row == GetCurrentDataRow()
                                         : CompareBookmarks(currentBookmark_, gridData_->GetActiveBookmark()) == 0;
        const bool editing = EditModeActive() && GetCurrentCell()->HasBufferedValue(GetCurrentDataCol(), row) &&
                             col->GetDisplayCol() == GetCurrentDisplayCol() && current &&
                             !GetComponentState().Contains(csDesigning);
        value = Variant(editing ? adapter->GetEditText() : adapter->GetDisplayText());
        break;
    }
    // A boolean field becomes 0 for false, 1 for true and 2 for null; null is tested first because
    // GetAsBoolean cannot express it. Other fields give their raw value. WriteRecordCell maps the
    // same three numbers back.
    case ctCheck:
        if (!adapter->IsBooleanField())
            value = adapter->GetAsVariant();
        else if (adapter->IsNull())
            value = Variant(Integer(2));
        else
            value = Variant(Integer(adapter->GetAsBoolean() ? 1 : 0));
        break;
    case ctPicture:
        if (adapter->GetControlType() == ctPicture) {
            // One bitmap is created at the first picture and loaded anew for each later one.
            if (!pictureBitmap_)
                pictureBitmap_ = std::make_unique<TBitmap>();
            pictureBitmap_->Assign(adapter);
            value = BitmapToVariant(pictureBitmap_.get());
        } else if (adapter->GetControlType() == ctText) {
            value = Variant(adapter->GetEditText());
        }
        break;
    default:
        break;
    }
}

// Raises the row event before the first cell of a record, then the cell event for each cell. Only
// the last row is remembered: loading two cells of row 3, one of row 4 and one of row 3 again
// raises the row event three times.
void TgdCustomDBGrid::NotifyCellLoaded(Integer dataCol, const Variant& dataRow, Variant& value, TgdControlType type,
                                       bool byRowNumber, Integer rowNumber)
{
    const String bookmark = VarIsStr(dataRow) ? dataRow.AsString() : String();
    if (forceRowLoaded_ || !IsSameRecordRow(rowNumber, loadedRow_, byRowNumber, bookmark, loadedRowBookmark_)) {
        // The new row is noted before DoRowLoaded runs. A handler that reads another cell of the
        // same record then finds it already loaded and does not raise the row event again.
        loadedRowBookmark_ = bookmark;
        loadedRow_ = rowNumber;
        forceRowLoaded_ = false;
        DoRowLoaded(dataRow);
    }
    FillLoadedCell(type, value, [&] {
        FireCellLoaded(dataCol, dataRow, value);
        // When this grid belongs to another data-aware grid, as a combo's list does, the owner
        // hears of the cell after the grid's own event and may change the value last.
        if (auto* owner = dynamic_cast<TgdCustomDBGrid*>(GetOwnerBaseGrid()))
            owner->FireComboCellLoaded(this, dataCol, dataRow, value);
    });
}

bool TgdCustomDBGrid::IsSameRecordRow(Integer rowA, Integer rowB, bool byRowNumber, const String& bookmarkA,
                                      const String& bookmarkB)
{
    if (byRowNumber)
        return rowA == rowB;
    return CompareBookmarks(bookmarkA, bookmarkB) == 0;
}

// Returns true only when the handler sets cancel and the cell has been painted here with the
// canvas as the handler left it. False leaves the painting to the caller.
bool TgdCustomDBGrid::PaintCell(TgdCellDrawRecord& cell, bool selected)
{
    if (dataBound_ && !sourceActive_)
        return false;
    if (cell.DisplayCol == 0 || cell.DisplayRow < 0 || cell.CellRect.Width() <= 0)
        return false;
    TCanvas* canvas = GetCanvas();
    // The handler paints with the body's or the heading's colours; whatever it leaves on the
    // canvas is taken back afterwards.
    TFont keptFont;
    keptFont.Assign(canvas->GetFont());
    const TColor keptBrush = canvas->GetBrush()->GetColor();
    TColor brush = cell.DataRow > 0 ? GetColor() : ColorAt(cell.DataCol, 0, false);
    if (canvas->GetBrush()->GetColor() != brush)
        canvas->GetBrush()->SetColor(brush);
    canvas->SetFont(cell.DataRow > 0 ? GetFont() : GetHeadingFont());
    // The destructor puts font and brush back on every way out, exceptions included, and only
    // after PaintCellWithCanvas has used them. keptFont is declared earlier so that it outlives
    // the reference held here.
    struct Restore {
        TCanvas* canvas;
        TFont& font;
        TColor brush;
        ~Restore()
        {
            canvas->SetFont(&font);
            if (canvas->GetBrush()->GetColor() != brush)
                canvas->GetBrush()->SetColor(brush);
        }
    } restore{canvas, keptFont, keptBrush};
    Variant dataRow(cell.DataRow);
    // Only the record's key is fetched with the row active; the scope closes before the paint
    // event fires. Headings and unbound rows pass their row number instead.
    if (dataBound_ && cell.DataRow > 0) {
        TgdSourceRowScope scope(gridData_, cell.DataRow);
        dataRow = gridData_->GetDataRow(cell.DataRow);
    }
    bool cancel = false;
    FirePaintCell(cell.DataCol, dataRow, cell.CellRect, GetCellDrawState(cell.DisplayCol, cell.DisplayRow), cancel);
    if (!cancel)
        return false;
    PaintCellWithCanvas(cell, selected);
    return true;
}

void TgdCustomDBGrid::DoGetDrawInfo(Integer dataCol, Integer dataRow, TgdDrawInfo& info)
{
    if (!dataBound_ || dataRow <= 0) {
        FireGetDrawInfo(dataCol, Variant(dataRow), info);
        return;
    }
    if (!sourceActive_)
        return;
    // Unlike in PaintCell, the row stays active while the handler runs.
    TgdSourceRowScope scope(gridData_, dataRow);
    FireGetDrawInfo(dataCol, gridData_->GetDataRow(dataRow), info);
}

String TgdCustomDBGrid::CheckBoxValuesAt(Integer dataCol, Integer dataRow)
{
    TgdDBCol* col = DBColAt(dataCol);
    if (col && !col->UsesCheckBoxValues())
        return String();
    return TgdBaseGrid::CheckBoxValuesAt(dataCol, dataRow);
}

// Null is stored as it is for each control type. An Empty value is stored that way too, except in
// a text cell, where it goes on to the text branch.
void TgdCustomDBGrid::WriteRecordCell(TgdCol* col, TgdControlType type, const Variant& value)
{
    auto* dbCol = dynamic_cast<TgdDBCol*>(col);
    TgdDBField* adapter = dbCol ? dbCol->GetFieldAdapter() : nullptr;
    if (!adapter)
        return;
    if (VarIsNull(value) || (VarIsEmpty(value) && type != ctText)) {
        adapter->SetAsVariant(value);
        return;
    }
    switch (type) {
    case ctText:
        // A blob field takes the value whole; other fields parse the text as if it had been typed.
        if (dynamic_cast<TgdDBBlobField*>(adapter))
            adapter->SetAsVariant(value);
        else
            adapter->SetEditText(VarToStr(value));
        break;
    case ctCheck:
        if (!adapter->IsBooleanField()) {
            adapter->SetAsVariant(value);
        } else {
            // The reverse of the reading in ReadRecordCell: 2 stores null. A number other than 0,
            // 1 or 2 leaves the field unchanged.
            switch (value.AsInteger()) {
            case 0: adapter->SetAsBoolean(false); break;
            case 1: adapter->SetAsBoolean(true); break;
            case 2: adapter->SetAsVariant(Null()); break;
            default: break;
            }
        }
        break;
    case ctPicture:
        // A value that yields no bitmap leaves the field as it is and does not clear it.
        if (TBitmap* bitmap = VariantToBitmap(value))
            adapter->Assign(bitmap);
        break;
    default:
        break;
    }
}

// ---- what the record source asks -----------------------------------------------------------------------------

Variant TgdCustomDBGrid::LoadDBCellValue(Integer dataCol)
{
    TgdDBCol* col = DBColAt(dataCol);
    Variant value;
    if (col)
        ReadRecordCell(col, 0, value, ControlTypeAt(dataCol, 1), false);
    return value;
}

// Compares the first len characters, 0 meaning a match. A text shorter than len never matches:
// with len 3, "ab" against "abc" gives -1. With the same len, "Smith" and "smile" match when case
// is ignored, since only "Smi" and "smi" are compared.
Integer TgdCustomDBGrid::CompareSearchText(const String& a, const String& b, Integer len, TgdComboCompareType type,
                                           void*)
{
    if (Integer(a.size()) < len || Integer(b.size()) < len)
        return a.size() < b.size() ? -1 : 1;
    switch (type) {
    case ctCaseSensitive:
        return a.compare(0, size_t(len), b, 0, size_t(len));
    case ctCaseInsensitive:
        return AnsiStrLIComp(a.c_str(), b.c_str(), Cardinal(len));
    // Any other compare type reports no match.
    default:
        return 1;
    }
}

void TgdCustomDBGrid::NotifyScan(bool scanAll, Integer& count, Integer& reported, bool& cancel)
{
    // The order of the arguments changes here: ScanProgress takes reported before count. Both are
    // Integers, so swapping them would still compile.
    ScanProgress(scanAll, scanCollect, cancel, reported, count);
}
