/*
 * Builds the dialog's two pages of icons, fills them each time it is shown and carries out the
 * choice once it has closed. Each list entry carries a number in its Data: a wizard's registry
 * index on one page, a position in templates_ on the other. FormShow writes these numbers and
 * RunChoice reads them back, so it needs a dialog that has been shown and still exists.
 */
#include "designer/window/rptNewItemDialog.h"

#include "designer/editors/rptEditorControls.h"
#include "designer/window/rptDesgn.h"
#include "designer/window/rptDesignerCommands.h"
#include "designer/window/rptDesignerForm.h"
#include "designer/window/rptFileCommands.h"
#include "platform/core/StringList.h"
#include "platform/stdctrls/ComCtrls.h"
#include "platform/stdctrls/ComCtrlsListView.h"
#include "platform/stdctrls/StdCtrls.h"
#include "report/rptHelp.h"
#include "report/rptResources.h"

namespace {

TListView* NewItemList(TForm* Form, TWinControl* Parent)
{
    auto* list = new TListView(Form);
    list->SetParent(Parent);
    list->SetViewStyle(vsIcon);
    list->SetReadOnly(true);
    list->SetLargeImages(GetResources()->GetWizardButtonImages());
    return list;
}

} // namespace

TrptNewItemForm::TrptNewItemForm(TrptDesignerForm* Designer)
    : TForm(Designer), designer_(Designer), templates_(std::make_unique<TStringList>())
{
    rptSetupEditorDialog(this, 392, 292, 5300);
    // Sorting applies before FormShow numbers the entries. Changing this list afterwards without
    // refilling TemplateLV would make RunChoice open a different file from the one selected.
    templates_->SetSorted(true);

    PageControl = rptPlace<TPageControl>(this, this, 4, 4, 384, 252);
    ItemsTab = new TTabSheet(this);
    ItemsTab->SetPageControl(PageControl);
    ItemsTab->SetCaption(GetResourceString(5301));
    ItemsLV = NewItemList(this, ItemsTab);
    ItemsLV->SetAlign(alClient);
    ItemsLV->OnDblClick = TNotifyEvent(this, &TrptNewItemForm::ListDblClick);
    TemplateTab = new TTabSheet(this);
    TemplateTab->SetPageControl(PageControl);
    TemplateTab->SetCaption(GetResourceString(5302));
    InheritCB = new TCheckBox(this);
    InheritCB->SetParent(TemplateTab);
    InheritCB->SetAlign(alBottom);
    InheritCB->SetHeight(21);
    InheritCB->SetCaption(GetResourceString(5303));
    TemplateLV = NewItemList(this, TemplateTab);
    TemplateLV->SetAlign(alClient);
    TemplateLV->OnDblClick = TNotifyEvent(this, &TrptNewItemForm::ListDblClick);
    PageControl->SetActivePage(ItemsTab);

    const TrptOkCancel buttons = rptAddOkCancel(this, 234, 262);
    OkB = buttons.OkB;
    CancelB = buttons.CancelB;

    OnShow = TNotifyEvent(this, &TrptNewItemForm::FormShow);
    rptMirrorForRightToLeft(this);
    rptOpenHelpOnF1(this);
}

TrptNewItemForm::~TrptNewItemForm() = default;

void TrptNewItemForm::FormShow(TObject*)
{
    // Cleared first, so showing the same dialog again does not list the wizards twice.
    TListItems* wizards = ItemsLV->GetItems();
    wizards->BeginUpdate();
    wizards->Clear();
    for (const TrptNewWizardItem& wizard : rptNewWizardItems()) {
        TListItem* item = wizards->Add();
        item->SetCaption(wizard.Caption);
        item->SetImageIndex(wizard.ImageIndex);
        item->Data = reinterpret_cast<Pointer>(intptr_t(wizard.RegistryIndex));
    }
    wizards->EndUpdate();

    designer_->GetFileCommands()->GetTemplateList(templates_.get());
    rptShowTemplates(templates_.get(), TemplateLV);
}

void TrptNewItemForm::ListDblClick(TObject* Sender)
{
    // A double-click on the empty part of a list selects nothing and leaves the dialog open.
    if (static_cast<TListView*>(Sender)->GetSelected()) SetModalResult(mrOk);
}

void TrptNewItemForm::RunChoice()
{
    const bool items = PageControl->GetActivePage() == ItemsTab;
    const TListItem* item = items ? ItemsLV->GetSelected() : TemplateLV->GetSelected();
    // Tested before the save question, so OK without a selection does not ask about unsaved
    // changes. A selection on the page not shown does not count.
    if (!item) return;
    // Either choice replaces the report: its unsaved changes are offered for saving
    // first, and Cancel leaves it as it was.
    if (!designer_->GetFileCommands()->CheckModified(true)) return;
    if (items)
        designer_->GetCommands()->RunWizard(Integer(reinterpret_cast<intptr_t>(item->Data)));
    else
        rptStartFromTemplate(designer_, templates_->Get(rptTemplateIndex(item)), InheritCB->GetChecked());
}

void rptNewItemCommand(TrptDesignerForm* Designer)
{
    if (!rptDesignerAllows(drDontCreateReport)) return;
    // The dialog lives until the end of this function because RunChoice still reads its lists and
    // check box after ShowModal has returned.
    TrptNewItemForm dialog(Designer);
    if (dialog.ShowModal() == mrOk) dialog.RunChoice();
}
