// A borderless pop-up window that goes away as soon as it loses the focus (the drop-down
// panels of the designer's tool bars). It frees itself when it closes.
#pragma once

#include "platform/ui/Forms.h"

class TrptPopupForm : public TForm {
    TALO_CLASS(TrptPopupForm, TForm)
public:
    explicit TrptPopupForm(TComponent* AOwner);
    void Dispatch(TMessage& Message) override;

    // While set, losing the focus neither closes the pop-up nor counts as its closing: a
    // dialog opened from the pop-up takes the focus, and what the pop-up holds must
    // still be there when the dialog returns. Whoever sets it closes the pop-up after.
    bool StayOpen = false;

protected:
    void DoClose(TCloseAction& Action) override;
};

// The tick count (milliseconds) at which the last pop-up window lost the focus. A control
// that opens a pop-up compares a later mouse press with it to tell the press that closed
// the pop-up from a press that asks for a new one.
extern Cardinal PopupFormCloseTime;
