// Text conversion between code pages. 8-bit text inside the system is code page 936;
// conversion to UTF-8 or UTF-16 happens only at the edges (drawing, keyboard, file names,
// databases, files stored as UTF-8). Bytes or characters that do not convert become '?'.
#pragma once

#include "platform/core/Types.h"

#include <string_view>

// Code page numbers with a special meaning.
constexpr Cardinal CP_ACP = 0;          // the system code page: 936
constexpr Cardinal CP_OEMCP = 1;        // the OEM code page: 936 on this system
constexpr Cardinal CP_MACCP = 2;        // the Macintosh code page: converted as 936
constexpr Cardinal CP_THREAD_ACP = 3;   // the thread's code page: 936
constexpr Cardinal CP_SYMBOL = 42;      // symbol fonts: bytes 20-FF are U+F020-U+F0FF
constexpr Cardinal CP_UTF8 = 65001;

// Font character sets.
constexpr Byte ANSI_CHARSET = 0;
constexpr Byte DEFAULT_CHARSET = 1;
constexpr Byte SYMBOL_CHARSET = 2;
constexpr Byte MAC_CHARSET = 77;
constexpr Byte SHIFTJIS_CHARSET = 128;
constexpr Byte HANGEUL_CHARSET = 129;
constexpr Byte JOHAB_CHARSET = 130;
constexpr Byte GB2312_CHARSET = 134;
constexpr Byte CHINESEBIG5_CHARSET = 136;
constexpr Byte GREEK_CHARSET = 161;
constexpr Byte TURKISH_CHARSET = 162;
constexpr Byte VIETNAMESE_CHARSET = 163;
constexpr Byte HEBREW_CHARSET = 177;
constexpr Byte ARABIC_CHARSET = 178;
constexpr Byte BALTIC_CHARSET = 186;
constexpr Byte RUSSIAN_CHARSET = 204;
constexpr Byte THAI_CHARSET = 222;
constexpr Byte EASTEUROPE_CHARSET = 238;
constexpr Byte OEM_CHARSET = 255;

// Converts 8-bit text of the given code page to UTF-16 and back. An unknown code page
// gives an empty result (as a failed system conversion does).
WideString AnsiToWide(const String& s, Cardinal codePage = CP_ACP);
String WideToAnsi(const WideString& s, Cardinal codePage = CP_ACP);

// Code page 936 text to UTF-8 and back.
std::string AnsiToUtf8(std::string_view s);
String Utf8ToAnsi(std::string_view s);
// The same into out, whose storage is reused (for converting many texts in a row).
void Utf8ToAnsi(std::string_view s, String& out);

// UTF-16 to UTF-8 and back; lone surrogates and invalid UTF-8 bytes become '?'.
std::string WideToUtf8(const WideString& s);
WideString Utf8ToWide(const std::string& s);

// True for a byte that starts a double-byte character in code page 936 (0x81..0xFE).
inline bool IsDBCSLeadByte(Byte b)
{
    return b >= 0x81 && b <= 0xFE;
}
// The bytes (1 or 2) of the code page 936 character at s[i], as the conversions read it:
// a lead byte takes the byte after it only when the two are a character of the code page,
// so a quote or a bracket after a stray lead byte stays a character of its own.
size_t Cp936CharLength(std::string_view s, size_t i);
// The other case of a code page 936 double-byte character (lead byte in the high byte): its
// capital when `upper` is set, else its small letter. A character without a case, or whose
// counterpart the code page lacks, is given back as it is.
uint16_t Cp936OtherCase(uint16_t pair, bool upper);
// Code page 936 text in the character encoding iconv knows by that name ("UTF-8",
// "GB18030", "ISO-8859-1", "UTF-16" ...), for files that declare their encoding by name.
// Characters the encoding lacks become '?'. A name iconv does not know raises
// EConvertError "Unknown character encoding '<name>'".
std::string AnsiToEncoding(const String& s, const String& encoding);

// True when the code page can be converted (the special numbers 0..3 included).
bool IsValidCodePage(Cardinal codePage);
// The code page of a font character set; unknown character sets give the system's (936).
Cardinal CharsetToCodePage(Byte charset);
// The locale of the calling thread: the system's, Chinese (PRC), 2052.
Cardinal GetThreadLocale();
