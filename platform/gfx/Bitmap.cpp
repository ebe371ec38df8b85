/*
 * Holds the pixel side of bitmaps: creating them in a given format, drawing them, and reading and
 * writing BMP data, with TBitmap built on top. BMP bytes pass through DecodeBmp into a new bitmap
 * handle, which TBitmap takes over in ReplaceHandle; EncodeBmp goes the other way. TBitmap
 * allocates its pixels late, so size and format can exist before a handle does. The canvas
 * context, mask and palette are derived from the handle, and are released whenever the handle is
 * replaced. Rows are stored top-down in memory, while BMP files usually hold them bottom-up.
 */
#include "platform/gfx/Bitmap.h"

#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/Resources.h"

#include <algorithm>
#include <cstring>

using plat::BitmapObj;
using plat::BitmapOf;

// ---- pixel formats and DIB sections -------------------------------------------------

namespace plat {

namespace {

constexpr DWORD kMask555[3] = {0x7C00, 0x03E0, 0x001F};
constexpr DWORD kMask565[3] = {0xF800, 0x07E0, 0x001F};

// Formats other than 15 and 16 bits get zero masks. FormatOf depends on these masks later, so a
// 16-bit bitmap made without this call would be taken for pf15bit.
void SetFormatMasks(BitmapObj& b, TPixelFormat format)
{
    const DWORD* m = format == pf16bit ? kMask565 : format == pf15bit ? kMask555 : nullptr;
    for (int i = 0; i < 3; ++i)
        b.masks[i] = m ? m[i] : 0;
}

TPixelFormat FormatOf(const BitmapObj& b)
{
    switch (b.bpp) {
    case 1: return pf1bit;
    case 4: return pf4bit;
    case 8: return pf8bit;
    // Both formats use 16 bits a pixel, so the green mask decides: 0x07E0 has six bits, 0x03E0 has
    // five.
    case 16: return b.masks[1] == 0x07E0 ? pf16bit : pf15bit;
    case 24: return pf24bit;
    default: return pf32bit;
    }
}

} // namespace

Integer PixelFormatBits(TPixelFormat format)
{
    switch (format) {
    case pf1bit: return 1;
    case pf4bit: return 4;
    case pf8bit: return 8;
    case pf15bit:
    case pf16bit: return 16;
    case pf24bit: return 24;
    default: return 32;
    }
}

// Rows are rounded up to 32 bits. For 3 x 2 pixels at 24 bits, a row has 72 bits, (72 + 31) / 32 =
// 3 words or 12 bytes, and the picture takes 24. The 64-bit arithmetic keeps large sizes from
// overflowing.
Int64 PictureBytes(Integer width, Integer height, Integer bitsPerPixel)
{
    return (Int64(width) * bitsPerPixel + 31) / 32 * 4 * height;
}

// Throws instead of returning null, so callers may use the result without a check. The caller owns
// the new handle.
HBITMAP CreateFormatBitmap(Integer width, Integer height, TPixelFormat format)
{
    HBITMAP h = NewBitmap(width, height, PixelFormatBits(format), true);
    if (!h)
        throw EOutOfResources("Cannot make a bitmap of %d x %d pixels", {width, height});
    SetFormatMasks(*BitmapOf(h), format);
    return h;
}

// A handle that is not a bitmap gives size 0 x 0 and no pixels, not an exception.
std::vector<uint32_t> ReadBitmapPixels(HBITMAP bitmap, Integer& width, Integer& height)
{
    BitmapObj* b = BitmapOf(bitmap);
    if (!b) {
        width = height = 0;
        return {};
    }
    width = b->width;
    height = b->height;
    return BitmapPixels(*b);
}

// The vector must hold at least width * height pixels in rows from the top, since its size is not
// checked here. The caller owns the handle.
HBITMAP MakeBitmap32(const std::vector<uint32_t>& px, Integer width, Integer height)
{
    HBITMAP h = CreateFormatBitmap(width, height, pf32bit);
    BitmapObj* b = BitmapOf(h);
    for (Integer y = 0; y < height; ++y)
        std::memcpy(b->Row(y), &px[size_t(y) * size_t(width)], size_t(width) * 4);
    return h;
}

void StretchColourBlt(HDC dst, const TRect& rect, HDC src, Integer w, Integer h, DWORD rop)
{
    bool resized = rect.Width() != w || rect.Height() != h;
    // COLORONCOLOR drops surplus rows and columns when shrinking, where other modes may combine
    // them and falsify colours. The mode belongs to the caller's context, so it is put back
    // afterwards; a zero result means the change failed and there is nothing to restore.
    Integer old = resized ? ::SetStretchBltMode(dst, COLORONCOLOR) : 0;
    ::StretchBlt(dst, rect.Left, rect.Top, rect.Width(), rect.Height(), src, 0, 0, w, h, rop);
    if (resized && old) ::SetStretchBltMode(dst, old);
}

void DrawPixels32(TCanvas* canvas, const TRect& rect, const std::vector<uint32_t>& px,
                  Integer width, Integer height)
{
    if (!canvas || width <= 0 || height <= 0)
        return;
    // One pixel with an alpha below 255 sends the whole picture down the blending path. Fully
    // opaque pictures use a plain copy, which also honours the canvas's copy mode; blending does
    // not use that mode.
    bool opaque = true;
    for (uint32_t p : px)
        if ((p >> 24) != 255) {
            opaque = false;
            break;
        }
    std::vector<uint32_t> work(px);
    if (!opaque) {
        // AlphaBlend takes colours multiplied by their alpha.
        for (uint32_t& p : work) {
            uint32_t a = p >> 24;
            // For 0x80FF4000 the alpha is 128: red becomes 255 * 128 / 255 = 128, green 64 * 128 /
            // 255 = 32 and blue stays 0, giving 0x80802000.
            p = (a << 24) | (((p >> 16 & 0xFF) * a / 255) << 16) | (((p >> 8 & 0xFF) * a / 255) << 8) |
                ((p & 0xFF) * a / 255);
        }
    }
    HBITMAP bm = MakeBitmap32(work, width, height);
    HDC src = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(src, bm);
    HDC dst = canvas->GetHandle();
    if (opaque) {
        StretchColourBlt(dst, rect, src, width, height, DWORD(canvas->GetCopyMode()));
    } else {
        BLENDFUNCTION bf;
        bf.BlendOp = AC_SRC_OVER;
        bf.SourceConstantAlpha = 255;
        bf.AlphaFormat = AC_SRC_ALPHA;
        ::AlphaBlend(dst, rect.Left, rect.Top, rect.Width(), rect.Height(), src, 0, 0, width, height, bf);
    }
    ::SelectObject(src, old);
    ::DeleteDC(src);
    ::DeleteObject(bm);
}

// ---- BMP files ----------------------------------------------------------------------

namespace {

// Never returns, so the parsing code can carry on after a check as if the condition held.
[[noreturn]] void Damaged(const char* why)
{
    throw EInvalidGraphic("Bitmap image is not valid: %s", {why});
}

// The readers build values byte by byte, so they work at odd addresses and with either host byte
// order. Bounds are the caller's job.
uint16_t Le16(const Byte* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t Le32(const Byte* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }
void Put16(std::vector<Byte>& o, uint32_t v) { o.push_back(Byte(v)); o.push_back(Byte(v >> 8)); }
void Put32(std::vector<Byte>& o, uint32_t v) { Put16(o, v & 0xFFFF); Put16(o, v >> 16); }

// Counts the zero bits below the mask: 0x07E0 gives 5. The test for a non-zero mask ends the loop
// for an empty one, giving 0.
Integer MaskShift(DWORD m) { Integer s = 0; while (m && !(m & 1)) { m >>= 1; ++s; } return s; }
// Counts the first unbroken run of ones, so 0x07E0 gives 6. Bits beyond a gap in the mask are not
// counted.
Integer MaskBits(DWORD m) { m >>= MaskShift(m); Integer n = 0; while (m & 1) { m >>= 1; ++n; } return n; }
// Extracts one colour channel and scales it to 8 bits. An empty mask gives 0, and channels wider
// than 8 bits keep their top 8.
uint32_t Channel(uint32_t v, DWORD mask)
{
    if (!mask) return 0;
    Integer bits = MaskBits(mask);
    uint32_t c = (v & mask) >> MaskShift(mask);
    if (bits >= 8) return c >> (bits - 8);
    // Spread the top bits into the low ones so the full range maps onto 0..255.
    uint32_t out = 0;
    // The value is repeated at ever lower positions until 8 bits are filled. With 5 bits the
    // shifts are 3 and -2: 31 gives 248 | 7 = 255, and 16 gives 128 | 4 = 132.
    for (Integer sh = 8 - bits; sh > -bits; sh -= bits)
        out |= sh >= 0 ? c << sh : c >> -sh;
    return out & 0xFF;
}

// Runs of an RLE4/RLE8 picture written into an index bitmap (bottom-up rows).
void DecodeRle(const Byte* p, size_t n, bool rle4, BitmapObj& b)
{
    Integer x = 0, y = 0;   // y counts rows from the bottom
    // Pixels outside the picture are dropped, but x still advances, so an overlong run is clipped
    // at the right edge and does not wrap into the next row.
    auto put = [&](Integer idx) {
        if (x >= 0 && x < b.width && y >= 0 && y < b.height) {
            uint8_t* row = b.Row(b.height - 1 - y);
            if (rle4) {
                uint8_t& v = row[x >> 1];
                // Two pixels share a byte, the even x in the high half. The other half is kept,
                // since a run may start or end in the middle of a byte.
                v = (x & 1) ? uint8_t((v & 0xF0) | (idx & 15)) : uint8_t((v & 0x0F) | ((idx & 15) << 4));
            } else {
                row[x] = uint8_t(idx);
            }
        }
        ++x;
    };
    size_t i = 0;
    while (i + 1 < n && y < b.height) {
        Byte count = p[i], value = p[i + 1];
        i += 2;
        // A non-zero count is a run of one value. In RLE4 the value holds two alternating pixels:
        // count 5 with 0x3A writes 3, A, 3, A, 3. A zero count introduces one of the commands
        // below.
        if (count) {
            for (Integer k = 0; k < count; ++k)
                put(rle4 ? ((k & 1) ? value & 15 : value >> 4) : value);
            continue;
        }
        switch (value) {
        case 0:   // end of line
            x = 0;
            ++y;
            break;
        case 1:   // end of picture
            return;
        case 2:   // move right and up
            if (i + 1 >= n) Damaged("run-length delta cut off");
            x += p[i];
            y += p[i + 1];
            i += 2;
            break;
        default: {   // a literal run, padded to 16 bits
            // The stored length is rounded up to an even number when skipping. An RLE8 run of 3
            // takes 3 bytes and skips 4; an RLE4 run of 5 takes 3 bytes and also skips 4.
            size_t bytes = rle4 ? (size_t(value) + 1) / 2 : value;
            if (i + bytes > n) Damaged("run-length literal cut off");
            for (Integer k = 0; k < value; ++k)
                put(rle4 ? ((k & 1) ? p[i + k / 2] & 15 : p[i + k / 2] >> 4) : p[i + k]);
            i += (bytes + 1) & ~size_t(1);
            break;
        }
        }
    }
}

} // namespace

// Checks the headers and the size before allocating, then fills a new bitmap that the caller owns.
// With fileHeader false the data starts at the info header and the pixels follow the colour table
// directly. The format found is returned in format; pelsPerMeter may be null.
HBITMAP DecodeBmp(const Byte* data, size_t size, bool fileHeader, TPixelFormat& format, TPoint* pelsPerMeter)
{
    size_t base = 0, offBits = 0;
    if (fileHeader) {
        if (size < 14 || data[0] != 'B' || data[1] != 'M') Damaged("no BM signature");
        offBits = Le32(data + 10);
        base = 14;
    }
    if (size < base + 12) Damaged("header cut off");
    const Byte* h = data + base;
    uint32_t hsize = Le32(h);
    Integer width, height, bpp;
    uint32_t compression = BI_RGB, clrUsed = 0;
    TPoint resolution;
    DWORD masks[4] = {0, 0, 0, 0};
    size_t tableEntry = 4;
    // This older header has 16-bit sizes and colour table entries of 3 bytes, without the unused
    // fourth one.
    if (hsize == 12) {   // OS/2 core header
        width = Le16(h + 4);
        height = int16_t(Le16(h + 6));
        bpp = Le16(h + 10);
        tableEntry = 3;
    } else if (hsize >= 40 && hsize <= 124 && size >= base + hsize) {
        width = Integer(Le32(h + 4));
        height = Integer(Le32(h + 8));
        bpp = Le16(h + 14);
        compression = Le32(h + 16);
        resolution = {Integer(Le32(h + 24)), Integer(Le32(h + 28))};
        clrUsed = Le32(h + 32);
        // Longer headers carry the channel masks inside them: three from 52 bytes on, and an alpha
        // mask from 56. With a 40-byte header they follow it and are read further down.
        if (hsize >= 52)
            for (int i = 0; i < 3; ++i) masks[i] = Le32(h + 40 + 4 * i);
        if (hsize >= 56) masks[3] = Le32(h + 52);
    } else {
        Damaged("unknown header size");
    }
    bool topDown = height < 0;
    // The lowest 32-bit value has no positive counterpart, so it must be refused before std::abs.
    // Other negative heights mean that the rows are stored top-down.
    if (height == INT32_MIN) Damaged("bad height");
    height = std::abs(height);
    // The product is taken in 64 bits, so huge sizes cannot wrap round and slip under the limit of
    // 2^28 pixels.
    if (width <= 0 || height <= 0 || Int64(width) * height > (Int64(1) << 28)) Damaged("bad size");
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) Damaged("bad bit count");
    size_t pos = base + hsize;
    if (compression == BI_BITFIELDS && hsize == 40) {
        if (size < pos + 12) Damaged("bit fields cut off");
        for (int i = 0; i < 3; ++i) masks[i] = Le32(data + pos + 4 * i);
        pos += 12;
    }
    if (compression == BI_BITFIELDS && bpp != 16 && bpp != 32) Damaged("bit fields need 16 or 32 bits");
    if ((compression == BI_RLE8 && bpp != 8) || (compression == BI_RLE4 && bpp != 4)) Damaged("run-length depth");
    if (compression > BI_BITFIELDS) Damaged("unsupported compression");

    std::vector<RGBQUAD> table;
    if (bpp <= 8) {
        // Zero means a full table, for example 16 entries at 4 bits. A short table is accepted
        // here and padded later.
        size_t count = clrUsed ? clrUsed : size_t(1) << bpp;
        if (count > 256) Damaged("colour table too large");
        if (size < pos + count * tableEntry) Damaged("colour table cut off");
        for (size_t i = 0; i < count; ++i) {
            const Byte* q = data + pos + i * tableEntry;
            table.push_back({q[0], q[1], q[2], 0});
        }
        pos += count * tableEntry;
    }
    // The file's own offset wins only if it lies behind the headers and within the data. Otherwise
    // the pixels are taken to start right after the table.
    if (fileHeader && offBits >= pos && offBits <= size) pos = offBits;

    // The target format: what the file holds, bit fields mapped onto 15/16/32 bits.
    if (bpp <= 8) format = bpp == 1 ? pf1bit : bpp == 4 ? pf4bit : pf8bit;
    else if (bpp == 24) format = pf24bit;
    else if (bpp == 32) format = pf32bit;
    else if (compression == BI_BITFIELDS && masks[0] == kMask565[0] && masks[1] == kMask565[1] && masks[2] == kMask565[2]) format = pf16bit;
    else if (compression != BI_BITFIELDS || (masks[0] == kMask555[0] && masks[1] == kMask555[1] && masks[2] == kMask555[2])) format = pf15bit;
    else format = pf24bit;

    // Measured in the target format, which can be larger than the file's: 16-bit pixels with
    // unusual masks are widened to 24 bits. A run-length file can also be tiny and still claim a
    // large picture.
    const Int64 bytes = PictureBytes(width, height, PixelFormatBits(format));
    if (bytes > MaxPictureBytes)
        throw EInvalidGraphic("Bitmap image is not valid: %d x %d pixels take %d bytes, more than %d",
                              {width, height, bytes, MaxPictureBytes});

    // Uncompressed rows must all be there (the last one may lack its padding); checked
    // before the bitmap is made, so a damaged header never costs a huge allocation.
    const Byte* bits = data + pos;
    size_t avail = size - pos;
    bool rle = compression == BI_RLE4 || compression == BI_RLE8;
    size_t stride = ((size_t(width) * bpp + 31) / 32) * 4;
    size_t rowBytes = (size_t(width) * bpp + 7) / 8;
    // For 3 x 2 pixels at 24 bits the stride is 12 and a row's content 9 bytes, so 12 + 9 = 21
    // bytes are enough. Run-length data has no fixed size and is checked while decoding.
    if (!rle && avail < stride * size_t(height - 1) + rowBytes) Damaged("pixel data cut off");

    if (pelsPerMeter)
        *pelsPerMeter = resolution;
    HBITMAP hb = CreateFormatBitmap(width, height, format);
    BitmapObj& b = *BitmapOf(hb);
    try {
        if (bpp <= 8) {
            b.colors = table;
            // The table always gets the full number of entries for the depth, so a pixel index
            // cannot point past its end. A file with 5 colours at 4 bits ends up with 16.
            b.colors.resize(size_t(1) << bpp);
        }
        if (rle) {
            DecodeRle(bits, avail, compression == BI_RLE4, b);
            return hb;
        }
        bool customMasks = compression == BI_BITFIELDS && FormatOf(b) != format;
        // With the usual 8-bit masks the 32-bit pixels already have the bitmap's layout and rows
        // can be copied whole. Other masks need the conversion pixel by pixel.
        if (bpp == 32 && compression == BI_BITFIELDS &&
            !(masks[0] == 0xFF0000 && masks[1] == 0xFF00 && masks[2] == 0xFF))
            customMasks = true;
        if (bpp == 16 && compression == BI_BITFIELDS && format == pf24bit) customMasks = true;
        for (Integer y = 0; y < height; ++y) {
            // Row y counts from the top. In a bottom-up file of 10 rows, row 0 is therefore read
            // from file row 9.
            const Byte* src = bits + size_t(topDown ? y : height - 1 - y) * stride;
            uint8_t* dst = b.Row(y);
            if (!customMasks) {
                std::memcpy(dst, src, Min<size_t>(size_t(b.stride), rowBytes));
                continue;
            }
            for (Integer x = 0; x < width; ++x) {
                uint32_t v = bpp == 16 ? Le16(src + 2 * x) : Le32(src + 4 * x);
                uint32_t px = (Channel(v, masks[0]) << 16) | (Channel(v, masks[1]) << 8) | Channel(v, masks[2]);
                if (masks[3]) px |= Channel(v, masks[3]) << 24;
                b.Put(x, y, px);
            }
        }
    } catch (...) {
        ::DeleteObject(hb);
        throw;
    }
    return hb;
}

// Writes a 40-byte info header, then the colour table or masks, then the rows bottom-up, which the
// positive height announces. An unknown handle gives an empty result.
std::vector<Byte> EncodeBmp(HBITMAP bitmap, bool fileHeader, TPoint pelsPerMeter)
{
    BitmapObj* b = BitmapOf(bitmap);
    if (!b) return {};
    // 16-bit data without masks is read as 5-5-5, so the 5-6-5 form has to state its masks. The
    // 15-bit form needs none.
    bool bitfields = b->bpp == 16 && b->masks[1] == kMask565[1];
    size_t tableSize = b->bpp <= 8 ? (size_t(1) << b->bpp) * 4 : bitfields ? 12 : 0;
    size_t stride = size_t(b->stride);
    size_t imageSize = stride * size_t(b->height);
    // This sum is also the pixel offset in the file header. At 8 bits it is 14 + 40 + 256 * 4 =
    // 1078.
    size_t headers = (fileHeader ? 14 : 0) + 40 + tableSize;
    std::vector<Byte> o;
    o.reserve(headers + imageSize);
    if (fileHeader) {
        o.push_back('B');
        o.push_back('M');
        Put32(o, uint32_t(headers + imageSize));
        Put32(o, 0);
        Put32(o, uint32_t(headers));
    }
    Put32(o, 40);
    Put32(o, uint32_t(b->width));
    Put32(o, uint32_t(b->height));
    Put16(o, 1);
    Put16(o, uint32_t(b->bpp));
    Put32(o, bitfields ? BI_BITFIELDS : BI_RGB);
    Put32(o, uint32_t(imageSize));
    Put32(o, uint32_t(pelsPerMeter.X));
    Put32(o, uint32_t(pelsPerMeter.Y));
    Put32(o, 0);
    Put32(o, 0);
    if (b->bpp <= 8) {
        for (size_t i = 0; i < (size_t(1) << b->bpp); ++i) {
            // The header's colour count is 0, which promises a full table, so missing entries are
            // written as black.
            RGBQUAD q = i < b->colors.size() ? b->colors[i] : RGBQUAD{};
            o.insert(o.end(), {q.rgbBlue, q.rgbGreen, q.rgbRed, 0});
        }
    } else if (bitfields) {
        for (DWORD m : b->masks) Put32(o, m);
    }
    size_t at = o.size();
    o.resize(at + imageSize);
    for (Integer y = b->height - 1; y >= 0; --y, at += stride)
        std::memcpy(&o[at], b->Row(y), stride);
    return o;
}

} // namespace plat

// ---- the bitmap's canvas ------------------------------------------------------------

class TBitmapCanvas : public TCanvas {
public:
    explicit TBitmapCanvas(TBitmap* bitmap) : bitmap_(bitmap) {}
    ~TBitmapCanvas() override { FreeContext(); }

    // Restores the context's former bitmap before deleting the context, because GDI does not
    // delete a bitmap that is still selected. It does nothing without a context, so repeated calls
    // are harmless.
    void FreeContext()
    {
        if (!dc_) return;
        HDC dc = dc_;
        dc_ = nullptr;
        SetHandle(nullptr);
        if (oldBitmap_) ::SelectObject(dc, oldBitmap_);
        oldBitmap_ = nullptr;
        ::DeleteDC(dc);
    }

protected:
    void CreateHandle() override
    {
        FreeContext();
        HDC dc = ::CreateCompatibleDC(nullptr);
        // Asking for the handle creates the pixels if they do not exist yet. An empty bitmap gives
        // null, and the context then keeps its default bitmap.
        if (HBITMAP h = bitmap_->GetHandle())
            oldBitmap_ = ::SelectObject(dc, h);
        dc_ = dc;
        SetHandle(dc);
    }

private:
    TBitmap* bitmap_;
    HDC dc_ = nullptr;
    HGDIOBJ oldBitmap_ = nullptr;
};

// ---- TBitmap ------------------------------------------------------------------------

TBitmap::TBitmap() = default;

// The canvas goes first, as its context may still have the handle selected.
TBitmap::~TBitmap()
{
    canvas_.reset();
    DropDerived();
    plat::DeleteGraphicsObject(handle_);
}

void TBitmap::FreeContext()
{
    if (canvas_)
        canvas_->FreeContext();
}

void TBitmap::DropDerived()
{
    plat::DeleteGraphicsObject(maskHandle_);
    maskHandle_ = nullptr;
    plat::DeleteGraphicsObject(palette_);
    palette_ = nullptr;
}

// The one place where a new handle is taken over: the object owns h from here on. Passing the
// current handle again does not delete it. A null handle sets the size to 0 x 0, so callers that
// want a size without pixels must set it afterwards.
void TBitmap::ReplaceHandle(HBITMAP h, TPixelFormat format)
{
    FreeContext();
    DropDerived();
    if (handle_ != h)
        plat::DeleteGraphicsObject(handle_);
    handle_ = h;
    BitmapObj* b = BitmapOf(h);
    width_ = b ? b->width : 0;
    height_ = b ? b->height : 0;
    pixelFormat_ = format;
}

// Creates the pixels on first need from the stored size and format. An empty bitmap stays without
// a handle, so callers still have to check for null.
void TBitmap::HandleNeeded()
{
    if (!handle_ && !GetEmpty())
        handle_ = plat::CreateFormatBitmap(width_, height_, pixelFormat_);
}

// The mask depends on the pixels and the transparent colour, so a change makes it stale. It is
// dropped before the base class is told, and the next GetMaskHandle call builds a new one.
void TBitmap::Changed(TObject* Sender)
{
    if (maskHandle_) {
        ::DeleteObject(maskHandle_);
        maskHandle_ = nullptr;
    }
    TGraphic::Changed(Sender);
}

// Null empties the bitmap, another TBitmap is copied with its settings, and other pictures are
// drawn. Sources that are not pictures are left to the base class.
void TBitmap::Assign(TPersistent* Source)
{
    if (!Source) {
        ReplaceHandle(nullptr, pfDevice);
        Changed(this);
        return;
    }
    if (auto* src = dynamic_cast<TBitmap*>(Source)) {
        if (src == this) return;
        HBITMAP copy = src->handle_ ? plat::CopyBitmap(src->handle_) : nullptr;
        ReplaceHandle(copy, src->pixelFormat_);
        // A source whose pixels do not exist yet has no handle but does have a size. ReplaceHandle
        // has just set the size to 0, so it is copied here.
        width_ = src->width_;
        height_ = src->height_;
        pelsPerMeter_ = src->pelsPerMeter_;
        transparentColor_ = src->transparentColor_;
        transparentMode_ = src->transparentMode_;
        handleType_ = src->handleType_;
        TGraphic::SetTransparent(src->GetTransparent());
        Changed(this);
        return;
    }
    if (auto* g = dynamic_cast<TGraphic*>(Source)) {
        // Any other picture: drawn onto a white bitmap of its size.
        ReplaceHandle(nullptr, pf24bit);
        pelsPerMeter_ = {plat::ScreenPelsPerMeter, plat::ScreenPelsPerMeter};
        // The size must be set after ReplaceHandle, which clears it, and before GetCanvas is used,
        // since the pixels are then created from these fields.
        width_ = g->GetWidth();
        height_ = g->GetHeight();
        pixelFormat_ = pf24bit;
        if (!GetEmpty()) {
            TCanvas* c = GetCanvas();
            c->GetBrush()->SetColor(clWhite);
            c->FillRect(Rect(0, 0, width_, height_));
            c->Draw(0, 0, g);
        }
        TGraphic::SetTransparent(g->GetTransparent());
        Changed(this);
        return;
    }
    TGraphic::Assign(Source);
}

// Keeps the overlapping top-left part of the picture. Negative sizes count as 0, and if one side
// is 0 no handle is made although both sizes are still stored.
void TBitmap::SetSize(Integer AWidth, Integer AHeight)
{
    AWidth = Max(AWidth, 0);
    AHeight = Max(AHeight, 0);
    if (AWidth == width_ && AHeight == height_)
        return;
    HBITMAP fresh = nullptr;
    if (AWidth > 0 && AHeight > 0) {
        fresh = plat::CreateFormatBitmap(AWidth, AHeight, pixelFormat_);
        if (BitmapObj* old = BitmapOf(handle_)) {
            BitmapObj* to = BitmapOf(fresh);
            to->colors = old->colors;
            // Old and new bitmap share the format, so rows can be copied as raw bytes. At 1 bit a
            // width of 10 needs (10 + 7) / 8 = 2 bytes.
            Integer w = Min(AWidth, old->width), bytes = Integer((Int64(w) * old->bpp + 7) / 8);
            for (Integer y = 0; y < Min(AHeight, old->height); ++y)
                std::memcpy(to->Row(y), old->Row(y), size_t(bytes));
        }
    }
    TPixelFormat f = pixelFormat_;
    ReplaceHandle(fresh, f);
    width_ = AWidth;
    height_ = AHeight;
    Changed(this);
}

// Builds a palette from the colour table on first use and keeps it; the object remains the owner.
// Bitmaps above 8 bits and those without colours give null.
HPALETTE TBitmap::GetPalette()
{
    if (!palette_) {
        BitmapObj* b = BitmapOf(GetHandle());
        if (!b || b->bpp > 8 || b->colors.empty())
            return nullptr;
        std::vector<Byte> buf(sizeof(LOGPALETTE) + b->colors.size() * sizeof(PALETTEENTRY));
        auto* lp = reinterpret_cast<LOGPALETTE*>(buf.data());
        lp->palVersion = 0x300;
        lp->palNumEntries = WORD(b->colors.size());
        for (size_t i = 0; i < b->colors.size(); ++i)
            lp->palPalEntry[i] = {b->colors[i].rgbRed, b->colors[i].rgbGreen, b->colors[i].rgbBlue, 0};
        palette_ = ::CreatePalette(lp);
    }
    return palette_;
}

// Takes ownership of the palette and deletes the one held before. For depths up to 8 bits its
// colours are also copied into the colour table, so the pixels change their look while their
// indexes stay.
void TBitmap::SetPalette(HPALETTE Value)
{
    if (Value == palette_)
        return;
    if (palette_) ::DeleteObject(palette_);
    palette_ = Value;
    BitmapObj* b = BitmapOf(GetHandle());
    if (Value && b && b->bpp <= 8) {
        std::vector<PALETTEENTRY> entries(size_t(1) << b->bpp);
        UINT n = ::GetPaletteEntries(Value, 0, UINT(entries.size()), entries.data());
        for (UINT i = 0; i < n && i < b->colors.size(); ++i)
            b->colors[i] = {entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0};
    }
    SetPaletteModified(Value != nullptr);
    Changed(this);
}

// The caller owns the result. Clearing the field keeps DropDerived from deleting it, and the next
// GetPalette call makes a new one.
HPALETTE TBitmap::ReleasePalette()
{
    HPALETTE p = GetPalette();
    palette_ = nullptr;
    return p;
}

void TBitmap::LoadFromBytes(const std::vector<Byte>& Data)
{
    TPixelFormat format = pfDevice;
    TPoint resolution;
    // Decoding finishes before the object is touched, so damaged data throws and leaves the old
    // picture in place.
    HBITMAP h = plat::DecodeBmp(Data.data(), Data.size(), true, format, &resolution);
    ReplaceHandle(h, format);
    pelsPerMeter_ = resolution;
    Changed(this);
}

std::vector<Byte> TBitmap::SaveToBytes()
{
    HandleNeeded();
    if (!handle_)
        throw EInvalidGraphicOperation("Cannot save an empty bitmap");
    return plat::EncodeBmp(handle_, true, pelsPerMeter_);
}

void TBitmap::ReadData(const std::vector<Byte>& Data)
{
    // A 32-bit size, then the file image.
    if (Data.size() < 4)
        throw EInvalidGraphic("Bitmap image is not valid: data cut off");
    LoadFromBytes(std::vector<Byte>(Data.begin() + 4, Data.end()));
}

// The prefix is the byte count of the BMP data that follows. An empty bitmap writes a count of 0
// and nothing more, since SaveToBytes would throw for it.
std::vector<Byte> TBitmap::WriteData()
{
    std::vector<Byte> bmp = GetEmpty() ? std::vector<Byte>() : SaveToBytes();
    std::vector<Byte> out;
    plat::Put32(out, uint32_t(bmp.size()));
    out.insert(out.end(), bmp.begin(), bmp.end());
    return out;
}

void TBitmap::LoadFromResourceName(const String& ResName)
{
    plat::ResourceData r = plat::Resources::Get(ResName, plat::ResourceType::Bitmap);
    LoadFromBytes(r.Bytes());
}

bool TBitmap::IsBitmapData(const Byte* Data, size_t Size)
{
    // The 18 bytes are the 14-byte file header plus the 4-byte size field of the info header. This
    // tests the signature; the rest is checked when decoding.
    return Size >= 18 && Data[0] == 'B' && Data[1] == 'M';
}

void TBitmap::Draw(TCanvas* ACanvas, const TRect& Rect)
{
    if (GetEmpty() || !ACanvas)
        return;
    HDC src = GetCanvas()->GetHandle();
    HDC dst = ACanvas->GetHandle();
    // Transparency comes first and ignores the target's copy mode. The other two ways use it, and
    // only the colour way changes the stretch mode while drawing.
    if (GetTransparent()) {
        ::TransparentBlt(dst, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), src, 0, 0, width_,
                         height_, ColorToRGB(GetTransparentColor()));
    } else if (GetMonochrome()) {
        ::StretchBlt(dst, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), src, 0, 0, width_,
                     height_, DWORD(ACanvas->GetCopyMode()));
    } else {
        plat::StretchColourBlt(dst, Rect, src, width_, height_, DWORD(ACanvas->GetCopyMode()));
    }
}

TCanvas* TBitmap::GetCanvas()
{
    if (!canvas_) {
        canvas_ = std::make_unique<TBitmapCanvas>(this);
        // Drawing on the canvas changes the picture.
        canvas_->OnChange = [this](TObject*) { Changed(this); };
    }
    return canvas_.get();
}

// May allocate the pixels. The handle stays the property of the bitmap; use ReleaseHandle to take
// it away.
HBITMAP TBitmap::GetHandle()
{
    HandleNeeded();
    return handle_;
}

// Takes ownership of the handle and reads size and format from it. Null empties the bitmap; a
// handle that is not a bitmap throws before anything has changed.
void TBitmap::SetHandle(HBITMAP Value)
{
    BitmapObj* b = BitmapOf(Value);
    if (Value && !b)
        throw EInvalidGraphicOperation("Invalid bitmap handle");
    ReplaceHandle(Value, b ? plat::FormatOf(*b) : pfDevice);
    Changed(this);
}

// The caller receives the original handle and the object continues with a copy. The context must
// be freed first, as it may still have the original selected.
HBITMAP TBitmap::ReleaseHandle()
{
    HandleNeeded();
    FreeContext();
    HBITMAP h = handle_;
    handle_ = h ? plat::CopyBitmap(h) : nullptr;
    return h;
}

HBITMAP TBitmap::GetMaskHandle()
{
    if (!maskHandle_ && !GetEmpty()) {
        HandleNeeded();
        Integer w, h;
        std::vector<uint32_t> px = plat::ReadBitmapPixels(handle_, w, h);
        // The key is brought into the channel order of the pixels, and the top byte is cut off on
        // both sides, so alpha plays no part in the comparison.
        uint32_t key = plat::ToPixel(ColorToRGB(GetTransparentColor()) & 0xFFFFFF);
        maskHandle_ = plat::CreateFormatBitmap(w, h, pf1bit);
        BitmapObj* m = BitmapOf(maskHandle_);
        for (Integer y = 0; y < h; ++y)
            for (Integer x = 0; x < w; ++x)
                m->Put(x, y, (px[size_t(y) * w + x] & 0xFFFFFF) == key ? 0xFFFFFF : 0);
    }
    return maskHandle_;
}

HBITMAP TBitmap::ReleaseMaskHandle()
{
    HBITMAP m = GetMaskHandle();
    maskHandle_ = nullptr;
    return m;
}

// Replaces the picture by its own mask for the given colour. The colour settings are changed just
// long enough for GetMaskHandle to use them, and then restored.
void TBitmap::Mask(TColor TransparentColor)
{
    if (GetEmpty())
        return;
    TColor saved = transparentColor_;
    TTransparentMode savedMode = transparentMode_;
    transparentColor_ = TransparentColor;
    transparentMode_ = tmFixed;
    if (maskHandle_) ::DeleteObject(maskHandle_);
    maskHandle_ = nullptr;
    // Releasing the mask detaches it from the object. Otherwise ReplaceHandle would delete it as a
    // derived object just before taking it over.
    HBITMAP mask = ReleaseMaskHandle();
    transparentColor_ = saved;
    transparentMode_ = savedMode;
    ReplaceHandle(mask, pf1bit);
    Changed(this);
}

void TBitmap::SetMonochrome(bool Value)
{
    if (Value != GetMonochrome())
        SetPixelFormat(Value ? pf1bit : pfDevice);
}

void TBitmap::SetPixelFormat(TPixelFormat Value)
{
    if (Value == pfCustom)
        throw EInvalidGraphicOperation("Cannot set a custom pixel format");
    if (Value == pixelFormat_)
        return;
    // Without pixels there is nothing to convert; HandleNeeded will use the new format when it
    // creates them.
    if (!handle_ || GetEmpty()) {
        pixelFormat_ = Value;
        return;
    }
    BitmapObj* old = BitmapOf(handle_);
    // Conversion goes through 32-bit pixels, so it works between arbitrary depths. Going to fewer
    // colours can lose detail that a later change back does not restore.
    std::vector<uint32_t> px = plat::BitmapPixels(*old);
    HBITMAP fresh = plat::CreateFormatBitmap(width_, height_, Value);
    plat::StoreBitmapPixels(*BitmapOf(fresh), px);
    ReplaceHandle(fresh, Value);
    Changed(this);
}

// Row 0 is the top row. The pointer leads into the current bitmap, so it must not be kept across
// calls that replace the handle, such as SetSize or SetPixelFormat.
void* TBitmap::ScanLine(Integer Row)
{
    HandleNeeded();
    if (!handle_ || Row < 0 || Row >= height_)
        throw EInvalidGraphicOperation("Scan line index out of range");
    // Drawing through the canvas and writing rows directly must see the same pixels.
    return BitmapOf(handle_)->Row(Row);
}

TColor TBitmap::GetTransparentColor()
{
    if (transparentMode_ == tmFixed && transparentColor_ != clDefault)
        return transparentColor_;
    if (GetEmpty())
        return clDefault;
    HandleNeeded();
    // In automatic mode the bottom-left pixel gives the transparent colour, so drawing over that
    // corner changes it.
    return TColor(plat::FromPixel(BitmapOf(handle_)->Get(0, height_ - 1) & 0xFFFFFF));
}

// Setting clDefault switches back to automatic mode; other colours make the mode fixed.
void TBitmap::SetTransparentColor(TColor Value)
{
    if (Value == transparentColor_ && transparentMode_ == tmFixed)
        return;
    transparentColor_ = Value;
    transparentMode_ = Value == clDefault ? tmAuto : tmFixed;
    Changed(this);
}

void TBitmap::SetTransparentMode(TTransparentMode Value)
{
    if (Value == transparentMode_)
        return;
    if (Value == tmAuto)
        transparentColor_ = clDefault;
    else if (transparentColor_ == clDefault)
        transparentColor_ = GetTransparentColor();
    transparentMode_ = Value;
    Changed(this);
}
