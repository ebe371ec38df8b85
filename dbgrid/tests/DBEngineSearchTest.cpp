// Text searches and collecting scans through the record source: a grid over an engine
// dataset searches and scans through its own cursor and finds what the standard source
// finds by moving the dataset; a combo whose list is an engine dataset completes typed
// text from it; record selection scans the engine cursor.

#include "dbgrid/tests/DBEngineTestSupport.h"

#include "platform/core/DateTime.h"

#include <gtest/gtest.h>

using namespace dbtest;

namespace {

// The same 60 articles under both sources: `standard` reads its engine dataset through the
// data link, `engine` through the cursor.
struct TwoSources {
    Form f;
    EngineGrid<> standard{f.form, 60, 7, true, 0};
    EngineGrid<> engine{f.form, 60, 7, true, 400};
    TwoSources()
    {
        standard.grid->SetDatasetType(dstStandard);
        plat::test::RunUntilIdle();
    }
};

String CodeOf(const EngineGrid<>& g, const String& bookmark)
{
    auto it = g.codes.find(bookmark);
    return it == g.codes.end() ? String("-") : it->second;
}

String CodesOf(const EngineGrid<>& g, const std::vector<String>& bookmarks)
{
    String text;
    for (const String& b : bookmarks)
        text += (text.empty() ? "" : ",") + CodeOf(g, b);
    return text;
}

}  // namespace

TEST(DBEngineSearch, TextSearchesFindTheSameRecordThroughEitherSource)
{
    const struct {
        const char* text;
        Integer col;
        bool fullLength;
        TgdComboCompareType compare;
        const char* start;
        const char* stop;
        const char* found;   // "-": not found
    } cases[] = {
        {"C2", 1, false, ctCaseSensitive, "", "", "C20"},
        {"C45", 1, true, ctCaseSensitive, "", "", "C45"},
        {"c3", 1, false, ctCaseInsensitive, "", "", "C30"},
        {"c3", 1, false, ctCaseSensitive, "", "", "-"},
        {"C9", 1, false, ctCaseSensitive, "", "", "-"},
        // The longest common start wins; a record holding the whole text ends the walk.
        {"Name 15", 2, false, ctCaseSensitive, "", "", "C15"},
        {"Name 1x", 2, false, ctCaseSensitive, "", "", "C01"},
        {"Name 1x", 2, true, ctCaseSensitive, "", "", "-"},
        // Scans between two records: the stop record is the last one looked at.
        {"Name 2", 2, false, ctCaseSensitive, "C10", "C20", "C20"},
        {"Name 2", 2, false, ctCaseSensitive, "C10", "C19", "-"},
        {"Name 25", 2, true, ctCaseSensitive, "C10", "C25", "C25"},
        {"Name 25", 2, true, ctCaseSensitive, "C10", "C24", "-"},
        {"Name 25", 2, true, ctCaseSensitive, "C26", "", "-"},
    };
    TwoSources t;
    t.engine.ds->SetIndexFieldNames("Code");
    t.engine.ds->ClearCallLog();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" col " << c.col << " from " << c.start << " to "
                                        << c.stop << (c.fullLength ? " full" : ""));
        const bool scan = *c.start || *c.stop;
        for (EngineGrid<>* g : {&t.standard, &t.engine}) {
            SCOPED_TRACE(g == &t.engine ? "engine" : "standard");
            String bookmark = "stale";
            bool found = true;
            if (scan)
                g->grid->GetGridData()->ScanForText(g->BookmarkOf(c.start), g->BookmarkOf(c.stop), bookmark, found,
                                                    c.fullLength, nullptr, c.compare, c.col, c.text);
            else
                g->grid->GetGridData()->LocateText(c.text, c.col, bookmark, found, c.fullLength, nullptr, c.compare);
            EXPECT_EQ(found ? CodeOf(*g, bookmark) : String("-"), c.found);
            if (!found && scan) {
                EXPECT_EQ(bookmark, "");
            }
        }
    }
    // The engine source searched through its cursor: by key on the sorted code, by walking
    // the records for the names; the engine dataset never moved and its window stayed.
    EXPECT_GT(Calls(t.engine.ds, "SetToKey"), 0);
    EXPECT_GT(Calls(t.engine.ds, "GetNextRecord"), 60);
    EXPECT_EQ(t.engine.Current(), "C01");
    EXPECT_EQ(t.engine.Window(), Codes(1, 7));
    // An empty text answers the start record.
    String bookmark;
    bool found = true;
    t.engine.Source()->ScanForText(t.engine.BookmarkOf("C05"), String(), bookmark, found, false, nullptr,
                                   ctCaseSensitive, 1, "");
    EXPECT_EQ(CodeOf(t.engine, bookmark), "C05");
    EXPECT_FALSE(found);
}

TEST(DBEngineSearch, CollectingScansTakeTheSameRecordsThroughEitherSource)
{
    const struct {
        bool forward;
        const char* from;
        const char* stop;
        Integer maxSteps;
        const char* taken;
        const char* last;
        bool done, edge;
    } cases[] = {
        {true, "C05", "C09", 0, "C06,C07,C08,C09", "C09", true, false},
        {true, "", "", 10, "C01,C02,C03,C04,C05,C06,C07,C08,C09,C10", "C10", false, false},
        {true, "C55", "", 0, "C56,C57,C58,C59,C60", "C60", true, true},
        {true, "C57", "C02", 0, "", "C58", true, false},   // passing the stop ends the scan
        {false, "C09", "C05", 0, "C08,C07,C06,C05", "C05", true, false},
        {false, "C04", "C40", 2, "", "C03", true, false},
        {false, "C03", "", 0, "C02,C01", "C01", false, true},
    };
    TwoSources t;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.forward ? "forward" : "back") << " from " << c.from << " to "
                                        << c.stop);
        for (EngineGrid<>* g : {&t.standard, &t.engine}) {
            SCOPED_TRACE(g == &t.engine ? "engine" : "standard");
            String bookmark = g->BookmarkOf(c.from);
            bool cancel = false, done = false;
            Integer reported = 0, count = 0;
            TgdSelectedList list;
            TgdGridData* source = g->grid->GetGridData();
            const bool edge =
                c.forward ? source->ScanForward(bookmark, g->BookmarkOf(c.stop), cancel, reported, count, done,
                                                false, c.maxSteps, list)
                          : source->ScanBackward(bookmark, g->BookmarkOf(c.stop), cancel, reported, count, done,
                                                 false, c.maxSteps, list);
            EXPECT_EQ(CodesOf(*g, list), c.taken);
            EXPECT_EQ(CodeOf(*g, bookmark), c.last);
            EXPECT_EQ(done, c.done);
            EXPECT_EQ(edge, c.edge);
        }
    }
    EXPECT_EQ(t.engine.Current(), "C01") << "the engine source scans its own cursor";
    EXPECT_EQ(t.engine.Window(), Codes(1, 7));
}

// Selecting through the row bar in set mode: Shift+click with the anchor outside the
// window and select-all scan the engine cursor and select what the standard source selects.
TEST(DBEngineSearch, RecordSelectionScansTheEngineCursor)
{
    TwoSources t;
    std::vector<String> selected[2];
    String current[2];
    Integer scanned[2] = {};
    for (EngineGrid<>* g : {&t.standard, &t.engine}) {
        const size_t k = g == &t.engine ? 1 : 0;
        SCOPED_TRACE(k ? "engine" : "standard");
        TgdDBGrid* grid = g->grid;
        grid->SetRowSelectMode(rsMulti);
        grid->SetRecordSelection(rseBookmarkSet);
        grid->OnScanRecords = [&](TObject*, bool, Integer state, Integer, bool&) {
            scanned[k] += state == scanCollect;
        };
        plat::test::Click(grid, CentreOf(grid, 0, 2));
        g->ds->MoveBy(30);
        plat::test::RunUntilIdle();
        ASSERT_EQ(CodeOf(*g, grid->GetBookmarkOfRow(grid->GetCurrentDataRow())), "C32");
        plat::test::Advance(1000);
        plat::test::Click(grid, CentreOf(grid, 0, 3), mbLeft, TShiftState{ssShift});
        const String third = CodeOf(*g, grid->GetBookmarkOfRow(3));
        for (const auto& [bookmark, code] : g->codes)
            if (grid->IsDataRowSelected(Variant(bookmark)))
                selected[k].push_back(code);
        EXPECT_EQ(selected[k].front(), "C02");
        EXPECT_EQ(selected[k].back(), third);
        EXPECT_EQ(grid->GetSelection()->Count(), Integer(selected[k].size()));
        current[k] = g->Current();

        // Select-all: every record once.
        plat::test::Advance(1000);
        plat::test::Click(grid, CentreOf(grid, 0, 0));
        EXPECT_EQ(grid->GetSelection()->Count(), 60);
        EXPECT_TRUE(grid->GetSelection()->IsAllSelected());
        grid->OnScanRecords = nullptr;
    }
    EXPECT_EQ(selected[1], selected[0]);
    EXPECT_EQ(current[1], current[0]);
    EXPECT_GT(scanned[1], 60);
    EXPECT_GT(Calls(t.engine.ds, "GetPriorRecord"), 0) << "the anchor was looked for back through the cursor";
}

// A combo of an engine grid whose list is an engine dataset too: typed characters are
// looked up through the list's cursor (by key when the list is ordered by the shown field,
// else by walking it).
TEST(DBEngineSearch, AComboCompletesTypedTextFromAnEngineList)
{
    const struct {
        bool sorted;
        std::vector<String> words;
        const char* keys;
        std::vector<String> shown;
    } cases[] = {
        {true, {"apple", "banana", "berry", "brown", "cherry"}, "brx", {"banana", "brown", "(none)"}},
        {false, {"cherry", "bread", "apple", "bacon", "banana"}, "bbbba", {"bread", "bacon", "banana", "bread", "apple"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sorted ? "sorted" : "unsorted");
        Form f;
        EngineGrid<> owner(f.form, 5, 8);
        auto* words = new TEngineDataSet(f.form);
        words->GetFieldDefs()->Add("Word", ftString, 20);
        words->CreateDataSet();
        for (const String& w : c.words)
            words->AppendRecord({Variant(w)});
        if (c.sorted)
            words->SetIndexFieldNames("Word");
        words->First();
        auto* wordSource = new TDataSource(f.form);
        wordSource->SetDataSet(words);
        TgdDBGrid* grid = owner.grid;
        grid->SetGridMode(gmEdit);
        TgdCol* col = grid->DBColAt(2);
        col->SetButtonType(btCombo);
        TgdCombo* combo = col->CreateCombo();
        combo->SetValueColSorted(c.sorted);
        combo->SetAutoSearch(asTop);
        dynamic_cast<TgdDBComboGrid*>(combo->GetGrid())->SetDataSource(wordSource);
        grid->SetFocus();
        grid->MoveToCell(col->GetDisplayCol(), 1);
        grid->PrepareComboForCell(2, 1);
        plat::test::RunUntilIdle();
        auto* list = dynamic_cast<TgdDBComboGrid*>(grid->GetComboList());
        ASSERT_EQ(list->GetGridData(), list->GetEngineSource());
        words->ClearCallLog();
        for (size_t i = 0; i < c.shown.size(); ++i) {
            Variant value;
            grid->ComboSearchValue(c.keys[i], value);
            grid->AcceptDropDownValue(value);
            EXPECT_EQ(VarIsEmpty(value) ? String("(none)") : VarToStr(value), c.shown[i]) << "key " << i;
        }
        EXPECT_EQ(Calls(words, "SetToKey") > 0, c.sorted);
        EXPECT_GT(Calls(words, "GetNextRecord"), 0);
        const String last = c.shown.back() == "(none)" ? c.shown[1] : c.shown.back();
        EXPECT_EQ(VarToStr(grid->ReadCellValue(2, 1)), last);
        EXPECT_EQ(words->FieldByName("Word")->GetAsString(), last) << "the list's dataset follows its current record";
    }
}

// A search on the cursor's key field goes by key: a value or a start of one is found with
// one read; a text that is no value of the field's type finds nothing without walking the
// records, and leaves Found as the caller set it.
TEST(DBEngineSearch, AKeySearchFindsByKeyOrNothing)
{
    const TDateTime firstDay = EncodeDate(2020, 1, 1);
    Form f;
    EngineGrid<> e(
        f.form,
        [&](TEngineDataSet& d) {
            d.GetFieldDefs()->Add("Code", ftString, 10);
            d.GetFieldDefs()->Add("Num", ftInteger);
            d.GetFieldDefs()->Add("Price", ftFloat);
            d.GetFieldDefs()->Add("Day", ftDate);
            d.CreateDataSet();
            for (Integer k = 1; k <= 30; ++k)
                d.AppendRecord({Variant(Format("C%.2d", {k})), Variant(k), Variant(k + 0.5),
                                Variant(TDateTime(firstDay + k - 1))});
            d.First();
        },
        5);
    const struct {
        const char* key;
        Integer col;
        String text;
        const char* found;   // the record found, "-" for none
        bool foundFlag;
        Integer reads;
    } cases[] = {
        {"Code", 1, "C07", "C07", true, 1},
        {"Code", 1, "C2", "C20", true, 1},
        {"Num", 2, "25", "C25", true, 1},
        {"Num", 2, "1x", "-", true, 0},
        {"Num", 2, "x", "-", true, 0},
        {"Price", 3, "3.5", "C03", true, 1},
        {"Price", 3, "abc", "-", true, 0},
        {"Day", 4, DateToStr(TDateTime(firstDay + 9)), "C10", true, 1},
        // The date conversion's failure ends the search as not found.
        {"Day", 4, "no date", "-", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " \"" << c.text << '"');
        e.ds->SetIndexFieldNames(c.key);
        e.ds->ClearCallLog();
        String bookmark = "stale";
        bool found = true;
        e.Source()->LocateText(c.text, c.col, bookmark, found, false, nullptr, ctCaseSensitive);
        EXPECT_EQ(bookmark.empty() ? String("-") : e.codes[bookmark], c.found);
        EXPECT_EQ(found, c.foundFlag);
        EXPECT_EQ(Calls(e.ds, "GetNextRecord"), c.reads);
    }
}
