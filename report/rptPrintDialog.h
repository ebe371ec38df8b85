// The print dialog's window: the printer, print to file, the pages, copies and collation,
// the print mode with its sheet, odd or even pages, duplex and order, shown over a print
// dialog model that holds the choices and writes them into the report on OK.
#pragma once

#include "platform/ui/Forms.h"

class TButton;
class TCheckBox;
class TComboBox;
class TCustomImageList;
class TEdit;
class TGroupBox;
class TImage;
class TLabel;
class TPaintBox;
class TRadioButton;
class TUpDown;
class TrptPrintDialogModel;

class TrptPrintDialog : public TForm {
    TALO_CLASS(TrptPrintDialog, TForm)
public:
    TrptPrintDialog(TComponent* AOwner, TrptPrintDialogModel& AModel);

    TGroupBox* Label12;
    TLabel* NameL;
    TComboBox* PrintersCB;
    TButton* PropButton;
    TLabel* WhereL;
    TLabel* WhereL1;
    TCheckBox* FileCB;

    TGroupBox* Label1;
    TRadioButton* AllRB;
    TRadioButton* CurPageRB;
    TRadioButton* PageNumbersRB;
    TEdit* PageNumbersE;
    TLabel* DescrL;

    TGroupBox* Label2;
    TLabel* CopiesL;
    TEdit* CopiesE;
    TUpDown* UpDown1;
    TCheckBox* CollateCB;
    // The copies collated or not, as the check box says (the pictures of the two hidden
    // images).
    TPaintBox* CopiesPB;
    TImage* CollateImg;
    TImage* NonCollateImg;

    TGroupBox* ScaleGB;
    TComboBox* PrintModeCB;
    // The print modes' pictures, 64 x 32, by mode.
    TCustomImageList* PrintModeIL;
    TLabel* PagSizeL;
    TComboBox* PagPageSizeCB;

    TGroupBox* OtherGB;
    TLabel* PrintL;
    TComboBox* PrintPagesCB;
    TLabel* DuplexL;
    TComboBox* DuplexCB;
    TLabel* OrderL;
    TComboBox* OrderCB;

    TButton* OkB;
    TButton* CancelB;

private:
    // The printer's port and sheets, and the sheet list's state, as the model has them.
    void ShowPrinter();
    void ShowSheets();
    void PrintersCBChange(TObject* Sender);
    void PropButtonClick(TObject* Sender);
    void PageNumbersEChange(TObject* Sender);
    void PageNumbersEEnter(TObject* Sender);
    void PageNumbersRBClick(TObject* Sender);
    void PrintModeCBChange(TObject* Sender);
    void OkBClick(TObject* Sender);
    void CollateCBClick(TObject* Sender);
    void CopiesPBPaint(TObject* Sender);

    TrptPrintDialogModel& model_;
};

// Shows TrptPrintDialog modally for the model; installed as the report's print dialog at
// start-up.
void rptShowPrintDialogWindow(TrptPrintDialogModel& Dialog);
