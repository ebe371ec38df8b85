// A till-like form for keys typed ahead of the program, shared by the headless and the
// X11 tests (which cannot see the form classes next to Xlib's names): two fields that
// keep what is typed into them; Tab moves from the code to the quantity, and Enter in
// the quantity opens an error box, as a scan of an unknown code does.
#pragma once

#include "platform/ui/WinApi.h"

namespace uitest {

class TypeAheadForm {
public:
    // Creates and shows the form with the focus in the code field.
    TypeAheadForm();
    HWND Handle() const;
    // What each field received.
    const String& Code() const;
    const String& Qty() const;
};

// Runs the application's loop over the messages waiting (dialog keys, modal forms).
void ProcessApplicationMessages();
// The innermost modal form's window, or null.
HWND ModalWindow();
// Ends the innermost modal form with mrCancel.
void CancelModal();

} // namespace uitest
