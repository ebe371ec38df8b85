/*
 * Adds, removes and sets up pages of the report open in the designer window. Creating and deleting
 * follow one path: check permission, reset the selection, change the report's pages, then let the
 * window reload its pages and mark the report modified. Page settings leaves the page list alone
 * and refreshes the page bounds instead.
 */
#include "designer/window/rptPageCommands.h"

#include "designer/editors/rptPageEditor.h"
#include "designer/window/rptDesgn.h"
#include "designer/window/rptDesignerForm.h"
#include "report/rptDMPObjects.h"
#include "report/rptDialog.h"
#include "report/rptPages.h"
#include "report/rptReport.h"

TrptPageCommands::TrptPageCommands(TrptDesignerForm* Window) : window_(Window) {}

bool TrptPageCommands::NewPageEnabled() const
{
    return rptDesignerAllows(drDontCreatePage);
}

bool TrptPageCommands::PageSettingsEnabled(const TrptEnabling& Enabling) const
{
    // The cast gives null for a dialog page as well as for no page, so both disable the command.
    auto* page = dynamic_cast<TrptReportPage*>(window_->GetPage());
    return Enabling.PageSettings && page && !page->IsSubreportPage();
}

void TrptPageCommands::ShowNewPage()
{
    // The page just created is taken to be the last: with four pages now in the report, index 3 is
    // passed.
    window_->ReloadPages(window_->GetReport()->GetPagesCount() - 1);
    window_->SetModified(true);
}

TrptReportPage* TrptPageCommands::NewPage()
{
    if (!NewPageEnabled()) return nullptr;
    window_->ResetSelection();
    TrptReport* report = window_->GetReport();
    TrptReportPage* page =
        report->GetDotMatrixReport() ? new TrptDMPPage(report) : new TrptReportPage(report);
    page->CreateUniqueName();
    page->SetDefaults();
    ShowNewPage();
    return page;
}

TrptDialogPage* TrptPageCommands::NewDialog()
{
    if (!NewPageEnabled()) return nullptr;
    window_->ResetSelection();
    auto* page = new TrptDialogPage(window_->GetReport());
    page->CreateUniqueName();
    page->SetBounds(265, 150, 300, 200);
    if (const TrptDesigner* component = CurrentDesigner()) page->SetFont(component->GetDefaultFont());
    ShowNewPage();
    return page;
}

bool TrptPageCommands::DeletePage()
{
    // The enabling covers the restriction, the page count, the data page and inherited
    // pages; it is asked again here since a key may run the command on its own.
    if (!DeletePageEnabled(window_->GetEnabling())) return false;
    // Kept in a local because the window's own page is cleared before this one is freed.
    TrptPage* page = window_->GetPage();
    window_->ResetSelection();
    // The page goes out of the window before it is freed.
    window_->TrptCustomDesigner::SetPage(nullptr);
    // The subreport is reached through its page, so it must go while the page still exists.
    // Without a subreport this deletes null, which does nothing.
    if (auto* reportPage = dynamic_cast<TrptReportPage*>(page))
        delete reportPage->GetSubreport();
    delete page;
    window_->ReloadPages(-2);
    window_->SetModified(true);
    return true;
}

bool TrptPageCommands::PageSettings()
{
    if (!PageSettingsEnabled(window_->GetEnabling())) return false;
    TrptPageEditorForm dialog(window_);
    if (dialog.ShowModal() != mrOk) return false;
    window_->SetModified(true);
    window_->SetPageBounds();
    return true;
}
