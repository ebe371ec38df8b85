/*
 * Turns numbers into text and back, and expands format strings with typed arguments. A double or
 * currency value first becomes a Decimal, and rounding and layout then work on its digits, so the
 * different text forms share one set of rules. The plain conversions end in DecimalText, the
 * picture functions go through FormatPicture to FormatSection, and Formatter walks a format string
 * and uses the same digit code for its float types. In the other direction ScanNumber takes a text
 * apart for both the float and the currency parser. Separators and currency layouts are read from
 * the global FormatSettings during each call.
 */
#include "platform/core/Format.h"

#include "platform/core/CodePage.h"
#include "platform/core/Exceptions.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/Strings.h"
#include "platform/core/Variant.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A number as decimal digits: value = 0.d1d2d3... * 10^exponent. digits has no leading
// and no trailing zeros; empty digits is zero. Every text form below is made from this.
struct Decimal {
    bool negative = false;
    bool nan = false;
    bool infinite = false;
    std::string digits;
    // Where the decimal point falls, counted from the start of digits: 1234.5 is "12345" with 4,
    // and 0.05 is "5" with -1.
    int exponent = 0;

    bool IsZero() const { return digits.empty(); }
    bool IsSpecial() const { return nan || infinite; }
};

void TrimTrailingZeros(Decimal& d)
{
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    // Zero has a single form, no digits and exponent 0, so a value rounded away leaves no old
    // exponent behind.
    if (d.digits.empty()) d.exponent = 0;
}

// The double rounded to 15 significant digits.
Decimal FromDouble(Double v)
{
    Decimal d;
    // signbit also reports -0.0 as negative, so code that prints a minus has to test IsZero as
    // well.
    d.negative = std::signbit(v);
    if (std::isnan(v)) {
        d.nan = true;
        return d;
    }
    if (std::isinf(v)) {
        d.infinite = true;
        return d;
    }
    if (v == 0) return d;
    // The digits printf's "%.14e" gives (rounded the same), without its format parsing
    // and locale: d.dddddddddddddde[+-]x.
    char buf[40];
    // 14 digits after the point plus the one before it make the 15 significant digits. The sign
    // was stored above, so the absolute value keeps the character positions used below fixed.
    const std::to_chars_result end = std::to_chars(buf, buf + sizeof buf - 1, std::fabs(v), std::chars_format::scientific, 14);
    *end.ptr = 0;
    d.digits += buf[0];
    d.digits.append(buf + 2, 14);
    // The exponent text starts at offset 17, after one digit, the point, 14 digits and the 'e'.
    // One is added because Decimal puts the point before the first digit: 1234.5 prints with e+03
    // and is stored with exponent 4.
    d.exponent = std::atoi(buf + 17) + 1;
    TrimTrailingZeros(d);
    return d;
}

// The exact digits of a currency value.
Decimal FromCurrency(Currency c)
{
    Decimal d;
    Int64 s = c.Scaled();
    d.negative = s < 0;
    // Negating in unsigned arithmetic also works for the smallest Int64, whose magnitude does not
    // fit in an Int64.
    UInt64 u = s < 0 ? UInt64(0) - static_cast<UInt64>(s) : static_cast<UInt64>(s);
    if (u == 0) return d;
    d.digits = std::to_string(u);
    // The scaled integer carries four decimals. 12.5 is 125000, six digits, so the exponent is 2,
    // and trimming leaves "125".
    d.exponent = static_cast<int>(d.digits.size()) - 4;
    TrimTrailingZeros(d);
    return d;
}

// Keeps the first keep digits, rounding half away from zero on the next digit.
void RoundDigits(Decimal& d, int keep)
{
    if (d.IsSpecial() || keep >= static_cast<int>(d.digits.size())) return;
    // The first digit lies more than one place beyond the last one kept, so the value is below
    // half a unit and becomes zero. 0.007 to one decimal has exponent -2 and keep -1.
    if (keep < 0) {
        d.digits.clear();
        d.exponent = 0;
        return;
    }
    const bool up = d.digits[size_t(keep)] >= '5';
    d.digits.resize(size_t(keep));
    // A carry runs through trailing nines, which become zeros and so are simply dropped. "1996"
    // kept to 3 digits goes "199", "1", "2". If only nines were kept, as in "996" to 2 digits, a
    // single '1' remains and the exponent grows by one.
    if (up) {
        while (!d.digits.empty() && d.digits.back() == '9') d.digits.pop_back();
        if (d.digits.empty()) {
            d.digits.push_back('1');
            ++d.exponent;
        } else {
            ++d.digits.back();
        }
    }
    TrimTrailingZeros(d);
}

// Turns a count of decimals into a count of digits: 12.345 has exponent 2, so two decimals keep 4
// digits and give 12.35.
void RoundDecimals(Decimal& d, int decimals) { RoundDigits(d, d.exponent + decimals); }

// The digits left of the decimal point ("" for a value below 1).
std::string IntegerDigits(const Decimal& d)
{
    if (d.exponent <= 0) return std::string();
    std::string r = d.digits.substr(0, size_t(d.exponent));
    // Puts back the trailing zeros that Decimal does not store: "12" with exponent 4 becomes
    // "1200".
    r.resize(size_t(d.exponent), '0');
    return r;
}

// The first count digits right of the decimal point.
std::string FractionDigits(const Decimal& d, int count)
{
    std::string r;
    for (int k = 0; k < count; ++k) {
        // A negative index is a zero between the point and the first stored digit, and one past
        // the end is a trimmed zero. 0.05 with count 2 reads indexes -1 and 0 and gives "05".
        // Nothing is rounded here, so the value must be rounded beforehand.
        int i = d.exponent + k;
        r += (i >= 0 && i < static_cast<int>(d.digits.size())) ? d.digits[size_t(i)] : '0';
    }
    return r;
}

std::string Group(const std::string& intDigits)
{
    if (FormatSettings.ThousandSeparator == 0) return intDigits;
    std::string r;
    const size_t n = intDigits.size();
    for (size_t i = 0; i < n; ++i) {
        r += intDigits[i];
        // left counts the digits still to come, so groups are formed from the right: "1234567"
        // gets separators with 6 and 3 digits left and becomes "1,234,567" when the separator is a
        // comma.
        size_t left = n - 1 - i;
        if (left > 0 && left % 3 == 0) r += FormatSettings.ThousandSeparator;
    }
    return r;
}

String SpecialText(const Decimal& d)
{
    // The sign of a NaN is not shown.
    if (d.nan) return "NAN";
    return d.negative ? "-INF" : "INF";
}

String FixedText(const Decimal& d, int decimals, bool thousands)
{
    std::string ip = IntegerDigits(d);
    // A value below 1 has no integer digits, yet the fixed forms show a 0 before the point. The
    // sign is left to the caller.
    if (ip.empty()) ip.push_back('0');
    String r = thousands ? Group(ip) : ip;
    if (decimals > 0) {
        r += FormatSettings.DecimalSeparator;
        r += FractionDigits(d, decimals);
    }
    return r;
}

String ExponentText(int exponent, bool alwaysSign, int minDigits)
{
    String r;
    if (exponent < 0) r += '-';
    else if (alwaysSign) r += '+';
    std::string e = std::to_string(exponent < 0 ? -exponent : exponent);
    if (static_cast<int>(e.size()) < minDigits) e.insert(0, size_t(minDigits) - e.size(), '0');
    return r + e;
}

String CurrencyText(const String& number, bool negative)
{
    const String& c = FormatSettings.CurrencyString;
    if (!negative) {
        switch (FormatSettings.CurrencyFormat) {
        case 1: return number + c;
        case 2: return c + " " + number;
        case 3: return number + " " + c;
        default: return c + number;
        }
    }
    const String& n = number;
    switch (FormatSettings.NegCurrFormat) {
    case 0: return "(" + c + n + ")";
    case 1: return "-" + c + n;
    case 3: return c + n + "-";
    case 4: return "(" + n + c + ")";
    case 5: return "-" + n + c;
    case 6: return n + "-" + c;
    case 7: return n + c + "-";
    case 8: return "-" + n + " " + c;
    case 9: return "-" + c + " " + n;
    case 10: return n + " " + c + "-";
    case 11: return c + " " + n + "-";
    case 12: return c + " -" + n;
    case 13: return n + "- " + c;
    case 14: return "(" + c + " " + n + ")";
    case 15: return "(" + n + " " + c + ")";
    // Layout 2, and also every value without a case of its own, lands here.
    default: return c + "-" + n;
    }
}

// The one text form behind FloatToStrF, CurrToStrF, FloatToStr, CurrToStr and Format's
// float types. precision counts significant digits (ffGeneral, ffExponent); digits is
// the number of decimals (ffFixed, ffNumber, ffCurrency) or the minimum exponent digits
// (ffExponent).
String DecimalText(Decimal d, TFloatFormat format, int precision, int digits)
{
    if (d.IsSpecial()) return SpecialText(d);
    String r;
    switch (format) {
    case ffGeneral: {
        // Rounding comes before the choice of notation because a carry can raise the exponent. d
        // is a copy, so the caller's value stays as it was.
        RoundDigits(d, precision);
        if (d.IsZero()) return "0";
        // With precision 15, 1E14 has exponent 15 and is written out in full, while 1E15 has
        // exponent 16 and uses the E form. At the small end 0.00001 has exponent -4 and is still
        // written out; 0.000001 becomes "1E-6".
        if (d.exponent > precision || d.exponent < -4) {
            r += d.digits[0];
            if (d.digits.size() > 1) {
                r += FormatSettings.DecimalSeparator;
                r.append(d.digits, 1, String::npos);
            }
            r += 'E';
            r += ExponentText(d.exponent - 1, false, 0);
        } else {
            std::string ip = IntegerDigits(d);
            r = ip.empty() ? "0" : ip;
            // Counts just the decimals that hold stored digits, so no trailing zeros appear. It is
            // zero or negative for whole numbers, which then get no decimal separator.
            int fraction = static_cast<int>(d.digits.size()) - d.exponent;
            if (fraction > 0) {
                r += FormatSettings.DecimalSeparator;
                r += FractionDigits(d, fraction);
            }
        }
        break;
    }
    case ffExponent: {
        RoundDigits(d, precision);
        std::string m = d.digits;
        // Trimmed zeros come back here, so the mantissa has exactly precision digits. 1234.5 with
        // precision 3 and two exponent digits gives "1.23E+03".
        m.resize(size_t(precision), '0');
        if (d.IsZero()) m.assign(size_t(precision), '0');
        r += m[0];
        if (precision > 1) {
            r += FormatSettings.DecimalSeparator;
            r.append(m, 1, String::npos);
        }
        r += 'E';
        // One digit stands before the point in the text but none in Decimal, hence the - 1.
        r += ExponentText(d.IsZero() ? 0 : d.exponent - 1, true, digits);
        break;
    }
    case ffFixed:
    case ffNumber:
    case ffCurrency:
        RoundDecimals(d, digits);
        r = FixedText(d, digits, format != ffFixed);
        // The currency layouts place the minus or the brackets themselves, so this returns before
        // the general sign step.
        if (format == ffCurrency) return CurrencyText(r, d.negative && !d.IsZero());
        break;
    }
    // IsZero is tested after rounding, so -0.001 with two decimals gives "0.00" without a minus.
    if (d.negative && !d.IsZero()) r.insert(r.begin(), '-');
    return r;
}

String FloatText(const Decimal& d, TFloatFormat format, Integer precision, Integer digits,
                 int maxPrecision)
{
    switch (format) {
    case ffGeneral:
        // An out-of-range precision means the full one here, whereas the other formats clamp to
        // the nearest limit.
        if (precision < 1 || precision > maxPrecision) precision = maxPrecision;
        break;
    case ffExponent:
        // At least one digit is required, because DecimalText reads the first mantissa digit
        // without a check.
        precision = Max(1, Min(precision, 18));
        digits = Max(0, Min(digits, 4));
        break;
    default:
        digits = Max(0, Min(digits, 18));
        break;
    }
    return DecimalText(d, format, precision, digits);
}

// ---- FormatFloat / FormatCurr pictures --------------------------------------------

bool IsLead(const String& s, size_t i)
{
    // A lead byte that ends the text has no second byte and is handled as a single character.
    return IsDBCSLeadByte(static_cast<Byte>(s[i])) && i + 1 < s.size();
}

// Splits the picture into its sections at ';' outside quotes.
std::vector<String> SplitSections(const String& fmt)
{
    // There is at least one section from the start, so the first can be read even when the picture
    // holds no ';'.
    std::vector<String> sections(1);
    char quote = 0;
    for (size_t i = 0; i < fmt.size(); ++i) {
        char c = fmt[i];
        if (!quote && IsLead(fmt, i)) {
            sections.back().append(fmt, i, 2);
            ++i;
            continue;
        }
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == ';') {
            sections.emplace_back();
            continue;
        }
        // Quotes stay in the section text, because Analyze and FormatSection have to recognise the
        // literals again.
        sections.back() += c;
    }
    return sections;
}

bool IsExponentAt(const String& s, size_t i)
{
    // Without a sign after it, an 'E' is plain literal text.
    return (s[i] == 'E' || s[i] == 'e') && i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-');
}

struct Picture {
    int intPlaces = 0;       // digit placeholders before the decimal point
    int minIntDigits = 0;    // placeholders from the first '0' to the decimal point
    int fracPlaces = 0;      // digit placeholders after the decimal point
    int minFracDigits = 0;   // up to the last '0' after the decimal point
    // Set by a ',' outside quotes before any exponent; where it stands does not matter.
    bool thousands = false;
    bool scientific = false;
};

Picture Analyze(const String& section)
{
    Picture p;
    bool afterPoint = false;
    int firstZero = -1;
    char quote = 0;
    for (size_t i = 0; i < section.size(); ++i) {
        char c = section[i];
        if (quote) {
            if (c == quote) quote = 0;
            continue;
        }
        // The second byte of a double-byte character can equal 'E' or 'e' and must not be read as
        // the start of an exponent.
        if (IsLead(section, i)) {
            ++i;
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '0' || c == '#') {
            if (afterPoint) {
                ++p.fracPlaces;
                if (c == '0') p.minFracDigits = p.fracPlaces;
            } else {
                // Remembers how many places stand before the first '0'. In "#,##0.00" that is 3 of
                // 4 places, so at least one integer digit is shown; '#' places after a '0' count
                // as required as well.
                if (c == '0' && firstZero < 0) firstZero = p.intPlaces;
                ++p.intPlaces;
            }
        } else if (c == '.') {
            afterPoint = true;
        } else if (c == ',') {
            p.thousands = true;
        } else if (IsExponentAt(section, i)) {
            p.scientific = true;
            // Zeros after the exponent sign set the width of the exponent and are not digit
            // places, so counting stops.
            break;
        }
    }
    if (firstZero >= 0) p.minIntDigits = p.intPlaces - firstZero;
    return p;
}

// Formats the value with one section. Returns false when the value is too large for a
// fixed picture (18 or more integer digits); the caller then uses the general form.
bool FormatSection(const String& section, Decimal d, String& out)
{
    const Picture p = Analyze(section);
    std::string intStr, fracStr;
    int exponent = 0;
    if (p.scientific) {
        // A picture with no integer place still needs one digit before the point in scientific
        // form.
        const int places = Max(p.intPlaces, 1);
        RoundDigits(d, places + p.fracPlaces);
        if (d.IsZero()) {
            intStr.assign(size_t(Max(p.minIntDigits, 1)), '0');
        } else {
            intStr = d.digits.substr(0, size_t(places));
            intStr.resize(size_t(places), '0');
            // The integer places take up that many digits of the value. 12345 with "0.00E+00"
            // keeps "123", puts "1" before the point and gets 5 - 1 = 4, so the text is
            // "1.23E+04".
            exponent = d.exponent - places;
        }
        fracStr = d.digits.size() > size_t(places) ? d.digits.substr(size_t(places)) : std::string();
        fracStr.resize(size_t(p.fracPlaces), '0');
    } else {
        RoundDecimals(d, p.fracPlaces);
        // Tested after rounding, so a value that only reaches 18 digits through a carry is caught
        // too.
        if (d.exponent >= 18) return false;
        // Below 1 this is empty, and only '0' places fill it: 0.5 gives ".5" with "#.##" but "0.5"
        // with "0.##".
        intStr = IntegerDigits(d);
        if (static_cast<int>(intStr.size()) < p.minIntDigits)
            intStr.insert(0, size_t(p.minIntDigits) - intStr.size(), '0');
        fracStr = FractionDigits(d, p.fracPlaces);
    }
    while (static_cast<int>(fracStr.size()) > p.minFracDigits && fracStr.back() == '0') fracStr.pop_back();

    const int L = static_cast<int>(intStr.size());
    auto emitDigit = [&](int q) {   // q: position counted from the right, 0 = units
        out += intStr[size_t(L - 1 - q)];
        if (p.thousands && q > 0 && q % 3 == 0 && FormatSettings.ThousandSeparator)
            out += FormatSettings.ThousandSeparator;
    };
    auto emitAllIntDigits = [&](int downTo) {
        for (int q = L - 1; q >= downTo; --q) emitDigit(q);
    };

    int intSeen = 0, fracSeen = 0;
    bool afterPoint = false, pointSeen = false;
    for (size_t i = 0; i < section.size(); ++i) {
        char c = section[i];
        if (IsLead(section, i)) {
            out.append(section, i, 2);
            ++i;
        } else if (c == '\'' || c == '"') {
            size_t end = section.find(c, i + 1);
            if (end == String::npos) end = section.size();
            out.append(section, i + 1, end - i - 1);
            i = end;
        } else if (c == '0' || c == '#') {
            if (afterPoint) {
                if (fracSeen < static_cast<int>(fracStr.size())) out += fracStr[size_t(fracSeen)];
                ++fracSeen;
            } else {
                const int r = p.intPlaces - 1 - intSeen;
                // The first place also writes the digits that exceed the picture. For 1234567 and
                // "#,##0" there are 4 places, so r is 3 and the digits 1 to 4 come out at once;
                // the other places write one each.
                if (intSeen == 0) emitAllIntDigits(Max(r, 0));
                else if (r < L) emitDigit(r);
                ++intSeen;
            }
        } else if (c == '.') {
            if (!pointSeen) {
                // With no integer place the point itself brings the integer digits: ".00" shows
                // 12.5 as "12.50".
                if (p.intPlaces == 0) emitAllIntDigits(0);
                // Optional zeros were stripped from fracStr, so 5 with "0.##" leaves no dangling
                // separator. Further points in the section are ignored.
                if (!fracStr.empty()) out += FormatSettings.DecimalSeparator;
                pointSeen = afterPoint = true;
            }
        } else if (c == ',') {
            // thousands separators are placed by digit position, not here
        } else if (p.scientific && IsExponentAt(section, i)) {
            out += c;
            const bool alwaysSign = section[i + 1] == '+';
            // Steps over the 'E' and its sign; the zeros that follow give the least number of
            // exponent digits. With "E-" only a negative exponent shows a sign.
            i += 2;
            int minDigits = 0;
            while (i < section.size() && section[i] == '0') {
                ++minDigits;
                ++i;
            }
            out += ExponentText(exponent, alwaysSign, minDigits);
            out.append(section, i, String::npos);   // the rest is literal text
            break;
        } else {
            out += c;
        }
    }
    // For a zero value without a '0' place intStr is empty, so a section that holds only quoted
    // text prints just that text.
    if (p.intPlaces == 0 && !pointSeen) emitAllIntDigits(0);
    return true;
}

String FormatPicture(const String& fmt, const Decimal& value, int generalPrecision)
{
    // The fallback uses the untouched value, so its sign is included.
    auto general = [&] { return DecimalText(value, ffGeneral, generalPrecision, 0); };
    if (fmt.empty() || value.IsSpecial()) return general();
    const std::vector<String> sections = SplitSections(fmt);
    const String* section = &sections[0];
    bool sign = false;
    if (value.IsZero()) {
        // A missing or empty third section sends zero to the first one.
        if (sections.size() > 2 && !sections[2].empty()) section = &sections[2];
    } else if (value.negative) {
        if (sections.size() > 1 && !sections[1].empty()) section = &sections[1];
        else sign = true;
    }
    if (section->empty()) return general();
    Decimal d = value;
    d.negative = false;
    String out;
    if (!FormatSection(*section, d, out)) return general();
    return sign ? "-" + out : out;
}

// ---- Format -------------------------------------------------------------------------

class Formatter {
public:
    // Keeps a reference and a pointer, not copies, so the format text and the arguments must
    // outlive the object.
    Formatter(const String& fmt, const TVarRec* args, Integer count)
        : fmt_(fmt), args_(args), count_(count) {}

    String Run()
    {
        String out;
        size_t i = 0;
        while (i < fmt_.size()) {
            // A plain byte search is enough, since '%' is below the range of second bytes in code
            // page 936.
            size_t p = fmt_.find('%', i);
            if (p == String::npos) {
                out.append(fmt_, i, String::npos);
                break;
            }
            out.append(fmt_, i, p - i);
            i = p + 1;
            if (i < fmt_.size() && fmt_[i] == '%') {
                out += '%';
                ++i;
                continue;
            }
            // Spec takes i by reference and leaves it just behind the type letter.
            out += Spec(i);
        }
        return out;
    }

private:
    [[noreturn]] void Invalid() const
    {
        throw EConvertError("Format '" + fmt_ + "' invalid or incompatible with argument");
    }
    [[noreturn]] void NoArgument() const
    {
        throw EConvertError("No argument for format '" + fmt_ + "'");
    }

    const TVarRec& NextArg()
    {
        if (next_ >= count_) NoArgument();
        return args_[next_++];
    }

    // The next argument for the conversion `type`; a Variant is cast to what the type
    // reads (integers for d u x, floats or currency for e f g n m, texts for s).
    TVarRec NextArg(char type)
    {
        const TVarRec& a = NextArg();
        if (a.kind != TVarRec::vtVariant)
            return a;
        const Variant& v = *a.var;
        switch (type) {
        case 'D': case 'U': case 'X': {
            const Int64 i = v.AsInt64();
            // Values that fit go as a 32-bit Integer, so %u of a Variant holding -1 gives
            // 4294967295 as it does for a plain Integer, not the 64-bit number.
            if (i >= INT32_MIN && i <= INT32_MAX) return TVarRec(static_cast<Integer>(i));
            return TVarRec(static_cast<long long>(i));
        }
        case 'E': case 'F': case 'G': case 'N': case 'M':
            if (v.Type() == varCurrency) return TVarRec(v.AsCurrency());
            return TVarRec(v.AsDouble());
        case 'S':
            // The record only points to its text, so the text is kept in a member until Convert
            // has copied it. The next Variant for %s overwrites it.
            variantText_ = v.AsString();
            return TVarRec(variantText_);
        default:
            // Other types get the Variant unchanged, and Convert then refuses it.
            return a;
        }
    }

    // A number or '*' (taken from the arguments); -1 when there is none. A width,
    // precision or index beyond kMaxNumber is refused: the text would take the memory and
    // the time of as many characters.
    static constexpr long kMaxNumber = 65535;
    int ReadNumber(size_t& i)
    {
        if (i < fmt_.size() && fmt_[i] == '*') {
            ++i;
            const TVarRec& a = NextArg();
            if (a.kind != TVarRec::vtInteger || a.i64 > kMaxNumber) Invalid();
            return static_cast<int>(a.i64);
        }
        if (i >= fmt_.size() || fmt_[i] < '0' || fmt_[i] > '9') return -1;
        long v = 0;
        while (i < fmt_.size() && fmt_[i] >= '0' && fmt_[i] <= '9') {
            v = v * 10 + (fmt_[i] - '0');
            // Checking after each digit also keeps v from overflowing on a long run of digits.
            if (v > kMaxNumber) Invalid();
            ++i;
        }
        return static_cast<int>(v);
    }

    String Spec(size_t& i)
    {
        bool left = false;
        // This number may be an argument index or already the width; only a following ':' tells.
        // In "%1:-8.3d" it is index 1, then '-' aligns left, 8 is the width and 3 the precision.
        // In "%8d" it is the width.
        int n = ReadNumber(i);
        if (i < fmt_.size() && fmt_[i] == ':') {
            // The index moves the running position, so in "%1:s %s" the second item takes argument
            // 2. A ':' without a number means argument 0.
            next_ = Max(n, 0);
            ++i;
            n = -1;
        }
        if (n < 0) {
            if (i < fmt_.size() && fmt_[i] == '-') {
                left = true;
                ++i;
            }
            n = ReadNumber(i);
        }
        const int width = n;
        int precision = -1;
        if (i < fmt_.size() && fmt_[i] == '.') {
            ++i;
            // A '.' without digits means precision 0, while -1 stands for no precision and lets
            // Convert pick its default.
            precision = Max(ReadNumber(i), 0);
        }
        if (i >= fmt_.size()) Invalid();
        const char type = static_cast<char>(fmt_[i] >= 'a' && fmt_[i] <= 'z' ? fmt_[i] - 32 : fmt_[i]);
        ++i;
        String text = Convert(type, precision);
        // The width only pads and never cuts. It counts bytes, so a double-byte character fills
        // two columns.
        if (width > static_cast<int>(text.size())) {
            const size_t pad = size_t(width) - text.size();
            if (left) text.append(pad, ' ');
            else text.insert(0, pad, ' ');
        }
        return text;
    }

    static String ZeroPad(String digits, int precision)
    {
        if (precision > static_cast<int>(digits.size())) digits.insert(0, size_t(precision) - digits.size(), '0');
        return digits;
    }

    String Convert(char type, int precision)
    {
        switch (type) {
        case 'D': {
            const TVarRec a = NextArg(type);
            if (a.kind == TVarRec::vtUInt64) return ZeroPad(std::to_string(a.u64), precision);
            if (a.kind != TVarRec::vtInteger && a.kind != TVarRec::vtInt64) Invalid();
            const UInt64 mag = a.i64 < 0 ? UInt64(0) - static_cast<UInt64>(a.i64) : static_cast<UInt64>(a.i64);
            // The sign is put down before the zeros and does not count as a digit: -5 with "%.3d"
            // gives "-005".
            String out(a.i64 < 0 ? 1 : 0, '-');
            out += ZeroPad(std::to_string(mag), precision);
            return out;
        }
        case 'U': {
            const TVarRec a = NextArg(type);
            // An Integer is read as its 32-bit pattern, an Int64 further down as its 64-bit one.
            if (a.kind == TVarRec::vtInteger) return ZeroPad(std::to_string(static_cast<Cardinal>(a.i64)), precision);
            if (a.kind == TVarRec::vtUInt64) return ZeroPad(std::to_string(a.u64), precision);
            if (a.kind != TVarRec::vtInt64) Invalid();
            return ZeroPad(std::to_string(static_cast<UInt64>(a.i64)), precision);
        }
        case 'X': {
            const TVarRec a = NextArg(type);
            if (a.kind == TVarRec::vtInteger) return IntToHex(static_cast<Integer>(a.i64), Max(precision, 0));
            if (a.kind == TVarRec::vtUInt64) return IntToHex(a.u64, Max(precision, 0));
            if (a.kind != TVarRec::vtInt64) Invalid();
            return IntToHex(a.i64, Max(precision, 0));
        }
        case 'E': case 'F': case 'G': case 'N': case 'M': {
            const TVarRec a = NextArg(type);
            Decimal d;
            // Only floats and currency are accepted; an integer argument for these types raises
            // the error.
            if (a.kind == TVarRec::vtExtended) d = FromDouble(a.ext);
            else if (a.kind == TVarRec::vtCurrency) d = FromCurrency(Currency::FromScaled(a.i64));
            else Invalid();
            switch (type) {
            // Defaults are 15 significant and at least 3 exponent digits, so 1234.5 gives
            // "1.23450000000000E+003" when the decimal separator is '.'.
            case 'E': return FloatText(d, ffExponent, precision < 0 ? 15 : precision, 3, 15);
            case 'F': return FloatText(d, ffFixed, 0, precision < 0 ? 2 : precision, 15);
            case 'G': return FloatText(d, ffGeneral, precision < 0 ? 15 : precision, 3, 15);
            case 'N': return FloatText(d, ffNumber, 0, precision < 0 ? 2 : precision, 15);
            default:
                return FloatText(d, ffCurrency, 0, precision < 0 ? FormatSettings.CurrencyDecimals : precision, 15);
            }
        }
        case 'S': {
            const TVarRec a = NextArg(type);
            String s;
            switch (a.kind) {
            case TVarRec::vtString: s = *a.str; break;
            // A null pointer prints as an empty text.
            case TVarRec::vtPChar: s = a.pchar ? a.pchar : ""; break;
            case TVarRec::vtChar: s = String(1, static_cast<char>(a.i64)); break;
            case TVarRec::vtWideString: s = WideToAnsi(*a.wstr); break;
            case TVarRec::vtWideChar: s = WideToAnsi(WideString(1, static_cast<WideChar>(a.i64))); break;
            default: Invalid();
            }
            if (precision >= 0 && precision < static_cast<int>(s.size())) {
                // Cut at a character boundary: never keep half a double-byte character.
                size_t keep = 0;
                while (keep < s.size()) {
                    // With precision 3 and two double-byte characters, the second would end at
                    // byte 4, so only the first 2 bytes stay.
                    size_t n = IsLead(s, keep) ? 2 : 1;
                    if (keep + n > size_t(precision)) break;
                    keep += n;
                }
                s.resize(keep);
            }
            return s;
        }
        case 'P': {
            const TVarRec a = NextArg(type);
            const void* p = a.kind == TVarRec::vtPointer ? a.ptr : a.kind == TVarRec::vtPChar ? a.pchar : nullptr;
            if (a.kind != TVarRec::vtPointer && a.kind != TVarRec::vtPChar) Invalid();
            // Padded to the full pointer width, 16 digits where pointers have 8 bytes.
            return IntToHex(static_cast<UInt64>(reinterpret_cast<uintptr_t>(p)), int(sizeof(void*) * 2));
        }
        default:
            Invalid();
        }
    }

    const String& fmt_;
    const TVarRec* args_;
    Integer count_;
    Integer next_ = 0;
    String variantText_;   // the text of a Variant argument of %s
};

// ---- parsing --------------------------------------------------------------------------

// Splits a number text into its mantissa digits, the position of the decimal point
// within them (after exponent) and the sign. False when the text is not a number.
bool ScanNumber(const String& text, bool& negative, std::string& digits, long& pointPos)
{
    size_t b = 0, e = text.size();
    while (b < e && Byte(text[b]) <= ' ') ++b;
    while (e > b && Byte(text[e - 1]) <= ' ') --e;
    size_t i = b;
    negative = false;
    if (i < e && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    digits.clear();
    long intCount = 0;
    bool point = false;
    for (; i < e; ++i) {
        char c = text[i];
        if (c >= '0' && c <= '9') {
            digits += c;
            // Counts the digits before the separator, leading zeros included.
            if (!point) ++intCount;
        } else if (c == FormatSettings.DecimalSeparator && !point) {
            point = true;
        } else {
            // Anything else ends the mantissa. Thousands separators are not skipped, so a text
            // containing them fails the end test below.
            break;
        }
    }
    if (digits.empty()) return false;
    long exponent = 0;
    if (i < e && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool expNegative = false;
        if (i < e && (text[i] == '+' || text[i] == '-')) expNegative = text[i++] == '-';
        if (i >= e) return false;
        for (; i < e; ++i) {
            if (text[i] < '0' || text[i] > '9') return false;
            // The cap keeps a long exponent from overflowing and is far outside the range of both
            // target types. It also limits how far TryStrToCurr loops.
            exponent = Min(exponent * 10 + (text[i] - '0'), 100000L);
        }
        if (expNegative) exponent = -exponent;
    }
    if (i != e) return false;
    // The value reads as 0.digits times ten to this power. "-12.50e3" gives "1250" and 2 + 3 = 5,
    // which is -12500.
    pointPos = intCount + exponent;
    return true;
}

[[noreturn]] void InvalidFloat(const String& s)
{
    throw EConvertError("'" + s + "' is not a valid floating point value");
}

} // namespace

String Format(const String& fmt, std::initializer_list<TVarRec> args)
{
    // The argument list lives until Run has returned, so the pointer held by Formatter stays
    // valid.
    return Formatter(fmt, args.begin(), static_cast<Integer>(args.size())).Run();
}

String Format(const String& fmt, const TVarRec* args, Integer count)
{
    return Formatter(fmt, args, count).Run();
}

String FloatToStr(Extended v) { return DecimalText(FromDouble(v), ffGeneral, 15, 0); }

String FloatToStrF(Extended v, TFloatFormat format, Integer precision, Integer digits)
{
    return FloatText(FromDouble(v), format, precision, digits, 15);
}

String CurrToStrF(Currency v, TFloatFormat format, Integer digits)
{
    // Currency keeps up to 19 exact digits; the general form shows all of them.
    return FloatText(FromCurrency(v), format, format == ffExponent ? 15 : 19, digits, 19);
}

String CurrToStr(Currency v) { return DecimalText(FromCurrency(v), ffGeneral, 19, 0); }

String FormatFloat(const String& fmt, Extended v) { return FormatPicture(fmt, FromDouble(v), 15); }

String FormatCurr(const String& fmt, Currency v) { return FormatPicture(fmt, FromCurrency(v), 19); }

bool TryStrToFloat(const String& s, Extended& v)
{
    bool negative;
    std::string digits;
    long pointPos;
    if (!ScanNumber(s, negative, digits, pointPos)) return false;
    // Rebuild the number in the C locale's notation for strtod.
    std::string c = negative ? "-0." : "0.";
    c += digits;
    c += 'e';
    c += std::to_string(pointPos);
    const double r = std::strtod(c.c_str(), nullptr);
    // Too large a number is refused and v keeps its old value. One too small for a double is
    // accepted as zero or as the nearest tiny value.
    if (std::isinf(r)) return false;
    v = r;
    return true;
}

Extended StrToFloat(const String& s)
{
    Extended v;
    if (!TryStrToFloat(s, v)) InvalidFloat(s);
    return v;
}

Extended StrToFloatDef(const String& s, Extended def)
{
    Extended v;
    // The default also covers numbers that are too large, not just malformed text.
    return TryStrToFloat(s, v) ? v : def;
}

bool TryStrToCurr(const String& s, Currency& v)
{
    bool negative;
    std::string digits;
    long pointPos;
    if (!ScanNumber(s, negative, digits, pointPos)) return false;
    // The scaled value is the digits with the decimal point moved four places right.
    const long keep = pointPos + 4;
    // The negative side of Int64 reaches one step further than the positive side, so the limit
    // depends on the sign.
    const UInt64 limit = negative ? UInt64(INT64_MAX) + 1 : UInt64(INT64_MAX);
    UInt64 value = 0;
    for (long k = 0; k < keep; ++k) {
        // Places beyond the text count as zeros: "5" has pointPos 1, so keep is 5 and the scaled
        // value is 50000.
        const unsigned d = k < static_cast<long>(digits.size()) ? unsigned(digits[size_t(k)] - '0') : 0;
        // Tests before multiplying whether value * 10 + d would pass the limit, so value itself
        // never overflows.
        if (value > (limit - d) / 10) return false;
        value = value * 10 + d;
    }
    // Round half to even on the digits beyond the fourth decimal.
    if (keep >= 0 && keep < static_cast<long>(digits.size())) {
        const char next = digits[size_t(keep)];
        const bool restNonZero = digits.find_first_not_of('0', size_t(keep) + 1) != std::string::npos;
        // A tie goes to the even neighbour, unlike RoundDigits: "0.00005" gives 0, but "0.00015"
        // gives 0.0002. A nonzero digit after the 5 makes it more than a tie and rounds up. When
        // keep is negative the number is far below half a unit and stays zero.
        if (next > '5' || (next == '5' && (restNonZero || (value & 1)))) {
            if (value == limit) return false;
            ++value;
        }
    }
    // Negating while still unsigned lets the most negative amount through without signed overflow.
    const Int64 scaled = negative ? static_cast<Int64>(UInt64(0) - value) : static_cast<Int64>(value);
    v = Currency::FromScaled(scaled);
    return true;
}

Currency StrToCurr(const String& s)
{
    Currency v;
    if (!TryStrToCurr(s, v)) InvalidFloat(s);
    return v;
}

Currency StrToCurrDef(const String& s, Currency def)
{
    Currency v;
    // Malformed text and amounts outside the currency range both give def.
    return TryStrToCurr(s, v) ? v : def;
}
