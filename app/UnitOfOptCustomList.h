// The customer editor: a new customer (CustomerID 0, the code proposed from the next
// order number) or the customer whose id CustomerID holds (its code stays as it is).
// Result 1 after a save, 2 when cancelled.
#pragma once

#include "platform/ui/WinApi.h"
#include "platform/ui/Forms.h"

class TUiPanel;
class TUiLabel;
class TUiEdit;
class TUiBitBtn;
class TUiCheckBox;
class TImage;

class TFormOfOptCustomList : public TForm {
    TALO_CLASS(TFormOfOptCustomList, TForm)
public:
    using TCreateArg = TComponent;
    explicit TFormOfOptCustomList(TComponent* AOwner);

    // 0 for a new customer, else the TID of the customer to edit.
    Integer CustomerID = 0;

    TUiPanel* TitlePanel;
    TUiLabel* FormTitle;
    TImage* Image4;                    // close picture
    TUiPanel* MenuBar;
    TUiEdit* UiEdit1;                  // code
    TUiEdit* UiEdit2;                  // short name
    TUiEdit* UiEdit3;                  // name
    TUiEdit* UiEdit4;                  // contact
    TUiEdit* UiEdit5;                  // mobile
    TUiEdit* UiEdit6;                  // phone
    TUiEdit* UiEdit7;                  // fax
    TUiEdit* UiEdit8;                  // web
    TUiEdit* UiEdit9;                  // e-mail
    TUiEdit* UiEdit10;                 // address
    TUiEdit* UiEdit11;                 // memo
    TUiCheckBox* UiCheckBox1;          // stopped
    TUiEdit* OrderEdit;                // hidden: TID when editing, the order number when adding
    TUiBitBtn* UiBitBtn1;              // save
    TUiBitBtn* UiBitBtn2;              // cancel

    void FormShow(TObject* Sender);
    void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    void UiBitBtn1Click(TObject* Sender);
    void Cancel(TObject* Sender);
};
