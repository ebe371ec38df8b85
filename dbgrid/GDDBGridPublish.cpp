// The published properties and events of the data-aware grid.
#include "dbgrid/GDDBGrid.h"

#include "grid/control/GDComboPublish.h"

#include "platform/data/DataSet.h"

namespace {

// What every data-aware grid publishes, the drop-down list of a data-aware combo included: its
// binding and how it names and selects records. A data source the grid made itself (the
// lookup dataset's, named "AutoLookup") is made again when the grid is used, not stored.
template <class P>
P& PublishBinding(P&& published)
{
    using G = TgdCustomDBGrid;
    published.Property("DataSource", &G::GetDataSource, &G::SetDataSource)
            .Stored([](G* g) { return g->GetDataSource() && g->GetDataSource() != g->GetAutoLookupSource(); })
        .Property("DatasetType", &G::GetDatasetType, &G::SetDatasetType).Default(dstBDE)
        .Property("BookmarkType", &G::GetBookmarkType, &G::SetBookmarkType).Default(bmtDefault)
        .Property("BookmarkCompareType", &G::GetBookmarkCompareType, &G::SetBookmarkCompareType)
            .Default(bctDefault)
        .Property("RecordSelection", &G::GetRecordSelection, &G::SetRecordSelection).Default(rseBookmarkRange)
        .Property("FieldState", &G::GetFieldState, &G::SetFieldState).Default(fsDefault)
        .Property("ExactRowCount", &G::GetExactRowCount, &G::SetExactRowCount).Stored(true)
        .Property("UseRecordIds", &G::GetUseRecordIds, &G::SetUseRecordIds).Default(false);
    return published;
}

// The shape of a data-aware grid, published after every setting that changes it: the rows of
// a bound grid are its records (not stored), its columns its fields unless designed.
template <class P>
P& PublishShape(P&& published)
{
    using G = TgdCustomDBGrid;
    published.Property("Rows", &G::GetDBRows, &G::SetDBRows).Stored([](G* g) { return !g->IsDataBound(); })
        .Property("Cols", &G::GetCols, &G::SetCols)
            .Stored([](G* g) { return !g->IsDataBound() || g->GetFieldState() == fsCustomized; });
    return published;
}

// The row settings a bound grid refuses (its rows are its records): published through the
// data-aware accessors, so that no way of setting them reaches the plain grid's.
template <class P>
P& PublishRowRules(P&& published)
{
    using G = TgdCustomDBGrid;
    published.Property("RowMoving", &G::GetRowMoving, &G::SetRowMoving).Default(true)
        .Property("ResizeRows", &G::GetResizeRows, &G::SetResizeRows).Default(rrAll)
        .Property("FixedRowCount", &G::GetFixedRowCount, &G::SetFixedRowCount).Default(0);
    return published;
}

// The events of every data-aware grid, the drop-down list of a data-aware combo included: the
// cells' and records' with the record's DataRow.
template <class P>
P& PublishRecordEvents(P&& published)
{
    using G = TgdCustomDBGrid;
    published.Event("OnButtonClick", &G::OnButtonClick)
        .Event("OnButtonDown", &G::OnButtonDown)
        .Event("OnButtonUp", &G::OnButtonUp)
        .Event("OnDateTimeDropDown", &G::OnDateTimeDropDown)
        .Event("OnDateTimeGetValue", &G::OnDateTimeGetValue)
        .Event("OnDateTimeInit", &G::OnDateTimeInit)
        .Event("OnDateTimeRollUp", &G::OnDateTimeRollUp)
        .Event("OnCellChanged", &G::OnCellChanged)
        .Event("OnCellEdit", &G::OnCellEdit)
        .Event("OnCellLoaded", &G::OnCellLoaded)
        .Event("OnClickCell", &G::OnClickCell)
        .Event("OnComboCellLoaded", &G::OnComboCellLoaded)
        .Event("OnComboDropDown", &G::OnComboDropDown)
        .Event("OnComboGetValue", &G::OnComboGetValue)
        .Event("OnComboInit", &G::OnComboInit)
        .Event("OnComboRollUp", &G::OnComboRollUp)
        .Event("OnCompareRecordID", &G::OnCompareRecordID)
        .Event("OnDblClickCell", &G::OnDblClickCell)
        .Event("OnDeleteRow", &G::OnDeleteRow)
        .Event("OnEndCellEdit", &G::OnEndCellEdit)
        .Event("OnEndRowEdit", &G::OnEndRowEdit)
        .Event("OnFieldLayoutChange", &G::OnFieldLayoutChange)
        .Event("OnGetDrawInfo", &G::OnGetDrawInfo)
        .Event("OnGetRecordID", &G::OnGetRecordID, &G::SetOnGetRecordID)
        .Event("OnInsertRow", &G::OnInsertRow)
        .Event("OnInvalidMaskValue", &G::OnInvalidMaskValue)
        .Event("OnInvalidMaskEdit", &G::OnInvalidMaskEdit)
        .Event("OnPrintRow", &G::OnPrintRow)
        .Event("OnPrintCell", &G::OnPrintCell)
        .Event("OnPaintCell", &G::OnPaintCell)
        .Event("OnRowChanged", &G::OnRowChanged)
        .Event("OnRowLoaded", &G::OnRowLoaded)
        .Event("OnScanRecords", &G::OnScanRecords)
        .Event("OnShowEditor", &G::OnShowEditor)
        .Event("OnSpinButtonClick", &G::OnSpinButtonClick)
        .Event("OnSpinButtonDown", &G::OnSpinButtonDown)
        .Event("OnSpinButtonUp", &G::OnSpinButtonUp)
        .Event("OnSpinIncrement", &G::OnSpinIncrement)
        .Event("OnSpinRepeat", &G::OnSpinRepeat)
        .Event("OnStartCellEdit", &G::OnStartCellEdit)
        .Event("OnStartRowEdit", &G::OnStartRowEdit)
        .Event("OnTopLeftChanged", &G::OnTopLeftChanged)
        .Event("OnUndoCellEdit", &G::OnUndoCellEdit)
        .Event("OnUndoRowEdit", &G::OnUndoRowEdit)
        .Event("OnUpdateField", &G::OnUpdateField);
    return published;
}

} // namespace

void RegisterDBGridProperties()
{
    // A column names the data source of its combo list; the combo itself is streamed first.
    plat::Published<TgdDBCol>().Property("ComboDatasource", &TgdDBCol::GetComboDatasource,
                                         &TgdDBCol::SetComboDatasource);
    // A data-aware combo is streamed as its list, as a plain one is: the same settings
    // (save the display column: the list shows its records' first column), whether the list
    // shows the lookup field's dataset, and what it is bound to.
    PublishRecordEvents(PublishShape(PublishRowRules(PublishBinding(
        PublishComboSettings(plat::Published<TgdDBComboGrid>())
            .Withdraw("ComboDisplayCol")
            .Property("AutoLookup", &TgdDBComboGrid::GetAutoLookup, &TgdDBComboGrid::SetAutoLookup)
            .Default(true)))));
    using G = TgdCustomDBGrid;
    plat::Published<TgdDBGrid> grid;
    PublishBinding(grid)
        .Property("AutoInsert", &G::GetAutoInsert, &G::SetAutoInsert)
        .Default(true)
        .Property("ConfirmDelete", &G::GetConfirmDelete, &G::SetConfirmDelete)
        .Default(true);
    PublishRecordEvents(PublishShape(PublishRowRules(grid)));
}
