// The "New Items" dialog of the designer: one of the registered report wizards, or a report
// started from a template file, as a copy of it or inheriting from it. The choice is
// carried out after the dialog closed with OK; OK without a chosen item does nothing.
#pragma once

#include "designer/window/rptNewItems.h"
#include "platform/ui/Forms.h"

#include <memory>
#include <vector>

class TButton;
class TCheckBox;
class TListView;
class TPageControl;
class TStringList;
class TTabSheet;
class TrptDesignerForm;

class TrptNewItemForm : public TForm {
    TALO_CLASS(TrptNewItemForm, TForm)
public:
    // Designer: the window whose report starts anew, and the dialog's owner.
    explicit TrptNewItemForm(TrptDesignerForm* Designer);
    ~TrptNewItemForm() override;

    // Carries out the choice: runs the chosen wizard (a finished wizard marks the report
    // modified) or starts the report from the chosen template, once unsaved changes were
    // saved or given up (the save question; Cancel does nothing); nothing without a
    // chosen item on the page shown.
    void RunChoice();
    // The template files the template list shows, sorted (full paths).
    TStringList* GetTemplates() const { return templates_.get(); }

    TPageControl* PageControl;
    TTabSheet* ItemsTab;
    TListView* ItemsLV;
    TTabSheet* TemplateTab;
    TListView* TemplateLV;
    TCheckBox* InheritCB;
    TButton* OkB;
    TButton* CancelB;

private:
    void FormShow(TObject* Sender);
    void ListDblClick(TObject* Sender);

    TrptDesignerForm* designer_;
    std::unique_ptr<TStringList> templates_;
};

// The New command of the designer window: unless the designer component forbids creating
// reports, the new-item dialog, and after OK what was chosen in it.
void rptNewItemCommand(TrptDesignerForm* Designer);
