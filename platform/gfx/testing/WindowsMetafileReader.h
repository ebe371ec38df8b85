// Reading Windows metafile files back, for tests of the metafile writer: the structure is
// checked (signatures, header sizes and counts, every record's size up to the end record)
// and the drawing records the writer uses are replayed onto a device context, so that a
// test can compare the picture with the recording it was written from.
#pragma once

#include "platform/core/Types.h"
#include "platform/gfx/Gdi.h"

#include <string>
#include <vector>

namespace plat::test {

struct MetafileRecord {
    uint32_t type = 0;   // EMR_… / META_… number
    size_t offset = 0;   // from the start of the file
    size_t size = 0;     // bytes
};

struct WindowsMetafile {
    bool enhanced = false;
    TRect bounds;                     // EMF: inclusive device bounds; WMF: the placeable box
    uint32_t handles = 0;             // object table size the header declares
    std::vector<MetafileRecord> records;
    std::vector<Byte> bytes;
};

// Parses the file; a damaged or unknown structure fails the calling test (ADD_FAILURE)
// with what is wrong and returns what was read so far.
WindowsMetafile ParseWindowsMetafile(const std::vector<Byte>& bytes);
// Replays pen, brush and font creation and selection, the mode settings, lines, polygons,
// rectangles and text onto dc (coordinates as written). An unknown record fails the test.
void PlayWindowsMetafile(const WindowsMetafile& file, HDC dc);

} // namespace plat::test
