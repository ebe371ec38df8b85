/*
 * Turns ICO and CUR data into a system icon handle for drawing, and turns the handle back into
 * bytes for saving. LoadFromBytes checks the directory, chooses one image, decodes it to
 * 0xAARRGGBB pixels and builds the handle from a mask and a colour bitmap. SetHandle starts from a
 * ready handle instead, and Assign copies icons through one of these two. Clear resets the state
 * they share but sends no notice, so its callers call Changed themselves. SaveToBytes returns the
 * loaded bytes while the icon is unmodified and otherwise encodes the handle's pixels as one
 * image.
 */
#include "platform/gfx/Icon.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/Png.h"
#include "platform/gfx/Resources.h"

#include <algorithm>
#include <cstring>

using plat::BitmapObj;
using plat::BitmapOf;

namespace {

// Built byte by byte, so alignment and the host's byte order do not matter. The caller must have
// checked that the bytes exist.
uint16_t Le16(const Byte* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t Le32(const Byte* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }
// Low byte first, as ICO and BMP store numbers; bits above the low 16 are dropped.
void Put16(std::vector<Byte>& o, uint32_t v) { o.push_back(Byte(v)); o.push_back(Byte(v >> 8)); }
void Put32(std::vector<Byte>& o, uint32_t v) { Put16(o, v & 0xFFFF); Put16(o, v >> 16); }

[[noreturn]] void Damaged(const char* why)
{
    throw EInvalidGraphic("Icon image is not valid: %s", {why});
}

constexpr Byte kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

bool IsPng(const std::vector<Byte>& d)
{
    return d.size() >= 8 && std::memcmp(d.data(), kPngSignature, 8) == 0;
}

// The pixels of one stored image as 0xAARRGGBB, alpha 0 where the icon is transparent.
std::vector<uint32_t> DecodeImage(const std::vector<Byte>& data, Integer& w, Integer& h)
{
    // A PNG image carries its own alpha, so no mask is looked for.
    if (IsPng(data)) {
        TPNGObject png;
        png.LoadFromBytes(data);
        w = png.GetWidth();
        h = png.GetHeight();
        std::vector<uint32_t> px(size_t(w) * size_t(h));
        // A COLORREF has red in its low byte while these pixels have blue there, hence the ToPixel
        // conversion.
        for (Integer y = 0; y < h; ++y)
            for (Integer x = 0; x < w; ++x)
                px[size_t(y) * w + x] = (uint32_t(png.GetAlpha(x, y)) << 24) |
                                        plat::ToPixel(COLORREF(png.GetPixels(x, y)));
        return px;
    }
    if (data.size() < 40) Damaged("image header cut off");
    // The stored height counts the colour image and the mask below it.
    std::vector<Byte> header(data);
    // A stored height of 64 means 32 picture rows. The halved value goes into a copy of the
    // header, or DecodeBmp would count the mask as picture rows. Negative heights, 0 and 1 are
    // refused.
    Integer half = Integer(Le32(&data[8])) / 2;
    if (half <= 0) Damaged("bad image height");
    for (int i = 0; i < 4; ++i) header[8 + i] = Byte(uint32_t(half) >> (8 * i));
    TPixelFormat format;
    HBITMAP color = plat::DecodeBmp(header.data(), header.size(), false, format);
    BitmapObj* b = BitmapOf(color);
    w = b->width;
    h = b->height;
    std::vector<uint32_t> px = plat::BitmapPixels(*b);
    ::DeleteObject(color);
    // The AND mask follows the colour rows.
    uint32_t hsize = Le32(&data[0]);
    Integer bpp = Le16(&data[14]);
    uint32_t used = Le32(&data[32]);
    // Up to 8 bits per pixel, a table of 4-byte colours follows the header. A stored count of 0
    // means a full table, so 4 bits give 16 entries or 64 bytes.
    size_t table = bpp <= 8 ? (used ? used : (1u << bpp)) * 4 : 0;
    // Rows are padded to 4 bytes: 17 pixels of 4 bits are 68 bits and take 12 bytes.
    size_t colorStride = ((size_t(w) * bpp + 31) / 32) * 4;
    size_t maskStride = ((size_t(w) + 31) / 32) * 4;
    // For 32 x 32 pixels of 4 bits with a full table this is 40 + 64 + 16 * 32 = 616, and the mask
    // takes 128 bytes more.
    size_t maskPos = hsize + table + colorStride * size_t(h);
    // Data that ends before the full mask is still accepted; without alpha the image then counts
    // as opaque.
    bool hasMask = maskPos + maskStride * size_t(h) <= data.size();
    // A 32-bit image whose alpha bytes are all 0 has no usable alpha, and would vanish if they
    // were believed. The mask decides for it.
    bool alpha = false;
    if (bpp == 32)
        for (uint32_t p : px)
            if (p >> 24) { alpha = true; break; }
    for (Integer y = 0; y < h; ++y)
        for (Integer x = 0; x < w; ++x) {
            uint32_t& p = px[size_t(y) * w + x];
            bool transparent = false;
            if (hasMask) {
                // Mask rows run from the bottom up, with the leftmost pixel in the highest bit: x
                // = 10 is bit 5 of byte 1.
                const Byte* row = &data[maskPos + size_t(h - 1 - y) * maskStride];
                transparent = (row[x >> 3] >> (7 - (x & 7))) & 1;
            }
            if (alpha)
                continue;   // the alpha channel already says it
            p = (p & 0xFFFFFF) | (transparent ? 0 : 0xFF000000u);
        }
    return px;
}

// A 32-bit icon image (BMP form with its AND mask) from 0xAARRGGBB pixels.
std::vector<Byte> EncodeImage(const std::vector<uint32_t>& px, Integer w, Integer h)
{
    // Header, colour rows and mask rows follow each other, rows from the bottom up. A 32 x 32
    // image takes 40 + 4096 + 128 = 4264 bytes.
    std::vector<Byte> o;
    size_t maskStride = ((size_t(w) + 31) / 32) * 4;
    Put32(o, 40);
    Put32(o, uint32_t(w));
    // Doubled to count the mask rows, which DecodeImage undoes by halving.
    Put32(o, uint32_t(h * 2));
    Put16(o, 1);
    Put16(o, 32);
    Put32(o, BI_RGB);
    Put32(o, uint32_t(size_t(w) * h * 4 + maskStride * h));
    for (int i = 0; i < 4; ++i) Put32(o, 0);
    for (Integer y = h - 1; y >= 0; --y)
        for (Integer x = 0; x < w; ++x) Put32(o, px[size_t(y) * w + x]);
    for (Integer y = h - 1; y >= 0; --y) {
        std::vector<Byte> row(maskStride, 0);
        for (Integer x = 0; x < w; ++x)
            if ((px[size_t(y) * w + x] >> 24) < 128) row[x >> 3] |= Byte(0x80 >> (x & 7));
        o.insert(o.end(), row.begin(), row.end());
    }
    return o;
}

} // namespace

TIcon::TIcon() = default;

TIcon::~TIcon()
{
    if (handle_)
        ::DestroyIcon(handle_);
}

void TIcon::Clear()
{
    if (handle_)
        ::DestroyIcon(handle_);
    handle_ = nullptr;
    images_.clear();
    original_.clear();
    blended_.clear();
    width_ = height_ = 0;
    hotSpot_ = {};
    cursor_ = false;
}

bool TIcon::GetEmpty() const
{
    // An icon adopted through SetHandle has a handle but no stored images, so both are tested.
    return !handle_ && images_.empty();
}

Integer TIcon::GetWidth() const { return width_; }
Integer TIcon::GetHeight() const { return height_; }

void TIcon::SetWidth(Integer Value)
{
    // Setting the present width again passes quietly.
    if (Value != width_)
        throw EInvalidGraphicOperation("Cannot change the size of an icon");
}

void TIcon::SetHeight(Integer Value)
{
    if (Value != height_)
        throw EInvalidGraphicOperation("Cannot change the size of an icon");
}

bool TIcon::IsIconData(const Byte* Data, size_t Size)
{
    // The 6-byte header and the first 16-byte directory entry make 22 bytes. Just that first entry
    // is looked at here; LoadFromBytes checks the whole directory.
    if (Size < 22 || Le16(Data) != 0) return false;
    uint16_t type = Le16(Data + 2), count = Le16(Data + 4);
    if ((type != 1 && type != 2) || count == 0) return false;
    uint32_t bytes = Le32(Data + 14), offset = Le32(Data + 18);
    // Image data cannot start inside the directory: with 3 entries the lowest offset is 6 + 48 =
    // 54.
    return offset >= 6 + 16u * count && bytes > 0;
}

void TIcon::LoadFromBytes(const std::vector<Byte>& Data)
{
    const Byte* d = Data.data();
    size_t n = Data.size();
    if (n < 6 || Le16(d) != 0 || (Le16(d + 2) != 1 && Le16(d + 2) != 2))
        Damaged("no icon header");
    Integer count = Le16(d + 4);
    if (count == 0 || n < 6 + size_t(count) * 16) Damaged("directory cut off");
    std::vector<Image> images;
    for (Integer i = 0; i < count; ++i) {
        const Byte* e = d + 6 + size_t(i) * 16;
        Image im;
        // One byte cannot hold 256, so 0 stands for it.
        im.width = e[0] ? e[0] : 256;
        im.height = e[1] ? e[1] : 256;
        // These two fields are a hot spot in cursor files alone, so the value is used further down
        // for cursors only.
        im.hotSpot = {Le16(e + 4), Le16(e + 6)};
        uint32_t bytes = Le32(e + 8), offset = Le32(e + 12);
        // The length is compared with what is left, because a 32-bit sum could wrap: offset 100
        // plus 0xFFFFFFFF would give 99.
        if (bytes == 0 || offset > n || bytes > n - offset) Damaged("image outside the file");
        im.data.assign(d + offset, d + offset + bytes);
        if (IsPng(im.data)) {
            im.bits = 32;
        } else {
            if (im.data.size() < 40) Damaged("image header cut off");
            im.bits = Le16(&im.data[14]);
        }
        images.push_back(std::move(im));
    }
    // The image shown: nearest to 32 x 32, then the most colours.
    size_t best = 0;
    // The lowest score wins. One pixel of width weighs 64, more than a depth of 32 bits can make
    // up: 32 wide at 8 bits gives -8, at 32 bits -32, and 48 wide at 32 bits gives 992. On a tie
    // the earlier image stays.
    auto score = [](const Image& im) { return std::abs(im.width - 32) * 64 - im.bits; };
    for (size_t i = 1; i < images.size(); ++i)
        if (score(images[i]) < score(images[best])) best = i;
    bool cursor = Le16(d + 2) == 2;
    // Decode before changing anything, so a damaged file leaves the icon as it was.
    Integer w, h;
    std::vector<uint32_t> px = DecodeImage(images[best].data, w, h);
    Clear();
    images_ = std::move(images);
    original_ = Data;
    cursor_ = cursor;
    // An icon gets its centre as hot spot, (16, 16) for 32 x 32.
    hotSpot_ = cursor ? images_[best].hotSpot : TPoint{w / 2, h / 2};
    width_ = w;
    height_ = h;
    bool partial = std::any_of(px.begin(), px.end(), [](uint32_t p) {
        uint32_t a = p >> 24;
        return a != 0 && a != 255;
    });
    // The copy is taken before the loop below sets pixels with alpha under 128 to 0.
    if (partial)
        blended_ = px;
    // The handle: colour pixels black where the mask shows through.
    HBITMAP mask = plat::CreateFormatBitmap(w, h, pf1bit);
    BitmapObj* m = BitmapOf(mask);
    for (Integer y = 0; y < h; ++y)
        for (Integer x = 0; x < w; ++x) {
            uint32_t& p = px[size_t(y) * w + x];
            // Drawing ANDs the screen with the mask and then XORs the colour, so a masked pixel
            // that is not black would discolour the background.
            if ((p >> 24) < 128) {
                m->Put(x, y, 0xFFFFFF);
                p = 0;
            }
        }
    HBITMAP color = plat::MakeBitmap32(px, w, h);
    ICONINFO info;
    info.fIcon = !cursor;
    info.xHotspot = DWORD(hotSpot_.X);
    info.yHotspot = DWORD(hotSpot_.Y);
    info.hbmMask = mask;
    info.hbmColor = color;
    // CreateIconIndirect copies both bitmaps, so the ones made here are deleted afterwards.
    handle_ = ::CreateIconIndirect(&info);
    ::DeleteObject(mask);
    ::DeleteObject(color);
    Changed(this);
    // Cleared last, since SaveToBytes and Assign use original_ only while the icon is unmodified.
    SetModified(false);
}

std::vector<Byte> TIcon::SaveToBytes()
{
    if (!original_.empty() && !GetModified())
        return original_;
    if (!handle_)
        throw EInvalidGraphicOperation("Cannot save an empty icon");
    // GetIconInfo hands out new bitmaps, which have to be deleted here.
    ICONINFO info;
    ::GetIconInfo(handle_, &info);
    Integer w, h, mw, mh;
    std::vector<uint32_t> mask = plat::ReadBitmapPixels(info.hbmMask, mw, mh);
    std::vector<uint32_t> px;
    if (info.hbmColor) {
        px = plat::ReadBitmapPixels(info.hbmColor, w, h);
    } else {
        // Monochrome icons hold the image below the mask in one bitmap.
        w = mw;
        // A 32 x 64 mask bitmap gives a height of 32: the first half of its pixels is the mask and
        // the second half the image.
        h = mh / 2;
        px.assign(mask.begin() + size_t(w) * h, mask.end());
        mask.resize(size_t(w) * h);
    }
    // Alpha becomes 0 or 255 by the mask alone, so partial transparency does not pass through this
    // path.
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = (px[i] & 0xFFFFFF) | ((mask[i] & 0xFFFFFF) ? 0 : 0xFF000000u);
    ::DeleteObject(info.hbmMask);
    if (info.hbmColor) ::DeleteObject(info.hbmColor);
    std::vector<Byte> image = EncodeImage(px, w, h);
    std::vector<Byte> o;
    Put16(o, 0);
    Put16(o, cursor_ ? 2 : 1);
    Put16(o, 1);
    o.push_back(Byte(w >= 256 ? 0 : w));
    o.push_back(Byte(h >= 256 ? 0 : h));
    o.push_back(0);
    o.push_back(0);
    // A cursor stores its hot spot where an icon stores its planes and bits per pixel.
    Put16(o, cursor_ ? uint32_t(hotSpot_.X) : 1);
    Put16(o, cursor_ ? uint32_t(hotSpot_.Y) : 32);
    Put32(o, uint32_t(image.size()));
    // The image data begins right after the 6-byte header and the single 16-byte entry.
    Put32(o, 22);
    o.insert(o.end(), image.begin(), image.end());
    return o;
}

void TIcon::LoadFromResourceName(const String& ResName)
{
    plat::ResourceData r;
    // A cursor resource is asked for only when there is no icon of that name.
    if (!plat::Resources::Find(ResName, plat::ResourceType::Icon, r))
        r = plat::Resources::Get(ResName, plat::ResourceType::Cursor);
    LoadFromBytes(r.Bytes());
}

void TIcon::Draw(TCanvas* ACanvas, const TRect& Rect)
{
    if (!handle_ || !ACanvas)
        return;
    // LoadFromBytes alone fills blended_, so an icon that came through SetHandle is drawn with
    // DrawIconEx.
    if (!blended_.empty()) {
        plat::DrawPixels32(ACanvas, Rect, blended_, width_, height_);
        return;
    }
    ::DrawIconEx(ACanvas->GetHandle(), Rect.Left, Rect.Top, handle_, Rect.Width(), Rect.Height(), 0,
                 nullptr, DI_NORMAL);
}

HICON TIcon::GetHandle()
{
    // Nothing is built here: the handle comes from LoadFromBytes or SetHandle, and is null for an
    // empty icon.
    return handle_;
}

void TIcon::SetHandle(HICON Value)
{
    ICONINFO info;
    // Without this test Clear would destroy the very handle that is being adopted.
    if (Value == handle_)
        return;
    // Tested before Clear, so an invalid handle leaves the icon as it was.
    if (Value && !::GetIconInfo(Value, &info))
        throw EInvalidGraphicOperation("Invalid icon handle");
    Clear();
    handle_ = Value;
    if (Value) {
        BitmapObj* c = BitmapOf(info.hbmColor);
        BitmapObj* m = BitmapOf(info.hbmMask);
        width_ = c ? c->width : m->width;
        // Without a colour bitmap the mask bitmap holds mask and image, so its height counts
        // twice.
        height_ = c ? c->height : m->height / 2;
        cursor_ = !info.fIcon;
        hotSpot_ = {Integer(info.xHotspot), Integer(info.yHotspot)};
        ::DeleteObject(info.hbmMask);
        if (info.hbmColor) ::DeleteObject(info.hbmColor);
    }
    Changed(this);
}

HICON TIcon::ReleaseHandle()
{
    HICON h = handle_;
    // Detached first, or Clear would destroy the handle the caller is about to receive.
    handle_ = nullptr;
    Clear();
    Changed(this);
    return h;
}

void TIcon::Assign(TPersistent* Source)
{
    if (!Source) {
        Clear();
        Changed(this);
        return;
    }
    if (auto* src = dynamic_cast<TIcon*>(Source)) {
        // Reloading from its own original_ would lose those bytes, because LoadFromBytes clears
        // them before storing its argument.
        if (src == this) return;
        // Reloading the bytes keeps every stored image and the blended pixels; the handle copy
        // below keeps just one image.
        if (!src->original_.empty() && !src->GetModified()) {
            LoadFromBytes(src->original_);
            return;
        }
        HICON copy = nullptr;
        if (src->handle_) {
            ICONINFO info;
            ::GetIconInfo(src->handle_, &info);
            // The filled info also carries the icon or cursor kind and the hot spot into the copy.
            copy = ::CreateIconIndirect(&info);
            ::DeleteObject(info.hbmMask);
            if (info.hbmColor) ::DeleteObject(info.hbmColor);
        }
        SetHandle(copy);
        return;
    }
    if (auto* bmp = dynamic_cast<TBitmap*>(Source)) {
        if (bmp->GetEmpty()) {
            Clear();
            Changed(this);
            return;
        }
        ICONINFO info;
        info.hbmColor = bmp->GetHandle();
        info.hbmMask = bmp->GetMaskHandle();
        if (!bmp->GetTransparent()) {
            // An opaque bitmap: an all-black mask.
            info.hbmMask = plat::CreateFormatBitmap(bmp->GetWidth(), bmp->GetHeight(), pf1bit);
        }
        HICON icon = ::CreateIconIndirect(&info);
        // Only the mask created above is deleted; the handles taken from the bitmap are left
        // alone.
        if (!bmp->GetTransparent()) ::DeleteObject(info.hbmMask);
        // Transparent pixels must be black in the colour image.
        ICONINFO made;
        if (bmp->GetTransparent() && ::GetIconInfo(icon, &made)) {
            BitmapObj* c = BitmapOf(made.hbmColor);
            BitmapObj* m = BitmapOf(made.hbmMask);
            for (Integer y = 0; y < c->height; ++y)
                for (Integer x = 0; x < c->width; ++x)
                    if (m->Get(x, y) & 0xFFFFFF) c->Put(x, y, 0);
            ::DestroyIcon(icon);
            // Built again from the blackened copies, since changing them does not alter the icon
            // they came from.
            icon = ::CreateIconIndirect(&made);
            ::DeleteObject(made.hbmMask);
            ::DeleteObject(made.hbmColor);
        }
        SetHandle(icon);
        return;
    }
    TGraphic::Assign(Source);
}
