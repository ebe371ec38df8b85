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
//         .Event("OnChange", &TSample::OnChange, &TSample::SetOnChange)   // written through its setter
//         .Method("ButtonClick", &TSample::ButtonClick);
//
// Getters and setters are member functions (or callables taking the object pointer).
// Properties come in declaration order, ancestors first; publishing a name again in a
// subclass (e.g. a new default) replaces the ancestor's entry in place, and
// .Withdraw(name) leaves an ancestor's property out of a subclass that has no use for it.
#pragma once

#include "platform/core/Currency.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Object.h"
#include "platform/rtti/Event.h"

#include <initializer_list>
#include <memory>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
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
// A named string type: a String property published with .OfType(type) keeps its string
// kind and is told apart by the name (report events that hold procedure names, say).
PTypeInfo MakeStringType(const char* name);
// A named float type (TDate, TTime...) for a property published with .OfType(type).
PTypeInfo MakeFloatType(const char* name, TFloatType floatType = ftDouble);
// The date-only and time-only kinds of TDateTime: a Double property published with
// .OfType(DateTypeInfo()) is read, written and streamed as a date like TDateTime, and
// property editors registered for the type find it.
PTypeInfo DateTypeInfo();
PTypeInfo TimeTypeInfo();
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
    // The string itself when the getter hands out a reference to it (no copy is made),
    // else the getter's value put into scratch.
    virtual const String& GetStrRef(const TObject* obj, String& scratch) const;
    virtual void SetStr(TObject* obj, const String& value) const;
    virtual WideString GetWStr(const TObject* obj) const;
    virtual void SetWStr(TObject* obj, const WideString& value) const;
    virtual Variant GetVar(const TObject* obj) const;
    virtual void SetVar(TObject* obj, const Variant& value) const;
    virtual TObject* GetObj(const TObject* obj) const;
    virtual void SetObj(TObject* obj, TObject* value) const;
    virtual TMethod GetMethod(const TObject* obj) const;
    virtual void SetMethod(TObject* obj, const TMethod& value) const;
    // Events: a plain handler (a std::function of the signature) with data as its object.
    virtual void SetHandler(TObject* obj, TObject* data, const std::type_info& signature,
                            const void* handler) const;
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
    bool Withdrawn = false;            // the ancestors' property of this name is left out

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
// Gives every stored, writable ordinal property of obj that declares a default that default:
// the values a writer without an ancestor leaves out.
void SetDeclaredDefaults(TObject* obj);
// Changes whenever a property is published, for the first time or again (which replaces
// the entry): what was learnt of the classes' properties under one value still holds.
unsigned PublishedPropertiesGeneration();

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
// GetStrProp without a copy where the getter hands out the string itself; otherwise the
// value is put into scratch. The reference lasts while the object and scratch do and the
// property is not set.
inline const String& GetStrPropRef(const TObject* obj, PPropInfo prop, String& scratch)
{
    if (prop->PropType->Kind == tkWString)
        return scratch = GetStrProp(obj, prop);
    return prop->Access->GetStrRef(obj, scratch);
}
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
// Sets the event property to a plain handler of its signature that belongs to data (a
// bridge object, say): GetMethodProp then gives data with an empty name, and nothing is
// streamed. EPropertyError when the signature differs, EPropertyConvertError when the
// property is no event.
// SetMethodProp with an empty TMethod clears the event.
template <class Sig>
void SetEventProp(TObject* obj, PPropInfo prop, TObject* data, const std::function<Sig>& handler)
{
    prop->Access->SetHandler(obj, data, typeid(Sig), &handler);
}
// True when the event property still holds a plain handler that belongs to data.
bool EventPropHolds(const TObject* obj, PPropInfo prop, const TObject* data);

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
// Every registered class (ancestors brought along included), by name.
std::vector<TClass> GetRegisteredClasses();
// Creates an instance of cls (owner: the owner of a component or the collection of a
// collection item); EInvalidOperation when the class is abstract.
TObject* CreateObject(TClass cls, TObject* owner = nullptr);

namespace plat {

struct ClassRtti;

// Member pointers are used as pointers to members of TObject: the objects they are
// used on are of the publishing class, which holds the member, so the call is exact,
// and the properties of every class with the same signatures share one accessor type.
template <class F>
struct ObjectMember { using Class = void; using type = F; };   // not a member pointer
template <class M, class D>
struct ObjectMember<M D::*> { using Class = D; using type = M TObject::*; };

// True when F is not a member pointer or points into C or one of its ancestors.
template <class F, class C>
constexpr bool kMemberOf = std::is_void_v<typename ObjectMember<F>::Class> ||
                           std::is_base_of_v<typename ObjectMember<F>::Class, C>;

// The class objects are cast to for a property's calls: TObject when both are member
// pointers (S may be nullptr), else the publishing class C, which callables take.
template <class C, class G, class S>
using CallClass = std::conditional_t<std::is_member_pointer_v<G> &&
                                         (std::is_member_pointer_v<S> || std::is_null_pointer_v<S>),
                                     TObject, C>;

// The getter and setter of one property, called on objects of class X.
template <class X, class T, class G, class S>
class PropCalls {
public:
    PropCalls(G get, S set) : get_(get), set_(set) {}

protected:
    static constexpr bool kWritable = !std::is_null_pointer_v<S>;
    [[gnu::always_inline]] static X* Self(const TObject* obj)
    {
        return static_cast<X*>(const_cast<TObject*>(obj));
    }
    [[gnu::always_inline]] T Get(const TObject* obj) const { return GetAsDeclared(obj); }
    // What the getter returns, as it returns it (a reference stays a reference).
    [[gnu::always_inline]] decltype(auto) GetAsDeclared(const TObject* obj) const
    {
        if constexpr (std::is_member_function_pointer_v<G>) return (const_cast<TObject*>(obj)->*get_)();
        else return get_(Self(obj));
    }
    template <class V>
    [[gnu::always_inline]] void Put(TObject* obj, V&& v) const
    {
        if constexpr (!kWritable)
            throw EPropertyError("Property is read-only");
        else if constexpr (std::is_member_function_pointer_v<S>)
            (obj->*set_)(std::forward<V>(v));
        else
            set_(Self(obj), std::forward<V>(v));
    }

private:
    G get_;
    S set_;
};

// One accessor per value representation, each overriding its own pair of calls.
template <class X, class T, class G, class S>
class OrdAccessor final : public PropAccessor, PropCalls<X, T, G, S> {
    using Calls = PropCalls<X, T, G, S>;

public:
    using Calls::Calls;
    bool CanWrite() const override { return Calls::kWritable; }
    Int64 GetOrd(const TObject* obj) const override
    {
        if constexpr (TaloIsSet<T>::value) return Int64(this->Get(obj).Mask());
        // A character's ordinal is its code, 0 to 255, as its type says.
        else if constexpr (std::is_same_v<T, char>) return Int64(static_cast<unsigned char>(this->Get(obj)));
        else return Int64(this->Get(obj));
    }
    void SetOrd(TObject* obj, Int64 v) const override
    {
        if constexpr (TaloIsSet<T>::value) this->Put(obj, T::FromMask(uint64_t(v)));
        else this->Put(obj, static_cast<T>(v));
    }
};

template <class X, class T, class G, class S>
class FloatAccessor final : public PropAccessor, PropCalls<X, T, G, S> {
    using Calls = PropCalls<X, T, G, S>;

public:
    using Calls::Calls;
    bool CanWrite() const override { return Calls::kWritable; }
    Extended GetFloat(const TObject* obj) const override { return Extended(this->Get(obj)); }
    void SetFloat(TObject* obj, Extended v) const override { this->Put(obj, static_cast<T>(v)); }
};

template <class X, class T, class G, class S>
class CurrAccessor final : public PropAccessor, PropCalls<X, T, G, S> {
    using Calls = PropCalls<X, T, G, S>;

public:
    using Calls::Calls;
    bool CanWrite() const override { return Calls::kWritable; }
    Currency GetCurr(const TObject* obj) const override { return this->Get(obj); }
    void SetCurr(TObject* obj, Currency v) const override { this->Put(obj, v); }
};

template <class X, class T, class G, class S>
class StrAccessor final : public PropAccessor, PropCalls<X, T, G, S> {
    using Calls = PropCalls<X, T, G, S>;

public:
    using Calls::Calls;
    bool CanWrite() const override { return Calls::kWritable; }
    String GetStr(const TObject* obj) const override { return this->Get(obj); }
    const String& GetStrRef(const TObject* obj, String& scratch) const override
    {
        using Returned = decltype(this->GetAsDeclared(obj));
        if constexpr (std::is_lvalue_reference_v<Returned> &&
                      std::is_same_v<std::remove_cvref_t<Returned>, String>)
            return this->GetAsDeclared(obj);
        else
            return scratch = this->Get(obj);
    }
    void SetStr(TObject* obj, const String& v) const override { this->Put(obj, v); }
};

template <class X, class T, class G, class S>
class WStrAccessor final : public PropAccessor, PropCalls<X, T, G, S> {
    using Calls = PropCalls<X, T, G, S>;

public:
    using Calls::Calls;
    bool CanWrite() const override { return Calls::kWritable; }
    WideString GetWStr(const TObject* obj) const override { return this->Get(obj); }
    void SetWStr(TObject* obj, const WideString& v) const override { this->Put(obj, v); }
};

template <class X, class T, class G, class S>
class ObjAccessor final : public PropAccessor, PropCalls<X, T, G, S> {
    using Calls = PropCalls<X, T, G, S>;

public:
    using Calls::Calls;
    bool CanWrite() const override { return Calls::kWritable; }
    TObject* GetObj(const TObject* obj) const override
    {
        return const_cast<TObject*>(static_cast<const TObject*>(this->Get(obj)));
    }
    void SetObj(TObject* obj, TObject* v) const override
    {
        auto* typed = dynamic_cast<T>(v);
        if (v && !typed)
            throw EInvalidCast();
        this->Put(obj, typed);
    }
};

// T is Variant: a template parameter, so that only code publishing one needs the
// complete Variant type.
template <class X, class T, class G, class S>
class VarAccessor final : public PropAccessor, PropCalls<X, T, G, S> {
    using Calls = PropCalls<X, T, G, S>;

public:
    using Calls::Calls;
    bool CanWrite() const override { return Calls::kWritable; }
    T GetVar(const TObject* obj) const override { return this->Get(obj); }
    void SetVar(TObject* obj, const T& v) const override { this->Put(obj, v); }
};

// The accessor of a property of type T read by get and written by set (nullptr:
// read-only) on objects of class X.
template <class X, class T, class G, class S>
PropAccessor* NewAccessor(G get, S set)
{
    if constexpr (TaloIsSet<T>::value || std::is_enum_v<T> || std::is_integral_v<T>)
        return new OrdAccessor<X, T, G, S>(get, set);
    else if constexpr (std::is_floating_point_v<T>)
        return new FloatAccessor<X, T, G, S>(get, set);
    else if constexpr (std::is_same_v<T, Currency>)
        return new CurrAccessor<X, T, G, S>(get, set);
    else if constexpr (std::is_same_v<T, String>)
        return new StrAccessor<X, T, G, S>(get, set);
    else if constexpr (std::is_same_v<T, WideString>)
        return new WStrAccessor<X, T, G, S>(get, set);
    else if constexpr (std::is_pointer_v<T>)
        return new ObjAccessor<X, T, G, S>(get, set);
    else
        return new VarAccessor<X, T, G, S>(get, set);
}

// Fills handler with the method value.Name published by value.Data's class; raises
// EPropertyError when there is none or its signature is not `signature`.
void BindPublishedMethod(const TMethod& value, const std::type_info& signature, void* handler);
[[noreturn]] void WrongHandler();

// An event property: the TEvent it reads and writes is found by Field, a member of the
// object (MemberEventAccessor) or one an object it owns holds for it (HeldEventAccessor);
// an event whose class must see each change is written through its setter
// (SetterEventAccessor).
template <class Sig>
class EventAccessor : public PropAccessor {
public:
    bool CanWrite() const override { return true; }
    TMethod GetMethod(const TObject* obj) const override { return Field(const_cast<TObject*>(obj)).Method(); }
    void SetMethod(TObject* obj, const TMethod& value) const override
    {
        if (value.Name.empty()) {
            Store(obj, TEvent<Sig>());
            return;
        }
        typename TEvent<Sig>::Handler handler;
        BindPublishedMethod(value, typeid(Sig), &handler);
        Store(obj, TEvent<Sig>(value.Data, value.Name, std::move(handler)));
    }
    void SetHandler(TObject* obj, TObject* data, const std::type_info& signature,
                    const void* handler) const override
    {
        if (signature != typeid(Sig))
            WrongHandler();
        Store(obj, TEvent<Sig>(data, String(), *static_cast<const typename TEvent<Sig>::Handler*>(handler)));
    }

protected:
    virtual TEvent<Sig>& Field(TObject* obj) const = 0;
    virtual void Store(TObject* obj, TEvent<Sig> value) const { Field(obj) = std::move(value); }
};

template <class Sig>
class MemberEventAccessor final : public EventAccessor<Sig> {
public:
    explicit MemberEventAccessor(TEvent<Sig> TObject::*field) : field_(field) {}

private:
    TEvent<Sig>& Field(TObject* obj) const override { return obj->*field_; }
    TEvent<Sig> TObject::*field_;
};

template <class Sig>
class SetterEventAccessor final : public EventAccessor<Sig> {
public:
    using Setter = void (TObject::*)(const TEvent<Sig>&);
    SetterEventAccessor(TEvent<Sig> TObject::*field, Setter set) : field_(field), set_(set) {}

private:
    TEvent<Sig>& Field(TObject* obj) const override { return obj->*field_; }
    void Store(TObject* obj, TEvent<Sig> value) const override { (obj->*set_)(value); }
    TEvent<Sig> TObject::*field_;
    Setter set_;
};

template <class X, class Sig, class F>
class HeldEventAccessor final : public EventAccessor<Sig> {
public:
    explicit HeldEventAccessor(F reach) : reach_(reach) {}

private:
    TEvent<Sig>& Field(TObject* obj) const override { return reach_(static_cast<X*>(obj)); }
    F reach_;
};

template <class X, class F>
class StoredAccessor final : public PropAccessor {
public:
    explicit StoredAccessor(F f) : f_(f) {}
    bool CanWrite() const override { return false; }
    bool IsStored(const TObject* obj) const override
    {
        auto* self = const_cast<TObject*>(obj);
        if constexpr (std::is_member_function_pointer_v<F>) return (self->*f_)();
        else return f_(static_cast<X*>(self));
    }

private:
    F f_;
};

// Opens the metadata of a class for publishing; see the top of this file. Its member
// templates depend on the signatures of the accessors only, so each is compiled once
// for all the classes and properties that share them.
class PublishedBase {
public:
    explicit PublishedBase(TClass cls);

protected:
    // Takes ownership of access (also when it raises).
    void AddProperty(std::string_view name, PTypeInfo type, PropAccessor* access);
    void AddMethod(TMethodInfo method);
    void WithdrawProperty(std::string_view name);
    void SetDefault(Int64 value);
    void SetNoDefault();
    void SetStored(TStoredRule rule, PropAccessor* predicate);
    void SetType(PTypeInfo type);
    TPropInfo& Last();

    // Out of line: one copy per accessor type, whatever the number of calls.
    template <class X, class G, class S>
    [[gnu::noinline]] void AddAccessors(std::string_view name, G get, S set)
    {
        using T = std::remove_cvref_t<std::invoke_result_t<G, X*>>;
        PTypeInfo type = TypeInfoOf<T>();
        AddProperty(name, type, NewAccessor<X, T>(get, set));
    }
    template <class X, class G, class S>
    [[gnu::noinline]] void AddDateAccessors(std::string_view name, G get, S set)
    {
        using T = std::remove_cvref_t<std::invoke_result_t<G, X*>>;
        static_assert(std::is_same_v<T, TDateTime>);
        AddProperty(name, TypeOf(BuiltinType::DateTime), NewAccessor<X, T>(get, set));
    }
    template <class Sig>
    [[gnu::noinline]] void AddEvent(std::string_view name, TEvent<Sig> TObject::*field)
    {
        PTypeInfo type = TypeInfoOf<TEvent<Sig>>();
        AddProperty(name, type, new MemberEventAccessor<Sig>(field));
    }
    template <class Sig>
    [[gnu::noinline]] void AddEvent(std::string_view name, TEvent<Sig> TObject::*field,
                                    typename SetterEventAccessor<Sig>::Setter set)
    {
        PTypeInfo type = TypeInfoOf<TEvent<Sig>>();
        AddProperty(name, type, new SetterEventAccessor<Sig>(field, set));
    }
    template <class R, class... A>
    [[gnu::noinline]] void AddMethodOf(std::string_view name, R (TObject::*method)(A...))
    {
        using M = R (TObject::*)(A...);
        TMethodInfo info;
        info.Name = name;
        info.Signature = &typeid(R(A...));
        info.Member = std::make_shared<M>(method);
        info.Bind = [](const TMethodInfo& self, TObject* obj, void* handler) {
            M m = *static_cast<const M*>(self.Member.get());
            *static_cast<std::function<R(A...)>*>(handler) =
                [obj, m](A... a) -> R { return (obj->*m)(std::forward<A>(a)...); };
        };
        AddMethod(std::move(info));
    }
    template <class X, class F>
    void SetStoredBy(F predicate)
    {
        SetStored(TStoredRule::Predicate, new StoredAccessor<X, F>(predicate));
    }

    TClass cls_;
    ClassRtti* rtti_;
    TPropInfo* last_ = nullptr;   // the property the modifiers apply to
};

// The members only check the classes and pass the call on to PublishedBase; inlined
// even in unoptimised builds, they leave no code of their own per publishing class.
template <class C>
class Published : public PublishedBase {
    static_assert(std::is_same_v<typename C::TaloSelf, C>,
                  "the class needs TALO_CLASS to have metadata of its own");
    template <class F>
    using AsObject = typename ObjectMember<F>::type;

public:
    Published() : PublishedBase(C::StaticClass()) {}

    // A read-write property.
    template <class G, class S>
    [[gnu::always_inline]] Published& Property(std::string_view name, G get, S set)
    {
        static_assert(kMemberOf<G, C> && kMemberOf<S, C>, "accessors of another class");
        AddAccessors<CallClass<C, G, S>>(name, static_cast<AsObject<G>>(get), static_cast<AsObject<S>>(set));
        return *this;
    }
    // A read-only property.
    template <class G>
    [[gnu::always_inline]] Published& Property(std::string_view name, G get)
    {
        return Property(name, get, nullptr);
    }
    // A TDateTime (double) property: streamed and shown as a date.
    template <class G, class S>
    [[gnu::always_inline]] Published& DateProperty(std::string_view name, G get, S set)
    {
        static_assert(kMemberOf<G, C> && kMemberOf<S, C>, "accessors of another class");
        AddDateAccessors<CallClass<C, G, S>>(name, static_cast<AsObject<G>>(get),
                                             static_cast<AsObject<S>>(set));
        return *this;
    }
    // An event: a TEvent member of the class.
    template <class Sig, class D>
    [[gnu::always_inline]] Published& Event(std::string_view name, TEvent<Sig> D::*field)
    {
        static_assert(std::is_base_of_v<D, C>, "an event of another class");
        AddEvent(name, static_cast<TEvent<Sig> TObject::*>(field));
        return *this;
    }
    // An event read from a TEvent member of the class and written through its setter.
    template <class Sig, class D, class E>
    [[gnu::always_inline]] Published& Event(std::string_view name, TEvent<Sig> D::*field,
                                            void (E::*set)(const TEvent<Sig>&))
    {
        static_assert(std::is_base_of_v<D, C> && std::is_base_of_v<E, C>, "an event of another class");
        AddEvent<Sig>(name, static_cast<TEvent<Sig> TObject::*>(field),
                      static_cast<void (TObject::*)(const TEvent<Sig>&)>(set));
        return *this;
    }
    // An event that an object the class's objects own holds for them (a control inside
    // a report object): reach(object) gives that TEvent.
    template <class F>
        requires(!std::is_member_pointer_v<F> && TaloIsEvent<std::remove_cvref_t<std::invoke_result_t<F, C*>>>::value)
    Published& Event(std::string_view name, F reach)
    {
        using E = std::remove_cvref_t<std::invoke_result_t<F, C*>>;
        static_assert(std::is_lvalue_reference_v<std::invoke_result_t<F, C*>>, "reach must give the event itself");
        AddProperty(name, TypeInfoOf<E>(), new HeldEventAccessor<C, typename E::Signature, F>(reach));
        return *this;
    }
    // A published method, the target of events bound by name.
    template <class R, class D, class... A>
    [[gnu::always_inline]] Published& Method(std::string_view name, R (D::*method)(A...))
    {
        static_assert(std::is_base_of_v<D, C>, "a method of another class");
        AddMethodOf(name, static_cast<R (TObject::*)(A...)>(method));
        return *this;
    }

    // Ancestors' published properties that this class and its descendants do not publish
    // (a descendant may publish one of them again).
    template <class... N>
    Published& Withdraw(const N&... names)
    {
        (WithdrawProperty(names), ...);
        return *this;
    }

    // Modifiers of the property published last.
    template <class V>
    [[gnu::always_inline]] Published& Default(V value)
    {
        if constexpr (TaloIsSet<V>::value) SetDefault(Int64(value.Mask()));
        else SetDefault(Int64(value));
        return *this;
    }
    [[gnu::always_inline]] Published& NoDefault() { SetNoDefault(); return *this; }
    // Gives the property a named type of the same kind (e.g. TColor for an Integer).
    [[gnu::always_inline]] Published& OfType(PTypeInfo type) { SetType(type); return *this; }
    [[gnu::always_inline]] Published& Stored(bool stored)
    {
        SetStored(stored ? TStoredRule::Always : TStoredRule::Never, nullptr);
        return *this;
    }
    template <class F>
        requires std::is_invocable_r_v<bool, F, C*>
    [[gnu::always_inline]] Published& Stored(F predicate)
    {
        static_assert(kMemberOf<F, C>, "a predicate of another class");
        SetStoredBy<CallClass<C, F, std::nullptr_t>>(static_cast<AsObject<F>>(predicate));
        return *this;
    }
};

} // namespace plat
