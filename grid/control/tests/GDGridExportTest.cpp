// The plain grid's CSV file and XML data packet, the export dialog and the print hooks.
#include "grid/control/tests/ExportTestSupport.h"
#include "grid/control/tests/GridControlTestSupport.h"

#include "grid/base/GDColumns.h"

#include "platform/core/CodePage.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/Variant.h"
#include "platform/gfx/Graphics.h"
#include "platform/stdctrls/Dialogs.h"
#include "platform/testmain/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace gctest;
using namespace exporttest;

namespace {

// Goes through the directory's native path and hands back raw bytes, so the tests can compare line
// ends and code page bytes exactly.
std::string ReadFile(const plat::test::TempDir& dir, const String& name)
{
    return ReadFileBytes(dir.Native() + "/" + name);
}

// True when the file can be opened for reading; the tests use it to show that a refused or
// cancelled export left nothing behind.
bool Exists(const plat::test::TempDir& dir, const String& name)
{
    return std::ifstream(dir.Native() + "/" + name).good();
}

// The grid of the fixtures: headings "Code" and "Unit Price", values stored, the rows
// (7, 1.5) written as numbers and ('say "hi"', nothing); number texts pinned.
struct ExportGrid {
    // Declared first because members are initialised in declaration order and the next one copies
    // the grid pointer out of it.
    GridOnForm f{400, 200, false};
    TgdGrid* grid = f.grid;
    // Starts from the current settings and replaces just the two separators, so that 1.5 is
    // exported as "1.5" whatever the machine's locale. The pin lasts as long as the fixture.
    FormatSettingsScope format{[] {
        TFormatSettings s = FormatSettings;
        s.DecimalSeparator = '.';
        s.ThousandSeparator = ',';
        return s;
    }()};
    plat::test::TempDir dir{"grid-export"};

    // The columns and rows are made before the headings and cells that refer to them, and value
    // storage is switched on before the first write. Cell (2, 2) is deliberately not written: both
    // writers must give it as an empty text.
    ExportGrid()
    {
        grid->SetCols(2);
        grid->SetRows(2);
        grid->SetStoreData(true);
        grid->GetCol(Variant(Integer(1)))->SetHeading("Code");
        grid->GetCol(Variant(Integer(2)))->SetHeading("Unit Price");
        grid->WriteCellValue(1, 1, Variant(Integer(7)));
        grid->WriteCellValue(2, 1, Variant(1.5));
        grid->WriteCellValue(1, 2, Variant("say \"hi\""));
    }
    // Exports to a file and reads it back, so the test sees what really reached the disk. The name
    // is the same for each call, and a later export replaces the earlier one.
    std::string Csv()
    {
        grid->ExportToCSV(dir.File("out.csv"));
        return ReadFile(dir, "out.csv");
    }
    // The XML twin of Csv(). It can be called again after changing the grid or its export
    // settings, since the new packet replaces the old file.
    std::string Xml()
    {
        grid->ExportToXML(dir.File("out.xml"));
        return ReadFile(dir, "out.xml");
    }
};

// The two spaces after the version are where an encoding attribute goes when one is set. "Unit
// Price" becomes "Unit_Price" because a space cannot stand in an XML name. The final line break
// belongs to the first row: a packet without rows does not have it.
const std::string kXmlHead = "<?xml version=\"1.0\"  standalone=\"yes\"?> <DATAPACKET Version=\"2.0\"><METADATA>"
                             "<FIELDS><FIELD attrname=\"Code\" fieldtype=\"string\" /><FIELD attrname=\"Unit_Price\" "
                             "fieldtype=\"string\" /></FIELDS><PARAMS LCID=\"1033\"/></METADATA> <ROWDATA> \r\n";
// Together with the end of the head, two line breaks stand before each row, while the closing tags
// follow the last row directly. The quotes inside the value are written as &quot; because the
// attribute itself is enclosed in quotes.
const std::string kXmlRows = "\r\n<ROW Code=\"7\" Unit_Price=\"1.5\" />\r\n"
                             "\r\n<ROW Code=\"say &quot;hi&quot;\" Unit_Price=\"\" /></ROWDATA></DATAPACKET>\r\n";


} // namespace

// The headings form the first line. Numbers are quoted like texts, a quote inside a value is
// doubled, and a separator follows the last field of a line too, so each line ends in a comma and
// a line break.
TEST(GDGridExport, CsvFileOfTheFixtureGrid)
{
    ExportGrid g;
    EXPECT_EQ(g.Csv(), "\"Code\",\"Unit Price\",\r\n\"7\",\"1.5\",\r\n\"say \"\"hi\"\"\",\"\",\r\n");
}

TEST(GDGridExport, CsvColumnsAndSeparators)
{
    // A separator of the form "#9" is a character code and becomes that one character, but
    // "#10#13" is not a single code and is written letter for letter. The separator follows each
    // field, so without columns just the three line breaks remain: one for the headings and two
    // for the rows. Column order follows the display, row order the data.
    struct Case {
        const char* what;
        std::function<void(TgdGrid*)> setUp;
        std::string expected;
    } cases[] = {
        {"tab separator", [](TgdGrid* g) { g->SetExportDelimiter("#9"); },
         "\"Code\"\t\"Unit Price\"\t\r\n\"7\"\t\"1.5\"\t\r\n\"say \"\"hi\"\"\"\t\"\"\t\r\n"},
        {"line feed separator", [](TgdGrid* g) { g->SetExportDelimiter("#10"); },
         "\"Code\"\n\"Unit Price\"\n\r\n\"7\"\n\"1.5\"\n\r\n\"say \"\"hi\"\"\"\n\"\"\n\r\n"},
        {"two codes are written as they are", [](TgdGrid* g) { g->SetExportDelimiter("#10#13"); },
         "\"Code\"#10#13\"Unit Price\"#10#13\r\n\"7\"#10#13\"1.5\"#10#13\r\n"
         "\"say \"\"hi\"\"\"#10#13\"\"#10#13\r\n"},
        {"no separator", [](TgdGrid* g) { g->SetExportDelimiter(""); },
         "\"Code\"\"Unit Price\"\r\n\"7\"\"1.5\"\r\n\"say \"\"hi\"\"\"\"\"\r\n"},
        {"a hidden column is left out", [](TgdGrid* g) { g->GetCol(Variant(Integer(1)))->SetVisible(false); },
         "\"Unit Price\",\r\n\"1.5\",\r\n\"\",\r\n"},
        {"a picture column is left out",
         [](TgdGrid* g) { g->GetCol(Variant(Integer(2)))->SetControlType(ctPicture); },
         "\"Code\",\r\n\"7\",\r\n\"say \"\"hi\"\"\",\r\n"},
        {"no columns: empty lines", [](TgdGrid* g) { g->SetCols(0); }, "\r\n\r\n\r\n"},
        {"columns in display order", [](TgdGrid* g) { g->SetDisplayCol(2, 1); },
         "\"Unit Price\",\"Code\",\r\n\"1.5\",\"7\",\r\n\"\",\"say \"\"hi\"\"\",\r\n"},
        {"rows in data order", [](TgdGrid* g) { g->SetRowDisplayRow(2, 1); },
         "\"Code\",\"Unit Price\",\r\n\"7\",\"1.5\",\r\n\"say \"\"hi\"\"\",\"\",\r\n"},
        {"the field name stands for an empty heading, Chinese bytes as they are",
         [](TgdGrid* g) {
             // The empty heading makes the writer fall back on the field name. The other heading
             // comes out as two bytes per character, in the code page and not in UTF-8.
             g->GetCol(Variant(Integer(1)))->SetHeading("");
             g->GetCol(Variant(Integer(1)))->SetFieldName("CODE");
             g->GetCol(Variant(Integer(2)))->SetHeading("单价");
         },
         "\"CODE\",\"\xB5\xA5\xBC\xDB\",\r\n\"7\",\"1.5\",\r\n\"say \"\"hi\"\"\",\"\",\r\n"},
    };
    for (const Case& c : cases) {
        // A new grid for each case, so that no setting carries over to the next.
        ExportGrid g;
        c.setUp(g.grid);
        EXPECT_EQ(g.Csv(), c.expected) << c.what;
    }
}

TEST(GDGridExport, XmlPacketOfTheFixtureGrid)
{
    ExportGrid g;
    std::string xml = g.Xml();
    EXPECT_EQ(xml, kXmlHead + kXmlRows);
    EXPECT_TRUE(ParseXml(xml).wellFormed) << ParseXml(xml).error;

    // With no rows the opening and closing ROWDATA tags are parted by a single space, so the head
    // is compared without its last two characters, the line break.
    g.grid->SetRows(0);
    EXPECT_EQ(g.Xml(), kXmlHead.substr(0, kXmlHead.size() - 2) + "</ROWDATA></DATAPACKET>\r\n");
}

TEST(GDGridExport, XmlDeclarationAndColumns)
{
    // Cuts off the text before the metadata. If that tag is missing, find gives npos and the whole
    // packet is compared, which fails and shows it in full.
    auto head = [](const std::string& xml) { return xml.substr(0, xml.find("<METADATA>")); };
    struct Case {
        const char* what;
        std::function<void(TgdGrid*)> setUp;
        std::string expectedHead;
    } cases[] = {
        {"encoding declared", [](TgdGrid* g) { g->GetXMLExport()->SetEncoding("UTF-8"); },
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?> <DATAPACKET Version=\"2.0\">"},
        {"not standalone", [](TgdGrid* g) { g->GetXMLExport()->SetStandAlone(false); },
         "<?xml version=\"1.0\"  standalone=\"no\"?> <DATAPACKET Version=\"2.0\">"},
        {"packet without a version still opens", [](TgdGrid* g) { g->GetXMLExport()->SetDataPacketVersion(""); },
         "<?xml version=\"1.0\"  standalone=\"yes\"?> <DATAPACKET>"},
    };
    for (const Case& c : cases) {
        ExportGrid g;
        c.setUp(g.grid);
        std::string xml = g.Xml();
        EXPECT_EQ(head(xml), c.expectedHead) << c.what;
        EXPECT_TRUE(ParseXml(xml).wellFormed) << c.what << ": " << ParseXml(xml).error;
    }

    // A hidden column stays in the packet; a picture column (or picture cell) does not.
    ExportGrid g;
    // The third column exists just to be turned into a picture column. Column 1 is hidden, which
    // would drop it from the CSV file, but the packet must still carry both its field and its
    // values.
    g.grid->SetCols(3);
    g.grid->GetCol(Variant(Integer(1)))->SetVisible(false);
    g.grid->GetCol(Variant(Integer(3)))->SetControlType(ctPicture);
    ParsedXml parsed = ParseXml(g.Xml());
    EXPECT_EQ(parsed.fieldNames, (std::vector<std::string>{"Code", "Unit_Price"}));
    // Stops the test here on a wrong count, because the next check indexes the first row.
    ASSERT_EQ(parsed.rows.size(), 2u);
    EXPECT_EQ(parsed.rows[0]["Code"], "7");
}

TEST(GDGridExport, XmlInAnEncodingByName)
{
    ExportGrid g;
    g.grid->GetCol(Variant(Integer(2)))->SetHeading("单价");
    g.grid->WriteCellValue(1, 1, Variant("数量"));
    // Without a declared encoding the packet is UTF-8.
    std::string xml = g.Xml();
    EXPECT_NE(xml.find(U8(u8"<ROW Code=\"数量\" 单价=\"1.5\" />")), std::string::npos);
    EXPECT_TRUE(ParseXml(xml).wellFormed) << ParseXml(xml).error;
    // With one, in that encoding.
    g.grid->GetXMLExport()->SetEncoding("GB18030");
    // The same two characters as above, now as the four bytes CA FD C1 BF.
    EXPECT_NE(g.Xml().find("<ROW Code=\"\xCA\xFD\xC1\xBF\""), std::string::npos);
    g.grid->GetXMLExport()->SetEncoding("UTF-16");
    xml = g.Xml();
    // The byte order mark FF FE, then "<" as the two bytes 3C 00. The length is passed because a
    // string built from the literal alone would end at the zero byte.
    EXPECT_EQ(xml.substr(0, 4), std::string("\xFF\xFE<\0", 4));
    ParsedXml parsed = ParseXml(xml);
    ASSERT_TRUE(parsed.wellFormed) << parsed.error;
    EXPECT_EQ(parsed.rows[0]["Code"], U8(u8"数量"));
    // An encoding nobody knows is refused before the file is touched.
    g.grid->GetXMLExport()->SetEncoding("no-such-encoding");
    EXPECT_EQ(ErrorOf([&] { g.grid->ExportToXML(g.dir.File("refused.xml")); }),
              "Unknown character encoding 'no-such-encoding'");
    // This name was not used by the exports above, so a file found here could come only from the
    // refused one.
    EXPECT_FALSE(Exists(g.dir, "refused.xml"));
}

TEST(GDGridExport, HostileTextsThroughBothWriters)
{
    // Values a shop's data really holds, and headings that are no XML names.
    const std::vector<std::pair<String, std::string>> values = {
        {"a,b", "a,b"},      {"say \"hi\"", "say \"hi\""}, {"a<b", "a<b"},   {"x&y", "x&y"},
        {"it's", "it's"},    {"l1\r\nl2\tx", "l1\r\nl2\tx"}, {"数量", U8(u8"数量")}, {"", ""},
        {"bell\x07", "bell"},
    };
    // Columns 1 to 5 hold the same value in a row, so each text passes under each kind of heading;
    // column 6 is the check column.
    ExportGrid g;
    TgdGrid* grid = g.grid;
    grid->SetCols(6);
    grid->SetRows(Integer(values.size()));
    // The field names expected below follow from these: characters not allowed in a name become
    // "_", a name starting with a digit gets "_" in front ("50%" gives "_50_"), and the second
    // "Name" becomes "Name_2".
    const char* headings[] = {"(a)", "50%", "1st", "Name", "Name", "Checked"};
    for (Integer c = 1; c <= 6; ++c)
        grid->GetCol(Variant(c))->SetHeading(headings[c - 1]);
    grid->GetCol(Variant(Integer(6)))->SetControlType(ctCheck);
    grid->GetCol(Variant(Integer(6)))->SetCheckBoxValues("Y|N");
    for (Integer r = 1; r <= Integer(values.size()); ++r)
        for (Integer c = 1; c <= 5; ++c)
            grid->WriteCellValue(c, r, Variant(values[r - 1].first));
    // A check cell may hold Null: exported as empty text.
    grid->WriteCellValue(6, 1, Null());

    ParsedXml parsed = ParseXml(g.Xml());
    ASSERT_TRUE(parsed.wellFormed) << parsed.error;
    EXPECT_EQ(parsed.fieldNames, (std::vector<std::string>{"_a_", "_50_", "_1st", "Name", "Name_2", "Checked"}));
    ASSERT_EQ(parsed.rows.size(), values.size());
    for (size_t r = 0; r < values.size(); ++r) {
        for (const std::string& name : parsed.fieldNames) {
            // Column 6 was written in row 1 alone and does not hold the row's text; its Null is
            // checked after the loop.
            if (name == "Checked")
                continue;
            // The second text of the pair is what must come back after parsing, in UTF-8. It
            // differs from the written one for the bell character, which XML 1.0 does not allow
            // and the writer leaves out.
            EXPECT_EQ(parsed.rows[r][name], values[r].second) << name << " of row " << r + 1;
        }
    }
    EXPECT_EQ(parsed.rows[0]["Checked"], "");

    std::string csv = g.Csv();
    // CSV headings are not made into names: the brackets, the percent sign and the repeated "Name"
    // stay. Cutting at the first line break is right here because no heading contains one, though
    // a value does.
    EXPECT_EQ(csv.substr(0, csv.find("\r\n")), "\"(a)\",\"50%\",\"1st\",\"Name\",\"Name\",\"Checked\",");
    // The line break in front ties the match to the start of a line. The commas within the values
    // are protected by the quotes, and the last field is the Null check cell.
    EXPECT_NE(csv.find("\r\n\"a,b\",\"a,b\",\"a,b\",\"a,b\",\"a,b\",\"\",\r\n"), std::string::npos);
    EXPECT_NE(csv.find("\r\n\"say \"\"hi\"\"\","), std::string::npos);
    EXPECT_NE(csv.find("\r\n\"\xCA\xFD\xC1\xBF\","), std::string::npos);
}

TEST(GDGridExport, TheDialogChoosesTheWriterByTheNameEnding)
{
    // The dialog answers a full path; a bare name of three characters is too short.
    struct Case {
        const char* answer;   // nullptr: cancelled
        const char* file;
        const char* startsWith;   // nullptr: nothing written
    } cases[] = {
        {"data.XML", "data.XML", "<?xml"},
        {"data.csv", "data.csv", "\"Code\""},
        {"data.myxml", "data.myxml", "<?xml"},
        {"a.x", "a.x", nullptr},
        {nullptr, "data.csv", nullptr},
    };
    for (const Case& c : cases) {
        ExportGrid g;
        // Used after the export just to tell whether a save dialog was shown. Its properties are
        // copied out inside the provider, while the dialog surely exists.
        TSaveDialog* seen = nullptr;
        String filter, defaultExt, title;
        Integer filterIndex = -1;
        auto old = plat::SetCommonDialogProvider([&](TCommonDialog* dialog) {
            seen = dynamic_cast<TSaveDialog*>(dialog);
            if (seen) {
                filter = seen->GetFilter();
                filterIndex = seen->GetFilterIndex();
                defaultExt = seen->GetDefaultExt();
                title = seen->GetTitle();
                // Longer answers become full paths in the temporary directory, while "a.x", with
                // exactly three characters, stays bare. A cancelled dialog gets no name at all.
                if (c.answer)
                    seen->SetFileName(String(c.answer).size() > 3 ? g.dir.File(c.answer) : String(c.answer));
            }
            return c.answer != nullptr;
        });
        g.grid->ExportGrid();
        // Put back before the first ASSERT, which would leave the test at once and keep a provider
        // holding references to dead locals.
        plat::SetCommonDialogProvider(old);
        ASSERT_NE(seen, nullptr);
        EXPECT_EQ(filter, "CSV File (*.csv)|*.csv|XML File (*.xml)|*.xml");
        EXPECT_EQ(filterIndex, 0);
        EXPECT_EQ(defaultExt, "csv");
        EXPECT_EQ(title, "Grid Export");
        if (c.startsWith) {
            // The first bytes tell which writer ran. "data.XML" and "data.myxml" both give a
            // packet, so letter case does not matter and neither does what stands before the last
            // three letters.
            EXPECT_EQ(ReadFile(g.dir, c.file).rfind(c.startsWith, 0), 0u) << c.file;
        } else {
            EXPECT_FALSE(Exists(g.dir, c.file)) << c.file;
            // A bare name would be written to the current directory, so that place is checked as
            // well as the temporary one.
            EXPECT_FALSE(std::ifstream(c.file).good()) << c.file;
        }
    }
}

TEST(GDGridExport, PrintingGoesToTheLinkedReport)
{
    GridOnForm f(400, 200, false);
    const std::string message =
        "The grid requires a GridReport component to be associated to this grid to support printing !";
    EXPECT_EQ(ErrorOf([&] { f.grid->PrintGrid(); }), message);
    EXPECT_EQ(ErrorOf([&] { f.grid->PreviewGrid(); }), message);

    // A report that notes its calls instead of printing. The checks up to the link cover the
    // defaults of a newly made one.
    auto* report = new RecordingGridReport(f.form);
    EXPECT_EQ(report->GetDateCaption(), "DateTime:");
    EXPECT_EQ(report->GetPageCaption(), "Page:");
    EXPECT_EQ(report->GetEndOfReportText(), "*** END OF REPORT ***");
    EXPECT_EQ(report->GetRecordsCaption(), "Records");
    EXPECT_EQ(report->GetMenuCaptions(), "Preview...|Print...|Export...");
    EXPECT_EQ(report->GetPreviewCaption(), "");
    EXPECT_FALSE(report->GetProvideGridMenu());
    TgdReportPageMargins* m = report->GetPageMargins();
    EXPECT_EQ((std::vector<Integer>{m->GetLeftMargin(), m->GetRightMargin(), m->GetTopMargin(), m->GetBottomMargin()}),
              (std::vector<Integer>{7, 7, 7, 15}));
    EXPECT_TRUE(report->GetPicture()->GetGraphic() == nullptr);

    f.grid->SetGridReport(report);
    f.grid->PrintGrid();
    f.grid->PreviewGrid();
    EXPECT_EQ(report->calls, (std::vector<std::string>{"print Grid1", "preview Grid1"}));
    // The link goes with the report.
    delete report;
    // The grid must forget the deleted report; otherwise the next print would go through a
    // dangling pointer instead of giving the message again.
    EXPECT_EQ(f.grid->GetGridReport(), nullptr);
    EXPECT_EQ(ErrorOf([&] { f.grid->PrintGrid(); }), message);
}

TEST(GDGridExport, ReportAsksBeforeEachRowAndCell)
{
    GridOnForm f(400, 200, false);
    std::vector<std::string> asked;
    f.grid->OnPrintRow = [&](TObject*, Integer row, bool& cancel) {
        asked.push_back("row " + std::to_string(row));
        cancel = row == 2;
    };
    f.grid->OnPrintCell = [&](TObject*, Integer col, Integer row, bool& cancel) {
        asked.push_back("cell " + std::to_string(col) + "," + std::to_string(row));
        // DoPrintCell is called below with the flag still true from row 2, so this holds only
        // because the flag is cleared before the handler runs. One cancelled row must not cancel
        // the cells asked about later.
        EXPECT_FALSE(cancel);
    };
    // Starts as true so that the false expected after row 1 has to be set by the call.
    bool cancel = true;
    f.grid->DoPrintRow(1, cancel);
    EXPECT_FALSE(cancel);
    f.grid->DoPrintRow(2, cancel);
    EXPECT_TRUE(cancel);
    f.grid->DoPrintCell(3, 1, cancel);
    EXPECT_FALSE(cancel);
    EXPECT_EQ(asked, (std::vector<std::string>{"row 1", "row 2", "cell 3,1"}));
}
