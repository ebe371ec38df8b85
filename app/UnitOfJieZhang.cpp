/*
 * Runs the payment step of a sale with its numeric fields as the store: SetSale writes the sums,
 * RecalcDue and ShowChange derive the amount due and the change, and the accessors read the fields
 * back in cents. Typing cash refreshes the change at once, while a discount counts when its field
 * is left, where a supervisor has to approve it. The SI button and Enter in the cash field both
 * end in UiBitBtn5Click, which decides whether the dialog may close with 1. SetSale has to be
 * called before the amounts mean anything, since they start at 0.
 */
#include "app/UnitOfJieZhang.h"

#include "app/CashierNumbers.h"
#include "app/DialogLook.h"
#include "app/FormTitleStrip.h"
#include "app/Money.h"
#include "app/SaleAmounts.h"
#include "app/UnitOfPassword.h"
#include "app/UnitOfPubFunc.h"
#include "app/UnitOfWarnForm.h"

#include "controls/TFlatPanelUnit.h"
#include "controls/UiButton.h"
#include "controls/UiEdit.h"
#include "controls/UiGlyphButton.h"
#include "controls/UiLabel.h"
#include "platform/core/Format.h"
#include "platform/core/Strings.h"
#include "platform/gfx/Colors.h"
#include "platform/stdctrls/ExtCtrls.h"

TFormOfJieZhang::TFormOfJieZhang(TComponent* AOwner) : TForm(AOwner)
{
    SetBorderStyle(bsNone);
    SetClientWidth(420);
    SetClientHeight(296);
    SetPosition(poDesktopCenter);
    SetKeyPreview(true);
    SetColor(clWhite);

    FlatPanel1 = new TFlatPanel(this);
    FlatPanel1->SetParent(this);
    FlatPanel1->SetAlign(alClient);
    FlatPanel1->SetCaption("");

    FormTitle = new TUiLabel(this);
    FormTitle->SetParent(FlatPanel1);
    FormTitle->SetAutoSize(false);
    FormTitle->SetBounds(10, 6, 370, 30);
    FormTitle->SetLayout(tlCenter);
    FormTitle->SetCaption("IMPRIMIR");
    FormTitle->GetFont()->SetSize(14);
    FormTitle->GetFont()->SetStyle(TFontStyles{fsBold});
    Image4 = new TImage(this);
    Image4->SetParent(FlatPanel1);
    Image4->SetBounds(390, 8, 22, 22);
    Image4->OnClick = TNotifyEvent(this, &TFormOfJieZhang::Image4Click);
    SetClosePicture(Image4);

    Integer top = 44;
    // Adds one captioned row and moves top down by 40, so the order of the calls is the order on
    // the screen: rows at 44, 84, 124, 164 and 204, which leaves 244 for the option and the
    // buttons. Read-only fields are kept out of the tab order.
    auto field = [&](const char* caption, bool readOnly) {
        auto* l = new TUiLabel(this);
        l->SetParent(FlatPanel1);
        l->SetAutoSize(false);
        l->SetBounds(10, top, 170, 32);
        l->SetLayout(tlCenter);
        l->SetAlignment(taRightJustify);
        l->SetCaption(caption);
        l->GetFont()->SetSize(14);
        auto* e = new TUiNumericEdit(this);
        e->SetParent(FlatPanel1);
        e->SetBounds(186, top, 200, 32);
        e->GetFont()->SetSize(16);
        e->SetIntegersOnly(false);
        e->SetDisplayFormat(",0.00;-,0.00");
        e->SetReadOnly(readOnly);
        e->SetTabStop(!readOnly);
        e->SetValue(0);
        top += 40;
        return e;
    };
    UiNumericEdit1 = field("TOTAL：", true);
    UiNumericEdit5 = field("(F1)Descuento：", false);
    // The discount is a whole percentage, so the two decimals that field() gave it are replaced.
    UiNumericEdit5->SetDisplayFormat(",0;-,0");
    UiNumericEdit5->SetIntegersOnly(true);
    UiNumericEdit5->SetMax(100);
    UiNumericEdit5->SetValue(0);
    UiNumericEdit5->OnRangeError = TUiRangeErrorEvent(this, &TFormOfJieZhang::UiNumericEdit5RangeError);
    RefuseInSpanish(UiNumericEdit5, "Descuento");
    UiNumericEdit4 = field("PAGA：", true);
    UiNumericEdit2 = field("(F2)EFECTIVO：", false);
    // Empty until the cashier types the cash (entering it does not write 0.00 in).
    UiNumericEdit2->SetAllowBlank(true);
    UiNumericEdit2->SetBlankValue(0);
    UiNumericEdit2->SetText("");
    RefuseInSpanish(UiNumericEdit2, "Efectivo");
    UiNumericEdit3 = field("CAMBIO：", true);
    // These two fields are never seen; they hold the sums that RecalcDue needs each time the
    // discount changes.
    auto hidden = [this]() {
        auto* e = new TUiNumericEdit(this);
        e->SetParent(FlatPanel1);
        e->SetVisible(false);
        e->SetIntegersOnly(false);
        e->SetDisplayFormat(",0.00;-,0.00");
        e->SetValue(0);
        return e;
    };
    UiNumericEdit6 = hidden();
    UiNumericEdit7 = hidden();

    UiCheckBox2 = new TUiCheckBox(this);
    UiCheckBox2->SetParent(FlatPanel1);
    UiCheckBox2->SetBounds(20, top + 4, 100, 28);
    UiCheckBox2->SetCaption("F9.TP");
    DressOption(UiCheckBox2);
    UiCheckBox2->SetTabStop(false);
    Label7 = new TUiLabel(this);
    Label7->SetParent(FlatPanel1);
    Label7->SetAutoSize(false);
    Label7->SetBounds(120, top + 4, 30, 28);
    Label7->SetLayout(tlCenter);
    Label7->GetFont()->SetSize(16);
    Label7->GetFont()->SetColor(clRed);
    Label7->GetFont()->SetStyle(TFontStyles{fsBold});

    // Takes the final value of top by reference, so the buttons have to be made after the last
    // row.
    auto button = [&](Integer left, const char* caption) {
        auto* b = new TUiBitBtn(this);
        b->SetParent(FlatPanel1);
        b->SetBounds(left, top, 100, 36);
        b->SetCaption(caption);
        b->SetTabStop(false);
        return b;
    };
    UiBitBtn5 = button(176, "SI");
    DressButton(UiBitBtn5, bkOK);
    UiBitBtn5->OnClick = TNotifyEvent(this, &TFormOfJieZhang::UiBitBtn5Click);
    UiBitBtn6 = button(286, "NO");
    DressButton(UiBitBtn6, bkCancel);
    UiBitBtn6->OnClick = TNotifyEvent(this, &TFormOfJieZhang::UiBitBtn6Click);

    // Attached once every field exists. The cash field's change handler writes UiNumericEdit3,
    // which is created after the cash field, so an earlier hook could run while that pointer is
    // not yet set.
    UiNumericEdit5->OnKeyPress = TKeyPressEvent(this, &TFormOfJieZhang::UiNumericEdit5KeyPress);
    UiNumericEdit5->OnExit = TNotifyEvent(this, &TFormOfJieZhang::UiNumericEdit5Exit);
    UiNumericEdit2->OnKeyPress = TKeyPressEvent(this, &TFormOfJieZhang::UiNumericEdit2KeyPress);
    UiNumericEdit2->OnChange = TNotifyEvent(this, &TFormOfJieZhang::UiNumericEdit2Change);
    SetActiveControl(UiNumericEdit2);
    OnShow = TNotifyEvent(this, &TFormOfJieZhang::FormShow);
    OnKeyDown = TKeyEvent(this, &TFormOfJieZhang::FormKeyDown);
}

// The total is for display. The amount due is first set to it and then replaced by what RecalcDue
// computes from the two sums and the current discount.
void TFormOfJieZhang::SetSale(Int64 totalCents, Int64 nonOfferCents, Int64 offerCents)
{
    UiNumericEdit1->SetValue(CentsValue(totalCents));
    UiNumericEdit4->SetValue(CentsValue(totalCents));
    UiNumericEdit6->SetValue(CentsValue(nonOfferCents));
    UiNumericEdit7->SetValue(CentsValue(offerCents));
    RecalcDue();
}

void TFormOfJieZhang::FormShow(TObject*)
{
    // Set on each showing, so a choice made with F9 in an earlier showing is replaced by the
    // configured default.
    UiCheckBox2->SetChecked(ApplicationState.DefaultFiscalTicket == 1);
    ShowFiscalMark();
}

void TFormOfJieZhang::ShowFiscalMark()
{
    Label7->SetCaption(UiCheckBox2->GetChecked() ? "P" : "");
}

Double TFormOfJieZhang::Discount()
{
    return UiNumericEdit5->GetValue();
}

Int64 TFormOfJieZhang::DueCents()
{
    // The amount is read back from the field and turned into whole cents, so comparisons with the
    // cash are made between integers and not between fractions.
    return MoneyToCents(UiNumericEdit4->GetValue());
}

Int64 TFormOfJieZhang::CashCents()
{
    return MoneyToCents(UiNumericEdit2->GetValue());
}

Int64 TFormOfJieZhang::ChangeCents()
{
    return MoneyToCents(UiNumericEdit3->GetValue());
}

bool TFormOfJieZhang::FiscalTicket() const
{
    return UiCheckBox2->GetChecked();
}

void TFormOfJieZhang::RecalcDue()
{
    UiNumericEdit4->SetValue(CentsValue(SaleDueCents(MoneyToCents(UiNumericEdit6->GetValue()),
                                                     MoneyToCents(UiNumericEdit7->GetValue()), Discount())));
    // The change always follows the amount due, also when the discount changes last.
    ShowChange();
}

void TFormOfJieZhang::ShowChange()
{
    // Until cash is typed there is no change to give (not minus the whole due).
    const bool noCash = Trim(UiNumericEdit2->GetText()).empty();
    // Subtracted in cents: 20.00 given for 12.50 is 2000 less 1250, shown as 7.50. Cash that is
    // too little gives a negative change, 10.00 for 12.50 showing -2.50.
    UiNumericEdit3->SetValue(noCash ? 0 : CentsValue(CashCents() - DueCents()));
}

void TFormOfJieZhang::UiNumericEdit5RangeError(TObject*, Extended, Extended, bool& AutoCorrect)
{
    // A discount beyond 0..100 is a typo: refused, never cut to the limit.
    AutoCorrect = false;
    TellCashier("Descuento: de 0 a 100 %");
}

// The due amount is recalculated first, so that the approval text carries the reduced figure. No
// discount needs no approval. When approval is refused the discount goes back to 0 and the due
// amount is calculated again, otherwise the reduced figure would stay. The question comes each
// time the field is left with a discount in it, even one approved before.
void TFormOfJieZhang::UiNumericEdit5Exit(TObject*)
{
    RecalcDue();
    if (Discount() == 0)
        return;
    // The supervisor sees what is approved.
    const String approved = "Descuento " + FormatFloat("0", Discount()) + " %   PAGA " + CentsText(DueCents());
    if (!AskSupervisorPassword(this, true, approved)) {
        UiNumericEdit5->SetText("");
        UiNumericEdit5->SetValue(0);
        RecalcDue();
    }
}

void TFormOfJieZhang::UiNumericEdit5KeyPress(TObject*, char& Key)
{
    if (Key != '\r')
        return;
    Key = 0;
    // Moving the focus is enough: it fires the exit handler, which applies the discount and asks
    // for approval.
    UiNumericEdit2->SetFocus();
}

void TFormOfJieZhang::UiNumericEdit2Change(TObject*)
{
    ShowChange();
}

// Enter confirms without leaving the field, so the text is validated here before it is read.
void TFormOfJieZhang::UiNumericEdit2KeyPress(TObject*, char& Key)
{
    if (Key != '\r')
        return;
    Key = 0;
    // Cash typed is what the customer gave: only an empty field takes the amount due.
    UiNumericEdit2->ValidateEdit();
    // With EnterFillsCash at 1, Enter on an empty field pays exactly: a due of 12.50 is written in
    // as cash, the change becomes 0.00 and the dialog confirms. With another setting the field
    // stays empty and counts as the blank value 0 in the checks that follow.
    if (ApplicationState.EnterFillsCash == 1 && Trim(UiNumericEdit2->GetText()).empty())
        UiNumericEdit2->SetValue(CentsValue(DueCents()));
    UiBitBtn5Click(UiBitBtn5);
}

void TFormOfJieZhang::UiBitBtn5Click(TObject*)
{
    // A sale cannot pay money out: the till has no refund document, and a fiscal printer
    // refuses a ticket whose total is below zero.
    if (DueCents() < 0) {
        TellCashier("Total negativo: la caja no devuelve dinero.\rAnule la línea negativa o agregue artículos.");
        return;
    }
    // The limit itself is still accepted; one cent more is refused.
    if (CashCents() > kMaxAmountCents) {
        TellCashier(("Efectivo máximo: " + CentsText(kMaxAmountCents)).c_str());
        return;
    }
    // Exact cash is enough, and a due amount of 0.00 needs none. Every refusal in this method
    // returns without a modal result, so the dialog stays open for a correction.
    if (CashCents() - DueCents() >= 0) {
        SetModalResult(1);
        return;
    }
    TellCashier("Check Pay");
}

void TFormOfJieZhang::UiBitBtn6Click(TObject*)
{
    SetModalResult(2);
}

void TFormOfJieZhang::Image4Click(TObject*)
{
    SetModalResult(2);
}

// The form sees keys before its fields do, so these work wherever the focus is. F2 pressed in the
// discount field leaves that field and so starts the approval.
void TFormOfJieZhang::FormKeyDown(TObject*, Word& Key, TShiftState)
{
    switch (Key) {
    case VK_F1:
        UiNumericEdit5->SetFocus();
        // Selected so that the next digit typed replaces the old value instead of being added to
        // it.
        UiNumericEdit5->SelectAll();
        break;
    case VK_F2:
        UiNumericEdit2->SetFocus();
        UiNumericEdit2->SelectAll();
        break;
    case VK_F9:
        UiCheckBox2->SetChecked(!UiCheckBox2->GetChecked());
        ShowFiscalMark();
        break;
    case VK_ESCAPE: UiBitBtn6Click(UiBitBtn6); break;
    default: break;
    }
}
