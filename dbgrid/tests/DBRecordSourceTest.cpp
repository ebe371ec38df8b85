// The standard record source over a data link: bookmark and position order, rows of
// bookmarks, the caches that follow the window, moving the top row, text searches,
// collecting scans and holds.
#include "dbgrid/GDDBRecordSource.h"

#include "platform/core/FileUtils.h"
#include "platform/core/Strings.h"
#include "platform/data/ADODB.h"
#include "platform/data/DBTables.h"
#include "platform/data/MemoryDataSet.h"
#include "platform/testmain/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

// The grid side of a record source: a plain data link, the cell text of field "Name",
// case-sensitive prefix comparison.
struct SourceHost : TgdRecordSourceHost {
    TDataLink link;
    TgdBookmarkType bookmarkType = bmtDefault;
    TgdBookmarkCompareType compareType = bctDefault;
    // Fixture overwrites this before the link is attached. The table test builds its own
    // SourceHost and keeps the 4 rows over its 3 records.
    Integer visible = 4;
    Integer scanSteps = 0;

    TDataLink* GetSourceLink() override { return &link; }
    TgdBookmarkType GetBookmarkType() const override { return bookmarkType; }
    TgdBookmarkCompareType GetBookmarkCompareType() const override { return compareType; }
    bool IsStandardDataset() const override { return true; }
    Integer VisibleRecordCount() override { return visible; }
    bool HasWindowHandle() override { return true; }
    bool UsesRecordIds() const override { return false; }
    void FireGetRecordID(const Variant&, Variant&) override {}
    Integer CompareRecordIds(const Variant& a, const Variant& b) override { return a.AsString().compare(b.AsString()); }
    // The argument is ignored and Name is read whatever cell is asked for, so a search that moves
    // the dataset by another field still compares the text of Name. LocateTextOnATableUsesItsKey
    // depends on this.
    Variant LoadDBCellValue(Integer) override { return Variant(link.GetDataSet()->FieldByName("Name")->GetAsString()); }
    String GetTopRowBookmark() override { return String(); }
    // Zero means that the first len characters agree. A text shorter than len never matches: with
    // len 3, "AB" against "ABCD" gives 1 and "ABC" against "ABCD" gives 0. The length check
    // matters when both are short, since strncmp alone would call "AB" and "AB" equal for len 3.
    Integer CompareSearchText(const String& a, const String& b, Integer len, TgdComboCompareType, void*) override
    {
        if (Integer(b.size()) < len || Integer(a.size()) < len)
            return 1;
        return std::strncmp(a.c_str(), b.c_str(), size_t(len));
    }
    // The caller's count is advanced here, through the reference. The other two reference
    // arguments stay as they came, so this host changes nothing else in a running scan.
    void NotifyScan(bool, Integer& count, Integer&, bool&) override
    {
        ++scanSteps;
        ++count;
    }
};

// Counts the DataSetChanged notices a second link sees (one per disable/enable pair).
class CountingLink : public TDataLink {
public:
    Integer changed = 0;

protected:
    void DataSetChanged() override { ++changed; }
    // Does nothing, so that scrolling leaves the counter alone and only DataSetChanged raises it.
    void DataSetScrolled(Integer) override {}
};

// A memory dataset of records named by the texts given, a source over a window of the
// given size, opened and made active.
struct Fixture {
    // The members are declared in the order they depend on each other: the source points to the
    // host, whose link refers to src, which refers to ds. Destruction runs in reverse, so each one
    // goes while what it refers to still exists.
    TMemoryDataSet ds{nullptr};
    TDataSource src{nullptr};
    SourceHost host;
    TgdStandardDataset source{&host};

    explicit Fixture(std::initializer_list<const char*> names, Integer window = 4)
    {
        // The field name must be the one that LoadDBCellValue and NameAt ask for.
        ds.GetFieldDefs()->Add("Name", ftString, 20);
        ds.CreateDataSet();
        for (const char* n : names)
            ds.AppendRecord({Variant(String(n))});
        ds.First();
        // Walked before src gets the dataset, so no link sees these moves. Collect leaves the
        // dataset on its first record, where the window then starts.
        Collect();
        src.SetDataSet(&ds);
        // Must be set before the link is attached and the source made active, because
        // VisibleRecordCount hands this number to the source.
        host.visible = window;
        host.link.SetDataSource(&src);
        source.SetActive(true);
    }
    // Names the records R1, R2 and so on. The empty braces choose the constructor with the name
    // list, so the source is already active over an empty dataset when the records are added. With
    // 0 records the window stays empty, which two tests use.
    explicit Fixture(Integer records, Integer window = 4) : Fixture({}, window)
    {
        // The link is attached by now. Disabling the controls over the appends and the walk in
        // Collect spares it a notice for each step; enabling them afterwards shows it the finished
        // dataset, standing on record 1.
        ds.DisableControls();
        for (Integer k = 1; k <= records; ++k)
            ds.AppendRecord({Variant("R" + IntToStr(k))});
        ds.First();
        Collect();
        ds.EnableControls();
    }
    // The bookmarks of the records in order, taken once so that asking moves nothing.
    std::vector<String> bookmarks;
    // Clears the list first because the constructor taking a record count runs this twice, the
    // first time over the empty dataset.
    void Collect()
    {
        bookmarks.clear();
        for (ds.First(); !ds.Eof(); ds.Next())
            bookmarks.push_back(ds.GetBookmark());
        ds.First();
    }
    // Counts from 1, as record numbers do. The index is not checked, so k must lie between 1 and
    // the number of records collected.
    String Bm(Integer k) { return bookmarks[size_t(k - 1)]; }
    // Goes to the record and back again, so a test can ask for a name and still check afterwards
    // on which record a scan left the dataset.
    String NameAt(const String& bookmark)
    {
        String save = ds.GetBookmark();
        ds.SetBookmark(bookmark);
        String n = ds.FieldByName("Name")->GetAsString();
        ds.SetBookmark(save);
        return n;
    }
};

}  // namespace

TEST(DBBookmarkOrder, EmptyBookmarksAndStringOrder)
{
    Fixture f(3);
    const String a = f.Bm(1), b = f.Bm(2);
    // The null dataset in the first three cases shows that an empty bookmark is decided without
    // one. Compared as strings, "10" comes before "9" because the character 1 sorts before 9.
    struct Case {
        const char* what;
        TDataSet* ds;
        String x, y;
        TgdBookmarkCompareType type;
        Integer expected;
    } cases[] = {
        {"two empties", nullptr, "", "", bctDefault, 0},
        {"empty first, without the dataset", nullptr, "", a, bctDefault, -1},
        {"empty second, without the dataset", nullptr, a, "", bctDefault, 1},
        {"the dataset's order", &f.ds, b, a, bctDefault, 1},
        {"as strings: 10 before 9", nullptr, "10", "9", bctAsString, -1},
        {"as strings: equal", nullptr, "9", "9", bctAsString, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompareBookmarkStrings(c.ds, c.x, c.y, c.type), c.expected) << c.what;
}

// Positions against a model of the gaps between records: before the first record is 0,
// record k is k, the half steps stand for the neighbours, after the last is n + 1.
TEST(DBPositions, OrderMatchesTheModelOfGaps)
{
    const Integer n = 5;
    // The window has fewer rows than the dataset has records, so positions on records outside it
    // must be ordered as well.
    Fixture f(n, 3);
    // With n = 5, just after record 2 and on record 3 both give 3, just before record 1 gives 0
    // like bpBof, and just after record 5 gives 6 like bpEof. Different positions may therefore
    // compare equal.
    auto model = [&](const TgdBkmPos& p, Integer k) {
        switch (p.Kind) {
        case bpBof: return 0;
        case bpBefore: return k - 1;
        case bpOn: return k;
        case bpAfter: return k + 1;
        default: return n + 1;
        }
    };
    // The two ends and three kinds for each of five records make 17 positions, and the loops below
    // compare all 289 ordered pairs. The model ignores the record number 0 given to the ends.
    std::vector<std::pair<TgdBkmPos, Integer>> positions{{{String(), bpBof}, 0}, {{String(), bpEof}, 0}};
    for (Integer k = 1; k <= n; ++k)
        for (Byte kind : {bpBefore, bpOn, bpAfter})
            positions.push_back({{f.Bm(k), kind}, k});
    auto sign = [](Integer v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); };
    for (const auto& [a, ka] : positions)
        for (const auto& [b, kb] : positions) {
            const Integer expected = sign(model(a, ka) - model(b, kb));
            EXPECT_EQ(sign(f.source.ComparePositions(a, b)), expected)
                << "kinds " << int(a.Kind) << "/" << int(b.Kind) << " records " << ka << "/" << kb;
            // The two predicates must split the pairs between them: for equal positions the first
            // is true and the second false.
            EXPECT_EQ(f.source.PositionLessOrEqual(a, b), expected <= 0);
            EXPECT_EQ(f.source.PositionGreater(a, b), expected > 0);
        }
}

TEST(DBPositions, NamedCasesAndTheWithinRecordOrderNeedNoDataset)
{
    Fixture f(4, 2);
    const String a = f.Bm(2), b = f.Bm(3);
    EXPECT_EQ(f.source.ComparePositions({a, bpAfter}, {b, bpOn}), 0) << "just after A is B";
    EXPECT_EQ(f.source.ComparePositions({b, bpBefore}, {a, bpOn}), 0) << "just before B is A";
    // In the numbers of the model above, just after record 2 is 3 and just before record 3 is 2,
    // so a range between them would start behind its own stop.
    EXPECT_EQ(f.source.ComparePositions({a, bpAfter}, {b, bpBefore}), 1) << "the range between holds no record";
    EXPECT_EQ(f.source.ComparePositions({String(), bpBof}, {f.Bm(1), bpBefore}), 0);
    // The same record: decided at once, final, whatever the dataset says.
    TgdGridData& bare = f.source;
    bool final = false;
    // With the same bookmark on both sides only the kinds are left to compare, and they rise from
    // before over on to after.
    EXPECT_EQ(bare.ComparePositionsQuick({a, bpBefore}, {a, bpOn}, final), -1);
    EXPECT_TRUE(final);
    EXPECT_EQ(bare.ComparePositionsQuick({a, bpAfter}, {a, bpOn}, final), 1);
    EXPECT_TRUE(final);
    // Building positions.
    TgdBkmPos p;
    SetBkmPosBeforeFirst(p);
    EXPECT_EQ(p.Kind, bpBof);
    SetBkmPosAfterLast(p);
    EXPECT_EQ(p.Kind, bpEof);
    SetBkmPos(a, p);
    EXPECT_EQ(p.Kind, bpOn);
    EXPECT_EQ(p.Bookmark, a);
}

TEST(DBRecordSource, RowOfBookmarkInAndAroundTheWindow)
{
    Fixture f(10, 4);
    // Moving by 5 from record 1 reaches record 6, and the window of 4 follows just far enough to
    // show it in its last row.
    f.ds.MoveBy(5);   // the window shows records 3..6 with record 6 current
    ASSERT_EQ(f.source.GetBufferRecordCount(), 4);
    ASSERT_EQ(f.NameAt(f.source.GetBookmark(1)), "R3");
    // The GetBookmark call above may have filled row 1. With the caches emptied, the loop below
    // can tell whether RowOfBookmark read a row.
    f.source.ClearCaches(0, 0);
    EXPECT_EQ(f.source.RowOfBookmark(f.ds.GetBookmark()), 4);
    for (Integer row = 1; row <= 4; ++row)
        EXPECT_TRUE(VarIsEmpty(f.source.CachedBookmark(row))) << "the current record reads no other row";

    // With ordered bookmarks RowOfBookmark tells the side: 0 above the window, row count plus one,
    // here 5, below it. Non-ordered bookmarks have no side, so record 9 then gives 0 like record
    // 1. FindBookmarkRow gives 0 for every record that is not shown.
    struct Case {
        Integer record;
        TgdBookmarkType type;
        Integer row, shown;
    } cases[] = {
        {4, bmtDefault, 2, 2},     {5, bmtDefault, 3, 3},    {3, bmtDefault, 1, 1},
        {1, bmtDefault, 0, 0},     {9, bmtDefault, 5, 0},    {1, bmtNonOrdered, 0, 0},
        {9, bmtNonOrdered, 0, 0},  {4, bmtNonOrdered, 2, 2},
    };
    for (const auto& c : cases) {
        f.host.bookmarkType = c.type;
        EXPECT_EQ(f.source.RowOfBookmark(f.Bm(c.record)), c.row) << "record " << c.record << " type " << int(c.type);
        EXPECT_EQ(f.source.FindBookmarkRow(f.Bm(c.record)), c.shown) << "record " << c.record;
    }
}

TEST(DBRecordSource, SmallWindowsNeverSearchTheirMiddle)
{
    // Record 2 is filtered out after its bookmark was taken: it lies between the first
    // and the last shown records but is in no row.
    for (Integer window : {2, 3}) {
        // With R2 hidden, a window of 2 shows R1 and R3, and a window of 3 shows R1, R3 and R4.
        // RowOfBookmark answers 0 for the first and 4 for the second, and neither number is a row
        // of its window.
        Fixture f(5, window);
        const String hidden = f.Bm(2);
        f.ds.SetFilter("Name <> 'R2'");
        f.ds.SetFiltered(true);
        f.ds.First();
        // Four records pass the filter, enough to fill either window.
        ASSERT_EQ(f.source.GetBufferRecordCount(), window);
        EXPECT_EQ(f.source.RowOfBookmark(hidden), window == 2 ? 0 : window + 1) << "window " << window;
        EXPECT_EQ(f.source.FindBookmarkRow(hidden), 0);
    }
}

TEST(DBRecordSource, CachesShiftWithTheWindow)
{
    // A distance of 3 leaves entries 1 to 7 with the former 4 to 10 and empties 8 to 10; a
    // distance of -3 does the reverse. Distances of 10 or more either way keep nothing, which the
    // bounds 0 and -1 express as a stretch that no row falls into.
    struct Case {
        Integer distance;
        Integer firstKept, lastKept, from;   // entries firstKept..lastKept hold former from..
    } cases[] = {{3, 1, 7, 4}, {-3, 4, 10, 1}, {10, 0, -1, 0}, {-12, 0, -1, 0}};
    for (const auto& c : cases) {
        Fixture f(12, 10);
        std::vector<String> before;
        // Asking for each row fills its cache entry. ShiftCaches is then called without moving the
        // dataset, so these bookmarks remain the former entries to compare with.
        for (Integer row = 1; row <= 10; ++row)
            before.push_back(f.source.GetBookmark(row));
        f.source.ShiftCaches(c.distance);
        for (Integer row = 1; row <= 10; ++row) {
            const Variant& v = f.source.CachedBookmark(row);
            // For distance 3, entry 1 is compared with before[4 + 1 - 1 - 1], index 3, which is
            // the bookmark of former row 4.
            if (row >= c.firstKept && row <= c.lastKept)
                EXPECT_EQ(v.AsString(), before[size_t(c.from + row - c.firstKept - 1)])
                    << "distance " << c.distance << " entry " << row;
            else
                EXPECT_TRUE(VarIsEmpty(v)) << "distance " << c.distance << " entry " << row;
        }
    }
}

TEST(DBRecordSource, DisabledControlsBypassTheCacheAndRefreshIt)
{
    Fixture f(10, 3);
    // Fills the cache entry for row 1, so the later read has an outdated value that it must not
    // return.
    const String first = f.source.GetBookmark(1);
    f.ds.DisableControls();
    f.ds.MoveBy(5);   // the window follows, but nobody tells the cache
    const String fresh = f.source.GetBookmark(1);
    EXPECT_NE(fresh, first) << "read from the dataset while controls are disabled";
    EXPECT_EQ(f.source.CachedBookmark(1).AsString(), fresh) << "and the cache refreshed";
    f.ds.EnableControls();
}

TEST(DBRecordSource, SetTopBookmark)
{
    {
        // With no record in the window there is nothing to put on top, and the call reports
        // failure.
        Fixture f(0, 3);
        EXPECT_FALSE(f.source.SetTopBookmark(String())) << "an empty window";
    }
    Fixture f(10, 3);
    CountingLink watcher;
    watcher.SetDataSource(&f.src);
    f.ds.MoveBy(4);   // window 3..5, record 5 current
    const String head = f.source.GetBookmark(1);
    // Taken after MoveBy, so only what the two SetTopBookmark calls cause is counted.
    const Integer changedBefore = watcher.changed;
    // Asking for the bookmark that is already on top succeeds and moves nothing, yet it costs a
    // disable/enable pair like the real move below.
    EXPECT_TRUE(f.source.SetTopBookmark(head));
    EXPECT_EQ(f.source.GetBookmark(1), head) << "the head stays";
    EXPECT_EQ(f.ds.GetRecNo(), 5) << "nothing moved";
    EXPECT_TRUE(f.source.SetTopBookmark(f.Bm(7)));
    EXPECT_EQ(watcher.changed, changedBefore + 2) << "one disable/enable pair per call";
    // No grid is attached that would do this. Otherwise row 1 could still answer with the head
    // cached before the move.
    f.source.ClearCaches(0, 0);   // as the grid does on the change notice
    EXPECT_EQ(f.source.GetBookmark(1), f.Bm(7));
}

TEST(DBRecordSource, ScanForTextTakesTheLongestCommonStart)
{
    // Against "ABCD" the first list shares 2, 3 and 2 characters, so ABC wins after a scan of all
    // three. In the second list ABCDE holds the whole text, and the scan stops there without
    // reaching ABCD.
    struct Case {
        std::initializer_list<const char*> names;
        const char* text;
        bool found;
        const char* hit;
        const char* leftOn;
    } cases[] = {
        {{"AB", "ABC", "ABX"}, "ABCD", true, "ABC", nullptr},
        {{"AB", "ABCDE", "ABCD"}, "ABCD", true, "ABCDE", "ABCDE"},
        {{"X", "Y"}, "ABCD", false, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        Fixture f(c.names, 3);
        String bookmark;
        // Starts as true, so that the case without a hit shows the call itself setting it to
        // false.
        bool found = true;
        f.source.ScanForText(String(), String(), bookmark, found, false, nullptr, ctCaseSensitive, 1, c.text);
        EXPECT_EQ(found, c.found) << c.text;
        if (c.hit) {
            EXPECT_EQ(f.NameAt(bookmark), c.hit);
        }
        if (c.leftOn) {
            EXPECT_EQ(f.ds.FieldByName("Name")->GetAsString(), c.leftOn) << "the whole text ends the scan";
        }
    }
    Fixture f({"AB", "ABC"}, 2);
    String bookmark;
    bool found = true;
    const String start = f.Bm(2);
    f.source.ScanForText(start, String(), bookmark, found, false, nullptr, ctCaseSensitive, 1, "");
    EXPECT_EQ(bookmark, start) << "an empty text gives the start back";
    EXPECT_FALSE(found);
}

TEST(DBRecordSource, LocateTextScansAMemoryDataset)
{
    Fixture f({"Apple", "Banana", "Cherry"}, 3);
    String bookmark;
    bool found = false;
    f.source.LocateText("Ban", 1, bookmark, found, false, nullptr, ctCaseSensitive);
    EXPECT_TRUE(found);
    EXPECT_EQ(f.NameAt(bookmark), "Banana");
    // Here found still holds true from the search before, so the call has to reset it when nothing
    // matches.
    f.source.LocateText("Kiwi", 1, bookmark, found, true, nullptr, ctCaseSensitive);
    EXPECT_FALSE(found);
}

TEST(DBRecordSource, LocateTextOnATableUsesItsKey)
{
    // Declared first and therefore destroyed last, after the connections and the table that use
    // files below it.
    plat::test::TempDir dir("talo-dbgrid");
    // The connection strings name the folder Data relative to the application directory, so the
    // folder is created and the directory set before the first connection.
    std::filesystem::create_directory(dir.File("Data"));
    plat::SetApplicationDir(dir.PathWithDelim());
    {
        // Connects without a catalog, since Shop does not exist until the statement below has run.
        // The block ends this connection before the next one names Shop.
        TADOConnection master(nullptr);
        master.SetConnectionString("Data Source=sqlite:Data");
        master.Execute("CREATE DATABASE Shop");
    }
    TADOConnection conn(nullptr);
    conn.SetConnectionString("Data Source=sqlite:Data;Initial Catalog=Shop");
    conn.Execute("CREATE TABLE Item (Code VARCHAR(10) PRIMARY KEY, Name VARCHAR(20))");
    conn.Execute("INSERT INTO Item VALUES ('A1', 'Zeta'), ('B2', 'Beta'), ('C3', 'Gamma')");
    TTable table(nullptr);
    table.SetConnection(&conn);
    table.SetTableName("Item");
    // The order by Code gives the table a key to search, which the CanFindKey assertion below
    // confirms before the searches rely on it.
    table.SetIndexFieldNames("Code");
    table.Open();
    TDataSource src(nullptr);
    src.SetDataSet(&table);
    SourceHost host;
    host.link.SetDataSource(&src);
    TgdStandardDataset source(&host);
    source.SetActive(true);
    ASSERT_TRUE(source.CanFindKey());

    String bookmark;
    bool found = false;
    // The key is searched in Code; the cell read is Name.
    source.LocateText("B2", 1, bookmark, found, false, nullptr, ctCaseSensitive);
    EXPECT_EQ(table.FieldByName("Code")->GetAsString(), "B2") << "found by the key";
    EXPECT_FALSE(found) << "the record's own text (Beta) decides";
    // Back to A1, so that the next check can tell a search that moved nothing from one that stayed
    // on B2.
    table.First();
    // "Beta" is no key: a scan would find it, the key search leaves the record current.
    source.LocateText("Beta", 1, bookmark, found, false, nullptr, ctCaseSensitive);
    EXPECT_EQ(table.FieldByName("Code")->GetAsString(), "A1");
    EXPECT_FALSE(found);
    table.Close();
    // The setting reaches beyond this test, and the temporary folder is about to go.
    plat::SetApplicationDir("");
}

TEST(DBRecordSource, ScanForwardFromNothingCollectsToTheEnd)
{
    Fixture f(5, 2);
    // Starting from the last record proves that an empty bookmark sends the scan to the first
    // record and not onwards from the current one.
    f.ds.Last();
    String bookmark, stop;
    bool cancel = false, done = false;
    Integer reported = 0, count = 0;
    TgdSelectedList list;
    f.source.SetHold(true);
    bool eof = f.source.ScanForward(bookmark, stop, cancel, reported, count, done, true, 0, list);
    f.source.SetHold(false);
    EXPECT_TRUE(eof);
    EXPECT_TRUE(done) << "Done at Eof without a stop";
    ASSERT_EQ(list.size(), 5u) << "starting at the first record";
    EXPECT_EQ(list.front(), f.Bm(1));
    EXPECT_EQ(bookmark, f.Bm(5));

    // Up to a stop record, backwards from the end.
    list.clear();
    bookmark = f.Bm(5);
    f.source.ScanBackward(bookmark, f.Bm(2), cancel, reported, count, done, false, 0, list);
    EXPECT_TRUE(done);
    // From record 5 back to record 2 the list holds 4, 3 and 2: the stop record is collected and
    // the start record is not.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list.back(), f.Bm(2));
}

TEST(DBRecordSource, MovesInsideAHoldCostOneDisableEnablePair)
{
    Fixture f(20, 3);
    CountingLink watcher;
    watcher.SetDataSource(&f.src);
    f.ds.MoveBy(8);
    const Integer before = watcher.changed;
    // Holds nest. It takes as many ends as there were starts before the controls are enabled
    // again.
    f.source.SetHold(true);
    f.source.SetHold(true);
    f.source.GetLastBookmark();
    f.source.GetFirstBookmark();
    String n;
    // Records 15 and 12 lie outside the window, so their neighbours have to be read from the
    // dataset.
    f.source.GetNextBookmark(f.Bm(15), n);
    f.source.GetPriorBookmark(f.Bm(12), n);
    f.source.SetHold(false);
    EXPECT_EQ(watcher.changed, before) << "the inner hold's end keeps the controls held";
    f.source.SetHold(false);
    EXPECT_EQ(watcher.changed, before + 1);
    f.source.SetHold(false);   // unbalanced: nothing
    EXPECT_EQ(watcher.changed, before + 1);
    EXPECT_FALSE(f.ds.ControlsDisabled());
}

TEST(DBRecordSource, GrowingAWindowOverAnEmptyDatasetEndsAtTheRequestedSize)
{
    // There are no records to fill the rows, so the sizes checked below can only come from the
    // numbers asked for.
    Fixture f(0, 1);
    f.source.SetLinkBufferCount(6);
    EXPECT_EQ(f.host.link.GetBufferCount(), 6);
    bool grew = false;
    EXPECT_TRUE(f.source.SetBufferRows(9, grew));
    EXPECT_TRUE(grew);
    EXPECT_EQ(f.host.link.GetBufferCount(), 9);
    // The caches must grow along with the link's buffer, as they hold an entry for each row.
    EXPECT_EQ(f.source.GetCacheCount(), 9);
}

TEST(DBRecordSource, NeighboursAndScrollOverflow)
{
    Fixture f(8, 3);
    String n;
    EXPECT_TRUE(f.source.GetNextBookmark(f.Bm(2), n));
    EXPECT_EQ(n, f.Bm(3)) << "inside the window";
    // The window shows records 1 to 3, so record 6 can only be reached by moving the dataset, and
    // the check on the record number proves that it is moved back.
    EXPECT_TRUE(f.source.GetNextBookmark(f.Bm(6), n));
    EXPECT_EQ(n, f.Bm(7)) << "from the dataset";
    EXPECT_EQ(f.ds.GetRecNo(), 1) << "the dataset comes back";
    EXPECT_FALSE(f.source.GetNextBookmark(f.Bm(8), n));
    EXPECT_FALSE(f.source.GetPriorBookmark(f.Bm(1), n));

    Integer overflow = -1;
    // Row 1 plus 4 would be row 5; two rows lie beyond the window of 3, hence the overflow of 2.
    // The return value is the distance moved. The step back by one then stays inside the window
    // and leaves no overflow.
    EXPECT_EQ(f.source.ScrollBy(4, overflow), 4);
    EXPECT_EQ(overflow, 2) << "from row 1 by 4 in a window of 3";
    EXPECT_EQ(f.source.ScrollBy(-1, overflow), -1);
    EXPECT_EQ(overflow, 0);
}
