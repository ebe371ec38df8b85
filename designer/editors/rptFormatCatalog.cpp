/*
 * Reads the format dialog's choices from the string table and writes a format as its inline tag
 * text. The functions share no changing state, only the key table, whose order must match
 * TrptFormatKind because a kind is used as its index.
 */
#include "designer/editors/rptFormatCatalog.h"

#include "platform/core/CodePage.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/Strings.h"
#include "report/rptResources.h"

namespace {

// The string table's key of each kind's category.
const char* const CategoryKeys[] = {"fkText", "fkNumber", "fkDateTime", "fkBoolean"};

} // namespace

std::vector<String> rptFormatCategoryTexts()
{
    std::vector<String> texts;
    for (const char* key : CategoryKeys) texts.push_back(GetResources()->Get(key));
    return texts;
}

std::vector<TrptFormatItem> rptPredefinedFormats(TrptFormatKind Kind)
{
    std::vector<TrptFormatItem> items;
    if (Kind == fkText) return items;
    for (Integer i = 1; i <= 10; ++i) {
        // The kind's key is a prefix: entry 3 of the numeric kind is looked up as "fkNumber3".
        const String text = GetResources()->Get(CategoryKeys[Kind] + IntToStr(i));
        // A name the table lacks comes back as the name itself.
        if (text.find("fk") != String::npos) continue;
        // Only the first semicolon splits, so later ones stay in the format string.
        const size_t semicolon = text.find(';');
        if (semicolon == String::npos)
            items.push_back({text, String()});
        else
            items.push_back({text.substr(0, semicolon), text.substr(semicolon + 1)});
    }
    return items;
}

Integer rptFindPredefinedFormat(const std::vector<TrptFormatItem>& Items, const String& FormatStr)
{
    Integer found = -1;
    for (size_t i = 0; i < Items.size(); ++i)
        if (Items[i].FormatStr == FormatStr) found = Integer(i);
    return found;
}

String rptFirstCharacter(const String& Text)
{
    if (Text.empty()) return String();
    // A lead byte takes its trail byte along, so a double-byte character is not cut in half.
    const bool doubleByte = Text.size() > 1 && IsDBCSLeadByte(Byte(Text[0]));
    return Text.substr(0, doubleByte ? 2 : 1);
}

String rptLocalFormatTag(const TrptFormat& Format)
{
    switch (Format.GetKind()) {
    case fkNumeric: {
        const String separator = Format.GetDecimalSeparator().empty() ? String(1, FormatSettings.DecimalSeparator)
                                                                     : Format.GetDecimalSeparator();
        String pattern;
        // With "." as the separator, "%2,2f" becomes " #n%2.2f".
        for (char c : Format.GetFormatStr())
            pattern += (c == ',' || c == '-' || c == '.') ? separator : String(1, c);
        return " #n" + pattern;
    }
    case fkDateTime:
        return " #d" + Format.GetFormatStr();
    case fkBoolean:
        return " #b" + Format.GetFormatStr();
    case fkText:
        break;
    }
    return String();
}
