// The control library's screen cursors, loaded at start-up from the program's cursor
// resources "RX_HANDCUR" and "RX_DRAGCUR".
#pragma once

#include "platform/ui/Controls.h"

// In the library's namespace: the report runtime has a crHand cursor of its own.
namespace ui {
constexpr TCursor crHand = 14000;
constexpr TCursor crDragHand = 14001;
} // namespace ui
