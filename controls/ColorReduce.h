// Colour reduction: a bitmap turned into a bitmap file of fewer colours. 1- and 4-bit
// targets take the graphics library's own conversion (nearest colour of the standard
// table), 8-bit targets one of six reduction methods, 24-bit targets the pixels as they
// are (grey levels with rmGrayscale).
#pragma once

#include "platform/core/Types.h"

#include <memory>

class TBitmap;
class TMemoryStream;
enum TPixelFormat : uint8_t;

enum ReductionMethod : uint8_t {
    rmHistogram,        // the most frequent colours (masks coarsened beyond 2049 colours)
    rmMedianCut,        // boxes cut from a 4-bit-per-channel colour cube
    rmFixed784,         // 7 red x 8 green x 4 blue levels
    rmFixed666,         // 6 levels per channel
    rmChannelTriplet,   // one channel per pixel, by (row + column) mod 3
    rmGrayscale,        // 256 grey levels
};

// The method BitmapToReducedStream uses; rmHistogram at start.
extern ReductionMethod DefaultReductionMethod;

// Reloads Bitmap from BitmapToReducedStream (nothing without a bitmap or for Colors <= 0).
void ReduceColorsInPlace(TBitmap* Bitmap, Integer Colors);
// ConvertBitmapToStream with the depth Colors needs (2 or fewer: 1 bit, up to 16: 4 bits,
// up to 256: 8 bits, more: 24 bits) and DefaultReductionMethod.
std::unique_ptr<TMemoryStream> BitmapToReducedStream(TBitmap* Bitmap, Integer Colors);
// A whole bitmap file (positioned at 0) of the bitmap at the pixel format. A bitmap
// without an image raises EInvalidGraphic "Bitmap image is not valid"; a depth other
// than 1, 4, 8 or 24 bits stops with RaiseNotImplemented. A bitmap already of that
// format is saved as it is, unless grey levels are asked for. 8-bit files of the median
// cut and the fixed palettes count their colours in the header.
std::unique_ptr<TMemoryStream> ConvertBitmapToStream(TBitmap* Bitmap, TPixelFormat PixelFormat,
                                                     ReductionMethod Method);
