// The metadata and class registration of the library's controls (done at start-up).
#pragma once

namespace plat {
void RegisterControlClasses();
void UnregisterControlClasses();
} // namespace plat
