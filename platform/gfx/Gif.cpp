/*
 * Reads, writes, composes and draws animated GIF pictures with giflib, working on byte vectors in
 * memory. Loading checks the signature and the declared sizes, lets giflib decode the file, and
 * copies the result into frames of colour indexes. Saving builds giflib structures from the same
 * frames and collects the encoded bytes. A frame without a colour table of its own falls back on
 * the global one, in composing and in saving alike. Since a frame may cover just part of the
 * screen, showing one means replaying the frames before it. Methods that change the picture end by
 * calling Changed.
 */
#include "platform/gfx/Gif.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/DeviceContext.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>

using plat::BitmapOf;

namespace {

// The largest picture a file may describe (the limit of the other picture readers).
constexpr Int64 kMaxPixels = Int64(1) << 28;

// Borrows the bytes, so the vector behind data must outlive the giflib handle that reads from it.
// pos stays at or below size, which keeps the subtraction in ReadFromMemory from wrapping.
struct MemoryReader {
    const Byte* data;
    size_t size;
    size_t pos = 0;
};

// Near the end of the data it hands over what is left and returns that smaller count, which is how
// giflib learns that the file is cut short. A negative length counts as 0.
int ReadFromMemory(GifFileType* gif, GifByteType* buffer, int length)
{
    auto* r = static_cast<MemoryReader*>(gif->UserData);
    size_t n = Min(size_t(Max(length, 0)), r->size - r->pos);
    std::memcpy(buffer, r->data + r->pos, n);
    r->pos += n;
    return int(n);
}

// UserData is the output vector given to EGifOpen, which grows with each call. Returning the full
// length tells giflib that the write succeeded.
int WriteToMemory(GifFileType* gif, const GifByteType* buffer, int length)
{
    auto* out = static_cast<std::vector<Byte>*>(gif->UserData);
    out->insert(out->end(), buffer, buffer + length);
    return length;
}

// A null map gives an empty vector, and an empty ColorMap in a frame is what makes the other
// methods use the global colours.
std::vector<TColor> FromColorMap(const ColorMapObject* map)
{
    std::vector<TColor> colors;
    if (map)
        for (int i = 0; i < map->ColorCount; ++i)
            colors.push_back(TColor(RGB(map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue)));
    return colors;
}

// A giflib colour map of the colours, padded to a power of two.
ColorMapObject* ToColorMap(const std::vector<TColor>& colors)
{
    // GIF colour tables have power-of-two sizes, and GifMakeMapObject refuses other counts. Five
    // colours give n = 2, 4, 8, so three black entries fill the rest and eight colours come back
    // when the file is loaded.
    int n = 2;
    while (n < int(colors.size())) n *= 2;
    std::vector<GifColorType> entries(size_t(n), GifColorType{0, 0, 0});
    for (size_t i = 0; i < colors.size(); ++i) {
        COLORREF c = ColorToRGB(colors[i]);
        entries[i] = {GetRValue(c), GetGValue(c), GetBValue(c)};
    }
    // giflib copies the entries, so the local vector may go. The caller owns the returned map and
    // frees it with GifFreeMapObject.
    return GifMakeMapObject(n, entries.data());
}

// The block bytes have no terminating zero, so the length is checked first and the 11 bytes are
// compared with memcmp.
bool IsLoopExtension(const ExtensionBlock& e)
{
    return e.Function == APPLICATION_EXT_FUNC_CODE && e.ByteCount == 11 &&
           std::memcmp(e.Bytes, "NETSCAPE2.0", 11) == 0;
}

// Reads the extensions that belong to the whole picture: the loop count and comments.
void ReadExtensions(const ExtensionBlock* blocks, int count, Integer& loop, std::vector<String>& comments)
{
    // loop is left alone when no loop block is found, and comments are appended, so LoadFromBytes
    // can call this for one frame after another and then for the blocks after the last frame,
    // collecting into the same variables.
    for (int i = 0; i < count; ++i) {
        const ExtensionBlock& e = blocks[i];
        if (IsLoopExtension(e) && i + 1 < count && blocks[i + 1].Function == CONTINUE_EXT_FUNC_CODE &&
            blocks[i + 1].ByteCount >= 3 && blocks[i + 1].Bytes[0] == 1) {
            // The count is stored low byte first: bytes 44 and 1 give 44 + 256 = 300.
            loop = blocks[i + 1].Bytes[1] | (blocks[i + 1].Bytes[2] << 8);
        } else if (e.Function == COMMENT_EXT_FUNC_CODE) {
            String text(reinterpret_cast<const char*>(e.Bytes), size_t(e.ByteCount));
            // A long comment arrives as one block followed by continuation blocks.
            while (i + 1 < count && blocks[i + 1].Function == CONTINUE_EXT_FUNC_CODE) {
                // Moving i on here consumes the continuation block, so the outer loop does not
                // look at it again.
                ++i;
                text.append(reinterpret_cast<const char*>(blocks[i].Bytes), size_t(blocks[i].ByteCount));
            }
            comments.push_back(text);
        }
    }
}

// Walks the blocks of a GIF file and refuses a frame whose declared size is beyond the
// limit, before anything is decoded: decoding a damaged size would cost its time and
// memory first. A file cut short or damaged otherwise is left to giflib to report.
void CheckDeclaredFrameSizes(const std::vector<Byte>& data)
{
    constexpr size_t kScreenEnd = 13;   // signature and logical screen descriptor
    constexpr Byte kExtensionIntroducer = 0x21, kImageIntroducer = 0x2C;
    if (data.size() < kScreenEnd)
        return;
    // at may run past the end when a length is damaged; the loops test it against the size before
    // they read again, so the walk simply stops.
    size_t at = kScreenEnd;
    auto skipColorTable = [&](Byte flags) {
        // The top bit says that a table follows, and the low three bits give its size as a power
        // of two. Flags 0x87 mean 3 << 8 = 768 bytes, or 256 colours of three bytes.
        if (flags & 0x80)
            at += size_t(3) << ((flags & 7) + 1);
    };
    auto skipSubBlocks = [&] {
        // Data comes as runs of a length byte and that many bytes; a zero length ends the run and
        // is consumed too.
        while (at < data.size()) {
            const Byte length = data[at++];
            if (length == 0)
                return;
            at += length;
        }
    };
    // Byte 10 holds the screen's flags, after six bytes of signature and two each for width and
    // height. The global table, if there is one, starts right at kScreenEnd.
    skipColorTable(data[10]);
    for (Integer frame = 0; at < data.size(); ) {
        const Byte introducer = data[at++];
        if (introducer == kExtensionIntroducer) {
            ++at;   // the label
            skipSubBlocks();
        } else if (introducer == kImageIntroducer) {
            // The descriptor is nine bytes: left, top, width and height with two bytes each, then
            // the flags. at stays on its first byte while the fields are read.
            if (at + 9 > data.size())
                return;
            const Integer width = data[at + 4] | data[at + 5] << 8;
            const Integer height = data[at + 6] | data[at + 7] << 8;
            // Widened before multiplying, because 65535 x 65535 does not fit in 32 bits. A frame
            // of 16384 x 16384 is exactly the limit and passes.
            if (Int64(width) * height > kMaxPixels)
                throw EInvalidGraphic("GIF image is not valid: frame %d declares %d x %d pixels, more than %d",
                                      {frame, width, height, kMaxPixels});
            skipColorTable(data[at + 8]);
            at += 9 + 1;   // the descriptor and the code size of the pixel data
            skipSubBlocks();
            ++frame;
        } else {
            return;   // the trailer, or damage
        }
    }
}

// The frames of a file being written: closing the file does not free them.
void FreeFrames(SavedImage* images, int count)
{
    // Also works on a frame that was only partly filled when saving failed, since the pointers not
    // yet set are null. RasterBits comes from malloc in SaveToBytes, hence free and not delete.
    for (int i = 0; i < count; ++i) {
        GifFreeMapObject(images[i].ImageDesc.ColorMap);
        std::free(images[i].RasterBits);
        GifFreeExtensions(&images[i].ExtensionBlockCount, &images[i].ExtensionBlocks);
    }
    std::free(images);
}

} // namespace

TGIFImage::TGIFImage() = default;
TGIFImage::~TGIFImage() = default;

// The size is tested first, so fewer than six bytes give false without Data being read.
bool TGIFImage::IsGifData(const Byte* Data, size_t Size)
{
    return Size >= 6 && (std::memcmp(Data, "GIF87a", 6) == 0 || std::memcmp(Data, "GIF89a", 6) == 0);
}

void TGIFImage::Clear()
{
    frames_.clear();
    globalColors_.clear();
    comments_.clear();
    // -1 means that there is no loop block; 0 is a real count, which SaveToBytes writes out.
    loopCount_ = -1;
    background_ = 0;
    current_ = 0;
    width_ = height_ = 0;
    Changed(this);
}

// Besides giving access, this is the index check of SetCurrentFrame, ComposeFrame and DeleteFrame,
// which call it just for the exception.
const TGIFFrame& TGIFImage::GetFrame(Integer Index) const
{
    if (Index < 0 || Index >= GetFrameCount())
        throw EInvalidGraphicOperation("Frame index %d out of range", {Index});
    return frames_[size_t(Index)];
}

// The cast is sound because this object is not const here. The reference lasts until the frame
// list changes.
TGIFFrame& TGIFImage::GetFrame(Integer Index)
{
    return const_cast<TGIFFrame&>(static_cast<const TGIFImage*>(this)->GetFrame(Index));
}

void TGIFImage::SetCurrentFrame(Integer Value)
{
    // Called for its range check, so on a picture without frames even index 0 throws.
    GetFrame(Value);
    if (Value == current_)
        return;
    current_ = Value;
    Changed(this);
}

// Changes the logical screen alone: frames are neither scaled nor moved, and ComposeFrame cuts off
// what falls outside. Negative values are ignored.
void TGIFImage::SetWidth(Integer Value)
{
    if (Value == width_ || Value < 0)
        return;
    width_ = Value;
    Changed(this);
}

void TGIFImage::SetHeight(Integer Value)
{
    if (Value == height_ || Value < 0)
        return;
    height_ = Value;
    Changed(this);
}

// One frame with a transparent index is enough, whether or not its pixels use that index. Frames
// without one hold a negative value.
bool TGIFImage::GetTransparent() const
{
    return std::any_of(frames_.begin(), frames_.end(), [](const TGIFFrame& f) { return f.TransparentIndex >= 0; });
}

// Everything is gathered in local variables and moved into the members at the end, so an exception
// on the way leaves the current picture as it was.
void TGIFImage::LoadFromBytes(const std::vector<Byte>& Data)
{
    if (!IsGifData(Data.data(), Data.size()))
        throw EInvalidGraphic("GIF image is not valid: no GIF signature");
    MemoryReader reader{Data.data(), Data.size()};
    int error = 0;
    GifFileType* gif = DGifOpen(&reader, ReadFromMemory, &error);
    if (!gif)
        throw EInvalidGraphic("GIF image is not valid: %s", {GifErrorString(error)});
    // Closes the giflib handle on every way out, including the exceptions below. The frames must
    // therefore copy their pixels and colours and not point into gif.
    struct Closer {
        GifFileType* g;
        ~Closer() { int e; DGifCloseFile(g, &e); }
    } closer{gif};
    // The logical screen is composed in memory: a damaged size must not ask for gigabytes.
    if (Int64(gif->SWidth) * gif->SHeight > kMaxPixels)
        throw EInvalidGraphic("GIF image is not valid: screen of %d x %d pixels", {gif->SWidth, gif->SHeight});
    // Must come before DGifSlurp, which allocates and decodes each frame by its declared size. It
    // walks Data itself and does not move the reader.
    CheckDeclaredFrameSizes(Data);
    if (DGifSlurp(gif) != GIF_OK)
        throw EInvalidGraphic("GIF image is not valid: %s", {GifErrorString(gif->Error)});
    if (gif->ImageCount <= 0)
        throw EInvalidGraphic("GIF image is not valid: no frames");
    std::vector<TGIFFrame> frames;
    Integer loop = -1;
    std::vector<String> comments;
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& s = gif->SavedImages[i];
        TGIFFrame f;
        f.Left = s.ImageDesc.Left;
        f.Top = s.ImageDesc.Top;
        f.Width = s.ImageDesc.Width;
        f.Height = s.ImageDesc.Height;
        f.Interlaced = s.ImageDesc.Interlace;
        f.ColorMap = FromColorMap(s.ImageDesc.ColorMap);
        // Pixels are colour indexes: without a table they have no colours, and such an
        // image could be neither drawn nor written again.
        if (f.ColorMap.empty() && !gif->SColorMap)
            throw EInvalidGraphic("GIF image is not valid: frame %d has no colour table", {i});
        // Negative sizes are raised to 0 before the cast, as they would otherwise turn into huge
        // unsigned numbers; the n == 0 test then refuses them.
        size_t n = size_t(Max(f.Width, 0)) * size_t(Max(f.Height, 0));
        if (!s.RasterBits || n == 0)
            throw EInvalidGraphic("GIF image is not valid: frame %d has no pixels", {i});
        if (n > size_t(kMaxPixels))
            throw EInvalidGraphic("GIF image is not valid: frame %d is %d x %d pixels", {i, f.Width, f.Height});
        f.Pixels.assign(s.RasterBits, s.RasterBits + n);
        GraphicsControlBlock gcb;
        // A frame without a graphics control block keeps the values TGIFFrame starts with. giflib
        // reports -1 as TransparentColor when the block names no transparent index.
        if (DGifSavedExtensionToGCB(gif, i, &gcb) == GIF_OK) {
            f.Delay = gcb.DelayTime;
            f.TransparentIndex = gcb.TransparentColor;
            switch (gcb.DisposalMode) {
            case DISPOSE_DO_NOT: f.Disposal = plat::dmNoDisposal; break;
            case DISPOSE_BACKGROUND: f.Disposal = plat::dmBackground; break;
            case DISPOSE_PREVIOUS: f.Disposal = plat::dmPrevious; break;
            default: f.Disposal = plat::dmNone; break;
            }
        }
        ReadExtensions(s.ExtensionBlocks, s.ExtensionBlockCount, loop, comments);
        frames.push_back(std::move(f));
    }
    // Blocks that follow the last frame are kept by giflib on the file and not on a frame, so they
    // are read separately. A loop count found here replaces an earlier one.
    ReadExtensions(gif->ExtensionBlocks, gif->ExtensionBlockCount, loop, comments);
    width_ = gif->SWidth;
    height_ = gif->SHeight;
    globalColors_ = FromColorMap(gif->SColorMap);
    background_ = gif->SBackGroundColor;
    frames_ = std::move(frames);
    loopCount_ = loop;
    comments_ = std::move(comments);
    current_ = 0;
    Changed(this);
}

// Builds the whole giflib structure first, then EGifSpew writes it into out in one go. An
// exception leaves the picture itself untouched.
std::vector<Byte> TGIFImage::SaveToBytes()
{
    if (frames_.empty())
        throw EInvalidGraphicOperation("Cannot save a GIF image without frames");
    std::vector<Byte> out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, WriteToMemory, &error);
    if (!gif)
        throw EInvalidGraphicOperation("Cannot encode the GIF image: %s", {GifErrorString(error)});
    // Ends by throwing, so the code after a call may rely on the check having passed. The frame
    // list is fetched before the close because closing frees gif, and the error code is passed by
    // value for the same reason.
    auto fail = [&](int code) {
        SavedImage* images = gif->SavedImages;
        int count = gif->ImageCount;
        int e;
        EGifCloseFile(gif, &e);
        FreeFrames(images, count);
        throw EInvalidGraphicOperation("Cannot encode the GIF image: %s", {GifErrorString(code)});
    };
    // A screen side of 0 is written as 1.
    gif->SWidth = Max(width_, 1);
    gif->SHeight = Max(height_, 1);
    gif->SColorResolution = 8;
    gif->SBackGroundColor = background_;
    // Writing the screen descriptor stores a copy of the global map in the file
    // structure, so the map made here is set just before and freed here.
    gif->SColorMap = nullptr;
    for (size_t i = 0; i < frames_.size(); ++i) {
        const TGIFFrame& f = frames_[i];
        if (f.ColorMap.empty() && globalColors_.empty())
            fail(E_GIF_ERR_NO_COLOR_MAP);
        // The encoder reads Width x Height bytes from RasterBits, so a pixel vector of any other
        // length is refused.
        if (f.Pixels.size() != size_t(f.Width) * size_t(f.Height) || f.Width <= 0 || f.Height <= 0)
            fail(E_GIF_ERR_DATA_TOO_BIG);
        SavedImage* s = GifMakeSavedImage(gif, nullptr);
        if (!s) fail(E_GIF_ERR_NOT_ENOUGH_MEM);
        s->ImageDesc.Left = f.Left;
        s->ImageDesc.Top = f.Top;
        s->ImageDesc.Width = f.Width;
        s->ImageDesc.Height = f.Height;
        s->ImageDesc.Interlace = false;   // rows are written in order
        // A null map makes readers use the global table, which the check above has shown to exist.
        // The new map belongs to the frame and is released by FreeFrames.
        s->ImageDesc.ColorMap = f.ColorMap.empty() ? nullptr : ToColorMap(f.ColorMap);
        s->RasterBits = static_cast<GifByteType*>(std::malloc(f.Pixels.size()));
        if (!s->RasterBits) fail(E_GIF_ERR_NOT_ENOUGH_MEM);
        std::memcpy(s->RasterBits, f.Pixels.data(), f.Pixels.size());
        // Loop count and comments go on the first frame, ahead of its pixels, and LoadFromBytes
        // finds them again among that frame's extensions. A count of 300 becomes the bytes 1, 44,
        // 1.
        if (i == 0 && loopCount_ >= 0) {
            GifAddExtensionBlock(&s->ExtensionBlockCount, &s->ExtensionBlocks, APPLICATION_EXT_FUNC_CODE, 11,
                                 reinterpret_cast<unsigned char*>(const_cast<char*>("NETSCAPE2.0")));
            unsigned char loop[3] = {1, Byte(loopCount_), Byte(loopCount_ >> 8)};
            GifAddExtensionBlock(&s->ExtensionBlockCount, &s->ExtensionBlocks, CONTINUE_EXT_FUNC_CODE, 3, loop);
        }
        if (i == 0)
            for (const String& c : comments_) {
                // Comment sub-blocks hold at most 255 bytes.
                for (size_t at = 0; at < c.size() || at == 0; at += 255) {
                    // A comment of 600 characters becomes a comment block of 255 and continuation
                    // blocks of 255 and 90, which ReadExtensions joins again. An empty comment
                    // still gets one block.
                    String part = c.substr(at, 255);
                    GifAddExtensionBlock(&s->ExtensionBlockCount, &s->ExtensionBlocks,
                                         at == 0 ? COMMENT_EXT_FUNC_CODE : CONTINUE_EXT_FUNC_CODE,
                                         unsigned(part.size()),
                                         reinterpret_cast<unsigned char*>(part.data()));
                    if (c.empty()) break;
                }
            }
        GraphicsControlBlock gcb;
        gcb.DisposalMode = f.Disposal == plat::dmNoDisposal ? DISPOSE_DO_NOT
                           : f.Disposal == plat::dmBackground ? DISPOSE_BACKGROUND
                           : f.Disposal == plat::dmPrevious   ? DISPOSE_PREVIOUS
                                                        : DISPOSAL_UNSPECIFIED;
        gcb.UserInputFlag = false;
        gcb.DelayTime = f.Delay;
        gcb.TransparentColor = f.TransparentIndex;
        EGifGCBToSavedExtension(&gcb, gif, int(i));
    }
    // True selects the 89a signature, the GIF version that defines the control, comment and
    // application extensions added above.
    EGifSetGifVersion(gif, true);
    // EGifSpew frees the file structure once everything is written, but not the frames
    // hanging off it. Writing to memory cannot fail, so a failure comes from the data,
    // before that point.
    SavedImage* images = gif->SavedImages;
    // Both values are read before EGifSpew, because gif no longer exists after a successful write.
    int count = gif->ImageCount;
    ColorMapObject* screenMap = globalColors_.empty() ? nullptr : ToColorMap(globalColors_);
    gif->SColorMap = screenMap;
    if (EGifSpew(gif) != GIF_OK) {
        // If writing failed before the screen descriptor, gif still points at screenMap itself and
        // not at a copy. Clearing the pointer keeps the close in fail from freeing the map a
        // second time.
        if (gif->SColorMap == screenMap) gif->SColorMap = nullptr;
        GifFreeMapObject(screenMap);
        fail(gif->Error);
    }
    GifFreeMapObject(screenMap);
    FreeFrames(images, count);
    return out;
}

// Replays frames 0 to Index on an empty screen, so the cost grows with Index. Each frame's Pixels
// must hold Width x Height indexes, row by row.
std::vector<uint32_t> TGIFImage::ComposeFrame(Integer Index) const
{
    GetFrame(Index);
    // Zero is a fully transparent pixel; the drawn ones get 0xFF in the top byte.
    std::vector<uint32_t> screen(size_t(width_) * size_t(height_), 0);
    std::vector<uint32_t> saved;
    for (Integer i = 0; i <= Index; ++i) {
        const TGIFFrame& f = frames_[size_t(i)];
        // The copy has to be taken before this frame is drawn, since its disposal brings back the
        // screen as it was until then.
        if (f.Disposal == plat::dmPrevious)
            saved = screen;
        const std::vector<TColor>& map = f.ColorMap.empty() ? globalColors_ : f.ColorMap;
        for (Integer y = 0; y < f.Height; ++y)
            for (Integer x = 0; x < f.Width; ++x) {
                Integer sx = f.Left + x, sy = f.Top + y;
                if (sx < 0 || sy < 0 || sx >= width_ || sy >= height_) continue;
                Integer idx = f.Pixels[size_t(y) * f.Width + x];
                // Transparent pixels let the earlier frames show through, and indexes beyond the
                // colour table are treated the same way.
                if (idx == f.TransparentIndex || idx >= Integer(map.size())) continue;
                screen[size_t(sy) * width_ + sx] = 0xFF000000u | plat::ToPixel(ColorToRGB(map[size_t(idx)]));
            }
        // The requested frame is returned as shown, so its own disposal must not be applied.
        if (i == Index)
            break;
        // The frame's disposal before the next one is shown.
        if (f.Disposal == plat::dmBackground) {
            // The frame's rectangle, cut to the screen, becomes transparent again; background_
            // plays no part in it.
            for (Integer y = Max(f.Top, 0); y < Min(f.Top + f.Height, height_); ++y)
                for (Integer x = Max(f.Left, 0); x < Min(f.Left + f.Width, width_); ++x)
                    screen[size_t(y) * width_ + x] = 0;
        } else if (f.Disposal == plat::dmPrevious && !saved.empty()) {
            screen = saved;
        }
    }
    return screen;
}

void TGIFImage::Draw(TCanvas* ACanvas, const TRect& Rect)
{
    if (frames_.empty() || width_ <= 0 || height_ <= 0)
        return;
    // The index is held to the last frame, and the early return above ensures that there is one.
    plat::DrawPixels32(ACanvas, Rect, ComposeFrame(Min(current_, GetFrameCount() - 1)), width_, height_);
}

void TGIFImage::AddFrame(const TGIFFrame& Frame)
{
    frames_.push_back(Frame);
    // The screen grows to hold the frame but does not shrink: on a screen 100 wide, a frame at
    // Left 80 with Width 40 makes it 120.
    width_ = Max(width_, Frame.Left + Frame.Width);
    height_ = Max(height_, Frame.Top + Frame.Height);
    Changed(this);
}

// Converts a bitmap to colour indexes in two passes, first choosing the table and then mapping
// each pixel, and returns the new frame's index.
Integer TGIFImage::AddFrame(TBitmap* Bitmap, Integer Delay, TDisposalMethod Disposal)
{
    if (!Bitmap || Bitmap->GetEmpty())
        throw EInvalidGraphicOperation("Cannot add an empty frame");
    Integer w, h;
    std::vector<uint32_t> px = plat::ReadBitmapPixels(Bitmap->GetHandle(), w, h);
    bool transparent = Bitmap->GetTransparent();
    uint32_t key = transparent ? plat::ToPixel(ColorToRGB(Bitmap->GetTransparentColor()) & 0xFFFFFF) : 0;
    TGIFFrame f;
    f.Width = w;
    f.Height = h;
    f.Delay = Delay;
    f.Disposal = Disposal;
    // The bitmap's own colours when they fit, else a 6 x 6 x 6 colour cube.
    std::map<uint32_t, Byte> index;
    // Indexes are bytes, so a table holds 256 colours, and a transparent bitmap keeps one place
    // for its key colour.
    size_t limit = transparent ? 255 : 256;
    for (uint32_t p : px) {
        p &= 0xFFFFFF;
        if (transparent && p == key) continue;
        if (!index.count(p)) {
            if (index.size() == limit) {
                // An emptied index is the sign for too many colours, read just below. It also
                // stays empty when the whole bitmap is transparent, and the cube is then used as
                // well.
                index.clear();
                break;
            }
            index.emplace(p, Byte(index.size()));
        }
    }
    bool cube = index.empty() && !px.empty();
    if (cube) {
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b) f.ColorMap.push_back(TColor(RGB(Byte(r * 51), Byte(g * 51), Byte(b * 51))));
    } else {
        f.ColorMap.resize(index.size());
        // Colours were numbered in order of first appearance while the map is sorted by colour, so
        // each goes to the place given by its number.
        for (auto [p, i] : index) f.ColorMap[i] = TColor(plat::FromPixel(p));
    }
    if (transparent) {
        // The key colour comes after the others: index 216 behind the cube, at most 255 behind the
        // bitmap's own colours.
        f.TransparentIndex = Integer(f.ColorMap.size());
        f.ColorMap.push_back(TColor(plat::FromPixel(key)));
    }
    f.Pixels.reserve(px.size());
    for (uint32_t p : px) {
        p &= 0xFFFFFF;
        if (transparent && p == key) {
            f.Pixels.push_back(Byte(f.TransparentIndex));
        } else if (cube) {
            // Rounds to the nearest of the six levels, which are 51 apart: 100 gives 125 / 51 = 2,
            // standing for 102, and 255 gives 5. The weights 36, 6 and 1 match the loop order that
            // filled the cube, so the highest index is 215.
            auto level = [](uint32_t c) { return (c + 25) / 51; };
            f.Pixels.push_back(Byte(level(p >> 16 & 0xFF) * 36 + level(p >> 8 & 0xFF) * 6 + level(p & 0xFF)));
        } else {
            f.Pixels.push_back(index[p]);
        }
    }
    AddFrame(f);
    return GetFrameCount() - 1;
}

void TGIFImage::DeleteFrame(Integer Index)
{
    GetFrame(Index);
    frames_.erase(frames_.begin() + Index);
    // Keeps the current index valid: with three frames and the last one current, deleting it makes
    // index 1 current. On an emptied list it becomes 0. The screen size stays.
    current_ = Min(current_, Max(GetFrameCount() - 1, 0));
    Changed(this);
}

// Null clears the picture, another GIF is copied with its frames and current index, and a bitmap
// becomes a single frame. Other sources are left to TGraphic.
void TGIFImage::Assign(TPersistent* Source)
{
    if (!Source) {
        Clear();
        return;
    }
    if (auto* g = dynamic_cast<TGIFImage*>(Source)) {
        if (g == this) return;
        width_ = g->width_;
        height_ = g->height_;
        globalColors_ = g->globalColors_;
        background_ = g->background_;
        loopCount_ = g->loopCount_;
        comments_ = g->comments_;
        frames_ = g->frames_;
        current_ = g->current_;
        Changed(this);
        return;
    }
    if (auto* b = dynamic_cast<TBitmap*>(Source)) {
        frames_.clear();
        globalColors_.clear();
        comments_.clear();
        loopCount_ = -1;
        current_ = 0;
        // Must be zero before AddFrame, which takes the larger of old and new size; this way the
        // screen gets exactly the bitmap's size. AddFrame also calls Changed, so just the empty
        // case does it here.
        width_ = height_ = 0;
        if (!b->GetEmpty())
            AddFrame(b);
        else
            Changed(this);
        return;
    }
    TGraphic::Assign(Source);
}
