// The designer's interface language: the languages offered (the language files beside
// the program), the one remembered under the current user, and switching to another.
#pragma once

#include "platform/core/Object.h"

// The key remembering the language: the report library's settings key and "\Resources".
String DesignerLanguageKey();
// The language remembered, empty when the key or its value is missing (the key is never
// made here).
String StoredDesignerLanguage();
// The language file of Language in the program's folder: its name as the list shows it
// (capitalised) or in any other case, as the file was named.
String DesignerLanguageFile(const String& Language);
// Loads the language file of Language into the report's resources (a missing file leaves
// the texts as they are) and remembers the choice when the key exists. A file that does
// not read raises its error, the texts and the choice left as they were.
void SelectDesignerLanguage(const String& Language);
