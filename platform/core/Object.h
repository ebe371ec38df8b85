// The root of every class of the system, its class metadata, and the table of object
// handles: an object that has to travel as a 32-bit integer (in a Variant, a script
// value or a grid cell) travels as its handle, never as its address.
#pragma once

#include "platform/core/Types.h"

#include <type_traits>

class TObject;
namespace plat { struct ClassRtti; }

// What every class knows about itself: its name, its parent and how to create an
// instance of it. The published members (properties, methods, events) hang off `Rtti`,
// filled by the class's registration at start-up (platform/rtti).
struct TClassInfo {
    const char* Name;
    const TClassInfo* Parent;
    // Creates an instance; the argument is the owner of a component or the collection of
    // a collection item and is ignored by other classes. Null for abstract classes.
    TObject* (*Factory)(TObject* arg);
    plat::ClassRtti* Rtti = nullptr;
    // Bytes an instance takes (sizeof the class).
    Integer InstanceSize = 0;

    // True when this class is cls or derives from it.
    bool InheritsFrom(const TClassInfo* cls) const;
    // Case-insensitive comparison with the class name.
    bool ClassNameIs(const String& name) const;
};

// A class reference, as "class of TObject".
using TClass = const TClassInfo*;

namespace plat {

// The factory of a class C: C(arg) when C declares its creation argument type
// (`using TCreateArg = X;` with a constructor C(X*)), C() when it is default
// constructible; none (nullptr) for abstract classes and classes built otherwise.
template <class C>
constexpr bool IsCreatable()
{
    if constexpr (std::is_abstract_v<C>)
        return false;
    else if constexpr (requires { typename C::TCreateArg; })
        return std::is_constructible_v<C, typename C::TCreateArg*> ||
               std::is_default_constructible_v<C>;
    else
        return std::is_default_constructible_v<C>;
}

template <class C>
TObject* CreateInstance([[maybe_unused]] TObject* arg)
{
    if constexpr (requires { typename C::TCreateArg; }) {
        if constexpr (std::is_constructible_v<C, typename C::TCreateArg*>)
            return new C(dynamic_cast<typename C::TCreateArg*>(arg));
        else
            return new C();
    } else {
        return new C();
    }
}

template <class C>
constexpr TObject* (*FactoryOf())(TObject*)
{
    if constexpr (IsCreatable<C>())
        return &CreateInstance<C>;
    else
        return nullptr;
}

} // namespace plat

// Gives a class its metadata: put it first in the body of every class that has a name of
// its own at run time (ClassName, streaming, the class registry):
//     class TMyComponent : public TComponent {
//         TALO_CLASS(TMyComponent, TComponent)
//     public: ...
// It leaves the class body in the `private:` section.
#define TALO_CLASS(Cls, ParentCls)                                                    \
public:                                                                               \
    using inherited = ParentCls;                                                      \
    using TaloSelf = Cls;                                                             \
    static TClass StaticClass()                                                       \
    {                                                                                 \
        static TClassInfo info{#Cls, ParentCls::StaticClass(), plat::FactoryOf<Cls>(), \
                               nullptr, Integer(sizeof(Cls))};                        \
        return &info;                                                                 \
    }                                                                                 \
    TClass ClassType() const override { return StaticClass(); }                       \
                                                                                      \
private:

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject();

    using TaloSelf = TObject;
    static TClass StaticClass();
    // The class of the object as created (the most derived class with metadata).
    virtual TClass ClassType() const { return StaticClass(); }
    String ClassName() const { return ClassType()->Name; }
    TClass ClassParent() const { return ClassType()->Parent; }
    bool InheritsFrom(TClass cls) const { return ClassType()->InheritsFrom(cls); }
    bool ClassNameIs(const String& name) const { return ClassType()->ClassNameIs(name); }

    // "Free": deletes the object; nothing happens for nullptr.
    static void Free(TObject* obj) { delete obj; }

private:
    friend Cardinal HandleOf(const TObject* obj);
    Cardinal handle_ = 0;   // assigned on first use of HandleOf
};

// A stable non-zero id for the object's life; 0 for nullptr.
Cardinal HandleOf(const TObject* obj);
// The object with that handle, or nullptr when there is none (any more).
TObject* ObjectOf(Cardinal handle);
// The object at that address when it is a live object that has a handle, else nullptr:
// the way to look at a stored address that may outlive its object without reading it.
TObject* LiveObjectAt(const TObject* address);
// Calls Action(Data) once, when obj is freed (from TObject's destructor, its own ones
// done): what was made on an object's behalf, and cannot be held by the object itself,
// goes with it.
void CallWhenFreed(const TObject* obj, void (*Action)(void* Data), void* Data);

// Frees the object and clears the pointer.
template <class T>
void FreeAndNil(T*& obj)
{
    T* p = obj;
    obj = nullptr;
    delete p;
}
