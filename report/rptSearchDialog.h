// The preview's "find text" dialog: the text, whether to search from the first page and
// whether case counts. The text confirmed last (in any such dialog) is offered again.
#pragma once

#include "platform/ui/Forms.h"

class TButton;
class TCheckBox;
class TEdit;
class TGroupBox;
class TLabel;
class TPanel;

// The text of the last search confirmed with OK.
extern String LastSearchDialogText;

class TrptSearchDialog : public TForm {
    TALO_CLASS(TrptSearchDialog, TForm)
public:
    explicit TrptSearchDialog(TComponent* AOwner);

    TPanel* Panel2;
    TLabel* TextL;
    TEdit* TextE;
    // Shown by callers that replace as well.
    TPanel* ReplacePanel;
    TLabel* ReplaceL;
    TEdit* ReplaceE;
    TPanel* Panel3;
    TGroupBox* SearchL;
    TCheckBox* TopCB;
    TCheckBox* CaseCB;
    TButton* OkB;
    TButton* CancelB;

private:
    void FormShow(TObject* Sender);
    void FormActivate(TObject* Sender);
    void FormHide(TObject* Sender);
};
