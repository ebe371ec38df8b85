/*
 * Rectangle arithmetic and conversions between integers and floating point. The rectangle
 * functions treat Right and Bottom as lying just outside, and IsRectEmpty decides for intersection
 * and union what counts as empty. MulDiv goes through MulDivWide, and Round and Trunc refuse
 * whatever an Int64 cannot hold.
 */
#include "platform/core/Types.h"

#include "platform/core/Exceptions.h"

#include <cmath>
#include <cstdlib>

bool IsRectEmpty(const TRect& r) { return r.Right <= r.Left || r.Bottom <= r.Top; }

bool EqualRect(const TRect& a, const TRect& b) { return a == b; }

bool PtInRect(const TRect& r, const TPoint& p)
{
    return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom;
}

bool IntersectRect(TRect& dst, const TRect& a, const TRect& b)
{
    // Built in a local first, so dst may be the same object as a or b.
    TRect r{Max(a.Left, b.Left), Max(a.Top, b.Top), Min(a.Right, b.Right), Min(a.Bottom, b.Bottom)};
    if (IsRectEmpty(r)) {
        dst = TRect{};
        return false;
    }
    dst = r;
    return true;
}

bool UnionRect(TRect& dst, const TRect& a, const TRect& b)
{
    if (IsRectEmpty(a))
        dst = b;
    else if (IsRectEmpty(b))
        dst = a;
    else
        dst = {Min(a.Left, b.Left), Min(a.Top, b.Top), Max(a.Right, b.Right), Max(a.Bottom, b.Bottom)};
    if (IsRectEmpty(dst)) {
        dst = TRect{};
        return false;
    }
    return true;
}

bool InflateRect(TRect& r, Integer dx, Integer dy)
{
    r = {WrapSub(r.Left, dx), WrapSub(r.Top, dy), WrapAdd(r.Right, dx), WrapAdd(r.Bottom, dy)};
    return true;
}

bool OffsetRect(TRect& r, Integer dx, Integer dy)
{
    r = {WrapAdd(r.Left, dx), WrapAdd(r.Top, dy), WrapAdd(r.Right, dx), WrapAdd(r.Bottom, dy)};
    return true;
}

Integer MulDiv(Integer a, Integer b, Integer c) { return MulDivWide(a, b, c); }

Integer MulDivWide(Int64 a, Int64 b, Int64 c)
{
    if (c == 0)
        return -1;
    Int64 num = a * b;
    bool negative = (num < 0) != (c < 0);
    // Magnitudes are taken in unsigned arithmetic, where negating the lowest Int64 is well
    // defined.
    UInt64 n = num < 0 ? UInt64(0) - UInt64(num) : UInt64(num);
    UInt64 d = c < 0 ? UInt64(0) - UInt64(c) : UInt64(c);
    // Adding half the divisor rounds halves away from zero: -5 * 1 / 2 gives (5 + 1) / 2 = 3,
    // returned as -3.
    UInt64 q = (n + d / 2) / d;
    if (q > UInt64(INT32_MAX) + (negative ? 1 : 0))
        return -1;
    return negative ? Integer(-Int64(q)) : Integer(q);
}

Int64 Round(Extended x)
{
    // The limit is 2^63; the test on the magnitude refuses -2^63 as well.
    if (!std::isfinite(x) || std::fabs(x) >= 9.2233720368547758e18)
        throw EInvalidOp();
    return Int64(std::nearbyint(x));   // the default rounding mode is half to even
}

Int64 Trunc(Extended x)
{
    if (!std::isfinite(x) || std::fabs(x) >= 9.2233720368547758e18)
        throw EInvalidOp();
    return Int64(x);
}

Extended Frac(Extended x) { return x - std::trunc(x); }

Extended Int(Extended x) { return std::trunc(x); }
