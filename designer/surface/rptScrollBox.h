// The scroll box holding the page workspace. It wants the arrow keys and Tab instead of
// letting them move the focus, and hands every key it gets on to the windowed controls
// directly inside it, so the workspace reacts to keys while the box has the focus.
#pragma once

#include "platform/ui/Forms.h"

class TrptScrollBox : public TScrollBox {
    TALO_CLASS(TrptScrollBox, TScrollBox)
public:
    explicit TrptScrollBox(TComponent* AOwner) : TScrollBox(AOwner) {}
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyUp(Word& Key, TShiftState Shift) override;
    void KeyPress(char& Key) override;
    void Dispatch(TMessage& Message) override;

private:
    // The windowed children in child order, taken before any of them hears the key.
    std::vector<TWinControl*> WindowedChildren() const;
};
