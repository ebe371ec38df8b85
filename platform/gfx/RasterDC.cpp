// The raster back end: drawing on 32-bit pixels with Windows' pixel rules — integer
// coordinates, right and bottom edges excluded, lines without their last pixel, no
// anti-aliasing for shapes, pen mix modes and ternary raster operations.
#include "platform/gfx/DeviceContext.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <utility>

namespace plat {

namespace {

constexpr double kPi = 3.14159265358979323846;

// 128-bit so that far-apart end points cannot overflow the products.
Int64 FloorDiv(__int128 a, __int128 b)
{
    __int128 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return Int64(q);
}

// Step k of a thin line from p moving (dx, dy) in n steps (n the larger of |dx|, |dy|):
// one pixel per step on the major axis, the nearest one on the minor axis.
TPoint LineStep(TPoint p, Int64 dx, Int64 dy, Int64 n, Int64 k)
{
    if (n == 0) return p;
    auto at = [&](Integer from, Int64 d) { return Integer(from + FloorDiv(__int128(2) * k * d + n, __int128(2) * n)); };
    return {at(p.X, dx), at(p.Y, dy)};
}

// The steps 0..last of such a line whose major-axis coordinate (from + k * dir) lies
// in [lo, hi]: a line far longer than the surface is walked only where it shows.
std::pair<Int64, Int64> StepsWithin(Integer from, Int64 dir, Int64 last, Integer lo, Integer hi)
{
    Int64 k0 = 0, k1 = last;
    if (dir > 0) {
        k0 = Max<Int64>(k0, Int64(lo) - from);
        k1 = Min<Int64>(k1, Int64(hi) - from);
    } else if (dir < 0) {
        k0 = Max<Int64>(k0, Int64(from) - hi);
        k1 = Min<Int64>(k1, Int64(from) - lo);
    } else if (from < lo || from > hi) {
        k1 = -1;
    }
    return {k0, k1};
}

// The visible steps of the line from a by (dx, dy) with steps 0..last.
std::pair<Int64, Int64> VisibleSteps(TPoint a, Int64 dx, Int64 dy, Int64 last, const TRect& vis)
{
    auto sign = [](Int64 v) { return Int64(v > 0) - Int64(v < 0); };
    if (std::abs(dx) >= std::abs(dy)) return StepsWithin(a.X, sign(dx), last, vis.Left, vis.Right - 1);
    return StepsWithin(a.Y, sign(dy), last, vis.Top, vis.Bottom - 1);
}

// A shape as a coverage mask over its bounding box.
struct Mask {
    Integer x0 = 0, y0 = 0, w = 0, h = 0;
    std::vector<uint8_t> m;
    Mask() = default;
    Mask(Integer x, Integer y, Integer width, Integer height)
        : x0(x), y0(y), w(Max(width, 0)), h(Max(height, 0)), m(size_t(w) * size_t(h), 0) {}
    bool At(Integer x, Integer y) const
    {
        x -= x0; y -= y0;
        return x >= 0 && y >= 0 && x < w && y < h && m[size_t(y) * w + x];
    }
    void Set(Integer x, Integer y, bool v = true)
    {
        x -= x0; y -= y0;
        if (x >= 0 && y >= 0 && x < w && y < h) m[size_t(y) * w + x] = v;
    }
    Mask Minus(const Mask& o) const
    {
        Mask r = *this;
        for (Integer y = y0; y < y0 + h; ++y)
            for (Integer x = x0; x < x0 + w; ++x)
                if (o.At(x, y)) r.Set(x, y, false);
        return r;
    }
    Region ToRegion() const
    {
        std::vector<Region::Span> spans;
        for (Integer y = 0; y < h; ++y) {
            Integer x = 0;
            while (x < w) {
                while (x < w && !m[size_t(y) * w + x]) ++x;
                Integer s = x;
                while (x < w && m[size_t(y) * w + x]) ++x;
                if (x > s) spans.push_back({y0 + y, x0 + s, x0 + x});
            }
        }
        return Region::FromSpans(std::move(spans));
    }
};

// Rounded rectangle (ellipse when the radii cover it) in pixel-index space: the curve
// through the centres of the pixels l..r and t..b (inclusive) with corner radii rx, ry,
// sampled once per row and once per column so that it stays connected, and the pixels
// inside it.
struct Rounded {
    Mask curve, inside;
    Mask Filled() const
    {
        Mask f = curve;
        for (size_t i = 0; i < f.m.size(); ++i) f.m[i] = f.m[i] | inside.m[i];
        return f;
    }
};

// Whether the integer function f, monotone on [a, b], takes the value v there.
template <class F>
bool Takes(Integer a, Integer b, Integer v, F&& f)
{
    if (a > b) return false;
    Integer fa = f(a), fb = f(b);
    bool up = fa <= fb;
    if (up ? (v < fa || v > fb) : (v > fa || v < fb)) return false;
    Int64 lo = a, hi = b;
    while (lo < hi) {
        Int64 mid = lo + (hi - lo) / 2;
        Integer fm = f(Integer(mid));
        if (up ? fm >= v : fm <= v) hi = mid;
        else lo = mid + 1;
    }
    return f(Integer(lo)) == v;
}

Integer ClampToInt(double v)
{
    if (!(v > -2147483648.0)) return INT32_MIN;
    if (v > 2147483647.0) return INT32_MAX;
    return Integer(v);
}

// The shape's masks hold only the pixels inside `visible` (the clip box): each visible
// row learns from the curve's monotone pieces whether the curve also passes left or
// right of the window, so the pixels inside come out as over the whole shape while the
// work and memory follow the visible area, however large the shape.
Rounded RoundedMask(double l, double t, double r, double b, double rx, double ry, const TRect& visible)
{
    Integer X0 = ClampToInt(std::floor(l)), Y0 = ClampToInt(std::floor(t));
    Integer X1 = ClampToInt(std::ceil(r)), Y1 = ClampToInt(std::ceil(b));
    Integer mx0 = Max(X0, visible.Left), mx1 = Min(X1, visible.Right - 1);
    Integer my0 = Max(Y0, visible.Top), my1 = Min(Y1, visible.Bottom - 1);
    Rounded out;
    out.curve = Mask(mx0, my0, Integer(Max<Int64>(Int64(mx1) - mx0 + 1, 0)), Integer(Max<Int64>(Int64(my1) - my0 + 1, 0)));
    out.inside = Mask(out.curve.x0, out.curve.y0, out.curve.w, out.curve.h);
    if (r < l || b < t || out.curve.m.empty()) return out;
    rx = Min(rx, (r - l) / 2);
    ry = Min(ry, (b - t) / 2);
    double cxl = l + rx, cxr = r - rx, cyt = t + ry, cyb = b - ry;
    // Half-width of the corner ellipse at distance d from its centre along the other axis.
    auto half = [](double radius, double otherRadius, double d) {
        if (otherRadius <= 0) return radius;
        double q = 1.0 - (d * d) / (otherRadius * otherRadius);
        return q <= 0 ? 0.0 : radius * std::sqrt(q);
    };
    auto round = [](double v) { return ClampToInt(std::floor(v + 0.5)); };
    // The row samples (x of the curve in row y) and the column samples (y in column x).
    auto rowLeft = [&](Integer y) {
        double dy = y < cyt ? cyt - y : (y > cyb ? y - cyb : 0);
        return round(cxl - half(rx, ry, dy));
    };
    auto rowRight = [&](Integer y) {
        double dy = y < cyt ? cyt - y : (y > cyb ? y - cyb : 0);
        return round(cxr + half(rx, ry, dy) - 1e-9);
    };
    auto colDy = [&](Integer x) {
        double dx = x < cxl ? cxl - x : (x > cxr ? x - cxr : 0);
        return half(ry, rx, dx);
    };
    auto colTop = [&](Integer x) { return round(cyt - colDy(x)); };
    auto colBottom = [&](Integer x) { return round(cyb + colDy(x) - 1e-9); };
    Integer rowA = ClampToInt(std::ceil(t)), rowB = ClampToInt(std::floor(b));
    Integer colA = ClampToInt(std::ceil(l)), colB = ClampToInt(std::floor(r));
    for (Integer y = Max(rowA, my0); y <= Min(rowB, my1); ++y) {
        out.curve.Set(rowLeft(y), y);
        out.curve.Set(rowRight(y), y);
    }
    for (Integer x = Max(colA, mx0); x <= Min(colB, mx1); ++x) {
        out.curve.Set(x, colTop(x));
        out.curve.Set(x, colBottom(x));
    }
    // Column samples grow away from the centre up to cxl, stay level to cxr, and come
    // back after it: three monotone pieces.
    Integer pieceL = ClampToInt(std::floor(cxl)), pieceR = ClampToInt(std::ceil(cxr));
    auto columnsHit = [&](Integer a, Integer b2, Integer y) {
        if (a > b2) return false;
        auto hits = [&](auto&& f) {
            return Takes(a, Min(b2, pieceL), y, f) || Takes(Max(a, pieceR), b2, y, f) ||
                   (pieceL < pieceR - Int64(1) && Takes(Max(a, pieceL + 1), Min(b2, pieceR - 1), y, f));
        };
        return hits(colTop) || hits(colBottom);
    };
    for (Integer y = my0; y <= my1; ++y) {
        Int64 lo = INT64_MAX, hi = INT64_MIN;
        auto take = [&](Int64 x) { lo = Min(lo, x); hi = Max(hi, x); };
        for (Integer x = mx0; x <= mx1; ++x)
            if (out.curve.At(x, y)) take(x);
        if (y >= rowA && y <= rowB) {
            for (Integer x : {rowLeft(y), rowRight(y)})
                if (x >= X0 && x <= X1) take(x);
        }
        // Curve pixels outside the window only bound the row: any x beyond it will do.
        // (The window lies inside the bitmap, so mx0 - 1 and mx1 + 1 stay in range.)
        if (columnsHit(colA, Min(colB, mx0 - 1), y)) take(mx0 - 1);
        if (columnsHit(Max(colA, mx1 + 1), colB, y)) take(mx1 + 1);
        if (lo > hi) continue;
        for (Int64 x = Max<Int64>(lo + 1, mx0); x < Min<Int64>(hi, Int64(mx1) + 1); ++x)
            if (!out.curve.At(Integer(x), y)) out.inside.Set(Integer(x), y);
    }
    return out;
}

struct DashState {
    std::vector<Integer> pattern;   // on, off, on, off ... (pixels)
    size_t index = 0;
    Integer left = 0;
    bool On() const { return pattern.empty() || (index % 2) == 0; }
    void Step()
    {
        if (pattern.empty()) return;
        if (--left <= 0) {
            index = (index + 1) % pattern.size();
            left = pattern[index];
        }
    }
    // The same as m calls of Step.
    void Advance(Int64 m)
    {
        if (pattern.empty() || m <= 0) return;
        Int64 period = 0;
        for (Integer v : pattern) period += v;
        m %= period;
        while (m > 0) {
            if (m < left) {
                left -= Integer(m);
                return;
            }
            m -= left;
            index = (index + 1) % pattern.size();
            left = pattern[index];
        }
    }
};

DashState DashesFor(const PenObj& pen)
{
    DashState d;
    switch (pen.Kind()) {
    case PS_DASH: d.pattern = {18, 6}; break;
    case PS_DOT: d.pattern = {3, 3}; break;
    case PS_DASHDOT: d.pattern = {9, 6, 3, 6}; break;
    case PS_DASHDOTDOT: d.pattern = {9, 3, 3, 3, 3, 3}; break;
    case PS_ALTERNATE: d.pattern = {1, 1}; break;
    case PS_USERSTYLE:
        for (DWORD v : pen.dashes) d.pattern.push_back(Integer(Min<DWORD>(Max<DWORD>(v, 1), INT32_MAX)));
        if (d.pattern.size() % 2) d.pattern.push_back(d.pattern.back());
        break;
    default: break;
    }
    if (!d.pattern.empty()) d.left = d.pattern[0];
    return d;
}

double Angle(double dx, double dy) { return std::atan2(-dy, dx); }

// Whether angle a lies on the counter-clockwise sweep from s to e (full turn when equal).
bool InSweep(double a, double s, double e)
{
    auto norm = [](double v) {
        while (v < 0) v += 2 * kPi;
        while (v >= 2 * kPi) v -= 2 * kPi;
        return v;
    };
    double span = norm(e - s);
    if (span < 1e-12) return true;
    return norm(a - s) <= span + 1e-9;
}

// A source pixel blended over a destination pixel (their colour channels; the result's
// top byte is clear). A source with its own alpha is premultiplied: dst = src*ca +
// dst*(1 - sa*ca); otherwise dst = src*ca + dst*(1 - ca), ca the constant alpha.
uint32_t BlendPixel(const BLENDFUNCTION& blend, uint32_t src, uint32_t dst)
{
    const uint32_t ca = blend.SourceConstantAlpha;
    const bool ownAlpha = blend.AlphaFormat & AC_SRC_ALPHA;
    if (ownAlpha && ca == 255) {
        // What a picture's pixels mostly are: opaque ones replace the destination, clear
        // ones (nothing premultiplied) leave it, as the sums below give.
        if ((src >> 24) == 255) return src & 0x00FFFFFFu;
        if (src == 0) return dst & 0x00FFFFFFu;
    }
    const uint32_t a2 = (ownAlpha ? (src >> 24) : 255) * ca / 255;
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t sc = (src >> shift) & 0xFF, dc = (dst >> shift) & 0xFF;
        const uint32_t v = ownAlpha ? sc * ca / 255 + dc * (255 - a2) / 255 : (sc * ca + dc * (255 - ca)) / 255;
        out |= Min<uint32_t>(v, 255) << shift;
    }
    return out;
}

class RasterDC : public DeviceContext {
public:
    explicit RasterDC(Type t) : DeviceContext(t) {}
    ~RasterDC() override
    {
        if (bitmap_) bitmap_->selectedIn = nullptr;
        if (bitmap_ && bitmap_ != defaultBitmap_) --bitmap_->useCount;
        bitmap_ = nullptr;
        if (ownedBitmap_) ::DeleteObject(ToHandle<HBITMAP>(ownedBitmap_));
        if (ownDefault_) {
            --defaultBitmap_->useCount;
            ::DeleteObject(ToHandle<HBITMAP>(defaultBitmap_));
        }
    }

    void InitMemory()
    {
        defaultBitmap_ = BitmapOf(NewBitmap(1, 1, 1, false));
        ++defaultBitmap_->useCount;
        ownDefault_ = true;
        SelectBitmap(defaultBitmap_);
    }

    void InitSurface(uint32_t* px, Integer w, Integer h, Integer stride)
    {
        surface_.width = w;
        surface_.height = h;
        surface_.bpp = 32;
        surface_.stride = stride;
        surface_.bits = reinterpret_cast<uint8_t*>(px);
        bitmap_ = &surface_;
    }

    Integer Width() const override { return bitmap_->width; }
    Integer Height() const override { return bitmap_->height; }
    Integer BitsPerPixel() const override { return bitmap_->bpp; }
    // Whoever holds the bitmap may read or change its pixels.
    BitmapObj* SelectedBitmap() const override
    {
        MakePixels();
        return type == Type::Memory ? bitmap_ : nullptr;
    }

    bool SelectBitmap(BitmapObj* b) override
    {
        if (type != Type::Memory) return false;
        MakePixels();
        if (bitmap_) bitmap_->selectedIn = nullptr;
        if (bitmap_ && bitmap_ != defaultBitmap_) --bitmap_->useCount;
        bitmap_ = b;
        b->selectedIn = this;
        if (b != defaultBitmap_) ++b->useCount;
        return true;
    }

    // ---- pixel access with clipping ----
    struct Target {
        RasterDC& dc;
        uint32_t* px = nullptr;   // 32-bit surfaces: the pixels themselves
        Integer stride = 0;       // in pixels
        const Region& clip;
        TPoint org;
        bool mono = false;
        // Other depths work on 32-bit copies of the rows they touch, and write back
        // only the pixels whose value changed: a call costs what it paints, and the
        // untouched pixels of a palette picture keep their indexes.
        struct Copy {
            std::vector<uint32_t> work, original;
        };
        std::map<Integer, Copy> rows;
        explicit Target(RasterDC& d) : dc(d), clip(d.Clip()), org(d.deviceOrigin)
        {
            d.MakePixels();
            BitmapObj* b = d.bitmap_;
            mono = b->bpp == 1;
            if (b->bpp == 32) {
                px = reinterpret_cast<uint32_t*>(b->bits);
                stride = b->stride / 4;
            }
        }
        ~Target()
        {
            BitmapObj& b = *dc.bitmap_;
            for (const auto& [y, c] : rows)
                for (Integer x = 0; x < b.width; ++x)
                    if (c.work[size_t(x)] != c.original[size_t(x)]) b.Put(x, y, c.work[size_t(x)]);
        }
        // The row of the bitmap (bitmap coordinates) as 32-bit pixels.
        uint32_t* Row(Integer y) { return px ? px + size_t(y) * stride : CopiedRow(y); }
        // The same for a bitmap of another depth: the row's 32-bit copy.
        uint32_t* CopiedRow(Integer y)
        {
            Copy& c = rows[y];
            if (c.work.empty()) {
                const BitmapObj& b = *dc.bitmap_;
                c.work.resize(size_t(b.width));
                for (Integer x = 0; x < b.width; ++x) c.work[size_t(x)] = b.Get(x, y);
                c.original = c.work;
            }
            return c.work.data();
        }
        // Calls f(pixels, y, a, b) for each part [a, b) of row y between x0 and x1 that
        // the clip lets through; pixels[x] is the pixel at device x.
        template <class F>
        void Runs(Integer y, Integer x0, Integer x1, F&& f)
        {
            clip.ClipRow(y, x0, x1, [&](Integer a, Integer b) { f(Row(y + org.Y) + org.X, y, a, b); });
        }
        // The same for every row of a rectangle the clip reaches, one clip rectangle after
        // the other (rows of different clip rectangles come in no particular order): a
        // rectangle's rows share their part, found once.
        template <class F>
        void Runs(const TRect& r, F&& f)
        {
            const std::vector<TRect>& parts = clip.Rects();
            for (size_t i = clip.FirstBandBelow(r.Top); i < parts.size() && parts[i].Top < r.Bottom; ++i) {
                const TRect& c = parts[i];
                const Integer a = Max(r.Left, c.Left), b = Min(r.Right, c.Right);
                if (a >= b) continue;
                for (Integer y = Max(r.Top, c.Top), end = Min(r.Bottom, c.Bottom); y < end; ++y)
                    f(Row(y + org.Y) + org.X, y, a, b);
            }
        }
        // A run visitor that sets each pixel of a run to f(x, y, pixel).
        template <class F>
        static auto EachPixel(F& f)
        {
            return [&f](uint32_t* row, Integer y, Integer a, Integer b) {
                for (Integer x = a; x < b; ++x) row[x] = f(x, y, row[x]);
            };
        }
        template <class F>
        void Span(Integer y, Integer x0, Integer x1, F&& f)
        {
            Runs(y, x0, x1, EachPixel(f));
        }
        // Only the rows the clip reaches are visited: a region far taller than the
        // surface costs what shows.
        template <class F>
        void Fill(const Region& rgn, F&& f)
        {
            for (const TRect& r : rgn.Rects()) Runs(r, EachPixel(f));
        }
        // Every pixel of column x from row y0 to before y1 that the clip lets through set
        // to v: a vertical line, pixel after pixel down the column.
        void FillColumn(Integer x, Integer y0, Integer y1, uint32_t v)
        {
            auto paint = [v](uint32_t* row, Integer, Integer a, Integer b) { std::fill(row + a, row + b, v); };
            if (!px) return Runs(TRect{x, y0, x + 1, y1}, paint);
            const std::vector<TRect>& parts = clip.Rects();
            for (size_t i = clip.FirstBandBelow(y0); i < parts.size() && parts[i].Top < y1; ++i) {
                const TRect& c = parts[i];
                if (x < c.Left || x >= c.Right) continue;
                const Integer top = Max(y0, c.Top), end = Min(y1, c.Bottom);
                uint32_t* p = px + ptrdiff_t(top + org.Y) * stride + (x + org.X);
                for (Integer y = top; y < end; ++y, p += stride) *p = v;
            }
        }
        // Every pixel of the region the clip reaches set to one value.
        void FillSolid(const Region& rgn, uint32_t v)
        {
            for (const TRect& r : rgn.Rects())
                Runs(r, [v](uint32_t* row, Integer, Integer a, Integer b) { std::fill(row + a, row + b, v); });
        }
        template <class F>
        void Pixel(Integer x, Integer y, F&& f) { Span(y, x, x + 1, f); }
        // Colours drawn on monochrome surfaces become black or white.
        uint32_t Color(COLORREF c) const
        {
            uint32_t p = ToPixel(c & 0xFFFFFF);
            if (!mono) return p;
            int lum = (GetRValue(c) * 30 + GetGValue(c) * 59 + GetBValue(c) * 11) / 100;
            return lum >= 128 ? 0xFFFFFF : 0;
        }
    };

    // The brush value at a device pixel; false where a hatch background is transparent.
    struct BrushFetch {
        const BrushObj* brush;
        uint32_t solid = 0, fore = 0, back = 0;
        bool backOpaque = true;
        TPoint org;
        BrushFetch(const RasterDC& dc, const BrushObj* b, const Target& t) : brush(b), org(dc.st.brushOrg)
        {
            if (!b) return;
            COLORREF c = b->dcBrush ? dc.st.dcBrushColor : b->color;
            solid = t.Color(c);
            if (b->style == BS_HATCHED) {
                fore = solid;
                back = t.Color(dc.st.bkColor);
                backOpaque = dc.st.bkMode == OPAQUE;
            } else if (b->style == BS_PATTERN) {
                fore = t.Color(dc.st.textColor);
                back = t.Color(dc.st.bkColor);
            }
        }
        bool Get(Integer x, Integer y, uint32_t& v) const
        {
            if (!brush) { v = 0; return true; }
            switch (brush->style) {
            case BS_HATCHED:
                if (HatchBit(brush->hatch, x - org.X, y - org.Y)) { v = fore; return true; }
                v = back;
                return backOpaque;
            case BS_PATTERN: {
                const Pattern& p = *brush->pattern;
                Integer px = ((x - org.X) % p.w + p.w) % p.w, py = ((y - org.Y) % p.h + p.h) % p.h;
                uint32_t raw = p.px[size_t(py) * p.w + px];
                v = p.mono ? (raw ? back : fore) : raw;
                return true;
            }
            default:
                v = solid;
                return true;
            }
        }
        // Pixels a to b of row y (device pixels row[a] to row[b - 1]) set to the pattern
        // brush's values there, as Get gives them.
        void PatternRun(uint32_t* row, Integer y, Integer a, Integer b) const
        {
            const Pattern& p = *brush->pattern;
            const Integer py = ((y - org.Y) % p.h + p.h) % p.h;
            const uint32_t* line = p.px.data() + size_t(py) * p.w;
            Integer px = ((a - org.X) % p.w + p.w) % p.w;
            for (Integer x = a; x < b; ++x) {
                const uint32_t raw = line[px];
                row[x] = (p.mono ? (raw ? back : fore) : raw) & 0x00FFFFFFu;
                if (++px == p.w) px = 0;
            }
        }
    };

    bool NoBrush(const BrushObj* b) const { return !b || b->style == BS_NULL; }

    // Shapes fill with the brush combined by the pen mix mode.
    void PaintBrush(Target& t, const Region& rgn)
    {
        if (NoBrush(st.brush)) return;
        BrushFetch bf(*this, st.brush, t);
        Integer mode = st.rop2;
        if (mode == R2_COPYPEN && st.brush->style == BS_SOLID) {
            // The common case, a plain fill.
            t.FillSolid(rgn, bf.solid);
            return;
        }
        t.Fill(rgn, [&](Integer x, Integer y, uint32_t d) {
            uint32_t v;
            if (!bf.Get(x, y, v)) return d;
            return Rop2(mode, v, d) & 0x00FFFFFFu;
        });
    }

    void PaintPen(Target& t, const Region& rgn)
    {
        uint32_t c = t.Color(PenColor());
        Integer mode = st.rop2;
        t.Fill(rgn, [&](Integer, Integer, uint32_t d) { return Rop2(mode, c, d) & 0x00FFFFFFu; });
    }

    bool PenNull() const { return st.pen->Kind() == PS_NULL; }
    bool PenWide() const { return PenWidth() > 1; }

    // One thin segment, Bresenham from a to b without b, dashes continuing in ds.
    void ThinSegment(Target& t, TPoint a, TPoint b, DashState& ds, bool includeLast)
    {
        uint32_t c = t.Color(PenColor());
        uint32_t bk = t.Color(st.bkColor);
        bool gaps = st.bkMode == OPAQUE;
        Integer mode = st.rop2;
        if (ds.pattern.empty() && (a.X == b.X || a.Y == b.Y)) {
            // A solid horizontal or vertical line: its pixels as one span per row.
            // The pixels from `from` towards `to`, the end point only when asked: lo..hi.
            auto range = [&](Integer from, Integer to) {
                Int64 steps = std::abs(Int64(to) - from) + (includeLast ? 1 : 0);
                if (to >= from) return std::pair<Int64, Int64>{from, Int64(from) + steps - 1};
                return std::pair<Int64, Int64>{Int64(from) - steps + 1, from};
            };
            auto paint = [&](uint32_t* row, Integer, Integer x0, Integer x1) {
                if (mode == R2_COPYPEN) std::fill(row + x0, row + x1, c & 0x00FFFFFFu);
                else
                    for (Integer x = x0; x < x1; ++x) row[x] = Rop2(mode, c, row[x]) & 0x00FFFFFFu;
            };
            TRect box = t.clip.Box();
            if (a.Y == b.Y) {
                auto [lo, hi] = range(a.X, b.X);
                if (lo <= hi && a.Y >= box.Top && a.Y < box.Bottom)
                    t.Runs(a.Y, Integer(Max<Int64>(lo, box.Left)), Integer(Min<Int64>(hi + 1, box.Right)), paint);
            } else {
                auto [lo, hi] = range(a.Y, b.Y);
                if (lo <= hi && a.X >= box.Left && a.X < box.Right) {
                    const Integer top = Integer(Max<Int64>(lo, box.Top)), end = Integer(Min<Int64>(hi + 1, box.Bottom));
                    if (mode == R2_COPYPEN) t.FillColumn(a.X, top, end, c & 0x00FFFFFFu);
                    else t.Runs(TRect{a.X, top, a.X + 1, end}, paint);
                }
            }
            return;
        }
        auto plot = [&](Integer x, Integer y) {
            bool on = ds.On();
            ds.Step();
            if (!on && !gaps) return;
            uint32_t v = on ? c : bk;
            t.Pixel(x, y, [&](Integer, Integer, uint32_t d) { return Rop2(mode, v, d) & 0x00FFFFFFu; });
        };
        Int64 dx = Int64(b.X) - a.X, dy = Int64(b.Y) - a.Y;
        Int64 n = Max(std::abs(dx), std::abs(dy));
        Int64 steps = includeLast ? n + 1 : n;
        auto [k0, k1] = VisibleSteps(a, dx, dy, steps - 1, t.clip.Box());
        if (k0 > k1) {
            ds.Advance(steps);
            return;
        }
        ds.Advance(k0);
        for (Int64 i = k0; i <= k1; ++i) {
            TPoint p = LineStep(a, dx, dy, n, i);
            plot(p.X, p.Y);
        }
        ds.Advance(steps - 1 - k1);
    }

    // The outline of a wide pen along a path as one shape (so mix modes apply once); a
    // geometric pen with a dash style strokes the "on" stretches of its dashes only, each
    // with its caps (the dashes of the vector device, so that screen and paper agree).
    Region WidePath(const std::vector<TPoint>& pts, bool closed, const TRect& vis) const
    {
        std::vector<Region::PointF> centres;
        for (const TPoint& p : pts) centres.push_back({p.X + 0.5, p.Y + 0.5});
        std::vector<std::vector<Region::PointF>> polys;
        DashState ds = DashesFor(*st.pen);
        if (st.pen->ext && !ds.pattern.empty()) {
            for (const auto& piece : DashPieces(centres, closed, ds)) WidePolys(piece, false, polys);
        } else {
            WidePolys(centres, closed, polys);
        }
        // Every piece turned the same way round, so that winding filling is their union.
        for (auto& poly : polys) {
            double area = 0;
            for (size_t i = 0; i < poly.size(); ++i) {
                const auto& p = poly[i];
                const auto& q = poly[(i + 1) % poly.size()];
                area += p.x * q.y - q.x * p.y;
            }
            if (area < 0) std::reverse(poly.begin(), poly.end());
        }
        return Region::FromPolygonsF(polys, WINDING, &vis);
    }

    // The stretches of a path (pixel centres) its dashes put on.
    static std::vector<std::vector<Region::PointF>> DashPieces(const std::vector<Region::PointF>& pts, bool closed,
                                                               DashState ds)
    {
        std::vector<std::vector<Region::PointF>> pieces;
        std::vector<Region::PointF> piece;
        double left = ds.left;
        const size_t n = pts.size(), segs = closed ? n : n - 1;
        for (size_t i = 0; i < segs; ++i) {
            const Region::PointF a = pts[i], b = pts[(i + 1) % n];
            const double len = std::hypot(b.x - a.x, b.y - a.y);
            if (ds.On() && piece.empty()) piece.push_back(a);
            double pos = 0;
            while (len - pos > left) {
                pos += left;
                const Region::PointF at{a.x + (b.x - a.x) * pos / len, a.y + (b.y - a.y) * pos / len};
                if (ds.On()) {
                    piece.push_back(at);
                    pieces.push_back(std::move(piece));
                    piece.clear();
                } else {
                    piece = {at};
                }
                ds.index = (ds.index + 1) % ds.pattern.size();
                left = ds.pattern[ds.index];
            }
            left -= len - pos;
            if (ds.On()) piece.push_back(b);
        }
        if (ds.On() && piece.size() >= 2) pieces.push_back(std::move(piece));
        return pieces;
    }

    // The pieces of a wide pen's outline along a path of pixel centres.
    void WidePolys(const std::vector<Region::PointF>& pts, bool closed,
                   std::vector<std::vector<Region::PointF>>& polys) const
    {
        double w = PenWidth(), hw = w / 2.0;
        UINT cap = st.pen->ext ? (st.pen->style & PS_ENDCAP_MASK) : PS_ENDCAP_ROUND;
        UINT join = st.pen->ext ? (st.pen->style & PS_JOIN_MASK) : PS_JOIN_ROUND;
        auto circle = [&](double cx, double cy) {
            std::vector<Region::PointF> c;
            // Two vertices per pixel of width, up to a limit that keeps vast pens cheap.
            int n = int(Min(Max(12.0, w * 2), 4096.0));
            for (int i = 0; i < n; ++i) {
                double a = 2 * kPi * i / n;
                c.push_back({cx + hw * std::cos(a), cy + hw * std::sin(a)});
            }
            polys.push_back(std::move(c));
        };
        size_t n = pts.size();
        size_t segs = closed ? n : n - 1;
        for (size_t i = 0; i < segs; ++i) {
            const Region::PointF a = pts[i], b = pts[(i + 1) % n];
            double ax = a.x, ay = a.y, bx = b.x, by = b.y;
            double dx = bx - ax, dy = by - ay, len = std::hypot(dx, dy);
            if (len < 1e-9) { circle(ax, ay); continue; }
            double ux = dx / len, uy = dy / len, nx = -uy * hw, ny = ux * hw;
            bool first = !closed && i == 0, last = !closed && i == segs - 1;
            double ex0 = 0, ex1 = 0;
            if (cap == PS_ENDCAP_SQUARE) {
                if (first) ex0 = hw;
                if (last) ex1 = hw;
            }
            polys.push_back({{ax - ux * ex0 + nx, ay - uy * ex0 + ny},
                             {bx + ux * ex1 + nx, by + uy * ex1 + ny},
                             {bx + ux * ex1 - nx, by + uy * ex1 - ny},
                             {ax - ux * ex0 - nx, ay - uy * ex0 - ny}});
            bool joinAtB = closed || i + 1 < segs;
            if (joinAtB) {
                if (join == PS_JOIN_ROUND) circle(bx, by);
                else {
                    const Region::PointF c = pts[(i + 2) % n];
                    double cx = c.x - bx, cy = c.y - by, cl = std::hypot(cx, cy);
                    if (cl > 1e-9) {
                        double mx = -cy / cl * hw, my = cx / cl * hw;
                        polys.push_back({{bx, by}, {bx + nx, by + ny}, {bx + mx, by + my}});
                        polys.push_back({{bx, by}, {bx - nx, by - ny}, {bx - mx, by - my}});
                    }
                }
            }
            if (cap == PS_ENDCAP_ROUND) {
                if (first) circle(ax, ay);
                if (last) circle(bx, by);
            }
        }
    }

    void StrokeLines(const std::vector<TPoint>& pts, bool closed) override
    {
        if (pts.size() < 2 || PenNull()) return;
        Target t(*this);
        if (PenWide()) {
            PaintPen(t, WidePath(pts, closed, t.clip.Box()));
            return;
        }
        DashState ds = DashesFor(*st.pen);
        size_t n = pts.size();
        size_t segs = closed ? n : n - 1;
        for (size_t i = 0; i < segs; ++i) ThinSegment(t, pts[i], pts[(i + 1) % n], ds, false);
    }

    void FillPolygons(const std::vector<std::vector<TPoint>>& polys, Integer mode) override
    {
        if (NoBrush(st.brush)) return;
        Target t(*this);
        TRect vis = t.clip.Box();
        PaintBrush(t, Region::FromPolygons(polys, mode, &vis));
    }

    // The pen band of a closed rounded shape and its inside, for thin and wide pens.
    void RoundedShape(const TRect& r, double rx, double ry)
    {
        double l = r.Left, tp = r.Top, rt = r.Right - 1, b = r.Bottom - 1;
        Target t(*this);
        TRect vis = t.clip.Box();
        if (PenNull()) {
            // Without a pen the filled area loses the right and bottom pixel rows.
            PaintBrush(t, RoundedMask(l, tp, rt - 1, b - 1, rx, ry, vis).Filled().ToRegion());
            return;
        }
        Integer w = PenWidth();
        if (w <= 1) {
            Rounded shape = RoundedMask(l, tp, rt, b, rx, ry, vis);
            PaintBrush(t, shape.inside.ToRegion());
            PaintPen(t, shape.curve.ToRegion());
            return;
        }
        // The band w pixels wide around the outline (inside the box for PS_INSIDEFRAME).
        double out = st.pen->Kind() == PS_INSIDEFRAME ? 0 : w / 2;
        double in = w - 1 - out;
        Mask outer = RoundedMask(l - out, tp - out, rt + out, b + out, rx + out, ry + out, vis).Filled();
        Rounded inner = RoundedMask(l + in + 1, tp + in + 1, rt - in - 1, b - in - 1, Max(rx - in - 1, 0.0),
                                    Max(ry - in - 1, 0.0), vis);
        Mask innerFill = inner.Filled();
        if (st.pen->Kind() == PS_INSIDEFRAME) {
            outer = RoundedMask(l, tp, rt, b, rx, ry, vis).Filled();
            inner = RoundedMask(l + w, tp + w, rt - w, b - w, Max(rx - w, 0.0), Max(ry - w, 0.0), vis);
            innerFill = inner.Filled();
        }
        PaintBrush(t, innerFill.ToRegion());
        PaintPen(t, outer.Minus(innerFill).ToRegion());
    }

    void DrawRectangle(const TRect& r) override
    {
        if (r.Right - r.Left < 1 || r.Bottom - r.Top < 1) return;
        Target t(*this);
        Integer w = PenWidth();
        if (PenNull()) {
            PaintBrush(t, Region(TRect{r.Left, r.Top, r.Right - 1, r.Bottom - 1}));
            return;
        }
        if (w <= 1) {
            PaintBrush(t, Region(TRect{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1}));
            if (st.pen->Kind() == PS_SOLID || st.pen->Kind() == PS_INSIDEFRAME) {
                Region frame = Region::Combine(Region(r), Region(TRect{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1}),
                                               Region::Diff);
                PaintPen(t, frame);
            } else {
                DashState ds = DashesFor(*st.pen);
                TPoint p[4] = {{r.Left, r.Top}, {r.Right - 1, r.Top}, {r.Right - 1, r.Bottom - 1}, {r.Left, r.Bottom - 1}};
                for (int i = 0; i < 4; ++i) ThinSegment(t, p[i], p[(i + 1) % 4], ds, false);
            }
            return;
        }
        TRect outer;
        if (st.pen->Kind() == PS_INSIDEFRAME) outer = r;
        else outer = {r.Left - w / 2, r.Top - w / 2, r.Right - 1 - w / 2 + w, r.Bottom - 1 - w / 2 + w};
        TRect inner{outer.Left + w, outer.Top + w, outer.Right - w, outer.Bottom - w};
        Region in = inner.Left < inner.Right && inner.Top < inner.Bottom ? Region(inner) : Region();
        PaintBrush(t, in);
        PaintPen(t, Region::Combine(Region(outer), in, Region::Diff));
    }

    void DrawRoundRect(const TRect& r, Integer w, Integer h) override
    {
        RoundedShape(r, (std::abs(w) - 1) / 2.0, (std::abs(h) - 1) / 2.0);
    }

    void DrawEllipseShape(ArcKind kind, const TRect& r, TPoint start, TPoint end) override
    {
        if (kind == ArcKind::Ellipse) {
            RoundedShape(r, 1e9, 1e9);
            return;
        }
        double l = r.Left, tp = r.Top, rt = r.Right - 1, b = r.Bottom - 1;
        double cx = (l + rt) / 2, cy = (tp + b) / 2, a = (rt - l) / 2, bb = (b - tp) / 2;
        double s = Angle(start.X - cx, start.Y - cy);
        double e = Angle(end.X - cx, end.Y - cy);
        if (st.arcDirection == AD_CLOCKWISE) std::swap(s, e);
        auto onEllipse = [&](double ang) {
            // The point where the radial at ang meets the ellipse.
            double dx = std::cos(ang), dy = -std::sin(ang);
            double k = 1.0 / std::sqrt((a > 0 ? dx * dx / (a * a) : 1e18) + (bb > 0 ? dy * dy / (bb * bb) : 1e18));
            return TPoint{Integer(std::lround(cx + dx * k)), Integer(std::lround(cy + dy * k))};
        };
        Integer pw = PenWidth();
        Target t(*this);
        TRect vis = t.clip.Box();
        Rounded ring = RoundedMask(l, tp, rt, b, 1e9, 1e9, vis);
        Mask shape = ring.Filled();
        Mask border = ring.curve;
        if (pw > 1) {
            double out = pw / 2, in = pw - 1 - out;
            Mask outer = RoundedMask(l - out, tp - out, rt + out, b + out, 1e9, 1e9, vis).Filled();
            Mask inner = RoundedMask(l + in + 1, tp + in + 1, rt - in - 1, b - in - 1, 1e9, 1e9, vis).Filled();
            border = outer.Minus(inner);
        }
        auto inSweep = [&](Integer x, Integer y) { return InSweep(Angle(x - cx, y - cy), s, e); };
        if (kind != ArcKind::Arc && !NoBrush(st.brush)) {
            Mask fill(shape.x0, shape.y0, shape.w, shape.h);
            TPoint ps = onEllipse(s), pe = onEllipse(e);
            for (Integer y = shape.y0; y < shape.y0 + shape.h; ++y)
                for (Integer x = shape.x0; x < shape.x0 + shape.w; ++x) {
                    if (!shape.At(x, y) || border.At(x, y)) continue;
                    bool in;
                    if (kind == ArcKind::Pie) in = inSweep(x, y);
                    else {
                        // Chord: the side of the chord line the arc runs on.
                        auto side = [&](double px, double py) {
                            return double(pe.X - ps.X) * (py - ps.Y) - double(pe.Y - ps.Y) * (px - ps.X);
                        };
                        double span = std::fmod(e - s + 4 * kPi, 2 * kPi);
                        if (span < 1e-12) span = 2 * kPi;
                        double m = s + span / 2;
                        double arcSide = side(cx + a * std::cos(m), cy - bb * std::sin(m));
                        double here = side(x, y);
                        in = span >= 2 * kPi - 1e-9 || (arcSide >= 0 ? here >= 0 : here <= 0);
                    }
                    if (in) fill.Set(x, y);
                }
            PaintBrush(t, fill.ToRegion());
        }
        if (PenNull()) return;
        Mask arc(border.x0, border.y0, border.w, border.h);
        for (Integer y = border.y0; y < border.y0 + border.h; ++y)
            for (Integer x = border.x0; x < border.x0 + border.w; ++x)
                if (border.At(x, y) && inSweep(x, y)) arc.Set(x, y);
        Region pen = arc.ToRegion();
        if (kind != ArcKind::Arc) {
            TPoint c{Integer(std::lround(cx)), Integer(std::lround(cy))};
            std::vector<TPoint> lines = kind == ArcKind::Pie
                                            ? std::vector<TPoint>{onEllipse(s), c, onEllipse(e)}
                                            : std::vector<TPoint>{onEllipse(s), onEllipse(e)};
            if (pw > 1) pen = Region::Combine(pen, WidePath(lines, false, vis), Region::Or);
            else {
                Mask lm(vis.Left, vis.Top, vis.Width(), vis.Height());
                for (size_t i = 0; i + 1 < lines.size(); ++i) {
                    TPoint p0 = lines[i], p1 = lines[i + 1];
                    Int64 dx = Int64(p1.X) - p0.X, dy = Int64(p1.Y) - p0.Y, n = Max(std::abs(dx), std::abs(dy));
                    auto [k0, k1] = VisibleSteps(p0, dx, dy, n, vis);
                    for (Int64 k = k0; k <= k1; ++k) {
                        TPoint p = LineStep(p0, dx, dy, n, k);
                        lm.Set(p.X, p.Y);
                    }
                }
                pen = Region::Combine(pen, lm.ToRegion(), Region::Or);
            }
        }
        PaintPen(t, pen);
    }

    void FillRegion(const Region& rgn, const BrushObj* brush, DWORD rop) override
    {
        Target t(*this);
        Byte code = Byte(rop >> 16);
        BrushFetch bf(*this, NoBrush(brush) ? nullptr : brush, t);
        bool usesPattern = (code >> 4) != (code & 0xF);
        if (usesPattern && NoBrush(brush)) return;
        if (code == Byte(PATCOPY >> 16) && brush->style == BS_SOLID) {
            // The common case, a plain fill.
            t.FillSolid(rgn, bf.solid);
            return;
        }
        if (code == Byte(PATCOPY >> 16) && brush->style == BS_PATTERN) {
            // A pattern copied as it is (the scroll bars' track): run by run.
            for (const TRect& r : rgn.Rects())
                t.Runs(r, [&bf](uint32_t* row, Integer y, Integer a, Integer b) { bf.PatternRun(row, y, a, b); });
            return;
        }
        t.Fill(rgn, [&](Integer x, Integer y, uint32_t d) {
            uint32_t p = 0;
            if (usesPattern && !bf.Get(x, y, p)) return d;
            return Rop3(code, p, 0, d) & 0x00FFFFFFu;
        });
    }

    COLORREF PixelAt(Integer x, Integer y) override
    {
        const Region& c = Clip();
        if (!c.Contains(x, y)) return CLR_INVALID;
        MakePixels();
        return FromPixel(bitmap_->Get(x + deviceOrigin.X, y + deviceOrigin.Y) & 0xFFFFFF);
    }

    void SetPixelAt(Integer x, Integer y, COLORREF c) override
    {
        Target t(*this);
        uint32_t v = t.Color(c);
        t.Pixel(x, y, [&](Integer, Integer, uint32_t) { return v; });
    }

    bool ReadPixels(const TRect& r, std::vector<uint32_t>& out) override
    {
        Integer w = r.Width(), h = r.Height();
        out.assign(size_t(Max(w, 0)) * size_t(Max(h, 0)), 0);
        MakePixels();
        for (Integer y = 0; y < h; ++y)
            for (Integer x = 0; x < w; ++x) {
                Integer sx = r.Left + x + deviceOrigin.X, sy = r.Top + y + deviceOrigin.Y;
                if (sx < 0 || sy < 0 || sx >= bitmap_->width || sy >= bitmap_->height) continue;
                out[size_t(y) * w + x] = bitmap_->Get(sx, sy);
            }
        return true;
    }

    // A copy between two 32-bit surfaces, same size, unmirrored, unmasked, unblended:
    // whole runs of a row at once. Source pixels off the source's bitmap read as black;
    // the alpha byte is not copied.
    // The source of a blit taking a 32-bit surface's pixels at their own size onto this
    // 32-bit surface, unmasked, unmirrored, with no transparent colour (a copy, or a blend
    // where one is asked); null for any other blit.
    RasterDC* SameSizeSource(const BltArgs& a) const
    {
        auto* from = dynamic_cast<RasterDC*>(a.src);
        if (Byte(a.rop >> 16) != Byte(SRCCOPY >> 16) || a.mask || a.transparent || a.mirrorX || a.mirrorY ||
            !from || a.srcRect.Width() != a.dst.Width() || a.srcRect.Height() != a.dst.Height() ||
            bitmap_->bpp != 32 || from->bitmap_->bpp != 32)
            return nullptr;
        return from;
    }
    // Where such a blit reads: the source bitmap pixel of destination device pixel (x, y)
    // is (x + dx, y + dy).
    static std::pair<Integer, Integer> SourceOffset(const BltArgs& a, const RasterDC& from)
    {
        return {a.srcRect.Left + from.deviceOrigin.X - a.dst.Left, a.srcRect.Top + from.deviceOrigin.Y - a.dst.Top};
    }
    // Whether two bitmaps' pixels lie in the same memory (one bitmap, or views of one).
    static bool SharePixels(const BitmapObj& a, const BitmapObj& b)
    {
        const uint8_t* aEnd = a.bits + size_t(a.stride) * size_t(a.height);
        const uint8_t* bEnd = b.bits + size_t(b.stride) * size_t(b.height);
        return a.bits < bEnd && b.bits < aEnd;
    }

    // An alpha blend of a 32-bit picture at its own size onto 32-bit pixels, as the
    // general blit blends but without reading the source into a copy and sampling it
    // pixel by pixel: image lists draw every tool button's picture this way.
    bool BlendSameSize(const BltArgs& a)
    {
        RasterDC* from = a.blend ? SameSizeSource(a) : nullptr;
        if (!from) return false;
        MakePixels();
        from->MakePixels();
        const BitmapObj& sb = *from->bitmap_;
        // Blended in place, row by row: a source sharing the destination's pixels goes the
        // general way, which reads it first.
        if (SharePixels(sb, *bitmap_)) return false;
        // Pixels off the source's bitmap read as 0, as the general blit reads them.
        const auto [dx, dy] = SourceOffset(a, *from);
        const uint32_t* src = reinterpret_cast<const uint32_t*>(sb.bits);
        const Integer srcStride = sb.stride / 4;
        const BLENDFUNCTION& blend = *a.blend;
        Target t(*this);
        t.Runs(a.dst, [&](uint32_t* row, Integer y, Integer x0, Integer x1) {
            const Integer sy = y + dy;
            for (Integer x = x0; x < x1; ++x) {
                const Integer sx = x + dx;
                const bool on = sx >= 0 && sy >= 0 && sx < sb.width && sy < sb.height;
                row[x] = BlendPixel(blend, on ? src[size_t(sy) * size_t(srcStride) + size_t(sx)] : 0, row[x]);
            }
        });
        return true;
    }

    bool CopySameSize(const BltArgs& a)
    {
        RasterDC* from = a.blend ? nullptr : SameSizeSource(a);
        if (!from) return false;
        TRect shown;
        if (!IntersectRect(shown, a.dst, Clip().Box())) return true;
        MakePixels();
        from->MakePixels();
        const BitmapObj& sb = *from->bitmap_;
        const auto [dx, dy] = SourceOffset(a, *from);
        // The source pixels that show, within its bitmap.
        TRect read{Max(shown.Left + dx, 0), Max(shown.Top + dy, 0), Min(shown.Right + dx, sb.width),
                   Min(shown.Bottom + dy, sb.height)};
        const uint32_t* src = reinterpret_cast<const uint32_t*>(sb.bits);
        Integer srcStride = sb.stride / 4;
        Integer srcLeft = 0, srcTop = 0;   // bitmap position of src[0]
        std::vector<uint32_t> taken;
        if (read.Right > read.Left && read.Bottom > read.Top && SharePixels(sb, *bitmap_)) {
            // The same pixels are read and written: the source is taken first.
            Integer w = read.Width();
            taken.resize(size_t(w) * size_t(read.Height()));
            for (Integer y = read.Top; y < read.Bottom; ++y)
                std::memcpy(&taken[size_t(y - read.Top) * w], src + size_t(y) * srcStride + read.Left, size_t(w) * 4);
            src = taken.data();
            srcStride = w;
            srcLeft = read.Left;
            srcTop = read.Top;
        }
        Target t(*this);
        t.Runs(shown, [&](uint32_t* row, Integer y, Integer x0, Integer x1) {
            Integer sy = y + dy;
            Integer a0 = x0, a1 = x0;   // the part the source has
            if (sy >= read.Top && sy < read.Bottom) {
                a0 = Min(x1, Max(x0, read.Left - dx));
                a1 = Max(a0, Min(x1, read.Right - dx));
                const uint32_t* in = src + size_t(sy - srcTop) * srcStride + (a0 + dx - srcLeft);
                for (Integer x = a0; x < a1; ++x) row[x] = *in++ & 0x00FFFFFFu;
            }
            std::fill(row + x0, row + a0, 0u);
            std::fill(row + a1, row + x1, 0u);
        });
        return true;
    }

    bool Blt(const BltArgs& a) override
    {
        Integer dw = a.dst.Width(), dh = a.dst.Height();
        if (dw <= 0 || dh <= 0) return true;
        if (CopySameSize(a) || BlendSameSize(a)) return true;
        Byte code = Byte(a.rop >> 16);
        bool usesSource = ((code >> 2) & 0x33) != (code & 0x33);
        bool usesPattern = (code >> 4) != (code & 0xF);
        Byte backCode = Byte(a.rop4Back >> 24);
        if (a.mask) {
            usesSource = usesSource || (((backCode >> 2) & 0x33) != (backCode & 0x33));
            usesPattern = usesPattern || ((backCode >> 4) != (backCode & 0xF));
        }
        Integer sw = a.srcRect.Width(), sh = a.srcRect.Height();
        bool halftone = st.stretchMode == HALFTONE && (sw != dw || sh != dh);
        // Shrinking in BLACKONWHITE/WHITEONBLACK mode combines the dropped rows and
        // columns with the kept ones by AND (black wins) or OR (white wins);
        // COLORONCOLOR simply leaves them out. Transparent and alpha blits pick pixels.
        bool combine = (st.stretchMode == BLACKONWHITE || st.stretchMode == WHITEONBLACK) && (sw > dw || sh > dh) &&
                       !a.transparent && !a.blend;
        // The part of the destination that shows, as destination offsets and as the
        // (mirrored) indexes the source is sampled at.
        TRect shown;
        if (!IntersectRect(shown, a.dst, Clip().Box())) return true;
        Integer vx0 = shown.Left - a.dst.Left, vx1 = shown.Right - a.dst.Left;
        Integer vy0 = shown.Top - a.dst.Top, vy1 = shown.Bottom - a.dst.Top;
        Integer ix0 = a.mirrorX ? dw - vx1 : vx0, iy0 = a.mirrorY ? dh - vy1 : vy0;
        Integer pickW = vx1 - vx0, pickH = vy1 - vy0;
        bool picked = false;
        TRect inner{0, 0, sw, sh};   // the part of the source rectangle read into src
        std::vector<uint32_t> src;
        bool srcMono = false;
        COLORREF srcBk = 0;
        if (usesSource || a.transparent || a.blend) {
            if (!a.src || sw <= 0 || sh <= 0) return false;
            if (!combine && !halftone && Int64(sw) * sh > Int64(pickW) * pickH) {
                // Picking pixels from a larger source reads only the pixels picked for
                // the part that shows (a big picture drawn small, or drawn mostly off
                // the surface, costs what shows, not its whole area).
                std::vector<uint32_t> one;
                src.resize(size_t(pickW) * size_t(pickH));
                for (Integer iy = iy0; iy < iy0 + pickH && !src.empty(); ++iy) {
                    Integer sy = a.srcRect.Top + Integer((Int64(2) * iy + 1) * sh / (Int64(2) * dh));
                    for (Integer ix = ix0; ix < ix0 + pickW; ++ix) {
                        Integer sx = a.srcRect.Left + Integer((Int64(2) * ix + 1) * sw / (Int64(2) * dw));
                        if (!a.src->ReadPixels(TRect{sx, sy, sx + 1, sy + 1}, one)) {
                            src.clear();
                            break;
                        }
                        src[size_t(iy - iy0) * pickW + size_t(ix - ix0)] = one[0];
                    }
                }
                picked = true;
            } else if (combine || halftone) {
                // Shrinking reads every source pixel a destination pixel covers, but
                // only those on the source surface: the rest reads as black, so a vast
                // source rectangle costs the surface, not its own area.
                DeviceContext& from = *a.src;
                auto rel = [](Int64 v, Integer hi) { return Integer(Max<Int64>(0, Min<Int64>(hi, v))); };
                inner = {rel(Int64(-from.deviceOrigin.X) - a.srcRect.Left, sw),
                         rel(Int64(-from.deviceOrigin.Y) - a.srcRect.Top, sh),
                         rel(Int64(from.Width()) - from.deviceOrigin.X - a.srcRect.Left, sw),
                         rel(Int64(from.Height()) - from.deviceOrigin.Y - a.srcRect.Top, sh)};
                // At least one pixel, so that a source wholly off its surface still
                // reads (as black) rather than as no source at all.
                if (inner.Right <= inner.Left || inner.Bottom <= inner.Top) inner = {0, 0, 1, 1};
                from.ReadPixels(TRect{a.srcRect.Left + inner.Left, a.srcRect.Top + inner.Top,
                                      a.srcRect.Left + inner.Right, a.srcRect.Top + inner.Bottom},
                                src);
            } else {
                a.src->ReadPixels(a.srcRect, src);
            }
            srcMono = a.src->BitsPerPixel() == 1;
            srcBk = a.src->st.bkColor;
        }
        Target t(*this);
        BrushFetch bf(*this, NoBrush(st.brush) ? nullptr : st.brush, t);
        uint32_t monoFore = ToPixel(st.textColor & 0xFFFFFF), monoBack = ToPixel(st.bkColor & 0xFFFFFF);
        uint32_t srcBkPx = ToPixel(srcBk & 0xFFFFFF);
        uint32_t transparentPx = ToPixel(a.transparentColor & 0xFFFFFF);
        bool orScans = st.stretchMode == WHITEONBLACK;
        Integer innerW = inner.Right - inner.Left;
        auto at = [&](Integer x, Integer y) { return src[size_t(y - inner.Top) * innerW + size_t(x - inner.Left)]; };
        const bool unscaled = sw == dw && sh == dh;
        auto sample = [&](Integer dx, Integer dy) -> uint32_t {
            Integer ix = a.mirrorX ? dw - 1 - dx : dx, iy = a.mirrorY ? dh - 1 - dy : dy;
            if (picked) return src[size_t(iy - iy0) * pickW + size_t(ix - ix0)];
            if (combine) {
                // Each shrunk axis covers the source span of the destination pixel; an
                // axis that keeps or grows its size takes the nearest source pixel.
                auto span = [](Integer i, Integer s, Integer d) {
                    if (s <= d) {
                        Integer n = Integer((Int64(2) * i + 1) * s / (Int64(2) * d));
                        return std::pair{n, n + 1};
                    }
                    return std::pair{Integer(Int64(i) * s / d), Integer(Int64(i + 1) * s / d)};
                };
                auto [x0, x1] = span(ix, sw, dw);
                auto [y0, y1] = span(iy, sh, dh);
                Integer cx0 = Max(x0, inner.Left), cx1 = Min(x1, inner.Right);
                Integer cy0 = Max(y0, inner.Top), cy1 = Min(y1, inner.Bottom);
                bool offSurface = cx0 > x0 || cx1 < x1 || cy0 > y0 || cy1 < y1;
                if (offSurface && !orScans) return 0;   // black wins
                uint32_t r = orScans ? 0 : 0xFFFFFFFFu;
                for (Integer y = cy0; y < cy1; ++y)
                    for (Integer x = cx0; x < cx1; ++x) {
                        uint32_t p = at(x, y);
                        r = orScans ? (r | p) : (r & p);
                    }
                return r;
            }
            if (halftone) {
                Integer x0 = Integer(Int64(ix) * sw / dw), x1 = Max(x0 + 1, Integer(Int64(ix + 1) * sw / dw));
                Integer y0 = Integer(Int64(iy) * sh / dh), y1 = Max(y0 + 1, Integer(Int64(iy + 1) * sh / dh));
                x1 = Min(x1, sw);
                y1 = Min(y1, sh);
                // Pixels off the source surface count as black in the average.
                uint64_t n = x1 > x0 && y1 > y0 ? uint64_t(x1 - x0) * uint64_t(y1 - y0) : 0;
                uint64_t r = 0, g = 0, b = 0;
                for (Integer y = Max(y0, inner.Top); y < Min(y1, inner.Bottom); ++y)
                    for (Integer x = Max(x0, inner.Left); x < Min(x1, inner.Right); ++x) {
                        uint32_t p = at(x, y);
                        r += (p >> 16) & 0xFF; g += (p >> 8) & 0xFF; b += p & 0xFF;
                    }
                if (!n) return 0;
                return uint32_t(((r / n) << 16) | ((g / n) << 8) | (b / n));
            }
            // At its own size a pixel takes the source pixel at its offset, as the
            // nearest-pixel rule below gives it.
            if (unscaled) return src[size_t(iy) * sw + ix];
            Integer sx = Integer((Int64(2) * ix + 1) * sw / (Int64(2) * dw));
            Integer sy = Integer((Int64(2) * iy + 1) * sh / (Int64(2) * dh));
            return src[size_t(sy) * sw + sx];
        };
        t.Fill(Region(a.dst), [&](Integer x, Integer y, uint32_t d) {
            Integer dx = x - a.dst.Left, dy = y - a.dst.Top;
            uint32_t s = 0;
            if (!src.empty()) {
                uint32_t raw = sample(dx, dy);
                if (a.transparent && (raw & 0xFFFFFF) == transparentPx) return d;
                if (a.blend) return BlendPixel(*a.blend, raw, d);
                raw &= 0xFFFFFF;
                if (srcMono && !t.mono) s = raw ? monoBack : monoFore;
                else if (!srcMono && t.mono) s = raw == srcBkPx ? 0xFFFFFF : 0;
                else s = raw;
            }
            uint32_t p = 0;
            if (usesPattern && bf.brush && !bf.Get(x, y, p)) p = d;
            Byte c = code;
            if (a.mask) {
                Integer mx = a.maskOrg.X + dx, my = a.maskOrg.Y + dy;
                bool bit = mx >= 0 && my >= 0 && mx < a.mask->width && my < a.mask->height &&
                           (a.mask->Get(mx, my) & 0xFFFFFF) != 0;
                if (!bit) c = backCode;
            }
            return Rop3(c, p, s, d) & 0x00FFFFFFu;
        });
        return true;
    }

    void DrawTextRun(const TextRun& run) override
    {
        Target t(*this);
        // A run with a clipping rectangle paints nothing outside it (and its opaque
        // rectangle): only that part of the DC's clip is handed to cairo, however many
        // pieces the whole clip has (a form's area around hundreds of controls).
        std::optional<Region> near;
        if (run.clipRect) {
            TRect limit = *run.clipRect;
            if (run.fillRect) UnionRect(limit, limit, *run.fillRect);
            near = t.clip.Intersected(limit);
        }
        const Region& clip = near ? *near : t.clip;
        // Cairo paints the band of rows the clip reaches: the pixels themselves on a
        // 32-bit surface, a 32-bit copy of the band on other depths.
        TRect box = clip.Box();
        Integer top = Max(box.Top + t.org.Y, 0), bottom = Min(box.Bottom + t.org.Y, bitmap_->height);
        if (IsRectEmpty(box) || bottom <= top) return;
        Integer w = bitmap_->width;
        std::vector<uint32_t> band;
        uint32_t* base = t.px ? t.px + size_t(top) * t.stride : nullptr;
        Integer stride = t.px ? t.stride : w;
        if (!t.px) {
            band.resize(size_t(w) * size_t(bottom - top));
            for (Integer y = top; y < bottom; ++y)
                std::memcpy(&band[size_t(y - top) * w], t.Row(y), size_t(w) * 4);
            base = band.data();
        }
        cairo_surface_t* surf = cairo_image_surface_create_for_data(
            reinterpret_cast<unsigned char*>(base), CAIRO_FORMAT_RGB24, w, bottom - top, stride * 4);
        cairo_t* cr = cairo_create(surf);
        for (const TRect& r : clip.Rects())
            cairo_rectangle(cr, r.Left + t.org.X, r.Top + t.org.Y - top, r.Width(), r.Height());
        cairo_clip(cr);
        cairo_translate(cr, t.org.X, t.org.Y - top);
        TextRun adjusted = run;
        if (t.mono) {
            adjusted.color = FromPixel(t.Color(run.color));
            adjusted.fillColor = FromPixel(t.Color(run.fillColor));
        }
        PaintTextRun(cr, adjusted, !t.mono);
        cairo_destroy(cr);
        cairo_surface_flush(surf);
        cairo_surface_destroy(surf);
        if (!t.px)
            for (Integer y = top; y < bottom; ++y)
                std::memcpy(t.Row(y), &band[size_t(y - top) * w], size_t(w) * 4);
    }

private:
    friend HDC plat::CreateRecordingDC(Integer, Integer, COLORREF);

    // The pixels of a recording DC's own bitmap, all of the DC's starting colour, made
    // when they are first drawn on or read: a DC only measuring text (the screen's) never
    // holds a picture's worth of memory.
    void MakePixels() const
    {
        if (!unmadePixels_) return;
        BitmapObj& b = *ownedBitmap_;
        b.storage.resize(size_t(b.stride) * size_t(b.height) + 4);
        b.bits = b.storage.data();
        if (*unmadePixels_ != 0)
            for (Integer y = 0; y < b.height; ++y)
                std::fill_n(reinterpret_cast<uint32_t*>(b.Row(y)), b.width, *unmadePixels_);
        unmadePixels_.reset();
    }

    BitmapObj* bitmap_ = nullptr;
    BitmapObj* ownedBitmap_ = nullptr;   // deleted with the DC
    BitmapObj* defaultBitmap_ = nullptr;
    bool ownDefault_ = false;
    mutable std::optional<uint32_t> unmadePixels_;   // the colour of the pixels still to make
    BitmapObj surface_;
};

} // namespace

HDC CreateSurfaceDC(uint32_t* pixels, Integer width, Integer height, Integer stride)
{
    if (!pixels || width <= 0 || height <= 0 || stride < width * 4) return nullptr;
    auto* dc = new RasterDC(DeviceContext::Type::Surface);
    dc->InitSurface(pixels, width, height, stride);
    return ToHDC(dc);
}

HDC CreateRecordingDC(Integer width, Integer height, COLORREF background)
{
    auto* dc = new RasterDC(DeviceContext::Type::Memory);
    dc->InitMemory();
    BitmapObj* b = BitmapOf(NewBitmap(Max(width, 1), Max(height, 1), 32, true, false));
    dc->SelectBitmap(b);
    dc->ownedBitmap_ = b;
    dc->unmadePixels_ = ToPixel(background & 0xFFFFFF);
    dc->log = std::make_unique<std::vector<DrawCall>>();
    return ToHDC(dc);
}

} // namespace plat

HDC CreateCompatibleDC(HDC compatible)
{
    auto* dc = new plat::RasterDC(plat::DeviceContext::Type::Memory);
    dc->InitMemory();
    // Compatible with a printer (or a DC that is): its capabilities, resolution included,
    // so that drawing prepared in memory measures as on paper.
    const plat::DeviceContext* of = plat::DCOf(compatible);
    if (of && (of->type == plat::DeviceContext::Type::Vector || !of->deviceCaps.empty()))
        for (Integer i = 0; i <= SCALINGFACTORY; ++i) dc->deviceCaps.push_back(of->Caps(i));
    return plat::ToHDC(dc);
}
