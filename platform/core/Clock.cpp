/*
 * Supplies the process's time from either the system or a virtual clock that moves on request.
 * Readers go through one atomic pointer, where null stands for the real clock; a scope object
 * swaps its own clock in and puts the previous pointer back at its end. Advancing a virtual clock
 * moves both its counters first, then calls the registered listeners on the advancing thread. The
 * listener list and its id counter are guarded by one mutex.
 */
#include "platform/core/Clock.h"

#include "platform/core/DateTime.h"

#include <atomic>
#include <ctime>
#include <mutex>
#include <utility>
#include <vector>

namespace plat {
namespace {

class RealClock final : public Clock {
public:
    TDateTime Now() const override
    {
        timespec ts{};
        clock_gettime(CLOCK_REALTIME, &ts);
        tm local{};
        localtime_r(&ts.tv_sec, &local);
        // A leap second (tm_sec 60) is shown as the 59th.
        const Word sec = Word(local.tm_sec > 59 ? 59 : local.tm_sec);
        // tm counts years from 1900 and months from 0. Nanoseconds are truncated, so 999999999
        // gives 999 ms and never 1000.
        return EncodeDate(Word(local.tm_year + 1900), Word(local.tm_mon + 1), Word(local.tm_mday)) +
               EncodeTime(Word(local.tm_hour), Word(local.tm_min), sec, Word(ts.tv_nsec / 1000000));
    }

    UInt64 Ticks() const override { return SystemTicks(); }
};

const RealClock realClock;
std::atomic<const Clock*> currentClock{nullptr};

struct Listener {
    Cardinal id;
    ClockListener call;
};

std::mutex listenersMutex;
std::vector<Listener> listeners;
Cardinal lastListenerId = 0;

// Copies the list so that callbacks run with the mutex free; they can then add or remove listeners
// without deadlock or invalidated iterators.
std::vector<Listener> ListenersSnapshot()
{
    std::lock_guard<std::mutex> lock(listenersMutex);
    return listeners;
}

bool IsRegistered(Cardinal id)
{
    std::lock_guard<std::mutex> lock(listenersMutex);
    for (const Listener& l : listeners)
        if (l.id == id)
            return true;
    return false;
}

}  // namespace

UInt64 SystemTicks()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // For example, 12 s and 345678901 ns give 12345.
    return UInt64(ts.tv_sec) * 1000 + UInt64(ts.tv_nsec) / 1000000;
}

const Clock& CurrentClock()
{
    const Clock* c = currentClock.load(std::memory_order_acquire);
    return c ? *c : realClock;
}

VirtualClock* ActiveVirtualClock()
{
    // Only VirtualClockScope installs a clock other than the real one, and it owns it.
    return const_cast<VirtualClock*>(dynamic_cast<const VirtualClock*>(&CurrentClock()));
}

VirtualClock::VirtualClock(TDateTime start, UInt64 ticks) : msecs_(0), ticks_(ticks)
{
    SetNow(start);
}

TDateTime VirtualClock::Now() const
{
    return TimeStampToDateTime(MSecsToTimeStamp(Double(msecs_.load(std::memory_order_acquire))));
}

void VirtualClock::SetNow(TDateTime value)
{
    msecs_.store(Int64(TimeStampToMSecs(DateTimeToTimeStamp(value))), std::memory_order_release);
}

void VirtualClock::Advance(UInt64 ms)
{
    msecs_.fetch_add(Int64(ms), std::memory_order_acq_rel);
    // fetch_add returns the old count: from 1000, advancing by 250 reports 1000 and 1250. A
    // listener added during the round is not in the snapshot and first hears the next advance.
    const UInt64 from = ticks_.fetch_add(ms, std::memory_order_acq_rel);
    const UInt64 to = from + ms;
    // A listener removed by an earlier one during this round is not called any more.
    for (const Listener& l : ListenersSnapshot())
        if (IsRegistered(l.id))
            l.call(from, to);
}

// clock_ is built before its address is published. Nested scopes must end in reverse order, since
// each restores the pointer it found.
VirtualClockScope::VirtualClockScope(TDateTime start, UInt64 ticks)
    : clock_(start, ticks), previous_(currentClock.exchange(&clock_, std::memory_order_acq_rel))
{
}

VirtualClockScope::~VirtualClockScope()
{
    currentClock.store(previous_, std::memory_order_release);
}

Cardinal AddClockListener(ClockListener listener)
{
    std::lock_guard<std::mutex> lock(listenersMutex);
    // Skips 0 when the counter wraps after 4294967295.
    if (++lastListenerId == 0)
        ++lastListenerId;
    listeners.push_back({lastListenerId, std::move(listener)});
    return lastListenerId;
}

void RemoveClockListener(Cardinal id)
{
    std::lock_guard<std::mutex> lock(listenersMutex);
    for (auto it = listeners.begin(); it != listeners.end(); ++it)
        if (it->id == id) {
            listeners.erase(it);
            return;
        }
}

}  // namespace plat

Cardinal GetTickCount()
{
    // Keeps the low 32 bits: 4294967301 ticks read as 5.
    return Cardinal(plat::CurrentClock().Ticks());
}
