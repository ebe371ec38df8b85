// The test robot: drives the program through the headless back end the way a user
// would, on a virtual clock. A test makes a PlatformScope, builds its forms, and then
// types, clicks, advances time, answers dialogs, takes pictures and reads the recorders:
//
//     plat::test::PlatformScope platform;
//     TMyForm* form = new TMyForm(Application);
//     form->Show();
//     plat::test::TypeText("12.50");
//     plat::test::PressKey(VK_RETURN);
//     plat::test::AnswerNextDialog(mrYes);
//     plat::test::Click(form->OkButton);
//
// Every action runs the message loop until it is idle before it returns.
#pragma once

#include "platform/core/Clock.h"
#include "platform/core/SysLocale.h"
#include "platform/gfx/testing/PictureTest.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Recorder.h"

#include <deque>
#include <functional>
#include <memory>

namespace plat::test {

// Starts the window system for a test and tears it down after: the headless back end
// with the given screen, a virtual clock standing at `start` (ticks from 0), a locale
// written from left to right whatever the environment says, a fresh application, no
// windows, the dialog answering hook, and an HTML viewer that starts no program (the
// help pages asked for are only recorded, Recorded("help"); plat::SetHtmlViewer(nullptr)
// makes a desktop without a viewer). Scopes do not nest.
class PlatformScope {
public:
    explicit PlatformScope(TDateTime start = 45292.375 /* 2024-01-01 09:00 */, TSize screen = {1024, 768});
    ~PlatformScope();
    PlatformScope(const PlatformScope&) = delete;
    PlatformScope& operator=(const PlatformScope&) = delete;
    VirtualClock& Clock() { return clock_.Clock(); }

private:
    TSysLocale locale_;
    VirtualClockScope clock_;
    std::unique_ptr<Backend> previous_;
    Cardinal hook_ = 0;
};

// The process runs in the named locale ("ar_EG.UTF-8") for the scope's lifetime: SysLocale
// and the application's writing direction (so the forms') follow it as they would at
// start-up, and are put back afterwards.
class LocaleScope {
public:
    explicit LocaleScope(const String& name);
    ~LocaleScope();
    LocaleScope(const LocaleScope&) = delete;
    LocaleScope& operator=(const LocaleScope&) = delete;

private:
    TSysLocale locale_;
    TBiDiMode biDiMode_;
};

// ---- the loop and the clock ----
// Dispatches messages and does the idle work until no message is left (pending paints
// and due timers included). Raises when messages keep coming (a loop that never idles).
void RunUntilIdle();
// Moves the virtual clock forward by ms, stopping at every timer due on the way and
// running the loop there, so timers fire in due order as often as they fall due.
void Advance(UInt64 ms);
// Runs action once the virtual clock has moved ms on from now, from inside whatever
// moves it: a handler's loop waiting on the clock (peeks, Sleep, timed waits) or
// Advance. For a user acting while such a loop runs (releasing the button while a drag
// scrolls): the action injects input (plat::InjectKey, plat::InjectMouseButton ...) and
// leaves the running of the loop to the loop.
void AfterTime(UInt64 ms, std::function<void()> action);

// ---- keyboard ----
void KeyDown(Word vk);
void KeyUp(Word vk);
// Presses and releases a key with the modifier keys of Shift held around it.
void PressKey(Word vk, TShiftState Shift = {});
// A key combination by name: "Enter", "Ctrl+S", "Shift+Tab", "Alt+F4", "F12", "A".
void PressKeys(const String& combination);
// Types text (code page 936): ASCII characters as their keys (Shift where needed;
// "\r" is Enter, "\t" Tab), other characters as the WM_CHAR bytes an input method
// delivers. The loop runs after every key.
void TypeText(const String& text);
// Types UTF-16 text: ASCII characters as their keys, others as an input method delivers
// them (InjectWideText): code page 936 bytes, or UTF-16 for what the code page lacks,
// which only a Unicode window takes. The loop runs after every character.
void TypeText(const WideString& text);
// Types text as a barcode scanner or a fast cashier delivers it: every key is queued
// before the program reads the first, so each key goes where the keys before it moved
// the focus (a Tab, an Enter that opens a dialog).
void TypeBurst(const String& text);

// ---- mouse ----
// `at` is in the control's client coordinates; the default is the middle of it.
inline constexpr TPoint Centre{INT32_MIN, INT32_MIN};
TPoint ScreenPoint(TControl* control, TPoint at = Centre);
void MoveMouse(TPoint screen);
void MoveTo(TControl* control, TPoint at = Centre);
void Click(TControl* control, TPoint at = Centre, TMouseButton button = mbLeft, TShiftState shift = {});
void DoubleClick(TControl* control, TPoint at = Centre);
void ClickAt(TPoint screen, TMouseButton button = mbLeft);
void MouseDown(TPoint screen, TMouseButton button = mbLeft);
void MouseUp(TPoint screen, TMouseButton button = mbLeft);
// Presses at `from`, moves in `steps` even steps to `to`, releases there. When the press
// starts a loop of the program's own (moving or sizing a window, a control's drag loop),
// that loop gets the moves and the release as it waits for them.
void DragMouse(TPoint from, TPoint to, Integer steps = 4);
void Wheel(TControl* control, Integer delta, TPoint at = Centre);

// ---- dialogs ----
// Answers for the next modal dialogs or message boxes, in order: when a modal loop
// waits, the robot clicks the dialog's button with that modal result (or sets the
// form's ModalResult when it has none), the button with that caption ('&' ignored), or
// calls `work` with the modal form (which may type, click, or set ModalResult).
void AnswerNextDialog(TModalResult result);
void AnswerNextDialog(const String& buttonCaption);
void AnswerNextDialog(std::function<void(TCustomForm* form)> work);
// Answers not used yet.
Integer PendingAnswers();
void ClearAnswers();

// ---- windows ----
// The top-level window a user sees at a screen point: the front one there, enabled or not.
HWND TopLevelSeenAt(TPoint screen);
// Why a box (a modal dialog or message box) is not what the user sees above the window
// it answers, "" when it is: owned by that window's top-level window, in front of it,
// the window seen at the box's centre, with the keyboard focus inside it.
String BoxSeenAbove(TCustomForm* box, HWND answered);

// ---- pictures ----
// Paints every visible top-level window whole, children and frames included.
void RepaintAllWindows();
// What the control shows on screen (painted first), as pixels.
Picture Snapshot(TControl* control);
Picture SnapshotWindow(HWND wnd);
bool SavePng(TControl* control, const std::string& path);

// ---- recorders ----
struct MessageBoxRecord {
    String caption;
    String text;
    std::vector<String> buttons;
    Integer result = 0;
};
std::vector<MessageBoxRecord> MessageBoxes();
Integer BeepCount();
std::vector<RecordedEvent> Recorded(const String& kind);

} // namespace plat::test
