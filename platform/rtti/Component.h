// TComponent: objects with an owner, a name and the notifications that keep references
// between components valid. An owner deletes the components it owns; a component that
// holds a reference to another one outside its owner asks for FreeNotification and
// clears the reference in Notification(opRemove).
#pragma once

#include "platform/rtti/Persistent.h"
#include "platform/rtti/TypInfo.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <new>
#include <vector>

class TReader;
class TWriter;

TALO_ENUM(TOperation, opInsert, opRemove);
TALO_ENUM(TComponentStateItem, csLoading, csReading, csWriting, csDestroying, csDesigning,
          csAncestor, csUpdating, csFixups, csFreeNotification, csInline, csDesignInstance);
using TComponentState = Set<TComponentStateItem>;
TALO_ENUM(TComponentStyleItem, csInheritable, csCheckPropAvail, csSubComponent, csTransient);
using TComponentStyle = Set<TComponentStyleItem>;

class TComponent;
using TGetChildProc = std::function<void(TComponent* Child)>;
using TComponentName = String;

class TComponent : public TPersistent {
    TALO_CLASS(TComponent, TPersistent)
public:
    using TCreateArg = TComponent;

    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;

    // `delete` of a component runs BeforeDestruction before any destructor, while the
    // component is still of its own class: those told of its removal may ask what it is.
    // A component that is not made by new (a member, a local) is announced by its
    // destructor instead.
    static void* operator new(std::size_t Size);
    static void operator delete(TComponent* Component, std::destroying_delete_t);
    // Gives the memory back when a constructor fails.
    static void operator delete(void* Memory) noexcept;

    TComponent* GetOwner() const override { return owner_; }
    Integer GetComponentCount() const { return Integer(components_.size()); }
    // EListError "List index out of bounds (%d)" outside 0..ComponentCount-1.
    TComponent* GetComponent(Integer Index) const;
    Integer GetComponentIndex() const;
    void SetComponentIndex(Integer Value);
    // Takes ownership (removing the component from its previous owner first); checks
    // that the name is unique among the owned components.
    void InsertComponent(TComponent* AComponent);
    // Gives ownership up; the component is not freed.
    void RemoveComponent(TComponent* AComponent);
    // The owned component with that name (case-insensitive), or nullptr. Found through
    // the owner's name index: owned names are unique.
    TComponent* FindComponent(const String& AName) const;
    // Frees every owned component, last first.
    void DestroyComponents();
    // Marks this component and its owned components as being destroyed.
    void Destroying();

    const String& GetName() const { return name_; }
    // EComponentError "'X' is not a valid component name" or
    // "A component named X already exists".
    virtual void SetName(const String& NewName);
    LongInt GetTag() const { return tag_; }
    void SetTag(LongInt Value) { tag_ = Value; }
    LongInt GetDesignInfo() const { return designInfo_; }
    void SetDesignInfo(LongInt Value) { designInfo_ = Value; }
    // The component's automation object, kept for whoever set it (no automation
    // server runs on this platform).
    void* GetVCLComObject() const { return vclComObject_; }
    void SetVCLComObject(void* Value) { vclComObject_ = Value; }
    TComponentState GetComponentState() const { return FComponentState; }
    TComponentStyle GetComponentStyle() const { return FComponentStyle; }
    void SetSubComponent(bool IsSubComponent);

    // AComponent gets Notification(this, opRemove) when this component is freed, and
    // the other way round.
    void FreeNotification(TComponent* AComponent);
    void RemoveFreeNotification(TComponent* AComponent);

    // Calls Proc for each component streamed as a child of this one; none by default.
    // Containers (forms, data modules, controls with children) list theirs: a root
    // usually lists the components it owns (Owner == Root).
    virtual void GetChildren(TGetChildProc Proc, TComponent* Root);
    virtual bool HasParent() const { return false; }
    virtual TComponent* GetParentComponent() const { return nullptr; }
    String GetNamePath() override;

    // Sets or clears csDesigning (and on the owned components when SetChildren).
    virtual void SetDesigning(bool Value, bool SetChildren = true);

protected:
    friend class TReader;
    friend class TWriter;

    // The component is being freed and is still whole: marks it and its owned components
    // as being destroyed, then tells the components that asked for FreeNotification and
    // its owner's components (Notification(this, opRemove)). A class that must give
    // something up before they hear of it (a field leaving its dataset) does so in its
    // override, then calls this one.
    virtual void BeforeDestruction();
    // After the whole stream was read: clears csLoading.
    virtual void Loaded();
    // Another component is inserted or removed: by default passed on to every owned
    // component; opRemove also forgets a free-notification link. While this component
    // is loading, the inserts of the components read into it stop here (the others
    // meet them in Loaded), which keeps reading linear in the components read.
    virtual void Notification(TComponent* AComponent, TOperation Operation);
    // Tells the owner (and through it its components) again that this component was
    // inserted. The insertion made by TComponent's constructor names an object that is not
    // yet of its own class; a class whose insertion others look for by kind calls this from
    // its own constructor, when it is.
    void AnnounceInsertion();
    virtual void ReadState(TReader* Reader);
    virtual void WriteState(TWriter* Writer);
    virtual void SetChildOrder(TComponent* Child, Integer Order);
    virtual TComponent* GetChildOwner() { return nullptr; }
    virtual TComponent* GetChildParent() { return this; }
    virtual void SetParentComponent(TComponent* Value);
    virtual void Updating();
    virtual void Updated();
    void SetAncestor(bool Value);
    virtual void SetInline(bool Value);
    virtual void ValidateRename(TComponent* AComponent, const String& CurName,
                                const String& NewName);
    virtual void ValidateContainer(TComponent* AComponent);
    virtual void ValidateInsert(TComponent* AComponent);

    TComponentState FComponentState;
    TComponentStyle FComponentStyle{csInheritable};

private:
    struct NameIndex;
    void Insert(TComponent* AComponent);
    void Remove(TComponent* AComponent);
    // Notification(this, opRemove) to every component linked by FreeNotification.
    void TellFreeNotifies();
    void IndexName(TComponent* AComponent);
    void UnindexName(TComponent* AComponent);

    TComponent* owner_ = nullptr;
    String name_;
    std::unique_ptr<NameIndex> names_;   // owned components by name, made on first use
    LongInt tag_ = 0;
    LongInt designInfo_ = 0;
    void* vclComObject_ = nullptr;
    std::vector<TComponent*> components_;
    std::vector<TComponent*> freeNotifies_;
    bool removalAnnounced_ = false;   // the owner's components were told by BeforeDestruction
};

