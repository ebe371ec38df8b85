/*
 * Gives scripts access to host objects through class records and member helpers. A record holds
 * the members of one host class and searches the records of its named ancestors for a member it
 * lacks. The property or event found then works on the object its BaseValue refers to, so
 * BaseValue must be set before such a member is used. Published properties go through the object
 * model's property information, the others through the handlers a module supplied. Objects appear
 * in values only as handles, which ScriptObjectOf and ScriptClassToken turn back into an object or
 * a class record.
 */
#include "script/HostClasses.h"

#include "platform/core/CodePage.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/rtti/Component.h"
#include "platform/rtti/TypInfo.h"
#include "script/EventBridges.h"
#include "script/Languages.h"
#include "script/Script.h"

#include <algorithm>
#include <vector>

namespace {

// Ancestor chains longer than this are taken as a loop of ancestor names.
constexpr Integer kMaxAncestors = 64;

// The name scripts know a set type by: the type of its first value as the script
// declares it (AddEnumSet), else the object model's name.
String SetTypeName(PTypeInfo set, const TscScript* script)
{
    const PTypeInfo element = set->CompType;
    // The model's own name is the answer when there is no script, when the set has no named
    // values, or when the first value is not declared in the script as an enumeration value.
    if (element && !element->EnumNames.empty() && script)
        if (const TscCustomVariable* value = script->Find(element->EnumNames[0]))
            if (value->TypeCode == scEnum)
                return value->TypeText;
    return set->Name;
}

// The instance a member works on: the object BaseValue refers to. A class token raises
// "Class type required".
TObject* InstanceOf(const Variant& base)
{
    // The token test has to come first: ScriptObjectOf answers nullptr for a token, so a member
    // used on a class name would otherwise pass for a member used on nil.
    if (ScriptClassToken(base))
        throw Exception(SClassRequired);
    return ScriptObjectOf(base);
}

// Callers go on to use the instance without another test, which holds only because this function
// never returns.
[[noreturn]] void NilObject(const String& member)
{
    throw Exception(Format(SNilObject, {member}));
}

} // namespace

TObject* ScriptObjectOf(const Variant& value)
{
    const TVarType vt = VarType(value);
    // Only integer values can carry a handle. A text or a floating-point value gives nullptr even
    // when it reads as the number of a live handle.
    switch (vt) {
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord: case varLongWord:
    case varInt64: {
        TObject* obj = VarToObject(value);
        // A class record is itself a TObject with a handle, so a token does resolve to an object
        // here and has to be sorted out by its type.
        return dynamic_cast<TscClassVariable*>(obj) ? nullptr : obj;
    }
    default:
        return nullptr;
    }
}

TscClassVariable* ScriptClassToken(const Variant& value)
{
    const TVarType vt = VarType(value);
    if (vt != varInteger && vt != varLongWord && vt != varInt64)
        return nullptr;
    return dynamic_cast<TscClassVariable*>(VarToObject(value));
}

// Walks every route upwards from cls with a stack of classes still to visit. A class counts as
// deriving from itself. Two kinds of steps are mixed: to the host parent, and to the host class of
// the ancestor its record names. A relation that alternates between the two is therefore found as
// well.
bool ScriptClassDerives(const TscScript* script, TClass cls, TClass base)
{
    if (!cls || !base)
        return false;
    // Each class leads to its host parent and to the host class of its record's ancestor.
    std::vector<TClass> seen;
    std::vector<TClass> pending{cls};
    while (!pending.empty()) {
        const TClass c = pending.back();
        pending.pop_back();
        // The parent of a root class is pushed as null and dropped here. The list of visited
        // classes ends the walk when records name each other as ancestors in a circle.
        if (!c || std::find(seen.begin(), seen.end(), c) != seen.end())
            continue;
        if (c == base)
            return true;
        seen.push_back(c);
        pending.push_back(c->Parent);
        const TscClassVariable* record = script ? script->FindClass(c->Name) : nullptr;
        // Records are found by name, so this makes sure the record describes this very class and
        // not another one with the same name.
        if (record && record->HostClass == c)
            if (const TscClassVariable* ancestor = script->FindClass(record->AncestorName))
                pending.push_back(ancestor->HostClass);
    }
    return false;
}

void CheckMemberInstance(const TscScript* script, const TObject* instance, TClass hostClass,
                         const String& member)
{
    // The host's own inheritance test comes before the walk through the script's records, so the
    // walk is made only for objects that fail it.
    if (!instance || !hostClass || instance->InheritsFrom(hostClass)
        || ScriptClassDerives(script, instance->ClassType(), hostClass))
        return;
    throw EInvalidCast(Format("%s: the object is a %s, not a %s",
                              {member, instance->ClassName(), hostClass->Name}));
}

// ---------------------------------------------------------------------------------------
// TscClassVariable

TscClassVariable::TscClassVariable(TClass hostClass, const String& ancestorName, TscScript* script)
    : TscCustomVariable(hostClass->Name, hostClass->Name, scClass), AncestorName(ancestorName), HostClass(hostClass),
      OwnerScript(script)
{
    // Needs HostClass and OwnerScript, which the initializer list has already set. Properties
    // declared here enter the member list before anything a module adds.
    DeclarePublishedProperties();
    // The argument of a typecast, TFoo(x).
    auto* cast = new TscParamItem("", "", scVariant);
    cast->Optional = true;
    AddParam(cast);
}

TscClassVariable::~TscClassVariable() = default;

void TscClassVariable::DeclarePublishedProperties()
{
    // Event properties are left out because they need a bridge class, which only AddEvent is
    // given. Kinds without a case of their own, tkInteger and tkInt64 among them, keep the code
    // scInteger.
    for (PPropInfo prop : GetPropList(HostClass, true)) {
        const PTypeInfo type = prop->PropType;
        TscVarType code = scInteger;
        String typeName;
        switch (type->Kind) {
        case tkMethod: case tkUnknown: continue;
        case tkChar: case tkWChar: code = scChar; break;
        case tkEnumeration:
            // Boolean is an enumeration to the object model. Giving it scBoolean is what makes
            // ReadValue and WritePublished convert it as a truth value and not as an ordinal.
            code = SameText(type->Name, "Boolean") || SameText(type->Name, "bool") ? scBoolean : scEnum;
            typeName = type->Name;
            break;
        case tkFloat: code = scExtended; break;
        case tkString: case tkLString: case tkWString: code = scString; break;
        case tkSet:
            code = scEnum;
            typeName = SetTypeName(type, OwnerScript);
            break;
        case tkClass:
            code = scClass;
            typeName = type->ClassType ? String(type->ClassType->Name) : type->Name;
            break;
        case tkVariant: code = scVariant; break;
        default: break;
        }
        auto* member = new TscPropertyHelper(prop->Name, typeName, code);
        member->Published = true;
        member->HostClass = HostClass;
        MemberList.Add(member);
    }
}

Variant TscClassVariable::ReadValue()
{
    TscParamItem* cast = Param(0);
    Variant value = cast->ReadValue();
    if (!VarIsNull(value) && !VarIsEmpty(value)) {
        // The argument is cleared once it is taken, otherwise the next plain use of the class name
        // would give the old object and not the token. The value passes through unconverted, and a
        // cast of Null gives the token.
        cast->WriteValue(Null());
        return value;
    }
    return VarFromObject(this);
}

TscCustomVariable* TscClassVariable::MemberAt(Integer index) const
{
    return static_cast<TscCustomVariable*>(MemberList.GetItem(index));
}

TscCustomVariable* TscClassVariable::FindMember(const String& name) const
{
    return FindMemberFrom(name, 0);
}

TscCustomVariable* TscClassVariable::FindMemberFrom(const String& name, Integer depth) const
{
    // The record's own list comes before the ancestors, so a member declared again in a derived
    // class hides the inherited one. Within a list the first match wins.
    for (Integer i = 0; i < MemberList.Count(); ++i) {
        auto* member = static_cast<TscCustomVariable*>(MemberList.GetItem(i));
        if (AnsiSameText(member->ItemName, name))
            return member;
    }
    // Two guards end the search: a class that names itself as ancestor stops at the comparison
    // below, and a longer circle, such as A naming B and B naming A, stops when depth reaches
    // kMaxAncestors.
    if (AncestorName.empty() || !OwnerScript || depth >= kMaxAncestors)
        return nullptr;
    const TscClassVariable* ancestor = OwnerScript->FindClass(AncestorName);
    return ancestor && ancestor != this ? ancestor->FindMemberFrom(name, depth + 1) : nullptr;
}

TscMethodHelper* TscClassVariable::AddMember(TscMethodHelper* member, const TscCallHandlerEx& handler)
{
    member->CallHandlerEx = handler;
    member->HostClass = HostClass;
    MemberList.Add(member);
    return member;
}

TscMethodHelper* TscClassVariable::AddMethod(const String& declaration, const TscCallHandlerEx& handler)
{
    return AddMember(new TscMethodHelper(declaration, OwnerScript), handler);
}

TscMethodHelper* TscClassVariable::AddConstructor(const String& declaration, const TscCallHandlerEx& handler)
{
    // The first word is dropped unread and everything from the first blank on is kept, so the
    // blank itself separates "function" from the name.
    const size_t blank = declaration.find(' ');
    const String rest = blank == String::npos ? String() : declaration.substr(blank);
    auto* member = new TscMethodHelper("function" + rest + ": Constructor", OwnerScript);
    // The result is an object of the class the script named.
    member->TypeCode = scConstructor;
    member->TypeText.clear();
    return AddMember(member, handler);
}

TscPropertyHelper* TscClassVariable::AddProperty(const String& name, const String& typeName,
                                                 const TscReadHandler& read, const TscWriteHandler& write)
{
    // An unknown type name gets scClass from TypeCodeOfName, so a property of a class not
    // registered yet still keeps its type name. For the simple types the code says everything and
    // the text is cleared.
    auto* member = new TscPropertyHelper(name, typeName, TypeCodeOfName(typeName, OwnerScript));
    if (member->TypeCode != scClass && member->TypeCode != scEnum)
        member->TypeText.clear();
    member->HostClass = HostClass;
    member->ReadHandler = read;
    member->WriteHandler = write;
    member->ReadOnly = !write;
    MemberList.Add(member);
    return member;
}

TscMethodHelper* TscClassVariable::AddIndexProperty(const String& name, const String& indexTypes,
                                                    const String& typeName, const TscCallHandlerEx& handler,
                                                    bool readOnly)
{
    TStringList types;
    types.SetCommaText(indexTypes);
    String params;
    // Names the parameters by position. For the name Cells, the index types "Integer,Integer" and
    // the type String, the text becomes "function Cells(p0: Integer; p1: Integer): String".
    for (Integer i = 0; i < types.GetCount(); ++i)
        params += Format(i ? "; p%d: %s" : "p%d: %s", {i, Trim(types.Get(i))});
    TscMethodHelper* member = AddMethod("function " + name + "(" + params + "): " + typeName, handler);
    member->ReadOnly = readOnly;
    member->IsIndexProperty = true;
    return member;
}

TscMethodHelper* TscClassVariable::AddDefaultProperty(const String& name, const String& indexTypes,
                                                      const String& typeName, const TscCallHandlerEx& handler,
                                                      bool readOnly)
{
    TscMethodHelper* member = AddIndexProperty(name, indexTypes, typeName, handler, readOnly);
    // A later call replaces the default property, while the earlier one stays reachable by its
    // name.
    DefaultProperty = member;
    return member;
}

TscEventHelper* TscClassVariable::AddEvent(const String& name, TClass eventClass)
{
    auto* member = new TscEventHelper(name, eventClass);
    member->HostClass = HostClass;
    MemberList.Add(member);
    return member;
}

TscComponentHelper* TscClassVariable::AddComponentMember(TComponent* component)
{
    // The helper takes the name the component has at this moment, so the component must be named
    // before it is added.
    auto* member = new TscComponentHelper(component);
    MemberList.Add(member);
    return member;
}

// ---------------------------------------------------------------------------------------
// TscPropertyHelper

Variant TscPropertyHelper::ReadPublished(TObject* instance, const TPropInfo* prop) const
{
    const PTypeInfo type = prop->PropType;
    switch (type->Kind) {
    case tkInteger: case tkEnumeration: case tkSet:
        return Variant(static_cast<Integer>(GetOrdProp(instance, prop)));
    case tkInt64:
        return Variant(static_cast<Int64>(prop->Access->GetOrd(instance)));
    case tkClass:
        return VarFromObject(GetObjectProp(instance, prop));
    case tkChar:
        return Variant(String(1, static_cast<char>(GetOrdProp(instance, prop))));
    case tkWChar:
        return Variant(WideToAnsi(WideString(1, static_cast<char16_t>(GetOrdProp(instance, prop)))));
    case tkFloat:
        return Variant(static_cast<Double>(GetFloatProp(instance, prop)));
    case tkString: case tkLString:
        return Variant(GetStrProp(instance, prop));
    case tkWString:
        return Variant(WideToAnsi(prop->Access->GetWStr(instance)));
    case tkVariant:
        return prop->Access->GetVar(instance);
    default:
        return Null();
    }
}

void TscPropertyHelper::WritePublished(TObject* instance, const TPropInfo* prop, const Variant& value) const
{
    const PTypeInfo type = prop->PropType;
    switch (type->Kind) {
    case tkInteger: case tkEnumeration: case tkSet:
        // A Boolean is stored as exactly 1 or 0, whatever number the variant holds for true.
        SetOrdProp(instance, prop, TypeCode == scBoolean ? (value.AsBoolean() ? 1 : 0) : value.AsInteger());
        break;
    case tkInt64:
        // The value goes straight to the accessor here, so the test for a read-only property has
        // to be made first.
        if (!prop->IsWritable())
            throw EPropertyError(Format("Property %s is read-only", {prop->Name}));
        prop->Access->SetOrd(instance, value.AsInt64());
        break;
    case tkClass:
        // Whatever is not a live object, such as Null, a text or a class token, stores nil.
        SetObjectProp(instance, prop, ScriptObjectOf(value));
        break;
    case tkChar: case tkWChar: {
        const String text = VarToStr(value);
        if (text.empty())
            throw EConvertError("An empty text cannot be stored as a character");
        // Only the first character counts, so "AB" stores "A". The cast to Byte keeps codes from
        // 128 up from turning negative.
        SetOrdProp(instance, prop, static_cast<Byte>(text[0]));
        break;
    }
    case tkFloat:
        SetFloatProp(instance, prop, value.AsDouble());
        break;
    case tkString: case tkLString:
        SetStrProp(instance, prop, value.AsString());
        break;
    case tkWString:
        SetWideStrProp(instance, prop->Name, value.AsWideString());
        break;
    case tkVariant:
        SetVariantProp(instance, prop->Name, value);
        break;
    default:
        break;
    }
}

Variant TscPropertyHelper::ReadValue()
{
    TObject* instance = InstanceOf(BaseValue);
    Variant result = Null();
    if (instance) {
        if (Published) {
            // The property is looked up in the class of the actual object, so a descendant that
            // publishes it again is read through its own declaration. When it is not found the
            // result stays Null.
            if (const TPropInfo* prop = GetPropInfo(instance, ItemName))
                result = ReadPublished(instance, prop);
        } else if (ReadHandler) {
            CheckMemberInstance(OwnerScript, instance, HostClass, ItemName);
            result = ReadHandler(instance, HostClass, UpperName);
        }
    }
    // Published Booleans arrive as the ordinals 0 and 1 and become real Boolean values here. Null
    // is kept, so a property of nil does not read as False.
    if (TypeCode == scBoolean && !VarIsNull(result))
        result = Variant(result.AsBoolean());
    return ScriptGivenText(result, ItemName);
}

void TscPropertyHelper::WriteValue(const Variant& value)
{
    // Comes before the instance is looked at: an assignment to a read-only property is ignored
    // without an error, even when the object is nil.
    if (ReadOnly)
        return;
    TObject* instance = InstanceOf(BaseValue);
    if (!instance)
        NilObject(ItemName);
    if (Published) {
        const TPropInfo* prop = GetPropInfo(instance, ItemName);
        if (!prop)
            throw EPropertyError(Format("Property %s does not exist", {ItemName}));
        WritePublished(instance, prop, value);
    } else if (WriteHandler) {
        CheckMemberInstance(OwnerScript, instance, HostClass, ItemName);
        WriteHandler(instance, HostClass, UpperName, value);
    }
}

// ---------------------------------------------------------------------------------------
// TscComponentHelper, TscEventHelper

TscComponentHelper::TscComponentHelper(TComponent* component)
    : TscCustomHelper(component->GetName(), component->ClassName(), scClass), HeldComponent(HandleOf(component))
{
}

Variant TscComponentHelper::ReadValue()
{
    return VarFromObject(ObjectOf(HeldComponent));
}

TscEventHelper::TscEventHelper(const String& name, TClass eventClass)
    : TscCustomHelper(name, "", scString), EventClass(eventClass)
{
}

Variant TscEventHelper::ReadValue()
{
    return Variant(String());
}

void TscEventHelper::WriteValue(const Variant& value)
{
    TObject* instance = InstanceOf(BaseValue);
    if (!instance)
        NilObject(ItemName);
    const TPropInfo* prop = GetPropInfo(instance, ItemName);
    // Whether the event exists is known only from the object assigned to, so a wrong name given to
    // AddEvent shows up here and not at registration.
    if (!prop || prop->PropType->Kind != tkMethod)
        throw EPropertyError(Format("%s has no event %s", {instance->ClassName(), ItemName}));
    const String name = VarToStr(value);
    // The value is compared as text, so the number 0 clears the event just as the text "0" does.
    // This comes before the lookup, since no procedure is involved.
    if (name == "0") {
        TscCustomEvent::Disconnect(instance, prop);
        return;
    }
    TscScript* script = OwnerScript;
    // An unknown name and a name that belongs to something other than a procedure both end as
    // nullptr and raise the same error.
    auto* procedure = script ? dynamic_cast<TscProcVariable*>(script->Find(name)) : nullptr;
    if (!procedure)
        throw Exception(SEventError);
    TscCustomEvent::Connect(EventClass, instance, prop, procedure, script);
}
