// The in-place editor: the editor strategy of each control type, placing the editor control
// over the current cell with the cell's look, showing it there after the next paint with
// the focus, handing it the press that opened it, the callbacks through which the editor
// reports its keys, mouse and changes, and the report of a current-cell change.
//
// Keys that reach the grid itself while the cell is in edit mode (the editor not shown yet,
// or the focus kept by the grid while a drop-down is open) are handed to the editor
// control's key handlers, which edit its text and report back as if it had the focus.
#include "grid/control/GDGrid.h"
#include "grid/control/GDGridImpl.h"

#include "grid/base/GDColumns.h"
#include "grid/base/GDCurrentCell.h"
#include "grid/base/GDEditors.h"

#include "platform/core/Variant.h"
#include "platform/ui/Messages.h"

TgdCustomGridControl* TgdBaseGrid::GetGridControl(TgdControlType type) const
{
    switch (type) {
    case ctText: return editControl_;
    case ctCheck: return checkControl_;
    case ctPicture: return pictureControl_;
    default: return defaultControl_;
    }
}

// ---- when and where the editor stands -------------------------------------------------------------

bool TgdBaseGrid::CanShowCellEditor()
{
    if (selectionKind_ != 0 || (gridMode_ != gmEdit && gridMode_ != gmEditInsert) || !HasCurrentCell())
        return false;
    return !IsCellReadOnly(GetCurrentDataCol(), GetCurrentDataRow()) && !GetCurrentCellSelected();
}

bool TgdBaseGrid::EditorPlaceable() { return CanShowCellEditor() && !IsDesigning() && CurrentCellInView(); }

bool TgdBaseGrid::IsCellEditing() { return CanShowCellEditor() && editorActive_ && CanEditCells(); }

bool TgdBaseGrid::CanTakeFocus()
{
    TgdBaseGrid* owner = GetOwnerBaseGrid();
    return !owner || (owner->IsComboDroppedDown() && owner->InDesignMode());
}

void TgdBaseGrid::SetFocus()
{
    if (CanTakeFocus())
        TCustomGrid_gd::SetFocus();
}

void TgdBaseGrid::TakeFocus()
{
    if (!GetVisible() || !CanFocus() || !CanTakeFocus())
        return;
    SetFocus();
    // The form counts the grid as focused while its editor was: the window takes it.
    if (!Focused())
        ::SetFocus(GetHandle());
}

bool TgdBaseGrid::GridHasFocus()
{
    return Focused() || (currentEditor_ && currentEditor_->Focused());
}

void TgdBaseGrid::SelectGridControl(TgdControlType type)
{
    TgdCustomGridControl* editor = GetGridControl(type);
    if (editor == currentEditor_)
        return;
    RemoveEditor(true);
    currentEditor_ = editor;
    currentCell_->ClearBufferedValue();
}

void TgdBaseGrid::UpdateEditor()
{
    if (IsDesigning() || !HandleAllocated() || IsUpdating() || !editControl_)
        return;
    if (!EditorPlaceable()) {
        // Out of sight until it edits a cell.
        if (currentEditor_ && currentEditor_->GetVisible())
            RemoveEditor(true);
        editorShown_ = false;
        currentEditor_ = GetGridControl(GetCurrentControlType());
        currentEditor_->SetLeft(-currentEditor_->GetWidth());
        currentEditor_->SetTop(-currentEditor_->GetHeight());
        UpdateEditorMask();
        return;
    }
    bool wasShown = editorShown_;
    editorShown_ = true;
    SelectGridControl(GetCurrentControlType());
    if (currentEditor_->GetVisible() || wasShown) {
        // The editor leaves the cell it stood on.
        TGridCoord old = MouseCoord(currentEditor_->GetLeft(), currentEditor_->GetTop());
        RemoveEditor(false);
        if (old.X >= 0 && old.Y >= 0 && !IsCurrentCell(old.X, old.Y))
            InvalidateCell(old.X, old.Y);
    }
    SetupEditor(currentEditor_);
    UpdateEditorMask();
    // The next paint draws the cell under the editor and shows the editor over it.
    if (IsCellEditing()) {
        editorShowPending_ = true;
        InvalidateCell(curCol_, curRow_);
    }
}

bool TgdBaseGrid::EditorDrawsCell(const TgdCellDrawRecord& cell)
{
    // Also the paint that shows the editor: the cell under it is drawn as the editor draws it.
    return editorShown_ && IsCurrentCell(cell.DisplayCol, cell.DisplayRow) && currentEditor_ &&
           currentEditor_ == GetGridControl(cell.ControlType) &&
           (currentEditor_ == editControl_ || currentEditor_ == checkControl_) && IsCellEditing();
}

void TgdBaseGrid::ShowEditorControl()
{
    editorShowPending_ = false;
    // Only the text and check-box editors draw a cell; the others stay out of sight.
    if (!editorShown_ || !currentEditor_ || (currentEditor_ != editControl_ && currentEditor_ != checkControl_) ||
        !EditorPlaceable() || !IsCellEditing())
        return;
    // Opening on a cell that is not being edited, the editor shows its text selected whole
    // (unless the caret was asked for), whatever it was given while out of sight.
    if (!currentEditor_->GetVisible() && !cellEditing_ && editorSelectMode_ == 1)
        editorSelectMode_ = 0;
    LoadEditorValue();
    currentEditor_->Show();
    if (EditorShouldFocus() && !currentEditor_->Focused())
        currentEditor_->SetFocus();
    currentEditor_->Repaint();
}

bool TgdBaseGrid::EditorShouldFocus()
{
    // An open drop-down keeps the focus with the grid, which hands it the keys.
    return currentEditor_ && currentEditor_->GetVisible() && GridHasFocus() && !refocusEditorOnKeyUp_ &&
           !editorTakesClick_ && !IsDesigning() && !IsDropDownOpen();
}

void TgdBaseGrid::ForwardMouseToEditor(bool select)
{
    if (editorTakesClick_ && currentEditor_ && currentEditor_->GetVisible() && currentEditor_->GetHandle()) {
        TPoint p = currentEditor_->ScreenToClient(ClientToScreen(editorClickPos_));
        if (p.X >= 0 && p.Y >= 0 && p.X < currentEditor_->GetWidth() && p.Y < currentEditor_->GetHeight()) {
            HWND editor = currentEditor_->GetHandle();
            if (editorTakesDblClick_) {
                // The grid reported the double click already: the editor takes it as a press
                // of its own, without reporting it again.
                currentEditor_->DetachMouseDown();
                try {
                    SendMessage(editor, WM_LBUTTONDOWN, 0, PointToLParam(p.X, p.Y));
                } catch (...) {
                    currentEditor_->AttachMouseDown();
                    throw;
                }
                currentEditor_->AttachMouseDown();
            } else {
                SendMessage(editor, WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(p.X, p.Y));
            }
            if (currentEditor_->Focused())
                currentEditor_->SelectAfterMouseDown(select);
        }
    }
    editorTakesClick_ = editorTakesDblClick_ = false;
    if (currentEditor_ && !currentEditor_->Focused() && EditorShouldFocus())
        currentEditor_->SetFocus();
}

namespace {

bool SameFont(TFont* a, TFont* b)
{
    return a->GetName() == b->GetName() && a->GetHeight() == b->GetHeight() && a->GetStyle() == b->GetStyle() &&
           a->GetColor() == b->GetColor() && a->GetCharset() == b->GetCharset();
}

} // namespace

void TgdBaseGrid::ApplyEditorDrawInfo(const TgdDrawInfo& info)
{
    if (!currentEditor_)
        return;
    // The editor takes a new look; no value changes.
    TgdFlagScope settingUp(settingUpEditor_);
    if (info.Color != gdNoColor && info.Color != currentEditor_->GetColor())
        currentEditor_->SetColor(info.Color);
    if (info.Font && currentEditor_->GetFont() && !SameFont(info.Font, currentEditor_->GetFont()))
        currentEditor_->SetFont(info.Font);
    TAlignment alignment = HorzAlignmentToAlignment(info.HorzAlignment);
    if (alignment != currentEditor_->GetAlignment())
        currentEditor_->SetAlignment(alignment);
    if (info.VertAlignment != currentEditor_->GetVertAlignment())
        currentEditor_->SetVertAlignment(info.VertAlignment);
    if (info.WordWrap != currentEditor_->GetWordWrap())
        currentEditor_->SetWordWrap(info.WordWrap);
}

bool TgdBaseGrid::EditorTakesKeys()
{
    return editorShown_ && IsCellEditing() && (currentEditor_ == editControl_ || currentEditor_ == checkControl_);
}

void TgdBaseGrid::SetupEditor(TgdCustomGridControl* control)
{
    if (!HandleAllocated() || IsDesigning() || !control)
        return;
    // The editor relays itself out as it takes the cell's look; that changes no value.
    TgdFlagScope settingUp(settingUpEditor_);
    Integer dataCol = GetCurrentDataCol(), dataRow = GetCurrentDataRow();
    bool is3D = Is3DAt(dataCol, dataRow);
    TFont* font = FontAt(dataCol, dataRow);
    TColor color = ColorAt(dataCol, dataRow, is3D);
    TColor fontColor = font ? font->GetColor() : gdNoColor;
    if (control->UsesEditColors()) {
        if (editColor_ != gdNoColor)
            color = editColor_;
        if (editFontColor_ != gdNoColor)
            fontColor = editFontColor_;
    }
    // A list-only cell takes its values from the list, never typed, and shows no selection.
    control->SetEditable(TakesTypedTextAt(dataCol, dataRow));
    control->SetSelectable(!ListOnlyAt(dataCol, dataRow));
    TRect bounds = CellBounds(curCol_, curRow_);
    Integer width = GetColWidths(curCol_) - vertLineWidth_ - 3;
    Integer height = GetRowHeights(curRow_) - horzLineWidth_;
    TgdDropDownStyle style = ddDropDown;
    TgdButtonType button = ButtonTypeAt(dataCol, dataRow, style);
    if (button != btNone) {
        if (TgdCustomButton* shared = GetButtonObject(curCol_, button))
            width = IntMax(width - shared->GetTotalWidth(), 0);
    } else if (is3D && vertLineWidth_ == 0) {
        --width;
    }
    if (is3D && horzLineWidth_ == 0)
        --height;
    if (EditorPlaceable()) {
        control->SetLeft(bounds.Left + 3);
        control->SetTop(bounds.Top);
        control->SetWidth(IntMax(width, 0));
        control->SetHeight(IntMax(height, 0));
    }
    control->SetColor(color);
    if (font) {
        control->SetFont(font);
        if (TFont* own = control->GetFont())
            own->SetColor(fontColor);
    }
    control->SetCtl3D(is3D);
    control->SetAlignment(AlignmentAt(dataCol, dataRow));
    control->SetVertAlignment(VertAlignmentAt(dataCol, dataRow));
    control->SetWordWrap(WordWrapAt(dataCol, dataRow));
    TgdCol* col = ColAt(curCol_);
    control->SetMaxLength(col ? col->GetMaxLength() : 0);
    control->SetWantTabs(wantTabs_);
    control->SetAlwaysShowFocus(alwaysShowFocus_);
    if (control == checkControl_) {
        checkControl_->SetAllowGrayed(col && col->GetAllowGrayed());
        checkControl_->SetCheckBoxValues(GetCurrentCheckBoxValues());
    }
}

void TgdBaseGrid::HideEditor(bool refocus)
{
    if (IsDesigning() || !HandleAllocated() || IsUpdating())
        return;
    editorShown_ = false;
    editorShowPending_ = false;
    RemoveEditor(refocus);
}

void TgdBaseGrid::RemoveEditor(bool invalidateOld)
{
    if (!currentEditor_ || !HandleAllocated() || IsUpdating())
        return;
    TGridCoord old = MouseCoord(currentEditor_->GetLeft(), currentEditor_->GetTop());
    bool hadFocus = currentEditor_->Focused();
    // A window hidden in place leaves its picture on the screen: the cell it stood on is
    // drawn again.
    bool wasOnScreen = currentEditor_->GetVisible();
    currentEditor_->Hide();
    currentEditor_->SetLeft(-currentEditor_->GetWidth());
    if (hadFocus)
        TakeFocus();
    if ((invalidateOld || wasOnScreen) && old.X >= 0 && old.Y >= 0)
        InvalidateCell(old.X, old.Y);
}

bool TgdBaseGrid::HideEditorIfShown(bool forced)
{
    if (!currentEditor_ || IsUpdating())
        return false;
    bool shown = editorShown_ || (currentEditor_->GetVisible() && currentEditor_->GetLeft() >= 0);
    if (shown || forced)
        HideEditor(false);
    return shown;
}

void TgdBaseGrid::ResetEditor(bool forced)
{
    HideEditorIfShown(forced);
    UpdateEditor();
}

void TgdBaseGrid::SetEditorActive(bool active, bool reset, Byte selectMode)
{
    if (editorActive_ == active)
        return;
    editorActive_ = active;
    if (IsCellEditing()) {
        editorSelectMode_ = selectMode;
        if (selectMode == 0)
            currentCell_->SelectAll();
        else if (selectMode == 2)
            currentCell_->SetSelLength(0);
    }
    // Leaving edit mode takes the shown editor off the cell as well.
    if (reset)
        ResetEditor(true);
}

void TgdBaseGrid::ColMaxLengthChanged(Integer displayCol, Integer maxLength)
{
    if (displayCol == curCol_ && currentEditor_ && EditModeActive())
        currentEditor_->SetMaxLength(maxLength);
}

// ---- the editor's callbacks -------------------------------------------------------------------------

void TgdBaseGrid::EditorEditChange(TObject*, bool valueChanged)
{
    if (!currentEditor_ || !HasCurrentCell() || settingUpEditor_)
        return;
    currentCell_->EditorSelectionChanged(currentEditor_->GetSelStart(), currentEditor_->GetSelLength());
    if (!valueChanged)
        return;
    currentCell_->SetBufferedValue(currentEditor_->GetValue(), false);
    // A value the editor was only loaded with is not stored again.
    if (store_ && ModifyCheckAllowed())
        StoreValue(GetCurrentDataCol(), GetCurrentDataRow(), currentEditor_->GetValue(), GetCurrentControlType());
    ComboValueChanged(false);
}

void TgdBaseGrid::EditorValueChanged(TObject*, bool byUser, bool inserted, bool)
{
    if (inserted)
        ComboValueChanged(true);
    // A load of the cell's value, or the editor putting its text back after an undo, is
    // no edit; a program's change is one only inside the edit it started.
    if (!ModifyCheckAllowed() || undoing_ || (!byUser && !cellEditing_))
        return;
    CellValueChanged(byUser);
}

void TgdBaseGrid::EditorIsReadOnly(TObject*, bool check, bool& readOnly)
{
    readOnly = false;
    if (check && !painting_ && ModifyCheckAllowed())
        readOnly = !CanEditCell(GetCurrentDataCol(), true);
}

void TgdBaseGrid::EditorCanStartEdit(TObject*, bool& refuse)
{
    refuse = !CanStartCellEdit();
    if (!refuse)
        refuse = !CanStartRowEdit();
}

void TgdBaseGrid::EditorUndo(TObject*, bool byUser, bool& handled)
{
    if (IsDropDownOpen()) {
        TgdBaseGrid* list = IsComboDroppedDown() ? GetComboList() : nullptr;
        CloseDropDowns(false);
        if (list) {
            if (list->HoldsCapture())
                ReleaseCapture();
            list->SetMouseStatus(msNone);
        }
        handled = true;
        return;
    }
    bool edited = false, keptBuffer = false;
    handled = !(UndoEdit(false, byUser, edited, keptBuffer) && keptBuffer);
}

void TgdBaseGrid::EditorWantsKey(TObject*, Word key, bool& wants)
{
    wants = true;
    if (key != VK_ESCAPE)
        return;
    // Escape the grid has no use for is the form's (its Cancel button).
    wants = cellEditing_ || rowEditing_ || (mouseStatus_ != msNone && mouseStatus_ != msCellButton) ||
            !comboSearchText_.empty() || IsDropDownOpen() || IsInsertModeLastRow(curRow_);
}

void TgdBaseGrid::EditorInvalidKeys(TObject*, const String& keys, bool& accept) { InvalidMaskEditCell(keys, accept); }

void TgdBaseGrid::EditorTextResized(TObject*, bool byUser)
{
    if (OnEditTextResized)
        OnEditTextResized(this, byUser);
}

void TgdBaseGrid::EditorKeyDown(TObject*, Word& key, TShiftState shift) { ProcessKeyDown(key, shift); }

void TgdBaseGrid::EditorKeyPressChar(TObject*, char& key)
{
    if (Byte(key) >= 32)
        ComboKeyPress(key);
}

namespace {

// Counts one key event the editor hands on for as long as the grid's handler runs it,
// also when the handler raises.
class ForwardedKey {
public:
    ForwardedKey(TgdBaseGrid& grid, Integer running) : grid_(grid), running_(running)
    {
        grid_.SetEditorKeyForward(running + 1);
    }
    ~ForwardedKey() { grid_.SetEditorKeyForward(running_); }
    ForwardedKey(const ForwardedKey&) = delete;
    ForwardedKey& operator=(const ForwardedKey&) = delete;

private:
    TgdBaseGrid& grid_;
    Integer running_;
};

} // namespace

void TgdBaseGrid::SetEditorKeyForward(Integer count) { editorKeyForward_ = std::max<Integer>(count, 0); }

void TgdBaseGrid::EditorKeyDownEvent(TObject*, Word& key, TShiftState shift)
{
    ForwardedKey forwarded(*this, editorKeyForward_);
    KeyDown(key, shift);
}

void TgdBaseGrid::EditorKeyPressEvent(TObject*, char& key)
{
    ForwardedKey forwarded(*this, editorKeyForward_);
    KeyPress(key);
}

void TgdBaseGrid::EditorKeyUpEvent(TObject*, Word& key, TShiftState shift) { KeyUp(key, shift); }

namespace {

// An editor's client point in the grid's client coordinates.
TPoint EditorToGrid(TWinControl* grid, TObject* sender, Integer x, Integer y)
{
    auto* editor = dynamic_cast<TControl*>(sender);
    return editor ? grid->ScreenToClient(editor->ClientToScreen({x, y})) : TPoint{x, y};
}

} // namespace

void TgdBaseGrid::EditorClick(TObject*)
{
    Click();
    SetMouseUpCell(curCol_, curRow_);
    FireClickCell();
}

void TgdBaseGrid::EditorDblClick(TObject*)
{
    DblClick();
    DblClickCell(GetCurrentDataCol(), GetCurrentDataRow());
}

void TgdBaseGrid::EditorDragDrop(TObject* sender, TObject* source, Integer x, Integer y)
{
    TPoint p = EditorToGrid(this, sender, x, y);
    if (OnDragDrop)
        OnDragDrop(this, source, p.X, p.Y);
}

void TgdBaseGrid::EditorDragOver(TObject* sender, TObject* source, Integer x, Integer y, TDragState state,
                                 bool& accept)
{
    accept = false;
    TPoint p = EditorToGrid(this, sender, x, y);
    if (OnDragOver)
        OnDragOver(this, source, p.X, p.Y, state, accept);
}

void TgdBaseGrid::EditorEndDrag(TObject* sender, TObject* target, Integer x, Integer y)
{
    TPoint p = EditorToGrid(this, sender, x, y);
    if (OnEndDrag)
        OnEndDrag(this, target, p.X, p.Y);
}

void TgdBaseGrid::EditorStartDrag(TObject*, TDragObject*& dragObject)
{
    if (OnStartDrag)
        OnStartDrag(this, dragObject);
}

void TgdBaseGrid::EditorMouseDown(TObject* sender, TMouseButton button, TShiftState shift, Integer x, Integer y)
{
    TPoint p = EditorToGrid(this, sender, x, y);
    if (Focused() || (currentEditor_ && currentEditor_->Focused()) || !checkMouseFocus_) {
        if (button == mbLeft)
            SetMouseDownCell(curCol_, curRow_);
        TgdDropDownStyle style = ddDropDown;
        TGridCoord cell = MouseCoord(p.X, p.Y);
        if (currentEditor_ && !currentEditor_->GetEditable() && cell.X > 0 && cell.Y > 0) {
            TgdButtonType type = ButtonTypeAt(DataColAt(cell.X), DataRowAt(cell.Y), style);
            if ((type == btCombo || type == btDateTimeDropDown) && style == ddDropDownList) {
                // The whole cell of a list-only drop-down is its button.
                SetMouseCapture(true);
                CurrentCellMouseDown(shift, p.X, cell.Y, cell.X, p.Y);
            }
        }
    }
    if (OnMouseDown)
        OnMouseDown(this, button, shift, p.X, p.Y);
}

void TgdBaseGrid::EditorMouseMove(TObject* sender, TShiftState shift, Integer x, Integer y)
{
    TPoint p = EditorToGrid(this, sender, x, y);
    if (OnMouseMove)
        OnMouseMove(this, shift, p.X, p.Y);
}

void TgdBaseGrid::EditorMouseUp(TObject* sender, TMouseButton button, TShiftState shift, Integer x, Integer y)
{
    TPoint p = EditorToGrid(this, sender, x, y);
    if (OnMouseUp)
        OnMouseUp(this, button, shift, p.X, p.Y);
}

// ---- reporting a move of the current cell ------------------------------------------------------------

bool TgdBaseGrid::CheckColChanged(Integer& oldCol)
{
    oldCol = reportedDataCol_;
    Integer newCol = GetCurrentDataCol();
    if (newCol == oldCol)
        return false;
    reportedDataCol_ = newCol;
    if (gridMode_ != gmListBox)
        DoColChanged(oldCol, newCol);
    return true;
}

bool TgdBaseGrid::CheckRowChanged(Variant& oldRow)
{
    oldRow = Variant(reportedDataRow_);
    Integer newRow = GetCurrentDataRow();
    if (newRow == reportedDataRow_)
        return false;
    reportedDataRow_ = newRow;
    DoRowChanged(oldRow, Variant(newRow));
    return true;
}

void TgdBaseGrid::NotifyCellChanged(Integer oldCol, const Variant& oldRow)
{
    DoCellChanged(oldCol, GetCurrentDataCol(), oldRow, Variant(GetCurrentDataRow()));
}

void TgdBaseGrid::ReportCellChanged()
{
    Integer oldCol = 0;
    Variant oldRow;
    bool colChanged = CheckColChanged(oldCol);
    bool rowChanged = CheckRowChanged(oldRow);
    if (colChanged || rowChanged)
        NotifyCellChanged(oldCol, oldRow);
}

void TgdBaseGrid::UpdateGridStatus()
{
    if (selectionKind_ == reportedSelectionKind_)
        return;
    if (selectionKind_ != 0) {
        // A selection ends editing: the buffered value goes and the editor rests.
        currentCell_->ClearBufferedValue();
        editorActive_ = alwaysShowEditor_;
        editorSelectMode_ = 0;
    }
    Integer old = reportedSelectionKind_;
    reportedSelectionKind_ = selectionKind_;
    DoGridStatusChanged(old, selectionKind_);
}

void TgdBaseGrid::SetMouseStatus(TgdMouseStatus status)
{
    mouseStatus_ = status;
    ReportMouseStatus();
}

void TgdBaseGrid::ReportMouseStatus()
{
    if (mouseStatus_ == lastMouseStatus_)
        return;
    // A selection starting in edit mode takes the current cell out of its edit look.
    if (EditModeActive() && mouseStatus_ >= msRowSelect && mouseStatus_ <= msSelectAll)
        InvalidateCell(curCol_, curRow_);
    TgdMouseStatus old = lastMouseStatus_;
    lastMouseStatus_ = mouseStatus_;
    DoMouseStatusChanged(old, mouseStatus_);
}

void TgdBaseGrid::SetCurrentDataCell(Integer dataCol, Integer dataRow)
{
    Integer col = dataCol == 0 ? 0 : GetDisplayCol(dataCol);
    Integer row = DisplayRowOf(dataRow);
    if (col == curCol_ && row == curRow_) {
        if (curDataCol_ != dataCol || curDataRow_ != dataRow) {
            StoreCurrentCell(curCol_, curRow_);
            ReportCellChanged();
        }
        return;
    }
    bool rowChanged = row != curRow_;
    HideFocus(false);
    SetCurrentPosition(col, row, false, false);
    ShowFocus(false);
    ReportCellChanged();
    if (rowChanged)
        DrawRowIndicator(curRow_);
}

void TgdBaseGrid::ValidateCurrentCell()
{
    ValidateCurrentCol(curCol_, true, SkipsReadOnlyCells());
    ValidateCurrentRow(curRow_, true, IsListBoxSingleSelect(), SkipsReadOnlyCells());
}

void TgdBaseGrid::GotoCell(Integer displayCol, Integer displayRow) { MoveToCell(displayCol, displayRow); }

void TgdBaseGrid::UpdateWindow() { Update(); }
