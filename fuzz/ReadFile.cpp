// Reads one file as one of the system's file formats, the way the system reads it, and
// uses what it read: a report template is prepared and its first page drawn, a prepared
// report's pages drawn, a layout applied to a grid that is then painted, barcode settings
// painted. A damaged file must end in an exception of the framework; anything else (an
// abort, a sanitizer report, a hang) is a fault of the reader.
//
//   fuzz_read_file KIND FILE     reads FILE as KIND (exit 0: read or refused cleanly)
//   fuzz_read_file seed DIR      writes starting files for every kind into DIR/KIND/
//
// Kinds: form (binary component stream), formtext (its text form), ru3 (report template),
// prepared (prepared report), r2 (second engine's report stream), r2page (a prepared page
// of the second engine), layout (grid layout stream), barcode (barcode settings file),
// variables (report variables file), styles (style file).
//
// Built with AFL++'s compiler wrappers (afl-g++), the program is forked by the fuzzer
// before the libraries start.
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

#ifndef __AFL_INIT
#define __AFL_INIT() \
    do {             \
    } while (0)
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
        Stream.WriteBuffer(Bytes.data(), Integer(Bytes.size()));
    Stream.SetPosition(0);
}

// A canvas of a page's size that the readers' results are drawn on.
struct Sheet {
    TBitmap Bitmap;
    Sheet()
    {
        Bitmap.SetWidth(400);
        Bitmap.SetHeight(300);
    }
    TCanvas* Canvas() { return Bitmap.GetCanvas(); }
};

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
    Sheet sheet;
    for (Integer i = 0; i < pages->PageCount() && i < 3; ++i)
        pages->RenderPage(i, sheet.Canvas(), 0.5, 0.5, 0, 0);
}

void ReadTemplate(const std::string& Bytes)
{
    TrptReport report(nullptr);
    report.SetShowProgress(false);
    report.GetEngineOptions()->SetNewSilentMode(simSilent);
    TMemoryStream stream;
    LoadBytes(stream, Bytes);
    report.LoadFromStream(&stream);
    if (report.PrepareReport())
        DrawPreparedPages(report);
}

void ReadPrepared(const std::string& Bytes)
{
    TrptReport report(nullptr);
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
    Sheet sheet;
    if (TR2ReportPage* restored = page.GetPage())
        for (TR2View* view : restored->GetObjects())
            view->Draw(sheet.Canvas());
}

void ReadLayout(const std::string& Bytes)
{
    TgdGrid grid(nullptr);
    grid.SetBounds(0, 0, 400, 300);
    TMemoryStream stream;
    LoadBytes(stream, Bytes);
    grid.LoadFromStream(&stream);
    Sheet sheet;
    grid.PaintTo(sheet.Canvas()->GetHandle(), 0, 0);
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
    Sheet sheet;
    PaintBarcode(sheet.Canvas(), TRect(0, 0, 400, 300), &barcode);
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
    TrptReport report(nullptr);
    TrptStyles styles(&report);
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

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s KIND FILE | seed DIR\n", argv[0]);
        return 2;
    }
    setenv("TALO_BACKEND", "headless", 0);
    const std::string kind = argv[1];
    if (kind == "seed") {
        plat::StartModules();
        SeedForms(argv[2]);
        SeedReports(argv[2], TALO_SOURCE_DIR);
        SeedGrids(argv[2]);
        SeedBarcodes(argv[2]);
        SeedVariablesAndStyles(argv[2]);
        plat::StopModules();
        return 0;
    }
    const auto reader = Readers.find(kind);
    if (reader == Readers.end()) {
        std::fprintf(stderr, "unknown kind %s\n", kind.c_str());
        return 2;
    }
    // The fuzzer forks here, before the libraries start threads of their own (a thread
    // does not survive a fork).
    plat::StartModules();
    __AFL_INIT();
    // Read, refused with an exception of the framework, or an error box shown (nobody
    // answers it here): each is a clean end.
    try {
        reader->second(FileBytes(argv[2]));
    } catch (const Exception& e) {
        if (getenv("FUZZ_VERBOSE"))
            std::fprintf(stderr, "%s: %s\n", e.ClassName(), e.Message().c_str());
    } catch (const plat::ELoopStalled& e) {
        if (getenv("FUZZ_VERBOSE"))
            std::fprintf(stderr, "a box: %s\n", e.what());
    }
    plat::StopModules();
    return 0;
}
