// The sale screen's own message box: a black box with a blinking title, the message and
// a hint line, answered with Enter (1) or Esc (2). An error plays the error sound once; a
// question loops the repeat sound until it is answered.
#pragma once

#include "platform/ui/WinApi.h"
#include "platform/ui/Forms.h"

class TUiPanel;
class TUiLabel;
class TUiBorder;

class TFormOfWarnForm : public TForm {
    TALO_CLASS(TFormOfWarnForm, TForm)
public:
    using TCreateArg = TComponent;
    explicit TFormOfWarnForm(TComponent* AOwner);

    // Set by the caller before the box is shown.
    String TitleText;
    String MessageText;
    String HintText;
    Integer RepeatSound = 0;   // 1: the repeat sound loops; otherwise the error sound once

    TUiPanel* Panel1;
    TUiLabel* UiLabel1;        // title, blinking red
    TUiBorder* UiBorder1;
    TUiLabel* UiLabel3;        // message
    TUiBorder* UiBorder2;
    TUiLabel* UiLabel2;        // hint

    void FormShow(TObject* Sender);
    void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    void FormClose(TObject* Sender, TCloseAction& Action);
};

// The box's defaults for a title or hint that is blank after trimming.
extern const char* const WarnDefaultTitle;   // "  INFORMATION  "
extern const char* const WarnDefaultHint;    // "ESC-CANCEL  ENT-SI... ..."

// Shows an error with the error sound once; answers the box's result.
Integer ShowError(const String& message, const String& title = String(), const String& hint = String());
// Asks with the repeat sound looping until answered: 1 for Enter, 2 for Esc.
Integer AskConfirm(const String& message, const String& title = String(), const String& hint = String());

// The system's message box with the caption "Information", in which the sale's dialogs
// tell the cashier what to do; its buttons speak Spanish, as the till's texts to the
// cashier do. Answers the button chosen (IDOK, IDYES, IDNO).
Integer TellCashier(const char* text, UINT flags = MB_OK);
