// Start-up and shut-down of the standard controls library: the window classes under
// the controls, the context-menu handler, and the classes' metadata.
#include "platform/stdctrls/Menus.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/stdctrls/StdWindowClasses.h"

void InitializeStdCtrls()
{
    plat::RegisterStdWindowClasses();
    plat::InstallMenuHandlers();
    plat::RegisterStdCtrlsClasses();
}

void FinalizeStdCtrls()
{
    plat::CloseAllMenus();
    plat::SetPopupMenuHandler(nullptr);
    plat::SetMenuShortCutHandler(nullptr);
    plat::UnregisterStdWindowClasses();
}
