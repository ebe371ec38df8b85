// The till program itself, started as a separate process on a temporary application
// directory (a copy of the program, since the program directory is where it lives).
#include "DemoFixture.h"

#include "app/SingleInstance.h"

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

TEST_F(AppMainRoutine, StartsOnTheDemoDatabaseAndSaysWhatIsNotBuilt)
{
    TempAppDir dir;
    for (const char* sound : {"MM/OK.wav", "MM/ERROR.wav", "MM/Repeat.wav"})
        dir.WriteFile(sound, "RIFF");
    dir.WriteFile("App_Ini/DBINI.Conf", "[DBINFO]\r\nSysDBName=" + Base64Encode(DemoDataSource) +
                                            "\r\nSysUserName=" + Base64Encode("sa") +
                                            "\r\nSysPasswd=\r\nSysUseDB=" + Base64Encode(DemoCatalog) + "\r\n");
    std::filesystem::create_directories(dir.Native("Data"));
    const RunResult run = RunTill(dir, Runtime());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(std::filesystem::exists(dir.Native("Data/KVDEMO.db")));
    for (const std::string& line : {std::string("KV-TALO started"), std::string("database KVDEMO is open"),
                                    "this machine (" + std::string(apptest::kTestAddress) + ") is terminal POS01",
                                    std::string("login dialog and the sale screen are not built yet")})
        EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
}

} // namespace
