// Internals shared by the data-aware grid's sources (no one else includes this header).
#pragma once

#include "dbgrid/GDDBRecordSource.h"
#include "dbgrid/GDDBTypes.h"

#include "grid/base/GDPropElements.h"

#include "platform/core/Types.h"


// Raises a re-entry counter for a scope (unless told not to) and lowers it again, also
// on failure.
class TgdCountScope {
public:
    explicit TgdCountScope(Integer& counter, bool raise = true) : counter_(raise ? &counter : nullptr)
    {
        if (counter_)
            ++*counter_;
    }
    ~TgdCountScope()
    {
        if (counter_)
            --*counter_;
    }
    TgdCountScope(const TgdCountScope&) = delete;
    TgdCountScope& operator=(const TgdCountScope&) = delete;

private:
    Integer* counter_;
};

class TgdCustomDBGrid;

// Raises one of the grid's re-entry counters through its change operation for a scope
// (unless told not to) and releases it again, also on failure.
class TgdGridCounterScope {
public:
    using Change = void (TgdCustomDBGrid::*)(bool);
    TgdGridCounterScope(TgdCustomDBGrid* grid, Change change, bool raise = true);
    ~TgdGridCounterScope();
    TgdGridCounterScope(const TgdGridCounterScope&) = delete;
    TgdGridCounterScope& operator=(const TgdGridCounterScope&) = delete;

private:
    TgdCustomDBGrid* grid_;
    Change change_;
};

// Makes a buffer row the record source's active row for a scope, also on failure.
class TgdSourceRowScope {
public:
    TgdSourceRowScope(TgdGridData* source, Integer row) : source_(source), old_(source->GetActiveRecord())
    {
        source_->SetActiveRecord(row);
    }
    ~TgdSourceRowScope() { source_->SetActiveRecord(old_); }
    TgdSourceRowScope(const TgdSourceRowScope&) = delete;
    TgdSourceRowScope& operator=(const TgdSourceRowScope&) = delete;

private:
    TgdGridData* source_;
    Integer old_;
};

// Saves the dataset's position and holds its controls for a scope (reads away from the
// current record stay unseen by data-aware controls); restores both on the way out, also
// on failure.
class TgdDatasetPositionScope {
public:
    explicit TgdDatasetPositionScope(TgdCustomDBGrid* grid);
    ~TgdDatasetPositionScope();
    TgdDatasetPositionScope(const TgdDatasetPositionScope&) = delete;
    TgdDatasetPositionScope& operator=(const TgdDatasetPositionScope&) = delete;

private:
    TgdCustomDBGrid* grid_;
    TgdDatasetPosition pos_;
};

// ---- record-keyed row and cell settings ----------------------------------------------------------------

// A buffer row on which the grid resolves the effective attributes of a record's cells
// (font, word wrap, alignment, button, control type: the grid's own rules, level by
// level) for a scope: the record's own row while it is in the window; otherwise the
// window's first row, which answers with the record's row and cell settings until the
// scope ends, also on failure. Row() is 0 when the window holds no records. Nothing that
// reads or paints the window may run inside the scope.
class TgdRecordLevels {
public:
    TgdRecordLevels(TgdCustomDBGrid* grid, const Variant& dataRow);
    ~TgdRecordLevels();
    TgdRecordLevels(const TgdRecordLevels&) = delete;
    TgdRecordLevels& operator=(const TgdRecordLevels&) = delete;
    Integer Row() const { return row_; }

private:
    TgdCustomDBGrid* grid_;
    Integer row_ = 0;
    // The record an enclosing scope resolves, answering again when this one ends.
    Integer savedRow_;
    Variant savedRecord_;
};

// The settings of one record's row, kept by the record's DataRow.
class TgdDBRowElement : public TgdCustomPropElement {
    TALO_CLASS(TgdDBRowElement, TgdCustomPropElement)

public:
    TgdDBRowElement(TgdCustomDBGrid* grid, const Variant& dataRow);
    ~TgdDBRowElement() override;
    const Variant& GetDataRow() const { return dataRow_; }
    Byte CompareElement(const TgdCustomSet* set, const TgdSetElement* other) const override;
    // The key is the DataRow alone.
    Byte CompareKey(const TgdCustomSet* set, const TgdKeyList& key) const override;

protected:
    void Changed() override;

private:
    TgdCustomDBGrid* DBGrid() const;
    Variant dataRow_;
};

// The settings of one cell of a record, kept by (DataCol, DataRow).
class TgdDBCellElement : public TgdCustomPropElement {
    TALO_CLASS(TgdDBCellElement, TgdCustomPropElement)

public:
    TgdDBCellElement(TgdCustomDBGrid* grid, Integer dataCol, const Variant& dataRow);
    ~TgdDBCellElement() override;
    Integer GetDataCol() const { return dataCol_; }
    const Variant& GetDataRow() const { return dataRow_; }
    Byte CompareElement(const TgdCustomSet* set, const TgdSetElement* other) const override;
    // The key is (DataCol, DataRow): by column first, then by record.
    Byte CompareKey(const TgdCustomSet* set, const TgdKeyList& key) const override;
    // Leaving the parent, the cell keeps the font the record's cell is shown with.
    void SetParentFont(bool value) override;
    // The drop-down's column width follows the cell's column.
    TgdCombo* CreateCombo() override;

protected:
    void Changed() override;

private:
    TgdCustomDBGrid* DBGrid() const;
    Integer dataCol_;
    Variant dataRow_;
};

// The record-keyed sets, ordered by the grid's DataRow order. They own their elements.
class TgdDBPropSet : public TgdCustomPropSet {
    TALO_CLASS(TgdDBPropSet, TgdCustomPropSet)

public:
    explicit TgdDBPropSet(TgdCustomDBGrid* grid);
    ~TgdDBPropSet() override;

protected:
    TgdCustomDBGrid* DBGrid() const;
    bool RemoveIfDefault(TgdCustomPropElement* element) override;
};

class TgdDBRowPropSet : public TgdDBPropSet {
    TALO_CLASS(TgdDBRowPropSet, TgdDBPropSet)

public:
    using TgdDBPropSet::TgdDBPropSet;

protected:
    TgdCustomPropElement* CreateElementCopy(const TgdCustomPropElement* source) override;
    TgdCustomPropElement* CreateElement(const TgdKeyList& key) override;
    void RemoveElement(TgdCustomPropElement* element) override;
};

class TgdDBCellPropSet : public TgdDBPropSet {
    TALO_CLASS(TgdDBCellPropSet, TgdDBPropSet)

public:
    using TgdDBPropSet::TgdDBPropSet;

protected:
    TgdCustomPropElement* CreateElementCopy(const TgdCustomPropElement* source) override;
    TgdCustomPropElement* CreateElement(const TgdKeyList& key) override;
    void RemoveElement(TgdCustomPropElement* element) override;
};
