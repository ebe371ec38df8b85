#include "interp/Tokenizer.h"

#include "interp/Errors.h"
#include "interp/TokenCache.h"
#include "platform/core/Strings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every token of a text, up to and excluding the empty one at the end.
std::vector<String> Tokens(const String& text)
{
    TPasInterpreterParser parser;
    parser.SetSource(text);
    std::vector<String> tokens;
    for (String t = parser.Token(); !t.empty(); t = parser.Token())
        tokens.push_back(t);
    return tokens;
}

std::vector<Integer> Kinds(const String& text)
{
    std::vector<Integer> kinds;
    for (const String& t : Tokens(text))
        kinds.push_back(TokenType(t));
    return kinds;
}

TEST(PasTokenizer, CutsTextIntoTokens)
{
    struct Case {
        String text;
        std::vector<String> tokens;
    };
    const Case cases[] = {
        {"a:=b", {"a", ":", "=", "b"}},
        {"'it''s'", {"'it's'"}},
        {"''", {"''"}},
        {"'a''''b'", {"'a''b'"}},
        {"#13#10", {"'\r'", "'\n'"}},
        {"#65+#39", {"'A'", "+", "'''"}},
        {"#321", {"'A'"}},   // the low byte of the code
        {"$FF", {"$FF"}},
        {"$G", {"$", "G"}},
        {"3..4", {"3", "..", "4"}},
        {"1.2.3", {"1.2.3"}},
        {"1e5", {"1", "e5"}},
        {"x // note", {"x"}},
        {"a{ b { c }d", {"a", "d"}},
        {"(*)*)x", {"x"}},
        {"'{not a comment}'", {"'{not a comment}'"}},
        {"a<>b<=c>=d<e", {"a", "<>", "b", "<=", "c", ">=", "d", "<", "e"}},
        {"_a1 b_2", {"_a1", "b_2"}},
        {"x\fy", {"x", "\f", "y"}},
        {String("a\0b", 3), {"a"}},   // a NUL ends the text
    };
    for (const Case& c : cases)
        EXPECT_EQ(Tokens(c.text), c.tokens) << c.text;
}

TEST(PasTokenizer, ClassifiesTokens)
{
    EXPECT_EQ(Kinds("for i:=1 to 10 do"), (std::vector<Integer>{77, 10, 44, 30, 11, 78, 11, 72}));
    struct Case {
        const char* token;
        Integer kind;
    };
    const Case cases[] = {
        {"Begin", 66}, {"BEGIN", 66}, {"begin", 66}, {"beginx", 10}, {"div", 24}, {"/", 23},
        {"mod", 25}, {"'it's'", 13}, {"''", 13}, {"$FF", 11}, {"$", -1}, {"3.14", 12},
        {"3.", 12}, {"12", 11}, {"1.2.3", -1}, {"..", 48}, {"[", 46}, {"]", 47}, {"(", 40},
        {">", 31}, {"7", 11}, {"#", -1}, {"@", -1}, {"'", -1}, {"", 0}, {"_x", 10},
        {"TRUE", 65}, {"false", 63}, {"downto", 107}, {"implementation", 99}, {"\xb0\xa1", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TokenType(c.token), c.kind) << c.token;
}

TEST(PasTokenizer, PerfectHashKnowsTheReservedWordsOnly)
{
    const char* const words[] = {
        "true", "false", "or", "and", "not", "div", "mod", "begin", "end", "if", "then", "else",
        "while", "do", "repeat", "until", "procedure", "function", "for", "to", "break",
        "continue", "var", "try", "finally", "except", "on", "raise", "external", "unit", "uses",
        "const", "public", "private", "protected", "published", "property", "class", "type",
        "interface", "implementation", "exit", "array", "of", "case", "program", "in", "record",
        "downto"};
    ASSERT_EQ(std::size(words), 49u);
    for (const char* w : words) {
        String upper = w, mixed = w;
        for (char& ch : upper)
            ch = char(std::toupper(Byte(ch)));
        mixed[0] = char(std::toupper(Byte(mixed[0])));
        const Integer kind = ReservedWordToken(w);
        EXPECT_GT(kind, 0) << w;
        EXPECT_EQ(ReservedWordToken(upper), kind) << upper;
        EXPECT_EQ(ReservedWordToken(mixed), kind) << mixed;
    }
    // Identifiers of 1 to 15 letters that are no reserved word, some sharing a hash slot
    // with one; fourteen "s" hash to 190, beyond the table.
    const char* const others[] = {"x", "ends", "ofs", "iff", "tru", "begins", "downtoo", "Result",
                                  "Caption", "string", "integer", "nil", "self", "with",
                                  "goto", "xor", "shl", "inherited", "ssssssssssssss",
                                  "implementations", "fo", "od", "ni"};
    for (const char* w : others) {
        EXPECT_EQ(ReservedWordToken(w), -1) << w;
        EXPECT_EQ(TokenType(w), 10) << w;
    }
}

TEST(PasTokenizer, OperatorPriorities)
{
    const std::pair<Integer, Integer> table[] = {
        {21, 8}, {22, 6}, {23, 6}, {24, 6}, {25, 6}, {26, 5}, {27, 4}, {28, 4}, {29, 4}, {30, 3},
        {31, 3}, {32, 3}, {33, 3}, {34, 2}, {35, 2}, {10, 0}, {40, 0}, {20, 0}, {36, 0}};
    for (auto [kind, priority] : table)
        EXPECT_EQ(TypeTokenPriority(kind), priority) << kind;
}

TEST(PasTokenizer, BadCommentsRaiseAtTheirOffset)
{
    struct Case {
        const char* text;
        Integer offset;
    };
    const Case cases[] = {{"x { open", 2}, {"x (* open", 2}, {"  *)", 2}, {"a }", 2}, {"(*)", 0}};
    for (const Case& c : cases) {
        TPasInterpreterParser parser;
        parser.SetSource(c.text);
        if (String(c.text)[0] != ' ' && String(c.text)[0] != '(')
            parser.Token();
        const Integer before = parser.GetPos();
        try {
            parser.Token();
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const EPasInterpreterError& e) {
            EXPECT_EQ(e.Code, 101) << c.text;
            EXPECT_EQ(e.Position, c.offset) << c.text;
            EXPECT_EQ(e.Message(), "Error in remark");
            EXPECT_EQ(parser.GetPos(), before) << c.text;
        }
    }
}

TEST(PasTokenizer, DoubleByteCharactersStayWhole)
{
    // 0xB7 0x7D is one character whose second byte is "}": it neither closes the comment
    // nor is it split into two tokens.
    EXPECT_EQ(Tokens("a {\xB7\x7D} b"), (std::vector<String>{"a", "b"}));
    EXPECT_EQ(Tokens("\xD6\xD0x"), (std::vector<String>{"\xD6\xD0", "x"}));
    EXPECT_EQ(Tokens("'\xB7' x"), (std::vector<String>{"'\xB7'", "x"}));   // a quote is no trail byte
}

TEST(PasTokenizer, EndOfTextAndUnclosedLiterals)
{
    TPasInterpreterParser parser;
    parser.SetSource("'ab");
    const String literal = parser.Token();
    EXPECT_EQ(literal, String("'ab\0", 4));
    EXPECT_EQ(TokenType(literal), -1);
    EXPECT_EQ(parser.Token(), "");
    EXPECT_EQ(parser.GetPos(), 3);
    EXPECT_EQ(parser.Token(), "");

    parser.SetSource("x // note");
    EXPECT_EQ(parser.Token(), "x");
    EXPECT_EQ(parser.Token(), "");
    EXPECT_EQ(TokenType(""), 0);

    EXPECT_THROW(Tokens("#99999999999"), EConvertError);
}

TEST(PasTokenizer, PositionRewindsForReReading)
{
    TPasInterpreterParser parser;
    parser.SetSource("while x do y");
    parser.Token();
    const Integer afterWhile = parser.GetPos();
    EXPECT_EQ(afterWhile, 5);
    parser.Token();
    parser.Token();
    parser.SetPos(afterWhile);
    EXPECT_EQ(parser.Token(), "x");
    parser.Init();
    EXPECT_EQ(parser.Token(), "while");
    parser.SetPos(1000);   // kept within the text
    EXPECT_EQ(parser.Token(), "");
}

// A token is kept when it is read a second time from a place (and found from the third
// read on), with its own text where that is not the source's and the value of a number;
// texts come back shared, not copied.
TEST(PasTokenCache, KeepsWhatIsReadAgainAndSharesItsTexts)
{
    TPasTokenCache cache;
    const String source = "x := 'it''s' + 12 + 5000000000 + 2.5;";
    const std::shared_ptr<const String> text = cache.Use(source);
    EXPECT_EQ(*text, source);
    TPasInterpreterParser parser;
    parser.SetSharedSource(text);
    std::vector<Integer> from;
    for (;;) {
        const Integer at = parser.GetPos();
        const String token = parser.Token();
        if (token.empty())
            break;
        from.push_back(at);
        const Integer kind = TokenType(token);
        const Variant number = kind == 11 ? Variant(Int64(std::stoll(token))) : kind == 12 ? Variant(StrToFloat(token)) : Variant();
        for (int read = 0; read < 2; ++read) {
            String found;
            Integer foundKind = 0, start = 0, end = 0;
            Variant value;
            EXPECT_FALSE(cache.Find(at, found, foundKind, start, end, value)) << token << " read " << read;
            cache.Add(at, token, kind, parser.GetTokenStart(), parser.GetPos(), VarIsEmpty(number) ? nullptr : &number);
        }
    }
    const auto found = [&](Integer at) {
        String t;
        Integer kind = 0, start = 0, end = 0;
        Variant value;
        if (!cache.Find(at, t, kind, start, end, value))
            return String("none");
        return t + " " + IntToStr(kind) + " " + IntToStr(start) + ".." + IntToStr(end) +
               (VarIsEmpty(value) ? String() : " = " + VarTypeAsText(value.Type()) + " " + value.AsString());
    };
    ASSERT_EQ(from.size(), 11u);
    EXPECT_EQ(found(from[0]), "x 10 0..1");
    EXPECT_EQ(found(from[3]), "'it's' 13 5..12");
    EXPECT_EQ(found(from[5]), "12 11 15..17 = Integer 12");
    EXPECT_EQ(found(from[7]), "5000000000 11 20..30 = Int64 5000000000");
    EXPECT_EQ(found(from[9]), "2.5 12 33..36 = Double 2.5");
    // Another text has its own tokens; the first comes back as it was, without a copy.
    cache.Use("y");
    EXPECT_EQ(found(from[0]), "none");
    EXPECT_EQ(cache.Use(source), text);
    EXPECT_EQ(found(from[0]), "x 10 0..1");
    // A shared text (a unit's) is kept as it is, and an equal text given as another
    // string finds the tokens read from it.
    const auto unit = std::make_shared<const String>("z");
    EXPECT_EQ(cache.Use(unit), unit);
    EXPECT_EQ(cache.UsedEnd(), 1u);
    EXPECT_EQ(cache.Use(std::make_shared<const String>(source)), text);
    EXPECT_EQ(found(from[0]), "x 10 0..1");
    EXPECT_EQ(cache.Use(String("z")), unit);
    EXPECT_EQ(cache.Use(std::make_shared<const String>(String("ab\0cd", 5))).get()->size(), 5u);
    EXPECT_EQ(cache.UsedEnd(), 2u);   // the text ends at its NUL
    cache.Clear();
    EXPECT_NE(cache.Use(source), text);
    EXPECT_EQ(found(from[0]), "none");
}

TEST(PasTokenizer, LineOfPositionCountsEveryKindOfLineBreakOnce)
{
    struct Case {
        const char* text;
        Integer pos;
        Integer line;
    };
    // CR LF, a lone LF (scripts written here) and a lone CR each end one line; the end of
    // the text is on its last line, and an offset beyond it is on none (-1).
    const Case cases[] = {
        {"a\r\nb\r\nc", 0, 0}, {"a\r\nb\r\nc", 1, 0}, {"a\r\nb\r\nc", 2, 1}, {"a\r\nb\r\nc", 3, 1},
        {"a\r\nb\r\nc", 6, 2}, {"a\r\nb\r\nc", 7, 2}, {"a\r\nb\r\nc", 8, -1}, {"a\r\nb\r\nc", 100, -1},
        {"a\r\nb\r\nc", -5, 0}, {"a\nb\nc", 2, 1},       {"a\nb\nc", 4, 2},       {"a\rb\rc", 4, 2},
        {"a\n\nb", 3, 2},       {"a\n\r\nb", 4, 2},     {"\n\nx", 2, 2},         {"", 0, 0},
        {"", 4, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LineOfPosition(c.text, c.pos), c.line) << c.text << " @" << c.pos;
}

TEST(PasTokenizer, NthSubStringSplitsUsesLists)
{
    struct Case {
        const char* s;
        Integer index;
        const char* piece;
    };
    const Case cases[] = {
        {"Windows, SysUtils", 0, "Windows"}, {"Windows, SysUtils", 1, " SysUtils"},
        {"Windows, SysUtils", 2, ""},        {"A,,B", 0, "A"},
        {"A,,B", 1, ""},                     {"A,,B", 2, "B"},
        {",A", 0, ""},                       {"A,", 1, ""},
        {"", 0, ""},                         {"A", -1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NthSubString(c.s, c.index, ","), c.piece) << c.s << " #" << c.index;
    EXPECT_EQ(NthSubString("a::b::c", 2, "::"), "c");
}

} // namespace
