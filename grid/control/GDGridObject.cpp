// The grid object: creation with its defaults, destruction, the error routines and the
// checks every accessor uses, design state, the grid's window timers, scaling and the
// window and component messages the grid handles itself.
#include "grid/control/GDGrid.h"
#include "grid/control/GDGridImpl.h"

#include "grid/base/GDColumns.h"
#include "grid/base/GDCurrentCell.h"
#include "grid/base/GDEditors.h"
#include "grid/base/GDMemCanvas.h"
#include "grid/base/GDPropElements.h"
#include "grid/base/GDRows.h"
#include "grid/base/GDStorage.h"

#include "platform/core/Format.h"
#include "platform/core/StringList.h"
#include "platform/core/Variant.h"
#include "platform/gfx/Bitmap.h"
#include "platform/ui/Forms.h"

// ---- creation and destruction ---------------------------------------------------------------

TgdBaseGrid::TgdBaseGrid(TComponent* AOwner)
    : TCustomGrid_gd(AOwner), loadingValue_(std::make_unique<Variant>())
{
    // The layout defaults the model objects are made with.
    TCustomGrid_gd::SetDefaultRowHeight(gdCreationRowHeight);
    TCustomGrid_gd::SetDefaultColWidth(gdCreationColWidth);
    SetOptions({});
    SetGridLineWidth(0);
    // Columns and rows stream their own sizes.
    SetSaveCellExtents(false);
    // The grid runs its own scroll bars.
    TCustomGrid_gd::SetScrollBars(ssNone);
    // Column 0 is the row bar, so the base grid gets one column more than the default number of
    // data columns: 5 default columns make a count of 6. Rows are counted the same way, with row 0
    // as the heading.
    SetColCount(GetDefaultCols() + 1);
    SetRowCount(GetDefaultRows() + 1);
    // The fixed counts come after the totals, since a fixed count has to stay below its total.
    SetFixedCols(1);
    SetFixedRows(1);

    cellProps_ = std::make_unique<TgdCellPropSet>(this);
    maskLink_ = std::make_unique<TgdGridMaskLink>(this);
    imageLink_ = std::make_unique<TgdGridImageLink>(this);
    dateTimeLink_ = std::make_unique<TgdGridDateTimeLink>(this);
    imageListIds_ = std::make_unique<TStringList>();
    workFont_ = std::make_unique<TFont>();
    xmlExport_ = std::make_unique<TgdXMLExport>();
    headingFont_ = std::make_unique<TFont>();
    headingFont_->Assign(TCustomGrid_gd::GetFont());
    // The handler is attached after the first Assign, so copying the grid's font does not reach
    // HeadingFontChanged while the rows, columns and editors are still to be made.
    headingFont_->OnChange = [this](TObject*) { HeadingFontChanged(); };
    InitModelObjects();
    CreateEditorControls();
    // This needs the controls that CreateEditorControls has just made. currentEditor_ is a second
    // pointer to one of them and owns nothing.
    currentEditor_ = editControl_;
    ApplyLineWidths();
}

// Brings the model to its starting state: both index maps become the identity, the selections and
// index sets get sizes that match the base grid's counts, and the rows, columns and current cell
// are created anew. The counts must therefore be set before the call.
void TgdBaseGrid::InitModelObjects()
{
    Integer colCount = GetColCount(), rowCount = GetRowCount();
    colMap_.resize(size_t(colCount));
    rowMap_.resize(size_t(rowCount));
    for (Integer i = 0; i < colCount; ++i)
        colMap_[size_t(i)] = i;
    for (Integer i = 0; i < rowCount; ++i)
        rowMap_[size_t(i)] = i;
    // Index 0 is left out of the visible lists, so a grid with 6 columns passes 5 here. The paint
    // code walks the fixed lines, 0 included, by their own index and uses these lists for the
    // scrolled ones.
    visibleCols_.SetCount(colCount - 1, 1);
    visibleRows_.SetCount(rowCount - 1, 1);
    colSelection_.SetSize(colCount);
    rowSelection_.SetSize(rowCount);
    changedRows_.SetSize(rowCount);
    colCellIndex_.SetCount(colCount);
    rowCellIndex_.SetCount(rowCount);
    // The current cell goes before the rows and columns are replaced and is made again after both
    // exist, so it does not outlive the objects it was created beside.
    currentCell_.reset();
    gridRows_.reset(CreateGridRows());
    gridCols_.reset(CreateGridCols());
    currentCell_.reset(CreateCurrentCell());
    // Column 0 is the row bar and row 0 the heading.
    rowBarWidthFixed_ = headingHeightFixed_ = true;
    // Both flags are up just for these two calls, which hand the stored bar width and heading
    // height to column 0 and row 0. The fixed extents are worked out afterwards from sizes that
    // are already in place.
    gridCols_->GetCol(0)->SetWidth(rowBarWidth_);
    gridRows_->GetRow(0)->SetHeight(headingHeight_);
    rowBarWidthFixed_ = headingHeightFixed_ = false;
    UpdateFixedWidth();
    UpdateFixedHeight();
}

TgdBaseGrid::~TgdBaseGrid()
{
    // From here on IsDestroying() holds and IsUpdating() with it, so the invalidations set off by
    // the teardown below are dropped, and losing the focus redraws no focus mark.
    Destroying();
    // The focus leaves the grid and its editors while they are all still controls: their
    // form takes it, so that the screen no longer names the grid as the focused control.
    LetGoOfFocus();
    StopTimer(gdButtonTimer);
    StopTimer(gdSpinTimer);
    // The list is held by reference so that each search sees the removal before it. The loop also
    // covers a grid that stands in the list more than once, and it ends because RemoveDropDownHook
    // takes an entry out each time.
    const std::vector<GridHost*>& open = DropDownGrids();
    while (std::find(open.begin(), open.end(), static_cast<GridHost*>(this)) != open.end())
        RemoveDropDownHook(this);
    // Release pairs with the one Allocate this grid made in its first buffered paint; a grid that
    // was not painted that way has nothing to give back.
    if (memCanvasAllocated_)
        PaintMemoryCanvas().Release();
    // The columns, rows and cells tell the grid about their combos and definitions as
    // they go: they go while everything they ask of it is still there.
    gridCombo_.reset();
    // The set is emptied here but not freed. The object itself stays until the members are
    // destroyed, so calls made while the rows and columns go still find it.
    cellProps_->Clear();
    currentCell_.reset();
    gridCols_.reset();
    gridRows_.reset();
    // The drop-down forms are owned by the grid but go now, while it is a control (a form
    // that goes asks the screen's focused control for its form), and after every combo,
    // whose list may stand on them.
    delete dropDownForm_;
    dropDownForm_ = nullptr;
    delete dateTimeForm_;
    dateTimeForm_ = nullptr;
    dateTimeControl_ = nullptr;
    store_.reset();
    delete editControl_;
    delete checkControl_;
    delete pictureControl_;
    delete defaultControl_;
    editControl_ = nullptr;
    checkControl_ = nullptr;
    pictureControl_ = defaultControl_ = nullptr;
    // This pointer may equal one of the four deleted above, so it is cleared and not deleted.
    currentEditor_ = nullptr;
    if (dateTimeDef_)
        dateTimeLink_->UnlinkFrom(dateTimeDef_);
}

// Moves the Windows focus to the parent form if the grid or one of its child windows, such as an
// editor, has it. Without a window, without a focused window, or with the focus elsewhere it does
// nothing, so destroying a grid in the background does not disturb the user's input.
void TgdBaseGrid::LetGoOfFocus()
{
    HWND focus = ::GetFocus();
    if (!HandleAllocated() || !focus || (focus != GetHandle() && !IsChild(GetHandle(), focus)))
        return;
    if (TCustomForm* form = GetParentForm(this); form && form->HandleAllocated())
        ::SetFocus(form->GetHandle());
}

// GetColCount() includes the row bar, so the collection also holds a column 0, which
// InitModelObjects sizes right after this.
TgdGridCols* TgdBaseGrid::CreateGridCols() { return new TgdGridCols(GetColCount(), this); }

TgdGridRows* TgdBaseGrid::CreateGridRows() { return new TgdGridRows(GetRowCount(), this); }

TgdCurrentCell* TgdBaseGrid::CreateCurrentCell() { return new TgdCurrentCell(this); }

// Creates the four editors with the grid as their owner. The text and checkbox editors go through
// setUp and report to the grid's handlers; the picture and default controls are left without these
// events.
void TgdBaseGrid::CreateEditorControls()
{
    auto setUp = [this](TgdCustomGridControl* editor) {
        // Parks the editor just above the client area: with a height of 20 it gets top -20 and
        // ends at 0, so it does not show before it is placed over a cell.
        editor->SetTop(-editor->GetHeight());
        editor->SetLeftMargin(3);
        editor->SetCursor(GetCursor());
        editor->SetFocusControl(this);
        // The events keep a plain pointer to this grid. That holds because the destructor deletes
        // the editors before the grid itself is gone.
        editor->SetOnEditChange(TgdEditChangeEvent(this, &TgdBaseGrid::EditorEditChange));
        editor->SetOnValueChanged(TgdValueChangedEvent(this, &TgdBaseGrid::EditorValueChanged));
        editor->SetOnStartEdit(TgdStartEditEvent(this, &TgdBaseGrid::EditorCanStartEdit));
        editor->SetOnCanChange(TgdCanChangeEvent(this, &TgdBaseGrid::EditorIsReadOnly));
        editor->SetOnUndoRequest(TgdUndoRequestEvent(this, &TgdBaseGrid::EditorUndo));
        editor->SetOnWantKey(TgdWantKeyEvent(this, &TgdBaseGrid::EditorWantsKey));
        editor->SetOnInvalidMaskEdit(TgdInvalidMaskEditEvent(this, &TgdBaseGrid::EditorInvalidKeys));
        editor->SetOnAdjustSize(TgdAdjustSizeEvent(this, &TgdBaseGrid::EditorTextResized));
        editor->SetOnKeyDown(TKeyEvent(this, &TgdBaseGrid::EditorKeyDownEvent));
        editor->SetOnKeyPress(TKeyPressEvent(this, &TgdBaseGrid::EditorKeyPressEvent));
        editor->SetOnKeyUp(TKeyEvent(this, &TgdBaseGrid::EditorKeyUpEvent));
        editor->SetOnEditKeyDown(TKeyEvent(this, &TgdBaseGrid::EditorKeyDown));
        editor->SetOnEditKeyPress(TKeyPressEvent(this, &TgdBaseGrid::EditorKeyPressChar));
        editor->SetOnClick(TNotifyEvent(this, &TgdBaseGrid::EditorClick));
        editor->SetOnDblClick(TNotifyEvent(this, &TgdBaseGrid::EditorDblClick));
        editor->SetOnMouseDown(TMouseEvent(this, &TgdBaseGrid::EditorMouseDown));
        editor->SetOnMouseMove(TMouseMoveEvent(this, &TgdBaseGrid::EditorMouseMove));
        editor->SetOnMouseUp(TMouseEvent(this, &TgdBaseGrid::EditorMouseUp));
        editor->SetOnDragDrop(TDragDropEvent(this, &TgdBaseGrid::EditorDragDrop));
        editor->SetOnDragOver(TDragOverEvent(this, &TgdBaseGrid::EditorDragOver));
        editor->SetOnEndDrag(TEndDragEvent(this, &TgdBaseGrid::EditorEndDrag));
        editor->SetOnStartDrag(TStartDragEvent(this, &TgdBaseGrid::EditorStartDrag));
    };
    editControl_ = new TgdEditGridControl(this);
    setUp(editControl_);
    checkControl_ = new TgdCheckGridControl(this);
    setUp(checkControl_);
    checkControl_->SetCheckBoxStyle(stCheck);
    checkControl_->SetAllowGrayed(false);
    checkControl_->SetCheckBoxValues(checkBoxValues_);
    pictureControl_ = new TgdDefaultGridControl(this);
    defaultControl_ = new TgdDefaultGridControl(this);
}

// Gives the two interactive editors their place in the window tree. With a parent control the grid
// becomes their parent; a grid that was itself put into a bare window handle has no parent, and
// there the editors are attached by handle.
void TgdBaseGrid::AttachEditorControls()
{
    if (!TCustomGrid_gd::HandleAllocated())
        return;
    for (TgdCustomGridControl* editor : {static_cast<TgdCustomGridControl*>(editControl_),
                                         static_cast<TgdCustomGridControl*>(checkControl_)}) {
        if (GetParent()) {
            // A handle left from an earlier attachment is taken off first, so that the editor does
            // not hold a bare parent window and a parent control at once.
            editor->SetParentWindow(nullptr);
            editor->SetParent(this);
        } else {
            editor->SetParentWindow(GetHandle());
        }
    }
}

// Runs whenever the window is made, also when it is made again. The base call has to come first,
// because AttachEditorControls returns without doing anything as long as there is no handle.
void TgdBaseGrid::CreateWnd()
{
    TCustomGrid_gd::CreateWnd();
    AttachEditorControls();
    SetCurrentPosition(curCol_, curRow_, false, false);
    // Reset here as well, since SetCurrentPosition clears it only when the data cell changes, and
    // it has just been given the position that was already current.
    editorSelectMode_ = 0;
    UpdateEditor();
    UpdateScrollBars();
}

String TgdBaseGrid::GetVersion() const { return "2.20.24"; }

// ---- design state and loading -------------------------------------------------------------

bool TgdBaseGrid::IsDesigning() const { return GetComponentState().Contains(csDesigning); }

bool TgdBaseGrid::IsLoading() const { return GetComponentState().Contains(csLoading); }

bool TgdBaseGrid::IsDestroying() const { return GetComponentState().Contains(csDestroying); }

// A combo grid answers with the mode of the grid that owns it. A grid without an owner grid is in
// design mode by its component state or by the mark assignedFromDesign_.
bool TgdBaseGrid::InDesignMode()
{
    if (TgdBaseGrid* owner = GetOwnerBaseGrid())
        return owner->InDesignMode();
    return IsDesigning() || assignedFromDesign_;
}

bool TgdBaseGrid::EventsEnabled() const { return !IsLoading(); }

// ---- errors and checks ------------------------------------------------------------------------

namespace {

// Names the grid a user knows: a grid called Orders gives "Orders: ", while its combo grid, which
// has an owner, gives "Orders.Combo: ".
String ErrorPrefix(const TgdBaseGrid* grid)
{
    if (TgdBaseGrid* owner = grid->GetOwnerBaseGrid())
        return owner->GetName() + ".Combo: ";
    return grid->GetName() + ": ";
}

// Accepts whole-number types alone. A boolean or floating-point variant gets false, and so a
// checkbox column rejects it.
bool IsIntegerVariant(const Variant& v)
{
    switch (VarType(v)) {
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord:
    case varLongWord: case varInt64:
        return true;
    default:
        return false;
    }
}

} // namespace

// This throws and does not come back, so callers need no return after it.
void TgdBaseGrid::GridError(const String& message) { throw EInvalidGridOperation(ErrorPrefix(this) + message); }

void TgdBaseGrid::MaskError(const String& message) { throw EgdMaskError(ErrorPrefix(this) + message); }

// Either throws or returns true; false is not a result a caller has to handle.
bool TgdBaseGrid::CanGetCellProperty()
{
    if (insideCellLoaded_)
        GridError("Cannot get Cell property value while in OnCellLoaded event");
    return true;
}

// Like CanGetCellProperty, this reports a bad value by throwing and otherwise returns true. Design
// mode skips the check, and control types without a case of their own take whatever value they are
// given.
bool TgdBaseGrid::CheckCellValueType(TgdControlType type, const Variant& value)
{
    if (InDesignMode())
        return true;
    switch (type) {
    case ctText:
        if (!VarIsStr(value))
            GridError("Invalid cell value. A text column requires a value of type string");
        break;
    // Null passes for a checkbox, while the text and picture cases reject it.
    case ctCheck:
        if (!IsIntegerVariant(value) && !VarIsStr(value) && !VarIsNull(value))
            GridError("Invalid cell value. A checkbox column requires a value of type TCheckBoxState or string");
        break;
    case ctPicture:
        if (!IsIntegerVariant(value) && VarType(value) != varString)
            GridError("Invalid cell value. A picture column requires a value of type TBitmap or string");
        break;
    default:
        break;
    }
    return true;
}

// ---- the grid's window timers -----------------------------------------------------------------

void TgdBaseGrid::StartTimer(UINT_PTR id, UINT interval, bool restart)
{
    // The id is also the index into timers_, so an unknown id has to be turned away before the
    // array is read. StopTimer and TimerRunning keep the same rule.
    if (id != gdButtonTimer && id != gdSpinTimer)
        return;
    // A timer that already runs keeps its old interval unless restart is set; then it is stopped
    // and started with the new one.
    if (timers_[id]) {
        if (!restart)
            return;
        StopTimer(id);
    }
    if (!TCustomGrid_gd::HandleAllocated())
        return;
    SetTimer(GetHandle(), id, interval, nullptr);
    timers_[id] = true;
}

void TgdBaseGrid::StopTimer(UINT_PTR id)
{
    if (id != gdButtonTimer && id != gdSpinTimer)
        return;
    if (timers_[id] && TCustomGrid_gd::HandleAllocated())
        KillTimer(GetHandle(), id);
    // The mark is cleared even without a window to ask, because Windows drops a window's timers
    // together with the window.
    timers_[id] = false;
}

bool TgdBaseGrid::TimerRunning(UINT_PTR id) const
{
    return (id == gdButtonTimer || id == gdSpinTimer) && timers_[id];
}

// ---- scaling ---------------------------------------------------------------------------------------

void TgdBaseGrid::ScaleFont(TFont* font, Integer M, Integer D)
{
    // MulDiv rounds to the nearest whole number: size 9 scaled by 144/96 is 13.5 and becomes 14.
    // Scaling there and back may therefore not return the old size.
    if (font)
        font->SetSize(MulDiv(font->GetSize(), M, D));
}

// The base class scales the control itself in any case. The contents follow only for a real change
// of scale with auto scaling on, and the editor is reset last, when sizes and fonts are final.
void TgdBaseGrid::ChangeScale(Integer M, Integer D)
{
    TCustomGrid_gd::ChangeScale(M, D);
    if (M == D || !GetAutoScale())
        return;
    if (!headingParentFont_) {
        // The flag is up while OnChange runs, marking this change of the heading font as the
        // grid's own. A heading that follows its parent's font is not scaled here but gets its
        // font with CM_PARENTFONTCHANGED.
        TgdFlagScope keep(headingFontApplying_);
        ScaleFont(headingFont_.get(), M, D);
    }
    SetHeadingHeight(MulDiv(headingHeight_, M, D));
    if (!IsDesigning())
        dropDownRowHeight_ = MulDiv(dropDownRowHeight_, M, D);
    SetRowBarWidth(MulDiv(rowBarWidth_, M, D));
    ScaleCols(M, D, true, true);
    ScaleRows(M, D, true, true);
    ScaleCells(M, D, true);
    ResetEditor(false);
}

namespace {

// A combo's grid that is not a control is passed over. One that is scales itself, and
// GetAutoScale() sends it to its owner's setting, so both grids follow the same choice.
void ScaleComboGrid(TgdCombo* combo, Integer M, Integer D)
{
    if (!combo)
        return;
    if (auto* grid = dynamic_cast<TControl*>(combo->GetGrid()))
        grid->ScaleBy(M, D);
}

} // namespace

// Scales the data columns, their own fonts and the grids of their combos. The combos are scaled
// whatever widths and fonts say; a font shared with the parent is left alone, as it would
// otherwise be scaled a second time.
void TgdBaseGrid::ScaleCols(Integer M, Integer D, bool widths, bool fonts)
{
    Integer cols = GetCols();
    // The widths are noted before the default width changes, since that change may alter them.
    // Scaling an altered width again would give a wrong result: 64 at 120/96 is 80, and a second
    // pass would make it 100. Entry 0 stays unused so that the index is the column number.
    std::vector<Integer> old(size_t(cols + 1), 0);
    for (Integer c = 1; c <= cols; ++c)
        old[size_t(c)] = gridCols_->GetCol(c)->GetWidth();
    {
        // The width notifications wait until every column has its width.
        TgdFlagScope hold(inWidthsChanged_);
        if (widths) {
            TCustomGrid_gd::SetDefaultColWidth(MulDiv(GetDefaultColWidth(), M, D));
            for (Integer c = 1; c <= cols; ++c)
                gridCols_->GetCol(c)->SetWidth(MulDiv(old[size_t(c)], M, D));
        }
        for (Integer c = 1; c <= cols; ++c) {
            TgdCol* col = gridCols_->GetCol(c);
            if (fonts && !col->GetParentFont())
                ScaleFont(col->GetFont(), M, D);
            ScaleComboGrid(col->GetCombo(), M, D);
        }
    }
    // The one notification comes after the block, when inWidthsChanged_ is down again and the
    // columns have their final widths.
    if (widths)
        ColWidthsChanged();
}

void TgdBaseGrid::ScaleRows(Integer M, Integer D, bool heights, bool fonts)
{
    if (M == D)
        return;
    Integer rows = GetRows();
    {
        TgdFlagScope hold(inHeightsChanged_);
        std::vector<Integer> old(size_t(rows + 1), 0);
        for (Integer r = 1; r <= rows; ++r)
            if (TgdRow* row = gridRows_->GetRow(r))
                old[size_t(r)] = row->GetHeight();
        if (heights)
            TCustomGrid_gd::SetDefaultRowHeight(MulDiv(GetDefaultRowHeight(), M, D));
        for (Integer r = 1; r <= rows; ++r) {
            // A row may have no object, unlike the columns above. Such a row has no height, font
            // or combo of its own to scale and is passed over in both loops.
            TgdRow* row = gridRows_->GetRow(r);
            if (!row)
                continue;
            if (heights)
                row->SetHeight(MulDiv(old[size_t(r)], M, D));
            if (fonts && !row->GetParentFont())
                ScaleFont(row->GetFont(), M, D);
            ScaleComboGrid(row->GetCombo(), M, D);
        }
    }
    if (heights)
        RowHeightsChanged();
}

void TgdBaseGrid::ScaleCells(Integer M, Integer D, bool fonts) { ScalePropElements(*cellProps_, M, D, fonts); }

void TgdBaseGrid::ScalePropElements(const TgdCustomPropSet& set, Integer M, Integer D, bool fonts)
{
    // CreateList hands over a list that this function must free, which the unique_ptr does also on
    // an exception. Its items count from 1.
    std::unique_ptr<TgdSetList> list(set.CreateList());
    for (Integer i = 1; i <= list->GetCount(); ++i) {
        auto* element = static_cast<TgdCustomPropElement*>(list->GetItem(i));
        if (fonts && !element->GetParentFont())
            ScaleFont(element->GetOwnFont(), M, D);
        ScaleComboGrid(element->GetCombo(), M, D);
    }
}

bool TgdBaseGrid::GetAutoScale() const
{
    if (TgdBaseGrid* owner = GetOwnerBaseGrid())
        return owner->GetAutoScale();
    return autoScale_;
}

// Setting this on a combo grid has no effect, because its value is read from the owner.
void TgdBaseGrid::SetAutoScale(bool value)
{
    if (!GetOwnerBaseGrid())
        autoScale_ = value;
}

// ---- messages ------------------------------------------------------------------------------------

Integer TgdBaseGrid::FindColByAccelerator(Word key)
{
    // The search goes by display order, so with two headings that share an accelerator the
    // leftmost column wins. The result is a data column, or -1 without a match; a heading "&Name"
    // answers to the key N.
    for (Integer display = 1; display <= GetCols(); ++display) {
        TgdCol* col = ColAt(display);
        if (col && IsAccel(key, col->GetHeading()))
            return DataColAt(display);
    }
    return -1;
}

// Inside the size message OnResize waits until the view fits the new size.
void TgdBaseGrid::Resize()
{
    if (!inSizeMessage_)
        TCustomGrid_gd::Resize();
}

// A case that has dealt with its message returns; one that breaks leaves it to the base class at
// the end. Several cases call the base first and then add to its result or redraw.
void TgdBaseGrid::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_HSCROLL:
    case WM_VSCROLL:
        // Windows sends a null scroll bar handle for the window's own bars. A message from a
        // separate scroll bar control carries its handle and goes on to the base class.
        if (!MessageAs<TWMScroll>(Message).ScrollBar) {
            HandleScrollMessage(Message.Msg == WM_VSCROLL, MessageAs<TWMScroll>(Message));
            return;
        }
        break;
    case WM_SIZE:
        {
            TgdFlagScope sizing(inSizeMessage_);
            TCustomGrid_gd::Dispatch(Message);
        }
        // The steps build on each other: the view is fitted to the new size first, then the
        // drop-down, then OnResize may run, and the scroll bars come last so that they include
        // what the handler changed. Resize() of the base is called directly, past the override
        // above.
        CheckTopLeft(false);
        RefitDropDown();
        if (!GetComponentState().Contains(csLoading))
            TCustomGrid_gd::Resize();
        UpdateScrollBars();
        return;
    case WM_TIMER:
        if (Message.WParam == gdSpinTimer) {
            SpinTimerTick();
            return;
        }
        if (Message.WParam == gdButtonTimer) {
            HoverTimerTick();
            return;
        }
        break;
    case WM_SETCURSOR:
        if (IsDesigning() && LOWORD(Message.LParam) == HTCLIENT) {
            SetDesignCursor();
            Message.Result = 1;
            return;
        }
        // The window under the mouse has to be the grid itself, so that an editor keeps its own
        // cursor. A result of 1 stops Windows from setting the default cursor afterwards.
        if (cellCursors_ && LOWORD(Message.LParam) == HTCLIENT &&
            reinterpret_cast<HWND>(Message.WParam) == GetHandle() && SetCursorFromPosition()) {
            Message.Result = 1;
            return;
        }
        break;
    case WM_ERASEBKGND:
        if (!IsDesigning()) {
            // Every pixel is painted by the grid itself.
            Message.Result = 1;
            return;
        }
        break;
    case WM_GETDLGCODE: {
        TCustomGrid_gd::Dispatch(Message);
        // The bits are added to the base's answer, not put in its place. GetKeyState is negative
        // while a key is held, so the test below wants Ctrl up and leaves Ctrl+Tab to the form.
        Message.Result |= DLGC_WANTCHARS;
        // Tab moves between cells wherever the grid navigates them.
        if (wantTabs_ && GetKeyState(VK_CONTROL) >= 0 && (EditModeActive() || EditorAllowed()))
            Message.Result |= DLGC_WANTTAB;
        // Escape is the grid's while something is edited or open, else its form's.
        if (GetKeyState(VK_ESCAPE) < 0) {
            bool wants = false;
            EditorWantsKey(this, VK_ESCAPE, wants);
            if (wants)
                Message.Result |= DLGC_WANTALLKEYS;
        }
        return;
    }
    case WM_PAINT:
        // Returning without the base call leaves the update region invalid, so Windows asks for
        // this paint again.
        if (!CanDraw())
            return;
        // What was asked of the scroll bars while the grid could not draw (another grid
        // held the paint canvas) is made now, also when the paint fails.
        try {
            TCustomGrid_gd::Dispatch(Message);
        } catch (...) {
            RunPendingScrollWork();
            throw;
        }
        RunPendingScrollWork();
        return;
    case WM_SETFOCUS:
        TCustomGrid_gd::Dispatch(Message);
        if (!IsDestroying())
            ShowFocus(false);
        return;
    case WM_KILLFOCUS:
        TCustomGrid_gd::Dispatch(Message);
        // LetGoOfFocus in the destructor brings this message when teardown has already begun; the
        // check keeps the grid from redrawing then.
        if (!IsDestroying() && (!alwaysShowEditor_ || ShowsFocusMark(curCol_, curRow_, false)))
            InvalidateFocusRect(curCol_, curRow_, false);
        return;
    case WM_CUT:
        currentCell_->CutToClipboard();
        return;
    case WM_COPY:
        currentCell_->CopyToClipboard();
        return;
    case WM_PASTE:
        currentCell_->PasteFromClipboard();
        return;
    case CM_CURSORCHANGED:
        TCustomGrid_gd::Dispatch(Message);
        // The editors got a copy of the cursor when they were made, so a change has to be passed
        // on to them.
        editControl_->SetCursor(GetCursor());
        checkControl_->SetCursor(GetCursor());
        return;
    case CM_DESIGNHITTEST: {
        // A form designer lets the grid have the mouse only for sizing rows and columns.
        auto& m = MessageAs<TCMHitTest>(Message);
        // The conditional covers the whole "or": the answer is 1 while a sizing is under way or
        // when the point lies on a sizing edge.
        Message.Result = IsSizingStatus(mouseStatus_) || HitSizing(m.XPos, m.YPos) != msNone ? 1 : 0;
        return;
    }
    case CM_DIALOGCHAR: {
        Word key = MessageAs<TCMDialogChar>(Message).CharCode;
        Integer dataCol = CanFocus() && !IsComboGrid() ? FindColByAccelerator(key) : -1;
        if (dataCol >= 0) {
            DoHeadingClick(dataCol);
            Message.Result = 1;
            return;
        }
        break;
    }
    case CM_FONTCHANGED: {
        TCustomGrid_gd::Dispatch(Message);
        // The columns and rows listed here are brought up to date one by one, before
        // CellFontsChanged lets the grid react to the result as a whole.
        for (Integer i = 0; i < fontKeepingCols_.GetCount(); ++i)
            if (TgdCol* col = gridCols_->GetCol(fontKeepingCols_.GetItem(i)))
                col->UpdateParentFont();
        for (Integer i = 0; i < fontKeepingRows_.GetCount(); ++i)
            if (TgdRow* row = gridRows_->GetRow(fontKeepingRows_.GetItem(i)))
                row->UpdateParentFont();
        CellFontsChanged();
        if (dropDownForm_)
            dropDownForm_->SetFont(GetFont());
        return;
    }
    case CM_PARENTFONTCHANGED:
        TCustomGrid_gd::Dispatch(Message);
        if (headingParentFont_) {
            // A nonzero WParam means that the message carries the font in LParam; otherwise it is
            // read from the parent. With neither, the heading keeps the font it has.
            TFont* font = Message.WParam ? reinterpret_cast<TFont*>(Message.LParam)
                                         : (GetParent() ? GetParent()->GetFont() : nullptr);
            if (font) {
                TgdFlagScope keep(headingFontApplying_);
                headingFont_->Assign(font);
            }
        }
        return;
    default:
        break;
    }
    TCustomGrid_gd::Dispatch(Message);
}
