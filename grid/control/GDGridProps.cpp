// The writers of the grid's published settings and what each change does: repaint, reset
// the editor, refresh the focus mark, or follow through to columns, rows and editors.
#include "grid/control/GDGrid.h"
#include "grid/control/GDGridImpl.h"

#include "platform/core/Variant.h"

#include "grid/base/GDColumns.h"
#include "grid/base/GDCurrentCell.h"
#include "grid/base/GDEditors.h"
#include "grid/base/GDRows.h"

#include "platform/gfx/Bitmap.h"
#include "platform/stdctrls/Menus.h"

namespace {

// Stores the value; true when it changed.
template <class T>
bool Store(T& field, const T& value)
{
    // Writing the value a field already holds returns false, so the setters that test the result
    // skip their repaint or editor reset.
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

// ---- repainting writers ----------------------------------------------------------------------------------

#define TALO_REPAINT_WRITER(Setter, Type, field, resetEditor)                                       \
    void TgdBaseGrid::Setter(Type value)                                                         \
    {                                                                                            \
        if (!Store(field, value))                                                                \
            return;                                                                              \
        Invalidate();                                                                            \
        if (resetEditor)                                                                         \
            ResetEditor(false);                                                                  \
    }
// The last argument chooses whether the editor is reset as well as the grid repainted. The field
// is stored before either call, so both work with the new value.
TALO_REPAINT_WRITER(SetButtonEdgeWidth, Integer, buttonEdgeWidth_, true)
TALO_REPAINT_WRITER(SetFixedLineColor, TColor, fixedLineColor_, false)
TALO_REPAINT_WRITER(SetFlatButtons, bool, flatButtons_, false)
TALO_REPAINT_WRITER(SetHeadingColor, TColor, headingColor_, false)
TALO_REPAINT_WRITER(SetHorzAlignment, TgdHorzAlignment, horzAlignment_, false)
TALO_REPAINT_WRITER(SetVertAlignment, TgdVertAlignment, vertAlignment_, false)
TALO_REPAINT_WRITER(SetInactiveButtonState, TgdInactiveButtonState, inactiveButtonState_, true)
TALO_REPAINT_WRITER(SetIs3D, bool, is3D_, true)
TALO_REPAINT_WRITER(SetLineColor, TColor, lineColor_, false)
TALO_REPAINT_WRITER(SetReadOnlyButton, bool, readOnlyButton_, true)
TALO_REPAINT_WRITER(SetWordWrap, TgdWordWrap, wordWrap_, true)
#undef TALO_REPAINT_WRITER

void TgdBaseGrid::SetEditColor(TColor value)
{
    // The two edit colours reset the editor without invalidating the grid, unlike the writers
    // above.
    if (Store(editColor_, value))
        ResetEditor(false);
}

void TgdBaseGrid::SetEditFontColor(TColor value)
{
    if (Store(editFontColor_, value))
        ResetEditor(false);
}

void TgdBaseGrid::SetGridLines(TgdGridLines value)
{
    if (!Store(gridLines_, value))
        return;
    // Runs after gridLines_ is stored and before the repaint and the editor reset, so that both
    // follow the new line widths.
    ApplyLineWidths();
    Invalidate();
    ResetEditor(false);
}

void TgdBaseGrid::SetDrawOverlap(TgdDrawOverlap value)
{
    if (!Store(drawOverlap_, value))
        return;
    Invalidate();
    ResetEditor(false);
    CheckStoredData(0, 0);
}

// ---- the heading ------------------------------------------------------------------------------------

void TgdBaseGrid::RepaintHeading()
{
    // The heading is row 0. While it is hidden the changed setting is only stored, and nothing is
    // invalidated.
    if (GetHeadingOn())
        InvalidateRow(0);
}

void TgdBaseGrid::SetHeadingHorzAlignment(TgdHorzAlignment value)
{
    if (Store(headingHorzAlignment_, value))
        RepaintHeading();
}

void TgdBaseGrid::SetHeadingVertAlignment(TgdVertAlignment value)
{
    if (Store(headingVertAlignment_, value))
        RepaintHeading();
}

void TgdBaseGrid::SetHeadingWordWrap(TgdWordWrap value)
{
    if (Store(headingWordWrap_, value))
        RepaintHeading();
}

void TgdBaseGrid::SetHeadingButton(TgdHeadingButton value)
{
    if (Store(headingButton_, value))
        InvalidateRow(0);
}

void TgdBaseGrid::SetHeading3D(bool value)
{
    if (!Store(heading3D_, value))
        return;
    // The setting repaints the row bar in column 0 along with the heading in row 0, and Update
    // paints both at once instead of waiting for the next paint message.
    InvalidateRow(0);
    InvalidateCol(0);
    Update();
}

void TgdBaseGrid::SetHeadingFont(TFont* value)
{
    // Copies the settings into the grid's own font object, so the caller keeps its font. Null is
    // ignored.
    if (value)
        headingFont_->Assign(value);
}

void TgdBaseGrid::HeadingFontChanged()
{
    // Starts at 1 because column 0 is the row bar, and runs through GetCols() itself. The test of
    // gridCols_ makes the loop do nothing while there are no columns.
    for (Integer c = 1; gridCols_ && c <= GetCols(); ++c)
        gridCols_->GetCol(c)->UpdateHeadingParentFont();
    // A change from anywhere but SetHeadingParentFont means the heading now has a font of its own,
    // so it stops following the parent.
    if (!headingFontApplying_)
        headingParentFont_ = false;
    RepaintHeading();
}

void TgdBaseGrid::SetHeadingParentFont(bool value)
{
    // Switching the flag off keeps the font as it stands. Switching it on without a parent stores
    // the flag but copies nothing.
    if (!Store(headingParentFont_, value) || !value || !GetParent())
        return;
    // Must be set before Assign: a HeadingFontChanged that runs during the copy would otherwise
    // clear the headingParentFont_ just stored.
    TgdFlagScope applying(headingFontApplying_);
    headingFont_->Assign(GetParent()->GetFont());
}

void TgdBaseGrid::SetHeadingHeight(Integer value)
{
    if (value == headingHeight_)
        return;
    headingHeight_ = value;
    // Stays raised until the function returns, so it covers the row's SetHeight as well as the two
    // layout calls after it.
    TgdFlagScope fixed(headingHeightFixed_);
    gridRows_->GetRow(0)->SetHeight(value);
    UpdateFixedHeight();
    RefitDropDown();
}

// The visibility of row 0 is itself the setting; the grid reads it here and keeps no second flag
// beside it.
bool TgdBaseGrid::GetHeadingOn() { return gridRows_->GetRow(0)->GetVisible(); }

void TgdBaseGrid::SetHeadingOn(bool value)
{
    gridRows_->GetRow(0)->SetVisible(value);
    UpdateFixedHeight();
    RefitDropDown();
}

// ---- the row bar ------------------------------------------------------------------------------------

bool TgdBaseGrid::GetRowBarOn() { return gridCols_->GetCol(0)->GetVisible(); }

// Mirrors SetHeadingOn with column 0 in place of row 0: the visibility changes first, then the
// fixed width and the drop-down are worked out from it.
void TgdBaseGrid::SetRowBarOn(bool value)
{
    gridCols_->GetCol(0)->SetVisible(value);
    UpdateFixedWidth();
    RefitDropDown();
}

void TgdBaseGrid::SetRowBarWidth(Integer value)
{
    if (value == rowBarWidth_)
        return;
    rowBarWidth_ = value;
    // Plays the part for the row bar that headingHeightFixed_ plays for the heading, and is
    // likewise held through the layout calls.
    TgdFlagScope fixed(rowBarWidthFixed_);
    gridCols_->GetCol(0)->SetWidth(value);
    UpdateFixedWidth();
    RefitDropDown();
}

void TgdBaseGrid::SetRowBarAlignment(TgdVertAlignment value)
{
    if (Store(rowBarAlignment_, value))
        InvalidateCol(0);
}

void TgdBaseGrid::SetRowBarIndicator(bool value)
{
    // The arguments are column, then row: only the row bar's cell beside the current row needs
    // repainting.
    if (Store(rowBarIndicator_, value))
        InvalidateCell(0, curRow_);
}

void TgdBaseGrid::SetRowChangedIndicator(TgdRowChangedIndicator value)
{
    // Switching to riOn stops here and leaves changedRows_ as it is; the other values go on to
    // discard the marks.
    if (!Store(rowChangedIndicator_, value) || value == riOn)
        return;
    // Emptying the set before it is sized again keeps old marks from surviving into the resized
    // set.
    changedRows_.SetSize(0);
    ResizeChangedBits();
    InvalidateCol(0);
}

// ---- modes ----------------------------------------------------------------------------------------

void TgdBaseGrid::SetGridMode(TgdGridMode value)
{
    // Outside design mode a combo grid ignores the call without an error, so callers can't rely on
    // the mode having changed.
    if ((IsComboGrid() && !InDesignMode()) || value == gridMode_)
        return;
    // A list box edits nothing: the cell and row edit under way must end first.
    if (value == gmListBox && !CheckEndEdit(GetCurrentDataCol(), -1, false))
        return;
    // The insert row comes with gmEditInsert and goes with it.
    Integer rows = GetRows();
    // The row count is read before this call because UpdateRowCount is given the count from before
    // the insert row came or went.
    SetInsertRowShown(value == gmEditInsert);
    UpdateRowCount(rows);
    // The focus mark is taken away while gridMode_ still holds the old mode, and ShowFocus puts it
    // back near the end, once the new mode and current row are settled.
    HideFocus(false);
    gridMode_ = value;
    if (value != gmEditInsert)
        CheckTopLeft(false);
    // Neither mode edits cells, so a value still buffered for the current cell is dropped and the
    // editor put away.
    if (value == gmListBox || value == gmBrowse) {
        currentCell_->ClearBufferedValue();
        HideEditorIfShown(false);
    }
    // IsListBoxSingleSelect and SkipsReadOnlyCells are asked after gridMode_ is stored, so their
    // answers can take the new mode into account.
    ValidateCurrentRow(curRow_, true, IsListBoxSingleSelect(), SkipsReadOnlyCells());
    if (value == gmEdit || value == gmEditInsert) {
        editorSelectMode_ = 0;
        UpdateEditor();
    }
    // Rows selected while designing go; selected columns and ranges stay.
    if (IsDesigning() && value != gmListBox)
        ClearSelection(gdClearRows, false);
    ShowFocus(false);
    SelectCurrentRow(true);
    FireSelectionChanged(false);
    UpdateGridStatus();
    Invalidate();
}

void TgdBaseGrid::SetRowSelectMode(TgdRowSelectMode value)
{
    if ((IsComboGrid() && !InDesignMode()) || value == rowSelectMode_)
        return;
    // The editor is put away under the old mode; UpdateEditor below settles it again under the new
    // one.
    HideEditorIfShown(false);
    rowSelectMode_ = value;
    // Several rows may stay selected under rsMulti; the other modes keep at most the current one.
    if (rowSelection_.Count > 0 && value != rsMulti) {
        // Must be read before DeselectRows, which clears the current row too. With rows 2, 5 and 7
        // selected and row 5 current, a change to rsSingle deselects all three and then adds row 5
        // again.
        bool keepCurrent = value == rsSingle && GetCurrentRowSelected();
        // Row 0 is the heading, so a GetRowCount() of 11 gives the range 1 to 10.
        DeselectRows(1, GetRowCount() - 1);
        if (keepCurrent)
            AddCurrentRowToSelection();
    }
    // While designing, rsMulti drops its selected rows as well; only rsSingle keeps one.
    if (IsDesigning() && value != rsSingle)
        DeselectRows(1, GetRowCount() - 1);
    UpdateEditor();
    SelectCurrentRow(true);
    FireSelectionChanged(false);
    UpdateGridStatus();
}

void TgdBaseGrid::SetAlwaysShowEditor(bool value)
{
    if (!Store(alwaysShowEditor_, value))
        return;
    // The focus mark goes before the editor becomes active and, when switching off, comes back
    // only after the editor is inactive, so the two don't overlap.
    if (value)
        HideFocus(false);
    SetEditorActive(value, false, 0);
    ResetEditor(false);
    if (!value)
        ShowFocus(false);
}

void TgdBaseGrid::SetAlwaysShowFocus(bool value)
{
    if (value == alwaysShowFocus_)
        return;
    // Without a window handle the grid counts as unfocused, and Focused() isn't asked.
    bool focused = HandleAllocated() && Focused();
    // An unfocused grid shows its mark only because of this setting, so the mark is removed before
    // the flag changes. A focused grid keeps its mark either way.
    if (!focused && alwaysShowFocus_)
        HideFocus(false);
    alwaysShowFocus_ = value;
    // Both editing controls hold their own copy of the setting and must be told of each change.
    editControl_->SetAlwaysShowFocus(value);
    checkControl_->SetAlwaysShowFocus(value);
    if (!focused) {
        ResetEditor(false);
        if (value)
            ShowFocus(false);
    }
}

void TgdBaseGrid::SetAlwaysShowScrollBar(TScrollStyle value)
{
    if (!Store(alwaysShowScrollBar_, value))
        return;
    UpdateScrollBars();
    RefitDropDown();
}

void TgdBaseGrid::SetScrollBars(TScrollStyle value)
{
    if (Store(scrollBars_, value))
        UpdateScrollBars();
}

bool TgdBaseGrid::GetThumbTracking() const { return GetOptions().Contains(optThumbTracking); }

void TgdBaseGrid::SetThumbTracking(bool value)
{
    // The setting lives in the grid's options set rather than in a field. SetOptions gets a new
    // set with one member added or removed, and isn't called when nothing changes.
    if (value != GetThumbTracking())
        SetOptions(value ? GetOptions() + optThumbTracking : GetOptions() - optThumbTracking);
}

void TgdBaseGrid::SetWantTabs(bool value)
{
    if (!Store(wantTabs_, value))
        return;
    // Passed on to both editing controls, which keep their own setting.
    editControl_->SetWantTabs(value);
    checkControl_->SetWantTabs(value);
}

// ---- check boxes --------------------------------------------------------------------------------------

void TgdBaseGrid::SetCheckBoxStyle(TgdCheckBoxStyle value)
{
    if (!Store(checkBoxStyle_, value))
        return;
    checkControl_->SetCheckBoxStyle(value);
    Invalidate();
    ResetEditor(false);
}

void TgdBaseGrid::SetCheckBoxValues(const String& value)
{
    if (value == checkBoxValues_)
        return;
    // The text is checked before it is stored and before UpdateCheckBoxValues uses it. In the
    // format named by the message, 'Yes|No' is complete and 'Yes|No|Maybe' adds the grayed value.
    if (!CheckBoxValuesValid(value))
        GridError("Invalid CheckBoxValues. CheckBoxValues have the format 'Checked|Unchecked|Grayed'. The "
                  "Grayed value is optional");
    checkBoxValues_ = value;
    UpdateCheckBoxValues();
    Invalidate();
}

// ---- selection and focus colours ---------------------------------------------------------------------

void TgdBaseGrid::SetSelectionColor(TColor value)
{
    if (!Store(selectionColor_, value))
        return;
    // With nothing selected no cell shows this colour, so storing it is enough.
    if (HasSelection())
        Invalidate();
}

void TgdBaseGrid::SetSelectionFontColor(TColor value)
{
    if (Store(selectionFontColor_, value) && HasSelection())
        Invalidate();
}

void TgdBaseGrid::SetSelectionType(TgdSelectionType value)
{
    if (Store(selectionType_, value) && HasSelection())
        Invalidate();
}

void TgdBaseGrid::SetFocusBorder(TgdFocusBorder value)
{
    // The old border is kept because Store overwrites it, and RefreshFocusColors needs to know
    // whether a single or double border was showing. Going from fbSingle to another value passes
    // true; the colour setters below leave the border style alone and pass false.
    TgdFocusBorder old = focusBorder_;
    if (!Store(focusBorder_, value))
        return;
    RefreshFocusColors(old == fbSingle || old == fbDouble);
}

void TgdBaseGrid::SetFocusBorderColor(TColor value)
{
    if (Store(focusBorderColor_, value))
        RefreshFocusColors(false);
}

void TgdBaseGrid::SetFocusColor(TColor value)
{
    if (Store(focusColor_, value))
        RefreshFocusColors(false);
}

void TgdBaseGrid::SetFocusFontColor(TColor value)
{
    if (Store(focusFontColor_, value))
        RefreshFocusColors(false);
}

// ---- pictures -----------------------------------------------------------------------------------------

void TgdBaseGrid::PictureOptionChanged()
{
    // During painting a setter still stores its field, but an Invalidate from here would ask for
    // another paint each time the grid paints.
    if (painting_)
        return;
    // The current cell gets all five picture settings together, whichever one changed, so it stays
    // in step with the fields.
    currentCell_->SetPictureOptions(stretchPicture_, shrinkPicture_, centerPicture_, keepAspectRatio_,
                                    transparentColor_);
    Invalidate();
}

#define TALO_PICTURE_WRITER(Setter, field)                                                          \
    void TgdBaseGrid::Setter(bool value)                                                         \
    {                                                                                            \
        if (Store(field, value))                                                                 \
            PictureOptionChanged();                                                              \
    }
// These four share PictureOptionChanged with SetTransparentColor; the field is stored first
// because that method reads the fields.
TALO_PICTURE_WRITER(SetCenterPicture, centerPicture_)
TALO_PICTURE_WRITER(SetKeepAspectRatio, keepAspectRatio_)
TALO_PICTURE_WRITER(SetShrinkPicture, shrinkPicture_)
TALO_PICTURE_WRITER(SetStretchPicture, stretchPicture_)
#undef TALO_PICTURE_WRITER

void TgdBaseGrid::SetTransparentColor(TColor value)
{
    if (Store(transparentColor_, value))
        PictureOptionChanged();
}

// ---- cell buttons ----------------------------------------------------------------------------------

void TgdBaseGrid::FreeButtons(bool normal, bool spin)
{
    // The size setters store the new size and then drop only the group it applies to.
    // SetSpinButtonWidth, for example, frees both spin buttons and leaves the other four alone.
    if (normal) {
        comboButton_.reset();
        normalButton_.reset();
        dateTimeButton_.reset();
        dateTimePopupButton_.reset();
    }
    if (spin) {
        vertSpinButton_.reset();
        horzSpinButton_.reset();
    }
    Invalidate();
    ResetEditor(false);
}

void TgdBaseGrid::SetDefaultButtonHeight(Integer value)
{
    if (Store(defaultButtonHeight_, value))
        FreeButtons(true, false);
}

void TgdBaseGrid::SetDefaultButtonWidth(Integer value)
{
    if (Store(defaultButtonWidth_, value))
        FreeButtons(true, false);
}

void TgdBaseGrid::SetSpinButtonHeight(Integer value)
{
    if (Store(spinButtonHeight_, value))
        FreeButtons(false, true);
}

void TgdBaseGrid::SetSpinButtonWidth(Integer value)
{
    if (Store(spinButtonWidth_, value))
        FreeButtons(false, true);
}

// ---- linked components ------------------------------------------------------------------------------

TgdImageListComponent* TgdBaseGrid::GetImageList() const
{
    // A grid owned by another grid uses its owner's list. The call climbs from owner to owner
    // until it reaches a grid without one, whose own link answers.
    if (TgdBaseGrid* owner = GetOwnerBaseGrid())
        return owner->GetImageList();
    return imageLink_->GetImageList();
}

void TgdBaseGrid::SetImageList(TgdImageListComponent* value)
{
    // An owned grid ignores the call, since GetImageList would never read its own link.
    if (GetOwnerBaseGrid() || value == imageLink_->GetImageList())
        return;
    imageLink_->SetImageList(value);
    Invalidate();
}

TgdMaskDefsComponent* TgdBaseGrid::GetMaskDefs() const { return maskLink_->GetMaskDefs(); }

void TgdBaseGrid::SetMaskDefs(TgdMaskDefsComponent* value)
{
    if (value == maskLink_->GetMaskDefs())
        return;
    maskLink_->SetMaskDefs(value);
    // The editor's mask is refreshed only after the link holds the new definitions.
    UpdateEditorMask();
}

void TgdBaseGrid::SetDateTimeDef(TgdDateTimeDefComponent* value)
{
    if (value == dateTimeDef_)
        return;
    // The old definition must be unlinked before the pointer is overwritten. Null just unlinks and
    // leaves the grid with none.
    if (dateTimeDef_)
        dateTimeLink_->UnlinkFrom(dateTimeDef_);
    dateTimeDef_ = value;
    if (value)
        dateTimeLink_->LinkTo(value);
}

// ---- printing and export settings ---------------------------------------------------------------

void TgdBaseGrid::SetGridReport(TgdCustomGridReport* value)
{
    if (gridReport_ == value)
        return;
    // The grid holds a plain pointer, so it asks each linked report to announce its destruction
    // and withdraws that request from the report it leaves.
    if (gridReport_)
        gridReport_->RemoveFreeNotification(this);
    gridReport_ = value;
    if (gridReport_)
        gridReport_->FreeNotification(this);
    // While a layout or the form is loading, the new report is linked but the menu is left alone.
    if (IsLoadingLayout() || IsLoading())
        return;
    // The grid menu's entries served the report linked before.
    RemoveGridMenuItems();
}

void TgdBaseGrid::SetXMLExport(TgdXMLExport* value)
{
    // Copies the settings into the grid's own export object; the caller's object isn't kept, and
    // null is ignored.
    if (value)
        xmlExport_->Assign(value);
}

void TgdBaseGrid::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomGrid_gd::Notification(AComponent, Operation);
    // Answers the request made in SetGridReport: without it gridReport_ would point to a destroyed
    // report. Removal of other components doesn't touch the link.
    if (Operation == opRemove && AComponent == gridReport_)
        gridReport_ = nullptr;
}

void TgdBaseGrid::SetSelectFixed(bool value)
{
    if (value == selectFixed_)
        return;
    selectFixed_ = value;
    // While loading, the value is only stored; the selection and current row are left as they are.
    if (IsLoading())
        return;
    if (!value && frozenRowCount_ > 0) {
        // Frozen rows can no longer be selected.
        DeselectRows(1, frozenRowCount_);
        // Frozen rows are numbered from 1, so with two of them rows 1 and 2 lose their selection.
        // In a single-select list box the current row is the selected one, so it must be validated
        // again if it stands there.
        if (IsListBoxSingleSelect() && curRow_ >= 1 && curRow_ <= frozenRowCount_)
            ValidateCurrentRow(curRow_, true, true, SkipsReadOnlyCells());
    }
    SelectCurrentRow(false);
    FireSelectionChanged(false);
    UpdateGridStatus();
}

void TgdBaseGrid::SetSkipReadOnly(bool value)
{
    if (value == skipReadOnly_)
        return;
    // Stored first so that SkipsReadOnlyCells, asked below, can answer with the new setting.
    skipReadOnly_ = value;
    // The current cell may now stand in a column the keys pass over.
    if (!IsLoading() && HasCurrentCell())
        ValidateCurrentCol(curCol_, true, SkipsReadOnlyCells());
}
