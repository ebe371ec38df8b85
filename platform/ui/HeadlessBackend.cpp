// The headless back end: top-level windows live only as memory surfaces, input comes
// from the Inject functions (the test robot), and waiting for input either lets the
// wait hooks act or, with the real clock, sleeps until the next timer is due or another
// thread posts.
#include "platform/core/Clock.h"
#include "platform/ui/Backend.h"
#include "platform/ui/WindowImpl.h"

#include <condition_variable>
#include <mutex>

namespace plat {
namespace {

class HeadlessBackend : public Backend {
public:
    explicit HeadlessBackend(TSize screen) : screen_(screen) {}
    const char* Name() const override { return "headless"; }
    TSize ScreenSize() const override { return screen_; }

    bool Wait(Integer timeoutMs) override
    {
        if (RunWaitHooks()) return true;
        std::unique_lock<std::mutex> lock(wakeLock_);
        auto woken = [this] { return woken_; };
        // Nobody types here: without a timer to wait for (or on the virtual clock) only a
        // post that has already come can end the wait; otherwise the loop stalls.
        if (ActiveVirtualClock() || timeoutMs < 0) {
            bool posted = woken_;
            woken_ = false;
            return posted;
        }
        // Sleep until the next timer is due or another thread posts, whichever comes
        // first (a post made before the wait began ends it at once).
        wakeSignal_.wait_for(lock, std::chrono::milliseconds(timeoutMs), woken);
        woken_ = false;
        return true;
    }

    void Wake() override
    {
        {
            std::lock_guard<std::mutex> g(wakeLock_);
            woken_ = true;
        }
        wakeSignal_.notify_all();
    }

private:
    TSize screen_;
    std::mutex wakeLock_;
    std::condition_variable wakeSignal_;
    bool woken_ = false;
};

struct BackendState {
    std::function<String()> describeStall;
    std::unique_ptr<Backend> backend;
    std::vector<std::pair<Cardinal, WaitHook>> hooks;
    Cardinal nextHook = 1;
};

BackendState& B()
{
    static BackendState b;
    return b;
}

} // namespace

std::unique_ptr<Backend> MakeHeadlessBackend(TSize screen) { return std::make_unique<HeadlessBackend>(screen); }

Backend& CurrentBackend()
{
    if (!B().backend) B().backend = MakeHeadlessBackend();
    return *B().backend;
}

std::unique_ptr<Backend> SetBackend(std::unique_ptr<Backend> backend)
{
    std::unique_ptr<Backend> old = std::move(B().backend);
    B().backend = std::move(backend);
    return old;
}

Cardinal AddWaitHook(WaitHook hook)
{
    Cardinal id = B().nextHook++;
    B().hooks.push_back({id, std::move(hook)});
    return id;
}

void RemoveWaitHook(Cardinal id)
{
    auto& v = B().hooks;
    for (auto it = v.begin(); it != v.end(); ++it)
        if (it->first == id) {
            v.erase(it);
            return;
        }
}

bool RunWaitHooks()
{
    // Copied: a hook may add or remove hooks while it runs.
    auto hooks = B().hooks;
    for (auto& [id, hook] : hooks)
        if (hook()) return true;
    return false;
}

void SetStallDescriber(std::function<String()> describe) { B().describeStall = std::move(describe); }

String DescribeStall() { return B().describeStall ? B().describeStall() : String(); }

SurfaceView WindowSurface(HWND wnd)
{
    Window* w = WindowOf(wnd);
    if (!w || w->IsChild()) return {};
    SyncSurface(w);
    return {w->pixels.data(), w->surfaceWidth, w->surfaceHeight, w->stride};
}

Byte WindowAlpha(HWND wnd)
{
    Window* w = WindowOf(wnd);
    if (!w || !(w->exStyle & WS_EX_LAYERED)) return 255;
    return w->alpha;
}

} // namespace plat
