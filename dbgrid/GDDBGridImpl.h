// Internals shared by the data-aware grid's sources (no one else includes this header).
#pragma once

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
