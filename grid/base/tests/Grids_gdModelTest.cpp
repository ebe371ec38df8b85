// The base grid's model and geometry: defaults, counts and fixed counts, per-line sizes,
// metrics and hit testing, rectangles of cell ranges, selection repaint, resizing,
// inserting and moving lines, and the streamed size lists.
#include "GridTestSupport.h"

#include "platform/core/Stream.h"
#include "platform/rtti/Filer.h"
#include "platform/rtti/ObjectText.h"

#include <gtest/gtest.h>

#include <limits>

using namespace gridtest;

namespace {

using Sizes = std::vector<Integer>;

Sizes WidthsOf(TCustomGrid_gd* g)
{
    Sizes out;
    for (Integer i = 0; i < g->GetColCount(); ++i)
        out.push_back(g->GetColWidths(i));
    return out;
}

TEST(GridModel, NewGridDefaults)
{
    plat::test::PlatformScope platform;
    std::unique_ptr<TTestGrid> g(new TTestGrid(nullptr));
    EXPECT_EQ(g->GetWidth(), 320);
    EXPECT_EQ(g->GetHeight(), 120);
    EXPECT_EQ((TGridCoord{g->GetCol(), g->GetRow()}), (TGridCoord{1, 1}));
    EXPECT_EQ(g->GetAnchor(), (TGridCoord{1, 1}));
    EXPECT_EQ((TGridCoord{g->GetLeftCol(), g->GetTopRow()}), (TGridCoord{1, 1}));
    EXPECT_EQ(g->GetOptions().Mask(), 0x001Fu);
    EXPECT_EQ(g->GetDesignOptionsBoost().Mask(), 0x00C0u);
    EXPECT_EQ(g->GetFixedColor(), TColor(0x8000000F));
    EXPECT_EQ(g->GetColor(), TColor(0x80000005));
    EXPECT_FALSE(g->GetColWidthsArray().has_value());
    EXPECT_EQ(g->GetInplaceEditor(), nullptr);
}

TEST(GridModel, CountsAndFixedCounts)
{
    plat::test::PlatformScope platform;
    std::unique_ptr<TTestGrid> g(new TTestGrid(nullptr));
    g->SetColCount(0);
    EXPECT_EQ(g->GetColCount(), 1);
    EXPECT_EQ(g->GetFixedCols(), 0);
    EXPECT_EQ(g->GetCol(), 0);

    std::unique_ptr<TTestGrid> h(new TTestGrid(nullptr));
    struct Case {
        bool cols;
        Integer value;
        const char* message;
    };
    const Case cases[] = {
        {true, 5, "Fixed column count must be less than column count"},
        {true, -1, "Grid index out of range"},
        {false, 5, "Fixed row count must be less than row count"},
        {false, -1, "Grid index out of range"},
    };
    for (const Case& c : cases) {
        try {
            if (c.cols)
                h->SetFixedCols(c.value);
            else
                h->SetFixedRows(c.value);
            ADD_FAILURE() << "no error for " << c.value;
        } catch (const EInvalidGridOperation& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
        EXPECT_EQ(h->GetFixedCols(), 1);
        EXPECT_EQ(h->GetFixedRows(), 1);
    }
    // A new fixed count puts the top-left, current cell and anchor after it.
    h->SetFixedCols(2);
    EXPECT_EQ(h->GetCol(), 2);
    EXPECT_EQ(h->GetLeftCol(), 2);
    EXPECT_EQ(h->GetAnchor().X, 2);
}

TEST(GridModel, PerLineSizes)
{
    plat::test::PlatformScope platform;
    std::unique_ptr<TTestGrid> g(new TTestGrid(nullptr));
    EXPECT_EQ(WidthsOf(g.get()), (Sizes{64, 64, 64, 64, 64}));
    g->SetColWidths(2, 30);
    ASSERT_TRUE(g->GetColWidthsArray().has_value());
    EXPECT_EQ(*g->GetColWidthsArray(), (Sizes{64, 64, 30, 64, 64}));
    g->SetDefaultColWidth(40);
    EXPECT_FALSE(g->GetColWidthsArray().has_value());
    EXPECT_EQ(WidthsOf(g.get()), (Sizes{40, 40, 40, 40, 40}));

    // Bad indexes raise and create nothing, on both axes and both directions.
    for (Integer index : {-1, 5}) {
        EXPECT_THROW(g->SetColWidths(index, 10), EInvalidGridOperation) << index;
        EXPECT_THROW(g->SetRowHeights(index, 10), EInvalidGridOperation) << index;
    }
    EXPECT_FALSE(g->GetColWidthsArray().has_value());
    EXPECT_FALSE(g->GetRowHeightsArray().has_value());
    EXPECT_THROW(g->GetColWidths(-1), EInvalidGridOperation);
    EXPECT_THROW(g->GetRowHeights(-1), EInvalidGridOperation);
    EXPECT_EQ(g->GetColWidths(7), 40);   // past the columns: the default

    // Counts resize an existing array, new lines at the default size.
    g->SetRowHeights(1, 11);
    g->SetRowCount(7);
    EXPECT_EQ(*g->GetRowHeightsArray(), (Sizes{24, 11, 24, 24, 24, 24, 24}));
    g->SetRowCount(2);
    EXPECT_EQ(*g->GetRowHeightsArray(), (Sizes{24, 11}));
}

// A count beyond what a size array holds is allowed while every line has the default size;
// the first per-line size then raises and creates no array.
TEST(GridModel, FirstLineSizeOnAGridTooLargeForAnArray)
{
    plat::test::PlatformScope platform;
    for (bool cols : {true, false}) {
        SCOPED_TRACE(cols ? "columns" : "rows");
        std::unique_ptr<TTestGrid> g(new TTestGrid(nullptr));
        if (cols)
            g->SetColCount(MaxExtentCount);
        else
            g->SetRowCount(MaxExtentCount);
        try {
            cols ? g->SetColWidths(3, 30) : g->SetRowHeights(3, 30);
            ADD_FAILURE() << "no error";
        } catch (const EInvalidGridOperation& x) {
            EXPECT_EQ(x.Message(), "Grid too large for operation");
        }
        EXPECT_FALSE(g->GetColWidthsArray().has_value());
        EXPECT_FALSE(g->GetRowHeightsArray().has_value());
    }
}

TEST(GridModel, ModifyingAndMovingExtents)
{
    struct Case {
        const char* name;
        Integer index, amount;
        Sizes expected;   // empty with an error
        const char* error;
    };
    const Case cases[] = {
        {"append", 3, 2, {1, 2, 3, 9, 9}, nullptr},
        {"insert in the middle shifts the tail", 1, 2, {1, 9, 9, 2, 3}, nullptr},
        {"delete in the middle shifts the tail", 1, -1, {1, 3}, nullptr},
        {"delete all", 0, -3, {}, nullptr},
        {"nothing", 1, 0, {1, 2, 3}, nullptr},
        {"index past the end", 4, 1, {}, "Grid index out of range"},
        {"negative index", -1, 1, {}, "Grid index out of range"},
        {"deleting past the end", 2, -2, {}, "Too many rows or columns deleted"},
        {"deleting more than there are", 0, -4, {}, "Too many rows or columns deleted"},
        {"too large", 3, 134217723, {}, "Grid too large for operation"},
    };
    for (const Case& c : cases) {
        TGridExtents e = Sizes{1, 2, 3};
        if (c.error) {
            try {
                ModifyExtents(e, c.index, c.amount, 9);
                ADD_FAILURE() << c.name;
            } catch (const EInvalidGridOperation& x) {
                EXPECT_EQ(x.Message(), c.error) << c.name;
            }
            EXPECT_EQ(*e, (Sizes{1, 2, 3})) << c.name;
        } else {
            ModifyExtents(e, c.index, c.amount, 9);
            EXPECT_EQ(*e, c.expected) << c.name;
        }
    }
    // Without an array every line has the default size, whatever is inserted.
    TGridExtents none;
    ModifyExtents(none, 0, 2, 7);
    EXPECT_FALSE(none.has_value());

    TGridExtents m = Sizes{1, 2, 3, 4};
    MoveExtent(m, 0, 2);
    EXPECT_EQ(*m, (Sizes{2, 3, 1, 4}));
    MoveExtent(m, 3, 1);
    EXPECT_EQ(*m, (Sizes{2, 4, 3, 1}));
}

// Lines inserted or deleted in the middle keep the sizes of the lines after them.
TEST(GridModel, InsertingAndDeletingLinesKeepsTheOtherSizes)
{
    GridOnForm f(320, 120);
    TTestGrid* g = f.grid;
    for (Integer i = 1; i < 5; ++i)
        g->SetColWidths(i, 10 * i);
    g->SetCurrentCell(3, 1, true, false);
    g->AdjustLines(2, 1, false);
    EXPECT_EQ(WidthsOf(g), (Sizes{64, 10, 64, 20, 30, 40}));
    EXPECT_EQ(g->GetCol(), 4);   // the current column moved with its column
    g->AdjustLines(1, -2, false);
    EXPECT_EQ(WidthsOf(g), (Sizes{64, 20, 30, 40}));
    EXPECT_EQ(g->GetCol(), 2);
    // The current column inside a deleted stretch goes to where the stretch was.
    g->AdjustLines(1, -2, false);
    EXPECT_EQ(WidthsOf(g), (Sizes{64, 40}));
    EXPECT_EQ(g->GetCol(), 1);
    for (Integer index : {-1, 3})
        EXPECT_THROW(g->AdjustLines(index, 1, false), EInvalidGridOperation) << index;
    EXPECT_THROW(g->AdjustLines(0, -2, false), EInvalidGridOperation);   // a grid keeps a line
    EXPECT_EQ(g->GetColCount(), 2);
    // Lines inserted above the top row change every row shown: all of it is repainted.
    g->SetRowCount(10);
    g->SetTopRow(4);
    f.Painted();
    g->AdjustLines(2, 1, true);
    EXPECT_EQ(g->GetRowCount(), 11);
    EXPECT_TRUE(PendingIs(g, {{0, 0, 320, 120}}));
}

// Counts and pixel shifts of inserted and deleted lines are worked out in 64 bits: lines of
// the largest size, inserted or deleted by thousands, and counts up to what a size array
// holds.
TEST(GridModel, InsertingAndDeletingLinesByTheThousand)
{
    GridOnForm f(320, 120);
    TTestGrid* g = f.grid;
    const Integer many = 5000;   // times the largest size: past 2^32 pixels
    for (bool rows : {false, true}) {
        SCOPED_TRACE(rows ? "rows" : "columns");
        auto count = [&] { return rows ? g->GetRowCount() : g->GetColCount(); };
        rows ? g->SetDefaultRowHeight(MaxLineSize) : g->SetDefaultColWidth(MaxLineSize);
        g->AdjustLines(2, many, rows);
        EXPECT_EQ(count(), 5 + many);
        // With a size array, the deleted sizes are summed.
        rows ? g->SetRowHeights(3, MaxLineSize - 1) : g->SetColWidths(3, MaxLineSize - 1);
        g->AdjustLines(1, -many, rows);
        EXPECT_EQ(count(), 5);

        // Up to what a size array holds, and not one line more.
        rows ? g->SetDefaultRowHeight(24) : g->SetDefaultColWidth(64);   // no array
        g->AdjustLines(5, MaxExtentCount - 1 - 5, rows);
        EXPECT_EQ(count(), MaxExtentCount - 1);
        for (Integer amount : {1, std::numeric_limits<Integer>::max()}) {
            try {
                g->AdjustLines(count(), amount, rows);
                ADD_FAILURE() << amount << ": no error";
            } catch (const EInvalidGridOperation& x) {
                EXPECT_EQ(x.Message(), "Grid too large for operation") << amount;
            }
            EXPECT_EQ(count(), MaxExtentCount - 1);
        }
        EXPECT_THROW(g->AdjustLines(1, std::numeric_limits<Integer>::min(), rows), EInvalidGridOperation);
        rows ? g->SetRowCount(5) : g->SetColCount(5);
    }
}

// A grid of 6 columns, widths 20 30 0 40 25 35 (column 2 hidden), in a 150x100 client.
struct HitCase {
    Integer x;
    Integer col;
};

TEST(GridModel, MetricsAndHitTestWithAHiddenColumnAndThreeLineWidths)
{
    GridOnForm f(150, 100);
    TTestGrid* g = f.grid;
    g->SetColCount(6);
    const Integer widths[] = {20, 30, 0, 40, 25, 35};
    for (Integer i = 0; i < 6; ++i)
        g->SetColWidths(i, widths[i]);
    struct Case {
        Integer lineWidth;
        Integer fixedEnd, dataEnd, lastFull, fullEnd;
        std::vector<HitCase> hits;
    };
    const Case cases[] = {
        {0, 20, 150, 5, 150, {{0, 0}, {19, 0}, {20, 1}, {49, 1}, {50, 3}, {149, 5}, {150, -1}}},
        {1, 21, 150, 4, 120, {{20, 0}, {21, 1}, {51, 1}, {52, 2}, {53, 3}, {119, 4}, {149, 5}, {200, -1}}},
        {3, 23, 150, 4, 130, {{22, 0}, {23, 1}, {55, 1}, {56, 2}, {58, 2}, {59, 3}, {149, 5}}},
    };
    for (const Case& c : cases) {
        g->SetGridLineWidth(c.lineWidth);
        GridMetrics m;
        g->ComputeMetrics(m);
        EXPECT_EQ(m.Horz.LineWidth, c.lineWidth);
        EXPECT_EQ(m.Horz.FixedEnd, c.fixedEnd) << c.lineWidth;
        EXPECT_EQ(m.Horz.DataEnd, c.dataEnd) << c.lineWidth;
        EXPECT_EQ(m.Horz.LastFullCell, c.lastFull) << c.lineWidth;
        EXPECT_EQ(m.Horz.FullEnd, c.fullEnd) << c.lineWidth;
        for (const HitCase& h : c.hits)
            EXPECT_EQ(g->CellAtPoint(h.x, 5, m).X, h.col) << "line " << c.lineWidth << " x " << h.x;
    }
    // Outside the cells on either axis gives no cell at all.
    g->SetGridLineWidth(1);
    EXPECT_EQ(g->MouseCoord(60, 5), (TGridCoord{3, 0}));
    EXPECT_EQ(g->MouseCoord(200, 5), (TGridCoord{-1, -1}));
    EXPECT_EQ(g->MouseCoord(60, 500), (TGridCoord{-1, -1}));
    // Without any vertical line option the columns have no lines at any width.
    g->SetOptions(g->GetOptions() - optFixedVertLines - optVertLines);
    GridMetrics m;
    g->ComputeMetrics(m);
    EXPECT_EQ(m.Horz.LineWidth, 0);
    EXPECT_EQ(m.Vert.LineWidth, 1);
}

TEST(GridModel, RectanglesOfCellRanges)
{
    // Columns as above with lines of 1; 10 rows of 24 + 1 in a client 100 high: rows 1 to
    // 3 are shown whole.
    GridOnForm f(150, 100);
    TTestGrid* g = f.grid;
    g->SetColCount(6);
    g->SetRowCount(10);
    const Integer widths[] = {20, 30, 0, 40, 25, 35};
    for (Integer i = 0; i < 6; ++i)
        g->SetColWidths(i, widths[i]);
    struct Case {
        const char* name;
        Integer topRow;
        TGridRect range;
        bool lines;
        TRect expected;
    };
    const Case cases[] = {
        {"one row of cells", 1, {1, 1, 3, 1}, false, {21, 25, 93, 49}},
        {"with the lines", 1, {1, 1, 3, 1}, true, {21, 25, 94, 50}},
        {"inverted", 1, {3, 1, 1, 1}, false, {0, 0, 0, 0}},
        {"past the end, cut to the client", 1, {3, 2, 5, 9}, false, {53, 50, 150, 100}},
        {"starting below the shown rows", 1, {1, 5, 1, 5}, false, {0, 0, 0, 0}},
        {"partly scrolled away", 3, {1, 1, 1, 4}, false, {21, 25, 51, 74}},
        {"scrolled away entirely", 3, {1, 1, 1, 2}, false, {0, 0, 0, 0}},
        {"fixed and scrolled", 3, {1, 0, 1, 3}, false, {21, 0, 51, 49}},
    };
    for (const Case& c : cases) {
        g->SetTopRow(c.topRow);
        ASSERT_EQ(g->GetTopRow(), c.topRow) << c.name;
        GridMetrics m;
        g->ComputeMetrics(m);
        EXPECT_EQ(g->CellRangeToRect(c.range, m, c.lines), c.expected) << c.name;
    }
    // Right to left, the rectangle is mirrored in the client.
    g->SetTopRow(1);
    g->SetBiDiMode(bdRightToLeft);
    EXPECT_EQ(g->CellRect(1, 1), (TRect{150 - 51, 25, 150 - 21, 49}));
    EXPECT_EQ(g->MouseCoord(150 - 22, 30), (TGridCoord{1, 1}));
}

TEST(GridModel, MovingTheCurrentCellRepaintsOnlyWhatChanged)
{
    GridOnForm f(320, 120);
    TTestGrid* g = f.grid;
    f.Painted();
    ASSERT_TRUE(IsRectEmpty(PendingBox(g)));
    TRect a = g->CellRect(1, 1), b = g->CellRect(2, 1);
    g->SetCurrentCell(2, 1, true, true);
    EXPECT_TRUE(PendingIs(g, {{a.Left, a.Top, a.Right + 1, a.Bottom + 1}, {b.Left, b.Top, b.Right + 1, b.Bottom + 1}}));
    f.Painted();
    // Extending the selection by one cell repaints that cell only.
    TRect c = g->CellRect(3, 1);
    g->SetAnchor({3, 1});
    EXPECT_EQ(g->GetSelection(), (TGridRect{2, 1, 3, 1}));
    EXPECT_TRUE(PendingIs(g, {{c.Left, c.Top, c.Right + 1, c.Bottom + 1}}));
    f.Painted();
    // A cell that may not become current changes nothing.
    g->OnSelectCell = [](Integer col, Integer) { return col != 4; };
    g->SetCurrentCell(4, 2, true, true);
    EXPECT_EQ(g->GetCol(), 2);
    EXPECT_THROW(g->SetCurrentCell(5, 1, true, true), EInvalidGridOperation);
}

TEST(GridModel, AFailedResizeRestoresTheCounts)
{
    GridOnForm f(320, 120);
    TTestGrid* g = f.grid;
    g->SetColWidths(1, 33);
    g->SetCurrentCell(4, 4, true, true);
    g->OnSizeChanged = [g](Integer, Integer) {
        if (g->GetColCount() == 3)
            throw EInvalidGridOperation("refused");
    };
    EXPECT_THROW(g->SetColCount(3), EInvalidGridOperation);
    EXPECT_EQ(g->GetColCount(), 5);
    EXPECT_EQ(g->GetRowCount(), 5);
    EXPECT_EQ(g->GetColWidthsArray()->size(), 5u);
    EXPECT_EQ(g->GetColWidths(1), 33);
    // The current cell was clamped on the way and stays valid.
    EXPECT_LT(g->GetCol(), 5);
    g->OnSizeChanged = nullptr;
    g->SetColCount(3);
    EXPECT_EQ(g->GetColCount(), 3);
    EXPECT_EQ(g->GetCol(), 2);
}

TEST(GridModel, MovingColumnsAndRowsCarriesSizesAndTheCurrentCell)
{
    GridOnForm f(320, 120);
    TTestGrid* g = f.grid;
    g->SetColWidths(1, 11);
    g->SetCurrentCell(1, 2, true, false);
    g->MoveColumn(1, 3);
    EXPECT_EQ(WidthsOf(g), (Sizes{64, 64, 64, 11, 64}));
    EXPECT_EQ(g->GetCol(), 3);
    g->MoveColumn(4, 2);
    EXPECT_EQ(g->GetCol(), 4);   // between the two: one place towards the origin
    g->MoveRow(2, 4);
    EXPECT_EQ(g->GetRow(), 4);
    EXPECT_EQ(g->RowsMoved, (std::vector<std::pair<Integer, Integer>>{{2, 4}}));
    g->DeleteRow(1);
    EXPECT_EQ(g->GetRowCount(), 4);
    EXPECT_EQ(g->GetRow(), 3);
}

// ---- streaming -------------------------------------------------------------------------

TEST(GridModel, SizeListsStreamAndReadBackWhateverTheirLength)
{
    plat::test::PlatformScope platform;
    std::unique_ptr<TTestGrid> g(new TTestGrid(nullptr));
    g->SetName("Grid");
    g->SetColCount(3);
    g->SetColWidths(1, 30);
    String text = ToText(g.get());
    EXPECT_NE(text.find("ColWidths = (\n    64\n    30\n    64)"), String::npos) << text;
    EXPECT_EQ(text.find("RowHeights"), String::npos) << text;   // no heights array

    std::unique_ptr<TTestGrid> back(new TTestGrid(nullptr));
    back->SetColCount(3);
    FromText(text, back.get());
    EXPECT_EQ(WidthsOf(back.get()), (Sizes{64, 30, 64}));

    // A short list sets the columns it has; a long one skips the rest, and the stream
    // goes on after it.
    std::unique_ptr<TTestGrid> shortList(new TTestGrid(nullptr));
    shortList->SetColCount(3);
    FromText("object Grid: TTestGrid\n  ColWidths = (\n    10\n    20)\nend\n", shortList.get());
    EXPECT_EQ(WidthsOf(shortList.get()), (Sizes{10, 20, 64}));
    std::unique_ptr<TTestGrid> longList(new TTestGrid(nullptr));
    longList->SetColCount(3);
    FromText("object Grid: TTestGrid\n  ColWidths = (\n    10\n    20\n    30\n    40\n    50)\n"
             "  RowHeights = (\n    5)\nend\n",
             longList.get());
    EXPECT_EQ(WidthsOf(longList.get()), (Sizes{10, 20, 30}));
    EXPECT_EQ(longList->GetRowHeights(0), 5);
    EXPECT_TRUE(longList->DefinedCellExtents());

    // Without saving cell extents nothing is written.
    g->SetSaveCellExtents(false);
    EXPECT_EQ(ToText(g.get()).find("ColWidths"), String::npos);

    // The default sizes are published; only a changed one is written.
    std::unique_ptr<TTestGrid> d(new TTestGrid(nullptr));
    d->SetName("Grid");
    d->SetDefaultColWidth(40);
    String defaults = ToText(d.get());
    EXPECT_NE(defaults.find("DefaultColWidth = 40"), String::npos) << defaults;
    EXPECT_EQ(defaults.find("DefaultRowHeight"), String::npos) << defaults;
    std::unique_ptr<TTestGrid> e(new TTestGrid(nullptr));
    FromText(defaults, e.get());
    EXPECT_EQ(e->GetDefaultColWidth(), 40);
}

} // namespace

// Changing the counts keeps a range selection; only a corner the new counts cut off
// moves to the last column or row.
TEST(GridModel, ResizingKeepsTheRangeSelection)
{
    struct Case {
        const char* name;
        bool rowSelect;
        Integer cols, rows;
        TGridRect selection;
    };
    const Case cases[] = {
        {"more rows", false, 5, 10, {1, 1, 3, 3}},
        {"more columns", false, 8, 5, {1, 1, 3, 3}},
        {"rows cut", false, 5, 3, {1, 1, 3, 2}},
        {"columns cut", false, 2, 5, {1, 1, 1, 3}},
        {"rows: more columns", true, 8, 5, {1, 1, 7, 3}},
        {"rows: columns cut", true, 3, 5, {1, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plat::test::PlatformScope platform;
        std::unique_ptr<TTestGrid> g(new TTestGrid(nullptr));
        if (c.rowSelect)
            g->SetOptions(g->GetOptions() + optRowSelect);
        g->FocusCellAt(3, 3, true);
        g->FocusCellAt(1, 1, false);
        ASSERT_EQ(g->GetSelection(), (TGridRect{1, 1, c.rowSelect ? 4 : 3, 3}));
        g->SetColCount(c.cols);
        g->SetRowCount(c.rows);
        EXPECT_EQ(g->GetSelection(), c.selection);
    }
}
