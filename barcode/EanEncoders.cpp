/*
 * Turns the digits of EAN-13, EAN-8, UPC-A and UPC-E texts, with an optional add-on, into a string
 * of one character per module: '0' for a space, '1' for a bar and '2' for a bar at guard length.
 * Each main encoder returns an empty string for a text that is too short; otherwise it joins
 * guards and digit codes and records label columns in the Markers of the shared context. The
 * add-on comes last, because its marker is derived from the length of the finished main pattern.
 */
#include "barcode/EncoderParts.h"

namespace plat::barcode {

namespace {

// EAN/UPC digit codes: set A (odd parity), set B (even parity), set C (right half).
const char* const kSetA[10] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                               "0110001", "0101111", "0111011", "0110111", "0001011"};
const char* const kSetB[10] = {"0100111", "0110011", "0011011", "0100001", "0011101",
                               "0111001", "0000101", "0010001", "0001001", "0010111"};
// Set C is set A with every module inverted, and set B is set C read backwards: for 0, 0001101
// becomes 1110010 and then 0100111.
const char* const kSetC[10] = {"1110010", "1100110", "1101100", "1000010", "1011100",
                               "1001110", "1010000", "1000100", "1001000", "1110100"};

// Parity of digits 2 to 7 of an EAN-13 by its first digit.
const char* const kEan13Parity[10] = {"AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB",
                                      "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA"};
// UPC-E parity by the check digit, number system 0 (number system 1 is its inverse).
const char* const kUpcE0Parity[10] = {"BBBAAA", "BBABAA", "BBAABA", "BBAAAB", "BABBAA",
                                      "BAABBA", "BAAABB", "BABABA", "BABAAB", "BAABAB"};
// The row is the checksum worked out in EncodeEanAddOn, which is not drawn as a digit and shows
// only in this parity.
const char* const kAddOn5Parity[10] = {"BBAAA", "BABAA", "BAABA", "BAAAB", "ABBAA",
                                       "AABBA", "AAABB", "ABABA", "ABAAB", "AABAB"};

// A character that is not a digit counts as 0, so the result can index the ten-entry tables
// whatever the text holds.
int Digit(char c) { return c >= '0' && c <= '9' ? c - '0' : 0; }

String Code(char digit, char set)
{
    const int d = Digit(digit);
    return set == 'B' ? kSetB[d] : set == 'C' ? kSetC[d] : kSetA[d];
}

String Slice(const String& text, size_t from, size_t to)  // 1-based, inclusive
{
    // From must be at least 1. An end past the text is cut by substr: positions 15 to 19 of a
    // 16-character text give its last two.
    if (from > text.size()) return String();
    return text.substr(from - 1, to - from + 1);
}

void SetMarkers(EncodeContext& ctx, Integer m1, Integer m2, Integer m3, Integer m4)
{
    ctx.Markers[0] = m1;
    ctx.Markers[1] = m2;
    ctx.Markers[2] = m3;
    ctx.Markers[3] = m4;
}

}  // namespace

String EncodeEanAddOn(EncodeContext& ctx, const String& Digits, Integer MainLength)
{
    String p = "000000000";
    // Nine blank columns separate the add-on from the main symbol, so its 'X' lands on 1-based
    // column MainLength + 10, which is 105 after a 95-column EAN-13.
    ctx.Markers[4] = MainLength + 10;
    p += "X1011";
    if (Digits.size() == 2) {
        const int v = Digit(Digits[0]) * 10 + Digit(Digits[1]);
        static const char* const parity[4] = {"AA", "AB", "BA", "BB"};
        // For 53, v % 4 is 1, so 5 is written in set A and 3 in set B.
        const char* row = parity[v % 4];
        p += Code(Digits[0], row[0]) + "01" + Code(Digits[1], row[1]);
    } else if (Digits.size() == 5) {
        int d[5];
        for (int i = 0; i < 5; ++i) d[i] = Digit(Digits[i]);
        // For 52495 the sum is 3 * (5 + 4 + 5) + 9 * (2 + 9) = 141, so c is 1 and the sets are
        // BABAA.
        const int c = (3 * (d[0] + d[2] + d[4]) + 9 * (d[1] + d[3])) % 10;
        for (int i = 0; i < 5; ++i) {
            if (i > 0) p += "01";
            p += Code(Digits[i], kAddOn5Parity[c][i]);
        }
    }
    return p;
}

String EncodeEan13(EncodeContext& ctx, const String& Text)
{
    // Conversion comes first, so the length test and the indexes below apply to the converted
    // text.
    const String text = (ctx.Type == bcISBN || ctx.Type == bcISSN || ctx.Type == bcISMN ||
                         ctx.Type == bcJAN13)
                            ? IsbnToEan13(Text, ctx.Type)
                            : Text;
    if (text.size() < 13) return String();
    // The first digit gets no bars of its own; it shows only in the sets of the next six: 9 gives
    // ABBABA.
    const char* row = kEan13Parity[Digit(text[0])];
    String p = "202";
    for (int i = 1; i <= 6; ++i) p += Code(text[i], row[i - 1]);
    p += "02020";
    for (int i = 7; i <= 12; ++i) p += Code(text[i], 'C');
    p += "202";
    SetMarkers(ctx, 4, 44, 51, 94);
    // Character 14 separates the add-on and is skipped, whatever it is.
    if (text.size() > 13) p += EncodeEanAddOn(ctx, Slice(text, 15, 19), static_cast<Integer>(p.size()));
    return p;
}

String EncodeEan8(EncodeContext& ctx, const String& Text)
{
    if (Text.size() <= 7) return String();
    String p = "202";
    for (int i = 0; i < 4; ++i) p += Code(Text[i], 'A');
    p += "02020";
    for (int i = 4; i < 8; ++i) p += Code(Text[i], 'C');
    p += "202";
    // Columns count from 1: 3 guard, 28 digit and 5 centre modules put the right half at 37.
    SetMarkers(ctx, 4, 30, 37, 63);
    if (Text.size() > 8) p += EncodeEanAddOn(ctx, Slice(Text, 10, 14), static_cast<Integer>(p.size()));
    return p;
}

String EncodeUpcA(EncodeContext& ctx, const String& Text)
{
    if (Text.size() < 12) return String();
    String p = "202";
    for (int i = 0; i < 6; ++i) p += Code(Text[i], 'A');
    p += "02020";
    for (int i = 6; i < 12; ++i) p += Code(Text[i], 'C');
    p += "202";
    // The outer digits are drawn at guard length.
    const size_t n = p.size();
    // Both loops cover eight columns, one more than a digit. Column 11 opens a set A code and is
    // '0', and column n - 2 is already '2', so the extra column never changes.
    for (size_t m = 4; m <= 11; ++m)
        if (p[m - 1] == '1') p[m - 1] = '2';
    for (size_t m = n - 9; m <= n - 2; ++m)
        if (p[m - 1] == '1') p[m - 1] = '2';
    SetMarkers(ctx, 11, 44, 51, 84);
    ctx.Markers[5] = 96;
    if (ctx.ShowLabels && Text.size() <= 12) p += String(9, ' ');
    if (Text.size() > 12) p += EncodeEanAddOn(ctx, Slice(Text, 14, 18), static_cast<Integer>(p.size()));
    return p;
}

String EncodeUpcE(EncodeContext& ctx, const String& Text)
{
    if (Text.size() < 8) return String();
    const char* row = kUpcE0Parity[Digit(Text[7])];
    String p = "202";
    for (int i = 1; i <= 6; ++i) {
        char set = row[i - 1];
        // Check digit 5 gives BAABBA, which bcUPCE1 swaps to ABBAAB.
        if (ctx.Type == bcUPCE1) set = set == 'A' ? 'B' : 'A';
        p += Code(Text[i], set);
    }
    p += "020202";
    // The six digits form one group, so the second pair of markers is 0.
    SetMarkers(ctx, 4, 44, 0, 0);
    ctx.Markers[5] = 52;
    if (ctx.ShowLabels && Text.size() <= 8) p += String(5, ' ');
    if (Text.size() > 8) p += EncodeEanAddOn(ctx, Slice(Text, 10, 14), static_cast<Integer>(p.size()));
    return p;
}

// ---- the tables, for the report engine's own symbologies ----

const char* EanDigitModules(char set, int digit) { return (set == 'B' ? kSetB : set == 'C' ? kSetC : kSetA)[digit]; }

// The digit is the index as it stands, so the caller must pass 0 to 9.
const char* Ean13ParityRow(int digit) { return kEan13Parity[digit]; }

const char* UpcE0ParityRow(int digit) { return kUpcE0Parity[digit]; }

}  // namespace plat::barcode
