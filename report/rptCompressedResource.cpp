/*
 * Swaps a gzip member's header and trailer for zlib ones in memory, then inflates the result.
 */
#include "report/rptCompressedResource.h"

#include "platform/core/Stream.h"

#include <vector>

void ReadCompressedResource(TStream* Source, TStream* Target, String& FileName)
{
    FileName.clear();
    Byte head[4] = {};
    Byte checksum[4] = {};
    Byte more[2] = {};
    // Without the gzip magic and deflate there is no checksum to rebuild the stream with.
    if (Source->Read(head, 4) != 4 || head[0] != 31 || head[1] != 139 || head[2] != 8 ||
        Source->Read(checksum, 4) != 4 || Source->Read(more, 2) != 2)
        throw EDecompressionError("Not a compressed resource");
    if (head[3] & 8) {
        char c = 0;
        while (Source->Read(&c, 1) == 1 && c != 0) FileName += c;
    }
    // Leaves out the 8-byte gzip trailer, so the member must end where Source ends: 100 bytes read
    // from position 0, without a name, give 100 - 10 - 8 = 82.
    Int64 rest = Source->GetSize() - Source->GetPosition() - 8;
    if (rest <= 0) throw EDecompressionError("Not a compressed resource");
    TMemoryStream zlib;
    const Byte zhead[2] = {120, 218};
    zlib.WriteBuffer(zhead, 2);
    std::vector<Byte> data(static_cast<size_t>(rest));
    Source->ReadBuffer(data.data(), Int64(rest));
    zlib.WriteBuffer(data.data(), Int64(rest));
    // A zlib stream ends with its Adler-32, high byte first as stored, so the bytes are copied
    // unswapped.
    zlib.WriteBuffer(checksum, 4);
    // The writes left the position at the end; inflating reads from the start.
    zlib.SetPosition(0);
    ZDecompressStream(&zlib, Target);
}
