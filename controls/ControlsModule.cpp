// Start-up and shut-down of the control library.
#include "controls/UiCommon.h"
#include "controls/UiThemeSrv.h"
#include "controls/UiUxTheme.h"

void InitializeControls()
{
    plat::InitializeUiCommon();
}

void FinalizeControls()
{
    plat::FreeGlobalThemeServices();
    plat::FinalizeUiCommon();
    // Whatever references are still held on the theme library are given back.
    while (plat::ThemeLibraryReferences() > 0)
        UnloadThemeLibrary();
}
