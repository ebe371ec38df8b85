#include "controls/UiGrafx.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Forms.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// A 32-bit bitmap selected into its own memory DC, freed with the object.
class WorkBitmap {
public:
    WorkBitmap(Integer width, Integer height, bool monochrome = false)
    {
        dc_ = CreateCompatibleDC(nullptr);
        if (monochrome) {
            bitmap_ = CreateBitmap(width, height, 1, 1, nullptr);
        } else {
            BITMAPINFO bmi{};
            bmi.bmiHeader.biWidth = width;
            bmi.bmiHeader.biHeight = -height;
            bmi.bmiHeader.biBitCount = 32;
            void* bits = nullptr;
            bitmap_ = CreateDIBSection(dc_, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
        }
        old_ = SelectObject(dc_, bitmap_);
    }
    ~WorkBitmap()
    {
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    WorkBitmap(const WorkBitmap&) = delete;
    WorkBitmap& operator=(const WorkBitmap&) = delete;
    HDC DC() const { return dc_; }
    HBITMAP Bitmap() const { return bitmap_; }

private:
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

void FillSolid(HDC dc, const TRect& r, COLORREF color)
{
    if (r.Left >= r.Right || r.Top >= r.Bottom)
        return;
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

// A colour walked in 16.16 fixed point from one colour toward another in a number of
// steps; the step truncates toward zero.
class ColorWalk {
public:
    ColorWalk(COLORREF from, COLORREF to, Integer steps)
    {
        const Integer a[3] = {GetRValue(from), GetGValue(from), GetBValue(from)};
        const Integer b[3] = {GetRValue(to), GetGValue(to), GetBValue(to)};
        for (int i = 0; i < 3; ++i) {
            value_[i] = a[i] << 16;
            step_[i] = steps > 0 ? ((b[i] << 16) - value_[i]) / steps : 0;
        }
    }
    COLORREF Color() const
    {
        return RGB(Byte(value_[0] >> 16), Byte(value_[1] >> 16), Byte(value_[2] >> 16));
    }
    void Step()
    {
        for (int i = 0; i < 3; ++i)
            value_[i] += step_[i];
    }

private:
    Integer value_[3] = {};
    Integer step_[3] = {};
};

// How many further positions a band may take in regardless of colour.
Integer BandSlack(Integer colorSteps, bool box)
{
    Integer q = colorSteps <= 8 ? colorSteps : (box ? 256 : 255) / colorSteps + 1;
    return Max(q - 1, 0);
}

// Groups consecutive positions into bands: a band grows while the colour stays the same
// or while it holds fewer than slack + 1 positions.
class Bander {
public:
    explicit Bander(Integer slack) : slack_(slack) {}
    // True when the position starts a new band (the previous one must be flushed first).
    bool Starts(COLORREF color) const
    {
        return count_ == 0 || (color != color_ && count_ >= slack_ + 1);
    }
    void Begin(COLORREF color)
    {
        color_ = color;
        count_ = 1;
    }
    void Add() { ++count_; }
    bool Open() const { return count_ > 0; }
    COLORREF Color() const { return color_; }
    void Close() { count_ = 0; }

private:
    Integer slack_;
    COLORREF color_ = 0;
    Integer count_ = 0;
};

void PolygonFill(HDC dc, const POINT* pts, Integer count, COLORREF color)
{
    HBRUSH brush = CreateSolidBrush(color);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    Polygon(dc, pts, count);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(brush);
}

} // namespace

void ShadeLinear(HDC DC, Integer X, Integer Y, Integer ColorSteps, TColor FirstColor,
                 TColor SecondColor, Integer Length)
{
    const bool alongX = X != 0;
    const Integer m = alongX ? X : Y;
    const COLORREF first = ColorToRGB(FirstColor);
    const COLORREF second = ColorToRGB(SecondColor);
    const Integer slack = BandSlack(ColorSteps, false);

    // Position p paints row (or column) p - 1; a band from position `low` to `high` is
    // the 8-pixel strip over rows low - 1 .. high - 1.
    auto paint = [&](Integer low, Integer high, COLORREF color) {
        if (alongX)
            FillSolid(DC, TRect{low - 1, 0, high, 8}, color);
        else
            FillSolid(DC, TRect{0, low - 1, 8, high}, color);
    };
    // One pass from position `from` down to `to`, starting at colour a toward b over
    // `steps` steps.
    auto pass = [&](Integer from, Integer to, COLORREF a, COLORREF b, Integer steps) {
        if (from < to)
            return;
        ColorWalk walk(a, b, steps);
        Bander band(slack);
        Integer bandHigh = from;
        for (Integer p = from; p >= to; --p) {
            COLORREF c = walk.Color();
            if (band.Starts(c)) {
                if (band.Open())
                    paint(p + 1, bandHigh, band.Color());
                band.Begin(c);
                bandHigh = p;
            } else {
                band.Add();
            }
            walk.Step();
        }
        if (band.Open())
            paint(to, bandHigh, band.Color());
    };

    if (m < 0) {
        pass(Length, 1, first, second, Length);
    } else {
        pass(m + 1, 1, first, second, m + 1);
        pass(Length, m + 2, second, first, Length - m - 1);
    }
}

void ShadeBox(HDC DC, Integer Width, Integer Height, Integer ColorSteps, TColor CentreColor,
              TColor EdgeColor, Integer InsetY, Integer InsetX)
{
    const COLORREF centre = ColorToRGB(CentreColor);
    const COLORREF edge = ColorToRGB(EdgeColor);
    if (centre == edge || Width < 5 || Height <= 4) {
        FillSolid(DC, TRect{0, 0, Width + 1, Height + 1}, edge);
        return;
    }
    const Integer f = Integer(Cardinal(Width - 1) / 2);
    const Integer g = Integer(Cardinal(Height - 1) / 2);
    const Integer x0 = f - InsetX;
    const Integer y0 = g - InsetY;
    const Integer n = Max(x0, y0) + 1;
    const Integer dx = (x0 << 16) / n;
    const Integer dy = (y0 << 16) / n;

    ColorWalk walk(centre, edge, n);
    Bander band(BandSlack(ColorSteps, true));
    Integer x = x0 << 16, y = y0 << 16;
    // The outer corner of the band being built (where the previous band ended).
    Integer bandPrevX = f + 1, bandPrevY = g + 1;
    Integer lastX = 0, lastY = 0;
    auto flush = [&]() {
        // The L-shaped strip from the band's inner corner out to (lastX, lastY).
        FillSolid(DC, TRect{lastX, lastY, f + 1, bandPrevY}, band.Color());
        FillSolid(DC, TRect{lastX, bandPrevY, bandPrevX, g + 1}, band.Color());
    };
    while (x >= 0 || y >= 0) {
        COLORREF c = walk.Color();
        if (band.Starts(c)) {
            if (band.Open()) {
                flush();
                bandPrevX = lastX;
                bandPrevY = lastY;
            }
            band.Begin(c);
        } else {
            band.Add();
        }
        lastX = x >> 16;
        lastY = y >> 16;
        x -= dx;
        y -= dy;
        walk.Step();
    }
    if (band.Open())
        flush();
}

void ShadeDiagonal(HDC DC, Integer SignedWidth, Integer Height, Integer ColorSteps,
                   TColor StopColor, TColor StartColor)
{
    const Integer W = std::abs(SignedWidth);
    const Integer H = Height;
    const bool fromLeft = SignedWidth > 0;
    const Integer d = Integer(std::sqrt(double(W) * W + double(H) * H));
    const Integer half = Max(d / 2, 1);
    const COLORREF start = ColorToRGB(fromLeft ? StartColor : StopColor);
    const COLORREF stop = ColorToRGB(fromLeft ? StopColor : StartColor);
    const Integer xEdge = fromLeft ? 0 : W;        // the starting vertical edge
    const Integer xFar = fromLeft ? W : 0;         // the opposite vertical edge
    const Integer sx = fromLeft ? 1 : -1;
    const Int64 dx = Int64(W) * 65536 / half;
    const Int64 dy = Int64(H) * 65536 / half;

    ColorWalk walk(start, stop, d + 1);
    Bander band(BandSlack(ColorSteps, false));

    // A band line is given by its end points on the two edges a sweep runs between;
    // the band's quadrilateral lies between its first and last line.
    struct Line {
        POINT a, b;
    };
    Line bandFirst{}, last{};
    auto flush = [&]() {
        POINT pts[4] = {bandFirst.a, bandFirst.b, last.b, last.a};
        PolygonFill(DC, pts, 4, band.Color());
    };
    auto step = [&](const Line& previous, const Line& line) {
        COLORREF c = walk.Color();
        if (band.Starts(c)) {
            if (band.Open())
                flush();
            band.Begin(c);
            bandFirst = previous;
        } else {
            band.Add();
        }
        last = line;
        walk.Step();
    };

    // First sweep: lines from (xEdge, y) to (x, H), from the starting bottom corner up to
    // the diagonal through the far bottom corner and the starting top corner.
    Int64 x = Int64(xEdge) << 16, y = Int64(H) << 16;
    Line previous{{xEdge, H}, {xEdge, H}};
    for (;;) {
        x += sx * dx;
        y -= dy;
        bool leaves = (fromLeft ? x >= (Int64(W) << 16) : x <= 0) || y <= 0;
        Line line = leaves ? Line{{xEdge, 0}, {xFar, H}}
                           : Line{{xEdge, Integer(y >> 16)}, {Integer(x >> 16), H}};
        step(previous, line);
        previous = line;
        if (leaves)
            break;
    }
    // The first sweep closes at the diagonal.
    if (band.Open())
        flush();
    band.Close();
    // Second sweep: lines from (x, 0) to (xFar, y), from the diagonal to the far top corner.
    x = Int64(xEdge) << 16;
    y = Int64(H) << 16;
    for (;;) {
        x += sx * dx;
        y -= dy;
        bool leaves = (fromLeft ? x >= (Int64(W) << 16) : x <= 0) || y <= 0;
        Line line = leaves ? Line{{xFar, 0}, {xFar, 0}}
                           : Line{{Integer(x >> 16), 0}, {xFar, Integer(y >> 16)}};
        step(previous, line);
        previous = line;
        if (leaves)
            break;
    }
    if (band.Open())
        flush();
}

void TileCopy(HDC DC, Integer X, Integer Y, DWORD RasterOp, Integer TileHeight, Integer TileWidth,
              Integer Height, Integer Width)
{
    // Down first: the covered block doubles with every copy.
    for (Integer h = Max(TileHeight, 1); h < Height; h *= 2)
        BitBlt(DC, X, Y + h, TileWidth, Min(h, Height - h), DC, X, Y, RasterOp);
    for (Integer w = Max(TileWidth, 1); w < Width; w *= 2)
        BitBlt(DC, X + w, Y, Min(w, Width - w), Height, DC, X, Y, RasterOp);
}

void MirrorQuarter(HDC DC, Integer X, Integer Y, DWORD RasterOp, Integer Height, Integer Width)
{
    const Integer hw = Width / 2;
    const Integer hh = Height / 2;
    StretchBlt(DC, X, Y + Height - 1, hw + 1, -hh, DC, X, Y, hw, hh, RasterOp);
    const Integer b = (hw % 2 == 1) ? 1 : 0;
    StretchBlt(DC, X + Width - 1, Y, -hw - b, Height, DC, X, Y, hw - b, Height, RasterOp);
}

void ShadeRect(TCanvas* Canvas, const TRect& R, TGradientDirection Direction, Integer ColorSteps,
               TColor StopColor, TColor StartColor)
{
    const Integer W = std::abs(R.Right - R.Left);
    const Integer H = std::abs(R.Bottom - R.Top);
    if (W == 0 || H == 0)
        return;
    WorkBitmap work(W, H);
    HDC dc = work.DC();
    SelectObject(dc, GetStockObject(NULL_PEN));
    SetROP2(dc, R2_COPYPEN);
    const COLORREF start = ColorToRGB(StartColor);
    const COLORREF stop = ColorToRGB(StopColor);

    switch (Direction) {
    case gdDiagonalUp:
    case gdDiagonalDown:
        if (start == stop)
            FillSolid(dc, TRect{0, 0, W, H}, start);
        else
            ShadeDiagonal(dc, Direction == gdDiagonalUp ? W : -W, H, ColorSteps, StopColor, StartColor);
        break;
    case gdHorizontalEnd:
        ShadeLinear(dc, 0, -1, ColorSteps, StopColor, StartColor, H);
        TileCopy(dc, 0, 0, SRCCOPY, H, 8, H, W);
        break;
    case gdHorizontalCenter:
        ShadeLinear(dc, 0, H / 2, ColorSteps, StopColor, StartColor, H);
        TileCopy(dc, 0, 0, SRCCOPY, H, 8, H, W);
        break;
    case gdVerticalEnd:
        ShadeLinear(dc, -1, 0, ColorSteps, StopColor, StartColor, W);
        TileCopy(dc, 0, 0, SRCCOPY, 8, W, H, W);
        break;
    case gdVerticalCenter:
        // ShadeLinear reads X = 0 as "along y": a one-pixel-wide rectangle, whose middle
        // is column 0, takes the end form instead, which paints that one column alike.
        ShadeLinear(dc, W / 2 > 0 ? W / 2 : -1, 0, ColorSteps, StopColor, StartColor, W);
        TileCopy(dc, 0, 0, SRCCOPY, 8, W, H, W);
        break;
    case gdHorizontalBox:
        FillSolid(dc, TRect{0, 0, W, H}, start);
        ShadeBox(dc, W, H, ColorSteps, StopColor, StartColor, 0, W / 4);
        MirrorQuarter(dc, 0, 0, SRCCOPY, H, W);
        break;
    case gdVerticalBox:
        ShadeBox(dc, W, H, ColorSteps, StopColor, StartColor, H / 4, 0);
        MirrorQuarter(dc, 0, 0, SRCCOPY, H, W);
        break;
    case gdSquareBox:
        FillSolid(dc, TRect{0, 0, W, H}, start);
        ShadeBox(dc, W, H, ColorSteps, StopColor, StartColor, 0, 0);
        MirrorQuarter(dc, 0, 0, SRCCOPY, H, W);
        break;
    case gdBigSquareBox:
        ShadeBox(dc, W, H, ColorSteps, StopColor, StartColor, H / 4, W / 4);
        MirrorQuarter(dc, 0, 0, SRCCOPY, H, W);
        break;
    }
    BitBlt(Canvas->GetHandle(), Min(R.Left, R.Right), Min(R.Top, R.Bottom), W, H, dc, 0, 0, SRCCOPY);
}

void StretchDrawTransparent(TCanvas* Canvas, TBitmap* Bitmap, const TRect& DestRect,
                            TColor TransparentColor, const TRect& SourceRect)
{
    const Integer w = DestRect.Width();
    const Integer h = DestRect.Height();
    if (w <= 0 || h <= 0 || !Bitmap || Bitmap->GetEmpty())
        return;
    HDC dest = Canvas->GetHandle();
    WorkBitmap work(w, h);
    {
        HDC src = Bitmap->GetCanvas()->GetHandle();
        SetStretchBltMode(work.DC(), COLORONCOLOR);
        StretchBlt(work.DC(), 0, 0, w, h, src, SourceRect.Left, SourceRect.Top, SourceRect.Width(),
                   SourceRect.Height(), SRCCOPY);
    }
    // The mask: 1 where the stretched picture has the transparent colour.
    WorkBitmap mask(w, h, true);
    SetBkColor(work.DC(), ColorToRGB(TransparentColor));
    BitBlt(mask.DC(), 0, 0, w, h, work.DC(), 0, 0, SRCCOPY);
    // Transparent pixels of the picture become black ...
    SetBkColor(work.DC(), RGB(0, 0, 0));
    SetTextColor(work.DC(), RGB(255, 255, 255));
    BitBlt(work.DC(), 0, 0, w, h, mask.DC(), 0, 0, SRCAND);
    // ... the destination is cleared where the picture is opaque, and the two are merged.
    COLORREF oldBk = SetBkColor(dest, RGB(255, 255, 255));
    COLORREF oldText = SetTextColor(dest, RGB(0, 0, 0));
    BitBlt(dest, DestRect.Left, DestRect.Top, w, h, mask.DC(), 0, 0, SRCAND);
    BitBlt(dest, DestRect.Left, DestRect.Top, w, h, work.DC(), 0, 0, SRCPAINT);
    SetBkColor(dest, oldBk);
    SetTextColor(dest, oldText);
}

namespace {

// Forms and custom-drawn controls repaint themselves as a whole; invalidating them
// from a child's paint would repaint forever.
bool PaintsItself(TWinControl* parent)
{
    return dynamic_cast<TCustomControl*>(parent) || dynamic_cast<TCustomForm*>(parent);
}

} // namespace

void PaintParentBackground(TControl* Control, HDC DC, bool InvalidateParent)
{
    TWinControl* parent = Control ? Control->GetParent() : nullptr;
    if (!parent)
        return;
    const bool designing = Control->GetComponentState().Contains(csDesigning);
    Integer saved = SaveDC(DC);
    POINT origin;
    GetViewportOrgEx(DC, &origin);
    SetViewportOrgEx(DC, origin.X - Control->GetLeft(), origin.Y - Control->GetTop(), nullptr);
    IntersectClipRect(DC, 0, 0, parent->GetClientWidth(), parent->GetClientHeight());
    try {
        parent->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(DC), 0);
        parent->Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
    } catch (...) {
        // A parent failing to paint at design time must not take the designer down.
        if (!designing) {
            RestoreDC(DC, saved);
            throw;
        }
    }
    RestoreDC(DC, saved);
    if (InvalidateParent && !PaintsItself(parent) && !designing)
        parent->Invalidate();
}

void PaintParentBackground(TControl* Control, TCanvas* Canvas, bool InvalidateParent)
{
    PaintParentBackground(Control, Canvas->GetHandle(), InvalidateParent);
}

TPoint ShownBufferSize(const TControl* Control, const TRect& Area)
{
    // Area's far edges in the coordinates of each parent in turn, held to its client.
    Int64 right = Area.Right, bottom = Area.Bottom, x = 0, y = 0;
    for (const TControl* c = Control; c->GetParent(); c = c->GetParent()) {
        x += c->GetLeft();
        y += c->GetTop();
        const TRect client = c->GetParent()->GetClientRect();
        right = std::min(right, Int64(client.Right) - x);
        bottom = std::min(bottom, Int64(client.Bottom) - y);
    }
    return TPoint{Integer(std::max<Int64>(0, right - Area.Left)), Integer(std::max<Int64>(0, bottom - Area.Top))};
}
