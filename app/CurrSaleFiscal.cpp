// The fiscal ticket of the sale screen: after a checkout, and reprinted from a saved
// document with F4, on the fiscal-printer control.
#include "app/CurrSaleLines.h"
#include "app/Money.h"
#include "app/PendingTickets.h"
#include "app/SaleAmounts.h"
#include "app/Statements.h"
#include "app/UnitOfCurrSale.h"
#include "app/UnitOfPubFunc.h"
#include "app/UnitOfWarnForm.h"

#include "controls/UiLabel.h"
#include "grid/control/GDGrid.h"
#include "platform/core/CodePage.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/IniFiles.h"
#include "platform/core/Strings.h"
#include "platform/data/ADODB.h"
#include "platform/devices/FiscalPrinter.h"

#include <cmath>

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

String TFormOfCurrSale::RunFiscalTicket(const std::vector<TTicketItem>& items, Double payment)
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
        return String();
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
        return e.Message().empty() ? String("the printer gave no reason") : e.Message();
    }
}

void TFormOfCurrSale::AddTicketItems(std::vector<TTicketItem>& items, const String& name, Integer qty,
                                     Int64 amountCents, Double vat)
{
    for (const TTicketPart& part : TicketParts(amountCents, qty))
        items.push_back({FiscalDescription(name), TicketQty(part.qty), CentsValue(part.unitCents), vat});
}

void TFormOfCurrSale::PrintCheckoutTicket(const std::vector<Int64>& amounts, Int64 cashCents)
{
    if (!FiscalPrinterConfigured())
        return;
    std::vector<TTicketItem> items;
    for (Integer row = 1; row <= UpperGrid->GetRows(); ++row)
        AddTicketItems(items, CellText(NameCol, row), LineQty(row), amounts[size_t(row - 1)],
                       FiscalVatRate(CellText(VatCol, row)));
    // Until the ticket closes the sale waits for it, also across a till stopped meanwhile.
    // A list that cannot be written does not keep the paid sale from its ticket: the
    // cashier is told once the ticket is done.
    const String number = Label26->GetCaption();
    String unnoted;
    try {
        NoteTicketPending(number);
    } catch (const EIniFileException& e) {
        unnoted = e.Message();
        LogLine("Sale " + number + " not noted as waiting for its fiscal ticket: " + unnoted);
    }
    const String failure = RunFiscalTicket(items, CentsValue(cashCents));
    if (!failure.empty()) {
        // The printer's own words go to the debug log; the cashier reads what to do.
        LogLine("Fiscal ticket of " + number + " not printed: " + failure);
        ShowError("Ticket fiscal no impreso: la impresora fiscal no lo aceptó.\rLa venta está guardada (F4 reimprime)");
    }
    if (!unnoted.empty())
        ShowError("La lista de ventas sin ticket fiscal no se puede escribir (avise al supervisor):\r" + unnoted);
    else if (failure.empty())
        ClearTicketPending(number);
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
    struct Line {
        String name;
        Integer qty;
        Double vat;
    };
    std::vector<Line> lines;
    std::vector<TLineCharge> charges;
    OpenOn(ADOQuery1, SqlFiscalReprintLines(*number));
    for (ADOQuery1->First(); !ADOQuery1->Eof(); ADOQuery1->Next()) {
        const String name = ADOQuery1->FieldByName("DGoodName")->GetAsString();
        const Integer qty = Integer(std::lround(ADOQuery1->FieldByName("DSaleCount")->GetAsFloat()));
        const Int64 price = MoneyToCents(ADOQuery1->FieldByName("DSalePrice")->GetAsFloat());
        // Each line less the discount it was saved with: none for a line the checkout took
        // as an offer (its box, whatever its name says), so that the reprint charges what
        // the checkout charged.
        charges.push_back({price * qty, ADOQuery1->FieldByName("DZheKou")->GetAsFloat()});
        lines.push_back({name, qty, FiscalVatRate(ADOQuery1->FieldByName("SSui")->GetAsString())});
    }
    OpenOn(ADOQuery1, SqlFiscalReprintHead(*number));
    const Int64 due = ADOQuery1->Eof() ? 0 : MoneyToCents(ADOQuery1->FieldByName("SSaleZheMoney")->GetAsFloat());
    // The lines print the amount the sale charged, as its checkout printed them.
    const std::vector<Int64> amounts = LineAmounts(charges, due);
    std::vector<TTicketItem> items;
    for (size_t i = 0; i < lines.size(); ++i)
        AddTicketItems(items, lines[i].name, lines[i].qty, amounts[i], lines[i].vat);
    const String failure = RunFiscalTicket(items, CentsValue(due));
    if (!failure.empty()) {
        LogLine("Fiscal ticket of " + *number + " not reprinted: " + failure);
        ShowError("Reimpresión fallida: la impresora fiscal no aceptó el ticket.");
        return;
    }
    ClearTicketPending(*number);
    AskConfirm("Print Over");
}

void TFormOfCurrSale::TellPendingTickets()
{
    // Entries a damaged file left are named once, for the supervisor; they stop nothing.
    String damaged;
    for (const String& entry : SetAsideDamagedTickets()) {
        LogLine("Damaged entry taken out of the list of sales without a fiscal ticket: " + entry);
        damaged += "\r" + entry;
    }
    if (!damaged.empty())
        ShowError("Entradas no válidas en la lista de ventas sin ticket fiscal (avise al supervisor):" + damaged);
    const String today = GetDateTimeText(2);
    String ofToday, older;
    for (const auto& [number, day] : PendingTickets()) {
        // Only a completed sale still in the database can be printed.
        OpenOn(ADOQuery1, SqlDocumentHead(number));
        if (ADOQuery1->Eof() || ADOQuery1->FieldByName("SDanFlag")->GetAsInteger() != 0) {
            ClearTicketPending(number);
            continue;
        }
        if (day == today) {
            ofToday += "\r" + number;
        } else {
            // F4 lists today's sales only: said once, then left to the supervisor.
            older += "\r" + number + " (" + day + ")";
            ClearTicketPending(number);
        }
    }
    if (!ofToday.empty())
        ShowError("Ventas guardadas sin ticket fiscal (F4 reimprime):" + ofToday);
    if (!older.empty())
        ShowError("Ventas de otro día sin ticket fiscal (avise al supervisor):" + older);
}
