// The off-screen drawing surface grids and their editors share for flicker-free
// painting: a memory device context with a bitmap that grows to the largest size ever
// asked for, counted users, and a lock that one painter holds at a time.
#pragma once

#include "platform/gfx/Gdi.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

class TObject;

class TgdMemoryCanvas {
public:
    TgdMemoryCanvas() = default;
    ~TgdMemoryCanvas();
    TgdMemoryCanvas(const TgdMemoryCanvas&) = delete;
    TgdMemoryCanvas& operator=(const TgdMemoryCanvas&) = delete;

    // The memory DC (nullptr while nobody uses the canvas) and its bitmap's size.
    HDC GetDC() const { return dc_; }
    Integer GetWidth() const { return width_; }
    Integer GetHeight() const { return height_; }
    Integer GetUserCount() const { return userCount_; }

    // One more user: the first makes the DC and a bitmap of width x height compatible with
    // referenceDC, later ones grow the bitmap when it is smaller.
    void Allocate(HDC referenceDC, Integer width, Integer height);
    // One user less; the last one frees the bitmap and the DC.
    void Release();
    // Makes the bitmap at least width x height (contents are not kept); never shrinks.
    void GrowBitmap(HDC referenceDC, Integer width, Integer height);
    void FreeBitmap();
    void SetClipRect(const TRect& rect);

    // Waits for the canvas and records the painter; the thread holding it may lock it
    // again (a nested paint), and unlocking gives the canvas back to the outer painter.
    void Lock(const TObject* painter);
    void Unlock();
    // True when the calling thread holds the canvas for another painter: this one must
    // paint without it now.
    bool LockedForOtherGrid(const TObject* painter) const;

private:
    struct Owner {
        std::thread::id thread;
        const TObject* painter;
    };

    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ oldBitmap_ = nullptr;
    Integer width_ = 0, height_ = 0;
    Integer userCount_ = 0;
    std::recursive_mutex mutex_;
    // The painters holding the canvas, innermost last, and the thread holding it.
    std::vector<Owner> owners_;
    std::atomic<std::thread::id> ownerThread_{};
};

// The canvas the grid's editor controls paint through (made on first use, freed at the
// grid library's shut-down).
TgdMemoryCanvas& EditorsMemoryCanvas();
void FreeMemoryCanvases();
