// Taking over another grid's settings, selections and values, and returning kinds of
// settings or single properties to the defaults of a new grid.
#include "grid/control/GDGrid.h"
#include "grid/control/GDGridImpl.h"

#include "grid/base/GDColumns.h"
#include "grid/base/GDCommon.h"
#include "grid/base/GDPropElements.h"
#include "grid/base/GDRows.h"
#include "grid/base/GDStorage.h"
#include "grid/base/GDVisibleItems.h"

#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/core/Variant.h"

namespace {

// The visible-item list of count positions made again from what each position shows.
template <class Shown>
void RebuildVisibleItems(TgdVisibleItems& items, Integer count, Shown shown)
{
    // The new list is built aside and put in place at the end, so shown() still works against the
    // grid's old list while the positions are tested.
    TgdVisibleItems rebuilt;
    rebuilt.SetCount(count, 1);
    for (Integer display = count; display >= 1; --display)
        if (!shown(display))
            rebuilt.Remove(display);
    items.Assign(rebuilt);
}

} // namespace

// ---- assigning ----------------------------------------------------------------------------------------

void TgdBaseGrid::Assign(TPersistent* Source)
{
    // The cast gives null for a null Source as well as for an object of another class, and both
    // are passed on to the inherited Assign.
    auto* grid = dynamic_cast<TgdBaseGrid*>(Source);
    if (!grid) {
        TCustomGrid_gd::Assign(Source);
        return;
    }
    if (!InDesignMode())
        SetAssignedFromDesign(grid->InDesignMode());
    AssignProperties(grid, AllPropKinds(), true);
}

// The order matters: grid settings come first, then the column and row counts with their lines,
// then the cells, because later steps are limited by the counts set earlier. Selections and values
// follow, and the current cell, top-left cell and scroll bars are settled last against the
// finished layout. A source of another class, or this grid itself, changes nothing.
void TgdBaseGrid::AssignProperties(GridHost* source, TgdPropKinds kinds, bool withData)
{
    auto* from = dynamic_cast<TgdBaseGrid*>(source);
    if (!from || from == this)
        return;
    TgdFlagScope assigning(assigning_);
    SetUpdating(true);
    try {
        // Properties of a kind that was not asked for are kept out of the general copy. With kinds
        // of pkGrid and pkRows, for instance, excluded begins as "Cols;DefaultColWidth;", so this
        // grid keeps its column count and width.
        if (kinds.Contains(pkGrid)) {
            String excluded;
            if (!kinds.Contains(pkCols))
                excluded += "Cols;DefaultColWidth;";
            if (!kinds.Contains(pkRows))
                excluded += "Rows;DefaultRowHeight;";
            if (!loadMode_)
                excluded += "FieldState;";
            AssignGridProperties(from, excluded);
        }
        if (kinds.Contains(pkCols)) {
            // The count is set before AssignColProperties, which walks no further than the smaller
            // of the two grids' counts.
            SetCols(from->GetCols());
            if (GetDefaultColWidth() != from->GetDefaultColWidth())
                SetDefaultColWidth(from->GetDefaultColWidth());
            AssignColProperties(from);
        }
        if (kinds.Contains(pkRows)) {
            SetRows(from->GetRows());
            if (GetDefaultRowHeight() != from->GetDefaultRowHeight())
                SetDefaultRowHeight(from->GetDefaultRowHeight());
            AssignRowProperties(from);
            AssignChangedRows(from);
        }
        if (kinds.Contains(pkCells)) {
            // For cells the grid may grow but does not shrink: with 5 columns and a source of 8 it
            // gets 8, with a source of 3 it keeps its 5.
            if (GetCols() < from->GetCols())
                SetCols(from->GetCols());
            if (GetRows() < from->GetRows())
                SetRows(from->GetRows());
            AssignCellProperties(from);
        }
        bool selectionChanged = AssignSelections(from, kinds);
        if (withData)
            AssignStoredData(from);
        else
            CheckStoredData(0, 0);
        // The current cell and the top-left cell in the new layout.
        ValidateCurrentCell();
        CheckTopLeft(false);
        UpdateScrollBars();
        ReportCellChanged();
        SelectCurrentRow(true);
        // Reported after the layout is settled, so that a handler sees the new counts, positions
        // and current cell.
        if (selectionChanged)
            FireSelectionChanged(false);
        UpdateGridStatus();
    } catch (...) {
        // The updating state is not tied to a scope object, so it has to be ended here before the
        // exception goes on, or the grid would stay in it.
        SetUpdating(false);
        throw;
    }
    SetUpdating(false);
}

void TgdBaseGrid::AssignGridProperties(TgdBaseGrid* source, const String& excluded)
{
    // The default sizes and the constraints are skipped here whatever the caller excluded, because
    // they are handled separately below, where only the caller's own list decides.
    String skipped = excluded + ";Height;Left;Name;Top;Width;Visible;TabOrder;DefaultColWidth;DefaultRowHeight;"
                                "Datasource;ColProperties;RowProperties;CellProperties;Constraints";
    if (IsComboGrid())
        skipped += ";RowSelectMode;GridMode";
    CopyPublishedProps(this, source, skipped);
    if (GetDefaultColWidth() != source->GetDefaultColWidth() && !NameExcluded(excluded, "defaultcolwidth"))
        SetDefaultColWidth(source->GetDefaultColWidth());
    if (GetDefaultRowHeight() != source->GetDefaultRowHeight() && !NameExcluded(excluded, "defaultrowheight"))
        SetDefaultRowHeight(source->GetDefaultRowHeight());
    if (!NameExcluded(excluded, "constraints"))
        GetConstraints()->Assign(source->GetConstraints());
}

void TgdBaseGrid::AssignColProperties(TgdBaseGrid* source)
{
    Integer count = IntMin(GetCols(), source->GetCols());
    // Positions are taken over only when both grids have the same number of columns. With 5
    // columns here and 8 in the source, the source could show column 8 in second place, which this
    // grid could not follow.
    bool sameCount = GetCols() == source->GetCols();
    bool moved = false, visibility = false;
    for (Integer dataCol = 1; dataCol <= count; ++dataCol) {
        // Being designed, columns go by position: what the source shows there.
        TgdCol* theirs = InDesignMode() ? source->ColAt(dataCol) : source->gridCols_->GetCol(dataCol);
        TgdCol* mine = gridCols_->GetCol(dataCol);
        // Both comparisons must come before Assign, which changes the column they look at.
        moved = moved || mine->GetDisplayCol() != theirs->GetDisplayCol();
        visibility = visibility || mine->GetVisible() != theirs->GetVisible();
        mine->Assign(theirs);
    }
    // Indexed by data column, with element 0 unused. It records where the columns stood before the
    // moves, for the notifications at the end.
    std::vector<Integer> before(size_t(GetCols()) + 1);
    for (Integer dataCol = 1; dataCol <= GetCols(); ++dataCol)
        before[size_t(dataCol)] = DisplayColOf(dataCol);
    // Positions are settled from left to right, so those before display are final and the wanted
    // column stands at display or after it. If the source shows 2, 1 and this grid 1, 2, the first
    // step moves column 2 from position 2 to 1, and the second finds column 1 in place.
    if (moved && sameCount)
        for (Integer display = 1; display <= count; ++display)
            MoveColumnPosition(DisplayColOf(source->DataColAt(display)), display);
    if (moved || visibility)
        RebuildVisibleItems(visibleCols_, GetCols(), [this](Integer display) { return ColAt(display)->GetVisible(); });
    // Widths by display position: hidden columns take none.
    for (Integer display = 1; display <= GetCols(); ++display) {
        TgdCol* col = ColAt(display);
        ChangeColWidth(display, col->GetVisible() ? col->GetWidth() : 0);
    }
    // DoColMoved is called after all positions and widths are in place, and just for columns whose
    // position differs from the one recorded in before.
    if (moved && sameCount)
        for (Integer dataCol = 1; dataCol <= count; ++dataCol)
            if (DisplayColOf(dataCol) != before[size_t(dataCol)])
                DoColMoved(DisplayColOf(dataCol), 1, false);
}

void TgdBaseGrid::AssignRowProperties(TgdBaseGrid* source)
{
    Integer count = IntMin(GetRows(), source->GetRows());
    bool sameCount = GetRows() == source->GetRows();
    bool moved = false;
    // Rows may have no object of their own, which means default settings. This one stands in for
    // such a row of the source when this grid's row does have an object to overwrite.
    TgdRow defaults(this);
    for (Integer dataRow = 1; dataRow <= count; ++dataRow) {
        Integer theirRow = InDesignMode() ? source->DataRowAt(dataRow) : dataRow;
        moved = moved || DisplayRowOf(dataRow) != source->DisplayRowOf(theirRow);
        TgdRow* theirs = source->gridRows_->GetRow(theirRow);
        TgdRow* mine = gridRows_->GetRow(dataRow);
        if (!theirs && !mine)
            continue;
        mine = gridRows_->NeedRow(dataRow);
        // The old height is read before the copy, since HeightChanged is given it to compare with.
        Integer old = mine->GetHeight();
        mine->CopyProperties(theirs ? theirs : &defaults);
        mine->HeightChanged(old);
        // A row that ended up with default settings gives its object back, so mine must not be
        // used after this call.
        gridRows_->FreeIfDefault(dataRow);
    }
    std::vector<Integer> before(size_t(GetRows()) + 1);
    for (Integer dataRow = 1; dataRow <= GetRows(); ++dataRow)
        before[size_t(dataRow)] = DisplayRowOf(dataRow);
    if (moved && sameCount)
        for (Integer display = 1; display <= count; ++display)
            MoveRowPosition(DisplayRowOf(source->DataRowAt(display)), display);
    // Unlike the columns, the rows do not track whether visibility differed, so their list is made
    // again on each call. It has to follow the moves because it asks by display position.
    RebuildVisibleItems(visibleRows_, GetRowCount() - 1,
                        [this](Integer display) { return RowVisibleAt(DataRowAt(display)); });
    for (Integer display = 1; display <= GetRows(); ++display) {
        Integer dataRow = DataRowAt(display);
        ChangeRowHeight(display, RowVisibleAt(dataRow) ? gridRows_->GetRowHeight(dataRow) : 0);
    }
    if (moved && sameCount)
        for (Integer dataRow = 1; dataRow <= count; ++dataRow)
            if (DisplayRowOf(dataRow) != before[size_t(dataRow)])
                DoRowMoved(DisplayRowOf(dataRow), 1, false);
}

void TgdBaseGrid::AssignChangedRows(TgdBaseGrid* source)
{
    if (IsDesigning())
        return;
    // The walk covers this grid's size: with 10 entries here and 6 in the source, entries 0 to 5
    // are copied and 6 to 9 are cleared.
    Integer size = changedRows_.GetSize(), theirs = source->changedRows_.GetSize();
    for (Integer i = 0; i < size; ++i)
        changedRows_.SetBits(i, i < theirs && source->changedRows_.GetBits(i));
}

bool TgdBaseGrid::ShownAt(TgdBaseGrid* source, Integer dataCol, Integer dataRow, Integer& col, Integer& row)
{
    // col and row are written even when the result is false, so callers may use them only after a
    // true answer. A position below 1 counts as not shown.
    col = source->DisplayColOf(dataCol);
    row = source->GetRowDisplayRow(dataRow);
    return col >= 1 && row >= 1;
}

void TgdBaseGrid::AssignCellProperties(TgdBaseGrid* source)
{
    if (!InDesignMode()) {
        cellProps_->Assign(*source->cellProps_);
        // The copied elements are this grid's now: both cell indexes follow them.
        RebuildCellIndexes();
        fontKeepingCells_.Assign(source->fontKeepingCells_);
        ClearCellElementCache();
        Invalidate();
        return;
    }
    // Being designed, each cell's settings go to the cell at the position the source
    // shows it: a designer copies what is seen, not the data order behind it.
    cellProps_->Clear();
    fontKeepingCells_.Clear();
    RebuildCellIndexes();
    // The list made by CreateList belongs to this method and is released with it.
    std::unique_ptr<TgdSetList> cells(source->cellProps_->CreateList());
    Integer col = 0, row = 0;
    for (Integer i = 1; i <= cells->GetCount(); ++i) {
        auto* from = static_cast<TgdCellElement*>(cells->GetItem(i));
        // ShownAt has to stand before the range tests, because it fills in the col and row they
        // compare. Settings shown beyond this grid's lines are dropped.
        if (!from->IsDefault() && ShownAt(source, from->GetDataCol(), from->GetDataRow(), col, row) &&
            col <= GetCols() && row <= GetRows())
            cellProps_->NeedCell(col, row)->TgdCustomPropElement::Assign(from);
    }
    Integer index = 0, dataCol = 0, dataRow = 0;
    while (NextIntPair(source->fontKeepingCells_, index, dataCol, dataRow))
        if (ShownAt(source, dataCol, dataRow, col, row) && col <= GetCols() && row <= GetRows())
            AddIntPair(fontKeepingCells_, col, row);
    ClearCellElementCache();
    Invalidate();
}

void TgdBaseGrid::AssignStoredData(TgdBaseGrid* source)
{
    // This comes first because it settles whether there is a store at all; without one no values
    // or image list ids are taken over.
    SetStoreData(source->GetStoreData());
    if (store_) {
        imageListIds_->Assign(*source->imageListIds_);
        if (InDesignMode())
            AssignShownValues(source);
        else {
            // The store holds every value of the source, also beyond this grid's lines.
            SetDataStoreSize(IntMax(GetCols(), source->GetCols()), IntMax(GetRows(), source->GetRows()));
            store_->Assign(source->store_.get());
        }
    }
    Invalidate();
}

void TgdBaseGrid::AssignShownValues(TgdBaseGrid* source)
{
    struct Moved {
        Integer col, row;
        Byte type;
        Variant value;
    };
    // The values are collected with their target positions before the store is emptied and
    // refilled. A source without a store leaves the list empty, so this grid's store ends up empty
    // too.
    std::vector<Moved> values;
    Integer cols = GetCols(), rows = GetRows(), col = 0, row = 0;
    const Tgd2DStorage* from = source->store_.get();
    for (Integer r = 1; from && r <= from->LastUsedRow(); ++r)
        for (Integer c = 1; c <= from->LastUsedCol(r); ++c)
            if (Byte type = from->GetValueType(c, r); type != 0 && ShownAt(source, c, r, col, row)) {
                values.push_back({col, row, type, from->GetValue(c, r)});
                // The store grows to hold values shown beyond this grid's lines: with 5 columns
                // and a value at position 7, cols becomes 7 and the value is kept.
                cols = IntMax(cols, col);
                rows = IntMax(rows, row);
            }
    // Being designed, values go where the source shows them, like the cells' settings.
    Tgd2DStorage empty;
    store_->Assign(&empty);
    SetDataStoreSize(cols, rows);
    for (const Moved& v : values)
        store_->SetValue(v.col, v.row, v.type, v.value);
}

void TgdBaseGrid::AssignCellData(TgdBaseGrid* source)
{
    // AssignStoredData has no check of its own for being given the same grid, so it is made here.
    if (source != this)
        AssignStoredData(source);
}

bool TgdBaseGrid::AssignSelections(TgdBaseGrid* source, TgdPropKinds kinds)
{
    if (InDesignMode() || IsComboGrid())
        return false;
    bool changed = false;
    // The call stands before "|| changed" on purpose: the other way round, an earlier change would
    // skip it and this selection would not be copied.
    if (kinds.Contains(pkCols))
        changed = AssignColSelection(source) || changed;
    if (kinds.Contains(pkRows))
        changed = AssignRowSelection(source) || changed;
    if (kinds.Contains(pkCells))
        changed = AssignRangeSelection(source) || changed;
    // This needs all three selections in their new state, since it chooses between them.
    UpdateSelectionKind();
    if (changed)
        Invalidate();
    return changed;
}

bool TgdBaseGrid::AssignColSelection(TgdBaseGrid* source)
{
    // The copy brings the source's size with it, so the selection is then fitted to this grid's
    // own column count.
    bool changed = colSelection_.Assign(source->colSelection_);
    colSelection_.SetSize(GetColCount());
    if (changed)
        MarkSelectionChanged(sctCols);
    return changed;
}

bool TgdBaseGrid::AssignRowSelection(TgdBaseGrid* source)
{
    bool changed = rowSelection_.Assign(source->rowSelection_);
    rowSelection_.SetSize(GetRowCount());
    if (changed)
        MarkSelectionChanged(sctRows);
    return changed;
}

bool TgdBaseGrid::AssignRangeSelection(TgdBaseGrid* source)
{
    const TGridRect& theirs = source->selectedRange_;
    // Compared before the range is overwritten, or no difference would be left to find.
    bool changed = theirs.Left != selectedRange_.Left || theirs.Top != selectedRange_.Top ||
                   theirs.Right != selectedRange_.Right || theirs.Bottom != selectedRange_.Bottom;
    selectedRange_ = theirs;
    if (changed)
        MarkSelectionChanged(sctCells);
    return changed;
}

void TgdBaseGrid::UpdateSelectionKind()
{
    bool range = selectedRange_.Left != 0 || selectedRange_.Top != 0 || selectedRange_.Right != 0 ||
                 selectedRange_.Bottom != 0;
    // Columns win over rows and rows over a cell range, so selected columns together with a range
    // give 1. A range counts as present when any of its four edges is not 0.
    selectionKind_ = colSelection_.Count > 0 ? 1 : rowSelection_.Count > 0 ? 2 : range ? 3 : 0;
}

// ---- resetting --------------------------------------------------------------------------------------------

void TgdBaseGrid::ResetProperties(TgdPropKinds kinds)
{
    // Defaults are not listed anywhere: a newly made grid is the pattern, and resetting is
    // assigning from it.
    std::unique_ptr<TgdBaseGrid> fresh(static_cast<TgdBaseGrid*>(CreateScratchGrid()));
    TgdBaseGrid* owner = GetOwnerBaseGrid();
    if (owner && !IsLoadingLayout()) {
        // A drop-down grid's defaults are those its owner gives it.
        owner->SetupComboGrid(dynamic_cast<TgdComboDropDown*>(fresh.get()));
        // The scratch grid is given this grid's default column width, so the assignment below
        // finds no difference and leaves the width alone. The qualified call goes to the base
        // class version.
        fresh->TCustomGrid_gd::SetDefaultColWidth(GetDefaultColWidth());
    }
    // The last argument brings over the new grid's store setting and values as well, whichever
    // kinds were asked for.
    AssignProperties(fresh.get(), kinds, true);
    fresh.reset();
    if (owner) {
        auto* dropDown = dynamic_cast<TgdComboGrid*>(this);
        if (dropDown && dropDown->GetOwnerCombo() && !IsLoadingLayout())
            owner->InitComboGrid(dropDown->GetOwnerCombo());
    } else {
        ResetCombo(false);
    }
    UpdateScrollBars();
}

void TgdBaseGrid::RestoreDefaults() { ResetProperties(AllPropKinds()); }

void TgdBaseGrid::ResetAllProps(TgdPropIdSet ids)
{
    ResetColProps(ids);
    ResetRowProps(ids);
    ResetCellProps(ids);
}

void TgdBaseGrid::ResetColProps(TgdPropIdSet ids)
{
    if (ids.Empty())
        return;
    TgdDrawLockScope lock(this);
    if (ids.Contains(piSelected))
        DeselectCols(1, GetCols());
    // With all columns sized together, they all take the default width at once.
    bool allWidths = resizeCols_ == rcAll && ids.Contains(piWidth);
    TgdPropIdSet each = allWidths ? ids - piWidth : ids;
    for (Integer c = 1; c <= GetCols(); ++c)
        gridCols_->GetCol(c)->ResetProps(each);
    if (allWidths) {
        // The editor is hidden while the widths change and brought back afterwards only if it was
        // shown before.
        bool shown = HideEditorIfShown(false);
        for (Integer c = 1; c <= GetCols(); ++c)
            gridCols_->GetCol(c)->SetWidth(gdCreationColWidth);
        if (shown)
            UpdateEditor();
    }
    Invalidate();
}

void TgdBaseGrid::ResetRowProps(TgdPropIdSet ids)
{
    if (ids.Empty())
        return;
    TgdDrawLockScope lock(this);
    if (ids.Contains(piSelected))
        DeselectRows(1, GetRows());
    bool allHeights = resizeRows_ == rrAll && ids.Contains(piHeight);
    TgdPropIdSet each = allHeights ? ids - piHeight : ids;
    for (Integer r = 1; r <= GetRows(); ++r) {
        // A row with an object is reset through it, and the object is dropped once nothing differs
        // from the defaults. A row without one can still have been moved or marked as changed, so
        // those two are put back through the grid.
        if (TgdRow* row = gridRows_->GetRow(r)) {
            row->ResetProps(each);
            gridRows_->FreeIfDefault(r);
            continue;
        }
        if (each.Contains(piPosition))
            SetRowDisplayRow(r, r);
        if (each.Contains(piRowChanged))
            SetRowChanged(r, false);
    }
    if (allHeights)
        for (Integer r = 1; r <= GetRows(); ++r)
            SetRowHeight(r, gdCreationRowHeight);
    Invalidate();
}

void TgdBaseGrid::ResetCellProps(TgdPropIdSet ids)
{
    if (ids.Empty())
        return;
    TgdDrawLockScope lock(this);
    // Just the cell range is cleared here; selected columns and rows belong to ResetColProps and
    // ResetRowProps.
    if (ids.Contains(piSelected) && selectionKind_ == 3) {
        ClearSelection(false);
        FireSelectionChanged(false);
        UpdateEditor();
    }
    cellProps_->ResetProps(ids, true);
    ClearCellElementCache();
    Invalidate();
}
