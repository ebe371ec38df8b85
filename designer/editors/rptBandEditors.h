// The data band dialog (the band's dataset from the report's datasets, or a count of
// records of its own), the group dialog (the break condition as a dataset field or an
// expression, and the group's switches) and the lines dialog (a list of text lines).
#pragma once

#include "platform/stdctrls/StdCtrls.h"

class TSpeedButton;
class TToolBar;
class TToolButton;
class TUpDown;
class TrptDataBand;
class TrptGroupHeader;
class TrptReport;

class TrptDataBandEditorForm : public TForm {
    TALO_CLASS(TrptDataBandEditorForm, TForm)
public:
    explicit TrptDataBandEditorForm(TComponent* AOwner);

    // The band shown and, after OK, written.
    TrptDataBand* DataBand = nullptr;

    TListBox* DataSetsLB;
    TLabel* RecordsL;
    TEdit* RecordsE;
    TUpDown* RecordsUD;
    TButton* OkB;
    TButton* CancelB;

private:
    void FormShow(TObject* Sender);
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    void FormHide(TObject* Sender);
    void DataSetsClick(TObject* Sender);
    void DataSetsDblClick(TObject* Sender);
    void DataSetsDrawItem(TWinControl* Control, Integer Index, TRect Rect, TOwnerDrawState State);

    // The entry of a dataset the band names but the report's list lacks (a designer
    // without the application's datasets): chosen, OK leaves the band's dataset alone.
    Integer keptIndex_ = -1;
};

class TrptGroupEditorForm : public TForm {
    TALO_CLASS(TrptGroupEditorForm, TForm)
public:
    explicit TrptGroupEditorForm(TComponent* AOwner);

    // The header shown and, after OK, written.
    TrptGroupHeader* GroupHeader = nullptr;

    TRadioButton* DataFieldRB;
    TComboBox* DataSetCB;
    TComboBox* DataFieldCB;
    TRadioButton* ExpressionRB;
    TEdit* ExpressionE;
    TSpeedButton* ExpressionB;
    TCheckBox* KeepTogetherCB;
    TCheckBox* StartNewPageCB;
    TCheckBox* OutlineCB;
    TCheckBox* DrillDownCB;
    TCheckBox* ResetPageNumbersCB;
    TButton* OkB;
    TButton* CancelB;

private:
    void FormShow(TObject* Sender);
    void FormHide(TObject* Sender);
    void DataSetChange(TObject* Sender);
    void OptionClick(TObject* Sender);
    void ExpressionBClick(TObject* Sender);
    void FillFields(const String& DataSetName);

    TrptReport* report_ = nullptr;
};

class TrptStringsEditorForm : public TForm {
    TALO_CLASS(TrptStringsEditorForm, TForm)
public:
    explicit TrptStringsEditorForm(TComponent* AOwner);

    TToolBar* ToolBar;
    TToolButton* CancelB;
    TToolButton* OkB;
    // The lines edited: the caller fills them before showing and reads them after OK.
    TMemo* Memo;

private:
    void CancelBClick(TObject* Sender);
    void OkBClick(TObject* Sender);
    void MemoKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
};
