// The drawing functions: logical to device coordinates, the call noted for recording
// DCs, and the work handed to the DC's back end.
#include "platform/gfx/DeviceContext.h"

#include <algorithm>
#include <cmath>
#include <functional>

using namespace plat;

namespace {

// Works on a copy, so a caller can still read the original edge order; DoBlt and GradientFill
// compare the edges before normalising because a reversed pair means mirroring. Edges {10, 50, 30,
// 20}, as a mapping with y growing upwards yields, become {10, 20, 30, 50}.
TRect NormRect(TRect r)
{
    if (r.Left > r.Right) std::swap(r.Left, r.Right);
    if (r.Top > r.Bottom) std::swap(r.Top, r.Bottom);
    return r;
}

std::vector<TPoint> ToDevicePoints(const DeviceContext& d, const POINT* pts, size_t n)
{
    std::vector<TPoint> out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) out.push_back(d.ToDevice(pts[i].X, pts[i].Y));
    return out;
}

// The device points a stroke follows. A pen of odd width covers the pixels right of and
// below its points; where the mapping only turns an axis round (an extent of -w onto w)
// those pixels lie before the mapped point, so the stroke moves back one pixel and
// mirrors exactly.
std::vector<TPoint> StrokePoints(const DeviceContext& d, std::vector<TPoint> dev)
{
    const Mapping& m = d.st.map;
    bool scaled = m.mode == MM_ANISOTROPIC || m.mode == MM_ISOTROPIC;
    // Only an exact reversal counts: a window extent of 100 onto -100 shifts the stroke, while 100
    // onto -200 also scales and leaves the points alone.
    bool mirrorX = scaled && m.windowExt.cx == -m.viewportExt.cx;
    bool mirrorY = scaled && m.windowExt.cy == -m.viewportExt.cy;
    if ((mirrorX || mirrorY) && d.PenWidth() % 2 == 1)
        for (TPoint& p : dev) {
            if (mirrorX) --p.X;
            if (mirrorY) --p.Y;
        }
    return dev;
}

// FillRect accepts a system colour index + 1 in place of a brush, as Windows does.
const BrushObj* ResolveBrush(HBRUSH h, BrushObj& temp)
{
    // Handle values 1 to 31 stand for colour indexes 0 to 30, so a handle of 6 gives
    // GetSysColor(5). The result may point at temp, which therefore has to live in the caller for
    // as long as the brush is used. Zero and larger values go to BrushOf.
    uintptr_t v = reinterpret_cast<uintptr_t>(h);
    if (v > 0 && v <= 31) {
        temp.style = BS_SOLID;
        temp.color = GetSysColor(Integer(v - 1));
        return &temp;
    }
    return BrushOf(h);
}

// Cubic Bézier segments flattened to points (the end point included).
void FlattenBezier(TPoint p0, TPoint p1, TPoint p2, TPoint p3, std::vector<TPoint>& out)
{
    // The control polygon is never shorter than the curve, so its length gives a cheap upper
    // estimate. Steps of about three pixels follow: a length of 90 gives 30 steps, with at least 1
    // and at most 256.
    double len = std::hypot(p1.X - p0.X, p1.Y - p0.Y) + std::hypot(p2.X - p1.X, p2.Y - p1.Y) +
                 std::hypot(p3.X - p2.X, p3.Y - p2.Y);
    int n = Max(1, Min(256, int(len / 3)));
    // Starting at 1 leaves out p0, which the caller has already put in out or which ended the
    // previous segment.
    for (int i = 1; i <= n; ++i) {
        double t = double(i) / n, u = 1 - t;
        double x = u * u * u * p0.X + 3 * u * u * t * p1.X + 3 * u * t * t * p2.X + t * t * t * p3.X;
        double y = u * u * u * p0.Y + 3 * u * u * t * p1.Y + 3 * u * t * t * p2.Y + t * t * t * p3.Y;
        TPoint p{Integer(std::lround(x)), Integer(std::lround(y))};
        // Neighbouring steps can round to the same pixel; dropping the repeat keeps zero-length
        // pieces out of the stroke.
        if (out.empty() || !(out.back() == p)) out.push_back(p);
    }
}

// Shared path of Ellipse, Arc, Pie and Chord. The call is noted in logical coordinates before the
// mapping, and a box that maps to no area still counts as success with nothing drawn.
BOOL EllipseShape(HDC dc, const char* name, DeviceContext::ArcKind kind, Integer l, Integer t,
                  Integer r, Integer b, Integer xs, Integer ys, Integer xe, Integer ye)
{
    DeviceContext* d = DCOf(dc);
    if (!d) return false;
    d->Note(name, {l, t, r, b, xs, ys, xe, ye});
    TRect rc = NormRect(d->ToDevice(TRect{l, t, r, b}));
    // Widened to 64 bits first, since edges near opposite ends of the range have a difference that
    // Integer cannot hold.
    if (Int64(rc.Right) - rc.Left < 1 || Int64(rc.Bottom) - rc.Top < 1) return true;
    d->DrawEllipseShape(kind, rc, d->ToDevice(xs, ys), d->ToDevice(xe, ye));
    return true;
}

} // namespace

// The position is stored in logical units and mapped only when a line is drawn, so a mapping
// changed in between moves the start of the next LineTo too.
BOOL MoveToEx(HDC dc, Integer x, Integer y, POINT* old)
{
    DeviceContext* d = DCOf(dc);
    if (!d) return false;
    d->Note("MoveToEx", {x, y});
    // Copied out before the next line overwrites it.
    if (old) *old = d->st.pos;
    d->st.pos = {x, y};
    return true;
}

// A pure query: it gives logical coordinates and notes no call.
BOOL GetCurrentPositionEx(HDC dc, POINT* p)
{
    DeviceContext* d = DCOf(dc);
    if (!d || !p) return false;
    *p = d->st.pos;
    return true;
}

BOOL LineTo(HDC dc, Integer x, Integer y)
{
    DeviceContext* d = DCOf(dc);
    if (!d) return false;
    d->Note("LineTo", {x, y});
    // The start goes through the mapping in force now, not the one in force when the position was
    // set. The open-line functions pass false here; PolyPolygon passes true for its outlines.
    d->StrokeLines(StrokePoints(*d, {d->ToDevice(d->st.pos.X, d->st.pos.Y), d->ToDevice(x, y)}), false);
    d->st.pos = {x, y};
    return true;
}

// Neither uses nor moves the current position. The checks come before Note, so a rejected call is
// not noted.
BOOL Polyline(HDC dc, const POINT* pts, Integer count)
{
    DeviceContext* d = DCOf(dc);
    if (!d || !pts || count < 2) return false;
    d->Note("Polyline", {count}, {}, std::vector<TPoint>(pts, pts + count));
    d->StrokeLines(StrokePoints(*d, ToDevicePoints(*d, pts, size_t(count))), false);
    return true;
}

// A single point is enough because the current position supplies the start: three points give four
// device points and three segments.
BOOL PolylineTo(HDC dc, const POINT* pts, DWORD count)
{
    DeviceContext* d = DCOf(dc);
    if (!d || !pts || count < 1) return false;
    d->Note("PolylineTo", {Int64(count)}, {}, std::vector<TPoint>(pts, pts + count));
    std::vector<TPoint> all{d->ToDevice(d->st.pos.X, d->st.pos.Y)};
    for (DWORD i = 0; i < count; ++i) all.push_back(d->ToDevice(pts[i].X, pts[i].Y));
    d->StrokeLines(StrokePoints(*d, all), false);
    // Kept as the logical point, like every stored position, not the mapped one.
    d->st.pos = pts[count - 1];
    return true;
}

// Each run is drawn and noted as its own Polyline. A bad run stops the loop with false, but the
// runs before it stay drawn.
BOOL PolyPolyline(HDC dc, const POINT* pts, const DWORD* counts, DWORD polys)
{
    if (!pts || !counts) return false;
    for (DWORD i = 0; i < polys; ++i) {
        if (!Polyline(dc, pts, Integer(counts[i]))) return false;
        pts += counts[i];
    }
    return true;
}

// Takes one start point plus three per segment, so 4, 7 or 10 points are valid. The current
// position is left alone.
BOOL PolyBezier(HDC dc, const POINT* pts, DWORD count)
{
    DeviceContext* d = DCOf(dc);
    // The lower bound is what rejects a count of 0: there count - 1 wraps to 4294967295, which is
    // a multiple of 3.
    if (!d || !pts || count < 4 || (count - 1) % 3 != 0) return false;
    d->Note("PolyBezier", {Int64(count)}, {}, std::vector<TPoint>(pts, pts + count));
    std::vector<TPoint> dev = ToDevicePoints(*d, pts, count);
    std::vector<TPoint> flat{dev[0]};
    // Neighbouring segments share a point: with 7 points, i is 0 and then 3, using points 0 to 3
    // and 3 to 6.
    for (DWORD i = 0; i + 3 < count; i += 3) FlattenBezier(dev[i], dev[i + 1], dev[i + 2], dev[i + 3], flat);
    // When the whole curve collapses onto one pixel, the point is doubled so that StrokeLines
    // still gets a segment.
    if (flat.size() == 1) flat.push_back(flat[0]);
    d->StrokeLines(StrokePoints(*d, flat), false);
    return true;
}

// Prepends the current position and lets PolyBezier draw, so the count must be a multiple of 3:
// three points become the four of one segment.
BOOL PolyBezierTo(HDC dc, const POINT* pts, DWORD count)
{
    DeviceContext* d = DCOf(dc);
    if (!d || !pts || count < 3 || count % 3 != 0) return false;
    d->Note("PolyBezierTo", {Int64(count)}, {}, std::vector<TPoint>(pts, pts + count));
    // The order matters: this call is noted first, then the scope covers the nested PolyBezier,
    // which calls Note itself.
    DeviceContext::QuietScope quiet(*d);
    std::vector<POINT> all{d->st.pos};
    all.insert(all.end(), pts, pts + count);
    BOOL ok = PolyBezier(dc, all.data(), DWORD(all.size()));
    d->st.pos = pts[count - 1];
    return ok;
}

// pts holds the polygons one after another, split by counts. Every count is checked before
// anything is noted or drawn, so one bad polygon rejects the whole call, unlike PolyPolyline.
BOOL PolyPolygon(HDC dc, const POINT* pts, const Integer* counts, Integer polys)
{
    DeviceContext* d = DCOf(dc);
    if (!d || !pts || !counts || polys < 1) return false;
    std::vector<std::vector<TPoint>> list;
    std::vector<TPoint> all;
    const POINT* p = pts;
    for (Integer i = 0; i < polys; ++i) {
        if (counts[i] < 2) return false;
        list.push_back(ToDevicePoints(*d, p, size_t(counts[i])));
        all.insert(all.end(), p, p + counts[i]);
        p += counts[i];
    }
    // Note can return null, and then there is no entry to extend. The points are noted as one flat
    // list, so the counts go along to split it again: {3, 4} divides seven points.
    if (DrawCall* c = d->Note(polys == 1 ? "Polygon" : "PolyPolygon", {polys}, {}, all))
        c->values.assign(counts, counts + polys);
    // All polygons are filled in one call under the DC's fill mode; the outlines follow so that
    // they lie on top of the fill.
    d->FillPolygons(list, d->st.polyFill);
    for (const auto& poly : list) d->StrokeLines(StrokePoints(*d, poly), true);
    return true;
}

// The address of the parameter serves as a one-element counts array; PolyPolygon makes the
// remaining checks.
BOOL Polygon(HDC dc, const POINT* pts, Integer count) { return PolyPolygon(dc, pts, &count, 1); }

BOOL Rectangle(HDC dc, Integer left, Integer top, Integer right, Integer bottom)
{
    DeviceContext* d = DCOf(dc);
    if (!d) return false;
    d->Note("Rectangle", {left, top, right, bottom});
    d->DrawRectangle(NormRect(d->ToDevice(TRect{left, top, right, bottom})));
    return true;
}

BOOL RoundRect(HDC dc, Integer left, Integer top, Integer right, Integer bottom, Integer w, Integer h)
{
    DeviceContext* d = DCOf(dc);
    if (!d) return false;
    d->Note("RoundRect", {left, top, right, bottom, w, h});
    TRect r = NormRect(d->ToDevice(TRect{left, top, right, bottom}));
    // A rectangle without area after mapping is a success with nothing drawn; the call has already
    // been noted.
    if (Int64(r.Right) - r.Left < 1 || Int64(r.Bottom) - r.Top < 1) return true;
    // The corner sizes are lengths, so they are scaled by the mapping but not shifted by its
    // origin.
    d->DrawRoundRect(r, d->st.map.LengthX(w), d->st.map.LengthY(h));
    return true;
}

BOOL Ellipse(HDC dc, Integer left, Integer top, Integer right, Integer bottom)
{
    return EllipseShape(dc, "Ellipse", DeviceContext::ArcKind::Ellipse, left, top, right, bottom, 0, 0, 0, 0);
}

BOOL Arc(HDC dc, Integer l, Integer t, Integer r, Integer b, Integer xs, Integer ys, Integer xe, Integer ye)
{
    return EllipseShape(dc, "Arc", DeviceContext::ArcKind::Arc, l, t, r, b, xs, ys, xe, ye);
}

BOOL Pie(HDC dc, Integer l, Integer t, Integer r, Integer b, Integer xs, Integer ys, Integer xe, Integer ye)
{
    return EllipseShape(dc, "Pie", DeviceContext::ArcKind::Pie, l, t, r, b, xs, ys, xe, ye);
}

BOOL Chord(HDC dc, Integer l, Integer t, Integer r, Integer b, Integer xs, Integer ys, Integer xe, Integer ye)
{
    return EllipseShape(dc, "Chord", DeviceContext::ArcKind::Chord, l, t, r, b, xs, ys, xe, ye);
}

// Uses the given brush, not the one selected into the DC. Returns 1 on success and 0 when the DC,
// rectangle or brush is missing.
Integer FillRect(HDC dc, const RECT* r, HBRUSH brush)
{
    DeviceContext* d = DCOf(dc);
    BrushObj temp;
    const BrushObj* b = ResolveBrush(brush, temp);
    if (!d || !r || !b) return 0;
    // The entry gets a copy of the brush, since b may point at the local temp, which ends with
    // this function.
    if (DrawCall* c = d->Note("FillRect", {r->Left, r->Top, r->Right, r->Bottom, Int64(b->color)}))
        c->objects.push_back(CopyForRecord(*b));
    d->FillRegion(Region(NormRect(d->ToDevice(*r))), b, PATCOPY);
    return 1;
}

// The frame is one device pixel wide whatever the mapping, because the inner edges are moved after
// the conversion. A 10 by 10 rectangle loses its 8 by 8 inside, leaving 36 pixels.
Integer FrameRect(HDC dc, const RECT* r, HBRUSH brush)
{
    DeviceContext* d = DCOf(dc);
    BrushObj temp;
    const BrushObj* b = ResolveBrush(brush, temp);
    if (!d || !r || !b) return 0;
    if (DrawCall* c = d->Note("FrameRect", {r->Left, r->Top, r->Right, r->Bottom, Int64(b->color)}))
        c->objects.push_back(CopyForRecord(*b));
    TRect q = NormRect(d->ToDevice(*r));
    if (IsRectEmpty(q))
        return 1;   // nothing to frame; the inner edges of an empty rectangle at an end of the range would overflow
    Region frame = Region::Combine(Region(q), Region(TRect{q.Left + 1, q.Top + 1, q.Right - 1, q.Bottom - 1}),
                                   Region::Diff);
    d->FillRegion(frame, b, PATCOPY);
    return 1;
}

BOOL InvertRect(HDC dc, const RECT* r)
{
    DeviceContext* d = DCOf(dc);
    if (!d || !r) return false;
    d->Note("InvertRect", {r->Left, r->Top, r->Right, r->Bottom});
    // No brush is needed: the result of DSTINVERT depends on the destination alone.
    d->FillRegion(Region(NormRect(d->ToDevice(*r))), nullptr, DSTINVERT);
    return true;
}

namespace {

// Without scaling, the region is only shifted to where the logical origin lands. Otherwise each
// rectangle is mapped and put in edge order on its own, and the region is rebuilt from the list,
// since a reversed axis also reverses their order.
Region DeviceRegion(const DeviceContext& d, const RegionObj& r)
{
    if (d.st.map.Unscaled()) {
        Region g = r.rgn;
        TPoint o = d.ToDevice(0, 0);
        g.Offset(o.X, o.Y);
        return g;
    }
    std::vector<TRect> rects;
    for (const TRect& q : r.rgn.Rects()) rects.push_back(NormRect(d.ToDevice(q)));
    return Region::FromRects(std::move(rects));
}

} // namespace

BOOL FillRgn(HDC dc, HRGN rgn, HBRUSH brush)
{
    DeviceContext* d = DCOf(dc);
    RegionObj* r = RegionOf(rgn);
    BrushObj temp;
    const BrushObj* b = ResolveBrush(brush, temp);
    if (!d || !r || !b) return false;
    // The region is copied as given, in logical coordinates; only the fill below uses the mapped
    // one.
    if (DrawCall* c = d->Note("FillRgn", {Int64(r->rgn.Rects().size()), Int64(b->color)}))
        c->objects = {CopyForRecord(*r), CopyForRecord(*b)};
    d->FillRegion(DeviceRegion(*d, *r), b, PATCOPY);
    return true;
}

// Delegates with the DC's selected brush, so the call is noted as FillRgn.
BOOL PaintRgn(HDC dc, HRGN rgn)
{
    DeviceContext* d = DCOf(dc);
    return d && FillRgn(dc, rgn, ToHandle<HBRUSH>(d->st.brush));
}

BOOL InvertRgn(HDC dc, HRGN rgn)
{
    DeviceContext* d = DCOf(dc);
    RegionObj* r = RegionOf(rgn);
    if (!d || !r) return false;
    if (DrawCall* c = d->Note("InvertRgn", {Int64(r->rgn.Rects().size())}))
        c->objects.push_back(CopyForRecord(*r));
    d->FillRegion(DeviceRegion(*d, *r), nullptr, DSTINVERT);
    return true;
}

BOOL FrameRgn(HDC dc, HRGN rgn, HBRUSH brush, Integer w, Integer h)
{
    DeviceContext* d = DCOf(dc);
    RegionObj* r = RegionOf(rgn);
    BrushObj temp;
    const BrushObj* b = ResolveBrush(brush, temp);
    if (!d || !r || !b || w < 0 || h < 0) return false;
    if (DrawCall* c = d->Note("FrameRgn", {Int64(r->rgn.Rects().size()), w, h}))
        c->objects = {CopyForRecord(*r), CopyForRecord(*b)};
    // The frame is what the region loses when shrunk by w horizontally and h vertically.
    Region g = DeviceRegion(*d, *r), inner = g;
    // A pixel stays inside only if it survives all four shifts. For a span of 0 to 10 and w = 2,
    // the shifts give 2 to 12 and -2 to 8, which leave 2 to 8. Parts no wider than 2w vanish from
    // inner and are painted whole.
    for (auto [dx, dy] : {std::pair{w, 0}, {-w, 0}, {0, h}, {0, -h}}) {
        Region s = g;
        s.Offset(dx, dy);
        inner = Region::Combine(inner, s, Region::And);
    }
    d->FillRegion(Region::Combine(g, inner, Region::Diff), b, PATCOPY);
    return true;
}

// Returns the colour read back after writing, which can differ from c, or CLR_INVALID when the
// pixel cannot be read.
COLORREF SetPixel(HDC dc, Integer x, Integer y, COLORREF c)
{
    DeviceContext* d = DCOf(dc);
    if (!d) return CLR_INVALID;
    d->Note("SetPixel", {x, y, Int64(c)});
    TPoint p = d->ToDevice(x, y);
    d->SetPixelAt(p.X, p.Y, c);
    COLORREF got = d->PixelAt(p.X, p.Y);
    return got == CLR_INVALID ? CLR_INVALID : got;
}

BOOL SetPixelV(HDC dc, Integer x, Integer y, COLORREF c) { return SetPixel(dc, x, y, c) != CLR_INVALID; }

COLORREF GetPixel(HDC dc, Integer x, Integer y)
{
    DeviceContext* d = DCOf(dc);
    if (!d) return CLR_INVALID;
    TPoint p = d->ToDevice(x, y);
    return d->PixelAt(p.X, p.Y);
}

// Works on a snapshot of the clip box: runs of fillable pixels are gathered with an explicit stack
// and painted together at the end, so the brush never influences which pixels match.
BOOL ExtFloodFill(HDC dc, Integer x, Integer y, COLORREF c, UINT type)
{
    DeviceContext* d = DCOf(dc);
    if (!d) return false;
    d->Note("ExtFloodFill", {x, y, Int64(c), Int64(type)});
    const Region& clip = d->Clip();
    TRect box = clip.Box();
    TPoint start = d->ToDevice(x, y);
    if (!clip.Contains(start.X, start.Y)) return false;
    std::vector<uint32_t> px;
    if (!d->ReadPixels(box, px)) return false;
    Integer w = box.Width(), h = box.Height();
    uint32_t key = ToPixel(c & 0xFFFFFF);
    // Index relative to the box's corner, row by row: with Left 10, Top 5 and width 20, pixel (12,
    // 7) is 2 * 20 + 2 = 42.
    auto idx = [&](Integer px_, Integer py) { return size_t(py - box.Top) * w + size_t(px_ - box.Left); };
    auto fillable = [&](Integer px_, Integer py) {
        // The bounds test must come first, because idx is meaningful only inside the box.
        if (px_ < box.Left || py < box.Top || px_ >= box.Right || py >= box.Bottom) return false;
        if (!clip.Contains(px_, py)) return false;
        uint32_t v = px[idx(px_, py)] & 0xFFFFFF;
        // A surface fill spreads over pixels equal to the key; any other type spreads until it
        // meets the key colour.
        return type == FLOODFILLSURFACE ? v == key : v != key;
    };
    if (!fillable(start.X, start.Y)) return false;
    std::vector<uint8_t> seen(size_t(w) * size_t(h), 0);
    std::vector<TPoint> stack{start};
    std::vector<Region::Span> spans;
    while (!stack.empty()) {
        TPoint p = stack.back();
        stack.pop_back();
        // A pixel can be pushed several times before its run is handled, and neighbours are pushed
        // untested, so both checks happen on popping. Reading seen first is in range because only
        // points inside the box are pushed.
        if (seen[idx(p.X, p.Y)] || !fillable(p.X, p.Y)) continue;
        Integer l = p.X, r = p.X;
        while (l - 1 >= box.Left && !seen[idx(l - 1, p.Y)] && fillable(l - 1, p.Y)) --l;
        while (r + 1 < box.Right && !seen[idx(r + 1, p.Y)] && fillable(r + 1, p.Y)) ++r;
        for (Integer i = l; i <= r; ++i) {
            seen[idx(i, p.Y)] = 1;
            if (p.Y > box.Top) stack.push_back({i, p.Y - 1});
            if (p.Y + 1 < box.Bottom) stack.push_back({i, p.Y + 1});
        }
        // The right end is exclusive: a run over pixels 3 to 5 is stored as 3, 6.
        spans.push_back({p.Y, l, r + 1});
    }
    d->FillRegion(Region::FromSpans(std::move(spans)), d->st.brush, PATCOPY);
    return true;
}

BOOL FloodFill(HDC dc, Integer x, Integer y, COLORREF border)
{
    return ExtFloodFill(dc, x, y, border, FLOODFILLBORDER);
}

BOOL PatBlt(HDC dc, Integer x, Integer y, Integer w, Integer h, DWORD rop)
{
    DeviceContext* d = DCOf(dc);
    if (!d) return false;
    d->Note("PatBlt", {x, y, w, h, Int64(rop)});
    d->FillRegion(Region(NormRect(d->ToDevice(TRect{x, y, x + w, y + h}))), d->st.brush, rop);
    return true;
}

namespace {

// Common path of the blits. It maps both rectangles, lets extra add a mask, key colour or blend,
// works out whether the source is read, fills in the noted entry, and then either fills with the
// brush or calls Blt.
BOOL DoBlt(const char* name, HDC dst, Integer x, Integer y, Integer w, Integer h, HDC src,
           Integer xs, Integer ys, Integer ws, Integer hs, DWORD rop,
           const std::function<void(DeviceContext::BltArgs&)>& extra = {})
{
    DeviceContext* d = DCOf(dst);
    if (!d) return false;
    DeviceContext* s = DCOf(src);
    DrawCall* call = d->Note(name, {x, y, w, h, xs, ys, ws, hs, Int64(rop)});
    DeviceContext::BltArgs a;
    // A mapping that turns an axis round (on either side) mirrors the picture too.
    a.dst = d->ToDevice(BltSpan(x, y, w, h));
    // Each reversal toggles the flag, so two cancel: w and ws both negative give no mirroring, and
    // a reversed destination axis on top of that gives it back. The edges must be read before
    // NormRect orders them.
    a.mirrorX = ((w < 0) != (ws < 0)) != (a.dst.Left > a.dst.Right);
    a.mirrorY = ((h < 0) != (hs < 0)) != (a.dst.Top > a.dst.Bottom);
    a.dst = NormRect(a.dst);
    a.rop = rop;
    if (s) {
        a.srcRect = s->ToDevice(BltSpan(xs, ys, ws, hs));
        a.mirrorX = a.mirrorX != (a.srcRect.Left > a.srcRect.Right);
        a.mirrorY = a.mirrorY != (a.srcRect.Top > a.srcRect.Bottom);
        a.srcRect = NormRect(a.srcRect);
    }
    a.src = s;
    // Has to run before the tests below, which read the mask, transparent and blend settings it
    // makes.
    if (extra) extra(a);
    Byte code = Byte(rop >> 16);
    // In the truth table the source is the bit worth 2 in the index, so shifting by 2 lines up
    // entries that differ only in the source. SRCCOPY's 0xCC gives 0x33 against 0 and reads the
    // source; PATCOPY's 0xF0 gives 0x30 twice and does not.
    bool usesSource = ((code >> 2) & 0x33) != (code & 0x33);
    if (a.mask) {
        Byte back = Byte(a.rop4Back >> 24);
        usesSource = usesSource || ((back >> 2) & 0x33) != (back & 0x33);
    }
    if (call) {
        // The blit replays from a copy of what it read: the source rectangle's pixels
        // (with the source's background colour, which colour-to-monochrome copies use)
        // and the mask; values: source background, then the operation's extras.
        if (s && (usesSource || a.transparent || a.blend)) {
            // Captured before the drawing below, which may change these pixels when source and
            // destination share a surface.
            call->objects.push_back(CaptureForRecord(*s, a.srcRect));
            call->values.push_back(Integer(s->st.bkColor));
        } else {
            // A null entry keeps the source's place, so a mask still comes second in objects.
            call->objects.push_back(nullptr);
            call->values.push_back(0);
        }
        if (a.mask) {
            call->objects.push_back(CopyForRecord(*a.mask));
            call->values.insert(call->values.end(), {Integer(a.rop4Back), a.maskOrg.X, a.maskOrg.Y});
        }
        if (a.transparent) call->values.push_back(Integer(a.transparentColor));
        if (a.blend)
            call->values.insert(call->values.end(), {a.blend->BlendOp, a.blend->BlendFlags, a.blend->SourceConstantAlpha,
                                                     a.blend->AlphaFormat});
    }
    // A null source is accepted only when nothing reads it: BLACKNESS works without one, SRCCOPY
    // returns false.
    if (!s && (usesSource || a.transparent || a.blend)) return false;
    // An operation of pattern and destination alone becomes a brush fill, the same route PatBlt
    // takes.
    if (!usesSource && !a.mask && !a.transparent && !a.blend) {
        d->FillRegion(Region(a.dst), d->st.brush, rop);
        return true;
    }
    return d->Blt(a);
}

} // namespace

// Source and destination share w and h, so their signs cancel; mirroring or scaling can come only
// from the two DCs' mappings.
BOOL BitBlt(HDC dst, Integer x, Integer y, Integer w, Integer h, HDC src, Integer xs, Integer ys, DWORD rop)
{
    return DoBlt("BitBlt", dst, x, y, w, h, src, xs, ys, w, h, rop);
}

BOOL StretchBlt(HDC dst, Integer x, Integer y, Integer w, Integer h, HDC src, Integer xs,
                Integer ys, Integer ws, Integer hs, DWORD rop)
{
    return DoBlt("StretchBlt", dst, x, y, w, h, src, xs, ys, ws, hs, rop);
}

// Without a mask this is a plain blit with the foreground operation. A mask handle that is not a
// one-bit bitmap fails before anything is noted.
BOOL MaskBlt(HDC dst, Integer x, Integer y, Integer w, Integer h, HDC src, Integer xs,
             Integer ys, HBITMAP mask, Integer xm, Integer ym, DWORD rop4)
{
    BitmapObj* m = BitmapOf(mask);
    if (mask && (!m || m->bpp != 1)) return false;
    // The top byte holds the background operation: MAKEROP4(SRCCOPY, DSTINVERT) is 0x55CC0020,
    // which leaves 0x00CC0020 here.
    DWORD fore = rop4 & 0x00FFFFFFu;
    if (!m) return DoBlt("MaskBlt", dst, x, y, w, h, src, xs, ys, w, h, fore);
    return DoBlt("MaskBlt", dst, x, y, w, h, src, xs, ys, w, h, fore, [&](DeviceContext::BltArgs& a) {
        a.mask = m;
        a.maskOrg = {xm, ym};
        a.rop4Back = rop4;
    });
}

BOOL TransparentBlt(HDC dst, Integer x, Integer y, Integer w, Integer h, HDC src, Integer xs,
                    Integer ys, Integer ws, Integer hs, UINT transparent)
{
    // Negative extents are refused, so only a mapping can mirror the picture.
    if (w <= 0 || h <= 0 || ws <= 0 || hs <= 0) return false;
    return DoBlt("TransparentBlt", dst, x, y, w, h, src, xs, ys, ws, hs, SRCCOPY, [&](DeviceContext::BltArgs& a) {
        a.transparent = true;
        a.transparentColor = transparent;
    });
}

BOOL AlphaBlend(HDC dst, Integer x, Integer y, Integer w, Integer h, HDC src, Integer xs,
                Integer ys, Integer ws, Integer hs, BLENDFUNCTION blend)
{
    if (w < 0 || h < 0 || ws < 0 || hs < 0 || blend.BlendOp != AC_SRC_OVER) return false;
    return DoBlt("AlphaBlend", dst, x, y, w, h, src, xs, ys, ws, hs, SRCCOPY, [&](DeviceContext::BltArgs& a) {
        // Points at the by-value parameter, which lasts through DoBlt; the noted entry takes its
        // fields, not the pointer.
        a.blend = &blend;
    });
}

BOOL GradientFill(HDC dc, const TRIVERTEX* v, ULONG count, const void* mesh, ULONG meshCount, ULONG mode)
{
    DeviceContext* d = DCOf(dc);
    if (!d || !v || !mesh) return false;
    if (mode != GRADIENT_FILL_RECT_H && mode != GRADIENT_FILL_RECT_V) return false;
    if (DrawCall* c = d->Note("GradientFill", {Int64(count), Int64(meshCount), Int64(mode)})) {
        // Each vertex as x, y, red, green, blue, alpha; then the mesh's corner indexes.
        for (ULONG i = 0; i < count; ++i)
            c->values.insert(c->values.end(), {v[i].x, v[i].y, v[i].Red, v[i].Green, v[i].Blue, v[i].Alpha});
        const auto* m = static_cast<const GRADIENT_RECT*>(mesh);
        for (ULONG i = 0; i < meshCount; ++i)
            c->values.insert(c->values.end(), {Integer(m[i].UpperLeft), Integer(m[i].LowerRight)});
    }
    const auto* rects = static_cast<const GRADIENT_RECT*>(mesh);
    for (ULONG i = 0; i < meshCount; ++i) {
        // Checked as each rectangle is reached, so those before a bad index stay painted although
        // the result is false.
        if (rects[i].UpperLeft >= count || rects[i].LowerRight >= count) return false;
        const TRIVERTEX& a = v[rects[i].UpperLeft];
        const TRIVERTEX& b = v[rects[i].LowerRight];
        TRect dev = d->ToDevice(TRect{a.x, a.y, b.x, b.y});
        TRect r = NormRect(dev);
        // Colours follow the vertex order: the first vertex's colour where it lands (left
        // or top, unless the vertices or the mapping run the other way).
        bool flip = mode == GRADIENT_FILL_RECT_H ? dev.Left > dev.Right : dev.Top > dev.Bottom;
        // With a at x = 100 and b at x = 0 under a plain mapping, flip is set and b's colour
        // starts the ramp at the left edge.
        const TRIVERTEX& c0 = flip ? b : a;
        const TRIVERTEX& c1 = flip ? a : b;
        Integer w = r.Width(), h = r.Height();
        if (w <= 0 || h <= 0) continue;
        std::vector<uint32_t> px(size_t(w) * size_t(h));
        Integer n = mode == GRADIENT_FILL_RECT_H ? w : h;
        for (Integer k = 0; k < n; ++k) {
            // Blends the 16-bit channels and keeps the high byte. The ramp stops one step short of
            // the second colour: from 0 to 0xFF00 over 4 steps gives 0, 63, 127, 191. Int64 keeps
            // falling ramps signed and the product in range.
            auto mix = [&](COLOR16 p, COLOR16 q) {
                return uint32_t((Int64(p) + (Int64(q) - Int64(p)) * k / Max(n, 1)) >> 8) & 0xFF;
            };
            uint32_t c = (mix(c0.Red, c1.Red) << 16) | (mix(c0.Green, c1.Green) << 8) | mix(c0.Blue, c1.Blue);
            if (mode == GRADIENT_FILL_RECT_H)
                for (Integer y = 0; y < h; ++y) px[size_t(y) * w + k] = c;
            else
                std::fill_n(px.begin() + ptrdiff_t(k) * w, w, c);
        }
        // The image already has the size and direction of r, so it is drawn without scaling or
        // mirroring.
        d->DrawImage(r, px, w, h, false, false, SRCCOPY);
    }
    return true;
}

// Like the four functions below, this forwards to the DC and returns 0 for an unknown handle; none
// of them notes a call.
Integer StartDoc(HDC dc, const DOCINFO* info)
{
    DeviceContext* d = DCOf(dc);
    return d ? d->StartDocument(info) : 0;
}

Integer StartPage(HDC dc)
{
    DeviceContext* d = DCOf(dc);
    return d ? d->StartPage() : 0;
}

Integer EndPage(HDC dc)
{
    DeviceContext* d = DCOf(dc);
    return d ? d->EndPage() : 0;
}

Integer EndDoc(HDC dc)
{
    DeviceContext* d = DCOf(dc);
    return d ? d->EndDocument() : 0;
}

Integer AbortDoc(HDC dc)
{
    DeviceContext* d = DCOf(dc);
    return d ? d->AbortDocument() : 0;
}
