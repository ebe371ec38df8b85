/*
 * Checks TThread, the two lock classes and the queue of calls for the main thread. The test body
 * is the main thread: work handed to it by Synchronize, OnTerminate or QueueOnMainThread runs only
 * while it sits in WaitFor or CheckSynchronize. Threads are therefore created suspended, given
 * their handlers, started, and then waited for or served until they end.
 */
#include "platform/devices/Threads.h"

#include "platform/core/Exceptions.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

// Runs a function object as the thread's body and opens Synchronize and Terminated to it.
class WorkerThread : public TThread {
public:
    explicit WorkerThread(std::function<void(WorkerThread&)> body, std::atomic<bool>* destroyed = nullptr)
        : TThread(true), body_(std::move(body)), destroyed_(destroyed)
    {
    }
    ~WorkerThread() override
    {
        // Must happen here and not be left to the base class: Execute uses body_, which is already
        // destroyed when the base destructor runs.
        Shutdown();
        if (destroyed_)
            *destroyed_ = true;
    }
    using TThread::Synchronize;
    using TThread::Terminated;

protected:
    void Execute() override { body_(*this); }

private:
    std::function<void(WorkerThread&)> body_;
    std::atomic<bool>* destroyed_;
};

TEST(DevicesThreads, TheProgramIsMultiThreadedOnceAThreadStarts)
{
    // The flag is global and earlier tests may have set it.
    IsMultiThread = false;
    WorkerThread t([](WorkerThread&) {});
    EXPECT_FALSE(IsMultiThread);   // made suspended: nothing runs yet
    t.Start();
    t.WaitFor();
    EXPECT_TRUE(IsMultiThread);
}

TEST(DevicesThreads, SynchronizeAndOnTerminateRunOnTheMainThread)
{
    // Plain variables are enough, since they are read after WaitFor, when the thread has ended.
    std::thread::id syncedOn, terminatedOn, executedOn;
    WorkerThread t([&](WorkerThread& self) {
        executedOn = std::this_thread::get_id();
        self.Synchronize([&] { syncedOn = std::this_thread::get_id(); });
        self.SetReturnValue(7);
    });
    t.OnTerminate = [&](TObject*) { terminatedOn = std::this_thread::get_id(); };
    t.Start();
    EXPECT_EQ(t.WaitFor(), 7u);
    EXPECT_NE(executedOn, MainThreadID());
    EXPECT_EQ(syncedOn, MainThreadID());
    EXPECT_EQ(terminatedOn, MainThreadID());
    EXPECT_TRUE(t.GetFinished());
}

TEST(DevicesThreads, ExceptionsAreKeptAndSynchronizedOnesRaisedInTheThread)
{
    String caught;
    WorkerThread t([&](WorkerThread& self) {
        try {
            // Thrown on the main thread, but carried back and raised here in the worker.
            self.Synchronize([] { throw EConvertError("bad value"); });
        } catch (const EConvertError& e) {
            caught = e.Message();
        }
        // An exception leaving Execute ends the thread, not the program, and its message is kept.
        throw EInOutError("disk gone");
    });
    t.Start();
    t.WaitFor();
    EXPECT_EQ(caught, "bad value");
    EXPECT_EQ(t.GetFatalException(), "disk gone");
}

TEST(DevicesThreads, TerminateEndsALoopAndFreeOnTerminateFreesTheThread)
{
    std::atomic<bool> destroyed{false};
    std::atomic<int> rounds{0};
    auto* t = new WorkerThread(
        [&](WorkerThread& self) {
            while (!self.Terminated()) {
                ++rounds;
                Sleep(1);
            }
        },
        &destroyed);
    t->SetFreeOnTerminate(true);
    t->Start();
    // Waits until the body is running. It loops until Terminate, so t still exists for that call
    // but must not be used afterwards.
    while (rounds == 0)
        Sleep(1);
    t->Terminate();
    // The limit makes the test fail, not hang, if the thread is never freed.
    for (int i = 0; i < 2000 && !destroyed; ++i)
        CheckSynchronize(5);   // runs its OnTerminate, after which it frees itself
    EXPECT_TRUE(destroyed);
}

TEST(DevicesThreads, DestroyingARunningThreadTerminatesAndWaits)
{
    // Declared outside the block because the destructor waits for the thread, which still writes
    // to it.
    std::atomic<bool> left{false};
    {
        WorkerThread t([&](WorkerThread& self) {
            while (!self.Terminated())
                Sleep(1);
            left = true;
        });
        t.Start();
    }
    EXPECT_TRUE(left);
}

TEST(DevicesThreads, LocksAreReentrantWhereWindowsLocksAre)
{
    TCriticalSection cs;
    cs.Enter();
    EXPECT_TRUE(cs.TryEnter());   // the owner may enter again
    // Starts as true, so false can only come from the refused TryEnter.
    std::atomic<bool> other{true};
    std::thread([&] { other = cs.TryEnter(); }).join();
    EXPECT_FALSE(other);
    cs.Leave();
    cs.Leave();

    TMultiReadExclusiveWriteSynchronizer rw;
    rw.BeginWrite();
    rw.BeginRead();   // the writer reads under its own lock
    rw.EndRead();
    // The write lock is now held twice; the EndWrite below gives back one level, so the reader
    // stays blocked.
    rw.BeginWrite();
    rw.EndWrite();
    std::atomic<bool> readerIn{false};
    std::thread reader([&] {
        rw.BeginRead();
        readerIn = true;
        rw.EndRead();
    });
    Sleep(20);
    EXPECT_FALSE(readerIn);
    // Has to come before the join, which would otherwise wait forever for the blocked reader.
    rw.EndWrite();
    reader.join();
    EXPECT_TRUE(readerIn);
    EXPECT_THROW(rw.EndWrite(), EThread);
}

TEST(DevicesThreads, QueuedCallsWakeTheMainThread)
{
    std::atomic<int> wakes{0};
    plat::SetWakeMainThread([&] { ++wakes; });
    int ran = 0;
    std::thread([&] { plat::QueueOnMainThread([&] { ++ran; }); }).join();
    // The callback refers to a local variable, so it is removed before the test ends.
    plat::SetWakeMainThread(nullptr);
    EXPECT_EQ(wakes, 1);
    // Queueing wakes the main thread but does not wait for it: the other thread has ended and the
    // call is still pending.
    EXPECT_EQ(ran, 0);
    EXPECT_TRUE(CheckSynchronize());
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(CheckSynchronize());
}

}  // namespace
