// TTimer: a component that fires OnTimer every Interval milliseconds while Enabled,
// through a hidden window's WM_TIMER, on the program's clock.
#pragma once

#include "platform/rtti/Component.h"
#include "platform/ui/Messages.h"

class TTimer : public TComponent {
    TALO_CLASS(TTimer, TComponent)
public:
    explicit TTimer(TComponent* AOwner);
    ~TTimer() override;

    bool GetEnabled() const { return enabled_; }
    // Restarts counting only when the state changes.
    void SetEnabled(bool Value);
    Cardinal GetInterval() const { return interval_; }
    // Restarts counting only when the interval changes.
    void SetInterval(Cardinal Value);

    TNotifyEvent OnTimer;

protected:
    virtual void Timer();

private:
    void UpdateTimer();
    void WndProc(TMessage& Message);

    bool enabled_ = true;
    Cardinal interval_ = 1000;
    HWND window_ = nullptr;
};
