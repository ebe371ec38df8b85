// The till's picking dialogs as a user drives them: a query on a copy of the demo
// database in a list-box grid, moved by keys, a row double-clicked, the chosen record read
// back from the selection and made the query's current record.

#include "dbgrid/tests/DBGridTestSupport.h"

#include "platform/core/CodePage.h"
#include "platform/core/DateTime.h"
#include "platform/core/FileUtils.h"
#include "platform/core/StringList.h"
#include "platform/data/ADODB.h"
#include "platform/testmain/TempDir.h"
#include "platform/testmain/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace dbtest;

namespace {

String ReadSource(const char* relative)
{
    // Binary mode hands the bytes over without newline translation; they are converted from UTF-8
    // only once the whole text is read.
    std::ifstream in(std::string(TALO_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return Utf8ToAnsi(text.str());
}

// The demo data's "{NOW-nD}" dates, taken as n days before the given day.
String WithDates(String sql, TDateTime now)
{
    // For "{NOW-3D}" at position 0, "D}" is found at 6, so the number is the 6 - 0 - 5 = 1
    // character "3", and 6 + 2 - 0 = 8 characters are replaced. The inserted date contains no
    // marker, so searching again from the start comes to an end.
    for (size_t start; (start = sql.find("{NOW-")) != String::npos;) {
        const size_t end = sql.find("D}", start);
        const Integer days = StrToInt(sql.substr(start + 5, end - start - 5));
        // Subtracting whole days keeps the time of day; "nn" stands for the minutes in this
        // format.
        sql.replace(start, end + 2 - start, FormatDateTime("yyyy-mm-dd hh:nn:ss", now - days));
    }
    return sql;
}

// One picker: its query, the field that identifies a record, the keys pressed in order, and the
// one-based grid row to double-click.
struct Dialog {
    const char* what;
    String sql;
    const char* keyField;
    std::vector<const char*> keys;
    Integer clickRow;
};

}  // namespace

TEST(DBLookupDialog, EachPickerYieldsTheRecordDoubleClicked)
{
    plat::test::TempDir dir("talo-dbgrid-lookup");
    std::filesystem::create_directory(dir.File("Data"));
    // The connection strings name the database folder only as "Data", so the application directory
    // is pointed at the temporary one that holds it.
    plat::SetApplicationDir(dir.PathWithDelim());
    // Resets the directory on every way out, including the early return of a failed ASSERT. Being
    // declared after the temporary directory, it is destroyed before it.
    struct Restore {
        ~Restore() { plat::SetApplicationDir(""); }
    } restore;
    // Taken once, so the demo dates, the document numbers and the picker's date range agree even
    // if midnight passes during the test.
    const TDateTime now = Now();
    // The documents inserted below run from 08:00 (k = 1, 8 + 1 / 2) to 15:00 (k = 14, 8 + 14 /
    // 2), all within this day's range in the picker's query.
    const String today = FormatDateTime("yyyy-mm-dd", now);
    {
        // The database has to be created through this connection before the second one can name it
        // as its catalog. Both go out of scope before the dialogs open their own.
        TADOConnection master(nullptr);
        master.SetConnectionString("Data Source=sqlite:Data");
        master.Execute("CREATE DATABASE KVDEMO");
        TADOConnection demo(nullptr);
        demo.SetConnectionString("Data Source=sqlite:Data;Initial Catalog=KVDEMO");
        demo.Execute(ReadSource("app/sql/schema.sql"));
        demo.Execute(WithDates(ReadSource("app/sql/demo-data.sql"), now));
        // The day's documents of the terminal for the document picker.
        for (Integer k = 1; k <= 14; ++k)
            demo.Execute(Format("INSERT INTO KV_SALE_MAIN(SSalePOS,SSaleDan,SSaleDate,SSaleCount,SSaleMoney,"
                                "SSaleZheKou,SSaleZheMoney,SSaleMan,SDanFlag) VALUES('POS01','POS01%s%.4d',"
                                "'%s %.2d:00:00',%d,%d.50,0,%d.50,'001',0)",
                                {FormatDateTime("yyyymmdd", now), k, today, 8 + k / 2, k, k * 3, k * 3}));
    }
    // The keys and the clicked row of an entry must lead to different records; the checks before
    // the click fail otherwise.
    const Dialog dialogs[] = {
        {"article lookup",
         "Select GBarcode,GNameX,GNameC,GNameJian,GSalePrice,GUpdateTime From KV_View_GoodListInfo ", "GBarcode",
         {"Down", "Down", "PgDn"}, 3},
        {"customer list",
         "Select TID,TNumCode,TName,TNameJian,TPerson,THANDSET,TPhone,TFAX,TURL,TEMAIL,TAddress,TMemo,TStopFlag,"
         "TCANDEL From KV_CUSTOMLIST Order By TNumCode DESC ",
         "TNumCode", {"Down"}, 3},
        {"special items",
         "Select RTypeCode As AGID,RTypeName As AGName,0 As AGPrice,0 As AGOF,1 As AGVISIBLE,1 As OrderStr From "
         "KV_GOODTYPELIST Union Select AGID,AGName,AGPrice,AGOF,AGVISIBLE,2 As OrderStr From KV_GOOD_FUNEW Order by "
         "OrderStr ",
         "AGName", {"PgDn", "Up"}, 2},
        {"document picker",
         "Select SSalePos,SSaleDan,SSaleDate,SSaleCount,SSaleMoney,SSaleZheKou,SSaleZheMoney,SSaleMan From "
         "KV_Sale_Main Where SSalePos='POS01' And SSaleDate Between '" + today + " 00:00:00' And '" + today +
             " 23:59:59' And SDanFlag=0",
         "SSaleDan", {"PgDn", "Down"}, 4},
    };
    for (const auto& d : dialogs) {
        // A negative record count skips filling the article dataset; the data source is switched
        // to the query below.
        DBGridOnForm<> f(-1, 400, 150);
        auto* conn = new TADOConnection(f.form);
        conn->SetConnectionString("Data Source=sqlite:Data;Initial Catalog=KVDEMO");
        auto* query = new TADOQuery(f.form);
        query->SetConnection(conn);
        query->SQL()->Add(d.sql);
        f.src->SetDataSet(query);
        f.grid->SetGridMode(gmListBox);
        f.grid->SetRowSelectMode(rsSingle);
        // The grid is bound while the query is still closed, so it has to take up the fields and
        // records when the query opens.
        f.Bind();
        query->Open();
        ASSERT_GT(query->GetRecordCount(), 2) << d.what;
        f.grid->SetFocus();
        plat::test::RunUntilIdle();
        for (const char* key : d.keys)
            plat::test::PressKeys(key);
        // Field indexes start at 0 and data columns at 1: TNumCode, the second field selected, has
        // index 1 and sits in column 2.
        const Integer keyCol = query->FieldByName(d.keyField)->GetIndex() + 1;
        // Read after the keys and before the click, so it is what the row holds at the moment it
        // is chosen.
        const String expected = f.Cell(keyCol, d.clickRow);
        ASSERT_FALSE(expected.empty()) << d.what;
        // The keys left another record current: the click is what chooses.
        ASSERT_NE(query->FieldByName(d.keyField)->GetAsString(), expected) << d.what;
        ASSERT_GT(query->GetRecNo(), 1) << d.what;
        const TRect cell = f.grid->CellRect(keyCol, d.clickRow);
        plat::test::DoubleClick(f.grid, {(cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2});

        // What the dialog reads on the double click.
        TgdDBSelection* sel = f.grid->GetSelection();
        EXPECT_EQ(sel->Count(), 1) << d.what;
        const Variant chosen = sel->First();
        // The chosen record comes back as a bookmark string, which SetBookmarkStr needs below.
        ASSERT_EQ(chosen.Type(), varString) << d.what;
        // Leaves the record the click made current, so that the match below has to come from the
        // bookmark.
        query->First();
        query->SetBookmarkStr(VarToStr(chosen));
        EXPECT_EQ(query->FieldByName(d.keyField)->GetAsString(), expected) << d.what;
        query->Close();
    }
}
