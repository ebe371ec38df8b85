/*
 * Shows and edits one moment, kept as a day count with a fraction, through a month grid, a time
 * line or both. The kind decides which parts exist and how large the control is; rectangles are
 * computed from that on demand, and painting and mouse handling share them, so what is drawn is
 * what can be clicked. Changes by keys, digits, day clicks and the spin end in SetMoment, which
 * stores the value, marks it present and brings its month into view, while ShowMonth moves the
 * view alone. Without a value the current time stands in for display and as the starting point of
 * an edit. Accept and Cancel only raise events; closing or storing is left to whoever handles
 * them.
 */
#include "grid/base/GDDateTimeControl.h"

#include "platform/core/DateTime.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/Strings.h"
#include "platform/gfx/Colors.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WinApi.h"

#include <cmath>

namespace {

// The calendar: a month title between two arrows, the day names, six weeks of days
// starting on Sunday; below it (or alone) the time line with its spin button.
constexpr Integer kMargin = 2;
constexpr Integer kDayWidth = 24, kDayHeight = 18;
constexpr Integer kTitleHeight = 20, kDayNamesHeight = 16;
// 2 + 20 + 16 = 38, the y of the first week's row.
constexpr Integer kDaysTop = kMargin + kTitleHeight + kDayNamesHeight;
constexpr Integer kCalendarWidth = 2 * kMargin + 7 * kDayWidth;
// Six rows are needed at worst: a 31-day month starting on Saturday puts its last day in cell 6 +
// 30 = 36, which is row 5 counted from 0. The height comes to 38 + 108 + 2 = 148.
constexpr Integer kCalendarHeight = kDaysTop + 6 * kDayHeight + kMargin;
constexpr Integer kTimeHeight = 22;
constexpr Integer kFieldWidth = 20, kFieldGap = 6, kTimeLeft = 4;
constexpr Integer kSpinWidth = 16;
// Leaves room for both parts of the line: the fields end at 4 + 3 * 20 + 2 * 6 = 76 and the spin
// button starts at 100 - 2 - 16 = 82.
constexpr Integer kTimeOnlyWidth = 100;

// The whole days and the time of day of a moment, and back.
TDateTime DayOf(TDateTime moment) { return std::trunc(moment); }
// The fraction counts forward in time even when the day number is negative: -1.25 is day -1 at
// 6:00. Hence the absolute value here and the subtraction in Compose, which turns -1 and 0.25 back
// into -1.25; adding would give -0.75, another day and time.
TDateTime TimeOfDay(TDateTime moment) { return std::fabs(moment - std::trunc(moment)); }
TDateTime Compose(TDateTime day, TDateTime time) { return day >= 0 ? day + time : day - time; }

void FillTriangle(TCanvas* canvas, Integer cx, Integer cy, bool up)
{
    // Four lines, widest at the base.
    for (Integer i = 0; i < 4; ++i) {
        // Row i is 2i + 1 pixels wide, so the tip (i = 0) is one pixel and the base seven. LineTo
        // leaves out its end point, which is why the end is cx + i + 1.
        Integer y = up ? cy - 2 + i : cy + 1 - i;
        canvas->MoveTo(cx - i, y);
        canvas->LineTo(cx + i + 1, y);
    }
}

void FillSideTriangle(TCanvas* canvas, Integer cx, Integer cy, bool left)
{
    // The same construction turned sideways: five columns, from one pixel at the tip to nine at
    // the base.
    for (Integer i = 0; i < 5; ++i) {
        Integer x = left ? cx - 2 + i : cx + 2 - i;
        canvas->MoveTo(x, cy - i);
        canvas->LineTo(x, cy + i + 1);
    }
}

Word DaysInAMonth(Word year, Word month)
{
    // February has its common-year length here; the leap day is added below. The month must be 1
    // to 12, as it indexes the table unchecked.
    static const Word days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// A day's name as its column heading: whole when it fits, else its last character
// (the day itself in names such as the Chinese ones), else its first.
String DayHeading(TCanvas* canvas, const String& name, Integer width)
{
    // The length test also protects the size() - 2 index below from names of fewer than two bytes.
    if (name.size() < 2 || canvas->TextWidth(name) <= width)
        return name;
    // A byte of 0x81 or more in the last place but one is taken as the lead byte of a double-byte
    // character, so both bytes are kept together. A single-byte name such as "Sun" that is too
    // wide becomes "S".
    if (static_cast<unsigned char>(name[name.size() - 2]) >= 0x81)
        return name.substr(name.size() - 2);
    return name.substr(0, 1);
}

String TwoDigits(Word value) { return Format("%.2d", {Integer(value)}); }

} // namespace

TgdDateTimeControl::TgdDateTimeControl(TComponent* owner) : TCustomControl(owner)
{
    SetTabStop(true);
    SetColor(clWindow);
    SetParentColor(false);
    // kind_ already starts as dtkDate; the call is needed for the bounds it sets.
    SetKind(dtkDate);
    // The month shown before any value is today's.
    SetMoment(Now());
    // Drops only the flag. The month SetMoment brought into view stays, so GetValue is unassigned
    // while the calendar stands on the current month.
    ClearValue();
}

void TgdDateTimeControl::Define(TgdDateTimeDefComponent* def)
{
    if (!def)
        return;
    // The settings are copied and no link is registered here, so a later change of the definition
    // does not show until Define is called again.
    caption_ = def->GetCaption();
    SetKind(def->GetKind());
}

void TgdDateTimeControl::SetKind(TgdDateTimeKind value)
{
    kind_ = value;
    // The part selected before may not exist in the new kind, so the selection restarts at the
    // first part there is.
    part_ = HasCalendar() ? dpCalendar : dpHour;
    digitPending_ = false;
    Integer width = HasCalendar() ? kCalendarWidth : kTimeOnlyWidth;
    // A date gives 172 x 148, a time 100 x 22, and both together 172 x 170.
    Integer height = CalendarHeight() + (HasTime() ? kTimeHeight : 0);
    SetBounds(GetLeft(), GetTop(), width, height);
    Invalidate();
}

Integer TgdDateTimeControl::CalendarHeight() const { return HasCalendar() ? kCalendarHeight : 0; }

Variant TgdDateTimeControl::GetValue() const { return hasValue_ ? VarFromDateTime(moment_) : Variant(); }

void TgdDateTimeControl::SetValue(const Variant& value)
{
    // Text is refused even when it spells a date: a string Variant clears the value like an
    // unassigned one.
    if (!VarIsNumeric(value) && VarType(value) != varDate) {
        ClearValue();
        return;
    }
    SetMoment(value.AsDouble());
}

void TgdDateTimeControl::ClearValue()
{
    // moment_ keeps its old content, which Moment and GetValue ignore while the flag is off.
    hasValue_ = false;
    digitPending_ = false;
    Invalidate();
}

// Without a value each call reads the clock again, so callers that need a matching date and time
// take the result once and split that.
TDateTime TgdDateTimeControl::Moment() const { return hasValue_ ? moment_ : Now(); }

void TgdDateTimeControl::SetMoment(TDateTime value)
{
    // Neither raises an event nor touches digitPending_; KeyPress relies on the latter between two
    // digits.
    moment_ = value;
    hasValue_ = true;
    Word year = 0, month = 0, day = 0;
    DecodeDate(value, year, month, day);
    shownYear_ = year;
    shownMonth_ = month;
    Invalidate();
}

void TgdDateTimeControl::ShowMonth(Integer year, Integer month)
{
    // Months out of range carry into the year, so callers may pass month 13: 2024 and 13 become
    // 2025 and 1.
    while (month < 1) {
        month += 12;
        --year;
    }
    while (month > 12) {
        month -= 12;
        ++year;
    }
    // Beyond years 1 to 9999 the request is dropped and the month in view stays.
    if (year < 1 || year > 9999)
        return;
    shownYear_ = Word(year);
    shownMonth_ = Word(month);
    Invalidate();
}

// ---- geometry ----------------------------------------------------------------------------------------------------

TRect TgdDateTimeControl::DayRect(Word day) const
{
    if (!HasCalendar() || day < 1 || day > DaysInAMonth(shownYear_, shownMonth_))
        return TRect{0, 0, 0, 0};
    // DayOfWeek answers 1 for Sunday, the calendar's first column.
    Integer cell = Integer(DayOfWeek(EncodeDate(shownYear_, shownMonth_, 1))) - 1 + Integer(day) - 1;
    // For a month starting on Wednesday (DayOfWeek 4) day 15 has cell 3 + 14 = 17, so column 3 and
    // row 2: left 2 + 72 = 74, top 38 + 36 = 74.
    Integer left = kMargin + (cell % 7) * kDayWidth, top = kDaysTop + (cell / 7) * kDayHeight;
    return TRect{left, top, left + kDayWidth, top + kDayHeight};
}

TRect TgdDateTimeControl::PrevMonthRect() const
{
    return HasCalendar() ? TRect{kMargin, kMargin, kMargin + kTitleHeight, kMargin + kTitleHeight} : TRect{0, 0, 0, 0};
}

TRect TgdDateTimeControl::NextMonthRect() const
{
    if (!HasCalendar())
        return TRect{0, 0, 0, 0};
    Integer right = kCalendarWidth - kMargin;
    return TRect{right - kTitleHeight, kMargin, right, kMargin + kTitleHeight};
}

TRect TgdDateTimeControl::FieldRect(TPart part) const
{
    if (!HasTime() || part == dpCalendar)
        return TRect{0, 0, 0, 0};
    // Relies on the enum order hour, minute, second: the left edges are 4, 30 and 56.
    Integer left = kTimeLeft + (Integer(part) - Integer(dpHour)) * (kFieldWidth + kFieldGap);
    Integer top = CalendarHeight() + 2;
    return TRect{left, top, left + kFieldWidth, top + kTimeHeight - 4};
}

TRect TgdDateTimeControl::SpinRect(bool up) const
{
    if (!HasTime())
        return TRect{0, 0, 0, 0};
    // Measured from the actual width, so the spin button keeps to the right edge in both the
    // narrow and the wide layout.
    Integer right = GetWidth() - kMargin, top = CalendarHeight() + 2;
    Integer half = (kTimeHeight - 4) / 2;
    return up ? TRect{right - kSpinWidth, top, right, top + half}
              : TRect{right - kSpinWidth, top + half, right, top + 2 * half};
}

bool TgdDateTimeControl::DayAt(Integer x, Integer y, Word& day) const
{
    // day is written only on a hit; the caller's variable is untouched otherwise.
    for (Word d = 1; d <= DaysInAMonth(shownYear_, shownMonth_); ++d)
        if (HasCalendar() && PtInRect(DayRect(d), TPoint{x, y})) {
            day = d;
            return true;
        }
    return false;
}

// ---- editing -----------------------------------------------------------------------------------------------------

void TgdDateTimeControl::SelectPart(TPart part)
{
    // A part the kind lacks is refused and the selection stays, so part_ always names something on
    // screen.
    if (part == dpCalendar ? !HasCalendar() : !HasTime())
        return;
    part_ = part;
    // A digit typed in the part just left must not combine with one typed in the new part.
    digitPending_ = false;
    Invalidate();
}

void TgdDateTimeControl::SetField(TPart part, Integer value)
{
    // Read once, so that the day and the time fields come from the same instant even when the
    // clock stands in for a value.
    TDateTime moment = Moment();
    Word hour = 0, minute = 0, second = 0, msec = 0;
    DecodeTime(moment, hour, minute, second, msec);
    switch (part) {
    // The value must already be within the field's range; StepField and KeyPress see to that
    // before calling.
    case dpHour: hour = Word(value); break;
    case dpMinute: minute = Word(value); break;
    case dpSecond: second = Word(value); break;
    default: return;
    }
    SetMoment(Compose(DayOf(moment), EncodeTime(hour, minute, second, msec)));
}

void TgdDateTimeControl::StepField(TPart part, Integer delta)
{
    Word hour = 0, minute = 0, second = 0, msec = 0;
    DecodeTime(Moment(), hour, minute, second, msec);
    Integer limit = part == dpHour ? 24 : 60;
    Integer now = part == dpHour ? hour : part == dpMinute ? minute : second;
    // Adding the limit before the second remainder keeps the result from going negative: hour 0
    // stepped by -1 gives -1 + 24 = 23, and 23 stepped by 1 gives 0. Nothing carries into the next
    // field or the date.
    SetField(part, ((now + delta) % limit + limit) % limit);
}

void TgdDateTimeControl::Accept()
{
    // Taking the value shown makes it the value, also when the user changed nothing.
    if (!hasValue_)
        SetMoment(Moment());
    if (OnAccept)
        OnAccept(this);
}

void TgdDateTimeControl::Cancel()
{
    // Nothing is rolled back: edits made so far remain in the control's value.
    if (OnCancel)
        OnCancel(this);
}

// ---- keys and mouse ----------------------------------------------------------------------------------------------

void TgdDateTimeControl::KeyDown(Word& Key, TShiftState Shift)
{
    TCustomControl::KeyDown(Key, Shift);
    // A zero key was consumed by the inherited handling. Alt and Ctrl combinations are left
    // unhandled for others.
    if (Key == 0 || Shift.Contains(ssAlt) || Shift.Contains(ssCtrl))
        return;
    TDateTime moment = Moment();
    Word year = 0, month = 0, day = 0;
    DecodeDate(moment, year, month, day);
    // The day and the time are separated so that calendar moves change the one and keep the other;
    // Compose joins them again.
    TDateTime date = EncodeDate(year, month, day), time = TimeOfDay(moment);
    bool handled = true;
    if (Key == VK_RETURN) {
        Accept();
    } else if (Key == VK_ESCAPE) {
        Cancel();
    } else if (Key == VK_TAB) {
        // With a single part there is nowhere to go, so Tab stays unhandled. With both, Tab from
        // any time field leads back to the calendar.
        handled = kind_ == dtkDateTime;
        if (handled)
            SelectPart(part_ == dpCalendar ? dpHour : dpCalendar);
    } else if (part_ == dpCalendar) {
        switch (Key) {
        case VK_LEFT: SetMoment(Compose(date - 1, time)); break;
        case VK_RIGHT: SetMoment(Compose(date + 1, time)); break;
        case VK_UP: SetMoment(Compose(date - 7, time)); break;
        case VK_DOWN: SetMoment(Compose(date + 7, time)); break;
        // IncMonth shortens the day when the target month lacks it: 31 March goes back to the last
        // day of February.
        case VK_PRIOR: SetMoment(IncMonth(moment, -1)); break;
        case VK_NEXT: SetMoment(IncMonth(moment, 1)); break;
        case VK_HOME: SetMoment(Compose(EncodeDate(year, month, 1), time)); break;
        case VK_END: SetMoment(Compose(EncodeDate(year, month, DaysInAMonth(year, month)), time)); break;
        default: handled = false; break;
        }
    } else {
        switch (Key) {
        // Stops at the ends instead of wrapping; stepping below dpHour would reach dpCalendar.
        case VK_LEFT: SelectPart(part_ == dpHour ? dpHour : TPart(part_ - 1)); break;
        case VK_RIGHT: SelectPart(part_ == dpSecond ? dpSecond : TPart(part_ + 1)); break;
        case VK_UP:
        case VK_PRIOR: StepField(part_, 1); break;
        case VK_DOWN:
        case VK_NEXT: StepField(part_, -1); break;
        default: handled = false; break;
        }
        // Left and Right had the pending digit cleared by SelectPart, but StepField does not clear
        // it. Without this, typing 1, pressing Up (now 2) and typing 3 would make 23 instead of
        // starting over with 3.
        if (handled && Key != VK_LEFT && Key != VK_RIGHT)
            digitPending_ = false;
    }
    // A zeroed key tells the caller it was used; unhandled keys pass on unchanged.
    if (handled)
        Key = 0;
}

void TgdDateTimeControl::KeyPress(char& Key)
{
    TCustomControl::KeyPress(Key);
    if (part_ == dpCalendar || Key < '0' || Key > '9')
        return;
    Integer digit = Key - '0';
    Key = 0;
    Word hour = 0, minute = 0, second = 0, msec = 0;
    DecodeTime(Moment(), hour, minute, second, msec);
    Integer limit = part_ == dpHour ? 24 : 60;
    // The first digit is not stored separately: SetField made it the field's value, so it is read
    // back here when the second one arrives.
    Integer now = part_ == dpHour ? hour : part_ == dpMinute ? minute : second;
    // Two digits fill a field and move on; a second digit that would pass the field's
    // limit starts the field over.
    if (digitPending_ && now * 10 + digit < limit) {
        // For minutes, 4 then 5 gives 45 and moves to the seconds. For hours, 2 then 5 would be
        // 25, so that 5 becomes a new first digit below.
        SetField(part_, now * 10 + digit);
        // SelectPart clears the pending digit as it moves on. The seconds are the last field and
        // stay selected, so there the flag is cleared directly.
        if (part_ != dpSecond)
            SelectPart(TPart(part_ + 1));
        else
            digitPending_ = false;
        return;
    }
    SetField(part_, digit);
    digitPending_ = true;
}

void TgdDateTimeControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft)
        return;
    // Dropped down, the control leaves the focus with its grid.
    if (popup_ && !Focused() && CanFocus())
        SetFocus();
    TPoint at{X, Y};
    Word day = 0;
    if (PtInRect(PrevMonthRect(), at)) {
        // From January this goes to December of the year before. Only the view changes, not the
        // value.
        ShowMonth(shownMonth_ - 1 == 0 ? shownYear_ - 1 : shownYear_, shownMonth_ - 1 == 0 ? 12 : shownMonth_ - 1);
    } else if (PtInRect(NextMonthRect(), at)) {
        ShowMonth(shownYear_, shownMonth_ + 1);
    } else if (DayAt(X, Y, day)) {
        // The day comes from the month in view, the time from the value, or from the clock when
        // there is none.
        SetMoment(Compose(EncodeDate(shownYear_, shownMonth_, day), TimeOfDay(Moment())));
        SelectPart(dpCalendar);
        Accept();
    } else if (PtInRect(SpinRect(true), at) || PtInRect(SpinRect(false), at)) {
        // The spin button has to act on a time field, so the hours are picked when the calendar
        // was selected.
        if (part_ == dpCalendar)
            SelectPart(dpHour);
        StepField(part_, PtInRect(SpinRect(true), at) ? 1 : -1);
        digitPending_ = false;
    } else {
        // For a date-only control the field rectangles are empty and the click selects nothing.
        for (TPart part : {dpHour, dpMinute, dpSecond})
            if (PtInRect(FieldRect(part), at))
                SelectPart(part);
    }
}

void TgdDateTimeControl::Dispatch(TMessage& Message)
{
    // Every key is the control's own: Enter takes the value, Escape gives up, the
    // arrows move within the calendar and the time line, Tab goes between them.
    if (Message.Msg == WM_GETDLGCODE) {
        // Without this answer a dialog would keep Tab, the arrows, Enter and Escape for its own
        // navigation and KeyDown would not see them.
        Message.Result = DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS;
        return;
    }
    TCustomControl::Dispatch(Message);
}

// ---- painting ----------------------------------------------------------------------------------------------------

void TgdDateTimeControl::Paint()
{
    TCanvas* canvas = GetCanvas();
    canvas->SetFont(GetFont());
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->GetBrush()->SetColor(GetColor());
    canvas->FillRect(GetClientRect());
    if (HasCalendar())
        PaintCalendar(canvas);
    if (HasTime())
        PaintTime(canvas);
    // The frame comes last, as the title band and the fills before it would cover it.
    canvas->GetBrush()->SetColor(clBtnShadow);
    canvas->FrameRect(GetClientRect());
}

void TgdDateTimeControl::PaintCalendar(TCanvas* canvas)
{
    TRect title{0, 0, kCalendarWidth, kMargin + kTitleHeight};
    canvas->GetBrush()->SetColor(clBtnFace);
    canvas->FillRect(title);
    canvas->GetPen()->SetColor(clBtnText);
    TRect prev = PrevMonthRect(), next = NextMonthRect();
    FillSideTriangle(canvas, (prev.Left + prev.Right) / 2 - 1, (prev.Top + prev.Bottom) / 2 - 1, true);
    FillSideTriangle(canvas, (next.Left + next.Right) / 2, (next.Top + next.Bottom) / 2 - 1, false);
    // A clear brush lets text be drawn without a background box over what is already painted.
    canvas->GetBrush()->SetStyle(bsClear);
    canvas->GetFont()->SetColor(clBtnText);
    String month = FormatSettings.LongMonthNames[size_t(shownMonth_ - 1)] + " " + IntToStr(shownYear_);
    TRect text = title;
    canvas->TextRect(text, month, TTextFormat{tfCenter, tfVerticalCenter, tfSingleLine, tfNoPrefix});

    canvas->GetFont()->SetColor(clGrayText);
    // ShortDayNames starts with Sunday, which matches the column order DayRect uses.
    for (Integer i = 0; i < 7; ++i) {
        TRect cell{kMargin + i * kDayWidth, kMargin + kTitleHeight, kMargin + (i + 1) * kDayWidth, kDaysTop};
        String name = DayHeading(canvas, FormatSettings.ShortDayNames[size_t(i)], kDayWidth - 2);
        canvas->TextRect(cell, name, TTextFormat{tfCenter, tfVerticalCenter, tfSingleLine, tfNoPrefix});
    }
    canvas->GetPen()->SetColor(clBtnShadow);
    canvas->MoveTo(kMargin, kDaysTop - 1);
    canvas->LineTo(kCalendarWidth - kMargin, kDaysTop - 1);

    Word year = 0, month2 = 0, chosen = 0;
    if (hasValue_)
        DecodeDate(moment_, year, month2, chosen);
    // After paging to another month no day is marked, although the value still exists.
    bool chosenShown = hasValue_ && year == shownYear_ && month2 == shownMonth_;
    for (Word d = 1; d <= DaysInAMonth(shownYear_, shownMonth_); ++d) {
        TRect cell = DayRect(d);
        bool selected = chosenShown && d == chosen;
        if (selected) {
            canvas->GetBrush()->SetStyle(bsSolid);
            // The highlight shows where keys go: while a time field is selected the chosen day
            // gets the plain face colour instead.
            canvas->GetBrush()->SetColor(part_ == dpCalendar ? clHighlight : clBtnFace);
            canvas->FillRect(cell);
            canvas->GetBrush()->SetStyle(bsClear);
        }
        canvas->GetFont()->SetColor(selected && part_ == dpCalendar ? clHighlightText : clWindowText);
        String text = IntToStr(d);
        canvas->TextRect(cell, text, TTextFormat{tfCenter, tfVerticalCenter, tfSingleLine, tfNoPrefix});
    }
    // The painting that follows sets only brush colours in places, such as the frame in Paint, and
    // so needs the solid style back.
    canvas->GetBrush()->SetStyle(bsSolid);
}

void TgdDateTimeControl::PaintTime(TCanvas* canvas)
{
    Integer top = CalendarHeight();
    if (HasCalendar()) {
        canvas->GetPen()->SetColor(clBtnShadow);
        canvas->MoveTo(kMargin, top);
        canvas->LineTo(GetWidth() - kMargin, top);
    }
    Word hour = 0, minute = 0, second = 0, msec = 0;
    // Without a value this shows the time at the moment of painting.
    DecodeTime(Moment(), hour, minute, second, msec);
    const Word values[] = {hour, minute, second};
    for (TPart part : {dpHour, dpMinute, dpSecond}) {
        TRect cell = FieldRect(part);
        bool selected = part == part_;
        canvas->GetBrush()->SetStyle(bsSolid);
        canvas->GetBrush()->SetColor(selected ? clHighlight : GetColor());
        canvas->FillRect(cell);
        canvas->GetBrush()->SetStyle(bsClear);
        canvas->GetFont()->SetColor(selected ? clHighlightText : clWindowText);
        String text = TwoDigits(values[part - dpHour]);
        canvas->TextRect(cell, text, TTextFormat{tfCenter, tfVerticalCenter, tfSingleLine, tfNoPrefix});
        if (part != dpSecond) {
            // The colon sits in the gap between two fields, so selecting a field does not colour
            // it.
            TRect colon{cell.Right, cell.Top, cell.Right + kFieldGap, cell.Bottom};
            String sep = ":";
            canvas->GetFont()->SetColor(clWindowText);
            canvas->TextRect(colon, sep, TTextFormat{tfCenter, tfVerticalCenter, tfSingleLine, tfNoPrefix});
        }
    }
    canvas->GetBrush()->SetStyle(bsSolid);
    for (bool up : {true, false}) {
        TRect half = SpinRect(up);
        canvas->GetBrush()->SetColor(clBtnFace);
        canvas->FillRect(half);
        canvas->GetBrush()->SetColor(clBtnShadow);
        canvas->FrameRect(half);
        canvas->GetPen()->SetColor(clBtnText);
        FillTriangle(canvas, (half.Left + half.Right) / 2 - 1, (half.Top + half.Bottom) / 2, up);
    }
}
