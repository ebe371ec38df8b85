/*
 * Turns bytes into Base64 text and back, three bytes to four characters. The buffer functions do
 * the work and answer the length they wrote; the String versions size a result for the largest
 * case, let them write into it and cut it to that length. Decoding checks the whole text before it
 * writes the first byte, so a refused text leaves the destination untouched.
 */
#include "app/Base64.h"

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Both markers lie above 63, the highest real value, so they cannot be confused with a decoded
// character.
constexpr Byte kPad = 255;       // the value of "="
constexpr Byte kInvalid = 254;   // any character outside the alphabet

Byte ValueOf(char c)
{
    if (c >= 'A' && c <= 'Z') return Byte(c - 'A');
    if (c >= 'a' && c <= 'z') return Byte(c - 'a' + 26);
    if (c >= '0' && c <= '9') return Byte(c - '0' + 52);
    if (c == '+') return 62;
    if (c == '/') return 63;
    if (c == '=') return kPad;
    return kInvalid;
}

} // namespace

Integer Base64EncodeBuf(const Byte* source, char* dest, Integer length)
{
    Integer out = 0;
    Integer i = 0;
    for (; i + 3 <= length; i += 3) {
        const Byte b0 = source[i], b1 = source[i + 1], b2 = source[i + 2];
        // The 24 bits are cut into four indexes of 6 bits: bytes 77, 97, 110 give 19, 22, 5, 46,
        // written "TWFu".
        dest[out++] = kAlphabet[b0 >> 2];
        dest[out++] = kAlphabet[((b0 & 3) << 4) + (b1 >> 4)];
        dest[out++] = kAlphabet[((b1 & 15) << 2) + (b2 >> 6)];
        dest[out++] = kAlphabet[b2 & 63];
    }
    const Integer rest = length - i;
    // One byte left fills two characters, the second with four zero bits at its end: 77 alone
    // gives "TQ==". Two bytes left fill three characters.
    if (rest == 1) {
        const Byte b0 = source[i];
        dest[out++] = kAlphabet[b0 >> 2];
        dest[out++] = kAlphabet[(b0 & 3) << 4];
        dest[out++] = '=';
        dest[out++] = '=';
    } else if (rest == 2) {
        const Byte b0 = source[i], b1 = source[i + 1];
        dest[out++] = kAlphabet[b0 >> 2];
        dest[out++] = kAlphabet[((b0 & 3) << 4) + (b1 >> 4)];
        dest[out++] = kAlphabet[(b1 & 15) << 2];
        dest[out++] = '=';
    }
    return out;
}

String Base64Encode(const String& text)
{
    const Integer length = Integer(text.size());
    String result(size_t((length + 2) / 3) * 4, '\0');
    const Integer written = Base64EncodeBuf(reinterpret_cast<const Byte*>(text.data()), result.data(), length);
    result.resize(size_t(written));
    return result;
}

Integer Base64DecodeBuf(const char* text, Byte* dest, Integer length)
{
    const Integer groups = length / 4;
    // A value of this system never holds other characters: one that does decodes to
    // nothing instead of to bytes made from guessed values.
    for (Integer k = 0; k < groups * 4; ++k)
        if (ValueOf(text[k]) == kInvalid)
            return 0;
    Integer out = 0;
    for (Integer g = 0; g < groups; ++g) {
        const Byte s0 = ValueOf(text[g * 4]);
        const Byte s1 = ValueOf(text[g * 4 + 1]);
        const Byte s2 = ValueOf(text[g * 4 + 2]);
        const Byte s3 = ValueOf(text[g * 4 + 3]);
        dest[out++] = Byte((s0 << 2) | (s1 >> 4));
        // A pad in third place means the group held one byte, a pad only in fourth place two.
        if (s2 == kPad)
            continue;
        dest[out++] = Byte((s1 << 4) | (s2 >> 2));
        if (s3 == kPad)
            continue;
        dest[out++] = Byte((s2 << 6) | s3);
    }
    return out;
}

String Base64Decode(const String& text)
{
    const Integer length = Integer(text.size());
    String result(size_t(length / 4) * 3, '\0');
    const Integer written = Base64DecodeBuf(text.data(), reinterpret_cast<Byte*>(result.data()), length);
    result.resize(size_t(written));
    return result;
}
