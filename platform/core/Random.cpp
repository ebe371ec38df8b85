/*
 * Advances the single state RandSeed by one step per number and scales the new state to a fraction
 * or a bounded integer.
 */
#include "platform/core/Random.h"

#include "platform/core/Clock.h"
#include "platform/core/DateTime.h"

Integer RandSeed = 0;

namespace {

// The next state: seed * 0x08088405 + 1 modulo 2^32.
Cardinal NextSeed()
{
    // Unsigned, so the product wraps; signed overflow would be undefined.
    const Cardinal next = static_cast<Cardinal>(RandSeed) * 0x08088405u + 1u;
    RandSeed = static_cast<Integer>(next);
    return next;
}

} // namespace

void Randomize()
{
    const plat::Clock& clock = plat::CurrentClock();
    const Double msecs = TimeStampToMSecs(DateTimeToTimeStamp(clock.Now()));
    const UInt64 mixed = static_cast<UInt64>(msecs) * 1000003u + clock.Ticks();
    RandSeed = static_cast<Integer>(static_cast<Cardinal>(mixed ^ (mixed >> 32)));
}

Extended Random()
{
    return static_cast<Extended>(NextSeed()) / 4294967296.0;
}

Integer Random(Integer range)
{
    if (range <= 0)
        return 0;
    // Takes the high bits: state 0x80000000 with range 10 gives 5.
    return static_cast<Integer>((static_cast<UInt64>(NextSeed()) * static_cast<UInt64>(range)) >> 32);
}
