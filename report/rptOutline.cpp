// The outline and the alias dictionary of prepared pages.
#include "report/rptPreviewPages.h"

#include "platform/core/Strings.h"
#include "report/rptXML.h"

#include <algorithm>

// ---------------------------------------------------------------------------------------
// TrptDictionary

void TrptDictionary::Clear()
{
    // An alias entry holds an index into sources_, so the two containers are emptied together: an
    // alias that outlived its source would index past the end.
    aliases_.clear();
    sources_.clear();
}

// Each call appends a source, also for a known alias, whose former source then stays in sources_
// with no alias pointing to it. Rows are not removed one by one, because that would shift the
// indexes other aliases hold.
void TrptDictionary::AddEntry(const String& Alias, const String& SourcePath, TrptComponent* Obj)
{
    sources_.push_back({SourcePath, Obj});
    // An alias added again (in any case) keeps its first spelling and takes the new source.
    auto [entry, added] = aliases_.try_emplace(UpperCase(Alias), Alias, sources_.size() - 1);
    if (!added)
        entry->second.source = sources_.size() - 1;
}

String TrptDictionary::AddUniqueEntry(const String& Stem, const String& SourcePath, TrptComponent* Obj)
{
    const String alias = MakeUniqueName(Stem);
    AddEntry(alias, SourcePath, Obj);
    return alias;
}

// The result is free at the moment of the call but is not reserved; AddUniqueEntry adds it
// straight away. Case is ignored in the test, while the returned name keeps the spelling of Stem.
String TrptDictionary::MakeUniqueName(const String& Stem) const
{
    // Digits have no case: the upper-case stem and the number make the folded alias.
    const String stem = UpperCase(Stem);
    auto used = [&](Integer n) { return aliases_.count(stem + IntToStr(n)) != 0; };
    // Halving finds a starting point near the numbers in use without counting up from 1. With 1 to
    // 3 taken, n falls from 10000 through 9 and 4 to 2, which is used, and the second loop climbs
    // to 4. With none taken, n ends at 1 and is returned as it is.
    Integer n = 10000;
    while (n > 1 && !used(n))
        n /= 2;
    while (used(n))
        ++n;
    return Stem + IntToStr(n);
}

// Null means either that the alias is unknown or that its object was forgotten through
// ForgetObject.
TrptComponent* TrptDictionary::GetSourceObject(const String& Alias) const
{
    auto found = aliases_.find(UpperCase(Alias));
    return found == aliases_.end() ? nullptr : sources_[found->second.source].object;
}

// Only the pointer goes: alias and path remain, so GetSourcePath still answers. The loop runs to
// the end because one object may stand behind several sources.
void TrptDictionary::ForgetObject(const TrptComponent* Obj)
{
    for (Source& source : sources_)
        if (source.object == Obj)
            source.object = nullptr;
}

String TrptDictionary::GetSourcePath(const String& Alias) const
{
    auto found = aliases_.find(UpperCase(Alias));
    return found == aliases_.end() ? String() : sources_[found->second.source].path;
}

// Walking the aliases rather than sources_ leaves out sources that a repeated alias has replaced.
// The pairs carry the first spelling and are sorted by it without regard to case.
std::vector<std::pair<String, String>> TrptDictionary::Entries() const
{
    std::vector<std::pair<String, String>> entries;
    entries.reserve(aliases_.size());
    for (const auto& [folded, alias] : aliases_)
        entries.emplace_back(alias.name, sources_[alias.source].path);
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return CompareText(a.first, b.first) < 0; });
    return entries;
}

// ---------------------------------------------------------------------------------------
// TrptOutline

namespace {

// A missing or unreadable number counts as 0.
Integer IntProp(TrptXMLItem* Item, const char* Name)
{
    return StrToIntDef(Item->GetProp(Name), 0);
}

// Page and top of an entry and of everything below it.
void MoveEntry(TrptXMLItem* Item, Integer Delta)
{
    // The page number rises by exactly one, while the same Delta for the whole subtree keeps the
    // distances within it. Moving an entry from top 700 to 40 gives -660, so a child at 720 lands
    // at 60.
    Item->SetProp("page", IntToStr(IntProp(Item, "page") + 1));
    Item->SetProp("top", IntToStr(IntProp(Item, "top") + Delta));
    for (Integer i = 0; i < Item->Count(); ++i)
        MoveEntry(Item->GetItem(i), Delta);
}

} // namespace

TrptOutline::TrptOutline(TrptPreviewPages* APreviewPages) : TrptCustomOutline(APreviewPages), pages_(APreviewPages)
{
}

// The node is created on first use, so callers never have to check for a document without an
// outline.
TrptXMLItem* TrptOutline::RootNode()
{
    return pages_->GetDocument()->GetRoot()->FindOrAddItem("outline");
}

Integer TrptOutline::ItemCount()
{
    return CurrentItem ? CurrentItem->Count() : 0;
}

// The new item becomes the current one, so a following AddItem nests below it. For a sibling,
// LevelUp has to be called in between.
void TrptOutline::AddItem(const String& Text, Integer Top)
{
    TrptXMLItem* parent = CurrentItem ? CurrentItem : RootNode();
    TrptXMLItem* item = parent->Add();
    item->SetName("item");
    item->SetProp("text", Text);
    item->SetProp("page", IntToStr(pages_->CurrentPage));
    item->SetProp("top", IntToStr(Top));
    CurrentItem = item;
}

void TrptOutline::EnterItem(Integer Index)
{
    if (CurrentItem && Index >= 0 && Index < CurrentItem->Count())
        CurrentItem = CurrentItem->GetItem(Index);
}

void TrptOutline::LevelRoot()
{
    CurrentItem = RootNode();
}

void TrptOutline::LevelUp()
{
    // The climb stops at the outline node; one step further would reach the document's root and
    // put entries beside the outline.
    if (CurrentItem && CurrentItem != RootNode() && CurrentItem->GetParent())
        CurrentItem = CurrentItem->GetParent();
}

// With no such item the output arguments are left untouched. A page or top that is absent or not a
// number likewise keeps the value the caller passed in.
void TrptOutline::ReadItem(Integer Index, String& Text, Integer& Page, Integer& Top)
{
    if (!CurrentItem || Index < 0 || Index >= CurrentItem->Count())
        return;
    TrptXMLItem* item = CurrentItem->GetItem(Index);
    Text = item->GetProp("text");
    const String page = item->GetProp("page");
    if (!page.empty())
        Page = StrToIntDef(page, Page);
    const String top = item->GetProp("top");
    if (!top.empty())
        Top = StrToIntDef(top, Top);
}

// From is the entry before the one that moves: its next sibling goes to the following page with
// everything below it, and its top becomes NewTop. Nothing happens when From is null, has no
// parent or is the last child.
void TrptOutline::MoveItemsToPage(TrptXMLItem* From, Integer NewTop)
{
    TrptXMLItem* parent = From ? From->GetParent() : nullptr;
    if (!parent)
        return;
    const Integer index = parent->IndexOf(From) + 1;
    if (index <= 0 || index >= parent->Count())
        return;
    TrptXMLItem* next = parent->GetItem(index);
    MoveEntry(next, NewTop - IntProp(next, "top"));
}

// Gives null when the current item has no children, which MoveItemsToPage accepts as its From.
TrptXMLItem* TrptOutline::LastItem()
{
    return CurrentItem && CurrentItem->Count() > 0 ? CurrentItem->GetItem(CurrentItem->Count() - 1) : nullptr;
}
