// Navigation, editing, searching, filtering, bookmarks and computed fields of datasets,
// on the in-memory dataset.
#include "platform/data/ADODB.h"
#include "platform/data/MemoryDataSet.h"
#include "platform/rtti/TypInfo.h"

#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/core/Variant.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <vector>
#include <memory>

namespace {

// Articles: Code, Name, Price, with five records.
std::unique_ptr<TMemoryDataSet> Articles()
{
    // The records are chosen for the edge cases: codes in mixed case, one name that begins with
    // another (苹果 and 苹果汁), one Null name, and five different prices that are not in order. Many
    // expected results below depend on these exact values.
    auto ds = std::make_unique<TMemoryDataSet>(nullptr);
    ds->GetFieldDefs()->Add("Code", ftString, 10);
    ds->GetFieldDefs()->Add("Name", ftString, 20);
    ds->GetFieldDefs()->Add("Price", ftCurrency);
    ds->CreateDataSet();
    ds->AppendRecord({"A1", "苹果", Currency(3)});
    ds->AppendRecord({"b2", "Banana", Currency(2)});
    ds->AppendRecord({"C3", "Cherry", Currency(9)});
    ds->AppendRecord({"d4", "苹果汁", Currency(5)});
    ds->AppendRecord({"E5", Null(), Currency(1)});
    // Appending leaves the last added record current, so the tests are given a dataset that stands
    // on A1.
    ds->First();
    return ds;
}

// Lists the codes of the visible records in their present order, separated by single spaces.
// Filter and index both show in the result, and the position is restored, so a test can call it
// between steps.
String Codes(TDataSet& ds)
{
    String out;
    const TBookmark saved = ds.GetBookmark();
    // Attached links are kept quiet during the walk, and EnableControls below must pair with this
    // call.
    ds.DisableControls();
    ds.First();
    while (!ds.Eof()) {
        out += ds.FieldByName("Code")->GetAsString() + " ";
        ds.Next();
    }
    // An empty dataset gives no bookmark to return to, and a bookmark that no longer leads to a
    // record must not be followed, as GotoBookmark would raise.
    if (!saved.empty() && ds.BookmarkValid(saved)) ds.GotoBookmark(saved);
    ds.EnableControls();
    return Trim(out);
}

}  // namespace

TEST(DataSetNavigation, BofEofRecNoAndMoveBy)
{
    auto ds = Articles();
    EXPECT_TRUE(ds->Bof());
    EXPECT_FALSE(ds->Eof());
    EXPECT_EQ(ds->GetRecNo(), 1);
    EXPECT_EQ(ds->RecordCount(), 5);
    // Prior on the first record is no error: the position stays at 1 and Bof stays true.
    ds->Prior();
    EXPECT_TRUE(ds->Bof());
    EXPECT_EQ(ds->GetRecNo(), 1);
    ds->Next();
    EXPECT_FALSE(ds->Bof());
    // MoveBy returns the distance really moved. From record 2 only records 3, 4 and 5 follow, so
    // asking for 10 gives 3 and sets Eof, with E5 still the current record.
    EXPECT_EQ(ds->MoveBy(10), 3);
    EXPECT_TRUE(ds->Eof());
    EXPECT_EQ(ds->FieldByName("Code")->GetAsString(), "E5");
    EXPECT_EQ(ds->MoveBy(1), 0);
    // Moving back works from Eof too: two back from record 5 is record 3, the result is negative,
    // and Eof is cleared.
    EXPECT_EQ(ds->MoveBy(-2), -2);
    EXPECT_FALSE(ds->Eof());
    EXPECT_EQ(ds->GetRecNo(), 3);
    ds->SetRecNo(5);
    EXPECT_EQ(ds->FieldByName("Code")->GetAsString(), "E5");
    EXPECT_TRUE(ds->IsSequenced());

    // Without records Bof and Eof hold at once and RecNo is 0, which is no valid position since
    // records count from 1.
    TMemoryDataSet empty(nullptr);
    empty.GetFieldDefs()->Add("X", ftInteger);
    empty.CreateDataSet();
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_TRUE(empty.Bof() && empty.Eof());
    EXPECT_EQ(empty.GetRecNo(), 0);
    EXPECT_THROW(empty.Delete(), EDatabaseError);
}

TEST(DataSetNavigation, EventsAroundEditingInOrder)
{
    auto ds = Articles();
    std::vector<String> seen;
    // Makes a handler that appends its own name to seen. It captures the name as a pointer, which
    // is sound because the callers pass string literals.
    auto log = [&](const char* name) { return TDataSetNotifyEvent([&seen, name](TDataSet*) { seen.push_back(name); }); };
    ds->BeforeScroll = log("BeforeScroll");
    ds->AfterScroll = log("AfterScroll");
    ds->BeforeEdit = log("BeforeEdit");
    ds->AfterEdit = log("AfterEdit");
    ds->BeforePost = log("BeforePost");
    ds->AfterPost = log("AfterPost");
    ds->BeforeInsert = log("BeforeInsert");
    ds->AfterInsert = log("AfterInsert");
    // Writes a field in the handler on purpose: such a default must leave Modified false, or the
    // untouched insert below would be posted instead of dropped.
    ds->OnNewRecord = [&](TDataSet* d) {
        seen.push_back("OnNewRecord");
        d->FieldByName("Price")->SetAsInteger(0);
    };
    ds->BeforeCancel = log("BeforeCancel");
    ds->AfterCancel = log("AfterCancel");
    ds->BeforeDelete = log("BeforeDelete");
    ds->AfterDelete = log("AfterDelete");

    // The walk goes from A1 to b2, edits it, and Next posts and moves to C3. Insert opens a new
    // record before C3, Next drops it and moves on from C3 to d4, and Delete removes d4. That
    // leaves A1 b2 C3 E5.
    ds->Next();
    ds->Edit();
    ds->FieldByName("Name")->SetAsString("Banana2");
    EXPECT_TRUE(ds->GetModified());
    ds->Next();   // posts the pending edit first
    ds->Insert();
    EXPECT_FALSE(ds->GetModified()) << "values from OnNewRecord do not count as changes";
    ds->Next();   // nothing typed: the new record is dropped
    ds->Delete();
    // Dropping the new record scrolls by itself, since the dataset returns to C3, and the
    // requested Next then scrolls again. That is why two scroll pairs surround and follow
    // AfterCancel.
    EXPECT_EQ(seen, (std::vector<String>{
                        "BeforeScroll", "AfterScroll",                                    // Next
                        "BeforeEdit", "AfterEdit",                                        // Edit
                        "BeforePost", "AfterPost", "BeforeScroll", "AfterScroll",         // Next
                        "BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll",
                        "BeforeCancel", "BeforeScroll", "AfterCancel", "AfterScroll", "BeforeScroll", "AfterScroll",
                        "BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"}));
    EXPECT_EQ(Codes(*ds), "A1 b2 C3 E5");
    // Reads b2 again after moving away, which shows that the edit was stored by Next and was not
    // just held in the edit buffer.
    ds->First();
    ds->Next();
    EXPECT_EQ(ds->FieldByName("Name")->GetAsString(), "Banana2");
}

TEST(DataSetNavigation, PostErrorsCanRetryOrAbort)
{
    auto ds = Articles();
    // The counter is tested before it is lowered, so the first Post throws and the second goes
    // through. The value typed before the failure must still be there to be posted.
    int failures = 1;
    ds->BeforePost = [&](TDataSet*) {
        if (failures-- > 0) throw EDatabaseError("busy");
    };
    ds->Edit();
    ds->FieldByName("Price")->SetAsInteger(4);
    EXPECT_THROW(ds->Post(), EDatabaseError);
    EXPECT_EQ(ds->GetState(), dsEdit) << "a failed post keeps the edit";
    ds->Post();
    EXPECT_EQ(ds->FieldByName("Price")->GetAsInteger(), 4);
}

TEST(DataSetSearch, LocateAndLookupWithOptions)
{
    auto ds = Articles();
    // An empty found means that no record may match. Otherwise it is the code of the record that
    // Locate must land on.
    struct Case { const char* fields; Variant values; TLocateOptions options; const char* found; };
    // Field names match without case but values do not, so "code" with "c3" finds nothing instead
    // of raising. A whole 苹果汁 passes over A1, while the partial key 苹 stops at A1, the first
    // match. Values are converted to the field's type, so the text "5" finds the price 5, and with
    // several fields every one must match: d4 with 6 fails.
    const Case cases[] = {
        {"Code", Variant("C3"), {}, "C3"},
        {"code", Variant("c3"), {}, ""},
        {"Code", Variant("c3"), {loCaseInsensitive}, "C3"},
        {"Name", Variant("苹果"), {}, "A1"},
        {"Name", Variant("苹果汁"), {}, "d4"},
        {"Name", Variant("苹"), {loPartialKey}, "A1"},
        {"Name", Variant("ban"), {loPartialKey, loCaseInsensitive}, "b2"},
        {"Name", Null(), {}, "E5"},
        {"Price", Variant(9), {}, "C3"},
        {"Price", Variant("5"), {}, "d4"},
        {"Code;Price", VarArrayOf({Variant("d4"), Variant(5)}), {}, "d4"},
        {"Code;Price", VarArrayOf({Variant("d4"), Variant(6)}), {}, ""},
    };
    for (const Case& c : cases) {
        // Starting from record 1 gives the check after a failed search a known position to compare
        // with.
        ds->First();
        const bool found = ds->Locate(c.fields, c.values, c.options);
        EXPECT_EQ(found, String(c.found) != "") << c.fields;
        if (found) {
            EXPECT_EQ(ds->FieldByName("Code")->GetAsString(), c.found) << c.fields;
        } else {
            EXPECT_EQ(ds->GetRecNo(), 1) << "a failed Locate stays";
        }
    }
    ds->First();
    EXPECT_EQ(ds->Lookup("Code", "C3", "Name").AsString(), "Cherry");
    EXPECT_TRUE(VarIsNull(ds->Lookup("Code", "ZZ", "Name")));
    // Several result fields come back as one variant array in the order they were named: element 0
    // is Name, element 1 is Price.
    const Variant both = ds->Lookup("Code", "b2", "Name;Price");
    EXPECT_EQ(both.GetElement({0}).AsString(), "Banana");
    EXPECT_EQ(both.GetElement({1}).AsInteger(), 2);
    EXPECT_EQ(ds->GetRecNo(), 1) << "Lookup does not move";
    EXPECT_EQ(ds->GetFieldValues("Code;Price").GetElement({0}).AsString(), "A1");
    // An unknown field name raises, unlike a value that is not found, which just returns false.
    EXPECT_THROW(ds->Locate("Nope", "x", {}), EDatabaseError);
}

TEST(DataSetSearch, FilterExpressionsAndOptions)
{
    auto ds = Articles();
    struct Case { const char* filter; TFilterOptions options; const char* codes; };
    // A trailing * compares the beginning of the text, so 苹果* takes A1 and d4; with
    // foNoPartialCompare the star is an ordinary character and nothing matches. A comparison with
    // Null is not true even for <>, so E5 is missing from the result of Name <> 'Banana'. Case
    // matters unless foCaseInsensitive is set.
    const Case cases[] = {
        {"Price > 2", {}, "A1 C3 d4"},
        {"Price >= 2 and Price < 9", {}, "A1 b2 d4"},
        {"Code = 'c3' or Price = 1", {}, "E5"},
        {"Code = 'c3' or Price = 1", {foCaseInsensitive}, "C3 E5"},
        {"Name = '苹果*'", {}, "A1 d4"},
        {"Name = '苹果*'", {foNoPartialCompare}, ""},
        {"Name is null", {}, "E5"},
        {"not (Name is null) and Price < 3", {}, "b2"},
        {"Name like '%an%'", {}, "b2"},
        {"Code in ('A1', 'E5')", {}, "A1 E5"},
        {"[Price] * 2 = 18", {}, "C3"},
        {"Name <> 'Banana'", {}, "A1 C3 d4"},
    };
    for (const Case& c : cases) {
        // The filter is switched off while options and text change, so each row is applied as a
        // whole when it is switched on again.
        ds->SetFiltered(false);
        ds->SetFilterOptions(c.options);
        ds->SetFilter(c.filter);
        ds->SetFiltered(true);
        EXPECT_EQ(Codes(*ds), c.codes) << c.filter;
        // RecordCount must count the filtered records. The expected number is the spaces in the
        // list plus one, so "A1 C3 d4" gives 3, and the empty list is handled apart because it
        // would give 1.
        EXPECT_EQ(ds->RecordCount(), c.codes[0] ? Integer(1 + std::count(c.codes, c.codes + std::strlen(c.codes), ' ')) : 0) << c.filter;
    }
    ds->SetFiltered(false);
    // Setting a bad text is accepted while the filter is off. The error comes when it is switched
    // on, and Filtered must then still be false, so the dataset is not left half filtered.
    for (const char* bad : {"Price >", "Nope = 1", "Name = 'x", "(Price = 1", "Price ? 2"}) {
        ds->SetFilter(bad);
        EXPECT_THROW(ds->SetFiltered(true), EDatabaseError) << bad;
        EXPECT_FALSE(ds->GetFiltered());
    }
    ds->SetFilter("");
    // With an empty filter text the handler alone decides. It keeps odd prices, 3, 9, 5 and 1, and
    // drops only b2 with its price of 2.
    ds->OnFilterRecord = [](TDataSet* d, bool& accept) { accept = d->FieldByName("Price")->GetAsInteger() % 2 == 1; };
    ds->SetFiltered(true);
    EXPECT_EQ(Codes(*ds), "A1 C3 d4 E5");
}

TEST(DataSetBookmarks, SurviveEditsAndReportUnreachableRecords)
{
    auto ds = Articles();
    ds->SetRecNo(3);
    TBookmark c3 = ds->GetBookmark();
    ds->SetRecNo(2);
    const TBookmark b2 = ds->GetBookmark();
    // The new record goes in before b2 and pushes b2 and C3 one place down. A bookmark that merely
    // held a record number would now lead to the wrong record.
    ds->Insert();
    ds->FieldByName("Code")->SetAsString("X0");
    ds->Post();
    ds->Last();
    ds->GotoBookmark(c3);
    EXPECT_EQ(ds->FieldByName("Code")->GetAsString(), "C3");
    EXPECT_EQ(ds->CompareBookmarks(b2, c3), -1);
    EXPECT_EQ(ds->CompareBookmarks(c3, b2), 1);
    EXPECT_EQ(ds->CompareBookmarks(c3, c3), 0);
    // Only C3 with its price of 9 passes. The bookmark of b2 is out of reach but not lost, whereas
    // a deleted record's bookmark stays invalid, as the checks after Delete show.
    ds->SetFilter("Price > 5");
    ds->SetFiltered(true);
    EXPECT_FALSE(ds->BookmarkValid(b2)) << "filtered out";
    EXPECT_THROW(ds->GotoBookmark(b2), EDatabaseError);
    ds->SetFiltered(false);
    ds->GotoBookmark(c3);
    ds->Delete();
    EXPECT_FALSE(ds->BookmarkValid(c3));
    EXPECT_THROW(ds->SetBookmark(c3), EDatabaseError);
    EXPECT_THROW(ds->GotoBookmark("junk"), EDatabaseError);
    // Freeing empties the caller's own variable, so c3 must not be const, unlike b2.
    ds->FreeBookmark(c3);
    EXPECT_TRUE(c3.empty());
}

// Every record keeps its bookmark while records are inserted, dropped, deleted and moved
// around it: a bookmark leads to the record at its present position, deleted records'
// bookmarks lead nowhere, and RecNo counts the records before the current one.
TEST(DataSetBookmarks, FollowTheirRecordsThroughInsertsCancelsDeletesAndMoves)
{
    auto ds = Articles();   // A1 b2 C3 d4 E5
    // Maps a code to the bookmark of its record for the records that should exist. It is kept by
    // hand beside the dataset and compared with it after each step.
    std::map<String, TBookmark> marks;
    for (ds->First(); !ds->Eof(); ds->Next()) marks[ds->FieldByName("Code")->GetAsString()] = ds->GetBookmark();
    // A failed assertion inside a lambda leaves the lambda and not the test, so a step would go on
    // from the wrong record, with the failure reported.
    auto at = [&](const char* code) { ASSERT_TRUE(ds->Locate("Code", code, {})); };
    // Adds a record at the end or before the current one. With post false it is cancelled and gets
    // no entry in marks, since no such record may remain.
    auto add = [&](bool append, const char* code, bool post) {
        append ? ds->Append() : ds->Insert();
        ds->FieldByName("Code")->SetAsString(code);
        if (!post) {
            ds->Cancel();
            return;
        }
        ds->Post();
        marks[code] = ds->GetBookmark();
    };
    struct Step {
        const char* what;
        std::function<void()> run;
        const char* order;
        Integer recNo;   // of the current record right after the step
    };
    // The steps run in turn on one dataset, so each order builds on the one before and a row
    // cannot be moved or removed alone. RecNo shows where a step lands: deleting C3 at place 4
    // leaves d4 there, deleting the last record falls back to the new last one, and a cancelled
    // append ends on the last record.
    const Step steps[] = {
        {"insert before C3", [&] { at("C3"); add(false, "X0", true); }, "A1 b2 X0 C3 d4 E5", 3},
        {"insert before b2, cancelled", [&] {
             // While the unposted record stands before b2, comparing two stored records must still
             // go by their own order. After Cancel b2 is current again at place 2.
             at("b2");
             ds->Insert();
             EXPECT_EQ(ds->CompareBookmarks(marks["b2"], marks["d4"]), -1) << "while the new record is shown";
             ds->Cancel();
         }, "A1 b2 X0 C3 d4 E5", 2},
        {"append, cancelled", [&] { add(true, "Y0", false); }, "A1 b2 X0 C3 d4 E5", 6},
        {"delete C3", [&] { at("C3"); ds->Delete(); }, "A1 b2 X0 d4 E5", 4},
        {"Last", [&] { ds->First(); ds->Last(); }, "A1 b2 X0 d4 E5", 5},
        {"delete the last record", [&] { ds->Last(); ds->Delete(); }, "A1 b2 X0 d4", 4},
        {"append", [&] { add(true, "Z9", true); }, "A1 b2 X0 d4 Z9", 5},
        {"insert at the first record", [&] { ds->First(); add(false, "W0", true); }, "W0 A1 b2 X0 d4 Z9", 1},
        {"delete the first record", [&] { ds->First(); ds->Delete(); }, "A1 b2 X0 d4 Z9", 1},
        {"sorted by code, descending", [&] { ds->SetIndexFieldNames("Code DESC"); }, "Z9 X0 d4 b2 A1", 5},
        {"posted record moves to its sorted place", [&] {
             // Changing the code from A1 to Y1 moves the record from place 5 to place 2 in the
             // descending order. The old bookmark is filed under the new code, because it belongs
             // to the record and not to its contents.
             at("A1");
             ds->Edit();
             ds->FieldByName("Code")->SetAsString("Y1");
             ds->Post();
             marks["Y1"] = marks["A1"];
             marks.erase("A1");
         }, "Z9 Y1 X0 d4 b2", 2},
    };
    // Bookmarks of removed records are kept and tested again after each later step, so one that
    // starts to lead to a newer record is noticed.
    std::map<String, TBookmark> deleted;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.run();
        // RecNo is read before anything else, because the checks that follow move through the
        // dataset.
        EXPECT_EQ(ds->GetRecNo(), step.recNo);
        EXPECT_EQ(Codes(*ds), step.order);
        const TBookmark current = ds->GetBookmark();
        std::vector<String> order;
        // Splits the expected order at its spaces. When find reaches no further space, to becomes
        // npos, substr takes the rest, and the loop ends after that last code.
        for (size_t from = 0, to = 0; to != String::npos; from = to + 1) {
            to = String(step.order).find(' ', from);
            order.push_back(String(step.order).substr(from, to - from));
        }
        for (auto it = marks.begin(); it != marks.end();) {
            const auto found = std::find(order.begin(), order.end(), it->first);
            // Places count from 1 as RecNo does, which leaves 0 free to mean that the record is
            // gone.
            const Integer expected = found == order.end() ? 0 : Integer(found - order.begin()) + 1;
            if (expected == 0) {   // gone
                deleted.insert(*it);
                // erase returns the next entry, so the loop header has no increment and the
                // surviving entries advance at the end of the body.
                it = marks.erase(it);
                continue;
            }
            ds->GotoBookmark(it->second);
            EXPECT_EQ(ds->FieldByName("Code")->GetAsString(), it->first);
            EXPECT_EQ(ds->GetRecNo(), expected) << it->first;
            ++it;
        }
        // Neighbours in the expected order must compare as -1, which checks that bookmark order
        // follows the present order, also after sorting, and not the order of creation.
        for (size_t k = 1; k < order.size(); ++k)
            EXPECT_EQ(ds->CompareBookmarks(marks[order[k - 1]], marks[order[k]]), -1)
                << order[k - 1] << " before " << order[k];
        for (const auto& [code, mark] : deleted) EXPECT_FALSE(ds->BookmarkValid(mark)) << code;
        // Puts back the record the step ended on, since later steps such as the sort rely on it:
        // A1 is current there and must turn up at place 5.
        ds->GotoBookmark(current);
    }
}

namespace {

// A persistent field of the given class, name and kind in ds.
template <class F>
F* AddField(TDataSet& ds, const char* name, TFieldKind kind = fkData)
{
    // The dataset owns the field, so callers keep a plain pointer. The field is attached last,
    // when its name and kind are already set.
    auto* f = new F(&ds);
    f->SetFieldName(name);
    f->SetFieldKind(kind);
    f->SetDataSet(&ds);
    return f;
}

// The lookup field "Unit": the UnitName of the record of units with the line's UnitId.
TField* AddUnitLookup(TDataSet& lines, TDataSet& units)
{
    auto* f = new TStringField(&lines);
    f->SetFieldName("Unit");
    f->SetFieldKind(fkLookup);
    f->SetLookupDataSet(&units);
    // The first key names the field in lines, the second the field in units. A line with UnitId 2
    // thus finds the units record with UnitId 2 and shows its UnitName.
    f->SetKeyFields("UnitId");
    f->SetLookupKeyFields("UnitId");
    f->SetLookupResultField("UnitName");
    f->SetDataSet(&lines);
    return f;
}

}  // namespace

TEST(DataSetComputedFields, CalculatedAndLookupFields)
{
    // units is declared before lines, so it outlives the dataset whose lookup field points at it.
    TMemoryDataSet units(nullptr);
    units.GetFieldDefs()->Add("UnitId", ftInteger);
    units.GetFieldDefs()->Add("UnitName", ftString, 10);
    units.CreateDataSet();
    units.AppendRecord({Variant(1), "个"});
    units.AppendRecord({Variant(2), "箱"});

    TMemoryDataSet lines(nullptr);
    auto* qty = AddField<TIntegerField>(lines, "Qty");
    AddField<TCurrencyField>(lines, "Price");
    auto* unit = AddField<TIntegerField>(lines, "UnitId");
    auto* total = AddField<TCurrencyField>(lines, "Total", fkCalculated);
    TField* unitName = AddUnitLookup(lines, units);
    int calcs = 0;
    lines.OnCalcFields = [&](TDataSet* d) {
        ++calcs;
        // The handler runs in a state of its own, in which it may write Total. The same write from
        // outside raises, as checked further down.
        EXPECT_EQ(d->GetState(), dsCalcFields);
        d->FieldByName("Total")->SetAsCurrency(d->FieldByName("Price")->GetAsCurrency() *
                                                Currency(d->FieldByName("Qty")->GetAsInteger()));
    };
    // The structure comes from the persistent fields. Total and Unit are computed and need no
    // storage, so three definitions remain of five fields.
    lines.CreateDataSet();
    EXPECT_EQ(lines.GetFieldDefs()->GetCount(), 3) << "only data fields are defined";
    // The values fill the data fields in order: Qty 3, Price 2.5 (25000 with four decimal places)
    // and UnitId 2. Total becomes 3 * 2.5 = 7.5, and after Qty changes to 4 it becomes 10 before
    // any post.
    lines.AppendRecord({Variant(3), Variant(Currency::FromScaled(25000)), Variant(2)});
    EXPECT_EQ(total->GetAsString(), "7.5");
    EXPECT_EQ(unitName->GetAsString(), "箱");
    lines.Edit();
    qty->SetAsInteger(4);
    EXPECT_EQ(total->GetAsString(), "10") << "recalculated while editing";
    unit->SetAsInteger(1);
    EXPECT_EQ(unitName->GetAsString(), "个");
    EXPECT_THROW(total->SetAsInteger(1), EDatabaseError) << "calculated fields are read-only";
    lines.Post();
    // Proves that the handler ran at all; otherwise its check of the state would have tested
    // nothing.
    EXPECT_GT(calcs, 0);
    // Persistent fields stay when the dataset closes; default fields would not.
    lines.Close();
    EXPECT_EQ(lines.GetFieldCount(), 5);
    EXPECT_FALSE(lines.GetDefaultFields());
}

TEST(DataSetMemory, SortingByFieldsAndXmlRoundTrip)
{
    auto ds = Articles();
    ds->SetIndexFieldNames("Price DESC");
    EXPECT_EQ(Codes(*ds), "C3 d4 A1 b2 E5");
    // The price 4 belongs between d4 with 5 and A1 with 3, although the record was appended.
    ds->AppendRecord({"F6", "Fig", Currency(4)});
    EXPECT_EQ(Codes(*ds), "C3 d4 F6 A1 b2 E5") << "kept in order after posting";
    ds->SetIndexFieldNames("Name");
    EXPECT_EQ(Codes(*ds), "E5 b2 C3 F6 A1 d4") << "Null first, then text";
    ds->SetIndexFieldNames("");
    // By plain character codes the lower case b2 and d4 would come after F6; here they take their
    // places among the capitals.
    ds->SortOn("Code");
    EXPECT_EQ(Codes(*ds), "A1 b2 C3 d4 E5 F6") << "text sorts without case";
    EXPECT_THROW(ds->SortOn("Nope"), EDatabaseError);

    TStringStream xml;
    ds->SaveToStream(&xml);
    // Saving leaves the stream at its end, so it must be rewound before it is read.
    xml.SetPosition(0);
    // The copy gets no field definitions. Names, types and records must come from the stream.
    TMemoryDataSet copy(nullptr);
    copy.LoadFromStream(&xml);
    EXPECT_EQ(Codes(copy), "A1 b2 C3 d4 E5 F6");
    copy.Locate("Code", "A1", {});
    EXPECT_EQ(copy.FieldByName("Name")->GetAsString(), "苹果");
    EXPECT_EQ(copy.FieldByName("Price")->GetDataType(), ftCurrency);
    // The last record is F6 and the one before it E5, whose Null name must come back as Null and
    // not as empty text.
    copy.Last();
    copy.Prior();
    EXPECT_TRUE(copy.FieldByName("Name")->GetIsNull());

    TStringList names;
    copy.GetFieldNames(&names);
    EXPECT_EQ(names.GetCommaText(), "Code,Name,Price");
}

TEST(DataSetMemory, APostedRecordMovesToItsSortedPlaceAndStaysCurrent)
{
    // Price DESC gives C3(9) d4(5) A1(3) b2(2) E5(1); each row edits one price.
    struct Case {
        const char* code;
        int price;
        const char* order;
    };
    // The rows share one dataset, so prices add up: after the second row C3, A1 and E5 all stand
    // at 9, in the order in which they reached it. Setting A1 to 0 then sends it to the end, and
    // b2 with 10 goes to the front.
    const Case cases[] = {
        {"A1", 9, "C3 A1 d4 b2 E5"},   // joins an equal one that came before it: after it
        {"E5", 9, "C3 A1 E5 d4 b2"},
        {"C3", 9, "C3 A1 E5 d4 b2"},   // unchanged key: unchanged place
        {"A1", 0, "C3 E5 d4 b2 A1"},
        {"b2", 10, "b2 C3 E5 d4 A1"},
    };
    auto ds = Articles();
    ds->SetIndexFieldNames("Price DESC");
    for (const Case& c : cases) {
        ASSERT_TRUE(ds->Locate("Code", c.code, {}));
        ds->Edit();
        ds->FieldByName("Price")->SetAsInteger(c.price);
        ds->Post();
        EXPECT_EQ(ds->FieldByName("Code")->GetAsString(), c.code) << "the posted record stays current";
        EXPECT_EQ(Codes(*ds), c.order) << c.code << " = " << c.price;
    }
    // Inserted among equal ones, a record stays where it was put.
    ASSERT_TRUE(ds->Locate("Code", "E5", {}));
    // The insert happens before E5, in the run of equal prices C3 and E5, so G7 ends up between
    // them.
    ds->InsertRecord({"G7", "Grape", Currency(9)});
    EXPECT_EQ(Codes(*ds), "b2 C3 G7 E5 d4 A1");
    EXPECT_EQ(ds->FieldByName("Code")->GetAsString(), "G7");
}

// Filling a dataset record by record keeps each record in its place, unindexed and
// indexed.
TEST(DataSetMemory, FillingRecordByRecordKeepsEachRecordInItsPlace)
{
    // 7919 shares no factor with 40000 or 8000, so k * 7919 % records yields each number from 0 to
    // records - 1 once, in scattered order. Without an index the last record holds the last value
    // computed, 32081; with N DESC the ends are 7999 and 0.
    const struct {
        const char* index;
        int records;
        int first, last;
    } cases[] = {
        {"", 40000, 0, 39999 * 7919 % 40000},
        {"N DESC", 8000, 7999, 0},
    };
    for (const auto& c : cases) {
        TMemoryDataSet ds(nullptr);
        ds.GetFieldDefs()->Add("N", ftInteger);
        ds.GetFieldDefs()->Add("S", ftString, 10);
        ds.CreateDataSet();
        ds.SetIndexFieldNames(c.index);
        for (int k = 0; k < c.records; ++k) ds.AppendRecord({Integer(k * 7919 % c.records), "x"});
        EXPECT_EQ(ds.RecordCount(), c.records);
        ds.First();
        EXPECT_EQ(ds.FieldByName("N")->GetAsInteger(), c.first) << "index '" << c.index << "'";
        ds.Last();
        EXPECT_EQ(ds.FieldByName("N")->GetAsInteger(), c.last) << "index '" << c.index << "'";
    }
}

TEST(DataMetadata, ComponentsAndFieldsAreReachableByName)
{
    // The objects are created from class names and set by property names, then read back through
    // the typed getters, which shows that both ways reach the same values.
    std::unique_ptr<TObject> query(CreateObject(FindClass("TADOQuery")));
    SetPropValue(query.get(), "CommandTimeout", Variant(5));
    // The enumeration value is given by its name and must arrive as ltReadOnly.
    SetEnumProp(query.get(), "LockType", "ltReadOnly");
    auto* q = dynamic_cast<TADOQuery*>(query.get());
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->GetCommandTimeout(), 5);
    EXPECT_EQ(q->GetLockType(), ltReadOnly);
    EXPECT_TRUE(IsPublishedProp(query.get(), "SQL"));
    std::unique_ptr<TObject> field(CreateObject(FindClass("TCurrencyField")));
    // Read before anything is set, so this is the default a new currency field starts with.
    EXPECT_TRUE(GetPropValue(field.get(), "Currency").AsBoolean());
    SetPropValue(field.get(), "DisplayFormat", Variant("0.00"));
    EXPECT_EQ(static_cast<TCurrencyField*>(field.get())->GetDisplayFormat(), "0.00");
}

namespace {

// A link that writes the events it sees, and the dataset's own, into one list.
class OrderLink : public TDataLink {
public:
    // The link keeps a reference to the list, so the list must outlive it; the test declares seen
    // before link for that reason.
    explicit OrderLink(std::vector<String>& seen) : seen_(seen) {}

protected:
    void CheckBrowseMode() override { seen_.push_back("link:CheckBrowseMode"); }
    void UpdateData() override { seen_.push_back("link:UpdateData"); }
    // The same notice arrives on entering and on leaving an edit, so the entry is chosen by the
    // state at that moment.
    void EditingChanged() override { seen_.push_back(GetEditing() ? "link:editing" : "link:browsing"); }
    void DataSetChanged() override { seen_.push_back("link:changed"); }
    void DataSetScrolled(Integer) override { seen_.push_back("link:scrolled"); }
    // Records nothing, so changes of single fields do not appear in the expected orders.
    void RecordChanged(TField*) override {}

private:
    std::vector<String>& seen_;
};

// Replaces the dataset's handlers with ones that log their own names. The list is captured by
// reference and must live as long as events can fire.
void LogEvents(TDataSet& ds, std::vector<String>& seen)
{
    auto log = [&seen](const char* name) { return TDataSetNotifyEvent([&seen, name](TDataSet*) { seen.push_back(name); }); };
    ds.BeforeScroll = log("BeforeScroll");
    ds.AfterScroll = log("AfterScroll");
    ds.BeforeEdit = log("BeforeEdit");
    ds.AfterEdit = log("AfterEdit");
    ds.BeforePost = log("BeforePost");
    ds.AfterPost = log("AfterPost");
    ds.BeforeInsert = log("BeforeInsert");
    ds.AfterInsert = log("AfterInsert");
    ds.BeforeCancel = log("BeforeCancel");
    ds.AfterCancel = log("AfterCancel");
    ds.BeforeDelete = log("BeforeDelete");
    ds.AfterDelete = log("AfterDelete");
    ds.OnNewRecord = log("OnNewRecord");
}

}  // namespace

TEST(DataSetEvents, EditingOperationsRunInTheFrameworksOrder)
{
    // prepare brings the dataset into its starting state and act is the operation whose events are
    // compared with order.
    struct Case {
        const char* what;
        std::function<void(TDataSet&)> prepare;
        std::function<void(TDataSet&)> act;
        std::vector<String> order;
    };
    // The field is really changed, so that Next has something to post. An untouched edit would not
    // show the posting.
    auto editName = [](TDataSet& d) {
        d.Edit();
        d.FieldByName("Name")->SetAsString("x");
    };
    auto nothing = [](TDataSet&) {};
    // Links hand over their pending input with UpdateData before BeforePost runs, so the handler
    // sees final values. Posting or cancelling an edit does not scroll, but cancelling an insert
    // does, since another record becomes current. In the last row UpdateData appears twice: once
    // when Next looks for changes, and again at the start of the Post it causes, whose six entries
    // equal the first row.
    const Case cases[] = {
        {"post an edit", editName, [](TDataSet& d) { d.Post(); },
         {"link:UpdateData", "link:CheckBrowseMode", "BeforePost", "link:browsing", "link:changed", "AfterPost"}},
        {"cancel an edit", editName, [](TDataSet& d) { d.Cancel(); },
         {"link:CheckBrowseMode", "BeforeCancel", "link:browsing", "link:changed", "AfterCancel"}},
        {"cancel an insert", [](TDataSet& d) { d.Insert(); }, [](TDataSet& d) { d.Cancel(); },
         {"link:CheckBrowseMode", "BeforeCancel", "BeforeScroll", "link:browsing", "link:changed", "AfterCancel",
          "AfterScroll"}},
        {"delete", nothing, [](TDataSet& d) { d.Delete(); },
         {"link:CheckBrowseMode", "BeforeDelete", "BeforeScroll", "link:changed", "AfterDelete", "AfterScroll"}},
        {"delete while editing", editName, [](TDataSet& d) { d.Delete(); },
         {"link:CheckBrowseMode", "BeforeDelete", "BeforeScroll", "link:browsing", "link:changed", "AfterDelete",
          "AfterScroll"}},
        {"edit", nothing, [](TDataSet& d) { d.Edit(); },
         {"link:CheckBrowseMode", "BeforeEdit", "link:editing", "AfterEdit"}},
        {"insert", nothing, [](TDataSet& d) { d.Insert(); },
         {"link:CheckBrowseMode", "BeforeInsert", "BeforeScroll", "link:editing", "OnNewRecord", "link:changed",
          "AfterInsert", "AfterScroll"}},
        {"next posts a pending edit", editName, [](TDataSet& d) { d.Next(); },
         {"link:CheckBrowseMode", "link:UpdateData", "link:UpdateData", "link:CheckBrowseMode", "BeforePost",
          "link:browsing", "link:changed", "AfterPost", "BeforeScroll", "link:scrolled", "AfterScroll"}},
    };
    for (const Case& c : cases) {
        // A new dataset for each row keeps the handlers and changes of one operation out of the
        // next.
        auto ds = Articles();
        TDataSource src(nullptr);
        src.SetDataSet(ds.get());
        std::vector<String> seen;
        OrderLink link(seen);
        link.SetDataSource(&src);
        c.prepare(*ds);
        LogEvents(*ds, seen);
        // The handlers are attached after prepare, but the link was already listening during it,
        // so its entries are cleared before the operation under test.
        seen.clear();
        c.act(*ds);
        EXPECT_EQ(seen, c.order) << c.what;
    }
}

TEST(DataSetEvents, AFailingNewRecordLeavesNothingBehind)
{
    auto ds = Articles();
    // Stands on b2, so that returning to the record it left can be told from falling back to the
    // first one.
    ds->Next();
    // Writes a value before throwing, so there is a half-filled record that has to be discarded.
    // Insert and Append must both clean up after it.
    ds->OnNewRecord = [](TDataSet* d) {
        d->FieldByName("Code")->SetAsString("Z9");
        throw EDatabaseError("no new records today");
    };
    EXPECT_THROW(ds->Insert(), EDatabaseError);
    EXPECT_EQ(ds->GetState(), dsBrowse);
    EXPECT_EQ(ds->RecordCount(), 5);
    EXPECT_EQ(ds->FieldByName("Code")->GetAsString(), "b2") << "back on the record it left";
    EXPECT_THROW(ds->Post(), EDatabaseError) << "nothing is left to post";
    EXPECT_EQ(Codes(*ds), "A1 b2 C3 d4 E5");
    EXPECT_THROW(ds->Append(), EDatabaseError);
    EXPECT_EQ(Codes(*ds), "A1 b2 C3 d4 E5");
}

namespace {

// A dataset whose records can be refused for editing, as a locked row would be.
class LockingDataSet : public TMemoryDataSet {
public:
    using TMemoryDataSet::TMemoryDataSet;
    // The number of coming edits to refuse. Each refusal uses one up, so a retry succeeds after
    // that many failures.
    int refusals = 0;

protected:
    void InternalEdit() override
    {
        if (refusals > 0) {
            --refusals;
            throw EDatabaseError("Record locked by another user");
        }
    }
};

}  // namespace

TEST(DataSetEvents, AFailingEditGoesThroughOnEditError)
{
    struct Case {
        TDataAction action;
        int refusals;
        bool raises;
        TDataSetState state;
    };
    // daFail passes the original error on, daAbort ends the edit with EAbort, and daRetry tries
    // again. With two refusals the third attempt succeeds, so the handler is called twice and the
    // state is dsEdit.
    const Case cases[] = {
        {daFail, 1, true, dsBrowse},
        {daAbort, 1, true, dsBrowse},
        {daRetry, 2, false, dsEdit},
    };
    for (const Case& c : cases) {
        LockingDataSet ds(nullptr);
        ds.GetFieldDefs()->Add("N", ftInteger);
        ds.CreateDataSet();
        ds.AppendRecord({Variant(1)});
        ds.refusals = c.refusals;
        std::vector<String> messages;
        ds.OnEditError = [&](TDataSet*, EDatabaseError* e, TDataAction& action) {
            messages.push_back(e->Message());
            action = c.action;
        };
        bool raised = false;
        // raised becomes true only when the exception type fits the chosen action, so a wrong kind
        // of exception fails the check as well as a missing one.
        try {
            ds.Edit();
        } catch (const EAbort&) {
            raised = c.action == daAbort;
        } catch (const EDatabaseError&) {
            raised = c.action == daFail;
        }
        EXPECT_EQ(raised, c.raises) << int(c.action);
        EXPECT_EQ(ds.GetState(), c.state) << int(c.action);
        EXPECT_EQ(messages.size(), size_t(c.refusals)) << int(c.action);
        EXPECT_EQ(messages.front(), "Record locked by another user");
    }
}

TEST(DataSetComputedFields, RecalculatedAsRecordsAreRead)
{
    // units has definitions but is not opened yet, so lines is first read with its lookup dataset
    // closed. That must give an empty value and no error.
    TMemoryDataSet units(nullptr);
    units.GetFieldDefs()->Add("UnitId", ftInteger);
    units.GetFieldDefs()->Add("UnitName", ftString, 10);

    TMemoryDataSet lines(nullptr);
    AddField<TIntegerField>(lines, "UnitId");
    TField* unitName = AddUnitLookup(lines, units);
    auto* rate = AddField<TIntegerField>(lines, "Rate", fkCalculated);
    int factor = 10;   // an input from outside the record
    lines.OnCalcFields = [&](TDataSet* d) { d->FieldByName("Rate")->SetAsInteger(factor * d->FieldByName("UnitId")->GetAsInteger()); };
    lines.CreateDataSet();
    // The lines refer to units 1, 2, 1, 2, so moving on one record switches the unit and moving on
    // two comes back to it.
    for (int k : {1, 2, 1, 2}) lines.AppendRecord({Variant(k)});
    lines.First();
    EXPECT_EQ(unitName->GetAsString(), "") << "the lookup dataset is closed";

    // The lookup opens later: the next record read has its value.
    units.CreateDataSet();
    units.AppendRecord({Variant(1), "个"});
    units.AppendRecord({Variant(2), "箱"});
    lines.Next();
    EXPECT_EQ(unitName->GetAsString(), "箱");
    // A changed lookup value and a changed outside input show when the record is read again.
    units.Locate("UnitId", Variant(1), {});
    units.Edit();
    units.FieldByName("UnitName")->SetAsString("件");
    units.Post();
    factor = 100;
    // Moves to the third line, the second one with unit 1. It must show the new name 件 and 100 *
    // 1, not values remembered from the first line.
    lines.Next();
    EXPECT_EQ(unitName->GetAsString(), "件");
    EXPECT_EQ(rate->GetAsInteger(), 100);
    // Records read into a link's window are calculated too.
    TDataSource src(nullptr);
    src.SetDataSet(&lines);
    TDataLink link;
    // Four buffers hold all four lines at once, so records other than the current one are read as
    // well.
    link.SetBufferCount(4);
    link.SetDataSource(&src);
    factor = 1000;
    lines.First();
    // Active records count from 0, so 3 selects the fourth line in the window. Its unit is 2,
    // which gives 1000 * 2 = 2000 with the factor set just before First.
    link.SetActiveRecord(3);
    EXPECT_EQ(rate->GetAsInteger(), 2000);
    EXPECT_EQ(unitName->GetAsString(), "箱");
}
