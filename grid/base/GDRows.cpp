/*
 * Keeps the per-row settings of a grid in row objects that exist just for rows that need one, plus
 * row 0. A GridHost setter checks the row number, has TgdGridRows make the TgdRow if needed, calls
 * its setter and lets the object go once it is back at its defaults; a getter answers the default
 * when there is no object. TgdRow setters store the value and then tell the grid what to redraw,
 * revalidate or re-edit. Rows are keyed by data row, and an optional map in TgdGridRows turns that
 * into the display row that most grid calls want. TgdDesignRow and TgdRowItem give access to the
 * same row objects for assigning and streaming, and the last function publishes the properties.
 */
#include "grid/base/GDRows.h"

#include "grid/base/GDDropDown.h"
#include "grid/base/GDSelection.h"
#include "grid/base/GDVisibleItems.h"
#include "platform/core/Variant.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtti/Filer.h"

#include <algorithm>
#include <type_traits>

namespace {

// Null means either a row number outside the grid or a row that has no object yet; callers treat
// both as "all defaults". The read form of RowAccessible comes first so that a bad number does not
// reach the range check inside GetRow.
TgdRow* RowObjectOf(GridHost& grid, Integer dataRow)
{
    return grid.RowAccessible(dataRow, false) ? grid.GetGridRows().GetRow(dataRow) : nullptr;
}

// Shared path of the GridHost setters. The default is kept out of template deduction by
// type_identity_t, so a caller can pass nullptr as the default for a pointer value and have it
// converted to V.
template <class T, class V>
void SetRowValue(GridHost& grid, Integer dataRow, void (TgdRow::*set)(T), V value, std::type_identity_t<V> def)
{
    TgdGridRows& rows = grid.GetGridRows();
    if (!grid.RowAccessible(dataRow, true))
        return;
    // A row without an object already reads as the default, so storing the default needs no
    // object. For example, gdNoColor for such a row ends here, while a real colour goes on and
    // makes the object.
    if (!rows.GetRow(dataRow) && value == def)
        return;
    (rows.NeedRow(dataRow)->*set)(value);
    // The value just set may have been the last one that differed, in which case the object is
    // dropped. Do not keep a TgdRow pointer across this call.
    rows.FreeIfDefault(dataRow);
}

} // namespace

// ---- TgdRow ------------------------------------------------------------------------------

TgdRow::TgdRow(GridHost* grid)
    : grid_(grid), height_(grid->GetDefaultRowHeight()), designHeight_(grid->GetDefaultRowHeight())
{
}

// Runs also when FreeIfDefault drops a row in the middle of normal use, so the grid must still be
// able to take these calls whenever a row object is deleted.
TgdRow::~TgdRow()
{
    combo_.Free();
    // The link has to be undone here, or the grid would keep a connection to the component on
    // behalf of a row that is gone.
    if (dateTimeDef_)
        grid_->UnlinkDateTimeDef(dateTimeDef_);
    grid_->ResetCombo(false);
    grid_->ClearDateTimeDropDown();
}

// The row stores just its data row; its place on screen is looked up at each call and so follows
// moves without being updated here.
Integer TgdRow::GetDisplayRow() const { return grid_->GetGridRows().GetDisplayRow(dataRow_); }

// Goes through the grid rather than writing the map directly, since moving one row affects the
// places of others.
void TgdRow::SetDisplayRow(Integer value) { grid_->SetRowDisplayRow(dataRow_, value); }

bool TgdRow::IsCurrent() const { return GetDisplayRow() == grid_->GetCurrentDisplayRow(); }

// Common report after a change of look. RowPropChanged is called for whichever row this is; the
// editor is reset only if that call returns true and the row is the current one.
void TgdRow::PropChanged()
{
    if (grid_->RowPropChanged(GetDisplayRow()) && IsCurrent())
        grid_->ResetEditor(false);
}

// Generates a setter that does nothing for an equal value and otherwise stores first and notifies
// second, so the grid sees the new value when it is called. The notification is the variadic part,
// which lets it contain commas.
#define TALO_ROW_WRITER(Setter, Type, field, ...)                                          \
    void TgdRow::Setter(Type value)                                                        \
    {                                                                                      \
        if (field == value)                                                                \
            return;                                                                        \
        field = value;                                                                     \
        __VA_ARGS__;                                                                       \
    }

// The first three go through PropChanged and can reset the editor of the current row. The four
// picture options report to the grid alone and leave the editor as it is.
TALO_ROW_WRITER(SetColor, TColor, color_, PropChanged())
TALO_ROW_WRITER(SetVertAlignment, TgdVertAlignment, vertAlignment_, PropChanged())
TALO_ROW_WRITER(SetWordWrap, TgdWordWrap, wordWrap_, PropChanged())
TALO_ROW_WRITER(SetCenterPicture, TgdDrawOption, centerPicture_, grid_->RowPropChanged(GetDisplayRow()))
TALO_ROW_WRITER(SetShrinkPicture, TgdDrawOption, shrinkPicture_, grid_->RowPropChanged(GetDisplayRow()))
TALO_ROW_WRITER(SetStretchPicture, TgdDrawOption, stretchPicture_, grid_->RowPropChanged(GetDisplayRow()))
TALO_ROW_WRITER(SetKeepAspectRatio, TgdDrawOption, keepAspectRatio_, grid_->RowPropChanged(GetDisplayRow()))

#undef TALO_ROW_WRITER

void TgdRow::SetHorzAlignment(TgdHorzAlignment value)
{
    // The three alignment setters work on one shared alignment_ value, which reports whether
    // anything changed; PropChanged is skipped when it did not.
    if (alignment_.SetHorz(value))
        PropChanged();
}

void TgdRow::SetAlignment(TAlignment value)
{
    if (alignment_.SetAlignment(value))
        PropChanged();
}

void TgdRow::SetAlign(bool value)
{
    if (alignment_.SetAlign(value))
        PropChanged();
}

// Unlike PropChanged, this redraws the row and resets the current row's editor without asking
// RowPropChanged.
void TgdRow::SetIs3D(bool value)
{
    if (is3D_ == value)
        return;
    is3D_ = value;
    grid_->InvalidateRow(GetDisplayRow());
    if (IsCurrent())
        grid_->ResetEditor(false);
}

void TgdRow::SetReadOnly(bool value)
{
    if (readOnly_ == value)
        return;
    readOnly_ = value;
    grid_->InvalidateRow(GetDisplayRow());
    Integer current = grid_->GetCurrentDisplayRow();
    // The current cell is validated again if this row holds it, or if there is no current row (0
    // or less), because a row that has just become editable may now be able to take it.
    if (current == GetDisplayRow() || current <= 0)
        grid_->ValidateCurrentRow(current, true, !grid_->IsListBoxSingleSelect(),
                                  grid_->SkipsReadOnlyCells());
}

void TgdRow::SetMaskName(String value)
{
    if (maskName_ == value)
        return;
    maskName_ = value;
    // Compares data rows, not display rows as IsCurrent does; the mask matters to the editor only
    // while this row is being edited.
    if (dataRow_ == grid_->GetCurrentDataRow())
        grid_->UpdateEditorMask();
}

void TgdRow::SetControlType(TgdControlType value)
{
    if (controlType_ == value)
        return;
    // Taken once, before the change, so that hiding and showing the focus stay paired whatever the
    // calls in between do.
    bool current = IsCurrent();
    // The focus is taken off while the old control type is still in force and put back after the
    // editor has been reset for the new one.
    if (current)
        grid_->HideFocus(false);
    controlType_ = value;
    grid_->InvalidateRow(GetDisplayRow());
    if (current) {
        grid_->ResetEditor(false);
        grid_->ShowFocus(false);
    }
    grid_->CheckStoredData(0, dataRow_);
}

void TgdRow::SetButtonType(TgdButtonType value)
{
    // In a combo grid the button type of a row cannot be changed; the call returns without storing
    // anything.
    if (grid_->IsComboGrid() || buttonType_ == value)
        return;
    buttonType_ = value;
    // The grid's combo has to be prepared before the editor below is reset, since that editor may
    // need it at once.
    if (value == btCombo)
        grid_->PrepareComboGrid();
    grid_->InvalidateRow(GetDisplayRow());
    if (IsCurrent()) {
        grid_->ResetEditor(false);
        // Changing to one of the two date-time types discards the grid's existing drop-down, so
        // that one fitting the new type can take its place.
        if (value == btDateTimeDropDown || value == btDateTimePopup)
            grid_->ClearDateTimeDropDown();
    }
}

void TgdRow::SetDropDownStyle(TgdDropDownStyle value)
{
    if (combo_.SetStyle(value) && IsCurrent())
        grid_->ResetEditor(false);
}

// ---- combo ----

void TgdRow::SetParentCombo(bool value)
{
    // The flag is stored before FreeCombo runs. Turning it on gives up the row's own combo;
    // turning it off makes none, which is left to CreateCombo.
    if (combo_.GetParent() == value)
        return;
    combo_.SetParent(value);
    if (value)
        FreeCombo();
}

// Returns the row's own combo, making it if there is none. Editor and grid combo are reset just
// when Create returns true and the row is current, so repeated calls do not disturb an edit.
TgdCombo* TgdRow::CreateCombo()
{
    if (combo_.Create(grid_) && IsCurrent()) {
        grid_->ResetEditor(false);
        grid_->ResetCombo(false);
    }
    return combo_.Own();
}

// The grid is told while the combo object still exists, because it is handed the pointer;
// combo_.Free must stay last. For the current row the editor is reset first, so it lets go of the
// combo before the change is reported.
void TgdRow::FreeCombo()
{
    TgdCombo* own = combo_.Own();
    if (!own)
        return;
    if (IsCurrent()) {
        grid_->ResetEditor(false);
        grid_->ComboChanged(own, true);
    } else {
        grid_->ComboRemoved(own);
    }
    combo_.Free();
}

void TgdRow::SetCombo(TgdCombo* value)
{
    // The replace logic is shared with other levels that have combos; the two lambdas make it
    // create and free through this row, so the editor and grid are informed as usual.
    AssignLevelCombo(
        grid_, combo_.Own(), value, IsCurrent(), [this] { return CreateCombo(); }, [this] { FreeCombo(); });
}

void TgdRow::SetDateTimeDef(TgdDateTimeDefComponent* value)
{
    ReplaceDateTimeDef(grid_, dateTimeDef_, value, IsCurrent());
}

void TgdRow::DefineProperties(TFiler* filer)
{
    TPersistent::DefineProperties(filer);
    DefineLegacyAlignment(filer, "", alignment_, [this] { PropChanged(); });
    // A combo is written only if the row has its own and its button type is btCombo. When read
    // back, CreateCombo supplies the object to be filled.
    DefineComboProperty(
        filer, combo_.Own() && buttonType_ == btCombo, [this] { return combo_.Own(); },
        [this] { return CreateCombo(); });
}

// ---- height and visibility ----

void TgdRow::SetHeight(Integer value)
{
    // Sets both heights: designHeight_ is what a reset returns to, height_ is the one in use.
    // After SetHeight(30) and SetCurrentHeight(50) the row is 50 high, and ResetProps with
    // piHeight brings it back to 30.
    designHeight_ = value;
    SetCurrentHeight(value);
}

// Changes the height in use and leaves the design height alone.
void TgdRow::SetCurrentHeight(Integer value)
{
    if (height_ == value)
        return;
    Integer old = height_;
    height_ = value;
    HeightChanged(old);
    grid_->ResetEditor(false);
}

// Passes an already stored height on to the grid. The caller gives the old value, and nothing
// happens if it equals the present one, so Assign can call this unconditionally.
void TgdRow::HeightChanged(Integer oldHeight)
{
    if (height_ == oldHeight)
        return;
    Integer displayRow = GetDisplayRow();
    // A hidden row has height 0 in the grid whatever height_ says. Its new height is just
    // remembered here, and SetVisible(true) applies it later.
    if (visible_)
        grid_->ChangeRowHeight(displayRow, height_);
    else if (grid_->GetRowHeights(displayRow) != 0)
        grid_->ChangeRowHeight(displayRow, 0);
    grid_->DoRowResizedNotify(dataRow_);
    // Data row 0 is the heading, whose height the grid also keeps as a setting of its own unless
    // it is fixed.
    if (dataRow_ == 0 && !grid_->IsHeadingHeightFixed())
        grid_->SetHeadingHeight(height_);
}

// Hides or shows the row without losing its height. The order matters: pending edits end first,
// then the visible-row list and heights change, then the current cell and scroll position are
// checked against them.
void TgdRow::SetVisible(bool value)
{
    if (visible_ == value)
        return;
    Integer displayRow = GetDisplayRow();
    // The last row in insert mode keeps its visibility; the request is dropped without an error.
    if (grid_->IsInsertModeLastRow(displayRow))
        return;
    // An edit in the current row must be finished first. If the grid refuses to end it, visible_
    // stays as it was, so callers cannot assume that the change took place.
    if (IsCurrent() && !grid_->CheckEndEdit(grid_->GetCurrentDataCol(), 0, false))
        return;
    visible_ = value;
    // The list of visible rows holds display rows from 1 up; the heading row is not entered in it.
    if (displayRow > 0) {
        if (value)
            grid_->GetVisibleRows().Add(displayRow);
        else
            grid_->GetVisibleRows().Remove(displayRow);
    }
    // True when the grid is not a single-select list box; SetReadOnly passes the same value to
    // ValidateCurrentRow.
    bool singleSelect = !grid_->IsListBoxSingleSelect();
    if (value) {
        grid_->ChangeRowHeight(displayRow, height_);
        grid_->CheckTopLeft(false);
        // With all rows hidden there may have been no current row, so the row shown now can
        // provide one.
        if (grid_->GetCurrentDisplayRow() <= 0)
            grid_->ValidateCurrentRow(0, true, singleSelect, grid_->SkipsReadOnlyCells());
    } else {
        grid_->ChangeRowHeight(displayRow, 0);
        if (displayRow > 0) {
            if (grid_->GetRowSelection().IsSelected(displayRow))
                grid_->DeselectRows(displayRow, displayRow);
            // The two calls below may move the current cell and the view. SetDrawLock(true) must
            // follow on the normal path and on the exception path alike.
            grid_->SetDrawLock(false);
            try {
                if (IsCurrent())
                    grid_->ValidateCurrentRow(displayRow, true, singleSelect, grid_->SkipsReadOnlyCells());
                if (displayRow >= grid_->GetTopRow())
                    grid_->CheckTopLeft(true);
            } catch (...) {
                // Restores the draw lock state before passing the exception on, or the grid would
                // be left in the state set for this block.
                grid_->SetDrawLock(true);
                throw;
            }
            grid_->SetDrawLock(true);
            grid_->RangeRowHidden(displayRow);
        }
    }
    // These run for both directions and after all height changes, since scroll bars, selection and
    // status depend on the final set of visible rows.
    grid_->UpdateScrollBars();
    grid_->ResetEditor(false);
    grid_->SelectCurrentRow(false);
    grid_->FireSelectionChanged(false);
    grid_->UpdateGridStatus();
}

// ---- fonts ----

TFont* TgdRow::GetFont()
{
    // Reading is more than a field access: the holder gets the grid's font as parent, the keep
    // flag and whether a layout is being saved or loaded, and picks the font from these.
    return font_.Read(grid_->GetFont(), keepFont_, grid_->IsSavingLayout(), grid_->IsLoadingLayout());
}

void TgdRow::SetFont(TFont* value)
{
    if (font_.Set(value))
        PropChanged();
}

void TgdRow::SetParentFont(bool value)
{
    // Only a return to the parent's font is reported. Clearing the flag leaves the look to a later
    // change of the font itself.
    if (font_.SetParent(value, grid_->GetFont(), keepFont_) && value)
        PropChanged();
}

// A change inside the row's font also affects the cells of the row, so the grid is told about cell
// fonts in addition to the usual row report.
void TgdRow::FontChanged()
{
    PropChanged();
    grid_->CellFontsChanged();
}

// Keeps the grid's list of font-keeping rows in step with the flag. The list holds data row
// numbers.
void TgdRow::SetKeepFont(bool value)
{
    if (keepFont_ == value)
        return;
    keepFont_ = value;
    TgdIntegerList& keeping = grid_->GetFontKeepingRows();
    if (value) {
        // Guards against entering the same data row twice.
        if (keeping.IndexOf(dataRow_) < 0)
            keeping.Add(dataRow_);
        return;
    }
    keeping.Remove(dataRow_);
    // A row that follows its parent needs no font of its own once it stops keeping one, so the
    // kept font is dropped.
    if (font_.GetParent())
        font_.Drop();
}

void TgdRow::UpdateParentFont() { font_.UpdateParent(grid_->GetFont()); }

// ---- defaults, reset and copy ----

bool TgdRow::IsDefault()
{
    // True while the settings tested here equal what the grid answers for a row without an object.
    // A new row property needs its test here and its lines in ResetProps and CopyProperties. The
    // height is compared with the grid's present default, so changing that default can change the
    // answer.
    return color_ == gdNoColor && !font_.Own() && font_.GetParent() && visible_ &&
           alignment_.IsDefault() && vertAlignment_ == vtaDefault && wordWrap_ == wwDefault && !readOnly_ && !is3D_ &&
           maskName_.empty() && !keepFont_ && !font_.IsLocked() &&
           height_ == grid_->GetDefaultRowHeight() && designHeight_ == height_ &&
           buttonType_ == btDefault && combo_.IsDefault() &&
           stretchPicture_ == dopDefault && shrinkPicture_ == dopDefault &&
           centerPicture_ == dopDefault && keepAspectRatio_ == dopDefault &&
           controlType_ == ctDefault && spinOptions_ == AllSpinOptions() && spinIncrement_ == 1.0 &&
           !dateTimeDef_;
}

// Resets go through the setters, so the grid hears of each change; the two spin fields are written
// directly. Ids without a test here, such as piWidth or piSelected, are ignored.
void TgdRow::ResetProps(TgdPropIdSet ids)
{
    if (ids.Contains(piColor)) SetColor(gdNoColor);
    if (ids.Contains(piFont)) SetFont(nullptr);
    if (ids.Contains(piIs3D)) SetIs3D(false);
    // Done before the height, so that a height restored below is applied to a row that is already
    // visible.
    if (ids.Contains(piVisible)) SetVisible(true);
    // The changed mark is kept by the grid, not in this object.
    if (ids.Contains(piRowChanged)) grid_->SetRowChanged(dataRow_, false);
    // Returns to the design height of the row, not to the grid's default height, so the object may
    // still differ from the defaults afterwards.
    if (ids.Contains(piHeight)) SetCurrentHeight(designHeight_);
    // The default position of a row is its own number: data row 7 goes back to display row 7.
    if (ids.Contains(piPosition)) SetDisplayRow(dataRow_);
    if (ids.Contains(piAlign)) SetAlign(false);
    if (ids.Contains(piAlignment)) SetAlignment(taLeftJustify);
    // Works on the same alignment_ as the two resets before it and comes last, so a full reset
    // ends with htaDefault.
    if (ids.Contains(piHorzAlignment)) SetHorzAlignment(htaDefault);
    if (ids.Contains(piVertAlignment)) SetVertAlignment(vtaDefault);
    if (ids.Contains(piReadOnly)) SetReadOnly(false);
    if (ids.Contains(piWordWrap)) SetWordWrap(wwDefault);
    if (ids.Contains(piMaskName)) SetMaskName(String());
    if (ids.Contains(piButtonType)) SetButtonType(btDefault);
    // The control type has an id of its own and is reset by it too.
    if (ids.Contains(piControlType)) SetControlType(ctDefault);
    // FreeCombo leaves the parent flag alone; the next line sets it. With both ids present, the
    // combo is already gone when SetParentCombo runs.
    if (ids.Contains(piCombo)) FreeCombo();
    if (ids.Contains(piParentCombo)) SetParentCombo(true);
    if (ids.Contains(piPictureOptions)) {
        SetStretchPicture(dopDefault);
        SetShrinkPicture(dopDefault);
        SetCenterPicture(dopDefault);
        SetKeepAspectRatio(dopDefault);
    }
    if (ids.Contains(piSpinOptions)) spinOptions_ = AllSpinOptions();
    if (ids.Contains(piSpinIncrement)) spinIncrement_ = 1.0;
    if (ids.Contains(piDateTimeDef)) SetDateTimeDef(nullptr);
    if (ids.Contains(piDropDownStyle)) SetDropDownStyle(ddDropDown);
}

// Plain fields are copied without telling the grid, so a caller working on a live row must report
// height and look itself, as Assign does. The display row is not copied.
void TgdRow::CopyProperties(TgdRow* other)
{
    color_ = other->color_;
    alignment_ = other->alignment_;
    vertAlignment_ = other->vertAlignment_;
    wordWrap_ = other->wordWrap_;
    // The source's height in use becomes both heights here. A source at 50 with a design height of
    // 30 gives 50 and 50, and a later height reset stays at 50.
    height_ = designHeight_ = other->height_;
    visible_ = other->visible_;
    readOnly_ = other->readOnly_;
    is3D_ = other->is3D_;
    maskName_ = other->maskName_;
    keepFont_ = other->keepFont_;
    combo_.CopySettings(other->combo_);
    stretchPicture_ = other->stretchPicture_;
    shrinkPicture_ = other->shrinkPicture_;
    centerPicture_ = other->centerPicture_;
    keepAspectRatio_ = other->keepAspectRatio_;
    controlType_ = other->controlType_;
    spinOptions_ = other->spinOptions_;
    spinIncrement_ = other->spinIncrement_;
    // From here on the values involve the grid or objects that belong to a row, so they go through
    // setters instead of having their pointers copied.
    SetButtonType(other->buttonType_);
    SetDateTimeDef(other->dateTimeDef_);
    SetCombo(other->combo_.Own());
    font_.CopyFrom(other->font_, grid_->GetFont());
}

// The grid is taken over first because the setters in CopyProperties call it. Nothing reports the
// copied height or look, unlike in Assign.
void TgdRow::CopyFrom(TgdRow* other)
{
    grid_ = other->grid_;
    CopyProperties(other);
}

void TgdRow::Assign(TPersistent* source)
{
    auto* other = dynamic_cast<TgdRow*>(source);
    if (!other) {
        TPersistent::Assign(source);
        return;
    }
    // Saved now because CopyProperties overwrites height_, and HeightChanged needs the old value
    // to see whether the grid must be told.
    Integer old = height_;
    SetDisplayRow(other->GetDisplayRow());
    CopyProperties(other);
    HeightChanged(old);
    PropChanged();
}

// ---- TgdGridRows ---------------------------------------------------------------------------

TgdGridRows::TgdGridRows(Integer count, GridHost* grid) : grid_(grid) { Resize(0, count); }

// The row objects belong to this list. Their destructors call the grid, which must therefore
// outlive this loop.
TgdGridRows::~TgdGridRows()
{
    for (TgdRow* row : rows_)
        delete row;
}

TgdRow* TgdGridRows::CreateRow() { return new TgdRow(grid_); }

// Brings the row, id and map arrays to the new length together; their indexes must stay parallel.
// Rows cut off are deleted, a negative count is taken as 0.
void TgdGridRows::Resize(Integer oldCount, Integer newCount)
{
    newCount = IntMax(newCount, 0);
    for (Integer i = newCount; i < oldCount && i < GetCount(); ++i) {
        delete rows_[size_t(i)];
        rows_[size_t(i)] = nullptr;
    }
    rows_.resize(size_t(newCount), nullptr);
    ids_.resize(size_t(newCount), 0);
    if (map_)
        map_->resize(size_t(newCount), 0);
    // New rows start at their own display place and get a fresh id. Resize(3, 5) gives data rows 3
    // and 4 the next two values of nextId_; ids of rows that were removed are not handed out
    // again.
    for (Integer i = oldCount; i < newCount; ++i) {
        if (map_)
            (*map_)[size_t(i)] = i;
        ids_[size_t(i)] = nextId_++;
    }
    // Row 0 has an object as soon as there are rows at all. This comes last because NeedRow uses
    // the arrays filled above.
    if (oldCount <= 0 && newCount > 0 && !rows_[0])
        NeedRow(0);
}

void TgdGridRows::UpdateCount() { Resize(GetCount(), grid_->GetRowCount()); }

// Without a map, display row and data row are the same number and SetDisplayRow has no effect, so
// this must run before the first reordering. It starts with every row in its own place.
void TgdGridRows::CreateRowMap()
{
    if (map_)
        return;
    map_.emplace(rows_.size());
    for (size_t i = 0; i < map_->size(); ++i)
        (*map_)[i] = Integer(i);
}

// Moves n neighbouring entries to another position. Target places outside the source range must
// hold no row object, since their pointers are overwritten without a delete.
void TgdGridRows::MoveEntries(Integer from, Integer to, Integer n)
{
    if (n <= 0 || from == to)
        return;
    auto move = [&](auto& v, bool clear) {
        using T = typename std::remove_reference_t<decltype(v)>::value_type;
        // The block is copied out first, so source and target may overlap. With from 2, to 3 and n
        // 2, entries 2 and 3 are saved, cleared and written to 3 and 4.
        std::vector<T> moved(v.begin() + from, v.begin() + from + n);
        if (clear)
            for (Integer i = 0; i < n; ++i)
                v[size_t(from + i)] = T{};
        for (Integer i = 0; i < n; ++i)
            v[size_t(to + i)] = moved[size_t(i)];
    };
    // Vacated row pointers are cleared so that no object is owned by two entries; old ids and map
    // values may simply stay.
    move(rows_, true);
    move(ids_, false);
    if (map_)
        move(*map_, false);
}

// Moves one row and shifts the ones between, so no entry is lost. Object, id and display place
// travel together.
void TgdGridRows::MoveEntry(Integer from, Integer to)
{
    if (from == to)
        return;
    auto move = [from, to](auto& v) {
        // With entries a b c d, moving 1 to 3 gives a c d b, and moving 3 to 1 gives a d b c.
        if (from < to)
            std::rotate(v.begin() + from, v.begin() + from + 1, v.begin() + to + 1);
        else
            std::rotate(v.begin() + to, v.begin() + from, v.begin() + from + 1);
    };
    move(rows_);
    move(ids_);
    if (map_)
        move(*map_);
    // Objects know their data row, so those in the shifted range are renumbered; entries outside
    // it did not move.
    for (Integer i = IntMin(from, to); i <= IntMax(from, to); ++i)
        if (rows_[size_t(i)])
            rows_[size_t(i)]->dataRow_ = i;
}

TgdRow* TgdGridRows::GetRow(Integer dataRow)
{
    // An index outside 0 to count - 1 goes to the grid's range check and yields null, the same
    // answer as for a valid row without an object.
    if (!grid_->CheckIndexRange(ikRow, dataRow, GetCount() - 1, 0))
        return nullptr;
    return rows_[size_t(dataRow)];
}

Integer TgdGridRows::GetDisplayRow(Integer dataRow) const
{
    // Numbers outside the rows come back unchanged, so this can be asked about any value.
    if (!map_ || dataRow < 0 || dataRow >= GetCount())
        return dataRow;
    return (*map_)[size_t(dataRow)];
}

void TgdGridRows::SetDisplayRow(Integer dataRow, Integer displayRow)
{
    if (map_ && dataRow >= 0 && dataRow < GetCount())
        (*map_)[size_t(dataRow)] = displayRow;
}

// Returns the row's object and makes it on demand. There is no range check: the caller must have
// tested dataRow.
TgdRow* TgdGridRows::NeedRow(Integer dataRow)
{
    TgdRow*& row = rows_[size_t(dataRow)];
    if (!row) {
        row = CreateRow();
        row->dataRow_ = dataRow;
        // Both heights start from what the grid shows now, not from the constructor's default, so
        // that making the object does not alter the row's height.
        row->height_ = row->designHeight_ = grid_->GetRowHeights(GetDisplayRow(dataRow));
    }
    return row;
}

// The entry is cleared before the delete, so grid calls made from the destructor no longer find
// the dying object.
void TgdGridRows::FreeRow(Integer dataRow)
{
    TgdRow* row = rows_[size_t(dataRow)];
    rows_[size_t(dataRow)] = nullptr;
    delete row;
}

// Row 0 is kept even at its defaults. For other rows the object may be gone on return.
void TgdGridRows::FreeIfDefault(Integer dataRow)
{
    TgdRow* row = rows_[size_t(dataRow)];
    if (dataRow != 0 && row && row->IsFullyDefault())
        FreeRow(dataRow);
}

void TgdGridRows::FreeDefaultRows()
{
    for (Integer dataRow = 1; dataRow < GetCount(); ++dataRow)
        FreeIfDefault(dataRow);
}

Integer TgdGridRows::GetRowHeight(Integer dataRow) const
{
    TgdRow* row = rows_[size_t(dataRow)];
    return row ? row->height_ : grid_->GetDefaultRowHeight();
}

// Stores the height without telling the grid or touching the design height, for use when the grid
// already knows. ApplyRowHeight is the form that reports the change.
void TgdGridRows::SetRowHeight(Integer dataRow, Integer height)
{
    if (height == grid_->GetDefaultRowHeight() && !rows_[size_t(dataRow)])
        return;
    NeedRow(dataRow)->height_ = height;
    FreeIfDefault(dataRow);
}

// Rows without an object answer with the grid's design default, which is separate from the default
// height in use.
Integer TgdGridRows::GetDesignHeight(Integer dataRow) const
{
    TgdRow* row = rows_[size_t(dataRow)];
    return row ? row->designHeight_ : grid_->GetDesignDefaultRowHeight();
}

void TgdGridRows::SetDesignHeight(Integer dataRow, Integer height)
{
    if (height == grid_->GetDesignDefaultRowHeight() && !rows_[size_t(dataRow)])
        return;
    NeedRow(dataRow)->designHeight_ = height;
    FreeIfDefault(dataRow);
}

// Goes through SetCurrentHeight, so the grid is updated. The object made for this is dropped again
// if the row ends at its defaults.
void TgdGridRows::ApplyRowHeight(Integer dataRow, Integer height)
{
    NeedRow(dataRow)->SetCurrentHeight(height);
    FreeIfDefault(dataRow);
}

// ---- TgdDesignRow -----------------------------------------------------------------------------

TgdDesignRow::TgdDesignRow(GridHost* grid, const Variant& dataRow)
    : grid_(grid), dataRow_(std::make_unique<Variant>(dataRow))
{
}

// Defined here, where Variant is a complete type, as deleting through the unique_ptr requires.
TgdDesignRow::~TgdDesignRow() = default;

void TgdDesignRow::SetDataRow(const Variant& value) { *dataRow_ = value; }

// The row is held as a Variant and turned into a number at each use, so a later SetDataRow
// redirects the whole object.
Integer TgdDesignRow::Row() const { return dataRow_->AsInteger(); }

// Copies the settings of one grid row to another, possibly between grids. The design row itself
// keeps its row number; what changes is the row object behind it.
void TgdDesignRow::Assign(TPersistent* source)
{
    auto* other = dynamic_cast<TgdDesignRow*>(source);
    if (!other || other->ClassType() != ClassType()) {
        TPersistent::Assign(source);
        return;
    }
    TgdGridRows& mine = grid_->GetGridRows();
    Integer row = Row(), sourceRow = other->Row();
    TgdRow* from = RowObjectOf(*other->grid_, sourceRow);
    TgdRow* to = RowObjectOf(*grid_, row);
    // Two rows without objects are both at their defaults, so there is nothing to copy.
    if (!from && !to)
        return;
    if (from) {
        // The row arrays reach only the grid's rows: check before a row object is made.
        if (grid_->RowAccessible(row, true))
            mine.NeedRow(row)->Assign(from);
    } else {
        // The source is all defaults, so the target is reset instead of copied; it exists here
        // because of the test above. Its object is then dropped if nothing differs any more.
        to->ResetProps(AllPropIds());
        mine.FreeIfDefault(row);
    }
}

// ---- TgdRowItem -----------------------------------------------------------------------------

TgdRowItem::~TgdRowItem() = default;

// The cast is unchecked: row items must live in a TgdPropCollection.
GridHost* TgdRowItem::Grid() const { return static_cast<TgdPropCollection*>(GetCollection())->GetGrid(); }

// Binds the item to a row of the grid. A valid number makes the row object at once, so values read
// afterwards land in the grid; an invalid one leaves row_ null, and GetRow falls back to a
// detached object.
void TgdRowItem::SetDataRow(Integer value)
{
    dataRow_ = value;
    TgdGridRows& rows = Grid()->GetGridRows();
    valid_ = Grid()->CheckIndexRange(ikRow, value, rows.GetCount() - 1, 0);
    row_ = valid_ ? rows.NeedRow(value) : nullptr;
}

void TgdRowItem::SetDisplayRow(Integer value)
{
    // The number is remembered even for an invalid row, but it reaches the grid only if SetDataRow
    // has accepted a row before.
    displayRow_ = value;
    if (valid_)
        Grid()->SetRowDisplayRow(dataRow_, value);
}

bool TgdRowItem::GetSelected() const { return valid_ && Grid()->GetRowSelected(dataRow_); }

void TgdRowItem::SetSelected(bool value)
{
    if (valid_)
        Grid()->SetRowSelected(dataRow_, value);
}

// Does not return null. If the item has no row object, a detached one, owned by the item, takes
// the values without affecting any row of the grid.
TgdRow* TgdRowItem::GetRow()
{
    if (row_)
        return row_;
    if (!detached_)
        detached_ = std::make_unique<TgdRow>(Grid());
    return detached_.get();
}

void TgdRowItem::SetRow(TgdRow* value) { GetRow()->Assign(value); }

// Fills the item from known facts, without the range check and row creation of SetDataRow. The row
// may be null for a row that merely moved.
void TgdRowItem::Describe(Integer dataRow, Integer displayRow, TgdRow* row)
{
    dataRow_ = dataRow;
    displayRow_ = displayRow;
    row_ = row;
    valid_ = true;
}

// Lists the rows worth storing, or returns an empty collection if withItems is false. The caller
// owns the result; until the release, the unique_ptr frees it should an exception occur.
TgdPropCollection* GridHost::CreateRowCollection(bool withItems)
{
    auto collection = std::make_unique<TgdPropCollection>(this, TgdRowItem::StaticClass());
    for (Integer display = 1; withItems && display <= GetRows(); ++display) {
        Integer dataRow = DataRowAt(display);
        TgdRow* row = GetGridRows().GetRow(dataRow);
        // Skipped are rows that stand at their own number and have nothing but defaults. Display
        // row 3 showing plain data row 3 gets no item, but showing data row 5 it does, because the
        // order must be kept.
        if (dataRow == display && (!row || row->IsFullyDefault()))
            continue;
        static_cast<TgdRowItem*>(collection->Add())->Describe(dataRow, display, row);
    }
    return collection.release();
}

// ---- the grid's per-row settings -----------------------------------------------------------


#define RowObject(dataRow) RowObjectOf(*this, dataRow)

// Pattern of the value getters down to GetRowCombo: without an object they answer the default.
// That default must match the one the paired setter uses, or setting it on an untouched row would
// be skipped wrongly.
TColor GridHost::GetRowColor(Integer dataRow)
{
    TgdRow* row = RowObject(dataRow);
    return row ? row->GetColor() : gdNoColor;
}

void GridHost::SetRowColor(Integer dataRow, TColor value)
{
    SetRowValue(*this, dataRow, &TgdRow::SetColor, value, gdNoColor);
}

TFont* GridHost::GetRowFont(Integer dataRow)
{
    TgdRow* row = RowObject(dataRow);
    // Null stands for "no font of its own"; the grid's font is not substituted here.
    return row ? row->GetFont() : nullptr;
}

void GridHost::SetRowFont(Integer dataRow, TFont* value)
{
    // The steps of SetRowValue written out: the row number is checked first, and a null font for a
    // row without an object changes nothing.
    if (!RowAccessible(dataRow, true) || (!RowObject(dataRow) && !value))
        return;
    GetGridRows().NeedRow(dataRow)->SetFont(value);
    GetGridRows().FreeIfDefault(dataRow);
}

bool GridHost::GetRowParentFont(Integer dataRow)
{
    TgdRow* row = RowObject(dataRow);
    return row ? row->GetParentFont() : true;
}

void GridHost::SetRowParentFont(Integer dataRow, bool value)
{
    SetRowValue(*this, dataRow, &TgdRow::SetParentFont, value, true);
}

bool GridHost::GetRowKeepFont(Integer dataRow)
{
    TgdRow* row = RowObject(dataRow);
    return row ? row->GetKeepFont() : false;
}

void GridHost::SetRowKeepFont(Integer dataRow, bool value)
{
    SetRowValue(*this, dataRow, &TgdRow::SetKeepFont, value, false);
}

Integer GridHost::GetRowHeight(Integer dataRow)
{
    TgdRow* row = RowObject(dataRow);
    return row ? row->GetHeight() : GetDefaultRowHeight();
}

void GridHost::SetRowHeight(Integer dataRow, Integer value)
{
    // Sets the design height as well and updates the grid, unlike TgdGridRows::SetRowHeight, which
    // stores a number only.
    SetRowValue(*this, dataRow, &TgdRow::SetHeight, value, GetDefaultRowHeight());
}

bool GridHost::GetRowVisible(Integer dataRow)
{
    TgdRow* row = RowObject(dataRow);
    return row ? row->GetVisible() : true;
}

void GridHost::SetRowVisible(Integer dataRow, bool value)
{
    // TgdRow::SetVisible may refuse. An object made just for the call is then dropped again if it
    // is otherwise at its defaults.
    SetRowValue(*this, dataRow, &TgdRow::SetVisible, value, true);
}

TAlignment GridHost::GetRowAlignment(Integer dataRow)
{
    TgdRow* row = RowObject(dataRow);
    return row ? row->GetAlignment() : taLeftJustify;
}

void GridHost::SetRowAlignment(Integer dataRow, TAlignment value)
{
    SetRowValue(*this, dataRow, &TgdRow::SetAlignment, value, taLeftJustify);
}

bool GridHost::GetRowAlign(Integer dataRow)
{
    TgdRow* row = RowObject(dataRow);
    return row ? row->GetAlign() : false;
}

void GridHost::SetRowAlign(Integer dataRow, bool value)
{
    SetRowValue(*this, dataRow, &TgdRow::SetAlign, value, false);
}

TgdHorzAlignment GridHost::GetRowHorzAlignment(Integer dataRow)
{
    TgdRow* row = RowObject(dataRow);
    return row ? row->GetHorzAlignment() : htaDefault;
}

void GridHost::SetRowHorzAlignment(Integer dataRow, TgdHorzAlignment value)
{
    SetRowValue(*this, dataRow, &TgdRow::SetHorzAlignment, value, htaDefault);
}

TgdVertAlignment GridHost::GetRowVertAlignment(Integer dataRow)
{
    TgdRow* row = RowObject(dataRow);
    return row ? row->GetVertAlignment() : vtaDefault;
}

void GridHost::SetRowVertAlignment(Integer dataRow, TgdVertAlignment value)
{
    SetRowValue(*this, dataRow, &TgdRow::SetVertAlignment, value, vtaDefault);
}

TgdButtonType GridHost::GetRowButtonType(Integer dataRow)
{
    TgdRow* row = RowObject(dataRow);
    return row ? row->GetButtonType() : btDefault;
}

void GridHost::SetRowButtonType(Integer dataRow, TgdButtonType value)
{
    SetRowValue(*this, dataRow, &TgdRow::SetButtonType, value, btDefault);
}

TgdWordWrap GridHost::GetRowWordWrap(Integer dataRow)
{
    TgdRow* row = RowObject(dataRow);
    return row ? row->GetWordWrap() : wwDefault;
}

void GridHost::SetRowWordWrap(Integer dataRow, TgdWordWrap value)
{
    SetRowValue(*this, dataRow, &TgdRow::SetWordWrap, value, wwDefault);
}

bool GridHost::GetRowReadOnly(Integer dataRow)
{
    TgdRow* row = RowObject(dataRow);
    return row ? row->GetReadOnly() : false;
}

void GridHost::SetRowReadOnly(Integer dataRow, bool value)
{
    SetRowValue(*this, dataRow, &TgdRow::SetReadOnly, value, false);
}

bool GridHost::GetRowIs3D(Integer dataRow)
{
    TgdRow* row = RowObject(dataRow);
    return row ? row->GetIs3D() : false;
}

void GridHost::SetRowIs3D(Integer dataRow, bool value)
{
    SetRowValue(*this, dataRow, &TgdRow::SetIs3D, value, false);
}

String GridHost::GetRowMaskName(Integer dataRow)
{
    TgdRow* row = RowObject(dataRow);
    return row ? row->GetMaskName() : String();
}

void GridHost::SetRowMaskName(Integer dataRow, String value)
{
    SetRowValue(*this, dataRow, &TgdRow::SetMaskName, value, String());
}

bool GridHost::GetRowParentCombo(Integer dataRow)
{
    TgdRow* row = RowObject(dataRow);
    return row ? row->GetParentCombo() : true;
}

void GridHost::SetRowParentCombo(Integer dataRow, bool value)
{
    SetRowValue(*this, dataRow, &TgdRow::SetParentCombo, value, true);
}

TgdDrawOption GridHost::GetRowStretchPicture(Integer dataRow)
{
    TgdRow* row = RowObject(dataRow);
    return row ? row->GetStretchPicture() : dopDefault;
}

void GridHost::SetRowStretchPicture(Integer dataRow, TgdDrawOption value)
{
    SetRowValue(*this, dataRow, &TgdRow::SetStretchPicture, value, dopDefault);
}

TgdDrawOption GridHost::GetRowShrinkPicture(Integer dataRow)
{
    TgdRow* row = RowObject(dataRow);
    return row ? row->GetShrinkPicture() : dopDefault;
}

void GridHost::SetRowShrinkPicture(Integer dataRow, TgdDrawOption value)
{
    SetRowValue(*this, dataRow, &TgdRow::SetShrinkPicture, value, dopDefault);
}

TgdDrawOption GridHost::GetRowCenterPicture(Integer dataRow)
{
    TgdRow* row = RowObject(dataRow);
    return row ? row->GetCenterPicture() : dopDefault;
}

void GridHost::SetRowCenterPicture(Integer dataRow, TgdDrawOption value)
{
    SetRowValue(*this, dataRow, &TgdRow::SetCenterPicture, value, dopDefault);
}

TgdDrawOption GridHost::GetRowKeepAspectRatio(Integer dataRow)
{
    TgdRow* row = RowObject(dataRow);
    return row ? row->GetKeepAspectRatio() : dopDefault;
}

void GridHost::SetRowKeepAspectRatio(Integer dataRow, TgdDrawOption value)
{
    SetRowValue(*this, dataRow, &TgdRow::SetKeepAspectRatio, value, dopDefault);
}

TgdControlType GridHost::GetRowControlType(Integer dataRow)
{
    TgdRow* row = RowObject(dataRow);
    return row ? row->GetControlType() : ctDefault;
}

void GridHost::SetRowControlType(Integer dataRow, TgdControlType value)
{
    SetRowValue(*this, dataRow, &TgdRow::SetControlType, value, ctDefault);
}

TgdSpinOptions GridHost::GetRowSpinOptions(Integer dataRow)
{
    TgdRow* row = RowObject(dataRow);
    // The default is the full set of options, not the empty one, so an empty set is a real setting
    // and keeps the row object alive.
    return row ? row->GetSpinOptions() : AllSpinOptions();
}

void GridHost::SetRowSpinOptions(Integer dataRow, TgdSpinOptions value)
{
    SetRowValue(*this, dataRow, &TgdRow::SetSpinOptions, value, AllSpinOptions());
}

Double GridHost::GetRowSpinIncrement(Integer dataRow)
{
    TgdRow* row = RowObject(dataRow);
    return row ? row->GetSpinIncrement() : 1.0;
}

void GridHost::SetRowSpinIncrement(Integer dataRow, Double value)
{
    SetRowValue(*this, dataRow, &TgdRow::SetSpinIncrement, value, 1.0);
}

TgdDateTimeDefComponent* GridHost::GetRowDateTimeDef(Integer dataRow)
{
    TgdRow* row = RowObject(dataRow);
    return row ? row->GetDateTimeDef() : nullptr;
}

void GridHost::SetRowDateTimeDef(Integer dataRow, TgdDateTimeDefComponent* value)
{
    SetRowValue(*this, dataRow, &TgdRow::SetDateTimeDef, value, nullptr);
}

TgdDropDownStyle GridHost::GetRowDropDownStyle(Integer dataRow)
{
    TgdRow* row = RowObject(dataRow);
    return row ? row->GetDropDownStyle() : ddDropDown;
}

void GridHost::SetRowDropDownStyle(Integer dataRow, TgdDropDownStyle value)
{
    SetRowValue(*this, dataRow, &TgdRow::SetDropDownStyle, value, ddDropDown);
}

TgdCombo* GridHost::GetRowCombo(Integer dataRow)
{
    TgdRow* row = RowObject(dataRow);
    return row ? row->GetCombo() : nullptr;
}

void GridHost::SetRowCombo(Integer dataRow, TgdCombo* value)
{
    SetRowValue(*this, dataRow, &TgdRow::SetCombo, value, nullptr);
}

void GridHost::AssignRowCombo(Integer dataRow)
{
    // Makes the row's own combo so that it can be filled in. FreeIfDefault is not called, so the
    // object stays in place for that.
    if (RowAccessible(dataRow, true))
        GetGridRows().NeedRow(dataRow)->CreateCombo();
}

#undef RowObject

// Both forms accept 0 to count - 1, row 0 included. Writing goes through the grid's range check,
// which can report a bad index, while reading tests quietly so that getters can answer a default.
bool GridHost::RowAccessible(Integer dataRow, bool forWrite)
{
    Integer last = GetGridRows().GetCount() - 1;
    return forWrite ? CheckIndexRange(ikRow, dataRow, last, 0) : dataRow >= 0 && dataRow <= last;
}

Integer GridHost::GetRowDisplayRow(Integer dataRow) { return GetGridRows().GetDisplayRow(dataRow); }

// The id stays with a row when MoveEntry shifts it, which the data row number does not. -1 marks a
// number outside the rows.
Integer GridHost::GetRowId(Integer dataRow)
{
    TgdGridRows& rows = GetGridRows();
    return dataRow >= 0 && dataRow < rows.GetCount() ? rows.GetRowKey(dataRow) : -1;
}

void RegisterRowProperties()
{
    PTypeInfo color = plat::ColorTypeInfo();
    // The Default values must agree with those in TgdRow::IsDefault and the GridHost getters.
    // Height is the exception: its 14 is fixed and does not follow the grid's default row height.
    // SpinIncrement has a Stored test against 1.0 instead of a Default.
    plat::Published<TgdRow>()
        .Property("ButtonType", &TgdRow::GetButtonType, &TgdRow::SetButtonType).Default(btDefault)
        .Property("DateTimeDef", &TgdRow::GetDateTimeDef, &TgdRow::SetDateTimeDef)
        .Property("CenterPicture", &TgdRow::GetCenterPicture, &TgdRow::SetCenterPicture).Default(dopDefault)
        .Property("Color", &TgdRow::GetColor, &TgdRow::SetColor).OfType(color).Default(gdNoColor)
        .Property("ControlType", &TgdRow::GetControlType, &TgdRow::SetControlType).Default(ctDefault)
        .Property("DisplayRow", &TgdRow::GetDisplayRow, &TgdRow::SetDisplayRow)
            .Stored([](TgdRow* r) { return r->IsDisplayRowStored(); })
        .Property("DropDownStyle", &TgdRow::GetDropDownStyle, &TgdRow::SetDropDownStyle).Default(ddDropDown)
        .Property("Font", &TgdRow::GetFont, &TgdRow::SetFont)
        .Property("Height", &TgdRow::GetHeight, &TgdRow::SetHeight).Default(14)
        .Property("HorzAlignment", &TgdRow::GetHorzAlignment, &TgdRow::SetHorzAlignment).Default(htaDefault)
        .Property("Is3D", &TgdRow::GetIs3D, &TgdRow::SetIs3D).Default(false)
        .Property("KeepAspectRatio", &TgdRow::GetKeepAspectRatio, &TgdRow::SetKeepAspectRatio).Default(dopDefault)
        .Property("MaskName", &TgdRow::GetMaskName, &TgdRow::SetMaskName)
        .Property("ParentCombo", &TgdRow::GetParentCombo, &TgdRow::SetParentCombo).Default(true)
        .Property("ParentFont", &TgdRow::GetParentFont, &TgdRow::SetParentFont).Default(true)
        .Property("ReadOnly", &TgdRow::GetReadOnly, &TgdRow::SetReadOnly).Default(false)
        .Property("ShrinkPicture", &TgdRow::GetShrinkPicture, &TgdRow::SetShrinkPicture).Default(dopDefault)
        .Property("SpinIncrement", &TgdRow::GetSpinIncrement, &TgdRow::SetSpinIncrement)
            .Stored([](TgdRow* r) { return r->GetSpinIncrement() != 1.0; })
        .Property("SpinOptions", &TgdRow::GetSpinOptions, &TgdRow::SetSpinOptions).Default(AllSpinOptions())
        .Property("StretchPicture", &TgdRow::GetStretchPicture, &TgdRow::SetStretchPicture).Default(dopDefault)
        .Property("VertAlignment", &TgdRow::GetVertAlignment, &TgdRow::SetVertAlignment).Default(vtaDefault)
        .Property("Visible", &TgdRow::GetVisible, &TgdRow::SetVisible).Default(true)
        .Property("WordWrap", &TgdRow::GetWordWrap, &TgdRow::SetWordWrap).Default(wwDefault);
    // Same names and defaults as for TgdRow, but DisplayRow and Height are marked as stored in
    // every case, whereas TgdRow decides on DisplayRow through IsDisplayRowStored.
    plat::Published<TgdDesignRow>()
        .Property("ButtonType", &TgdDesignRow::GetButtonType, &TgdDesignRow::SetButtonType).Default(btDefault)
        .Property("CenterPicture", &TgdDesignRow::GetCenterPicture, &TgdDesignRow::SetCenterPicture)
            .Default(dopDefault)
        .Property("Color", &TgdDesignRow::GetColor, &TgdDesignRow::SetColor).OfType(color).Default(gdNoColor)
        .Property("ControlType", &TgdDesignRow::GetControlType, &TgdDesignRow::SetControlType).Default(ctDefault)
        .Property("DateTimeDef", &TgdDesignRow::GetDateTimeDef, &TgdDesignRow::SetDateTimeDef)
        .Property("DisplayRow", &TgdDesignRow::GetDisplayRow, &TgdDesignRow::SetDisplayRow).Stored(true)
        .Property("DropDownStyle", &TgdDesignRow::GetDropDownStyle, &TgdDesignRow::SetDropDownStyle)
            .Default(ddDropDown)
        .Property("Font", &TgdDesignRow::GetFont, &TgdDesignRow::SetFont)
        .Property("Height", &TgdDesignRow::GetHeight, &TgdDesignRow::SetHeight).Default(14).Stored(true)
        .Property("HorzAlignment", &TgdDesignRow::GetHorzAlignment, &TgdDesignRow::SetHorzAlignment)
            .Default(htaDefault)
        .Property("Is3D", &TgdDesignRow::GetIs3D, &TgdDesignRow::SetIs3D).Default(false)
        .Property("KeepAspectRatio", &TgdDesignRow::GetKeepAspectRatio, &TgdDesignRow::SetKeepAspectRatio)
            .Default(dopDefault)
        .Property("MaskName", &TgdDesignRow::GetMaskName, &TgdDesignRow::SetMaskName)
        .Property("ParentCombo", &TgdDesignRow::GetParentCombo, &TgdDesignRow::SetParentCombo).Default(true)
        .Property("ParentFont", &TgdDesignRow::GetParentFont, &TgdDesignRow::SetParentFont).Default(true)
        .Property("ReadOnly", &TgdDesignRow::GetReadOnly, &TgdDesignRow::SetReadOnly).Default(false)
        .Property("ShrinkPicture", &TgdDesignRow::GetShrinkPicture, &TgdDesignRow::SetShrinkPicture)
            .Default(dopDefault)
        .Property("SpinOptions", &TgdDesignRow::GetSpinOptions, &TgdDesignRow::SetSpinOptions)
            .Default(AllSpinOptions())
        .Property("SpinIncrement", &TgdDesignRow::GetSpinIncrement, &TgdDesignRow::SetSpinIncrement)
            .Stored([](TgdDesignRow* r) { return r->GetSpinIncrement() != 1.0; })
        .Property("StretchPicture", &TgdDesignRow::GetStretchPicture, &TgdDesignRow::SetStretchPicture)
            .Default(dopDefault)
        .Property("VertAlignment", &TgdDesignRow::GetVertAlignment, &TgdDesignRow::SetVertAlignment)
            .Default(vtaDefault)
        .Property("Visible", &TgdDesignRow::GetVisible, &TgdDesignRow::SetVisible).Default(true)
        .Property("WordWrap", &TgdDesignRow::GetWordWrap, &TgdDesignRow::SetWordWrap).Default(wwDefault);
    // DataRow comes first because the other setters depend on it: before it is set, DisplayRow and
    // Selected do not reach the grid and Row fills a detached object.
    plat::Published<TgdRowItem>()
        .Property("DataRow", &TgdRowItem::GetDataRow, &TgdRowItem::SetDataRow)
        .Property("DisplayRow", &TgdRowItem::GetDisplayRow, &TgdRowItem::SetDisplayRow)
        .Property("Selected", &TgdRowItem::GetSelected, &TgdRowItem::SetSelected).Default(false)
        .Property("Row", &TgdRowItem::GetRow, &TgdRowItem::SetRow);
}
