/*
 * Draws report pages into a PDF through a device context that is opened with the first page and
 * kept until the export ends. The calls come in the order BeginExport, then BeginExportPage,
 * ExportObject and EndExportPage for each page, then EndExport. The canvas lives only between the
 * start and end of a page, and its presence tells ExportObject that there is something to draw on.
 */
#include "report/rptPDFExport.h"

#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/Gdi.h"
#include "platform/gfx/Graphics.h"
#include "platform/stdctrls/Dialogs.h"
#include "platform/ui/Forms.h"
#include "report/rptPages.h"
#include "report/rptReport.h"
#include "report/rptView.h"

namespace {

constexpr Integer kDpi = 600;

double Points(Extended millimetres)
{
    // An inch is 25.4 mm or 72 points, so an A4 width of 210 mm becomes about 595.28 points.
    return double(millimetres) * 72.0 / 25.4;
}

} // namespace

TrptPDFExport::TrptPDFExport(TComponent* AOwner) : TrptExportFilter(AOwner)
{
    // Without a file name the export declines, so a user is asked for one.
    AskSettings = true;
}

TrptPDFExport::~TrptPDFExport()
{
    // Closes a document left open when an export broke off. After a regular end dc_ is null and
    // the call does nothing.
    EndExport();
}

Integer TrptPDFExport::RunSettingsDialog()
{
    TSaveDialog dialog(nullptr);
    dialog.SetFilter("PDF (*.pdf)|*.pdf");
    dialog.SetDefaultExt("pdf");
    dialog.SetFileName(FileName);
    if (!dialog.Execute())
        return mrCancel;
    FileName = dialog.GetFileName();
    return mrOk;
}

bool TrptPDFExport::BeginExport()
{
    // No file is created yet, because the context needs the size of the first page. An export
    // without pages therefore leaves dc_ null and EndExport has nothing to close.
    return !FileName.empty();
}

void TrptPDFExport::EndExport()
{
    // The canvas draws on dc_, so it has to go before the context is deleted.
    canvas_.reset();
    if (!dc_)
        return;
    EndDoc(dc_);
    DeleteDC(dc_);
    dc_ = nullptr;
}

void TrptPDFExport::BeginExportPage(TrptReportPage* Page, Integer /*Index*/)
{
    const double width = Points(Page->GetPaperWidth());
    const double height = Points(Page->GetPaperHeight());
    if (!dc_) {
        dc_ = plat::CreatePdfDC(FileName, width, height, kDpi);
        if (!dc_)
            throw EInOutError("The PDF file " + FileName + " cannot be written");
        // Viewers show the report's name as the document's title.
        const String title = Report ? Report->GetDocumentTitle() : String();
        // info only points at the characters of title, which is why the title is a named local
        // that lives past StartDoc.
        DOCINFO info;
        info.lpszDocName = title.c_str();
        StartDoc(dc_, &info);
    } else {
        plat::SetPdfPageSize(dc_, width, height);
    }
    StartPage(dc_);
    canvas_ = std::make_unique<TCanvas>();
    canvas_->SetHandle(dc_);
}

void TrptPDFExport::EndExportPage(TrptReportPage* /*Page*/, Integer /*Index*/)
{
    canvas_.reset();
    if (dc_)
        EndPage(dc_);
}

void TrptPDFExport::ExportObject(TrptComponent* Obj)
{
    auto* view = dynamic_cast<TrptView*>(Obj);
    if (!view || !canvas_ || !view->GetPrintable())
        return;
    // Views are laid out at 96 pixels per inch, so the factor is 6.25 and 100 pixels become 625
    // dots.
    const Extended scale = Extended(kDpi) / 96;
    view->Printing = true;
    try {
        view->Draw(canvas_.get(), scale, scale, 0, 0);
    } catch (...) {
        // The flag must not outlast the drawing, so it is lowered here as well before the
        // exception goes on.
        view->Printing = false;
        throw;
    }
    view->Printing = false;
}
