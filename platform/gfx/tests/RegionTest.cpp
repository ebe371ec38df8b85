// Regions: construction, combination, queries and clipping of drawing.
#include "platform/gfx/Gdi.h"
#include "platform/gfx/Region.h"
#include "platform/gfx/testing/PictureTest.h"

#include <gtest/gtest.h>

#include <bitset>
#include <random>

namespace {

using plat::test::Legend;
using plat::test::Snapshot;
using plat::test::ToAscii;

// The clipping test paints with the stock white and black brushes alone, so these two entries name
// every colour its surface can hold.
const Legend kBlackWhite = {{'.', RGB(255, 255, 255)}, {'#', RGB(0, 0, 0)}};

// Which of the points of a 6x6 grid a region contains, as a pixel table.
std::string Membership(HRGN rgn, Integer w = 6, Integer h = 6)
{
    // Rows go from top to bottom, each closed by a newline. The right and bottom edges of a region
    // lie outside it, so a rectangle (0, 0, 4, 4) gives "####.." on rows 0 to 3 and "......" on
    // rows 4 and 5.
    std::string s;
    for (Integer y = 0; y < h; ++y) {
        for (Integer x = 0; x < w; ++x) s += PtInRegion(rgn, x, y) ? '#' : '.';
        s += '\n';
    }
    return s;
}

// Regions on a 24x24 field against a plain pixel set: every operation gives the pixels
// the set arithmetic gives, in one canonical form whatever way the region was built.
using Pixels = std::bitset<24 * 24>;

// Marks pixel (x, y) as bit y * 24 + x, taking Right and Bottom as exclusive. Rectangles must stay
// within 0 to 24: an x of 24 would land on the next row's first bit without any error. Overlapping
// rectangles set the same bit twice unnoticed, so this shows the area covered, not how it is
// divided.
Pixels PixelsOf(const plat::Region& r)
{
    Pixels p;
    for (const TRect& q : r.Rects())
        for (Integer y = q.Top; y < q.Bottom; ++y)
            for (Integer x = q.Left; x < q.Right; ++x) p.set(size_t(y * 24 + x));
    return p;
}

TEST(GfxRegion, OperationsAgreeWithPixelSets)
{
    // The fixed seed repeats the same shapes in every run, so the round number printed with a
    // failure is enough to find its case again.
    std::mt19937 rng(59);
    // Values run from 0 to 24. The 24 is needed as an exclusive edge, without which the last row
    // and column would stay uncovered.
    auto coord = [&] { return Integer(rng() % 25); };
    auto randomRects = [&](size_t n) {
        std::vector<TRect> v;
        for (size_t i = 0; i < n; ++i) {
            // Corners come in any order and are sorted below: l = 17, r = 5 becomes Left 5, Right
            // 17. Equal values give a rectangle without area, which must add nothing to the
            // region.
            Integer l = coord(), r = coord(), t = coord(), b = coord();
            v.push_back({Min(l, r), Min(t, b), Max(l, r), Max(t, b)});
        }
        return v;
    };
    auto unionOneByOne = [](const std::vector<TRect>& v) {
        plat::Region r;
        for (const TRect& q : v) r = plat::Region::Combine(r, plat::Region(q), plat::Region::Or);
        return r;
    };
    for (int round = 0; round < 300; ++round) {
        std::vector<TRect> ra = randomRects(1 + rng() % 8), rb = randomRects(1 + rng() % 8);
        plat::Region a = plat::Region::FromRects(ra), b = unionOneByOne(rb);
        // This compares the regions themselves, not their pixels, so building all at once and
        // joining one by one must end in the same form. It asserts because the remaining checks of
        // the round rest on it.
        ASSERT_EQ(a, unionOneByOne(ra)) << round;
        ASSERT_EQ(b, plat::Region::FromRects(rb)) << round;
        Pixels pa = PixelsOf(a), pb = PixelsOf(b);
        EXPECT_EQ(PixelsOf(plat::Region::Combine(a, b, plat::Region::And)), pa & pb) << round;
        EXPECT_EQ(PixelsOf(plat::Region::Combine(a, b, plat::Region::Or)), pa | pb) << round;
        EXPECT_EQ(PixelsOf(plat::Region::Combine(a, b, plat::Region::Xor)), pa ^ pb) << round;
        // Diff depends on the order of its operands: it keeps what a has and b lacks.
        EXPECT_EQ(PixelsOf(plat::Region::Combine(a, b, plat::Region::Diff)), pa & ~pb) << round;
        // Cutting to a rectangle is the same as combining with it.
        const TRect q = randomRects(1)[0];
        EXPECT_EQ(a.Intersected(q), plat::Region::Combine(a, plat::Region(q), plat::Region::And)) << round;
        // When q has no area its pixel set is empty, so Intersects must answer false even if q
        // lies inside the region.
        bool meets = (PixelsOf(plat::Region(q)) & pa).any();
        EXPECT_EQ(a.Intersects(q), meets) << round;
        for (Integer k = 0; k < 8; ++k) {
            Integer x = Integer(rng() % 24), y = Integer(rng() % 24);
            EXPECT_EQ(a.Contains(x, y), pa.test(size_t(y * 24 + x))) << round;
        }
        // Rectangles without area can leave the region empty, and then there are no pixels for a
        // box to touch.
        if (!a.Empty()) {
            TRect box = a.Box();
            Pixels inBox = PixelsOf(plat::Region(box));
            EXPECT_EQ(pa & ~inBox, Pixels()) << round;
            // Strips one pixel thick along the inside of each side must all meet the region. With
            // no pixel outside the box, this proves that it is the smallest one: a box from 3 to 9
            // is probed at columns 3 and 8.
            for (const TRect& edge : {TRect{box.Left, box.Top, box.Left + 1, box.Bottom},
                                      TRect{box.Right - 1, box.Top, box.Right, box.Bottom},
                                      TRect{box.Left, box.Top, box.Right, box.Top + 1},
                                      TRect{box.Left, box.Bottom - 1, box.Right, box.Bottom}})
                EXPECT_TRUE(a.Intersects(edge)) << round;
        }
    }
}

TEST(GfxRegion, CombineModes)
{
    struct Case { Integer mode; Integer result; const char* expected; };
    // The 4x4 squares share the 2x2 pixels at columns and rows 2 and 3. AND keeps just those, XOR
    // drops them, and DIFF leaves an L shape, which takes more than one rectangle and so counts as
    // complex. COPY returns the first square and ignores the second.
    const Case cases[] = {
        {RGN_AND, SIMPLEREGION, "......\n......\n..##..\n..##..\n......\n......\n"},
        {RGN_OR, COMPLEXREGION, "####..\n####..\n######\n######\n..####\n..####\n"},
        {RGN_XOR, COMPLEXREGION, "####..\n####..\n##..##\n##..##\n..####\n..####\n"},
        {RGN_DIFF, COMPLEXREGION, "####..\n####..\n##....\n##....\n......\n......\n"},
        {RGN_COPY, SIMPLEREGION, "####..\n####..\n####..\n####..\n......\n......\n"},
    };
    for (const Case& c : cases) {
        HRGN a = CreateRectRgn(0, 0, 4, 4);
        HRGN b = CreateRectRgn(2, 2, 6, 6);
        // CombineRgn writes into an existing region, so the destination has to be created first,
        // here without area.
        HRGN dst = CreateRectRgn(0, 0, 0, 0);
        EXPECT_EQ(CombineRgn(dst, a, b, c.mode), c.result) << c.mode;
        EXPECT_EQ(Membership(dst), c.expected) << c.mode;
        DeleteObject(a);
        DeleteObject(b);
        DeleteObject(dst);
    }
}

TEST(GfxRegion, ShapesAndQueries)
{
    // A frame drawn the same way round as its outer square: a hole only under ALTERNATE.
    const POINT pts[] = {{0, 0}, {6, 0}, {6, 6}, {0, 6}, {0, 0}, {2, 2}, {4, 2}, {4, 4}, {2, 4}, {2, 2}};
    // Going right from (3, 3) crosses x = 4 and x = 6. Two crossings are even, so ALTERNATE leaves
    // a hole; both edges run downwards, so WINDING counts 2 and fills it. The line joining the
    // squares is travelled once each way and encloses nothing.
    HRGN alt = CreatePolygonRgn(pts, 10, ALTERNATE);
    HRGN wind = CreatePolygonRgn(pts, 10, WINDING);
    EXPECT_EQ(Membership(alt), "######\n######\n##..##\n##..##\n######\n######\n");
    EXPECT_EQ(Membership(wind), "######\n######\n######\n######\n######\n######\n");
    EXPECT_FALSE(EqualRgn(alt, wind));
    HRGN square = CreateRectRgn(0, 0, 6, 6);
    EXPECT_TRUE(EqualRgn(square, wind));

    RECT box;
    HRGN ellipse = CreateEllipticRgn(0, 0, 6, 4);
    EXPECT_EQ(GetRgnBox(ellipse, &box), COMPLEXREGION);
    EXPECT_EQ(box, Rect(0, 0, 6, 4));
    EXPECT_TRUE(PtInRegion(ellipse, 3, 2));
    EXPECT_FALSE(PtInRegion(ellipse, 0, 0));
    // The ellipse now spans (10, 10) to (16, 14) with its middle at (13, 12), inside the probe.
    // The other rectangle ends where the moved box begins, though it would have met the ellipse
    // before the move.
    EXPECT_EQ(OffsetRgn(ellipse, 10, 10), COMPLEXREGION);
    RECT probe{12, 11, 14, 13};
    EXPECT_TRUE(RectInRegion(ellipse, &probe));
    RECT outside{0, 0, 10, 10};
    EXPECT_FALSE(RectInRegion(ellipse, &outside));

    HRGN round = CreateRoundRectRgn(0, 0, 6, 6, 4, 4);
    EXPECT_FALSE(PtInRegion(round, 0, 0));
    EXPECT_TRUE(PtInRegion(round, 0, 3));
    EXPECT_TRUE(PtInRegion(round, 3, 0));

    HRGN empty = CreateRectRgn(3, 3, 3, 8);
    EXPECT_EQ(GetRgnBox(empty, &box), NULLREGION);
    // AND needs two sources, so a null second one is an error. The destination handle stays valid
    // and is deleted with the others.
    EXPECT_EQ(CombineRgn(empty, alt, nullptr, RGN_AND), ERROR);
    for (HRGN r : {alt, wind, square, ellipse, round, empty}) EXPECT_TRUE(DeleteObject(r));
}

TEST(GfxRegion, ClippingLimitsDrawing)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bm = CreateCompatibleBitmap(nullptr, 6, 4);
    SelectObject(dc, bm);
    RECT all{0, 0, 6, 4};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));

    HRGN clip = CreateRectRgn(1, 0, 5, 4);
    // The DC takes a copy of the region, so the handle stays the test's own and can receive the
    // clip region further down.
    SelectClipRgn(dc, clip);
    ExcludeClipRect(dc, 2, 1, 4, 3);
    // GetClipBox overwrites the rectangle, and the black fill below uses the new one. That box
    // still spans the hole, so only the clip region keeps the hole white.
    EXPECT_EQ(GetClipBox(dc, &all), COMPLEXREGION);
    EXPECT_EQ(all, Rect(1, 0, 5, 4));
    RECT hole{2, 1, 4, 3};
    EXPECT_FALSE(RectVisible(dc, &hole));
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(ToAscii(Snapshot(dc), kBlackWhite), ".####.\n.#..#.\n.#..#.\n.####.\n");

    // The clip region is in device coordinates; GetClipBox answers in logical ones.
    SetViewportOrgEx(dc, 1, 0, nullptr);
    GetClipBox(dc, &all);
    EXPECT_EQ(all, Rect(0, 0, 4, 4));
    EXPECT_EQ(GetClipRgn(dc, clip), 1);
    // The handle now holds the DC's current clip region, including the exclusion that was never
    // made on the handle itself.
    EXPECT_FALSE(PtInRegion(clip, 2, 1));
    SelectClipRgn(dc, nullptr);
    EXPECT_EQ(GetClipRgn(dc, clip), 0);

    // FrameRgn paints the inner border of the region.
    SetViewportOrgEx(dc, 0, 0, nullptr);
    RECT whole{0, 0, 6, 4};
    FillRect(dc, &whole, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HRGN frame = CreateRectRgn(0, 0, 5, 4);
    // The 2 is the thickness of the upright sides and the 1 that of the level ones, so a middle
    // row reads "##.##" and column 5, outside the region, stays white.
    FrameRgn(dc, frame, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)), 2, 1);
    EXPECT_EQ(ToAscii(Snapshot(dc), kBlackWhite), "#####.\n##.##.\n##.##.\n#####.\n");
    DeleteObject(frame);
    DeleteObject(clip);
    // The DC goes first, because a bitmap cannot be deleted while it is selected into one.
    DeleteDC(dc);
    DeleteObject(bm);
}

} // namespace
