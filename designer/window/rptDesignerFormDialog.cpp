// The designer window's side of dialog pages: a dialog page is designed on its own form,
// which the window hosts while the page is shown (TrptDialogFormHost), with the surface
// on it in pixels on the dialog grid, in the page's colour, without paper or rulers.
#include "designer/surface/rptPageWorkspace.h"
#include "designer/surface/rptRuler.h"
#include "designer/window/rptDesignerActions.h"
#include "designer/window/rptDesignerForm.h"
#include "designer/window/rptDialogFormHost.h"
#include "platform/ui/ActnList.h"
#include "report/rptDialog.h"

void TrptDesignerForm::CreateDialogHost()
{
    dialogHost_ = std::make_unique<TrptDialogFormHost>(this, workspace_, GetSurface());
    // Moving or sizing the form is a change of the page.
    dialogHost_->OnMovedOrSized = [this] { SetModified(true); };
    dialogHost_->OnCommand = [this](const char* Command) {
        if (TAction* action = actions_->Find(Command)) action->Execute();
    };
}

TrptDialogForm* TrptDesignerForm::GetDialogForm() const
{
    return dialogHost_->GetForm();
}

void TrptDesignerForm::ShowDialogPage(TrptDialogPage* Page)
{
    TrptPageSurface* surface = GetSurface();
    SetUnits(unPixels);
    surface->SetGridType(gtDialog);
    surface->GridX = surface->GridY = GridSizes.Dialog;
    surface->SetWorkspaceColor(Page->GetColor());
    surface->SetScale(1);
    // No paper before the surface and its paper go onto the form.
    SetPageBounds();
    dialogHost_->Attach(Page);
}

void TrptDesignerForm::UpdateRulers()
{
    const bool show = showRulers_ && !dynamic_cast<TrptDialogPage*>(GetPage());
    for (TrptRuler* ruler : {topRuler_, leftRuler_}) ruler->SetVisible(show);
}
