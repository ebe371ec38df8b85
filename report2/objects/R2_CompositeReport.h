// A report made of other reports: prepared one after another into one page sequence, or
// their prepared pages taken page by page or report by report.
#pragma once

#include "report2/objects/R2_Report.h"

#include <vector>

TALO_ENUM(TR2CompositeMode, rmReportPerReport, rmPagePerPage);

class TR2CompositeReport : public TR2Report {
    TALO_CLASS(TR2CompositeReport, TR2Report)
public:
    explicit TR2CompositeReport(TComponent* AOwner);
    ~TR2CompositeReport() override;

    // Page by page switches the progress form off.
    TR2CompositeMode GetCompositeMode() const { return compositeMode_; }
    void SetCompositeMode(TR2CompositeMode Value);

    void DoPrepareReport() override;
    std::vector<TR2Report*> MemberReports() const override { return Reports; }
    // Empties the list of the reports' pages and clears the reports' prepared pages.
    void ClearCompositePages();
    // The reports' prepared pages, page by page or report by report (shared, not copied).
    void CollectPages();

    // The reports joined, in order; not owned (they must outlive the prepared pages).
    std::vector<TR2Report*> Reports;
    bool ShowPreparedReports = false;

private:
    TR2CompositeMode compositeMode_ = rmReportPerReport;
    bool running_ = false;    // while its run is under way
    bool clearing_ = false;   // while its members' pages are cleared
};

void PublishCompositeReport();
