// The designer's interface language: the languages offered (the language files beside
// the program), the one remembered under the current user, and switching to another.
#pragma once

#include "platform/core/Object.h"

// The key remembering the language: the report library's settings key and "\Resources".
String DesignerLanguageKey();
// The language remembered, empty when the key or its value is missing (the key is never
// made here).
String StoredDesignerLanguage();
// Loads the language file of Language from the program's folder into the report's
// resources (a missing file leaves the texts as they are) and remembers the choice when
// the key exists.
void SelectDesignerLanguage(const String& Language);
