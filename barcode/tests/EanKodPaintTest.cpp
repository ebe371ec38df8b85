#include "barcode/EanKod.h"
#include "barcode/EncoderParts.h"
#include "barcode/tests/SymbolReader.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/Png.h"
#include "platform/testmain/TestPaths.h"
#include "platform/ui/testing/TestRobot.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>


namespace {

using plat::test::Picture;
using plat::test::PlatformScope;
using bctest::KeepPicture;
using bctest::Sheet;

constexpr uint32_t kPaper = 0xFFFFFF, kBlack = 0x000000;

// The rows of column x that are black, as [first, last + 1); {0, 0} when none.
std::pair<Integer, Integer> DarkSpan(const Picture& pic, Integer x)
{
    Integer first = -1, last = -1;
    for (Integer y = 0; y < pic.height; ++y)
        if (pic.At(x, y) == kBlack) {
            if (first < 0) first = y;
            last = y;
        }
    return first < 0 ? std::make_pair(0, 0) : std::make_pair(first, last + 1);
}

TEST(BarcodeDrawing, FillRotatedRectCoversExactlyTheTurnedRectangle)
{
    // The rectangle (4, 6)-(10, 9) turned about (10, 10).
    struct Case { Integer angle; TRect expected; };
    const Case cases[] = {
        {0, {4, 6, 10, 9}}, {90, {6, 10, 9, 16}}, {180, {10, 11, 16, 14}}, {270, {11, 4, 14, 10}},
        {-90, {11, 4, 14, 10}},
    };
    for (const Case& c : cases) {
        Sheet sheet(20, 20);
        sheet.Canvas()->GetBrush()->SetColor(clBlack);
        FillRotatedRect(sheet.Canvas(), Rect(4, 6, 10, 9), Point(10, 10), c.angle);
        const Picture pic = sheet.Pixels();
        for (Integer y = 0; y < 20; ++y)
            for (Integer x = 0; x < 20; ++x)
                ASSERT_EQ(pic.At(x, y), PtInRect(c.expected, Point(x, y)) ? kBlack : kPaper)
                    << "angle " << c.angle << " at " << x << "," << y;
    }
}

TEST(BarcodeDrawing, RotateAboutCentreTurnsCounterClockwiseOnTheScreen)
{
    struct Case { Integer angle; TPoint expected; };
    const Case cases[] = {
        {0, {13, 10}}, {90, {10, 7}}, {180, {7, 10}}, {270, {10, 13}}, {-90, {10, 13}}, {360, {13, 10}},
        {60, {12, 7}},   // (1.5000000000000004, -2.598...) rounded
    };
    for (const Case& c : cases)
        EXPECT_EQ(RotateAboutCentre(Point(13, 10), Point(10, 10), c.angle), c.expected) << c.angle;
}

TEST(BarcodeDrawing, TextOutRotatedWritesAtTheTurnedPointWithTheEscapement)
{
    const HDC dc = plat::CreateRecordingDC(200, 100);
    {
        TCanvas canvas;
        canvas.SetHandle(dc);
        canvas.GetFont()->SetName("Arial");
        canvas.GetFont()->SetSize(12);
        canvas.GetFont()->SetStyle({fsBold});
        MakeRotatedFont(canvas.GetFont(), 90);
        plat::ClearRecordedCalls(dc);
        TextOutRotated(&canvas, 20, 30, "12", 90, Point(50, 50));
        String font, text;
        for (const plat::DrawCall& call : plat::RecordedCalls(dc)) {
            if (call.name == "SelectFont") font = call.ToString();
            if (call.name == "ExtTextOut") text = call.ToString();
        }
        EXPECT_EQ(font, "SelectFont(-16,700,900,'Arial')");
        EXPECT_EQ(text.substr(0, text.find(',', text.find(',') + 1)), "ExtTextOut(30,80");
        EXPECT_NE(text.find("'12'"), String::npos) << text;
        canvas.SetHandle(nullptr);
    }
    DeleteDC(dc);
    EXPECT_EQ(StripControlChars(String("a\tb\x01" "c\x1f" " d")), "abc d");
}

TEST(BarcodeDrawing, BarRunsTakeTheHeightOfTheirLastColumn)
{
    PlatformScope platform;
    // A 40-pixel-high strip with a digit line 10 pixels high.
    struct Case {
        const char* name;
        TTypBarCode type;
        bool startStopLines, showLabels;
        const char* pixels;
        std::vector<std::pair<Integer, std::pair<Integer, Integer>>> spans;   // column: rows
    };
    const Case cases[] = {
        // "1222" is one bar that ends in a guard; "2221" a guard and a one-pixel bar.
        {"guards", bcEan13, true, true, "0122200222100", {{1, {0, 40}}, {4, {0, 40}}, {7, {0, 40}}, {9, {0, 40}},
                                                         {10, {0, 30}}, {5, {0, 0}}}},
        {"no guards", bcEan13, false, true, "022210", {{1, {0, 30}}, {4, {0, 30}}}},
        {"UPC guards stop halfway", bcUPCA, true, true, "0210", {{1, {0, 35}}, {2, {0, 30}}}},
        {"no labels", bcEan13, true, false, "01030", {{1, {0, 40}}, {3, {0, 30}}}},
        // The add-on's digits stand above its bars.
        {"add-on", bcEan13, true, true, "010X10", {{1, {0, 30}}, {4, {10, 30}}}},
        {"postal", bcPostNet, true, true, "0D0H0M0S0V01",
         {{1, {13, 40}}, {3, {0, 27}}, {5, {20, 40}}, {7, {13, 27}}, {9, {0, 40}}, {11, {0, 40}}}},
    };
    for (const Case& c : cases) {
        TEan ean(nullptr);
        ean.SetTypBarCode(c.type);
        ean.SetStartStopLines(c.startStopLines);
        ean.SetShowLabels(c.showLabels);
        Sheet sheet(16, 40);
        sheet.Canvas()->GetBrush()->SetColor(clBlack);
        PaintBarRuns(sheet.Canvas(), c.pixels, Rect(0, 0, 16, 40), &ean, 10, Point(8, 20));
        const Picture pic = sheet.Pixels();
        for (const auto& [x, rows] : c.spans) EXPECT_EQ(DarkSpan(pic, x), rows) << c.name << " column " << x;
    }
}

TEST(BarcodeDrawing, TouchingBarsOfOneHeightAreOneShape)
{
    // Four one-pixel bars, a guard, two one-pixel bars: three shapes, not seven, while the
    // first bar still counts one pixel wide.
    const HDC dc = plat::CreateRecordingDC(20, 40);
    {
        TCanvas canvas;
        canvas.SetHandle(dc);
        TEan ean(nullptr);
        ean.SetTypBarCode(bcEan13);
        ean.SetStartStopLines(true);
        ean.SetShowLabels(true);
        plat::ClearRecordedCalls(dc);
        const TBarRuns runs = PaintBarRuns(&canvas, "01111022201100", Rect(0, 0, 20, 40), &ean, 10, Point(10, 20));
        std::vector<String> shapes;
        for (const plat::DrawCall& call : plat::RecordedCalls(dc))
            if (call.name == "Polygon") shapes.push_back(call.ToString());
        EXPECT_EQ(shapes.size(), 3u);
        EXPECT_EQ(runs.FirstWidth, 1);
        EXPECT_EQ(runs.LastBottom, 10);
        canvas.SetHandle(nullptr);
    }
    DeleteDC(dc);
}

// Paints the control into a box of the symbol's size turned by its angle, with white
// space around it, as a reader would see it.
Picture PaintSymbol(TEan& ean, Integer symbolWidth, Integer symbolHeight)
{
    const bool across = ean.GetAngle() % 180 != 0;
    const Integer w = across ? symbolHeight : symbolWidth, h = across ? symbolWidth : symbolHeight;
    Sheet sheet(w + 80, h + 80);
    PaintBarcode(sheet.Canvas(), Bounds(40, 40, w, h), &ean);
    return sheet.Pixels();
}

TEST(BarcodeReadBack, PaintedSymbolsDecodeToTheirText)
{
    PlatformScope platform;
    struct Case {
        TTypBarCode type;
        const char* text;
        const char* decoded;
        const char* format;
    };
    const Case cases[] = {
        {bcEan13, "2000123012341", "2000123012346", "EAN-13"},   // the estimate's text, check placed
        {bcEan13, "5901234123457", "5901234123457", "EAN-13"},
        {bcEan13, "4006381333931 12", "4006381333931 12", "EAN-13"},
        {bcEan13, "9771210107001 52495", "9771210107001 52495", "EAN-13"},
        {bcEan8, "9638507", "96385074", "EAN-8"},
        {bcEan8, "96385074 34", "96385074 34", "EAN-8"},
        {bcUPCA, "03600029145", "036000291452", "UPC-A"},
        {bcUPCA, "012345678905 12345", "012345678905 12345", "UPC-A"},
        {bcUPCE0, "123456", "01234565", "UPC-E"},
        {bcUPCE0, "01234565 12", "01234565 12", "UPC-E"},
        {bcUPCE1, "123456", "11234562", "UPC-E"},   // number system 1
        {bcUPCE1, "1425261", "14252611", "UPC-E"},
        {bcISBN, "0-306-40615", "9780306406157", "EAN-13"},
        {bcISBN, "8072261029 12", "9788072261024 12", "EAN-13"},
        {bcISSN, "80-7226-102", "9778072261025", "EAN-13"},
        {bcJAN13, "491234567890", "4912345678904", "EAN-13"},
    };
    for (const Case& c : cases) {
        for (Integer angle : {0, 90, 180, 270}) {
            TEan ean(nullptr);
            ean.SetTypBarCode(c.type);
            ean.SetBarCode(c.text);
            ean.SetAngle(angle);
            // Three pixels a module: the main symbol, its label blanks and any add-on.
            const Integer modules = Integer(ean.EncodeBarcode(ean.GetBarCode()).size());
            const Picture pic = PaintSymbol(ean, 3 * modules, 120);
            const bool addOn = String(c.decoded).find(' ') != String::npos;
            const bctest::ReadSymbol read = bctest::ReadBack(pic, addOn);
            EXPECT_EQ(read.text, c.decoded) << c.text << " at " << angle;
            EXPECT_EQ(read.format, c.format) << c.text << " at " << angle;
            EXPECT_EQ(ean.GetLastPaintError(), erOK) << c.text;
            if (read.text != c.decoded) KeepPicture(pic, "readback-" + std::string(c.text) + "-" + std::to_string(angle));
        }
    }
}

TEST(BarcodeReadBack, OtherLinearSymbolsDecodeToTheirText)
{
    PlatformScope platform;
    struct Case {
        TTypBarCode type;
        const char* text;
        bool autoCheck;
        const char* decoded;
        const char* format;
    };
    const Case cases[] = {
        {bcCode39Standard, "VORTALINE", true, "VORTALINE", "Code39"},
        {bcCode39Full, "Till 7, a:b", true, "Till 7, a:b", "Code39"},
        {bcCode93Standard, "TEST93", true, "TEST93", "Code93"},
        {bcCode93Standard, "TEST93", false, "TEST93", "Code93"},   // the checks stay
        {bcCode93Full, "Till 93!", false, "Till 93!", "Code93"},
        {bcCode128, "AB1234567", false, "AB1234567", "Code128"},   // the check stays
        {bcCode128, "Hello, till 7", true, "Hello, till 7", "Code128"},
        {bcEan128, "0101234567890128", true, "0101234567890128", "Code128"},
        // The check character: the sum of the text's positions in the character set,
        // modulo 16, before the stop character.
        {bcCodabar, "0123", true, "A01236A", "Codabar"},
        {bcCodabar, "0123456", true, "A01234565A", "Codabar"},
        {bcCodabar, "A0123+-$/:68A", false, "A0123+-$/:68A", "Codabar"},
        {bcCodabar, "A0123+-$/:68A", true, "A0123+-$/:681A", "Codabar"},
        {bcCodabar, "B12C", true, "B126C", "Codabar"},
        {bcITF, "0001234567890", true, "00012345678905", "ITF"},
        {bc25Interleaved, "123456", true, "123456", "ITF"},
    };
    for (const Case& c : cases) {
        for (Integer angle : {0, 90}) {
            TEan ean(nullptr);
            ean.SetTypBarCode(c.type);
            ean.SetAutoCheckDigit(c.autoCheck);
            ean.SetShowLabels(false);   // the bars alone: auto-sized text can crowd them
            ean.SetBarCode(c.text);
            ean.SetAngle(angle);
            const Integer modules = Integer(ean.EncodeBarcode(ean.GetBarCode()).size());
            const Picture pic = PaintSymbol(ean, 3 * modules, 120);
            const bctest::ReadSymbol read = bctest::ReadBackLinear(pic);
            EXPECT_EQ(read.text, c.decoded) << c.text << " at " << angle;
            EXPECT_EQ(read.format, c.format) << c.text << " at " << angle;
            EXPECT_EQ(ean.GetLastPaintError(), erOK) << c.text;
            if (c.type == bcEan128) {
                EXPECT_EQ(read.identifier, "]C1") << "FNC1 after the start";
            }
            if (read.text != c.decoded)
                KeepPicture(pic, "readback-linear-" + std::to_string(c.type) + "-" + std::to_string(angle));
        }
    }
}

// Paints through a recording device context and keeps the calls.
class RecordedPaint {
public:
    RecordedPaint(Integer w, Integer h) : dc_(plat::CreateRecordingDC(w, h)) { canvas_.SetHandle(dc_); }
    ~RecordedPaint()
    {
        canvas_.SetHandle(nullptr);
        DeleteDC(dc_);
    }
    void Paint(TEan& ean, const TRect& rect)
    {
        Draw([&](TCanvas* canvas) { PaintBarcode(canvas, rect, &ean); });
    }
    template <class F>
    void Draw(F draw)
    {
        plat::ClearRecordedCalls(dc_);
        draw(&canvas_);
    }
    // The calls of one name, as text.
    std::vector<String> Calls(const String& name) const
    {
        std::vector<String> out;
        for (const plat::DrawCall& call : plat::RecordedCalls(dc_))
            if (call.name == name) out.push_back(call.ToString());
        return out;
    }
    // The texts written with ExtTextOut, in order.
    std::vector<String> Texts() const
    {
        std::vector<String> out;
        for (const plat::DrawCall& call : plat::RecordedCalls(dc_))
            if (call.name == "ExtTextOut") out.push_back(call.text);
        return out;
    }
    size_t Count() const { return plat::RecordedCalls(dc_).size(); }

private:
    HDC dc_;
    TCanvas canvas_;
};

TEST(BarcodePainting, ModulesSpreadOverTheWidthOrTakeWholePixels)
{
    PlatformScope platform;
    TEan ean(nullptr);
    Sheet sheet(200, 80);
    PaintBarcode(sheet.Canvas(), Rect(0, 0, 200, 80), &ean);
    // 103 modules (8 label blanks and 95) stretched over 200 columns: 1 or 2 pixels each.
    ASSERT_EQ(ean.GetPaintedPattern().size(), 200u);
    String alternating;
    for (int m = 0; m < 103; ++m) alternating += m % 2 ? '1' : '0';
    const String spread = ean.ScaleBarPattern(alternating, 200, false);
    ASSERT_EQ(spread.size(), 200u);
    for (size_t i = 0, run = 0; i < spread.size(); i += run) {
        run = 1;
        while (i + run < spread.size() && spread[i + run] == spread[i]) ++run;
        EXPECT_TRUE(run == 1 || run == 2) << i;
    }

    // Whole pixels: one pixel a module, the symbol ends at column 103.
    ean.SetSecurity(true);
    Sheet whole(200, 80);
    PaintBarcode(whole.Canvas(), Rect(0, 0, 200, 80), &ean);
    EXPECT_EQ(ean.GetPaintedPattern().size(), 103u);
    const Picture pic = whole.Pixels();
    EXPECT_EQ(DarkSpan(pic, 102), std::make_pair(0, 80));   // the end guard's last module
    for (Integer x = 103; x < 200; ++x) EXPECT_EQ(DarkSpan(pic, x), std::make_pair(0, 0)) << x;
    EXPECT_EQ(ean.GetLastPaintError(), erOK);
}

TEST(BarcodePainting, ARightAngleLaysTheSymbolAcrossTheBoxHeight)
{
    PlatformScope platform;
    TEan ean(nullptr);
    ean.SetAngle(90);
    ean.SetShowLabels(false);
    ean.GetHorzLines()->SetLinesCount(1);
    RecordedPaint rec(300, 100);
    rec.Paint(ean, Rect(0, 0, 300, 100));
    // Laid out 100 wide and 300 high about (150, 50), then turned to fill the box.
    EXPECT_EQ(ean.GetPaintedPattern().size(), 100u);
    const auto polygons = rec.Calls("Polygon");
    ASSERT_FALSE(polygons.empty());
    EXPECT_EQ(polygons.front(), "Polygon(1,[0,100 0,0 300,0 300,100])");
    // The horizontal line is not turned: it crosses the layout rectangle.
    EXPECT_EQ(rec.Calls("LineTo"), (std::vector<String>{"LineTo(200,50)"}));
}

TEST(BarcodePainting, QuietZoneMarginsAndMarksShrinkTheSymbol)
{
    PlatformScope platform;
    TEan ean(nullptr);
    TQuietZone* zone = ean.GetQuietZone();
    zone->SetVisible(true);
    zone->SetMargin(0, 10);
    zone->SetMargin(2, 10);
    TRect painted;
    ean.OnPaint = TBarCodePaintEvent([&](TObject*, TRect r, const String&) { painted = r; });
    Sheet sheet(200, 80);
    PaintBarcode(sheet.Canvas(), Rect(0, 0, 200, 80), &ean);
    // 20 pixels of margin and 10 of marks on each side; 4 rows of marks above and below.
    EXPECT_EQ(painted, Rect(30, 4, 170, 76));
    EXPECT_EQ(ean.GetPaintedPattern().size(), 140u);
    // The top-left mark: from the top edge down the inner left side, then out to the margin.
    const Picture pic = sheet.Pixels();
    EXPECT_EQ(pic.At(30, 0), kBlack);
    EXPECT_EQ(pic.At(25, 4), kBlack);
    EXPECT_EQ(pic.At(19, 4), kPaper);   // the margin itself stays empty
}

TEST(BarcodePainting, LabelMaskAndCaptions)
{
    PlatformScope platform;
    TEan ean(nullptr);
    ean.SetLabelMask("___x");
    ean.GetCaption()->SetText("TOP");
    ean.GetCaption()->SetAutoSize(false);
    ean.GetCaption()->SetAlignment(taRightJustify);
    RecordedPaint rec(206, 120);
    rec.Paint(ean, Rect(0, 0, 206, 120));
    // The caption, then the digits with the fourth one replaced.
    EXPECT_EQ(rec.Texts(), (std::vector<String>{"TOP", "9", "77x210", "107001"}));

    // The caption takes Round(1.2 x 13) = 16 rows and one more: bars begin at row 17.
    ean.SetLabelMask("");
    Sheet sheet(206, 120);
    PaintBarcode(sheet.Canvas(), Rect(0, 0, 206, 120), &ean);
    const Picture pic = sheet.Pixels();
    EXPECT_EQ(DarkSpan(pic, 16).first, 17);   // the start guard (2 pixels a module)
    EXPECT_EQ(DarkSpan(pic, 16).second, 120);
}

TEST(BarcodePainting, ItfBearersAreTwiceTheFirstBar)
{
    PlatformScope platform;
    TEan ean(nullptr);
    ean.SetTypBarCode(bcITF);
    ean.SetSecurity(true);
    ean.SetShowLabels(false);
    const Integer modules = Integer(ean.EncodeBarcode(ean.GetBarCode()).size());
    Sheet sheet(modules, 60);
    PaintBarcode(sheet.Canvas(), Rect(0, 0, modules, 60), &ean);
    const Picture pic = sheet.Pixels();
    // Column 0 is in the quiet zone: only the two bearers cross it.
    EXPECT_EQ(pic.At(0, 0), kBlack);
    EXPECT_EQ(pic.At(0, 1), kBlack);
    EXPECT_EQ(pic.At(0, 2), kPaper);
    EXPECT_EQ(pic.At(0, 57), kPaper);
    EXPECT_EQ(pic.At(0, 58), kBlack);
    EXPECT_EQ(pic.At(0, 59), kBlack);
}

// The control painted into a box filling a white sheet of w x h.
Picture PaintedInto(TEan& ean, Integer w, Integer h)
{
    Sheet sheet(w, h);
    PaintBarcode(sheet.Canvas(), Rect(0, 0, w, h), &ean);
    return sheet.Pixels();
}

TEST(BarcodePainting, ATextThatCannotBeEncodedPaintsBackgroundCaptionAndDigitsWithoutBars)
{
    PlatformScope platform;
    struct Case { TTypBarCode type; const char* text; const char* message; };
    const Case cases[] = {
        {bcEan13, "20001230A2346", "Unvailable char for this type of barcode.(9.char - A)"},
        {bcEan13, "2000123012346123", "14. char must be space."},
        {bcEan13, "20001230123", "Invalid length of barcode."},
        {bcUPCE0, "1234565", "UPC-E0 - first char must be 0."},
    };
    for (const Case& c : cases) {
        auto prepare = [&](TEan& ean) {
            ean.SetTypBarCode(c.type);
            ean.SetBarCode(c.text);
            ean.SetBackgroundColor(clYellow);
            ean.GetCaption()->SetVisible(true);
            ean.GetCaption()->SetText("TOP");
        };
        TEan ean(nullptr);
        prepare(ean);
        RecordedPaint rec(300, 100);
        rec.Paint(ean, Rect(0, 0, 300, 100));
        EXPECT_NE(ean.GetLastPaintError(), erOK) << c.text;
        EXPECT_EQ(GetPaintErrorText(&ean), c.message);   // the reason stays readable
        EXPECT_TRUE(rec.Calls("DrawText").empty()) << c.text;   // no message painted
        EXPECT_EQ(rec.Calls("Polygon").size(), 1u) << c.text;   // the background, no bars
        const std::vector<String> texts = rec.Texts();
        EXPECT_NE(std::find(texts.begin(), texts.end(), String("TOP")), texts.end()) << c.text;
        EXPECT_GT(texts.size(), 1u) << c.text;                  // the digits follow the caption
        EXPECT_TRUE(ean.GetPaintedPattern().empty()) << c.text;

        TEan shown(nullptr);
        prepare(shown);
        const Picture pic = PaintedInto(shown, 300, 100);
        EXPECT_EQ(pic.ColorAt(299, 99), clYellow) << c.text;   // the background
        EXPECT_EQ(bctest::ReadBack(pic, false).text, "") << c.text;
    }
}

TEST(BarcodePainting, ABoxTooSmallForWholeModulesPaintsNothing)
{
    PlatformScope platform;
    TEan ean(nullptr);
    ean.SetBarCode("2000123012346");
    ean.SetSecurity(true);
    ean.SetBackgroundColor(clYellow);
    Integer painted = 0;
    ean.OnPaint = [&](TObject*, TRect, const String&) { ++painted; };
    const Picture pic = PaintedInto(ean, 80, 80);
    EXPECT_EQ(ean.GetLastPaintError(), erOutOfSecurityBox);
    EXPECT_EQ(painted, 1);
    for (Integer y = 0; y < pic.height; ++y)
        for (Integer x = 0; x < pic.width; ++x)
            ASSERT_EQ(pic.At(x, y), kPaper) << x << "," << y;
}

TEST(BarcodePainting, AnEmptyTextPaintsNothing)
{
    PlatformScope platform;
    TEan ean(nullptr);
    ean.SetBarCode("");
    bool painted = false;
    ean.OnPaint = TBarCodePaintEvent([&](TObject*, TRect, const String&) { painted = true; });
    RecordedPaint rec(200, 80);
    rec.Paint(ean, Rect(0, 0, 200, 80));
    EXPECT_EQ(rec.Count(), 0u);
    EXPECT_FALSE(painted);
}

// ---- stacked symbols ----

// The symbol a control's text and PDF417 settings give.
TPdf417Symbol Pdf417Of(TEan& ean)
{
    const TbkPDF417* s = ean.GetPDF417();
    return EncodePDF417(ean.GetBarCode(), s->GetCols(), s->GetRows(), s->GetMode(), s->GetSecurityLevel());
}

// Paints an upright PDF417 control with whole modules of Scale pixels and rows three
// modules high, white space around it, as a reader would see it.
Picture PaintPdf417(TEan& ean, Integer scale)
{
    ean.SetSecurity(true);
    return PaintSymbol(ean, ean.MinimalWidth() * scale, Pdf417Of(ean).Rows * 3 * scale);
}

TEST(Pdf417ReadBack, PaintedSymbolsDecodeToTheirContent)
{
    PlatformScope platform;
    struct Case {
        bkPDF417Mode mode;
        bkPDF417ErrorCorrection level;
        Integer cols, rows;
        String text, content;
        bool truncated = false;   // no right row indicator, a one-module stop
    };
    const Case cases[] = {
        {bkPDF417Alphanumeric, bkPDF417AutoEC, 10, 0, "PDF417 at the till", "PDF417 at the till"},
        // Every text sub-mode with latches and shifts, tab and line ends.
        {bkPDF417Alphanumeric, bkPDF417Error0, 3, 0, "Till 7: total $12.50, paid in full!\r\nThank you\tbye",
         "Till 7: total $12.50, paid in full!\r\nThank you\tbye"},
        {bkPDF417Alphanumeric, bkPDF417Error5, 0, 12, "lower UPPER mIxEd ~{}| @x", "lower UPPER mIxEd ~{}| @x"},
        {bkPDF417Alphanumeric, bkPDF417AutoEC, 0, 0, "A", "A"},
        {bkPDF417Alphanumeric, bkPDF417Error4, 4, 0, "Truncated, 4 columns", "Truncated, 4 columns", true},
        // Bytes: a full group of six and a rest, and a multiple of six.
        {bkPDF417Binary, bkPDF417Error3, 6, 0, String("\x00\x01\xB0\xA1\xFF\x7F" "abcdefg", 13),
         String("\x00\x01\xB0\xA1\xFF\x7F" "abcdefg", 13)},
        {bkPDF417Binary, bkPDF417AutoEC, 4, 0, "ABCDEFabcdef", "ABCDEFabcdef"},
        {bkPDF417AutoCode, bkPDF417Error1, 5, 0, "Tienda\x01 n\xBA 7", "Tienda\x01 n\xBA 7"},
        {bkPDF417BinaryHex, bkPDF417Error2, 4, 0, "48656c6C6F2C20776F726C64", "Hello, world"},
        {bkPDF417BinaryHex, bkPDF417AutoEC, 2, 0, "A5B", "\x0A\x5B"},
        {bkPDF417Numeric, bkPDF417Error8, 30, 0, String(60, '7') + String(40, '1'), String(60, '7') + String(40, '1')},
        {bkPDF417Numeric, bkPDF417AutoEC, 1, 0, "0012345678901234", "0012345678901234"},
        {bkPDF417Numeric, bkPDF417Error1, 2, 0, "0012345678901234", "0012345678901234", true},
    };
    for (const Case& c : cases) {
        TEan ean(nullptr);
        ean.SetTypBarCode(bcPDF417);
        TbkPDF417* settings = ean.GetPDF417();
        settings->SetMode(c.mode);
        settings->SetSecurityLevel(c.level);
        settings->SetCols(c.cols);
        settings->SetRows(c.rows);
        settings->SetTruncated(c.truncated);
        ean.SetBarCode(c.text);
        const Integer level = Pdf417Of(ean).Level;
        const Picture pic = PaintPdf417(ean, 2);
        EXPECT_EQ(ean.GetLastPaintError(), erOK);
        const bctest::ReadSymbol read = bctest::ReadBackPdf417(pic);
        EXPECT_EQ(read.format, "PDF417") << c.text;
        EXPECT_EQ(read.bytes, c.content) << c.text;
        EXPECT_EQ(read.ecLevel, std::to_string(level)) << c.text;
        if (read.bytes != c.content) KeepPicture(pic, "readback-pdf417-" + std::to_string(&c - cases));
    }
}

TEST(Pdf417Painting, RowsShareTheHeightAndEachRowIsOneRectanglePerBar)
{
    PlatformScope platform;
    TEan ean(nullptr);
    ean.SetTypBarCode(bcPDF417);
    ean.SetBarCode("A");   // 10 columns, 3 rows, 239 modules
    RecordedPaint rec(239, 100);
    rec.Paint(ean, Rect(0, 0, 239, 100));
    EXPECT_EQ(ean.GetLastPaintError(), erOK);
    EXPECT_EQ(ean.GetPaintedPattern().size(), 239u);
    // Each row begins with the start pattern's bar of eight modules.
    std::vector<String> starts;
    for (const String& call : rec.Calls("Rectangle"))
        if (call.starts_with("Rectangle(0,")) starts.push_back(call);
    EXPECT_EQ(starts, (std::vector<String>{"Rectangle(0,0,8,34)", "Rectangle(0,34,8,67)", "Rectangle(0,67,8,100)"}));
    // Nothing else is drawn: no background, digits or captions.
    EXPECT_TRUE(rec.Texts().empty());
    EXPECT_TRUE(rec.Calls("Polygon").empty());
    EXPECT_TRUE(rec.Calls("FillRect").empty());
}

TEST(Pdf417Painting, ModuleRowRunsBecomeRectangles)
{
    struct Case { const char* row; std::vector<String> rectangles; };
    const Case cases[] = {
        {"0110111001", {"Rectangle(6,2,8,9)", "Rectangle(9,2,12,9)", "Rectangle(14,2,15,9)"}},
        {"1", {"Rectangle(5,2,6,9)"}},
        {"12H0", {"Rectangle(5,2,8,9)"}},   // any character but '0' is dark
        {"000", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        RecordedPaint rec(40, 20);
        rec.Draw([&](TCanvas* canvas) { PaintModuleRow(canvas, Rect(5, 2, 25, 9), c.row); });
        EXPECT_EQ(rec.Calls("Rectangle"), c.rectangles) << c.row;
    }
}

TEST(Pdf417Painting, ASymbolThatCannotBeDrawnShowsWhy)
{
    PlatformScope platform;
    struct Case {
        const char* name;
        bkPDF417Mode mode;
        String text;
        Integer width;
        bool paintIfSmall, security;
        TLastPaintError error;
        const char* message;   // "" when no message is shown
        bool bars;             // without a message: whether the rows get bars
    };
    // 239 modules in 200 pixels: too narrow, whatever Security says; PaintIfSmall decides
    // between the message and the rows, which whole modules leave bare.
    const Case cases[] = {
        {"narrow", bkPDF417Alphanumeric, "A", 200, false, false, erSmallPaintBox, "Rectangle for painting is very small.",
         false},
        {"narrow, whole modules", bkPDF417Alphanumeric, "A", 200, false, true, erSmallPaintBox,
         "Rectangle for painting is very small.", false},
        {"squeezed", bkPDF417Alphanumeric, "A", 200, true, false, erSmallPaintBox, "", true},
        {"whole modules drawn bare", bkPDF417Alphanumeric, "A", 200, true, true, erOutOfSecurityBox, "", false},
        {"letter in digits", bkPDF417Numeric, "12a4", 400, true, false, erCharOutOfSet,
         "Unvailable char for this type of barcode.(3.char - a)", false},
        {"control character", bkPDF417Alphanumeric, "AB\x01", 400, true, false, erCharOutOfSet,
         "Unvailable char for this type of barcode.(3.char - \x01)", false},
        {"too long", bkPDF417Binary, String(1200, 'x'), 400, true, false, erBarcodeLengthInvalid,
         "Invalid length of barcode.", false},
    };
    for (const Case& c : cases) {
        TEan ean(nullptr);
        ean.SetTypBarCode(bcPDF417);
        ean.GetPDF417()->SetMode(c.mode);
        ean.GetPDF417()->SetPaintIfSmall(c.paintIfSmall);
        ean.SetSecurity(c.security);
        ean.SetBarCode(c.text);
        RecordedPaint rec(c.width, 100);
        EXPECT_NO_THROW(rec.Paint(ean, Rect(0, 0, c.width, 100))) << c.name;
        EXPECT_EQ(ean.GetLastPaintError(), c.error) << c.name;
        const auto drawn = rec.Calls("DrawText");
        if (*c.message) {
            EXPECT_EQ(GetPaintErrorText(&ean), c.message) << c.name;
            ASSERT_FALSE(drawn.empty()) << c.name;
            EXPECT_NE(drawn.back().find(c.message), String::npos) << drawn.back();
            EXPECT_TRUE(rec.Calls("Rectangle").empty()) << c.name;
        } else if (c.bars) {
            // Squeezed: the 239 modules share the 200 columns (some get none).
            EXPECT_TRUE(drawn.empty()) << c.name;
            EXPECT_EQ(ean.GetPaintedPattern().size(), 200u) << c.name;
            EXPECT_FALSE(rec.Calls("Rectangle").empty()) << c.name;
        } else {
            EXPECT_TRUE(drawn.empty()) << c.name;
            EXPECT_TRUE(rec.Calls("Rectangle").empty()) << c.name;
            EXPECT_TRUE(rec.Calls("FillRect").empty()) << c.name;   // no white box either
        }
    }
}

TEST(Pdf417Painting, AtARightAngleTheSymbolStaysUprightInsideItsBox)
{
    PlatformScope platform;
    TEan ean(nullptr);
    ean.SetTypBarCode(bcPDF417);
    ean.SetBarCode("Upright at 90 degrees");
    ean.GetPDF417()->SetCols(3);
    const Integer w = ean.MinimalWidth() * 2, h = Pdf417Of(ean).Rows * 6;
    RecordedPaint upright(w, h);
    upright.Paint(ean, Rect(0, 0, w, h));
    for (const Integer angle : {90, 180, 270}) {
        ean.SetAngle(angle);
        RecordedPaint turned(w, h);
        turned.Paint(ean, Rect(0, 0, w, h));
        EXPECT_EQ(turned.Calls("Rectangle"), upright.Calls("Rectangle")) << angle;
    }
    ean.SetAngle(90);
    Sheet sheet(w + 80, h + 80);
    PaintBarcode(sheet.Canvas(), Bounds(40, 40, w, h), &ean);
    const bctest::ReadSymbol read = bctest::ReadBackPdf417(sheet.Pixels());
    EXPECT_EQ(read.text, "Upright at 90 degrees");
}

// A Code 16K row read back from the modules of one pixel line: the start pattern (bar
// widths), the five values and the stop pattern; empty when the frame is not there.
struct Code16KRowRead {
    std::string start;
    std::vector<int> values;
    std::string stop;
    bool operator==(const Code16KRowRead&) const = default;
};

// The Code 128 value drawn with these widths (106: the value Code 16K draws as 211133).
int ValueOfWidths(const std::string& widths)
{
    for (int v = 0; v < 106; ++v)
        if (widths == plat::barcode::Code128Widths(v)) return v;
    return widths == "211133" ? 106 : -1;
}

// Runs of equal modules from a position: their lengths as digits.
std::string Widths(const std::string& modules, size_t& at, Integer runs)
{
    std::string widths;
    for (Integer r = 0; r < runs && at < modules.size(); ++r) {
        size_t end = at;
        while (end < modules.size() && modules[end] == modules[at]) ++end;
        widths += static_cast<char>('0' + (end - at));
        at = end;
    }
    return widths;
}

Code16KRowRead ReadCode16KRow(const std::string& modules)
{
    Code16KRowRead row;
    if (modules.size() != 82 || modules.substr(0, 11) != std::string(11, '0') || modules[81] != '0') return {};
    size_t at = 11;
    row.start = Widths(modules, at, 4);
    if (Widths(modules, at, 1) != "1" || modules[at - 1] != '1') return {};   // the guard bar
    for (int k = 0; k < 5; ++k) row.values.push_back(ValueOfWidths(Widths(modules, at, 6)));
    row.stop = Widths(modules, at, 4);
    return at == 81 ? row : Code16KRowRead{};
}

// The modules of pixel line y of a symbol drawn with three pixels a module.
std::string ModulesOfLine(const Picture& pic, Integer y)
{
    std::string modules;
    for (Integer m = 0; m < pic.width / 3; ++m) modules += pic.At(3 * m + 1, y) == kBlack ? '1' : '0';
    return modules;
}

TEST(Code16KPainting, AKnownTextIsDrawnAsRowsOfFiveValuesBetweenSeparatorBars)
{
    PlatformScope platform;
    TEan ean(nullptr);
    ean.SetTypBarCode(bcCode128);   // keeps the text as given (EAN would pad it)
    ean.SetBarCode("Code 16K");
    ean.SetSecurity(true);   // whole modules: 82 of 3 pixels in 246
    Sheet sheet(246, 90);
    PaintCode16K(sheet.Canvas(), Rect(0, 0, 246, 90), &ean);
    EXPECT_EQ(ean.GetLastPaintError(), erOK);
    const Picture pic = sheet.Pixels();

    // "Code 16K" in Code 128 set B: C o d e space 1 6 K are 35 79 68 69 0 17 22 43. Three
    // rows (indicator 7 x 3 - 13 = 8), four pads, and the checks (2x35 + 3x79 + ... + 9x43)
    // mod 107 = 1 and (35 + 2x79 + ... + 8x43) mod 107 = 96. Rows are 30 pixels high.
    const Code16KRowRead expected[] = {
        {"3211", {8, 35, 79, 68, 69}, "3211"},
        {"2221", {0, 17, 22, 43, 103}, "2221"},
        {"2122", {103, 103, 103, 1, 96}, "2122"},
    };
    for (Integer row = 0; row < 3; ++row)
        for (Integer y = row * 30 + 2; y < row * 30 + 28; ++y)
            ASSERT_EQ(ReadCode16KRow(ModulesOfLine(pic, y)), expected[row]) << "row " << row << " line " << y;
    // A separator bar, from the start pattern to the stop pattern, ends every row and
    // runs along the top and the bottom.
    const std::string separator = std::string(11, '0') + std::string(70, '1') + "0";
    for (Integer y : {0, 1, 29, 59, 88, 89}) EXPECT_EQ(ModulesOfLine(pic, y), separator) << y;
    EXPECT_TRUE(plat::test::MatchesReference(pic, std::string(TALO_TEST_DATA) + "/code16k-Code_16K.png"));
}

TEST(Code16KPainting, TheRowCountFollowsTheTextAndTooMuchIsRefused)
{
    PlatformScope platform;
    struct Case {
        const char* name;
        String text;
        bool security;
        Integer width;
        TLastPaintError error;
        Integer rows;          // read from the first row's indicator; 0 when nothing is drawn
        const char* message;   // the text shown instead, "" when none
    };
    const Case cases[] = {
        {"one letter", "A", true, 246, erOK, 2, ""},
        {"eight digits in pairs", "12345678", true, 246, erOK, 2, ""},
        {"twelve letters", "ABCDEFGHIJKL", true, 246, erOK, 3, ""},
        {"thirteen letters", "ABCDEFGHIJKLM", true, 246, erOK, 4, ""},
        {"sixteen rows", String(77, 'A'), true, 246, erOK, 16, ""},
        {"seventeen rows", String(78, 'A'), true, 246, erBarcodeLengthInvalid, 0, "Invalid length of barcode."},
        {"byte above 126", "AB\x80", true, 246, erCharOutOfSet, 0,
         "Unvailable char for this type of barcode.(3.char - \x80)"},
        {"whole modules do not fit", "A", true, 80, erOutOfSecurityBox, 0, ""},
        {"stretched to fit", "A", false, 80, erOK, -1, ""},
    };
    for (const Case& c : cases) {
        TEan ean(nullptr);
        ean.SetTypBarCode(bcCode128);   // keeps the text as given (EAN would pad it)
        ean.SetSecurity(c.security);
        ean.SetBarCode(c.text);
        RecordedPaint rec(c.width, 160);
        rec.Draw([&](TCanvas* canvas) { PaintCode16K(canvas, Rect(0, 0, c.width, 160), &ean); });
        EXPECT_EQ(ean.GetLastPaintError(), c.error) << c.name;
        const auto drawn = rec.Calls("DrawText");
        if (*c.message) {
            ASSERT_FALSE(drawn.empty()) << c.name;
            EXPECT_NE(drawn.back().find(c.message), String::npos) << drawn.back();
        } else {
            EXPECT_TRUE(drawn.empty()) << c.name;
        }
        EXPECT_EQ(rec.Calls("Rectangle").empty(), c.rows == 0) << c.name;
        if (c.rows > 0) {
            Sheet sheet(c.width, 160);
            PaintCode16K(sheet.Canvas(), Rect(0, 0, c.width, 160), &ean);
            const Code16KRowRead first = ReadCode16KRow(ModulesOfLine(sheet.Pixels(), 4));
            ASSERT_EQ(first.values.size(), 5u) << c.name;
            EXPECT_EQ(first.values[0], 7 * c.rows - 13) << c.name;
        }
    }
}

}  // namespace

namespace {

// The control painted into a 200 x 90 box by a setter applied to a fresh control.
Picture PaintedWith(const std::function<void(TEan&)>& set)
{
    TEan ean(nullptr);
    set(ean);
    Sheet sheet(200, 90);
    PaintBarcode(sheet.Canvas(), Rect(0, 0, 200, 90), &ean);
    return sheet.Pixels();
}

} // namespace

// Settings read from a form or a settings file may hold any integer: the painting returns
// and looks as for the largest value that still means something.
TEST(BarcodePainting, HugeLineCountsAndIndicatorSizesPaint)
{
    PlatformScope platform;
    // More horizontal lines than pixel rows all fall on the top row.
    const std::pair<Integer, Integer> lineCounts[] = {
        {INT_MAX, 999}, {INT_MAX - 1, 1000}, {10000000, 1000}};
    for (const auto& [count, same] : lineCounts) {
        const Picture huge = PaintedWith([&](TEan& e) { e.GetHorzLines()->SetLinesCount(count); });
        const Picture plain = PaintedWith([&](TEan& e) { e.GetHorzLines()->SetLinesCount(same); });
        EXPECT_EQ(huge.px, plain.px) << count;
        EXPECT_NE(DarkSpan(huge, 20), std::make_pair(0, 0)) << count;   // the bars are there
    }

    // Indicators beyond ten times the box paint as ten times.
    for (TQuietZoneIndicatorStyle style : {qzLines, qzTriangel, qzRectangle})
        for (const auto& [size, same] : {std::pair{INT_MAX, 1000}, {2000000000, 1000}, {INT_MIN, -1000}}) {
            auto zone = [&, style](Integer s) {
                return [=](TEan& e) {
                    e.GetQuietZone()->SetVisible(true);
                    e.GetQuietZone()->SetStyle(style);
                    e.GetQuietZone()->SetIndicatorSize(s);
                };
            };
            EXPECT_EQ(PaintedWith(zone(size)).px, PaintedWith(zone(same)).px) << size << " style " << style;
        }
}
