// The control a grid's date/time drop-down shows: a month calendar for dates and an
// hour:minute:second line for times, both for date and time. It edits one value and
// reports when the user takes it (Enter, a click on a day) or gives up (Escape); the
// grid decides what happens then.
#pragma once

#include "grid/base/GDDefLinks.h"
#include "platform/core/Variant.h"
#include "platform/ui/Controls.h"

class TgdDateTimeControl : public TCustomControl {
    TALO_CLASS(TgdDateTimeControl, TCustomControl)

public:
    using TCreateArg = TComponent;
    explicit TgdDateTimeControl(TComponent* owner);

    // The parts the user works in: the calendar or one field of the time line.
    enum TPart : uint8_t { dpCalendar, dpHour, dpMinute, dpSecond };

    // Takes what the definition edits and its caption; the control sizes itself to it.
    virtual void Define(TgdDateTimeDefComponent* def);
    TgdDateTimeKind GetKind() const { return kind_; }
    void SetKind(TgdDateTimeKind value);
    String GetCaption() const { return caption_; }
    // Shown in a window of its own with a caption, taking the focus (true), or dropped
    // down below a cell, the keys handed to it by its grid.
    bool GetPopup() const { return popup_; }
    void SetPopup(bool value) { popup_ = value; }

    // Unassigned, or a date Variant.
    Variant GetValue() const;
    // A date or number is taken (the month shown follows it); anything else clears it.
    void SetValue(const Variant& value);
    void ClearValue();

    TPart GetPart() const { return part_; }
    // The month the calendar shows.
    Word GetShownYear() const { return shownYear_; }
    Word GetShownMonth() const { return shownMonth_; }

    // Where things are, in client coordinates: a day of the month shown (empty for a day
    // it does not have), the month arrows, a time field, the halves of the time spin.
    TRect DayRect(Word day) const;
    TRect PrevMonthRect() const;
    TRect NextMonthRect() const;
    TRect FieldRect(TPart part) const;
    TRect SpinRect(bool up) const;

    // Run when the user takes the value or gives up; the grid sets them.
    TNotifyEvent OnAccept;
    TNotifyEvent OnCancel;

protected:
    void Paint() override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(char& Key) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void Dispatch(TMessage& Message) override;

private:
    bool HasCalendar() const { return kind_ != dtkTime; }
    bool HasTime() const { return kind_ != dtkDate; }
    Integer CalendarHeight() const;
    // The value, or today when there is none.
    TDateTime Moment() const;
    void SetMoment(TDateTime value);
    // Shows another month without changing the value.
    void ShowMonth(Integer year, Integer month);
    // A date of the month shown for a point of the day grid; false off the days.
    bool DayAt(Integer x, Integer y, Word& day) const;
    // One field of the time line stepped by delta, wrapping within the field.
    void StepField(TPart part, Integer delta);
    void SetField(TPart part, Integer value);
    void SelectPart(TPart part);
    void Accept();
    void Cancel();
    void PaintCalendar(TCanvas* canvas);
    void PaintTime(TCanvas* canvas);

    TgdDateTimeKind kind_ = dtkDate;
    String caption_;
    bool popup_ = false;
    bool hasValue_ = false;
    TDateTime moment_ = 0;
    Word shownYear_ = 1900, shownMonth_ = 1;
    TPart part_ = dpCalendar;
    // A first digit typed into the selected time field waits for a second one.
    bool digitPending_ = false;
};
