/*
 * Tests dates stored as a floating-point day count, with day 0 at 1899-12-30 and the time of day
 * in the fraction. Much of it circles around days before that origin, where the fraction still
 * counts forward from midnight although the number is negative. Formatting, encoding, decoding,
 * month arithmetic and parsing are checked mainly by tables, with results compared as text to the
 * millisecond. The outcome also depends on the global format settings and, for short years, on the
 * current date, so the fixture installs default settings and the parsing tests set a virtual
 * clock.
 */
#include "platform/core/Clock.h"
#include "platform/core/DateTime.h"
#include "CoreTestTexts.h"
#include "platform/core/Exceptions.h"
#include "platform/core/FormatSettings.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <initializer_list>

namespace {

// Adding the time is right only for days from 1899-12-30 on. Before that the fraction has to be
// subtracted, which is why the tables write such moments as plain numbers, for example -1.25 for
// 1899-12-29 06:00.
TDateTime At(Word y, Word m, Word d, Word h = 0, Word n = 0, Word s = 0, Word ms = 0)
{
    return EncodeDate(y, m, d) + EncodeTime(h, n, s, ms);
}

using coretest::Full;

struct ParseCase { const char* text; const char* expected; };   // expected nullptr: rejected

// Checks the Try form and the Def form of one parser against a table.
void CheckParser(bool (*tryParse)(const String&, TDateTime&), TDateTime (*parseDef)(const String&, TDateTime),
                 std::initializer_list<ParseCase> cases)
{
    for (const ParseCase& c : cases) {
        // -7 serves as a marker that no row of the tables parses to, so a default that was
        // returned cannot be mistaken for a parsed value.
        TDateTime v = -7;
        const bool ok = tryParse(c.text, v);
        EXPECT_EQ(ok, c.expected != nullptr) << "[" << c.text << "]";
        // Both conditions are needed: when a text that should be rejected is accepted, expected is
        // null and must not be compared as a string.
        if (ok && c.expected) {
            EXPECT_EQ(Full(v), c.expected) << "[" << c.text << "]";
        }
        EXPECT_EQ(parseDef(c.text, -7), ok ? v : -7) << "[" << c.text << "]";
    }
}

// Every test here starts from the process defaults, whatever another test left.
class DateTimeTest : public testing::Test {
protected:
    // As a member of the fixture it is created anew for each test, and scopes opened inside a test
    // body end before it does.
    FormatSettingsScope settings_{TFormatSettings::Default()};
};

TEST_F(DateTimeTest, FormatDateTimeTokens)
{
    // The samples are chosen to differ in what they reveal: 7 ms shows zero padding, the second
    // moment is exactly midnight, and the third has one-digit month, day and hour.
    const TDateTime leapAfternoon = At(2024, 2, 29, 13, 5, 9, 7);
    const TDateTime newYearsEve = At(1999, 12, 31);
    const TDateTime summerMorning = At(2005, 7, 3, 9, 45, 30, 250);
    struct Case { TDateTime value; const char* fmt; const char* expected; };
    // Whether m is month or minute depends on what precedes it. In "mm hh:mm" the first mm is the
    // month 02 and the second, after hh, the minute 05. In "hh:nn:mm" the nn comes between, so mm
    // is the month again, and a bare x between them has the same effect. Hours need a look ahead
    // instead: "hh:nn am/pm" prints 01:05 because a marker follows, but "a/p hh:m" prints 13.
    const Case cases[] = {
        {leapAfternoon, "yyyy-mm-dd hh:mm:ss", "2024-02-29 13:05:09"},
        {summerMorning, "yyyy-mm-dd hh:mm:ss", "2005-07-03 09:45:30"},
        {leapAfternoon, "YYYYMMDD", "20240229"},
        {leapAfternoon, "yyyymmddhhnnss", "20240229130509"},
        {newYearsEve, "yyyymmddhhnnss", "19991231000000"},
        {leapAfternoon, "HH:MM:SS", "13:05:09"},
        {leapAfternoon, "ddd", "星期四"},
        {summerMorning, "dddd", "星期日"},
        {newYearsEve, "dddd", "星期五"},
        {leapAfternoon, "mmm mmmm", "二月 二月"},
        {newYearsEve, "mmmm", "十二月"},
        {leapAfternoon, "d/m/yy", "29-2-24"},
        {summerMorning, "dd/mm/y", "03-07-05"},
        {leapAfternoon, "yyy", "2024"},
        {leapAfternoon, "c", "2024-02-29 13:05:09"},
        {newYearsEve, "c", "1999-12-31"},
        {leapAfternoon, "", "2024-02-29 13:05:09"},
        {newYearsEve, "", "1999-12-31"},
        {leapAfternoon, "ddddd", "2024-02-29"},
        {leapAfternoon, "dddddd", "2024年2月29日"},
        {leapAfternoon, "ddddddd", "2024年2月29日"},
        {leapAfternoon, "yyyy'年'm'月'd'日'", "2024年2月29日"},
        {leapAfternoon, "h:n:s.z", "13:5:9.7"},
        {leapAfternoon, "hh:nn:ss.zzz", "13:05:09.007"},
        {summerMorning, "hh:nn:ss.zz", "09:45:30.250"},
        {leapAfternoon, "hhh:nnn:sss", "13:05:09"},
        {leapAfternoon, "t", "13:05"},
        {leapAfternoon, "tt", "13:05:09"},
        {leapAfternoon, "am/pm", "pm"},
        {newYearsEve, "hh:nn am/pm", "12:00 am"},
        {leapAfternoon, "hh:nn am/pm", "01:05 pm"},
        {leapAfternoon, "h AM/PM", "1 PM"},
        {summerMorning, "h Am/Pm", "9 Am"},
        {leapAfternoon, "h a/p", "1 p"},
        {summerMorning, "h A/P", "9 A"},
        {leapAfternoon, "h ampm", "1 下午"},
        {newYearsEve, "h AMPM", "12 上午"},
        {leapAfternoon, "\"quoted\" text", "quoted 13:052024x13:05"},   // t, e, x, t,
        {leapAfternoon, "'h' h", "h 13"},
        {leapAfternoon, "'unclosed", "unclosed"},
        // m after h is the minute, also across separators, blanks and literal text
        {leapAfternoon, "h:mm", "13:05"},
        {leapAfternoon, "hh mm", "13 05"},
        {leapAfternoon, "hh时mm分", "13时05分"},
        {leapAfternoon, "hh'时'mm'分'", "13时05分"},
        {leapAfternoon, "mm hh:mm", "02 13:05"},
        {leapAfternoon, "hh:nn:mm", "13:05:02"},
        {leapAfternoon, "hh x mm", "13 x 02"},
        // the 12-hour clock applies to the hour that precedes am/pm only
        {leapAfternoon, "a/p hh:m", "p 13:5"},
        // the T of an ISO-like stamp is the short time format
        {leapAfternoon, "yyyymmddThh:nn:sszzz", "2024022913:0513:05:09007"},
        {leapAfternoon, "e ee g gg", "2024 2024 公 公元"},
        {leapAfternoon, "xyz", "x247"},
        {leapAfternoon, "am/pmx", "pmx"},
        // negative dates: the fraction's absolute value is the time of day
        {-1.25, "yyyy-mm-dd hh:nn:ss", "1899-12-29 06:00:00"},
        {-1.25, "c", "1899-12-29 06:00:00"},
        {0, "c", "1899-12-30"},
        {0, "hh:nn am/pm", "12:00 am"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatDateTime(c.fmt, c.value), c.expected) << "format [" << c.fmt << "]";
}

TEST_F(DateTimeTest, FormatDateTimeReadsTheSettings)
{
    TFormatSettings en = TFormatSettings::Default();
    en.DateSeparator = '/';
    en.TimeSeparator = '.';
    en.ShortDateFormat = "m/d/yyyy";
    en.LongTimeFormat = "h:nn:ss ampm";
    en.TimeAMString = "AM";
    en.TimePMString = "PM";
    // The name arrays start at 0, so index 1 is February and day index 4 is Thursday, with Sunday
    // at 0. DayOfWeek counts from 1 and gives 5 for the same day.
    en.LongMonthNames[1] = "February";
    en.ShortDayNames[4] = "Thu";
    FormatSettingsScope scope(en);

    const TDateTime v = At(2024, 2, 29, 13, 5, 9);
    EXPECT_EQ(FormatDateTime("ddd, mmmm d yyyy", v), "Thu, February 29 2024");
    // The characters / and : in a format stand for the configured separators, so the colon comes
    // out as a dot here.
    EXPECT_EQ(FormatDateTime("yyyy/mm/dd hh:nn", v), "2024/02/29 13.05");
    EXPECT_EQ(DateTimeToStr(v), "2/29/2024 1.05.09 PM");

    // A format that names itself stops nesting instead of recursing without end.
    FormatSettings.ShortDateFormat = "c";
    // The token c expands to the short date format, which now is c itself. Only the fact that the
    // call returns is checked, not its text.
    EXPECT_NO_THROW(FormatDateTime("c", v));
}

TEST_F(DateTimeTest, DateTimeToStrShowsTheTimeOnlyWhenNotMidnight)
{
    struct Case { TDateTime value; const char* dateTime; const char* date; const char* time; };
    // Zero is midnight of the first day, not a missing value: the combined form leaves the time
    // out, while TimeToStr still prints 00:00:00.
    const Case cases[] = {
        {At(2024, 2, 29, 13, 5, 9), "2024-02-29 13:05:09", "2024-02-29", "13:05:09"},
        {At(1999, 12, 31), "1999-12-31", "1999-12-31", "00:00:00"},
        {0, "1899-12-30", "1899-12-30", "00:00:00"},
        {-1.25, "1899-12-29 06:00:00", "1899-12-29", "06:00:00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DateTimeToStr(c.value), c.dateTime);
        EXPECT_EQ(DateToStr(c.value), c.date);
        EXPECT_EQ(TimeToStr(c.value), c.time);
    }
}

TEST_F(DateTimeTest, EncodeDateAnchorsAndLeapYears)
{
    struct Case { Word y, m, d; TDateTime expected; };
    // The step from 2 to 61 proves that 1900 has no 29 February: 2 + 31 days of January + 28 days
    // of February = 61.
    const Case cases[] = {
        {1899, 12, 30, 0},     {1899, 12, 29, -1},   {1900, 1, 1, 2},
        {1900, 3, 1, 61},      {2000, 2, 29, 36585}, {2024, 2, 29, 45351},
        {1, 1, 1, -693593},    {9999, 12, 31, 2958465},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.expected) << c.y << "-" << c.m << "-" << c.d;

    for (Word y : {1600, 2000, 2004, 2024, 2400})
        EXPECT_TRUE(IsLeapYear(y)) << y;
    for (Word y : {1700, 1800, 1900, 2023, 2100})
        EXPECT_FALSE(IsLeapYear(y)) << y;
}

TEST_F(DateTimeTest, EncodeRejectsImpossibleParts)
{
    struct DateCase { Word y, m, d; };
    const DateCase dates[] = {{2023, 2, 29}, {1900, 2, 29}, {2024, 2, 30}, {2024, 4, 31},
                              {2024, 13, 1}, {2024, 0, 1},  {2024, 1, 0},  {0, 1, 1},
                              {10000, 1, 1}};
    for (const DateCase& c : dates) {
        // The value set beforehand must still be there afterwards, as a failed attempt leaves its
        // output untouched.
        TDateTime v = 123;
        EXPECT_FALSE(TryEncodeDate(c.y, c.m, c.d, v)) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(v, 123);
        try {
            EncodeDate(c.y, c.m, c.d);
            ADD_FAILURE() << "no error for " << c.y << "-" << c.m << "-" << c.d;
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), "Invalid argument to date encode");
        }
    }

    struct TimeCase { Word h, n, s, ms; };
    // Each row puts one part just past its largest value and leaves the others at zero.
    const TimeCase times[] = {{24, 0, 0, 0}, {0, 60, 0, 0}, {0, 0, 60, 0}, {0, 0, 0, 1000}};
    for (const TimeCase& c : times) {
        TDateTime v;
        EXPECT_FALSE(TryEncodeTime(c.h, c.n, c.s, c.ms, v));
        EXPECT_THROW(EncodeTime(c.h, c.n, c.s, c.ms), EConvertError);
    }
    // One millisecond before midnight is 86399999 of the 86400000 milliseconds of a day.
    EXPECT_DOUBLE_EQ(EncodeTime(23, 59, 59, 999), 86399999.0 / MSecsPerDay);
}

TEST_F(DateTimeTest, EveryDayOfTheCalendarRoundTrips)
{
    // Walks every day from 0001-01-01 to 9999-12-31: decoding gives back the date that
    // was encoded, days follow each other without gaps, and the weekday cycles.
    Word y = 1, m = 1, d = 1;
    // Weekdays run from 1 for Sunday to 7 for Saturday.
    Word expectedDow = 2;   // 0001-01-01 was a Monday
    for (Integer day = -693593; day <= 2958465; ++day) {
        Word yy, mm, dd, dow;
        const bool leap = DecodeDateFully(day, yy, mm, dd, dow);
        // A fatal assertion ends the walk at the first wrong day; otherwise one error could be
        // reported for millions of days.
        ASSERT_TRUE(yy == y && mm == m && dd == d && dow == expectedDow && leap == IsLeapYear(y))
            << "day " << day << " decoded as " << yy << "-" << mm << "-" << dd;
        ASSERT_EQ(EncodeDate(y, m, d), day);
        // Wraps from 7 back to 1: 7 % 7 + 1 = 1.
        expectedDow = expectedDow % 7 + 1;
        TDateTime next;
        // The end of a month is found by asking whether the next day can be encoded, so the walk
        // needs no month lengths of its own. Only the answer counts; next is never read.
        if (!TryEncodeDate(y, m, Word(d + 1), next)) {
            d = 1;
            if (++m > 12) {
                m = 1;
                ++y;
            }
        } else {
            ++d;
        }
    }
}

TEST_F(DateTimeTest, DecodeRoundsToTheMillisecondAndHandlesNegativeDates)
{
    struct Case { TDateTime value; const char* expected; Word dow; };
    // Rounding happens on the whole moment in milliseconds, not on the fraction alone.
    // -1.9999999999 days are about -172799999.99 ms, which round to -172800000, exactly two days
    // before the origin, hence 1899-12-28 at midnight. 1e-7 days are 8.64 ms and show as 9, and
    // the same distance below zero shows the same time on the same day.
    const Case cases[] = {
        {At(2024, 2, 29, 13, 5, 9, 7), "2024-02-29 13:05:09.007", 5},
        {1.5, "1899-12-31 12:00:00.000", 1},
        {2.5, "1900-01-01 12:00:00.000", 2},
        {-0.5, "1899-12-30 12:00:00.000", 7},
        {-1.25, "1899-12-29 06:00:00.000", 6},
        {-1.9999999999, "1899-12-28 00:00:00.000", 5},
        {0.99999999999, "1899-12-31 00:00:00.000", 1},   // the last instant rounds up to the next day
        {1e-7, "1899-12-30 00:00:00.009", 7},
        {-1e-7, "1899-12-30 00:00:00.009", 7},
        {At(1, 1, 1), "0001-01-01 00:00:00.000", 2},
        {At(9999, 12, 31, 23, 59, 59, 999), "9999-12-31 23:59:59.999", 6},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Full(c.value), c.expected) << c.value;
        EXPECT_EQ(DayOfWeek(c.value), c.dow) << c.value;
    }

    Word h, n, s, ms;
    DecodeTime(At(2005, 7, 3, 9, 45, 30, 250), h, n, s, ms);
    // Comparing arrays checks all four parts at once. The extra parentheses keep the macro from
    // taking the commas inside the braces as argument separators.
    EXPECT_EQ((std::array<Word, 4>{h, n, s, ms}), (std::array<Word, 4>{9, 45, 30, 250}));

    // Outside 0001-01-01 .. 9999-12-31 there is no date to show.
    for (TDateTime bad : {-693594.0, 2958466.0, 1e300})
        EXPECT_THROW(DateToStr(bad), EConvertError) << bad;
}

TEST_F(DateTimeTest, TimeStampsAreLinearMilliseconds)
{
    struct Case { TDateTime value; Integer date, time; };
    // A stamp counts days from 1 at 0001-01-01 and milliseconds forward from midnight. So -1.25 is
    // the day before DateDelta plus a quarter day, 21600000 ms, and 13:05:09.007 is 46800000 +
    // 300000 + 9007 = 47109007 ms.
    const Case cases[] = {
        {0, DateDelta, 0},
        {-1.25, DateDelta - 1, 21600000},
        {At(1, 1, 1), 1, 0},
        {At(2024, 2, 29, 13, 5, 9, 7), DateDelta + 45351, 47109007},
    };
    for (const Case& c : cases) {
        const TTimeStamp stamp = DateTimeToTimeStamp(c.value);
        EXPECT_EQ(stamp.Date, c.date) << c.value;
        EXPECT_EQ(stamp.Time, c.time) << c.value;
        EXPECT_DOUBLE_EQ(TimeStampToDateTime(stamp), c.value);
        const TTimeStamp back = MSecsToTimeStamp(TimeStampToMSecs(stamp));
        EXPECT_EQ(back.Date, stamp.Date);
        EXPECT_EQ(back.Time, stamp.Time);
    }
    try {
        // The time comes first in the braces, so this is day 0 with 5 ms; the message prints the
        // day before the dot.
        TimeStampToDateTime(TTimeStamp{5, 0});
        ADD_FAILURE() << "day 0 accepted";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'0.5' is not a valid timestamp");
    }
    // Here the day is fine, but the time equals a full day, one more than the largest valid value.
    EXPECT_THROW(TimeStampToDateTime(TTimeStamp{MSecsPerDay, 1}), EConvertError);
    for (Double msecs : {1e300, -1e300, std::nan("")})
        EXPECT_THROW(MSecsToTimeStamp(msecs), EConvertError) << msecs;
}

TEST_F(DateTimeTest, IncMonthClampsTheDayAndKeepsTheTime)
{
    struct Case { TDateTime from; Integer months; TDateTime expected; };
    // A missing day falls back to the last one of the target month: 13 months before 2024-03-31 is
    // February 2023, so the 31st becomes the 28th. The last two rows cross the origin, where
    // adding 31 to -1.25 would give 29.75, the evening of 28 January; the right answer is 30.25,
    // the 29th at 06:00.
    const Case cases[] = {
        {At(2024, 1, 31, 12), 1, At(2024, 2, 29, 12)},
        {At(2023, 1, 31), 1, At(2023, 2, 28)},
        {At(2024, 3, 31), -13, At(2023, 2, 28)},
        {At(2023, 12, 15), 14, At(2025, 2, 15)},
        {At(2024, 5, 31, 8, 30), 0, At(2024, 5, 31, 8, 30)},
        {At(2024, 1, 1), -1, At(2023, 12, 1)},
        {-1.25, 1, At(1900, 1, 29, 6)},   // 1899-12-29 06:00 a month later
        {At(1900, 1, 29, 6), -1, -1.25},
    };
    // Both sides are compared as text, so a floating-point difference far below a millisecond does
    // not fail a row.
    for (const Case& c : cases)
        EXPECT_EQ(Full(IncMonth(c.from, c.months)), Full(c.expected)) << Full(c.from) << " + " << c.months;
    EXPECT_THROW(IncMonth(At(9999, 12, 1), 1), EConvertError);
    EXPECT_THROW(IncMonth(At(1, 1, 1), -1), EConvertError);
}

TEST_F(DateTimeTest, ParsesDatesTimesAndBoth)
{
    plat::VirtualClockScope clock(At(2026, 6, 15, 10, 0));   // the current year decides short years
    // A null expectation marks a text that the parser has to reject.
    const char* const fail = nullptr;

    // With the clock in 2026, two-digit years fall into the hundred years from 1976 to 2075: 76
    // becomes 1976 and 75 becomes 2075. A year written with four digits is taken literally, so
    // 0024 stays the year 24, and a date without a year gets 2026.
    CheckParser(TryStrToDate, StrToDateDef, {
        {"2024-02-29", "2024-02-29 00:00:00.000"},
        {"2024/2/9", "2024-02-09 00:00:00.000"},
        {" 2024-2-9 ", "2024-02-09 00:00:00.000"},
        {"2024-2-9-", "2024-02-09 00:00:00.000"},
        {"24-2-9", "2024-02-09 00:00:00.000"},
        {"80-1-1", "1980-01-01 00:00:00.000"},
        {"76-1-1", "1976-01-01 00:00:00.000"},
        {"75-1-1", "2075-01-01 00:00:00.000"},
        {"0024-2-9", "0024-02-09 00:00:00.000"},
        {"2-9", "2026-02-09 00:00:00.000"},
        {"2024-02-30", fail}, {"2024-13-01", fail}, {"abc", fail}, {"", fail},
        {"2024.2.9", fail}, {"2024-2-9 10:00", fail}, {"20245-1-1", fail}, {"2024-", fail},
    });

    // With a marker the hour must lie between 1 and 12, so 13:00 pm and 0:30 am are rejected,
    // while 12 am is midnight and 12 pm noon. Digits after the dot are a decimal fraction, which
    // makes .25 the same as .250, and a fourth digit is refused.
    CheckParser(TryStrToTime, StrToTimeDef, {
        {"10:05", "1899-12-30 10:05:00.000"},
        {"10:05:30", "1899-12-30 10:05:30.000"},
        {"1:2:3", "1899-12-30 01:02:03.000"},
        {"10", "1899-12-30 10:00:00.000"},
        {" 10:05 ", "1899-12-30 10:05:00.000"},
        {"10:05:30.250", "1899-12-30 10:05:30.250"},
        {"10:05:30.25", "1899-12-30 10:05:30.250"},
        {"10 pm", "1899-12-30 22:00:00.000"},
        {"10:05 PM", "1899-12-30 22:05:00.000"},
        {"12:00 am", "1899-12-30 00:00:00.000"},
        {"12:00 pm", "1899-12-30 12:00:00.000"},
        {"am 10:05", "1899-12-30 10:05:00.000"},
        {"下午 3:05", "1899-12-30 15:05:00.000"},
        {"3:05 下午", "1899-12-30 15:05:00.000"},
        {"上午 12:30", "1899-12-30 00:30:00.000"},
        {"13:00 pm", fail}, {"0:30 am", fail}, {"24:00", fail}, {"10:60", fail},
        {"", fail}, {"10:05 xm", fail}, {"10:", fail}, {"10:05:30.2500", fail},
    });

    // Either half may stand alone: a lone date means midnight, and a lone time falls on day 0.
    CheckParser(TryStrToDateTime, StrToDateTimeDef, {
        {"2024-02-29 13:05:09", "2024-02-29 13:05:09.000"},
        {"2024-02-29  13:05", "2024-02-29 13:05:00.000"},
        {"2024-02-29", "2024-02-29 00:00:00.000"},
        {"13:05", "1899-12-30 13:05:00.000"},
        {"2024-2-9 1:2 pm", "2024-02-09 13:02:00.000"},
        {"2024-2-9 下午 1:02", "2024-02-09 13:02:00.000"},
        {"1899-12-29 06:00", "1899-12-29 06:00:00.000"},
        {"2024-02-29T13:05", fail}, {"2024-02-29 25:00", fail}, {"x", fail},
    });
    // Simply adding a quarter day to day -1 would give -0.75, which is 18:00 on the following day,
    // so the parser has to move away from zero here.
    EXPECT_EQ(StrToDateTime("1899-12-29 06:00"), -1.25);
}

TEST_F(DateTimeTest, ParsingFollowsTheShortDateOrder)
{
    // Two rows leave out the year and others give it in two digits, so the clock must be fixed for
    // the results to hold in later years.
    plat::VirtualClockScope clock(At(2026, 6, 15));
    struct Case { const char* shortDate; const char* text; const char* expected; };
    // The format decides only the order of the parts; its separators do not bind the text, as
    // "9-2-2024" is read under "dd/mm/yyyy". If the quoted 'day' counted, its y would move the
    // year ahead of the month.
    const Case cases[] = {
        {"dd/mm/yyyy", "9-2-2024", "2024-02-09"},
        {"dd/mm/yyyy", "9/2", "2026-02-09"},
        {"m/d/yy", "2/9/24", "2024-02-09"},
        {"m/d/yy", "2/9", "2026-02-09"},
        {"'day' d.m.y", "9-2-24", "2024-02-09"},   // quoted text does not count
    };
    for (const Case& c : cases) {
        TFormatSettings s = TFormatSettings::Default();
        s.ShortDateFormat = c.shortDate;
        FormatSettingsScope scope(s);
        // The result is printed with a format of its own, so the short date format under test
        // affects the parsing but not the comparison.
        EXPECT_EQ(FormatDateTime("yyyy-mm-dd", StrToDate(c.text)), c.expected) << c.shortDate << " " << c.text;
    }
}

TEST_F(DateTimeTest, BadTextRaisesConvertErrorNamingTheText)
{
    struct Case { TDateTime (*parse)(const String&); const char* message; };
    // One text serves all three parsers, since month 13 makes it no date and it is no time either;
    // the messages differ only in the kind they name.
    const Case cases[] = {
        {StrToDate, "'2024-13-45' is not a valid date"},
        {StrToTime, "'2024-13-45' is not a valid time"},
        {StrToDateTime, "'2024-13-45' is not a valid date and time"},
    };
    for (const Case& c : cases) {
        try {
            c.parse("2024-13-45");
            ADD_FAILURE() << "no error: " << c.message;
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
}

}  // namespace
