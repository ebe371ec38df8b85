// A report made of other reports: prepared one after another into one page sequence, or
// their prepared pages taken page by page or report by report.
#pragma once

#include "report2/objects/R2_Report.h"

#include <initializer_list>
#include <vector>

TALO_ENUM(TR2CompositeMode, rmReportPerReport, rmPagePerPage);

class TR2CompositeReport;

// The reports a composite joins, in order; not owned. A report put in the list tells the
// composite when it goes, and leaves the list then.
class TR2ReportList {
public:
    explicit TR2ReportList(TR2CompositeReport* Composite) : composite_(Composite) {}
    TR2ReportList(const TR2ReportList&) = delete;
    TR2ReportList& operator=(std::initializer_list<TR2Report*> Reports);
    void push_back(TR2Report* Report);
    void Remove(TR2Report* Report);
    TR2Report* operator[](size_t Index) const { return reports_[Index]; }
    size_t size() const { return reports_.size(); }
    bool empty() const { return reports_.empty(); }
    std::vector<TR2Report*>::const_iterator begin() const { return reports_.begin(); }
    std::vector<TR2Report*>::const_iterator end() const { return reports_.end(); }
    const std::vector<TR2Report*>& Items() const { return reports_; }

private:
    TR2CompositeReport* composite_;
    std::vector<TR2Report*> reports_;
};

class TR2CompositeReport : public TR2Report {
    TALO_CLASS(TR2CompositeReport, TR2Report)
public:
    explicit TR2CompositeReport(TComponent* AOwner);
    ~TR2CompositeReport() override;

    // Page by page switches the progress form off.
    TR2CompositeMode GetCompositeMode() const { return compositeMode_; }
    void SetCompositeMode(TR2CompositeMode Value);

    void DoPrepareReport() override;
    std::vector<TR2Report*> MemberReports() const override { return Reports.Items(); }
    // Empties the list of the reports' pages and clears the reports' prepared pages.
    void ClearCompositePages();
    // The reports' prepared pages, page by page or report by report (shared, not copied).
    void CollectPages();

    // The reports joined, in order. One that goes leaves the list, and the prepared pages
    // taken from the reports go with it (they were its pages, or pages beside them).
    TR2ReportList Reports{this};
    bool ShowPreparedReports = false;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TR2CompositeMode compositeMode_ = rmReportPerReport;
    bool running_ = false;    // while its run is under way
    bool clearing_ = false;   // while its members' pages are cleared
};

void PublishCompositeReport();
