#include "script/Tokenizer.h"

#include "platform/core/StringList.h"

#include <gtest/gtest.h>

namespace {

// A scanner with the escape-style strings and "0x" numbers of the C-like languages.
void UseEscapeStyle(TscParser& p)
{
    p.StringQuotes.assign(1, '"');
    p.HexSequence = "0x";
}

TEST(ScriptTokenizer, IdentifiersAfterBlanksAndComments)
{
    TscParser p;
    p.SetText("  {c} (*c*) abc");
    EXPECT_EQ(p.GetIdent(), "abc");

    p.SetText("1abc");
    EXPECT_EQ(p.GetIdent(), "");
    EXPECT_EQ(p.GetPosition(), 1);
    EXPECT_EQ(p.GetNumber(), "1");
    EXPECT_EQ(p.GetIdent(), "abc");
}

TEST(ScriptTokenizer, KeywordsFollowCaseSensitivity)
{
    TscParser p;
    p.GetKeywords()->Add("begin");
    p.SetText("BEGIN");
    EXPECT_EQ(p.GetWord(), "");
    p.CaseSensitive = true;
    p.SetText("BEGIN");
    EXPECT_EQ(p.GetWord(), "BEGIN");
    p.SetText("begin");
    EXPECT_EQ(p.GetWord(), "");
}

TEST(ScriptTokenizer, DoubledQuoteStrings)
{
    TscParser p;
    p.SetText("'it''s'#13#10'x' rest");
    EXPECT_EQ(p.GetString(), "'it's\r\nx'");
    p.SetText("#$41#66");
    EXPECT_EQ(p.GetString(), "'AB'");
}

TEST(ScriptTokenizer, EscapeStyleStrings)
{
    const struct {
        const char* text;
        const char* value;
    } cases[] = {
        {"\"\\n\"", "'\n'"},
        {"\"\\x41\"", "'A'"},
        {"\"\\x4142\"", "'B'"},      // all hex digits, reduced to one byte
        {"\"\\t\"", "'t'"},
        {"\"\\\\\\\"\"", "'\\\"'"},  // backslash-backslash and backslash-quote
        {"\"a\" \"b\"", "'a'"},      // pieces join only when adjacent
        {"\"a\"\"b\"", "'ab'"},
        {"\"a\"#0x42", "'aB'"},
    };
    for (const auto& c : cases) {
        TscParser p;
        UseEscapeStyle(p);
        p.SetText(c.text);
        EXPECT_EQ(p.GetString(), c.value) << c.text;
    }
}

TEST(ScriptTokenizer, UnterminatedStringIsNoString)
{
    TscParser p;
    p.SetText("  'abc\r\nx'");
    EXPECT_EQ(p.GetString(), "");
    EXPECT_EQ(p.GetPosition(), 3);
    p.SetText("'abc");
    EXPECT_EQ(p.GetString(), "");
}

TEST(ScriptTokenizer, Numbers)
{
    const struct {
        const char* hex;
        const char* text;
        const char* number;
    } cases[] = {
        {"0x", "0x1F", "$1F"},
        {"$", "$1F", "$1F"},
        {"$", "1.5e3", "1.5e3"},
        {"$", "2E-4", "2E-4"},
        {"$", "1.e5", "1"},
        {"$", "1..5", "1"},
        {"$", "3e+", "3"},
        {"0x", "0x", ""},
        // A fraction and an exponent follow any integer, also a hexadecimal one.
        {"", "1.5 ", "1.5"},
        {"", "1.5e3", "1.5e3"},
        {"$", "$1F.5", "$1F.5"},
        {"0x", "0x1F.5e2", "$1F.5e2"},
        {"$", "$1F..$20", "$1F"},
    };
    for (const auto& c : cases) {
        TscParser p;
        p.HexSequence = c.hex;
        p.SetText(c.text);
        EXPECT_EQ(p.GetNumber(), c.number) << c.text;
    }
}

TEST(ScriptTokenizer, LineEndsWhenSignificant)
{
    // Every line-end convention gives the same tokens.
    for (const char* eol : {"\r\n", "\n", "\r"}) {
        TscParser p;
        p.SkipEOL = false;
        p.CommentLine1.assign(1, '\'');
        p.SetText(String("a ' c") + eol + "' only a comment" + eol + "b");
        EXPECT_EQ(p.GetIdent(), "a");
        EXPECT_TRUE(p.GetEOL());
        // The comment-only line vanishes without a line end of its own.
        EXPECT_FALSE(p.GetEOL());
        EXPECT_EQ(p.GetIdent(), "b");
    }
}

TEST(ScriptTokenizer, WordCommentMarkIsAWholeWordInItsCase)
{
    TscParser p;
    p.SkipEOL = false;
    p.CommentLine2 = "rem";
    p.SetText("remaining\r\nrem note\r\nrem\r\nremove(x) rem tail\r\ny");
    EXPECT_EQ(p.GetIdent(), "remaining");
    EXPECT_TRUE(p.GetEOL());
    EXPECT_FALSE(p.GetEOL());   // "rem note" and "rem" vanish
    EXPECT_EQ(p.GetIdent(), "remove");
    EXPECT_EQ(p.GetChar(), "(");
    EXPECT_EQ(p.GetIdent(), "x");
    EXPECT_EQ(p.GetChar(), ")");
    EXPECT_TRUE(p.GetEOL());
    EXPECT_EQ(p.GetIdent(), "y");

    // The mark compares with its case: other spellings are words of the text.
    for (const char* text : {"Rem x", "REM x"}) {
        p.SetText(text);
        EXPECT_EQ(p.GetIdent(), String(text).substr(0, 3)) << text;
        EXPECT_EQ(p.GetIdent(), "x") << text;
    }
}

TEST(ScriptTokenizer, ContinuationJoinsLines)
{
    for (const char* eol : {"\r\n", "\n"}) {
        TscParser p;
        p.SkipEOL = false;
        p.SkipChar.assign(1, '_');
        p.CommentLine1.assign(1, '\'');
        p.SetText(String("a _") + eol + "b _ ' note" + eol + "' comment line" + eol + "c");
        EXPECT_EQ(p.GetIdent(), "a");
        EXPECT_EQ(p.GetIdent(), "b");
        EXPECT_EQ(p.GetIdent(), "c");
    }
    // A long run of continuation characters in a damaged text.
    TscParser p;
    p.SkipEOL = false;
    p.SkipChar = "_";
    String text = "a";
    for (int i = 0; i < 200000; ++i)
        text += " _";
    p.SetText(text + " b");
    EXPECT_EQ(p.GetIdent(), "a");
    EXPECT_EQ(p.GetIdent(), "b");
}

TEST(ScriptTokenizer, PositionsCountLinesAndBytes)
{
    for (const char* eol : {"\r\n", "\n", "\r"}) {
        TscParser p;
        p.SetText(String("ab") + eol + "cd");
        EXPECT_EQ(p.GetIdent(), "ab");
        EXPECT_EQ(p.GetXYPosition(), "1:3");
        p.GetIdent();
        EXPECT_EQ(p.GetXYPositionOf(p.GetPreviousPosition()), "2:1") << int(eol[0]);
        EXPECT_EQ(p.GetPlainPosition(1, 2), p.GetPreviousPosition());
        EXPECT_EQ(p.GetPlainPosition(1, 3), -1);
    }
}

// A position a caller gives is held to the text, 1 to just past its end: reading and
// reporting from it stay inside the text and its line table.
TEST(ScriptTokenizer, PositionsAreHeldToTheText)
{
    TscParser p;
    p.SetText("abc\nd");   // size 5
    const struct {
        Integer given;
        Integer held;
        const char* xy;
        const char* ident;
    } cases[] = {
        {-2147483647 - 1, 1, "1:1", "abc"}, {0, 1, "1:1", "abc"}, {1, 1, "1:1", "abc"}, {5, 5, "2:1", "d"},
        {6, 6, "2:2", ""}, {7, 6, "2:2", ""}, {100, 6, "2:2", ""}, {2147483647, 6, "2:2", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        p.SetPosition(c.given);
        EXPECT_EQ(p.GetPosition(), c.held);
        EXPECT_EQ(p.GetPreviousPosition(), c.held);
        EXPECT_EQ(p.GetXYPosition(), c.xy);
        EXPECT_EQ(p.GetXYPositionOf(c.given), c.xy);
        EXPECT_EQ(p.GetIdent(), c.ident);
        p.RestorePosition(c.given, c.given);
        EXPECT_EQ(p.GetPosition(), c.held);
        EXPECT_EQ(p.GetPreviousPosition(), c.held);
    }
    // An empty text has the one position 1.
    p.SetText("");
    p.SetPosition(2);
    EXPECT_EQ(p.GetPosition(), 1);
    EXPECT_EQ(p.GetRptString(), "");
    EXPECT_EQ(p.GetXYPosition(), "1:1");
}

TEST(ScriptTokenizer, BlockCommentsAndCharacters)
{
    TscParser p;
    p.SetCommentBlock1("/\\,/\\");
    p.SetCommentBlock2("");
    p.SetText("/\\ x /\\ + y /\\ never closed");
    EXPECT_EQ(p.GetCommentBlock1(), "/\\,/\\");
    p.SkipSpaces();
    EXPECT_EQ(p.GetChar(), "+");
    EXPECT_EQ(p.GetChar(), "");   // GetChar skips nothing
    EXPECT_EQ(p.GetIdent(), "y");
    p.SkipSpaces();
    EXPECT_EQ(p.GetPosition(), p.GetSize() + 1);
}

TEST(ScriptTokenizer, ReportExpressionStopsAtItsClosingBracket)
{
    TscParser p;
    p.SetText("<a \">\" '<' [b] c> d");
    p.SetPosition(2);
    EXPECT_EQ(p.GetRptString(), "a \">\" '<' [b] c");
    EXPECT_EQ(p.GetChar(), ">");
}

// A lead byte takes the next byte only when that byte can be a trail byte: a quote, a
// comment's close, a bracket or a blank after a stray lead byte ends what it ends, while
// a trail byte that looks like a backslash or a bracket stays in its character.
TEST(ScriptTokenizer, LeadBytesTakeOnlyTrailBytes)
{
    const auto stringThenWord = [](TscParser& p) {
        const String s = p.GetString();
        return s + "|" + p.GetIdent();
    };
    const auto wordAfterComment = [](TscParser& p) { return p.GetIdent(); };
    const auto reportExpression = [](TscParser& p) {
        const String s = p.GetRptString();
        return s + "|" + p.GetChar();
    };
    const struct {
        bool escapes;
        const char* text;
        String (*read)(TscParser&);
        const char* expected;
    } cases[] = {
        {false, "'caf\xE9' x", stringThenWord, "'caf\xE9'|x"},
        {false, "'caf\xE9 ' x", stringThenWord, "'caf\xE9 '|x"},
        {true, "\"caf\xE9\" x", stringThenWord, "'caf\xE9'|x"},
        {false, "(*caf\xE9*) abc", wordAfterComment, "abc"},
        {false, "a\xE9> rest", reportExpression, "a\xE9|>"},
        // Real pairs read whole, whatever their second byte looks like.
        {false, "'\xD6\xD0' x", stringThenWord, "'\xD6\xD0'|x"},
        {true, "\"\x81\x5C\" x", stringThenWord, "'\x81\x5C'|x"},
        {false, "{ \x81\x7D } abc", wordAfterComment, "abc"},
        {false, "a\x81\x5D] rest", reportExpression, "a\x81\x5D|]"},
    };
    for (const auto& c : cases) {
        TscParser p;
        if (c.escapes)
            UseEscapeStyle(p);
        p.SetText(c.text);
        EXPECT_EQ(c.read(p), c.expected) << c.text;
    }
}

TEST(ScriptTokenizer, ExtendedIdentifierCharacters)
{
    TscParser p;
    p.SetText("\xB1\xE4\xC1\xBF x");
    EXPECT_EQ(p.GetIdent(), "");
    p.AddIdentifierChars(128, 255);
    EXPECT_EQ(p.GetIdent(), "\xB1\xE4\xC1\xBF");
}

} // namespace
