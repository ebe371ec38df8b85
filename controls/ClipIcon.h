// The clipboard format that carries icons, registered at start-up and known to the
// picture class as holding TIcon pictures.
#pragma once

#include "platform/gfx/Gdi.h"

extern UINT CF_ICON;

namespace plat {
// Registers the format (the library's start-up).
void InitializeClipIcon();
} // namespace plat
