// The X11 back end: X windows for top-level windows, their surfaces shown through
// MIT-SHM or XPutImage, keyboard and input-method text, mouse, EWMH requests, global
// hot keys, the CLIPBOARD selection and the choice of back end at start-up.
#include "platform/core/Clock.h"
#include "platform/core/CodePage.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Strings.h"
#include "platform/gfx/Bitmap.h"
#include "platform/ui/Backend.h"
#include "platform/ui/WindowImpl.h"
#include "platform/ui/X11Backend.h"

#include <algorithm>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

#include <poll.h>
#include <strings.h>
#include <sys/eventfd.h>
#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>
#include <unistd.h>

// Xlib last: its macros (None, Bool, Status, True, False...) would clash with the
// platform headers.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/XShm.h>
#include <X11/keysym.h>

namespace plat {
namespace {

using XWindowId = ::Window;

// Xlib reports protocol errors through one process-wide handler. Requests that may fail
// for reasons outside the program (a grab another client holds, a window the server
// already destroyed) must not end the program: the code is kept for the caller to read.
int g_lastXError = 0;

int KeepXError(Display*, XErrorEvent* e)
{
    g_lastXError = e->error_code;
    return 0;
}

// Runs requests and returns the first error code they caused (0: none).
template <class F> int Trapped(Display* dpy, F f)
{
    XSync(dpy, False);
    g_lastXError = 0;
    f();
    XSync(dpy, False);
    return g_lastXError;
}

// Xlib's input methods read the character set of the C library's locale. A program still
// in the "C" locale gets UTF-8 character handling; only LC_CTYPE changes, so number
// formatting stays as it is.
void EnsureInputLocale()
{
    const char* cur = setlocale(LC_CTYPE, nullptr);
    if (cur && std::strcmp(cur, "C") != 0 && std::strcmp(cur, "POSIX") != 0) return;
    const char* got = setlocale(LC_CTYPE, "");
    if (!got || std::strcmp(got, "C") == 0 || std::strcmp(got, "POSIX") == 0) setlocale(LC_CTYPE, "C.UTF-8");
}

TRect Union(const TRect& a, const TRect& b)
{
    if (IsRectEmpty(a)) return b;
    if (IsRectEmpty(b)) return a;
    return Rect(Min(a.Left, b.Left), Min(a.Top, b.Top), Max(a.Right, b.Right), Max(a.Bottom, b.Bottom));
}

Int64 Area(const TRect& r) { return Int64(r.Width()) * r.Height(); }

// The part of a surface still to show, as a few rectangles: a round of painting that
// touches the tool bar at the top and the status bar at the bottom sends two strips, not
// the whole window between them. A rectangle joins one it overlaps or adjoins when the two
// together cover little more than each alone; past a handful all join in one.
class DirtyArea {
public:
    bool Empty() const { return parts_.empty(); }
    const std::vector<TRect>& Parts() const { return parts_; }
    void Clear() { parts_.clear(); }
    void Add(TRect r)
    {
        if (IsRectEmpty(r)) return;
        for (size_t i = 0; i < parts_.size();) {
            const TRect both = Union(parts_[i], r);
            if (Area(both) <= Area(parts_[i]) + Area(r) + kSlackPixels) {
                parts_.erase(parts_.begin() + ptrdiff_t(i));
                r = both;
                i = 0;
            } else {
                ++i;
            }
        }
        parts_.push_back(r);
        if (parts_.size() > kMostParts) {
            for (size_t i = 1; i < parts_.size(); ++i) parts_[0] = Union(parts_[0], parts_[i]);
            parts_.resize(1);
        }
    }

private:
    static constexpr Int64 kSlackPixels = 4096;
    static constexpr size_t kMostParts = 8;
    std::vector<TRect> parts_;
};

// Pop-ups that live outside the window manager: tool windows without a caption
// (drop-down lists, hints, menus) and windows that never take the activation.
bool IsPopup(const Window* w)
{
    if (!(w->style & WS_POPUP) || (w->style & WS_CAPTION) == WS_CAPTION) return false;
    if (w->exStyle & WS_EX_NOACTIVATE) return true;
    return (w->exStyle & WS_EX_TOOLWINDOW) && !(w->exStyle & WS_EX_APPWINDOW);
}

String ProgramName()
{
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "talo";
    String path(buf, size_t(n));
    size_t slash = path.rfind('/');
    return slash == String::npos ? path : path.substr(slash + 1);
}

std::string Utf8OfCodePoint(unsigned long cp)
{
    WideString w;
    if (cp > 0xFFFF) {
        cp -= 0x10000;
        w.push_back(char16_t(0xD800 + (cp >> 10)));
        w.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
    } else {
        w.push_back(char16_t(cp));
    }
    return WideToUtf8(w);
}

// The text a key symbol types when no input method is open: Latin-1 symbols and the
// symbols that carry a Unicode code point.
std::string TextOfKeysym(KeySym ks)
{
    if ((ks >= 0x20 && ks <= 0x7E) || (ks >= 0xA0 && ks <= 0xFF)) return Utf8OfCodePoint(ks);
    if ((ks & 0xFF000000UL) == 0x01000000UL) return Utf8OfCodePoint(ks & 0x00FFFFFFUL);
    return {};
}

bool IsKeypadKeysym(KeySym ks) { return ks >= XK_KP_Space && ks <= XK_KP_9; }

struct Atoms {
    Atom clipboard, targets, utf8String, text, textPlainUtf8, selectionProp, serverTime;
    Atom wmProtocols, wmDeleteWindow, wmState, netWmPing, netWmName, netWmIconName, netWmPid;
    Atom netWmState, stateAbove, stateMaxVert, stateMaxHorz, stateFullscreen, stateModal;
    Atom stateSkipTaskbar, netActiveWindow, netWmWindowType, typeNormal, typeDialog;
    Atom typeUtility, typeDropdown, netWmOpacity, netWorkarea, netSupportingWmCheck, motifWmHints;
};

const char* const kAtomNames[] = {
    "CLIPBOARD", "TARGETS", "UTF8_STRING", "TEXT", "text/plain;charset=utf-8", "TALO_SELECTION",
    "TALO_SERVER_TIME",
    "WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_STATE", "_NET_WM_PING", "_NET_WM_NAME",
    "_NET_WM_ICON_NAME", "_NET_WM_PID",
    "_NET_WM_STATE", "_NET_WM_STATE_ABOVE", "_NET_WM_STATE_MAXIMIZED_VERT",
    "_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_WM_STATE_FULLSCREEN", "_NET_WM_STATE_MODAL",
    "_NET_WM_STATE_SKIP_TASKBAR", "_NET_ACTIVE_WINDOW", "_NET_WM_WINDOW_TYPE",
    "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_DIALOG",
    "_NET_WM_WINDOW_TYPE_UTILITY", "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU",
    "_NET_WM_WINDOW_OPACITY", "_NET_WORKAREA", "_NET_SUPPORTING_WM_CHECK", "_MOTIF_WM_HINTS",
};
static_assert(sizeof(kAtomNames) / sizeof(kAtomNames[0]) == sizeof(Atoms) / sizeof(Atom));

constexpr long kEventMask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                            ButtonReleaseMask | PointerMotionMask | EnterWindowMask | LeaveWindowMask |
                            StructureNotifyMask | FocusChangeMask | PropertyChangeMask;
constexpr unsigned kPointerMask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                                  EnterWindowMask | LeaveWindowMask;

// One X window and what was last asked of the server for it.
struct XWin {
    HWND hwnd = nullptr;
    XWindowId id = 0;
    XIC ic = nullptr;
    bool mapped = false;            // shown (normal or iconic)
    bool iconic = false;
    bool overrideRedirect = false;
    TRect rect;                     // screen geometry last asked for
    unsigned long configureSerial = 0;
    bool reparented = false;        // a window manager's frame holds it
    bool titleSet = false;
    String title;
    XWindowId transientFor = 0;
    Atom type = 0;
    std::vector<Atom> state;        // _NET_WM_STATE atoms
    Byte alpha = 255;
    DirtyArea dirty;                // surface area still to show
    // The server has shown the window since it was last mapped (its first Expose came):
    // pixels sent before would be sent again for that Expose.
    bool exposed = false;
    UInt64 exposedMs = 0;           // when that Expose came
    // The window's first picture since it was mapped has gone out. Until then its pixels
    // wait for its painting to be done: a blank or half-painted picture would travel only
    // to be sent again (at a large window's start it cost more than all its painting).
    bool pictured = false;
    XImage* shm = nullptr;
    XShmSegmentInfo seg{};
    // Puts from the shared-memory image the server has not reported done, and the part of
    // the image they read: pixels outside it can be written at once.
    Integer shmPending = 0;
    TRect shmPendingArea;
};

struct HotKeyGrab {
    KeyCode code;
    unsigned xmods;
};

} // namespace

struct X11Backend::Impl {
    Display* dpy = nullptr;
    int screen = 0;
    XWindowId root = 0;
    Visual* visual = nullptr;
    int depth = 24;
    Colormap colormap = 0;
    bool ownColormap = false;
    GC gc = nullptr;
    XWindowId helper = 0;          // owns the selection, receives its data
    bool shmWanted = true;
    UInt64 firstPictureWaitMs = 0;  // X11Options::firstPictureWaitMs
    bool shmChecked = false;
    bool shmUsable = false;
    int shmCompletion = -1;         // the event type telling a put from shared memory is done
    int wakeFd = -1;
    // When the connection was last served: a program busy in a loop of its own polls again
    // only a frame later (Poll).
    UInt64 servedMs = 0;
    // The input method is opened when the program first waits for input or a key first
    // comes, whichever is sooner: opening it reads the locale's compose table, which the
    // first picture need not wait for.
    bool imOpened = false;
    bool imOn = true;   // keys go through the input method
    XIM im = nullptr;
    XIMStyle imStyle = 0;
    unsigned numLockMask = 0;
    Atoms a{};
    bool haveWM = false;
    TSize screenSize;
    Time lastTime = CurrentTime;

    std::unordered_map<HWND, XWin> wins;
    std::unordered_map<XWindowId, HWND> byId;
    std::vector<XWindowId> stacking;
    HWND syncedActive = nullptr;
    HWND xFocus = nullptr;          // the window holding the X input focus
    // The focus left one of the program's windows for another of them (its FocusIn was
    // already queued): the next FocusIn comes from inside the program.
    bool focusMovesWithin = false;
    unsigned long focusSerial = 0;  // the program's last focus request
    HWND grabbed = nullptr;         // capture shown as a pointer grab
    bool cursorSynced = false;
    bool cursorHidden = false;
    bool everHadCursor = false;
    HCURSOR shownCursor = nullptr;
    Cursor xcursor = 0;
    std::map<HCURSOR, Cursor> cursors;
    std::map<HCURSOR, unsigned> stockShapes;
    Cursor blankCursor = 0;
    std::set<unsigned> pressed;     // key codes whose press went in as WM_KEYDOWN
    std::vector<HotKeyGrab> hotKeys;

    bool ownsClipboard = false;
    String clipText;                // the clipboard text both sides agree on

    // Shared-memory images of windows that went away (or grew out of them), kept attached
    // for the next window they hold: a dialog opened at every sale would otherwise make,
    // attach and fault in a fresh segment each time. The largest few are kept.
    struct ShmImage {
        XImage* image = nullptr;
        XShmSegmentInfo seg{};
        Integer pending = 0;   // puts from it not reported done
        Int64 Pixels() const { return Int64(image->width) * image->height; }
    };
    static constexpr size_t kSpareShmImages = 2;
    // The largest part sent through the connection rather than waiting for a put in flight.
    static constexpr Int64 kDirectPutPixels = 32 * 1024;
    Integer shmWaits = 0;   // times a put waited for the server to be done with the image
    std::vector<ShmImage> spareShm;

    Impl(const char* display, X11Options options);
    ~Impl();

    XWin* Find(HWND h)
    {
        auto it = wins.find(h);
        return it == wins.end() ? nullptr : &it->second;
    }
    XWin* FindX(XWindowId id)
    {
        auto it = byId.find(id);
        return it == byId.end() ? nullptr : Find(it->second);
    }

    void ChooseVisual();
    void OpenInputMethod();
    void CreateInputContext(XWin& x);
    void ReadNumLockMask();
    bool DetectWindowManager();
    Time ServerTime();

    void Create(HWND h);
    void Destroy(HWND h);
    void Sync(XWin& x, Window* w);
    void SetTitle(XWin& x, const String& text);
    // Tells the window manager that the program chose the window's place and size.
    void SetPlaceHints(XWin& x, const TRect& r);
    void SetState(XWin& x, const std::vector<Atom>& st);
    void SendToRoot(XWindowId wnd, Atom type, long l0, long l1, long l2, long l3);

    void Reconcile();
    void ReconcileActive();
    void ReconcileStacking();
    void ReconcileCapture();
    void ReconcileCursor();
    void ReconcileClipboard();
    Cursor CursorFor(HCURSOR c);

    void Flush();
    // Whether a FocusIn on one of the program's windows waits in the event queue.
    bool FocusInQueued();
    void Show(XWin& x, Window* w, const TRect& r);
    // Whether the window has a shared-memory image that holds its surface; it takes a
    // spare one that does when its own does not.
    bool TakeShm(XWin& x, Integer width, Integer height);
    // A new shared-memory image for the window; false when the server cannot attach it.
    bool MakeShm(XWin& x, Integer width, Integer height);
    // Gives the windows on screen the images their surfaces need, made new where no spare
    // one fits. Called when the program waits: a new image's pages are fresh on both
    // sides, and the first put from it (the server reading the segment page by page) costs
    // several times what sending the pixels through the connection does, so a window's
    // first pictures go through the connection and the image serves the puts after them.
    void MakeShmImages();
    // The window's image goes to the spares.
    void KeepShm(XWin& x);
    void FreeShm(ShmImage& shm);
    // The server has read every image put so far.
    void AwaitShmPuts();
    void ShmPutDone(ShmSeg seg);

    // Handles the events that are in; Read says whether to read the connection for more
    // first (Flush has just read it otherwise).
    bool ProcessEvents(bool Read);
    void Handle(XEvent& ev);
    void HandleKey(XKeyEvent& ev, bool press);
    void HandleFocusIn(XFocusChangeEvent& ev);
    void HandleConfigure(XConfigureEvent& ev);
    void SyncModifiers(unsigned state, Word vkPressed);
    void SyncToggles(unsigned state);

    bool ReadProgramClipboard(String& text);
    void RequestClipboard(Atom target);
    void ServeSelection(const XSelectionRequestEvent& r);
    void ReceiveSelection(const XSelectionEvent& e);

    unsigned XModsOf(UINT modifiers) const;
    std::vector<unsigned> LockVariants() const;
};

X11Backend::Impl::Impl(const char* display, X11Options options)
{
    EnsureInputLocale();
    dpy = XOpenDisplay(display);
    if (!dpy) {
        const char* name = display ? display : getenv("DISPLAY");
        throw EOSError("Cannot open the X display \"" + String(name ? name : "") + "\"");
    }
    XSetErrorHandler(KeepXError);
    screen = DefaultScreen(dpy);
    root = RootWindow(dpy, screen);
    screenSize = {DisplayWidth(dpy, screen), DisplayHeight(dpy, screen)};
    try {
        ChooseVisual();
    } catch (...) {
        XCloseDisplay(dpy);
        throw;
    }
    XInternAtoms(dpy, const_cast<char**>(kAtomNames), int(sizeof(kAtomNames) / sizeof(kAtomNames[0])), False,
                 reinterpret_cast<Atom*>(&a));

    XSetWindowAttributes attr{};
    attr.border_pixel = 0;
    attr.colormap = colormap;
    attr.override_redirect = True;
    attr.event_mask = PropertyChangeMask;
    helper = XCreateWindow(dpy, root, -10, -10, 1, 1, 0, depth, InputOutput, visual,
                           CWBorderPixel | CWColormap | CWOverrideRedirect | CWEventMask, &attr);
    gc = XCreateGC(dpy, helper, 0, nullptr);
    XSelectInput(dpy, root, PropertyChangeMask | StructureNotifyMask);

    shmWanted = options.sharedMemory && XShmQueryExtension(dpy);
    firstPictureWaitMs = UInt64(Max(options.firstPictureWaitMs, 0));
    if (shmWanted) shmCompletion = XShmGetEventBase(dpy) + ShmCompletion;
    wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    Bool detectable = False;
    XkbSetDetectableAutoRepeat(dpy, True, &detectable);
    ReadNumLockMask();
    haveWM = DetectWindowManager();
    // Text another program put on the clipboard before this one started.
    RequestClipboard(a.utf8String);
    XFlush(dpy);
}

X11Backend::Impl::~Impl()
{
    std::vector<HWND> handles;
    for (auto& [h, x] : wins) handles.push_back(h);
    for (HWND h : handles) Destroy(h);
    for (ShmImage& shm : spareShm) FreeShm(shm);
    for (auto& [h, c] : cursors) XFreeCursor(dpy, c);
    if (blankCursor) XFreeCursor(dpy, blankCursor);
    if (im) XCloseIM(im);
    XFreeGC(dpy, gc);
    XDestroyWindow(dpy, helper);
    if (ownColormap) XFreeColormap(dpy, colormap);
    XCloseDisplay(dpy);
    if (wakeFd >= 0) close(wakeFd);
}

void X11Backend::Impl::ChooseVisual()
{
    // The surfaces are 0x00RRGGBB words: shown as they are on a 24-bit true-colour visual.
    auto fits = [](const Visual* v) {
        return v->c_class == TrueColor && v->red_mask == 0xFF0000 && v->green_mask == 0xFF00 && v->blue_mask == 0xFF;
    };
    Visual* def = DefaultVisual(dpy, screen);
    int defDepth = DefaultDepth(dpy, screen);
    if (defDepth == 24 && fits(def)) {
        visual = def;
        depth = 24;
        colormap = DefaultColormap(dpy, screen);
    } else {
        XVisualInfo vi;
        if (!XMatchVisualInfo(dpy, screen, 24, TrueColor, &vi) || !fits(vi.visual))
            throw EOSError("The X display offers no 24-bit true-colour visual");
        visual = vi.visual;
        depth = 24;
        colormap = XCreateColormap(dpy, RootWindow(dpy, screen), visual, AllocNone);
        ownColormap = true;
    }
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(dpy, &count);
    bool words = false;
    for (int i = 0; i < count; ++i)
        if (formats[i].depth == 24 && formats[i].bits_per_pixel == 32) words = true;
    if (formats) XFree(formats);
    if (!words) throw EOSError("The X display keeps 24-bit pixels in another size than 32 bits");
}

void X11Backend::Impl::OpenInputMethod()
{
    if (imOpened) return;
    imOpened = true;
    if (!XSupportsLocale()) return;
    // XMODIFIERS (@im=fcitx, @im=ibus) names the input method; without one Xlib's own
    // composing method still gives text.
    XSetLocaleModifiers("");
    im = XOpenIM(dpy, nullptr, nullptr, nullptr);
    if (!im) {
        XSetLocaleModifiers("@im=none");
        im = XOpenIM(dpy, nullptr, nullptr, nullptr);
    }
    if (!im) return;
    XIMStyles* styles = nullptr;
    if (XGetIMValues(im, XNQueryInputStyle, &styles, nullptr) || !styles) {
        XCloseIM(im);
        im = nullptr;
        return;
    }
    // The input method draws its own composition and candidate windows.
    const XIMStyle wanted[] = {XIMPreeditNothing | XIMStatusNothing, XIMPreeditNone | XIMStatusNone,
                               XIMPreeditNothing | XIMStatusNone, XIMPreeditNone | XIMStatusNothing};
    for (XIMStyle w : wanted) {
        for (unsigned short i = 0; i < styles->count_styles && !imStyle; ++i)
            if (styles->supported_styles[i] == w) imStyle = w;
        if (imStyle) break;
    }
    XFree(styles);
    if (!imStyle) {
        XCloseIM(im);
        im = nullptr;
        return;
    }
    // The windows made so far get their input contexts; the one holding the focus
    // composes from now on.
    for (auto& [h, x] : wins) CreateInputContext(x);
    if (XWin* focused = xFocus ? Find(xFocus) : nullptr; focused && focused->ic && imOn) XSetICFocus(focused->ic);
}

void X11Backend::Impl::CreateInputContext(XWin& x)
{
    x.ic = XCreateIC(im, XNInputStyle, imStyle, XNClientWindow, x.id, XNFocusWindow, x.id, nullptr);
    if (!x.ic) return;
    unsigned long filter = 0;
    XGetICValues(x.ic, XNFilterEvents, &filter, nullptr);
    XSelectInput(dpy, x.id, kEventMask | long(filter));
}

void X11Backend::Impl::ReadNumLockMask()
{
    numLockMask = 0;
    KeyCode nl = XKeysymToKeycode(dpy, XK_Num_Lock);
    XModifierKeymap* map = XGetModifierMapping(dpy);
    if (!map) return;
    for (int m = 0; m < 8; ++m)
        for (int k = 0; k < map->max_keypermod; ++k)
            if (nl && map->modifiermap[m * map->max_keypermod + k] == nl) numLockMask = 1u << m;
    XFreeModifiermap(map);
}

bool X11Backend::Impl::DetectWindowManager()
{
    // A compliant window manager names its check window on the root and on itself.
    auto checkWindow = [&](XWindowId w, XWindowId& out) {
        Atom type = 0;
        int format = 0;
        unsigned long n = 0, after = 0;
        unsigned char* data = nullptr;
        out = 0;
        int err = Trapped(dpy, [&] {
            XGetWindowProperty(dpy, w, a.netSupportingWmCheck, 0, 1, False, XA_WINDOW, &type, &format, &n, &after, &data);
        });
        if (!err && data && type == XA_WINDOW && format == 32 && n == 1)
            out = XWindowId(*reinterpret_cast<unsigned long*>(data));
        if (data) XFree(data);
        return out != 0;
    };
    XWindowId child = 0, self = 0;
    return checkWindow(root, child) && checkWindow(child, self) && self == child;
}

Time X11Backend::Impl::ServerTime()
{
    // A zero-length append makes the server report its time in a PropertyNotify.
    XChangeProperty(dpy, helper, a.serverTime, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XEvent ev;
    XIfEvent(
        dpy, &ev,
        [](Display*, XEvent* e, XPointer arg) -> Bool {
            auto* self = reinterpret_cast<Impl*>(arg);
            return e->type == PropertyNotify && e->xproperty.window == self->helper &&
                   e->xproperty.atom == self->a.serverTime;
        },
        reinterpret_cast<XPointer>(this));
    lastTime = ev.xproperty.time;
    return lastTime;
}

// ---- windows ----------------------------------------------------------------------------

void X11Backend::Impl::Create(HWND h)
{
    Window* w = WindowOf(h);
    if (!w || w->IsChild() || Find(h)) return;
    XSetWindowAttributes attr{};
    attr.background_pixmap = None;
    attr.border_pixel = 0;
    attr.colormap = colormap;
    attr.event_mask = kEventMask;
    attr.override_redirect = IsPopup(w);
    attr.bit_gravity = NorthWestGravity;
    XWindowId id = XCreateWindow(dpy, root, w->rect.Left, w->rect.Top, unsigned(Max(w->rect.Width(), 1)),
                                 unsigned(Max(w->rect.Height(), 1)), 0, depth, InputOutput, visual,
                                 CWBackPixmap | CWBorderPixel | CWColormap | CWEventMask | CWOverrideRedirect |
                                     CWBitGravity,
                                 &attr);
    XWin& x = wins[h];
    x.hwnd = h;
    x.id = id;
    x.overrideRedirect = attr.override_redirect;
    x.rect = w->rect;
    byId[id] = h;

    Atom protocols[] = {a.wmDeleteWindow, a.netWmPing};
    XSetWMProtocols(dpy, id, protocols, 2);
    String resName = w->cls ? w->cls->name : String("window");
    String resClass = ProgramName();
    XClassHint hint;
    hint.res_name = resName.data();
    hint.res_class = resClass.data();
    XSetClassHint(dpy, id, &hint);
    long pid = long(getpid());
    XChangeProperty(dpy, id, a.netWmPid, XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&pid), 1);
    // The window draws its own frame: no decorations from the window manager.
    long motif[5] = {2 /* decorations field valid */, 0, 0, 0, 0};
    XChangeProperty(dpy, id, a.motifWmHints, a.motifWmHints, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(motif), 5);
    XWMHints wmHints{};
    wmHints.flags = InputHint | StateHint;
    wmHints.input = True;
    wmHints.initial_state = NormalState;
    XSetWMHints(dpy, id, &wmHints);
    if (Cursor c = xcursor) XDefineCursor(dpy, id, c);
    // Created where it belongs, the window is not moved again before it is mapped: the
    // window manager learns its place now, or places it by a rule of its own (a pop-up
    // in the screen's corner instead of under its button).
    SetPlaceHints(x, Bounds(w->rect.Left, w->rect.Top, Max(w->rect.Width(), 1), Max(w->rect.Height(), 1)));

    if (im) CreateInputContext(x);
    Sync(x, w);
}

void X11Backend::Impl::SetPlaceHints(XWin& x, const TRect& r)
{
    XSizeHints sh{};
    sh.flags = USPosition | USSize;
    sh.x = r.Left;
    sh.y = r.Top;
    sh.width = r.Width();
    sh.height = r.Height();
    XSetWMNormalHints(dpy, x.id, &sh);
}

void X11Backend::Impl::Destroy(HWND h)
{
    XWin* x = Find(h);
    if (!x) return;
    if (grabbed && GetAncestor(grabbed, GA_ROOT) == h) {
        XUngrabPointer(dpy, CurrentTime);
        grabbed = nullptr;
    }
    if (syncedActive == h) syncedActive = nullptr;
    if (xFocus == h) xFocus = nullptr;
    if (x->ic) XDestroyIC(x->ic);
    KeepShm(*x);
    XDestroyWindow(dpy, x->id);
    stacking.erase(std::remove(stacking.begin(), stacking.end(), x->id), stacking.end());
    byId.erase(x->id);
    wins.erase(h);
}

void X11Backend::Impl::SetTitle(XWin& x, const String& text)
{
    std::string utf8 = AnsiToUtf8(text);
    auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    XChangeProperty(dpy, x.id, a.netWmName, a.utf8String, 8, PropModeReplace, bytes, int(utf8.size()));
    XChangeProperty(dpy, x.id, a.netWmIconName, a.utf8String, 8, PropModeReplace, bytes, int(utf8.size()));
    // WM_NAME for older tools: Latin-1 when the title fits, compound text otherwise.
    char* list[] = {utf8.data()};
    XTextProperty tp{};
    if (Xutf8TextListToTextProperty(dpy, list, 1, XStdICCTextStyle, &tp) >= Success) {
        XSetWMName(dpy, x.id, &tp);
        XSetWMIconName(dpy, x.id, &tp);
        XFree(tp.value);
    }
    x.title = text;
    x.titleSet = true;
}

void X11Backend::Impl::SendToRoot(XWindowId wnd, Atom type, long l0, long l1, long l2, long l3)
{
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = wnd;
    ev.xclient.message_type = type;
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = l0;
    ev.xclient.data.l[1] = l1;
    ev.xclient.data.l[2] = l2;
    ev.xclient.data.l[3] = l3;
    XSendEvent(dpy, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
}

void X11Backend::Impl::SetState(XWin& x, const std::vector<Atom>& st)
{
    if (x.mapped && haveWM && !x.overrideRedirect) {
        // A managed window's state belongs to the window manager: ask it for each change.
        for (Atom s : x.state)
            if (std::find(st.begin(), st.end(), s) == st.end()) SendToRoot(x.id, a.netWmState, 0, long(s), 0, 1);
        for (Atom s : st)
            if (std::find(x.state.begin(), x.state.end(), s) == x.state.end())
                SendToRoot(x.id, a.netWmState, 1, long(s), 0, 1);
    } else {
        std::vector<long> v(st.begin(), st.end());
        XChangeProperty(dpy, x.id, a.netWmState, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(v.data()), int(v.size()));
    }
    x.state = st;
}

void X11Backend::Impl::Sync(XWin& x, Window* w)
{
    bool popup = IsPopup(w);
    bool visible = (w->style & WS_VISIBLE) != 0;
    bool iconic = visible && (w->style & WS_MINIMIZE);
    if (popup != x.overrideRedirect) {
        // The attribute only counts when the window is mapped: map it again.
        if (x.mapped) {
            XUnmapWindow(dpy, x.id);
            x.mapped = false;
        }
        XSetWindowAttributes attr{};
        attr.override_redirect = popup;
        XChangeWindowAttributes(dpy, x.id, CWOverrideRedirect, &attr);
        x.overrideRedirect = popup;
    }
    if (!x.titleSet || x.title != w->text) SetTitle(x, w->text);

    XWindowId owner = 0;
    if (w->owner)
        if (XWin* o = Find(w->owner->handle)) owner = o->id;
    if (owner != x.transientFor) {
        if (owner) XSetTransientForHint(dpy, x.id, owner);
        else XDeleteProperty(dpy, x.id, XA_WM_TRANSIENT_FOR);
        x.transientFor = owner;
    }
    bool captioned = (w->style & WS_CAPTION) == WS_CAPTION;
    Atom type = popup ? a.typeDropdown
                      : (w->exStyle & WS_EX_TOOLWINDOW) ? a.typeUtility : owner ? a.typeDialog : a.typeNormal;
    if (type != x.type) {
        long t = long(type);
        XChangeProperty(dpy, x.id, a.netWmWindowType, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&t), 1);
        x.type = type;
    }

    TRect r = w->rect;
    r.Right = r.Left + Max(r.Width(), 1);
    r.Bottom = r.Top + Max(r.Height(), 1);
    if (!(r == x.rect)) {
        SetPlaceHints(x, r);
        x.configureSerial = NextRequest(dpy);
        XMoveResizeWindow(dpy, x.id, r.Left, r.Top, unsigned(r.Width()), unsigned(r.Height()));
        x.rect = r;
        x.dirty.Add(Bounds(0, 0, r.Width(), r.Height()));
    }

    std::vector<Atom> st;
    if (StacksOnTop(w)) st.push_back(a.stateAbove);
    if (w->style & WS_MAXIMIZE) {
        st.push_back(a.stateMaxVert);
        st.push_back(a.stateMaxHorz);
    }
    if (!captioned && r == Bounds(0, 0, screenSize.cx, screenSize.cy)) st.push_back(a.stateFullscreen);
    if (w->owner && (w->owner->style & WS_DISABLED)) st.push_back(a.stateModal);
    if (w->exStyle & WS_EX_TOOLWINDOW) st.push_back(a.stateSkipTaskbar);
    if (st != x.state) SetState(x, st);

    Byte alpha = (w->exStyle & WS_EX_LAYERED) ? w->alpha : 255;
    if (alpha != x.alpha) {
        if (alpha == 255) {
            XDeleteProperty(dpy, x.id, a.netWmOpacity);
        } else {
            unsigned long v = (unsigned long)((0xFFFFFFFFull * alpha) / 255);
            XChangeProperty(dpy, x.id, a.netWmOpacity, XA_CARDINAL, 32, PropModeReplace,
                            reinterpret_cast<unsigned char*>(&v), 1);
        }
        x.alpha = alpha;
    }

    if (visible && !iconic) {
        if (!x.mapped || x.iconic) {
            XMapWindow(dpy, x.id);
            x.mapped = true;
            x.iconic = false;
            x.exposed = false;
            x.pictured = false;
            x.dirty.Clear();
            x.dirty.Add(Bounds(0, 0, r.Width(), r.Height()));
        }
    } else if (iconic) {
        if (!x.iconic) {
            if (haveWM && !x.overrideRedirect) {
                if (x.mapped) {
                    XIconifyWindow(dpy, x.id, screen);
                } else {
                    XWMHints hints{};
                    hints.flags = InputHint | StateHint;
                    hints.input = True;
                    hints.initial_state = IconicState;
                    XSetWMHints(dpy, x.id, &hints);
                    XMapWindow(dpy, x.id);
                }
            } else if (x.mapped) {
                // Nobody shows icons: a minimised window is simply not on the screen.
                XUnmapWindow(dpy, x.id);
            }
            x.mapped = true;
            x.iconic = true;
        }
    } else if (x.mapped) {
        XWithdrawWindow(dpy, x.id, screen);
        x.mapped = false;
        x.iconic = false;
    }
}

// ---- keeping the X side in step ------------------------------------------------------------

void X11Backend::Impl::Reconcile()
{
    // Some changes reach the window layer without a notice to the back end (show state
    // and style changes, an owner disabled for a modal window): every window is compared
    // with what the server was last told, and only differences are sent.
    for (auto& [h, x] : wins)
        if (Window* w = WindowOf(h)) Sync(x, w);
    ReconcileStacking();
    ReconcileActive();
    ReconcileCapture();
    ReconcileCursor();
    ReconcileClipboard();
}

void X11Backend::Impl::ReconcileActive()
{
    HWND active = GetActiveWindow();
    if (active == syncedActive) return;
    XWin* x = Find(active);
    if (!x || !x->mapped || x->iconic) return;
    XWin* before = Find(syncedActive);
    syncedActive = active;
    if (x->overrideRedirect) return;
    // Focus events the server made before this request are history by now.
    focusSerial = NextRequest(dpy);
    if (haveWM) {
        SendToRoot(x->id, a.netActiveWindow, 1, long(lastTime), before ? long(before->id) : 0, 0);
    } else {
        // Fails harmlessly (the error is kept) when the window is not viewable yet.
        XSetInputFocus(dpy, x->id, RevertToParent, CurrentTime);
    }
}

void X11Backend::Impl::ReconcileStacking()
{
    std::vector<XWindowId> order;   // front first
    for (Window* t : TopLevels())
        if (XWin* x = Find(t->handle))
            if (x->mapped && !x->iconic) order.push_back(x->id);
    if (order == stacking) return;
    stacking = order;
    if (!haveWM) {
        XRestackWindows(dpy, order.data(), int(order.size()));
        return;
    }
    // Managed windows are stacked by the window manager (activation, "above" state);
    // the pop-ups outside it are raised here, the front one last.
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if (XWin* x = FindX(*it))
            if (x->overrideRedirect) XRaiseWindow(dpy, x->id);
}

void X11Backend::Impl::ReconcileCapture()
{
    HWND capture = GetCapture();
    if (capture == grabbed) return;
    if (grabbed) {
        XUngrabPointer(dpy, CurrentTime);
        grabbed = nullptr;
    }
    if (!capture) return;
    XWin* x = Find(GetAncestor(capture, GA_ROOT));
    if (!x || !x->mapped || x->iconic) return;
    // Owner events: the program's own windows keep receiving the pointer as usual, and a
    // click anywhere else on the screen comes to the captured window.
    int r = XGrabPointer(dpy, x->id, True, kPointerMask, GrabModeAsync, GrabModeAsync, None, xcursor, CurrentTime);
    if (r == GrabSuccess) grabbed = capture;
}

Cursor X11Backend::Impl::CursorFor(HCURSOR c)
{
    if (!c) {
        if (!blankCursor) {
            char bits[1] = {0};
            Pixmap p = XCreateBitmapFromData(dpy, helper, bits, 1, 1);
            XColor black{};
            blankCursor = XCreatePixmapCursor(dpy, p, p, &black, &black, 0, 0);
            XFreePixmap(dpy, p);
        }
        return blankCursor;
    }
    auto it = cursors.find(c);
    if (it != cursors.end()) return it->second;
    if (stockShapes.empty()) {
        const std::pair<Word, unsigned> shapes[] = {
            {OCR_ARROW, XC_left_ptr}, {OCR_IBEAM, XC_xterm}, {OCR_WAIT, XC_watch},
            {OCR_CROSS, XC_crosshair}, {OCR_UP, XC_sb_up_arrow}, {OCR_SIZENWSE, XC_bottom_right_corner},
            {OCR_SIZENESW, XC_bottom_left_corner}, {OCR_SIZEWE, XC_sb_h_double_arrow},
            {OCR_SIZENS, XC_sb_v_double_arrow}, {OCR_SIZEALL, XC_fleur}, {OCR_NO, XC_X_cursor},
            {OCR_HAND, XC_hand2}, {OCR_APPSTARTING, XC_watch}, {OCR_HELP, XC_question_arrow},
        };
        for (auto [id, shape] : shapes)
            if (HCURSOR stock = LoadCursor(nullptr, MAKEINTRESOURCE(id))) stockShapes[stock] = shape;
    }
    Cursor xc = 0;
    auto stock = stockShapes.find(c);
    if (stock != stockShapes.end()) {
        xc = XCreateFontCursor(dpy, stock->second);
    } else {
        // A cursor from resources: two colours (dark pixels black, light ones white) and
        // its mask; inverting pixels show black.
        ICONINFO info;
        if (!GetIconInfo(c, &info)) return CursorFor(LoadCursor(nullptr, IDC_ARROW));
        Integer mw = 0, mh = 0, cw = 0, ch = 0;
        std::vector<uint32_t> mask = ReadBitmapPixels(info.hbmMask, mw, mh);
        std::vector<uint32_t> color;
        if (info.hbmColor) {
            color = ReadBitmapPixels(info.hbmColor, cw, ch);
        } else {
            cw = mw;
            ch = mh / 2;
            color.assign(mask.begin() + ptrdiff_t(cw) * ch, mask.end());
            mask.resize(size_t(cw) * size_t(ch));
            mh = ch;
        }
        DeleteObject(info.hbmMask);
        if (info.hbmColor) DeleteObject(info.hbmColor);
        Integer w = Min(cw, mw), h = Min(ch, mh);
        Integer bpl = (w + 7) / 8;
        std::vector<char> src(size_t(bpl) * size_t(h), 0), msk(size_t(bpl) * size_t(h), 0);
        for (Integer y = 0; y < h; ++y)
            for (Integer x = 0; x < w; ++x) {
                uint32_t px = color[size_t(y) * size_t(cw) + size_t(x)] & 0xFFFFFF;
                bool andBit = (mask[size_t(y) * size_t(mw) + size_t(x)] & 0xFFFFFF) != 0;
                bool shown = !andBit || px != 0;
                Integer lum = Integer((px >> 16) & 0xFF) * 30 + Integer((px >> 8) & 0xFF) * 59 + Integer(px & 0xFF) * 11;
                bool dark = andBit || lum < 128 * 100;
                size_t byte = size_t(y) * size_t(bpl) + size_t(x / 8);
                if (dark) src[byte] = char(src[byte] | (1 << (x % 8)));
                if (shown) msk[byte] = char(msk[byte] | (1 << (x % 8)));
            }
        if (w > 0 && h > 0) {
            Pixmap ps = XCreateBitmapFromData(dpy, helper, src.data(), unsigned(w), unsigned(h));
            Pixmap pm = XCreateBitmapFromData(dpy, helper, msk.data(), unsigned(w), unsigned(h));
            XColor fg{}, bg{};
            bg.red = bg.green = bg.blue = 0xFFFF;
            fg.flags = bg.flags = DoRed | DoGreen | DoBlue;
            xc = XCreatePixmapCursor(dpy, ps, pm, &fg, &bg, Min<unsigned>(info.xHotspot, unsigned(w - 1)),
                                     Min<unsigned>(info.yHotspot, unsigned(h - 1)));
            XFreePixmap(dpy, ps);
            XFreePixmap(dpy, pm);
        }
    }
    cursors[c] = xc;
    return xc;
}

void X11Backend::Impl::ReconcileCursor()
{
    // The show count has no getter: one step up and back down reads it.
    bool hidden = ShowCursor(TRUE) - 1 < 0;
    ShowCursor(FALSE);
    HCURSOR c = GetCursor();
    if (cursorSynced && c == shownCursor && hidden == cursorHidden) return;
    cursorSynced = true;
    shownCursor = c;
    cursorHidden = hidden;
    // No cursor set yet: the screen's own; SetCursor(nullptr) or a negative show count:
    // none at all.
    if (hidden || (c == nullptr && everHadCursor)) xcursor = CursorFor(nullptr);
    else xcursor = c ? CursorFor(c) : None;
    if (c) everHadCursor = true;
    for (auto& [h, x] : wins) XDefineCursor(dpy, x.id, xcursor);
    if (grabbed) XChangeActivePointerGrab(dpy, kPointerMask, xcursor, CurrentTime);
}

bool X11Backend::Impl::ReadProgramClipboard(String& text)
{
    if (!OpenClipboard(nullptr)) return false;
    text.clear();
    if (HANDLE h = GetClipboardData(CF_TEXT)) {
        const char* p = static_cast<const char*>(GlobalLock(h));
        if (p) text.assign(p, strnlen(p, GlobalSize(h)));
        GlobalUnlock(h);
    }
    CloseClipboard();
    return true;
}

void X11Backend::Impl::ReconcileClipboard()
{
    String text;
    if (!ReadProgramClipboard(text) || text == clipText) return;
    // The program put new text on the clipboard: offer it to the other programs.
    clipText = text;
    if (!text.empty()) {
        XSetSelectionOwner(dpy, a.clipboard, helper, ServerTime());
        ownsClipboard = XGetSelectionOwner(dpy, a.clipboard) == helper;
    } else if (ownsClipboard) {
        XSetSelectionOwner(dpy, a.clipboard, None, ServerTime());
        ownsClipboard = false;
    }
}

void X11Backend::Impl::RequestClipboard(Atom target)
{
    XWindowId owner = XGetSelectionOwner(dpy, a.clipboard);
    if (owner == None || owner == helper) return;
    XDeleteProperty(dpy, helper, a.selectionProp);
    XConvertSelection(dpy, a.clipboard, target, a.selectionProp, helper, CurrentTime);
}

void X11Backend::Impl::ServeSelection(const XSelectionRequestEvent& r)
{
    XSelectionEvent n{};
    n.type = SelectionNotify;
    n.display = dpy;
    n.requestor = r.requestor;
    n.selection = r.selection;
    n.target = r.target;
    n.time = r.time;
    n.property = None;
    Atom prop = r.property != None ? r.property : r.target;
    if (r.selection == a.clipboard && ownsClipboard) {
        String text;
        if (!ReadProgramClipboard(text)) text = clipText;
        std::string utf8 = AnsiToUtf8(text);
        if (r.target == a.targets) {
            long list[] = {long(a.targets), long(a.utf8String), long(a.textPlainUtf8), long(XA_STRING), long(a.text)};
            XChangeProperty(dpy, r.requestor, prop, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<unsigned char*>(list), 5);
            n.property = prop;
        } else if (r.target == a.utf8String || r.target == a.textPlainUtf8 || r.target == a.text) {
            Atom type = r.target == a.text ? a.utf8String : r.target;
            XChangeProperty(dpy, r.requestor, prop, type, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(utf8.data()), int(utf8.size()));
            n.property = prop;
        } else if (r.target == XA_STRING) {
            std::string latin1;
            for (char16_t c : Utf8ToWide(utf8)) latin1 += c <= 0xFF ? char(c) : '?';
            XChangeProperty(dpy, r.requestor, prop, XA_STRING, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(latin1.data()), int(latin1.size()));
            n.property = prop;
        }
    }
    XSendEvent(dpy, r.requestor, False, 0, reinterpret_cast<XEvent*>(&n));
}

void X11Backend::Impl::ReceiveSelection(const XSelectionEvent& e)
{
    if (e.requestor != helper || e.selection != a.clipboard) return;
    if (e.property == None) {
        // Older programs only know Latin-1 text.
        if (e.target == a.utf8String) RequestClipboard(XA_STRING);
        return;
    }
    Atom type = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy, helper, e.property, 0, LONG_MAX / 4, True, AnyPropertyType, &type, &format, &n,
                           &after, &data) != Success)
        return;
    std::string utf8;
    bool ok = data && format == 8 && (type == a.utf8String || type == XA_STRING);
    if (ok && type == a.utf8String) {
        utf8.assign(reinterpret_cast<const char*>(data), n);
    } else if (ok) {
        for (unsigned long i = 0; i < n; ++i) utf8 += Utf8OfCodePoint(data[i]);
    }
    if (data) XFree(data);
    // Transfers in pieces (INCR) are for texts far larger than a till copies.
    if (!ok) return;
    String text = Utf8ToAnsi(utf8);
    if (text == clipText) return;
    if (!OpenClipboard(nullptr)) return;
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    SetClipboardData(CF_TEXT, block);
    CloseClipboard();
    clipText = text;
}

// ---- showing surfaces --------------------------------------------------------------------------

void X11Backend::Impl::FreeShm(ShmImage& shm)
{
    if (!shm.image) return;
    XShmDetach(dpy, &shm.seg);
    shm.image->data = nullptr;
    XDestroyImage(shm.image);
    shmdt(shm.seg.shmaddr);
    shm = ShmImage{};
}

void X11Backend::Impl::KeepShm(XWin& x)
{
    if (!x.shm) return;
    spareShm.push_back({x.shm, x.seg, x.shmPending});
    x.shm = nullptr;
    x.seg = XShmSegmentInfo{};
    x.shmPending = 0;
    x.shmPendingArea = TRect{};
    if (spareShm.size() <= kSpareShmImages) return;
    auto smallest = std::min_element(spareShm.begin(), spareShm.end(), [](const ShmImage& a, const ShmImage& b) {
        return a.Pixels() < b.Pixels();
    });
    FreeShm(*smallest);
    spareShm.erase(smallest);
}

bool X11Backend::Impl::TakeShm(XWin& x, Integer width, Integer height)
{
    if (x.shm && x.shm->width >= width && x.shm->height >= height) return true;
    // The smallest spare image that holds the surface.
    auto fits = spareShm.end();
    for (auto it = spareShm.begin(); it != spareShm.end(); ++it)
        if (it->image->width >= width && it->image->height >= height &&
            (fits == spareShm.end() || it->Pixels() < fits->Pixels()))
            fits = it;
    if (fits == spareShm.end()) return false;
    const ShmImage spare = *fits;
    spareShm.erase(fits);
    KeepShm(x);
    x.shm = spare.image;
    x.seg = spare.seg;
    // What the image's last owner still has in flight may be anywhere in it.
    x.shmPending = spare.pending;
    x.shmPendingArea = spare.pending ? Bounds(0, 0, spare.image->width, spare.image->height) : TRect{};
    // The image names its segment by the address of the record it was made with.
    x.shm->obdata = reinterpret_cast<char*>(&x.seg);
    return true;
}

void X11Backend::Impl::MakeShmImages()
{
    for (auto& [h, x] : wins) {
        if (!shmWanted || (shmChecked && !shmUsable)) return;
        if (!x.mapped || x.iconic || !x.exposed) continue;
        Window* w = WindowOf(h);
        if (!w || w->pixels.empty() || TakeShm(x, w->surfaceWidth, w->surfaceHeight)) continue;
        const bool ok = MakeShm(x, w->surfaceWidth, w->surfaceHeight);
        if (!shmChecked) {
            // A server on another machine (or in another IPC namespace) cannot attach
            // the segment: the pixels go through the connection for good.
            shmChecked = true;
            shmUsable = ok;
        }
    }
}

bool X11Backend::Impl::MakeShm(XWin& x, Integer width, Integer height)
{
    KeepShm(x);
    XImage* img = XShmCreateImage(dpy, visual, unsigned(depth), ZPixmap, nullptr, &x.seg, unsigned(width),
                                  unsigned(height));
    if (!img) return false;
    x.seg.shmid = shmget(IPC_PRIVATE, size_t(img->bytes_per_line) * size_t(img->height), IPC_CREAT | 0600);
    if (x.seg.shmid < 0) {
        XDestroyImage(img);
        return false;
    }
    x.seg.shmaddr = img->data = static_cast<char*>(shmat(x.seg.shmid, nullptr, 0));
    if (x.seg.shmaddr == reinterpret_cast<char*>(-1)) {
        shmctl(x.seg.shmid, IPC_RMID, nullptr);
        img->data = nullptr;
        XDestroyImage(img);
        return false;
    }
#ifdef MADV_POPULATE_WRITE
    // The segment's pages made in one call rather than by a fault for each 4 KB at the
    // first copy into it (a screen-sized window's takes thousands). Older kernels refuse
    // the advice; the copy then makes them.
    madvise(x.seg.shmaddr, size_t(img->bytes_per_line) * size_t(img->height), MADV_POPULATE_WRITE);
#endif
    x.seg.readOnly = True;
    int err = Trapped(dpy, [&] { XShmAttach(dpy, &x.seg); });
    // Marked for removal now: the segment goes away once both sides detach.
    shmctl(x.seg.shmid, IPC_RMID, nullptr);
    if (err) {
        img->data = nullptr;
        XDestroyImage(img);
        shmdt(x.seg.shmaddr);
        x.seg = XShmSegmentInfo{};
        return false;
    }
    x.shm = img;
    return true;
}

void X11Backend::Impl::Show(XWin& x, Window* w, const TRect& r)
{
    Integer width = r.Width(), height = r.Height();
    if (shmUsable && TakeShm(x, w->surfaceWidth, w->surfaceHeight)) {
        // The server reads the image after the call: pixels a put in flight reads must not
        // change before it is done. Other parts of the image are written at once; a small
        // part over pixels in flight (a field repainted at each key) goes through the
        // connection instead of waiting for the server.
        TRect common;
        const bool inFlight = x.shmPending > 0 && IntersectRect(common, x.shmPendingArea, r);
        if (!inFlight || Int64(width) * height > kDirectPutPixels) {
            if (inFlight) AwaitShmPuts();
            for (Integer y = r.Top; y < r.Bottom; ++y)
                std::memcpy(x.shm->data + size_t(y) * size_t(x.shm->bytes_per_line) + size_t(r.Left) * 4,
                            w->pixels.data() + size_t(y) * size_t(w->stride) + size_t(r.Left), size_t(width) * 4);
            XShmPutImage(dpy, x.id, gc, x.shm, r.Left, r.Top, r.Left, r.Top, unsigned(width), unsigned(height), True);
            if (x.shmPending > 0) UnionRect(x.shmPendingArea, x.shmPendingArea, r);
            else x.shmPendingArea = r;
            ++x.shmPending;
            return;
        }
    }
    XImage* img = XCreateImage(dpy, visual, unsigned(depth), ZPixmap, 0,
                               reinterpret_cast<char*>(w->pixels.data()), unsigned(w->stride),
                               unsigned(w->surfaceHeight), 32, w->stride * 4);
    if (!img) return;
    img->byte_order = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? LSBFirst : MSBFirst;
    XPutImage(dpy, x.id, gc, img, r.Left, r.Top, r.Left, r.Top, unsigned(width), unsigned(height));
    img->data = nullptr;
    XDestroyImage(img);
}

void X11Backend::Impl::AwaitShmPuts()
{
    XSync(dpy, False);
    ++shmWaits;
    // Every put is done now; the reports of them that came in are no news any more.
    XEvent done;
    while (XCheckTypedEvent(dpy, shmCompletion, &done)) {}
    for (auto& [h, x] : wins) {
        x.shmPending = 0;
        x.shmPendingArea = TRect{};
    }
    for (ShmImage& shm : spareShm) shm.pending = 0;
}

void X11Backend::Impl::ShmPutDone(ShmSeg seg)
{
    for (auto& [h, x] : wins)
        if (x.shm && x.seg.shmseg == seg && x.shmPending > 0 && --x.shmPending == 0) x.shmPendingArea = TRect{};
    for (ShmImage& shm : spareShm)
        if (shm.seg.shmseg == seg && shm.pending > 0) --shm.pending;
}

void X11Backend::Impl::Flush()
{
    for (auto& [h, x] : wins) {
        if (x.dirty.Empty() || !x.mapped || x.iconic || !x.exposed) continue;
        Window* w = WindowOf(h);
        if (!w) continue;
        if (!x.pictured) {
            // A program too busy to paint shows what its window holds after a while.
            if (NextWindowToPaint(w) && SystemTicks() - x.exposedMs < firstPictureWaitMs) continue;
            x.pictured = true;
        }
        SyncSurface(w);
        const std::vector<TRect> parts = x.dirty.Parts();
        x.dirty.Clear();
        for (const TRect& part : parts) {
            TRect r;
            IntersectRect(r, part, Bounds(0, 0, w->surfaceWidth, w->surfaceHeight));
            if (!IsRectEmpty(r)) Show(x, w, r);
        }
    }
    // Puts from shared memory are not waited for here: the server says when each is done,
    // and an image is only written again once it is (AwaitShmPuts otherwise). With no event
    // queued, the flush also reads what the server has sent, so that the caller needs no
    // second pass over the connection to learn of new events.
    if (XEventsQueued(dpy, QueuedAlready) > 0)
        XFlush(dpy);
    else
        XEventsQueued(dpy, QueuedAfterFlush);
}

// ---- events -----------------------------------------------------------------------------------

bool X11Backend::Impl::ProcessEvents(bool Read)
{
    bool any = false;
    while (Read ? XPending(dpy) : XEventsQueued(dpy, QueuedAlready)) {
        XEvent ev;
        XNextEvent(dpy, &ev);
        if (ev.type == shmCompletion) {
            ShmPutDone(reinterpret_cast<XShmCompletionEvent&>(ev).shmseg);
            continue;
        }
        any = true;
        // A key is filtered through its window's input context: the method opens first.
        // With the input method off, keys go straight to the window.
        if (ev.type == KeyPress || ev.type == KeyRelease) {
            if (!imOn) {
                Handle(ev);
                continue;
            }
            OpenInputMethod();
        }
        if (XFilterEvent(&ev, None)) continue;
        Handle(ev);
    }
    return any;
}

void X11Backend::Impl::SyncToggles(unsigned state)
{
    BYTE k[256];
    GetKeyboardState(k);
    k[VK_CAPITAL] = BYTE((k[VK_CAPITAL] & ~1) | ((state & LockMask) ? 1 : 0));
    if (numLockMask) k[VK_NUMLOCK] = BYTE((k[VK_NUMLOCK] & ~1) | ((state & numLockMask) ? 1 : 0));
    SetKeyboardState(k);
}

void X11Backend::Impl::SyncModifiers(unsigned state, Word vkPressed)
{
    // Modifier keys pressed or released while another program had the focus: the event's
    // state says how they are now.
    BYTE k[256];
    GetKeyboardState(k);
    auto sync = [&](Word generic, Word left, Word right, bool down) {
        if (vkPressed == generic) return;
        bool was = (k[generic] & 0x80) != 0;
        if (was == down) return;
        k[generic] = BYTE(down ? (k[generic] | 0x80) : (k[generic] & ~0x80));
        k[left] = BYTE(down ? (k[left] | 0x80) : (k[left] & ~0x80));
        if (!down) k[right] = BYTE(k[right] & ~0x80);
    };
    sync(VK_SHIFT, VK_LSHIFT, VK_RSHIFT, (state & ShiftMask) != 0);
    sync(VK_CONTROL, VK_LCONTROL, VK_RCONTROL, (state & ControlMask) != 0);
    sync(VK_MENU, VK_LMENU, VK_RMENU, (state & Mod1Mask) != 0);
    SetKeyboardState(k);
    SyncToggles(state);
}

void X11Backend::Impl::HandleKey(XKeyEvent& ev, bool press)
{
    lastTime = ev.time;
    XWin* x = FindX(ev.window);
    KeySym ks0 = ev.keycode ? XLookupKeysym(&ev, 0) : NoSymbol;
    Word vk = 0;
    if (ev.keycode) {
        if (IsKeypadKeysym(ks0) || IsKeypadKeysym(XLookupKeysym(&ev, 1))) {
            // The keypad types digits with Num Lock on (Shift swaps), moves otherwise.
            bool num = numLockMask && (ev.state & numLockMask);
            bool shift = (ev.state & ShiftMask) != 0;
            KeySym k = XLookupKeysym(&ev, num != shift ? 1 : 0);
            vk = VirtualKeyOfKeysym(k != NoSymbol ? k : ks0);
        } else {
            vk = VirtualKeyOfKeysym(ks0);
        }
    }
    bool right = ks0 == XK_Shift_R || ks0 == XK_Control_R || ks0 == XK_Alt_R || ks0 == XK_ISO_Level3_Shift;
    Word leftVk = vk == VK_SHIFT ? VK_LSHIFT : vk == VK_CONTROL ? VK_LCONTROL : VK_LMENU;
    Word rightVk = vk == VK_SHIFT ? VK_RSHIFT : vk == VK_CONTROL ? VK_RCONTROL : VK_RMENU;
    auto inject = [&](bool down) {
        BYTE before[256];
        GetKeyboardState(before);
        InjectKey(vk, down);
        if (right) {
            // The generic key moved the left one: put the sides right.
            BYTE k[256];
            GetKeyboardState(k);
            k[leftVk] = before[leftVk];
            k[rightVk] = BYTE(down ? (k[rightVk] | 0x80) : (k[rightVk] & ~0x80));
            k[vk] = BYTE(((k[leftVk] | k[rightVk]) & 0x80) ? (k[vk] | 0x80) : (k[vk] & ~0x80));
            SetKeyboardState(k);
        }
    };

    if (!press) {
        if (!vk || !pressed.erase(ev.keycode)) return;
        if (!x && !xFocus) {
            // The end of a hot key typed in another program: nothing to tell the program,
            // and the modifier keys will go up over there, unseen.
            BYTE k[256];
            GetKeyboardState(k);
            for (Word key : {vk, Word(VK_SHIFT), Word(VK_LSHIFT), Word(VK_RSHIFT), Word(VK_CONTROL), Word(VK_LCONTROL),
                             Word(VK_RCONTROL), Word(VK_MENU), Word(VK_LMENU), Word(VK_RMENU)})
                k[key] = BYTE(k[key] & ~0x80);
            SetKeyboardState(k);
            return;
        }
        SyncModifiers(ev.state, vk);
        inject(false);
        return;
    }

    std::string text;
    if (x && x->ic && imOn) {
        char buf[64];
        KeySym ks = NoSymbol;
        Status status = 0;
        int n = Xutf8LookupString(x->ic, &ev, buf, int(sizeof buf), &ks, &status);
        if (status == XBufferOverflow) {
            std::string big(size_t(n), '\0');
            n = Xutf8LookupString(x->ic, &ev, big.data(), n, &ks, &status);
            if (status == XLookupChars || status == XLookupBoth) text = big.substr(0, size_t(n));
        } else if (status == XLookupChars || status == XLookupBoth) {
            text.assign(buf, size_t(n));
        }
    } else if (ev.keycode) {
        char buf[32];
        KeySym ks = NoSymbol;
        XLookupString(&ev, buf, int(sizeof buf), &ks, nullptr);
        text = TextOfKeysym(ks);
    }

    if (vk) {
        SyncModifiers(ev.state, vk);
        pressed.insert(ev.keycode);
        inject(true);
        BYTE k[256];
        GetKeyboardState(k);
        // TranslateMessage makes the character of keys it knows; Ctrl or Alt (not both,
        // which is AltGr) means a command, not text.
        if (CharForKey(vk, k)) return;
        bool ctrl = k[VK_CONTROL] & 0x80, alt = k[VK_MENU] & 0x80;
        if (ctrl != alt) return;
    }
    if (text.empty()) return;
    Integer dropped = 0;
    const WideString typed = TypedTextToWide(text, IsWindowUnicode(GetFocus()), dropped);
    if (dropped) {
        MessageBeep(MB_OK);
        XBell(dpy, 0);
    }
    if (!typed.empty()) InjectWideText(typed);
}

bool X11Backend::Impl::FocusInQueued()
{
    // The server sends the FocusOut of the window left and the FocusIn of the window
    // entered for one change of the focus; a round trip first brings every event the
    // server has sent so far into the queue (on a busy machine the FocusIn may not have
    // been read yet), which then holds the FocusIn when the focus stays here. The scan
    // takes nothing out of the queue.
    XSync(dpy, False);
    struct Scan {
        Impl* impl;
        bool found;
    } scan{this, false};
    XEvent ignored;
    XCheckIfEvent(
        dpy, &ignored,
        [](Display*, XEvent* e, XPointer arg) -> Bool {
            auto* s = reinterpret_cast<Scan*>(arg);
            if (e->type == FocusIn && e->xfocus.mode != NotifyGrab && e->xfocus.mode != NotifyUngrab &&
                e->xfocus.detail != NotifyPointer && s->impl->FindX(e->xfocus.window))
                s->found = true;
            return False;
        },
        reinterpret_cast<XPointer>(&scan));
    return scan.found;
}

void X11Backend::Impl::HandleFocusIn(XFocusChangeEvent& ev)
{
    if (ev.mode == NotifyGrab || ev.mode == NotifyUngrab || ev.detail == NotifyPointer) return;
    XWin* x = FindX(ev.window);
    if (!x) return;
    if (x->ic && imOn) XSetICFocus(x->ic);
    const bool fromOutside = xFocus == nullptr && !focusMovesWithin;
    focusMovesWithin = false;
    xFocus = x->hwnd;
    // Keys that went up elsewhere, and lock keys switched elsewhere (while the focus moves
    // between the program's windows, every key reaches one of them).
    if (fromOutside) {
        XWindowId rootRet, childRet;
        int rx, ry, wx, wy;
        unsigned mask = 0;
        XQueryPointer(dpy, root, &rootRet, &childRet, &rx, &ry, &wx, &wy, &mask);
        SyncModifiers(mask, 0);
    }
    if (fromOutside && !ownsClipboard) RequestClipboard(a.utf8String);

    // The focus came here before the program's own last focus request: that request
    // decides, not this event.
    Window* w = WindowOf(x->hwnd);
    if (!w || ev.serial < focusSerial) return;
    Window* target = w;
    if (w->style & WS_DISABLED) {
        // The owner of a modal window: the modal window takes the activation. A form
        // shown modally disables every other window of the program without owning
        // them: coming from another program, the front window that can take the
        // activation takes it (minimized or not).
        target = nullptr;
        for (Window* t : TopLevels()) {
            Window* o = t->owner;
            while (o && o != w) o = o->owner;
            if (o == w && IsShowing(t) && !(t->style & WS_DISABLED)) {
                target = t;
                break;
            }
        }
        if (!target && !ActiveWindowObj())
            for (Window* t : TopLevels())
                if (IsShowing(t) && !(t->style & WS_DISABLED) && !IsPopup(t)) {
                    target = t;
                    break;
                }
    }
    if (!target) {
        // Disabled with nothing to hand over to (a long operation): the focus stays.
        syncedActive = w->handle;
        return;
    }
    // Another window takes it: the next reconciliation moves the X focus there.
    syncedActive = target == w ? w->handle : nullptr;
    if (ActiveWindowObj() != target) ActivateWindow(target, WA_ACTIVE);
}

void X11Backend::Impl::HandleConfigure(XConfigureEvent& ev)
{
    if (ev.window == root) {
        screenSize = {ev.width, ev.height};
        return;
    }
    XWin* x = FindX(ev.window);
    // Without a window manager the geometry only changes when asked; an event older than
    // the last request would put a stale geometry back.
    if (!x || !haveWM || x->overrideRedirect || ev.serial < x->configureSerial) return;
    // The event's own position is on the screen when the window manager sent it, or when
    // the window still sat on the root as the server made it (a frame may hold it by the
    // time it is read, still at its first place). Only a frame's own offsets need the
    // window's present place on the screen.
    int rx = ev.x + ev.border_width, ry = ev.y + ev.border_width;
    if (!ev.send_event && x->reparented) {
        XWindowId child = 0;
        XTranslateCoordinates(dpy, x->id, root, 0, 0, &rx, &ry, &child);
    }
    TRect r = Bounds(rx, ry, ev.width, ev.height);
    if (r == x->rect) return;
    x->rect = r;
    SetWindowPos(x->hwnd, nullptr, r.Left, r.Top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

void X11Backend::Impl::Handle(XEvent& ev)
{
    switch (ev.type) {
    case Expose:
        if (XWin* x = FindX(ev.xexpose.window)) {
            x->dirty.Add(Bounds(ev.xexpose.x, ev.xexpose.y, ev.xexpose.width, ev.xexpose.height));
            if (!x->exposed) x->exposedMs = SystemTicks();
            x->exposed = true;
        }
        break;
    case ConfigureNotify:
        HandleConfigure(ev.xconfigure);
        break;
    case ReparentNotify:
        if (XWin* x = FindX(ev.xreparent.window)) x->reparented = ev.xreparent.parent != root;
        break;
    case PropertyNotify:
        if (ev.xproperty.window == root) {
            if (ev.xproperty.atom == a.netSupportingWmCheck) haveWM = DetectWindowManager();
        } else if (ev.xproperty.atom == a.wmState && haveWM) {
            XWin* x = FindX(ev.xproperty.window);
            // Only a shown or minimised window can be minimised or restored by the user; a
            // window withdrawn as it hides is not asked about (a round trip to the server).
            if (!x || (!IsWindowVisible(x->hwnd) && !IsIconic(x->hwnd))) break;
            Atom type = 0;
            int format = 0;
            unsigned long n = 0, after = 0;
            unsigned char* data = nullptr;
            XGetWindowProperty(dpy, x->id, a.wmState, 0, 2, False, a.wmState, &type, &format, &n, &after, &data);
            long state = data && n >= 1 && format == 32 ? *reinterpret_cast<long*>(data) : -1;
            if (data) XFree(data);
            // The user minimised or restored the window through the window manager.
            HWND h = x->hwnd;
            if (state == IconicState && !IsIconic(h) && IsWindowVisible(h)) {
                x->iconic = true;
                ShowWindow(h, SW_SHOWMINNOACTIVE);
            } else if (state == NormalState && IsIconic(h)) {
                x->iconic = false;
                ShowWindow(h, SW_RESTORE);
            }
        }
        break;
    case FocusIn:
        HandleFocusIn(ev.xfocus);
        break;
    case FocusOut:
        if (ev.xfocus.mode == NotifyGrab || ev.xfocus.mode == NotifyUngrab || ev.xfocus.detail == NotifyPointer ||
            ev.xfocus.detail == NotifyInferior)
            break;
        if (XWin* x = FindX(ev.xfocus.window)) {
            if (x->ic) XUnsetICFocus(x->ic);
            if (xFocus == x->hwnd) {
                xFocus = nullptr;
                focusMovesWithin = FocusInQueued();
                // The focus went to another program (not after a request of the program's
                // own): the program has no active window until it comes back.
                if (!focusMovesWithin && ev.xfocus.serial >= focusSerial && GetActiveWindow() == x->hwnd)
                    ActivateWindow(nullptr, WA_INACTIVE);
            }
        }
        break;
    case KeyPress:
    case KeyRelease:
        HandleKey(ev.xkey, ev.type == KeyPress);
        break;
    case ButtonPress:
    case ButtonRelease: {
        XButtonEvent& b = ev.xbutton;
        lastTime = b.time;
        SyncModifiers(b.state, 0);
        TPoint at{b.x_root, b.y_root};
        bool down = ev.type == ButtonPress;
        if (b.button == Button4 || b.button == Button5) {
            if (down) InjectMouseWheel(b.button == Button4 ? WHEEL_DELTA : -WHEEL_DELTA, at);
        } else if (b.button == Button1 || b.button == Button2 || b.button == Button3) {
            MouseButton mb = b.button == Button1 ? MouseButton::Left : b.button == Button3 ? MouseButton::Right
                                                                                            : MouseButton::Middle;
            InjectMouseButton(mb, down, at, Cardinal(b.time));
        }
        ReconcileCursor();
        break;
    }
    case MotionNotify: {
        // Only the latest position of a burst of moves matters (moves after a button
        // stay behind it).
        XEvent next;
        while (XPending(dpy) && (XPeekEvent(dpy, &next), next.type == MotionNotify)) XNextEvent(dpy, &ev);
        lastTime = ev.xmotion.time;
        InjectMouseMove({ev.xmotion.x_root, ev.xmotion.y_root});
        ReconcileCursor();
        break;
    }
    case ClientMessage:
        if (ev.xclient.message_type == a.wmProtocols) {
            Atom what = Atom(ev.xclient.data.l[0]);
            if (what == a.netWmPing) {
                ev.xclient.window = root;
                XSendEvent(dpy, root, False, SubstructureNotifyMask | SubstructureRedirectMask, &ev);
            } else if (what == a.wmDeleteWindow) {
                if (XWin* x = FindX(ev.xclient.window)) {
                    // The close button of the window manager: the window's own close handling.
                    if (IsWindowEnabled(x->hwnd)) PostMessage(x->hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
                    else MessageBeep(MB_OK);
                }
            }
        }
        break;
    case SelectionRequest:
        ServeSelection(ev.xselectionrequest);
        break;
    case SelectionClear:
        if (ev.xselectionclear.selection == a.clipboard) {
            // Another program copied: take its text over so the program reads it.
            ownsClipboard = false;
            RequestClipboard(a.utf8String);
        }
        break;
    case SelectionNotify:
        ReceiveSelection(ev.xselection);
        break;
    case MappingNotify:
        if (ev.xmapping.request == MappingKeyboard || ev.xmapping.request == MappingModifier) {
            XRefreshKeyboardMapping(&ev.xmapping);
            ReadNumLockMask();
        }
        break;
    default:
        break;
    }
}

unsigned X11Backend::Impl::XModsOf(UINT modifiers) const
{
    unsigned m = 0;
    if (modifiers & MOD_ALT) m |= Mod1Mask;
    if (modifiers & MOD_CONTROL) m |= ControlMask;
    if (modifiers & MOD_SHIFT) m |= ShiftMask;
    if (modifiers & MOD_WIN) m |= Mod4Mask;
    return m;
}

std::vector<unsigned> X11Backend::Impl::LockVariants() const
{
    // A grab names exact modifiers: Caps Lock and Num Lock must not stop a hot key.
    std::vector<unsigned> v = {0, LockMask};
    if (numLockMask) {
        v.push_back(numLockMask);
        v.push_back(numLockMask | LockMask);
    }
    return v;
}

// ---- the back end ------------------------------------------------------------------------

X11Backend::X11Backend(const char* display, X11Options options) : impl_(std::make_unique<Impl>(display, options)) {}

X11Backend::~X11Backend() = default;

TSize X11Backend::ScreenSize() const { return impl_->screenSize; }

void X11Backend::WindowCreated(HWND wnd) { impl_->Create(wnd); }

void X11Backend::WindowChanged(HWND wnd)
{
    XWin* x = impl_->Find(wnd);
    Window* w = WindowOf(wnd);
    if (x && w) impl_->Sync(*x, w);
}

void X11Backend::WindowDestroyed(HWND wnd) { impl_->Destroy(wnd); }

void X11Backend::SurfaceUpdated(HWND wnd, const TRect& area)
{
    if (XWin* x = impl_->Find(wnd)) x->dirty.Add(area);
}

namespace {

// A program busy in a loop of its own (a report run that lets messages through between its
// bands) peeks far more often than its screen can change. Each round over the connection
// wakes the server and costs more than most of what was painted since the last one, so a
// busy program is served once a frame: it hears the user and shows its pictures at the
// screen's pace. A program that waits for input is served at once (Wait). The frame is
// timed on the system's clock: a test's virtual clock that stands still must not keep the
// server waiting.
constexpr UInt64 kBusyPollFrameMs = 16;

} // namespace

void X11Backend::Poll()
{
    Impl& m = *impl_;
    const UInt64 now = SystemTicks();
    if (now - m.servedMs < kBusyPollFrameMs) return;
    m.servedMs = now;
    m.Reconcile();
    m.Flush();
    if (m.ProcessEvents(false)) {
        m.Reconcile();
        m.Flush();
    }
}

bool X11Backend::Wait(Integer timeoutMs)
{
    Impl& m = *impl_;
    m.servedMs = SystemTicks();
    m.Reconcile();
    m.Flush();
    if (m.ProcessEvents(false)) {
        m.Flush();
        return true;
    }
    // Idle at last, the first picture out: the time to open the input method.
    if (timeoutMs != 0 && !m.imOpened) {
        m.OpenInputMethod();
        m.Flush();
        // Events read meanwhile are in the queue, where the wait below would not see them.
        if (m.ProcessEvents(false)) {
            m.Flush();
            return true;
        }
    }
    // Nothing to do until input comes: the time to make the shared images.
    if (timeoutMs != 0) m.MakeShmImages();
    pollfd fds[2] = {{ConnectionNumber(m.dpy), POLLIN, 0}, {m.wakeFd, POLLIN, 0}};
    poll(fds, m.wakeFd >= 0 ? 2 : 1, timeoutMs < 0 ? -1 : timeoutMs);
    if (m.wakeFd >= 0 && (fds[1].revents & POLLIN)) {
        uint64_t n = 0;
        ssize_t got = read(m.wakeFd, &n, sizeof n);
        (void)got;
    }
    m.ProcessEvents(true);
    m.Flush();
    m.servedMs = SystemTicks();
    return true;
}

void X11Backend::CursorChanged()
{
    impl_->ReconcileCursor();
    XFlush(impl_->dpy);
}

void X11Backend::Wake()
{
    if (impl_->wakeFd < 0) return;
    uint64_t one = 1;
    ssize_t put = write(impl_->wakeFd, &one, sizeof one);
    (void)put;
}

TRect X11Backend::WorkArea() const
{
    Impl& m = *impl_;
    TRect r = Bounds(0, 0, m.screenSize.cx, m.screenSize.cy);
    Atom type = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(m.dpy, m.root, m.a.netWorkarea, 0, 4, False, XA_CARDINAL, &type, &format, &n, &after,
                           &data) == Success &&
        data && format == 32 && n >= 4) {
        const long* v = reinterpret_cast<const long*>(data);
        TRect wa = Bounds(Integer(v[0]), Integer(v[1]), Integer(v[2]), Integer(v[3]));
        if (!IsRectEmpty(wa)) r = wa;
    }
    if (data) XFree(data);
    return r;
}

bool X11Backend::HotKeyChanged(UINT modifiers, UINT vk, bool registered)
{
    Impl& m = *impl_;
    unsigned long ks = KeysymOfVirtualKey(Word(vk));
    KeyCode code = ks ? XKeysymToKeycode(m.dpy, KeySym(ks)) : 0;
    if (!code) return false;
    unsigned xmods = m.XModsOf(modifiers);
    auto it = std::find_if(m.hotKeys.begin(), m.hotKeys.end(),
                           [&](const HotKeyGrab& g) { return g.code == code && g.xmods == xmods; });
    if (!registered) {
        if (it == m.hotKeys.end()) return false;
        for (unsigned extra : m.LockVariants()) XUngrabKey(m.dpy, code, xmods | extra, m.root);
        m.hotKeys.erase(it);
        XFlush(m.dpy);
        return true;
    }
    if (it != m.hotKeys.end()) return true;
    int err = Trapped(m.dpy, [&] {
        for (unsigned extra : m.LockVariants())
            XGrabKey(m.dpy, code, xmods | extra, m.root, False, GrabModeAsync, GrabModeAsync);
    });
    if (err) {
        // Another program holds the combination.
        for (unsigned extra : m.LockVariants()) XUngrabKey(m.dpy, code, xmods | extra, m.root);
        XFlush(m.dpy);
        return false;
    }
    m.hotKeys.push_back({code, xmods});
    return true;
}

void X11Backend::SetInputMethodOn(bool On)
{
    Backend::SetInputMethodOn(On);
    impl_->imOn = On;
    if (XWin* focused = impl_->xFocus ? impl_->Find(impl_->xFocus) : nullptr; focused && focused->ic) {
        if (On)
            XSetICFocus(focused->ic);
        else
            XUnsetICFocus(focused->ic);
    }
}

String X11Backend::InputMethodName() const
{
    const char* modifiers = std::getenv("XMODIFIERS");
    return InputMethodOfModifiers(modifiers ? modifiers : "");
}

String InputMethodOfModifiers(const String& modifiers)
{
    const size_t at = modifiers.find("@im=");
    if (at == String::npos)
        return String();
    const size_t from = at + 4;
    const String name = modifiers.substr(from, modifiers.find('@', from) - from);
    return name == "none" ? String() : name;
}

bool X11Backend::UsesSharedMemory() const { return impl_->shmWanted && (!impl_->shmChecked || impl_->shmUsable); }
Integer X11Backend::SharedMemoryWaits() const { return impl_->shmWaits; }
Integer X11Backend::SharedMemoryImages() const
{
    Integer n = Integer(impl_->spareShm.size());
    for (const auto& [h, x] : impl_->wins) n += x.shm != nullptr;
    return n;
}

unsigned long X11Backend::XWindowOf(HWND wnd) const
{
    XWin* x = impl_->Find(wnd);
    return x ? x->id : 0;
}

void* X11Backend::XDisplay() const { return impl_->dpy; }

std::unique_ptr<Backend> MakeBackendForEnvironment()
{
    const char* choice = getenv("TALO_BACKEND");
    if (choice && *choice) {
        if (strcasecmp(choice, "headless") == 0) return MakeHeadlessBackend();
        if (strcasecmp(choice, "x11") == 0) return std::make_unique<X11Backend>();
        throw EOSError("Unknown back end \"" + String(choice) + "\" in TALO_BACKEND (x11 or headless)");
    }
    const char* display = getenv("DISPLAY");
    if (display && *display) {
        try {
            return std::make_unique<X11Backend>(display);
        } catch (const EOSError&) {
            // A display that does not open is no display: run headless.
        }
    }
    return MakeHeadlessBackend();
}

} // namespace plat
