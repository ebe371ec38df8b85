// Writing the report settings back: a copies value that is no whole number is refused
// before anything changes, the printer rows, the inheritance steps in their order (the
// selection reset, detach or inherit, the reload even when that fails) with the values
// shown written after them, and a password known only in its stored form kept.
#include "designer/window/rptReportSettings.h"

#include "platform/core/Exceptions.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/devices/Printers.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"
#include "platform/testmain/TempDir.h"
#include "platform/ui/testing/TestRobot.h"
#include "report/rptBands.h"
#include "report/rptDesign.h"
#include "report/rptMemoView.h"
#include "report/rptOptions.h"
#include "report/rptPages.h"
#include "report/rptPrinter.h"
#include "report/rptReport.h"
#include "report/rptResources.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace plat::test;

namespace {

// A designer without a window that writes down the steps it is asked for, with what the
// report held at each.
class TReportSettingsDesigner : public TrptCustomDesigner {
public:
    explicit TReportSettingsDesigner(TrptReport* Report) : TrptCustomDesigner(nullptr, Report, false) {}

    TStrings* GetCode() override { return nullptr; }
    String EditExpression(const String& Expr) override { return Expr; }
    void ResetSelection() override { Steps.push_back("reset"); }
    void ReloadPages(Integer) override {}
    void ReloadReport() override
    {
        TrptReport* report = GetReport();
        Steps.push_back("reload parent=" + report->GetParentReport() + " name=" + report->GetReportOptions()->GetName() +
                        (report->FindObject("BaseMemo") ? " +BaseMemo" : "") +
                        (report->FindObject("OwnMemo") ? " +OwnMemo" : ""));
    }
    void UpdateDataTree() override {}
    void UpdatePage() override {}

    std::vector<String> Steps;
};

// A report page named Page1 whose title holds one text object.
void ReportSettingsPage(TrptReport& Report, const char* Memo)
{
    auto* page = new TrptReportPage(&Report);
    page->SetName("Page1");
    auto* title = new TrptReportTitle(page);
    title->SetName(String(Memo) + "Title");
    title->SetBounds(0, 0, 300, 40);
    auto* memo = new TrptMemoView(title);
    memo->SetName(Memo);
    memo->SetBounds(0, 0, 90, 18);
}

class ReportSettings : public testing::Test {
protected:
    ReportSettings()
    {
        // Errors are collected, not shown.
        for (TrptReport* r : {&report, &base}) r->GetEngineOptions()->SetNewSilentMode(simSilent);
        ReportSettingsPage(base, "BaseMemo");
        base.GetReportOptions()->SetName("Base report");
        base.SaveToFile(BaseFile());

        ReportSettingsPage(report, "OwnMemo");
        TrptPrintOptions* print = report.GetPrintOptions();
        print->SetPrinter("Kitchen");
        print->SetCopies(3);
        print->SetCollate(false);
        TrptReportOptions* options = report.GetReportOptions();
        options->SetName("Own report");
        options->SetAuthor("Li");
        options->SetVersionMajor("1");
    }
    ~ReportSettings() override { rptInheritClashPrompt = savedPrompt; }

    String BaseFile() const { return dir.File("base.ru3"); }
    // The settings as shown, with the descriptive values typed anew.
    TrptReportSettingsValues Edited()
    {
        TrptReportSettingsValues v = rptReadReportSettings(&report);
        v.Collate = true;
        v.DoublePass = true;
        v.Password = "secret";
        v.Name = "Typed name";
        v.Author = "Wang";
        v.Description = "Line one\r\nLine two";
        v.VersionMajor = "2";
        v.VersionBuild = "17";
        return v;
    }

    PlatformScope platform;
    TempDir dir{"report-settings"};
    TrptReport base{nullptr};
    TrptReport report{nullptr};
    TReportSettingsDesigner designer{&report};
    std::function<TrptInheritClash()> savedPrompt = rptInheritClashPrompt;
};

} // namespace

TEST_F(ReportSettings, CopiesAreStoredAsTheIntegerTyped)
{
    const struct {
        const char* text;
        Integer copies;
    } cases[] = {{"5", 5}, {"0", 0}, {"-2", -2}, {" 7", 7}, {"4 ", 4}, {"9999", 9999}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TrptReportSettingsValues v = Edited();
        v.Copies = c.text;
        rptApplyReportSettings(&designer, v);
        EXPECT_EQ(report.GetPrintOptions()->GetCopies(), c.copies);
    }
}

TEST_F(ReportSettings, ACopiesValueThatIsNoIntegerIsRefusedBeforeAnythingChanges)
{
    // Nor is more copies than a print run makes.
    for (const char* copies : {"2x", "", "1.5", "two", "1,000", "10000", "2147483647"}) {
        SCOPED_TRACE(copies);
        TrptReportSettingsValues v = Edited();
        v.Printer = GetResources()->Get("prDefault");
        v.Copies = copies;
        v.Inherit = TrptInheritChoice::Inherit;
        v.BaseReport = BaseFile();
        try {
            rptApplyReportSettings(&designer, v);
            ADD_FAILURE() << "accepted";
        } catch (const EConvertError& e) {
            EXPECT_NE(e.Message().find(GetResourceString(4703)), String::npos) << e.Message();
        }
        EXPECT_EQ(report.GetPrintOptions()->GetPrinter(), "Kitchen");
        EXPECT_FALSE(report.GetPrintOptions()->GetCollate());
        EXPECT_EQ(report.GetPrintOptions()->GetCopies(), 3);
        EXPECT_FALSE(report.GetEngineOptions()->GetDoublePass());
        EXPECT_EQ(report.GetReportOptions()->GetPassword(), "");
        EXPECT_EQ(report.GetParentReport(), "");
        EXPECT_EQ(report.GetReportOptions()->GetName(), "Own report");
        EXPECT_TRUE(designer.Steps.empty());
    }
    TrptReportSettingsValues v = Edited();
    v.Copies = "4";
    rptApplyReportSettings(&designer, v);
    EXPECT_EQ(report.GetPrintOptions()->GetCopies(), 4);
    EXPECT_TRUE(report.GetPrintOptions()->GetCollate());
    EXPECT_TRUE(report.GetEngineOptions()->GetDoublePass());
    EXPECT_EQ(report.GetReportOptions()->GetPassword(), "secret");
    EXPECT_EQ(report.GetReportOptions()->GetAuthor(), "Wang");
    EXPECT_EQ(report.GetReportOptions()->GetVersionBuild(), "17");
    EXPECT_EQ(Trim(report.GetReportOptions()->GetDescription()->GetText()), "Line one\r\nLine two");
    EXPECT_TRUE(designer.Steps.empty());   // the inheritance left alone
}

TEST_F(ReportSettings, ThePrinterRowsStartWithTheDefaultAndNameThePorts)
{
    plat::InstallRecordingPrinter("Laser");
    FreePrinters();
    const std::vector<TrptPrinterRow> rows = rptPrinterRows();
    const String defaultText = GetResources()->Get("prDefault");
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0].Name, defaultText);
    EXPECT_EQ(rows[0].Text, defaultText);
    const Integer laser = rptFindPrinterRow(rows, "LASER");
    ASSERT_GT(laser, 0);
    EXPECT_EQ(rows[size_t(laser)].Name, "Laser");
    EXPECT_EQ(rows[size_t(laser)].Text, "Laser " + GetResources()->Get("rePrnOnPort") + " REC:");
    EXPECT_EQ(rptFindPrinterRow(rows, "Kitchen"), -1);
    EXPECT_EQ(rptFindPrinterRow(rows, defaultText), 0);

    // The default row stores its own text; no row chosen keeps the stored printer.
    TrptReportSettingsValues v = Edited();
    v.Printer = String();
    rptApplyReportSettings(&designer, v);
    EXPECT_EQ(report.GetPrintOptions()->GetPrinter(), "Kitchen");
    v.Printer = rows[0].Name;
    rptApplyReportSettings(&designer, v);
    EXPECT_EQ(report.GetPrintOptions()->GetPrinter(), defaultText);
    EXPECT_EQ(rptFindPrinterRow(rows, rptReadReportSettings(&report).Printer), 0);
    FreePrinters();
    plat::RemoveRecordingPrinters();
}

TEST_F(ReportSettings, InheritingResetsTheSelectionInheritsReloadsAndThenWritesTheTypedValues)
{
    TrptReportSettingsValues v = Edited();
    v.Inherit = TrptInheritChoice::Inherit;
    v.BaseReport = BaseFile();
    rptApplyReportSettings(&designer, v);
    // At the reload the report inherits with its own object kept; the values shown come
    // after.
    EXPECT_EQ(designer.Steps, (std::vector<String>{"reset", "reload parent=" + BaseFile() +
                                                                 " name=Own report +BaseMemo +OwnMemo"}));
    EXPECT_EQ(report.GetParentReport(), BaseFile());
    EXPECT_EQ(report.GetReportOptions()->GetName(), "Typed name");
    EXPECT_TRUE(report.GetPrintOptions()->GetCollate());
    EXPECT_TRUE(report.GetEngineOptions()->GetDoublePass());
    EXPECT_EQ(report.GetReportOptions()->GetPassword(), "secret");

    designer.Steps.clear();
    v = Edited();
    v.Inherit = TrptInheritChoice::Detach;
    rptApplyReportSettings(&designer, v);
    EXPECT_EQ(designer.Steps, (std::vector<String>{"reset", "reload parent= name=Typed name +BaseMemo +OwnMemo"}));
    EXPECT_EQ(report.GetParentReport(), "");
    EXPECT_FALSE(report.FindObject("BaseMemo")->IsAncestor());
}

TEST_F(ReportSettings, InheritWithoutATemplateAndACancelledClashStillResetAndReload)
{
    struct Case {
        const char* Title;
        bool WithBase;
        bool Clash;
        String Reloaded;   // what the report held at the reload
    };
    // A cancelled clash question leaves the report's content as it was (the runtime keeps
    // the base report's name).
    for (const Case& c : {Case{"no template chosen", false, false, "reload parent= name=Own report +OwnMemo"},
                          Case{"clash question cancelled", true, true,
                               "reload parent=" + BaseFile() + " name=Own report +BaseMemo"}}) {
        SCOPED_TRACE(c.Title);
        designer.Steps.clear();
        bool asked = false;
        rptInheritClashPrompt = [&] {
            asked = true;
            return TrptInheritClash::Cancel;
        };
        if (c.Clash) report.FindObject("OwnMemo")->SetName("BaseMemo");
        TrptReportSettingsValues v = Edited();
        v.Inherit = TrptInheritChoice::Inherit;
        v.BaseReport = c.WithBase ? BaseFile() : String();
        rptApplyReportSettings(&designer, v);
        EXPECT_EQ(asked, c.Clash);
        EXPECT_EQ(designer.Steps, (std::vector<String>{"reset", c.Reloaded}));
        EXPECT_FALSE(report.FindObject("BaseMemo") && report.FindObject("BaseMemo")->IsAncestor());
        EXPECT_EQ(report.GetReportOptions()->GetName(), "Typed name");
        report.GetReportOptions()->SetName("Own report");
    }
}

TEST_F(ReportSettings, ABaseReportThatDoesNotReadIsReportedAfterTheReloadAndTheDescriptionStays)
{
    std::ofstream(plat::NativePath(dir.File("broken.ru3")), std::ios::binary) << "<TrptReport <<";
    TrptReportSettingsValues v = Edited();
    v.Inherit = TrptInheritChoice::Inherit;
    v.BaseReport = dir.File("broken.ru3");
    try {
        rptApplyReportSettings(&designer, v);
        ADD_FAILURE() << "accepted";
    } catch (const Exception& e) {
        EXPECT_NE(e.Message().find("broken.ru3"), String::npos) << e.Message();
    }
    ASSERT_EQ(designer.Steps.size(), 2u);
    EXPECT_EQ(designer.Steps[0], "reset");
    EXPECT_EQ(designer.Steps[1].substr(0, 6), "reload");
    EXPECT_EQ(report.GetReportOptions()->GetName(), "Own report");
    EXPECT_TRUE(report.GetPrintOptions()->GetCollate());   // the options are written
    EXPECT_EQ(report.GetReportOptions()->GetPassword(), "secret");
}

TEST_F(ReportSettings, APasswordKnownOnlyInItsStoredFormStaysAndATypedOneReplacesIt)
{
    // Read back as the designer reads its undo snapshots, without the password question:
    // only the stored form of the password is known.
    report.GetReportOptions()->SetPassword("guarded");
    report.SaveToFile(dir.File("guarded.ru3"));
    TrptReport loaded(nullptr);
    loaded.GetEngineOptions()->SetNewSilentMode(simSilent);
    loaded.Reloading = true;
    ASSERT_TRUE(loaded.LoadFromFile(dir.File("guarded.ru3")));
    loaded.Reloading = false;
    ASSERT_TRUE(loaded.GetReportOptions()->HasPassword());
    TReportSettingsDesigner loadedDesigner(&loaded);

    TrptReportSettingsValues v = rptReadReportSettings(&loaded);
    EXPECT_EQ(v.Password, "");
    rptApplyReportSettings(&loadedDesigner, v);
    EXPECT_TRUE(loaded.GetReportOptions()->HasPassword());

    v.Password = "new";
    rptApplyReportSettings(&loadedDesigner, v);
    EXPECT_EQ(loaded.GetReportOptions()->GetPassword(), "new");
}

TEST_F(ReportSettings, ThePictureGoesBackOnlyWithTheOtherValues)
{
    TrptReportSettingsValues v = Edited();
    TBitmap bitmap;
    bitmap.SetSize(10, 8);
    v.Picture->SetBitmap(&bitmap);
    EXPECT_EQ(report.GetReportOptions()->GetPicture()->GetGraphic(), nullptr);
    rptApplyReportSettings(&designer, v);
    ASSERT_NE(report.GetReportOptions()->GetPicture()->GetGraphic(), nullptr);
    EXPECT_EQ(report.GetReportOptions()->GetPicture()->GetWidth(), 10);
    EXPECT_EQ(rptReadReportSettings(&report).Picture->GetHeight(), 8);
}
