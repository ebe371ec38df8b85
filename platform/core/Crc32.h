// CRC-32 with the polynomial of zlib, gzip and PNG (0xEDB88320 reflected).
#pragma once

#include "platform/core/Types.h"

#include <cstddef>

// Continues a CRC over more bytes: start with crc 0, feed the pieces in order.
Cardinal Crc32(Cardinal crc, const void* data, size_t length);
inline Cardinal Crc32(const String& data) { return Crc32(0, data.data(), data.size()); }
