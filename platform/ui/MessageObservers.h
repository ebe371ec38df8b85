// Application-wide observers of what the window system's thread hooks see: every mouse
// button press (client and non-client area) taken from the message queue, before it is
// dispatched, and every WM_NCACTIVATE sent to any window. Observers are told the target
// window and the message; they may add or remove observers while they are told.
#pragma once

#include "platform/core/Types.h"

#include <functional>

struct HWND__;
using HWND = HWND__*;

namespace plat {

using TMessageObserver = std::function<void(HWND target, Cardinal msg)>;

// Adds an observer; the answer identifies it for RemoveMessageObserver.
Integer AddMessageObserver(TMessageObserver observer);
// Unknown ids are ignored.
void RemoveMessageObserver(Integer id);
Integer MessageObserverCount();

} // namespace plat
