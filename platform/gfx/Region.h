// Regions as sorted lists of non-overlapping rectangles grouped in horizontal bands
// (equal top and bottom within a band, sorted by left): the form clipping and the
// region functions work on.
#pragma once

#include "platform/core/Types.h"

#include <vector>

namespace plat {

class Region {
public:
    Region() = default;
    explicit Region(const TRect& r);
    // Pixel centres inside the polygons under ALTERNATE (1) or WINDING (2) filling;
    // with `within`, only those inside that rectangle (the work then follows its size,
    // not the polygons').
    static Region FromPolygons(const std::vector<std::vector<TPoint>>& polys, int fillMode,
                               const TRect* within = nullptr);
    // The same with fractional vertices (pixel centres at x + 0.5, y + 0.5).
    struct PointF { double x, y; };
    static Region FromPolygonsF(const std::vector<std::vector<PointF>>& polys, int fillMode,
                                const TRect* within = nullptr);
    static Region FromEllipse(const TRect& bounds);
    static Region FromRoundRect(const TRect& bounds, Integer w, Integer h);
    // One pixel row per span: y, x0 (inclusive), x1 (exclusive).
    struct Span { Integer y, x0, x1; };
    static Region FromSpans(std::vector<Span> spans);
    // The union of rectangles, built in one sweep (the rectangles may overlap).
    static Region FromRects(std::vector<TRect> rects);

    enum Op { And = 1, Or = 2, Xor = 3, Diff = 4 };
    static Region Combine(const Region& a, const Region& b, Op op);

    bool Empty() const { return rects_.empty(); }
    const std::vector<TRect>& Rects() const { return rects_; }
    // The bounding box (kept once computed).
    TRect Box() const;
    // NULLREGION, SIMPLEREGION or COMPLEXREGION.
    Integer Complexity() const;
    void Offset(Integer dx, Integer dy);
    bool Contains(Integer x, Integer y) const;
    bool Intersects(const TRect& r) const;
    Region Intersected(const TRect& r) const;
    friend bool operator==(const Region& a, const Region& b) { return a.rects_ == b.rects_; }

    // Calls f(x0, x1) for each part of row y between x0 and x1 (exclusive) inside.
    template <class F>
    void ClipRow(Integer y, Integer x0, Integer x1, F&& f) const
    {
        for (size_t i = FirstBandBelow(y); i < rects_.size() && rects_[i].Top <= y; ++i) {
            Integer a = Max(x0, rects_[i].Left), b = Min(x1, rects_[i].Right);
            if (a < b) f(a, b);
        }
    }

    // The index of the first rectangle whose band reaches below row y (the rectangles
    // come band by band, top to bottom, each band's from left to right).
    size_t FirstBandBelow(Integer y) const;

private:
    std::vector<TRect> rects_;
    mutable TRect box_;
    mutable bool boxKnown_ = false;
};

} // namespace plat
