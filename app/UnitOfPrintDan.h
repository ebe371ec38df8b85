// Estimates: a saved sale document printed through one of the shop's report templates,
// with the quantity total in the text object "SumCountMemo" and the terminal and amount in
// the EAN-13 barcode object "BkBarcodeObject1", on the receipt printer, without preview.
// The templates reach the document through the report datasets "rptDBDataset1" (its
// lines) and "rptDBDataset2" (its head joined with the customer).
#pragma once

#include "platform/core/Exceptions.h"
#include "platform/core/Types.h"

class TADOQuery;
class TrptReport;

// The templates, relative to the application directory.
extern const char* const EstimateTemplateA4;      // "App_Report\SaleDan.ru3"
extern const char* const EstimateTemplateSmall;   // "App_Report\SaleDanSmall.ru3"

// The barcode text of an estimate: "2", the terminal code padded on the left with "0" to
// six characters (or its first six), the amount in hundredths as five digits and a
// placeholder "1" in the check-digit place, which the EAN-13 object replaces by the
// computed digit. Empty when there is nothing sound to print: an amount below 0 or above
// 999.99, or a terminal code that is not all digits.
String EstimateBarcodeText(const String& posCode, Int64 amountCents);

// A template that cannot serve: missing, unreadable, or without one of the two objects the
// till fills. The message names the file (and the object).
TALO_EXCEPTION(EEstimateTemplate, Exception, "Plantilla de presupuesto no válida");

struct TEstimate {
    String Number;          // the saved document
    String Template;        // EstimateTemplateA4 or EstimateTemplateSmall
    Int64 AmountCents = 0;  // the amount the barcode carries
    Double Quantity = 0;    // the quantity total
    String Printer;         // the receipt printer's name
};

// Opens lines and head on the document (the queries the report datasets are bound to),
// loads the template into report, fills the quantity total and the barcode (hidden when
// its text is empty), prints on the printer without preview or dialog and closes both
// queries, whatever happens. A failing statement raises the database error; an unusable
// template raises EEstimateTemplate. Answers whether the estimate was printed (the report
// runtime reports its own preparing and printing failures).
bool PrintEstimate(TrptReport* report, TADOQuery* lines, TADOQuery* head, const TEstimate& estimate);
