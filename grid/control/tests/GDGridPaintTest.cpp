// The paint pipeline, by probe pixels at positions taken from the grid's geometry and by
// one reference picture. A default grid of 400 x 200: the row bar is 14 wide (its line at
// x = 13), the heading 15 high (line at y = 14); data column c spans 14 + 64 (c - 1) ..
// 14 + 64 c - 1 with its line at the last of those pixels, data row r spans 15 + 14 (r - 1)
// .. 15 + 14 r - 1 likewise.
#include "GridControlTestSupport.h"

#include "grid/base/GDColumns.h"
#include "grid/base/GDMemCanvas.h"
#include "grid/base/GDStorage.h"

#include "platform/core/Variant.h"
#include "platform/gfx/Bitmap.h"
#include "platform/testmain/TestPaths.h"

#include <gtest/gtest.h>

using namespace gctest;
using plat::test::Picture;

namespace {

constexpr uint32_t kSilver = 0xC0C0C0, kGray = 0x808080, kBlack = 0;

// The line pixel of data column c: 77 for column 1 and 269 for column 4. It holds only while the
// row bar is 14 wide and the columns keep their default width of 64.
Integer ColRight(Integer c) { return 14 + 64 * c - 1; }
// The line pixel of data row r: 28 for row 1 and 70 for row 4, given the default heading and row
// heights.
Integer RowBottom(Integer r) { return 15 + 14 * r - 1; }

// The glyph's pixels that are black, as (x, y) within the glyph.
std::vector<TPoint> BlackPixels(TBitmap* glyph)
{
    std::vector<TPoint> out;
    for (Integer y = 0; y < glyph->GetHeight(); ++y)
        for (Integer x = 0; x < glyph->GetWidth(); ++x)
            if (ColorToRGB(glyph->GetCanvas()->GetPixels(x, y)) == 0)
                out.push_back({x, y});
    return out;
}

// Whether the glyph's black pixels stand at (left, top) in the picture.
bool GlyphAt(const Picture& p, TBitmap* glyph, Integer left, Integer top)
{
    // Only the glyph's black pixels are compared, so the background behind it does not matter. The
    // glyph needs at least one black pixel for the answer to mean anything.
    for (const TPoint& b : BlackPixels(glyph))
        if (p.At(left + b.X, top + b.Y) != kBlack)
            return false;
    return true;
}

bool AnyBlackIn(const Picture& p, const TRect& r)
{
    // Right and Bottom are exclusive, so a rectangle that ends on a line's pixel leaves the line
    // out.
    for (Integer y = r.Top; y < r.Bottom; ++y)
        for (Integer x = r.Left; x < r.Right; ++x)
            if (p.At(x, y) == kBlack)
                return true;
    return false;
}

// Where the grid puts a row-bar glyph in the cell of a 14-pixel row (RowBarAlignment and
// VertAlignment at their defaults): centred across the bar, half a text line down.
TPoint RowBarGlyphPlace(TgdGrid* grid, TBitmap* glyph, Integer row)
{
    TCanvas* canvas = grid->GetCanvas();
    // The text height depends on the font selected in the canvas, so the grid's font is set before
    // measuring.
    canvas->SetFont(grid->GetFont());
    Integer textHeight = canvas->TextHeight("X");
    // For a glyph 7 wide this gives 13 / 2 = 6, less 3, plus 1, so 4. A glyph too large for the
    // bar or the line still starts 1 pixel in.
    Integer left = std::max((14 - 1) / 2 - glyph->GetWidth() / 2 + 1, 1);
    Integer top = std::max(textHeight / 2 - glyph->GetHeight() / 2, 1);
    return {left, 15 + 14 * (row - 1) + top};
}

} // namespace

TEST(GDGridPaint, GridLinesAndTheFixedCellsEdges)
{
    // Each case is a change to a fresh default grid and the probes that must hold in its picture.
    struct Case {
        const char* name;
        std::function<void(TgdGrid*)> setup;
        std::function<void(const Picture&)> check;
    };
    const Case cases[] = {
        {"data lines silver, fixed edges grey", [](TgdGrid*) {},
         [](const Picture& p) {
             // The probes sit at x = 100, inside column 2, and at y = 20, inside row 1, so each
             // one meets a single line and not a crossing.
             for (Integer r = 1; r <= 4; ++r)
                 EXPECT_EQ(p.At(100, RowBottom(r)), kSilver) << r;
             for (Integer c = 1; c <= 4; ++c)
                 EXPECT_EQ(p.At(ColRight(c), 20), kSilver) << c;
             EXPECT_EQ(p.At(100, 14), kGray);
             EXPECT_EQ(p.At(ColRight(1), 5), kGray);
             EXPECT_EQ(p.At(13, 20), kGray);
             EXPECT_EQ(p.At(5, RowBottom(1)), kGray);
             EXPECT_EQ(p.At(100, 20), Rgb(clWindow));
         }},
        {"flat fixed edges are black", [](TgdGrid* g) { g->SetHeading3D(false); },
         [](const Picture& p) {
             EXPECT_EQ(p.At(100, 14), kBlack);
             EXPECT_EQ(p.At(13, 20), kBlack);
             EXPECT_EQ(p.At(100, RowBottom(1)), kSilver);
         }},
        {"the last frozen row's line in FixedLineColor", [](TgdGrid* g) { g->SetFixedRowCount(1); },
         [](const Picture& p) {
             // Two points on the line, in columns 2 and 3, show that it runs across columns. The
             // line under row 2 and the column line inside the frozen row keep the ordinary
             // colour.
             EXPECT_EQ(p.At(100, RowBottom(1)), kBlack);
             EXPECT_EQ(p.At(300 - 100, RowBottom(1)), kBlack);
             EXPECT_EQ(p.At(100, RowBottom(2)), kSilver);
             EXPECT_EQ(p.At(ColRight(1), RowBottom(1) - 3), kSilver);
         }},
        {"no FixedLineColor: the line colour",
         [](TgdGrid* g) {
             g->SetFixedRowCount(1);
             g->SetFixedLineColor(gdNoColor);
             // Red sets the fallback apart from the default silver and from the black of
             // FixedLineColor.
             g->SetLineColor(clRed);
         },
         [](const Picture& p) { EXPECT_EQ(p.At(100, RowBottom(1)), Rgb(clRed)); }},
        {"the last frozen column's line", [](TgdGrid* g) { g->SetFixedColCount(2); },
         [](const Picture& p) {
             // Two columns are frozen, but only the second one's edge is black; the line between
             // them stays silver.
             EXPECT_EQ(p.At(ColRight(2), 20), kBlack);
             EXPECT_EQ(p.At(ColRight(1), 20), kSilver);
         }},
        {"3-D cells keep grey lines without grid lines",
         [](TgdGrid* g) {
             g->SetGridLines(glNone);
             g->GetCol(Variant(Integer(2)))->SetIs3D(true);
         },
         [](const Picture& p) {
             // x = 100 is in the 3-D column 2 and x = 170 in the flat column 3, where the pixels
             // of the missing lines show the cell's background.
             EXPECT_EQ(p.At(100, RowBottom(1)), kGray);
             EXPECT_EQ(p.At(ColRight(2), 20), kGray);
             EXPECT_EQ(p.At(170, RowBottom(1)), Rgb(clWindow));
             EXPECT_EQ(p.At(ColRight(3), 20), Rgb(clWindow));
         }},
        {"only the lines asked for", [](TgdGrid* g) { g->SetGridLines(glVertLines); },
         [](const Picture& p) {
             EXPECT_EQ(p.At(100, RowBottom(1)), Rgb(clWindow));
             EXPECT_EQ(p.At(ColRight(1), 20), kSilver);
         }},
        {"the rest of the client area in the grid's colour", [](TgdGrid* g) { g->SetColor(clYellow); },
         [](const Picture& p) {
             // The four probes lie just past the last column, at the right end beside the heading,
             // just below the last row, and at the bottom under the row bar. The last column's
             // line still belongs to the cells.
             EXPECT_EQ(p.At(ColRight(4) + 1, 20), Rgb(clYellow));
             EXPECT_EQ(p.At(399, 5), Rgb(clYellow));
             EXPECT_EQ(p.At(100, RowBottom(4) + 1), Rgb(clYellow));
             EXPECT_EQ(p.At(5, 199), Rgb(clYellow));
             EXPECT_EQ(p.At(ColRight(4), 20), kSilver);
         }},
    };
    // A new form for each case keeps one setup from reaching the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridOnForm f;
        c.setup(f.grid);
        f.grid->Invalidate();
        c.check(f.Snap());
    }
}

TEST(GDGridPaint, LaterPaintsCopyOnlyTheirClipBox)
{
    // The form is created without being shown, so the state before the first paint can be seen.
    GridOnForm f(400, 200, false);
    TgdGrid* grid = f.grid;
    EXPECT_FALSE(grid->IsBufferedPaint());
    f.form->Show();
    f.Painted();
    EXPECT_TRUE(grid->IsBufferedPaint());
    // The first paint has turned buffering on but did not use the shared canvas itself; the count
    // reaches 1 only with the later paint below.
    EXPECT_EQ(PaintMemoryCanvas().GetUserCount(), 0);
    HWND wnd = grid->GetHandle();
    HDC dc = GetDC(wnd);
    RECT all{0, 0, 400, 200};
    // Magenta has equal red and blue bytes, so the number is the same in a Win32 colour and in the
    // picture. Painted directly on the window, it marks the pixels a later paint leaves alone.
    HBRUSH magenta = CreateSolidBrush(0xFF00FF);
    FillRect(dc, &all, magenta);
    DeleteObject(magenta);
    ReleaseDC(wnd, dc);
    // Covers x 100 to 109 and y 20 to 29, since the right and bottom edges are exclusive. The
    // probes at 99, 110, 19 and 30 are therefore the first pixels outside.
    RECT box{100, 20, 110, 30};
    InvalidateRect(wnd, &box, false);
    Picture p = f.Snap();
    EXPECT_EQ(PaintMemoryCanvas().GetUserCount(), 1);
    EXPECT_EQ(p.At(99, 25), 0xFF00FFu);
    EXPECT_EQ(p.At(110, 25), 0xFF00FFu);
    EXPECT_EQ(p.At(105, 19), 0xFF00FFu);
    EXPECT_EQ(p.At(105, 30), 0xFF00FFu);
    EXPECT_EQ(p.At(105, 22), Rgb(clWindow));
    // The line at y = 28 falls inside the box and has to be drawn again.
    EXPECT_EQ(p.At(105, RowBottom(1)), kSilver);
}

TEST(GDGridPaint, RowBarGlyphs)
{
    struct Case {
        const char* name;
        std::function<void(TgdGrid*)> setup;
        Integer row;
        const char* glyph;   // nullptr: no glyph in the row's bar
    };
    // Row 5 is the insert row that gmEditInsert shows below the 4 data rows. The changed mark is
    // set once on the current row 1 and once on row 2, where it must not appear.
    const Case cases[] = {
        {"the current row", [](TgdGrid*) {}, 1, "GDDOTARROWRIGHT"},
        {"a row marked changed", [](TgdGrid* g) { g->SetRowChanged(1, true); }, 1, "GDCHANGEDROW"},
        {"the mark shows on the current row only", [](TgdGrid* g) { g->SetRowChanged(2, true); }, 2, nullptr},
        {"the insert row of gmEditInsert", [](TgdGrid* g) { g->SetGridMode(gmEditInsert); }, 5, "GDINSERTROW"},
        {"no indicator", [](TgdGrid* g) { g->SetRowBarIndicator(false); }, 1, nullptr},
        {"rows that are not current", [](TgdGrid*) {}, 3, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridOnForm f;
        c.setup(f.grid);
        f.grid->Invalidate();
        Picture p = f.Snap();
        // The inside of the row's bar cell without its edges: for row 1 it covers x 1 to 11 and y
        // 16 to 27, clear of the bar's line at 13 and the row's line at 28.
        TRect bar{1, 15 + 14 * (c.row - 1) + 1, 12, 15 + 14 * c.row - 1};
        if (!c.glyph) {
            EXPECT_FALSE(AnyBlackIn(p, bar));
            continue;
        }
        TBitmap* glyph = GridGlyph(c.glyph);
        TPoint at = RowBarGlyphPlace(f.grid, glyph, c.row);
        EXPECT_TRUE(GlyphAt(p, glyph, at.X, at.Y)) << at.X << "," << at.Y;
    }
}

TEST(GDGridPaint, LocksHoldDrawingOff)
{
    GridOnForm f;
    TgdGrid* grid = f.grid;
    // The pending area checked below has to come from DrawRowIndicator alone, so nothing may be
    // waiting beforehand.
    ASSERT_TRUE(NothingPending(grid));
    // For this lock false takes it and true releases it.
    grid->SetDrawLock(false);
    EXPECT_FALSE(grid->CanDraw());
    grid->DrawRowIndicator(2);
    // Drawing under the lock is turned into an invalidation of the row's bar cell: row 2 runs from
    // 15 + 14 = 29 to 43, and the bar is 14 wide.
    EXPECT_TRUE(PendingIs(grid, {{0, 29, 14, 43}}));
    grid->SetDrawLock(true);
    EXPECT_TRUE(grid->CanDraw());
    f.Painted();

    // Every lock counter stops at 0.
    struct Lock {
        const char* name;
        // Hides that the setters differ in sense: draw, redraw and drop-down fit are taken with
        // false, focus draw and update with true.
        std::function<void(bool take)> set;
        std::function<Integer()> count;
    };
    const Lock locks[] = {
        {"draw", [&](bool take) { grid->SetDrawLock(!take); }, [&] { return grid->GetDrawLockCount(); }},
        {"redraw", [&](bool take) { grid->SetRedrawLock(!take); }, [&] { return grid->GetRedrawLockCount(); }},
        {"focus draw", [&](bool take) { grid->SetFocusDrawLock(take); },
         [&] { return grid->GetFocusDrawLockCount(); }},
        {"drop-down fit", [&](bool take) { grid->SetDropDownFitLock(!take); },
         [&] { return grid->GetDropDownFitLockCount(); }},
        {"update", [&](bool take) { grid->SetUpdating(take); }, [&] { return grid->GetUpdateCount(); }},
    };
    for (const Lock& l : locks) {
        SCOPED_TRACE(l.name);
        // Releasing a lock that nobody holds must not bring the count below 0, or the next take
        // would have no effect.
        l.set(false);
        EXPECT_EQ(l.count(), 0);
        l.set(true);
        l.set(true);
        EXPECT_EQ(l.count(), 2);
        // Three releases answer two takes; the surplus one is ignored.
        l.set(false);
        l.set(false);
        l.set(false);
        EXPECT_EQ(l.count(), 0);
    }
    EXPECT_TRUE(grid->CanDraw());
}

TEST(GDGridPaint, AGridWaitsWhileAnotherHoldsTheCanvas)
{
    GridOnForm f;
    TgdGrid* a = f.grid;
    auto* b = new TgdGrid(f.form);
    // Without a border the client area begins at the grid's corner, so the pending rectangle below
    // can be given from the plain geometry.
    b->SetBorderStyle(bsNone);
    b->SetBounds(0, 250, 400, 200);
    b->SetParent(f.form);
    f.Painted();
    // A lock names its holder: grid a may still draw, while b has to wait.
    PaintMemoryCanvas().Lock(a);
    EXPECT_TRUE(a->CanDraw());
    EXPECT_FALSE(b->CanDraw());
    b->RefreshRowBar(1);
    // The refresh b could not draw is kept as an invalid area, row 1 of its bar, and is painted
    // after the canvas is released.
    EXPECT_TRUE(PendingIs(b, {{0, 15, 14, 29}}));
    PaintMemoryCanvas().Unlock();
    EXPECT_TRUE(b->CanDraw());
    f.Painted();
}

TEST(GDGridPaint, TheStoreSizeHintsFollowTheCounts)
{
    GridOnForm f;
    TgdGrid* grid = f.grid;
    grid->SetCols(300);
    grid->SetStoreData(true);
    grid->SetRows(256);
    // With 256 rows the column growth follows the 300 columns. One row more and it drops to 256,
    // while the row growth follows the new count and the column limit stays at 300.
    EXPECT_EQ(grid->GetStore()->ColGrowth, 300);
    EXPECT_EQ(grid->GetStore()->RowGrowth, 256);
    grid->SetRows(257);
    EXPECT_EQ(grid->GetStore()->ColGrowth, 256);
    EXPECT_EQ(grid->GetStore()->RowGrowth, 257);
    EXPECT_EQ(grid->GetStore()->ColLimit, 300);
}

TEST(GDGridPaint, AGridWithHeadingsAndValues)
{
    GridOnForm f(330, 110);
    TgdGrid* grid = f.grid;
    grid->SetStoreData(true);
    const char* headings[] = {"Code", "Name", "Qty", "Price"};
    for (Integer c = 1; c <= 4; ++c)
        grid->GetCol(Variant(c))->SetHeading(headings[c - 1]);
    grid->GetCol(Variant(Integer(3)))->SetHorzAlignment(htaRight);
    grid->GetCol(Variant(Integer(4)))->SetControlType(ctCheck);
    for (Integer r = 1; r <= 4; ++r) {
        grid->WriteCellValue(1, r, Variant(String(1, 'A').append(std::to_string(r))));
        grid->WriteCellValue(2, r, Variant(std::string("Item ") + char('a' + r)));
        grid->WriteCellValue(3, r, Variant(Integer(r * 3)));
        // The states run 1, 2, 0, 1 down the rows, so each of the three appears in the picture.
        grid->SetCellCheckState(4, r, r % 3);
    }
    grid->SetRowColor(3, clYellow);
    Picture p = f.Snap();
    // The whole picture is compared, so a change to the texts, sizes or colours above needs a
    // matching reference picture.
    EXPECT_TRUE(plat::test::MatchesReference(p, std::string(TALO_TEST_DATA) + "/grid-values.png"));
}

TEST(GDGridPaint, AGridWithoutRowsShowsItsHeading)
{
    // Rows 0 from the start and rows going back to 0 both keep the heading on the screen.
    const std::function<void(TgdGrid*)> setups[] = {
        [](TgdGrid* g) { g->SetRows(0); },
        [](TgdGrid* g) {
            g->SetRows(3);
            // Lets the grid settle with 3 rows first; otherwise the two changes could merge and
            // the way back to 0 would go untested.
            plat::test::RunUntilIdle();
            g->SetRows(0);
        },
    };
    for (const auto& setup : setups) {
        GridOnForm f;
        f.grid->SetHeadingColor(clYellow);
        setup(f.grid);
        Picture p = f.Snap();
        EXPECT_EQ(p.At(100, 5), Rgb(clYellow));
        EXPECT_EQ(p.At(100, 14), kGray);
        EXPECT_EQ(p.At(ColRight(1), 5), kGray);
        EXPECT_EQ(p.At(100, 20), Rgb(clWindow));
        f.grid->Invalidate();
        // A full repaint must give the same pixels, so the first picture held nothing left over
        // from the earlier rows.
        EXPECT_EQ(f.Snap().px, p.px);
    }
}

TEST(GDGridPaint, ChangesInTheSelectedRowOfAListReachTheScreen)
{
    // A list box selecting single rows, its columns added one at a time with some hidden as
    // they come (as a screen builds its columns from a stored layout), rows appended and
    // selected one by one; what each later change shows must be what a full repaint shows.
    struct Case {
        const char* name;
        std::function<void(TgdGrid*)> change;
    };
    const Case cases[] = {
        {"the selection moves up", [](TgdGrid* g) { g->SetCurrentDataRow(2); }},
        {"the selection moves to the first row", [](TgdGrid* g) { g->SetCurrentDataRow(1); }},
        {"a value written in the selected row, a later column",
         [](TgdGrid* g) { g->WriteCellValue(8, 4, Variant("changed")); }},
        {"a value written in the selected row, the current column",
         [](TgdGrid* g) { g->WriteCellValue(g->GetCurrentDataCol(), 4, Variant("changed")); }},
        {"a value changed behind the grid and the row invalidated",
         [](TgdGrid* g) {
             // Writes to the store directly, so the grid is not told; the InvalidateRow that
             // follows is all that brings the value to the screen.
             g->GetStore()->SetValue(8, 4, gdvtText, Variant("7"));
             g->InvalidateRow(4);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridOnForm f(600, 130);
        TgdGrid* g = f.grid;
        g->SetGridMode(gmListBox);
        g->SetRowSelectMode(rsSingle);
        g->SetStoreData(true);
        g->SetCols(0);
        g->SetRows(0);
        // Columns 1, 4, 7 and 10 are hidden. The six that remain take 6 * 80 + 14 = 494 of the 600
        // pixels, so column 8, which the changes write to, is in view.
        for (Integer col = 1; col <= 10; ++col) {
            g->SetCols(col);
            g->GetCol(Variant(col))->SetWidth(80);
            if (col % 3 == 1)
                g->GetCol(Variant(col))->SetVisible(false);
        }
        // Each row is selected as it arrives, so row 4 is the selected one when the change runs.
        for (Integer row = 1; row <= 4; ++row) {
            g->SetRows(row);
            for (Integer col = 1; col <= 10; ++col)
                g->WriteCellValue(col, row, Variant(Format("%d.%d", {col, row})));
            g->SetCurrentDataRow(row);
        }
        // Everything from the build-up is painted here, so afterwards only what the change itself
        // invalidates gets redrawn.
        f.Painted();
        c.change(g);
        // Taken before the full repaint: any pixel the change failed to refresh differs from the
        // second picture.
        Picture shown = f.Snap();
        g->Invalidate();
        EXPECT_EQ(f.Snap().px, shown.px);
    }
}
