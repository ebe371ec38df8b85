// The date/time control on its own: where its days and fields are, what keys, typed
// digits and clicks do to its value, and when it reports a choice or giving up.
#include "grid/base/GDDateTimeControl.h"

#include "platform/core/DateTime.h"
#include "platform/ui/Forms.h"
#include "platform/ui/testing/TestRobot.h"

#include <gtest/gtest.h>

namespace pt = plat::test;

namespace {

// A shown form holding a focused control of the kind given, at the moment given.
struct ControlOnForm {
    pt::PlatformScope platform;
    TForm* form = new TForm(Application);
    TgdDateTimeControl* control = new TgdDateTimeControl(form);
    std::vector<String> reports;

    ControlOnForm(TgdDateTimeKind kind, TDateTime moment)
    {
        form->SetBounds(0, 0, 400, 300);
        control->SetParent(form);
        control->SetKind(kind);
        control->SetPopup(true);
        control->SetValue(Variant(moment));
        control->OnAccept = [this](TObject*) { reports.push_back("accept"); };
        control->OnCancel = [this](TObject*) { reports.push_back("cancel"); };
        form->Show();
        control->SetFocus();
        pt::RunUntilIdle();
    }
    String Value() { return FormatDateTime("yyyy-mm-dd hh:nn:ss", control->GetValue().AsDouble()); }
    void ClickIn(const TRect& r) { pt::Click(control, TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}); }
};

const TDateTime kMarch5 = EncodeDate(2024, 3, 5) + EncodeTime(14, 30, 0, 0);

} // namespace

TEST(GDDateTimeControl, DaysStandInWeeksFromSunday)
{
    ControlOnForm f(dtkDate, kMarch5);
    // 1 March 2024 is a Friday.
    EXPECT_EQ(f.control->DayRect(1), (TRect{122, 38, 146, 56}));
    EXPECT_EQ(f.control->DayRect(3), (TRect{2, 56, 26, 74}));
    EXPECT_EQ(f.control->DayRect(31), (TRect{2, 128, 26, 146}));   // a sixth week
    EXPECT_TRUE(f.control->DayRect(32).Width() == 0);
    EXPECT_TRUE(f.control->FieldRect(TgdDateTimeControl::dpHour).Width() == 0);
    // Each kind has the parts it edits.
    f.control->SetKind(dtkTime);
    EXPECT_TRUE(f.control->DayRect(1).Width() == 0);
    EXPECT_EQ(f.control->GetHeight(), 22);
    f.control->SetKind(dtkDateTime);
    EXPECT_EQ(f.control->FieldRect(TgdDateTimeControl::dpMinute).Top, 150);
    EXPECT_EQ(f.control->GetHeight(), 148 + 22);
}

TEST(GDDateTimeControl, KeysAndDigitsChangeTheValue)
{
    struct Case {
        TgdDateTimeKind kind;
        TDateTime start;
        std::vector<const char*> keys;   // key combinations, or "type:" and the text typed
        const char* value;
    };
    const Case cases[] = {
        {dtkDate, kMarch5, {"Left", "Up"}, "2024-02-26 14:30:00"},
        {dtkDate, EncodeDate(2024, 1, 31), {"PgDn"}, "2024-02-29 00:00:00"},
        {dtkDate, EncodeDate(2024, 1, 1), {"PgUp"}, "2023-12-01 00:00:00"},
        {dtkDate, kMarch5, {"End"}, "2024-03-31 14:30:00"},
        {dtkDate, kMarch5, {"End", "Home"}, "2024-03-01 14:30:00"},
        {dtkDate, kMarch5, {"type:12"}, "2024-03-05 14:30:00"},   // digits are the time's
        {dtkTime, kMarch5, {"type:0945"}, "2024-03-05 09:45:00"},
        {dtkTime, kMarch5, {"type:37"}, "2024-03-05 07:30:00"},   // 37 is no hour: 7 starts over
        {dtkTime, kMarch5, {"Right", "Right", "Down", "Left", "Up"}, "2024-03-05 14:31:59"},
        {dtkDateTime, kMarch5, {"Tab", "Down"}, "2024-03-05 13:30:00"},
        {dtkDateTime, kMarch5, {"Tab", "Tab", "Down"}, "2024-03-12 14:30:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ControlOnForm f(c.kind, c.start);
        for (const char* keys : c.keys) {
            String k = keys;
            if (k.rfind("type:", 0) == 0)
                pt::TypeText(k.substr(5));
            else
                pt::PressKeys(k);
        }
        EXPECT_EQ(f.Value(), c.value);
        EXPECT_TRUE(f.reports.empty());
    }
}

TEST(GDDateTimeControl, EnterAndADayReportAChoiceEscapeGivingUp)
{
    ControlOnForm f(dtkDateTime, kMarch5);
    pt::PressKeys("Enter");
    pt::PressKeys("Escape");
    f.ClickIn(f.control->DayRect(20));
    EXPECT_EQ(f.reports, (std::vector<String>{"accept", "cancel", "accept"}));
    EXPECT_EQ(f.Value(), "2024-03-20 14:30:00");
    // Without a value Enter takes the moment shown (the clock's).
    f.control->ClearValue();
    EXPECT_TRUE(VarIsEmpty(f.control->GetValue()));
    pt::PressKeys("Enter");
    EXPECT_EQ(f.Value(), "2024-01-01 09:00:00");
    f.control->SetValue(Variant(String("not a date")));
    EXPECT_TRUE(VarIsEmpty(f.control->GetValue()));
}

TEST(GDDateTimeControl, TheMouseBrowsesMonthsAndSpinsTheTime)
{
    ControlOnForm f(dtkDateTime, kMarch5);
    f.ClickIn(f.control->PrevMonthRect());
    f.ClickIn(f.control->PrevMonthRect());
    f.ClickIn(f.control->PrevMonthRect());
    EXPECT_EQ(f.control->GetShownMonth(), 12);
    EXPECT_EQ(f.control->GetShownYear(), 2023);
    EXPECT_EQ(f.Value(), "2024-03-05 14:30:00");   // browsing takes nothing
    // The spin steps the hour while the calendar had the keys, then the field clicked.
    f.ClickIn(f.control->SpinRect(true));
    EXPECT_EQ(f.control->GetPart(), TgdDateTimeControl::dpHour);
    f.ClickIn(f.control->FieldRect(TgdDateTimeControl::dpMinute));
    f.ClickIn(f.control->SpinRect(false));
    f.ClickIn(f.control->SpinRect(false));
    EXPECT_EQ(f.Value(), "2024-03-05 15:28:00");
    EXPECT_TRUE(f.reports.empty());
}
