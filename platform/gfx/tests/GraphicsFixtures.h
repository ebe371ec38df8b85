// Helpers shared by the tests of the graphics classes: bitmaps from pixel tables and
// pixel tables from bitmaps, and temporary files.
#pragma once

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/testing/PictureTest.h"

#include <cstdio>
#include <string>
#include <vector>
#include <unistd.h>

class TComponent;

namespace gfxtest {

// Little-endian fields of a picture file being put together byte by byte.
inline void Put16(std::vector<Byte>& o, uint32_t v) { o.push_back(Byte(v)); o.push_back(Byte(v >> 8)); }
inline void Put32(std::vector<Byte>& o, uint32_t v) { Put16(o, v & 0xFFFF); Put16(o, v >> 16); }

// A component written as a component stream and shown in the text form; and back.
String ComponentToText(TComponent* component);
void ComponentFromText(const String& text, TComponent* into);

// The legend of most pixel tables: '.' white, '#' black, 'r' red, 'g' lime, 'b' blue.
inline const plat::test::Legend& Colours()
{
    static const plat::test::Legend legend = {{'.', RGB(255, 255, 255)}, {'#', RGB(0, 0, 0)},
                                              {'r', RGB(255, 0, 0)},     {'g', RGB(0, 255, 0)},
                                              {'b', RGB(0, 0, 255)},     {'y', RGB(255, 255, 0)}};
    return legend;
}

// A 24-bit bitmap holding the table.
inline void FillBitmap(TBitmap& bmp, const std::string& rows, TPixelFormat format = pf24bit,
                       const plat::test::Legend& legend = Colours())
{
    plat::test::Picture pic = plat::test::FromAscii(rows, legend);
    bmp.SetPixelFormat(format);
    bmp.SetSize(pic.width, pic.height);
    for (Integer y = 0; y < pic.height; ++y)
        for (Integer x = 0; x < pic.width; ++x) bmp.GetCanvas()->SetPixels(x, y, TColor(pic.ColorAt(x, y)));
}

inline std::string Table(TBitmap& bmp, const plat::test::Legend& legend = Colours())
{
    return plat::test::ToAscii(plat::test::Snapshot(bmp.GetHandle()), legend);
}

// A file name in the temporary folder that is removed with the object.
struct TempFile {
    std::string name;
    explicit TempFile(const std::string& ext)
    {
        static int counter = 0;
        name = "/tmp/talo-gfx-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + ext;
    }
    ~TempFile() { std::remove(name.c_str()); }
};

} // namespace gfxtest
