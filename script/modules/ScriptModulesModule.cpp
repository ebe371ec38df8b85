/*
 * Adds the script modules' function classes to the RTTI module list and takes them out again,
 * walking one shared array in the same order both times.
 */
#include "script/modules/ScriptModules.h"

namespace {

TClass ModuleClasses[] = {
    sc_iinirtti::TFunctions::StaticClass(),      sc_iclassesrtti::TFunctions::StaticClass(),
    sc_idialogsrtti::TFunctions::StaticClass(),  sc_igraphicsrtti::TFunctions::StaticClass(),
    sc_iformsrtti::TFunctions::StaticClass(),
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
