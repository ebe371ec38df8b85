// The one clock of the process. Now/Date/Time, GetTickCount and the timers all read it,
// so a test can install a virtual clock, set it to a date and time, and move it forward
// by exact amounts without sleeping.
#pragma once

#include "platform/core/Types.h"

#include <atomic>
#include <functional>

// Milliseconds since the system started; wraps to 0 after 2^32 ms (about 49.7 days).
Cardinal GetTickCount();

namespace plat {

class Clock {
public:
    virtual ~Clock() = default;
    // Local date and time.
    virtual TDateTime Now() const = 0;
    // Monotonic milliseconds; never goes back.
    virtual UInt64 Ticks() const = 0;
};

// The clock in use: the real clock unless a VirtualClockScope is alive.
const Clock& CurrentClock();
// The system's monotonic milliseconds, whichever clock is in use: for pacing work with
// the world outside the process (a display server), which a virtual clock does not move.
UInt64 SystemTicks();
class VirtualClock;
// The virtual clock in use, or null on the real clock.
VirtualClock* ActiveVirtualClock();

// A clock that stands still until it is told to move.
class VirtualClock : public Clock {
public:
    // Starts at the given local date and time (to the millisecond) and tick count.
    explicit VirtualClock(TDateTime start, UInt64 ticks = 0);

    TDateTime Now() const override;
    UInt64 Ticks() const override { return ticks_.load(std::memory_order_acquire); }

    // Jumps to another date and time; the tick count is unchanged (like a user setting
    // the wall clock) and no listener is told.
    void SetNow(TDateTime value);
    void SetTicks(UInt64 ticks) { ticks_.store(ticks, std::memory_order_release); }
    // Moves both the date-time and the tick count forward by exactly ms milliseconds,
    // then tells the clock listeners.
    void Advance(UInt64 ms);

private:
    // Other threads read the clock while the test thread moves it.
    std::atomic<Int64> msecs_;   // the date-time as milliseconds on a linear scale (see TimeStampToMSecs)
    std::atomic<UInt64> ticks_;
};

// Installs a virtual clock for its lifetime and restores the previous clock after.
class VirtualClockScope {
public:
    explicit VirtualClockScope(TDateTime start, UInt64 ticks = 0);
    ~VirtualClockScope();
    VirtualClockScope(const VirtualClockScope&) = delete;
    VirtualClockScope& operator=(const VirtualClockScope&) = delete;

    VirtualClock& Clock() { return clock_; }
    void Advance(UInt64 ms) { clock_.Advance(ms); }

private:
    VirtualClock clock_;
    const plat::Clock* previous_;
};

// Called after a virtual clock has advanced, with the tick counts before and after.
// A listener sees one call per advance however far it goes (a periodic timer due many
// times over fires once, as Windows coalesces WM_TIMER).
using ClockListener = std::function<void(UInt64 fromTicks, UInt64 toTicks)>;

// Registers a listener; the returned id (never 0) removes it. Listeners may add or
// remove listeners, and advance the clock again, from inside the call.
Cardinal AddClockListener(ClockListener listener);
void RemoveClockListener(Cardinal id);

}  // namespace plat
