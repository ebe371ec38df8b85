// Window objects: classes, creation and destruction, the window tree and z-order,
// positions and sizes, styles, text, finding windows, and the default window procedure.
#include "platform/core/CodePage.h"
#include "platform/core/Strings.h"
#include "platform/devices/Instance.h"
#include "platform/ui/Backend.h"
#include "platform/ui/WindowImpl.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <unordered_map>

namespace plat {
namespace {

// Orders class names by CompareText, so two names it rates equal are one key in the class map. The
// duplicate check in RegisterClass and the lookups by class name in the map follow this
// comparison.
struct NoCaseLess {
    bool operator()(const String& a, const String& b) const { return CompareText(a, b) < 0; }
};

// Holds the window objects and the registered classes. The windows map owns each Window; the
// top-level list, the children lists, and the parent and owner links are plain pointers into it. A
// window must therefore leave its sibling list before its map entry goes, as FreeWindow does.
struct WindowTable {
    std::unordered_map<uintptr_t, std::unique_ptr<Window>> windows;
    // Kept in z-order, the front element being the top window, as are the children lists of the
    // windows.
    std::vector<Window*> topLevels;
    // The entries sit behind pointers because every window keeps the bare address of its class in
    // cls. UnregisterClass refuses to drop an entry that a window in the tree still uses.
    std::map<String, std::unique_ptr<WindowClassEntry>, NoCaseLess> classes;
    // Counts up by 2 for each new window: 0x10010, 0x10012 and so on. It starts above 0x10000,
    // which GetDesktopWindow uses, and freed values are not put back into use.
    uintptr_t nextHandle = 0x10010;
};

WindowTable& Table()
{
    // A function-local static is built on first use, so static initialisers elsewhere may already
    // create classes or windows.
    static WindowTable t;
    return t;
}

bool IsTopmost(const Window* w) { return (w->exStyle & WS_EX_TOPMOST) != 0; }

void RaiseTopLevel(Window* w) { PlaceTopLevelFront(w); }

// Returns the live list itself, not a copy: what a caller inserts or erases changes the window
// tree at once.
std::vector<Window*>& SiblingsOf(Window* w)
{
    return w->IsChild() ? w->parent->children : Table().topLevels;
}

// Takes the window out of its sibling list and puts it back just below the window named by after.
// With siblings A, B, C, placing A after B first leaves B, C and then gives B, A, C.
void PlaceInZOrder(Window* w, HWND after)
{
    auto& v = SiblingsOf(w);
    // Both topmost values mean "to the top" once the style bit is settled. For a child window the
    // bit stays as it is and just the move to the top remains.
    if (after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
        if (!w->IsChild()) {
            if (after == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
            else w->exStyle &= ~WS_EX_TOPMOST;
        }
        after = HWND_TOP;
    }
    // The removal comes before the search for the window to follow, as erasing shifts the
    // positions behind it. It also means that a window told to go after itself is not found and
    // ends up at the front.
    v.erase(std::remove(v.begin(), v.end(), w), v.end());
    if (after == HWND_TOP) {
        // A top-level window is put into the list first and then raised, the same order as in
        // MakeWindow and SetParent; the final place is left to PlaceTopLevelFront.
        if (w->IsChild()) v.insert(v.begin(), w);
        else { v.push_back(w); RaiseTopLevel(w); }
        return;
    }
    if (after == HWND_BOTTOM) {
        v.push_back(w);
        return;
    }
    Window* a = WindowOf(after);
    auto it = a ? std::find(v.begin(), v.end(), a) : v.end();
    // A handle that is unknown, or that belongs to a window with another parent, gives no place to
    // follow, so the window goes to the front.
    if (it == v.end()) v.insert(v.begin(), w);
    else v.insert(it + 1, w);
}

} // namespace

// Copies text into a caller's buffer of maxCount bytes, terminator included, and reports the bytes
// copied without it. With no buffer or no room nothing is written and copied is 0.
void CopyText(const String& text, char* buffer, Integer maxCount, Integer& copied)
{
    copied = 0;
    if (!buffer || maxCount <= 0) return;
    // One byte is set aside for the terminator. When the whole text fits, the scan below is
    // skipped, as nothing is cut; otherwise it starts at 0, because lead bytes can be told from
    // trail bytes just by walking from the start.
    Integer n = Min<Integer>(Integer(text.size()), maxCount - 1);
    // A shortened copy never cuts a double-byte character in two.
    Integer i = n == Integer(text.size()) ? n : 0;
    while (i < n) {
        if (IsDBCSLeadByte(Byte(text[size_t(i)]))) {
            // Three double-byte characters (6 bytes) into a buffer of 4: n is 3, the first
            // character moves i to 2, the second would need bytes 2 and 3, so the loop stops and 2
            // bytes are copied.
            if (i + 1 >= n) break;
            i += 2;
        } else {
            ++i;
        }
    }
    std::memcpy(buffer, text.data(), size_t(i));
    buffer[i] = '\0';
    copied = i;
}

namespace {

// Tells a window its client size and then its client position. The handle is kept aside because
// the WM_SIZE handler may destroy the window, and w must not be read after that.
void SendSizeAndMove(Window* w, bool moved, bool sized)
{
    HWND h = w->handle;
    if (sized) {
        // The minimised bit is looked at first, so it decides the kind if both bits are set.
        WPARAM kind = (w->style & WS_MINIMIZE) ? SIZE_MINIMIZED
                      : (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED;
        SendMessage(h, WM_SIZE, kind, MAKELPARAM(Word(w->client.Width()), Word(w->client.Height())));
    }
    if (moved && WindowOf(h)) {
        // WM_MOVE carries the corner of the client area, not of the window: a rect at (100, 100)
        // with the client offset (4, 24) reports (104, 124). For a child window rect is relative
        // to the parent's client area, and so is the result.
        TPoint p = {WrapAdd(w->rect.Left, w->client.Left), WrapAdd(w->rect.Top, w->client.Top)};
        SendMessage(h, WM_MOVE, 0, PointToLParam(p.X, p.Y));
    }
}

// Invalidates the area a child window covers (or covered) in its parent.
void InvalidateInParent(Window* w, const TRect& rectInParent)
{
    // Top-level windows have no parent to repaint, and a parent that is not on screen has nothing
    // to show there.
    if (!w->IsChild() || !IsShowing(w->parent)) return;
    InvalidateClient(w->parent, Region(rectInParent), true, true);
}

// The window's place among its siblings (0: the top).
size_t StackPlace(Window* w)
{
    auto& v = SiblingsOf(w);
    return size_t(std::find(v.begin(), v.end(), w) - v.begin());
}

// Invalidates part of a window given in surface coordinates: its frame when the part
// reaches it, and the client (children included) where it covers that.
void InvalidateSurfacePart(Window* w, Region part)
{
    // The part passes through three coordinate systems: the root's surface, then this window with
    // its frame, then the client area. With the window at (14, 34) in the root and its client at
    // (4, 24), surface point (20, 60) becomes (6, 26) and then (2, 2).
    TPoint o = OffsetInRoot(w);
    part.Offset(-o.X, -o.Y);
    if (part.Empty()) return;
    // Anything left over outside the client rectangle touches the frame, which is invalidated as a
    // whole instead of by parts.
    if (!Region::Combine(part, Region(w->client), Region::Diff).Empty()) InvalidateFrame(w);
    part = part.Intersected(w->client);
    part.Offset(-w->client.Left, -w->client.Top);
    InvalidateClient(w, part, true, true);
}

// What a window that stayed on screen but moved or changed size must paint again. The
// parent paints what the window no longer covers. A moved child window keeps the pixels
// that were on screen (they are copied along); what was hidden before is painted. A
// window whose class asks for it (CS_HREDRAW, CS_VREDRAW) is painted whole when its
// width or height changes; any other gets only the newly exposed strip.
void RedrawMovedWindow(Window* w, const TRect& oldRect, const TRect& oldClient, const Region& oldPixels,
                       TPoint oldOrigin)
{
    // The window already has its new rect and client here; the old values, the old visible pixels
    // and the old origin were taken by SetWindowPos before the change.
    bool sized = oldRect.Width() != w->rect.Width() || oldRect.Height() != w->rect.Height();
    if (w->IsChild() && IsShowing(w->parent))
        InvalidateClient(w->parent, Region::Combine(Region(oldRect), Region(w->rect), Region::Diff), true, true);
    if (w->IsChild() && (oldRect.Left != w->rect.Left || oldRect.Top != w->rect.Top)) {
        // The whole window, less what its siblings cover, but with its children left in: their
        // pixels lie on the same surface and travel along with the copy.
        Region now = VisibleArea(w, true, true, false);
        TPoint o = OffsetInRoot(w);
        Integer dx = WrapSub(o.X, oldOrigin.X), dy = WrapSub(o.Y, oldOrigin.Y);
        Region kept = oldPixels;
        kept.Offset(dx, dy);
        // Only pixels that were visible before, are visible now and lie within both sizes can be
        // reused. A child 100 wide moved from x 10 to 30 has dx 20, so old pixels 10 to 110 are
        // wanted at 30 to 130, and whatever is now covered or clipped drops out.
        kept = Region::Combine(kept, now, Region::And)
                   .Intersected(Bounds(o.X, o.Y, Min(oldRect.Width(), w->rect.Width()),
                                       Min(oldRect.Height(), w->rect.Height())));
        Window* root = w->Root();
        MoveSurfacePixels(root, kept, dx, dy);
        SurfaceChanged(root, kept.Box());
        // What is visible at the new place but received no copied pixels, such as a part that a
        // sibling used to cover, has to be painted.
        InvalidateSurfacePart(w, Region::Combine(now, kept, Region::Diff));
    }
    if (!sized) return;
    InvalidateFrame(w);
    UINT cs = w->cls->wc.style;
    // A client corner that shifted inside the window, for instance after a border change,
    // displaces the whole content, so the new strip alone would not do. Otherwise the class styles
    // decide for each direction: CS_HREDRAW for a changed width, CS_VREDRAW for a changed height.
    bool whole = w->client.TopLeft() != oldClient.TopLeft() ||
                 ((cs & CS_HREDRAW) && w->client.Width() != oldClient.Width()) ||
                 ((cs & CS_VREDRAW) && w->client.Height() != oldClient.Height());
    Region all(Bounds(0, 0, w->client.Width(), w->client.Height()));
    // In the other branch, growing the client from 200 by 100 to 250 by 100 invalidates x from 200
    // to 250 alone; a client that just shrinks leaves an empty region.
    if (whole) InvalidateClient(w, all, true, true);
    else InvalidateClient(w, Region::Combine(all, Region(Bounds(0, 0, oldClient.Width(), oldClient.Height())),
                                             Region::Diff), true, true);
}

void DestroyTree(Window* w);

// Removes the last traces of a window. Input, timers, messages and paint state drop their
// references while the object still exists, then it leaves its sibling list, and a top-level
// window is also reported to the backend.
void FreeWindow(Window* w)
{
    ForgetWindowInput(w);
    ForgetWindowTimers(w);
    ForgetWindowMessages(w);
    ForgetWindowPaint(w);
    if (w->IsChild()) {
        auto& v = w->parent->children;
        v.erase(std::remove(v.begin(), v.end(), w), v.end());
    } else {
        auto& v = Table().topLevels;
        v.erase(std::remove(v.begin(), v.end(), w), v.end());
        CurrentBackend().WindowDestroyed(w->handle);
    }
    // Erasing the entry destroys the Window, so this has to be the last step; w and any other
    // pointer to it are dangling afterwards.
    Table().windows.erase(reinterpret_cast<uintptr_t>(w->handle));
}

// Destroys a window with all below it. WM_DESTROY reaches the parent before its children,
// WM_NCDESTROY after them. The destroying mark is set first: it makes IsShowing false and lets a
// nested DestroyWindow for the same handle return at once.
void DestroyTree(Window* w)
{
    HWND h = w->handle;
    w->destroying = true;
    SendMessage(h, WM_DESTROY, 0, 0);
    if (!WindowOf(h)) return;
    // Handles are collected instead of pointers, since each child's destruction edits the children
    // list and its handlers may destroy siblings too. Each handle is looked up again just before
    // use.
    std::vector<HWND> kids;
    for (Window* c : w->children) kids.push_back(c->handle);
    for (HWND k : kids)
        if (Window* c = WindowOf(k)) DestroyTree(c);
    SendMessage(h, WM_NCDESTROY, 0, 0);
    if (Window* again = WindowOf(h)) FreeWindow(again);
}

} // namespace

Window* Window::Root()
{
    // Climbs parent links alone; the owner of a top-level window is not part of this chain.
    Window* w = this;
    while (w->IsChild()) w = w->parent;
    return w;
}

// Turns a handle into its object, or null when no such window exists. Handlers run by SendMessage
// can destroy any window, so code that goes on using a Window pointer after a message first asks
// here whether the handle is still known.
Window* WindowOf(HWND wnd)
{
    auto& t = Table().windows;
    auto it = t.find(reinterpret_cast<uintptr_t>(wnd));
    return it == t.end() ? nullptr : it->second.get();
}

namespace {
// Handles between this value and twice it stand for windows of other running copies. They are not
// in the window table, so WindowOf does not find them unless the local count ever climbed that
// far.
constexpr uintptr_t kForeignWindowBase = 0x40000000;
} // namespace

// An id of 0x1234 gives the handle 0x40001234, and ForeignWindowId turns that back into 0x1234.
// The id has to stay below the base for the way back to work.
HWND ForeignWindowHandle(Cardinal id) { return reinterpret_cast<HWND>(kForeignWindowBase | id); }

Cardinal ForeignWindowId(HWND wnd)
{
    uintptr_t v = reinterpret_cast<uintptr_t>(wnd);
    // The base itself, the handle made from id 0, is left out, because a result of 0 means "not a
    // foreign window".
    return v > kForeignWindowBase && v < 2 * kForeignWindowBase ? Cardinal(v - kForeignWindowBase) : 0;
}

std::vector<Window*>& TopLevels() { return Table().topLevels; }

// Lists every window of the tree, each parent ahead of its children. The result holds plain
// pointers, so it is good only until a window is destroyed; UnregisterClass uses it without
// sending messages in between.
std::vector<Window*> AllWindows()
{
    std::vector<Window*> out;
    std::function<void(Window*)> add = [&](Window* w) {
        out.push_back(w);
        for (Window* c : w->children) add(c);
    };
    for (Window* w : Table().topLevels) add(w);
    return out;
}

// Works by turns with ClientScreenOrigin, climbing until a top-level window, whose rect is in
// screen coordinates. A top-level window at (100, 100) with client offset (4, 24) and a child at
// (10, 10) put the child at (114, 134).
TPoint WindowScreenOrigin(const Window* w)
{
    if (!w->IsChild()) return w->rect.TopLeft();
    TPoint p = ClientScreenOrigin(w->parent);
    return {WrapAdd(p.X, w->rect.Left), WrapAdd(p.Y, w->rect.Top)};
}

TPoint ClientScreenOrigin(const Window* w)
{
    TPoint p = WindowScreenOrigin(w);
    return {WrapAdd(p.X, w->client.Left), WrapAdd(p.Y, w->client.Top)};
}

// The window's corner measured from the corner of its top-level window, whose own rect is
// therefore not added. Each step adds the child's rect and the parent's client offset: a child at
// (10, 10) in a client at (4, 24) is at (14, 34). A top-level window gives (0, 0).
TPoint OffsetInRoot(const Window* w)
{
    TPoint p{0, 0};
    while (w->IsChild()) {
        p.X = WrapAdd(p.X, WrapAdd(w->rect.Left, w->parent->client.Left));
        p.Y = WrapAdd(p.Y, WrapAdd(w->rect.Top, w->parent->client.Top));
        w = w->parent;
    }
    return p;
}

// True when the window and all its ancestors have the visible bit and none is being destroyed.
// Owners do not count, nor does the minimised state, which callers that care test for themselves.
bool IsShowing(const Window* w)
{
    for (; w; w = w->IsChild() ? w->parent : nullptr)
        if (!(w->style & WS_VISIBLE) || w->destroying) return false;
    return true;
}

// Computes what can be seen of a window, in coordinates of the root's surface. It starts with one
// rectangle, narrows it by the surface and by each ancestor's client area, then subtracts the
// windows lying above it.
Region VisibleArea(const Window* w, bool wholeWindow, bool clipSiblings, bool clipChildren)
{
    TPoint o = OffsetInRoot(w);
    TRect area = wholeWindow ? Bounds(o.X, o.Y, w->rect.Width(), w->rect.Height())
                             : Bounds(WrapAdd(o.X, w->client.Left), WrapAdd(o.Y, w->client.Top),
                                      w->client.Width(), w->client.Height());
    const Window* root = w;
    while (root->IsChild()) root = root->parent;
    // Keeps the result within the pixels the root has, so a region taken from here can be used for
    // copying on that surface.
    IntersectRect(area, area, Bounds(0, 0, root->surfaceWidth, root->surfaceHeight));
    // Each parent's client area limits what its children show.
    for (const Window* c = w; c->IsChild(); c = c->parent) {
        const Window* p = c->parent;
        TPoint po = OffsetInRoot(p);
        IntersectRect(area, area, Bounds(WrapAdd(po.X, p->client.Left), WrapAdd(po.Y, p->client.Top), p->client.Width(),
                                         p->client.Height()));
    }
    if (IsRectEmpty(area)) return Region();
    // What covers the area: siblings above the window and above each ancestor (what lies
    // above an ancestor is above the window too) and, as asked, the children. Only those
    // that reach into the area count, and they are taken away together.
    std::vector<TRect> holes;
    // Windows of one parent: their rectangles are offsets from its client area's corner.
    // Each hides only what lies within Limit.
    auto cover = [&](const Window* s, TPoint parentClient, const TRect& limit) {
        // The window's own visible bit is enough here: siblings share their parent, whose state
        // applies to all of them alike.
        if (!(s->style & WS_VISIBLE)) return;
        TRect r{Max(WrapAdd(s->rect.Left, parentClient.X), limit.Left), Max(WrapAdd(s->rect.Top, parentClient.Y), limit.Top),
                Min(WrapAdd(s->rect.Right, parentClient.X), limit.Right),
                Min(WrapAdd(s->rect.Bottom, parentClient.Y), limit.Bottom)};
        if (r.Left < r.Right && r.Top < r.Bottom) holes.push_back(r);
    };
    auto clientCorner = [](const Window* p) {
        TPoint o = OffsetInRoot(p);
        return TPoint{WrapAdd(o.X, p->client.Left), WrapAdd(o.Y, p->client.Top)};
    };
    for (const Window* c = w; c->IsChild(); c = c->parent) {
        // clipSiblings concerns the siblings of the window itself. Windows above an ancestor are
        // subtracted in either case.
        if (c == w && !clipSiblings) continue;
        TPoint corner = clientCorner(c->parent);
        for (const Window* s : c->parent->children) {
            // The list runs from top to bottom, so the windows ahead of c lie above it and those
            // after it cannot cover it.
            if (s == c) break;
            cover(s, corner, area);
        }
    }
    if (clipChildren) {
        // Children show only inside the client area: a child reaching past it (scrolled
        // content) hides nothing of the frame or the scroll bars.
        TPoint corner = clientCorner(w);
        TRect inside;
        IntersectRect(inside, area, Bounds(corner.X, corner.Y, w->client.Width(), w->client.Height()));
        for (const Window* c : w->children) cover(c, corner, inside);
    }
    Region vis(area);
    if (!holes.empty()) vis = Region::Combine(vis, Region::FromRects(std::move(holes)), Region::Diff);
    return vis;
}

// Brings a requested rectangle within the limits the code works with. MakeWindow and SetWindowPos
// both pass through it before storing a rect. Negative widths and heights become 0.
TRect HeldWindowRect(bool Child, Integer X, Integer Y, Integer Width, Integer Height)
{
    const Integer reach = Child ? MaxChildReach : MaxWindowReach;
    const Integer x = std::clamp(X, -reach - 1, reach), y = std::clamp(Y, -reach - 1, reach);
    if (Child) return Bounds(x, y, std::clamp(Width, 0, reach), std::clamp(Height, 0, reach));
    // A window of the screen is drawn whole into pixels of its own: no larger than twice
    // the screen each way.
    const TSize screen = CurrentBackend().ScreenSize();
    // On a screen of 1920 by 1080 a top-level window is held to 3840 by 2160, or to reach where
    // that is smaller. This bounds the pixel buffer that SyncSurface allocates.
    return Bounds(x, y, std::clamp(Width, 0, std::min(reach, 2 * screen.cx)),
                  std::clamp(Height, 0, std::min(reach, 2 * screen.cy)));
}

// Asks the window procedure for the client area by WM_NCCALCSIZE: the first rectangle goes in as
// the window's rect and comes back as the client's, both in the coordinates of rect. The answer is
// stored relative to the window's corner.
void RecalcClient(Window* w)
{
    NCCALCSIZE_PARAMS p;
    p.rgrc[0] = w->rect;
    p.rgrc[1] = w->rect;
    p.rgrc[2] = w->rect;
    SendMessage(w->handle, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&p));
    if (!WindowOf(w->handle)) return;
    TRect c = p.rgrc[0];
    c.Left = Max(c.Left, w->rect.Left);
    c.Top = Max(c.Top, w->rect.Top);
    // A handler may answer with any rectangle. The right and bottom edges are cut to the window
    // but kept from falling before the left and top, so width and height are never negative.
    c.Right = Max(c.Left, Min(c.Right, w->rect.Right));
    c.Bottom = Max(c.Top, Min(c.Bottom, w->rect.Bottom));
    // A window from (100, 100) to (300, 200) whose client was answered as (104, 124) to (296, 196)
    // stores (4, 24) to (196, 96). Moving the window then leaves client unchanged, which is why
    // SetWindowPos recalculates it for a new size or frame and not for a plain move.
    OffsetRect(c, -w->rect.Left, -w->rect.Top);
    w->client = c;
}

// Fits a top-level window's pixel buffer to its rect. The surface width and height are the part in
// use; stride and capacityHeight are the room allocated. Child windows draw on their root's
// surface and have no buffer of their own.
void SyncSurface(Window* w)
{
    if (w->IsChild()) return;
    // A window gets its first pixels when it first shows: a form made at one size and
    // shown at another (maximised, or placed as last time) fills one surface, not two,
    // and a tool window docked before it shows never needs one.
    if (w->pixels.empty() && !(w->style & WS_VISIBLE)) return;
    // At least one pixel each way, even for an empty window, so an empty buffer can mean that none
    // was allocated yet.
    Integer width = Max(w->rect.Width(), 1), height = Max(w->rect.Height(), 1);
    if (width == w->surfaceWidth && height == w->surfaceHeight) return;
    if (width > w->stride || height > w->capacityHeight) {
        // A window that grows gets room for the whole screen at once, so further resizes
        // keep the buffer (and the device contexts drawing on it).
        bool first = w->pixels.empty();
        TSize screen = CurrentBackend().ScreenSize();
        // A first buffer has the exact size, say 400 by 300. Growing to 500 by 300 on a 1920 by
        // 1080 screen then allocates 1920 by 1080, and later sizes up to that change just the
        // surface fields.
        Integer stride = first ? width : Max(Max(width, w->stride), screen.cx);
        Integer rows = first ? height : Max(Max(height, w->capacityHeight), screen.cy);
        LargeVector<uint32_t> px(size_t(stride) * size_t(rows), 0xFFFFFFu);
        // The old picture is copied row by row because the two buffers differ in stride; one block
        // copy would shear it.
        for (Integer y = 0; y < w->surfaceHeight; ++y)
            std::copy_n(w->pixels.begin() + ptrdiff_t(y) * w->stride, w->surfaceWidth,
                        px.begin() + ptrdiff_t(y) * stride);
        // Called while the window still holds the old buffer, before the move below replaces it.
        // For a first buffer there is nothing to leave behind.
        if (!first) SurfaceMoved(w);
        w->pixels = std::move(px);
        w->stride = stride;
        w->capacityHeight = rows;
    }
    w->surfaceWidth = width;
    w->surfaceHeight = height;
    CurrentBackend().WindowChanged(w->handle);
}

// Shrinks r from the window's rectangle to its client area. The order sets the layout from outside
// to inside: frame, caption, edges, scroll bars. With a frame of 4 and a caption of 20, a
// rectangle of 200 by 100 becomes (4, 24) to (196, 96).
void DefaultNcCalcSize(Window* w, TRect& r)
{
    DWORD s = w->style, ex = w->exStyle;
    Integer frame = 0;
    // The frame kinds exclude one another and the sizing frame is asked for first. The horizontal
    // metric serves for all four sides.
    if (s & WS_THICKFRAME) frame = GetSystemMetrics(SM_CXFRAME);
    else if ((s & WS_DLGFRAME) || (ex & WS_EX_DLGMODALFRAME)) frame = GetSystemMetrics(SM_CXDLGFRAME);
    else if (s & WS_BORDER) frame = GetSystemMetrics(SM_CXBORDER);
    InflateRect(r, -frame, -frame);
    // WS_CAPTION consists of two bits, one of them shared with plain bordered windows, so both
    // must be set; a test for nonzero would give every bordered window a caption.
    if ((s & WS_CAPTION) == WS_CAPTION)
        r.Top += (ex & WS_EX_TOOLWINDOW) ? GetSystemMetrics(SM_CYSMCAPTION) : GetSystemMetrics(SM_CYCAPTION);
    if (ex & WS_EX_CLIENTEDGE) InflateRect(r, -GetSystemMetrics(SM_CXEDGE), -GetSystemMetrics(SM_CYEDGE));
    if (ex & WS_EX_STATICEDGE) InflateRect(r, -1, -1);
    // A bar takes room only when the remaining area is at least as wide as the bar itself; the
    // horizontal one is judged the same way by height.
    if ((s & WS_VSCROLL) && r.Width() >= GetSystemMetrics(SM_CXVSCROLL))
        r.Right -= GetSystemMetrics(SM_CXVSCROLL);
    if ((s & WS_HSCROLL) && r.Height() >= GetSystemMetrics(SM_CYHSCROLL))
        r.Bottom -= GetSystemMetrics(SM_CYHSCROLL);
    // In a window smaller than its frame the edges cross. The client area then collapses to size 0
    // instead of a negative one.
    if (r.Right < r.Left) r.Right = r.Left;
    if (r.Bottom < r.Top) r.Bottom = r.Top;
}

// Names the part of the window under a screen point. The tests overlap, so their order decides:
// client area, scroll bars, sizing borders, caption buttons, caption, and last the plain border
// for whatever remains.
LRESULT DefaultHitTest(Window* w, TPoint screen)
{
    TPoint o = WindowScreenOrigin(w);
    TPoint p{WrapSub(screen.X, o.X), WrapSub(screen.Y, o.Y)};
    TRect whole = Bounds(0, 0, w->rect.Width(), w->rect.Height());
    if (!PtInRect(whole, p)) return HTNOWHERE;
    if (PtInRect(w->client, p)) return HTCLIENT;
    TRect v = ScrollBarRect(w, SB_VERT), h = ScrollBarRect(w, SB_HORZ);
    if (PtInRect(v, p)) return HTVSCROLL;
    if (PtInRect(h, p)) return HTHSCROLL;
    // The square where two scroll bars meet belongs to neither: its columns come from the vertical
    // bar and its rows from the horizontal one. It exists only when both bars do.
    if (!IsRectEmpty(v) && !IsRectEmpty(h) && PtInRect(TRect{v.Left, h.Top, v.Right, h.Bottom}, p))
        return HTGROWBOX;
    DWORD s = w->style;
    Integer frame = (s & WS_THICKFRAME) ? GetSystemMetrics(SM_CXFRAME) : 0;
    if (frame) {
        // Points close to two edges must give a corner, so corners are tested ahead of the sides.
        // With a frame of 4, (2, 2) is the top left corner and (2, 50) the left side.
        bool left = p.X < frame, right = p.X >= whole.Right - frame;
        bool top = p.Y < frame, bottom = p.Y >= whole.Bottom - frame;
        if (top && left) return HTTOPLEFT;
        if (top && right) return HTTOPRIGHT;
        if (bottom && left) return HTBOTTOMLEFT;
        if (bottom && right) return HTBOTTOMRIGHT;
        if (left) return HTLEFT;
        if (right) return HTRIGHT;
        if (top) return HTTOP;
        if (bottom) return HTBOTTOM;
    }
    // An empty rectangle stands for a button the window does not have.
    auto in = [&](CaptionButton b) { TRect r = CaptionButtonRect(w, b); return !IsRectEmpty(r) && PtInRect(r, p); };
    if (in(CaptionButton::Close)) return HTCLOSE;
    if (in(CaptionButton::Max)) return HTMAXBUTTON;
    if (in(CaptionButton::Min)) return HTMINBUTTON;
    if (PtInRect(CaptionRect(w), p)) return HTCAPTION;
    return HTBORDER;
}

} // namespace plat

using namespace plat;

// A fixed value that serves as a token. GetModuleHandle returns it whatever name is asked for, and
// GetWindowLongPtr reports it for every window, even one created with another instance.
HINSTANCE HInstance = reinterpret_cast<HINSTANCE>(uintptr_t(0x400000));

HINSTANCE GetModuleHandle(const char*) { return HInstance; }


// Registers a window class under its name and returns an atom for it. The structure is copied, but
// the text pointers in it belong to the caller, so the copy's are cleared. A missing name or
// procedure, or a name already registered, gives 0.
ATOM RegisterClass(const WNDCLASS* wc)
{
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto& classes = Table().classes;
    if (classes.count(wc->lpszClassName)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    auto e = std::make_unique<WindowClassEntry>();
    e->name = wc->lpszClassName;
    e->wc = *wc;
    e->wc.lpszClassName = nullptr;   // the entry keeps its own copy of the name
    e->wc.lpszMenuName = nullptr;
    // std::move is just a cast here: e still holds the entry while e->name is read as the key, and
    // gives it up in the assignment. The map has its own copy of the key.
    classes[e->name] = std::move(e);
    return GlobalAddAtom(wc->lpszClassName);
}

// Fails without setting an error while a window of the class exists, since that window's cls would
// point at a deleted entry.
BOOL UnregisterClass(const char* className, HINSTANCE)
{
    auto& classes = Table().classes;
    auto it = className ? classes.find(className) : classes.end();
    if (it == classes.end()) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return false;
    }
    for (Window* w : AllWindows())
        if (w->cls == it->second.get()) return false;   // still in use
    classes.erase(it);
    return true;
}

// Passing no structure merely asks whether the class exists. The menu name comes back null, as
// RegisterClass does not keep it.
BOOL GetClassInfo(HINSTANCE, const char* className, WNDCLASS* wc)
{
    auto& classes = Table().classes;
    auto it = className ? classes.find(className) : classes.end();
    if (it == classes.end()) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return false;
    }
    if (wc) {
        *wc = it->second->wc;
        // Points into the class entry, so the caller may use the name only until the class is
        // unregistered.
        wc->lpszClassName = it->second->name.c_str();
    }
    return true;
}

namespace {

HWND MakeWindow(DWORD exStyle, const char* className, const char* windowName, DWORD style, Integer x, Integer y,
                Integer width, Integer height, HWND parent, HMENU menu, HINSTANCE instance, void* param,
                bool unicode);

} // namespace

HWND CreateWindowEx(DWORD exStyle, const char* className, const char* windowName, DWORD style,
                    Integer x, Integer y, Integer width, Integer height, HWND parent, HMENU menu,
                    HINSTANCE instance, void* param)
{
    return MakeWindow(exStyle, className, windowName, style, x, y, width, height, parent, menu, instance, param,
                      false);
}

HWND CreateWindowExW(DWORD exStyle, const char* className, const WideChar* windowName, DWORD style,
                     Integer x, Integer y, Integer width, Integer height, HWND parent, HMENU menu,
                     HINSTANCE instance, void* param)
{
    const String name = windowName ? WideToAnsi(windowName) : String();
    HWND h = MakeWindow(exStyle, className, windowName ? name.c_str() : nullptr, style, x, y, width, height, parent,
                        menu, instance, param, true);
    // The 8-bit creation structure cannot carry what code page 936 lacks.
    if (h && windowName && AnsiToWide(name) != windowName) SetWindowTextW(h, windowName);
    return h;
}

BOOL IsWindowUnicode(HWND wnd)
{
    Window* w = WindowOf(wnd);
    return w && w->unicode;
}

namespace {

// Creates a window: checks, fills the object, links it into the tree, then sends WM_NCCREATE,
// WM_NCCALCSIZE, WM_CREATE, the first size and move, and the parent's notice, and finally shows
// it. A handler may destroy the window at any of these, hence the repeated lookups of h, and null
// is returned in that case.
HWND MakeWindow(DWORD exStyle, const char* className, const char* windowName, DWORD style, Integer x, Integer y,
                Integer width, Integer height, HWND parent, HMENU menu, HINSTANCE instance, void* param,
                bool unicode)
{
    auto& classes = Table().classes;
    auto it = className ? classes.find(className) : classes.end();
    if (it == classes.end()) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return nullptr;
    }
    Window* parentWnd = parent ? WindowOf(parent) : nullptr;
    // A child cannot exist without a living parent. For other windows the handle merely names an
    // owner, and an unknown one just leaves the window without an owner.
    if ((style & WS_CHILD) && !parentWnd) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    auto owned = std::make_unique<Window>();
    Window* w = owned.get();
    w->handle = reinterpret_cast<HWND>(Table().nextHandle);
    Table().nextHandle += 2;
    w->cls = it->second.get();
    w->proc = w->cls->wc.lpfnWndProc;
    w->unicode = unicode;
    // The visible bit is held back until creation is finished, and ShowWindow sets it at the end.
    // Until then nothing is painted, and SyncSurface allocates no pixels for the new window.
    bool visible = (style & WS_VISIBLE) != 0;
    w->style = style & ~WS_VISIBLE;
    w->exStyle = exStyle;
    // Neither child nor pop-up means an overlapped window, which gets a caption whether or not it
    // was asked for.
    if (!(style & (WS_CHILD | WS_POPUP))) w->style |= WS_CLIPSIBLINGS | WS_CAPTION;
    if (style & WS_CHILD) {
        w->parent = parentWnd;
        // The menu argument has two meanings: for a child window it is the control's id, for any
        // other a menu.
        w->id = reinterpret_cast<LONG_PTR>(menu);
    } else {
        // An owner is a top-level window: naming a child control makes the window that contains it
        // the owner.
        w->owner = parentWnd ? parentWnd->Root() : nullptr;
        w->menu = menu;
    }
    // The default position is the screen's corner, and the default in x settles y as well. The
    // default width settles the height too: three quarters of the screen, so 1440 by 810 on 1920
    // by 1080.
    if (x == CW_USEDEFAULT) { x = 0; y = 0; }
    if (width == CW_USEDEFAULT) {
        width = GetSystemMetrics(SM_CXSCREEN) * 3 / 4;
        height = GetSystemMetrics(SM_CYSCREEN) * 3 / 4;
    }
    w->rect = HeldWindowRect(w->IsChild(), x, y, width, height);
    w->restoreRect = w->rect;
    HWND h = w->handle;
    // From here the table owns the object and w is a borrowed pointer. This comes before the first
    // message, since WindowOf must already find the handle while the window procedure runs.
    Table().windows[reinterpret_cast<uintptr_t>(h)] = std::move(owned);
    if (w->IsChild()) {
        w->parent->children.push_back(w);
    } else {
        Table().topLevels.push_back(w);
        RaiseTopLevel(w);
        SyncSurface(w);
        CurrentBackend().WindowCreated(h);
    }

    // Handlers see the values asked for, with the defaults filled in but not yet held to the
    // limits of HeldWindowRect, and the style with its visible bit.
    CREATESTRUCT cs;
    cs.lpCreateParams = param;
    cs.hInstance = instance;
    cs.hMenu = menu;
    cs.hwndParent = parent;
    cs.x = x; cs.y = y; cs.cx = width; cs.cy = height;
    cs.style = LONG(style);
    cs.lpszName = windowName;
    cs.lpszClass = className;
    cs.dwExStyle = exStyle;
    // A result of 0 refuses the window, and -1 does so for WM_CREATE below. The window is already
    // in the tree by then, so it is taken down the regular way, with WM_DESTROY and WM_NCDESTROY.
    if (!SendMessage(h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        if (Window* again = WindowOf(h)) DestroyTree(again);
        return nullptr;
    }
    if (!WindowOf(h)) return nullptr;
    RecalcClient(w);
    if (!WindowOf(h)) return nullptr;
    if (SendMessage(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        if (Window* again = WindowOf(h)) DestroyTree(again);
        return nullptr;
    }
    if (!WindowOf(h)) return nullptr;
    w->created = true;
    // Sent directly, without WM_WINDOWPOSCHANGED, so a window hears its first size and position
    // even if it handles that message itself.
    SendSizeAndMove(w, true, true);
    if (!WindowOf(h)) return nullptr;
    if (w->IsChild() && !(exStyle & WS_EX_NOPARENTNOTIFY))
        SendMessage(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, Word(w->id)), LPARAM(h));
    if (!WindowOf(h)) return nullptr;
    if (visible) ShowWindow(h, SW_SHOW);
    return WindowOf(h) ? h : nullptr;
}

} // namespace

HWND CreateWindow(const char* className, const char* windowName, DWORD style, Integer x, Integer y,
                  Integer width, Integer height, HWND parent, HMENU menu, HINSTANCE instance,
                  void* param)
{
    return CreateWindowEx(0, className, windowName, style, x, y, width, height, parent, menu,
                          instance, param);
}

// Takes a window down: first the windows it owns, then it is hidden, its parent is told, and
// DestroyTree does the rest. If a handler has already destroyed it along the way, that counts as
// success.
BOOL DestroyWindow(HWND wnd)
{
    Window* w = WindowOf(wnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    // Handlers of WM_DESTROY may call this again for the same window; the destruction under way
    // then simply goes on.
    if (w->destroying) return true;
    // Owned windows go first.
    if (!w->IsChild()) {
        // Collected as handles first, because destroying a window edits the top-level list this
        // loop walks.
        std::vector<HWND> owned;
        for (Window* t : Table().topLevels)
            if (t->owner == w) owned.push_back(t->handle);
        for (HWND o : owned) DestroyWindow(o);
        if (!WindowOf(wnd)) return true;
    }
    // Hiding first lets the parent repaint what was covered while the window still has its place
    // in the tree. With SWP_NOACTIVATE, an active window leaves no other window activated in its
    // stead.
    if (w->style & WS_VISIBLE)
        SetWindowPos(wnd, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (!WindowOf(wnd)) return true;
    if (w->IsChild() && !(w->exStyle & WS_EX_NOPARENTNOTIFY))
        SendMessage(w->parent->handle, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, Word(w->id)), LPARAM(wnd));
    if (Window* again = WindowOf(wnd)) DestroyTree(again);
    return true;
}

BOOL IsWindow(HWND wnd) { return WindowOf(wnd) != nullptr; }

BOOL IsWindowVisible(HWND wnd)
{
    Window* w = WindowOf(wnd);
    return w && IsShowing(w);
}

// Looks at the window's own bit alone: a child of a disabled window still counts as enabled here,
// while IsWindowVisible takes the ancestors into account.
BOOL IsWindowEnabled(HWND wnd)
{
    Window* w = WindowOf(wnd);
    return w && !(w->style & WS_DISABLED);
}

// Returns whether the window was disabled before, not whether the call succeeded.
BOOL EnableWindow(HWND wnd, BOOL enable)
{
    Window* w = WindowOf(wnd);
    if (!w) return false;
    bool wasDisabled = (w->style & WS_DISABLED) != 0;
    // Nothing to do when the state is already as wanted: a disabled window with enable 0 compares
    // true with true and returns without WM_ENABLE.
    if (wasDisabled == !enable) return wasDisabled;
    if (enable) {
        w->style &= ~WS_DISABLED;
    } else {
        // A window losing input loses the focus and the capture it holds.
        if (GetFocus() && (GetFocus() == wnd || IsChild(wnd, GetFocus()))) SetFocus(nullptr);
        if (GetCapture() == wnd) ReleaseCapture();
        // Giving up focus and capture can run handlers that destroy the window, so it is looked up
        // again before w is written to.
        if (!WindowOf(wnd)) return wasDisabled;
        w->style |= WS_DISABLED;
    }
    SendMessage(wnd, WM_ENABLE, enable ? 1 : 0, 0);
    return wasDisabled;
}

BOOL IsIconic(HWND wnd)
{
    if (Cardinal other = ForeignWindowId(wnd)) return RunningInstanceWindowIsIconic(other);
    Window* w = WindowOf(wnd);
    return w && (w->style & WS_MINIMIZE);
}

BOOL IsZoomed(HWND wnd)
{
    Window* w = WindowOf(wnd);
    return w && (w->style & WS_MAXIMIZE);
}

// True for children at any depth, but not for the window itself, nor for windows it merely owns.
BOOL IsChild(HWND parent, HWND wnd)
{
    Window* p = WindowOf(parent);
    Window* w = WindowOf(wnd);
    if (!p || !w) return false;
    for (w = w->IsChild() ? w->parent : nullptr; w; w = w->IsChild() ? w->parent : nullptr)
        if (w == p) return true;
    return false;
}

// Turns a show command into style bits, a target rectangle and flags for a single SetWindowPos
// call, then settles the activation. It returns whether the window's own visible bit was set
// before. Handles of other running copies are passed on to them.
BOOL ShowWindow(HWND wnd, Integer cmd)
{
    if (Cardinal other = ForeignWindowId(wnd)) return ShowRunningInstanceWindow(other, cmd);
    Window* w = WindowOf(wnd);
    if (!w) return false;
    bool wasVisible = (w->style & WS_VISIBLE) != 0;
    UINT flags = SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE;
    bool activate = false;
    TRect target = w->rect;
    bool resize = false;
    switch (cmd) {
    case SW_HIDE:
        if (!wasVisible) return false;
        SendMessage(wnd, WM_SHOWWINDOW, FALSE, 0);
        if (!WindowOf(wnd)) return wasVisible;
        SetWindowPos(wnd, nullptr, 0, 0, 0, 0, flags | SWP_HIDEWINDOW | SWP_NOACTIVATE);
        return wasVisible;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
        // The rectangle to return to is saved only from the normal state. A window of 800 by 600
        // that is maximised and then minimised still restores to 800 by 600, not to the maximised
        // size.
        if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE))) w->restoreRect = w->rect;
        w->style = (w->style | WS_MINIMIZE) & ~WS_MAXIMIZE;
        activate = false;
        // The rectangle stays the same when minimising. The flag still matters: without SWP_NOSIZE
        // the default handling of WM_WINDOWPOSCHANGED sends WM_SIZE, which tells the window that
        // it is minimised.
        resize = true;
        break;
    case SW_MAXIMIZE:
        if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE))) w->restoreRect = w->rect;
        w->style = (w->style | WS_MAXIMIZE) & ~WS_MINIMIZE;
        // A child fills its parent's client area, in that area's coordinates; a top-level window
        // fills the screen's work area.
        if (w->IsChild()) {
            target = Bounds(0, 0, w->parent->client.Width(), w->parent->client.Height());
        } else {
            SystemParametersInfo(SPI_GETWORKAREA, 0, &target, 0);
        }
        activate = true;
        resize = true;
        break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
        // For a window already in its normal state the command changes no rectangle; it shows and
        // activates it where it stands.
        if (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) {
            w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
            target = w->restoreRect;
            resize = true;
        }
        activate = true;
        break;
    case SW_SHOWNOACTIVATE:
    case SW_SHOWNA:
        break;
    default:   // SW_SHOW, SW_SHOWDEFAULT
        activate = true;
        break;
    }
    // WM_SHOWWINDOW goes out before the visible bit changes, and only when it is going to change.
    if (!wasVisible) {
        SendMessage(wnd, WM_SHOWWINDOW, TRUE, 0);
        if (!WindowOf(wnd)) return false;
    }
    UINT f = SWP_NOZORDER | SWP_SHOWWINDOW;
    if (!activate || w->IsChild()) f |= SWP_NOACTIVATE;
    if (!resize) f |= SWP_NOMOVE | SWP_NOSIZE;
    SetWindowPos(wnd, nullptr, target.Left, target.Top, target.Width(), target.Height(),
                 resize ? (f | SWP_FRAMECHANGED) : f);
    if (WindowOf(wnd) && activate && !w->IsChild() && !(w->style & WS_MINIMIZE))
        ActivateWindow(w, WA_ACTIVE);
    if (WindowOf(wnd) && (cmd == SW_MINIMIZE) && ActiveWindowObj() == w) {
        // The activation goes to the next window that can take it; with none, it leaves
        // the program.
        Window* next = nullptr;
        for (Window* t : Table().topLevels)
            if (t != w && IsShowing(t) && !(t->style & (WS_DISABLED | WS_MINIMIZE))) {
                next = t;
                break;
            }
        ActivateWindow(next, next ? WA_ACTIVE : WA_INACTIVE);
    }
    return wasVisible;
}

// The one place where position, size, z-order and visibility change together. The request goes to
// the window as WM_WINDOWPOSCHANGING, is held to the limits and carried out; then come focus,
// repainting and activation, and last WM_WINDOWPOSCHANGED. ShowWindow, MoveWindow,
// BringWindowToTop and DestroyWindow use it.
BOOL SetWindowPos(HWND wnd, HWND insertAfter, Integer x, Integer y, Integer cx, Integer cy, UINT flags)
{
    Window* w = WindowOf(wnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    WINDOWPOS wp;
    wp.hwnd = wnd;
    wp.hwndInsertAfter = insertAfter;
    // Parts the caller leaves alone are filled with the present values, so the handler sees a
    // complete rectangle.
    wp.x = (flags & SWP_NOMOVE) ? w->rect.Left : x;
    wp.y = (flags & SWP_NOMOVE) ? w->rect.Top : y;
    wp.cx = (flags & SWP_NOSIZE) ? w->rect.Width() : Max(cx, 0);
    wp.cy = (flags & SWP_NOSIZE) ? w->rect.Height() : Max(cy, 0);
    wp.flags = flags;
    if (!(flags & SWP_NOSENDCHANGING)) {
        SendMessage(wnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
        if (!WindowOf(wnd)) return false;
        // The handler may have edited the structure, flags included, so from here on its version
        // counts and the arguments do not.
        flags = wp.flags;
    }
    // Comes after the handler, so that the values it put in are held to the limits as well.
    const TRect held = HeldWindowRect(w->IsChild(), wp.x, wp.y, wp.cx, wp.cy);
    wp.x = held.Left;
    wp.y = held.Top;
    wp.cx = held.Width();
    wp.cy = held.Height();
    TRect oldRect = w->rect;
    TRect oldClient = w->client;
    bool wasVisible = (w->style & WS_VISIBLE) != 0;
    size_t oldStackPlace = StackPlace(w);
    // A child window on screen that moves takes its pixels along: where they were.
    Region oldPixels;
    TPoint oldOrigin;
    if (w->IsChild() && IsShowing(w) && !(flags & (SWP_NOMOVE | SWP_NOREDRAW)) &&
        (wp.x != w->rect.Left || wp.y != w->rect.Top)) {
        // Must be taken before rect changes: VisibleArea and OffsetInRoot work from the present
        // position, and RedrawMovedWindow needs the former one.
        oldPixels = VisibleArea(w, true, true, false);
        oldOrigin = OffsetInRoot(w);
    }
    bool moved = false, sized = false;
    if (!(flags & SWP_NOMOVE) && (wp.x != w->rect.Left || wp.y != w->rect.Top)) {
        OffsetRect(w->rect, WrapSub(wp.x, w->rect.Left), WrapSub(wp.y, w->rect.Top));
        moved = true;
    }
    if (!(flags & SWP_NOSIZE) && (wp.cx != w->rect.Width() || wp.cy != w->rect.Height())) {
        w->rect.Right = WrapAdd(w->rect.Left, wp.cx);
        w->rect.Bottom = WrapAdd(w->rect.Top, wp.cy);
        sized = true;
    }
    // The client area comes first, since its handler may still destroy the window; the surface
    // then follows the final rect. A move alone changes neither.
    if (sized || (flags & SWP_FRAMECHANGED)) {
        RecalcClient(w);
        if (!WindowOf(wnd)) return false;
        SyncSurface(w);
    }
    if (!(flags & SWP_NOZORDER)) PlaceInZOrder(w, wp.hwndInsertAfter);
    if (flags & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
    if (flags & SWP_HIDEWINDOW) w->style &= ~WS_VISIBLE;
    bool nowVisible = (w->style & WS_VISIBLE) != 0;
    // A window that was hidden until now may have no pixels yet, and they must exist before
    // anything is invalidated or painted.
    if (nowVisible && !wasVisible) SyncSurface(w);
    bool clientSized = oldClient.Width() != w->client.Width() || oldClient.Height() != w->client.Height();

    if (!w->IsChild() && nowVisible != wasVisible) CurrentBackend().WindowChanged(wnd);
    if (!w->IsChild() && moved) CurrentBackend().WindowChanged(wnd);
    if (!nowVisible && wasVisible) {
        // Hiding gives the focus and the activation away.
        HWND focus = GetFocus();
        if (focus && (focus == wnd || IsChild(wnd, focus))) {
            if (w->IsChild()) SetFocus(nullptr);
        }
        if (!w->IsChild() && ActiveWindowObj() == w && !(flags & SWP_NOACTIVATE)) {
            // Activation goes to the owner if it is visible and enabled, otherwise to the topmost
            // such window. If there is none, next stays null.
            Window* next = w->owner && IsShowing(w->owner) && !(w->owner->style & WS_DISABLED) ? w->owner : nullptr;
            if (!next)
                for (Window* t : Table().topLevels)
                    if (t != w && IsShowing(t) && !(t->style & WS_DISABLED)) { next = t; break; }
            ActivateWindow(next, WA_ACTIVE);
        } else if (!w->IsChild() && ActiveWindowObj() == w) {
            // A caller that passed SWP_NOACTIVATE wants no other window brought forward, so the
            // hidden window just stops being the active one.
            ActivateWindow(nullptr, WA_INACTIVE);
        }
        if (!WindowOf(wnd)) return true;
    }
    if (!(flags & SWP_NOREDRAW)) {
        // Compares the place among the siblings, so a z-order request that leaves the window where
        // it was causes no repaint.
        bool restacked = StackPlace(w) != oldStackPlace;
        if (nowVisible != wasVisible || restacked || (flags & SWP_FRAMECHANGED)) {
            // Shown, hidden, restacked or a new frame: all of it again.
            if (w->IsChild() && wasVisible) InvalidateInParent(w, oldRect);
            if (w->IsChild() && nowVisible) InvalidateInParent(w, w->rect);
            if (nowVisible) {
                InvalidateFrame(w);
                InvalidateClient(w, Region(Bounds(0, 0, w->client.Width(), w->client.Height())), true,
                                 !wasVisible || clientSized || moved);
            }
        } else if (nowVisible && (moved || sized)) {
            // The cheaper way for a window that merely moved or changed size: a child's pixels are
            // copied, and only exposed parts are painted.
            RedrawMovedWindow(w, oldRect, oldClient, oldPixels, oldOrigin);
        }
    }
    // As on Windows, the window is activated (and gives the focus inside) before it
    // hears of its new place.
    if (!(flags & SWP_NOACTIVATE) && !w->IsChild() && nowVisible && !(w->style & WS_DISABLED)) {
        ActivateWindow(w, WA_ACTIVE);
        if (!WindowOf(wnd)) return true;
    }
    // Sent even if nothing changed. The default procedure derives WM_SIZE and WM_MOVE from it, so
    // a window that handles it without passing it on does not get those two from here.
    SendMessage(wnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
    return true;
}

BOOL MoveWindow(HWND wnd, Integer x, Integer y, Integer width, Integer height, BOOL repaint)
{
    return SetWindowPos(wnd, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0u : UINT(SWP_NOREDRAW)));
}

// Without SWP_NOACTIVATE in the flags, a visible and enabled top-level window is activated as well
// as raised.
BOOL BringWindowToTop(HWND wnd)
{
    return SetWindowPos(wnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// A reserved handle with no Window behind it. WindowOf does not find it, so functions that accept
// the desktop compare against it before looking up.
HWND GetDesktopWindow()
{
    return reinterpret_cast<HWND>(uintptr_t(0x10000));
}

BOOL GetWindowRect(HWND wnd, RECT* r)
{
    if (wnd == GetDesktopWindow()) {
        if (r) *r = Rect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
        return true;
    }
    Window* w = WindowOf(wnd);
    if (!w || !r) return false;
    TPoint o = WindowScreenOrigin(w);
    *r = Bounds(o.X, o.Y, w->rect.Width(), w->rect.Height());
    return true;
}

BOOL GetClientRect(HWND wnd, RECT* r)
{
    if (wnd == GetDesktopWindow()) return GetWindowRect(wnd, r);
    Window* w = WindowOf(wnd);
    if (!w || !r) return false;
    *r = Rect(0, 0, w->client.Width(), w->client.Height());
    return true;
}

BOOL ClientToScreen(HWND wnd, POINT* p)
{
    Window* w = WindowOf(wnd);
    if (!w || !p) return false;
    TPoint o = ClientScreenOrigin(w);
    p->X = WrapAdd(p->X, o.X);
    p->Y = WrapAdd(p->Y, o.Y);
    return true;
}

BOOL ScreenToClient(HWND wnd, POINT* p)
{
    Window* w = WindowOf(wnd);
    if (!w || !p) return false;
    TPoint o = ClientScreenOrigin(w);
    p->X = WrapSub(p->X, o.X);
    p->Y = WrapSub(p->Y, o.Y);
    return true;
}

// Shifts points from one client area to another by way of the screen. With the first client at
// (104, 124) and the second at (50, 50), each point moves by (54, 74). The shift is also returned,
// x in the low word and y in the high one, each cut to 16 bits.
Integer MapWindowPoints(HWND from, HWND to, POINT* pts, UINT count)
{
    TPoint a{0, 0}, b{0, 0};
    // A handle that is not a window here, such as null or the desktop, leaves the origin at (0,
    // 0), which means screen coordinates.
    if (Window* f = WindowOf(from)) a = ClientScreenOrigin(f);
    if (Window* t = WindowOf(to)) b = ClientScreenOrigin(t);
    Integer dx = WrapSub(a.X, b.X), dy = WrapSub(a.Y, b.Y);
    for (UINT i = 0; i < count; ++i) {
        pts[i].X = WrapAdd(pts[i].X, dx);
        pts[i].Y = WrapAdd(pts[i].Y, dy);
    }
    return MAKELONG(Word(SmallInt(dx)), Word(SmallInt(dy)));
}

HWND WindowFromPoint(POINT p) { return WindowUnderPoint(p, true); }

// Looks at direct children only, from the top of the z-order, and does not skip hidden or disabled
// ones. Inside the client area but over no child the window itself is the answer; outside the
// window it is null.
HWND ChildWindowFromPoint(HWND wnd, POINT p)
{
    Window* w = WindowOf(wnd);
    if (!w) return nullptr;
    if (!PtInRect(Rect(0, 0, w->client.Width(), w->client.Height()), p)) {
        // Points in the non-client area still belong to the window itself.
        TPoint s = p;
        ClientToScreen(wnd, &s);
        RECT wr;
        GetWindowRect(wnd, &wr);
        return PtInRect(wr, s) ? wnd : nullptr;
    }
    for (Window* c : w->children)
        if (PtInRect(c->rect, p)) return c->handle;
    return wnd;
}

// Two relations share this call: a child window gives its parent, any other window its owner, or
// null if it has none.
HWND GetParent(HWND wnd)
{
    Window* w = WindowOf(wnd);
    if (!w) return nullptr;
    if (w->IsChild()) return w->parent->handle;
    return w->owner ? w->owner->handle : nullptr;
}

HWND GetAncestor(HWND wnd, UINT flags)
{
    Window* w = WindowOf(wnd);
    if (!w) return nullptr;
    switch (flags) {
    case GA_PARENT: return w->IsChild() ? w->parent->handle : GetDesktopWindow();
    case GA_ROOT: return w->Root()->handle;
    // Goes on from each top-level window to its owner until one has none. An owned dialog thus
    // leads to the main window, where GA_ROOT would stop at the dialog.
    default: {
        Window* r = w->Root();
        while (r->owner) r = r->owner->Root();
        return r->handle;
    }
    }
}

// Moves a window to another parent, or makes it top-level when newParent is null. It returns the
// former parent; null can mean failure but also that the window was top-level before.
HWND SetParent(HWND wnd, HWND newParent)
{
    Window* w = WindowOf(wnd);
    if (!w) return nullptr;
    Window* p = newParent ? WindowOf(newParent) : nullptr;
    if (newParent && !p) return nullptr;
    // A window cannot go inside itself or one of its own children: the tree would loop.
    if (p && (p == w || IsChild(wnd, newParent))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    HWND old = w->IsChild() ? w->parent->handle : nullptr;
    bool visible = (w->style & WS_VISIBLE) != 0;
    // Done while the window is still linked, because the area to repaint belongs to the old
    // parent.
    if (visible && w->IsChild()) InvalidateInParent(w, w->rect);
    // Leave the old place in the tree.
    if (w->IsChild()) {
        auto& v = w->parent->children;
        v.erase(std::remove(v.begin(), v.end(), w), v.end());
    } else {
        auto& v = Table().topLevels;
        v.erase(std::remove(v.begin(), v.end(), w), v.end());
        // As a child the window draws on its new root's surface, so the backend gives up the one
        // it kept for this handle. In the other direction WindowCreated is called below.
        CurrentBackend().WindowDestroyed(wnd);
    }
    if (p) {
        w->parent = p;
        w->owner = nullptr;
        w->style |= WS_CHILD;
        p->children.insert(p->children.begin(), w);
    } else {
        w->parent = nullptr;
        w->style &= ~WS_CHILD;
        // The window keeps its screen position when it becomes top-level.
        Table().topLevels.push_back(w);
        RaiseTopLevel(w);
        SyncSurface(w);
        CurrentBackend().WindowCreated(wnd);
    }
    if (visible) {
        InvalidateFrame(w);
        InvalidateClient(w, Region(Bounds(0, 0, w->client.Width(), w->client.Height())), true, true);
    }
    return old;
}

// The sibling list runs from the top down, so "next" is the window just below and "previous" the
// one just above. Both give null at the ends.
HWND GetWindow(HWND wnd, UINT cmd)
{
    Window* w = WindowOf(wnd);
    if (!w) return nullptr;
    if (cmd == GW_CHILD) return w->children.empty() ? nullptr : w->children.front()->handle;
    if (cmd == GW_OWNER) return (!w->IsChild() && w->owner) ? w->owner->handle : nullptr;
    auto& v = SiblingsOf(w);
    auto it = std::find(v.begin(), v.end(), w);
    switch (cmd) {
    case GW_HWNDFIRST: return v.front()->handle;
    case GW_HWNDLAST: return v.back()->handle;
    case GW_HWNDNEXT: return (it + 1) != v.end() ? (*(it + 1))->handle : nullptr;
    case GW_HWNDPREV: return it != v.begin() ? (*(it - 1))->handle : nullptr;
    default: return nullptr;
    }
}

HWND GetTopWindow(HWND wnd)
{
    if (!wnd || wnd == GetDesktopWindow())
        return Table().topLevels.empty() ? nullptr : Table().topLevels.front()->handle;
    return GetWindow(wnd, GW_CHILD);
}

HWND GetNextWindow(HWND wnd, UINT cmd) { return GetWindow(wnd, cmd); }

// Searches this program's windows first. Other running copies are asked only when a title is given
// without a class. The handle then returned has no Window behind it; IsIconic and ShowWindow
// recognise it and pass it on.
HWND FindWindow(const char* className, const char* windowName)
{
    HWND own = FindWindowEx(nullptr, nullptr, className, windowName);
    if (own || className || !windowName) return own;
    // No window here has that title: the main window of another running copy may.
    Cardinal other = FindRunningInstanceWindow(windowName);
    return other ? ForeignWindowHandle(other) : nullptr;
}

// Returns the first window in z-order that matches; a null class name or title matches anything.
// Titles must agree exactly and are read from the stored text, without sending WM_GETTEXT.
HWND FindWindowEx(HWND parent, HWND childAfter, const char* className, const char* windowName)
{
    std::vector<Window*> list;
    if (parent && parent != GetDesktopWindow()) {
        Window* p = WindowOf(parent);
        if (!p) return nullptr;
        list = p->children;
    } else {
        list = Table().topLevels;
    }
    bool started = childAfter == nullptr;
    for (Window* w : list) {
        // Skips up to and including childAfter, so calling again with the last result finds the
        // next match. If childAfter is not in the list, the search never starts and null is
        // returned.
        if (!started) {
            started = w->handle == childAfter;
            continue;
        }
        if (className && !SameText(w->cls->name, className)) continue;
        if (windowName && w->text != windowName) continue;
        return w->handle;
    }
    return nullptr;
}

// Walks a copy of the handles, since the callback may create, destroy or restack windows. Windows
// gone by their turn are skipped, and a callback that returns false ends the walk.
BOOL EnumWindows(WNDENUMPROC proc, LPARAM data)
{
    std::vector<HWND> list;
    for (Window* w : Table().topLevels) list.push_back(w->handle);
    for (HWND h : list)
        if (IsWindow(h) && !proc(h, data)) return false;
    return true;
}

// Unlike FindWindowEx this goes down through all levels, each child being listed ahead of its own
// children.
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM data)
{
    Window* p = WindowOf(parent);
    if (!p) return false;
    std::vector<HWND> list;
    std::function<void(Window*)> add = [&](Window* w) {
        for (Window* c : w->children) {
            list.push_back(c->handle);
            add(c);
        }
    };
    add(p);
    for (HWND h : list)
        if (IsWindow(h) && !proc(h, data)) return false;
    return true;
}

// Asks by message, so a window class that keeps its text elsewhere can answer for itself. A
// negative count becomes 0, as it would turn into a huge one when converted to WPARAM.
Integer GetWindowText(HWND wnd, char* buffer, Integer maxCount)
{
    if (!IsWindow(wnd)) return 0;
    return Integer(SendMessage(wnd, WM_GETTEXT, WPARAM(Max(maxCount, 0)), reinterpret_cast<LPARAM>(buffer)));
}

Integer GetWindowTextLength(HWND wnd)
{
    if (!IsWindow(wnd)) return 0;
    return Integer(SendMessage(wnd, WM_GETTEXTLENGTH, 0, 0));
}

BOOL SetWindowText(HWND wnd, const char* text)
{
    if (!IsWindow(wnd)) return false;
    return SendMessage(wnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) != 0;
}

// A Unicode window is asked for wide text directly. From any other the whole 8-bit text is fetched
// and converted, and only then cut to maxCount - 1 characters, so the cut cannot fall inside a
// double-byte character.
Integer GetWindowTextW(HWND wnd, WideChar* buffer, Integer maxCount)
{
    if (!IsWindow(wnd) || !buffer || maxCount <= 0) return 0;
    if (IsWindowUnicode(wnd))
        return Integer(SendMessage(wnd, WM_GETTEXTW, WPARAM(maxCount), reinterpret_cast<LPARAM>(buffer)));
    std::vector<char> text(size_t(GetWindowTextLength(wnd)) + 1);
    Integer got = GetWindowText(wnd, text.data(), Integer(text.size()));
    WideString wide = AnsiToWide(String(text.data(), size_t(got)));
    Integer n = Min(Integer(wide.size()), maxCount - 1);
    std::copy(wide.begin(), wide.begin() + n, buffer);
    buffer[n] = 0;
    return n;
}

// The length in bytes cannot serve for an 8-bit window: two double-byte characters are 4 bytes but
// 2 wide characters. The text is therefore fetched and converted to be counted.
Integer GetWindowTextLengthW(HWND wnd)
{
    if (!IsWindow(wnd)) return 0;
    if (IsWindowUnicode(wnd)) return Integer(SendMessage(wnd, WM_GETTEXTLENGTHW, 0, 0));
    std::vector<char> text(size_t(GetWindowTextLength(wnd)) + 1);
    Integer got = GetWindowText(wnd, text.data(), Integer(text.size()));
    return Integer(AnsiToWide(String(text.data(), size_t(got))).size());
}

BOOL SetWindowTextW(HWND wnd, const WideChar* text)
{
    if (!IsWindow(wnd)) return false;
    if (IsWindowUnicode(wnd))
        return SendMessage(wnd, WM_SETTEXTW, 0, reinterpret_cast<LPARAM>(text ? text : u"")) != 0;
    return SetWindowText(wnd, WideToAnsi(text ? text : u"").c_str());
}

Integer GetClassName(HWND wnd, char* buffer, Integer maxCount)
{
    Window* w = WindowOf(wnd);
    if (!w) return 0;
    Integer n = 0;
    CopyText(w->cls->name, buffer, maxCount, n);
    return n;
}

// Reads one of a window's stored values by index. A result of 0 can be a real value as well as an
// error, which the last error tells apart.
LONG_PTR GetWindowLongPtr(HWND wnd, Integer index)
{
    Window* w = WindowOf(wnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    switch (index) {
    // Passing through LONG extends the sign, so a style with its top bit set comes back negative.
    // SetWindowLongPtr cuts the value back to a DWORD.
    case GWL_STYLE: return LONG_PTR(LONG(w->style));
    case GWL_EXSTYLE: return LONG_PTR(LONG(w->exStyle));
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_USERDATA: return w->userData;
    case GWLP_ID: return w->id;
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>(GetParent(wnd));
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(HInstance);
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
}

// Replaces one of a window's stored values and returns the old one. A new style is announced
// before and after the change, and it takes effect without recalculating the client area;
// SetWindowPos with SWP_FRAMECHANGED does that.
LONG_PTR SetWindowLongPtr(HWND wnd, Integer index, LONG_PTR value)
{
    Window* w = WindowOf(wnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    LONG_PTR old = GetWindowLongPtr(wnd, index);
    switch (index) {
    case GWL_STYLE:
    case GWL_EXSTYLE: {
        struct { DWORD oldStyle, newStyle; } ss{DWORD(old), DWORD(value)};
        SendMessage(wnd, WM_STYLECHANGING, WPARAM(index), reinterpret_cast<LPARAM>(&ss));
        if (!WindowOf(wnd)) return old;
        // The structure is read again after WM_STYLECHANGING, as the handler may have altered the
        // new style. WS_CHILD is kept from the present style because it has to agree with the
        // parent link, and SetParent changes the two together.
        if (index == GWL_STYLE) {
            // The visible bit may be set directly; child and pop-up kinds stay.
            w->style = (ss.newStyle & ~WS_CHILD) | (w->style & WS_CHILD);
        } else {
            bool wasTop = IsTopmost(w);
            w->exStyle = ss.newStyle;
            // A changed topmost bit means another place in the z-order, so the window is placed
            // anew.
            if (!w->IsChild() && wasTop != IsTopmost(w)) RaiseTopLevel(w);
            if (!w->IsChild()) CurrentBackend().WindowChanged(wnd);
        }
        SendMessage(wnd, WM_STYLECHANGED, WPARAM(index), reinterpret_cast<LPARAM>(&ss));
        return old;
    }
    case GWLP_WNDPROC:
        w->proc = reinterpret_cast<WNDPROC>(value);
        return old;
    case GWLP_USERDATA: w->userData = value; return old;
    case GWLP_ID: w->id = value; return old;
    case GWLP_HWNDPARENT: {
        // For a child window the call changes nothing and just returns the present parent. For
        // others a null or unknown handle removes the owner.
        if (!w->IsChild()) {
            Window* o = WindowOf(reinterpret_cast<HWND>(value));
            o = o ? o->Root() : nullptr;
            // A window owned, through its chain of owners, by itself would make the chain a ring.
            for (Window* up = o; up; up = up->owner)
                if (up == w) {
                    SetLastError(ERROR_INVALID_PARAMETER);
                    return 0;
                }
            w->owner = o;
        }
        return old;
    }
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
}

LONG GetWindowLong(HWND wnd, Integer index) { return LONG(GetWindowLongPtr(wnd, index)); }
LONG SetWindowLong(HWND wnd, Integer index, LONG value)
{
    // Styles are sets of bits and are widened without sign: 0x80000000 stays that value in 64
    // bits. Other values keep their sign, so an id of -1 stays -1.
    LONG_PTR v = (index == GWL_STYLE || index == GWL_EXSTYLE) ? LONG_PTR(DWORD(value)) : LONG_PTR(value);
    return LONG(SetWindowLongPtr(wnd, index, v));
}

Integer GetDlgCtrlID(HWND wnd)
{
    Window* w = WindowOf(wnd);
    return w && w->IsChild() ? Integer(w->id) : 0;
}

// Searches direct children only. If several share an id, the topmost of them is returned.
HWND GetDlgItem(HWND dlg, Integer id)
{
    Window* w = WindowOf(dlg);
    if (!w) return nullptr;
    for (Window* c : w->children)
        if (c->id == id) return c->handle;
    return nullptr;
}

BOOL SetLayeredWindowAttributes(HWND wnd, COLORREF key, BYTE alpha, DWORD flags)
{
    Window* w = WindowOf(wnd);
    if (!w || !(w->exStyle & WS_EX_LAYERED)) return false;
    w->colorKey = key;
    // Without LWA_ALPHA the given alpha is ignored and the window counts as fully opaque.
    w->alpha = (flags & LWA_ALPHA) ? alpha : 255;
    w->layeredFlags = flags;
    if (!w->IsChild()) CurrentBackend().WindowChanged(wnd);
    return true;
}

BOOL GetLayeredWindowAttributes(HWND wnd, COLORREF* key, BYTE* alpha, DWORD* flags)
{
    Window* w = WindowOf(wnd);
    if (!w || !(w->exStyle & WS_EX_LAYERED)) return false;
    if (key) *key = w->colorKey;
    if (alpha) *alpha = w->alpha;
    if (flags) *flags = w->layeredFlags;
    return true;
}

// Finds the window rectangle for a wanted client rectangle by running DefaultNcCalcSize on it and
// growing each side by what it took away. With a frame of 4 and a caption of 20, (0, 0) to (200,
// 100) shrinks to (4, 24) to (196, 96), so the result is (-4, -24) to (204, 104).
BOOL AdjustWindowRectEx(RECT* r, DWORD style, BOOL, DWORD exStyle)
{
    if (!r) return false;
    Window probe;
    probe.style = style;
    probe.exStyle = exStyle & ~0u;
    TRect inner = *r;
    // Scroll bars are left out of the calculation, so a caller that wants room for them has to add
    // it.
    probe.style &= ~(WS_VSCROLL | WS_HSCROLL);
    DefaultNcCalcSize(&probe, inner);
    r->Left -= inner.Left - r->Left;
    r->Top -= inner.Top - r->Top;
    r->Right += r->Right - inner.Right;
    r->Bottom += r->Bottom - inner.Bottom;
    return true;
}

BOOL FlashWindow(HWND wnd, BOOL) { return IsWindow(wnd); }

LRESULT CallWindowProc(WNDPROC proc, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (!proc) return 0;
    return proc(wnd, msg, wParam, lParam);
}

// What a window does with a message its own procedure leaves alone. Many cases lead on to further
// messages: mouse presses on the frame become WM_SYSCOMMAND, which becomes a show, move or close.
// These are sent to the window again, so its procedure can step in at each stage.
LRESULT DefWindowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Window* w = WindowOf(wnd);
    if (!w) return 0;
    switch (msg) {
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
        // The title is stored here and not in MakeWindow: a window procedure that does not pass
        // WM_NCCREATE on starts without it. The TRUE below is what lets creation continue.
        if (cs && cs->lpszName) w->text = cs->lpszName;
        return TRUE;
    }
    case WM_NCCALCSIZE: {
        auto* p = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam);
        if (p) DefaultNcCalcSize(w, p->rgrc[0]);
        return 0;
    }
    case WM_NCHITTEST:
        return DefaultHitTest(w, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_NCPAINT: {
        HDC dc = GetWindowDC(wnd);
        DefaultNcPaint(w, dc);
        ReleaseDC(wnd, dc);
        return 0;
    }
    case WM_NCACTIVATE:
        InvalidateFrame(w);
        return TRUE;
    case WM_PAINT: {
        if (wParam) return 0;   // painting into a given DC: nothing to draw by default
        PAINTSTRUCT ps;
        BeginPaint(wnd, &ps);
        EndPaint(wnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND: {
        HBRUSH brush = w->cls->wc.hbrBackground;
        if (!brush) return 0;
        uintptr_t v = reinterpret_cast<uintptr_t>(brush);
        // Small values are not brush handles but a system colour's index plus one, so 16 means
        // colour 15. The offset keeps colour 0 apart from a null brush, which means no erasing.
        if (v <= 31) brush = SysColorBrush(Integer(v) - 1);
        RECT r;
        GetClientRect(wnd, &r);
        FillRect(reinterpret_cast<HDC>(wParam), &r, brush);
        return 1;
    }
    case WM_PRINT: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        if ((lParam & PRF_CHECKVISIBLE) && !IsShowing(w)) return 0;
        if (lParam & PRF_NONCLIENT) DefaultNcPaint(w, dc);
        POINT old;
        // The client handlers expect (0, 0) to be the client corner, so the origin is moved there
        // after the frame is drawn and put back at the end.
        OffsetViewportOrgEx(dc, w->client.Left, w->client.Top, &old);
        if (lParam & PRF_ERASEBKGND) SendMessage(wnd, WM_ERASEBKGND, wParam, 0);
        if (lParam & PRF_CLIENT) SendMessage(wnd, WM_PRINTCLIENT, wParam, lParam);
        if (lParam & PRF_CHILDREN) {
            // The list runs from top to bottom, so it is walked backwards: lower children are
            // drawn first and upper ones over them.
            for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
                Window* c = *it;
                if (!(c->style & WS_VISIBLE)) continue;
                POINT o2;
                OffsetViewportOrgEx(dc, c->rect.Left, c->rect.Top, &o2);
                // Each child prints its own frame along with its client. The flags passed on still
                // ask for children, so the whole tree below is printed.
                SendMessage(c->handle, WM_PRINT, wParam, lParam | PRF_NONCLIENT);
                SetViewportOrgEx(dc, o2.X, o2.Y, nullptr);
            }
        }
        SetViewportOrgEx(dc, old.X, old.Y, nullptr);
        return 0;
    }
    case WM_SETTEXT: {
        w->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        // The title is drawn in the frame, so a window with a caption has to paint that again.
        if ((w->style & WS_CAPTION) == WS_CAPTION) InvalidateFrame(w);
        if (!w->IsChild()) CurrentBackend().WindowChanged(wnd);
        return TRUE;
    }
    case WM_GETTEXT: {
        Integer n = 0;
        CopyText(w->text, reinterpret_cast<char*>(lParam), Integer(wParam), n);
        return n;
    }
    case WM_GETTEXTLENGTH:
        return LRESULT(w->text.size());
    // A Unicode window of a class without wide text keeps its 8-bit form.
    case WM_SETTEXTW: {
        const String text = WideToAnsi(lParam ? reinterpret_cast<const WideChar*>(lParam) : u"");
        // Calls this function directly instead of sending WM_SETTEXT, so the window's own handler
        // for the 8-bit message is not run. The converted text lives until the call returns, and
        // the case there makes a copy.
        return DefWindowProc(wnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    case WM_GETTEXTW: {
        auto* buffer = reinterpret_cast<WideChar*>(lParam);
        if (!buffer || Integer(wParam) <= 0) return 0;
        const WideString text = AnsiToWide(w->text);
        const Integer n = Min(Integer(text.size()), Integer(wParam) - 1);
        std::copy(text.begin(), text.begin() + n, buffer);
        buffer[n] = 0;
        return n;
    }
    case WM_GETTEXTLENGTHW:
        return LRESULT(AnsiToWide(w->text).size());
    case WM_CLOSE:
        DestroyWindow(wnd);
        return 0;
    case WM_WINDOWPOSCHANGED: {
        auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
        // Goes by the flags of the request, not by comparing rectangles: a SetWindowPos to the
        // same place without SWP_NOMOVE still sends WM_MOVE. A new frame counts as a new size,
        // since the client area may differ.
        bool moved = wp && !(wp->flags & SWP_NOMOVE);
        bool sized = wp && (!(wp->flags & SWP_NOSIZE) || (wp->flags & SWP_FRAMECHANGED));
        SendSizeAndMove(w, moved, sized);
        return 0;
    }
    case WM_SETCURSOR: {
        if (w->IsChild() && SendMessage(w->parent->handle, WM_SETCURSOR, wParam, lParam)) return TRUE;
        // The hit code is taken as a signed 16-bit value, because some hit codes are negative.
        Integer hit = SmallInt(LOWORD(uintptr_t(lParam)));
        const char* id = nullptr;
        switch (hit) {
        case HTLEFT: case HTRIGHT: id = IDC_SIZEWE; break;
        case HTTOP: case HTBOTTOM: id = IDC_SIZENS; break;
        case HTTOPLEFT: case HTBOTTOMRIGHT: id = IDC_SIZENWSE; break;
        case HTTOPRIGHT: case HTBOTTOMLEFT: id = IDC_SIZENESW; break;
        case HTCLIENT:
            if (w->cls->wc.hCursor) {
                SetCursor(w->cls->wc.hCursor);
                return TRUE;
            }
            return FALSE;
        default: id = IDC_ARROW; break;
        }
        SetCursor(LoadCursor(nullptr, id));
        return TRUE;
    }
    case WM_MOUSEACTIVATE:
        if (w->IsChild()) {
            // The parents are asked first, and any answer other than 0 stands. Otherwise the click
            // activates the window.
            LRESULT r = SendMessage(w->parent->handle, WM_MOUSEACTIVATE, wParam, lParam);
            if (r) return r;
        }
        return MA_ACTIVATE;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && !(w->style & WS_MINIMIZE)) SetFocus(wnd);
        return 0;
    case WM_RBUTTONUP: {
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // WM_CONTEXTMENU carries screen coordinates, while the mouse message came with client
        // ones.
        ClientToScreen(wnd, &p);
        SendMessage(wnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(wnd), PointToLParam(p.X, p.Y));
        return 0;
    }
    case WM_MOUSEWHEEL:
    case WM_CONTEXTMENU:
    case WM_HELP:
        // Passed from parent to parent until one handles it; each level's own procedure gets to
        // see it. At the top-level window it ends with 0.
        if (w->IsChild()) return SendMessage(w->parent->handle, msg, wParam, lParam);
        return 0;
    // Bit 29 of lParam tells that Alt is held down. The command is posted, not sent, so the key
    // message is finished before the window may be destroyed.
    case WM_SYSKEYDOWN:
        // Alt+F4 closes the top-level window, whichever of its children has the focus.
        if (wParam == VK_F4 && (lParam & (LPARAM(1) << 29)))
            PostMessage(w->Root()->handle, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits carry extra information, such as the border being dragged: SC_MOVE
        // with HTCAPTION is 0xF012 and must still match 0xF010. MoveSizeLoop gets the full value.
        switch (wParam & 0xFFF0) {
        // Sent as WM_CLOSE so that the window can ask the user or refuse; only the default
        // handling of that message destroys it.
        case SC_CLOSE: SendMessage(wnd, WM_CLOSE, 0, 0); break;
        case SC_MINIMIZE: ShowWindow(wnd, SW_MINIMIZE); break;
        case SC_MAXIMIZE: ShowWindow(wnd, SW_MAXIMIZE); break;
        case SC_RESTORE: ShowWindow(wnd, SW_RESTORE); break;
        case SC_MOVE:
        case SC_SIZE: MoveSizeLoop(wnd, wParam); break;
        default: break;
        }
        return 0;
    // A press on the frame. Scroll bars are served at once; the caption and the borders start a
    // move or a resize. Hit codes and sizing directions run in the same order, so a subtraction
    // converts them: HTLEFT (10) gives 1 and HTBOTTOMRIGHT (17) gives 8. The caption buttons act
    // in WM_NCLBUTTONUP instead.
    case WM_NCLBUTTONDOWN: {
        Integer hit = Integer(wParam);
        if (hit == HTVSCROLL || hit == HTHSCROLL) {
            ScrollBarMouseDown(w, hit, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        }
        if (!w->IsChild()) ActivateWindow(w->Root(), WA_CLICKACTIVE);
        // The activation can run handlers that destroy the window.
        if (!IsWindow(wnd)) return 0;
        // The caption moves the window, the borders size it.
        if (hit == HTCAPTION) SendMessage(wnd, WM_SYSCOMMAND, WPARAM(SC_MOVE) | HTCAPTION, lParam);
        else if (hit >= HTLEFT && hit <= HTBOTTOMRIGHT)
            SendMessage(wnd, WM_SYSCOMMAND, SC_SIZE + WPARAM(hit - HTLEFT + WMSZ_LEFT), lParam);
        return 0;
    }
    case WM_NCLBUTTONUP: {
        Integer hit = Integer(wParam);
        if (hit == HTCLOSE) SendMessage(wnd, WM_SYSCOMMAND, SC_CLOSE, lParam);
        else if (hit == HTMAXBUTTON)
            SendMessage(wnd, WM_SYSCOMMAND, (w->style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE, lParam);
        else if (hit == HTMINBUTTON) SendMessage(wnd, WM_SYSCOMMAND, SC_MINIMIZE, lParam);
        return 0;
    }
    // A double click on the caption switches between maximised and normal, provided the window has
    // the maximise style. On a scroll bar the second press counts as a press like the first, so
    // quick clicking loses none.
    case WM_NCLBUTTONDBLCLK:
        if (wParam == HTCAPTION && (w->style & WS_MAXIMIZEBOX))
            SendMessage(wnd, WM_SYSCOMMAND, (w->style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE, lParam);
        else if (wParam == HTVSCROLL || wParam == HTHSCROLL)
            ScrollBarMouseDown(w, Integer(wParam), {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_SETREDRAW:
        // The frame (its scroll bars) changed unseen while drawing was off: drawn anew.
        if (wParam && w->noRedraw) {
            // Drawing is switched on before the frame is invalidated, so the request is not made
            // in the undrawn state. The client area is not invalidated here.
            w->noRedraw = false;
            InvalidateFrame(w);
        }
        w->noRedraw = wParam == 0;
        return 0;
    case WM_CANCELMODE:
        if (GetCapture() == wnd) ReleaseCapture();
        return 0;
    case WM_GETMINMAXINFO: {
        auto* mm = reinterpret_cast<MINMAXINFO*>(lParam);
        if (mm) {
            mm->ptMaxSize = {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
            mm->ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
            mm->ptMaxTrackSize = {GetSystemMetrics(SM_CXSCREEN) + 12, GetSystemMetrics(SM_CYSCREEN) + 12};
        }
        return 0;
    }
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN:
        return TRUE;
    case WM_CTLCOLORMSGBOX: case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN: case WM_CTLCOLORDLG: case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        // Edit and list box controls get the window colour, all others the button face colour. The
        // text background set in the DC and the returned brush use the same colour, so text does
        // not stand out in boxes.
        bool window = msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX;
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(window ? COLOR_WINDOW : COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(SysColorBrush(window ? COLOR_WINDOW : COLOR_BTNFACE));
    }
    // By Win32 convention -1 tells the list box that the owner did nothing, so it handles the key
    // in its usual way.
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
        return -1;
    default:
        return 0;
    }
}
