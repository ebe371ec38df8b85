#include "platform/core/CodePage.h"

#include "platform/core/Exceptions.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <cwctype>
#include <iconv.h>
#include <locale.h>
#include <map>
#include <memory>

namespace {

constexpr Cardinal kSystemCodePage = 936;

// The iconv name of a code page, or nullptr when it cannot be converted.
const char* IconvName(Cardinal cp)
{
    switch (cp) {
    case 936: return "CP936";
    case 932: return "CP932";
    case 949: return "CP949";
    case 950: return "CP950";
    case 1361: return "JOHAB";
    case 874: return "CP874";
    case 1250: return "CP1250";
    case 1251: return "CP1251";
    case 1252: return "CP1252";
    case 1253: return "CP1253";
    case 1254: return "CP1254";
    case 1255: return "CP1255";
    case 1256: return "CP1256";
    case 1257: return "CP1257";
    case 1258: return "CP1258";
    case 20127: return "ASCII";
    default: return nullptr;
    }
}

Cardinal Resolve(Cardinal cp)
{
    return cp <= CP_THREAD_ACP ? kSystemCodePage : cp;
}

// iconv descriptors are costly to open: each thread keeps one per code page and
// direction for its life, so no descriptor is ever shared between threads.
class IconvCache {
public:
    ~IconvCache()
    {
        for (auto& [key, cd] : cds_)
            if (cd != reinterpret_cast<iconv_t>(-1))
                iconv_close(cd);
    }
    // toWide: from the code page to UTF-16LE; otherwise the reverse.
    iconv_t Get(Cardinal cp, bool toWide)
    {
        auto key = std::make_pair(cp, toWide);
        auto it = cds_.find(key);
        if (it == cds_.end()) {
            const char* name = IconvName(cp);
            iconv_t cd = toWide ? iconv_open("UTF-16LE", name) : iconv_open(name, "UTF-16LE");
            it = cds_.emplace(key, cd).first;
        }
        iconv_t cd = it->second;
        if (cd != reinterpret_cast<iconv_t>(-1))
            iconv(cd, nullptr, nullptr, nullptr, nullptr);   // back to the initial state
        return cd;
    }

private:
    std::map<std::pair<Cardinal, bool>, iconv_t> cds_;
};

iconv_t Descriptor(Cardinal cp, bool toWide)
{
    thread_local IconvCache cache;
    return cache.Get(cp, toWide);
}

bool IsAscii(const char* p, size_t n)
{
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t word;
        std::memcpy(&word, p + i, sizeof word);
        if (word & 0x8080808080808080ull)
            return false;
    }
    for (; i < n; ++i)
        if (static_cast<unsigned char>(p[i]) >= 0x80)
            return false;
    return true;
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Runs iconv over the whole input. On a byte sequence or character that does not
// convert it writes `replacement` and skips what skip(in, left) says.
template <class Skip>
std::string RunIconv(iconv_t cd, const char* in, size_t inLeft, const std::string& replacement,
                     Skip skip)
{
    std::string out;
    out.resize(inLeft * 2 + 16);
    char* inPtr = const_cast<char*>(in);
    size_t outPos = 0;
    while (inLeft > 0) {
        char* outPtr = out.data() + outPos;
        size_t outLeft = out.size() - outPos;
        size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        outPos = out.size() - outLeft;
        if (r != static_cast<size_t>(-1))
            continue;
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        // EILSEQ (invalid or unmappable) or EINVAL (incomplete at the end).
        size_t n = skip(inPtr, inLeft);
        inPtr += n;
        inLeft -= n;
        if (out.size() - outPos < replacement.size())
            out.resize(out.size() * 2 + replacement.size());
        out.replace(outPos, replacement.size(), replacement);
        outPos += replacement.size();
    }
    // Stateful encodings may hold back a character until the end.
    for (;;) {
        char* outPtr = out.data() + outPos;
        size_t outLeft = out.size() - outPos;
        size_t r = iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
        outPos = out.size() - outLeft;
        if (r != static_cast<size_t>(-1) || errno != E2BIG)
            break;
        out.resize(out.size() * 2);
    }
    out.resize(outPos);
    return out;
}

// Code page 936 by table. Each block of 256 characters (and each lead byte) is converted
// once through iconv, the first time a text needs it, so the tables give exactly what
// iconv gives; later conversions are lookups. Every thread keeps its own tables.
class Cp936Tables {
public:
    static constexpr char16_t kNone = 0xFFFF;

    // The bytes of a character outside ASCII: one byte (< 0x100), two bytes (lead byte
    // high), or 0 when code page 936 has no such character.
    uint16_t Bytes(char16_t c)
    {
        std::unique_ptr<uint16_t[]>& block = toBytes_[c >> 8];
        if (!block) FillBlock(block, c & 0xFF00);
        return block[c & 0xFF];
    }

    // The character of a byte outside ASCII standing alone, kNone when it is not one
    // (a lead byte or an invalid byte).
    char16_t Single(Byte b)
    {
        if (!singlesRead_) ReadSingles();
        return singles_[b & 0x7F];
    }

    // The character of a lead byte and the byte after it, kNone when the pair is invalid.
    char16_t Pair(Byte lead, Byte trail)
    {
        std::unique_ptr<char16_t[]>& row = pairs_[lead & 0x7F];
        if (!row) FillRow(row, lead);
        return row[trail];
    }

private:
    static iconv_t ToBytes() { return Descriptor(936, false); }
    static iconv_t ToWide() { return Descriptor(936, true); }

    // Converts one piece of input; false when iconv refuses it whole.
    static bool Convert(iconv_t cd, const char* in, size_t inLen, char* out, size_t& outLen)
    {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char* inPtr = const_cast<char*>(in);
        size_t inLeft = inLen, outLeft = outLen;
        char* outPtr = out;
        const size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        if (r == static_cast<size_t>(-1) || inLeft != 0) return false;
        outLen -= outLeft;
        return true;
    }

    // Converts the two-byte units From to before To of In (256 units) in as few iconv
    // passes as it can: iconv stops at a unit it cannot convert, which is passed over (its
    // entry keeps its default), and goes on after it. Take (first, count, out, written)
    // gets each pass's first unit, the number of units it read and the bytes it wrote, and
    // says whether those bytes split into that many entries. False when a pass reads part
    // of a unit, its bytes do not split or iconv fails otherwise: the caller then converts
    // unit by unit.
    template <class Take>
    static bool ConvertInPasses(iconv_t cd, char (&In)[512], Take take, unsigned From = 0, unsigned To = 256)
    {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        unsigned k = From;
        while (k < To) {
            char out[1024];
            char* inPtr = In + 2 * k;
            char* outPtr = out;
            size_t inLeft = 2 * (To - k), outLeft = sizeof out;
            const size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
            const size_t consumed = 2 * (To - k) - inLeft;
            if (consumed % 2 != 0 || !take(k, unsigned(consumed / 2), out, sizeof out - outLeft)) return false;
            k += unsigned(consumed / 2);
            if (r == static_cast<size_t>(-1)) {
                if (errno != EILSEQ && errno != EINVAL) return false;
                ++k;
                iconv(cd, nullptr, nullptr, nullptr, nullptr);
            }
        }
        return true;
    }

    // A block of characters in passes; the bytes out are split again by the code page's
    // rule (a lead byte 0x81-0xFE takes the byte after it). A character code page 936
    // lacks stays 0.
    void FillBlock(std::unique_ptr<uint16_t[]>& block, unsigned first)
    {
        block.reset(new uint16_t[256]());
        char in[512];
        for (unsigned k = 0; k < 256; ++k) {
            in[2 * k] = char((first + k) & 0xFF);
            in[2 * k + 1] = char((first + k) >> 8);
        }
        const bool whole = ConvertInPasses(ToBytes(), in, [&](unsigned k, unsigned read, const char* out, size_t written) {
            size_t at = 0;
            for (unsigned i = 0; i < read; ++i) {
                if (at >= written) return false;
                const Byte b = Byte(out[at]);
                if (b >= 0x81 && b <= 0xFE) {
                    if (at + 1 >= written) return false;
                    block[k + i] = uint16_t(b << 8 | Byte(out[at + 1]));
                    at += 2;
                } else {
                    block[k + i] = b;
                    at += 1;
                }
            }
            return at == written;
        });
        if (!whole) FillBlockByCharacter(block, first);
    }

    void FillBlockByCharacter(std::unique_ptr<uint16_t[]>& block, unsigned first)
    {
        for (unsigned k = 0; k < 256; ++k) {
            const char16_t c = char16_t(first + k);
            const char in[2] = {char(c & 0xFF), char(c >> 8)};
            char out[8];
            size_t n = sizeof out;
            uint16_t v = 0;
            if (Convert(ToBytes(), in, 2, out, n)) {
                if (n == 1) v = Byte(out[0]);
                else if (n == 2) v = uint16_t(Byte(out[0]) << 8 | Byte(out[1]));
            }
            block[k] = v;
        }
    }

    void ReadSingles()
    {
        for (unsigned b = 0x80; b < 0x100; ++b) {
            const char in[1] = {char(b)};
            char out[4];
            size_t n = sizeof out;
            singles_[b & 0x7F] = Convert(ToWide(), in, 1, out, n) && n == 2
                                     ? char16_t(Byte(out[0]) | Byte(out[1]) << 8)
                                     : kNone;
        }
        singlesRead_ = true;
    }

    // The 256 pairs of a lead byte in passes: each pair that converts gives one UTF-16
    // unit; a pair code page 936 lacks stays kNone. Only trail bytes 0x40-0x7E and
    // 0x80-0xFE make pairs of the code page: the others are not handed to iconv, which
    // refuses each of them in a pass of its own.
    void FillRow(std::unique_ptr<char16_t[]>& row, Byte lead)
    {
        row.reset(new char16_t[256]);
        std::fill_n(row.get(), 256, kNone);
        char in[512];
        for (unsigned t = 0; t < 256; ++t) {
            in[2 * t] = char(lead);
            in[2 * t + 1] = char(t);
        }
        auto take = [&](unsigned t, unsigned read, const char* out, size_t written) {
            if (written != 2 * size_t(read)) return false;
            for (unsigned i = 0; i < read; ++i)
                row[t + i] = char16_t(Byte(out[2 * i]) | Byte(out[2 * i + 1]) << 8);
            return true;
        };
        const bool whole =
            ConvertInPasses(ToWide(), in, take, 0x40, 0x7F) && ConvertInPasses(ToWide(), in, take, 0x80, 0xFF);
        if (!whole) FillRowByPair(row, lead);
    }

    void FillRowByPair(std::unique_ptr<char16_t[]>& row, Byte lead)
    {
        for (unsigned t = 0; t < 256; ++t) {
            const char in[2] = {char(lead), char(t)};
            char out[8];
            size_t n = sizeof out;
            row[t] = Convert(ToWide(), in, 2, out, n) && n == 2 ? char16_t(Byte(out[0]) | Byte(out[1]) << 8)
                                                                 : kNone;
        }
    }

    std::unique_ptr<uint16_t[]> toBytes_[256];
    std::unique_ptr<char16_t[]> pairs_[128];
    char16_t singles_[128] = {};
    bool singlesRead_ = false;
};

Cp936Tables& Cp936()
{
    thread_local Cp936Tables tables;
    return tables;
}

// Appends the code page 936 form of one UTF-16 character (not a surrogate).
void AppendCp936(String& out, char16_t c)
{
    if (c < 0x80) {
        out += char(c);
        return;
    }
    const uint16_t b = Cp936().Bytes(c);
    if (b == 0) out += '?';
    else if (b < 0x100) out += char(b);
    else {
        out += char(b >> 8);
        out += char(b & 0xFF);
    }
}

// The character at s[i] and its length in bytes: a single byte, a lead byte with the
// byte after it when the two are a character, else kNone for one byte.
char16_t ReadCp936(Cp936Tables& t, std::string_view s, size_t i, size_t& len)
{
    const Byte b = Byte(s[i]);
    len = 1;
    if (b < 0x80)
        return char16_t(b);
    char16_t c = t.Single(b);
    if (c == Cp936Tables::kNone && i + 1 < s.size()) {
        c = t.Pair(b, Byte(s[i + 1]));
        if (c != Cp936Tables::kNone) len = 2;
    }
    return c;
}

// Code page 936 text to UTF-16, one '?' per byte that does not start a character.
template <class Emit>
void DecodeCp936(std::string_view s, Emit emit)
{
    Cp936Tables& t = Cp936();
    for (size_t i = 0, len = 0; i < s.size(); i += len) {
        const char16_t c = ReadCp936(t, s, i, len);
        emit(c == Cp936Tables::kNone ? u'?' : c);
    }
}

// Appends the UTF-8 form of a character (a code point below 0x110000, no surrogate).
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Reads one UTF-8 character at s[i]: its code point and length, or length 0 for a byte
// that does not start a valid character (overlong forms, surrogates and values past
// U+10FFFF included).
char32_t ReadUtf8(std::string_view s, size_t i, size_t& len)
{
    const unsigned char b = static_cast<unsigned char>(s[i]);
    char32_t c = 0, min = 0;
    len = 0;
    if (b < 0x80) { len = 1; return b; }
    if (b >= 0xC2 && b <= 0xDF) { len = 2; c = b & 0x1F; min = 0x80; }
    else if (b >= 0xE0 && b <= 0xEF) { len = 3; c = b & 0x0F; min = 0x800; }
    else if (b >= 0xF0 && b <= 0xF4) { len = 4; c = b & 0x07; min = 0x10000; }
    bool ok = len != 0 && i + len <= s.size();
    for (size_t k = 1; ok && k < len; ++k) {
        const unsigned char t = static_cast<unsigned char>(s[i + k]);
        ok = (t & 0xC0) == 0x80;
        c = (c << 6) | (t & 0x3F);
    }
    ok = ok && c >= min && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
    if (!ok) len = 0;
    return c;
}

// The symbol code page: bytes below 20h are the control characters, the others the
// characters U+F020-U+F0FF of the private area symbol fonts draw.
WideString SymbolToWide(const String& s)
{
    WideString w(s.size(), u'\0');
    for (size_t i = 0; i < s.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        w[i] = b < 0x20 ? char16_t(b) : char16_t(0xF000 | b);
    }
    return w;
}

// Back from the private area, and from the same characters below U+0100; anything else
// is '?'.
String WideToSymbol(const WideString& s)
{
    String r(s.size(), '?');
    for (size_t i = 0; i < s.size(); ++i) {
        const char16_t c = s[i];
        if (c < 0x100 || (c >= 0xF020 && c <= 0xF0FF))
            r[i] = static_cast<char>(c & 0xFF);
    }
    return r;
}

} // namespace

WideString AnsiToWide(const String& s, Cardinal codePage)
{
    Cardinal cp = Resolve(codePage);
    if (cp == CP_UTF8)
        return Utf8ToWide(s);
    if (cp == CP_SYMBOL)
        return SymbolToWide(s);
    if (!IconvName(cp) || s.empty())
        return WideString();
    if (IsAscii(s.data(), s.size()))
        return WideString(s.begin(), s.end());
    if (cp == kSystemCodePage) {
        WideString w;
        w.reserve(s.size());
        DecodeCp936(s, [&w](char16_t c) { w += c; });
        return w;
    }
    iconv_t cd = Descriptor(cp, true);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return WideString();
    // One '?' per byte that does not start a valid character.
    std::string bytes = RunIconv(cd, s.data(), s.size(), std::string("?\0", 2),
                                 [](const char*, size_t) { return size_t(1); });
    WideString w(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < w.size(); ++i)
        w[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                     (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    return w;
}

String WideToAnsi(const WideString& s, Cardinal codePage)
{
    Cardinal cp = Resolve(codePage);
    if (cp == CP_UTF8)
        return WideToUtf8(s);
    if (cp == CP_SYMBOL)
        return WideToSymbol(s);
    if (!IconvName(cp) || s.empty())
        return String();
    bool ascii = true;
    for (char16_t c : s)
        ascii = ascii && c < 0x80;
    if (ascii) {
        String r(s.size(), '\0');
        for (size_t i = 0; i < s.size(); ++i)
            r[i] = static_cast<char>(s[i]);
        return r;
    }
    if (cp == kSystemCodePage) {
        // One '?' per character that does not convert: a whole surrogate pair, or one unit.
        String r;
        r.reserve(s.size() * 2);
        for (size_t i = 0; i < s.size(); ++i) {
            if (IsHighSurrogate(s[i]) || IsLowSurrogate(s[i])) {
                if (IsHighSurrogate(s[i]) && i + 1 < s.size() && IsLowSurrogate(s[i + 1])) ++i;
                r += '?';
                continue;
            }
            AppendCp936(r, s[i]);
        }
        return r;
    }
    iconv_t cd = Descriptor(cp, false);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return String();
    std::string bytes(s.size() * 2, '\0');
    for (size_t i = 0; i < s.size(); ++i) {
        bytes[2 * i] = static_cast<char>(s[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<char>(s[i] >> 8);
    }
    // One '?' per character that does not convert: a whole surrogate pair, or one unit.
    return RunIconv(cd, bytes.data(), bytes.size(), "?", [](const char* p, size_t left) {
        if (left < 2)
            return left;
        auto unit = [p](size_t i) {
            return static_cast<char16_t>(static_cast<unsigned char>(p[i]) |
                                         (static_cast<unsigned char>(p[i + 1]) << 8));
        };
        if (left >= 4 && IsHighSurrogate(unit(0)) && IsLowSurrogate(unit(2)))
            return size_t(4);
        return size_t(2);
    });
}

std::string AnsiToEncoding(const String& s, const String& encoding)
{
    iconv_t cd = encoding.empty() ? reinterpret_cast<iconv_t>(-1) : iconv_open(encoding.c_str(), "UTF-16LE");
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw EConvertError("Unknown character encoding '%s'", {encoding});
    std::unique_ptr<void, int (*)(iconv_t)> closer(cd, iconv_close);
    WideString wide = AnsiToWide(s, kSystemCodePage);
    // '?' as the encoding writes it: what a second '?' adds (a byte-order mark aside).
    auto encode = [cd](const char16_t* text, size_t units) {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        return RunIconv(cd, reinterpret_cast<const char*>(text), units * 2, "?",
                        [](const char*, size_t left) { return left; });
    };
    std::string replacement = encode(u"??", 2).substr(encode(u"?", 1).size());
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    return RunIconv(cd, reinterpret_cast<const char*>(wide.data()), wide.size() * 2, replacement,
                    [](const char*, size_t left) { return left >= 2 ? size_t(2) : left; });
}

std::string AnsiToUtf8(std::string_view s)
{
    if (IsAscii(s.data(), s.size()))
        return std::string(s);
    std::string out;
    out.reserve(s.size() * 3 / 2 + 8);
    DecodeCp936(s, [&out](char16_t c) { AppendUtf8(out, c); });
    return out;
}

String Utf8ToAnsi(std::string_view s)
{
    String out;
    Utf8ToAnsi(s, out);
    return out;
}

void Utf8ToAnsi(std::string_view s, String& out)
{
    if (IsAscii(s.data(), s.size())) {
        out.assign(s);
        return;
    }
    // A code page 936 text is never longer than its UTF-8 form: written in place.
    out.resize(s.size());
    char* w = out.data();
    Cp936Tables& tables = Cp936();
    for (size_t i = 0; i < s.size();) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            *w++ = char(b);
            ++i;
            continue;
        }
        size_t len = 0;
        char32_t c;
        // Three bytes (the Chinese characters) are read here; the rest by ReadUtf8.
        const unsigned char b1 = i + 2 < s.size() ? static_cast<unsigned char>(s[i + 1]) : 0;
        const unsigned char b2 = i + 2 < s.size() ? static_cast<unsigned char>(s[i + 2]) : 0;
        if (b >= 0xE1 && b <= 0xEC && (b1 & 0xC0) == 0x80 && (b2 & 0xC0) == 0x80) {
            c = char32_t(b & 0x0F) << 12 | char32_t(b1 & 0x3F) << 6 | char32_t(b2 & 0x3F);
            len = 3;
        } else {
            c = ReadUtf8(s, i, len);
        }
        if (len == 0) {
            *w++ = '?';
            ++i;
            continue;
        }
        i += len;
        // Code page 936 has nothing outside the basic plane.
        const uint16_t bytes = c >= 0x10000 ? 0 : tables.Bytes(char16_t(c));
        if (bytes == 0) {
            *w++ = '?';
        } else if (bytes < 0x100) {
            *w++ = char(bytes);
        } else {
            *w++ = char(bytes >> 8);
            *w++ = char(bytes & 0xFF);
        }
    }
    out.resize(size_t(w - out.data()));
}

std::string WideToUtf8(const WideString& s)
{
    std::string out;
    out.reserve(s.size() * 3);
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        if (IsHighSurrogate(s[i]) && i + 1 < s.size() && IsLowSurrogate(s[i + 1])) {
            c = 0x10000 + ((char32_t(s[i]) - 0xD800) << 10) + (char32_t(s[i + 1]) - 0xDC00);
            ++i;
        } else if (IsHighSurrogate(s[i]) || IsLowSurrogate(s[i])) {
            out += '?';
            continue;
        }
        AppendUtf8(out, c);
    }
    return out;
}

WideString Utf8ToWide(const std::string& s)
{
    // No character takes more UTF-16 units than it has bytes: written in place, then cut.
    WideString out(s.size(), u'\0');
    char16_t* w = out.data();
    for (size_t i = 0; i < s.size();) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            *w++ = char16_t(b);
            ++i;
            continue;
        }
        size_t len = 0;
        char32_t c = ReadUtf8(s, i, len);
        if (len == 0) {
            *w++ = u'?';
            ++i;
            continue;
        }
        if (c >= 0x10000) {
            c -= 0x10000;
            *w++ = static_cast<char16_t>(0xD800 + (c >> 10));
            *w++ = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            *w++ = static_cast<char16_t>(c);
        }
        i += len;
    }
    out.resize(size_t(w - out.data()));
    return out;
}

size_t Cp936CharLength(std::string_view s, size_t i)
{
    size_t len = 1;
    if (Byte(s[i]) >= 0x80)
        ReadCp936(Cp936(), s, i, len);
    return len;
}

uint16_t Cp936OtherCase(uint16_t pair, bool upper)
{
    Cp936Tables& t = Cp936();
    const char16_t c = t.Pair(Byte(pair >> 8), Byte(pair & 0xFF));
    // Unicode's case mapping, whatever locale the program runs in.
    static const locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(nullptr));
    if (c == Cp936Tables::kNone || unicode == locale_t(nullptr))
        return pair;
    const wint_t other = upper ? towupper_l(c, unicode) : towlower_l(c, unicode);
    if (other == wint_t(c) || other < 0x80 || other > 0xFFFF)
        return pair;
    const uint16_t bytes = t.Bytes(char16_t(other));
    return bytes >= 0x100 ? bytes : pair;
}

bool IsValidCodePage(Cardinal codePage)
{
    Cardinal cp = Resolve(codePage);
    return cp == CP_UTF8 || cp == CP_SYMBOL || IconvName(cp) != nullptr;
}

Cardinal CharsetToCodePage(Byte charset)
{
    switch (charset) {
    case ANSI_CHARSET: return 1252;
    case DEFAULT_CHARSET: return kSystemCodePage;
    case MAC_CHARSET: return CP_MACCP;
    case SHIFTJIS_CHARSET: return 932;
    case HANGEUL_CHARSET: return 949;
    case JOHAB_CHARSET: return 1361;
    case GB2312_CHARSET: return 936;
    case CHINESEBIG5_CHARSET: return 950;
    case GREEK_CHARSET: return 1253;
    case TURKISH_CHARSET: return 1254;
    case VIETNAMESE_CHARSET: return 1258;
    case HEBREW_CHARSET: return 1255;
    case ARABIC_CHARSET: return 1256;
    case BALTIC_CHARSET: return 1257;
    case RUSSIAN_CHARSET: return 1251;
    case THAI_CHARSET: return 874;
    case EASTEUROPE_CHARSET: return 1250;
    case OEM_CHARSET: return CP_OEMCP;
    default: return kSystemCodePage;
    }
}

Cardinal GetThreadLocale()
{
    return 2052;
}
