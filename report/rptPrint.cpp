// Printing of prepared pages: the printer the report names, its print options (pages,
// odd or even, order, copies and collation, the four print modes) and the sheet set-up
// of every page, sent only when paper, orientation, bin or duplex change.
#include "platform/core/Exceptions.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/ui/Forms.h"
#include "report/rptCustomPreview.h"
#include "report/rptOptions.h"
#include "report/rptPages.h"
#include "report/rptPreviewPages.h"
#include "report/rptPrintDialogModel.h"
#include "report/rptPrinter.h"
#include "report/rptReport.h"
#include "report/rptResources.h"
#include "report/rptUtils.h"

#include <cmath>
#include <exception>
#include <memory>
#include <utility>

namespace {

// The number of pieces of length b that cover a: whole pieces, one more when the rest
// is 11 mm or more, else the rounded quotient.
Integer Pieces(Extended a, Extended b)
{
    const Integer n = Integer(a / b);
    return std::fabs(n * b - a) >= 11 ? n + 1 : Integer(Round(a / b));
}

// Counts across and down for (a1 by b1, a2 by b2), or for the divisors exchanged when
// that needs fewer pieces (the sheet is then turned).
void Fit(Extended a1, Extended b1, Extended a2, Extended b2, Integer& CountX, Integer& CountY, bool& Rotated)
{
    CountX = Pieces(a1, b1);
    CountY = Pieces(a2, b2);
    const Integer x = Pieces(a1, b2);
    const Integer y = Pieces(a2, b1);
    Rotated = x * y < CountX * CountY;
    if (Rotated) {
        CountX = x;
        CountY = y;
    }
}

// One print job of prepared pages.
class PrintJob {
public:
    // DialogDuplex: the duplex chosen for this job (1 vertical, 2 horizontal, 3 simplex),
    // 0 for each page's own.
    PrintJob(TrptPreviewPages* Pages, TrptCustomPrinter* Printer, Integer DialogDuplex)
        : pages_(Pages), report_(Pages->GetReport()), options_(report_->GetPrintOptions()), printer_(Printer),
          dialogDuplex_(DialogDuplex)
    {
    }

    // The copies; false when the job was stopped or failed (the failure is raised).
    bool Run();

    // The sheet of the modes other than the default.
    void PrepareSheet();

private:
    // The walk over the pages of the default, scale and split modes.
    bool PrintPagesInOrder(Integer Copy);
    // The skip rules; false when the page is not printed.
    bool Selected(Integer Index) const;
    void PrintPage(Integer Index, Integer Copy);
    void PrintSplitPage(Integer Index, Integer Copy);
    // Collated, each page takes one cell and the copy loop repeats the sheets; else each
    // page takes a cell per copy (the copies made once, never both ways).
    bool PrintJoined(Integer Copy);
    // The page object, its copies, the page event, its bin and duplex.
    TrptReportPage* BeginPage(Integer Index, Integer Copy, Integer& Copies, Integer& Bin, Integer& Duplex);
    void FinishPage(Integer Index);
    void Stop();

    TrptPreviewPages* pages_;
    TrptReport* report_;
    TrptPrintOptions* options_;
    TrptCustomPrinter* printer_;
    Integer dialogDuplex_;
    std::unique_ptr<TStringList> pageList_ = std::make_unique<TStringList>();
    Extended sheetWidth_ = 0, sheetHeight_ = 0;
    Integer copies_ = 1;
    Integer pageCount_ = 0;
    bool docStarted_ = false;
    bool stopped_ = false;
    Integer sheetsPrinted_ = 0;
    // The last sheet set-up.
    Integer lastPaper_ = 0, lastWidth_ = 0, lastHeight_ = 0, lastBin_ = 0, lastDuplex_ = 0;
    TPrinterOrientation lastOrientation_ = poPortrait;
    bool lastRotated_ = false;
};

void PrintJob::PrepareSheet()
{
    if (options_->GetPrintMode() == pmDefault)
        return;
    if (options_->GetPrintOnSheet() == DMPAPER_USER)
        printer_->SelectPaper(DMPAPER_USER, poPortrait, printer_->GetPaperWidth(), printer_->GetPaperHeight());
    else
        printer_->SelectPaper(options_->GetPrintOnSheet(), poPortrait, 0, 0);
    sheetWidth_ = printer_->GetPaperWidth();
    sheetHeight_ = printer_->GetPaperHeight();
}

bool PrintJob::Run()
{
    ParsePageNumbers(options_->GetPageNumbers(), pageList_.get(), pages_->PageCount());
    pages_->FlushPageCache();
    report_->SetTerminated(false);
    report_->DoProgressStart(ptPrinting);
    printer_->SetTitle(report_->GetDocumentTitle());
    copies_ = Max(options_->GetCopies(), 1);
    pageCount_ = pages_->PageCount();
    docStarted_ = false;
    lastDuplex_ = 0;
    try {
        if (options_->GetCollate()) {
            for (Integer copy = 1; copy <= copies_ && !stopped_; ++copy) {
                const bool more = options_->GetPrintMode() == pmJoin ? PrintJoined(copy) : PrintPagesInOrder(copy);
                // Two-sided copies each begin on a sheet of their own.
                if (more && docStarted_ && (lastDuplex_ == dmVertical || lastDuplex_ == dmHorizontal) &&
                    sheetsPrinted_ % 2 == 1) {
                    printer_->StartSheet();
                    printer_->EndSheet();
                }
                if (report_->GetTerminated())
                    break;
            }
        } else if (options_->GetPrintMode() == pmJoin) {
            PrintJoined(1);
        } else {
            PrintPagesInOrder(1);
        }
        if (docStarted_ && !stopped_)
            printer_->EndJob();
    } catch (...) {
        if (printer_->GetPrinting())
            printer_->AbortJob();
        report_->DoProgressStop(ptPrinting);
        throw;
    }
    report_->DoProgressStop(ptPrinting);
    return !stopped_ && !report_->GetTerminated();
}

void PrintJob::Stop()
{
    printer_->AbortJob();
    stopped_ = true;
}

bool PrintJob::Selected(Integer Index) const
{
    if (Index >= pageCount_)
        return false;
    if (pageList_->Count() > 0 && pageList_->IndexOf(IntToStr(Index + 1)) < 0)
        return false;
    const bool even = (Index + 1) % 2 == 0;
    if ((options_->GetPrintPages() == ppOdd && even) || (options_->GetPrintPages() == ppEven && !even))
        return false;
    return true;
}

bool PrintJob::PrintPagesInOrder(Integer Copy)
{
    sheetsPrinted_ = 0;
    const bool reverse = options_->GetReverse();
    for (Integer k = 0; k < pageCount_; ++k) {
        const Integer i = reverse ? pageCount_ - 1 - k : k;
        if (!Selected(i))
            continue;
        if (report_->GetTerminated()) {
            Stop();
            return false;
        }
        if (options_->GetPrintMode() == pmSplit)
            PrintSplitPage(i, Copy);
        else
            PrintPage(i, Copy);
    }
    return true;
}

TrptReportPage* PrintJob::BeginPage(Integer Index, Integer Copy, Integer& Copies, Integer& Bin, Integer& Duplex)
{
    TrptReportPage* page = pages_->BuildPage(Index);
    if (options_->GetCollate()) {
        Copies = 1;
        pages_->CopyNumber = Copy;
    } else {
        Copies = copies_;   // the printer makes the copies
        pages_->CopyNumber = 1;
    }
    if (report_->OnPrintPage)
        report_->OnPrintPage(page, pages_->CopyNumber);
    Bin = Index == 0 ? page->Bin : page->BinOtherPages;
    Duplex = dialogDuplex_ != 0 ? dialogDuplex_ : Integer(page->Duplex);
    return page;
}

void PrintJob::FinishPage(Integer Index)
{
    report_->DoProgress(ptPrinting, Index + 1);
    printer_->EndSheet();
    Application->ProcessMessages();
    docStarted_ = true;
    ++sheetsPrinted_;
    pages_->FlushPageCache();
}

void PrintJob::PrintPage(Integer Index, Integer Copy)
{
    Integer copies = 1, bin = 0, duplex = 0;
    TrptReportPage* page = BeginPage(Index, Copy, copies, bin, duplex);
    const Integer paper = page->GetPaperSize();
    const Extended width = page->GetPaperWidth(), height = page->GetPaperHeight();
    const TPrinterOrientation orientation = page->GetOrientation();
    const bool scale = options_->GetPrintMode() == pmScale;
    if (!scale) {
        if (!docStarted_ || paper != lastPaper_ || Integer(Round(width)) != lastWidth_ ||
            Integer(Round(height)) != lastHeight_ || bin != lastBin_ || orientation != lastOrientation_ ||
            duplex != lastDuplex_)
            printer_->ApplyJobSettings(paper, orientation, width, height, bin, duplex + 1, copies);
    } else if (!docStarted_ || bin != lastBin_ || orientation != lastOrientation_ || duplex != lastDuplex_) {
        printer_->ApplyJobSettings(options_->GetPrintOnSheet(), orientation, sheetWidth_, sheetHeight_, bin,
                                   duplex + 1, copies);
        sheetWidth_ = printer_->GetPaperWidth();
        sheetHeight_ = printer_->GetPaperHeight();
    }
    if (!docStarted_)
        printer_->StartJob();
    printer_->StartSheet();

    Extended kx = 1, ky = 1;
    if (scale) {
        kx = sheetWidth_ / width;
        ky = sheetHeight_ / height;
        pages_->PrintScaling = Min(kx, ky);
    }
    const TPoint dpi = printer_->GetDPI();
    pages_->RenderPage(Index, printer_->GetCanvas(), kx * dpi.X / 96, ky * dpi.Y / 96,
                       -printer_->GetLeftMargin() * dpi.X / 25.4, -printer_->GetTopMargin() * dpi.Y / 25.4);
    FinishPage(Index);
    lastPaper_ = paper;
    lastWidth_ = Integer(Round(width));
    lastHeight_ = Integer(Round(height));
    lastBin_ = bin;
    lastOrientation_ = orientation;
    lastDuplex_ = duplex;
}

void PrintJob::PrintSplitPage(Integer Index, Integer Copy)
{
    Integer copies = 1, bin = 0, duplex = 0;
    TrptReportPage* page = BeginPage(Index, Copy, copies, bin, duplex);
    Integer countX = 0, countY = 0;
    bool rotated = false;
    Fit(page->GetPaperWidth(), sheetWidth_, page->GetPaperHeight(), sheetHeight_, countX, countY, rotated);
    // A page's own bin and duplex reach its sheets as in the other modes.
    if (!docStarted_ || rotated != lastRotated_ || bin != lastBin_ || duplex != lastDuplex_) {
        printer_->ApplyJobSettings(options_->GetPrintOnSheet(), rotated ? poLandscape : poPortrait, sheetWidth_,
                                   sheetHeight_, bin, duplex + 1, copies);
        lastRotated_ = rotated;
        lastBin_ = bin;
        lastDuplex_ = duplex;
    }
    if (!docStarted_)
        printer_->StartJob();
    const TPoint dpi = printer_->GetDPI();
    const Extended w = (rotated ? sheetHeight_ : sheetWidth_) * dpi.X / 25.4;
    const Extended h = (rotated ? sheetWidth_ : sheetHeight_) * dpi.Y / 25.4;
    const Extended l = printer_->GetLeftMargin() * dpi.X / 25.4, r = printer_->GetRightMargin() * dpi.X / 25.4;
    const Extended t = printer_->GetTopMargin() * dpi.Y / 25.4, b = printer_->GetBottomMargin() * dpi.Y / 25.4;
    const Extended ox = 3.0 * dpi.X / 25.4, oy = 3.0 * dpi.Y / 25.4;
    // Each further piece begins 3 mm before the edge of what the previous one showed.
    Extended y = -t, coveredY = 0, previousTop = 0;
    for (Integer row = 0; row < countY; ++row) {
        Extended x = -l, coveredX = 0, previousLeft = 0;
        for (Integer column = 0; column < countX; ++column) {
            printer_->StartSheet();
            pages_->RenderPage(Index, printer_->GetCanvas(), dpi.X / 96.0, dpi.Y / 96.0, x, y);
            printer_->EndSheet();
            ++sheetsPrinted_;   // every piece is a sheet of its own (two-sided copies count them)
            coveredX += (w - previousLeft - r) - ox;
            x = -coveredX;
            previousLeft = l;
        }
        coveredY += (h - previousTop - b) - oy;
        y = -coveredY;
        previousTop = t;
    }
    report_->DoProgress(ptPrinting, Index + 1);
    Application->ProcessMessages();
    docStarted_ = true;
    pages_->FlushPageCache();
}

bool PrintJob::PrintJoined(Integer Copy)
{
    sheetsPrinted_ = 0;
    // The pages in ascending order (those of the page list), each placed in consecutive
    // cells as often as it has copies on the sheet, row by row.
    const Integer cellsPerPage = options_->GetCollate() ? 1 : copies_;
    Integer next = 0;
    auto skipUnlisted = [&] {
        while (next < pageCount_ && pageList_->Count() > 0 && pageList_->IndexOf(IntToStr(next + 1)) < 0)
            ++next;
    };
    auto nextPage = [&]() -> Integer {
        skipUnlisted();
        return next < pageCount_ ? next++ : -1;
    };
    skipUnlisted();
    if (next >= pageCount_)
        return true;
    TrptReportPage* page = pages_->BuildPage(next);
    const Extended pageWidth = page->GetPaperWidth(), pageHeight = page->GetPaperHeight();
    const Integer bin = page->Bin;
    const Integer duplex = dialogDuplex_ != 0 ? dialogDuplex_ : Integer(page->Duplex);
    Integer countX = 0, countY = 0;
    bool rotated = false;
    Fit(sheetWidth_, pageWidth, sheetHeight_, pageHeight, countX, countY, rotated);
    if (rotated) {
        // On the turned sheet its height runs across.
        countX = Pieces(sheetHeight_, pageWidth);
        countY = Pieces(sheetWidth_, pageHeight);
    }
    if (!docStarted_) {
        printer_->ApplyJobSettings(options_->GetPrintOnSheet(), rotated ? poLandscape : poPortrait, sheetWidth_,
                                   sheetHeight_, bin, duplex + 1, 1);
        printer_->StartJob();
        docStarted_ = true;
        lastDuplex_ = duplex;
    }
    const TPoint dpi = printer_->GetDPI();
    const Extended sx = pageWidth * dpi.X / 25.4, sy = pageHeight * dpi.Y / 25.4;
    // The copy counter runs on across sheets: the copies of a page may straddle two.
    Integer current = -1, cell = 1;
    bool more = true;
    while (more) {
        Integer last = current;
        Extended y = -printer_->GetTopMargin() * dpi.Y / 25.4;
        printer_->StartSheet();
        for (Integer row = 0; row < countY && more; ++row) {
            Extended x = -printer_->GetLeftMargin() * dpi.X / 25.4;
            for (Integer column = 0; column < countX; ++column) {
                pages_->CopyNumber = cellsPerPage > 1 ? cell : Copy;
                if (cell == 1)
                    current = nextPage();
                cell = cell % cellsPerPage + 1;
                if (current < 0) {
                    more = false;
                    break;
                }
                pages_->RenderPage(current, printer_->GetCanvas(), dpi.X / 96.0, dpi.Y / 96.0, x, y);
                last = current;
                x += sx;
            }
            y += sy;
        }
        printer_->EndSheet();
        report_->DoProgress(ptPrinting, last + 1);
        Application->ProcessMessages();
        if (report_->GetTerminated()) {
            Stop();
            return false;
        }
        ++sheetsPrinted_;
        pages_->FlushPageCache();
        skipUnlisted();
        more = more && (next < pageCount_ || cell != 1);
    }
    return true;
}

// Restores the report's print options when a job ends, however it ends.
class OptionsKeeper {
public:
    explicit OptionsKeeper(TrptPrintOptions* Options) : options_(Options) { saved_.Assign(Options); }
    ~OptionsKeeper() { options_->Assign(&saved_); }

private:
    TrptPrintOptions* options_;
    TrptPrintOptions saved_;
};

}  // namespace

bool TrptPreviewPages::Print()
{
    TrptReport* report = GetReport();
    TrptPrinters* printers = GetPrinters();
    if (!printers->GetHasRealPrinters()) {
        ShowErrorMessage(GetResources()->Get("clNoPrinters"));
        return false;
    }
    PrintScaling = 1;
    OptionsKeeper keeper(report->GetPrintOptions());
    report->SelectPrinter();
    // The dialog's choices hold for this job: the options come back with the keeper, the
    // output file is the printer's for this one job.
    Integer dialogDuplex = 0;
    bool toFile = false;
    if (report->GetPrintOptions()->GetShowDialog()) {
        TrptPrintDialogModel dialog(report);
        try {
            if (rptShowPrintDialog)
                rptShowPrintDialog(dialog);
            else if (dialog.Confirm() == TrptPrintDialogModel::TConfirmation::StayOpen)
                ShowErrorMessage(dialog.GetError());   // no window to stay open: say why nothing prints
        } catch (...) {
            dialog.Cancel();   // the printer of the opening, whatever went wrong
            throw;
        }
        if (!dialog.GetConfirmed()) {
            dialog.Cancel();
            CopyNumber = 0;
            return false;
        }
        dialogDuplex = dialog.GetDuplex();
        toFile = dialog.GetPrintToFile();
    }
    // Stored page numbers that name no page print nothing rather than every page; the
    // dialog refuses them before they get here.
    const String& pageNumbers = report->GetPrintOptions()->GetPageNumbers();
    if (!PageNumbersNameAPage(pageNumbers, PageCount())) {
        ShowErrorMessage(PageNumbersRefusal(pageNumbers, PageCount()));
        if (report->OnAfterPrintReport)
            report->OnAfterPrintReport(report);
        CopyNumber = 0;
        return false;
    }
    TrptCustomPrinter* printer = printers->GetCurrentPrinter();
    PrintJob job(this, printer, dialogDuplex);
    bool printed = false;
    std::exception_ptr failure;
    try {
        job.PrepareSheet();
        if (report->OnPrintReport)
            report->OnPrintReport(report);
        report->DoNotifyEvent(report, report->OnReportPrint, !report->GetEngineOptions()->GetDestroyForms());
        TrptPreviewLock lock(report->GetPreview());
        if (printer->GetDeviceReady())
            printed = job.Run();
        else
            ShowErrorMessage(rptInvalidPrinter);
    } catch (const EAbort&) {
        printed = false;
    } catch (const Exception& e) {
        // Said in a box, or, when the engine options ask for failures to be raised,
        // raised to the caller as it came (once the job is tidied up) for it to say in
        // its own words.
        if (report->GetEngineOptions()->GetNewSilentMode() == simReThrow)
            failure = std::current_exception();
        else
            ShowErrorMessage(e.Message());
        printed = false;
    }
    if (toFile)
        printer->SetFileName("");
    if (report->OnAfterPrintReport)
        report->OnAfterPrintReport(report);
    CopyNumber = 0;
    if (failure)
        std::rethrow_exception(failure);
    return printed;
}

// An installed printer of the given name wins, even one called "Default"; any other name
// (the default keywords, a printer removed since the report was set up) leaves the
// current printer to print on.
void TrptReport::SelectPrinter()
{
    const String name = GetPrintOptions()->GetPrinter();
    if (name.empty())
        return;
    TrptPrinters* printers = GetPrinters();
    const Integer index = printers->IndexOf(name);
    if (index >= 0 && index != printers->GetCurrentIndex())
        printers->SetCurrentIndex(index);
}

bool TrptReport::Print()
{
    TrptCustomPreviewPages* pages = GetPreviewPages();
    return pages && pages->Print();
}
