// Reads one file as one of the system's file formats, the way the system reads it, and
// uses what it read: a report template is prepared and its first page drawn, a prepared
// report's pages drawn, a layout applied to a grid that is then painted, barcode settings
// painted. A damaged file must end in an exception of the framework; anything else (an
// abort, a sanitizer report, a hang) is a fault of the reader.
//
//   fuzz_read_file KIND FILE...   reads each FILE as KIND (exit 0: read or refused cleanly)
//   fuzz_read_file seed DIR       writes starting files for every kind into DIR/KIND/
//
// Kinds: form (binary component stream), formtext (its text form), ru3 (report template),
// prepared (prepared report), r2 (second engine's report stream), r2page (a prepared page
// of the second engine), layout (grid layout stream), barcode (barcode settings file),
// variables (report variables file), styles (style file).
//
// Built with TALO_LIBFUZZER (scripts/fuzz), the arguments after KIND are libFuzzer's
// (corpus folders, files to run once, -flags): the libraries start once and libFuzzer
// calls the reader with each input in this process. libFuzzer runs the program again for
// some of its work (-minimize_crash) with its own arguments only; the kind then comes from
// TALO_FUZZ_KIND, which the first run sets.
#include "barcode/EanKod.h"
#include "barcode/EanKodFiles.h"
#include "grid/control/GDGrid.h"
#include "platform/core/Exceptions.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtti/Filer.h"
#include "platform/rtti/Modules.h"
#include "platform/rtti/ObjectText.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Forms.h"
#include "report/rptEngine.h"
#include "report/rptOptions.h"
#include "report/rptPages.h"
#include "report/rptPreviewPages.h"
#include "report/rptReport.h"
#include "report/rptStyles.h"
#include "report/rptVariables.h"
#include "report2/objects/R2_Class.h"
#include "report2/objects/R2_EndPages.h"
#include "report2/objects/R2_Pages.h"
#include "report2/objects/R2_Report.h"
#include "report2/tests/ReportFixture.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>

#ifdef TALO_LIBFUZZER
extern "C" int LLVMFuzzerRunDriver(int* argc, char*** argv, int (*UserCb)(const uint8_t* Data, size_t Size));

// libFuzzer ends the program with exit() from inside its driver, at the end of a run or of
// one of its jobs. The harness is linked with exit() wrapped (-Wl,--wrap=exit), so that the
// libraries stop there before the program's statics are destroyed, as when the till ends.
extern "C" [[noreturn]] void __real_exit(int Status);
extern "C" [[noreturn]] void __wrap_exit(int Status)
{
    if (plat::ModulesStarted())
        plat::StopModules();
    __real_exit(Status);
}
#endif

namespace {

std::string FileBytes(const std::string& Name)
{
    std::ifstream file(Name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void PutBytes(const std::filesystem::path& Name, const std::string& Bytes)
{
    std::filesystem::create_directories(Name.parent_path());
    std::ofstream(Name, std::ios::binary).write(Bytes.data(), std::streamsize(Bytes.size()));
}

std::string StreamBytes(TMemoryStream& Stream)
{
    return std::string(static_cast<const char*>(Stream.Memory()), size_t(Stream.GetSize()));
}

void LoadBytes(TMemoryStream& Stream, const std::string& Bytes)
{
    Stream.Clear();
    if (!Bytes.empty())
        Stream.WriteBuffer(Bytes.data(), Bytes.size());
    Stream.SetPosition(0);
}

// The canvas of a page's size that the readers' results are drawn on, made once: clearing
// a new bitmap costs more than reading most inputs.
TCanvas* SheetCanvas()
{
    static TBitmap* const sheet = [] {
        auto* made = new TBitmap;
        made->SetWidth(400);
        made->SetHeight(300);
        return made;
    }();
    return sheet->GetCanvas();
}

String TempName()
{
    String name;
    GetTempFileName(GetTempPath(), "ean", 0, name);
    return name;
}

// ---- readers -------------------------------------------------------------------------

void ReadForm(const std::string& Bytes)
{
    TMemoryStream stream;
    LoadBytes(stream, Bytes);
    std::unique_ptr<TComponent> read(ReadComponent(&stream, nullptr));
}

void ReadFormText(const std::string& Bytes)
{
    TMemoryStream text, binary;
    LoadBytes(text, Bytes);
    ObjectTextToBinary(&text, &binary);
    binary.SetPosition(0);
    std::unique_ptr<TComponent> read(ReadComponent(&binary, nullptr));
}

void DrawPreparedPages(TrptReport& Report)
{
    auto* pages = static_cast<TrptPreviewPages*>(Report.GetPreviewPages());
    for (Integer i = 0; i < pages->PageCount() && i < 3; ++i)
        pages->RenderPage(i, SheetCanvas(), 0.5, 0.5, 0, 0);
}

// A report of the report engine registers its script engine's classes when it is made,
// which takes longer than reading most files: one report reads every input of a run, as
// the designer's one report reads every template opened in it.
TrptReport& SharedReport()
{
    static TrptReport* const report = [] {
        auto* made = new TrptReport(nullptr);
        made->SetShowProgress(false);
        made->GetEngineOptions()->SetNewSilentMode(simSilent);
        return made;
    }();
    return *report;
}

void ReadTemplate(const std::string& Bytes)
{
    TrptReport& report = SharedReport();
    TMemoryStream stream;
    LoadBytes(stream, Bytes);
    report.LoadFromStream(&stream);
    if (report.PrepareReport())
        DrawPreparedPages(report);
}

void ReadPrepared(const std::string& Bytes)
{
    TrptReport& report = SharedReport();
    TMemoryStream stream;
    LoadBytes(stream, Bytes);
    report.GetPreviewPages()->LoadFromStream(&stream);
    DrawPreparedPages(report);
}

void ReadReport2(const std::string& Bytes)
{
    TR2Report report(nullptr);
    report.ShowProgress = false;
    report.ShowErrorMessages = false;
    TMemoryStream stream;
    LoadBytes(stream, Bytes);
    report.LoadFromStream(&stream);
    report.PrepareReport();
}

void ReadReport2Page(const std::string& Bytes)
{
    TR2Report report(nullptr);
    TR2EndPage page;
    page.InitFromPage(report.GetPages()->AddReportPage(), 0);
    LoadBytes(*page.GetStream(), Bytes);
    page.RestorePage(&report);
    if (TR2ReportPage* restored = page.GetPage())
        for (TR2View* view : restored->GetObjects())
            view->Draw(SheetCanvas());
}

void ReadLayout(const std::string& Bytes)
{
    TgdGrid grid(nullptr);
    grid.SetBounds(0, 0, 400, 300);
    TMemoryStream stream;
    LoadBytes(stream, Bytes);
    grid.LoadFromStream(&stream);
    grid.PaintTo(SheetCanvas()->GetHandle(), 0, 0);
}

void ReadBarcode(const std::string& Bytes)
{
    const String name = TempName();
    PutBytes(name.c_str(), Bytes);
    TEan barcode(nullptr);
    barcode.SetIniFileName(name);
    barcode.SetIniSection("Barcode");
    try {
        LoadBarcodeFromIni(&barcode);
    } catch (...) {
        DeleteFile(name);
        throw;
    }
    DeleteFile(name);
    PaintBarcode(SheetCanvas(), TRect(0, 0, 400, 300), &barcode);
}

void ReadVariables(const std::string& Bytes)
{
    TrptVariables variables;
    TMemoryStream stream;
    LoadBytes(stream, Bytes);
    variables.LoadFromStream(&stream);
}

void ReadStyles(const std::string& Bytes)
{
    TrptStyles styles(&SharedReport());
    TMemoryStream stream;
    LoadBytes(stream, Bytes);
    styles.LoadFromStream(&stream);
    styles.Apply();
}

const std::map<std::string, std::function<void(const std::string&)>> Readers = {
    {"form", ReadForm},         {"formtext", ReadFormText}, {"ru3", ReadTemplate},
    {"prepared", ReadPrepared}, {"r2", ReadReport2},         {"r2page", ReadReport2Page},
    {"layout", ReadLayout},     {"barcode", ReadBarcode},    {"variables", ReadVariables},
    {"styles", ReadStyles},
};

// ---- starting files ------------------------------------------------------------------

void SeedForms(const std::filesystem::path& Dir)
{
    TForm form(nullptr);
    form.SetName("Form1");
    form.SetBounds(10, 10, 300, 200);
    auto* panel = new TPanel(&form);
    panel->SetName("Panel1");
    panel->SetParent(&form);
    panel->SetBounds(0, 0, 300, 40);
    panel->SetCaption("面板");
    auto* button = new TButton(&form);
    button->SetName("Button1");
    button->SetParent(panel);
    button->SetBounds(4, 4, 75, 25);
    auto* list = new TListBox(&form);
    list->SetName("List1");
    list->SetParent(&form);
    list->SetBounds(0, 40, 300, 100);
    list->GetItems()->Add("one");
    list->GetItems()->Add("two");
    auto* edit = new TEdit(&form);
    edit->SetName("Edit1");
    edit->SetParent(&form);
    edit->SetText("1.5");
    TMemoryStream binary, text;
    WriteComponent(&binary, &form);
    PutBytes(Dir / "form" / "form.bin", StreamBytes(binary));
    binary.SetPosition(0);
    ObjectBinaryToText(&binary, &text);
    PutBytes(Dir / "formtext" / "form.txt", StreamBytes(text));
}

void SeedReports(const std::filesystem::path& Dir, const std::filesystem::path& Source)
{
    for (const char* name : {"app/appdir/App_Report/SaleDanSmall.ru3", "report/tests/data/dot-matrix.ru3"}) {
        const std::string bytes = FileBytes((Source / name).string());
        const std::string base = std::filesystem::path(name).stem().string();
        PutBytes(Dir / "ru3" / (base + ".ru3"), bytes);
        TrptReport report(nullptr);
        report.SetShowProgress(false);
        report.GetEngineOptions()->SetNewSilentMode(simSilent);
        TMemoryStream stream;
        LoadBytes(stream, bytes);
        report.LoadFromStream(&stream);
        report.PrepareReport();
        TMemoryStream prepared;
        report.GetPreviewPages()->SaveToStream(&prepared);
        PutBytes(Dir / "prepared" / (base + ".rp3"), StreamBytes(prepared));
    }
    PutBytes(Dir / "prepared" / "dot-matrix-file.rp3", FileBytes((Source / "report/tests/data/dot-matrix.rp3").string()));

    const std::string r2 = r2test::FixtureReport();
    PutBytes(Dir / "r2" / "fixture.bin", r2);
    TR2Report report(nullptr);
    report.ShowProgress = false;
    report.ShowErrorMessages = false;
    TMemoryStream stream;
    LoadBytes(stream, r2);
    report.LoadFromStream(&stream);
    if (report.PrepareReport() && report.GetEndPages()->Count() > 0) {
        TR2EndPage* page = report.GetEndPages()->GetPages(0);
        PutBytes(Dir / "r2page" / "page.bin", StreamBytes(*page->GetStream()));
    }
}

void SeedGrids(const std::filesystem::path& Dir)
{
    TgdGrid grid(nullptr);
    grid.SetCols(3);
    grid.SetRows(4);
    grid.WriteCellValue(1, 1, String("甲"));
    grid.WriteCellValue(2, 2, 12.5);
    grid.WriteCellValue(3, 4, 7);
    TMemoryStream stream;
    grid.SaveAllToStream(&stream, true);
    PutBytes(Dir / "layout" / "grid.bin", StreamBytes(stream));
}

void SeedBarcodes(const std::filesystem::path& Dir)
{
    const struct {
        const char* Name;
        TTypBarCode Type;
        const char* Text;
    } kinds[] = {{"ean13", bcEan13, "690123456789"}, {"pdf417", bcPDF417, "PDF417 text"}, {"code128", bcCode128, "ABC-123"}};
    for (const auto& k : kinds) {
        const String name = TempName();
        TEan barcode(nullptr);
        barcode.SetTypBarCode(k.Type);
        barcode.SetBarCode(k.Text);
        barcode.SetIniFileName(name);
        barcode.SetIniSection("Barcode");
        SaveBarcodeToIni(&barcode);
        PutBytes(Dir / "barcode" / (std::string(k.Name) + ".ini"), FileBytes(name));
        DeleteFile(name);
    }
}

void SeedVariablesAndStyles(const std::filesystem::path& Dir)
{
    TrptVariables variables;
    variables.Add()->SetName(" Sales");
    variables.SetVariables("Total", "Sum([Amount])");
    variables.SetVariables("Count", 12);
    TMemoryStream stream;
    variables.SaveToStream(&stream);
    PutBytes(Dir / "variables" / "variables.rd3", StreamBytes(stream));

    TrptReport report(nullptr);
    TrptStyles styles(&report);
    TrptStyleItem* heading = styles.Add();
    heading->SetName("Heading");
    heading->GetFont()->SetSize(14);
    TrptStyleItem* body = styles.Add();
    body->SetName("Body");
    body->GetFont()->SetStyle({fsBold});
    TMemoryStream styleStream;
    styles.SaveToStream(&styleStream);
    PutBytes(Dir / "styles" / "styles.rs3", StreamBytes(styleStream));
}

// The reader of the kind being run.
std::function<void(const std::string&)> Reader;

// Reads one input: read, refused with an exception of the framework, or an error box
// shown (nobody answers it here) are each a clean end.
int ReadOne(const uint8_t* Data, size_t Size)
{
    try {
        Reader(std::string(reinterpret_cast<const char*>(Data), Size));
    } catch (const Exception& e) {
        if (getenv("FUZZ_VERBOSE"))
            std::fprintf(stderr, "%s: %s\n", e.ClassName(), e.Message().c_str());
    } catch (const plat::ELoopStalled& e) {
        if (getenv("FUZZ_VERBOSE"))
            std::fprintf(stderr, "a box: %s\n", e.what());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s KIND FILE... | seed DIR\n", argv[0]);
        return 2;
    }
    setenv("TALO_BACKEND", "headless", 0);
    if (std::string(argv[1]) == "seed" && argc == 3) {
        plat::StartModules();
        SeedForms(argv[2]);
        SeedReports(argv[2], TALO_SOURCE_DIR);
        SeedGrids(argv[2]);
        SeedBarcodes(argv[2]);
        SeedVariablesAndStyles(argv[2]);
        plat::StopModules();
        return 0;
    }
    // The kind is the first argument, or, in a run libFuzzer started, TALO_FUZZ_KIND.
    std::string kind = argv[1];
    if (Readers.count(kind)) {
        setenv("TALO_FUZZ_KIND", kind.c_str(), 1);
        argv[1] = argv[0];
        --argc;
        ++argv;
    } else if (const char* inherited = getenv("TALO_FUZZ_KIND")) {
        kind = inherited;
    }
    const auto reader = Readers.find(kind);
    if (reader == Readers.end()) {
        std::fprintf(stderr, "unknown kind %s\n", kind.c_str());
        return 2;
    }
    Reader = reader->second;
    plat::StartModules();
#ifdef TALO_LIBFUZZER
    const int result = LLVMFuzzerRunDriver(&argc, &argv, ReadOne);
#else
    for (int i = 1; i < argc; ++i) {
        const std::string bytes = FileBytes(argv[i]);
        ReadOne(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    const int result = 0;
#endif
    plat::StopModules();
    return result;
}
