#include "script/modules/ScriptModules.h"

namespace {

TClass ModuleClasses[] = {
    TscIniModule::StaticClass(), TscClassesModule::StaticClass(), TscDialogsModule::StaticClass(),
    TscGraphicsModule::StaticClass(), TscFormsModule::StaticClass(),
};

} // namespace

void InitializeScriptModules()
{
    for (TClass cls : ModuleClasses)
        RegisterRTTIModuleClass(cls);
}

void FinalizeScriptModules()
{
    for (TClass cls : ModuleClasses)
        UnregisterRTTIModuleClass(cls);
}
