// Colour reduction read back from the bitmap files it writes, the transparent stretch and
// the "not implemented" stop.
#include "ControlsTestSupport.h"

#include "controls/ColorReduce.h"
#include "controls/VCLUtils.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Stream.h"
#include "platform/ui/testing/TestRobot.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>

using namespace controls_test;

namespace {

// A 24-bit bitmap whose pixel (x, y) (rows top-down) is colour(x, y) as 0x00BBGGRR.
std::unique_ptr<TBitmap> Picture24(Integer w, Integer h, const std::function<COLORREF(Integer, Integer)>& colour)
{
    // ScanLine counts rows from the top and a 24-bit row stores blue, green, red, so the channels
    // are written in reverse of a COLORREF.
    auto b = std::make_unique<TBitmap>();
    b->SetPixelFormat(pf24bit);
    b->SetSize(w, h);
    for (Integer y = 0; y < h; ++y) {
        auto* row = static_cast<Byte*>(b->ScanLine(y));
        for (Integer x = 0; x < w; ++x) {
            const COLORREF c = colour(x, y);
            row[3 * x] = GetBValue(c);
            row[3 * x + 1] = GetGValue(c);
            row[3 * x + 2] = GetRValue(c);
        }
    }
    return b;
}

// The fields of a bitmap file as written.
struct BmpFile {
    Word signature = 0;
    Cardinal fileSize = 0, reserved = 0, offset = 0, infoSize = 0;
    Integer width = 0, height = 0;
    Word bits = 0;
    Cardinal imageSize = 0, colorsUsed = 0;
    std::vector<COLORREF> table;
    std::vector<Byte> bytes;

    // Rows are padded to 32 bits: 5 pixels take 16 bytes at 24 bits, 8 at 8 bits and 4 at 1 bit.
    Integer Stride() const { return (width * bits + 31) / 32 * 4; }
    // The stored value at (x, y), rows counted from the top.
    const Byte* At(Integer x, Integer y) const
    {
        // Rows are stored bottom-up, so the top row of three is stored row 2. Below 8 bits the
        // division gives the byte that holds the pixel; Index then picks out its bits.
        return &bytes[offset + size_t(height - 1 - y) * size_t(Stride()) + size_t(x * bits / 8)];
    }
    Byte Index(Integer x, Integer y) const
    {
        const Byte v = *At(x, y);
        if (bits == 8)
            return v;
        // The leftmost pixel sits in the highest bits. At 4 bits, x = 0 shifts by 4 and x = 1 by
        // 0; at 1 bit, x = 5 shifts by 2.
        const Integer shift = 8 - bits - (x * bits) % 8;
        return Byte((v >> shift) & ((1 << bits) - 1));
    }
    COLORREF Color(Integer x, Integer y) const
    {
        if (bits <= 8)
            return table[Index(x, y)];
        // Above 8 bits the pixel is read as three bytes, blue first, which fits the 24-bit files
        // made here.
        const Byte* p = At(x, y);
        return RGB(p[2], p[1], p[0]);
    }
};

Cardinal U32(const std::vector<Byte>& b, size_t at)
{
    // The bytes are widened before shifting, so a high byte of 0x80 or more cannot overflow a
    // signed int.
    return Cardinal(b[at]) | Cardinal(b[at + 1]) << 8 | Cardinal(b[at + 2]) << 16 | Cardinal(b[at + 3]) << 24;
}

BmpFile Read(TMemoryStream& s)
{
    BmpFile f;
    f.bytes.resize(size_t(s.GetSize()));
    // The converters must hand over the stream rewound, because the read below starts wherever it
    // stands.
    EXPECT_EQ(s.GetPosition(), 0);
    s.ReadBuffer(f.bytes.data(), Integer(f.bytes.size()));
    const auto& b = f.bytes;
    f.signature = Word(b[0] | b[1] << 8);
    f.fileSize = U32(b, 2);
    f.reserved = U32(b, 6);
    f.offset = U32(b, 10);
    f.infoSize = U32(b, 14);
    f.width = Integer(U32(b, 18));
    f.height = Integer(U32(b, 22));
    f.bits = Word(b[28] | b[29] << 8);
    f.imageSize = U32(b, 34);
    f.colorsUsed = U32(b, 46);
    // The table starts after the 14-byte file header and the 40-byte info header and runs up to
    // the pixels. With 256 entries the offset is 1078; a 24-bit file has offset 54 and so an empty
    // table.
    for (size_t at = 54; at < f.offset; at += 4)
        f.table.push_back(RGB(b[at + 2], b[at + 1], b[at]));
    return f;
}

BmpFile Convert(TBitmap* b, TPixelFormat format, ReductionMethod method)
{
    // The stream is freed on return; the result keeps its own copy of the bytes.
    std::unique_ptr<TMemoryStream> s = ConvertBitmapToStream(b, format, method);
    return Read(*s);
}

} // namespace

TEST(ControlsColorReduce, FilesCarryTheirHeaderFieldsAndTableForEveryDepth)
{
    auto picture = Picture24(5, 3, [](Integer x, Integer y) { return RGB(x * 60, y * 100, 255 - x * 50); });
    struct Case {
        TPixelFormat format;
        Word bits;
        size_t tableEntries;
    } cases[] = {{pf1bit, 1, 2}, {pf4bit, 4, 16}, {pf8bit, 8, 256}, {pf24bit, 24, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        BmpFile f = Convert(picture.get(), c.format, rmHistogram);
        // 19778 is 0x4D42, the letters BM read low byte first.
        EXPECT_EQ(f.signature, 19778);
        EXPECT_EQ(f.reserved, 0u);
        EXPECT_EQ(f.infoSize, 40u);
        EXPECT_EQ(f.bits, c.bits);
        EXPECT_EQ(f.table.size(), c.tableEntries);
        // This gives 62, 118, 1078 and 54 for the four depths.
        EXPECT_EQ(f.offset, 14 + 40 + 4 * c.tableEntries);
        // Three padded rows: at 24 bits 3 * 16 = 48 bytes, at 8 bits 3 * 8 = 24.
        EXPECT_EQ(f.imageSize, Cardinal(f.Stride() * 3));
        EXPECT_EQ(f.fileSize, f.bytes.size());
        EXPECT_EQ(f.bytes.size(), f.offset + f.imageSize);
        EXPECT_EQ(f.width, 5);
        EXPECT_EQ(f.height, 3);   // rows bottom-up
    }
}

TEST(ControlsColorReduce, ColourCountChoosesTheDepth)
{
    // Three colours: the graphics library's 16-colour conversion (nearest standard colour).
    auto three = Picture24(6, 2, [](Integer x, Integer) {
        return x < 2 ? RGB(250, 10, 10) : x < 4 ? RGB(0, 0, 128) : RGB(255, 255, 255);
    });
    // The smallest depth whose table can hold the requested count is taken: 2 gives 1 bit, 3 gives
    // 4 bits, 17 gives 8 bits and 300 gives 24. The temporary stream lives until Read has
    // returned.
    BmpFile f = Read(*BitmapToReducedStream(three.get(), 3));
    EXPECT_EQ(f.bits, 4);
    // 250, 10, 10 is not a standard colour and moves to the nearest one, pure red; the other two
    // already are and stay as they were.
    EXPECT_EQ(f.Color(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(f.Color(2, 1), RGB(0, 0, 128));
    EXPECT_EQ(f.Color(5, 0), RGB(255, 255, 255));
    EXPECT_EQ(Read(*BitmapToReducedStream(three.get(), 2)).bits, 1);
    EXPECT_EQ(Read(*BitmapToReducedStream(three.get(), 17)).bits, 8);

    // 300 colours ask for more than 8 bits: a real 24-bit file with every pixel as it was.
    auto many = Picture24(20, 15, [](Integer x, Integer y) { return RGB(x * 12, y * 17, (x * y) % 256); });
    f = Read(*BitmapToReducedStream(many.get(), 300));
    EXPECT_EQ(f.bits, 24);
    for (Integer y = 0; y < 15; ++y)
        for (Integer x = 0; x < 20; ++x)
            ASSERT_EQ(f.Color(x, y), RGB(x * 12, y * 17, (x * y) % 256)) << x << "," << y;
}

TEST(ControlsColorReduce, HistogramKeepsUpTo256ColoursExactly)
{
    auto picture = Picture24(16, 16, [](Integer x, Integer y) {
        const Integer i = y * 16 + x;
        return RGB((i * 7) % 256, i, 255 - i);
    });
    BmpFile f = Convert(picture.get(), pf8bit, rmHistogram);
    ASSERT_EQ(f.bits, 8);
    // Zero in this field means that the table is full for its depth, here 256 entries.
    EXPECT_EQ(f.colorsUsed, 0u);
    for (Integer y = 0; y < 16; ++y)
        for (Integer x = 0; x < 16; ++x) {
            const Integer i = y * 16 + x;
            // Green alone runs from 0 to 255, so the 256 pixels have 256 different colours and
            // each needs an entry of its own.
            ASSERT_EQ(f.Color(x, y), RGB((i * 7) % 256, i, 255 - i)) << x << "," << y;
        }

    // In place, the bitmap becomes that 8-bit picture.
    ReduceColorsInPlace(picture.get(), 256);
    EXPECT_EQ(picture->GetPixelFormat(), pf8bit);
    // Pixel (3, 2) has i = 2 * 16 + 3 = 35, and 255 - 35 gives the blue of 220.
    EXPECT_EQ(picture->GetCanvas()->GetPixels(3, 2), TColor(RGB((35 * 7) % 256, 35, 220)));
}

TEST(ControlsColorReduce, HistogramDropsTheBlueMasksLowBitFirstBeyond2049Colours)
{
    // 2000 red-green pairs, each with blue 100 and 101: 4000 colours, 2000 once blue's
    // lowest bit is masked off.
    auto picture = Picture24(100, 40, [](Integer x, Integer y) { return RGB(x / 2 * 5, y * 6, 100 + (x & 1)); });
    BmpFile f = Convert(picture.get(), pf8bit, rmHistogram);
    bool oddRed = false;
    for (const COLORREF c : f.table) {
        // Masking the lowest bit turns 101 into 100, so no entry may hold any other blue.
        EXPECT_EQ(GetBValue(c), 100);
        // The reds are multiples of 5. Odd ones such as 5 and 15 can only reach the table if red
        // was not masked too.
        oddRed = oddRed || (GetRValue(c) & 1);
    }
    EXPECT_TRUE(oddRed);   // red keeps its full precision
    // Both blue values of one pair land on the same entry.
    EXPECT_EQ(f.Index(0, 0), f.Index(1, 0));
}

TEST(ControlsColorReduce, MedianCutColoursOfOneBox)
{
    // A cell counts at the top of its 16-value range: (v * 16 + 15) per channel; colours
    // of 16 or less on every channel are black.
    struct Case {
        COLORREF colour;
        COLORREF entry;
    } cases[] = {
        {RGB(200, 100, 50), RGB(207, 111, 63)},
        {RGB(10, 5, 0), RGB(0, 0, 0)},
        {RGB(10, 5, 16), RGB(15, 15, 31)},
    };
    // 200, 100 and 50 fall into cells 12, 6 and 3, which gives 207, 111 and 63. In the last case
    // blue 16 is the first value of cell 1 and gives 31, while the other channels stay in cell 0
    // and give 15.
    for (const Case& c : cases) {
        auto picture = Picture24(8, 8, [&](Integer, Integer) { return c.colour; });
        BmpFile f = Convert(picture.get(), pf8bit, rmMedianCut);
        // A picture of one colour fills a single box, so entry 0 is the only one in use and the
        // rest of the table stays zero.
        EXPECT_EQ(f.colorsUsed, 1u);
        EXPECT_EQ(f.table[0], c.entry);
        EXPECT_EQ(f.table[1], 0u);
        EXPECT_EQ(f.table[255], 0u);
        EXPECT_EQ(f.Index(7, 7), 0);
    }
}

TEST(ControlsColorReduce, MedianCutGivesEachCellItsBoxWhileThereAreFewerThan256)
{
    // Steps of 16 put every pixel into a cell of its own, 100 in all. With room for 256 boxes no
    // two cells have to share one.
    auto picture = Picture24(10, 10, [](Integer x, Integer y) { return RGB(x * 16, y * 16, 128); });
    BmpFile f = Convert(picture.get(), pf8bit, rmMedianCut);
    EXPECT_EQ(f.colorsUsed, 100u);
    std::set<Byte> indexes;
    for (Integer y = 0; y < 10; ++y)
        for (Integer x = 0; x < 10; ++x) {
            indexes.insert(f.Index(x, y));
            // For x = 9 the red is 9 * 16 + 15 = 159. Blue 128 lies in cell 8, hence 143
            // everywhere.
            ASSERT_EQ(f.Color(x, y), RGB(x * 16 + 15, y * 16 + 15, 143));
        }
    // The colours could match even through duplicate entries, so the indexes are counted as well.
    EXPECT_EQ(indexes.size(), 100u);
}

TEST(ControlsColorReduce, MedianCutSplitsBoxesAtTheirPixelMedian)
{
    // Mostly dark colours with some of every kind: a cut that halves each box's pixels
    // spends the palette where the pixels are. (Halving a box by its sibling's pixel count
    // instead doubles the error on this picture.)
    uint32_t s = 2463534242u;
    auto next = [&s] {
        // A fixed start value makes the picture the same on each run. It must not be zero, since
        // shifts and exclusive ors would then yield only zeros.
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    };
    std::vector<COLORREF> colours(160 * 144);
    for (COLORREF& c : colours) {
        const uint32_t v = next();
        // About one pixel in eight may take any colour; the others stay below 64 on each channel,
        // which puts the pixel median deep in the dark corner.
        c = v % 8 == 0 ? RGB(v >> 8, v >> 16, v >> 24) : RGB((v >> 8) % 64, (v >> 16) % 64, (v >> 24) % 64);
    }
    auto picture = Picture24(160, 144, [&](Integer x, Integer y) { return colours[size_t(y * 160 + x)]; });
    BmpFile f = Convert(picture.get(), pf8bit, rmMedianCut);
    EXPECT_EQ(f.colorsUsed, 256u);
    double error = 0;
    for (Integer y = 0; y < 144; ++y)
        for (Integer x = 0; x < 160; ++x) {
            const COLORREF a = colours[size_t(y * 160 + x)], b = f.Color(x, y);
            const double dr = GetRValue(a) - GetRValue(b), dg = GetGValue(a) - GetGValue(b),
                         db = GetBValue(a) - GetBValue(b);
            // Squared differences of the three channels are added up, so being off by 12 on each
            // channel costs 3 * 144 = 432 for that pixel.
            error += dr * dr + dg * dg + db * db;
        }
    // The limit applies to the mean per pixel over all 23040 pixels, not to the worst one.
    EXPECT_LT(error / double(colours.size()), 500.0);
}

TEST(ControlsColorReduce, FixedPalettesMapEachChannelToItsNearestLevel)
{
    struct Case {
        ReductionMethod method;
        COLORREF colour;
        Byte index;
        COLORREF entry;
    } cases[] = {
        {rmFixed784, RGB(0, 0, 0), 0, RGB(0, 0, 0)},
        {rmFixed784, RGB(255, 255, 255), 223, RGB(255, 255, 255)},
        {rmFixed784, RGB(128, 36, 170), 3 * 32 + 1 * 4 + 2, RGB(128, 36, 170)},
        // Green 18 lies halfway between levels 0 and 36: the lower wins; 19 is nearer 36.
        {rmFixed784, RGB(21, 18, 42), 0, RGB(0, 0, 0)},
        {rmFixed784, RGB(22, 19, 43), 1 * 32 + 1 * 4 + 1, RGB(43, 36, 85)},
        {rmFixed666, RGB(102, 153, 255), 2 * 36 + 3 * 6 + 5, RGB(102, 153, 255)},
        {rmFixed666, RGB(25, 26, 230), 0 * 36 + 1 * 6 + 5, RGB(0, 51, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.method) << " " << std::hex << c.colour);
        auto picture = Picture24(2, 2, [&](Integer, Integer) { return c.colour; });
        // The first palette has 7 red, 8 green and 4 blue levels with index red * 32 + green * 4 +
        // blue, so white is 6 * 32 + 7 * 4 + 3 = 223. The second has 6 levels per channel, 51
        // apart, with index red * 36 + green * 6 + blue; there 25 goes down to 0 and 26 up to 51.
        BmpFile f = Convert(picture.get(), pf8bit, c.method);
        EXPECT_EQ(f.Index(1, 1), c.index);
        EXPECT_EQ(f.table[c.index], c.entry);
        // 7 * 8 * 4 = 224 and 6 * 6 * 6 = 216; the entries after these are filled with mid grey.
        const Cardinal used = c.method == rmFixed784 ? 224 : 216;
        EXPECT_EQ(f.colorsUsed, used);
        EXPECT_EQ(f.table[used], RGB(128, 128, 128));
        EXPECT_EQ(f.table[255], RGB(128, 128, 128));
    }
}

TEST(ControlsColorReduce, GreyLevelsAndChannelTriplets)
{
    struct Grey {
        COLORREF colour;
        Byte level;
    } greys[] = {{RGB(255, 0, 0), 76}, {RGB(0, 255, 0), 149}, {RGB(0, 0, 255), 28},
                 {RGB(255, 255, 255), 255}, {RGB(10, 20, 30), 18}};
    for (const Grey& g : greys) {
        auto picture = Picture24(1, 1, [&](Integer, Integer) { return g.colour; });
        BmpFile f = Convert(picture.get(), pf8bit, rmGrayscale);
        // The expected levels agree with weights of 77, 150 and 29 out of 256, rounded down: 10,
        // 20, 30 gives 4640 / 256 = 18.
        EXPECT_EQ(f.Index(0, 0), g.level) << std::hex << g.colour;
        // The table is a plain ramp in which each index is its own grey level.
        EXPECT_EQ(f.table[g.level], RGB(g.level, g.level, g.level));
        // A 24-bit file of the grey conversion holds the grey pixel itself.
        EXPECT_EQ(Convert(picture.get(), pf24bit, rmGrayscale).Color(0, 0), RGB(g.level, g.level, g.level));
    }

    // One channel per pixel by (stored row + column) mod 3; rows are stored bottom-up.
    auto picture = Picture24(3, 2, [](Integer, Integer) { return RGB(200, 100, 40); });
    BmpFile f = Convert(picture.get(), pf8bit, rmChannelTriplet);
    // Each channel has a band of 64 entries: red from 0, green from 64, blue from 128. Dropping
    // two bits gives the places 50, 89 and 138.
    const Byte red = 200 >> 2, green = 64 + (100 >> 2), blue = 128 + (40 >> 2);
    EXPECT_EQ(f.Index(0, 1), red);     // stored row 0
    EXPECT_EQ(f.Index(1, 1), green);
    EXPECT_EQ(f.Index(2, 1), blue);
    // Stored row 1 and column 0 add up to 1, so the pattern starts with green here.
    EXPECT_EQ(f.Index(0, 0), green);   // stored row 1
    // An entry is its place in the band times 4. The test colours are multiples of 4 and come back
    // exactly; the last red entry is 63 * 4 = 252.
    EXPECT_EQ(f.table[red], RGB(200, 0, 0));
    EXPECT_EQ(f.table[green], RGB(0, 100, 0));
    EXPECT_EQ(f.table[blue], RGB(0, 0, 40));
    EXPECT_EQ(f.table[63], RGB(252, 0, 0));
    EXPECT_EQ(f.table[64], RGB(0, 0, 0));
    EXPECT_EQ(f.table[192], RGB(0, 0, 0));
}

TEST(ControlsColorReduce, ABitmapOfItsTargetFormatIsSavedAsItIs)
{
    auto picture = Picture24(4, 4, [](Integer x, Integer y) { return RGB(x * 50, y * 50, 7); });
    picture->SetPixelFormat(pf8bit);
    // The fixed palette is asked for on purpose: the bitmap is 8-bit already, so the method must
    // have no effect on the bytes.
    std::unique_ptr<TMemoryStream> s = ConvertBitmapToStream(picture.get(), pf8bit, rmFixed666);
    std::vector<Byte> saved = picture->SaveToBytes();
    // The sizes have to match before the comparison, or it could read past the shorter buffer.
    ASSERT_EQ(size_t(s->GetSize()), saved.size());
    EXPECT_EQ(std::memcmp(s->Memory(), saved.data(), saved.size()), 0);
}

TEST(ControlsColorReduce, InvalidBitmapAndUnsupportedDepths)
{
    plat::test::PlatformScope platform;
    TBitmap empty;
    try {
        ConvertBitmapToStream(&empty, pf8bit, rmHistogram);
        ADD_FAILURE() << "an empty bitmap was converted";
    } catch (const EInvalidGraphic& e) {
        EXPECT_EQ(e.Message(), "Bitmap image is not valid");
    }
    // A null bitmap is reported in the same way as an empty one.
    EXPECT_THROW(ConvertBitmapToStream(nullptr, pf8bit, rmHistogram), EInvalidGraphic);

    auto picture = Picture24(2, 2, [](Integer, Integer) { return RGB(1, 2, 3); });
    // The cursor is changed first, so that finding the default one at the end proves it was put
    // back.
    Screen->SetCursor(crHourGlass);
    plat::test::AnswerNextDialog(mrOk);
    // A 16-bit target is one of the depths that end in the "not implemented" stop, after its
    // message has been confirmed.
    EXPECT_THROW(ConvertBitmapToStream(picture.get(), pf16bit, rmHistogram), EAbort);
    const auto boxes = plat::test::MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Function not yet implemented");
    EXPECT_EQ(boxes[0].buttons.size(), 1u);
    EXPECT_EQ(Screen->GetCursor(), crDefault);
}

// ---- transparent stretch

namespace {

// A 4 x 3 picture: a magenta background (also its bottom-left pixel) around a blue and
// a yellow pixel pair, and one green pixel.
std::unique_ptr<TBitmap> KeyedPicture()
{
    // The background colour also fills the bottom-left pixel (0, 2), which is what clDefault picks
    // as the key. Green is in the top right corner, at (3, 0).
    return Picture24(4, 3, [](Integer x, Integer y) {
        if (y == 1 && x == 1)
            return RGB(0, 0, 255);
        if (y == 1 && x == 2)
            return RGB(255, 255, 0);
        if (y == 0 && x == 3)
            return RGB(0, 160, 0);
        return RGB(255, 0, 255);
    });
}

} // namespace

TEST(ControlsTransparentStretch, NoneDefaultAndKeyColour)
{
    struct Case {
        const char* file;
        TColor transparent;
        bool keepsMagenta;   // the background colour is drawn
        bool keepsGreen;
    } cases[] = {
        {"stretch-none.png", clNone, true, true},
        {"stretch-default.png", clDefault, false, true},
        {"stretch-green-key.png", TColor(RGB(0, 160, 0)), true, false},
    };
    auto picture = KeyedPicture();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // A grey destination with a white stripe; the picture is drawn 3 times its size at
        // (2, 2), a second time from its source rectangle x 1..3 at half height.
        PaintSurface s(34, 20, TColor(RGB(128, 128, 128)));
        s.Canvas()->GetBrush()->SetColor(clWhite);
        s.Canvas()->FillRect(TRect{0, 8, 34, 11});
        // The four zeros select the whole picture. Each source pixel (x, y) becomes a 3 x 3 block
        // starting at (2 + 3x, 2 + 3y).
        StretchBitmapWithTransparency(s.Canvas(), picture.get(), c.transparent, 2, 2, 12, 9, 0, 0, 0, 0);
        // Three source columns and rows go onto 6 x 3, so each pixel becomes two wide and one
        // high.
        StretchBitmapRectWithTransparency(s.Canvas(), 18, 2, 6, 3, TRect{1, 0, 4, 3}, picture.get(),
                                          c.transparent);
        EXPECT_EQ(s.At(2, 2) == RGB(255, 0, 255), c.keepsMagenta);
        // Row 9 shows source row 2, the bottom-left pixel, and lies in the white stripe on rows 8
        // to 10. A keyed draw must therefore let two different backgrounds through.
        EXPECT_EQ(s.At(2, 9) == RGB(255, 0, 255), c.keepsMagenta);   // over the stripe
        EXPECT_EQ(s.At(5, 5), RGB(0, 0, 255));                         // the blue pixel, scaled
        // (12, 3) falls into the block of source pixel (3, 0), the green one.
        EXPECT_EQ(s.At(12, 3) == RGB(0, 160, 0), c.keepsGreen);
        EXPECT_TRUE(plat::test::MatchesReference(s.Snap(), ReferencePath(c.file)));
    }
}

TEST(ControlsTransparentStretch, ZeroSizesMeanTheWholeBitmapAndMonochromeIsClearWhereWhite)
{
    auto picture = KeyedPicture();
    PaintSurface s(10, 10, TColor(RGB(128, 128, 128)));
    // The sizes 0 and -1 become the bitmap's 4 x 3. The source width of 0 also discards the offset
    // (2, 2) and the height 5.
    StretchBitmapWithTransparency(s.Canvas(), picture.get(), clDefault, 1, 1, 0, -1, 2, 2, 0, 5);
    EXPECT_EQ(s.At(2, 2), RGB(0, 0, 255));      // drawn 1:1 from (0, 0)
    EXPECT_EQ(s.At(4, 1), RGB(0, 160, 0));
    EXPECT_EQ(s.At(1, 1), RGB(128, 128, 128));
    EXPECT_EQ(s.At(5, 1), RGB(128, 128, 128));  // 4 wide, no more

    TBitmap mono;
    mono.SetMonochrome(true);
    mono.SetSize(2, 1);
    mono.GetCanvas()->SetPixels(0, 0, clWhite);
    mono.GetCanvas()->SetPixels(1, 0, clBlack);
    PaintSurface m(4, 2, TColor(RGB(200, 0, 0)));
    // Two pixels are stretched onto 4 x 2, so the white one covers columns 0 and 1 and the black
    // one columns 2 and 3. Black is named as the transparent colour to show that it is ignored
    // here.
    StretchBitmapWithTransparency(m.Canvas(), &mono, clBlack, 0, 0, 4, 2, 0, 0, 2, 1);
    EXPECT_EQ(m.At(0, 0), RGB(200, 0, 0));   // white: see-through, whatever colour was asked
    EXPECT_EQ(m.At(3, 1), RGB(0, 0, 0));
}
