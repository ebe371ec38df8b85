#include "controls/ColorReduce.h"

#include "controls/VCLUtils.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Stream.h"
#include "platform/gfx/Bitmap.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

ReductionMethod DefaultReductionMethod = rmHistogram;

namespace {

// A device-independent picture as bitmap files hold it: rows bottom-up, each padded to
// a multiple of 4 bytes, 24-bit pixels as blue, green, red.
struct Dib {
    Integer width = 0, height = 0, bits = 0;
    std::vector<RGBQUAD> colors;   // 2^bits entries up to 8 bits
    Cardinal colorsUsed = 0;       // written into the header; 0: the whole table
    std::vector<Byte> rows;

    Dib(Integer w, Integer h, Integer depth) : width(w), height(h), bits(depth)
    {
        rows.assign(size_t(Stride()) * size_t(h), 0);
        if (depth <= 8)
            colors.assign(size_t(1) << depth, RGBQUAD{});
    }
    Integer Stride() const { return (width * bits + 31) / 32 * 4; }
    Byte* Row(Integer y) { return rows.data() + size_t(y) * size_t(Stride()); }
    const Byte* Row(Integer y) const { return rows.data() + size_t(y) * size_t(Stride()); }
};

// A header with room for a whole 256-entry colour table.
struct BitmapInfo256 {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[256];
};

// The bitmap at the depth, converted by the graphics library; false when it cannot be.
bool ReadDib(TBitmap* bitmap, Dib& out)
{
    BitmapInfo256 info{};
    info.bmiHeader.biWidth = out.width;
    info.bmiHeader.biHeight = out.height;
    info.bmiHeader.biBitCount = WORD(out.bits);
    HDC dc = CreateCompatibleDC(nullptr);
    const Integer lines = GetDIBits(dc, bitmap->GetHandle(), 0, UINT(out.height), out.rows.data(),
                                    reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
    DeleteDC(dc);
    if (lines != out.height)
        return false;
    std::copy_n(info.bmiColors, out.colors.size(), out.colors.begin());
    return true;
}

void Put16(std::vector<Byte>& o, Cardinal v)
{
    o.push_back(Byte(v));
    o.push_back(Byte(v >> 8));
}

void Put32(std::vector<Byte>& o, Cardinal v)
{
    Put16(o, v & 0xFFFF);
    Put16(o, v >> 16);
}

void WriteBitmapFile(TStream* stream, const Dib& d)
{
    const Cardinal tableBytes = Cardinal(d.colors.size() * 4);
    const Cardinal offset = 14 + 40 + tableBytes;
    const Cardinal imageBytes = Cardinal(d.rows.size());
    std::vector<Byte> head;
    head.reserve(offset);
    Put16(head, 19778);   // "BM"
    Put32(head, offset + imageBytes);
    Put32(head, 0);
    Put32(head, offset);
    Put32(head, 40);
    Put32(head, Cardinal(d.width));
    Put32(head, Cardinal(d.height));
    Put16(head, 1);
    Put16(head, Cardinal(d.bits));
    Put32(head, 0);   // BI_RGB
    Put32(head, imageBytes);
    Put32(head, 0);
    Put32(head, 0);
    Put32(head, d.colorsUsed);
    Put32(head, 0);
    for (const RGBQUAD& c : d.colors) {
        head.push_back(c.rgbBlue);
        head.push_back(c.rgbGreen);
        head.push_back(c.rgbRed);
        head.push_back(0);
    }
    stream->WriteBuffer(head.data(), head.size());
    stream->WriteBuffer(d.rows.data(), d.rows.size());
}

RGBQUAD Quad(Integer r, Integer g, Integer b)
{
    return RGBQUAD{Byte(b), Byte(g), Byte(r), 0};
}

// Calls f(x, y, r, g, b) for every pixel of a 24-bit picture and stores the index it
// answers into the 8-bit picture.
template <class F>
void MapPixels(const Dib& src, Dib& out, F f)
{
    for (Integer y = 0; y < src.height; ++y) {
        const Byte* in = src.Row(y);
        Byte* to = out.Row(y);
        for (Integer x = 0; x < src.width; ++x, in += 3)
            to[x] = Byte(f(x, y, in[2], in[1], in[0]));
    }
}

// ---- fixed palettes

// The index of the nearest level for every byte value (the lower of two equally near).
template <size_t N>
std::array<Byte, 256> NearestLevels(const std::array<Integer, N>& levels)
{
    std::array<Byte, 256> table{};
    for (Integer v = 0; v < 256; ++v) {
        size_t best = 0;
        for (size_t i = 1; i < N; ++i)
            if (std::abs(levels[i] - v) < std::abs(levels[best] - v))
                best = i;
        table[size_t(v)] = Byte(best);
    }
    return table;
}

constexpr std::array<Integer, 4> kLevels4 = {0, 85, 170, 255};
constexpr std::array<Integer, 6> kLevels6 = {0, 51, 102, 153, 204, 255};
constexpr std::array<Integer, 7> kLevels7 = {0, 43, 85, 128, 170, 213, 255};
constexpr std::array<Integer, 8> kLevels8 = {0, 36, 73, 109, 146, 182, 219, 255};

struct LevelTables {
    std::array<Byte, 256> of4 = NearestLevels(kLevels4), of6 = NearestLevels(kLevels6),
                          of7 = NearestLevels(kLevels7), of8 = NearestLevels(kLevels8);
};

const LevelTables& Levels()
{
    static const LevelTables tables;
    return tables;
}

void FillGrey(Dib& out, size_t from)
{
    for (size_t i = from; i < out.colors.size(); ++i)
        out.colors[i] = Quad(128, 128, 128);
}

// One channel of a fixed palette: its levels and the nearest level of every value.
struct PaletteChannel {
    const Integer* levels;
    Integer count;
    const std::array<Byte, 256>& nearest;
};

// Every combination of the channels' levels, at index (red level x green count + green
// level) x blue count + blue level; the rest of the table grey.
void ReduceFixed(const Dib& src, Dib& out, const PaletteChannel& red, const PaletteChannel& green,
                 const PaletteChannel& blue)
{
    auto index = [&](Integer r, Integer g, Integer b) { return (r * green.count + g) * blue.count + b; };
    for (Integer r = 0; r < red.count; ++r)
        for (Integer g = 0; g < green.count; ++g)
            for (Integer b = 0; b < blue.count; ++b)
                out.colors[size_t(index(r, g, b))] = Quad(red.levels[r], green.levels[g], blue.levels[b]);
    const Integer used = red.count * green.count * blue.count;
    FillGrey(out, size_t(used));
    out.colorsUsed = Cardinal(used);
    MapPixels(src, out, [&](Integer, Integer, Byte r, Byte g, Byte b) {
        return index(red.nearest[r], green.nearest[g], blue.nearest[b]);
    });
}

void ReduceFixed784(const Dib& src, Dib& out)
{
    const LevelTables& t = Levels();
    ReduceFixed(src, out, {kLevels7.data(), 7, t.of7}, {kLevels8.data(), 8, t.of8}, {kLevels4.data(), 4, t.of4});
}

void ReduceFixed666(const Dib& src, Dib& out)
{
    const LevelTables& t = Levels();
    const PaletteChannel six{kLevels6.data(), 6, t.of6};
    ReduceFixed(src, out, six, six, six);
}

// Red, green and blue ramps of 64 steps each; every pixel keeps one of its channels,
// chosen by its stored row (from the bottom) plus its column.
void ReduceChannelTriplet(const Dib& src, Dib& out)
{
    for (Integer i = 0; i < 64; ++i) {
        out.colors[size_t(i)] = Quad(4 * i, 0, 0);
        out.colors[size_t(64 + i)] = Quad(0, 4 * i, 0);
        out.colors[size_t(128 + i)] = Quad(0, 0, 4 * i);
    }
    MapPixels(src, out, [](Integer x, Integer y, Byte r, Byte g, Byte b) {
        switch ((x + y) % 3) {
        case 0: return r >> 2;
        case 1: return 64 + (g >> 2);
        default: return 128 + (b >> 2);
        }
    });
}

Integer GreyLevel(Byte r, Byte g, Byte b)
{
    return (r * 77 + g * 150 + b * 29) >> 8;
}

void ReduceGrayscale(const Dib& src, Dib& out)
{
    for (Integer i = 0; i < 256; ++i)
        out.colors[size_t(i)] = Quad(i, i, i);
    MapPixels(src, out, [](Integer, Integer, Byte r, Byte g, Byte b) { return GreyLevel(r, g, b); });
}

// ---- histogram

// The colours of the picture counted in one fixed table of 2049 entries behind a hash of
// 5191 slots. When the picture holds more colours, the channel masks are made coarser
// one bit at a time (blue, red, green, blue ...) and the count starts again.
class Histogram {
public:
    explicit Histogram(const Dib& src) : src_(src)
    {
        while (!Count()) {
            if (masks_[0] < masks_[1])
                masks_[1] = Byte(masks_[1] << 1);
            else if (masks_[2] < masks_[0])
                masks_[0] = Byte(masks_[0] << 1);
            else
                masks_[2] = Byte(masks_[2] << 1);
        }
    }

    void Reduce(Dib& out, Integer wanted)
    {
        const Integer found = Integer(entries_.size());
        FillGrey(out, 0);
        // The most frequent colours make the palette (the first of equal counts wins).
        for (Integer i = 0; i < wanted && i < found; ++i) {
            Entry* best = &entries_[0];
            for (Entry& e : entries_)
                if (e.count > best->count)
                    best = &e;
            best->index = Byte(i);
            best->count = 0;
            out.colors[size_t(i)] = Quad(best->r, best->g, best->b);
        }
        // The others take the nearest of those.
        for (Entry& e : entries_) {
            if (e.count == 0)
                continue;
            Integer bound = 196608;
            for (Integer i = 0; i < wanted; ++i) {
                const RGBQUAD& c = out.colors[size_t(i)];
                const Integer dr = c.rgbRed - e.r, dg = c.rgbGreen - e.g, db = c.rgbBlue - e.b;
                const Integer d = dr * dr + dg * dg + db * db;
                if (d < bound) {
                    bound = d;
                    e.index = Byte(i);
                }
            }
        }
        MapPixels(src_, out, [&](Integer, Integer, Byte r, Byte g, Byte b) {
            return entries_[Slot(r & masks_[0], g & masks_[1], b & masks_[2])].index;
        });
    }

private:
    static constexpr size_t kMaxColors = 2049;
    static constexpr Integer kSlots = 5191;
    static constexpr Word kEmpty = 65535;

    struct Entry {
        Byte r, g, b;
        Cardinal count;
        Byte index;
    };

    // The slot holding the colour, or the empty slot where it belongs.
    Word& Slot(Byte r, Byte g, Byte b)
    {
        Integer h = ((r + g) * (g + b) * (b + r)) % kSlots;
        while (slots_[size_t(h)] != kEmpty) {
            const Entry& e = entries_[slots_[size_t(h)]];
            if (e.r == r && e.g == g && e.b == b)
                break;
            h = h + 1 == kSlots ? 0 : h + 1;
        }
        return slots_[size_t(h)];
    }

    // False when the picture holds more colours than the table under the masks.
    bool Count()
    {
        entries_.clear();
        slots_.assign(size_t(kSlots), kEmpty);
        for (Integer y = 0; y < src_.height; ++y) {
            const Byte* in = src_.Row(y);
            for (Integer x = 0; x < src_.width; ++x, in += 3) {
                const Byte r = in[2] & masks_[0], g = in[1] & masks_[1], b = in[0] & masks_[2];
                Word& slot = Slot(r, g, b);
                if (slot != kEmpty) {
                    ++entries_[slot].count;
                } else if (entries_.size() == kMaxColors) {
                    return false;
                } else {
                    slot = Word(entries_.size());
                    entries_.push_back(Entry{r, g, b, 1, 0});
                }
            }
        }
        return true;
    }

    const Dib& src_;
    Byte masks_[3] = {255, 255, 255};   // red, green, blue
    std::vector<Entry> entries_;
    std::vector<Word> slots_;
};

// ---- median cut

// Boxes of cells of a colour cube with 16 levels per channel, split at the median of
// their pixels along their longest side until 256 boxes are made or every box holds one
// cell.
void ReduceMedianCut(const Dib& src, Dib& out)
{
    constexpr size_t kCells = 4096, kWanted = 256;
    auto cellOf = [](Byte r, Byte g, Byte b) { return size_t((r >> 4) << 8 | (g & 240) | (b >> 4)); };
    // A cell's value on a channel (0 red, 1 green, 2 blue), 0..15.
    auto value = [](size_t cell, Integer channel) { return Integer(cell >> (4 * (2 - channel)) & 15); };

    std::vector<Cardinal> counts(kCells, 0);
    Cardinal total = 0;
    for (Integer y = 0; y < src.height; ++y) {
        const Byte* in = src.Row(y);
        for (Integer x = 0; x < src.width; ++x, in += 3, ++total)
            ++counts[cellOf(in[2], in[1], in[0])];
    }

    struct Box {
        Integer lower[3] = {0, 0, 0};
        Integer extent[3] = {255, 255, 255};
        Cardinal pixels = 0;
        std::vector<Word> cells;
    };
    std::vector<Box> boxes(1);
    boxes[0].pixels = total;
    for (size_t c = 0; c < kCells; ++c)
        if (counts[c])
            boxes[0].cells.push_back(Word(c));

    while (boxes.size() < kWanted) {
        // The longest side of a box of several cells; the first found wins a tie.
        Box* box = nullptr;
        Integer channel = 0;
        for (Box& b : boxes) {
            if (b.cells.size() < 2)
                continue;
            for (Integer ch = 0; ch < 3; ++ch)
                if (!box || b.extent[ch] > box->extent[channel]) {
                    box = &b;
                    channel = ch;
                }
        }
        if (!box)
            break;
        std::stable_sort(box->cells.begin(), box->cells.end(),
                         [&](Word a, Word b) { return value(a, channel) < value(b, channel); });
        // The first half takes the first cell, then cells while it stays within half of
        // the box's pixels, and never the last cell.
        const Cardinal half = box->pixels / 2;
        Cardinal running = counts[box->cells[0]];
        size_t split = 1;
        while (split + 1 < box->cells.size() && running + counts[box->cells[split]] <= half)
            running += counts[box->cells[split++]];
        Box upper;
        std::copy_n(box->lower, 3, upper.lower);
        std::copy_n(box->extent, 3, upper.extent);
        upper.cells.assign(box->cells.begin() + std::ptrdiff_t(split), box->cells.end());
        box->cells.resize(split);
        upper.lower[channel] = 16 * value(upper.cells.front(), channel);
        upper.extent[channel] = box->extent[channel] + box->lower[channel] - upper.lower[channel];
        box->extent[channel] = 16 * value(box->cells.back(), channel) - box->lower[channel];
        upper.pixels = box->pixels - running;
        box->pixels = running;
        boxes.push_back(std::move(upper));
    }

    // Each box's colour: the mean of its cells (not weighted by their pixels), each cell
    // counted at the top of its range; near-black is black.
    std::vector<Byte> indexOf(kCells, 0);
    for (size_t k = 0; k < boxes.size(); ++k) {
        Integer sum[3] = {0, 0, 0};
        for (Word cell : boxes[k].cells) {
            indexOf[cell] = Byte(k);
            for (Integer ch = 0; ch < 3; ++ch)
                sum[ch] += value(cell, ch) * 16 + 15;
        }
        const Integer n = Integer(boxes[k].cells.size());
        Integer c[3] = {sum[0] / n, sum[1] / n, sum[2] / n};
        if (c[0] <= 16 && c[1] <= 16 && c[2] <= 16)
            c[0] = c[1] = c[2] = 0;
        out.colors[k] = Quad(c[0], c[1], c[2]);
    }
    out.colorsUsed = Cardinal(boxes.size());
    MapPixels(src, out, [&](Integer, Integer, Byte r, Byte g, Byte b) { return indexOf[cellOf(r, g, b)]; });
}

// The 8-bit picture of a 24-bit one by the method.
Dib Reduce(const Dib& src, ReductionMethod method)
{
    Dib out(src.width, src.height, 8);
    switch (method) {
    case rmHistogram: Histogram(src).Reduce(out, 256); break;
    case rmMedianCut: ReduceMedianCut(src, out); break;
    case rmFixed784: ReduceFixed784(src, out); break;
    case rmFixed666: ReduceFixed666(src, out); break;
    case rmChannelTriplet: ReduceChannelTriplet(src, out); break;
    case rmGrayscale: ReduceGrayscale(src, out); break;
    }
    return out;
}

} // namespace

std::unique_ptr<TMemoryStream> ConvertBitmapToStream(TBitmap* Bitmap, TPixelFormat PixelFormat,
                                                     ReductionMethod Method)
{
    if (!Bitmap || !Bitmap->GetHandle())
        throw EInvalidGraphic("Bitmap image is not valid");
    auto stream = std::make_unique<TMemoryStream>();
    if (Bitmap->GetPixelFormat() == PixelFormat && Method != rmGrayscale) {
        Bitmap->SaveToStream(stream.get());
        stream->SetPosition(0);
        return stream;
    }
    Integer bits = 0;
    switch (PixelFormat) {
    case pf1bit: bits = 1; break;
    case pf4bit: bits = 4; break;
    case pf8bit: bits = 8; break;
    case pf24bit: bits = 24; break;
    default: RaiseNotImplemented();
    }
    const Integer w = Bitmap->GetWidth(), h = Bitmap->GetHeight();
    if (bits < 8) {
        Dib dib(w, h, bits);
        if (!ReadDib(Bitmap, dib))
            RaiseNotImplemented();
        WriteBitmapFile(stream.get(), dib);
    } else {
        Dib full(w, h, 24);
        if (!ReadDib(Bitmap, full))
            RaiseNotImplemented();
        if (bits == 8) {
            WriteBitmapFile(stream.get(), Reduce(full, Method));
        } else {
            // A 24-bit file keeps its pixels; only the grey conversion changes them.
            if (Method == rmGrayscale)
                for (Integer y = 0; y < h; ++y) {
                    Byte* p = full.Row(y);
                    for (Integer x = 0; x < w; ++x, p += 3)
                        p[0] = p[1] = p[2] = Byte(GreyLevel(p[2], p[1], p[0]));
                }
            WriteBitmapFile(stream.get(), full);
        }
    }
    stream->SetPosition(0);
    return stream;
}

std::unique_ptr<TMemoryStream> BitmapToReducedStream(TBitmap* Bitmap, Integer Colors)
{
    const TPixelFormat format = Colors <= 2 ? pf1bit : Colors <= 16 ? pf4bit : Colors > 256 ? pf24bit : pf8bit;
    return ConvertBitmapToStream(Bitmap, format, DefaultReductionMethod);
}

void ReduceColorsInPlace(TBitmap* Bitmap, Integer Colors)
{
    if (!Bitmap || Colors <= 0)
        return;
    std::unique_ptr<TMemoryStream> stream = BitmapToReducedStream(Bitmap, Colors);
    Bitmap->LoadFromStream(stream.get());
}
