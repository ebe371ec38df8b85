/*
 * Finds, changes, groups and stores named values kept in one ordered list, where an item's place
 * decides its category. The file-local functions hold the name lookup and the replace-or-append
 * rule for both collections; TrptArray turns its key into text first. Category operations find a
 * header through HeaderOf and walk on with IsMember until the group ends, so code that changes the
 * list must keep the order of its items. Saving and loading pass from file to stream to XML item.
 */
#include "report/rptVariables.h"

#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "report/rptXML.h"
#include "report/rptXMLSerializer.h"

namespace {

bool IsHeaderName(const String& name)
{
    return !name.empty() && name[0] == ' ';
}

TrptVariable* VariableAt(const TCollection& items, Integer index)
{
    // The unchecked cast relies on both collections here giving TrptVariable's class to
    // TCollection as their item class.
    return static_cast<TrptVariable*>(items.GetItem(index));
}

// The first item of that name, ignoring case; -1 when none.
Integer IndexOfName(const TCollection& items, const String& name)
{
    for (Integer i = 0; i < items.GetCount(); ++i)
        if (AnsiSameText(VariableAt(items, i)->GetName(), name))
            return i;
    return -1;
}

// The value of the item of that name; Null when there is none.
Variant ValueOfName(const TCollection& items, const String& name)
{
    const Integer i = IndexOfName(items, name);
    // A new variable also holds Null, so a caller that must tell an unknown name from an unset
    // value needs IndexOf.
    return i < 0 ? Null() : VariableAt(items, i)->GetValue();
}

// Replaces the value of the item of that name, or appends one.
void PutValueOfName(TCollection& items, const String& name, const Variant& value)
{
    const Integer i = IndexOfName(items, name);
    TrptVariable* item = i < 0 ? static_cast<TrptVariable*>(items.Add()) : VariableAt(items, i);
    // The new item stands last and so joins the category that ends the list, if there is one: with
    // " A", x, setting y makes y a member of A.
    if (i < 0)
        item->SetName(name);
    item->SetValue(value);
}

} // namespace

TrptVariable::TrptVariable(TCollection* Collection) : TCollectionItem(Collection), value_(Null())
{
}

void TrptVariable::Assign(TPersistent* Source)
{
    if (auto* s = dynamic_cast<TrptVariable*>(Source)) {
        name_ = s->name_;
        value_ = s->value_;
    }
}

bool TrptVariable::HoldsExpression() const
{
    // Only the pair CR LF counts: "a\r\nb" is plain text, while "a\nb" and an empty string still
    // pass as expressions.
    return VarIsStr(value_) && VarToStr(value_).find("\r\n") == String::npos;
}

// ---------------------------------------------------------------------------------------
// TrptVariables

TrptVariables::TrptVariables() : TCollection(TrptVariable::StaticClass())
{
}

TrptVariable* TrptVariables::Add()
{
    return static_cast<TrptVariable*>(TCollection::Add());
}

TrptVariable* TrptVariables::Insert(Integer Index)
{
    return static_cast<TrptVariable*>(TCollection::Insert(Index));
}

TrptVariable* TrptVariables::GetItem(Integer Index) const
{
    return static_cast<TrptVariable*>(TCollection::GetItem(Index));
}

Integer TrptVariables::IndexOf(const String& Name) const
{
    return IndexOfName(*this, Name);
}

Variant TrptVariables::GetVariables(const String& Name) const
{
    return ValueOfName(*this, Name);
}

void TrptVariables::SetVariables(const String& Name, const Variant& Value)
{
    PutValueOfName(*this, Name, Value);
}

Integer TrptVariables::HeaderOf(const String& Category) const
{
    // The added blank keeps a category apart from a variable of the same name: "Sales" finds "
    // Sales" and passes over Sales.
    return IndexOf(" " + Category);
}

// A category's members run up to the next header or the next item without a name: an
// unnamed item ends a category for every category operation, and the items after it belong
// to none, as those before the first header do.
bool TrptVariables::IsMember(Integer Index) const
{
    // Index must be below GetCount(), which the loops test before they call this.
    const String& name = GetItem(Index)->GetName();
    return !name.empty() && !IsHeaderName(name);
}

void TrptVariables::GetCategoriesList(TStrings* List, bool ClearList) const
{
    if (ClearList)
        List->Clear();
    for (Integer i = 0; i < GetCount(); ++i) {
        const String& name = GetItem(i)->GetName();
        if (IsHeaderName(name))
            List->Add(name.substr(1, 255));
    }
}

void TrptVariables::GetVariablesList(const String& Category, TStrings* List) const
{
    List->Clear();
    // With x, " A", y, an empty Category starts at 0 and lists x; "A" has its header at 1, starts
    // at 2 and lists y.
    Integer start = 0;
    if (!Category.empty()) {
        const Integer header = HeaderOf(Category);
        if (header < 0)
            return;
        start = header + 1;
    }
    for (Integer i = start; i < GetCount() && IsMember(i); ++i)
        List->Add(GetItem(i)->GetName());
}

void TrptVariables::DeleteCategory(const String& Name)
{
    const Integer header = HeaderOf(Name);
    if (header < 0)
        return;
    Delete(header);
    // Each deletion moves the later items down by one, so the index stays put. With " A", x, y, "
    // B", deleting A removes position 0 three times and stops once " B" arrives there.
    while (header < GetCount() && IsMember(header))
        Delete(header);
}

void TrptVariables::DeleteVariable(const String& Name)
{
    const Integer i = IndexOf(Name);
    if (i >= 0)
        Delete(i);
}

void TrptVariables::AddVariable(const String& Category, const String& Name, const Variant& Value)
{
    const Integer header = HeaderOf(Category);
    if (header < 0)
        return;
    // Ends just past the last member: for " A", x, " B" it is 2, and inserting there keeps the new
    // item ahead of " B".
    Integer end = header + 1;
    while (end < GetCount() && IsMember(end))
        ++end;
    const Integer existing = IndexOf(Name);
    // The search covers the whole list, so a variable found under another category stays there and
    // only its value changes.
    TrptVariable* item = existing >= 0 ? GetItem(existing) : end == GetCount() ? Add() : Insert(end);
    if (existing < 0)
        item->SetName(Name);
    item->SetValue(Value);
}

void TrptVariables::SaveToXMLItem(TrptXMLItem* Item)
{
    TrptXMLSerializer serializer(nullptr);
    for (Integer i = 0; i < GetCount(); ++i) {
        TrptXMLItem* child = Item->Add();
        child->SetName("item");
        child->SetText(serializer.PropertiesToXML(GetItem(i)));
    }
}

void TrptVariables::SaveToStream(TStream* Stream)
{
    TrptXMLDocument document;
    document.SetIndented(true);
    document.GetRoot()->SetName("variables");
    SaveToXMLItem(document.GetRoot());
    document.SaveToStream(Stream);
}

void TrptVariables::SaveToFile(const String& FileName)
{
    TFileStream stream(FileName, fmCreate);
    SaveToStream(&stream);
}

void TrptVariables::LoadFromXMLItem(TrptXMLItem* Item, bool LegacyFormat)
{
    Clear();
    TrptXMLSerializer serializer(nullptr);
    serializer.LegacyFormat = LegacyFormat;
    for (Integer i = 0; i < Item->Count(); ++i) {
        TrptXMLItem* child = Item->GetItem(i);
        // Children of other names are skipped; the rest are added in document order, which
        // restores their categories.
        if (SameText(child->GetName(), "item"))
            serializer.ReadProperties(child->GetText(), Add());
    }
}

void TrptVariables::LoadFromStream(TStream* Stream)
{
    // Clearing comes before parsing, so the old items are gone even if reading the document fails.
    Clear();
    TrptXMLDocument document;
    document.LoadFromStream(Stream);
    if (SameText(document.GetRoot()->GetName(), "variables"))
        LoadFromXMLItem(document.GetRoot(), document.GetLegacyHeader());
}

void TrptVariables::LoadFromFile(const String& FileName)
{
    // The file is opened before anything is cleared, so an exception from opening it leaves the
    // items as they were.
    TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&stream);
}

// ---------------------------------------------------------------------------------------
// TrptArray

TrptArray::TrptArray() : TCollection(TrptVariable::StaticClass())
{
}

TrptVariable* TrptArray::GetItem(Integer Index) const
{
    return static_cast<TrptVariable*>(TCollection::GetItem(Index));
}

Integer TrptArray::IndexOf(const Variant& Key) const
{
    return IndexOfName(*this, VarToStr(Key));
}

Variant TrptArray::GetVariables(const Variant& Key) const
{
    return ValueOfName(*this, VarToStr(Key));
}

void TrptArray::SetVariables(const Variant& Key, const Variant& Value)
{
    // Only the key's text is kept as the item's name; whether it came as a number or a string is
    // lost.
    PutValueOfName(*this, VarToStr(Key), Value);
}

void PublishVariables()
{
    // These names are also the attribute names in saved files, so renaming one would break the
    // reading of existing files.
    plat::Published<TrptVariable>()
        .Property("Name", &TrptVariable::GetName, &TrptVariable::SetName)
        .Property("Value", &TrptVariable::GetValue, &TrptVariable::SetValue);
}
