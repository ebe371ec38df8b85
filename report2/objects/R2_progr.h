// The form a report shows while it is prepared: the page being worked on and a cancel
// button that stops the run.
#pragma once

#include "platform/ui/Forms.h"

class TButton;
class TLabel;
class TR2Report;

class TR2ProgressForm : public TForm {
    TALO_CLASS(TR2ProgressForm, TForm)
public:
    explicit TR2ProgressForm(TComponent* AOwner);

    // Remembers the report whose run Cancel stops and clears the second line.
    void Attach(TR2Report* Report);
    // Label1: CaptionPrefix, two blanks and the page number, and " 从 <total>" in the
    // final pass of two.
    void ShowPage(Integer PageNo);

    TLabel* Label1;
    TLabel* Label2;
    TButton* btnCancel;
    String CaptionPrefix;

    // Published: the form's look from the library's texts, and the cancel button's click,
    // which stops the attached report's run and closes the form.
    void FormCreate(TObject* Sender);
    void btnCancelClick(TObject* Sender);

private:
    TR2Report* report_ = nullptr;
};

// Publishes the form's handlers (start-up of the library).
void PublishProgressForm();
