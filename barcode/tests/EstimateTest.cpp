// The till's estimate, end to end: a template of each kind (A4 and the small ticket on a
// paper of its own) with the quantity memo and the EAN-13 barcode object, loaded over the
// two datasets of the sale, filled as the sale screen fills it, prepared and printed on the
// PDF printer without a dialog.
#include "barcode/EanKod.h"
#include "barcode/rptBkBarcodeObject.h"
#include "platform/core/CodePage.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Format.h"
#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/data/ADODB.h"
#include "platform/data/Fields.h"
#include "platform/data/MemoryDataSet.h"
#include "platform/devices/Printers.h"
#include "platform/testmain/TempDir.h"
#include "platform/testmain/TempRegistry.h"
#include "platform/testmain/ToolOutput.h"
#include "platform/ui/testing/TestRobot.h"
#include "report/rptDBDataSet.h"
#include "report/rptMemoView.h"
#include "report/rptOptions.h"
#include "report/rptPages.h"
#include "report/rptPreviewPages.h"
#include "report/rptPrinter.h"
#include "report/rptReport.h"
#include "report/tests/PageDump.h"
#include "report/tests/TemplateFixture.h"
#include "platform/testmain/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>

namespace {

namespace fs = std::filesystem;

String DataFile(const char* name) { return String(TALO_TEST_DATA) + "/" + name; }

String FileBytes(const String& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

String Saved(TrptReport& report)
{
    TStringStream stream;
    report.SaveToStream(&stream);
    return stream.DataString();
}

struct Line {
    const char* barcode;
    const char* name;
    double count, price;
};
const Line kLines[] = {
    {"6901234567892", "矿泉水 Agua", 2, 1.5},
    {"8412345678905", "Pan de molde", 3, 0.8},
    {"8400000000017", "Leche entera", 1, 1.2},
};
constexpr const char* kDocument = "01202401010001";

class Estimate : public testing::Test {
protected:
    Estimate()
    {
        plat::SetApplicationDir(dir.Path() + "/");
        FreePrinters();
    }
    ~Estimate() override
    {
        report.reset();
        FreePrinters();
        plat::FreePrinter();
        plat::SetApplicationDir("");
    }

    // The sale's two datasets over in-memory tables: the lines and the head.
    void MemoryDatasets(double Amount)
    {
        auto lines = std::make_unique<TMemoryDataSet>(nullptr);
        lines->GetFieldDefs()->Add("DSaleDan", ftString, 40);
        lines->GetFieldDefs()->Add("DBarcode", ftString, 40);
        lines->GetFieldDefs()->Add("DGoodName", ftString, 100);
        lines->GetFieldDefs()->Add("DSaleCount", ftFloat, 0);
        lines->GetFieldDefs()->Add("DSalePrice", ftFloat, 0);
        lines->GetFieldDefs()->Add("DTotal", ftFloat, 0);
        lines->CreateDataSet();
        for (const Line& l : kLines) {
            lines->Append();
            lines->FieldByName("DSaleDan")->SetAsString(kDocument);
            lines->FieldByName("DBarcode")->SetAsString(l.barcode);
            lines->FieldByName("DGoodName")->SetAsString(l.name);
            lines->FieldByName("DSaleCount")->SetAsFloat(l.count);
            lines->FieldByName("DSalePrice")->SetAsFloat(l.price);
            lines->FieldByName("DTotal")->SetAsFloat(l.count * l.price);
            lines->Post();
        }
        auto head = std::make_unique<TMemoryDataSet>(nullptr);
        head->GetFieldDefs()->Add("SSaleDan", ftString, 40);
        head->GetFieldDefs()->Add("SSaleMoney", ftFloat, 0);
        head->GetFieldDefs()->Add("TName", ftString, 100);
        head->CreateDataSet();
        head->Append();
        head->FieldByName("SSaleDan")->SetAsString(kDocument);
        head->FieldByName("SSaleMoney")->SetAsFloat(Amount);
        head->FieldByName("TName")->SetAsString("Cliente de contado");
        head->Post();
        Bind(lines.get(), head.get());
        tables.push_back(std::move(lines));
        tables.push_back(std::move(head));
    }

    void Bind(TDataSet* Lines, TDataSet* Head)
    {
        lines_ = std::make_unique<TrptDBDataset>(nullptr);
        lines_->SetName("rptDBDataset1");
        lines_->SetDataSet(Lines);
        head_ = std::make_unique<TrptDBDataset>(nullptr);
        head_->SetName("rptDBDataset2");
        head_->SetDataSet(Head);
    }

    // The sale screen's print road up to the prepared pages: load the template, the
    // quantity sum into its memo, the barcode (or none above 999.9), prepare.
    void PrepareEstimate(const char* Template, double Quantity, double Amount)
    {
        report = std::make_unique<TrptReport>(nullptr);
        report->GetEngineOptions()->SetNewSilentMode(simSilent);
        ASSERT_TRUE(report->LoadFromFile(DataFile(Template))) << Template;
        auto* sum = dynamic_cast<TrptMemoView*>(report->FindObject("SumCountMemo"));
        auto* barcode = dynamic_cast<TrptBkBarcodeObject*>(report->FindObject("BkBarcodeObject1"));
        ASSERT_TRUE(sum && barcode) << Template;
        sum->SetText(AnsiToWide(FormatFloat("0", Quantity)));
        if (Amount <= 999.9)
            barcode->GetBarcode()->SetBarCode("2" + String("000001") + FormatFloat("00000", Amount * 100) + "1");
        else
            barcode->SetVisible(false);
        ASSERT_TRUE(report->PrepareReport(true)) << report->GetErrorLog()->GetText();
    }

    // The whole road: prepared as above, printed on the PDF printer without a dialog; the
    // text of the spooled PDF.
    std::string PrintEstimate(const char* Template, double Quantity, double Amount)
    {
        PrepareEstimate(Template, Quantity, Amount);
        return PrintedText();
    }
    std::string PrintedText()
    {
        report->GetPrintOptions()->SetPrinter("PDF");
        EXPECT_TRUE(report->Print());
        const String file = Printer()->GetLastOutputFile();
        EXPECT_TRUE(FileExists(file)) << file;
        return plat::test::ToolOutput("pdftotext -layout -enc UTF-8 '" + file + "' -");
    }

    plat::test::PlatformScope platform;
    plat::test::EnvScope printers{"TALO_PRINTERS", std::optional<std::string>("pdf")};
    plat::test::TempDir dir{"talo-estimate"};
    std::vector<std::unique_ptr<TDataSet>> tables;
    std::unique_ptr<TrptDBDataset> lines_, head_;
    std::unique_ptr<TrptReport> report;
};

// Each template opens, saves and opens again to the same bytes, the barcode object and
// the sale's dataset names with it.
TEST_F(Estimate, TheTemplatesKeepTheirBytesButThePrinterNameInUtf8)
{
    for (const char* name : {"SaleDan.ru3", "SaleDanSmall.ru3"}) {
        const String bytes = FileBytes(DataFile(name));
        ASSERT_FALSE(bytes.empty()) << name;
        TrptReport first(nullptr);
        ASSERT_TRUE(first.LoadFromFile(DataFile(name)));
        EXPECT_EQ(first.GetErrorLog()->Count(), 0) << first.GetErrorLog()->GetText();
        EXPECT_EQ(first.GetPrintOptions()->GetPrinter(), "预设") << name;
        // Saved again, the templates differ only in their declaration and in the printer
        // name, their one string value that is not ASCII, now UTF-8.
        String expected = bytes;
        const String legacyHeader = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
        ASSERT_EQ(expected.compare(0, legacyHeader.size(), legacyHeader), 0) << name;
        expected.replace(0, legacyHeader.size(), "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>");
        const String printer = "Printer=\"预设\"";
        ASSERT_NE(expected.find(printer), String::npos) << name;
        expected.replace(expected.find(printer), printer.size(), "Printer=\"" + AnsiToUtf8("预设") + "\"");
        const String once = Saved(first);
        EXPECT_EQ(once, expected) << name;
        TrptReport second(nullptr);
        TStringStream stream(once);
        second.LoadFromStream(&stream);
        EXPECT_EQ(second.GetPrintOptions()->GetPrinter(), "预设") << name;
        EXPECT_EQ(Saved(second), once) << name;
        auto* barcode = dynamic_cast<TrptBkBarcodeObject*>(second.FindObject("BkBarcodeObject1"));
        ASSERT_NE(barcode, nullptr) << name;
        EXPECT_EQ(barcode->GetBarcode()->GetTypBarCode(), bcEan13);
        EXPECT_FALSE(second.GetPrintOptions()->GetShowDialog());
    }
}

// The prepared estimate of each template, compared with its reference dump (rewritten
// with TALO_UPDATE_PICTURES=1, looked at before it is committed).
void ExpectDump(TrptReport& Report, const char* Reference)
{
    const String dump = DumpPreparedPages(static_cast<TrptPreviewPages*>(Report.GetPreviewPages()));
    const String file = DataFile(Reference);
    if (std::getenv("TALO_UPDATE_PICTURES"))
        std::ofstream(file, std::ios::binary) << dump;
    EXPECT_EQ(dump, FileBytes(file)) << Reference;
}

TEST_F(Estimate, TheSaleFillsAndPreparesEachTemplate)
{
    struct Case {
        const char* file;
        double amount;
        const char* reference;
        bool barcode;
    };
    const Case cases[] = {
        {"SaleDan.ru3", 6.6, "SaleDan.dump", true},
        {"SaleDanSmall.ru3", 6.6, "SaleDanSmall.dump", true},
        // Above 999.9 the amount does not fit the barcode: it is left out.
        {"SaleDan.ru3", 1000, "SaleDan-1000.dump", false},
    };
    for (const Case& c : cases) {
        tables.clear();
        MemoryDatasets(c.amount);
        PrepareEstimate(c.file, 6, c.amount);
        ExpectDump(*report, c.reference);
        // The printed barcode carries the terminal and the amount in hundredths.
        TrptReportPage* page = report->GetPreviewPages()->BuildPage(0);
        ASSERT_NE(page, nullptr);
        auto* printed = dynamic_cast<TrptBkBarcodeObject*>(page->FindObject("BkBarcodeObject1"));
        EXPECT_EQ(printed != nullptr, c.barcode) << c.reference;
        if (printed) {
            EXPECT_EQ(printed->GetBarcode()->GetBarCode().substr(0, 12), "200000100660");
        }
    }
}

// Printed on the PDF printer, the estimate's text is in the document: its lines, the
// quantity sum and the document number (the barcode's digits with it when it prints).
TEST_F(Estimate, TheEstimatePrintsOnThePdfPrinter)
{
    struct Case {
        const char* file;
        double amount;
        const char* amountText;
        bool barcode;
        const char* pageSize;
    };
    const Case cases[] = {
        {"SaleDan.ru3", 6.6, "6.60", true, "595.276 x 841.89 pts"},
        {"SaleDanSmall.ru3", 6.6, "6.60", true, "226.772 x 566.929 pts"},
        {"SaleDan.ru3", 1000, "1000.00", false, "595.276 x 841.89 pts"},
    };
    for (const Case& c : cases) {
        tables.clear();
        MemoryDatasets(c.amount);
        const std::string text = PrintEstimate(c.file, 6, c.amount);
        for (const char* expected : {"PRESUPUESTO", "No. 01202401010001", "Cliente de contado",
                                     reinterpret_cast<const char*>(u8"矿泉水 Agua"), "Pan de molde", "Leche entera",
                                     "Cantidad:", c.amountText})
            EXPECT_NE(text.find(expected), std::string::npos) << c.file << ": " << expected << "\n" << text;
        // The quantity sum after its label; the barcode's digits: "2", the terminal, the
        // amount in hundredths and the check digit.
        EXPECT_TRUE(std::regex_search(text, std::regex("Cantidad: +6\\n"))) << text;
        EXPECT_EQ(std::regex_search(text, std::regex("2 000001 +006603")), c.barcode) << c.file << "\n" << text;
        // One sheet of the template's paper: A4, or the ticket's 80 by 200 mm.
        const std::string info = plat::test::ToolOutput("pdfinfo '" + Printer()->GetLastOutputFile() + "'");
        EXPECT_NE(info.find("Pages:           1"), std::string::npos) << info;
        EXPECT_NE(info.find(c.pageSize), std::string::npos) << c.file << "\n" << info;
    }
}

// The run's copy of each template object (its source copy, which the printed records are
// the differences from) holds what Assign makes of the template, the barcode object too.
TEST_F(Estimate, TheSourceCopiesAreWhatAssignMakesOfTheTemplates)
{
    for (const char* name : {"SaleDan.ru3", "SaleDanSmall.ru3"}) {
        SCOPED_TRACE(name);
        tables.clear();
        MemoryDatasets(6.6);
        PrepareEstimate(name, 6, 6.6);
        auto* pages = static_cast<TrptPreviewPages*>(report->GetPreviewPages());
        ASSERT_EQ(pages->SourcePageCount(), 1);
        std::vector<TrptComponent*> copies;
        std::function<void(TrptComponent*)> collect = [&](TrptComponent* parent) {
            for (Integer i = 0; i < parent->ChildCount(); ++i) {
                copies.push_back(parent->Child(i));
                collect(parent->Child(i));
            }
        };
        collect(pages->GetSourcePage(0));
        ASSERT_GT(copies.size(), 10u);
        for (TrptComponent* copy : copies) {
            SCOPED_TRACE(copy->GetName());
            TrptComponent* source = report->FindObject(copy->GetName());
            ASSERT_NE(source, nullptr);
            EXPECT_EQ(AllStoredProperties(copy), AssignedCopyProperties(source, copy->GetParent()));
        }
    }
}

// The estimate-like template the report file format began with (no barcode object) takes
// the same road.
TEST_F(Estimate, TheFirstTemplateFixturePrintsToo)
{
    MemoryDatasets(6.6);
    const String file = dir.Path() + "/Template.ru3";
    std::ofstream(file, std::ios::binary) << TemplateBytes();
    report = std::make_unique<TrptReport>(nullptr);
    report->GetEngineOptions()->SetNewSilentMode(simSilent);
    ASSERT_TRUE(report->LoadFromFile(file));
    auto* sum = dynamic_cast<TrptMemoView*>(report->FindObject("SumCountMemo"));
    ASSERT_NE(sum, nullptr);
    sum->SetText(u"6");
    ASSERT_TRUE(report->PrepareReport(true)) << report->GetErrorLog()->GetText();
    const std::string text = PrintedText();
    for (const char* expected : {"Estimate 01202401010001", "Page 1 of 1", "Pan de molde", "2.40"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    // The quantity sum and the total of the lines (unformatted in this template).
    EXPECT_TRUE(std::regex_search(text, std::regex("\n6 +6.6\n"))) << text;
}

// The same estimate over the till's queries on an SQLite database with the columns the
// estimate shows.
TEST_F(Estimate, TheSaleQueriesServeTheTemplateToo)
{
    fs::create_directory(dir.Path() + "/Data");
    {
        TADOConnection master(nullptr);
        master.SetConnectionString("Data Source=sqlite:Data");
        master.Execute("CREATE DATABASE Shop");
    }
    TADOConnection conn(nullptr);
    conn.SetConnectionString("Data Source=sqlite:Data;Initial Catalog=Shop");
    conn.Execute("CREATE TABLE KV_SALE_TABLE (DID INTEGER PRIMARY KEY, DSaleDan VARCHAR(40), DBarcode VARCHAR(40), "
                 "DGoodName VARCHAR(100), DSalePrice FLOAT, DSaleCount FLOAT, DTotal FLOAT)");
    conn.Execute("CREATE TABLE KV_SALE_MAIN (SSaleDan VARCHAR(40), SSaleMoney FLOAT, SSaleCustom VARCHAR(20))");
    conn.Execute("CREATE TABLE KV_CUSTOMLIST (TNumCode VARCHAR(20), TName VARCHAR(100))");
    for (const Line& l : kLines)
        conn.Execute(Format("INSERT INTO KV_SALE_TABLE (DSaleDan, DBarcode, DGoodName, DSalePrice, DSaleCount, DTotal) "
                            "VALUES ('%s', '%s', '%s', %s, %s, %s)",
                            {kDocument, l.barcode, l.name, FloatToStr(l.price), FloatToStr(l.count),
                             FloatToStr(l.count * l.price)}));
    conn.Execute(Format("INSERT INTO KV_SALE_MAIN VALUES ('%s', 6.6, 'C1')", {kDocument}));
    conn.Execute("INSERT INTO KV_CUSTOMLIST VALUES ('C1', 'Cliente de contado')");
    TADOQuery lines(nullptr), head(nullptr);
    lines.SetConnection(&conn);
    head.SetConnection(&conn);
    lines.GetSQL()->SetText(Format("Select * From KV_SALE_TABLE Where DSaleDan='%s'", {kDocument}));
    head.GetSQL()->SetText(Format(
        "Select * From KV_SALE_MAIN Left Join KV_CUSTOMLIST On SSaleCustom=TNumCode Where SSaleDan='%s'", {kDocument}));
    lines.Open();
    head.Open();
    Bind(&lines, &head);
    const std::string text = PrintEstimate("SaleDan.ru3", 6, 6.6);
    ExpectDump(*report, "SaleDan.dump");
    for (const char* expected : {"No. 01202401010001", "Pan de molde", "6.60"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    report.reset();
    lines_.reset();
    head_.reset();
}

}  // namespace
