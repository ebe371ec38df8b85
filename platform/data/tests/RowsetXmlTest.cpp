// Record sets persisted as ADO XML: reading the values and column flags, pending changes,
// saving and reading back, and damaged files.
#include "SqlFixture.h"

#include "platform/core/DateTime.h"
#include "platform/core/Stream.h"
#include "platform/core/Variant.h"
#include "platform/data/ADODB.h"
#include "platform/data/RowsetXml.h"
#include "platform/testmain/TempDir.h"
#include "platform/testmain/TestPaths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// The expected rows, the strings replaced in DamagedFilesRaiseCleanly and the line number checked
// there depend on this file's exact text, so a change to it means changing the tests as well.
const String kFixture = String(TALO_TEST_DATA) + "/articles.xml";

std::string FixtureText()
{
    // A file that cannot be opened gives an empty string, not an error; the replace lambda in
    // DamagedFilesRaiseCleanly then reports the text it cannot find.
    std::ifstream in(kFixture, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Null is written as <null> so that it differs from an empty string. A "|" inside a value is not
// escaped: the line is for comparing, not for splitting again.
String Row(TDataSet& ds)
{
    String line;
    for (Integer k = 0; k < ds.GetFieldCount(); ++k) {
        TField* f = ds.GetFields()->GetField(k);
        if (k) line += "|";
        line += f->GetIsNull() ? String("<null>") : f->GetAsString();
    }
    return line;
}

// Reading moves the data set's own cursor and leaves it past the last row, so a caller needs First
// or Locate before it reads field values afterwards.
std::vector<String> Rows(TDataSet& ds)
{
    std::vector<String> rows;
    ds.First();
    while (!ds.Eof()) {
        rows.push_back(Row(ds));
        ds.Next();
    }
    return rows;
}

}  // namespace

TEST(DataRowsetXml, FixtureLoadsWithValuesAndFlags)
{
    TADOQuery q(nullptr);
    q.LoadFromFile(kFixture);
    ASSERT_TRUE(q.GetActive());
    // The photo is built with an explicit length of 6 because it contains a zero byte, at which a
    // plain C string would end. The second row's time is midnight, which prints as the date alone.
    EXPECT_EQ(Rows(q), (std::vector<String>{
                           "1|A1|苹果 & 梨|3.5|1.25|2026-12-12 10:05:00|True|" + String("\x89PNG\x00\xff", 6),
                           "2|B2|Line\nbreak <tag>|-0.0001|-0.0025|1999-01-02|False|<null>",
                           "3|C3|<null>|<null>|<null>|<null>|<null>|<null>",
                           "4|D4|新增|12|<null>|<null>|<null>|<null>",
                           "5|E5|新名|1|<null>|<null>|<null>|<null>",
                       }));
    struct Case { const char* name; TFieldType type; bool readOnly; bool required; };
    const Case cases[] = {
        {"ID", ftAutoInc, true, false},     {"Code", ftString, false, true},  {"Name", ftWideString, false, false},
        {"Unit Price", ftCurrency, false, false}, {"Weight", ftFloat, false, false},
        {"Sold", ftDateTime, false, false}, {"Active", ftBoolean, false, false}, {"Photo", ftBlob, false, false},
    };
    for (const Case& c : cases) {
        TField* f = q.FieldByName(c.name);
        EXPECT_EQ(f->GetDataType(), c.type) << c.name;
        EXPECT_EQ(f->GetReadOnly(), c.readOnly) << c.name;
        EXPECT_EQ(f->GetRequired(), c.required) << c.name;
    }
    EXPECT_EQ(q.FieldByName("Code")->GetSize(), 10);
    q.First();
    EXPECT_EQ(q.FieldByName("Sold")->GetAsDateTime(), EncodeDate(2026, 12, 12) + EncodeTime(10, 5, 0, 0));
    // FromScaled counts ten-thousandths, so 35000 is the 3.5 shown in the first row.
    EXPECT_EQ(q.FieldByName("Unit Price")->GetAsCurrency(), Currency::FromScaled(35000));
}

TEST(DataRowsetXml, SaveThenLoadGivesEqualData)
{
    TADOQuery q(nullptr);
    q.LoadFromFile(kFixture);
    // An edit made in memory is saved too.
    q.Locate("Code", "C3", {});
    q.Edit();
    q.FieldByName("Name")->SetAsString("it's \"quoted\"");
    // The 456 milliseconds are compared as a value at the end of the test, so the saved text has
    // to carry fractions of a second.
    q.FieldByName("Sold")->SetAsDateTime(EncodeDate(2020, 2, 29) + EncodeTime(1, 2, 3, 456));
    q.Post();
    const std::vector<String> before = Rows(q);
    plat::test::TempDir dir{"talo-data"};
    // Rows has just left q past its last row; the comparison below therefore also shows that
    // saving does not start at the cursor.
    q.SaveToFile(dir.File("copy.xml"));
    TADOQuery again(nullptr);
    again.LoadFromFile(dir.File("copy.xml"));
    EXPECT_EQ(Rows(again), before);
    // The number of columns needs no check of its own: Row writes one entry per field, so a
    // different count would already have made the rows differ.
    for (Integer k = 0; k < q.GetFieldCount(); ++k) {
        TField* a = q.GetFields()->GetField(k);
        TField* b = again.GetFields()->GetField(k);
        EXPECT_EQ(a->GetFieldName(), b->GetFieldName());
        EXPECT_EQ(a->GetDataType(), b->GetDataType()) << a->GetFieldName();
        EXPECT_EQ(a->GetReadOnly(), b->GetReadOnly()) << a->GetFieldName();
        EXPECT_EQ(a->GetRequired(), b->GetRequired()) << a->GetFieldName();
    }
    again.Locate("Code", "C3", {});
    EXPECT_EQ(again.FieldByName("Sold")->GetAsDateTime(), EncodeDate(2020, 2, 29) + EncodeTime(1, 2, 3, 456));
}

TEST(DataRowsetXml, DamagedFilesRaiseCleanly)
{
    const std::string good = FixtureText();
    // Works on a copy and changes the first occurrence only. The check on the search text matters:
    // if the fixture no longer held it, the undamaged text would come back and the case would fail
    // for a misleading reason.
    auto replace = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        const size_t p = s.find(from);
        EXPECT_NE(p, std::string::npos) << from;
        if (p != std::string::npos) s.replace(p, from.size(), to);
        return s;
    };
    // The text searched for in "cut inside a value" is 16 characters long, so + 18 ends two bytes
    // into the value of Name. The odd hexadecimal has 11 digits instead of 12, which do not make
    // whole bytes.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty", ""},
        {"not XML", "hello"},
        {"truncated", good.substr(0, good.size() / 2)},
        {"cut inside a value", good.substr(0, good.find("Code='A1' Name='") + 18)},
        {"wrong closing tag", replace("</rs:data>", "</rs:dta>")},
        {"unknown entity", replace("&amp;", "&nbsp;")},
        {"bad character reference", replace("&#xa;", "&#xZZ;")},
        {"undeclared prefix", replace("<z:row ID='3'", "<q:row ID='3'")},
        {"no schema", replace("<s:Schema id='RowsetSchema'>", "<s:Schemo id='RowsetSchema'>")},
        {"unknown type", replace("dt:type='float'", "dt:type='complex'")},
        {"number that is not one", replace("Weight='1.25'", "Weight='1,25'")},
        {"impossible date", replace("1999-01-02T00:00:00", "1999-02-30T00:00:00")},
        {"odd hexadecimal", replace("89504E4700FF", "89504E4700F")},
        {"unknown column", replace("<z:row ID='3'", "<z:row Nope='1' ID='3'")},
        {"repeated attribute", replace("<z:row ID='3'", "<z:row ID='3' ID='3'")},
        {"text after the root", good + "<more/>"},
        {"deep nesting", "<xml>" + std::string(100000, '<') },
        {"nested too deeply", [] {
             std::string s = "<a>";
             for (int k = 0; k < 200; ++k) s += "<b>";
             return s;
         }()},
    };
    // The reader is tried directly and through a query's stream; after the failed load the query
    // must still be closed.
    for (const auto& [what, text] : cases) {
        EXPECT_THROW(plat::ReadRowsetXml(text), EDatabaseError) << what;
        TStringStream in(text);
        TADOQuery q(nullptr);
        EXPECT_THROW(q.LoadFromStream(&in), EDatabaseError) << what;
        EXPECT_FALSE(q.GetActive()) << what;
    }
    try {
        plat::ReadRowsetXml(replace("Weight='1.25'", "Weight='1,25'"));
    } catch (const EDatabaseError& e) {
        EXPECT_NE(e.Message().find("line 35"), String::npos) << e.Message();
        EXPECT_NE(e.Message().find("'1,25'"), String::npos) << e.Message();
    }
}

// A large record set (one row a line) loads without rescanning the text for each row (which
// took minutes at this size), and an error on its last row still names the right line.
TEST(DataRowsetXml, LargeRecordSetsLoadWithoutRescanning)
{
    constexpr int kRows = 60000;
    std::string xml =
        "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882'\n"
        " xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882'\n"
        " xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'>\n"
        "<s:Schema id='RowsetSchema'><s:ElementType name='row' content='eltOnly'>\n"
        "<s:AttributeType name='N' rs:number='1'><s:datatype dt:type='int'/></s:AttributeType>\n"
        "</s:ElementType></s:Schema>\n<rs:data>\n";   // the rows start on line 8
    for (int k = 0; k < kRows; ++k)
        xml += "<z:row N='" + std::to_string(k) + "'/>\n";
    xml += "</rs:data>\n</xml>\n";

    const plat::PersistedRowset read = plat::ReadRowsetXml(xml);
    ASSERT_EQ(read.rows.size(), size_t(kRows));
    EXPECT_EQ(read.rows.back()[0].IntValue(), kRows - 1);

    // The closing quote and the fixed start make this text match the last row alone. Its
    // replacement adds no line break, so the row stays on its line.
    const std::string last = "<z:row N='" + std::to_string(kRows - 1) + "'/>";
    xml.replace(xml.find(last), last.size(), "<z:row N='x'/>");
    try {
        plat::ReadRowsetXml(xml);
        ADD_FAILURE() << "a damaged row was read";
    } catch (const EDatabaseError& e) {
        EXPECT_NE(e.Message().find("line " + std::to_string(8 + kRows - 1) + ")"), String::npos) << e.Message();
    }
}
