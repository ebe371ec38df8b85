// The mouse: what a press, a move with the button held and a release do at each spot of
// the grid (data cell, current cell and its button, heading and heading button, row bar,
// top-left corner, sizing borders), the mouse status that says which action is under way,
// the spin repeat, the cursor shown, and the grid menu.
#include "grid/control/GDGrid.h"
#include "grid/control/GDGridImpl.h"

#include "grid/base/GDColumns.h"
#include "grid/base/GDEditors.h"

#include "platform/core/Variant.h"
#include "platform/stdctrls/Menus.h"
#include "platform/ui/Forms.h"

namespace {

// Marks the menu entries the grid added, so that they are found again in a menu shared with the
// application's own entries.
constexpr Integer gridMenuTag = 999;

// Browsing counts as well: cells can be picked and ranges drawn there, though CanPressButton
// leaves the mode out.
bool IsCellEditMode(TgdGridMode mode) { return mode == gmEdit || mode == gmEditInsert || mode == gmBrowse; }

} // namespace

TgdClickPosition TgdBaseGrid::CellRegion(Integer col, Integer row)
{
    // The order of the tests matters: the corner has to be caught before the row bar and the
    // heading, both of which would match it.
    if (col < 0 || row < 0)
        return cpOutside;
    if (col == 0 && row == 0)
        return cpTopLeft;
    if (col == 0)
        return cpRowBar;
    if (row == 0)
        return cpHeading;
    return cpCell;
}

void TgdBaseGrid::SetMouseDownCell(Integer displayCol, Integer displayRow) { mouseDownCell_ = {displayCol, displayRow}; }
void TgdBaseGrid::SetMouseUpCell(Integer displayCol, Integer displayRow) { mouseUpCell_ = {displayCol, displayRow}; }

bool TgdBaseGrid::HoldsCapture() { return GetCaptureControl() == this; }

// ---- the press ------------------------------------------------------------------------------------------------

bool TgdBaseGrid::InLeftEdgeZone(Integer x, Integer displayCol, Integer displayRow)
{
    // A strip of three pixels at the left of a data cell starts a range instead of an edit: with
    // the cell at 100, x 102 is in it and 103 is not. There is no test against the left border, as
    // the caller has already found the cell under x.
    return displayCol > 0 && displayRow > 0 && IsCellEditMode(gridMode_) && cellSelectMode_ == cmRange &&
           x < CellRect(displayCol, displayRow).Left + 3;
}

// Tells whether a press on a selected spot may start the application's own drag. Selected headings
// and row bars are left out while the grid can move those lines itself, unless fixed ones are
// among them.
bool TgdBaseGrid::IsSelectionDragStart(Integer displayCol, Integer displayRow)
{
    if (!IsCellSelected(displayCol, displayRow))
        return false;
    if (displayRow == 0 && colSelectMode_ == csMulti && colMoving_ && !FixedColsSelected())
        return false;
    if (displayCol == 0 && rowMoving_ && !FixedRowsSelected())
        return false;
    return true;
}

bool TgdBaseGrid::CanPressButton(Integer displayCol, Integer displayRow)
{
    // Unless buttons answer always, only a cell the user may edit has one to press.
    return alwaysDetectButton_ || ((gridMode_ == gmEdit || gridMode_ == gmEditInsert) &&
                                   !IsCellReadOnly(DataColAt(displayCol), DataRowAt(displayRow)));
}

// Tells whether the point is on the cell's button and, for spin buttons, on which half. Press,
// tracking, hover and release all ask here, so they agree on the area. For other buttons part
// stays sbtNone, also when the result is true.
bool TgdBaseGrid::CellButtonAt(Integer x, Integer y, Integer displayCol, Integer displayRow, TgdSpinButton& part)
{
    part = sbtNone;
    if (displayCol <= 0 || displayRow <= 0 || !HandleAllocated() || !CanPressButton(displayCol, displayRow))
        return false;
    // The button where the painter draws it.
    TgdCellDrawRecord cell;
    // The same record the painter works from is built again, so the hit area follows the drawn
    // place and size.
    BuildDrawRecord(displayCol, displayRow, cell, true);
    // A list-only drop-down takes a press anywhere in its cell.
    if (cell.HasButton && ListOnlyAt(DataColAt(displayCol), DataRowAt(displayRow)))
        return PtInRect(cell.CellRect, TPoint{x, y});
    const TRect& r = cell.ButtonRect;
    if (!cell.HasButton || IsRectEmpty(r) || x < r.Left || x >= r.Right || y < r.Top || y >= r.Bottom)
        return false;
    if (cell.ButtonType == btVertSpin || cell.ButtonType == btHorzSpin) {
        // The upper half of a vertical spin steps up, the right half of a horizontal one.
        Integer half = SpinButtonPartAt(x, y, displayRow, displayCol);
        // Inside the button's rectangle a point can still miss both halves; that is no hit.
        if (half == 0)
            return false;
        // The two comparisons are equal for the first half of a vertical spin and the second half
        // of a horizontal one, and these step up; the other two combinations step down.
        part = (cell.ButtonType == btVertSpin) == (half == 1) ? sbtUp : sbtDown;
    }
    return true;
}

// Gives 1 or 2 for the half under the point and 0 for none. Note the order of the parameters: the
// row comes before the column here, unlike in CellButtonAt.
Integer TgdBaseGrid::SpinButtonPartAt(Integer x, Integer y, Integer displayRow, Integer displayCol)
{
    if (displayCol <= 0 || displayRow <= 0)
        return 0;
    // The halves as the painter draws them.
    TgdCellDrawRecord cell;
    BuildDrawRecord(displayCol, displayRow, cell, true);
    if (!cell.HasButton || (cell.ButtonType != btVertSpin && cell.ButtonType != btHorzSpin))
        return 0;
    TRect parts[2];
    SpinButtonParts(cell, GetButtonObject(displayCol, cell.ButtonType), parts);
    for (Integer half = 0; half < 2; ++half)
        if (PtInRect(parts[half], TPoint{x, y}))
            return half + 1;
    return 0;
}

bool TgdBaseGrid::HeadingPressAt(Integer x, Integer y, Integer displayCol)
{
    // A heading already held or already selected is not pressed again; a selected one goes the way
    // of selection and moving instead.
    if (pressedHeading_ >= 0 || displayCol < 1 || displayCol > GetCols() || IsCellSelected(displayCol, 0))
        return false;
    if (HeadingIsCell(displayCol))
        return GetHeadingOn() && y >= 0 && y < GetRowHeights(0);
    if (!HeadingIsButton(displayCol))
        return false;
    TRect r = CellRect(displayCol, 0);
    // A heading with a button answers in its top 14 pixels at most: with the top at 0 and a height
    // of 20, y 13 presses it and y 14 is left to column selection. TrackHeadingPress uses the same
    // limit.
    return x >= r.Left && x < r.Right && y >= r.Top && y < IntMin(r.Bottom, r.Top + 14);
}

// Takes the focus if needed, lets LeftPress or RightPress do the work for the spot, then settles a
// heading press and a press meant for the editor. Those two are only noted by the handlers below
// and carried out here.
void TgdBaseGrid::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    if (IsDesigning()) {
        // A left press on a border sizes that line the grid's way; the rest is the base grid's.
        if (Button == mbLeft && !Shift.Contains(ssDouble)) {
            TGridCoord cell = MouseCoord(X, Y);
            if (StartSizingAt(X, Y, cell.X, cell.Y))
                return;
        }
        TCustomGrid_gd::MouseDown(Button, Shift, X, Y);
        return;
    }
    // These notes belong to one press. They are cleared first, since the handlers called below set
    // them again where they apply.
    dblClickHandled_ = false;
    editorTakesClick_ = editorTakesDblClick_ = false;
    mouseDownInGrid_ = true;
    bool focused = GridHasFocus();
    // A drop-down list leaves the focus with its owner grid, which closes the list on leaving.
    bool ownersList = IsOwnersDropDownList();
    if (Button == mbLeft || Button == mbRight) {
        pressedHeading_ = -1;
        pressedHeadingButton_ = pressedHeadingDown_ = false;
        // Taking the focus can fail, for instance when the control losing it refuses to let go, so
        // the state is asked again instead of being assumed.
        if (!focused && !ownersList && CanFocus()) {
            TakeFocus();
            focused = GridHasFocus();
        }
    }
    // Without the focus the press does nothing to the cells, except where checkMouseFocus_ is off
    // or the grid is an owner's drop-down list.
    if (focused || !checkMouseFocus_ || ownersList) {
        StopTimer(gdButtonTimer);
        TGridCoord cell = MouseCoord(X, Y);
        Integer col = cell.X, row = cell.Y;
        if (Button == mbRight)
            RightPress(Shift, X, Y, col, row);
        else if (Button == mbLeft)
            LeftPress(Shift, X, Y, col, row);
        // Only the left press that found a heading to press makes it the action: another
        // button pressed while a heading is held leaves that press as it is.
        if (Button == mbLeft && pressedHeading_ >= 0) {
            // The heading is held by its data number, which is turned back into a display position
            // for drawing. Status and flags are set before the event, so the handler finds the
            // press under way.
            SetMouseStatus(msHeadingButton);
            Integer displayCol = DisplayColOf(pressedHeading_);
            pressedHeadingButton_ = HeadingIsButton(displayCol);
            pressedHeadingDown_ = true;
            InvalidateCell(displayCol, 0);
            DoHeadingDown(pressedHeading_);
            // The handler may have cost the grid the mouse capture, by opening a window for
            // example. The heading then no longer counts as down.
            if (!HoldsCapture())
                pressedHeadingDown_ = false;
        }
    }
    if (editorTakesClick_) {
        // The press was the editor's: it places the caret there and reports the press.
        mouseDownInGrid_ = false;
        // The capture has to go before the press is handed on, or the moves and the release that
        // follow would still come to the grid.
        if (HoldsCapture())
            SetMouseCapture(false);
        ForwardMouseToEditor(editorTakesDblClick_);
        return;
    }
    // The grandparent's handler is called on purpose: the cell work is done already, and the base
    // grid's own press handling would do its part a second time.
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TgdBaseGrid::RightPress(TShiftState shift, Integer x, Integer y, Integer col, Integer row)
{
    // A right press on the current cell or inside the selection changes neither, so a menu opened
    // by it still applies to them.
    if (col < 0 || row < 0 || IsCurrentCell(col, row) || IsCellSelected(col, row))
        return;
    if (col == 0 && row > 0) {
        // On a row bar the press keeps the current column and goes to the pressed row. On a
        // heading it is the reverse, and the corner does nothing.
        CloseOtherCellDropDown(curCol_, row);
        CellMouseDown(mbRight, shift, x, row, curCol_, y);
    } else if (row == 0 && col > 0) {
        CloseOtherCellDropDown(col, curRow_);
        CellMouseDown(mbRight, shift, x, curRow_, col, y);
    } else if (col > 0 && row > 0) {
        CloseOtherCellDropDown(col, row);
        CellMouseDown(mbRight, shift, x, row, col, y);
    }
}

// A press that goes to another cell closes the drop-down open for the cell it leaves.
void TgdBaseGrid::CloseOtherCellDropDown(Integer displayCol, Integer displayRow)
{
    if (IsDropDownOpen() &&
        (dropDownDataCol_ != DataColAt(displayCol) || dropDownDataRow_ != DataRowAt(displayRow)))
        CloseDropDowns(false);
}

// Decides by spot and keys what a left press means. Sizing is tried first, then a heading press, a
// double click and an application drag; what is left goes to the range, cell, corner, heading or
// row bar handler.
void TgdBaseGrid::LeftPress(TShiftState shift, Integer x, Integer y, Integer col, Integer row)
{
    bool sizing = StartSizingAt(x, y, col, row);
    // Kept for the click event at the release, which reports where the press began as well as
    // where it ended.
    SetMouseDownCell(col, row);
    TgdSpinButton part = sbtNone;
    bool ctrl = shift.Contains(ssCtrl), shifted = shift.Contains(ssShift), alt = shift.Contains(ssAlt);
    // The second press on a heading button is a press of its own.
    bool headingPress = !sizing && row == 0 && col > 0 && !ctrl && !shifted && !alt && HeadingPressAt(x, y, col);
    if (shift.Contains(ssDouble) && !headingPress) {
        DoubleClickPress(shift, x, y, col, row, sizing);
        return;
    }
    ForgetHover();
    bool after = true;
    if (!sizing && col >= 0 && row >= 0 && !ctrl && !shifted && IsSelectionDragStart(col, row)) {
        // The application may carry the selection away; once its drag runs, the press is its.
        CloseDropDowns(false);
        DoCanStartDrag();
        // The drag owns the mouse from here on, so neither selection nor current cell is touched.
        if (Dragging())
            return;
    }
    // Sizing and presses outside the cells leave the current row and the status as they are.
    if (sizing || col < 0 || row < 0) {
        CloseDropDowns(false);
        after = false;
    } else if (InLeftEdgeZone(x, col, row) || (selectionKind_ == 3 && shifted && !alt)) {
        // The left edge strip starts a range, and a Shift press without Alt works on the range
        // when the selection is already of kind 3.
        CloseDropDowns(false);
        RangeMouseDown(shift, x, row, col, y);
    } else if (col > 0 && row > 0) {
        CloseOtherCellDropDown(col, row);
        // A button is pressed directly only in the cell that is already current. In another cell
        // the press first moves there, and EditCellPress then looks for a button itself.
        if (IsCurrentCell(col, row) && CellButtonAt(x, y, col, row, part))
            CurrentCellMouseDown(shift, x, row, col, y);
        else
            CellMouseDown(mbLeft, shift, x, row, col, y);
    } else if (col == 0 && row == 0) {
        CloseDropDowns(false);
        SelectAllRowsByMouse(true);
    } else if (row == 0) {
        CloseDropDowns(false);
        // The heading is just noted here; MouseDown sets the status and fires the event once this
        // method is back.
        if (headingPress)
            pressedHeading_ = DataColAt(col);
        else if (pressedHeading_ < 0)
            HeadingMouseDown(shift, x, row, col, y);
    } else {
        CloseDropDowns(false);
        RowBarMouseDown(shift, x, row, col, y);
    }
    if (after) {
        SelectCurrentRow(false);
        UpdateGridStatus();
    }
    // If a handler took the capture away, no release will come to end the action, so it ends here.
    // A noted heading press is spared because its status is set later, and an open combo list
    // because it may hold the mouse itself.
    if (!HoldsCapture() && pressedHeading_ < 0 && !IsComboDroppedDown())
        SetMouseStatus(msNone);
}

// The second press of a double click. It can be another press of a button, a request to reset a
// size, a double click for the editor, or the grid's own double click events.
void TgdBaseGrid::DoubleClickPress(TShiftState shift, Integer x, Integer y, Integer col, Integer row, bool sizing)
{
    TgdSpinButton part = sbtNone;
    // Quick clicks on a button arrive as double clicks; taking them as presses keeps a spin button
    // stepping at every click.
    if (IsCurrentCell(col, row) && CellButtonAt(x, y, col, row, part)) {
        CurrentCellMouseDown(shift, x, row, col, y);
        return;
    }
    if (sizing)
        sizeResetPending_ = true;
    if (!sizing && IsCurrentCell(col, row) && editorActive_ && currentEditor_ && currentEditor_->GetVisible()) {
        // A double click beside the shown editor is its double click: the text is selected.
        editorTakesClick_ = editorTakesDblClick_ = true;
        editorClickPos_ = {x, y};
        dblClickHandled_ = true;
        return;
    }
    bool consumed = sizeResetPending_;
    if (!consumed) {
        DblClick();
        DblClickCell(DataColAt(col), DataRowAt(row));
        // When the double click went on to open the cell for editing, it counts as an ordinary
        // press and is not consumed. A consumed one makes MouseMove and MouseUp skip their work
        // until the release clears the mark.
        consumed = !DblClickCurrentCell(shift, x, row, col, y);
    }
    dblClickHandled_ = consumed;
}

bool TgdBaseGrid::DblClickCurrentCell(TShiftState shift, Integer x, Integer row, Integer col, Integer y)
{
    // Only a current cell whose editor is allowed but not yet active is opened. CellMouseDown then
    // treats the press like a single one, and true tells the caller so.
    if (!IsCurrentCell(col, row) || editorActive_ || !EditorAllowed())
        return false;
    CellMouseDown(mbLeft, shift, x, row, col, y);
    return true;
}

void TgdBaseGrid::DblClickCell(Integer dataCol, Integer dataRow)
{
    DoDblClickCell(dataCol, Variant(dataRow), CellRegion(dataCol, dataRow));
}

// A press on a data cell, also used for right presses on headings and row bars. The order of the
// parameters is x, row, column, y, so calls are easily mixed up.
void TgdBaseGrid::CellMouseDown(TMouseButton button, TShiftState shift, Integer x, Integer row, Integer col,
                                Integer y)
{
    if (CanMoveTo(col, row)) {
        // Outside list box mode the press may edit. In a list box a left press selects like one on
        // the row bar, while another button just makes the row current. Without row selection the
        // current cell still moves, provided the edit in progress can end.
        if (gridMode_ != gmListBox) {
            EditCellPress(button, shift, x, row, col, y);
        } else if (rowSelectMode_ != rsNone) {
            if (button == mbLeft) {
                RowBarMouseDown(shift, x, row, col, y);
            } else if (CanSelectFixed(-1, row)) {
                MoveCurrentAndClearSelection(col, row, 3, -1);
                SelectCurrentRow(false);
                ShowFocus(false);
            }
        } else if (CanSelectFixed(-1, row) && CheckEndEdit(DataColAt(col), DataRowAt(row), true)) {
            MoveCurrentAndClearSelection(col, row, 3, -1);
            ShowFocus(false);
        }
    }
    // The changes are reported even when the move was refused; the calls stand outside the test
    // for that reason.
    ReportCellChanged();
    FireSelectionChanged(true);
}

// Moves to the pressed cell and works out whether its editor opens and how its text is selected.
// Column and mode are settled before the move, then checked again afterwards, because the move can
// change the current cell and whether an editor is allowed.
void TgdBaseGrid::EditCellPress(TMouseButton button, TShiftState, Integer x, Integer row, Integer col, Integer y)
{
    Integer dataCol = DataColAt(col), dataRow = DataRowAt(row);
    if ((!CanSelectFixed(-1, row) && IsCellReadOnly(dataCol, dataRow)) || !CheckEndEdit(dataCol, dataRow, true))
        return;
    // A left press in the current cell's column edits where it landed: the editor shows a
    // caret (mode 2). Other presses show the text selected whole (mode 0), and so does a
    // left press taken to another row past a read-only column or leaving a selection for
    // another column.
    bool left = button == mbLeft;
    // Judged by the column pressed, before col may be replaced below. Otherwise a press on a
    // skipped read-only column would look like a press in the current one and open the editor.
    bool leftInCurrentCol = left && col == curCol_;
    Integer mode = left ? 2 : 0;
    // The pressed column is passed on with the move even where the current cell goes to another
    // column.
    Integer clicked = col;
    TgdCol* column = ColAt(col);
    if (column && column->GetReadOnly() && IsCellReadOnly(dataCol, dataRow) && SkipsReadOnlyCells()) {
        // A click on a skipped read-only column keeps the current column.
        col = curCol_;
        if (row != curRow_)
            mode = 0;
    }
    bool hidden = false;
    bool startEdit = false;
    // With a selection, or on the way to another cell, the old editor is hidden first. A second
    // press on the current cell is what starts editing, except in a list-only cell.
    if (selectionKind_ != 0 || !IsCurrentCell(col, row))
        hidden = HideEditorIfShown(false);
    else if (!editorActive_ && leftInCurrentCol)
        startEdit = !ListOnlyAt(dataCol, dataRow);
    if (selectionKind_ != 0 && col != curCol_)
        mode = 0;
    MoveCurrentAndClearSelection(col, row, mode, clicked);
    if (!EditorAllowed())
        startEdit = false;
    // Out of edit mode the editor opens later with its text selected; a list-only cell
    // never shows a caret.
    bool editing = startEdit || (EditorAllowed() && IsCellEditing());
    if (!editing || ListOnlyAt(GetCurrentDataCol(), GetCurrentDataRow()))
        mode = 0;
    else if (leftInCurrentCol)
        mode = 2;
    SetEditorSelectMode(mode);
    // Paints the cells the hidden editor uncovered at once, before a new editor is shown.
    if (hidden)
        Update();
    // A check box starts editing only if the edit can begin and the cell may be changed; for other
    // control types StartCellEditMode is called without asking that here.
    if (startEdit && !(GetCurrentControlType() == ctCheck && !(BeginEdit() && CanEditCell(GetCurrentDataCol(), true))))
        StartCellEditMode(Byte(mode), false);
    UpdateEditor();
    ShowFocus(false);
    TgdSpinButton part = sbtNone;
    if (leftInCurrentCol && IsCurrentCell(col, row) && CellButtonAt(x, y, col, row, part)) {
        // A press on where the button of a cell of the same column stands presses it.
        PressCurrentCell(x, row, col, y);
        return;
    }
    if (startEdit) {
        // The press that opened the editor goes on in it: the caret lands where it was.
        editorTakesClick_ = true;
        editorClickPos_ = {x, y};
        // The pending paint is done first, then the result is looked at: if no editor became
        // active, the press stays with the grid instead of being forwarded.
        Update();
        if (!editorActive_)
            editorTakesClick_ = false;
    }
}

void TgdBaseGrid::CurrentCellMouseDown(TShiftState shift, Integer x, Integer row, Integer col, Integer y)
{
    // A list box has no cell buttons to press: the press is a press on the row.
    if (gridMode_ == gmListBox) {
        CellMouseDown(mbLeft, shift, x, row, col, y);
        return;
    }
    if (CanMoveTo(col, row)) {
        Integer dataCol = DataColAt(col), dataRow = DataRowAt(row);
        // A read-only cell is refused only when its row cannot be selected either. The edit in
        // progress must also be able to end, or the button is not pressed.
        if ((CanSelectFixed(-1, row) || !IsCellReadOnly(dataCol, dataRow)) && CheckEndEdit(dataCol, dataRow, true))
            PressCurrentCell(x, row, col, y);
    }
    ReportCellChanged();
    FireSelectionChanged(true);
}

// Makes the cell current, notes the button held and starts what its type calls for. Two states are
// kept apart: buttonPressed_ says that a press is going on, and buttonDownCell_ that the button is
// drawn down at the moment.
void TgdBaseGrid::PressCurrentCell(Integer x, Integer row, Integer col, Integer y)
{
    if (selectionKind_ != 0)
        HideEditorIfShown(false);
    MoveCurrentAndClearSelection(col, row, 3, -1);
    SetEditorSelectMode(0);
    UpdateEditor();
    ShowFocus(false);
    // The traces of an earlier press are cleared before the hit test, so that a press beside the
    // button leaves nothing held.
    buttonPressed_ = false;
    buttonPressPart_ = sbtNone;
    spinFirstStep_ = true;
    spinRepeatCount_ = 0;
    // The move may have ended elsewhere, through a refusal or a handler; then there is no button
    // to hold.
    if (!IsCurrentCell(col, row))
        return;
    SetMouseStatus(msCellButton);
    TgdSpinButton part = sbtNone;
    if (!CellButtonAt(x, y, col, row, part))
        return;
    buttonDownCell_ = {col, row};
    buttonDownPart_ = part;
    InvalidateCell(col, row);
    // The part first pressed is remembered for the whole press, because buttonDownPart_ is cleared
    // whenever the pointer leaves the button.
    buttonPressed_ = true;
    buttonPressPart_ = part;
    Integer dataCol = GetCurrentDataCol(), dataRow = GetCurrentDataRow();
    TgdDropDownStyle style = ddDropDown;
    switch (ButtonTypeAt(dataCol, dataRow, style)) {
    case btNormal:
        CloseDropDowns(false);
        ButtonDownCell(dataCol, dataRow);
        break;
    case btDateTimePopup:
        ButtonDownCell(dataCol, dataRow);
        break;
    case btVertSpin:
    case btHorzSpin:
        CloseDropDowns(false);
        // The first step comes with the press itself, as count 1. The timer then waits the start
        // delay before the first repeat. If a handler or the step throws, the timer and the
        // pressed look are ended before the exception goes on.
        try {
            SpinButtonDownCell(dataCol, dataRow, part);
            spinRepeatCount_ = 1;
            SpinRepeatCell(dataCol, dataRow, part, 1);
            if (SpinOptionsAt(dataCol, dataRow).Contains(spoAutoRepeat))
                StartTimer(gdSpinTimer, UINT(spinStartDelay_), true);
        } catch (...) {
            EndSpinPress();
            throw;
        }
        // If a handler took the capture away, no release will arrive to stop the repeat, so it is
        // stopped here.
        if (!HoldsCapture())
            EndSpinPress();
        break;
    // A second press on the same button closes the list again. Where the cell cannot drop down, an
    // open list is closed all the same.
    case btCombo:
        if (CanDropDownCell(dataCol, dataRow, {btCombo}))
            ToggleComboDropDown(dataCol, dataRow);
        else
            CloseDropDowns(false);
        break;
    case btDateTimeDropDown: DateTimeButtonPressed(dataCol, dataRow); break;
    default:
        CloseDropDowns(false);
        break;
    }
}

// Stops the repeat and the pressed look but leaves buttonPressed_ set, so that the pointer may
// return to the button and the release is still reported.
void TgdBaseGrid::EndSpinPress()
{
    StopTimer(gdSpinTimer);
    // A column of -1 stands for no button drawn down. The cell is invalidated before its position
    // is forgotten.
    if (buttonDownCell_.X >= 0)
        InvalidateCell(buttonDownCell_.X, buttonDownCell_.Y);
    buttonDownCell_ = {-1, -1};
    buttonDownPart_ = sbtNone;
}

// ---- the spin repeat --------------------------------------------------------------------------------------------

void TgdBaseGrid::SpinTimerTick()
{
    // A tick can still arrive after the press has ended or while the button is raised; it then
    // just stops the timer.
    if (!buttonPressed_ || buttonDownCell_.X < 0) {
        StopTimer(gdSpinTimer);
        return;
    }
    // The first tick comes after the start delay and sets the timer to the repeat pace; later
    // ticks leave it alone.
    if (spinFirstStep_) {
        spinFirstStep_ = false;
        StartTimer(gdSpinTimer, UINT(spinRepeatDelay_), true);
    }
    // The press itself counted as 1, so the first tick reports 2. After the pointer has left and
    // come back, the count runs from 1 again.
    ++spinRepeatCount_;
    try {
        SpinRepeatCell(GetCurrentDataCol(), GetCurrentDataRow(), buttonDownPart_, spinRepeatCount_);
    } catch (...) {
        EndSpinPress();
        throw;
    }
}

void TgdBaseGrid::TrackButtonPress(Integer x, Integer y)
{
    if (!buttonPressed_ || PressMovedOntoList(x, y))
        return;
    TgdSpinButton part = sbtNone;
    // On a spin button the half must be the one first pressed: sliding from up to down raises the
    // button and does not reverse the stepping.
    bool on = CellButtonAt(x, y, curCol_, curRow_, part) && part == buttonPressPart_;
    if (on && buttonDownCell_.X < 0) {
        // Back on the half where the press started: the repeat starts over, after the start
        // delay until the first repeat has come, at the repeat pace after that.
        buttonDownCell_ = {curCol_, curRow_};
        buttonDownPart_ = part;
        InvalidateCell(curCol_, curRow_);
        if (part != sbtNone && SpinOptionsAt(GetCurrentDataCol(), GetCurrentDataRow()).Contains(spoAutoRepeat)) {
            spinRepeatCount_ = 0;
            StartTimer(gdSpinTimer, UINT(spinFirstStep_ ? spinStartDelay_ : spinRepeatDelay_), true);
        }
    } else if (!on && buttonDownCell_.X >= 0) {
        RaisePressedButton();
    }
}

void TgdBaseGrid::RaisePressedButton()
{
    // The button the press holds is drawn raised and hot, its repeat stopped; the press
    // itself goes on.
    EndSpinPress();
    // An earlier hot cell is given up before the current cell takes its place. The current cell
    // was invalidated by EndSpinPress already.
    ForgetHover();
    hoverCell_ = {curCol_, curRow_};
}

void TgdBaseGrid::SpinRepeatCell(Integer dataCol, Integer dataRow, TgdSpinButton part, Integer count)
{
    // The handler is told before the value steps, so at that point the cell still shows the value
    // of the previous step. Any part other than sbtUp steps down.
    DoSpinRepeat(dataCol, Variant(dataRow), count, Integer(part));
    SpinCellValue(dataCol, dataRow, part == sbtUp);
}

void TgdBaseGrid::ButtonClickCell(Integer dataCol, Integer dataRow) { DoButtonClick(dataCol, Variant(dataRow)); }
void TgdBaseGrid::ButtonDownCell(Integer dataCol, Integer dataRow) { DoButtonDown(dataCol, Variant(dataRow)); }
void TgdBaseGrid::ButtonUpCell(Integer dataCol, Integer dataRow) { DoButtonUp(dataCol, Variant(dataRow)); }

void TgdBaseGrid::SpinButtonClickCell(Integer dataCol, Integer dataRow, TgdSpinButton part)
{
    DoSpinButtonClick(dataCol, Variant(dataRow), Integer(part));
}

void TgdBaseGrid::SpinButtonDownCell(Integer dataCol, Integer dataRow, TgdSpinButton part)
{
    DoSpinButtonDown(dataCol, Variant(dataRow), Integer(part));
}

void TgdBaseGrid::SpinButtonUpCell(Integer dataCol, Integer dataRow, TgdSpinButton part)
{
    DoSpinButtonUp(dataCol, Variant(dataRow), Integer(part));
}

// ---- the mouse-over look of cell buttons ---------------------------------------------------------------------

void TgdBaseGrid::ForgetHover()
{
    if (hoverCell_.X < 0)
        return;
    // The cell is only marked for painting here; by the time it is painted, hoverCell_ is cleared
    // and the normal look appears.
    RedrawCellButton(hoverCell_.X, hoverCell_.Y);
    hoverCell_ = {-1, -1};
}

void TgdBaseGrid::RedrawCellButton(Integer displayCol, Integer displayRow)
{
    InvalidateCell(displayCol, displayRow);
    // A single or double focus frame lies on the lines the cell left of or above the current
    // one paints: it is shown again with it.
    if ((focusBorder_ == fbSingle || focusBorder_ == fbDouble) &&
        ((displayCol == curCol_ - 1 && displayRow == curRow_) || (displayCol == curCol_ && displayRow == curRow_ - 1)))
        InvalidateFocusRect(curCol_, curRow_, false);
}

// Gives the button under the pointer its hot look and takes it from the last one. At most one cell
// is hot at a time, held in hoverCell_.
void TgdBaseGrid::TrackHover(Integer x, Integer y)
{
    if (!CanShowData())
        return;
    TGridCoord cell = MouseCoord(x, y);
    TgdSpinButton part = sbtNone;
    if (cell.X <= 0 || cell.Y <= 0 || !CellButtonAt(x, y, cell.X, cell.Y, part)) {
        ForgetHover();
        return;
    }
    // Once the pointer has left the grid no more moves arrive, so for flat buttons a timer checks
    // whether it is still there.
    if (flatButtons_)
        StartTimer(gdButtonTimer, 50, false);
    if (hoverCell_.X != cell.X || hoverCell_.Y != cell.Y)
        ForgetHover();
    if (hoverCell_.X >= 0 || gridMode_ == gmListBox)
        return;
    Integer dataCol = DataColAt(cell.X), dataRow = DataRowAt(cell.Y);
    TgdDropDownStyle style = ddDropDown;
    TgdButtonType type = ButtonTypeAt(dataCol, dataRow, style);
    bool spin = type == btVertSpin || type == btHorzSpin;
    // Buttons can answer in a read-only cell because of alwaysDetectButton_; without
    // readOnlyButton_ they still get no hot look.
    if (IsCellReadOnly(dataCol, dataRow) && !readOnlyButton_)
        return;
    // Raised buttons and spin buttons shown in full need no mouse-over look.
    if ((!flatButtons_ || spin) && (IsCurrentCell(cell.X, cell.Y) || inactiveButtonState_ == ibsBackGround))
        return;
    hoverCell_ = cell;
    RedrawCellButton(cell.X, cell.Y);
}

void TgdBaseGrid::HoverTimerTick()
{
    TPoint p;
    GetCursorPos(&p);
    // The real pointer position is asked, as there is no mouse message to take it from. The timer
    // keeps running while the pointer rests on the hot button and stops once it is off.
    p = ScreenToClient(p);
    TgdSpinButton part = sbtNone;
    if (hoverCell_.X >= 0 && CellButtonAt(p.X, p.Y, hoverCell_.X, hoverCell_.Y, part))
        return;
    ForgetHover();
    StopTimer(gdButtonTimer);
}

bool TgdBaseGrid::IsHoverCell(Integer displayCol, Integer displayRow) const
{
    return hoverCell_.X == displayCol && hoverCell_.Y == displayRow;
}

bool TgdBaseGrid::IsPressedButtonCell(Integer displayCol, Integer displayRow) const
{
    return buttonDownCell_.X == displayCol && buttonDownCell_.Y == displayRow;
}

// ---- moves ------------------------------------------------------------------------------------------------------

void TgdBaseGrid::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    // At design time moves matter only during a sizing, which is what the status then stands for.
    if (!IsDesigning() || mouseStatus_ != msNone) {
        // After a consumed double click the button is still held, but moving it must not drag a
        // selection; dblClickHandled_ blocks that until the release.
        if (Shift.Contains(ssLeft) && !dblClickHandled_) {
            switch (mouseStatus_) {
            case msRowSelect: DragRows(X, Y); break;
            case msColSelect: DragCols(X, Y); break;
            case msRangeSelect: DragRange(X, Y); break;
            case msRowSizing:
            case msColSizing:
            case msHeadingSizing:
            case msRowBarSizing: MoveSizingLine(X, Y); break;
            case msRowMoving:
            case msColMoving: DragMove(X, Y); break;
            case msCellButton: TrackButtonPress(X, Y); break;
            case msHeadingButton: TrackHeadingPress(X, Y); break;
            default: break;
            }
            // Losing the capture during a drag means that its release may never be seen, so the
            // action is dropped here.
            if (!HoldsCapture())
                SetMouseStatus(msNone);
        } else if (Shift.Contains(ssRight) && mouseStatus_ == msHeadingButton) {
            TrackHeadingPress(X, Y);
        } else if (!Shift.Contains(ssMiddle) && !dblClickHandled_) {
            TrackHover(X, Y);
            if (!HoldsCapture())
                SetMouseStatus(msNone);
        }
    }
    TCustomGrid_gd::MouseMove(Shift, X, Y);
}

void TgdBaseGrid::TrackHeadingPress(Integer x, Integer y)
{
    if (pressedHeading_ < 0)
        return;
    Integer displayCol = DisplayColOf(pressedHeading_);
    TGridCoord cell = MouseCoord(x, y);
    // The heading stays down only while the pointer is on it, and the answer decides at the
    // release whether a click is reported. The cell is repainted just when the state changes.
    bool on = cell.X == displayCol && cell.Y == 0 && y > 0;
    if (on && pressedHeadingButton_) {
        TRect r = CellRect(displayCol, 0);
        on = y < r.Top + 14;
    }
    if (on != pressedHeadingDown_) {
        pressedHeadingDown_ = on;
        InvalidateCell(displayCol, 0);
    }
}

// ---- the release ------------------------------------------------------------------------------------------------

void TgdBaseGrid::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    // A release that belongs to the form designer or to a running drag goes to the base grid
    // untouched.
    if ((IsDesigning() && mouseStatus_ == msNone) || Dragging()) {
        TCustomGrid_gd::MouseUp(Button, Shift, X, Y);
        return;
    }
    StopTimer(gdButtonTimer);
    if (Button == mbLeft) {
        TGridCoord cell = MouseCoord(X, Y);
        SetMouseUpCell(cell.X, cell.Y);
        // Both are copied first: ending the action clears the held spin part, and the reports
        // further down still need it.
        TgdMouseStatus status = mouseStatus_;
        TgdSpinButton part = buttonDownPart_;
        try {
            EndMouseAction(status, true, X, Y);
        } catch (...) {
            SetMouseStatus(msNone);
            throw;
        }
        SetMouseStatus(msNone);
        UpdateGridStatus();
        if (!dblClickHandled_)
            ReportRelease(status, part, X, Y);
        dblClickHandled_ = false;
    }
    mouseDownInGrid_ = false;
    // The base grid's own release works on a cell inside the grid; OnMouseUp is told the
    // point released on.
    GridMetrics m;
    ComputeMetrics(m);
    // Clamped to the data area: with DataEnd at 300, an X of 350 becomes 299 and one of -5 becomes
    // 0. An empty area gives 0.
    Integer x = IntMin(IntMax(X, 0), IntMax(m.Horz.DataEnd - 1, 0));
    Integer y = IntMin(IntMax(Y, 0), IntMax(m.Vert.DataEnd - 1, 0));
    EndGridMouse(Shift, x, y);
    TCustomControl::MouseUp(Button, Shift, X, Y);
    // The mouse-over look follows the pointer where the release left it.
    TPoint at;
    GetCursorPos(&at);
    at = ScreenToClient(at);
    TrackHover(at.X, at.Y);
}

// Ends an action either for good or, with apply false, as a cancel. The caller passes the status
// in and resets the member itself.
void TgdBaseGrid::EndMouseAction(TgdMouseStatus status, bool apply, Integer x, Integer y)
{
    switch (status) {
    case msRowSelect: EndMouseSelection(apply); break;
    case msColSelect: EndColSelection(apply); break;
    case msRangeSelect: EndRangeSelection(apply); break;
    // The height of the heading is sized like that of a row, so both use y; the width of the row
    // bar goes with the columns and uses x.
    case msRowSizing:
    case msHeadingSizing:
        EndRowSizing(apply, y);
        Update();
        break;
    case msColSizing:
    case msRowBarSizing:
        EndColSizing(apply, x);
        Update();
        break;
    case msRowMoving: EndRowMove(apply); break;
    case msColMoving: EndColMove(apply); break;
    case msCellButton:
        if (apply)
            EndButtonPress(x, y);
        break;
    case msHeadingButton:
        // The release point decides whether the heading is clicked: a release made for a
        // press taken away lies on no heading, however the last move had left it.
        if (apply)
            TrackHeadingPress(x, y);
        EndHeadingPress();
        break;
    default: break;
    }
}

void TgdBaseGrid::ReportRelease(TgdMouseStatus status, TgdSpinButton part, Integer x, Integer y)
{
    if (status == msCellButton) {
        // No button was hit when the press began, so there is no click or button-up to report.
        if (!buttonPressed_)
            return;
        buttonPressed_ = false;
        Integer dataCol = GetCurrentDataCol(), dataRow = GetCurrentDataRow();
        TgdSpinButton at = sbtNone;
        // For a spin button the release must be on the half that was held; a plain button has no
        // part, and being on it is enough.
        bool onButton = CellButtonAt(x, y, curCol_, curRow_, at) && (part == sbtNone || at == part);
        TgdDropDownStyle style = ddDropDown;
        TGridCoord up = MouseCoord(x, y);
        // The type under the pointer counts too: a release over a cell with a drop-down button is
        // taken as a click on the pressed one, even off the button itself.
        TgdButtonType upType = up.X > 0 && up.Y > 0 ? ButtonTypeAt(DataColAt(up.X), DataRowAt(up.Y), style) : btNone;
        TgdButtonType type = ButtonTypeAt(dataCol, dataRow, style);
        bool dropDown = upType == btCombo || upType == btDateTimeDropDown || upType == btDateTimePopup;
        bool spin = type == btVertSpin || type == btHorzSpin;
        if (onButton || dropDown) {
            // The click comes before the button-up event, and the button-up event comes also when
            // the release was beside the button. Spin events name the part first pressed and are
            // left out if there was none.
            if (!spin)
                ButtonClickCell(dataCol, dataRow);
            else if (buttonPressPart_ != sbtNone)
                SpinButtonClickCell(dataCol, dataRow, buttonPressPart_);
        }
        if ((onButton || dropDown) && type == btDateTimePopup)
            DateTimePopupClicked(dataCol, dataRow);
        if (!spin)
            ButtonUpCell(dataCol, dataRow);
        else if (buttonPressPart_ != sbtNone)
            SpinButtonUpCell(dataCol, dataRow, buttonPressPart_);
        return;
    }
    // Sizing and moving end without a click. The test relies on those statuses lying together in
    // the enumeration, from msRowSizing to msColMoving.
    if (status >= msRowSizing && status <= msColMoving)
        return;
    // A release counts as a click if its press began in the grid, or if the grid has the focus
    // when the press was not seen.
    if (mouseDownInGrid_ || GridHasFocus()) {
        mouseDownInGrid_ = false;
        Click();
        FireClickCell();
    }
}

void TgdBaseGrid::FireClickCell()
{
    // The cells were kept as display positions and are turned into data numbers only now. The
    // regions are judged by display position.
    ClickCell(DataColAt(mouseDownCell_.X), DataRowAt(mouseDownCell_.Y), DataColAt(mouseUpCell_.X),
              DataRowAt(mouseUpCell_.Y), CellRegion(mouseDownCell_.X, mouseDownCell_.Y),
              CellRegion(mouseUpCell_.X, mouseUpCell_.Y));
}

void TgdBaseGrid::ClickCell(Integer colDown, Integer rowDown, Integer colUp, Integer rowUp, TgdClickPosition downPos,
                            TgdClickPosition upPos)
{
    DoClickCell(colDown, Variant(rowDown), colUp, Variant(rowUp), downPos, upPos);
}

void TgdBaseGrid::EndButtonPress(Integer x, Integer y)
{
    EndSpinPress();
    // Released on the button of an editable cell, the button under the pointer is drawn hot.
    TgdSpinButton part = sbtNone;
    if ((gridMode_ == gmEdit || gridMode_ == gmEditInsert) && HasCurrentCell() &&
        !IsCellReadOnly(GetCurrentDataCol(), GetCurrentDataRow()) && CellButtonAt(x, y, curCol_, curRow_, part) &&
        (hoverCell_.X != curCol_ || hoverCell_.Y != curRow_)) {
        // The old hot cell is cleared before the new one is set, so the two are never mixed up
        // when they are painted.
        ForgetHover();
        hoverCell_ = {curCol_, curRow_};
        RedrawCellButton(hoverCell_.X, hoverCell_.Y);
    }
}

void TgdBaseGrid::DoHeadingDown(Integer dataCol)
{
    if (OnHeadingDown && EventsEnabled())
        OnHeadingDown(this, dataCol);
}

void TgdBaseGrid::DoCanStartDrag()
{
    // Unlike the heading events, this one does not ask EventsEnabled, so it comes even while other
    // events are held back.
    if (OnCanStartDrag)
        OnCanStartDrag(this);
}

void TgdBaseGrid::DoHeadingUp(Integer dataCol)
{
    if (OnHeadingUp && EventsEnabled())
        OnHeadingUp(this, dataCol);
}

void TgdBaseGrid::EndHeadingPress()
{
    // The press is copied and cleared before the handlers run, so one that throws or starts
    // another press does not meet the old one again.
    Integer dataCol = pressedHeading_;
    bool down = pressedHeadingDown_;
    pressedHeading_ = -1;
    pressedHeadingDown_ = false;
    if (dataCol < 0)
        return;
    if (down)
        InvalidateCell(DisplayColOf(dataCol), 0);
    // The heading-up event ends every held heading press; the click follows only if the heading
    // was still down.
    DoHeadingUp(dataCol);
    if (down)
        DoHeadingClick(dataCol);
}

void TgdBaseGrid::CancelMouseAction()
{
    TgdMouseStatus status = mouseStatus_;
    try {
        EndMouseAction(status, false, 0, 0);
    } catch (...) {
        SetMouseStatus(msNone);
        throw;
    }
    SetMouseStatus(msNone);
    // The sizing statuses lie next to each other in the enumeration; after them the grid is
    // repainted at once.
    if (status >= msRowSizing && status <= msRowBarSizing)
        Update();
    UpdateGridStatus();
}

void TgdBaseGrid::DoExit()
{
    // Taking the focus back below can bring focus changes of its own while this one is still
    // running. The counter keeps them from committing a second time.
    if (exitCount_ > 0)
        return;
    {
        ++exitCount_;
        // Lowers the counter on the normal way out, on the early return and when the commit
        // throws.
        struct Lower {
            Integer& count;
            ~Lower() { --count; }
        } lower{exitCount_};
        // The cell being edited is committed before the focus may go; when it is refused
        // or fails, the grid takes the focus back, which calls the focus change off.
        bool committed = false;
        try {
            committed = CommitCellEdit(true);
        } catch (...) {
            if (CanFocus())
                SetFocus();
            throw;
        }
        if (!committed) {
            if (CanFocus())
                SetFocus();
            return;
        }
    }
    // Reached only after a successful commit: the focus really goes, so the lists are closed and
    // the search text is forgotten.
    keyNavigation_ = false;
    if (!IsDesigning()) {
        CloseDropDowns(false);
        SetComboSearchText("");
    }
    RefreshEditorFocusState();
    TCustomGrid_gd::DoExit();
}

void TgdBaseGrid::DoEnter()
{
    // The grid getting its focus back after a refused commit never left it as far as the
    // application knows, so no enter is reported.
    if (exitCount_ > 0)
        return;
    RefreshEditorFocusState();
    TCustomGrid_gd::DoEnter();
}

// The shown editor draws its selection while the grid has the focus: it is drawn again
// when the grid gains or loses it.
void TgdBaseGrid::RefreshEditorFocusState()
{
    if (currentEditor_ && currentEditor_->IsActive())
        currentEditor_->RefreshFocusState();
}

// ---- the cursor ---------------------------------------------------------------------------------------------------

TCursor TgdBaseGrid::AreaCursor(Integer displayCol, Integer displayRow)
{
    // The selection's own cursor appears just where a press could start dragging it; a value of 0
    // means that none is set.
    if (selectedAreaCursor_ != 0 && IsSelectionDragStart(displayCol, displayRow))
        return selectedAreaCursor_;
    return GetCursor();
}

// Finds the cursor for a point, from the running action down to the control type of the cell.
// False means that the grid makes no choice and the usual handling goes on. The row comes before
// the column in the parameters.
bool TgdBaseGrid::GetCursorAt(Integer x, Integer y, Integer displayRow, Integer displayCol, TCursor& cursor)
{
    // While sizing, the cursor stays the same wherever the pointer goes, even far from the border.
    switch (mouseStatus_) {
    case msRowSizing:
    case msHeadingSizing: cursor = crVSplit; return true;
    case msColSizing:
    case msRowBarSizing: cursor = crHSplit; return true;
    case msCellButton: return false;
    default: break;
    }
    if (x >= GetClientWidth() || y >= GetClientHeight()) {
        cursor = crDefault;
        return true;
    }
    // Borders are tested before the cells, because the zone in which they can be gripped lies over
    // parts of them.
    TgdMouseStatus sizing = HitSizing(x, y);
    if (sizing != msNone) {
        cursor = sizing == msRowSizing || sizing == msHeadingSizing ? crVSplit : crHSplit;
        return true;
    }
    if (displayCol < 0 || displayRow < 0) {
        cursor = AreaCursor(displayCol, displayRow);
        return true;
    }
    if (displayCol == 0 && displayRow == 0) {
        cursor = GetCursor();
    } else if (displayCol == 0) {
        // A selected row that can be moved shows no selection arrow, since a press there would
        // start a move.
        bool moves = rowMoving_ && !FixedRowsSelected() && rowSelection_.IsSelected(displayRow);
        cursor = rowSelectMode_ != rsNone && CanSelectFixed(-1, displayRow) && !IsInsertRow(displayRow) && !moves
                     ? crGdHorArrowRight
                     : AreaCursor(displayCol, displayRow);
    } else if (displayRow == 0) {
        bool moves = colMoving_ && !FixedColsSelected() && colSelection_.IsSelected(displayCol);
        // The arrow for selecting columns is left out on headings that act as a button or a cell,
        // as a press there presses the heading.
        if (colSelectMode_ == csMulti && CanSelectFixed(displayCol, -1) && !HeadingIsButton(displayCol) &&
            !HeadingIsCell(displayCol) && !moves)
            cursor = crGdVertArrowDown;
        else
            cursor = colSelectMode_ == csNone ? AreaCursor(displayCol, displayRow) : GetCursor();
    } else if (InLeftEdgeZone(x, displayCol, displayRow)) {
        cursor = CanSelectFixed(displayCol, displayRow) && !IsInsertRow(displayRow) ? crGdArrowRev : GetCursor();
    } else if (gridMode_ == gmListBox || gridMode_ == gmBrowse) {
        cursor = AreaCursor(displayCol, displayRow);
    } else {
        Integer dataCol = DataColAt(displayCol), dataRow = DataRowAt(displayRow);
        cursor = GetCursor();
        if (!IsCellReadOnly(dataCol, dataRow) && !ListOnlyAt(dataCol, dataRow)) {
            TgdSpinButton part = sbtNone;
            switch (ControlTypeAt(dataCol, dataRow)) {
            case ctText:
                // The text cursor is shown only with an editor that is shown at all times, and not
                // over the cell's button.
                if (alwaysShowEditor_ && !CellButtonAt(x, y, displayCol, displayRow, part))
                    cursor = crIBeam;
                break;
            case ctCheck: break;
            // Other control types leave the choice open, even though cursor was already filled in
            // above; callers must look at the result first.
            default: return false;
            }
        }
    }
    return true;
}

bool TgdBaseGrid::IsSizingStatus(TgdMouseStatus status)
{
    return status == msRowSizing || status == msColSizing || status == msHeadingSizing || status == msRowBarSizing;
}

void TgdBaseGrid::SetDesignCursor()
{
    TPoint p;
    GetCursorPos(&p);
    p = ScreenToClient(p);
    TgdMouseStatus hit = HitSizing(p.X, p.Y);
    TCursor cursor = crArrow;
    if (hit == msRowSizing || hit == msHeadingSizing)
        cursor = crVSplit;
    else if (hit != msNone)
        cursor = crHSplit;
    // At design time the status follows the border under the pointer, and returns to msNone away
    // from one. MouseMove and MouseUp read it to tell whether the grid or the base class handles
    // them.
    SetMouseStatus(hit);
    ::SetCursor(Screen->GetCursors(cursor));
}

bool TgdBaseGrid::SetCursorFromPosition()
{
    // A cursor set for the whole application, such as the hourglass, has precedence over the
    // grid's.
    if (Screen && Screen->GetCursor() != crDefault)
        return false;
    TPoint p;
    GetCursorPos(&p);
    p = ScreenToClient(p);
    if (p.X < 0 || p.Y < 0 || p.X >= GetClientWidth() || p.Y >= GetClientHeight())
        return false;
    TGridCoord cell = MouseCoord(p.X, p.Y);
    TCursor cursor = crDefault;
    if (!GetCursorAt(p.X, p.Y, cell.Y, cell.X, cursor))
        return false;
    ::SetCursor(Screen->GetCursors(cursor));
    return true;
}

// ---- the grid menu ------------------------------------------------------------------------------------------------

void TgdBaseGrid::DoContextPopup(TPoint MousePos, bool& Handled)
{
    // The base class goes first and may show the application's own menu; when it has handled the
    // request, the grid menu stays away.
    TCustomGrid_gd::DoContextPopup(MousePos, Handled);
    if (Handled || !(provideGridMenu_ || (gridReport_ && gridReport_->GetProvideGridMenu())))
        return;
    TPoint at = MousePos;
    // A menu asked for by keyboard comes with negative coordinates and is shown at the top left
    // corner.
    if (at.X < 0 && at.Y < 0)
        at = {0, 0};
    ShowGridMenu(at.X, at.Y);
    Handled = true;
}

void TgdBaseGrid::ShowGridMenu(Integer x, Integer y)
{
    TPopupMenu* menu = GetPopupMenu();
    // The application's menu is preferred and receives the grid's entries; a menu of the grid's
    // own is made only where there is none.
    if (!menu && !gridMenu_)
        CreateGridMenu();
    else
        // The entries may have been taken away when a report was linked since.
        AddGridMenuItems(menu ? menu : gridMenu_);
    if (!menu)
        menu = gridMenu_;
    // Popup expects screen coordinates, while the point is given relative to the grid.
    TPoint screen = ClientToScreen({x, y});
    menu->Popup(screen.X, screen.Y);
}

void TgdBaseGrid::CreateGridMenu()
{
    delete gridMenu_;
    // The grid is the owner, so the menu is freed with it. A menu from an earlier call is deleted
    // first.
    gridMenu_ = new TPopupMenu(this);
    gridMenu_->SetPopupComponent(this);
    AddGridMenuItems(gridMenu_);
}

void TgdBaseGrid::AddGridMenuItems(TPopupMenu* menu)
{
    TMenuItem* items = menu->GetItems();
    // One marked entry is enough to know that they are all there, so calling this before each
    // showing adds nothing twice.
    for (Integer i = 0; i < items->GetCount(); ++i)
        if (items->GetItems(i)->GetTag() == gridMenuTag)
            return;
    auto add = [&](const String& caption, void (TgdBaseGrid::*action)()) {
        // A report that gives an empty caption takes that entry out of the menu.
        if (caption.empty())
            return;
        auto* item = new TMenuItem(menu);
        item->SetCaption(caption);
        // The separator gets the mark as well, so that it is removed together with the entries.
        item->SetTag(gridMenuTag);
        if (action)
            item->OnClick = [this, action](TObject*) { (this->*action)(); };
        items->Add(item);
    };
    // The line sets the grid's entries apart from the application's; in the grid's own menu there
    // is nothing to separate.
    if (menu == GetPopupMenu())
        add("-", nullptr);
    add(gridReport_ ? gridReport_->GetPreviewCaption() : String("Preview Grid..."), &TgdBaseGrid::PreviewGrid);
    add(gridReport_ ? gridReport_->GetPrintCaption() : String("Print Grid..."), &TgdBaseGrid::PrintGrid);
    add(gridReport_ ? gridReport_->GetExportCaption() : String("Export Grid..."), &TgdBaseGrid::ExportGrid);
}

void TgdBaseGrid::RemoveGridMenuItems()
{
    TPopupMenu* menu = GetPopupMenu() ? GetPopupMenu() : gridMenu_;
    if (!menu)
        return;
    TMenuItem* items = menu->GetItems();
    // Going from the end keeps the indexes of the entries still to be looked at unchanged. Delete
    // just takes the entry out of the list, so the item is freed separately.
    for (Integer i = items->GetCount() - 1; i >= 0; --i)
        if (items->GetItems(i)->GetTag() == gridMenuTag)
        {
            TMenuItem* item = items->GetItems(i);
            items->Delete(i);
            delete item;
        }
}
