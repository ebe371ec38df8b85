// Font character sets by the names the framework gives them ("GB2312_CHARSET"), for
// showing and typing a font's Charset.
#pragma once

#include "platform/core/Types.h"

// The identifier of a character set; false for a value without one.
bool CharsetToIdent(Integer Charset, String& Ident);
// The character set of an identifier (case-insensitive); false for an unknown text.
bool IdentToCharset(const String& Ident, Integer& Charset);
// Calls Proc with every character set identifier, in ascending order of value.
void GetCharsetValues(void (*Proc)(const String& Name, void* Data), void* Data);
