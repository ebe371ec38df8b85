// The test robot over the headless back end.
#include "platform/ui/testing/TestRobot.h"

#include "platform/core/Strings.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/HtmlHelp.h"
#include "platform/ui/WindowImpl.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <variant>

namespace plat::test {
namespace {

// One prepared reply to a modal form: the result to choose, the caption of the button to press, or
// a function that works on the form itself.
struct Answer {
    std::variant<TModalResult, String, std::function<void(TCustomForm*)>> what;
};

// Filled by AnswerNextDialog and emptied from the front by AnswerModal. The queue outlives a test,
// so PlatformScope clears it at both ends.
std::deque<Answer>& Answers()
{
    static std::deque<Answer> a;
    return a;
}

// The rest of a gesture the user is making (the moves and the release of a drag): a
// loop of the program's own that waits for input (moving a window, a control's drag)
// takes them one by one; what no loop took runs after the press.
std::deque<std::function<void()>>& GestureSteps()
{
    static std::deque<std::function<void()>> steps;
    return steps;
}

// The step is taken off the queue before it runs, so that a nested call from a waiting loop gets
// the next step and not the same one again.
bool NextGestureStep()
{
    auto& steps = GestureSteps();
    if (steps.empty()) return false;
    std::function<void()> step = std::move(steps.front());
    steps.pop_front();
    step();
    return true;
}

// Clock listeners of AfterTime that have not run yet.
std::vector<Cardinal>& TimedActions()
{
    static std::vector<Cardinal> ids;
    return ids;
}

// Run when a PlatformScope ends, so that an action still waiting cannot fire in a later scope.
void DropTimedActions()
{
    for (Cardinal id : TimedActions()) RemoveClockListener(id);
    TimedActions().clear();
}

String WithoutAmpersands(const String& s) { return StringReplace(s, "&", "", {rfReplaceAll}); }

// PM_NOREMOVE leaves the message in the queue for the loop to handle.
bool HasWork()
{
    MSG m;
    return PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE) != 0;
}

// Only injects the input; running the loop is left to the caller. AnswerModal needs this, because
// it is called from inside a loop that is already waiting.
void ClickScreen(TPoint p, TMouseButton button)
{
    MouseButton b = button == mbLeft ? MouseButton::Left : button == mbRight ? MouseButton::Right : MouseButton::Middle;
    InjectMouseMove(p);
    InjectMouseButton(b, true, p);
    InjectMouseButton(b, false, p);
}

// Answers the innermost modal form with the next prepared answer; false when there is
// nothing to answer with.
bool AnswerModal()
{
    // An answer is taken off the queue only once a modal form is there, so answers prepared early
    // wait for their dialog.
    if (Answers().empty() || !Application) return false;
    TCustomForm* form = Application->ModalForm();
    if (!form) return false;
    Answer a = std::move(Answers().front());
    Answers().pop_front();
    // Kept because the answer may destroy the form; after that only the handle can still be tested
    // with IsWindow.
    HWND h = form->GetHandle();
    if (auto* result = std::get_if<TModalResult>(&a.what)) {
        // A button with the wanted result is clicked as a user would, so its own handlers run.
        // Only a form without such a button has its modal result set directly.
        for (const DialogButtonInfo& b : DialogButtons(form))
            if (b.result == *result) {
                ClickScreen(ScreenPoint(b.control), mbLeft);
                return true;
            }
        form->SetModalResult(*result);
    } else if (auto* caption = std::get_if<String>(&a.what)) {
        bool found = false;
        for (const DialogButtonInfo& b : DialogButtons(form))
            if (WithoutAmpersands(b.caption) == WithoutAmpersands(*caption)) {
                ClickScreen(ScreenPoint(b.control), mbLeft);
                found = true;
                break;
            }
        // The answer has already left the queue here, so a wrong caption is reported once and not
        // tried on the next dialog.
        if (!found)
            throw EInvalidOperation("The dialog '" + form->GetText() + "' has no button '" + *caption + "'");
    } else {
        std::get<std::function<void(TCustomForm*)>>(a.what)(form);
    }
    // Wakes the modal loop so it looks at the form's modal result.
    if (IsWindow(h)) PostMessage(h, WM_NULL, 0, 0);
    return true;
}

// Presses and releases a key with the modifier keys of Shift held around it, without
// running the loop.
void InjectPress(Word vk, TShiftState Shift)
{
    // The modifiers go down before the key and come up after it in reverse order, so the key is
    // seen with all of them held.
    if (Shift.Contains(ssCtrl)) InjectKey(VK_CONTROL, true);
    if (Shift.Contains(ssAlt)) InjectKey(VK_MENU, true);
    if (Shift.Contains(ssShift)) InjectKey(VK_SHIFT, true);
    InjectKey(vk, true);
    InjectKey(vk, false);
    if (Shift.Contains(ssShift)) InjectKey(VK_SHIFT, false);
    if (Shift.Contains(ssAlt)) InjectKey(VK_MENU, false);
    if (Shift.Contains(ssCtrl)) InjectKey(VK_CONTROL, false);
}

// Types text key by key (see TypeText), calling `between` after each key.
void InjectTyping(const String& text, const std::function<void()>& between)
{
    for (size_t i = 0; i < text.size(); ++i) {
        Byte c = Byte(text[i]);
        if (c >= 0x80) {
            // A double-byte character arrives as lead byte then trail byte.
            String bytes(1, char(c));
            // A lead byte that ends the text has no trail byte and is injected alone.
            if (IsDBCSLeadByte(c) && i + 1 < text.size()) bytes.push_back(text[++i]);
            InjectText(bytes);
            between();
            continue;
        }
        if (c == '\n' && i > 0 && text[i - 1] == '\r') continue;   // "\r\n" is one Enter
        // VkKeyScan gives the virtual key in the low byte and the shift state above it, or -1 when
        // no key types the character, which then goes in as text. On a US layout 'A' gives 0x141:
        // key 0x41 with Shift.
        SHORT scan = (c == '\r' || c == '\n') ? SHORT(VK_RETURN) : VkKeyScan(char(c));
        if (scan == -1) {
            InjectText(String(1, char(c)));
            between();
            continue;
        }
        TShiftState shift;
        if (scan & 0x100) shift += ssShift;
        if (scan & 0x200) shift += ssCtrl;
        InjectPress(Word(scan & 0xFF), shift);
        between();
    }
}

} // namespace

// The locale is saved by the initialiser before the body replaces it. Windows of the former back
// end are reset before the headless one is put in, and leftovers of an earlier test are cleared
// before the hook can use them.
PlatformScope::PlatformScope(TDateTime start, TSize screen) : locale_(SysLocale), clock_(start, 0)
{
    SysLocale = TSysLocale{};
    ResetWindowSystem();
    previous_ = SetBackend(MakeHeadlessBackend(screen));
    Answers().clear();
    GestureSteps().clear();
    // Called when a loop waits for input. A gesture under way goes on first, one step at a time; a
    // dialog is answered only when no step is left.
    hook_ = AddWaitHook([] { return NextGestureStep() || AnswerModal(); });
    SetHtmlViewer([](const String&) { return true; });
}

// Undoes the constructor while the members still exist: the timed actions go before the clock
// does, and the window system is reset while the headless back end is still in place. Only then
// does the previous back end return.
PlatformScope::~PlatformScope()
{
    DropTimedActions();
    RemoveWaitHook(hook_);
    ResetHtmlViewer();
    Answers().clear();
    GestureSteps().clear();
    SysLocale = locale_;
    ResetWindowSystem();
    SetBackend(std::move(previous_));
}

// Application must exist here, as its reading direction is saved; the destructor allows for its
// having gone since.
LocaleScope::LocaleScope(const String& name) : locale_(SysLocale), biDiMode_(Application->GetBiDiMode())
{
    SysLocale = SysLocaleOf(name);
    Application->SetBiDiMode(SysLocale.MiddleEast ? bdRightToLeft : bdLeftToRight);
}

LocaleScope::~LocaleScope()
{
    SysLocale = locale_;
    if (Application) Application->SetBiDiMode(biDiMode_);
}

// Each round handles messages, then due timers, and looks at the queue last, because a timer may
// post new messages. The limit on rounds turns an endless loop into an exception. It does not
// itself move the virtual clock.
void RunUntilIdle()
{
    WaitingLoopScope waits;
    for (Integer round = 0; round < 100000; ++round) {
        RunIdleOnce();
        RunDueTimers();
        if (!HasWork()) return;
    }
    throw EInvalidOperation("RunUntilIdle: the message loop never becomes idle (a message keeps posting itself)");
}

// Moves the clock from timer to timer, so that each one runs at its own time and not in one lump
// at the end. With a 100 ms timer started at tick 1000, Advance(250) stops at 1100 and 1200, finds
// 1300 beyond the target of 1250, and moves the last 50 ms in one go.
void Advance(UInt64 ms)
{
    VirtualClock* vc = ActiveVirtualClock();
    if (!vc) throw EInvalidOperation("Advance needs the virtual clock of a PlatformScope");
    UInt64 target = vc->Ticks() + ms;
    RunUntilIdle();
    for (Integer guard = 0; guard < 1000000; ++guard) {
        Integer wait = RunDueTimers();
        UInt64 now = vc->Ticks();
        if (wait < 0 || now + UInt64(Max(wait, 0)) > target) break;
        // A wait of 0 still moves the clock by 1 ms, so each pass makes progress.
        vc->Advance(UInt64(Max(wait, 1)));
        RunUntilIdle();
    }
    if (vc->Ticks() < target) vc->Advance(target - vc->Ticks());
    RunUntilIdle();
}

void AfterTime(UInt64 ms, std::function<void()> action)
{
    VirtualClock* vc = ActiveVirtualClock();
    if (!vc) throw EInvalidOperation("AfterTime needs the virtual clock of a PlatformScope");
    UInt64 at = vc->Ticks() + ms;
    // The listener needs its own id to remove itself, but the id is known only once it has been
    // added; the shared cell lets it be filled in afterwards.
    auto id = std::make_shared<Cardinal>(0);
    *id = AddClockListener([at, id, action = std::move(action)](UInt64, UInt64 to) {
        // Fires on the first move that ends at or after the due time, even one that jumps past it:
        // due at 1030, a move from 1000 to 1050 runs the action at 1050. The id is set to 0 before
        // the action runs, so an action that moves the clock itself does not start again.
        if (to < at || !*id) return;
        RemoveClockListener(*id);
        auto& pending = TimedActions();
        pending.erase(std::remove(pending.begin(), pending.end(), *id), pending.end());
        *id = 0;
        action();
    });
    // Noted so that DropTimedActions can remove it if its time never comes.
    TimedActions().push_back(*id);
}

void KeyDown(Word vk)
{
    InjectKey(vk, true);
    RunUntilIdle();
}

void KeyUp(Word vk)
{
    InjectKey(vk, false);
    RunUntilIdle();
}

void PressKey(Word vk, TShiftState Shift)
{
    InjectPress(vk, Shift);
    RunUntilIdle();
}

void PressKeys(const String& combination)
{
    static const std::pair<const char*, Word> names[] = {
        {"ENTER", VK_RETURN}, {"RETURN", VK_RETURN}, {"TAB", VK_TAB}, {"ESC", VK_ESCAPE},
        {"ESCAPE", VK_ESCAPE}, {"SPACE", VK_SPACE}, {"BACKSPACE", VK_BACK}, {"BACK", VK_BACK},
        {"DELETE", VK_DELETE}, {"DEL", VK_DELETE}, {"INSERT", VK_INSERT}, {"INS", VK_INSERT},
        {"HOME", VK_HOME}, {"END", VK_END}, {"PAGEUP", VK_PRIOR}, {"PGUP", VK_PRIOR},
        {"PAGEDOWN", VK_NEXT}, {"PGDN", VK_NEXT}, {"LEFT", VK_LEFT}, {"RIGHT", VK_RIGHT},
        {"UP", VK_UP}, {"DOWN", VK_DOWN}, {"MULTIPLY", VK_MULTIPLY}, {"ADD", VK_ADD},
        {"SUBTRACT", VK_SUBTRACT}, {"DECIMAL", VK_DECIMAL}, {"DIVIDE", VK_DIVIDE},
    };
    TShiftState shift;
    Word key = 0;
    String rest = combination;
    while (!rest.empty()) {
        // The search starts at the second character, so a '+' in first place is a key and not a
        // separator: "Ctrl++" splits into "Ctrl" and "+".
        size_t plus = rest.find('+', 1);
        String part = UpperCase(Trim(rest.substr(0, plus)));
        rest = plus == String::npos ? String() : rest.substr(plus + 1);
        // Parts are upper-cased, so "a" and "A" name the same key, and for a single character only
        // the virtual key is kept: Shift has to be named. "F5" becomes VK_F1 + 4. With several
        // keys named, the last one is pressed.
        if (part == "CTRL" || part == "CONTROL") shift += ssCtrl;
        else if (part == "ALT") shift += ssAlt;
        else if (part == "SHIFT") shift += ssShift;
        else if (part.size() == 1) key = Word(Byte(VkKeyScan(part[0]) & 0xFF));
        else if (part.size() >= 2 && part[0] == 'F' && StrToIntDef(part.substr(1), 0) >= 1 && StrToIntDef(part.substr(1), 0) <= 24)
            key = Word(VK_F1 + StrToInt(part.substr(1)) - 1);
        else if (part.size() == 7 && part.substr(0, 6) == "NUMPAD" && part[6] >= '0' && part[6] <= '9')
            key = Word(VK_NUMPAD0 + (part[6] - '0'));
        else {
            bool found = false;
            for (auto& [name, vk] : names)
                if (part == name) {
                    key = vk;
                    found = true;
                }
            if (!found) throw EConvertError("Unknown key name '" + part + "' in '" + combination + "'");
        }
    }
    // Reached with modifiers alone, such as "Ctrl+", or with an empty combination.
    if (!key) throw EConvertError("No key in '" + combination + "'");
    PressKey(key, shift);
}

// The loop runs after each key, so the program has dealt with one before the next arrives.
void TypeText(const String& text) { InjectTyping(text, RunUntilIdle); }

void TypeText(const WideString& text)
{
    String keys;   // ASCII waiting to be typed as keys ("\r\n" is one Enter)
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] < 0x80) {
            keys += char(text[i]);
            continue;
        }
        // The ASCII collected so far goes first to keep the order of the text. Collecting it also
        // keeps "\r\n" together, so that InjectTyping sees both characters and presses Enter once.
        InjectTyping(keys, RunUntilIdle);
        keys.clear();
        // A surrogate pair is one character.
        const size_t n = text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size() ? 2 : 1;
        InjectWideText(text.substr(i, n));
        RunUntilIdle();
        // Steps over the second half of a surrogate pair; for a single unit it adds nothing.
        i += n - 1;
    }
    InjectTyping(keys, RunUntilIdle);
}

// All keys are queued before the loop runs, so the program handles each with the rest of the input
// already waiting.
void TypeBurst(const String& text)
{
    InjectTyping(text, [] {});
    RunUntilIdle();
}

// INT32_MIN in both coordinates stands for the middle of the client area: a control of 100 by 40
// gives (50, 20). Other points are taken as client coordinates.
TPoint ScreenPoint(TControl* control, TPoint at)
{
    if (at.X == INT32_MIN && at.Y == INT32_MIN) {
        TRect r = control->GetClientRect();
        at = {r.Width() / 2, r.Height() / 2};
    }
    return control->ClientToScreen(at);
}

void MoveMouse(TPoint screen)
{
    InjectMouseMove(screen);
    RunUntilIdle();
}

void MoveTo(TControl* control, TPoint at) { MoveMouse(ScreenPoint(control, at)); }

void MouseDown(TPoint screen, TMouseButton button)
{
    InjectMouseMove(screen);
    InjectMouseButton(button == mbLeft ? MouseButton::Left : button == mbRight ? MouseButton::Right : MouseButton::Middle, true,
                      screen);
    RunUntilIdle();
}

void MouseUp(TPoint screen, TMouseButton button)
{
    InjectMouseMove(screen);
    InjectMouseButton(button == mbLeft ? MouseButton::Left : button == mbRight ? MouseButton::Right : MouseButton::Middle, false,
                      screen);
    RunUntilIdle();
}

void ClickAt(TPoint screen, TMouseButton button)
{
    ClickScreen(screen, button);
    RunUntilIdle();
}

void Click(TControl* control, TPoint at, TMouseButton button, TShiftState shift)
{
    TPoint p = ScreenPoint(control, at);
    if (shift.Contains(ssCtrl)) InjectKey(VK_CONTROL, true);
    if (shift.Contains(ssShift)) InjectKey(VK_SHIFT, true);
    ClickScreen(p, button);
    if (shift.Contains(ssShift)) InjectKey(VK_SHIFT, false);
    if (shift.Contains(ssCtrl)) InjectKey(VK_CONTROL, false);
    RunUntilIdle();
}

// Both clicks are queued before the loop runs, so the program has no chance to do anything between
// them.
void DoubleClick(TControl* control, TPoint at)
{
    TPoint p = ScreenPoint(control, at);
    ClickScreen(p, mbLeft);
    ClickScreen(p, mbLeft);
    RunUntilIdle();
}

void DragMouse(TPoint from, TPoint to, Integer steps)
{
    // At least one step, as the count is a divisor below. Dragging from X 0 to 100 in 4 steps
    // moves to 25, 50, 75 and 100.
    steps = Max(steps, 1);
    auto& rest = GestureSteps();
    rest.clear();
    for (Integer i = 1; i <= steps; ++i) {
        TPoint p{from.X + (to.X - from.X) * i / steps, from.Y + (to.Y - from.Y) * i / steps};
        rest.push_back([p] { InjectMouseMove(p); });
    }
    rest.push_back([to] {
        InjectMouseMove(to);
        InjectMouseButton(MouseButton::Left, false, to);
    });
    // The steps are queued before the press because the press may start a loop of the program's
    // own, which does not return until the button is released. That loop gets them through the
    // wait hook; those left over run in the loop below.
    MouseDown(from);
    while (NextGestureStep()) RunUntilIdle();
}

void Wheel(TControl* control, Integer delta, TPoint at)
{
    InjectMouseWheel(delta, ScreenPoint(control, at));
    RunUntilIdle();
}

// Answers are used in the order given and have to be queued before the call that opens the dialog,
// since a modal call returns only once the form is closed.
void AnswerNextDialog(TModalResult result) { Answers().push_back({result}); }
void AnswerNextDialog(const String& buttonCaption) { Answers().push_back({buttonCaption}); }
void AnswerNextDialog(std::function<void(TCustomForm* form)> work) { Answers().push_back({std::move(work)}); }
Integer PendingAnswers() { return Integer(Answers().size()); }
void ClearAnswers() { Answers().clear(); }

void RepaintAllWindows()
{
    std::vector<HWND> shown;
    for (Window* w : TopLevels())
        if (w->style & WS_VISIBLE) shown.push_back(w->handle);
    // Handles were collected, not Window pointers, because a repaint may destroy a window and
    // IsWindow can still test its handle.
    for (HWND wnd : shown)
        if (IsWindow(wnd))
            RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    RunUntilIdle();
}

HWND TopLevelSeenAt(TPoint screen)
{
    // The first match is returned, so this relies on TopLevels listing the windows from front to
    // back.
    for (Window* w : TopLevels())
        if ((w->style & WS_VISIBLE) && !(w->style & WS_MINIMIZE) && PtInRect(w->rect, screen))
            return w->handle;
    return nullptr;
}

// Gives the first condition that fails, or an empty text when the box is shown, uncovered at its
// centre, holds the keyboard focus, and is owned by and in front of the window it answers.
String BoxSeenAbove(TCustomForm* box, HWND answered)
{
    if (!box || !box->HandleAllocated() || !IsWindowVisible(box->GetHandle())) return "the box is not shown";
    const HWND wnd = box->GetHandle();
    RECT r;
    GetWindowRect(wnd, &r);
    if (TopLevelSeenAt({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}) != wnd)
        return "another window covers the box";
    const HWND focus = GetFocus();
    if (focus != wnd && !IsChild(wnd, focus)) return "the keyboard goes elsewhere";
    // The answered window may be a child control, while the owner of a box is a top-level window,
    // so the comparison is made with its root.
    const HWND root = GetAncestor(answered, GA_ROOT);
    if (GetWindow(wnd, GW_OWNER) != root) return "the box is not owned by the window it answers";
    // Walks from the answered window towards the front; running out of windows means the box was
    // not among those above it.
    for (HWND above = GetWindow(root, GW_HWNDPREV);; above = GetWindow(above, GW_HWNDPREV)) {
        if (!above) return "the box is behind the window it answers";
        if (above == wnd) break;
    }
    return String();
}

// The loop runs first so that pending painting is in the picture. An unknown handle gives an empty
// picture.
Picture SnapshotWindow(HWND wnd)
{
    RunUntilIdle();
    Picture pic;
    Window* w = WindowOf(wnd);
    if (!w) return pic;
    Window* root = w->Root();
    SurfaceView v = WindowSurface(root->handle);
    TPoint o = OffsetInRoot(w);
    pic.width = w->rect.Width();
    pic.height = w->rect.Height();
    pic.px.resize(size_t(pic.width) * size_t(pic.height));
    for (Integer y = 0; y < pic.height; ++y)
        for (Integer x = 0; x < pic.width; ++x) {
            // A child is drawn on the surface of its root: with an offset of (10, 20), its pixel
            // (3, 4) is read at (13, 24). Pixels outside the surface become 0, and the mask drops
            // the top byte so that only the colour is compared.
            Integer sx = o.X + x, sy = o.Y + y;
            uint32_t p = (sx >= 0 && sy >= 0 && sx < v.width && sy < v.height) ? v.pixels[size_t(sy) * size_t(v.stride) + size_t(sx)] : 0;
            pic.px[size_t(y) * size_t(pic.width) + size_t(x)] = p & 0xFFFFFF;
        }
    return pic;
}

Picture Snapshot(TControl* control)
{
    if (control->IsWindowed()) return SnapshotWindow(static_cast<TWinControl*>(control)->GetHandle());
    TWinControl* parent = control->GetParent();
    if (!parent) return {};
    // A control without a window is painted by its parent, so its picture is cut out of the
    // parent's.
    Picture whole = SnapshotWindow(parent->GetHandle());
    Window* w = WindowOf(parent->GetHandle());
    Picture pic;
    pic.width = control->GetWidth();
    pic.height = control->GetHeight();
    pic.px.resize(size_t(pic.width) * size_t(pic.height));
    for (Integer y = 0; y < pic.height; ++y)
        for (Integer x = 0; x < pic.width; ++x) {
            // The parent's picture includes its frame while Left and Top count from the client
            // area: with client.Left 2 and Left 10, the control starts in column 12.
            Integer sx = w->client.Left + control->GetLeft() + x, sy = w->client.Top + control->GetTop() + y;
            pic.px[size_t(y) * size_t(pic.width) + size_t(x)] =
                (sx >= 0 && sy >= 0 && sx < whole.width && sy < whole.height) ? whole.At(sx, sy) : 0;
        }
    return pic;
}

bool SavePng(TControl* control, const std::string& path) { return WritePng(Snapshot(control), path); }

std::vector<MessageBoxRecord> MessageBoxes()
{
    std::vector<MessageBoxRecord> out;
    for (const RecordedEvent& e : plat::Recorded("messagebox")) {
        MessageBoxRecord r;
        r.text = e.text;
        // The details hold the caption, the button names joined by commas and the result as a
        // number. A record with fewer than three keeps only its text, and a result that is no
        // number becomes 0.
        if (e.details.size() >= 3) {
            r.caption = e.details[0];
            String list = e.details[1];
            while (!list.empty()) {
                size_t comma = list.find(',');
                r.buttons.push_back(list.substr(0, comma));
                list = comma == String::npos ? String() : list.substr(comma + 1);
            }
            r.result = StrToIntDef(e.details[2], 0);
        }
        out.push_back(r);
    }
    return out;
}

Integer BeepCount() { return Integer(plat::Recorded("beep").size()); }

// The qualifier is needed: a plain Recorded here would find this function and call itself without
// end.
std::vector<RecordedEvent> Recorded(const String& kind) { return plat::Recorded(kind); }

} // namespace plat::test
