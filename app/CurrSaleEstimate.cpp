// The sale screen's estimates: printed after a checkout without the fiscal ticket, and
// printed again from a completed document of the day with F6.
#include "app/CurrSaleLines.h"
#include "app/Money.h"
#include "app/PMyBaseDebug.h"
#include "app/Statements.h"
#include "app/UnitOfCurrSale.h"
#include "app/UnitOfPrintDan.h"
#include "app/UnitOfPubFunc.h"
#include "app/UnitOfWarnForm.h"

#include "platform/data/ADODB.h"
#include "platform/data/Fields.h"
#include "report/rptDBDataSet.h"
#include "report/rptReport.h"

void TFormOfCurrSale::CreateEstimateReport()
{
    rptReport1 = new TrptReport(this);
    rptReport1->SetName("rptReport1");
    rptDBDataset1 = new TrptDBDataset(this);
    rptDBDataset1->SetName("rptDBDataset1");
    rptDBDataset1->SetDataSet(ADOQuery1);
    rptDBDataset2 = new TrptDBDataset(this);
    rptDBDataset2->SetName("rptDBDataset2");
    rptDBDataset2->SetDataSet(ADOQuery2);
}

bool TFormOfCurrSale::RunEstimate(const TEstimate& estimate, const String& note,
                                  const std::function<void()>& beforePrinting)
{
    try {
        return PrintEstimate(rptReport1, ADOQuery1, ADOQuery2, estimate, estimateTemplate_, beforePrinting);
    } catch (const EEstimateTemplate& e) {
        ShowError(e.Message() + note);
        return false;
    } catch (const EPrinter& e) {
        // The printing system gives its reasons in its own language (a full spool folder, a
        // printer gone): the cashier is told in the till's, the reason goes to the log.
        if (BaseDebug)
            BaseDebug->Log("The estimate could not be printed: " + e.Message());
        ShowError("No se pudo imprimir el presupuesto" + note);
        return false;
    }
}

void TFormOfCurrSale::PrintCheckoutEstimate(const String& number, Int64 dueCents,
                                            const std::function<void()>& beforePrinting)
{
    OpenOn(ADOQuery1, SqlDocumentQuantity(number));
    const Double quantity = ADOQuery1->Eof() ? 0 : ADOQuery1->Fields()->GetField(0)->GetAsFloat();
    const bool a4 = ApplicationState.ReceiptOnA4 == "1";
    RunEstimate({number, a4 ? EstimateTemplateA4 : EstimateTemplateSmall, dueCents, quantity,
                 ApplicationState.ReceiptPrinterName},
                "\rLa venta está guardada (F6 reimprime)", beforePrinting);
}

void TFormOfCurrSale::ReprintReceipt()
{
    if (AskConfirm("Print Again") == 2)
        return;
    const std::optional<String> number = ChooseDocument(0);
    if (!number) {
        FocusBarcode();
        return;
    }
    OpenOn(ADOQuery1, SqlDocumentHead(*number));
    if (ADOQuery1->Eof()) {
        FocusBarcode();
        return;
    }
    // The amount the customer pays, as the estimate of the checkout carried it.
    const Int64 due = MoneyToCents(ADOQuery1->FieldByName("SSaleZheMoney")->GetAsFloat());
    const Double quantity = ADOQuery1->FieldByName("SSaleCount")->GetAsFloat();
    // On the A4 template's own printer, whatever prints the receipts.
    if (RunEstimate({*number, EstimateTemplateA4, due, quantity, String()}, ""))
        AskConfirm("Print Over");
}
