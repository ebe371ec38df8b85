// Threads and locks: TThread with Synchronize onto the user-interface thread, critical
// sections, the many-readers/one-writer lock and Sleep.
//
// Synchronize and TThread's OnTerminate run on the main (user-interface) thread: the
// calls wait in a queue that the main thread empties with CheckSynchronize. The message
// loop calls CheckSynchronize whenever it wakes; to be woken when a call arrives it sets
// plat::SetWakeMainThread (for example to post an empty message to its queue).
#pragma once

#include "platform/core/Object.h"
#include "platform/rtti/Event.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <shared_mutex>
#include <thread>

// Suspends the calling thread for ms milliseconds (0: gives up the time slice). On a
// virtual clock (tests) the main thread moves the clock on by ms instead of waiting.
void Sleep(Cardinal ms);

// True from the moment the first TThread starts: the program runs several threads.
extern std::atomic<bool> IsMultiThread;

// The main thread: the thread that loaded the program.
std::thread::id MainThreadID();
// Runs the calls queued by Synchronize (and plat::QueueOnMainThread); on the main thread
// only. With a timeout it waits up to that many milliseconds for a first call. True when
// at least one call ran.
bool CheckSynchronize(Integer timeoutMs = 0);

using TThreadMethod = std::function<void()>;

class TThread : public TObject {
public:
    // A suspended thread starts with Resume (or Start). A C++ base class cannot wait for
    // the derived part of the object to be built, so a derived class passes true here
    // and calls Start() at the end of its own constructor when it should run at once;
    // false starts Execute right away and suits only classes whose Execute needs nothing
    // their own constructor sets.
    explicit TThread(bool CreateSuspended);
    // Terminates the thread and waits for it (Shutdown), unless it is the thread itself
    // freeing itself (FreeOnTerminate). The derived part of the object is gone by then:
    // a derived class whose Execute uses its own members calls Shutdown() first thing
    // in its own destructor.
    ~TThread() override;

    void Resume();
    void Start() { Resume(); }
    // Sets Terminated; Execute is expected to look at it and return.
    void Terminate();
    // Waits until Execute has returned and OnTerminate has run; answers ReturnValue.
    // On the main thread it keeps running synchronized calls while it waits.
    Cardinal WaitFor();

    bool GetTerminated() const { return terminated_; }
    bool GetSuspended() const { return suspended_; }
    bool GetFinished() const { return finished_; }
    bool GetFreeOnTerminate() const { return freeOnTerminate_; }
    void SetFreeOnTerminate(bool Value) { freeOnTerminate_ = Value; }
    Integer GetReturnValue() const { return returnValue_; }
    void SetReturnValue(Integer Value) { returnValue_ = Value; }
    std::thread::id GetThreadID() const { return id_; }
    // The exception that ended Execute, if any (its message; empty when none).
    const String& GetFatalException() const { return fatal_; }

    // Runs on the main thread after Execute returned (Sender: the thread).
    TNotifyEvent OnTerminate;

    // Runs Method on the main thread and waits for it; on the main thread it runs at
    // once. An exception raised by Method is raised again here.
    static void Synchronize(TThread* Thread, TThreadMethod Method);

protected:
    virtual void Execute() = 0;
    bool Terminated() const { return terminated_; }
    void Synchronize(TThreadMethod Method) { Synchronize(this, std::move(Method)); }
    // Calls OnTerminate; runs on the main thread.
    virtual void DoTerminate();
    // Terminate and WaitFor when the thread runs; nothing otherwise, or on the thread
    // itself.
    void Shutdown();

private:
    void Run();

    std::thread thread_;
    std::thread::id id_;
    std::mutex mutex_;
    std::condition_variable cv_;
    bool started_ = false;
    bool suspended_ = false;
    std::atomic<bool> terminated_{false};
    std::atomic<bool> finished_{false};
    bool freeOnTerminate_ = false;
    Integer returnValue_ = 0;
    String fatal_;
};

// A re-entrant lock (the owning thread may enter again), as a Windows critical section.
class TCriticalSection : public TObject {
public:
    void Acquire() { mutex_.lock(); }
    void Release() { mutex_.unlock(); }
    void Enter() { Acquire(); }
    void Leave() { Release(); }
    bool TryEnter() { return mutex_.try_lock(); }
    // So that std::lock_guard and std::unique_lock can hold it.
    void lock() { Acquire(); }
    void unlock() { Release(); }

private:
    std::recursive_mutex mutex_;
};

// Many readers or one writer. A thread that holds the write lock may also read.
class TMultiReadExclusiveWriteSynchronizer : public TObject {
public:
    void BeginRead();
    void EndRead();
    // Answers true (no other writer got in between: this lock never upgrades).
    bool BeginWrite();
    void EndWrite();

private:
    std::shared_mutex mutex_;
    std::atomic<std::thread::id> writer_{};
    Integer writeDepth_ = 0;
};

namespace plat {

// Queues a call for the main thread and returns at once (no waiting for it).
void QueueOnMainThread(std::function<void()> call);
// Called (from any thread) when a call was queued for the main thread.
void SetWakeMainThread(std::function<void()> wake);

}  // namespace plat
