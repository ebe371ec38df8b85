/*
 * Saves and loads a grid's layout through a temporary stream component, whose DefineProperties
 * names each value once with a callback to read it and one to write it. The free functions at the
 * end set up that component, mark and lock the grid around the streaming, and put a file or a
 * registry value in place of the stream. Order matters in the stream: the property ids come first,
 * then the reset they govern, then counts and default sizes, then columns, rows and cells, and the
 * cell values last. A load first keeps the whole present layout in memory, to fall back on if
 * reading throws.
 */
#include "grid/base/GDLayoutStream.h"

#include "grid/base/GDColumns.h"
#include "grid/base/GDCommon.h"
#include "grid/base/GDPropElements.h"
#include "grid/base/GDRows.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Registry.h"
#include "platform/core/Stream.h"
#include "platform/rtti/Filer.h"
#include "platform/rtti/TypInfo.h"

#include <set>

namespace {

constexpr TgdPropIdSet AlignmentIds() { return {piAlign, piAlignment, piHorzAlignment}; }

// The named properties back to their defaults, kind by kind. Columns only while the grid
// matches them by position: matched by field name, each is reset as its item is read.
void ResetKinds(GridHost& grid, TgdPropKinds kinds, TgdPropIdSet ids)
{
    if (kinds.Contains(pkCols) && grid.GetLoadMode())
        grid.ResetColProps(ids);
    if (kinds.Contains(pkRows))
        grid.ResetRowProps(ids);
    if (kinds.Contains(pkCells))
        grid.ResetCellProps(ids);
}

// Writes a collection the grid makes for the layout and frees it.
template <class C>
void WriteLayoutCollection(TWriter* writer, C* collection)
{
    // Takes ownership before writing, so the collection is freed even when the writer throws.
    std::unique_ptr<C> owned(collection);
    writer->WriteCollection(owned.get());
}

} // namespace

// ---- TgdGridStreamComponent ----------------------------------------------------------------

TgdGridStreamComponent::TgdGridStreamComponent(GridHost* grid) : TComponent(nullptr), grid_(grid) {}

// Defined here because the header only forward-declares GridHost and TgdCellCollection, and the
// unique_ptr members need the complete types to delete them.
TgdGridStreamComponent::~TgdGridStreamComponent() = default;

void TgdGridStreamComponent::SetResetAll(bool value)
{
    allProperties_ = value;
    // On loading, "AllProperties" follows "Properties", so true replaces the ids just read with
    // the full set. ReadResetProps then takes its full reset even if the stored bytes held fewer
    // ids.
    if (value)
        ids_ = AllPropIds();
}

void TgdGridStreamComponent::DefineProperties(TFiler* filer)
{
    TComponent::DefineProperties(filer);
    filer->DefineProperty(
        "Properties", [this](TReader* r) { ReadPropIds(r); },
        [this](TWriter* w) { w->WriteString(PropIdSetToBytes(ids_)); }, true);
    filer->DefineProperty(
        "AllProperties", [this](TReader* r) { SetResetAll(r->ReadBoolean()); },
        [this](TWriter* w) { w->WriteBoolean(allProperties_); }, true);
    // Must stay behind the ids and ahead of every value: the reset needs to know what to clear,
    // and any value read before it would be wiped again.
    filer->DefineProperty(
        "ResetProps", [this](TReader* r) { ReadResetProps(r); }, [](TWriter* w) { w->WriteBoolean(true); },
        true);
    // The grid's own collections and values stay out of its component stream: the
    // layout holds them under its own conditions.
    filer->DefineBinaryProperty(
        "Grid", [this](TStream* s) { grid_->ReadFrom(s); },
        [this](TStream* s) {
            // Changed for this one write and set back on both ways out; otherwise a failed save
            // would leave the grid with the changed setting.
            grid_->LockPropStreaming(false);
            try {
                grid_->WriteTo(s);
            } catch (...) {
                grid_->LockPropStreaming(true);
                throw;
            }
            grid_->LockPropStreaming(true);
        },
        kinds_.Contains(pkGrid));
    // From here on grid_ may be the copy, so the callbacks and the conditions below see only the
    // chosen properties, while "Grid" above is written from the real grid. The test of copy_ keeps
    // a further call from copying the copy.
    if (GetComponentState().Contains(csWriting) && ids_ != AllPropIds() && !copy_)
        UseSubsetCopy();

    // With pkGrid among the kinds, "Rows" and the two default sizes are left out, but "Cols" is
    // still written for pkCols, since the column items need the count when read. For example,
    // {pkGrid, pkCols, pkRows} writes "Cols" alone of these four, and {pkCols} with piWidth writes
    // "Cols" and "DefaultColWidth".
    bool grid = kinds_.Contains(pkGrid), cols = kinds_.Contains(pkCols), rows = kinds_.Contains(pkRows);
    filer->DefineProperty(
        "Cols",
        [this](TReader* r) {
            Integer count = r->ReadInteger();
            // Kept in both modes as the limit for the column items, but applied to the grid only
            // when columns match by position; a merge by field name leaves the grid's own count.
            savedCols_ = count;
            if (loadMode_)
                grid_->SetCols(count);
        },
        [this](TWriter* w) { w->WriteInteger(grid_->GetCols()); }, cols);
    filer->DefineProperty(
        "Rows", [this](TReader* r) { grid_->SetRows(r->ReadInteger()); },
        [this](TWriter* w) { w->WriteInteger(grid_->GetRows()); }, grid_->IsRowsStored() && rows && !grid);
    filer->DefineProperty(
        "DefaultColWidth", [this](TReader* r) { ReadDefaultColWidth(r->ReadInteger()); },
        [this](TWriter* w) { w->WriteInteger(grid_->GetDefaultColWidth()); },
        !grid && cols && ids_.Contains(piWidth));
    filer->DefineProperty(
        "DefaultRowHeight", [this](TReader* r) { grid_->SetDefaultRowHeight(r->ReadInteger()); },
        [this](TWriter* w) { w->WriteInteger(grid_->GetDefaultRowHeight()); },
        !grid && rows && ids_.Contains(piHeight));
    filer->DefineProperty(
        "ColProperties", [this](TReader* r) { ReadColProperties(r); },
        [this](TWriter* w) { WriteLayoutCollection(w, grid_->CreateColCollection(true)); }, cols);
    filer->DefineProperty(
        "RowProperties", [this](TReader* r) { ReadRowProperties(r); },
        [this](TWriter* w) { WriteLayoutCollection(w, grid_->CreateRowCollection(true)); }, rows);
    filer->DefineProperty(
        "CellProperties", [this](TReader* r) { ReadCellProperties(r); },
        [this](TWriter* w) { WriteLayoutCollection(w, grid_->CreateCellCollection(true)); },
        kinds_.Contains(pkCells));
    filer->DefineBinaryProperty(
        "Data", [this](TStream* s) { grid_->ReadData(s); }, [this](TStream* s) { grid_->WriteData(s); },
        saveData_ && grid_->GetStoreData());
}

void TgdGridStreamComponent::ReadPropIds(TReader* reader)
{
    // Older layouts hold a set of names here: they reset everything.
    if (reader->NextValue() == vaSet) {
        // Takes the set's marker off the stream, then drops names up to the empty one that ends
        // the set, so that the reader stands at the next property.
        reader->ReadValue();
        while (!reader->ReadStr().empty()) {
        }
        ids_ = AllPropIds();
        return;
    }
    ids_ = PropIdSetFromBytes(reader->ReadString());
}

void TgdGridStreamComponent::ReadResetProps(TReader* reader)
{
    if (!reader->ReadBoolean())
        return;
    // A partial set resets only its own properties, and ResetKinds leaves the columns out when the
    // grid is not matching them by position. The full set goes on to the wholesale reset below.
    if (ids_ != AllPropIds()) {
        ResetKinds(*grid_, kinds_, ids_);
        return;
    }
    if (loadMode_) {
        grid_->ResetProperties(kinds_);
        return;
    }
    // Merged by field name, the columns stay; their properties are reset one by one.
    if (!(kinds_ - pkCols).Empty())
        grid_->ResetProperties(kinds_ - pkCols);
    if (kinds_.Contains(pkCols))
        ResetKinds(*grid_, {pkCols}, AllPropIds());
}

void TgdGridStreamComponent::UseSubsetCopy()
{
    // Everything is copied first and the unwanted part then reset: with ids_ holding only piWidth,
    // all ids but piWidth go back to their defaults. The pointer to the real grid is not kept, so
    // the component works on the copy for the rest of its life and serves one save only.
    copy_.reset(grid_->CreateScratchGrid());
    copy_->AssignProperties(grid_, AllPropKinds(), saveData_);
    ResetKinds(*copy_, kinds_, AllPropIds() - ids_);
    grid_ = copy_.get();
}

void TgdGridStreamComponent::ReadDefaultColWidth(Integer width)
{
    // Merged by field name the grid keeps its columns; the new default width must not
    // take the widths of those the layout does not name.
    if (!loadMode_) {
        // Data columns count from 1. Both widths are noted before the default changes, because
        // afterwards the old ones could no longer be told.
        keptWidths_.clear();
        for (Integer dataCol = 1; dataCol <= grid_->GetCols(); ++dataCol) {
            TgdCol* col = grid_->GetGridCols().GetCol(dataCol);
            keptWidths_.push_back({dataCol, col->GetDesignWidth(), col->GetWidth()});
        }
    }
    grid_->SetDefaultColWidth(width);
}

void TgdGridStreamComponent::RestoreUnnamedColWidths()
{
    // Nothing was noted when columns match by position or the layout held no default width.
    if (keptWidths_.empty())
        return;
    std::set<Integer> named;
    // The map's entries count as the columns the layout named, so this may run only after the
    // items are read. With three columns noted and 1 and 2 in the map, only column 3 gets its
    // widths back.
    TgdIntegerList& map = grid_->NeedColumnMap();
    for (Integer i = 0; i < map.GetCount(); ++i)
        named.insert(map.GetItem(i));
    for (const KeptWidth& kept : keptWidths_) {
        if (named.count(kept.dataCol))
            continue;
        TgdCol* col = grid_->GetGridCols().GetCol(kept.dataCol);
        if (col->GetDesignWidth() != kept.design)
            col->SetWidth(kept.design);
        // Compared after the design width is set, so that whatever SetWidth did to the current
        // width is put right too.
        if (col->GetWidth() != kept.current)
            col->SetCurrentWidth(kept.current);
    }
    keptWidths_.clear();
}

void TgdGridStreamComponent::ReadColProperties(TReader* reader)
{
    // Columns found by field name are reset by the layout's properties before they read.
    grid_->SetLoadPropIds(ids_);
    try {
        std::unique_ptr<TgdColCollection> cols(grid_->CreateColCollection(false));
        cols->SetMatchByDataCol(loadMode_);
        if (savedCols_)
            cols->SetDataColLimit(*savedCols_);
        // CheckValue takes the collection marker off the stream and raises on any other value;
        // ReadCollection expects to start at the items.
        reader->CheckValue(vaCollection);
        reader->ReadCollection(cols.get());
        RestoreUnnamedColWidths();
    } catch (...) {
        // Ids left behind would still be in force the next time columns are read.
        grid_->SetLoadPropIds({});
        throw;
    }
    grid_->SetLoadPropIds({});
}

void TgdGridStreamComponent::ReadRowProperties(TReader* reader)
{
    std::unique_ptr<TgdPropCollection> rows(grid_->CreateRowCollection(false));
    reader->CheckValue(vaCollection);
    reader->ReadCollection(rows.get());
}

void TgdGridStreamComponent::ReadCellProperties(TReader* reader)
{
    readCells_.reset(grid_->CreateCellCollection(false));
    reader->CheckValue(vaCollection);
    reader->ReadCollection(readCells_.get());
    readCells_->ApplyToGrid();
}

// The caller owns the result; saving and loading both hold it in a unique_ptr.
TgdGridStreamComponent* GridHost::CreateStreamComponent() { return new TgdGridStreamComponent(this); }

// ---- saving and loading ----------------------------------------------------------------------

void SaveLayoutToStream(GridHost& grid, TStream* stream, TgdPropKinds kinds, bool saveData, TgdPropIdSet ids)
{
    std::unique_ptr<TgdGridStreamComponent> component(grid.CreateStreamComponent());
    component->SetSavePropKinds(kinds);
    component->SetPropIds(ids);
    component->SetResetAll(ids == AllPropIds());
    // The alignment and its two old forms are one setting.
    if (!(ids * AlignmentIds()).Empty())
        component->SetPropIds(component->GetPropIds() + AlignmentIds());
    component->SetSaveData(saveData);
    // Both marks are undone in reverse order on either way out, so a failed save does not leave
    // the grid locked against painting.
    grid.BeginUpdate();
    grid.SetLayoutWriting(true);
    try {
        WriteComponent(stream, component.get());
    } catch (...) {
        grid.SetLayoutWriting(false);
        grid.EndUpdate();
        throw;
    }
    grid.SetLayoutWriting(false);
    grid.EndUpdate();
}

void SaveLayoutToFile(GridHost& grid, const String& fileName, TgdPropKinds kinds, bool saveData,
                      TgdPropIdSet ids)
{
    TFileStream file(fileName, fmCreate);
    SaveLayoutToStream(grid, &file, kinds, saveData, ids);
}

void SaveLayoutToRegistry(GridHost& grid, const String& keyPath, const String& valueName, bool saveData,
                          TgdPropIdSet ids, TgdPropKinds kinds, const String& fileName)
{
    std::unique_ptr<TRegistry> registry(OpenRegistryPath(keyPath, true));
    if (!registry)
        throw ERegistryException("Registry Create Failed");
    if (!fileName.empty()) {
        // The full name is stored so that a later load does not depend on the current directory.
        // The file is written before the value, so a failed save leaves the value as it was.
        String fullName = ExpandFileName(fileName);
        SaveLayoutToFile(grid, fullName, kinds, saveData, ids);
        registry->WriteString(valueName, fullName);
        return;
    }
    // The registry takes the value as one block, so the layout is gathered in memory first.
    TMemoryStream layout;
    SaveLayoutToStream(grid, &layout, kinds, saveData, ids);
    registry->WriteBinaryData(valueName, layout.Memory(), Integer(layout.GetSize()));
}

namespace {

void ReadLayout(GridHost& grid, TStream* stream, bool mode)
{
    std::unique_ptr<TgdGridStreamComponent> component(grid.CreateStreamComponent());
    // Component and grid must get the same mode: the component's decides on counts and kept
    // widths, the grid's on whether ResetKinds touches columns.
    component->SetLoadMode(mode);
    grid.SetLoadMode(mode);
    grid.BeginUpdate();
    grid.SetLayoutReading(true);
    // Shared by the normal and the failing way out, so both leave the grid unlocked, with load
    // mode true and without this load's column map.
    auto finish = [&grid] {
        grid.SetLayoutReading(false);
        grid.EndUpdate();
        grid.SetLoadMode(true);
        grid.FreeColumnMap();
    };
    try {
        ReadComponent(stream, component.get());
        grid.GetGridRows().FreeDefaultRows();
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

} // namespace

void LoadLayoutFromStream(GridHost& grid, TStream* stream, bool mode)
{
    // A layout that fails part way (the grid reset, some values read) leaves the grid as it
    // was: its whole layout, kept before, is read back.
    TMemoryStream before;
    // Taken before anything is read: if this save throws, the load has not begun and the grid is
    // untouched.
    SaveLayoutToStream(grid, &before, AllPropKinds(), true, AllPropIds());
    try {
        ReadLayout(grid, stream, mode);
    } catch (...) {
        // Saving left the position at the end. The kept layout came from this very grid, so it is
        // read by position whatever mode the caller chose, which also restores the column count.
        // Should this second read throw, its exception replaces the first.
        before.SetPosition(0);
        ReadLayout(grid, &before, true);
        throw;
    }
}

void LoadLayoutFromFile(GridHost& grid, const String& fileName, bool mode)
{
    // Other writers cannot be kept out on this platform: the file is opened for reading.
    TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
    LoadLayoutFromStream(grid, &file, mode);
}

bool LoadLayoutFromRegistry(GridHost& grid, const String& keyPath, const String& valueName, bool mode)
{
    std::unique_ptr<TRegistry> registry(OpenRegistryPath(keyPath, false));
    if (!registry)
        return false;
    // The value's type tells a file name from layout bytes. False covers only what is tested here;
    // a file that cannot be opened or a layout that cannot be read comes out as an exception.
    switch (registry->GetDataType(valueName)) {
    case rdString:
    case rdExpandString: {
        String fileName = registry->ReadString(valueName);
        if (fileName.empty())
            return false;
        LoadLayoutFromFile(grid, fileName, mode);
        return true;
    }
    case rdBinary: {
        TMemoryStream layout;
        layout.SetSize(registry->GetDataSize(valueName));
        if (layout.GetSize() > 0)
            registry->ReadBinaryData(valueName, layout.Memory(), Integer(layout.GetSize()));
        LoadLayoutFromStream(grid, &layout, mode);
        return true;
    }
    default:
        return false;
    }
}

void RegisterLayoutStreamProperties()
{
    // As published properties these travel in the stream themselves. A component made for loading
    // starts with no kinds, and without the stored ones ReadResetProps would have nothing to go
    // by.
    plat::Published<TgdGridStreamComponent>()
        .Property("SavePropKinds", &TgdGridStreamComponent::GetSavePropKinds,
                  &TgdGridStreamComponent::SetSavePropKinds)
        .Property("SaveData", &TgdGridStreamComponent::GetSaveData, &TgdGridStreamComponent::SetSaveData);
}
