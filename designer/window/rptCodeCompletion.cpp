/*
 * Resolves a dotted name to a class and lists that class's members for completion.
 * rptCodeCompletion splits the name with NameParts, takes a live object for the first part from
 * StartObject, and from there follows only declared types through the script's class records,
 * without reading any property. ListMembers then turns the descriptions of the class reached into
 * sorted entries, each with its kind beside it.
 */
#include "designer/window/rptCodeCompletion.h"

#include "platform/core/Lists.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "report/rptEngine.h"
#include "report/rptReport.h"
#include "script/HostClasses.h"
#include "script/Languages.h"
#include "script/Script.h"
#include "script/ScriptXML.h"

#include <cstdint>
#include <vector>

namespace {

// The parts of a dotted name, each trimmed of blanks.
std::vector<String> NameParts(const String& Name)
{
    // There is always at least one part, so the caller may read parts[0]. "Memo1. Font" gives
    // "Memo1" and "Font", while "Memo1." gives "Memo1" and an empty part.
    std::vector<String> parts;
    size_t start = 0;
    for (;;) {
        const size_t dot = Name.find('.', start);
        parts.push_back(Trim(Name.substr(start, dot == String::npos ? String::npos : dot - start)));
        if (dot == String::npos) return parts;
        start = dot + 1;
    }
}

// The object a completion starts from; nullptr when the name stands for none.
TObject* StartObject(TrptReport* Report, const String& Name)
{
    // The three fixed names are tested first, so they win over a report object of the same name.
    if (SameText(Name, "Report")) return Report;
    if (SameText(Name, "Engine")) return Report->GetEngine();
    if (SameText(Name, "Outline")) return Report->GetPreviewPages() ? Report->GetPreviewPages()->GetOutline() : nullptr;
    // An empty part (".Memo1") would match an object without a name.
    return Name.empty() ? nullptr : Report->FindObject(Name);
}

TObject* KindObject(Integer Kind)
{
    // The number itself is stored in the pointer. It refers to no object: readers must cast it
    // back to an integer and never dereference or free it.
    return reinterpret_cast<TObject*>(static_cast<intptr_t>(Kind));
}

// A member's description without its leading word, and the kind the word stands for.
String ShortenedDescription(String Text, Integer& Kind)
{
    struct Prefix {
        const char* Word;
        Integer Kind;
    };
    static const Prefix prefixes[] = {{"property ", rptCompletionProperty},
                                      {"index property ", rptCompletionProperty},
                                      {"procedure ", rptCompletionProcedure},
                                      {"function ", rptCompletionFunction}};
    Kind = rptCompletionOther;
    for (const Prefix& prefix : prefixes) {
        const String word = prefix.Word;
        // "property Left" becomes "Left" with the property kind. A text with none of the words
        // stays whole and keeps the kind "other".
        if (Text.compare(0, word.size(), word) == 0) {
            Text.erase(0, word.size());
            Kind = prefix.Kind;
        }
    }
    return Text;
}

void ListMembers(const TscScript* Script, const TscClassVariable* Class, TStrings* List)
{
    TscXMLItem descriptions;
    ListClassMembers(Script, Class->HostClass, &descriptions);
    // A member declared by more than one class record is listed once.
    TStringList texts;
    // Duplicates are dropped while the leading words are still there, so only entirely equal
    // descriptions merge.
    texts.SetSorted(true);
    texts.SetDuplicates(dupIgnore);
    for (Integer i = 0; i < descriptions.Count(); ++i) texts.Add(descriptions.GetItems(i)->GetProp("text"));
    // A second sorted list is needed because taking off the words changes the order: "function
    // Zoom" sorts before "property Align", but "Align" before "Zoom". Entries that become equal
    // only now are both kept, since their kinds may differ.
    TStringList entries;
    entries.SetSorted(true);
    entries.SetDuplicates(dupAccept);
    for (Integer i = 0; i < texts.GetCount(); ++i) {
        Integer kind = rptCompletionOther;
        const String text = ShortenedDescription(texts.Get(i), kind);
        entries.AddObject(text, KindObject(kind));
    }
    List->Assign(entries);
}

} // namespace

void rptCodeCompletion(TrptReport* Report, const String& Name, TStrings* List)
{
    if (Name.empty()) {
        List->Clear();
        TList* all = Report->GetAllObjects();
        for (Integer i = 0; i < all->Count(); ++i) {
            auto* object = static_cast<TrptComponent*>(all->Get(i));
            // Scripts know the named objects only.
            if (!object->GetName().empty()) List->Add(object->GetName() + " : " + object->ClassName());
        }
        return;
    }
    const std::vector<String> parts = NameParts(Name);
    const TObject* start = StartObject(Report, parts[0]);
    String className = start ? String(start->ClassName()) : String();
    const TscScript* script = Report->GetScript();
    // For "Memo1.Font" the class of Memo1 is looked up, then its member Font, whose type text
    // becomes the next class name. An unknown class or member empties the name, which ends the
    // walk.
    for (size_t i = 1; i < parts.size() && !className.empty(); ++i) {
        const TscClassVariable* current = script->FindClass(className);
        const TscCustomVariable* member = current ? current->FindMember(parts[i]) : nullptr;
        className = member ? member->TypeText : String();
    }
    if (className.empty()) return;
    if (const TscClassVariable* found = script->FindClass(className)) ListMembers(script, found, List);
}
