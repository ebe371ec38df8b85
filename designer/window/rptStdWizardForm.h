// The report wizard's window: five steps on tab pages (data, fields, groups, layout, style;
// four for a dot-matrix report, which has no styles) with live previews of the layout and
// of the style. The designer's report is built only when the user presses Finish; a copy
// of it is kept while the window is open, and closing it any other way (Esc, the close
// box) puts back whatever the window changed in the report.
#pragma once

#include "designer/window/rptWizardLayout.h"
#include "platform/ui/Forms.h"

#include <memory>

class TButton;
class TCheckBox;
class TComboBox;
class TCustomListBox;
class TGroupBox;
class TImage;
class TLabel;
class TListBox;
class TMemoryStream;
class TPageControl;
class TPaintBox;
class TRadioButton;
class TSpeedButton;
class TTabSheet;
class TrptCustomDesigner;
class TrptDataSet;
class TrptReport;
class TrptStyleSheet;

// Fills Sheet with the wizard's style sets: from "wizstyle.xml" in Folder when that file
// exists and reads, else the built-in ones (a file that does not read is told by name).
void rptLoadWizardStyleSheet(TrptStyleSheet* Sheet, const String& Folder);

class TrptStdWizardForm : public TForm {
    TALO_CLASS(TrptStdWizardForm, TForm)
public:
    explicit TrptStdWizardForm(TComponent* AOwner);
    ~TrptStdWizardForm() override;

    // Set before the window is shown.
    TrptCustomDesigner* Designer = nullptr;
    TrptReport* Report = nullptr;
    bool DotMatrix = false;

    // What the steps hold now, as Finish builds it.
    TrptWizardChoices Choices();
    TrptReport* GetLayoutPreview() const { return layoutReport_.get(); }
    TrptReport* GetStylePreview() const { return styleReport_.get(); }
    TrptStyleSheet* GetStyleSheet() const { return styleSheet_.get(); }

    TPageControl* PageControl;
    TTabSheet* DataTab;
    TTabSheet* FieldsTab;
    TTabSheet* GroupsTab;
    TTabSheet* LayoutTab;
    TTabSheet* StyleTab;
    TLabel* Step1L;
    TLabel* Step2L;
    TLabel* Step3L;
    TLabel* Step4L;
    TLabel* Step5L;
    TComboBox* DatasetsCB;
    TButton* NewTableB;
    TButton* NewQueryB;
    TLabel* AvailableFieldsL;
    TListBox* FieldsLB;
    TLabel* SelectedFieldsL;
    TListBox* SelectedFieldsLB;
    TButton* AddFieldB;
    TButton* AddAllFieldsB;
    TButton* RemoveFieldB;
    TButton* RemoveAllFieldsB;
    TSpeedButton* FieldUpB;
    TSpeedButton* FieldDownB;
    TLabel* AvailableFieldsL1;
    TListBox* AvailableFieldsLB;
    TLabel* GroupsL;
    TListBox* GroupsLB;
    TButton* AddGroupB;
    TButton* RemoveGroupB;
    TSpeedButton* GroupUpB;
    TSpeedButton* GroupDownB;
    TGroupBox* OrientationL;
    TRadioButton* PortraitRB;
    TRadioButton* LandscapeRB;
    TImage* PortraitImg;
    TImage* LandscapeImg;
    TGroupBox* LayoutL;
    TRadioButton* TabularRB;
    TRadioButton* ColumnarRB;
    TCheckBox* FitWidthCB;
    TScrollBox* LayoutSB;
    TPaintBox* LayoutPB;
    TListBox* StyleLB;
    TScrollBox* StyleSB;
    TPaintBox* StylePB;
    TButton* BackB;
    TButton* NextB;
    TButton* FinishB;

private:
    void FormShow(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    // The database datasets the report may use, by name; the first one chosen.
    void FillDataSets();
    TrptDataSet* SelectedDataSet();
    void DatasetChange(TObject* Sender);
    // The chosen dataset's fields offered, none chosen.
    void FillFields();
    void AddFieldClick(TObject* Sender);
    void AddAllFieldsClick(TObject* Sender);
    void RemoveFieldClick(TObject* Sender);
    void RemoveAllFieldsClick(TObject* Sender);
    void FieldUpDownClick(TObject* Sender);
    // The groups step starts again from the chosen fields.
    void ResetGroups();
    void AddGroupClick(TObject* Sender);
    void RemoveGroupClick(TObject* Sender);
    void GroupUpDownClick(TObject* Sender);
    void PageChange(TObject* Sender);
    void BackNextClick(TObject* Sender);
    void FinishClick(TObject* Sender);
    void NewDataSetClick(TObject* Sender);
    void OrientationClick(TObject* Sender);
    void LayoutClick(TObject* Sender);
    void StyleClick(TObject* Sender);
    void PreviewPaint(TObject* Sender);
    void UpdateButtons();
    // Puts the report back as it was when the window opened, when the window changed it.
    void RestoreReport();

    std::unique_ptr<TrptReport> layoutReport_;
    std::unique_ptr<TrptReport> styleReport_;
    std::unique_ptr<TrptStyleSheet> styleSheet_;
    std::unique_ptr<TMemoryStream> snapshot_;
    bool reportChanged_ = false;
};
