// Compressed bitmap strips: gzip framing with the data's Adler-32 in the time field,
// rebuilt as a zlib stream and inflated; damaged or foreign data raises.
#include "report/rptCompressedResource.h"

#include "platform/core/Stream.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"

#include <gtest/gtest.h>

namespace {

String BitmapFile()
{
    TBitmap bitmap;
    bitmap.SetWidth(16);
    bitmap.SetHeight(8);
    bitmap.GetCanvas()->GetBrush()->SetColor(0x336699);
    bitmap.GetCanvas()->FillRect(Rect(0, 0, 16, 8));
    TMemoryStream out;
    bitmap.SaveToStream(&out);
    return String(static_cast<const char*>(out.Memory()), size_t(out.GetSize()));
}

// The resource framing around Data: the magic, the flags, the Adler-32 (from the zlib
// stream's trailer) in the time field, a stored name when given, the deflate data and
// eight trailer bytes that nobody reads.
String Framed(const String& Data, const char* Name, bool breakChecksum = false)
{
    String z = ZCompressStr(Data, TCompressionLevel::clMax);
    String adler = z.substr(z.size() - 4);
    if (breakChecksum) adler[3] = char(adler[3] ^ 1);
    String out = {char(31), char(139), char(8), char(Name ? 8 : 0)};
    out += adler;
    out += {char(2), char(0)};
    if (Name) out += String(Name) + '\0';
    out += z.substr(2, z.size() - 6);
    out += String(8, '\x55');
    return out;
}

String Read(const String& framed, String& name)
{
    TMemoryStream in;
    in.WriteBuffer(framed.data(), Integer(framed.size()));
    in.SetPosition(0);
    TMemoryStream out;
    ReadCompressedResource(&in, &out, name);
    return String(static_cast<const char*>(out.Memory()), size_t(out.GetSize()));
}

TEST(CompressedResource, AFramedBitmapInflatesWithItsStoredName)
{
    String bmp = BitmapFile();
    ASSERT_EQ(bmp.substr(0, 2), "BM");
    String name = "stale";
    EXPECT_EQ(Read(Framed(bmp, "1"), name), bmp);
    EXPECT_EQ(name, "1");
    EXPECT_EQ(Read(Framed(bmp, nullptr), name), bmp);
    EXPECT_EQ(name, "");
}

TEST(CompressedResource, ForeignOrDamagedDataRaises)
{
    String framed = Framed(BitmapFile(), "1");
    String plain = ZCompressStr(BitmapFile());
    const struct {
        const char* name;
        String data;
    } cases[] = {
        {"wrong checksum", Framed(BitmapFile(), "1", true)},
        {"a zlib stream", plain},
        {"cut short", framed.substr(0, framed.size() / 2)},
        {"header only", framed.substr(0, 9)},
        {"empty", String()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        String name;
        EXPECT_THROW(Read(c.data, name), EDecompressionError);
    }
}

} // namespace
