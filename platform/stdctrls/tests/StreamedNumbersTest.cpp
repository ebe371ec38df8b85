// Every published number of the platform's registered components read from a component
// stream with what a damaged stream can hold there (the ends of the 32-bit range, -1, 0,
// huge floats, NaN, the infinities, a word, an empty text): the component takes the
// value or refuses it with the framework's error, and is laid out, painted and freed
// without a fault; a word or an empty text where a number goes is always refused.
#include "platform/ui/testing/StreamedNumbers.h"
#include "platform/ui/testing/TestRobot.h"

#include <gtest/gtest.h>

using namespace plat::test;

namespace {

TEST(PlatformStreamedNumbers, EveryRegisteredComponentTakesOrRefusesWhatAStreamHolds)
{
    PlatformScope platform;
    CheckStreamedNumbers(StreamedClasses([](TClass) { return true; }));
}

}  // namespace
