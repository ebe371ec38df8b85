#include "platform/core/TypedNumber.h"

#include "platform/core/Format.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/Strings.h"

#include <cmath>
#include <optional>

namespace plat {

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool AllDigits(const String& Text)
{
    for (char c : Text)
        if (!IsDigit(c))
            return false;
    return true;
}

// The digits of a number: the whole part without the zeros in front, the decimals
// without the zeros behind (neither changes the number).
struct TDigits {
    String Whole;
    String Decimals;
    bool operator==(const TDigits&) const = default;
};

// The whole part as written: plain digits, or groups of three after a first group of one
// to three digits that does not begin with 0.
std::optional<String> WholeDigits(const String& Text, char Thousands)
{
    if (Text.find(Thousands) == String::npos)
        return AllDigits(Text) ? std::optional<String>(Text) : std::nullopt;
    String digits;
    size_t start = 0;
    for (bool first = true;; first = false) {
        const size_t end = Text.find(Thousands, start);
        const String group = Text.substr(start, end == String::npos ? String::npos : end - start);
        if (!AllDigits(group))
            return std::nullopt;
        if (first ? group.empty() || group.size() > 3 || group[0] == '0' : group.size() != 3)
            return std::nullopt;
        digits += group;
        if (end == String::npos)
            return digits;
        start = end + 1;
    }
}

// The number Text is when Decimal is its decimal separator and Thousands its thousands
// separator; nothing when it is not written that way.
std::optional<TDigits> Reading(const String& Text, char Decimal, char Thousands)
{
    const size_t decimal = Text.find(Decimal);
    if (decimal != String::npos && Text.find(Decimal, decimal + 1) != String::npos)
        return std::nullopt;
    const String wholeText = Text.substr(0, decimal);
    const String decimals = decimal == String::npos ? String() : Text.substr(decimal + 1);
    // Every thousands separator stands before the decimal one.
    if (!AllDigits(decimals))
        return std::nullopt;
    std::optional<String> whole = WholeDigits(wholeText, Thousands);
    if (!whole || (whole->empty() && decimals.empty()))
        return std::nullopt;
    TDigits digits{*whole, decimals};
    digits.Whole.erase(0, std::min(digits.Whole.find_first_not_of('0'), digits.Whole.size()));
    const size_t last = digits.Decimals.find_last_not_of('0');
    digits.Decimals.erase(last == String::npos ? 0 : last + 1);
    return digits;
}

// The value of the digits; nothing when the exponent takes it beyond every value.
std::optional<Extended> ValueOf(const TDigits& Digits, bool Negative, const String& Exponent)
{
    String text = Negative ? "-" : "";
    text += Digits.Whole.empty() ? "0" : Digits.Whole;
    if (!Digits.Decimals.empty())
        text += FormatSettings.DecimalSeparator + Digits.Decimals;
    Extended value = 0;
    if (!TryStrToFloat(text + Exponent, value) || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

TTypedNumber ReadTypedNumber(const String& Text, const TTypedNumberRules& Rules)
{
    TTypedNumber result;
    auto refused = [&result](TTypedNumberFault Fault) {
        result.Fault = Fault;
        return result;
    };
    String text = Trim(Text);
    if (text.empty())
        return refused(TTypedNumberFault::Empty);
    bool negative = false;
    if (Rules.Parentheses && text.size() >= 2 && text.front() == '(' && text.back() == ')') {
        negative = true;
        text = text.substr(1, text.size() - 2);
    } else if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.erase(0, 1);
    }
    // The exponent: "E" or "e", a sign, digits.
    String exponent;
    if (const size_t mark = text.find_first_of("Ee"); mark != String::npos) {
        if (!Rules.Exponent)
            return refused(TTypedNumberFault::NotANumber);
        String power = text.substr(mark + 1);
        const String sign = !power.empty() && (power[0] == '+' || power[0] == '-') ? power.substr(0, 1) : String();
        power.erase(0, sign.size());
        if (power.empty() || !AllDigits(power))
            return refused(TTypedNumberFault::NotANumber);
        exponent = "E" + sign + power;
        text.erase(mark);
    }
    // Either separator may be the decimal one; a text that reads both ways as different
    // numbers is refused.
    const std::optional<TDigits> point = Reading(text, '.', ',');
    const std::optional<TDigits> comma = Reading(text, ',', '.');
    if (!point && !comma)
        return refused(TTypedNumberFault::NotANumber);
    if (point && comma && !(*point == *comma)) {
        // Both readings take the one separator the text holds, as a decimal or as a
        // thousands separator.
        const bool pointDecimal = text.find('.') != String::npos;
        result.Value = ValueOf(pointDecimal ? *point : *comma, negative, exponent).value_or(0);
        result.Grouped = ValueOf(pointDecimal ? *comma : *point, negative, exponent).value_or(0);
        return refused(TTypedNumberFault::TwoReadings);
    }
    const TDigits& digits = point ? *point : *comma;
    if (Integer(digits.Whole.size() + digits.Decimals.size()) > kTypedNumberDigits)
        return refused(TTypedNumberFault::TooManyDigits);
    if (Rules.Whole && !digits.Decimals.empty())
        return refused(TTypedNumberFault::NotWhole);
    const std::optional<Extended> value = ValueOf(digits, negative, exponent);
    if (!value)
        return refused(TTypedNumberFault::NotANumber);
    if (Rules.Whole && *value != std::trunc(*value))
        return refused(TTypedNumberFault::NotWhole);
    result.Value = *value;
    return result;
}

String ShortenedText(const String& Text, Integer MaxChars)
{
    const Integer bytes = CharToByteLen(Text, MaxChars);
    return Integer(Text.size()) > bytes ? Text.substr(0, size_t(bytes)) + "..." : Text;
}

} // namespace plat
