// Connection strings, the Transact-SQL rewrites, parameter markers and declared types.
#include "platform/data/Params.h"
#include "platform/data/Provider.h"

#include "platform/core/Exceptions.h"

#include <gtest/gtest.h>

using plat::ConnectionString;

TEST(DataConnectionString, ParsesKeysWithoutCaseAndQuotedValues)
{
    // Unescaped, the password reads "a;b""c": inside double quotes a semicolon does not end the
    // value and a doubled quote stands for one, giving a;b"c. Blanks around the key and value of
    // "User ID = sa " are dropped. A braced value may hold a semicolon too, but keeps its braces.
    ConnectionString cs("Provider=SQLOLEDB.1;Password=\"a;b\"\"c\";Persist Security Info=True;"
                        "User ID = sa ;Initial Catalog=Shop;Data Source=srv,1433;Driver={My Driver;x}");
    EXPECT_EQ(cs.Get("provider"), "SQLOLEDB.1");
    EXPECT_EQ(cs.Get("PASSWORD"), "a;b\"c");
    EXPECT_EQ(cs.Get("user id"), "sa");
    EXPECT_EQ(cs.Get("Data Source"), "srv,1433");
    EXPECT_EQ(cs.Get("driver"), "{My Driver;x}");
    EXPECT_FALSE(cs.Has("Database"));
    EXPECT_EQ(cs.Get("Database", "dflt"), "dflt");
    // The text form reads back to the same values.
    ConnectionString again(cs.Text());
    // Text has to quote again where needed: written bare, the password would break at its
    // semicolon and the items would differ.
    EXPECT_EQ(again.Items(), cs.Items());
}

TEST(DataConnectionString, MalformedTextRaises)
{
    for (const char* bad : {"Provider", "Password=\"abc", "Driver={x"})
        EXPECT_THROW(ConnectionString{bad}, EDatabaseError) << bad;
}

TEST(DataSqlRewrite, TopBecomesLimitAtTheEndOfItsSelect)
{
    struct Case { const char* in; const char* out; };
    // The count moves to the end of the SELECT that held it, before trailing blanks, a semicolon
    // or the parenthesis closing a subquery: in the third case LIMIT 1 follows "order by c" inside
    // the parentheses. TOP in a string literal, square brackets or a comment is left alone.
    const Case cases[] = {
        {"Select top 1 * FROM KV_SYSTEMUSER ", "Select * FROM KV_SYSTEMUSER LIMIT 1 "},
        {"SELECT DISTINCT TOP (5) a FROM t ORDER BY a;", "SELECT DISTINCT a FROM t ORDER BY a LIMIT 5;"},
        {"select a from t where b = (select top 1 b from u order by c) and d='top 3'",
         "select a from t where b = (select b from u order by c LIMIT 1) and d='top 3'"},
        {"SELECT [top] FROM t", "SELECT [top] FROM t"},
        {"SELECT a FROM t -- top 1", "SELECT a FROM t -- top 1"},
        {"select name from master..sysdatabases", "select name from temp.sysdatabases"},
        {"SELECT * FROM master.dbo.sysdatabases WHERE name='x'",
         "SELECT * FROM temp.sysdatabases WHERE name='x'"},
        {"select name from [Master]..[sysdatabases]", "select name from temp.sysdatabases"},
        // Statements without any of the words rewritten come back as they are.
        {"INSERT INTO t VALUES ('Laptop with case', 'top', 'master')",
         "INSERT INTO t VALUES ('Laptop with case', 'top', 'master')"},
        {"SELECT stop, topmost FROM withdrawals", "SELECT stop, topmost FROM withdrawals"},
    };
    for (const Case& c : cases) EXPECT_EQ(plat::RewriteTransactSql(c.in), c.out) << c.in;
    // The optional second argument reports whether the statement named the sysdatabases catalog.
    // One variable serves both calls, so false has to be checked before the second call sets it.
    bool cat = false;
    plat::RewriteTransactSql("SELECT 1", &cat);
    EXPECT_FALSE(cat);
    plat::RewriteTransactSql("select * from MASTER..SYSDATABASES", &cat);
    EXPECT_TRUE(cat);
}

TEST(DataSqlRewrite, TableHintsGoAndCommonTableExpressionsStay)
{
    struct Case { const char* in; const char* out; };
    // One unknown entry (x) or an empty one after the comma keeps the whole clause as written.
    // Otherwise just the clause is cut, and the blanks on both sides remain, two in a row. With
    // TOP, LIMIT 1 goes right after the table name, so the blank that preceded WITH ends up last.
    const Case cases[] = {
        {"Select SDanFlag From KV_SALE_MAIN WITH (UPDLOCK, HOLDLOCK) Where SSaleDan='a'",
         "Select SDanFlag From KV_SALE_MAIN  Where SSaleDan='a'"},
        {"SELECT * FROM t with(nolock) JOIN u WITH ( ROWLOCK ) ON t.a=u.a",
         "SELECT * FROM t  JOIN u  ON t.a=u.a"},
        {"SELECT top 1 a FROM t WITH (UPDLOCK)", "SELECT a FROM t LIMIT 1 "},
        {"WITH n(i) AS (SELECT 1) SELECT i FROM n", "WITH n(i) AS (SELECT 1) SELECT i FROM n"},
        {"WITH (a) AS x", "WITH (a) AS x"},                                  // no hint: left to SQLite
        {"SELECT a FROM t WITH (UPDLOCK, x)", "SELECT a FROM t WITH (UPDLOCK, x)"},
        {"SELECT a FROM t WITH (UPDLOCK,)", "SELECT a FROM t WITH (UPDLOCK,)"},
        {"SELECT 'WITH (NOLOCK)' FROM t", "SELECT 'WITH (NOLOCK)' FROM t"},
    };
    for (const Case& c : cases) EXPECT_EQ(plat::RewriteTransactSql(c.in), c.out) << c.in;
}

TEST(DataSqlRewrite, UnsupportedTopFormsRaise)
{
    // PERCENT has no counterpart in LIMIT, x is not a number, and the last text lacks its closing
    // parenthesis.
    for (const char* bad : {"SELECT TOP 10 PERCENT a FROM t", "SELECT TOP x a FROM t", "SELECT TOP (3 a FROM t"})
        EXPECT_THROW(plat::RewriteTransactSql(bad), EDatabaseError) << bad;
}

TEST(DataSqlParameters, MarkersBecomeQuestionMarks)
{
    std::vector<String> names;
    const String sql = plat::ParseSqlParameters(
        "SELECT * FROM t WHERE a=:A and b = ':not' and c=:c_2 and d::int = 1 -- :x\n and [e:f]=:A", &names);
    EXPECT_EQ(sql, "SELECT * FROM t WHERE a=? and b = ':not' and c=? and d::int = 1 -- :x\n and [e:f]=?");
    // There is one name per question mark, in order and with repeats, because the marks are
    // positional: the value of A is needed for the first and the third.
    EXPECT_EQ(names, (std::vector<String>{"A", "c_2", "A"}));
    // At the very start and end, after "::", a ':' alone at the end, no marker at all.
    struct Case { const char* in; const char* out; std::vector<String> names; };
    // In ":::a=:b" the first two colons pass through as a pair and the third starts the marker a,
    // which gives "::?=?". A colon followed by a blank or by nothing is plain text.
    const Case cases[] = {
        {":a", "?", {"a"}},
        {":::a=:b", "::?=?", {"a", "b"}},
        {"a = :", "a = :", {}},
        {"a = : b", "a = : b", {}},
        {"SELECT '10:30' /* :c */", "SELECT '10:30' /* :c */", {}},
    };
    for (const Case& c : cases) {
        names.clear();
        EXPECT_EQ(plat::ParseSqlParameters(c.in, &names), c.out) << c.in;
        EXPECT_EQ(names, c.names) << c.in;
    }
    // The same markers, each replaced by a text of the caller's.
    EXPECT_EQ(plat::ReplaceSqlParameters("SELECT ':a' FROM t WHERE a=:A and b=:\"b c\" and c::int=1",
                                         [](const String& name) { return "<" + name + ">"; }),
              "SELECT ':a' FROM t WHERE a=<A> and b=<b c> and c::int=1");
}

TEST(DataDeclaredTypes, MapToFieldTypes)
{
    struct Case { const char* decl; TFieldType type; Integer size; };
    // Type names match without regard to case. Only the character types take a size from the
    // parentheses; MAX turns VARCHAR into a memo, and the numbers of DECIMAL(12,2) leave the size
    // at 0, since such numbers go to precision and scale as checked below. An empty declaration
    // gives ftUnknown, not an error.
    const Case cases[] = {
        {"INTEGER", ftInteger, 0},     {"int", ftInteger, 0},        {"BIGINT", ftLargeint, 0},
        {"smallint", ftSmallint, 0},   {"BIT", ftBoolean, 0},        {"REAL", ftFloat, 0},
        {"FLOAT", ftFloat, 0},         {"MONEY", ftCurrency, 0},     {"DECIMAL(12,2)", ftBCD, 0},
        {"TEXT", ftMemo, 0},           {"VARCHAR(20)", ftString, 20}, {"CHAR(4)", ftString, 4},
        {"NVARCHAR(30)", ftWideString, 30}, {"VARCHAR(MAX)", ftMemo, 0}, {"DATETIME", ftDateTime, 0},
        {"BLOB", ftBlob, 0},           {"IMAGE", ftBlob, 0},         {"", ftUnknown, 0},
    };
    for (const Case& c : cases) {
        const plat::DbColumn col = plat::ColumnFromDeclaredType("x", c.decl);
        EXPECT_EQ(col.type, c.type) << c.decl;
        EXPECT_EQ(col.size, c.size) << c.decl;
    }
    const plat::DbColumn dec = plat::ColumnFromDeclaredType("x", "numeric(10, 3)");
    EXPECT_EQ(dec.precision, 10);
    EXPECT_EQ(dec.scale, 3);
}

TEST(DataParams, MarkersMakeOneParameterPerNameAndKeepValues)
{
    TParams params;
    EXPECT_EQ(params.ParseSQL("update t set a=:A, b=':B' where c=:c and d=:a", true), "update t set a=?, b=':B' where c=? and d=?");
    // Three markers make two parameters: :A and :a share one, which keeps the spelling met first.
    // ASSERT stops the test here if there are fewer, before the indexing below.
    ASSERT_EQ(params.Count(), 2);
    EXPECT_EQ(params[0]->GetName(), "A");
    EXPECT_EQ(params[1]->GetName(), "c");
    params.ParamByName("a")->SetAsInteger(7);
    // The new text has the names in another order, so values are carried over by name: the 7 set
    // through "a" is found again under "A", while new starts out null.
    params.ParseSQL("select :c, :new, :A", true);
    ASSERT_EQ(params.Count(), 3);
    EXPECT_EQ(params.ParamByName("A")->GetAsInteger(), 7) << "values of names still used stay";
    EXPECT_TRUE(params.ParamByName("new")->GetIsNull());
    try {
        params.ParamByName("gone");
        FAIL() << "no exception";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), "Parameter 'gone' not found");
    }
    // Names and array elements pair up by position, and the type follows from the value: a string
    // gives ftString, 2.5 gives ftFloat.
    params.SetParamValues("c;new", VarArrayOf({Variant("x"), Variant(2.5)}));
    EXPECT_EQ(params.ParamByName("c")->GetDataType(), ftString);
    EXPECT_EQ(params.ParamByName("new")->GetDataType(), ftFloat);
    EXPECT_EQ(params.GetParamValues("c").AsString(), "x");
    // A value that does not fit the declared type is refused when it is bound.
    params.ParamByName("A")->SetDataType(ftInteger);
    // SetValue takes the text without complaint; the conversion runs in BindValue, where "seven"
    // raises and "8" becomes the integer 8.
    params.ParamByName("A")->SetValue(Variant("seven"));
    EXPECT_THROW(params.ParamByName("A")->BindValue(), EDatabaseError);
    params.ParamByName("A")->SetValue(Variant("8"));
    EXPECT_EQ(params.ParamByName("A")->BindValue(), plat::DbValue::Int(8));
    // A cleared parameter holds Null, and Null is "no value" like an unset one.
    params.ParamByName("A")->Clear();
    EXPECT_TRUE(params.ParamByName("A")->GetIsNull());
    EXPECT_EQ(params.ParamByName("A")->GetAsString(), "");
}
