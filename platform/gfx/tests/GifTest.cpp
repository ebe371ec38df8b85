/*
 * Builds GIF images in memory, saves and reloads them, and compares the frames and the screens
 * composed from them. Frame makes single-colour frames and Screen turns a composed frame into
 * letters, so that disposal and transparency can be read off as small text pictures. The later
 * tests feed damaged, incomplete or oversized files and require EInvalidGraphic, with the image
 * left empty afterwards. Two of them also compare the message, so its wording is part of what is
 * tested.
 */
#include "platform/gfx/Gif.h"

#include "GraphicsFixtures.h"

#include "platform/gfx/GraphicStream.h"
#include "platform/testmain/TestPaths.h"

#include <gtest/gtest.h>

using gfxtest::FillBitmap;
using gfxtest::Table;

namespace {

// Fills the whole frame with one colour index. The delay depends on the left edge, so frames at
// different positions carry different delays (left 0 gives 10, left 1 gives 11) and a mix-up
// between frames shows.
TGIFFrame Frame(Integer left, Integer top, Integer w, Integer h, Byte index, TDisposalMethod disposal)
{
    TGIFFrame f;
    f.Left = left;
    f.Top = top;
    f.Width = w;
    f.Height = h;
    f.Delay = 10 + left;
    f.Disposal = disposal;
    f.Pixels.assign(size_t(w) * size_t(h), index);
    return f;
}

// Draws the screen as it stands at the given frame, one letter per pixel and a line break after
// each row. A pixel whose top byte is 0 is transparent and becomes a space. Red is 0xFF0000 here,
// with the bytes in the opposite order to TColor, where red is 0x0000FF. Colours other than red
// and blue become '?'.
std::string Screen(const TGIFImage& gif, Integer frame)
{
    std::vector<uint32_t> px = gif.ComposeFrame(frame);
    std::string out;
    for (Integer y = 0; y < gif.GetHeight(); ++y) {
        for (Integer x = 0; x < gif.GetWidth(); ++x) {
            uint32_t p = px[size_t(y) * gif.GetWidth() + x];
            out += (p >> 24) == 0 ? ' ' : (p & 0xFFFFFF) == 0xFF0000 ? 'r' : (p & 0xFFFFFF) == 0xFF ? 'b' : '?';
        }
        out += '\n';
    }
    return out;
}

TEST(GfxGif, FramesRoundTripWithTheirExtensions)
{
    TGIFImage gif;
    gif.SetGlobalColorMap({clRed, clBlue, clWhite});
    gif.AddFrame(Frame(0, 0, 4, 2, 0, plat::dmNoDisposal));
    TGIFFrame second = Frame(1, 0, 2, 2, 1, plat::dmBackground);
    // Index 2 is white in the colour table but is also declared transparent, so a '?' on the
    // composed screen would mean that transparency was ignored.
    second.Pixels[0] = 2;
    second.TransparentIndex = 2;
    gif.AddFrame(second);
    gif.SetLoopCount(0);
    gif.AddComment("made by the till");

    TGIFImage back;
    back.LoadFromBytes(gif.SaveToBytes());
    ASSERT_EQ(back.GetFrameCount(), 2);
    EXPECT_EQ(back.GetWidth(), 4);
    EXPECT_EQ(back.GetHeight(), 2);
    EXPECT_EQ(back.GetLoopCount(), 0);
    EXPECT_EQ(back.GetComments(), std::vector<String>{"made by the till"});
    // Only the second frame is given a transparent index; that is enough for the whole image to
    // count as transparent.
    EXPECT_TRUE(back.GetTransparent());
    for (Integer i = 0; i < 2; ++i) {
        const TGIFFrame& a = gif.GetFrame(i);
        const TGIFFrame& b = back.GetFrame(i);
        EXPECT_EQ(b.Left, a.Left);
        EXPECT_EQ(b.Width, a.Width);
        EXPECT_EQ(b.Delay, a.Delay);
        EXPECT_EQ(b.Disposal, a.Disposal);
        EXPECT_EQ(b.TransparentIndex, a.TransparentIndex);
        EXPECT_EQ(b.Pixels, a.Pixels);
    }
    // The second frame's transparent pixel shows the first frame.
    EXPECT_EQ(Screen(back, 1), "rrbr\nrbbr\n");
}

TEST(GfxGif, DisposalDecidesWhatTheNextFrameSees)
{
    struct Case { TDisposalMethod first; const char* screen; };
    // The first frame paints all 3 x 2 pixels red, the second puts blue on columns 1 and 2 of the
    // top row. Without disposal the red stays around the blue. Clearing to the background empties
    // the first frame's area, and going back to the previous state gives the empty screen from
    // before it, so both end with the same picture.
    const Case cases[] = {
        {plat::dmNoDisposal, "rbb\nrrr\n"},
        {plat::dmBackground, " bb\n   \n"},
        {plat::dmPrevious, " bb\n   \n"},
    };
    for (const Case& c : cases) {
        TGIFImage gif;
        gif.SetGlobalColorMap({clRed, clBlue});
        gif.SetWidth(3);
        gif.SetHeight(2);
        gif.AddFrame(Frame(0, 0, 3, 2, 0, c.first));
        gif.AddFrame(Frame(1, 0, 2, 1, 1, plat::dmNone));
        EXPECT_EQ(Screen(gif, 1), c.screen) << int(c.first);
    }
}

TEST(GfxGif, BitmapsBecomeFramesAndFramesAreDrawn)
{
    TBitmap bmp;
    FillBitmap(bmp, "rgb\ny#r\n");
    bmp.SetTransparentColor(clYellow);
    bmp.SetTransparent(true);
    TGIFImage gif;
    gif.AddFrame(&bmp, 25);
    const TGIFFrame& f = gif.GetFrame(0);
    EXPECT_EQ(f.Delay, 25);
    EXPECT_GE(f.TransparentIndex, 0);
    // Pixels run row by row: index 3 is row 1, column 0 of a picture 3 wide, the yellow one.
    EXPECT_EQ(f.Pixels[3], f.TransparentIndex);

    TBitmap dst;
    FillBitmap(dst, "...\n...\n");
    dst.GetCanvas()->Draw(0, 0, &gif);
    // The transparent yellow pixel leaves the white of the target in place.
    EXPECT_EQ(Table(dst), "rgb\n.#r\n");

    // More than 256 colours fall back to the colour cube.
    TBitmap many;
    many.SetPixelFormat(pf24bit);
    many.SetSize(300, 1);
    // The red byte wraps at 256 while the green one goes on, so all 300 colours differ: x = 0
    // gives (0, 0) and x = 256 gives (0, 128).
    for (Integer x = 0; x < 300; ++x) many.GetCanvas()->SetPixels(x, 0, TColor(RGB(Byte(x), Byte(x / 2), 0)));
    TGIFImage cube;
    cube.AddFrame(&many);
    // The cube has six steps for each of red, green and blue: 6 * 6 * 6 = 216.
    EXPECT_EQ(cube.GetFrame(0).ColorMap.size(), 216u);
}

TEST(GfxGif, DamagedFilesRaise)
{
    TGIFImage gif;
    gif.SetGlobalColorMap({clRed, clBlue});
    gif.AddFrame(Frame(0, 0, 8, 8, 1, plat::dmNone));
    std::vector<Byte> valid = gif.SaveToBytes();
    std::vector<Byte> huge = valid;   // a logical screen of 65535 x 65535
    // The screen's width and height are two 16-bit fields directly after the six signature bytes,
    // hence bytes 6 to 9.
    std::fill(huge.begin() + 6, huge.begin() + 10, Byte(0xFF));
    const std::vector<std::pair<const char*, std::vector<Byte>>> cases = {
        {"empty", {}},
        {"signature only", {'G', 'I', 'F', '8', '9', 'a'}},
        {"screen cut", std::vector<Byte>(valid.begin(), valid.begin() + 9)},
        {"image cut", std::vector<Byte>(valid.begin(), valid.end() - 8)},
        {"not gif", {'B', 'M', 0, 0, 0, 0, 0}},
        {"huge screen", huge},
    };
    // One object takes all the bad files in turn, so a failed load must neither leave frames
    // behind nor spoil the next attempt.
    TGIFImage g;
    for (const auto& [what, data] : cases) EXPECT_THROW(g.LoadFromBytes(data), EInvalidGraphic) << what;
    EXPECT_TRUE(g.GetEmpty());
    EXPECT_THROW(g.GetFrame(0), EInvalidGraphicOperation);
}

// A frame whose pixels have no colour table, neither its own nor the file's, is refused
// when the file is read: it could not be drawn nor written again. One table either way
// is enough.
TEST(GfxGif, AFrameWithoutAnyColourTableIsRefused)
{
    // One 1 x 1 frame of index 0; the screen and the frame may each carry a table of two
    // colours (red, blue).
    auto file = [](bool global, bool local) {
        // The bit 0x80 announces a table and must agree with the bytes that follow; otherwise the
        // reader would take colours for image data or the reverse.
        std::vector<Byte> b = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, Byte(global ? 0x80 : 0), 0, 0};
        if (global) b.insert(b.end(), {0xFF, 0, 0, 0, 0, 0xFF});
        b.insert(b.end(), {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, Byte(local ? 0x80 : 0)});
        if (local) b.insert(b.end(), {0xFF, 0, 0, 0, 0, 0xFF});
        b.insert(b.end(), {2, 2, 0x44, 0x01, 0, 0x3B});   // clear, index 0, end
        return b;
    };
    TGIFImage gif;
    // Caught by hand, because EXPECT_THROW alone would not compare the message.
    try {
        gif.LoadFromBytes(file(false, false));
        ADD_FAILURE() << "loaded";
    } catch (const EInvalidGraphic& e) {
        EXPECT_EQ(e.Message(), "GIF image is not valid: frame 0 has no colour table");
    }
    EXPECT_TRUE(gif.GetEmpty());
    for (auto [global, local] : {std::pair{true, false}, std::pair{false, true}, std::pair{true, true}}) {
        TGIFImage g;
        ASSERT_NO_THROW(g.LoadFromBytes(file(global, local))) << global << local;
        EXPECT_EQ(Screen(g, 0), "r\n") << global << local;
        EXPECT_NO_THROW(g.SaveToBytes()) << global << local;
    }
}

// A frame's declared size is checked before anything is decoded, against the limit of
// the logical screen, and the refusal says why.
TEST(GfxGif, FramesDeclaredBeyondTheLimitAreRefusedBeforeDecoding)
{
    // The limit is 16384 * 16384 = 268435456 pixels. 30000 x 30000 makes 900000000, and 65535 x
    // 65535 makes 4294836225, which no longer fits a signed 32-bit integer, so the product has to
    // be formed in a wider type.
    const struct {
        const char* file;
        const char* message;
    } cases[] = {
        {"gif-frame-30000x30000.gif",
         "GIF image is not valid: frame 0 declares 30000 x 30000 pixels, more than 268435456"},
        {"gif-frame-65535x65535.gif",
         "GIF image is not valid: frame 0 declares 65535 x 65535 pixels, more than 268435456"},
        {"gif-huge-frame-after-extensions.gif",
         "GIF image is not valid: frame 0 declares 30984 x 60252 pixels, more than 268435456"},
    };
    for (const auto& c : cases) {
        TGIFImage gif;
        try {
            gif.LoadFromBytes(plat::ReadFileBytes(String(TALO_TEST_DATA) + "/" + c.file));
            ADD_FAILURE() << c.file << ": loaded";
        } catch (const EInvalidGraphic& e) {
            EXPECT_EQ(e.Message(), c.message) << c.file;
        }
        EXPECT_TRUE(gif.GetEmpty()) << c.file;
    }
}

} // namespace
