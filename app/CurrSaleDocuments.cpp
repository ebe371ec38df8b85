// The sale screen's documents: the number of the sale on screen, saving it in one
// transaction at checkout or when held, and recalling a held one.
#include "app/CurrSaleLines.h"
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

#include <memory>

void TFormOfCurrSale::ShowNextDocumentNumber()
{
    const String prefix = ApplicationState.PosCode + FormatDateTime("yyyymmdd", Date());
    // The highest sequence in use, compared as a number ("10000" follows "9999"); a day
    // with a gap in its numbers never hands out a number that is taken.
    Int64 highest = 0;
    OpenOn(ADOQuery1, SqlDocumentNumbers(prefix));
    for (ADOQuery1->First(); !ADOQuery1->Eof(); ADOQuery1->Next()) {
        const String number = ADOQuery1->FieldByName("SSaleDan")->GetAsString();
        if (number.size() <= prefix.size() || !SameText(number.substr(0, prefix.size()), prefix))
            continue;
        const String sequence = number.substr(prefix.size());
        if (sequence.find_first_not_of("0123456789") != String::npos || sequence.size() > 15)
            continue;
        highest = Max(highest, StrToInt64(sequence));
    }
    Label26->SetCaption(prefix + Format("%.4d", {highest + 1}));
}

bool TFormOfCurrSale::DocumentExists(const String& number)
{
    OpenOn(ADOQuery1, SqlDocumentHead(number));
    return !ADOQuery1->Eof();
}

void TFormOfCurrSale::ResetScreen()
{
    UiNumericEdit_OK->SetValue(0);
    UiNumericEdit_OF->SetValue(0);
    Label2->SetCaption("");
    Label3->SetCaption("");
    UpperGrid->SetRows(0);
    recalledNumber_.clear();
    RecalcTotals();
    FocusBarcode();
}

bool TFormOfCurrSale::SaveDocument(bool held, Double discount, Int64 dueCents)
{
    // Only the held document on screen may be replaced; any other number that is taken
    // already (saved elsewhere meanwhile) gives way to the next free one.
    if (Label26->GetCaption() != recalledNumber_ && DocumentExists(Label26->GetCaption()))
        ShowNextDocumentNumber();
    const String number = Label26->GetCaption();
    Integer qty = 0;
    DBConnection->BeginTrans();
    try {
        ExecOn(ADOQuery1, SqlDeleteSaleLines(number));
        ExecOn(ADOQuery1, SqlDeleteSaleHead(number));
        for (Integer row = 1; row <= UpperGrid->GetRows(); ++row) {
            const Int64 total = MoneyTextToCents(CellText(TotalCol, row));
            const bool full = held || IsOfferLine(row);
            qty += LineQty(row);
            ExecOn(ADOQuery1, SqlInsertSaleLine(number, CellText(BarcodeCol, row), CellText(NameCol, row),
                                                CentsValue(MoneyTextToCents(CellText(PriceCol, row))), LineQty(row),
                                                CentsValue(total), full ? 0 : discount,
                                                CentsValue(full ? total : DiscountedCents(total, discount))));
        }
        if (held)
            ExecOn(ADOQuery1, SqlInsertHeldSaleHead(ApplicationState.PosCode, number, GetDateTimeText(1),
                                                    CentsValue(totalCents_), 0, 0, Label2->GetCaption(), 1));
        else
            ExecOn(ADOQuery1, SqlInsertSaleHead(ApplicationState.PosCode, number, GetDateTimeText(1), qty,
                                                CentsValue(totalCents_), discount, CentsValue(dueCents),
                                                Label2->GetCaption(), ApplicationState.LoginUserCode));
        DBConnection->CommitTrans();
    } catch (const Exception&) {
        if (DBConnection->InTransaction())
            DBConnection->RollbackTrans();
        AskConfirm(held ? "Save Failed 2" : "Save Failed 1");
        return false;
    }
    return true;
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
    if (!SaveDocument(false, discount, due))
        return;
    Label14->SetCaption(CentsText(due));
    Label16->SetCaption(CentsText(cash));
    Label15->SetCaption(CentsText(dialog->ChangeCents()));
    // The sale is saved: whatever the printing says (or raises), the screen moves on to the
    // next number, so that nothing typed later can replace the paid sale.
    const auto nextSale = [this] {
        ShowNextDocumentNumber();
        ResetScreen();
    };
    try {
        if (dialog->FiscalTicket())
            PrintCheckoutTicket(discount, cash);
        else
            PrintCheckoutEstimate(Label26->GetCaption(), due);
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
    if (!SaveDocument(true, 0, 0))
        return;
    ShowNextDocumentNumber();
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
    recalledNumber_ = *number;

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
