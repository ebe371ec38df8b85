// The fiscal ticket of the sale screen: after a checkout, and reprinted from a saved
// document with F4, on the fiscal-printer control.
#include "app/CurrSaleLines.h"
#include "app/Money.h"
#include "app/Statements.h"
#include "app/UnitOfCurrSale.h"
#include "app/UnitOfPubFunc.h"
#include "app/UnitOfWarnForm.h"

#include "grid/control/GDGrid.h"
#include "platform/core/CodePage.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Strings.h"
#include "platform/data/ADODB.h"
#include "platform/devices/FiscalPrinter.h"

namespace {

// A quantity as the printer takes it: one decimal.
Double TicketQty(Double qty)
{
    return StrToFloat(FormatFloat("0.0", qty));
}

} // namespace

Double FiscalVatRate(const String& text)
{
    Extended rate = 0;
    return TryStrToFloat(Trim(text), rate) ? rate : 21.0;
}

String FiscalDescription(const String& name)
{
    return name.substr(0, CharToByteLen(name, 19));
}

Integer FiscalPortNumber(const String& port)
{
    const char last = port.empty() ? 0 : port.back();
    return last >= '0' && last <= '9' ? last - '0' : 1;
}

bool TFormOfCurrSale::FiscalPrinterConfigured()
{
    if (ApplicationState.FiscalPrinterModel == "FISCAL")
        return true;
    Application->MessageBox("打印机接口未提供，请联系管理员", "提示信息", MB_OK);
    return false;
}

bool TFormOfCurrSale::RunFiscalTicket(const std::vector<TTicketItem>& items, Double payment)
{
    TFiscalPrinter* p = FiscalPrinter1;
    try {
        p->SetProperty(DISPID_FISCAL_PUERTO, Variant(FiscalPortNumber(ApplicationState.FiscalPrinterPort)));
        p->SetProperty(DISPID_FISCAL_KIVA, Variant(false));
        p->SetProperty(DISPID_FISCAL_TRANSPORTE, Variant(0));
        p->SetProperty(DISPID_FISCAL_PRECIOBASE, Variant(false));
        p->SetProperty(DISPID_FISCAL_MODELO, Variant(9));
        p->SetProperty(DISPID_FISCAL_DESCRIPCIONESLARGAS, Variant(true));
        p->SetProperty(DISPID_FISCAL_REINTENTOS, Variant(3));
        p->SetProperty(DISPID_FISCAL_TIEMPODEESPERA, Variant(10000));
        p->BeginSession();
        p->PrepareForTicket();
        p->OpenTicket(84);
        for (const TTicketItem& item : items)
            p->PrintItem(AnsiToWide(item.name), item.qty, item.price, item.vat, 0.0);
        p->Subtotal(true);
        p->Payment(AnsiToWide("Efectivo"), payment);
        p->CloseTicket(Variant(1));
        p->EndSession();
        return true;
    } catch (const Exception& e) {
        // Each step of the recovery may fail as well; none of them may stop the others.
        try {
            p->CancelTicket();
        } catch (const Exception&) {
        }
        try {
            p->CloseTicket(Variant(1));
        } catch (const Exception&) {
        }
        try {
            p->EndSession();
        } catch (const Exception&) {
        }
        ShowError("Ticket fiscal no impreso: " + e.Message() + "\rLa venta está guardada (F4 reimprime)");
        return false;
    }
}

void TFormOfCurrSale::PrintCheckoutTicket(Double discount, Int64 cashCents)
{
    if (!FiscalPrinterConfigured())
        return;
    std::vector<TTicketItem> items;
    for (Integer row = 1; row <= UpperGrid->GetRows(); ++row) {
        const Int64 price = MoneyTextToCents(CellText(PriceCol, row));
        items.push_back({FiscalDescription(CellText(NameCol, row)), TicketQty(StrToFloatDef(CellText(QtyCol, row), 0)),
                         CentsValue(IsOfferLine(row) ? price : DiscountedCents(price, discount)),
                         FiscalVatRate(CellText(VatCol, row))});
    }
    RunFiscalTicket(items, CentsValue(cashCents));
}

void TFormOfCurrSale::ReprintFiscal()
{
    if (AskConfirm("Print Again") == 2)
        return;
    const std::optional<String> number = ChooseDocument(0);
    if (!number) {
        FocusBarcode();
        return;
    }
    if (!FiscalPrinterConfigured())
        return;
    std::vector<TTicketItem> items;
    OpenOn(ADOQuery1, SqlFiscalReprintLines(*number));
    for (ADOQuery1->First(); !ADOQuery1->Eof(); ADOQuery1->Next()) {
        const String name = ADOQuery1->FieldByName("DGoodName")->GetAsString();
        const Int64 price = MoneyToCents(ADOQuery1->FieldByName("DSalePrice")->GetAsFloat());
        const Double discount = ADOQuery1->FieldByName("DZheKou")->GetAsFloat();
        items.push_back({FiscalDescription(name), TicketQty(ADOQuery1->FieldByName("DSaleCount")->GetAsFloat()),
                         CentsValue(name.rfind("OF.", 0) == 0 ? price : DiscountedCents(price, discount)),
                         FiscalVatRate(ADOQuery1->FieldByName("SSui")->GetAsString())});
    }
    OpenOn(ADOQuery1, SqlFiscalReprintHead(*number));
    const Double paid = ADOQuery1->Eof() ? 0 : CentsValue(MoneyToCents(ADOQuery1->FieldByName("SSaleZheMoney")->GetAsFloat()));
    RunFiscalTicket(items, paid);
    AskConfirm("Print Over");
}
