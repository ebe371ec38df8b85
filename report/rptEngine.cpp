// The engine's runs and passes, the page loop and the page frame (headers, footers,
// overlays, summary, columns, breaks) and the output of one band.
#include "report/rptEngine.h"

#include "platform/core/Lists.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/rtti/TypInfo.h"
#include "report/rptAggregates.h"
#include "report/rptBands.h"
#include "report/rptDialog.h"
#include "report/rptMemoView.h"
#include "report/rptOptions.h"
#include "report/rptPages.h"
#include "report/rptPreviewPages.h"
#include "report/rptReport.h"
#include "report/rptUtils.h"

#include <cmath>

TrptCustomEngine::TrptCustomEngine(TrptReport* AReport) : report_(AReport), notifyList_(std::make_unique<TList>())
{
}

TrptCustomEngine::~TrptCustomEngine() = default;

bool TrptCustomEngine::GetDoublePass() const
{
    return report_ && report_->GetEngineOptions()->GetDoublePass();
}

// Registers the engine's run state by name with a getter and setter for each value. DoublePass has
// a getter alone, because its value comes from the report's options. The setters write the
// engine's fields directly, so setting CurY by name moves the place of the next band.
void PublishEngine()
{
    using E = TrptCustomEngine;
    plat::Published<E>()
        .Property("CurColumn", [](E* e) { return e->CurColumn; }, [](E* e, Integer v) { e->CurColumn = v; })
        .Property("CurVColumn", [](E* e) { return e->CurVColumn; }, [](E* e, Integer v) { e->CurVColumn = v; })
        .Property("CurX", [](E* e) { return e->CurX; }, [](E* e, Extended v) { e->CurX = v; })
        .Property("CurY", [](E* e) { return e->CurY; }, [](E* e, Extended v) { e->CurY = v; })
        .Property("DoublePass", &E::GetDoublePass)
        .Property("FinalPass", [](E* e) { return e->FinalPass; }, [](E* e, bool v) { e->FinalPass = v; })
        .Property("PageHeight", [](E* e) { return e->PageHeight; }, [](E* e, Extended v) { e->PageHeight = v; })
        .Property("PageWidth", [](E* e) { return e->PageWidth; }, [](E* e, Extended v) { e->PageWidth = v; })
        .DateProperty("StartDate", [](E* e) { return e->StartDate; }, [](E* e, TDateTime v) { e->StartDate = v; })
        .DateProperty("StartTime", [](E* e) { return e->StartTime; }, [](E* e, TDateTime v) { e->StartTime = v; })
        .Property("TotalPages", [](E* e) { return e->TotalPages; }, [](E* e, Integer v) { e->TotalPages = v; })
        .Property("SecondScriptCall", [](E* e) { return e->SecondScriptCall; },
                  [](E* e, bool v) { e->SecondScriptCall = v; });
}

TrptCustomEngine* TrptCustomOutline::GetEngine() const
{
    return previewPages_ ? previewPages_->Engine : nullptr;
}

TrptCustomPreviewPages::TrptCustomPreviewPages(TrptReport* AReport) : report_(AReport)
{
}

TrptCustomPreviewPages::~TrptCustomPreviewPages() = default;

// Takes out the first entry for the band and stops there, since erase leaves the iterator
// unusable. A band that was added twice keeps its later entry, and a band not in the list changes
// nothing.
void TrptHeaderList::RemoveBand(TrptBand* Band)
{
    for (auto it = items_.begin(); it != items_.end(); ++it)
        if (it->Band == Band) {
            items_.erase(it);
            return;
        }
}

namespace {

// The report pages of a report (dialog and data pages left out), in page order.
std::vector<TrptReportPage*> ReportPages(TrptReport* report)
{
    std::vector<TrptReportPage*> pages;
    for (Integer i = 0; i < report->GetPagesCount(); ++i)
        if (auto* page = dynamic_cast<TrptReportPage*>(report->GetPages(i)))
            pages.push_back(page);
    return pages;
}

} // namespace

TrptEngine::TrptEngine(TrptReport* AReport)
    : TrptCustomEngine(AReport), aggregates_(std::make_unique<TrptAggregateList>(AReport))
{
}

TrptEngine::~TrptEngine() = default;

// ---------------------------------------------------------------------------------------
// Runs and passes

bool TrptEngine::Run()
{
    // The two try blocks pair different steps. The inner one sends OnStopReport once OnStartReport
    // has returned, and the outer one calls FinishRun even when PrepareRun fails or throws. The
    // result stays false when PrepareRun logs an error or the dialogs are cancelled.
    TrptReport* report = GetReport();
    bool result = false;
    cancelled_ = false;
    try {
        if (PrepareRun()) {
            report->GetDataSets()->Initialize();
            report->DoNotifyEvent(report, report->OnStartReport);
            try {
                if (RunDialogPages()) {
                    result = true;
                    // Every report page, hidden and subreport pages included, is registered and
                    // searched for its aggregates before the first pass outputs anything.
                    for (TrptReportPage* page : ReportPages(report)) {
                        CurrentPage = page;
                        PreviewPages->RegisterSourcePage(page);
                        aggregates_->CollectFromPage(page);
                    }
                    // A single-pass run is final from the start. With two passes the first runs
                    // with FinalPass false and TotalPages 0, so a page total is known only in the
                    // second.
                    FinalPass = !GetDoublePass();
                    TotalPages = 0;
                    PreviewPages->StartPass();
                    RunReportPages();
                    if (GetDoublePass() && !report->GetTerminated()) {
                        // The count is read before the output of the first pass is discarded. The
                        // aggregates start again as well, or the second pass would add its values
                        // on top of those of the first. A run stopped in the first pass gets no
                        // second one.
                        TotalPages = PreviewPages->PageCount();
                        PreviewPages->DiscardPassOutput();
                        aggregates_->ResetAll();
                        FinalPass = true;
                        RunReportPages();
                    }
                    // The last logical run learns its total too (a two-pass run knows
                    // the totals from its first pass already).
                    PreviewPages->CloseLogicalRun();
                }
            } catch (...) {
                report->DoNotifyEvent(report, report->OnStopReport);
                throw;
            }
            report->DoNotifyEvent(report, report->OnStopReport);
        }
    } catch (...) {
        FinishRun();
        throw;
    }
    FinishRun();
    // A stopped run has produced part of the report only.
    if (result && report->GetTerminated()) {
        // Set only for a run that got past its dialogs and was then terminated. One ended by a
        // logged error or by Cancel has a false result already and does not count as cancelled.
        cancelled_ = true;
        result = false;
    }
    return result;
}

// Resets the state left by an earlier run, builds the band trees and checks the data sets. It
// returns false when the error log holds anything, including entries that were there before the
// call.
bool TrptEngine::PrepareRun()
{
    TrptReport* report = GetReport();
    CarriedFooterHeight = 0;
    UseCarriedFooter = false;
    PreviewPages->StartRun();
    PreviewPages->AddPageMode = 1;
    StartDate = Date();
    StartTime = Time();
    Running = true;
    KeepActive = false;
    KeepOwner = nullptr;
    KeepingHeader = false;
    KeepingFooter = false;
    CurVColumn = 0;
    aggregates_->Clear();

    const std::vector<TrptReportPage*> pages = ReportPages(report);
    // BuildBandTree takes no page, so CurrentPage must be set first. The trees of all pages are
    // built before the checks below read DependentBands.
    for (TrptReportPage* page : pages) {
        CurrentPage = page;
        BuildBandTree();
    }

    TStringList* errors = report->GetErrorLog();
    TrptDataSet* reportDataSet = report->GetDataSet();
    // Nested loops cannot share a data set. The inner loop calls First and runs to Eof, so the
    // outer loop would end after a single record. The null tests keep two absent data sets from
    // counting as equal. A clash with the page ends the whole check, while a clash with a band
    // ends it for that page only.
    for (TrptReportPage* page : pages) {
        CurrentPage = page;
        TrptDataSet* pageDataSet = page->GetDataSet();
        if (reportDataSet && reportDataSet == pageDataSet) {
            errors->Add("Cannot use the same dataset for Report.DataSet and Page.DataSet");
            break;
        }
        for (TrptBand* band : page->DependentBands) {
            TrptDataSet* ds = static_cast<TrptDataBand*>(band)->GetDataSet();
            if (reportDataSet && ds == reportDataSet) {
                errors->Add("Cannot use the same dataset for Report.DataSet and Band.DataSet");
                break;
            }
            if (pageDataSet && ds == pageDataSet) {
                errors->Add("Cannot use the same dataset for Page.DataSet and Band.DataSet");
                break;
            }
        }
    }
    return errors->Count() == 0;
}

// The preview pages are closed and Running is cleared on both paths, so an error from ReleaseAll
// does not leave the engine marked as running.
void TrptEngine::FinishRun()
{
    try {
        GetReport()->GetDataSets()->ReleaseAll();
    } catch (...) {
        PreviewPages->FinishRun();
        Running = false;
        throw;
    }
    PreviewPages->FinishRun();
    Running = false;
    // The items point at bands that may not outlive the run (a report reads itself back).
    aggregates_->Clear();
    reprintList_.Clear();
    CurrentBand = nullptr;
    CurrentPage = nullptr;
}

bool TrptEngine::RunDialogPages()
{
    TrptReport* report = GetReport();
    // A handler in OnRunDialogs replaces the dialog loop below. Its parameter goes in as true, so
    // the run goes on unless the handler sets it to false.
    if (!Trim(report->OnRunDialogs).empty()) {
        Variant params = VarArrayOf({Variant(true)});
        report->DoParamEvent(report->OnRunDialogs, params);
        return params[0].AsBoolean();
    }
    // Each visible dialog page with controls on it, in page order; Cancel on one stops
    // the run and shows no further page.
    for (Integer i = 0; i < report->ChildCount(); ++i) {
        auto* page = dynamic_cast<TrptDialogPage*>(report->Child(i));
        if (!page || !page->GetVisible()) continue;
        TrptDialogForm* form = page->GetForm();
        form->SetBorderStyle(page->GetBorderStyle());
        if (form->GetControlCount() == 0) continue;
        // DialogRunner, when set, shows the page in place of ShowModal. It must leave its outcome
        // in the form's modal result, because that is what is tested for Cancel next.
        if (DialogRunner)
            DialogRunner(page);
        else
            page->ShowModal();
        if (form->GetModalResult() == mrCancel) return false;
    }
    return true;
}

// One pass over the report. With a report data set all the pages run once per record: three
// records and pages A and B give A B A B A B. An empty data set outputs nothing, and without a
// data set the pages run once.
void TrptEngine::RunReportPages()
{
    TrptReport* report = GetReport();
    AtFirstReportPage = true;
    if (TrptDataSet* ds = report->GetDataSet()) {
        ds->First();
        while (!ds->Eof() && !report->GetTerminated()) {
            RunPagesOnce();
            ds->Next();
        }
    } else {
        RunPagesOnce();
    }
}

void TrptEngine::RunPagesOnce()
{
    TrptReport* report = GetReport();
    for (TrptReportPage* page : ReportPages(report)) {
        CurrentPage = page;
        // Subreport pages are passed over here. PrintSubreports and PrintSubreportsOnParent run
        // them when the band that holds the subreport is output.
        if (!page->IsSubreportPage() && page->GetVisible())
            RunReportPage(page);
        if (report->GetTerminated())
            break;
        AtFirstReportPage = false;
    }
}

void TrptEngine::RunReportPage(TrptReportPage* Page)
{
    // A subreport's page runs its data bands where its subreport stands, on the pages
    // of its parent; it starts no pages of its own.
    if (Page->IsSubreportPage()) {
        RunDataBands(Page->DependentBands);
        return;
    }
    TrptReport* report = GetReport();
    FirstBandPending = true;
    report->DoNotifyEvent(Page, Page->OnBeforePrint);
    // A page with a data set runs one instance per record and ignores its page count. The count
    // applies only to a page without one. Both loops look at the terminated flag before each
    // instance.
    if (TrptDataSet* ds = Page->GetDataSet()) {
        ds->First();
        while (!ds->Eof() && !report->GetTerminated()) {
            RunPageInstance();
            ds->Next();
        }
    } else {
        for (Integer i = 0; i < Page->GetPageCount() && !report->GetTerminated(); ++i)
            RunPageInstance();
    }
    report->DoNotifyEvent(Page, Page->OnAfterPrint);
}

void TrptEngine::RunPageInstance()
{
    TrptReport* report = GetReport();
    TrptReportPage* page = CurrentPage;
    // Tested before anything is output, so an instance with nothing to print starts no page and
    // leaves no empty sheet with headers behind.
    if (!HasPrintableRecords(page->DependentBands, false, report->GetEngineOptions()->GetPrintIfEmpty()))
        return;
    StartPageRun();
    ShowPageObjects();
    // The three ways to build the content exclude each other: the report's callback comes first,
    // then the page's own event, then the data bands. The frame around them, from StartPageRun to
    // FinishPage, is the same for all.
    if (report->OnManualBuild)
        report->OnManualBuild(page);
    else if (!Trim(page->OnManualBuild).empty())
        report->DoNotifyEvent(page, page->OnManualBuild);
    else
        RunDataBands(page->DependentBands);
    // Must be set before FinishPage, which then outputs the summary and applies the last-page
    // rules to the footer.
    OnLastPage = true;
    if (page->EndlessHeight || page->EndlessWidth) {
        const Extended width = page->EndlessWidth
                                   ? page->GetLeftMargin() * rpt01cm + PageWidth + page->GetRightMargin() * rpt01cm
                                   : page->GetPaperWidth() * rpt01cm;
        Extended height = page->GetPaperHeight() * rpt01cm;
        if (page->EndlessHeight) {
            // The height becomes what the content used plus the room for the footers. With CurY
            // 500, a column footer of 10 and a page footer of 30 it is 540: FinishPage puts the
            // column footer at 500 and the page footer at 540 - 30 = 510, right below it. So this
            // has to come before FinishPage.
            PageHeight = BottomBandsHeight() + CurY;
            height = page->GetTopMargin() * rpt01cm + PageHeight + page->GetBottomMargin() * rpt01cm;
        }
        if (auto* pages = dynamic_cast<TrptPreviewPages*>(PreviewPages))
            pages->OverridePageSize(page, width, height);
    }
    FinishPage();
    OnLastPage = false;
}

// ---------------------------------------------------------------------------------------
// The page frame

TrptBand* TrptEngine::FindPageBand(TClass BandClass) const
{
    return CurrentPage ? dynamic_cast<TrptBand*>(CurrentPage->FindBand(BandClass)) : nullptr;
}

TrptBand* TrptEngine::FindOverlay(bool OnTop) const
{
    for (Integer i = 0; CurrentPage && i < CurrentPage->ChildCount(); ++i)
        if (auto* overlay = dynamic_cast<TrptOverlay*>(CurrentPage->Child(i)))
            if (overlay->PrintOnTop == OnTop)
                return overlay;
    return nullptr;
}

void TrptEngine::StartPageRun()
{
    TrptReportPage* page = CurrentPage;
    TrptBand* title = FindPageBand(TrptReportTitle::StaticClass());
    TrptBand* header = FindPageBand(TrptPageHeader::StaticClass());
    reprintList_.Clear();
    // The order of the entries is the order in which BeginPage outputs them, so TitleBeforeHeader
    // is settled here. Either band may be null, and the loops over the list skip such entries.
    reprintList_.Add(page->TitleBeforeHeader ? title : header, false, 0);
    reprintList_.Add(page->TitleBeforeHeader ? header : title, false, 0);

    PageHeight = (page->GetPaperHeight() - page->GetTopMargin() - page->GetBottomMargin()) * rpt01cm;
    PageWidth = (page->GetPaperWidth() - page->GetLeftMargin() - page->GetRightMargin()) * rpt01cm;
    CurX = 0;
    CurY = 0;
    CurColumn = 1;
    PageOffsetX = 0;
    OnFirstPage = true;
    OnLastPage = false;

    PreviewPages->GetOutline()->LevelRoot();
    if (page->ResetPageNumbers)
        PreviewPages->CloseLogicalRun();
    // Goes on below the lowest band of the last sheet instead of starting a new one. BeginPage is
    // not called, so the title is shown here. It leaves the reprint list first, or a page break
    // during its own output would show it again. The footer already on that sheet then sets the
    // free space, if there is one.
    if (PreviewPages->PageCount() > 0 && page->PrintOnPreviousPage) {
        UseCarriedFooter = CarriedFooterHeight != 0;
        PreviewPages->CurrentPage = PreviewPages->PageCount() - 1;
        CurY = PreviewPages->BottomOfBands(0);
        RemoveReprintHeader(title);
        ShowBandOfClass(TrptReportTitle::StaticClass());
    } else {
        BeginPage();
    }
    if (AtFirstReportPage)
        PreviewPages->PageNumberOffset = PreviewPages->CurrentPage;
    // Taken below the header and title but above the column header, because StartNextColumn
    // returns to this height and outputs the column header again from the reprint list.
    ColumnTop = CurY;
    ShowBandOfClass(TrptColumnHeader::StaticClass());
    // Added only after its first output: from here on new pages and columns repeat it. The title
    // goes out of the list, so later pages do not show it.
    reprintList_.Add(FindPageBand(TrptColumnHeader::StaticClass()), false, 0);
    RemoveReprintHeader(title);
    AddPageOutline();
}

void TrptEngine::BeginPage()
{
    UseCarriedFooter = false;
    PreviewPages->OutputPage(CurrentPage);
    CurY = 0;
    // The overlay that lies under the content goes out first. ShowBand moves CurY past it, so CurY
    // is set back to the top for the headers.
    if (TrptBand* overlay = FindOverlay(false))
        ShowBand(overlay);
    CurY = 0;
    const Extended savedX = CurX;
    ColumnTop = 0;
    for (Integer i = 0; i < reprintList_.Count(); ++i) {
        TrptHeaderList::Item item = reprintList_[i];
        CurX = item.Left;
        TrptBand* band = item.Band;
        // This band asked for the new page itself. OutputBand outputs it right after the break, so
        // reprinting it here would show it twice. The test for BreakingBand below has the same
        // reason.
        if (band && band == PageBreakBand)
            continue;
        if (auto* header = dynamic_cast<TrptPageHeader*>(band); header && OnFirstPage && !header->PrintOnFirstPage)
            band = header->GetPrintChildIfInvisible() ? header->GetChild() : nullptr;
        // A Kept entry was added while a block was being held together. Break pastes that block
        // back after BeginPage, so its header is not output here as well, except while a footer is
        // being kept.
        if (!band || ((KeepingHeader || item.Kept) && !KeepingFooter))
            continue;
        const bool isHeader = dynamic_cast<TrptHeader*>(band) != nullptr;
        if (isHeader && band == BreakingBand)
            continue;
        // Continuation pages of a vertical band's slices repeat no data header; group
        // headers that reprint on new pages still do.
        if (SuppressHeaders && isHeader)
            continue;
        const bool isTitle = dynamic_cast<TrptReportTitle*>(band) != nullptr;
        band->Overflow = true;
        const Integer line = LineNumber;
        const Integer lineThrough = LineThroughNumber;
        // A reprinted header shows its own row numbers, not those of the row that caused the
        // break. The saved numbers are put back afterwards, so the rows that follow count on
        // unbroken.
        LineNumber = band->RowNo;
        LineThroughNumber = band->RowThroughNo;
        InBeginPage = true;
        // Cleared before the output, since a title that itself breaks the page would meet its
        // entry again in the nested BeginPage. The entry is emptied rather than erased, which
        // keeps the indexes of this loop valid.
        if (isTitle)
            reprintList_[i].Band = nullptr;   // the title is output once
        try {
            ShowBand(band);
        } catch (...) {
            InBeginPage = false;
            band->Overflow = false;
            throw;
        }
        if (dynamic_cast<TrptPageHeader*>(band))
            ColumnTop = band->PreparedHeight;
        if (FirstBandPending && isTitle)
            FirstBandPending = false;
        InBeginPage = false;
        band->Overflow = false;
        LineNumber = line;
        LineThroughNumber = lineThrough;
    }
    CurX = savedX;
}

// Closes a page in a fixed order: column footer, summary on the last page, page footer at the
// bottom edge, then the overlay on top. A summary too high for the page breaks and comes back in
// here. InFinishPage then keeps the nested call from repeating the column footer and the summary.
void TrptEngine::FinishPage()
{
    TrptReportPage* page = CurrentPage;
    if (!InFinishPage)
        ShowColumnFooter();
    if (!OnLastPage) {
        CurX = PageOffsetX;
        CurColumn = 1;
    }
    if (OnLastPage && !InFinishPage) {
        InFinishPage = true;
        const Extended y = CurY;
        TrptBand* summary = FindPageBand(TrptReportSummary::StaticClass());
        try {
            ShowBand(summary);
        } catch (...) {
            InFinishPage = false;
            throw;
        }
        if (summary && page->EndlessHeight) {
            // An endless page grows by what the summary used. A height of 540 and a summary of 50
            // give 590, and the page footer below is placed from the new height.
            PageHeight += CurY - y;
            if (auto* pages = dynamic_cast<TrptPreviewPages*>(PreviewPages))
                pages->OverridePageSize(page,
                                        page->GetLeftMargin() * rpt01cm + PageWidth + page->GetRightMargin() * rpt01cm,
                                        page->GetTopMargin() * rpt01cm + PageHeight + page->GetBottomMargin() * rpt01cm);
        }
        InFinishPage = false;
    }
    auto* footer = static_cast<TrptPageFooter*>(FindPageBand(TrptPageFooter::StaticClass()));
    if (footer) {
        // The footer is placed from the bottom edge, wherever the content ended. Its height is
        // carried over only when it prints on the last page, for a following page that continues
        // on this sheet.
        CurY = PageHeight - footer->GetHeight();
        CarriedFooterHeight = OnLastPage && footer->PrintOnLastPage ? footer->GetHeight() : 0;
    }
    ShowFooterBand(footer);
    if (TrptBand* overlay = FindOverlay(true)) {
        CurY = 0;
        ShowFooterBand(overlay);
    }
    OnFirstPage = false;
}

// Outputs without the free-space test of OutputBand, since a footer stands in room already
// reserved and a break here would call FinishPage again. The aggregates are reset even when the
// band is dropped or invisible, so that each page starts its own totals.
void TrptEngine::ShowFooterBand(TrptBand* Band)
{
    if (!Band)
        return;
    try {
        PrepareBand(Band);
        if (Band->GetVisible()) {
            Band->SetLeft(0);
            Band->SetTop(CurY);
            auto* footer = dynamic_cast<TrptPageFooter*>(Band);
            // On a page that is both first and last, either option being off is enough to drop the
            // footer.
            const bool dropped =
                footer && ((OnFirstPage && !footer->PrintOnFirstPage) || (OnLastPage && !footer->PrintOnLastPage));
            if (!dropped && !PreviewPages->BandOnCurrentPage(Band)) {
                PreviewPages->OutputObject(Band);
                CurY += Band->GetHeight();
            }
        }
    } catch (...) {
        FinishBand(Band);
        throw;
    }
    FinishBand(Band);
    aggregates_->ResetFor(Band);
}

// Runs each subreport of the band from the same starting point, then continues below the one that
// ended furthest on. Without a subreport to run, the position stays as it was.
void TrptEngine::PrintSubreports(TrptBand* Band)
{
    struct Position {
        Integer page;
        Integer column;
        Extended y;
        bool After(const Position& Other) const
        {
            // Page decides before column, and column before height: page 3, column 1 at 20 lies
            // after page 2, column 2 at 900.
            if (page != Other.page)
                return page > Other.page;
            if (column != Other.column)
                return column > Other.column;
            return y > Other.y;
        }
    };
    const Position start{PreviewPages->CurrentPage, CurColumn, CurY};
    const Extended startX = CurX;
    const Extended offset = PageOffsetX;
    Position best = start;
    bool ran = false;
    // The subreports' bands are content, also under a title or header shown while a
    // page begins: each of their records is output.
    const bool inBeginPage = InBeginPage;
    InBeginPage = false;
    // The destructor puts the flag back on every way out, an exception from a subreport included.
    struct Restore {
        bool& flag;
        bool value;
        ~Restore() { flag = value; }
    } restore{InBeginPage, inBeginPage};
    for (Integer i = 0; i < Band->ChildCount(); ++i) {
        auto* subreport = rptObjectAs<TrptSubreport>(Band->Child(i));
        if (!subreport || !subreport->GetVisible() || subreport->PrintOnParent || !subreport->GetPage())
            continue;
        // Every subreport of the band starts at its own place below the band's top.
        PreviewPages->CurrentPage = start.page;
        PageOffsetX = offset + subreport->GetLeft();
        CurColumn = start.column;
        CurX = startX + subreport->GetLeft();
        // CurY is already below the band, so its height is taken off first. For a band of height
        // 50 that ended at 150, a subreport with top 10 starts at 150 - 50 + 10 = 110.
        CurY = start.y - Band->PreparedHeight + subreport->GetTop();
        RunReportPage(subreport->GetPage());
        ran = true;
        const Position end{PreviewPages->CurrentPage, CurColumn, CurY};
        if (end.After(best))
            best = end;
    }
    if (!ran)
        return;
    // Output goes on below the longest of them.
    PreviewPages->CurrentPage = best.page;
    CurColumn = best.column;
    // The left edge is worked out from the column the longest subreport ended in, which need not
    // be the one it began in. Column 2 reads entry 1 of the positions, and column 1 adds nothing.
    CurX = offset;
    TStrings* positions = CurrentPage->GetColumnPositions();
    if (best.column > 1 && best.column - 1 < positions->Count())
        CurX += StrToFloatAnySeparator((*positions)[best.column - 1]) * rpt01cm;
    CurY = best.y;
    PageOffsetX = offset;
}

// Collects the subreports' bands in a temporary band instead of on the page, then moves their
// objects into this band so that they print as part of it. While OutputTarget is set, OutputBand
// makes copies and neither breaks pages nor tests the free space.
void TrptEngine::PrintSubreportsOnParent(TrptBand* Band)
{
    const Extended x = CurX;
    const Extended y = CurY;
    const Extended offset = PageOffsetX;
    // A subreport printed on its parent inside another one: the outer call collects.
    if (OutputTarget)
        return;
    // Counted before the printed objects join the band, so it covers the band's own children
    // alone.
    Band->DesignObjectCount = Band->ChildCount();
    std::unique_ptr<TrptNullBand> target(new TrptNullBand(nullptr));
    OutputTarget = target.get();
    try {
        for (Integer i = 0; i < Band->ChildCount(); ++i) {
            auto* subreport = rptObjectAs<TrptSubreport>(Band->Child(i));
            if (!subreport || !subreport->GetVisible() || !subreport->PrintOnParent || !subreport->GetPage())
                continue;
            PageOffsetX = offset + subreport->GetLeft();
            // Positions are relative to the parent band here, unlike in PrintSubreports, because
            // the objects end up as its children.
            CurX = subreport->GetLeft();
            CurY = subreport->GetTop();
            RunReportPage(subreport->GetPage());
        }
    } catch (...) {
        OutputTarget = nullptr;
        CurX = x;
        CurY = y;
        PageOffsetX = offset;
        throw;
    }
    OutputTarget = nullptr;
    CurX = x;
    CurY = y;
    PageOffsetX = offset;

    // The objects move into the band at their places in it, stretched already.
    std::vector<TrptView*> views;
    TList* all = target->GetAllObjects();
    for (Integer i = 0; i < all->Count(); ++i)
        if (auto* view = dynamic_cast<TrptView*>(static_cast<TrptComponent*>(all->Get(i))))
            if (!dynamic_cast<TrptSubreport*>(view))
                views.push_back(view);
    for (TrptView* view : views) {
        // Read before the parent changes, because the position is relative to the copied band
        // until then. A view at 5, 10 in a copy at 20, 60 goes to 25, 70 in this band.
        const Extended left = view->GetAbsLeft();
        const Extended top = view->GetAbsTop();
        view->SetParentFont(false);
        view->SetParent(Band);
        view->SetLeft(left);
        view->SetTop(top);
        if (auto* stretch = dynamic_cast<TrptStretcheable*>(view))
            stretch->SetStretchMode(smDontStretch);
    }
}

void TrptEngine::ShowColumnFooter()
{
    TrptBand* footer = FindPageBand(TrptColumnFooter::StaticClass());
    if (!footer)
        return;
    try {
        PrepareBand(footer);
        if (footer->GetVisible()) {
            // Takes off the offset of a subreport, so the footer lines up with the column. With a
            // subreport at 40 in a column at 300, CurX is 340 and the footer goes to 300.
            footer->SetLeft(CurX - PageOffsetX);
            footer->SetTop(CurY);
            PreviewPages->OutputObject(footer);
            CurY += footer->GetHeight();
        }
    } catch (...) {
        FinishBand(footer);
        throw;
    }
    FinishBand(footer);
    aggregates_->ResetFor(footer);
}

// Repeats a header and its children at the top of a column. It outputs them directly, with no test
// for free space, so a repeated header cannot start another column. An invisible band ends the
// chain unless its child prints without it.
void TrptEngine::ShowBandChain(TrptBand* Band)
{
    for (TrptBand* band = Band; band;) {
        band->Overflow = true;
        try {
            PrepareBand(band);
            if (band->GetVisible()) {
                band->SetLeft(CurX);
                band->SetTop(CurY);
                PreviewPages->OutputObject(band);
                CurY += band->GetHeight();
            }
        } catch (...) {
            FinishBand(band);
            band->Overflow = false;
            throw;
        }
        FinishBand(band);
        band->Overflow = false;
        if (!(band->GetVisible() || band->GetPrintChildIfInvisible()))
            break;
        band = band->GetChild();
    }
}

// Outputs the objects that lie on the page itself, outside its bands, through a temporary band of
// page size. They are only lent to it: the list is cleared on both ways out, before the band goes.
// CurY is put back because OutputBand moves it down by the whole page height.
void TrptEngine::ShowPageObjects()
{
    TrptNullBand band(nullptr);
    band.SetWidth(PageWidth);
    band.SetHeight(PageHeight);
    for (Integer i = 0; i < CurrentPage->ChildCount(); ++i) {
        TrptComponent* obj = CurrentPage->Child(i);
        if (!rptObjectAs<TrptBand>(obj))
            band.GetObjects()->Add(obj);
    }
    const Extended y = CurY;
    try {
        if (band.ChildCount() > 0) {
            band.AlignChildren();
            ShowBand(&band);
        }
    } catch (...) {
        CurY = y;
        band.GetObjects()->Clear();
        throw;
    }
    CurY = y;
    band.GetObjects()->Clear();
}

void TrptEngine::ShowBandOfClass(TClass BandClass)
{
    ShowBand(FindPageBand(BandClass));
}

Extended TrptEngine::TopBandsHeight()
{
    Extended height = 0;
    for (TClass cls : {TrptColumnHeader::StaticClass(), TrptPageHeader::StaticClass()})
        for (TrptBand* band = FindPageBand(cls); band; band = band->GetChild())
            height += band->GetHeight();
    return height;
}

// Children of the footers are not counted, unlike those of the headers above, since
// ShowColumnFooter and ShowFooterBand output no children.
Extended TrptEngine::BottomBandsHeight()
{
    Extended height = 0;
    for (TClass cls : {TrptColumnFooter::StaticClass(), TrptPageFooter::StaticClass()})
        if (TrptBand* band = FindPageBand(cls))
            height += band->GetHeight();
    return height;
}

// With a page height of 1000, footers of 40 and 20 and CurY at 900, 40 is left, so a band of 50
// has to split or move. On a sheet continued from an earlier page the carried footer height is
// taken off instead. An endless page reports a room so large that bands do not break.
Extended TrptEngine::FreeSpace()
{
    if (CurrentPage && CurrentPage->EndlessHeight)
        return 1000000;
    return PageHeight - (UseCarriedFooter ? CarriedFooterHeight : BottomBandsHeight()) - CurY;
}

// Only raises a flag. The loops over records and pages test it between steps, and Run then returns
// false.
void TrptEngine::StopReport()
{
    GetReport()->SetTerminated(true);
}

// ---------------------------------------------------------------------------------------
// Breaks

void TrptEngine::NewPage()
{
    Break(false);
}

// Column 2 of 3 goes on to column 3. From the last column, or on a page without columns, it
// becomes a page break.
void TrptEngine::NewColumn()
{
    Break(CurColumn < CurrentPage->GetColumns());
}

// Moves to the next column or page and takes a block being kept together along. The block is cut
// out before the footers are output and pasted once the new headers stand.
void TrptEngine::Break(bool Column)
{
    const Extended keepX = Column ? CurX : 0;
    if (KeepActive) {
        // The kept band's values are taken back, so that footers on the page being left do not
        // include a row that moves on. They are added again after the move.
        if (KeepingFooter)
            aggregates_->UndoValues(KeepOwner);
        PreviewPages->CutObjectsFrom(KeepStart);
        // With the block cut out, CurY returns to the end of what remains, and the column footer
        // follows directly below it.
        CurY = PreviewPages->BottomOfBands(keepX);
    }
    BreakingBand = CurrentBand;
    if (Column) {
        ShowColumnFooter();
        StartNextColumn();
    } else {
        // A page left by a break is not the last of its instance, even while the summary
        // of the last page is being output: its footer follows the rules of other pages.
        const bool lastPage = OnLastPage;
        OnLastPage = false;
        FinishPage();
        BeginPage();
        OnLastPage = lastPage;
    }
    BreakingBand = nullptr;
    if (KeepActive) {
        const Extended x = Column ? CurX : 0;
        aggregates_->EndKeep();
        PreviewPages->PasteCutObjects(x, CurY);
        PreviewPages->GetOutline()->MoveItemsToPage(KeepOutlinePos, Round(CurY));
        PreviewPages->MoveAnchorsToPage(KeepAnchorIndex, Round(CurY));
        CurY = PreviewPages->BottomOfBands(x);
        if (KeepingFooter)
            aggregates_->AddValues(KeepOwner, 0);
    }
    // The keep ends with its first break. A block that is still too high for the new page is then
    // split or broken like other output instead of moving on again and again.
    KeepActive = false;
    KeepingHeader = false;
    if (!Column)
        AddPageOutline();
}

void TrptEngine::StartNextColumn()
{
    ++CurColumn;
    Extended x = 0;
    TStrings* positions = CurrentPage->GetColumnPositions();
    // Column 2 reads the second position. A column without an entry starts at 0.
    if (CurColumn - 1 < positions->Count())
        x = StrToFloatAnySeparator((*positions)[CurColumn - 1]) * rpt01cm;
    CurY = ColumnTop;
    for (Integer i = 0; i < reprintList_.Count(); ++i) {
        TrptHeaderList::Item item = reprintList_[i];
        CurX = item.Left + x;
        // Page headers are left out because they stand once above all columns. Kept headers and
        // the band that caused the break reach the new column by their own output.
        if (item.Band && !dynamic_cast<TrptPageHeader*>(item.Band) && item.Band != BreakingBand && !item.Kept &&
            !KeepingHeader)
            ShowBandChain(item.Band);
    }
    CurX = PageOffsetX + x;
}

// ---------------------------------------------------------------------------------------
// Output of one band

void TrptEngine::ShowBand(TrptBand* Band)
{
    if (!Band)
        return;
    // The keep starts before the band and ends after its whole chain of children, so a break in
    // between moves all of them. The values of a data band are added after that, once the row is
    // out.
    if (Band->GetKeepChild())
        StartKeep(Band, 0);
    OutputBand(Band);
    if (Band->GetChild() && (Band->GetVisible() || Band->GetPrintChildIfInvisible()))
        ShowBand(Band->GetChild());
    if (Band->GetKeepChild())
        EndKeep(Band);
    if (dynamic_cast<TrptDataBand*>(Band))
        aggregates_->AddValues(Band, 0);
}

void TrptEngine::OutputBand(TrptBand* Band)
{
    if (Band->GetVertical()) {
        ShowVerticalBand(Band);
        return;
    }
    auto* dataBand = dynamic_cast<TrptDataBand*>(Band);
    const bool multiColumn = dataBand && dataBand->GetColumns() > 1;
    const bool nullBand = dynamic_cast<TrptNullBand*>(Band) != nullptr;
    const bool groupHeader = dynamic_cast<TrptGroupHeader*>(Band) != nullptr;

    // A band that starts a new page does so before its events run, so that it sees the
    // new page; data bands and group headers not before the first of their run.
    if (!InBeginPage && Band->GetVisible() && Band->GetStartNewPage() && !OutputTarget &&
        (!(dataBand || groupHeader) || Band->RowNo != 1)) {
        // Tells BeginPage to leave this band out of the reprinted headers, as it is output below
        // anyway.
        PageBreakBand = Band;
        if (groupHeader && static_cast<TrptGroupHeader*>(Band)->ResetPageNumbers)
            PreviewPages->CloseLogicalRun();
        NewPage();
        PageBreakBand = nullptr;
    }

    try {
        // Kept because a crossed band sets CurX to 0, while OutputVerticalPages still needs the
        // place where the row began.
        const Extended x = CurX;
        // Outline entries and anchors the band's events add go with the band when it
        // moves on to another page or column.
        const TrptOutputMark mark = PreviewPages->MarkOutput(CurY);
        PrepareBand(Band);
        const bool crossed = Band->CrossedByVertical && Band->GetVisible() && !OutputTarget;
        // The row's host and vertical pages are kept apart: a new page on the way may
        // output a crossed page header or reprinted header of its own.
        TrptBand* host = nullptr;
        std::vector<Integer> pageStarts;
        if (crossed) {
            host = VerticalHost;
            pageStarts = VerticalPageStarts;
            CurX = 0;
            PreviewPages->AddPageMode = 1;
        }
        // Recorded once PrepareBand has settled the height. PrintSubreports reads it after
        // FinishBand to find the band's top again.
        Band->PreparedHeight = Band->GetHeight();
        if (Band->GetVisible()) {
            bool placed = false;
            if (!multiColumn && !dynamic_cast<TrptOverlay*>(Band) && !nullBand && !OutputTarget &&
                FreeSpace() < Band->GetHeight()) {
                // A band higher than an empty page is split even without AllowSplit, since no page
                // could hold it: with a page of 1000 and footers of 60 that applies above 940. A
                // band crossed by vertical ones is not forced this way.
                const bool split = (Band->GetAllowSplit() && !KeepActive) ||
                                   (Band->GetHeight() > PageHeight - BottomBandsHeight() && !Band->CrossedByVertical);
                if (split) {
                    // A band split against its setting first moves to a fresh column, to get as
                    // much room as possible. The first row stays where it is, as does a band that
                    // starts a new page.
                    if (!Band->GetAllowSplit() && Band->RowThroughNo > 1 && !Band->GetStartNewPage()) {
                        CurrentBand = Band;
                        NewColumn();
                        PreviewPages->MoveOutputSince(mark, CurY);
                    }
                    if (KeepActive)
                        EndKeep(Band);
                    SplitBand(Band);
                    placed = true;
                } else {
                    if (!KeepActive)
                        RepeatSuppressedValues(Band);
                    const bool kept = KeepActive;
                    // A child shown while a page begins does not break, as that would start
                    // another page from within BeginPage.
                    if (!(dynamic_cast<TrptChild*>(Band) && InBeginPage))
                        NewColumn();
                    // The kept block moved along and may leave too little room for this band.
                    // Break has ended the keep by now, so a second break moves the band alone.
                    if (FreeSpace() < Band->GetHeight() && kept) {
                        CurrentBand = Band;
                        NewColumn();
                    }
                    PreviewPages->MoveOutputSince(mark, CurY);
                }
            }
            if (!placed) {
                if (!nullBand) {
                    // The left of a multi-column band already holds its place among the columns,
                    // so CurX is added to it rather than replacing it.
                    Band->SetLeft(multiColumn ? Band->GetLeft() + CurX : CurX);
                    Band->SetTop(CurY);
                }
                if (OutputTarget) {
                    // Printed on the parent band: a copy of the band with its objects.
                    auto* copy = static_cast<TrptBand*>(CreateObject(Band->ClassType(), nullptr));
                    copy->AssignAll(Band, true);
                    copy->SetParent(OutputTarget);
                } else if (crossed) {
                    // Restored because a page break above may have output a crossed header, which
                    // sets these two for itself.
                    VerticalHost = host;
                    VerticalPageStarts = std::move(pageStarts);
                    OutputVerticalPages(x);
                } else if (!InBeginPage || !PreviewPages->BandOnCurrentPage(Band)) {
                    PreviewPages->OutputObject(Band);
                }
                CurY += Band->GetHeight();
            }
        }
    } catch (...) {
        FinishBand(Band);
        throw;
    }
    FinishBand(Band);
    aggregates_->ResetFor(Band);
    if (Band->GetVisible())
        PrintSubreports(Band);
}

// ---------------------------------------------------------------------------------------
// Outline, reprint list, aggregates

void TrptEngine::AddPageOutline()
{
    if (CurrentPage->OutlineText.empty())
        return;
    TrptCustomOutline* outline = PreviewPages->GetOutline();
    // Back to the root first, so that the page's entry does not land below the last band's.
    outline->LevelRoot();
    GetReport()->CurrentObjectName = CurrentPage->GetName();
    outline->AddItem(VarToStr(GetReport()->Calc(CurrentPage->OutlineText)), 0);
}

void TrptEngine::AddBandOutline(TrptBand* Band)
{
    if (Band->GetOutlineText().empty())
        return;
    GetReport()->CurrentObjectName = Band->GetName();
    // Meant to run after the band is output, when CurY is already below it: with CurY 300 and a
    // height of 40 the entry points at 260.
    const Extended top = CurY - (Band->GetStretched() ? Band->PreparedHeight : Band->GetHeight());
    if (Band->GetVisible())
        PreviewPages->GetOutline()->AddItem(VarToStr(GetReport()->Calc(Band->GetOutlineText())), Round(top));
}

void TrptEngine::OutlineUp(TrptBand* Band)
{
    if (!Band->GetOutlineText().empty())
        PreviewPages->GetOutline()->LevelUp();
}

void TrptEngine::AddReprintHeader(TrptBand* Band)
{
    if (Band && Band->GetVertical()) {
        AddVerticalReprintHeader(Band);
        return;
    }
    auto* header = dynamic_cast<TrptHeader*>(Band);
    auto* group = dynamic_cast<TrptGroupHeader*>(Band);
    // Stores the current offset, so a header inside a subreport comes back at the subreport's left
    // edge. Only a group header added during a keep is marked Kept, and a data header is not.
    if ((header && header->ReprintOnNewPage) || (group && group->ReprintOnNewPage))
        reprintList_.Add(Band, KeepActive && !header, PageOffsetX);
}

void TrptEngine::RemoveReprintHeader(TrptBand* Band)
{
    if (Band && Band->GetVertical())
        RemoveVerticalReprintHeader(Band);
    else if (Band)
        reprintList_.RemoveBand(Band);
}

Variant TrptEngine::CalcAggregate(const String& Name, const String& Expr, Integer Band, Integer Flags)
{
    // The band arrives as a number that ObjectOf turns back into an object; anything that is not a
    // report component gives null. The value is asked for the band being output and the current
    // vertical column.
    auto* band = dynamic_cast<TrptComponent*>(ObjectOf(Cardinal(Band)));
    return aggregates_->GetValue(CurrentBand, CurVColumn, Flags, band, Expr, Name);
}
