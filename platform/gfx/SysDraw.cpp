// Classic system drawing: 3-D edges, frame controls (buttons, check boxes, radio
// buttons, scroll arrows, caption buttons, menu glyphs), focus rectangles and icons, in
// the classic Windows look with the fixed system colours.
#include "platform/gfx/DeviceContext.h"

#include <algorithm>
#include <cmath>

using namespace plat;

namespace {

void Fill(HDC dc, Integer l, Integer t, Integer r, Integer b, COLORREF c)
{
    if (l >= r || t >= b) return;
    HBRUSH br = CreateSolidBrush(c);
    RECT rc{l, t, r, b};
    FillRect(dc, &rc, br);
    DeleteObject(br);
}

// One ring of an edge: top/left in `tl`, bottom/right in `br` (which owns the corners).
void Ring(HDC dc, const RECT& r, UINT sides, COLORREF tl, COLORREF br)
{
    if (sides & BF_TOP) Fill(dc, r.Left, r.Top, r.Right - 1, r.Top + 1, tl);
    if (sides & BF_LEFT) Fill(dc, r.Left, r.Top, r.Left + 1, r.Bottom - 1, tl);
    if (sides & BF_BOTTOM) Fill(dc, r.Left, r.Bottom - 1, r.Right, r.Bottom, br);
    if (sides & BF_RIGHT) Fill(dc, r.Right - 1, r.Top, r.Right, r.Bottom, br);
}

void Shrink(RECT& r, UINT sides)
{
    if (sides & BF_LEFT) ++r.Left;
    if (sides & BF_TOP) ++r.Top;
    if (sides & BF_RIGHT) --r.Right;
    if (sides & BF_BOTTOM) --r.Bottom;
}

// Pixels of a small glyph given as rows of '#' centred in r.
void Glyph(HDC dc, const RECT& r, const char* const* rows, Integer n, COLORREF c, Integer dx = 0, Integer dy = 0)
{
    Integer w = Integer(std::char_traits<char>::length(rows[0]));
    Integer x0 = r.Left + (r.Right - r.Left - w) / 2 + dx;
    Integer y0 = r.Top + (r.Bottom - r.Top - n) / 2 + dy;
    for (Integer y = 0; y < n; ++y)
        for (Integer x = 0; rows[y][x]; ++x)
            if (rows[y][x] == '#') Fill(dc, x0 + x, y0 + y, x0 + x + 1, y0 + y + 1, c);
}

// Glyphs drawn twice (white offset by one, then grey) look engraved when disabled.
void StateGlyph(HDC dc, const RECT& r, const char* const* rows, Integer n, UINT state, Integer shift)
{
    if (state & DFCS_INACTIVE) {
        Glyph(dc, r, rows, n, GetSysColor(COLOR_BTNHIGHLIGHT), shift + 1, shift + 1);
        Glyph(dc, r, rows, n, GetSysColor(COLOR_BTNSHADOW), shift, shift);
    } else {
        Glyph(dc, r, rows, n, GetSysColor(COLOR_BTNTEXT), shift, shift);
    }
}

const char* const kCheck[] = {
    "......#", ".....##", "#...###", "##.###.", "#####..", ".###...", "..#....",
};
const char* const kArrowUp[] = {"...#...", "..###..", ".#####.", "#######"};
const char* const kArrowDown[] = {"#######", ".#####.", "..###..", "...#..."};
const char* const kArrowLeft[] = {"...#", "..##", ".###", "####", ".###", "..##", "...#"};
const char* const kArrowRight[] = {"#...", "##..", "###.", "####", "###.", "##..", "#..."};
const char* const kClose[] = {
    "##....##", ".##..##.", "..####..", "...##...", "..####..", ".##..##.", "##....##",
};
const char* const kMin[] = {"......", "......", "......", "......", "......", "######", "######"};
const char* const kMax[] = {
    "#########", "#########", "#.......#", "#.......#", "#.......#", "#.......#", "#.......#", "#########",
};
const char* const kRestore[] = {
    "..######", "..######", "..#....#", "######.#", "######.#", "#....###", "#....#..", "#....#..", "######..",
};
const char* const kHelp[] = {
    ".####.", "##..##", "....##", "...##.", "..##..", "..##..", "......", "..##..",
};
const char* const kBullet[] = {".##.", "####", "####", ".##."};
const char* const kMenuArrow[] = {"#...", "##..", "###.", "####", "###.", "##..", "#..."};

void ButtonFace(HDC dc, RECT r, UINT state)
{
    UINT flags = BF_RECT | BF_MIDDLE | BF_SOFT;
    if (state & DFCS_FLAT) flags |= BF_FLAT;
    if (state & DFCS_MONO) flags |= BF_MONO;
    if (state & DFCS_TRANSPARENT) flags &= ~UINT(BF_MIDDLE);
    DrawEdge(dc, &r, (state & (DFCS_PUSHED | DFCS_CHECKED)) ? EDGE_SUNKEN : EDGE_RAISED, flags);
}

RECT SquareIn(const RECT& r)
{
    Integer s = Min(r.Right - r.Left, r.Bottom - r.Top);
    Integer l = r.Left + (r.Right - r.Left - s) / 2, t = r.Top + (r.Bottom - r.Top - s) / 2;
    return {l, t, l + s, t + s};
}

void CheckBox(HDC dc, const RECT& outer, UINT state)
{
    RECT r = SquareIn(outer);
    COLORREF face = (state & (DFCS_INACTIVE | DFCS_PUSHED)) ? GetSysColor(COLOR_BTNFACE) : GetSysColor(COLOR_WINDOW);
    if (state & DFCS_MONO) {
        Ring(dc, r, BF_RECT, GetSysColor(COLOR_WINDOWFRAME), GetSysColor(COLOR_WINDOWFRAME));
        Shrink(r, BF_RECT);
    } else if (state & DFCS_FLAT) {
        Ring(dc, r, BF_RECT, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNSHADOW));
        Shrink(r, BF_RECT);
    } else {
        DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    }
    if (!(state & DFCS_TRANSPARENT)) Fill(dc, r.Left, r.Top, r.Right, r.Bottom, face);
    if (state & DFCS_CHECKED) {
        COLORREF mark = (state & DFCS_INACTIVE) ? GetSysColor(COLOR_GRAYTEXT) : GetSysColor(COLOR_WINDOWTEXT);
        if ((state & DFCS_BUTTON3STATE) && !(state & DFCS_INACTIVE)) mark = GetSysColor(COLOR_BTNSHADOW);
        Glyph(dc, r, kCheck, 7, mark);
    }
}

void RadioButton(HDC dc, const RECT& outer, UINT state)
{
    RECT r = SquareIn(outer);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    auto ring = [&](const RECT& q, COLORREF tl, COLORREF br) {
        HPEN p1 = CreatePen(PS_SOLID, 1, tl), p2 = CreatePen(PS_SOLID, 1, br);
        SelectObject(dc, p1);
        Arc(dc, q.Left, q.Top, q.Right, q.Bottom, q.Right, q.Top, q.Left, q.Bottom);
        SelectObject(dc, p2);
        Arc(dc, q.Left, q.Top, q.Right, q.Bottom, q.Left, q.Bottom, q.Right, q.Top);
        SelectObject(dc, GetStockObject(NULL_PEN));
        DeleteObject(p1);
        DeleteObject(p2);
    };
    COLORREF face = (state & (DFCS_INACTIVE | DFCS_PUSHED)) ? GetSysColor(COLOR_BTNFACE) : GetSysColor(COLOR_WINDOW);
    if (!(state & DFCS_TRANSPARENT)) {
        HBRUSH b = CreateSolidBrush(face);
        SelectObject(dc, b);
        Ellipse(dc, r.Left + 1, r.Top + 1, r.Right, r.Bottom);
        SelectObject(dc, GetStockObject(NULL_BRUSH));
        DeleteObject(b);
    }
    if (state & (DFCS_MONO | DFCS_FLAT)) {
        COLORREF c = (state & DFCS_MONO) ? GetSysColor(COLOR_WINDOWFRAME) : GetSysColor(COLOR_BTNSHADOW);
        ring(r, c, c);
    } else {
        ring(r, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
        RECT in{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
        ring(in, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT));
    }
    if (state & DFCS_CHECKED) {
        COLORREF c = (state & DFCS_INACTIVE) ? GetSysColor(COLOR_GRAYTEXT) : GetSysColor(COLOR_WINDOWTEXT);
        Glyph(dc, r, kBullet, 4, c);
    }
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
}

} // namespace

namespace {

// The colours of an edge: the outer and inner borders (top/left and bottom/right
// colours each) and the face.
struct EdgeColours {
    struct Pair { COLORREF tl = 0, br = 0; bool on = false; };
    Pair outer, inner;
    COLORREF face = 0;
};

EdgeColours ColoursOf(UINT edge, UINT flags)
{
    EdgeColours c;
    COLORREF light = GetSysColor(COLOR_3DLIGHT), hilite = GetSysColor(COLOR_BTNHIGHLIGHT);
    COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), dark = GetSysColor(COLOR_3DDKSHADOW);
    c.face = GetSysColor(COLOR_BTNFACE);
    if (flags & BF_MONO) {
        COLORREF frame = GetSysColor(COLOR_WINDOWFRAME), window = GetSysColor(COLOR_WINDOW);
        c.outer = {frame, frame, (edge & BDR_OUTER) != 0};
        c.inner = {window, window, (edge & BDR_INNER) != 0};
        c.face = window;
    } else if (flags & BF_FLAT) {
        c.outer = {shadow, shadow, (edge & BDR_OUTER) != 0};
        c.inner = {c.face, c.face, (edge & BDR_INNER) != 0};
    } else {
        bool soft = flags & BF_SOFT;
        if (edge & BDR_RAISEDOUTER) c.outer = {soft ? hilite : light, dark, true};
        else if (edge & BDR_SUNKENOUTER) c.outer = {soft ? dark : shadow, hilite, true};
        if (edge & BDR_RAISEDINNER) c.inner = {soft ? light : hilite, shadow, true};
        else if (edge & BDR_SUNKENINNER) c.inner = {soft ? shadow : dark, light, true};
    }
    return c;
}

// A diagonal edge. The side flags name the corner the line ends at (BF_TOP: a top
// corner, else a bottom one; BF_RIGHT: a right corner, else a left one); it starts at
// the opposite corner. As on the sides of a rectangle traced clockwise, the middle lies
// to the right of the line's direction, and a line going up takes the top/left colours
// (like a left side), a line going down the bottom/right ones (like a right side). The
// inner border runs one pixel towards the middle; BF_MIDDLE fills the triangle beyond
// it; BF_ADJUST moves in the two sides that meet at the corner cut off by the line.
void DiagonalEdge(HDC dc, RECT* rect, const EdgeColours& c, UINT flags)
{
    RECT r = *rect;
    Integer w = r.Right - r.Left, h = r.Bottom - r.Top;
    if (w <= 0 || h <= 0) return;
    bool endTop = flags & BF_TOP, endRight = flags & BF_RIGHT;
    // Right of the direction of travel: right of the line when it goes up, left of it
    // when it goes down.
    bool up = endTop, middleRight = up;
    Integer x0 = endRight ? r.Left : r.Right - 1, y0 = endTop ? r.Bottom - 1 : r.Top;
    Integer x1 = endRight ? r.Right - 1 : r.Left, y1 = endTop ? r.Top : r.Bottom - 1;
    // The line's pixels, from corner to corner inclusive, one per row and per column.
    Integer steps = Max(w, h) - 1;
    std::vector<TPoint> line;
    for (Integer i = 0; i <= steps; ++i) {
        Integer x = steps ? x0 + Integer(std::lround(double(i) * (x1 - x0) / steps)) : x0;
        Integer y = steps ? y0 + Integer(std::lround(double(i) * (y1 - y0) / steps)) : y0;
        line.push_back({x, y});
    }
    Integer shift = middleRight ? 1 : -1;
    Integer drawn = 0;
    for (const EdgeColours::Pair* p : {&c.outer, &c.inner}) {
        if (!p->on) continue;
        COLORREF colour = up ? p->tl : p->br;
        for (const TPoint& q : line) {
            Integer x = q.X + shift * drawn;
            if (x >= r.Left && x < r.Right) Fill(dc, x, q.Y, x + 1, q.Y + 1, colour);
        }
        ++drawn;
    }
    if (flags & BF_MIDDLE) {
        // Per row, everything beyond the last border towards the middle.
        for (Integer y = r.Top; y < r.Bottom; ++y) {
            Integer lo = r.Right, hi = r.Left - 1;
            for (const TPoint& q : line)
                if (q.Y == y) {
                    lo = Min(lo, q.X + shift * Max(drawn - 1, 0));
                    hi = Max(hi, q.X + shift * Max(drawn - 1, 0));
                }
            if (hi < lo) continue;
            // Without borders the line's own pixels belong to the middle.
            if (middleRight) Fill(dc, drawn ? hi + 1 : lo, y, r.Right, y + 1, c.face);
            else Fill(dc, r.Left, y, drawn ? lo : hi + 1, y + 1, c.face);
        }
    }
    if (flags & BF_ADJUST) {
        // The cut-off corner is the one the middle faces away from.
        if (middleRight) rect->Left += drawn;
        else rect->Right -= drawn;
        if (endRight) rect->Top += drawn;
        else rect->Bottom -= drawn;
    }
}

} // namespace

BOOL DrawEdge(HDC dc, RECT* rect, UINT edge, UINT flags)
{
    DeviceContext* d = DCOf(dc);
    if (!d || !rect) return false;
    d->Note("DrawEdge", {rect->Left, rect->Top, rect->Right, rect->Bottom, Int64(edge), Int64(flags)});
    DeviceContext::QuietScope quiet(*d);
    EdgeColours c = ColoursOf(edge, flags);
    if (flags & BF_DIAGONAL) {
        DiagonalEdge(dc, rect, c, flags);
        return true;
    }
    RECT r = *rect;
    UINT sides = flags & BF_RECT;
    if (c.outer.on) {
        Ring(dc, r, sides, c.outer.tl, c.outer.br);
        Shrink(r, sides);
    }
    if (c.inner.on) {
        Ring(dc, r, sides, c.inner.tl, c.inner.br);
        Shrink(r, sides);
    }
    if (flags & BF_MIDDLE) Fill(dc, r.Left, r.Top, r.Right, r.Bottom, c.face);
    if (flags & BF_ADJUST) *rect = r;
    return true;
}

BOOL DrawFrameControl(HDC dc, RECT* rect, UINT type, UINT state)
{
    DeviceContext* d = DCOf(dc);
    if (!d || !rect) return false;
    d->Note("DrawFrameControl", {rect->Left, rect->Top, rect->Right, rect->Bottom, Int64(type), Int64(state)});
    DeviceContext::QuietScope quiet(*d);
    RECT r = *rect;
    Integer shift = (state & DFCS_PUSHED) ? 1 : 0;
    switch (type) {
    case DFC_BUTTON:
        if (state & DFCS_BUTTONPUSH) ButtonFace(dc, r, state);
        else if (state & (DFCS_BUTTONRADIO | DFCS_BUTTONRADIOIMAGE | DFCS_BUTTONRADIOMASK)) RadioButton(dc, r, state);
        else CheckBox(dc, r, state);
        return true;
    case DFC_SCROLL: {
        ButtonFace(dc, r, state & ~UINT(DFCS_CHECKED));
        UINT kind = state & 0xFF;
        const char* const* g = kArrowDown;
        Integer n = 4;
        if (kind == DFCS_SCROLLUP) g = kArrowUp;
        else if (kind == DFCS_SCROLLLEFT) { g = kArrowLeft; n = 7; }
        else if (kind == DFCS_SCROLLRIGHT) { g = kArrowRight; n = 7; }
        StateGlyph(dc, r, g, n, state, shift);
        return true;
    }
    case DFC_CAPTION: {
        ButtonFace(dc, r, state & ~UINT(DFCS_CHECKED));
        switch (state & 0xFF) {
        case DFCS_CAPTIONCLOSE: StateGlyph(dc, r, kClose, 7, state, shift); break;
        case DFCS_CAPTIONMIN: StateGlyph(dc, r, kMin, 7, state, shift); break;
        case DFCS_CAPTIONMAX: StateGlyph(dc, r, kMax, 8, state, shift); break;
        case DFCS_CAPTIONRESTORE: StateGlyph(dc, r, kRestore, 9, state, shift); break;
        case DFCS_CAPTIONHELP: StateGlyph(dc, r, kHelp, 8, state, shift); break;
        default: return false;
        }
        return true;
    }
    case DFC_MENU: {
        // Menu glyphs are black on white, to be used as masks.
        Fill(dc, r.Left, r.Top, r.Right, r.Bottom, RGB(255, 255, 255));
        switch (state & 0xFF) {
        case DFCS_MENUCHECK: Glyph(dc, r, kCheck, 7, 0); break;
        case DFCS_MENUBULLET: Glyph(dc, r, kBullet, 4, 0); break;
        case DFCS_MENUARROW: Glyph(dc, r, kMenuArrow, 7, 0); break;
        default: return false;
        }
        return true;
    }
    default:
        return false;
    }
}

BOOL DrawFocusRect(HDC dc, const RECT* r)
{
    DeviceContext* d = DCOf(dc);
    if (!d || !r) return false;
    d->Note("DrawFocusRect", {r->Left, r->Top, r->Right, r->Bottom});
    // A 50% checker (monochrome, so drawn in the text and background colours) XORed
    // onto the one-pixel frame.
    // The dots sit where x + y is even in logical pixels, so that a mirroring mapping
    // mirrors them too: turned round, logical pixel x lies at device o - 1 - x.
    static const BYTE checker[16] = {0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0};
    static const BYTE shifted[16] = {0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0};
    TPoint o = d->ToDevice(0, 0), one = d->ToDevice(1, 1);
    bool odd = ((one.X < o.X) && ((o.X - 1) & 1)) != ((one.Y < o.Y) && ((o.Y - 1) & 1));
    HBITMAP bm = CreateBitmap(8, 8, 1, 1, odd ? shifted : checker);
    HBRUSH brush = CreatePatternBrush(bm);
    TRect q = d->ToDevice(*r);
    // A mirroring mapping turns the rectangle round.
    if (q.Left > q.Right) std::swap(q.Left, q.Right);
    if (q.Top > q.Bottom) std::swap(q.Top, q.Bottom);
    Region frame = Region::Combine(Region(q), Region(TRect{q.Left + 1, q.Top + 1, q.Right - 1, q.Bottom - 1}),
                                   Region::Diff);
    d->FillRegion(frame, BrushOf(brush), PATINVERT);
    DeleteObject(brush);
    DeleteObject(bm);
    return true;
}

BOOL DrawIconEx(HDC dc, Integer x, Integer y, HICON icon, Integer w, Integer h, UINT, HBRUSH flickerFree, UINT flags)
{
    auto* ic = Lookup<IconObj>(icon, ObjKind::Icon);
    DeviceContext* d = DCOf(dc);
    if (!ic || !d) return false;
    BitmapObj* mask = BitmapOf(ic->info.hbmMask);
    BitmapObj* color = BitmapOf(ic->info.hbmColor);
    Integer iw = mask->width, ih = color ? color->height : mask->height / 2;
    if (w == 0) w = (flags & DI_DEFAULTSIZE) ? 32 : iw;
    if (h == 0) h = (flags & DI_DEFAULTSIZE) ? 32 : ih;
    if ((flags & DI_NORMAL) == 0) flags |= DI_NORMAL;
    if (DrawCall* c = d->Note("DrawIconEx", {x, y, w, h, Int64(flags)})) {
        c->objects = {CopyForRecord(*mask), color ? CopyForRecord(*color) : nullptr};
        if (BrushObj* b = BrushOf(flickerFree)) c->objects.push_back(CopyForRecord(*b));
    }
    DeviceContext::QuietScope quiet(*d);
    HDC target = dc;
    HDC buffer = nullptr;
    HBITMAP bufferBm = nullptr;
    HGDIOBJ oldBuffer = nullptr;
    Integer tx = x, ty = y;
    if (flickerFree) {
        // Drawn on a brush-filled buffer first, then copied.
        buffer = CreateCompatibleDC(dc);
        bufferBm = NewBitmap(w, h, 32, false);
        oldBuffer = SelectObject(buffer, bufferBm);
        RECT all{0, 0, w, h};
        FillRect(buffer, &all, flickerFree);
        target = buffer;
        tx = ty = 0;
    }
    HDC src = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(src, ic->info.hbmMask);
    COLORREF oldText = SetTextColor(target, 0), oldBk = SetBkColor(target, RGB(255, 255, 255));
    Integer oldMode = SetStretchBltMode(target, COLORONCOLOR);
    bool both = (flags & DI_NORMAL) == DI_NORMAL;
    if (flags & DI_MASK) StretchBlt(target, tx, ty, w, h, src, 0, 0, iw, ih, both ? SRCAND : SRCCOPY);
    if (flags & DI_IMAGE) {
        if (color) {
            SelectObject(src, ic->info.hbmColor);
            StretchBlt(target, tx, ty, w, h, src, 0, 0, iw, ih, both ? SRCINVERT : SRCCOPY);
        } else {
            StretchBlt(target, tx, ty, w, h, src, 0, ih, iw, ih, both ? SRCINVERT : SRCCOPY);
        }
    }
    SetStretchBltMode(target, oldMode);
    SetTextColor(target, oldText);
    SetBkColor(target, oldBk);
    SelectObject(src, old);
    DeleteDC(src);
    if (buffer) {
        BitBlt(dc, x, y, w, h, buffer, 0, 0, SRCCOPY);
        SelectObject(buffer, oldBuffer);
        DeleteObject(bufferBm);
        DeleteDC(buffer);
    }
    return true;
}

BOOL DrawIcon(HDC dc, Integer x, Integer y, HICON icon)
{
    return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE);
}

Integer plat::DrawDisabledText(HDC dc, const char* text, Integer count, RECT* r, UINT format)
{
    if (!DCOf(dc) || !r) return 0;
    Integer oldMode = SetBkMode(dc, TRANSPARENT);
    COLORREF oldColor = SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
    Integer result = 0;
    if (format & DT_CALCRECT) {
        result = DrawText(dc, text, count, r, format);
    } else {
        RECT shifted = *r;
        OffsetRect(shifted, 1, 1);
        DrawText(dc, text, count, &shifted, format);
        SetTextColor(dc, GetSysColor(COLOR_BTNSHADOW));
        result = DrawText(dc, text, count, r, format);
    }
    SetTextColor(dc, oldColor);
    SetBkMode(dc, oldMode);
    return result;
}
