// Picture checks for tests: snapshots of drawing surfaces, probe pixels, pixel tables
// written as text, and comparison with reference PNG files. On a mismatch the actual
// picture and a difference picture are written next to the build output and named in
// the failure. Setting TALO_UPDATE_PICTURES=1 rewrites the references instead (look at
// each one before committing it).
#pragma once

#include "platform/gfx/Gdi.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace plat::test {

// Pixels as 0x00RRGGBB, rows top-down.
struct Picture {
    Integer width = 0, height = 0;
    std::vector<uint32_t> px;
    uint32_t At(Integer x, Integer y) const { return px[size_t(y) * size_t(width) + size_t(x)]; }
    COLORREF ColorAt(Integer x, Integer y) const;
};

// The surface behind a DC (the bitmap selected into a memory DC) or a bitmap.
Picture Snapshot(HDC dc);
Picture Snapshot(HBITMAP bitmap);

bool WritePng(const Picture& pic, const std::string& path);
bool ReadPng(const std::string& path, Picture& pic);

// A pixel table as text, one line per row: each pixel is the character its colour has
// in the legend, '?' for colours not in it. Area defaults to the whole picture.
using Legend = std::vector<std::pair<char, COLORREF>>;
std::string ToAscii(const Picture& pic, const Legend& legend, TRect area = {});
// A picture from such a table (rows separated by '\n').
Picture FromAscii(const std::string& rows, const Legend& legend);

struct CompareOptions {
    Integer tolerance = 0;            // largest difference per channel still equal
    std::vector<TRect> masks;         // areas left out (text whose glyphs may move)
    Integer maxDifferentPixels = 0;
};

// Compares with the reference PNG at `referencePath` (relative paths are taken from the
// calling library's tests/data folder when given through TALO_TEST_DATA).
::testing::AssertionResult MatchesReference(const Picture& actual, const std::string& referencePath,
                                            const CompareOptions& options = {});

// Directory where failing comparisons leave their pictures.
std::string FailureOutputDir();

} // namespace plat::test
