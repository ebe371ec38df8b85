// The report designer's start-up: what the designer adds to the report runtime once the
// report and barcode libraries have registered their objects and editors.
#include "designer/surface/rptDesignSurface.h"
#include "platform/ui/Forms.h"

void InitializeDesigner()
{
    plat::RegisterScreenCursor(crPencil, "rptPENCIL");
}

void FinalizeDesigner()
{
    plat::UnregisterScreenCursor(crPencil);
}
