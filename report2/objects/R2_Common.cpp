// Property access by name for report objects, and the registries of function libraries
// and add-in object classes.
#include "report2/objects/R2_Common.h"

#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/core/Variant.h"

#include <algorithm>

// ---- property access -----------------------------------------------------------------

namespace {

// Gives access to published properties by name through the platform's runtime type information,
// and keeps two process-wide registries. A read or write first walks the dotted name to the object
// that holds the last segment, then picks the conversion by the property kind KindOf returns.
// Function libraries are owned instances, asked in registration order until one knows the
// function; add-ins are plain class references. Both registries are created on first use and last
// until FreeCommonRegistries.
Byte KindOf(PTypeInfo type)
{
    switch (type->Kind) {
    case tkInteger:
        return rpkInteger;
    case tkChar:
        return rpkChar;
    case tkEnumeration:
        return rpkEnumeration;
    case tkFloat:
        switch (type->FloatType) {
        case ftSingle:
            return rpkSingle;
        case ftDouble:
            return rpkDouble;
        case ftCurr:
            return rpkCurrency;
        default:
            return rpkExtended;
        }
    case tkString:
    case tkLString:
    case tkWString:
        return rpkString;
    case tkVariant:
        return rpkVariant;
    case tkClass:
        return rpkObject;
    default:
        return rpkUnsupported;
    }
}

// KindOf reports a Boolean as an enumeration, so callers that treat it differently need this test
// on the type name.
bool IsBooleanEnum(PTypeInfo type) { return type->Kind == tkEnumeration && SameText(type->Name, "Boolean"); }

// Follows the dotted part of Name ("Font.Name": the object of Font) and leaves the last
// segment in Name; false when a segment is no object property or holds nil.
bool ResolvePath(TPersistent*& Obj, String& Name)
{
    // For "Font.Name" one round replaces Obj with the Font object and cuts Name to "Name". On
    // failure both may already be partly advanced, so callers pass copies.
    for (size_t dot; (dot = Name.find('.')) != String::npos;) {
        PPropInfo prop = Obj ? GetPropInfo(Obj, Name.substr(0, dot)) : nullptr;
        if (!prop || prop->PropType->Kind != tkClass)
            return false;
        // An object that is not a TPersistent has no published properties to go on with, so the
        // cast ends the walk just as nil does.
        Obj = dynamic_cast<TPersistent*>(GetObjectProp(Obj, prop));
        if (!Obj)
            return false;
        Name.erase(0, dot + 1);
    }
    // A name without a dot skips the loop, so a null Obj is rejected here.
    return Obj != nullptr;
}

// The kinds GetPropertyList lists: data properties, not sets, events or structures.
bool IsListedKind(TTypeKind kind)
{
    // Wider than what can be read or written: tkWChar, tkInt64 and tkDynArray names are listed,
    // but KindOf makes them unsupported and the value methods return false for them.
    switch (kind) {
    case tkInteger: case tkChar: case tkEnumeration: case tkFloat: case tkString: case tkClass:
    case tkWChar: case tkLString: case tkWString: case tkVariant: case tkInt64: case tkDynArray:
        return true;
    default:
        return false;
    }
}

// Path holds the chain of objects from the root down to Obj. Each call adds its object and removes
// it at the end, so an object held by two sibling properties is listed under both, while a
// reference back up the chain is not followed.
void ListProperties(TPersistent* Obj, TStrings* List, const String& Prefix, std::vector<TObject*>& Path)
{
    Path.push_back(Obj);
    for (PPropInfo prop : GetPropList(Obj, true)) {
        if (!IsListedKind(prop->PropType->Kind))
            continue;
        // Added before the check for a way back, so a property that refers to an object higher up
        // still appears by name.
        List->Add(UpperCase(Prefix + prop->Name));
        if (prop->PropType->Kind != tkClass)
            continue;
        // Objects on the way down are not entered again (a property that leads back).
        auto* sub = dynamic_cast<TPersistent*>(GetObjectProp(Obj, prop));
        if (sub && std::find(Path.begin(), Path.end(), sub) == Path.end())
            ListProperties(sub, List, Prefix + prop->Name + ".", Path);
    }
    Path.pop_back();
}

}  // namespace

// Leaves Info untouched when the property is not found. ClassType is written only for object
// properties, so it has meaning only when Kind is rpkObject.
bool TR2CustomComponent::GetPropertyInfo(TPersistent* Obj, const String& PropName, TR2PropertyInfo& Info)
{
    PPropInfo prop = Obj ? GetPropInfo(Obj, PropName) : nullptr;
    if (!prop)
        return false;
    Info.Name = prop->Name;
    Info.Kind = KindOf(prop->PropType);
    Info.TypeName.clear();
    if (Info.Kind == rpkObject)
        Info.ClassType = prop->PropType->ClassType;
    else if (Info.Kind == rpkEnumeration) {
        Info.TypeName = prop->PropType->Name;
        if (SameText(Info.TypeName, "Boolean"))
            Info.Kind = rpkBoolean;
    }
    return true;
}

void TR2CustomComponent::GetPropertyList(TPersistent* Obj, TStrings* List)
{
    if (!Obj)
        return;
    std::vector<TObject*> path;
    ListProperties(Obj, List, String(), path);
}

// Unlike GetPropertyList this does not go into owned objects; only the events of Obj itself are
// added.
void TR2CustomComponent::GetEventList(TPersistent* Obj, TStrings* List)
{
    if (!Obj)
        return;
    for (PPropInfo prop : GetPropList(Obj, true))
        if (prop->PropType->Kind == tkMethod)
            List->Add(UpperCase(prop->Name));
}

bool TR2CustomComponent::GetPropValue(TPersistent* Obj, const String& PropName, Variant& Value)
{
    // ResolvePath shortens the name as it walks, so it works on a copy.
    String name = PropName;
    if (!ResolvePath(Obj, name))
        return false;
    PPropInfo prop = GetPropInfo(Obj, name);
    if (!prop)
        return false;
    // KindOf never returns rpkBoolean, so Booleans take the enumeration branch and come out as 0
    // or 1.
    switch (KindOf(prop->PropType)) {
    case rpkInteger:
    case rpkChar:
    case rpkEnumeration:
        Value = Integer(GetOrdProp(Obj, prop));
        return true;
    case rpkSingle:
    case rpkDouble:
    case rpkExtended:
        Value = Double(GetFloatProp(Obj, prop));
        return true;
    case rpkString:
        Value = GetStrProp(Obj, prop);
        return true;
    case rpkVariant:
        Value = GetVariantProp(Obj, prop->Name);
        return true;
    case rpkObject: {
        TObject* object = GetObjectProp(Obj, prop);
        // Decided by the declared type of the property, not by the class of the object it holds: a
        // property declared as a descendant of TStrings is returned as a handle. A nil TStrings
        // gives an empty text.
        if (SameText(prop->PropType->Name, "TStrings"))
            Value = object ? static_cast<TStrings*>(object)->GetText() : String();
        else
            Value = VarFromObject(object);
        return true;
    }
    default:
        return false;
    }
}

// A TStrings property has no branch of its own here: it is written from an object handle, although
// GetPropValue returns its text.
bool TR2CustomComponent::SetPropValue(TPersistent* Obj, const String& PropName, const Variant& Value)
{
    String name = PropName;
    if (!ResolvePath(Obj, name))
        return false;
    PPropInfo prop = GetPropInfo(Obj, name);
    if (!prop)
        return false;
    switch (KindOf(prop->PropType)) {
    case rpkInteger:
        SetOrdProp(Obj, prop, Value.AsInteger());
        return true;
    case rpkSingle:
    case rpkDouble:
    case rpkExtended:
        SetFloatProp(Obj, prop, Value.AsDouble());
        return true;
    case rpkChar: {
        const String text = Value.AsString();
        // Only the first character counts, and an empty text writes 0. The Byte cast keeps
        // characters from 128 up from turning negative where char is signed.
        SetOrdProp(Obj, prop, text.empty() ? 0 : Byte(text[0]));
        return true;
    }
    case rpkString:
        SetStrProp(Obj, prop, Value.AsString());
        return true;
    case rpkVariant:
        SetVariantProp(Obj, prop->Name, Value);
        return true;
    case rpkEnumeration:
        // Every true value is stored as 1. Other enumerations keep only the low byte, so 257 is
        // written as 1, with no check against the enumeration's range.
        if (IsBooleanEnum(prop->PropType))
            SetOrdProp(Obj, prop, Value.AsBoolean() ? 1 : 0);
        else
            SetOrdProp(Obj, prop, Value.AsInteger() & 0xFF);
        return true;
    case rpkObject: {
        // Objects travel as their handle: 0 is nil, anything else must be a live object
        // (of the property's class, which SetObjectProp checks).
        const Integer handle = Value.AsInteger();
        TObject* object = VarToObject(Value);
        if (handle != 0 && !object)
            throw EInvalidCast("%d is not an object that can be assigned to %s", {handle, prop->Name});
        SetObjectProp(Obj, prop, object);
        return true;
    }
    default:
        return false;
    }
}

// ---- function libraries --------------------------------------------------------------

TR2CustomFunctionLibrary::TR2CustomFunctionLibrary() : functionNames_(std::make_unique<TStringList>()) {}

TR2CustomFunctionLibrary::~TR2CustomFunctionLibrary() { ClearFunctionDescs(); }

// The position of the name in functionNames_ becomes the number passed to DoFunction, so the order
// of that list must match the numbering in the descendant. A known name counts as handled whatever
// DoFunction does with Result.
bool TR2CustomFunctionLibrary::OnFunction(TR2Parser* Parser, const String& FuncName, Variant& Result,
                                          const std::vector<Variant>& Params)
{
    const Integer index = functionNames_->IndexOf(FuncName);
    if (index < 0)
        return false;
    // DoFunction may change its parameters, while the caller's list must stay as it is.
    std::vector<Variant> copy = Params;
    DoFunction(index, Parser, Result, copy);
    return true;
}

void TR2CustomFunctionLibrary::AddFunctionDesc(const String& FuncName, const String& Category,
                                               const String& Description, const String& ParamTypes)
{
    functionDescs_.push_back(std::make_unique<TR2FunctionDesc>(TR2FunctionDesc{FuncName, Category, Description, ParamTypes}));
}

void TR2CustomFunctionLibrary::ClearFunctionDescs() { functionDescs_.clear(); }

namespace {

std::vector<std::unique_ptr<TR2CustomFunctionLibrary>>& Libraries()
{
    // A static inside the function is built at the first call, so libraries can be registered even
    // while other static objects are still being initialised.
    static std::vector<std::unique_ptr<TR2CustomFunctionLibrary>> libraries;
    return libraries;
}

// Absent until the first registration (the count is then -1).
std::unique_ptr<std::vector<TClass>>& AddIns()
{
    static std::unique_ptr<std::vector<TClass>> addIns;
    return addIns;
}

}  // namespace

Integer FunctionLibraryCount() { return Integer(Libraries().size()); }

// The registry keeps ownership; the pointer is valid until that library is removed or the
// registries are freed.
TR2CustomFunctionLibrary* GetFunctionLibrary(Integer Index)
{
    return Index >= 0 && Index < FunctionLibraryCount() ? Libraries()[size_t(Index)].get() : nullptr;
}

// When two libraries share a function name, the one registered first answers and the later one is
// not asked.
bool CallLibraryFunction(TR2Parser* Parser, const String& FuncName, Variant& Result,
                         const std::vector<Variant>& Params)
{
    for (const auto& library : Libraries())
        if (library->OnFunction(Parser, FuncName, Result, Params))
            return true;
    return false;
}

void AddFunctionLibrary(TClass LibraryClass)
{
    auto& libraries = Libraries();
    // Compared by class name before anything is created, so a repeated registration costs no
    // instance and keeps the existing one.
    for (const auto& library : libraries)
        if (String(library->ClassName()) == LibraryClass->Name)
            return;
    // The new object is held by made until it proves to be a function library; if it is not, the
    // exception frees it.
    std::unique_ptr<TObject> made(CreateObject(LibraryClass));
    auto* library = dynamic_cast<TR2CustomFunctionLibrary*>(made.get());
    if (!library)
        throw EInvalidCast("%s is not a function library", {String(LibraryClass->Name)});
    // Ownership moves to the list; without the release both would delete the same object.
    made.release();
    libraries.emplace_back(library);
}

void RemoveFunctionLibrary(TClass LibraryClass)
{
    auto& libraries = Libraries();
    const auto it = std::find_if(libraries.begin(), libraries.end(), [&](const auto& library) {
        return String(library->ClassName()) == LibraryClass->Name;
    });
    // Erasing destroys the instance and moves later libraries down by one index.
    if (it != libraries.end())
        libraries.erase(it);
}

Integer AddInObjectCount() { return AddIns() ? Integer(AddIns()->size()) : -1; }

TClass GetAddInObject(Integer Index)
{
    // Before the first registration the count is -1, so no index passes the test and the empty
    // pointer is not dereferenced.
    return Index >= 0 && Index < AddInObjectCount() ? (*AddIns())[size_t(Index)] : nullptr;
}

// Does not look for duplicates, unlike AddFunctionLibrary: registering a class twice lists it
// twice.
void RegisterAddInObject(TClass ViewClass)
{
    if (!AddIns())
        AddIns() = std::make_unique<std::vector<TClass>>();
    AddIns()->push_back(ViewClass);
}

// Afterwards AddInObjectCount is -1 again and FunctionLibraryCount 0. Library instances are
// destroyed here, so pointers from GetFunctionLibrary must no longer be used.
void FreeCommonRegistries()
{
    AddIns().reset();
    Libraries().clear();
}
