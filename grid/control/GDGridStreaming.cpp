// Streaming the grid: what it writes and reads besides its published properties (the
// sizes, edit mode and heading alignment of older forms, which it only reads; its image
// list ids; its column, row and cell settings; its cell values), and its layouts.
#include "grid/control/GDGrid.h"
#include "grid/control/GDGridImpl.h"

#include "grid/base/GDColumns.h"
#include "grid/base/GDCommon.h"
#include "grid/base/GDLayoutStream.h"
#include "grid/base/GDPropElements.h"
#include "grid/base/GDRows.h"

#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/rtti/Filer.h"

#include <algorithm>

namespace {

// The stream form of a collection: two collections are equal item for item when their
// forms are.
String CollectionBytes(TCollection* collection)
{
    // The writer sits in its own scope because it buffers: its destructor flushes the last bytes
    // into the stream before they are copied out below.
    TMemoryStream stream;
    {
        TWriter writer(&stream);
        writer.WriteCollection(collection);
    }
    // The length is passed explicitly, since the binary form may contain zero bytes that would
    // otherwise end the string early.
    return String(static_cast<const char*>(stream.Memory()), size_t(stream.GetSize()));
}

// The prepared collection, emptied when the ancestor's holds the same items.
template <class C>
bool KeepUnlessInherited(std::unique_ptr<C>& prepared, C* ancestors)
{
    // Takes ownership of the ancestor's collection, which the caller creates just for this
    // comparison. Null means there is nothing to compare with, and the prepared items stay.
    std::unique_ptr<C> theirs(ancestors);
    if (theirs && CollectionBytes(prepared.get()) == CollectionBytes(theirs.get()))
        prepared->Clear();
    // The result becomes the has-data flag of DefineProperty, so an empty or merely inherited
    // collection is not written at all.
    return prepared->GetCount() > 0;
}

} // namespace

// ---- the defined properties ----------------------------------------------------------------------------

void TgdBaseGrid::DefineProperties(TFiler* Filer)
{
    TCustomGrid_gd::DefineProperties(Filer);
    // Older forms hold the display sizes as lists; the columns and rows carry their own.
    if (!DefinedCellExtents())
        for (bool cols : {true, false})
            Filer->DefineProperty(
                cols ? "ColWidths" : "RowHeights", [this, cols](TReader* r) { ReadExtents(r, cols); }, nullptr,
                false);
    // With no writer and a false flag the property is only read: an older form's value goes
    // through the setter and is not written back.
    Filer->DefineProperty(
        "EditMode", [this](TReader* r) { SetEditMode(EditModeFromIdent(r->ReadIdent())); }, nullptr, false);
    Filer->DefineProperty(
        "HeadingAlignment", [this](TReader* r) { SetHeadingAlignment(ReadAlignmentIdent(*r)); }, nullptr, false);
    Filer->DefineProperty(
        "ImageListIds",
        [this](TReader* r) {
            imageListIds_->Clear();
            imageListIds_->SetCommaText(r->ReadString());
        },
        [this](TWriter* w) { w->WriteString(imageListIds_->GetCommaText()); }, imageListIds_->GetCount() > 0);

    TPersistent* ancestor = Filer->GetAncestor();
    // PrepareColProperties is an argument of this call, so it has filled preparedCols_ before
    // DefineProperty can run the writer lambda. The row and cell properties below rely on the same
    // order.
    Filer->DefineProperty(
        "ColProperties",
        [this](TReader* r) {
            std::unique_ptr<TgdColCollection> cols(CreateColCollection(false));
            cols->SetMatchByDataCol(true);
            // ReadCollection expects the collection marker to be consumed already; CheckValue does
            // that and raises an error on any other value type.
            r->CheckValue(vaCollection);
            r->ReadCollection(cols.get());
        },
        [this](TWriter* w) { w->WriteCollection(preparedCols_.get()); }, PrepareColProperties(ancestor));
    Filer->DefineProperty(
        "RowProperties",
        [this](TReader* r) {
            std::unique_ptr<TgdPropCollection> rows(CreateRowCollection(false));
            r->CheckValue(vaCollection);
            r->ReadCollection(rows.get());
        },
        [this](TWriter* w) { w->WriteCollection(preparedRows_.get()); }, PrepareRowProperties(ancestor));
    Filer->DefineProperty(
        "CellProperties",
        [this](TReader* r) {
            // The items apply themselves as they are read; the collection stays until the
            // grid has finished loading.
            readCells_.reset(CreateCellCollection(false));
            r->CheckValue(vaCollection);
            r->ReadCollection(readCells_.get());
            readCells_->ApplyToGrid();
        },
        [this](TWriter* w) { w->WriteCollection(preparedCells_.get()); }, PrepareCellProperties(ancestor));
    Filer->DefineBinaryProperty(
        "Data", [this](TStream* s) { ReadData(s); }, [this](TStream* s) { WriteData(s); },
        CanStreamProps() && GetStoreData());
    // The prepared collections serve only the writer lambdas above, which have run by now.
    preparedCols_.reset();
    preparedRows_.reset();
    if (GetComponentState().Contains(csWriting))
        preparedCells_.reset();
}

bool TgdBaseGrid::PrepareColProperties(TPersistent* ancestor)
{
    preparedCols_.reset();
    // When reading, no collection is built and false is returned, yet the property's reader is
    // still registered by the caller.
    if (!GetComponentState().Contains(csWriting) || !CanStreamProps())
        return false;
    preparedCols_.reset(CreateColCollection(true));
    // The cast gives null for a missing ancestor or one of another class, and then every prepared
    // item is written.
    auto* inherited = dynamic_cast<TgdBaseGrid*>(ancestor);
    return KeepUnlessInherited(preparedCols_, inherited ? inherited->CreateColCollection(true) : nullptr);
}

bool TgdBaseGrid::PrepareRowProperties(TPersistent* ancestor)
{
    preparedRows_.reset();
    if (!GetComponentState().Contains(csWriting) || !CanStreamProps())
        return false;
    preparedRows_.reset(CreateRowCollection(true));
    // Unlike the columns, rows are compared with the ancestor only while designing; at run time
    // they are written in full, inherited or not. The cells do the same.
    auto* inherited = IsDesigning() ? dynamic_cast<TgdBaseGrid*>(ancestor) : nullptr;
    return KeepUnlessInherited(preparedRows_, inherited ? inherited->CreateRowCollection(true) : nullptr);
}

bool TgdBaseGrid::PrepareCellProperties(TPersistent* ancestor)
{
    preparedCells_.reset();
    if (!GetComponentState().Contains(csWriting) || !CanStreamProps())
        return false;
    preparedCells_.reset(CreateCellCollection(true));
    auto* inherited = IsDesigning() ? dynamic_cast<TgdBaseGrid*>(ancestor) : nullptr;
    return KeepUnlessInherited(preparedCells_, inherited ? inherited->CreateCellCollection(true) : nullptr);
}

// Builds the collection for reading (empty) or writing (filled with the rows worth storing). The
// caller owns the returned object.
TgdPropCollection* TgdBaseGrid::CreateRowCollection(bool withItems)
{
    auto collection = std::make_unique<TgdPropCollection>(this, TgdRowItem::StaticClass());
    if (!withItems)
        return collection.release();
    // The order a reader builds, moving each item's row to its display position in turn.
    std::vector<Integer> order(size_t(GetRows()) + 1);
    for (Integer display = 0; display <= GetRows(); ++display)
        order[size_t(display)] = display;
    // Replays the moves a reader will make, so that only rows it could not place by itself need an
    // item. With three rows shown in the data order 3, 1, 2, the order starts as 1, 2, 3; position
    // 1 wants row 3, and the rotation gives 3, 1, 2. Positions 2 and 3 then already match, so row
    // 3 alone is written for its position.
    for (Integer display = 1; display <= GetRows(); ++display) {
        Integer dataRow = DataRowAt(display);
        TgdRow* row = gridRows_->GetRow(dataRow);
        bool moved = order[size_t(display)] != dataRow;
        if (moved) {
            // Positions before this one already agree with the grid, so the row must stand further
            // back. This relies on the display map holding each data row exactly once; otherwise
            // the search would hit the end and the rotation would run past it.
            auto from = std::find(order.begin() + display, order.end(), dataRow);
            std::rotate(order.begin() + display, from, from + 1);
        } else if ((!row || row->IsFullyDefault()) && !RowSelectedAt(dataRow)) {
            // Only a row that is in place, has default settings and is not selected may be left
            // out. A moved row is written even with default settings, because later positions
            // build on its move.
            continue;
        }
        // The row pointer may be null here, for a moved or selected row that has no object of its
        // own.
        static_cast<TgdRowItem*>(collection->Add())->Describe(dataRow, display, row);
    }
    return collection.release();
}

void TgdBaseGrid::SetHeadingAlignment(TAlignment value)
{
    // Left alignment has no counterpart of its own here and becomes the default.
    SetHeadingHorzAlignment(value == taRightJustify ? htaRight : value == taCenter ? htaCenter : htaDefault);
}

void TgdBaseGrid::Loaded()
{
    TCustomGrid_gd::Loaded();
    // The cell items were kept only until loading finished.
    readCells_.reset();
    gridRows_->FreeDefaultRows();
    Invalidate();
    // The flags are copied and cleared before the deferred work runs, because CheckTopLeft sets
    // its flag again if the grid is still updating, and clearing afterwards would lose that
    // request.
    Byte deferred = deferredActions_;
    deferredActions_ = 0;
    if (deferred & gdDeferCheckTopLeft)
        CheckTopLeft(false);
    if (deferred & gdDeferTopLeftChanged)
        TopLeftChanged();
}

// ---- layouts ----------------------------------------------------------------------------------------

void TgdBaseGrid::SaveToStream(TStream* stream, TgdPropKinds kinds, bool saveData, TgdPropIdSet resetProps)
{
    SaveLayoutToStream(*this, stream, kinds, saveData, resetProps);
}

void TgdBaseGrid::SaveAllToStream(TStream* stream, bool saveData)
{
    SaveToStream(stream, AllPropKinds(), saveData, AllPropIds());
}

void TgdBaseGrid::SaveToFile(const String& fileName, TgdPropKinds kinds, bool saveData, TgdPropIdSet resetProps)
{
    SaveLayoutToFile(*this, fileName, kinds, saveData, resetProps);
}

void TgdBaseGrid::SaveToRegistry(const String& key, const String& valueName, bool saveData,
                                 TgdPropIdSet resetProps, TgdPropKinds kinds, const String& fileName)
{
    SaveLayoutToRegistry(*this, key, valueName, saveData, resetProps, kinds, fileName);
}

void TgdBaseGrid::SaveAllToRegistry(const String& key, const String& valueName, bool saveData,
                                    const String& fileName)
{
    // SaveToRegistry takes the reset ids before the kinds, the reverse of SaveToStream and
    // SaveToFile.
    SaveToRegistry(key, valueName, saveData, AllPropIds(), AllPropKinds(), fileName);
}

// Any nonzero mode counts as true; the loaders below treat it the same way.
void TgdBaseGrid::LoadFromStream(TStream* stream, Byte mode) { LoadLayoutFromStream(*this, stream, mode != 0); }

void TgdBaseGrid::LoadFromFile(const String& fileName, Byte mode) { LoadLayoutFromFile(*this, fileName, mode != 0); }

bool TgdBaseGrid::LoadFromRegistry(const String& key, const String& valueName, Byte mode)
{
    return LoadLayoutFromRegistry(*this, key, valueName, mode != 0);
}
