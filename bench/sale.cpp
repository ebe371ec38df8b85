// The sale screen on a database of the till's schema with 100,000 articles, on the
// headless back end:
// (a) scan to line: a random barcode typed into the barcode field and Enter pressed,
//     through the screen's real key handlers, until the loop is idle again (the new line
//     painted); 1,000 scans of different articles, so the sale grows to 1,000 lines;
// (b) the same into a sale of 50 to 99 lines (four sales of 100 lines, the second 50
//     scans of each measured): the time, the line grid's paints and the cells they
//     painted per scan, beside the floor: the article looked up through the SQLite C API
//     and its row drawn directly with cairo and pango;
// (c) saving a sale: a 50-line sale held (head and lines in one transaction) and the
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

#include <cairo.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>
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

// The floor of a scan: the article read by its barcode through the SQLite C API, then
// its line drawn as one grid row (the line grid's column widths and row height) with
// cairo and pango.
class DirectScan {
public:
    DirectScan(const std::string& file, TgdGrid* grid)
    {
        bench::Check(sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr), db_, "open");
        for (Integer c = 1; c <= grid->GetCols(); ++c)
            widths_.push_back(grid->GetColWidths(c));
        width_ = 0;
        for (Integer w : widths_)
            width_ += w;
        height_ = grid->GetDefaultRowHeight();
        surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width_, height_);
        cr_ = cairo_create(surface_);
        layout_ = pango_cairo_create_layout(cr_);
        PangoFontDescription* font = pango_font_description_new();
        pango_font_description_set_family(font, "DejaVu Sans,WenQuanYi Micro Hei");
        pango_font_description_set_absolute_size(font, std::abs(grid->GetFont()->GetHeight()) * PANGO_SCALE);
        pango_layout_set_font_description(layout_, font);
        pango_font_description_free(font);
    }
    ~DirectScan()
    {
        g_object_unref(layout_);
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
        sqlite3_close(db_);
    }

    void Scan(const std::string& code)
    {
        const std::string sql =
            "SELECT * FROM KV_View_GoodListInfo WHERE GBarcode='" + code + "' OR GFuBarCode='" + code + "' LIMIT 1";
        sqlite3_stmt* st = nullptr;
        bench::Check(sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr), db_, "prepare");
        std::vector<std::string> cells;
        if (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                cells.push_back(text ? text : "");
            }
        sqlite3_finalize(st);
        cairo_set_source_rgb(cr_, 1, 1, 1);
        cairo_paint(cr_);
        Integer x = 0;
        for (size_t c = 0; c < widths_.size(); ++c) {
            std::string text = c < cells.size() ? cells[c] : std::string();
            if (!g_utf8_validate(text.data(), gssize(text.size()), nullptr)) {
                gchar* valid = g_utf8_make_valid(text.data(), gssize(text.size()));
                text = valid;
                g_free(valid);
            }
            cairo_save(cr_);
            cairo_rectangle(cr_, x, 0, widths_[c] - 1, height_ - 1);
            cairo_clip(cr_);
            cairo_set_source_rgb(cr_, 0, 0, 0);
            pango_layout_set_text(layout_, text.data(), int(text.size()));
            cairo_move_to(cr_, x + 3, 2);
            pango_cairo_show_layout(cr_, layout_);
            cairo_restore(cr_);
            cairo_rectangle(cr_, x + widths_[c] - 1, 0, 1, height_);
            cairo_fill(cr_);
            x += widths_[c];
        }
        cairo_rectangle(cr_, 0, height_ - 1, width_, 1);
        cairo_fill(cr_);
        cairo_surface_flush(surface_);
    }

private:
    sqlite3* db_ = nullptr;
    std::vector<Integer> widths_;
    Integer width_ = 0, height_ = 0;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
    PangoLayout* layout_ = nullptr;
};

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

    // Into a sale of 50 to 99 lines, counting the line grid's paints and painted cells.
    {
        TgdGrid* grid = screen->UpperGrid;
        Integer paints = 0, cells = 0;
        const TWndMethod previous = grid->WindowProc;
        grid->WindowProc = [&](TMessage& message) {
            if (message.Msg == WM_PAINT)
                ++paints;
            previous(message);
        };
        grid->OnPaintCell = [&](TObject*, Integer, Integer, const TRect&, Integer, bool&) { ++cells; };
        std::vector<double> times, paintCounts, cellCounts;
        size_t next = 0;
        for (int sale = 0; sale < 4; ++sale) {
            grid->SetRows(0);
            screen->RecalcTotals();
            Idle();
            for (int i = 0; i < 100; ++i) {
                const std::string code = bench::Barcode(order[next++ % size_t(kArticles)]);
                paints = cells = 0;
                const double t0 = bench::Now();
                Scan(code);
                if (i < 50)
                    continue;
                times.push_back(bench::Now() - t0);
                paintCounts.push_back(paints);
                cellCounts.push_back(cells);
            }
        }
        grid->OnPaintCell = nullptr;
        grid->WindowProc = previous;
        DirectScan direct((dir / "Data" / "Bench.db").string(), grid);
        size_t k = 0;
        const bench::Figure floor =
            bench::Time(200, [&] { direct.Scan(bench::Barcode(order[k++ % size_t(kArticles)])); });
        const bench::Figure t = bench::Summarise(times);
        std::printf("%-40s median %8.3f ms  p99 %8.3f ms  | lookup + one row drawn directly: median %8.3f ms  "
                    "ratio %6.2f\n",
                    "scan to line, 50-99 lines (200 scans)", t.median * 1e3, bench::Percentile(times, 0.99) * 1e3,
                    floor.median * 1e3, floor.median > 0 ? t.median / floor.median : 0.0);
        std::printf("%-40s median %4.0f paints, %5.0f cells  max %4.0f paints, %5.0f cells\n",
                    "  line grid per scan", bench::Summarise(paintCounts).median, bench::Summarise(cellCounts).median,
                    bench::Percentile(paintCounts, 1.0), bench::Percentile(cellCounts, 1.0));
    }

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
