// Another running copy of the program: its main window is found by title, minimised,
// restored and raised through the window functions, and its message loop runs the
// requests that arrive from the other process, as it runs calls other threads queue.
#include "platform/core/Clock.h"
#include "platform/core/FileUtils.h"
#include "platform/devices/Instance.h"
#include "platform/devices/Threads.h"
#include "platform/testmain/TempDir.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Timer.h"
#include "platform/ui/testing/TestRobot.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

const char kTitle[] = "UI_PROBE_TILL";

// The running copy, in a child process started by the test below: its main form starts
// minimised; it notes each restore and quits once the test says so.
TEST(UiRunningCopyHelper, RunTheMessageLoop)
{
    const char* helperDir = std::getenv("TALO_UI_INSTANCE_HELPER");
    if (!helperDir) GTEST_SKIP() << "only runs as the helper process";
    const String dir = helperDir;
    plat::SetRuntimeDirectory(dir);
    // Found by its fixed name, whatever its title becomes.
    Application->SetTitle(kTitle);
    Application->SetPublishedName(kTitle);
    Application->SetTitle("Caja 1");
    TForm* main = nullptr;
    Application->CreateForm(main);
    main->SetCaption("Sale screen");
    std::ofstream log(dir + "/log");
    Application->OnRestore = TNotifyEvent([&](TObject*) { log << "restored" << std::endl; });
    TTimer timer(nullptr);
    timer.SetInterval(10);
    Cardinal started = GetTickCount();
    timer.OnTimer = TNotifyEvent([&](TObject*) {
        if (main->GetWindowState() != wsMinimized && !FileExists(dir + "/ready")) {
            Application->Minimize();
            std::ofstream(dir + "/ready") << "1";
        }
        if (FileExists(dir + "/done") || GetTickCount() - started > 20000) Application->Terminate();
    });
    Application->Run();
}

TEST(UiRunningCopy, FoundByTitleAndRestoredThroughTheWindowFunctions)
{
    const plat::test::TempDir tmp("talo-ui-instance");
    const String dir = tmp.Path();
    plat::SetRuntimeDirectory(dir);
    plat::test::PlatformScope platform;
    TForm* own = new TForm(Application);
    own->SetCaption("Own window");
    own->Show();

    // Neither the shell's windows nor unknown titles exist here; own windows come first.
    EXPECT_EQ(FindWindow("Shell_TrayWnd", nullptr), nullptr);
    EXPECT_EQ(FindWindow("ProgMan", nullptr), nullptr);
    EXPECT_EQ(FindWindow(nullptr, kTitle), nullptr);
    EXPECT_EQ(FindWindow(nullptr, "Own window"), own->GetHandle());

    std::vector<std::string> env = {"TALO_UI_INSTANCE_HELPER=" + dir};
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string exe = "/proc/self/exe", filter = "--gtest_filter=UiRunningCopyHelper.RunTheMessageLoop";
    char* argv[] = {exe.data(), filter.data(), nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, exe.c_str(), &quiet, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&quiet);
    // The other process runs in real time: wait for it on the real clock (Sleep would
    // only move this test's virtual clock).
    auto pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(10)); };
    for (int i = 0; i < 2000 && !FileExists(dir + "/ready"); ++i) pause();
    ASSERT_TRUE(FileExists(dir + "/ready"));

    HWND other = FindWindow(nullptr, kTitle);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, own->GetHandle());
    EXPECT_TRUE(IsIconic(other));
    EXPECT_TRUE(SetForegroundWindow(other));
    EXPECT_TRUE(ShowWindow(other, SW_RESTORE));
    bool restored = false;
    for (int i = 0; i < 500 && !restored; ++i) {
        restored = !IsIconic(other);
        if (!restored) pause();
    }
    EXPECT_TRUE(restored);

    std::ofstream(dir + "/done") << "1";
    int status = -1;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::ifstream in(dir + "/log");
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "restored");
    // The copy is gone: its handle answers nothing.
    EXPECT_FALSE(SetForegroundWindow(other));
    EXPECT_EQ(FindWindow(nullptr, kTitle), nullptr);
    plat::SetRuntimeDirectory("");
}

// Without a display and on the real clock (a till started headless), a loop that waits
// for its next timer wakes as soon as another thread posts, not when the timer is due.
TEST(UiMessageLoop, OnTheRealClockAPostFromAnotherThreadEndsTheWaitForATimer)
{
    plat::ResetWindowSystem();
    std::unique_ptr<plat::Backend> previous = plat::SetBackend(plat::MakeHeadlessBackend());
    UINT_PTR timer = SetTimer(nullptr, 0, 60000, nullptr);
    std::thread worker([] {
        Sleep(50);
        PostThreadMessage(GetCurrentThreadId(), WM_USER + 1, 0, 0);
    });
    MSG m{};
    EXPECT_TRUE(GetMessage(&m, nullptr, 0, 0));
    worker.join();
    EXPECT_EQ(m.message, UINT(WM_USER + 1));
    // The wait ended before the timer fell due: its message is not waiting behind the post.
    EXPECT_FALSE(PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) << "the post did not end the wait";
    KillTimer(nullptr, timer);
    plat::ResetWindowSystem();
    plat::SetBackend(std::move(previous));
}

TEST(UiMessageLoop, ACallQueuedByAnotherThreadWakesTheLoopAndRunsInIt)
{
    plat::test::PlatformScope platform;   // a virtual clock: a loop with nothing to do stalls
    std::thread::id ranOn;
    std::thread worker([&] { plat::QueueOnMainThread([&] { ranOn = std::this_thread::get_id(); }); });
    worker.join();
    Application->HandleMessage();
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

} // namespace
