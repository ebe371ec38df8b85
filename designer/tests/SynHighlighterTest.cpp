// Token classes of the script editor: the rules of each language's grammar and of the
// SQL table, classes computed only as far as asked, and dropped from the line before an
// edit on.
#include "designer/tools/rptSynHighlighter.h"

#include "platform/core/StringList.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The classes of a line as digits ("1" text, "3" comment or blank, "4" keyword ...).
String Codes(const TrptSyntaxHighlighter& H, const TStrings& Lines, Integer Y)
{
    String codes;
    for (Integer x = 1; x <= static_cast<Integer>(Lines.Get(Y - 1).size()); ++x)
        codes += static_cast<char>('0' + H.CodeAt(x, Y));
    return codes;
}

std::unique_ptr<TStringList> Text(std::initializer_list<const char*> Lines)
{
    auto list = std::make_unique<TStringList>();
    for (const char* line : Lines)
        list->Add(line);
    return list;
}

} // namespace

TEST(SynHighlighter, TokenClassesByLanguage)
{
    struct Case {
        const char* syntax;
        const char* line;
        const char* codes;
    };
    const Case cases[] = {
        {"PascalScript", "begin x := 'a'; // c", "44444313113555133333"},
        {"PascalScript", "{c} $1F (*d*)1.5", "3333666333333666"},
        {"PascalScript", "BEGIN End", "444443444"},
        {"SQL", "select \"a\" -- x", "444444355533333"},
        {"SQL", "where 'a' /*c*/ 0x1F", "44444311133333336666"},
        {"C++Script", "WHILE while /*x*/", "44444344444333333"},
        {"JScript", "Var x = \"s\";", "444313135551"},
        {"BasicScript", "Dim x rem c", "44431333333"},
        {"BasicScript", "Dim x ' c", "444313333"},
        {"PascalScript", "亄x", "111"},             // the second byte is no "{"
        {"PascalScript", "'中{' {中}", "5555533333"},
        {"Unknown", "begin end", "111113111"},
    };
    for (const Case& c : cases) {
        TrptSyntaxHighlighter h;
        h.SetSyntax(c.syntax);
        auto lines = Text({c.line});
        h.Update(*lines, 1);
        EXPECT_EQ(Codes(h, *lines, 1), c.codes) << c.syntax << ": " << c.line;
    }
}

TEST(SynHighlighter, ALanguageTakesNothingFromTheOneBefore)
{
    TrptSyntaxHighlighter h;
    auto lines = Text({"rem x; -- y"});
    h.SetSyntax("SQL");
    h.SetSyntax("BasicScript");
    h.SetSyntax("C++Script");
    h.Update(*lines, 1);
    EXPECT_EQ(Codes(h, *lines, 1), "11131131131");
}

TEST(SynHighlighter, ABlockCommentGoesOnOverLinesWhateverIsAskedFirst)
{
    auto lines = Text({"x := 1; {start", "still comment", "end} y", "z"});
    const char* expected[] = {"13113613333333", "3333333333333", "333331", "1"};

    TrptSyntaxHighlighter whole;
    whole.SetSyntax("PascalScript");
    whole.Update(*lines, 4);
    TrptSyntaxHighlighter stepwise;
    stepwise.SetSyntax("PascalScript");
    for (Integer y = 1; y <= 4; ++y) {
        stepwise.Update(*lines, y);
        EXPECT_EQ(stepwise.ParsedLines(), y);
    }
    for (Integer y = 1; y <= 4; ++y) {
        EXPECT_EQ(Codes(whole, *lines, y), expected[y - 1]);
        EXPECT_EQ(Codes(stepwise, *lines, y), expected[y - 1]);
    }
}

TEST(SynHighlighter, AnEditDropsTheClassesFromTheLineBeforeIt)
{
    TStringList lines;
    for (Integer i = 0; i < 20; ++i)
        lines.Add("x := 1;");
    TrptSyntaxHighlighter h;
    h.SetSyntax("PascalScript");
    h.Update(lines, 20);
    struct Case {
        Integer changedLine, kept;
    };
    for (const Case& c : {Case{10, 8}, Case{2, 0}, Case{1, 0}, Case{30, 20}}) {
        h.Update(lines, 20);
        h.Invalidate(c.changedLine);
        EXPECT_EQ(h.ParsedLines(), c.kept) << c.changedLine;
    }
    // A comment opened on line 5 reaches the lines after it once they are classed again.
    h.Update(lines, 20);
    lines.Put(4, "x := 1; { open");
    h.Invalidate(5);
    h.Update(lines, 20);
    EXPECT_EQ(Codes(h, lines, 4), "1311361");
    EXPECT_EQ(Codes(h, lines, 6), "3333333");
    EXPECT_EQ(h.CodeAt(1, 21), caText);   // beyond the text
}
