/*
 * Converts between TDateTime values, calendar fields, time stamps and text. Decoding goes through
 * DateTimeToTimeStamp, which checks the range and rounds to whole milliseconds, so dates, times
 * and weekdays agree on the same instant. DateTimeFormatter decodes a value once and then walks
 * the format string, calling itself for formats that stand for other formats. Parsing runs a
 * Scanner over the text, with ScanDate and ScanTime as its grammar, and the TryStrTo functions
 * also demand that nothing is left over. Both directions read the global FormatSettings at the
 * time of the call, and the current time comes from the platform clock.
 */
#include "platform/core/DateTime.h"

#include "platform/core/Clock.h"
#include "platform/core/Exceptions.h"
#include "platform/core/FormatSettings.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// 0001-01-01 is day 1 of the time stamp scale; 1970-01-01 is day 719163.
constexpr Integer UnixDateDelta = 719163;
// TDateTime values whose day lies within 0001-01-01 .. 9999-12-31 lie strictly between
// these two.
constexpr Double MinDateTime = -693594.0;
constexpr Double MaxDateTime = 2958466.0;

// Days since 1970-01-01 of a proleptic Gregorian date.
Integer DaysFromCivil(Integer y, Integer m, Integer d)
{
    // The year is counted from March, which puts the leap day at its end and makes month lengths
    // follow one formula. 1970-01-01 becomes year 1969, day 306 of it, and 4 * 146097 + 135080 -
    // 719468 = 0.
    y -= m <= 2;
    // Division truncates toward zero, so negative years are shifted first to get the 400-year era
    // below them.
    const Integer era = (y >= 0 ? y : y - 399) / 400;
    const Integer yoe = y - era * 400;
    const Integer doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const Integer doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil, with the same March-based year. Day 19782 gives era 5, year 23 of
// the era and day 365 of that year, which is 2024-02-29.
void CivilFromDays(Integer z, Integer& y, Integer& m, Integer& d)
{
    z += 719468;
    const Integer era = (z >= 0 ? z : z - 146096) / 146097;
    const Integer doe = z - era * 146097;
    // The leap days are taken out before dividing by 365; otherwise the last days of an era's
    // years would slip into the next year.
    const Integer yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const Integer doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const Integer mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = yoe + era * 400 + (m <= 2);
}

// The month must be 1 to 12, as it indexes the table; TryEncodeDate checks it before calling.
Word DaysInMonth(Word year, Word month)
{
    static constexpr Word days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// Places a time of day on a date the way the scale does: after the day for dates from
// 1899-12-30 on, "before" it (more negative) for earlier ones.
TDateTime Combine(TDateTime date, TDateTime time)
{
    // Day -1 with 06:00 gives -1.25, not -0.75. The sign of time is ignored, so a negative
    // fraction taken from an early date may be passed in.
    return date < 0 ? date - std::fabs(time) : date + std::fabs(time);
}

Integer CurrentYear()
{
    Word y, m, d;
    DecodeDate(Now(), y, m, d);
    return y;
}

// --- formatting ---------------------------------------------------------------

bool IsLeadByte(char c)
{
    const auto b = static_cast<unsigned char>(c);
    return b >= 0x81 && b <= 0xFE;
}

char UpCase(char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; }
bool IsLetter(char c) { c = UpCase(c); return c >= 'A' && c <= 'Z'; }

// Case-insensitive (ASCII) match of word at s[pos]; double-byte characters must match
// exactly and are never folded.
bool MatchesAt(const String& s, size_t pos, const String& word)
{
    // An empty word never matches, so an am or pm text left empty in the settings cannot be found
    // everywhere.
    if (word.empty() || pos + word.size() > s.size())
        return false;
    for (size_t i = 0; i < word.size(); ++i) {
        if (IsLeadByte(word[i]) && i + 1 < word.size()) {
            if (s[pos + i] != word[i] || s[pos + i + 1] != word[i + 1])
                return false;
            ++i;
        } else if (UpCase(s[pos + i]) != UpCase(word[i])) {
            return false;
        }
    }
    return true;
}

// Pads with leading zeros up to minDigits but never cuts: 7 with two digits gives 07, while 123
// stays 123.
void AppendNumber(String& out, Integer value, Integer minDigits)
{
    char buf[16];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    (void)ec;
    for (Integer n = Integer(end - buf); n < minDigits; ++n)
        out += '0';
    out.append(buf, end);
}

class DateTimeFormatter {
public:
    DateTimeFormatter(String& out, TDateTime value) : out_(out)
    {
        // Raises for a value outside the calendar range before anything is written to the output.
        // The rounded time also decides hasTime_, so a fraction below half a millisecond counts as
        // midnight.
        const TTimeStamp stamp = DateTimeToTimeStamp(value);
        Word y, m, d, h, n, s, ms;
        DecodeDateFully(value, y, m, d, dow_);
        DecodeTime(value, h, n, s, ms);
        year_ = y; month_ = m; day_ = d; hour_ = h; min_ = n; sec_ = s; msec_ = ms;
        hasTime_ = stamp.Time != 0;
    }

    void Append(const String& fmt, Integer depth);

private:
    bool TwelveHourClockAfter(const String& fmt, size_t pos) const;

    String& out_;
    Integer year_, month_, day_, hour_, min_, sec_, msec_;
    Word dow_;
    bool hasTime_;
};

// An hour token uses the 12-hour clock when an am/pm, a/p or ampm token follows it
// before the next hour token.
bool DateTimeFormatter::TwelveHourClockAfter(const String& fmt, size_t pos) const
{
    char quote = 0;
    while (pos < fmt.size()) {
        const char c = fmt[pos];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (IsLeadByte(c)) {
            // Steps over the second byte as well, since it can have the value of an ASCII letter
            // such as h or a.
            ++pos;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == 'h' || c == 'H') {
            return false;
        } else if (c == 'a' || c == 'A') {
            // The first letter a outside quotes settles the question, even when it starts no am/pm
            // token.
            return MatchesAt(fmt, pos, "am/pm") || MatchesAt(fmt, pos, "a/p") ||
                   MatchesAt(fmt, pos, "ampm");
        }
        ++pos;
    }
    return false;
}

void DateTimeFormatter::Append(const String& fmt, Integer depth)
{
    // Formats that name other formats (c, ddddd, t ...) nest at most two levels, so a
    // format naming itself cannot recurse without end.
    if (depth > 2)
        return;
    const TFormatSettings& fs = FormatSettings;
    // The last letter token, which tells minutes from months for m. Separators and quoted text
    // leave it alone, so the mm in hh:mm still follows an hour.
    char lastToken = 0;
    size_t i = 0;
    while (i < fmt.size()) {
        const char c = fmt[i];
        if (IsLeadByte(c) && i + 1 < fmt.size()) {
            out_.append(fmt, i, 2);
            i += 2;
            continue;
        }
        const char token = UpCase(c);
        size_t count = 1;
        if (IsLetter(c))
            while (i + count < fmt.size() && UpCase(fmt[i + count]) == token)
                ++count;
        switch (token) {
        case 'Y':
            // One or two letters give the year within its century, 2024 as 24; longer runs give at
            // least four digits.
            if (count <= 2)
                AppendNumber(out_, year_ % 100, 2);
            else
                AppendNumber(out_, year_, 4);
            break;
        case 'E':
            // The Gregorian era's year is the year itself.
            AppendNumber(out_, year_, count == 1 ? 1 : 2);
            break;
        case 'G':
            // A single g writes the first character of the era name, which takes two bytes when it
            // is a double-byte one.
            if (count == 1 && !fs.EraName.empty())
                out_.append(fs.EraName, 0, IsLeadByte(fs.EraName[0]) && fs.EraName.size() > 1 ? 2 : 1);
            else
                out_ += fs.EraName;
            break;
        case 'M':
            if (lastToken == 'H')
                AppendNumber(out_, min_, count == 1 ? 1 : 2);
            else if (count <= 2)
                AppendNumber(out_, month_, Integer(count));
            else
                out_ += count == 3 ? fs.ShortMonthNames[month_ - 1] : fs.LongMonthNames[month_ - 1];
            break;
        case 'D':
            switch (count) {
            case 1:
            case 2: AppendNumber(out_, day_, Integer(count)); break;
            // dow_ is 1 for Sunday, so Sunday's name is at index 0.
            case 3: out_ += fs.ShortDayNames[dow_ - 1]; break;
            case 4: out_ += fs.LongDayNames[dow_ - 1]; break;
            case 5: Append(fs.ShortDateFormat, depth + 1); break;
            default: Append(fs.LongDateFormat, depth + 1); break;
            }
            break;
        case 'H': {
            Integer h = hour_;
            if (TwelveHourClockAfter(fmt, i + count)) {
                // Hours 0 and 12 both show as 12, and 15 shows as 3.
                h %= 12;
                if (h == 0)
                    h = 12;
            }
            AppendNumber(out_, h, count == 1 ? 1 : 2);
            break;
        }
        case 'N': AppendNumber(out_, min_, count == 1 ? 1 : 2); break;
        case 'S': AppendNumber(out_, sec_, count == 1 ? 1 : 2); break;
        case 'Z': AppendNumber(out_, msec_, count == 1 ? 1 : 3); break;
        case 'T': Append(count == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, depth + 1); break;
        case 'C':
            Append(fs.ShortDateFormat, depth + 1);
            // A value at exactly midnight is written as the date alone.
            if (hasTime_) {
                out_ += ' ';
                Append(fs.LongTimeFormat, depth + 1);
            }
            break;
        case 'A':
            // Only the first letter of a run can start an am/pm token.
            count = 1;
            if (MatchesAt(fmt, i, "am/pm")) {
                // The marker is copied from the format itself, so it keeps the format's letter
                // case: AM/PM gives PM in the afternoon. The ampm token takes its text from the
                // settings instead.
                out_.append(fmt, hour_ >= 12 ? i + 3 : i, 2);
                count = 5;
            } else if (MatchesAt(fmt, i, "a/p")) {
                out_ += fmt[hour_ >= 12 ? i + 2 : i];
                count = 3;
            } else if (MatchesAt(fmt, i, "ampm")) {
                out_ += hour_ >= 12 ? fs.TimePMString : fs.TimeAMString;
                count = 4;
            } else {
                out_ += c;
            }
            break;
        case '/': out_ += fs.DateSeparator; break;
        case ':': out_ += fs.TimeSeparator; break;
        case '\'':
        case '"': {
            // Quoted text is copied as it stands. Without a closing quote it runs to the end of
            // the format, and count then covers just the opening quote and that text.
            const size_t close = fmt.find(c, i + 1);
            const size_t end = close == String::npos ? fmt.size() : close;
            out_.append(fmt, i + 1, end - i - 1);
            count = (close == String::npos ? end : end + 1) - i;
            break;
        }
        default:
            out_.append(fmt, i, count);
            break;
        }
        if (IsLetter(c))
            lastToken = token;
        i += count;
    }
}

// --- parsing ------------------------------------------------------------------

enum class DateOrder { MDY, DMY, YMD };

// The first y, m or d outside quotes in the short date format decides the order, so yyyy-m-d gives
// YMD. A format with none of them counts as month first.
DateOrder ShortDateOrder()
{
    const String& f = FormatSettings.ShortDateFormat;
    char quote = 0;
    for (size_t i = 0; i < f.size(); ++i) {
        const char c = f[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (IsLeadByte(c)) {
            ++i;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else {
            switch (UpCase(c)) {
            case 'Y': return DateOrder::YMD;
            case 'M': return DateOrder::MDY;
            case 'D': return DateOrder::DMY;
            default: break;
            }
        }
    }
    return DateOrder::MDY;
}

// A cursor over a text it does not own, so the string must outlive it. The reading methods skip
// blanks first, and a failed Char or Word consumes nothing beyond those blanks.
class Scanner {
public:
    explicit Scanner(const String& s) : s_(s) {}

    void SkipBlanks()
    {
        while (pos_ < s_.size() && s_[pos_] == ' ')
            ++pos_;
    }
    bool AtEnd()
    {
        SkipBlanks();
        return pos_ >= s_.size();
    }
    // Up to four digits; digits gives how many there were.
    bool Number(Integer& value, Integer& digits)
    {
        SkipBlanks();
        value = 0;
        digits = 0;
        while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') {
            // A fifth digit makes the whole number fail instead of being left for the next token.
            if (++digits > 4)
                return false;
            value = value * 10 + (s_[pos_++] - '0');
        }
        return digits > 0;
    }
    bool Char(char a, char b = 0)
    {
        SkipBlanks();
        if (pos_ < s_.size() && (s_[pos_] == a || (b && s_[pos_] == b))) {
            ++pos_;
            return true;
        }
        return false;
    }
    bool Word(const String& word)
    {
        SkipBlanks();
        if (!MatchesAt(s_, pos_, word))
            return false;
        pos_ += word.size();
        return true;
    }
    size_t Pos() const { return pos_; }
    void SetPos(size_t pos) { pos_ = pos; }

private:
    const String& s_;
    size_t pos_ = 0;
};

bool ScanDate(Scanner& sc, TDateTime& value)
{
    const char sep = FormatSettings.DateSeparator;
    Integer n1, n2, n3, l1, l2, l3;
    if (!sc.Number(n1, l1) || !sc.Char(sep, '/') || !sc.Number(n2, l2))
        return false;
    const DateOrder order = ShortDateOrder();
    Integer y, m, d, yearDigits;
    // Remembered so that a separator without a third number after it can be given back.
    const size_t afterTwo = sc.Pos();
    if (sc.Char(sep, '/') && sc.Number(n3, l3)) {
        switch (order) {
        case DateOrder::MDY: m = n1; d = n2; y = n3; yearDigits = l3; break;
        case DateOrder::DMY: d = n1; m = n2; y = n3; yearDigits = l3; break;
        default: y = n1; yearDigits = l1; m = n2; d = n3; break;
        }
        if (yearDigits <= 2) {
            // Places a short year in the hundred years starting at base. With 2024 as the current
            // year and a window of 50, base is 1974: 80 becomes 1980, while 24 first becomes 1924
            // and then moves to 2024. A window of 0 keeps the current century.
            const Integer window = FormatSettings.TwoDigitYearCenturyWindow;
            const Integer base = CurrentYear() - window;
            y += base / 100 * 100;
            if (window > 0 && y < base)
                y += 100;
        }
    } else {
        sc.SetPos(afterTwo);
        y = CurrentYear();
        // Two numbers are a day and month of the current year. Year-first order reads them as
        // month, then day.
        if (order == DateOrder::DMY) {
            d = n1; m = n2;
        } else {
            m = n1; d = n2;
        }
    }
    // A separator after the last number is allowed ("2024-2-9-").
    sc.Char(sep, '/');
    return y > 0 && TryEncodeDate(Word(y), Word(m), Word(d), value);
}

// Accepts the settings' own marker or the English one. Without a marker baseHour is left as it
// was, which ScanTime uses to see that none was found.
bool ScanAmPm(Scanner& sc, Integer& baseHour)
{
    const TFormatSettings& fs = FormatSettings;
    if (sc.Word(fs.TimeAMString) || sc.Word("AM"))
        baseHour = 0;
    else if (sc.Word(fs.TimePMString) || sc.Word("PM"))
        baseHour = 12;
    else
        return false;
    return true;
}

bool ScanTime(Scanner& sc, TDateTime& value)
{
    const TFormatSettings& fs = FormatSettings;
    Integer baseHour = -1;
    // The marker may stand before or after the time; the later try is made only when this one
    // finds nothing.
    ScanAmPm(sc, baseHour);
    Integer hour, min = 0, sec = 0, msec = 0, digits;
    if (!sc.Number(hour, digits))
        return false;
    if (sc.Char(fs.TimeSeparator)) {
        if (!sc.Number(min, digits))
            return false;
        if (sc.Char(fs.TimeSeparator)) {
            if (!sc.Number(sec, digits))
                return false;
            if (sc.Char(fs.DecimalSeparator)) {
                // A fraction of a second: ".25" is 250 ms.
                if (!sc.Number(msec, digits) || digits > 3)
                    return false;
                // Leading zeros count as digits, so .05 is scaled once and gives 50 ms.
                for (; digits < 3; ++digits)
                    msec *= 10;
            }
        }
    }
    if (baseHour < 0)
        ScanAmPm(sc, baseHour);
    if (baseHour >= 0) {
        // With a marker the hour must be 1 to 12. The remainder below turns 12 AM into 0 and 12 PM
        // into 12.
        if (hour == 0 || hour > 12)
            return false;
        hour = hour % 12 + baseHour;
    }
    return TryEncodeTime(Word(hour), Word(min), Word(sec), Word(msec), value);
}

[[noreturn]] void RaiseNotValid(const String& s, const char* what)
{
    throw EConvertError("'" + s + "' is not a valid " + what);
}

}  // namespace

// --- time stamps and encoding ---------------------------------------------------

TTimeStamp DateTimeToTimeStamp(TDateTime value)
{
    // Beyond 0001-01-01 .. 9999-12-31 there is no calendar date to decode to.
    if (!(value > MinDateTime && value < MaxDateTime))
        throw EConvertError("Date and time value out of range");
    // Rounding comes before the split into day and time, so a value just short of midnight carries
    // into the next day instead of giving a time of 24:00.
    const Int64 ms = std::llround(value * MSecsPerDay);
    TTimeStamp stamp;
    // Division truncates toward zero, and the time uses the absolute value, which undoes Combine:
    // -1.25 gives day -1 and 06:00.
    stamp.Date = DateDelta + Integer(ms / MSecsPerDay);
    stamp.Time = Integer(std::llabs(ms) % MSecsPerDay);
    // Rounding to the millisecond may carry the first or last instant past the range.
    if (stamp.Date < 1 || stamp.Date > Integer(MaxDateTime) + DateDelta - 1)
        throw EConvertError("Date and time value out of range");
    return stamp;
}

TDateTime TimeStampToDateTime(const TTimeStamp& stamp)
{
    if (stamp.Date <= 0 || stamp.Time < 0 || stamp.Time >= MSecsPerDay)
        throw EConvertError("'" + std::to_string(stamp.Date) + "." + std::to_string(stamp.Time) +
                            "' is not a valid timestamp");
    return Combine(stamp.Date - DateDelta, Double(stamp.Time) / MSecsPerDay);
}

Double TimeStampToMSecs(const TTimeStamp& stamp)
{
    return Double(stamp.Date) * MSecsPerDay + stamp.Time;
}

TTimeStamp MSecsToTimeStamp(Double msecs)
{
    TTimeStamp stamp;
    const Double days = std::trunc(msecs / MSecsPerDay);
    // Day numbers are 32-bit: a count of days beyond them (or NaN) names no time stamp.
    if (!(days >= Double(INT32_MIN) && days <= Double(INT32_MAX)))
        throw EConvertError("Date and time value out of range");
    stamp.Date = Integer(days);
    // The remainder has the sign of msecs, so a negative count can give a negative Time, which
    // TimeStampToDateTime rejects.
    stamp.Time = Integer(msecs - days * MSecsPerDay);
    return stamp;
}

bool IsLeapYear(Word year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

bool TryEncodeDate(Word year, Word month, Word day, TDateTime& value)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > DaysInMonth(year, month))
        return false;
    // Moves the day count from 1970 to the TDateTime scale, where 1970-01-01 is 25569. A failed
    // call leaves value untouched.
    value = DaysFromCivil(year, month, day) + UnixDateDelta - DateDelta;
    return true;
}

bool TryEncodeTime(Word hour, Word min, Word sec, Word msec, TDateTime& value)
{
    if (hour >= 24 || min >= 60 || sec >= 60 || msec >= 1000)
        return false;
    // Computed in whole milliseconds and divided once, so 18:00 is exactly 0.75.
    value = Double(((hour * 60 + min) * 60 + sec) * 1000 + msec) / MSecsPerDay;
    return true;
}

TDateTime EncodeDate(Word year, Word month, Word day)
{
    TDateTime value;
    if (!TryEncodeDate(year, month, day, value))
        throw EConvertError("Invalid argument to date encode");
    return value;
}

TDateTime EncodeTime(Word hour, Word min, Word sec, Word msec)
{
    TDateTime value;
    if (!TryEncodeTime(hour, min, sec, msec, value))
        throw EConvertError("Invalid argument to time encode");
    return value;
}

bool DecodeDateFully(TDateTime value, Word& year, Word& month, Word& day, Word& dow)
{
    const TTimeStamp stamp = DateTimeToTimeStamp(value);
    Integer y, m, d;
    CivilFromDays(stamp.Date - UnixDateDelta, y, m, d);
    year = Word(y);
    month = Word(m);
    day = Word(d);
    // Day 1 (0001-01-01) was a Monday.
    dow = Word(stamp.Date % 7 + 1);
    return IsLeapYear(year);
}

void DecodeDate(TDateTime value, Word& year, Word& month, Word& day)
{
    Word dow;
    DecodeDateFully(value, year, month, day, dow);
}

void DecodeTime(TDateTime value, Word& hour, Word& min, Word& sec, Word& msec)
{
    Integer t = DateTimeToTimeStamp(value).Time;
    msec = Word(t % 1000);
    t /= 1000;
    sec = Word(t % 60);
    t /= 60;
    min = Word(t % 60);
    hour = Word(t / 60);
}

Word DayOfWeek(TDateTime value)
{
    return Word(DateTimeToTimeStamp(value).Date % 7 + 1);
}

TDateTime IncMonth(TDateTime value, Integer months)
{
    Word y, m, d;
    DecodeDate(value, y, m, d);
    // Counts months from year 0 with January as 0, in 64 bits so that a large months value cannot
    // overflow. One month after 2024-01-31 is 24289, which splits into 2024 and February, and the
    // day is cut to 29.
    const Int64 total = Int64(y) * 12 + (m - 1) + months;
    if (total < 12 || total >= Int64(10000) * 12)
        throw EConvertError("Invalid argument to date encode");
    const Word year = Word(total / 12);
    const Word month = Word(total % 12 + 1);
    const Word day = Min(d, DaysInMonth(year, month));
    // The time of day is kept, and Combine gives it the sign that the new date needs, which
    // matters when the move crosses 1899-12-30.
    return Combine(EncodeDate(year, month, day), value - std::trunc(value));
}

TDateTime Now() { return plat::CurrentClock().Now(); }

TDateTime Date() { return std::floor(Now()); }

TDateTime Time()
{
    // The clock is read once, so both terms belong to the same instant even around midnight.
    const TDateTime now = Now();
    return now - std::floor(now);
}

// --- text ---------------------------------------------------------------------

void DateTimeToString(String& result, const String& fmt, TDateTime value)
{
    // The result is emptied before fmt is read, so the two must not be the same string.
    result.clear();
    DateTimeFormatter(result, value).Append(fmt.empty() ? String("c") : fmt, 0);
}

String FormatDateTime(const String& fmt, TDateTime value)
{
    String result;
    DateTimeToString(result, fmt, value);
    return result;
}

String DateToStr(TDateTime value) { return FormatDateTime(FormatSettings.ShortDateFormat, value); }

String TimeToStr(TDateTime value) { return FormatDateTime(FormatSettings.LongTimeFormat, value); }

String DateTimeToStr(TDateTime value) { return FormatDateTime("c", value); }

bool TryStrToDate(const String& s, TDateTime& value)
{
    Scanner sc(s);
    // Parsed into a local first, so value keeps its old content when trailing text makes the parse
    // fail.
    TDateTime v;
    if (!ScanDate(sc, v) || !sc.AtEnd())
        return false;
    value = v;
    return true;
}

bool TryStrToTime(const String& s, TDateTime& value)
{
    Scanner sc(s);
    TDateTime v;
    if (!ScanTime(sc, v) || !sc.AtEnd())
        return false;
    value = v;
    return true;
}

bool TryStrToDateTime(const String& s, TDateTime& value)
{
    Scanner sc(s);
    TDateTime date, time = 0;
    // The time part is optional and defaults to midnight. Text such as 8:30 normally fails as a
    // date at its separator and is then read again from the start as a time alone.
    if (ScanDate(sc, date) && (sc.AtEnd() || (ScanTime(sc, time) && sc.AtEnd()))) {
        value = Combine(date, time);
        return true;
    }
    return TryStrToTime(s, value);
}

TDateTime StrToDate(const String& s)
{
    TDateTime v;
    if (!TryStrToDate(s, v))
        RaiseNotValid(s, "date");
    return v;
}

TDateTime StrToTime(const String& s)
{
    TDateTime v;
    if (!TryStrToTime(s, v))
        RaiseNotValid(s, "time");
    return v;
}

TDateTime StrToDateTime(const String& s)
{
    TDateTime v;
    if (!TryStrToDateTime(s, v))
        RaiseNotValid(s, "date and time");
    return v;
}

TDateTime StrToDateDef(const String& s, TDateTime def)
{
    TDateTime v;
    // Text that does not parse gives def instead of raising, unlike StrToDate.
    return TryStrToDate(s, v) ? v : def;
}

TDateTime StrToTimeDef(const String& s, TDateTime def)
{
    TDateTime v;
    return TryStrToTime(s, v) ? v : def;
}

TDateTime StrToDateTimeDef(const String& s, TDateTime def)
{
    TDateTime v;
    return TryStrToDateTime(s, v) ? v : def;
}
