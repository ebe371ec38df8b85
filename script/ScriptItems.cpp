#include "script/ScriptItems.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Strings.h"

#include <algorithm>

// ---------------------------------------------------------------------------------------
// TscItemList

TscItemList::~TscItemList()
{
    TscItemList::Clear();
}

void TscItemList::Remove(TObject* item)
{
    auto it = std::find(items_.begin(), items_.end(), item);
    if (it != items_.end())
        items_.erase(it);
}

TObject* TscItemList::GetItem(Integer index) const
{
    if (index < 0 || index >= Count())
        throw EListError(Format("List index out of bounds (%d)", {index}));
    return items_[static_cast<size_t>(index)];
}

void TscItemList::Clear()
{
    std::vector<TObject*> items;
    items.swap(items_);
    for (TObject* item : items)
        delete item;
}

// ---------------------------------------------------------------------------------------
// TscCustomVariable

String ScriptTypeName(TscVarType code, const String& typeText)
{
    switch (code) {
    case scInteger: return "Integer";
    case scBoolean: return "Boolean";
    case scExtended: return "Extended";
    case scChar: return "Char";
    case scString: return "String";
    case scClass: case scEnum: return typeText;
    case scArray: return "Array";
    default: return "Variant";
    }
}

TscCustomVariable::TscCustomVariable(const String& name, const String& typeName, TscVarType typeCode)
    : ItemName(name), TypeCode(typeCode), TypeText(typeName), UpperName(AnsiUpperCase(name)),
      StoredValue(Null())
{
}

void TscCustomVariable::WriteValue(const Variant& value)
{
    if (!ReadOnly)
        StoredValue = value;
}

Variant TscCustomVariable::ReadValue()
{
    return StoredValue;
}

TscParamItem* TscCustomVariable::Param(Integer index) const
{
    return static_cast<TscParamItem*>(GetItem(index));
}

void TscCustomVariable::AddParam(TscParamItem* param)
{
    Add(param);
}

Integer TscCustomVariable::RequiredParamCount() const
{
    Integer n = 0;
    for (Integer i = 0; i < ParamCount(); ++i)
        if (!Param(i)->Optional)
            ++n;
    return n;
}

String TscCustomVariable::DisplayTypeName() const
{
    return ScriptTypeName(TypeCode, TypeText);
}

// ---------------------------------------------------------------------------------------
// TscVariable, TscStringVariable

void TscVariable::WriteValue(const Variant& value)
{
    if (ReadOnly)
        return;
    switch (TypeCode) {
    case scInteger: StoredValue = value.AsInteger(); break;
    case scBoolean: StoredValue = value.AsBoolean(); break;
    case scExtended: StoredValue = value.AsDouble(); break;
    case scString: StoredValue = value.AsString(); break;
    default: StoredValue = value;
    }
}

Variant TscVariable::ReadValue()
{
    if (ValueEvent) {
        Variant v = ValueEvent(ItemName, TypeCode, StoredValue);
        if (!VarIsNull(v))
            return v;
    }
    return StoredValue;
}

void TscStringVariable::WriteValue(const Variant& value)
{
    Text = VarToStr(value);
}

Variant TscStringVariable::ReadValue()
{
    if (ValueEvent) {
        Variant v = ValueEvent(ItemName, TypeCode, Variant(Text));
        if (!VarIsNull(v))
            return v;
    }
    return Variant(Text);
}
