// The fiscal ticket of the sale screen on the simulated fiscal printer: what a checkout
// sends, the reprint, a printer that is not configured and calls that fail.
#include "SaleScreenFixture.h"

#include "app/UnitOfJieZhang.h"
#include "app/UnitOfNewInput.h"

#include "platform/devices/FiscalPrinter.h"
#include "platform/core/Strings.h"

#include <filesystem>
#include <sstream>

namespace {

using namespace apptest;

const char kHeld[] = "POS01202403020005";
const char kLong[] = "1000000000099";

class SaleScreenFiscal : public SaleScreenTest {
protected:
    void SetUp() override
    {
        SaleScreenTest::SetUp();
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
};

const std::vector<String> kItems = {
    "PrintItem(\"Arreglo floral\", 1, 3.15, 21.00, 0.00)",          // no rate: 21
    "PrintItem(\"Leche entera 1L\", 2, 0.80, 4.00, 0.00)",          // 0.89 less 10 %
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
    std::filesystem::remove(dir.Native("FiscalPrinter.log"));
    boxes.clear();
    Box(1);
    Choose(kHeld);
    Box(1);
    pt::PressKey(VK_F4);
    EXPECT_EQ(boxes, (std::vector<String>{"Print Again", "Print Over"}));
    EXPECT_EQ(Journal(), Ticket("16.45"));   // the amount due: 16.05 less 10 %, and the offer
}

// A voucher sold as a special item with a negative price (after the supervisor password)
// prints as a negative line of the fiscal ticket, at checkout and in the reprint.
TEST_F(SaleScreenFiscal, ANegativeSpecialItemPrintsAsANegativeLine)
{
    Scan(kOil);
    pt::AnswerNextDialog(mrYes);
    pt::AnswerNextDialog([this](TCustomForm* form) {
        auto* d = dynamic_cast<TFormOfNewInput*>(form);
        ASSERT_NE(d, nullptr);
        Password();
        d->UiEdit1->SetFocus();
        pt::TypeText("Vale descuento\r");
        pt::TypeText("-0.90\r");
    });
    pt::PressKey(VK_F5);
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
    std::filesystem::remove(dir.Native("FiscalPrinter.log"));
    Box(1);
    Choose(sale);
    Box(1);
    pt::PressKey(VK_F4);
    EXPECT_EQ(boxes, (std::vector<String>{"Print Again", "Print Over"}));
    EXPECT_EQ(Journal(), Ticket("4.05", items));
    EXPECT_NE(dir.ReadFile("FiscalPrinter.log").find("CloseTicket(1) OK items=2 total=4.05 paid=4.05"), String::npos);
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
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].rfind("Ticket fiscal no impreso: ", 0), 0u) << boxes[0];
        EXPECT_NE(boxes[0].find("F4"), String::npos);
        EXPECT_EQ(Scalar("Select Count(*) From KV_SALE_MAIN Where SDanFlag=0"), IntToStr(sale - 5));
        EXPECT_TRUE(SaleLines().empty());
        EXPECT_EQ(screen->FiscalPrinter1->GetSessionOpen(), !c.sessionEnded);
    }
}

} // namespace
