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
//     screen reset, 200 times;
// (d) checkout to estimate: a 10-line sale paid (F12, Enter in the checkout dialog with
//     the estimate chosen), from the Enter that pays until the estimate's PDF is closed,
//     and until the screen is ready for the next sale; beside it the floor: the estimate's
//     texts as it printed them (in their faces) and its EAN-13 symbol drawn on a cairo PDF
//     surface written to a file, thirty times in a row, and once after each checkout, in
//     the state a sale leaves the process in; and, lower still, its template's texts in
//     one face (no second face nor fallback face in the PDF). Measured headless, then on a
//     private X server by a second run of this program (bench_sale checkout <application
//     folder>, with the X back end);
// (e) the same checkouts (headless) once 10,000 sales of the day are saved, beside those
//     of the day's first sales.
#include "app/DemoDatabase.h"
#include "app/UnitOfCurrSale.h"
#include "app/UnitOfPubDB.h"
#include "app/UnitOfPubFunc.h"
#include "bench/Articles.h"
#include "bench/Bench.h"
#include "controls/UiLabel.h"
#include "grid/control/GDGrid.h"
#include "platform/core/DateTime.h"
#include "platform/core/FileUtils.h"
#include "platform/core/LargeBuffers.h"
#include "platform/data/ADODB.h"
#include "platform/devices/Network.h"
#include "platform/rtti/Modules.h"
#include "platform/ui/Backend.h"
#include "app/Base64.h"
#include "app/UnitOfJieZhang.h"
#include "platform/core/CodePage.h"
#include "platform/core/Strings.h"
#include "platform/ui/testing/XServer.h"
#include "barcode/EanKod.h"
#include "barcode/rptBkBarcodeObject.h"
#include "report/rptBands.h"
#include "report/rptMemoView.h"
#include "report/rptPages.h"
#include "report/rptPreviewPages.h"
#include "report/rptReport.h"
#include "report/rptWideStrings.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A quick run (bench/Bench.h) scans and saves a few sales of a small article master.
const int kArticles = bench::Size(100000, 1000);
const int kScans = bench::Size(1000, 40);
// The lines of a held sale, and the lines a sale has before its scans are measured.
const int kSaleLines = bench::Size(50, 10);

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

// The floor of a checkout's estimate: its texts and an EAN-13 symbol (95 modules and its
// digits) drawn with cairo and pango on an A4 PDF surface written to a file. Made from the
// template (its texts, expressions filled with a sample value, the line band ten times, all
// in one face and size), or from the page the last estimate printed (the texts it printed,
// articles' names in their own scripts, in the face its PDF embeds at each text's size and
// weight; its symbol's code).
class DirectEstimate {
public:
    DirectEstimate(TrptReport* Report, const std::string& File) : file_(File)
    {
        // The bands one under the other as a prepared page shows them, the lines ten times.
        Extended top = 0;
        for (Integer i = 0; i < Report->GetAllObjects()->Count(); ++i) {
            auto* band = dynamic_cast<TrptBand*>(static_cast<TrptComponent*>(Report->GetAllObjects()->Get(i)));
            if (!band)
                continue;
            const Integer times = dynamic_cast<TrptMasterData*>(band) ? 10 : 1;
            for (Integer k = 0; k < times; ++k) {
                for (Integer c = 0; c < band->ChildCount(); ++c) {
                    TrptComponent* obj = band->Child(c);
                    const Extended x = obj->GetLeft() + 37.8, y = top + obj->GetTop() + 37.8;
                    if (auto* memo = dynamic_cast<TrptMemoView*>(obj)) {
                        const std::string text = WideToUtf8(memo->GetMemo()->GetText());
                        texts_.push_back({x, y, obj->GetWidth(), obj->GetHeight(),
                                          std::regex_replace(text, std::regex("\\[[^\\]]*\\]"), "12.50"),
                                          "Liberation Sans 10"});
                    } else {
                        barcode_ = {x, y, obj->GetWidth(), obj->GetHeight(), "2000001012345", ""};
                    }
                }
                top += band->GetHeight();
            }
        }
    }

    // The estimate the report printed last, as its first prepared page holds it.
    static DirectEstimate Printed(TrptReport* Report, const std::string& File)
    {
        DirectEstimate estimate(File);
        TrptReportPage* page = Report->GetPreviewPages()->BuildPage(0);
        auto visit = [&](auto& self, TrptComponent* obj) -> void {
            const Extended x = obj->GetAbsLeft() + 37.8, y = obj->GetAbsTop() + 37.8;
            if (auto* memo = dynamic_cast<TrptMemoView*>(obj); memo && memo->GetVisible()) {
                TFont* font = memo->GetFont();
                String text = WideToUtf8(memo->GetMemo()->GetText());
                while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
                    text.pop_back();
                estimate.texts_.push_back({x, y, obj->GetWidth(), obj->GetHeight(), text,
                                           "Liberation Sans" + String(font->GetStyle().Contains(fsBold) ? " Bold " : " ") +
                                               std::to_string(font->GetSize())});
            } else if (auto* code = dynamic_cast<TrptBkBarcodeObject*>(obj); code && code->GetVisible()) {
                estimate.barcode_ = {x, y, obj->GetWidth(), obj->GetHeight(), code->GetBarcode()->GetBarCode(), ""};
            }
            for (Integer i = 0; i < obj->ChildCount(); ++i)
                self(self, obj->Child(i));
        };
        visit(visit, page);
        return estimate;
    }

    void Write()
    {
        cairo_surface_t* surface = cairo_pdf_surface_create(file_.c_str(), 595.28, 841.89);
        cairo_t* cr = cairo_create(surface);
        cairo_scale(cr, 0.75, 0.75);   // page pixels at 96 per inch
        PangoLayout* layout = pango_cairo_create_layout(cr);
        PangoFontDescription* font = pango_font_description_from_string("Liberation Sans 10");
        pango_layout_set_font_description(layout, font);
        cairo_set_source_rgb(cr, 0, 0, 0);
        std::string face = "Liberation Sans 10";
        for (const Text& t : texts_) {
            if (t.font != face) {
                face = t.font;
                PangoFontDescription* desc = pango_font_description_from_string(face.c_str());
                pango_layout_set_font_description(layout, desc);
                pango_font_description_free(desc);
            }
            cairo_save(cr);
            cairo_rectangle(cr, t.x, t.y, t.w, t.h);
            cairo_clip(cr);
            pango_layout_set_text(layout, t.text.data(), int(t.text.size()));
            cairo_move_to(cr, t.x + 2, t.y + 1);
            pango_cairo_show_layout(cr, layout);
            cairo_restore(cr);
        }
        // EAN-13: guards, six digits by their left sets, centre guard, six by the right set.
        static const char* const left[10] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                                             "0110001", "0101111", "0111011", "0110111", "0001011"};
        std::string modules = "101";
        for (int i = 1; i <= 6; ++i) modules += left[barcode_.text[size_t(i)] - '0'];
        modules += "01010";
        for (int i = 7; i <= 12; ++i) {
            std::string m = left[barcode_.text[size_t(i)] - '0'];
            for (char& c : m) c = c == '0' ? '1' : '0';
            modules += m;
        }
        modules += "101";
        const double module = barcode_.w / 113;
        for (size_t i = 0; i < modules.size(); ++i)
            if (modules[i] == '1') cairo_rectangle(cr, barcode_.x + (11 + double(i)) * module, barcode_.y, module, barcode_.h - 14);
        cairo_fill(cr);
        if (face != "Liberation Sans 10")
            pango_layout_set_font_description(layout, font);
        pango_layout_set_text(layout, barcode_.text.data(), int(barcode_.text.size()));
        cairo_move_to(cr, barcode_.x + 11 * module, barcode_.y + barcode_.h - 14);
        pango_cairo_show_layout(cr, layout);
        pango_font_description_free(font);
        g_object_unref(layout);
        cairo_destroy(cr);
        cairo_surface_finish(surface);
        cairo_surface_destroy(surface);
    }

private:
    explicit DirectEstimate(const std::string& File) : file_(File) {}

    struct Text {
        Extended x, y, w, h;
        std::string text;
        std::string font;   // a pango font description
    };
    std::string file_;
    std::vector<Text> texts_;
    Text barcode_{};
};

// Checkouts of 10-line sales with the estimate printed on the PDF printer, the articles
// from the scan order's first, one after another: from the Enter that pays in the checkout
// dialog until the estimate's PDF is closed (the report's end of printing) and until the
// screen is idle for the next sale. The first checkout warms up and is not timed;
// afterEach runs after every checkout, the first too, outside the times.
struct CheckoutTimes {
    std::vector<double> toPdf, toIdle;
};
CheckoutTimes Checkouts(TFormOfCurrSale* screen, const std::vector<int>& order, size_t first, int timed,
                        const std::function<void(int sale)>& afterEach = {})
{
    double enter = 0, closed = 0;
    const TMessageEvent previous = Application->OnMessage;
    Application->OnMessage = TMessageEvent([&](TMsg& msg, bool&) {
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_RETURN && dynamic_cast<TFormOfJieZhang*>(Screen->GetActiveForm()))
            enter = bench::Now();
    });
    screen->rptReport1->OnProgressStop = [&](TrptReport*, TrptProgressType kind, Integer) {
        if (kind == ptPrinting) closed = bench::Now();
    };
    CheckoutTimes times;
    for (int sale = 0; sale <= timed; ++sale) {
        for (size_t i = 0; i < 10; ++i)
            Scan(bench::Barcode(order[(first + size_t(sale) * 10 + i) % size_t(kArticles)]));
        enter = closed = 0;
        Key(VK_F12);
        Key(VK_F2);       // the cash field
        Key(VK_RETURN);   // the cash is the amount due: paid
        Idle();
        const double idle = bench::Now();
        if (enter == 0 || closed == 0 || screen->UpperGrid->GetRows() != 0) {
            std::fprintf(stderr, "the checkout did not print its estimate\n");
            std::exit(1);
        }
        if (sale > 0) {
            times.toPdf.push_back(closed - enter);
            times.toIdle.push_back(idle - enter);
        }
        if (afterEach)
            afterEach(sale);
    }
    screen->rptReport1->OnProgressStop = nullptr;
    Application->OnMessage = previous;
    return times;
}

const int kCheckouts = bench::Size(30, 2);

// The checkouts beside their floor. The floor is timed twice: in a row, where its code and
// data stay hot from one write to the next, and once after each checkout (the first
// estimate's printed texts), where it starts from what a sale's scans and the till's own
// print leave in the caches, as each checkout does. Answers the time to the PDF closed.
bench::Figure CheckoutToEstimate(TFormOfCurrSale* screen, const std::string& backend, const std::vector<int>& order)
{
    std::vector<double> floorAfterCheckout;
    std::optional<DirectEstimate> printedFirst;
    const CheckoutTimes times = Checkouts(screen, order, 0, kCheckouts, [&](int sale) {
        if (sale == 0) {
            printedFirst.emplace(DirectEstimate::Printed(
                screen->rptReport1, ApplicationState.AppPath + "direct-estimate-after-checkout.pdf"));
            return;
        }
        const double t0 = bench::Now();
        printedFirst->Write();
        floorAfterCheckout.push_back(bench::Now() - t0);
    });
    DirectEstimate fromTemplate(screen->rptReport1, ApplicationState.AppPath + "direct-estimate.pdf");
    DirectEstimate printed =
        DirectEstimate::Printed(screen->rptReport1, ApplicationState.AppPath + "direct-printed-estimate.pdf");
    const bench::Figure templateFloor = bench::Time(kCheckouts, [&] { fromTemplate.Write(); });
    const bench::Figure printedFloor = bench::Time(kCheckouts, [&] { printed.Write(); });
    const bench::Figure toPdf = bench::Summarise(times.toPdf);
    bench::Report("checkout to the estimate PDF closed, " + backend, toPdf,
                  "the estimate as printed, drawn on a cairo PDF surface", printedFloor);
    bench::Report("  the same", toPdf, "the same, each after a checkout", bench::Summarise(floorAfterCheckout));
    bench::Report("  the same", toPdf, "its template's texts in one face", templateFloor);
    bench::Report("  to the screen ready for the next sale", bench::Summarise(times.toIdle));
    return toPdf;
}

// The same checkouts once 10,000 more sales of the day are saved (the numbers that follow
// the one on screen, so that the day's sequence has five digits), beside those of the
// day's first sales: a save settles its number without reading the day's numbers.
void CheckoutAfterAFullDay(TFormOfCurrSale* screen, const std::vector<int>& order, bench::Figure firstSales)
{
    const String next = screen->Label26->GetCaption();
    const String prefix = ApplicationState.PosCode + FormatDateTime("yyyymmdd", Date());
    const Integer from = StrToInt(next.substr(prefix.size()));
    ExecuteSQL("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 9999) "
               "INSERT INTO KV_SALE_MAIN(SSalePOS,SSaleDan,SSaleDate,SSaleMoney,SDanFlag) "
               "SELECT '" + ApplicationState.PosCode + "', '" + prefix + "' || printf('%04d', " + IntToStr(from) +
               " + i), '" + GetDateTimeText(1) + "', 1, 0 FROM n");
    screen->ShowNextDocumentNumber();
    const CheckoutTimes times = Checkouts(screen, order, size_t(kCheckouts + 1) * 10, kCheckouts);
    bench::Report("checkout to the estimate PDF closed, 10,000 sales today", bench::Summarise(times.toPdf),
                  "the day's first sales", firstSales);
}

// The articles in the order the benchmark scans them.
std::vector<int> ScanOrder()
{
    std::mt19937 rng(11);
    std::vector<int> order(kArticles);
    for (int i = 0; i < kArticles; ++i)
        order[size_t(i)] = i + 1;
    std::shuffle(order.begin(), order.end(), rng);
    return order;
}

// The application folder's database and settings in use; false when it does not open.
bool UseAppDir(const String& appDir)
{
    plat::SetApplicationDir(appDir);
    ApplicationState.AppPath = appDir;
    plat::SetLocalHostOverride(plat::LocalHostOverride{"bench", {"10.1.1.1"}});
    if (!ConnectDB()) {
        std::fprintf(stderr, "the benchmark database does not open\n");
        return false;
    }
    return true;
}

// bench_sale checkout <folder>: the checkouts alone, in the application folder a full run
// made, on the back end the environment names.
int CheckoutOnly(const std::string& dir)
{
    plat::StartModules();
    if (!UseAppDir(dir + "/"))
        return 1;
    auto* screen = new TFormOfCurrSale(Application);
    screen->Show();
    Idle();
    CheckoutToEstimate(screen, "on X", ScanOrder());
    delete screen;
    FreeDBConnection();
    plat::StopModules();
    return 0;
}

// The checkouts again on a private X server, by this program run with the X back end.
// False when the run failed.
bool CheckoutOnX(const char* self, const std::string& dir)
{
    plat::test::XServer server;
    if (!server.Start()) {
        std::printf("checkout on X: skipped (%s)\n", server.Why().c_str());
        return true;
    }
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("DISPLAY", server.Display().c_str(), 1);
        setenv("TALO_BACKEND", "x11", 1);
        execl(self, self, "checkout", dir.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return true;
    std::fprintf(stderr, "checkout on X: the run failed\n");
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    // The heap as the till keeps it.
    plat::UseHugePagesForHeap();
    if (argc == 3 && std::string(argv[1]) == "checkout")
        return CheckoutOnly(argv[2]);
    setenv("TALO_BACKEND", "headless", 0);
    plat::StartModules();
    const fs::path dir = fs::temp_directory_path() / ("talo-bench-sale-" + std::to_string(getpid()));
    fs::create_directories(dir / "Data");
    fs::create_directories(dir / "App_Ini");
    const String appDir = dir.string() + "/";
    plat::SetApplicationDir(appDir);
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
    // Estimates on the PDF printer, on A4; a checkout prints the estimate (no fiscal
    // ticket) and Enter in its cash field pays the amount due.
    std::ofstream(dir / "App_Ini" / "SysSet.Conf")
        << "[FrontPrint1]\r\nPrintCount=FISCAL\r\n[FrontPrint2]\r\nPrintCount=Com1\r\n[FrontPrint3]\r\nPrintCount=PDF\r\n"
           "[FrontPrint4]\r\nPrintCount=1\r\n[DefaultJieSuanPiaoFlag]\r\nJieSuanPiaoFlag=0\r\n"
           "[DefaultJieSuanMoneyFlag]\r\nJieSuanMoneyFlag=1\r\n";
    // The estimate templates of the application folder (scripts/bench runs in build-bench/).
    fs::create_directories(dir / "App_Report");
    for (const char* name : {"SaleDan.ru3", "SaleDanSmall.ru3"})
        fs::copy_file(fs::path("talo/App_Report") / name, dir / "App_Report" / name);
    if (!UseAppDir(appDir))
        return 1;
    // A terminal code of digits: the estimate's barcode carries it.
    ExecuteSQL("Insert Into KV_FRONTLIST(FIP,FCODE,FNAME) Values('10.1.1.1','01','Bench')");
    // Every price counts as recent: prices set since 2000 are sold.
    ExecuteSQL("Insert Into KV_FU_FRONTINFO(TKey,TKeyValue1,TKeyValue4) Values(2,'0','2000-01-01 00:00:00')");
    ExecuteSQL("Insert Into KV_FU_FRONTINFO(TKey,TKeyValue1) Values(3,'')");

    auto* screen = new TFormOfCurrSale(Application);
    screen->Show();
    Idle();

    const std::vector<int> order = ScanOrder();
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
    const std::ptrdiff_t window = std::min<std::ptrdiff_t>(100, std::ssize(scans) / 2);
    const std::vector<double> first(scans.begin(), scans.begin() + window), last(scans.end() - window, scans.end());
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
        for (int sale = 0; sale < bench::Size(4, 1); ++sale) {
            grid->SetRows(0);
            screen->RecalcTotals();
            Idle();
            for (int i = 0; i < 2 * kSaleLines; ++i) {
                const std::string code = bench::Barcode(order[next++ % size_t(kArticles)]);
                paints = cells = 0;
                const double t0 = bench::Now();
                Scan(code);
                if (i < kSaleLines)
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
    for (int sale = 0; sale < bench::Size(200, 2); ++sale) {
        screen->UpperGrid->SetRows(0);
        screen->RecalcTotals();
        for (int i = 0; i < kSaleLines; ++i)
            Scan(bench::Barcode(order[size_t((sale * kSaleLines + i) % kArticles)]));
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
    const bench::Figure firstSales = CheckoutToEstimate(screen, "headless", order);
    CheckoutAfterAFullDay(screen, order, firstSales);
    delete screen;
    FreeDBConnection();
    const bool onX = CheckoutOnX(argv[0], dir.string());
    fs::remove_all(dir);
    plat::StopModules();
    return onX ? 0 : 1;
}
