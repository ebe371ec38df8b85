// Every published number of the data-aware grid (its own, those of its parts and of its
// columns' items, and the column count its form keeps unpublished) read from a component
// stream with what a damaged stream can hold there (the ends of the 32-bit range, -1, 0,
// huge floats, NaN, the infinities, a word, an empty text): the grid takes the value or
// refuses it with the framework's error, and is laid out, painted and freed without a
// fault.
#include "dbgrid/GDDBGrid.h"
#include "platform/ui/testing/StreamedNumbers.h"
#include "platform/ui/testing/TestRobot.h"

#include <gtest/gtest.h>

using namespace plat::test;

namespace {

TEST(DBGridStreamedNumbers, TheGridTakesOrRefusesWhatAStreamHolds)
{
    PlatformScope platform;
    CheckStreamedNumbers({TgdDBGrid::StaticClass()},
                         {{TgdCustomDBGrid::StaticClass(), {"ColPropCount", String(), false}}});
}

}  // namespace
