// The window shown while a report is prepared, printed or exported: a message, a bar
// and a Cancel button that sets Terminated, which the report reads after each step.
// The form that was active is disabled while the window exists.
#pragma once

#include "platform/ui/Forms.h"

class TButton;
class TLabel;
class TPanel;
class TProgressBar;

class TrptProgress : public TForm {
    TALO_CLASS(TrptProgress, TForm)
public:
    explicit TrptProgress(TComponent* AOwner);
    ~TrptProgress() override;

    // Starts a job of MaxValue steps: shown (not modally) with the message, the bar and
    // the Cancel button as asked, Terminated cleared.
    void Execute(Integer MaxValue, const String& Message, bool ShowBar, bool ShowCancel);
    Integer GetPosition() const { return position_; }
    // Moves the bar and lets pending messages (a click on Cancel) through. (The form's
    // placement is TForm::SetPosition.)
    void SetPosition(Integer Value);
    void ResetPosition() { SetPosition(0); }
    const String& GetMessage() const { return message_; }
    void SetMessage(const String& Value);
    bool GetShowProgressBar() const;
    void SetShowProgressBar(bool Value);
    bool GetTerminated() const { return terminated_; }
    // True closes the window.
    void SetTerminated(bool Value);

    TPanel* Panel1;
    TLabel* LMessage;
    TProgressBar* Bar;
    TButton* CancelB;

protected:
    void DoHide() override;
    void Dispatch(TMessage& Message) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void CancelBClick(TObject* Sender);
    void EnableOwnerForm();

    Integer position_ = 0;
    String message_;
    bool terminated_ = false;
    TCustomForm* disabledForm_ = nullptr;
};

// The prompt for a protected report's password.
class TrptPasswordForm : public TForm {
    TALO_CLASS(TrptPasswordForm, TForm)
public:
    explicit TrptPasswordForm(TComponent* AOwner);

    TLabel* PasswordL;
    class TEdit* PasswordE;
    class TImage* Image1;   // a key left of the label
    TButton* OkB;
    TButton* CancelB;
};

// Asks for a password with TrptPasswordForm; false when it was cancelled. Installed as
// the report's password prompt at start-up.
bool rptAskPassword(String& Password);
