/*
 * Manages an off-screen DC by two independent means: a user count decides how long the GDI objects
 * live, and a recursive lock decides who paints. Allocate pairs with Release and Lock with Unlock;
 * the first pair does not take the lock.
 */
#include "grid/base/GDMemCanvas.h"

#include <memory>

TgdMemoryCanvas::~TgdMemoryCanvas()
{
    FreeBitmap();
}

void TgdMemoryCanvas::Allocate(HDC referenceDC, Integer width, Integer height)
{
    if (!dc_) {
        dc_ = CreateCompatibleDC(referenceDC);
        width_ = 0;
        height_ = 0;
    }
    GrowBitmap(referenceDC, width, height);
    ++userCount_;
}

void TgdMemoryCanvas::Release()
{
    if (userCount_ <= 0)
        return;
    if (--userCount_ == 0)
        FreeBitmap();
}

void TgdMemoryCanvas::GrowBitmap(HDC referenceDC, Integer width, Integer height)
{
    if (!dc_ || (bitmap_ && width <= width_ && height <= height_))
        return;
    // Each side keeps its own maximum: 100 x 50 asked for after 80 x 60 gives 100 x 60. A zero
    // side would make GDI return a monochrome bitmap.
    width_ = Max(Max(width_, width), 1);
    height_ = Max(Max(height_, height), 1);
    HBITMAP grown = CreateCompatibleBitmap(referenceDC, width_, height_);
    // Selecting the new bitmap first releases the old one, which GDI would not delete while
    // selected. Only the first time is previous the DC's original bitmap.
    HGDIOBJ previous = SelectObject(dc_, grown);
    if (bitmap_)
        DeleteObject(bitmap_);
    else
        oldBitmap_ = previous;
    bitmap_ = grown;
}

void TgdMemoryCanvas::FreeBitmap()
{
    if (dc_) {
        if (bitmap_)
            SelectObject(dc_, oldBitmap_);
        DeleteDC(dc_);
    }
    if (bitmap_)
        DeleteObject(bitmap_);
    dc_ = nullptr;
    bitmap_ = nullptr;
    oldBitmap_ = nullptr;
    width_ = 0;
    height_ = 0;
}

void TgdMemoryCanvas::SetClipRect(const TRect& rect)
{
    if (!dc_)
        return;
    HRGN region = CreateRectRgnIndirect(&rect);
    // The DC takes a copy of the region, so it can be deleted right after.
    SelectClipRgn(dc_, region);
    DeleteObject(region);
}

void TgdMemoryCanvas::Lock(const TObject* painter)
{
    mutex_.lock();
    owners_.push_back({std::this_thread::get_id(), painter});
    ownerThread_.store(std::this_thread::get_id());
}

void TgdMemoryCanvas::Unlock()
{
    if (owners_.empty())
        return;
    owners_.pop_back();
    // Must precede the unlock, or it could overwrite the id of the next holder.
    ownerThread_.store(owners_.empty() ? std::thread::id() : owners_.back().thread);
    mutex_.unlock();
}

bool TgdMemoryCanvas::LockedForOtherGrid(const TObject* painter) const
{
    // Only the holding thread reads further, so the painters are not read in a race.
    if (ownerThread_.load() != std::this_thread::get_id())
        return false;
    return !owners_.empty() && owners_.back().painter != painter;
}

// ---- the shared canvases ---------------------------------------------------------------------------

namespace {

std::unique_ptr<TgdMemoryCanvas> editorsCanvas;

} // namespace

TgdMemoryCanvas& EditorsMemoryCanvas()
{
    if (!editorsCanvas)
        editorsCanvas = std::make_unique<TgdMemoryCanvas>();
    return *editorsCanvas;
}

void FreeMemoryCanvases()
{
    editorsCanvas.reset();
}
