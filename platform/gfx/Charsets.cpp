/*
 * Translates font character set values to identifier texts and back by searching one constant
 * table from the front. The converters and the enumeration read that same table, so a new row
 * reaches them together. A failed search returns false and leaves the caller's output argument as
 * it was.
 */
#include "platform/gfx/Charsets.h"

#include "platform/core/CodePage.h"
#include "platform/core/Strings.h"

#include <utility>

namespace {

// Row order shows outside: GetCharsetValues passes the names on as they stand here, and its
// contract is ascending value, so a new row belongs at its numeric place.
const std::pair<Byte, const char*> kCharsetNames[] = {
    {ANSI_CHARSET, "ANSI_CHARSET"},
    {DEFAULT_CHARSET, "DEFAULT_CHARSET"},
    {SYMBOL_CHARSET, "SYMBOL_CHARSET"},
    {MAC_CHARSET, "MAC_CHARSET"},
    {SHIFTJIS_CHARSET, "SHIFTJIS_CHARSET"},
    {HANGEUL_CHARSET, "HANGEUL_CHARSET"},
    {JOHAB_CHARSET, "JOHAB_CHARSET"},
    {GB2312_CHARSET, "GB2312_CHARSET"},
    {CHINESEBIG5_CHARSET, "CHINESEBIG5_CHARSET"},
    {GREEK_CHARSET, "GREEK_CHARSET"},
    {TURKISH_CHARSET, "TURKISH_CHARSET"},
    {VIETNAMESE_CHARSET, "VIETNAMESE_CHARSET"},
    {HEBREW_CHARSET, "HEBREW_CHARSET"},
    {ARABIC_CHARSET, "ARABIC_CHARSET"},
    {BALTIC_CHARSET, "BALTIC_CHARSET"},
    {RUSSIAN_CHARSET, "RUSSIAN_CHARSET"},
    {THAI_CHARSET, "THAI_CHARSET"},
    {EASTEUROPE_CHARSET, "EASTEUROPE_CHARSET"},
    {OEM_CHARSET, "OEM_CHARSET"},
};

} // namespace

bool CharsetToIdent(Integer Charset, String& Ident)
{
    for (const auto& [value, name] : kCharsetNames)
        if (value == Charset) {
            Ident = name;
            return true;
        }
    return false;
}

bool IdentToCharset(const String& Ident, Integer& Charset)
{
    for (const auto& [value, name] : kCharsetNames)
        if (SameText(Ident, name)) {
            Charset = value;
            return true;
        }
    return false;
}

void GetCharsetValues(void (*Proc)(const String& Name, void* Data), void* Data)
{
    for (const auto& entry : kCharsetNames) Proc(entry.second, Data);
}
