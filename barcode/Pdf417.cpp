/*
 * Builds a PDF417 symbol as numbers, from the text to the codewords of each row. EncodePDF417
 * drives it: it checks the text, compacts it by mode, picks the error-correction level and size,
 * pads the data, appends the correction codewords and cuts the result into rows framed by
 * indicators. The order matters, because compaction relies on checked characters and error
 * correction covers the finished length descriptor and padding. The functions share no state
 * beyond constant tables, and failures are raised as EPdf417Error.
 */
#include "barcode/Pdf417.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

const char* const kPdf417StartPattern = "11111111010101000";
const char* const kPdf417StopPattern = "111111101000101001";

namespace {

// Error correction works modulo this prime, while compacted data uses base 900, leaving 900 to 928
// for latches and padding.
constexpr Integer kMod = 929;
constexpr Integer kPad = 900;
constexpr Integer kByteLatch = 901;
constexpr Integer kByteLatch6 = 924;
constexpr Integer kNumericLatch = 902;

// Text sub-modes and their latch/shift values.
enum SubMode { Upper, Lower, Mixed, Punct };
constexpr Integer kLatchLower = 27;  // also: shift to upper from lower
constexpr Integer kLatchMixed = 28;  // also: latch to upper from mixed
constexpr Integer kLatchPunct = 25;
constexpr Integer kShiftPunct = 29;  // also: latch to upper from punctuation

// A character's index is its value, so the order must not change. Values from 25 up are latches
// and the space, which is 26.
const char kMixedChars[] = "0123456789&\r\t,:#-.$/+%*=^";  // values 0..24
const char kPunctChars[] = ";<>@[\\]_`~!\r\t,:\n-.$/\"|*()?{}'";  // values 0..28

// The character's value in a sub-mode, -1 when it does not exist there.
Integer ValueIn(SubMode mode, char c)
{
    // Punctuation has no space; there 26 is '{', so a space forces a change of sub-mode.
    if (c == ' ' && mode != Punct) return 26;
    switch (mode) {
    case Upper: return c >= 'A' && c <= 'Z' ? c - 'A' : -1;
    case Lower: return c >= 'a' && c <= 'z' ? c - 'a' : -1;
    case Mixed: {
        // strchr would find the terminating zero for a null character and return a value past the
        // table, hence the test of c.
        const char* p = c ? std::strchr(kMixedChars, c) : nullptr;
        return p ? static_cast<Integer>(p - kMixedChars) : -1;
    }
    case Punct: {
        const char* p = c ? std::strchr(kPunctChars, c) : nullptr;
        return p ? static_cast<Integer>(p - kPunctChars) : -1;
    }
    }
    return -1;
}

bool In(SubMode mode, char c) { return ValueIn(mode, c) >= 0; }

// Base-900 digits of a decimal digit string, most significant first.
std::vector<Integer> DecimalToBase900(String number)
{
    // Long division by 900, one base-900 digit per pass, because 45 decimal digits exceed any
    // built-in integer. The remainder of each pass is the next digit from the right: "1123" gives
    // 1, 223.
    std::vector<Integer> digits;
    while (number != "0") {
        String quotient;
        Integer rest = 0;
        for (char c : number) {
            rest = rest * 10 + (c - '0');
            const Integer q = rest / 900;
            rest %= 900;
            // Leading zeros are dropped so that an empty quotient signals the end. q stays a
            // single digit because the previous rest is below 900.
            if (!quotient.empty() || q != 0) quotient += static_cast<char>('0' + q);
        }
        digits.insert(digits.begin(), rest);
        number = quotient.empty() ? String("0") : quotient;
    }
    return digits;
}

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

Integer HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return c - 'a' + 10;
}

bool Accepts(bkPDF417Mode mode, char c)
{
    switch (mode) {
    case bkPDF417Alphanumeric:
        // Each character accepted here has a value in at least one text sub-mode; widening the
        // range without extending the tables would let -1 into the codewords.
        return c == '\t' || c == '\n' || c == '\r' || (c >= 32 && c <= 126);
    case bkPDF417BinaryHex: return IsHexDigit(c);
    case bkPDF417Numeric: return c >= '0' && c <= '9';
    default: return true;
    }
}

// dataCount includes the length descriptor. Above 863, level 6 adds 128 codewords and passes the
// 928 limit, so EncodePDF417 raises its size error.
Integer AutoLevel(Integer dataCount)
{
    if (dataCount <= 40) return 2;
    if (dataCount <= 160) return 3;
    if (dataCount <= 320) return 4;
    if (dataCount <= 863) return 5;
    return 6;
}

Integer RoundUp(Integer n, Integer multiple) { return (n + multiple - 1) / multiple * multiple; }

}  // namespace

Integer PDF417RejectedPosition(const String& Text, bkPDF417Mode Mode)
{
    for (size_t i = 0; i < Text.size(); ++i)
        if (!Accepts(Mode, Text[i])) return static_cast<Integer>(i + 1);
    return 0;
}

void CheckPDF417Text(const String& Text, bkPDF417Mode Mode)
{
    if (const Integer position = PDF417RejectedPosition(Text, Mode))
        throw EPdf417Error("Bad char in PDF417, position %d, char : %s", {position, String(1, Text[position - 1])});
}

// Text must hold only characters accepted by bkPDF417Alphanumeric. Values 0..29 are collected
// first, then packed in pairs as 30 * first + second. No mode latch is written because a symbol
// starts in text compaction, upper case. "Ab1" gives 0, 27, 1, 28, 1 and the filler 29, hence
// codewords 27, 58, 59.
std::vector<Integer> PDF417TextCompaction(const String& Text)
{
    std::vector<Integer> values;
    SubMode mode = Upper;
    for (size_t i = 0; i < Text.size(); ++i) {
        const char c = Text[i];
        const bool hasNext = i + 1 < Text.size();
        const bool nextInPunct = hasNext && In(Punct, Text[i + 1]);
        // Writes the switch values, then c in the target sub-mode. Without latch the switch is a
        // shift: mode stays, and the next character is read in the old sub-mode.
        auto emit = [&](std::initializer_list<Integer> prefix, SubMode target, bool latch) {
            values.insert(values.end(), prefix);
            values.push_back(ValueIn(target, c));
            if (latch) mode = target;
        };
        // A punctuation character reached from upper, lower or mixed: latch when the next
        // one is punctuation too, else shift for this one.
        auto toPunct = [&](std::initializer_list<Integer> latchPrefix) {
            if (nextInPunct) emit(latchPrefix, Punct, true);
            else emit({kShiftPunct}, Punct, false);
        };
        if (In(mode, c)) {
            values.push_back(ValueIn(mode, c));
            continue;
        }
        switch (mode) {
        case Upper:
            if (In(Mixed, c)) emit({kLatchMixed}, Mixed, true);
            else if (In(Punct, c)) toPunct({kLatchMixed, kLatchPunct});
            else emit({kLatchLower}, Lower, true);
            break;
        case Lower:
            if (In(Upper, c)) {
                // Upper has no direct latch from lower, so the route is through mixed, 28 twice. A
                // single capital takes the one-value shift instead; a following space counts as
                // upper.
                if (hasNext && In(Upper, Text[i + 1])) emit({kLatchMixed, kLatchMixed}, Upper, true);
                else emit({kLatchLower}, Upper, false);
            } else if (In(Mixed, c)) emit({kLatchMixed}, Mixed, true);
            else toPunct({kLatchMixed, kLatchPunct});
            break;
        case Mixed:
            if (In(Upper, c)) emit({kLatchMixed}, Upper, true);
            else if (In(Lower, c)) emit({kLatchLower}, Lower, true);
            else toPunct({kLatchPunct});
            break;
        case Punct:
            if (In(Upper, c)) emit({kShiftPunct}, Upper, true);
            else if (In(Lower, c)) emit({kShiftPunct, kLatchLower}, Lower, true);
            else emit({kShiftPunct, kLatchMixed}, Mixed, true);
            break;
        }
    }
    // A trailing 29 completes the last pair and adds no character.
    if (values.size() % 2 != 0) values.push_back(kShiftPunct);
    std::vector<Integer> codewords;
    for (size_t i = 0; i < values.size(); i += 2) codewords.push_back(30 * values[i] + values[i + 1]);
    return codewords;
}

std::vector<Integer> PDF417ByteCompaction(const String& Bytes)
{
    // 924 announces that the byte count is a multiple of six, 901 that single bytes follow the
    // groups. Empty input yields 924 alone.
    std::vector<Integer> codewords{Bytes.size() % 6 == 0 ? kByteLatch6 : kByteLatch};
    size_t i = 0;
    for (; i + 6 <= Bytes.size(); i += 6) {
        uint64_t n = 0;
        // Six bytes are 48 bits, which fit in five base-900 digits. The unsigned cast keeps bytes
        // above 127 from being sign-extended over the others.
        for (size_t j = 0; j < 6; ++j) n = (n << 8) | static_cast<unsigned char>(Bytes[i + j]);
        Integer group[5];
        for (int j = 4; j >= 0; --j) {
            group[j] = static_cast<Integer>(n % 900);
            n /= 900;
        }
        codewords.insert(codewords.end(), group, group + 5);
    }
    for (; i < Bytes.size(); ++i) codewords.push_back(static_cast<unsigned char>(Bytes[i]));
    return codewords;
}

std::vector<Integer> PDF417NumericCompaction(const String& Digits)
{
    std::vector<Integer> codewords{kNumericLatch};
    for (size_t i = 0; i < Digits.size(); i += 44) {
        // The leading 1 preserves leading zeros: "007" becomes 1007 and gives 1, 107. A full group
        // of 44 digits takes 15 codewords.
        const std::vector<Integer> group = DecimalToBase900(String(1, '1').append(Digits, i, 44));
        codewords.insert(codewords.end(), group.begin(), group.end());
    }
    return codewords;
}

String PDF417HexToBytes(const String& Hex)
{
    const String digits = Hex.size() % 2 != 0 ? "0" + Hex : Hex;
    String bytes;
    for (size_t i = 0; i < digits.size(); i += 2)
        bytes += static_cast<char>(16 * HexValue(digits[i]) + HexValue(digits[i + 1]));
    return bytes;
}

// Level 0 has the roots 3 and 9: (x - 3)(x - 9) = x^2 - 12x + 27, returned as 27, 917 since -12 is
// 917 modulo 929.
std::vector<Integer> PDF417ECCoefficients(Integer Level)
{
    // Product of (x - 3^i), i = 1..k, kept as the coefficients below the leading 1.
    const Integer k = 2 << Level;
    std::vector<Integer> poly{1};  // constant term first
    Integer root = 1;
    for (Integer i = 1; i <= k; ++i) {
        root = root * 3 % kMod;
        std::vector<Integer> next(poly.size() + 1, 0);
        for (size_t j = 0; j < poly.size(); ++j) {
            next[j + 1] = (next[j + 1] + poly[j]) % kMod;
            // Adding kMod before the final remainder keeps the difference from going negative.
            next[j] = (next[j] + kMod - poly[j] * root % kMod) % kMod;
        }
        poly = std::move(next);
    }
    poly.pop_back();
    return poly;
}

// Divides the data polynomial by the generator in a shift register, e[k - 1] being the highest
// term. The result is the negated remainder, highest term first: data {1} at level 0 gives 917,
// 27.
std::vector<Integer> PDF417ErrorCorrection(const std::vector<Integer>& Data, Integer Level)
{
    const std::vector<Integer> c = PDF417ECCoefficients(Level);
    const size_t k = c.size();
    std::vector<Integer> e(k, 0);
    for (Integer d : Data) {
        const Integer t = (d + e[k - 1]) % kMod;
        // Runs downwards because e[j] needs the old e[j - 1].
        for (size_t j = k - 1; j >= 1; --j) e[j] = (e[j - 1] + kMod - t * c[j] % kMod) % kMod;
        e[0] = (kMod - t * c[0] % kMod) % kMod;
    }
    std::vector<Integer> result;
    // Zero is kept as it is, since 929 - 0 would not be a valid codeword.
    for (size_t j = k; j-- > 0;) result.push_back(e[j] != 0 ? kMod - e[j] : 0);
    return result;
}

// Row is 0-based. Three consecutive rows carry the row count, level and column count between them;
// the right indicator carries the same values in another order. With 10 rows, 4 columns and level
// 2, rows 0 to 2 give 3, 6, 3 and row 4 gives 36.
Integer PDF417LeftIndicator(Integer Row, Integer Rows, Integer Cols, Integer Level)
{
    const Integer base = 30 * (Row / 3);
    switch (Row % 3) {
    case 0: return base + (Rows - 1) / 3;
    case 1: return base + 3 * Level + (Rows - 1) % 3;
    default: return base + Cols - 1;
    }
}

Integer PDF417RightIndicator(Integer Row, Integer Rows, Integer Cols, Integer Level)
{
    const Integer base = 30 * (Row / 3);
    switch (Row % 3) {
    case 0: return base + Cols - 1;
    case 1: return base + (Rows - 1) / 3;
    default: return base + 3 * Level + (Rows - 1) % 3;
    }
}

String PDF417PatternString(Word Stored)
{
    String modules = "1";
    for (int bit = 15; bit >= 0; --bit) modules += (Stored >> bit) & 1 ? '1' : '0';
    return modules;
}

Integer PDF417PatternCluster(const String& Modules)
{
    if (Modules.size() != 17 || Modules[0] != '1') return -1;
    std::vector<Integer> widths;
    for (size_t i = 0; i < Modules.size(); ++i) {
        if (Modules[i] != '0' && Modules[i] != '1') return -1;
        if (i == 0 || Modules[i] != Modules[i - 1]) widths.push_back(0);
        ++widths.back();
    }
    if (widths.size() != 8 || Modules.back() != '0') return -1;
    for (Integer w : widths)
        if (w > 6) return -1;
    // Bars sit at the even indexes. The difference can be negative, hence the + 9. Widths
    // 3,1,1,1,1,1,3,6 give 3 - 1 + 1 - 3 = 0, cluster 0.
    const Integer k = ((widths[0] - widths[2] + widths[4] - widths[6]) % 9 + 9) % 9;
    return k % 3 == 0 ? k : -1;
}

TPdf417Symbol EncodePDF417(const String& Text, Integer Cols, Integer Rows, bkPDF417Mode Mode,
                           bkPDF417ErrorCorrection SecurityLevel)
{
    CheckPDF417Text(Text, Mode);
    std::vector<Integer> data{0};  // the length descriptor's place
    std::vector<Integer> compacted;
    switch (Mode) {
    case bkPDF417Alphanumeric: compacted = PDF417TextCompaction(Text); break;
    case bkPDF417BinaryHex: compacted = PDF417ByteCompaction(PDF417HexToBytes(Text)); break;
    case bkPDF417Numeric: compacted = PDF417NumericCompaction(Text); break;
    default: compacted = PDF417ByteCompaction(Text); break;
    }
    data.insert(data.end(), compacted.begin(), compacted.end());

    TPdf417Symbol symbol;
    // b counts the descriptor, so the level and size checks below include it.
    const Integer b = static_cast<Integer>(data.size());
    symbol.Level = SecurityLevel == bkPDF417AutoEC ? AutoLevel(b) : SecurityLevel - bkPDF417Error0;
    const Integer k = 2 << symbol.Level;
    if (b + k > kPdf417MaxCodewords)
        throw EPdf417Error("PDF417 text needs %d codewords, a symbol holds %d",
                           {b + k, kPdf417MaxCodewords});

    // Size: the total is a whole number of rows of data columns, and within the limits.
    Integer total = 0;
    if (Cols < 1 && Rows < 1) Cols = 20;
    if (Cols > 0) {
        symbol.Cols = std::min(Cols, kPdf417MaxCols);
        // With 7 data and 8 correction codewords in 4 columns, 15 rounds up to 16, giving 4 rows.
        // The minimum of 3 rows can raise the total further.
        total = std::max(RoundUp(b + k, symbol.Cols), kPdf417MinRows * symbol.Cols);
        symbol.Rows = total / symbol.Cols;
    } else {
        symbol.Rows = std::clamp(Rows, kPdf417MinRows, kPdf417MaxRows);
        total = RoundUp(b + k, symbol.Rows);
        symbol.Cols = total / symbol.Rows;
    }
    // Rounding can break a limit that b + k alone kept: 925 codewords in 30 columns become 930.
    if (symbol.Rows > kPdf417MaxRows || symbol.Cols > kPdf417MaxCols || total > kPdf417MaxCodewords)
        throw EPdf417Error("PDF417 text needs %d codewords, too many for %d rows of %d columns",
                           {b + k, symbol.Rows, symbol.Cols});

    // total is at least b + k, so this only pads and never cuts data. The descriptor counts
    // itself, the data and the padding, but not the correction codewords.
    data.resize(total - k, kPad);
    data[0] = static_cast<Integer>(data.size());
    symbol.Codewords = data;
    const std::vector<Integer> ec = PDF417ErrorCorrection(data, symbol.Level);
    symbol.Codewords.insert(symbol.Codewords.end(), ec.begin(), ec.end());

    for (Integer r = 0; r < symbol.Rows; ++r) {
        std::vector<Integer> row{PDF417LeftIndicator(r, symbol.Rows, symbol.Cols, symbol.Level)};
        const auto first = symbol.Codewords.begin() + r * symbol.Cols;
        row.insert(row.end(), first, first + symbol.Cols);
        row.push_back(PDF417RightIndicator(r, symbol.Rows, symbol.Cols, symbol.Level));
        symbol.RowCodewords.push_back(std::move(row));
    }
    return symbol;
}

Integer PDF417SymbolWidth(const String& Text, Integer Cols, Integer Rows, Boolean Truncated,
                          bkPDF417Mode Mode, bkPDF417ErrorCorrection SecurityLevel)
{
    // Encodes the whole symbol to learn its columns, so it raises the same errors as EncodePDF417.
    const Integer cols = EncodePDF417(Text, Cols, Rows, Mode, SecurityLevel).Cols;
    // 69 is start 17, two indicators of 17 and stop 18; truncated, 35 is start, left indicator and
    // one bar module.
    return 17 * cols + (Truncated ? 35 : 69);
}
