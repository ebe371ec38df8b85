// The first window of the till: connects to the database, lists the front-desk cashiers,
// checks that this machine is a registered terminal and the cashier's password, and
// records terminal and cashier in the application state. Result 1 after a login, 2 when
// cancelled. F3 opens the database settings.
#pragma once

#include "platform/ui/WinApi.h"
#include "platform/ui/Forms.h"

class TUiLabel;
class TUiPageControl;
class TUiTabSheet;
class TUiMarqueeStatus;
class TUiComboBox;
class TUiEdit;
class TUiBitBtn;

// The version the login dialog shows.
extern const char* const FrontVersionText;   // "Version:1.4.0"

class TFormOfLogin_Front : public TForm {
    TALO_CLASS(TFormOfLogin_Front, TForm)
public:
    using TCreateArg = TComponent;
    explicit TFormOfLogin_Front(TComponent* AOwner);

    TUiPageControl* PageControl1;
    TUiTabSheet* TabSheet1;             // the one page, in its own colour
    TUiLabel* UiLabel1;                 // banner: AppName
    TUiLabel* UiLabel7;                 // version
    TUiMarqueeStatus* UiMarqueeStatus1; // supplier line
    TUiLabel* UiLabel2;
    TUiComboBox* UiComboBox1;           // cashier codes
    TUiLabel* UiLabel3;
    TUiComboBox* UiComboBox2;           // cashier names, follows the codes
    TUiLabel* UiLabel4;
    TUiEdit* UiEdit2;                   // password
    TUiLabel* UiLabel5;
    TUiEdit* UiEdit3;                   // date and time of opening
    TUiBitBtn* UiBitBtn3;               // "F3-DB SET"
    TUiBitBtn* UiBitBtn2;               // "ENT-SI LOGIN"
    TUiBitBtn* UiBitBtn1;               // close

    void FormShow(TObject* Sender);
    void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    void UiBitBtn1Click(TObject* Sender);
    void UiBitBtn2Click(TObject* Sender);
    void UiBitBtn3Click(TObject* Sender);
    void UiComboBox1CloseUp(TObject* Sender);

    // The opening: texts, connection, the cashier lists and the remembered cashier.
    void Opening();
    // Checks terminal and cashier; ends the dialog with 1 when both pass.
    void Login();

private:
    // The name list follows the code list's index; the focus goes to the password.
    void CodeChosen();
};
