// Internals shared by the data-aware grid's sources (no one else includes this header).
#pragma once

#include "dbgrid/GDDBTypes.h"

#include "platform/core/Types.h"

// Raises a re-entry counter for a scope (unless told not to) and lowers it again, also
// on failure.
class TgdCountScope {
public:
    explicit TgdCountScope(Integer& counter, bool raise = true) : counter_(raise ? &counter : nullptr)
    {
        if (counter_)
            ++*counter_;
    }
    ~TgdCountScope()
    {
        if (counter_)
            --*counter_;
    }
    TgdCountScope(const TgdCountScope&) = delete;
    TgdCountScope& operator=(const TgdCountScope&) = delete;

private:
    Integer* counter_;
};

class TgdCustomDBGrid;

// Saves the dataset's position and holds its controls for a scope (reads away from the
// current record stay unseen by data-aware controls); restores both on the way out, also
// on failure.
class TgdDatasetPositionScope {
public:
    explicit TgdDatasetPositionScope(TgdCustomDBGrid* grid);
    ~TgdDatasetPositionScope();
    TgdDatasetPositionScope(const TgdDatasetPositionScope&) = delete;
    TgdDatasetPositionScope& operator=(const TgdDatasetPositionScope&) = delete;

private:
    TgdCustomDBGrid* grid_;
    TgdDatasetPosition pos_;
};
