/*
 * Checks the named lock and the window look-up that let a second start of a program find and raise
 * the first. The main test starts its own executable as a child that plays the first instance; the
 * two meet in a shared runtime directory, where the files "ready" and "raised" carry the child's
 * progress. The parent then takes the second instance's part. The last test stays in one process
 * and covers the life of a lock and its names.
 */
#include "platform/devices/Instance.h"

#include "platform/core/FileUtils.h"
#include "platform/devices/Threads.h"
#include "platform/testmain/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>

extern char** environ;

namespace {

constexpr Integer kRestore = 9;   // SW_RESTORE

// Runs as the first instance inside a child process started by the test below: holds
// the mutex, publishes its window and waits to be raised. Skipped in a normal run.
TEST(DevicesInstanceHelper, RunAsFirstInstance)
{
    const char* helperDir = std::getenv("TALO_INSTANCE_HELPER");
    if (!helperDir)
        GTEST_SKIP() << "only runs as the helper process";
    const String dir = helperDir;
    plat::SetRuntimeDirectory(dir);
    HANDLE m = CreateMutex(nullptr, true, "<<TALO_FRONT>>");
    ASSERT_NE(m, nullptr);
    // ERROR_SUCCESS tells that the lock is new; the handle alone would not, as a second instance
    // gets one too.
    ASSERT_EQ(GetLastError(), ERROR_SUCCESS);
    std::atomic<bool> raised{false};
    Integer shownWith = -1;
    plat::PublishMainWindow({"TALO_FRONT", [] { return true; },
                             [&](Integer cmd) { shownWith = cmd; },
                             [&] { raised = true; }});
    // Written after the lock and the window are in place, because the parent goes ahead as soon as
    // the file exists.
    std::ofstream(dir + "/ready") << "1";
    // At most 1000 waits of 10 ms, about 10 seconds, so a raise that does not come ends the helper
    // with "no".
    for (int i = 0; i < 1000 && !raised; ++i)
        CheckSynchronize(10);
    std::ofstream(dir + "/raised") << (raised ? "yes" : "no") << " " << shownWith;
    plat::StopWindowPublishing();
    CloseHandle(m);
}

TEST(DevicesInstance, SecondInstanceSeesTheLockFindsAndRaisesTheFirst)
{
    const plat::test::TempDir tmp("talo-instance");
    const String dir = tmp.Path();
    ASSERT_FALSE(dir.empty());
    plat::SetRuntimeDirectory(dir);

    const std::string helperEnv = "TALO_INSTANCE_HELPER=" + dir;
    std::vector<std::string> env = {helperEnv};
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    // These pointers lead into env's strings, so env must be complete before and must not change
    // until the child is started.
    std::vector<char*> envp;
    for (auto& s : env)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string exe = "/proc/self/exe", filter = "--gtest_filter=DevicesInstanceHelper.RunAsFirstInstance";
    char* argv[] = {exe.data(), filter.data(), nullptr};
    posix_spawn_file_actions_t quiet;   // the helper's test report stays out of ours
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, exe.c_str(), &quiet, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&quiet);
    ASSERT_EQ(spawned, 0);
    for (int i = 0; i < 1000 && !FileExists(dir + "/ready"); ++i)
        Sleep(10);
    ASSERT_TRUE(FileExists(dir + "/ready"));

    HANDLE second = CreateMutex(nullptr, true, "<<TALO_FRONT>>");
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    ASSERT_NE(second, nullptr);
    CloseHandle(second);

    // The trailing space must make the look-up fail: titles are compared whole.
    EXPECT_EQ(plat::FindRunningInstanceWindow("TALO_FRONT "), 0u);
    const Cardinal other = plat::FindRunningInstanceWindow("TALO_FRONT");
    EXPECT_EQ(other, Cardinal(child));
    EXPECT_TRUE(plat::RunningInstanceWindowIsIconic(other));
    // Show goes before raise, since the helper stops waiting once it is raised and would miss a
    // later show command.
    EXPECT_TRUE(plat::ShowRunningInstanceWindow(other, kRestore));
    EXPECT_TRUE(plat::SetForegroundRunningInstanceWindow(other));

    int status = -1;
    // The helper has ended after this call, so its "raised" file is complete.
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::ifstream in(dir + "/raised");
    std::string raised, shown;
    in >> raised >> shown;
    EXPECT_EQ(raised, "yes");
    EXPECT_EQ(shown, "9");

    // The first instance is gone: a new start owns the lock and finds no window.
    HANDLE again = CreateMutex(nullptr, true, "<<TALO_FRONT>>");
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    EXPECT_EQ(plat::FindRunningInstanceWindow("TALO_FRONT"), 0u);
    CloseHandle(again);
    plat::SetRuntimeDirectory("");
}

TEST(DevicesInstance, LockIsHeldUntilClosedAndNamesStayApart)
{
    const plat::test::TempDir tmp("talo-instance");
    const String dir = tmp.Path();
    plat::SetRuntimeDirectory(dir);
    HANDLE a = CreateMutex(nullptr, true, "Global\\Till");
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    HANDLE b = CreateMutex(nullptr, true, "Global\\Till");
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    HANDLE c = CreateMutex(nullptr, true, "Global/Till");   // another name, though it reads alike
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    // The name is free again when its last handle closes: b goes first, then a, and d finds no
    // owner.
    CloseHandle(b);
    CloseHandle(c);
    CloseHandle(a);
    HANDLE d = CreateMutex(nullptr, true, "Global\\Till");
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    CloseHandle(d);

    plat::SetRuntimeDirectory(dir + "/missing");
    EXPECT_EQ(CreateMutex(nullptr, true, "x"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    plat::SetRuntimeDirectory("");
}

}  // namespace
