// TPersistent: objects that can be assigned to each other and streamed;
// TInterfacedObject / TInterfacedPersistent: reference-counted interfaces.
#pragma once

#include "platform/core/Object.h"

#include <utility>

class TFiler;

class TPersistent : public TObject {
    TALO_CLASS(TPersistent, TObject)
public:
    TPersistent() = default;
    // Copies source into this object. The base asks source->AssignTo(this) and raises
    // EConvertError "Cannot assign a <source class> to a <this class>" when nobody can.
    virtual void Assign(TPersistent* Source);
    // The dotted path by which the designer and the filer name this object.
    virtual String GetNamePath();

protected:
    friend class TReader;
    friend class TWriter;
    friend class TComponent;
    virtual void AssignTo(TPersistent* Dest);
    // Adds streamed values that are not published properties (TFiler::DefineProperty).
    virtual void DefineProperties(TFiler* Filer);
    // The object this one belongs to for GetNamePath (a collection's owner, ...).
    virtual TPersistent* GetOwner() const;
    // Called by a reader before the first value of this object is read where a property of
    // a component written without an ancestor holds it. An object whose values a writer
    // gives as their differences from a new object's, but which may hold others when the
    // reading begins (a control's font, a copy of its parent's), takes a new object's here.
    virtual void StartReadingHeld() {}
};

namespace plat {
// Raises EConvertError "Cannot assign a <source class> to a <dest class>" ("a nil" for no
// source): what Assign raises when neither side can copy the other. Callers that offer
// assignments among other objects than persistent ones raise the same.
[[noreturn]] void AssignError(const TObject* source, const TObject* dest);
} // namespace plat

// The counted interface root: AddRef/Release as _AddRef/_Release.
class IInterface {
public:
    virtual Integer _AddRef() = 0;
    virtual Integer _Release() = 0;

protected:
    ~IInterface() = default;
};

// An object that lives as long as interface references to it: it deletes itself when
// the count drops to zero.
class TInterfacedObject : public TObject, public IInterface {
    TALO_CLASS(TInterfacedObject, TObject)
public:
    Integer _AddRef() override { return ++refCount_; }
    Integer _Release() override;
    Integer RefCount() const { return refCount_; }

private:
    Integer refCount_ = 0;
};

// A persistent that offers interfaces without being freed by their count: its lifetime
// is its owner's. When GetOwner() is itself an IInterface the calls go to the owner;
// otherwise they answer -1 (not counted).
class TInterfacedPersistent : public TPersistent, public IInterface {
    TALO_CLASS(TInterfacedPersistent, TPersistent)
public:
    Integer _AddRef() override;
    Integer _Release() override;
};

// A counted reference to an interface (the `IFoo` variables of the design).
template <class I>
class TInterfacePtr {
public:
    TInterfacePtr() = default;
    TInterfacePtr(std::nullptr_t) {}
    TInterfacePtr(I* p) : p_(p) { if (p_) p_->_AddRef(); }
    TInterfacePtr(const TInterfacePtr& o) : p_(o.p_) { if (p_) p_->_AddRef(); }
    TInterfacePtr(TInterfacePtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    ~TInterfacePtr() { if (p_) p_->_Release(); }
    TInterfacePtr& operator=(TInterfacePtr o) noexcept { std::swap(p_, o.p_); return *this; }
    I* operator->() const { return p_; }
    I& operator*() const { return *p_; }
    I* get() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    friend bool operator==(const TInterfacePtr& a, const TInterfacePtr& b) { return a.p_ == b.p_; }

private:
    I* p_ = nullptr;
};
