#include "platform/data/SqlText.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/Variant.h"
#include "platform/data/DataTypes.h"

#include <cmath>

namespace plat {

namespace {

// The number texts hold digits, a sign, an exponent letter and at most one decimal
// separator, so putting "." in place of the locale's separator is exact.
String WithDecimalPoint(String text)
{
    const char separator = FormatSettings.DecimalSeparator;
    if (separator != '.')
        for (char& c : text)
            if (c == separator)
                c = '.';
    return text;
}

}  // namespace

String SqlEscape(const String& value)
{
    // Byte by byte: a quote is never the second byte of a double-byte character
    // (Cp936CharLength), so the statement rewriter and the conversion to the database's
    // text read the quotes doubled here as the same characters.
    String result;
    result.reserve(value.size());
    for (char c : value) {
        result += c;
        if (c == '\'')
            result += '\'';
    }
    return result;
}

String SqlFloatText(Extended value)
{
    if (!std::isfinite(value))
        throw EConvertError(Format("%s is no number an SQL statement can hold", {FloatToStr(value)}));
    return WithDecimalPoint(FloatToStr(value));
}

String SqlCurrencyText(Currency value) { return WithDecimalPoint(CurrToStr(value)); }

String SqlValueText(const Variant& value)
{
    switch (VarType(value)) {
    case varSingle: case varDouble:
        return SqlFloatText(value.AsDouble());
    case varCurrency:
        return SqlCurrencyText(value.AsCurrency());
    case varDate:
        return IsoDateTimeText(value.AsDate());
    default:
        return value.AsString();
    }
}

String SqlFormat(const String& fmt, const TVarRec* args, Integer count)
{
    TFormatSettings plain = FormatSettings;
    plain.DecimalSeparator = '.';
    plain.ThousandSeparator = ',';
    FormatSettingsScope scope(plain);
    return Format(fmt, args, count);
}

}  // namespace plat
