#include "designer/window/rptFileCommands.h"

#include "designer/surface/rptUnits.h"
#include "designer/tools/rptCodeUtils.h"
#include "designer/window/rptDesignerForm.h"
#include "designer/window/rptDesignerSettings.h"
#include "designer/window/rptDesignerTabs.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Format.h"
#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/stdctrls/Dialogs.h"
#include "platform/ui/Dialogs.h"
#include "report/rptBands.h"
#include "report/rptDMPObjects.h"
#include "report/rptDesign.h"
#include "report/rptMemoView.h"
#include "report/rptOptions.h"
#include "report/rptPages.h"
#include "report/rptReport.h"
#include "report/rptResources.h"
#include "report/rptUtils.h"

namespace {

// The engine options' message mode, switched to message boxes for the time a file loads
// and given back however the load ends.
class TSilentModeOff {
public:
    explicit TSilentModeOff(TrptReport* Report) : options_(Report->GetEngineOptions()), saved_(options_->GetNewSilentMode())
    {
        options_->SetSilentMode(false);
    }
    ~TSilentModeOff() { options_->SetNewSilentMode(saved_); }
    TSilentModeOff(const TSilentModeOff&) = delete;
    TSilentModeOff& operator=(const TSilentModeOff&) = delete;

private:
    TrptEngineOptions* options_;
    TrptSilentMode saved_;
};

// Loads the report's file. A file that is there but does not read has had its errors
// shown by the load; only a missing one is told here. Answers whether it was read.
bool LoadReportFile(TrptReport* Report, const String& FileName)
{
    if (Report->LoadFromFile(FileName))
        return true;
    if (!FileExists(FileName))
        ShowErrorMessage(GetResources()->Get("dsCantLoad"));
    return false;
}

} // namespace

Extended rptNewBandHeight(Byte Units)
{
    switch (Units) {
    case unInches: return 3 * 9.6;
    case unPixels: return 20;
    case unCharacters: return rptCharHeight;
    default: return 6 * 3.77953;
    }
}

String rptTemplateFolder(const String& TemplateDir, const String& ProgramFolder)
{
    String folder = Trim(TemplateDir);
    if (folder.empty() || folder == ".") folder = ProgramFolder;
    // There are no drives here: a one-letter folder is an ordinary relative folder.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

void rptFindTemplates(const String& Folder, const String& Ext, TStrings* List)
{
    TSearchRec found;
    for (Integer rc = FindFirst(Folder + "*." + Ext, faAnyFile, found); rc == 0; rc = FindNext(found))
        if (!(found.Attr & faDirectory)) List->Add(Folder + found.Name);
    FindClose(found);
}

void rptCreateEmptyReport(TrptReport* Report, bool DotMatrix)
{
    Report->Clear();
    auto* data = new TrptDataPage(Report);
    data->SetName("Data");
    auto* page = DotMatrix ? new TrptDMPPage(Report) : new TrptReportPage(Report);
    page->SetName("Page1");
}

void rptAddNewReportContent(TrptReportPage* Page, Extended CaptionHeight, Extended BandHeight)
{
    const Extended u = CaptionHeight, v = BandHeight;
    auto* title = new TrptReportTitle(Page);
    title->SetName("ReportTitle1");
    title->SetTop(u);
    title->SetHeight(v);
    auto* master = new TrptMasterData(Page);
    master->SetName("MasterData1");
    master->SetTop(2 * u + 2 * v);
    master->SetHeight(v);
    auto* footer = new TrptPageFooter(Page);
    footer->SetName("PageFooter1");
    footer->SetTop(3 * u + 4 * v);
    footer->SetHeight(v);
    // The page number fills the last 2 cm of the printable width, 0.5 cm high.
    auto* memo = new TrptMemoView(footer);
    memo->SetName("Memo1");
    memo->SetBounds((Page->GetPaperWidth() - Page->GetLeftMargin() - Page->GetRightMargin() - 20) * 3.77953, 0,
                    2 * 37.7953, 5 * 3.77953);
    memo->SetHAlign(haRight);
    memo->SetText(u"[Page#]");
}

String rptDesignerCaption(const String& FileName, const String& Ext)
{
    return "ZeraVurudi - " + rptReportDisplayName(FileName, Ext);
}

// ---- the commands ---------------------------------------------------------------------------

TrptFileCommands::TrptFileCommands(TrptCustomDesigner* Designer, const String& Ext) : designer_(Designer), ext_(Ext)
{
}

TrptReport* TrptFileCommands::Report() const
{
    return designer_->GetReport();
}

void TrptFileCommands::Reload()
{
    designer_->ReloadReport();
    UpdateRecentFiles(Report()->GetFileName());
    UpdateCaption();
}

void TrptFileCommands::NewReport(Extended CaptionHeight)
{
    if (!rptDesignerAllows(drDontCreateReport) || !CheckModified(true)) return;
    TrptReport* report = Report();
    if (OnSelectTool) OnSelectTool(nullptr);
    designer_->ResetSelection();
    rptCreateEmptyReport(report);
    report->SetFileName(String());
    ApplyNewReportDefaults();
    rptAddNewReportContent(static_cast<TrptReportPage*>(report->GetPages(1)), CaptionHeight,
                           rptNewBandHeight(designer_->Units));
    designer_->ReloadPages(-2);
    UpdateCaption();
    // The history stays: Undo goes back to the report as it was before.
    designer_->SetModified(false);
}

void TrptFileCommands::ApplyNewReportDefaults()
{
    TrptReport* report = Report();
    const TrptDesigner* component = CurrentDesigner();
    report->SetScriptLanguage(component ? component->GetDefaultScriptLanguage() : String("PascalScript"));
    CreateEmptyScript(designer_->GetCode(), report->GetScriptLanguage());
    if (OnLanguageChange) OnLanguageChange(report->GetScriptLanguage());
    if (report->GetPagesCount() > 1)
        if (auto* page = dynamic_cast<TrptReportPage*>(report->GetPages(1))) {
            if (component) {
                page->SetLeftMargin(component->GetDefaultLeftMargin());
                page->SetBottomMargin(component->GetDefaultBottomMargin());
                page->SetRightMargin(component->GetDefaultRightMargin());
                page->SetTopMargin(component->GetDefaultTopMargin());
                page->SetPaperSize(component->GetDefaultPaperSize());
                page->SetOrientation(component->GetDefaultOrientation());
            } else {
                page->SetDefaults();
            }
        }
    report->SetScriptText(designer_->GetCode());
}

void TrptFileCommands::LoadFile(const String& FileName, bool UseEvents)
{
    TrptReport* report = Report();
    TSilentModeOff messages(report);
    TrptDesigner* component = CurrentDesigner();
    if (!FileName.empty()) {
        if (!CheckModified(UseEvents)) return;
        designer_->ResetSelection();
        if (UseEvents && component && component->OnLoadRecentReport) {
            component->OnLoadRecentReport(report, FileName);
        } else {
            try {
                // A recent file that is not read leaves the report empty; the reload
                // gives it its "Data" page and a "Page1" with the page defaults.
                if (!LoadReportFile(report, FileName)) report->Clear();
            } catch (const Exception&) {
                // A recent file that no longer reads is dropped quietly for an empty report.
                rptCreateEmptyReport(report);
            }
        }
        Reload();
        return;
    }
    if (UseEvents && component && component->OnLoadReport) {
        designer_->ResetSelection();
        if (component->OnLoadReport(report))
            Reload();
        else
            designer_->ReloadPages(-2);
        return;
    }
    TOpenDialog dialog(designer_);
    if (component) dialog.SetInitialDir(component->GetOpenDir());
    dialog.SetFilter(GetResources()->Get("2471"));
    if (!dialog.Execute() || !CheckModified(UseEvents)) return;
    designer_->ResetSelection();
    try {
        if (!LoadReportFile(report, dialog.GetFileName()))
            rptCreateEmptyReport(report);
    } catch (const Exception& e) {
        // The load cleared the report before it failed: what is left of it is not shown
        // half-read; the user learns why and gets an empty report.
        ShowErrorMessage(e.Message());
        rptCreateEmptyReport(report);
    }
    Reload();
}

bool TrptFileCommands::SaveFile(bool SaveAs, bool UseEvents)
{
    TrptReport* report = Report();
    report->SetScriptText(designer_->GetCode());
    report->GetReportOptions()->SetLastChange(Now());
    TrptDesigner* component = CurrentDesigner();
    bool saved = true;
    if (UseEvents && component && component->OnSaveReport) {
        if (component->OnSaveReport(report, SaveAs)) {
            UpdateRecentFiles(report->GetFileName());
            UpdateCaption();
            designer_->SetModified(false);
        }
        return true;
    }
    const String oldName = report->GetFileName();
    const bool oldCompressed = report->GetReportOptions()->GetCompressed();
    if (SaveAs || report->GetFileName().empty()) {
        TSaveDialog dialog(designer_);
        dialog.SetDefaultExt(ext_);
        dialog.SetFilter(GetResources()->Get("dsRepFilter"));
        dialog.SetFilterIndex(1);
        if (component) dialog.SetInitialDir(component->GetSaveDir());
        dialog.SetOptions({ofOverwritePrompt, ofHideReadOnly, ofEnableSizing});
        saved = dialog.Execute();
        if (saved) {
            report->GetReportOptions()->SetCompressed(false);
            report->SetFileName(dialog.GetFileName());
        }
    }
    // The history step of the save is what was just written to the file.
    auto* window = dynamic_cast<TrptDesignerForm*>(designer_);
    std::unique_ptr<TMemoryStream> written;
    if (saved) {
        written = window ? window->GetUndoBuffer()->NewSnapshotStream() : std::make_unique<TMemoryStream>();
        try {
            report->SaveToFile(report->GetFileName(), *written);
        } catch (const Exception& e) {
            // Nothing was written: the file on disk is as it was, the report keeps its
            // name and stays unsaved, and the user learns why.
            const String name = report->GetFileName();
            report->SetFileName(oldName);
            report->GetReportOptions()->SetCompressed(oldCompressed);
            ShowErrorMessage(Format(GetResources()->Get("dsCantSave"), {name}) + "\r\n" + e.Message());
            return false;
        }
    }
    UpdateRecentFiles(report->GetFileName());
    UpdateCaption();
    if (saved) {
        if (window) {
            window->GetUndoBuffer()->ReuseSavedBytes(report, std::move(written));
            window->MarkUnmodified();
        } else {
            designer_->SetModified(false);
        }
    }
    return saved;
}

bool TrptFileCommands::CheckModified(bool UseEvents)
{
    if (!designer_->GetModified()) return true;
    const String text =
        GetResources()->Get("dsSaveChangesTo") + " " + rptReportDisplayName(Report()->GetFileName(), ext_) + "?";
    switch (MessageDlg(text, mtConfirmation, {mbYes, mbNo, mbCancel}, 0)) {
    case mrYes:
        // Changes the user asked to keep are not thrown away when the save is cancelled.
        return SaveFile(false, UseEvents);
    case mrNo: return true;
    default: return false;
    }
}

void TrptFileCommands::UpdateRecentFiles(const String& FileName)
{
    if (!FileName.empty()) AddRecentFile(recentFiles_, FileName);
    if (OnRecentFilesChange) OnRecentFilesChange(nullptr);
}

std::vector<String> TrptFileCommands::GetStoredRecentFiles() const
{
    return {recentFiles_.rbegin(), recentFiles_.rend()};
}

void TrptFileCommands::SetStoredRecentFiles(const std::vector<String>& Value)
{
    recentFiles_.assign(Value.rbegin(), Value.rend());
    // A longer list from elsewhere keeps its newest eight.
    if (recentFiles_.size() > 8) recentFiles_.resize(8);
}

void TrptFileCommands::UpdateCaption()
{
    designer_->SetCaption(rptDesignerCaption(Report()->GetFileName(), ext_));
}

void TrptFileCommands::GetTemplateList(TStrings* List)
{
    List->Clear();
    TrptDesigner* component = CurrentDesigner();
    if (component && component->OnGetTemplateList) {
        component->OnGetTemplateList(List);
        return;
    }
    rptFindTemplates(GetTemplateFolder(), ext_, List);
}

String TrptFileCommands::GetTemplateFolder() const
{
    const TrptDesigner* component = CurrentDesigner();
    const String chosen = !templateDir_.empty() ? templateDir_ : component ? component->GetTemplateDir() : String();
    return rptTemplateFolder(chosen, GetModuleFolder());
}
