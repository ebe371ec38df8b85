/*
 * Launches small shell scripts through ShellExecute and WinExec, then checks the returned codes,
 * the launch records and what the scripts wrote. The records are shared by the whole program, so
 * they are cleared before a test starts and index 0 means its first launch. A successful launch
 * has to be waited for before its output or exit code is read, because the call returns while the
 * program still runs. The command line splitter is checked on its own, without a process.
 */
#include "platform/devices/Process.h"

#include "platform/core/FileUtils.h"
#include "platform/testmain/TempDir.h"
#include "platform/testmain/TempRegistry.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

constexpr Integer kHide = 0;   // SW_HIDE

class DevicesProcess : public ::testing::Test {
protected:
    void SetUp() override { plat::ClearLaunchedProcesses(); }

    // An executable script under the given name that writes its working directory and
    // its arguments, one per line, to out.txt after a pause.
    String Script(const String& name)
    {
        // The output name in the script is relative, so out.txt landing in dir_ also shows which
        // folder the program was started in. The pause gives the caller time to see that the file
        // is not there yet. The unnamed stream closes at the end of its statement, before the
        // script is made executable and run.
        const String path = dir_ + "/" + name;
        std::ofstream(path) << "#!/bin/sh\nsleep 0.3\n{ pwd; for a in \"$@\"; do echo \"[$a]\"; done; } > out.txt\n";
        chmod(path.c_str(), 0755);
        return path;
    }
    String Read(const String& name)
    {
        // A missing file reads as an empty string, so the comparison in the test fails instead of
        // the read.
        std::ifstream in(dir_ + "/" + name);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Must stay above dir_: members are initialised in declaration order and dir_ takes its path
    // from here.
    plat::test::TempDir tmp_{"talo-process"};
    const String dir_ = tmp_.Path();
};

TEST_F(DevicesProcess, ScriptRunsDetachedWithItsParametersInItsDirectory)
{
    const String tool = Script("ixbatchw.exe");
    HINSTANCE r = ShellExecute(nullptr, "open", tool.c_str(), "-p Com2 -i Ticket.txt -o \"sal ida.txt\" -t",
                               dir_.c_str(), kHide);
    // The handle is a number in disguise: values above 32 mean success, lower ones are error
    // codes.
    EXPECT_GT(reinterpret_cast<intptr_t>(r), 32);
    EXPECT_FALSE(FileExists(dir_ + "/out.txt"));   // the call did not wait for the program

    ASSERT_TRUE(plat::WaitForLaunchedProcess(0, 10000));
    // The quotes around "sal ida.txt" group two words into one argument and are gone on arrival,
    // while the record below keeps the parameter string as it was passed.
    EXPECT_EQ(Read("out.txt"), dir_ + "\n[-p]\n[Com2]\n[-i]\n[Ticket.txt]\n[-o]\n[sal ida.txt]\n[-t]\n");
    const auto rec = plat::LaunchedProcesses().at(0);
    EXPECT_EQ(rec.exitCode, 0);
    EXPECT_EQ(rec.parameters, "-p Com2 -i Ticket.txt -o \"sal ida.txt\" -t");
}

TEST_F(DevicesProcess, FailuresAnswerTheShellErrorCodesAtOnce)
{
    const String tool = Script("tool.exe");
    // A missing file in an existing folder, or a bare name found nowhere, gives SE_ERR_FNF. A
    // missing folder gives SE_ERR_PNF, whether it belongs to the program's path or is the working
    // directory. An unknown verb gives SE_ERR_NOASSOC even though the tool exists.
    const struct {
        const char* verb;
        String file;
        const char* directory;
        intptr_t result;
    } cases[] = {
        {"open", dir_ + "/missing.exe", nullptr, SE_ERR_FNF},
        {"open", "no-such-program-anywhere.exe", nullptr, SE_ERR_FNF},
        {"open", dir_ + "/nofolder/tool.exe", nullptr, SE_ERR_PNF},
        {"open", tool, "/no/such/folder", SE_ERR_PNF},
        {"frobnicate", tool, nullptr, SE_ERR_NOASSOC},
    };
    for (const auto& c : cases) {
        HINSTANCE r = ShellExecute(nullptr, c.verb, c.file.c_str(), "", c.directory, kHide);
        EXPECT_EQ(reinterpret_cast<intptr_t>(r), c.result) << c.verb << " " << c.file;
    }
    for (const auto& rec : plat::LaunchedProcesses())
        EXPECT_EQ(rec.pid, 0) << rec.file;
}

// Web and mail addresses go to the desktop's opener as they are, one argument each, never
// through a shell; a drive letter is no scheme. Without an opener nothing opens them.
TEST_F(DevicesProcess, AddressesAreHandedToTheDesktopOpener)
{
    const String bin = dir_ + "/bin";
    ASSERT_TRUE(ForceDirectories(bin));
    const String opener = bin + "/xdg-open";
    // The log goes next to the script, under its own path plus ".log", and is appended to, so a
    // second start would show up as extra lines.
    std::ofstream(opener) << "#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done >> \"$0.log\"\n";
    chmod(opener.c_str(), 0755);
    const struct {
        const char* file;
        const char* opened;   // what the opener was given; null: not handed to it
        intptr_t result;
    } cases[] = {
        {"http://example.com/a?b=1&c=$(touch x)", "[http://example.com/a?b=1&c=$(touch x)]\n", 42},
        {"mailto:kasse@example.com", "[mailto:kasse@example.com]\n", 42},
        {"C:\\Tickets\\none.txt", nullptr, SE_ERR_PNF},
        {"x:y", nullptr, SE_ERR_FNF},
    };
    {
        // PATH holds only this folder, so the lookup finds the script above and not an opener
        // installed on the machine.
        plat::test::EnvScope path{"PATH", bin};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.file);
            // Records and log start empty in each round, so at(0) and the log text belong to this
            // address alone.
            plat::ClearLaunchedProcesses();
            std::remove((opener + ".log").c_str());
            HINSTANCE r = ShellExecute(nullptr, nullptr, c.file, nullptr, nullptr, kHide);
            EXPECT_EQ(reinterpret_cast<intptr_t>(r), c.result);
            if (!c.opened) {
                // A failed attempt is recorded too; pid 0 marks that no process came of it.
                EXPECT_EQ(plat::LaunchedProcesses().at(0).pid, 0);
                continue;
            }
            ASSERT_TRUE(plat::WaitForLaunchedProcess(0, 10000));
            EXPECT_EQ(plat::LaunchedProcesses().at(0).argv, (std::vector<String>{opener, c.file}));
            std::ifstream in(opener + ".log");
            std::stringstream log;
            log << in.rdbuf();
            EXPECT_EQ(log.str(), c.opened);
        }
    }
    EXPECT_FALSE(FileExists(GetCurrentDir() + "/x"));
    // dir_ contains the bin folder but no xdg-open directly, so the lookup fails.
    plat::test::EnvScope noOpener{"PATH", dir_};
    HINSTANCE r = ShellExecute(nullptr, "open", "https://example.com", nullptr, nullptr, kHide);
    EXPECT_EQ(reinterpret_cast<intptr_t>(r), SE_ERR_NOASSOC);
}

TEST_F(DevicesProcess, WinExecSplitsTheCommandLine)
{
    // The space in the file name makes the quotes in the command line necessary.
    const String tool = Script("run me.sh");
    const String cmd = "\"" + tool + "\" one \"two words\"";
    const String previous = GetCurrentDir();
    ASSERT_TRUE(SetCurrentDir(dir_));   // WinExec starts the program in the current folder
    const Cardinal r = WinExec(cmd.c_str(), kHide);
    // Goes back before the ASSERT below, which leaves the test on failure and would keep the
    // changed folder for later tests.
    SetCurrentDir(previous);
    EXPECT_GT(r, 31u);
    ASSERT_TRUE(plat::WaitForLaunchedProcess(0, 10000));
    EXPECT_EQ(Read("out.txt"), dir_ + "\n[one]\n[two words]\n");
    EXPECT_EQ(WinExec("definitely-not-installed-here", kHide), ERROR_FILE_NOT_FOUND);
}

TEST(DevicesProcessCommandLine, SplitsAsWindowsDoes)
{
    // Quotes group text without ending a word, so x"y z"w is the one word xy zw. Backslashes count
    // only before a quote: \" gives a plain quote, \\" gives one backslash and closes the group,
    // and c:\dir\file.txt stays as it is. A pair of quotes makes an empty word, an empty line
    // makes none.
    const struct {
        const char* line;
        std::vector<String> words;
    } cases[] = {
        {"", {}},
        {"  a  b\tc ", {"a", "b", "c"}},
        {"\"a b\" c", {"a b", "c"}},
        {"x\"y z\"w", {"xy zw"}},
        {R"(a\"b)", {"a\"b"}},
        {R"(c:\dir\file.txt)", {R"(c:\dir\file.txt)"}},
        {R"("c:\dir with space\\" next)", {R"(c:\dir with space\)", "next"}},
        {"\"\"", {""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plat::SplitCommandLine(c.line), c.words) << c.line;
}

}  // namespace
