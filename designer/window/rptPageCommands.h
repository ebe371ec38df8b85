// The designer window's page commands: a new report page (a dot-matrix page on a
// dot-matrix report), a new dialog page, deleting the page shown (with the subreport that
// shows it), and the page settings dialog for the report page shown. Each command asks
// the designer component whether it is allowed first and does nothing when it is not.
#pragma once

#include "designer/window/rptFormatTools.h"

class TrptDesignerForm;
class TrptDialogPage;
class TrptReportPage;

class TrptPageCommands {
public:
    explicit TrptPageCommands(TrptDesignerForm* Window);

    // A report page with a unique name and the default paper, shown and selected; nil
    // when creating pages is not allowed.
    TrptReportPage* NewPage();
    // A dialog page with a unique name at 265, 150, 300 × 200 (and the designer
    // component's default font); nil when creating pages is not allowed.
    TrptDialogPage* NewDialog();
    // Frees the page shown when the enabling allows it (at least three pages, not the
    // data page, not inherited) together with the subreport that shows it; the first
    // page after the data page is shown then. False when nothing was deleted.
    bool DeletePage();
    // The page settings dialog for the report page shown (not a subreport's page); true
    // after OK.
    bool PageSettings();

    // Whether the commands may run now: NewPage and NewDialog by the restriction, Delete
    // Page and Page Settings by the window's enabling.
    bool NewPageEnabled() const;
    bool DeletePageEnabled(const TrptEnabling& Enabling) const { return Enabling.DeletePage; }
    bool PageSettingsEnabled(const TrptEnabling& Enabling) const;

private:
    // The new page is shown and counts as a change.
    void ShowNewPage();

    TrptDesignerForm* window_;
};
