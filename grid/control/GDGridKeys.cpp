// The keyboard: the grid's key handlers, the key map, and the moves of the current cell
// it runs (row by row, page by page, to the first and last rows and cells, cell by cell
// in tab order), each scrolling the target into view by its own rule.
#include "grid/control/GDGrid.h"
#include "grid/control/GDGridImpl.h"

#include "grid/base/GDColumns.h"
#include "grid/base/GDCurrentCell.h"
#include "grid/base/GDEditors.h"

#include "platform/core/Clock.h"
#include "platform/core/Variant.h"

namespace {

enum : Integer { modShift = 1, modCtrl = 2, modAlt = 4 };

// The modifier keys of a shift state (mouse buttons left out), compared exactly.
Integer Modifiers(TShiftState shift)
{
    return (shift.Contains(ssShift) ? modShift : 0) | (shift.Contains(ssCtrl) ? modCtrl : 0) |
           (shift.Contains(ssAlt) ? modAlt : 0);
}

} // namespace

// ---- the handlers -------------------------------------------------------------------------------------

void TgdBaseGrid::DoKeyDown(Word& key, TShiftState shift) { TCustomControl::KeyDown(key, shift); }
void TgdBaseGrid::DoKeyUp(Word& key, TShiftState shift) { TCustomControl::KeyUp(key, shift); }
void TgdBaseGrid::DoKeyPress(char& key) { TCustomControl::KeyPress(key); }

void TgdBaseGrid::KeyDown(Word& Key, TShiftState Shift)
{
    if (NoEditorKeyForward() && EditorTakesKeys()) {
        // The editor sees the key first: it fires OnKeyDown through the grid, keeps the keys
        // that act in its text and hands the others back to the key map.
        EditorControlKeyDown(Key, Shift);
        return;
    }
    DoKeyDown(Key, Shift);
    // An open date/time drop-down takes its keys before the editor or the key map sees them.
    if (Key != 0 && IsDateTimeDroppedDown() && DateTimeDropDownKeyDown(Key, Shift)) {
        Key = 0;
        return;
    }
    // A key the editor hands on fires OnKeyDown here; the editor passes it to the key map
    // itself once its text had no use for it.
    if (Key != 0 && NoEditorKeyForward())
        ProcessKeyDown(Key, Shift);
}

void TgdBaseGrid::KeyUp(Word& Key, TShiftState Shift)
{
    if (refocusEditorOnKeyUp_) {
        refocusEditorOnKeyUp_ = false;
        if (currentEditor_ && currentEditor_->GetVisible() && currentEditor_->GetLeft() >= 0)
            currentEditor_->SetFocus();
    }
    DoKeyUp(Key, Shift);
}

void TgdBaseGrid::KeyPress(char& Key)
{
    if (NoEditorKeyForward()) {
        // A character typed on the current cell opens its editor, which takes it: OnKeyPress
        // fires when the editor does.
        TgdCustomGridControl* editor = GetGridControl(GetCurrentControlType());
        bool opens = !EditorTakesKeys() && editor && editor->AcceptsChar(Key) &&
                     TakesTypedTextAt(GetCurrentDataCol(), GetCurrentDataRow()) && EnsureCellEditing(true);
        if (opens || EditorTakesKeys()) {
            EditorControlKeyPress(Key);
            Key = 0;
            return;
        }
    }
    DoKeyPress(Key);
    // Nothing is typed into the cell while its date/time drop-down is open.
    if (Key != 0 && IsDateTimeDroppedDown())
        Key = 0;
}

void TgdBaseGrid::LoadEditorValue()
{
    // The editor takes the cell's value with the selection its opening asked for; a value
    // it has just been given is selected whole unless the caret was asked for.
    bool loaded = !currentCell_->HasBufferedValue(GetCurrentDataCol(), GetCurrentDataRow());
    if (loaded)
        currentCell_->LoadValue();
    if (editorSelectMode_ == 2) {
        currentEditor_->SetSelStart(Length(VarToStr(currentEditor_->GetValue())));
        currentEditor_->SetSelLength(0);
    } else if (editorSelectMode_ == 0 || loaded) {
        currentEditor_->SelectAll();
    }
    editorSelectMode_ = 1;
}

void TgdBaseGrid::EditorControlKeyDown(Word& key, TShiftState shift)
{
    LoadEditorValue();
    if (auto* box = dynamic_cast<TgdGridEditBox*>(currentEditor_->GetControl()))
        box->KeyDown(key, shift);
    else if (auto* check = dynamic_cast<TgdGridCheckBox*>(currentEditor_->GetControl()))
        check->KeyDown(key, shift);
}

void TgdBaseGrid::EditorControlKeyPress(char& key)
{
    LoadEditorValue();
    if (auto* box = dynamic_cast<TgdGridEditBox*>(currentEditor_->GetControl()))
        box->KeyPress(key);
    else if (auto* check = dynamic_cast<TgdGridCheckBox*>(currentEditor_->GetControl()))
        check->KeyPress(key);
}

void TgdBaseGrid::SetComboSearchText(const String& text)
{
    comboSearchText_ = text;
    comboSearchTick_ = text.empty() ? 0 : GetTickCount();
}

bool TgdBaseGrid::CellNavigation() { return EditModeActive() || EditorAllowed(); }

// ---- the key map ----------------------------------------------------------------------------------------

void TgdBaseGrid::ProcessKeyDown(Word& key, TShiftState shift)
{
    keyNavigation_ = true;
    Integer mods = Modifiers(shift);
    if (key == 0 || (key >= VK_SHIFT && key <= VK_MENU) || ((mods & modAlt) && key != VK_UP && key != VK_DOWN))
        return;
    if (IsComboDroppedDown() && ComboDropDownKeyDown(key, shift)) {
        key = 0;
        return;
    }
    if (mouseStatus_ != msNone && mouseStatus_ != msCellButton) {
        // Keys wait while the mouse is at work; Escape calls the mouse action off.
        if (key == VK_ESCAPE) {
            CancelMouseAction();
            key = 0;
        }
        return;
    }
    if (!CurrentCellShownForKeys()) {
        ScrollCurrentCellIntoView(KeyScrollsCols(shift, key), KeyScrollsRows(shift, key));
        if (key == VK_ESCAPE) {
            SetComboSearchText("");
            key = 0;
            return;
        }
    }
    if (key == VK_ESCAPE && !comboSearchText_.empty()) {
        SetComboSearchText("");
        key = 0;
        return;
    }
    try {
        // Escape (with any shift keys) and Ctrl+Z undo what is being edited before they do
        // anything else.
        bool edited = false, undone = true;
        if (key == VK_ESCAPE || (key == 'Z' && mods == modCtrl)) {
            bool keptBuffer = false;
            undone = UndoEdit(false, true, edited, keptBuffer);
        }
        RunKeyMap(key, mods, edited, undone);
    } catch (...) {
        FinishKey();
        throw;
    }
    FinishKey();
}

void TgdBaseGrid::FinishKey()
{
    SelectCurrentRow(false);
    FireSelectionChanged(true);
    UpdateGridStatus();
}

void TgdBaseGrid::RunKeyMap(Word& key, Integer mods, bool edited, bool undone)
{
    bool plain = mods == 0, ctrl = mods == modCtrl, shifted = mods == modShift;
    bool consumed = false;
    auto editsText = [this] { return CurrentTextEditable() && EnsureCellEditing(false); };
    if ((ctrl && (key == VK_INSERT || key == 'C'))) {
        KeyCopy();
        consumed = true;
    } else if ((ctrl && key == 'V') || (shifted && key == VK_INSERT)) {
        if ((consumed = editsText()))
            KeyPaste();
    } else if ((ctrl && key == 'X') || (shifted && key == VK_DELETE)) {
        if ((consumed = editsText()))
            KeyCut();
    } else if (ctrl && key == 'Z') {
        consumed = undone && (KeyEscape() || edited);
    } else if (ctrl && (key == VK_END || key == VK_HOME)) {
        key == VK_END ? KeyLastCell() : KeyFirstCell();
        consumed = true;
    } else if (ctrl && (key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN)) {
        ProcessCtrlArrowKey(key);
    } else if (shifted && key == VK_TAB) {
        if ((consumed = CellNavigation()))
            KeyPrevCell();
    } else if (mods == modAlt && (key == VK_UP || key == VK_DOWN)) {
        consumed = ToggleDropDown();
    } else if (!plain) {
        // Other combinations are not the grid's.
    } else if (key == VK_TAB) {
        if ((consumed = CellNavigation()))
            KeyNextCell(key);
    } else if (key == VK_RETURN) {
        if ((consumed = EditModeActive()))
            KeyNextCell(key);
    } else if (key == VK_ESCAPE) {
        consumed = undone && (KeyEscape() || edited);
    } else if (key == VK_PRIOR || key == VK_NEXT) {
        key == VK_PRIOR ? KeyPageUp() : KeyPageDown();
        consumed = true;
    } else if (key == VK_LEFT || key == VK_RIGHT) {
        consumed = HorizontalKey(key == VK_RIGHT);
    } else if (key == VK_UP || key == VK_DOWN) {
        key == VK_UP ? KeyMoveUp() : KeyMoveDown();
        consumed = true;
    } else if (key == VK_F2) {
        // The editor opens with the caret after the text and nothing selected.
        if ((consumed = !editorActive_ && StartCellEditMode(2, false)))
            Invalidate();
    } else if (key == VK_F4) {
        consumed = ToggleDropDown();
    }
    if (consumed)
        key = 0;
}

void TgdBaseGrid::ProcessCtrlArrowKey(Word& key)
{
    switch (key) {
    case VK_LEFT: KeyFirstColInRow(); break;
    case VK_RIGHT: KeyLastColInRow(); break;
    case VK_UP: KeyFirstRow(); break;
    case VK_DOWN: KeyLastRow(); break;
    default: return;
    }
    key = 0;
}

// ---- the keys of the combo list ------------------------------------------------------------------------------

bool TgdBaseGrid::ToggleDropDown() { return ToggleCurrentCombo() || ToggleCurrentDateTime(); }

bool TgdBaseGrid::ToggleCurrentCombo()
{
    Integer dataCol = GetCurrentDataCol(), dataRow = GetCurrentDataRow();
    if (!CanDropDownCell(dataCol, dataRow, {btCombo}))
        return false;
    ToggleComboDropDown(dataCol, dataRow);
    return true;
}

bool TgdBaseGrid::ComboDropDownKeyDown(Word key, TShiftState shift)
{
    TgdBaseGrid* list = GetComboList();
    // The cell editor is single-line: the list takes the keys that would move within it
    // when the editor holds no text of its own or all of it is selected.
    TgdDropDownStyle style = ddDropDown;
    ButtonTypeAt(GetCurrentDataCol(), GetCurrentDataRow(), style);
    bool editorTypes = style != ddDropDownList && GetCurrentControlType() == ctText;
    bool listMoves = !editorTypes || currentCell_->IsAllSelected();
    auto pass = [&](Word k, TShiftState s) {
        list->ProcessKeyDown(k, s);
        list->SelectCurrentRow(true);
    };
    auto close = [&] {
        CloseDropDowns(false);
        if (list->HoldsCapture())
            ReleaseCapture();
        list->SetMouseStatus(msNone);
    };
    Integer mods = Modifiers(shift);
    if (mods == modCtrl) {
        pass(key, shift);
        return true;
    }
    if (key == VK_TAB && (mods == 0 || mods == modShift)) {
        close();
        return false;
    }
    if (mods != 0)
        return false;
    switch (key) {
    case VK_RETURN:
        if (InDesignMode())
            return false;
        AcceptDropDownClick();
        return true;
    case VK_ESCAPE: close(); return true;
    case VK_PRIOR:
    case VK_NEXT:
    case VK_UP:
    case VK_DOWN: pass(key, shift); return true;
    case VK_HOME:
    case VK_END:
        if (editorTypes)
            return false;
        pass(key == VK_HOME ? VK_UP : VK_DOWN, TShiftState{ssCtrl});
        return true;
    case VK_LEFT:
    case VK_RIGHT:
        if (listMoves)
            pass(key, shift);
        return true;
    default: return false;
    }
}

void TgdBaseGrid::ComboKeyPress(char key)
{
    Integer dataCol = GetCurrentDataCol(), dataRow = GetCurrentDataRow();
    TgdDropDownStyle style = ddDropDown;
    if (ButtonTypeAt(dataCol, dataRow, style) != btCombo || IsCellReadOnly(dataCol, dataRow))
        return;
    PrepareComboForCell(dataCol, dataRow);
    // A list-only cell searches by typed characters; other editors take the text unless the
    // column lets typed characters search too.
    if (style != ddDropDownList && !ComboTypedKeySearches(dataCol))
        return;
    Variant value;
    ComboSearchValue(key, value);
    AcceptDropDownValue(value);
    Invalidate();
    if (IsComboDroppedDown())
        GetComboList()->Invalidate();
}

bool TgdBaseGrid::ComboTypedKeySearches(Integer) { return false; }

bool TgdBaseGrid::HorizontalKey(bool right)
{
    if (CellNavigation()) {
        right ? KeyNextCell(VK_RIGHT) : KeyPrevCell();
        return true;
    }
    // Browsing: the view scrolls by one column and carries the current column along.
    Integer left = GetLeftCol();
    Integer col = curCol_;
    if (right) {
        if (left + FullVisibleColCount() >= GetColCount() || !CanMoveTo(left + 1, curRow_))
            return true;
        ++left;
        col = IntMin(IntMax(col + 1, left), GetCols());
    } else {
        if (left <= GetFixedCols())
            return true;
        --left;
        col = IntMax(col - 1, 1);
    }
    HideFocus(false);
    SetCurrentPosition(col, curRow_, false, false);
    MoveTopLeft(left, GetTopRow());
    ShowFocus(false);
    ReportCellChanged();
    return true;
}

// ---- what the keys may reach ------------------------------------------------------------------------------

bool TgdBaseGrid::CanMoveTo(Integer displayCol, Integer displayRow)
{
    if (!HandleAllocated())
        return true;
    Integer lastRow = GetLastVisibleRow();
    if (displayRow > lastRow && lastRow < GetFixedRows())
        return false;
    if (gridMode_ != gmListBox) {
        Integer lastCol = GetLastVisibleCol();
        if (displayCol > lastCol && lastCol < GetFixedCols())
            return false;
    }
    return true;
}

bool TgdBaseGrid::RowShownWhole(Integer displayRow)
{
    if (displayRow < GetFixedRows())
        return true;
    return displayRow >= GetTopRow() && displayRow < GetTopRow() + FullVisibleRowCount();
}

bool TgdBaseGrid::CurrentCellShownForKeys()
{
    bool rowShown = curRow_ < GetFixedRows() || (curRow_ >= GetTopRow() && curRow_ <= GetLastVisibleRow());
    bool colShown = curCol_ < GetFixedCols() || (curCol_ >= GetLeftCol() && curCol_ <= GetLastVisibleCol());
    if (gridMode_ != gmListBox)
        return rowShown && colShown;
    return rowSelectMode_ == rsNone || rowShown;
}

bool TgdBaseGrid::KeyScrollsCols(TShiftState shift, Word key)
{
    if (Modifiers(shift) == modCtrl && (key == VK_END || key == VK_HOME || key == VK_LEFT || key == VK_RIGHT))
        return false;
    return gridMode_ != gmListBox && selectionKind_ == 0;
}

bool TgdBaseGrid::KeyScrollsRows(TShiftState shift, Word key)
{
    if (Modifiers(shift) == modCtrl && (key == VK_END || key == VK_HOME || key == VK_UP || key == VK_DOWN))
        return false;
    if (gridMode_ != gmListBox && selectionKind_ == 0)
        return true;
    return key == VK_PRIOR || key == VK_NEXT || key == VK_END || key == VK_HOME || key == VK_UP || key == VK_DOWN;
}

void TgdBaseGrid::ScrollCurrentCellIntoView(bool cols, bool rows)
{
    Integer left = GetLeftCol(), top = GetTopRow();
    if (cols && CanMoveTo(curCol_, 0)) {
        if (curCol_ < left && curCol_ >= GetFixedCols())
            left = curCol_;
        else if (curCol_ > GetLastVisibleCol())
            LeftColEndingAt(curCol_, left);
    }
    if (rows && CanMoveTo(0, curRow_)) {
        if (curRow_ < top && curRow_ >= GetFixedRows())
            top = curRow_;
        else if (curRow_ > GetLastVisibleRow())
            TopRowEndingAt(curRow_, top);
    }
    if (left == GetLeftCol() && top == GetTopRow())
        return;
    HideEditorIfShown(false);
    MoveTopLeft(left, top);
    UpdateEditor();
    Update();
}

// ---- the view for a target ----------------------------------------------------------------------------------

namespace {

// A line counts as shown whole when all of it but its own grid line fits (as the full
// line counts have it): the line that ends the view may lose its grid line at the edge.
void AllowLastGridLineCut(AxisMetrics& axis, Integer last, Integer lineWidth)
{
    if (axis.Size(last) > 0)
        axis.ClientExtent += lineWidth;
}

} // namespace

void TgdBaseGrid::LeftColEndingAt(Integer displayCol, Integer& leftCol)
{
    if (!HandleAllocated())
        return;
    GridMetrics m;
    ComputeMetrics(m);
    AllowLastGridLineCut(m.Horz, displayCol, vertLineWidth_);
    Integer found = IntMax(MaxTopLeft({displayCol, 0}, m).X, GetFixedCols());
    if (TgdCol* col = ColAt(found); !col || !col->GetVisible()) {
        Integer next = 0;
        found = NextNavigableCol(found, false, next, false) && next <= displayCol ? next : displayCol;
    }
    leftCol = found;
}

void TgdBaseGrid::TopRowEndingAt(Integer displayRow, Integer& topRow)
{
    if (!HandleAllocated())
        return;
    GridMetrics m;
    ComputeMetrics(m);
    // The last data row is shown with the insert row below it.
    Integer shown = insertRowShown_ && displayRow == GetRows() ? displayRow + 1 : displayRow;
    AllowLastGridLineCut(m.Vert, shown, horzLineWidth_);
    Integer found = IntMax(MaxTopLeft({0, shown}, m).Y, GetFixedRows());
    if (!RowVisibleAt(DataRowAt(found))) {
        Integer next = 0;
        found = NextNavigableRow(found, false, next, false) && next <= displayRow ? next : displayRow;
    }
    topRow = found;
}

void TgdBaseGrid::TopRowToShowRow(Integer displayRow, Integer& topRow)
{
    if (displayRow >= GetFixedRows() && displayRow < GetTopRow())
        topRow = displayRow;
    else if (!RowShownWhole(displayRow))
        TopRowEndingAt(displayRow, topRow);
}

Integer TgdBaseGrid::LeftColForCol(Integer leftCol, Integer displayCol, Integer edge)
{
    if (!HandleAllocated())
        return leftCol;
    if (displayCol < leftCol) {
        // A frozen column brings the scrolled columns back to their start.
        if (displayCol < GetFixedCols())
            leftCol = GetFixedCols();
        else if (edge & 2)
            LeftColEndingAt(displayCol, leftCol);
        else
            leftCol = displayCol;
        return leftCol;
    }
    if (displayCol < leftCol + FullColsFrom(leftCol))
        return leftCol;
    LeftColEndingAt(displayCol, leftCol);
    return leftCol;
}

Integer TgdBaseGrid::PageDownTopRow(Integer displayRow)
{
    Integer full = FullVisibleRowCount();
    Integer distance = displayRow - IntMax(curRow_, GetFixedRows() - 1);
    Integer top = GetTopRow() + IntMax(distance, full);
    top = IntMin(top, GetRowCount() - 1);
    // The last page fills the window.
    return IntMax(IntMin(top, GetMaxTopRow()), GetFixedRows());
}

// ---- moving to a cell --------------------------------------------------------------------------------------

void TgdBaseGrid::GotoCell(Integer displayCol, Integer displayRow, Integer axes, bool moveCurrent,
                           bool repaintOldRowBar, Integer edge)
{
    HideEditorIfShown(false);
    Integer oldCol = curCol_, oldRow = curRow_;
    Integer left = LeftColForCol(GetLeftCol(), displayCol, edge);
    Integer top = GetTopRow();
    if (displayRow < top) {
        // A frozen row brings the scrolled rows back to their start.
        if (displayRow < GetFixedRows())
            top = GetFixedRows();
        else if (edge & 1)
            TopRowEndingAt(displayRow, top);
        else
            top = displayRow;
    } else if (!RowShownWhole(displayRow)) {
        TopRowEndingAt(displayRow, top);
    }
    bool scrollsRows = (axes & 2) && top != GetTopRow();
    if (moveCurrent) {
        if (!IsCurrentCell(displayCol, displayRow))
            HideFocus(false);
        if (displayRow == oldRow) {
            SetCurrentPosition(displayCol, displayRow, false, false);
        } else if (!scrollsRows) {
            RefreshRowBar(oldRow);
            MoveCurrentCell(displayCol, displayRow, false, false);
        } else {
            SetCurrentPosition(displayCol, displayRow, false, false);
            if (repaintOldRowBar)
                InvalidateCell(0, oldRow);
        }
    }
    SetEditorSelectMode(0);
    bool leftChanges = (axes & 1) && left != GetLeftCol();
    if (leftChanges && scrollsRows) {
        TgdDrawLockScope lock(this);
        MoveTopLeft(left, top);
    } else if (leftChanges) {
        SetLeftCol(left);
    } else if (scrollsRows) {
        ScrollToTopLeft(GetLeftCol(), top, 1, {oldCol, oldRow});
    }
    UpdateEditor();
    ShowFocus(false);
}

void TgdBaseGrid::KeyMoveTo(Integer displayCol, Integer displayRow, Integer left, Integer top, bool page)
{
    if (!CheckEndEdit(DataColAt(displayCol), DataRowAt(displayRow), true))
        return;
    Integer oldCol = curCol_, oldRow = curRow_;
    refocusEditorOnKeyUp_ = keyNavigation_;
    HideEditorIfShown(false);
    SetEditorSelectMode(0);
    HideFocus(false);
    if (displayRow != oldRow) {
        RefreshRowBar(oldRow);
        MoveCurrentCell(displayCol, displayRow, false, false);
    } else {
        SetCurrentPosition(displayCol, displayRow, false, false);
    }
    // A page move replaces the row selection by the row it reached.
    if (page && selectionKind_ == 2)
        SelectOnlyRows(displayRow, displayRow);
    // The old current cell stays still while a key scrolls across; a vertical move keeps only
    // its row still when the column cannot be edited, and so does a page move of a list or selection.
    Byte mode = 1;
    if (top != GetTopRow()) {
        TgdCol* col = ColAt(curCol_);
        bool editable = (col && !col->GetReadOnly()) || EditorAllowed();
        bool listLike = page && (gridMode_ == gmListBox || selectionKind_ != 0);
        mode = editable && !listLike ? 1 : 2;
    }
    ScrollToTopLeft(left, top, mode, {oldCol, oldRow});
    UpdateEditor();
    ShowFocus(false);
    ReportCellChanged();
    Update();
    if (displayRow != oldRow) {
        if (rowSelection_.IsSelected(curRow_))
            EraseRowIndicator(curRow_);
        else
            DrawRowIndicator(curRow_);
    }
}

// ---- row by row -------------------------------------------------------------------------------------------------

void TgdBaseGrid::KeyMoveDown()
{
    if (!CellNavigation()) {
        SelectNextRow();
        return;
    }
    if (!CanMoveTo(curCol_, curRow_))
        return;
    bool skip = SkipsReadOnlyCells();
    Integer col = curCol_, row = 0;
    if (!NextNavigableRow(curRow_, skip, row, false) && !NextNavigableCellInCol(curCol_, curRow_, row, col, skip))
        return;
    if (!CanMoveTo(col, row))
        return;
    Integer top = GetTopRow();
    TopRowToShowRow(row, top);
    KeyMoveTo(col, row, GetLeftCol(), top, false);
}

void TgdBaseGrid::KeyMoveUp()
{
    if (!CellNavigation()) {
        SelectPrevRow();
        return;
    }
    if (!CanMoveTo(curCol_, curRow_))
        return;
    bool skip = SkipsReadOnlyCells();
    Integer col = curCol_, row = 0;
    if (!PrevNavigableRow(curRow_, skip, row, false) && !PrevNavigableCellInCol(curCol_, curRow_, row, col, skip))
        return;
    if (!CanMoveTo(col, row))
        return;
    Integer top = GetTopRow();
    if (row < top && top > GetFixedRows())
        top = IntMax(row, FindFirstScrollRow());
    KeyMoveTo(col, row, GetLeftCol(), top, false);
}

void TgdBaseGrid::SelectNextRow()
{
    Integer row = 0;
    if (NextNavigableRow(curRow_, false, row, true) && CanMoveTo(curCol_, row))
        MoveRowAsList(row, true);
}

void TgdBaseGrid::SelectPrevRow()
{
    Integer row = 0;
    if (PrevNavigableRow(curRow_, false, row, true))
        MoveRowAsList(row, false);
}

void TgdBaseGrid::MoveRowAsList(Integer displayRow, bool down)
{
    bool rowsSelected = selectionKind_ == 2;
    if (RowShownWhole(displayRow)) {
        if (rowsSelected)
            ClearRowSelection();
        HideFocus(false);
        RefreshRowBar(curRow_);
        MoveCurrentCell(curCol_, displayRow, false, false);
        if (rowsSelected) {
            SelectRows(displayRow, displayRow);
            SetSelectStartRow(displayRow);
        }
        ShowFocus(false);
    } else {
        if (rowsSelected) {
            SelectOnlyRows(displayRow, displayRow);
            SetSelectStartRow(displayRow);
        }
        Integer oldRow = curRow_;
        SetCurrentPosition(curCol_, displayRow, false, false);
        Integer top = displayRow;
        if (down)
            TopRowToShowRow(displayRow, top);
        ScrollToTopLeft(GetLeftCol(), top, 2, {curCol_, oldRow});
    }
    ReportCellChanged();
}

// ---- page by page ----------------------------------------------------------------------------------------------

void TgdBaseGrid::KeyPageDown()
{
    bool rowsSelected = selectionKind_ == 2, skip = SkipsReadOnlyCells();
    Integer limit = FindLastRow(skip, rowsSelected);
    if (curRow_ >= limit || !CanMoveTo(curCol_, curRow_))
        return;
    Integer from = IntMax(curRow_, GetFixedRows()) + FullVisibleRowCount();
    Integer target = 0;
    if (!NextNavigableRow(from - 1, skip, target, rowsSelected) || target > limit)
        target = limit;
    if (target == curRow_ && !NextNavigableRow(curRow_, skip, target, rowsSelected))
        return;
    KeyMoveTo(curCol_, target, GetLeftCol(), PageDownTopRow(target), true);
}

void TgdBaseGrid::KeyPageUp()
{
    bool rowsSelected = selectionKind_ == 2, skip = SkipsReadOnlyCells();
    Integer limit = FindFirstRow(skip, rowsSelected);
    if (curRow_ <= limit || !CanMoveTo(curCol_, curRow_))
        return;
    Integer full = FullVisibleRowCount();
    Integer target = limit;
    if (curRow_ >= GetFixedRows()) {
        Integer from = curRow_ - full;
        if (limit < from && !PrevNavigableRow(from + 1, skip, target, rowsSelected))
            target = limit;
        // A frozen row close above is passed over: the move goes a page less the frozen rows.
        if (target < GetFixedRows() && curRow_ - target < full + GetFixedRows() - 1)
            target = curRow_ - GetFixedRows() - full - 2;
    }
    target = IntMax(target, limit);
    if (target == curRow_ && !PrevNavigableRow(curRow_, skip, target, rowsSelected))
        return;
    Integer distance = curRow_ - target;
    Integer top = IntMax(GetTopRow() - IntMax(distance, full), GetFixedRows());
    KeyMoveTo(curCol_, target, GetLeftCol(), top, true);
}

// ---- to the ends ------------------------------------------------------------------------------------------------

void TgdBaseGrid::KeyToRow(bool first)
{
    bool rowsSelected = selectionKind_ == 2, skip = SkipsReadOnlyCells();
    Integer target = first ? FindFirstRow(skip, rowsSelected) : FindLastRow(skip, rowsSelected);
    if (target <= 0)
        return;
    if (target == curRow_) {
        GotoCell(curCol_, curRow_, 3, true, true, first ? 1 : 0);
        Update();
        return;
    }
    if (!CheckEndEdit(DataColAt(curCol_), DataRowAt(target), true))
        return;
    if (rowsSelected)
        SelectOnlyRows(target, target);
    GotoCell(curCol_, target, rowsSelected ? 2 : 3, true, true, first ? 1 : 0);
    ReportCellChanged();
    Update();
}

void TgdBaseGrid::KeyFirstRow() { KeyToRow(true); }
void TgdBaseGrid::KeyLastRow() { KeyToRow(false); }

void TgdBaseGrid::KeyToCell(bool first)
{
    bool skip = SkipsReadOnlyCells();
    Integer col = first ? FindFirstCol(skip, false) : FindLastCol(skip, false);
    Integer row = first ? FindFirstRow(skip, false) : FindLastRow(skip, false);
    if (col <= 0 || row <= 0)
        return;
    bool beyond = first ? (col < curCol_ || row < curRow_) : (col > curCol_ || row > curRow_);
    if (!beyond) {
        GotoCell(curCol_, curRow_, 3, true, true, first ? 3 : 0);
        Update();
        return;
    }
    if (!CheckEndEdit(DataColAt(col), DataRowAt(row), true))
        return;
    // Selected rows give way to the target row, as with the row keys.
    if (selectionKind_ == 2)
        SelectOnlyRows(row, row);
    GotoCell(col, row, 3, true, true, first ? 3 : 0);
    ReportCellChanged();
    Update();
}

void TgdBaseGrid::KeyFirstCell() { KeyToCell(true); }
void TgdBaseGrid::KeyLastCell() { KeyToCell(false); }

void TgdBaseGrid::KeyToColInRow(bool first)
{
    bool skip = SkipsReadOnlyCells();
    Integer col = first ? FindFirstCol(skip, false) : FindLastCol(skip, false);
    if (col <= 0 || !CheckEndEdit(DataColAt(col), DataRowAt(curRow_), true))
        return;
    GotoCell(col, curRow_, gridMode_ == gmListBox ? 1 : 3, true, true, first ? 2 : 0);
    ReportCellChanged();
    Update();
}

void TgdBaseGrid::KeyFirstColInRow() { KeyToColInRow(true); }
void TgdBaseGrid::KeyLastColInRow() { KeyToColInRow(false); }

// ---- cell by cell -------------------------------------------------------------------------------------------------

bool TgdBaseGrid::FindTabTarget(bool forward, Integer fromCol, Integer fromRow, Integer& col, Integer& row)
{
    bool skip = SkipsReadOnlyCells();
    bool found = forward ? NextNavigableCell(fromCol, fromRow, row, col, skip)
                         : PrevNavigableCell(fromCol, fromRow, row, col, skip);
    return found && (tabRowWrap_ || row == fromRow);
}

void TgdBaseGrid::KeyNextCell(Word key) { KeyTabMove(true, key); }
void TgdBaseGrid::KeyPrevCell() { KeyTabMove(false, 0); }

void TgdBaseGrid::KeyTabMove(bool forward, Word key)
{
    Integer col = 0, row = 0;
    if (!FindTabTarget(forward, curCol_, curRow_, col, row)) {
        // Enter with nowhere to go ends the edit in place.
        if (forward && key == VK_RETURN && CheckEndEdit(-1, -1, true)) {
            InvalidateRow(curRow_);
            currentCell_->SelectAll();
        }
        return;
    }
    if (!CanMoveTo(col, row) || !CheckEndEdit(DataColAt(col), DataRowAt(row), true))
        return;
    // Ending the edit may change which cells can be reached.
    if (!FindTabTarget(forward, curCol_, curRow_, col, row))
        return;
    bool jumps = forward ? (row != curRow_ || col < curCol_) : (row != curRow_ || col > curCol_);
    if (jumps) {
        refocusEditorOnKeyUp_ = keyNavigation_;
        Integer fromCol = curCol_, fromRow = curRow_;
        GotoCell(col, row, 3, true, false, forward ? 2 : 0);
        // So may a handler the move runs: the search from where the key was pressed goes once
        // more, and the current cell follows it to another cell it now finds.
        if (FindTabTarget(forward, fromCol, fromRow, col, row) && !IsCurrentCell(col, row))
            GotoCell(col, row, 3, true, false, forward ? 2 : 0);
        ReportCellChanged();
        Update();
        return;
    }
    Integer left = GetLeftCol();
    if (forward)
        left = LeftColForCol(left, col, 0);
    else if (col < GetFixedCols())
        left = IntMax(FindFirstScrollCol(), GetFixedCols());
    else if (col < left)
        left = col;
    KeyMoveTo(col, row, left, GetTopRow(), false);
}

bool TgdBaseGrid::KeyEscape()
{
    if (!EditModeActive())
        return false;
    if (IsInsertModeLastRow(curRow_) && curRow_ > GetFixedRows()) {
        // Off the new row made from the insert row, which becomes the insert row again.
        HideEditorIfShown(false);
        HideFocus(false);
        RefreshRowBar(curRow_);
        try {
            SetCurrentPosition(curCol_, curRow_ - 1, false, false);
            UpdateEditor();
            ShowFocus(false);
        } catch (...) {
            ReportCellChanged();
            throw;
        }
        ReportCellChanged();
        return true;
    }
    // Escape leaves edit mode only where the editor shows while editing.
    if (alwaysShowEditor_ || !EndCellEdit())
        return false;
    currentCell_->SelectAll();
    return true;
}

// ---- the anchor of a row selection ---------------------------------------------------------------------------

void TgdBaseGrid::SetSelectStartRow(Integer displayRow) { selectStartRow_ = displayRow; }
Integer TgdBaseGrid::GetSelectBaseRow() { return curRow_; }
