#include "AppFixture.h"

#include "app/DailyClose.h"

#include "platform/core/Exceptions.h"
#include "platform/devices/Process.h"
#include "platform/testmain/TestPaths.h"

#include <filesystem>

namespace {

using apptest::TempAppDir;

// The application directory with the batch-tool stand-in the build installs.
void InstallTool(const TempAppDir& dir)
{
    namespace fs = std::filesystem;
    fs::copy_file(fs::path(TALO_SOURCE_DIR) / "app/appdir/ixbatchw.exe", dir.Native("ixbatchw.exe"));
    fs::permissions(dir.Native("ixbatchw.exe"), fs::perms::owner_all);
}

TEST(AppDailyClose, WritesTheRequestAndStartsTheToolOnIt)
{
    TempAppDir dir;
    InstallTool(dir);
    ApplicationState.FiscalPrinterPort = "Com2";
    // Without this the count of two below would include launches made by earlier tests.
    plat::ClearLaunchedProcesses();
    RunDailyClose();
    RunDailyClose();   // a second close overwrites the request and starts the tool again

    EXPECT_EQ(dir.ReadFile("Ticket.Txt"), "@DailyClose|Z\r\n");
    const auto launched = plat::LaunchedProcesses();
    ASSERT_EQ(launched.size(), 2u);
    for (const plat::LaunchRecord& r : launched) {
        EXPECT_EQ(r.operation, "open");
        EXPECT_EQ(r.file, dir.Path() + "ixbatchw.exe");
        EXPECT_EQ(r.parameters, "-p Com2 -i Ticket.Txt -o salida.txt -s 9600 -t");
        EXPECT_EQ(r.directory, dir.Path());
        EXPECT_EQ(r.showCmd, 0);
        // As with ShellExecute, a result above 32 means the start succeeded.
        EXPECT_GT(r.result, 32);
    }
    // The tool runs as a process of its own, so both runs must have ended before their output is
    // read.
    ASSERT_TRUE(plat::WaitForLaunchedProcess(0, 10000));
    ASSERT_TRUE(plat::WaitForLaunchedProcess(1, 10000));
    EXPECT_EQ(dir.ReadFile("salida.txt"), "OK stand-in: no fiscal printer attached\r\n@DailyClose|Z -> OK\r\n");
    const std::string log = dir.ReadFile("ixbatchw.log");
    EXPECT_NE(log.find(" -p Com2 -i Ticket.Txt -o salida.txt -s 9600 -t\n"), std::string::npos);
    ApplicationState.FiscalPrinterPort.clear();
}

TEST(AppDailyClose, AToolThatDoesNotStartIsReported)
{
    // The tool is not installed here, so there is nothing to start at the expected path.
    TempAppDir dir;
    ApplicationState.FiscalPrinterPort = "Com1";
    try {
        RunDailyClose();
        FAIL() << "no exception";
    } catch (const EOSError& e) {
        EXPECT_NE(e.Message().find(dir.Path() + "ixbatchw.exe"), String::npos);
    }
    // The request is written before the start is tried, so it remains after the failure.
    EXPECT_EQ(dir.ReadFile("Ticket.Txt"), "@DailyClose|Z\r\n");
    ApplicationState.FiscalPrinterPort.clear();
}

TEST(AppDailyClose, ARequestThatCannotBeWrittenStartsNothing)
{
    TempAppDir dir;
    InstallTool(dir);
    plat::ClearLaunchedProcesses();
    // This folder does not exist, so writing the request fails first and the launch list stays
    // empty.
    ApplicationState.AppPath = dir.Path() + "missing/";
    EXPECT_THROW(RunDailyClose(), EStreamError);
    EXPECT_TRUE(plat::LaunchedProcesses().empty());
}

} // namespace
