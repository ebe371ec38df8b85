// What the new-item dialog offers and does, apart from the dialog: the registered report
// wizards with their descriptions and pictures, and starting the report anew from a
// template file, as a copy of it or inheriting from it.
#pragma once

#include "platform/core/Types.h"

#include <vector>

class TListItem;
class TListView;
class TStrings;
class TrptCustomDesigner;

// A wizard as the dialog lists it.
struct TrptNewWizardItem {
    Integer RegistryIndex;
    String Caption;
    Integer ImageIndex;
};
// The wizards of the registry in its order. A wizard's own bitmap is cut into pictures
// appended to the wizard images the first time, and the wizard shows the last of them.
std::vector<TrptNewWizardItem> rptNewWizardItems();

// The template files Templates (full paths) in List: each by its file name with the
// template picture of the wizard images, keeping its position in Templates.
void rptShowTemplates(TStrings* Templates, TListView* List);
// The position in the template files of an item rptShowTemplates made.
Integer rptTemplateIndex(const TListItem* Item);

// The name a report inheriting from Template keeps as its base report: relative to the
// application folder AppFolder (a template there: the bare file name).
String rptTemplateParentName(const String& AppFolder, const String& Template);
// Starts the designer's report anew from the template file: the selection reset and the
// report cleared, then with Inherit made to inherit from it (by its name relative to the
// report's application folder), else loaded from it (through the report's template event
// when one is set); the file name emptied, so that saving asks for one, and the report
// reloaded in the designer. When a step fails the file name is emptied and the report
// reloaded all the same, and the failure goes on to the caller.
void rptStartFromTemplate(TrptCustomDesigner* Designer, const String& Template, bool Inherit);
