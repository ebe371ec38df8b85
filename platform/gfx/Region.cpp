/*
 * Builds regions from rectangles, pixel spans, polygons and rounded shapes, combines them by set
 * operations, and answers hit tests on them. Regions made from several spans or rectangles go
 * through one path: work out the sorted, merged x intervals of a band, then hand them to
 * AppendBand from top to bottom. Polygons and round shapes first become one-row spans for
 * FromSpans. Because touching intervals and matching adjacent bands are joined, equal areas end up
 * as equal rectangle lists, which operator== relies on. Lookups start with the binary search in
 * FirstBandBelow, which depends on the same band order.
 */
#include "platform/gfx/Region.h"

#include <algorithm>
#include <cmath>

namespace plat {

namespace {

using Intervals = std::vector<std::pair<Integer, Integer>>;

// The x intervals of the band of rects that holds row y, starting the search at `from`
// (bands are sorted and never overlap, so a walk down the rows only moves forward).
void BandIntervals(const std::vector<TRect>& rects, Integer y, size_t& from, Intervals& out)
{
    out.clear();
    while (from < rects.size() && rects[from].Bottom <= y) ++from;
    // After the walk, rects[from] is the first rectangle that ends below y. If y falls in a gap
    // between bands, its Top is already past y and the result stays empty.
    for (size_t i = from; i < rects.size() && rects[i].Top <= y; ++i) out.emplace_back(rects[i].Left, rects[i].Right);
}

// Two sorted lists of disjoint intervals combined in one sweep over their ends.
void CombineIntervals(const Intervals& a, const Intervals& b, Region::Op op, Intervals& out)
{
    out.clear();
    auto in = [op](bool ia, bool ib) {
        switch (op) {
        case Region::And: return ia && ib;
        case Region::Or: return ia || ib;
        case Region::Xor: return ia != ib;
        case Region::Diff: return ia && !ib;
        }
        return false;
    };
    // i and j count interval ends, not intervals: an even index is a left end, an odd one a right
    // end, so i = 3 means a[1].second.
    size_t i = 0, j = 0;
    bool ia = false, ib = false;
    Integer start = 0;
    bool inside = false;
    while (i < 2 * a.size() || j < 2 * b.size()) {
        // The next end of either list (each interval has two: left, then right).
        Integer xa = i < 2 * a.size() ? (i % 2 ? a[i / 2].second : a[i / 2].first) : INT32_MAX;
        Integer xb = j < 2 * b.size() ? (j % 2 ? b[j / 2].second : b[j / 2].first) : INT32_MAX;
        Integer x = Min(xa, xb);
        // All ends at x are taken before the state is tested. Touching intervals such as [0,5) and
        // [5,8) flip the flag twice at 5, so the run continues unbroken.
        while (i < 2 * a.size() && (i % 2 ? a[i / 2].second : a[i / 2].first) == x) { ia = !ia; ++i; }
        while (j < 2 * b.size() && (j % 2 ? b[j / 2].second : b[j / 2].first) == x) { ib = !ib; ++j; }
        bool now = in(ia, ib);
        if (now && !inside) start = x;
        else if (!now && inside) {
            if (!out.empty() && out.back().second == start) out.back().second = x;
            else out.emplace_back(start, x);
        }
        inside = now;
    }
}

// The tops and bottoms of a region's bands, in order and without repeats.
std::vector<Integer> BandEdges(const std::vector<TRect>& rects)
{
    std::vector<Integer> ys;
    for (const TRect& r : rects) {
        // The other rectangles of a band repeat its top and bottom and add nothing. A band that
        // starts where the previous one ended adds only its bottom, while a gap adds both edges.
        if (ys.empty() || ys.back() < r.Top) ys.push_back(r.Top);
        if (ys.back() < r.Bottom) ys.push_back(r.Bottom);
    }
    return ys;
}

// Appends a band, merging it with the previous band when that one touches it and has
// the same intervals.
void AppendBand(std::vector<TRect>& rects, Integer top, Integer bottom, const Intervals& iv,
                size_t& lastBandStart, size_t& lastBandCount)
{
    // A row without intervals leaves the last band's bookkeeping alone; the gap shows later, when
    // that band's Bottom no longer equals the next top.
    if (iv.empty()) return;
    // The count starts at 0 in the callers and iv is not empty here, so rects is not indexed
    // before a first band exists.
    if (lastBandCount == iv.size() && rects[lastBandStart].Bottom == top) {
        bool same = true;
        for (size_t k = 0; k < iv.size(); ++k) {
            const TRect& r = rects[lastBandStart + k];
            if (r.Left != iv[k].first || r.Right != iv[k].second) { same = false; break; }
        }
        if (same) {
            // Growing the previous band downwards keeps the list short: rows 3 and 4 with the same
            // interval [2,6) become one rectangle from top 3 to bottom 5.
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
    // An empty or reversed rectangle gives an empty region, so no stored rectangle lacks area.
    if (r.Left < r.Right && r.Top < r.Bottom) rects_.push_back(r);
}

Region Region::FromSpans(std::vector<Span> spans)
{
    // Sorting by row and then by x0 lets one pass gather each row and merge its spans by looking
    // only at the last interval.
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
            // Spans that merely touch are joined too, as x1 is exclusive. Max keeps the longer end
            // when one span lies inside another: [0,9) and [2,4) stay [0,9).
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
            // Horizontal edges never cross a row's centre line, and would make the slope division
            // below divide by zero.
            if (a.y == b.y) continue;
            // Edges are stored running downwards, with dir remembering the original direction for
            // the winding count.
            if (a.y < b.y) edges.push_back({a.x, a.y, b.x, b.y, 1});
            else edges.push_back({b.x, b.y, a.x, a.y, -1});
        }
    }
    if (edges.empty()) return {};
    // Rows and columns limited to what an Integer holds (and to `within`).
    double left = INT32_MIN, right = INT32_MAX;
    // The limits are applied while the values are still doubles, so that the conversion to Integer
    // below stays in range. With ymax at INT32_MAX the loop ends before ++y could overflow.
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
            // The top end counts and the bottom end does not, so where one edge ends and the next
            // continues downwards exactly on a row centre, the crossing is counted once.
            if (cy < e.y0 || cy >= e.y1) continue;
            xs.emplace_back(e.x0 + (cy - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0), e.dir);
        }
        std::sort(xs.begin(), xs.end());
        int wind = 0;
        for (size_t k = 0; k + 1 < xs.size(); ++k) {
            // Here wind describes the stretch between crossings k and k + 1. Two nested squares
            // drawn in the same direction cross with 1, 1, -1, -1: winding gives 1, 2, 1, all
            // inside, while alternate counts 1, 2, 3 and leaves the middle out.
            wind += fillMode == 2 ? xs[k].second : 1;
            bool in = fillMode == 2 ? wind != 0 : (wind & 1) != 0;
            if (!in) continue;
            // Pixel x is inside when its centre x + 0.5 lies in [xa, xb).
            Integer x0 = Integer(Max(left, Min(right, std::ceil(xs[k].first - 0.5))));
            // The half-open rule means neighbouring shapes share no pixel: crossings at 2.3 and
            // 4.5 give x0 = 2 and x1 = 4, since the centre 4.5 is already outside. Clamping comes
            // before the conversion to Integer.
            Integer x1 = Integer(Max(left, Min(right, std::ceil(xs[k + 1].first - 0.5))));
            if (x0 < x1) spans.push_back({y, x0, x1});
        }
    }
    return FromSpans(std::move(spans));
}

Region Region::FromEllipse(const TRect& b)
{
    // With corners as large as the box, the corner centres coincide and no straight sides remain.
    // Reversed bounds give negative sizes, which FromRoundRect turns positive.
    return FromRoundRect(b, b.Right - b.Left, b.Bottom - b.Top);
}

Region Region::FromRoundRect(const TRect& b, Integer w, Integer h)
{
    TRect r = b;
    if (r.Left > r.Right) std::swap(r.Left, r.Right);
    if (r.Top > r.Bottom) std::swap(r.Top, r.Bottom);
    // The rectangle is put in order first, because the corner sizes are limited to its width and
    // height.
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
        // Rows between the corner centres have dy = 0, hence t = 1 and full width. For a 4 by 4
        // circle at the origin, row 0 has dy = 1.5, t = 0.4375 and dx about 1.32, which keeps
        // pixels 1 and 2.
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
    // Quick answers where one side is empty or the boxes do not meet.
    if (a.Empty() || b.Empty()) {
        if (op == And) return {};
        if (op == Diff) return a;
        // For Or and Xor the result is whichever side is not empty.
        return a.Empty() ? b : a;
    }
    TRect ba = a.Box(), bb = b.Box();
    // Right and Bottom are exclusive, so boxes that only share an edge count as apart.
    bool apart = ba.Right <= bb.Left || bb.Right <= ba.Left || ba.Bottom <= bb.Top || bb.Bottom <= ba.Top;
    if (apart && op == And) return {};
    if (apart && op == Diff) return a;
    if (op == And && a.rects_.size() == 1) return b.Intersected(a.rects_[0]);
    if (op == And && b.rects_.size() == 1) return a.Intersected(b.rects_[0]);
    // The band edges of both, merged in order (each region's are already sorted).
    std::vector<Integer> ea = BandEdges(a.rects_), eb = BandEdges(b.rects_), ys(ea.size() + eb.size());
    ys.erase(std::unique(ys.begin(), std::merge(ea.begin(), ea.end(), eb.begin(), eb.end(), ys.begin())), ys.end());
    Region out;
    size_t lastStart = 0, lastCount = 0, fromA = 0, fromB = 0;
    Intervals ia, ib, iv;
    // Neither region changes between two neighbouring edges, so row ys[i] stands for the whole
    // band. Xor of squares 0..10 and 5..15 (both axes) gives [0,10) for rows 0 to 5, [0,5) and
    // [10,15) for 5 to 10, and [5,15) for 10 to 15.
    for (size_t i = 0; i + 1 < ys.size(); ++i) {
        BandIntervals(a.rects_, ys[i], fromA, ia);
        BandIntervals(b.rects_, ys[i], fromB, ib);
        CombineIntervals(ia, ib, op, iv);
        AppendBand(out.rects_, ys[i], ys[i + 1], iv, lastStart, lastCount);
    }
    return out;
}

Region Region::FromRects(std::vector<TRect> rects)
{
    // A sweep down the rows: the rectangles covering each band, merged left to right.
    std::erase_if(rects, [](const TRect& r) { return r.Left >= r.Right || r.Top >= r.Bottom; });
    if (rects.empty()) return {};
    std::sort(rects.begin(), rects.end(), [](const TRect& p, const TRect& q) { return p.Top < q.Top; });
    std::vector<Integer> ys;
    ys.reserve(2 * rects.size());
    for (const TRect& r : rects) { ys.push_back(r.Top); ys.push_back(r.Bottom); }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    Region out;
    size_t lastStart = 0, lastCount = 0, next = 0;
    // Holds pointers into rects, which must not be changed or reordered from here on.
    std::vector<const TRect*> active;
    Intervals spans, iv;
    for (size_t i = 0; i + 1 < ys.size(); ++i) {
        Integer y = ys[i];
        // Finished rectangles leave before new ones enter, so active holds exactly those covering
        // the band from y to the next edge.
        std::erase_if(active, [y](const TRect* r) { return r->Bottom <= y; });
        for (; next < rects.size() && rects[next].Top <= y; ++next) active.push_back(&rects[next]);
        spans.clear();
        for (const TRect* r : active) spans.emplace_back(r->Left, r->Right);
        std::sort(spans.begin(), spans.end());
        iv.clear();
        for (auto& [l, r] : spans) {
            if (!iv.empty() && l <= iv.back().second) iv.back().second = Max(iv.back().second, r);
            else iv.emplace_back(l, r);
        }
        AppendBand(out.rects_, y, ys[i + 1], iv, lastStart, lastCount);
    }
    return out;
}

TRect Region::Box() const
{
    if (rects_.empty()) return {};
    if (boxKnown_) return box_;
    // Band order gives the top and bottom directly; left and right can come from any band and need
    // the scan.
    TRect box{rects_.front().Left, rects_.front().Top, rects_.front().Right, rects_.back().Bottom};
    for (const TRect& r : rects_) {
        box.Left = Min(box.Left, r.Left);
        box.Right = Max(box.Right, r.Right);
    }
    box_ = box;
    boxKnown_ = true;
    return box;
}

Integer Region::Complexity() const
{
    return rects_.empty() ? 1 : rects_.size() == 1 ? 2 : 3;
}

void Region::Offset(Integer dx, Integer dy)
{
    // The kept box would still describe the old position.
    boxKnown_ = false;
    for (TRect& r : rects_) {
        r.Left += dx; r.Right += dx;
        r.Top += dy; r.Bottom += dy;
    }
}

bool Region::Contains(Integer x, Integer y) const
{
    // Skips straight to the band holding y and ends at the first rectangle that starts below it.
    for (size_t i = FirstBandBelow(y); i < rects_.size() && rects_[i].Top <= y; ++i)
        if (x >= rects_[i].Left && x < rects_[i].Right) return true;
    return false;
}

bool Region::Intersects(const TRect& q) const
{
    if (q.Left >= q.Right || q.Top >= q.Bottom) return false;
    for (size_t i = FirstBandBelow(q.Top); i < rects_.size() && rects_[i].Top < q.Bottom; ++i)
        if (Max(rects_[i].Left, q.Left) < Min(rects_[i].Right, q.Right)) return true;
    return false;
}

Region Region::Intersected(const TRect& q) const
{
    // Each band cut to the rectangle's columns; bands that become alike join.
    Region out;
    if (q.Left >= q.Right || q.Top >= q.Bottom) return out;
    size_t lastStart = 0, lastCount = 0;
    Intervals iv;
    for (size_t i = FirstBandBelow(q.Top); i < rects_.size() && rects_[i].Top < q.Bottom;) {
        Integer top = rects_[i].Top, bottom = rects_[i].Bottom;
        iv.clear();
        // Takes the whole band, including rectangles outside the columns, so that i lands on the
        // start of the next one.
        for (; i < rects_.size() && rects_[i].Top == top; ++i) {
            Integer l = Max(rects_[i].Left, q.Left), r = Min(rects_[i].Right, q.Right);
            if (l < r) iv.emplace_back(l, r);
        }
        AppendBand(out.rects_, Max(top, q.Top), Min(bottom, q.Bottom), iv, lastStart, lastCount);
    }
    return out;
}

// Returns rects_.size() when no band reaches below y, so callers check the bound first. For a row
// in a gap it gives the next band down, and callers must test Top themselves.
size_t Region::FirstBandBelow(Integer y) const
{
    // Bands are sorted and disjoint, so their bottoms rise with the index.
    return size_t(std::partition_point(rects_.begin(), rects_.end(), [y](const TRect& r) { return r.Bottom <= y; }) -
                  rects_.begin());
}

} // namespace plat
