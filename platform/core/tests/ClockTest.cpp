#include "platform/core/Clock.h"
#include "platform/core/DateTime.h"
#include "CoreTestTexts.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using coretest::Full;

Int64 MSecsOf(TDateTime v) { return Int64(TimeStampToMSecs(DateTimeToTimeStamp(v))); }

TEST(ClockTest, AdvancingMovesNowAndTicksByExactlyTheSameAmount)
{
    const TDateTime start = EncodeDate(2024, 2, 29) + EncodeTime(23, 59, 59, 500);
    plat::VirtualClockScope clock(start, 1000);
    EXPECT_EQ(Full(Now()), "2024-02-29 23:59:59.500");
    EXPECT_EQ(GetTickCount(), 1000u);

    // Many small steps must not drift: 10 000 steps of 7 ms are exactly 70 s.
    for (int i = 0; i < 10000; ++i)
        clock.Advance(7);
    EXPECT_EQ(GetTickCount(), 71000u);
    EXPECT_EQ(MSecsOf(Now()) - MSecsOf(start), 70000);
    EXPECT_EQ(Full(Now()), "2024-03-01 00:01:09.500");
    EXPECT_EQ(Full(Date()), "2024-03-01 00:00:00.000");
    EXPECT_EQ(Full(Time()), "1899-12-30 00:01:09.500");

    // Setting the date leaves the ticks alone, as changing the wall clock does.
    clock.Clock().SetNow(EncodeDate(2025, 1, 1));
    EXPECT_EQ(DateTimeToStr(Now()), "2025-01-01");
    EXPECT_EQ(GetTickCount(), 71000u);
}

TEST(ClockTest, TickCountWrapsAfterTwoToTheThirtyTwoMilliseconds)
{
    plat::VirtualClockScope clock(EncodeDate(2024, 1, 1), 0xFFFFFFFFull - 99);
    const Cardinal before = GetTickCount();
    clock.Advance(250);
    EXPECT_EQ(GetTickCount(), 150u);
    // Elapsed time measured the usual way (unsigned difference) survives the wrap.
    EXPECT_EQ(Cardinal(GetTickCount() - before), 250u);
    EXPECT_EQ(clock.Clock().Ticks(), 0x100000000ull + 150);
}

TEST(ClockTest, ScopesRestoreThePreviousClock)
{
    const TDateTime outer = EncodeDate(2020, 5, 5);
    {
        plat::VirtualClockScope a(outer, 10);
        {
            plat::VirtualClockScope b(EncodeDate(2030, 6, 6), 20);
            EXPECT_EQ(DateToStr(Now()), "2030-06-06");
            EXPECT_EQ(GetTickCount(), 20u);
        }
        EXPECT_EQ(DateToStr(Now()), "2020-05-05");
        EXPECT_EQ(GetTickCount(), 10u);
    }
    // Back on the real clock: it runs, and it is not the virtual one.
    EXPECT_NE(DateToStr(Now()), "2020-05-05");
    const UInt64 t1 = plat::CurrentClock().Ticks();
    const UInt64 t2 = plat::CurrentClock().Ticks();
    EXPECT_LE(t1, t2);
}

TEST(ClockTest, ListenersHearEveryAdvanceUntilRemoved)
{
    plat::VirtualClockScope clock(EncodeDate(2024, 1, 1), 100);
    std::vector<std::pair<UInt64, UInt64>> heardByA;
    Integer callsOfB = 0;
    Cardinal idB = 0;
    const Cardinal idA = plat::AddClockListener([&](UInt64 from, UInt64 to) {
        heardByA.emplace_back(from, to);
        EXPECT_EQ(GetTickCount(), to);   // the clock has moved before anyone is told
    });
    idB = plat::AddClockListener([&](UInt64, UInt64) { ++callsOfB; });
    EXPECT_NE(idA, 0u);
    EXPECT_NE(idA, idB);

    clock.Advance(50);
    clock.Advance(0);
    plat::RemoveClockListener(idB);
    clock.Advance(25);
    plat::RemoveClockListener(idA);
    clock.Advance(1);

    const std::vector<std::pair<UInt64, UInt64>> expected = {{100, 150}, {150, 150}, {150, 175}};
    EXPECT_EQ(heardByA, expected);
    EXPECT_EQ(callsOfB, 2);
}

TEST(ClockTest, ListenersMayChangeTheListWhileBeingCalled)
{
    plat::VirtualClockScope clock(EncodeDate(2024, 1, 1));
    Integer callsOfSecond = 0, callsOfLate = 0;
    Cardinal second = 0, late = 0;
    // The first listener removes the second one before it runs and adds another one,
    // which only hears later advances.
    const Cardinal first = plat::AddClockListener([&](UInt64, UInt64) {
        plat::RemoveClockListener(second);
        if (!late)
            late = plat::AddClockListener([&](UInt64, UInt64) { ++callsOfLate; });
    });
    second = plat::AddClockListener([&](UInt64, UInt64) { ++callsOfSecond; });

    clock.Advance(10);
    EXPECT_EQ(callsOfSecond, 0);
    EXPECT_EQ(callsOfLate, 0);
    clock.Advance(10);
    EXPECT_EQ(callsOfLate, 1);

    plat::RemoveClockListener(first);
    plat::RemoveClockListener(late);
}

}  // namespace
