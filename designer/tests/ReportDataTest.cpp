// What the report data dialog offers and applies: the datasets available to the report
// (its enabled ones when it has any) sorted by name, without those of another report,
// with their owners while the report is being designed, checked when the report uses
// them; the report's datasets replaced by the checked ones; the connection names with the
// report's own checked whatever the case, and the connection set from the last checked.
#include "designer/window/rptReportData.h"
#include "ConnectionRegistry.h"
#include "platform/core/Registry.h"
#include "platform/testmain/TempRegistry.h"
#include "platform/ui/Forms.h"
#include "platform/ui/testing/TestRobot.h"
#include "report/rptDataSet.h"
#include "report/rptOptions.h"
#include "report/rptReport.h"

#include <gtest/gtest.h>

using namespace plat::test;

namespace {

class ReportDataRows : public testing::Test {
protected:
    void SetUp() override
    {
        report.CheckDataPage();
        other.CheckDataPage();
        module->SetName("Module1");
        articles = AddDataSet(report.FindObject("Data"), "ArticleTable", "Articles");
        sales = AddDataSet(module.get(), "SalesTable", "Sales");
        cash = AddDataSet(nullptr, "CashTable", "Cash");
        stock = AddDataSet(other.FindObject("Data"), "StockTable", "Stock");
        report.GetDataSets()->AddDataSet(articles);
    }
    void TearDown() override { delete cash; }

    TrptUserDataSet* AddDataSet(TComponent* Owner, const String& Name, const String& UserName)
    {
        auto* dataSet = new TrptUserDataSet(Owner);
        dataSet->SetName(Name);
        dataSet->SetUserName(UserName);
        return dataSet;
    }

    PlatformScope platform;
    TrptReport report{nullptr};
    TrptReport other{nullptr};
    std::unique_ptr<TDataModule> module = std::make_unique<TDataModule>(nullptr);
    TrptUserDataSet* articles;
    TrptUserDataSet* sales;
    TrptUserDataSet* cash;
    TrptUserDataSet* stock;
};

using Rows = std::vector<TrptReportDataRow>;

TEST_F(ReportDataRows, AvailableDatasetsSortedWithoutThoseOfAnotherReport)
{
    EXPECT_EQ(rptReportDataSetRows(&report),
              (Rows{{"Articles", articles, true}, {"Cash", cash, false}, {"Sales", sales, false}}));

    // The report component edited in the host: module datasets name their owner.
    report.SetDesigning(true);
    EXPECT_EQ(rptReportDataSetRows(&report), (Rows{{"Articles", articles, true},
                                                   {"Cash", cash, false},
                                                   {"Sales  (Module1.SalesTable)", sales, false}}));
    report.SetDesigning(false);

    // Enabled datasets are offered alone, however many the process has, also when the
    // report uses another one (OK then drops it).
    report.GetAllowedDataSets()->AddDataSet(sales);
    report.GetAllowedDataSets()->AddDataSet(cash);
    EXPECT_EQ(rptReportDataSetRows(&report), (Rows{{"Cash", cash, false}, {"Sales", sales, false}}));
    report.GetDataSets()->Clear();
    EXPECT_EQ(rptReportDataSetRows(&report), (Rows{{"Cash", cash, false}, {"Sales", sales, false}}));
}

TEST_F(ReportDataRows, CheckedDatasetsReplaceTheReportsList)
{
    rptApplyReportDataSets(&report, {{"Sales", sales, true}, {"Cash", cash, true}});
    ASSERT_EQ(report.GetDataSets()->GetCount(), 2);
    EXPECT_EQ(report.GetDataSets()->GetItem(0)->GetDataSet(), sales);
    EXPECT_EQ(report.GetDataSets()->GetItem(1)->GetDataSet(), cash);
    EXPECT_EQ(rptReportDataSetRows(&report),
              (Rows{{"Articles", articles, false}, {"Cash", cash, true}, {"Sales", sales, true}}));
    rptApplyReportDataSets(&report, {});
    EXPECT_EQ(report.GetDataSets()->GetCount(), 0);
}

// A template made for the till names the till's datasets, which the designer program does
// not have: they are listed under their names, checked, and a row kept keeps its name.
TEST_F(ReportDataRows, DatasetsTheReportUsesAndTheDesignerCannotOfferStayListed)
{
    auto* missing = static_cast<TrptDataSetItem*>(report.GetDataSets()->Add());
    missing->SetDataSetName("rptDBDataset2");
    ASSERT_EQ(missing->GetDataSet(), nullptr);
    report.GetDataSets()->AddDataSet(stock);   // another report's: never offered, dropped by OK
    const Rows rows{{"Articles", articles, true},
                    {"Cash", cash, false},
                    {"rptDBDataset2", nullptr, true},
                    {"Sales", sales, false}};
    EXPECT_EQ(rptReportDataSetRows(&report), rows);

    // The same with enabled datasets that hold none of them: only the missing name stays.
    report.GetAllowedDataSets()->AddDataSet(cash);
    EXPECT_EQ(rptReportDataSetRows(&report), (Rows{{"Cash", cash, false}, {"rptDBDataset2", nullptr, true}}));
    report.GetAllowedDataSets()->Clear();

    // OK as offered keeps the missing name and drops the other report's dataset.
    Rows checked;
    for (const TrptReportDataRow& row : rows)
        if (row.Checked) checked.push_back(row);
    rptApplyReportDataSets(&report, checked);
    TrptReportDataSets* list = report.GetDataSets();
    ASSERT_EQ(list->GetCount(), 2);
    EXPECT_EQ(list->GetItem(1)->GetDataSet(), nullptr);
    EXPECT_EQ(list->GetItem(1)->GetDataSetName(), "rptDBDataset2");
    EXPECT_EQ(rptReportDataSetRows(&report), rows);

    // Unchecked, it goes.
    rptApplyReportDataSets(&report, {{"Articles", articles, true}});
    EXPECT_EQ(report.GetDataSets()->GetCount(), 1);
}

TEST(ReportDataConnections, TheReportsConnectionIsCheckedAndTheLastCheckedIsTaken)
{
    TempRegistry registry;
    conntest::PutConnection(HKEY_LOCAL_MACHINE, "Shop", "machine");
    conntest::PutConnection(HKEY_CURRENT_USER, "Shop", "user");
    TrptReport report(nullptr);
    report.GetReportOptions()->SetConnectionName("SHOP");
    EXPECT_EQ(rptReportConnectionRows(&report, {"Shop", "Stock", "shop"}),
              (Rows{{"Shop", nullptr, true}, {"Stock", nullptr, false}, {"shop", nullptr, true}}));

    // The name is set, so the report connects through it.
    std::vector<String> found;
    report.OnConnectionFound = [&](TrptReport*, const String& Name, const String& Text) {
        found.push_back(Name + "=" + Text);
    };
    rptApplyReportConnection(&report, {"Stock", "Shop"});
    EXPECT_EQ(report.GetReportOptions()->GetConnectionName(), "Shop");
    EXPECT_EQ(found, (std::vector<String>{"Shop=machine", "Shop=user"}));
    rptApplyReportConnection(&report, {});
    EXPECT_EQ(report.GetReportOptions()->GetConnectionName(), "");
}

} // namespace
