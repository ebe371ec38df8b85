// Report inheritance: a report that names an ancestor report file (ParentReport) holds
// the ancestor's objects, flagged as ancestor objects, and keeps a copy of the ancestor as
// loaded, so that saving writes only what differs from it ("inherited" elements).
#include "report/rptReport.h"

#include "platform/core/FileUtils.h"
#include "platform/core/Format.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "report/rptBands.h"
#include "report/rptOptions.h"
#include "report/rptPages.h"
#include "report/rptResources.h"
#include "report/rptXMLSerializer.h"
#include "script/Script.h"

#include <algorithm>
#include <set>
#include <vector>

namespace {

// The ancestor files being loaded, outermost first, by full name: an ancestor that is
// already among them would be loaded without end.
std::vector<String>& AncestorChain()
{
    static thread_local std::vector<String> chain;
    return chain;
}

// File names are compared as they are: two names differing only in letter case are two
// files.
bool InChain(const String& FullName)
{
    const std::vector<String>& chain = AncestorChain();
    return std::find(chain.begin(), chain.end(), FullName) != chain.end();
}

void SetAncestorFlags(TrptReport* Report, bool Value)
{
    Report->FromAncestor = Value;
    TList* all = Report->GetAllObjects();
    for (Integer i = 0; i < all->Count(); ++i)
        static_cast<TrptComponent*>(all->Get(i))->FromAncestor = Value;
}

// Removes its entries from the chain when the load ends, also by an exception.
class ChainScope {
public:
    void Push(const String& FullName)
    {
        AncestorChain().push_back(FullName);
        ++pushed_;
    }
    ~ChainScope()
    {
        for (; pushed_ > 0; --pushed_)
            AncestorChain().pop_back();
    }

private:
    Integer pushed_ = 0;
};

} // namespace

void TrptReport::SetParentReport(const String& Value)
{
    parentReport_ = Value;
    ancestorCopy_.reset();
    if (Value.empty()) {
        SetAncestorFlags(this, false);
        return;
    }

    const String fileName = fileName_;
    TrptXMLSerializer* serializer = currentSerializer_;
    // A relative name is looked for next to the report's file, then in the application
    // folder; a name with a drive, a share or from the root is taken as it is.
    String path = Value;
    const bool absolute = Value[0] == '/' || (Value.size() > 1 && Value[1] == ':') || Value.compare(0, 2, "\\\\") == 0;
    if (!absolute && Value.size() > 1) {
        path = ExtractFilePath(fileName) + Value;
        if (!FileExists(path))
            path = GetApplicationFolder() + Value;
    }

    const String full = ExpandFileName(path);
    ChainScope chain;
    if (AncestorChain().empty() && !fileName.empty())
        chain.Push(ExpandFileName(fileName));
    String error;
    if (InChain(full)) {
        error = Format(GetResources()->Get("clAncestorSelf"), {Value});
        Clear();
    } else if (OnLoadTemplate) {
        chain.Push(full);
        OnLoadTemplate(this, Value);
    } else {
        chain.Push(full);
        // The ancestor's errors join the inheriting file's, shown once when its read ends,
        // and an ancestor that does not read leaves the inheriting file to be read on.
        TStringList errors;
        errors.Assign(*errorLog_);
        const bool failed = loadFailed_;
        ++ancestorLoads_;
        struct Nested {
            Integer& depth;
            ~Nested() { --depth; }
        } nested{ancestorLoads_};
        if (!LoadFromFile(path, false))
            error = Format(GetResources()->Get(FileExists(path) ? "clAncestorUnreadable" : "clAncestorMissing"),
                           {Value});
        for (Integer i = 0; i < errors.Count(); ++i)
            errorLog_->Add(errors.Get(i));
        loadFailed_ = failed;
    }
    fileName_ = fileName;

    // The copy is made without the ancestor's name, so that it does not load the
    // ancestor again.
    ancestorCopy_ = std::make_unique<TrptReport>(nullptr);
    // Copies made here are not opened by a user: they do not ask for a password.
    ancestorCopy_->Reloading = true;
    parentReport_.clear();
    ancestorCopy_->AssignAll(this, true);
    for (Integer i = 0; i < ancestorCopy_->ChildCount(); ++i)
        if (auto* page = dynamic_cast<TrptReportPage*>(ancestorCopy_->Child(i)))
            page->SetPaperSize(256);
    SetAncestorFlags(this, true);

    parentReport_ = Value;
    currentSerializer_ = serializer;
    if (!error.empty())
        errorLog_->Add(error);
}

TrptComponent* TrptReport::GetAncestorObject(const String& Name)
{
    if (!ancestorCopy_)
        return nullptr;
    if (SameText(Name, GetName()))
        return ancestorCopy_.get();
    return ancestorCopy_->FindObject(Name);
}

std::function<TrptInheritClash()> rptInheritClashPrompt;

namespace {

// What a merge of the report's own content into the inherited report knows: whether
// clashing objects are dropped, and the child bands and subreport pages of the own
// content, which are merged with the band or subreport they belong to, wherever they
// stand in the list of their page or report.
struct MergeState {
    TrptReport* Report;
    bool Drop;
    std::set<TrptComponent*> Attached;
};

void Merge(MergeState& State, TrptComponent* Target, TrptComponent* Source);

// A new object of Source's class under Target, named like Source unless the report has
// that name already (it then gets a new one at the end).
TrptComponent* MakeLike(MergeState& State, TrptComponent* Target, TrptComponent* Source)
{
    auto* made = static_cast<TrptComponent*>(CreateObject(Source->ClassType(), Target));
    made->SetParent(Target);
    if (!Source->GetName().empty() && !State.Report->FindObject(Source->GetName()))
        made->SetName(Source->GetName());
    return made;
}

// The child bands hanging from Source, made anew beside Made and linked to it in the
// same order. Links go by object, not by name: a child band whose name the ancestor uses
// is renamed, and its name would otherwise find the ancestor's object.
void MergeChildChain(MergeState& State, TrptComponent* Target, TrptBand* Made, TrptChild* Chain)
{
    TrptBand* parent = Made;
    for (TrptChild *child = Chain, *next = nullptr; child; child = next) {
        next = child->GetChild();
        child->SetChild(nullptr);
        auto* made = static_cast<TrptChild*>(MakeLike(State, Target, child));
        Merge(State, made, child);
        parent->SetChild(made);
        parent = made;
    }
}

// A merged subreport shows a page of its own, new in the report, holding the source
// subreport's page: the page's name could otherwise find a page of the ancestor.
void MergeSubreportPage(MergeState& State, TrptSubreport* Made, TrptReportPage* SourcePage)
{
    auto* page = static_cast<TrptReportPage*>(CreateObject(SourcePage->ClassType(), State.Report));
    page->SetParent(State.Report);
    page->CreateUniqueName();
    const String name = page->GetName();
    Merge(State, page, SourcePage);
    page->SetName(name);
    Made->SetPage(page);
}

// Child, an object of the report's own content under Target's counterpart, merged into
// Target: a child whose name an object of the report has already is merged into that
// page, dropped, or kept without its name (it gets a new one at the end).
void MergeChild(MergeState& State, TrptComponent* Target, TrptComponent* Child)
{
    TrptComponent* existing = Child->GetName().empty() ? nullptr : State.Report->FindObject(Child->GetName());
    if (existing && dynamic_cast<TrptPage*>(existing)) {
        Merge(State, existing, Child);
        return;
    }
    auto* band = dynamic_cast<TrptBand*>(Child);
    TrptChild* chain = band ? band->GetChild() : nullptr;
    auto* subreport = dynamic_cast<TrptSubreport*>(Child);
    TrptReportPage* subreportPage = subreport ? subreport->GetPage() : nullptr;
    if (existing) {
        if (State.Drop) {
            // The child bands of a dropped band and the page of a dropped subreport
            // stay the report's own: they are merged as objects of their own.
            if (chain) {
                band->SetChild(nullptr);
                MergeChild(State, Target, chain);
            }
            if (subreportPage) {
                subreport->SetPage(nullptr);
                MergeChild(State, State.Report, subreportPage);
            }
            return;
        }
        Child->SetName(String());
    }
    TrptComponent* made = MakeLike(State, Target, Child);
    // The links are made by object after the properties, never through names.
    if (chain)
        band->SetChild(nullptr);
    if (subreportPage)
        subreport->SetPage(nullptr);
    Merge(State, made, Child);
    if (chain)
        MergeChildChain(State, Target, static_cast<TrptBand*>(made), chain);
    if (subreportPage)
        MergeSubreportPage(State, static_cast<TrptSubreport*>(made), subreportPage);
}

// Target takes Source's properties and, recursively, its children (the child bands and
// subreport pages with the band or subreport they belong to).
void Merge(MergeState& State, TrptComponent* Target, TrptComponent* Source)
{
    TrptXMLSerializer serializer(nullptr);
    serializer.WriteDefaults = Target != State.Report;
    serializer.ReadProperties(serializer.PropertiesToXML(Source), Target);
    for (Integer i = 0; i < Source->ChildCount(); ++i) {
        TrptComponent* child = Source->Child(i);
        if (!State.Attached.count(child))
            MergeChild(State, Target, child);
    }
}

// The child bands and subreport pages of the report's own content.
std::set<TrptComponent*> AttachedObjects(TrptReport* Own)
{
    std::set<TrptComponent*> attached;
    TList* all = Own->GetAllObjects();
    for (Integer i = 0; i < all->Count(); ++i) {
        auto* obj = static_cast<TrptComponent*>(all->Get(i));
        if (auto* band = dynamic_cast<TrptBand*>(obj))
            for (TrptChild* child = band->GetChild(); child; child = child->GetChild())
                attached.insert(child);
        if (auto* subreport = dynamic_cast<TrptSubreport*>(obj))
            if (subreport->GetPage())
                attached.insert(subreport->GetPage());
    }
    return attached;
}

// The comment lines around the ancestor's script in a script of that language.
std::pair<String, String> CommentMarks(const String& Language)
{
    if (SameText(Language, "C++Script") || SameText(Language, "JScript"))
        return {"/*", "*/"};
    if (SameText(Language, "BasicScript"))
        return {"/\\", "/\\"};
    if (SameText(Language, "PascalScript"))
        return {"{", "}"};
    return {String(), String()};
}

} // namespace

bool TrptReport::InheritFrom(const String& FileName, Integer Mode)
{
    // The report's own content, kept aside (without an ancestor name, so that the copy
    // loads none).
    auto own = std::make_unique<TrptReport>(nullptr);
    own->Reloading = true;
    const String ownParent = parentReport_;
    parentReport_.clear();
    own->AssignAll(this, true);
    parentReport_ = ownParent;

    SetParentReport(fileName_.empty() ? FileName : ExtractRelativePath(fileName_, FileName));

    for (Integer i = 0; i < dataSets_->GetCount(); ++i) {
        TrptDataSetItem* item = dataSets_->GetItem(i);
        if (!own->GetDataSets()->FindByName(item->GetDataSetName()))
            own->GetDataSets()->AddDataSet(item->GetDataSet());
    }

    bool clash = false;
    TList* ownObjects = own->GetAllObjects();
    for (Integer i = 0; i < ownObjects->Count() && !clash; ++i) {
        auto* obj = static_cast<TrptComponent*>(ownObjects->Get(i));
        clash = !dynamic_cast<TrptPage*>(obj) && !obj->GetName().empty() && FindObject(obj->GetName());
    }
    bool drop = Mode == 1;
    if (clash && Mode == 0) {
        const TrptInheritClash answer = rptInheritClashPrompt ? rptInheritClashPrompt() : TrptInheritClash::Cancel;
        if (answer == TrptInheritClash::Cancel) {
            // As before, but for the ancestor's name and copy.
            const String parent = parentReport_;
            std::unique_ptr<TrptReport> copy = std::move(ancestorCopy_);
            const bool reloading = Reloading;
            Reloading = true;
            AssignAll(own.get(), true);
            Reloading = reloading;
            parentReport_ = parent;
            ancestorCopy_ = std::move(copy);
            return false;
        }
        drop = answer == TrptInheritClash::DeleteDuplicates;
    }

    const String ancestorScript = scriptText_->GetText();
    MergeState state{this, drop, AttachedObjects(own.get())};
    Merge(state, this, own.get());
    const auto [open, close] = CommentMarks(script_->GetSyntaxType());
    scriptText_->Add(open);
    scriptText_->Add("**********Script from parent report**********");
    scriptText_->SetText(scriptText_->GetText() + ancestorScript);
    scriptText_->Add(close);

    TList* all = GetAllObjects();
    for (Integer i = 0; i < all->Count(); ++i) {
        auto* obj = static_cast<TrptComponent*>(all->Get(i));
        if (!dynamic_cast<TrptPage*>(obj) && obj->GetName().empty())
            obj->CreateUniqueName();
    }
    return true;
}
