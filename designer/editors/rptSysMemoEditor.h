// The system-text dialog: the text of a system-text object as a system variable
// ("[PAGE#]"), a free text, or an aggregate call over a data band built from a function,
// a dataset field or an expression and two flags. The memo editor opens it in an
// aggregate-only form to insert an aggregate call into a text.
#pragma once

#include "platform/ui/Forms.h"

class TButton;
class TCheckBox;
class TComboBox;
class TEdit;
class TGroupBox;
class TLabel;
class TMemo;
class TRadioButton;
class TSpeedButton;
class TrptReport;
struct TrptAggregateChoice;

class TrptSysMemoEditorForm : public TForm {
    TALO_CLASS(TrptSysMemoEditorForm, TForm)
public:
    explicit TrptSysMemoEditorForm(TComponent* AOwner);

    // The text in (the object's text) and out (after OK).
    WideString MemoText;
    // Only the aggregate part is shown; OK gives "[" + the call + "]".
    bool AggregateOnly = false;

    // The call the aggregate controls make.
    TrptAggregateChoice GetAggregateChoice() const;

    TRadioButton* SysVarRB;
    TGroupBox* SysVarGB;
    TComboBox* SysVarCB;
    TRadioButton* AggregateRB;
    TGroupBox* AggregateGB;
    TLabel* DataBandL;
    TComboBox* DataBandCB;
    TLabel* DataSetL;
    TComboBox* DataSetCB;
    TLabel* DataFieldL;
    TComboBox* DataFieldCB;
    TLabel* FunctionL;
    TComboBox* FunctionCB;
    TLabel* ExpressionL;
    TEdit* ExpressionE;
    TSpeedButton* ExpressionB;
    TCheckBox* CountInvisibleCB;
    TCheckBox* RunningTotalCB;
    TLabel* SampleL;
    TRadioButton* TextRB;
    TGroupBox* TextGB;
    TMemo* TextM;
    TButton* OkB;
    TButton* CancelB;

private:
    void FormShow(TObject* Sender);
    void FormHide(TObject* Sender);
    void DataBandCBChange(TObject* Sender);
    void DataSetCBChange(TObject* Sender);
    void DataFieldCBChange(TObject* Sender);
    void ExpressionBClick(TObject* Sender);
    void SampleChange(TObject* Sender);
    // The field list from the dataset of that name (empty for a name no dataset has).
    void FillFields(const String& DataSetName);
    // Lays the dialog out for the aggregate call alone.
    void ShowAggregateOnly();
    String AggregateText() const;

    TrptReport* report_ = nullptr;
};
