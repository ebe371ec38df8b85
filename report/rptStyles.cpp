/*
 * Moves sets of named styles between memory, XML and the report objects that refer to them.
 * Loading runs from a stream through an XML document to ReadXML, which rebuilds the set item by
 * item and ends in Apply, where the report's objects look their style names up again; saving takes
 * the opposite path through WriteXML. Names are found by a linear search that ignores case, and
 * the same search guards against duplicates when an item is renamed. A style sheet owns sets that
 * have no report, and for those Apply returns at once.
 */
#include "report/rptStyles.h"

#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphics.h"
#include "report/rptFrame.h"
#include "report/rptReport.h"
#include "report/rptXML.h"
#include "report/rptXMLSerializer.h"

// ---------------------------------------------------------------------------------------
// TrptStyleItem

TrptStyleItem::TrptStyleItem(TCollection* Collection)
    : TCollectionItem(Collection)
    , color_(clNone)
    , font_(std::make_unique<TFont>())
    , frame_(std::make_unique<TrptFrame>())
{
    font_->SetPixelsPerInch(96);
    font_->SetName("Arial");
    font_->SetSize(10);
    // Black as the fonts of report objects, which take the style's font: a colour equal to
    // the font's declared default (clWindowText) would not be stored with them.
    font_->SetColor(clBlack);
    font_->SetCharset(DEFAULT_CHARSET);
}

TrptStyleItem::~TrptStyleItem() = default;

// The name goes straight into the field, without the duplicate test of SetName. Font and frame are
// assigned into the objects this item already owns, so pointers obtained from GetFont and GetFrame
// stay valid. A source of another class is left to the base class.
void TrptStyleItem::Assign(TPersistent* Source)
{
    if (auto* s = dynamic_cast<TrptStyleItem*>(Source)) {
        name_ = s->name_;
        color_ = s->color_;
        font_->Assign(s->font_.get());
        frame_->Assign(s->frame_.get());
        return;
    }
    inherited::Assign(Source);
}

void TrptStyleItem::SetName(const String& Value)
{
    if (auto* styles = dynamic_cast<TrptStyles*>(GetCollection())) {
        TrptStyleItem* other = styles->Find(Value);
        // Finding the item itself is no conflict, so a style can be given its own name again or
        // change only its case, as from "Title" to "TITLE". An item outside a TrptStyles
        // collection takes any name.
        if (other && other != this)
            throw Exception("Duplicate name");
    }
    name_ = Value;
}

void TrptStyleItem::CreateUniqueName()
{
    auto* styles = dynamic_cast<TrptStyles*>(GetCollection());
    // With Style1 and Style3 taken by others the loop stops at Style2. An item that is already
    // called Style1 meets itself at the first step and keeps that name.
    for (Integer n = 1;; ++n) {
        const String name = "Style" + IntToStr(n);
        TrptStyleItem* other = styles ? styles->Find(name) : nullptr;
        if (!other || other == this) {
            name_ = name;
            return;
        }
    }
}

void TrptStyleItem::SetFont(TFont* Value)
{
    // The value is copied into the item's own font; the caller keeps ownership of the one passed
    // in.
    font_->Assign(Value);
}

void TrptStyleItem::SetFrame(TrptFrame* Value)
{
    frame_->Assign(Value);
}

// ---------------------------------------------------------------------------------------
// TrptStyles

TrptStyles::TrptStyles(TrptReport* AReport)
    : TCollection(TrptStyleItem::StaticClass()), report_(AReport)
{
}

TrptStyleItem* TrptStyles::GetItems(Integer Index) const
{
    return static_cast<TrptStyleItem*>(GetItem(Index));
}

TrptStyleItem* TrptStyles::Add()
{
    return static_cast<TrptStyleItem*>(TCollection::Add());
}

TrptStyleItem* TrptStyles::Find(const String& AName) const
{
    for (Integer i = 0; i < GetCount(); ++i)
        if (AnsiSameText(GetItems(i)->GetName(), AName))
            return GetItems(i);
    return nullptr;
}

// Must run when the set is complete, because a name not found at that moment is cleared in the
// object.
void TrptStyles::Apply()
{
    if (!report_)
        return;
    TList* all = report_->GetAllObjects();
    for (Integer i = 0; i < all->Count(); ++i) {
        auto* obj = static_cast<TrptComponent*>(all->Get(i));
        // The Style property is reached through type information, so this code needs no text
        // class. Objects without text lines, or without a writable Style, are passed over.
        PPropInfo style = GetPropInfo(obj, "Style");
        if (!obj->TextLines() || !style || !style->IsWritable())
            continue;
        const String name = GetStrProp(obj, style);
        // Writing the property back is what makes the object take the style. A known name goes
        // back in the object's own spelling, even if the set spells it with other capitals.
        SetStrProp(obj, style, Find(name) ? name : String());
    }
}

void TrptStyles::GetList(TStrings* List) const
{
    List->Clear();
    for (Integer i = 0; i < GetCount(); ++i)
        List->Add(GetItems(i)->GetName());
}

void TrptStyles::WriteXML(TrptXMLItem* Item)
{
    // The element passed in becomes the style element itself, so the caller provides a separate
    // one for each set.
    Item->SetName("style");
    Item->SetProp("Name", name_);
    TrptXMLSerializer serializer(nullptr);
    for (Integer i = 0; i < GetCount(); ++i) {
        TrptXMLItem* child = Item->Add();
        child->SetName("item");
        child->SetText(serializer.PropertiesToXML(GetItems(i)));
    }
}

void TrptStyles::ReadXML(TrptXMLItem* Item, bool OldFormat)
{
    Clear();
    name_ = Item->GetProp("Name");
    TrptXMLSerializer serializer(nullptr);
    serializer.LegacyFormat = OldFormat;
    for (Integer i = 0; i < Item->Count(); ++i) {
        TrptXMLItem* child = Item->GetItem(i);
        if (SameText(child->GetName(), "item"))
            serializer.ReadProperties(child->GetText(), Add());
    }
    // Comes after the loop, since Apply on a half-filled set would clear the names of styles still
    // to be read.
    Apply();
}

void TrptStyles::SaveToStream(TStream* Stream)
{
    TrptXMLDocument document;
    document.SetIndented(true);
    WriteXML(document.GetRoot());
    document.SaveToStream(Stream);
}

void TrptStyles::SaveToFile(const String& FileName)
{
    TFileStream stream(FileName, fmCreate);
    SaveToStream(&stream);
}

void TrptStyles::LoadFromStream(TStream* Stream)
{
    // Clearing precedes parsing, so the old styles are gone even if the document cannot be read.
    // With another root element Apply does not run, and the set keeps its own name.
    Clear();
    TrptXMLDocument document;
    document.LoadFromStream(Stream);
    if (SameText(document.GetRoot()->GetName(), "style"))
        ReadXML(document.GetRoot(), document.GetLegacyHeader());
}

void TrptStyles::LoadFromFile(const String& FileName)
{
    TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&stream);
}

// ---------------------------------------------------------------------------------------
// TrptStyleSheet

TrptStyleSheet::~TrptStyleSheet()
{
    Clear();
}

void TrptStyleSheet::Clear()
{
    sets_.clear();
}

void TrptStyleSheet::Delete(Integer Index)
{
    if (Index < 0 || Index >= Count())
        throw EListError("List index out of bounds (%d)", {Index});
    // Destroys the set, so pointers to it become invalid, and later sets move down by one index.
    sets_.erase(sets_.begin() + Index);
}

TrptStyles* TrptStyleSheet::Add()
{
    // The sheet owns the set. The vector holds pointers, so its growth does not move existing
    // sets.
    sets_.push_back(std::make_unique<TrptStyles>(nullptr));
    return sets_.back().get();
}

TrptStyles* TrptStyleSheet::GetItems(Integer Index) const
{
    // Tested before the conversion to size_t, which would turn a negative index into a huge one.
    if (Index < 0 || Index >= Count())
        throw EListError("List index out of bounds (%d)", {Index});
    return sets_[size_t(Index)].get();
}

TrptStyles* TrptStyleSheet::Find(const String& AName) const
{
    for (const auto& set : sets_)
        if (AnsiSameText(set->GetName(), AName))
            return set.get();
    return nullptr;
}

void TrptStyleSheet::GetStyleNames(TStrings* List) const
{
    List->Clear();
    for (const auto& set : sets_)
        List->Add(set->GetName());
}

void TrptStyleSheet::LoadFromStream(TStream* Stream)
{
    Clear();
    TrptXMLDocument document;
    document.LoadFromStream(Stream);
    TrptXMLItem* root = document.GetRoot();
    if (!SameText(root->GetName(), "stylesheet"))
        return;
    for (Integer i = 0; i < root->Count(); ++i)
        if (SameText(root->GetItem(i)->GetName(), "style"))
            Add()->ReadXML(root->GetItem(i), document.GetLegacyHeader());
}

void TrptStyleSheet::LoadFromFile(const String& FileName)
{
    TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&stream);
}

void PublishStyles()
{
    using S = TrptStyleItem;
    // The default of Color must match the constructor's clNone, as a value equal to the default is
    // not stored. Name is bound to SetName, so a name set through the property also passes the
    // duplicate test.
    plat::Published<S>()
        .Property("Name", &S::GetName, &S::SetName)
        .Property("Color", &S::GetColor, &S::SetColor).OfType(plat::ColorTypeInfo()).Default(clNone)
        .Property("Font", &S::GetFont, &S::SetFont)
        .Property("Frame", &S::GetFrame, &S::SetFrame);
}
