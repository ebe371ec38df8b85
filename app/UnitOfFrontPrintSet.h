// This till's printing choices in App_Ini\SysSet.Conf: the fiscal printer and its port,
// the printer and paper of estimates, and the checkout's two defaults. Saving writes the
// file and updates the application state at once. Result 1 when saved, 2 when cancelled.
#pragma once

#include "platform/ui/WinApi.h"
#include "platform/ui/Forms.h"

class TUiLabel;
class TUiPanel;
class TUiPageControl;
class TUiTabSheet;
class TUiComboBox;
class TUiRadioButton;
class TUiCheckBox;
class TUiBitBtn;
class TImage;

class TFormOfFrontPrintSet : public TForm {
    TALO_CLASS(TFormOfFrontPrintSet, TForm)
public:
    using TCreateArg = TComponent;
    explicit TFormOfFrontPrintSet(TComponent* AOwner);

    TUiLabel* FormTitle;
    TUiPageControl* PageControl1;
    TUiTabSheet* TabSheet1;             // "打印机设置"
    TUiComboBox* UiComboBox1;           // fiscal printer model
    TUiComboBox* UiComboBox3;           // fiscal printer port
    TUiComboBox* UiComboBox2;           // estimate printer
    TUiRadioButton* UiRadioButton3;     // estimate on A4
    TUiRadioButton* UiRadioButton4;     // estimate as a small ticket
    TUiTabSheet* TabSheet2;             // "收银设置"
    TUiRadioButton* UiRadioButton1;     // checkout starts with the fiscal ticket
    TUiRadioButton* UiRadioButton2;     // checkout starts with the estimate
    TUiCheckBox* UiCheckBox1;           // Enter in the cash field fills the amount due
    TUiPanel* BottomPanel;              // the two buttons below the pages
    TUiBitBtn* UiBitBtn10;              // save
    TUiBitBtn* UiBitBtn20;              // cancel, also Esc
    TImage* Image5;                     // close icon, cancels

    void FormShow(TObject* Sender);
    void UiBitBtn10Click(TObject* Sender);
    void UiBitBtn20Click(TObject* Sender);
};

// How the till reads two of the settings, the same in this dialog and at the sale
// screen's opening: the paper of estimates ("1" A4; a blank setting is "1"), and a
// checkout flag (its whole number, 0 when it is none; 1 is on).
String ReceiptOnA4Setting(const String& text);
Integer CheckoutFlag(const String& text);
