// The checkout dialog of the sale screen (F12): the total, a discount in percent on the
// lines without offer mark, the cash given, the amount due and the change, and the choice
// between a fiscal ticket and an estimate. It confirms (1) only when the cash covers the
// amount due and that amount is not below zero; 2 when cancelled. Amounts are kept in
// cents. A field holding what is no number of its kind (a decimal discount, "1e3" as
// cash) is refused with a message and never read as another number.
#pragma once

#include "platform/ui/WinApi.h"
#include "platform/ui/Forms.h"

class TUiLabel;
class TUiNumericEdit;
class TUiCheckBox;
class TUiBitBtn;
class TFlatPanel;
class TImage;

class TFormOfJieZhang : public TForm {
    TALO_CLASS(TFormOfJieZhang, TForm)
public:
    using TCreateArg = TComponent;
    explicit TFormOfJieZhang(TComponent* AOwner);

    TFlatPanel* FlatPanel1;
    TUiLabel* FormTitle;               // "IMPRIMIR"
    TImage* Image4;                    // close icon
    TUiNumericEdit* UiNumericEdit1;    // total (read-only)
    TUiNumericEdit* UiNumericEdit5;    // discount in percent
    TUiNumericEdit* UiNumericEdit4;    // amount due (read-only)
    TUiNumericEdit* UiNumericEdit2;    // cash given
    TUiNumericEdit* UiNumericEdit3;    // change (read-only)
    TUiNumericEdit* UiNumericEdit6;    // sum of the lines without offer mark (hidden)
    TUiNumericEdit* UiNumericEdit7;    // sum of the offer lines (hidden)
    TUiCheckBox* UiCheckBox2;          // "F9.TP": fiscal ticket
    TUiLabel* Label7;                  // "P" while the fiscal ticket is chosen
    TUiBitBtn* UiBitBtn5;              // "SI"
    TUiBitBtn* UiBitBtn6;              // "NO"

    // The sale: its total and the sums of the lines without and with offer mark.
    void SetSale(Int64 totalCents, Int64 nonOfferCents, Int64 offerCents);

    void FormShow(TObject* Sender);
    void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    void UiBitBtn5Click(TObject* Sender);
    void UiBitBtn6Click(TObject* Sender);
    void Image4Click(TObject* Sender);
    void UiNumericEdit2Change(TObject* Sender);
    void UiNumericEdit2KeyPress(TObject* Sender, char& Key);
    void UiNumericEdit5KeyPress(TObject* Sender, char& Key);
    void UiNumericEdit5Exit(TObject* Sender);
    // A discount outside 0..100 is refused with a message; the cashier stays in the field.
    void UiNumericEdit5RangeError(TObject* Sender, Extended EnteredValue, Extended AdjustedValue, bool& AutoCorrect);

    Double Discount();
    Int64 DueCents();
    Int64 CashCents();
    Int64 ChangeCents();
    bool FiscalTicket() const;

private:
    // Amount due from the sums and the discount; the change follows it.
    void RecalcDue();
    // Cash less the amount due; 0.00 while no cash is typed.
    void ShowChange();
    void ShowFiscalMark();
};
