/*
 * Gives each key event to the inherited handler first and then to the windowed children, and
 * answers the dialog-key query itself.
 */
#include "designer/surface/rptScrollBox.h"

#include "platform/ui/Messages.h"

std::vector<TWinControl*> TrptScrollBox::WindowedChildren() const
{
    std::vector<TWinControl*> children;
    for (Integer i = 0; i < GetControlCount(); ++i)
        if (auto* child = dynamic_cast<TWinControl*>(GetControls(i)))
            children.push_back(child);
    return children;
}

void TrptScrollBox::KeyDown(Word& Key, TShiftState Shift)
{
    // The inherited handler gets Key by reference and may change it, so the original is kept and
    // each child receives its own copy. What a child does to its copy reaches neither its siblings
    // nor the caller.
    const Word key = Key;
    TScrollBox::KeyDown(Key, Shift);
    for (TWinControl* child : WindowedChildren()) {
        Word k = key;
        child->KeyDown(k, Shift);
    }
}

void TrptScrollBox::KeyUp(Word& Key, TShiftState Shift)
{
    const Word key = Key;
    TScrollBox::KeyUp(Key, Shift);
    for (TWinControl* child : WindowedChildren()) {
        Word k = key;
        child->KeyUp(k, Shift);
    }
}

void TrptScrollBox::KeyPress(char& Key)
{
    const char key = Key;
    TScrollBox::KeyPress(Key);
    for (TWinControl* child : WindowedChildren()) {
        char k = key;
        child->KeyPress(k);
    }
}

void TrptScrollBox::Dispatch(TMessage& Message)
{
    if (Message.Msg == WM_GETDLGCODE) {
        Message.Result = DLGC_WANTARROWS | DLGC_WANTTAB;
        return;
    }
    TScrollBox::Dispatch(Message);
}
