#include "platform/core/Crc32.h"

#include <zlib.h>

Cardinal Crc32(Cardinal crc, const void* data, size_t length)
{
    // zlib takes lengths as uInt: feed very large buffers in pieces.
    const Bytef* p = static_cast<const Bytef*>(data);
    while (length > 0) {
        uInt n = static_cast<uInt>(length > 0x40000000 ? 0x40000000 : length);
        crc = static_cast<Cardinal>(crc32(crc, p, n));
        p += n;
        length -= n;
    }
    return crc;
}
