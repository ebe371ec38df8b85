// Text layout of text objects: inline tags, measuring at 600 dots per inch, wrapping and
// hyphenation, heights, the height left over and the text that does not fit.
#include "report/rptGraphicUtils.h"

#include "platform/core/Format.h"
#include "platform/core/Strings.h"
#include "platform/gfx/Colors.h"
#include "platform/gfx/Gdi.h"
#include "report/rptWideStrings.h"

#include <gtest/gtest.h>

namespace {

// The records of a parsed line, the plain ones (no style, no change) left out: position,
// then b/i/u/s for the styles, w no-wrap, v subscript, r reduced, c + colour, * change.
String Describe(const TrptHTMLTags& tags, TColor defaultColor)
{
    String out;
    for (const TrptHTMLTag& t : tags) {
        String flags;
        if (t.FontStyle.Contains(fsBold)) flags += "b";
        if (t.FontStyle.Contains(fsItalic)) flags += "i";
        if (t.FontStyle.Contains(fsUnderline)) flags += "u";
        if (t.FontStyle.Contains(fsStrikeOut)) flags += "s";
        if (t.NoWrap) flags += "w";
        if (t.BaselineShift) flags += "v";
        if (t.Reduced) flags += "r";
        if (t.FontColor != defaultColor) flags += Format("c%d", {Integer(t.FontColor)});
        if (!t.NoChange) flags += "*";
        if (!flags.empty())
            out += Format(out.empty() ? "%d%s" : " %d%s", {t.CharPos, flags});
    }
    return out;
}

TEST(TextTags, TagsChangeTheStateAndUnknownOnesStayAsText)
{
    struct Case {
        const char16_t* line;
        bool tags;
        const char16_t* text;
        const char* records;
    };
    const Case cases[] = {
        // Positions count the tags: the x is the 13th character of the line.
        {u"<b>bold</b> x", true, u"bold x", "4b* 5b 6b 7b 12*"},
        {u"<B>a</B>", true, u"a", "4b*"},
        {u"<i>a</i><u>b</u><strike>c</strike>", true, u"abc", "4i* 12u* 25s*"},
        {u"<sub>2</sub>", true, u"2", "6vr*"},
        {u"<sup>2</sup>", true, u"2", "6r*"},
        {u"<font color=\"#FF0000\">r</font>g", true, u"rg", "23c255* 31*"},
        {u"<font color=red>r", true, u"r", "17c255*"},
        {u"<font color = \"#00FF00\">g", true, u"g", "25c65280*"},
        {u"<nowrap>a b</nowrap>", true, u"a b", "9w 10w 11w"},   // the first record compares style, colour, size
        {u"<b></b>", true, u" ", ""},
        // Stay as text: a quoted colour name, an invalid hexadecimal colour, a font tag
        // without colour, an unknown tag; and every tag when tags are off.
        {u"<font color=\"red\">r", true, u"<font color=\"red\">r", ""},
        {u"<font color=\"#ZZZZZZ\">r", true, u"<font color=\"#ZZZZZZ\">r", ""},
        {u"<font color=>r", true, u"<font color=>r", ""},
        {u"<font>x", true, u"<font>x", ""},
        {u"<abcd>x", true, u"<abcd>x", ""},
        {u"<b>x</b>", false, u"<b>x</b>", ""},
    };
    for (const Case& c : cases) {
        TrptHTMLTagsList list;
        list.AllowTags = c.tags;
        list.Reset(clBlack, 12, {});
        WideString line = c.line;
        const TrptHTMLTags tags = list.ExpandTags(line);
        EXPECT_EQ(line, WideString(c.text)) << WideToUtf8(c.line);
        EXPECT_EQ(tags.size(), line.size()) << WideToUtf8(c.line);
        EXPECT_EQ(Describe(tags, clBlack), c.records) << WideToUtf8(c.line);
    }
}

TEST(TextTags, SubscriptsAreTwoThirdsAndStyleCarriesOverLines)
{
    TrptHTMLTagsList list;
    list.Reset(clBlack, 12, {});
    WideString first = u"<sub>2</sub>a<b>b";
    const TrptHTMLTags one = list.ExpandTags(first);
    EXPECT_EQ(one[0].FontSize, 8);   // Round(12 / 1.5)
    EXPECT_EQ(one[0].BaselineShift, 1);
    EXPECT_EQ(one[1].FontSize, 12);
    list.Add(one);
    // The next line starts two positions on (its line break) and still in bold.
    WideString second = u"c</b>d";
    const TrptHTMLTags two = list.ExpandTags(second);
    EXPECT_EQ(Describe(two, clBlack), "20b 25*");

    // A reduced character measures two thirds of its width.
    TrptDrawText drawer;
    TFont font;
    font.SetName("Arial");
    font.SetSize(12);
    drawer.AssignFont(&font);
    std::vector<Integer> widths;
    TrptHTMLTag plain;
    plain.FontSize = 12;
    const Integer full = list.MeasureCharacters(drawer.GetCanvas(), u"2", {plain}, 0, false, widths);
    TrptHTMLTag reduced = plain;
    reduced.Reduced = true;
    EXPECT_EQ(list.MeasureCharacters(drawer.GetCanvas(), u"2", {reduced}, 0, false, widths), Round(full / 1.5));
    EXPECT_GT(full, 0);
}

TEST(TextTags, HyphenationPointsOfRussianWords)
{
    struct Case {
        const char16_t* word;
        std::vector<Integer> points;
    };
    const Case cases[] = {
        {u"ПРОГРАММА", {3, 4, 7}},
        {u"МАССА", {3}},      // a doubled consonant is split
        {u"ОБЪЕКТ", {}},      // no vowel after the only candidate
        {u"КОТ", {}},         // three letters
        {u"PROGRAM", {}},     // Latin letters are not Russian
    };
    for (const Case& c : cases)
        EXPECT_EQ(HyphenPositions(c.word), c.points) << WideToUtf8(c.word);
}

// A drawer measuring in a fixed-pitch face, with rectangles sized in characters.
class TextLayout : public testing::Test {
protected:
    void SetUp() override
    {
        font.SetPixelsPerInch(96);
        font.SetName("Courier New");
        font.SetSize(10);
        font.SetColor(clBlack);
        drawer.AssignFont(&font);
        SIZE size{};
        Integer dx = 0;
        GetTextExtentExPointW(drawer.GetCanvas()->GetHandle(), u"a", 1, 0, nullptr, &dx, &size);
        charWidth = dx;
        ASSERT_GT(charWidth, 13);
    }

    // A width in report units that holds n characters and a half.
    Integer Columns(Integer n) const { return Integer((n + 0.5) * charWidth / 6.25); }

    std::vector<WideString> Lay(const WideString& text, Integer width, bool tags = false, bool wordBreak = false,
                                bool wrap = true, Integer height = 1000)
    {
        drawer.Configure(wrap, tags, 0, true, true, wordBreak, false);
        drawer.SetSpacing(0, 0, 0);
        drawer.SetGeometry(Rect(0, 0, width, height), Rect(0, 0, width, height), 1, 1, 1);
        TWideStrings lines;
        lines.SetText(text);
        drawer.LayOut(&lines);
        std::vector<WideString> out;
        for (Integer i = 0; i < drawer.GetLines()->Count(); ++i)
            out.push_back(drawer.GetLines()->GetStrings(i));
        return out;
    }

    using Lines = std::vector<WideString>;
    TrptDrawText drawer;
    TFont font;
    Integer charWidth = 0;
};

TEST_F(TextLayout, WrapsAtBlanksCutsLongWordsAndKeepsSingleCharacters)
{
    struct Case {
        const char16_t* text;
        Integer columns;   // -1: narrower than one character
        bool tags;
        bool wrap;
        Lines lines;
    };
    const Case cases[] = {
        {u"aaa bbb ccc", 5, false, true, {u"aaa", u"bbb", u"ccc"}},
        {u"abcdefghij", 4, false, true, {u"abcd", u"efgh", u"ij"}},
        {u"abc", -1, false, true, {u"a", u"b", u"c"}},
        {u"W", -1, false, true, {u"W"}},
        {u"abcdefghij", 4, false, false, {u"abcdefghij"}},
        // Blanks between no-wrap tags are no break points.
        {u"<nowrap>aaa bbb</nowrap> ccc", 5, true, true, {u"aaa b", u"bb", u"ccc"}},
        // A character outside code page 936 measures on the wide path.
        {u"őőőőőőőőőő", 4, false, true, {u"őőőő", u"őőőő", u"őő"}},
        // An empty line is one blank line.
        {u"a\r\n\r\nb", 4, false, true, {u"a", u" ", u"b"}},
    };
    for (const Case& c : cases) {
        const Integer width = c.columns < 0 ? 1 : Columns(c.columns);
        EXPECT_EQ(Lay(c.text, width, c.tags, false, c.wrap), c.lines) << WideToUtf8(c.text);
    }
    // Paragraph marks: start, end, both for a paragraph of one line.
    Lay(u"aaa bbb ccc\r\nd", Columns(5));
    const std::vector<Integer> marks = {drawer.GetLineMark(0), drawer.GetLineMark(1), drawer.GetLineMark(2),
                                        drawer.GetLineMark(3)};
    EXPECT_EQ(marks, (std::vector<Integer>{1, 0, 2, 3}));
    drawer.ClearParagraphMarks(true, true);
    EXPECT_EQ(drawer.GetLineMark(0), 0);
    EXPECT_EQ(drawer.GetLineMark(3), 1);
}

TEST_F(TextLayout, HyphenatesRussianWordsWithWordBreak)
{
    EXPECT_EQ(Lay(u"ПРОГРАММА", Columns(6), false, true), (Lines{u"ПРОГ-", u"РАММА"}));
    EXPECT_EQ(Lay(u"программа", Columns(6), false, true), (Lines{u"прог-", u"рамма"}));
    EXPECT_EQ(Lay(u"это программа", Columns(8), false, true), (Lines{u"это про-", u"грамма"}));
    EXPECT_EQ(Lay(u"программа", Columns(6), false, false), (Lines{u"програ", u"мма"}));
}

TEST_F(TextLayout, ALineOfMoreThan32768CharactersLaysOut)
{
    WideString word = u"abcdefghi ";
    WideString text;
    while (text.size() < 40000)
        text += word;
    const Lines lines = Lay(text, Columns(25));
    ASSERT_EQ(lines.size(), 2000u);   // two words per line
    EXPECT_EQ(lines.front(), u"abcdefghi abcdefghi");
    EXPECT_EQ(lines.back(), u"abcdefghi abcdefghi ");
}

// A word wider than 2^21 pixels at the layout's 600 dots per inch (past the text
// engine's 32-bit units of 1/1024 pixel) is measured whole and cut into full lines.
TEST_F(TextLayout, AWordWiderThanTheTextEnginesUnitsIsCutIntoFullLines)
{
    const WideString word(60000, u'a');
    ASSERT_GT(Int64(word.size()) * charWidth, Int64(1) << 21);
    const Lines lines = Lay(word, Columns(100));
    ASSERT_EQ(lines.size(), 600u);
    for (const WideString& line : lines)
        ASSERT_EQ(line, WideString(100, u'a'));
}

TEST_F(TextLayout, HeightsWidthsAndTheHeightLeftOver)
{
    drawer.Configure(true, false, 0, true, true, false, false);
    drawer.SetSpacing(0, 0, 2);
    TEXTMETRIC tm;
    GetTextMetrics(drawer.GetCanvas()->GetHandle(), &tm);
    Lay(u"abc\r\nabcdef", Columns(20));
    drawer.SetSpacing(0, 0, 2);
    // A line advances by its characters' height (the cell less the internal leading) and
    // the spacing; the text adds the leading once, above its first line.
    const Integer characters = tm.tmHeight - tm.tmInternalLeading;
    ASSERT_GT(tm.tmInternalLeading, 0);
    EXPECT_DOUBLE_EQ(drawer.LineAdvance(), characters / 6.25 + 2);
    EXPECT_DOUBLE_EQ(drawer.TextHeight(), 2 * (characters / 6.25 + 2) + tm.tmInternalLeading / 6.25 - 2);
    EXPECT_DOUBLE_EQ(drawer.TextWidth(), 6 * charWidth / 6.25);
    Lay(WideString(), 100);
    EXPECT_EQ(drawer.TextHeight(), 0);
    EXPECT_EQ(drawer.TextWidth(), 0);

    // A rectangle that two lines fill exactly leaves 0.0001; one too small for a line 0.
    Integer size = 6;
    for (; size <= 72; ++size) {
        font.SetSize(size);
        drawer.AssignFont(&font);
        GetTextMetrics(drawer.GetCanvas()->GetHandle(), &tm);
        if ((tm.tmHeight - tm.tmInternalLeading) % 25 == 0)
            break;
    }
    ASSERT_LE(size, 72) << "no size whose line height is a whole number of report units";
    drawer.SetSpacing(0, 0, 2);
    const Integer advance = Integer(drawer.LineAdvance());
    ASSERT_EQ(drawer.LineAdvance(), advance);
    drawer.SetGeometry(Rect(0, 0, 100, 2 * advance - 1), Rect(0, 0, 100, 2 * advance - 1), 1, 1, 1);
    EXPECT_EQ(drawer.FreeHeight(), 0.0001);
    drawer.SetGeometry(Rect(0, 0, 100, 2 * advance + 4), Rect(0, 0, 100, 2 * advance + 4), 1, 1, 1);
    EXPECT_DOUBLE_EQ(drawer.FreeHeight(), 5);
    drawer.SetGeometry(Rect(0, 0, 100, advance - 2), Rect(0, 0, 100, advance - 2), 1, 1, 1);
    EXPECT_EQ(drawer.FreeHeight(), 0);
}

TEST_F(TextLayout, SplittingKeepsWhatFitsAndContinuesInTheSameStyle)
{
    const Integer advance = Integer(drawer.LineAdvance());   // line spacing 0
    struct Case {
        const char16_t* text;
        bool tags;
        bool wordBreak;
        Integer lines;   // that fit
        const char16_t* fitting;
        const char16_t* rest;
        bool inside;
    };
    const Case cases[] = {
        {u"aaa bbb ccc", false, false, 1, u"aaa ", u"bbb ccc\r\n", true},
        {u"aaa bbb ccc", false, false, 3, u"aaa bbb ccc\r\n", u"", false},
        {u"aaa\r\nbbb", false, false, 1, u"aaa\r\n", u"bbb\r\n", false},
        {u"aaa bbb", false, false, 0, u"", u"aaa bbb\r\n", false},
        {u"<b>aaa bbb ccc</b>", true, false, 1, u"<b>aaa ", u"<font color=\"#000000\"><b>bbb ccc</b>\r\n", true},
        {u"<font color=red><i><u>aaa bbb</u></i>", true, false, 1, u"<font color=red><i><u>aaa ",
         u"<font color=\"#FF0000\"><u><i>bbb</u></i>\r\n", true},
        // A hyphen ending the part kept stays with it.
        {u"программа", false, true, 1, u"прог-", u"рамма\r\n", true},
    };
    for (const Case& c : cases) {
        drawer.Configure(true, c.tags, 0, true, true, c.wordBreak, false);
        drawer.SetSpacing(0, 0, 0);
        const Integer height = c.lines * advance + advance / 2;
        drawer.SetGeometry(Rect(0, 0, Columns(6), height), Rect(0, 0, Columns(6), height), 1, 1, 1);
        TWideStrings lines;
        lines.SetText(c.text);
        drawer.LayOut(&lines);
        bool inside = !c.inside;
        EXPECT_EQ(drawer.SplitOverflow(inside), WideString(c.rest)) << WideToUtf8(c.text);
        EXPECT_EQ(drawer.FittingText(), WideString(c.fitting)) << WideToUtf8(c.text);
        EXPECT_EQ(inside, c.inside) << WideToUtf8(c.text);
        EXPECT_EQ(drawer.GetLines()->Count(), std::min<Integer>(c.lines, 3)) << WideToUtf8(c.text);
    }
}

} // namespace
