// The keys the designer window handles before the focused control, in this order:
// 1. on the data page and on a dialog page, with the focus outside the inspector's edit
//    box and the design surface, the surface's own key handling;
// 2. Enter in the font size, frame width or zoom box applies what was typed there;
// 3. on a page, with the focus outside the inspector's edit box and the tool bars' text
//    boxes: Shift+Insert pastes, Ctrl+Insert copies, Shift+Delete cuts (Ctrl+Y redoes);
// 4. Ctrl+E shows the code page;
// 5. on the code page F4 runs to the caret's line and F5 sets or clears its breakpoint;
//    then Ctrl+F2 stops the script, Ctrl+F7 on the code page evaluates, F9 on any page
//    runs the script, F7 and F8 on the code page step.
// The commands' own keys (Ctrl+S, Ctrl+Z, F11 ...) are the actions' shortcuts; they leave
// the clipboard and undo keys to a text box that has the focus.
#pragma once

#include "platform/core/Types.h"
#include "platform/ui/Controls.h"

class TrptDesignerForm;

// An edit box or (the edit part of) a combo box, such as the inspector's edit box.
bool rptIsTextBox(TWinControl* Control);
// True when the key belongs to the focused text box rather than to a command: the
// clipboard, select-all and undo keys in an edit box or the edit part of a combo box.
bool rptTextBoxKeepsKey(TWinControl* Focused, TShortCut Key);

class TrptDesignerKeys {
public:
    explicit TrptDesignerKeys(TrptDesignerForm* Window) : window_(Window) {}
    // True when the window handled the key (the focused control does not get it).
    bool KeyDown(Word Key, TShiftState Shift);
    // The release of a key the surface took from the window: the surface reports the
    // change it made (true: handled).
    bool KeyUp(Word Key, TShiftState Shift);

private:
    bool InInspectorEdit() const;
    // The focus is in the design surface (which sees its keys itself).
    bool InSurface() const;
    bool RunCommand(const char* Name);
    // Step 1: the page takes the keys itself wherever the focus is.
    bool SurfaceTakesKeys() const;

    TrptDesignerForm* window_;
};
