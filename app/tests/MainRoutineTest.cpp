// The till program itself, started as a separate process on a temporary application
// directory (a copy of the program, since the program directory is where it lives).
#include "DemoFixture.h"

#include "app/MainRoutine.h"
#include "app/SingleInstance.h"
#include "app/UnitOfLogin_Front.h"

#include "controls/UiLabel.h"
#include "platform/ui/testing/TestRobot.h"

#include "platform/core/CodePage.h"
#include "platform/devices/Instance.h"
#include "platform/devices/Threads.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <sys/wait.h>

namespace {

using apptest::TempAppDir;

struct RunResult {
    int exitCode = -1;
    std::string output;   // stdout and stderr, UTF-8
};

// Runs a copy of talo-front placed in dir, headless, with a fixed host address.
RunResult RunTill(const TempAppDir& dir, const std::string& runtimeDir)
{
    namespace fs = std::filesystem;
    const std::string exe = dir.Native("talo-front");
    if (!fs::exists(exe)) {
        std::error_code ec;
        fs::create_hard_link(TALO_FRONT_EXE, exe, ec);
        if (ec)
            fs::copy_file(TALO_FRONT_EXE, exe);
    }
    const std::string command = "env XDG_RUNTIME_DIR='" + runtimeDir +
                                "' TALO_BACKEND=headless TALO_HOSTNAME=till-test TALO_HOST_ADDRESSES=" +
                                apptest::kTestAddress + " '" + exe + "' 2>&1";
    RunResult r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return r;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;)
        r.output.append(buf, n);
    const int status = pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

class AppMainRoutine : public ::testing::Test {
protected:
    void SetUp() override
    {
        runtime_ = std::make_unique<TempAppDir>();
        plat::SetRuntimeDirectory(runtime_->Path());
    }
    void TearDown() override
    {
        plat::SetRuntimeDirectory("");
        runtime_.reset();
    }
    std::string Runtime() const { return runtime_->Native(); }

    std::unique_ptr<TempAppDir> runtime_;
};

TEST_F(AppMainRoutine, ASecondCopySaysSoAndBringsTheFirstToTheFront)
{
    TempAppDir dir;
    ASSERT_TRUE(TakeSingleInstanceLock());
    std::atomic<int> raised{0}, restored{0};
    // This process plays the running copy's window.
    plat::PublishMainWindow({"TALO_FRONT", [] { return false; }, [&](Integer) { ++restored; }, [&] { ++raised; }});

    const RunResult second = RunTill(dir, Runtime());
    EXPECT_EQ(second.exitCode, 0) << second.output;
    EXPECT_NE(second.output.find(AnsiToUtf8("欢迎使用 程序已经运行！")), std::string::npos) << second.output;
    EXPECT_EQ(second.output.find("started"), std::string::npos) << second.output;
    CheckSynchronize(2000);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(restored, 0);
    plat::StopWindowPublishing();
    ReleaseSingleInstanceLock();
}

TEST_F(AppMainRoutine, AMissingSoundEndsTheStart)
{
    TempAppDir dir;
    const RunResult run = RunTill(dir, Runtime());
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("OK.wav"), std::string::npos) << run.output;
}

TEST_F(AppMainRoutine, WithoutADisplayItEndsBeforeTheLoginDialog)
{
    TempAppDir dir;
    for (const char* sound : {"MM/OK.wav", "MM/ERROR.wav", "MM/Repeat.wav"})
        dir.WriteFile(sound, "RIFF");
    const RunResult run = RunTill(dir, Runtime());
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("needs an X display"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("DISPLAY"), std::string::npos) << run.output;
    // The lock is free again for the next start.
    EXPECT_TRUE(TakeSingleInstanceLock());
    ReleaseSingleInstanceLock();
}

// The routine in this process, its login dialog answered by the robot.
class AppMainRoutineInProcess : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* sound : {"MM/OK.wav", "MM/ERROR.wav", "MM/Repeat.wav"})
            dir.WriteFile(sound, "RIFF");
    }
    void TearDown() override { ApplicationState = TApplicationState{}; }

    plat::test::PlatformScope platform;
    apptest::DemoAppDir dir;
};

TEST_F(AppMainRoutineInProcess, ACancelledLoginEndsWithoutASaleScreen)
{
    String banner;
    plat::test::AnswerNextDialog([&](TCustomForm* form) {
        auto* login = dynamic_cast<TFormOfLogin_Front*>(form);
        ASSERT_NE(login, nullptr);
        banner = login->UiLabel1->GetCaption();
        plat::test::PressKeys("Esc");
    });
    testing::internal::CaptureStdout();
    EXPECT_EQ(RunFrontDesk(TDisplayRule::Any), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    // No OEM.INI: the default system name.
    EXPECT_EQ(banner, "KV-TALO");
    EXPECT_EQ(Application->GetTitle(), "KV-TALO");
    Application->ProcessMessages();   // the quit the routine asked for
    EXPECT_TRUE(Application->GetTerminated());
    EXPECT_EQ(out.find("logged in"), std::string::npos) << out;
    EXPECT_EQ(Application->GetMainForm(), nullptr);
}

TEST_F(AppMainRoutineInProcess, ALoginGoesOnToTheSaleScreen)
{
    dir.WriteFile("OEM/OEM.INI", "[SYSTEMFACE]\r\nSYSTEMAPPNAME=\r\n");
    plat::test::AnswerNextDialog([](TCustomForm*) {
        plat::test::PressKeys("F1");
        plat::test::TypeText("002");
        plat::test::PressKeys("F2");
        plat::test::TypeText("456\r");
    });
    testing::internal::CaptureStdout();
    EXPECT_EQ(RunFrontDesk(TDisplayRule::Any), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(ApplicationState.AppName, "KV-TALO");
    EXPECT_EQ(ApplicationState.LoginUserCode, "002");
    EXPECT_NE(out.find("sale screen is not built yet"), std::string::npos) << out;
    EXPECT_FALSE(Application->GetTerminated());
    EXPECT_EQ(Screen->GetCustomFormCount(), 0);   // the login dialog was released
}

} // namespace
