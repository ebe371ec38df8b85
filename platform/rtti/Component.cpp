/*
 * Maintains a tree of components in which an owner lists, names and frees those it owns, plus
 * two-way links between components that do not share an owner. InsertComponent and RemoveComponent
 * validate, change the list and announce the change through Notification, which passes it down the
 * tree. Deleting a component announces its removal while it is still whole; its destructor then
 * frees what it owns and leaves the owner's list. removalAnnounced_ records that the announcement
 * was made, so the later steps do not repeat it.
 */
#include "platform/rtti/Component.h"

#include "platform/core/Format.h"
#include "platform/core/Strings.h"
#include "platform/rtti/Filer.h"
#include "platform/rtti/FoldedNames.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace {

[[noreturn]] void IndexError(Integer index)
{
    throw EListError(Format("List index out of bounds (%d)", {index}));
}

[[noreturn]] void DuplicateName(const String& name)
{
    throw EComponentError(Format("A component named %s already exists", {name}));
}

} // namespace

// The keys view the components' own names: a name leaves the index before it changes.
struct TComponent::NameIndex {
    std::unordered_map<std::string_view, TComponent*, plat::FoldedNameHash, plat::FoldedNameEqual> byName;
};

TComponent::TComponent(TComponent* AOwner)
{
    if (AOwner)
        AOwner->InsertComponent(this);
}

TComponent::~TComponent()
{
    // Repeated here for a component destroyed without operator delete. After a delete the
    // csDestroying flag is already set, and the links told by BeforeDestruction are gone from the
    // list.
    Destroying();
    TellFreeNotifies();
    DestroyComponents();
    if (!owner_)
        return;
    // Remove only takes the component off the list, while RemoveComponent also sends opRemove,
    // which the owner has already had in the first case.
    if (removalAnnounced_)
        owner_->Remove(this);
    else
        owner_->RemoveComponent(this);
}

void* TComponent::operator new(std::size_t Size)
{
    return ::operator new(Size);
}

void TComponent::operator delete(void* Memory) noexcept
{
    ::operator delete(Memory);
}

void TComponent::operator delete(TComponent* Component, std::destroying_delete_t)
{
    // The start of the whole object, while its class is still known.
    void* memory = dynamic_cast<void*>(Component);
    Component->BeforeDestruction();
    // A destroying operator delete is called with the object still alive, so the destructor has to
    // be run here. It is virtual and starts at the most derived class.
    Component->~TComponent();
    ::operator delete(memory);
}

void TComponent::BeforeDestruction()
{
    Destroying();
    TellFreeNotifies();
    if (removalAnnounced_)
        return;
    // Set even without an owner, and before the owner is told, so code reached from that
    // Notification already sees the removal as announced.
    removalAnnounced_ = true;
    if (owner_)
        owner_->Notification(this, opRemove);
}

void TComponent::TellFreeNotifies()
{
    // Each partner removes itself from our list in its Notification; work on a copy so a
    // partner that drops other links meanwhile does not disturb the walk.
    while (!freeNotifies_.empty()) {
        TComponent* other = freeNotifies_.back();
        // The link leaves both lists before the partner hears of it. The partner may then change
        // either list, and the loop simply reads the current end again.
        freeNotifies_.pop_back();
        auto& theirs = other->freeNotifies_;
        theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
        other->Notification(this, opRemove);
    }
}

TComponent* TComponent::GetComponent(Integer Index) const
{
    if (Index < 0 || Index >= GetComponentCount())
        IndexError(Index);
    return components_[size_t(Index)];
}

Integer TComponent::GetComponentIndex() const
{
    if (!owner_)
        return -1;
    auto& list = owner_->components_;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : Integer(it - list.begin());
}

void TComponent::SetComponentIndex(Integer Value)
{
    if (!owner_)
        return;
    auto& list = owner_->components_;
    Integer current = GetComponentIndex();
    if (current < 0)
        return;
    // Positions out of range are clamped, not refused: with 3 components, 7 becomes 2 and -1
    // becomes 0. The list holds at least this component, so the upper bound is not negative.
    Value = std::clamp(Value, 0, Integer(list.size()) - 1);
    if (Value == current)
        return;
    list.erase(list.begin() + current);
    list.insert(list.begin() + Value, this);
}

void TComponent::IndexName(TComponent* AComponent)
{
    if (AComponent->name_.empty())
        return;
    if (!names_)
        names_ = std::make_unique<NameIndex>();
    // emplace leaves an existing entry alone. Finding this same component there is fine; finding
    // another one means the name is taken.
    auto [it, added] = names_->byName.emplace(AComponent->name_, AComponent);
    if (!added && it->second != AComponent)
        DuplicateName(AComponent->name_);
}

void TComponent::UnindexName(TComponent* AComponent)
{
    if (!names_ || AComponent->name_.empty())
        return;
    auto it = names_->byName.find(std::string_view(AComponent->name_));
    // Only the component's own entry is erased, not one that another component holds under an
    // equal name.
    if (it != names_->byName.end() && it->second == AComponent)
        names_->byName.erase(it);
}

void TComponent::Insert(TComponent* AComponent)
{
    // Comes first because it may throw on a duplicate name, when neither the list nor the
    // component's owner has changed yet.
    IndexName(AComponent);
    components_.push_back(AComponent);
    AComponent->owner_ = this;
}

void TComponent::Remove(TComponent* AComponent)
{
    UnindexName(AComponent);
    // Owners free their components last first: look from the end.
    auto it = std::find(components_.rbegin(), components_.rend(), AComponent);
    if (it != components_.rend())
        components_.erase(std::next(it).base());
    AComponent->owner_ = nullptr;
}

void TComponent::InsertComponent(TComponent* AComponent)
{
    if (!AComponent)
        return;
    // Owning itself or one of its owners would make the chain of owners a ring.
    for (const TComponent* owner = this; owner; owner = owner->owner_)
        if (owner == AComponent)
            throw EComponentError("A component cannot own itself or one of its owners");
    // Both checks run before the component leaves its previous owner, so a refusal by exception
    // leaves it where it was.
    AComponent->ValidateContainer(this);
    ValidateRename(AComponent, String(), AComponent->name_);
    if (AComponent->owner_)
        AComponent->owner_->RemoveComponent(AComponent);
    Insert(AComponent);
    // Designing is only switched on here; joining an owner that is not designing does not clear
    // the flag.
    if (FComponentState.Contains(csDesigning))
        AComponent->SetDesigning(true);
    Notification(AComponent, opInsert);
}

void TComponent::AnnounceInsertion()
{
    if (owner_)
        owner_->Notification(this, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent)
{
    if (!AComponent || AComponent->owner_ != this)
        return;
    ValidateRename(AComponent, AComponent->name_, String());
    // Announced before the component is unlisted, so it receives the notification too, with its
    // owner still set.
    Notification(AComponent, opRemove);
    Remove(AComponent);
}

TComponent* TComponent::FindComponent(const String& AName) const
{
    if (AName.empty() || !names_)
        return nullptr;
    auto it = names_->byName.find(std::string_view(AName));
    return it == names_->byName.end() ? nullptr : it->second;
}

void TComponent::DestroyComponents()
{
    while (!components_.empty()) {
        TComponent* instance = components_.back();
        // Components others watch announce their removal to the siblings (unless they
        // did already); the rest just go.
        if (!instance->removalAnnounced_ &&
            (instance->FComponentState.Contains(csFreeNotification) ||
             (FComponentState.Contains(csDesigning) && FComponentState.Contains(csInline))))
            RemoveComponent(instance);
        else
            Remove(instance);
        // The instance has no owner by now, so its destruction does not call back into this
        // component's list.
        delete instance;
    }
}

void TComponent::Destroying()
{
    // Besides sparing repeated walks, the flag lets a destructor call this again after
    // BeforeDestruction has done so.
    if (FComponentState.Contains(csDestroying))
        return;
    FComponentState.Include(csDestroying);
    for (TComponent* c : components_)
        c->Destroying();
}

void TComponent::SetName(const String& NewName)
{
    if (name_ == NewName)
        return;
    if (!NewName.empty() && !IsValidIdent(NewName))
        throw EComponentError(Format("'%s' is not a valid component name", {NewName}));
    // The owner checks the name against its components. Without an owner the base check passes at
    // once on the null component, but an override still gets to see the rename.
    if (owner_)
        owner_->ValidateRename(this, name_, NewName);
    else
        ValidateRename(nullptr, name_, NewName);
    if (!owner_) {
        name_ = NewName;
        return;
    }
    // Unique among the owner's components even where ValidateRename lets it pass.
    TComponent* other = owner_->FindComponent(NewName);
    // A change of case only, such as edit1 to Edit1, finds the component itself and is let
    // through.
    if (other && other != this)
        DuplicateName(NewName);
    // The index key is a view of name_, so the entry has to go before the text changes under it;
    // the new name is indexed afterwards.
    owner_->UnindexName(this);
    name_ = NewName;
    owner_->IndexName(this);
}

void TComponent::ValidateRename(TComponent* AComponent, const String& CurName,
                                const String& NewName)
{
    // Renaming an owned component and inserting a named one both land here.
    if (!AComponent || SameText(CurName, NewName))
        return;
    TComponent* found = FindComponent(NewName);
    if (found && found != AComponent)
        throw EComponentError(Format("A component named %s already exists", {NewName}));
}

void TComponent::ValidateContainer(TComponent* AComponent)
{
    // Called on the component with its future owner as the argument. Turning the call round gives
    // that owner its say in ValidateInsert, and either side can refuse by throwing.
    AComponent->ValidateInsert(this);
}

void TComponent::ValidateInsert(TComponent*)
{
}

void TComponent::SetSubComponent(bool IsSubComponent)
{
    if (IsSubComponent)
        FComponentStyle.Include(csSubComponent);
    else
        FComponentStyle.Exclude(csSubComponent);
}

void TComponent::FreeNotification(TComponent* AComponent)
{
    if (!AComponent || AComponent == this)
        return;
    // Components with the same owner need no link, since the owner's Notification reaches them
    // all. Otherwise each side lists the other once, so whichever is freed first can tell its
    // partner.
    if (!owner_ || AComponent->owner_ != owner_) {
        if (std::find(freeNotifies_.begin(), freeNotifies_.end(), AComponent) == freeNotifies_.end())
            freeNotifies_.push_back(AComponent);
        if (std::find(AComponent->freeNotifies_.begin(), AComponent->freeNotifies_.end(), this) ==
            AComponent->freeNotifies_.end())
            AComponent->freeNotifies_.push_back(this);
        AComponent->FComponentState.Include(csFreeNotification);
    }
    // DestroyComponents reads this flag to decide whether a component's removal is announced to
    // its siblings.
    FComponentState.Include(csFreeNotification);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent)
{
    if (!AComponent)
        return;
    // Drops the link on both sides, whichever of the two asked for it. The csFreeNotification
    // flags stay set.
    freeNotifies_.erase(std::remove(freeNotifies_.begin(), freeNotifies_.end(), AComponent),
                        freeNotifies_.end());
    auto& theirs = AComponent->freeNotifies_;
    theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation)
{
    if (Operation == opRemove && AComponent)
        RemoveFreeNotification(AComponent);
    if (Operation == opInsert && FComponentState.Contains(csLoading))
        return;
    // Handlers may free owned components: walk down and re-check the bounds each step.
    Integer i = Integer(components_.size()) - 1;
    while (i >= 0) {
        components_[size_t(i)]->Notification(AComponent, Operation);
        --i;
        // If a handler called at index 4 of 5 leaves only 2 components, i drops to 3 and is then
        // pulled back to 1, the new last one.
        if (i >= Integer(components_.size()))
            i = Integer(components_.size()) - 1;
    }
}

void TComponent::GetChildren(TGetChildProc, TComponent*)
{
}

String TComponent::GetNamePath()
{
    return name_;
}

void TComponent::SetDesigning(bool Value, bool SetChildren)
{
    if (Value)
        FComponentState.Include(csDesigning);
    else
        FComponentState.Exclude(csDesigning);
    if (SetChildren)
        for (TComponent* c : components_)
            c->SetDesigning(Value, true);
}

void TComponent::SetAncestor(bool Value)
{
    if (Value)
        FComponentState.Include(csAncestor);
    else
        FComponentState.Exclude(csAncestor);
    for (TComponent* c : components_)
        c->SetAncestor(Value);
}

void TComponent::SetInline(bool Value)
{
    // Marks this component alone, unlike SetAncestor, which goes down the whole tree. Together
    // with csDesigning on the same owner it makes DestroyComponents announce each removal not yet
    // announced.
    if (Value)
        FComponentState.Include(csInline);
    else
        FComponentState.Exclude(csInline);
}

void TComponent::Loaded()
{
    // From here on Notification passes insertions on to the owned components again.
    FComponentState.Exclude(csLoading);
}

void TComponent::Updating()
{
    // A flag and not a count: a single Updated clears it, however many Updating calls came before.
    FComponentState.Include(csUpdating);
}

void TComponent::Updated()
{
    FComponentState.Exclude(csUpdating);
}

void TComponent::ReadState(TReader* Reader)
{
    // The reader hands control to the component, which hands itself back, so an override can act
    // before or after its data is read. WriteState does the same for writing.
    Reader->ReadData(this);
}

void TComponent::WriteState(TWriter* Writer)
{
    Writer->WriteData(this);
}

void TComponent::SetChildOrder(TComponent*, Integer)
{
}

// The base class keeps no parent, as GetParentComponent shows, so the value is dropped; a class
// with parents overrides both.
void TComponent::SetParentComponent(TComponent*)
{
}
