// Painting of laid-out text on the recording canvas: placement by rotation and vertical
// alignment, justification, the WYSIWYG advances and style runs.
#include "platform/core/CodePage.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/Gdi.h"
#include "report/rptGraphicUtils.h"
#include "report/rptMemoView.h"
#include "report/rptWideStrings.h"
#include "report/tests/DisplayList.h"

#include <numeric>

#include <gtest/gtest.h>

using rpttest::DisplayList;

TEST(UnitSpreading, DistributeUnitsPutsSingleUnitsInTheMiddleOfTheirRanges)
{
    struct Case {
        Integer size, count, step;
        std::vector<Integer> expected;
    };
    const std::vector<Case> cases = {
        {4, 0, 1, {0, 0, 0, 0}},  {4, 1, 1, {0, 1, 0, 0}},   {4, 2, 1, {1, 0, 1, 0}},
        {4, 3, 1, {1, 0, 1, 1}},  {4, 4, -1, {-1, -1, -1, -1}}, {5, 1, 1, {0, 1, 0, 0, 0}},
        {1, 1, 2, {2}},
    };
    for (const Case& c : cases) {
        std::vector<Integer> values(size_t(c.size), 0);
        DistributeUnits(values, 0, c.size - 1, c.step, c.count);
        EXPECT_EQ(values, c.expected) << c.size << " " << c.count;
    }
}

class TextPaint : public testing::Test {
protected:
    TextPaint()
    {
        font.SetPixelsPerInch(96);
        font.SetName("Arial");
        font.SetSize(10);
        font.SetColor(clBlack);
    }

    // Lays Text out in Rect (report units, scale 1) and paints it.
    std::vector<String> Paint(const WideString& text, const TRect& rect, Integer hAlign, Integer vAlign,
                              Integer rotation = 0, bool wysiwyg = true, bool lastLineContinues = false)
    {
        drawer.AssignFont(&font);
        drawer.Configure(true, true, rotation, wysiwyg, true, false, false);
        drawer.SetSpacing(0, 0, 0);
        drawer.SetGeometry(rect, rect, 1, 1, 1);
        TWideStrings lines;
        lines.SetText(text);
        drawer.LayOut(&lines);
        drawer.ClearParagraphMarks(false, lastLineContinues);
        list.Clear();
        drawer.Paint(&list.Canvas, hAlign, vAlign);
        return list.Calls({"font", "text"});
    }
    // The advances of the first text call.
    std::vector<Integer> Advances()
    {
        for (const plat::DrawCall& call : plat::RecordedCalls(list.Dc()))
            if (call.name == "ExtTextOutW")
                return call.values;
        return {};
    }
    // The device width of Text in the painting font (Arial 10 at 96 dpi: 13 pixels high).
    Integer DeviceWidth(const WideString& text)
    {
        TCanvas& c = list.Canvas;
        c.GetFont()->SetName("Arial");
        c.GetFont()->SetHeight(-13);
        c.GetFont()->SetStyle({});
        if (text.empty())
            return 0;
        SIZE size{};
        std::vector<Integer> extents(text.size());
        GetTextExtentExPointW(c.GetHandle(), text.data(), Integer(text.size()), 0, nullptr, extents.data(), &size);
        return size.cx;
    }

    TFont font;
    TrptDrawText drawer;
    DisplayList list;
};

// Each blank takes its share of the spare pixels, and the blanks numbered 0 to the
// remainder one more each.
TEST_F(TextPaint, JustificationSpreadsTheSpareWidthOverTheBlanks)
{
    const WideString text = u"ab cd ef gh";
    const Integer natural = DeviceWidth(text);
    const Integer blank = DeviceWidth(u" ");
    struct Case {
        Integer spare;
        Integer added[3];   // to the three blanks, in order
    };
    const Case cases[] = {{10, {4, 4, 3}}, {9, {4, 3, 3}}, {11, {4, 4, 4}}, {2, {1, 1, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spare);
        const TRect rect = Rect(0, 0, natural + c.spare, 40);
        ASSERT_EQ(Paint(text, rect, 3, 0, 0, true, true).size(), 2u);   // font and text
        const std::vector<Integer> advances = Advances();
        ASSERT_EQ(advances.size(), text.size());
        EXPECT_EQ(std::accumulate(advances.begin(), advances.end(), 0),
                  natural + c.added[0] + c.added[1] + c.added[2]);
        EXPECT_EQ(advances[2], blank + c.added[0]);
        EXPECT_EQ(advances[5], blank + c.added[1]);
        EXPECT_EQ(advances[8], blank + c.added[2]);
    }
    const TRect rect = Rect(0, 0, natural + 10, 40);

    // The last line of a paragraph, and a line without blanks, are left-aligned: they
    // keep the widths of the layout.
    for (const WideString& left : {text, WideString(u"abcdefgh")}) {
        const bool continues = left != text;
        const std::vector<String> calls = Paint(left, rect, 3, 0, 0, true, continues);
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[1].rfind("text 0,0 ", 0), 0u) << calls[1];
        const std::vector<Integer> a = Advances();
        EXPECT_LT(std::accumulate(a.begin(), a.end(), 0), natural + 10 - (continues ? 10 : 5));
    }
}

TEST_F(TextPaint, WysiwygAdvancesGiveTheLineItsLayoutWidth)
{
    const WideString text = u"Report units 0123456789";
    const TRect rect = Rect(0, 0, 400, 40);
    Paint(text, rect, 0, 0);
    const std::vector<Integer> advances = Advances();
    ASSERT_EQ(advances.size(), text.size());
    // The width at 600 dpi brought to the device (scale 1: 96 dpi).
    const Integer ideal = Integer(Round(drawer.TextWidth()));
    EXPECT_EQ(std::accumulate(advances.begin(), advances.end(), 0), ideal);

    // Without WYSIWYG the platform's own widths are used: no advances.
    Paint(text, rect, 0, 0, 0, false);
    EXPECT_TRUE(Advances().empty());
}

// A font of another charset draws the text as its code page holds it, as it was measured:
// "?" for each character the code page lacks, one outside the basic plane included, so
// the advances are those of the characters drawn.
TEST_F(TextPaint, AnotherCharsetDrawsWhatItMeasured)
{
    font.SetCharset(RUSSIAN_CHARSET);
    const struct {
        const char16_t* text;
        const char* drawn;
    } cases[] = {
        {u"a\U0001F600b \u4E2D", "'a??b ?'"},
        {u"['\u4E2D\u6587']", "'['?" "?']'"},
        {u"\u041F\u0440\u0438 1", nullptr},   // the code page's own letters
    };
    for (const auto& c : cases) {
        const WideString text = c.text;
        SCOPED_TRACE(WideToUtf8(text));
        const std::vector<String> calls = Paint(text, Rect(0, 0, 400, 40), 0, 0);
        ASSERT_EQ(calls.size(), 2u);
        if (c.drawn) {
            EXPECT_NE(calls[1].find(c.drawn), String::npos) << calls[1];
        }
        const std::vector<Integer> advances = Advances();
        ASSERT_EQ(advances.size(), text.size());
        EXPECT_EQ(std::accumulate(advances.begin(), advances.end(), 0), Integer(Round(drawer.TextWidth())));
    }
}

TEST_F(TextPaint, EveryLineIsPaintedAtItsWidthInTheMeasuringFontItIsPaintedWith)
{
    struct Case {
        const char16_t* text;
        Integer width;       // of the rectangle, report units
        bool boldAfterLayout;  // the measuring font turned bold between layout and painting
    };
    const std::vector<Case> cases = {
        {u"Total 258.24", 400, false},
        {u"<b>Total 258.24</b>", 400, false},
        {u"Total <b>258.24</b>", 400, false},
        {u"Total 258.24", 400, true},
        {u"one two three four five six seven eight nine ten", 90, false},
        {u"short\r\nanother paragraph", 400, false},
    };
    for (const Case& c : cases) {
        drawer.AssignFont(&font);
        drawer.Configure(true, true, 0, true, true, false, false);
        drawer.SetSpacing(0, 0, 0);
        drawer.SetGeometry(Rect(0, 0, c.width, 200), Rect(0, 0, c.width, 200), 1, 1, 1);
        TWideStrings lines;
        lines.SetText(c.text);
        drawer.LayOut(&lines);
        if (c.boldAfterLayout)
            drawer.GetCanvas()->GetFont()->SetStyle({fsBold});
        // Each line's width at 600 dpi in the font it starts in, brought to the device.
        Integer expected = 0;
        for (Integer i = 0; i < drawer.GetLines()->Count(); ++i) {
            TCanvas* measuring = drawer.GetCanvas();
            const TFontStyles style = measuring->GetFont()->GetStyle();
            std::vector<Integer> widths;
            const Integer f = drawer.GetTags().MeasureCharacters(measuring, drawer.GetLines()->GetStrings(i),
                                                                 drawer.GetTags()[i], 0, false, widths);
            measuring->GetFont()->SetStyle(style);
            expected += Integer(Round(f / (600.0 / 96.0)));
        }
        list.Clear();
        drawer.Paint(&list.Canvas, 0, 0);
        Integer painted = 0;
        for (const plat::DrawCall& call : plat::RecordedCalls(list.Dc()))
            if (call.name == "ExtTextOutW")
                painted = std::accumulate(call.values.begin(), call.values.end(), painted);
        EXPECT_EQ(painted, expected) << String(WideToUtf8(c.text));
        EXPECT_GT(painted, 0);
    }
}

TEST_F(TextPaint, RotationPlacesTheBlockAtItsStartingCorner)
{
    struct Case {
        Integer rotation, vAlign;
        const char* expected;
        Integer escapement;
    };
    // Rectangle (10, 20)-(110, 70); one line of Arial 10, whose block is 13 pixels high
    // (83 at 600 dpi).
    const std::vector<Case> cases = {
        {0, 0, "text 10,20 'AB'", 0},      {0, 1, "text 10,57 'AB'", 0},
        {90, 0, "text 10,70 'AB'", 900},   {90, 1, "text 97,70 'AB'", 900},
        {90, 2, "text 54,70 'AB'", 900},   {180, 0, "text 110,70 'AB'", 1800},
        {270, 0, "text 110,20 'AB'", 2700}, {-90, 0, "text 110,20 'AB'", 2700},
        // Slanted: the line takes the width left beside the block, 128 at 45 degrees, and
        // starts that far below the top, rising to the right (below a rectangle this low).
        {45, 0, "text 10,111 'AB'", 450},
    };
    for (const Case& c : cases) {
        const std::vector<String> calls = Paint(u"AB", Rect(10, 20, 110, 70), 0, c.vAlign, c.rotation);
        ASSERT_EQ(calls.size(), 2u) << c.rotation;
        EXPECT_EQ(calls[0], "font -13 400 " + std::to_string(c.escapement) + " Arial") << c.rotation;
        EXPECT_EQ(calls[1].substr(0, calls[1].find(" [")), c.expected) << c.rotation << " " << c.vAlign;
    }
}

TEST_F(TextPaint, StyleRunsSwitchFontsAndSubscriptsDropBelowTheLine)
{
    // "a" plain, "b" bold, "2" a subscript (two thirds of 10 points, 7 pixels down).
    const std::vector<String> calls = Paint(u"a<b>b</b><sub>2</sub>", Rect(0, 0, 200, 40), 0, 0, 0, false);
    const Integer a = DeviceWidth(u"a");
    list.Canvas.GetFont()->SetStyle({fsBold});
    SIZE size{};
    Integer extent = 0;
    GetTextExtentExPointW(list.Canvas.GetHandle(), u"b", 1, 0, nullptr, &extent, &size);
    const Integer b = size.cx;
    const std::vector<String> expected = {
        "font -13 400 0 Arial", "text 0,0 'a'", "font -13 700 0 Arial", "text " + std::to_string(a) + ",0 'b'",
        "font -9 400 0 Arial",  "text " + std::to_string(a + b) + ",7 '2'",
    };
    EXPECT_EQ(calls, expected);
}

TEST_F(TextPaint, OnAPrinterTextIsSizedByTheDeviceResolutionAndThePrintScale)
{
    struct Case {
        Integer dpi;
        Extended printScale;
        const char* font;
    };
    // 10 points: 83 pixels at 600 dpi, 42 at 300; a page printed at half its size
    // halves them.
    const std::vector<Case> cases = {
        {600, 1, "font -83 400 0 Arial"}, {300, 1, "font -42 400 0 Arial"}, {600, 0.5, "font -42 400 0 Arial"}};
    for (const Case& c : cases) {
        list.ActAsPrinter(c.dpi);
        const Extended scale = c.dpi / 96.0 * c.printScale;
        drawer.AssignFont(&font);
        drawer.Configure(true, false, 0, true, true, false, false);
        drawer.SetSpacing(0, 0, 0);
        drawer.SetGeometry(Rect(0, 0, 200, 40), Rect(0, 0, Integer(200 * scale), Integer(40 * scale)), scale, scale,
                           c.printScale);
        TWideStrings lines;
        lines.SetText(u"Total");
        drawer.LayOut(&lines);
        list.Clear();
        drawer.Paint(&list.Canvas, 0, 0);
        const std::vector<String> calls = list.Calls({"font"});
        ASSERT_FALSE(calls.empty()) << c.dpi;
        EXPECT_EQ(calls.front(), c.font) << c.dpi << " " << c.printScale;
    }
}

TEST_F(TextPaint, OnAPrinterEveryCharacterAdvancesByItsWidthThere)
{
    struct Case {
        Integer dpi;
        Extended printScale;
        Extended charSpacing;   // report units
        // The layout at 600 dpi is the printer's own: the advances are the printer's widths
        // exactly; elsewhere the difference to the layout width is spread, at most a pixel
        // a character.
        bool exact;
    };
    const std::vector<Case> cases = {
        {600, 1, 0, true}, {600, 1, 1, true}, {300, 1, 0, false}, {600, 0.5, 0, false}, {300, 1, 1, false}};
    const WideString text = u"Wil lWWW iii 1.5";
    for (const Case& c : cases) {
        list.ActAsPrinter(c.dpi);
        const Extended scale = c.dpi / 96.0 * c.printScale;
        drawer.AssignFont(&font);
        drawer.Configure(true, false, 0, true, true, false, false);
        drawer.SetSpacing(0, c.charSpacing, 0);
        drawer.SetGeometry(Rect(0, 0, 400, 40), Rect(0, 0, Integer(400 * scale), Integer(40 * scale)), scale, scale,
                           c.printScale);
        TWideStrings lines;
        lines.SetText(text);
        drawer.LayOut(&lines);
        list.Clear();
        drawer.Paint(&list.Canvas, 0, 0);
        const std::vector<Integer> advances = Advances();
        ASSERT_EQ(advances.size(), text.size()) << c.dpi;

        // Each character's width on the printer in the font the line was drawn in.
        TCanvas& printer = list.Canvas;
        printer.GetFont()->SetStyle({});
        std::vector<Integer> ends(text.size());
        SIZE size{};
        GetTextExtentExPointW(printer.GetHandle(), text.data(), Integer(text.size()), 0, nullptr, ends.data(), &size);
        const Integer spacing = Integer(Round(c.charSpacing * scale));
        for (size_t i = 0; i < text.size(); ++i) {
            const Integer width = ends[i] - (i ? ends[i - 1] : 0) + spacing;
            if (c.exact)
                EXPECT_EQ(advances[i], width) << c.dpi << " " << c.printScale << " " << c.charSpacing << " at " << i;
            else
                EXPECT_LE(std::abs(advances[i] - width), 1)
                    << c.dpi << " " << c.printScale << " " << c.charSpacing << " at " << i;
        }
    }
}

TEST(MemoDrawing, AnActiveHighlightPaintsItsColourAndTheObjectKeepsItsOwn)
{
    TrptMemoView memo(nullptr);
    memo.SetBounds(10, 10, 100, 20);
    memo.SetText(u"due");
    memo.SetColor(clLime);
    memo.GetHighlight()->SetColor(clYellow);
    memo.GetHighlight()->GetFont()->SetColor(clRed);
    for (bool active : {false, true}) {
        memo.GetHighlight()->SetActive(active);
        DisplayList list;
        memo.Draw(&list.Canvas, 1, 1, 0, 0);
        const std::vector<String> fills = list.Calls({"FillRect"});
        ASSERT_EQ(fills.size(), 1u) << active;
        EXPECT_EQ(fills[0], active ? "FillRect(10,10,110,30,65535)" : "FillRect(10,10,110,30,65280)");
        EXPECT_EQ(memo.GetColor(), clLime);
    }
}
