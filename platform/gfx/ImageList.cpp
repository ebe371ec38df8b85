/*
 * Keeps a list of equally sized images as 0xAARRGGBB pixel arrays and draws them with masks,
 * tints, backgrounds and overlays. Bitmaps enter through Split and icons through FromIcon; both
 * build their result before the list is touched. Edits end in Change, which drops the cached strip
 * bitmaps and then notifies the links and OnChange, or waits for EndUpdate inside an update.
 * Drawing passes enabled images through Compose and gives disabled ones an etched look.
 * WriteImages and ReadImages stream the list as two bitmap strips. The drag methods keep only the
 * state of a drag: image, window, position and visibility.
 */
#include "platform/gfx/ImageList.h"

#include "platform/core/Exceptions.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/GraphicStream.h"
#include "platform/gfx/Icon.h"
#include "platform/gfx/Png.h"
#include "platform/gfx/Resources.h"

#include <algorithm>
#include <cstring>

// ---- TChangeLink --------------------------------------------------------------------

TChangeLink::~TChangeLink()
{
    // The list holds a plain pointer to this link, which must be removed before the link is gone.
    if (sender_)
        sender_->UnRegisterChanges(this);
}

void TChangeLink::Change()
{
    if (OnChange)
        OnChange(sender_);
}

// ---- TCustomImageList ---------------------------------------------------------------

namespace {

// Blends c over p by weight (0..255 of c).
uint32_t Blend(uint32_t p, uint32_t c, uint32_t weight)
{
    // The top byte of p is kept. Each colour channel is a weighted mean, where weight 0 gives p
    // and 255 gives c: 200 and 100 at weight 128 give (200 * 127 + 100 * 128) / 255 = 149.
    uint32_t out = p & 0xFF000000u;
    for (int sh = 0; sh < 24; sh += 8) {
        uint32_t a = (p >> sh) & 0xFF, b = (c >> sh) & 0xFF;
        out |= ((a * (255 - weight) + b * weight) / 255) << sh;
    }
    return out;
}

} // namespace

TCustomImageList::TCustomImageList(TComponent* AOwner) : TComponent(AOwner) {}

TCustomImageList::TCustomImageList(Integer AWidth, Integer AHeight, TComponent* AOwner)
    : TComponent(AOwner)
    , width_(Max(AWidth, 1))
    , height_(Max(AHeight, 1))
{
}

TCustomImageList::~TCustomImageList()
{
    // Links may outlive the list. With a null sender their destructor no longer calls back into
    // it.
    for (TChangeLink* link : links_)
        link->SetSender(nullptr);
    FreeStrips();
}

void TCustomImageList::FreeStrips()
{
    // The strips are caches owned by the list. Handles given out by GetImageBitmap and
    // GetMaskBitmap therefore die with the next Change.
    if (imageStrip_) ::DeleteObject(imageStrip_);
    if (maskStrip_) ::DeleteObject(maskStrip_);
    imageStrip_ = maskStrip_ = nullptr;
}

HBITMAP TCustomImageList::GetImageBitmap()
{
    if (!imageStrip_) {
        // An empty list still gives a bitmap one image wide.
        Integer n = Max(GetCount(), 1);
        std::vector<uint32_t> px(size_t(width_) * n * size_t(height_), 0);
        // All images stand side by side, so a strip row is width_ * n pixels long. With 3 images
        // 16 wide, pixel (2, 1) of image 1 is at 48 + 16 + 2 = 66. The alpha byte is left out, as
        // transparency goes into the mask strip.
        for (Integer i = 0; i < GetCount(); ++i)
            for (Integer y = 0; y < height_; ++y)
                for (Integer x = 0; x < width_; ++x)
                    px[size_t(y) * width_ * n + size_t(i) * width_ + x] = images_[size_t(i)][size_t(y) * width_ + x] & 0xFFFFFF;
        imageStrip_ = plat::MakeBitmap32(px, width_ * n, height_);
    }
    return imageStrip_;
}

HBITMAP TCustomImageList::GetMaskBitmap()
{
    // White marks transparent pixels, those with alpha below 128. An unmasked list gets no white
    // at all.
    if (!maskStrip_) {
        Integer n = Max(GetCount(), 1);
        maskStrip_ = plat::CreateFormatBitmap(width_ * n, height_, pf1bit);
        plat::BitmapObj* m = plat::BitmapOf(maskStrip_);
        for (Integer i = 0; i < GetCount(); ++i)
            for (Integer y = 0; y < height_; ++y)
                for (Integer x = 0; x < width_; ++x)
                    if (masked_ && (images_[size_t(i)][size_t(y) * width_ + x] >> 24) < 128)
                        m->Put(i * width_ + x, y, 0xFFFFFF);
    }
    return maskStrip_;
}

// The value is an object number rather than a pointer, and SetHandle finds the list again through
// ObjectOf.
HIMAGELIST TCustomImageList::GetHandle() const { return reinterpret_cast<HIMAGELIST>(uintptr_t(HandleOf(this))); }

void TCustomImageList::SetHandle(HIMAGELIST Value)
{
    if (!Value) {
        Clear();
        return;
    }
    const uintptr_t number = reinterpret_cast<uintptr_t>(Value);
    // The range test comes before the cast to 32 bits, which could otherwise turn a larger value
    // into the number of another object.
    auto* source = number <= UINT32_MAX ? dynamic_cast<TCustomImageList*>(ObjectOf(Cardinal(number))) : nullptr;
    if (!source)
        throw EInvalidOperation("Invalid image list");
    // The contents are copied, so the two lists stay independent afterwards.
    Assign(source);
}

void TCustomImageList::Assign(TPersistent* Source)
{
    if (auto* src = dynamic_cast<TCustomImageList*>(Source)) {
        if (src == this) return;
        // Fields are set directly because the setters would each call Change, and SetWidth and
        // SetHeight would drop the images. Links and OnChange stay those of this list.
        width_ = src->width_;
        height_ = src->height_;
        allocBy_ = src->allocBy_;
        bkColor_ = src->bkColor_;
        blendColor_ = src->blendColor_;
        drawingStyle_ = src->drawingStyle_;
        imageType_ = src->imageType_;
        masked_ = src->masked_;
        shareImages_ = src->shareImages_;
        images_ = src->images_;
        overlays_ = src->overlays_;
        Change();
        return;
    }
    TComponent::Assign(Source);
}

void TCustomImageList::Change()
{
    // Done even during an update, so a strip requested before EndUpdate is built from the current
    // images.
    FreeStrips();
    if (updateCount_ > 0) {
        changedWhileUpdating_ = true;
        return;
    }
    // Walks a copy, because a handler may register or unregister links and so alter links_.
    for (TChangeLink* link : std::vector<TChangeLink*>(links_))
        link->Change();
    if (OnChange)
        OnChange(this);
}

void TCustomImageList::EndUpdate()
{
    // Only the outermost EndUpdate notifies, and once however many changes were made. A surplus
    // call finds the count at 0 and does nothing.
    if (updateCount_ > 0 && --updateCount_ == 0 && changedWhileUpdating_) {
        changedWhileUpdating_ = false;
        Change();
    }
}

void TCustomImageList::RegisterChanges(TChangeLink* Value)
{
    if (!Value || std::find(links_.begin(), links_.end(), Value) != links_.end())
        return;
    // A link has one sender at a time, so it leaves its former list first. Registering it twice
    // with the same list has no effect.
    if (Value->GetSender() && Value->GetSender() != this)
        Value->GetSender()->UnRegisterChanges(Value);
    Value->SetSender(this);
    links_.push_back(Value);
}

void TCustomImageList::UnRegisterChanges(TChangeLink* Value)
{
    auto it = std::find(links_.begin(), links_.end(), Value);
    if (it == links_.end())
        return;
    links_.erase(it);
    Value->SetSender(nullptr);
}

void TCustomImageList::SetWidth(Integer Value)
{
    if (Value <= 0 || Value == width_) return;
    width_ = Value;
    // The pixels are laid out in rows of the old width and cannot be read with another one, so the
    // images are dropped.
    images_.clear();
    Change();
}

void TCustomImageList::SetHeight(Integer Value)
{
    if (Value <= 0 || Value == height_) return;
    height_ = Value;
    images_.clear();
    Change();
}

void TCustomImageList::SetBkColor(TColor Value)
{
    if (Value == bkColor_) return;
    bkColor_ = Value;
    Change();
}

void TCustomImageList::SetBlendColor(TColor Value)
{
    if (Value == blendColor_) return;
    blendColor_ = Value;
    Change();
}

void TCustomImageList::SetDrawingStyle(TDrawingStyle Value)
{
    if (Value == drawingStyle_) return;
    drawingStyle_ = Value;
    Change();
}

void TCustomImageList::SetImageType(TImageType Value)
{
    if (Value == imageType_) return;
    imageType_ = Value;
    Change();
}

void TCustomImageList::SetMasked(bool Value)
{
    if (Value == masked_) return;
    // The stored alpha is not touched, so switching masking back on brings the transparency back.
    masked_ = Value;
    Change();
}

void TCustomImageList::CheckIndex(Integer Index, bool allowEnd) const
{
    // With 3 images the valid indexes are 0 to 2, or 0 to 3 with allowEnd, where 3 means inserting
    // at the end.
    if (Index < 0 || Index > GetCount() - (allowEnd ? 0 : 1))
        throw EInvalidOperation("Invalid image list index %d", {Index});
}

std::vector<TCustomImageList::Image> TCustomImageList::Split(TBitmap* image, TBitmap* mask, bool byColor,
                                                             TColor maskColor) const
{
    // Cuts a bitmap into images of the list's size. Transparency comes from one of three sources:
    // the key colour, the mask bitmap, or the bitmap's own alpha when neither of the others is
    // given. An empty bitmap throws.
    std::vector<Image> out;
    if (!image || image->GetEmpty())
        throw EInvalidOperation("Invalid image: the bitmap is empty");
    Integer w, h;
    std::vector<uint32_t> px = plat::ReadBitmapPixels(image->GetHandle(), w, h);
    std::vector<uint32_t> mpx;
    Integer mw = 0, mh = 0;
    if (!byColor && mask && !mask->GetEmpty())
        mpx = plat::ReadBitmapPixels(mask->GetHandle(), mw, mh);
    uint32_t key = 0;
    if (byColor) {
        // clDefault takes the bottom left pixel as the transparent colour. Its alpha byte is cut
        // off so that the key compares with plain colours.
        TColor c = maskColor == clDefault ? TColor(plat::FromPixel(px[size_t(h - 1) * w] & 0xFFFFFF)) : maskColor;
        key = plat::ToPixel(ColorToRGB(c) & 0xFFFFFF);
    }
    // A 32-bit image with an alpha channel keeps its own opacity.
    bool alpha = false;
    // A 32-bit bitmap whose alpha bytes are all 0 is taken as one without alpha; it would be
    // invisible otherwise.
    if (!byColor && mpx.empty() && image->GetPixelFormat() == pf32bit)
        alpha = std::any_of(px.begin(), px.end(), [](uint32_t p) { return (p >> 24) != 0; });
    // A width of 70 gives two images of 32 and the last 6 columns are dropped. A bitmap narrower
    // than one image still gives one, so callers can rely on front().
    Integer count = Max(1, w / width_);
    for (Integer i = 0; i < count; ++i) {
        // Starts fully transparent, which is what remains wherever the bitmap is smaller than the
        // image.
        Image img(size_t(width_) * size_t(height_), 0);
        for (Integer y = 0; y < height_ && y < h; ++y)
            for (Integer x = 0; x < width_; ++x) {
                Integer sx = i * width_ + x;
                if (sx >= w) continue;
                uint32_t p = px[size_t(y) * w + sx];
                bool transparent = false;
                if (byColor) transparent = (p & 0xFFFFFF) == key;
                else if (!mpx.empty() && sx < mw && y < mh) transparent = (mpx[size_t(y) * mw + sx] & 0xFFFFFF) != 0;
                // A transparent pixel keeps its colour and has alpha 0, so it can show again when
                // masking is off.
                if (alpha) img[size_t(y) * width_ + x] = p;
                else img[size_t(y) * width_ + x] = transparent ? (p & 0xFFFFFF) : (p | 0xFF000000u);
            }
        out.push_back(std::move(img));
    }
    return out;
}

TCustomImageList::Image TCustomImageList::FromIcon(TIcon* icon) const
{
    if (!icon || icon->GetEmpty())
        throw EInvalidOperation("Invalid image: the icon is empty");
    // The icon drawn on black and on white: equal pixels are opaque.
    TBitmap black, white;
    // Both bitmaps get the icon stretched to the list's image size.
    for (TBitmap* b : {&black, &white}) {
        b->SetPixelFormat(pf32bit);
        b->SetSize(width_, height_);
        b->GetCanvas()->GetBrush()->SetColor(b == &black ? clBlack : clWhite);
        b->GetCanvas()->FillRect(Rect(0, 0, width_, height_));
        b->GetCanvas()->StretchDraw(Rect(0, 0, width_, height_), icon);
    }
    Integer w, h;
    std::vector<uint32_t> a = plat::ReadBitmapPixels(black.GetHandle(), w, h);
    std::vector<uint32_t> b = plat::ReadBitmapPixels(white.GetHandle(), w, h);
    Image img(a.size());
    // A half transparent pixel also differs between the two backgrounds, so it becomes fully
    // transparent; the result has alpha 0 or 255 only.
    for (size_t i = 0; i < a.size(); ++i)
        img[i] = (a[i] & 0xFFFFFF) == (b[i] & 0xFFFFFF) ? (a[i] | 0xFF000000u) : 0;
    return img;
}

Integer TCustomImageList::Add(TBitmap* Image, TBitmap* Mask)
{
    auto parts = Split(Image, Mask, false, clNone);
    // A wide bitmap may add several images; the index of the first is returned.
    Integer first = GetCount();
    images_.insert(images_.end(), parts.begin(), parts.end());
    Change();
    return first;
}

Integer TCustomImageList::AddIcon(TIcon* Image)
{
    images_.push_back(FromIcon(Image));
    Change();
    return GetCount() - 1;
}

Integer TCustomImageList::AddMasked(TBitmap* Image, TColor MaskColor)
{
    auto parts = Split(Image, nullptr, true, MaskColor);
    Integer first = GetCount();
    images_.insert(images_.end(), parts.begin(), parts.end());
    Change();
    return first;
}

void TCustomImageList::AddImages(TCustomImageList* Value)
{
    if (!Value) return;
    // Pixel arrays are copied as they are, which works only if both lists have the same image
    // size.
    if (Value->width_ != width_ || Value->height_ != height_)
        throw EInvalidOperation("Image lists of different sizes cannot be combined");
    // A copy first: the list may be adding its own images.
    const std::vector<Image> added = Value->images_;
    images_.insert(images_.end(), added.begin(), added.end());
    Change();
}

void TCustomImageList::Insert(Integer Index, TBitmap* Image, TBitmap* Mask)
{
    CheckIndex(Index, true);
    auto parts = Split(Image, Mask, false, clNone);
    images_.insert(images_.begin() + Index, parts.begin(), parts.end());
    // Overlay indexes at or after the insertion point move up by the number of images added.
    MoveOverlays(Index, Integer(parts.size()));
    Change();
}

void TCustomImageList::InsertIcon(Integer Index, TIcon* Image)
{
    CheckIndex(Index, true);
    images_.insert(images_.begin() + Index, FromIcon(Image));
    MoveOverlays(Index, 1);
    Change();
}

void TCustomImageList::InsertMasked(Integer Index, TBitmap* Image, TColor MaskColor)
{
    CheckIndex(Index, true);
    auto parts = Split(Image, nullptr, true, MaskColor);
    images_.insert(images_.begin() + Index, parts.begin(), parts.end());
    MoveOverlays(Index, Integer(parts.size()));
    Change();
}

void TCustomImageList::Replace(Integer Index, TBitmap* Image, TBitmap* Mask)
{
    CheckIndex(Index);
    // Only the first image of a wide bitmap is used. The count stays the same, so overlays need no
    // adjustment.
    images_[size_t(Index)] = Split(Image, Mask, false, clNone).front();
    Change();
}

void TCustomImageList::ReplaceIcon(Integer Index, TIcon* Image)
{
    CheckIndex(Index);
    images_[size_t(Index)] = FromIcon(Image);
    Change();
}

void TCustomImageList::ReplaceMasked(Integer Index, TBitmap* NewImage, TColor MaskColor)
{
    CheckIndex(Index);
    images_[size_t(Index)] = Split(NewImage, nullptr, true, MaskColor).front();
    Change();
}

void TCustomImageList::Delete(Integer Index)
{
    // An index of -1 stands for the whole list.
    if (Index == -1) {
        Clear();
        return;
    }
    CheckIndex(Index);
    images_.erase(images_.begin() + Index);
    MoveOverlays(Index, -1);
    Change();
}

void TCustomImageList::Move(Integer CurIndex, Integer NewIndex)
{
    CheckIndex(CurIndex);
    CheckIndex(NewIndex);
    if (CurIndex == NewIndex) return;
    Image img = std::move(images_[size_t(CurIndex)]);
    images_.erase(images_.begin() + CurIndex);
    // The image is already taken out here, so NewIndex is its final place.
    images_.insert(images_.begin() + NewIndex, std::move(img));
    // Overlays follow their images to the new places.
    for (Integer& index : overlays_) {
        // Moving image 1 to 3 changes overlay index 1 to 3, 2 to 1 and 3 to 2; the others stay.
        if (index == CurIndex) index = NewIndex;
        else if (CurIndex < NewIndex && index > CurIndex && index <= NewIndex) --index;
        else if (NewIndex < CurIndex && index >= NewIndex && index < CurIndex) ++index;
    }
    Change();
}

void TCustomImageList::Clear()
{
    images_.clear();
    // An entry of -1 means that no image is set for this overlay.
    std::fill(overlays_.begin(), overlays_.end(), -1);
    Change();
}

TCustomImageList::Image TCustomImageList::Compose(const Image& img, TDrawingStyle style, TImageType type) const
{
    // Works on a copy, so the stored image keeps its pixels. Tinting comes before the background,
    // which therefore stays untinted.
    Image out(img);
    if (type == itMask) {
        // Black where the image shows, white where it is transparent.
        for (uint32_t& p : out) p = (p >> 24) >= 128 && masked_ ? 0xFF000000u : 0xFFFFFFFFu;
        return out;
    }
    // Without masking each pixel counts as opaque, whatever alpha is stored.
    if (!masked_)
        for (uint32_t& p : out) p |= 0xFF000000u;
    if ((style == plat::dsFocus || style == plat::dsSelected) && blendColor_ != clNone) {
        // clDefault stands for the highlight colour, and clNone switches tinting off.
        TColor c = blendColor_ == clDefault ? clHighlight : blendColor_;
        uint32_t blend = plat::ToPixel(ColorToRGB(c) & 0xFFFFFF);
        // Out of 255, so focus tints by about a quarter and selection by about half. Fully
        // transparent pixels are passed over.
        uint32_t weight = style == plat::dsFocus ? 64 : 128;
        for (uint32_t& p : out)
            if (p >> 24) p = Blend(p, blend, weight);
    }
    if (bkColor_ != clNone && style != plat::dsTransparent) {
        uint32_t bk = plat::ToPixel(ColorToRGB(bkColor_) & 0xFFFFFF);
        for (uint32_t& p : out) {
            uint32_t a = p >> 24;
            // The pixel's alpha is its weight over the background: alpha 0 leaves the pure
            // background colour. The result is opaque.
            if (a != 255) p = 0xFF000000u | Blend(bk, p, a);
        }
    }
    return out;
}

void TCustomImageList::Draw(TCanvas* Canvas, Integer X, Integer Y, Integer Index, bool Enabled)
{
    Draw(Canvas, X, Y, Index, drawingStyle_, imageType_, Enabled);
}

void TCustomImageList::Draw(TCanvas* Canvas, Integer X, Integer Y, Integer Index, TDrawingStyle ADrawingStyle,
                            TImageType AImageType, bool Enabled)
{
    // A bad index draws nothing here, unlike the editing methods, which throw.
    if (!Canvas || Index < 0 || Index >= GetCount())
        return;
    const Image& img = images_[size_t(Index)];
    if (Enabled) {
        plat::DrawPixels32(Canvas, Rect(X, Y, X + width_, Y + height_), Compose(img, ADrawingStyle, AImageType),
                           width_, height_);
        return;
    }
    // Disabled: every visible pixel that is not white becomes the shadow colour, with a
    // highlight copy one pixel to the right and below (the etched look).
    HBITMAP mono = plat::CreateFormatBitmap(width_, height_, pf1bit);
    plat::BitmapObj* m = plat::BitmapOf(mono);
    for (Integer y = 0; y < height_; ++y)
        for (Integer x = 0; x < width_; ++x) {
            uint32_t p = img[size_t(y) * width_ + x];
            // An opaque pure white pixel does not show, so the white parts of a picture let the
            // canvas through when it is disabled.
            bool shows = (!masked_ || (p >> 24) >= 128) && (p & 0xFFFFFF) != 0xFFFFFF;
            m->Put(x, y, shows ? 0 : 0xFFFFFF);
        }
    HDC src = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(src, mono);
    TBrush* brush = Canvas->GetBrush();
    TColor savedColor = brush->GetColor();
    TBrushStyle savedStyle = brush->GetStyle();
    // ROP 0xE20746: where the source is 1 the brush, elsewhere the destination. Mono to
    // colour turns 0 bits into the text colour (white = 1 in the rop) and 1 bits into the
    // background colour (black = 0).
    constexpr DWORD ROP_DSPDxax = 0x00E20746;
    // The highlight goes first, one pixel off, so that the shadow pass covers it where the two
    // overlap.
    for (int pass = 0; pass < 2; ++pass) {
        brush->SetColor(pass == 0 ? clBtnHighlight : clBtnShadow);
        HDC dc = Canvas->GetHandle();
        COLORREF oldText = ::SetTextColor(dc, RGB(255, 255, 255));
        COLORREF oldBk = ::SetBkColor(dc, RGB(0, 0, 0));
        Integer off = pass == 0 ? 1 : 0;
        ::BitBlt(dc, X + off, Y + off, width_, height_, src, 0, 0, ROP_DSPDxax);
        ::SetTextColor(dc, oldText);
        ::SetBkColor(dc, oldBk);
    }
    // The passes changed the brush of the caller's canvas, so its former colour and style are put
    // back.
    brush->SetColor(savedColor);
    brush->SetStyle(savedStyle);
    ::SelectObject(src, old);
    ::DeleteDC(src);
    ::DeleteObject(mono);
}

void TCustomImageList::MoveOverlays(Integer From, Integer Delta)
{
    // Inserting 2 images at 1 turns index 1 into 3. Deleting image 2 (Delta -1) sets index 2 to -1
    // and turns 3 into 2. Unset entries lie below From and stay at -1.
    for (Integer& index : overlays_) {
        if (index < From) continue;
        if (Delta < 0 && index < From - Delta) index = -1;   // its image was deleted
        else index += Delta;
    }
}

bool TCustomImageList::Overlay(Integer ImageIndex, TOverlay AOverlay)
{
    if (ImageIndex < 0 || ImageIndex >= GetCount() || AOverlay > MaxOverlay)
        return false;
    overlays_[AOverlay] = ImageIndex;
    return true;
}

void TCustomImageList::DrawOverlay(TCanvas* Canvas, Integer X, Integer Y, Integer ImageIndex, TOverlay AOverlay,
                                   bool Enabled)
{
    DrawOverlay(Canvas, X, Y, ImageIndex, AOverlay, drawingStyle_, imageType_, Enabled);
}

void TCustomImageList::DrawOverlay(TCanvas* Canvas, Integer X, Integer Y, Integer ImageIndex, TOverlay AOverlay,
                                   TDrawingStyle ADrawingStyle, TImageType AImageType, bool Enabled)
{
    Draw(Canvas, X, Y, ImageIndex, ADrawingStyle, AImageType, Enabled);
    // Draw has already skipped a bad image index; without this test the overlay would appear on
    // its own.
    if (ImageIndex < 0 || ImageIndex >= GetCount() || AOverlay > MaxOverlay)
        return;
    // The overlay shows through its own mask whatever the background colour says.
    Integer over = overlays_[AOverlay];
    // An unset overlay is -1 and is left out.
    if (over >= 0 && over < GetCount())
        Draw(Canvas, X, Y, over, plat::dsTransparent, AImageType, Enabled);
}

void TCustomImageList::GetBitmap(Integer Index, TBitmap* Image)
{
    CheckIndex(Index);
    if (!Image) return;
    Image->SetPixelFormat(pf24bit);
    Image->SetSize(width_, height_);
    // The 24-bit result has no alpha, so transparent parts show the list's background colour, or
    // white when there is none.
    TColor bk = bkColor_ == clNone ? clWhite : bkColor_;
    Image->GetCanvas()->GetBrush()->SetColor(bk);
    Image->GetCanvas()->FillRect(Rect(0, 0, width_, height_));
    Draw(Image->GetCanvas(), 0, 0, Index, plat::dsNormal, itImage, true);
}

void TCustomImageList::GetMaskBitmap(Integer Index, TBitmap* Mask)
{
    CheckIndex(Index);
    if (!Mask) return;
    Mask->SetPixelFormat(pf1bit);
    Mask->SetSize(width_, height_);
    HBITMAP h = Mask->GetHandle();
    Mask->GetCanvas();   // make sure later drawing sees the new pixels
    plat::BitmapObj* m = plat::BitmapOf(h);
    const std::vector<uint32_t>& img = images_[size_t(Index)];
    for (Integer y = 0; y < height_; ++y)
        for (Integer x = 0; x < width_; ++x)
            m->Put(x, y, masked_ && (img[size_t(y) * width_ + x] >> 24) < 128 ? 0xFFFFFF : 0);
    // The pixels were written straight into the bitmap's memory, past its canvas, so the change
    // has to be flagged by hand.
    Mask->SetModified(true);
}

void TCustomImageList::GetIcon(Integer Index, TIcon* Image)
{
    CheckIndex(Index);
    if (!Image) return;
    const std::vector<uint32_t>& img = images_[size_t(Index)];
    std::vector<uint32_t> color(img.size());
    HBITMAP mask = plat::CreateFormatBitmap(width_, height_, pf1bit);
    plat::BitmapObj* m = plat::BitmapOf(mask);
    for (Integer y = 0; y < height_; ++y)
        for (Integer x = 0; x < width_; ++x) {
            uint32_t p = img[size_t(y) * width_ + x];
            bool transparent = masked_ && (p >> 24) < 128;
            // The colour under the mask must be black, or it would discolour the background when
            // the icon is drawn.
            color[size_t(y) * width_ + x] = transparent ? 0 : (p & 0xFFFFFF);
            m->Put(x, y, transparent ? 0xFFFFFF : 0);
        }
    ICONINFO info;
    info.hbmMask = mask;
    info.hbmColor = plat::MakeBitmap32(color, width_, height_);
    HICON icon = ::CreateIconIndirect(&info);
    ::DeleteObject(info.hbmMask);
    ::DeleteObject(info.hbmColor);
    // The target icon adopts the handle, so it is not destroyed here.
    Image->SetHandle(icon);
}

void TCustomImageList::LoadData(TResType ResType, const std::vector<Byte>& Data, TColor MaskColor)
{
    // Clearing and adding inside one update gives listeners a single notice.
    BeginUpdate();
    try {
        Clear();
        if (ResType == rtBitmap) {
            TBitmap bmp;
            // The content decides between PNG and BMP, so a PNG works under either resource type.
            if (TPNGObject::IsPngData(Data.data(), Data.size())) {
                TPNGObject png;
                png.LoadFromBytes(Data);
                png.AssignTo(&bmp);
            } else {
                bmp.LoadFromBytes(Data);
            }
            // Without a mask colour Split uses the bitmap's own alpha, if it has one.
            if (MaskColor == clNone) Add(&bmp, nullptr);
            else AddMasked(&bmp, MaskColor);
        } else {
            TIcon icon;
            // TIcon chooses one image of the file, so one image is added, stretched to the list's
            // size. MaskColor plays no part.
            icon.LoadFromBytes(Data);
            AddIcon(&icon);
        }
    } catch (...) {
        // The update must be closed on failure too, or later changes would never be announced. The
        // list has been cleared by then and stays empty.
        EndUpdate();
        throw;
    }
    EndUpdate();
}

bool TCustomImageList::ResourceLoad(TResType ResType, const String& Name, TColor MaskColor)
{
    plat::ResourceData r;
    bool found = ResType == rtBitmap
                     ? plat::Resources::Find(Name, plat::ResourceType::Bitmap, r) ||
                           plat::Resources::Find(Name, plat::ResourceType::Png, r)
                     : plat::Resources::Find(Name, ResType == rtIcon ? plat::ResourceType::Icon : plat::ResourceType::Cursor, r);
    // A missing resource returns false and leaves the list alone; data that is found but cannot be
    // decoded throws.
    if (!found)
        return false;
    LoadData(ResType, r.Bytes(), MaskColor);
    return true;
}

bool TCustomImageList::FileLoad(TResType ResType, const String& FileName, TColor MaskColor)
{
    std::vector<Byte> data;
    try {
        data = plat::ReadFileBytes(FileName);
    } catch (const EStreamError&) {
        // Only a failure to read the file returns false. Errors from decoding its contents reach
        // the caller.
        return false;
    }
    LoadData(ResType, data, MaskColor);
    return true;
}

// ---- streaming ----------------------------------------------------------------------

namespace {

constexpr char kImagesSignature[4] = {'T', 'I', 'L', '1'};

void Put32(std::vector<Byte>& o, uint32_t v)
{
    for (int i = 0; i < 4; ++i) o.push_back(Byte(v >> (8 * i)));
}

[[noreturn]] void Damaged(const char* what)
{
    throw EReadError("Image list data is damaged: %s", {String(what)});
}

// Reads numbers and blocks in order. pos never passes the end of d, so d.size() - pos cannot wrap
// below zero. The data is held by reference and must outlive the reader.
struct ImageReader {
    const std::vector<Byte>& d;
    size_t pos = 0;
    uint32_t U32()
    {
        if (d.size() - pos < 4) Damaged("data cut off");
        uint32_t v = uint32_t(d[pos]) | (uint32_t(d[pos + 1]) << 8) | (uint32_t(d[pos + 2]) << 16) |
                     (uint32_t(d[pos + 3]) << 24);
        pos += 4;
        return v;
    }
    // A length-prefixed block.
    std::vector<Byte> Block()
    {
        uint32_t n = U32();
        // Checked before the copy, so a false length cannot cause a huge allocation.
        if (n > d.size() - pos) Damaged("data cut off");
        std::vector<Byte> out(d.begin() + ptrdiff_t(pos), d.begin() + ptrdiff_t(pos + n));
        pos += n;
        return out;
    }
};

// The pixels of a BMP strip of the expected size.
std::vector<uint32_t> StripPixels(const std::vector<Byte>& bmp, Integer w, Integer h, const char* which)
{
    TPixelFormat format;
    HBITMAP bm;
    try {
        bm = plat::DecodeBmp(bmp.data(), bmp.size(), true, format);
    } catch (const EInvalidGraphic&) {
        // Bitmap errors turn into read errors here. Damaged does not return, so bm is set whenever
        // the code goes on.
        Damaged(which);
    }
    Integer bw = 0, bh = 0;
    std::vector<uint32_t> px = plat::ReadBitmapPixels(bm, bw, bh);
    ::DeleteObject(bm);
    // The caller indexes the pixels by the sizes in the stream header, so the strip must match
    // them exactly.
    if (bw != w || bh != h) Damaged(which);
    return px;
}

} // namespace

void TCustomImageList::DefineProperties(TFiler* Filer)
{
    TComponent::DefineProperties(Filer);
    plat::DefineBinaryData(
        Filer, "Bitmap", [this](const std::vector<Byte>& d) { ReadImages(d); }, [this] { return WriteImages(); },
        GetCount() > 0);
}

std::vector<Byte> TCustomImageList::WriteImages()
{
    // Layout: signature, count, width, height, overlay indexes, then the image strip and the mask
    // strip, each after its length. ReadImages expects the same order.
    std::vector<Byte> o(kImagesSignature, kImagesSignature + 4);
    Put32(o, uint32_t(GetCount()));
    Put32(o, uint32_t(width_));
    Put32(o, uint32_t(height_));
    // An unset -1 is written as 0xFFFFFFFF and becomes -1 again when read.
    for (Integer index : overlays_) Put32(o, uint32_t(index));
    // The strip keeps each pixel's alpha; the mask strip says the same in one bit.
    Integer n = GetCount();
    std::vector<uint32_t> px(size_t(width_) * size_t(n) * size_t(height_));
    for (Integer i = 0; i < n; ++i)
        for (Integer y = 0; y < height_; ++y)
            std::memcpy(&px[size_t(y) * width_ * n + size_t(i) * width_], &images_[size_t(i)][size_t(y) * width_],
                        size_t(width_) * 4);
    HBITMAP strip = plat::MakeBitmap32(px, width_ * n, height_);
    std::vector<Byte> image = plat::EncodeBmp(strip, true);
    ::DeleteObject(strip);
    // This strip is the list's own cache, so unlike the image strip it is not deleted here.
    std::vector<Byte> mask = plat::EncodeBmp(GetMaskBitmap(), true);
    Put32(o, uint32_t(image.size()));
    o.insert(o.end(), image.begin(), image.end());
    Put32(o, uint32_t(mask.size()));
    o.insert(o.end(), mask.begin(), mask.end());
    return o;
}

void TCustomImageList::ReadImages(const std::vector<Byte>& Data)
{
    // Everything is read into local variables and taken over at the end, so damaged data leaves
    // the list unchanged.
    if (Data.size() < 4 || std::memcmp(Data.data(), kImagesSignature, 4) != 0)
        Damaged("unknown format");
    ImageReader r{Data, 4};
    uint32_t count = r.U32(), w = r.U32(), h = r.U32();
    // At most 2^26 pixels are accepted, or 262144 images of 16 x 16. The product is formed in 64
    // bits, where even the largest count times 4096 * 4096 fits.
    if (w == 0 || h == 0 || w > 4096 || h > 4096 || Int64(count) * w * h > (Int64(1) << 26))
        Damaged("impossible image size");
    std::vector<Integer> overlays(MaxOverlay + 1);
    for (Integer& index : overlays) {
        index = Integer(r.U32());
        // With no images, -1 is the only index that passes.
        if (index < -1 || index >= Integer(count)) Damaged("overlay out of range");
    }
    Integer n = Integer(count), iw = Integer(w), ih = Integer(h);
    std::vector<Image> images;
    if (n > 0) {
        std::vector<uint32_t> px = StripPixels(r.Block(), iw * n, ih, "image strip");
        // Read even when the strip has alpha, so a damaged mask is refused in either case.
        std::vector<uint32_t> mask = StripPixels(r.Block(), iw * n, ih, "mask strip");
        // A strip without any alpha takes its transparency from the mask.
        bool alpha = std::any_of(px.begin(), px.end(), [](uint32_t p) { return (p >> 24) != 0; });
        for (Integer i = 0; i < n; ++i) {
            Image img(size_t(iw) * size_t(ih));
            for (Integer y = 0; y < ih; ++y)
                for (Integer x = 0; x < iw; ++x) {
                    size_t at = size_t(y) * iw * n + size_t(i) * iw + x;
                    uint32_t p = px[at];
                    if (!alpha) p = (mask[at] & 0xFFFFFF) ? (p & 0xFFFFFF) : (p | 0xFF000000u);
                    img[size_t(y) * iw + x] = p;
                }
            images.push_back(std::move(img));
        }
    }
    width_ = iw;
    height_ = ih;
    images_ = std::move(images);
    overlays_ = std::move(overlays);
    Change();
}

// ---- drag images -----------------------------------------------------------------------

bool TDragImageList::SetDragImage(Integer Index, Integer HotSpotX, Integer HotSpotY)
{
    // A bad index leaves the former drag image and hot spot in place.
    if (Index < 0 || Index >= GetCount()) return false;
    dragIndex_ = Index;
    hotSpot_ = {HotSpotX, HotSpotY};
    return true;
}

bool TDragImageList::BeginDrag(HWND Window, Integer X, Integer Y)
{
    // The index is tested again because images may have been deleted since SetDragImage.
    if (dragging_ || dragIndex_ >= GetCount()) return false;
    dragging_ = true;
    // Reset so that DragLock does not refuse a window it still remembers.
    dragWindow_ = nullptr;
    return DragLock(Window, X, Y);
}

bool TDragImageList::DragLock(HWND Window, Integer XPos, Integer YPos)
{
    // Locking the window that is already locked returns false and leaves the position as it was.
    if (!dragging_ || Window == dragWindow_) return false;
    dragWindow_ = Window;
    dragPos_ = {XPos, YPos};
    shown_ = true;
    return true;
}

void TDragImageList::DragUnlock()
{
    // The drag itself goes on, and DragLock can attach it to a window again.
    dragWindow_ = nullptr;
    shown_ = false;
}

bool TDragImageList::DragMove(Integer X, Integer Y)
{
    if (!dragging_) return false;
    // The position is recorded even while no window is locked or the image is hidden.
    dragPos_ = {X, Y};
    return true;
}

bool TDragImageList::EndDrag()
{
    if (!dragging_) return false;
    // Forgets the window and hides the image before the drag ends.
    DragUnlock();
    dragging_ = false;
    return true;
}

void TDragImageList::ShowDragImage()
{
    if (dragging_ && dragWindow_) shown_ = true;
}

// The window stays locked, so ShowDragImage can bring the image back, which it cannot do after
// DragUnlock.
void TDragImageList::HideDragImage() { shown_ = false; }
