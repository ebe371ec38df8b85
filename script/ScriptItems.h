// Script items: every name a script can use (variable, constant, type name, parameter,
// procedure, host class and its members) is an item that holds and delivers a Variant
// through ReadValue and WriteValue. Items that take arguments carry their parameters as
// child items in their own list.
#pragma once

#include "platform/core/Object.h"
#include "platform/core/Types.h"
#include "platform/core/Variant.h"
#include "platform/rtti/Event.h"

#include <vector>

class TscScript;

// The type codes of script items.
enum TscVarType : uint8_t {
    scInteger = 0,
    scBoolean = 1,
    scExtended = 2,
    scChar = 3,
    scString = 4,
    scClass = 5,        // an object of a host class; the type name is the class name
    scArray = 6,
    scVariant = 7,
    scEnum = 8,         // enumeration or set; the type name names it
    scConstructor = 9,  // result type of constructor members
};

// Who added an item to a script (TscScript::AddedByTag): an owner's address, or
// scModuleTag for everything the registration modules declare.
using TscOwnerTag = const void*;
inline const TscOwnerTag scModuleTag = reinterpret_cast<const void*>(1);

// Lets the host supply a variable's value when it is read; Null means "use the stored
// value".
using TscGetVariableValueEvent =
    TEvent<Variant(const String& VarName, TscVarType VarTyp, const Variant& OldValue)>;

// An owned list of objects.
class TscItemList : public TObject {
    TALO_CLASS(TscItemList, TObject)
public:
    TscItemList() = default;
    ~TscItemList() override;

    Integer Count() const { return static_cast<Integer>(items_.size()); }
    void Add(TObject* item) { items_.push_back(item); }
    // Takes the object out of the list without freeing it.
    void Remove(TObject* item);
    // EListError outside 0 .. Count - 1.
    TObject* GetItem(Integer index) const;
    // Frees and removes the objects, from the first on.
    virtual void Clear();

private:
    std::vector<TObject*> items_;
};

class TscParamItem;

// The base of every script item; its list holds its parameters in declaration order.
class TscCustomVariable : public TscItemList {
    TALO_CLASS(TscCustomVariable, TscItemList)
public:
    TscCustomVariable(const String& name, const String& typeName, TscVarType typeCode);

    virtual void WriteValue(const Variant& value);
    virtual Variant ReadValue();

    Integer ParamCount() const { return Count(); }
    TscParamItem* Param(Integer index) const;
    void AddParam(TscParamItem* param);
    // The number of parameters that are not optional.
    Integer RequiredParamCount() const;
    // "Integer", "Boolean", "Extended", "Char", "String", the type name for classes and
    // enumerations, "Array", "Variant".
    String DisplayTypeName() const;

    TscOwnerTag AddedByTag = nullptr;
    bool IsMacroCall = false;
    bool ReadOnly = false;
    String ItemName;
    bool WantsResult = true;
    TscCustomVariable* LinkedItem = nullptr;
    String SourcePosText;
    String SourceUnitName;
    TscVarType TypeCode;
    String TypeText;
    String UpperName;
    Variant StoredValue;
    TscGetVariableValueEvent ValueEvent;
};

// A variable or constant: stored values are converted to its type.
class TscVariable : public TscCustomVariable {
    TALO_CLASS(TscVariable, TscCustomVariable)
public:
    using TscCustomVariable::TscCustomVariable;

    // Ignored when read-only. Integer, Boolean, Extended and String items convert the
    // value (the platform's conversion errors pass on); others store it unchanged.
    void WriteValue(const Variant& value) override;
    // The stored value, or what ValueEvent supplies instead.
    Variant ReadValue() override;
};

// A name that stands for a type code (TscScript::AddType).
class TscTypeVariable : public TscCustomVariable {
    TALO_CLASS(TscTypeVariable, TscCustomVariable)
public:
    using TscCustomVariable::TscCustomVariable;
};

// A Char or String variable whose value is kept as text.
class TscStringVariable : public TscVariable {
    TALO_CLASS(TscStringVariable, TscVariable)
public:
    using TscVariable::TscVariable;

    void WriteValue(const Variant& value) override;
    Variant ReadValue() override;

    String Text;
};

// A parameter of a procedure, function or member; values keep the kind they arrive with.
class TscParamItem : public TscCustomVariable {
    TALO_CLASS(TscParamItem, TscCustomVariable)
public:
    using TscCustomVariable::TscCustomVariable;

    Variant DefaultValue = Null();
    bool Optional = false;
    bool ByRef = false;
};

// The shown name of a type code ("Variant" for codes above 8).
String ScriptTypeName(TscVarType code, const String& typeText);
