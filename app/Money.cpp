#include "app/Money.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Strings.h"

#include <cmath>

Int64 MoneyToCents(Double value)
{
    // The cents of a larger amount would not fit.
    if (!(std::fabs(value) < kMoneyLimit))
        throw ERangeError(Format("%s is beyond the amounts the till takes", {FloatToStr(value)}));
    // FormatFloat cuts to 15 significant digits before rounding, so 9.090000000000002
    // and 2.675 come out as the cents a person reads.
    String text = FormatFloat("0.00", value);
    const bool negative = !text.empty() && text[0] == '-';
    if (negative)
        text.erase(0, 1);
    const auto dot = text.find('.');
    const Int64 whole = StrToInt64Def(text.substr(0, dot), 0);
    const Int64 cents = dot == String::npos ? 0 : StrToInt64Def(text.substr(dot + 1, 2), 0);
    return negative ? -(whole * 100 + cents) : whole * 100 + cents;
}

Int64 MoneyTextToCents(const String& text)
{
    return MoneyToCents(StrToFloatDef(Trim(text), 0));
}

String CentsText(Int64 cents)
{
    const Int64 a = cents < 0 ? -cents : cents;
    const String frac = IntToStr(a % 100);
    return String(cents < 0 ? "-" : "") + IntToStr(a / 100) + "." + (frac.size() < 2 ? "0" : "") + frac;
}

Double CentsValue(Int64 cents)
{
    // A correctly rounded division gives the double nearest to the decimal amount.
    return Double(cents) / 100;
}
