// Numbers in Chinese: capital money text, ordinary number words and capital digits.
// Every character here is a double-byte character of code page 936, so texts are
// built and cut by whole characters (two bytes).
#include "report2/R2_utils.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/Strings.h"

#include <array>
#include <cmath>

namespace {

// The capital numerals 零 to 玖 and the other characters of money text.
const std::array<const char*, 10> kCapitalDigits = {"零", "壹", "贰", "叁", "肆", "伍", "陆", "柒", "捌", "玖"};
const std::array<const char*, 5> kCapitalPlaces = {"", "", "拾", "佰", "仟"};   // by position 1..4
const std::array<const char*, 4> kCapitalGroups = {"", "万", "亿", "兆"};
const std::array<const char*, 4> kMoneyUnits = {"角", "分", "厘", ""};
// The ordinary numerals and the units of the nine integer places of NumberToChineseWords.
const std::array<const char*, 10> kDigits = {"零", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
const std::array<const char*, 9> kWordUnits = {"亿", "千", "百", "十", "万", "千", "百", "十", "一"};

const String kZero = "零";

bool StartsWith(const String& s, const String& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }
bool EndsWith(const String& s, const String& suffix)
{
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

String CurrencyToChineseCapital(Currency Amount)
{
    String text = CurrToStr(Amount);
    const bool negative = !text.empty() && text[0] == '-';
    if (negative)
        text.erase(0, 1);
    const size_t point = text.find(FormatSettings.DecimalSeparator);
    const String whole = point == String::npos ? text : text.substr(0, point);
    const String fraction = point == String::npos ? String() : text.substr(point + 1);
    const String reversed = ReverseText(whole);

    // Groups of four digits from the ones up; a zero writes 零 only after a non-zero
    // digit below it, across the groups.
    String result;
    bool zeroBelow = true;
    for (size_t group = 0; group < kCapitalGroups.size() && group * 4 < reversed.size(); ++group) {
        String groupText;
        for (size_t position = 1; position <= 4; ++position) {
            const size_t at = group * 4 + position - 1;
            if (at >= reversed.size())
                break;
            const Integer digit = reversed[at] - '0';
            if (digit == 0) {
                if (!zeroBelow && position != 1)
                    groupText = kZero + groupText;
                zeroBelow = true;
            } else {
                groupText = String(kCapitalDigits[size_t(digit)]) + kCapitalPlaces[position] + groupText;
                zeroBelow = false;
            }
        }
        if (!groupText.empty())
            result = groupText + kCapitalGroups[group] + result;
        else if (!result.empty() && !StartsWith(result, kZero))
            result = kZero + result;
    }
    if (!result.empty())
        result += "元";
    for (size_t i = 0; i < fraction.size(); ++i)
        result += String(kCapitalDigits[size_t(fraction[i] - '0')]) + kMoneyUnits[Min<size_t>(i, 3)];
    if (result.empty())
        result = kZero;
    if (StartsWith(result, "壹拾"))
        result.erase(0, 2);
    if (negative)
        result = "负" + result;
    // An amount without fen (rounded to fen, half to even) ends in 整. The magnitude is
    // unsigned: the lowest amount has no positive counterpart.
    const uint64_t scaled = Amount.Scaled() < 0 ? 0 - uint64_t(Amount.Scaled()) : uint64_t(Amount.Scaled());
    uint64_t fen = scaled / 100;
    const uint64_t rest = scaled % 100;
    if (rest > 50 || (rest == 50 && fen % 2 == 1))
        ++fen;
    if (fen % 10 == 0)
        result += "整";
    return result;
}

String NumberToChineseWords(const String& Text)
{
    Double value = StrToFloat(Text);
    const bool negative = value < 0;
    value = std::fabs(value);
    // Nine integer places, the point and two decimals, right-aligned in 12 characters.
    const String field = FormatFloat("000000000.00", value);
    if (field.size() != 12)
        throw EConvertError("%s is too large for Chinese number words (below 1000000000)", {Text});

    String words;
    Integer zeroRun = 0;
    bool leading = true;       // blanks of the right-aligned field: no digit yet
    bool tenThousands = false; // a non-zero digit among the 万 places (positions 2 to 5)
    for (size_t position = 1; position <= 9; ++position) {
        const Integer digit = field[position - 1] - '0';
        if (leading && digit == 0 && position < 9)
            continue;
        leading = false;
        if (digit != 0) {
            zeroRun = 0;
            words += String(kDigits[size_t(digit)]) + kWordUnits[position - 1];
            if (position >= 2 && position <= 5)
                tenThousands = true;
            continue;
        }
        // The 万 of the ten-thousands place goes before the zero run that follows it,
        // and only when the group of 万 holds a digit.
        if (position == 5 && tenThousands) {
            if (EndsWith(words, kZero))
                words.insert(words.size() - kZero.size(), "万");
            else
                words += "万";
        }
        if (zeroRun == 0)
            words += kZero;
        ++zeroRun;
    }
    // The ones place left its unit 一 (or a 零) behind: the point takes it away.
    words.erase(words.size() - 2);
    // 一十 shortens to 十 at the very start only: after a sign it stays (负一十).
    if (!negative && StartsWith(words, "一十"))
        words.erase(0, 2);
    if (words.empty())
        words = kZero;

    const Integer d1 = field[10] - '0', d2 = field[11] - '0';
    if (d1 == 0 && d2 != 0)
        words += String("点") + kZero + kDigits[size_t(d2)];
    else if (d1 != 0) {
        words += String("点") + kDigits[size_t(d1)];
        if (d2 != 0)
            words += kDigits[size_t(d2)];
    }
    return negative ? "负" + words : words;
}

String DigitsToChineseCapital(const String& Text)
{
    String result;
    for (char c : Trim(Text))
        result += kCapitalDigits[size_t(StrToInt(String(1, c)))];
    return result;
}

String CapitalDigitAt(Integer Place, Double Value)
{
    if (Place == 0)
        return String();
    String text = FloatToStr(Value);
    Integer point = Pos(String(1, FormatSettings.DecimalSeparator), text);
    if (point == 0) {
        // A whole number written in digits reads as if its point followed the last digit;
        // one written with an exponent (1E20) has no digit at the point's places.
        if (text.find('E') != String::npos)
            return String();
        point = Length(text) + 1;
        text += FormatSettings.DecimalSeparator;
    }
    // In 64 bits: a place near the integer limit lies outside the text, not past it.
    const Int64 at = Int64(point) - Place;
    if (at <= 0 || at >= Length(text))
        return String();
    const char c = text[size_t(at - 1)];
    // The sign is no digit: a place beyond the digits of a negative value has none.
    if (c < '0' || c > '9')
        return String();
    return kCapitalDigits[size_t(c - '0')];
}
