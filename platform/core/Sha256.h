// SHA-256 (FIPS 180-4): the digest of a byte text.
#pragma once

#include "platform/core/Types.h"

#include <array>

std::array<Byte, 32> Sha256(const String& data);
// The digest as 64 lower-case hexadecimal digits.
String Sha256Hex(const String& data);
