/*
 * Builds the Article table that provider tests query, and turns query results into text they can
 * compare. CreateArticles inserts three rows, A1, B2 and C3, and the expected lines in
 * ArticleQueries spell out those same values, so a change to an inserted value has to be made in
 * both places. QueryRows produces lines in the same form from a live connection. CreateArticles
 * has to run first, on a database that has no Article table yet.
 */
#include "SqlFixture.h"

#include "platform/core/DateTime.h"
#include "platform/core/StringList.h"
#include "platform/core/Variant.h"
#include "platform/data/ADODB.h"

#include <gtest/gtest.h>


namespace sqltest {

void CreateArticles(TADOConnection& conn)
{
    conn.Execute("CREATE TABLE Article (Id INTEGER PRIMARY KEY AUTOINCREMENT, Code VARCHAR(10) NOT NULL, "
                 "Name NVARCHAR(40), Price MONEY, Qty INTEGER, Weight REAL, Sold DATETIME, Active BIT, "
                 "Photo IMAGE, Note TEXT)");
    // The doubled quote in the last literal is stored as one, so Note reads back as 红富士's. Photo
    // is left out and stays Null.
    EXPECT_EQ(conn.Execute("INSERT INTO Article (Code, Name, Price, Qty, Weight, Sold, Active, Note) VALUES "
                           "('A1', '苹果', 3.5, 10, 1.25, '2026-12-12 10:05:00', 1, '红富士''s')"),
              1);
    TADOQuery q(nullptr);
    q.SetConnection(&conn);
    q.GetSQL()->SetText("INSERT INTO Article (Code, Name, Price, Qty, Weight, Sold, Active, Photo) "
                        "VALUES (:code, :name, :price, :qty, :weight, :sold, :active, :photo)");
    q.GetParameters()->ParamByName("code")->SetAsString("B2");
    q.GetParameters()->ParamByName("name")->SetAsString("香蕉 Banana");
    // The scaled value counts ten-thousandths: 12345 is 1.2345.
    q.GetParameters()->ParamByName("price")->SetAsCurrency(Currency::FromScaled(12345));
    q.GetParameters()->ParamByName("qty")->SetAsInteger(-3);
    q.GetParameters()->ParamByName("weight")->SetAsFloat(0.5);
    q.GetParameters()->ParamByName("sold")->SetAsDateTime(EncodeDate(2025, 1, 31) + EncodeTime(23, 59, 58, 0));
    q.GetParameters()->ParamByName("active")->SetAsBoolean(false);
    // The explicit length 6 keeps the zero byte and the 0xFF after it; a plain C string would end
    // at the zero.
    q.GetParameters()->ParamByName("photo")->SetAsBlob(String("\x89PNG\x00\xff", 6));
    EXPECT_EQ(q.ExecSQL(), 1);
    // The same query runs again for C3, so each parameter is set or cleared to keep B2's values
    // out of the new row.
    q.GetParameters()->ParamByName("code")->SetAsString("C3");
    q.GetParameters()->ParamByName("name")->Clear();
    q.GetParameters()->ParamByName("price")->Clear();
    // Zero rather than Null, so the expected rows show that the two stay distinct.
    q.GetParameters()->ParamByName("qty")->SetAsInteger(0);
    q.GetParameters()->ParamByName("weight")->Clear();
    q.GetParameters()->ParamByName("sold")->Clear();
    q.GetParameters()->ParamByName("active")->Clear();
    q.GetParameters()->ParamByName("photo")->Clear();
    EXPECT_EQ(q.ExecSQL(), 1);
}

const std::vector<QueryCase>& ArticleQueries()
{
    // Built on the first call and kept, so the returned reference stays valid. SUM(Qty) is 10 - 3
    // + 0 = 7, and the date filter drops B2 (2025) and C3 (Null).
    static const std::vector<QueryCase> cases = {
        {"SELECT Code, Name, Price, Qty, Weight, Sold, Active, Note FROM Article ORDER BY Code",
         {"A1|苹果|3.5|10|1.25|2026-12-12 10:05:00|True|红富士's",
          "B2|香蕉 Banana|1.2345|-3|0.5|2025-01-31 23:59:58|False|<null>",
          "C3|<null>|<null>|0|<null>|<null>|<null>|<null>"}},
        {"SELECT Code FROM Article WHERE Name = '苹果'", {"A1"}},
        {"SELECT Code FROM Article WHERE Sold >= '2026-01-01'", {"A1"}},
        {"SELECT COUNT(*) AS N, SUM(Qty) AS Q FROM Article", {"3|7"}},
        {"SELECT Code FROM Article WHERE Name IS NULL", {"C3"}},
        {"SELECT TOP 1 Code, Name FROM Article ORDER BY Code DESC", {"C3|<null>"}},
        {"SELECT Code FROM Article WHERE Qty = (SELECT TOP 1 MAX(Qty) FROM Article)", {"A1"}},
    };
    return cases;
}

// Returns one line per row in result order, or an empty vector when the query gives no rows.
std::vector<String> QueryRows(TADOConnection& conn, const String& sql)
{
    TADOQuery q(nullptr);
    q.SetConnection(&conn);
    q.GetSQL()->SetText(sql);
    q.Open();
    std::vector<String> rows;
    while (!q.Eof()) {
        String line;
        for (Integer k = 0; k < q.GetFieldCount(); ++k) {
            TField* f = q.GetFields()->GetField(k);
            if (k) line += "|";
            // Null is tested before the text is read, so an empty string gives an empty value and
            // not "<null>".
            line += f->GetIsNull() ? String("<null>") : f->GetAsString();
        }
        rows.push_back(line);
        q.Next();
    }
    return rows;
}

}  // namespace sqltest
