#include "FakeTextDevice.h"
#include "grid/base/GDGLib.h"
#include "grid/base/GDSetLib.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using gridtest::FakeDevice;
using gridtest::OverhangScope;

// Collects the wrapped lines by calling NextWrappedLine until it answers false, moving on by the
// length it returns. Since nothing is trimmed here, blanks and line breaks show up in the line
// that consumed them, and the pieces joined together give the consumed text back unchanged.
std::vector<std::string> Lines(FakeDevice& dev, const char* text, Integer width,
                               TgdHorzAlignment align)
{
    std::vector<std::string> out;
    TEXTMETRIC tm = dev.Metrics();
    Integer offset = 0, len;
    while (NextWrappedLine(dev, tm, text + offset, len, align, width)) {
        out.emplace_back(text + offset, size_t(len));
        offset += len;
    }
    return out;
}

using V = std::vector<std::string>;


TEST(GDGLibWrap, WrappedLines)
{
    FakeDevice dev;
    struct Case {
        const char* name;
        const char* text;
        Integer width;
        TgdHorzAlignment align;
        V lines;
    };
    // At 8 pixels a character, 40 holds five letters. "abc中" needs 24 + 16 = 40, more than 36, so
    // the double-byte character goes down undivided. In "ab  cd" at 24 the second blank would end
    // at 32, yet it stays above because blanks do not force a wrap. Right-aligned, "  cd" is 32
    // wide but still one line, as its leading blanks do not count. At width 4 a line still takes
    // one whole character.
    const Case cases[] = {
        {"long word cut between characters", "abcdefghij", 40, htaLeft, {"abcde", "fghij"}},
        {"double-byte character moves whole", "abc中d", 36, htaLeft, {"abc", "中d"}},
        {"word moves after the last blank", "ab cdef", 40, htaLeft, {"ab ", "cdef"}},
        {"blanks stay on the upper line (left)", "ab  cd", 24, htaLeft, {"ab  ", "cd"}},
        {"blanks stay on the upper line (centre)", "ab  cd", 24, htaCenter, {"ab  ", "cd"}},
        {"right: trailing blanks dropped, leading skipped", "ab  cd", 24, htaRight,
         {"ab", "  cd"}},
        {"line break belongs to its line", "ab\r\ncd", 80, htaLeft, {"ab\r\n", "cd"}},
        {"narrower than one character", "中文", 4, htaLeft, {"中", "文"}},
        {"empty", "", 80, htaLeft, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Lines(dev, c.text, c.width, c.align), c.lines) << c.name;

    // A zero average width (no font) still makes progress.
    struct ZeroWidth : FakeDevice {
        TEXTMETRIC Metrics() override
        {
            TEXTMETRIC tm = FakeDevice::Metrics();
            tm.tmAveCharWidth = 0;
            return tm;
        }
    } zero;
    EXPECT_EQ(Lines(zero, "abc", 8, htaLeft), (V{"a", "b", "c"}));
}

// Blanks before a line break or at the end of the text stay on the line they end, for
// every alignment, so a cell is measured as tall whatever its alignment. Only between
// words of a wrapped line do right-aligned lines leave their blanks to the next line.
TEST(GDGLibWrap, BlanksEndingALineKeepTheLineCount)
{
    FakeDevice dev;
    struct Case {
        const char* text;
        Integer width;
        V leftAndCentre, right;
    };
    // "word  " at 16 pixels is cut after "wo"; "rd" fills the second line, and the two blanks
    // after it stay there instead of making a third line. The last case is the contrast: its
    // blanks stand between words, so right alignment hands them to the next line.
    const Case cases[] = {
        {"AB  \r\nCD", 80, {"AB  \r\n", "CD"}, {"AB  \r\n", "CD"}},
        {"word  ", 16, {"wo", "rd  "}, {"wo", "rd  "}},
        {"ab \r\n", 80, {"ab \r\n"}, {"ab \r\n"}},
        {"ab\r\n  \r\ncd", 80, {"ab\r\n", "  \r\n", "cd"}, {"ab\r\n", "  \r\n", "cd"}},
        {"中文  ", 32, {"中文  "}, {"中文  "}},
        {"  ab", 80, {"  ab"}, {"  ab"}},
        {"ab  cd", 24, {"ab  ", "cd"}, {"ab", "  cd"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Lines(dev, c.text, c.width, htaLeft), c.leftAndCentre) << c.text;
        EXPECT_EQ(Lines(dev, c.text, c.width, htaCenter), c.leftAndCentre) << c.text;
        EXPECT_EQ(Lines(dev, c.text, c.width, htaRight), c.right) << c.text;
        // A text ending in a line break has an empty line after it, which NextWrappedLine does not
        // return but the height counts: "ab \r\n" gives one wrapped line and an expected count of
        // 2.
        Integer expected = Integer(c.leftAndCentre.size()) +
                           (TSGLib::EndsWithLineBreak(c.text, Integer(std::strlen(c.text))) ? 1 : 0);
        for (TgdHorzAlignment a : {htaLeft, htaCenter, htaRight}) {
            Integer lines, height;
            // CalcTextHeight takes the width of the cell, which is one pixel more than the width
            // the text may fill, hence the + 1 to get the same wrapping as above.
            CalcTextHeight(dev, c.text, c.width + 1, true, a, lines, height);
            EXPECT_EQ(lines, expected) << c.text << " alignment " << int(a);
        }
    }

    // Drawn right-aligned, the blanks ending a line are not shown: "AB" ends 1 pixel
    // before the edge and no empty line is drawn between the two lines.
    FakeDevice drawn;
    // "AB" is 16 wide and ends at 99, so it starts at 83. Were its two blanks counted, it would
    // start at 67.
    DrawCellText(drawn, "AB  \r\nCD", 48, 0, true, vtaTop, htaRight, 0, 0, Rect(0, 0, 100, 48));
    EXPECT_EQ(drawn.Texts(), (V{"Text(83,0,'AB',clip 0 0 100 48)", "Text(83,16,'CD',clip 0 16 100 48)"}));
    FakeDevice edit;
    TgdIntegerList list;
    // The edit path must agree with the cell path on positions. It differs in the clipping: here a
    // line is clipped to its own 16-pixel row, while the cell clips down to its bottom edge.
    BuildLineStarts(edit, "AB  \r\nCD", 48, 0, list, true, htaRight, 100);
    DrawEditText(edit, "AB  \r\nCD", 48, true, vtaTop, htaRight, 7, 9, 0, 0, &list, 0, 0, 0, 0,
                 Rect(0, 0, 100, 48));
    EXPECT_EQ(edit.Texts(), (V{"Text(83,0,'AB',clip 0 0 100 16)", "Text(83,16,'CD',clip 0 16 100 32)"}));
}

TEST(GDGLibWrap, HeightsAndLineStarts)
{
    FakeDevice dev;
    Integer lines, height;
    CalcTextHeight(dev, "ab\r\n", 100, true, htaLeft, lines, height);
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(height, 32);
    // Empty text still takes up one line, although wrapping it yields none.
    CalcTextHeight(dev, "", 100, true, htaLeft, lines, height);
    EXPECT_EQ(lines, 1);
    // A 41-pixel cell leaves 40 for text, so ten letters make two lines of five; without wrapping
    // they stay on one.
    CalcTextHeight(dev, "abcdefghij", 41, true, htaLeft, lines, height);
    EXPECT_EQ(lines, 2);
    CalcTextHeight(dev, "abcdefghij", 41, false, htaLeft, lines, height);
    EXPECT_EQ(lines, 1);
    // External leading adds a pixel per line when double-byte support is on.
    dev.externalLeading = 2;
    // Two lines of 16 + 1 pixels make 34.
    CalcTextHeight(dev, "ab\r\ncd", 100, true, htaLeft, lines, height);
    EXPECT_EQ(height, 34);
    dev.externalLeading = 0;

    // Pins the boundary for a 16-pixel line: a height of 20 is still too little to wrap in, 21 is
    // enough.
    EXPECT_FALSE(CanWrapInHeight(20, 16));
    EXPECT_TRUE(CanWrapInHeight(21, 16));

    TgdIntegerList list;
    // Ten letters and the two bytes of the break put the last start at offset 12. The list is
    // reused for the calls below, and the smaller counts there show that BuildLineStarts replaces
    // what it held.
    BuildLineStarts(dev, "abcdefghij\r\n", 40, 0, list, true, htaLeft, 41);
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetItem(1), 5);
    EXPECT_EQ(list.GetItem(2), 12);   // the empty last line after the break
    BuildLineStarts(dev, "abcdefghij", 20, 0, list, true, htaLeft, 41);
    EXPECT_EQ(list.GetCount(), 1);   // a 20-pixel row does not wrap
    // Fifteen letters would need three lines of five; the 2 passed after the height limits the
    // list to two starts.
    BuildLineStarts(dev, "abcdefghijklmno", 100, 2, list, true, htaLeft, 41);
    EXPECT_EQ(list.GetCount(), 2);
}

TEST(GDGLibWrap, MeasuringAndProbing)
{
    // Fixes the overhang answer, so the widths below do not depend on what an earlier measurement
    // has found out about the system.
    OverhangScope pinned(false);
    FakeDevice dev;
    TEXTMETRIC tm = dev.Metrics();
    // The line break counts as one 8-pixel character: 8 + 8 + 8 = 24. With the second flag set it
    // has no width, leaving 16.
    EXPECT_EQ(MeasureTextWidth(dev, tm, "A\r\nB", false, false, 4), 24);
    EXPECT_EQ(MeasureTextWidth(dev, tm, "A\r\nB", false, true, 4), 16);
    dev.overhang = 3;
    // The metrics are a copy, so they have to be fetched again after the overhang changes. The
    // width is then 16 + 3 = 19, while empty text stays 0 and gets no overhang added.
    tm = dev.Metrics();
    EXPECT_EQ(MeasureTextWidth(dev, tm, "A\r\nB", true, true, 4), 19);
    EXPECT_EQ(MeasureTextWidth(dev, tm, "", true, true, 0), 0);
    {
        // Runs measured with the overhang included lose it again.
        OverhangScope subtract(true);
        // 16 - 3 = 13. Empty text must not go below zero by the same subtraction.
        EXPECT_EQ(TextExtent(dev, tm, "ab", 2).cx, 13);
        EXPECT_EQ(TextExtent(dev, tm, "", 0).cx, 0);
    }

    FakeDevice perRun;
    // This device adds the overhang to the runs it measures, which is what the probe detects; the
    // plain one does not, so probing it turns the subtraction off again.
    perRun.runOverhang = 3;
    ProbeItalicOverhang(perRun);
    EXPECT_TRUE(SubtractOverhang);
    FakeDevice plain;
    ProbeItalicOverhang(plain);
    EXPECT_FALSE(SubtractOverhang);

    // Left to be probed: a font without an overhang needs no answer; the first one with an
    // overhang probes the system's italic font, whose runs carry none here.
    OverhangScope unprobed(std::nullopt);
    FakeDevice late;
    // The order matters: this measurement has to come before the overhang is set, to show that it
    // leaves the question open. Afterwards the width is still 16 and not 13, because the probe
    // found nothing to subtract.
    EXPECT_EQ(TextExtent(late, late.Metrics(), "ab", 2).cx, 16);
    EXPECT_FALSE(OverhangProbed);
    late.overhang = 3;
    EXPECT_EQ(TextExtent(late, late.Metrics(), "ab", 2).cx, 16);
    EXPECT_TRUE(OverhangProbed);
    EXPECT_FALSE(SubtractOverhang);
}

TEST(GDGLibDraw, AcceleratorUnderlinesOneWholeCharacter)
{
    FakeDevice dev;
    // The underlined position counts from 1. The text is split into runs around that character,
    // and both bytes of "中" go into the underlined one. The next run starts at 16 with its clip
    // moved there too.
    DrawCellText(dev, "中文", 16, 1, false, vtaTop, htaLeft, 0, 0, Rect(0, 0, 100, 16));
    EXPECT_EQ(dev.Texts(), (V{"Text(0,0,'中',U,clip 0 0 100 16)", "Text(16,0,'文',clip 16 0 100 16)"}));
    EXPECT_FALSE(dev.underline);

    FakeDevice none;
    // Position 0 means no underlined character, so the text is drawn in a single run.
    DrawCellText(none, "中文", 16, 0, false, vtaTop, htaLeft, 0, 0, Rect(0, 0, 100, 16));
    EXPECT_EQ(none.Texts(), (V{"Text(0,0,'中文',clip 0 0 100 16)"}));

    FakeDevice second;
    DrawCellText(second, "ab", 16, 2, false, vtaTop, htaLeft, 0, 0, Rect(0, 0, 100, 16));
    EXPECT_EQ(second.Texts(), (V{"Text(0,0,'a',clip 0 0 100 16)", "Text(8,0,'b',U,clip 8 0 100 16)"}));
}

TEST(GDGLibDraw, PlacementInTheCell)
{
    struct Case {
        const char* name;
        TgdVertAlignment vert;
        TgdHorzAlignment horz;
        bool wrap;
        std::string first;
    };
    // Worked out for "ab", 16 by 16, in a 100 by 40 cell: right is 100 - 1 - 16 = 83, bottom 40 -
    // 16 = 24, vertical centre 24 / 2 = 12, horizontal centre 84 / 2 = 42. Wrapping must not
    // change the place of text that fits on one line.
    const Case cases[] = {
        {"right ends 1 px before the edge", vtaTop, htaRight, false,
         "Text(83,0,'ab',clip 0 0 100 40)"},
        {"bottom", vtaBottom, htaLeft, false, "Text(0,24,'ab',clip 0 0 100 40)"},
        {"centre", vtaCenter, htaLeft, false, "Text(0,12,'ab',clip 0 0 100 40)"},
        {"centred horizontally", vtaTop, htaCenter, false, "Text(42,0,'ab',clip 0 0 100 40)"},
        {"wrapped, right", vtaTop, htaRight, true, "Text(83,0,'ab',clip 0 0 100 40)"},
        {"wrapped, bottom", vtaBottom, htaLeft, true, "Text(0,24,'ab',clip 0 0 100 40)"},
    };
    for (const Case& c : cases) {
        FakeDevice dev;
        DrawCellText(dev, "ab", 40, 0, c.wrap, c.vert, c.horz, 0, 0, Rect(0, 0, 100, 40));
        ASSERT_FALSE(dev.Texts().empty()) << c.name;
        EXPECT_EQ(dev.Texts()[0], c.first) << c.name;
        // The background mode is transparent while drawing and restored afterwards.
        EXPECT_EQ(dev.calls.front(), "BkMode(1)") << c.name;
        EXPECT_EQ(dev.calls.back(), "BkMode(2)") << c.name;
    }

    // Two wrapped lines at the bottom of a 40-pixel cell: 8 and 24.
    FakeDevice two;
    // The 41-pixel cell has room for five characters, so the blank stays with "abcd". Two lines
    // take 32 of the 40 pixels, which leaves 8 above them.
    DrawCellText(two, "abcd efgh", 40, 0, true, vtaBottom, htaLeft, 0, 0, Rect(0, 0, 41, 40));
    EXPECT_EQ(two.Texts(), (V{"Text(0,8,'abcd ',clip 0 0 41 40)", "Text(0,24,'efgh',clip 0 24 41 40)"}));

    FakeDevice empty;
    // The 50 passed before the rectangle uses up its whole width. Drawing is given up before the
    // device is touched, so not even the background mode is logged.
    DrawCellText(empty, "ab", 40, 0, false, vtaTop, htaLeft, 0, 50, Rect(0, 0, 50, 40));
    EXPECT_TRUE(empty.calls.empty());
}

TEST(GDGLibDraw, SelectionHighlightAndColourRuns)
{
    FakeDevice dev;
    dev.color = 5;
    TEXTMETRIC tm = dev.Metrics();
    // Two characters from offset 2 are selected. The background is filled first, then the
    // highlight from 16 to 32, and the text last, since a later fill would cover it. The selection
    // splits the text into three runs, and the device gets its old colour 5 back.
    DrawSingleLineText(dev, tm, "abcdef", 0, vtaTop, htaLeft, 7, 9, 2, 2, 0, 0, Rect(0, 0, 100, 30),
                       0, 6);
    EXPECT_EQ(dev.calls, (V{"Fill(0,0,100,30)", "BkMode(1)", "ColorFill(16,0,32,16) c9",
                            "Text(0,0,'ab',c5,clip 0 0 100 16)", "Text(16,0,'cd',c7,clip 16 0 100 16)",
                            "Text(32,0,'ef',c5,clip 32 0 100 16)", "BkMode(2)"}));
    EXPECT_EQ(dev.color, 5);

    // A selected line break shows as a highlighted blank.
    FakeDevice brk;
    tm = brk.Metrics();
    // The selection holds just the "\n" at offset 2, and the whole blank standing for the break,
    // from 8 to 16, is highlighted.
    DrawSingleLineText(brk, tm, "a\r\nb", 0, vtaTop, htaLeft, 7, 9, 2, 1, 0, 0, Rect(0, 0, 100, 30),
                       0, 4);
    std::vector<std::string> fills;
    for (const std::string& c : brk.calls)
        if (c.rfind("ColorFill", 0) == 0)
            fills.push_back(c);
    EXPECT_EQ(fills, (V{"ColorFill(8,0,16,16) c9"}));

    // An italic font slants the highlight.
    FakeDevice italic;
    italic.italic = true;
    italic.overhang = 3;
    tm = italic.Metrics();
    // The overhang of 3 widens the filled area from 26 to 29. The top edge is moved right by 3
    // against the bottom edge, 13 to 28 over 10 to 25, with the right corners one pixel inside the
    // exclusive edge.
    FillSlantedBackground(italic, tm, Rect(10, 0, 26, 16), 9, Rect(0, 0, 100, 16));
    EXPECT_EQ(italic.calls, (V{"Fill(10,0,29,16)", "Polygon[13,0 28,0 25,15 10,15 ] c9 in(10,0,29,16)"}));
    FakeDevice upright;
    // Without an overhang a plain rectangle is enough, cut at the clip's right edge, 20.
    FillSlantedBackground(upright, upright.Metrics(), Rect(10, 0, 26, 16), 9, Rect(0, 0, 20, 16));
    EXPECT_EQ(upright.calls, (V{"ColorFill(10,0,20,16) c9"}));
}

TEST(GDGLibDraw, EditTextLinesAndScrolling)
{
    FakeDevice dev;
    TgdIntegerList list;
    BuildLineStarts(dev, "abcd efgh", 40, 0, list, true, htaLeft, 41);
    DrawEditText(dev, "abcd efgh", 40, true, vtaTop, htaLeft, 7, 9, 0, 0, &list, 1, 0, 0, 0,
                 Rect(0, 0, 41, 40));
    EXPECT_EQ(dev.Texts(), (V{"Text(0,0,'efgh',clip 0 0 41 16)"}));

    FakeDevice scrolled;
    list.Clear();
    list.Add(0);
    // Scrolled by two characters, the text starts with "c" at the left edge.
    DrawEditText(scrolled, "abcdef", 16, false, vtaTop, htaLeft, 7, 9, 0, 0, &list, 0, 2, 0, 0,
                 Rect(0, 0, 100, 16));
    EXPECT_EQ(scrolled.Texts(), (V{"Text(0,0,'cdef',clip 0 0 100 16)"}));

    FakeDevice right;
    // For right-aligned text the scroll position is the offset that stands at the right edge: 4
    // shows "abcd", ending at 67 + 32 = 99.
    DrawEditText(right, "abcdef", 16, false, vtaTop, htaRight, 7, 9, 0, 0, &list, 0, 4, 0, 0,
                 Rect(0, 0, 100, 16));
    EXPECT_EQ(right.Texts(), (V{"Text(67,0,'abcd',clip 0 0 100 16)"}));

    FakeDevice noList;
    // Without a list of line starts there are no lines to draw, so no text appears.
    DrawEditText(noList, "abc", 16, false, vtaTop, htaLeft, 7, 9, 0, 0, nullptr, 0, 0, 0, 0,
                 Rect(0, 0, 100, 16));
    EXPECT_TRUE(noList.Texts().empty());
}

} // namespace
