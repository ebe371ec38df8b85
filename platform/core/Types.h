// Basic types of the runtime: integers, text, geometry, sets and the numeric helpers
// the system's modules use everywhere.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

using Integer = int32_t;
using Cardinal = uint32_t;
using LongInt = int32_t;
using LongWord = uint32_t;
using SmallInt = int16_t;
using ShortInt = int8_t;
using Int64 = int64_t;
using UInt64 = uint64_t;
using Word = uint16_t;
using Byte = uint8_t;
using Boolean = bool;
using Single = float;
using Double = double;
using Extended = double;
using TDateTime = double;       // days since 1899-12-30, time as the fraction
using AnsiChar = char;
using Char = char;
using WideChar = char16_t;

// 8-bit text is code page 936 bytes; wide text is UTF-16.
using String = std::string;
using AnsiString = std::string;
using WideString = std::u16string;

// An interface identifier (a GUID), laid out as Windows has it.
struct TGUID {
    Cardinal D1 = 0;
    Word D2 = 0, D3 = 0;
    Byte D4[8] = {};
    friend bool operator==(const TGUID&, const TGUID&) = default;
};

struct TPoint {
    Integer X = 0;
    Integer Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TSize {
    Integer cx = 0;
    Integer cy = 0;
    friend bool operator==(const TSize&, const TSize&) = default;
};

struct TRect {
    Integer Left = 0;
    Integer Top = 0;
    Integer Right = 0;
    Integer Bottom = 0;
    // Differences that wrap round (a rectangle placed near the end of the range may end
    // beyond it, as Bounds makes it), as the window system's coordinates do.
    Integer Width() const { return Integer(uint32_t(Right) - uint32_t(Left)); }
    Integer Height() const { return Integer(uint32_t(Bottom) - uint32_t(Top)); }
    TPoint TopLeft() const { return {Left, Top}; }
    TPoint BottomRight() const { return {Right, Bottom}; }
    friend bool operator==(const TRect&, const TRect&) = default;
};

inline TPoint Point(Integer x, Integer y) { return {x, y}; }
inline TRect Rect(Integer l, Integer t, Integer r, Integer b) { return {l, t, r, b}; }
// 32-bit sums and differences that wrap round, as the window system's coordinates do.
inline Integer WrapAdd(Integer a, Integer b) { return Integer(uint32_t(a) + uint32_t(b)); }
inline Integer WrapSub(Integer a, Integer b) { return Integer(uint32_t(a) - uint32_t(b)); }
inline TRect Bounds(Integer l, Integer t, Integer w, Integer h) { return {l, t, WrapAdd(l, w), WrapAdd(t, h)}; }
bool IsRectEmpty(const TRect& r);
bool EqualRect(const TRect& a, const TRect& b);
bool PtInRect(const TRect& r, const TPoint& p);
// Both return false and an empty rectangle when the result is empty.
bool IntersectRect(TRect& dst, const TRect& a, const TRect& b);
bool UnionRect(TRect& dst, const TRect& a, const TRect& b);
bool InflateRect(TRect& r, Integer dx, Integer dy);
bool OffsetRect(TRect& r, Integer dx, Integer dy);

// a * b / c with 64-bit intermediate, rounded half away from zero; -1 when c is 0.
Integer MulDiv(Integer a, Integer b, Integer c);
// MulDiv over wider values, for ranges that may span every integer (a * b within 63
// bits): rounded the same way, -1 for a zero divisor or a quotient beyond 32 bits.
Integer MulDivWide(Int64 a, Int64 b, Int64 c);
// Round half to even, as the framework's Round does; raises EInvalidOp when out of range.
Int64 Round(Extended x);
Int64 Trunc(Extended x);
Extended Frac(Extended x);
Extended Int(Extended x);

template <class T>
constexpr T Min(T a, T b) { return b < a ? b : a; }
template <class T>
constexpr T Max(T a, T b) { return a < b ? b : a; }

// A set over an enumeration with at most 64 values: one bit per ordinal.
template <class E>
class Set {
    static_assert(std::is_enum_v<E>);
public:
    constexpr Set() = default;
    constexpr Set(std::initializer_list<E> items) { for (E e : items) bits_ |= Bit(e); }
    static constexpr Set FromMask(uint64_t mask) { Set s; s.bits_ = mask; return s; }
    constexpr uint64_t Mask() const { return bits_; }
    constexpr bool Contains(E e) const { return (bits_ & Bit(e)) != 0; }
    constexpr bool Empty() const { return bits_ == 0; }
    constexpr Set& Include(E e) { bits_ |= Bit(e); return *this; }
    constexpr Set& Exclude(E e) { bits_ &= ~Bit(e); return *this; }
    constexpr Set operator+(Set o) const { return FromMask(bits_ | o.bits_); }
    constexpr Set operator-(Set o) const { return FromMask(bits_ & ~o.bits_); }
    constexpr Set operator*(Set o) const { return FromMask(bits_ & o.bits_); }
    constexpr Set operator+(E e) const { return FromMask(bits_ | Bit(e)); }
    constexpr Set operator-(E e) const { return FromMask(bits_ & ~Bit(e)); }
    constexpr Set& operator+=(Set o) { bits_ |= o.bits_; return *this; }
    constexpr Set& operator-=(Set o) { bits_ &= ~o.bits_; return *this; }
    constexpr Set& operator*=(Set o) { bits_ &= o.bits_; return *this; }
    constexpr Set& operator+=(E e) { return Include(e); }
    constexpr Set& operator-=(E e) { return Exclude(e); }
    // a <= b: every element of a is in b.
    constexpr bool operator<=(Set o) const { return (bits_ & ~o.bits_) == 0; }
    constexpr bool operator>=(Set o) const { return o <= *this; }
    friend constexpr bool operator==(Set, Set) = default;

private:
    static constexpr uint64_t Bit(E e) { return uint64_t(1) << static_cast<unsigned>(e); }
    uint64_t bits_ = 0;
};
