#include "platform/core/CodePage.h"

#include <cerrno>
#include <iconv.h>
#include <map>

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
    for (size_t i = 0; i < n; ++i)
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

} // namespace

WideString AnsiToWide(const String& s, Cardinal codePage)
{
    Cardinal cp = Resolve(codePage);
    if (cp == CP_UTF8)
        return Utf8ToWide(s);
    if (!IconvName(cp) || s.empty())
        return WideString();
    if (IsAscii(s.data(), s.size()))
        return WideString(s.begin(), s.end());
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

std::string AnsiToUtf8(const String& s)
{
    if (IsAscii(s.data(), s.size()))
        return s;
    return WideToUtf8(AnsiToWide(s));
}

String Utf8ToAnsi(const std::string& s)
{
    if (IsAscii(s.data(), s.size()))
        return s;
    return WideToAnsi(Utf8ToWide(s));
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
    return out;
}

WideString Utf8ToWide(const std::string& s)
{
    WideString out;
    out.reserve(s.size());
    const size_t n = s.size();
    size_t i = 0;
    while (i < n) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            out += static_cast<char16_t>(b);
            ++i;
            continue;
        }
        size_t len = 0;
        char32_t c = 0;
        char32_t min = 0;
        if (b >= 0xC2 && b <= 0xDF) { len = 2; c = b & 0x1F; min = 0x80; }
        else if (b >= 0xE0 && b <= 0xEF) { len = 3; c = b & 0x0F; min = 0x800; }
        else if (b >= 0xF0 && b <= 0xF4) { len = 4; c = b & 0x07; min = 0x10000; }
        bool ok = len != 0 && i + len <= n;
        for (size_t k = 1; ok && k < len; ++k) {
            unsigned char t = static_cast<unsigned char>(s[i + k]);
            ok = (t & 0xC0) == 0x80;
            c = (c << 6) | (t & 0x3F);
        }
        // Overlong forms, encoded surrogates and values past U+10FFFF are invalid too.
        ok = ok && c >= min && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
        if (!ok) {
            out += u'?';
            ++i;
            continue;
        }
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
        i += len;
    }
    return out;
}

bool IsDBCSLeadByte(Byte b)
{
    return b >= 0x81 && b <= 0xFE;
}

bool IsValidCodePage(Cardinal codePage)
{
    Cardinal cp = Resolve(codePage);
    return cp == CP_UTF8 || IconvName(cp) != nullptr;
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
