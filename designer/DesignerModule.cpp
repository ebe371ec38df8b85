// The report designer's start-up: what the designer adds to the report runtime once the
// report and barcode libraries have registered their objects and editors.
#include "designer/DesignerResources.h"
#include "designer/surface/rptRuler.h"
#include "designer/window/rptDesgn.h"
#include "platform/ui/Forms.h"
#include "report/rptResources.h"

void InitializeDesigner()
{
    PublishRuler();
    PublishDesignerComponent();
    GetResources()->AddXML(plat::DesignerResourceDocument());
    GetResources()->AddXML(plat::InspectorHintDocument());
    plat::RegisterScreenCursor(crPencil, "rptPENCIL");
}

void FinalizeDesigner()
{
    plat::UnregisterScreenCursor(crPencil);
}
