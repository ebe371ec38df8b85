// Every published number of the library's registered controls (and the lengths their
// forms keep unpublished: a size panel's collapsed position, a tab control's fixed
// dimension) read from a component stream with what a damaged stream can hold there (the
// ends of the 32-bit range, -1, 0, huge floats, NaN, the infinities, a word, an empty
// text): the control takes the value or refuses it with the framework's error, and is
// laid out, painted and freed without a fault.
#include "ControlsTestSupport.h"

#include "controls/UiSplit.h"
#include "controls/UiTabs.h"
#include "platform/ui/testing/StreamedNumbers.h"
#include "platform/ui/testing/TestRobot.h"

#include <gtest/gtest.h>

using namespace plat::test;

namespace {

TEST(UiStreamedNumbers, EveryRegisteredControlTakesOrRefusesWhatAStreamHolds)
{
    PlatformScope platform;
    controls_test::ThemeSandbox sandbox;
    CheckStreamedNumbers(StreamedClasses([](TClass Cls) { return String(Cls->Name).rfind("TUi", 0) == 0; }),
                         {{TUiCustomSizePanel::StaticClass(), {"HotSpotPosition", String(), false}},
                          {TUiCustomTabControl::StaticClass(), {"FixedDimension", String(), false}}});
}

}  // namespace
