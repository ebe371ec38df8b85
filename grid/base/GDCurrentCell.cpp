/*
 * Buffers the value of the grid's current cell, tagged with its data column and row, and routes
 * value, selection and clipboard calls through that buffer. Reading methods first call LoadValue,
 * which asks the grid for the value only when the tag no longer matches the current cell. Editing
 * commands go to the grid's current editor, whose selection comes back through
 * EditorSelectionChanged. The buffer may own an object referred to by handle, so replacing a value
 * has to pass through ClearBufferedValue.
 */
#include "grid/base/GDCurrentCell.h"

#include "grid/base/GDColumns.h"
#include "grid/base/GDEditors.h"
#include "grid/base/GDMbcs.h"
#include "platform/core/Strings.h"
#include "platform/core/Variant.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/WinApi.h"

TgdCurrentCell::TgdCurrentCell(GridHost* grid) : grid_(grid), value_(std::make_unique<Variant>()) {}

// The Variant holds an owned object only as a number, so destroying the Variant alone would leave
// the object allocated.
TgdCurrentCell::~TgdCurrentCell() { ClearBufferedValue(); }

// Translates the display column into a data column; -1 means there is no current cell.
Integer TgdCurrentCell::GetDataCol() const
{
    return grid_->HasCurrentCell() ? grid_->DataColAt(grid_->GetCurrentDisplayCol()) : -1;
}

Integer TgdCurrentCell::GetDataRow() const
{
    return grid_->HasCurrentCell() ? grid_->DataRowAt(grid_->GetCurrentDisplayRow()) : -1;
}

// ---- the buffered value ----

Variant TgdCurrentCell::GetBufferedValue() const { return *value_; }

void TgdCurrentCell::ResetPictureOptions()
{
    stretchPicture_ = shrinkPicture_ = centerPicture_ = true;
    keepAspectRatio_ = false;
    transparentColor_ = gdNoColor;
}

// Without a current cell nothing is stored, and ownership of the object is not taken either.
void TgdCurrentCell::SetBufferedValue(const Variant& value, bool ownsObject)
{
    if (!grid_->HasCurrentCell())
        return;
    // Has to run before ownsObject_ is overwritten, because that flag still describes the old
    // value.
    ClearBufferedValue();
    bufferedCol_ = GetDataCol();
    bufferedRow_ = GetDataRow();
    ResetPictureOptions();
    *value_ = value;
    ownsObject_ = ownsObject;
}

void TgdCurrentCell::ClearBufferedValue()
{
    bufferedCol_ = bufferedRow_ = -1;
    // The pointer is fetched while the Variant still holds the handle, and deleted only after all
    // fields are reset, so code run by the object's destructor finds an empty buffer.
    TObject* owned = ownsObject_ && !VarIsEmpty(*value_) ? ObjectOf(Cardinal(value_->AsInteger())) : nullptr;
    ownsObject_ = false;
    *value_ = Variant();
    delete owned;
}

// Retags the buffered value with another data row without reading it again; an empty buffer keeps
// its -1.
void TgdCurrentCell::MoveBufferedValue(Integer dataRow)
{
    if (!VarIsEmpty(*value_))
        bufferedRow_ = dataRow;
}

// An Unassigned value counts as nothing buffered even if the tag matches, so such a cell is read
// again on the next load.
bool TgdCurrentCell::HasBufferedValue(Integer dataCol, Integer dataRow) const
{
    return !VarIsEmpty(*value_) && bufferedCol_ == dataCol && bufferedRow_ == dataRow;
}

bool TgdCurrentCell::IsValueEmpty() const { return VarIsEmpty(*value_); }

void TgdCurrentCell::LoadValue()
{
    Integer col = GetDataCol(), row = GetDataRow();
    // Without a current cell both indexes are -1, so the range test also covers that case.
    if (HasBufferedValue(col, row) || col < 1 || col > grid_->GetCols() || row < 1 || row > grid_->GetRows())
        return;
    grid_->SetModifyCheckLock(false);
    try {
        grid_->SetEditorValue(grid_->ReadCellValue(col, row), false, false);
    } catch (...) {
        // Set back on the failure path too; otherwise an exception while reading would leave the
        // lock at false.
        grid_->SetModifyCheckLock(true);
        throw;
    }
    grid_->SetModifyCheckLock(true);
}

TgdControlType TgdCurrentCell::GetControlType()
{
    return grid_->HasCurrentCell() ? grid_->GetCurrentControlType() : ctNone;
}

Variant TgdCurrentCell::GetValue()
{
    if (!grid_->HasCurrentCell())
        return Variant();
    LoadValue();
    return *value_;
}

Integer TgdCurrentCell::GetTextHeight()
{
    if (!grid_->HasCurrentCell())
        return 0;
    LoadValue();
    Integer height = 0, lines = 0;
    grid_->CalcCellTextSize(GetDataCol(), GetDataRow(), height, lines);
    return height;
}

Integer TgdCurrentCell::GetTextLines()
{
    if (!grid_->HasCurrentCell())
        return 0;
    LoadValue();
    Integer height = 0, lines = 0;
    grid_->CalcCellTextSize(GetDataCol(), GetDataRow(), height, lines);
    return lines;
}

bool TgdCurrentCell::SetValue(const Variant& value, bool startEdit, bool redraw)
{
    TgdControlType type = GetControlType();
    // The order matters: a value of the wrong type is turned down before BeginEdit is called, and
    // the buffer is cleared only once every check has passed.
    if (!grid_->CanEditCells() || !grid_->CheckCellValueType(type, value) || !grid_->BeginEdit() ||
        !grid_->CanEditCell(GetDataCol(), false))
        return false;
    if (startEdit)
        grid_->StartCellEdit(false, false);
    ClearBufferedValue();
    grid_->SetEditorSelectMode(1);
    grid_->SetEditorValue(grid_->ConvertCellValue(type, value), true, startEdit);
    if (redraw)
        grid_->InvalidateCell(grid_->GetCurrentDisplayCol(), grid_->GetCurrentDisplayRow());
    return true;
}

void TgdCurrentCell::Redraw()
{
    Integer col = grid_->GetCurrentDisplayCol(), row = grid_->GetCurrentDisplayRow();
    // Index 0 and the count itself are excluded: with GetColCount() at 5, columns 1 to 4 pass.
    if (col < 1 || col >= grid_->GetColCount() || row < 1 || row >= grid_->GetRowCount() ||
        !grid_->HasCurrentCell())
        return;
    grid_->GotoCell(col, row);
    grid_->UpdateWindow();
}

void TgdCurrentCell::MoveToInsertRow(Integer dataCol)
{
    // The insert row is the last display row: 9 when GetRowCount() is 10.
    Integer insertRow = grid_->GetRowCount() - 1;
    Integer oldRow = grid_->GetCurrentDisplayRow();
    if (!grid_->IsEditInsertMode() || grid_->HasSelection() || oldRow == insertRow)
        return;
    // Runs before anything is changed, so a refusal to end the edit leaves position, selection and
    // editor as they were.
    if (!grid_->CheckIndexRange(ikCol, dataCol, grid_->GetCols(), 1) ||
        !grid_->CheckEndEdit(dataCol, grid_->DataRowAt(insertRow), false))
        return;
    Integer col = grid_->GetDisplayCol(dataCol);
    grid_->RefreshRowBar(oldRow);
    grid_->HideEditorIfShown(false);
    grid_->ClearSelection(false);
    // The focus is hidden while the old position still applies and shown again after the move and
    // scroll.
    grid_->HideFocus(false);
    grid_->SetEditorSelectMode(0);
    grid_->SetCurrentPosition(col, insertRow);
    grid_->MoveTopLeft(grid_->LeftColForCol(grid_->GetLeftCol(), col, 0), grid_->GetMaxTopRow());
    grid_->UpdateEditor();
    grid_->DrawRowIndicator(insertRow);
    grid_->ShowFocus(false);
    grid_->ReportCellChanged();
    grid_->FireSelectionChanged(false);
    grid_->UpdateGridStatus();
}

// ---- selection and clipboard ----

void TgdCurrentCell::SelectAll()
{
    if (!grid_->HandleAllocated() || !grid_->HasCurrentCell())
        return;
    LoadValue();
    grid_->GetCurrentEditor()->SelectAll();
}

Integer TgdCurrentCell::GetSelStart()
{
    if (!grid_->HasCurrentCell())
        return 0;
    LoadValue();
    return selStart_;
}

Integer TgdCurrentCell::GetSelLength()
{
    if (!grid_->HasCurrentCell())
        return 0;
    LoadValue();
    return selLength_;
}

void TgdCurrentCell::SetSelStart(Integer value)
{
    if (!grid_->HasCurrentCell())
        return;
    LoadValue();
    grid_->GetCurrentEditor()->SetSelStart(value);
}

void TgdCurrentCell::SetSelLength(Integer value)
{
    if (!grid_->HasCurrentCell())
        return;
    LoadValue();
    grid_->GetCurrentEditor()->SetSelLength(value);
}

// Only caches what is reported; GetSelStart and GetSelLength answer from here, while the setters
// go to the editor and leave these fields alone.
void TgdCurrentCell::EditorSelectionChanged(Integer start, Integer length)
{
    selStart_ = start;
    selLength_ = length;
}

bool TgdCurrentCell::CopyToClipboard()
{
    if (!grid_->HandleAllocated() || !grid_->HasCurrentCell() || GetControlType() != ctText)
        return false;
    LoadValue();
    grid_->GetCurrentEditor()->CopyToClipboard();
    return true;
}

// Does not start an edit itself; CutToClipboard does that first through EnsureCellEditing.
bool TgdCurrentCell::EditorCut(bool flag)
{
    if (!grid_->HandleAllocated() || !grid_->CanEditCells() || GetControlType() != ctText)
        return false;
    LoadValue();
    grid_->GetCurrentEditor()->CutToClipboard(flag);
    if (!grid_->IsUpdating())
        grid_->InvalidateCell(grid_->GetCurrentDisplayCol(), grid_->GetCurrentDisplayRow());
    return true;
}

bool TgdCurrentCell::CutToClipboard()
{
    return grid_->HandleAllocated() && grid_->EnsureCellEditing(false) && EditorCut(false);
}

bool TgdCurrentCell::EditorPaste(bool flag)
{
    if (!grid_->HandleAllocated() || !grid_->CanEditCells() || GetControlType() != ctText)
        return false;
    LoadValue();
    grid_->GetCurrentEditor()->PasteFromClipboard(flag);
    if (!grid_->IsUpdating())
        grid_->InvalidateCell(grid_->GetCurrentDisplayCol(), grid_->GetCurrentDisplayRow());
    return true;
}

bool TgdCurrentCell::PasteFromClipboard()
{
    if (!grid_->HandleAllocated() || !grid_->CanEditCells() || GetControlType() != ctText ||
        !Clipboard()->HasFormat(CF_TEXT))
        return false;
    // The length is tested before editing starts, so a text that is too long does not put the cell
    // into edit mode.
    return PasteFits(Clipboard()->GetAsText()) && grid_->EnsureCellEditing(false) && EditorPaste(false);
}

namespace {
// Counts characters, not bytes, under a double-byte code page: one double-byte and one single-byte
// character give 2, not 3.
Integer CharsOf(const String& text)
{
    return DbcsEnabled ? ByteToCharLen(text, Length(text)) : Length(text);
}
} // namespace

bool TgdCurrentCell::PasteFits(const String& text)
{
    Integer dataCol = GetDataCol();
    TgdGridCols& cols = grid_->GetGridCols();
    TgdCol* col = dataCol >= 1 && dataCol < cols.GetCount() ? cols.GetCol(dataCol) : nullptr;
    Integer maxLength = col ? col->GetMaxLength() : 0;
    // No column object, or a maximum of 0 or less, means no limit.
    if (maxLength <= 0)
        return true;
    String current = VarToStr(*value_);
    // The paste replaces the selection, so its length is subtracted: with a maximum of 10, 8
    // characters present and 3 selected, 5 more fit (10) but 6 do not (11).
    return CharsOf(current) + CharsOf(text) - selLength_ <= maxLength;
}

// Cells other than text count as fully selected, and so does an empty text with the selection at
// 0, 0.
bool TgdCurrentCell::IsAllSelected()
{
    if (GetControlType() != ctText)
        return true;
    // The editor keeps its selection in characters.
    String text = VarToStr(*value_);
    return selStart_ == 0 && selLength_ == CharsOf(text);
}

// ---- picture options ----

bool TgdCurrentCell::Option(TgdDrawOption cellOption, bool own) const
{
    return cellOption == dopOn ? true : cellOption == dopOff ? false : own;
}

bool TgdCurrentCell::GetStretchPicture()
{
    return Option(grid_->StretchPictureAt(GetDataCol(), GetDataRow()), stretchPicture_);
}

bool TgdCurrentCell::GetShrinkPicture()
{
    return Option(grid_->ShrinkPictureAt(GetDataCol(), GetDataRow()), shrinkPicture_);
}

bool TgdCurrentCell::GetCenterPicture()
{
    return Option(grid_->CenterPictureAt(GetDataCol(), GetDataRow()), centerPicture_);
}

bool TgdCurrentCell::GetKeepAspectRatio()
{
    return Option(grid_->KeepAspectRatioAt(GetDataCol(), GetDataRow()), keepAspectRatio_);
}

// Call this after the value is buffered, since SetBufferedValue puts all five options back to
// their defaults.
void TgdCurrentCell::SetPictureOptions(bool stretch, bool shrink, bool center, bool keepAspectRatio,
                                       TColor transparentColor)
{
    stretchPicture_ = stretch;
    shrinkPicture_ = shrink;
    centerPicture_ = center;
    keepAspectRatio_ = keepAspectRatio;
    transparentColor_ = transparentColor;
}
