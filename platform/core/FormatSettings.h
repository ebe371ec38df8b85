// The process-wide number, date and time formats: those of a Chinese (code page 936)
// locale. Tests may replace them and restore them with FormatSettingsScope.
#pragma once

#include "platform/core/Types.h"

#include <array>

struct TFormatSettings {
    Byte CurrencyFormat = 0;
    Byte NegCurrFormat = 2;
    Char ThousandSeparator = ',';
    Char DecimalSeparator = '.';
    Byte CurrencyDecimals = 2;
    Char DateSeparator = '-';
    Char TimeSeparator = ':';
    Char ListSeparator = ',';
    String CurrencyString;
    String ShortDateFormat;
    String LongDateFormat;
    String TimeAMString;
    String TimePMString;
    String ShortTimeFormat;
    String LongTimeFormat;
    std::array<String, 12> ShortMonthNames;
    std::array<String, 12> LongMonthNames;
    std::array<String, 7> ShortDayNames;   // [0] is Sunday
    std::array<String, 7> LongDayNames;
    String EraName;                        // the Gregorian era, for the g and gg tokens
    Word TwoDigitYearCenturyWindow = 50;   // two-digit years fall within this many years before now

    // The defaults of the Chinese locale the system runs in.
    static TFormatSettings Default();
};

// The one object every formatting routine reads.
extern TFormatSettings FormatSettings;

// Replaces FormatSettings for its lifetime (tests).
class FormatSettingsScope {
public:
    explicit FormatSettingsScope(const TFormatSettings& settings) : saved_(FormatSettings)
    {
        FormatSettings = settings;
    }
    ~FormatSettingsScope() { FormatSettings = saved_; }
    FormatSettingsScope(const FormatSettingsScope&) = delete;
    FormatSettingsScope& operator=(const FormatSettingsScope&) = delete;

private:
    TFormatSettings saved_;
};

// Locale identifiers and the kinds of locale information, with Windows' numbers. The
// platform knows one locale, the Chinese one above: the default locales of the user and
// the system, the neutral locale and zh-CN (2052) all name it.
enum : Integer {
    LOCALE_NEUTRAL = 0x0000,
    LOCALE_USER_DEFAULT = 0x0400,
    LOCALE_SYSTEM_DEFAULT = 0x0800,
    LOCALE_ZH_CN = 0x0804,
};
enum : Integer {
    LOCALE_ILANGUAGE = 0x01, LOCALE_SLANGUAGE = 0x02, LOCALE_SABBREVLANGNAME = 0x03,
    LOCALE_ICOUNTRY = 0x05, LOCALE_SCOUNTRY = 0x06, LOCALE_SLIST = 0x0C,
    LOCALE_SDECIMAL = 0x0E, LOCALE_STHOUSAND = 0x0F, LOCALE_SCURRENCY = 0x14,
    LOCALE_SINTLSYMBOL = 0x15, LOCALE_ICURRDIGITS = 0x19, LOCALE_ICURRENCY = 0x1B,
    LOCALE_INEGCURR = 0x1C, LOCALE_SDATE = 0x1D, LOCALE_STIME = 0x1E,
    LOCALE_SSHORTDATE = 0x1F, LOCALE_SLONGDATE = 0x20, LOCALE_S1159 = 0x28,
    LOCALE_S2359 = 0x29,
    LOCALE_SDAYNAME1 = 0x2A,            // Monday; ... LOCALE_SDAYNAME7 (0x30) is Sunday
    LOCALE_SABBREVDAYNAME1 = 0x31,      // the same, 0x31 .. 0x37
    LOCALE_SMONTHNAME1 = 0x38,          // January; ... 0x43 December
    LOCALE_SABBREVMONTHNAME1 = 0x44,    // 0x44 .. 0x4F
    LOCALE_SENGLANGUAGE = 0x1001, LOCALE_SENGCOUNTRY = 0x1002, LOCALE_STIMEFORMAT = 0x1003,
    LOCALE_IDEFAULTANSICODEPAGE = 0x1004,
};

// A piece of the locale's information as text (formats in the pictures FormatDateTime
// reads); def for another locale or a kind of information the locale does not give.
String GetLocaleStr(Integer locale, Integer localeType, const String& def);
// The first character of that text; def when it is empty or not given.
Char GetLocaleChar(Integer locale, Integer localeType, Char def);
// Sets FormatSettings back to the locale's formats.
void GetFormatSettings();
