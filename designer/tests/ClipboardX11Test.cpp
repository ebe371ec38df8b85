// Designer objects copied in one program and pasted in another over a real X server: the
// clipboard text passes the X11 back end's conversions, and a text object with Chinese
// text (and characters code page 936 lacks) arrives whole.
#include "designer/surface/rptClipboard.h"

#include "DesignerWindowPart.h"
#include "platform/core/CodePage.h"
#include "platform/ui/Backend.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/X11Backend.h"
#include "platform/ui/testing/XServer.h"
#include "report/rptMemoView.h"
#include "report/rptPages.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

// The text the test copies: a Chinese character before ASCII (its UTF-8 bytes do not read
// back as code page 936), Thai, a character beyond the basic plane and a Latin one.
const WideString kText = u"价 12.50\r\n\u0E01\U0001F600 ü";

long long NowMs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (long long)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

// Handles what has arrived and waits a little for more.
void Pump()
{
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    plat::CurrentBackend().Wait(10);
}

} // namespace

// Started by the test below, in a program of its own on the same X server: pastes what
// the test copied and writes the pasted text object's text (UTF-8) to a file.
TEST(DesignerClipboardHelper, PasteWhatTheOtherProgramCopied)
{
    const char* out = getenv("TALO_DESIGNER_PASTE_OUT");
    if (!out) GTEST_SKIP() << "only runs as the helper program";
    ASSERT_STREQ(plat::CurrentBackend().Name(), "x11");
    TrptReport report(nullptr);
    (new TrptReportPage(&report))->SetName("Page1");
    TtestDesignerWindow window(&report);
    window.ShowPage(0);
    const long long deadline = NowMs() + 10000;
    while (!window.DesignClipboard.PasteAvailable() && NowMs() < deadline) Pump();
    window.DesignClipboard.Paste();
    auto* memo = dynamic_cast<TrptMemoView*>(report.FindObject("Memo1"));
    ASSERT_TRUE(memo);
    std::ofstream(out, std::ios::binary) << WideToUtf8(memo->GetText());
}

TEST(DesignerClipboardX11, AChineseTextObjectTravelsToAnotherProgram)
{
    // Declared first, the server goes after the back end that talks to it.
    plat::test::XServer server;
    if (!server.Installed()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(server.Start()) << server.Why();
    struct BackendScope {
        std::unique_ptr<plat::Backend> previous;
        ~BackendScope() { plat::SetBackend(std::move(previous)); }
    } scope{plat::SetBackend(std::make_unique<plat::X11Backend>(server.Display().c_str()))};

    TrptReport report(nullptr);
    (new TrptReportPage(&report))->SetName("Page1");
    auto* memo = new TrptMemoView(report.GetPages(0));
    memo->SetName("Memo1");
    memo->SetBounds(20, 30, 200, 40);
    memo->SetText(kText);
    TtestDesignerWindow window(&report);
    window.ShowPage(0);
    window.Select({memo});
    window.DesignClipboard.Copy();
    for (long long until = NowMs() + 200; NowMs() < until;) Pump();   // the X server learns who owns it

    const std::string out = std::filesystem::temp_directory_path() / ("talo-paste-" + std::to_string(getpid()));
    const pid_t helper = fork();
    if (helper == 0) {
        setenv("DISPLAY", server.Display().c_str(), 1);
        setenv("TALO_BACKEND", "x11", 1);
        setenv("TALO_DESIGNER_PASTE_OUT", out.c_str(), 1);
        execl("/proc/self/exe", "designer_tests", "--gtest_filter=DesignerClipboardHelper.*",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(helper, 0);
    // The helper's paste asks this program for the text: it is served while it waits.
    int status = 0;
    const long long deadline = NowMs() + 60000;
    pid_t done = 0;
    while ((done = waitpid(helper, &status, WNOHANG)) == 0 && NowMs() < deadline) Pump();
    if (done == 0) {
        kill(helper, SIGKILL);
        waitpid(helper, &status, 0);
    }
    ASSERT_TRUE(done == helper && WIFEXITED(status)) << "the helper did not finish";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::ifstream in(out, std::ios::binary);
    const std::string pasted((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(out);
    EXPECT_EQ(pasted, WideToUtf8(memo->GetText()));
}
