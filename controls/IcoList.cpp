/*
 * Keeps an ordered list of icons that it owns, and streams them as binary data. Icons passed in
 * are copied, and each stored icon reports its own changes through IconChanged, so edits to an
 * entry and edits to the list reach the same OnChange event. BeginUpdate and EndUpdate nest and
 * hold that event back until the outermost pair closes. An entry may be null: loading makes one
 * for an icon without data, and SetIcon fills it on demand.
 */
#include "controls/IcoList.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Stream.h"
#include "platform/gfx/Icon.h"
#include "platform/rtti/Filer.h"

#include <algorithm>

TIconList::TIconList() = default;

TIconList::~TIconList()
{
    for (TIcon* icon : icons_)
        delete icon;
}

void TIconList::Assign(TPersistent* Source)
{
    // The icons the list will hold copies of.
    std::vector<TIcon*> icons;
    if (auto* list = dynamic_cast<TIconList*>(Source)) {
        if (list == this)
            return;
        icons = list->icons_;
    } else if (auto* icon = dynamic_cast<TIcon*>(Source)) {
        icons = {icon};
    } else if (Source) {
        TPersistent::Assign(Source);
        return;
    }
    // Clear and each Add would notify on their own; the outer pair turns them into one event. A
    // null Source gets here with no icons and so just empties the list.
    BeginUpdate();
    try {
        Clear();
        for (TIcon* icon : icons)
            Add(icon);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TIconList::BeginUpdate()
{
    ++updateCount_;
}

void TIconList::EndUpdate()
{
    // Inside Assign, the EndUpdate of Clear lowers the count from 2 to 1 and stays silent; the
    // outer one reaches 0 and notifies, even if nothing was altered.
    if (updateCount_ > 0 && --updateCount_ == 0)
        Changed();
}

void TIconList::Changed()
{
    if (updateCount_ == 0 && OnChange)
        OnChange(this);
}

void TIconList::IconChanged(TObject*)
{
    Changed();
}

void TIconList::Hook(TIcon* Icon)
{
    Icon->OnChange = TNotifyEvent(this, &TIconList::IconChanged);
}

void TIconList::CheckIndex(Integer Index, Integer Limit) const
{
    if (Index < 0 || Index > Limit)
        throw EListError("List index out of bounds (%d)", {Index});
}

TIcon* TIconList::GetIcon(Integer Index) const
{
    // On an empty list the limit is -1, so every index throws.
    CheckIndex(Index, Count() - 1);
    return icons_[size_t(Index)];
}

void TIconList::SetIcon(Integer Index, TIcon* Icon)
{
    // Count itself is allowed as an index and appends a new entry.
    CheckIndex(Index, Count());
    BeginUpdate();
    try {
        if (Index == Count())
            icons_.push_back(nullptr);
        TIcon*& entry = icons_[size_t(Index)];
        if (!entry) {
            entry = new TIcon;
            Hook(entry);
        }
        entry->Assign(Icon);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

// Takes ownership of the icon. It is hooked only now, after its picture was loaded, so the loading
// itself raises no event and the insertion raises one.
void TIconList::InsertNew(Integer Index, std::unique_ptr<TIcon> Icon)
{
    CheckIndex(Index, Count());
    Hook(Icon.get());
    icons_.insert(icons_.begin() + Index, Icon.release());
    Changed();
}

Integer TIconList::Add(TIcon* Icon)
{
    const Integer index = Count();
    Insert(index, Icon);
    return index;
}

Integer TIconList::AddResource(uintptr_t Instance, const String& ResourceName)
{
    const Integer index = Count();
    InsertResource(index, Instance, ResourceName);
    return index;
}

void TIconList::Insert(Integer Index, TIcon* Icon)
{
    auto icon = std::make_unique<TIcon>();
    icon->Assign(Icon);
    InsertNew(Index, std::move(icon));
}

void TIconList::InsertResource(Integer Index, uintptr_t, const String& ResourceName)
{
    auto icon = std::make_unique<TIcon>();
    icon->LoadFromResourceName(ResourceName);
    InsertNew(Index, std::move(icon));
}

void TIconList::Clear()
{
    BeginUpdate();
    // Deleting from the end spares the remaining entries from being shifted.
    while (Count() > 0)
        Delete(Count() - 1);
    EndUpdate();
}

void TIconList::Delete(Integer Index)
{
    CheckIndex(Index, Count() - 1);
    TIcon* icon = icons_[size_t(Index)];
    icons_.erase(icons_.begin() + Index);
    if (icon) {
        // Unhooked first, so that the dying icon cannot call back into the list.
        icon->OnChange = nullptr;
        delete icon;
    }
    Changed();
}

void TIconList::Exchange(Integer Index1, Integer Index2)
{
    CheckIndex(Index1, Count() - 1);
    CheckIndex(Index2, Count() - 1);
    std::swap(icons_[size_t(Index1)], icons_[size_t(Index2)]);
    Changed();
}

// Compares pointers, not pictures: an icon given to Add is not found, since the list holds a copy.
// Null gives -1 even when the list has null entries.
Integer TIconList::IndexOf(TIcon* Icon) const
{
    auto it = std::find(icons_.begin(), icons_.end(), Icon);
    return Icon && it != icons_.end() ? Integer(it - icons_.begin()) : -1;
}

void TIconList::Move(Integer CurIndex, Integer NewIndex)
{
    CheckIndex(CurIndex, Count() - 1);
    CheckIndex(NewIndex, Count() - 1);
    if (CurIndex == NewIndex)
        return;
    TIcon* icon = icons_[size_t(CurIndex)];
    // NewIndex is the position after the removal: moving 0 to 2 in A, B, C leaves B, C and then
    // gives B, C, A.
    icons_.erase(icons_.begin() + CurIndex);
    icons_.insert(icons_.begin() + NewIndex, icon);
    Changed();
}

void TIconList::LoadFromStream(TStream* Stream)
{
    // Every entry is read before the list changes.
    auto readCount = [Stream]() {
        Integer n = 0;
        Stream->ReadBuffer(&n, 4);
        // Serves both the entry count and the byte sizes. Neither can exceed the bytes left in the
        // stream, so a damaged number throws before it leads to a huge allocation.
        if (n < 0 || n > Stream->GetSize() - Stream->GetPosition())
            throw EReadError();
        return n;
    };
    const Integer count = readCount();
    std::vector<std::unique_ptr<TIcon>> read;
    for (Integer i = 0; i < count; ++i) {
        const Integer size = readCount();
        if (size == 0) {
            // A size of 0 keeps its place as a null entry, so later icons retain their indexes.
            read.emplace_back();
            continue;
        }
        std::vector<Byte> data(size_t(size), 0);
        Stream->ReadBuffer(data.data(), size);
        auto icon = std::make_unique<TIcon>();
        icon->LoadFromBytes(data);
        read.push_back(std::move(icon));
    }
    BeginUpdate();
    Clear();
    for (auto& icon : read) {
        if (icon)
            Hook(icon.get());
        icons_.push_back(icon.release());
    }
    EndUpdate();
}

// Writes a 4-byte count, then for each entry a 4-byte size and that many bytes. Null and empty
// icons both become size 0, so an empty icon is read back as a null entry.
void TIconList::SaveToStream(TStream* Stream)
{
    const Integer count = Count();
    Stream->WriteBuffer(&count, 4);
    for (TIcon* icon : icons_) {
        std::vector<Byte> data;
        if (icon && !icon->GetEmpty())
            data = icon->SaveToBytes();
        const Integer size = Integer(data.size());
        Stream->WriteBuffer(&size, 4);
        if (size > 0)
            Stream->WriteBuffer(data.data(), size);
    }
}

void TIconList::DefineProperties(TFiler* Filer)
{
    // Against an ancestor's list the entries compare as objects.
    auto* ancestor = dynamic_cast<TIconList*>(Filer->GetAncestor());
    // Each list owns its icons, so two lists with equal pictures still differ and the data is
    // written. An empty list under a filled ancestor also differs and writes a count of 0, which
    // clears the inherited icons on loading.
    const bool hasData = ancestor ? ancestor->icons_ != icons_ : Count() > 0;
    Filer->DefineBinaryProperty(
        "Icons", [this](TStream* s) { LoadFromStream(s); }, [this](TStream* s) { SaveToStream(s); },
        hasData);
}
