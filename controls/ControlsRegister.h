// The metadata and class registration of the library's controls (done at start-up).
#pragma once

#include "platform/core/Object.h"

#include <vector>

namespace plat {
void RegisterControlClasses();
// The page control and its sheets (UiTabsRegister.cpp).
void PublishTabControls();
const std::vector<TClass>& TabControlClasses();
void UnregisterControlClasses();
} // namespace plat
