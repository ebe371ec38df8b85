// Every published number of the second report engine's registered components (its
// datasets and dictionary) read from a component stream with what a damaged stream can
// hold there (the ends of the 32-bit range, -1, 0, huge floats, NaN, the infinities, a
// word, an empty text): each takes the value or refuses it with the framework's error.
#include "platform/ui/testing/StreamedNumbers.h"
#include "platform/ui/testing/TestRobot.h"

#include <gtest/gtest.h>

using namespace plat::test;

namespace {

TEST(Report2StreamedNumbers, EveryRegisteredComponentTakesOrRefusesWhatAStreamHolds)
{
    PlatformScope platform;
    CheckStreamedNumbers(StreamedClasses([](TClass Cls) { return String(Cls->Name).rfind("TR2", 0) == 0; }));
}

}  // namespace
