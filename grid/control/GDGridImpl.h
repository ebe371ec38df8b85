// Internals shared by the grid control's sources (no one else includes this header).
#pragma once

#include "grid/control/GDGrid.h"

// Bits of the actions a grid postpones while it is updating.
enum : Byte { gdDeferCheckTopLeft = 1, gdDeferTopLeftChanged = 2 };

// Sets a flag for a scope and gives it its old value back, also on failure.
class TgdFlagScope {
public:
    explicit TgdFlagScope(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
    ~TgdFlagScope() { flag_ = old_; }
    TgdFlagScope(const TgdFlagScope&) = delete;
    TgdFlagScope& operator=(const TgdFlagScope&) = delete;

private:
    bool& flag_;
    bool old_;
};

// Holds the grid's draw lock for a scope.
class TgdDrawLockScope {
public:
    explicit TgdDrawLockScope(TgdBaseGrid* grid) : grid_(grid) { grid_->SetDrawLock(false); }
    ~TgdDrawLockScope() { grid_->SetDrawLock(true); }
    TgdDrawLockScope(const TgdDrawLockScope&) = delete;
    TgdDrawLockScope& operator=(const TgdDrawLockScope&) = delete;

private:
    TgdBaseGrid* grid_;
};

// Holds the grid's redraw lock for a scope.
class TgdRedrawLockScope {
public:
    explicit TgdRedrawLockScope(TgdBaseGrid* grid) : grid_(grid) { grid_->SetRedrawLock(false); }
    ~TgdRedrawLockScope() { grid_->SetRedrawLock(true); }
    TgdRedrawLockScope(const TgdRedrawLockScope&) = delete;
    TgdRedrawLockScope& operator=(const TgdRedrawLockScope&) = delete;

private:
    TgdBaseGrid* grid_;
};

// Holds the grid's focus draw lock for a scope.
class TgdFocusLockScope {
public:
    explicit TgdFocusLockScope(TgdBaseGrid* grid) : grid_(grid) { grid_->SetFocusDrawLock(true); }
    ~TgdFocusLockScope() { grid_->SetFocusDrawLock(false); }
    TgdFocusLockScope(const TgdFocusLockScope&) = delete;
    TgdFocusLockScope& operator=(const TgdFocusLockScope&) = delete;

private:
    TgdBaseGrid* grid_;
};

// The raster operation that ANDs the pattern brush into the destination (the first half
// of shading a picture in a colour).
constexpr DWORD gdAndPattern = 0x00A000C9;

// One axis of the base grid's metrics: the last line at least partly in view, and how many
// lines from first on fit wholly after the fixed lines.
Integer LastLineInView(const AxisMetrics& axis);
Integer FullLinesFrom(const AxisMetrics& axis, Integer first);
