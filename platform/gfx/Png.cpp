/*
 * Holds a picture either as a palette with one index per pixel or as 32-bit pixels with alpha in
 * the top byte, and converts it to and from PNG data and bitmaps. colorType_ tells which store is
 * in use: index_ and palette_ for COLOR_PALETTE, px_ for the other types. Loading decodes through
 * libpng into local buffers before it fills the members, and saving packs the members into the
 * layout their type calls for. Pixel edits work on the current store, but setting an alpha value
 * first turns a palette picture into direct colour.
 */
#include "platform/gfx/Png.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/DeviceContext.h"

#include <png.h>

#include <cstring>

using plat::BitmapObj;
using plat::BitmapOf;

namespace {

// The simplified libpng interface reports errors in the image structure instead of
// jumping out of the caller, so no C++ object is skipped on a damaged file.
struct PngImage {
    png_image image;
    PngImage()
    {
        // libpng expects the structure to be zeroed and its version set before the first call.
        std::memset(&image, 0, sizeof(image));
        image.version = PNG_IMAGE_VERSION;
    }
    // Also runs when Fail throws, and releases what libpng has attached to the structure.
    ~PngImage() { png_image_free(&image); }
    [[noreturn]] void Fail(const char* what) const
    {
        throw EInvalidGraphic("PNG image is not valid: %s (%s)", {what, image.message});
    }
};

// ColorToRGB resolves system colours first. Callers add the alpha byte themselves.
uint32_t PixelOf(TColor c) { return plat::ToPixel(ColorToRGB(c) & 0xFFFFFF); }
TColor ColorOf(uint32_t argb) { return TColor(plat::FromPixel(argb & 0xFFFFFF)); }

} // namespace

TPNGObject::TPNGObject() = default;
TPNGObject::~TPNGObject() = default;

bool TPNGObject::IsPngData(const Byte* Data, size_t Size)
{
    static const Byte sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // The size is tested first, so memcmp does not read past the end of short data.
    return Size >= 8 && std::memcmp(Data, sig, 8) == 0;
}

void TPNGObject::LoadFromBytes(const std::vector<Byte>& Data)
{
    if (!IsPngData(Data.data(), Data.size()))
        throw EInvalidGraphic("PNG image is not valid: no PNG signature");
    PngImage png;
    if (!png_image_begin_read_from_memory(&png.image, Data.data(), Data.size()))
        png.Fail("header");
    // Saved before the field is overwritten with the layout to decode to; it describes how the
    // file stores its pixels.
    png_uint_32 fmt = png.image.format;
    Integer w = Integer(png.image.width), h = Integer(png.image.height);
    // Tested before the buffers are allocated. A picture of 16384 by 16384 is exactly 2^28 pixels
    // and still passes, taking 1 GiB at four bytes each.
    if (Int64(w) * h > (Int64(1) << 28))
        throw EInvalidGraphic("PNG image is not valid: too large");
    std::vector<uint32_t> px, palette;
    std::vector<Byte> index;
    Byte colorType;
    if (fmt & PNG_FORMAT_FLAG_COLORMAP) {
        colorType = COLOR_PALETTE;
        // Asks for one index byte per pixel and a table of four-byte entries. It has to be set
        // before the size macros, which compute from this field.
        png.image.format = PNG_FORMAT_BGRA_COLORMAP;
        index.resize(PNG_IMAGE_SIZE(png.image));
        std::vector<Byte> map(PNG_IMAGE_COLORMAP_SIZE(png.image));
        if (!png_image_finish_read(&png.image, nullptr, index.data(), 0, map.data()))
            png.Fail("pixel data");
        for (png_uint_32 i = 0; i < png.image.colormap_entries; ++i) {
            const Byte* q = &map[i * 4];
            // Blue, green, red and alpha in memory become one number with alpha on top: 10 20 30
            // FF gives 0xFF302010.
            palette.push_back(uint32_t(q[0]) | (uint32_t(q[1]) << 8) | (uint32_t(q[2]) << 16) | (uint32_t(q[3]) << 24));
        }
    } else {
        bool alpha = fmt & PNG_FORMAT_FLAG_ALPHA, color = fmt & PNG_FORMAT_FLAG_COLOR;
        colorType = color ? (alpha ? COLOR_RGBALPHA : COLOR_RGB) : (alpha ? COLOR_GRAYSCALEALPHA : COLOR_GRAYSCALE);
        // Grey pictures are expanded to equal red, green and blue too, so px_ has a single layout.
        // colorType keeps the difference for saving.
        png.image.format = PNG_FORMAT_BGRA;
        std::vector<Byte> buf(PNG_IMAGE_SIZE(png.image));
        if (!png_image_finish_read(&png.image, nullptr, buf.data(), 0, nullptr))
            png.Fail("pixel data");
        px.resize(size_t(w) * size_t(h));
        for (size_t i = 0; i < px.size(); ++i) {
            const Byte* q = &buf[i * 4];
            px[i] = uint32_t(q[0]) | (uint32_t(q[1]) << 8) | (uint32_t(q[2]) << 16) | (uint32_t(q[3]) << 24);
        }
    }
    // The members change only after decoding has succeeded, so damaged data leaves the previous
    // picture in place.
    width_ = w;
    height_ = h;
    colorType_ = colorType;
    px_ = std::move(px);
    index_ = std::move(index);
    palette_ = std::move(palette);
    Changed(this);
}

std::vector<Byte> TPNGObject::SaveToBytes()
{
    if (GetEmpty())
        throw EInvalidGraphicOperation("Cannot save an empty PNG image");
    PngImage png;
    png.image.width = png_uint_32(width_);
    png.image.height = png_uint_32(height_);
    std::vector<Byte> pixels, map;
    if (colorType_ == COLOR_PALETTE) {
        png.image.format = PNG_FORMAT_BGRA_COLORMAP;
        // At least one entry is declared even if palette_ is empty, so the encoder gets a table in
        // every palette case.
        png.image.colormap_entries = png_uint_32(Max<size_t>(palette_.size(), 1));
        map.assign(size_t(png.image.colormap_entries) * 4, 0);
        for (size_t i = 0; i < palette_.size(); ++i)
            for (int k = 0; k < 4; ++k) map[i * 4 + k] = Byte(palette_[i] >> (8 * k));
        pixels = index_;
    } else {
        bool alpha = colorType_ == COLOR_RGBALPHA || colorType_ == COLOR_GRAYSCALEALPHA;
        bool gray = colorType_ == COLOR_GRAYSCALE || colorType_ == COLOR_GRAYSCALEALPHA;
        png.image.format = gray ? (alpha ? PNG_FORMAT_GA : PNG_FORMAT_GRAY) : (alpha ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR);
        for (uint32_t p : px_) {
            if (gray) {
                // The weights add up to 1000 and the 500 rounds to the nearest value: pure red
                // gives (76245 + 500) / 1000 = 76.
                pixels.push_back(Byte(((p >> 16 & 0xFF) * 299 + (p >> 8 & 0xFF) * 587 + (p & 0xFF) * 114 + 500) / 1000));
            } else {
                pixels.push_back(Byte(p));
                pixels.push_back(Byte(p >> 8));
                pixels.push_back(Byte(p >> 16));
            }
            // Alpha follows the colour bytes in both layouts, making two bytes per pixel for grey
            // and four for colour.
            if (alpha) pixels.push_back(Byte(p >> 24));
        }
    }
    png_alloc_size_t size = 0;
    // Without a buffer libpng only reports the size needed; the second call does the writing into
    // out.
    if (!png_image_write_to_memory(&png.image, nullptr, &size, 0, pixels.data(), 0,
                                   map.empty() ? nullptr : map.data()))
        throw EInvalidGraphicOperation("Cannot encode the PNG image: %s", {png.image.message});
    std::vector<Byte> out(size);
    if (!png_image_write_to_memory(&png.image, out.data(), &size, 0, pixels.data(), 0,
                                   map.empty() ? nullptr : map.data()))
        throw EInvalidGraphicOperation("Cannot encode the PNG image: %s", {png.image.message});
    out.resize(size);
    return out;
}

void TPNGObject::CreateBlank(Byte ColorType, Integer Width, Integer Height)
{
    // PNG defines the colour types 0, 2, 3, 4 and 6, so 1 and 5 are refused. A width or height of
    // 0 is accepted and gives no pixels.
    if (Width < 0 || Height < 0 || ColorType > COLOR_RGBALPHA || ColorType == 1 || ColorType == 5)
        throw EInvalidGraphicOperation("Invalid PNG picture parameters");
    width_ = Width;
    height_ = Height;
    colorType_ = ColorType;
    size_t n = size_t(Width) * size_t(Height);
    px_.clear();
    index_.clear();
    palette_.clear();
    if (ColorType == COLOR_PALETTE) {
        index_.assign(n, 0);
        // All indexes start at 0 and need this one entry, opaque black, to refer to.
        palette_.push_back(0xFF000000u);
    } else {
        bool alpha = ColorType == COLOR_RGBALPHA || ColorType == COLOR_GRAYSCALEALPHA;
        // With alpha the picture starts fully transparent; without it the pixels are opaque black,
        // with the top byte at 0xFF.
        px_.assign(n, alpha ? 0u : 0xFF000000u);
    }
    Changed(this);
}

void TPNGObject::Resize(Integer AWidth, Integer AHeight)
{
    AWidth = Max(AWidth, 0);
    AHeight = Max(AHeight, 0);
    if (AWidth == width_ && AHeight == height_)
        return;
    std::vector<uint32_t> px;
    std::vector<Byte> index;
    bool alpha = colorType_ == COLOR_RGBALPHA || colorType_ == COLOR_GRAYSCALEALPHA;
    uint32_t fill = alpha ? 0u : 0xFF000000u;
    for (Integer y = 0; y < AHeight; ++y)
        for (Integer x = 0; x < AWidth; ++x) {
            // Crops or extends at the right and bottom without scaling. From 2 by 2 to 3 by 1, the
            // first two pixels are kept and one fill pixel is added.
            bool inside = x < width_ && y < height_;
            if (colorType_ == COLOR_PALETTE)
                index.push_back(inside ? index_[size_t(y) * width_ + x] : 0);
            else
                px.push_back(inside ? px_[size_t(y) * width_ + x] : fill);
        }
    px_ = std::move(px);
    index_ = std::move(index);
    // Set after the loop, which needs the old width_ to find the source pixels.
    width_ = AWidth;
    height_ = AHeight;
    Changed(this);
}

void TPNGObject::CheckPoint(Integer x, Integer y) const
{
    // With a width or height of 0 no point passes, so callers need no test of their own for an
    // empty picture.
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        throw EInvalidGraphicOperation("Pixel (%d, %d) is outside the picture", {x, y});
}

std::vector<uint32_t> TPNGObject::ToRgba() const
{
    if (colorType_ != COLOR_PALETTE)
        return px_;
    std::vector<uint32_t> out(index_.size());
    // An index past the palette's end reads as opaque black, in agreement with GetPixels and
    // GetAlpha.
    for (size_t i = 0; i < index_.size(); ++i)
        out[i] = index_[i] < palette_.size() ? palette_[index_[i]] : 0xFF000000u;
    return out;
}

void TPNGObject::MakeDirectColor()
{
    if (colorType_ != COLOR_PALETTE)
        return;
    // ToRgba reads index_ and palette_, so it must run before they are cleared. The Changed call
    // is left to the caller.
    px_ = ToRgba();
    index_.clear();
    palette_.clear();
    colorType_ = COLOR_RGBALPHA;
}

TPNGTransparencyMode TPNGObject::GetTransparencyMode() const
{
    TPNGTransparencyMode mode = ptmNone;
    auto see = [&](uint32_t a) {
        if (a == 255) return;
        // Once partial, the mode stays partial: alphas 0, 128, 0 lead to ptmBit, ptmPartial,
        // ptmPartial.
        mode = (a == 0 && mode != ptmPartial) ? ptmBit : ptmPartial;
    };
    if (colorType_ == COLOR_PALETTE) {
        // Judges by the palette entries, whether or not a pixel uses them.
        for (uint32_t p : palette_) see(p >> 24);
    } else if (colorType_ == COLOR_RGBALPHA || colorType_ == COLOR_GRAYSCALEALPHA) {
        for (uint32_t p : px_) see(p >> 24);
    }
    return mode;
}

TColor TPNGObject::GetPixels(Integer X, Integer Y) const
{
    CheckPoint(X, Y);
    size_t i = size_t(Y) * width_ + X;
    if (colorType_ == COLOR_PALETTE)
        return index_[i] < palette_.size() ? ColorOf(palette_[index_[i]]) : clBlack;
    return ColorOf(px_[i]);
}

void TPNGObject::SetPixels(Integer X, Integer Y, TColor Value)
{
    CheckPoint(X, Y);
    size_t i = size_t(Y) * width_ + X;
    uint32_t p = PixelOf(Value);
    if (colorType_ == COLOR_PALETTE) {
        std::vector<RGBQUAD> quads;
        // The palette itself stays as it is; the pixel takes the index that NearestColorIndex
        // returns. Alpha is left out of the comparison table.
        for (uint32_t e : palette_) quads.push_back({Byte(e), Byte(e >> 8), Byte(e >> 16), 0});
        index_[i] = Byte(plat::NearestColorIndex(quads, p));
    } else {
        if (colorType_ == COLOR_GRAYSCALE || colorType_ == COLOR_GRAYSCALEALPHA) {
            // Uses the weights of SaveToBytes, so a grey picture keeps three equal colour parts.
            uint32_t g = ((p >> 16 & 0xFF) * 299 + (p >> 8 & 0xFF) * 587 + (p & 0xFF) * 114 + 500) / 1000;
            p = (g << 16) | (g << 8) | g;
        }
        // Only the colour changes; the pixel keeps its alpha.
        px_[i] = (px_[i] & 0xFF000000u) | p;
    }
    Changed(this);
}

Byte TPNGObject::GetAlpha(Integer X, Integer Y) const
{
    CheckPoint(X, Y);
    size_t i = size_t(Y) * width_ + X;
    if (colorType_ == COLOR_PALETTE)
        return index_[i] < palette_.size() ? Byte(palette_[index_[i]] >> 24) : 255;
    return Byte(px_[i] >> 24);
}

void TPNGObject::SetAlpha(Integer X, Integer Y, Byte Value)
{
    // Comes before the conversion, so a point outside the picture does not change its colour type.
    CheckPoint(X, Y);
    // Per-pixel opacity needs an alpha channel.
    MakeDirectColor();
    // The type changes even if Value is 255. GetTransparencyMode still reports ptmNone as long as
    // all pixels are opaque.
    if (colorType_ == COLOR_RGB) colorType_ = COLOR_RGBALPHA;
    if (colorType_ == COLOR_GRAYSCALE) colorType_ = COLOR_GRAYSCALEALPHA;
    uint32_t& p = px_[size_t(Y) * width_ + X];
    p = (p & 0xFFFFFF) | (uint32_t(Value) << 24);
    Changed(this);
}

TColor TPNGObject::GetPaletteColor(Integer Index) const
{
    if (Index < 0 || Index >= GetPaletteCount())
        throw EInvalidGraphicOperation("Palette index %d out of range", {Index});
    return ColorOf(palette_[size_t(Index)]);
}

Byte TPNGObject::GetPaletteAlpha(Integer Index) const
{
    if (Index < 0 || Index >= GetPaletteCount())
        throw EInvalidGraphicOperation("Palette index %d out of range", {Index});
    return Byte(palette_[size_t(Index)] >> 24);
}

void TPNGObject::SetPalette(const std::vector<TColor>& Colors, const std::vector<Byte>& Alpha)
{
    if (colorType_ != COLOR_PALETTE || Colors.empty() || Colors.size() > 256)
        throw EInvalidGraphicOperation("Only palette pictures have 1 to 256 palette entries");
    palette_.clear();
    // Alpha may be shorter than Colors; entries without a value become opaque.
    for (size_t i = 0; i < Colors.size(); ++i)
        palette_.push_back(PixelOf(Colors[i]) | (uint32_t(i < Alpha.size() ? Alpha[i] : 255) << 24));
    // A smaller palette can leave indexes beyond its end. They fall back to entry 0, which exists
    // because an empty Colors was refused above.
    for (Byte& b : index_)
        if (b >= palette_.size()) b = 0;
    Changed(this);
}

Integer TPNGObject::GetPixelIndex(Integer X, Integer Y) const
{
    CheckPoint(X, Y);
    if (colorType_ != COLOR_PALETTE)
        throw EInvalidGraphicOperation("Only palette pictures have pixel indexes");
    return index_[size_t(Y) * width_ + X];
}

void TPNGObject::SetPixelIndex(Integer X, Integer Y, Integer Index)
{
    CheckPoint(X, Y);
    if (colorType_ != COLOR_PALETTE || Index < 0 || Index >= GetPaletteCount())
        throw EInvalidGraphicOperation("Palette index %d out of range", {Index});
    index_[size_t(Y) * width_ + X] = Byte(Index);
    Changed(this);
}

void TPNGObject::Draw(TCanvas* ACanvas, const TRect& Rect)
{
    if (!GetEmpty())
        plat::DrawPixels32(ACanvas, Rect, ToRgba(), width_, height_);
}

void TPNGObject::Assign(TPersistent* Source)
{
    if (!Source) {
        CreateBlank(COLOR_RGB, 0, 0);
        return;
    }
    if (auto* p = dynamic_cast<TPNGObject*>(Source)) {
        if (p == this) return;
        width_ = p->width_;
        height_ = p->height_;
        colorType_ = p->colorType_;
        px_ = p->px_;
        index_ = p->index_;
        palette_ = p->palette_;
        Changed(this);
        return;
    }
    if (auto* b = dynamic_cast<TBitmap*>(Source)) {
        width_ = b->GetWidth();
        height_ = b->GetHeight();
        px_.clear();
        index_.clear();
        palette_.clear();
        BitmapObj* bm = BitmapOf(b->GetHandle());
        if (!bm) {
            colorType_ = COLOR_RGB;
            Changed(this);
            return;
        }
        // Low-depth bitmaps keep their palette and indexes. A transparent one goes the direct way
        // instead, where its transparent colour becomes alpha.
        if (bm->bpp <= 8 && !b->GetTransparent()) {
            colorType_ = COLOR_PALETTE;
            for (const RGBQUAD& q : bm->colors)
                palette_.push_back(0xFF000000u | (uint32_t(q.rgbRed) << 16) | (uint32_t(q.rgbGreen) << 8) | q.rgbBlue);
            for (Integer y = 0; y < height_; ++y)
                for (Integer x = 0; x < width_; ++x) {
                    const uint8_t* row = bm->Row(y);
                    // The leftmost pixel sits in the highest bits: at 4 bits per pixel the byte
                    // 0xA3 gives 10 and then 3, and at 1 bit x = 0 reads bit 7.
                    Byte i = bm->bpp == 8 ? row[x] : bm->bpp == 4 ? Byte((row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15)
                                                                  : Byte((row[x >> 3] >> (7 - (x & 7))) & 1);
                    index_.push_back(i);
                }
            Changed(this);
            return;
        }
        std::vector<uint32_t> px = plat::BitmapPixels(*bm);
        bool alpha = false;
        // The top byte counts as alpha only if some pixel has it set. A 32-bit bitmap with zeros
        // there would otherwise become fully transparent.
        if (bm->bpp == 32)
            for (uint32_t p : px)
                if (p >> 24) { alpha = true; break; }
        // 0xFFFFFFFF means no transparent colour, as it cannot equal a pixel masked to 24 bits.
        uint32_t key = b->GetTransparent() ? PixelOf(b->GetTransparentColor()) : 0xFFFFFFFFu;
        for (uint32_t& p : px) {
            // Pixels of the transparent colour get alpha 0 and the others 255. A bitmap with alpha
            // of its own keeps it, and the transparent colour is not applied.
            if (!alpha) p = (p & 0xFFFFFF) == key ? (p & 0xFFFFFF) : (p | 0xFF000000u);
        }
        colorType_ = alpha || key != 0xFFFFFFFFu ? COLOR_RGBALPHA : COLOR_RGB;
        px_ = std::move(px);
        Changed(this);
        return;
    }
    TGraphic::Assign(Source);
}

void TPNGObject::AssignTo(TPersistent* Dest)
{
    if (auto* b = dynamic_cast<TBitmap*>(Dest)) {
        if (GetEmpty()) {
            b->Assign(nullptr);
            return;
        }
        // Decides the bitmap's depth: a picture with any transparency stays at 32 bits, while an
        // opaque one has its top bytes cleared and ends as 24-bit.
        bool alpha = GetTransparencyMode() != ptmNone;
        std::vector<uint32_t> px = ToRgba();
        if (!alpha)
            for (uint32_t& p : px) p &= 0xFFFFFF;
        HBITMAP h = plat::MakeBitmap32(px, width_, height_);
        b->SetHandle(h);
        if (!alpha) b->SetPixelFormat(pf24bit);
        return;
    }
    TGraphic::AssignTo(Dest);
}
