// The font record, memo wrapping measured through the canvas that wraps, picture
// resolutions and the ways pictures are drawn into a rectangle.
#include "report2/R2_utilsGraphics.h"

#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/Jpeg.h"
#include "platform/gfx/Metafile.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// ---- the font record -----------------------------------------------------------------

TEST(Report2Fonts, StylesTradeBoldAndItalicOnTheStream)
{
    // On the stream italic is bit 0 and bold is bit 1, so bold, italic and underline together make
    // 2 + 1 + 4 = 7, and strikeout is 8.
    const std::pair<TFontStyles, Word> cases[] = {
        {{fsBold}, 0x0002},
        {{fsItalic}, 0x0001},
        {{fsBold, fsItalic, fsUnderline}, 0x0007},
        {{fsStrikeOut}, 0x0008},
        {{}, 0x0000},
    };
    // Each pair is checked in both directions, so the two conversions must stay inverse to each
    // other for the known bits.
    for (auto [styles, bits] : cases) {
        EXPECT_EQ(FontStylesToStreamStyle(styles), bits);
        EXPECT_EQ(StreamStyleToFontStyles(bits), styles);
    }
    // The low four bits of 0xFFF3 are 0011, italic and bold, with underline and strikeout clear.
    // The twelve bits above them must not add a style.
    EXPECT_EQ(StreamStyleToFontStyles(0xFFF3), (TFontStyles{fsBold, fsItalic}));   // unknown bits ignored
}

TEST(Report2Fonts, TheRecordHoldsNameSizeStyleColourAndCharset)
{
    TFont font;
    font.SetName("Arial");
    font.SetSize(10);
    font.SetStyle({fsBold});
    // A system colour on purpose: it is stored as its symbolic value with 0x80 in the top byte,
    // not as the RGB it currently stands for, and so loads back as the same symbol.
    font.SetColor(clBtnFace);
    font.SetCharset(GB2312_CHARSET);
    TMemoryStream s;
    StreamSaveFont(&s, &font);
    const Byte* p = static_cast<const Byte*>(s.Memory());
    const std::vector<Byte> bytes(p, p + s.GetSize());
    // In order: a two-byte name length and the name, the size in four bytes, the style word (2 for
    // bold), the colour 0x8000000F with its low byte first, and the charset 134 as a word. That is
    // 2 + 5 + 4 + 2 + 4 + 2 = 19 bytes, and changing any width would make stored fonts unreadable.
    const std::vector<Byte> expected = {5, 0, 'A', 'r', 'i', 'a', 'l', 10, 0, 0, 0, 2, 0, 0x0F, 0, 0, 0x80, 134, 0};
    EXPECT_EQ(bytes, expected);

    // Saving leaves the position at the end, so the stream is rewound before the same record is
    // loaded into a fresh font.
    s.SetPosition(0);
    TFont back;
    StreamLoadFont(&s, &back);
    EXPECT_EQ(back.GetName(), "Arial");
    EXPECT_EQ(back.GetSize(), 10);
    EXPECT_EQ(back.GetStyle(), (TFontStyles{fsBold}));
    EXPECT_EQ(back.GetColor(), clBtnFace);
    EXPECT_EQ(back.GetCharset(), GB2312_CHARSET);
}

// ---- wrapping ------------------------------------------------------------------------

// A canvas with a fixed-pitch face: every ASCII character has one advance.
class Report2Wrap : public ::testing::Test {
protected:
    // The bitmap is there to supply a canvas; nothing is drawn on it. The width is measured last,
    // because it depends on the face and size set before it.
    void SetUp() override
    {
        bitmap_.SetSize(8, 8);
        canvas_ = bitmap_.GetCanvas();
        canvas_->GetFont()->SetName("Courier New");
        canvas_->GetFont()->SetSize(20);
        w_ = canvas_->TextWidth("a");
    }

    // Runs the wrapping on string lists and hands the produced lines back as a vector. Each test
    // gets a new, empty target here, so whatever the vector holds was added by this call.
    std::vector<String> Wrap(const std::vector<String>& source, Integer maxWidth, bool wordBreak = false,
                             bool mangeTag = false, bool horizontal = true, Integer* result = nullptr)
    {
        TStringList in, out;
        for (const String& s : source)
            in.Add(s);
        // The 10 is what each added line contributes to the returned total, so two lines return
        // 20. It has no influence on where lines break.
        const Integer r = WrapMemoLines(&in, &out, canvas_, horizontal, mangeTag, wordBreak, 10, maxWidth);
        if (result)
            *result = r;
        std::vector<String> lines;
        for (Integer i = 0; i < out.GetCount(); ++i)
            lines.push_back(out[i]);
        return lines;
    }

    TBitmap bitmap_;
    TCanvas* canvas_ = nullptr;
    // The advance of one ASCII character; the tests state their line widths as multiples of it.
    Integer w_ = 0;
};

TEST_F(Report2Wrap, WordsLinesAndBreaksInsideWords)
{
    // The widths in the table mean a number of characters only if this holds, so the test stops
    // here when the face turns out not to be fixed pitch.
    ASSERT_EQ(canvas_->TextWidth("abcdefgh"), 8 * w_);   // fixed pitch
    // "aaaa bbbb" needs nine advances and has six, so it breaks after the blank, which stays at
    // the end of the first line. At three and a half advances a long word is cut after three
    // characters. When not even one character fits, one is still placed on each line, so the
    // wrapping moves on.
    const struct {
        const char* what;
        std::vector<String> source;
        Integer maxWidth;
        std::vector<String> lines;
    } cases[] = {
        {"an empty line", {""}, 6 * w_, {""}},
        {"words break at blanks", {"aaaa bbbb"}, 6 * w_, {"aaaa ", "bbbb"}},
        {"and at hyphens", {"aaaa-bbbb"}, 6 * w_, {"aaaa-", "bbbb"}},
        {"a word wider than the line", {"abcdefgh"}, 3 * w_ + w_ / 2, {"abc", "def", "gh"}},
        {"a character wider than the line", {"ab"}, w_ / 2, {"a", "b"}},
        {"carriage returns", {"ab\rcd"}, 6 * w_, {"ab", "cd"}},
        {"line feeds are dropped", {"a\nb"}, 6 * w_, {"ab"}},
        {"every source line", {"ab", "", "cd"}, 6 * w_, {"ab", "", "cd"}},
        {"the grave accent without tags", {"ab`cd"}, 6 * w_, {"ab`cd"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Wrap(c.source, c.maxWidth), c.lines) << c.what;
    // The text needs five advances and has six, so the break comes from the grave accent alone.
    // With tags on, the accent ends the line and is dropped from the output.
    EXPECT_EQ(Wrap({"ab`cd"}, 6 * w_, false, true), (std::vector<String>{"ab", "cd"}));
    // A trail byte 0x60 is no grave accent.
    EXPECT_EQ(Wrap({"癭`a"}, 60 * w_, false, true), (std::vector<String>{"癭", "a"}));
}

TEST_F(Report2Wrap, TheResultCountsTheLinesAddedAndTheTargetKeepsItsLines)
{
    TStringList in, out;
    in.Add("aaaa bbbb");
    out.Add("kept");
    // Two lines were added at 7 each, which gives 14; the line already in the target is neither
    // counted nor cleared.
    EXPECT_EQ(WrapMemoLines(&in, &out, canvas_, true, false, false, 7, 6 * w_), 14);
    EXPECT_EQ(out.GetText(), "kept\r\naaaa \r\nbbbb\r\n");
}

TEST_F(Report2Wrap, DoubleByteCharactersAreNeverSplit)
{
    // Measured rather than taken as two ASCII advances, since the face may draw Chinese characters
    // with another font.
    const Integer zhong = canvas_->TextWidth("中");
    ASSERT_EQ(canvas_->TextWidth("中文报表"), 4 * zhong);
    // One pixel more than two characters admits exactly two, and the break falls between whole
    // characters, not between the two bytes of one.
    EXPECT_EQ(Wrap({"中文报表"}, 2 * zhong + 1), (std::vector<String>{"中文", "报表"}));
    // Even a line narrower than one character takes a whole character.
    EXPECT_EQ(Wrap({"中文"}, zhong / 2), (std::vector<String>{"中", "文"}));
    // Latin words and Chinese characters mix.
    EXPECT_EQ(Wrap({"ab中"}, 2 * w_ + zhong / 2), (std::vector<String>{"ab", "中"}));
}

TEST_F(Report2Wrap, AWordFollowedByForbiddenPunctuationMovesWithIt)
{
    const Integer comma = canvas_->TextWidth("，");
    ASSERT_EQ(canvas_->TextWidth("aaa bbb，"), 7 * w_ + comma);
    // One pixel too narrow for the whole text, so just the last character fails to fit and the
    // rule for it decides the outcome.
    const Integer maxWidth = 7 * w_ + comma - 1;
    // Without word breaking the comma simply starts the next line. With it, the line goes back to
    // the blank and takes "bbb" along, so that the comma does not stand first.
    EXPECT_EQ(Wrap({"aaa bbb，"}, maxWidth), (std::vector<String>{"aaa bbb", "，"}));
    EXPECT_EQ(Wrap({"aaa bbb，"}, maxWidth, true), (std::vector<String>{"aaa ", "bbb，"}));
    // A character that may begin a line does not move the word.
    EXPECT_EQ(Wrap({"aaa bbb中"}, 7 * w_ + canvas_->TextWidth("中") - 1, true),
              (std::vector<String>{"aaa bbb", "中"}));
}

TEST_F(Report2Wrap, TextSetTopToBottomAddsTheHeights)
{
    // In vertical setting the limit is a height: each character uses one text height, so 2 * h + 1
    // holds two of the three characters.
    const Integer h = canvas_->TextHeight("a");
    EXPECT_EQ(Wrap({"abc"}, 2 * h + 1, false, false, false), (std::vector<String>{"ab", "c"}));
    // "_" switches the rest to half the font size in the measure; the marker stays in the text.
    canvas_->GetFont()->SetSize(10);
    // The height at size 10, half of the fixture's 20, is measured directly because font heights
    // need not halve exactly. The size is then put back before anything is wrapped.
    const Integer half = canvas_->TextHeight("a");
    canvas_->GetFont()->SetSize(20);
    ASSERT_LT(half, h);
    // The limit is exactly four small characters, so all four fit on one line only if the marker
    // itself adds no height. Without the marker the same four characters are measured at full size
    // and need more than one line.
    EXPECT_EQ(Wrap({"_abcd"}, 4 * half, false, true, false), (std::vector<String>{"_abcd"}));
    EXPECT_GT(Wrap({"abcd"}, 4 * half, false, true, false).size(), 1u);
    // The measuring changes the size of the caller's font and must restore it before returning.
    EXPECT_EQ(canvas_->GetFont()->GetSize(), 20);
}

// ---- pictures ------------------------------------------------------------------------

// A bitmap as a BMP file that states the resolution.
std::unique_ptr<TBitmap> BitmapWithResolution(Integer pelsPerMeterX, Integer pelsPerMeterY)
{
    // The resolution is patched into the saved file bytes and read back through the loader, so the
    // tests cover what a bitmap from a file carries.
    TBitmap made;
    made.SetSize(4, 2);
    std::vector<Byte> data = made.SaveToBytes();
    for (int i = 0; i < 4; ++i) {
        // The file header takes 14 bytes and the horizontal resolution lies 24 bytes into the info
        // header, hence offset 38, with the vertical one at 42. Both are stored low byte first:
        // 3780 is 0x0EC4 and is written as C4 0E 00 00.
        data[38 + size_t(i)] = Byte(pelsPerMeterX >> (8 * i));
        data[42 + size_t(i)] = Byte(pelsPerMeterY >> (8 * i));
    }
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->LoadFromBytes(data);
    return bitmap;
}

TEST(Report2Pictures, ResolutionsComeFromTheBitmapFileHeader)
{
    // One inch is 0.0254 m, so 11811 pixels per metre is 299.9994 dpi and has to be rounded to
    // 300, as cutting off the fraction would give 299. The third row has different axes, which
    // shows that they are not mixed up.
    const struct {
        Integer x, y, dpiX, dpiY;
    } cases[] = {
        {3780, 3780, 96, 96},     // 96 dpi, not 97
        {11811, 11811, 300, 300}, // 300 dpi, not 303
        {11811, 5906, 300, 150},
        {0, 0, 96, 96},           // a file that states none
    };
    for (const auto& c : cases) {
        Integer dpiX = 0, dpiY = 0;
        GetGraphicResolution(BitmapWithResolution(c.x, c.y).get(), dpiX, dpiY);
        EXPECT_EQ(dpiX, c.dpiX) << c.x;
        EXPECT_EQ(dpiY, c.dpiY) << c.y;
    }
    TMetafile metafile;
    metafile.SetWidth(10);
    metafile.SetHeight(10);
    // Both start at 0, so the 96 must have been written by the call.
    Integer dpiX = 0, dpiY = 0;
    GetGraphicResolution(&metafile, dpiX, dpiY);
    EXPECT_EQ(dpiX, 96);
    EXPECT_EQ(dpiY, 96);
}

// A picture that cannot be drawn larger than 64 pixels (as a vector picture that
// refuses large targets): it cannot be copied into a bitmap of its own size.
class TSmallOnlyGraphic : public TGraphic {
public:
    bool GetEmpty() const override { return false; }
    // A copy at this size means drawing 400 by 400 pixels, which Draw refuses, while the 50 by 30
    // target of the tests stays under its limit.
    Integer GetWidth() const override { return 400; }
    void SetWidth(Integer) override {}
    Integer GetHeight() const override { return 400; }
    void SetHeight(Integer) override {}
    void LoadFromBytes(const std::vector<Byte>&) override {}
    std::vector<Byte> SaveToBytes() override { return {}; }
    void Draw(TCanvas* canvas, const TRect& r) override
    {
        if (r.Width() > 64 || r.Height() > 64)
            throw EInvalidGraphicOperation("too large");
        // Black shows up against the white that an intermediate canvas starts with, so a pixel of
        // the target tells whether this code was reached.
        canvas->GetBrush()->SetColor(clBlack);
        canvas->FillRect(r);
    }
};

class Report2Drawing : public ::testing::Test {
protected:
    void SetUp() override
    {
        dc_ = plat::CreateRecordingDC(200, 100);
        canvas_.SetHandle(dc_);
    }
    void TearDown() override
    {
        // The canvas lets go of the handle before the device context is deleted, so it is not left
        // holding a dead one.
        canvas_.SetHandle(nullptr);
        DeleteDC(dc_);
    }

    // The names of the calls drawing made (with the arguments of the blits).
    std::vector<String> Draw(TGraphic* graphic, bool bitmapPath, bool directDraw, bool transparent = false)
    {
        // Leaves just the calls of this one drawing in the record, as a test may draw several
        // times on the same context.
        plat::ClearRecordedCalls(dc_);
        // The rectangle is 60 - 10 = 50 wide and 50 - 20 = 30 high, which is why the expected
        // blits read 10,20,50,30.
        DrawGraphicStretched(&canvas_, Rect(10, 20, 60, 50), graphic, bitmapPath, directDraw, transparent);
        std::vector<String> calls;
        for (const plat::DrawCall& c : plat::RecordedCalls(dc_))
            calls.push_back(c.name == "StretchDIBits" || c.name == "BitBlt" || c.name == "SetStretchBltMode"
                                ? c.ToString()
                                : c.name);
        return calls;
    }
    static bool Has(const std::vector<String>& calls, const String& call)
    {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
    static bool HasNamed(const std::vector<String>& calls, const String& name)
    {
        // Compares the beginning, so a blit is found whatever its arguments are. Has needs the
        // whole text, arguments included.
        return std::any_of(calls.begin(), calls.end(), [&](const String& c) { return c.rfind(name, 0) == 0; });
    }

    HDC dc_ = nullptr;
    TCanvas canvas_;
};

TEST_F(Report2Drawing, BitmapsHaveTheirBitsStretchedColourOnColour)
{
    TBitmap bitmap;
    bitmap.SetSize(8, 4);
    const auto calls = Draw(&bitmap, true, false);
    // Mode 3 is COLORONCOLOR, which drops surplus rows and columns instead of combining them.
    EXPECT_TRUE(Has(calls, "SetStretchBltMode(3)"));
    EXPECT_TRUE(Has(calls, "StretchDIBits(10,20,50,30,0,0,8,4," + std::to_string(SRCCOPY) + ")"));

    // A monochrome bitmap drawn directly, and any picture off the bitmap path, are
    // stretch-drawn by the picture itself.
    bitmap.SetMonochrome(true);
    // For a monochrome bitmap the direct flag decides: with it set the bits are not stretched, and
    // with it clear they still are, as the last check shows.
    EXPECT_FALSE(HasNamed(Draw(&bitmap, true, true), "StretchDIBits"));
    EXPECT_FALSE(HasNamed(Draw(&bitmap, false, false), "StretchDIBits"));
    EXPECT_TRUE(HasNamed(Draw(&bitmap, true, false), "StretchDIBits"));
}

TEST_F(Report2Drawing, OtherPicturesAreCopiedIntoABitmapFirstUnlessDrawnDirectly)
{
    TBitmap source;
    source.SetSize(16, 8);
    TJPEGImage jpeg;
    jpeg.Assign(&source);
    const auto copied = Draw(&jpeg, true, false);
    // The source size 16 by 8 is that of the JPEG, so the copy is made at the picture's own size
    // and the scaling happens in this one blit.
    EXPECT_TRUE(Has(copied, "StretchDIBits(10,20,50,30,0,0,16,8," + std::to_string(SRCCOPY) + ")"));
    EXPECT_FALSE(HasNamed(Draw(&jpeg, true, true), "StretchDIBits"));

    // Metafiles replay their calls onto the target whatever the path.
    TMetafile metafile;
    metafile.SetWidth(20);
    metafile.SetHeight(20);
    {
        // The inner scope matters: the recorded calls are handed to the metafile when its canvas
        // is destroyed, so this must happen before the metafile is drawn.
        TMetafileCanvas recorder(&metafile, nullptr);
        recorder.Rectangle(0, 0, 10, 10);
    }
    const auto played = Draw(&metafile, true, false);
    EXPECT_TRUE(Has(played, "Rectangle"));
    EXPECT_FALSE(HasNamed(played, "StretchDIBits"));
}

TEST_F(Report2Drawing, APictureThatCannotBeCopiedGoesThroughADeviceCompatibleCanvas)
{
    TSmallOnlyGraphic graphic;
    // The intermediate canvas already has the target's 50 by 30, so this blit does not scale. A
    // transparent drawing combines with SRCAND, where white source pixels leave the target
    // unchanged; otherwise SRCCOPY overwrites it.
    EXPECT_TRUE(Has(Draw(&graphic, true, false, true), "BitBlt(10,20,50,30,0,0,50,30," + std::to_string(SRCAND) + ")"));
    EXPECT_TRUE(Has(Draw(&graphic, true, false, false), "BitBlt(10,20,50,30,0,0,50,30," + std::to_string(SRCCOPY) + ")"));
    // The picture reached the target: black where it drew.
    EXPECT_EQ(GetPixel(dc_, 30, 30), RGB(0, 0, 0));
}

TEST(Report2Pictures, TheDeviceCompatibleCanvasStartsWhiteAndFollowsTheTargetResolution)
{
    HDC target = plat::CreatePdfDC("", 595, 842, 300);
    {
        // The inner scope destroys the canvas before the target context it was made for is
        // deleted.
        TR2DeviceCompatibleCanvas canvas(target, nullptr, 10, 20);
        canvas.GetFont()->SetSize(12);
        // Asking for the handle comes before the checks, so that the font is examined on a canvas
        // whose device context exists. The size in points stays 12 and the pixel height follows
        // the resolution: 12 * 300 / 72 = 50, negative as a character height.
        canvas.GetHandle();
        EXPECT_EQ(canvas.GetFont()->GetPixelsPerInch(), 300);
        EXPECT_EQ(canvas.GetFont()->GetSize(), 12);
        EXPECT_EQ(canvas.GetFont()->GetHeight(), -50);   // 12 points at 300 dpi
        EXPECT_EQ(GetPixel(canvas.GetHandle(), 5, 5), RGB(255, 255, 255));
    }
    DeleteDC(target);
}

}  // namespace
