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
