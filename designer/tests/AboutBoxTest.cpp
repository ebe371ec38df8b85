// The about box: its link labels open through the desktop's shell (an e-mail address as
// a "mailto:" link), rows without an address are left out, Esc closes it, and the version
// line is worded in the interface's language.
#include "OneMemoReport.h"
#include "designer/window/rptAboutBox.h"
#include "platform/devices/Process.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/ui/Messages.h"
#include "platform/testmain/TempRegistry.h"
#include "platform/ui/testing/TestRobot.h"
#include "report/rptResources.h"

#include <gtest/gtest.h>

using namespace plat::test;

namespace {

TEST(AboutBox, LinksOpenThroughTheShell)
{
    PlatformScope platform;
    plat::ClearLaunchedProcesses();
    TrptAboutForm about(nullptr, {"https://till.example/designer", "desk@till.example"});
    EXPECT_EQ(about.WebL->GetTag(), 1);
    EXPECT_EQ(about.MailL->GetTag(), 2);
    AnswerNextDialog([&](TCustomForm*) {
        Click(about.WebL);
        Click(about.MailL);
        PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(about.ShowModal(), mrCancel);
    const std::vector<plat::LaunchRecord> launched = plat::LaunchedProcesses();
    ASSERT_EQ(launched.size(), 2u);
    EXPECT_EQ(launched[0].operation, "open");
    EXPECT_EQ(launched[0].file, "https://till.example/designer");
    EXPECT_EQ(launched[1].file, "mailto:desk@till.example");
}

TEST(AboutBox, RowsWithoutAnAddressAreLeftOut)
{
    PlatformScope platform;
    TrptAboutForm about(nullptr, {"", "desk@till.example"});
    EXPECT_EQ(about.WebL, nullptr);
    ASSERT_NE(about.MailL, nullptr);
    EXPECT_EQ(about.MailL->GetCaption(), "desk@till.example");
}

TEST(AboutBox, TheVersionLineIsInTheInterfacesLanguage)
{
    PlatformScope platform;
    TempRegistry registry;
    TrptReport report(nullptr);
    TrptDesignerForm* window = OpenOneMemoReport(report);
    ASSERT_NE(window, nullptr);
    {
        TrptAboutForm about(window, {"", ""});
        EXPECT_EQ(about.VersionL->GetCaption(), GetResourceString(4721) + " " + report.GetVersion());
        EXPECT_EQ(about.VersionL->GetCaption().find("Version"), String::npos);
    }
    delete report.Designer;
}

} // namespace
