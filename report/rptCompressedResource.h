// Bitmap strips kept compressed in the program's resources: a gzip member whose time
// field carries the Adler-32 of the data (most significant byte first). The deflate data
// is rewrapped as a zlib stream with that checksum and inflated.
#pragma once

#include "platform/core/Types.h"

class TStream;

// Inflates Source (from its position) into Target at Target's position; FileName gets
// the member's stored file name (empty without one). A source that is not gzip-framed
// deflate data, or whose data does not match its checksum, raises EDecompressionError.
void ReadCompressedResource(TStream* Source, TStream* Target, String& FileName);
