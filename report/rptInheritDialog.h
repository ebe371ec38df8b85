// The question asked when a report made to inherit from another holds objects whose names
// the ancestor has too: delete the report's duplicates or keep them under new names.
#pragma once

#include "platform/ui/Forms.h"

class TButton;
class TLabel;
class TPaintBox;
class TRadioButton;
enum class TrptInheritClash;

class TrptInheritErrorForm : public TForm {
    TALO_CLASS(TrptInheritErrorForm, TForm)
public:
    explicit TrptInheritErrorForm(TComponent* AOwner);

    TPaintBox* IconPB;
    TLabel* MessageL;
    TRadioButton* DeleteRB;
    TRadioButton* RenameRB;
    TButton* OkB;
    TButton* CancelB;

private:
    void IconPBPaint(TObject* Sender);
};

// Asks with TrptInheritErrorForm: OK gives the choice ticked, any other close cancels.
// Installed as the report's inherit clash prompt at start-up.
TrptInheritClash rptAskInheritClash();
