/*
 * Checks a string list from the outside: how it splits and joins comma, delimited and line text,
 * finds names and values, sorts, owns objects, raises change events and streams its bytes.
 * Table-driven tests build a new list for each row where rows must not affect each other, and the
 * event test runs its rows on one shared list. Whole contents are mostly compared through Lines,
 * which shows a wrong order or a lost empty line in a single string. Byte escapes and Chinese
 * literals make sure that the second byte of a double-byte character is not taken for a delimiter
 * or a letter.
 */
#include "platform/core/Exceptions.h"
#include "platform/core/Stream.h"
#include "platform/core/StringList.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <vector>

namespace {

// The lines as "<a><b>..." so that empty lines and blanks show.
String Lines(const TStrings& l)
{
    // An empty list gives "" and a list holding one empty line gives "<>", so the tables can tell
    // the two apart.
    String r;
    for (Integer i = 0; i < l.GetCount(); ++i)
        r += '<' + l[i] + '>';
    return r;
}

// Goes through Add, so on a sorted list the items land in sort order and the duplicate setting
// applies to each of them.
void Fill(TStrings& l, std::initializer_list<const char*> items)
{
    for (const char* s : items)
        l.Add(s);
}

// Runs f and compares the exact message. ADD_FAILURE is not fatal, so a missing exception is
// reported and the rest of the test still runs; an unrelated exception type is not caught here and
// ends the test.
void ExpectStringListError(const std::function<void()>& f, const char* message)
{
    try {
        f();
        ADD_FAILURE() << "no EStringListError, expected: " << message;
    } catch (const EStringListError& e) {
        EXPECT_EQ(e.Message(), message);
    }
}

// Counts living instances in an int that belongs to the caller. The int is held by reference, so
// it must be declared before, and outlive, every object and every owning list that uses it.
class LiveCounted : public TObject {
public:
    explicit LiveCounted(int& alive) : alive_(alive) { ++alive_; }
    ~LiveCounted() override { --alive_; }

private:
    int& alive_;
};

} // namespace

// The expected texts of these tables were measured against the framework's string list.
TEST(StringListText, CommaTextQuotesBlanksCommasAndQuotes)
{
    struct Case { std::vector<const char*> items; const char* commaText; };
    // A lone empty line is written as two quotes because a bare "" already stands for no lines.
    // Once a comma is present it marks the empty line by itself, so {"a", ""} gives "a,". Blanks,
    // tabs, commas and double quotes cause quoting, and an inner quote is doubled; a semicolon or
    // an apostrophe does not.
    const std::vector<Case> cases = {
        {{}, ""},
        {{"a"}, "a"},
        {{"a", "b"}, "a,b"},
        {{""}, "\"\""},
        {{"a", ""}, "a,"},
        {{"", ""}, ","},
        {{"a b"}, "\"a b\""},
        {{"a,b"}, "\"a,b\""},
        {{"a\"b"}, "\"a\"\"b\""},
        {{"\"a\""}, "\"\"\"a\"\"\""},
        {{"a'b"}, "a'b"},
        {{"a;b"}, "a;b"},
        {{" a"}, "\" a\""},
        {{"a\tb"}, "\"a\tb\""},
        {{"x=1", "y=2 3"}, "x=1,\"y=2 3\""},
        {{"收银 台", "商品"}, "\"收银 台\",商品"},
    };
    for (const Case& c : cases) {
        TStringList l;
        for (const char* s : c.items)
            l.Add(s);
        EXPECT_EQ(l.GetCommaText(), c.commaText);
    }
}

TEST(StringListText, SettingCommaTextSplitsAndUnquotes)
{
    struct Case { const char* commaText; const char* lines; };
    // Blanks separate as commas do, and a run of them counts once, but two commas enclose an empty
    // line. A quote is special only at the start of an item: in "a\"b\",c" it is plain text. After
    // a closing quote the next character starts a new line, so "\"a\"b,c" gives three lines. A
    // missing closing quote takes everything up to the end.
    const Case cases[] = {
        {"", ""},
        {"a", "<a>"},
        {"a,b", "<a><b>"},
        {"a b", "<a><b>"},
        {"a  b", "<a><b>"},
        {"\"a b\",c", "<a b><c>"},
        {"\"a\"\"b\",c", "<a\"b><c>"},
        {"a,,b", "<a><><b>"},
        {",", "<><>"},
        {"a,", "<a><>"},
        {" a , b ", "<a><b>"},
        {"a, ,b", "<a><><b>"},
        {"\"a\"b,c", "<a><b><c>"},
        {"a\"b\",c", "<a\"b\"><c>"},
        {"\"a b", "<a b>"},
        {"\"\"", "<>"},
        {"\"\",\"\"", "<><>"},
    };
    for (const Case& c : cases) {
        TStringList l;
        // Put in first to show that setting the text replaces the contents; for the "" row the
        // list has to end up empty.
        l.Add("old");
        l.SetCommaText(c.commaText);
        EXPECT_EQ(Lines(l), c.lines) << "[" << c.commaText << "]";
    }
}

TEST(StringListText, DelimitedTextWithOwnDelimiterQuoteAndStrictness)
{
    struct Case { const char* text; char delimiter; char quote; bool strict; const char* lines; };
    // The first two rows differ only in strictness: without it the blank in "a b;c" splits as
    // well, with it only ';' does. Strict mode also keeps the blanks around an item, so " a ; b "
    // gives "< a >" and "< b >". Quotes work in both modes.
    const Case cases[] = {
        {"a b;c", ';', '"', false, "<a><b><c>"},
        {"a b;c", ';', '"', true, "<a b><c>"},
        {"'a;b';c", ';', '\'', false, "<a;b><c>"},
        {" a ; b ", ';', '"', true, "< a >< b >"},
        {"a;;b", ';', '"', true, "<a><><b>"},
        {"\"a;b\";c", ';', '"', true, "<a;b><c>"},
        // '|' (0x7C) is also the second byte of some double-byte characters: those never
        // split a line.
        {"\x81|x|y", '|', '"', true, "<\x81|x><y>"},
    };
    for (const Case& c : cases) {
        TStringList l;
        // Delimiter, quote character and strictness are set before the text, because the text is
        // split according to them.
        l.SetDelimiter(c.delimiter);
        l.SetQuoteChar(c.quote);
        l.SetStrictDelimiter(c.strict);
        l.SetDelimitedText(c.text);
        EXPECT_EQ(Lines(l), c.lines) << "[" << c.text << "] strict " << c.strict;
    }

    struct Join { bool strict; std::vector<const char*> items; const char* text; const char* comma; };
    // Joining mirrors the split. Without strictness a blank forces quotes; with it "a b" stays
    // bare, since a blank no longer separates, while "c;d" is still quoted for its delimiter. In
    // the comma column "c;d" needs no quotes because ';' means nothing there.
    const Join joins[] = {
        {false, {"a b", "c;d", "e"}, "\"a b\";\"c;d\";e", "\"a b\",c;d,e"},
        {true, {"a b", "c;d", "e", "f\"g"}, "a b;\"c;d\";e;\"f\"\"g\"", "\"a b\",c;d,e,\"f\"\"g\""},
        {true, {""}, "\"\"", "\"\""},
        {false, {"", "x"}, ";x", ",x"},
    };
    for (const Join& j : joins) {
        TStringList l;
        l.SetDelimiter(';');
        l.SetStrictDelimiter(j.strict);
        for (const char* s : j.items)
            l.Add(s);
        EXPECT_EQ(l.GetDelimitedText(), j.text);
        // CommaText always uses ',' and '"' and quotes blanks.
        EXPECT_EQ(l.GetCommaText(), j.comma);
    }
}

TEST(StringListText, TextSplitsAtCrLfOrCrLfAndJoinsWithCrLf)
{
    struct Case { const char* text; const char* lines; };
    // CR LF counts as one break, but LF CR counts as two, so "a\n\rb" has an empty line in the
    // middle. A break ends a line and does not open another: "a\r\n" is one line, and "\r\n" is
    // one empty line.
    const Case cases[] = {
        {"", ""},
        {"a", "<a>"},
        {"a\r\n", "<a>"},
        {"a\r\nb", "<a><b>"},
        {"a\nb\rc\r\nd", "<a><b><c><d>"},
        {"\r\n", "<>"},
        {"\r\n\r\n", "<><>"},
        {"a\n\rb", "<a><><b>"},
        {"a\r\rb", "<a><><b>"},
    };
    for (const Case& c : cases) {
        TStringList l;
        l.SetText(c.text);
        EXPECT_EQ(Lines(l), c.lines);
    }

    TStringList l;
    // Joining puts CR LF after the last line too. That keeps no lines ("") distinct from one empty
    // line ("\r\n"), and both read back as they were.
    EXPECT_EQ(l.GetText(), "");
    l.Add("");
    EXPECT_EQ(l.GetText(), "\r\n");
    l.Clear();
    Fill(l, {"中文", "b"});
    EXPECT_EQ(l.GetText(), "中文\r\nb\r\n");
}

TEST(StringListNames, NamesValuesAndValueFromIndex)
{
    TStringList l;
    // The mix covers a line without '=', an empty name, an empty value, names that differ only in
    // case and a second '='. Only the first '=' separates, so the last line has the value "文=字".
    Fill(l, {"a=1", "b", "=c", "B=2", "d=", "中=文=字"});
    struct Case { Integer index; const char* name; const char* value; };
    const Case cases[] = {
        {0, "a", "1"}, {1, "", ""}, {2, "", "c"}, {3, "B", "2"}, {4, "d", ""}, {5, "中", "文=字"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(l.GetNames(c.index), c.name) << c.index;
        EXPECT_EQ(l.GetValueFromIndex(c.index), c.value) << c.index;
    }
    // Names compare without regard to case; lines without '=' have no name.
    EXPECT_EQ(l.GetValues("b"), "2");
    // The empty name finds "=c" at index 2, not "b" at index 1, because a line without '=' is
    // passed over in name searches. For the same reason IndexOfName("b") gives 3.
    EXPECT_EQ(l.GetValues(""), "c");
    EXPECT_EQ(l.GetValues("x"), "");
    EXPECT_EQ(l.IndexOfName("b"), 3);
    EXPECT_EQ(l.IndexOfName("d"), 4);
    EXPECT_EQ(l.IndexOfName("中"), 5);

    // These edits build on each other, so their order matters for the expected result. Setting an
    // empty value removes the line, whereas "d=", which was added as it is, stays.
    l.SetValues("B", "3");                 // replaces in place
    l.SetValues("z", "9");                 // appends
    l.SetValues("a", "");                  // deletes
    l.SetValues("nothing", "");            // nothing to delete
    // Deleting "a=1" has moved "b" to index 0. It has no '=' and therefore an empty name, so the
    // line becomes "=bee" and its old text is gone.
    l.SetValueFromIndex(0, "bee");         // "b" gets a value
    EXPECT_EQ(Lines(l), "<=bee><=c><B=3><d=><中=文=字><z=9>");

    // With ':' as separator "x=y" is a line without a name, hence the empty GetNames(1).
    l.SetNameValueSeparator(':');
    l.SetText("k:v\r\nx=y");
    EXPECT_EQ(l.GetValues("K"), "v");
    EXPECT_EQ(l.GetNames(1), "");

    // A sorted list keeps its order when a value changes the line.
    TStringList sorted;
    sorted.SetSorted(true);
    Fill(sorted, {"b=2", "a=1", "c=3"});
    sorted.SetValues("a", "9");
    sorted.SetValues("bb", "5");
    EXPECT_EQ(Lines(sorted), "<a=9><b=2><bb=5><c=3>");
}

TEST(StringListSorted, OrderDuplicatesAndCase)
{
    TStringList l;
    l.SetSorted(true);
    Fill(l, {"b", "D", "a", "C", "_", "B"});
    // Without regard to case ("B" is a duplicate of "b" and ignored); '_' sorts before
    // letters because case folds to lower case.
    EXPECT_EQ(Lines(l), "<_><a><b><C><D>");

    struct FindCase { const char* s; bool found; Integer index; };
    // On a miss index receives the place where the line would be inserted: "bb" belongs after "b"
    // at 2, so 3, and "z" belongs at the end, so 5, the line count.
    const FindCase finds[] = {{"c", true, 3}, {"bb", false, 3}, {"", false, 0}, {"z", false, 5}};
    for (const FindCase& f : finds) {
        Integer index = -1;
        EXPECT_EQ(l.Find(f.s, index), f.found) << f.s;
        EXPECT_EQ(index, f.index) << f.s;
    }
    EXPECT_EQ(l.IndexOf("d"), 4);
    // Unlike Find, IndexOf reports a miss as -1 and gives no insertion place.
    EXPECT_EQ(l.IndexOf("dd"), -1);

    EXPECT_EQ(l.Add("b"), 2);              // dupIgnore: the index of the line there
    EXPECT_EQ(l.GetCount(), 5);
    l.SetDuplicates(dupError);
    ExpectStringListError([&] { l.Add("B"); }, "String list does not allow duplicates");
    // Insert and SetStrings name a position themselves and could break the order, so a sorted list
    // refuses them. The refused calls leave no trace: no "z" shows up in the contents checked
    // below.
    ExpectStringListError([&] { l.Insert(0, "z"); }, "Operation not allowed on sorted list");
    ExpectStringListError([&] { l.SetStrings(0, "z"); }, "Operation not allowed on sorted list");
    ExpectStringListError([&] { l.SetCapacity(2147483647); }, "List capacity out of bounds (2147483647)");
    l.SetDuplicates(dupAccept);
    // Equal to "a" without regard to case, the accepted duplicate goes in front of the line
    // already there.
    l.Add("A");
    EXPECT_EQ(Lines(l), "<_><A><a><b><C><D>");

    l.SetCaseSensitive(true);              // re-sorts by bytes
    // In bytes the capitals (0x41 and up) come before '_' (0x5F), which comes before the small
    // letters (0x61 and up).
    EXPECT_EQ(Lines(l), "<A><C><D><_><a><b>");
    EXPECT_EQ(l.IndexOf("c"), -1);

    // Switching sorting on keeps duplicates that are already there.
    TStringList u;
    u.SetDuplicates(dupError);             // has no effect on an unsorted list
    Fill(u, {"a", "a", "b", "A"});
    // The three lines that compare equal come out in the order in which they were added.
    u.SetSorted(true);
    EXPECT_EQ(Lines(u), "<a><a><A><b>");

    // An unsorted list is searched line by line.
    TStringList plain;
    Fill(plain, {"z", "a"});
    Integer index = -1;
    EXPECT_TRUE(plain.Find("A", index));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(plain.Find("q", index));
    // On an unsorted list a miss sets index to the line count, here 2.
    EXPECT_EQ(index, 2);
}

TEST(StringListSorted, CaseFoldingNeverTouchesTheSecondByteOfACharacter)
{
    // 0x81 0x41 and 0x81 0x61 are two different characters whose second bytes look like
    // 'A' and 'a'; plain ASCII folds, they do not.
    TStringList l;
    Fill(l, {"\x81\x41", "ABC"});
    EXPECT_EQ(l.IndexOf("\x81\x61"), -1);
    EXPECT_EQ(l.IndexOf("\x81\x41"), 0);
    EXPECT_EQ(l.IndexOf("abc"), 1);
    EXPECT_EQ(l.IndexOf("中文"), -1);
}

TEST(StringListEdits, IndexErrorsMoveExchangeAndObjects)
{
    TStringList l;
    Fill(l, {"a", "b", "c", "d"});
    // With four lines, 4 is the first index that cannot be read. Insert is tried with 5, since 4
    // is the position just behind the last line.
    ExpectStringListError([&] { l.Get(4); }, "List index out of bounds (4)");
    ExpectStringListError([&] { l.Delete(-1); }, "List index out of bounds (-1)");
    ExpectStringListError([&] { l.Insert(5, "x"); }, "List index out of bounds (5)");
    ExpectStringListError([&] { l.GetObjects(9); }, "List index out of bounds (9)");

    // Move takes the line out and shifts those between, while Exchange swaps two lines and leaves
    // the others where they are.
    l.Move(0, 3);
    EXPECT_EQ(Lines(l), "<b><c><d><a>");
    l.Exchange(0, 3);
    EXPECT_EQ(Lines(l), "<a><c><d><b>");
    l.Insert(1, "x");
    l.Delete(2);
    EXPECT_EQ(Lines(l), "<a><x><d><b>");

    int alive = 0;
    {
        // The true argument makes the list own its objects: it deletes them along with their lines
        // or when it is destroyed itself.
        TStringList owner(true);
        // Kept as a plain pointer for comparisons. The list owns the object once it is added, so
        // the pointer must not be used after Delete(0) below.
        LiveCounted* kept = new LiveCounted(alive);
        owner.AddObject("one", new LiveCounted(alive));
        owner.AddObject("two", kept);
        owner.InsertObject(0, "zero", new LiveCounted(alive));
        EXPECT_EQ(owner.IndexOfObject(kept), 2);
        EXPECT_EQ(owner.GetObjects(2), kept);
        owner.Move(2, 0);                  // moving frees nothing
        EXPECT_EQ(alive, 3);
        EXPECT_EQ(owner.GetObjects(0), kept);
        owner.Delete(0);                   // frees "two"
        EXPECT_EQ(alive, 2);
    }                                      // the rest go with the list
    EXPECT_EQ(alive, 0);

    // Lives on the stack, so a list that deleted it would corrupt memory; lists do not own their
    // objects by default.
    LiveCounted shared(alive);
    {
        TStringList notOwning;
        notOwning.AddObject("x", &shared);
        notOwning.Clear();
        // Added again after Clear so that the destructor, too, runs with an object in the list.
        notOwning.AddObject("x", &shared);
    }
    EXPECT_EQ(alive, 1);
}

TEST(StringListEdits, AssignAddStringsEqualsAndCustomSort)
{
    TStringList a;
    // Set so that the check on b can show that Assign copies settings as well as lines.
    a.SetDelimiter(';');
    Fill(a, {"b", "a", "c"});
    TStringList b;
    b.Add("old");
    b.Assign(a);
    EXPECT_TRUE(b.Equals(a));
    EXPECT_EQ(b.GetDelimiter(), ';');
    // The source grows while it is read. A loop up to its live count would not end, and exactly
    // six lines must result.
    b.AddStrings(b);                       // adding to itself doubles the list
    EXPECT_EQ(Lines(b), "<b><a><c><b><a><c>");
    EXPECT_FALSE(b.Equals(a));

    TStringList upper;
    Fill(upper, {"B", "A", "C"});
    EXPECT_FALSE(upper.Equals(a));         // Equals compares exact bytes

    // Scripts and streaming know the list by its class name.
    EXPECT_EQ(a.ClassName(), "TStringList");
    EXPECT_TRUE(a.InheritsFrom(TStrings::StaticClass()));

    // A custom order: longest first, then as the list compares.
    TStringList c;
    Fill(c, {"bb", "a", "ccc", "B", "dd"});
    // The callback receives indexes, not strings, and a negative result puts i1 first: for "ccc"
    // against "a" it is 1 - 3 = -2. The sizes are converted before subtracting because an unsigned
    // difference could not go below zero.
    c.CustomSort([](TStringList* list, Integer i1, Integer i2) {
        Integer d = Integer(list->Get(i2).size()) - Integer(list->Get(i1).size());
        return d;
    });
    EXPECT_EQ(Lines(c), "<ccc><bb><dd><a><B>");
    c.Sort();
    EXPECT_EQ(Lines(c), "<a><B><bb><ccc><dd>");

    // A sorted list gains lines from AddStrings in order.
    TStringList sorted;
    sorted.SetSorted(true);
    sorted.AddStrings(a);
    EXPECT_EQ(Lines(sorted), "<a><b><c>");
}

TEST(StringListEvents, ChangesAreAnnouncedOncePerOutermostUpdate)
{
    TStringList l;
    String log;
    l.OnChanging = [&](TObject* sender) { EXPECT_EQ(sender, &l); log += "["; };
    l.OnChange = [&](TObject* sender) { EXPECT_EQ(sender, &l); log += "]"; };

    struct Case { const char* what; std::function<void()> action; const char* events; };
    const Case cases[] = {
        {"add", [&] { l.Add("x"); }, "[]"},
        {"nested update", [&] {
             l.BeginUpdate();
             l.BeginUpdate();
             l.Add("y");
             l.EndUpdate();
             // Still inside the outer update, so ending the inner one must not have announced
             // anything yet.
             l.Add("z");
             l.EndUpdate();
         }, "[]"},
        {"empty update", [&] { l.BeginUpdate(); l.EndUpdate(); }, "[]"},
        {"set text", [&] { l.SetText("a\r\nb"); }, "[]"},
        {"set comma text", [&] { l.SetCommaText("a,b,c"); }, "[]"},
        {"put", [&] { l.SetStrings(0, "q"); }, "[]"},
        {"clear", [&] { l.Clear(); }, "[]"},
        {"clear empty", [&] { l.Clear(); }, ""},
        {"extra EndUpdate", [&] { l.EndUpdate(); }, ""},
    };
    for (const Case& c : cases) {
        log.clear();
        c.action();
        EXPECT_EQ(log, c.events) << c.what;
    }

    // The change announced at the end comes after every change made inside.
    log.clear();
    l.BeginUpdate();
    l.Add("a");
    EXPECT_EQ(log, "[");
    l.EndUpdate();
    EXPECT_EQ(log, "[]");
}

TEST(StringListFiles, StreamsKeepTheBytes)
{
    TStringList l;
    Fill(l, {"收银台", "", "a b"});
    TMemoryStream stream;
    l.SaveToStream(stream);
    const String expected = "收银台\r\n\r\na b\r\n";
    // Fatal on purpose: the next check reads expected.size() bytes from the stream's memory and
    // would run past the end of a shorter one.
    ASSERT_EQ(stream.GetSize(), Int64(expected.size()));
    EXPECT_EQ(String(static_cast<const char*>(stream.Memory()), expected.size()), expected);

    // Loading reads from the position to the end.
    TStringStream in("skip|x\ny\r\n中文");
    // Positions count from 0, so 5 is the byte after "skip|".
    in.SetPosition(5);
    TStringList back;
    back.Add("old");
    back.LoadFromStream(in);
    EXPECT_EQ(Lines(back), "<x><y><中文>");
}
