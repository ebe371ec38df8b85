// Estimates of the sale screen: printed through the shop's templates after a checkout
// without the fiscal ticket and again with F6, on the receipt printer of the print
// settings, with the terminal and the amount in an EAN-13 barcode.
#include "SaleScreenFixture.h"

#include "app/Statements.h"
#include "app/UnitOfJieZhang.h"
#include "app/UnitOfPrintDan.h"

#include "barcode/EanKod.h"
#include "barcode/rptBkBarcodeObject.h"
#include "barcode/tests/SymbolReader.h"
#include "dbgrid/GDDBGrid.h"
#include "platform/core/CodePage.h"
#include "platform/core/IniFiles.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/data/ADODB.h"
#include "platform/devices/Printers.h"
#include "platform/testmain/TempRegistry.h"
#include "platform/testmain/ToolOutput.h"
#include "report/rptBands.h"
#include "report/rptDBDataSet.h"
#include "report/rptEngine.h"
#include "report/rptMemoView.h"
#include "report/rptOptions.h"
#include "report/rptPrinter.h"
#include "report/rptReport.h"
#include "report/rptWideStrings.h"
#include "platform/testmain/TestPaths.h"

#include <filesystem>
#include <regex>

namespace {

using namespace apptest;

const String kAppDirSource = String(TALO_SOURCE_DIR) + "/app/appdir/";
// Document numbers of terminal "01" on the fixture's day.
const char kBarcodePrefix[] = "0120240302";

std::string ReadSource(const std::string& rel)
{
    std::ifstream in(plat::NativePath(kAppDirSource + rel), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(EstimateBarcode, TerminalAndAmountInThirteenDigitsOrNone)
{
    struct Case {
        const char* terminal;
        Int64 cents;
        const char* text;
    } cases[] = {
        {"01", 1234, "2000001012341"},
        {"1234567", 1234, "2123456012341"},   // the first six characters
        {"01", 0, "2000001000001"},
        {"01", 99990, "2000001999901"},       // 999.90, the highest amount with a barcode
        {"01", 99995, ""},                    // above it the barcode is hidden
        {"01", 99999, ""},
        {"01", 100000, ""},                   // 1000.00 does not
        {"01", -500, ""},                     // nor a negative amount
        {"POS01", 1234, ""},                  // letters make no EAN-13 symbol
    };
    for (const Case& c : cases)
        EXPECT_EQ(EstimateBarcodeText(c.terminal, c.cents), c.text) << c.terminal << " " << c.cents;
}

// The templates and print settings the build lays out in the application directory.
TEST(EstimateTemplates, TheShippedTemplatesHoldWhatTheTillFills)
{
    pt::PlatformScope platform;
    EXPECT_EQ(TIniFile(kAppDirSource + "App_Ini/SysSet.Conf").ReadString("FrontPrint3", "PrintCount", ""), "PDF");
    for (const char* name : {"SaleDan.ru3", "SaleDanSmall.ru3"}) {
        SCOPED_TRACE(name);
        const std::string bytes = ReadSource(std::string("App_Report/") + name);
        TrptReport report(nullptr);
        ASSERT_TRUE(report.LoadFromFile(kAppDirSource + "App_Report/" + name));
        EXPECT_EQ(report.GetErrorLog()->Count(), 0) << report.GetErrorLog()->GetText();
        EXPECT_NE(dynamic_cast<TrptMemoView*>(report.FindObject("SumCountMemo")), nullptr);
        auto* barcode = dynamic_cast<TrptBkBarcodeObject*>(report.FindObject("BkBarcodeObject1"));
        ASSERT_NE(barcode, nullptr);
        EXPECT_EQ(barcode->GetBarcode()->GetTypBarCode(), bcEan13);
        auto* lines = dynamic_cast<TrptMasterData*>(report.FindObject("MasterData1"));
        ASSERT_NE(lines, nullptr);
        EXPECT_EQ(lines->GetDataSetName(), "rptDBDataset1");
        EXPECT_EQ(report.GetPrintOptions()->GetPrinter(), "预设");
        // Written as the report runtime writes it, but for the older declaration and its
        // printer name in code page 936 bytes, which a save writes as UTF-8.
        std::string expected = bytes;
        const std::string legacyHeader = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
        ASSERT_EQ(expected.compare(0, legacyHeader.size(), legacyHeader), 0);
        expected.replace(0, legacyHeader.size(), "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>");
        const std::string printer = "Printer=\"预设\"";
        ASSERT_NE(expected.find(printer), std::string::npos);
        expected.replace(expected.find(printer), printer.size(), "Printer=\"" + AnsiToUtf8("预设") + "\"");
        TStringStream saved;
        report.SaveToStream(&saved);
        EXPECT_EQ(saved.DataString(), expected);
    }
}

class SaleScreenEstimate : public SaleScreenTest {
protected:
    void SetUp() override
    {
        SaleScreenTest::SetUp();
        plat::InstallRecordingPrinter("Caja 1");
        plat::InstallRecordingPrinter("Oficina", true);   // the system's default printer
        FreePrinters();
        plat::ClearRecordedPrintJobs();
        // The estimate on the receipt printer, the fiscal-ticket box not ticked.
        WriteSysSet("FISCAL", "Com3", "Caja 1", "1", "0", "0");
        for (const char* name : {"SaleDan.ru3", "SaleDanSmall.ru3"})
            dir.WriteFile(std::string("App_Report/") + name, ReadSource(std::string("App_Report/") + name));
        // A terminal whose code is digits, as the barcode needs.
        ExecuteSQL("Update KV_FRONTLIST Set FCODE='01'");
        ApplicationState.SupervisorPassword = "888";
        Open();
    }
    void TearDown() override
    {
        FreePrinters();
        plat::FreePrinter();
        plat::RemoveRecordingPrinters();
        plat::ClearRecordedPrintJobs();
        SaleScreenTest::TearDown();
    }

    // F12 with the checkout answered: a discount (with the password) when given, the cash;
    // then registers the answers to what follows it.
    void Checkout(const char* discount, const char* cash, const std::function<void()>& then = {})
    {
        pt::AnswerNextDialog([this, discount, cash](TCustomForm* form) {
            auto* d = dynamic_cast<TFormOfJieZhang*>(form);
            ASSERT_NE(d, nullptr);
            EXPECT_FALSE(d->FiscalTicket());
            if (discount) {
                Password();
                d->UiNumericEdit5->SetFocus();
                d->UiNumericEdit5->SelectAll();
                pt::TypeText(String(discount) + "\r");
            }
            d->UiNumericEdit2->SetFocus();
            d->UiNumericEdit2->SelectAll();
            pt::TypeText(cash);
            pt::Click(d->UiBitBtn5);
        });
        if (then)
            then();
        pt::PressKey(VK_F12);
    }
    // Rice three times, milk once and the offer four times: 12.34 in all, 8 pieces.
    void Sell1234()
    {
        for (const char* code : {kRice, kRice, kRice, kMilk, kOfferBiscuits, kOfferBiscuits, kOfferBiscuits,
                                 kOfferBiscuits})
            Scan(code);
    }
    // F6 with "Print Again" answered, then the document picker: the number, or (empty)
    // cancelled; before is run inside the choice, before it answers. The last box ("Print
    // Over" unless said otherwise) is answered with Enter.
    void Reprint(const String& number, std::function<void()> before = {}, const std::function<void()>& last = {})
    {
        Box(1);
        pt::AnswerNextDialog([this, number, before](TCustomForm* form) {
            auto* d = dynamic_cast<TFormOfSelectDanCode*>(form);
            ASSERT_NE(d, nullptr);
            choiceFlags.push_back(d->Flag);
            if (before)
                before();
            if (number.empty()) {
                pt::PressKey(VK_ESCAPE);
                return;
            }
            // Chosen from the list as it was read, without searching again.
            d->ADOQuery1->Locate("SSaleDan", Variant(number), {});
            d->gdDBGrid1->SetFocus();
            pt::PressKey(VK_RETURN);
        });
        if (last)
            last();
        else
            Box(1);
        pt::PressKey(VK_F6);
        pt::ClearAnswers();
    }
    // A completed document of today: the total, the amount due and the pieces of its head,
    // with one line.
    void SavedDocument(const String& number, const char* money, const char* due, const char* count)
    {
        ExecuteSQL("Insert Into KV_SALE_MAIN(SSalePOS,SSaleDan,SSaleDate,SSaleCount,SSaleMoney,SSaleZheKou,"
                   "SSaleZheMoney,SSaleCustom,SSaleMan,SDanFlag) Values('01','" + number + "','2024-03-02 09:30:00'," +
                   count + "," + money + ",10," + due + ",'KH00003','001',0)");
        ExecuteSQL("Insert Into KV_SALE_TABLE(DSaleDan,DBarcode,DGoodName,DSalePrice,DSaleCount,DTotal,DZheKou,"
                   "DZheMoney) Values('" + number + "','8412340000749','Aceite de oliva 1L',4.95,1,4.95,10,4.46)");
    }

    // Every drawing call of a recorded job, one a line (texts between quotes).
    static std::string Calls(const plat::RecordedJob& job)
    {
        std::string all;
        for (const plat::RecordedSheet& sheet : job.sheets)
            for (const String& call : sheet.calls)
                all += call + "\n";
        return all;
    }
    // The quantity total the estimate printed.
    String PrintedSum() const
    {
        auto* sum = dynamic_cast<TrptMemoView*>(screen->rptReport1->FindObject("SumCountMemo"));
        return sum ? Trim(WideToAnsi(sum->GetMemo()->GetText())) : String("(none)");
    }
    TrptBkBarcodeObject* PrintedBarcode() const
    {
        return dynamic_cast<TrptBkBarcodeObject*>(screen->rptReport1->FindObject("BkBarcodeObject1"));
    }
    // The query was last opened on the statement with its values.
    static void ExpectQueryOn(TADOQuery* query, const TBoundSql& statement)
    {
        EXPECT_EQ(Trim(query->SQL()->GetText()), statement.Text);
        std::vector<String> values;
        for (Integer i = 0; i < query->Parameters()->Count(); ++i)
            values.push_back(query->Parameters()->GetItem(i)->GetAsString());
        EXPECT_EQ(values, statement.Values);
    }
    // After a checkout the screen's next number reopens ADOQuery1 at once: there only the
    // head's query shows that it was closed.
    void ExpectQueriesClosed(bool afterCheckout = false) const
    {
        if (!afterCheckout) {
            EXPECT_FALSE(screen->ADOQuery1->GetActive());
        }
        EXPECT_FALSE(screen->ADOQuery2->GetActive());
    }

    plat::test::EnvScope printers{"TALO_PRINTERS", std::optional<std::string>("pdf")};
    std::vector<Integer> choiceFlags;
};

TEST_F(SaleScreenEstimate, ACheckoutWithoutTheFiscalTicketPrintsTheEstimateAndMovesOn)
{
    struct Case {
        const char* what;
        const char* a4;
        Integer paperWidth, paperHeight;   // 0.1 mm
        const char* discount;
        const char* barcode;               // as the object completes it
        const char* pieces;
    } cases[] = {
        {"A4, the amount due 12.34", "1", 2100, 2970, nullptr, "2000001012345", "8"},
        // Any setting other than "1" is the ticket; the barcode carries the amount due.
        {"ticket, 4.95 less 10 %", "0", 800, 2000, "10", "2000001004463", "1"},
    };
    Integer sale = 0;
    const Integer forms = Screen->GetFormCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ApplicationState.ReceiptOnA4 = c.a4;
        plat::ClearRecordedPrintJobs();
        if (c.discount)
            Scan(kOil);
        else
            Sell1234();
        const String number = kBarcodePrefix + Format("%.4d", {++sale});
        ASSERT_EQ(screen->Label26->GetCaption(), number);
        Checkout(c.discount, "20");

        const auto jobs = plat::RecordedPrintJobs();
        ASSERT_EQ(jobs.size(), 1u);
        EXPECT_EQ(jobs[0].printer, "Caja 1");
        ASSERT_EQ(jobs[0].sheets.size(), 1u);
        EXPECT_EQ(jobs[0].sheets[0].paperWidth, c.paperWidth);
        EXPECT_EQ(jobs[0].sheets[0].paperHeight, c.paperHeight);
        const std::string calls = Calls(jobs[0]);
        for (const String& text : {"'No. " + number + "'", String(c.discount ? "'Aceite de oliva 1L'" : "'Arroz largo 1kg'"),
                                   String("'Cantidad:'")})
            EXPECT_NE(calls.find(text), std::string::npos) << text;
        EXPECT_EQ(PrintedSum(), c.pieces);
        // The two datasets over the document's lines and its head with the customer.
        EXPECT_EQ(screen->rptDBDataset1->GetDataSet(), screen->ADOQuery1);
        EXPECT_EQ(screen->rptDBDataset2->GetDataSet(), screen->ADOQuery2);
        ExpectQueryOn(screen->ADOQuery2, SqlEstimateHead(number));
        ExpectQueriesClosed(true);
        ASSERT_NE(PrintedBarcode(), nullptr);
        EXPECT_TRUE(PrintedBarcode()->GetVisible());
        EXPECT_EQ(PrintedBarcode()->GetBarcode()->GetBarCode(), c.barcode);
        // Saved, nothing said, no preview: the screen is on to the next sale.
        EXPECT_EQ(Scalar("Select Count(*) From KV_SALE_MAIN Where SDanFlag=0 And SSaleDan='" + number + "'"), "1");
        EXPECT_TRUE(boxes.empty());
        EXPECT_TRUE(pt::MessageBoxes().empty());
        EXPECT_EQ(Screen->GetFormCount(), forms);
        EXPECT_EQ(screen->Label26->GetCaption(), kBarcodePrefix + Format("%.4d", {sale + 1}));
        EXPECT_TRUE(SaleLines().empty());
    }
}

// On the PDF printer of the shipped settings the estimate becomes a file in Spool/ whose
// text and barcode read back.
TEST_F(SaleScreenEstimate, OnThePdfPrinterTheEstimateIsAFileWithAReadableBarcode)
{
    ApplicationState.ReceiptPrinterName = "PDF";
    Sell1234();
    Checkout(nullptr, "20");
    const auto jobs = plat::RecordedPrintJobs();
    ASSERT_EQ(jobs.size(), 0u);
    const String file = Printer()->GetLastOutputFile();
    ASSERT_EQ(file.rfind(dir.Path() + "Spool/", 0), 0u) << file;
    const std::string text = plat::test::ToolOutput("pdftotext -layout -enc UTF-8 '" + file + "' -");
    for (const char* expected : {"PRESUPUESTO", "No. 01202403020001", "Arroz largo 1kg", "Leche entera 1L",
                                 "OF. Galletas pack 3", "12.34"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    EXPECT_TRUE(std::regex_search(text, std::regex("Cantidad: +8\\b"))) << text;

    const std::string png = dir.Native("page");
    plat::test::ToolOutput("pdftoppm -r 200 -png -f 1 -l 1 '" + file + "' '" + png + "'");
    plat::test::Picture page;
    ASSERT_TRUE(plat::test::ReadPng(png + "-1.png", page));
    const bctest::ReadSymbol symbol = bctest::ReadBack(page, false);
    EXPECT_EQ(symbol.format, "EAN-13");
    EXPECT_EQ(symbol.text, "2000001012345");
}

// A printer that cannot take the estimate (here the PDF printer, whose spool folder's
// place is taken by a file) is said in the till's words, and the saved sale moves on.
TEST_F(SaleScreenEstimate, AnEstimateThePrinterCannotTakeIsSaidInTheTillsWords)
{
    ApplicationState.ReceiptPrinterName = "PDF";
    dir.WriteFile("Spool", "");
    Scan(kOil);
    const String number = String(kBarcodePrefix) + "0001";
    Checkout(nullptr, "5", [this] { Box(1); });
    EXPECT_EQ(boxes, (std::vector<String>{"No se pudo imprimir el presupuesto\rLa venta está guardada (F6 reimprime)"}));
    EXPECT_TRUE(pt::MessageBoxes().empty());
    EXPECT_EQ(Scalar("Select Count(*) From KV_SALE_MAIN Where SSaleDan='" + number + "'"), "1");
    EXPECT_EQ(screen->Label26->GetCaption(), String(kBarcodePrefix) + "0002");
    EXPECT_TRUE(SaleLines().empty());
    ExpectQueriesClosed(true);
}

TEST_F(SaleScreenEstimate, F6PrintsAChosenDocumentAgainOnA4WithItsAmountDue)
{
    // The ticket is the setting: the reprint is A4, on the printer the A4 template names
    // (the default, "Oficina"), never on the receipt printer; also after a checkout
    // estimate printed there.
    ApplicationState.ReceiptOnA4 = "0";
    const String number = String(kBarcodePrefix) + "0007";
    SavedDocument(number, "20.00", "18.00", "3");
    for (const char* before : {"nothing", "a checkout estimate on the receipt printer"}) {
        SCOPED_TRACE(before);
        if (std::string(before) != "nothing") {
            Scan(kOil);
            plat::ClearRecordedPrintJobs();
            Checkout(nullptr, "20");
            ASSERT_EQ(plat::RecordedPrintJobs().size(), 1u);
            EXPECT_EQ(plat::RecordedPrintJobs()[0].printer, "Caja 1");
        }
        plat::ClearRecordedPrintJobs();
        boxes.clear();
        choiceFlags.clear();
        Reprint(number);
        EXPECT_EQ(boxes, (std::vector<String>{"Print Again", "Print Over"}));
        EXPECT_EQ(choiceFlags, (std::vector<Integer>{0}));
        const auto jobs = plat::RecordedPrintJobs();
        ASSERT_EQ(jobs.size(), 1u);
        EXPECT_EQ(jobs[0].printer, "Oficina");
        ASSERT_EQ(jobs[0].sheets.size(), 1u);
        EXPECT_EQ(jobs[0].sheets[0].paperWidth, 2100);
        const std::string calls = Calls(jobs[0]);
        // (The recorded texts are UTF-8.)
        for (const String& text : {"'No. " + number + "'", String("'Aceite de oliva 1L'"),
                                   String(reinterpret_cast<const char*>(u8"'Cliente: KH00003 张记超市'"))})
            EXPECT_NE(calls.find(text), std::string::npos) << text;
        // The head's pieces, and the amount due (after the discount), not the total before it.
        EXPECT_EQ(PrintedSum(), "3");
        EXPECT_EQ(PrintedBarcode()->GetBarcode()->GetBarCode(), "2000001018002");
        ExpectQueryOn(screen->ADOQuery1, SqlEstimateLines(number));
        ExpectQueryOn(screen->ADOQuery2, SqlEstimateHead(number));
        ExpectQueriesClosed();
    }
}

TEST_F(SaleScreenEstimate, TheBarcodeCarriesOnlyAmountsItCanHold)
{
    struct Case {
        const char* due;
        const char* barcode;   // empty: hidden
    } cases[] = {
        {"999.90", "2000001999905"},
        {"999.95", ""},   // above 999.90 the barcode is hidden
        {"1000.00", ""},
        {"-5.00", ""},   // a sale of negative special items
        {"12.34", "2000001012345"},   // shown again after estimates that hid it
    };
    Integer n = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.due);
        plat::ClearRecordedPrintJobs();
        const String number = kBarcodePrefix + IntToStr(++n);
        SavedDocument(number, c.due, c.due, "1");
        Reprint(number);
        EXPECT_EQ(plat::RecordedPrintJobs().size(), 1u);
        ASSERT_NE(PrintedBarcode(), nullptr);
        EXPECT_EQ(PrintedBarcode()->GetVisible(), *c.barcode != 0);
        if (*c.barcode) {
            EXPECT_EQ(PrintedBarcode()->GetBarcode()->GetBarCode(), c.barcode);
        }
    }
}

TEST_F(SaleScreenEstimate, F6EndsOnEscACancelledChoiceOrAVanishedDocument)
{
    const String number = String(kBarcodePrefix) + "0007";
    SavedDocument(number, "20.00", "18.00", "3");

    // Esc on "Print Again": nothing more.
    Box(2);
    pt::PressKey(VK_F6);
    EXPECT_EQ(boxes, (std::vector<String>{"Print Again"}));
    EXPECT_TRUE(choiceFlags.empty());

    struct Case {
        const char* what;
        String chosen;
        std::function<void()> before;
    } cases[] = {
        {"the choice cancelled", "", {}},
        {"the document gone meanwhile", number,
         [number] { ExecuteSQL("Delete From KV_SALE_MAIN Where SSaleDan='" + number + "'"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        screen->UiEdit1->SetText("8412");
        Reprint(c.chosen, c.before);
        EXPECT_EQ(boxes, (std::vector<String>{"Print Again"}));
        EXPECT_EQ(screen->UiEdit1->GetText(), "");
        EXPECT_TRUE(screen->UiEdit1->Focused());
    }
    EXPECT_TRUE(plat::RecordedPrintJobs().empty());
}

// The template is read once and kept while its file stays as it was; whatever way the file
// is changed between two sales, the next estimate prints the changed template.
TEST_F(SaleScreenEstimate, AnEstimatePrintsTheTemplateAsItsFileIsNow)
{
    const std::string a4 = ReadSource("App_Report/SaleDan.ru3");
    const std::string path = dir.Native("App_Report/SaleDan.ru3");
    auto titled = [&a4](const char* title) {
        std::string bytes = a4;
        const std::string from = "Text=\"PRESUPUESTO\"";
        const size_t at = bytes.find(from);
        EXPECT_NE(at, std::string::npos);
        bytes.replace(at, from.size(), std::string("Text=\"") + title + "\"");
        return bytes;
    };
    Integer sale = 0;
    // The estimate's drawing calls, the document number taken out.
    auto checkout = [&] {
        plat::ClearRecordedPrintJobs();
        Sell1234();
        const String number = kBarcodePrefix + Format("%.4d", {++sale});
        Checkout(nullptr, "20");
        const auto jobs = plat::RecordedPrintJobs();
        EXPECT_EQ(jobs.size(), 1u);
        std::string calls = jobs.empty() ? std::string() : Calls(jobs[0]);
        const size_t at = calls.find(number);
        EXPECT_NE(at, std::string::npos);
        if (at != std::string::npos)
            calls.erase(at, number.size());
        return calls;
    };
    // (The first job of a printer starts from other drawing settings than those after it.)
    EXPECT_NE(checkout().find("'PRESUPUESTO'"), std::string::npos);
    // Written again as it was: read again, and kept for the sale after it, which draws
    // every call as the file read afresh did.
    dir.WriteFile("App_Report/SaleDan.ru3", a4);
    const std::string read = checkout();
    EXPECT_EQ(checkout(), read);

    struct Case {
        const char* what;
        const char* title;
        std::function<void(const std::string& bytes)> change;
    } cases[] = {
        {"written over, another size", "PRESUPUESTO NUEVO",
         [&](const std::string& bytes) { dir.WriteFile("App_Report/SaleDan.ru3", bytes); }},
        // Same size, the modification time put back: the change time still tells.
        {"written over, the same size and time", "PRESUPUESTO NUEVA",
         [&](const std::string& bytes) {
             const auto modified = std::filesystem::last_write_time(path);
             dir.WriteFile("App_Report/SaleDan.ru3", bytes);
             std::filesystem::last_write_time(path, modified);
         }},
        {"a new file renamed over it", "PRESUPUESTO 2",
         [&](const std::string& bytes) {
             dir.WriteFile("App_Report/new.ru3", bytes);
             std::filesystem::rename(dir.Native("App_Report/new.ru3"), path);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change(titled(c.title));
        const std::string calls = checkout();
        EXPECT_NE(calls.find("'" + std::string(c.title) + "'"), std::string::npos) << calls;
        EXPECT_EQ(calls.find("'PRESUPUESTO'"), std::string::npos);
        EXPECT_EQ(checkout(), calls);
    }

    // Gone after it was kept: said as for a template never read.
    std::filesystem::remove(path);
    boxes.clear();
    Sell1234();
    Checkout(nullptr, "20", [this] { Box(1); });
    EXPECT_EQ(boxes, (std::vector<String>{"Falta la plantilla de presupuesto App_Report\\SaleDan.ru3"
                                          "\rLa venta está guardada (F6 reimprime)"}));
}

TEST_F(SaleScreenEstimate, AnUnusableTemplateIsReportedAndTheSaleStaysSaved)
{
    const std::string a4 = ReadSource("App_Report/SaleDan.ru3");
    auto renamed = [&a4](const char* object) {
        std::string bytes = a4;
        const std::string from = std::string("Name=\"") + object + "\"";
        bytes.replace(bytes.find(from), from.size(), "Name=\"Other\"");
        return bytes;
    };
    struct Case {
        const char* what;
        std::optional<std::string> bytes;   // none: the file is missing
        const char* message;
    } cases[] = {
        {"missing", std::nullopt, "Falta la plantilla de presupuesto App_Report\\SaleDan.ru3"},
        {"without the quantity", renamed("SumCountMemo"),
         "La plantilla App_Report\\SaleDan.ru3 no tiene el objeto \"SumCountMemo\""},
        {"without the barcode", renamed("BkBarcodeObject1"),
         "La plantilla App_Report\\SaleDan.ru3 no tiene el objeto \"BkBarcodeObject1\""},
    };
    Integer sale = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(dir.Native("App_Report/SaleDan.ru3"));
        if (c.bytes)
            dir.WriteFile("App_Report/SaleDan.ru3", *c.bytes);
        boxes.clear();
        Scan(kOil);
        const String number = kBarcodePrefix + Format("%.4d", {++sale});
        Checkout(nullptr, "5", [this] { Box(1); });
        EXPECT_EQ(boxes, (std::vector<String>{String(c.message) + "\rLa venta está guardada (F6 reimprime)"}));
        EXPECT_EQ(Scalar("Select Count(*) From KV_SALE_MAIN Where SSaleDan='" + number + "'"), "1");
        EXPECT_EQ(screen->Label26->GetCaption(), kBarcodePrefix + Format("%.4d", {sale + 1}));
        EXPECT_TRUE(SaleLines().empty());
        ExpectQueriesClosed(true);
    }
    // F6 says the same, without "Print Over".
    boxes.clear();
    std::filesystem::remove(dir.Native("App_Report/SaleDan.ru3"));
    Reprint(String(kBarcodePrefix) + "0001");
    EXPECT_EQ(boxes, (std::vector<String>{"Print Again", "Falta la plantilla de presupuesto App_Report\\SaleDan.ru3"}));
    EXPECT_TRUE(plat::RecordedPrintJobs().empty());
}

// What must come before an estimate prints (at checkout, the sale reaching the disk) runs
// once the estimate is made and before anything reaches the printer; what it raises stops
// the printing, and the queries are closed all the same.
TEST_F(SaleScreenEstimate, WhatMustComeFirstRunsBeforeThePrintAndCanStopIt)
{
    const String number = String(kBarcodePrefix) + "0001";
    SavedDocument(number, "4.95", "4.46", "1");
    const TEstimate estimate{number, EstimateTemplateA4, 446, 1, "Caja 1"};
    TLoadedTemplate loaded;
    bool ran = false;
    EXPECT_TRUE(PrintEstimate(screen->rptReport1, screen->ADOQuery1, screen->ADOQuery2, estimate, loaded, [&] {
        ran = true;
        EXPECT_EQ(screen->rptReport1->GetPreviewPages()->PageCount(), 1);
        EXPECT_TRUE(plat::RecordedPrintJobs().empty());
    }));
    EXPECT_TRUE(ran);
    EXPECT_EQ(plat::RecordedPrintJobs().size(), 1u);
    ExpectQueriesClosed();

    plat::ClearRecordedPrintJobs();
    EXPECT_THROW(PrintEstimate(screen->rptReport1, screen->ADOQuery1, screen->ADOQuery2, estimate, loaded,
                               [] { throw EDatabaseError("Cannot write Data/Shop.db-wal to the disk"); }),
                 EDatabaseError);
    EXPECT_TRUE(plat::RecordedPrintJobs().empty());
    ExpectQueriesClosed();
}

TEST_F(SaleScreenEstimate, AFailingStatementShowsTheDatabaseErrorAndTheSaleStaysSaved)
{
    // The head's statement joins the customer list, which is gone.
    ExecuteSQL("Drop Table KV_CUSTOMLIST");
    Scan(kOil);
    Checkout(nullptr, "5", [] { pt::AnswerNextDialog(mrOk); });
    auto shown = pt::MessageBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].text.find("KV_CUSTOMLIST"), String::npos) << shown[0].text;
    EXPECT_EQ(Scalar("Select Count(*) From KV_SALE_MAIN Where SSaleDan='" + String(kBarcodePrefix) + "0001'"), "1");
    EXPECT_EQ(screen->Label26->GetCaption(), String(kBarcodePrefix) + "0002");
    EXPECT_TRUE(SaleLines().empty());
    ExpectQueriesClosed(true);

    Reprint(String(kBarcodePrefix) + "0001", {}, [] { pt::AnswerNextDialog(mrOk); });
    shown = pt::MessageBoxes();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].text, shown[0].text);
    EXPECT_EQ(boxes, (std::vector<String>{"Print Again"}));
    EXPECT_TRUE(plat::RecordedPrintJobs().empty());
    ExpectQueriesClosed();
}

} // namespace
