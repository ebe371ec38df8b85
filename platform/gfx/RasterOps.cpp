// Raster operation truth tables, hatch patterns and the conversions between bitmap
// formats and 32-bit pixels.
#include "platform/gfx/DeviceContext.h"

#include <array>

namespace plat {

uint32_t Rop3(Byte code, uint32_t p, uint32_t s, uint32_t d)
{
    switch (code) {
    case 0x00: return 0;
    case 0xFF: return 0xFFFFFFFFu;
    case 0xCC: return s;
    case 0xF0: return p;
    case 0xAA: return d;
    case 0x55: return ~d;
    case 0x5A: return p ^ d;
    case 0x66: return s ^ d;
    case 0x88: return s & d;
    case 0xEE: return s | d;
    case 0xE2: return ((p ^ d) & s) ^ d;   // the brush where the source is set (disabled pictures)
    default: break;
    }
    // Bit i of the code is the result for pattern = bit 2, source = bit 1, dest = bit 0.
    uint32_t r = 0;
    for (int i = 0; i < 8; ++i) {
        if (!((code >> i) & 1)) continue;
        r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    }
    return r;
}

uint32_t Rop2(Integer mode, uint32_t p, uint32_t d)
{
    if (mode == R2_COPYPEN) return p;
    // R2 codes minus one are the truth table over pen (bit 1) and destination (bit 0).
    unsigned t = unsigned(mode - 1) & 15;
    uint32_t r = 0;
    if (t & 1) r |= ~p & ~d;
    if (t & 2) r |= ~p & d;
    if (t & 4) r |= p & ~d;
    if (t & 8) r |= p & d;
    return r;
}

bool HatchBit(Integer hatch, Integer x, Integer y)
{
    x &= 7;
    y &= 7;
    switch (hatch) {
    case HS_HORIZONTAL: return y == 4;
    case HS_VERTICAL: return x == 4;
    case HS_FDIAGONAL: return x == y;
    case HS_BDIAGONAL: return x + y == 7;
    case HS_CROSS: return x == 4 || y == 4;
    case HS_DIAGCROSS: return x == y || x + y == 7;
    default: return false;
    }
}

namespace {

uint32_t QuadToPixel(const RGBQUAD& q)
{
    return (uint32_t(q.rgbRed) << 16) | (uint32_t(q.rgbGreen) << 8) | q.rgbBlue;
}

int MaskShift(DWORD m)
{
    int s = 0;
    while (m && !(m & 1)) { m >>= 1; ++s; }
    return s;
}

int MaskBits(DWORD m)
{
    int n = 0;
    for (; m; m >>= 1) n += m & 1;
    return n;
}

uint32_t Expand(uint32_t v, int bits)
{
    if (bits <= 0) return 0;
    if (bits >= 8) return v >> (bits - 8);
    uint32_t r = v << (8 - bits);
    return r | (r >> bits);
}

} // namespace

Integer NearestColorIndex(const std::vector<RGBQUAD>& colors, uint32_t px)
{
    int r = (px >> 16) & 0xFF, g = (px >> 8) & 0xFF, b = px & 0xFF;
    Integer best = 0;
    int bestDist = INT32_MAX;
    for (size_t i = 0; i < colors.size(); ++i) {
        int dr = r - colors[i].rgbRed, dg = g - colors[i].rgbGreen, db = b - colors[i].rgbBlue;
        int d = dr * dr + dg * dg + db * db;
        if (d < bestDist) {
            bestDist = d;
            best = Integer(i);
            if (d == 0) break;
        }
    }
    return best;
}

namespace {

// The colour-table index of pixel x of a row of 1, 4 or 8 bits per pixel.
template <int Bpp>
int PaletteIndex(const uint8_t* row, Integer x)
{
    if constexpr (Bpp == 1) return (row[x >> 3] >> (7 - (x & 7))) & 1;
    else if constexpr (Bpp == 4) return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15;
    else return row[x];
}

// The pixel of a colour-table index; an index past the table is black (white for the
// second colour of a monochrome bitmap without a table).
uint32_t PaletteColor(const BitmapObj& bm, int i)
{
    if (size_t(i) < bm.colors.size()) return QuadToPixel(bm.colors[size_t(i)]);
    return bm.bpp == 1 && i ? 0xFFFFFF : 0;
}

// The pixels of a bitmap with a colour table, its colours looked up once rather than at
// every pixel (a tool bar's 16-colour strip of pictures has tens of thousands).
template <int Bpp>
void PalettePixels(const BitmapObj& bm, uint32_t* px)
{
    std::array<uint32_t, 1 << Bpp> color{};
    for (int i = 0; i < (1 << Bpp); ++i) color[size_t(i)] = PaletteColor(bm, i);
    for (Integer y = 0; y < bm.height; ++y) {
        const uint8_t* row = bm.Row(y);
        uint32_t* out = px + size_t(y) * size_t(bm.width);
        for (Integer x = 0; x < bm.width; ++x) out[x] = color[size_t(PaletteIndex<Bpp>(row, x))];
    }
}

} // namespace

uint32_t BitmapObj::Get(Integer x, Integer y) const
{
    const uint8_t* row = Row(y);
    switch (bpp) {
    case 1: return PaletteColor(*this, PaletteIndex<1>(row, x));
    case 4: return PaletteColor(*this, PaletteIndex<4>(row, x));
    case 8: return PaletteColor(*this, PaletteIndex<8>(row, x));
    case 16: {
        uint32_t v = uint32_t(row[2 * x]) | (uint32_t(row[2 * x + 1]) << 8);
        DWORD rm = masks[0] ? masks[0] : 0x7C00, gm = masks[1] ? masks[1] : 0x03E0,
              bm = masks[2] ? masks[2] : 0x001F;
        return (Expand((v & rm) >> MaskShift(rm), MaskBits(rm)) << 16) |
               (Expand((v & gm) >> MaskShift(gm), MaskBits(gm)) << 8) |
               Expand((v & bm) >> MaskShift(bm), MaskBits(bm));
    }
    case 24:
        return (uint32_t(row[3 * x + 2]) << 16) | (uint32_t(row[3 * x + 1]) << 8) | row[3 * x];
    default:
        return reinterpret_cast<const uint32_t*>(row)[x];
    }
}

void BitmapObj::Put(Integer x, Integer y, uint32_t px)
{
    uint8_t* row = Row(y);
    switch (bpp) {
    case 1: {
        int i = colors.size() >= 2 ? NearestColorIndex(colors, px)
                                    : ((px & 0xFFFFFF) == 0xFFFFFF ? 1 : 0);
        uint8_t bit = uint8_t(0x80 >> (x & 7));
        if (i) row[x >> 3] |= bit; else row[x >> 3] &= uint8_t(~bit);
        break;
    }
    case 4: {
        int i = NearestColorIndex(colors, px);
        uint8_t& b = row[x >> 1];
        b = (x & 1) ? uint8_t((b & 0xF0) | i) : uint8_t((b & 0x0F) | (i << 4));
        break;
    }
    case 8:
        row[x] = uint8_t(NearestColorIndex(colors, px));
        break;
    case 16: {
        DWORD rm = masks[0] ? masks[0] : 0x7C00, gm = masks[1] ? masks[1] : 0x03E0,
              bm = masks[2] ? masks[2] : 0x001F;
        auto pack = [](uint32_t c, DWORD m) {
            int bits = MaskBits(m);
            return ((c >> (8 - Min(bits, 8))) << MaskShift(m)) & m;
        };
        uint32_t v = pack((px >> 16) & 0xFF, rm) | pack((px >> 8) & 0xFF, gm) | pack(px & 0xFF, bm);
        row[2 * x] = uint8_t(v);
        row[2 * x + 1] = uint8_t(v >> 8);
        break;
    }
    case 24:
        row[3 * x] = uint8_t(px);
        row[3 * x + 1] = uint8_t(px >> 8);
        row[3 * x + 2] = uint8_t(px >> 16);
        break;
    default:
        reinterpret_cast<uint32_t*>(row)[x] = px;
        break;
    }
}

std::vector<uint32_t> BitmapPixels(const BitmapObj& bm)
{
    std::vector<uint32_t> px(size_t(bm.width) * size_t(bm.height));
    switch (bm.bpp) {
    case 1: PalettePixels<1>(bm, px.data()); return px;
    case 4: PalettePixels<4>(bm, px.data()); return px;
    case 8: PalettePixels<8>(bm, px.data()); return px;
    default: break;
    }
    for (Integer y = 0; y < bm.height; ++y)
        for (Integer x = 0; x < bm.width; ++x) px[size_t(y) * bm.width + x] = bm.Get(x, y);
    return px;
}

void StoreBitmapPixels(BitmapObj& bm, const std::vector<uint32_t>& px)
{
    for (Integer y = 0; y < bm.height; ++y)
        for (Integer x = 0; x < bm.width; ++x) bm.Put(x, y, px[size_t(y) * bm.width + x]);
}

} // namespace plat
