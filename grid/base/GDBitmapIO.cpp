/*
 * Creates, tests, saves and loads bitmaps for callers that hold them as plain TObject, and moves
 * them in and out of Variants. The emptiness, save and load calls cast unchecked, so the object
 * must really be a TBitmap.
 */
#include "grid/base/GDBitmapIO.h"

#include "grid/base/GDStorage.h"
#include "platform/core/Variant.h"
#include "platform/gfx/Bitmap.h"

namespace plat {

TObject* NewGridBitmap()
{
    return new TBitmap();
}

bool IsGridBitmap(const TObject* obj)
{
    return dynamic_cast<const TBitmap*>(obj) != nullptr;
}

bool GridBitmapEmpty(TObject* bitmap)
{
    return static_cast<TBitmap*>(bitmap)->GetEmpty();
}

std::vector<Byte> SaveGridBitmap(TObject* bitmap)
{
    return static_cast<TBitmap*>(bitmap)->SaveToBytes();
}

void LoadGridBitmap(TObject* bitmap, const std::vector<Byte>& bmpFile)
{
    static_cast<TBitmap*>(bitmap)->LoadFromBytes(bmpFile);
}

} // namespace plat

TBitmap* VariantToBitmap(const Variant& value)
{
    // An object of another class gives null.
    return dynamic_cast<TBitmap*>(VarToObject(value));
}

Variant BitmapToVariant(const TBitmap* bitmap)
{
    return VarFromObject(bitmap);
}
