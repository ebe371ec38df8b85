/*
 * Supplies the formats of the one Chinese locale. Default builds the complete set from constants;
 * FormatSettings starts as that set, and GetFormatSettings puts it back. The locale queries build
 * their own fresh set on each call instead of reading FormatSettings, so a setting changed at run
 * time does not show in their answers.
 */
#include "platform/core/FormatSettings.h"

TFormatSettings TFormatSettings::Default()
{
    TFormatSettings s;
    s.CurrencyFormat = 0;
    s.NegCurrFormat = 2;
    s.ThousandSeparator = ',';
    s.DecimalSeparator = '.';
    s.CurrencyDecimals = 2;
    s.DateSeparator = '-';
    s.TimeSeparator = ':';
    s.ListSeparator = ',';
    s.CurrencyString = "￥";
    s.ShortDateFormat = "yyyy-mm-dd";
    // The quotes keep the characters for year, month and day as literal text of the picture.
    s.LongDateFormat = "yyyy'年'm'月'd'日'";
    s.TimeAMString = "上午";
    s.TimePMString = "下午";
    s.ShortTimeFormat = "hh:nn";
    s.LongTimeFormat = "hh:nn:ss";
    s.ShortMonthNames = {"一月", "二月", "三月", "四月", "五月", "六月",
                         "七月", "八月", "九月", "十月", "十一月", "十二月"};
    // Copies of the short names, so the short lists must be filled before this.
    s.LongMonthNames = s.ShortMonthNames;
    s.ShortDayNames = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
    s.LongDayNames = s.ShortDayNames;
    s.EraName = "公元";
    s.TwoDigitYearCenturyWindow = 50;
    return s;
}

// Initialized before main from constants only; nothing else is read here.
TFormatSettings FormatSettings = TFormatSettings::Default();

String GetLocaleStr(Integer locale, Integer localeType, const String& def)
{
    if (locale != LOCALE_NEUTRAL && locale != LOCALE_USER_DEFAULT && locale != LOCALE_SYSTEM_DEFAULT &&
        locale != LOCALE_ZH_CN)
        return def;
    const TFormatSettings s = TFormatSettings::Default();
    // Windows counts the days from Monday, the arrays from Sunday, hence the shift by one modulo
    // 7: LOCALE_SDAYNAME1 gives (0 + 1) % 7 = 1, Monday, and the seventh kind gives 7 % 7 = 0,
    // Sunday.
    if (localeType >= LOCALE_SDAYNAME1 && localeType < LOCALE_SDAYNAME1 + 7)
        return s.LongDayNames[size_t((localeType - LOCALE_SDAYNAME1 + 1) % 7)];
    if (localeType >= LOCALE_SABBREVDAYNAME1 && localeType < LOCALE_SABBREVDAYNAME1 + 7)
        return s.ShortDayNames[size_t((localeType - LOCALE_SABBREVDAYNAME1 + 1) % 7)];
    // Months need no shift, as both countings begin with January: LOCALE_SMONTHNAME1 + 11 gives
    // index 11, December.
    if (localeType >= LOCALE_SMONTHNAME1 && localeType < LOCALE_SMONTHNAME1 + 12)
        return s.LongMonthNames[size_t(localeType - LOCALE_SMONTHNAME1)];
    if (localeType >= LOCALE_SABBREVMONTHNAME1 && localeType < LOCALE_SABBREVMONTHNAME1 + 12)
        return s.ShortMonthNames[size_t(localeType - LOCALE_SABBREVMONTHNAME1)];
    switch (localeType) {
    case LOCALE_ILANGUAGE: return "0804";
    case LOCALE_SLANGUAGE: return "中文(中华人民共和国)";
    case LOCALE_SABBREVLANGNAME: return "CHS";
    case LOCALE_ICOUNTRY: return "86";
    case LOCALE_SCOUNTRY: return "中华人民共和国";
    case LOCALE_SENGLANGUAGE: return "Chinese";
    case LOCALE_SENGCOUNTRY: return "People's Republic of China";
    case LOCALE_IDEFAULTANSICODEPAGE: return "936";
    case LOCALE_SLIST: return String(1, s.ListSeparator);
    case LOCALE_SDECIMAL: return String(1, s.DecimalSeparator);
    case LOCALE_STHOUSAND: return String(1, s.ThousandSeparator);
    case LOCALE_SCURRENCY: return s.CurrencyString;
    case LOCALE_SINTLSYMBOL: return "CNY";
    // The numeric settings are answered as decimal text, so two currency decimals read as "2".
    case LOCALE_ICURRDIGITS: return std::to_string(s.CurrencyDecimals);
    case LOCALE_ICURRENCY: return std::to_string(s.CurrencyFormat);
    case LOCALE_INEGCURR: return std::to_string(s.NegCurrFormat);
    case LOCALE_SDATE: return String(1, s.DateSeparator);
    case LOCALE_STIME: return String(1, s.TimeSeparator);
    case LOCALE_SSHORTDATE: return s.ShortDateFormat;
    case LOCALE_SLONGDATE: return s.LongDateFormat;
    case LOCALE_STIMEFORMAT: return s.LongTimeFormat;
    case LOCALE_S1159: return s.TimeAMString;
    case LOCALE_S2359: return s.TimePMString;
    default: return def;
    }
}

// The text is asked for with an empty default, so a kind that is not given and an empty text both
// end in def. Longer texts are cut to their first character: LOCALE_ICOUNTRY, "86", gives '8'.
Char GetLocaleChar(Integer locale, Integer localeType, Char def)
{
    const String text = GetLocaleStr(locale, localeType, String());
    return text.empty() ? def : text[0];
}

void GetFormatSettings()
{
    FormatSettings = TFormatSettings::Default();
}
