/*
 * Provides sleeping, a queue of calls for the main thread, a thread class and a read/write lock.
 * Other threads put work in the queue with QueueOnMainThread; the main thread runs it in
 * CheckSynchronize, which it has to call regularly. TThread::Synchronize builds on this by
 * queueing a method and blocking until it has run. A TThread also ends through the queue, as Run
 * synchronizes DoTerminate before it sets finished_, so a main thread that waits for it must keep
 * serving the queue.
 */
#include "platform/devices/Threads.h"

#include "platform/core/Clock.h"
#include "platform/core/Exceptions.h"

#include <deque>
#include <exception>

namespace {

// Read while the program loads: the loading thread is the main thread.
const std::thread::id gMainThread = std::this_thread::get_id();

struct SyncQueue {
    std::mutex mutex;
    std::condition_variable cv;
    std::deque<std::function<void()>> calls;
    std::function<void()> wake;
};

// Built at first use, so it is ready even for code that runs while the program's statics are being
// set up.
SyncQueue& Queue()
{
    static SyncQueue q;
    return q;
}

}  // namespace

void Sleep(Cardinal ms)
{
    if (ms == 0) {
        std::this_thread::yield();
        return;
    }
    // On a virtual clock the main thread's time passes as asked (its timers fall due,
    // loops that sleep and read the clock move on) and the other threads, which run in
    // real time, get a moment.
    if (plat::VirtualClock* vc = plat::ActiveVirtualClock(); vc && std::this_thread::get_id() == gMainThread) {
        vc->Advance(ms);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::atomic<bool> IsMultiThread{false};

std::thread::id MainThreadID() { return gMainThread; }

bool CheckSynchronize(Integer timeoutMs)
{
    if (std::this_thread::get_id() != gMainThread)
        throw EThread("CheckSynchronize called from a thread other than the main thread");
    SyncQueue& q = Queue();
    std::deque<std::function<void()>> calls;
    {
        std::unique_lock lock(q.mutex);
        if (q.calls.empty() && timeoutMs > 0)
            q.cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return !q.calls.empty(); });
        // The whole batch is taken and run without the lock, so a call may queue further calls;
        // those wait for the next pass.
        calls.swap(q.calls);
    }
    for (auto& call : calls)
        call();
    // calls still holds the batch that was run, so this tells whether there was any work.
    return !calls.empty();
}

namespace plat {

void QueueOnMainThread(std::function<void()> call)
{
    SyncQueue& q = Queue();
    std::function<void()> wake;
    {
        std::lock_guard lock(q.mutex);
        q.calls.push_back(std::move(call));
        // Copied so that wake runs outside the lock, where it may itself use the queue.
        wake = q.wake;
    }
    q.cv.notify_all();
    if (wake)
        wake();
}

void SetWakeMainThread(std::function<void()> wake)
{
    std::lock_guard lock(Queue().mutex);
    Queue().wake = std::move(wake);
}

}  // namespace plat

// ---- TThread ----------------------------------------------------------------------

TThread::TThread(bool CreateSuspended)
{
    suspended_ = CreateSuspended;
    if (!CreateSuspended)
        Resume();
}

TThread::~TThread()
{
    if (thread_.joinable()) {
        if (std::this_thread::get_id() == thread_.get_id()) {
            thread_.detach();   // FreeOnTerminate: the thread frees itself on its way out
        } else {
            Shutdown();
            // Still needed after Shutdown: finished_ is set before Run returns, and destroying a
            // joinable std::thread ends the process.
            thread_.join();
        }
    }
}

void TThread::Shutdown()
{
    {
        std::lock_guard lock(mutex_);
        // On its own thread WaitFor would throw, and an unstarted or finished thread has nothing
        // to wait for.
        if (!started_ || finished_ || std::this_thread::get_id() == id_)
            return;
    }
    Terminate();
    WaitFor();
}

void TThread::Resume()
{
    std::lock_guard lock(mutex_);
    suspended_ = false;
    // A second Resume only clears suspended_; the thread is started once.
    if (started_)
        return;
    started_ = true;
    IsMultiThread = true;
    thread_ = std::thread([this] { Run(); });
    id_ = thread_.get_id();
}

void TThread::Terminate() { terminated_ = true; }

void TThread::Run()
{
    {
        std::lock_guard lock(mutex_);   // id_ is set before Execute runs
    }
    try {
        Execute();
    } catch (const Exception& e) {
        fatal_ = e.Message();
    } catch (const std::exception& e) {
        fatal_ = e.what();
    }
    try {
        Synchronize(this, [this] { DoTerminate(); });
    } catch (const Exception& e) {
        if (fatal_.empty())
            fatal_ = e.Message();
    }
    // Read before finished_ is announced, because a waiter may free the object from then on.
    const bool freeSelf = freeOnTerminate_;
    {
        std::lock_guard lock(mutex_);
        finished_ = true;
        cv_.notify_all();   // under the lock: a waiter may free the object right after
    }
    if (freeSelf)
        delete this;
}

void TThread::DoTerminate()
{
    if (OnTerminate)
        OnTerminate(this);
}

Cardinal TThread::WaitFor()
{
    if (std::this_thread::get_id() == id_)
        throw EThread("Thread cannot wait for itself");
    const bool onMain = std::this_thread::get_id() == gMainThread;
    std::unique_lock lock(mutex_);
    if (!started_)
        throw EThread("Cannot wait for a thread that was never started");
    while (!finished_) {
        if (onMain) {
            // Released so that the worker can set finished_ while its queued calls run here.
            // Waiting on cv_ instead would deadlock, since Run needs the main thread for
            // DoTerminate. The 5 ms limit bounds how late the end is noticed.
            lock.unlock();
            CheckSynchronize(5);
            lock.lock();
        } else {
            cv_.wait(lock);
        }
    }
    return Cardinal(returnValue_);
}

void TThread::Synchronize(TThread*, TThreadMethod Method)
{
    // Queueing from the main thread would wait for itself, so the method runs directly.
    if (std::this_thread::get_id() == gMainThread) {
        Method();
        return;
    }
    struct Call {
        std::mutex mutex;
        std::condition_variable cv;
        bool done = false;
        std::exception_ptr error;
    };
    auto call = std::make_shared<Call>();
    plat::QueueOnMainThread([call, Method = std::move(Method)] {
        try {
            Method();
        } catch (...) {
            // Carried back and thrown again in the waiting thread, so the main thread's loop does
            // not see it.
            call->error = std::current_exception();
        }
        std::lock_guard lock(call->mutex);
        call->done = true;
        call->cv.notify_all();
    });
    std::unique_lock lock(call->mutex);
    call->cv.wait(lock, [&] { return call->done; });
    if (call->error)
        std::rethrow_exception(call->error);
}

// ---- TMultiReadExclusiveWriteSynchronizer -------------------------------------------

void TMultiReadExclusiveWriteSynchronizer::BeginRead()
{
    // writer_ can equal this thread's id only if this thread set it, so the test needs no lock.
    if (writer_.load() == std::this_thread::get_id())
        return;   // the writer reads under its own lock
    mutex_.lock_shared();
}

void TMultiReadExclusiveWriteSynchronizer::EndRead()
{
    if (writer_.load() == std::this_thread::get_id())
        return;
    mutex_.unlock_shared();
}

bool TMultiReadExclusiveWriteSynchronizer::BeginWrite()
{
    // Nested writes only count up; the lock is released by the EndWrite that brings the depth back
    // to 0.
    if (writer_.load() == std::this_thread::get_id()) {
        ++writeDepth_;
        return true;
    }
    mutex_.lock();
    writer_ = std::this_thread::get_id();
    writeDepth_ = 1;
    return true;
}

void TMultiReadExclusiveWriteSynchronizer::EndWrite()
{
    if (writer_.load() != std::this_thread::get_id())
        throw EThread("EndWrite without BeginWrite on this thread");
    if (--writeDepth_ > 0)
        return;
    // Cleared before unlocking; afterwards it could wipe out the id of the next writer.
    writer_ = std::thread::id();
    mutex_.unlock();
}
