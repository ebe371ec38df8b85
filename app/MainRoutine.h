// The till's main routine after the single-instance check: the program directory, the
// sounds, the system name, the shell hidden, the demo database, then the login dialog and
// the sale screen, and the shell shown again. talo-front's main runs it; tests run it in
// process under the test robot.
#pragma once

#include "platform/core/Types.h"

enum class TDisplayRule : uint8_t {
    Required,   // a start without a display ends before the login dialog
    Any,        // the caller answers the dialogs itself (tests on the headless back end)
};

// The process's exit status: 0 after a cancelled or a completed session, 1 when a sound
// cannot be read, 2 when a display is required and there is none.
Integer RunFrontDesk(TDisplayRule display);
