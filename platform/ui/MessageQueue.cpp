// The message queue of the user-interface thread, sending and dispatching, and the
// timers. Messages come out in the order Windows gives them: posted and input messages
// first-in first-out, then the quit request, then WM_PAINT for windows with something to
// paint, then WM_TIMER for due timers (earliest due first).
#include "platform/core/Clock.h"
#include "platform/core/CodePage.h"
#include "platform/core/Exceptions.h"
#include "platform/ui/Backend.h"
#include "platform/ui/MessageObservers.h"
#include "platform/ui/WindowImpl.h"

#include <algorithm>
#include <map>
#include <mutex>

#include <pthread.h>

namespace plat {
namespace {

struct QueueState {
    std::mutex lock;              // PostMessage may come from other threads
    std::deque<MSG> posted;
    bool quit = false;
    Integer quitCode = 0;
    DWORD lastTime = 0;
    DWORD lastPos = 0;
    Integer sendDepth = 0;
    // The send depth of the innermost loop that waits when the queue is empty; its own
    // peeks leave the virtual clock alone.
    Integer loopDepth = 0;
};

QueueState& Q()
{
    static QueueState q;
    return q;
}

struct WindowTimer {
    HWND wnd = nullptr;
    UINT_PTR id = 0;
    UINT interval = 0;
    UInt64 due = 0;
    UInt64 pendingDue = 0;        // due time of the WM_TIMER waiting to be retrieved
    TIMERPROC proc = nullptr;
    bool pending = false;
};

struct InternalTimer {
    Cardinal id = 0;
    UINT interval = 0;
    UInt64 due = 0;
    std::function<void()> fire;
};

struct TimerState {
    std::vector<WindowTimer> timers;
    std::vector<InternalTimer> internal;
    UINT_PTR nextThreadTimerId = 0x7F00;
    Cardinal nextInternalId = 1;
};

TimerState& T()
{
    static TimerState t;
    return t;
}

UInt64 Ticks() { return CurrentClock().Ticks(); }

// The thread that runs the windows: the one that first used the queue.
pthread_t& UiThread()
{
    static pthread_t t = pthread_self();
    return t;
}

bool OnUiThread() { return pthread_equal(UiThread(), pthread_self()) != 0; }

bool InRange(UINT msg, UINT lo, UINT hi)
{
    if (lo == 0 && hi == 0) return true;
    return msg >= lo && msg <= hi;
}

bool MatchesWindow(HWND msgWnd, HWND filter)
{
    if (!filter) return true;
    if (filter == reinterpret_cast<HWND>(-1)) return msgWnd == nullptr;
    return msgWnd == filter || IsChild(filter, msgWnd);
}

MSG MakeMsg(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    MSG m;
    m.hwnd = wnd;
    m.message = msg;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = GetTickCount();
    // The cursor belongs to the window thread; messages from workers carry none.
    if (OnUiThread()) GetCursorPos(&m.pt);
    return m;
}

} // namespace

Cardinal SetInternalTimer(UINT intervalMs, std::function<void()> fire)
{
    InternalTimer t;
    t.id = T().nextInternalId++;
    t.interval = Max<UINT>(intervalMs, 1);
    t.due = Ticks() + t.interval;
    t.fire = std::move(fire);
    T().internal.push_back(std::move(t));
    return T().internal.back().id;
}

void KillInternalTimer(Cardinal id)
{
    auto& v = T().internal;
    v.erase(std::remove_if(v.begin(), v.end(), [id](const InternalTimer& t) { return t.id == id; }),
            v.end());
}

Integer RunDueTimers()
{
    UInt64 now = Ticks();
    // Internal timers fire right here, earliest due first, each once per check.
    std::vector<std::pair<UInt64, Cardinal>> due;
    for (const InternalTimer& t : T().internal)
        if (t.due <= now) due.push_back({t.due, t.id});
    std::sort(due.begin(), due.end());
    for (auto [when, id] : due) {
        auto& v = T().internal;
        auto it = std::find_if(v.begin(), v.end(), [id](const InternalTimer& t) { return t.id == id; });
        if (it == v.end()) continue;
        it->due = now + it->interval;
        std::function<void()> f = it->fire;
        f();
    }
    for (WindowTimer& t : T().timers) {
        if (!t.pending && t.due <= now) {
            t.pending = true;
            t.pendingDue = t.due;
            t.due = now + t.interval;
        }
    }
    UInt64 next = UINT64_MAX;
    for (const InternalTimer& t : T().internal) next = Min(next, t.due);
    for (const WindowTimer& t : T().timers)
        if (!t.pending) next = Min(next, t.due);
    if (next == UINT64_MAX) return -1;
    now = Ticks();
    return next <= now ? 0 : Integer(Min<UInt64>(next - now, 0x7FFFFFFF));
}

bool HasPendingTimerMessage()
{
    for (const WindowTimer& t : T().timers)
        if (t.pending) return true;
    return false;
}

void ForgetWindowTimers(Window* w)
{
    auto& v = T().timers;
    v.erase(std::remove_if(v.begin(), v.end(), [w](const WindowTimer& t) { return t.wnd == w->handle; }),
            v.end());
}

void ForgetWindowMessages(Window* w)
{
    std::lock_guard<std::mutex> g(Q().lock);
    auto& v = Q().posted;
    v.erase(std::remove_if(v.begin(), v.end(), [w](const MSG& m) { return m.hwnd == w->handle; }),
            v.end());
}

namespace {

// kWideChar: a WM_CHAR whose wParam is a UTF-16 code unit (else a code page 936 byte).
constexpr DWORD kUserInput = 1, kToFocus = 2, kWideChar = 4;

bool IsHigh(WPARAM unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLow(WPARAM unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// A typed character goes to a Unicode window in UTF-16 and to any other window in code
// page 936 bytes: the character message at `at` is made to fit its target, merging or
// splitting messages of the queue; what an 8-bit window cannot take is dropped with a
// beep. Returns the position of the message to deliver, or q.end() when it is gone.
std::deque<MSG>::iterator FitCharacter(std::deque<MSG>& q, std::deque<MSG>::iterator at, bool unicode)
{
    MSG& m = *at;
    const bool wide = (m.lPrivate & kWideChar) != 0;
    if (wide == unicode || (m.wParam < 0x80 && !IsHigh(m.wParam) && !IsLow(m.wParam))) {
        if (unicode) m.lPrivate |= kWideChar;
        else m.lPrivate &= ~kWideChar;
        return at;
    }
    const size_t index = size_t(at - q.begin());
    auto next = at + 1;
    const bool nextIsChar = next != q.end() && next->message == WM_CHAR && (next->lPrivate & kToFocus);
    if (unicode) {
        // Bytes: a double-byte character is its lead byte and the trail byte after it.
        String bytes(1, char(Byte(m.wParam)));
        if (IsDBCSLeadByte(Byte(m.wParam)) && nextIsChar && !(next->lPrivate & kWideChar)) {
            bytes += char(Byte(next->wParam));
            q.erase(next);
        }
        const WideString unit = AnsiToWide(bytes);
        MSG& fitted = q[index];
        fitted.wParam = WPARAM(unit.empty() ? u'?' : unit[0]);
        fitted.lPrivate |= kWideChar;
        return q.begin() + std::ptrdiff_t(index);
    }
    // UTF-16 for an 8-bit window: code page 936 has nothing beyond the basic plane.
    if (IsHigh(m.wParam) || IsLow(m.wParam)) {
        if (IsHigh(m.wParam) && nextIsChar && IsLow(next->wParam)) q.erase(next);
        q.erase(q.begin() + std::ptrdiff_t(index));
        MessageBeep(MB_OK);
        return q.end();
    }
    const String bytes = WideToAnsi(WideString(1, char16_t(m.wParam)));
    if (bytes.empty() || (bytes == "?" && m.wParam != u'?')) {
        q.erase(q.begin() + std::ptrdiff_t(index));
        MessageBeep(MB_OK);
        return q.end();
    }
    m.wParam = WPARAM(Byte(bytes[0]));
    m.lPrivate &= ~kWideChar;
    if (bytes.size() > 1) {
        MSG trail = m;
        trail.wParam = WPARAM(Byte(bytes[1]));
        q.insert(q.begin() + std::ptrdiff_t(index) + 1, trail);
    }
    return q.begin() + std::ptrdiff_t(index);
}

// The window keyboard input goes to now: the focus, else the active window; null when
// that window (or a parent) is disabled, as the windows under a modal form are.
HWND KeyboardTarget()
{
    HWND target = GetFocus() ? GetFocus() : GetActiveWindow();
    for (Window* w = WindowOf(target); w; w = w->IsChild() ? w->parent : nullptr)
        if (w->style & WS_DISABLED) return nullptr;
    return target;
}

} // namespace

// Takes the next message as Windows orders them; see the top of the file.
bool NextMessage(MSG* out, HWND filter, UINT lo, UINT hi, bool remove)
{
    RunDueTimers();
    {
        std::lock_guard<std::mutex> g(Q().lock);
        auto& q = Q().posted;
        HWND keyTarget = nullptr;
        bool keyTargetKnown = false;
        for (auto it = q.begin(); it != q.end();) {
            MSG m = *it;
            if (m.lPrivate & kToFocus) {
                if (!keyTargetKnown) {
                    keyTarget = KeyboardTarget();
                    keyTargetKnown = true;
                }
                if (!keyTarget) {
                    // Nobody may take the key now: it is lost, as a key typed with no
                    // window to take it; the key state still follows it (a released
                    // Shift must not stay down).
                    it = q.erase(it);
                    UpdateSyncKeyState(m);
                    continue;
                }
                if (m.message == WM_CHAR) {
                    const size_t index = size_t(it - q.begin());
                    it = FitCharacter(q, it, IsWindowUnicode(keyTarget));
                    if (it == q.end()) {
                        it = q.begin() + std::ptrdiff_t(index);
                        continue;
                    }
                    m = *it;
                }
                m.hwnd = keyTarget;
            }
            if (!MatchesWindow(m.hwnd, filter) || !InRange(m.message, lo, hi)) {
                ++it;
                continue;
            }
            *out = m;
            if (remove) {
                q.erase(it);
                out->lPrivate &= ~kToFocus;
                if (out->lPrivate & kUserInput) UpdateSyncKeyState(*out);
            }
            return true;
        }
        // The quit request is a thread message that every range lets through.
        if (Q().quit && (!filter || filter == reinterpret_cast<HWND>(-1))) {
            *out = MakeMsg(nullptr, WM_QUIT, WPARAM(Q().quitCode), 0);
            if (remove) Q().quit = false;
            return true;
        }
    }
    if (InRange(WM_PAINT, lo, hi)) {
        if (Window* w = NextWindowToPaint()) {
            if (MatchesWindow(w->handle, filter)) {
                *out = MakeMsg(w->handle, WM_PAINT, 0, 0);
                return true;
            }
        }
    }
    if (InRange(WM_TIMER, lo, hi)) {
        WindowTimer* best = nullptr;
        for (WindowTimer& t : T().timers)
            if (t.pending && MatchesWindow(t.wnd, filter) && (!best || t.pendingDue < best->pendingDue))
                best = &t;
        if (best) {
            *out = MakeMsg(best->wnd, WM_TIMER, best->id, reinterpret_cast<LPARAM>(best->proc));
            if (remove) best->pending = false;
            return true;
        }
    }
    return false;
}

void PostInput(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam, bool wideChar)
{
    MSG m = MakeMsg(wnd, msg, wParam, lParam);
    m.lPrivate = kUserInput | (wnd ? 0 : kToFocus) | (wideChar ? kWideChar : 0);
    {
        std::lock_guard<std::mutex> g(Q().lock);
        Q().posted.push_back(m);
    }
    CurrentBackend().Wake();
}

bool QueueHasMessages()
{
    MSG m;
    return NextMessage(&m, nullptr, 0, 0, false);
}

namespace {

struct ObserverList {
    std::vector<std::pair<Integer, TMessageObserver>> entries;
    Integer nextId = 1;
};

ObserverList& Observers()
{
    static ObserverList list;
    return list;
}

// Tells the observers present now; one removed meanwhile is not told.
void NotifyObservers(HWND target, Cardinal msg)
{
    ObserverList& list = Observers();
    if (list.entries.empty())
        return;
    std::vector<Integer> ids;
    for (auto& e : list.entries) ids.push_back(e.first);
    for (Integer id : ids) {
        auto it = std::find_if(list.entries.begin(), list.entries.end(),
                               [id](const auto& e) { return e.first == id; });
        if (it == list.entries.end()) continue;
        TMessageObserver observer = it->second;
        observer(target, msg);
    }
}

bool IsButtonPress(UINT msg)
{
    switch (msg) {
    case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN: case WM_NCRBUTTONDOWN: case WM_NCMBUTTONDOWN:
        return true;
    default:
        return false;
    }
}

} // namespace

WaitingLoopScope::WaitingLoopScope() : saved_(Q().loopDepth) { Q().loopDepth = Q().sendDepth; }
WaitingLoopScope::~WaitingLoopScope() { Q().loopDepth = saved_; }

namespace {

// A handler that peeks and finds nothing is waiting for time to pass (a drag that
// scrolls every 200 ms while the pointer stays, a blink): on the virtual clock it moves
// on by a millisecond, so such loops run as they would on the real clock.
void PeekFoundNothing()
{
    if (Q().sendDepth <= Q().loopDepth || !OnUiThread()) return;
    if (VirtualClock* vc = ActiveVirtualClock()) vc->Advance(1);
}

} // namespace

Integer AddMessageObserver(TMessageObserver observer)
{
    ObserverList& list = Observers();
    list.entries.emplace_back(list.nextId, std::move(observer));
    return list.nextId++;
}

void RemoveMessageObserver(Integer id)
{
    auto& entries = Observers().entries;
    entries.erase(std::remove_if(entries.begin(), entries.end(), [id](const auto& e) { return e.first == id; }),
                  entries.end());
}

Integer MessageObserverCount() { return Integer(Observers().entries.size()); }

} // namespace plat

using namespace plat;

LRESULT SendMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (wnd == HWND_BROADCAST) {
        std::vector<HWND> list;
        for (Window* w : TopLevels()) list.push_back(w->handle);
        for (HWND h : list)
            if (IsWindow(h)) SendMessage(h, msg, wParam, lParam);
        return 0;
    }
    Window* w = WindowOf(wnd);
    if (!w || !w->proc) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (msg == WM_NCACTIVATE)
        NotifyObservers(wnd, msg);
    struct Depth {
        Depth() { ++Q().sendDepth; }
        ~Depth() { --Q().sendDepth; }
    } depth;
    if (!IsWindow(wnd))
        return 0;
    return w->proc(wnd, msg, wParam, lParam);
}

BOOL InSendMessage() { return false; }

BOOL PostMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (wnd == HWND_BROADCAST) {
        for (Window* w : TopLevels()) PostMessage(w->handle, msg, wParam, lParam);
        return true;
    }
    // Other threads may post too; their messages to windows that are gone by the time
    // they are taken from the queue are dropped there.
    if (wnd && OnUiThread() && !WindowOf(wnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    MSG m = MakeMsg(wnd, msg, wParam, lParam);
    {
        std::lock_guard<std::mutex> g(Q().lock);
        Q().posted.push_back(m);
    }
    CurrentBackend().Wake();
    return true;
}

BOOL PostThreadMessage(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (threadId != GetCurrentThreadId()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return PostMessage(nullptr, msg, wParam, lParam);
}

namespace plat {
void MarkUiThread() { UiThread() = pthread_self(); }
} // namespace plat

void PostQuitMessage(Integer exitCode)
{
    std::lock_guard<std::mutex> g(Q().lock);
    Q().quit = true;
    Q().quitCode = exitCode;
}

DWORD GetCurrentThreadId() { return 1; }

BOOL PeekMessage(MSG* msg, HWND wnd, UINT filterMin, UINT filterMax, UINT removeMsg)
{
    // Input that has arrived joins the queue first. A handler that peeks while the back
    // end delivers (a message sent from there) does not poll again.
    static bool polling = false;
    if (!polling && OnUiThread()) {
        polling = true;
        try {
            CurrentBackend().Poll();
        } catch (...) {
            polling = false;
            throw;
        }
        polling = false;
    }
    MSG m;
    if (!NextMessage(&m, wnd, filterMin, filterMax, (removeMsg & PM_REMOVE) != 0)) {
        PeekFoundNothing();
        return false;
    }
    Q().lastTime = m.time;
    Q().lastPos = MAKELONG(Word(m.pt.X), Word(m.pt.Y));
    if (msg) *msg = m;
    return true;
}

BOOL GetMessage(MSG* msg, HWND wnd, UINT filterMin, UINT filterMax)
{
    WaitingLoopScope waits;
    for (;;) {
        if (PeekMessage(msg, wnd, filterMin, filterMax, PM_REMOVE)) return msg->message != WM_QUIT;
        WaitMessage();
    }
}

BOOL WaitMessage()
{
    for (;;) {
        Integer timeout = RunDueTimers();
        if (QueueHasMessages()) return true;
        if (!CurrentBackend().Wait(timeout)) {
            if (QueueHasMessages()) return true;
            String what = DescribeStall();
            throw ELoopStalled(
                "The message loop waits for input that cannot arrive: the queue is empty, no "
                "timer is due on the virtual clock and no answer is prepared for a dialog" +
                (what.empty() ? String() : " (waiting in " + what + ")"));
        }
        if (QueueHasMessages()) return true;
    }
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE*, BOOL, DWORD timeoutMs, DWORD wakeMask)
{
    if (count > 0) {
        // The window layer has no kernel objects that could be waited for.
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    auto arrived = [wakeMask] {
        if (OnUiThread()) CurrentBackend().Poll();
        return (GetQueueStatus(wakeMask) & 0xFFFF) != 0;
    };
    if (arrived()) return WAIT_OBJECT_0;
    if (timeoutMs == 0) return WAIT_TIMEOUT;
    VirtualClock* vc = OnUiThread() ? ActiveVirtualClock() : nullptr;
    const UInt64 start = CurrentClock().Ticks();
    for (;;) {
        UInt64 elapsed = CurrentClock().Ticks() - start;
        if (timeoutMs != INFINITE && elapsed >= timeoutMs) return WAIT_TIMEOUT;
        Integer left = timeoutMs == INFINITE ? -1 : Integer(Min<UInt64>(timeoutMs - elapsed, 0x7FFFFFFF));
        Integer timer = RunDueTimers();
        Integer wait = timer < 0 ? left : left < 0 ? timer : Min(timer, left);
        if (wait < 0) WaitMessage();   // nothing timed: input has to come (or the loop stalls)
        // On the virtual clock the time passes at once, up to the next timer or the end
        // of the wait.
        else if (vc) vc->Advance(UInt64(Max(wait, 1)));
        else CurrentBackend().Wait(wait);
        if (arrived()) return WAIT_OBJECT_0;
    }
}

BOOL TranslateMessage(const MSG* msg)
{
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return false;
    BYTE state[256];
    GetKeyboardState(state);
    char ch = CharForKey(Word(msg->wParam), state);
    if (!ch) return true;
    bool sys = msg->message == WM_SYSKEYDOWN;
    // The character is read next, before any input that came after the key.
    MSG c = *msg;
    c.message = sys ? WM_SYSCHAR : WM_CHAR;
    c.wParam = WPARAM(Byte(ch));
    std::lock_guard<std::mutex> g(Q().lock);
    Q().posted.push_front(c);
    return true;
}

LRESULT DispatchMessage(const MSG* msg)
{
    if (!msg) return 0;
    // A timer with a callback runs it, thread timers (no window) included.
    if (msg->message == WM_TIMER && msg->lParam) {
        auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
        return 0;
    }
    if (!msg->hwnd) return 0;
    if ((msg->lPrivate & kUserInput) && ScrollTrackInput(*msg)) return 0;
    if (IsButtonPress(msg->message))
        NotifyObservers(msg->hwnd, msg->message);
    Window* w = WindowOf(msg->hwnd);
    if (!w) return 0;
    LRESULT r = SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
    if (msg->message == WM_PAINT) {
        // A window procedure that ignores WM_PAINT would otherwise be asked forever.
        if (Window* again = WindowOf(msg->hwnd)) {
            if (!again->update.Empty() || again->ncPaint) ValidateRect(msg->hwnd, nullptr);
            again->ncPaint = false;
        }
    }
    return r;
}

DWORD GetMessageTime() { return Q().lastTime; }
DWORD GetMessagePos() { return Q().lastPos; }

DWORD GetQueueStatus(UINT flags)
{
    DWORD status = 0;
    {
        std::lock_guard<std::mutex> g(Q().lock);
        for (const MSG& m : Q().posted) {
            if (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST) status |= QS_KEY;
            else if (m.message == WM_MOUSEMOVE) status |= QS_MOUSEMOVE;
            else if (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) status |= QS_MOUSEBUTTON;
            else if (m.message == WM_HOTKEY) status |= QS_HOTKEY;
            else status |= QS_POSTMESSAGE;
        }
    }
    RunDueTimers();
    if (NextWindowToPaint()) status |= QS_PAINT;
    if (HasPendingTimerMessage()) status |= QS_TIMER;
    status &= flags;
    return (status << 16) | status;
}

UINT RegisterWindowMessage(const char* name)
{
    static std::map<String, UINT> names;
    static UINT next = 0xC000;
    if (!name || !*name) return 0;
    auto it = names.find(name);
    if (it != names.end()) return it->second;
    names[name] = next;
    return next++;
}

UINT_PTR SetTimer(HWND wnd, UINT_PTR id, UINT elapse, TIMERPROC proc)
{
    if (wnd && !IsWindow(wnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    elapse = Max<UINT>(elapse, 10);   // USER_TIMER_MINIMUM
    auto& v = T().timers;
    // Setting an existing timer again restarts it with the new interval; a thread timer
    // is named by the id SetTimer gave it, any other id makes a new one.
    auto it = std::find_if(v.begin(), v.end(), [&](const WindowTimer& t) { return t.wnd == wnd && t.id == id; });
    if (!wnd && it == v.end()) id = T().nextThreadTimerId++;
    if (it == v.end()) {
        v.push_back({});
        it = v.end() - 1;
    }
    it->wnd = wnd;
    it->id = id;
    it->interval = elapse;
    it->due = Ticks() + elapse;
    it->proc = proc;
    it->pending = false;
    return wnd ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND wnd, UINT_PTR id)
{
    auto& v = T().timers;
    auto it = std::find_if(v.begin(), v.end(), [&](const WindowTimer& t) { return t.wnd == wnd && t.id == id; });
    if (it == v.end()) return false;
    v.erase(it);
    return true;
}

namespace plat {

void ResetQueueAndTimers()
{
    {
        std::lock_guard<std::mutex> g(Q().lock);
        Q().posted.clear();
        Q().quit = false;
    }
    T().timers.clear();
    T().internal.clear();
}

} // namespace plat
