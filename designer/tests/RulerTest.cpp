// The rulers: the ticks and numbers of each unit as zoom and scrolling change them, the
// mouse marker, the origin that follows the page inside the scroll box, and the picture.
#include "designer/surface/rptRuler.h"
#include "platform/gfx/testing/PictureTest.h"
#include "platform/testmain/TestPaths.h"
#include "platform/ui/testing/TestRobot.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace plat::test;

namespace {

using Marks = std::vector<TrptRulerMark>;

// Numbers measured as 5 pixels a digit.
Integer DigitWidth(const String& Text)
{
    return 5 * Integer(Text.size());
}

// Cuts the scale to its first FirstN marks. With 0 the whole list comes back, and a list already
// shorter than FirstN is returned as it is, so missing marks still show up as a difference in the
// comparison.
Marks MarksOf(const TrptRulerGeometry& G, Integer FirstN = 0, const std::function<Integer(const String&)>& Width = DigitWidth)
{
    Marks all = RulerMarks(G, Width);
    return FirstN && Integer(all.size()) > FirstN ? Marks(all.begin(), all.begin() + FirstN) : all;
}

TrptRulerMark Tick(Integer At, Integer Length)
{
    return {At, Length, String()};
}

TrptRulerMark Number(Integer At, const char* Label)
{
    // A number is a mark of length 0 with a label. It takes the place of the major tick, which
    // appears with length 6 only when the number has been thinned out.
    return {At, 0, Label};
}

TEST(RulerScale, TicksAndNumbersPerUnitAndZoom)
{
    struct Case {
        const char* what;
        TrptRulerGeometry geometry;
        Marks first;
    };
    // The geometry's values are unit, zoom, offset, scroll start, size, vertical and ruler length.
    // Positions are rounded from the exact distance: a centimetre is 37.795 pixels at 100%, so the
    // half falls at 18.9, drawn at 19, and 3 falls at 113.39, drawn at 113. In the scrolled case
    // the origin lies at 22 - 200 = -178, so 6 lands at 226.77 - 178 = 49. The 5 would land at 11,
    // before the offset of 22, and is not listed.
    const Case cases[] = {
        {"cm at 100%: half centimetres and numbers, no millimetres",
         {ruCM, 1, 0, 0, 0, false, 200},
         {Tick(19, 4), Number(38, "1"), Tick(57, 4), Number(76, "2"), Tick(94, 4), Number(113, "3")}},
        {"cm at 110%: millimetres appear",
         {ruCM, 1.1, 0, 0, 0, false, 100},
         {Tick(4, 2), Tick(8, 2), Tick(12, 2), Tick(17, 2), Tick(21, 4), Tick(25, 2)}},
        {"cm at 55%: no half centimetres",
         {ruCM, 0.55, 0, 0, 0, false, 100},
         {Number(21, "1"), Number(42, "2"), Number(62, "3"), Number(83, "4")}},
        {"inches at 100%: tenths, halves and numbers",
         {ruInches, 1, 0, 0, 0, false, 200},
         {Tick(10, 2), Tick(19, 2), Tick(29, 2), Tick(38, 2), Tick(48, 4), Tick(58, 2), Tick(67, 2), Tick(77, 2),
          Tick(86, 2), Number(96, "1"), Tick(106, 2)}},
        {"pixels: fifties and hundreds, no minor ticks",
         {ruPixels, 1, 0, 0, 0, false, 320},
         {Tick(50, 4), Number(100, "100"), Tick(150, 4), Number(200, "200"), Tick(250, 4), Number(300, "300")}},
        {"pixels at 200%: the numbers stay page pixels",
         {ruPixels, 2, 0, 0, 0, false, 420},
         {Tick(100, 4), Number(200, "100"), Tick(300, 4), Number(400, "200")}},
        {"characters across at 300%: 28.8 pixels a cell, shifted half a cell",
         {ruChars, 3, 0, 0, 0, false, 100},
         {Tick(28, 4), Number(43, "1"), Tick(57, 4), Number(72, "2")}},
        {"characters down: 17 pixels a cell, shifted half a cell",
         {ruChars, 1, 0, 0, 0, true, 200},
         {Number(25, "1"), Number(42, "2")}},
        {"a Size ends the scale before the ruler does",
         {ruCM, 1, 0, 0, 80, false, 500},
         {Tick(19, 4), Number(38, "1"), Tick(57, 4), Number(76, "2")}},
        {"Offset moves the origin",
         {ruCM, 1, 40, 0, 0, false, 160},
         {Tick(59, 4), Number(78, "1"), Tick(97, 4), Number(116, "2"), Tick(134, 4), Number(153, "3")}},
        {"scrolled 200 pixels: the first number in view is 6",
         {ruCM, 1, 22, 200, 0, false, 100},
         {Tick(30, 4), Number(49, "6"), Tick(68, 4), Number(87, "7"), Tick(105, 4)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only as many marks as the case lists are compared, so each case describes the beginning
        // of its scale.
        EXPECT_EQ(MarksOf(c.geometry, Integer(c.first.size())), c.first);
    }
}

TEST(RulerScale, WideNumbersThinOutToEverySecondOrFourthCentimetre)
{
    const TrptRulerGeometry cm{ruCM, 1, 0, 0, 0, false, 320};
    // Gives every number the same width, so that the width alone decides which labels survive.
    auto numbers = [&](Integer width) {
        std::vector<String> labels;
        for (const TrptRulerMark& m : RulerMarks(cm, [width](const String&) { return width; }))
            if (!m.Label.empty()) labels.push_back(m.Label);
        return labels;
    };
    // A centimetre is 37.8 pixels: thinned above 0.7 and 1.5 of it.
    EXPECT_EQ(numbers(26), (std::vector<String>{"1", "2", "3", "4", "5", "6", "7", "8"}));
    // The limits are 0.7 x 37.8 = 26.46 and 1.5 x 37.8 = 56.7 pixels, so widths 26 and 27 lie on
    // either side of the first, and 57 lies just past the second.
    EXPECT_EQ(numbers(27), (std::vector<String>{"2", "4", "6", "8"}));
    EXPECT_EQ(numbers(57), (std::vector<String>{"4", "8"}));
    // A thinned-out number leaves its major tick.
    const Marks marks = RulerMarks(cm, [](const String&) { return 27; });
    EXPECT_NE(std::find(marks.begin(), marks.end(), Tick(38, 6)), marks.end());
}

TEST(RulerScale, NoScaleNoTicks)
{
    // No zoom, a negative one, none at all, and zooms so small that a centimetre (an inch,
    // a hundred pixels, ten characters) is less than a pixel: nothing to draw.
    for (TrptRulerUnits units : {ruCM, ruInches, ruPixels, ruChars})
        for (Extended scale : {0.0, -1.0, std::nan(""), 1e-300, 1e-9, 0.009})
            EXPECT_TRUE(RulerMarks({units, scale, 0, 0, 0, false, 1200}, DigitWidth).empty())
                << int(units) << " " << scale;
    // At 30 percent the centimetres still show, one tick each.
    const std::vector<TrptRulerMark> marks = RulerMarks({ruCM, 0.3, 0, 0, 0, false, 1200}, DigitWidth);
    ASSERT_FALSE(marks.empty());
    // A centimetre is 11.34 pixels here and 1200 / 11.34 = 105.8, so ticks 1 to 105 fit. Rounding
    // up and taking one off counts the multiples strictly below the length, without one at the
    // origin.
    EXPECT_EQ(marks.size(), size_t(std::ceil(1200 / (37.7953 * 0.3))) - 1);
}

TEST(RulerScale, TheMarkerStandsAtThePositionUnlessScrolledAway)
{
    struct Case {
        TrptRulerGeometry geometry;
        Extended position;
        std::optional<Integer> at;
    };
    // The marker uses the same arithmetic as the ticks: offset minus scroll start plus the scaled
    // position. In the last two cases 3 cm gives 113.4 - 178, which is negative and so yields no
    // marker, while 6 cm gives 49, exactly where the scale puts its number 6.
    const Case cases[] = {
        {{ruCM, 1, 10, 0, 0, false, 300}, 2.5, 104},          // 94.49 pixels from 10
        {{ruInches, 2, 0, 0, 0, false, 300}, 1, 192},
        {{ruPixels, 1.5, 0, 0, 0, false, 300}, 100, 150},
        {{ruChars, 1, 0, 0, 0, true, 300}, 2, 42},            // 34 pixels and half a cell
        {{ruCM, 1, 22, 200, 0, false, 300}, 3, std::nullopt}, // scrolled away
        {{ruCM, 1, 22, 200, 0, false, 300}, 6, 49},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RulerMarkerAt(c.geometry, c.position), c.at) << c.position;
}

TEST(Ruler, FollowsThePageInsideTheScrollBox)
{
    // Declared first so that it is destroyed last, after the ruler that lives on the platform.
    PlatformScope platform;
    TrptRuler ruler(nullptr);
    EXPECT_EQ(ruler.GetUnits(), ruCM);
    EXPECT_EQ(ruler.GetScale(), 1);
    ruler.FollowPage(30, 12);
    // The offset is 30 + 12 plus a constant 2 pixels. A page that is not scrolled past the edge
    // leaves the start at 0.
    EXPECT_EQ(ruler.GetOffset(), 44);
    EXPECT_EQ(ruler.GetStart(), 0);
    ruler.FollowPage(30, -150);
    // A negative page position goes into the start as a positive 150 and no longer into the
    // offset, which is just 30 + 2.
    EXPECT_EQ(ruler.GetOffset(), 32);
    EXPECT_EQ(ruler.GetStart(), 150);
    ruler.SetAlign(alLeft);
    EXPECT_TRUE(ruler.Geometry().Vertical);
    // Only the left alignment of the two tried here makes the ruler vertical, and leaving it turns
    // the ruler back.
    ruler.SetAlign(alRight);
    EXPECT_FALSE(ruler.Geometry().Vertical);
}

TEST(Ruler, Picture)
{
    PlatformScope platform;
    TForm form(nullptr);
    form.SetBounds(0, 0, 400, 300);
    // The form owns both rulers and frees them, so the test never deletes them.
    auto* top = new TrptRuler(&form);
    top->SetParent(&form);
    top->SetAlign(alTop);
    top->SetHeight(22);
    auto* left = new TrptRuler(&form);
    left->SetParent(&form);
    left->SetAlign(alLeft);
    left->SetWidth(21);
    top->FollowPage(21, 10);
    top->SetSize(300);
    top->SetPosition(2.5);
    left->FollowPage(0, 10);
    // Set on the left ruler only, so the picture shows two zooms: a centimetre is 56.7 pixels down
    // and 37.8 across.
    left->SetScale(1.5);
    left->SetPosition(1);
    form.Show();
    // Pending layout and paint messages have to be handled before the snapshot is taken.
    RunUntilIdle();
    EXPECT_TRUE(MatchesReference(Snapshot(&form), std::string(TALO_TEST_DATA) + "/rulers.png",
                                 CompareOptions{16, {}, 40}));
}

} // namespace
