// Report variables: named values in one flat list where items whose name begins with a
// blank head a category and the items after them, up to the next header, belong to it.
// Every report has its collection, rptGlobalVariables is shared by all; TrptArray is a
// plain key-value store for scripts. Files: <variables><item Name="..." Value="..."/>.
#pragma once

#include "platform/core/Variant.h"
#include "platform/rtti/Collection.h"

class TStream;
class TStrings;
class TrptXMLItem;

// A variable's string value without a line break is the text of an expression the
// report calculates whenever the variable is read, whoever put it there (the designer,
// a file, host code, a script's Set); a text of several lines and any other value are
// used as they are. Host code that means a plain text quotes it as a string constant.
class TrptVariable : public TCollectionItem {
    TALO_CLASS(TrptVariable, TCollectionItem)
public:
    // A new variable has the value Null.
    explicit TrptVariable(TCollection* Collection);
    // From another variable: name and value; anything else is ignored.
    void Assign(TPersistent* Source) override;

    const String& GetName() const { return name_; }
    void SetName(const String& Value) { name_ = Value; }
    const Variant& GetValue() const { return value_; }
    void SetValue(const Variant& Value) { value_ = Value; }
    // The value is the text of an expression: a string without CR LF.
    bool HoldsExpression() const;

private:
    String name_;
    Variant value_;
};

class TrptVariables : public TCollection {
    TALO_CLASS(TrptVariables, TCollection)
public:
    TrptVariables();

    TrptVariable* Add();
    TrptVariable* Insert(Integer Index);
    TrptVariable* GetItem(Integer Index) const;
    // The first item of that name (ignoring case), -1 when none.
    Integer IndexOf(const String& Name) const;
    // Null for an unknown name.
    Variant GetVariables(const String& Name) const;
    // Replaces the value of the item of that name, or appends a new item.
    void SetVariables(const String& Name, const Variant& Value);

    // The category names (without the blank), each header once per occurrence.
    void GetCategoriesList(TStrings* List, bool ClearList = true) const;
    // The names of a category's variables; an empty category: those before the first
    // header.
    void GetVariablesList(const String& Category, TStrings* List) const;
    // Removes a header with its variables / one item.
    void DeleteCategory(const String& Name);
    void DeleteVariable(const String& Name);
    // A new last variable of an existing category, or a new value for a variable of that
    // name wherever it stands. Nothing happens for an unknown category.
    void AddVariable(const String& Category, const String& Name, const Variant& Value);

    void LoadFromFile(const String& FileName);
    // A document whose root is not "variables" leaves the collection empty. What a file
    // holds comes back as texts.
    void LoadFromStream(TStream* Stream);
    void LoadFromXMLItem(TrptXMLItem* Item, bool LegacyFormat);
    void SaveToFile(const String& FileName);
    void SaveToStream(TStream* Stream);
    // Appends one "item" child per variable.
    void SaveToXMLItem(TrptXMLItem* Item);

private:
    // The position of the header of Category, -1 when none.
    Integer HeaderOf(const String& Category) const;
    bool IsMember(Integer Index) const;
};

class TrptArray : public TCollection {
    TALO_CLASS(TrptArray, TCollection)
public:
    TrptArray();

    TrptVariable* GetItem(Integer Index) const;
    // Keys compare as text (Null: empty), ignoring case: 1, "1" and 1.0 are one key.
    Integer IndexOf(const Variant& Key) const;
    Variant GetVariables(const Variant& Key) const;
    void SetVariables(const Variant& Key, const Variant& Value);
};

// Publishes the variable class (start-up of the library).
void PublishVariables();
