// Painting: update regions, WM_PAINT and WM_ERASEBKGND, device contexts on windows
// (client, whole window, the screen), scrolling window contents, locked windows, and
// the default drawing of the non-client area (frames, captions, scroll bars).
#include "platform/gfx/DeviceContext.h"
#include "platform/ui/Backend.h"
#include "platform/ui/WindowImpl.h"

#include <algorithm>
#include <map>
#include <optional>

namespace plat {
namespace {

// One shared record, reached through P(). ReleasePaintResources and ResetPaintState each empty a
// different part of it.
struct PaintState {
    // MakeWindowDC adds an entry and ReleaseDC takes it out. An entry with a null window is a DC
    // that outlived its window: it draws nothing but still has to be released.
    std::map<HDC, HWND> windowDCs;   // DCs handed out on windows
    // The window named in LockWindowUpdate, null when there is none; one window at a time can hold
    // the lock.
    HWND locked = nullptr;
    // The screen DC: a DC the size of the screen that records what is drawn on it, so
    // the drawing is played again on the windows under it when the DC is released.
    HDC screenDC = nullptr;
    Integer screenUses = 0;          // GetDC(0) not released yet
    Integer screenSaved = 0;         // the SaveDC level the screen DC goes back to
    // Keyed by COLOR_* index and filled on demand by SysColorBrush. A brush keeps the colour it
    // was made with until ReleasePaintResources empties the map.
    std::map<Integer, HBRUSH> sysBrushes;
    HFONT captionFont = nullptr;
    HBRUSH trackBrush = nullptr;
};

// The static is built on the first call, so the state can be used whatever order other statics are
// initialised in.
PaintState& P()
{
    static PaintState p;
    return p;
}

// Gives a copy of the region; a handle that is no region counts as an empty one.
Region ToRegion(HRGN rgn)
{
    RegionObj* r = RegionOf(rgn);
    return r ? r->rgn : Region();
}

void StoreRegion(HRGN target, const Region& rgn)
{
    if (RegionObj* r = RegionOf(target)) r->rgn = rgn;
}

// The lock covers the locked window and its descendants at any depth.
bool IsLockedFor(const Window* w)
{
    HWND locked = P().locked;
    if (!locked) return false;
    return w->handle == locked || IsChild(locked, w->handle);
}

Region ClientRegion(const Window* w) { return Region(Bounds(0, 0, w->client.Width(), w->client.Height())); }

// Paints at once by sending WM_PAINT instead of waiting for the queue. A handler may destroy
// windows, so after each message the window is looked up again by its handle and the old pointer
// is not used.
void PaintNow(Window* w, bool allChildren)
{
    HWND h = w->handle;
    if (!w->update.Empty() || w->ncPaint || w->internalPaint || w->erase) {
        if (IsShowing(w)) {
            SendMessage(h, WM_PAINT, 0, 0);
            if (Window* again = WindowOf(h)) {
                // A handler that never called BeginPaint leaves the update region and the frame
                // mark set, and NextWindowToPaint would return the same window again and again.
                // Clearing both here ends that.
                if (!again->update.Empty()) ValidateRect(h, nullptr);
                again->ncPaint = false;
            }
        }
    }
    if (!allChildren) return;
    Window* again = WindowOf(h);
    if (!again) return;
    // Handles are collected first because painting one child may create, destroy or reorder its
    // siblings while the loop runs.
    std::vector<HWND> kids;
    for (Window* c : again->children) kids.push_back(c->handle);
    for (HWND k : kids)
        if (Window* c = WindowOf(k)) PaintNow(c, true);
}

void FrameNcArea(Window* w, bool allChildren)
{
    InvalidateFrame(w);
    if (allChildren)
        for (Window* c : w->children) FrameNcArea(c, true);
}

// Makes a one-bit pattern that carries no colours of its own; the caller sets them on the DC. The
// brush is cached and shared, so callers must not delete it.
HBRUSH TrackBrush()
{
    if (!P().trackBrush) {
        // A 50% checker of the face and highlight colours, as classic scroll bar tracks.
        const Word rows[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
        HBITMAP bm = CreateBitmap(8, 8, 1, 1, nullptr);
        BitmapObj* b = BitmapOf(bm);
        // The leftmost pixel is the highest bit of the row: 0xAA starts with a set pixel and 0x55
        // with a clear one, so neighbouring rows are shifted by one.
        for (Integer y = 0; y < 8; ++y)
            for (Integer x = 0; x < 8; ++x) b->Put(x, y, (rows[y] >> (7 - x)) & 1 ? 0xFFFFFF : 0);
        P().trackBrush = CreatePatternBrush(bm);
        DeleteObject(bm);
    }
    return P().trackBrush;
}

// Takes its geometry from ScrollBarParts, which works in window coordinates, so the DC must have
// its origin at the window's corner and not at the client area's. A window without this bar gives
// an empty rectangle and nothing is drawn.
void DrawScrollBar(Window* w, HDC dc, Integer bar)
{
    ScrollParts p = ScrollBarParts(w, bar);
    if (IsRectEmpty(p.bar)) return;
    const ScrollBarState& s = BarState(w, bar);
    bool vert = bar == SB_VERT;
    // A bar with nothing to scroll has no thumb and shows both arrows as inactive, even if neither
    // was disabled by a call.
    bool disabled = (s.disabledArrows & ESB_DISABLE_BOTH) == ESB_DISABLE_BOTH || !p.thumbShown;
    RECT a1 = p.arrow1, a2 = p.arrow2;
    UINT st1 = vert ? DFCS_SCROLLUP : DFCS_SCROLLLEFT;
    UINT st2 = vert ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT;
    if (disabled || (s.disabledArrows & ESB_DISABLE_LTUP)) st1 |= DFCS_INACTIVE;
    if (disabled || (s.disabledArrows & ESB_DISABLE_RTDN)) st2 |= DFCS_INACTIVE;
    DrawFrameControl(dc, &a1, DFC_SCROLL, st1);
    DrawFrameControl(dc, &a2, DFC_SCROLL, st2);
    if (!IsRectEmpty(p.track)) {
        // A monochrome pattern brush is painted in the DC's text colour for clear bits and its
        // background colour for set bits. Both are set just for this fill and then put back.
        COLORREF oldText = SetTextColor(dc, GetSysColor(COLOR_BTNFACE));
        COLORREF oldBk = SetBkColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
        FillRect(dc, &p.track, TrackBrush());
        SetTextColor(dc, oldText);
        SetBkColor(dc, oldBk);
    }
    if (p.thumbShown && !IsRectEmpty(p.thumb)) {
        RECT t = p.thumb;
        FillRect(dc, &t, SysColorBrush(COLOR_BTNFACE));
        DrawEdge(dc, &t, EDGE_RAISED, BF_RECT);
    }
}

} // namespace

// Returns a cached brush that belongs to this module: callers use it and must not delete it.
HBRUSH SysColorBrush(Integer index)
{
    auto& m = P().sysBrushes;
    auto it = m.find(index);
    if (it != m.end()) return it->second;
    HBRUSH b = CreateSolidBrush(GetSysColor(index));
    m[index] = b;
    return b;
}

// The negative height asks for characters 12 units high rather than a cell of that height. The
// font is made on first use and stays owned here.
HFONT CaptionFont()
{
    if (!P().captionFont)
        P().captionFont = CreateFont(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
    return P().captionFont;
}

// Any value other than SB_VERT selects the horizontal bar.
const ScrollBarState& BarState(const Window* w, Integer bar) { return bar == SB_VERT ? w->vbar : w->hbar; }
ScrollBarState& BarState(Window* w, Integer bar) { return bar == SB_VERT ? w->vbar : w->hbar; }

// The last position at which a full page still fits. With min 0, max 99 and page 10 it is 99 - 9 =
// 90; with page 0 it is 99; a page larger than the range gives min.
Integer MaxScrollPos(const ScrollBarState& s)
{
    return Max(s.min, s.max - Max<Integer>(Integer(s.page) - 1, 0));
}

// The bars lie just outside the client area, to its right and below it, in window coordinates.
// Each is as long as the client side it touches, so with both present a corner square belongs to
// neither; DefaultNcPaint fills it.
TRect ScrollBarRect(const Window* w, Integer bar)
{
    const TRect& c = w->client;
    if (bar == SB_VERT)
        return (w->style & WS_VSCROLL) ? TRect{c.Right, c.Top, c.Right + GetSystemMetrics(SM_CXVSCROLL), c.Bottom}
                                       : TRect{};
    return (w->style & WS_HSCROLL) ? TRect{c.Left, c.Bottom, c.Right, c.Bottom + GetSystemMetrics(SM_CYHSCROLL)}
                                   : TRect{};
}

// Splits a bar into arrows, track and thumb along its length. For a vertical bar 200 long and 16
// thick the arrows take 16 each and the track 168. With min 0, max 99, page 10 and pos 45 the
// thumb is 168 * 10 / 100 = 16 long and starts 45 * 152 / 90 = 76 into the track.
ScrollParts ScrollBarParts(const Window* w, Integer bar)
{
    ScrollParts p;
    p.bar = ScrollBarRect(w, bar);
    if (IsRectEmpty(p.bar)) return p;
    bool vert = bar == SB_VERT;
    Integer length = vert ? p.bar.Height() : p.bar.Width();
    Integer thick = vert ? p.bar.Width() : p.bar.Height();
    // On a short bar the two arrows share the length: 20 long and 16 thick gives arrows of 10 and
    // no track.
    Integer arrow = Min(thick, length / 2);
    if (vert) {
        p.arrow1 = {p.bar.Left, p.bar.Top, p.bar.Right, p.bar.Top + arrow};
        p.arrow2 = {p.bar.Left, p.bar.Bottom - arrow, p.bar.Right, p.bar.Bottom};
        p.track = {p.bar.Left, p.arrow1.Bottom, p.bar.Right, p.arrow2.Top};
    } else {
        p.arrow1 = {p.bar.Left, p.bar.Top, p.bar.Left + arrow, p.bar.Bottom};
        p.arrow2 = {p.bar.Right - arrow, p.bar.Top, p.bar.Right, p.bar.Bottom};
        p.track = {p.arrow1.Right, p.bar.Top, p.arrow2.Left, p.bar.Bottom};
    }
    p.trackLen = Max(0, length - 2 * arrow);
    const ScrollBarState& s = BarState(w, bar);
    // Both limits belong to the range, so 0 to 99 counts as 100. Widening comes before the
    // subtraction because limits far apart would overflow an Integer.
    const Int64 range = Int64(s.max) - s.min + 1;
    bool scrollable = s.max > s.min && (s.page == 0 || Int64(s.page) < range) &&
                      (s.disabledArrows & ESB_DISABLE_BOTH) != ESB_DISABLE_BOTH;
    Integer minThumb = Min(8, p.trackLen);
    // The thumb is to the track as the page is to the range, but at least 8 pixels long, or the
    // whole track if that is shorter. Without a page size the thumb is as long as the bar is
    // thick.
    p.thumbLen = s.page ? Max(minThumb, Integer(Int64(p.trackLen) * s.page / range)) : Min(thick, p.trackLen);
    // Leaving here keeps thumbShown unset, which DrawScrollBar takes as a disabled bar; the arrows
    // and the track are already filled in.
    if (!scrollable || p.trackLen < p.thumbLen || p.trackLen < minThumb) return p;
    p.thumbShown = true;
    Integer span = MaxScrollPos(s) - s.min;
    // During a thumb drag the thumb shows the dragged position, while pos keeps its own value.
    Integer shown = s.tracking ? s.trackPos : s.pos;
    // The position is held between min and MaxScrollPos, so the thumb stays inside the track. The
    // product is taken in 64 bits because a large range times the track length would overflow.
    Integer offset = span > 0 ? Integer(Int64(Max(s.min, Min(shown, MaxScrollPos(s))) - s.min) *
                                        (p.trackLen - p.thumbLen) / span)
                              : 0;
    if (vert) p.thumb = {p.bar.Left, p.track.Top + offset, p.bar.Right, p.track.Top + offset + p.thumbLen};
    else p.thumb = {p.track.Left + offset, p.bar.Top, p.track.Left + offset + p.thumbLen, p.bar.Bottom};
    return p;
}

// The reverse of the thumb placement in ScrollBarParts: a pixel offset into the track becomes a
// position, rounded to the nearest. With room 152 and span 90, offset 76 gives (6840 + 76) / 152 =
// 45. An offset beyond either end is pulled back to it.
Integer ThumbOffsetToPos(const ScrollParts& p, const ScrollBarState& s, Integer offset)
{
    Integer room = p.trackLen - p.thumbLen;
    // The thumb fills the track, so there is no way to move it; this also keeps the division below
    // from having a zero divisor.
    if (room <= 0) return s.min;
    offset = Max(0, Min(offset, room));
    Integer span = MaxScrollPos(s) - s.min;
    return s.min + Integer((Int64(offset) * span + room / 2) / room);
}

namespace {

// The frame has the same thickness on all four sides; the caption height is added to the top side
// inside it.
struct FrameLayout {
    Integer frame = 0;
    bool caption = false;
    Integer captionHeight = 0;
};

// Turns the styles into sizes that caption, buttons and frame drawing share, so they agree on
// where things are.
FrameLayout LayoutOf(const Window* w)
{
    FrameLayout f;
    DWORD s = w->style;
    // The order matters: WS_CAPTION includes both WS_BORDER and WS_DLGFRAME, so testing the border
    // first would give a captioned window the thin frame.
    if (s & WS_THICKFRAME) f.frame = GetSystemMetrics(SM_CXFRAME);
    else if ((s & WS_DLGFRAME) || (w->exStyle & WS_EX_DLGMODALFRAME)) f.frame = GetSystemMetrics(SM_CXDLGFRAME);
    else if (s & WS_BORDER) f.frame = GetSystemMetrics(SM_CXBORDER);
    // WS_CAPTION is two bits, so the whole value is compared; testing for any bit would give a
    // window with just a border a caption.
    f.caption = (s & WS_CAPTION) == WS_CAPTION;
    if (f.caption)
        f.captionHeight = (w->exStyle & WS_EX_TOOLWINDOW) ? GetSystemMetrics(SM_CYSMCAPTION)
                                                           : GetSystemMetrics(SM_CYCAPTION);
    return f;
}

} // namespace

// In window coordinates, and empty for a window without a caption. A frame of 4, a caption height
// of 19 and a window 200 wide give left 4, top 4, right 196, bottom 22.
TRect CaptionRect(const Window* w)
{
    FrameLayout f = LayoutOf(w);
    if (!f.caption) return {};
    // The last row of the caption area is a line of the face colour.
    return {f.frame, f.frame, w->rect.Width() - f.frame, f.frame + f.captionHeight - 1};
}

// The buttons are laid out from the right: a gap of 2, Close, a gap of 2, Max, then Min touching
// Max. A caption from (4, 4) to (196, 22) gives buttons 16 by 14, with Close at x 178, Max at 160
// and Min at 144. An empty rectangle means the button is not there.
TRect CaptionButtonRect(const Window* w, CaptionButton which)
{
    TRect cap = CaptionRect(w);
    if (IsRectEmpty(cap) || !(w->style & WS_SYSMENU)) return {};
    Integer h = cap.Height() - 4, bw = h + 2;
    TRect close{cap.Right - 2 - bw, cap.Top + 2, cap.Right - 2, cap.Top + 2 + h};
    if (which == CaptionButton::Close) return close;
    // Max and Min come as a pair: either style gives room for both, and DefaultNcPaint draws the
    // one whose style is missing as inactive.
    if ((w->exStyle & WS_EX_TOOLWINDOW) || !(w->style & (WS_MAXIMIZEBOX | WS_MINIMIZEBOX))) return {};
    TRect max{close.Left - 2 - bw, close.Top, close.Left - 2, close.Bottom};
    if (which == CaptionButton::Max) return max;
    return {max.Left - bw, max.Top, max.Left, max.Bottom};
}

// Draws from the outside in: frame, caption with its text and buttons, client edge, then scroll
// bars. The DC must cover the whole window, with its origin at the window's top left corner.
void DefaultNcPaint(Window* w, HDC dc)
{
    if (!dc) return;
    FrameLayout f = LayoutOf(w);
    RECT r = Rect(0, 0, w->rect.Width(), w->rect.Height());
    DWORD s = w->style;
    if ((s & WS_THICKFRAME) || (s & WS_DLGFRAME) || (w->exStyle & WS_EX_DLGMODALFRAME)) {
        RECT e = r;
        DrawEdge(dc, &e, EDGE_RAISED, BF_RECT | BF_ADJUST);
        // The raised edge has taken two pixels and BF_ADJUST has moved the rectangle in past them,
        // so counting starts at 2. A frame of 4 gets two more rings in the face colour.
        for (Integer i = 2; i < f.frame; ++i) {
            FrameRect(dc, &e, SysColorBrush(COLOR_BTNFACE));
            InflateRect(e, -1, -1);
        }
    } else if (s & WS_BORDER) {
        FrameRect(dc, &r, SysColorBrush(COLOR_WINDOWFRAME));
    }
    if (f.caption) {
        TRect cap = CaptionRect(w);
        // The active window is compared with the root, so a captioned child looks active while its
        // top-level window is.
        bool active = ActiveWindowObj() == w->Root();
        RECT c = cap;
        FillRect(dc, &c, SysColorBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
        RECT line{cap.Left, cap.Bottom, cap.Right, cap.Bottom + 1};
        FillRect(dc, &line, SysColorBrush(COLOR_BTNFACE));
        RECT text = c;
        text.Left += 3;
        // The text ends before the leftmost button: Min if there is one, otherwise Close. With
        // neither it may run to the end of the caption.
        TRect firstButton = CaptionButtonRect(w, CaptionButton::Min);
        if (IsRectEmpty(firstButton)) firstButton = CaptionButtonRect(w, CaptionButton::Close);
        if (!IsRectEmpty(firstButton)) text.Right = firstButton.Left - 2;
        HGDIOBJ oldFont = SelectObject(dc, CaptionFont());
        Integer oldMode = SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
        DrawText(dc, w->text.c_str(), Integer(w->text.size()), &text,
                 DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS | DT_NOPREFIX);
        SetBkMode(dc, oldMode);
        SelectObject(dc, oldFont);
        RECT b = CaptionButtonRect(w, CaptionButton::Close);
        if (!IsRectEmpty(b)) DrawFrameControl(dc, &b, DFC_CAPTION, DFCS_CAPTIONCLOSE);
        b = CaptionButtonRect(w, CaptionButton::Max);
        if (!IsRectEmpty(b))
            DrawFrameControl(dc, &b, DFC_CAPTION,
                             ((s & WS_MAXIMIZE) ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONMAX) |
                                 ((s & WS_MAXIMIZEBOX) ? 0u : UINT(DFCS_INACTIVE)));
        b = CaptionButtonRect(w, CaptionButton::Min);
        if (!IsRectEmpty(b))
            DrawFrameControl(dc, &b, DFC_CAPTION, DFCS_CAPTIONMIN | ((s & WS_MINIMIZEBOX) ? 0u : UINT(DFCS_INACTIVE)));
    }
    // The client edge lies just inside the frame and the caption: around the client area
    // and its scroll bars, and around what a window's own WM_NCCALCSIZE keeps out of its
    // client area (a drop-down button beside an edit's text).
    TRect edge = Bounds(0, 0, w->rect.Width(), w->rect.Height());
    InflateRect(edge, -f.frame, -f.frame);
    edge.Top += f.captionHeight;
    TRect v = ScrollBarRect(w, SB_VERT), h = ScrollBarRect(w, SB_HORZ);
    if (w->exStyle & WS_EX_CLIENTEDGE) {
        RECT e = edge;
        DrawEdge(dc, &e, EDGE_SUNKEN, BF_RECT);
    } else if (w->exStyle & WS_EX_STATICEDGE) {
        RECT e = edge;
        DrawEdge(dc, &e, BDR_SUNKENOUTER, BF_RECT);
    }
    DrawScrollBar(w, dc, SB_VERT);
    DrawScrollBar(w, dc, SB_HORZ);
    // With both bars showing, this is the corner square between their ends that neither bar
    // paints.
    if (!IsRectEmpty(v) && !IsRectEmpty(h)) {
        RECT box{v.Left, h.Top, v.Right, h.Bottom};
        FillRect(dc, &box, SysColorBrush(COLOR_BTNFACE));
    }
}

// Sets a mark that BeginPaint later turns into WM_NCPAINT. A window whose client area fills it
// completely has no frame to paint and is not marked.
void InvalidateFrame(Window* w)
{
    if (IsShowing(w) && !w->noRedraw && w->client != Bounds(0, 0, w->rect.Width(), w->rect.Height()))
        w->ncPaint = true;
}

// The region is in the client coordinates of w. It is added to the window's update region and
// handed on to the children it touches, converted to their coordinates at each level.
void InvalidateClient(Window* w, const Region& rgn, bool erase, bool allChildren)
{
    if (!IsShowing(w) || w->noRedraw) return;
    Region part = rgn.Intersected(Bounds(0, 0, w->client.Width(), w->client.Height()));
    if (!part.Empty()) {
        w->update = Region::Combine(w->update, part, Region::Or);
        // The erase mark is only ever set here: a later call without erase must not cancel one
        // that asked for it.
        if (erase) w->erase = true;
    }
    // A parent with WS_CLIPCHILDREN does not paint over its children, so they need no repaint.
    // Without the style the parent's painting would wipe them out, and they are invalidated with
    // it.
    if (!allChildren && (w->style & WS_CLIPCHILDREN)) return;
    for (Window* c : w->children) {
        if (!(c->style & WS_VISIBLE)) continue;
        if (!rgn.Intersects(c->rect)) continue;
        Region inChild = rgn.Intersected(c->rect);
        // The conversion takes two steps, since the child's frame is checked between them: first
        // to the child's window coordinates, then to its client area. With the child at x 50 and
        // its client area at 2, a parent x of 60 becomes 10 and then 8.
        inChild.Offset(-c->rect.Left, -c->rect.Top);
        // Reaching into the child's frame repaints the frame.
        if (!Region::Combine(inChild, Region(c->client), Region::Diff).Empty()) InvalidateFrame(c);
        inChild.Offset(-c->client.Left, -c->client.Top);
        InvalidateClient(c, inChild, erase, allChildren);
    }
}

// Goes depth first with the parent before its children, so that children paint after whatever the
// parent draws beneath them. A hidden window cuts off everything below it.
Window* NextWindowToPaint(Window* w)
{
    if (!(w->style & WS_VISIBLE)) return nullptr;
    if (!w->update.Empty() || w->ncPaint || w->internalPaint) return w;
    for (Window* c : w->children)
        if (Window* r = NextWindowToPaint(c)) return r;
    return nullptr;
}

// Gives one window per call and changes no marks, so the same window comes back until its painting
// clears them.
Window* NextWindowToPaint()
{
    for (Window* w : TopLevels())
        if (Window* r = NextWindowToPaint(w)) return r;
    return nullptr;
}

// Makes a DC that draws straight into the root window's pixels, limited to the visible part of w.
// The extra region is relative to the DC's own origin. The DC is registered in windowDCs and must
// go back through ReleaseDC, which also sends the drawn part to the display.
HDC MakeWindowDC(Window* w, bool wholeWindow, bool clipSiblings, bool clipChildren, const Region* extra,
                 bool ignoreLock)
{
    Window* root = w->Root();
    // Comes before the root's pixels, stride and capacity are read below, as the DC keeps pointing
    // at them.
    SyncSurface(root);
    Region vis;
    // For a hidden window, one with redraw off or a locked one the area stays empty: the caller
    // still gets a usable DC, but its drawing leaves no pixels.
    if (IsShowing(w) && !w->noRedraw && !(IsLockedFor(w) && !ignoreLock))
        vis = VisibleArea(w, wholeWindow, clipSiblings, clipChildren);
    TPoint origin = OffsetInRoot(w);
    if (!wholeWindow) {
        origin.X += w->client.Left;
        origin.Y += w->client.Top;
    }
    if (extra) {
        Region e = *extra;
        e.Offset(origin.X, origin.Y);
        vis = Region::Combine(vis, e, Region::And);
    }
    // A window that has not shown yet has no pixels: its DCs (made to measure text, mostly)
    // draw on a placeholder, as their visible area is empty.
    static uint32_t placeholder = 0xFFFFFF;
    HDC dc = root->pixels.empty()
                 ? CreateSurfaceDC(&placeholder, 1, 1, 4)
                 : CreateSurfaceDC(root->pixels.data(), root->stride, root->capacityHeight, root->stride * 4);
    SetDeviceArea(dc, origin, &vis);
    P().windowDCs[dc] = w->handle;
    return dc;
}

// The region is the destination, in surface coordinates; each pixel comes from (-dx, -dy) of its
// place.
void MoveSurfacePixels(Window* root, const Region& dst, Integer dx, Integer dy)
{
    // Both ends of the copy must lie on the surface. With a width of 100 and dx 10 the destination
    // is cut to x 10 to 99, whose sources are 0 to 89.
    Region to = dst.Intersected(Bounds(0, 0, root->surfaceWidth, root->surfaceHeight))
                    .Intersected(Bounds(dx, dy, root->surfaceWidth, root->surfaceHeight));
    if (to.Empty()) return;
    // The source pixels go aside first: source and destination may overlap.
    TRect box = to.Box();
    OffsetRect(box, -dx, -dy);
    std::vector<uint32_t> copy(size_t(box.Width()) * size_t(box.Height()));
    for (Integer y = box.Top; y < box.Bottom; ++y)
        std::copy_n(root->pixels.begin() + ptrdiff_t(y) * root->stride + box.Left, box.Width(),
                    copy.begin() + ptrdiff_t(y - box.Top) * box.Width());
    // The copy holds the full bounding box, but just the region's own rectangles are written, so
    // pixels between them keep their content.
    for (const TRect& r : to.Rects())
        for (Integer y = r.Top; y < r.Bottom; ++y)
            std::copy_n(copy.begin() + ptrdiff_t(y - dy - box.Top) * box.Width() + (r.Left - dx - box.Left), r.Width(),
                        root->pixels.begin() + ptrdiff_t(y) * root->stride + r.Left);
}

// The area is in the root's surface coordinates; an empty one is not reported to the backend.
void SurfaceChanged(Window* root, const TRect& area)
{
    if (!IsRectEmpty(area)) CurrentBackend().SurfaceUpdated(root->handle, area);
}

namespace {

// The windows that show on the screen, front first.
std::vector<Window*> ShownTopLevels()
{
    std::vector<Window*> shown;
    for (Window* w : TopLevels())
        if ((w->style & WS_VISIBLE) && !(w->style & WS_MINIMIZE)) shown.push_back(w);
    return shown;
}

// Calls that only change the state of a DC, not its pixels (a screen DC used only to
// measure text draws nothing on the windows): DrawText asked for the rectangle only
// (DT_CALCRECT) measures.
bool OnlyChangesState(const DrawCall& call)
{
    // The format flags are the fifth argument, so the count is checked before they are read.
    if ((call.name == "DrawText" || call.name == "DrawTextW") && call.args.size() >= 5 &&
        (call.args[4] & DT_CALCRECT))
        return true;
    // A call that is not in this list counts as drawing, so an unlisted one leads to a replay
    // rather than being lost.
    static const char* const names[] = {
        "SaveDC", "RestoreDC", "SelectPen", "SelectBrush", "SelectFont", "SelectBitmap", "SelectClipRgn",
        "ExtSelectClipRgn", "OffsetClipRgn", "MoveToEx", "SetViewportOrgEx", "SetWindowOrgEx", "SetBrushOrgEx",
        "SetArcDirection", "SetBkColor", "SetBkMode", "SetDCBrushColor", "SetDCPenColor", "SetPolyFillMode",
        "SetROP2", "SetStretchBltMode", "SetTextAlign", "SetTextCharacterExtra", "SetTextColor",
    };
    for (const char* n : names)
        if (call.name == n) return true;
    return false;
}

// Plays what was drawn on the screen DC on the windows, each where no window in front
// of it covers the screen.
void PlayScreenDrawing(HDC dc)
{
    const std::vector<DrawCall>& calls = RecordedCalls(dc);
    // This also holds for an empty list, so a screen DC that was taken and released unused costs
    // nothing more.
    if (std::all_of(calls.begin(), calls.end(), OnlyChangesState)) return;
    const DeviceContext* screen = DCOf(dc);
    Region covered;
    for (Window* w : ShownTopLevels()) {
        // Windows come front first, and covered collects the rectangles already passed, so what
        // remains is the part of this window that shows on the screen.
        Region mine = Region::Combine(Region(w->rect), covered, Region::Diff);
        covered = Region::Combine(covered, Region(w->rect), Region::Or);
        if (mine.Empty()) continue;
        mine.Offset(-w->rect.Left, -w->rect.Top);
        HWND h = w->handle;
        HDC wdc = MakeWindowDC(w, true, false, false, &mine, false);
        // The screen is placed at minus the window's position: for a window at (100, 50), a point
        // drawn at (300, 200) on the screen lands at (200, 150) in the window.
        PlayCalls(wdc, calls, screen->Width(), screen->Height(),
                  Bounds(-w->rect.Left, -w->rect.Top, screen->Width(), screen->Height()));
        ReleaseDC(h, wdc);
    }
}

} // namespace

// The DCs made by MakeWindowDC point into the root's pixel buffer. Giving them an empty area stops
// them from drawing through that pointer; they stay registered, so ReleaseDC still finds and
// deletes them.
void SurfaceMoved(Window* root)
{
    Region none;
    for (auto& [dc, wnd] : P().windowDCs) {
        Window* w = WindowOf(wnd);
        if (w && w->Root() == root) SetDeviceArea(dc, {0, 0}, &none);
    }
}

// Also gives up the lock, as LockWindowUpdate refuses another window while one is recorded.
void ForgetWindowPaint(Window* w)
{
    if (P().locked == w->handle) P().locked = nullptr;
    // DCs still out on the window draw nothing from now on.
    Region none;
    for (auto& [dc, wnd] : P().windowDCs)
        if (wnd == w->handle) {
            SetDeviceArea(dc, {0, 0}, &none);
            wnd = nullptr;
        }
}

// Each handle is cleared after it is deleted, so the next use makes the object anew. DCs handed
// out on windows are not touched.
void ReleasePaintResources()
{
    for (auto& [i, b] : P().sysBrushes) DeleteObject(b);
    P().sysBrushes.clear();
    if (P().trackBrush) DeleteObject(P().trackBrush);
    P().trackBrush = nullptr;
    if (P().captionFont) DeleteObject(P().captionFont);
    P().captionFont = nullptr;
    if (P().screenDC) DeleteDC(P().screenDC);
    P().screenDC = nullptr;
    P().screenUses = 0;
}

// Deletes the DCs that are still out, without sending their drawing to the display. The cached
// brushes and the font stay.
void ResetPaintState()
{
    for (auto& [dc, wnd] : P().windowDCs) DeleteDC(dc);
    P().windowDCs.clear();
    P().locked = nullptr;
    if (P().screenDC) DeleteDC(P().screenDC);
    P().screenDC = nullptr;
    P().screenUses = 0;
}

} // namespace plat

using namespace plat;

// Without a window, all top-level windows are invalidated with their frames and children; without
// a rectangle, the whole client area is. Nothing is painted yet.
BOOL InvalidateRect(HWND wnd, const RECT* r, BOOL erase)
{
    if (!wnd) {
        for (Window* w : TopLevels()) {
            InvalidateFrame(w);
            InvalidateClient(w, ClientRegion(w), erase, true);
        }
        return true;
    }
    Window* w = WindowOf(wnd);
    if (!w) return false;
    InvalidateClient(w, r ? Region(*r) : ClientRegion(w), erase, false);
    return true;
}

BOOL InvalidateRgn(HWND wnd, HRGN rgn, BOOL erase)
{
    Window* w = WindowOf(wnd);
    if (!w) return false;
    InvalidateClient(w, rgn ? ToRegion(rgn) : ClientRegion(w), erase, false);
    return true;
}

// Without a rectangle this also drops a pending erase and internal paint. With one, the erase goes
// once nothing is left to paint, or PaintNow would still send WM_PAINT for it.
BOOL ValidateRect(HWND wnd, const RECT* r)
{
    Window* w = WindowOf(wnd);
    if (!w) return false;
    if (!r) {
        w->update = Region();
        w->erase = false;
        w->internalPaint = false;
    } else {
        w->update = Region::Combine(w->update, Region(*r), Region::Diff);
        if (w->update.Empty()) w->erase = false;
    }
    return true;
}

BOOL ValidateRgn(HWND wnd, HRGN rgn)
{
    Window* w = WindowOf(wnd);
    if (!w) return false;
    if (!rgn) return ValidateRect(wnd, nullptr);
    w->update = Region::Combine(w->update, ToRegion(rgn), Region::Diff);
    if (w->update.Empty()) w->erase = false;
    return true;
}

// Tells whether anything waits to be painted; the rectangle is optional. The erase argument is
// ignored, so no background is erased from here.
BOOL GetUpdateRect(HWND wnd, RECT* r, BOOL)
{
    Window* w = WindowOf(wnd);
    if (!w) return false;
    if (r) *r = w->update.Empty() ? TRect{} : w->update.Box();
    return !w->update.Empty();
}

// The caller supplies an existing region to be overwritten; an unknown window or region gives
// ERROR.
Integer GetUpdateRgn(HWND wnd, HRGN rgn, BOOL)
{
    Window* w = WindowOf(wnd);
    if (!w || !RegionOf(rgn)) return ERROR;
    StoreRegion(rgn, w->update);
    return w->update.Complexity();
}

// Paints this window alone, not its children.
BOOL UpdateWindow(HWND wnd)
{
    Window* w = WindowOf(wnd);
    if (!w) return false;
    PaintNow(w, false);
    return true;
}

// The flags are worked through in a fixed order: invalidate, internal paint, validate, drop marks,
// and paint last, so that painting sees the final state. A region takes precedence over a
// rectangle.
BOOL RedrawWindow(HWND wnd, const RECT* r, HRGN rgn, UINT flags)
{
    if (!wnd) {
        // Painting may destroy windows or change their order, so the handles are copied before the
        // first one is redrawn.
        std::vector<HWND> tops;
        for (Window* t : TopLevels()) tops.push_back(t->handle);
        for (HWND t : tops) RedrawWindow(t, nullptr, nullptr, flags | RDW_ALLCHILDREN);
        return true;
    }
    Window* w = WindowOf(wnd);
    if (!w) return false;
    Region area = rgn ? ToRegion(rgn) : r ? Region(*r) : ClientRegion(w);
    bool all = (flags & RDW_ALLCHILDREN) != 0;
    if (flags & RDW_INVALIDATE) {
        if (flags & RDW_NOCHILDREN) {
            DWORD saved = w->style;
            // InvalidateClient leaves out children when this style is set, so it is lent to the
            // window for the call and then put back.
            w->style |= WS_CLIPCHILDREN;
            InvalidateClient(w, area, (flags & RDW_ERASE) != 0, false);
            w->style = saved;
        } else {
            InvalidateClient(w, area, (flags & RDW_ERASE) != 0, all);
        }
        if (flags & RDW_FRAME) FrameNcArea(w, all);
    }
    if (flags & RDW_INTERNALPAINT) w->internalPaint = true;
    if (flags & RDW_VALIDATE) {
        // The counterpart of InvalidateClient: takes the region out of the window and its
        // children, converting coordinates on the way down. It is a std::function because it calls
        // itself.
        std::function<void(Window*, const Region&)> validate = [&](Window* v, const Region& rgn) {
            v->update = Region::Combine(v->update, rgn, Region::Diff);
            if (v->update.Empty()) v->erase = false;
            if (flags & RDW_NOFRAME) v->ncPaint = false;
            if ((flags & RDW_NOCHILDREN) || (!all && (v->style & WS_CLIPCHILDREN))) return;
            for (Window* c : v->children) {
                Region inChild = rgn.Intersected(c->rect);
                inChild.Offset(-c->rect.Left - c->client.Left, -c->rect.Top - c->client.Top);
                validate(c, inChild);
            }
        };
        validate(w, area);
    }
    // These two act on the window itself, not its children, and also cancel marks left by earlier
    // calls.
    if (flags & RDW_NOERASE) w->erase = false;
    if (flags & RDW_NOINTERNALPAINT) w->internalPaint = false;
    // RDW_ERASENOW leads to a full paint just like RDW_UPDATENOW. Children are painted too when
    // asked for, or when the window does not clip them.
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) PaintNow(w, all || !(w->style & WS_CLIPCHILDREN));
    return true;
}

// Paints the frame first, then takes over the update region as the DC's clip, then has the
// background erased. Each mark is cleared before its message goes out, so anything the handler
// invalidates anew is kept for the next paint.
HDC BeginPaint(HWND wnd, PAINTSTRUCT* ps)
{
    Window* w = WindowOf(wnd);
    if (!w || !ps) return nullptr;
    HideCaretForPaint(w);
    if (w->ncPaint) {
        w->ncPaint = false;
        // A wParam of 1 stands for the whole frame. The handler may destroy the window, which is
        // why it is looked up again before w is used further.
        SendMessage(wnd, WM_NCPAINT, 1, 0);
        if (!WindowOf(wnd)) return nullptr;
    }
    // Invalidations made while the application paints go into the fresh region and lead to another
    // WM_PAINT.
    Region area = w->update;
    w->update = Region();
    w->internalPaint = false;
    HDC dc = MakeWindowDC(w, false, (w->style & WS_CLIPSIBLINGS) != 0, (w->style & WS_CLIPCHILDREN) != 0,
                          &area, false);
    ps->hdc = dc;
    ps->rcPaint = area.Empty() ? TRect{} : area.Box();
    ps->fErase = false;
    if (w->erase) {
        w->erase = false;
        // A handler that returns 0 did not erase, and fErase then tells the application to do it.
        ps->fErase = SendMessage(wnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) == 0;
    }
    return dc;
}

// Releasing the DC sends the painted part to the display, and the caret hidden by BeginPaint comes
// back afterwards. The window may have been destroyed in between.
BOOL EndPaint(HWND wnd, const PAINTSTRUCT* ps)
{
    if (!ps || !ps->hdc) return false;
    ReleaseDC(wnd, ps->hdc);
    if (Window* w = WindowOf(wnd)) RestoreCaretAfterPaint(w);
    return true;
}

HDC GetDCEx(HWND wnd, HRGN clip, DWORD flags)
{
    if (!wnd || wnd == GetDesktopWindow()) return GetDC(nullptr);
    Window* w = WindowOf(wnd);
    if (!w) return nullptr;
    bool whole = (flags & DCX_WINDOW) != 0;
    // The window's own styles turn clipping on even if the flags do not ask for it.
    bool clipSiblings = (flags & DCX_CLIPSIBLINGS) || (w->style & WS_CLIPSIBLINGS);
    bool clipChildren = (flags & DCX_CLIPCHILDREN) || (w->style & WS_CLIPCHILDREN);
    std::optional<Region> extra;
    if (clip && (flags & (DCX_INTERSECTRGN | DCX_EXCLUDERGN))) {
        // The region is in screen coordinates; make it relative to the DC's origin.
        Region r = ToRegion(clip);
        TPoint o = whole ? WindowScreenOrigin(w) : ClientScreenOrigin(w);
        r.Offset(-o.X, -o.Y);
        // MakeWindowDC can only intersect, so an excluded region is turned into its complement
        // within a square from -16384 to 16384.
        if (flags & DCX_EXCLUDERGN) {
            Region all(Bounds(-0x4000, -0x4000, 0x8000, 0x8000));
            r = Region::Combine(all, r, Region::Diff);
        }
        extra = r;
    }
    HDC dc;
    if ((flags & DCX_PARENTCLIP) && w->IsChild()) {
        // Drawing may reach anywhere in the parent's visible client area.
        Window* p = w->parent;
        // The DC is made as usual and then gets the parent's visible area in place of its own; its
        // origin stays at the child, so coordinates do not change.
        Region parentVis = VisibleArea(p, false, (p->style & WS_CLIPSIBLINGS) != 0, false);
        TPoint origin = OffsetInRoot(w);
        if (!whole) origin = {origin.X + w->client.Left, origin.Y + w->client.Top};
        dc = MakeWindowDC(w, whole, clipSiblings, clipChildren, extra ? &*extra : nullptr,
                          (flags & DCX_LOCKWINDOWUPDATE) != 0);
        Region vis = IsShowing(w) ? parentVis : Region();
        if (extra) {
            Region e = *extra;
            e.Offset(origin.X, origin.Y);
            vis = Region::Combine(vis, e, Region::And);
        }
        SetDeviceArea(dc, origin, &vis);
    } else {
        dc = MakeWindowDC(w, whole, clipSiblings, clipChildren, extra ? &*extra : nullptr,
                          (flags & DCX_LOCKWINDOWUPDATE) != 0);
    }
    return dc;
}

// The null window and the desktop share one DC, counted in screenUses; nested calls get the same
// handle and the same state.
HDC GetDC(HWND wnd)
{
    if (wnd && wnd != GetDesktopWindow()) return GetDCEx(wnd, nullptr, 0);
    // The screen: what is drawn on it reaches the windows under it (drop markers, drag
    // bars) once it is released. Its own pixels are the desktop's: making them up from
    // the windows at every use (text is measured here, bitmaps are made to match it)
    // would cost a screen's worth of copying each time. They are made only once something
    // draws on the DC or reads from it.
    TSize size = CurrentBackend().ScreenSize();
    const DeviceContext* now = P().screenDC ? DCOf(P().screenDC) : nullptr;
    // The DC is replaced after a change of screen size only while nobody holds it, as a holder's
    // handle would otherwise become invalid.
    if (P().screenUses == 0 && (!now || now->Width() != size.cx || now->Height() != size.cy)) {
        if (P().screenDC) DeleteDC(P().screenDC);
        P().screenDC = CreateRecordingDC(size.cx, size.cy, GetSysColor(COLOR_BACKGROUND));
    }
    HDC dc = P().screenDC;
    if (P().screenUses++ == 0) {
        // Each use starts from a fresh DC's state, so the drawing replays the same.
        P().screenSaved = SaveDC(dc);
        ClearRecordedCalls(dc);
    }
    return dc;
}

HDC GetWindowDC(HWND wnd) { return GetDCEx(wnd, nullptr, DCX_WINDOW); }

// The window argument is ignored, as windowDCs knows the owner. Returns 0 for a DC that was not
// handed out here.
Integer ReleaseDC(HWND, HDC dc)
{
    if (dc && dc == P().screenDC) {
        // Drawing on the screen DC is played when its last user lets go; earlier releases just
        // count down.
        if (P().screenUses == 0 || --P().screenUses > 0) return 1;
        PlayScreenDrawing(dc);
        RestoreDC(dc, P().screenSaved);
        ClearRecordedCalls(dc);
        return 1;
    }
    auto it = P().windowDCs.find(dc);
    if (it == P().windowDCs.end()) return 0;
    HWND owner = it->second;
    P().windowDCs.erase(it);
    // The DC drew within its visible area only: that part of the surface goes to the
    // display, not the whole window for the paint of one control.
    const DeviceContext* d = DCOf(dc);
    // The area is copied out before DeleteDC, because d must not be used after it.
    const std::optional<TRect> drawn = d && d->visible ? std::optional<TRect>(d->visible->Box()) : std::nullopt;
    DeleteDC(dc);
    if (Window* w = WindowOf(owner)) {
        Window* root = w->Root();
        SurfaceChanged(root, drawn ? *drawn : Bounds(0, 0, root->surfaceWidth, root->surfaceHeight));
    }
    return 1;
}

// Gives null for the screen DC, which is not in the map, and for a DC whose window is gone.
HWND WindowFromDC(HDC dc)
{
    auto it = P().windowDCs.find(dc);
    return it == P().windowDCs.end() ? nullptr : it->second;
}

// Moves pixels that are already drawn instead of repainting them, and reports what has to be
// painted afresh as the update region, its box and its complexity. The pixel work is done in
// client coordinates and shifted to the root surface for the copy.
Integer ScrollWindowEx(HWND wnd, Integer dx, Integer dy, const RECT* scroll, const RECT* clip, HRGN update,
                       RECT* updateRect, UINT flags)
{
    Window* w = WindowOf(wnd);
    if (!w) return ERROR;
    TRect cr = Bounds(0, 0, w->client.Width(), w->client.Height());
    TRect src = cr, clipR = cr;
    if (scroll) IntersectRect(src, *scroll, cr);
    if (clip) IntersectRect(clipR, *clip, cr);
    Region invalid;
    if (IsShowing(w) && (dx || dy)) {
        Window* root = w->Root();
        TPoint origin = OffsetInRoot(w);
        origin.X += w->client.Left;
        origin.Y += w->client.Top;
        Region vis = VisibleArea(w, false, (w->style & WS_CLIPSIBLINGS) != 0, (w->style & WS_CLIPCHILDREN) != 0);
        vis.Offset(-origin.X, -origin.Y);
        // No pixels may be moved here, so the whole scrolled area within the clip counts as
        // uncovered.
        if (IsLockedFor(w) || w->noRedraw) vis = Region();
        // Pixels that can move: visible, inside the scrolled rectangle and not waiting to
        // be painted anyway; they land inside the clip rectangle and the visible area.
        Region source = Region::Combine(vis.Intersected(src), w->update, Region::Diff);
        // Scrolling a client area 100 high by dy -20 moves rows 0 to 99 to -20 to 79; the clip
        // leaves 0 to 79, and rows 80 to 99 become invalid.
        Region moved = source;
        moved.Offset(dx, dy);
        moved = Region::Combine(moved.Intersected(clipR), vis, Region::And);
        Region onSurface = moved;
        onSurface.Offset(origin.X, origin.Y);
        MoveSurfacePixels(root, onSurface, dx, dy);
        SurfaceChanged(root, onSurface.Box());
        // What the scroll uncovered, and what moved into view from hidden parts.
        invalid = Region::Combine(Region(src).Intersected(clipR), moved, Region::Diff);
        // The pending update region moves with the contents.
        Region pending = w->update.Intersected(src);
        // Areas already waiting for paint go to their new place in the window's update region.
        // They are taken out of the result, which reports just what this scroll uncovered.
        if (!pending.Empty()) {
            w->update = Region::Combine(w->update, pending, Region::Diff);
            pending.Offset(dx, dy);
            w->update = Region::Combine(w->update, pending.Intersected(clipR), Region::Or);
            invalid = Region::Combine(invalid, pending.Intersected(clipR), Region::Diff);
        }
    }
    if (flags & SW_SCROLLCHILDREN) {
        // Moving a child can run handlers that change the child list, so handles are collected
        // first and looked up one by one.
        std::vector<HWND> kids;
        for (Window* c : w->children) kids.push_back(c->handle);
        for (HWND k : kids) {
            Window* c = WindowOf(k);
            if (!c) continue;
            TRect inter;
            if (scroll && !IntersectRect(inter, c->rect, *scroll)) continue;
            // The child is moved without redraw and then invalidated as a whole by the next call,
            // frame and descendants included.
            SetWindowPos(k, nullptr, c->rect.Left + dx, c->rect.Top + dy, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
            RedrawWindow(k, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
        }
    }
    // Without SW_INVALIDATE nothing is marked for painting; the caller has to act on the region or
    // rectangle it gets back.
    if (flags & SW_INVALIDATE) InvalidateClient(w, invalid, (flags & SW_ERASE) != 0, false);
    if (update) StoreRegion(update, invalid);
    if (updateRect) *updateRect = invalid.Empty() ? TRect{} : invalid.Box();
    return invalid.Complexity();
}

// Children move along just when the whole client area is scrolled, that is when no scroll
// rectangle is given.
BOOL ScrollWindow(HWND wnd, Integer dx, Integer dy, const RECT* scroll, const RECT* clip)
{
    return ScrollWindowEx(wnd, dx, dy, scroll, clip, nullptr, nullptr,
                          SW_INVALIDATE | SW_ERASE | (scroll ? 0u : UINT(SW_SCROLLCHILDREN))) != ERROR;
}

// Fails while another window holds the lock; locking the same window again succeeds. A null window
// unlocks.
BOOL LockWindowUpdate(HWND wnd)
{
    if (wnd) {
        if (!IsWindow(wnd) || (P().locked && P().locked != wnd)) return false;
        P().locked = wnd;
        return true;
    }
    // Drawing on the locked window left no pixels, so after unlocking the window is marked for a
    // complete repaint with its frame and descendants.
    HWND old = P().locked;
    P().locked = nullptr;
    if (old && IsWindow(old)) RedrawWindow(old, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    return true;
}

// Draws the frame at once instead of marking it. DefaultNcPaint needs the whole-window DC, and
// releasing it brings the result to the display.
void DrawWindowFrame(HWND wnd)
{
    Window* w = WindowOf(wnd);
    if (!w) return;
    HDC dc = GetWindowDC(wnd);
    DefaultNcPaint(w, dc);
    ReleaseDC(wnd, dc);
}
