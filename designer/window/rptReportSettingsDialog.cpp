/*
 * Builds the three-page modal settings dialog and carries values between its controls and the
 * designer's report. The constructor only creates controls; FormShow fills them from
 * rptReadReportSettings when the dialog appears. On OK, FormCloseQuery gathers the controls with
 * Values() and passes them to rptApplyReportSettings, and a value that does not convert keeps the
 * dialog open. The printer rows and template files are held beside the lists that show them, so a
 * chosen row leads back to a stored name or path. A new template folder goes to the designer's
 * file commands at once, without waiting for OK.
 */
#include "designer/window/rptReportSettingsDialog.h"

#include "designer/editors/rptEditorControls.h"
#include "designer/editors/rptPictureEditor.h"
#include "designer/window/rptDesgn.h"
#include "designer/window/rptDesignerForm.h"
#include "designer/window/rptDesignerToolBars.h"
#include "designer/window/rptFileCommands.h"
#include "designer/window/rptNewItems.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Format.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/ImageList.h"
#include "platform/stdctrls/ComCtrls.h"
#include "platform/stdctrls/ComCtrlsListView.h"
#include "platform/stdctrls/Dialogs.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/stdctrls/StdCtrls.h"
#include "report/rptCtrls.h"
#include "report/rptHelp.h"
#include "report/rptOptions.h"
#include "report/rptPreviewWindow.h"
#include "report/rptReport.h"
#include "report/rptResources.h"
#include "report/rptUtils.h"

namespace {

// The picture of a printer row in the preview's button images.
constexpr Integer kPrinterImage = 2;

TTabSheet* ReportSettingsPage(TForm* Form, TPageControl* Pages, Integer CaptionId)
{
    // The form is passed as owner and frees the sheet, so nothing here deletes it.
    auto* sheet = new TTabSheet(Form);
    sheet->SetPageControl(Pages);
    sheet->SetCaption(GetResourceString(CaptionId));
    return sheet;
}

// Groups share the left edge 8 and the width 352, so callers only stack them. On the general page
// the first runs from 4 to 158 and the second from 162 to 262, a gap of 4. Controls inside a group
// are placed relative to that group.
TGroupBox* ReportSettingsGroup(TForm* Form, TWinControl* Parent, Integer Top, Integer Height, Integer CaptionId)
{
    auto* group = rptPlace<TGroupBox>(Form, Parent, 8, Top, 352, Height);
    group->SetCaption(GetResourceString(CaptionId));
    return group;
}

} // namespace

// The tab sheets come first because each Build method uses one as the parent of its group.
// PageChange reads OkB, so no page may be switched through it before the OK button is made further
// down. The dialog is owned by the designer window it edits for.
TrptReportEditorForm::TrptReportEditorForm(TrptDesignerForm* Designer)
    : TForm(Designer), designer_(Designer), templates_(std::make_unique<TStringList>())
{
    rptSetupEditorDialog(this, 384, 334, 4700);
    // Set before the first fill, so that the files enter the list in sorted order.
    templates_->SetSorted(true);

    PageControl = rptPlace<TPageControl>(this, this, 4, 4, 376, 294);
    GeneralTS = ReportSettingsPage(this, PageControl, 4701);
    InheritTS = ReportSettingsPage(this, PageControl, 4728);
    DescriptionTS = ReportSettingsPage(this, PageControl, 4709);
    PageControl->SetActivePage(GeneralTS);
    PageControl->OnChange = TNotifyEvent(this, &TrptReportEditorForm::PageChange);
    BuildGeneralPage();
    BuildInheritPage();
    BuildDescriptionPage();

    const TrptOkCancel buttons = rptAddOkCancel(this, 226, 304);
    OkB = buttons.OkB;
    CancelB = buttons.CancelB;

    // The report is read on showing, not here, so a dialog that is only constructed holds the
    // starting values of its controls.
    OnShow = TNotifyEvent(this, &TrptReportEditorForm::FormShow);
    OnCloseQuery = TCloseQueryEvent(this, &TrptReportEditorForm::FormCloseQuery);
    // Runs after the last control is placed, since the form's controls must exist by then.
    rptMirrorForRightToLeft(this);
    rptOpenHelpOnF1(this);
}

// Defined here because the header only forward-declares TStringList, and the unique_ptr holding
// one needs the complete type to delete it.
TrptReportEditorForm::~TrptReportEditorForm() = default;

TLabel* TrptReportEditorForm::AddLabel(TWinControl* Parent, Integer Left, Integer Top, Integer Width,
                                       const String& Caption)
{
    return rptPlaceLabel(this, Parent, Left, Top, Width, Caption);
}

TEdit* TrptReportEditorForm::AddEdit(TWinControl* Parent, Integer Left, Integer Top, Integer Width)
{
    return rptPlace<TEdit>(this, Parent, Left, Top, Width, 21);
}

void TrptReportEditorForm::BuildGeneralPage()
{
    ReportSettingsL = ReportSettingsGroup(this, GeneralTS, 4, 154, 4702);
    PrintersLB = rptPlace<TListBox>(this, ReportSettingsL, 8, 18, 336, 100);
    PrintersLB->SetStyle(lbOwnerDrawFixed);
    // Owner-drawn rows do not size themselves, so the height is set by hand: 16 at 96 pixels per
    // inch, 19 above that, for example at 120. PrintersDrawItem has to fit its image and text into
    // it.
    PrintersLB->SetItemHeight(Screen->GetPixelsPerInch() > 96 ? 19 : 16);
    PrintersLB->OnDrawItem = TDrawItemEvent(this, &TrptReportEditorForm::PrintersDrawItem);
    CopiesL = AddLabel(ReportSettingsL, 8, 128, 80, GetResourceString(4703));
    CopiesE = AddEdit(ReportSettingsL, 92, 124, 44);
    CopiesE->SetText("1");
    CollateCB = rptPlace<TCheckBox>(this, ReportSettingsL, 160, 126, 180, 17);
    CollateCB->SetCaption(GetResourceString(4706));

    GeneralL = ReportSettingsGroup(this, GeneralTS, 162, 100, 4704);
    DoublePassCB = rptPlace<TCheckBox>(this, GeneralL, 8, 18, 200, 17);
    DoublePassCB->SetCaption(GetResourceString(4707));
    PrintIfEmptyCB = rptPlace<TCheckBox>(this, GeneralL, 8, 40, 200, 17);
    PrintIfEmptyCB->SetCaption(GetResourceString(4708));
    PasswordL = AddLabel(GeneralL, 8, 72, 80, GetResourceString(4705));
    PasswordE = AddEdit(GeneralL, 92, 68, 160);
    PasswordE->SetPasswordChar('*');
}

void TrptReportEditorForm::BuildInheritPage()
{
    InheritGB = ReportSettingsGroup(this, InheritTS, 4, 258, 4723);
    InheritStateL = AddLabel(InheritGB, 8, 18, 336, String());
    SelectL = AddLabel(InheritGB, 8, 38, 200, GetResourceString(4724));
    // The three buttons share InheritGB as parent, which makes them one group: checking one
    // unchecks the others. They are 20 apart, at 56, 76 and 96.
    auto addChoice = [&](Integer Top, Integer Id) {
        auto* choice = rptPlace<TRadioButton>(this, InheritGB, 16, Top, 320, 17);
        choice->SetCaption(GetResourceString(Id));
        return choice;
    };
    DontChangeRB = addChoice(56, 4725);
    // FormShow does not touch these buttons, so this is what OK reports when the user never opens
    // the page, and the inheritance then stays as it is.
    DontChangeRB->SetChecked(true);
    DetachRB = addChoice(76, 4726);
    InheritRB = addChoice(96, 4727);
    InheritLV = rptPlace<TListView>(this, InheritGB, 16, 116, 328, 104);
    InheritLV->SetViewStyle(vsIcon);
    InheritLV->SetReadOnly(true);
    InheritLV->SetLargeImages(GetResources()->GetWizardButtonImages());
    PathLB = AddLabel(InheritGB, 16, 232, 98, "Templates path :");
    PathE = AddEdit(InheritGB, 116, 228, 200);
    PathE->OnKeyDown = TKeyEvent(this, &TrptReportEditorForm::PathEKeyDown);
    BrowseB = rptPlace<TButton>(this, InheritGB, 320, 228, 24, 21);
    BrowseB->SetCaption("...");
    BrowseB->OnClick = TNotifyEvent(this, &TrptReportEditorForm::BrowseBClick);
}

void TrptReportEditorForm::BuildDescriptionPage()
{
    DescriptionL = ReportSettingsGroup(this, DescriptionTS, 4, 168, 4720);
    NameL = AddLabel(DescriptionL, 8, 22, 76, GetResourceString(4710));
    NameE = AddEdit(DescriptionL, 88, 18, 256);
    AuthorL = AddLabel(DescriptionL, 8, 48, 76, GetResourceString(4713));
    AuthorE = AddEdit(DescriptionL, 88, 44, 256);
    Description1L = AddLabel(DescriptionL, 8, 74, 76, GetResourceString(4711));
    DescriptionE = rptPlace<TMemo>(this, DescriptionL, 88, 70, 256, 40);
    DescriptionE->SetScrollBars(ssVertical);
    PictureL = AddLabel(DescriptionL, 8, 120, 76, GetResourceString(4712));
    PictureBevel = rptPlace<TBevel>(this, DescriptionL, 88, 116, 68, 44);
    // The image sits 2 inside the bevel on each side: 90 against 88 across, and 64 wide against
    // 68.
    PictureImg = rptPlace<TImage>(this, DescriptionL, 90, 118, 64, 40);
    PictureImg->SetCenter(true);
    PictureB = rptPlace<TButton>(this, DescriptionL, 168, 126, 75, 25);
    PictureB->SetCaption(GetResourceString(4722));
    PictureB->OnClick = TNotifyEvent(this, &TrptReportEditorForm::PictureBClick);

    VersionL = ReportSettingsGroup(this, DescriptionTS, 176, 86, 4721);
    // Two columns of version numbers, kept narrow so that the dates beside them show their
    // whole date and time ("yyyy-mm-dd hh:nn:ss") inside the group.
    auto addVersion = [&](Integer Left, Integer LabelWidth, Integer Top, Integer Id, TLabel*& Label, TEdit*& Edit) {
        Label = AddLabel(VersionL, Left, Top + 4, LabelWidth, GetResourceString(Id));
        Edit = AddEdit(VersionL, Left + LabelWidth + 2, Top, 40);
    };
    // The first column's label spans 8 to 52 and its edit 54 to 94; the second column's label
    // spans 104 to 134 and its edit 136 to 176. The dates start at 186, so widening a column
    // pushes into them. Labels sit 4 lower than their edits to line up with the text.
    addVersion(8, 44, 18, 4714, MajorL, MajorE);
    addVersion(8, 44, 46, 4715, MinorL, MinorE);
    addVersion(104, 30, 18, 4716, ReleaseL, ReleaseE);
    addVersion(104, 30, 46, 4717, BuildL, BuildE);
    CreatedL = AddLabel(VersionL, 186, 22, 30, GetResourceString(4718));
    Created1L = AddLabel(VersionL, 218, 22, 130, String());
    ModifiedL = AddLabel(VersionL, 186, 50, 30, GetResourceString(4719));
    Modified1L = AddLabel(VersionL, 218, 50, 130, String());
}

void TrptReportEditorForm::FormShow(TObject*)
{
    TrptReport* report = designer_->GetReport();
    const TrptReportSettingsValues v = rptReadReportSettings(report);

    // The rows are kept beside the list box in the same order, because Values() turns the chosen
    // index back into a name through them.
    printerRows_ = rptPrinterRows();
    TStrings* rows = PrintersLB->GetItems();
    rows->Clear();
    for (const TrptPrinterRow& row : printerRows_) rows->Add(row.Text);
    // A report printer that is not installed gives -1, so no row is chosen. Values() then leaves
    // Printer empty, and applying keeps the report's own printer name.
    PrintersLB->SetItemIndex(rptFindPrinterRow(printerRows_, v.Printer));
    CollateCB->SetChecked(v.Collate);
    CopiesE->SetText(v.Copies);
    DoublePassCB->SetChecked(v.DoublePass);
    PrintIfEmptyCB->SetChecked(v.PrintIfEmpty);
    PasswordE->SetText(v.Password);

    // Trimmed only for the test, so a parent made of blanks counts as none; the caption shows the
    // name as stored. Detaching is offered only when there is a parent.
    const String parent = Trim(report->GetParentReport());
    InheritStateL->SetCaption(parent.empty() ? GetResources()->Get("riNotInherited")
                                             : Format(GetResources()->Get("riInherited"), {report->GetParentReport()}));
    DetachRB->SetEnabled(!parent.empty());
    FillTemplates();

    NameE->SetText(v.Name);
    AuthorE->SetText(v.Author);
    DescriptionE->SetText(v.Description);
    // The picture is copied into the control, so changing it in the dialog does not touch the
    // report before OK.
    PictureImg->GetPicture()->Assign(v.Picture.get());
    rptFitPicture(PictureImg);
    MajorE->SetText(v.VersionMajor);
    MinorE->SetText(v.VersionMinor);
    ReleaseE->SetText(v.VersionRelease);
    BuildE->SetText(v.VersionBuild);
    // The dates are read straight from the report options and shown in labels; they are not part
    // of Values() and are never written back from here.
    Created1L->SetCaption(DateTimeToStr(report->GetReportOptions()->GetCreateDate()));
    Modified1L->SetCaption(DateTimeToStr(report->GetReportOptions()->GetLastChange()));
}

// Reads the controls as they stand, with no checking: numbers stay text, and
// rptApplyReportSettings judges them.
TrptReportSettingsValues TrptReportEditorForm::Values() const
{
    TrptReportSettingsValues v;
    const Integer row = PrintersLB->GetItemIndex();
    // With no row chosen the index is -1 and Printer stays empty, which means keep the printer.
    if (row >= 0 && row < Integer(printerRows_.size())) v.Printer = printerRows_[size_t(row)].Name;
    v.Copies = CopiesE->GetText();
    v.Collate = CollateCB->GetChecked();
    v.DoublePass = DoublePassCB->GetChecked();
    v.PrintIfEmpty = PrintIfEmptyCB->GetChecked();
    v.Password = PasswordE->GetText();
    v.Inherit = DetachRB->GetChecked()    ? TrptInheritChoice::Detach
                : InheritRB->GetChecked() ? TrptInheritChoice::Inherit
                                          : TrptInheritChoice::DontChange;
    // The selected file is reported even when another choice is checked, so Inherit must be looked
    // at before BaseReport. With nothing selected BaseReport stays empty. rptTemplateIndex maps
    // the list item to its place in templates_, which must still hold the list that was shown.
    if (const TListItem* chosen = InheritLV->GetSelected())
        v.BaseReport = templates_->Get(rptTemplateIndex(chosen));
    v.Name = NameE->GetText();
    v.Author = AuthorE->GetText();
    v.Description = DescriptionE->GetText();
    // Relies on a fresh values object already holding a picture to copy into.
    v.Picture->Assign(PictureImg->GetPicture());
    v.VersionMajor = MajorE->GetText();
    v.VersionMinor = MinorE->GetText();
    v.VersionRelease = ReleaseE->GetText();
    v.VersionBuild = BuildE->GetText();
    return v;
}

void TrptReportEditorForm::FormCloseQuery(TObject*, bool& CanClose)
{
    // Cancel and the close box leave at once, with nothing read or written.
    if (GetModalResult() != mrOk) return;
    try {
        // The EConvertError handler has to stand before the general one, or a wrong number would
        // close the dialog as any other error does.
        rptApplyReportSettings(designer_, Values());
    } catch (const EConvertError& e) {
        // Nothing was written: the user corrects the value.
        ShowErrorMessage(e.Message());
        // The page comes to the front first, since a control on a hidden page cannot take the
        // focus. The user may have pressed OK from another page.
        PageControl->SetActivePage(GeneralTS);
        // Called directly so that the OK button's default state matches the page just shown.
        PageChange(nullptr);
        SetActiveControl(CopiesE);
        CanClose = false;
    } catch (const Exception& e) {
        // The base report failed after the earlier values were written: the dialog closes
        // as with OK, so that the report counts as changed.
        ShowErrorMessage(e.Message());
    }
}

void TrptReportEditorForm::PageChange(TObject*)
{
    // A default button takes Enter from the whole form. On the inheritance page it is switched
    // off, so that Enter reaches PathEKeyDown and applies the typed folder instead of closing the
    // dialog.
    OkB->SetDefault(PageControl->GetActivePage() != InheritTS);
}

void TrptReportEditorForm::PrintersDrawItem(TWinControl*, Integer Index, TRect Rect, TOwnerDrawState)
{
    TCanvas* canvas = PrintersLB->GetCanvas();
    // The row's background is painted first, because image and text are drawn over it. The text
    // starts at 24, which leaves 22 for the image placed at 2.
    canvas->FillRect(Rect);
    rptPreviewButtonImages()->Draw(canvas, Rect.Left + 2, Rect.Top, kPrinterImage);
    canvas->TextOut(Rect.Left + 24, Rect.Top + 1, PrintersLB->GetItems()->Get(Index));
}

// Rereads folder and files from the file commands, so the path box shows the folder in use and not
// what was typed. templates_ must be filled before the list view, whose items are later resolved
// against it.
void TrptReportEditorForm::FillTemplates()
{
    TrptFileCommands* files = designer_->GetFileCommands();
    PathE->SetText(files->GetTemplateFolder());
    files->GetTemplateList(templates_.get());
    rptShowTemplates(templates_.get(), InheritLV);
}

void TrptReportEditorForm::ChooseTemplateFolder(const String& Folder)
{
    // Takes effect immediately; closing with Cancel does not set the earlier folder again.
    designer_->GetFileCommands()->SetTemplateDir(Folder);
    FillTemplates();
}

void TrptReportEditorForm::PathEKeyDown(TObject*, Word& Key, TShiftState)
{
    if (Key != VK_RETURN) return;
    // Enter is swallowed even when the text is refused. An empty or missing folder leaves the box
    // as typed and the list unchanged.
    Key = 0;
    const String folder = Trim(PathE->GetText());
    if (!folder.empty() && DirectoryExists(folder)) ChooseTemplateFolder(folder);
}

void TrptReportEditorForm::BrowseBClick(TObject*)
{
    TFolderDialog dialog(this);
    dialog.SetTitle("Select folder");
    // Starts from the text in the box, which may be a folder typed but not yet applied.
    dialog.SetDirectory(PathE->GetText());
    if (dialog.Execute()) ChooseTemplateFolder(dialog.GetDirectory());
}

void TrptReportEditorForm::PictureBClick(TObject*)
{
    TrptPictureEditorForm dialog(designer_);
    // The editor works on its own copy. It comes back only on OK, and reaches the report only when
    // this dialog is confirmed as well.
    dialog.Image->GetPicture()->Assign(PictureImg->GetPicture());
    if (dialog.ShowModal() != mrOk) return;
    PictureImg->GetPicture()->Assign(dialog.Image->GetPicture());
    rptFitPicture(PictureImg);
}

void rptReportOptionsCommand(TrptDesignerForm* Designer)
{
    if (!rptDesignerAllows(drDontChangeReportOptions)) return;
    TrptReportEditorForm dialog(Designer);
    // The result is also OK when the base report could not be read, because part of the settings
    // was written by then, and the report must still be marked modified.
    if (dialog.ShowModal() != mrOk) return;
    // Applying may have made another printer current, so the fonts are read again only afterwards.
    Designer->GetToolBars()->FontNameCB->ReloadFonts();
    Designer->SetModified(true);
}
