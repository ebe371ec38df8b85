// Combo and date/time drop-downs on the owner grid's side: which combo a cell offers,
// the one list the grid shows for every combo cell (prepared from the cell's combo,
// sized, placed within the work area, opened and closed), searching the list by typed
// characters, completing typed text from it, taking its value into the cell, and the
// date/time definition and text of a cell.
#include "grid/control/GDGrid.h"
#include "grid/control/GDGridImpl.h"

#include "grid/base/GDColumns.h"
#include "grid/base/GDCommon.h"
#include "grid/base/GDCurrentCell.h"
#include "grid/base/GDPropElements.h"
#include "grid/base/GDRows.h"

#include "platform/core/Clock.h"
#include "platform/core/DateTime.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/Strings.h"
#include "platform/core/Variant.h"

#include <cmath>

namespace {

// How long typed characters add to one incremental search.
constexpr Cardinal gdComboSearchTimeout = 2000;

bool IsComboButton(TgdButtonType type) { return type == btCombo; }

} // namespace

// ---- the list and its settings ----------------------------------------------------------------------------

void TgdBaseGrid::SetupComboGrid(TgdComboDropDown* dropDown)
{
    // Gives a new list grid the owner's colours, font and button sizes, then one of two sets of
    // behaviour: at design time an editable grid with movable columns and rows, at run time a bare
    // single-select list box. A drop-down that isn't a TgdBaseGrid is left as it is.
    auto* grid = dynamic_cast<TgdBaseGrid*>(dropDown);
    if (!grid)
        return;
    TgdDrawLockScope lock(grid);
    grid->SetColor(GetColor());
    grid->SetCursor(GetCursor());
    grid->SetDefaultButtonHeight(defaultButtonHeight_);
    grid->SetDefaultButtonWidth(defaultButtonWidth_);
    grid->SetEditColor(editColor_);
    grid->SetEditFontColor(editFontColor_);
    grid->SetSelectionColor(selectionColor_);
    grid->SetSelectionFontColor(selectionFontColor_);
    grid->SetSelectionType(selectionType_);
    grid->SetFont(GetFont());
    grid->SetDefaultRowHeight(dropDownRowHeight_);
    grid->SetRowChangedIndicator(riAutoReset);
    grid->SetCtl3D(false);
    grid->SetParentCtl3D(false);
    grid->SetParentShowHint(false);
    grid->SetHeadingOn(false);
    grid->SetRowBarOn(false);
    grid->SetHeadingHeight(15);
    grid->SetRowBarWidth(14);
    grid->SetScrollBars(ssVertical);
    grid->SetTabStop(false);
    grid->SetThumbTracking(true);
    // A drop-down grid refuses mode changes of its own outside design time.
    bool designing = InDesignMode();
    grid->SetCols(designing ? 2 : 1);
    // The selection and grid modes are written straight to the fields; their setters would turn
    // the change down at run time.
    grid->rowSelectMode_ = designing ? rsMulti : rsSingle;
    grid->SetColSelectMode(designing ? csMulti : csNone);
    grid->gridMode_ = designing ? gmEdit : gmListBox;
    grid->SetRowMoving(designing);
    grid->SetColMoving(designing);
    grid->SetAlwaysShowEditor(!designing);
    grid->SetAlwaysShowFocus(designing);
    grid->SetFocusBorder(designing ? fbDouble : fbDot);
    grid->SetResizeCols(designing ? rcSingle : rcNone);
    grid->SetResizeRows(designing ? rrAll : rrNone);
}

// Sets the defaults for a combo that has no settings yet. At run time the list starts with no rows
// and one column, which serves as both value and display column; at design time it gets 4 rows and
// 2 columns to work on.
void TgdBaseGrid::InitComboGrid(TgdCombo* combo)
{
    auto* grid = combo ? dynamic_cast<TgdBaseGrid*>(combo->GetGrid()) : nullptr;
    if (!grid)
        return;
    bool designing = InDesignMode();
    grid->SetRows(designing ? 4 : 0);
    combo->SetDropDownRows(4);
    grid->SetCols(designing ? 2 : 1);
    combo->SetDropDownCols(designing ? 2 : 1);
    combo->SetValueCol(1);
    combo->SetComboDisplayCol(1);
    combo->SetCompareType(ctCaseInsensitive);
    grid->SetStoreData(false);
}

// Creates the one shared list on first use; later calls return at once. Much of the code below
// reads gridCombo_ directly and relies on this, or on GetGridCombo, having run before.
void TgdBaseGrid::PrepareComboGrid()
{
    if (gridCombo_)
        return;
    gridCombo_.reset(CreateCombo());
    SetupComboGrid(gridCombo_->GetGrid());
    if (auto* grid = dynamic_cast<TControl*>(gridCombo_->GetGrid()))
        grid->SetVisible(true);
}

TgdCombo* TgdBaseGrid::GetGridCombo()
{
    PrepareComboGrid();
    return gridCombo_.get();
}

TgdBaseGrid* TgdBaseGrid::GetComboList() { return dynamic_cast<TgdBaseGrid*>(GetGridCombo()->GetGrid()); }

// Unlike GetComboList this creates nothing: it returns null as long as there is no list or the
// list has no window, so it can be called at any time.
HWND TgdBaseGrid::GetComboGridWindow()
{
    auto* grid = gridCombo_ ? dynamic_cast<TWinControl*>(gridCombo_->GetGrid()) : nullptr;
    return grid && grid->HandleAllocated() ? grid->GetHandle() : nullptr;
}

// Finds the combo a cell offers, or null. The cell's own combo comes first, then those of the row
// and column in the order in which they are drawn over each other.
TgdCombo* TgdBaseGrid::GetCellCombo(Integer dataCol, const Variant& dataRowOf)
{
    Integer dataRow = DataRowNumber(dataRowOf, GetRowCount());
    if (dataCol < 1 || dataCol > GetCols() || dataRow == 0)
        return nullptr;
    bool designing = InDesignMode();
    // A cell set to use its parent's combo falls through to the row or column. At design time that
    // setting is ignored, so that the cell's own combo can be reached.
    if (IsComboButton(GetCellButtonType(dataCol, dataRow)) &&
        (designing || !GetCellParentCombo(dataCol, dataRow)))
        if (TgdCombo* own = GetCellOwnCombo(dataCol, dataRow))
            return own;
    TgdCol* col = gridCols_->GetCol(dataCol);
    // Data rows beyond GetRows() have no combo of their own, which is why the range is tested
    // before the row is asked.
    bool rowCombo = dataRow <= GetRows() && IsComboButton(GetRowButtonType(dataRow)) &&
                    !GetRowParentCombo(dataRow);
    bool colCombo = IsComboButton(col->GetButtonType());
    // With rows drawn on top, the column's combo is used only if the row offers none. Otherwise
    // the column goes first, unless it defers to its parent, and the row comes second. If both
    // have a combo, this setting alone picks between them.
    if (drawOverlap_ == doDrawRowOnTop) {
        if (!rowCombo && colCombo)
            return col->GetCombo();
        return dataRow <= GetRows() ? GetRowCombo(dataRow) : nullptr;
    }
    if (colCombo && !col->GetParentCombo())
        return col->GetCombo();
    return rowCombo ? GetRowCombo(dataRow) : nullptr;
}

// Loads the shared list with what the given cell needs. At run time the work is done once per
// cell: comboPrepared_ makes repeated calls return until ComboCellLeft or a reset clears it. At
// design time it is done on each call, since the settings may have changed.
void TgdBaseGrid::PrepareComboForCell(Integer dataCol, Integer dataRow)
{
    PrepareComboGrid();
    bool designing = InDesignMode();
    if (comboPrepared_ && !designing)
        return;
    // Copying a combo into the list resizes it, which would have the grid forget which
    // combo the list holds: not while the grid prepares it.
    TgdFlagScope preparing(preparingCombo_);
    TgdCombo* combo = GetCellCombo(dataCol, Variant(dataRow));
    TgdBaseGrid* list = GetComboList();
    if (combo) {
        // Moving between cells that share a combo skips the copy, because the list already holds
        // it.
        if (combo != preparedCombo_ || designing) {
            preparedCombo_ = combo;
            gridCombo_->Assign(combo);
        }
    } else {
        // A cell without a combo gets a plain list. If the list still holds another combo's
        // contents it is reset; if not, setting the defaults is enough.
        if (designing || preparedCombo_)
            gridCombo_->Reset();
        else
            InitComboGrid(gridCombo_.get());
        preparedCombo_ = nullptr;
        gridCombo_->SetDropDownStyle(DropDownStyleAt(dataCol, dataRow));
        // The calls name the base class so that any override in the grid is bypassed. The list's
        // column is made 10 pixels wider than the cell's, so 80 gives 90, and its rows are at
        // least one line of text high.
        list->TCustomGrid_gd::SetDefaultColWidth(GetColWidths(GetDisplayCol(dataCol)) + 10);
        list->TCustomGrid_gd::SetDefaultRowHeight(IntMax(dropDownRowHeight_, list->FontLineHeight()));
        list->UpdateScrollBars();
    }
    PrepareComboData(dataCol, true);
    // The init handler runs after the data is in place, so it can change the prepared list. The
    // flag is set last: if the handler throws, the next call prepares the list again.
    DoComboInit(list, dataCol, Variant(dataRow));
    comboPrepared_ = true;
}

// Drops the pointer to a combo that is going away, so that a later comparison can't match a combo
// that no longer exists.
void TgdBaseGrid::ComboRemoved(TgdCombo* combo)
{
    if (combo == preparedCombo_)
        ForgetPreparedCombo();
}

// Empties the list whatever it holds and forgets its combo. ResetCombo is the milder form, which
// empties it only on request and only if it was prepared from a combo. A grid that is itself a
// drop-down list has no list to reset, so both return at once.
void TgdBaseGrid::ReloadComboGrid()
{
    if (IsComboGrid())
        return;
    if (gridCombo_)
        gridCombo_->Reset();
    comboPrepared_ = false;
    preparedCombo_ = nullptr;
}

void TgdBaseGrid::ResetCombo(bool reload)
{
    if (IsComboGrid())
        return;
    if (comboPrepared_) {
        comboPrepared_ = false;
        if (reload && preparedCombo_ && gridCombo_)
            gridCombo_->Reset();
    }
    ForgetPreparedCombo();
}

void TgdBaseGrid::ComboChanged(TgdCombo* combo, bool reload)
{
    // A null combo is ruled out first: preparedCombo_ is null for a cell without a combo, and the
    // two would otherwise compare equal.
    if (combo && combo == preparedCombo_)
        ResetCombo(reload);
}

void TgdBaseGrid::ComboCellLeft()
{
    // The next cell is prepared afresh, but preparedCombo_ is kept, so a cell with the same combo
    // can do without the copy.
    comboPrepared_ = false;
    SetComboSearchText("");
}

// ---- sizing and placing ------------------------------------------------------------------------------------

void TgdBaseGrid::RefitDropDown()
{
    // A list being designed keeps the size its settings give it. At run time its owner
    // sizes it as it opens, and a change of its size says nothing about the combo it holds.
    if (auto* combo = dynamic_cast<TgdComboDropDown*>(this); combo && IsComboGrid() && InDesignMode())
        combo->UpdateDropDownSize(combo->GetDropDownCols(), combo->GetDropDownRows());
}

// At design time this sizes the list to show the given numbers of columns and rows. At run time it
// only tells the owner that the list no longer matches its combo, unless the owner itself is
// preparing it.
void TgdBaseGrid::FitListToSettings(Integer cols, Integer rows)
{
    if (!IsDropDownFitUnlocked())
        return;
    if (!InDesignMode()) {
        if (TgdBaseGrid* owner = GetOwnerBaseGrid(); owner && !owner->preparingCombo_)
            owner->ForgetPreparedCombo();
        return;
    }
    // While drawing is locked the fit is only noted as pending, so that a series of setting
    // changes doesn't resize the list each time.
    if (!IsDrawUnlocked()) {
        dropDownFitPending_ = true;
        return;
    }
    Integer width = GetRowBarOn() ? GetRowBarWidth() : 0;
    // Hidden columns add no width and aren't counted. With widths 60, 0 and 40 and two columns
    // asked for, the sum is 100.
    for (Integer display = 1, shown = 0; display <= GetCols() && shown < cols; ++display) {
        Integer w = GetColWidths(display);
        if (w > 0) {
            width += w;
            ++shown;
        }
    }
    Integer height = (GetHeadingOn() ? GetHeadingHeight() : 0) + ListRowsShown(rows) * GetDefaultRowHeight();
    SetClientWidth(width);
    SetClientHeight(height);
}

// Works out the outer size of the list. A count of 0 or less for columns or rows keeps the present
// width or height, and no room for a scroll bar is then added to that side.
void TgdBaseGrid::CalcDropDownSize(Integer cols, Integer rows, Integer& height, Integer& width)
{
    TgdBaseGrid* list = GetComboList();
    bool framed = list->GetBorderStyle() == bsSingle;
    if (cols <= 0) {
        width = list->GetWidth();
    } else {
        width = framed ? 2 * GetSystemMetrics(SM_CXBORDER) : 0;
        if (list->GetRowBarOn())
            width += list->GetRowBarWidth();
        // The columns the combo shows, in display order, hidden ones skipped.
        Integer shown = 0, limit = gridCombo_->GetDropDownCols();
        for (Integer display = 1; display <= list->GetCols() && shown < limit; ++display)
            if (list->ColAt(display)->GetVisible()) {
                width += list->GetColWidths(display);
                ++shown;
            }
    }
    height = rows <= 0 ? list->GetHeight() : GetDropDownHeight(rows);
    TScrollStyle forced = list->GetAlwaysShowScrollBar();
    // The order matters: the horizontal bar is settled first, and the test for the vertical bar
    // then uses the height that already includes it.
    if (rows > 0 && (list->CanScrollHorz(width) || forced == ssHorizontal || forced == ssBoth))
        height += GetSystemMetrics(SM_CYHSCROLL);
    if (cols > 0 && (list->CanScrollVert(height) || forced == ssVertical || forced == ssBoth))
        width += GetSystemMetrics(SM_CXVSCROLL);
}

Integer TgdBaseGrid::GetDropDownHeight(Integer rows)
{
    TgdBaseGrid* list = GetComboList();
    if (rows <= 0)
        return list->GetHeight();
    Integer height = list->GetBorderStyle() == bsSingle ? 2 * GetSystemMetrics(SM_CYBORDER) : 0;
    if (list->GetHeadingOn())
        height += list->GetHeadingHeight();
    // The list is no higher than its visible rows, but at least one row high. If 8 rows are asked
    // for and 3 exist, 3 are shown; an empty list still shows one blank line.
    Integer lines = IntMin(rows, IntMax(1, list->visibleRows_.GetVisibleCount()));
    return height + lines * list->GetDefaultRowHeight();
}

// Sets the bounds only if the size differs, which spares the list a needless resize; the scroll
// bars are brought up to date either way.
void TgdBaseGrid::FitDropDown(Integer cols, Integer rows)
{
    TgdBaseGrid* list = GetComboList();
    Integer height = 0, width = 0;
    CalcDropDownSize(cols, rows, height, width);
    if (height != list->GetHeight() || width != list->GetWidth())
        list->SetBounds(list->GetLeft(), list->GetTop(), width, height);
    list->UpdateScrollBars();
}

// True while the list sits on another form than its drop-down form. That is how an open list is
// recognised at design time, when the drop-down form itself isn't shown.
bool TgdBaseGrid::ListOnOwnerForm()
{
    auto* list = gridCombo_ ? dynamic_cast<TControl*>(gridCombo_->GetGrid()) : nullptr;
    return list && dropDownForm_ && list->GetParent() && list->GetParent() != dropDownForm_;
}

void TgdBaseGrid::PlaceDropDown(Integer width, Integer height)
{
    TgdBaseGrid* list = GetComboList();
    bool designing = InDesignMode();
    // An open list stays with the cell it was opened for, even if the current cell has changed.
    // While it is still opening, the current cell is used.
    bool recorded = dropDownDataCol_ >= 0 &&
                    (designing ? ListOnOwnerForm() : dropDownForm_ && dropDownForm_->GetVisible());
    Integer dataCol = recorded ? dropDownDataCol_ : GetCurrentDataCol();
    Integer dataRow = recorded ? dropDownDataRow_ : GetCurrentDataRow();
    Integer displayCol = GetDisplayCol(dataCol), displayRow = DisplayRowOf(dataRow);
    TRect cell = BoxRect(displayCol, displayRow, displayCol, displayRow);
    TPoint point = ClientToScreen(TPoint{cell.Left, cell.Bottom});
    // A list narrower than its column ends where the column ends.
    Integer columnWidth = GetColWidths(displayCol);
    // A list 90 wide under a column of 120 is moved 30 pixels to the right, so that their right
    // edges line up.
    if (width < columnWidth)
        point.X += columnWidth - width;
    if (designing) {
        // Being designed, the list shows on the grid's own form, in its client coordinates.
        if (TCustomForm* owner = GetParentForm(this)) {
            TgdDrawLockScope lock(list);
            TPoint at = owner->ScreenToClient(point);
            list->SetBoundsAfterPaint({at.X, at.Y, at.X + width, at.Y + height});
        }
        return;
    }
    // The list fills its form from the top left corner. Only the form is placed on the screen,
    // after FitToWorkArea has had a chance to change the point.
    list->SetBounds(0, 0, width, height);
    FitToWorkArea(dataCol, dataRow, point, TSize{width, height});
    TgdDropDownForm* form = GetDropDownForm();
    form->SetBounds(point.X, point.Y, width, height);
}

void TgdBaseGrid::FitToWorkArea(Integer, Integer dataRow, TPoint& point, TSize size)
{
    RECT area{0, 0, 0, 0};
    SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
    // Moves a list that is too far right back to the edge: with the area ending at 1920, a list
    // 200 wide at 1800 starts at 1720. One wider than the area starts at its left side.
    if (point.X + size.cx > area.Right)
        point.X = IntMax(Integer(area.Left), Integer(area.Right) - size.cx);
    if (point.Y + size.cy > area.Bottom) {
        // Above the cell instead: from the cell's top, the line below it counted.
        Integer rowHeight = GetRowHeights(DisplayRowOf(dataRow));
        // With the list due at 1000, a row of 20, a line of 1 and a list 150 high, the top becomes
        // 1000 + 1 - 20 - 150 = 831. It is never placed above the top of the work area.
        point.Y = IntMax(Integer(area.Top), point.Y + vertLineWidth_ - rowHeight - size.cy);
    }
}

void TgdBaseGrid::CenterInWorkArea(TPoint& point, TSize size)
{
    RECT area{0, 0, 0, 0};
    SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
    point.X = (area.Right - area.Left - size.cx) / 2;
    point.Y = (area.Bottom - area.Top - size.cy) / 2;
}

// ---- opening, closing and taking a value -----------------------------------------------------------------

void TgdBaseGrid::BeginComboDropDown(Integer dataCol, Integer dataRow)
{
    // A recorded cell means that its drop-down event has fired and the roll-up has not yet
    // followed, so the event isn't fired a second time.
    if (dropDownDataCol_ >= 0)
        return;
    SetComboSearchText("");
    RecordDropDownCell(dataCol, dataRow, [&] { DoComboDropDown(GetComboList(), dataCol, Variant(dataRow)); });
}

void TgdBaseGrid::RecordDropDownCell(Integer dataCol, Integer dataRow, const std::function<void()>& fireDropDown)
{
    // The cell is recorded before its event fires, so that a handler opening the drop-down
    // again finds it opening rather than firing the event once more; a handler's failure
    // leaves nothing recorded.
    dropDownDataCol_ = dataCol;
    dropDownDataRow_ = dataRow;
    try {
        fireDropDown();
    } catch (...) {
        // -1 marks that no cell is recorded; BeginComboDropDown, EndComboDropDown and
        // PlaceDropDown test the column for it.
        dropDownDataCol_ = dropDownDataRow_ = -1;
        throw;
    }
}

// Opens the list for a cell: close what is open, prepare the list, fire the drop-down event, then
// size, locate, place and show. The sequence matters, because each step builds on the list as the
// one before left it.
void TgdBaseGrid::DropDownCombo(Integer dataCol, Integer dataRow)
{
    PrepareComboGrid();
    // Any open drop-down is closed and rolled up first. BeginComboDropDown would otherwise find
    // the old cell recorded and return without firing the event for the new one.
    CloseDropDowns(false);
    TgdDropDownForm* form = GetDropDownForm();
    TgdBaseGrid* list = GetComboList();
    form->HandleNeeded();
    list->HandleNeeded();
    // The list starts at its first row; OnComboInit may then place it elsewhere.
    if (list->GetRows() > 0) {
        TgdDrawLockScope lock(list);
        list->SetTopRow(1);
        if (CanReuseComboGrid())
            list->SetCurrentDataRow(1);
    }
    PrepareComboForCell(dataCol, dataRow);
    BeginComboDropDown(dataCol, dataRow);
    // A handler of the drop-down event that opened the list again has opened it in full.
    if (IsComboDroppedDown())
        return;
    try {
        // The size is set before the cell's value is looked up, because the top row that
        // ShowComboRow picks is limited by how many rows fit. Placing comes last and uses the
        // final size.
        FitDropDown(gridCombo_->GetDropDownCols(), gridCombo_->GetDropDownRows());
        ComboLocateCellValue();
        list->SelectCurrentRow(true);
        PlaceDropDown(list->GetWidth(), list->GetHeight());
        // At run time the mouse button that opened the list may still be down. The flag lets
        // PressMovedOntoList hand that press to the list once the pointer reaches it.
        listPressPending_ = !InDesignMode();
        ShowDropDownForm();
        list->Invalidate();
        Invalidate();
        // The focus goes back to the grid, so typed characters continue to reach the cell while
        // the list is open.
        if (CanFocus())
            SetFocus();
        AddDropDownHook(this);
    } catch (...) {
        // The list failed on its way open: it is given up as a closed one is, OnComboRollUp
        // following the OnComboDropDown it had, so that nothing stays open for the cell.
        // Should the roll-up handler fail as well, its failure is the one passed on.
        CloseComboDropDown(false, false);
        listPressPending_ = false;
        EndComboDropDown();
        throw;
    }
}

// At run time the list appears inside its own form. At design time it is moved onto the grid's
// form; if the grid has no form, the drop-down form serves then too.
void TgdBaseGrid::ShowDropDownForm()
{
    TgdBaseGrid* list = GetComboList();
    TCustomForm* owner = InDesignMode() ? GetParentForm(this) : nullptr;
    if (!owner) {
        GetDropDownForm()->SetEnabled(true);
        GetDropDownForm()->Show();
        return;
    }
    list->SetParent(owner);
    list->BringToFront();
}

bool TgdBaseGrid::IsComboDroppedDown()
{
    return gridCombo_ && dropDownForm_ && (dropDownForm_->GetVisible() || ListOnOwnerForm());
}

// Only hides the list and undoes the hook; the roll-up event is left to EndComboDropDown, which
// callers must run when this returns true. That split lets AcceptComboDropDown take the value in
// between.
bool TgdBaseGrid::CloseComboDropDown(bool activateParent, bool updateNow)
{
    if (!IsComboDroppedDown())
        return false;
    dropDownForm_->Hide();
    // A list shown on the grid's form goes back to the drop-down form; from then on
    // ListOnOwnerForm is false and the list counts as closed.
    if (ListOnOwnerForm())
        GetComboList()->SetParent(dropDownForm_);
    listPressPending_ = false;
    if (updateNow)
        Update();
    RemoveDropDownHook(this);
    if (activateParent)
        ShowActiveParentForm();
    return true;
}

// The grid's form, when it is the active one, comes to the front again.
void TgdBaseGrid::ShowActiveParentForm()
{
    TCustomForm* form = GetParentForm(this);
    if (form && form->GetActive())
        form->Show();
}

void TgdBaseGrid::EndComboDropDown()
{
    SetComboSearchText("");
    if (dropDownDataCol_ < 0)
        return;
    // The cell is copied and cleared before the event fires. A handler that opens a drop-down
    // again can then record its own cell, and a second call finds nothing to roll up.
    Integer dataCol = dropDownDataCol_, dataRow = dropDownDataRow_;
    dropDownDataCol_ = dropDownDataRow_ = -1;
    DoComboRollUp(GetComboList(), dataCol, Variant(dataRow));
    // The pointer rested on the list: the cell it is over now gets its mouse-over look.
    if (HandleAllocated()) {
        TPoint screen;
        GetCursorPos(&screen);
        TPoint at = ScreenToClient(screen);
        TrackHover(at.X, at.Y);
    }
}

// Closes either kind of drop-down. The date/time one is tried only if no combo list was open, and
// a roll-up is fired only for the one that was closed.
void TgdBaseGrid::CloseDropDowns(bool activateParent)
{
    if (CloseComboDropDown(activateParent, true))
        EndComboDropDown();
    else if (CloseDateTimeDropDown(activateParent, true))
        EndDateTimeDropDown();
}

// Takes the list's current row into the cell. The list is hidden before its value is read, and the
// roll-up event follows once the cell has the value. It also follows a failure, so each drop-down
// event keeps its counterpart.
void TgdBaseGrid::AcceptComboDropDown()
{
    if (!CloseComboDropDown(false, true))
        return;
    Variant value;
    try {
        GetComboValue(gridCombo_->GetValueCol(), value);
        AcceptDropDownValue(value);
    } catch (...) {
        UpdateEditor();
        // The text of a text cell is selected also when no value could be taken.
        if (GetCurrentControlType() == ctText)
            currentCell_->SelectAll();
        EndComboDropDown();
        throw;
    }
    UpdateEditor();
    EndComboDropDown();
    if (CanFocus())
        SetFocus();
}

// Handles a press that began on the cell's button and was dragged onto the open list. It returns
// true if the pointer is over the list, and the grid then no longer treats the press as its own.
bool TgdBaseGrid::PressMovedOntoList(Integer x, Integer y)
{
    if (!IsComboDroppedDown())
        return false;
    TgdDropDownForm* form = GetDropDownForm();
    TRect bounds{form->GetLeft(), form->GetTop(), form->GetLeft() + form->GetWidth(), form->GetTop() + form->GetHeight()};
    if (!PtInRect(bounds, ClientToScreen(TPoint{x, y})))
        return false;
    // The press leaves the cell button, which is drawn raised and hot under no pointer.
    RaisePressedButton();
    buttonPressed_ = false;
    // The grid's capture is released before StartListPress gives the capture to the list, or the
    // release here would take it away again.
    if (HoldsCapture())
        ReleaseCapture();
    if (listPressPending_)
        StartListPress();
    return true;
}

void TgdBaseGrid::StartListPress()
{
    listPressPending_ = false;
    TgdBaseGrid* list = GetComboList();
    // Without a current row there is nothing to start from. The pending flag has been cleared by
    // then, so the press is not offered a second time.
    if (list->curRow_ < 1)
        return;
    // The list goes on as if the press had started on its current row: the row follows
    // the pointer and the release takes it.
    list->SetMouseDownCell(list->curCol_, list->curRow_);
    list->mouseDownInGrid_ = true;
    list->RowBarMouseDown(TShiftState{ssLeft}, 0, list->curRow_, list->curCol_, 0);
    // Keeps the list from scrolling by itself at once if the pointer slips out of the rows;
    // GetAutoScrollRows lifts the guard when it is back inside.
    list->dropDownEntryGuard_ = true;
    SetCaptureControl(list);
}

// A release takes a value only if the list has a row selected, which is kind 2. ExtendLineDrag
// clears the mark while the pointer is outside the rows, so releasing there just closes the list.
void TgdBaseGrid::AcceptDropDownClick()
{
    TgdBaseGrid* list = GetComboList();
    if (list->GetRows() > 0 && list->GetCols() > 0 && list->GetSelectionKind() == 2) {
        AcceptComboDropDown();
        return;
    }
    UpdateEditor();
    CloseDropDowns(false);
    if (CanFocus())
        SetFocus();
}

// True if the cell may open one of the given kinds of drop-down: the grid is in an editing mode,
// the button type fits, the cell isn't read-only, and a date/time cell also has a definition to
// work with.
bool TgdBaseGrid::CanDropDownCell(Integer dataCol, Integer dataRow, TgdButtonTypes types)
{
    TgdDropDownStyle style = ddDropDown;
    TgdButtonType type = ButtonTypeAt(dataCol, dataRow, style);
    return (gridMode_ == gmEdit || gridMode_ == gmEditInsert) && types.Contains(type) &&
           !IsCellReadOnly(dataCol, dataRow) && (!IsDateTimeButton(type) || DateTimeDefAt(dataCol, dataRow));
}

// A second click on the same cell closes its list. For another cell DropDownCombo closes the old
// list itself before opening the new one.
void TgdBaseGrid::ToggleComboDropDown(Integer dataCol, Integer dataRow)
{
    if (IsComboDroppedDown() && dropDownDataCol_ == dataCol && dropDownDataRow_ == dataRow)
        CloseDropDowns(false);
    else
        DropDownCombo(dataCol, dataRow);
}

// Leaves value empty if the list has no current row, or if that row lies in frozen rows that can't
// be selected. An empty value means that the cell keeps what it has.
void TgdBaseGrid::GetComboValue(Integer valueCol, Variant& value)
{
    value = Variant();
    TgdBaseGrid* list = GetComboList();
    Integer row = list->GetCurrentDataRow();
    if (row <= 0 || (list->GetCurrentDisplayRow() <= list->GetFrozenRowCount() && !list->GetSelectFixed()))
        return;
    // The event is asked first, and a value it supplies is used in place of the list's own. For a
    // text cell it is turned into text.
    DoComboGetValue(list, GetCurrentDataCol(), Variant(GetCurrentDataRow()), Variant(row), value);
    TgdControlType type = GetCurrentControlType();
    if (!VarIsEmpty(value)) {
        if (type == ctText)
            value = Variant(VarToStr(value));
        return;
    }
    if (type == ctNone || valueCol == 0)
        return;
    value = list->ReadCellValue(valueCol, row);
    // A list row without a value there gives the cell no value at all.
    if (VarIsEmpty(value) && list->GetStoreData())
        value = EmptyValueOf(type);
}

void TgdBaseGrid::AcceptDropDownValue(const Variant& value)
{
    Variant converted = value;
    if (!VarIsEmpty(converted) && CheckCellValueType(GetCurrentControlType(), converted))
        converted = ConvertCellValue(GetCurrentControlType(), converted);
    SetCurrentCellValue(converted, true, true);
}

void TgdBaseGrid::SetCurrentCellValue(const Variant& value, bool selectText, bool)
{
    bool text = GetCurrentControlType() == ctText;
    try {
        // An empty or unchanged value is not written, so the cell sees no edit. The text is
        // selected in either case, and also when setting the value fails.
        if (!VarIsEmpty(value) && !VariantsEqual(value, currentCell_->GetValue()))
            currentCell_->SetValue(value, true, true);
    } catch (...) {
        if (selectText && text)
            currentCell_->SelectAll();
        throw;
    }
    if (selectText && text)
        currentCell_->SelectAll();
}

// ---- searching the list ------------------------------------------------------------------------------------

void TgdBaseGrid::DoComboCompareValue(const String& comboString, const String& cellString, Integer& result)
{
    if (OnComboCompareValue)
        OnComboCompareValue(this, comboString, cellString, result);
}

void TgdBaseGrid::DoComboLCompareValue(const String& comboString, const String& cellString, Integer length,
                                       Integer& result)
{
    if (OnComboLCompareValue)
        OnComboLCompareValue(this, comboString, cellString, length, result);
}

// Compares up to length characters of a list text with a cell text: below 0 the list text comes
// first, 0 means equal, above 0 it comes after. The searches rely on this sign.
Integer TgdBaseGrid::ComboCompare(const String& comboString, const String& cellString, Integer length)
{
    TgdComboCompareType type = GetGridCombo()->GetCompareType();
    // Both events get the same result variable in turn, so the second can overrule the first. If
    // neither is handled the result stays 0, which counts as equal.
    if (type == ctOwn) {
        Integer result = 0;
        DoComboCompareValue(comboString, cellString, result);
        DoComboLCompareValue(comboString, cellString, length, result);
        return result;
    }
    // Comparing no characters would make any two texts equal. Here an empty text equals only
    // another empty one and sorts before the rest, so a blank list row does not match typed text.
    if (length <= 0)
        return comboString.empty() && cellString.empty() ? 0 : !comboString.empty() ? 1 : -1;
    return type == ctCaseSensitive ? AnsiStrLComp(comboString.c_str(), cellString.c_str(), Cardinal(length))
                                   : AnsiStrLIComp(comboString.c_str(), cellString.c_str(), Cardinal(length));
}

bool TgdBaseGrid::ComboValuesEqual(const String& a, const String& b)
{
    return a.size() == b.size() && ComboCompare(a, b, Integer(a.size())) == 0;
}

// Goes through the combo's own comparison, so with a case-insensitive combo "a" also matches
// "Apple".
bool TgdBaseGrid::BeginsWith(const String& value, char ch)
{
    return !value.empty() && ComboValuesEqual(value.substr(0, 1), String(1, ch));
}

String TgdBaseGrid::ComboListText(Integer row)
{
    Variant value = GetComboList()->ReadCellValue(gridCombo_->GetValueCol(), row);
    return VarIsEmpty(value) || VarIsNull(value) ? String() : VarToStr(value);
}

String TgdBaseGrid::CurrentCellText()
{
    Variant value = currentCell_->GetValue();
    return VarIsEmpty(value) || VarIsNull(value) ? String() : VarToStr(value);
}

// Needs a value column sorted the way ComboCompare orders it, and found set to false by the
// caller, since it only ever sets it to true. length is the shortest common beginning that counts
// as a match.
Integer TgdBaseGrid::ComboBinarySearch(const String& text, Integer length, bool& found)
{
    Integer low = 1, high = GetComboList()->GetRows(), result = 0;
    while (low <= high) {
        Integer middle = (low + high) / 2;
        String value = ComboListText(middle);
        Integer common = IntMin(Integer(value.size()), Integer(text.size()));
        Integer order = ComboCompare(value, text, common);
        if (order > 0) {
            high = middle - 1;
        } else if (order < 0 || common < length) {
            low = middle + 1;
        } else {
            // A match is noted, but the search goes on for a better one. In Ann, Bea, Bern, Bert,
            // Cy the text "Ber" first meets row 3, then looks in rows 1 and 2, finds none and
            // keeps row 3, the first that begins with it.
            found = true;
            result = middle;
            // Raising the limit means that a later match must share at least as many characters to
            // replace this one.
            length = common;
            if (text.size() < value.size())
                high = middle - 1;
            else if (text.size() > value.size())
                low = middle + 1;
            else
                break;
        }
    }
    if (found)
        return result;
    // The row before where the text would stand.
    return IntMax(1, IntMin(low - 1, GetComboList()->GetRows()));
}

Integer TgdBaseGrid::ComboLinearSearch(const String& text, Integer length, bool& found)
{
    Integer best = 0, bestLength = -1;
    for (Integer row = 1; row <= GetComboList()->GetRows(); ++row) {
        String value = ComboListText(row);
        Integer common = IntMin(Integer(text.size()), Integer(value.size()));
        // Only a longer match replaces the best so far, so of equal ones the first row stays. For
        // "Berlin" against B, Ber, Berg, rows 1 and 2 match with 1 and 3 characters, while Berg
        // fails at its fourth; row 2 is the result.
        if (common <= bestLength || ComboCompare(value, text, common) != 0)
            continue;
        best = row;
        bestLength = common;
        if (common == Integer(text.size()))
            break;
    }
    // The best row is returned even if too little of the text matched; found tells the two apart.
    found = best > 0 && bestLength >= length;
    return best;
}

// Looks up a text with the search that fits the list. With wholeText all of it has to match,
// otherwise the first character is enough. An empty text gives the first row with found left
// false, and a search without a result gives the current row.
Integer TgdBaseGrid::LocateComboValue(const String& text, bool wholeText, bool& found)
{
    found = false;
    TgdBaseGrid* list = GetComboList();
    Integer result = text.empty() ? IntMin(1, list->GetRows()) : list->GetCurrentDataRow();
    if (text.empty())
        return result;
    Integer length = wholeText ? Integer(text.size()) : 1;
    Integer row = GetGridCombo()->GetValueColSorted() ? ComboBinarySearch(text, length, found)
                                                      : ComboLinearSearch(text, length, found);
    return row > 0 ? row : result;
}

void TgdBaseGrid::ShowComboRow(Integer row)
{
    TgdBaseGrid* list = GetComboList();
    if (row == list->GetCurrentDataRow())
        return;
    TgdDrawLockScope lock(list);
    list->SetCurrentDataRow(row);
    Integer shown = gridCombo_->GetDropDownRows();
    // For 7 rows shown and row 20, asBottom starts the view at 14, asCenter at 17, and the other
    // settings at 20. The result is then kept between 1 and the last possible top row.
    Integer top = row;
    switch (gridCombo_->GetAutoSearch()) {
    case asBottom: top = row - shown + 1; break;
    case asCenter: top = row - (shown - 1) / 2; break;
    default: break;
    }
    list->SetTopRow(IntMax(1, IntMin(top, IntMax(1, list->GetMaxTopRow()))));
}

void TgdBaseGrid::ComboLocateCellValue()
{
    if (GetGridCombo()->GetAutoSearch() == asNone)
        return;
    bool found = false;
    // found is ignored on purpose here: without a real match the list still moves to the nearest
    // row the search returned.
    ShowComboRow(LocateComboValue(CurrentCellText(), false, found));
}

// Finds the next row beginning with a character. A sorted list tries the row below and otherwise
// searches for the first such row; an unsorted one is read to its end and then from the top. If no
// other row fits, the unsorted search returns the current row.
Integer TgdBaseGrid::NextComboMatch(char ch)
{
    TgdBaseGrid* list = GetComboList();
    Integer current = list->GetCurrentDataRow(), rows = list->GetRows();
    if (gridCombo_->GetValueColSorted()) {
        if (current < rows && BeginsWith(ComboListText(current + 1), ch))
            return current + 1;
        bool found = false;
        return LocateComboValue(String(1, ch), true, found);
    }
    for (Integer row = current + 1; row <= rows; ++row)
        if (BeginsWith(ComboListText(row), ch))
            return row;
    for (Integer row = 1; row < current; ++row)
        if (BeginsWith(ComboListText(row), ch))
            return row;
    return current;
}

Integer TgdBaseGrid::SearchFirstLetter(char ch, bool& found)
{
    String cellText = CurrentCellText();
    Integer row = 0;
    // If the cell already holds a value with this letter, the key steps on to the next one, so
    // pressing it repeatedly walks through the matches. Any other cell text starts at the first
    // match.
    if (BeginsWith(cellText, ch)) {
        if (ComboValuesEqual(cellText, ComboListText(GetComboList()->GetCurrentDataRow()))) {
            row = NextComboMatch(ch);
        } else {
            bool located = false;
            row = LocateComboValue(cellText, false, located);
            if (BeginsWith(ComboListText(row), ch)) {
                // NextComboMatch counts from the list's current row, so the list has to stand on
                // the cell's value first.
                ShowComboRow(row);
                row = NextComboMatch(ch);
            } else {
                row = LocateComboValue(String(1, ch), true, located);
            }
        }
    } else {
        bool located = false;
        row = LocateComboValue(String(1, ch), true, located);
    }
    // The searches may return a nearest or current row that does not begin with the character,
    // hence the check before it counts as found.
    found = row > 0 && BeginsWith(ComboListText(row), ch);
    return row;
}

Integer TgdBaseGrid::SearchIncremental(char ch, bool& found)
{
    found = false;
    Cardinal now = GetTickCount();
    // The unsigned difference stays right when the tick counter wraps round to 0. After 2000
    // milliseconds without a key the next character starts a new search.
    if (Cardinal(now - comboSearchTick_) >= gdComboSearchTimeout)
        comboSearchText_.clear();
    Integer row = 0;
    if (!comboSearchText_.empty()) {
        String text = comboSearchText_ + ch;
        bool located = false;
        row = LocateComboValue(text, true, located);
        String value = ComboListText(row);
        if (located && value.size() >= text.size() && ComboValuesEqual(value.substr(0, text.size()), text)) {
            found = true;
            comboSearchText_ = text;
        } else if (comboSearchText_.size() == 1 && comboSearchText_[0] == ch) {
            row = SearchFirstLetter(ch, found);
        } else {
            row = 0;
        }
    } else {
        row = LocateComboValue(String(1, ch), true, found);
        if (found)
            comboSearchText_ = String(1, ch);
    }
    comboSearchTick_ = GetTickCount();
    return row;
}

// Answers a typed character with the value of the matching row. A sorted list collects characters
// into a growing text, an unsorted one goes by the first letter alone. value stays empty if
// nothing matches, and the get-value event is asked before the list's text is used.
void TgdBaseGrid::ComboSearchValue(char ch, Variant& value)
{
    value = Variant();
    TgdCombo* combo = GetGridCombo();
    if (combo->GetAutoSearch() == asNone)
        return;
    bool sorted = combo->GetValueColSorted();
    bool found = false;
    Integer row = sorted ? SearchIncremental(ch, found) : SearchFirstLetter(ch, found);
    if (!found || row <= 0)
        return;
    ShowComboRow(row);
    TgdBaseGrid* list = GetComboList();
    DoComboGetValue(list, GetCurrentDataCol(), Variant(GetCurrentDataRow()), Variant(list->GetCurrentDataRow()),
                    value);
    if (!VarIsEmpty(value))
        return;
    String text = ComboListText(row);
    if (!text.empty() && (sorted || BeginsWith(text, ch)))
        value = Variant(text);
}

// ---- completing typed text ----------------------------------------------------------------------------------

bool TgdBaseGrid::ComboAutoFill(bool onExit)
{
    PrepareComboForCell(GetCurrentDataCol(), GetCurrentDataRow());
    TgdCombo* combo = GetGridCombo();
    // Filling needs the combo's auto-fill and auto-search to be on and a text cell. On leaving the
    // cell it also needs afcOnExit, since only the case of the letters is then adjusted.
    if (!combo->GetAutoFill() || (onExit && combo->GetAutoFillConvertCase() != afcOnExit) ||
        combo->GetAutoSearch() == asNone || GetCurrentControlType() != ctText)
        return false;
    String text = CurrentCellText();
    if (text.empty())
        return false;
    bool found = false;
    Integer row = LocateComboValue(text, true, found);
    // The whole typed text has to match the beginning of a row; a partial match neither moves the
    // list nor changes the text.
    if (!found)
        return false;
    ShowComboRow(row);
    Variant value;
    DoComboGetValue(GetComboList(), GetCurrentDataCol(), Variant(GetCurrentDataRow()), Variant(row), value);
    if (VarIsEmpty(value)) {
        String listed = ComboListText(row);
        if (!listed.empty())
            value = Variant(listed);
    }
    ApplyComboAutoFill(value, combo->GetAutoFillConvertCase(), onExit);
    return true;
}

void TgdBaseGrid::ApplyComboAutoFill(const Variant& value, TgdConvertCase convertCase, bool onExit)
{
    if (VarIsEmpty(value) || VarIsNull(value))
        return;
    String typed = CurrentCellText(), listed = VarToStr(value);
    if (listed.size() < typed.size() || !ComboValuesEqual(listed.substr(0, typed.size()), typed))
        return;
    // With all characters typed, or on leaving the cell, only a difference in case is left to
    // apply. On exit "berlin" becomes "Berlin", while "ber" stays as typed; during editing this
    // needs afcOnEdit.
    if (listed.size() == typed.size() || onExit) {
        if (listed.size() != typed.size() || listed == typed || (!onExit && convertCase != afcOnEdit))
            return;
    }
    // The caret is read first because SetCurrentCellValue selects the whole text.
    Integer caret = currentCell_->GetSelStart();
    // For "ber" and the listed "Berlin", afcOnEdit gives "Berlin"; other settings keep what was
    // typed and give "berlin".
    String completed = onExit || convertCase == afcOnEdit ? listed : typed + listed.substr(typed.size());
    // Completing is an edit of the user's; it is not completed again while it is set.
    TgdFlagScope filling(autoFilling_);
    SetCurrentCellValue(Variant(completed), true, true);
    // The part that was added is selected from the caret on, so the next key replaces it. After
    // "ber" the caret is at 3 and "lin" is selected.
    currentCell_->SetSelStart(caret);
    if (Integer(completed.size()) > caret)
        currentCell_->SetSelLength(Integer(completed.size()) - caret);
}

// Only the ddDropDown style is filled; ButtonTypeAt reports the style through its last argument.
void TgdBaseGrid::ComboAutoFillOnExit()
{
    TgdDropDownStyle style = ddDropDown;
    if (GetCurrentControlType() == ctText &&
        ButtonTypeAt(GetCurrentDataCol(), GetCurrentDataRow(), style) == btCombo && style == ddDropDown)
        ComboAutoFill(true);
}

void TgdBaseGrid::ComboValueChanged(bool inserted)
{
    // Setting the completed text changes the cell again and would come back here, so autoFilling_
    // stops the second round.
    if (autoFilling_ || !HasCurrentCell())
        return;
    // Only typed or pasted text is completed: a deletion would fill back what it took.
    TgdDropDownStyle style = ddDropDown;
    bool fills = inserted && GetCurrentControlType() == ctText &&
                 ButtonTypeAt(GetCurrentDataCol(), GetCurrentDataRow(), style) == btCombo && style == ddDropDown;
    if (fills && ComboAutoFill(false))
        return;
    // If nothing was filled in, an open list still follows the text, also after a deletion.
    if (IsComboDroppedDown())
        ComboLocateCellValue();
}

// ---- date/time cells ----------------------------------------------------------------------------------------

TgdDateTimeDefComponent* TgdBaseGrid::DateTimeDefAt(Integer dataCol, Integer dataRow)
{
    // Looks for a date/time definition from the cell outwards: the cell's own, then the row's or
    // column's by drawing order, then the grid's default. The result can be null when none of them
    // is set, which CanDropDownCell checks for.
    if (dataCol < 1 || dataCol > GetCols() || dataRow < 1 || dataRow > GetRows())
        return nullptr;
    if (IsDateTimeButton(GetCellButtonType(dataCol, dataRow))) {
        TgdDateTimeDefComponent* own = GetCellDateTimeDef(dataCol, dataRow);
        return own ? own : dateTimeDef_;
    }
    TgdCol* col = gridCols_->GetCol(dataCol);
    bool rowHas = IsDateTimeButton(GetRowButtonType(dataRow));
    bool colHas = IsDateTimeButton(col->GetButtonType());
    TgdDateTimeDefComponent* def = nullptr;
    if (drawOverlap_ == doDrawRowOnTop)
        def = rowHas ? GetRowDateTimeDef(dataRow) : col->GetDateTimeDef();
    else
        def = colHas ? col->GetDateTimeDef() : GetRowDateTimeDef(dataRow);
    return def ? def : dateTimeDef_;
}

void TgdBaseGrid::GetCurrentCellDateTime(Variant& value)
{
    value = VariantToDateTime(currentCell_->GetValue());
}

void TgdBaseGrid::DateTimeDropDownValue(TgdDateTimeKind kind, Integer dataCol, Integer dataRow, Variant& value)
{
    TgdDateTimeDefComponent* def = DateTimeDefAt(dataCol, dataRow);
    // The event comes first and may replace the value or leave one that isn't a moment, such as a
    // ready-made text, which is then passed on unformatted.
    DoDateTimeGetValue(def, dataCol, Variant(dataRow), value);
    // A date or a floating-point number is a moment written as text; other values pass as
    // they are.
    if (VarType(value) != varDate && VarType(value) != varDouble && VarType(value) != varSingle)
        return;
    TDateTime moment = value.AsDouble();
    String format;
    switch (kind) {
    case dtkDate: format = BuildShortDateFormat(true); break;
    case dtkTime: format = FormatSettings.LongTimeFormat; break;
    case dtkDateTime:
        format = BuildShortDateFormat(false);
        // The whole part of a moment counts days and the fraction is the time of day. 45000 is
        // written as a date alone, 45000.5 with its time of noon added.
        if (moment != std::floor(moment))
            format = Trim(format) + " " + FormatSettings.LongTimeFormat;
        break;
    }
    format = ExpandTwoDigitYear(format);
    // The marker for morning and afternoon is taken out of the format if the locale has none.
    if (!LocaleHasAmPm())
        format = RemoveAmPmFormat(format);
    value = Variant(FormatDateTime(format, moment));
}
