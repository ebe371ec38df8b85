// The report designer's start-up: what the designer adds to the report runtime once the
// report and barcode libraries have registered their objects and editors.
#include "designer/DesignerResources.h"
#include "designer/editors/rptStdCompEditors.h"
#include "designer/editors/rptStdPropEditors.h"
#include "designer/surface/rptRuler.h"
#include "designer/tools/rptCodeUtils.h"
#include "designer/window/rptDesgn.h"
#include "designer/window/rptDesignerForm.h"
#include "designer/window/rptReportWizard.h"
#include "platform/rtti/TypInfo.h"
#include "platform/ui/Forms.h"
#include "report/rptRegistry.h"
#include "report/rptResources.h"

void InitializeDesigner()
{
    PublishRuler();
    PublishDesignerComponent();
    // The designer component an application's form holds, and the ruler, by name.
    RegisterClasses({TrptDesigner::StaticClass(), TrptRuler::StaticClass()});
    GetResources()->AddXML(plat::DesignerResourceDocument());
    GetResources()->AddXML(plat::InspectorHintDocument());
    plat::RegisterScreenCursor(crPencil, "rptPENCIL");
    AddCodeTemplates();
    RegisterStandardObjects();
    // The editor registries live until the report library shuts down and have no way to
    // take an entry out: the designer's editors go in once into each (the report library
    // enters no event editor of its own).
    if (GetPropertyEditorRegistry()->EventEditorIndex < 0) {
        RegisterPlatformPropertyEditors();
        RegisterStandardComponentEditors();
        RegisterReportPropertyEditors();
    }
    RegisterReportWizards();
    rptDesignerClassRef = TrptDesignerClass::Of<TrptDesignerForm>();
}

void FinalizeDesigner()
{
    rptDesignerClassRef = {};
    UnRegisterClass(TrptRuler::StaticClass());
    UnRegisterClass(TrptDesigner::StaticClass());
    UnregisterReportWizards();
    UnregisterStandardObjects();
    plat::UnregisterScreenCursor(crPencil);
}
