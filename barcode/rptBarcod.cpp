/*
 * Turns a text into a string of pattern characters, one for each bar or space, and paints that
 * string as filled polygons. Encode is the hub: BuildPattern, GetEncodedText, GetWidth and
 * DrawBarcode all go through it, so each call works the pattern out afresh. It refreshes FWidths
 * before anything else, and GetModuleInfo reads those widths afterwards, so pattern characters
 * should be measured only after an Encode with the current settings. DrawBarcode records bars and
 * text into a metafile sized in pattern pixels, then stretches it into the target; on the way it
 * overwrites FHeight, FLeft and FTop, which the two drawing helpers read.
 */
#include "barcode/rptBarcod.h"

#include "barcode/BarcodeEncoder.h"
#include "barcode/EncoderParts.h"
#include "platform/core/Strings.h"
#include "platform/gfx/Metafile.h"
#include "platform/rtti/TypInfo.h"

#include <cmath>
#include <cstring>
#include <functional>

namespace {

using namespace plat::barcode;

// Indexed directly by the enum value, so the order here must follow TrptBarcodeType exactly.
const char* const kTypeNames[] = {"2_5_interleaved", "2_5_industrial", "2_5_matrix", "Code39", "Code39 Extended",
                                  "Code128A", "Code128B", "Code128C", "Code93", "Code93 Extended", "MSI", "PostNet",
                                  "Codebar", "EAN8", "EAN13", "UPC_A", "UPC_E0", "UPC_E1", "UPC Supp2", "UPC Supp5",
                                  "EAN128A", "EAN128B", "EAN128C"};

// Decides which types Encode trims and restricts to digits. Code128C is not among them: Encode
// checks its digits pair by pair instead.
bool Numeric(TrptBarcodeType t)
{
    // The comparisons lean on the enum's order: the three 2 of 5 types come first, and EAN8 to
    // UPC_Supp5 stand together. A type inserted into either run becomes numeric too.
    return t <= bcCode_2_5_matrix || t == bcCodeMSI || t == bcCodePostNet || (t >= bcCodeEAN8 && t <= bcCodeUPC_Supp5) ||
           t == bcCodeEAN128C;
}

// One element of width 1..4 (w0..w3) as a pattern character.
char Element(bool bar, int width) { return char((bar ? '5' : '0') + width - 1); }

// Widths "1".."4" alternating from a bar as pattern characters.
String WidthsToPattern(const String& widths)
{
    // The bar/space phase comes from the position alone, so symbols joined into one width string
    // need an even number of elements each, except the last. "2331112" becomes "6270506".
    String out;
    for (size_t i = 0; i < widths.size(); ++i) out += Element(i % 2 == 0, widths[i] - '0');
    return out;
}

// Wide/narrow elements from a bar ('1' wide) as pattern characters.
String WideNarrowToPattern(const char* elements)
{
    // Each call starts again on a bar. A symbol that also ends on a bar needs a separating space
    // from the caller, which is why Encode appends "0" between characters.
    String out;
    for (int i = 0; elements[i]; ++i) out += Element(i % 2 == 0, elements[i] == '1' ? 2 : 1);
    return out;
}

// An EAN digit of set 'A', 'B' or 'C' as its four elements.
String EanDigit(char set, char digit)
{
    // Runs of equal modules are merged into single elements: "0001101" has runs of 3, 2, 1 and 1
    // and gives "2605".
    const char* modules = EanDigitModules(set, digit - '0');
    String out;
    for (int i = 0; i < 7;) {
        int run = 1;
        while (i + run < 7 && modules[i + run] == modules[i]) ++run;
        out += Element(modules[i] == '1', run);
        i += run;
    }
    return out;
}

// Pads on the left only. A longer text comes back uncut, so the length tests in Encode are what
// reject it.
String PadWithZeros(const String& s, size_t n) { return s.size() >= n ? s : String(n - s.size(), '0') + s; }

int DigitValue(char c) { return StrToInt(String(1, c)); }

// The digit that completes the weighted sum (3 for the rightmost, then 1 and 3) to a
// multiple of ten, appended.
String AppendMod10(const String& s)
{
    // For "1234567" the sum from the right is 21+6+15+4+9+2+3 = 60. The outer % 10 then turns 10 -
    // 0 into check digit 0 instead of 10, giving "12345670".
    int sum = 0;
    for (size_t i = 0; i < s.size(); ++i) sum += DigitValue(s[s.size() - 1 - i]) * (i % 2 == 0 ? 3 : 1);
    return s + char('0' + (10 - sum % 10) % 10);
}

// A UPC-E text of six digits written out as its UPC-A of eleven digits (without check).
String ExpandUpcE(const String& d, char numberSystem)
{
    // The sixth digit tells where the zeros were taken out. With system 0, "123450" becomes
    // "01200000345" and "123457" becomes "01234500007". Each branch yields eleven digits, which
    // AppendMod10 completes to twelve. The text must hold six digits, since d[5] is read
    // unchecked.
    String a(1, numberSystem);
    switch (d[5]) {
    case '0': case '1': case '2': return a + d.substr(0, 2) + d[5] + "0000" + d.substr(2, 3);
    case '3': return a + d.substr(0, 3) + "00000" + d.substr(3, 2);
    case '4': return a + d.substr(0, 4) + "00000" + d[4];
    default: return a + d.substr(0, 5) + "0000" + d[5];
    }
}

String MsiDigit(char c)
{
    // Four bits, highest first: a 1 is a wide bar and narrow space, a 0 a narrow bar and wide
    // space. '5' is 0101 and gives "51605160".
    String out;
    for (int bit = 3; bit >= 0; --bit) out += ((c - '0') >> bit & 1) ? "60" : "51";
    return out;
}

// The Code 93 table's characters: the four shifts are written '[' ($), ']' (%), '{' (/),
// '}' (+).
const char* const kCode93Chars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%[]{}";
// A character's position is its value in the modulo 43 check. The start/stop character '*' is
// absent on purpose, so it is refused inside a text.
const char* const kCode39Chars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";

// The full-ASCII text of Text for Code 39 ('-' and '.' as "/M" and "/N") or Code 93 (the
// same with the shifts written '[', ']', '{', '}'); Raise for a character above 127.
String FullAscii(const String& Text, bool code93, const std::function<void()>& Raise)
{
    // Raise has to throw, because the loop would otherwise go on with the rejected character. Only
    // two-character sequences have their first character swapped for Code 93; a single '$' or '%'
    // stays the plain character, distinct from the shift.
    String out;
    for (unsigned char c : Text) {
        if (c >= 128) Raise();
        String seq = c == '-' ? "/M" : c == '.' ? "/N" : FullAsciiText(c);
        if (code93 && seq.size() == 2) {
            static const char from[] = "$%/+", to[] = "[]{}";
            seq[0] = to[std::strchr(from, seq[0]) - from];
        }
        out += seq;
    }
    return out;
}

} // namespace

// The bound keeps a value beyond the enum from indexing past the table; it gets an empty name.
String GetRptBarcodeTypeName(TrptBarcodeType Type) { return Type <= bcCodeEAN128C ? kTypeNames[Type] : ""; }

TrptBarcode::TrptBarcode(TComponent* AOwner) : TComponent(AOwner) {}

void TrptBarcode::Assign(TPersistent* Source)
{
    // FWidths is not copied, as the next Encode derives it again from the module width, ratio and
    // type. FAngle is copied straight, being already normalised by SetAngle in the source.
    auto* s = dynamic_cast<TrptBarcode*>(Source);
    if (!s) return;
    FHeight = s->FHeight;
    FText = s->FText;
    FLeft = s->FLeft;
    FTop = s->FTop;
    FModul = s->FModul;
    FRatio = s->FRatio;
    FTyp = s->FTyp;
    FChecksum = s->FChecksum;
    FAngle = s->FAngle;
    FColor = s->FColor;
    FColorBar = s->FColorBar;
    FCheckSumMethod = s->FCheckSumMethod;
}

void TrptBarcode::ComputeModuleWidths()
{
    // The clamp writes FRatio itself, so merely reading the width or pattern can change the ratio
    // a caller sees. Code 128, Code 93, MSI, PostNet and the EAN128 types keep their ratio
    // unclamped.
    auto clamp = [this](Double lo, Double hi) { FRatio = std::min(std::max(FRatio, lo), hi); };
    if (FTyp == bcCode_2_5_matrix) clamp(2.25, 3.0);
    else if (FTyp <= bcCode39Extended || (FTyp >= bcCodeCodabar && FTyp <= bcCodeUPC_Supp5)) clamp(2.0, 3.0);
    // The ratio must be clamped before this point. Module 2 with ratio 2.5 gives 2, 5, 7 and 10,
    // the third truncated by integer division; module 1 with ratio 2 gives exactly 1, 2, 3 and 4.
    FWidths[0] = FModul;
    FWidths[1] = Integer(Round(FModul * FRatio));
    FWidths[2] = FWidths[1] * 3 / 2;
    FWidths[3] = FWidths[1] * 2;
}

TrptModuleInfo TrptBarcode::GetModuleInfo(Char c) const
{
    // The three ranges leave '4' and '9' unused, so a character Encode should not have produced
    // ends in the exception.
    if (c >= '0' && c <= '3') return {FWidths[c - '0'], TrptBarKind::Space};
    if (c >= '5' && c <= '8') return {FWidths[c - '5'], TrptBarKind::Bar};
    if (c >= 'A' && c <= 'D') return {FWidths[c - 'A'], TrptBarKind::ShortBar};
    throw Exception(Format("%s: internal Error", {ClassName()}));
}

String TrptBarcode::BuildPattern()
{
    String encoded;
    return Encode(encoded);
}

String TrptBarcode::GetEncodedText()
{
    String encoded;
    Encode(encoded);
    return encoded;
}

Integer TrptBarcode::GetWidth()
{
    // BuildPattern runs before the first GetModuleInfo call, so the widths summed are current. A
    // text the type cannot carry raises here as well.
    Integer w = 0;
    for (Char c : BuildPattern()) w += GetModuleInfo(c).Width;
    return w;
}

String TrptBarcode::Encode(String& t)
{
    // t is both the working copy and the result: the cases pad it and add check digits, while
    // FText stays as set. Checksum is consulted only for Code 39, EAN128, EAN8, EAN13, UPC-A,
    // UPC-E and the five-digit supplement. MSI and Code 93 add their checks regardless of it.
    ComputeModuleWidths();
    t = FText;
    if (Numeric(FTyp)) {
        t = Trim(t);
        for (char c : t)
            if (c < '0' || c > '9') throw Exception("Barcode must be numeric");
    }
    if (FTyp > bcCodeEAN128C) throw Exception(Format("%s: wrong BarcodeType", {ClassName()}));
    // Quotes FText, the text as the user set it, not the adjusted t. The cases rely on this
    // throwing, since they use the looked-up position straight afterwards.
    auto badData = [&](const char* symbology) {
        throw Exception(Format("%s:%s bad Data <%s>", {ClassName(), String(symbology), FText}));
    };
    // With csmNone nothing is appended, even where Checksum is on.
    auto checksum = [&](const String& s) { return FCheckSumMethod == csmModulo10 ? AppendMod10(s) : s; };
    // The data digits of an EAN/UPC text with the check: without a check already in
    // place, padded to n - 1 digits.
    auto withCheck = [&](size_t n) { return checksum(PadWithZeros(t.size() >= n ? t.substr(0, n - 1) : t, n - 1)); };
    String p;
    switch (FTyp) {
    case bcCode_2_5_interleaved: {
        // Digits go in pairs, so an odd text gets a leading zero: "123" is drawn as 01 and 23. In
        // each pair the first digit sets the five bar widths and the second the five spaces
        // between them.
        if (t.size() % 2) t = "0" + t;
        p = "5050";
        for (size_t i = 0; i + 1 < t.size(); i += 2) {
            const char *a = TwoOfFiveWeights(t[i] - '0'), *b = TwoOfFiveWeights(t[i + 1] - '0');
            for (int k = 0; k < 5; ++k) {
                p += a[k] == 'W' ? '6' : '5';
                p += b[k] == 'W' ? '1' : '0';
            }
        }
        p += "605";
        break;
    }
    case bcCode_2_5_industrial:
        // Two '5' in a row are adjoining bars and make one bar of twice the module width, whatever
        // the ratio is. In the data only bars carry information; the spaces are all narrow.
        p = "55055050";
        for (char c : t)
            for (int k = 0; k < 5; ++k) p += TwoOfFiveWeights(c - '0')[k] == 'W' ? "60" : "50";
        p += "55050550";
        break;
    case bcCode_2_5_matrix:
        p = "705050";
        for (char c : t) {
            // Here the spaces carry data too: elements 0, 2 and 4 of a digit are bars, 1 and 3 are
            // spaces. The '0' after them keeps the last bar apart from the next digit.
            for (int k = 0; k < 5; ++k) p += TwoOfFiveWeights(c - '0')[k] == 'W' ? (k % 2 ? '1' : '6') : (k % 2 ? '0' : '5');
            p += '0';
        }
        p += "70505";
        break;
    case bcCode39:
    case bcCode39Extended: {
        // The expansion goes into data, so the readable text in t keeps the original characters.
        // The check character is not added to t either.
        String data = t;
        if (FTyp == bcCode39Extended) data = FullAscii(t, false, [&] { badData("Code39"); });
        p = WideNarrowToPattern(Code39Elements('*')) + "0";
        int sum = 0;
        for (char c : data) {
            // strchr also finds the terminating zero, so a zero character in the text has to be
            // turned away separately.
            const char* at = c ? std::strchr(kCode39Chars, c) : nullptr;
            if (!at) badData("Code39");
            p += WideNarrowToPattern(Code39Elements(c)) + "0";
            sum += int(at - kCode39Chars);
        }
        // The sum runs over the expanded characters, shifts included. "AB" gives 10 + 11 = 21,
        // which is the character 'L'.
        if (FChecksum) p += WideNarrowToPattern(Code39Elements(kCode39Chars[sum % 43])) + "0";
        p += WideNarrowToPattern(Code39Elements('*'));
        break;
    }
    case bcCode128A: case bcCode128B: case bcCode128C:
    case bcCodeEAN128A: case bcCodeEAN128B: case bcCodeEAN128C: {
        const bool ean = FTyp >= bcCodeEAN128A;
        // Taken from the enum distance, so A, B and C must stay adjacent and in this order in both
        // families. The start codes 103 to 105 follow from the same number.
        const int set = ean ? FTyp - bcCodeEAN128A : FTyp - bcCode128A;  // 0 A, 1 B, 2 C
        const int start = 103 + set;
        String widths = Code128Widths(start);
        int sum = start, weight = 1;
        // EAN128 puts the function character 102 right after the start code. It takes weight 1 in
        // the check sum, so the data begins at weight 2.
        if (ean) {
            widths += Code128Widths(102);
            sum += 102;
            weight = 2;
            if (FChecksum) t = checksum(t);
        }
        auto add = [&](int value) {
            widths += Code128Widths(value);
            sum += value * weight++;
        };
        if (set == 2) {
            // Done after the optional check digit is appended, so the final length is even and t[i
            // + 1] exists. For plain Code 128 C, "1234" becomes values 12 and 34: 105 + 12*1 +
            // 34*2 = 185, and 185 % 103 gives check 82.
            if (t.size() % 2) t = "0" + t;
            for (size_t i = 0; i < t.size(); i += 2) {
                if (t[i] < '0' || t[i] > '9' || t[i + 1] < '0' || t[i + 1] > '9') badData("Code128");
                add((t[i] - '0') * 10 + (t[i + 1] - '0'));
            }
        } else {
            for (unsigned char c : t) {
                // Set A takes characters 32 to 95 here and set B 32 to 126; subtracting 32 gives
                // their symbol values.
                if (c < 32 || c > (set == 0 ? 95 : 126)) badData("Code128");
                add(c - 32);
            }
        }
        widths += Code128Widths(sum % 103);
        // The stop has seven elements, so the pattern closes on a bar. It must come last, because
        // its odd count would swap bars and spaces in whatever followed.
        widths += "2331112";
        p = WidthsToPattern(widths);
        break;
    }
    case bcCode93:
    case bcCode93Extended: {
        const String data = FTyp == bcCode93Extended ? FullAscii(t, true, [&] { badData("Code93"); }) : t;
        std::vector<int> values;
        for (char c : data) {
            const char* at = c ? std::strchr(kCode93Chars, c) : nullptr;
            if (!at) badData("Code93");
            values.push_back(int(at - kCode93Chars));
        }
        // Two check characters, weighted from the right. The weights of c run 1 to 20 and repeat;
        // those of k start at 2, because c itself stands to the right of the data with weight 1,
        // and wrap after 15. "AB" gives c = 11*1 + 10*2 = 31 and k = (11*2 + 10*3 + 31) % 47 = 36.
        int c = 0, k = 0;
        for (size_t i = 0; i < values.size(); ++i) {
            const int v = values[values.size() - 1 - i];
            c += v * int(i % 20 + 1);
            k += v * int((i + 1) % 15 + 1);
        }
        c %= 47;
        k = (k + c) % 47;
        String widths = "111141";
        for (int v : values) widths += Code93Widths(v);
        widths += Code93Widths(c);
        widths += Code93Widths(k);
        widths += "1111411";
        p = WidthsToPattern(widths);
        break;
    }
    case bcCodeMSI:
        p = "60";
        for (char c : t) p += MsiDigit(c);
        // The check digit is computed from the data digits and only then appended, so t.back() is
        // the check and the loop above has not drawn it already.
        t += MsiCheckDigit(t);
        p += MsiDigit(t.back());
        p += "515";
        break;
    case bcCodePostNet:
        // Height carries the data: a 1 is a full bar, a 0 a short bar 'A', each followed by the
        // same space. One full bar frames each end.
        p = "51";
        for (char c : t)
            for (int k = 0; k < 5; ++k) p += PostNetBars(c - '0')[k] == '1' ? "51" : "A1";
        p += "5";
        break;
    case bcCodeCodabar:
        // Start A and stop B are supplied here, so letters in the text itself are refused.
        p = WideNarrowToPattern(CodabarElements('A')) + "0";
        for (char c : t) {
            if (!c || !std::strchr("0123456789-$:/.+", c)) badData("Codabar");
            p += WideNarrowToPattern(CodabarElements(c)) + "0";
        }
        p += WideNarrowToPattern(CodabarElements('B'));
        break;
    case bcCodeEAN8:
        // With a check wanted, a text of eight or more digits is cut to seven and its check
        // recomputed. Without one, a supplied last digit is drawn as it stands.
        t = FChecksum ? withCheck(8) : PadWithZeros(t, 8);
        if (t.size() != 8) throw Exception("Invalid Text len (EAN8)");
        p = "505";
        for (int i = 0; i < 4; ++i) p += EanDigit('A', t[size_t(i)]);
        p += "05050";
        for (int i = 4; i < 8; ++i) p += EanDigit('C', t[size_t(i)]);
        p += "505";
        break;
    case bcCodeEAN13: {
        // Thirteen digits are taken as complete and not recomputed. "123456789012" is padded to
        // "0123456789012", loses that zero again and gains check 8, giving "1234567890128".
        if (t.size() != 13) {
            t = PadWithZeros(t, 13);
            if (FChecksum) t = checksum(t.substr(1));
        }
        if (t.size() != 13) throw Exception("Invalid Text len (EAN13)");
        // The first digit has no bars of its own; it picks the A or B set for each of the six left
        // digits.
        const char* row = Ean13ParityRow(t[0] - '0');
        p = "505";
        for (int i = 1; i < 7; ++i) p += EanDigit(row[i - 1], t[size_t(i)]);
        p += "05050";
        for (int i = 7; i < 13; ++i) p += EanDigit('C', t[size_t(i)]);
        p += "505";
        break;
    }
    case bcCodeUPC_A:
        t = FChecksum ? withCheck(12) : PadWithZeros(t, 12);
        if (t.size() != 12) throw Exception("Invalid Text len (UPC_A)");
        p = "505";
        for (int i = 0; i < 6; ++i) p += EanDigit('A', t[size_t(i)]);
        p += "05050";
        for (int i = 6; i < 12; ++i) p += EanDigit('C', t[size_t(i)]);
        p += "505";
        break;
    case bcCodeUPC_E0:
    case bcCodeUPC_E1: {
        const char system = FTyp == bcCodeUPC_E0 ? '0' : '1';
        if (FChecksum) {
            // The check of a UPC-E is the check of the UPC-A it stands for.
            const String digits = PadWithZeros(t.size() >= 7 ? t.substr(0, 6) : t, 6);
            const String expanded = checksum(ExpandUpcE(digits, system));
            // "123457" in system 0 expands to "01234500007", whose check is 2, so t becomes
            // "1234572". If no check was appended, t keeps six digits and fails the length test
            // below.
            t = expanded.size() == 12 ? digits + expanded.back() : digits;
        } else {
            t = PadWithZeros(t, 7);
        }
        if (t.size() != 7) throw Exception("Invalid Text len (UPC_E)");
        const char* row = UpcE0ParityRow(t[6] - '0');
        p = "505";
        for (int i = 0; i < 6; ++i) {
            // The seventh digit is not drawn but shown by which digits use set B. System 1 uses
            // the same rows with A and B exchanged.
            const bool even = (row[i] == 'B') == (system == '0');
            p += EanDigit(even ? 'B' : 'A', t[size_t(i)]);
        }
        p += "050505";
        break;
    }
    case bcCodeUPC_Supp5: {
        t = PadWithZeros(t, 5);
        if (t.size() != 5) throw Exception("Invalid Text len (UPC Supp5)");
        int odd = 0, even = 0;
        // Counted from the right: "52495" gives odd = 5+4+5 = 14 and even = 9+2 = 11, so 3*14 +
        // 9*11 = 141 and the check is 1.
        for (size_t i = 0; i < 5; ++i) (i % 2 == 0 ? odd : even) += t[4 - i] - '0';
        const char check = char('0' + (3 * odd + 9 * even) % 10);
        // Only five digits are drawn, so the first letter of the six-letter parity row is skipped.
        const char* row = UpcE0ParityRow(check - '0') + 1;
        p = "506";
        for (int i = 0; i < 5; ++i) {
            if (i) p += "05";
            p += EanDigit(row[i] == 'B' ? 'B' : 'A', t[size_t(i)]);
        }
        // Appended after the drawing loop: the check shows in the text, while the bars express it
        // only through the parities.
        if (FChecksum) t += check;
        break;
    }
    case bcCodeUPC_Supp2: {
        t = PadWithZeros(t, 2);
        if (t.size() != 2) throw Exception("Invalid Text len (UPC Supp2)");
        static const char* const parities[4] = {"AA", "AB", "BA", "BB"};
        // The number modulo 4 picks the sets: "34" leaves 2, so 3 is drawn in set B and 4 in set
        // A.
        const char* row = parities[StrToInt(t) % 4];
        p = "506" + EanDigit(row[0], t[0]) + "05" + EanDigit(row[1], t[1]);
        break;
    }
    }
    return p;
}

void TrptBarcode::SetAngle(Double Value)
{
    // fmod keeps the sign, so -90 stays -90 and becomes 270 below, while 450 becomes 90.
    const Double turn = std::isfinite(Value) ? std::fmod(Value, 360.0) : 0.0;
    FAngle = turn < 0 ? turn + 360.0 : turn;
}

// ---- drawing ----

void TrptBarcode::DrawBarcode(TCanvas* Canvas, const TRect& Rect, bool ShowText)
{
    String encoded;
    const String pattern = Encode(encoded);
    Integer W = 0;
    for (Char c : pattern) W += GetModuleInfo(c).Width;
    // Reset before the early return, so offsets of an earlier drawing do not linger.
    FLeft = FTop = 0;
    const Integer rw = Rect.Right - Rect.Left, rh = Rect.Bottom - Rect.Top;
    if (rw <= 0 || rh <= 0 || W <= 0) return;
    const Integer r = Integer(Round(FAngle));
    // Every rounded angle other than 0, 180 and 360 counts as vertical, a slanted one included.
    const bool vertical = r % 180 != 0;
    Integer M, N;
    if (vertical) {
        const double k = double(rh) / W;
        M = std::max<Integer>(1, Integer(Round(rw / k)));
        N = W;
        FHeight = M;
    } else {
        // The metafile is exactly W pixels along the bars, and the other side is scaled to match.
        // For W = 95 and a rectangle of 190 by 100, k is 2 and the metafile 95 by 50, so the
        // stretch enlarges both directions equally.
        const double k = double(rw) / W;
        M = W;
        N = std::max<Integer>(1, Integer(Round(rh / k)));
        FHeight = N;
    }
    if (ShowText) {
        // The bars give up room for the text. EAN and UPC give up less, since their text bands are
        // painted over the lower bar ends and leave the guard bars longer. At 180 and 270 degrees
        // the text lies at the top or left, so the bars are shifted instead.
        const bool ean = FTyp >= bcCodeEAN8 && FTyp <= bcCodeUPC_E1;
        const Integer room = ean ? 7 : 16;
        FHeight -= room;
        if (vertical && r == 270) FLeft = ean ? 8 : 16;
        if (!vertical && r == 180) FTop = ean ? 8 : 16;
    }
    TMetafile metafile;
    metafile.SetWidth(M);
    metafile.SetHeight(N);
    {
        // The inner block destroys the recording canvas before StretchDraw plays the metafile, as
        // a VCL metafile canvas requires. Text comes after the bars because its background bands
        // cover part of them.
        TMetafileCanvas surface(&metafile, nullptr);
        DrawBars(&surface, pattern, W);
        if (ShowText) DrawBarcodeText(&surface, encoded, W, M, N);
    }
    Canvas->StretchDraw(Rect, &metafile);
}

void TrptBarcode::DrawBars(TCanvas* Canvas, const String& Pattern, Integer W)
{
    const double a = FAngle * M_PI / 180, s = std::sin(a), c = std::cos(a);
    const Integer H = FHeight;
    auto round = [](double v) { return Integer(Round(v)); };
    // Moves the turned W by H box so that its top left corner lands on 0,0; the signs of sine and
    // cosine tell which corner is outermost. At 90 degrees the origin is (0, W), and turn maps (u,
    // v) to (v, W - u), so the bars run upwards.
    TPoint origin;
    if (s >= 0 && c >= 0) origin = TPoint(0, round(s * W));
    else if (s >= 0) origin = TPoint(-round(c * W), round(s * W - c * H));
    else if (c >= 0) origin = TPoint(-round(s * H), 0);
    else origin = TPoint(-round(c * W) - round(s * H), -round(c * H));
    origin.X += FLeft;
    origin.Y += FTop;
    auto turn = [&](Integer u, Integer v) {
        return TPoint(Integer(Round(c * u + s * v)) + origin.X, Integer(Round(-s * u + c * v)) + origin.Y);
    };
    // Filled without an outline, each element from its own left edge to the next one's:
    // an outline is one device pixel at any scale, so stretched bars would come out a
    // pixel too thin against the spaces.
    Canvas->GetPen()->SetStyle(psClear);
    Integer x = 0;
    // A short bar fills the lower two fifths: with H = 50 it starts at 30.
    const Integer h = H * 2 / 5;
    for (Char ch : Pattern) {
        const TrptModuleInfo m = GetModuleInfo(ch);
        Canvas->GetBrush()->SetColor(m.Kind == TrptBarKind::Space ? FColor : FColorBar);
        const Integer x1 = x + m.Width;
        if (m.Kind == TrptBarKind::ShortBar)
            Canvas->Polygon({turn(x, H + 1), turn(x, H - h), turn(x1, H - h), turn(x1, H + 1)});
        else
            Canvas->Polygon({turn(x, 0), turn(x, H + 1), turn(x1, H + 1), turn(x1, 0)});
        // The next element starts on the very coordinate this one ended on, so rounding after
        // rotation leaves no gap between them.
        x = x1;
    }
    Canvas->GetPen()->SetStyle(psSolid);
}

void TrptBarcode::DrawBarcodeText(TCanvas* Canvas, const String& Encoded, Integer W, Integer M, Integer N)
{
    // x is where the text starts along the symbol, b1 to b2 the stretch of background cleared for
    // it.
    struct Piece {
        String text;
        Integer x, b1, b2;
    };
    std::vector<Piece> pieces;
    // A start beyond the end gives an empty piece, where substr would throw.
    auto part = [&](size_t from, size_t count) { return from < Encoded.size() ? Encoded.substr(from, count) : String(); };
    // The font must be set before the switch, as the default case centres the text by its measured
    // width.
    Canvas->GetFont()->SetName("Arial");
    Canvas->GetFont()->SetSize(9);
    switch (FTyp) {
    case bcCodeEAN8:
        pieces = {{part(0, 4), 3, 3, 30}, {part(4, 4), 35, 35, W - 4}};
        break;
    case bcCodeEAN13:
        // The fixed positions count modules one pixel wide: in the 95 of an EAN13 the left digits
        // cover 3 to 44. The lone digit at -8 stands outside the symbol, before its first bar.
        pieces = {{part(0, 1), -8, -8, -2}, {part(1, 6), 3, 3, 44}, {part(7, 6), 49, 49, W - 4}};
        break;
    case bcCodeUPC_A:
        // The bands leave out the first and last digit's bars, which stay long like the guards;
        // those two digits are printed beside the symbol.
        pieces = {{part(0, 1), -8, -8, -2}, {part(1, 5), 10, 10, 44}, {part(6, 5), 49, 49, 83}, {part(11, 1), W + 1, W + 1, W + 8}};
        break;
    case bcCodeUPC_E0:
    case bcCodeUPC_E1:
        pieces = {{part(0, 6), 3, 3, 44}, {part(6, 1), W + 1, W + 1, W + 8}};
        break;
    default:
        pieces = {{Encoded, (W - Canvas->TextWidth(Encoded)) / 2, 0, W}};
        break;
    }
    const Integer r = Integer(Round(FAngle));
    LOGFONT lf;
    ::GetObject(Canvas->GetFont()->GetHandle(), sizeof lf, &lf);
    // GDI counts these angles in tenths of a degree.
    lf.lfEscapement = lf.lfOrientation = r * 10;
    HFONT rotated = ::CreateFontIndirect(&lf);
    HDC dc = Canvas->GetHandle();
    // The old font is kept because it must be selected back before the rotated one is deleted; GDI
    // does not free a font still in use by a device context.
    HGDIOBJ previous = ::SelectObject(dc, rotated);
    Canvas->GetBrush()->SetColor(FColor);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ColorToRGB(Canvas->GetFont()->GetColor()));
    HBRUSH brush = ::CreateSolidBrush(ColorToRGB(FColor));
    for (const Piece& p : pieces) {
        RECT band;
        TPoint at;
        // Maps positions along the symbol to the turned metafile. At 90 degrees they count up from
        // the bottom edge: with N = 95, x = 3 puts the text at y = 92. Angles other than 90, 180
        // and 270 use the upright layout.
        switch (r) {
        case 90: band = TRect(M - 14, N - p.b2 - 1, M, N - p.b1); at = TPoint(M - 14, N - p.x); break;
        case 180: band = TRect(M - p.b2 - 1, 0, M - p.b1, 16); at = TPoint(M - p.x, 14); break;
        case 270: band = TRect(0, p.b1, 14, p.b2 + 1); at = TPoint(14, p.x); break;
        default: band = TRect(p.b1, N - 16, p.b2 + 1, N); at = TPoint(p.x, N - 14); break;
        }
        ::FillRect(dc, &band, brush);
        ::TextOut(dc, at.X, at.Y, p.text.data(), Integer(p.text.size()));
    }
    ::DeleteObject(brush);
    ::SelectObject(dc, previous);
    ::DeleteObject(rotated);
}

void PublishReportBarcode()
{
    // Width has no setter because it is derived. Reading it encodes the text, so it can raise or
    // bring the ratio into range.
    plat::Published<TrptBarcode>()
        .Property("Text", &TrptBarcode::GetText, &TrptBarcode::SetText)
        .Property("Modul", &TrptBarcode::GetModul, &TrptBarcode::SetModul)
        .Property("Ratio", &TrptBarcode::GetRatio, &TrptBarcode::SetRatio)
        .Property("Typ", &TrptBarcode::GetTyp, &TrptBarcode::SetTyp)
        .Property("Checksum", &TrptBarcode::GetChecksum, &TrptBarcode::SetChecksum)
        .Property("CheckSumMethod", &TrptBarcode::GetCheckSumMethod, &TrptBarcode::SetCheckSumMethod)
        .Property("Angle", &TrptBarcode::GetAngle, &TrptBarcode::SetAngle)
        .Property("Width", &TrptBarcode::GetWidth)
        .Property("Height", &TrptBarcode::GetHeight, &TrptBarcode::SetHeight)
        .Property("Color", &TrptBarcode::GetColor, &TrptBarcode::SetColor)
        .Property("ColorBar", &TrptBarcode::GetColorBar, &TrptBarcode::SetColorBar);
}
