// Run-time type information: type descriptions, the published properties and methods of
// every class, property access by name, and the class registry used to create objects
// by class name.
//
// A class publishes its members once at start-up from its library's Initialize function:
//
//     plat::Published<TSample>()
//         .Property("Caption", &TSample::GetCaption, &TSample::SetCaption)
//         .Property("Width", &TSample::GetWidth, &TSample::SetWidth).Default(64)
//         .Property("Visible", &TSample::GetVisible, &TSample::SetVisible).Default(true)
//         .Property("Font", &TSample::GetFont, &TSample::SetFont)
//         .DateProperty("Stamp", &TSample::GetStamp, &TSample::SetStamp)
//         .Property("Count", &TSample::GetCount)                 // read-only
//         .Event("OnClick", &TSample::OnClick)
//         .Method("ButtonClick", &TSample::ButtonClick);
//
// Getters and setters are member functions (or callables taking the object pointer).
// Properties come in declaration order, ancestors first; publishing a name again in a
// subclass (e.g. a new default) replaces the ancestor's entry in place.
#pragma once

#include "platform/core/Currency.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Object.h"
#include "platform/rtti/Event.h"

#include <initializer_list>
#include <memory>
#include <typeinfo>
#include <vector>

class Variant;

TALO_EXCEPTION(EPropertyError, Exception, "");
TALO_EXCEPTION(EPropertyConvertError, Exception, "");

enum TTypeKind : uint8_t {
    tkUnknown, tkInteger, tkChar, tkEnumeration, tkFloat, tkString, tkSet, tkClass,
    tkMethod, tkWChar, tkLString, tkWString, tkVariant, tkArray, tkRecord, tkInterface,
    tkInt64, tkDynArray
};
enum TOrdType : uint8_t { otSByte, otUByte, otSWord, otUWord, otSLong, otULong };
enum TFloatType : uint8_t { ftSingle, ftDouble, ftExtended, ftComp, ftCurr };

// The description of a type.
struct TTypeInfo {
    TTypeKind Kind = tkUnknown;
    String Name;
    TOrdType OrdType = otSLong;               // ordinal kinds
    Int64 MinValue = 0;                       // ordinal kinds and int64
    Int64 MaxValue = 0;
    std::vector<String> EnumNames;            // enumeration: names by ordinal
    const TTypeInfo* CompType = nullptr;      // set: the element enumeration
    TFloatType FloatType = ftDouble;          // float
    TClass ClassType = nullptr;               // class
    const std::type_info* Signature = nullptr;  // method: the handler's signature
};
using PTypeInfo = const TTypeInfo*;

namespace plat {

enum class BuiltinType : uint8_t {
    Boolean, Char, WideChar, ShortInt, Byte, SmallInt, Word, Integer, Cardinal, Int64,
    Single, Double, Currency, DateTime, String, WideString, Variant
};
PTypeInfo TypeOf(BuiltinType t);
// The enumeration type named name with the comma-separated value names `names`.
PTypeInfo MakeEnumType(const char* name, const char* names);
PTypeInfo RegisterEnumType(const std::type_info& id, const String& name,
                           std::initializer_list<const char*> names);
PTypeInfo FindEnumType(const std::type_info& id);
PTypeInfo SetTypeOf(PTypeInfo element);
PTypeInfo ClassTypeOf(TClass cls);
PTypeInfo MethodTypeOf(const String& name, const std::type_info& signature);
// A named integer type (TColor, TCursor...): an Integer property published with
// .OfType(type) can then be streamed as identifiers (RegisterIntegerConsts).
PTypeInfo MakeIntegerType(const char* name, Int64 minValue = INT32_MIN, Int64 maxValue = INT32_MAX);
void RegisterEventTypeName(const std::type_info& signature, const String& name);
String FindEventTypeName(const std::type_info& signature);

} // namespace plat

// Declares an enumeration and its value names for the metadata in one go:
//     TALO_ENUM(TAlignment, taLeftJustify, taRightJustify, taCenter);
#define TALO_ENUM(Type, ...)                                                          \
    enum Type : uint8_t { __VA_ARGS__ };                                              \
    inline PTypeInfo TaloEnumInfo(Type)                                               \
    {                                                                                 \
        static PTypeInfo info = plat::MakeEnumType(#Type, #__VA_ARGS__);              \
        return info;                                                                  \
    }

// Names the value names of an enumeration declared elsewhere (done at start-up).
template <class E>
PTypeInfo RegisterEnumType(const String& name, std::initializer_list<const char*> names)
{
    static_assert(std::is_enum_v<E>);
    return plat::RegisterEnumType(typeid(E), name, names);
}

// Names an event type for the metadata: RegisterEventType<TNotifyEvent>("TNotifyEvent").
template <class Event>
void RegisterEventType(const String& name)
{
    plat::RegisterEventTypeName(typeid(typename Event::Signature), name);
}

template <class T>
struct TaloIsSet : std::false_type {};
template <class E>
struct TaloIsSet<Set<E>> : std::true_type { using Element = E; };
template <class T>
struct TaloIsEvent : std::false_type {};
template <class S>
struct TaloIsEvent<TEvent<S>> : std::true_type {};

// The type description of a C++ type used as a published property type.
template <class T>
PTypeInfo TypeInfoOf()
{
    using plat::BuiltinType;
    if constexpr (std::is_same_v<T, bool>) return plat::TypeOf(BuiltinType::Boolean);
    else if constexpr (std::is_same_v<T, char>) return plat::TypeOf(BuiltinType::Char);
    else if constexpr (std::is_same_v<T, char16_t>) return plat::TypeOf(BuiltinType::WideChar);
    else if constexpr (std::is_same_v<T, int8_t>) return plat::TypeOf(BuiltinType::ShortInt);
    else if constexpr (std::is_same_v<T, uint8_t>) return plat::TypeOf(BuiltinType::Byte);
    else if constexpr (std::is_same_v<T, int16_t>) return plat::TypeOf(BuiltinType::SmallInt);
    else if constexpr (std::is_same_v<T, uint16_t>) return plat::TypeOf(BuiltinType::Word);
    else if constexpr (std::is_same_v<T, int32_t>) return plat::TypeOf(BuiltinType::Integer);
    else if constexpr (std::is_same_v<T, uint32_t>) return plat::TypeOf(BuiltinType::Cardinal);
    else if constexpr (std::is_same_v<T, int64_t> || std::is_same_v<T, uint64_t>)
        return plat::TypeOf(BuiltinType::Int64);
    else if constexpr (std::is_same_v<T, float>) return plat::TypeOf(BuiltinType::Single);
    else if constexpr (std::is_same_v<T, double>) return plat::TypeOf(BuiltinType::Double);
    else if constexpr (std::is_same_v<T, Currency>) return plat::TypeOf(BuiltinType::Currency);
    else if constexpr (std::is_same_v<T, String>) return plat::TypeOf(BuiltinType::String);
    else if constexpr (std::is_same_v<T, WideString>) return plat::TypeOf(BuiltinType::WideString);
    else if constexpr (std::is_same_v<T, Variant>) return plat::TypeOf(BuiltinType::Variant);
    else if constexpr (std::is_enum_v<T>) {
        if constexpr (requires(T e) { TaloEnumInfo(e); })
            return TaloEnumInfo(T{});
        else
            return plat::FindEnumType(typeid(T));
    } else if constexpr (TaloIsSet<T>::value)
        return plat::SetTypeOf(TypeInfoOf<typename TaloIsSet<T>::Element>());
    else if constexpr (std::is_pointer_v<T> &&
                       std::is_base_of_v<TObject, std::remove_cv_t<std::remove_pointer_t<T>>>)
        return plat::ClassTypeOf(std::remove_cv_t<std::remove_pointer_t<T>>::StaticClass());
    else if constexpr (TaloIsEvent<T>::value)
        return plat::MethodTypeOf(plat::FindEventTypeName(typeid(typename T::Signature)),
                                  typeid(typename T::Signature));
    else
        static_assert(sizeof(T) == 0, "type cannot be a published property type");
}

// Identifier names of integer values of a named integer type (e.g. clRed for TColor):
// the writer writes the identifier, the reader accepts identifier or number.
using TIdentToInt = bool (*)(const String& Ident, LongInt& Int);
using TIntToIdent = bool (*)(LongInt Int, String& Ident);
void RegisterIntegerConsts(PTypeInfo integerType, TIdentToInt identToInt, TIntToIdent intToIdent);
TIdentToInt FindIdentToInt(PTypeInfo integerType);
TIntToIdent FindIntToIdent(PTypeInfo integerType);

String GetEnumName(PTypeInfo typeInfo, Integer value);
// Case-insensitive; -1 when no value has that name.
Integer GetEnumValue(PTypeInfo typeInfo, const String& name);
// "[a,b]" (brackets optional) <-> the bit mask of a set type (or its element type).
String SetToString(PTypeInfo typeInfo, Int64 value, bool brackets = false);
Int64 StringToSet(PTypeInfo typeInfo, const String& value);

namespace plat {

// Reads and writes one published property of an object. Each property kind uses the
// pair of calls of its value representation; the others raise.
class PropAccessor {
public:
    virtual ~PropAccessor() = default;
    virtual bool CanWrite() const = 0;
    virtual Int64 GetOrd(const TObject* obj) const;       // ordinals, sets (mask), int64
    virtual void SetOrd(TObject* obj, Int64 value) const;
    virtual Extended GetFloat(const TObject* obj) const;  // single, double, date-time
    virtual void SetFloat(TObject* obj, Extended value) const;
    virtual Currency GetCurr(const TObject* obj) const;
    virtual void SetCurr(TObject* obj, Currency value) const;
    virtual String GetStr(const TObject* obj) const;
    virtual void SetStr(TObject* obj, const String& value) const;
    virtual WideString GetWStr(const TObject* obj) const;
    virtual void SetWStr(TObject* obj, const WideString& value) const;
    virtual Variant GetVar(const TObject* obj) const;
    virtual void SetVar(TObject* obj, const Variant& value) const;
    virtual TObject* GetObj(const TObject* obj) const;
    virtual void SetObj(TObject* obj, TObject* value) const;
    virtual TMethod GetMethod(const TObject* obj) const;
    virtual void SetMethod(TObject* obj, const TMethod& value) const;
    // Stored predicate; only called for properties with a predicate rule.
    virtual bool IsStored(const TObject* obj) const;
};

} // namespace plat

enum class TStoredRule : uint8_t { Always, Never, Predicate };

// One published property.
struct TPropInfo {
    String Name;
    PTypeInfo PropType = nullptr;
    TClass Owner = nullptr;            // the class that publishes it
    bool HasDefault = false;           // "nodefault" when false
    Int64 Default = 0;                 // ordinal value or set mask
    TStoredRule Stored = TStoredRule::Always;
    std::shared_ptr<const plat::PropAccessor> Access;
    std::shared_ptr<const plat::PropAccessor> StoredFunc;   // with TStoredRule::Predicate

    bool IsWritable() const { return Access->CanWrite(); }
};
using PPropInfo = const TPropInfo*;
using TPropList = std::vector<PPropInfo>;

// One published method: binds an event of the same signature to an object.
struct TMethodInfo {
    String Name;
    const std::type_info* Signature = nullptr;
    // Fills *handler (a std::function of that signature) with obj's method.
    void (*Bind)(const TMethodInfo& self, TObject* obj, void* handler) = nullptr;
    std::shared_ptr<void> Member;      // the member function pointer, type-erased
};

// Property lists.
TPropList GetPropList(TClass cls, bool sorted = false);   // declaration order or by name
TPropList GetPropList(const TObject* obj, bool sorted = false);
PPropInfo GetPropInfo(TClass cls, const String& name);       // nullptr when none
PPropInfo GetPropInfo(const TObject* obj, const String& name);
bool IsPublishedProp(const TObject* obj, const String& name);
bool IsPublishedProp(TClass cls, const String& name);
bool PropIsType(const TObject* obj, const String& name, TTypeKind kind);
PTypeInfo PropType(const TObject* obj, const String& name);
bool IsStoredProp(const TObject* obj, PPropInfo prop);
bool IsStoredProp(const TObject* obj, const String& name);
// True when the property holds its default value (ordinals with a default, empty strings,
// zero numbers, unassigned events, nil objects): the writer leaves those out.
bool IsDefaultPropValue(const TObject* obj, PPropInfo prop);

// Access by name (EPropertyError "Property %s does not exist" for unknown names).
Variant GetPropValue(const TObject* obj, const String& name, bool preferStrings = true);
void SetPropValue(TObject* obj, const String& name, const Variant& value);
Int64 GetOrdProp(const TObject* obj, const String& name);
Int64 GetOrdProp(const TObject* obj, PPropInfo prop);
void SetOrdProp(TObject* obj, const String& name, Int64 value);
void SetOrdProp(TObject* obj, PPropInfo prop, Int64 value);
String GetEnumProp(const TObject* obj, const String& name);
void SetEnumProp(TObject* obj, const String& name, const String& value);   // name or number
String GetSetProp(const TObject* obj, const String& name, bool brackets = false);
void SetSetProp(TObject* obj, const String& name, const String& value);
String GetStrProp(const TObject* obj, const String& name);
String GetStrProp(const TObject* obj, PPropInfo prop);
void SetStrProp(TObject* obj, const String& name, const String& value);
void SetStrProp(TObject* obj, PPropInfo prop, const String& value);
WideString GetWideStrProp(const TObject* obj, const String& name);
void SetWideStrProp(TObject* obj, const String& name, const WideString& value);
Extended GetFloatProp(const TObject* obj, const String& name);
Extended GetFloatProp(const TObject* obj, PPropInfo prop);
void SetFloatProp(TObject* obj, const String& name, Extended value);
void SetFloatProp(TObject* obj, PPropInfo prop, Extended value);
Int64 GetInt64Prop(const TObject* obj, const String& name);
void SetInt64Prop(TObject* obj, const String& name, Int64 value);
Variant GetVariantProp(const TObject* obj, const String& name);
void SetVariantProp(TObject* obj, const String& name, const Variant& value);
TObject* GetObjectProp(const TObject* obj, const String& name);
TObject* GetObjectProp(const TObject* obj, PPropInfo prop);
void SetObjectProp(TObject* obj, const String& name, TObject* value);
void SetObjectProp(TObject* obj, PPropInfo prop, TObject* value);
TClass GetObjectPropClass(const TObject* obj, const String& name);
TMethod GetMethodProp(const TObject* obj, const String& name);
TMethod GetMethodProp(const TObject* obj, PPropInfo prop);
// Binds the event to the published method value.Name of value.Data (an empty name clears
// the event); EPropertyError when the method is not published or its signature differs.
void SetMethodProp(TObject* obj, const String& name, const TMethod& value);
void SetMethodProp(TObject* obj, PPropInfo prop, const TMethod& value);

// Published methods.
const TMethodInfo* FindPublishedMethod(TClass cls, const String& name);
// The published methods of a class, ancestors first; with an event type, only those
// that can handle that event (the designer offers them for the event).
std::vector<const TMethodInfo*> GetMethodList(TClass cls, PTypeInfo eventType = nullptr);
// True when obj publishes a method called name.
bool MethodAddress(const TObject* obj, const String& name);
// The name under which the event's method is published ("" when not assigned).
String MethodName(const TMethod& method);

// The class registry: classes that streams and scripts create by name.
void RegisterClass(TClass cls);
void RegisterClasses(std::initializer_list<TClass> classes);
void UnRegisterClass(TClass cls);
TClass GetClass(const String& name);        // nullptr when not registered
TClass FindClass(const String& name);       // EClassNotFound "Class %s not found"
// Creates an instance of cls (owner: the owner of a component or the collection of a
// collection item); EInvalidOperation when the class is abstract.
TObject* CreateObject(TClass cls, TObject* owner = nullptr);

namespace plat {

struct ClassRtti;

// Opens the metadata of a class for publishing; see the top of this file.
class PublishedBase {
public:
    explicit PublishedBase(TClass cls);

protected:
    void AddProperty(const String& name, PTypeInfo type,
                     std::shared_ptr<const PropAccessor> access);
    void AddMethod(TMethodInfo method);
    void SetDefault(Int64 value);
    void SetNoDefault();
    void SetStored(TStoredRule rule, std::shared_ptr<const PropAccessor> predicate);
    void SetType(PTypeInfo type);
    TPropInfo& Last();

    TClass cls_;
    ClassRtti* rtti_;
    TPropInfo* last_ = nullptr;   // the property the modifiers apply to
};

template <class C, class T, class G, class S>
class TypedAccessor final : public PropAccessor {
public:
    TypedAccessor(G get, S set) : get_(std::move(get)), set_(std::move(set)) {}
    bool CanWrite() const override { return !std::is_same_v<S, std::nullptr_t>; }

    Int64 GetOrd(const TObject* obj) const override
    {
        if constexpr (TaloIsSet<T>::value) return Int64(Get(obj).Mask());
        else if constexpr (std::is_enum_v<T> || std::is_integral_v<T>) return Int64(Get(obj));
        else return PropAccessor::GetOrd(obj);
    }
    void SetOrd(TObject* obj, Int64 v) const override
    {
        if constexpr (TaloIsSet<T>::value) Put(obj, T::FromMask(uint64_t(v)));
        else if constexpr (std::is_enum_v<T> || std::is_integral_v<T>) Put(obj, static_cast<T>(v));
        else PropAccessor::SetOrd(obj, v);
    }
    Extended GetFloat(const TObject* obj) const override
    {
        if constexpr (std::is_floating_point_v<T>) return Extended(Get(obj));
        else return PropAccessor::GetFloat(obj);
    }
    void SetFloat(TObject* obj, Extended v) const override
    {
        if constexpr (std::is_floating_point_v<T>) Put(obj, static_cast<T>(v));
        else PropAccessor::SetFloat(obj, v);
    }
    Currency GetCurr(const TObject* obj) const override
    {
        if constexpr (std::is_same_v<T, Currency>) return Get(obj);
        else return PropAccessor::GetCurr(obj);
    }
    void SetCurr(TObject* obj, Currency v) const override
    {
        if constexpr (std::is_same_v<T, Currency>) Put(obj, v);
        else PropAccessor::SetCurr(obj, v);
    }
    String GetStr(const TObject* obj) const override
    {
        if constexpr (std::is_same_v<T, String>) return Get(obj);
        else return PropAccessor::GetStr(obj);
    }
    void SetStr(TObject* obj, const String& v) const override
    {
        if constexpr (std::is_same_v<T, String>) Put(obj, v);
        else PropAccessor::SetStr(obj, v);
    }
    WideString GetWStr(const TObject* obj) const override
    {
        if constexpr (std::is_same_v<T, WideString>) return Get(obj);
        else return PropAccessor::GetWStr(obj);
    }
    void SetWStr(TObject* obj, const WideString& v) const override
    {
        if constexpr (std::is_same_v<T, WideString>) Put(obj, v);
        else PropAccessor::SetWStr(obj, v);
    }
    TObject* GetObj(const TObject* obj) const override
    {
        if constexpr (std::is_pointer_v<T>) return const_cast<TObject*>(static_cast<const TObject*>(Get(obj)));
        else return PropAccessor::GetObj(obj);
    }
    void SetObj(TObject* obj, TObject* v) const override
    {
        if constexpr (std::is_pointer_v<T>) {
            auto* typed = dynamic_cast<T>(v);
            if (v && !typed)
                throw EInvalidCast();
            Put(obj, typed);
        } else {
            PropAccessor::SetObj(obj, v);
        }
    }

private:
    static C* Self(const TObject* obj) { return static_cast<C*>(const_cast<TObject*>(obj)); }
    T Get(const TObject* obj) const { return std::invoke(get_, Self(obj)); }
    template <class V>
    void Put(TObject* obj, V&& v) const
    {
        if constexpr (std::is_same_v<S, std::nullptr_t>)
            throw EPropertyError("Property is read-only");
        else
            std::invoke(set_, Self(obj), std::forward<V>(v));
    }
    G get_;
    S set_;
};

// Fills handler with the method value.Name published by value.Data's class; raises
// EPropertyError when there is none or its signature is not `signature`.
void BindPublishedMethod(const TMethod& value, const std::type_info& signature, void* handler);

// Variant properties (T is Variant; a template so that only code publishing one needs
// the complete Variant type).
template <class C, class T, class G, class S>
class VariantAccessor final : public PropAccessor {
public:
    VariantAccessor(G get, S set) : get_(std::move(get)), set_(std::move(set)) {}
    bool CanWrite() const override { return !std::is_same_v<S, std::nullptr_t>; }
    T GetVar(const TObject* obj) const override
    {
        return std::invoke(get_, static_cast<C*>(const_cast<TObject*>(obj)));
    }
    void SetVar(TObject* obj, const T& v) const override
    {
        if constexpr (std::is_same_v<S, std::nullptr_t>)
            throw EPropertyError("Property is read-only");
        else
            std::invoke(set_, static_cast<C*>(obj), v);
    }

private:
    G get_;
    S set_;
};

template <class C, class Sig>
class EventAccessor final : public PropAccessor {
public:
    explicit EventAccessor(TEvent<Sig> C::*field) : field_(field) {}
    bool CanWrite() const override { return true; }
    TMethod GetMethod(const TObject* obj) const override
    {
        return (static_cast<const C*>(obj)->*field_).Method();
    }
    void SetMethod(TObject* obj, const TMethod& value) const override
    {
        TEvent<Sig>& ev = static_cast<C*>(obj)->*field_;
        if (value.Name.empty()) {
            ev.Clear();
            return;
        }
        typename TEvent<Sig>::Handler handler;
        BindPublishedMethod(value, typeid(Sig), &handler);
        ev = TEvent<Sig>(value.Data, value.Name, std::move(handler));
    }

private:
    TEvent<Sig> C::*field_;
};

template <class C, class F>
class StoredAccessor final : public PropAccessor {
public:
    explicit StoredAccessor(F f) : f_(std::move(f)) {}
    bool CanWrite() const override { return false; }
    bool IsStored(const TObject* obj) const override
    {
        return std::invoke(f_, static_cast<C*>(const_cast<TObject*>(obj)));
    }

private:
    F f_;
};

template <class C>
class Published : public PublishedBase {
    static_assert(std::is_same_v<typename C::TaloSelf, C>,
                  "the class needs TALO_CLASS to have metadata of its own");

public:
    Published() : PublishedBase(C::StaticClass()) {}

    // A read-write property.
    template <class G, class S>
    Published& Property(const String& name, G get, S set)
    {
        using T = std::remove_cvref_t<std::invoke_result_t<G, C*>>;
        if constexpr (std::is_same_v<T, Variant>)
            AddProperty(name, TypeInfoOf<T>(),
                        std::make_shared<VariantAccessor<C, T, G, S>>(std::move(get), std::move(set)));
        else
            AddProperty(name, TypeInfoOf<T>(),
                        std::make_shared<TypedAccessor<C, T, G, S>>(std::move(get), std::move(set)));
        return *this;
    }
    // A read-only property.
    template <class G>
    Published& Property(const String& name, G get)
    {
        return Property(name, std::move(get), nullptr);
    }
    // A TDateTime (double) property: streamed and shown as a date.
    template <class G, class S>
    Published& DateProperty(const String& name, G get, S set)
    {
        using T = std::remove_cvref_t<std::invoke_result_t<G, C*>>;
        static_assert(std::is_same_v<T, TDateTime>);
        AddProperty(name, TypeOf(BuiltinType::DateTime),
                    std::make_shared<TypedAccessor<C, T, G, S>>(std::move(get), std::move(set)));
        return *this;
    }
    // An event: a TEvent member of the class.
    template <class Sig, class D>
    Published& Event(const String& name, TEvent<Sig> D::*field)
    {
        static_assert(std::is_base_of_v<D, C>);
        AddProperty(name, TypeInfoOf<TEvent<Sig>>(),
                    std::make_shared<EventAccessor<C, Sig>>(static_cast<TEvent<Sig> C::*>(field)));
        return *this;
    }
    // A published method, the target of events bound by name.
    template <class R, class D, class... A>
    Published& Method(const String& name, R (D::*method)(A...))
    {
        static_assert(std::is_base_of_v<D, C>);
        using M = R (C::*)(A...);
        TMethodInfo info;
        info.Name = name;
        info.Signature = &typeid(R(A...));
        info.Member = std::make_shared<M>(static_cast<M>(method));
        info.Bind = [](const TMethodInfo& self, TObject* obj, void* handler) {
            M m = *static_cast<const M*>(self.Member.get());
            C* target = static_cast<C*>(obj);
            *static_cast<std::function<R(A...)>*>(handler) =
                [target, m](A... a) -> R { return (target->*m)(std::forward<A>(a)...); };
        };
        AddMethod(std::move(info));
        return *this;
    }

    // Modifiers of the property published last.
    template <class V>
    Published& Default(V value)
    {
        if constexpr (TaloIsSet<V>::value) SetDefault(Int64(value.Mask()));
        else SetDefault(Int64(value));
        return *this;
    }
    Published& NoDefault() { SetNoDefault(); return *this; }
    // Gives the property a named type of the same kind (e.g. TColor for an Integer).
    Published& OfType(PTypeInfo type) { SetType(type); return *this; }
    Published& Stored(bool stored)
    {
        SetStored(stored ? TStoredRule::Always : TStoredRule::Never, nullptr);
        return *this;
    }
    template <class F>
        requires std::is_invocable_r_v<bool, F, C*>
    Published& Stored(F predicate)
    {
        SetStored(TStoredRule::Predicate,
                  std::make_shared<StoredAccessor<C, F>>(std::move(predicate)));
        return *this;
    }
};

} // namespace plat
