// The whole system in one program: this test program links what talo-front links, so its
// modules start as the till's do; and the till itself, started on a display, reaches its
// login window without the libraries of the back ends it has not used yet.
#include "DemoFixture.h"
#include "DisplayWatch.h"

#include "app/PMyBaseDebug.h"

#include "controls/RXConst.h"
#include "dbgrid/GDDBGrid.h"
#include "grid/control/GDGrid.h"
#include "interp/Adapter.h"
#include "report/rptView.h"
#include "report2/objects/R2_Dialog.h"
#include "report2/objects/R2_Report.h"
#include "script/Languages.h"

#include "platform/core/StringList.h"
#include "platform/rtti/Modules.h"
#include "platform/rtti/TypInfo.h"
#include "platform/testmain/MappedLibraries.h"
#include "platform/testmain/TempDir.h"
#include "platform/ui/testing/XServer.h"
// WinApi.h first: the control headers use its window types.
#include "platform/ui/WinApi.h"
#include "platform/ui/Forms.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool ClassRegisteredAtStart(const char* className)
{
    return GetClass(className) != nullptr;
}

bool HasOwnCursorAtStart(TCursor cursor)
{
    return Screen->GetCursors(cursor) != Screen->GetCursors(crDefault);
}

// Every library of the system starts, in the system's order: the platform bottom-up, the
// script engine and its registration modules, the report runtime, the barcodes and the
// designer, the Pascal interpreter before the second report engine that registers its
// units, the grids, the visual controls, the remote database client and the till last.
TEST(WholeSystem, EveryLibraryStartsInTheSystemsOrderAndDoesItsStartUp)
{
    // A fresh start, as talo-front's main makes it.
    plat::StopModules();
    plat::StartModules();

    std::vector<std::string> started;
    for (const char* name : plat::StartedModules())
        started.push_back(name);
    EXPECT_EQ(started, (std::vector<std::string>{"Rtti", "Gfx", "Devices", "Ui", "StdCtrls", "Data", "Script",
                                                 "ScriptModules", "Report", "Barcode", "Designer", "Interp",
                                                 "Report2", "Grid", "GridControl", "DbGrid", "Controls",
                                                 "RemoteDb", "App"}));

    // What each start-up leaves behind.
    const struct {
        const char* module;
        const char* what;
        std::function<bool()> done;
    } cases[] = {
        {"Rtti", "the component classes", [] { return ClassRegisteredAtStart("TComponent"); }},
        {"Script", "its four languages",
         [] {
             TStringList names;
             GetScriptLanguageNames(&names);
             return names.GetCount() == 4;
         }},
        {"Report", "its report classes", [] { return ClassRegisteredAtStart("TrptReport"); }},
        {"Report", "its cursors", [] { return HasOwnCursorAtStart(crHand) && HasOwnCursorAtStart(crZoom); }},
        {"Barcode", "the barcode control", [] { return ClassRegisteredAtStart("TEan"); }},
        {"Interp", "the interpreter's global adapter", [] { return PasInterpreterGlobalAdapter() != nullptr; }},
        {"Report2", "its report classes", [] { return IsPublishedProp(TR2Report::StaticClass(), "PreviewButtons"); }},
        {"Report2", "its hidden dialog host form",
         [] { return R2DialogForm() && R2DialogForm()->GetName() == "R2DialogForm" && !R2DialogForm()->GetVisible(); }},
        {"Grid", "the base grid's properties", [] { return IsPublishedProp(TgdGrid::StaticClass(), "DefaultColWidth"); }},
        {"GridControl", "the grid's properties",
         [] { return IsPublishedProp(TgdGrid::StaticClass(), "AlwaysShowEditor"); }},
        {"DbGrid", "the data-aware grid's properties",
         [] { return IsPublishedProp(TgdDBGrid::StaticClass(), "DataSource"); }},
        {"Controls", "the hand cursors", [] { return HasOwnCursorAtStart(ui::crHand) && HasOwnCursorAtStart(ui::crDragHand); }},
        {"App", "the hidden debug log window",
         [] { return BaseDebug && BaseDebug->Window() && !BaseDebug->Window()->GetVisible(); }},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(c.done()) << c.module << ": " << c.what;
}

// Starts the till program Exe on the X display Display, with Runtime as its runtime and
// settings directory, as the tests' own host and without the tests' printers.
pid_t StartTill(const std::string& Exe, const std::string& Display, const std::string& Runtime)
{
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("DISPLAY", Display.c_str(), 1);
        setenv("TALO_BACKEND", "x11", 1);
        setenv("XDG_RUNTIME_DIR", Runtime.c_str(), 1);
        setenv("TALO_REGISTRY_DIR", Runtime.c_str(), 1);
        setenv("TALO_HOSTNAME", "till-test", 1);
        setenv("TALO_HOST_ADDRESSES", apptest::kTestAddress, 1);
        unsetenv("TALO_PRINTERS");
        execl(Exe.c_str(), Exe.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// The printing (CUPS), sound (ALSA) and ODBC libraries are loaded when first used: at the
// login window the till has none of them.
TEST(WholeSystem, TheLoginWindowShowsWithoutThePrintingSoundAndOdbcLibraries)
{
    plat::test::XServer server;
    if (!server.Start())
        GTEST_SKIP() << server.Why();
    apptest::DemoAppDir dir;
    for (const char* sound : {"MM/OK.wav", "MM/ERROR.wav", "MM/Repeat.wav"})
        dir.WriteFile(sound, "RIFF");
    const std::string exe = dir.Native("talo-front");
    std::error_code linked;
    std::filesystem::create_hard_link(TALO_FRONT_EXE, exe, linked);
    if (linked)
        std::filesystem::copy_file(TALO_FRONT_EXE, exe);
    plat::test::TempDir runtime("talo-runtime");
    const apptest::DisplayWatch display(server.Display());
    ASSERT_TRUE(display.Open());

    const pid_t pid = StartTill(exe, server.Display(), runtime.Native());
    // The login window, by its size: a message box in its place would not do.
    bool shown = false;
    for (int waited = 0; !shown && waited < 120000; waited += 20) {
        usleep(20000);
        shown = display.ShowsAWindow(472, 304);
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            break;
    }
    const std::set<std::string> libraries = plat::test::MappedLibraries(pid);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);

    ASSERT_TRUE(shown) << "the login window did not show";
    EXPECT_NE(plat::test::FindLibrary(libraries, {"libX11."}), "");
    EXPECT_EQ(plat::test::FindLibrary(libraries, {"libcups.", "libasound.", "libodbc."}), "");
}

// The till as its build lays it out, started in its own application directory as a user
// starts it: the files it needs are there, it reaches its login window, and Escape there
// ends it cleanly.
TEST(WholeSystem, TheBuiltTillStartsInItsApplicationDirectoryAndEscapeAtTheLoginEndsIt)
{
    plat::test::XServer server;
    if (!server.Start())
        GTEST_SKIP() << server.Why();
    plat::test::TempDir runtime("talo-runtime");
    const apptest::DisplayWatch display(server.Display());
    ASSERT_TRUE(display.Open());

    const pid_t pid = StartTill(TALO_FRONT_EXE, server.Display(), runtime.Native());
    bool shown = false, ended = false;
    int status = 0;
    for (int waited = 0; !shown && !ended && waited < 120000; waited += 20) {
        usleep(20000);
        shown = display.ShowsAWindow(472, 304);
        ended = waitpid(pid, &status, WNOHANG) == pid;
    }
    if (shown)
        display.PressEscape();
    for (int waited = 0; shown && !ended && waited < 60000; waited += 20) {
        usleep(20000);
        ended = waitpid(pid, &status, WNOHANG) == pid;
    }
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    ASSERT_TRUE(shown) << "the login window did not show (the program " << (ended ? "ended" : "still ran") << ")";
    ASSERT_TRUE(ended) << "Escape at the login did not end the program";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the program ended " << (WIFEXITED(status) ? "with status " : "by signal ")
        << (WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status));
}

} // namespace
