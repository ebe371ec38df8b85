// Every published number of the report library's registered components (report objects,
// dialog controls, the library's controls and preview) read from a component stream with
// what a damaged stream can hold there (the ends of the 32-bit range, -1, 0, huge floats,
// NaN, the infinities, a word, an empty text): each takes the value or refuses it with the
// framework's error, and a control is laid out, painted and freed without a fault.
#include "platform/ui/testing/StreamedNumbers.h"
#include "platform/ui/testing/TestRobot.h"

#include <gtest/gtest.h>

using namespace plat::test;

namespace {

TEST(ReportStreamedNumbers, EveryRegisteredComponentTakesOrRefusesWhatAStreamHolds)
{
    PlatformScope platform;
    CheckStreamedNumbers(StreamedClasses([](TClass Cls) { return String(Cls->Name).rfind("Trpt", 0) == 0; }));
}

}  // namespace
