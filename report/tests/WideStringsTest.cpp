/*
 * Checks the list of wide strings: how text is split into lines, how indexes are treated, how
 * lists pass through streams, files and form data, and how they convert to and from eight-bit
 * lists. The last test covers the character set functions behind such conversions. The tests share
 * no state: each fills its own lists and compares them line by line through Lines. Expected binary
 * output is spelled out with Bytes.
 */
#include "report/rptWideStrings.h"

#include "platform/core/CodePage.h"
#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/rtti/Filer.h"
#include "platform/testmain/TempDir.h"

#include <gtest/gtest.h>

namespace {

// Takes numbers because the data contains zero bytes, at which a plain literal would end.
String Bytes(std::initializer_list<int> values)
{
    String s;
    for (int v : values)
        s += char(v);
    return s;
}

std::vector<WideString> Lines(const TWideStrings& list)
{
    std::vector<WideString> lines;
    for (Integer i = 0; i < list.Count(); ++i)
        lines.push_back(list.GetStrings(i));
    return lines;
}

} // namespace

TEST(WideStrings, SplittingText)
{
    // A carriage return takes a following line feed or U+2028 with it as one break, but a line
    // feed does not take a following carriage return, so \n\r leaves an empty line between. A
    // break at the very end starts no further line: "a\r\n\r\n" gives "a" and one empty line. A
    // zero character ends the text, and that case passes its length of 3 so that the literal is
    // not cut short beforehand.
    const struct {
        WideString text;
        std::vector<WideString> lines;
    } cases[] = {
        {u"a\r\nb", {u"a", u"b"}},
        {u"a\n\rb", {u"a", u"", u"b"}},
        {u"a\u2028b", {u"a", u"b"}},
        {u"a\r\u2028b", {u"a", u"b"}},
        {u"\r\n", {u""}},
        {u"a\r\n\r\n", {u"a", u""}},
        {u"", {}},
        {WideString(u"a\0b", 3), {u"a"}},
        {u"one line", {u"one line"}},
        {u"trailing\r", {u"trailing"}},
    };
    for (const auto& c : cases) {
        // A text handed over (the form a read gives) splits as a copied one, and both
        // replace the lines held before.
        TWideStrings copied;
        TWideStrings moved;
        copied.Add(u"old");
        moved.Add(u"old");
        copied.SetText(c.text);
        moved.SetText(WideString(c.text));
        EXPECT_EQ(Lines(copied), c.lines);
        EXPECT_EQ(Lines(moved), c.lines);
    }
    TWideStrings list;
    list.SetText(u"a\r\nb");
    // Every line is written with its break, the last one too, so the text comes back longer than
    // it was set.
    EXPECT_EQ(list.GetText(), u"a\r\nb\r\n");
}

TEST(WideStrings, InsertShiftsAndTheWriterReplaces)
{
    TWideStrings list;
    list.Add(u"a");
    list.Add(u"b");
    list.Insert(0, u"x");
    EXPECT_EQ(Lines(list), (std::vector<WideString>{u"x", u"a", u"b"}));
    list.SetStrings(0, u"y");
    // Index 3 equals the count at this point, and writing there appends instead of failing.
    list.SetStrings(3, u"z");
    EXPECT_EQ(Lines(list), (std::vector<WideString>{u"y", u"a", u"b", u"z"}));
    EXPECT_THROW(list.Insert(5, u"q"), Exception);
    EXPECT_THROW(list.SetStrings(-1, u"q"), Exception);
    EXPECT_THROW(list.Delete(4), EListError);
    // Reading past the end gives an empty string or null, where the changing calls above throw.
    // The failed calls must also have left the four lines alone, as "a" is still found at 1.
    EXPECT_EQ(list.GetStrings(9), u"");
    EXPECT_EQ(list.GetObjects(9), nullptr);
    EXPECT_EQ(list.IndexOf(u"A"), -1);
    EXPECT_EQ(list.IndexOf(u"a"), 1);
}

TEST(WideStrings, StreamsAndFiles)
{
    // Bytes starting with FF FE are read as little-endian wide text, others as eight-bit text. A
    // single byte is shorter than the mark and has to load as well.
    const struct {
        String bytes;
        std::vector<WideString> lines;
    } cases[] = {
        {Bytes({0xFF, 0xFE, 0x41, 0, 0x0D, 0, 0x0A, 0, 0x42, 0}), {u"A", u"B"}},
        {"A\r\nB", {u"A", u"B"}},
        {"A", {u"A"}},
        {"中", {u"中"}},
    };
    for (const auto& c : cases) {
        TStringStream stream(c.bytes);
        TWideStrings list;
        list.LoadFromStream(&stream);
        EXPECT_EQ(Lines(list), c.lines);
    }
    TWideStrings one;
    one.Add(u"A");
    TStringStream out;
    one.SaveToStream(&out);
    // A stream gets the bare two-byte characters with a line break after the last line, and no
    // byte-order mark.
    EXPECT_EQ(out.DataString(), Bytes({0x41, 0, 0x0D, 0, 0x0A, 0}));

    // A saved file carries the byte-order mark and loads back as wide text.
    plat::test::TempDir temp("rpt-wide");
    TWideStrings text;
    text.Add(u"税 \u00e4 \u4e2d");
    text.Add(u"x");
    text.SaveToFile(temp.File("w.txt"));
    TWideStrings loaded;
    loaded.LoadFromFile(temp.File("w.txt"));
    EXPECT_EQ(Lines(loaded), Lines(text));
    for (const String& unreadable : {temp.File("missing.txt"), temp.File("")}) {
        EXPECT_THROW(loaded.LoadFromFile(unreadable), EFOpenError) << unreadable;
        // A file that can't be opened must leave the lines loaded before in place.
        EXPECT_EQ(loaded.Count(), 2);
    }
}

TEST(WideStrings, FormDataAndEightBitLists)
{
    TWideStrings list;
    list.Add(u"\u00e4");
    TMemoryStream data;
    {
        // The block ends the writer before the data is looked at, since a TWriter buffers its
        // output and passes on the rest when destroyed.
        TWriter writer(&data);
        writer.WriteDefinedProperties(&list);
    }
    // The name is preceded by its length, 4. The one string counts bytes, not characters: U+00E4
    // is C3 A4 in UTF-8, hence 2. vaNull closes the list.
    const String expected = String("\x04UTF8") + Bytes({vaList, vaString, 2, 0xC3, 0xA4, vaNull});
    EXPECT_EQ(String(static_cast<const char*>(data.Memory()), size_t(data.GetSize())), expected);

    TWideStrings empty;
    TMemoryStream none;
    {
        TWriter writer(&none);
        writer.WriteDefinedProperties(&empty);
    }
    // An empty list writes nothing at all, not even the property's name.
    EXPECT_EQ(none.GetSize(), 0);

    TStringList ansi;
    ansi.Add("中文");
    TWideStrings wide;
    wide.Assign(ansi);
    EXPECT_EQ(wide.GetStrings(0), u"中文");
    TStringList back;
    wide.AssignTo(back);
    EXPECT_EQ(back[0], "中文");
}

TEST(WideStrings, CodePagesOfCharsets)
{
    // 936 is the simplified Chinese code page. The 1 and 2 below are the values Windows itself
    // resolves to the current OEM and Macintosh pages. An unknown character set throws instead of
    // falling back to a default.
    EXPECT_EQ(CodePageOfCharset(DEFAULT_CHARSET), 936u);
    EXPECT_EQ(CodePageOfCharset(OEM_CHARSET), 1u);
    EXPECT_EQ(CodePageOfCharset(MAC_CHARSET), 2u);
    EXPECT_THROW(CodePageOfCharset(99), EOSError);
    EXPECT_EQ(LocaleOfCharset(GB2312_CHARSET), 2052u);
    EXPECT_EQ(LocaleOfCharset(0), GetThreadLocale());
    EXPECT_EQ(AnsiToWideStr("中", GB2312_CHARSET), u"中");
    EXPECT_EQ(WideToAnsiStr(u"中", DEFAULT_CHARSET), "中");
    // Symbol fonts: the bytes are the characters of the private area they draw.
    EXPECT_EQ(CodePageOfCharset(SYMBOL_CHARSET), 42u);
    // Each byte is added to F000: 'a' is 61, so it becomes F061, and E4 becomes F0E4. The way back
    // drops the F0 again.
    EXPECT_EQ(AnsiToWideStr("abc\xE4", SYMBOL_CHARSET), u"\uF061\uF062\uF063\uF0E4");
    EXPECT_EQ(WideToAnsiStr(u"\uF061\uF062\uF063\uF0E4", SYMBOL_CHARSET), "abc\xE4");
}
