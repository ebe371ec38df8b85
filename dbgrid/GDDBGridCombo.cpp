// Combos of a data-aware grid: the list under a combo cell is a TgdDBComboGrid. A list bound
// to a dataset offers its records: it drops down with as many rows as it has records (up
// to DropDownRows), typed characters and the cell's text are looked up among all records
// of the dataset (not only those in view), and the record found is scrolled to the list's
// first, last or middle line as AutoSearch says. A lookup field's combo lists the field's
// lookup dataset and writes the chosen record's key into the record.
#include "dbgrid/GDDBGrid.h"
#include "dbgrid/GDDBGridImpl.h"

#include "grid/base/GDCommon.h"
#include "grid/base/GDCurrentCell.h"
#include "grid/control/GDGridImpl.h"

#include "platform/core/Clock.h"
#include "platform/core/DateTime.h"
#include "platform/data/DataSet.h"
#include "platform/data/Fields.h"
#include "platform/ui/WinApi.h"

#include <optional>
#include <vector>

namespace {

// How long typed characters add to one search of a sorted list.
constexpr Cardinal gdComboSearchTimeout = 2000;

// Saves the list's dataset position for a search: given back unless the search found. A
// list over the owner grid's own records (keepRecord) always gives the record back, and its
// dataset tells its controls nothing until then, so the owner grid never leaves its record.
class TComboSearchScope {
public:
    TComboSearchScope(TgdDBComboGrid* list, bool keepRecord) : list_(list), pos_(list->SaveDatasetPosition())
    {
        if (!keepRecord)
            return;
        dataset_ = list->GetDataset();
        bookmark_ = dataset_->GetBookmark();
        dataset_->DisableControls();
    }
    ~TComboSearchScope()
    {
        list_->RestoreDatasetPosition(pos_, !found_);
        if (!dataset_)
            return;
        try {
            if (dataset_->GetBookmark() != bookmark_)
                dataset_->SetBookmark(bookmark_);
        } catch (...) {
            // A record that cannot be found again: the owner takes the dataset's record.
        }
        dataset_->EnableControls();
    }
    TComboSearchScope(const TComboSearchScope&) = delete;
    TComboSearchScope& operator=(const TComboSearchScope&) = delete;
    void Found() { found_ = !dataset_; }

private:
    TgdDBComboGrid* list_;
    TgdDatasetPosition pos_;
    TDataSet* dataset_ = nullptr;
    String bookmark_;
    bool found_ = false;
};

}  // namespace

// ---- the list grid ------------------------------------------------------------------------------------------------

TgdDBComboGrid::TgdDBComboGrid(TComponent* AOwner, TgdBaseGrid* ownerGrid)
    : TgdCustomDBGrid(AOwner), ownerGrid_(ownerGrid)
{
    if (!IsLoadingLayout()) {
        SetCtl3D(false);
        SetParentCtl3D(false);
    }
}

void TgdDBComboGrid::SetAutoLookup(bool value)
{
    // Also when it is on already, turning it on leaves the list without values or a data
    // source of its own: the lookup field's dataset is the one it shows.
    autoLookup_ = value;
    if (!value) {
        if (GetAutoLookupSource())
            SetAutoLookupDataset(nullptr);
        return;
    }
    SetStoreData(false);
    SetDataSource(nullptr);
    auto* owner = dynamic_cast<TgdCustomDBGrid*>(ownerGrid_);
    if (owner && InDesignMode() && GetVisible()) {
        owner->PrepareComboData(owner->GetCurrentDataCol(), true);
        UpdateDropDownSize(GetDropDownCols(), GetDropDownRows());
        owner->ApplyDesignAutoLookup();
    }
}

void TgdDBComboGrid::SetDataSource(TDataSource* value)
{
    TDataSource* old = GetDataSource();
    if (value == old)
        return;
    TgdCustomDBGrid::SetDataSource(value);
    UpdateDropDownSize(GetDropDownCols(), GetDropDownRows());
    if (old && old == GetAutoLookupSource()) {
        SetAutoLookupDataset(nullptr);
        if (GetDataSource())
            autoLookup_ = false;
    } else if (!GetDataSource()) {
        if (auto* owner = dynamic_cast<TgdCustomDBGrid*>(ownerGrid_))
            owner->ApplyDesignAutoLookup();
    }
}

void TgdDBComboGrid::SetStoreData(bool value)
{
    if (value && IsDataBound() && GetDataSource() == GetAutoLookupSource()) {
        SetAutoLookup(false);
        SetDataSource(nullptr);
    }
    TgdCustomDBGrid::SetStoreData(value);
}

void TgdDBComboGrid::PlaceOn(TgdDropDownForm* form)
{
    SetVisible(false);
    SetParent(form);
}

void TgdDBComboGrid::RestoreDefaults()
{
    settings_ = TgdComboGridSettings(this);
    autoLookup_ = true;
    SetDataSource(nullptr);
    ResetProperties(AllPropKinds());
}

void TgdDBComboGrid::UpdateDropDownSize(Integer cols, Integer rows) { FitListToSettings(cols, rows); }

Integer TgdDBComboGrid::RecordRowsFor(Integer rows)
{
    if (!IsDataBound() || !IsSourceActive())
        return rows;
    bool grew = false;
    GetGridData()->SetBufferRows(rows, grew);
    SyncRowCount(false);
    GetGridData()->SetEof(false);
    return IntMax(1, IntMin(rows, GetGridData()->GetBufferRecordCount()));
}

void TgdDBComboGrid::AssignFrom(TgdComboDropDown* source)
{
    auto* other = dynamic_cast<TgdDBComboGrid*>(source);
    if (!other || other == this)
        return;
    settings_ = other->settings_;
    autoLookup_ = other->autoLookup_;
    // The list itself (its columns, rows and stored values) as a plain list copies it, while
    // unbound: a bound list's row changes would move its dataset, which may be the owner's.
    SetDataSource(nullptr);
    {
        TgdFlagScope unbound(assigningUnbound_);
        AssignProperties(other, AllPropKinds(), true);
    }
    if (other->GetAutoLookupSource())
        SetAutoLookupDataset(other->GetAutoLookupSource()->GetDataSet());
    else
        SetDataSource(other->GetDataSource());
}

void TgdDBComboGrid::DoClickCell(Integer colDown, const Variant& rowDown, Integer colUp, const Variant& rowUp,
                                 TgdClickPosition downPos, TgdClickPosition upPos)
{
    if (OnClickCell || !IsOwnersDropDownList()) {
        TgdCustomDBGrid::DoClickCell(colDown, rowDown, colUp, rowUp, downPos, upPos);
        return;
    }
    if (GetMouseDownCell().Y > 0)
        ownerGrid_->AcceptDropDownClick();
}

// ---- a column's combo list -----------------------------------------------------------------------------------

namespace {
TgdDBComboGrid* ColumnComboList(const TgdDBCol* col)
{
    TgdCombo* combo = col->GetCombo();
    return combo ? dynamic_cast<TgdDBComboGrid*>(combo->GetGrid()) : nullptr;
}
} // namespace

TDataSource* TgdDBCol::GetComboDatasource() const
{
    TgdDBComboGrid* list = ColumnComboList(this);
    return list ? list->GetDataSource() : nullptr;
}

void TgdDBCol::SetComboDatasource(TDataSource* value)
{
    if (TgdDBComboGrid* list = ColumnComboList(this))
        list->SetDataSource(value);
}

// ---- the owner grid's combo parts ---------------------------------------------------------------------------------

TgdCombo* TgdCustomDBGrid::CreateCombo() { return new TgdDBCombo(this); }

TgdComboDropDown* TgdCustomDBGrid::CreateComboGrid()
{
    TgdDropDownForm* form = GetDropDownForm();
    auto* grid = new TgdDBComboGrid(form, this);
    grid->PlaceOn(form);
    return grid;
}

void TgdCustomDBGrid::InitComboGrid(TgdCombo* combo)
{
    if (auto* list = combo ? dynamic_cast<TgdDBComboGrid*>(combo->GetGrid()) : nullptr) {
        list->SetDataSource(nullptr);
        list->ResetAutoLookup();
        list->SetDatasetType(GetDatasetType());
        list->SetBookmarkType(GetBookmarkType());
        list->SetBookmarkCompareType(GetBookmarkCompareType());
        list->SetRecordSelection(GetRecordSelection());
    }
    TgdBaseGrid::InitComboGrid(combo);
}

bool TgdCustomDBGrid::CanReuseComboGrid()
{
    if (!dataBound_)
        return TgdBaseGrid::CanReuseComboGrid();
    auto* list = dynamic_cast<TgdDBComboGrid*>(GetComboList());
    return !list || !list->GetDataSource() || list->GetDataSource() != GetDataSource();
}

TgdDBComboGrid* TgdCustomDBGrid::GetBoundComboList()
{
    auto* list = dynamic_cast<TgdDBComboGrid*>(GetComboList());
    return list && list->IsDataBound() && list->IsSourceActive() ? list : nullptr;
}

void TgdCustomDBGrid::SetAutoLookupDataset(TDataSet* dataset)
{
    if (autoLookupSource_ && autoLookupSource_->GetDataSet() == dataset) {
        if (GetDataSource() != autoLookupSource_.get())
            SetDataSource(autoLookupSource_.get());
        return;
    }
    if (autoLookupSource_ && GetDataSource() == autoLookupSource_.get())
        SetDataSource(nullptr);
    autoLookupSource_.reset();
    if (!dataset)
        return;
    autoLookupSource_ = std::make_unique<TDataSource>(nullptr);
    autoLookupSource_->SetName("AutoLookup");
    autoLookupSource_->SetDataSet(dataset);
    SetDataSource(autoLookupSource_.get());
}

TField* TgdCustomDBGrid::AutoLookupField()
{
    TgdDBCol* col = DBColAt(GetCurrentDataCol());
    TField* field = col ? col->GetField() : nullptr;
    TgdDBComboGrid* list = GetBoundComboList();
    if (!field || !field->GetLookup() || !list || !list->GetAutoLookupSource() ||
        list->GetDataSource() != list->GetAutoLookupSource())
        return nullptr;
    return field;
}

void TgdCustomDBGrid::PrepareComboData(Integer dataCol, bool layout)
{
    // A lookup field's combo without a dataset of its own lists the field's lookup dataset.
    auto* list = dynamic_cast<TgdDBComboGrid*>(GetComboList());
    TgdDBCol* col = DBColAt(dataCol);
    TField* field = col ? col->GetField() : nullptr;
    if (!list || !field || !field->GetLookup() || !list->GetAutoLookup() || list->GetStoreData() ||
        (list->GetDataSource() && list->GetDataSource() != list->GetAutoLookupSource()))
        return;
    TDataSource* shown = list->GetAutoLookupSource();
    if (shown && list->GetDataSource() == shown && shown->GetDataSet() == field->GetLookupDataSet())
        return;
    list->SetAutoLookupDataset(field->GetLookupDataSet());
    if (!layout)
        return;
    list->SetFieldState(fsCustomized);
    list->SetCols(0);
    list->AddFieldColumn(1, field->GetLookupResultField());
    list->SetAutoSearch(asTop);
    list->SetDropDownCols(1);
}

void TgdCustomDBGrid::ApplyDesignAutoLookup()
{
    auto* list = dynamic_cast<TgdDBComboGrid*>(GetComboList());
    if (!list || !InDesignMode() || !list->GetVisible() || list->GetDataSource() || list->GetStoreData() ||
        !list->GetAutoLookup())
        return;
    TgdDBCol* col = DBColAt(GetCurrentDataCol());
    TField* field = col ? col->GetField() : nullptr;
    if (field && field->GetLookup())
        list->SetAutoLookupDataset(field->GetLookupDataSet());
}

// ---- dropping down ---------------------------------------------------------------------------------------------

Integer TgdCustomDBGrid::GetDropDownHeight(Integer rows)
{
    TgdDBComboGrid* list = GetBoundComboList();
    if (!list)
        return TgdBaseGrid::GetDropDownHeight(rows);
    Integer frame = list->GetBorderStyle() == bsSingle ? 2 * GetSystemMetrics(SM_CYBORDER) : 0;
    if (list->GetHeadingOn())
        frame += list->GetHeadingHeight();
    return frame + list->RecordRowsFor(rows) * list->GetDefaultRowHeight();
}

void TgdCustomDBGrid::BeginComboDropDown(Integer dataCol, Integer dataRow)
{
    TgdDBComboGrid* list = GetBoundComboList();
    if (list && GetDropDownDataCol() < 0) {
        if (CanReuseComboGrid()) {
            // The list opens on its first record.
            list->GoFirstRecord();
            if (list->GetGridData()->GetBufferRecordCount() > 0)
                list->SetCurrentDataRow(list->GetDataRowOf(1));
        } else if (CheckEndEdit(GetCurrentDataCol(), -1, false)) {
            // The list shows this grid's records and opens on its record. Moving in the list
            // leaves the record, so an edit of it ends first as leaving it would end it.
            comboReturn_ = gridData_->SavePosition();
        }
    }
    TgdBaseGrid::BeginComboDropDown(dataCol, dataRow);
}

void TgdCustomDBGrid::ReturnFromComboList()
{
    if (!comboReturn_)
        return;
    const TgdDatasetPosition pos = *comboReturn_;
    comboReturn_.reset();
    if (!sourceActive_)
        return;
    gridData_->SetHold(true);
    RestoreDatasetPosition(pos, true);
}

void TgdCustomDBGrid::EndComboDropDown()
{
    ReturnFromComboList();
    TgdBaseGrid::EndComboDropDown();
}

bool TgdCustomDBGrid::ComboListMayMove() { return comboReturn_.has_value() || CanReuseComboGrid(); }

void TgdCustomDBGrid::GetComboValue(Integer valueCol, Variant& value)
{
    TgdDBComboGrid* list = GetBoundComboList();
    if (!list) {
        TgdBaseGrid::GetComboValue(valueCol, value);
        ReturnFromComboList();
        return;
    }
    // The list's chosen record, named by its bookmark, is read on its own buffer row (the
    // list's window brought to it when it lies outside).
    value = Variant();
    const Variant chosen = list->GetCurrentDataRowKey();
    const String bookmark = VarIsStr(chosen) ? chosen.AsString() : String();
    TgdGridData* source = list->GetGridData();
    Integer row = bookmark.empty() ? 0 : source->FindBookmarkRow(bookmark);
    if (row < 1 && !bookmark.empty() && source->SetTopBookmark(bookmark))
        row = source->FindBookmarkRow(bookmark);
    if (row >= 1) {
        TgdSourceRowScope onChosen(source, row);
        ReadChosenComboValue(list, valueCol, chosen, value);
    }
    // The value is read: a list over this grid's records gives the record back before the
    // value is written into it.
    ReturnFromComboList();
}

void TgdCustomDBGrid::ReadChosenComboValue(TgdDBComboGrid* list, Integer valueCol, const Variant& chosen,
                                           Variant& value)
{
    DoComboGetValue(list, GetCurrentDataCol(), Variant(GetCurrentDataRow()), chosen, value);
    const TgdControlType type = GetCurrentControlType();
    if (!VarIsEmpty(value)) {
        if (type == ctText)
            value = ConvertCellValue(ctText, value);
        return;
    }
    if (type == ctNone || valueCol == 0)
        return;
    // A lookup column takes the chosen lookup record's key, not the text it shows.
    if (TField* lookup = AutoLookupField())
        value = lookup->GetLookupDataSet()->GetFieldValues(lookup->GetLookupKeyFields());
    else
        value = list->ReadDBCellValue(valueCol, chosen);
}

void TgdCustomDBGrid::AcceptDropDownValue(const Variant& value)
{
    TField* lookup = AutoLookupField();
    if (!lookup || !LinkIsActive()) {
        TgdBaseGrid::AcceptDropDownValue(value);
        return;
    }
    if (VarIsEmpty(value))
        return;
    TgdFlagScope accepting(acceptingLookup_);
    if (!EnsureCellEditing(false))
        return;
    GetDataset()->SetFieldValues(lookup->GetKeyFields(), value);
    GetCurrentCell()->ClearBufferedValue();
    InvalidateRow(GetCurrentDisplayRow());
}

// ---- searching the list's records -------------------------------------------------------------------------------

bool TgdCustomDBGrid::FindComboText(const String& from, const String& to, String& bookmark, bool fullLength,
                                    const String& text)
{
    TgdDBComboGrid* list = GetBoundComboList();
    bookmark.clear();
    bool found = false;
    TgdGridData* source = list ? list->GetGridData() : nullptr;
    if (!source)
        return false;
    if (list->GetValueColSorted())
        source->LocateText(text, list->GetValueCol(), bookmark, found, fullLength, this, list->GetCompareType());
    else
        source->ScanForText(from, to, bookmark, found, fullLength, this, list->GetCompareType(), list->GetValueCol(),
                            text);
    return found && !bookmark.empty();
}

String TgdCustomDBGrid::ComboRecordText(const String& bookmark)
{
    TgdDBComboGrid* list = GetBoundComboList();
    if (!list || bookmark.empty())
        return String();
    // Reading goes to the record; a list over the owner's records comes back from it.
    std::optional<TComboSearchScope> keepRecord;
    if (!ComboListMayMove())
        keepRecord.emplace(list, true);
    const Variant value = list->GetGridData()->GetFieldValue(list->GetValueCol(), bookmark);
    return VarIsEmpty(value) || VarIsNull(value) ? String() : VarToStr(value);
}

void TgdCustomDBGrid::ShowComboRecord(const String& bookmark)
{
    TgdDBComboGrid* list = GetBoundComboList();
    if (!list || bookmark.empty() || !ComboListMayMove())
        return;
    {
        TgdDrawLockScope drawLock(list);
        list->GetSelection()->Clear();
        // The record heads the list (near the end of the records it stays lower), then
        // moves down to the last line, or towards the middle while it is still in the upper
        // half, as AutoSearch says. The records before it are read first: reading them may
        // move the list's window.
        const TgdComboAutoSearchType autoSearch = list->GetAutoSearch();
        const Integer lines = IntMax(1, list->FullVisibleRowCount());
        std::vector<String> before;
        if (autoSearch == asBottom || autoSearch == asCenter) {
            String at = bookmark, prior;
            while (Integer(before.size()) < 2 * (lines - 1) && list->GetGridData()->GetPriorBookmark(at, prior) &&
                   !prior.empty())
                before.push_back(at = prior);
        }
        list->MakeTopDataRow(Variant(bookmark));
        const Integer row = list->GetGridData()->FindBookmarkRow(bookmark);
        Integer back = 0;
        if (autoSearch == asBottom && row >= 1 && row < lines)
            back = lines - row;
        else if (autoSearch == asCenter && row >= 1 && row < lines / 2)
            back = (lines - row) / 2;
        // The window's first record is row - 1 records before the found one; it starts back
        // records earlier, as far as there are records.
        const Integer first = IntMin(row - 1 + back, Integer(before.size()));
        if (back > 0 && first > 0 && list->GetGridData()->GetBookmark(1) != before[size_t(first - 1)])
            list->MakeTopDataRow(Variant(before[size_t(first - 1)]));
        list->SetCurrentDataRow(Variant(bookmark));
        list->SelectCurrentRow(true);
    }
    list->FireSelectionChanged(true);
    list->UpdateTopLeft(true);
    list->Invalidate();
}

bool TgdCustomDBGrid::FindNextComboMatch(char key, const String& current, String& bookmark)
{
    TgdDBComboGrid* list = GetBoundComboList();
    const String key1(1, key);
    if (list->GetValueColSorted()) {
        String next;
        if (current != list->GetGridData()->GetLastBookmark() && list->GetGridData()->GetNextBookmark(current, next) &&
            BeginsWith(ComboRecordText(next), key)) {
            bookmark = next;
            return true;
        }
        return FindComboText(String(), String(), bookmark, true, key1);
    }
    // Unsorted: on from the record after the current one, then round from the first.
    String next;
    if (list->GetGridData()->GetNextBookmark(current, next) && !next.empty() &&
        FindComboText(next, String(), bookmark, true, key1))
        return true;
    return FindComboText(String(), current, bookmark, true, key1);
}

bool TgdCustomDBGrid::FindComboByFirstChar(char key, String& bookmark)
{
    TgdDBComboGrid* list = GetBoundComboList();
    const String text = CurrentCellText();
    if (!BeginsWith(text, key))
        return FindComboText(String(), String(), bookmark, true, String(1, key));
    const String current = list->GetCurrentBookmark();
    if (ComboValuesEqual(ComboRecordText(current), text))
        return FindNextComboMatch(key, current, bookmark);
    String located;
    FindComboText(String(), String(), located, false, text);
    if (BeginsWith(ComboRecordText(located), key))
        return FindNextComboMatch(key, located, bookmark);
    return FindComboText(String(), String(), bookmark, true, String(1, key));
}

bool TgdCustomDBGrid::FindComboByTypedPrefix(char key, String& bookmark)
{
    const Cardinal now = GetTickCount();
    if (Cardinal(now - comboTypedTick_) >= gdComboSearchTimeout)
        SetComboSearchText("");
    const String typed = GetComboSearchText();
    bool found = false;
    if (!typed.empty()) {
        const String text = typed + key;
        found = FindComboText(String(), String(), bookmark, true, text);
        const String value = ComboRecordText(bookmark);
        found = found && value.size() >= text.size() && ComboValuesEqual(value.substr(0, text.size()), text);
        if (found) {
            SetComboSearchText(text);
        } else if (typed.size() == 1 && typed[0] == key) {
            found = FindComboByFirstChar(key, bookmark);
            if (found)
                SetComboSearchText(typed);
        }
    } else {
        found = FindComboText(String(), String(), bookmark, true, String(1, key));
        if (found)
            SetComboSearchText(String(1, key));
    }
    comboTypedTick_ = GetTickCount();
    return found;
}

template <class Search>
bool TgdCustomDBGrid::SearchComboRecords(Search search)
{
    TComboSearchScope scope(GetBoundComboList(), !ComboListMayMove());
    if (!search())
        return false;
    scope.Found();
    return true;
}

void TgdCustomDBGrid::ComboLocateCellValue()
{
    TgdDBComboGrid* list = GetBoundComboList();
    if (!list) {
        TgdBaseGrid::ComboLocateCellValue();
        return;
    }
    if (list->GetValueCol() < 1 || list->GetValueCol() > list->GetCols() || list->GetAutoSearch() == asNone)
        return;
    String bookmark;
    if (SearchComboRecords([&] { return FindComboText(String(), String(), bookmark, false, CurrentCellText()); }))
        ShowComboRecord(bookmark);
}

void TgdCustomDBGrid::ComboSearchValue(char ch, Variant& value)
{
    TgdDBComboGrid* list = GetBoundComboList();
    if (!list) {
        TgdBaseGrid::ComboSearchValue(ch, value);
        return;
    }
    value = Variant();
    if (list->GetAutoSearch() == asNone)
        return;
    String bookmark;
    const bool sorted = list->GetValueColSorted();
    if (!SearchComboRecords(
            [&] { return sorted ? FindComboByTypedPrefix(ch, bookmark) : FindComboByFirstChar(ch, bookmark); }))
        return;
    ShowComboRecord(bookmark);
    const Variant found = ComboListMayMove() ? list->GetCurrentDataRowKey() : Variant(bookmark);
    DoComboGetValue(list, GetCurrentDataCol(), Variant(GetCurrentDataRow()), found, value);
    if (!VarIsEmpty(value))
        return;
    if (TField* lookup = AutoLookupField()) {
        value = lookup->GetLookupDataSet()->GetFieldValues(lookup->GetLookupKeyFields());
        return;
    }
    const String text = ComboRecordText(bookmark);
    if (!text.empty() && (sorted || BeginsWith(text, ch)))
        value = Variant(text);
}

bool TgdCustomDBGrid::ComboAutoFill(bool onExit)
{
    PrepareComboForCell(GetCurrentDataCol(), GetCurrentDataRow());
    TgdDBComboGrid* list = GetBoundComboList();
    if (!list)
        return TgdBaseGrid::ComboAutoFill(onExit);
    if (!list->GetAutoFill() || (onExit && list->GetAutoFillConvertCase() != afcOnExit) ||
        list->GetAutoSearch() == asNone || GetCurrentControlType() != ctText || CurrentCellText().empty())
        return false;
    String bookmark;
    if (!SearchComboRecords([&] { return FindComboText(String(), String(), bookmark, true, CurrentCellText()); }))
        return false;
    ShowComboRecord(bookmark);
    Variant value;
    const Variant found = ComboListMayMove() ? list->GetCurrentDataRowKey() : Variant(bookmark);
    DoComboGetValue(list, GetCurrentDataCol(), Variant(GetCurrentDataRow()), found, value);
    if (VarIsEmpty(value)) {
        const String text = ComboRecordText(bookmark);
        if (!text.empty())
            value = Variant(text);
    }
    ApplyComboAutoFill(value, list->GetAutoFillConvertCase(), onExit);
    return true;
}

// ---- the date/time drop-down --------------------------------------------------------------------------------------

void TgdCustomDBGrid::GetCurrentCellDateTime(Variant& value)
{
    TgdDBCol* col = dataBound_ && sourceActive_ ? DBColAt(GetCurrentDataCol()) : nullptr;
    TgdDBField* adapter = col ? col->GetFieldAdapter() : nullptr;
    if (!adapter || rowEditPending_) {
        TgdBaseGrid::GetCurrentCellDateTime(value);
        return;
    }
    // The field's own value, not its display text: a display format need not read back.
    Variant fieldValue;
    const Integer active = gridData_->GetActiveRecord();
    gridData_->SetActiveRecord(GetCurrentDataRow());
    try {
        fieldValue = adapter->GetAsVariant();
    } catch (...) {
        gridData_->SetActiveRecord(active);
        throw;
    }
    gridData_->SetActiveRecord(active);
    value = VariantToDateTime(fieldValue);
}
