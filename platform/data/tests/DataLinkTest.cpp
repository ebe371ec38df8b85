// The record-buffer window of data links, as a grid sees it: which records the window
// holds, which of them is active, and the notifications every change sends.
#include "platform/data/MemoryDataSet.h"

#include "platform/core/Strings.h"
#include "platform/core/Variant.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

// Turns each overridden callback into a short string, so a test can compare the kind, order and
// number of notifications with one vector comparison.
class RecordingLink : public TDataLink {
public:
    std::vector<String> events;

protected:
    // One callback serves both opening and closing, so the direction is read back from the link's
    // state. EditingChanged works the same way.
    void ActiveChanged() override { events.push_back(GetActive() ? "active" : "inactive"); }
    void DataSetChanged() override { events.push_back("changed"); }
    // Distance counts how many records the window shifted, not how far the cursor moved. A move
    // from row 1 to row 3 of the same window arrives as "scrolled 0".
    void DataSetScrolled(Integer Distance) override { events.push_back("scrolled " + IntToStr(Distance)); }
    void EditingChanged() override { events.push_back(GetEditing() ? "editing" : "browsing"); }
    void RecordChanged(TField* Field) override { events.push_back("record " + (Field ? Field->GetFieldName() : String())); }
    void LayoutChanged() override { events.push_back("layout"); }
};

// The N values of the window's records, read by switching ActiveRecord as a grid paints.
String Window(RecordingLink& link, TDataSet& ds)
{
    // Reading a row means making it the active one, so the caller's row is saved here and put back
    // at the end. Otherwise the checks of GetActiveRecord after a call would see the last row
    // read.
    const Integer saved = link.GetActiveRecord();
    String out;
    for (Integer k = 0; k < link.GetRecordCount(); ++k) {
        link.SetActiveRecord(k);
        if (!out.empty()) out += ",";
        // A null value becomes "_", which keeps the row of a freshly inserted record visible in
        // the text.
        out += ds.FieldByName("N")->GetIsNull() ? String("_") : ds.FieldByName("N")->GetAsString();
    }
    link.SetActiveRecord(saved);
    return out;
}

// One action with the state expected after it: the notifications it sends, the N values in the
// window joined by commas, and the active row counted from 0. An empty window string means no
// rows.
struct Step {
    const char* what;
    std::function<void(TMemoryDataSet&, RecordingLink&)> act;
    std::vector<String> events;
    const char* window;
    Integer active;
};

}  // namespace

TEST(DataLinkWindow, FollowsTheDatasetStepByStep)
{
    TMemoryDataSet ds(nullptr);
    ds.GetFieldDefs()->Add("N", ftInteger);
    TDataSource src(nullptr);
    src.SetDataSet(&ds);
    RecordingLink link;
    // The link attaches while the dataset is still closed, so it becomes active in the first step
    // below, with its four rows already set.
    link.SetBufferCount(4);
    link.SetDataSource(&src);

    auto n = [](TMemoryDataSet& d) { return d.FieldByName("N"); };
    // The steps share one dataset and run in order, each starting where the previous one left the
    // cursor and window; inserting or reordering a step changes what later ones expect. For
    // example, with 2,3,4,5 shown and record 5 active, MoveBy(4) reaches record 9, so the window
    // shifts by 4 to 6,7,8,9 and the active row stays 3.
    const Step steps[] = {
        {"open with ten records",
         [](TMemoryDataSet& d, RecordingLink&) {
             d.CreateDataSet();
             // Opening happens before this call, so "active" is sent at once. The ten appends and
             // the move to the first record then collapse into the single "changed" sent by
             // EnableControls.
             d.DisableControls();
             for (int k = 1; k <= 10; ++k) d.AppendRecord({Variant(k)});
             d.First();
             d.EnableControls();
         },
         {"active", "changed"}, "1,2,3,4", 0},
        {"next inside the window", [](TMemoryDataSet& d, RecordingLink&) { d.Next(); }, {"scrolled 0"}, "1,2,3,4", 1},
        {"move to the last row of the window", [](TMemoryDataSet& d, RecordingLink&) { EXPECT_EQ(d.MoveBy(2), 2); },
         {"scrolled 0"}, "1,2,3,4", 3},
        {"one past the window scrolls by one", [](TMemoryDataSet& d, RecordingLink&) { d.Next(); },
         {"scrolled 1"}, "2,3,4,5", 3},
        {"more than the window", [](TMemoryDataSet& d, RecordingLink&) { EXPECT_EQ(d.MoveBy(4), 4); },
         {"scrolled 4"}, "6,7,8,9", 3},
        {"back inside", [](TMemoryDataSet& d, RecordingLink&) { d.Prior(); }, {"scrolled 0"}, "6,7,8,9", 2},
        {"first", [](TMemoryDataSet& d, RecordingLink&) { d.First(); }, {"scrolled -5"}, "1,2,3,4", 0},
        {"last", [](TMemoryDataSet& d, RecordingLink&) { d.Last(); }, {"scrolled 6"}, "7,8,9,10", 3},
        {"back by more than the window", [](TMemoryDataSet& d, RecordingLink&) { EXPECT_EQ(d.MoveBy(-5), -5); },
         {"scrolled -2"}, "5,6,7,8", 0},
        {"past the end moves to the last", [](TMemoryDataSet& d, RecordingLink&) { EXPECT_EQ(d.MoveBy(100), 5); },
         {"scrolled 2"}, "7,8,9,10", 3},
        {"nested DisableControls send one change",
         [](TMemoryDataSet& d, RecordingLink& l) {
             // The calls nest: the inner EnableControls leaves the controls disabled and sends
             // nothing, and the outer one sends the single "changed". The three moves end on
             // record 3, which is row 2 of 1,2,3,4.
             d.DisableControls();
             d.First();
             d.Next();
             d.DisableControls();
             d.Next();
             d.EnableControls();
             EXPECT_TRUE(d.ControlsDisabled());
             EXPECT_TRUE(l.events.empty());
             d.EnableControls();
             EXPECT_FALSE(d.ControlsDisabled());
         },
         {"changed"}, "1,2,3,4", 2},
        {"insert inside the window", [](TMemoryDataSet& d, RecordingLink&) { d.Insert(); },
         {"editing", "changed"}, "1,2,_,3", 2},
        {"a field change", [&](TMemoryDataSet& d, RecordingLink&) { n(d)->SetAsInteger(99); },
         {"record N"}, "1,2,99,3", 2},
        {"post keeps the row", [](TMemoryDataSet& d, RecordingLink&) { d.Post(); },
         {"browsing", "changed"}, "1,2,99,3", 2},
        {"delete inside the window", [](TMemoryDataSet& d, RecordingLink&) { d.Delete(); },
         {"changed"}, "1,2,3,4", 2},
        {"append goes to the end", [](TMemoryDataSet& d, RecordingLink&) { d.Append(); },
         {"editing", "changed"}, "8,9,10,_", 3},
        {"cancel the append", [](TMemoryDataSet& d, RecordingLink&) { d.Cancel(); },
         {"browsing", "changed"}, "7,8,9,10", 3},
        {"delete the last record", [](TMemoryDataSet& d, RecordingLink&) { d.Delete(); },
         {"changed"}, "6,7,8,9", 3},
        {"a filter shrinks the window below its size",
         [](TMemoryDataSet& d, RecordingLink&) {
             // Record 10 has just been deleted, so record 9 is current here and the filter
             // excludes it. The active row ends up at 0 in a window of two records, and the two
             // calls together send one "changed".
             d.SetFilter("N < 3");
             d.SetFiltered(true);
         },
         {"changed"}, "1,2", 0},
        {"close", [](TMemoryDataSet& d, RecordingLink&) { d.Close(); }, {"inactive"}, "", 0},
    };
    for (const Step& s : steps) {
        // Dropping the previous step's notifications lets each step list its own, and lets an
        // action check in the middle that nothing has arrived yet.
        link.events.clear();
        s.act(ds, link);
        EXPECT_EQ(link.events, s.events) << s.what;
        EXPECT_EQ(Window(link, ds), s.window) << s.what;
        EXPECT_EQ(link.GetActiveRecord(), s.active) << s.what;
        // The expected count comes from the window text: one more than its commas, or 0 for an
        // empty string. "1,2" has one comma and gives 2.
        EXPECT_EQ(link.GetRecordCount(), Integer(s.window[0] ? 1 + std::count(s.window, s.window + std::strlen(s.window), ',') : 0))
            << s.what;
    }
}

TEST(DataLinkWindow, ActiveRecordSelectsWithoutMoving)
{
    TMemoryDataSet ds(nullptr);
    ds.GetFieldDefs()->Add("N", ftInteger);
    ds.CreateDataSet();
    for (int k = 1; k <= 6; ++k) ds.AppendRecord({Variant(k)});
    // Record numbers count from 1, so this makes N = 2 current. The window of three then holds
    // 1,2,3 with the current record on row 1, not on top.
    ds.SetRecNo(2);
    TDataSource src(nullptr);
    src.SetDataSet(&ds);
    RecordingLink link;
    link.SetBufferCount(3);
    link.SetDataSource(&src);
    link.events.clear();
    // The bookmark follows the active row: it differs while row 2 is selected and matches again
    // once row 1 is back, without any notification.
    const TBookmark current = ds.GetBookmark();
    link.SetActiveRecord(2);
    EXPECT_EQ(ds.FieldByName("N")->GetAsInteger(), 3);
    EXPECT_NE(ds.GetBookmark(), current);
    link.SetActiveRecord(1);
    EXPECT_EQ(ds.GetBookmark(), current);
    EXPECT_TRUE(link.events.empty());
    // A window larger than the dataset shows every record.
    link.SetBufferCount(10);
    EXPECT_EQ(link.GetRecordCount(), 6);
    // Growing the window keeps the current record on its row, since record 1 was already on top.
    EXPECT_EQ(link.GetActiveRecord(), 1);
}

TEST(DataLinkWindow, TwoLinksKeepTheirOwnWindows)
{
    TMemoryDataSet ds(nullptr);
    ds.GetFieldDefs()->Add("N", ftInteger);
    ds.CreateDataSet();
    for (int k = 1; k <= 8; ++k) ds.AppendRecord({Variant(k)});
    ds.First();
    TDataSource src(nullptr);
    src.SetDataSet(&ds);
    RecordingLink small, large;
    small.SetBufferCount(2);
    large.SetBufferCount(5);
    small.SetDataSource(&src);
    large.SetDataSource(&src);
    small.events.clear();
    large.events.clear();
    // The cursor goes from record 1 to 4. The two-row window must shift by 2 to show 3,4, while
    // the five-row window already holds record 4 and reports 0. Each link gets the distance of its
    // own window.
    ds.MoveBy(3);
    EXPECT_EQ(small.events, (std::vector<String>{"scrolled 2"}));
    EXPECT_EQ(large.events, (std::vector<String>{"scrolled 0"}));
    EXPECT_EQ(Window(small, ds), "3,4");
    EXPECT_EQ(Window(large, ds), "1,2,3,4,5");
}

TEST(DataSourceLinks, StateEnabledAndCircularLinks)
{
    TMemoryDataSet ds(nullptr);
    ds.GetFieldDefs()->Add("N", ftInteger);
    TDataSource src(nullptr);
    std::vector<String> seen;
    // Handlers are set before the dataset is attached, and the list is never cleared, so it also
    // shows that attaching a closed dataset reports nothing.
    src.OnStateChange = [&](TObject*) { seen.push_back("state " + IntToStr(src.GetState())); };
    src.OnDataChange = [&](TObject*, TField* f) { seen.push_back(f ? "data " + f->GetFieldName() : String("data")); };
    src.SetDataSet(&ds);
    RecordingLink link;
    link.SetDataSource(&src);
    ds.CreateDataSet();
    ds.Append();
    ds.FieldByName("N")->SetAsInteger(1);
    // Opening gives "state 1" with no data event, Append gives "state 3" and then "data", and the
    // assignment gives "data N" with its field.
    EXPECT_EQ(seen, (std::vector<String>{"state 1", "state 3", "data", "data N"}));
    EXPECT_TRUE(link.GetEditing());
    // A read-only link reports that it is not editing even though the dataset is still in the
    // middle of its insert.
    link.SetReadOnly(true);
    EXPECT_FALSE(link.GetEditing());
    ds.Post();
    // Disabling the source makes its links inactive while the dataset itself stays open; enabling
    // it again is enough to bring them back.
    src.SetEnabled(false);
    EXPECT_FALSE(link.GetActive());
    src.SetEnabled(true);
    EXPECT_TRUE(link.GetActive());
    // AutoEdit puts a browsing dataset in edit state through a link.
    link.SetReadOnly(false);
    EXPECT_TRUE(link.Edit());
    EXPECT_EQ(ds.GetState(), dsEdit);
    // The dataset must be browsing again before AutoEdit is switched off, so that the last check
    // is about starting an edit, not about one already under way.
    ds.Cancel();
    src.SetAutoEdit(false);
    EXPECT_FALSE(link.Edit());
}

namespace {

// Twenty records N = 1..20 on a source with one link of five rows, window 1..5, current 1.
struct TwentyRecords {
    // Members are destroyed in reverse order, the link first and the dataset last, so neither the
    // link nor the source outlives the object whose address it was given.
    TMemoryDataSet ds{nullptr};
    TDataSource src{nullptr};
    RecordingLink link;

    TwentyRecords()
    {
        ds.GetFieldDefs()->Add("N", ftInteger);
        ds.CreateDataSet();
        for (int k = 1; k <= 20; ++k) ds.AppendRecord({Variant(k)});
        // The cursor is put on the first record before the link attaches, so the window fills as
        // 1..5.
        ds.First();
        src.SetDataSet(&ds);
        link.SetBufferCount(5);
        link.SetDataSource(&src);
        // Attaching sends its own notifications; they are dropped so that tests start from an
        // empty list.
        link.events.clear();
    }
    // "first..last @row" of the window.
    String Shape()
    {
        // Cuts the text before the first comma and after the last one: "1,2,3,4,5" with row 2
        // active becomes "1..5 @2".
        const String w = Window(link, ds);
        const size_t comma = w.rfind(',');
        return w.substr(0, w.find(',')) + ".." + w.substr(comma + 1) + " @" + IntToStr(link.GetActiveRecord());
    }
};

}  // namespace

// Moves made while controls are disabled still shift the window, but silently. EnableControls then
// sends one "changed" and must not recentre the window or move the active row.
TEST(DataLinkWindow, MovesWhileControlsAreDisabledKeepTheWindowWhereTheyLeaveIt)
{
    struct Case {
        const char* what;
        std::function<void(TwentyRecords&)> act;
        const char* shape;
    };
    const Case cases[] = {
        {"two records down inside the window",
         [](TwentyRecords& t) {
             t.ds.Next();
             t.ds.Next();
         },
         "1..5 @2"},
        {"a grid putting record 10 on top, then moving to its third row",
         [](TwentyRecords& t) {
             // Shrinking the window to one row makes the bookmarked record its top row, and
             // growing it again adds rows below, giving 10..14 with row 0 active. MoveBy(2) then
             // stays inside, on record 12. Without the shrink, record 10 would not be forced to
             // the top.
             t.ds.MoveBy(9);
             const TBookmark tenth = t.ds.GetBookmark();
             t.ds.First();
             t.link.SetActiveRecord(0);
             t.link.SetBufferCount(1);
             t.ds.GotoBookmark(tenth);
             t.link.SetBufferCount(5);
             t.ds.MoveBy(2);
         },
         "10..14 @2"},
        {"past the end of the window: it moves as far as needed",
         [](TwentyRecords& t) { t.ds.MoveBy(7); }, "4..8 @4"},
        {"back before its start", [](TwentyRecords& t) {
             // From record 1 this reaches 13 with window 9..13. Going back 2 stays inside on
             // record 11, and going back 8 more reaches record 3, which is before the window, so
             // it becomes the top row of 3..7.
             t.ds.MoveBy(12);
             t.ds.MoveBy(-2);
             t.ds.MoveBy(-8);
         }, "3..7 @0"},
    };
    for (const Case& c : cases) {
        // Each case gets its own fixture, so its moves start from record 1 and window 1..5.
        TwentyRecords t;
        t.ds.DisableControls();
        c.act(t);
        EXPECT_TRUE(t.link.events.empty()) << c.what;
        t.ds.EnableControls();
        EXPECT_EQ(t.link.events, (std::vector<String>{"changed"})) << c.what;
        EXPECT_EQ(t.Shape(), c.shape) << c.what;
    }
}

TEST(DataLinkWindow, AnyRowOfTheWindowCanBeActive)
{
    TMemoryDataSet ds(nullptr);
    ds.GetFieldDefs()->Add("N", ftInteger);
    TDataSource src(nullptr);
    src.SetDataSet(&ds);
    RecordingLink link;
    link.SetBufferCount(5);
    link.SetDataSource(&src);
    ds.CreateDataSet();
    // An empty window: row -1 and rows past the end are harmless and read as nothing.
    for (Integer row : {-1, 0, 4}) {
        EXPECT_NO_THROW(link.SetActiveRecord(row)) << row;
        EXPECT_TRUE(ds.FieldByName("N")->GetIsNull()) << row;
    }
    for (int k = 1; k <= 3; ++k) ds.AppendRecord({Variant(k)});
    ds.First();
    const char* const expected[] = {"1", "2", "3", "", ""};
    // The loop runs over the buffer size, 5, not the record count, 3. Rows 3 and 4 are accepted as
    // active and kept as given, but read as empty text and have an empty bookmark.
    for (Integer row = 0; row < link.GetBufferCount(); ++row) {
        link.SetActiveRecord(row);
        EXPECT_EQ(link.GetActiveRecord(), row);
        EXPECT_EQ(ds.FieldByName("N")->GetAsString(), expected[row]) << row;
        EXPECT_EQ(ds.GetBookmark().empty(), row >= 3) << row;
    }
    // The loop leaves row 4 active, which holds no record, hence number 0. Selecting row 0
    // afterwards reads record 1 again.
    EXPECT_EQ(ds.GetRecNo(), 0) << "no record on a row past the end";
    link.SetActiveRecord(0);
    EXPECT_EQ(ds.FieldByName("N")->GetAsInteger(), 1);
}

TEST(DataLinkWindow, RecNoIsThatOfTheActiveRecord)
{
    TwentyRecords t;
    t.ds.MoveBy(9);
    // The numbers below depend on this window, so the test stops here if it differs. A row's
    // record number is the window's first number plus the row: row 2 of 6..10 is 8.
    ASSERT_EQ(t.Shape(), "6..10 @4");
    struct Case {
        Integer row;
        Integer recNo;
    };
    for (const Case& c : {Case{0, 6}, Case{2, 8}, Case{4, 10}}) {
        t.link.SetActiveRecord(c.row);
        EXPECT_EQ(t.ds.GetRecNo(), c.recNo) << c.row;
    }
    // The last case above left row 4 active, the row of record 10, so the new record goes in
    // before it. Until it is posted it has number -1, and record 10 is not renumbered to 11.
    t.ds.Insert();
    EXPECT_EQ(t.ds.GetRecNo(), -1) << "the record being inserted";
    t.link.SetActiveRecord(t.link.GetActiveRecord() + 1);
    EXPECT_EQ(t.ds.GetRecNo(), 10) << "the record after it keeps its number";
    t.ds.Cancel();
    EXPECT_EQ(t.ds.GetRecNo(), 10);
}

TEST(DataLinkWindow, LayoutChangesWhileDisabledArriveAsLayoutChanges)
{
    // All cases share this fixture, so label, visibility and cursor changes carry over; each case
    // therefore sets a value different from the one already there.
    TwentyRecords t;
    struct Case {
        const char* what;
        std::function<void(TMemoryDataSet&)> act;
        std::vector<String> events;
    };
    const Case cases[] = {
        {"a label", [](TMemoryDataSet& d) { d.FieldByName("N")->SetDisplayLabel("Number"); }, {"layout"}},
        {"visibility", [](TMemoryDataSet& d) { d.FieldByName("N")->SetVisible(false); }, {"layout"}},
        {"a move and a label", [](TMemoryDataSet& d) {
             // When a move and a layout change happen in the same disabled stretch, the one
             // notification sent at the end is "layout", and no "changed" accompanies it. The
             // move-only case that follows shows that the next stretch starts afresh.
             d.Next();
             d.FieldByName("N")->SetDisplayLabel("No.");
         }, {"layout"}},
        {"a move only", [](TMemoryDataSet& d) { d.Next(); }, {"changed"}},
    };
    for (const Case& c : cases) {
        t.link.events.clear();
        t.ds.DisableControls();
        c.act(t.ds);
        t.ds.EnableControls();
        EXPECT_EQ(t.link.events, c.events) << c.what;
    }
}
