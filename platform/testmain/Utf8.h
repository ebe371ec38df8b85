// Narrow literals are code page 936 bytes in this build; a u8 literal gives a test the
// UTF-8 bytes that files and report XML hold.
#pragma once

#include <string>

namespace plat::test {

inline std::string U8(const char8_t* s) { return std::string(reinterpret_cast<const char*>(s)); }

} // namespace plat::test
