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
    s.LongDateFormat = "yyyy'年'm'月'd'日'";
    s.TimeAMString = "上午";
    s.TimePMString = "下午";
    s.ShortTimeFormat = "hh:nn";
    s.LongTimeFormat = "hh:nn:ss";
    s.ShortMonthNames = {"一月", "二月", "三月", "四月", "五月", "六月",
                         "七月", "八月", "九月", "十月", "十一月", "十二月"};
    s.LongMonthNames = s.ShortMonthNames;
    s.ShortDayNames = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
    s.LongDayNames = s.ShortDayNames;
    s.EraName = "公元";
    s.TwoDigitYearCenturyWindow = 50;
    return s;
}

// Initialized before main from constants only; nothing else is read here.
TFormatSettings FormatSettings = TFormatSettings::Default();
