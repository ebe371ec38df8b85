// Record selection by bookmarks: the range algebra, a random walk against a plain bit set,
// set mode, the unbound grid, and what a lookup dialog reads from it.

#include "dbgrid/tests/DBEngineTestSupport.h"

#include <gtest/gtest.h>

#include <random>

using namespace dbtest;

namespace {

// A bound grid over n records, with helpers naming records by number.
struct Selecting {
    DBGridOnForm<> f;
    // Taken from the grid and not owned here.
    TgdDBSelection* sel;
    Integer selectEvents = 0;

    explicit Selecting(Integer records) : f(records)
    {
        f.Bind();
        sel = f.grid->GetSelection();
        // Hooked up after Bind, so that whatever binding reports is not counted. The handler keeps
        // the address of this object, which therefore must not be copied or moved.
        f.grid->OnSelectChanged = [this](TObject*, TgdSelectType, bool) { ++selectEvents; };
    }
    TgdBkmPos On(Integer k) { return {f.BookmarkOf(k), bpOn}; }
    // Searches from the first record and answers 0 for a bookmark that belongs to no record, so a
    // wrong bookmark shows up as record 0 in a failed comparison.
    Integer RecordOf(const String& bookmark)
    {
        for (Integer k = 1; k <= Integer(f.bookmarks.size()); ++k)
            if (f.BookmarkOf(k) == bookmark)
                return k;
        return 0;
    }
    // The ranges as "[on10..before15][after15..on20]".
    String Ranges()
    {
        // Indexed by the position kind, so the names must stay in the numeric order of the bp
        // constants.
        static const char* kinds[] = {"bof", "before", "on", "after", "eof"};
        String text;
        for (Integer i = 1; i <= sel->GetRangeCount(); ++i) {
            const auto& r = sel->GetRange(i);
            auto pos = [&](const TgdBkmPos& p) {
                String s = kinds[p.Kind];
                // The two ends name no record, so they are printed without a number.
                if (p.Kind != bpBof && p.Kind != bpEof)
                    s += IntToStr(RecordOf(p.Bookmark));
                return s;
            };
            text += "[" + pos(r.Start) + ".." + pos(r.Stop) + "]";
        }
        return text;
    }
    // The selected records as "10-14,21-25", asked record by record.
    String Records()
    {
        String text;
        const Integer n = Integer(f.bookmarks.size());
        for (Integer k = 1; k <= n; ++k) {
            // Only the first record of a run gets past this line: one that is selected while the
            // record before it is not. The loop below then extends the run, so 10 to 14 gives
            // "10-14" and a lone 10 gives "10".
            if (!sel->IsSelected(Variant(f.BookmarkOf(k))) || (k > 1 && sel->IsSelected(Variant(f.BookmarkOf(k - 1)))))
                continue;
            Integer last = k;
            while (last < n && sel->IsSelected(Variant(f.BookmarkOf(last + 1))))
                ++last;
            text += (text.empty() ? "" : ",") + IntToStr(k) + (last > k ? "-" + IntToStr(last) : String());
        }
        return text;
    }
    // OnSelectChanged reports since the last call (pending marks reported first).
    Integer Reports()
    {
        f.grid->FireSelectionChanged(false);
        const Integer count = selectEvents;
        selectEvents = 0;
        return count;
    }
};

// RandomStretchesMatchABitSet casts the numbers 0 to 2 to this type, so a new operation has to be
// added there too.
enum Op { Select, Deselect, Toggle };

// Both records belong to the stretch; from equal to to means one record.
struct SelectionStep {
    Op op;
    Integer from, to;
};

void Apply(Selecting& s, const SelectionStep& step)
{
    switch (step.op) {
    case Select:
        s.sel->SelectPositions(s.On(step.from), s.On(step.to), true);
        break;
    case Deselect:
        s.sel->SelectPositions(s.On(step.from), s.On(step.to), false);
        break;
    case Toggle:
        s.sel->Toggle(s.On(step.from), s.On(step.to), 2);
        break;
    }
}

}  // namespace

TEST(DBSelection, RangeAlgebra)
{
    // A cut is written with the records that were removed: taking 15 out of 10 to 20 ends the
    // first range just before 15, which is record 14, and starts the second just after 15.
    // Toggling 15 to 25 over the same range drops 15 to 20 and adds 21 to 25, so the new range
    // starts just after 20.
    struct Case {
        const char* what;
        std::vector<SelectionStep> before;
        SelectionStep step;
        const char* ranges;
        const char* records;
        bool reported;
    } cases[] = {
        {"a stretch next to a range joins it", {{Select, 10, 20}}, {Select, 21, 30}, "[on10..on30]", "10-30", true},
        {"a stretch over a range covers it", {{Select, 10, 20}}, {Select, 5, 25}, "[on5..on25]", "5-25", true},
        {"a stretch bridging two ranges joins all three",
         {{Select, 10, 20}, {Select, 25, 30}},
         {Select, 21, 24},
         "[on10..on30]",
         "10-30",
         true},
        {"a record cut out of a range leaves the gaps beside it",
         {{Select, 10, 20}},
         {Deselect, 15, 15},
         "[on10..before15][after15..on20]",
         "10-14,16-20",
         true},
        {"a cut over the end of a range shortens it", {{Select, 10, 20}}, {Deselect, 18, 30}, "[on10..before18]", "10-17",
         true},
        {"toggling across a range's end", {{Select, 10, 20}}, {Toggle, 15, 25}, "[on10..before15][after20..on25]",
         "10-14,21-25", true},
        {"toggling a range exactly empties it", {{Select, 10, 20}}, {Toggle, 10, 20}, "", "", true},
        {"toggling over two ranges selects the gap between them",
         {{Select, 10, 12}, {Select, 16, 18}},
         {Toggle, 11, 17},
         "[on10..before11][after12..before16][after17..on18]",
         "10,13-15,18",
         true},
        {"toggling next to a range joins it", {{Select, 10, 20}}, {Toggle, 21, 22}, "[on10..on22]", "10-22", true},
        {"a stretch inside a range changes nothing", {{Select, 10, 20}}, {Select, 12, 18}, "[on10..on20]", "10-20",
         false},
        {"a cut where nothing is selected changes nothing", {{Select, 10, 20}}, {Deselect, 25, 30}, "[on10..on20]",
         "10-20", false},
    };
    for (const auto& c : cases) {
        // A fresh grid for each case, so no selection or pending report carries over.
        Selecting s(40);
        for (const auto& step : c.before)
            Apply(s, step);
        // Drops the reports of the preparing steps, so that the next count belongs to the tested
        // step alone.
        s.Reports();
        Apply(s, c.step);
        // A step is reported once however many ranges it changes, and not at all when the selected
        // records stay the same.
        EXPECT_EQ(s.Reports(), c.reported ? 1 : 0) << c.what;
        EXPECT_EQ(s.Ranges(), c.ranges) << c.what;
        EXPECT_EQ(s.Records(), c.records) << c.what;
    }
}

// Random stretches selected, deselected and toggled, compared after every step with a
// plain bit set: the records, the order and separation of the ranges, the count and the
// walks in both directions.
TEST(DBSelection, RandomStretchesMatchABitSet)
{
    const Integer n = 40;
    Selecting s(n);
    TgdGridData* data = s.f.grid->GetGridData();
    // One entry more than there are records, so that record k is at index k; index 0 stays unused.
    std::vector<bool> bits(size_t(n + 1), false);
    // The seed is fixed, so a repeated run takes the same steps and the step number in a message
    // leads back to the failure.
    std::mt19937 random(20261213);
    auto pick = [&](Integer lo, Integer hi) { return std::uniform_int_distribution<Integer>(lo, hi)(random); };
    for (Integer stepNo = 1; stepNo <= 150; ++stepNo) {
        // A stretch covers 1 to 13 records and is cut off at the last one: from 35 with a length
        // step of 12, the stop is 40 and not 47.
        const Integer a = pick(1, n), b = IntMin(n, a + pick(0, 12));
        const Op op = Op(pick(0, 2));
        // Now and then the stretch runs to either end of the dataset.
        const Integer edge = pick(0, 9);
        // The positions go to the selection while lo and hi describe the same stretch for the bit
        // set. Whatever changes one pair must change the other, as the two edge cases do.
        TgdBkmPos start = s.On(a), stop = s.On(b);
        Integer lo = a, hi = b;
        if (edge == 0) {
            start = {String(), bpBof};
            lo = 1;
        } else if (edge == 1) {
            stop = {String(), bpEof};
            hi = n;
        }
        if (op == Toggle)
            s.sel->Toggle(start, stop, 2);
        else
            s.sel->SelectPositions(start, stop, op == Select);
        for (Integer k = lo; k <= hi; ++k)
            bits[size_t(k)] = op == Toggle ? !bits[size_t(k)] : op == Select;

        const String where = "step " + IntToStr(stepNo);
        std::vector<Integer> expected;
        for (Integer k = 1; k <= n; ++k) {
            if (bits[size_t(k)])
                expected.push_back(k);
            ASSERT_EQ(s.sel->IsSelected(Variant(s.f.BookmarkOf(k))), bool(bits[size_t(k)])) << where << " record " << k;
        }
        // Checks that no range runs backwards and that an unselected record lies between
        // neighbours. A stop on 10 and a next start on 11 fail, because the position before 11 is
        // record 10 itself; a next start on 12 passes.
        for (Integer i = 1; i < s.sel->GetRangeCount(); ++i) {
            const auto& r = s.sel->GetRange(i);
            const auto& next = s.sel->GetRange(i + 1);
            ASSERT_LE(data->ComparePositions(r.Start, r.Stop), 0) << where << " range " << i;
            ASSERT_LT(data->ComparePositions(r.Stop, data->PositionBefore(next.Start)), 0)
                << where << ": ranges " << i << " and " << i + 1 << " touch";
        }
        ASSERT_EQ(s.sel->Count(), Integer(expected.size())) << where;
        std::vector<Integer> forward, backward;
        // The walk hands each result to Next until an empty variant comes back, so it also proves
        // that the walk ends.
        for (Variant v = s.sel->First(); !VarIsEmpty(v); v = s.sel->Next(v))
            forward.push_back(s.RecordOf(VarToStr(v)));
        // Inserting at the front turns the backward walk into ascending order, so both walks are
        // compared with the same list.
        for (Variant v = s.sel->Last(); !VarIsEmpty(v); v = s.sel->Prior(v))
            backward.insert(backward.begin(), s.RecordOf(VarToStr(v)));
        ASSERT_EQ(forward, expected) << where;
        ASSERT_EQ(backward, expected) << where;
    }
    // The walks leave the dataset on the record it was on.
    EXPECT_EQ(s.f.ds->GetRecNo(), 1);
}

TEST(DBSelection, SetMode)
{
    Selecting s(20);
    s.sel->SelectPositions(s.On(3), s.On(5), true);
    ASSERT_EQ(s.sel->Count(), 3);
    // Changing the mode empties the selection.
    s.f.grid->SetRecordSelection(rseBookmarkSet);
    EXPECT_FALSE(s.sel->GetRangeMode());
    EXPECT_EQ(s.sel->Count(), 0);
    // The selection made above and its clearing by the mode change arrive together as one report.
    EXPECT_EQ(s.Reports(), 1);
    // Positions naming two records select nothing; one record is selected.
    s.sel->SelectPositions(s.On(3), s.On(5), true);
    // A set holds single bookmarks and has no way to keep a stretch from 3 to 5, so the call is
    // ignored and reports nothing.
    EXPECT_EQ(s.sel->Count(), 0);
    EXPECT_EQ(s.Reports(), 0);
    // Added out of order on purpose: First, Next and Prior below must follow the order of the
    // dataset, 3, 7, 12, and not the order of adding.
    for (Integer k : {7, 3, 12})
        s.sel->SelectPositions(s.On(k), s.On(k), true);
    EXPECT_EQ(s.Reports(), 1);
    EXPECT_EQ(s.Records(), "3,7,12");
    EXPECT_EQ(s.RecordOf(VarToStr(s.sel->First())), 3);
    EXPECT_EQ(s.RecordOf(VarToStr(s.sel->Next(s.sel->First()))), 7);
    EXPECT_TRUE(VarIsEmpty(s.sel->Next(Variant(s.f.BookmarkOf(12)))));
    EXPECT_TRUE(VarIsEmpty(s.sel->Prior(Variant(s.f.BookmarkOf(3)))));
    EXPECT_EQ(s.RecordOf(VarToStr(s.sel->Prior(Variant(s.f.BookmarkOf(12))))), 7);

    // A cancel during AddBookmarks, here at the second bookmark, leaves the earlier
    // selection, although the call asked to clear it first.
    std::vector<std::pair<Integer, Integer>> reports;
    // Writes cancel on every call, false for the first bookmark and true for the second, and keeps
    // what was reported for the comparison below.
    s.f.grid->OnScanRecords = [&](TObject*, bool, Integer state, Integer count, bool& cancel) {
        reports.push_back({state, count});
        cancel = count == 2;
    };
    bool cancel = false;
    s.sel->AddBookmarks({s.f.BookmarkOf(1), s.f.BookmarkOf(2), s.f.BookmarkOf(4)}, true, cancel, false);
    EXPECT_TRUE(cancel);
    EXPECT_EQ(s.Records(), "3,7,12");
    // The list has three bookmarks, but the third is no longer reported once the second was
    // cancelled.
    EXPECT_EQ(reports, (std::vector<std::pair<Integer, Integer>>{{scanFill, 1}, {scanFill, 2}}));
    // Without the cancel the list replaces the selection.
    s.f.grid->OnScanRecords = nullptr;
    // Still true from the cancelled call, so it is reset before being passed again.
    cancel = false;
    s.sel->AddBookmarks({s.f.BookmarkOf(1), s.f.BookmarkOf(2), s.f.BookmarkOf(4)}, true, cancel, false);
    // Records 3, 7 and 12 are gone, which shows that the clearing asked for does happen when the
    // call runs through.
    EXPECT_EQ(s.Records(), "1-2,4");
    s.sel->RemoveBookmarks({s.f.BookmarkOf(2)}, false, cancel);
    EXPECT_EQ(s.Records(), "1,4");
}

TEST(DBSelection, UnboundGridAnswersFromItsRows)
{
    DBGridOnForm<> f(-1);
    TgdDBSelection* sel = f.grid->GetSelection();
    f.grid->SetRows(6);
    f.grid->SetRowSelectMode(rsMulti);
    // Without a dataset the values are row numbers, and nothing selected is the integer -1. A
    // bound grid gives an empty variant instead, so a loop that tests for empty does not fit here.
    EXPECT_EQ(sel->First().Type(), varInteger);
    EXPECT_EQ(sel->First().AsInteger(), -1);
    EXPECT_EQ(sel->Count(), 0);
    f.grid->SetRowsSelected(2, 4, true);
    // The count is the one the row selection keeps, so both ways of asking must agree.
    EXPECT_EQ(sel->Count(), f.grid->GetRowSelection().Count);
    EXPECT_EQ(sel->Count(), 3);
    EXPECT_EQ(sel->First().AsInteger(), 2);
    EXPECT_EQ(sel->Next(Variant(2)).AsInteger(), 3);
    EXPECT_EQ(sel->Last().AsInteger(), 4);
    EXPECT_TRUE(sel->IsSelected(Variant(3)));
}

// What a lookup dialog reads: the chosen record's bookmark, which the dataset goes to.
TEST(DBSelection, TheChosenRecordForTheApplication)
{
    DBGridOnForm<> f(30);
    // The mode is set before binding, so the list box already selects the current record when the
    // data arrives.
    f.grid->SetGridMode(gmListBox);
    f.grid->SetRowSelectMode(rsSingle);
    f.Bind();
    TgdDBSelection* sel = f.grid->GetSelection();
    // A list box selects its current record.
    EXPECT_EQ(sel->Count(), 1);
    // The record selected on its own can be cleared, and it does not come back by itself.
    sel->Clear();
    EXPECT_EQ(sel->Count(), 0);
    EXPECT_TRUE(VarIsEmpty(sel->First()));

    sel->SelectBookmark(f.BookmarkOf(17), true);
    EXPECT_EQ(sel->Count(), 1);
    const Variant first = sel->First();
    // An assertion, because the lines below use the value as a bookmark string.
    ASSERT_EQ(first.Type(), varString);
    EXPECT_EQ(VarToStr(first), f.BookmarkOf(17));
    f.ds->SetBookmarkStr(VarToStr(first));
    EXPECT_EQ(f.Code(), "C17");
    // A selection starting before the first record answers the first record.
    sel->Clear();
    // The start position carries no bookmark. First has to find record 1 for it, so that the
    // caller gets something the dataset can go to.
    sel->SelectPositions({String(), bpBof}, {f.BookmarkOf(2), bpOn}, true);
    EXPECT_EQ(VarToStr(sel->First()), f.BookmarkOf(1));
    EXPECT_EQ(sel->Count(), 2);
}

// Walking the selected records reads the records next to each one; the dataset, and with
// it the grid's window, stays where it was.
TEST(DBSelection, WalkingTheSelectionLeavesTheDatasetWhereItWas)
{
    Selecting s(40);
    s.f.ds->MoveBy(24);
    // Lets the grid finish following the move before the record number and the top cell are noted
    // for the final comparison.
    plat::test::RunUntilIdle();
    const Integer recNo = s.f.ds->GetRecNo();
    const String top = s.f.Cell(1, 1);
    // Ranges ending between records: [on3..before31], [after32..on35].
    s.sel->SelectBookmarks(s.f.BookmarkOf(3), s.f.BookmarkOf(35), true);
    // Selecting 3 to 35 gives 33 records and taking out 31 and 32 leaves 31. The walks must step
    // from 30 to 33 and back across two ends that name unselected records.
    s.sel->SelectBookmarks(s.f.BookmarkOf(31), s.f.BookmarkOf(32), false);
    std::vector<Integer> forward, backward;
    for (Variant v = s.sel->First(); !VarIsEmpty(v); v = s.sel->Next(v))
        forward.push_back(s.RecordOf(VarToStr(v)));
    for (Variant v = s.sel->Last(); !VarIsEmpty(v); v = s.sel->Prior(v))
        backward.insert(backward.begin(), s.RecordOf(VarToStr(v)));
    EXPECT_EQ(forward.size(), 31u);
    EXPECT_EQ(forward, backward);
    EXPECT_EQ(s.sel->Count(), 31);
    // Gives postponed updates the chance to run, so that a late move of the window would be
    // noticed too.
    plat::test::RunUntilIdle();
    EXPECT_EQ(s.f.ds->GetRecNo(), recNo);
    EXPECT_EQ(s.f.Cell(1, 1), top);
}

// A select-all click on a fully selected grid deselects everything; one lacking its first or
// last record is not fully selected, whichever source reads the records, and the click
// selects them all.
TEST(DBSelection, AllSelectedOnlyWhenTheFirstAndLastRecordAreIn)
{
    for (TgdDatasetType type : {dstStandard, dstBDE}) {
        // The empty text stands for the round in which nothing is deselected.
        for (const char* deselected : {"", "C01", "C40"}) {
            SCOPED_TRACE(testing::Message() << (type == dstBDE ? "engine, " : "standard, ") << "without "
                                            << deselected);
            // Declared before the grid that is built on it, so it is destroyed after it.
            Form fm;
            EngineGrid<> e(fm.form, 40, 10);
            e.grid->SetDatasetType(type);
            e.grid->SetRowSelectMode(rsMulti);
            TgdDBSelection* sel = e.grid->GetSelection();
            e.grid->SelectAllRowsByMouse(true);
            ASSERT_EQ(sel->Count(), 40);
            // The comparison in the loop's checks uses the same test: a first character other than
            // the terminator means that a record was taken out.
            if (*deselected)
                sel->SelectBookmark(e.BookmarkOf(deselected), false);
            EXPECT_EQ(sel->IsAllSelected(), !*deselected);
            // The same click does opposite things: from 40 selected records it goes to 0, from 39
            // it fills up to 40 again.
            e.grid->SelectAllRowsByMouse(true);
            EXPECT_EQ(sel->Count(), *deselected ? 40 : 0);
        }
    }
}

// Positions that name no record select nothing: the first and last selected are unassigned
// and nothing is counted.
TEST(DBSelection, ASelectionOverNoRecordsNamesNone)
{
    struct Case {
        const char* what;
        Integer records;
        std::function<void(Selecting&)> act;
    } cases[] = {
        {"every record deleted after a select-all", 3,
         [](Selecting& s) {
             s.f.grid->SetRowSelectMode(rsMulti);
             s.f.grid->SelectAllRowsByMouse(true);
             // A failed assertion leaves only this lambda, and the checks after act still run.
             ASSERT_EQ(s.sel->Count(), 3);
             while (!s.f.ds->IsEmpty())
                 s.f.ds->Delete();
             // Lets the grid take in the deletions before the selection is asked.
             plat::test::RunUntilIdle();
         }},
        {"an empty dataset from its start to its end", 0,
         [](Selecting& s) { s.sel->SelectPositions({String(), bpBof}, {String(), bpEof}, true); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Selecting s(c.records);
        // Afterwards a selection exists in terms of positions in both cases, but no record lies
        // within it.
        c.act(s);
        EXPECT_TRUE(VarIsEmpty(s.sel->First()));
        EXPECT_TRUE(VarIsEmpty(s.sel->Last()));
        EXPECT_EQ(s.sel->Count(), 0);
    }
}

// Where the selection starts and ends, as positions: the first range's start and the last
// range's stop, or the first and last records of a set.
TEST(DBSelection, FirstAndLastPositions)
{
    static const char* kinds[] = {"bof", "before", "on", "after", "eof"};
    // A range end prints its kind and record, the dataset's ends only their kind. A plain "on" is
    // the answer for nothing selected: a position of kind bpOn with an empty bookmark.
    struct Case {
        const char* what;
        bool bind, setMode;
        std::function<void(Selecting&)> select;
        const char *first, *last;
    } cases[] = {
        {"unbound", false, false, [](Selecting&) {}, "on", "on"},
        {"nothing selected", true, false, [](Selecting&) {}, "on", "on"},
        {"one range", true, false, [](Selecting& s) { s.sel->SelectPositions(s.On(3), s.On(7), true); }, "on3",
         "on7"},
        {"two ranges", true, false,
         [](Selecting& s) {
             s.sel->SelectPositions(s.On(3), s.On(7), true);
             s.sel->SelectPositions(s.On(12), s.On(12), true);
         },
         "on3", "on12"},
        {"everything", true, false,
         [](Selecting& s) { s.sel->SelectPositions({String(), bpBof}, {String(), bpEof}, true); }, "bof", "eof"},
        {"a set", true, true,
         [](Selecting& s) {
             for (Integer k : {7, 3, 12})
                 s.sel->SelectBookmark(s.f.BookmarkOf(k), true);
         },
         "on3", "on12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Built without Selecting, whose constructor would bind the grid. A row is selected here,
        // yet the positions stay without a bookmark, because a row number is none.
        if (!c.bind) {
            DBGridOnForm<> f(20);
            f.grid->SetDataRowSelected(Variant(Integer(2)), true);
            ASSERT_EQ(f.grid->GetSelection()->Count(), 1);
            for (const TgdBkmPos& p : {f.grid->GetSelection()->FirstPos(), f.grid->GetSelection()->LastPos()}) {
                EXPECT_EQ(p.Kind, bpOn);
                EXPECT_EQ(p.Bookmark, "");
            }
            continue;
        }
        Selecting s(20);
        // Must come before the selecting, since changing the mode empties the selection.
        if (c.setMode)
            s.f.grid->SetRecordSelection(rseBookmarkSet);
        c.select(s);
        auto text = [&](const TgdBkmPos& p) {
            String t = kinds[p.Kind];
            // Decides by the bookmark and not by the kind, so an empty bpOn position prints
            // without a number instead of as record 0.
            if (!p.Bookmark.empty())
                t += IntToStr(s.RecordOf(p.Bookmark));
            return t;
        };
        EXPECT_EQ(text(s.sel->FirstPos()), c.first);
        EXPECT_EQ(text(s.sel->LastPos()), c.last);
    }
}
