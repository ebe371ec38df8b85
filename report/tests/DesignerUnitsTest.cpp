// The designer's lengths: millimetres to its measurement unit and back, whole character
// cells across (9.6 pixels) and down (17 pixels).
#include "TestDesigner.h"
#include "platform/ui/testing/TestRobot.h"
#include "report/rptReport.h"

#include <gtest/gtest.h>

namespace {

TEST(DesignerUnits, MillimetresToEachUnitAndBack)
{
    plat::test::PlatformScope platform;
    TrptReport report(nullptr);
    TtestDesigner designer(&report);
    const struct {
        Byte units;
        Extended mm;
        bool horizontal;
        Extended shown;
        Extended back;   // the millimetres the shown value stands for
    } cases[] = {
        {0, 210, true, 21, 210},
        {1, 210, true, 210 / 25.4, 210},
        {2, 25.4, false, 96, 25.4},
        // 210 x 3.77953 / 9.6 = 82.68 cells; 83 cells are 210.82 mm.
        {3, 210, true, 83, 83 * 9.6 / 3.77953},
        // 297 x 3.77953 / 17 = 66.03 cells down.
        {3, 297, false, 66, 66 * 17 / 3.77953},
        {4, 210, true, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.units) << " " << c.mm);
        designer.Units = c.units;
        EXPECT_DOUBLE_EQ(designer.MMToUnits(c.mm, c.horizontal), c.shown);
        EXPECT_DOUBLE_EQ(designer.UnitsToMM(c.shown, c.horizontal), c.back);
    }
    // Characters are whole cells both ways: 82.6 cells count as 83.
    designer.Units = 3;
    EXPECT_DOUBLE_EQ(designer.UnitsToMM(82.6, true), 83 * 9.6 / 3.77953);
}

} // namespace
