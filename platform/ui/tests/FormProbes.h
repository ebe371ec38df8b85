// Forms shared by the headless and the X11 tests (the X11 tests cannot see the form
// classes next to Xlib's names, so they reach these through plain functions).
#pragma once

#include "platform/ui/WinApi.h"

namespace uitest {

// A till-like form for keys typed ahead of the program: two fields that keep what is
// typed into them; Tab moves from the code to the quantity, and Enter in the quantity
// opens an error box, as a scan of an unknown code does. Shown with the focus in the
// code field.
class TypeAheadForm {
public:
    TypeAheadForm();
    HWND Handle() const;
    const String& Code() const;
    const String& Qty() const;
};

// A form designed at Designed whose WindowState is set to maximized before it is shown
// (as the sale screen's is) or after; it notes the state OnShow saw. States are
// TWindowState values.
class MaximizedForm {
public:
    static constexpr TRect Designed{100, 80, 500, 380};
    explicit MaximizedForm(bool maximizeBeforeShow);
    HWND Handle() const;
    Integer StateAtShow() const;
    Integer State() const;
    TRect Bounds() const;
    // Sets WindowState back to normal.
    void Restore();
};

// Asks Text in the platform's question box (Yes, No, Cancel); the answer is the button
// that ended it, as a TModalResult value.
Integer AskYesNoCancel(const String& Text);
// Where button Index of the message box shown modally lies on the screen (empty when no
// box is shown).
TRect ModalBoxButton(Integer Index);

// Runs the application's loop over the messages waiting (dialog keys, modal forms).
void ProcessApplicationMessages();
// The innermost modal form's window, or null.
HWND ModalWindow();
// Ends the innermost modal form with mrCancel.
void CancelModal();

} // namespace uitest
