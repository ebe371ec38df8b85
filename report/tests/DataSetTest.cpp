// Report datasets: the count ranges of the base, event-driven user datasets, field
// aliases, and the adapter over framework datasets (memory datasets and an ADO query on
// an SQLite database) driven as the engine drives them: BeginReport, First, Eof, Next,
// field reads, EndReport.
#include "report/rptDBDataSet.h"

#include "platform/core/CodePage.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Strings.h"
#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/data/ADODB.h"
#include "platform/data/MemoryDataSet.h"
#include "platform/testmain/TempDir.h"
#include "report/rptPages.h"
#include "report/rptReport.h"
#include "report/rptWideStrings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

namespace {

// Walks a dataset as a data band does and collects what Read answers per record.
template <class Read>
std::vector<String> Walk(TrptDataSet& ds, Read read, Integer limit = 100)
{
    std::vector<String> seen;
    ds.First();
    while (!ds.Eof() && Integer(seen.size()) < limit) {
        seen.push_back(read());
        ds.Next();
    }
    return seen;
}

String Codes(const std::vector<String>& list)
{
    String s;
    for (const String& x : list)
        s += (s.empty() ? "" : ",") + x;
    return s;
}

TEST(ReportDataSet, CountRangesVisitExactlyTheirRecords)
{
    struct Case {
        Integer count;
        bool eofHandlerSaysNo;   // OnCheckEOF answers false whatever the range says
        Integer visited;
        Integer recNoAfter;
        Integer onNextCalls;
    };
    const Case cases[] = {
        {0, false, 0, 0, 0},
        {3, false, 3, 2, 2},
        // Past the count Next neither moves on nor fires OnNext.
        {2, true, 6, 1, 1},
    };
    for (const Case& c : cases) {
        TrptUserDataSet ds(nullptr);
        ds.SetRangeEnd(reCount);
        ds.SetRangeEndCount(c.count);
        Integer nextCalls = 0;
        ds.OnNext = [&](TObject*) { ++nextCalls; };
        if (c.eofHandlerSaysNo)
            ds.OnCheckEOF = [](TObject*, bool& eof) { eof = false; };
        const auto seen = Walk(ds, [&] { return IntToStr(ds.GetRecNo()); }, 6);
        EXPECT_EQ(Integer(seen.size()), c.visited) << c.count;
        EXPECT_EQ(ds.GetRecNo(), c.recNoAfter) << c.count;
        EXPECT_EQ(nextCalls, c.onNextCalls) << c.count;
    }

    TrptDataSet plain(nullptr);
    EXPECT_EQ(plain.RecordCount(), 0);
    plain.SetRangeEnd(reCount);
    plain.SetRangeEndCount(4);
    EXPECT_EQ(plain.RecordCount(), 4);
    plain.SetRangeBegin(rbCurrent);
    EXPECT_EQ(plain.RecordCount(), 0);
}

TEST(ReportDataSet, UserDataSetWithoutAnEndHasNoRecords)
{
    // Neither an OnCheckEOF handler nor a count range: nothing would ever end a band
    // over it, so it ends at once.
    TrptUserDataSet open(nullptr);
    Integer nexts = 0;
    open.OnNext = [&](TObject*) { ++nexts; };
    EXPECT_TRUE(Walk(open, [] { return String("x"); }).empty());
    EXPECT_EQ(nexts, 0);

    TrptUserDataSet handled(nullptr);
    handled.OnCheckEOF = [&](TObject*, bool& eof) { eof = handled.GetRecNo() >= 2; };
    EXPECT_EQ(Walk(handled, [] { return String("x"); }).size(), 2u);
}

TEST(ReportDataSet, UserDataSetValuesComeFromItsEvents)
{
    TrptUserDataSet ds(nullptr);
    ds.GetFields()->SetText("Code\r\nName\r\n");
    EXPECT_EQ(ds.FieldsCount(), 2);
    EXPECT_TRUE(ds.HasField("NAME"));
    EXPECT_FALSE(ds.HasField("Price"));
    EXPECT_TRUE(VarIsNull(ds.GetValue("Code")));
    EXPECT_EQ(ds.DisplayTextOf("Code"), u"");

    ds.OnGetValue = [](const String& name, Variant& value) { value = "first " + name; };
    EXPECT_EQ(ds.GetValue("Code").AsString(), "first Code");
    // The second handler sees what the first left and has the last word.
    ds.OnNewGetValue = [](TObject*, const String&, Variant& value) { value = VarToStr(value) + "+"; };
    EXPECT_EQ(ds.GetValue("Code").AsString(), "first Code+");
    // Display texts ask each handler afresh.
    EXPECT_EQ(ds.DisplayTextOf("Code"), u"+");
    EXPECT_EQ(ds.DisplayWidthOf("Code"), 10);
    EXPECT_EQ(ds.GetFieldType("Code"), fftNumeric);
}

TEST(ReportDataSet, UserNameFollowsRenamesUntilSetByHand)
{
    TComponent owner(nullptr);
    auto* ds = new TrptUserDataSet(&owner);
    ds->SetName("Lines");
    EXPECT_EQ(ds->GetUserName(), "Lines");
    ds->SetName("Items");
    EXPECT_EQ(ds->GetUserName(), "Items");
    ds->SetName("");
    EXPECT_EQ(ds->GetUserName(), "Items");
    ds->SetUserName(" 明细 ");
    EXPECT_EQ(ds->GetUserName(), " 明细 ");
    ds->SetName("Other");
    EXPECT_EQ(ds->GetUserName(), " 明细 ");
    EXPECT_THROW(ds->SetUserName("   "), EPropertyError);
    EXPECT_EQ(ds->GetUserName(), " 明细 ");
}

// A connection class over the neutral database base: it asks its report before it
// connects and tells it after it disconnected.
class TtestConnection : public TrptCustomDatabase {
    TALO_CLASS(TtestConnection, TrptCustomDatabase)
public:
    using TrptCustomDatabase::TrptCustomDatabase;
    void SetConnected(bool Value) override
    {
        if (Value == connected)
            return;
        connected = Value && BeforeConnect();
        if (!Value)
            AfterDisconnect();
    }
    bool GetConnected() override { return connected; }
    bool connected = false;
};

TEST(ReportDatabase, NeutralOperationsAndTheReportsConnectionEvents)
{
    TrptCustomDatabase neutral(nullptr);
    neutral.SetConnected(true);
    neutral.SetDatabaseName("Sales");
    neutral.SetLoginPrompt(true);
    neutral.SetKeepConnection(true);
    neutral.SetConnectionString(u"Data Source=x");
    neutral.SetLogin("sa", "pw");
    EXPECT_FALSE(neutral.GetConnected());
    EXPECT_EQ(neutral.GetDatabaseName(), "");
    EXPECT_FALSE(neutral.GetLoginPrompt());
    EXPECT_FALSE(neutral.GetKeepConnection());
    EXPECT_EQ(neutral.GetConnectionString(), u"");

    TrptReport report(nullptr);
    report.CheckDataPage();
    auto* db = new TtestConnection(report.GetPages(0));
    bool allow = false;
    std::vector<String> seen;
    report.OnBeforeConnect = [&](TrptCustomDatabase* sender, bool& connected) {
        EXPECT_EQ(sender, db);
        EXPECT_TRUE(connected);
        connected = allow;
        seen.push_back("before");
    };
    report.OnAfterDisconnect = [&](TrptCustomDatabase* sender) {
        EXPECT_EQ(sender, db);
        seen.push_back("after");
    };
    db->SetConnected(true);   // refused
    EXPECT_FALSE(db->GetConnected());
    allow = true;
    db->SetConnected(true);
    EXPECT_TRUE(db->GetConnected());
    db->SetConnected(false);
    EXPECT_EQ(seen, (std::vector<String>{"before", "before", "after"}));

    // Outside a report nobody is asked.
    TtestConnection alone(nullptr);
    alone.SetConnected(true);
    EXPECT_TRUE(alone.GetConnected());
}

TEST(ReportDataSet, AliasesMapToFieldNames)
{
    TrptDBDataset ds(nullptr);
    ds.GetFieldAliases()->SetText("Code=Barcode\r\n-Price=Price\r\nName\r\n");
    EXPECT_EQ(ds.AliasToFieldName("barcode"), "Code");
    EXPECT_EQ(ds.AliasToFieldName("BARCODE"), "Code");
    EXPECT_EQ(ds.AliasToFieldName("Name"), "Name");
    EXPECT_EQ(ds.AliasToFieldName("Qty"), "Qty");
    TStringList names;
    ds.GetFieldList(&names);
    EXPECT_EQ(names.GetCommaText(), "Barcode,Name");
    EXPECT_EQ(ds.FieldsCount(), 2);
}

// Five articles a..e in memory with one field of each kind the adapter converts.
class DBDataSet : public testing::Test {
protected:
    void SetUp() override
    {
        TFieldDefs* defs = data.GetFieldDefs();
        defs->Add("Code", ftString, 8);
        defs->Add("Name", ftWideString, 20);
        defs->Add("Price", ftFMTBcd);
        defs->Add("Big", ftLargeint);
        defs->Add("Stamp", ftTimeStamp);
        defs->Add("Paid", ftBoolean);
        defs->Add("Note", ftMemo);
        defs->Add("Qty", ftInteger);
        data.CreateDataSet();
        const char* codes[] = {"a", "b", "c", "d", "e"};
        for (Integer i = 0; i < 5; ++i)
            data.AppendRecord({codes[i], WideString(u"名") + WideString(1, char16_t(u'甲' + i)),
                               i == 4 ? Null() : Variant(12.3456 + i), Variant(Int64(1) << 40),
                               i == 4 ? Null() : VarFromDateTime(45000 + i), i % 2 == 0,
                               i == 0 ? Variant(String("第一行\r\n第二行")) : Null(), i});
        data.First();
        ds = new TrptDBDataset(&owner);
        ds->SetName("rptDBDataset1");
        ds->SetDataSet(&data);
        ds->SetActiveReport(&report);
        report.CurrentObjectName = "Memo1";
    }

    String Code() { return ds->GetValue("Code").AsString(); }

    TComponent owner{nullptr};
    TMemoryDataSet data{nullptr};
    TrptReport report{nullptr};
    TrptDBDataset* ds = nullptr;
};

TEST_F(DBDataSet, RangesPrintTheirRecordsAndRestoreThePosition)
{
    struct Case {
        TrptRangeBegin begin;
        TrptRangeEnd end;
        Integer currentAtOpen;   // 0-based
        const char* printed;
        const char* after;
    };
    const Case cases[] = {
        {rbFirst, reLast, 2, "a,b,c,d,e", nullptr},
        {rbCurrent, reCurrent, 2, "c", "c"},
        {rbFirst, reCurrent, 2, "a,b,c", "c"},
        {rbCurrent, reLast, 3, "d,e", "d"},
        {rbFirst, reCount, 2, "a,b", nullptr},
    };
    for (const Case& c : cases) {
        data.First();
        data.MoveBy(c.currentAtOpen);
        ds->SetRangeBegin(c.begin);
        ds->SetRangeEnd(c.end);
        ds->SetRangeEndCount(2);
        ds->BeginReport();
        EXPECT_EQ(Codes(Walk(*ds, [&] { return Code(); })), c.printed) << c.printed;
        ds->EndReport();
        if (c.after) {
            EXPECT_EQ(data.FieldByName("Code")->GetAsString(), c.after) << c.printed;
        }
    }
    EXPECT_EQ(report.GetErrorLog()->Count(), 0);
}

// A current-record range over a dataset with no record (none at all, or a filter that
// keeps none) walks nothing and leaves the dataset where it was.
TEST_F(DBDataSet, RangesOverNoRecordsWalkNothing)
{
    const struct {
        TrptRangeBegin begin;
        TrptRangeEnd end;
    } ranges[] = {{rbCurrent, reCurrent}, {rbCurrent, reLast}, {rbFirst, reCurrent}};
    for (bool filtered : {true, false}) {
        if (filtered) {
            data.SetFilter("Code = 'z'");
            data.SetFiltered(true);
        } else {
            data.EmptyDataSet();
        }
        for (const auto& r : ranges) {
            SCOPED_TRACE(testing::Message() << filtered << ' ' << r.begin << ' ' << r.end);
            ds->SetRangeBegin(r.begin);
            ds->SetRangeEnd(r.end);
            ds->BeginReport();
            EXPECT_NO_THROW(ds->First());
            EXPECT_TRUE(ds->Eof());
            EXPECT_NO_THROW(ds->EndReport());
        }
        if (filtered)
            data.SetFiltered(false);
    }
    EXPECT_EQ(report.GetErrorLog()->Count(), 0);
}

TEST_F(DBDataSet, AliasesHideAndRenameFields)
{
    ds->GetFieldAliases()->SetText("Code=Barcode\r\n-Price=Price\r\n");
    ds->BeginReport();
    ds->First();
    TStringList names;
    ds->GetFieldList(&names);
    EXPECT_EQ(names.GetCommaText(), "Barcode");
    EXPECT_EQ(ds->GetValue("barcode").AsString(), "a");
    EXPECT_EQ(ds->DisplayTextOf("BARCODE"), u"a");

    EXPECT_TRUE(VarIsNull(ds->GetValue("Price")));
    EXPECT_EQ(ds->DisplayTextOf("Price"), u"字段不存在: rptDBDataset1.\"Price\"");
    // One line, however often the name is asked for.
    ASSERT_EQ(report.GetErrorLog()->Count(), 1);
    EXPECT_EQ((*report.GetErrorLog())[0], "Memo1: 字段不存在: rptDBDataset1.\"Price\"");
    ds->EndReport();
}

TEST_F(DBDataSet, ValuesConvertByFieldClass)
{
    ds->BeginReport();
    ds->First();
    EXPECT_EQ(ds->GetValue("code").AsString(), "a");   // names match without case
    const Variant price = ds->GetValue("Price");
    EXPECT_EQ(VarType(price), varDouble);
    EXPECT_DOUBLE_EQ(price.AsDouble(), 12.3456);
    const Variant big = ds->GetValue("Big");
    EXPECT_EQ(VarType(big), varInt64);
    EXPECT_EQ(big.AsInt64(), Int64(1) << 40);
    EXPECT_EQ(VarType(ds->GetValue("Stamp")), varDate);
    EXPECT_EQ(ds->GetValue("Stamp").AsDouble(), 45000);
    EXPECT_EQ(ds->GetValue("Paid").AsBoolean(), true);

    ds->SetBCDToCurrency(true);
    EXPECT_EQ(VarType(ds->GetValue("Price")), varCurrency);
    EXPECT_EQ(ds->GetValue("Price").AsCurrency(), Currency::FromScaled(123456));

    while (!ds->Eof() && Code() != "e")
        ds->Next();
    EXPECT_TRUE(VarIsNull(ds->GetValue("Price")));
    EXPECT_TRUE(VarIsNull(ds->GetValue("Note")));
    // A null time stamp reads as the date-time 0.
    EXPECT_EQ(VarType(ds->GetValue("Stamp")), varDate);
    EXPECT_EQ(ds->GetValue("Stamp").AsDouble(), 0);
    ds->EndReport();
}

TEST_F(DBDataSet, FieldKindsWidthsAndTexts)
{
    struct Case {
        const char* field;
        TrptFieldType type;
        Integer width;
    };
    const Case cases[] = {
        {"Code", fftString, 8},  {"Name", fftString, 20}, {"Note", fftString, 10},
        {"Paid", fftBoolean, 5}, {"Qty", fftNumeric, 10}, {"Missing", fftNumeric, -1},
    };
    ds->BeginReport();
    ds->First();
    for (const Case& c : cases) {
        EXPECT_EQ(ds->GetFieldType(c.field), c.type) << c.field;
        if (c.width < 0) {
            EXPECT_THROW(ds->DisplayWidthOf(c.field), EDatabaseError);
        } else {
            EXPECT_EQ(ds->DisplayWidthOf(c.field), c.width) << c.field;
        }
    }
    // Wide text keeps its characters; a memo gives its text.
    EXPECT_EQ(ds->DisplayTextOf("Name"), u"名甲");
    EXPECT_EQ(ds->DisplayTextOf("Note"), u"第一行\r\n第二行");
    EXPECT_EQ(ds->DisplayTextOf("Qty"), u"0");
    EXPECT_EQ(ds->RecordCount(), 5);
    ds->EndReport();
}

TEST_F(DBDataSet, WidthsOfAClosedDatasetComeFromItsDefinitions)
{
    TMemoryDataSet closed(nullptr);
    closed.GetFieldDefs()->Add("Code", ftString, 12);
    closed.GetFieldDefs()->Add("When", ftDateTime);
    closed.GetFieldDefs()->Add("Count", ftLargeint);
    closed.GetFieldDefs()->Add("Ratio", ftFloat);
    ds->SetDataSet(&closed);
    EXPECT_EQ(ds->DisplayWidthOf("Code"), 12);
    EXPECT_EQ(ds->DisplayWidthOf("When"), 20);
    EXPECT_EQ(ds->DisplayWidthOf("Count"), 15);
    EXPECT_EQ(ds->DisplayWidthOf("Ratio"), 10);
    // Closed and outside a run: nothing opens, texts refer to the field.
    EXPECT_EQ(ds->DisplayTextOf("DBarcode"), u"rptDBDataset1.\"DBarcode\"");
    EXPECT_FALSE(closed.GetActive());
}

TEST_F(DBDataSet, BlobsCopyIntoListsAndStreams)
{
    ds->BeginReport();
    ds->First();
    EXPECT_TRUE(ds->IsBlobField("Note"));
    EXPECT_FALSE(ds->IsBlobField("Code"));
    EXPECT_FALSE(ds->IsBlobField("Missing"));
    TWideStrings lines;
    ds->CopyBlobTo("Note", &lines);
    ASSERT_EQ(lines.Count(), 2);
    EXPECT_EQ(lines.GetStrings(1), u"第二行");
    TMemoryStream stream;
    stream.WriteBuffer("old", 3);
    ds->CopyBlobTo("Note", &stream);
    EXPECT_EQ(stream.GetPosition(), 0);
    EXPECT_EQ(stream.GetSize(), 3 + Int64(String("第一行\r\n第二行").size()));
    ds->EndReport();
}

TEST_F(DBDataSet, BindingAndUnbinding)
{
    TDataSource source(nullptr);
    source.SetDataSet(&data);
    ds->SetDataSource(&source);
    EXPECT_EQ(ds->GetDataSet(), nullptr);
    EXPECT_EQ(ds->GetEffectiveDataSet(), &data);
    ds->SetDataSet(&data);
    EXPECT_EQ(ds->GetDataSource(), nullptr);

    auto* query = new TMemoryDataSet(nullptr);
    ds->SetDataSet(query);
    delete query;
    EXPECT_EQ(ds->GetDataSet(), nullptr);
    {
        TrptReport gone(nullptr);
        ds->SetActiveReport(&gone);
    }
    EXPECT_EQ(ds->GetActiveReport(), nullptr);
    ds->GetValue("Code");   // files no error line in a report that is gone
    try {
        ds->BeginReport();
        FAIL() << "a run without a dataset starts";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "数据库 rptDBDataset1 未连接至数据库");
    }
}

// The till's road: ADO queries on the shop database, with a text column declared VARCHAR
// (a string field) and one declared TEXT (a memo field).
class DBDataSetOverADO : public testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directory(dir.File("Data"));
        plat::SetApplicationDir(dir.PathWithDelim());
        {
            TADOConnection master(nullptr);
            master.SetConnectionString("Data Source=sqlite:Data");
            master.Execute("CREATE DATABASE Shop");
        }
        conn.SetConnectionString("Data Source=sqlite:Data;Initial Catalog=Shop");
        conn.Execute("CREATE TABLE SaleLine (Line INTEGER, DBarcode VARCHAR(13), Remark TEXT, Qty REAL, Paid BIT)");
        conn.Execute("INSERT INTO SaleLine VALUES (1, '6901234567892', '红富士', 2.5, 1)");
        conn.Execute("INSERT INTO SaleLine VALUES (2, '6909876543210', NULL, 1.0, 0)");
        query.SetConnection(&conn);
        query.GetSQL()->SetText("SELECT Line, DBarcode, Remark, Qty, Paid FROM SaleLine ORDER BY Line");
        ds.SetName("rptDBDataset1");
        ds.SetDataSet(&query);
    }
    void TearDown() override { plat::SetApplicationDir(""); }

    String Lines()
    {
        return Codes(Walk(ds, [&] { return ds.GetValue("Line").AsString(); }));
    }

    plat::test::TempDir dir{"rpt-ado"};
    TADOConnection conn{nullptr};
    TADOQuery query{nullptr};
    TrptDBDataset ds{nullptr};
};

TEST_F(DBDataSetOverADO, ServesRecordsFieldKindsAndTexts)
{
    // Before anything opened the query: widths from its field definitions, names from
    // the query, texts that refer to the field.
    EXPECT_EQ(ds.DisplayWidthOf("DBarcode"), 13);
    EXPECT_FALSE(query.GetActive());
    TStringList names;
    ds.GetFieldList(&names);
    EXPECT_EQ(names.GetCommaText(), "Line,DBarcode,Remark,Qty,Paid");
    EXPECT_EQ(ds.DisplayTextOf("DBarcode"), u"rptDBDataset1.\"DBarcode\"");
    ds.BeginReport();
    ds.First();
    EXPECT_EQ(ds.GetValue("DBarcode").AsString(), "6901234567892");
    EXPECT_EQ(ds.DisplayTextOf("dbarcode"), u"6901234567892");
    EXPECT_EQ(ds.GetFieldType("DBarcode"), fftString);
    EXPECT_EQ(ds.DisplayWidthOf("DBarcode"), 13);
    EXPECT_EQ(ds.GetValue("Remark").AsString(), "红富士");
    EXPECT_EQ(ds.DisplayTextOf("Remark"), u"红富士");
    EXPECT_EQ(ds.GetFieldType("Remark"), fftString);
    EXPECT_TRUE(ds.IsBlobField("Remark"));
    TWideStrings lines;
    ds.CopyBlobTo("Remark", &lines);
    EXPECT_EQ(lines.GetText(), u"红富士\r\n");
    EXPECT_DOUBLE_EQ(ds.GetValue("Qty").AsDouble(), 2.5);
    EXPECT_EQ(ds.GetFieldType("Paid"), fftBoolean);
    EXPECT_EQ(ds.RecordCount(), 2);
    ds.Next();
    EXPECT_EQ(ds.GetValue("Line").AsInteger(), 2);
    EXPECT_TRUE(VarIsNull(ds.GetValue("Remark")));
    EXPECT_EQ(ds.DisplayTextOf("Remark"), u"");
    ds.Next();
    EXPECT_TRUE(ds.Eof());
    ds.EndReport();
    EXPECT_TRUE(query.GetActive());
}

// Outside a run the adapter opens a closed query when it is first read (its texts still
// name the field while the query is closed), and after the host closes and opens the
// query again, with its columns in another order, reads the fields the query has now.
TEST_F(DBDataSetOverADO, OutsideARunAClosedQueryOpensWhenReadAndAReopenedOneIsReadAnew)
{
    TrptReport report(nullptr);
    ds.SetActiveReport(&report);
    EXPECT_EQ(ds.DisplayTextOf("DBarcode"), u"rptDBDataset1.\"DBarcode\"");
    EXPECT_FALSE(query.GetActive());
    const struct {
        const char* operation;
        std::function<String()> answer;
        const char* expected;
    } reads[] = {
        {"Eof", [&] { return String(ds.Eof() ? "yes" : "no"); }, "no"},
        {"RecordCount", [&] { return IntToStr(ds.RecordCount()); }, "2"},
        {"GetValue", [&] { return ds.GetValue("Line").AsString(); }, "1"},
        {"IsBlobField", [&] { return String(ds.IsBlobField("Remark") ? "yes" : "no"); }, "yes"},
        {"Next", [&] { ds.Next(); return ds.GetValue("Line").AsString(); }, "2"},
        {"First", [&] { ds.First(); return ds.GetValue("Line").AsString(); }, "1"},
        {"CopyBlobTo", [&] {
             TWideStrings lines;
             ds.CopyBlobTo("Remark", &lines);
             return WideToAnsi(lines.GetText());
         }, "红富士\r\n"},
    };
    for (const auto& r : reads) {
        query.Close();
        EXPECT_EQ(r.answer(), r.expected) << r.operation;
        EXPECT_TRUE(query.GetActive()) << r.operation;
    }

    query.Close();
    query.GetSQL()->SetText("SELECT Remark, DBarcode, Line FROM SaleLine ORDER BY Line DESC");
    query.Open();
    EXPECT_EQ(ds.GetValue("Line").AsInteger(), 2);
    EXPECT_EQ(ds.DisplayTextOf("DBarcode"), u"6909876543210");
    EXPECT_TRUE(ds.IsBlobField("Remark"));
    EXPECT_EQ(report.GetErrorLog()->Count(), 0);
}

TEST_F(DBDataSetOverADO, TheHostsOpenAndCloseHandlersRunOnceAndComeBack)
{
    Integer opened = 0;
    Integer closing = 0;
    query.AfterOpen = [&](TDataSet*) { ++opened; };
    query.BeforeClose = [&](TDataSet*) { ++closing; };

    // A closed query is opened by the run (the host's AfterOpen runs) and, with
    // CloseDataSource, closed after it (the host's BeforeClose runs once).
    ds.SetCloseDataSource(true);
    ds.BeginReport();
    EXPECT_EQ(Lines(), "1,2");
    EXPECT_EQ(opened, 1);
    ds.EndReport();
    EXPECT_FALSE(query.GetActive());
    EXPECT_EQ(closing, 1);

    // An open query with CloseDataSource off stays open; a close during the run is
    // noticed, and the next read opens it again.
    query.Open();
    ds.SetCloseDataSource(false);
    ds.BeginReport();
    EXPECT_EQ(Lines(), "1,2");
    query.Close();
    EXPECT_EQ(closing, 2);
    EXPECT_EQ(Lines(), "1,2");
    EXPECT_EQ(opened, 3);
    ds.EndReport();
    EXPECT_TRUE(query.GetActive());

    // The host's handlers are its own again.
    query.Close();
    query.Open();
    EXPECT_EQ(opened, 4);
    EXPECT_EQ(closing, 3);
}

} // namespace
