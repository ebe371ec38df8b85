// Row and cell settings of a bound grid kept by record: the elements and their ordered
// sets, the accessors by record and by display row, the DataRow order and the resets.
#include "dbgrid/GDDBGrid.h"
#include "dbgrid/GDDBGridImpl.h"

#include "grid/base/GDCommon.h"
#include "grid/base/GDSetLib.h"
#include "grid/control/GDGridImpl.h"

#include "platform/gfx/Graphics.h"

namespace {

// The direction of a key against an element from the grid's DataRow order; a failed
// comparison (-2: no records to compare by) counts as "before", so nothing is found.
Byte Direction(Integer comparison)
{
    // Callers pass the sought key or other element first and the element's own DataRow second, so
    // a positive result means the key lies after this element. Swapping the arguments would turn
    // the tree order round.
    return comparison == 0 ? gdEqual : comparison > 0 ? gdGreater : gdLess;
}

// A row key has one part, the DataRow; the row elements' CompareKey and the row set's
// CreateElement read it back as key[0].
TgdKeyList RecordRowKey(const Variant& dataRow) { return {dataRow}; }

// The column comes first and the record second. CompareKey and CreateElement of the cell classes
// rely on these positions, so the three have to change together.
TgdKeyList DBCellKey(Integer dataCol, const Variant& dataRow) { return {Variant(dataCol), dataRow}; }

// The key text a one-entry cache compares: different Variant kinds never share a text.
bool SameKeyText(const Variant& a, const Variant& b)
{
    // An empty Variant matches nothing, not even another empty one, which is how a cleared cache
    // is sure to miss. The string "5" and the number 5 differ as well, although their texts are
    // equal; two Nulls match.
    if (VarIsEmpty(a) || VarIsEmpty(b) || VarIsNull(a) != VarIsNull(b) || VarIsStr(a) != VarIsStr(b))
        return false;
    return VarIsNull(a) || VarToStr(a) == VarToStr(b);
}

} // namespace

// ---- elements ---------------------------------------------------------------------------------------------

TgdDBRowElement::TgdDBRowElement(TgdCustomDBGrid* grid, const Variant& dataRow)
    : TgdCustomPropElement(grid), dataRow_(dataRow)
{
    // The cache may remember that this record has no element; that answer is out of date as soon
    // as one exists.
    grid->ClearRowElementCache();
}

// The cache may hold a pointer to this very element. The grid is called here, so it has to outlive
// its sets.
TgdDBRowElement::~TgdDBRowElement() { DBGrid()->ClearRowElementCache(); }

TgdCustomDBGrid* TgdDBRowElement::DBGrid() const { return static_cast<TgdCustomDBGrid*>(grid_); }

Byte TgdDBRowElement::CompareElement(const TgdCustomSet*, const TgdSetElement* other) const
{
    return Direction(DBGrid()->CompareDataRows(static_cast<const TgdDBRowElement*>(other)->dataRow_, dataRow_));
}

Byte TgdDBRowElement::CompareKey(const TgdCustomSet*, const TgdKeyList& key) const
{
    return Direction(DBGrid()->CompareDataRows(key[0], dataRow_));
}

// Leads to a repaint if the record is in the window now; for a record elsewhere there is nothing
// to draw.
void TgdDBRowElement::Changed() { DBGrid()->RecordRowPropChanged(dataRow_); }

TgdDBCellElement::TgdDBCellElement(TgdCustomDBGrid* grid, Integer dataCol, const Variant& dataRow)
    : TgdCustomPropElement(grid), dataCol_(dataCol), dataRow_(dataRow)
{
    grid->ClearDBCellElementCache();
}

TgdDBCellElement::~TgdDBCellElement() { DBGrid()->ClearDBCellElementCache(); }

TgdCustomDBGrid* TgdDBCellElement::DBGrid() const { return static_cast<TgdCustomDBGrid*>(grid_); }

Byte TgdDBCellElement::CompareElement(const TgdCustomSet* set, const TgdSetElement* other) const
{
    auto* cell = static_cast<const TgdDBCellElement*>(other);
    // Turning the other element into a key keeps a single ordering rule: adding an element and
    // searching for one cannot disagree.
    return CompareKey(set, DBCellKey(cell->dataCol_, cell->dataRow_));
}

Byte TgdDBCellElement::CompareKey(const TgdCustomSet*, const TgdKeyList& key) const
{
    // The column decides first, and records are compared within one column only. Key (2, X)
    // against an element of column 3 gives gdLess without looking at the records, so the settings
    // of one column lie together in the order.
    const Integer col = key[0].AsInteger();
    if (col != dataCol_)
        return col < dataCol_ ? gdLess : gdGreater;
    return Direction(DBGrid()->CompareDataRows(key[1], dataRow_));
}

void TgdDBCellElement::Changed() { DBGrid()->RecordCellPropChanged(dataCol_, dataRow_); }

void TgdDBCellElement::SetParentFont(bool value)
{
    // Going back to the parent font, or a font that has no parent already, needs no starting font.
    // The rest handles the one remaining case: a cell that gives up its parent font for one of its
    // own.
    if (value || !font_.GetParent()) {
        TgdCustomPropElement::SetParentFont(value);
        return;
    }
    // The font shown: the cell's row's or column's (by DrawOverlap), else the grid's.
    TgdRecordLevels levels(DBGrid(), dataRow_);
    // levels.Row() is 0 when the grid has no rows, and a setting may exist for a column the grid
    // does not have; in both cases there is no cell to ask and the grid's font is the start. A
    // record outside the window still gets its proper font, because the scope lets row 1 answer
    // for it.
    const bool shown = levels.Row() >= 1 && dataCol_ >= 1 && dataCol_ <= grid_->GetCols();
    font_.SetParent(false, shown ? grid_->FontAt(dataCol_, levels.Row()) : grid_->GetFont(), GetKeepFont());
}

TgdCombo* TgdDBCellElement::CreateCombo() { return CreateCellCombo(dataCol_); }

// ---- the sets -----------------------------------------------------------------------------------------------

TgdDBPropSet::TgdDBPropSet(TgdCustomDBGrid* grid) : TgdCustomPropSet(grid) {}

// The elements go while the grid can still be reached, since their destructors clear the grid's
// lookup caches.
TgdDBPropSet::~TgdDBPropSet() { Clear(); }

TgdCustomDBGrid* TgdDBPropSet::DBGrid() const { return static_cast<TgdCustomDBGrid*>(grid_); }

bool TgdDBPropSet::RemoveIfDefault(TgdCustomPropElement* element)
{
    // True means the element has left the set, so the caller must not use its pointer any more. An
    // element with nothing but defaults says the same as no element at all.
    if (!element->IsDefault())
        return false;
    RemoveElement(element);
    return true;
}

TgdCustomPropElement* TgdDBRowPropSet::CreateElementCopy(const TgdCustomPropElement* source)
{
    // The copy belongs to this set's grid, not to the source's: its comparisons and repaints go
    // through the grid it is created with.
    auto* copy = new TgdDBRowElement(DBGrid(), static_cast<const TgdDBRowElement*>(source)->GetDataRow());
    copy->Assign(source);
    // A record keeps no list of font-keeping rows: the flag goes with the element.
    copy->SetKeepFont(source->GetKeepFont());
    return copy;
}

TgdCustomPropElement* TgdDBRowPropSet::CreateElement(const TgdKeyList& key)
{
    return new TgdDBRowElement(DBGrid(), key[0]);
}

void TgdDBRowPropSet::RemoveElement(TgdCustomPropElement* element)
{
    // The element is looked up again by its key, so the tree must stand in the order
    // CompareDataRows gives now; ReorderRecordKeyedProps restores that order after the dataset
    // changes.
    Remove(RecordRowKey(static_cast<TgdDBRowElement*>(element)->GetDataRow()));
}

TgdCustomPropElement* TgdDBCellPropSet::CreateElementCopy(const TgdCustomPropElement* source)
{
    auto* cell = static_cast<const TgdDBCellElement*>(source);
    auto* copy = new TgdDBCellElement(DBGrid(), cell->GetDataCol(), cell->GetDataRow());
    copy->Assign(source);
    copy->SetKeepFont(source->GetKeepFont());
    return copy;
}

TgdCustomPropElement* TgdDBCellPropSet::CreateElement(const TgdKeyList& key)
{
    return new TgdDBCellElement(DBGrid(), key[0].AsInteger(), key[1]);
}

void TgdDBCellPropSet::RemoveElement(TgdCustomPropElement* element)
{
    auto* cell = static_cast<TgdDBCellElement*>(element);
    Remove(DBCellKey(cell->GetDataCol(), cell->GetDataRow()));
}

// ---- the DataRow order ------------------------------------------------------------------------------------

namespace {

// Builds the set's tree again in the order the keys have now; the elements move over
// unchanged (the nodes are emptied before they go).
void Reorder(TgdCustomPropSet& set)
{
    // The list is taken before the tree is touched: from here until the Add calls it is what still
    // leads to the elements.
    std::unique_ptr<TgdSetList> list(set.CreateList());
    std::vector<TgdSetNode*> nodes;
    if (set.GetRoot())
        nodes.push_back(set.GetRoot());
    // An explicit stack walks the tree, so its depth costs no recursion. The order of the visits
    // does not matter, because each node is merely emptied.
    while (!nodes.empty()) {
        TgdSetNode* node = nodes.back();
        nodes.pop_back();
        // An emptied node takes no element with it when Clear drops the tree, so the pointers in
        // the list stay valid.
        static_cast<TgdObjectSetNode*>(node)->Element = nullptr;
        for (TgdSetNode* child : {node->Left, node->Right})
            if (child)
                nodes.push_back(child);
    }
    // Each Add compares afresh. Elements listed as A, B, C from the old tree end up ordered C, B,
    // A if the dataset's sort has been reversed meanwhile.
    set.Clear();
    for (Integer i = 1; i <= list->GetCount(); ++i)
        set.Add(static_cast<TgdSetElement*>(list->GetItem(i)));
}

} // namespace

void TgdCustomDBGrid::ReorderRecordKeyedProps()
{
    // Record ids and plain strings keep their order; the dataset's own bookmark order
    // follows the records' positions, which a new sort order or filter changes.
    if (UsesRecordIds() || bookmarkCompareType_ != bctDefault || !sourceActive_)
        return;
    // A set of one element has no order to lose.
    if (rowProps_->GetCount() > 1)
        Reorder(*rowProps_);
    if (cellProps_->GetCount() > 1)
        Reorder(*cellProps_);
    // Moving elements between nodes runs none of their constructors or destructors, so the caches
    // are not cleared on the way. A "not found" from the outdated tree would otherwise survive.
    ClearRowElementCache();
    ClearDBCellElementCache();
}

Integer TgdCustomDBGrid::CompareDataRows(const Variant& a, const Variant& b)
{
    // Callers that test for 0 read -2 as "not the same record", and Direction turns it into a
    // miss. The value therefore must not be taken for an ordinary "less".
    if (!dataBound_ || !sourceActive_)
        return -2;
    if (UsesRecordIds())
        return CompareRecordIds(a, b);
    return CompareBookmarks(VarToStr(a), VarToStr(b));
}

bool TgdCustomDBGrid::SameBookmark(String& bookmark, const String& other)
{
    // Two bookmarks can compare equal and still differ in their text. The caller's copy then takes
    // over the other text, so that later plain string comparisons agree too.
    if (CompareBookmarks(bookmark, other) != 0)
        return false;
    if (bookmark != other) {
        // The current bookmark is tested against the old text, so this has to happen before the
        // caller's bookmark is overwritten.
        if (currentBookmark_ == bookmark)
            currentBookmark_ = other;
        bookmark = other;
    }
    return true;
}

// ---- finding elements ----------------------------------------------------------------------------------------

bool TgdCustomDBGrid::AcceptsDataRow(const Variant& dataRow)
{
    // Record ids may be of any Variant kind, but a bookmark has to be a string. A number passed by
    // mistake for a display row is refused here instead of being turned into text and compared as
    // a bookmark.
    if (UsesRecordIds() || VarIsStr(dataRow))
        return true;
    if (GetRangeErrors())
        GridError("Invalid bookmark value");
    return false;
}

void TgdCustomDBGrid::ClearRowElementCache()
{
    // The empty key matches no DataRow in SameKeyText, so the next lookup goes to the set.
    rowElementKey_ = Variant();
    rowElement_ = nullptr;
}

void TgdCustomDBGrid::ClearDBCellElementCache()
{
    // The flag alone decides whether the cache counts, which is why the old column number may stay
    // behind.
    cellCacheValid_ = false;
    cellCacheElement_ = nullptr;
    cellCacheRow_ = Variant();
}

TgdDBRowElement* TgdCustomDBGrid::FindRowElement(const Variant& dataRow)
{
    // The remembered answer may be nullptr: asking again and again for a record without settings
    // costs one search, not one each time. Whatever adds or removes elements must therefore clear
    // this cache.
    if (SameKeyText(dataRow, rowElementKey_))
        return rowElement_;
    // A refused key or an empty set returns without touching the cache, so the entry of the
    // previous record stays.
    if (!AcceptsDataRow(dataRow) || rowProps_->GetCount() == 0)
        return nullptr;
    rowElement_ = static_cast<TgdDBRowElement*>(rowProps_->FindElement(RecordRowKey(dataRow)));
    rowElementKey_ = dataRow;
    return rowElement_;
}

TgdDBCellElement* TgdCustomDBGrid::FindDBCellElement(Integer dataCol, const Variant& dataRow)
{
    if (cellCacheValid_ && cellCacheCol_ == dataCol && SameKeyText(dataRow, cellCacheRow_))
        return cellCacheElement_;
    // Unlike the row lookup, a key of the wrong kind is passed over quietly here, with no range
    // error.
    if (cellProps_->GetCount() == 0 || (!UsesRecordIds() && !VarIsStr(dataRow)))
        return nullptr;
    cellCacheElement_ = static_cast<TgdDBCellElement*>(cellProps_->FindElement(DBCellKey(dataCol, dataRow)));
    cellCacheCol_ = dataCol;
    cellCacheRow_ = dataRow;
    cellCacheValid_ = true;
    return cellCacheElement_;
}

TgdDBRowElement* TgdCustomDBGrid::LookupRowProps(Integer row)
{
    // Lookup by display row has two levels: the row cache entry keeps the element found for that
    // row, and behind it FindRowElement searches by record.
    if (!sourceActive_ || rowProps_->GetCount() == 0)
        return nullptr;
    // A row standing in for a record outside the window leaves the row cache alone.
    if (row == levelsRow_)
        return FindRowElement(levelsRecord_);
    TgdRowCacheEntry* entry = gridData_->RowCacheEntry(row);
    if (!entry)
        return nullptr;
    // RowPropsKnown tells "looked up, no settings" from "not looked up yet"; a null RowProps alone
    // could mean either. Code that changes the row set must clear the row cache, or this pointer
    // goes stale.
    if (!entry->RowPropsKnown) {
        entry->RowProps = FindRowElement(gridData_->GetDataRow(row));
        entry->RowPropsKnown = true;
    }
    return static_cast<TgdDBRowElement*>(entry->RowProps);
}

Integer TgdCustomDBGrid::GetDBRowDisplayRow(const Variant& dataRow)
{
    if (!dataBound_)
        return GetRowDisplayRow(dataRow.AsInteger());
    if (!sourceActive_)
        return -1;
    const Integer row = UsesRecordIds() ? gridData_->FindRecordIdRow(dataRow) : gridData_->FindBookmarkRow(VarToStr(dataRow));
    // The finders give 0 for a record outside the window, and the window can hold more records
    // than there are rows. With 10 rows, a result of 0 or 11 becomes -1 and a result of 10 stays
    // 10.
    return row >= 1 && row <= GetRows() ? row : -1;
}

bool TgdCustomDBGrid::CanEditDBCell(Integer dataCol, const Variant& dataRow)
{
    if (!dataBound_)
        return IsCellEditable(dataCol, dataRow.AsInteger());
    TgdDBCol* col = dataCol >= 1 && dataCol <= GetCols() ? DBColAt(dataCol) : nullptr;
    if (!col || !col->GetVisible())
        return false;
    // The cell's own setting wins outright: roOff makes the cell editable even in a read-only
    // column or row, and roOn locks it whatever the others say.
    const auto own = FromPropVariant<TgdReadOnly>(GetDBCellPropValue(dataCol, dataRow, piCellReadOnly));
    if (own != roDefault)
        return own == roOff;
    // Without a setting of the cell's own, column and row must both allow editing. A row set to
    // roOff does not lift the column's read-only state; it merely does not add one.
    return !col->GetReadOnly() &&
           FromPropVariant<TgdReadOnly>(GetDBRowPropValue(dataRow, piCellReadOnly)) != roOn;
}

TgdControlType TgdCustomDBGrid::GetCellControlType(Integer dataCol, const Variant& dataRow)
{
    if (!dataBound_)
        return TgdBaseGrid::GetCellControlType(dataCol, dataRow);
    // The scope has to live until ControlTypeAt has returned, as that call resolves the record
    // through it. ctNone means the grid has no row to resolve it on.
    TgdRecordLevels levels(this, dataRow);
    return levels.Row() >= 1 ? ControlTypeAt(dataCol, levels.Row()) : ctNone;
}

// ---- a record's levels on a buffer row ------------------------------------------------------------------

TgdRecordLevels::TgdRecordLevels(TgdCustomDBGrid* grid, const Variant& dataRow)
    : grid_(grid), savedRow_(grid->levelsRow_), savedRecord_(grid->levelsRecord_)
{
    // An enclosing scope's stand-in does not hide the window's own rows from this one.
    grid->levelsRow_ = 0;
    grid->levelsRecord_ = Variant();
    row_ = grid->GetDBRowDisplayRow(dataRow);
    if (row_ >= 1)
        return;
    // A record outside the window borrows row 1. While this scope lives, LookupRowProps(1) and
    // RecordOfLevelsRow(1) answer for that record and not for the one shown there. In a grid
    // without rows row_ is 0, which users of the scope have to check.
    row_ = grid->GetRows() >= 1 ? 1 : 0;
    if (row_ == 1) {
        grid->levelsRow_ = row_;
        grid->levelsRecord_ = dataRow;
    }
}

TgdRecordLevels::~TgdRecordLevels()
{
    // The values saved on entry come back, so scopes may be nested as long as they end in reverse
    // order.
    grid_->levelsRow_ = savedRow_;
    grid_->levelsRecord_ = savedRecord_;
}

Variant TgdCustomDBGrid::RecordOfLevelsRow(Integer row)
{
    // Outside a TgdRecordLevels scope levelsRow_ is expected to be 0, so record rows, counted from
    // 1, resolve through the window.
    return row == levelsRow_ ? levelsRecord_ : gridData_->GetDataRow(row);
}

Integer TgdCustomDBGrid::GetRecordRowPropCount() const { return rowProps_->GetCount(); }

Integer TgdCustomDBGrid::GetRecordCellPropCount() const { return cellProps_->GetCount(); }

// ---- by record ---------------------------------------------------------------------------------------------

Variant TgdCustomDBGrid::GetDBRowPropValue(const Variant& dataRow, Integer id, Integer sub)
{
    if (!dataBound_)
        return PlainRowValue(dataRow.AsInteger(), id, sub);
    TgdDBRowElement* element = FindRowElement(dataRow);
    // No element means that nothing was ever set for the record or that it is back to defaults;
    // either way the default of the property is the answer.
    return element ? element->GetValue(id, sub) : DefaultPropValue(id);
}

bool TgdCustomDBGrid::SetDBRowPropValue(const Variant& dataRow, Integer id, const Variant& value, Integer sub)
{
    if (!dataBound_) {
        SetPlainRowValue(dataRow.AsInteger(), id, value, sub);
        return true;
    }
    // Without records nothing could find the setting again: it is not kept.
    if (!sourceActive_ || !AcceptsDataRow(dataRow))
        return false;
    if (id == piButtonType && IsComboGrid())
        return false;
    // Every buffer row may show the record: what the rows remembered goes.
    gridData_->ClearRowCache(0, 0, false);
    // The element may be nullptr; the key goes along to SetElementValue so that the setting can
    // still be placed for this record.
    TgdCustomPropElement* element = FindRowElement(dataRow);
    const bool repaint = id != piParentFont && id != piDateTimeDef;
    if (!rowProps_->SetElementValue(RecordRowKey(dataRow), repaint, sub, id, value, element))
        return false;
    // The lookup above may have remembered "no element", and storing a value can add or remove
    // one.
    ClearRowElementCache();
    // A mask affects how a value is presented, so it is the current cell's value that is
    // refreshed, and only if the record is the current one. The general row notification is not
    // sent for it.
    if (id == piMaskName) {
        if (CompareDataRows(dataRow, GetCurrentDataRowVariant()) == 0)
            RefreshCellValue(GetCurrentDataCol(), GetCurrentDataRow());
    } else if (repaint) {
        RecordRowPropChanged(dataRow);
    }
    return true;
}

Variant TgdCustomDBGrid::GetDBCellPropValue(Integer dataCol, const Variant& dataRow, Integer id, Integer sub)
{
    if (!dataBound_)
        return TgdBaseGrid::GetCellPropValue(dataCol, dataRow.AsInteger(), id, sub);
    TgdDBCellElement* element = FindDBCellElement(dataCol, dataRow);
    return element ? element->GetValue(id, sub) : DefaultPropValue(id);
}

bool TgdCustomDBGrid::SetDBCellPropValue(Integer dataCol, const Variant& dataRow, Integer id, const Variant& value,
                                         Integer sub)
{
    if (!dataBound_)
        return SetCellPropValue(dataCol, dataRow.AsInteger(), id, value, sub);
    // A column outside the grid is reported while range errors are on; off, the setting is
    // kept for the record all the same, shown by no cell until the column is there.
    const bool column = CheckIndexRange(ikCol, dataCol, GetCols(), 1);
    // The column check does not stop the call here: a missing column merely switches the repaint
    // off. A missing dataset or a key of the wrong kind does stop it.
    if (!sourceActive_ || !AcceptsDataRow(dataRow))
        return false;
    if ((id == piButtonType || id == piCombo) && IsComboGrid())
        return false;
    TgdCustomPropElement* element = FindDBCellElement(dataCol, dataRow);
    const bool repaint = column && id != piDateTimeDef;
    if (!cellProps_->SetElementValue(DBCellKey(dataCol, dataRow), repaint, sub, id, value, element))
        return false;
    ClearDBCellElementCache();
    if (id == piMaskName) {
        if (dataCol == GetCurrentDataCol() && CompareDataRows(dataRow, GetCurrentDataRowVariant()) == 0)
            RefreshCellValue(dataCol, GetCurrentDataRow());
    } else if (repaint) {
        RecordCellPropChanged(dataCol, dataRow);
    }
    // The combo grid is prepared after the button type has been stored, and a call refused further
    // up never gets this far.
    if (id == piButtonType && TgdButtonType(value.AsInteger()) == btCombo)
        PrepareComboGrid();
    return true;
}

bool TgdCustomDBGrid::GetDBRowKeepFont(const Variant& dataRow)
{
    if (!dataBound_)
        return TgdBaseGrid::GetRowKeepFont(dataRow.AsInteger());
    TgdDBRowElement* element = FindRowElement(dataRow);
    return element && element->GetKeepFont();
}

void TgdCustomDBGrid::SetDBRowKeepFont(const Variant& dataRow, bool value)
{
    if (!dataBound_) {
        SetRowKeepFont(dataRow.AsInteger(), value);
        return;
    }
    if (!sourceActive_ || !AcceptsDataRow(dataRow))
        return;
    // Display rows may remember that this record has no element, or point to one that the flag
    // change affects.
    gridData_->ClearRowCache(0, 0, false);
    TgdCustomPropElement* element = FindRowElement(dataRow);
    rowProps_->SetElementFlag(RecordRowKey(dataRow), value, element);
    ClearRowElementCache();
}

bool TgdCustomDBGrid::GetDBCellKeepFont(Integer dataCol, const Variant& dataRow)
{
    if (!dataBound_)
        return TgdCell(this, dataRow, dataCol).GetKeepFont();
    TgdDBCellElement* element = FindDBCellElement(dataCol, dataRow);
    return element && element->GetKeepFont();
}

void TgdCustomDBGrid::SetDBCellKeepFont(Integer dataCol, const Variant& dataRow, bool value)
{
    if (!dataBound_) {
        TgdCell(this, dataRow, dataCol).SetKeepFont(value);
        return;
    }
    // Stricter than SetDBCellPropValue: for a column outside the grid the flag is not kept at all.
    if (!CheckIndexRange(ikCol, dataCol, GetCols(), 1) || !sourceActive_ || !AcceptsDataRow(dataRow))
        return;
    TgdCustomPropElement* element = FindDBCellElement(dataCol, dataRow);
    cellProps_->SetElementFlag(DBCellKey(dataCol, dataRow), value, element);
    ClearDBCellElementCache();
}

TgdCombo* TgdCustomDBGrid::CreateDBRowCombo(const Variant& dataRow)
{
    if (!dataBound_) {
        AssignRowCombo(dataRow.AsInteger());
        return TgdBaseGrid::GetRowCombo(dataRow.AsInteger());
    }
    if (!sourceActive_ || !AcceptsDataRow(dataRow) || IsComboGrid())
        return nullptr;
    // Every buffer row may show the record: what the rows remembered goes.
    gridData_->ClearRowCache(0, 0, false);
    // NeedElement supplies the element the combo is to live in. If it has to create one, the
    // element's constructor clears the lookup cache, so no separate clearing is needed.
    TgdCombo* combo = rowProps_->NeedElement(RecordRowKey(dataRow))->CreateCombo();
    // The current cell may be using another combo at this moment; for the current record it has to
    // be determined anew.
    if (CompareDataRows(dataRow, GetCurrentDataRowVariant()) == 0)
        ResetCombo(false);
    return combo;
}

TgdCombo* TgdCustomDBGrid::CreateDBCellCombo(Integer dataCol, const Variant& dataRow)
{
    if (!dataBound_) {
        AssignCellCombo(dataCol, dataRow.AsInteger());
        return TgdBaseGrid::GetCellOwnCombo(dataCol, dataRow.AsInteger());
    }
    if (!sourceActive_ || !CheckIndexRange(ikCol, dataCol, GetCols(), 1) || !AcceptsDataRow(dataRow) ||
        IsComboGrid())
        return nullptr;
    // No row cache is cleared here, since cell elements are remembered in the grid's own cell
    // cache and not per display row.
    TgdCombo* combo = cellProps_->NeedElement(DBCellKey(dataCol, dataRow))->CreateCombo();
    if (dataCol == GetCurrentDataCol() && CompareDataRows(dataRow, GetCurrentDataRowVariant()) == 0)
        ResetCombo(false);
    return combo;
}

void TgdCustomDBGrid::RecordRowPropChanged(const Variant& dataRow)
{
    const Integer row = GetDBRowDisplayRow(dataRow);
    if (row < 1)
        return;
    // RowPropChanged stands first because it is called for its effect on every visible record; the
    // current row test narrows the editor reset alone.
    if (RowPropChanged(row) && row == GetCurrentDisplayRow())
        ResetEditor(false);
}

void TgdCustomDBGrid::RecordCellPropChanged(Integer dataCol, const Variant& dataRow)
{
    const Integer row = GetDBRowDisplayRow(dataRow);
    const Integer col = GetDisplayCol(dataCol);
    // A record outside the window gives row -1. During an update nothing is invalidated and the
    // editor is left as it is.
    if (row < 1 || col < 1 || IsUpdating())
        return;
    InvalidateCell(col, row);
    if (col == GetCurrentDisplayCol() && row == GetCurrentDisplayRow())
        ResetEditor(false);
}

// ---- unbound: the plain grid's rows by number ------------------------------------------------------------

Variant TgdCustomDBGrid::PlainRowValue(Integer row, Integer id, Integer sub)
{
// Each entry of the settings list becomes one test with its own return. The sub-number counts for
// piPictureOptions alone, where one id is shared by several settings. The plain grid's read-only
// state is a yes or no, so it reads back as roOn or roDefault and never as roOff.
#define TALO_PLAIN_ROW_GET(Name, Type, pid, psub)                                                               \
    if (id == pid && (pid != piPictureOptions || sub == psub))                                              \
        return ToPropVariant(TgdBaseGrid::GetRow##Name(row));
    TALO_DB_ROW_SETTINGS(TALO_PLAIN_ROW_GET)
#undef TALO_PLAIN_ROW_GET
    if (id == piCellReadOnly)
        return ToPropVariant(TgdBaseGrid::GetRowReadOnly(row) ? roOn : roDefault);
    // Reached by an id that is neither in the settings list nor piCellReadOnly.
    return Variant();
}

void TgdCustomDBGrid::SetPlainRowValue(Integer row, Integer id, const Variant& value, Integer sub)
{
// The counterpart of the reader above: here roOff and roDefault both store "not read-only". The
// tests do not return, but an id and sub-number that match no entry change nothing.
#define TALO_PLAIN_ROW_SET(Name, Type, pid, psub)                                                               \
    if (id == pid && (pid != piPictureOptions || sub == psub))                                              \
        SetRow##Name(row, FromPropVariant<Type>(value));
    TALO_DB_ROW_SETTINGS(TALO_PLAIN_ROW_SET)
#undef TALO_PLAIN_ROW_SET
    if (id == piCellReadOnly)
        SetRowReadOnly(row, FromPropVariant<TgdReadOnly>(value) == roOn);
}

// ---- by display row ------------------------------------------------------------------------------------

#define TALO_DB_ROW_READER(Name, Type, id, sub)                                                                 \
    Type TgdCustomDBGrid::GetRow##Name(Integer dataRow)                                                        \
    {                                                                                                       \
        if (!IsRecordRow(dataRow))                                                                          \
            return TgdBaseGrid::GetRow##Name(dataRow);                                                      \
        TgdDBRowElement* element = LookupRowProps(dataRow);                                                 \
        return FromPropVariant<Type>(element ? element->GetValue(id, sub) : DefaultPropValue(id));          \
    }
// Generates one GetRow reader per setting. Rows that are not record rows keep their settings in
// the plain grid; a record row asks its record's element and falls back to the default.
TALO_DB_ROW_SETTINGS(TALO_DB_ROW_READER)
#undef TALO_DB_ROW_READER

bool TgdCustomDBGrid::GetRowReadOnly(Integer dataRow)
{
    if (!IsRecordRow(dataRow))
        return TgdBaseGrid::GetRowReadOnly(dataRow);
    TgdDBRowElement* element = LookupRowProps(dataRow);
    // Only the row's own roOn counts. No element, roDefault and roOff all read as "not read-only".
    return element && TgdReadOnly(element->GetValue(piCellReadOnly, 0).AsInteger()) == roOn;
}

bool TgdCustomDBGrid::GetRowKeepFont(Integer dataRow)
{
    if (!IsRecordRow(dataRow))
        return TgdBaseGrid::GetRowKeepFont(dataRow);
    TgdDBRowElement* element = LookupRowProps(dataRow);
    return element && element->GetKeepFont();
}

Integer TgdCustomDBGrid::GetRowHeight(Integer dataRow)
{
    // Record rows share the default height, as a row number stands for another record after each
    // scroll. SetRowHeight accordingly does nothing while the grid is bound.
    return IsRecordRow(dataRow) ? GetDefaultRowHeight() : TgdBaseGrid::GetRowHeight(dataRow);
}

void TgdCustomDBGrid::SetRowHeight(Integer dataRow, Integer value)
{
    if (!dataBound_)
        TgdBaseGrid::SetRowHeight(dataRow, value);
}

bool TgdCustomDBGrid::GetRowVisible(Integer dataRow)
{
    return IsRecordRow(dataRow) || TgdBaseGrid::GetRowVisible(dataRow);
}

void TgdCustomDBGrid::SetRowVisible(Integer dataRow, bool value)
{
    if (!dataBound_)
        TgdBaseGrid::SetRowVisible(dataRow, value);
}

Integer TgdCustomDBGrid::GetRowId(Integer dataRow)
{
    // -1 stands for "no id": the row is a place in the window, not a lasting row of the grid.
    return IsRecordRow(dataRow) ? -1 : TgdBaseGrid::GetRowId(dataRow);
}

bool TgdCustomDBGrid::GetRowChanged(Integer dataRow)
{
    // A record row reports unchanged here even during an edit. The edit's state is kept by the
    // base class, and LinkRecordChanged sets it by calling TgdBaseGrid::SetRowChanged directly,
    // past the override below that drops a "changed" for record rows.
    return !IsRecordRow(dataRow) && TgdBaseGrid::GetRowChanged(dataRow);
}

void TgdCustomDBGrid::SetRowChanged(Integer dataRow, bool changed)
{
    // Clearing still reaches the row's state, which the grid keeps for the edit in progress.
    if (!IsRecordRow(dataRow) || !changed)
        TgdBaseGrid::SetRowChanged(dataRow, changed);
}

bool TgdCustomDBGrid::HasRowLevel(Integer dataRow)
{
    if (!dataBound_)
        return TgdBaseGrid::HasRowLevel(dataRow);
    return IsRecordRow(dataRow) && LookupRowProps(dataRow) != nullptr;
}

TgdCustomPropElement* TgdCustomDBGrid::CellLevelAt(Integer dataCol, Integer dataRow)
{
    if (!dataBound_)
        return TgdBaseGrid::CellLevelAt(dataCol, dataRow);
    if (!sourceActive_ || !IsRecordRow(dataRow) || cellProps_->GetCount() == 0)
        return nullptr;
    // The combo, font, read-only and property readers by display row come through here. Going by
    // RecordOfLevelsRow lets them also serve a record that merely borrows the row. nullptr means
    // the cell has no settings of its own.
    return FindDBCellElement(dataCol, RecordOfLevelsRow(dataRow));
}

TgdCombo* TgdCustomDBGrid::GetCellOwnCombo(Integer dataCol, Integer dataRow)
{
    if (!dataBound_)
        return TgdBaseGrid::GetCellOwnCombo(dataCol, dataRow);
    TgdCustomPropElement* element = CellLevelAt(dataCol, dataRow);
    return element ? element->GetCombo() : nullptr;
}

Variant TgdCustomDBGrid::GetCellPropValue(Integer dataCol, Integer dataRow, Integer id, Integer sub)
{
    if (!dataBound_)
        return TgdBaseGrid::GetCellPropValue(dataCol, dataRow, id, sub);
    TgdCustomPropElement* element = CellLevelAt(dataCol, dataRow);
    return element ? element->GetValue(id, sub) : DefaultPropValue(id);
}

TgdReadOnly TgdCustomDBGrid::CellReadOnlyAt(Integer dataCol, Integer dataRow)
{
    if (!dataBound_)
        return TgdBaseGrid::CellReadOnlyAt(dataCol, dataRow);
    return TgdReadOnly(GetCellPropValue(dataCol, dataRow, piCellReadOnly, 0).AsInteger());
}

TFont* TgdCustomDBGrid::GetCellFont(Integer dataCol, Integer dataRow)
{
    if (!dataBound_)
        return TgdBaseGrid::GetCellFont(dataCol, dataRow);
    TgdCustomPropElement* element = CellLevelAt(dataCol, dataRow);
    return element ? element->GetOwnFont() : nullptr;
}

// ---- resets ---------------------------------------------------------------------------------------------

void TgdCustomDBGrid::ResetRowProps(TgdPropIdSet ids)
{
    if (!dataBound_) {
        TgdBaseGrid::ResetRowProps(ids);
        return;
    }
    if (ids.Empty())
        return;
    {
        TgdDrawLockScope drawLock(this);
        // A record's selected state is kept by the record selection, not by its row.
        if (ids.Contains(piSelected) && selection_->HasSelection()) {
            // With records present the selection is changed through the range from first to last
            // position. Without them there are no positions to name, so it is cleared directly and
            // the status brought up to date here.
            if (sourceActive_) {
                SelectPositionRange(gridData_->GetFirstPosition(), gridData_->GetLastPosition(), false, false);
            } else {
                selection_->Clear();
                UpdateGridStatus();
            }
        }
        // The row cache holds plain pointers to elements, and a reset can leave an element with
        // nothing but defaults. The pointers are forgotten before that can happen.
        gridData_->ClearRowCache(0, 0, false);
        ClearRowElementCache();
        rowProps_->ResetProps(ids, false);
        // Cleared a second time because a lookup made during the reset could have filled the cache
        // again.
        ClearRowElementCache();
    }
    // Placed after the draw lock's scope, so the grid is repainted once with the final state.
    Invalidate();
}

void TgdCustomDBGrid::ResetCellProps(TgdPropIdSet ids)
{
    if (!dataBound_) {
        TgdBaseGrid::ResetCellProps(ids);
        return;
    }
    ClearDBCellElementCache();
    cellProps_->ResetProps(ids, false);
    ClearDBCellElementCache();
    Invalidate();
}

void TgdCustomDBGrid::DateTimeDefRemoved(TgdDateTimeDefComponent* def)
{
    TgdBaseGrid::DateTimeDefRemoved(def);
    // Compared by handle: the definition is being destroyed.
    const Variant removed = ToPropVariant(static_cast<TObject*>(def));
    ForgetWaitingDateTimeDef(removed);
    for (TgdDBPropSet* set : {static_cast<TgdDBPropSet*>(rowProps_.get()),
                              static_cast<TgdDBPropSet*>(cellProps_.get())}) {
        // The loop runs over a list taken beforehand, as putting a property back to its default
        // can remove the element from the set that is being worked through.
        std::unique_ptr<TgdSetList> elements(set->CreateList());
        for (Integer i = 1; i <= elements->GetCount(); ++i) {
            auto* element = static_cast<TgdCustomPropElement*>(elements->GetItem(i));
            // The element is handed over directly, so the key can stay empty. No repaint is asked
            // for.
            if (element->GetValue(piDateTimeDef, 0).AsInteger() == removed.AsInteger())
                set->SetElementValue({}, false, 0, piDateTimeDef, DefaultPropValue(piDateTimeDef), element);
        }
    }
    ClearRowElementCache();
    ClearDBCellElementCache();
    gridData_->ClearRowCache(0, 0, false);
}

void TgdCustomDBGrid::ScaleRows(Integer M, Integer D, bool heights, bool fonts)
{
    if (!dataBound_)
        return TgdBaseGrid::ScaleRows(M, D, heights, fonts);
    // Equal factors change nothing. Otherwise heights touch the default height alone: 20 scaled by
    // 120/96 becomes 25, and GetRowHeight returns that for each record row.
    if (M == D)
        return;
    // Every record row has the default height; the window takes as many records as fit.
    if (heights)
        SetDefaultRowHeight(MulDiv(GetDefaultRowHeight(), M, D));
    ScalePropElements(*rowProps_, M, D, fonts);
}

void TgdCustomDBGrid::ScaleCells(Integer M, Integer D, bool fonts)
{
    if (!dataBound_)
        return TgdBaseGrid::ScaleCells(M, D, fonts);
    if (M != D)
        ScalePropElements(*cellProps_, M, D, fonts);
}

// ---- assignment -------------------------------------------------------------------------------------------

void TgdCustomDBGrid::AssignRecordKeyedProps(TgdCustomDBGrid& source)
{
    if (!dataBound_ || !source.dataBound_ || GetDataset() != source.GetDataset() ||
        UsesRecordIds() != source.UsesRecordIds())
        return;
    // Each element is copied as an element of this grid's sets.
    rowProps_->Assign(*source.rowProps_);
    // Assign replaces settings kept by DataRow, which name the same records only because dataset
    // and kind of key were found equal above; otherwise this grid keeps what it had.
    cellProps_->Assign(*source.cellProps_);
    // The copies arrive in the source's order. Another way of comparing bookmarks can order them
    // differently, and searches would then miss; record ids do not depend on the bookmark
    // comparison.
    if (bookmarkCompareType_ != source.bookmarkCompareType_ && !UsesRecordIds()) {
        Reorder(*rowProps_);
        Reorder(*cellProps_);
    }
    ClearRowElementCache();
    ClearDBCellElementCache();
    if (sourceActive_)
        gridData_->ClearRowCache(0, 0, false);
    Invalidate();
}

void TgdCustomDBGrid::DropRecordKeyedProps()
{
    // The whole set is exchanged for an empty one, so no key has to be found by comparison. The
    // old set frees its elements as it goes.
    if (rowProps_->GetCount() > 0)
        rowProps_ = std::make_unique<TgdDBRowPropSet>(this);
    if (cellProps_->GetCount() > 0)
        cellProps_ = std::make_unique<TgdDBCellPropSet>(this);
    ClearRowElementCache();
    ClearDBCellElementCache();
    // The display rows may still point to the elements just freed, so their memory of them must go
    // before the next lookup by row.
    gridData_->ClearRowCache(0, 0, false);
}
