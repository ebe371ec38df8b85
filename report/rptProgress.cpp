/*
 * Builds and drives the borderless window that shows how far a long job has come, and the modal
 * prompt for a password. The progress window's constructor disables the form that was active, and
 * hiding or destroying the window enables it again. A job starts with Execute and then advances
 * through SetPosition, which pumps the message queue so that a click on Cancel is handled while
 * the caller's loop is still running. The click sets a flag and closes the window but interrupts
 * nothing, so the caller has to test the flag itself.
 */
#include "report/rptProgress.h"

#include "platform/core/Strings.h"
#include "platform/gfx/Bitmap.h"
#include "platform/stdctrls/ComCtrls.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WinApi.h"
#include "report/rptResources.h"

TrptProgress::TrptProgress(TComponent* AOwner) : TForm(AOwner)
{
    SetBorderStyle(bsNone);
    SetClientWidth(271);
    SetClientHeight(101);
    // Qualified because this class's own SetPosition, which moves the bar, hides the form's; an
    // unqualified call would reach for Bar before it is created.
    TForm::SetPosition(poScreenCenter);

    Panel1 = new TPanel(this);
    Panel1->SetParent(this);
    Panel1->SetAlign(alClient);
    Panel1->SetBevelWidth(2);

    LMessage = new TLabel(this);
    LMessage->SetParent(Panel1);
    LMessage->SetAutoSize(false);
    LMessage->SetAlignment(taCenter);
    LMessage->SetBounds(17, 15, 237, 20);

    Bar = new TProgressBar(this);
    Bar->SetParent(Panel1);
    Bar->SetBounds(17, 40, 237, 17);
    Bar->SetStep(1);

    CancelB = new TButton(this);
    CancelB->SetParent(Panel1);
    CancelB->SetBounds(98, 66, 75, 25);
    CancelB->SetCaption(GetResourceString(2));
    CancelB->SetCancel(true);
    CancelB->SetModalResult(mrCancel);
    // The window is shown with Show, not ShowModal, so the button's modal result alone would end
    // nothing; this handler does the work.
    CancelB->OnClick = TNotifyEvent(this, &TrptProgress::CancelBClick);

    // The window stands in front of the form that was working; that form takes no input
    // until the job is over.
    disabledForm_ = Screen ? Screen->GetActiveCustomForm() : nullptr;
    if (disabledForm_ == this) disabledForm_ = nullptr;
    if (disabledForm_) {
        // If that form is destroyed first, Notification clears the pointer, so EnableOwnerForm
        // never touches a freed form.
        disabledForm_->FreeNotification(this);
        disabledForm_->SetEnabled(false);
    }
    Bar->SetMin(0);
    Bar->SetMax(100);
    SetPosition(0);
    // Laid out mirrored where the language is written from right to left.
    if (UseRightToLeftAlignment()) FlipChildren(true);
}

// Covers a window destroyed without having been hidden; after DoHide the pointer is already null
// and the call does nothing.
TrptProgress::~TrptProgress() { EnableOwnerForm(); }

void TrptProgress::EnableOwnerForm()
{
    if (!disabledForm_) return;
    TCustomForm* form = disabledForm_;
    // Enabled before the focus is moved, since a disabled window cannot take it.
    form->SetEnabled(true);
    form->RemoveFreeNotification(this);
    disabledForm_ = nullptr;
    // The form worked in before gets the keyboard back, not whichever window is next.
    if (form->CanFocus()) form->SetFocus();
}

void TrptProgress::Execute(Integer MaxValue, const String& Message, bool ShowBar, bool ShowCancel)
{
    terminated_ = false;
    CancelB->SetVisible(ShowCancel);
    SetShowProgressBar(ShowBar);
    Bar->SetMin(0);
    // Back to 0 before the new maximum is set, so a bar left at 80 by one job never stands beyond
    // a maximum of 20 in the next.
    Bar->SetPosition(0);
    Bar->SetMax(MaxValue);
    position_ = 0;
    SetMessage(Message);
    Show();
    // Lets the window paint: the caller goes straight on with its job and does not return to the
    // message loop.
    Application->ProcessMessages();
}

void TrptProgress::SetPosition(Integer Value)
{
    position_ = Value;
    Bar->SetPosition(Value);
    if (HandleAllocated()) BringToFront();
    // Handlers that are due run here, in the middle of the caller's step, so the caller's data
    // must be consistent whenever it reports progress.
    Application->ProcessMessages();
}

void TrptProgress::SetMessage(const String& Value)
{
    message_ = Value;
    LMessage->SetCaption(Value);
    // Repaints at once; otherwise a new text would wait until messages are next processed.
    LMessage->Update();
}

bool TrptProgress::GetShowProgressBar() const { return Bar->GetVisible(); }

void TrptProgress::SetShowProgressBar(bool Value)
{
    Bar->SetVisible(Value);
    // Without the bar the label drops into the space the bar takes up, 40 to 57.
    LMessage->SetTop(Value ? 15 : 35);
}

void TrptProgress::SetTerminated(bool Value)
{
    // Set before Close, so code that runs during the closing already sees it.
    terminated_ = Value;
    if (Value) Close();
}

void TrptProgress::CancelBClick(TObject*) { SetTerminated(true); }

void TrptProgress::DoHide()
{
    EnableOwnerForm();
    TForm::DoHide();
}

void TrptProgress::Notification(TComponent* AComponent, TOperation Operation)
{
    TForm::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == disabledForm_) disabledForm_ = nullptr;
}

void TrptProgress::Dispatch(TMessage& Message)
{
    // The inherited handling goes first because it computes the hit-test result examined below.
    TForm::Dispatch(Message);
    // The borderless window is dragged by any point of its body.
    if (Message.Msg == WM_NCHITTEST && Message.Result == HTCLIENT) Message.Result = HTCAPTION;
}

// ---- TrptPasswordForm ----------------------------------------------------------------------

TrptPasswordForm::TrptPasswordForm(TComponent* AOwner) : TForm(AOwner)
{
    SetBorderStyle(bsDialog);
    SetClientWidth(252);
    SetClientHeight(92);
    SetPosition(poScreenCenter);
    SetCaption(GetResourceStringOr(5000, "报表密码"));

    // A key: a ring with a shaft and two teeth, in the button text's colour.
    Image1 = new TImage(this);
    Image1->SetParent(this);
    Image1->SetBounds(8, 12, 32, 32);
    Image1->SetTransparent(true);
    TBitmap* key = Image1->GetPicture()->GetBitmap();
    key->SetSize(32, 32);
    TCanvas* canvas = key->GetCanvas();
    // Fuchsia marks what is to be transparent, so the key itself must not use it. The hollow brush
    // keeps the ring's hole in this colour.
    canvas->GetBrush()->SetColor(clFuchsia);
    canvas->FillRect(Rect(0, 0, 32, 32));
    canvas->GetPen()->SetColor(clBtnText);
    canvas->GetPen()->SetWidth(3);
    canvas->GetBrush()->SetStyle(bsClear);
    canvas->Ellipse(3, 3, 15, 15);
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->GetBrush()->SetColor(clBtnText);
    // The shaft starts at 13, inside the ring's right edge at 15, so the two join without a gap.
    canvas->FillRect(Rect(13, 8, 30, 11));
    canvas->FillRect(Rect(22, 11, 25, 16));
    canvas->FillRect(Rect(27, 11, 30, 18));
    key->SetTransparentColor(clFuchsia);

    PasswordL = new TLabel(this);
    PasswordL->SetParent(this);
    PasswordL->SetCaption(GetResourceStringOr(5001, "请输入密码:"));
    PasswordL->SetBounds(52, 12, 190, 13);

    PasswordE = new TEdit(this);
    PasswordE->SetParent(this);
    PasswordE->SetBounds(52, 28, 190, 21);
    PasswordE->SetPasswordChar('*');

    OkB = new TButton(this);
    OkB->SetParent(this);
    OkB->SetBounds(88, 60, 75, 25);
    OkB->SetCaption(GetResourceString(1));
    OkB->SetDefault(true);
    OkB->SetModalResult(mrOk);

    CancelB = new TButton(this);
    CancelB->SetParent(this);
    CancelB->SetBounds(168, 60, 75, 25);
    CancelB->SetCaption(GetResourceString(2));
    CancelB->SetCancel(true);
    CancelB->SetModalResult(mrCancel);

    SetActiveControl(PasswordE);
    // Laid out mirrored where the language is written from right to left.
    if (UseRightToLeftAlignment()) FlipChildren(true);
}

// Password is written only after OK; on cancel the caller's text stays as it was. An empty entry
// confirmed with OK still returns true.
bool rptAskPassword(String& Password)
{
    TrptPasswordForm form(Application);
    if (form.ShowModal() != mrOk) return false;
    Password = form.PasswordE->GetText();
    return true;
}
