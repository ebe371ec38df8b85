// Estimates: a saved sale document printed through one of the shop's report templates,
// with the quantity total in the text object "SumCountMemo" and the terminal and amount in
// the EAN-13 barcode object "BkBarcodeObject1", on the receipt printer, without preview.
// The templates reach the document through the report datasets "rptDBDataset1" (its
// lines) and "rptDBDataset2" (its head joined with the customer).
#pragma once

#include "platform/core/Exceptions.h"
#include "platform/core/Types.h"

#include <functional>

class TADOQuery;
class TrptReport;

// The templates, relative to the application directory.
extern const char* const EstimateTemplateA4;      // "App_Report\SaleDan.ru3"
extern const char* const EstimateTemplateSmall;   // "App_Report\SaleDanSmall.ru3"

// The barcode text of an estimate: "2", the terminal code padded on the left with "0" to
// six characters (or its first six), the amount in hundredths as five digits and a
// placeholder "1" in the check-digit place, which the EAN-13 object replaces by the
// computed digit. Empty when there is nothing to print: an amount below 0 or above
// 999.90, or a terminal code that is not all digits.
String EstimateBarcodeText(const String& posCode, Int64 amountCents);

// A template that cannot serve: missing, unreadable, or without one of the two objects the
// till fills. The message names the file (and the object).
TALO_EXCEPTION(EEstimateTemplate, Exception, "Plantilla de presupuesto no válida");

struct TEstimate {
    String Number;          // the saved document
    String Template;        // EstimateTemplateA4 or EstimateTemplateSmall
    Int64 AmountCents = 0;  // the amount the barcode carries
    Double Quantity = 0;    // the quantity total
    String Printer;         // the receipt printer's name; empty: the printer the template names
};

// The template a report holds between estimates: the file it was read from, that file's
// stamp when it was read, and whether the template shows its barcode. The owner of the
// report keeps it; an estimate reads the file again only when it is another file, or the
// file changed (another stamp), or the last estimate did not leave the report as read.
struct TLoadedTemplate {
    // Device, inode, size, modification and change times (seconds, nanoseconds): an edit
    // in place, a copy over the file or a new file under its name changes one of them.
    struct TStamp {
        UInt64 Device = 0, Inode = 0;
        Int64 Size = -1, Modified = 0, ModifiedNs = 0, Changed = 0, ChangedNs = 0;
        bool operator==(const TStamp&) const = default;
    };
    String File;   // empty: nothing kept
    TStamp Stamp;
    bool BarcodeVisible = true;
    String Printer;   // the printer the template names
};

// Opens lines and head on the document (the queries the report datasets are bound to),
// loads the template into report (unless loaded holds that file unchanged), fills the quantity total and the barcode (hidden when
// its text is empty), prints on the printer (the template's own when none is given) without
// preview or dialog and closes both
// queries, whatever happens. A failing statement raises the database error; an unusable
// template raises EEstimateTemplate; a printing failure raises the printer's error
// (EPrinter). Answers whether the estimate was printed (the report runtime reports its own
// preparing failures). The report keeps the template
// for the next estimate only after a printed one, when the report runtime restored it
// after the run (its DestroyForms option) and no password guards it; loaded says so.
// beforePrinting, when given, runs once the estimate is made and before it prints: what
// it raises stops the printing and is raised.
bool PrintEstimate(TrptReport* report, TADOQuery* lines, TADOQuery* head, const TEstimate& estimate,
                   TLoadedTemplate& loaded, const std::function<void()>& beforePrinting = {});
