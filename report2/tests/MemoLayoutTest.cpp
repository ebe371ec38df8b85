// Text layout and drawing: line widths, trailing blanks, justification, tags, the spread
// of widths at another scale, print mode and the five rotations.
#include "ReportTesting.h"

#include "platform/core/Format.h"
#include "platform/core/StringList.h"
#include "platform/gfx/Bitmap.h"
#include "report2/objects/R2_Memo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

using r2test::RecordingCanvas;
using r2test::TestReport;

namespace {

// The width of a text in a text object's font at a size, measured as the layout does.
Integer WidthOf(TR2MemoView* Memo, const String& Text, Integer Size = 0)
{
    TBitmap bitmap;
    bitmap.SetSize(8, 8);
    TFont font;
    font.Assign(Memo->GetFont());
    if (Size)
        font.SetSize(Size);
    HDC dc = bitmap.GetCanvas()->GetHandle();
    HFONT handle = Memo->CreateRotatedFont(&font, 0, 0);
    HGDIOBJ old = SelectObject(dc, handle);
    SIZE size{};
    GetTextExtentPoint32(dc, Text.data(), Integer(Text.size()), &size);
    SelectObject(dc, old);
    DeleteObject(handle);
    return size.cx;
}

// The text calls of a draw: position, text and the font's escapement and height.
struct TextCall {
    Int64 x, y;
    String text;
    LONG escapement, height;
    std::vector<Integer> advances;
};

std::vector<TextCall> TextCalls(const RecordingCanvas& Out)
{
    std::vector<TextCall> calls;
    LONG escapement = 0, height = 0;   // of the font selected last
    for (const plat::DrawCall& call : Out.All()) {
        if (call.name == "SelectFont") {
            height = LONG(call.args[0]);
            escapement = LONG(call.args[2]);
        } else if (call.name == "ExtTextOut") {
            calls.push_back(TextCall{call.args[0], call.args[1], call.text, escapement, height, call.values});
        }
    }
    return calls;
}

// A text object drawn during a run at (20, 10), 200 x 100 pixels, without frames.
struct LayoutFixture {
    LayoutFixture()
    {
        T.Report->OutputMode = 2;
        Memo = T.Add<TR2MemoView>(20, 10, 200, 100);
    }
    // Lays the lines out and measures them as a preparation does, then draws.
    std::vector<TextCall> Draw(const String& Text)
    {
        Memo->GetMemo1()->SetText(Text);
        Memo->BeginDraw();
        Memo->LayoutText();
        Memo->GetMemo1()->Assign(*Memo->GetLayoutLines());
        Memo->MeasureLines(T.Report->MeasureCanvas());
        Memo->EndDraw();
        Memo->GetMemo()->Assign(*Memo->GetMemo1());
        Out.Clear();
        Memo->Draw(&Out.Canvas);
        return TextCalls(Out);
    }
    TestReport T;
    TR2MemoView* Memo;
    RecordingCanvas Out;
};

TEST(Report2Layout, LineWidthsOfEmptyLinesAndTrailingBlanks)
{
    LayoutFixture f;
    f.Memo->GetMemo1()->SetText("\r\nab   ");
    f.Memo->MeasureLines(f.T.Report->MeasureCanvas());
    ASSERT_EQ(f.Memo->LineWidths.size(), 2u);
    EXPECT_EQ(f.Memo->LineWidths[0], WidthOf(f.Memo, "gM"));
    EXPECT_EQ(f.Memo->LineWidths[1], WidthOf(f.Memo, "ab   "));
    EXPECT_EQ(f.Memo->GetMemo1()->Get(1), "ab   ");   // kept without word wrap
    // Arial 10 points is 13 pixels high; two lines with a spacing of 2 between them.
    EXPECT_EQ(f.Memo->TextHeight, 2 * 13 + 2);

    f.Memo->SetFlag(r2fWordWrap, true);
    f.Memo->MeasureLines(f.T.Report->MeasureCanvas());
    EXPECT_EQ(f.Memo->GetMemo1()->Get(1), "ab");       // stored without the blanks
    EXPECT_EQ(f.Memo->LineWidths[1], WidthOf(f.Memo, "ab   "));
}

TEST(Report2Layout, WordWrapFitsTheWidthBetweenTheGaps)
{
    LayoutFixture f;
    f.Memo->SetFlag(r2fWordWrap, true);
    f.Memo->SetSpWidth(WidthOf(f.Memo, "alpha beta ") + 4);   // the text and two 2-pixel gaps
    f.Draw("alpha beta gamma");
    EXPECT_EQ(f.Memo->GetLayoutLines()->GetText(), "alpha beta \r\ngamma\r\n");
    EXPECT_EQ(f.Memo->LineHeight, 15);
    EXPECT_EQ(f.Memo->TextHeight, 28);

    // Auto width makes the object as wide as its text.
    f.Memo->SetFlag(r2fWordWrap, false);
    f.Memo->SetFlag(r2fAutoWidth, true);
    f.Memo->GetMemo1()->SetText("alpha");
    f.Memo->LayoutText();
    EXPECT_EQ(f.Memo->spWidth(), WidthOf(f.Memo, "alpha") + 4);
}

TEST(Report2Layout, AlignmentsAndJustification)
{
    LayoutFixture f;
    const Integer w = WidthOf(f.Memo, "abc");
    const TRect r{20, 10, 221, 111};   // DrawRect: no frames, one past the edges
    const struct {
        TR2HAlign align;
        TR2VAlign valign;
        Int64 x, y;
    } cases[] = {
        {rmhLeft, rmvTop, r.Left + 2, r.Top + 2},
        {rmhRight, rmvTop, r.Right - 2 - w, r.Top + 2},
        {rmhCenter, rmvCenter, r.Left + (r.Right - r.Left - w) / 2, r.Top + (r.Bottom - r.Top - 13) / 2},
        {rmhLeft, rmvBottom, r.Left + 2, r.Bottom - 2 - 13},
    };
    for (const auto& c : cases) {
        f.Memo->HAlign = c.align;
        f.Memo->VAlign = c.valign;
        const auto calls = f.Draw("abc");
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].x, c.x) << int(c.align) << "/" << int(c.valign);
        EXPECT_EQ(calls[0].y, c.y) << int(c.align) << "/" << int(c.valign);
    }

    // Justified: character by character with the spare width spread between them; a line
    // of one character is drawn plainly.
    f.Memo->HAlign = rmhEuqal;
    f.Memo->VAlign = rmvTop;
    auto calls = f.Draw("abc");
    ASSERT_EQ(calls.size(), 3u);
    const Integer extra = (r.Right - r.Left - w - 4) / 2;
    EXPECT_EQ(calls[0].x, r.Left + 2);
    EXPECT_EQ(calls[1].x, r.Left + 2 + WidthOf(f.Memo, "a") + extra);
    EXPECT_EQ(calls[2].x, calls[1].x + WidthOf(f.Memo, "b") + extra);
    calls = f.Draw("x");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text, "x");
}

TEST(Report2Layout, TagsPrintSmallRaisedText)
{
    LayoutFixture f;
    f.Memo->SetFlag(r2fMangeTag, true);
    f.Memo->HAlign = rmhRight;
    const auto calls = f.Draw("x~2|y");
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1].text, "2");
    EXPECT_EQ(calls[0].height, -13);
    EXPECT_EQ(calls[1].height, -8);   // half of 10 points, at least 6: 5 -> 6 points
    EXPECT_EQ(calls[2].height, -13);
    const Integer wx = WidthOf(f.Memo, "x"), w2 = WidthOf(f.Memo, "2", 6), wy = WidthOf(f.Memo, "y");
    EXPECT_EQ(calls[0].x, 221 - 2 - (wx + w2 + wy));
    EXPECT_EQ(calls[1].x, calls[0].x + wx);
    EXPECT_EQ(calls[2].x, calls[1].x + w2);
    EXPECT_EQ(calls[1].y, calls[0].y);   // raised: the same top, a smaller size

    const auto lowered = f.Draw("H_2|O");
    ASSERT_EQ(lowered.size(), 3u);
    EXPECT_EQ(lowered[1].y, lowered[0].y + 7);   // 10 / 2 + 2 points lower
}

TEST(Report2Layout, DistributeWidthSpreadsTheDifference)
{
    const struct {
        std::vector<Integer> advances;
        Integer target, actual;
        std::vector<Integer> spread;
    } cases[] = {
        {{5, 5, 5, 5}, 28, 20, {7, 7, 7, 7}},
        {{5, 5, 5, 5}, 22, 20, {6, 5, 6, 5}},
        {{5, 5, 5, 5}, 25, 20, {7, 6, 6, 6}},
        {{5, 5, 5, 5}, 17, 20, {4, 4, 4, 5}},
        {{5, 5, 5}, 20, 15, {7, 7, 6}},
        {{}, 10, 0, {}},
        // Differences beyond the 32-bit range (widths at its ends).
        {{55, 55}, INT32_MIN, 110, {-1073741824, -1073741824}},
        {{-2, -3}, INT32_MAX, -5, {1073741824, 1073741823}},
    };
    for (const auto& c : cases) {
        std::vector<Integer> advances = c.advances;
        DistributeWidth(advances.data(), Integer(advances.size()), c.target, c.actual);
        EXPECT_EQ(advances, c.spread) << c.target << " over " << c.advances.size();
        EXPECT_EQ(std::accumulate(advances.begin(), advances.end(), Int64(0)) -
                      std::accumulate(c.advances.begin(), c.advances.end(), Int64(0)),
                  c.advances.empty() ? 0 : Int64(c.target) - c.actual);
    }
}

TEST(Report2Layout, ALineDrawnAtTwiceTheScaleKeepsTwiceItsWidth)
{
    LayoutFixture f;
    f.Draw("The quick brown fox");
    const Integer stored = f.Memo->LineWidths[0];
    f.Memo->ScaleX = f.Memo->ScaleY = 2;
    f.Out.Clear();
    f.Memo->Draw(&f.Out.Canvas);
    const auto calls = TextCalls(f.Out);
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(calls[0].advances.size(), String("The quick brown fox").size());
    EXPECT_EQ(std::accumulate(calls[0].advances.begin(), calls[0].advances.end(), 0), 2 * stored);
}

TEST(Report2Layout, PrintModeStopsAtTheBottomEdge)
{
    LayoutFixture f;
    f.Memo->SetSpHeight(2 + 3 * 15);   // room for three lines of 15 pixels
    f.Memo->GetMemo1()->SetText("1\r\n2\r\n3\r\n4\r\n5");
    f.Memo->MeasureLines(f.T.Report->MeasureCanvas());
    f.Memo->PrintMode = true;
    f.Memo->Canvas = &f.Out.Canvas;
    f.Memo->BeginDraw();
    f.Memo->DrawText();
    f.Memo->EndDraw();
    EXPECT_EQ(f.Memo->LinesDrawn, 3);
    EXPECT_EQ(TextCalls(f.Out).size(), 3u);
}

TEST(Report2Layout, RotationsTurnTheFontAndStartAtTheirCorners)
{
    LayoutFixture f;
    const TRect r{20, 10, 221, 111};
    const struct {
        TR2RotationType rotation;
        LONG escapement;
        Int64 x, y;           // the first character's place, aligned left and top
        size_t calls;         // whole lines, or one call per character
    } cases[] = {
        {rmrtNone, 0, r.Left + 2, r.Top + 2, 1},
        {rmrt90, 900, r.Left + 2, r.Bottom - 2, 1},
        {rmrt270, -900, r.Right - 2, r.Top + 2, 1},
        {rmrt180, 0, r.Right - 2 - 13, r.Top + 2, 2},
        {rmrt360, 900, r.Left + 2, r.Top + 2 + 13, 2},
    };
    for (const auto& c : cases) {
        f.Memo->RotationType = c.rotation;
        const auto calls = f.Draw("ab");
        ASSERT_EQ(calls.size(), c.calls) << int(c.rotation);
        EXPECT_EQ(calls[0].escapement, c.escapement) << int(c.rotation);
        EXPECT_EQ(calls[0].x, c.x) << int(c.rotation);
        EXPECT_EQ(calls[0].y, c.y) << int(c.rotation);
    }
}

// A line spacing far beyond a page, set in memory: the sums of the line steps stay in
// range however the text turns or wraps, and every line is still drawn.
TEST(Report2Layout, ALineSpacingBeyondAPageDoesNotOverflow)
{
    LayoutFixture f;
    f.Memo->LineSpacing = INT32_MAX / 2;
    for (const bool wrap : {false, true}) {
        f.Memo->SetFlag(r2fWordWrap, wrap);
        for (const TR2RotationType rotation : {rmrtNone, rmrt90, rmrt270, rmrt180, rmrt360}) {
            SCOPED_TRACE(Format("rotation %d, wrap %d", {Integer(rotation), Integer(wrap)}));
            f.Memo->RotationType = rotation;
            f.Memo->NeedsLayout = true;
            const auto calls = f.Draw("1\r\n2\r\n3");
            EXPECT_EQ(calls.size(), 3u);
            EXPECT_EQ(f.Memo->LinesDrawn, 3);
        }
    }
}

TEST(Report2Layout, StackedChineseTextRunsInColumnsFromRightToLeft)
{
    LayoutFixture f;
    f.Memo->GetFont()->SetName("宋体");
    f.Memo->RotationType = rmrt180;
    const auto calls = f.Draw("报表\r\n数据");
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].text, "报");
    EXPECT_EQ(calls[1].text, "表");
    EXPECT_EQ(calls[0].x, calls[1].x);          // one column, upright characters
    EXPECT_GT(calls[1].y, calls[0].y);
    EXPECT_EQ(calls[0].escapement, 0);
    EXPECT_EQ(calls[2].text, "数");
    EXPECT_EQ(calls[2].x, calls[0].x - 15);     // the next line is the next column to the left
    EXPECT_EQ(calls[2].y, calls[0].y);
}

// Lines as long, or fonts as large, as a page allows and more: one line of a few hundred
// thousand characters, or of large ones, is wider than the text engine lays out in one
// piece. It measures its characters' widths added up, and drawn right-aligned, level or
// turned, it starts that width before the edge (the sanitizers watch the sums).
TEST(Report2Layout, LongLinesAndLargeFontsKeepTheirWidths)
{
    const struct {
        Integer size, count;
        Double scale;
    } cases[] = {{10, 200000, 1},   {10, 100000, 2},          {72, 25000, 1}, {200, 10000, 1},
                 {2000, 1000, 1},   {R2MaxFontSize, 190000, 1}, {R2MaxFontSize, 100000, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(Format("%d characters at %d points, scale %g", {c.count, c.size, c.scale}));
        LayoutFixture f;
        f.Memo->GetFont()->SetSize(c.size);
        f.Memo->HAlign = rmhRight;
        const String line(size_t(c.count), 'W');
        auto calls = f.Draw(line);
        // Beyond the integer range a width stops at its largest value.
        const Int64 width = ClampToInteger(Int64(c.count) * WidthOf(f.Memo, "W", c.size));
        ASSERT_EQ(f.Memo->LineWidths.size(), 1u);
        EXPECT_EQ(f.Memo->LineWidths[0], width);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].x, f.Memo->DrawRect.Right - 2 - width);

        const Int64 scaled = ClampToInteger(Round(width * c.scale));
        f.Memo->ScaleX = f.Memo->ScaleY = c.scale;
        for (const TR2RotationType rotation : {rmrtNone, rmrt90}) {
            f.Memo->RotationType = rotation;
            f.Out.Clear();
            f.Memo->Draw(&f.Out.Canvas);
            calls = TextCalls(f.Out);
            ASSERT_EQ(calls.size(), 1u);
            const TRect& r = f.Memo->DrawRect;
            const Integer gap = Integer(2 * c.scale);
            if (rotation == rmrtNone) {
                EXPECT_EQ(calls[0].x, ClampToInteger(r.Right - gap - scaled));
            } else {
                EXPECT_EQ(calls[0].y, ClampToInteger(r.Top + gap + scaled));
            }
            if (c.scale != 1 && scaled < INT32_MAX) {   // at the limit it is the natural width too
                ASSERT_EQ(calls[0].advances.size(), size_t(c.count));
                EXPECT_EQ(std::accumulate(calls[0].advances.begin(), calls[0].advances.end(), Int64(0)), scaled);
                EXPECT_GT(*std::min_element(calls[0].advances.begin(), calls[0].advances.end()), 0);
            }
        }
    }
}

// A stored line width at either end of the 32-bit range, and the largest character
// spacing a file holds over a long line: the characters are spread or stepped in range.
TEST(Report2Layout, StoredWidthsAndSpacingAtTheEndsOfTheRangeDraw)
{
    for (const Integer stored : {INT32_MIN, -2000000000, INT32_MAX}) {
        SCOPED_TRACE(stored);
        LayoutFixture f;
        f.Draw("WWWWWWWWWW");
        f.Memo->LineWidths[0] = stored;
        f.Out.Clear();
        f.Memo->Draw(&f.Out.Canvas);
        const auto calls = TextCalls(f.Out);
        ASSERT_EQ(calls.size(), 1u);
        ASSERT_EQ(calls[0].advances.size(), 10u);
        EXPECT_EQ(std::accumulate(calls[0].advances.begin(), calls[0].advances.end(), Int64(0)), stored);
    }
    LayoutFixture f;
    f.Memo->CharacterSpacing = R2MaxPageLines;
    f.Memo->HAlign = rmhRight;
    const auto calls = f.Draw(String(200000, 'W'));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].x, f.Memo->DrawRect.Right - 2 - f.Memo->LineWidths[0]);
}

// Shrinking the font to the object's width ends at the largest size at which every line
// fits, from any size up to the largest a page holds.
TEST(Report2Layout, ShrinkingToTheWidthEndsAtTheLargestSizeThatFits)
{
    const struct {
        Integer size;
        const char* text;
    } cases[] = {{R2MaxFontSize, "Total 12.50"}, {72, "Total 12.50\r\nW"}, {72, "Wide\r\nThe widest line"},
                 {10, "ab"}, {5000, "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(Format("%s from %d points", {c.text, c.size}));
        LayoutFixture f;
        f.Memo->ScaleFontType = rmstByWidth;
        f.Memo->GetFont()->SetSize(c.size);
        f.Memo->GetMemo1()->SetText(c.text);
        f.Memo->LayoutText();
        const Integer size = f.Memo->GetFont()->GetSize();
        const Integer available = 200 - 2 * 2;
        Integer widest = 0, widestAbove = 0;
        TStringList lines;
        lines.SetText(c.text);
        for (Integer i = 0; i < lines.Count(); ++i) {
            widest = Max(widest, WidthOf(f.Memo, lines.Get(i), size));
            widestAbove = Max(widestAbove, WidthOf(f.Memo, lines.Get(i), size + 1));
        }
        EXPECT_LE(widest, available);
        if (size < c.size) {
            EXPECT_GT(widestAbove, available);
        }
        EXPECT_GT(size, 0);
    }
}

}  // namespace
