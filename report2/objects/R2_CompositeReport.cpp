// The composite report.
#include "report2/objects/R2_CompositeReport.h"

#include "platform/rtti/TypInfo.h"
#include "report2/objects/R2_EndPages.h"
#include "report2/objects/R2_Pages.h"

#include <algorithm>

namespace {

// Builds one page sequence out of the member reports in one of two ways. DoPrepareReport runs each
// member with the composite as its master, or, in page-per-page mode or when the members are
// already prepared, hands over to CollectPages, which shares the members' own pages. Only
// CollectPages installs the OnClear handler, so a set handler means the pages are borrowed, and
// Notification relies on that to give them back. The flags running_ and clearing_ stop a composite
// that reaches itself through its members.
TR2ReportPage* FirstReportPage(TR2Report* Report)
{
    for (Integer i = 0; i < Report->GetPages()->Count(); ++i)
        if (auto* page = dynamic_cast<TR2ReportPage*>(Report->GetPages()->GetPages(i)))
            return page;
    return nullptr;
}

TR2ReportPage* LastReportPage(TR2Report* Report)
{
    for (Integer i = Report->GetPages()->Count() - 1; i >= 0; --i)
        if (auto* page = dynamic_cast<TR2ReportPage*>(Report->GetPages()->GetPages(i)))
            return page;
    return nullptr;
}

}  // namespace

TR2ReportList& TR2ReportList::operator=(std::initializer_list<TR2Report*> Reports)
{
    // Remove erases from reports_, so the loop walks a copy; walking the vector itself would use
    // invalidated iterators.
    for (TR2Report* report : std::vector<TR2Report*>(reports_))
        Remove(report);
    for (TR2Report* report : Reports)
        push_back(report);
    return *this;
}

void TR2ReportList::push_back(TR2Report* Report)
{
    reports_.push_back(Report);
    if (Report)
        Report->FreeNotification(composite_);
}

// Takes out every occurrence, since push_back accepts the same report twice; a report not in the
// list changes nothing.
void TR2ReportList::Remove(TR2Report* Report)
{
    reports_.erase(std::remove(reports_.begin(), reports_.end(), Report), reports_.end());
}

TR2CompositeReport::TR2CompositeReport(TComponent* AOwner) : TR2Report(AOwner) {}

void TR2CompositeReport::Notification(TComponent* AComponent, TOperation Operation)
{
    TR2Report::Notification(AComponent, Operation);
    if (Operation != opRemove || std::find(Reports.begin(), Reports.end(), AComponent) == Reports.end())
        return;
    // The pages taken from the reports are given back before one of them goes.
    if (GetEndPages()->OnClear)
        GetEndPages()->Clear();
    // The cast needs no type check: the search above matched this pointer against the list, which
    // holds only TR2Report objects.
    Reports.Remove(static_cast<TR2Report*>(AComponent));
}

// The handler captures this, so it is dropped before the composite's own part is destroyed.
TR2CompositeReport::~TR2CompositeReport() { GetEndPages()->OnClear = nullptr; }

// Going back to rmReportPerReport does not switch ShowProgress on again.
void TR2CompositeReport::SetCompositeMode(TR2CompositeMode Value)
{
    compositeMode_ = Value;
    if (Value == rmPagePerPage)
        ShowProgress = false;
}

void TR2CompositeReport::ClearCompositePages()
{
    GetEndPages()->Release();
    // A member that leads back here (a composite among its members) finds the list empty.
    if (clearing_)
        return;
    clearing_ = true;
    struct Done {
        bool& clearing;
        ~Done() { clearing = false; }
    } done{clearing_};
    for (TR2Report* report : Reports)
        report->GetEndPages()->Clear();
}

void TR2CompositeReport::CollectPages()
{
    if (!ShowPreparedReports)
        for (TR2Report* report : Reports) {
            SetMasterReport(report);
            report->PrepareReport();
        }
    SetMasterReport(nullptr);
    // The handler is dropped before Clear and set again after it; left in place it would lead to
    // ClearCompositePages and wipe the members' pages just prepared.
    GetEndPages()->OnClear = nullptr;
    GetEndPages()->Clear();
    GetEndPages()->OnClear = [this] { ClearCompositePages(); };
    if (compositeMode_ == rmPagePerPage) {
        // Round k takes page k of each member that still has one; members with 2 and 3 pages give
        // A0 B0 A1 B1 B2. The first round that adds nothing ends the loop, which also covers an
        // empty list.
        for (Integer k = 0;; ++k) {
            bool added = false;
            for (TR2Report* report : Reports)
                if (k < report->GetEndPages()->Count()) {
                    GetEndPages()->AddShared(report->GetEndPages(), k);
                    added = true;
                }
            if (!added)
                break;
        }
    } else {
        for (TR2Report* report : Reports)
            for (Integer i = 0; i < report->GetEndPages()->Count(); ++i)
                GetEndPages()->AddShared(report->GetEndPages(), i);
    }
}

void TR2CompositeReport::DoPrepareReport()
{
    // A composite among its own members (or among theirs) would run itself without end:
    // the run fails.
    if (running_ || std::find(Reports.begin(), Reports.end(), this) != Reports.end()) {
        ErrorFlag = Terminated = true;
        ErrorText = Format("The composite report %s contains itself", {GetName()});
        return;
    }
    running_ = true;
    struct Done {
        bool& running;
        ~Done() { running = false; }
    } done{running_};
    SetMasterReport(nullptr);
    GetEndPages()->OnClear = nullptr;
    if (compositeMode_ == rmPagePerPage || ShowPreparedReports) {
        CollectPages();
        TotalPages = GetEndPages()->Count();
        return;
    }
    GetEndPages()->Clear();
    CurPageNo = 0;
    for (size_t i = 0; i < Reports.size(); ++i) {
        TR2Report* report = Reports[i];
        TR2Report* next = i + 1 < Reports.size() ? Reports[i + 1] : nullptr;
        CompositeContinue = false;
        if (next) {
            TR2ReportPage* first = FirstReportPage(next);
            if (first && first->PrintToPrevPage) {
                CompositeContinue = true;
                // This is decided before the current member runs, so last comes from earlier
                // members; when it is null, the current member's last design page is compared
                // instead. A different orientation or paper size cancels the continuation.
                TR2EndPage* last = GetEndPages()->GetPages(GetEndPages()->Count() - 1);
                TR2ReportPage* lastDesign = LastReportPage(report);
                if (last && (last->Orientation != first->Orientation || last->PaperSize != Word(first->PaperSize)))
                    CompositeContinue = false;
                else if (!last && lastDesign &&
                         (lastDesign->Orientation != first->Orientation || lastDesign->PaperSize != first->PaperSize))
                    CompositeContinue = false;
            }
        }
        // The member's pages go to this report while it runs.
        report->SetMasterReport(this);
        try {
            report->DoPrepareReport();
        } catch (...) {
            // The member must not keep the composite as its master when the run fails.
            report->SetMasterReport(nullptr);
            throw;
        }
        report->SetMasterReport(nullptr);
        // The first failing member's text is kept, and a member's error alone does not end the
        // loop.
        if (report->ErrorFlag && !ErrorFlag) {
            ErrorFlag = true;
            ErrorText = report->ErrorText;
        }
        // The next member finds in ContinuePrev what was decided for this pair; after the last
        // member it is false.
        ContinuePrev = CompositeContinue;
        CompositeContinue = false;
        // The run is the composite's: only its own stop (Cancel, an error) ends it.
        if (Terminated)
            break;
    }
    TotalPages = GetEndPages()->Count();
}

void PublishCompositeReport()
{
    using C = TR2CompositeReport;
    // The defaults stated here match the fields' initial values in the class and have to change
    // together with them.
    plat::Published<C>()
        .Property("CompositeMode", &C::GetCompositeMode, &C::SetCompositeMode)
        .Default(rmReportPerReport)
        .Property("ShowPreparedReports", [](C* c) { return c->ShowPreparedReports; },
                  [](C* c, bool v) { c->ShowPreparedReports = v; })
        .Default(false);
}
