// The sale screen's documents: the number of the sale on screen, saving it in one
// transaction at checkout or when held, and recalling a held one.
#include "app/CurrSaleLines.h"
#include "app/DocumentNumbers.h"
#include "app/PMyBaseDebug.h"
#include "app/SaleAmounts.h"
#include "app/UnitOfSelectDanCode.h"
#include "app/Money.h"
#include "app/Statements.h"
#include "app/UnitOfCurrSale.h"
#include "app/UnitOfJieZhang.h"
#include "app/UnitOfPubDB.h"
#include "app/UnitOfPubFunc.h"
#include "app/UnitOfWarnForm.h"

#include "controls/UiEdit.h"
#include "controls/UiLabel.h"
#include "grid/control/GDGrid.h"
#include "platform/core/DateTime.h"
#include "platform/core/Format.h"
#include "platform/core/Strings.h"
#include "platform/data/ADODB.h"
#include "platform/data/Provider.h"

#include <memory>

namespace {

// The start of this terminal's document numbers today.
String TodaysDocumentPrefix()
{
    return ApplicationState.PosCode + FormatDateTime("yyyymmdd", Date());
}

// The hourglass over the till while it waits for the database, which another program may
// hold for half a minute; the cursor before it comes back after.
class TBusyCursor {
public:
    TBusyCursor() : before_(Screen->GetCursor()) { Screen->SetCursor(crHourGlass); }
    ~TBusyCursor() { Screen->SetCursor(before_); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;

private:
    TCursor before_;
};

} // namespace

void TFormOfCurrSale::LogLine(const String& line)
{
    if (BaseDebug)
        BaseDebug->Log(line);
}

void TFormOfCurrSale::ShowNextDocumentNumber()
{
    Label26->SetCaption(NextDocumentNumber(ADOQuery1, TodaysDocumentPrefix()));
}

void TFormOfCurrSale::ShowNextDocumentNumber(const String& afterSave)
{
    const String prefix = TodaysDocumentPrefix();
    if (afterSave.compare(0, prefix.size(), prefix) == 0)
        Label26->SetCaption(afterSave);
    else
        ShowNextDocumentNumber();
}

void TFormOfCurrSale::ResetScreen()
{
    UiNumericEdit_OK->SetValue(0);
    UiNumericEdit_OF->SetValue(0);
    Label2->SetCaption("");
    Label3->SetCaption("");
    UpperGrid->SetRows(0);
    recalledNumber_.clear();
    recalledVersion_.clear();
    RecalcTotals();
    FocusBarcode();
}

std::vector<Int64> TFormOfCurrSale::LineAmountsOnScreen(Double discount, Int64 dueCents) const
{
    std::vector<TLineCharge> lines;
    for (Integer row = 1; row <= UpperGrid->GetRows(); ++row)
        lines.push_back({MoneyTextToCents(CellText(TotalCol, row)), IsOfferLine(row) ? 0 : discount});
    return LineAmounts(lines, dueCents);
}

std::optional<TSavedDocument> TFormOfCurrSale::SaveDocument(bool held, Double discount, Int64 dueCents,
                                                            const std::vector<Int64>& amounts, plat::CommitSync sync)
{
    const auto write = [&](const String& number) {
        Integer qty = 0;
        for (Integer row = 1; row <= UpperGrid->GetRows(); ++row) {
            const bool full = held || IsOfferLine(row);
            qty += LineQty(row);
            ExecOn(ADOQuery1, SqlInsertSaleLine(number, CellText(BarcodeCol, row), CellText(NameCol, row),
                                                CentsValue(MoneyTextToCents(CellText(PriceCol, row))), LineQty(row),
                                                CentsValue(MoneyTextToCents(CellText(TotalCol, row))),
                                                full ? 0 : discount, CentsValue(amounts[size_t(row - 1)])));
        }
        if (held)
            ExecOn(ADOQuery1, SqlInsertHeldSaleHead(ApplicationState.PosCode, number, GetDateTimeText(1),
                                                    CentsValue(totalCents_), 0, 0, Label2->GetCaption(), 1));
        else
            ExecOn(ADOQuery1, SqlInsertSaleHead(ApplicationState.PosCode, number, GetDateTimeText(1), qty,
                                                CentsValue(totalCents_), discount, CentsValue(dueCents),
                                                Label2->GetCaption(), ApplicationState.LoginUserCode));
    };
    const String wanted = Label26->GetCaption();
    TSavedDocument saved;
    try {
        const TBusyCursor busy;
        saved = SaveDocumentUnderFreeNumber(ADOQuery1, wanted, {recalledNumber_, recalledVersion_},
                                            TodaysDocumentPrefix(), write, sync);
    } catch (const Exception& e) {
        // The box keeps its short text; why the database refused goes to the debug log. A
        // database another program keeps locked is said: the save works once it lets go.
        LogLine("Saving document " + wanted + " failed: " + e.Message());
        const String failed = held ? "Save Failed 2" : "Save Failed 1";
        AskConfirm(dynamic_cast<const EDatabaseBusy*>(&e)
                       ? failed + "\rBase de datos ocupada por otro programa: vuelva a intentarlo"
                       : failed);
        return std::nullopt;
    }
    const String& number = saved.number;
    if (number != wanted) {
        LogLine("Document number " + wanted + " was taken meanwhile; the sale was saved as " + number);
        Label26->SetCaption(number);
        if (wanted == recalledNumber_)
            ShowError("El documento suspendido " + wanted + " cambió en otra caja desde que se recuperó.\r"
                      "Esta venta se guardó como " + number);
    }
    return saved;
}

void TFormOfCurrSale::Checkout()
{
    // A sale without lines is nothing to save, print or number.
    if (UpperGrid->GetRows() == 0) {
        ShowError("No hay artículos para cobrar");
        FocusBarcode();
        return;
    }
    auto dialog = std::make_unique<TFormOfJieZhang>(this);
    dialog->SetSale(totalCents_, MoneyToCents(UiNumericEdit_OF->GetValue()), MoneyToCents(UiNumericEdit_OK->GetValue()));
    if (dialog->ShowModal() != 1) {
        FocusBarcode();
        return;
    }
    const Double discount = dialog->Discount();
    const Int64 due = dialog->DueCents();
    const Int64 cash = dialog->CashCents();
    // The lines' amounts, as stored and as the fiscal ticket prints them.
    const std::vector<Int64> amounts = LineAmountsOnScreen(discount, due);
    // The sale reaches the disk while its estimate is made; nothing prints before it is there.
    std::optional<TSavedDocument> saved = SaveDocument(false, discount, due, amounts, plat::CommitSync::Background);
    if (!saved)
        return;
    ShowAmount(Label14, CentsText(due));
    ShowAmount(Label16, CentsText(cash));
    ShowAmount(Label15, CentsText(dialog->ChangeCents()));
    // The sale is saved: whatever the printing says (or raises), the screen moves on to the
    // next number, so that nothing typed later can replace the paid sale.
    const auto nextSale = [this, &saved] {
        ShowNextDocumentNumber(saved->next);
        ResetScreen();
    };
    const auto onDisk = [&saved] { saved->onDisk.Wait(); };
    try {
        if (dialog->FiscalTicket()) {
            onDisk();
            PrintCheckoutTicket(amounts, cash);
        } else {
            PrintCheckoutEstimate(Label26->GetCaption(), due, onDisk);
        }
        // Also when nothing printed: a sale that did not reach the disk is said.
        onDisk();
    } catch (...) {
        nextSale();
        throw;
    }
    nextSale();
}

void TFormOfCurrSale::HoldDocument()
{
    if (AskConfirm("Cuelgue el documento actual") == 2)
        return;
    if (UpperGrid->GetRows() == 0)
        return;
    if (!AskSupervisor(true)) {
        FocusBarcode();
        return;
    }
    const std::optional<TSavedDocument> saved = SaveDocument(true, 0, 0, LineAmountsOnScreen(0, totalCents_));
    if (!saved)
        return;
    ShowNextDocumentNumber(saved->next);
    ResetScreen();
}

void TFormOfCurrSale::RecallDocument()
{
    // The lines on screen would be lost: they are to be held (or cleared) first.
    if (UpperGrid->GetRows() > 0) {
        ShowError("Cuelgue o anule primero el documento actual");
        FocusBarcode();
        return;
    }
    if (AskConfirm("La recuperación de los documentos tienen que colgar") == 2)
        return;
    const std::optional<String> number = ChooseDocument(1);
    if (!number) {
        FocusBarcode();
        return;
    }
    ResetScreen();
    Label26->SetCaption(*number);
    // The version is read before the lines: a change made meanwhile by another till can
    // only make the saved copy go under a new number, never replace that change.
    recalledNumber_ = *number;
    recalledVersion_ = HeldDocumentVersion(ADOQuery1, *number);

    OpenOn(ADOQuery1, SqlRecallHead(*number));
    if (!ADOQuery1->Eof()) {
        // The stored customer code, also when the customer is gone from the list.
        Label2->SetCaption(ADOQuery1->FieldByName("SSaleCustom")->GetAsString());
        Label3->SetCaption(ADOQuery1->FieldByName("TName")->GetAsString());
    }
    OpenOn(ADOQuery1, SqlRecallLines(*number));
    for (ADOQuery1->First(); !ADOQuery1->Eof(); ADOQuery1->Next())
        AppendLine(StoredLine(ADOQuery1));
    RecalcTotals();
    const Integer rows = UpperGrid->GetRows();
    if (rows > 0)
        SelectLine(rows, Max(1, rows - 10));
    FocusBarcode();
}

std::optional<String> TFormOfCurrSale::ChooseDocument(Integer flag)
{
    auto dialog = std::make_unique<TFormOfSelectDanCode>(this);
    dialog->Flag = flag;
    if (flag == 1)
        dialog->SetCaption(" Documentos suspendidos   ENT-SI  ESC-NO");
    if (dialog->ShowModal() != 1)
        return std::nullopt;
    return dialog->ChosenNumber;
}
