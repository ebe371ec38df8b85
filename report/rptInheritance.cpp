// Report inheritance: a report that names an ancestor report file (ParentReport) holds
// the ancestor's objects, flagged as ancestor objects, and keeps a copy of the ancestor as
// loaded, so that saving writes only what differs from it ("inherited" elements).
#include "report/rptReport.h"

#include "platform/core/FileUtils.h"
#include "platform/core/Format.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "report/rptPages.h"
#include "report/rptXMLSerializer.h"

#include <algorithm>
#include <vector>

namespace {

// The ancestor files being loaded, outermost first, by full name: an ancestor that is
// already among them would be loaded without end.
std::vector<String>& AncestorChain()
{
    static thread_local std::vector<String> chain;
    return chain;
}

bool InChain(const String& FullName)
{
    const std::vector<String>& chain = AncestorChain();
    return std::any_of(chain.begin(), chain.end(), [&](const String& s) { return SameText(s, FullName); });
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
        error = Format("The ancestor report %s inherits from itself", {Value});
        Clear();
    } else {
        chain.Push(full);
        if (!LoadFromFile(path, false))
            error = FileExists(path) ? Format("The ancestor report %s cannot be read", {Value})
                                     : Format("The ancestor report %s does not exist", {Value});
    }
    fileName_ = fileName;

    // The copy is made without the ancestor's name, so that it does not load the
    // ancestor again.
    ancestorCopy_ = std::make_unique<TrptReport>(nullptr);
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
