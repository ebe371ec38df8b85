/*
 * Turns digit texts into module strings, in which '1' is a bar and '0' a space, for the
 * two-of-five symbologies and MSI. EncodeTwoOfFive puts one DigitCode per digit between a start
 * and stop chosen by type, while EncodeInterleaved merges two digits into one group and
 * EncodeUpcShipping builds on it. The encoders also write label positions to ctx.Markers, so a
 * later call with the same context overwrites an earlier one's.
 */
#include "barcode/EncoderParts.h"

namespace plat::barcode {

namespace {

// Narrow (N) and wide (W) elements of the digits.
const char* const kWeights[10] = {"NNWWN", "WNNNW", "NWNNW", "WWNNN", "NNWNW",
                                  "WNWNN", "NWWNN", "NNNWW", "WNNWN", "NWNWN"};
const char* const kCoopWeights[10] = {"WWNNN", "NNNWW", "NNWNW", "NNWWN", "NWNNW",
                                      "NWNWN", "NWWNN", "WNNNW", "WNNWN", "WNWNN"};

struct Variant {
    TTypBarCode Type;
    const char* Start;
    const char* Stop;
};
const Variant kVariants[] = {
    {bc25Datalogic, "2020", "2202"},        {bc25Matrix, "22202020", "2220202"},
    {bc25Coop, "220220", "20022"},          {bc25Industrial, "22022020", "2202022"},
    {bc25IATA, "2020", "22202"},            {bc25Invert, "20002000202", "0002020002"},
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// c must be a digit, as it indexes the table unchecked. For '1' (WNNNW), bc25Matrix gives
// "11010110" and bc25Industrial "110101010110".
String DigitCode(TTypBarCode type, char c)
{
    const char* w = (type == bc25Coop ? kCoopWeights : kWeights)[c - '0'];
    String out;
    for (int i = 0; i < 5; ++i) {
        if (type == bc25Industrial || type == bc25IATA || type == bc25Invert) {
            // Five bars, each followed by a narrow space.
            const size_t wide = type == bc25Industrial ? 2 : 3;
            out.append(w[i] == 'W' ? wide : 1, '1');
            out += '0';
        } else {
            // Bars and spaces alternate.
            out.append(w[i] == 'W' ? 2 : 1, i % 2 == 0 ? '1' : '0');
        }
    }
    // Five alternating elements end on a bar; without this space it would merge with the next
    // digit's first bar.
    if (type != bc25Industrial && type != bc25IATA && type != bc25Invert) out += '0';
    if (type == bc25Invert)
        for (char& m : out) m = m == '1' ? '0' : '1';
    return out;
}

String HexBits(char c)
{
    const int v = IsDigit(c) ? c - '0' : (c >= 'A' && c <= 'F' ? c - 'A' + 10 : 0);
    String bits;
    for (int b = 3; b >= 0; --b) bits += (v >> b) & 1 ? '1' : '0';
    return bits;
}

}  // namespace

String EncodeTwoOfFive(EncodeContext& ctx, const String& Text)
{
    const Variant* variant = nullptr;
    for (const Variant& v : kVariants)
        if (v.Type == ctx.Type) variant = &v;
    if (!variant) return String();
    String p = variant->Start;
    // Markers are 1-based: after the start "2020" the first digit module is number 5.
    ctx.Markers[0] = static_cast<Integer>(p.size()) + 1;
    for (char c : Text) {
        if (!IsDigit(c)) {
            if (ctx.Type == bc25Industrial) return String();
            continue;
        }
        p += DigitCode(ctx.Type, c);
    }
    ctx.Markers[1] = static_cast<Integer>(p.size()) - 1;
    return p + variant->Stop;
}

// The first digit of a pair sets the bar widths, the second the spaces between them: "12" gives
// "11010010101100". An unpaired last character is not encoded.
String EncodeInterleaved(EncodeContext& ctx, const String& Text)
{
    const size_t pairs = Text.size() / 2;
    if (pairs == 0) return String();
    String p = String(10, ' ') + "1010";
    for (size_t i = 0; i < pairs; ++i) {
        const char a = Text[2 * i];
        const char b = Text[2 * i + 1];
        if (!IsDigit(a) || !IsDigit(b)) continue;
        for (int e = 0; e < 5; ++e) {
            p.append(kWeights[a - '0'][e] == 'W' ? 2 : 1, '1');
            p.append(kWeights[b - '0'][e] == 'W' ? 2 : 1, '0');
        }
    }
    // Ten blanks and the four start modules come before the first digit.
    ctx.Markers[0] = 15;
    ctx.Markers[1] = static_cast<Integer>(p.size());
    return p + "1101" + String(10, ' ');
}

String EncodeUpcShipping(EncodeContext& ctx, const String& Text)
{
    String addOn;
    if (Text.size() >= 21) {
        // The add-on is encoded before the main code so that Markers[0] and Markers[1] end up
        // describing the main code. Index 14, between the two parts, is skipped.
        String a = EncodeInterleaved(ctx, Text.substr(15, 6));
        if (!a.empty()) a[0] = 'X';
        addOn = String(9, ' ') + a;
    }
    const String main = EncodeInterleaved(ctx, Text.substr(0, 14));
    const String p = main + addOn;
    if (!addOn.empty())
        ctx.Markers[4] = static_cast<Integer>(p.size() - (addOn.size() - 9) + 20);
    return p;
}

String EncodeMsi(EncodeContext& ctx, const String& Text)
{
    String s = Text;
    // A single character gets no check digit; a second one is added when the first brings the
    // length to 14.
    if (s.size() > 1) {
        s += MsiCheckDigit(s);
        if (s.size() == 14) s += MsiCheckDigit(s);
    }
    String bits = "1";
    for (char c : s) bits += HexBits(c);
    bits += "00";
    String p;
    for (char b : bits) p += b == '1' ? "11100" : "10000";
    // Labels are inset by a quarter of the width: "5" makes 7 bits, 35 modules, and markers 8 and
    // 27.
    ctx.Markers[0] = static_cast<Integer>(p.size()) / 4;
    ctx.Markers[1] = static_cast<Integer>(p.size()) - ctx.Markers[0];
    return p;
}

const char* TwoOfFiveWeights(int digit) { return kWeights[digit]; }

}  // namespace plat::barcode
