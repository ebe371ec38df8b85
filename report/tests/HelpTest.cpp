// The report library's help: the shipped pages cover the topic table, ShowHelp asks the
// platform's HTML help for the page of a window's class (the contents for any other), F1
// in the report's own windows asks for their help whichever control has the focus, and
// without a viewer nothing happens.
#include "HelpPagesScope.h"
#include "ReportBuilder.h"
#include "platform/core/Strings.h"
#include "platform/testmain/TempRegistry.h"
#include "platform/ui/HtmlHelp.h"
#include "report/rptDialog.h"
#include "report/rptDialogComponent.h"
#include "report/rptHelp.h"
#include "report/rptPageSettingsForm.h"
#include "report/rptPreviewControl.h"
#include "report/rptPreviewWindow.h"
#include "report/rptPrintDialog.h"
#include "report/rptPrintDialogModel.h"
#include "report/rptResources.h"
#include "report/rptSearchDialog.h"

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

using namespace plat::test;
using rpttest::HelpAt;

namespace {

std::string ShippedHelpPage(const std::string& name)
{
    std::ifstream in(rpttest::HelpPagesScope::ShippedFolder() + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A prepared report of rows, and the shipped help pages in the application directory.
class ReportHelp : public ReportBuilder {
protected:
    ReportHelp()
    {
        std::vector<std::vector<Variant>> rows;
        for (Integer i = 1; i <= 40; ++i) rows.push_back({Variant("Row " + IntToStr(i))});
        Table("Rows", {"Name"}, rows);
        auto* data = Band<TrptMasterData>("MasterData1", 0, 20);
        data->SetDataSetName("Rows");
        Memo(data, "Name", u"[Rows.\"Name\"]", 0, 18, 0, 120);
        report.GetPreviewOptions()->SetModal(false);
    }
    ~ReportHelp() override { report.SetPreview(nullptr); }

    TempRegistry registry;
    rpttest::HelpPagesScope help;
    std::unique_ptr<TrptPrintDialogModel> printModel;
};

TEST(ReportHelpPages, EveryTopicHasItsPageLinkedFromTheContents)
{
    const std::string contents = ShippedHelpPage("index.htm");
    ASSERT_FALSE(contents.empty());
    EXPECT_EQ(rptHelpTopics().size(), 17u);
    for (const THelpTopic& topic : rptHelpTopics()) {
        SCOPED_TRACE(topic.Page);
        const std::string page = ShippedHelpPage(topic.Page);
        ASSERT_FALSE(page.empty());
        EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
        EXPECT_NE(page.find("href=\"index.htm\""), std::string::npos);
        EXPECT_NE(contents.find(std::string("href=\"") + topic.Page + "\""), std::string::npos);
    }
}

TEST_F(ReportHelp, ShowHelpAsksForThePageOfTheSendersClass)
{
    TrptDialogPage dialogPage(nullptr);
    TrptDialogComponent component(nullptr);
    TrptMemoView memo(nullptr);
    const struct {
        const char* sender;
        TComponent* component;
        const char* page;
    } cases[] = {
        {"dialog page", &dialogPage, "Dialogue_forms.htm"},
        {"dialog component", &component, "Data_access_components.htm"},
        {"a class without a topic", &memo, ""},
        {"nil", nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sender);
        GetResources()->ShowHelp(c.component);
        EXPECT_EQ(help.Asked(), HelpAt(c.page));
    }
}

// F1 in each of the report's windows opens the help contents (none of them has a topic
// of its own); with Ctrl held, or without a viewer, nothing happens.
TEST_F(ReportHelp, F1InTheReportsWindowsOpensTheHelp)
{
    Prepare();
    const struct {
        const char* window;
        std::function<TCustomForm*()> make;
    } cases[] = {
        {"preview window",
         [&] {
             auto* window = new TrptPreviewForm(Application);
             report.SetPreview(window->Preview);
             window->SetupFromReport();
             return window;
         }},
        {"print dialog",
         [&] {
             printModel = std::make_unique<TrptPrintDialogModel>(&report);
             return new TrptPrintDialog(Application, *printModel);
         }},
        {"search dialog", [] { return new TrptSearchDialog(Application); }},
        {"page settings",
         [&] {
             auto* dialog = new TrptPageSettingsForm(Application);
             dialog->Page = page;
             dialog->Report = &report;
             return dialog;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        std::unique_ptr<TCustomForm> window(c.make());
        window->Show();
        RunUntilIdle();
        ASSERT_NE(window->GetActiveControl(), nullptr);
        PressKey(VK_F1);
        EXPECT_EQ(help.Asked(), HelpAt(""));
        EXPECT_TRUE(window->GetVisible());
        PressKey(VK_F1, {ssCtrl});
        EXPECT_TRUE(help.Asked().empty());
        plat::SetHtmlViewer(nullptr);
        PressKey(VK_F1);
        EXPECT_TRUE(help.Asked().empty());
        EXPECT_TRUE(window->GetVisible());
        plat::SetHtmlViewer([](const String&) { return true; });
        report.SetPreview(nullptr);
    }
    report.SetPreview(nullptr);
    EXPECT_TRUE(MessageBoxes().empty());
}

} // namespace
