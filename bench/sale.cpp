// The sale screen on a database of the till's schema with 100,000 articles, on the
// headless back end:
// (a) scan to line: a random barcode typed into the barcode field and Enter pressed,
//     through the screen's real key handlers, until the loop is idle again (the new line
//     painted); 1,000 scans of different articles, so the sale grows to 1,000 lines;
// (b) saving a sale: a 50-line sale held (head and lines in one transaction) and the
//     screen reset, 200 times.
#include "app/DemoDatabase.h"
#include "app/UnitOfCurrSale.h"
#include "app/UnitOfPubDB.h"
#include "app/UnitOfPubFunc.h"
#include "bench/Articles.h"
#include "bench/Bench.h"
#include "grid/control/GDGrid.h"
#include "platform/core/FileUtils.h"
#include "platform/data/ADODB.h"
#include "platform/devices/Network.h"
#include "platform/rtti/Modules.h"
#include "platform/ui/Backend.h"
#include "app/Base64.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

constexpr int kArticles = 100000;
constexpr int kScans = 1000;

void Idle()
{
    Application->ProcessMessages();
}

void Key(Word vk)
{
    plat::InjectKey(vk, true);
    plat::InjectKey(vk, false);
}

void Scan(const std::string& code)
{
    plat::InjectText(code);
    Key(VK_RETURN);
    Idle();
}

}  // namespace

int main()
{
    namespace fs = std::filesystem;
    setenv("TALO_BACKEND", "headless", 0);
    plat::StartModules();
    const fs::path dir = fs::temp_directory_path() / ("talo-bench-sale-" + std::to_string(getpid()));
    fs::create_directories(dir / "Data");
    fs::create_directories(dir / "App_Ini");
    const String appDir = dir.string() + "/";
    plat::SetApplicationDir(appDir);
    ApplicationState.AppPath = appDir;
    plat::SetLocalHostOverride(plat::LocalHostOverride{"bench", {"10.1.1.1"}});
    {
        TADOConnection master(nullptr);
        master.SetConnectionString("Data Source=sqlite:Data");
        master.Execute("CREATE DATABASE Bench");
        TADOConnection setup(nullptr);
        setup.SetConnectionString("Data Source=sqlite:Data;Initial Catalog=Bench");
        setup.Execute(DemoSchemaSql());
    }
    bench::FillArticles((dir / "Data" / "Bench.db").string(), kArticles);
    std::ofstream(dir / "App_Ini" / "DBINI.Conf")
        << "[DBINFO]\r\nSysDBName=" << Base64Encode("sqlite:Data") << "\r\nSysUserName=" << Base64Encode("sa")
        << "\r\nSysPasswd=\r\nSysUseDB=" << Base64Encode("Bench") << "\r\n";
    std::ofstream(dir / "App_Ini" / "SysSet.Conf")
        << "[FrontPrint1]\r\nPrintCount=FISCAL\r\n[FrontPrint2]\r\nPrintCount=Com1\r\n[FrontPrint3]\r\nPrintCount=PDF\r\n"
           "[FrontPrint4]\r\nPrintCount=1\r\n";
    if (!ConnectDB()) {
        std::fprintf(stderr, "the benchmark database does not open\n");
        return 1;
    }
    ExecuteSQL("Insert Into KV_FRONTLIST(FIP,FCODE,FNAME) Values('10.1.1.1','B01','Bench')");
    // Every price counts as recent: prices set since 2000 are sold.
    ExecuteSQL("Insert Into KV_FU_FRONTINFO(TKey,TKeyValue1,TKeyValue4) Values(2,'0','2000-01-01 00:00:00')");
    ExecuteSQL("Insert Into KV_FU_FRONTINFO(TKey,TKeyValue1) Values(3,'')");

    auto* screen = new TFormOfCurrSale(Application);
    screen->Show();
    Idle();

    std::mt19937 rng(11);
    std::vector<int> order(kArticles);
    for (int i = 0; i < kArticles; ++i)
        order[size_t(i)] = i + 1;
    std::shuffle(order.begin(), order.end(), rng);
    std::vector<double> scans;
    for (int i = 0; i < kScans; ++i) {
        const std::string code = bench::Barcode(order[size_t(i)]);
        const double t0 = bench::Now();
        Scan(code);
        scans.push_back(bench::Now() - t0);
    }
    const bench::Figure s = bench::Summarise(scans);
    std::printf("%-40s median %8.3f ms  p99 %8.3f ms  (lines on screen at the end: %d)\n",
                "scan to line (100,000 articles)", s.median * 1e3, bench::Percentile(scans, 0.99) * 1e3,
                screen->UpperGrid->GetRows());
    // The same in the first and the last hundred scans: growth with the lines on screen.
    const std::vector<double> first(scans.begin(), scans.begin() + 100), last(scans.end() - 100, scans.end());
    std::printf("%-40s median %8.3f ms  | last 100: median %8.3f ms\n", "  first 100 scans",
                bench::Summarise(first).median * 1e3, bench::Summarise(last).median * 1e3);

    // Saving: 50 lines held (the supervisor password is empty: the dialog is answered by
    // Enter), then the next sale.
    std::vector<double> saves;
    for (int sale = 0; sale < 200; ++sale) {
        screen->UpperGrid->SetRows(0);
        screen->RecalcTotals();
        for (int i = 0; i < 50; ++i)
            Scan(bench::Barcode(order[size_t((sale * 50 + i) % kArticles)]));
        const double t0 = bench::Now();
        Key(VK_F7);
        Key(VK_RETURN);   // "Cuelgue el documento actual"
        Key(VK_RETURN);   // the supervisor password (none set)
        Idle();
        saves.push_back(bench::Now() - t0);
        if (screen->UpperGrid->GetRows() != 0) {
            std::fprintf(stderr, "the sale was not saved\n");
            return 1;
        }
    }
    bench::Report("hold a 50-line sale and reset the screen", bench::Summarise(saves));
    delete screen;
    FreeDBConnection();
    fs::remove_all(dir);
    plat::StopModules();
    return 0;
}
