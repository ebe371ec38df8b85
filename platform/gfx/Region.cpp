#include "platform/gfx/Region.h"

#include <algorithm>
#include <cmath>

namespace plat {

namespace {

using Intervals = std::vector<std::pair<Integer, Integer>>;

// The x intervals of the band of rects starting at index i (all with the same top).
void BandIntervals(const std::vector<TRect>& rects, Integer y, Intervals& out)
{
    out.clear();
    for (const TRect& r : rects) {
        if (r.Top > y) break;
        if (r.Bottom > y) out.emplace_back(r.Left, r.Right);
    }
}

Intervals CombineIntervals(const Intervals& a, const Intervals& b, Region::Op op)
{
    std::vector<Integer> xs;
    for (auto& [l, r] : a) { xs.push_back(l); xs.push_back(r); }
    for (auto& [l, r] : b) { xs.push_back(l); xs.push_back(r); }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    auto inside = [](const Intervals& v, Integer x) {
        for (auto& [l, r] : v) if (x >= l && x < r) return true;
        return false;
    };
    Intervals out;
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
        bool ia = inside(a, xs[i]), ib = inside(b, xs[i]);
        bool in = false;
        switch (op) {
        case Region::And: in = ia && ib; break;
        case Region::Or: in = ia || ib; break;
        case Region::Xor: in = ia != ib; break;
        case Region::Diff: in = ia && !ib; break;
        }
        if (!in) continue;
        if (!out.empty() && out.back().second == xs[i]) out.back().second = xs[i + 1];
        else out.emplace_back(xs[i], xs[i + 1]);
    }
    return out;
}

// Appends a band, merging it with the previous band when that one touches it and has
// the same intervals.
void AppendBand(std::vector<TRect>& rects, Integer top, Integer bottom, const Intervals& iv,
                size_t& lastBandStart, size_t& lastBandCount)
{
    if (iv.empty()) return;
    if (lastBandCount == iv.size() && rects[lastBandStart].Bottom == top) {
        bool same = true;
        for (size_t k = 0; k < iv.size(); ++k) {
            const TRect& r = rects[lastBandStart + k];
            if (r.Left != iv[k].first || r.Right != iv[k].second) { same = false; break; }
        }
        if (same) {
            for (size_t k = 0; k < iv.size(); ++k) rects[lastBandStart + k].Bottom = bottom;
            return;
        }
    }
    lastBandStart = rects.size();
    lastBandCount = iv.size();
    for (auto& [l, r] : iv) rects.push_back({l, top, r, bottom});
}

} // namespace

Region::Region(const TRect& r)
{
    if (r.Left < r.Right && r.Top < r.Bottom) rects_.push_back(r);
}

Region Region::FromSpans(std::vector<Span> spans)
{
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) {
        return a.y != b.y ? a.y < b.y : a.x0 < b.x0;
    });
    Region out;
    size_t lastStart = 0, lastCount = 0;
    size_t i = 0;
    Intervals iv;
    while (i < spans.size()) {
        Integer y = spans[i].y;
        iv.clear();
        for (; i < spans.size() && spans[i].y == y; ++i) {
            if (spans[i].x0 >= spans[i].x1) continue;
            if (!iv.empty() && spans[i].x0 <= iv.back().second)
                iv.back().second = Max(iv.back().second, spans[i].x1);
            else
                iv.emplace_back(spans[i].x0, spans[i].x1);
        }
        AppendBand(out.rects_, y, y + 1, iv, lastStart, lastCount);
    }
    return out;
}

Region Region::FromPolygons(const std::vector<std::vector<TPoint>>& polys, int fillMode, const TRect* within)
{
    std::vector<std::vector<PointF>> f;
    for (const auto& poly : polys) {
        f.emplace_back();
        for (const TPoint& p : poly) f.back().push_back({double(p.X), double(p.Y)});
    }
    return FromPolygonsF(f, fillMode, within);
}

Region Region::FromPolygonsF(const std::vector<std::vector<PointF>>& polys, int fillMode, const TRect* within)
{
    struct Edge { double x0, y0, x1, y1; int dir; };
    std::vector<Edge> edges;
    double ymin = INFINITY, ymax = -INFINITY;
    for (const auto& poly : polys) {
        size_t n = poly.size();
        for (size_t i = 0; i < n; ++i) {
            PointF a = poly[i], b = poly[(i + 1) % n];
            ymin = Min(ymin, std::floor(a.y));
            ymax = Max(ymax, std::ceil(a.y));
            if (a.y == b.y) continue;
            if (a.y < b.y) edges.push_back({a.x, a.y, b.x, b.y, 1});
            else edges.push_back({b.x, b.y, a.x, a.y, -1});
        }
    }
    if (edges.empty()) return {};
    // Rows and columns limited to what an Integer holds (and to `within`).
    double left = INT32_MIN, right = INT32_MAX;
    ymin = Max(ymin, double(INT32_MIN));
    ymax = Min(ymax, double(INT32_MAX));
    if (within) {
        left = within->Left;
        right = within->Right;
        ymin = Max(ymin, double(within->Top));
        ymax = Min(ymax, double(within->Bottom));
    }
    if (!(ymin < ymax)) return {};
    std::vector<Span> spans;
    std::vector<std::pair<double, int>> xs;
    for (Integer y = Integer(ymin); y < ymax; ++y) {
        double cy = y + 0.5;
        xs.clear();
        for (const Edge& e : edges) {
            if (cy < e.y0 || cy >= e.y1) continue;
            xs.emplace_back(e.x0 + (cy - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0), e.dir);
        }
        std::sort(xs.begin(), xs.end());
        int wind = 0;
        for (size_t k = 0; k + 1 < xs.size(); ++k) {
            wind += fillMode == 2 ? xs[k].second : 1;
            bool in = fillMode == 2 ? wind != 0 : (wind & 1) != 0;
            if (!in) continue;
            // Pixel x is inside when its centre x + 0.5 lies in [xa, xb).
            Integer x0 = Integer(Max(left, Min(right, std::ceil(xs[k].first - 0.5))));
            Integer x1 = Integer(Max(left, Min(right, std::ceil(xs[k + 1].first - 0.5))));
            if (x0 < x1) spans.push_back({y, x0, x1});
        }
    }
    return FromSpans(std::move(spans));
}

Region Region::FromEllipse(const TRect& b)
{
    return FromRoundRect(b, b.Right - b.Left, b.Bottom - b.Top);
}

Region Region::FromRoundRect(const TRect& b, Integer w, Integer h)
{
    TRect r = b;
    if (r.Left > r.Right) std::swap(r.Left, r.Right);
    if (r.Top > r.Bottom) std::swap(r.Top, r.Bottom);
    w = Min(std::abs(w), r.Width());
    h = Min(std::abs(h), r.Height());
    if (r.Width() <= 0 || r.Height() <= 0) return {};
    if (w <= 1 || h <= 1) return Region(r);
    // Corner quarter-ellipses of radii w/2, h/2 whose centres sit inside the rectangle;
    // a row keeps the pixels whose centres fall inside the rounded outline.
    double rx = w / 2.0, ry = h / 2.0;
    double cxl = r.Left + rx, cxr = r.Right - rx;
    double cyt = r.Top + ry, cyb = r.Bottom - ry;
    std::vector<Span> spans;
    for (Integer y = r.Top; y < r.Bottom; ++y) {
        double cy = y + 0.5;
        double dy = 0;
        if (cy < cyt) dy = cyt - cy;
        else if (cy > cyb) dy = cy - cyb;
        double t = 1.0 - (dy * dy) / (ry * ry);
        if (t < 0) continue;
        double dx = rx * std::sqrt(t);
        double left = cxl - dx, right = cxr + dx;
        Integer x0 = Integer(std::ceil(left - 0.5));
        Integer x1 = Integer(std::ceil(right - 0.5));
        x0 = Max(x0, r.Left);
        x1 = Min(x1, r.Right);
        if (x0 < x1) spans.push_back({y, x0, x1});
    }
    return FromSpans(std::move(spans));
}

Region Region::Combine(const Region& a, const Region& b, Op op)
{
    std::vector<Integer> ys;
    for (const TRect& r : a.rects_) { ys.push_back(r.Top); ys.push_back(r.Bottom); }
    for (const TRect& r : b.rects_) { ys.push_back(r.Top); ys.push_back(r.Bottom); }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    Region out;
    size_t lastStart = 0, lastCount = 0;
    Intervals ia, ib;
    for (size_t i = 0; i + 1 < ys.size(); ++i) {
        BandIntervals(a.rects_, ys[i], ia);
        BandIntervals(b.rects_, ys[i], ib);
        AppendBand(out.rects_, ys[i], ys[i + 1], CombineIntervals(ia, ib, op), lastStart, lastCount);
    }
    return out;
}

TRect Region::Box() const
{
    if (rects_.empty()) return {};
    TRect box = rects_.front();
    for (const TRect& r : rects_) {
        box.Left = Min(box.Left, r.Left);
        box.Top = Min(box.Top, r.Top);
        box.Right = Max(box.Right, r.Right);
        box.Bottom = Max(box.Bottom, r.Bottom);
    }
    return box;
}

Integer Region::Complexity() const
{
    return rects_.empty() ? 1 : rects_.size() == 1 ? 2 : 3;
}

void Region::Offset(Integer dx, Integer dy)
{
    for (TRect& r : rects_) {
        r.Left += dx; r.Right += dx;
        r.Top += dy; r.Bottom += dy;
    }
}

bool Region::Contains(Integer x, Integer y) const
{
    for (const TRect& r : rects_)
        if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) return true;
    return false;
}

bool Region::Intersects(const TRect& q) const
{
    for (const TRect& r : rects_)
        if (Max(r.Left, q.Left) < Min(r.Right, q.Right) && Max(r.Top, q.Top) < Min(r.Bottom, q.Bottom))
            return true;
    return false;
}

Region Region::Intersected(const TRect& r) const
{
    return Combine(*this, Region(r), And);
}

} // namespace plat
