// Export of prepared pages: each page built back and handed to the filter object by
// object — its background first, then every band followed by the band's objects.
#include "report/rptExport.h"

#include "platform/core/Exceptions.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/gfx/Bitmap.h"
#include "platform/ui/Forms.h"
#include "report/rptBands.h"
#include "report/rptCustomPreview.h"
#include "report/rptFrame.h"
#include "report/rptMemoView.h"
#include "report/rptPages.h"
#include "report/rptPictureView.h"
#include "report/rptPreviewPages.h"
#include "report/rptReport.h"
#include "report/rptResources.h"
#include "report/rptUtils.h"

namespace {

// Carries one export from BeginExport to EndExport. ExportAll walks the prepared pages, ExportPage
// builds one and brackets it with BeginExportPage and EndExportPage, and HandOver finishes each
// band or object before the filter gets it. The page list must be filled before ExportAll runs;
// the list and the scratch bitmap serve all pages.
struct ExportRun {
    TrptPreviewPages& pages;
    TrptExportFilter& filter;
    TrptReport* report;
    TStringList pageList;
    TBitmap measure;

    // Changes the object itself, not a copy, so the filter reads the final font and text from it.
    void HandOver(TrptComponent* obj)
    {
        if (auto* memo = dynamic_cast<TrptCustomMemoView*>(obj)) {
            if (memo->GetHighlight()->GetActive())
                memo->GetFont()->Assign(memo->GetHighlight()->GetFont());
            // The total counts all prepared pages, whatever the range: exporting page 3 of 10
            // still gives 10. Both numbers must be set before the print-time fields are replaced.
            memo->TotalPages = pages.PageCount();
            memo->CopyNumber = 1;
            memo->ReplacePrintTimeFields();
            // Drawn at scale 1 on the scratch canvas, and only after the replacement, so an
            // auto-width memo is measured with its final text.
            if (memo->GetAutoWidth())
                memo->Draw(measure.GetCanvas(), 1, 1, 0, 0);
        }
        filter.ExportObject(obj);
    }

    void ExportPage(Integer index)
    {
        // The list holds 1-based page numbers as text, so index 4 is looked up as "5"; an empty
        // list lets every page through.
        if (pageList.Count() > 0 && pageList.IndexOf(IntToStr(index + 1)) < 0)
            return;
        // The progress event runs before the page is built, and the page is held in the
        // cache while the filter takes it: neither a progress handler nor the filter
        // showing other pages can push it out.
        if (filter.ShowExportProgress && report)
            report->DoProgress(ptExporting, index + 1);
        TrptPreviewPages::THold hold(pages, index);
        TrptReportPage* page = pages.BuildPage(index);
        // Leaves before BeginExportPage, so no EndExportPage is owed.
        if (!page)
            return;
        filter.BeginExportPage(page, index);
        try {
            // With mirrored margins every second page (index 1, 3, ...) starts at the right
            // margin. With margins 10 and 5, index 0 starts at 10 and index 1 at 5; the background
            // width loses 15 on both.
            const Extended margin =
                page->MirrorMargins && index % 2 == 1 ? page->GetRightMargin() : page->GetLeftMargin();
            page->SetLeft(margin * rpt01cm);
            page->SetTop(page->GetTopMargin() * rpt01cm);

            // Lives on the stack for this page only: a filter must take what it needs during
            // ExportObject and not keep the pointer.
            TrptPictureView background(nullptr);
            background.SetName("_pagebackground");
            background.SetColor(page->GetColor());
            background.GetFrame()->Assign(page->GetFrame());
            background.GetPicture()->Assign(page->GetBackPicture());
            background.SetStretched(true);
            background.SetKeepAspectRatio(false);
            background.SetBounds(page->GetLeft(), page->GetTop(),
                                 page->GetWidth() - (page->GetLeftMargin() + page->GetRightMargin()) * rpt01cm,
                                 page->GetHeight() - (page->GetTopMargin() + page->GetBottomMargin()) * rpt01cm);
            filter.ExportObject(&background);

            const Integer last = pages.PageCount() - 1;
            for (Integer b = 0; b < page->ChildCount(); ++b) {
                TrptComponent* band = page->Child(b);
                // A band left out takes its objects with it.
                if (filter.PageBandsOnce && ((dynamic_cast<TrptPageHeader*>(band) && index != 0) ||
                                             (dynamic_cast<TrptPageFooter*>(band) && index != last)))
                    continue;
                HandOver(band);
                for (Integer o = 0; o < band->ChildCount(); ++o)
                    HandOver(band->Child(o));
            }
        } catch (...) {
            filter.EndExportPage(page, index);
            pages.FlushPageCache();
            throw;
        }
        filter.EndExportPage(page, index);
        // The page was altered in place, by its position and by HandOver, so the cache is flushed
        // after success and failure alike.
        pages.FlushPageCache();
    }

    void ExportAll()
    {
        // A declined export returns before the preview lock and the progress start, so there is
        // nothing to undo.
        if (!filter.BeginExport())
            return;
        TrptPreviewLock lock(report ? report->GetPreview() : nullptr);
        const bool progress = filter.ShowExportProgress && report;
        if (progress)
            report->DoProgressStart(ptExporting);
        try {
            const Integer count = pages.PageCount();
            for (Integer i = 0; i < count; ++i) {
                ExportPage(i);
                // Tested between pages, so a stop leaves no page half exported and still reaches
                // EndExport below.
                if (report && report->GetTerminated())
                    break;
                Application->ProcessMessages();
            }
        } catch (...) {
            if (progress)
                report->DoProgressStop(ptExporting);
            filter.EndExport();
            throw;
        }
        if (progress)
            report->DoProgressStop(ptExporting);
        filter.EndExport();
    }
};

} // namespace

// True means that nothing threw: a cancelled run or one declined by BeginExport also returns true.
// False comes from a missing filter, a refused settings dialog or a failure.
bool TrptPreviewPages::Export(TrptExportFilter* Filter)
{
    CopyNumber = 0;
    if (!Filter)
        return false;
    TrptReport* report = GetReport();
    Filter->Report = report;
    // Runs before the page options are read, so choices made in the dialog still count.
    if (Filter->AskSettings && Filter->RunSettingsDialog() != 1)
        return false;
    // The page the preview shows; without a preview the first.
    if (Filter->CurrentPageOnly)
        Filter->PageRange = report && report->GetPreview() ? IntToStr(PreviewPageNo) : String("1");
    // A stop left over from an earlier run would end the loop after its first page.
    if (report)
        report->SetTerminated(false);
    ExportRun run{*this, *Filter, report, {}, {}};
    // Whatever goes wrong ends the export with one error report.
    auto failed = [report](const String& message) {
        // Without a report the failure shows only in the return value.
        if (report) {
            report->GetErrorLog()->Add(message);
            ReportError(report, GetResources()->Get("clErrors") + "\r\n" + report->GetErrorLog()->GetText());
        }
        return false;
    };
    try {
        // A range that names no page would export every page, or none and call it done.
        if (!PageNumbersNameAPage(Filter->PageRange, PageCount()))
            throw EConvertError(PageNumbersRefusal(Filter->PageRange, PageCount()));
        ParsePageNumbers(Filter->PageRange, &run.pageList, PageCount());
        run.ExportAll();
    } catch (const Exception& e) {
        return failed(e.Message());
    } catch (const std::exception& e) {
        return failed(e.what());
    } catch (...) {
        return failed(GetResources()->Get("clUnknownError"));
    }
    return true;
}
