/*
 * Asks for the supervisor password in a small modal dialog and tells the caller whether it was
 * given. AskSupervisorPassword creates the form, passes it the operation text, shows it and turns
 * its result into a bool. The button and the Enter key share one check; a wrong entry sets no
 * result, so the dialog stays open until the password matches or the user cancels.
 */
#include "app/UnitOfPassword.h"

#include "app/DialogLook.h"
#include "app/FormTitleStrip.h"
#include "app/UnitOfPubFunc.h"
#include "app/UnitOfWarnForm.h"

#include "controls/UiButton.h"
#include "controls/UiEdit.h"
#include "controls/UiLabel.h"
#include "platform/gfx/Colors.h"
#include "platform/gfx/Resources.h"
#include "platform/stdctrls/ExtCtrls.h"

TFormOfPassword::TFormOfPassword(TComponent* AOwner) : TForm(AOwner)
{
    SetBorderStyle(bsNone);
    SetClientWidth(359);
    SetClientHeight(241);
    SetPosition(poScreenCenter);
    SetColor(clWhite);

    auto label = [this](Integer top, Integer height, Integer size) {
        auto* l = new TUiLabel(this);
        l->SetParent(this);
        l->SetAutoSize(false);
        l->SetBounds(10, top, 339, height);
        l->SetAlignment(taCenter);
        l->SetLayout(tlCenter);
        l->GetFont()->SetSize(size);
        return l;
    };
    FormTitle = label(8, 30, 14);
    FormTitle->GetFont()->SetStyle(TFontStyles{fsBold});
    UiLabel1 = label(56, 24, 11);
    UiLabel1->SetCaption("ENTER RIGHT PASSWORD");
    OperationLabel = label(80, 20, 9);

    UiEdit2 = new TUiEdit(this);
    UiEdit2->SetParent(this);
    UiEdit2->SetBounds(80, 110, 199, 26);
    UiEdit2->SetAlignment(taCenter);
    // A stored password longer than PasswordFieldLength could not be typed here, so whatever sets
    // it has to keep to the same limit.
    UiEdit2->SetMaxLength(PasswordFieldLength);
    UiEdit2->SetPasswordChar('*');
    UiEdit2->OnKeyPress = TKeyPressEvent(this, &TFormOfPassword::UiEdit2KeyPress);

    auto button = [this](Integer left, const char* caption) {
        auto* b = new TUiBitBtn(this);
        b->SetParent(this);
        b->SetBounds(left, 170, 100, 36);
        b->SetCaption(caption);
        return b;
    };
    UiBitBtn10 = button(60, "SI");
    DressButton(UiBitBtn10, bkOK);
    UiBitBtn10->OnClick = TNotifyEvent(this, &TFormOfPassword::UiBitBtn10Click);
    UiBitBtn20 = button(200, "NO");
    DressButton(UiBitBtn20, bkCancel);
    // Makes Esc press this button, so the form needs no key handler of its own for it.
    UiBitBtn20->SetCancel(true);
    UiBitBtn20->OnClick = TNotifyEvent(this, &TFormOfPassword::UiBitBtn20Click);

    Image5 = new TImage(this);
    Image5->SetParent(this);
    Image5->SetBounds(331, 6, 22, 22);
    Image5->OnClick = TNotifyEvent(this, &TFormOfPassword::UiBitBtn20Click);
    SetClosePicture(Image5);

    SetActiveControl(UiEdit2);
    SetDialogEdge(this);
    // OperationText is assigned after construction, so its label can only be filled when the form
    // is shown.
    OnShow = TNotifyEvent(this, &TFormOfPassword::FormShow);
}

void TFormOfPassword::FormShow(TObject*)
{
    FormTitle->SetCaption("PassWord Check");
    OperationLabel->SetCaption(OperationText);
}

void TFormOfPassword::UiBitBtn10Click(TObject*)
{
    // The texts are compared as they are, without trimming or case folding.
    if (UiEdit2->GetText() == ApplicationState.SupervisorPassword) {
        SetModalResult(1);
        return;
    }
    TellCashier("Password is Wrong");
    // The rejected entry is left selected, so the next key typed replaces it.
    UiEdit2->SelectAll();
    UiEdit2->SetFocus();
}

void TFormOfPassword::UiBitBtn20Click(TObject*)
{
    SetModalResult(2);
}

void TFormOfPassword::UiEdit2KeyPress(TObject*, char& Key)
{
    if (Key == '\r') {
        // Enter is used up here, so the edit does not also handle it as a character.
        Key = 0;
        UiBitBtn10Click(UiBitBtn10);
    }
}

bool AskSupervisorPassword(TComponent* owner, bool onTop, const String& operation)
{
    auto* dialog = new TFormOfPassword(owner);
    dialog->OperationText = operation;
    // The style has to be in place before ShowModal, which returns only once the dialog is
    // finished.
    if (onTop)
        dialog->SetFormStyle(fsStayOnTop);
    const Integer result = dialog->ShowModal();
    delete dialog;
    // Only 1 counts as consent; any other way of ending the dialog is a refusal.
    return result == 1;
}
