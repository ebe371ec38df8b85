#include "barcode/EncoderParts.h"

namespace plat::barcode {

namespace {

// PostNet digits, '1' = full bar.
const char* const kPostNet[10] = {"11000", "00011", "00101", "00110", "01001",
                                  "01010", "01100", "10001", "10010", "10100"};
const char* const kRm4sccChars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
// Which of the four bars carry an ascender (by row) or a descender (by column).
const char* const kRm4sccHalves[6] = {"0011", "0101", "0110", "1001", "1010", "1100"};
const char* const kRm4sccCheckRows[6] = {"ZUVWXY", "501234", "B6789A", "HCDEFG", "NIJKLM", "TOPQRS"};

String Digits(const String& text)
{
    String bits;
    for (char c : text)
        if (c >= '0' && c <= '9') bits += kPostNet[c - '0'];
    return bits;
}

String HeightBars(const String& bits)
{
    String p;
    for (char b : bits) p += b == '1' ? "10" : "M0";
    return p;
}

}  // namespace

String Rm4sccCode(Char c)
{
    const char* at = std::char_traits<char>::find(kRm4sccChars, 36, c);
    if (!at || c == 0) return String();
    const int k = static_cast<int>(at - kRm4sccChars);
    const char* up = kRm4sccHalves[k / 6];
    const char* down = kRm4sccHalves[k % 6];
    String bars;
    for (int i = 0; i < 4; ++i)
        bars += up[i] == '1' ? (down[i] == '1' ? 'V' : 'H') : (down[i] == '1' ? 'D' : 'S');
    return bars;
}

Char Rm4sccCheckChar(const String& Bars)
{
    static const int weight[4] = {4, 2, 1, 0};
    int upper = 0;
    int lower = 0;
    for (size_t i = 0; i < Bars.size(); ++i) {
        const char b = Bars[i];
        if (b == 'H' || b == 'V') upper += weight[i % 4];
        if (b == 'D' || b == 'V') lower += weight[i % 4];
    }
    return kRm4sccCheckRows[upper % 6][lower % 6];
}

String EncodePostNet(EncodeContext& ctx, const String& Text)
{
    String bits(1, '1');
    bits += Digits(Text);
    if (ctx.AutoCheckDigit) bits += kPostNet[DigitSumCheckDigit(Text) - '0'];
    return HeightBars(bits + "1");
}

String EncodePlanet(EncodeContext&, const String& Text)
{
    String bits(1, '0');
    bits += Digits(Text + DigitSumCheckDigit(Text));
    bits += '0';
    for (char& b : bits) b = b == '1' ? '0' : '1';
    return HeightBars(bits);
}

String EncodeFourState(EncodeContext& ctx, const String& Text)
{
    String bars;
    for (char c : Text) bars += Rm4sccCode(c);
    if (ctx.Type == bcRoyalMail || ctx.Type == bcSingapore4StatePostalCode)
        bars += Rm4sccCode(Rm4sccCheckChar(bars));
    String body;
    for (char b : bars) {
        body += b;
        body += '0';
    }
    if (ctx.Type == bcDutch4StatePostal) return body;
    return "H0" + body + "V";
}

String EncodeFim(EncodeContext& ctx)
{
    switch (ctx.Type) {
    // The facing identification marks: nine positions at one pitch, each with or without
    // a bar half the pitch wide (positions 110010011, 101101101, 110101011, 111010111).
    // Two modules a position, the last one's light half left out, so that neighbouring
    // bars stand apart as they do on the mail piece.
    case bcFimA: return "10100000100000101";
    case bcFimB: return "10001010001010001";
    case bcFimC: return "10100010001000101";
    case bcFimD: return "10101000100010101";
    default: return String();
    }
}

const char* PostNetBars(int digit) { return kPostNet[digit]; }

}  // namespace plat::barcode
