// Helpers of the interpreter's tests.
#pragma once

#include "interp/Errors.h"

#include <functional>

// The code of the interpreter error f raises; 0 when it raises none.
inline Integer ErrorCode(const std::function<void()>& f)
{
    try {
        f();
    } catch (const EPasInterpreterError& e) {
        return e.Code;
    }
    return 0;
}
