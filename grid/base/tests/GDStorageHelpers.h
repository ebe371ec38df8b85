// Bitmaps for the value store tests, made in a unit of their own (the bitmap header and
// the stream header cannot meet in one source file).
#pragma once

#include "platform/core/Types.h"

#include <vector>

class TObject;

namespace gdtest {

// A TBitmap that counts the instances alive.
TObject* NewCountingBitmap();
int LiveCountingBitmaps();
// A w x h bitmap of the pixel format's bits (8, 24 or 32) filled with one colour.
TObject* NewFilledBitmap(Integer w, Integer h, Integer bits, Cardinal color);
// Size, bits per pixel and the colour of pixel (x, y) of a TBitmap; 0 x 0 when empty.
void DescribeBitmap(TObject* bitmap, Integer& w, Integer& h, Integer& bits);
Cardinal BitmapPixel(TObject* bitmap, Integer x, Integer y);
// The bytes of a file in the tests' data folder, written there as hexadecimal text
// (blanks, line breaks and "#" comments ignored).
std::vector<Byte> HexFixture(const char* name);

} // namespace gdtest
