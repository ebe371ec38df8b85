/*
 * Builds module patterns for Code 39, Code 93, Code 128, Codabar and Code 11, plus the variants
 * that reuse them. An encoder takes the text, looks its characters up in a constant table of
 * element widths, and expands these into runs of '1' or '2' for dark and '0' for light. Start and
 * stop codes use '2', so they are drawn as guards. Along the way most encoders record in
 * ctx.Markers the 1-based modules where the label text begins and ends. Check characters are
 * computed from table values and appended after the data. The accessors at the end hand out the
 * same tables.
 */
#include "barcode/EncoderParts.h"

#include "barcode/EanSpecs.h"

#include <vector>

namespace plat::barcode {

namespace {

// Code 39: nine elements (bar, space, ... bar), '1' = wide.
struct Code39Char { char Ch; const char* Wide; };
// Three of the nine elements are wide, so a character takes 6 + 3 * 2 = 12 modules. '0' is
// "000110100": 1 0 1 00 11 0 11 0 1, giving "101001101101". The entry for '*' has the same shape
// as the start and stop codes in EncodeCode39.
const Code39Char kCode39[] = {
    {'0', "000110100"}, {'1', "100100001"}, {'2', "001100001"}, {'3', "101100000"},
    {'4', "000110001"}, {'5', "100110000"}, {'6', "001110000"}, {'7', "000100101"},
    {'8', "100100100"}, {'9', "001100100"}, {'A', "100001001"}, {'B', "001001001"},
    {'C', "101001000"}, {'D', "000011001"}, {'E', "100011000"}, {'F', "001011000"},
    {'G', "000001101"}, {'H', "100001100"}, {'I', "001001100"}, {'J', "000011100"},
    {'K', "100000011"}, {'L', "001000011"}, {'M', "101000010"}, {'N', "000010011"},
    {'O', "100010010"}, {'P', "001010010"}, {'Q', "000000111"}, {'R', "100000110"},
    {'S', "001000110"}, {'T', "000010110"}, {'U', "110000001"}, {'V', "011000001"},
    {'W', "111000000"}, {'X', "010010001"}, {'Y', "110010000"}, {'Z', "011010000"},
    {'-', "010000101"}, {'.', "110000100"}, {' ', "011000100"}, {'*', "010010100"},
    {'$', "010101000"}, {'/', "010100010"}, {'+', "010001010"}, {'%', "000101010"},
};

// Bars and spaces alternate from a bar; narrow = 1 module, wide = 2.
String WideNarrow(const char* wide, char dark = '1')
{
    // Even indexes are bars and odd ones spaces. The codes passed in have an odd number of
    // elements, so they end with a bar and callers append a "0" to separate characters.
    String out;
    for (int i = 0; wide[i]; ++i) {
        const char m = i % 2 == 0 ? dark : '0';
        out.append(wide[i] == '1' ? 2 : 1, m);
    }
    return out;
}

// Bars and spaces alternate from a bar; each digit is the element's width in modules.
String Widths(const char* widths, char dark = '1')
{
    // "131112" becomes 1 000 1 0 1 00, which is "100010100". A six-element code ends with its own
    // space, so Code 93 and Code 128 characters need no added gap.
    String out;
    for (int i = 0; widths[i]; ++i) out.append(static_cast<size_t>(widths[i] - '0'), i % 2 == 0 ? dark : '0');
    return out;
}

const char* Code39Wide(char c)
{
    for (const Code39Char& e : kCode39)
        if (e.Ch == c) return e.Wide;
    // Null tells the caller that the character has no code; EncodeCode39 then leaves it out.
    return nullptr;
}

// Full-ASCII sequences shared by Code 39 and Code 93 (written with the Code 39 shift
// characters '$', '%', '/', '+'), for codes 0 to 127.
String FullAsciiSequence(unsigned char c)
{
    // Code 0 is "%U", 1 to 26 are "$A" to "$Z", and 27 to 31 are "%A" to "%E".
    static const char* const low[32] = {
        "%U", "$A", "$B", "$C", "$D", "$E", "$F", "$G", "$H", "$I", "$J", "$K", "$L", "$M", "$N", "$O",
        "$P", "$Q", "$R", "$S", "$T", "$U", "$V", "$W", "$X", "$Y", "$Z", "%A", "%B", "%C", "%D", "%E"};
    if (c < 32) return low[c];
    if (c == ' ' || c == '-' || c == '.' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))
        return String(1, static_cast<char>(c));
    if (c >= 'a' && c <= 'z') return String("+") + static_cast<char>(c - 32);
    // Covers codes 33 to 44: '!' gives "/A" and ',' gives "/L". The shift characters '$', '%' and
    // '+' fall in this range, so as data they become pairs and cannot be mistaken for a shift.
    if (c >= '!' && c <= ',') return String("/") + static_cast<char>('A' + (c - '!'));
    switch (c) {
    case '/': return "/O";
    case ':': return "/Z";
    case ';': return "%F";
    case '<': return "%G";
    case '=': return "%H";
    case '>': return "%I";
    case '?': return "%J";
    case '@': return "%V";
    case '[': return "%K";
    case '\\': return "%L";
    case ']': return "%M";
    case '^': return "%N";
    case '_': return "%O";
    case '`': return "%W";
    case '{': return "%P";
    case '|': return "%Q";
    case '}': return "%R";
    case '~': return "%S";
    default: return "%T";  // delete
    }
}

// Code 93 values 0..46 in the order of the type's character set; six element widths.
const char* const kCode93Set = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%&\"()";
// Indexed by the position in kCode93Set, so both tables must keep the same order. The widths of an
// entry add up to 9 modules.
const char* const kCode93[47] = {
    "131112", "111213", "111312", "111411", "121113", "121212", "121311", "111114", "131211",
    "141111", "211113", "211212", "211311", "221112", "221211", "231111", "112113", "112212",
    "112311", "122112", "132111", "111123", "111222", "111321", "121122", "131121", "212112",
    "212211", "211122", "211221", "221121", "222111", "112122", "112221", "122121", "123111",
    "121131", "311112", "311211", "321111", "112131", "113121", "211131", "121221", "312111",
    "311121", "122211"};

int Code93Value(char c)
{
    for (int i = 0; i < 47; ++i)
        if (kCode93Set[i] == c) return i;
    // Outside the set; EncodeCode93 drops such characters, because -1 must not be used as an index
    // into kCode93.
    return -1;
}

// The weighted sum of a check character: weights 1, 2 ... maxWeight from the rightmost
// value, then again from 1.
int CyclingWeightedSum(const std::vector<int>& values, int maxWeight)
{
    // Values 3, 4, 5 with maxWeight 2 give 5 * 1 + 4 * 2 + 3 * 1 = 16.
    int sum = 0;
    int w = 1;
    for (size_t i = values.size(); i-- > 0;) {
        sum += values[i] * w;
        w = w == maxWeight ? 1 : w + 1;
    }
    return sum;
}

// Code 93 check character over the values: weights cycling at maxWeight, modulo 47.
int Code93Check(const std::vector<int>& values, int maxWeight) { return CyclingWeightedSum(values, maxWeight) % 47; }

String Code93Pattern(EncodeContext& ctx, std::vector<int> values)
{
    // Nine modules of start code, so the data begins at module 10. The closing string is the same
    // code plus one final bar.
    String p = "202022220";
    ctx.Markers[0] = static_cast<Integer>(p.size()) + 1;
    // Both check characters are part of the symbology: a reader refuses a symbol without them.
    const size_t dataCount = values.size();
    // The order matters: the second check is computed over the data and the first check. For "A"
    // (value 10) the first is 10 and the second is 10 * 1 + 10 * 2 = 30.
    values.push_back(Code93Check(values, 20));
    values.push_back(Code93Check(values, 15));
    for (size_t i = 0; i < values.size(); ++i) {
        p += Widths(kCode93[values[i]]);
        // The label range ends with the last data character, so the two check characters stay
        // outside it.
        if (i + 1 == dataCount) ctx.Markers[1] = static_cast<Integer>(p.size()) - 1;
    }
    return p + "2020222202";
}

// Code 128 values 0..106 as six element widths (106 = stop, seven elements).
const char* const kCode128[107] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212",
    "221213", "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221",
    "223211", "221132", "221231", "213212", "223112", "312131", "311222", "321122", "321221",
    "312212", "322112", "322211", "212123", "212321", "232121", "111323", "131123", "131321",
    "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331", "132131",
    "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131",
    "311123", "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111",
    "111224", "111422", "121124", "121421", "141122", "141221", "112214", "112412", "122114",
    "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111", "111242",
    "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232", "2331112"};

// Values 98 to 102 act as controls here and 103 to 105 choose the starting set. EncodeCode128
// relies on the start values being the highest it looks up in its loop, since it draws values from
// kStartA on as guards.
enum : int { kShift = 98, kCodeC = 99, kCodeB = 100, kCodeA = 101, kFnc1 = 102,
             kStartA = 103, kStartB = 104, kStartC = 105 };

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsControl(unsigned char c) { return c < 32; }
bool IsLower(unsigned char c) { return c >= 96 && c <= 126; }

// Sets A and B share the values of codes 32 to 95: 'A' is 33 in both. Control codes go to 64 and
// up, so a tab (9) is 73. The caller must already have selected a set that holds the character.
int ValueAB(unsigned char c) { return c >= 32 ? c - 32 : c + 64; }

}  // namespace

// Returns the start value and the data values, without check or stop; empty text gives an empty
// vector. The state variable follows the set a reader would be in, and a shift leaves it unchanged
// because it covers one character only.
std::vector<int> Code128Values(const String& text)
{
    const size_t n = text.size();
    auto at = [&](size_t a) { return static_cast<unsigned char>(text[a]); };  // 0-based
    // Runs of fewer than four digits count as 0, so they stay in the current set instead of paying
    // for a switch to C.
    auto run = [&](size_t a) {
        size_t r = 0;
        while (a + r < n && IsDigit(at(a + r))) ++r;
        return r >= 4 ? r : 0;
    };
    std::vector<int> v;
    char state = 'B';
    // Emits what is needed before x can be written with ValueAB. Codes 32 to 95 need a switch only
    // from C, since A and B encode them alike.
    auto switchFor = [&](unsigned char x) {
        if (IsControl(x)) {
            if (state == 'B') v.push_back(kShift);
            else if (state == 'C') {
                v.push_back(kCodeB);
                v.push_back(kShift);
                state = 'B';
            }
        } else if (x <= 95) {
            if (state == 'C') {
                v.push_back(kCodeB);
                state = 'B';
            }
        } else if (state == 'A' || state == 'C') {
            v.push_back(kCodeB);
            state = 'B';
        }
    };
    // Two digits make one value, so "12" becomes 12. A last odd digit is left to the caller.
    auto pairs = [&](size_t a, size_t len) {
        for (size_t i = 0; i + 1 < len; i += 2) v.push_back((at(a + i) - '0') * 10 + (at(a + i + 1) - '0'));
    };

    size_t a = 0;
    if (n == 0) return v;
    // "12345" gives 105, 12, 34, then 100 (to set B) and 21 for the '5'.
    if (const size_t r = run(0)) {
        v.push_back(kStartC);
        state = 'C';
        pairs(0, r);
        if (r % 2 == 1) {
            switchFor(at(r - 1));
            v.push_back(ValueAB(at(r - 1)));
        }
        a = r;
    } else if (n >= 2 && IsControl(at(0)) && IsLower(at(1))) {
        // Starting in A writes the control character directly, and the switch to B then serves the
        // lowercase letter and what follows.
        v.push_back(kStartA);
        v.push_back(ValueAB(at(0)));
        v.push_back(kCodeB);
        v.push_back(ValueAB(at(1)));
        state = 'B';
        a = 2;
    } else {
        v.push_back(kStartB);
    }

    while (a < n) {
        const unsigned char x = at(a);
        if (size_t r = run(a)) {
            if (state != 'C') {
                // The odd digit goes first, in the current set, so that an even number remains for
                // C. "A12345" becomes 104, 33, 17, 99, 23, 45.
                if (r % 2 == 1) {
                    switchFor(x);
                    v.push_back(ValueAB(x));
                    ++a;
                    --r;
                }
                v.push_back(kCodeC);
                state = 'C';
            }
            pairs(a, r);
            a += r;
        } else if (state == 'B' && IsControl(x)) {
            // One lowercase letter between two control characters: shifting each control character
            // keeps set B and avoids switching to A and back.
            if (a + 2 < n && IsLower(at(a + 1)) && IsControl(at(a + 2))) {
                v.insert(v.end(), {kShift, ValueAB(x), ValueAB(at(a + 1)), kShift, ValueAB(at(a + 2))});
                a += 3;
            } else {
                v.push_back(kCodeA);
                v.push_back(ValueAB(x));
                state = 'A';
                ++a;
            }
        } else if (state == 'A' && IsLower(x)) {
            // The mirror case in set A: a control character between two lowercase letters, which
            // are shifted one at a time.
            if (a + 2 < n && IsControl(at(a + 1)) && IsLower(at(a + 2))) {
                v.insert(v.end(), {kShift, ValueAB(x), ValueAB(at(a + 1)), kShift, ValueAB(at(a + 2))});
                a += 3;
            } else {
                v.push_back(kShift);
                v.push_back(ValueAB(x));
                ++a;
            }
        } else if (state == 'C' && !IsDigit(x)) {
            if (IsControl(x) && a + 1 < n && IsLower(at(a + 1))) {
                v.insert(v.end(), {kCodeA, ValueAB(x), kShift, ValueAB(at(a + 1))});
                state = 'A';
                a += 2;
            } else {
                // The position does not advance: the same character is taken up again on the next
                // pass, now in set B.
                v.push_back(kCodeB);
                state = 'B';
            }
        } else {
            switchFor(x);
            v.push_back(ValueAB(x));
            ++a;
        }
    }
    return v;
}

namespace {

// Codabar: seven elements, '1' = wide.
const char* CodabarWide(char c)
{
    switch (c) {
    case '0': return "0000011";
    case '1': return "0000110";
    case '2': return "0001001";
    case '3': return "1100000";
    case '4': return "0010010";
    case '5': return "1000010";
    case '6': return "0100001";
    case '7': return "0100100";
    case '8': return "0110000";
    case '9': return "1001000";
    case '-': return "0001100";
    case '$': return "0011000";
    case ':': return "1000101";
    case '/': return "1010001";
    case '.': return "1010100";
    case '+': return "0010101";
    case 'A': case 'a': case 'T': case 't': return "0011010";
    case 'B': case 'b': case 'N': case 'n': return "0101001";
    case 'C': case 'c': case '*': return "0001011";
    case 'D': case 'd': case 'E': case 'e': return "0001110";
    default: return nullptr;
    }
}

// The start/stop characters A to D and their other names.
bool IsCodabarStartStop(char c)
{
    // The length excludes the terminating zero, so a zero character in the text is not taken for a
    // start or stop.
    static const char kStartStop[] = "AaTtBbNnCc*DdEe";
    return std::char_traits<char>::find(kStartStop, sizeof kStartStop - 1, c) != nullptr;
}

String CodabarCode(char c)
{
    const char* w = CodabarWide(c);
    // An unknown character gives an empty string, without even the separating gap.
    return w ? WideNarrow(w) + "0" : String();
}

// Code 11: five elements, '1' = wide; value 10 is '-'.
const char* const kCode11Set = "0123456789-";
const char* const kCode11[11] = {"00001", "10001", "01001", "11000", "00101", "10100",
                                 "01100", "00011", "10010", "10000", "00100"};

// The check character of a text: its values weighted 1, 2 ... maxWeight from the right and
// then again from 1 (the symbology's C character cycles at 10, its K character at 9).
char Code11Check(const String& text, int maxWeight)
{
    std::vector<int> values;
    for (char c : text) {
        const char* p = std::char_traits<char>::find(kCode11Set, 11, c);
        // A character outside the set counts as 0. For "12" the first check is 2 * 1 + 1 * 2 = 4,
        // and the second, over "124", is 4 + 4 + 3 = 11, modulo 11 = 0.
        values.push_back(p ? static_cast<int>(p - kCode11Set) : 0);
    }
    return kCode11Set[CyclingWeightedSum(values, maxWeight) % 11];
}

}  // namespace

String EncodeCode39(EncodeContext& ctx, const String& Text)
{
    // The '*' code in guard modules plus its gap, 13 modules in all, so the first label group
    // starts at module 14.
    String p = "2002022022020";
    ctx.Markers[0] = static_cast<Integer>(p.size()) + 1;
    for (char c : Text) {
        if (const char* w = Code39Wide(c)) p += WideNarrow(w) + "0";
    }
    // One less than the length, because the last module is the gap after the last character.
    ctx.Markers[1] = static_cast<Integer>(p.size()) - 1;
    return p + "200202202202";
}

String EncodeCode39Full(EncodeContext& ctx, const String& Text)
{
    String s;
    for (char c : Text) {
        const auto u = static_cast<unsigned char>(c);
        // 'a' becomes "+A", which takes two symbols. Code 128 is treated as delete (127), and
        // higher codes are left out. The markers then span the expanded symbols.
        if (u <= 128) s += FullAsciiSequence(u == 128 ? 127 : u);
    }
    return EncodeCode39(ctx, s);
}

String EncodePzn(EncodeContext& ctx, const String& Text)
{
    // The hyphen is encoded as the first data character, so the label range includes its symbol.
    return EncodeCode39(ctx, "-" + Text);
}

String EncodeCode93(EncodeContext& ctx, const String& Text)
{
    std::vector<int> values;
    for (char c : Text) {
        const int v = Code93Value(c);
        if (v >= 0) values.push_back(v);
    }
    return Code93Pattern(ctx, values);
}

String EncodeCode93Full(EncodeContext& ctx, const String& Text)
{
    std::vector<int> values;
    for (char c : Text) {
        const auto u = static_cast<unsigned char>(c);
        if (u > 127) continue;
        const String seq = FullAsciiSequence(u);
        if (seq.size() == 2) {
            // The four shift characters have values of their own.
            const char shift = seq[0] == '$' ? '&' : seq[0] == '%' ? '"' : seq[0] == '/' ? '(' : ')';
            // kCode93Set holds '&', '"', '(' and ')' in place of the shifts. 'a' expands to "+A"
            // and gives the values 46 and 10.
            values.push_back(Code93Value(shift));
        }
        values.push_back(Code93Value(seq.back()));
    }
    return Code93Pattern(ctx, values);
}

String EncodeCode128(EncodeContext& ctx, const String& Text, Boolean Ean128)
{
    std::vector<int> v = Code128Values(Text);
    if (v.empty()) return String();
    // FNC1 goes directly behind the start value and before the sum below, so it takes weight 1 in
    // the check and moves the data up by one.
    if (Ean128) v.insert(v.begin() + 1, kFnc1);
    // The start symbol is 11 modules wide, so the next symbol begins at 12. The end is taken
    // before the check value is appended, which keeps that out of the label range.
    ctx.Markers[0] = 12;
    ctx.Markers[1] = 11 * static_cast<Integer>(v.size()) - 1;
    // The modulo-103 check is part of the symbology, whatever AutoCheckDigit says.
    long sum = v[0];
    // The start value counts once and the others by their position. "A" gives 104 + 1 * 33 = 137,
    // modulo 103 = 34.
    for (size_t i = 1; i < v.size(); ++i) sum += static_cast<long>(i) * v[i];
    v.push_back(static_cast<int>(sum % 103));
    String p;
    for (int value : v) p += Widths(kCode128[value], value >= kStartA ? '2' : '1');
    return p + Widths(kCode128[106], '2');
}

String EncodeCodabar(EncodeContext& ctx, const String& Text)
{
    // A text that begins and ends with start/stop characters carries its own; any other
    // text is framed with A ... A.
    String start = "A", data = Text, stop = "A";
    // Both ends must qualify and be two separate characters; a lone "A" is therefore data and gets
    // framed.
    if (Text.size() >= 2 && IsCodabarStartStop(Text.front()) && IsCodabarStartStop(Text.back())) {
        start = Text.substr(0, 1);
        data = Text.substr(1, Text.size() - 2);
        stop = Text.substr(Text.size() - 1);
    }
    String p = WideNarrow(CodabarWide(start[0]), '2') + "0";
    ctx.Markers[0] = static_cast<Integer>(p.size()) + 1;
    for (char c : data) p += CodabarCode(c);
    ctx.Markers[1] = static_cast<Integer>(p.size()) - 1;
    if (ctx.AutoCheckDigit) {
        // The optional check character: the character of the type's character set at the
        // sum of the text's positions in that set, modulo 16 (always one of the first 16,
        // the data characters). It stands before the stop character.
        const String charset = GetBarcodeTypeInfo(ctx.Type).Charset;
        size_t sum = 0;
        // find returns a huge value for a character outside the set; Min limits it to the set's
        // length.
        for (char c : Text) sum += Min(charset.find(c), charset.size());
        p += CodabarCode(charset[sum % 16]);
    }
    return p + WideNarrow(CodabarWide(stop[0]), '2');
}

String EncodeAbcCodabar(EncodeContext& ctx, const String& Text)
{
    String p;
    // A blank is 12 light modules. No start or stop is added: the text has to bring its own.
    for (char c : Text) p += c == ' ' ? String(12, '0') : CodabarCode(c);
    ctx.Markers[0] = 1;
    ctx.Markers[1] = static_cast<Integer>(p.size()) - 1;
    return p;
}

String EncodeCodabarMonarch(EncodeContext&, const String& Text)
{
    String p;
    for (char c : Text) p += CodabarCode(c);
    return p;
}

String EncodeCode11(EncodeContext& ctx, const String& Text)
{
    // Two check characters: C over the text, then K over the text with C.
    String text = Text;
    // The second call must see the first check character, so these two lines cannot be swapped or
    // merged.
    text += Code11Check(text, 10);
    text += Code11Check(text, 9);
    String p = "20220020";
    ctx.Markers[0] = static_cast<Integer>(p.size()) + 1;
    for (size_t i = 0; i < text.size(); ++i) {
        const char* at = std::char_traits<char>::find(kCode11Set, 11, text[i]);
        if (at) p += WideNarrow(kCode11[at - kCode11Set]) + "0";
        // Compares with Text, the parameter, not the extended local text, so the label range stops
        // before the two check characters.
        if (i + 1 == Text.size()) ctx.Markers[1] = static_cast<Integer>(p.size()) - 1;
    }
    return p + "2022002";
}

// ---- the tables, for the report engine's own symbologies ----

const char* Code39Elements(char c) { return Code39Wide(c); }

String FullAsciiText(unsigned char c) { return FullAsciiSequence(c); }

// Null for values outside 0 to 46, so a caller can pass the -1 of a failed lookup.
const char* Code93Widths(int value) { return value >= 0 && value < 47 ? kCode93[value] : nullptr; }

// Value 106 returns seven widths; the others return six.
const char* Code128Widths(int value) { return value >= 0 && value < 107 ? kCode128[value] : nullptr; }

const char* CodabarElements(char c) { return CodabarWide(c); }

}  // namespace plat::barcode
