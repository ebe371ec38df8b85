// Input: activation and keyboard focus, the keyboard state and key messages, mouse
// routing with hit testing, activation clicks, double-clicks and capture, cursors, the
// caret, hot keys and atoms, and window scroll bars with their mouse tracking.
#include "platform/core/Clock.h"
#include "platform/core/CodePage.h"
#include "platform/core/Strings.h"
#include "platform/devices/Instance.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/Resources.h"
#include "platform/ui/Backend.h"
#include "platform/ui/WindowImpl.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>

namespace plat {
namespace {

// One registered combination. InjectKey compares modifiers for equality with the modifier keys
// held, so an entry for Ctrl+F5 does not fire on Ctrl+Shift+F5. RegisterHotKey refuses a second
// entry with the same modifiers and vk, so at most one entry matches a press.
struct HotKey {
    HWND wnd;
    Integer id;
    UINT modifiers;
    UINT vk;
};

// The scroll bar the mouse holds, if any. A default-constructed value means that nothing is held,
// which is why tracking ends by assigning ScrollTrack(); the timer must be killed first, since the
// assignment forgets its id.
struct ScrollTrack {
    bool active = false;
    HWND wnd = nullptr;
    Integer bar = SB_VERT;
    Word code = SB_ENDSCROLL;      // the repeated code for arrows and pages
    bool thumb = false;
    Integer grab = 0;              // mouse offset inside the thumb
    TPoint mouse;                  // window-relative
    Cardinal timer = 0;
    // Clock ticks at the press; the repeat timer measures its initial delay from here.
    UInt64 started = 0;
};

// The caret is painted by inverting pixels, so painting it a second time at the same place with
// the same shape takes it away again. Position, size and shape must therefore not change while
// drawn is true.
struct CaretState {
    HWND wnd = nullptr;
    Integer width = 1, height = 1;
    // A caret made from a bitmap inverts where the bitmap is not black (row by row);
    // empty: the whole rectangle.
    std::vector<bool> shape;
    TPoint pos;
    // Number of hides outstanding; the caret may show at 0. It starts at 1, so a new caret needs a
    // ShowCaret before it appears.
    Integer hideCount = 1;
    // Whether the pixels are inverted on the window right now; this changes with each blink,
    // unlike hideCount.
    bool drawn = false;
    // Set while a paint has taken a drawn caret away; it keeps the blink timer from drawing in the
    // middle of the paint.
    bool hiddenForPaint = false;
    Cardinal timer = 0;
    UINT blinkTime = 530;
};

// The input state shared by the functions below. Keys are held twice: keys changes when input is
// injected, syncKeys when its message is read, so a program working through a backlog sees the
// keys as they were for the message at hand.
struct InputState {
    HWND focus = nullptr;
    HWND active = nullptr;
    HWND capture = nullptr;
    BYTE keys[256] = {};        // as input arrives
    BYTE syncKeys[256] = {};    // as input messages are taken from the queue
    TPoint cursorPos{0, 0};
    HCURSOR cursor = nullptr;
    Integer showCount = 0;
    // The button-down message of the last press, or 0 when the next press cannot complete a
    // double-click.
    UINT lastDownMsg = 0;
    HWND lastDownWnd = nullptr;
    DWORD lastDownTime = 0;
    TPoint lastDownPt;
    Integer lastDownHit = HTNOWHERE;
    UINT doubleClickTime = 500;
    CaretState caret;
    std::vector<HotKey> hotKeys;
    std::map<String, std::pair<ATOM, Integer>> atoms;   // name -> atom, reference count
    // Named atoms start at 0xC000; the values below are integer atoms, which need no table entry.
    ATOM nextAtom = 0xC000;
    ScrollTrack track;
    std::map<Word, HCURSOR> stockCursors;
    std::map<String, HCURSOR> namedCursors;   // cursors from the program's resources
};

// A function-local static is built on the first call, so the state is there even for a caller that
// runs during static initialization of another source file.
InputState& I()
{
    static InputState s;
    return s;
}

// A virtual key with its keyboard scan code. The extended flag tells apart keys that share a code:
// 0x47 is both VK_NUMPAD7 and, extended, VK_HOME.
struct KeyInfo {
    Word vk;
    Byte scan;
    bool extended;
};

// The order of rows matters to MapVirtualKey, which takes the first non-extended row with a scan
// code: VK_CONTROL stands before VK_LCONTROL and VK_SHIFT before VK_LSHIFT, so 0x1D and 0x2A give
// the generic keys.
const KeyInfo kKeys[] = {
    {VK_ESCAPE, 0x01, false}, {'1', 0x02, false}, {'2', 0x03, false}, {'3', 0x04, false},
    {'4', 0x05, false}, {'5', 0x06, false}, {'6', 0x07, false}, {'7', 0x08, false},
    {'8', 0x09, false}, {'9', 0x0A, false}, {'0', 0x0B, false}, {VK_OEM_MINUS, 0x0C, false},
    {VK_OEM_PLUS, 0x0D, false}, {VK_BACK, 0x0E, false}, {VK_TAB, 0x0F, false},
    {'Q', 0x10, false}, {'W', 0x11, false}, {'E', 0x12, false}, {'R', 0x13, false},
    {'T', 0x14, false}, {'Y', 0x15, false}, {'U', 0x16, false}, {'I', 0x17, false},
    {'O', 0x18, false}, {'P', 0x19, false}, {VK_OEM_4, 0x1A, false}, {VK_OEM_6, 0x1B, false},
    {VK_RETURN, 0x1C, false}, {VK_CONTROL, 0x1D, false}, {VK_LCONTROL, 0x1D, false},
    {'A', 0x1E, false}, {'S', 0x1F, false}, {'D', 0x20, false}, {'F', 0x21, false},
    {'G', 0x22, false}, {'H', 0x23, false}, {'J', 0x24, false}, {'K', 0x25, false},
    {'L', 0x26, false}, {VK_OEM_1, 0x27, false}, {VK_OEM_7, 0x28, false}, {VK_OEM_3, 0x29, false},
    {VK_SHIFT, 0x2A, false}, {VK_LSHIFT, 0x2A, false}, {VK_OEM_5, 0x2B, false},
    {'Z', 0x2C, false}, {'X', 0x2D, false}, {'C', 0x2E, false}, {'V', 0x2F, false},
    {'B', 0x30, false}, {'N', 0x31, false}, {'M', 0x32, false}, {VK_OEM_COMMA, 0x33, false},
    {VK_OEM_PERIOD, 0x34, false}, {VK_OEM_2, 0x35, false}, {VK_RSHIFT, 0x36, false},
    {VK_MULTIPLY, 0x37, false}, {VK_MENU, 0x38, false}, {VK_LMENU, 0x38, false},
    {VK_SPACE, 0x39, false}, {VK_CAPITAL, 0x3A, false}, {VK_F1, 0x3B, false},
    {VK_F2, 0x3C, false}, {VK_F3, 0x3D, false}, {VK_F4, 0x3E, false}, {VK_F5, 0x3F, false},
    {VK_F6, 0x40, false}, {VK_F7, 0x41, false}, {VK_F8, 0x42, false}, {VK_F9, 0x43, false},
    {VK_F10, 0x44, false}, {VK_NUMLOCK, 0x45, false}, {VK_SCROLL, 0x46, false},
    {VK_NUMPAD7, 0x47, false}, {VK_NUMPAD8, 0x48, false}, {VK_NUMPAD9, 0x49, false},
    {VK_SUBTRACT, 0x4A, false}, {VK_NUMPAD4, 0x4B, false}, {VK_NUMPAD5, 0x4C, false},
    {VK_NUMPAD6, 0x4D, false}, {VK_ADD, 0x4E, false}, {VK_NUMPAD1, 0x4F, false},
    {VK_NUMPAD2, 0x50, false}, {VK_NUMPAD3, 0x51, false}, {VK_NUMPAD0, 0x52, false},
    {VK_DECIMAL, 0x53, false}, {VK_F11, 0x57, false}, {VK_F12, 0x58, false},
    {VK_HOME, 0x47, true}, {VK_UP, 0x48, true}, {VK_PRIOR, 0x49, true}, {VK_LEFT, 0x4B, true},
    {VK_RIGHT, 0x4D, true}, {VK_END, 0x4F, true}, {VK_DOWN, 0x50, true}, {VK_NEXT, 0x51, true},
    {VK_INSERT, 0x52, true}, {VK_DELETE, 0x53, true}, {VK_DIVIDE, 0x35, true},
    {VK_RCONTROL, 0x1D, true}, {VK_RMENU, 0x38, true}, {VK_LWIN, 0x5B, true},
    {VK_RWIN, 0x5C, true}, {VK_APPS, 0x5D, true},
};

// Returns null for a key without a row; InjectKey then leaves the scan code bits of its message at
// 0.
const KeyInfo* FindKey(Word vk)
{
    for (const KeyInfo& k : kKeys)
        if (k.vk == vk) return &k;
    return nullptr;
}

// The shifted and unshifted characters of the punctuation keys of a US keyboard.
struct PunctKey {
    Word vk;
    char plain, shifted;
};
const PunctKey kPunct[] = {
    {VK_OEM_1, ';', ':'}, {VK_OEM_PLUS, '=', '+'}, {VK_OEM_COMMA, ',', '<'},
    {VK_OEM_MINUS, '-', '_'}, {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},
    {VK_OEM_3, '`', '~'}, {VK_OEM_4, '[', '{'}, {VK_OEM_5, '\\', '|'}, {VK_OEM_6, ']', '}'},
    {VK_OEM_7, '\'', '"'},
};
// Indexed by the digit: index 0 is ')' for Shift+0 and index 5 is '%' for Shift+5. CharForKey
// indexes it and VkKeyScan searches it, so the two stay inverse to each other.
const char kShiftedDigits[] = ")!@#$%^&*(";

bool Down(Word vk) { return (I().keys[vk] & 0x80) != 0; }

// Bit 0x80 says the key is held, bit 0x01 is the toggle state. Two full strokes of Caps Lock go
// 0x00, 0x81, 0x01, 0x80, 0x00. A repeated press of a held key leaves the toggle alone.
void SetKey(Word vk, bool down)
{
    BYTE& k = I().keys[vk];
    if (down && !(k & 0x80)) k ^= 0x01;   // the toggle state flips on each press
    k = BYTE(down ? (k | 0x80) : (k & ~0x80));
}

// Keeps the generic and the left/right shift keys in step.
void SetKeyWithPairs(Word vk, bool down)
{
    SetKey(vk, down);
    // A generic press or release also moves the left key. A left or right release leaves the
    // generic key down while its partner is held: with both shifts down, releasing VK_LSHIFT keeps
    // VK_SHIFT down because VK_RSHIFT still is.
    auto pair = [&](Word generic, Word left, Word right) {
        if (vk == generic) SetKey(left, down);
        if (vk == left || vk == right) SetKey(generic, down || Down(vk == left ? right : left));
    };
    pair(VK_SHIFT, VK_LSHIFT, VK_RSHIFT);
    pair(VK_CONTROL, VK_LCONTROL, VK_RCONTROL);
    pair(VK_MENU, VK_LMENU, VK_RMENU);
}

// The same transition as SetKey, on the table that follows the messages read; UpdateSyncKeyState
// is its caller.
void SetSyncKey(Word vk, bool down)
{
    BYTE& k = I().syncKeys[vk];
    if (down && !(k & 0x80)) k ^= 0x01;
    k = BYTE(down ? (k | 0x80) : (k & ~0x80));
}

// Builds the MK_ flags from the state at injection. InjectMouseButton updates the button first, so
// a button-down message includes its own button and a button-up message does not.
WPARAM MouseKeys()
{
    WPARAM mk = 0;
    if (Down(VK_LBUTTON)) mk |= MK_LBUTTON;
    if (Down(VK_RBUTTON)) mk |= MK_RBUTTON;
    if (Down(VK_MBUTTON)) mk |= MK_MBUTTON;
    if (Down(VK_SHIFT)) mk |= MK_SHIFT;
    if (Down(VK_CONTROL)) mk |= MK_CONTROL;
    return mk;
}

// Descends from w to the innermost child at the screen point. At each level the first child in the
// list that qualifies wins, with no look at its siblings afterwards. A child that is skipped
// leaves the point to the siblings after it, and in the end to w itself.
HWND FindUnder(Window* w, TPoint screen, bool skipDisabled)
{
    TPoint o = ClientScreenOrigin(w);
    TPoint p{screen.X - o.X, screen.Y - o.Y};
    // A point outside the client area lies on the frame, which belongs to w itself; children are
    // not searched, as their rectangles are relative to the client area.
    if (!PtInRect(Bounds(0, 0, w->client.Width(), w->client.Height()), p)) return w->handle;
    for (Window* c : w->children) {
        if (!(c->style & WS_VISIBLE) || !PtInRect(c->rect, p)) continue;
        if (skipDisabled && (c->style & WS_DISABLED)) continue;
        if (c->exStyle & WS_EX_TRANSPARENT) continue;
        return FindUnder(c, screen, skipDisabled);
    }
    return w->handle;
}

// The window that gets a mouse message at the screen point, and the hit-test code.
HWND RouteMouse(TPoint screen, Integer& hit)
{
    hit = HTCLIENT;
    // A captured mouse goes to the capture window wherever the pointer is, with no hit test; hit
    // stays HTCLIENT, so the callers post client messages even for a point outside that window.
    if (I().capture && IsWindow(I().capture)) return I().capture;
    HWND h = WindowUnderPoint(screen, true);
    // A child that answers HTTRANSPARENT passes the point up to its parent, and so on; a top-level
    // window that does so ends the walk with no target.
    while (h) {
        hit = Integer(SendMessage(h, WM_NCHITTEST, 0, PointToLParam(screen.X, screen.Y)));
        if (hit != HTTRANSPARENT) return h;
        // The handle is looked up again after the hit test, since the window's own code ran and
        // may have destroyed it.
        Window* w = WindowOf(h);
        h = w && w->IsChild() ? w->parent->handle : nullptr;
    }
    return nullptr;
}

// Toggles the caret by inverting its pixels, so callers look at drawn first: they call it when
// drawn is true to erase and when it is false to show. If the window is gone, nothing changes.
void DrawCaret()
{
    CaretState& c = I().caret;
    Window* w = WindowOf(c.wnd);
    if (!w) return;
    HDC dc = MakeWindowDC(w, false, (w->style & WS_CLIPSIBLINGS) != 0, (w->style & WS_CLIPCHILDREN) != 0,
                          nullptr, false);
    if (c.shape.empty()) {
        PatBlt(dc, c.pos.X, c.pos.Y, c.width, c.height, DSTINVERT);
    } else {
        // A bitmap caret is inverted pixel by pixel. The shape is stored row by row: with a width
        // of 8, column 3 of row 2 is element 2 * 8 + 3 = 19.
        for (Integer y = 0; y < c.height; ++y)
            for (Integer x = 0; x < c.width; ++x)
                if (c.shape[size_t(y * c.width + x)]) PatBlt(dc, c.pos.X + x, c.pos.Y + y, 1, 1, DSTINVERT);
    }
    ReleaseDC(c.wnd, dc);
    c.drawn = !c.drawn;
}

// Starts the blink interval afresh, so a caret that was just drawn stays visible for a full
// blinkTime. The timer also runs while the caret is hidden; the callback checks each time whether
// it may draw.
void StartBlink()
{
    CaretState& c = I().caret;
    if (c.timer) KillInternalTimer(c.timer);
    // The callback captures nothing and reads the state when it fires, because the caret may have
    // moved, been hidden or been replaced since.
    c.timer = SetInternalTimer(c.blinkTime, [] {
        CaretState& cs = I().caret;
        if (cs.wnd && cs.hideCount == 0 && !cs.hiddenForPaint) DrawCaret();
    });
}

// Ends the hold: stops the repeat timer, drops the dragged position in favour of the real one and
// asks for the frame to be redrawn. A window that did not set a new position during the drag thus
// goes back to its old one.
void EndScrollTrack()
{
    ScrollTrack& t = I().track;
    if (t.timer) KillInternalTimer(t.timer);
    t.timer = 0;
    if (Window* w = WindowOf(t.wnd)) {
        BarState(w, t.bar).trackPos = BarState(w, t.bar).pos;
        InvalidateFrame(w);
    }
    t = ScrollTrack();
}

// The message has 16 bits for the position, so a larger one arrives cut to its low word; the
// window gets the full value from GetScrollInfo with SIF_TRACKPOS.
void SendScroll(HWND wnd, Integer bar, Word code, Word pos)
{
    SendMessage(wnd, bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, pos), 0);
}

// Each call makes a new handle, which LoadCursor keeps per id. The mask is 64 rows high for a
// 32-row cursor, since a cursor without a colour bitmap stacks its AND and XOR masks in one
// bitmap.
HCURSOR MakeStockCursor()
{
    // Cursors are identities here: the back end shows its own shapes for them.
    HBITMAP mask = CreateBitmap(32, 64, 1, 1, nullptr);
    ICONINFO info;
    info.fIcon = false;
    info.hbmMask = mask;
    HCURSOR c = CreateIconIndirect(&info);
    DeleteObject(mask);
    return c;
}

// Every top-level window of the program, shown or not, hears that the program gained
// (Active) or lost the activation.
void TellTopLevelsOfActivation(bool Active)
{
    // The handles are collected before anything is sent: a handler may create, destroy or reorder
    // top-level windows, which would upset a loop over the live list. IsWindow then skips those
    // destroyed on the way.
    std::vector<HWND> all;
    for (Window* t : TopLevels()) all.push_back(t->handle);
    for (HWND h : all)
        if (IsWindow(h)) SendMessage(h, WM_ACTIVATEAPP, WPARAM(Active), 0);
}

} // namespace

Window* ActiveWindowObj() { return WindowOf(I().active); }

// Walks the top-level windows front to back, the order PlaceTopLevelFront keeps, and searches the
// children of the first one that accepts the point. skipTopLevel lets a caller see what lies
// beneath one particular window.
HWND WindowUnderPoint(TPoint screen, bool skipDisabled, HWND skipTopLevel)
{
    for (Window* w : TopLevels()) {
        if (!(w->style & WS_VISIBLE) || (w->style & WS_MINIMIZE)) continue;
        if (skipTopLevel && w->handle == skipTopLevel) continue;
        // A window with both styles lets the mouse through without being asked by WM_NCHITTEST.
        if ((w->exStyle & WS_EX_LAYERED) && (w->exStyle & WS_EX_TRANSPARENT)) continue;
        if (!PtInRect(w->rect, screen)) continue;
        // A window transparent to hit testing (a hint) lets the point through to the
        // windows beneath it.
        if (SendMessage(w->handle, WM_NCHITTEST, 0, PointToLParam(screen.X, screen.Y)) == HTTRANSPARENT) continue;
        return FindUnder(w, screen, skipDisabled);
    }
    return nullptr;
}

// Moves the activation to the top-level window of w, or to none when w is null. Each message sent
// here can run code that destroys a window or activates another, so the later steps go on only
// while newWnd is still the active window.
void ActivateWindow(Window* w, Integer how)
{
    if (w) w = w->Root();
    HWND newWnd = w ? w->handle : nullptr;
    HWND old = I().active;
    // A disabled window, such as the owner of a modal dialog, is refused and the activation stays
    // where it was.
    if (w && (w->style & WS_DISABLED)) return;
    // The window is active already: it is raised, but hears no activation messages again.
    if (old == newWnd) {
        if (w) PlaceTopLevelFront(w);
        return;
    }
    // Set before any message goes out, so that handlers see the new active window and a nested
    // activation shows up as a changed value in the checks below.
    I().active = newWnd;
    if (IsWindow(old)) {
        SendMessage(old, WM_NCACTIVATE, FALSE, 0);
        if (IsWindow(old))
            SendMessage(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old) ? 1 : 0), LPARAM(newWnd));
    }
    // The activation left the program (after its window heard it) or comes to it from
    // elsewhere (before its window hears it), as between programs on Windows.
    if (old && !newWnd && !I().active) TellTopLevelsOfActivation(false);
    if (!old && w && IsWindow(newWnd) && I().active == newWnd) TellTopLevelsOfActivation(true);
    if (w && IsWindow(newWnd) && I().active == newWnd) {
        PlaceTopLevelFront(w);
        SendMessage(newWnd, WM_NCACTIVATE, TRUE, 0);
        if (IsWindow(newWnd))
            SendMessage(newWnd, WM_ACTIVATE, MAKEWPARAM(Word(how), IsIconic(newWnd) ? 1 : 0), LPARAM(old));
    }
    // The focus lives in the active window or nowhere.
    HWND focus = I().focus;
    // A focus that a WM_ACTIVATE handler put inside the new window is kept. One left in the old
    // window is cleared through SetFocus, so that its holder still gets WM_KILLFOCUS.
    if (focus && I().active == newWnd && (!newWnd || (focus != newWnd && !IsChild(newWnd, focus))))
        SetFocus(nullptr);
}

// A window counts as topmost when it or a window up its owner chain has the style, so a plain
// dialog owned by a topmost form stacks with the topmost ones.
bool StacksOnTop(const Window* w)
{
    for (; w; w = w->owner)
        if (w->exStyle & WS_EX_TOPMOST)
            return true;
    return false;
}

// Takes w out of the list and puts it back as far forward as its kind may go. A window not yet in
// the list is simply added.
void PlaceTopLevelFront(Window* w)
{
    auto& v = TopLevels();
    v.erase(std::remove(v.begin(), v.end(), w), v.end());
    auto pos = v.begin();
    // An ordinary window goes behind the leading topmost ones: with T1, T2, A, B in the list,
    // raising B gives T1, T2, B, A.
    if (!StacksOnTop(w))
        while (pos != v.end() && StacksOnTop(*pos)) ++pos;
    v.insert(pos, w);
    // Windows owned by it stay in front of it (a drop-down list above its grid's form),
    // in their present order.
    std::vector<Window*> owned;
    // Gathered first, because the recursive calls below reorder the list. The owner may be a
    // control inside w, hence the comparison with its root.
    for (Window* o : v)
        if (o != w && o->owner && o->owner->Root() == w)
            owned.push_back(o);
    // Last to first, because each call puts its window at the front: for D1, D2 it places D2 and
    // then D1, which leaves D1, D2, w.
    for (auto it = owned.rbegin(); it != owned.rend(); ++it)
        PlaceTopLevelFront(*it);
}

// Removes what the input state holds about w without sending it any message. The timers are killed
// before their records are cleared, as the ids are kept nowhere else.
void ForgetWindowInput(Window* w)
{
    InputState& s = I();
    if (s.focus == w->handle) s.focus = nullptr;
    if (s.capture == w->handle) s.capture = nullptr;
    if (s.active == w->handle) s.active = nullptr;
    if (s.lastDownWnd == w->handle) s.lastDownWnd = nullptr;
    if (s.caret.wnd == w->handle) {
        if (s.caret.timer) KillInternalTimer(s.caret.timer);
        s.caret = CaretState{};
    }
    if (s.track.wnd == w->handle) {
        if (s.track.timer) KillInternalTimer(s.track.timer);
        s.track = ScrollTrack{};
    }
    // The window's hot keys go with it, and the display gives their combinations back.
    auto gone = std::stable_partition(s.hotKeys.begin(), s.hotKeys.end(),
                                      [w](const HotKey& k) { return k.wnd != w->handle; });
    // The dropped entries are copied and taken off the list before the back end is told, so the
    // list is already up to date during those calls.
    std::vector<HotKey> dropped(gone, s.hotKeys.end());
    s.hotKeys.erase(gone, s.hotKeys.end());
    for (const HotKey& k : dropped) CurrentBackend().HotKeyChanged(k.modifiers, k.vk, false);
}

// Clears focus, activation, capture, keys, caret, tracking and hot keys without sending messages.
// Atoms and loaded cursors stay.
void ResetInputState()
{
    InputState& s = I();
    if (s.caret.timer) KillInternalTimer(s.caret.timer);
    if (s.track.timer) KillInternalTimer(s.track.timer);
    // With lastDownWnd null, a press from before the reset cannot pair with a later one into a
    // double-click.
    s.focus = s.active = s.capture = s.lastDownWnd = nullptr;
    std::memset(s.keys, 0, sizeof s.keys);
    std::memset(s.syncKeys, 0, sizeof s.syncKeys);
    s.cursorPos = {0, 0};
    s.showCount = 0;
    s.caret = CaretState{};
    s.track = ScrollTrack{};
    std::vector<HotKey> dropped;
    // The swap empties the list before the back end is told of each released combination.
    dropped.swap(s.hotKeys);
    for (const HotKey& k : dropped) CurrentBackend().HotKeyChanged(k.modifiers, k.vk, false);
    s.doubleClickTime = 500;
}

// Brings syncKeys up to the message being read; GetKeyState and GetKeyboardState answer from that
// table.
void UpdateSyncKeyState(const MSG& msg)
{
    switch (msg.message) {
    case WM_KEYDOWN: case WM_SYSKEYDOWN: case WM_KEYUP: case WM_SYSKEYUP: {
        // The mask keeps the index inside the 256-entry table.
        Word vk = Word(msg.wParam & 0xFF);
        bool down = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
        SetSyncKey(vk, down);
        auto pair = [&](Word generic, Word left, Word right) {
            if (vk == generic) SetSyncKey(left, down);
            if (vk == left || vk == right) SetSyncKey(generic, down);
        };
        pair(VK_SHIFT, VK_LSHIFT, VK_RSHIFT);
        pair(VK_CONTROL, VK_LCONTROL, VK_RCONTROL);
        pair(VK_MENU, VK_LMENU, VK_RMENU);
        break;
    }
    case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: case WM_RBUTTONUP: case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN: case WM_MBUTTONUP: case WM_MBUTTONDBLCLK: case WM_MOUSEMOVE:
        // The buttons come from the flags that MouseKeys stored when the message was injected, not
        // from the buttons held now.
        SetSyncKey(VK_LBUTTON, (msg.wParam & MK_LBUTTON) != 0);
        SetSyncKey(VK_RBUTTON, (msg.wParam & MK_RBUTTON) != 0);
        SetSyncKey(VK_MBUTTON, (msg.wParam & MK_MBUTTON) != 0);
        break;
    // The frame's messages carry the hit-test code, not the buttons: each says which
    // button went down or up.
    case WM_NCLBUTTONDOWN: case WM_NCLBUTTONDBLCLK: SetSyncKey(VK_LBUTTON, true); break;
    case WM_NCLBUTTONUP: SetSyncKey(VK_LBUTTON, false); break;
    case WM_NCRBUTTONDOWN: case WM_NCRBUTTONDBLCLK: SetSyncKey(VK_RBUTTON, true); break;
    case WM_NCRBUTTONUP: SetSyncKey(VK_RBUTTON, false); break;
    case WM_NCMBUTTONDOWN: case WM_NCMBUTTONDBLCLK: SetSyncKey(VK_MBUTTON, true); break;
    case WM_NCMBUTTONUP: SetSyncKey(VK_MBUTTON, false); break;
    default:
        break;
    }
}

// Destroys the shared cursors that DestroyCursor leaves alone. The maps are emptied too, so that a
// later LoadCursor makes new ones instead of handing out dead handles.
void ReleaseInputResources()
{
    for (auto& [id, c] : I().stockCursors) DestroyIcon(c);
    I().stockCursors.clear();
    for (auto& [name, c] : I().namedCursors) DestroyIcon(c);
    I().namedCursors.clear();
}

// The character a key gives under a 256-byte key state, on a US layout; 0 when it gives none. The
// state is passed in, so the answer does not depend on the keys held now.
char CharForKey(Word vk, const BYTE* state)
{
    bool shift = state[VK_SHIFT] & 0x80, ctrl = state[VK_CONTROL] & 0x80, alt = state[VK_MENU] & 0x80;
    // Caps Lock counts by its toggle bit, not by being held.
    bool caps = state[VK_CAPITAL] & 0x01;
    // Ctrl alone gives control characters: Ctrl+C is 'C' - 'A' + 1 = 3. Ctrl with Alt, as AltGr
    // reports itself, falls through to the ordinary characters.
    if (ctrl && !alt) {
        if (vk >= 'A' && vk <= 'Z') return char(vk - 'A' + 1);
        switch (vk) {
        case VK_OEM_4: return 27;
        case VK_OEM_5: return 28;
        case VK_OEM_6: return 29;
        case VK_RETURN: return 10;
        case VK_BACK: return 127;
        case VK_SPACE: return ' ';
        case VK_CANCEL: return 3;
        default: return 0;
        }
    }
    // Shift and Caps Lock cancel out: either one gives the capital, both together the small
    // letter. The digits and punctuation below look at Shift alone.
    if (vk >= 'A' && vk <= 'Z') return char((shift != caps) ? vk : vk - 'A' + 'a');
    if (vk >= '0' && vk <= '9') return shift ? kShiftedDigits[vk - '0'] : char(vk);
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return char('0' + vk - VK_NUMPAD0);
    for (const PunctKey& p : kPunct)
        if (p.vk == vk) return shift ? p.shifted : p.plain;
    switch (vk) {
    case VK_MULTIPLY: return '*';
    case VK_ADD: return '+';
    case VK_SUBTRACT: return '-';
    case VK_DECIMAL: return '.';
    case VK_DIVIDE: return '/';
    case VK_RETURN: return 13;
    case VK_BACK: return 8;
    case VK_TAB: return 9;
    case VK_ESCAPE: return 27;
    case VK_SPACE: return ' ';
    default: return 0;
    }
}

// The caret must come off before the window paints: paint over inverted pixels and the next toggle
// would invert fresh ones, leaving a stray caret. The flag is set only if the caret was showing,
// so RestoreCaretAfterPaint does not bring back one that was blinked off.
void HideCaretForPaint(Window* w)
{
    CaretState& c = I().caret;
    if (c.wnd == w->handle && c.drawn) {
        DrawCaret();
        c.hiddenForPaint = true;
    }
}

void RestoreCaretAfterPaint(Window* w)
{
    CaretState& c = I().caret;
    if (c.wnd == w->handle && c.hiddenForPaint) {
        c.hiddenForPaint = false;
        // The paint code may have hidden the caret or, through SetCaretPos, drawn it already; in
        // both cases it is left as it is.
        if (c.hideCount == 0 && !c.drawn) DrawCaret();
    }
}

bool ScrollTracking() { return I().track.active; }

// Begins a hold on a window's own scroll bar and returns true when the press is used up. A bar
// without a visible thumb is not tracked and gives false. A press on the thumb starts a drag; one
// elsewhere scrolls at once and then repeats by timer.
bool ScrollBarMouseDown(Window* w, Integer hit, TPoint screen)
{
    Integer bar = hit == HTVSCROLL ? SB_VERT : SB_HORZ;
    ScrollParts p = ScrollBarParts(w, bar);
    if (!p.thumbShown) return false;
    const ScrollBarState& s = BarState(w, bar);
    TPoint o = WindowScreenOrigin(w);
    TPoint pt{screen.X - o.X, screen.Y - o.Y};
    ScrollTrack& t = I().track;
    if (t.active) EndScrollTrack();
    t.active = true;
    t.wnd = w->handle;
    t.bar = bar;
    t.mouse = pt;
    t.started = CurrentClock().Ticks();
    bool vert = bar == SB_VERT;
    if (PtInRect(p.thumb, pt)) {
        t.thumb = true;
        // Where in the thumb the press landed, so that the thumb does not jump to the pointer: a
        // thumb starting at 40 and pressed at 46 gives 6.
        t.grab = vert ? pt.Y - p.thumb.Top : pt.X - p.thumb.Left;
        BarState(w, bar).trackPos = s.pos;
        // While this is set, GetScrollInfo reports the dragged place for SIF_TRACKPOS, and
        // SetScrollInfo does not overwrite it with the real position.
        BarState(w, bar).tracking = true;
        return true;
    }
    if (PtInRect(p.arrow1, pt)) {
        // A press on a disabled arrow is used up but scrolls nothing, so the tracking just begun
        // is dropped.
        if (s.disabledArrows & ESB_DISABLE_LTUP) { t = ScrollTrack(); return true; }
        t.code = SB_LINEUP;
    } else if (PtInRect(p.arrow2, pt)) {
        if (s.disabledArrows & ESB_DISABLE_RTDN) { t = ScrollTrack(); return true; }
        t.code = SB_LINEDOWN;
    } else {
        Integer at = vert ? pt.Y : pt.X;
        Integer thumbStart = vert ? p.thumb.Top : p.thumb.Left;
        // Neither thumb nor arrow: a press before the thumb pages back, one after it pages
        // forward.
        t.code = at < thumbStart ? SB_PAGEUP : SB_PAGEDOWN;
    }
    HWND h = w->handle;
    SendScroll(h, bar, t.code, 0);
    // Held down, the arrow or page repeats after the keyboard delay, every 50 ms.
    t.timer = SetInternalTimer(50, [] {
        ScrollTrack& tr = I().track;
        Window* tw = WindowOf(tr.wnd);
        if (!tr.active || !tw) return;
        // The 50 ms ticks pass idly until 400 ms after the press, so a short click scrolls just
        // once.
        if (CurrentClock().Ticks() - tr.started < 400) return;
        // Measured anew on each tick, because the scrolling moves the thumb.
        ScrollParts parts = ScrollBarParts(tw, tr.bar);
        bool vertical = tr.bar == SB_VERT;
        bool repeat = false;
        // An arrow repeats while the pointer is over it; moving off pauses the repeat and moving
        // back resumes it.
        if (tr.code == SB_LINEUP) repeat = PtInRect(parts.arrow1, tr.mouse);
        else if (tr.code == SB_LINEDOWN) repeat = PtInRect(parts.arrow2, tr.mouse);
        else if (PtInRect(parts.track, tr.mouse) && parts.thumbShown) {
            Integer at = vertical ? tr.mouse.Y : tr.mouse.X;
            // Paging stops once the thumb reaches the pointer: paging down with the pointer at 120
            // goes on while the thumb's bottom is at 100 and stops when it is at 125.
            repeat = tr.code == SB_PAGEUP ? at < (vertical ? parts.thumb.Top : parts.thumb.Left)
                                          : at >= (vertical ? parts.thumb.Bottom : parts.thumb.Right);
        }
        if (repeat) SendScroll(tr.wnd, tr.bar, tr.code, 0);
    });
    return true;
}

// Follows the mouse while a bar is held. For arrows and pages a move only updates the point the
// timer looks at; for a thumb it reports the new position. The release sends the closing messages
// and ends the tracking.
void ScrollTrackMouse(TPoint screen, bool up)
{
    ScrollTrack& t = I().track;
    Window* w = WindowOf(t.wnd);
    if (!w) {
        t = ScrollTrack();
        return;
    }
    TPoint o = WindowScreenOrigin(w);
    t.mouse = {screen.X - o.X, screen.Y - o.Y};
    // Handle and bar are copied out, since the handlers called below may destroy the window and
    // reset the tracking record.
    HWND h = w->handle;
    Integer bar = t.bar;
    if (t.thumb) {
        ScrollParts p = ScrollBarParts(w, bar);
        ScrollBarState& s = BarState(w, bar);
        Integer along = bar == SB_VERT ? t.mouse.Y - p.track.Top : t.mouse.X - p.track.Left;
        // The thumb's new offset in the track: with the track starting at 16, the pointer at 56
        // and a grab of 6, it is 56 - 16 - 6 = 34, which is then turned into a scroll position.
        Integer pos = ThumbOffsetToPos(p, s, along - t.grab);
        // A message goes out only when the position changes, not for each pixel of movement.
        if (!up && pos != s.trackPos) {
            s.trackPos = pos;
            InvalidateFrame(w);
            SendScroll(h, bar, SB_THUMBTRACK, Word(pos));
        }
        if (up) {
            // The window reads the final place as the track position (SIF_TRACKPOS, for
            // ranges beyond 16 bits) while it handles SB_THUMBPOSITION.
            Integer final = s.trackPos;
            SendScroll(h, bar, SB_THUMBPOSITION, Word(final));
            // Cleared after the message, so that the handler could still read the track position,
            // and through a fresh lookup, as the handler may have destroyed the window.
            if (Window* again = WindowOf(h)) BarState(again, bar).tracking = false;
        }
    }
    if (up) {
        if (IsWindow(h)) SendScroll(h, bar, SB_ENDSCROLL, 0);
        EndScrollTrack();
    }
}

// Offers a message that was read to the scroll tracking; true means it was used up and should go
// no further. Messages other than moves and the left button's release are left to the caller.
bool ScrollTrackInput(const MSG& m)
{
    if (!ScrollTracking()) return false;
    switch (m.message) {
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
        ScrollTrackMouse(m.pt, false);
        return true;
    case WM_LBUTTONUP:
    case WM_NCLBUTTONUP:
        ScrollTrackMouse(m.pt, true);
        return true;
    default:
        return false;
    }
}

} // namespace plat

using namespace plat;

// ---- focus and activation -------------------------------------------------------------

HWND SetFocus(HWND wnd)
{
    InputState& s = I();
    HWND old = s.focus;
    if (wnd) {
        Window* w = WindowOf(wnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        Window* root = w->Root();
        if (root->handle != s.active) {
            // The focus may live only in the active window, so its top-level window is activated
            // first. Handlers run meanwhile: wnd may be gone afterwards, and the focus may have
            // moved, which is why old is read again.
            ActivateWindow(root, WA_ACTIVE);
            if (!IsWindow(wnd)) return old;
        }
        old = s.focus;
    }
    if (old == wnd) return old;
    if (old && IsWindow(old)) {
        // The focus is nowhere while the old window handles WM_KILLFOCUS. It is set to wnd before
        // WM_SETFOCUS, so that handler finds itself focused.
        s.focus = nullptr;
        SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(wnd), 0);
    }
    // The WM_KILLFOCUS handler may have destroyed the window that was to get the focus; then the
    // focus stays where that handler left it.
    if (wnd && !IsWindow(wnd)) return old;
    s.focus = wnd;
    if (wnd) SendMessage(wnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return old;
}

HWND GetFocus() { return IsWindow(I().focus) ? I().focus : nullptr; }

// Returns the window that was active before, whether or not the activation was accepted.
HWND SetActiveWindow(HWND wnd)
{
    HWND old = I().active;
    Window* w = WindowOf(wnd);
    ActivateWindow(w, WA_ACTIVE);
    return old;
}

HWND GetActiveWindow() { return IsWindow(I().active) ? I().active : nullptr; }

BOOL SetForegroundWindow(HWND wnd)
{
    // The handle may stand for a window of another running instance; the request is then passed on
    // to that instance.
    if (Cardinal other = ForeignWindowId(wnd)) return SetForegroundRunningInstanceWindow(other);
    Window* w = WindowOf(wnd);
    if (!w) return false;
    ActivateWindow(w->Root(), WA_ACTIVE);
    return true;
}

HWND GetForegroundWindow() { return GetActiveWindow(); }

// ---- keyboard ---------------------------------------------------------------------------

SHORT GetKeyState(Integer vk)
{
    if (vk < 0 || vk > 255) return 0;
    BYTE k = I().syncKeys[vk];
    // The held bit becomes the sign bit, so a held key reads as a negative number: 0x81 gives
    // 0x8001.
    return SHORT(((k & 0x80) ? 0x8000 : 0) | (k & 0x01));
}

// Answers from the state at injection, so it can be ahead of GetKeyState while key messages wait
// in the queue. It does not report the toggle state.
SHORT GetAsyncKeyState(Integer vk)
{
    if (vk < 0 || vk > 255) return 0;
    return SHORT((I().keys[vk] & 0x80) ? 0x8000 : 0);
}

BOOL GetKeyboardState(BYTE* keys)
{
    if (!keys) return false;
    std::memcpy(keys, I().syncKeys, 256);
    return true;
}

BOOL SetKeyboardState(const BYTE* keys)
{
    if (!keys) return false;
    // Both tables are written, so that GetKeyState and GetAsyncKeyState agree afterwards.
    std::memcpy(I().syncKeys, keys, 256);
    std::memcpy(I().keys, keys, 256);
    return true;
}

UINT MapVirtualKey(UINT code, UINT mapType)
{
    switch (mapType) {
    case MAPVK_VK_TO_VSC:
        if (const KeyInfo* k = FindKey(Word(code))) return k->scan;
        return 0;
    case MAPVK_VSC_TO_VK:
        // Extended keys are passed over: 0x47 gives VK_NUMPAD7, not VK_HOME.
        for (const KeyInfo& k : kKeys)
            if (k.scan == code && !k.extended) return k.vk;
        return 0;
    case MAPVK_VK_TO_CHAR: {
        // With no key held, the table gives the unshifted character; letters are then raised, so
        // 'A' gives 'A' and VK_OEM_1 gives ';'.
        BYTE none[256] = {};
        char c = CharForKey(Word(code), none);
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        return Byte(c);
    }
    default:
        return 0;
    }
}

// The key that types a character, in the low byte, with the modifiers it needs in the high byte: 1
// for Shift, 2 for Ctrl. '%' is Shift+5, 0x135; a character no key gives is -1.
SHORT VkKeyScan(char ch)
{
    if (ch >= 'a' && ch <= 'z') return SHORT(ch - 'a' + 'A');
    if (ch >= 'A' && ch <= 'Z') return SHORT(0x100 | ch);
    if (ch >= '0' && ch <= '9') return SHORT(ch);
    for (Integer d = 0; d < 10; ++d)
        if (kShiftedDigits[d] == ch) return SHORT(0x100 | ('0' + d));
    for (const PunctKey& p : kPunct) {
        if (p.plain == ch) return SHORT(p.vk);
        if (p.shifted == ch) return SHORT(0x100 | p.vk);
    }
    switch (ch) {
    case ' ': return VK_SPACE;
    case '\r': return VK_RETURN;
    case '\n': return SHORT(0x200 | VK_RETURN);
    case '\t': return VK_TAB;
    case '\b': return VK_BACK;
    case 27: return VK_ESCAPE;
    default:
        // The other control characters are Ctrl with a letter: 1 gives 0x241, Ctrl+A. Backspace,
        // Tab, line feed and Return were taken by the cases above.
        if (ch >= 1 && ch <= 26) return SHORT(0x200 | ('A' + ch - 1));
        return -1;
    }
}

void keybd_event(BYTE vk, BYTE, DWORD flags, uintptr_t)
{
    InjectKey(vk, !(flags & KEYEVENTF_KEYUP));
}

namespace plat {

// Presses or releases a key: updates the arrival state, lets a matching hot key take the press,
// and otherwise queues a key message with the Windows lParam layout.
void InjectKey(Word vk, bool down)
{
    InputState& s = I();
    // Read before the state changes; it becomes the "was already down" bit that marks a repeat.
    bool wasDown = Down(vk);
    SetKeyWithPairs(vk, down);
    bool alt = Down(VK_MENU), ctrl = Down(VK_CONTROL);
    if (down) {
        UINT mods = (alt ? UINT(MOD_ALT) : 0u) | (ctrl ? UINT(MOD_CONTROL) : 0u) | (Down(VK_SHIFT) ? UINT(MOD_SHIFT) : 0u) |
                    ((Down(VK_LWIN) || Down(VK_RWIN)) ? UINT(MOD_WIN) : 0u);
        for (const HotKey& k : s.hotKeys)
            if (k.vk == vk && k.modifiers == mods) {
                // The hot key replaces the key-down message, which is not queued; the key's later
                // release is still queued as usual.
                PostMessage(k.wnd, WM_HOTKEY, WPARAM(k.id), MAKELPARAM(Word(mods), vk));
                return;
            }
    }
    // Alt without Ctrl makes a system key. The Alt keys are named as well because at their own
    // release the state no longer shows Alt as held.
    bool sys = (alt && !ctrl) || vk == VK_F10 || vk == VK_MENU || vk == VK_LMENU || vk == VK_RMENU;
    UINT msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    const KeyInfo* k = FindKey(vk);
    // Repeat count 1, scan code from bit 16, extended key in bit 24, Alt in 29, previously down in
    // 30, release in 31. A first press of VK_RIGHT gives 0x014D0001, its release 0xC14D0001.
    LPARAM lp = 1;
    if (k) lp |= LPARAM(k->scan) << 16;
    if (k && k->extended) lp |= LPARAM(1) << 24;
    if (alt) lp |= LPARAM(1) << 29;
    if (wasDown) lp |= LPARAM(1) << 30;
    if (!down) lp |= (LPARAM(1) << 31) | (LPARAM(1) << 30);
    lp &= 0xFFFFFFFF;
    // The window is the one with the focus when the key is read, not now: keys typed
    // ahead go where the earlier ones moved the focus.
    PostInput(nullptr, msg, vk, lp);
}

void InjectText(const String& text)
{
    // One message per byte and no key messages, so the key state does not change. The Byte cast
    // keeps a character such as 0xE9 from being sign-extended.
    for (char c : text) PostInput(nullptr, WM_CHAR, WPARAM(Byte(c)), 1);
}

void InjectWideText(const WideString& text)
{
    // One message per UTF-16 unit: a character beyond the basic plane arrives as two, its
    // surrogate pair in order.
    for (char16_t unit : text) PostInput(nullptr, WM_CHAR, WPARAM(unit), 1, true);
}

void InjectMouseMove(TPoint screen)
{
    // The mouse only reports moves that move it.
    if (screen == I().cursorPos && !ScrollTracking()) return;
    I().cursorPos = screen;
    if (ScrollTracking()) {
        // The scroll bar follows the mouse wherever it goes; the move waits in the queue
        // behind the input before it, like every other.
        PostInput(I().track.wnd, WM_NCMOUSEMOVE, WPARAM(HTNOWHERE), PointToLParam(screen.X, screen.Y));
        return;
    }
    Integer hit = HTCLIENT;
    HWND target = RouteMouse(screen, hit);
    if (!target) return;
    // A captured mouse does not ask for a cursor. Otherwise WM_SETCURSOR is sent at once, ahead of
    // the queued move, and its handler may destroy the target.
    if (!I().capture) {
        SendMessage(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(Word(hit), WM_MOUSEMOVE));
        if (!IsWindow(target)) return;
    }
    if (hit == HTCLIENT) {
        TPoint p = screen;
        ScreenToClient(target, &p);
        PostInput(target, WM_MOUSEMOVE, MouseKeys(), PointToLParam(p.X, p.Y));
    } else {
        PostInput(target, WM_NCMOUSEMOVE, WPARAM(hit), PointToLParam(screen.X, screen.Y));
    }
}

// Updates the button state, finds the target and queues the message. A press first goes through
// activation, cursor and double-click detection, each of which may end it; a release goes straight
// to the queue.
void InjectMouseButton(MouseButton button, bool down, TPoint screen, std::optional<Cardinal> pressTime)
{
    InputState& s = I();
    s.cursorPos = screen;
    Word vk = button == MouseButton::Left ? VK_LBUTTON : button == MouseButton::Right ? VK_RBUTTON : VK_MBUTTON;
    SetKey(vk, down);
    if (ScrollTracking()) {
        // Other buttons mean nothing while a scroll bar is held; the left button's
        // release ends the scroll when it is read (ScrollTrackInput).
        if (!down && button == MouseButton::Left)
            PostInput(I().track.wnd, WM_NCLBUTTONUP, WPARAM(HTNOWHERE), PointToLParam(screen.X, screen.Y));
        return;
    }
    Integer hit = HTCLIENT;
    HWND target = RouteMouse(screen, hit);
    if (!target) return;
    Window* w = WindowOf(target);
    UINT base = button == MouseButton::Left ? WM_LBUTTONDOWN : button == MouseButton::Right ? WM_RBUTTONDOWN : WM_MBUTTONDOWN;
    // For each button the up message is the down message plus 1 and the double-click plus 2:
    // 0x201, 0x202 and 0x203 for the left one.
    UINT msg = down ? base : base + 1;
    if (down) {
        Window* root = w->Root();
        // A press on a disabled top-level window, such as one behind a modal dialog, beeps and
        // goes no further.
        if (root->style & WS_DISABLED) {
            MessageBeep(0);
            return;
        }
        if (root->handle != s.active && !(root->exStyle & WS_EX_NOACTIVATE)) {
            LRESULT r = SendMessage(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(root->handle),
                                    MAKELPARAM(Word(hit), Word(msg)));
            if (!IsWindow(target)) return;
            // The target chooses through its answer whether the click activates its window and,
            // separately, whether the press is swallowed. The handle is checked again after each
            // step that runs window code.
            if (r == MA_ACTIVATE || r == MA_ACTIVATEANDEAT) ActivateWindow(root, WA_CLICKACTIVE);
            if (r == MA_ACTIVATEANDEAT || r == MA_NOACTIVATEANDEAT) return;
            if (!IsWindow(target)) return;
        }
        if (!s.capture) {
            SendMessage(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(Word(hit), Word(msg)));
            if (!IsWindow(target)) return;
        }
        DWORD now = pressTime ? DWORD(*pressTime) : GetTickCount();
        // A second press soon after and near the first, on the same window (and, on the
        // frame, the same part of it), is a double-click.
        bool again = s.lastDownMsg == base && s.lastDownWnd == target && s.lastDownHit == hit &&
                     now - s.lastDownTime <= s.doubleClickTime &&
                     std::abs(screen.X - s.lastDownPt.X) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                     std::abs(screen.Y - s.lastDownPt.Y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
        // The frame always knows double-clicks (caption: maximize); the client area only
        // when its class asks for them.
        bool dbl = again && (hit != HTCLIENT || (w->cls->wc.style & CS_DBLCLKS));
        if (dbl) {
            msg = base + 2;
            // The next press starts a new pair: four quick presses give down, double-click, down,
            // double-click.
            s.lastDownMsg = 0;
        } else {
            s.lastDownMsg = base;
            s.lastDownWnd = target;
            s.lastDownTime = now;
            s.lastDownPt = screen;
            s.lastDownHit = hit;
        }
    }
    if (hit == HTCLIENT) {
        TPoint p = screen;
        ScreenToClient(target, &p);
        PostInput(target, msg, MouseKeys(), PointToLParam(p.X, p.Y));
    } else {
        // The frame messages lie in the same order as the client ones, so a fixed shift maps them:
        // WM_RBUTTONUP 0x205 becomes 0xA5, WM_NCRBUTTONUP. They carry the hit-test code and screen
        // coordinates.
        PostInput(target, msg - WM_LBUTTONDOWN + WM_NCLBUTTONDOWN, WPARAM(hit), PointToLParam(screen.X, screen.Y));
    }
}

void InjectMouseWheel(Integer delta, TPoint screen)
{
    // The turn travels as a signed 16-bit value in the high word, so -120 is packed as 0xFF88; the
    // point stays in screen coordinates.
    I().cursorPos = screen;
    // Like keys, the wheel turns the window with the focus when the message is read.
    PostInput(nullptr, WM_MOUSEWHEEL, MAKEWPARAM(Word(MouseKeys()), Word(SmallInt(delta))),
              PointToLParam(screen.X, screen.Y));
}

} // namespace plat

// ---- capture and cursors ---------------------------------------------------------------

HWND SetCapture(HWND wnd)
{
    InputState& s = I();
    HWND old = s.capture;
    if (wnd && !IsWindow(wnd)) return old;
    // Set before the old owner hears of it, so its handler already sees the new capture. Capturing
    // again for the same window sends nothing.
    s.capture = wnd;
    if (old && old != wnd && IsWindow(old)) SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(wnd));
    return old;
}

BOOL ReleaseCapture()
{
    InputState& s = I();
    HWND old = s.capture;
    // Cleared first, so a handler that calls ReleaseCapture again finds nothing left to report.
    s.capture = nullptr;
    if (old && IsWindow(old)) SendMessage(old, WM_CAPTURECHANGED, 0, 0);
    return true;
}

HWND GetCapture() { return IsWindow(I().capture) ? I().capture : nullptr; }

BOOL GetCursorPos(POINT* p)
{
    if (!p) return false;
    *p = I().cursorPos;
    return true;
}

BOOL SetCursorPos(Integer x, Integer y)
{
    // Goes through the same path as a real move, so the windows get their messages; setting the
    // present position again does nothing unless a scroll bar is held.
    InjectMouseMove({x, y});
    return true;
}

HCURSOR SetCursor(HCURSOR cursor)
{
    HCURSOR old = I().cursor;
    I().cursor = cursor;
    if (cursor != old)
        CurrentBackend().CursorChanged();
    return old;
}

HCURSOR GetCursor() { return I().cursor; }

// Returns a shared cursor, by resource name or by stock id. Each is made once and kept, so
// repeated calls give the same handle.
HCURSOR LoadCursor(HINSTANCE instance, const char* name)
{
    if (!name) return nullptr;
    if (!IS_INTRESOURCE(name)) {
        // A cursor compiled into the program (instance given), loaded once.
        if (!instance) {
            SetLastError(ERROR_FILE_NOT_FOUND);
            return nullptr;
        }
        String key = UpperCase(name);
        auto& named = I().namedCursors;
        auto found = named.find(key);
        if (found != named.end()) return found->second;
        ResourceData data;
        if (!Resources::Find(key, ResourceType::Cursor, data)) {
            SetLastError(ERROR_FILE_NOT_FOUND);
            return nullptr;
        }
        HCURSOR c = CreateCursorFromResource(data.data, data.size);
        // A failed load is not remembered, so the next call tries again.
        if (c) named[key] = c;
        return c;
    }
    Word id = Word(reinterpret_cast<uintptr_t>(name));
    switch (id) {
    case OCR_ARROW: case OCR_IBEAM: case OCR_WAIT: case OCR_CROSS: case OCR_UP:
    case OCR_SIZENWSE: case OCR_SIZENESW: case OCR_SIZEWE: case OCR_SIZENS:
    case OCR_SIZEALL: case OCR_NO: case OCR_HAND: case OCR_APPSTARTING: case OCR_HELP:
        break;
    default:
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    auto& m = I().stockCursors;
    auto it = m.find(id);
    if (it != m.end()) return it->second;
    HCURSOR c = MakeStockCursor();
    m[id] = c;
    return c;
}

namespace {

// Assembled byte by byte as little-endian, so the data needs no alignment and the host's byte
// order does not matter.
uint32_t ReadU32(const Byte* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }
uint16_t ReadU16(const Byte* p) { return uint16_t(p[0] | (p[1] << 8)); }

} // namespace

HCURSOR CreateCursorFromResource(const void* data, size_t size)
{
    // A .cur file: a directory of images (the first is used), each a DIB whose height
    // counts the colour rows and the AND-mask rows.
    const Byte* b = static_cast<const Byte*>(data);
    // The 6-byte file header must be followed by at least one 16-byte directory entry. Its fields
    // are 0, type 2 for a cursor, and the number of images.
    if (!b || size < 6 + 16 || ReadU16(b) != 0 || ReadU16(b + 2) != 2 || ReadU16(b + 4) == 0) return nullptr;
    const Byte* e = b + 6;
    // In a cursor's directory entry these two fields hold the hot spot.
    uint16_t hotX = ReadU16(e + 4), hotY = ReadU16(e + 6);
    uint32_t bytes = ReadU32(e + 8), offset = ReadU32(e + 12);
    // The offset is tested first, so that size - offset cannot wrap below zero. The image needs at
    // least the 40 bytes of a bitmap header.
    if (offset > size || bytes > size - offset || bytes < 40) return nullptr;
    const Byte* dib = b + offset;
    Integer w = Integer(ReadU32(dib + 4));
    Integer h2 = Integer(ReadU32(dib + 8));
    uint16_t bpp = ReadU16(dib + 14);
    uint32_t headerSize = ReadU32(dib);
    uint32_t clrUsed = ReadU32(dib + 32);
    if (w <= 0 || w > 256 || h2 <= 0 || h2 > 512 || (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32))
        return nullptr;
    Integer h = h2 / 2;
    // Only images of up to 8 bits have a palette; a stored count of 0 means a full one, such as 16
    // entries at 4 bits.
    uint32_t colors = bpp <= 8 ? (clrUsed ? clrUsed : (1u << bpp)) : 0;
    // Rows are padded to 4 bytes: 32 pixels at 4 bits take 16 bytes, and the 1-bit mask row of the
    // same width takes 4.
    size_t colorStride = size_t(((w * bpp + 31) / 32) * 4);
    size_t maskStride = size_t(((w + 31) / 32) * 4);
    size_t need = headerSize + colors * 4 + colorStride * size_t(h) + maskStride * size_t(h);
    if (need > bytes) return nullptr;
    const Byte* pal = dib + headerSize;
    const Byte* xorBits = pal + colors * 4;
    const Byte* andBits = xorBits + colorStride * size_t(h);
    HBITMAP color = CreateBitmap(w, h, 1, 32, nullptr);
    HBITMAP mask = CreateBitmap(w, h, 1, 1, nullptr);
    BitmapObj* cb = BitmapOf(color);
    BitmapObj* mb = BitmapOf(mask);
    for (Integer y = 0; y < h; ++y) {
        // The rows are stored bottom-up, so the top row of the cursor is read from the last one.
        const Byte* row = xorBits + colorStride * size_t(h - 1 - y);
        const Byte* mrow = andBits + maskStride * size_t(h - 1 - y);
        for (Integer x = 0; x < w; ++x) {
            uint32_t px = 0;
            if (bpp == 32 || bpp == 24) {
                const Byte* q = row + size_t(x) * (bpp / 8);
                px = (uint32_t(q[2]) << 16) | (uint32_t(q[1]) << 8) | q[0];
            } else {
                // The leftmost pixel sits in the highest bits: the upper half of a byte at 4 bits
                // per pixel, bit 7 at 1 bit.
                uint32_t idx = bpp == 8 ? row[x] : bpp == 4 ? (row[x / 2] >> ((x % 2) ? 0 : 4)) & 0xF
                                                            : (row[x / 8] >> (7 - x % 8)) & 1;
                // An index beyond the palette leaves the pixel black.
                if (idx < colors) px = (uint32_t(pal[idx * 4 + 2]) << 16) | (uint32_t(pal[idx * 4 + 1]) << 8) | pal[idx * 4];
            }
            cb->Put(x, y, px);
            mb->Put(x, y, ((mrow[x / 8] >> (7 - x % 8)) & 1) ? 0xFFFFFF : 0);
        }
    }
    ICONINFO info;
    info.fIcon = false;
    info.xHotspot = hotX;
    info.yHotspot = hotY;
    info.hbmMask = mask;
    info.hbmColor = color;
    HCURSOR c = CreateIconIndirect(&info);
    DeleteObject(mask);
    DeleteObject(color);
    return c;
}

BOOL DestroyCursor(HCURSOR cursor)
{
    // Cursors that LoadCursor shares are reported as destroyed but kept, since other callers hold
    // the same handle; ReleaseInputResources frees them.
    for (auto& [id, c] : I().stockCursors)
        if (c == cursor) return true;   // shared cursors stay
    for (auto& [name, c] : I().namedCursors)
        if (c == cursor) return true;
    return DestroyIcon(cursor);
}

Integer ShowCursor(BOOL show)
{
    // Returns the count after the change, so calls to show and hide must balance.
    return show ? ++I().showCount : --I().showCount;
}

UINT GetDoubleClickTime() { return I().doubleClickTime; }

BOOL SetDoubleClickTime(UINT ms)
{
    I().doubleClickTime = ms ? ms : 500;
    return true;
}

// Neither swapping the buttons nor confining the pointer has an effect here; the answers are that
// the buttons were not swapped before and that the clipping succeeded.
BOOL SwapMouseButton(BOOL) { return false; }
BOOL ClipCursor(const RECT*) { return true; }

// ---- caret ---------------------------------------------------------------------------------

BOOL CreateCaret(HWND wnd, HBITMAP bitmap, Integer width, Integer height)
{
    if (!IsWindow(wnd)) return false;
    // There is one caret for the whole program, so a new one takes the place of any other,
    // whichever window had it.
    DestroyCaret();
    CaretState& c = I().caret;
    c.wnd = wnd;
    if (BitmapObj* b = BitmapOf(bitmap)) {
        // A bitmap sets the size, whatever width and height the caller passed.
        width = b->width;
        height = b->height;
        // The shape is taken now: the program may free its bitmap with the caret.
        std::vector<uint32_t> px = BitmapPixels(*b);
        c.shape.resize(px.size());
        for (size_t i = 0; i < px.size(); ++i) c.shape[i] = (px[i] & 0xFFFFFF) != 0;
    }
    c.width = width > 0 ? width : GetSystemMetrics(SM_CXBORDER);
    c.height = height > 0 ? height : GetSystemMetrics(SM_CYBORDER);
    c.hideCount = 1;
    c.drawn = false;
    StartBlink();
    return true;
}

BOOL DestroyCaret()
{
    CaretState& c = I().caret;
    if (!c.wnd) return false;
    // Erased while position and shape are still known. The blink time is carried over, as it is a
    // setting and not part of this caret.
    if (c.drawn) DrawCaret();
    if (c.timer) KillInternalTimer(c.timer);
    UINT blink = c.blinkTime;
    c = CaretState{};
    c.blinkTime = blink;
    return true;
}

BOOL SetCaretPos(Integer x, Integer y)
{
    CaretState& c = I().caret;
    if (!c.wnd) return false;
    bool was = c.drawn;
    // The old place must be restored before the position changes, or its inverted pixels would
    // stay behind.
    if (was) DrawCaret();
    c.pos = {x, y};
    if (was || c.hideCount == 0) {
        DrawCaret();
        StartBlink();   // a moved caret shows at once and blinks from there
    }
    return true;
}

BOOL GetCaretPos(POINT* p)
{
    if (!p) return false;
    *p = I().caret.pos;
    return true;
}

BOOL ShowCaret(HWND wnd)
{
    CaretState& c = I().caret;
    if (!c.wnd || (wnd && wnd != c.wnd)) return false;
    // Hides are counted, so each needs its own ShowCaret: a new caret that was hidden once more
    // shows after the second call. Extra calls do not take the count below 0.
    if (c.hideCount > 0 && --c.hideCount == 0 && !c.drawn) {
        DrawCaret();
        StartBlink();
    }
    return true;
}

BOOL HideCaret(HWND wnd)
{
    CaretState& c = I().caret;
    if (!c.wnd || (wnd && wnd != c.wnd)) return false;
    if (c.drawn) DrawCaret();
    ++c.hideCount;
    return true;
}

UINT GetCaretBlinkTime() { return I().caret.blinkTime; }

BOOL SetCaretBlinkTime(UINT ms)
{
    I().caret.blinkTime = ms ? ms : 530;
    if (I().caret.wnd) StartBlink();
    return true;
}

// ---- atoms and hot keys ---------------------------------------------------------------------

ATOM GlobalAddAtom(const char* name)
{
    if (!name) return 0;
    // A small number passed in place of a name is already an integer atom and is returned as it
    // is, with no table entry.
    if (IS_INTRESOURCE(name)) return ATOM(reinterpret_cast<uintptr_t>(name));
    if (name[0] == '#') {
        Integer v = 0;
        for (const char* p = name + 1; *p >= '0' && *p <= '9'; ++p) v = v * 10 + (*p - '0');
        return v > 0 && v < 0xC000 ? ATOM(v) : 0;
    }
    auto& m = I().atoms;
    // The map orders names by case while atoms ignore it, so the names are compared one by one:
    // adding "Sheet" and then "SHEET" gives one atom with a count of 2.
    for (auto& [key, entry] : m)
        if (SameText(key, name)) {
            ++entry.second;
            return entry.first;
        }
    ATOM a = I().nextAtom++;
    m[name] = {a, 1};
    return a;
}

ATOM GlobalFindAtom(const char* name)
{
    if (!name) return 0;
    for (auto& [key, entry] : I().atoms)
        if (SameText(key, name)) return entry.first;
    return 0;
}

ATOM GlobalDeleteAtom(ATOM atom)
{
    auto& m = I().atoms;
    for (auto it = m.begin(); it != m.end(); ++it)
        if (it->second.first == atom) {
            // A name added twice needs two deletes before its atom goes.
            if (--it->second.second <= 0) m.erase(it);
            return 0;
        }
    // Returning 0 means success, which integer atoms get without a table entry; an unknown named
    // atom comes back as the sign of failure.
    return atom < 0xC000 ? 0 : atom;
}

UINT GlobalGetAtomName(ATOM atom, char* buffer, Integer size)
{
    for (auto& [key, entry] : I().atoms)
        if (entry.first == atom && buffer && size > 0) {
            // A long name is cut to leave room for the terminator: "Sheet" into a buffer of 4
            // gives "She" and returns 3.
            Integer n = Min<Integer>(Integer(key.size()), size - 1);
            std::memcpy(buffer, key.data(), size_t(n));
            buffer[n] = '\0';
            return UINT(n);
        }
    return 0;
}

// Registers a combination in two steps: it must be free in this program's list and then be granted
// by the back end. It enters the list only after both, so a refused one leaves no entry.
BOOL RegisterHotKey(HWND wnd, Integer id, UINT modifiers, UINT vk)
{
    if (wnd && !IsWindow(wnd)) return false;
    auto& v = I().hotKeys;
    for (const HotKey& k : v)
        if (k.vk == vk && k.modifiers == modifiers) {
            SetLastError(ERROR_HOTKEY_ALREADY_REGISTERED);
            return false;
        }
    // Another program on the display may hold the combination.
    if (!CurrentBackend().HotKeyChanged(modifiers, vk, true)) {
        SetLastError(ERROR_HOTKEY_ALREADY_REGISTERED);
        return false;
    }
    I().hotKeys.push_back({wnd, id, modifiers, vk});
    return true;
}

BOOL UnregisterHotKey(HWND wnd, Integer id)
{
    auto& v = I().hotKeys;
    auto it = std::find_if(v.begin(), v.end(), [&](const HotKey& k) { return k.wnd == wnd && k.id == id; });
    if (it == v.end()) return false;
    // Copied before the erase, because the back end still needs the combination to give it back.
    HotKey k = *it;
    v.erase(it);
    CurrentBackend().HotKeyChanged(k.modifiers, k.vk, false);
    return true;
}

// There is no input method here: no window has a context, and the other calls answer with fixed
// values.
HIMC ImmGetContext(HWND) { return nullptr; }
BOOL ImmReleaseContext(HWND, HIMC) { return true; }
HIMC ImmAssociateContext(HWND, HIMC) { return nullptr; }
BOOL ImmSetOpenStatus(HIMC, BOOL) { return true; }
BOOL ImmGetOpenStatus(HIMC) { return false; }

// ---- scroll bars ------------------------------------------------------------------------------

enum : UINT { SBM_SETSCROLLINFO = 0x00E9, SBM_GETSCROLLINFO = 0x00EA };

namespace {

// Shows or hides one of the window's own bars by its style bit. SetWindowPos with SWP_FRAMECHANGED
// then has the frame worked out anew, without moving, resizing or raising the window. Nothing
// happens if the bar is already as asked.
void ShowBar(Window* w, Integer bar, bool show)
{
    DWORD bit = bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
    if (((w->style & bit) != 0) == show) return;
    if (show) w->style |= bit;
    else w->style &= ~bit;
    SetWindowPos(w->handle, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

// Keeps the end of a range no lower than its start and their distance within a 32-bit integer.
// From -10 to 2147483647 the end becomes 2147483637. The sum is formed in 64 bits, so it cannot
// overflow.
Integer plat::ScrollRangeEnd(Integer Min, Integer Max)
{
    return Integer(std::clamp<Int64>(Max, Min, Int64(Min) + INT32_MAX));
}

// A page is at most the number of positions: for the range 0 to 99 a page of 150 becomes 100.
UINT plat::ScrollRangePage(UINT Page, Integer Min, Integer Max)
{
    return UINT(std::min<Int64>(Page, Int64(Max) - Min + 1));
}

Integer SetScrollInfo(HWND wnd, Integer bar, const SCROLLINFO* si, BOOL redraw)
{
    if (!si) return 0;
    // For a scroll bar control the request goes to the control itself as a message; the rest deals
    // with a window's own two bars.
    if (bar == SB_CTL) return Integer(SendMessage(wnd, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(si)));
    Window* w = WindowOf(wnd);
    if (!w || (bar != SB_HORZ && bar != SB_VERT)) return 0;
    ScrollBarState& s = BarState(w, bar);
    if (si->fMask & SIF_RANGE) {
        s.min = si->nMin;
        s.max = plat::ScrollRangeEnd(si->nMin, si->nMax);
    }
    if (si->fMask & SIF_PAGE) s.page = plat::ScrollRangePage(si->nPage, s.min, s.max);
    if (si->fMask & SIF_POS) s.pos = si->nPos;
    // Done whichever fields were given, so a narrower range or a larger page also pulls the
    // position back inside.
    s.pos = Max(s.min, Min(s.pos, MaxScrollPos(s)));
    if (!s.tracking) s.trackPos = s.pos;
    if (si->fMask & (SIF_RANGE | SIF_PAGE)) {
        // A bar is needed while the page is smaller than the range: for 0 to 99 a page of 99 still
        // needs it, a page of 100 does not. With no page set, any range longer than one position
        // needs it.
        bool needed = s.max > s.min && (s.page == 0 || Int64(s.page) <= Int64(s.max) - s.min);
        // With this flag a bar that is not needed stays visible with both arrows disabled; without
        // it the bar is hidden.
        if (si->fMask & SIF_DISABLENOSCROLL) {
            if (needed) s.disabledArrows = ESB_ENABLE_BOTH;
            else s.disabledArrows = ESB_DISABLE_BOTH;
            ShowBar(w, bar, true);
        } else {
            ShowBar(w, bar, needed);
        }
        if (!IsWindow(wnd)) return s.pos;
    }
    if (redraw) InvalidateFrame(w);
    return s.pos;
}

BOOL GetScrollInfo(HWND wnd, Integer bar, SCROLLINFO* si)
{
    if (!si) return false;
    if (bar == SB_CTL) return SendMessage(wnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(si)) != 0;
    Window* w = WindowOf(wnd);
    if (!w || (bar != SB_HORZ && bar != SB_VERT)) return false;
    const ScrollBarState& s = BarState(w, bar);
    if (si->fMask & SIF_RANGE) {
        si->nMin = s.min;
        si->nMax = s.max;
    }
    if (si->fMask & SIF_PAGE) si->nPage = s.page;
    if (si->fMask & SIF_POS) si->nPos = s.pos;
    // Outside a thumb drag the track position is simply the position.
    if (si->fMask & SIF_TRACKPOS) si->nTrackPos = s.tracking ? s.trackPos : s.pos;
    return true;
}

Integer SetScrollPos(HWND wnd, Integer bar, Integer pos, BOOL redraw)
{
    // The old position is read first, as it is the result.
    Integer old = GetScrollPos(wnd, bar);
    SCROLLINFO si;
    si.fMask = SIF_POS;
    si.nPos = pos;
    SetScrollInfo(wnd, bar, &si, redraw);
    return old;
}

Integer GetScrollPos(HWND wnd, Integer bar)
{
    SCROLLINFO si;
    si.fMask = SIF_POS;
    return GetScrollInfo(wnd, bar, &si) ? si.nPos : 0;
}

BOOL SetScrollRange(HWND wnd, Integer bar, Integer minPos, Integer maxPos, BOOL redraw)
{
    SCROLLINFO si;
    si.fMask = SIF_RANGE;
    si.nMin = minPos;
    si.nMax = maxPos;
    SetScrollInfo(wnd, bar, &si, redraw);
    return IsWindow(wnd);
}

BOOL GetScrollRange(HWND wnd, Integer bar, Integer* minPos, Integer* maxPos)
{
    SCROLLINFO si;
    si.fMask = SIF_RANGE;
    if (!GetScrollInfo(wnd, bar, &si)) return false;
    if (minPos) *minPos = si.nMin;
    if (maxPos) *maxPos = si.nMax;
    return true;
}

BOOL ShowScrollBar(HWND wnd, Integer bar, BOOL show)
{
    Window* w = WindowOf(wnd);
    if (!w) return false;
    if (bar == SB_HORZ || bar == SB_BOTH) ShowBar(w, SB_HORZ, show);
    // Changing the first bar runs the window's own code, which may destroy it, so the handle is
    // checked before the second.
    if ((bar == SB_VERT || bar == SB_BOTH) && IsWindow(wnd)) ShowBar(w, SB_VERT, show);
    return true;
}

BOOL GetScrollBarInfo(HWND wnd, LONG idObject, SCROLLBARINFO* info)
{
    Window* w = WindowOf(wnd);
    if (!w || !info || (idObject != OBJID_HSCROLL && idObject != OBJID_VSCROLL)) return false;
    Integer bar = idObject == OBJID_VSCROLL ? SB_VERT : SB_HORZ;
    DWORD bit = bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
    *info = SCROLLBARINFO();
    if (!(w->style & bit)) info->rgstate[0] |= STATE_SYSTEM_INVISIBLE;
    if (BarState(w, bar).disabledArrows == ESB_DISABLE_BOTH) info->rgstate[0] |= STATE_SYSTEM_UNAVAILABLE;
    return true;
}

BOOL EnableScrollBar(HWND wnd, UINT bar, UINT arrows)
{
    Window* w = WindowOf(wnd);
    if (!w) return false;
    // These flags are what ScrollBarMouseDown looks at before it lets an arrow scroll.
    if (bar == SB_HORZ || bar == SB_BOTH) w->hbar.disabledArrows = arrows;
    if (bar == SB_VERT || bar == SB_BOTH) w->vbar.disabledArrows = arrows;
    InvalidateFrame(w);
    return true;
}
