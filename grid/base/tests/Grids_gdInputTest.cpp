// The base grid's input: the sizing zones and drags, drag selection with automatic
// scrolling, moving rows, failures in the press handler, its timer beside others, the key
// map, and the in-place editor.
#include "GridTestSupport.h"
#include "grid/base/Grids_gdInplaceEdit.h"

#include <gtest/gtest.h>

using namespace gridtest;
using namespace plat::test;

namespace {

TGridCoord CurrentOf(TCustomGrid_gd* g) { return {g->GetCol(), g->GetRow()}; }
TGridCoord TopLeftOf(TCustomGrid_gd* g) { return {g->GetLeftCol(), g->GetTopRow()}; }

// Columns of 64 and rows of 24 with lines of 1: column 1 ends at 129, row 1 at 49.
TEST(GridInput, SizingZones)
{
    GridOnForm f(320, 120);
    TTestGrid* g = f.grid;
    struct Case {
        Integer lineWidth;
        TGridOptions sizing;
        Integer x, y;
        TGridState state;
        Integer index;
    };
    const TGridOptions cols{optColSizing}, rows{optRowSizing};
    const Case cases[] = {
        {1, cols, 125, 10, gstNormal, -1},
        {1, cols, 126, 10, gstColSizing, 1},   // 3 before the boundary at 129
        {1, cols, 129, 10, gstColSizing, 1},
        {1, cols, 133, 10, gstColSizing, 1},   // 4 after it
        {1, cols, 134, 10, gstNormal, -1},
        {1, cols, 128, 40, gstNormal, -1},     // not in a data row
        {1, cols, 61, 10, gstNormal, -1},      // the fixed column's boundary is never sized
        {1, rows, 10, 46, gstRowSizing, 1},
        {1, rows, 10, 53, gstRowSizing, 1},
        {1, rows, 10, 54, gstNormal, -1},
        {1, rows, 100, 49, gstNormal, -1},     // rows are sized in the fixed column only
        {1, rows, 128, 10, gstNormal, -1},     // column sizing is off
        {3, cols, 129, 10, gstColSizing, 1},   // boundary at 131: 2 before ..
        {3, cols, 136, 10, gstColSizing, 1},   // .. 5 after
        {3, cols, 137, 10, gstNormal, -1},
    };
    for (const Case& c : cases) {
        g->SetGridLineWidth(c.lineWidth);
        g->SetOptions(TGridOptions::FromMask(0x001F) + c.sizing);
        GridMetrics m;
        g->ComputeMetrics(m);
        TGridState state;
        Integer index = 99, pos = 0, ofs = 0;
        g->HitTestSizing(c.x, c.y, m, state, index, pos, ofs);
        EXPECT_EQ(state, c.state) << c.x << "," << c.y << " line " << c.lineWidth;
        EXPECT_EQ(index, c.index) << c.x << "," << c.y << " line " << c.lineWidth;
        EXPECT_EQ(g->IsSizingPoint(c.x, c.y), c.state != gstNormal);
        // A form designer asks the same through its hit-test message.
        EXPECT_EQ(g->Perform(CM_DESIGNHITTEST, 0, PointToLParam(c.x, c.y)) != 0, c.state != gstNormal);
    }
    // Over a boundary the split cursor shows.
    g->SetGridLineWidth(1);
    g->SetOptions(TGridOptions::FromMask(0x001F) + cols);
    MoveTo(g, {128, 10});
    EXPECT_EQ(GetCursor(), Screen->GetCursors(crHSplit));
    MoveTo(g, {100, 10});
    EXPECT_NE(GetCursor(), Screen->GetCursors(crHSplit));
}

TEST(GridInput, DraggingABoundarySizesTheColumn)
{
    struct Case {
        Integer pressX, releaseX;   // measured from the grid's leading edge
        Integer width;
    };
    // Column 1 ends at 129. Pressed 1 pixel before it: the new width is release + 1 - 65;
    // a release where the press was leaves the width as it is, whichever side of the
    // boundary the press was on.
    const Case cases[] = {{128, 150, 86}, {128, 66, 2}, {128, 65, 64}, {128, 40, 64},
                          {127, 127, 64}, {131, 131, 64}, {127, 137, 74}};
    for (TBiDiMode mode : {bdLeftToRight, bdRightToLeft}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << (mode == bdRightToLeft ? "right to left " : "")
                                            << c.pressX << " -> " << c.releaseX);
            GridOnForm f(320, 120);
            TTestGrid* g = f.grid;
            g->SetBiDiMode(mode);
            g->SetOptions(g->GetOptions() + optColSizing);
            f.Painted();
            // Right to left, the leading edge is the right one.
            auto at = [&](Integer x) {
                return f.Screen(mode == bdRightToLeft ? g->GetClientWidth() - x : x, 10);
            };
            Picture before = Snapshot(g);
            MouseDown(at(c.pressX));
            EXPECT_EQ(g->GetGridState(), gstColSizing);
            MoveMouse(at(c.releaseX));
            MouseUp(at(c.releaseX));
            EXPECT_EQ(g->GetGridState(), gstNormal);
            EXPECT_EQ(g->GetColWidths(1), c.width);
            if (c.width == 64) {
                Picture after = Snapshot(g);
                EXPECT_EQ(before.px, after.px) << "the sizing line is erased";
            }
        }
    }
}

TEST(GridInput, DragSelectionBelowTheGridExtendsOneRowPerTick)
{
    GridOnForm f(320, 120);
    TTestGrid* g = f.grid;
    g->SetRowCount(20);
    MouseDown(f.Screen(100, 30));
    EXPECT_EQ(g->GetGridState(), gstSelecting);
    MoveMouse(f.Screen(100, 150));
    std::vector<Integer> anchors, tops;
    for (int tick = 0; tick < 4; ++tick) {
        Advance(TCustomGrid_gd::AutoScrollInterval);
        anchors.push_back(g->GetAnchor().Y);
        tops.push_back(g->GetTopRow());
    }
    EXPECT_EQ(anchors, (std::vector<Integer>{2, 3, 4, 5}));
    EXPECT_EQ(tops, (std::vector<Integer>{1, 1, 2, 3}));
    EXPECT_EQ(CurrentOf(g), (TGridCoord{1, 1}));
    MouseUp(f.Screen(100, 150));
    EXPECT_EQ(g->GetGridState(), gstNormal);
    Advance(5 * TCustomGrid_gd::AutoScrollInterval);
    EXPECT_EQ(g->GetAnchor().Y, 5);
    EXPECT_EQ(g->GetSelection(), (TGridRect{1, 1, 1, 5}));
}

TEST(GridInput, MovingARow)
{
    GridOnForm f(320, 120);
    TTestGrid* g = f.grid;
    g->SetOptions(g->GetOptions() + optRowMoving);
    Integer presses = 0;
    g->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, Integer, Integer) { ++presses; };

    // Refused by the begin hook: nothing starts, the press is still reported.
    g->OnBeginRowDrag = [](Integer&, Integer&) { return false; };
    MouseDown(f.Screen(10, 60));
    EXPECT_EQ(g->GetGridState(), gstNormal);
    EXPECT_EQ(presses, 1);
    MouseUp(f.Screen(10, 60));
    EXPECT_FALSE(KillTimer(g->GetHandle(), TCustomGrid_gd::AutoScrollTimerId));

    // Agreed: row 2 taken, the timer follows the mouse to row 3, the release moves it.
    g->OnBeginRowDrag = nullptr;
    Advance(GetDoubleClickTime() + 1);
    MouseDown(f.Screen(10, 60));
    EXPECT_EQ(g->GetGridState(), gstRowMoving);
    EXPECT_EQ(presses, 2);
    MoveMouse(f.Screen(10, 85));
    Advance(TCustomGrid_gd::AutoScrollInterval);
    MouseUp(f.Screen(10, 85));
    EXPECT_EQ(g->RowsMoved, (std::vector<std::pair<Integer, Integer>>{{2, 3}}));
    EXPECT_EQ(g->GetGridState(), gstNormal);

    // The end hook may refuse the move.
    g->OnEndRowDrag = [](Integer&, Integer&) { return false; };
    Advance(GetDoubleClickTime() + 1);
    MouseDown(f.Screen(10, 60));
    MoveMouse(f.Screen(10, 85));
    Advance(TCustomGrid_gd::AutoScrollInterval);
    MouseUp(f.Screen(10, 85));
    EXPECT_EQ(g->RowsMoved.size(), 1u);
}

struct Refused {};

// A press whose mouse-down handler fails leaves no mode, timer or mark behind, and the
// failure reaches the caller.
TEST(GridInput, AFailingPressHandlerLeavesTheGridNormal)
{
    GridOnForm f(320, 120);
    TTestGrid* g = f.grid;
    g->SetOptions(g->GetOptions() + optRowMoving);
    g->OnMouseDown = [](TObject*, TMouseButton, TShiftState, Integer, Integer) { throw Refused{}; };
    struct Case {
        const char* name;
        Integer x, y;
    };
    for (const Case& c : {Case{"moving a row", 10, 60}, Case{"selecting", 100, 60}}) {
        f.Painted();
        Picture before = Snapshot(g);
        EXPECT_THROW(g->MouseDown(mbLeft, {}, c.x, c.y), Refused) << c.name;
        EXPECT_EQ(g->GetGridState(), gstNormal) << c.name;
        EXPECT_FALSE(KillTimer(g->GetHandle(), TCustomGrid_gd::AutoScrollTimerId)) << c.name;
        if (c.x == 10) {
            EXPECT_EQ(before.px, Snapshot(g).px) << "the move mark is erased";
        }
    }
}

TEST(GridInput, TheAutoScrollTimerKeepsItsOwnId)
{
    GridOnForm f(320, 120);
    TTestGrid* g = f.grid;
    g->SetRowCount(20);
    HWND h = g->GetHandle();
    MouseDown(f.Screen(100, 30));
    MoveMouse(f.Screen(100, 150));
    // Another timer of the same window, started and killed while selecting.
    SetTimer(h, 1, 50, nullptr);
    Advance(TCustomGrid_gd::AutoScrollInterval);
    EXPECT_EQ(g->GetAnchor().Y, 2);
    EXPECT_EQ(g->TimerTicks[1], 1);
    KillTimer(h, 1);
    Advance(TCustomGrid_gd::AutoScrollInterval);
    EXPECT_EQ(g->GetAnchor().Y, 3);
    EXPECT_EQ(g->TimerTicks[1], 1);
    // Ending the selection kills only the grid's own timer; the other one's ticks move
    // nothing.
    SetTimer(h, 1, 50, nullptr);
    MouseUp(f.Screen(100, 150));
    Advance(100);
    EXPECT_EQ(g->TimerTicks[1], 3);
    EXPECT_EQ(g->GetAnchor().Y, 3);
    KillTimer(h, 1);
}

TEST(GridInput, KeyMap)
{
    // 20 rows; columns 1..3 and rows 1..3 are shown whole in the 320x120 client.
    struct Case {
        const char* name;
        TGridOptions extra;
        TGridCoord from;
        const char* keys;
        TGridCoord cell, topLeft;
    };
    const Case cases[] = {
        {"Down", {}, {1, 1}, "Down", {1, 2}, {1, 1}},
        {"Right into view", {}, {3, 1}, "Right", {4, 1}, {2, 1}},
        {"Ctrl+End", {}, {1, 1}, "Ctrl+End", {4, 19}, {2, 17}},
        {"Ctrl+Home", {}, {4, 19}, "Ctrl+Home", {1, 1}, {1, 1}},
        {"Tab wraps to the next row", {optTabs}, {4, 1}, "Tab", {1, 2}, {1, 1}},
        {"Tab wraps to the first row", {optTabs}, {4, 19}, "Tab", {1, 1}, {1, 1}},
        {"Shift+Tab wraps back", {optTabs}, {1, 2}, "Shift+Tab", {4, 1}, {2, 1}},
        {"Shift+Tab wraps to the last row", {optTabs}, {1, 1}, "Shift+Tab", {4, 19}, {2, 17}},
        {"PgDn", {}, {1, 1}, "PgDn", {1, 3}, {1, 3}},
        {"PgUp", {}, {1, 5}, "PgUp", {1, 3}, {1, 1}},
        {"Ctrl+PgDn", {}, {1, 1}, "Ctrl+PgDn", {1, 3}, {1, 1}},
        {"Ctrl+Down scrolls only", {}, {1, 1}, "Ctrl+Down", {1, 1}, {1, 2}},
        {"Ctrl+Right a page", {}, {1, 1}, "Ctrl+Right", {3, 1}, {2, 1}},
        {"Home", {}, {3, 2}, "Home", {1, 2}, {1, 1}},
        {"End", {}, {1, 2}, "End", {4, 2}, {2, 1}},
        {"rows: Right goes down", {optRowSelect}, {1, 2}, "Right", {1, 3}, {1, 1}},
        {"rows: Home", {optRowSelect}, {1, 3}, "Home", {1, 1}, {1, 1}},
        {"rows: End", {optRowSelect}, {1, 1}, "End", {1, 19}, {1, 17}},
        {"rows: Ctrl+Right does nothing", {optRowSelect}, {1, 1}, "Ctrl+Right", {1, 1}, {1, 1}},
    };
    for (const Case& c : cases) {
        GridOnForm f(320, 120);
        TTestGrid* g = f.grid;
        g->SetRowCount(20);
        g->SetOptions(g->GetOptions() + c.extra);
        g->FocusCellAt(c.from.X, c.from.Y, true);
        PressKeys(c.keys);
        EXPECT_EQ(CurrentOf(g), c.cell) << c.name;
        EXPECT_EQ(TopLeftOf(g), c.topLeft) << c.name;
        if (c.extra.Contains(optRowSelect)) {
            EXPECT_EQ(g->GetSelection(), (TGridRect{1, c.cell.Y, 4, c.cell.Y})) << c.name;
        }
    }
    // Shift+Tab moves back as Shift+Left does: the anchor stays, the selection spans both.
    const struct {
        const char* keys;
        TGridCoord from;
        TGridRect selection;
    } tabs[] = {
        {"Shift+Tab", {3, 2}, {2, 2, 3, 2}},
        {"Shift+Tab", {1, 2}, {1, 1, 4, 2}},   // wraps to the row above
        {"Tab", {3, 2}, {4, 2, 4, 2}},
    };
    for (const auto& t : tabs) {
        GridOnForm f(320, 120);
        TTestGrid* g = f.grid;
        g->SetOptions(g->GetOptions() + optTabs);
        g->FocusCellAt(t.from.X, t.from.Y, true);
        PressKeys(t.keys);
        EXPECT_EQ(g->GetSelection(), t.selection) << t.keys << " from " << t.from.X << "," << t.from.Y;
    }
    // Shift extends the selection; a refused key does nothing.
    GridOnForm f(320, 120);
    TTestGrid* g = f.grid;
    PressKeys("Shift+Down");
    PressKeys("Shift+Right");
    EXPECT_EQ(g->GetSelection(), (TGridRect{1, 1, 2, 2}));
    PressKeys("Down");
    EXPECT_EQ(g->GetSelection(), (TGridRect{2, 3, 2, 3}));
}

// ---- the in-place editor -----------------------------------------------------------------

// A grid editing in place, its cells holding the given texts (an editor that always
// shows opens with the options).
struct EditorGrid : GridOnForm {
    explicit EditorGrid(TGridOptions extra = {}, std::map<std::pair<Integer, Integer>, String> texts = {})
        : GridOnForm(320, 120)
    {
        grid->Texts = std::move(texts);
        grid->SetOptions(grid->GetOptions() + optEditing + extra);
    }
    TInplaceEdit* Editor() { return grid->GetInplaceEditor(); }
    bool EditorShown() { return Editor() && IsWindowVisible(Editor()->GetHandle()); }
    std::pair<Integer, Integer> Sel()
    {
        DWORD a = 0, b = 0;
        SendMessage(Editor()->GetHandle(), EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
        return {Integer(a), Integer(b)};
    }
};

TEST(GridEditor, TypingOpensTheEditorOverTheCell)
{
    EditorGrid f;
    TTestGrid* g = f.grid;
    g->Texts[{1, 1}] = "old";
    EXPECT_EQ(SendMessage(g->GetHandle(), WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS | DLGC_WANTCHARS);
    TypeText("x中");
    ASSERT_TRUE(f.EditorShown());
    EXPECT_TRUE(g->GetEditorMode());
    EXPECT_EQ(f.Editor()->GetText(), "x中");   // the typed text replaced the selected text
    EXPECT_EQ((g->Texts[{1, 1}]), "x中");
    TRect cell = g->CellRect(1, 1);
    EXPECT_EQ(f.Editor()->GetBoundsRect(), cell);
    // Moving on stores the text and hides the editor; the next cell opens with its own.
    g->Texts[{2, 1}] = "next";
    PressKeys("Down");
    EXPECT_EQ(CurrentOf(g), (TGridCoord{1, 2}));
    EXPECT_FALSE(f.EditorShown());
    g->FocusCellAt(2, 1, true);
    PressKeys("F2");
    ASSERT_TRUE(f.EditorShown());
    EXPECT_EQ(f.Editor()->GetText(), "next");
    EXPECT_EQ(f.Sel(), std::make_pair(4, 4));   // F2 leaves the caret at the end
}

TEST(GridEditor, MaximumLengthMinusOneMakesTheCellReadOnly)
{
    EditorGrid f;
    TTestGrid* g = f.grid;
    g->MaxLength = -1;
    g->Texts[{1, 1}] = "keep";
    TypeText("x");
    ASSERT_TRUE(f.EditorShown());
    EXPECT_FALSE(g->GetEditorModifiable());
    PressKeys("End");
    PressKeys("Backspace");
    PressKeys("Delete");
    PressKeys("Shift+Insert");
    TypeText("yz");
    EXPECT_EQ(f.Editor()->GetText(), "keep");
    EXPECT_EQ((g->Texts[{1, 1}]), "keep");
}

TEST(GridEditor, KeysInTheEditor)
{
    struct Case {
        const char* name;
        TGridOptions extra;
        const char* keys;
        TGridCoord cell;   // the grid's current cell afterwards
        bool editing;
    };
    // The editor is open on (2, 2) holding "ab", the caret at its start.
    const Case cases[] = {
        {"Left at the start stays in the editor", {}, "Left", {2, 2}, true},
        {"Left at the start moves on when the editor always shows", {optAlwaysShowEditor}, "Left", {1, 2}, true},
        {"Ctrl+Left moves on", {optAlwaysShowEditor}, "Ctrl+Left", {1, 2}, true},
        {"Right inside the text stays", {optAlwaysShowEditor}, "Right", {2, 2}, true},
        {"Down goes to the grid", {}, "Down", {2, 3}, false},
        {"Tab goes to the grid", {optTabs}, "Tab", {3, 2}, false},
        {"Enter closes the editor", {}, "Enter", {2, 2}, false},
    };
    for (const Case& c : cases) {
        EditorGrid f(c.extra);
        TTestGrid* g = f.grid;
        g->Texts[{2, 2}] = "ab";
        g->FocusCellAt(2, 2, true);
        g->ShowEditor();
        ASSERT_TRUE(f.EditorShown()) << c.name;
        SendMessage(f.Editor()->GetHandle(), EM_SETSEL, 0, 0);
        PressKeys(c.keys);
        EXPECT_EQ(CurrentOf(g), c.cell) << c.name;
        EXPECT_EQ(g->GetEditorMode(), c.editing) << c.name;
    }
}

TEST(GridEditor, EnterTogglesSelectingAllWhenTheEditorAlwaysShows)
{
    EditorGrid f({optAlwaysShowEditor}, {{{1, 1}, "abc"}});
    ASSERT_TRUE(f.EditorShown());
    EXPECT_EQ(f.Sel(), std::make_pair(0, 3));
    PressKeys("Enter");
    EXPECT_EQ(f.Sel(), std::make_pair(3, 3));
    PressKeys("Enter");
    EXPECT_EQ(f.Sel(), std::make_pair(0, 3));
    EXPECT_EQ(f.Editor()->GetText(), "abc");
}

TEST(GridEditor, APressRightAfterTheOpeningPressIsADoubleClick)
{
    EditorGrid f;
    TTestGrid* g = f.grid;
    Integer doubles = 0;
    g->OnDblClick = [&](TObject*) { ++doubles; };
    // The press on the current cell opens the editor over it; the next press lands on it.
    Click(g, {100, 35});
    ASSERT_TRUE(f.EditorShown());
    Advance(100);
    Click(g, {100, 35});
    EXPECT_EQ(doubles, 1);
    // Later presses are single clicks again.
    Advance(GetDoubleClickTime() + 1);
    Click(g, {100, 35});
    EXPECT_EQ(doubles, 1);
}

} // namespace

// Sizes far beyond any screen (read from a form file, say) are held at the largest line
// size and do not overflow the grid's position sums: the grid paints, answers hit tests
// and moves with the keys and mouse. The point (200, 50) lies in
// the cell named by each case (-1 where no cell is there), inside its rectangle unless
// it falls on a grid line.
TEST(GridInput, HugeSizesKeepTheGridWorking)
{
    constexpr Integer Huge = 2147483647;
    struct Case {
        const char* name;
        std::function<void(TTestGrid*)> set;
        TGridCoord hit;
        bool onLine;
    };
    const Case cases[] = {
        {"one width", [](TTestGrid* g) { g->SetColWidths(2, Huge); }, {2, 2}, false},
        {"widths from a form",
         [](TTestGrid* g) {
             FromText("object Grid: TTestGrid\n  ColWidths = (\n    64\n    64\n    2147483647\n    64\n"
                      "    64)\nend\n",
                      g);
         },
         {2, 2}, false},
        {"fixed widths",
         [](TTestGrid* g) {
             g->SetFixedCols(3);
             for (Integer i = 0; i < 3; ++i)
                 g->SetColWidths(i, 2000000000);
         },
         {0, 2}, false},
        {"negative widths",
         [](TTestGrid* g) {
             for (Integer i = 0; i < 5; ++i)
                 g->SetColWidths(i, -Huge);
         },
         {-1, -1}, false},
        {"default width", [](TTestGrid* g) { g->SetDefaultColWidth(2000000000); }, {0, 2}, false},
        {"default height", [](TTestGrid* g) { g->SetDefaultRowHeight(2000000000); }, {3, 0}, false},
        {"line width", [](TTestGrid* g) { g->SetGridLineWidth(2000000000); }, {0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridOnForm f(320, 120);
        TTestGrid* g = f.grid;
        g->SetRowCount(20);
        g->SetOptions(g->GetOptions() + optColSizing + optRowSizing);
        c.set(g);
        g->Invalidate();
        f.Painted();
        TGridCoord hit = g->MouseCoord(200, 50);
        EXPECT_EQ(hit, c.hit);
        if (hit.X >= 0 && !c.onLine) {
            TRect r = g->CellRect(hit.X, hit.Y);
            EXPECT_TRUE(r.Left <= 200 && 200 < r.Right && r.Top <= 50 && 50 < r.Bottom)
                << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom;
        }
        MoveTo(g, {129, 10});
        MouseDown(f.Screen(129, 10));
        MoveMouse(f.Screen(200, 60));
        MouseUp(f.Screen(200, 60));
        PressKeys("Ctrl+End");
        EXPECT_EQ(CurrentOf(g), (TGridCoord{4, 19}));
        g->Invalidate();
        f.Painted();
        if (String(c.name) == "one width") {
            EXPECT_EQ(g->GetColWidths(2), MaxLineSize);
        }
    }
}
