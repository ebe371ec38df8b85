// The supervisor password dialog asked before every supervisor action: 1 when the typed
// password equals the stored one exactly, 2 when cancelled.
#pragma once

#include "platform/ui/WinApi.h"
#include "platform/ui/Forms.h"

class TUiLabel;
class TUiEdit;
class TUiBitBtn;
class TImage;

class TFormOfPassword : public TForm {
    TALO_CLASS(TFormOfPassword, TForm)
public:
    using TCreateArg = TComponent;
    explicit TFormOfPassword(TComponent* AOwner);

    // What the password is asked for; shown under the prompt when given.
    String OperationText;

    TUiLabel* FormTitle;
    TUiLabel* UiLabel1;        // the prompt
    TUiLabel* OperationLabel;
    TUiEdit* UiEdit2;          // the password
    TUiBitBtn* UiBitBtn10;     // "SI"
    TUiBitBtn* UiBitBtn20;     // "NO", also Esc
    TImage* Image5;            // close icon, as "NO"

    void FormShow(TObject* Sender);
    void UiBitBtn10Click(TObject* Sender);
    void UiBitBtn20Click(TObject* Sender);
    void UiEdit2KeyPress(TObject* Sender, char& Key);
};

// The most characters the password field takes.
constexpr Integer PasswordFieldLength = 16;

// Asks the supervisor password in the dialog (kept on top of every window with onTop,
// the operation shown when given); true when it was given right.
bool AskSupervisorPassword(TComponent* owner, bool onTop, const String& operation = String());
