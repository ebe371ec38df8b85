// HTML help as folders of pages: which page a help file, topic and command lead to, the
// entry handing it to the viewer (recorded) or doing nothing without a viewer, the
// desktop's viewer found on PATH and started on the page, and the application's help
// calls with the active form's own help file, and the Help button of message boxes.
#include "platform/core/FileUtils.h"
#include "platform/core/Strings.h"
#include "platform/devices/Process.h"
#include "platform/testmain/TempDir.h"
#include "platform/testmain/TempRegistry.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/HtmlHelp.h"
#include "platform/ui/testing/TestRobot.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// A help folder "Shop" (for "Shop.chm") with its contents, a topic page and the page of
// context 12, and a folder "Bare" without contents.
class HtmlHelpPages : public testing::Test {
protected:
    HtmlHelpPages()
    {
        for (const char* page : {"Shop/index.htm", "Shop/Sale.htm", "Shop/12.htm", "Bare/Sale.htm", "secret.htm"})
            Write(page);
    }
    ~HtmlHelpPages() override { plat::SetApplicationDir(String()); }

    void Write(const String& name)
    {
        ForceDirectories(ExtractFilePath(dir.File(name)));
        std::ofstream(plat::NativePath(dir.File(name))) << "<html></html>\n";
    }
    // The pages handed to the viewer, by file name relative to the folder.
    std::vector<String> Shown() const
    {
        std::vector<String> pages;
        for (const plat::RecordedEvent& e : plat::test::Recorded("help")) pages.push_back(e.text.substr(dir.PathWithDelim().size()));
        return pages;
    }

    plat::test::TempDir dir{"html-help"};
};

TEST_F(HtmlHelpPages, TheFileTopicAndCommandChooseThePage)
{
    const struct {
        const char* file;   // in the folder
        Cardinal command;
        uintptr_t data;
        const char* page;   // "" for none
    } cases[] = {
        {"Shop.chm::/Sale.htm", HH_DISPLAY_TOC, 0, "Shop/Sale.htm"},
        {"Shop.chm::Sale.htm#total", HH_DISPLAY_TOPIC, 0, "Shop/Sale.htm"},
        {"Shop.chm::/Missing.htm", HH_DISPLAY_TOC, 0, "Shop/index.htm"},
        {"Shop.chm", HH_DISPLAY_TOC, 0, "Shop/index.htm"},
        {"Shop.chm::/Sale.htm", HH_DISPLAY_INDEX, 0, "Shop/index.htm"},
        {"Shop", HH_DISPLAY_TOPIC, 0, "Shop/index.htm"},
        {"Shop.chm", HH_HELP_CONTEXT, 12, "Shop/12.htm"},
        {"Shop.chm", HH_HELP_CONTEXT, 7, "Shop/index.htm"},
        // A topic may not reach out of its folder.
        {"Shop.chm::/../secret.htm", HH_DISPLAY_TOPIC, 0, "Shop/index.htm"},
        {"Shop.chm", HH_CLOSE_ALL, 0, ""},
        {"Bare.chm::/Sale.htm", HH_DISPLAY_TOC, 0, "Bare/Sale.htm"},
        {"Bare.chm::/Missing.htm", HH_DISPLAY_TOC, 0, ""},
        {"Gone.chm", HH_DISPLAY_TOC, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(String(c.file) + " " + IntToStr(Int64(c.command)));
        const String page = plat::HtmlHelpPage(dir.File(c.file), c.command, c.data);
        EXPECT_EQ(page, *c.page ? dir.File(c.page) : String());
    }
    EXPECT_EQ(plat::HtmlHelpPage(String(), HH_DISPLAY_TOC, 0), String());
}

TEST_F(HtmlHelpPages, TheEntryHandsThePageToTheViewerOrDoesNothing)
{
    plat::test::PlatformScope platform;
    std::vector<String> viewed;
    bool accepts = true;
    plat::SetHtmlViewer([&](const String& Page) {
        viewed.push_back(Page);
        return accepts;
    });
    EXPECT_TRUE(plat::HtmlHelp(dir.File("Shop.chm::/Sale.htm"), HH_DISPLAY_TOC, 0));
    EXPECT_EQ(viewed, std::vector<String>{dir.File("Shop/Sale.htm")});
    const auto records = plat::test::Recorded("help");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].details, (std::vector<String>{dir.File("Shop.chm::/Sale.htm"), "1"}));

    // No page: the viewer is not started.
    EXPECT_FALSE(plat::HtmlHelp(dir.File("Gone.chm"), HH_DISPLAY_TOC, 0));
    EXPECT_EQ(viewed.size(), 1u);
    // A viewer that cannot start shows nothing, and nothing is recorded.
    accepts = false;
    EXPECT_FALSE(plat::HtmlHelp(dir.File("Shop.chm"), HH_DISPLAY_TOC, 0));
    EXPECT_EQ(viewed.size(), 2u);
    // Without a viewer nothing happens.
    plat::SetHtmlViewer(nullptr);
    EXPECT_FALSE(plat::FindHtmlViewer());
    EXPECT_FALSE(plat::HtmlHelp(dir.File("Shop.chm"), HH_DISPLAY_TOC, 0));
    EXPECT_EQ(Shown(), std::vector<String>{"Shop/Sale.htm"});
    EXPECT_TRUE(plat::test::MessageBoxes().empty());
}

// The desktop's viewer is xdg-open, else x-www-browser, found in PATH's folders and never
// in the current folder; it is started on the page as one file URL, whatever the topic
// holds (blanks, quotes, a leading dash, backslashes).
TEST_F(HtmlHelpPages, TheDesktopsViewerIsFoundOnThePathAndGetsThePageAsOneWord)
{
    plat::ResetHtmlViewer();
    const String bin = dir.File("bin");
    const String here = dir.File("here");
    ForceDirectories(bin);
    ForceDirectories(here);
    const String opened = dir.File("opened.txt");
    // A viewer that writes its name and each of its arguments on a line.
    const auto tool = [&](const String& folder, const char* name) {
        const std::string file = plat::NativePath(folder + "/" + name);
        std::ofstream(file) << "#!/bin/sh\n{ echo " << name << "; for a in \"$@\"; do echo \"$a\"; done; } > \""
                            << plat::NativePath(opened) << "\"\n";
        chmod(file.c_str(), 0755);
    };
    const auto viewed = [&](const String& file) {
        plat::ClearLaunchedProcesses();
        const plat::THtmlViewer viewer = plat::FindHtmlViewer();
        if (!viewer) return String("(no viewer)");
        const String page = plat::HtmlHelpPage(file, HH_DISPLAY_TOPIC, 0);
        if (!viewer(page) || !plat::WaitForLaunchedProcess(0, 30000)) return String("(not started)");
        std::ifstream in(plat::NativePath(opened));
        std::stringstream text;
        text << in.rdbuf();
        return String(text.str());
    };
    // An empty or relative PATH entry names the current folder: it is passed over.
    const char* const cwd = getcwd(nullptr, 0);
    ASSERT_EQ(chdir(plat::NativePath(here).c_str()), 0);
    tool(here, "xdg-open");
    plat::test::EnvScope path("PATH", ".::here:" + std::string(plat::NativePath(bin)));
    EXPECT_FALSE(plat::FindHtmlViewer());

    Write("Shop Help/index.htm");
    Write("Shop Help/Say \"hi\" --new-window.htm");
    Write("Shop Help/sub/Page.htm");
    const String url = "file://" + String(plat::NativePath(dir.PathWithDelim()));
    tool(bin, "x-www-browser");
    EXPECT_EQ(viewed(dir.File("Shop Help.chm::/Say \"hi\" --new-window.htm")),
              "x-www-browser\n" + url + "Shop%20Help/Say%20%22hi%22%20--new-window.htm\n");
    tool(bin, "xdg-open");
    const struct {
        const char* file;
        const char* page;
    } cases[] = {
        {"Shop Help.chm::/Say \"hi\" --new-window.htm", "Shop%20Help/Say%20%22hi%22%20--new-window.htm"},
        {"Shop Help.chm::sub\\Page.htm", "Shop%20Help/sub/Page.htm"},
        {"Shop Help.chm::\\sub/Page.htm#top", "Shop%20Help/sub/Page.htm"},
        {"Shop Help.chm::/../Shop Help/sub/Page.htm", "Shop%20Help/index.htm"},
        {"Shop Help.chm::/sub/\\..\\..\\secret.htm", "Shop%20Help/index.htm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(viewed(dir.File(c.file)), "xdg-open\n" + url + c.page + "\n");
    }
    EXPECT_EQ(chdir(cwd), 0);
    std::free(const_cast<char*>(cwd));
}

// The application's help calls go to its help file (a bare name lies in the application
// directory), or to the active form's own one.
TEST_F(HtmlHelpPages, TheApplicationsHelpCallsShowItsOrTheActiveFormsFile)
{
    plat::test::PlatformScope platform;
    plat::SetApplicationDir(dir.Path());
    EXPECT_FALSE(Application->HelpContext(12));   // no help file
    Application->SetHelpFile("Shop.chm");
    EXPECT_EQ(Application->GetCurrentHelpFile(), "Shop.chm");
    const struct {
        Integer command, data;
        bool shown;
    } commands[] = {
        {Integer(HELP_CONTEXT), 12, true},  {Integer(HELP_CONTEXTPOPUP), 7, true}, {Integer(HELP_CONTENTS), 0, true},
        {Integer(HELP_FINDER), 0, true},    {Integer(HELP_QUIT), 0, true},         {0x0101 /* HELP_KEY */, 0, false},
    };
    for (const auto& c : commands) EXPECT_EQ(Application->HelpCommand(c.command, c.data), c.shown) << c.command;
    EXPECT_TRUE(Application->HelpJump("Sale"));
    EXPECT_TRUE(Application->HelpJump("Sale.htm"));
    EXPECT_FALSE(Application->HelpJump(""));
    EXPECT_EQ(Shown(), (std::vector<String>{"Shop/12.htm", "Shop/index.htm", "Shop/index.htm", "Shop/index.htm",
                                            "Shop/Sale.htm", "Shop/Sale.htm"}));

    // An active form with a help file of its own (given with its folder) is asked first.
    auto* form = new TForm(Application);
    form->SetHelpFile(dir.File("Bare.chm"));
    form->Show();
    plat::test::RunUntilIdle();
    EXPECT_EQ(Application->GetCurrentHelpFile(), dir.File("Bare.chm"));
    EXPECT_TRUE(Application->HelpJump("Sale"));
    EXPECT_FALSE(Application->HelpContext(12));   // Bare has no page 12 and no contents
    EXPECT_EQ(Shown().back(), "Bare/Sale.htm");
    form->SetHelpFile(String());
    EXPECT_EQ(Application->GetCurrentHelpFile(), "Shop.chm");

    plat::SetHtmlViewer(nullptr);
    EXPECT_FALSE(Application->HelpContext(12));
    delete form;
}

// A message box's Help button shows the page of its help context, in the box's own help
// file when it was given one, and leaves the box open for the answer.
TEST_F(HtmlHelpPages, AMessageBoxsHelpButtonShowsItsContextAndStaysOpen)
{
    plat::test::PlatformScope platform;
    plat::SetApplicationDir(dir.Path());
    Application->SetHelpFile("Bare.chm");
    const auto clickHelpThenOk = [](TCustomForm* box) {
        for (const plat::DialogButtonInfo& b : plat::DialogButtons(box))
            if (b.result == mrNone) plat::test::Click(b.control);
        EXPECT_TRUE(box->GetShowing());
        box->SetModalResult(mrOk);
    };
    plat::test::AnswerNextDialog(clickHelpThenOk);
    EXPECT_EQ(MessageDlgPosHelp("Sold out", mtInformation, {mbOK, mbHelp}, 12, -1, -1, dir.File("Shop.chm")), mrOk);
    EXPECT_EQ(Shown(), (std::vector<String>{"Shop/12.htm"}));
    plat::test::AnswerNextDialog(clickHelpThenOk);   // the application's file has no page 12
    EXPECT_EQ(MessageDlg("Sold out", mtInformation, {mbOK, mbHelp}, 12), mrOk);
    EXPECT_EQ(Shown(), (std::vector<String>{"Shop/12.htm"}));
}

} // namespace
