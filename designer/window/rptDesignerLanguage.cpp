/*
 * Finds, loads and remembers the language of the designer's texts. The name is stored under the
 * current user in the registry, and the same name plus an extension gives the file in the module's
 * folder, so the two functions that read and write the choice share one key.
 */
#include "designer/window/rptDesignerLanguage.h"

#include "platform/core/FileUtils.h"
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

String DesignerLanguageFile(const String& Language)
{
    const String file = GetModuleFolder() + Language + ".rrc";
    // The search takes letters in either case.
    TSearchRec found;
    if (FindFirst(file, faAnyFile & ~faDirectory, found) != 0) return file;
    FindClose(found);
    return GetModuleFolder() + found.Name;
}

void SelectDesignerLanguage(const String& Language)
{
    // Loading comes before the registry is touched, so an exception here leaves the remembered
    // language unchanged.
    GetResources()->LoadFromFile(DesignerLanguageFile(Language));
    TRegistry registry;
    registry.SetRootKey(HKEY_CURRENT_USER);
    if (registry.OpenKey(DesignerLanguageKey(), false)) registry.WriteString("Language", Language);
}
