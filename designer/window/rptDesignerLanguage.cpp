#include "designer/window/rptDesignerLanguage.h"

#include "platform/core/Registry.h"
#include "report/rptReport.h"
#include "report/rptResources.h"
#include "report/rptUtils.h"

String DesignerLanguageKey()
{
    return String(rptDefaultSettingsKey) + "\\Resources";
}

String StoredDesignerLanguage()
{
    TRegistry registry(KEY_READ);
    registry.SetRootKey(HKEY_CURRENT_USER);
    if (!registry.OpenKeyReadOnly(DesignerLanguageKey()) || !registry.ValueExists("Language")) return String();
    return registry.ReadString("Language");
}

void SelectDesignerLanguage(const String& Language)
{
    GetResources()->LoadFromFile(GetModuleFolder() + Language + ".rrc");
    TRegistry registry;
    registry.SetRootKey(HKEY_CURRENT_USER);
    if (registry.OpenKey(DesignerLanguageKey(), false)) registry.WriteString("Language", Language);
}
