/*
 * Builds and inspects bitmaps behind plain TObject pointers, so that tests can use them without
 * including the bitmap header, and loads byte fixtures from hexadecimal text. The casts back to
 * TBitmap are unchecked, so callers must pass bitmaps only.
 */
#include "GDStorageHelpers.h"

#include "platform/gfx/Bitmap.h"
#include "platform/testmain/TestPaths.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace gdtest {

namespace {

int liveCounting = 0;

class CountingBitmap : public TBitmap {
public:
    CountingBitmap() { ++liveCounting; }
    ~CountingBitmap() override { --liveCounting; }
};

TPixelFormat FormatOf(Integer bits)
{
    // Any value other than 8 or 24 yields the 32-bit format.
    return bits == 8 ? pf8bit : bits == 24 ? pf24bit : pf32bit;
}

} // namespace

TObject* NewCountingBitmap()
{
    return new CountingBitmap();
}

int LiveCountingBitmaps()
{
    return liveCounting;
}

TObject* NewFilledBitmap(Integer w, Integer h, Integer bits, Cardinal color)
{
    auto* b = new TBitmap();
    b->SetPixelFormat(FormatOf(bits));
    b->SetSize(w, h);
    b->GetCanvas()->GetBrush()->SetColor(TColor(color));
    b->GetCanvas()->FillRect(Rect(0, 0, w, h));
    return b;
}

void DescribeBitmap(TObject* bitmap, Integer& w, Integer& h, Integer& bits)
{
    auto* b = static_cast<TBitmap*>(bitmap);
    w = b->GetEmpty() ? 0 : b->GetWidth();
    h = b->GetEmpty() ? 0 : b->GetHeight();
    bits = plat::PixelFormatBits(b->GetPixelFormat());
}

Cardinal BitmapPixel(TObject* bitmap, Integer x, Integer y)
{
    return Cardinal(static_cast<TBitmap*>(bitmap)->GetCanvas()->GetPixels(x, y));
}

std::vector<Byte> HexFixture(const char* name)
{
    std::ifstream in(std::string(TALO_TEST_DATA) + "/" + name);
    // A missing file raises instead of passing for an empty fixture.
    if (!in)
        throw std::runtime_error(std::string("missing fixture ") + name);
    std::vector<Byte> out;
    std::string line;
    while (std::getline(in, line)) {
        // Without a "#", find yields npos and substr keeps the whole line.
        line = line.substr(0, line.find('#'));
        std::string digits;
        for (char c : line)
            if (std::isxdigit(static_cast<unsigned char>(c)))
                digits += c;
        // Pairs are formed per line after blanks are dropped, so "1 2" gives 0x12. An odd last
        // digit is ignored and does not join the next line.
        for (size_t i = 0; i + 1 < digits.size(); i += 2)
            out.push_back(Byte(std::stoi(digits.substr(i, 2), nullptr, 16)));
    }
    return out;
}

} // namespace gdtest
