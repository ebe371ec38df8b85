// Record navigation of a bound grid: the keys move past the records in view, the vertical
// scroll bar stands for a position among the records, and the settings a bound grid keeps.

#include "dbgrid/tests/DBEngineTestSupport.h"

#include "platform/rtti/TypInfo.h"
#include "platform/ui/WinApi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <utility>
#include <vector>

using namespace dbtest;

namespace {

// Exposes the row-resize report the grid sends after a row was sized.
// A grid that stands as the drop-down of another grid's combo when given an owner.
class DropDownGrid : public TgdDBGrid {
public:
    using TgdDBGrid::TgdDBGrid;
    TgdBaseGrid* GetOwnerBaseGrid() const override { return owner; }
    TgdBaseGrid* owner = nullptr;
};

class ResizingGrid : public TgdDBGrid {
public:
    using TgdDBGrid::TgdDBGrid;
    using TgdDBGrid::DoRowResizedNotify;
};

SCROLLINFO VertBar(TgdDBGrid* grid)
{
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    si.fMask = SIF_ALL;
    GetScrollInfo(grid->GetHandle(), SB_VERT, &si);
    return si;
}

}  // namespace

TEST(DBGridNavigate, RecordsThatFitTheClientArea)
{
    struct Case {
        Integer height;
        TgdGridLines lines;
        Integer rowHeight, records;
    } cases[] = {
        {100, glHorzLines, 14, 6},  // (100 + 1 - 15) / 14
        {98, glHorzLines, 14, 6},   // the horizontal line gives the last pixel
        {98, glVertLines, 14, 5},   // no horizontal line: 83 / 14
        {20, glBoth, 14, 1},        // at least one record
        {100, glHorzLines, 0, 86},  // a row height of 0 is taken as 1: nothing divides by 0
    };
    for (const auto& c : cases) {
        DBGridOnForm<> f(30, 300, c.height);
        f.grid->SetScrollBars(ssVertical);
        f.Bind();
        f.grid->SetHeadingHeight(15);
        f.grid->SetGridLines(c.lines);
        f.grid->SetDefaultRowHeight(c.rowHeight);
        ASSERT_EQ(f.grid->GetClientHeight(), c.height);
        EXPECT_EQ(f.grid->VisibleRecordCount(), c.records) << "height " << c.height << " lines " << int(c.lines);
    }
}

TEST(DBGridNavigate, AnUnsequencedDatasetShowsFivePositions)
{
    plat::test::PlatformScope platform;
    auto* form = new TForm(Application);
    auto* ds = new Unsequenced(form);
    FillArticles(*ds, 50);
    auto* src = new TDataSource(form);
    src->SetDataSet(ds);
    auto* grid = new TgdDBGrid(form);
    grid->SetBounds(0, 0, 300, 200);
    grid->SetParent(form);
    form->Show();
    plat::test::RunUntilIdle();
    grid->SetDataSource(src);
    struct Case {
        const char* where;
        std::function<void()> move;
        Integer pos;
    } cases[] = {
        {"first", [&] { ds->First(); }, 1},
        {"middle", [&] { ds->SetRecNo(25); }, 3},
        {"last", [&] { ds->Last(); }, 5},
        {"back to the first", [&] { ds->First(); }, 1},
    };
    for (const auto& c : cases) {
        c.move();
        plat::test::RunUntilIdle();
        const SCROLLINFO si = VertBar(grid);
        EXPECT_EQ(si.nMin, 1) << c.where;
        EXPECT_EQ(si.nMax, 5) << c.where;
        EXPECT_EQ(si.nPos, c.pos) << c.where;
    }
}

TEST(DBGridNavigate, ASequencedDatasetShowsItsRecordNumber)
{
    DBGridOnForm<> f(100, 300, 200);
    f.grid->SetScrollBars(ssVertical);
    f.grid->SetHeadingHeight(15);
    f.grid->SetGridLines(glHorzLines);
    f.grid->SetDefaultRowHeight(14);
    f.grid->SetHeight(15 + 6 * 15 + 5);
    f.Bind();
    plat::test::RunUntilIdle();
    ASSERT_EQ(f.grid->FullVisibleRowCount(), 6);
    f.ds->SetRecNo(40);
    plat::test::RunUntilIdle();
    ASSERT_EQ(f.grid->GetTopRow(), 1);
    const SCROLLINFO si = VertBar(f.grid);
    EXPECT_EQ(si.nMin, 1);
    EXPECT_EQ(si.nMax, 105);
    EXPECT_EQ(si.nPos, 40);
}

// Down on the last record appends only in an editing grid with AutoInsert on a dataset that
// takes records; a drop-down grid never does.
TEST(DBGridNavigate, DownOnTheLastRecordAppendsWhenAllowed)
{
    struct Case {
        TgdGridMode mode;
        bool autoInsert, readOnly, dropDown, appends;
    } cases[] = {
        {gmEdit, true, false, false, true},
        {gmEdit, false, false, false, false},
        {gmEdit, true, true, false, false},
        {gmEdit, true, false, true, false},
        {gmBrowse, true, false, false, false},
        {gmListBox, true, false, false, false},
    };
    for (const auto& c : cases) {
        DBGridOnForm<DropDownGrid> f(12);
        TgdGrid owner(f.form);
        if (c.dropDown)
            f.grid->owner = &owner;
        f.grid->SetGridMode(c.mode);
        f.grid->SetAutoInsert(c.autoInsert);
        f.ds->SetReadOnly(c.readOnly);
        f.Bind();
        f.grid->SetFocus();
        f.ds->Last();
        plat::test::RunUntilIdle();
        plat::test::PressKeys("Down");
        const std::string which = Format("mode %d autoInsert %d readOnly %d dropDown %d",
                                         {int(c.mode), int(c.autoInsert), int(c.readOnly), int(c.dropDown)});
        EXPECT_EQ(f.ds->GetState(), c.appends ? dsInsert : dsBrowse) << which;
        if (c.appends)
            EXPECT_EQ(f.grid->GetCurrentBookmark(), f.ds->GetBookmark()) << which;
        else
            EXPECT_EQ(f.ds->GetRecNo(), 12) << which;
        f.ds->Cancel();
        EXPECT_EQ(f.ds->GetRecordCount(), 12) << which;
    }
}

// The appended record's life by keys: Down on it while empty stays, Escape cancels the
// append, Tab on the last column wraps into a new record at the first tab column, and a
// record typed into is posted when Down leaves it for the next new one.
TEST(DBGridNavigate, AppendedRecordByKeys)
{
    DBGridOnForm<> f(5);
    EditAtTheLastRecord(f);

    plat::test::PressKeys("Down");
    ASSERT_EQ(f.ds->GetState(), dsInsert);
    plat::test::PressKeys("Down");
    EXPECT_EQ(f.ds->GetState(), dsInsert);
    plat::test::PressKeys("Escape");
    EXPECT_EQ(f.ds->GetState(), dsBrowse);
    EXPECT_EQ(f.ds->GetRecordCount(), 5);
    EXPECT_EQ(f.ds->GetRecNo(), 5);
    EXPECT_EQ(f.grid->GetCurrentBookmark(), f.ds->GetBookmark());

    plat::test::PressKeys("Ctrl+Right");
    plat::test::PressKeys("Tab");
    ASSERT_EQ(f.ds->GetState(), dsInsert);
    EXPECT_EQ(f.grid->GetCurrentDataCol(), 1);
    f.ds->FieldByName("Code")->SetAsString("C06");
    plat::test::PressKeys("Down");
    EXPECT_EQ(f.ds->GetRecordCount(), 6);
    EXPECT_EQ(f.ds->GetState(), dsInsert);
    plat::test::PressKeys("Escape");
    EXPECT_EQ(f.ds->GetRecordCount(), 6);
    EXPECT_EQ(f.ds->FieldByName("Code")->GetAsString(), "C06");
}

TEST(DBGridNavigate, SettingsABoundGridKeeps)
{
    DBGridOnForm<ResizingGrid> f(20);
    ASSERT_EQ(f.grid->GetRowChangedIndicator(), riOn);
    f.Bind();
    EXPECT_EQ(f.grid->GetRowChangedIndicator(), riAutoReset) << "binding";
    f.grid->SetGridMode(gmEdit);
    f.grid->SetGridMode(gmEditInsert);
    EXPECT_EQ(f.grid->GetGridMode(), gmEdit);
    EXPECT_EQ(f.grid->GetRows(), f.grid->VisibleRecordCount()) << "no insert row";
    // riOn becomes riAutoReset on a bound grid whichever way it is set; unbound it stays.
    const std::vector<std::pair<const char*, std::function<void(TgdDBGrid*)>>> ways = {
        {"setter", [](TgdDBGrid* g) { g->SetRowChangedIndicator(riOn); }},
        {"published by name", [](TgdDBGrid* g) { SetEnumProp(g, "RowChangedIndicator", "riOn"); }},
        {"published by value", [](TgdDBGrid* g) { SetPropValue(g, "RowChangedIndicator", Variant(Integer(riOn))); }},
    };
    for (const auto& [way, set] : ways) {
        f.grid->SetRowChangedIndicator(riOff);
        set(f.grid);
        EXPECT_EQ(f.grid->GetRowChangedIndicator(), riAutoReset) << way;
    }
    std::vector<Integer> resized;
    f.grid->OnRowResized = [&](TObject*, Integer dataRow) { resized.push_back(dataRow); };
    f.grid->DoRowResizedNotify(3);
    f.grid->DoRowResizedNotify(0);
    EXPECT_EQ(resized, (std::vector<Integer>{-1, 0}));

    // Unbound, the plain grid's settings apply.
    f.grid->SetDataSource(nullptr);
    for (const auto& [way, set] : ways) {
        f.grid->SetRowChangedIndicator(riOff);
        set(f.grid);
        EXPECT_EQ(f.grid->GetRowChangedIndicator(), riOn) << way;
    }
    f.grid->SetGridMode(gmEditInsert);
    EXPECT_EQ(f.grid->GetGridMode(), gmEditInsert);
    resized.clear();
    f.grid->DoRowResizedNotify(3);
    EXPECT_EQ(resized, (std::vector<Integer>{3}));
}

TEST(DBGridNavigate, TopLeftIsReportedWhenTheTopRecordChanges)
{
    DBGridOnForm<> f(30);
    f.grid->SetGridMode(gmListBox);
    f.Bind();
    f.grid->SetFocus();
    plat::test::RunUntilIdle();
    std::vector<Variant> tops;
    f.grid->OnTopLeftChanged = [&](TObject*, Integer, const Variant&, Integer, const Variant& top, bool) {
        tops.push_back(top);
    };
    const Integer page = f.grid->FullVisibleRowCount();
    ASSERT_GT(page, 2);
    for (Integer k = 1; k < page; ++k)
        plat::test::PressKeys("Down");
    EXPECT_TRUE(tops.empty()) << "the current row moved inside the view";
    plat::test::PressKeys("Down");
    ASSERT_EQ(tops.size(), 1u);
    EXPECT_EQ(VarToStr(tops[0]), f.BookmarkOf(2));
    plat::test::PressKeys("Up");
    EXPECT_EQ(tops.size(), 1u) << "the top record stays while the current row moves up";
}

TEST(DBGridNavigate, LookupKeysWalkEveryRecord)
{
    plat::test::Picture byKeys, moved;
    {
    DBGridOnForm<> f(50);
    f.grid->SetGridMode(gmListBox);
    f.grid->SetRowSelectMode(rsSingle);
    f.Bind();
    f.grid->SetFocus();
    plat::test::RunUntilIdle();
    const Integer page = f.grid->FullVisibleRowCount();
    for (Integer k = 1; k <= 60; ++k) {
        plat::test::PressKeys("Down");
        const Integer expected = IntMin(k + 1, 50);
        ASSERT_EQ(f.ds->GetRecNo(), expected) << "press " << k;
        EXPECT_EQ(f.grid->GetCurrentBookmark(), f.BookmarkOf(expected)) << "press " << k;
        const Integer row = f.grid->GetCurrentDataRow();
        for (Integer r = 1; r <= f.grid->GetRows(); ++r)
            EXPECT_EQ(f.grid->GetRowSelected(r), r == row) << "press " << k << " row " << r;
        const Integer top = IntMax(1, expected - page + 1);
        EXPECT_EQ(f.Cell(1, 1), Format("C%.2d", {top})) << "press " << k;
    }
    struct Case {
        const char* keys;
        Integer recNo;
    } cases[] = {{"PgUp", 50 - page}, {"Ctrl+Up", 1}, {"Up", 1}, {"PgDn", 1 + page}, {"Ctrl+Down", 50}};
    for (const auto& c : cases) {
        plat::test::PressKeys(c.keys);
        EXPECT_EQ(f.ds->GetRecNo(), c.recNo) << c.keys;
        EXPECT_EQ(f.grid->GetCurrentBookmark(), f.ds->GetBookmark()) << c.keys;
    }
    byKeys = f.Snap();
    }
    {
        DBGridOnForm<> g(50);
        g.grid->SetGridMode(gmListBox);
        g.grid->SetRowSelectMode(rsSingle);
        g.Bind();
        g.grid->SetFocus();
        g.ds->Last();
        moved = g.Snap();
    }
    // The last page looks as when the dataset itself was moved there.
    ASSERT_EQ(byKeys.width, moved.width);
    ASSERT_EQ(byKeys.height, moved.height);
    EXPECT_TRUE(byKeys.px == moved.px);
}

// Tab, Shift+Tab, Ctrl+Home and Ctrl+End move cell by cell through the records: past the
// window's last row the dataset moves, and the column follows the key.
TEST(DBGridNavigate, CellKeysCrossRecords)
{
    DBGridOnForm<> f(30);
    f.grid->SetGridMode(gmEdit);
    f.grid->SetTabRowWrap(true);
    f.grid->SetAutoInsert(false);
    f.Bind();
    f.grid->SetFocus();
    plat::test::RunUntilIdle();
    const Integer page = f.grid->FullVisibleRowCount();
    struct Case {
        const char* keys;
        Integer recNo, dataCol;
    } cases[] = {
        {"Tab", 1, 2},
        {"Tab", 1, 3},
        {"Tab", 2, 1},               // the last column wraps to the next record
        {"Shift+Tab", 1, 3},         // and back
        {"Ctrl+End", 30, 3},         // the last record, far outside the window
        {"Tab", 30, 3},              // nothing follows the last record and nothing is appended
        {"Ctrl+Home", 1, 1},
        {"Shift+Tab", 1, 1},         // nothing before the first
    };
    for (const auto& c : cases) {
        plat::test::PressKeys(c.keys);
        EXPECT_EQ(f.ds->GetRecNo(), c.recNo) << c.keys;
        EXPECT_EQ(f.grid->GetCurrentDataCol(), c.dataCol) << c.keys;
        EXPECT_EQ(f.grid->GetCurrentBookmark(), f.ds->GetBookmark()) << c.keys;
    }
    EXPECT_EQ(f.ds->GetRecordCount(), 30);
    // Tab wrapping at the window's last row scrolls the next record into it.
    for (Integer k = 1; k < page; ++k)
        plat::test::PressKeys("Down");
    plat::test::PressKeys("Ctrl+Right");
    plat::test::PressKeys("Tab");
    EXPECT_EQ(f.ds->GetRecNo(), page + 1);
    EXPECT_EQ(f.Cell(1, f.grid->GetCurrentDataRow()), Format("C%.2d", {page + 1}));
    EXPECT_EQ(f.Cell(1, 1), "C02");
    // Without wrapping the record stays.
    f.grid->SetTabRowWrap(false);
    plat::test::PressKeys("Ctrl+Right");
    plat::test::PressKeys("Tab");
    EXPECT_EQ(f.ds->GetRecNo(), page + 1);
}

// Escape cancels the dataset's edit; an empty appended record cannot be left downwards.
TEST(DBGridNavigate, EscapeCancelsAndAnEmptyAppendedRecordStays)
{
    DBGridOnForm<> f(5);
    f.grid->SetGridMode(gmEdit);
    f.Bind();
    f.grid->SetFocus();
    plat::test::RunUntilIdle();
    f.ds->Edit();
    f.ds->FieldByName("Name")->SetAsString("changed");
    plat::test::PressKeys("Escape");
    EXPECT_EQ(f.ds->GetState(), dsBrowse);
    EXPECT_EQ(f.ds->FieldByName("Name")->GetAsString(), "Name 1");

    EXPECT_TRUE(f.grid->CanLeaveRecord());
    f.ds->Append();
    EXPECT_FALSE(f.grid->CanLeaveRecord());
    f.ds->FieldByName("Code")->SetAsString("C06");
    EXPECT_TRUE(f.grid->CanLeaveRecord());
    plat::test::PressKeys("Escape");
    EXPECT_EQ(f.ds->GetRecordCount(), 5);
}

// A move of one record past the window's edge, by the dataset or by a key, moves the rows
// in view instead of drawing them all again; the picture is the same as a full repaint.
TEST(DBGridNavigate, OneRecordPastTheEdgeScrollsTheRows)
{
    DBGridOnForm<> f(50);
    f.grid->SetGridMode(gmListBox);
    f.grid->SetRowSelectMode(rsSingle);
    f.Bind();
    f.grid->SetFocus();
    plat::test::RunUntilIdle();
    const Integer page = f.grid->FullVisibleRowCount();
    for (Integer k = 1; k < page; ++k)
        plat::test::PressKeys("Down");
    for (Integer k = 1; k <= 4; ++k) {
        plat::test::RunUntilIdle();
        if (k % 2 == 1) {
            f.ds->Next();
        } else {
            Word key = VK_DOWN;
            f.grid->KeyDown(key, {});
        }
        ASSERT_EQ(f.ds->GetRecNo(), page + k);
        // Only the rows whose content changed wait for painting: the new bottom row and
        // the one the current record left.
        TRect dirty{};
        GetUpdateRect(f.grid->GetHandle(), &dirty, false);
        EXPECT_GE(dirty.Top, f.grid->CellRect(1, page - 1).Top - 1) << "move " << k;
        EXPECT_EQ(dirty.Bottom, f.grid->CellRect(1, page).Bottom + 1) << "move " << k;
        const plat::test::Picture scrolled = f.Snap();
        f.grid->Invalidate();
        const plat::test::Picture repainted = f.Snap();
        ASSERT_EQ(scrolled.width, repainted.width);
        EXPECT_TRUE(scrolled.px == repainted.px) << "move " << k;
        EXPECT_EQ(f.Cell(1, 1), Format("C%.2d", {k + 1}));
    }
}

namespace {

// The codes of the selected records, in selection order.
std::vector<String> SelectedCodes(const EngineGrid<>& e)
{
    std::vector<String> codes;
    TgdDBSelection* sel = e.grid->GetSelection();
    for (Variant v = sel->First(); !VarIsEmpty(v); v = sel->Next(v)) {
        auto it = e.codes.find(VarToStr(v));
        codes.push_back(it == e.codes.end() ? String("?") : it->second);
    }
    return codes;
}

}  // namespace

// In the browse state with records selected, the row keys take the selection along: the
// record reached is selected alone and anchors the next range, whichever source the grid has.
TEST(DBGridNavigate, BrowseKeysSelectTheRecordReachedAlone)
{
    struct Case {
        const char* keys;
        const char* reached;
    } cases[] = {{"Down", "C03"},      {"Up", "C01"},       {"PgDn", "C09"},     {"PgUp", "C01"},
                 {"Ctrl+Down", "C30"}, {"Ctrl+Up", "C01"},  {"Ctrl+End", "C30"}, {"Ctrl+Home", "C01"}};
    for (bool standard : {true, false})
        for (TgdGridMode mode : {gmBrowse, gmListBox})
            for (const Case& c : cases) {
                Form f;
                EngineGrid<> e(f.form, 30, 7);
                if (standard)
                    e.grid->SetDatasetType(dstStandard);
                e.grid->SetGridMode(mode);
                e.grid->SetRowSelectMode(rsMulti);
                e.grid->SetFocus();
                plat::test::RunUntilIdle();
                const String what = String(standard ? "standard " : "engine ") + (mode == gmBrowse ? "browse " : "list ") +
                                    c.keys;
                plat::test::Click(e.grid, CentreOf(e.grid, 0, 2));
                ASSERT_EQ(SelectedCodes(e), std::vector<String>{"C02"}) << what;
                ASSERT_EQ(e.Current(), "C02") << what;
                Integer events = 0;
                e.grid->OnSelectChanged = [&](TObject*, TgdSelectType, bool) { ++events; };
                plat::test::PressKeys(c.keys);
                EXPECT_EQ(e.Current(), c.reached) << what;
                EXPECT_EQ(SelectedCodes(e), std::vector<String>{c.reached}) << what;
                EXPECT_EQ(e.grid->GetSelectBaseBookmark(), e.BookmarkOf(c.reached)) << what;
                EXPECT_GE(events, 1) << what;
                for (Integer row = 1; row <= e.grid->GetRows(); ++row)
                    EXPECT_EQ(e.grid->GetRowSelected(row), e.Window()[size_t(row - 1)] == c.reached)
                        << what << " row " << row;
            }
}

// Over the engine source PgUp and PgDn scroll the window by a page and the current record
// keeps its line; at an end the window stops and the current row goes on as far as there
// are records.
TEST(DBGridNavigate, EnginePagesKeepTheCurrentLine)
{
    struct Case {
        std::vector<const char*> keys;
        const char* top;
        const char* current;
        Integer line;
    } cases[] = {
        {{"Down*15", "PgUp"}, "C03", "C09", 7},
        {{"Down*15", "PgDn"}, "C17", "C23", 7},
        {{"Down*15", "Up*3", "PgDn"}, "C17", "C20", 4},
        {{"Down*2", "PgDn"}, "C08", "C10", 3},
        {{"Down*2", "PgUp"}, "C01", "C01", 1},
        {{"Down*9", "PgUp"}, "C01", "C03", 3},
        {{"Down*25", "PgDn"}, "C24", "C30", 7},
        {{"Down*20", "Up*6", "PgDn"}, "C22", "C22", 1},
        {{"Down*20", "Up*6", "PgDn", "PgDn"}, "C24", "C29", 6},
        // The edges: read from the first (last) record, or reached within a window that
        // already holds it.
        {{"Down*15", "Ctrl+Up"}, "C01", "C01", 1},
        {{"Down*3", "Ctrl+Up"}, "C01", "C01", 1},
        {{"Down*15", "Ctrl+Down"}, "C24", "C30", 7},
        {{"Down*29", "Up*4", "Ctrl+Down"}, "C24", "C30", 7},
    };
    for (TgdGridMode mode : {gmEdit, gmListBox})
        for (const Case& c : cases) {
            Form f;
            EngineGrid<> e(f.form, 30, 7);
            e.grid->SetGridMode(mode);
            e.grid->SetFocus();
            plat::test::RunUntilIdle();
            String what = mode == gmEdit ? "edit:" : "list:";
            for (const char* keys : c.keys) {
                what += String(" ") + keys;
                const String k = keys;
                const auto star = k.find('*');
                const Integer times = star == String::npos ? 1 : StrToInt(k.substr(star + 1));
                for (Integer i = 0; i < times; ++i)
                    plat::test::PressKeys(k.substr(0, star));
            }
            EXPECT_EQ(e.grid->GetTopRow(), e.grid->GetFixedRows()) << what;
            EXPECT_EQ(e.Window().front(), c.top) << what;
            EXPECT_EQ(e.Current(), c.current) << what;
            EXPECT_EQ(e.grid->GetCurrentBookmark(), e.BookmarkOf(c.current)) << what;
            EXPECT_EQ(e.grid->GetCurrentDisplayRow() - e.grid->GetTopRow() + 1, c.line) << what;
        }
}

// In an editing grid the shown editor goes with the current cell, whether a key or the
// program moved the dataset.
TEST(DBGridNavigate, TheEditorFollowsTheCurrentRecord)
{
    struct Case {
        const char* keys;
        Integer by;   // a move of the dataset by the program instead
    } cases[] = {{"Down", 0},      {"Up", 0},     {"PgDn", 0}, {"PgUp", 0}, {"Ctrl+Down", 0},
                 {"Ctrl+Up", 0},   {nullptr, 3},  {nullptr, 15}, {nullptr, -2}};
    for (bool standard : {true, false}) {
        Form f;
        EngineGrid<> e(f.form, 30, 7);
        if (standard)
            e.grid->SetDatasetType(dstStandard);
        e.grid->SetGridMode(gmEdit);
        e.grid->SetAlwaysShowEditor(true);
        e.grid->SetFocus();
        e.ds->MoveBy(10);
        plat::test::RunUntilIdle();
        for (const Case& c : cases) {
            const String what = String(standard ? "standard " : "engine ") + (c.keys ? c.keys : IntToStr(c.by).c_str());
            if (c.keys)
                plat::test::PressKeys(c.keys);
            else
                e.ds->MoveBy(c.by);
            plat::test::RunUntilIdle();
            TgdCustomGridControl* editor = e.grid->GetCurrentEditor();
            ASSERT_NE(editor, nullptr) << what;
            EXPECT_TRUE(editor->GetVisible()) << what;
            const TRect cell = e.grid->CellRect(e.grid->GetCurrentDisplayCol(), e.grid->GetCurrentDisplayRow());
            EXPECT_GE(editor->GetTop(), cell.Top) << what;
            EXPECT_LT(editor->GetTop(), cell.Bottom) << what;
        }
    }
}

// A change of the row height resizes the window; the current cell stays on the dataset's
// record wherever it stood, and typing edits that record.
TEST(DBGridNavigate, ARowHeightChangeKeepsTheCurrentRecord)
{
    struct Case {
        const char* where;
        Integer height;
    } cases[] = {{"first", 10}, {"middle", 10}, {"last", 10}, {"last", 12}, {"first", 30}, {"middle", 30}, {"last", 30}};
    for (bool standard : {true, false})
        for (const Case& c : cases) {
            Form f;
            EngineGrid<> e(f.form, 30, 7);
            if (standard)
                e.grid->SetDatasetType(dstStandard);
            e.grid->SetGridMode(gmEdit);
            e.grid->SetFocus();
            const String where = c.where;
            if (where == "middle")
                e.ds->MoveBy(14);
            else if (where == "last")
                e.ds->Last();
            plat::test::RunUntilIdle();
            const String code = e.Current();
            const String what = String(standard ? "standard " : "engine ") + c.where + " " + IntToStr(c.height);
            e.grid->SetDefaultRowHeight(c.height);
            plat::test::RunUntilIdle();
            EXPECT_EQ(e.Current(), code) << what;
            ASSERT_GE(e.grid->GetCurrentDataRow(), 1) << what;
            EXPECT_EQ(e.Window()[size_t(e.grid->GetCurrentDataRow() - 1)], code) << what;
            plat::test::TypeText("X");
            EXPECT_EQ(e.ds->GetState(), dsEdit) << what;
            EXPECT_EQ(e.Current(), code) << what;
        }
}

// Display settings of a bound grid never move the dataset: the current record stays even
// where its row became read-only and read-only rows are skipped.
TEST(DBGridNavigate, SettingsLeaveTheCurrentRecordWhereItIs)
{
    struct Case {
        const char* what;
        std::function<void(TgdDBGrid*, const Variant&)> change;
    } cases[] = {
        {"grid mode", [](TgdDBGrid* g, const Variant&) { g->SetGridMode(gmBrowse); g->SetGridMode(gmEdit); }},
        {"record row read-only", [](TgdDBGrid* g, const Variant& row) { TgdDBRow(g, row).SetReadOnly(true); }},
        {"skip read-only", [](TgdDBGrid* g, const Variant&) { g->SetSkipReadOnly(false); g->SetSkipReadOnly(true); }},
    };
    for (const Case& c : cases) {
        DBGridOnForm<> f(20);
        f.grid->SetGridMode(gmEdit);
        f.grid->SetSkipReadOnly(true);
        f.Bind();
        f.ds->MoveBy(2);
        plat::test::RunUntilIdle();
        const Variant third(f.BookmarkOf(3));
        if (std::string(c.what) != "record row read-only")
            TgdDBRow(f.grid, third).SetReadOnly(true);
        c.change(f.grid, third);
        plat::test::RunUntilIdle();
        EXPECT_EQ(f.ds->GetRecNo(), 3) << c.what;
        EXPECT_EQ(f.grid->GetCurrentBookmark(), f.BookmarkOf(3)) << c.what;
    }
}

namespace {

// The row bar's cell of a display row, as a list of its pixels.
std::vector<uint32_t> RowBarCell(TgdDBGrid* grid, const plat::test::Picture& pic, Integer displayRow)
{
    const TRect r = grid->CellRect(0, displayRow);
    std::vector<uint32_t> pixels;
    for (Integer y = r.Top; y < r.Bottom; ++y)
        for (Integer x = r.Left; x < r.Right; ++x)
            pixels.push_back(pic.At(x, y));
    return pixels;
}

}  // namespace

// Being designed over a closed dataset, a grid in gmEditInsert (over an engine dataset,
// which keeps that mode) shows its one row as the new-record row: no current-row mark on
// it. At run time, with the dataset open, or in another mode the row has the mark.
TEST(DBGridNavigate, ADesignedGridOverAClosedDatasetShowsNoCurrentRecord)
{
    struct Case {
        bool designing, open;
        TgdGridMode mode;
        bool currentMark;
    };
    const Case cases[] = {
        {true, false, gmEditInsert, false},
        {false, false, gmEditInsert, true},
        {true, true, gmEditInsert, true},
        {true, false, gmEdit, true},
    };
    // The row bar as the grid draws it at run time: the current row's mark, and a row
    // without one.
    std::vector<uint32_t> currentMark, noMark;
    {
        Form f;
        EngineGrid<> shown(f.form, 3, 5);
        plat::test::Picture pic = plat::test::Snapshot(shown.grid);
        currentMark = RowBarCell(shown.grid, pic, 1);
        noMark = RowBarCell(shown.grid, pic, 2);
        ASSERT_NE(currentMark, noMark);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.designing ? "designed" : "run time") << (c.open ? ", open" : ", closed")
                                        << (c.mode == gmEdit ? ", gmEdit" : ", gmEditInsert"));
        Form f;
        EngineGrid<> e(f.form, 3, 5);
        e.grid->SetDesigning(c.designing);
        e.grid->SetGridMode(c.mode);
        if (!c.open)
            e.ds->Close();
        ASSERT_EQ(e.grid->GetCurrentDisplayRow(), 1);
        EXPECT_EQ(RowBarCell(e.grid, plat::test::Snapshot(e.grid), 1), c.currentMark ? currentMark : noMark);
    }
}

// The re-entry counters: each test answers for its own counter, a release gives back one
// raise, and a release too many leaves the counter at rest, so that the next raise holds.
TEST(DBGridNavigate, ReentryCountersPairRaisesWithReleases)
{
    using G = TgdCustomDBGrid;
    struct Case {
        const char* name;
        bool (G::*test)() const;
        void (G::*change)(bool);
        bool atRest;
    } cases[] = {
        {"position sync", &G::CanSyncPosition, &G::LockPositionSync, true},
        {"record check", &G::CanCheckRecord, &G::LockRecordCheck, true},
        {"resyncing", &G::IsResyncing, &G::SetResyncing, false},
        {"following", &G::IsFollowingDataSet, &G::SetFollowingDataSet, false},
        {"quiet row change", &G::IsQuietRowChange, &G::SetQuietRowChange, false},
        {"editor value", &G::CanUseEditorValue, &G::LockEditorValue, true},
    };
    Form f;
    EngineGrid<> e(f.form, 30, 7);
    G* grid = e.grid;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        (grid->*c.change)(false);
        EXPECT_EQ((grid->*c.test)(), c.atRest) << "a release at rest";
        (grid->*c.change)(true);
        (grid->*c.change)(true);
        EXPECT_EQ((grid->*c.test)(), !c.atRest);
        for (const Case& other : cases)
            EXPECT_TRUE(&other == &c || (grid->*other.test)() == other.atRest) << other.name << " untouched";
        (grid->*c.change)(false);
        EXPECT_EQ((grid->*c.test)(), !c.atRest) << "one raise still held";
        (grid->*c.change)(false);
        EXPECT_EQ((grid->*c.test)(), c.atRest);
    }
}

// While the editor value is locked, reading the current cell gives the record's value, not
// the one being typed; released, the typed value is read again.
TEST(DBGridNavigate, ALockedEditorValueReadsTheRecord)
{
    Form f;
    EngineGrid<> e(f.form, 30, 7);
    e.grid->SetGridMode(gmEdit);
    e.grid->SetFocus();
    plat::test::RunUntilIdle();
    plat::test::PressKeys("Right");
    plat::test::TypeText("Typed");
    const Variant record(e.BookmarkOf("C01"));
    ASSERT_EQ(VarToStr(e.grid->ReadDBCellValue(2, record)), "Typed");
    // A release too many first: the lock that follows still holds.
    e.grid->LockEditorValue(false);
    e.grid->LockEditorValue(true);
    EXPECT_EQ(VarToStr(e.grid->ReadDBCellValue(2, record)), "Name 1");
    e.grid->LockEditorValue(false);
    EXPECT_EQ(VarToStr(e.grid->ReadDBCellValue(2, record)), "Typed");
}

// The window row of a record: by record id only when asked for and record ids are in use,
// otherwise by bookmark; 0 for a record outside the window and while nothing is open.
TEST(DBGridNavigate, TheRowShowingARecord)
{
    DBGridOnForm<> f(50, 400, 200);
    f.Bind();
    std::map<String, String> codeOf;
    for (f.ds->First(); !f.ds->Eof(); f.ds->Next())
        codeOf[f.ds->GetBookmark()] = f.Code();
    f.ds->First();
    f.grid->SetOnGetRecordID([&](TObject*, const Variant& dataRow, Variant& id) { id = codeOf[VarToStr(dataRow)]; });
    ASSERT_LT(f.grid->GetRows(), 40);
    struct Case {
        bool ids;
        const char* key;  // "bm" + record number, or a record id
        bool byId;
        Integer row;
    } cases[] = {
        {false, "bm3", false, 3}, {false, "bm3", true, 3},  {false, "bm40", false, 0}, {false, "C03", true, 0},
        {true, "C03", true, 3},   {true, "C40", true, 0},   {true, "bm3", false, 3},   {true, "bm40", false, 0},
        {true, "bm3", true, 0},
    };
    for (const Case& c : cases) {
        f.grid->SetUseRecordIds(c.ids);
        const String key = c.key;
        const Variant dataRow(key.rfind("bm", 0) == 0 ? f.BookmarkOf(StrToInt(key.substr(2))) : key);
        EXPECT_EQ(f.grid->DisplayRowOfDataRow(dataRow, c.byId), c.row)
            << (c.ids ? "ids " : "bookmarks ") << c.key << (c.byId ? " by id" : "");
    }
    f.grid->SetUseRecordIds(false);
    f.ds->Close();
    EXPECT_EQ(f.grid->DisplayRowOfDataRow(Variant(f.BookmarkOf(3)), false), 0);
}

// Ctrl+Home in a browsing grid on the first record, scrolled to the right: the window comes
// back to the first column, and as after any browse key that acted, the records selected
// give way to the current record alone. Where the key does nothing the selection stays.
TEST(DBGridNavigate, ABrowseKeyThatOnlyScrollsBackSelectsTheCurrentRecordAlone)
{
    struct Case {
        const char* keys;
        Integer leftCol;
        std::vector<String> selected;
    } cases[] = {
        {"Ctrl+Home", 1, {"C01"}},
        {"Up", 2, {"C03", "C04", "C05"}},
        {"PgUp", 2, {"C03", "C04", "C05"}},
    };
    for (bool standard : {true, false})
        for (const Case& c : cases) {
            const String what = String(standard ? "standard " : "engine ") + c.keys;
            Form f;
            EngineGrid<> e(f.form, 30, 7);
            if (standard)
                e.grid->SetDatasetType(dstStandard);
            e.grid->SetGridMode(gmBrowse);
            e.grid->SetRowSelectMode(rsMulti);
            for (Integer col = 1; col <= e.grid->GetCols(); ++col)
                e.grid->DBColAt(col)->SetWidth(200);
            e.grid->SetFocus();
            plat::test::RunUntilIdle();
            e.grid->GetSelection()->SelectBookmarks(e.BookmarkOf("C03"), e.BookmarkOf("C05"), true);
            e.grid->SetLeftCol(2);
            plat::test::RunUntilIdle();
            ASSERT_EQ(e.grid->GetLeftCol(), 2) << what;
            ASSERT_EQ(e.Current(), "C01") << what;
            plat::test::PressKeys(c.keys);
            EXPECT_EQ(e.Current(), "C01") << what;
            EXPECT_EQ(e.grid->GetLeftCol(), c.leftCol) << what;
            EXPECT_EQ(SelectedCodes(e), c.selected) << what;
        }
}

namespace {

// A grid selecting rows over 30 records, 7 in view, moved down by downs records, and then
// C02..C04 selected (unless select is false).
void SelectAfterDowns(EngineGrid<>& e, bool standard, TgdGridMode mode, Integer downs, bool select = true)
{
    if (standard)
        e.grid->SetDatasetType(dstStandard);
    e.grid->SetGridMode(mode);
    e.grid->SetRowSelectMode(rsMulti);
    e.grid->SetFocus();
    plat::test::RunUntilIdle();
    for (Integer i = 0; i < downs; ++i)
        plat::test::PressKeys("Down");
    if (select)
        e.grid->GetSelection()->SelectBookmarks(e.BookmarkOf("C02"), e.BookmarkOf("C04"), true);
    plat::test::RunUntilIdle();
}

// Whether the grid on the screen is what a full repaint draws; where not, what names the
// first differing pixel's row.
bool LooksAsRepainted(EngineGrid<>& e, String& where)
{
    plat::test::RunUntilIdle();
    const plat::test::Picture shown = plat::test::Snapshot(e.grid);
    e.grid->Invalidate();
    plat::test::RunUntilIdle();
    const plat::test::Picture repainted = plat::test::Snapshot(e.grid);
    if (shown.width != repainted.width || shown.px.size() != repainted.px.size()) {
        where = "another size";
        return false;
    }
    for (size_t i = 0; i < shown.px.size(); ++i)
        if (shown.px[i] != repainted.px[i]) {
            const Integer y = Integer(i) / shown.width;
            where = "differs at y " + IntToStr(y) + ", row " + IntToStr(e.grid->MouseCoord(0, y).Y);
            return false;
        }
    return true;
}

}  // namespace

// A browse key that scrolls the window with records selected: the window's move is reported
// once, as the user's, and then the record reached is selected alone, whichever source the
// grid has.
TEST(DBGridNavigate, ABrowseKeyScrollingTheWindowReportsTheUsersMoveThenTheSelection)
{
    struct Case {
        Integer downsBefore;
        const char* key;
        const char* reached;
    } cases[] = {{0, "PgDn", "C08"}, {6, "Down", "C08"}, {15, "PgUp", "C09"}};
    for (bool standard : {true, false})
        for (const Case& c : cases) {
            const String what =
                String(standard ? "standard " : "engine ") + IntToStr(c.downsBefore) + " down, " + c.key;
            Form f;
            EngineGrid<> e(f.form, 30, 7);
            SelectAfterDowns(e, standard, gmBrowse, c.downsBefore);
            std::vector<String> events;
            e.grid->OnSelectChanged = [&](TObject*, TgdSelectType, bool) { events.push_back("select"); };
            e.grid->OnTopLeftChanged = [&](TObject*, Integer, const Variant&, Integer, const Variant&, bool byUser) {
                events.push_back(byUser ? "top by user" : "top by code");
            };
            plat::test::PressKeys(c.key);
            EXPECT_EQ(e.Current(), c.reached) << what;
            EXPECT_EQ(SelectedCodes(e), std::vector<String>{c.reached}) << what;
            EXPECT_EQ(e.grid->GetSelectBaseBookmark(), e.BookmarkOf(c.reached)) << what;
            // (The standard source may report the selection twice: resolving it reads records.)
            ASSERT_GE(events.size(), 2u) << what;
            EXPECT_EQ(events[0], "top by user") << what;
            EXPECT_EQ(std::count(events.begin(), events.end(), String("select")), Integer(events.size()) - 1) << what;
        }
}

// Keys a user presses in a list, in any order and count, on a grid whose last row shows in
// part: after each key the grid looks as a full repaint draws it, in list-box and in
// browse mode. (After k Downs from the top, PgDn moved the window by k + 1 records and the
// row that came up from below the last record stayed blank.)
TEST(DBGridNavigate, KeysInAnyOrderLeaveTheRowsAsRepainted)
{
    const std::vector<std::vector<const char*>> sequences = {
        {"Down", "PgDn"},
        {"Down", "Down", "Down", "Down", "PgDn"},
        {"PgDn", "PgDn", "Up", "PgUp", "End", "Home"},
        {"Ctrl+End", "PgUp", "Up", "Up", "PgDn", "Down"},
    };
    for (TgdGridMode mode : {gmListBox, gmBrowse}) {
        DBGridOnForm<> f(36, 400, 300);
        f.grid->SetGridMode(mode);
        f.grid->SetRowSelectMode(rsSingle);
        f.Bind();
        f.grid->SetDefaultRowHeight(24);
        f.grid->SetHeadingHeight(26);
        f.grid->SetFocus();
        plat::test::RunUntilIdle();
        ASSERT_NE((f.grid->GetClientHeight() - 26) % 24, 0) << "the last row shows whole";
        for (const auto& keys : sequences) {
            String pressed = mode == gmListBox ? "list-box:" : "browse:";
            plat::test::PressKeys("Ctrl+Home");
            for (const char* key : keys) {
                plat::test::PressKeys(key);
                pressed += String(" ") + key;
                const plat::test::Picture shown = f.Snap();
                f.grid->Invalidate();
                EXPECT_TRUE(f.Snap().px == shown.px) << pressed;
            }
        }
    }
}

// The window scrolls by a record under records selected elsewhere: what the scroll leaves on
// the screen is what a full repaint draws (the row the current record left loses its marks,
// the selected records keep their look), whichever source and state, by a key or by the
// program.
TEST(DBGridNavigate, AfterTheWindowScrollsTheRowsLookAsRepainted)
{
    struct Case {
        Integer downsBefore;
        const char* key;  // empty: the program moves the dataset on
    } cases[] = {{6, "Down"}, {6, ""}, {0, "PgDn"}};
    for (bool standard : {true, false})
        for (TgdGridMode mode : {gmBrowse, gmEdit})
            for (const Case& c : cases) {
                const String what = String(standard ? "standard " : "engine ") + (mode == gmBrowse ? "browse " : "edit ") +
                                    IntToStr(c.downsBefore) + " down, " + (*c.key ? c.key : "Next");
                Form f;
                EngineGrid<> e(f.form, 30, 7);
                SelectAfterDowns(e, standard, mode, c.downsBefore);
                const String top = e.Window().front();
                if (*c.key)
                    plat::test::PressKeys(c.key);
                else
                    e.ds->Next();
                plat::test::RunUntilIdle();
                ASSERT_NE(e.Window().front(), top) << what;
                String where;
                EXPECT_TRUE(LooksAsRepainted(e, where)) << what << ": " << where;
            }
}

// The current record moves inside the window, which stays where it is: the row left loses
// its marks and the row reached gets them, as a full repaint draws them, with records
// selected or none, whichever source and state.
TEST(DBGridNavigate, AMoveInsideTheWindowLeavesTheRowsAsRepainted)
{
    struct Case {
        Integer downsBefore;
        const char* key;  // empty: a click on the row's first data cell
        Integer clickRow;
        const char* reached;
    } cases[] = {
        {15, "Up", 0, "C15"},  {2, "Down", 0, "C04"}, {3, "Up", 0, "C03"},
        {3, "PgUp", 0, "C01"}, {15, "", 3, "C12"},    {1, "", 5, "C05"},
    };
    for (bool standard : {true, false})
        for (TgdGridMode mode : {gmBrowse, gmEdit})
            for (bool select : {false, true})
                for (const Case& c : cases) {
                    const String what = String(standard ? "standard " : "engine ") +
                                        (mode == gmBrowse ? "browse " : "edit ") + (select ? "selected " : "") +
                                        IntToStr(c.downsBefore) + " down, " +
                                        (*c.key ? String(c.key) : "click row " + IntToStr(c.clickRow));
                    Form f;
                    EngineGrid<> e(f.form, 30, 7);
                    SelectAfterDowns(e, standard, mode, c.downsBefore, select);
                    String where;
                    ASSERT_TRUE(LooksAsRepainted(e, where)) << what << " before the move: " << where;
                    const String top = e.Window().front();
                    if (*c.key)
                        plat::test::PressKeys(c.key);
                    else
                        plat::test::Click(e.grid, CentreOf(e.grid, 1, c.clickRow));
                    plat::test::RunUntilIdle();
                    ASSERT_EQ(e.Current(), c.reached) << what;
                    ASSERT_EQ(e.Window().front(), top) << what;
                    EXPECT_TRUE(LooksAsRepainted(e, where)) << what << ": " << where;
                }
}

// The focus mark shows on the current cell only while no record is selected: records
// selected out of view take it off, and giving them up brings it back, as a full repaint
// draws it.
TEST(DBGridNavigate, RecordsSelectedElsewhereTakeTheFocusMarkOffAndGivingThemUpBringsItBack)
{
    for (bool standard : {true, false}) {
        const String what = standard ? "standard" : "engine";
        Form f;
        EngineGrid<> e(f.form, 30, 7);
        SelectAfterDowns(e, standard, gmBrowse, 15, false);
        String where;
        ASSERT_TRUE(LooksAsRepainted(e, where)) << what << ": " << where;
        const plat::test::Picture unselected = plat::test::Snapshot(e.grid);
        e.grid->GetSelection()->SelectBookmarks(e.BookmarkOf("C02"), e.BookmarkOf("C04"), true);
        EXPECT_TRUE(LooksAsRepainted(e, where)) << what << " selected: " << where;
        EXPECT_FALSE(plat::test::Snapshot(e.grid).px == unselected.px) << what << ": the mark stayed";
        e.grid->GetSelection()->Clear();
        EXPECT_TRUE(LooksAsRepainted(e, where)) << what << " given up: " << where;
        EXPECT_TRUE(plat::test::Snapshot(e.grid).px == unselected.px) << what;
    }
}
