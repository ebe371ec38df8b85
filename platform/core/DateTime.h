// Dates and times: TDateTime is the number of days since 1899-12-30 with the time of
// day as the fraction. Before that day the value is negative and its fraction's absolute
// value is still the time (-1.25 is 1899-12-29 06:00). Text conversions read
// FormatSettings.
#pragma once

#include "platform/core/Types.h"

constexpr Integer HoursPerDay = 24;
constexpr Integer MinsPerDay = HoursPerDay * 60;
constexpr Integer SecsPerDay = MinsPerDay * 60;
constexpr Integer MSecsPerDay = SecsPerDay * 1000;
// Days from 0001-01-01 (day 1 of the time stamp scale) to 1899-12-30.
constexpr Integer DateDelta = 693594;

// A date and time as whole days since 0000-12-31 (0001-01-01 is day 1) and
// milliseconds since midnight.
struct TTimeStamp {
    Integer Time = 0;
    Integer Date = 0;
};

// Rounds to the nearest millisecond; the time stamp then holds the same day and time
// that DecodeDate and DecodeTime report.
TTimeStamp DateTimeToTimeStamp(TDateTime value);
// Raises EConvertError when the date is not positive or the time is out of range.
TDateTime TimeStampToDateTime(const TTimeStamp& stamp);
// The time stamp as milliseconds on one linear scale, and back.
Double TimeStampToMSecs(const TTimeStamp& stamp);
TTimeStamp MSecsToTimeStamp(Double msecs);

bool IsLeapYear(Word year);
// Raise EConvertError "Invalid argument to date encode" / "... time encode".
TDateTime EncodeDate(Word year, Word month, Word day);
TDateTime EncodeTime(Word hour, Word min, Word sec, Word msec);
bool TryEncodeDate(Word year, Word month, Word day, TDateTime& value);
bool TryEncodeTime(Word hour, Word min, Word sec, Word msec, TDateTime& value);
void DecodeDate(TDateTime value, Word& year, Word& month, Word& day);
void DecodeTime(TDateTime value, Word& hour, Word& min, Word& sec, Word& msec);
// Also gives the day of the week (Sunday = 1); answers whether the year is a leap year.
bool DecodeDateFully(TDateTime value, Word& year, Word& month, Word& day, Word& dow);
// 1 = Sunday ... 7 = Saturday.
Word DayOfWeek(TDateTime value);
// The same day months later (or earlier); a day past the end of the target month
// becomes its last day. The time of day is kept.
TDateTime IncMonth(TDateTime value, Integer months = 1);

// The clock's local date and time, date only, and time only (on day 0).
TDateTime Now();
TDateTime Date();
TDateTime Time();

// Formats by the tokens of fmt (case does not matter):
//   c            short date, then long time unless the time is midnight
//   d dd         day without / with a leading zero
//   ddd dddd     short / long day name;  ddddd dddddd  short / long date format
//   e ee         year of the era (at least 1 / 2 digits);  g gg  first letter / all of the era name
//   m mm         month (minutes right after h or hh with only separators or blanks between)
//   mmm mmmm     short / long month name
//   yy yyyy      two-digit / four-digit year
//   h hh n nn s ss   hour, minute, second without / with a leading zero
//   z zzz        milliseconds without / with leading zeros
//   t tt         short / long time format
//   am/pm a/p    12-hour clock for the preceding h or hh, written as in fmt ("am"/"PM"/"a"/"P")
//   ampm         12-hour clock, writes TimeAMString / TimePMString
//   /  :         date and time separators of FormatSettings
//   'x' "x"      literal text
// Any other character is copied. An empty fmt means "c".
String FormatDateTime(const String& fmt, TDateTime value);
void DateTimeToString(String& result, const String& fmt, TDateTime value);
String DateToStr(TDateTime value);       // ShortDateFormat
String TimeToStr(TDateTime value);       // LongTimeFormat
String DateTimeToStr(TDateTime value);   // "c": the date only when the time is midnight

// Parsing. A date is up to three numbers in the order of ShortDateFormat (y, m, d
// first) separated by DateSeparator or '/'; without the year the current year is taken;
// a year of one or two digits falls in the TwoDigitYearCenturyWindow years before now.
// A time is hours[:minutes[:seconds[.milliseconds]]] with the AM/PM text (TimeAMString,
// TimePMString or "AM"/"PM" in any case) before or after it. Blanks around are allowed.
// A date and time is a date followed by a time, a date alone, or a time alone.
// Failures raise EConvertError "'text' is not a valid date" / "... valid time" /
// "... valid date and time".
bool TryStrToDate(const String& s, TDateTime& value);
bool TryStrToTime(const String& s, TDateTime& value);
bool TryStrToDateTime(const String& s, TDateTime& value);
TDateTime StrToDate(const String& s);
TDateTime StrToTime(const String& s);
TDateTime StrToDateTime(const String& s);
TDateTime StrToDateDef(const String& s, TDateTime def);
TDateTime StrToTimeDef(const String& s, TDateTime def);
TDateTime StrToDateTimeDef(const String& s, TDateTime def);
