// The fiscal ticket of the sale screen on the simulated fiscal printer: what a checkout
// sends, the reprint, a printer that is not configured and calls that fail.
#include "SaleScreenFixture.h"

#include "app/Money.h"
#include "app/PMyBaseDebug.h"
#include "app/UnitOfJieZhang.h"
#include "app/UnitOfNewInput.h"

#include "platform/devices/FiscalPrinter.h"
#include "platform/testmain/TestPaths.h"
#include "platform/core/Strings.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace apptest;

const char kHeld[] = "POS01202403020005";
const char kLong[] = "1000000000099";
const char kNotPrinted[] = "Ticket fiscal no impreso: la impresora fiscal no lo aceptó.\rLa venta está guardada (F4 reimprime)";

class SaleScreenFiscal : public SaleScreenTest {
protected:
    void SetUp() override
    {
        SaleScreenTest::SetUp();
        ownLog_ = BaseDebug;
        BaseDebug = &debug_;
        ApplicationState.SupervisorPassword = "888";
        // A held sale with a special item (no article, so no VAT rate), and an article
        // whose name is cut inside a Chinese character at byte 19.
        ExecuteSQL(String("Insert Into KV_SALE_MAIN(SSalePOS,SSaleDan,SSaleDate,SSaleMoney,SDanFlag) "
                          "Values('POS01','") + kHeld + "','2024-03-02 09:00:00',3.5,1)");
        ExecuteSQL(String("Insert Into KV_SALE_TABLE(DSaleDan,DBarcode,DGoodName,DSalePrice,DSaleCount,DTotal,DZheKou,"
                          "DZheMoney) Values('") + kHeld + "','99999999','Arreglo floral',3.5,1,3.5,0,3.5)");
        ExecuteSQL(String("Insert Into KV_GOODLIST(GNeiCode,GBarcode,GNameX,SSui,GSalePrice,GUpdateTime) "
                          "Values('T','") + kLong + "','ABCDEFGHIJKLMNOPQR中文名称',21,9.99,'2024-03-01 00:00:00')");
        Open();
        std::filesystem::remove(dir.Native("FiscalPrinter.log"));
    }
    void TearDown() override
    {
        BaseDebug = ownLog_;
        SaleScreenTest::TearDown();
    }
    // The till started again: the screen made anew, its boxes at the opening answered with
    // Enter.
    void Restart(Integer messages)
    {
        delete screen;
        boxes.clear();
        for (Integer i = 0; i < messages; ++i)
            Box(1);
        Open();
        EXPECT_EQ(pt::PendingAnswers(), 0);
    }
    // The debug log's lines holding the text.
    size_t LogLines(const String& text) const
    {
        size_t n = 0;
        for (Integer i = 0; i < debug_.Lines().Count(); ++i)
            n += debug_.Lines().Get(i).find(text) != String::npos;
        return n;
    }
    // The sale: the held special item recalled, milk twice, a stamp (VAT 0), an offer
    // and the long name; checked out with 10 % and 30.00 in cash.
    void SellWithDiscount()
    {
        Box(1);
        Choose(kHeld);
        pt::PressKey(VK_F8);
        for (const char* code : {kMilk, kMilk, kStamp, kOfferBiscuits, kLong})
            Scan(code);
        pt::AnswerNextDialog([this](TCustomForm* form) {
            auto* d = dynamic_cast<TFormOfJieZhang*>(form);
            ASSERT_NE(d, nullptr);
            Password();
            d->UiNumericEdit5->SetFocus();
            pt::TypeText("10\r");
            pt::TypeText("30");
            pt::Click(d->UiBitBtn5);
        });
        pt::PressKey(VK_F12);
    }
    // F4 on the document: the journal and the boxes start empty, both boxes ("Print
    // Again", and "Print Over" or the failure) are answered with Enter.
    void Reprint(const String& number)
    {
        std::filesystem::remove(dir.Native("FiscalPrinter.log"));
        boxes.clear();
        Box(1);
        Choose(number);
        Box(1);
        pt::PressKey(VK_F4);
    }
    // F5: a special item with the name and the price (a negative one after the password).
    void AddSpecialItem(const String& name, const String& price)
    {
        pt::AnswerNextDialog(mrYes);
        pt::AnswerNextDialog([this, name, price](TCustomForm* form) {
            auto* d = dynamic_cast<TFormOfNewInput*>(form);
            ASSERT_NE(d, nullptr);
            if (price.rfind('-', 0) == 0)
                Password();
            d->UiEdit1->SetFocus();
            pt::TypeText(name + "\r");
            pt::TypeText(price + "\r");
        });
        pt::PressKey(VK_F5);
    }
    // The total of the ticket the journal closed last ("" when none closed), and whether
    // the printer refused or failed a call.
    String ClosedTotal() const
    {
        String total;
        std::istringstream in(dir.ReadFile("FiscalPrinter.log"));
        for (std::string line; std::getline(in, line);) {
            const auto at = line.find(" CloseTicket(1) OK items=");
            if (at == std::string::npos)
                continue;
            const auto from = line.find(" total=", at) + 7;
            total = line.substr(from, line.find(' ', from) - from);
        }
        return total;
    }
    bool JournalRefused() const
    {
        const String text = dir.ReadFile("FiscalPrinter.log");
        return text.find(" REFUSED ") != String::npos || text.find(" FAILED ") != String::npos;
    }
    // The journal's calls (name and arguments), from the line after the time stamp.
    std::vector<String> Journal() const
    {
        std::vector<String> calls;
        std::istringstream in(dir.ReadFile("FiscalPrinter.log"));
        for (std::string line; std::getline(in, line);) {
            const auto end = line.find(") ");
            const String outcome = line.find(" FAILED ") != std::string::npos    ? " FAILED"
                                   : line.find(" REFUSED ") != std::string::npos ? " REFUSED"
                                                                                 : "";
            calls.push_back(line.substr(20, end - 19) + outcome);
        }
        return calls;
    }

    TBaseDebug debug_;
    TBaseDebug* ownLog_ = nullptr;
};

// The amount due is 16.45 (16.05 less 10 %, 14.445, rounded once, and the offer); the
// lines less 10 % are 3.15, 1.602, 0.702 and 8.991: the cent their rounding leaves over
// goes to the milk, whose 1.61 prints as 0.80 and 0.81.
const std::vector<String> kItems = {
    "PrintItem(\"Arreglo floral\", 1, 3.15, 21.00, 0.00)",          // no rate: 21
    "PrintItem(\"Leche entera 1L\", 1, 0.80, 4.00, 0.00)",          // 2 × 0.89 less 10 %
    "PrintItem(\"Leche entera 1L\", 1, 0.81, 4.00, 0.00)",
    "PrintItem(\"Sello de correos\", 1, 0.70, 0.00, 0.00)",         // a rate of 0 is kept
    "PrintItem(\"OF. Galletas pack 3\", 1, 2.00, 10.00, 0.00)",     // an offer: full price
    "PrintItem(\"ABCDEFGHIJKLMNOPQR中\", 1, 8.99, 21.00, 0.00)",    // 19 characters, 20 bytes
};

// The printer's set-up before every ticket, in the till's order: port 3 for "Com3".
const std::vector<String> kSetUp = {
    "Set(Puerto, 3)",     "Set(kIVA, false)",
    "Set(Transporte, 0)", "Set(PrecioBase, false)",
    "Set(Modelo, 9)",     "Set(DescripcionesLargas, true)",
    "Set(Reintentos, 3)", "Set(TiempoDeEspera, 10000)",
};

// The calls of a whole ticket: set-up, the items, the payment and the close.
std::vector<String> Ticket(const String& payment, const std::vector<String>& items = kItems)
{
    std::vector<String> calls = kSetUp;
    calls.insert(calls.end(), {"BeginSession()", "PrepareForTicket()", "OpenTicket(84)"});
    calls.insert(calls.end(), items.begin(), items.end());
    calls.insert(calls.end(), {"Subtotal(true)", "Payment(\"Efectivo\", " + payment + ")", "CloseTicket(1)", "EndSession()"});
    return calls;
}

TEST_F(SaleScreenFiscal, ACheckoutPrintsItsLinesAndTheReprintTheSame)
{
    SellWithDiscount();
    EXPECT_EQ(Journal(), Ticket("30.00"));
    EXPECT_EQ(screen->Label26->GetCaption(), "POS01202403020006");
    EXPECT_TRUE(SaleLines().empty());

    // F4: the same items from the database, paid with the amount due.
    Reprint(kHeld);
    EXPECT_EQ(boxes, (std::vector<String>{"Print Again", "Print Over"}));
    EXPECT_EQ(Journal(), Ticket("16.45"));   // the amount due: 16.05 less 10 %, and the offer
}

// Articles whose price less 10, 15 or 33 % ends above, at or below half a cent.
const char kBread[] = "2000000000101";     // 1.01
const char kButter[] = "2000000000105";    // 1.05
const char kJam[] = "2000000000109";       // 1.09

// Whatever the discount, the quantities and the prices, a checkout's ticket and every
// reprint of it close, and their total is the amount due the sale charged and stored,
// which is also the sum of its stored lines.
TEST_F(SaleScreenFiscal, EveryTicketTotalsTheStoredDue)
{
    const struct Article {
        const char* code;
        const char* price;
    } articles[] = {{kBread, "1.01"}, {kButter, "1.05"}, {kJam, "1.09"}};
    for (const Article& a : articles)
        ExecuteSQL(String("Insert Into KV_GOODLIST(GNeiCode,GBarcode,GNameX,SSui,GSalePrice,GUpdateTime) Values('T','") +
                   a.code + "','Articulo " + a.code + "',10," + a.price + ",'2024-03-01 00:00:00')");
    struct Line {
        const char* code;   // null: a special item of this name and price
        Integer qty;
        const char* name = nullptr;
        const char* price = nullptr;
    };
    struct Case {
        const char* discount;
        std::vector<Line> lines;
        const char* due;
    } cases[] = {
        {"0", {{kBread, 1}, {kButter, 2}, {kJam, 3}, {kRice, 7}}, "14.43"},
        {"10", {{kRice, 2}}, "2.07"},   // 2 × 1.15 less 10 %: 2.07, never 2 × 1.04
        {"10", {{kBread, 2}, {kButter, 1}, {kJam, 7}, {kOfferBiscuits, 1}}, "11.63"},
        {"15", {{kBread, 3}, {kButter, 7}, {kJam, 2}, {kRice, 1}}, "11.65"},
        {"33", {{kBread, 7}, {kButter, 3}, {kJam, 1}, {kOfferBiscuits, 2}, {nullptr, 1, "Vale", "-0.90"}}, "10.97"},
        // A special item named as an offer with its offer box left unticked takes the
        // discount, at checkout and in the reprint: 1.04 and 4.50.
        {"10", {{kRice, 1}, {nullptr, 1, "OF. Flores", "5.00"}}, "5.54"},
        // Eight lines less 10 %: their amounts rounded one by one make 25.19, their unit
        // prices 25.20.
        {"10", {{kOil, 1}, {kMilk, 3}, {kStamp, 1}, {kRice, 1}, {kBread, 2}, {kButter, 3}, {kJam, 3}, {kLong, 1}},
         "25.18"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(String("discount ") + c.discount + ", due " + c.due);
        for (const Line& line : c.lines) {
            if (!line.code) {
                AddSpecialItem(line.name, line.price);
                continue;
            }
            Scan(line.code);
            if (line.qty > 1)
                Scan(IntToStr(line.qty - 1) + "+");
        }
        const String number = screen->Label26->GetCaption();
        std::filesystem::remove(dir.Native("FiscalPrinter.log"));
        pt::AnswerNextDialog([this, &c](TCustomForm* form) {
            auto* d = dynamic_cast<TFormOfJieZhang*>(form);
            ASSERT_NE(d, nullptr);
            if (String(c.discount) != "0") {
                Password();
                d->UiNumericEdit5->SetFocus();
                pt::TypeText(String(c.discount) + "\r");
            }
            pt::TypeText("100");
            pt::Click(d->UiBitBtn5);
        });
        pt::PressKey(VK_F12);
        ASSERT_TRUE(SaleLines().empty());
        const String where = " From KV_SALE_MAIN Where SSaleDan='" + number + "'";
        EXPECT_EQ(CentsText(MoneyTextToCents(Scalar("Select SSaleZheMoney" + where))), c.due);
        EXPECT_EQ(CentsText(MoneyTextToCents(
                      Scalar("Select Sum(DZheMoney) From KV_SALE_TABLE Where DSaleDan='" + number + "'"))),
                  c.due);
        EXPECT_EQ(ClosedTotal(), c.due) << "at checkout";
        EXPECT_FALSE(JournalRefused()) << dir.ReadFile("FiscalPrinter.log");

        Reprint(number);
        EXPECT_EQ(boxes, (std::vector<String>{"Print Again", "Print Over"}));
        EXPECT_EQ(ClosedTotal(), c.due) << "in the reprint";
        EXPECT_FALSE(JournalRefused()) << dir.ReadFile("FiscalPrinter.log");
        EXPECT_NE(dir.ReadFile("FiscalPrinter.log").find("paid=" + String(c.due) + "\n"), String::npos);
    }
}

// A voucher sold as a special item with a negative price (after the supervisor password)
// prints as a negative line of the fiscal ticket, at checkout and in the reprint.
TEST_F(SaleScreenFiscal, ANegativeSpecialItemPrintsAsANegativeLine)
{
    Scan(kOil);
    AddSpecialItem("Vale descuento", "-0.90");
    ASSERT_EQ(LineCount(), 2);
    const String sale = screen->Label26->GetCaption();
    AnswerCheckout("5");
    pt::PressKey(VK_F12);
    const std::vector<String> items = {
        "PrintItem(\"Aceite de oliva 1L\", 1, 4.95, 10.00, 0.00)",
        "PrintItem(\"Vale descuento\", 1, -0.90, 21.00, 0.00)",   // a special item: rate 21
    };
    EXPECT_EQ(Journal(), Ticket("5.00", items));
    EXPECT_NE(dir.ReadFile("FiscalPrinter.log").find("CloseTicket(1) OK items=2 total=4.05 paid=5.00"), String::npos);
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_TRUE(SaleLines().empty());

    // F4 prints the saved sale again, paid with its amount due.
    Reprint(sale);
    EXPECT_EQ(boxes, (std::vector<String>{"Print Again", "Print Over"}));
    EXPECT_EQ(Journal(), Ticket("4.05", items));
    EXPECT_NE(dir.ReadFile("FiscalPrinter.log").find("CloseTicket(1) OK items=2 total=4.05 paid=4.05"), String::npos);
}

// A paid sale whose ticket did not print (the printer failed, or the till stopped between
// the save and the ticket) is told at the next start until a reprint prints it; a failed
// reprint says so.
TEST_F(SaleScreenFiscal, ASaleWithoutItsTicketIsToldAtTheNextStart)
{
    Scan(kMilk);
    const String unprinted = screen->Label26->GetCaption();
    screen->FiscalPrinter1->FailCall("PrintItem");
    AnswerCheckout("1");
    Box(1);
    pt::PressKey(VK_F12);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], kNotPrinted);
    // What a till stopped before its ticket leaves: a sale of yesterday, and one whose
    // document is gone (said no more).
    const String yesterday = "POS01202403010003";
    ExecuteSQL("Insert Into KV_SALE_MAIN(SSalePOS,SSaleDan,SSaleDate,SSaleMoney,SDanFlag) Values('POS01','" + yesterday +
               "','2024-03-01 18:00:00',1,0)");
    const String pending = "App_Ini/FiscalPending.Conf";
    const String file = dir.ReadFile(pending);
    dir.WriteFile(pending, file + yesterday + "=2024-03-01\r\nPOS01202403010009=2024-03-01\r\n");

    Restart(2);
    EXPECT_EQ(boxes, (std::vector<String>{"Ventas guardadas sin ticket fiscal (F4 reimprime):\r" + unprinted,
                                          "Ventas de otro día sin ticket fiscal (avise al supervisor):\r" + yesterday +
                                              " (2024-03-01)"}));
    // Yesterday's sale, which F4 cannot reach, was said once.
    Restart(1);
    EXPECT_EQ(boxes, (std::vector<String>{"Ventas guardadas sin ticket fiscal (F4 reimprime):\r" + unprinted}));

    // A reprint that fails says that it failed, and the sale still waits for its ticket.
    screen->FiscalPrinter1->FailCall("CloseTicket");
    Reprint(unprinted);
    EXPECT_EQ(boxes, (std::vector<String>{"Print Again", "Reimpresión fallida: la impresora fiscal no aceptó el ticket."}));
    Restart(1);

    // Printed: nothing more is said.
    Reprint(unprinted);
    EXPECT_EQ(boxes.back(), "Print Over");
    Restart(0);
    EXPECT_TRUE(boxes.empty());
}

// A list of waiting sales that cannot be written keeps no paid sale from its ticket; the
// cashier is told after the ticket.
TEST_F(SaleScreenFiscal, AListOfWaitingSalesThatCannotBeWrittenIsSaidAfterTheTicket)
{
    const std::filesystem::path pending = dir.Native("App_Ini/FiscalPending.Conf");
    std::filesystem::remove(pending);
    std::filesystem::create_directory(pending);
    Scan(kMilk);
    AnswerCheckout("1");
    Box(1);
    pt::PressKey(VK_F12);
    EXPECT_NE(dir.ReadFile("FiscalPrinter.log").find("CloseTicket(1) OK items=1"), String::npos)
        << dir.ReadFile("FiscalPrinter.log");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("La lista de ventas sin ticket fiscal no se puede escribir (avise al supervisor):\r"
                             "Unable to write to ",
                             0),
              0u)
        << boxes[0];
    EXPECT_EQ(LogLines("not noted as waiting for its fiscal ticket: Unable to write to "), 1u);
    EXPECT_TRUE(SaleLines().empty());
}

// The list as a damaged disk and a fuzzer left it: an entry whose number holds a NUL byte
// is named once and taken out, and the sale listed after it is still named; a number
// listed twice goes with every copy.
TEST_F(SaleScreenFiscal, ADamagedListOfSalesWithoutATicketStopsNothing)
{
    const String pending = "App_Ini/FiscalPending.Conf";
    const auto fixture = [](const char* name) {
        std::ifstream in(std::string(TALO_TEST_DATA) + "/pending/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // The fixture's sale, made on 1 January.
    ExecuteSQL("Insert Into KV_SALE_MAIN(SSalePOS,SSaleDan,SSaleDate,SSaleMoney,SDanFlag) "
               "Values('POS01','POS01202401010001','2024-01-01 18:00:00',1,0)");
    dir.WriteFile(pending, fixture("nul-number-first.conf"));
    Restart(2);
    EXPECT_EQ(boxes, (std::vector<String>{
                         "Entradas no válidas en la lista de ventas sin ticket fiscal (avise al supervisor):\r"
                         "POS01\\x00x=2024-01-01",
                         "Ventas de otro día sin ticket fiscal (avise al supervisor):\rPOS01202401010001 (2024-01-01)"}));
    EXPECT_EQ(LogLines("Damaged entry taken out of the list of sales without a fiscal ticket: POS01\\x00x=2024-01-01"),
              1u);
    Restart(0);
    EXPECT_TRUE(boxes.empty());

    for (const char* file : {"duplicate-key.conf", "duplicate-key-damaged-lines.conf"}) {
        SCOPED_TRACE(file);
        dir.WriteFile(pending, fixture(file));
        Restart(0);   // "X" is no sale: taken out without a word, every copy of it
        EXPECT_EQ(dir.ReadFile(pending).find("X="), std::string::npos) << dir.ReadFile(pending);
    }
}

TEST(FiscalTicketRules, PortRateAndDescription)
{
    struct Port {
        const char* text;
        Integer number;
    } ports[] = {{"Com3", 3}, {"Com8", 8}, {"", 1}, {"COMx", 1}};
    for (const Port& p : ports)
        EXPECT_EQ(FiscalPortNumber(p.text), p.number) << p.text;
    struct Rate {
        const char* text;
        Double rate;
    } rates[] = {{"", 21.0}, {"abc", 21.0}, {"0", 0.0}, {"4", 4.0}, {" 10 ", 10.0}};
    for (const Rate& r : rates)
        EXPECT_EQ(FiscalVatRate(r.text), r.rate) << r.text;
    EXPECT_EQ(FiscalDescription("Short"), "Short");
    EXPECT_EQ(FiscalDescription("中文中文中文中文中文中文中文中文中文中文中"), "中文中文中文中文中文中文中文中文中文中");
}

TEST_F(SaleScreenFiscal, WithoutTheFiscalPrinterTheSaleIsSavedAndTheScreenMovesOn)
{
    ApplicationState.FiscalPrinterModel = "EPSON";
    Scan(kMilk);
    pt::AnswerNextDialog([](TCustomForm* form) {
        auto* d = dynamic_cast<TFormOfJieZhang*>(form);
        ASSERT_NE(d, nullptr);
        d->UiNumericEdit2->SetFocus();
        pt::TypeText("1");
        pt::AnswerNextDialog(mrOk);   // the printer message, after the save
        pt::Click(d->UiBitBtn5);
    });
    pt::PressKey(VK_F12);
    const auto shown = pt::MessageBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "打印机接口未提供，请联系管理员");
    EXPECT_EQ(shown[0].caption, "提示信息");
    EXPECT_EQ(Scalar("Select Count(*) From KV_SALE_MAIN Where SDanFlag=0"), "1");
    EXPECT_EQ(screen->Label26->GetCaption(), "POS01202403020007");
    EXPECT_TRUE(SaleLines().empty());
    EXPECT_FALSE(std::filesystem::exists(dir.Native("FiscalPrinter.log")));
}

TEST_F(SaleScreenFiscal, AFailingCallCancelsTheTicketAndSaysSo)
{
    struct Case {
        const char* what;
        std::vector<const char*> failing;
        std::vector<String> recovery;
        bool sessionEnded;
    } cases[] = {
        {"the second item", {"PrintItem"}, {"CancelTicket()", "CloseTicket(1)", "EndSession()"}, true},
        // Every step is tried; the printer itself refuses to end a session with a ticket open.
        {"the recovery fails too", {"PrintItem", "CancelTicket", "CloseTicket"},
         {"CancelTicket() FAILED", "CloseTicket(1) FAILED", "EndSession() REFUSED"}, false},
    };
    Integer sale = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(dir.Native("FiscalPrinter.log"));
        screen->FiscalPrinter1->ClearFailures();
        for (const char* op : c.failing)
            screen->FiscalPrinter1->FailCall(op, std::string(op) == "PrintItem" ? 2 : 1);
        boxes.clear();
        Scan(kMilk);
        Scan(kOil);
        AnswerCheckout("10");
        Box(1);
        pt::PressKey(VK_F12);
        ++sale;
        std::vector<String> journal = Journal();
        const size_t failed = kSetUp.size() + 4;   // set-up, session, ticket, the first item
        ASSERT_GT(journal.size(), failed);
        EXPECT_EQ(journal[failed], "PrintItem(\"Aceite de oliva 1L\", 1, 4.95, 10.00, 0.00) FAILED");
        EXPECT_EQ(std::vector<String>(journal.begin() + failed + 1, journal.end()), c.recovery);
        // The cashier reads the till's words; the printer's own go to the debug log.
        EXPECT_EQ(boxes, std::vector<String>{kNotPrinted});
        EXPECT_EQ(LogLines("Fiscal ticket of POS0120240302000" + IntToStr(sale) +
                           " not printed: Fiscal printer: PrintItem"),
                  1u);
        EXPECT_EQ(Scalar("Select Count(*) From KV_SALE_MAIN Where SDanFlag=0"), IntToStr(sale - 5));
        EXPECT_TRUE(SaleLines().empty());
        EXPECT_EQ(screen->FiscalPrinter1->GetSessionOpen(), !c.sessionEnded);
    }
}

} // namespace
