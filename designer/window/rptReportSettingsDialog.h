// The "Report settings" dialog of the designer: the printer, copies, collation, two engine
// options and the password; the report's base report (keep it, detach it, or inherit from
// one of the template folder's files); its name, author, description, picture and version.
// OK checks every typed value first and refuses to close on one that is not valid, so the
// report changes completely or not at all; Cancel changes nothing.
#pragma once

#include "designer/window/rptReportSettings.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/ui/Forms.h"

#include <memory>
#include <vector>

class TBevel;
class TImage;
class TListView;
class TPageControl;
class TStringList;
class TTabSheet;
class TrptDesignerForm;

class TrptReportEditorForm : public TForm {
    TALO_CLASS(TrptReportEditorForm, TForm)
public:
    // Designer: the window whose report the dialog edits, and the dialog's owner.
    explicit TrptReportEditorForm(TrptDesignerForm* Designer);
    ~TrptReportEditorForm() override;

    // The settings as the controls hold them.
    TrptReportSettingsValues Values() const;
    // The template files the inheritance list shows, sorted (full paths).
    TStringList* GetTemplates() const { return templates_.get(); }

    TPageControl* PageControl;
    TTabSheet* GeneralTS;
    TTabSheet* InheritTS;
    TTabSheet* DescriptionTS;
    TGroupBox* ReportSettingsL;
    TListBox* PrintersLB;
    TLabel* CopiesL;
    TEdit* CopiesE;
    TCheckBox* CollateCB;
    TGroupBox* GeneralL;
    TCheckBox* DoublePassCB;
    TCheckBox* PrintIfEmptyCB;
    TLabel* PasswordL;
    TEdit* PasswordE;
    TGroupBox* InheritGB;
    TLabel* InheritStateL;
    TLabel* SelectL;
    TRadioButton* DontChangeRB;
    TRadioButton* DetachRB;
    TRadioButton* InheritRB;
    TListView* InheritLV;
    TLabel* PathLB;
    TEdit* PathE;
    TButton* BrowseB;
    TGroupBox* DescriptionL;
    TLabel* NameL;
    TEdit* NameE;
    TLabel* AuthorL;
    TEdit* AuthorE;
    TLabel* Description1L;
    TMemo* DescriptionE;
    TLabel* PictureL;
    TBevel* PictureBevel;
    TImage* PictureImg;
    TButton* PictureB;
    TGroupBox* VersionL;
    TLabel* MajorL;
    TEdit* MajorE;
    TLabel* MinorL;
    TEdit* MinorE;
    TLabel* ReleaseL;
    TEdit* ReleaseE;
    TLabel* BuildL;
    TEdit* BuildE;
    TLabel* CreatedL;
    TLabel* Created1L;
    TLabel* ModifiedL;
    TLabel* Modified1L;
    TButton* OkB;
    TButton* CancelB;

private:
    void BuildGeneralPage();
    void BuildInheritPage();
    void BuildDescriptionPage();
    void FormShow(TObject* Sender);
    // With OK: the values go to the report, or a refused one keeps the dialog open.
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    // Enter in the path box belongs to the box on the inheritance page.
    void PageChange(TObject* Sender);
    void PrintersDrawItem(TWinControl* Control, Integer Index, TRect Rect, TOwnerDrawState State);
    void PathEKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    void BrowseBClick(TObject* Sender);
    void PictureBClick(TObject* Sender);
    // Makes Folder the designer's template folder and lists its templates.
    void ChooseTemplateFolder(const String& Folder);
    void FillTemplates();
    TLabel* AddLabel(TWinControl* Parent, Integer Left, Integer Top, Integer Width, const String& Caption);
    TEdit* AddEdit(TWinControl* Parent, Integer Left, Integer Top, Integer Width);

    TrptDesignerForm* designer_;
    std::unique_ptr<TStringList> templates_;
    std::vector<TrptPrinterRow> printerRows_;
};

// The report Options command of the designer window: unless the designer component
// forbids changing report options, the settings dialog; after OK the font list of the
// text tool bar is read again and the report is marked modified.
void rptReportOptionsCommand(TrptDesignerForm* Designer);
