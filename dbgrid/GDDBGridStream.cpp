// Bound layouts: the published row and cell settings of records, the collections that
// carry them in form and layout streams keyed by DataRow, the layout stream component of
// the data-aware grid, and how streamed settings wait for the records and apply to them.
#include "dbgrid/GDDBGrid.h"
#include "dbgrid/GDDBGridImpl.h"

#include "grid/base/GDCommon.h"
#include "grid/base/GDLevelCombo.h"
#include "grid/base/GDSetLib.h"
#include "grid/control/GDGridImpl.h"

#include "platform/gfx/Graphics.h"
#include "platform/rtti/Filer.h"

#include <algorithm>

// ---- the settings of a record's row or cell --------------------------------------------------------------

TgdDBRecordSettings::TgdDBRecordSettings(TgdCustomDBGrid* grid, bool detached) : grid_(grid)
{
    // Only a detached holder gets an element of its own. Whether own_ is set decides the path in
    // nearly every method below: set, values are buffered here until ApplyToGrid; null, reads and
    // writes go straight to the grid's record.
    if (detached)
        own_ = std::make_unique<TgdCustomPropElement>(grid);
}

TgdDBRecordSettings::~TgdDBRecordSettings() = default;

Variant TgdDBRecordSettings::Read(Integer id, Integer sub) const
{
    return own_ ? own_->GetValue(id, sub) : ReadRecord(id, sub);
}

void TgdDBRecordSettings::Write(Integer id, Integer sub, const Variant& value)
{
    if (!own_) {
        WriteToRecord(id, sub, value);
        return;
    }
    // The value lives in own_, while written_ only remembers which keys were touched, each once
    // and in the order of first writing. Writing the same id and sub twice leaves one entry, and
    // ApplyToGrid later picks up the second value.
    own_->SetValue(value, id, sub);
    const std::pair<Integer, Integer> key{id, sub};
    if (std::find(written_.begin(), written_.end(), key) == written_.end())
        written_.push_back(key);
}

void TgdDBRecordSettings::WriteToRecord(Integer id, Integer sub, const Variant& value)
{
    // A combo given to the record is copied into one the record is given of its own.
    if (id == piCombo)
        if (TgdCombo* source = FromPropVariant<TgdCombo*>(value)) {
            TgdCombo* combo = CreateRecordCombo();
            if (combo && combo != source)
                combo->Assign(source);
            // Returns even when no combo was created or the record handed back the source itself,
            // so the caller's pointer is never stored in the record.
            return;
        }
    WriteRecord(id, sub, value);
}

// Replays the buffered settings onto the record. Only keys in written_ are sent, so a setting the
// stream did not mention leaves the record's value as it was. The holder's key must be set before
// this, because the record hooks look the record up by it.
void TgdDBRecordSettings::ApplyToGrid()
{
    if (!own_)
        return;
    for (const auto& [id, sub] : written_)
        WriteToRecord(id, sub, own_->GetValue(id, sub));
    // ReadFont creates readFont_ merely by being asked, so its existence does not prove that a
    // font was set. The parent-font flag decides: while it is true, the font is not written.
    if (readFont_ && !FromPropVariant<bool>(Read(piParentFont, 0)))
        WriteRecord(piFont, 0, ToPropVariant(readFont_.get()));
    if (keepFontWritten_)
        WriteRecordKeepFont(own_->GetKeepFont());
    // With the marks cleared, a second call writes nothing until a setting is written again. This
    // also frees the font ReadFont handed out, so a pointer to it must not be kept past this call.
    written_.clear();
    keepFontWritten_ = false;
    readFont_.reset();
}

// Copies through the public read and write paths, so either side may be detached or attached. On a
// detached target every copied setting counts as written, even one still at its default, and will
// be applied to the record later.
void TgdDBRecordSettings::CopySettings(const TgdDBRecordSettings* other)
{
#define TALO_COPY_SETTING(Name, Type, id, sub) Write(id, sub, other->Read(id, sub));
    TALO_DB_PUBLISHED_SETTINGS(TALO_COPY_SETTING)
#undef TALO_COPY_SETTING
    Write(piCellReadOnly, 0, other->Read(piCellReadOnly, 0));
    WriteKeepFont(other->ReadKeepFont());
    // A source that follows the parent font has no font of its own to copy. Calling WriteFont for
    // the others also turns the target's parent-font flag off.
    if (!FromPropVariant<bool>(other->Read(piParentFont, 0)))
        WriteFont(other->ReadFont());
    if (TgdCombo* combo = other->ReadCombo())
        Write(piCombo, 0, ToPropVariant(combo));
}

// Resets the buffered date-time definition if it is the given one, compared as integers. The key
// stays in written_, so a later ApplyToGrid writes the default in its place. An attached holder
// buffers nothing and is left alone.
void TgdDBRecordSettings::ForgetDateTimeDef(const Variant& def)
{
    if (own_ && own_->GetValue(piDateTimeDef, 0).AsInteger() == def.AsInteger())
        own_->SetValue(DefaultPropValue(piDateTimeDef), piDateTimeDef, 0);
}

TFont* TgdDBRecordSettings::ReadFont() const
{
    if (own_) {
        // The font is created on first request as a copy of the grid's, so font properties missing
        // from a stream keep the grid's values. The holder owns it.
        if (!readFont_) {
            readFont_ = std::make_unique<TFont>();
            readFont_->Assign(grid_->GetFont());
        }
        return readFont_.get();
    }
    // For an attached holder null means that the record follows the parent font.
    return FromPropVariant<bool>(ReadRecord(piParentFont, 0)) ? nullptr
                                                              : FromPropVariant<TFont*>(ReadRecord(piFont, 0));
}

void TgdDBRecordSettings::WriteFont(TFont* value)
{
    if (!own_) {
        WriteRecord(piFont, 0, ToPropVariant(value));
        return;
    }
    // The call to ReadFont in the condition does more than guard against assigning a font to
    // itself: it makes sure readFont_ exists before the next line uses it. Keep it evaluated
    // before the Assign.
    if (value && value != ReadFont())
        readFont_->Assign(value);
    // A null font stores true and a real one false. After WriteFont(nullptr) an earlier readFont_
    // may remain, but ApplyToGrid skips it because of this flag.
    Write(piParentFont, 0, Variant(value == nullptr));
}

TgdCombo* TgdDBRecordSettings::ReadCombo() const { return FromPropVariant<TgdCombo*>(Read(piCombo, 0)); }

// An attached holder creates the combo directly in the record. A detached one creates it in its
// own element and records the key, so that ApplyToGrid reaches WriteToRecord and its copying
// branch.
TgdCombo* TgdDBRecordSettings::MakeCombo()
{
    if (!own_)
        return CreateRecordCombo();
    // Marked as read: the record takes a copy of it.
    TgdCombo* combo = own_->CreateCombo();
    Write(piCombo, 0, ToPropVariant(combo));
    return combo;
}

bool TgdDBRecordSettings::ReadKeepFont() const { return own_ ? own_->GetKeepFont() : ReadRecordKeepFont(); }

void TgdDBRecordSettings::WriteKeepFont(bool value)
{
    if (!own_) {
        WriteRecordKeepFont(value);
        return;
    }
    // Keep-font is not addressed by an id and sub, so it cannot be listed in written_ and carries
    // its own mark.
    own_->SetKeepFont(value);
    keepFontWritten_ = true;
}

void TgdDBRecordSettings::DefineSettings(TFiler* filer)
{
    // The combo is offered for writing only when one exists and the button type is btCombo. The
    // second callback makes a combo only in a detached holder; an attached one answers null.
    DefineComboProperty(
        filer, ReadCombo() && FromPropVariant<TgdButtonType>(Read(piButtonType, 0)) == btCombo,
        [this] { return ReadCombo(); }, [this] { return own_ ? MakeCombo() : nullptr; });
    // Stored only when true. A stream without it leaves keepFontWritten_ false, and applying then
    // does not touch the record's flag.
    filer->DefineProperty(
        "KeepFont", [this](TReader* r) { WriteKeepFont(r->ReadBoolean()); },
        [this](TWriter* w) { w->WriteBoolean(ReadKeepFont()); }, ReadKeepFont());
}

// ---- a record's row ----

TgdDBRow::TgdDBRow(TgdCustomDBGrid* grid, const Variant& dataRow)
    : TgdDesignRow(grid, dataRow), TgdDBRecordSettings(grid, false)
{
}

// Starts without a key; the streamed DataRow supplies it before the settings are applied.
TgdDBRow::TgdDBRow(TgdCustomDBGrid* grid) : TgdDesignRow(grid, NoBookmark()), TgdDBRecordSettings(grid, true) {}

bool TgdDBRow::GetReadOnly() const { return FromPropVariant<TgdReadOnly>(Read(piCellReadOnly, 0)) == roOn; }

// A row exposes the three-state setting as a bool. False is written as roDefault, not as an
// explicit off, and on reading anything but roOn gives false.
void TgdDBRow::SetReadOnly(bool value) { Write(piCellReadOnly, 0, ToPropVariant(value ? roOn : roDefault)); }

Integer TgdDBRow::GetDisplayRow() const { return GetGrid()->GetDBRowDisplayRow(GetDataRow()); }

// While bound, the position follows from the record, so an assigned value is silently ignored. The
// setters of height, visibility and the changed mark below follow the same rule.
void TgdDBRow::SetDisplayRow(Integer value)
{
    if (!GetGrid()->IsDataBound())
        TgdDesignRow::SetDisplayRow(value);
}

Integer TgdDBRow::GetHeight() const
{
    return GetGrid()->IsDataBound() ? GetGrid()->GetDefaultRowHeight() : TgdDesignRow::GetHeight();
}

void TgdDBRow::SetHeight(Integer value)
{
    if (!GetGrid()->IsDataBound())
        TgdDesignRow::SetHeight(value);
}

// A bound row always reports itself visible, whatever the designed row holds.
bool TgdDBRow::GetVisible() const { return GetGrid()->IsDataBound() || TgdDesignRow::GetVisible(); }

void TgdDBRow::SetVisible(bool value)
{
    if (!GetGrid()->IsDataBound())
        TgdDesignRow::SetVisible(value);
}

bool TgdDBRow::GetRowChanged() const { return !GetGrid()->IsDataBound() && TgdDesignRow::GetRowChanged(); }

void TgdDBRow::SetRowChanged(bool value)
{
    if (!GetGrid()->IsDataBound())
        TgdDesignRow::SetRowChanged(value);
}

// There is no row id while bound, and -1 says so.
Integer TgdDBRow::GetRowId() const { return GetGrid()->IsDataBound() ? -1 : TgdDesignRow::GetRowId(); }

bool TgdDBRow::GetSelected() const { return GetGrid()->IsDataRowSelected(GetDataRow()); }

void TgdDBRow::SetSelected(bool value) { GetGrid()->SetDataRowSelected(GetDataRow(), value); }

void TgdDBRow::Assign(TPersistent* source)
{
    // A holder reading a stream has no plain row behind it: it takes settings as a bound row.
    auto* other = dynamic_cast<TgdDBRow*>(source);
    // The cast gives null for a source that is not a TgdDBRow, and the designed row's Assign then
    // handles it. So it does for two attached rows of an unbound grid, which are ordinary designed
    // rows.
    if (other && (GetGrid()->IsDataBound() || IsDetached() || other->IsDetached()))
        CopySettings(other);
    else
        TgdDesignRow::Assign(source);
}

void TgdDBRow::DefineProperties(TFiler* filer)
{
    TgdDesignRow::DefineProperties(filer);
    DefineSettings(filer);
}

Variant TgdDBRow::ReadRecord(Integer id, Integer sub) const { return GetGrid()->GetDBRowPropValue(GetDataRow(), id, sub); }

void TgdDBRow::WriteRecord(Integer id, Integer sub, const Variant& value)
{
    // The grid's setter takes the value before sub, the reverse of this method's parameter order;
    // the cell version below does the same.
    GetGrid()->SetDBRowPropValue(GetDataRow(), id, value, sub);
}

TgdCombo* TgdDBRow::CreateRecordCombo() { return GetGrid()->CreateDBRowCombo(GetDataRow()); }

bool TgdDBRow::ReadRecordKeepFont() const { return GetGrid()->GetDBRowKeepFont(GetDataRow()); }

void TgdDBRow::WriteRecordKeepFont(bool value) { GetGrid()->SetDBRowKeepFont(GetDataRow(), value); }

// ---- a cell of a record ----

TgdDBCell::TgdDBCell(TgdCustomDBGrid* grid, Integer dataCol, const Variant& dataRow)
    : TgdCell(grid, dataRow, dataCol), TgdDBRecordSettings(grid, false)
{
}

TgdDBCell::TgdDBCell(TgdCustomDBGrid* grid) : TgdCell(grid, NoBookmark(), 0), TgdDBRecordSettings(grid, true) {}

// Unlike the row, a cell passes all states through, so an explicit off survives.
TgdReadOnly TgdDBCell::GetReadOnly() const { return FromPropVariant<TgdReadOnly>(Read(piCellReadOnly, 0)); }

void TgdDBCell::SetReadOnly(TgdReadOnly value) { Write(piCellReadOnly, 0, ToPropVariant(value)); }

void TgdDBCell::DefineProperties(TFiler* filer)
{
    // The plain cell's "Combo" is the one of DefineSettings, shared with the record's row.
    TPersistent::DefineProperties(filer);
    DefineSettings(filer);
}

Variant TgdDBCell::ReadRecord(Integer id, Integer sub) const
{
    return GetGrid()->GetDBCellPropValue(GetDataCol(), GetDataRow(), id, sub);
}

void TgdDBCell::WriteRecord(Integer id, Integer sub, const Variant& value)
{
    GetGrid()->SetDBCellPropValue(GetDataCol(), GetDataRow(), id, value, sub);
}

TgdCombo* TgdDBCell::CreateRecordCombo() { return GetGrid()->CreateDBCellCombo(GetDataCol(), GetDataRow()); }

bool TgdDBCell::ReadRecordKeepFont() const { return GetGrid()->GetDBCellKeepFont(GetDataCol(), GetDataRow()); }

void TgdDBCell::WriteRecordKeepFont(bool value) { GetGrid()->SetDBCellKeepFont(GetDataCol(), GetDataRow(), value); }

// ---- the collections --------------------------------------------------------------------------------

namespace {

// Each item read from a stream holds what it read; items made to write one show their
// record's settings.
bool ReadingItems(TgdCustomDBGrid* grid) { return grid->IsLoadingLayout(); }

// A record's row or cell keyed by the streamed "DataRow".
template <class Holder>
void DefineDataRow(TFiler* filer, Holder* holder)
{
    // Always stored, because the key is what ties the streamed settings to their record.
    filer->DefineProperty(
        "DataRow", [holder](TReader* r) { holder->SetDataRow(ReadVariantValue(*r)); },
        [holder](TWriter* w) { WriteVariantValue(*w, holder->GetDataRow()); }, true);
}

// The grid's apply mark for the duration of applying streamed items.
template <class Item, class Holder>
void ApplyItems(TCollection& items, bool& applying, Holder* (Item::*holder)() const)
{
    TgdFlagScope scope(applying);
    // Items are applied from the front and deleted one by one, so stream order is kept and the
    // collection ends empty. When two items name the same record, the later one's settings win.
    while (items.GetCount() > 0) {
        auto* item = static_cast<Item*>(items.GetItem(0));
        (item->*holder)()->ApplyToGrid();
        items.Delete(0);
    }
}

} // namespace

TgdDBRowCollection::TgdDBRowCollection(TgdCustomDBGrid* grid) : TgdPropCollection(grid, TgdDBRowItem::StaticClass())
{
}

TgdCustomDBGrid* TgdDBRowCollection::GetDBGrid() const { return static_cast<TgdCustomDBGrid*>(GetGrid()); }

void TgdDBRowCollection::ApplyToGrid() { ApplyItems(*this, GetDBGrid()->applyingProps_, &TgdDBRowItem::GetRow); }

TgdDBRowItem::TgdDBRowItem(TCollection* collection) : TCollectionItem(collection)
{
    TgdCustomDBGrid* grid = static_cast<TgdDBRowCollection*>(collection)->GetDBGrid();
    // The kind of holder is fixed here, at construction. During a layout load it is detached and
    // buffers; otherwise it is attached with no key yet, and shows a record's settings once
    // SetDataRow names one.
    row_ = ReadingItems(grid) ? std::make_unique<TgdDBRow>(grid) : std::make_unique<TgdDBRow>(grid, NoBookmark());
}

TgdDBRowItem::~TgdDBRowItem() = default;

void TgdDBRowItem::SetRow(TgdDBRow* value)
{
    // Copies settings into the existing row instead of replacing it. The key is not part of the
    // copy and is set through DataRow.
    row_->CopySettings(value);
}

void TgdDBRowItem::DefineProperties(TFiler* filer)
{
    TCollectionItem::DefineProperties(filer);
    DefineDataRow(filer, row_.get());
}

TgdDBCellCollection::TgdDBCellCollection(TgdCustomDBGrid* grid)
    : TgdCellCollection(grid, TgdDBCellItem::StaticClass())
{
}

TgdCustomDBGrid* TgdDBCellCollection::GetDBGrid() const { return static_cast<TgdCustomDBGrid*>(GetGrid()); }

void TgdDBCellCollection::ApplyToGrid() { ApplyItems(*this, GetDBGrid()->applyingProps_, &TgdDBCellItem::GetCell); }

TgdDBCellItem::TgdDBCellItem(TCollection* collection) : TCollectionItem(collection)
{
    TgdCustomDBGrid* grid = static_cast<TgdDBCellCollection*>(collection)->GetDBGrid();
    // Column 0 and the empty key are placeholders until DataCol and DataRow are set.
    cell_ = ReadingItems(grid) ? std::make_unique<TgdDBCell>(grid) : std::make_unique<TgdDBCell>(grid, 0, NoBookmark());
}

TgdDBCellItem::~TgdDBCellItem() = default;

void TgdDBCellItem::SetCell(TgdDBCell* value)
{
    cell_->CopySettings(value);
}

void TgdDBCellItem::DefineProperties(TFiler* filer)
{
    TCollectionItem::DefineProperties(filer);
    DefineDataRow(filer, cell_.get());
}

// ---- the grid's collections -------------------------------------------------------------------------

TgdPropCollection* TgdCustomDBGrid::CreateRowCollection(bool withItems)
{
    // The loading flag counts as bound too, since a bound layout may be read before the grid
    // itself is bound.
    if (!dataBound_ && !loadingBoundLayout_)
        return TgdBaseGrid::CreateRowCollection(withItems);
    auto rows = std::make_unique<TgdDBRowCollection>(this);
    if (withItems) {
        // Items in the order of the set's tree, as readers of these streams expect them.
        std::unique_ptr<TgdSetList> elements(rowProps_->CreateTreeOrderList());
        // Set lists count from 1, whereas the collections in this code count from 0. Only the key
        // is set: an attached row reads its settings from the grid on demand.
        for (Integer i = 1; i <= elements->GetCount(); ++i)
            static_cast<TgdDBRowItem*>(rows->Add())
                ->SetDataRow(static_cast<TgdDBRowElement*>(elements->GetItem(i))->GetDataRow());
    }
    return rows.release();
}

TgdCellCollection* TgdCustomDBGrid::CreateCellCollection(bool withItems)
{
    if (!dataBound_ && !loadingBoundLayout_)
        return TgdBaseGrid::CreateCellCollection(withItems);
    auto cells = std::make_unique<TgdDBCellCollection>(this);
    if (withItems) {
        std::unique_ptr<TgdSetList> elements(cellProps_->CreateTreeOrderList());
        for (Integer i = 1; i <= elements->GetCount(); ++i) {
            auto* element = static_cast<TgdDBCellElement*>(elements->GetItem(i));
            // Cells whose settings are all default are left out of the collection; the row version
            // has no such filter.
            if (element->IsDefault())
                continue;
            auto* item = static_cast<TgdDBCellItem*>(cells->Add());
            item->SetDataCol(element->GetDataCol());
            item->SetDataRow(element->GetDataRow());
        }
    }
    return cells.release();
}

TgdGridStreamComponent* TgdCustomDBGrid::CreateStreamComponent() { return new TgdDBGridStreamComponent(this); }

void TgdCustomDBGrid::DefineRecordPropReaders(TFiler* filer)
{
    // The flags are tested when the readers are defined, so a stream for an unbound grid must
    // deliver DataBound before these two collections.
    if (!dynamic_cast<TReader*>(filer) || (!dataBound_ && !loadingBoundLayout_))
        return;
    // Defined before the plain grid's readers of the same names, which then read nothing.
    filer->DefineProperty(
        "RowProperties",
        [this](TReader* r) {
            // A fresh collection replaces one still waiting from an earlier read, so old and new
            // items do not mix.
            rowCollection_ = std::make_unique<TgdDBRowCollection>(this);
            r->CheckValue(vaCollection);
            r->ReadCollection(rowCollection_.get());
        },
        nullptr, false);
    filer->DefineProperty(
        "CellProperties",
        [this](TReader* r) {
            cellCollection_ = std::make_unique<TgdDBCellCollection>(this);
            r->CheckValue(vaCollection);
            r->ReadCollection(cellCollection_.get());
        },
        nullptr, false);
}

// Settings still waiting for their records may refer to this definition. Resetting them here keeps
// a later apply from writing it to a record. Both collections must exist.
void TgdCustomDBGrid::ForgetWaitingDateTimeDef(const Variant& def)
{
    for (Integer i = 0; i < rowCollection_->GetCount(); ++i)
        static_cast<TgdDBRowItem*>(rowCollection_->GetItem(i))->GetRow()->ForgetDateTimeDef(def);
    for (Integer i = 0; i < cellCollection_->GetCount(); ++i)
        static_cast<TgdDBCellItem*>(cellCollection_->GetItem(i))->GetCell()->ForgetDateTimeDef(def);
}

void TgdCustomDBGrid::SetLoadingBoundLayout(bool value) { loadingBoundLayout_ = value; }

void TgdCustomDBGrid::ApplyPropCollections(bool clear)
{
    // Nothing is applied or cleared while a bound layout is still being read; callers that end the
    // load reset the flag first.
    if (loadingBoundLayout_)
        return;
    // The cleanup sits in a destructor so that it also runs when applying throws. With an active
    // source, items are applied and then cleared. With an inactive one they stay waiting, unless
    // clear asks for them to be dropped. Updating is ended only if it was started here.
    struct Finish {
        TgdCustomDBGrid* grid;
        bool empty, updating;
        ~Finish()
        {
            if (empty) {
                grid->rowCollection_->Clear();
                grid->cellCollection_->Clear();
            }
            if (updating)
                grid->SetUpdating(false);
        }
    } finish{this, clear || sourceActive_, !IsUpdating()};
    if (finish.updating)
        SetUpdating(true);
    if (sourceActive_) {
        rowCollection_->ApplyToGrid();
        cellCollection_->ApplyToGrid();
    }
}

void TgdCustomDBGrid::Loaded()
{
    // Inside a layout being read the layout's own end applies what was read; at the end of
    // a form stream the grid applies it (or keeps it for a dataset not open yet).
    if (loadingBoundLayout_ && boundLayoutStarted_ && !IsReadingLayoutStream()) {
        // The flags must fall before the call, which would otherwise return at once. Passing false
        // keeps the items when the source is not active yet.
        loadingBoundLayout_ = boundLayoutStarted_ = false;
        ApplyPropCollections(false);
    }
    TgdBaseGrid::Loaded();
    // The names of designed columns were only stored while the grid loaded: bound now to a
    // dataset that is open (else when it opens).
    RebuildColumns(true, true, true);
}

// ---- the layout stream component ---------------------------------------------------------------------

TgdDBGridStreamComponent::TgdDBGridStreamComponent(TgdCustomDBGrid* grid) : TgdGridStreamComponent(grid), grid_(grid)
{
}

bool TgdDBGridStreamComponent::GetDataBound() const { return grid_->IsDataBound(); }

// Does not bind the grid. The streamed value only tells the load whether the row and cell
// collections are keyed by record, while the getter reports the real binding.
void TgdDBGridStreamComponent::SetDataBound(bool value) { grid_->SetLoadingBoundLayout(value); }

void TgdDBGridStreamComponent::DefineProperties(TFiler* filer)
{
    grid_->DefineRecordPropReaders(filer);
    TgdGridStreamComponent::DefineProperties(filer);
}

void TgdDBGridStreamComponent::Loaded()
{
    TgdGridStreamComponent::Loaded();
    grid_->loadingBoundLayout_ = grid_->boundLayoutStarted_ = false;
    // A grid that is not bound drops the items, as no record will come for them. A bound grid with
    // an inactive source keeps them waiting.
    grid_->ApplyPropCollections(!grid_->IsDataBound());
}

// ---- publishing --------------------------------------------------------------------------------------

void RegisterDBRecordProps()
{
    // A record row and a record cell publish the designed row's and the plain cell's
    // settings. A record row's place, height and visibility are the grid's: never stored
    // while bound.
    auto unbound = [](TgdDBRow* r) { return !r->GetGrid()->IsDataBound(); };
    // Height is written only for an unbound grid and only when it differs from 14; Visible
    // likewise only when false.
    plat::Published<TgdDBRow>()
        .Property("DisplayRow", &TgdDBRow::GetDisplayRow, &TgdDBRow::SetDisplayRow).Stored(unbound)
        .Property("Height", &TgdDBRow::GetHeight, &TgdDBRow::SetHeight).Default(14).Stored(unbound)
        .Property("Visible", &TgdDBRow::GetVisible, &TgdDBRow::SetVisible).Default(true).Stored(unbound);
    plat::Published<TgdDBRowItem>().Property("Row", &TgdDBRowItem::GetRow, &TgdDBRowItem::SetRow);
    // DataCol is half of a cell's key. The other half, DataRow, is a variant and goes through
    // DefineProperties instead.
    plat::Published<TgdDBCellItem>()
        .Property("DataCol", &TgdDBCellItem::GetDataCol, &TgdDBCellItem::SetDataCol)
        .Property("Cell", &TgdDBCellItem::GetCell, &TgdDBCellItem::SetCell);
    // Always stored, so that a reader can tell which kind of collections the layout holds.
    plat::Published<TgdDBGridStreamComponent>()
        .Property("DataBound", &TgdDBGridStreamComponent::GetDataBound, &TgdDBGridStreamComponent::SetDataBound)
        .Stored(true);
}
