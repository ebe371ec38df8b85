// The connection settings of App_Ini\DBINI.Conf: server, login and database of the local
// connection, and address, user, password and port of the remote database service. Lists
// the server's databases, tests either connection, and on saving writes the settings and
// reconnects. Result 1 after a save whose reconnection worked, 2 when cancelled.
#pragma once

#include "platform/ui/WinApi.h"
#include "platform/ui/Forms.h"

class TUiPanel;
class TUiPageControl;
class TUiTabSheet;
class TUiLabel;
class TUiEdit;
class TUiComboBox;
class TUiBitBtn;
class TUiCheckBox;
class TUiRadioButton;
class TImage;

class TFormOfDBSet : public TForm {
    TALO_CLASS(TFormOfDBSet, TForm)
public:
    using TCreateArg = TComponent;
    explicit TFormOfDBSet(TComponent* AOwner);

    TImage* TitleStrip;                 // the strip's shaded bar; pressing it moves the window
    TImage* TitleIcon;                  // the strip's database picture; so does pressing it
    TUiLabel* TitleLabel;
    TUiPageControl* PageControl1;
    TUiTabSheet* TabSheet1;             // local connection
    TUiEdit* UiEdit1;                   // server
    TUiEdit* UiEdit2;                   // login
    TUiEdit* UiEdit3;                   // password
    TUiComboBox* UiComboBox1;           // database
    TUiBitBtn* UiBitBtn5;               // local test
    TUiTabSheet* TabSheet2;             // remote connection, its tab not shown
    TUiEdit* UiEdit4;                   // service address
    TUiEdit* UiEdit5;                   // service user
    TUiEdit* UiEdit6;                   // service password
    TUiEdit* UiEdit7;                   // service port
    TUiBitBtn* UiBitBtn1;               // remote test
    TUiPanel* BottomPanel;              // the choices and buttons below the pages
    TUiCheckBox* UiCheckBox1;           // "Information"
    TUiRadioButton* UiRadioButton1;     // local ("ConnectType" 1)
    TUiRadioButton* UiRadioButton2;     // remote, hidden
    TUiBitBtn* UiBitBtn2;               // save
    TUiBitBtn* UiBitBtn3;               // cancel

    void FormShow(TObject* Sender);
    void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    void TitleStripMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    void UiComboBox1Enter(TObject* Sender);
    void UiBitBtn5Click(TObject* Sender);   // local test
    void UiBitBtn1Click(TObject* Sender);   // remote test
    void UiBitBtn2Click(TObject* Sender);   // save
    void UiBitBtn3Click(TObject* Sender);   // cancel

private:
    void Tell(const char* text, UINT flags = MB_OK);
    // A query of its own on the typed server, login and password with the given catalogue.
    String TypedConnection(const String& catalog) const;
};
