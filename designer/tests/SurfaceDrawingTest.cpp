// What the surface paints on a recording canvas: grids, corner marks, band frames and
// captions, column outlines, event marks, selection handles and the group handle.
#include "SurfaceFixture.h"

#include "platform/core/Strings.h"
#include "platform/gfx/Colors.h"
#include "platform/gfx/Gdi.h"
#include "report/rptFrame.h"

#include <algorithm>

using namespace destest;

namespace {

// Checks painting by the text of the recorded drawing calls, and for the page colour by reading
// pixels. The fixture shows a band at the top with a memo of 100 by 20 at (100, 20), and a test
// changes some setting, paints through Painted() and looks for exact lines, rectangles or picture
// calls. Each paint reuses the same canvas, so a result needed later has to be copied before the
// next one.
class Drawing : public SurfaceTest {
protected:
    Drawing()
    {
        band = Band<TrptMasterData>("Data", 0, 100);
        memo = Memo(band, "Memo", 100, 20, 100, 20);
        ShowPage();
    }

    RecordingCanvas& Painted()
    {
        // Without clearing, calls from an earlier paint would still be found, and checks that
        // something is absent would fail.
        canvas.Clear();
        surface.Paint(&canvas.Canvas);
        return canvas;
    }
    static bool Has(const std::vector<String>& Lines, const String& Line)
    {
        return std::find(Lines.begin(), Lines.end(), Line) != Lines.end();
    }
    // Counts picture transfers of any kind by the name of the call. The dot grid, the data icon
    // and the ancestor mark all show up here, so a test that counts one of them has to keep the
    // others out.
    static Integer Blits(RecordingCanvas& C)
    {
        Integer n = 0;
        for (const String& call : C.Calls(""))
            n += call.find("Blt") != String::npos || call.find("Blend") != String::npos ||
                 call.find("DIBits") != String::npos;
        return n;
    }

    TrptMasterData* band;
    TrptMemoView* memo;
    RecordingCanvas canvas{800, 1200};
};

TEST_F(Drawing, TheDotGridDisappearsBelowThreePixels)
{
    struct Case {
        Extended scale, step;
        bool dots;
    } cases[] = {{0.5, 4, false}, {0.5, 5, true}, {1, 2, false}, {1, 3.77953, true}};
    for (const Case& c : cases) {
        surface.SetGridType(gtPixels);
        surface.SetScale(c.scale);
        surface.GridX = surface.GridY = c.step;
        EXPECT_EQ(Blits(Painted()) > 0, c.dots) << c.scale << " " << c.step;
    }
    surface.SetShowGrid(false);
    EXPECT_EQ(Blits(Painted()), 0);
}

TEST_F(Drawing, TheCentimetreGridShowsHalfAndWholeCentimetres)
{
    // A small view keeps the expected lines short: the verticals end at 60.
    view.Size = {100, 60};
    const std::vector<String> lines = Painted().Lines();
    // Verticals at 0, 5 mm and 10 mm (18.9 and 37.8 pixels), the whole centimetre darker.
    EXPECT_TRUE(Has(lines, "0,0-0,60 solid #E8E8E8"));
    EXPECT_TRUE(Has(lines, "19,0-19,60 solid #F8F8F8"));
    EXPECT_TRUE(Has(lines, "38,0-38,60 solid #E8E8E8"));
    // A line for every millimetre would have one at 3.78, rounded to 4; there is none.
    EXPECT_FALSE(Has(lines, "4,0-4,60 solid #F8F8F8"));
    surface.GridLCD = true;
    EXPECT_TRUE(Has(Painted().Lines(), "38,0-38,60 solid #E2E2E2"));
}

// The page's colour lies under the grid: lines and dots stay in sight on any colour, the
// window colour included, and between them the page shows its colour.
TEST_F(Drawing, TheGridShowsOverThePagesColour)
{
    view.Size = {100, 60};
    const TColor yellow = TColor(0x80FFFF);
    for (TColor color : {TColor(clWindow), yellow}) {
        SCOPED_TRACE(Integer(color));
        page->SetColor(Integer(color));
        surface.SetGridType(gtCentimetres);
        HDC dc = Painted().Canvas.GetHandle();
        // Row 50 lies between the horizontal lines near 38 and 57, so these pixels show just the
        // verticals or the page.
        EXPECT_EQ(GetPixel(dc, 38, 50), COLORREF(0xE8E8E8));
        EXPECT_EQ(GetPixel(dc, 19, 50), COLORREF(0xF8F8F8));
        EXPECT_EQ(GetPixel(dc, 30, 50), COLORREF(ColorToRGB(color)));

        surface.SetGridType(gtPixels);
        surface.GridX = surface.GridY = 8;
        // Painted again for the new grid type. With steps of 8 the pixel (16, 24) is on a dot and
        // (20, 28) between dots. The dot is combined with the page by AND, which gives 0x808080 on
        // both colours.
        dc = Painted().Canvas.GetHandle();
        EXPECT_EQ(GetPixel(dc, 16, 24), COLORREF(0x808080 & ColorToRGB(color)));
        EXPECT_EQ(GetPixel(dc, 20, 28), COLORREF(ColorToRGB(color)));
    }
}

// Three sides are not enough to drop the marks; all four are needed. The two lines looked for are
// at opposite corners of the memo, (100, 20) and (200, 40).
TEST_F(Drawing, CornerMarksUnlessTheFrameIsComplete)
{
    struct Case {
        TrptFrameTypes frame;
        bool marks;
    } cases[] = {{{}, true}, {{ftLeft, ftRight, ftTop}, true}, {{ftLeft, ftRight, ftTop, ftBottom}, false}};
    for (const Case& c : cases) {
        memo->GetFrame()->SetTyp(c.frame);
        const std::vector<String> lines = Painted().Lines();
        EXPECT_EQ(Has(lines, "100,23-100,20 solid #000000"), c.marks);
        EXPECT_EQ(Has(lines, "200,40-200,36 solid #000000"), c.marks);
    }
}

TEST_F(Drawing, BandsShowTheirFrameCaptionAndRecordCount)
{
    surface.SetShowBandCaptions(true);
    band->SetRowCount(5);
    const Extended top = band->GetTop();
    // The band was made at 0 and has moved down to leave room for its caption. The frame height
    // below rests on this value, hence the ASSERT.
    ASSERT_NEAR(top, 18.89765, 1e-9);
    RecordingCanvas& c = Painted();
    // The frame takes in the caption strip above the band.
    const Integer width = Integer(Round(band->GetWidth()));
    // The bottom is 18.9 + 100, rounded to 119, plus 1, because Rectangle leaves out its right and
    // bottom edge.
    EXPECT_FALSE(c.Calls(("Rectangle(0,0," + IntToStr(width + 1) + ",120)").c_str()).empty());
    const std::vector<String> texts = c.Calls("");
    // Looks for the text with its quotes, so that "5" is not found in some coordinate.
    auto shown = [&](const char* text) {
        return std::any_of(texts.begin(), texts.end(),
                           [&](const String& t) { return t.find(String("'") + text + "'") != String::npos; });
    };
    EXPECT_TRUE(shown("MasterData"));
    EXPECT_TRUE(shown(": Data"));
    EXPECT_TRUE(shown("5"));
}

// The icon needs a scale above 0.7, as 0.7 itself shows none. The ancestor mark appears at both
// scales, so an inherited memo adds one picture to either count.
TEST_F(Drawing, TheDataIconAboveScale07AndTheAncestorMark)
{
    surface.SetShowBandCaptions(true);
    // The dots would be counted as pictures too.
    surface.SetShowGrid(false);
    struct Case {
        Extended scale;
        bool inherited;
        Integer pictures;
    } cases[] = {{1, false, 1}, {0.7, false, 0}, {0.7, true, 1}, {1, true, 2}};
    for (const Case& c : cases) {
        surface.SetScale(c.scale);
        memo->FromAncestor = c.inherited;
        EXPECT_EQ(Blits(Painted()), c.pictures) << c.scale << c.inherited;
    }
}

// The second column starts after the first one and the gap, at 150 + 20 = 170, and ends at 320.
TEST_F(Drawing, DataBandColumnsAreOutlined)
{
    band->SetColumns(2);
    band->SetColumnWidth(150);
    band->SetColumnGap(20);
    const std::vector<String> calls = Painted().Calls("Rectangle");
    EXPECT_TRUE(std::find(calls.begin(), calls.end(), "Rectangle(0,0,150,100)") != calls.end());
    EXPECT_TRUE(std::find(calls.begin(), calls.end(), "Rectangle(170,0,320,100)") != calls.end());
}

TEST_F(Drawing, AnObjectWithScriptHandlersShowsARedMark)
{
    memo->OnBeforePrint = "MemoBeforePrint";
    std::vector<String> lines = Painted().Lines();
    // The mark starts 2 to the right of and 1 below the object's corner: (102, 21) for the memo
    // and (42, 51) for the button further down.
    EXPECT_TRUE(Has(lines, "102,21-102,28 solid #FF0000"));
    EXPECT_TRUE(Has(lines, "105,24-105,25 solid #FF0000"));

    // A dialog control's own handlers count too.
    auto* dialog = new TrptDialogPage(&report);
    auto* button = new TrptTestButtonControl(dialog);
    button->SetBounds(40, 50, 80, 25);
    Objects()->Clear();
    Objects()->Add(static_cast<TrptComponent*>(button));
    surface.Page = dialog;
    // Checked before a handler is set, so that the mark found afterwards can only come from
    // OnMouseUp.
    EXPECT_FALSE(Has(Painted().Lines(), "42,51-42,58 solid #FF0000"));
    button->OnMouseUp = "ButtonMouseUp";
    EXPECT_TRUE(Has(Painted().Lines(), "42,51-42,58 solid #FF0000"));
}

// One object has eight handles of five lines each. Two objects have four corners each, again eight
// handles: one is the tinted group corner with 5 lines, the other seven are white with 35.
TEST_F(Drawing, SelectionHandlesAndTheGroupHandle)
{
    Select({memo});
    Integer xorLines = 0;
    for (const String& line : Painted().Lines())
        xorLines += line.find(" xor") != String::npos;
    EXPECT_EQ(xorLines, 8 * 5);

    auto* other = Memo(band, "Other", 300, 50, 50, 20);
    ShowPage();
    Select({memo, other});
    const std::vector<String> lines = Painted().Lines();
    Integer tinted = 0, white = 0;
    for (const String& line : lines) {
        tinted += line.find("#008080 xor") != String::npos;
        white += line.find("#FFFFFF xor") != String::npos;
    }
    // Corners only for several objects; the corner of the group on the object farthest right.
    EXPECT_EQ(tinted, 5);
    EXPECT_EQ(white, 7 * 5);
    // The other memo ends at (350, 70), and its handle begins 2 pixels left of and above that
    // corner.
    EXPECT_TRUE(Has(lines, "348,68-353,68 solid #008080 xor"));
}

TEST_F(Drawing, LockedInputShowsOnlyTheBackground)
{
    surface.LockInput();
    EXPECT_TRUE(Painted().Calls("Rectangle").empty());
    surface.UnlockInput();
    // Shows that an unlocked paint does draw rectangles, without which the empty result above
    // would prove nothing.
    EXPECT_FALSE(Painted().Calls("Rectangle").empty());
}

} // namespace
