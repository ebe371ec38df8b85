// The report's collaborators of a run, as the report and its script see them: the
// generation engine, which walks the pages and bands, and the prepared pages it fills.
// They point at each other; the report owns both. The state here is what system
// variables and scripts read while a report runs.
#pragma once

#include "platform/core/DateTime.h"
#include "platform/core/Variant.h"
#include "platform/rtti/Persistent.h"

#include <memory>

class TList;
class TrptCustomPreviewPages;
class TrptReport;

class TrptCustomEngine : public TPersistent {
    TALO_CLASS(TrptCustomEngine, TPersistent)
public:
    explicit TrptCustomEngine(TrptReport* AReport);
    ~TrptCustomEngine() override;

    // Runs the report into the prepared pages; true when they are complete.
    virtual bool Run() = 0;
    // The value of an aggregate call (SUM, AVG, MIN, MAX or COUNT) over the expression
    // text, for the band given by its handle (0: the band the call is shown in), with
    // the call's flags.
    virtual Variant CalcAggregate(const String& Name, const String& Expr, Integer Band, Integer Flags) = 0;

    TrptReport* GetReport() const { return report_; }
    // Objects told about every printed data record; emptied before each script
    // preparation.
    TList* GetNotifyList() const { return notifyList_.get(); }
    // The DoublePass engine option of the report.
    bool GetDoublePass() const;

    TrptCustomPreviewPages* PreviewPages = nullptr;
    Integer CurColumn = 1;
    Integer CurVColumn = 0;
    Extended CurX = 0;
    Extended CurY = 0;
    bool FinalPass = false;
    Extended PageHeight = 0;
    Extended PageWidth = 0;
    TDateTime StartDate = 0;
    TDateTime StartTime = 0;
    // 0 in the first pass; the first pass's page count in the final pass.
    Integer TotalPages = 0;
    bool SecondScriptCall = false;
    // Record number of the data band being output, restarting per group ("Line"), and
    // running through the run ("Line#").
    Integer LineNumber = 0;
    Integer LineThroughNumber = 0;
    // From the start of a run to its end.
    bool Running = false;

private:
    TrptReport* report_;
    std::unique_ptr<TList> notifyList_;
};

class TrptCustomPreviewPages : public TObject {
    TALO_CLASS(TrptCustomPreviewPages, TObject)
public:
    explicit TrptCustomPreviewPages(TrptReport* AReport) : report_(AReport) {}

    // The logical number of the current page and the total of its logical run.
    virtual Integer LogicalPageNumber() = 0;
    virtual Integer LogicalPageTotal() = 0;

    TrptReport* GetReport() const { return report_; }

    TrptCustomEngine* Engine = nullptr;
    // Index of the page being written; -1 without pages.
    Integer CurrentPage = -1;
    // The outline of the pages, owned by them (scripts reach it as "Outline").
    TObject* Outline = nullptr;

private:
    TrptReport* report_;
};
