// The sale screen's key map and the operations of no other topic: moving between lines,
// deleting a line, clearing the sale, the daily close and closing the screen.
#include "app/DailyClose.h"
#include "app/Money.h"
#include "app/UnitOfCurrSale.h"
#include "app/UnitOfCustomList.h"
#include "app/UnitOfFrontPrintSet.h"
#include "app/UnitOfPubDB.h"
#include "app/UnitOfWarnForm.h"

#include "controls/UiEdit.h"
#include "controls/UiLabel.h"
#include "grid/control/GDGrid.h"
#include "platform/core/Exceptions.h"

#include <memory>

void TFormOfCurrSale::FormKeyDown(TObject*, Word& Key, TShiftState Shift)
{
    // The key still reaches the focused control afterwards.
    const bool ctrlOnly = Shift * TShiftState{ssShift, ssAlt, ssCtrl} == TShiftState{ssCtrl};
    switch (Key) {
    case VK_ESCAPE: Close(); break;
    case VK_HOME: SelectCustomer(); break;
    case VK_UP:
    case VK_DOWN: {
        const Integer row = UpperGrid->GetCurrentDataRow();
        const Integer to = Key == VK_UP ? row - 1 : row + 1;
        if (to >= 0 && to <= UpperGrid->GetRows() && to != row)
            SelectLine(to, 0);
        UiEdit1->SetFocus();
        break;
    }
    case VK_DELETE: DeleteLine(); break;
    case 'P':
        if (ctrlOnly) {
            auto* dialog = new TFormOfFrontPrintSet(this);
            dialog->ShowModal();
            delete dialog;
        }
        break;
    case 'Q':
        if (ctrlOnly)
            DailyClose();
        break;
    case VK_F1: UiEdit1->SetFocus(); break;
    case VK_F2: UiEdit2->SetFocus(); break;
    case VK_F4: ReprintFiscal(); break;
    case VK_F3: LookupGoods(); break;
    case VK_F5: AddSpecialItem(); break;
    case VK_F6: ReprintReceipt(); break;
    case VK_F9: ShowGoodImage(); break;
    case VK_F7: HoldDocument(); break;
    case VK_F8: RecallDocument(); break;
    case VK_F10: ClearSale(); break;
    case VK_F11: ToggleLegend(); break;
    case VK_F12: Checkout(); break;
    default: break;
    }
}

void TFormOfCurrSale::SelectCustomer()
{
    auto list = std::make_unique<TFormOfCustomList>(this);
    list->SetPickerMode();
    if (list->ShowModal() == 1) {
        Label2->SetCaption(RecordBuffer[1]);   // code, saved with the sale
        Label3->SetCaption(RecordBuffer[2]);   // name
    }
    BackToBarcode();
}

void TFormOfCurrSale::FormClose(TObject*, TCloseAction& Action)
{
    Action = caNone;
    if (AskConfirm("Can Not Exit \rENT-Exit  ESC-Cancel") != 1)
        return;
    // Open lines are lost on leaving: a supervisor decides.
    if (UpperGrid->GetRows() > 0 && !AskSupervisor(true))
        return;
    Action = caFree;
}

void TFormOfCurrSale::DeleteLine()
{
    Integer first = 0;
    for (Integer row = 1; row <= UpperGrid->GetRows() && first == 0; ++row)
        if (UpperGrid->GetRowSelected(row))
            first = row;
    if (first == 0)
        return;
    Int64 deleted = 0;
    for (Integer row = first; row <= UpperGrid->GetRows(); ++row)
        if (UpperGrid->GetRowSelected(row))
            deleted += MoneyTextToCents(CellText(TotalCol, row));
    if (const String why = NegativeTotalRefusal(totalCents_ - deleted); !why.empty()) {
        ShowError(why);
        FocusBarcode();
        return;
    }
    const Integer current = UpperGrid->GetCurrentDataRow() > 0 ? UpperGrid->GetCurrentDataRow() : first;
    if (AskConfirm("Delete\r[" + CellText(NameCol, current) + "]?") != 1)
        return;
    if (AskSupervisor(true)) {
        UpperGrid->DeleteSelectedRows();
        RecalcTotals();
    }
    FocusBarcode();
}

void TFormOfCurrSale::ClearSale()
{
    if (UpperGrid->GetRows() == 0)
        return;
    if (!AskSupervisor(true)) {
        FocusBarcode();
        return;
    }
    // The number on screen stays, and with it the held document recalled under it: the
    // sale entered next is saved in its place (while it is still the version recalled).
    const String recalledNumber = recalledNumber_, recalledVersion = recalledVersion_;
    ResetScreen();
    recalledNumber_ = recalledNumber;
    recalledVersion_ = recalledVersion;
}

void TFormOfCurrSale::DailyClose()
{
    if (AskConfirm("是否打印Z单") != 1)
        return;
    if (AskSupervisor(true)) {
        try {
            RunDailyClose();
        } catch (const Exception& e) {
            ShowError(e.Message());
        }
    }
    FocusBarcode();
}
