// Estimates printed through the report runtime with the barcode object of the templates.
#include "app/UnitOfPrintDan.h"

#include "app/CurrSaleLines.h"
#include "app/Statements.h"
#include "app/UnitOfPubFunc.h"

#include "barcode/EanKod.h"
#include "barcode/rptBkBarcodeObject.h"
#include "platform/core/CodePage.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Format.h"
#include "platform/data/ADODB.h"
#include "report/rptMemoView.h"
#include "report/rptOptions.h"
#include "report/rptPrinter.h"
#include "report/rptReport.h"

#include <sys/stat.h>

const char* const EstimateTemplateA4 = "App_Report\\SaleDan.ru3";
const char* const EstimateTemplateSmall = "App_Report\\SaleDanSmall.ru3";

namespace {

// Closes the queries when the estimate is done, however it ends.
class TQueriesClosing {
public:
    TQueriesClosing(TADOQuery* a, TADOQuery* b) : a_(a), b_(b) {}
    ~TQueriesClosing()
    {
        for (TADOQuery* query : {a_, b_}) {
            try {
                query->Close();
            } catch (const Exception&) {
                // Closing is tidying up; the estimate's own outcome is what counts.
            }
        }
    }
    TQueriesClosing(const TQueriesClosing&) = delete;
    TQueriesClosing& operator=(const TQueriesClosing&) = delete;

private:
    TADOQuery* a_;
    TADOQuery* b_;
};

// Gives the report runtime's current printer back as it was when the estimate is done: the
// printer an estimate names is that estimate's alone, and a report naming the default
// printer (the A4 template reprinted) still prints on the system's default.
class TCurrentPrinterKept {
public:
    TCurrentPrinterKept() : index_(GetPrinters()->GetCurrentIndex()) {}
    ~TCurrentPrinterKept()
    {
        if (GetPrinters()->GetCurrentIndex() != index_)
            GetPrinters()->SetCurrentIndex(index_);
    }
    TCurrentPrinterKept(const TCurrentPrinterKept&) = delete;
    TCurrentPrinterKept& operator=(const TCurrentPrinterKept&) = delete;

private:
    Integer index_;
};

// The object of the template with that name and class; raises when the template has none.
template <typename T>
T* TemplateObject(TrptReport* report, const String& templateName, const char* name)
{
    if (auto* object = dynamic_cast<T*>(report->FindObject(name)))
        return object;
    throw EEstimateTemplate(Format("La plantilla %s no tiene el objeto \"%s\"", {templateName, name}));
}

// The file's stamp as it is now; the default stamp when it cannot be read.
TLoadedTemplate::TStamp StampOf(const String& file)
{
    struct stat st {};
    if (::stat(plat::NativePath(file).c_str(), &st) != 0)
        return {};
    return {UInt64(st.st_dev),         UInt64(st.st_ino),          Int64(st.st_size),
            Int64(st.st_mtim.tv_sec),  Int64(st.st_mtim.tv_nsec),  Int64(st.st_ctim.tv_sec),
            Int64(st.st_ctim.tv_nsec)};
}

} // namespace

String EstimateBarcodeText(const String& posCode, Int64 amountCents)
{
    // Five digits of hundredths; the symbol is printed for amounts up to 999.90 only.
    if (amountCents < 0 || amountCents > 99990)
        return String();
    String terminal = posCode;
    PadLeft(terminal, '0', 6);
    const String text = "2" + terminal + Format("%.5d", {amountCents}) + "1";
    // Only digits make an EAN-13 symbol.
    return text.find_first_not_of("0123456789") == String::npos ? text : String();
}

bool PrintEstimate(TrptReport* report, TADOQuery* lines, TADOQuery* head, const TEstimate& estimate,
                   TLoadedTemplate& loaded, const std::function<void()>& beforePrinting)
{
    TQueriesClosing closing(lines, head);
    TCurrentPrinterKept printerKept;
    OpenOn(lines, SqlEstimateLines(estimate.Number));
    OpenOn(head, SqlEstimateHead(estimate.Number));

    const String file = ApplicationState.AppPath + estimate.Template;
    if (!FileExists(file))
        throw EEstimateTemplate("Falta la plantilla de presupuesto " + estimate.Template);
    // The stamp is taken before the file is read: a change made while it is read shows as
    // a change next time.
    const TLoadedTemplate::TStamp stamp = StampOf(file);
    const bool kept = !loaded.File.empty() && loaded.File == file && loaded.Stamp == stamp;
    const bool barcodeVisible = loaded.BarcodeVisible;
    const String keptPrinter = loaded.Printer;
    // Until this estimate is printed the report is not known to hold the template as read.
    loaded = {};
    if (!kept && !report->LoadFromFile(file))
        throw EEstimateTemplate("La plantilla de presupuesto " + estimate.Template + " no se puede leer");
    auto* sum = TemplateObject<TrptMemoView>(report, estimate.Template, "SumCountMemo");
    auto* barcode = TemplateObject<TrptBkBarcodeObject>(report, estimate.Template, "BkBarcodeObject1");
    const bool templateShowsBarcode = kept ? barcodeVisible : barcode->GetVisible();
    // A report kept from the last estimate holds the printer that estimate was given.
    const String templatePrinter = kept ? keptPrinter : report->GetPrintOptions()->GetPrinter();

    // Every field the till fills is set each time, over whatever the last estimate left.
    sum->SetText(AnsiToWide(FormatFloat("0", estimate.Quantity)));
    const String code = EstimateBarcodeText(ApplicationState.PosCode, estimate.AmountCents);
    barcode->SetVisible(templateShowsBarcode && !code.empty());
    if (!code.empty())
        barcode->SetBarCode(code);
    // The printer is the one given (the print settings' receipt printer) or the template's
    // own; the estimate asks nothing.
    report->GetPrintOptions()->SetPrinter(estimate.Printer.empty() ? templatePrinter : estimate.Printer);
    report->GetPrintOptions()->SetShowDialog(false);
    bool printed = report->PrepareReport(true);
    if (printed && beforePrinting)
        beforePrinting();
    if (printed) {
        // A printing failure comes back to the till, which says it in its own words.
        TrptEngineOptions* engine = report->GetEngineOptions();
        const TrptSilentMode mode = engine->GetNewSilentMode();
        engine->SetNewSilentMode(simReThrow);
        try {
            printed = report->Print();
        } catch (...) {
            engine->SetNewSilentMode(mode);
            throw;
        }
        engine->SetNewSilentMode(mode);
    }
    // The runtime saves the report before a run and reads it back after it: what the run
    // changed is gone, and the report is the template as read with the fields above.
    if (printed && report->GetEngineOptions()->GetDestroyForms() && !report->GetReportOptions()->HasPassword())
        loaded = {file, stamp, templateShowsBarcode, templatePrinter};
    return printed;
}
