/*
 * Keeps the run-time descriptions of types, published properties, methods and classes, and reads
 * or writes properties by name through them. Type descriptions are owned by one program-wide
 * table, while a class's own members hang on its class metadata and are filled in through
 * PublishedBase. A property lookup joins those members with the ones of the parent classes and
 * caches the result per thread; a global count of publications tells when such a cache is out of
 * date. The getters and setters further down find the property, make their checks and leave the
 * actual access to its PropAccessor.
 */
#include "platform/rtti/TypInfo.h"

#include "platform/core/Format.h"
#include "platform/core/Strings.h"
#include "platform/core/Variant.h"
#include "platform/rtti/FoldedNames.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <string_view>
#include <typeindex>
#include <unordered_map>

namespace plat {

// The published members a class adds to its parent's.
struct ClassRtti {
    // Held through pointers so that the TPropInfo addresses handed out in property lists survive
    // growth of the vector. An entry is freed when its name is published again.
    std::vector<std::unique_ptr<TPropInfo>> props;
    // Held by value, so a pointer from FindPublishedMethod or GetMethodList is good only as long
    // as the class adds no further method.
    std::vector<TMethodInfo> methods;
};

} // namespace plat

namespace {

using plat::BuiltinType;

// Counts the properties published so far: a class's cached property list is built again
// once a class (its own or an ancestor, at a later module's start) publishes more or again.
std::atomic<unsigned> publishedProperties{0};

// Folds ASCII letters only, 'a' (97) becoming 'A' (65), and leaves other bytes as they are. The
// class registry uses it for its keys, so storing and looking up must both go through it.
String Upper(const String& s)
{
    String r = s;
    for (char& c : r)
        if (c >= 'a' && c <= 'z')
            c = char(c - 32);
    return r;
}

std::unique_ptr<TTypeInfo> MakeType(TTypeKind kind, const char* name)
{
    auto t = std::make_unique<TTypeInfo>();
    t->Kind = kind;
    t->Name = name;
    return t;
}

// Both bounds are inclusive; CheckOrdRange tests values against them later.
std::unique_ptr<TTypeInfo> MakeOrd(TTypeKind kind, const char* name, TOrdType ord, Int64 lo, Int64 hi)
{
    auto t = MakeType(kind, name);
    t->OrdType = ord;
    t->MinValue = lo;
    t->MaxValue = hi;
    return t;
}

std::unique_ptr<TTypeInfo> MakeFloat(const char* name, TFloatType ft)
{
    auto t = MakeType(tkFloat, name);
    t->FloatType = ft;
    return t;
}

// The two vectors own the descriptions and the maps hold plain pointers to them, so a description
// must stay in its vector for the rest of the run.
struct TypeTables {
    std::vector<std::unique_ptr<TTypeInfo>> builtins;
    std::vector<std::unique_ptr<TTypeInfo>> owned;
    std::map<std::type_index, PTypeInfo> enums;
    std::map<PTypeInfo, PTypeInfo> sets;
    std::map<TClass, PTypeInfo> classes;
    std::map<std::type_index, PTypeInfo> methods;   // event types by handler signature
    std::map<std::type_index, String> eventNames;
    std::map<String, TClass> registry;   // upper-case class name -> class
    // Keyed by the description itself, not its name, so two integer types with equal bounds can
    // have different identifiers.
    std::map<PTypeInfo, std::pair<TIdentToInt, TIntToIdent>> integerConsts;

    TypeTables()
    {
        // TypeOf indexes this vector by the value of the BuiltinType enumerator, so the order of
        // these entries must match the order of that enumeration.
        auto boolean = MakeOrd(tkEnumeration, "Boolean", otUByte, 0, 1);
        boolean->EnumNames = {"False", "True"};
        builtins.push_back(std::move(boolean));
        builtins.push_back(MakeOrd(tkChar, "Char", otUByte, 0, 255));
        builtins.push_back(MakeOrd(tkWChar, "WideChar", otUWord, 0, 65535));
        builtins.push_back(MakeOrd(tkInteger, "ShortInt", otSByte, -128, 127));
        builtins.push_back(MakeOrd(tkInteger, "Byte", otUByte, 0, 255));
        builtins.push_back(MakeOrd(tkInteger, "SmallInt", otSWord, -32768, 32767));
        builtins.push_back(MakeOrd(tkInteger, "Word", otUWord, 0, 65535));
        builtins.push_back(MakeOrd(tkInteger, "Integer", otSLong, INT32_MIN, INT32_MAX));
        builtins.push_back(MakeOrd(tkInteger, "Cardinal", otULong, 0, UINT32_MAX));
        builtins.push_back(MakeOrd(tkInt64, "Int64", otSLong, INT64_MIN, INT64_MAX));
        builtins.push_back(MakeFloat("Single", ftSingle));
        builtins.push_back(MakeFloat("Double", ftDouble));
        builtins.push_back(MakeFloat("Currency", ftCurr));
        builtins.push_back(MakeFloat("TDateTime", ftDouble));
        builtins.push_back(MakeType(tkLString, "String"));
        builtins.push_back(MakeType(tkWString, "WideString"));
        builtins.push_back(MakeType(tkVariant, "Variant"));
    }

    // Takes the description over and returns its address, which stays the same when the vector
    // grows because the elements are pointers.
    PTypeInfo Own(std::unique_ptr<TTypeInfo> t)
    {
        owned.push_back(std::move(t));
        return owned.back().get();
    }
};

TypeTables& Tables()
{
    // Built on the first call, so registrations made during static initialisation find it ready
    // whatever the order of the modules.
    static TypeTables tables;
    return tables;
}

[[noreturn]] void UnknownProperty(const String& name)
{
    throw EPropertyError(Format("Property %s does not exist", {name}));
}

[[noreturn]] void InvalidElement(const String& value)
{
    throw EPropertyConvertError(Format("Invalid property element: %s", {value}));
}

[[noreturn]] void WrongKind(const char* what)
{
    throw EPropertyConvertError(Format("Invalid property type: %s", {String(what)}));
}

// The lookup behind the by-name functions. Where GetPropInfo answers null, for an unknown name or
// a null object, this raises EPropertyError, so callers can use the result untested.
PPropInfo NeedProp(const TObject* obj, const String& name)
{
    PPropInfo p = GetPropInfo(obj, name);
    if (!p)
        UnknownProperty(name);
    return p;
}

// The element enumeration of a set type, or the enumeration itself.
PTypeInfo EnumOf(PTypeInfo t)
{
    return t && t->Kind == tkSet ? t->CompType : t;
}

bool IsBooleanType(PTypeInfo t)
{
    // Compared by address: just the built-in Boolean counts, not some other enumeration with two
    // names.
    return t == plat::TypeOf(BuiltinType::Boolean);
}

bool IsDateType(PTypeInfo t)
{
    // These types are stored as floats like a plain Double, and only the address of the
    // description tells them apart.
    return t == plat::TypeOf(BuiltinType::DateTime) || t == plat::DateTypeInfo() || t == plat::TimeTypeInfo();
}

void CheckWritable(PPropInfo prop)
{
    if (!prop->IsWritable())
        throw EPropertyError(Format("Property %s is read-only", {prop->Name}));
}

// Only the four kinds listed are held to their bounds; a set or an Int64 passes through. For a
// Byte property (0 to 255) the value 255 is accepted and 256 raises ERangeError.
void CheckOrdRange(PPropInfo prop, Int64 value)
{
    PTypeInfo t = prop->PropType;
    if ((t->Kind == tkEnumeration || t->Kind == tkChar || t->Kind == tkWChar ||
         t->Kind == tkInteger) &&
        (value < t->MinValue || value > t->MaxValue))
        throw ERangeError();
}

} // namespace

namespace plat {

PTypeInfo TypeOf(BuiltinType t)
{
    return Tables().builtins[size_t(t)].get();
}

// Splits a comma-separated list in which the position of a name is its value: "a, b,c" gives a =
// 0, b = 1, c = 2 and a MaxValue of 2. Empty items are dropped without using up a value. An empty
// list leaves MaxValue at -1, so that no value is in range.
PTypeInfo MakeEnumType(const char* name, const char* names)
{
    auto t = MakeType(tkEnumeration, name);
    String list = names;
    size_t start = 0;
    // The comparison includes size() because a trailing comma leaves start exactly there; that
    // pass yields an empty item, which is dropped. After the last item start becomes size() + 1,
    // which ends the loop.
    while (start <= list.size()) {
        size_t comma = list.find(',', start);
        if (comma == String::npos)
            comma = list.size();
        String item = Trim(list.substr(start, comma - start));
        if (!item.empty())
            t->EnumNames.push_back(item);
        start = comma + 1;
    }
    t->OrdType = otUByte;
    t->MinValue = 0;
    t->MaxValue = Int64(t->EnumNames.size()) - 1;
    return Tables().Own(std::move(t));
}

// The first name stands for 0. Registering the same C++ type again points the map at the new
// description, while the earlier one stays owned and remains valid for properties that already
// hold it.
PTypeInfo RegisterEnumType(const std::type_info& id, const String& name,
                           std::initializer_list<const char*> names)
{
    auto t = MakeType(tkEnumeration, name.c_str());
    for (const char* n : names)
        t->EnumNames.push_back(n);
    t->OrdType = otUByte;
    t->MaxValue = Int64(t->EnumNames.size()) - 1;
    PTypeInfo result = Tables().Own(std::move(t));
    Tables().enums[std::type_index(id)] = result;
    return result;
}

// An unregistered enumeration raises instead of giving null, so a caller gets either a usable
// description or an exception.
PTypeInfo FindEnumType(const std::type_info& id)
{
    auto& enums = Tables().enums;
    auto it = enums.find(std::type_index(id));
    if (it == enums.end())
        throw EInvalidOperation(Format("The enumeration %s has no registered value names",
                                       {String(id.name())}));
    return it->second;
}

// Makes one set type per element type and returns the same address on later calls, so properties
// over one enumeration share their description.
PTypeInfo SetTypeOf(PTypeInfo element)
{
    auto& sets = Tables().sets;
    auto it = sets.find(element);
    if (it != sets.end())
        return it->second;
    auto t = MakeType(tkSet, ("set of " + element->Name).c_str());
    t->CompType = element;
    t->OrdType = otULong;
    PTypeInfo result = Tables().Own(std::move(t));
    sets[element] = result;
    return result;
}

// Cached per class in the same way as set types. The class need not be in the name registry for
// this.
PTypeInfo ClassTypeOf(TClass cls)
{
    auto& classes = Tables().classes;
    auto it = classes.find(cls);
    if (it != classes.end())
        return it->second;
    auto t = MakeType(tkClass, cls->Name);
    t->ClassType = cls;
    PTypeInfo result = Tables().Own(std::move(t));
    classes[cls] = result;
    return result;
}

// The map has one entry per signature, holding the name asked for last. Another name for the same
// signature makes a new description and takes over the entry, and the older one stays valid. Event
// types with equal signatures can therefore have different addresses, which is why GetMethodList
// compares Signature.
PTypeInfo MethodTypeOf(const String& name, const std::type_info& signature)
{
    auto& methods = Tables().methods;
    auto key = std::type_index(signature);
    auto it = methods.find(key);
    if (it != methods.end() && it->second->Name == name)
        return it->second;
    auto t = MakeType(tkMethod, name.c_str());
    // Keeping the address is enough, since a type_info object lives until the program ends.
    t->Signature = &signature;
    PTypeInfo result = Tables().Own(std::move(t));
    methods[key] = result;
    return result;
}

// Each call makes a separate type, even for an equal name and bounds, so that
// RegisterIntegerConsts can tie identifiers to this one alone.
PTypeInfo MakeIntegerType(const char* name, Int64 minValue, Int64 maxValue)
{
    return Tables().Own(MakeOrd(tkInteger, name, otSLong, minValue, maxValue));
}

PTypeInfo MakeStringType(const char* name)
{
    return Tables().Own(MakeType(tkLString, name));
}

PTypeInfo MakeFloatType(const char* name, TFloatType floatType)
{
    return Tables().Own(MakeFloat(name, floatType));
}

PTypeInfo DateTypeInfo()
{
    // Made once and kept, because IsDateType recognises the type by its address.
    static PTypeInfo info = MakeFloatType("TDate");
    return info;
}

PTypeInfo TimeTypeInfo()
{
    static PTypeInfo info = MakeFloatType("TTime");
    return info;
}

void RegisterEventTypeName(const std::type_info& signature, const String& name)
{
    Tables().eventNames[std::type_index(signature)] = name;
}

String FindEventTypeName(const std::type_info& signature)
{
    auto& names = Tables().eventNames;
    auto it = names.find(std::type_index(signature));
    // An event type nobody named still works; the metadata calls it by the generic name.
    return it == names.end() ? String("TMethod") : it->second;
}

// Values of the wrong representation for a property kind.
Int64 PropAccessor::GetOrd(const TObject*) const { WrongKind("ordinal"); }
// These defaults raise EPropertyConvertError, so an accessor overrides just the calls that suit
// its kind, and a mismatch such as SetStr on an integer property is reported instead of ignored.
void PropAccessor::SetOrd(TObject*, Int64) const { WrongKind("ordinal"); }
Extended PropAccessor::GetFloat(const TObject*) const { WrongKind("float"); }
void PropAccessor::SetFloat(TObject*, Extended) const { WrongKind("float"); }
Currency PropAccessor::GetCurr(const TObject*) const { WrongKind("currency"); }
void PropAccessor::SetCurr(TObject*, Currency) const { WrongKind("currency"); }
String PropAccessor::GetStr(const TObject*) const { WrongKind("string"); }
// This fallback copies the value into the caller's scratch and returns a reference to it, so the
// result lasts only as long as scratch does and until scratch is written again.
const String& PropAccessor::GetStrRef(const TObject* obj, String& scratch) const { return scratch = GetStr(obj); }
void PropAccessor::SetStr(TObject*, const String&) const { WrongKind("string"); }
WideString PropAccessor::GetWStr(const TObject*) const { WrongKind("wide string"); }
void PropAccessor::SetWStr(TObject*, const WideString&) const { WrongKind("wide string"); }
Variant PropAccessor::GetVar(const TObject*) const { WrongKind("variant"); }
void PropAccessor::SetVar(TObject*, const Variant&) const { WrongKind("variant"); }
TObject* PropAccessor::GetObj(const TObject*) const { WrongKind("class"); }
void PropAccessor::SetObj(TObject*, TObject*) const { WrongKind("class"); }
TMethod PropAccessor::GetMethod(const TObject*) const { WrongKind("method"); }
void PropAccessor::SetMethod(TObject*, const TMethod&) const { WrongKind("method"); }
void PropAccessor::SetHandler(TObject*, TObject*, const std::type_info&, const void*) const
{
    WrongKind("method");
}

void WrongHandler()
{
    throw EPropertyError("The handler's signature differs from the event's");
}
bool PropAccessor::IsStored(const TObject*) const { return true; }

// Turns a method known by name into a typed handler. The search starts at the actual class of the
// object in value.Data, so a method republished by a descendant is preferred to the inherited one.
// Each failure raises before handler is passed on.
void BindPublishedMethod(const TMethod& value, const std::type_info& signature, void* handler)
{
    if (!value.Data)
        throw EPropertyError(Format("Method %s has no object", {value.Name}));
    const TMethodInfo* m = FindPublishedMethod(value.Data->ClassType(), value.Name);
    if (!m)
        throw EPropertyError(Format("Method %s not found in %s",
                                    {value.Name, value.Data->ClassName()}));
    // handler is an untyped pointer, so this comparison is the one place here that ties it to the
    // right type. Bind must not be reached with a different signature.
    if (*m->Signature != signature)
        throw EPropertyError(Format("Method %s has a different signature", {value.Name}));
    m->Bind(*m, value.Data, handler);
}

PublishedBase::PublishedBase(TClass cls) : cls_(cls)
{
    // Class metadata is const for its users; the cast lets publishing attach the member table. The
    // table is made once per class, so a later PublishedBase for the same class adds to it.
    auto* info = const_cast<TClassInfo*>(cls);
    if (!info->Rtti)
        info->Rtti = new ClassRtti;   // lives as long as the class metadata: the program
    rtti_ = info->Rtti;
}

void PublishedBase::AddProperty(std::string_view name, PTypeInfo type, PropAccessor* access)
{
    // Takes ownership of the accessor before anything else can throw, so it is released even if a
    // later allocation fails.
    std::shared_ptr<const PropAccessor> owned(access);
    auto p = std::make_unique<TPropInfo>();
    p->Name = String(name);
    p->PropType = type;
    p->Owner = cls_;
    p->Access = std::move(owned);
    // Publishing again (a second start-up) replaces the entry.
    last_ = p.get();
    // Names are compared without regard to case. A match is replaced in place and so keeps its
    // position in the unsorted order. The previous TPropInfo is freed by that, which is why cached
    // lists have to be rebuilt. last_ stays valid, because moving the unique_ptr does not move the
    // object.
    auto existing = std::find_if(rtti_->props.begin(), rtti_->props.end(),
                                 [&](const auto& q) { return SameText(q->Name, p->Name); });
    if (existing != rtti_->props.end())
        *existing = std::move(p);
    else
        rtti_->props.push_back(std::move(p));
    // Counted after the table has changed. The release order pairs with the acquire load in
    // PropertiesOf: a thread that sees the new count also sees the new entry.
    publishedProperties.fetch_add(1, std::memory_order_release);
}

// Leaves a marker with neither type nor accessor, which hides an inherited property of that name.
// Code that walks the raw props must test Withdrawn before it touches PropType or Access.
void PublishedBase::WithdrawProperty(std::string_view name)
{
    AddProperty(name, nullptr, nullptr);
    last_->Withdrawn = true;
}

// A method published again under its name replaces the earlier one. The publication count is left
// alone because method lookups are not cached.
void PublishedBase::AddMethod(TMethodInfo method)
{
    for (auto& m : rtti_->methods) {
        if (SameText(m.Name, method.Name)) {
            m = std::move(method);
            return;
        }
    }
    rtti_->methods.push_back(std::move(method));
}

// The modifiers below change the property added last through this object, so they have to follow
// its AddProperty directly; without one they raise.
TPropInfo& PublishedBase::Last()
{
    if (!last_)
        throw EInvalidOperation("No property published yet");
    return *last_;
}

// The value matters for ordinal kinds only. IsDefaultPropValue compares floats, strings and
// objects with zero, empty or null whatever is set here.
void PublishedBase::SetDefault(Int64 value)
{
    Last().HasDefault = true;
    Last().Default = value;
}

// After this an ordinal property never counts as holding its default, not even when its value is
// 0.
void PublishedBase::SetNoDefault()
{
    Last().HasDefault = false;
    Last().Default = 0;
}

// Takes ownership of predicate. Under the Predicate rule it must not be null, since IsStoredProp
// calls it without a test.
void PublishedBase::SetStored(TStoredRule rule, PropAccessor* predicate)
{
    std::shared_ptr<const PropAccessor> owned(predicate);
    Last().Stored = rule;
    Last().StoredFunc = std::move(owned);
}

// The new type may bring another name or other bounds but not another kind, because the accessor
// was made for the present kind. A Double property can become a TDate, for example, as both are
// tkFloat.
void PublishedBase::SetType(PTypeInfo type)
{
    if (!type || type->Kind != Last().PropType->Kind)
        throw EInvalidOperation(Format("Property %s cannot take that type", {Last().Name}));
    Last().PropType = type;
}

} // namespace plat

// Registering a type again replaces both functions.
void RegisterIntegerConsts(PTypeInfo integerType, TIdentToInt identToInt, TIntToIdent intToIdent)
{
    Tables().integerConsts[integerType] = {identToInt, intToIdent};
}

// Null when nothing is registered for the type, so test the result before calling it.
TIdentToInt FindIdentToInt(PTypeInfo integerType)
{
    auto& consts = Tables().integerConsts;
    auto it = consts.find(integerType);
    return it == consts.end() ? nullptr : it->second.first;
}

TIntToIdent FindIntToIdent(PTypeInfo integerType)
{
    auto& consts = Tables().integerConsts;
    auto it = consts.find(integerType);
    return it == consts.end() ? nullptr : it->second.second;
}

// A set type is looked up through its element type. A value without a name gives an empty string,
// as does a null type, while a type that is no enumeration gives the number as text.
String GetEnumName(PTypeInfo typeInfo, Integer value)
{
    PTypeInfo t = EnumOf(typeInfo);
    if (!t)
        return String();
    if (t->Kind == tkEnumeration) {
        if (value >= 0 && size_t(value) < t->EnumNames.size())
            return t->EnumNames[size_t(value)];
        return String();
    }
    return IntToStr(value);
}

// Case is ignored and the first match wins. The answer -1 means not found or no type; it cannot be
// mistaken for an element because names count from 0.
Integer GetEnumValue(PTypeInfo typeInfo, const String& name)
{
    PTypeInfo t = EnumOf(typeInfo);
    if (!t)
        return -1;
    for (size_t i = 0; i < t->EnumNames.size(); ++i)
        if (SameText(t->EnumNames[i], name))
            return Integer(i);
    return -1;
}

// Bit i stands for the element with value i. With the names A, B and C, the value 5 (bits 0 and 2)
// gives "[A,C]", and bit 7, having no name, would appear as 7. An empty set gives "[]", or an
// empty string without brackets.
String SetToString(PTypeInfo typeInfo, Int64 value, bool brackets)
{
    PTypeInfo t = EnumOf(typeInfo);
    String result;
    for (Integer i = 0; i < 64; ++i) {
        if (!(uint64_t(value) & (uint64_t(1) << i)))
            continue;
        if (!result.empty())
            result += ',';
        String name = GetEnumName(t, i);
        result += name.empty() ? IntToStr(i) : name;
    }
    return brackets ? "[" + result + "]" : result;
}

// Accepts names with or without brackets, ignoring case and blanks around them: with the names A,
// B and C, "[A, c]" gives 1 + 4 = 5. A repeated name changes nothing, and an unknown one raises.
Int64 StringToSet(PTypeInfo typeInfo, const String& value)
{
    PTypeInfo t = EnumOf(typeInfo);
    String text = Trim(value);
    if (!text.empty() && text.front() == '[') {
        // A lone "[" fails here too, as its last character is not "]". The text therefore has at
        // least two characters below, and size() - 2 cannot wrap around.
        if (text.back() != ']')
            InvalidElement(value);
        text = text.substr(1, text.size() - 2);
    }
    uint64_t mask = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t comma = text.find(',', start);
        if (comma == String::npos)
            comma = text.size();
        String item = Trim(text.substr(start, comma - start));
        start = comma + 1;
        // Blank text, as in "[ ]", is the empty set, but a gap between commas, as in "A,,B", is an
        // error.
        if (item.empty()) {
            if (comma == text.size() && mask == 0)
                break;
            InvalidElement(value);
        }
        Integer v = GetEnumValue(t, item);
        // The mask has room for elements 0 to 63, and shifting by more than 63 would be undefined.
        if (v < 0 || v > 63)
            InvalidElement(item);
        mask |= uint64_t(1) << v;
    }
    return Int64(mask);
}

namespace {

// A class's properties: its parent's (known once per class), then its own, each
// replacing an inherited one of its name or, withdrawn, taking it out; sorted by name
// when asked, the unsorted order kept among equal names.
TPropList BuildPropList(TClass cls, bool sorted)
{
    // The parent's list is fetched unsorted even when a sorted one is wanted, since the sort below
    // covers the whole list. The recursion also fills the parent's cache entry.
    TPropList list = cls->Parent ? GetPropList(cls->Parent, false) : TPropList();
    if (plat::ClassRtti* rtti = cls->Rtti) {
        for (auto& p : rtti->props) {
            // A republished property takes over the inherited slot, so it keeps its place among
            // the base class's properties.
            auto same = std::find_if(list.begin(), list.end(),
                                     [&](PPropInfo q) { return SameText(q->Name, p->Name); });
            // The marker has no type or accessor, so it must stay out of the list even when
            // nothing inherited matches it.
            if (p->Withdrawn) {
                if (same != list.end())
                    list.erase(same);
            } else if (same != list.end()) {
                *same = p.get();
            } else {
                list.push_back(p.get());
            }
        }
    }
    if (sorted)
        std::stable_sort(list.begin(), list.end(), [](PPropInfo a, PPropInfo b) {
            return CompareText(a->Name, b->Name) < 0;
        });
    return list;
}

} // namespace

namespace {

// What is known of one class's properties on this thread: its lists and its properties by
// name (the first found from the class up, so a re-published property wins). Writing a
// report asks for the list of every object it writes, reading it for a property of every
// attribute: each is built once per class (per thread, so that threads need no lock) and
// again once any class publishes more or again, which may replace entries.
struct ClassProperties {
    unsigned published = ~0u;
    bool listBuilt = false;
    bool sortedBuilt = false;
    bool namesBuilt = false;
    TPropList list;
    TPropList sorted;
    // The keys are views into the Name of each TPropInfo. Once an entry has been replaced they may
    // point to freed text, so the map is to be reached through PropertiesOf, which drops it when
    // the count has moved.
    std::unordered_map<std::string_view, PPropInfo, plat::FoldedNameHash, plat::FoldedNameEqual> byName;
};

ClassProperties& PropertiesOf(TClass cls)
{
    thread_local std::unordered_map<TClass, ClassProperties> cache;
    ClassProperties& known = cache[cls];
    const unsigned published = publishedProperties.load(std::memory_order_acquire);
    // The count is shared by all classes, so publishing on an unrelated class discards this entry
    // as well. In return, a change in an ancestor is noticed without recording which class it
    // concerned.
    if (known.published != published) {
        known = ClassProperties();
        known.published = published;
    }
    return known;
}

} // namespace

// For holders of PPropInfo pointers outside the cache above: a changed number means that entries
// may have been replaced and must be looked up again.
unsigned PublishedPropertiesGeneration()
{
    return publishedProperties.load(std::memory_order_acquire);
}

// The list is returned as a copy, so it outlives a cache reset, but the TPropInfo objects it
// points to belong to their classes and are freed when republished.
TPropList GetPropList(TClass cls, bool sorted)
{
    // BuildPropList comes back here for the parent class and may add to the cache. These
    // references stay good because unordered_map does not move its elements when it grows.
    ClassProperties& known = PropertiesOf(cls);
    bool& built = sorted ? known.sortedBuilt : known.listBuilt;
    TPropList& list = sorted ? known.sorted : known.list;
    if (!built) {
        list = BuildPropList(cls, sorted);
        built = true;
    }
    return list;
}

TPropList GetPropList(const TObject* obj, bool sorted)
{
    return obj ? GetPropList(obj->ClassType(), sorted) : TPropList();
}

PPropInfo GetPropInfo(TClass cls, const String& name)
{
    if (!cls)
        return nullptr;
    ClassProperties& known = PropertiesOf(cls);
    if (!known.namesBuilt) {
        // emplace keeps a key that is already present, so walking upwards leaves the most derived
        // entry for each name. Withdrawn markers are entered too, as they have to hide the
        // inherited property; the return below turns them into null.
        for (TClass c = cls; c; c = c->Parent)
            if (c->Rtti)
                for (auto& p : c->Rtti->props)
                    known.byName.emplace(std::string_view(p->Name), p.get());
        known.namesBuilt = true;
    }
    auto it = known.byName.find(std::string_view(name));
    return it == known.byName.end() || it->second->Withdrawn ? nullptr : it->second;
}

PPropInfo GetPropInfo(const TObject* obj, const String& name)
{
    return obj ? GetPropInfo(obj->ClassType(), name) : nullptr;
}

bool IsPublishedProp(TClass cls, const String& name)
{
    return GetPropInfo(cls, name) != nullptr;
}

bool IsPublishedProp(const TObject* obj, const String& name)
{
    return GetPropInfo(obj, name) != nullptr;
}

// An unknown name raises here instead of answering false; IsPublishedProp is the test that does
// not raise.
bool PropIsType(const TObject* obj, const String& name, TTypeKind kind)
{
    return NeedProp(obj, name)->PropType->Kind == kind;
}

PTypeInfo PropType(const TObject* obj, const String& name)
{
    return NeedProp(obj, name)->PropType;
}

// Only the Predicate rule looks at obj; the other two are settled by the property alone.
bool IsStoredProp(const TObject* obj, PPropInfo prop)
{
    switch (prop->Stored) {
    case TStoredRule::Always: return true;
    case TStoredRule::Never: return false;
    case TStoredRule::Predicate: return prop->StoredFunc->IsStored(obj);
    }
    return true;
}

bool IsStoredProp(const TObject* obj, const String& name)
{
    return IsStoredProp(obj, NeedProp(obj, name));
}

// Ordinal kinds are compared with the declared default and count as different if there is none.
// The other kinds listed have an implied default of zero, empty or null, and an unlisted kind
// counts as different.
bool IsDefaultPropValue(const TObject* obj, PPropInfo prop)
{
    switch (prop->PropType->Kind) {
    case tkInteger: case tkChar: case tkWChar: case tkEnumeration: case tkSet:
        return prop->HasDefault && prop->Access->GetOrd(obj) == prop->Default;
    case tkInt64:
        return prop->Access->GetOrd(obj) == 0;
    case tkFloat:
        // Currency is tested on its scaled integer, which needs no conversion to floating point.
        if (prop->PropType->FloatType == ftCurr)
            return prop->Access->GetCurr(obj).Scaled() == 0;
        return prop->Access->GetFloat(obj) == 0;
    case tkString: case tkLString:
        return prop->Access->GetStr(obj).empty();
    case tkWString:
        return prop->Access->GetWStr(obj).empty();
    case tkVariant:
        return VarIsClear(prop->Access->GetVar(obj));
    case tkMethod:
        // Judged by name alone: an event whose handler has no name counts as default too.
        return prop->Access->GetMethod(obj).Name.empty();
    case tkClass:
        return prop->Access->GetObj(obj) == nullptr;
    default:
        return false;
    }
}

void SetDeclaredDefaults(TObject* obj)
{
    for (PPropInfo prop : GetPropList(obj)) {
        const TTypeKind kind = prop->PropType->Kind;
        const bool ordinal = kind == tkInteger || kind == tkChar || kind == tkWChar || kind == tkEnumeration ||
                             kind == tkSet;
        // The setter runs only where the value differs, so its side effects are not set off
        // without need. Properties that are read-only, have no declared default or are not stored
        // at the moment keep their value.
        if (ordinal && prop->HasDefault && prop->IsWritable() && IsStoredProp(obj, prop) &&
            prop->Access->GetOrd(obj) != prop->Default)
            SetOrdProp(obj, prop, prop->Default);
    }
}

Int64 GetOrdProp(const TObject* obj, PPropInfo prop) { return prop->Access->GetOrd(obj); }
Int64 GetOrdProp(const TObject* obj, const String& name) { return GetOrdProp(obj, NeedProp(obj, name)); }

// Both checks come before the accessor runs, so a read-only property or a value out of bounds
// leaves the object unchanged.
void SetOrdProp(TObject* obj, PPropInfo prop, Int64 value)
{
    CheckWritable(prop);
    CheckOrdRange(prop, value);
    prop->Access->SetOrd(obj, value);
}

void SetOrdProp(TObject* obj, const String& name, Int64 value)
{
    SetOrdProp(obj, NeedProp(obj, name), value);
}

String GetEnumProp(const TObject* obj, const String& name)
{
    PPropInfo p = NeedProp(obj, name);
    return GetEnumName(p->PropType, Integer(GetOrdProp(obj, p)));
}

void SetEnumProp(TObject* obj, const String& name, const String& value)
{
    PPropInfo p = NeedProp(obj, name);
    Integer v = GetEnumValue(p->PropType, value);
    // Text that is not a name may still be the number of an element. For an enumeration with
    // bounds 0 to 2, " 1 " sets 1 and "3" raises. The bounds are checked on the Int64, before it
    // is narrowed to Integer.
    if (v < 0) {
        Int64 number = 0;
        if (!TryStrToInt64(Trim(value), number) || number < p->PropType->MinValue ||
            number > p->PropType->MaxValue)
            InvalidElement(value);
        v = Integer(number);
    }
    SetOrdProp(obj, p, v);
}

String GetSetProp(const TObject* obj, const String& name, bool brackets)
{
    PPropInfo p = NeedProp(obj, name);
    return SetToString(p->PropType, GetOrdProp(obj, p), brackets);
}

void SetSetProp(TObject* obj, const String& name, const String& value)
{
    PPropInfo p = NeedProp(obj, name);
    SetOrdProp(obj, p, StringToSet(p->PropType, value));
}

String GetStrProp(const TObject* obj, PPropInfo prop)
{
    // A wide string is converted by way of Variant, and SetStrProp goes the same way in the other
    // direction.
    if (prop->PropType->Kind == tkWString)
        return VarToStr(Variant(prop->Access->GetWStr(obj)));
    return prop->Access->GetStr(obj);
}

String GetStrProp(const TObject* obj, const String& name) { return GetStrProp(obj, NeedProp(obj, name)); }

void SetStrProp(TObject* obj, PPropInfo prop, const String& value)
{
    CheckWritable(prop);
    if (prop->PropType->Kind == tkWString)
        prop->Access->SetWStr(obj, Variant(value).AsWideString());
    else
        prop->Access->SetStr(obj, value);
}

void SetStrProp(TObject* obj, const String& name, const String& value)
{
    SetStrProp(obj, NeedProp(obj, name), value);
}

// Serves both kinds of string property and converts only when the property itself is not wide.
WideString GetWideStrProp(const TObject* obj, const String& name)
{
    PPropInfo p = NeedProp(obj, name);
    if (p->PropType->Kind == tkWString)
        return p->Access->GetWStr(obj);
    return Variant(p->Access->GetStr(obj)).AsWideString();
}

void SetWideStrProp(TObject* obj, const String& name, const WideString& value)
{
    PPropInfo p = NeedProp(obj, name);
    CheckWritable(p);
    if (p->PropType->Kind == tkWString)
        p->Access->SetWStr(obj, value);
    else
        p->Access->SetStr(obj, Variant(value).AsString());
}

// Currency has accessor calls of its own and must not be sent to GetFloat. The amount becomes a
// double here and may be rounded; GetPropValue returns it as Currency.
Extended GetFloatProp(const TObject* obj, PPropInfo prop)
{
    if (prop->PropType->FloatType == ftCurr)
        return prop->Access->GetCurr(obj).ToDouble();
    return prop->Access->GetFloat(obj);
}

Extended GetFloatProp(const TObject* obj, const String& name) { return GetFloatProp(obj, NeedProp(obj, name)); }

void SetFloatProp(TObject* obj, PPropInfo prop, Extended value)
{
    CheckWritable(prop);
    if (prop->PropType->FloatType == ftCurr)
        prop->Access->SetCurr(obj, Currency::FromDouble(value));
    else
        prop->Access->SetFloat(obj, value);
}

void SetFloatProp(TObject* obj, const String& name, Extended value)
{
    SetFloatProp(obj, NeedProp(obj, name), value);
}

// Int64 shares the ordinal accessors, and CheckOrdRange lets that kind through, so the full 64-bit
// range can be used.
Int64 GetInt64Prop(const TObject* obj, const String& name) { return GetOrdProp(obj, name); }
void SetInt64Prop(TObject* obj, const String& name, Int64 value) { SetOrdProp(obj, name, value); }

Variant GetVariantProp(const TObject* obj, const String& name)
{
    return NeedProp(obj, name)->Access->GetVar(obj);
}

void SetVariantProp(TObject* obj, const String& name, const Variant& value)
{
    PPropInfo p = NeedProp(obj, name);
    CheckWritable(p);
    p->Access->SetVar(obj, value);
}

TObject* GetObjectProp(const TObject* obj, PPropInfo prop) { return prop->Access->GetObj(obj); }
TObject* GetObjectProp(const TObject* obj, const String& name) { return GetObjectProp(obj, NeedProp(obj, name)); }
void SetObjectProp(TObject* obj, PPropInfo prop, TObject* value)
{
    CheckWritable(prop);
    prop->Access->SetObj(obj, value);
}
void SetObjectProp(TObject* obj, const String& name, TObject* value)
{
    SetObjectProp(obj, NeedProp(obj, name), value);
}

// This is the declared class of the property, not that of the object it holds, so it also answers
// while the property is null.
TClass GetObjectPropClass(const TObject* obj, const String& name)
{
    PPropInfo p = NeedProp(obj, name);
    if (p->PropType->Kind != tkClass)
        WrongKind("class");
    return p->PropType->ClassType;
}

TMethod GetMethodProp(const TObject* obj, PPropInfo prop) { return prop->Access->GetMethod(obj); }
TMethod GetMethodProp(const TObject* obj, const String& name) { return GetMethodProp(obj, NeedProp(obj, name)); }
void SetMethodProp(TObject* obj, PPropInfo prop, const TMethod& value) { prop->Access->SetMethod(obj, value); }
void SetMethodProp(TObject* obj, const String& name, const TMethod& value)
{
    SetMethodProp(obj, NeedProp(obj, name), value);
}

// True when the event belongs to data and its handler has no name; an event set to a named method
// does not match. A null data is refused, since an empty event could match it otherwise.
bool EventPropHolds(const TObject* obj, PPropInfo prop, const TObject* data)
{
    if (prop->PropType->Kind != tkMethod)
        return false;
    const TMethod m = prop->Access->GetMethod(obj);
    return data && m.Data == data && m.Name.empty();
}

// The kind of the property decides the type of the Variant. preferStrings matters for enumerations
// and sets only: a true Boolean gives "True" with it and a Boolean value without it.
Variant GetPropValue(const TObject* obj, const String& name, bool preferStrings)
{
    PPropInfo p = NeedProp(obj, name);
    PTypeInfo t = p->PropType;
    switch (t->Kind) {
    case tkInteger:
        // Unsigned 32-bit values take the Cardinal route, because 4294967295 would come out as -1
        // when cast to Integer.
        if (t->OrdType == otULong)
            return Variant(Cardinal(GetOrdProp(obj, p)));
        return Variant(Integer(GetOrdProp(obj, p)));
    case tkChar:
        return Variant(String(1, char(GetOrdProp(obj, p))));
    case tkWChar:
        return Variant(WideString(1, char16_t(GetOrdProp(obj, p))));
    case tkEnumeration:
        if (preferStrings)
            return Variant(GetEnumName(t, Integer(GetOrdProp(obj, p))));
        if (IsBooleanType(t))
            return Variant(GetOrdProp(obj, p) != 0);
        return Variant(Integer(GetOrdProp(obj, p)));
    case tkSet:
        if (preferStrings)
            return Variant(SetToString(t, GetOrdProp(obj, p)));
        return Variant(Int64(GetOrdProp(obj, p)));
    case tkFloat:
        if (t->FloatType == ftCurr)
            return Variant(p->Access->GetCurr(obj));
        // Wrapped as a date so that the Variant still shows it to be one; a Double would look like
        // any other number.
        if (IsDateType(t))
            return VarFromDateTime(p->Access->GetFloat(obj));
        return Variant(Double(p->Access->GetFloat(obj)));
    case tkString: case tkLString:
        return Variant(p->Access->GetStr(obj));
    case tkWString:
        return Variant(p->Access->GetWStr(obj));
    case tkInt64:
        return Variant(Int64(GetOrdProp(obj, p)));
    case tkVariant:
        return p->Access->GetVar(obj);
    case tkClass:
        return VarFromObject(p->Access->GetObj(obj));
    case tkMethod:
        // An event is represented by its method's name. This is for reading only, as SetPropValue
        // raises for this kind.
        return Variant(p->Access->GetMethod(obj).Name);
    default:
        WrongKind(t->Name.c_str());
    }
}

// For characters, enumerations and sets, the type of the value decides whether it is taken as text
// or as a number. The other kinds leave the conversion to the Variant.
void SetPropValue(TObject* obj, const String& name, const Variant& value)
{
    PPropInfo p = NeedProp(obj, name);
    CheckWritable(p);
    PTypeInfo t = p->PropType;
    switch (t->Kind) {
    case tkInteger:
        // The value stays an Int64 until SetOrdProp has checked its range, so 300 for a Byte
        // property raises instead of being cut to 44.
        SetOrdProp(obj, p, value.AsInt64());
        break;
    case tkChar: case tkWChar:
        if (VarIsStr(value)) {
            WideString w = value.AsWideString();
            // Takes the first character, or 0 for an empty string. The cast to Byte keeps
            // characters above 127 positive: the byte 0xE9 gives 233, within the Char range of 0
            // to 255, where a signed char would give -23 and fail the check.
            Int64 code = t->Kind == tkChar ? Int64(Byte(value.AsString().empty() ? 0 : value.AsString()[0]))
                                           : Int64(w.empty() ? 0 : w[0]);
            SetOrdProp(obj, p, code);
        } else {
            SetOrdProp(obj, p, value.AsInt64());
        }
        break;
    case tkEnumeration:
        // SetEnumProp understands names and numbers, so both "True" and "1" work for a Boolean.
        if (VarIsStr(value))
            SetEnumProp(obj, name, value.AsString());
        else if (IsBooleanType(t))
            SetOrdProp(obj, p, value.AsBoolean() ? 1 : 0);
        else
            SetOrdProp(obj, p, value.AsInt64());
        break;
    case tkSet:
        if (VarIsStr(value))
            SetOrdProp(obj, p, StringToSet(t, value.AsString()));
        else
            SetOrdProp(obj, p, value.AsInt64());
        break;
    case tkFloat:
        // Goes to the accessor as Currency, whereas SetFloatProp would take the amount through a
        // floating-point value.
        if (t->FloatType == ftCurr)
            p->Access->SetCurr(obj, value.AsCurrency());
        else if (IsDateType(t))
            p->Access->SetFloat(obj, VarToDateTime(value));
        else
            p->Access->SetFloat(obj, value.AsDouble());
        break;
    case tkString: case tkLString:
        p->Access->SetStr(obj, VarToStr(value));
        break;
    case tkWString:
        p->Access->SetWStr(obj, VarToWideStr(value));
        break;
    case tkInt64:
        // The accessor can be called directly: writability was checked above, and Int64 has no
        // narrower bounds to test.
        p->Access->SetOrd(obj, value.AsInt64());
        break;
    case tkVariant:
        p->Access->SetVar(obj, value);
        break;
    case tkClass:
        p->Access->SetObj(obj, VarToObject(value));
        break;
    default:
        WrongKind(t->Name.c_str());
    }
}

// Searches from the class upwards, so a method that a descendant publishes hides one of the same
// name in an ancestor. Case is ignored, and null means no class in the chain has it.
const TMethodInfo* FindPublishedMethod(TClass cls, const String& name)
{
    for (TClass c = cls; c; c = c->Parent) {
        if (!c->Rtti)
            continue;
        for (auto& m : c->Rtti->methods)
            if (SameText(m.Name, name))
                return &m;
    }
    return nullptr;
}

// Lists the methods of the base class first. A null eventType takes all of them; otherwise the
// signatures must be equal, and a type without a signature matches none. A name published by both
// a class and its ancestor appears once for each, unlike in FindPublishedMethod.
std::vector<const TMethodInfo*> GetMethodList(TClass cls, PTypeInfo eventType)
{
    std::vector<TClass> chain;
    for (TClass c = cls; c; c = c->Parent)
        chain.push_back(c);
    std::vector<const TMethodInfo*> list;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!(*it)->Rtti)
            continue;
        for (auto& m : (*it)->Rtti->methods) {
            if (eventType && (!eventType->Signature || *eventType->Signature != *m.Signature))
                continue;
            list.push_back(&m);
        }
    }
    return list;
}

// Answers only whether the class of obj or an ancestor publishes the method; a null object gives
// false.
bool MethodAddress(const TObject* obj, const String& name)
{
    return obj && FindPublishedMethod(obj->ClassType(), name) != nullptr;
}

// Gives the name only while the object's class publishes such a method, and an empty string
// otherwise.
String MethodName(const TMethod& method)
{
    return method.Data && MethodAddress(method.Data, method.Name) ? method.Name : String();
}

void RegisterClass(TClass cls)
{
    auto& registry = Tables().registry;
    // A class brings its ancestors along, as far as TPersistent.
    for (TClass c = cls; c && c->Parent; c = c->Parent) {
        String key = Upper(c->Name);
        auto it = registry.find(key);
        // Finding the same class again is no error: its ancestors were entered along with it, so
        // the walk can stop. A different class under the same name, ignoring case, raises.
        if (it != registry.end()) {
            if (it->second != c)
                throw EFilerError(Format("A class named %s already exists", {String(c->Name)}));
            break;
        }
        registry[key] = c;
        if (SameText(c->Name, "TPersistent"))
            break;
    }
}

void RegisterClasses(std::initializer_list<TClass> classes)
{
    for (TClass c : classes)
        RegisterClass(c);
}

// Removes this class alone, not the ancestors that RegisterClass brought along. An entry of the
// same name that belongs to another class is left in place.
void UnRegisterClass(TClass cls)
{
    auto& registry = Tables().registry;
    auto it = registry.find(Upper(cls->Name));
    if (it != registry.end() && it->second == cls)
        registry.erase(it);
}

// The name is folded like the registry keys, so case does not matter. An unknown name gives null
// here and EClassNotFound in FindClass.
TClass GetClass(const String& name)
{
    auto& registry = Tables().registry;
    auto it = registry.find(Upper(name));
    return it == registry.end() ? nullptr : it->second;
}

TClass FindClass(const String& name)
{
    TClass cls = GetClass(name);
    if (!cls)
        throw EClassNotFound(Format("Class %s not found", {name}));
    return cls;
}

// The order is that of the upper-case names, as the map keeps them, not the order of registration.
std::vector<TClass> GetRegisteredClasses()
{
    std::vector<TClass> classes;
    for (const auto& entry : Tables().registry)
        classes.push_back(entry.second);
    return classes;
}

// A class without a factory counts as abstract. A null class raises the same error, with "nil" for
// its name.
TObject* CreateObject(TClass cls, TObject* owner)
{
    if (!cls || !cls->Factory)
        throw EInvalidOperation(Format("Cannot create an instance of abstract class %s",
                                       {String(cls ? cls->Name : "nil")}));
    return cls->Factory(owner);
}
