// The bitmap operations the value store needs, kept in their own unit: the stream
// header and the colour header declare clashing names and cannot meet in one source.
#pragma once

#include "platform/core/Types.h"

#include <vector>

class TObject;

namespace plat {

// A new empty TBitmap.
TObject* NewGridBitmap();
// True when the object is a TBitmap.
bool IsGridBitmap(const TObject* obj);
bool GridBitmapEmpty(TObject* bitmap);
// The bitmap's BMP file image / the bitmap read from one.
std::vector<Byte> SaveGridBitmap(TObject* bitmap);
void LoadGridBitmap(TObject* bitmap, const std::vector<Byte>& bmpFile);

} // namespace plat
