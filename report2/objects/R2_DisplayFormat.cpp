// Display formats of report values: parsing a format's category, the " #format" suffix of
// bracketed expressions, and the formatting itself with the engine's format tables.
#include "platform/core/DateTime.h"
#include "platform/core/Format.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/Strings.h"
#include "platform/core/Variant.h"
#include "report2/R2_utils.h"
#include "report2/objects/R2_Memo.h"

#include <cctype>

namespace {

// The library texts of the three format tables.
constexpr Integer BooleanFormatsText = 47169;
// Indexes 0 to 6 are added to this, so the date table runs from 47174 to 47180, right up to the
// first time text.
constexpr Integer DateFormatsText = 47174;
constexpr Integer TimeFormatsText = 47181;
constexpr Integer CharsetText = 47337;

// Restores the process's decimal and date separators when it goes.
class SeparatorScope {
public:
    SeparatorScope() : decimal_(FormatSettings.DecimalSeparator), date_(FormatSettings.DateSeparator) {}
    // Also runs when formatting throws, before the handler in FormatValue, so its plain text
    // fallback uses the process's own separators.
    ~SeparatorScope()
    {
        FormatSettings.DecimalSeparator = decimal_;
        FormatSettings.DateSeparator = date_;
    }
    SeparatorScope(const SeparatorScope&) = delete;
    SeparatorScope& operator=(const SeparatorScope&) = delete;

private:
    Char decimal_;
    Char date_;
};

String FormatNumber(const Variant& Value, const TR2FormatRecord& Format, const String& FormatText)
{
    FormatSettings.DecimalSeparator = Format.Separator;
    const Double v = Value.AsDouble();
    // With 2 decimals and English separators, 1234.5 becomes 1234.5, 1234.50, 1,234.5 and 1,234.50
    // for SubFormat 0 to 3: the # pictures drop trailing zeros, the fixed forms keep them. Any
    // other SubFormat uses the custom text.
    const String decimals(Format.Decimals, '#');
    switch (Format.SubFormat) {
    case 0: return FormatFloat("##0." + decimals, v);
    case 1: return FloatToStrF(v, ffFixed, 15, Format.Decimals);
    case 2: return FormatFloat("#,##0." + decimals, v);
    case 3: return FloatToStrF(v, ffNumber, 15, Format.Decimals);
    default: return FormatFloat(FormatText, v);
    }
}

String FormatDate(const Variant& Value, const TR2FormatRecord& Format, const String& FormatText)
{
    const String pattern = Format.SubFormat <= 6 ? R2DateFormat(Format.SubFormat) : FormatText;
    // In a date pattern the slash stands for the current date separator, so the separator is set
    // to a slash to print it as written. SeparatorScope in FormatValue undoes this.
    if (pattern.find('/') != String::npos)
        FormatSettings.DateSeparator = '/';
    return FormatDateTime(pattern, VarToDateTime(Value));
}

String FormatTime(const Variant& Value, const TR2FormatRecord& Format, const String& FormatText)
{
    const String pattern = Format.SubFormat == 4 ? FormatText : R2TimeFormat(Format.SubFormat);
    return FormatDateTime(pattern, VarToDateTime(Value));
}

String FormatBoolean(const Variant& Value, const TR2FormatRecord& Format, const String& FormatText)
{
    // The pair is written with the text for zero first: "N;Y" gives N for 0 and Y for any other
    // value. Without a semicolon the whole text stands for zero and other values print as nothing.
    const String pair = Format.SubFormat == 4 ? FormatText : R2BooleanFormat(Format.SubFormat);
    const size_t semicolon = pair.find(';');
    const String no = pair.substr(0, semicolon);
    const String yes = semicolon == String::npos ? String() : pair.substr(semicolon + 1);
    return Value.AsInteger() != 0 ? yes : no;
}

}  // namespace

String R2DateFormat(Integer Index) { return Index >= 0 && Index <= 6 ? LibraryText(DateFormatsText + Index) : String(); }
String R2TimeFormat(Integer Index) { return Index >= 0 && Index <= 3 ? LibraryText(TimeFormatsText + Index) : String(); }
String R2BooleanFormat(Integer Index)
{
    return Index >= 0 && Index <= 3 ? LibraryText(BooleanFormatsText + Index) : String();
}
// 134 is used when the library text is not a number.
Byte R2DefaultCharset() { return Byte(StrToIntDef(LibraryText(CharsetText), 134)); }

// Strips the leading category mark and leaves the custom picture: "N0.00" becomes category 1 with
// "0.00". The SubFormat set here, 4 or for dates 7, is the one that makes the formatters use that
// text. An unknown first character changes neither argument, and Decimals is never touched.
void ParseDisplayFormat(String& FormatText, TR2FormatRecord& Format)
{
    if (FormatText.empty()) {
        Format.Category = 0;
        Format.SubFormat = 0;
        Format.Separator = FormatSettings.DecimalSeparator;
        return;
    }
    const char first = FormatText[0];
    if (std::isdigit(Byte(first)) || first == 'N' || first == 'n') {
        Format.Category = 1;
        Format.SubFormat = 4;
        Format.Separator = '.';
        FormatText.erase(0, 1);
    } else if (first == 'D' || first == 'd') {
        Format.Category = 2;
        Format.SubFormat = 7;
        FormatText.erase(0, 1);
    } else if (first == 'T' || first == 't' || first == 'B' || first == 'b') {
        Format.Category = first == 'T' || first == 't' ? 3 : 4;
        Format.SubFormat = 4;
        FormatText.erase(0, 1);
    }
}

void SplitFormatSuffix(TR2ReportView* View, String& Expr, String& FormatText, TR2FormatRecord& Format)
{
    if (View) {
        Format = View->Format;
        FormatText = View->GetDisplayFormat();
    } else {
        Format = TR2FormatRecord{};
        Format.Separator = FormatSettings.DecimalSeparator;
        FormatText.clear();
    }
    // The view's format is only the starting point; a suffix overrides it. "Total #N0.00" leaves
    // "Total" in Expr and passes "N0.00" on for parsing, while "Total #" passes an empty text,
    // which selects category 0.
    const size_t suffix = Expr.find(" #");
    if (suffix == String::npos)
        return;
    FormatText = Expr.substr(suffix + 2);
    Expr.resize(suffix);
    ParseDisplayFormat(FormatText, Format);
}

String FormatValue(const Variant& Value, const TR2FormatRecord& Format, const String& FormatText)
{
    if (VarIsEmpty(Value) || VarIsNull(Value))
        return String();
    // A blank string ends here, before the formatters would try to convert it to a number or date.
    if (VarIsStr(Value) && Trim(VarToStr(Value)).empty())
        return String();
    // Category 0 prints floating values with at most 8 decimals and no trailing zeros, so 2.50
    // gives 2.5; categories above 4 get the plain text.
    if (Format.Category == 0 || Format.Category > 4) {
        const TVarType type = VarType(Value);
        if (Format.Category == 0 && (type == varSingle || type == varDouble))
            return FormatFloat("0.########", Value.AsDouble());
        return VarToStr(Value);
    }
    try {
        SeparatorScope separators;
        switch (Format.Category) {
        case 1: return FormatNumber(Value, Format, FormatText);
        case 2: return FormatDate(Value, Format, FormatText);
        case 3: return FormatTime(Value, Format, FormatText);
        default: return FormatBoolean(Value, Format, FormatText);
        }
    } catch (const Exception&) {
        // A format that does not fit the value: its plain text.
    }
    return VarToStr(Value);
}
