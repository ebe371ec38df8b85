// The designer's evaluate window: evaluates expressions in the report's script while it
// is stopped at a line (Enter shows the value, Esc closes), and, in watch mode, is the
// dialog in which a watch expression is entered (OK accepts it).
#pragma once

#include "platform/ui/Forms.h"

class TButton;
class TEdit;
class TLabel;
class TMemo;
class TscScript;

class TrptEvaluateForm : public TForm {
    TALO_CLASS(TrptEvaluateForm, TForm)
public:
    explicit TrptEvaluateForm(TComponent* AOwner);

    TLabel* Label1 = nullptr;
    TEdit* ExpressionE = nullptr;
    TLabel* Label2 = nullptr;
    TMemo* ResultM = nullptr;
    TButton* OkB = nullptr;
    TButton* CancelB = nullptr;

    // The script the expressions are evaluated in.
    TscScript* Script = nullptr;
    // The window takes a watch expression instead of evaluating.
    bool WatchMode = false;

private:
    void FormShow(TObject* Sender);
    void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    void ExpressionKeyPress(TObject* Sender, char& Key);
};
