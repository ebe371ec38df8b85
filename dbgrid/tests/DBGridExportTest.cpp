// The data-aware grid's exports: the text file and the XML data packet of every record,
// the export dialog, and the dataset left as it was.
#include "dbgrid/tests/DBGridTestSupport.h"
#include "grid/control/tests/ExportTestSupport.h"

#include "grid/base/GDColumns.h"

#include "platform/core/DateTime.h"
#include "platform/core/FormatSettings.h"
#include "platform/data/Fields.h"
#include "platform/stdctrls/Dialogs.h"
#include "platform/testmain/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

using namespace dbtest;
using namespace exporttest;

namespace {

std::string ReadFile(const String& path) { return ReadFileBytes(path); }

// A bound grid over a dataset made by the test, number and date texts pinned.
struct ExportFixture {
    DBGridOnForm<> f{-1, 600, 200};
    FormatSettingsScope format{[] {
        TFormatSettings s = FormatSettings;
        s.DecimalSeparator = '.';
        s.ThousandSeparator = ',';
        s.ShortTimeFormat = "hh:nn";
        return s;
    }()};
    plat::test::TempDir dir{"dbgrid-export"};

    // Code (string 10) and Price (float shown "0.00", labelled "Unit Price"); more fields
    // may be added first.
    explicit ExportFixture(const std::function<void(TMemoryDataSet&)>& moreFields = {})
    {
        TMemoryDataSet& ds = *f.ds;
        ds.GetFieldDefs()->Add("Code", ftString, 10);
        ds.GetFieldDefs()->Add("Price", ftFloat);
        if (moreFields)
            moreFields(ds);
        ds.CreateDataSet();
        static_cast<TNumericField*>(ds.FieldByName("Price"))->SetDisplayFormat("0.00");
        ds.FieldByName("Price")->SetDisplayLabel("Unit Price");
    }
    void Add(const String& code, double price)
    {
        f.ds->Append();
        f.ds->FieldByName("Code")->SetAsString(code);
        f.ds->FieldByName("Price")->SetAsFloat(price);
        f.ds->Post();
    }
    void Bind()
    {
        f.ds->First();
        f.Bind();
        plat::test::RunUntilIdle();
    }
    std::string Text(const String& delimiter = ",")
    {
        f.grid->SetExportDelimiter(delimiter);
        f.grid->ExportToCSV(dir.File("out.txt"));
        return ReadFile(dir.File("out.txt"));
    }
    std::string Xml()
    {
        f.grid->ExportToXML(dir.File("out.xml"));
        return ReadFile(dir.File("out.xml"));
    }
    TgdCol* Col(Integer dataCol) { return f.grid->GetCol(Variant(dataCol)); }
};

}  // namespace

TEST(DBGridExport, TextFileQuotesOnlyWhatWouldSplitAField)
{
    struct Case {
        const char* delimiter;
        std::string expected;
    } cases[] = {
        {"#9", "Code\tUnit Price\t\r\nA001\t1.50\t\r\nB,2\t2.00\t\r\n"},
        {",", "Code,Unit Price,\r\nA001,1.50,\r\n\"B,2\",2.00,\r\n"},
        // LF CR after every field: the file holds them as written, lines still end CR LF.
        {"#10#13", "Code\n\rUnit Price\n\r\r\nA001\n\r1.50\n\r\r\nB,2\n\r2.00\n\r\r\n"},
        {"", "CodeUnit Price\r\nA0011.50\r\nB,22.00\r\n"},
    };
    for (const Case& c : cases) {
        ExportFixture x;
        x.Add("A001", 1.5);
        x.Add("B,2", 2);
        x.Bind();
        EXPECT_EQ(x.Text(c.delimiter), c.expected) << c.delimiter;
    }

    // Line breaks, and a quote a value begins with, are quoted whatever the separator; a
    // quote inside a value reads back as it is and stays unquoted.
    ExportFixture x;
    x.Add("say \"hi\"", 1);
    x.Add("l1\r\nl2", 2);
    x.Add("\"q\" x", 3);
    x.Add("12\" pipe", 4);
    x.Bind();
    EXPECT_EQ(x.Text("#9"), "Code\tUnit Price\t\r\nsay \"hi\"\t1.00\t\r\n\"l1\r\nl2\"\t2.00\t\r\n"
                            "\"\"\"q\"\" x\"\t3.00\t\r\n12\" pipe\t4.00\t\r\n");
    EXPECT_EQ(x.Text(","), "Code,Unit Price,\r\nsay \"hi\",1.00,\r\n\"l1\r\nl2\",2.00,\r\n"
                           "\"\"\"q\"\" x\",3.00,\r\n12\" pipe,4.00,\r\n");
}

TEST(DBGridExport, XmlPacketTypesItsFieldsAndWritesNullsEmpty)
{
    ExportFixture x([](TMemoryDataSet& ds) {
        ds.GetFieldDefs()->Add("Sold", ftDate);
        ds.GetFieldDefs()->Add("Stamp", ftDateTime);
        ds.GetFieldDefs()->Add("Qty", ftInteger);
        ds.GetFieldDefs()->Add("Id", ftAutoInc);
        ds.GetFieldDefs()->Add("Amount", ftCurrency);
        ds.GetFieldDefs()->Add("Flag", ftBoolean);
        ds.GetFieldDefs()->Add("T", ftTime);
        ds.GetFieldDefs()->Add("Note", ftMemo, 20);
    });
    TMemoryDataSet& ds = *x.f.ds;
    x.Add("A001", 1.5);
    ds.Edit();
    ds.FieldByName("Sold")->SetAsDateTime(EncodeDate(2024, 1, 31));
    ds.FieldByName("Stamp")->SetAsDateTime(EncodeDate(2024, 1, 31) + EncodeTime(10, 30, 15, 123));
    ds.FieldByName("Qty")->SetAsInteger(3);
    ds.FieldByName("Amount")->SetAsFloat(4.25);
    ds.FieldByName("Flag")->SetAsBoolean(true);
    ds.FieldByName("Note")->SetAsString("a<b & \"c\"");
    ds.Post();
    x.Add("B,2", 2);   // every other field Null
    x.Add("C3", 3);
    x.Bind();
    ds.Next();   // on the second record
    x.Col(2)->SetVisible(false);
    x.Col(3)->SetControlType(ctPicture);   // Sold

    std::string xml = x.Xml();
    for (const char* field :
         {"<FIELD attrname=\"Code\" fieldtype=\"string\" WIDTH=\"10\" />", "<FIELD attrname=\"Price\" fieldtype=\"r8\" />",
          "<FIELD attrname=\"Stamp\" fieldtype=\"datetime\" />", "<FIELD attrname=\"Qty\" fieldtype=\"i4\" />",
          "<FIELD attrname=\"Id\" fieldtype=\"i4\" SUBTYPE=\"Autoinc\" />",
          "<FIELD attrname=\"Amount\" fieldtype=\"r8\" SUBTYPE=\"Money\" />",
          "<FIELD attrname=\"Flag\" fieldtype=\"boolean\" />", "<FIELD attrname=\"T\" fieldtype=\"time\" />"})
        EXPECT_NE(xml.find(field), std::string::npos) << field;
    // A memo's width is its field's size.
    EXPECT_NE(xml.find("<FIELD attrname=\"Note\" fieldtype=\"string\" WIDTH=\"" +
                       std::to_string(ds.FieldByName("Note")->GetSize()) + "\" />"),
              std::string::npos);
    EXPECT_EQ(xml.find("attrname=\"Sold\""), std::string::npos);   // a picture column is left out
    EXPECT_EQ(xml.rfind("<?xml version=\"1.0\"  standalone=\"yes\"?> <DATAPACKET Version=\"2.0\"><METADATA>", 0), 0u);

    ParsedXml parsed = ParseXml(xml);
    ASSERT_TRUE(parsed.wellFormed) << parsed.error;
    ASSERT_EQ(parsed.rows.size(), 3u);
    EXPECT_EQ(parsed.rows[0]["Price"], "1.50");   // the hidden column is in the packet
    EXPECT_EQ(parsed.rows[0]["Stamp"], "20240131T10:30:15123");
    EXPECT_EQ(parsed.rows[0]["Qty"], "3");
    EXPECT_EQ(parsed.rows[0]["Note"], "a<b & \"c\"");
    for (const char* name : {"Stamp", "Qty", "Amount", "Flag", "T", "Note"})
        EXPECT_EQ(parsed.rows[1][name], "") << name;
    EXPECT_EQ(parsed.rows[1]["Code"], "B,2");

    // Sold as a text column again: its date without separators, a Null date empty.
    x.Col(3)->SetControlType(ctText);
    parsed = ParseXml(x.Xml());
    ASSERT_TRUE(parsed.wellFormed) << parsed.error;
    EXPECT_EQ(parsed.rows[0]["Sold"], "20240131");
    EXPECT_EQ(parsed.rows[1]["Sold"], "");

    // The dataset is back on its record with its controls enabled.
    EXPECT_EQ(ds.FieldByName("Code")->GetAsString(), "B,2");
    EXPECT_FALSE(ds.ControlsDisabled());
    EXPECT_EQ(x.f.grid->GetCurrentDataRow(), 2);
}

// Both exports write each cell as the grid loads it for its record: the cell-loaded event
// may change the value, and a record's cell that shows nothing writes nothing.
TEST(DBGridExport, CellsAreWrittenAsTheGridLoadsThemForTheirRecords)
{
    ExportFixture x;
    x.Add("A001", 1.5);
    x.Add("B2", 2);
    x.Add("C3", 3);
    x.Bind();
    TMemoryDataSet& ds = *x.f.ds;
    ds.Last();
    TgdDBCell(x.f.grid, 2, Variant(ds.GetBookmark())).SetControlType(ctNone);
    ds.First();
    x.f.grid->OnCellLoaded = [&](TObject*, Integer col, const Variant&, Variant& value) {
        if (col == 1 && VarToStr(value) == "A001")
            value = Variant("First");
    };
    EXPECT_EQ(x.Text(), "Code,Unit Price,\r\nFirst,1.50,\r\nB2,2.00,\r\nC3,,\r\n");
    ParsedXml parsed = ParseXml(x.Xml());
    ASSERT_TRUE(parsed.wellFormed) << parsed.error;
    ASSERT_EQ(parsed.rows.size(), 3u);
    EXPECT_EQ(parsed.rows[0]["Code"], "First");
    EXPECT_EQ(parsed.rows[2]["Price"], "");
    EXPECT_EQ(ds.GetRecNo(), 1);
}

// Both writers take the cell value after the cell-loaded event: a Null field a handler
// gives a text is written with that text, in the text file and in the packet alike.
TEST(DBGridExport, NullCellsAreWrittenAsTheHandlerLeavesThem)
{
    struct Case {
        bool null;
        bool replace;
        const char* written;
    } cases[] = {{true, false, ""}, {true, true, "fromHandler"}, {false, false, "x"}, {false, true, "fromHandler"}};
    for (const Case& c : cases) {
        ExportFixture x([](TMemoryDataSet& ds) { ds.GetFieldDefs()->Add("Note", ftString, 20); });
        x.Add("A", 1);
        if (!c.null) {
            x.f.ds->Edit();
            x.f.ds->FieldByName("Note")->SetAsString("x");
            x.f.ds->Post();
        }
        x.Bind();
        if (c.replace)
            x.f.grid->OnCellLoaded = [&](TObject*, Integer col, const Variant&, Variant& value) {
                if (col == 3)
                    value = Variant("fromHandler");
            };
        const String what = String(c.null ? "null" : "value") + (c.replace ? " replaced" : " kept");
        EXPECT_EQ(x.Text(), "Code,Unit Price,Note,\r\nA,1.00," + std::string(c.written) + ",\r\n") << what;
        ParsedXml parsed = ParseXml(x.Xml());
        ASSERT_TRUE(parsed.wellFormed) << parsed.error;
        ASSERT_EQ(parsed.rows.size(), 1u);
        EXPECT_EQ(parsed.rows[0]["Note"], c.written) << what;
    }
}

// A row of either writer is the record of the DataRow given, wherever the dataset stands;
// the dataset stays there. A DataRow that is no bookmark is refused.
TEST(DBGridExport, RowWritersTakeTheRecordOfTheirDataRow)
{
    ExportFixture x;
    x.Add("A", 1);
    x.Add("B", 2);
    x.Add("C", 3);
    x.Bind();
    TMemoryDataSet& ds = *x.f.ds;
    ds.Last();
    const Variant third(ds.GetBookmark());
    ds.First();
    plat::test::RunUntilIdle();
    String row;
    x.f.grid->GetCSVRow(third, row);
    EXPECT_EQ(row, "C,3.00,");
    x.f.grid->GetXMLRow(third, row);
    EXPECT_EQ(row, "<ROW Code=\"C\" Price=\"3.00\" />");
    x.f.grid->GetCSVRow(Variant(ds.GetBookmark()), row);
    EXPECT_EQ(row, "A,1.00,");
    EXPECT_EQ(ds.GetRecNo(), 1);
    EXPECT_EQ(x.f.grid->GetCurrentBookmark(), ds.GetBookmark());
    EXPECT_EQ(ErrorOf([&] { x.f.grid->GetCSVRow(Variant(2), row); }), "Grid1: Invalid bookmark value");
    EXPECT_EQ(ErrorOf([&] { x.f.grid->GetXMLRow(Variant(2), row); }), "Grid1: Invalid bookmark value");
}

TEST(DBGridExport, HostileTextsThroughBothWriters)
{
    const std::vector<std::pair<String, std::string>> values = {
        {"a,b", "a,b"}, {"say \"hi\"", "say \"hi\""}, {"a<b", "a<b"}, {"x&y", "x&y"}, {"it's", "it's"},
        {"l1\r\nl2\tx", "l1\r\nl2\tx"}, {"数量", U8(u8"数量")}, {"", ""}, {"bell\x07", "bell"},
    };
    ExportFixture x([](TMemoryDataSet& ds) {
        ds.GetFieldDefs()->Add("(a)", ftString, 20);
        ds.GetFieldDefs()->Add("50%", ftString, 20);
        ds.GetFieldDefs()->Add("1st", ftString, 20);
        ds.GetFieldDefs()->Add("单价", ftString, 20);
    });
    TMemoryDataSet& ds = *x.f.ds;
    for (const auto& [value, expected] : values) {
        ds.Append();
        for (const char* name : {"Code", "(a)", "50%", "1st", "单价"})
            ds.FieldByName(name)->SetAsString(value);
        ds.Post();
    }
    x.Bind();

    ParsedXml parsed = ParseXml(x.Xml());
    ASSERT_TRUE(parsed.wellFormed) << parsed.error;
    EXPECT_EQ(parsed.fieldNames, (std::vector<std::string>{"Code", "Price", "_a_", "_50_", "_1st", U8(u8"单价")}));
    ASSERT_EQ(parsed.rows.size(), values.size());
    for (size_t r = 0; r < values.size(); ++r)
        for (const char* name : {"Code", "_a_", "_50_", "_1st"})
            EXPECT_EQ(parsed.rows[r][name], values[r].second) << name << " of record " << r + 1;
    EXPECT_EQ(parsed.rows[6][U8(u8"单价")], U8(u8"数量"));
    EXPECT_EQ(parsed.rows[0]["Price"], "");

    std::string text = x.Text();
    EXPECT_EQ(text.substr(0, text.find("\r\n")), "Code,Unit Price,(a),50%,1st,\xB5\xA5\xBC\xDB,");
    for (const char* line : {"\r\n\"a,b\",,\"a,b\",\"a,b\",\"a,b\",\"a,b\",\r\n",
                             "\r\nsay \"hi\",,say \"hi\",", "\r\na<b,,a<b,", "\r\nit's,,",
                             "\r\n\"l1\r\nl2\tx\",,", "\r\n\xCA\xFD\xC1\xBF,,", "\r\n,,,,,,\r\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
}

TEST(DBGridExport, TheDialogChoosesTheFormatAndErrorsLeaveTheDatasetAsItWas)
{
    struct Case {
        const char* answer;       // nullptr: cancelled
        const char* startsWith;   // nullptr: nothing written
    } cases[] = {
        {"data.XML", "<?xml"}, {"data.CSV", "Code,"}, {"data.txt", "Code,"}, {"a.x", nullptr}, {nullptr, nullptr},
    };
    for (const Case& c : cases) {
        ExportFixture x;
        x.Add("A001", 1.5);
        x.Bind();
        String filter, defaultExt, title, path;
        Integer filterIndex = -1;
        auto old = plat::SetCommonDialogProvider([&](TCommonDialog* dialog) {
            auto* save = dynamic_cast<TSaveDialog*>(dialog);
            filter = save->GetFilter();
            filterIndex = save->GetFilterIndex();
            defaultExt = save->GetDefaultExt();
            title = save->GetTitle();
            if (c.answer) {
                path = String(c.answer).size() > 3 ? x.dir.File(c.answer) : String(c.answer);
                save->SetFileName(path);
            }
            return c.answer != nullptr;
        });
        x.f.grid->ExportGrid();
        plat::SetCommonDialogProvider(old);
        EXPECT_EQ(filter, "TXT File (*.txt)|*.txt|CSV File (*.csv)|*.csv|XML File (*.xml)|*.xml");
        EXPECT_EQ(filterIndex, 0);
        EXPECT_EQ(defaultExt, "txt");
        EXPECT_EQ(title, "Grid Export");
        if (c.startsWith) {
            EXPECT_EQ(ReadFile(path).rfind(c.startsWith, 0), 0u) << c.answer;
        } else if (c.answer) {
            EXPECT_FALSE(std::ifstream(path).good()) << c.answer;
        }
    }

    // A closed dataset (or none) is refused before any dialog is shown.
    ExportFixture x;
    x.Add("A001", 1.5);
    bool asked = false;
    auto old = plat::SetCommonDialogProvider([&](TCommonDialog*) { return asked = true; });
    EXPECT_EQ(ErrorOf([&] { x.f.grid->ExportGrid(); }), "No active Dataset to Export!");
    x.Bind();
    x.f.ds->Close();
    EXPECT_EQ(ErrorOf([&] { x.f.grid->ExportGrid(); }), "No active Dataset to Export!");
    plat::SetCommonDialogProvider(old);
    EXPECT_FALSE(asked);

    // A column naming a field the dataset lacks stops the packet; the dataset stays put.
    ExportFixture y;
    y.Add("A001", 1.5);
    y.Add("B002", 2.5);
    y.f.grid->SetFieldState(fsCustomized);
    y.f.grid->SetCols(2);
    y.f.grid->DBColAt(1)->SetFieldName("Code");
    y.f.grid->DBColAt(2)->SetFieldName("Gone");
    y.Bind();
    y.f.ds->Last();
    EXPECT_EQ(ErrorOf([&] { y.Xml(); }), "Field 'Gone' not found");
    EXPECT_EQ(y.f.ds->FieldByName("Code")->GetAsString(), "B002");
    EXPECT_FALSE(y.f.ds->ControlsDisabled());
    // The grid draws again: the text export still works and sees both records.
    EXPECT_EQ(y.Text(), "Code,Gone,\r\nA001,,\r\nB002,,\r\n");
}

TEST(DBGridExport, PrintingGoesToTheLinkedReport)
{
    DBGridOnForm<> f(3);
    f.Bind();
    const std::string message =
        "The grid requires a GridReport component to be associated to this grid to support printing !";
    EXPECT_EQ(ErrorOf([&] { f.grid->PrintGrid(); }), message);
    EXPECT_EQ(ErrorOf([&] { f.grid->PreviewGrid(); }), message);

    auto* report = new RecordingGridReport(f.form);
    f.grid->SetGridReport(report);
    f.grid->PreviewGrid();
    f.grid->PrintGrid();
    EXPECT_EQ(report->calls, (std::vector<std::string>{"preview Grid1", "print Grid1"}));
}
