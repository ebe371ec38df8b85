// Scrolling: the allowed top-left cells, the scroll bars, the scroll-bar messages and the
// moving of the window contents, the mouse wheel and the pacing of auto-scrolling.
#include "grid/control/tests/GridControlTestSupport.h"

#include "grid/base/GDColumns.h"

#include "platform/core/Clock.h"
#include "platform/core/Strings.h"
#include "platform/core/Variant.h"
#include "platform/ui/Messages.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

using namespace gctest;
using gridtest::PendingBox;
using plat::test::Picture;

namespace {

// A grid that logs the scroll-bar messages it gets.
class LoggingGrid : public TgdGrid {
public:
    using TgdGrid::TgdGrid;
    std::vector<Integer> codes;

protected:
    void Dispatch(TMessage& Message) override
    {
        if (Message.Msg == WM_VSCROLL)
            codes.push_back(Integer(LOWORD(Message.WParam)));
        TgdGrid::Dispatch(Message);
    }
};

// A grid that runs a test's code from inside a message handler, where waiting loops see
// the virtual clock move as they poll.
class HookGrid : public TgdGrid {
public:
    using TgdGrid::TgdGrid;
    bool Wait(Integer x, Integer y, Integer direction)
    {
        wait_ = {x, y, direction};
        return SendMessage(GetHandle(), WM_APP, 0, 0) != 0;
    }

protected:
    void Dispatch(TMessage& Message) override
    {
        if (Message.Msg == WM_APP) {
            Message.Result = WaitScrollDelay(wait_[0], wait_[1], wait_[2]) ? 1 : 0;
            return;
        }
        TgdGrid::Dispatch(Message);
    }

private:
    std::array<Integer, 3> wait_{};
};

void Scroll(TgdBaseGrid* grid, UINT message, Integer code, Integer pos = 0)
{
    SendMessage(grid->GetHandle(), message, MAKEWPARAM(code, pos), 0);
}

DWORD BarState(TgdBaseGrid* grid, LONG bar)
{
    SCROLLBARINFO info;
    GetScrollBarInfo(grid->GetHandle(), bar, &info);
    return info.rgstate[0];
}

SCROLLINFO VertInfo(TgdBaseGrid* grid)
{
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    GetScrollInfo(grid->GetHandle(), SB_VERT, &si);
    return si;
}

} // namespace

TEST(GDGridScroll, HighestTopRowAndRightmostLeftColumn)
{
    // 200 pixels high: heading 15, rows 14 each, so thirteen rows fit below the heading.
    struct Case {
        const char* what;
        std::function<void(TgdGrid*)> setUp;
        Integer maxTopRow;
    } cases[] = {
        {"uniform rows", [](TgdGrid*) {}, 8},
        {"a tall last row", [](TgdGrid* g) { g->SetRowHeight(20, 100); }, 14},
        {"a hidden row among those in view", [](TgdGrid* g) { g->SetRowVisible(8, false); }, 7},
        {"the last rows hidden",
         [](TgdGrid* g) {
             g->SetRowVisible(19, false);
             g->SetRowVisible(20, false);
         },
         6},
        {"two frozen rows", [](TgdGrid* g) { g->SetFixedRowCount(2); }, 10},
        {"all rows fit", [](TgdGrid* g) { g->SetRows(5); }, 1},
        {"the insert row below the last", [](TgdGrid* g) { g->SetGridMode(gmEditInsert); }, 9},
    };
    for (const Case& c : cases) {
        GridOnForm f(400, 200);
        f.grid->SetRows(20);
        c.setUp(f.grid);
        EXPECT_EQ(f.grid->GetMaxTopRow(), c.maxTopRow) << c.what;
    }
    // Columns: 400 wide, row bar 14, columns 64: six fit.
    GridOnForm f(400, 200);
    f.grid->SetCols(10);
    EXPECT_EQ(f.grid->GetMaxLeftCol(), 5);
    f.grid->SetFixedColCount(1);
    EXPECT_EQ(f.grid->GetMaxLeftCol(), 6);
}

TEST(GDGridScroll, ScrollBarRangesAndThumbPositions)
{
    GridOnForm f(400, 200);
    TgdGrid* grid = f.grid;
    grid->SetRows(50);
    f.Painted();
    SCROLLINFO si = VertInfo(grid);
    // Not capped: positions 1..50, the page the rows in view (13 of them fill the window).
    EXPECT_EQ(si.nMin, 1);
    EXPECT_EQ(si.nMax, 50);
    EXPECT_EQ(si.nPage, 13u);
    EXPECT_EQ(si.nPos, 1);
    Scroll(grid, WM_VSCROLL, SB_THUMBPOSITION, 20);
    EXPECT_EQ(grid->GetTopRow(), 20);
    EXPECT_EQ(VertInfo(grid).nPos, 20);

    // More rows than the thumb can tell apart: the range is capped and scaled.
    grid->SetRows(40000);
    f.Painted();
    si = VertInfo(grid);
    EXPECT_EQ(si.nMin, 0);
    EXPECT_EQ(si.nMax, 32767);
    EXPECT_EQ(si.nPage, 1u);
    Integer count = grid->MaxTopRowPosition() - 1;
    for (Integer p : {0, 1, 16000, 32767}) {
        Scroll(grid, WM_VSCROLL, SB_THUMBPOSITION, p);
        EXPECT_EQ(grid->GetTopRow(), IntMin(Integer(std::nearbyint(double(count) / 32767 * p)) + 1,
                                            grid->GetMaxTopRow()))
            << p;
    }
}

TEST(GDGridScroll, BarsAppearWhenNeededOrForced)
{
    GridOnForm f(400, 200);
    TgdGrid* grid = f.grid;
    grid->SetRows(5);
    f.Painted();
    EXPECT_EQ(BarState(grid, OBJID_VSCROLL), STATE_SYSTEM_INVISIBLE);
    EXPECT_EQ(BarState(grid, OBJID_HSCROLL), STATE_SYSTEM_INVISIBLE);
    grid->SetAlwaysShowScrollBar(ssVertical);
    f.Painted();
    EXPECT_EQ(BarState(grid, OBJID_VSCROLL), STATE_SYSTEM_UNAVAILABLE) << "shown, disabled";
    EXPECT_EQ(BarState(grid, OBJID_HSCROLL), STATE_SYSTEM_INVISIBLE);
    grid->SetRows(30);
    f.Painted();
    EXPECT_EQ(BarState(grid, OBJID_VSCROLL), 0u) << "needed: shown and usable";
    grid->SetScrollBars(ssHorizontal);
    f.Painted();
    EXPECT_EQ(BarState(grid, OBJID_VSCROLL), STATE_SYSTEM_INVISIBLE);
    grid->SetScrollBars(ssBoth);
    grid->SetCols(10);
    f.Painted();
    EXPECT_EQ(BarState(grid, OBJID_HSCROLL), 0u);
}

// Rows given to a grid while another grid paints (from its OnCellLoaded) cannot show the
// grid's bar then, as the grid may not draw: its next paint shows it.
TEST(GDGridScroll, ABarAskedForWhileAnotherGridPaintsComesWithTheNextPaint)
{
    GridOnForm f(400, 100);
    TgdGrid* other = f.AddGrid("Grid2");
    other->SetBorderStyle(bsNone);
    other->SetBounds(0, 110, 300, 100);
    f.Painted();
    ASSERT_EQ(BarState(other, OBJID_VSCROLL), STATE_SYSTEM_INVISIBLE);
    bool given = false;
    f.grid->OnCellLoaded = [&](TObject*, Integer, Integer, Variant&) {
        if (!given)
            other->SetRows(100);
        given = true;
    };
    f.grid->Invalidate();
    f.Painted();
    ASSERT_TRUE(given);
    EXPECT_EQ(BarState(other, OBJID_VSCROLL), 0u);
    EXPECT_EQ(VertInfo(other).nMax, 100) << "the range covers the rows given";
}

TEST(GDGridScroll, TopLeftChangesAreReportedOnlyWhenTheCellMoved)
{
    GridOnForm f(400, 200);
    TgdGrid* grid = f.grid;
    grid->SetRows(30);
    f.Painted();
    std::vector<std::string> moves;
    grid->OnTopLeftChanged = [&](TObject*, Integer oc, Integer orow, Integer nc, Integer nrow, bool) {
        moves.push_back(std::to_string(oc) + "," + std::to_string(orow) + ">" + std::to_string(nc) + "," +
                        std::to_string(nrow));
    };
    Scroll(grid, WM_VSCROLL, SB_LINEUP);
    Scroll(grid, WM_VSCROLL, SB_PAGEUP);
    EXPECT_EQ(grid->GetTopRow(), 1);
    EXPECT_TRUE(moves.empty());
    Scroll(grid, WM_VSCROLL, SB_LINEDOWN);
    Scroll(grid, WM_VSCROLL, SB_PAGEDOWN);
    Scroll(grid, WM_VSCROLL, SB_BOTTOM);
    Scroll(grid, WM_VSCROLL, SB_LINEDOWN);
    Scroll(grid, WM_VSCROLL, SB_TOP);
    EXPECT_EQ(moves, (std::vector<std::string>{"1,1>1,2", "1,2>1,15", "1,15>1,18", "1,18>1,1"}));
}

TEST(GDGridScroll, ALineScrollMovesThePixelsAndRepaintsTheUncoveredStrip)
{
    GridOnForm f(400, 200);
    TgdGrid* grid = f.grid;
    grid->SetRows(30);
    grid->SetStoreData(true);
    for (Integer r = 1; r <= 30; ++r)
        grid->WriteCellValue(1, r, Variant("Row " + IntToStr(r)));
    Picture before = f.Snap();
    Integer width = grid->GetClientWidth();
    // The area each paint is asked to cover.
    std::vector<TRect> painted;
    const TWndMethod previous = grid->WindowProc;
    grid->WindowProc = [&](TMessage& message) {
        if (message.Msg == WM_PAINT) {
            RECT r{0, 0, 0, 0};
            GetUpdateRect(grid->GetHandle(), &r, false);
            painted.push_back(r);
        }
        previous(message);
    };
    Scroll(grid, WM_VSCROLL, SB_LINEDOWN);
    // The rows below the heading moved up by one row; only the strip they left is painted,
    // before the scroll request returns.
    ASSERT_EQ(painted.size(), 1u);
    EXPECT_EQ(painted[0], TRect(0, 186, width, 200));
    EXPECT_TRUE(NothingPending(grid));
    Picture moved = plat::test::Snapshot(grid);
    for (Integer y = 15; y < 186; ++y)
        for (Integer x = 14; x < width; ++x)
            ASSERT_EQ(moved.At(x, y), before.At(x, y + 14)) << x << "," << y;
    // A page is more than four fifths of the area: it is painted afresh.
    painted.clear();
    Scroll(grid, WM_VSCROLL, SB_PAGEDOWN);
    ASSERT_EQ(painted.size(), 1u);
    EXPECT_EQ(painted[0], TRect(0, 15, width, 200));
    grid->WindowProc = previous;
}

// Rows added below and moves that scroll paint nothing while they run: what waits (a cell
// just written) moves with the scrolled pixels, and one paint afterwards gives the picture
// a full repaint gives. Rows added leave the columns alone: only the rows from the last
// whole one on wait.
TEST(GDGridScroll, ScrollsPaintOnceAfterwards)
{
    struct Case {
        const char* what;
        std::function<void(TgdGrid*)> action;
    } cases[] = {
        {"a row added below, made current",
         [](TgdGrid* g) {
             g->SetRows(31);
             g->WriteCellValue(1, 31, Variant("Row 31"));
             g->SetCurrentDataRow(31);
         }},
        {"a cell in view written, then the top row one down",
         [](TgdGrid* g) {
             g->WriteCellValue(1, 20, Variant("Changed"));
             g->SetTopRow(g->GetTopRow() + 1);
         }},
        {"a cell in view written, then the row past the last whole one made current",
         [](TgdGrid* g) {
             g->WriteCellValue(1, 16, Variant("Changed"));
             g->SetCurrentDataRow(g->GetTopRow() + 13);
         }},
        {"a row far above made current", [](TgdGrid* g) { g->SetCurrentDataRow(3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GridOnForm f(400, 200);
        TgdGrid* grid = f.grid;
        grid->SetStoreData(true);
        grid->SetRows(30);
        for (Integer r = 1; r <= 30; ++r)
            grid->WriteCellValue(1, r, Variant("Row " + IntToStr(r)));
        grid->SetTopRow(15);
        f.Painted();
        Integer paints = 0;
        const TWndMethod previous = grid->WindowProc;
        grid->WindowProc = [&](TMessage& message) {
            paints += message.Msg == WM_PAINT;
            previous(message);
        };
        c.action(grid);
        EXPECT_EQ(paints, 0);
        f.Painted();
        EXPECT_EQ(paints, 1);
        grid->WindowProc = previous;
        const Picture shown = f.Snap();
        grid->Invalidate();
        EXPECT_EQ(f.Snap().px, shown.px);
    }
    // 200 pixels: the heading and thirteen whole rows of 14, the fourteenth cut.
    GridOnForm f(400, 200);
    f.grid->SetRows(30);
    f.grid->SetTopRow(17);
    f.Painted();
    const TRect lastWhole = f.grid->CellRect(0, 29);
    f.grid->SetRows(31);
    EXPECT_TRUE(PendingIs(f.grid, {{0, lastWhole.Top, f.grid->GetClientWidth(), 200}}))
        << PendingBox(f.grid).Left << "," << PendingBox(f.grid).Top;
}

TEST(GDGridScroll, TheWheelScrollsByLines)
{
    struct Case {
        const char* what;
        Integer height;
        WPARAM keys;
        std::vector<Integer> codes;
    } cases[] = {
        {"three wheel lines", 200, 0, {SB_LINEDOWN, SB_LINEDOWN, SB_LINEDOWN, SB_ENDSCROLL}},
        {"no more than the rows wholly in view", 45, 0, {SB_LINEDOWN, SB_LINEDOWN, SB_ENDSCROLL}},
        {"a shift key leaves the wheel to the framework", 200, MK_SHIFT, {}},
    };
    for (const Case& c : cases) {
        plat::test::PlatformScope platform;
        auto* form = new TForm(Application);
        auto* grid = new LoggingGrid(form);
        grid->SetBorderStyle(bsNone);
        grid->SetBounds(0, 0, 400, c.height);
        grid->SetRows(30);
        grid->SetParent(form);
        form->Show();
        plat::test::RunUntilIdle();
        UINT lines = 0;
        SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
        ASSERT_EQ(lines, 3u);
        grid->codes.clear();
        SendMessage(grid->GetHandle(), WM_MOUSEWHEEL, MAKEWPARAM(c.keys, WORD(-WHEEL_DELTA)), 0);
        EXPECT_EQ(grid->codes, c.codes) << c.what;
    }
}

TEST(GDGridScroll, AutoScrollWaitsByTheSpeed)
{
    plat::test::PlatformScope platform;
    auto* form = new TForm(Application);
    auto* grid = new HookGrid(form);
    grid->SetBorderStyle(bsNone);
    grid->SetBounds(0, 0, 400, 200);
    grid->SetParent(form);
    form->Show();
    plat::test::RunUntilIdle();
    TPoint inside = grid->ClientToScreen({100, 100});
    Cardinal start = GetTickCount();
    grid->SetScrollSpeed(spHigh);
    EXPECT_TRUE(grid->Wait(inside.X, inside.Y, 1));
    EXPECT_EQ(GetTickCount(), start);

    grid->SetScrollSpeed(spLow);
    EXPECT_TRUE(grid->Wait(inside.X, inside.Y, 1));
    EXPECT_GE(GetTickCount() - start, 200u);
    EXPECT_LT(GetTickCount() - start, 210u);

    // A waiting mouse message or Escape ends the wait at once.
    start = GetTickCount();
    PostMessage(grid->GetHandle(), WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
    EXPECT_FALSE(grid->Wait(inside.X, inside.Y, 1));
    plat::test::RunUntilIdle();
    PostMessage(grid->GetHandle(), WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_FALSE(grid->Wait(inside.X, inside.Y, 1));
    EXPECT_LT(GetTickCount() - start, 10u);
    plat::test::RunUntilIdle();

    // Variable: close below the rows waits, far out does not; no room at all (the area
    // starting at the screen's edge, the pointer at the screen's edge) does not fail.
    grid->SetScrollSpeed(spVariable);
    Integer bottom = grid->GetDataBottom();
    struct Case {
        TPoint at;
        bool rowBar;
        Cardinal waited;
    } cases[] = {
        {grid->ClientToScreen({100, bottom + 2}), true, 200},
        {grid->ClientToScreen({100, bottom + 25}), true, 0},
        {grid->ClientToScreen({-5, 100}), false, 0},
        {{GetSystemMetrics(SM_CXSCREEN), 100}, true, 0},
    };
    for (const Case& c : cases) {
        grid->SetRowBarOn(c.rowBar);
        start = GetTickCount();
        EXPECT_TRUE(grid->Wait(c.at.X, c.at.Y, 2)) << c.at.X << "," << c.at.Y;
        EXPECT_GE(GetTickCount() - start, c.waited) << c.at.X << "," << c.at.Y;
        EXPECT_LT(GetTickCount() - start, c.waited + 10) << c.at.X << "," << c.at.Y;
    }
}

namespace {

// A grid that records, as each paint starts, the region waiting and the pixels of the
// probe lines as the screen still shows them.
class PaintWatchGrid : public TgdGrid {
public:
    using TgdGrid::TgdGrid;
    ~PaintWatchGrid() override { Forget(); }
    std::vector<TRect> probes;
    struct Paint {
        HRGN region;
        std::vector<std::vector<COLORREF>> lines;
    };
    std::vector<Paint> paints;
    void Forget()
    {
        for (Paint& p : paints)
            DeleteObject(p.region);
        paints.clear();
    }

protected:
    void Dispatch(TMessage& Message) override
    {
        if (Message.Msg == WM_PAINT && !probes.empty()) {
            Paint p{CreateRectRgn(0, 0, 0, 0), {}};
            GetUpdateRgn(GetHandle(), p.region, false);
            HDC dc = GetDC(GetHandle());
            for (const TRect& line : probes) {
                std::vector<COLORREF> px;
                for (Integer x = line.Left; x < line.Right; ++x)
                    for (Integer y = line.Top; y < line.Bottom; ++y)
                        px.push_back(GetPixel(dc, x, y));
                p.lines.push_back(std::move(px));
            }
            ReleaseDC(GetHandle(), dc);
            paints.push_back(std::move(p));
        }
        TgdGrid::Dispatch(Message);
    }
};

std::vector<COLORREF> PixelsOf(const Picture& pic, const TRect& line, Integer dx, Integer dy)
{
    std::vector<COLORREF> px;
    for (Integer x = line.Left; x < line.Right; ++x)
        for (Integer y = line.Top; y < line.Bottom; ++y)
            px.push_back(pic.ColorAt(x + dx, y + dy));
    return px;
}

} // namespace

// A key that scrolls keeps the cell or row it leaves where it is on the screen and slides
// only the lines beside it: until the next paint the kept line shows its old pixels, the
// sliding band shows the rows (columns) it carried, and exactly the strip from the uncovered
// gap onwards waits; once painted the grid looks as if painted afresh.
TEST(GDGridScroll, AKeyThatScrollsKeepsTheLineItLeavesStill)
{
    struct Geometry {
        TRect kept;   // where the kept cell or row is (and stays)
        Integer d;    // the scroll: pixels the contents move, down or right positive
        TRect strip;  // what waits for the paint
        TRect moved;  // a line inside the band that slid
    };
    struct Case {
        const char* name;
        bool listBox;
        Integer col, row, top; // data column and row made current, the top row
        Word key;
        TShiftState shift;
        bool vert;
        // The expected geometry from the grid as it stands before the key.
        std::function<Geometry(TgdBaseGrid*, Integer w, Integer h)> expect;
    };
    // The distance between the tops of a row in view and the one above it.
    auto step = [](TgdBaseGrid* g, Integer row) { return g->CellRect(0, row).Top - g->CellRect(0, row - 1).Top; };
    auto fixedHeight = [](TgdBaseGrid* g) { return g->CellRect(0, g->GetTopRow()).Top; };
    auto rowOf = [](TgdBaseGrid* g, Integer row, Integer w) {
        TRect r = g->CellRect(0, row);
        return TRect{0, r.Top, w, r.Bottom};
    };
    Case cases[] = {
        {"list box, down off the last whole row: the row stays", true, 1, 5, 1, VK_DOWN, {}, true,
         [&](TgdBaseGrid* g, Integer w, Integer h) {
             Integer d = step(g, 5);
             TRect kept = rowOf(g, 5, w);
             return Geometry{kept, -d, {0, kept.Top - d, w, h}, {0, fixedHeight(g) + 2, w, fixedHeight(g) + 3}};
         }},
        {"list box, up off the top row: the row and the line under it stay", true, 1, 5, 5, VK_UP, {}, true,
         [&](TgdBaseGrid* g, Integer w, Integer) {
             Integer d = step(g, 6);
             TRect kept = rowOf(g, 5, w);
             Integer below = kept.Bottom + g->GetHorzLineWidth(); // past the kept row's grid line
             return Geometry{kept, d, {0, fixedHeight(g), w, below + d}, {0, below + d + 2, w, below + d + 3}};
         }},
        {"edit grid, down off the last whole row: the cell stays", false, 2, 5, 1, VK_DOWN, {}, true,
         [&](TgdBaseGrid* g, Integer w, Integer h) {
             Integer d = step(g, 5);
             TRect kept = g->CellRect(2, 5);
             return Geometry{kept, -d, {0, kept.Top - d, w, h}, {0, fixedHeight(g) + 2, w, fixedHeight(g) + 3}};
         }},
        {"edit grid, up off the top row: the cell stays, its grid line slides", false, 2, 5, 5, VK_UP, {}, true,
         [&](TgdBaseGrid* g, Integer w, Integer) {
             Integer d = step(g, 6);
             TRect kept = g->CellRect(2, 5);
             Integer end = kept.Bottom + d;
             return Geometry{kept, d, {0, fixedHeight(g), w, end}, {0, end, w, end + 3}};
         }},
        {"edit grid, right onto a column cut by the edge: the cell stays", false, 5, 2, 1, VK_RIGHT, {}, false,
         [&](TgdBaseGrid* g, Integer w, Integer h) {
             // The view moves by one whole column.
             Integer d = g->CellRect(g->GetLeftCol(), 2).Left - g->CellRect(g->GetLeftCol() + 1, 2).Left;
             TRect kept = g->CellRect(5, 2);
             Integer fixedWidth = g->CellRect(g->GetLeftCol(), 2).Left;
             TRect moved{fixedWidth + 1, kept.Top + 5, kept.Left + d, kept.Top + 6};
             return Geometry{kept, d, {kept.Left + d, 0, w, h}, moved};
         }},
        {"edit grid, ctrl+up to the first row a little above: the cell stays", false, 2, 5, 3, VK_UP, {ssCtrl}, true,
         [&](TgdBaseGrid* g, Integer w, Integer) {
             Integer d = 2 * step(g, 5);
             TRect kept = g->CellRect(2, 5);
             Integer end = kept.Bottom + d;
             return Geometry{kept, d, {0, fixedHeight(g), w, end}, {0, end, w, end + 3}};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plat::test::PlatformScope platform;
        auto* form = new TForm(Application);
        form->SetBounds(0, 0, 800, 600);
        auto* g = new PaintWatchGrid(form);
        g->SetBorderStyle(bsNone);
        // Rows of 20 pixels under a heading of 20 above a scroll bar: five rows whole.
        // Columns of 70: the sixth is cut by the right edge.
        g->SetBounds(0, 0, 400, 150);
        g->SetParent(form);
        g->SetCols(8);
        g->SetRows(30);
        g->SetDefaultRowHeight(20);
        g->SetHeadingHeight(20);
        g->SetDefaultColWidth(70);
        g->SetStoreData(true);
        for (Integer r = 1; r <= 30; ++r)
            for (Integer col = 1; col <= 8; ++col)
                g->WriteCellValue(col, r, Variant(IntToStr(col) + "/" + IntToStr(r)));
        if (c.listBox) {
            g->SetGridMode(gmListBox);
            g->SetRowSelectMode(rsSingle);
        }
        form->Show();
        g->SetFocus();
        g->MoveCurrentToData(c.col, c.row);
        g->SetTopRow(c.top);
        Integer w = g->GetClientWidth(), h = g->GetClientHeight();
        Picture before = plat::test::Snapshot(g);
        Geometry e = c.expect(g, w, h);
        Integer middle = c.vert ? (e.kept.Top + e.kept.Bottom) / 2 : e.kept.Top + 5;
        // In an edit grid a line that stays with the current cell, beside it rather than
        // through it: the editor window standing over the cell hides what the grid draws under it.
        TRect keptLine = c.listBox ? TRect{e.kept.Left, middle, e.kept.Right, middle + 1}
                         : c.vert  ? TRect{e.kept.Left - 30, middle, e.kept.Left - 5, middle + 1}
                                   : TRect{e.kept.Left, e.kept.Bottom + 5, e.kept.Right, e.kept.Bottom + 6};
        g->probes = {keptLine, e.moved};
        Integer topBefore = g->GetTopRow(), leftBefore = g->GetLeftCol();

        if (c.shift.Contains(ssCtrl))
            plat::test::PressKey(c.key, c.shift);
        else
            SendMessage(g->GetHandle(), WM_KEYDOWN, c.key, 0);
        plat::test::RunUntilIdle();
        ASSERT_NE(c.vert ? g->GetTopRow() : g->GetLeftCol(), c.vert ? topBefore : leftBefore) << "did not scroll";
        ASSERT_FALSE(g->paints.empty());
        const PaintWatchGrid::Paint& last = g->paints.back();
        HRGN strip = CreateRectRgnIndirect(&e.strip);
        EXPECT_TRUE(EqualRgn(last.region, strip)) << "the strip waiting is not the expected one";
        DeleteObject(strip);
        EXPECT_EQ(last.lines[0], PixelsOf(before, keptLine, 0, 0)) << "the kept line moved";
        EXPECT_EQ(last.lines[1], PixelsOf(before, e.moved, c.vert ? 0 : -e.d, c.vert ? -e.d : 0))
            << "the band did not slide";

        g->probes.clear();
        Picture painted = plat::test::Snapshot(g);
        g->Invalidate();
        Picture afresh = plat::test::Snapshot(g);
        EXPECT_TRUE(painted.px == afresh.px) << "the scrolled picture differs from a fresh paint";
        g->Forget();
    }
}

// A focus frame on the first scrollable row or column reaches one pixel into the heading
// or the row bar; scrolling it away leaves no trace of it there.
TEST(GDGridScroll, AFocusFrameScrolledAwayLeavesNoTraceOnTheFrozenLines)
{
    struct Case {
        const char* what;
        UINT message;
        Integer topRow;   // the current cell's data row
        Integer leftCol;  // and column
    } cases[] = {
        {"rows up", WM_VSCROLL, 1, 2},
        {"columns left", WM_HSCROLL, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GridOnForm f(400, 200);
        TgdGrid* grid = f.grid;
        grid->SetGridMode(gmBrowse);
        grid->SetAlwaysShowFocus(true);
        grid->SetFocusBorder(fbSingle);
        grid->SetFocusBorderColor(clRed);
        grid->SetRows(30);
        grid->SetCols(12);
        grid->MoveToCell(c.leftCol, c.topRow);
        Picture before = f.Snap();
        TRect cell = grid->CellRect(grid->GetDisplayCol(c.leftCol), c.topRow);
        ASSERT_EQ(c.message == WM_VSCROLL ? before.At(cell.Left + 20, cell.Top - 1) : before.At(cell.Left - 1, cell.Top + 5),
                  Rgb(clRed));
        Scroll(grid, c.message, SB_LINEDOWN);
        const Picture shown = f.Snap();
        grid->Invalidate();
        const Picture repainted = f.Snap();
        for (Integer y = 0; y < shown.height; ++y)
            for (Integer x = 0; x < shown.width; ++x)
                ASSERT_EQ(shown.At(x, y), repainted.At(x, y)) << x << "," << y;
    }
}

// A page counts the lines shown: hidden lines in between do not make it skip lines that
// were never in view.
TEST(GDGridScroll, APageStepsOverTheLinesShownOnly)
{
    // 200 pixels high: thirteen whole rows of 14 below the heading; rows 3 to 5 hidden, so
    // rows 1, 2 and 6 to 16 are shown whole and row 17 cut.
    GridOnForm f(400, 200);
    TgdGrid* grid = f.grid;
    grid->SetRows(40);
    for (Integer row : {3, 4, 5})
        grid->SetRowVisible(row, false);
    f.Painted();
    Scroll(grid, WM_VSCROLL, SB_PAGEDOWN);
    EXPECT_EQ(grid->GetTopRow(), 17);
    Scroll(grid, WM_VSCROLL, SB_PAGEUP);
    EXPECT_EQ(grid->GetTopRow(), 1);
    // Beside the vertical bar, five whole columns of 64 after the row bar; columns 2 and 3
    // hidden, so columns 1 and 4 to 7 are shown whole and column 8 cut.
    grid->SetCols(20);
    grid->GetCol(Variant(Integer(2)))->SetVisible(false);
    grid->GetCol(Variant(Integer(3)))->SetVisible(false);
    f.Painted();
    ASSERT_EQ(grid->GetClientWidth(), 400 - GetSystemMetrics(SM_CXVSCROLL));
    Scroll(grid, WM_HSCROLL, SB_PAGEDOWN);
    EXPECT_EQ(grid->GetLeftCol(), 8);
    Scroll(grid, WM_HSCROLL, SB_PAGEUP);
    EXPECT_EQ(grid->GetLeftCol(), 1);
}

// Line sizes far beyond any screen, as a damaged form may hold them, leave the grid
// working: it paints, takes a click, scrolls with the keys and paints again.
TEST(GDGridScroll, HugeLineSizesKeepTheGridWorking)
{
    const struct {
        const char* name;
        std::function<void(TgdGrid*)> set;
    } cases[] = {
        {"default row height", [](TgdGrid* g) { g->SetDefaultRowHeight(2000000000); }},
        {"one column width", [](TgdGrid* g) { g->SetColWidths(2, 2147483647); }},
        {"one row height", [](TgdGrid* g) { g->SetRowHeights(1, 2000000000); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GridOnForm f(400, 200);
        TgdGrid* g = f.grid;
        g->SetCols(5);
        g->SetRows(20);
        c.set(g);
        g->Invalidate();
        f.Painted();
        plat::test::MouseDown(OnScreen(g, {100, 50}));
        plat::test::MouseUp(OnScreen(g, {100, 50}));
        plat::test::PressKeys("Ctrl+End");
        EXPECT_EQ(g->GetCurrentDataRow(), 20);
        plat::test::PressKeys("PgUp");
        g->Invalidate();
        f.Painted();
    }
}

// A row (column) counts as shown whole when all of it but its grid line fits: 84 pixels
// hold the heading of 15 and five rows of 14, the fifth without its line, and 333 the row
// bar of 14 and five columns of 64. Down moves onto the fifth row without scrolling, and
// scrolls onto the sixth by one row, the sixth then ending the view by the same rule.
TEST(GDGridScroll, ALineCountsAsShownWhenAllButItsGridLineFits)
{
    struct Case {
        TgdGridLines lines;
        Integer rows, cols;
    };
    for (const Case& c : {Case{glBoth, 5, 5}, Case{glNone, 4, 4}, Case{glHorzLines, 5, 4}, Case{glVertLines, 4, 5}}) {
        SCOPED_TRACE(Integer(c.lines));
        GridOnForm f(333, 84);
        TgdGrid* g = f.grid;
        g->SetScrollBars(ssNone);
        g->SetGridLines(c.lines);
        g->SetRows(20);
        g->SetCols(10);
        g->SetFocus();
        f.Painted();
        ASSERT_EQ(g->GetClientHeight(), 84);
        ASSERT_EQ(g->GetClientWidth(), 333);
        EXPECT_EQ(g->FullVisibleRowCount(), c.rows);
        EXPECT_EQ(g->FullVisibleColCount(), c.cols);
        for (Integer row = 2; row <= 6; ++row) {
            plat::test::PressKeys("Down");
            EXPECT_EQ(g->GetCurrentDataRow(), row);
            EXPECT_EQ(g->GetTopRow(), IntMax(1, row - c.rows + 1)) << "onto row " << row;
        }
        plat::test::PressKeys("Ctrl+End");
        EXPECT_EQ(g->GetCurrentDataCol(), 10);
        EXPECT_EQ(g->GetLeftCol(), 10 - c.cols + 1);
        EXPECT_EQ(g->GetTopRow(), 20 - c.rows + 1);
    }
}

TEST(GDGridScroll, TheRowsAndColumnsThatFitTheView)
{
    // No scroll bars, a heading of 30 and one fixed row of 30 over a client 310 high: 250
    // pixels of data rows. Rows of 30, row 5 of 60, row 3 hidden. A row bar of 40 and one
    // fixed column of 50 across 400: 310 pixels of data columns of 50, column 4 of 100,
    // column 3 hidden.
    GridOnForm f(400, 310);
    TgdGrid* g = f.grid;
    g->SetScrollBars(ssNone);
    g->SetRows(20);
    g->SetCols(20);
    g->SetDefaultRowHeight(30);
    g->SetHeadingHeight(30);
    g->SetRowBarWidth(40);
    g->SetDefaultColWidth(50);
    g->SetFixedRowCount(1);
    g->SetFixedColCount(1);
    g->SetRowHeights(5, 60);
    g->SetRowVisible(3, false);
    g->SetColWidths(4, 100);
    g->GetCol(Variant(Integer(3)))->SetVisible(false);
    f.Painted();
    ASSERT_EQ(g->GetClientHeight(), 310);
    ASSERT_EQ(g->GetClientWidth(), 400);
    // From row 2: 2, hidden 3, 4, 5 (60) and 6..9 fill the 250 pixels but 10; row 10 is cut.
    EXPECT_EQ(g->FullRowsFrom(2), 8);
    EXPECT_EQ(g->GetLastRowInViewFrom(2), 10);
    EXPECT_EQ(g->FullRowsFrom(12), 8);
    EXPECT_EQ(g->GetLastRowInViewFrom(12), 20);
    EXPECT_EQ(g->GetLastRowInViewFrom(20), 20);
    // From column 2: 2, hidden 3, 4 (100), 5..7 fill 300 of the 310 pixels; column 8 is cut.
    EXPECT_EQ(g->FullColsFrom(2), 6);
    EXPECT_EQ(g->LastColInView(2), 8);

    g->SetTopRow(7);
    g->SetLeftCol(6);
    // Above row 7: 6, 5 (60), 4, hidden 3, 2 and no further than the fixed row: four rows of
    // 150 pixels. Below it: eight rows of 30 in 250.
    EXPECT_EQ(g->RowsFittingAbove(), 4);
    EXPECT_EQ(g->RowsFittingBelow(), 8);
    // Left of column 6: 5, 4 (100), hidden 3, 2: three columns of 200. Right of it: six of 50
    // in 310.
    EXPECT_EQ(g->ColsFittingLeft(), 3);
    EXPECT_EQ(g->ColsFittingRight(), 6);
    // Nearer the top only what lies between counts; a tall row cut off ends the count.
    g->SetTopRow(4);
    ASSERT_EQ(g->GetTopRow(), 4);
    EXPECT_EQ(g->RowsFittingAbove(), 1);
    g->SetRowHeights(4, 300);
    EXPECT_EQ(g->RowsFittingBelow(), 0);
}
