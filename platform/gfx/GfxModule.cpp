// Start-up and shut-down of the drawing library.
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/Graphics.h"

void InitializeGfx()
{
    // Fonts and stock objects are made on first use; the graphics classes, their
    // published properties and the picture formats join the registries here.
    plat::RegisterGraphicsClasses();
}

void FinalizeGfx()
{
    plat::UnregisterGraphicsClasses();
    plat::StopTextEngine();
}
