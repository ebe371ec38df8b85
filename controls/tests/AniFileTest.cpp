// Animated cursor files written by a small RIFF writer here, read back frame by frame;
// damaged ones end in the stream read error, also under a deterministic mutation run.
#include "ControlsTestSupport.h"

#include "controls/AniFile.h"
#include "controls/IcoList.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Stream.h"
#include "platform/gfx/Icon.h"
#include "platform/gfx/testing/Mutations.h"
#include "platform/testmain/TempDir.h"
#include "platform/ui/testing/TestRobot.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

using namespace controls_test;

namespace {

using Bytes = std::vector<Byte>;

// Low byte first, as RIFF and icon files store their numbers; bits above the sixteenth are
// dropped. 0x1234 is written as 34 12.
void Put16(Bytes& o, uint32_t v)
{
    o.push_back(Byte(v));
    o.push_back(Byte(v >> 8));
}

// The low half goes first, so 0x12345678 is written as 78 56 34 12.
void Put32(Bytes& o, uint32_t v)
{
    Put16(o, v & 0xFFFF);
    Put16(o, v >> 16);
}

void Append(Bytes& o, const Bytes& more)
{
    o.insert(o.end(), more.begin(), more.end());
}

// A chunk: identifier, size, data and the pad byte of an odd size.
Bytes Chunk(const char* id, const Bytes& data)
{
    Bytes o(id, id + 4);
    // The stored size counts the data alone, without the eight header bytes or the pad byte: three
    // bytes of data store 3 and take up 12.
    Put32(o, uint32_t(data.size()));
    Append(o, data);
    if (data.size() % 2)
        o.push_back(0);
    return o;
}

// The four type letters belong to the list's data and count in its size. The inner chunks arrive
// already padded, so joining them keeps the next one on an even offset.
Bytes List(const char* type, const std::vector<Bytes>& chunks)
{
    Bytes data(type, type + 4);
    for (const Bytes& c : chunks)
        Append(data, c);
    return Chunk("LIST", data);
}

// The form type ACON lands at byte 8 of the file, which is where the malformed-file test changes
// it.
Bytes Riff(const std::vector<Bytes>& chunks)
{
    Bytes data{'A', 'C', 'O', 'N'};
    for (const Bytes& c : chunks)
        Append(data, c);
    return Chunk("RIFF", data);
}

// Nine 32-bit values: the header's own size of 36, the frame and step counts, four zeros, the
// default rate for steps without one of their own, and the flags. Flag 1 says the frames are
// stored as icons; one malformed case passes 0.
Bytes Anih(uint32_t frames, uint32_t steps, uint32_t rate, uint32_t flags = 1)
{
    Bytes o;
    for (uint32_t v : {36u, frames, steps, 0u, 0u, 0u, 0u, rate, flags})
        Put32(o, v);
    return Chunk("anih", o);
}

// Serves the "rate" and "seq " chunks, which hold one number per step. The identifier must have
// four characters, hence the space in "seq ".
Bytes Values(const char* id, const std::vector<uint32_t>& values)
{
    Bytes o;
    for (uint32_t v : values)
        Put32(o, v);
    return Chunk(id, o);
}

// An icon (type 1) or cursor (type 2) file of one size x size image at 4 or 8 bits in
// `colour`, its right quarter transparent; a cursor keeps its hot spot in the directory.
// `extra` bytes after the image make the file's length odd or even as a test needs.
Bytes IconFile(Word type, Integer size, Word bits, COLORREF colour, TPoint hotSpot = {}, size_t extra = 0)
{
    // Rows are padded to 32 bits. For 16 pixels at 4 bits the colour row takes 8 bytes, and the
    // mask row needs 2 but takes 4.
    const Integer stride = (size * bits + 31) / 32 * 4, maskStride = (size + 31) / 32 * 4;
    const Integer colours = 1 << bits;
    Bytes image;
    // The header gives twice the height, because an icon image counts its colour rows and its mask
    // rows together.
    for (uint32_t v : {40u, uint32_t(size), uint32_t(2 * size)})
        Put32(image, v);
    Put16(image, 1);
    Put16(image, bits);
    // The six fields left at zero complete the 40 header bytes. One of them is the number of
    // colours used, where zero means a full table of 1 << bits entries.
    for (int i = 0; i < 6; ++i)
        Put32(image, 0);
    // A table entry lies in memory as blue, green, red, zero, so red goes to the high end, the
    // reverse of a COLORREF.
    for (Integer i = 0; i < colours; ++i)
        Put32(image, i == 1 ? (GetRValue(colour) << 16 | GetGValue(colour) << 8 | GetBValue(colour)) : 0);
    // Index 1 where opaque, 0 under the mask's transparent quarter.
    const Integer opaque = size * 3 / 4;
    // At 16 pixels and 4 bits, 12 pixels are opaque: six bytes of 0x11 with two pixels in each,
    // then two zero bytes. The rows are all alike, so their bottom-up order does not matter.
    for (Integer y = 0; y < size; ++y)
        for (Integer x = 0; x < stride; ++x)
            image.push_back(x < opaque * bits / 8 ? Byte(bits == 8 ? 1 : 0x11) : 0);
    for (Integer y = 0; y < size; ++y)
        for (Integer x = 0; x < maskStride; ++x) {
            // A set bit means transparent, and the leftmost pixel is the highest bit. For 16
            // pixels the mask row is 00 0F 00 00; the last two bytes are padding and stay clear.
            Byte m = 0;
            for (Integer bit = 0; bit < 8; ++bit)
                if (x * 8 + bit >= opaque && x * 8 + bit < size)
                    m |= Byte(0x80 >> bit);
            image.push_back(m);
        }
    Bytes file;
    Put16(file, 0);
    Put16(file, type);
    Put16(file, 1);
    file.push_back(Byte(size));
    file.push_back(Byte(size));
    // A colour count of 256 does not fit in the byte, so 8-bit images store 0.
    file.push_back(bits == 4 ? 16 : 0);
    file.push_back(0);
    // These two words hold the hot spot in a cursor but the plane and bit counts in an icon.
    Put16(file, type == 2 ? uint32_t(hotSpot.X) : 1);
    Put16(file, type == 2 ? uint32_t(hotSpot.Y) : bits);
    Put32(file, uint32_t(image.size()));
    // The image starts after the 6-byte directory header and its single 16-byte entry.
    Put32(file, 22);
    Append(file, image);
    file.insert(file.end(), extra, 0);
    return file;
}

// Cursors travel in "icon" chunks too; the type word inside the data tells the two apart.
Bytes Frames(const std::vector<Bytes>& icons)
{
    std::vector<Bytes> chunks;
    for (const Bytes& i : icons)
        chunks.push_back(Chunk("icon", i));
    return List("fram", chunks);
}

// All three belong to the standard 16 colours, so they survive the reduction to a 4-bit strip
// unchanged.
const COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 128, 0), kBlue = RGB(0, 0, 255);

// Three 16 x 16 cursors, red, green and blue, with hot spots (1, 2), (3, 4), (5, 6).
std::vector<Bytes> ThreeCursors()
{
    return {IconFile(2, 16, 4, kRed, {1, 2}), IconFile(2, 16, 4, kGreen, {3, 4}),
            IconFile(2, 16, 4, kBlue, {5, 6})};
}

void Load(TAnimatedCursorImage& image, const Bytes& file)
{
    TMemoryStream s;
    s.WriteBuffer(file.data(), Integer(file.size()));
    // Writing leaves the position at the end, and loading starts from the current position, so it
    // has to go back first.
    s.SetPosition(0);
    image.LoadFromStream(&s);
}

COLORREF Shown(TIcon* icon)
{
    PaintSurface s(icon->GetWidth(), icon->GetHeight());
    s.Canvas()->Draw(0, 0, icon);
    // Column 2 at half height lies in the opaque three quarters of the test icons, so the sample
    // is the icon's colour and not the surface behind it.
    return s.At(2, icon->GetHeight() / 2);
}

struct FrameSeen {
    COLORREF colour;
    Integer sequence, rate;
    friend bool operator==(const FrameSeen&, const FrameSeen&) = default;
    // Lets a failed comparison print its frames. The colour appears in hex with red in the lowest
    // byte, so plain red reads ff.
    friend std::ostream& operator<<(std::ostream& o, const FrameSeen& f)
    {
        return o << std::hex << f.colour << std::dec << " seq " << f.sequence << " rate " << f.rate;
    }
};

std::vector<FrameSeen> Seen(const TAnimatedCursorImage& image)
{
    std::vector<FrameSeen> out;
    for (Integer i = 0; i < image.GetFrameCount(); ++i) {
        TIconFrame* f = image.GetFrame(i);
        out.push_back({Shown(f->GetIcon()), f->GetSequenceIndex(), f->GetRate()});
    }
    return out;
}

} // namespace

// Each case lists the frames expected after loading. A sequence of 2, 0, 2, 1 over red, green and
// blue icons gives blue, red, blue, green, with rates taken step by step. An icon that no step
// uses comes last, with sequence -1 and the header's rate.
TEST(ControlsAnimatedCursor, FramesFromStepsSequencesAndRates)
{
    const std::vector<Bytes> cursors = ThreeCursors();
    struct Case {
        const char* what;
        Bytes file;
        std::vector<FrameSeen> frames;
    } cases[] = {
        {"no sequence: icon n in frame n",
         Riff({Anih(3, 3, 10), Frames(cursors)}),
         {{kRed, 0, 10}, {kGreen, 1, 10}, {kBlue, 2, 10}}},
        {"a sequence and a rate per step",
         Riff({Anih(3, 4, 10), Values("rate", {5, 6, 7, 8}), Values("seq ", {2, 0, 2, 1}), Frames(cursors)}),
         {{kBlue, 2, 5}, {kRed, 0, 6}, {kBlue, 2, 7}, {kGreen, 1, 8}}},
        {"steps without an icon are dropped",
         Riff({Anih(3, 5, 4), Frames({cursors[0], cursors[1]})}),
         {{kRed, 0, 4}, {kGreen, 1, 4}}},
        {"icons without a step get frames of their own",
         Riff({Anih(3, 1, 4), Frames(cursors)}),
         {{kRed, 0, 4}, {kGreen, -1, 4}, {kBlue, -1, 4}}},
        {"an odd-sized icon chunk is followed by its pad byte",
         Riff({Anih(2, 2, 3), Frames({IconFile(2, 16, 4, kRed, {}, 1), cursors[2]})}),
         {{kRed, 0, 3}, {kBlue, 1, 3}}},
        {"other chunks and lists are passed over",
         Riff({Chunk("junk", {1, 2, 3}), Anih(2, 2, 3), List("xxxx", {Chunk("abcd", {9})}),
               List("fram", {Chunk("icon", cursors[1]), Chunk("note", {7}), Chunk("icon", cursors[0])})}),
         {{kGreen, 0, 3}, {kRed, 1, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TAnimatedCursorImage image;
        Load(image, c.file);
        EXPECT_EQ(Seen(image), c.frames);
        // The header must count the frames that were kept, not those declared: the five-step case
        // declares 3 and ends with 2.
        EXPECT_EQ(image.GetHeader().FrameCount, Cardinal(c.frames.size()));
    }
}

TEST(ControlsAnimatedCursor, HotSpotsColourCountTitleAndAuthor)
{
    const Bytes file = Riff({List("INFO", {Chunk("INAM", {'B', 'u', 's', 'y', 0, 'x'}), Chunk("IART", {'T', 'a', 'l', 'o'})}),
                             Anih(2, 2, 6),
                             Frames({IconFile(2, 16, 4, kRed, {3, 9}), IconFile(1, 32, 8, kBlue)})});
    TAnimatedCursorImage image;
    Load(image, file);
    ASSERT_EQ(image.GetFrameCount(), 2);
    // The name chunk holds a zero byte and then an x, so the title ends at the zero. The author
    // has no zero and ends with its chunk.
    EXPECT_EQ(image.GetTitle(), "Busy");
    EXPECT_EQ(image.GetAuthor(), "Talo");
    // The first frame has 16 colours and the second 256, so the first frame alone does not decide
    // the count.
    EXPECT_EQ(image.GetSourceColorCount(), 256);
    // A cursor keeps the hot spot of its directory; an icon's is its centre.
    TIconFrame* cursor = image.GetFrame(0);
    EXPECT_FALSE(cursor->GetIsIcon());
    EXPECT_EQ(cursor->GetHotSpot(), (TPoint{3, 9}));
    // The four letters are packed low byte first, as a 32-bit read of the file yields them.
    EXPECT_EQ(cursor->GetChunkTag().Id, Cardinal('i' | 'c' << 8 | 'o' << 16 | 'n' << 24));
    // The length does not depend on colour or hot spot, so any 16 x 16 cursor at 4 bits will do:
    // 22 directory bytes and a 296-byte image make 318.
    EXPECT_EQ(cursor->GetChunkTag().Size, Cardinal(IconFile(2, 16, 4, kRed).size()));
    TIconFrame* icon = image.GetFrame(1);
    EXPECT_TRUE(icon->GetIsIcon());
    EXPECT_EQ(icon->GetHotSpot(), (TPoint{16, 16}));
    EXPECT_EQ(icon->GetIcon()->GetWidth(), 32);

    TAnimatedCursorImage copy;
    copy.Assign(&image);
    EXPECT_EQ(Seen(copy), Seen(image));
    EXPECT_EQ(copy.GetTitle(), "Busy");
    EXPECT_EQ(copy.GetSourceColorCount(), 256);
    // The copy draws the same frames from icon objects of its own.
    EXPECT_NE(copy.GetFrame(0)->GetIcon(), image.GetFrame(0)->GetIcon());
    copy.Assign(nullptr);
    EXPECT_EQ(copy.GetFrameCount(), 0);
}

TEST(ControlsAnimatedCursor, MalformedFilesRaiseTheStreamReadErrorAndChangeNothing)
{
    const std::vector<Bytes> cursors = ThreeCursors();
    Bytes badOffset = cursors[0];
    // The offset field fills bytes 18 to 21 and held 22. Changing its second byte makes it 0xF016,
    // or 61462, in an icon of 318 bytes.
    badOffset[19] = 0xF0;   // the directory entry's image offset points past the icon
    Bytes shortDirectory = cursors[0];
    // Forty entries would need 6 + 40 * 16 = 646 bytes, again more than the 318 there are.
    shortDirectory[4] = 40;   // 40 directory entries in a one-image file
    Bytes shortIcon = Chunk("icon", cursors[0]);
    // The chunk's size goes from 318 to 358. Its low byte rises from 62 to 102 without a carry, so
    // changing that byte is enough.
    shortIcon[4] = Byte(shortIcon[4] + 40);   // the icon runs past its list
    struct Case {
        const char* what;
        Bytes file;
    } cases[] = {
        {"not a RIFF file", Bytes{'R', 'I', 'F', 'X', 4, 0, 0, 0, 'A', 'C', 'O', 'N'}},
        {"not an animated cursor", [] { Bytes f = Riff({}); f[8] = 'W'; return f; }()},
        {"frames are not icons", Riff({Anih(3, 3, 1, 0), Frames(cursors)})},
        {"no frames", Riff({Anih(0, 3, 1), Frames(cursors)})},
        {"more steps than the file could hold", Riff({Anih(3, 0x40000000, 1), Frames(cursors)})},
        {"no icon at all", Riff({Anih(3, 3, 1)})},
        {"an image offset outside the icon", Riff({Anih(1, 1, 1), Frames({badOffset})})},
        {"a directory longer than the icon", Riff({Anih(1, 1, 1), Frames({shortDirectory})})},
        {"an icon longer than its list", Riff({Anih(1, 1, 1), List("fram", {shortIcon})})},
        {"only a header", Bytes{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'C', 'O', 'N'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TAnimatedCursorImage image;
        // A good one-frame image is loaded first, so that the check after the failure can tell an
        // untouched image from a cleared or half-filled one.
        Load(image, Riff({Anih(1, 1, 7), Frames({cursors[1]})}));
        try {
            Load(image, c.file);
            ADD_FAILURE() << "loaded";
        } catch (const EReadError& e) {
            EXPECT_EQ(e.Message(), "Stream read error");
        }
        EXPECT_EQ(Seen(image), (std::vector<FrameSeen>{{kGreen, 0, 7}}));
    }
    // A chunk cut short by the end of the file ends the reading: here the frame list, so
    // no frame has an icon.
    Bytes truncated = Riff({Anih(2, 2, 1), Frames(cursors)});
    // The sizes in the RIFF and list headers stay as written, so both now promise ten bytes more
    // than follow.
    truncated.resize(truncated.size() - 10);
    TAnimatedCursorImage image;
    EXPECT_THROW(Load(image, truncated), EReadError);
}

TEST(ControlsAnimatedCursor, FilesStreamsAndSaving)
{
    plat::test::PlatformScope platform;
    plat::test::TempDir dir("ani");
    const std::string path = dir.Native() + "/busy.ani";
    const Bytes file = Riff({Anih(3, 3, 10), Frames(ThreeCursors())});
    // The unnamed stream is closed at the end of this statement, so the file is complete before it
    // is loaded.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    TAnimatedCursorImage image;
    image.LoadFromFile(dir.PathWithDelim() + "busy.ani");
    EXPECT_EQ(image.GetFrameCount(), 3);

    // A stream with no bytes left changes nothing.
    TMemoryStream empty;
    image.LoadFromStream(&empty);
    EXPECT_EQ(image.GetFrameCount(), 3);

    // A file that fails clears the image.
    EXPECT_THROW(image.LoadFromFile(dir.PathWithDelim() + "missing.ani"), EFOpenError);
    EXPECT_EQ(image.GetFrameCount(), 0);

    // The answer has to be waiting beforehand, because the message box opens and closes inside
    // SaveToStream.
    plat::test::AnswerNextDialog(mrOk);
    TMemoryStream out;
    EXPECT_THROW(image.SaveToStream(&out), EAbort);
    ASSERT_EQ(plat::test::MessageBoxes().size(), 1u);
    EXPECT_EQ(plat::test::MessageBoxes()[0].text, "Function not yet implemented");
}

TEST(ControlsAnimatedCursor, HandsItsFramesToIconsListsAndBitmapStrips)
{
    TAnimatedCursorImage image;
    Load(image, Riff({Anih(3, 3, 10), Frames(ThreeCursors())}));

    TIcon icon;
    icon.Assign(&image);
    EXPECT_EQ(Shown(&icon), kRed);

    TIconList list;
    // The entry added here must be gone after Assign: a count of 3 rather than 4 shows that the
    // list is replaced, not extended. The handler is attached afterwards so that this Add is not
    // counted.
    list.Add(nullptr);
    Integer changes = 0;
    list.OnChange = [&](TObject*) { ++changes; };
    list.Assign(&image);
    // Three icons arrive, but the list reports a single change.
    EXPECT_EQ(changes, 1);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(Shown(list.GetIcon(2)), kBlue);

    // The strip lies on the bitmap's brush colour, reduced to the cursors' 16 colours.
    TBitmap strip;
    // The brush must have its colour before Assign, which paints the strip's background with it.
    strip.GetCanvas()->GetBrush()->SetColor(clYellow);
    strip.Assign(&image);
    EXPECT_EQ(strip.GetWidth(), 48);
    EXPECT_EQ(strip.GetHeight(), 16);
    EXPECT_EQ(strip.GetPixelFormat(), pf4bit);
    EXPECT_TRUE(plat::test::MatchesReference(plat::test::Snapshot(strip.GetHandle()), ReferencePath("ani-strip.png")));

    TBitmap vertical;
    image.AssignToBitmap(&vertical, clWhite, false, true);
    EXPECT_EQ(vertical.GetWidth(), 16);
    EXPECT_EQ(vertical.GetHeight(), 48);
    // The third cursor fills rows 32 to 47 of the stack. Column 2 is opaque and shows its blue,
    // while column 15 is in the transparent quarter and shows the white passed in.
    EXPECT_EQ(vertical.GetCanvas()->GetPixels(2, 40), TColor(kBlue));
    EXPECT_EQ(vertical.GetCanvas()->GetPixels(15, 40), clWhite);
}

TEST(ControlsAnimatedCursor, MutatedFilesLoadOrRaiseTheStreamReadError)
{
    const std::vector<Bytes> cursors = ThreeCursors();
    const std::vector<Bytes> seeds = {
        Riff({Anih(3, 3, 10), Frames(cursors)}),
        Riff({Anih(3, 4, 10), Values("rate", {5, 6, 7, 8}), Values("seq ", {2, 0, 2, 1}), Frames(cursors)}),
        Riff({List("INFO", {Chunk("INAM", {'B', 0}), Chunk("IART", {'T'})}), Anih(2, 2, 6),
              Frames({IconFile(2, 16, 4, kRed, {3, 9}, 1), IconFile(1, 32, 8, kBlue)})}),
    };
    // The fixed start value makes each run produce the same mutations, so the round number in a
    // failure is enough to find its file again.
    plat::test::MutationRng rng{0x2545F4914F6CDD1Dull};
    for (int round = 0; round < 3000; ++round) {
        // The seeds take turns, a thousand rounds each. The third adds odd-sized chunks and an
        // 8-bit icon to the mix.
        const Bytes data = plat::test::Mutate(seeds[size_t(round) % seeds.size()], rng);
        TAnimatedCursorImage image;
        try {
            Load(image, data);
        } catch (const EReadError&) {
            continue;
        } catch (const Exception& e) {
            ADD_FAILURE() << "round " << round << ": " << e.ClassName() << ": " << e.Message();
            continue;
        }
        // What loads is whole: every frame has its icon, and the header counts them.
        ASSERT_GT(image.GetFrameCount(), 0) << "round " << round;
        EXPECT_EQ(image.GetHeader().FrameCount, Cardinal(image.GetFrameCount())) << "round " << round;
        for (Integer i = 0; i < image.GetFrameCount(); ++i)
            ASSERT_NE(image.GetFrame(i)->GetIcon(), nullptr) << "round " << round;
    }
}
