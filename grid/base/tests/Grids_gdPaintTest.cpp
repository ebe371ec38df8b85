// The base grid's own painting, by probe pixels at positions taken from the grid's
// geometry and by one reference picture.
#include "GridTestSupport.h"
#include "grid/base/Grids_gdInplaceEdit.h"
#include "platform/testmain/TestPaths.h"

#include <gtest/gtest.h>

using namespace gridtest;
using plat::test::Picture;

namespace {

// Checks what the grid puts on the screen: each test builds a GridOnForm with a 320x120 client,
// changes settings, has the form painted and reads pixels from a snapshot or the records in the
// grid's Drawn list. Colours are compared as 0xRRGGBB, so system colours first go through Rgb,
// which turns a COLORREF's byte order round: clRed, 0x0000FF, becomes 0xFF0000. Drawn has to be
// cleared before the grid is invalidated and painted, or older records mix with the new ones. The
// last test compares left-to-right and right-to-left output pixel by pixel.
uint32_t Rgb(TColor c)
{
    COLORREF v = ColorToRGB(c);
    return (uint32_t(GetRValue(v)) << 16) | (uint32_t(GetGValue(v)) << 8) | GetBValue(v);
}

// Right and Bottom are exclusive, so {0, 0, 320, 24} reads the rows 0..23. The area is not clipped
// to the picture: a caller has to keep it within width and height.
Integer CountIn(const Picture& p, uint32_t colour, const TRect& area)
{
    Integer n = 0;
    for (Integer y = area.Top; y < area.Bottom; ++y)
        for (Integer x = area.Left; x < area.Right; ++x)
            n += p.At(x, y) == colour ? 1 : 0;
    return n;
}

Integer Count(const Picture& p, uint32_t colour)
{
    return CountIn(p, colour, {0, 0, p.width, p.height});
}

// Columns of 64 and rows of 24, lines of 1 (unless a case says otherwise), in a 320x120
// client: column 1 spans 65..128 with its line at 129, row 1 spans 25..48 with its line
// at 49; the fixed column's line is at 64, the heading's at 24.
TEST(GridPaint, LinesAndBackgrounds)
{
    // setup changes a grid built for that case alone, and check then reads its snapshot, so no
    // case inherits another's settings.
    struct Case {
        const char* name;
        std::function<void(TTestGrid*)> setup;
        std::function<void(const Picture&)> check;
    };
    const uint32_t window = Rgb(clWindow);
    const uint32_t light = 0xC0C0C0, grey = 0x808080, black = 0;
    const Case cases[] = {
        {"data lines light grey, fixed lines black", [](TTestGrid*) {},
         [&](const Picture& p) {
             EXPECT_EQ(p.At(129, 60), light);
             EXPECT_EQ(p.At(160, 49), light);
             EXPECT_EQ(p.At(64, 60), black);
             EXPECT_EQ(p.At(100, 24), black);
             EXPECT_EQ(p.At(160, 60), window);
         }},
        {"no lines at width 0", [](TTestGrid* g) { g->SetGridLineWidth(0); },
         [&](const Picture& p) {
             EXPECT_EQ(Count(p, light), 0);
             EXPECT_EQ(CountIn(p, black, {0, 0, 320, 24}), 0);   // the focus frame is below
             EXPECT_EQ(p.At(129, 60), window);   // now inside column 2
         }},
        {"no data lines without their options",
         [](TTestGrid* g) { g->SetOptions(g->GetOptions() - optVertLines - optHorzLines); },
         [&](const Picture& p) {
             EXPECT_EQ(Count(p, light), 0);
             EXPECT_EQ(p.At(129, 60), window);   // the line's place, in the grid's colour
             EXPECT_EQ(p.At(64, 60), black);
         }},
        {"a light grey grid draws grey lines", [](TTestGrid* g) { g->SetColor(TColor(0xC0C0C0)); },
         [&](const Picture& p) {
             EXPECT_EQ(p.At(129, 60), grey);
             EXPECT_EQ(p.At(160, 60), light);
         }},
        {"wide lines end flat", [](TTestGrid* g) { g->SetGridLineWidth(3); },
         // column 1 spans 67..130, its line 131..133; row 1 spans 27..50, its line 51..53
         [&](const Picture& p) {
             for (Integer x = 131; x <= 133; ++x)
                 EXPECT_EQ(p.At(x, 70), light) << x;
             EXPECT_EQ(p.At(134, 70), window);
             EXPECT_EQ(p.At(130, 70), window);
             for (Integer y = 51; y <= 53; ++y)
                 EXPECT_EQ(p.At(160, y), light) << y;
             EXPECT_EQ(p.At(160, 54), window);
         }},
        {"a column of width 0 has no line of its own", [](TTestGrid* g) { g->SetColWidths(2, 0); },
         // column 2's place is 130, column 3 spans 131..194 with its line at 195
         [&](const Picture& p) {
             EXPECT_EQ(p.At(129, 70), light);
             EXPECT_EQ(p.At(130, 70), window);
             EXPECT_EQ(p.At(195, 70), light);
         }},
        {"a row of height 0 has no line of its own", [](TTestGrid* g) { g->SetRowHeights(2, 0); },
         [&](const Picture& p) {
             EXPECT_EQ(p.At(160, 49), light);
             EXPECT_EQ(p.At(160, 50), window);
             EXPECT_EQ(p.At(160, 75), light);   // row 3's line
         }},
        {"wide lines: a column of width 0",
         [](TTestGrid* g) {
             g->SetGridLineWidth(3);
             g->SetColWidths(2, 0);
         },
         [&](const Picture& p) {
             for (Integer x = 131; x <= 133; ++x)
                 EXPECT_EQ(p.At(x, 70), light) << x;
             // With lines of 3 the hidden column's place is three pixels, 134..136, right after
             // column 1's line; they must show the grid's colour, not a line twice as wide.
             for (Integer x = 134; x <= 136; ++x)
                 EXPECT_EQ(p.At(x, 70), window) << x;
         }},
        {"wide lines: a row of height 0",
         [](TTestGrid* g) {
             g->SetGridLineWidth(3);
             g->SetRowHeights(2, 0);
         },
         [&](const Picture& p) {
             for (Integer y = 51; y <= 53; ++y)
                 EXPECT_EQ(p.At(160, y), light) << y;
             for (Integer y = 54; y <= 56; ++y)
                 EXPECT_EQ(p.At(160, y), window) << y;
         }},
        {"selected cells in the highlight colours",
         [](TTestGrid* g) { g->SetAnchor({2, 2}); },
         [&](const Picture& p) {
             // Anchor {2, 2} and the focus at {1, 1} span a 2x2 selection; (160, 60) is in cell
             // (2, 2), 130..193 x 50..73.
             EXPECT_EQ(p.At(160, 60), Rgb(clHighlight));
             EXPECT_EQ(p.At(100, 40), window);   // the focused cell is not highlighted
         }},
        {"strips beyond the cells in the grid's colour",
         [](TTestGrid* g) {
             // Three columns end with the line at 194 and three rows with the line at 74, so x 250
             // and y 100 are past the cells. The red fixed colour shows that the strip beside the
             // heading does not take it over.
             g->SetColCount(3);
             g->SetRowCount(3);
             g->SetFixedColor(clRed);
         },
         [&](const Picture& p) {
             EXPECT_EQ(p.At(250, 10), window);
             EXPECT_EQ(p.At(10, 100), window);
             EXPECT_EQ(p.At(30, 12), Rgb(clRed));
         }},
    };
    for (const Case& c : cases) {
        GridOnForm f(320, 120);
        c.setup(f.grid);
        f.Painted();
        SCOPED_TRACE(c.name);
        c.check(plat::test::Snapshot(f.grid));
    }
}

TEST(GridPaint, RaisedEdgesOnlyWhereTheFixedLinesAre)
{
    const uint32_t highlight = Rgb(clBtnHighlight), shadow = Rgb(clBtnShadow), face = Rgb(clBtnFace);
    // The heading cell of column 2 spans 130..193 x 0..23.
    struct Case {
        TGridOptions fixedLines;
        uint32_t left, top, right, bottom;
    };
    // Vertical fixed lines decide the left and right edges, horizontal ones the top and bottom; an
    // edge whose line is off has the plain face colour.
    const Case cases[] = {
        {{optFixedVertLines, optFixedHorzLines}, highlight, highlight, shadow, shadow},
        {{optFixedHorzLines}, face, highlight, face, shadow},
        {{optFixedVertLines}, highlight, face, shadow, face},
    };
    for (const Case& c : cases) {
        GridOnForm f(320, 120);
        TTestGrid* g = f.grid;
        // Evaluated left to right: both options come off first, then the case's own go back on, so
        // the result does not depend on the defaults.
        g->SetOptions(g->GetOptions() - optFixedVertLines - optFixedHorzLines + c.fixedLines);
        f.Painted();
        Picture p = plat::test::Snapshot(g);
        SCOPED_TRACE(c.fixedLines.Mask());
        // Each probe sits on the cell's outermost pixel, midway along the edge, away from the
        // corners where two edges meet.
        EXPECT_EQ(p.At(130, 12), c.left);
        EXPECT_EQ(p.At(160, 0), c.top);
        EXPECT_EQ(p.At(193, 12), c.right);
        EXPECT_EQ(p.At(160, 23), c.bottom);
    }
    // Without any fixed line there is no edge at all.
    GridOnForm f(320, 120);
    f.grid->SetOptions(f.grid->GetOptions() - optFixedVertLines - optFixedHorzLines);
    f.Painted();
    Picture p = plat::test::Snapshot(f.grid);
    EXPECT_EQ(p.At(160, 0), face);
    EXPECT_EQ(p.At(160, 23), face);
}

TEST(GridPaint, CellsAreAskedToDrawWithTheirState)
{
    GridOnForm f(320, 120);
    TTestGrid* g = f.grid;
    g->SetAnchor({2, 1});
    g->Drawn.clear();
    g->Invalidate();
    f.Painted();
    // Gives the first record of a cell. nullopt means that the cell was not drawn, which is
    // different from a drawn cell with an empty state; g is captured by reference, so later calls
    // see the refilled list.
    auto stateOf = [&](Integer col, Integer row) -> std::optional<TGridDrawState> {
        for (const DrawnCell& d : g->Drawn)
            if (d.col == col && d.row == row)
                return d.state;
        return std::nullopt;
    };
    EXPECT_EQ(stateOf(0, 0), (TGridDrawState{dsFixed}));
    EXPECT_EQ(stateOf(1, 1), (TGridDrawState{dsFocused, dsSelected}));
    EXPECT_EQ(stateOf(2, 1), (TGridDrawState{dsSelected}));
    // An empty state also proves that the cell was drawn: nullopt would not be equal to it.
    EXPECT_EQ(stateOf(3, 2), TGridDrawState{});
    for (const DrawnCell& d : g->Drawn) {
        if (d.col == 1 && d.row == 1) {
            EXPECT_EQ(d.rect, (TRect{65, 25, 129, 49}));
        }
    }

    // The editor covers the focused cell: that cell is not painted.
    g->SetOptions(g->GetOptions() + optEditing);
    g->ShowEditor();
    ASSERT_NE(g->GetInplaceEditor(), nullptr);
    g->Drawn.clear();
    g->Invalidate();
    f.Painted();
    EXPECT_FALSE(stateOf(1, 1).has_value());
    // The neighbour shows that a repaint did take place, without which the missing record above
    // would prove nothing.
    EXPECT_TRUE(stateOf(2, 1).has_value());
}

TEST(GridPaint, DefaultGridPicture)
{
    GridOnForm f(320, 120);
    TTestGrid* g = f.grid;
    // Uneven sizes move what follows: column 2 is 130..169 and column 3 starts at 171, row 2 is
    // 50..79. With the anchor at {3, 2} the selection runs over both.
    g->SetColWidths(2, 40);
    g->SetRowHeights(2, 30);
    g->SetAnchor({3, 2});
    f.Painted();
    EXPECT_TRUE(plat::test::MatchesReference(plat::test::Snapshot(g),
                                             std::string(TALO_TEST_DATA) + "/grid-default.png"));
}

TEST(GridPaint, RightToLeftIsTheMirrorImage)
{
    struct Case {
        const char* name;
        std::function<void(TTestGrid*)> setup;
    };
    const Case cases[] = {
        {"lines, fixed edges, selection and focus",
         [](TTestGrid* g) {
             g->SetColWidths(2, 40);
             g->SetRowHeights(2, 30);
             g->SetAnchor({3, 2});
         }},
        {"row selection framed through the cell rectangles",
         [](TTestGrid* g) {
             g->SetOptions(g->GetOptions() + optRowSelect);
             g->SetGridLineWidth(2);
         }},
        {"scrolled by pixels", [](TTestGrid* g) {
             // 500 wide in a client of 320 leaves 180 to scroll, so one line step gives the
             // painting a non-zero offset.
             g->SetColCount(1);
             g->SetFixedCols(0);
             g->SetColWidths(0, 500);
             g->PixelScroll(SB_LINEDOWN, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridOnForm f(320, 120);
        TTestGrid* g = f.grid;
        c.setup(g);
        f.Painted();
        // The first painting settles what the setup left pending; the second, after Invalidate, is
        // the one recorded, so that both directions are compared on a complete repaint.
        g->Drawn.clear();
        g->Invalidate();
        f.Painted();
        Picture ltr = plat::test::Snapshot(g);
        std::vector<DrawnCell> drawn = g->Drawn;
        g->Drawn.clear();
        g->SetBiDiMode(bdRightToLeft);
        g->Invalidate();
        f.Painted();
        Picture rtl = plat::test::Snapshot(g);
        ASSERT_EQ(rtl.width, ltr.width);
        Integer different = 0;
        // Column x is compared with width - 1 - x, so 0 pairs with 319. Differences are summed
        // into one number, which keeps a failure from reporting up to 38400 pixels separately.
        for (Integer y = 0; y < ltr.height; ++y)
            for (Integer x = 0; x < ltr.width; ++x)
                different += rtl.At(ltr.width - 1 - x, y) != ltr.At(x, y) ? 1 : 0;
        EXPECT_EQ(different, 0);
        // Cells are drawn with their left-to-right rectangles; asked outside painting,
        // rectangles are mirrored.
        ASSERT_EQ(g->Drawn.size(), drawn.size());
        // Pairs records by index: the sizes were asserted equal first, and the cells must also be
        // drawn in the same order.
        for (size_t i = 0; i < drawn.size(); ++i)
            EXPECT_EQ(g->Drawn[i].rect, drawn[i].rect);
        EXPECT_EQ(g->CellRect(0, 0).Right, 320);
    }
}

} // namespace
