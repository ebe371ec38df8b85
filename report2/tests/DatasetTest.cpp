// Band datasets: record counts, event-driven datasets, walks over a memory dataset and
// an SQLite query with their ranges, typed empty values for Null, blob fields, and the
// error of a dataset without its data.
#include "BuildTesting.h"
#include "report2/engine/R2_Dataset.h"

#include "platform/core/FileUtils.h"
#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/core/Variant.h"
#include "platform/data/ADODB.h"
#include "platform/data/MemoryDataSet.h"
#include "platform/testmain/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// ---- counts and events ---------------------------------------------------------------

TEST(Report2Datasets, ARecordCountEndsTheWalk)
{
    // A count of zero has to report the end right after First, before any Next, so a loop that
    // tests Eof before its first row runs zero times.
    TR2UserDataset none(nullptr);
    none.SetRangeEnd(rmreCount);
    none.SetRangeEndCount(0);
    none.First();
    EXPECT_TRUE(none.Eof());

    TR2UserDataset three(nullptr);
    three.SetRangeEnd(rmreCount);
    three.SetRangeEndCount(3);
    std::vector<Integer> fired;
    // The handler reads the record number while the event runs. The number has already moved on by
    // then, so the first Next reports 1. The third Next reaches the count and fires nothing, which
    // is why three calls leave only 1 and 2 in the list.
    three.OnNext = [&](TObject*) { fired.push_back(three.GetRecordNo()); };
    three.First();
    std::vector<bool> eofs;
    for (int i = 0; i < 3; ++i) {
        eofs.push_back(three.Eof());
        three.Next();
    }
    eofs.push_back(three.Eof());
    EXPECT_EQ(fired, (std::vector<Integer>{1, 2}));
    EXPECT_EQ(eofs, (std::vector<bool>{false, false, false, true}));
    // First puts the number back to 0 and lifts the end, so a dataset that has run out can be
    // walked again.
    three.First();
    EXPECT_EQ(three.GetRecordNo(), 0);
    EXPECT_FALSE(three.Eof());
}

TEST(Report2Datasets, AUserDatasetIsWhatItsEventsMakeIt)
{
    TR2UserDataset data(nullptr);
    // The variable starts as 5 so that the check can tell a value overwritten with Empty from one
    // that was left untouched.
    Variant value = 5;
    data.FieldValue("Anything", value);
    EXPECT_TRUE(VarIsEmpty(value));
    data.First();
    for (int i = 0; i < 100; ++i)
        data.Next();
    EXPECT_FALSE(data.Eof());   // only events or a count end it
    EXPECT_TRUE(data.FieldIsNull("Anything"));
    EXPECT_TRUE(data.Active());
    EXPECT_FALSE(data.IsBlobField("Anything"));

    // The end is worked out from the record number: First gives 0 and one Next gives 1, so the
    // walk goes on; the second Next gives 2 and ends it. The field handler reads the same number,
    // hence X1 after one Next.
    data.OnCheckEOF = [&](TObject*, bool& eof) { eof = data.GetRecordNo() >= 2; };
    data.OnGetFieldValue = [](TR2Dataset* d, const String& name, Variant& v) { v = name + IntToStr(d->GetRecordNo()); };
    data.OnGetFieldsList = [](TR2Dataset*, TStrings* list) { list->Add("A"); };
    data.First();
    data.Next();
    EXPECT_FALSE(data.Eof());
    data.FieldValue("X", value);
    EXPECT_EQ(value.AsString(), "X1");
    data.Next();
    EXPECT_TRUE(data.Eof());
    TStringList names;
    data.GetFieldsList(&names);
    EXPECT_EQ(names.GetText(), "A\r\n");
}

// ---- a memory dataset ----------------------------------------------------------------

class Report2DBDataSet : public ::testing::Test {
protected:
    // Values go into the records by position, so the order of these definitions must match the
    // AppendRecord calls below and the field list that FieldListsAndBlobs expects. The last record
    // is Null in every column, and the tests reach it with Last.
    void SetUp() override
    {
        auto* defs = data_->GetFieldDefs();
        defs->Add("Name", ftString, 20);
        defs->Add("Paid", ftBoolean);
        defs->Add("Born", ftDate);
        defs->Add("Qty", ftInteger);
        defs->Add("Big", ftLargeint);
        defs->Add("Note", ftMemo);
        defs->Add("Label", ftString, 20);
        data_->CreateDataSet();
        // The large integer is 2 to the power of 40, 1099511627776, too big for 32 bits. The memo
        // text is 6 + 2 + 6 = 14 bytes long with its line break, the size the stream test checks.
        data_->AppendRecord({"Ann", true, 45000.0, 3, Int64(1) << 40, "line 1\r\nline 2", "a"});
        data_->AppendRecord({"Bob", false, 45001.0, 4, Int64(7), Null(), "b"});
        data_->AppendRecord({Null(), Null(), Null(), Null(), Null(), Null(), Null()});
        data_->FindField("Label")->OnGetText = [](TField* f, String& text, bool) { text = "<" + f->GetAsString() + ">"; };
        // The name matters: it is the one quoted in the error raised when the dataset has no data
        // behind it.
        dataset_.SetName("Customers");
        dataset_.SetDataSet(data_.get());
    }

    // The names of the records a walk visits.
    std::vector<String> Walk()
    {
        // Runs the full sequence of Init, First, a loop of Eof, FieldValue and Next, then Exit.
        // Init must come before the cursor moves, as it notes the current record that Exit goes
        // back to. The limit of 10 names stops the loop if the end is never reported; the fixture
        // has just 3 records.
        std::vector<String> names;
        dataset_.Init();
        dataset_.First();
        while (!dataset_.Eof() && names.size() < 10) {
            Variant v;
            dataset_.FieldValue("Name", v);
            names.push_back(VarToStr(v));
            dataset_.Next();
        }
        dataset_.Exit();
        return names;
    }

    // Declared before the dataset that points at it, so it is destroyed after it.
    // OpeningClosingAndTheFreedDataset frees it early on purpose.
    std::unique_ptr<TMemoryDataSet> data_ = std::make_unique<TMemoryDataSet>(nullptr);
    TR2DBDataSet dataset_{nullptr};
};

TEST_F(Report2DBDataSet, RangesOfTheWalk)
{
    EXPECT_EQ(Walk(), (std::vector<String>{"Ann", "Bob", ""}));

    // From and to the record that was current: that record alone, and back to it after.
    data_->First();
    // Bob is current when Init runs. The cursor is then sent to the last record before First, so
    // the walk can only find Bob if Init remembered him; reading the cursor in First would give
    // the Null record instead.
    data_->Next();
    dataset_.SetRangeBegin(rmrbCurrent);
    dataset_.SetRangeEnd(rmreCurrent);
    dataset_.Init();
    data_->Last();
    dataset_.First();
    std::vector<String> visited;
    while (!dataset_.Eof()) {
        visited.push_back(data_->FieldByName("Name")->GetAsString());
        dataset_.Next();
    }
    // The cursor is moved to Ann so that finding Bob afterwards proves that Exit restored him.
    data_->First();
    dataset_.Exit();
    EXPECT_EQ(visited, (std::vector<String>{"Bob"}));
    EXPECT_EQ(data_->FieldByName("Name")->GetAsString(), "Bob");

    // From where the cursor stands to the end, counting records.
    dataset_.SetRangeBegin(rmrbDefault);
    // Exit has just left the cursor on Bob. With the default beginning the walk starts there and
    // not at Ann, and a count of 1 ends it after him.
    dataset_.SetRangeEnd(rmreCount);
    dataset_.SetRangeEndCount(1);
    EXPECT_EQ(Walk(), (std::vector<String>{"Bob"}));
}

TEST_F(Report2DBDataSet, NullValuesBecomeTheEmptyValueOfTheirKind)
{
    // Each row holds what the field gives in the full first record and in the all-Null last one.
    // The kinds differ: text becomes empty text, a Boolean becomes false, and numbers, dates and
    // memos become the integer 0.
    const struct {
        const char* field;
        Variant first;
        Variant null;
    } cases[] = {
        {"Name", "Ann", ""},
        {"Paid", true, false},
        {"Born", VarFromDateTime(45000), 0},
        {"Qty", 3, 0},
        {"Big", "1099511627776", ""},   // 64-bit integers come as their display text
        {"Label", "<a>", "<>"},         // as do fields with a get-text handler
        {"Note", "line 1\r\nline 2", 0},
    };
    dataset_.Init();
    dataset_.First();
    for (const auto& c : cases) {
        Variant v;
        dataset_.FieldValue(c.field, v);
        EXPECT_TRUE(VarSameValue(v, c.first)) << c.field << ": " << VarToStr(v);
        EXPECT_FALSE(dataset_.FieldIsNull(c.field)) << c.field;
    }
    // The data is moved directly, without Next on the band dataset, which reads whatever record
    // the data stands on.
    data_->Last();
    for (const auto& c : cases) {
        Variant v;
        dataset_.FieldValue(c.field, v);
        // The type is compared apart from the value, so that an integer 0, a false and an empty
        // text cannot pass for one another.
        EXPECT_EQ(v.Type(), c.null.Type()) << c.field;
        EXPECT_TRUE(VarSameValue(v, c.null)) << c.field << ": " << VarToStr(v);
        // FieldIsNull still answers true after FieldValue has replaced the Null, even for Label,
        // whose text is then "<>". Code that must tell a real 0 from a missing value has to ask
        // it.
        EXPECT_TRUE(dataset_.FieldIsNull(c.field)) << c.field;
    }
    dataset_.Exit();
}

TEST_F(Report2DBDataSet, ANameTheDatasetLacksLeavesTheCursorAlone)
{
    dataset_.Init();
    dataset_.First();
    dataset_.Next();
    // The old text must be gone afterwards: an unknown name sets the variable to Null. A blob
    // target is treated the other way round and keeps its contents, as the list below shows.
    Variant v = "old";
    dataset_.FieldValue("Missing", v);
    EXPECT_TRUE(VarIsNull(v));
    EXPECT_TRUE(dataset_.FieldIsNull("Missing"));
    TStringList lines;
    lines.Add("kept");
    dataset_.AssignBlobTo("Missing", &lines);
    EXPECT_EQ(lines.GetText(), "kept\r\n");
    EXPECT_TRUE(data_->GetActive());
    EXPECT_EQ(data_->FieldByName("Name")->GetAsString(), "Bob");
    EXPECT_FALSE(dataset_.Eof());
    dataset_.Exit();
}

TEST_F(Report2DBDataSet, FieldListsAndBlobs)
{
    TStringList names;
    dataset_.GetFieldsList(&names);
    EXPECT_EQ(names.GetCommaText(), "Name,Paid,Born,Qty,Big,Note,Label");
    EXPECT_TRUE(dataset_.IsBlobField("Note"));
    EXPECT_FALSE(dataset_.IsBlobField("Name"));
    EXPECT_FALSE(dataset_.IsBlobField("Missing"));

    // Only the data's own cursor is set here. AssignBlobTo copies from the current record without
    // Init or First having been called.
    data_->First();
    TStringList lines;
    dataset_.AssignBlobTo("Note", &lines);
    EXPECT_EQ(lines.GetCount(), 2);
    EXPECT_EQ(lines[1], "line 2");
    TMemoryStream stream;
    dataset_.AssignBlobTo("Note", &stream);
    // The stream is handed back rewound, so a caller can read it from the start without seeking.
    EXPECT_EQ(stream.GetPosition(), 0);
    EXPECT_EQ(stream.GetSize(), 14);

    // Without a dataset the list stays empty and nothing is raised.
    dataset_.SetDataSet(nullptr);
    // The stale entry shows that the list is cleared even when there is no dataset to fill it
    // from.
    names.Add("stale");
    dataset_.GetFieldsList(&names);
    EXPECT_EQ(names.GetCount(), 0);
    EXPECT_FALSE(dataset_.IsBlobField("Note"));
    EXPECT_FALSE(dataset_.Active());
}

TEST_F(Report2DBDataSet, WithoutItsDatasetEveryStepRaisesTheDatabaseError)
{
    dataset_.SetDataSet(nullptr);
    try {
        dataset_.Init();
        // Reached only if Init returns normally. It records the failure without leaving the test,
        // so the other steps are still tried.
        ADD_FAILURE() << "no exception";
    } catch (const EDSError& e) {
        EXPECT_EQ(e.Message(), "Unable to open dataset Customers");
        EXPECT_EQ(String(e.ClassName()), "EDSError");
    }
    EXPECT_THROW(dataset_.First(), EDSError);
    EXPECT_THROW(dataset_.Eof(), EDSError);
    Variant v;
    EXPECT_THROW(dataset_.FieldValue("Name", v), EDSError);
    // Closing is turned on first, so that Exit is tried as the step that has to close the dataset.
    dataset_.SetCloseDataSet(true);
    EXPECT_THROW(dataset_.Exit(), EDSError);
}

// Ranges from or to the current record over a dataset with no record: there is no
// current record to go back to, so the walk visits nothing and the report prints the
// rest of its page.
TEST_F(Report2DBDataSet, CurrentRangesOverAnEmptyDatasetVisitNothing)
{
    data_->EmptyDataSet();
    const struct {
        TR2RangeBegin begin;
        TR2RangeEnd end;
    } ranges[] = {{rmrbCurrent, rmreLast}, {rmrbFirst, rmreCurrent}, {rmrbCurrent, rmreCurrent}};
    for (const auto& r : ranges) {
        // Puts both ends of the range into one number, the beginning in the tens and the end in
        // the units, to name the failing pair.
        SCOPED_TRACE(Integer(r.begin) * 10 + Integer(r.end));
        dataset_.SetRangeBegin(r.begin);
        dataset_.SetRangeEnd(r.end);
        EXPECT_EQ(Walk(), std::vector<String>{});
    }
    plat::test::PlatformScope platform;
    r2test::BuildFixture f;
    dataset_.SetRangeBegin(rmrbFirst);
    dataset_.SetRangeEnd(rmreLast);
    // A second dataset over the same empty data, owned by the fixture's owner. Its name is the one
    // that the band and the memo's expression refer to.
    auto* customers = new TR2DBDataSet(f.Owner.get());
    customers->SetName("Customers");
    customers->SetDataSet(data_.get());
    f.AddBand<TR2BandReportTitle>(0, 20);
    f.AddObject(0, 0, 100, 20, "Title");
    auto* band = f.AddBand<TR2BandMasterData>(40, 20);
    band->SetDataSetName("Customers");
    // The range is set on the band this time, not on the dataset. The dump must then hold the
    // title alone, with no row and no error from the missing current record.
    band->RangeBegin = rmrbCurrent;
    f.AddObject(0, 40, 100, 20, "[Customers.Name]");
    ASSERT_TRUE(f.Prepare()) << f.Report->ErrorText;
    EXPECT_EQ(f.Dump(), (std::vector<String>{"page 1", "Title @0,0"}));
}

TEST_F(Report2DBDataSet, OpeningClosingAndTheFreedDataset)
{
    std::vector<String> events;
    dataset_.OnOpen = [&](TObject*) { events.push_back("open"); };
    dataset_.OnClose = [&](TObject*) { events.push_back("close"); };
    // Closed beforehand, so that Init has to open the data and Exit, with closing turned on, has
    // to close it again. Each fires its event once.
    data_->Close();
    dataset_.SetCloseDataSet(true);
    dataset_.Init();
    EXPECT_TRUE(data_->GetActive());
    EXPECT_TRUE(dataset_.Active());
    dataset_.Exit();
    EXPECT_FALSE(data_->GetActive());
    EXPECT_EQ(events, (std::vector<String>{"open", "close"}));

    // Freeing the data resets the pointer held by the band dataset, so no dangling pointer is left
    // behind. Later steps then meet the case of a missing dataset.
    data_.reset();
    EXPECT_EQ(dataset_.GetDataSet(), nullptr);
}

// ---- an SQLite query -----------------------------------------------------------------

TEST(Report2DatasetsSql, AWalkOverAQuery)
{
    plat::test::TempDir dir{"talo-report2-data"};
    std::filesystem::create_directory(dir.File("Data"));
    // The connection strings name the folder simply as Data, so the application directory is
    // pointed at the temporary directory that holds it.
    plat::SetApplicationDir(dir.PathWithDelim());
    {
        // The inner scope ends this connection before the next one opens the database it created.
        TADOConnection master(nullptr);
        master.SetConnectionString("Data Source=sqlite:Data");
        master.Execute("CREATE DATABASE Shop");
    }
    TADOConnection conn(nullptr);
    conn.SetConnectionString("Provider=SQLOLEDB.1;Data Source=sqlite:Data;Initial Catalog=Shop");
    conn.Execute("CREATE TABLE Customer (Id INTEGER PRIMARY KEY, Name VARCHAR(20), City VARCHAR(20), Note TEXT)");
    conn.Execute("INSERT INTO Customer VALUES (1, '王', 'Lima', 'vip'), (2, 'Ana', NULL, NULL), (3, 'Li', 'Quito', NULL)");
    TADOQuery query(nullptr);
    query.SetConnection(&conn);
    query.GetSQL()->SetText("SELECT Name, City, Note FROM Customer ORDER BY Id");
    query.Open();
    query.Next();   // Ana is current when the walk starts

    TR2DBDataSet dataset(nullptr);
    dataset.SetDataSet(&query);
    // The walk begins at Ana, so the first customer is never visited and two rows remain. The
    // query is ordered by Id, which keeps that outcome fixed.
    dataset.SetRangeBegin(rmrbCurrent);
    dataset.Init();
    dataset.First();
    std::vector<String> rows;
    while (!dataset.Eof()) {
        Variant name, city, note;
        dataset.FieldValue("Name", name);
        dataset.FieldValue("City", city);
        dataset.FieldValue("Note", note);
        // The type name is added because the text alone could not tell an integer 0 from the text
        // "0".
        rows.push_back(VarToStr(name) + "|" + VarToStr(city) + "|" + VarToStr(note) + "|" + VarTypeAsText(note.Type()));
        dataset.Next();
    }
    EXPECT_TRUE(dataset.IsBlobField("Note"));   // TEXT is a memo
    EXPECT_FALSE(dataset.IsBlobField("City"));
    dataset.Exit();
    // A TEXT column's Null reads as the integer 0, a VARCHAR column's as the empty text.
    EXPECT_EQ(rows, (std::vector<String>{"Ana||0|Integer", "Li|Quito|0|Integer"}));
    EXPECT_EQ(query.FieldByName("Name")->GetAsString(), "Ana");   // back where it stood
    // The application directory is shared by the whole process, so it is reset for the tests that
    // run after this one.
    plat::SetApplicationDir("");
}

}  // namespace
