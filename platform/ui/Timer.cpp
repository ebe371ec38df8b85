// TTimer over SetTimer on a hidden window.
#include "platform/ui/Timer.h"

#include "platform/ui/Backend.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Forms.h"

// Turns WM_TIMER messages at a hidden window into OnTimer calls. The constructor makes the window,
// and both setters go through UpdateTimer, which kills timer 1 and starts it again if it is
// wanted. WndProc hands exceptions from the handler to Application, except ELoopStalled, which
// passes through.
TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner)
{
    window_ = AllocateHWnd([this](TMessage& m) { WndProc(m); });
    UpdateTimer();
}

TTimer::~TTimer()
{
    if (window_) {
        KillTimer(window_, 1);
        DeallocateHWnd(window_);
    }
}

void TTimer::UpdateTimer()
{
    if (!window_) return;
    // Killing first makes a change restart the count; an interval of 0 leaves the timer off even
    // while enabled.
    KillTimer(window_, 1);
    if (interval_ != 0 && enabled_) SetTimer(window_, 1, interval_, nullptr);
}

void TTimer::SetEnabled(bool Value)
{
    if (enabled_ == Value) return;
    enabled_ = Value;
    UpdateTimer();
}

void TTimer::SetInterval(Cardinal Value)
{
    if (interval_ == Value) return;
    interval_ = Value;
    UpdateTimer();
}

void TTimer::Timer()
{
    if (OnTimer) OnTimer(this);
}

void TTimer::WndProc(TMessage& Message)
{
    if (Message.Msg != WM_TIMER) {
        Message.Result = DefWindowProc(window_, Message.Msg, Message.WParam, Message.LParam);
        return;
    }
    try {
        Timer();
    } catch (const plat::ELoopStalled&) {
        throw;
    } catch (...) {
        if (Application) Application->HandleException(this);
        else throw;
    }
}
