/*
 * Closes and frees a borderless pop-up when its window is deactivated, and notes the time in
 * PopupFormCloseTime unless StayOpen is set.
 */
#include "report/rptPopupForm.h"

#include "platform/core/Clock.h"
#include "platform/ui/Messages.h"

Cardinal PopupFormCloseTime = 0;

TrptPopupForm::TrptPopupForm(TComponent* AOwner) : TForm(AOwner)
{
    SetBorderStyle(bsNone);
    SetCaption(" ");
    SetClientWidth(658);
    SetClientHeight(28);
    GetFont()->SetName("Tahoma");
    GetFont()->SetPitch(fpVariable);
    SetFormStyle(fsStayOnTop);
}

void TrptPopupForm::Dispatch(TMessage& Message)
{
    TForm::Dispatch(Message);
    if (Message.Msg == WM_ACTIVATE && LOWORD(Message.WParam) == WA_INACTIVE && !StayOpen) {
        PopupFormCloseTime = GetTickCount();
        Close();
    }
}

void TrptPopupForm::DoClose(TCloseAction& Action)
{
    // Set before the base call, which thus receives caFree as the proposed action.
    Action = caFree;
    TForm::DoClose(Action);
}
