// Documents of the sale screen: checkout and hold written in one transaction under the
// number on screen, recall of a held document, and the numbering.
#include "SaleScreenFixture.h"

#include "app/PMyBaseDebug.h"
#include "app/Statements.h"
#include "app/UnitOfJieZhang.h"

#include "platform/ui/Recorder.h"

#include <fstream>


namespace {

using namespace apptest;
using LineList = std::vector<std::pair<String, String>>;

const char kPrefix[] = "POS0120240302";

class SaleScreenDocuments : public SaleScreenTest {
protected:
    void SetUp() override
    {
        SaleScreenTest::SetUp();
        ownLog_ = BaseDebug;
        BaseDebug = &debug_;
        Open();
        ApplicationState.SupervisorPassword = "888";
    }
    void TearDown() override
    {
        BaseDebug = ownLog_;
        SaleScreenTest::TearDown();
    }
    // The debug log's lines holding the text.
    size_t DebugLogLines(const String& text) const
    {
        size_t n = 0;
        for (Integer i = 0; i < debug_.Lines().Count(); ++i)
            n += debug_.Lines().Get(i).find(text) != String::npos;
        return n;
    }
    // The next dialog is the checkout: a discount (with the password) and the cash.
    void Pay(const char* discount, const char* cash, bool fiscal = true)
    {
        pt::AnswerNextDialog([this, discount, cash, fiscal](TCustomForm* form) {
            auto* d = dynamic_cast<TFormOfJieZhang*>(form);
            ASSERT_NE(d, nullptr);
            if (std::string(discount) != "0") {
                Password();
                d->UiNumericEdit5->SetFocus();
                d->UiNumericEdit5->SelectAll();
                pt::TypeText(String(discount) + "\r");
            }
            if (d->FiscalTicket() != fiscal)
                pt::PressKey(VK_F9);
            d->UiNumericEdit2->SetFocus();
            d->UiNumericEdit2->SelectAll();
            pt::TypeText(cash);
            pt::Click(d->UiBitBtn5);
        });
    }
    void Hold()
    {
        Box(1);
        Password();
        pt::PressKey(VK_F7);
    }
    void Recall(const String& number)
    {
        Box(1);
        Choose(number);
        pt::PressKey(VK_F8);
    }

private:
    TBaseDebug debug_;
    TBaseDebug* ownLog_ = nullptr;
};

TEST_F(SaleScreenDocuments, CheckoutWritesTheHeadAndLinesAndMovesOn)
{
    for (const char* code : {kRice, kRice, kOil, kOfferBiscuits})
        Scan(code);
    ASSERT_EQ(screen->Label26->GetCaption(), String(kPrefix) + "0001");
    Pay("10", "20");
    pt::PressKey(VK_F12);
    EXPECT_EQ(pt::PendingAnswers(), 0);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Query("Select SSalePOS, SSaleDan, SSaleDate, SSaleCount, SSaleMoney, SSaleZheKou, SSaleZheMoney, "
                    "SSaleCustom, SSaleMan, SDanFlag From KV_SALE_MAIN"),
              (Rows{{"POS01", String(kPrefix) + "0001", "2024-03-02 10:00:00", "4", "9.25", "10", "8.53", "", "001",
                     "0"}}));
    // The discount goes on the lines without offer mark only.
    EXPECT_EQ(Query("Select DSaleDan, DBarcode, DGoodName, DSalePrice, DSaleCount, DTotal, DZheKou, DZheMoney "
                    "From KV_SALE_TABLE Order By DID"),
              (Rows{{String(kPrefix) + "0001", kRice, "Arroz largo 1kg", "1.15", "2", "2.3", "10", "2.07"},
                    {String(kPrefix) + "0001", kOil, "Aceite de oliva 1L", "4.95", "1", "4.95", "10", "4.46"},
                    {String(kPrefix) + "0001", kOfferBiscuits, "OF. Galletas pack 3", "2", "1", "2", "0", "2"}}));
    EXPECT_EQ(screen->Label14->GetCaption(), "8.53");
    EXPECT_EQ(screen->Label16->GetCaption(), "20.00");
    EXPECT_EQ(screen->Label15->GetCaption(), "11.47");
    EXPECT_EQ(screen->Label26->GetCaption(), String(kPrefix) + "0002");
    EXPECT_TRUE(SaleLines().empty());
    EXPECT_EQ(screen->TopMoney->GetCaption(), "0.00");
}

TEST_F(SaleScreenDocuments, AFailedSaveRollsBackAndKeepsTheSale)
{
    ExecuteSQL("Create Trigger RefuseSecondLine Before Insert On KV_SALE_TABLE "
               "When (Select Count(*) From KV_SALE_TABLE Where DSaleDan=New.DSaleDan) >= 1 "
               "Begin Select Raise(Abort, 'refused'); End");
    Scan(kRice);
    Scan(kOil);
    Pay("0", "10");
    Box(1);
    pt::PressKey(VK_F12);
    EXPECT_EQ(boxes, std::vector<String>{"Save Failed 1"});
    Box(1);
    Password();
    Box(1);
    pt::PressKey(VK_F7);
    EXPECT_EQ(boxes, (std::vector<String>{"Save Failed 1", "Cuelgue el documento actual", "Save Failed 2"}));
    EXPECT_EQ(Scalar("Select Count(*) From KV_SALE_MAIN"), "0");
    EXPECT_EQ(Scalar("Select Count(*) From KV_SALE_TABLE"), "0");
    EXPECT_EQ(SaleLines(), (LineList{{kRice, "1"}, {kOil, "1"}}));
    EXPECT_EQ(screen->Label26->GetCaption(), String(kPrefix) + "0001");
    EXPECT_EQ(screen->Label14->GetCaption(), "0.00");
    // The box keeps its short text; the debug log has the database's own reason.
    EXPECT_EQ(DebugLogLines("Saving document"), 2u);
    EXPECT_EQ(DebugLogLines("Saving document " + String(kPrefix) + "0001 failed: refused"), 2u);
}

TEST_F(SaleScreenDocuments, AReadOnlyDatabaseRefusesTheSaveAndTheLogSaysWhy)
{
    Scan(kRice);
    {
        // The file's write version above 2: the database can be read but not written.
        std::fstream file(dir.Path() + "Data/KVDEMO.db", std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(18);
        file.put(char(3));
    }
    DBConnection->Close();   // the next statement opens it again
    Pay("0", "10");
    Box(1);
    pt::PressKey(VK_F12);
    EXPECT_EQ(boxes, std::vector<String>{"Save Failed 1"});
    EXPECT_EQ(SaleLines(), (LineList{{kRice, "1"}}));
    EXPECT_EQ(DebugLogLines("Saving document " + String(kPrefix) + "0001 failed: attempt to write a readonly database"),
              1u);
}

TEST_F(SaleScreenDocuments, HoldAndRecallKeepLinesOffersAndTheCustomer)
{
    ExecuteSQL("Insert Into KV_CUSTOMLIST(TNumCode,TName) Values('KH9', 'O''Brien Ltd.')");
    Scan(kRice);
    Scan(kRice);
    Scan(kOfferBiscuits);
    screen->Label2->SetCaption("KH9");
    screen->Label3->SetCaption("O'Brien Ltd.");
    Hold();
    EXPECT_EQ(passwords, std::vector<String>{"top:"});
    const String held = String(kPrefix) + "0001";
    EXPECT_EQ(Query("Select SSaleDan, SSaleCount, SSaleMoney, SSaleZheKou, SSaleZheMoney, SSaleCustom, SSaleMan, "
                    "SDanFlag From KV_SALE_MAIN"),
              (Rows{{held, "", "4.3", "0", "0", "KH9", "", "1"}}));
    EXPECT_EQ(Query("Select DBarcode, DSaleCount, DZheKou, DZheMoney From KV_SALE_TABLE Order By DID"),
              (Rows{{kRice, "2", "0", "2.3"}, {kOfferBiscuits, "1", "0", "2"}}));
    EXPECT_EQ(screen->Label26->GetCaption(), String(kPrefix) + "0002");
    EXPECT_TRUE(SaleLines().empty());
    EXPECT_EQ(screen->Label2->GetCaption(), "");

    Recall(held);
    EXPECT_EQ(listed, std::vector<String>{held});
    EXPECT_EQ(screen->Label26->GetCaption(), held);
    EXPECT_EQ(SaleLines(), (LineList{{kRice, "2"}, {kOfferBiscuits, "1"}}));
    EXPECT_EQ(Cell(TFormOfCurrSale::PriceCol, 1), "1.15");
    EXPECT_EQ(Cell(TFormOfCurrSale::TotalCol, 1), "2.30");
    EXPECT_EQ(screen->UpperGrid->GetCellCheckState(22, 2), 1);
    EXPECT_EQ(screen->Label2->GetCaption(), "KH9");
    EXPECT_EQ(screen->Label3->GetCaption(), "O'Brien Ltd.");
    EXPECT_EQ(screen->TopMoney->GetCaption(), "4.30");

    // Held again under its own number: one head, not two.
    Scan(kMilk);
    Hold();
    EXPECT_EQ(Query("Select SSaleDan, SSaleMoney From KV_SALE_MAIN"), (Rows{{held, "5.19"}}));
    EXPECT_EQ(Scalar("Select Count(*) From KV_SALE_TABLE"), "3");
    EXPECT_EQ(screen->Label26->GetCaption(), String(kPrefix) + "0002");

    // Recalled and checked out: it becomes a completed sale.
    Recall(held);
    Pay("0", "10", false);
    Box(1);   // this directory holds no estimate template
    pt::PressKey(VK_F12);
    EXPECT_EQ(Query("Select SSaleDan, SDanFlag, SSaleMan From KV_SALE_MAIN"), (Rows{{held, "0", "001"}}));
    EXPECT_EQ(boxes.back(), "Falta la plantilla de presupuesto App_Report\\SaleDan.ru3\rLa venta está guardada (F6 reimprime)");
}

TEST_F(SaleScreenDocuments, RecallNeedsAnEmptyScreenAndKeepsWhatNoArticleHolds)
{
    const String held = String(kPrefix) + "0007";
    ExecuteSQL("Insert Into KV_SALE_MAIN(SSalePOS,SSaleDan,SSaleDate,SSaleMoney,SSaleCustom,SDanFlag) "
               "Values('POS01','" + held + "','2024-03-02 09:00:00',3.5,'KH-GONE',1)");
    ExecuteSQL("Insert Into KV_SALE_TABLE(DSaleDan,DBarcode,DGoodName,DSalePrice,DSaleCount,DTotal,DZheKou,DZheMoney) "
               "Values('" + held + "','99999999','Arreglo floral',3.5,1,3.5,0,3.5)");

    // Lines on screen would be dropped: recall refuses.
    Scan(kRice);
    Box(1);
    pt::PressKey(VK_F8);
    EXPECT_EQ(boxes, std::vector<String>{"Cuelgue o anule primero el documento actual"});
    EXPECT_EQ(SaleLines(), (LineList{{kRice, "1"}}));
    Password();
    pt::PressKey(VK_F10);

    // A cancelled choice changes nothing.
    Box(1);
    Choose("");
    pt::PressKey(VK_F8);
    EXPECT_EQ(screen->Label26->GetCaption(), String(kPrefix) + "0001");
    EXPECT_EQ(listed, std::vector<String>{held});

    Recall(held);
    EXPECT_EQ(SaleLines(), (LineList{{"99999999", "1"}}));
    EXPECT_EQ(screen->Label2->GetCaption(), "KH-GONE");
    EXPECT_EQ(screen->Label3->GetCaption(), "");
    Hold();
    EXPECT_EQ(Query("Select DBarcode, DGoodName From KV_SALE_TABLE"), (Rows{{"99999999", "Arreglo floral"}}));
    EXPECT_EQ(Scalar("Select SSaleCustom From KV_SALE_MAIN"), "KH-GONE");

    // Clearing a recalled document keeps its number: the sale entered next takes its
    // place, held again or paid.
    for (const bool pay : {false, true}) {
        SCOPED_TRACE(pay ? "paid" : "held");
        Recall(held);
        Password();
        pt::PressKey(VK_F10);
        EXPECT_EQ(screen->Label26->GetCaption(), held);
        EXPECT_TRUE(SaleLines().empty());
        Scan(kOil);
        if (pay) {
            Pay("0", "10", false);
            Box(1);   // this directory holds no estimate template
            pt::PressKey(VK_F12);
        } else {
            Hold();
        }
        EXPECT_EQ(Query("Select SSaleDan, SDanFlag From KV_SALE_MAIN Order By SSaleDan"),
                  (Rows{{held, pay ? "0" : "1"}}));
        EXPECT_EQ(Query("Select DBarcode From KV_SALE_TABLE"), (Rows{{kOil}}));
    }
}

// An article whose name the document's line cannot store is refused when it is scanned,
// naming the article and the column, so that no sale on the screen is unsaveable; the
// widths are the connected database's, so a wider column takes a longer name.
TEST_F(SaleScreenDocuments, AnArticleTheDocumentCannotStoreIsRefusedAtEntry)
{
    struct Case {
        const char* what;
        bool widerColumn;
        size_t nameBytes;
        bool taken;
    } cases[] = {
        {"a name as wide as the column", false, 100, true},
        {"a name a byte too long", false, 101, false},
        {"a name far too long", false, 120, false},
        {"a long name in a wider column", true, 120, true},
    };
    Integer sold = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.widerColumn) {
            ExecuteSQL("Alter Table KV_SALE_TABLE Rename To KV_SALE_TABLE_NARROW");
            ExecuteSQL("Create Table KV_SALE_TABLE (DID INTEGER PRIMARY KEY AUTOINCREMENT, DSaleDan VARCHAR(40) NOT "
                       "NULL, DBarcode VARCHAR(40) NOT NULL DEFAULT '', DGoodName VARCHAR(200) DEFAULT '', DSalePrice "
                       "MONEY, DSaleCount FLOAT, DTotal MONEY, DZheKou FLOAT, DZheMoney FLOAT)");
            ExecuteSQL("Insert Into KV_SALE_TABLE Select * From KV_SALE_TABLE_NARROW");
            ForgetTextColumnWidths();
        }
        const String name = String(c.nameBytes - 4, 'A') + "Rice";
        ExecuteSQL("Update KV_GOODLIST Set GNameX='" + name + "' Where GBarcode='" + kRice + "'");
        boxes.clear();
        Box(1);
        Scan(kRice);
        pt::ClearAnswers();
        if (!c.taken) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0], String(kRice) + "\r文本过长：KV_SALE_TABLE.DGoodName 最多 100 字节，而输入的有 " +
                                    IntToStr(Integer(c.nameBytes)) + " 字节");
            EXPECT_TRUE(SaleLines().empty());
            continue;
        }
        EXPECT_TRUE(boxes.empty());
        ASSERT_EQ(SaleLines(), (LineList{{kRice, "1"}}));
        Pay("0", "10", false);
        Box(1);   // this directory holds no estimate template
        pt::PressKey(VK_F12);
        const String number = String(kPrefix) + Format("%.4d", {++sold});
        EXPECT_EQ(Query("Select DGoodName From KV_SALE_TABLE Where DSaleDan='" + number + "'"), (Rows{{name}}));
    }
}

// A terminal code the documents cannot hold would make every sale fail: the opening names it.
TEST_F(SaleScreenDocuments, ATerminalCodeTheDocumentsCannotHoldIsNamedAtTheOpening)
{
    delete screen;
    ExecuteSQL("Update KV_FRONTLIST Set FCODE='TERMINAL-CODE-TOO-LONG'");
    boxes.clear();
    Box();
    Open();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("KV_FRONTLIST FCODE 'TERMINAL-CODE-TOO-LONG'：文本过长：KV_SALE_MAIN.SSalePOS 最多 20 字节"),
              String::npos)
        << boxes[0];
}

TEST_F(SaleScreenDocuments, NumbersFollowTheHighestSequenceAndNeverReuseOne)
{
    auto head = [](const String& number) {
        ExecuteSQL("Insert Into KV_SALE_MAIN(SSalePOS,SSaleDan,SSaleDate,SSaleMoney,SDanFlag) Values('POS01','" +
                   number + "','2024-03-02 09:00:00',1,0)");
    };
    // A gap: 0002 was removed elsewhere; the next is 0004, and 0003 stays as it is.
    head(String(kPrefix) + "0001");
    head(String(kPrefix) + "0003");
    head("POS0120240301" + String("0099"));   // another day
    screen->ShowNextDocumentNumber();
    EXPECT_EQ(screen->Label26->GetCaption(), String(kPrefix) + "0004");

    // A number taken meanwhile (by a save elsewhere) is not replaced.
    head(String(kPrefix) + "0004");
    Scan(kRice);
    Hold();
    EXPECT_EQ(Scalar("Select Count(*) From KV_SALE_TABLE Where DSaleDan='" + String(kPrefix) + "0005'"), "1");
    EXPECT_EQ(Scalar("Select SSaleMoney From KV_SALE_MAIN Where SSaleDan='" + String(kPrefix) + "0004'"), "1");
    EXPECT_EQ(DebugLogLines("Document number " + String(kPrefix) + "0004 was taken meanwhile; the sale was saved as " +
                            String(kPrefix) + "0005"),
              1u);

    // A held document recalled here but completed elsewhere meanwhile is a sale: saving
    // the recalled copy again takes a new number, leaves that sale as it is and says so.
    const String held = String(kPrefix) + "0005";
    Recall(held);
    ExecuteSQL("Update KV_SALE_MAIN Set SDanFlag=0 Where SSaleDan='" + held + "'");
    Scan(kOil);
    boxes.clear();
    Box(1);
    Password();
    Box(1);
    pt::PressKey(VK_F7);
    EXPECT_EQ(Query("Select SSaleDan, SDanFlag, SSaleMoney From KV_SALE_MAIN Where SSaleDan>='" + held +
                    "' Order By SSaleDan"),
              (Rows{{held, "0", "1.15"}, {String(kPrefix) + "0006", "1", "6.1"}}));
    EXPECT_EQ(Scalar("Select Count(*) From KV_SALE_TABLE Where DSaleDan='" + held + "'"), "1");
    EXPECT_EQ(boxes, (std::vector<String>{"Cuelgue el documento actual",
                                          "El documento suspendido " + held +
                                              " cambió en otra caja desde que se recuperó.\rEsta venta se guardó como " +
                                              String(kPrefix) + "0006"}));

    // The 10000th document of the day has five digits, and the next follows it.
    head(String(kPrefix) + "9999");
    screen->ShowNextDocumentNumber();
    EXPECT_EQ(screen->Label26->GetCaption(), String(kPrefix) + "10000");
    Scan(kRice);
    Hold();
    EXPECT_EQ(screen->Label26->GetCaption(), String(kPrefix) + "10001");
}

// Another till recalled the same held document and held it again (or checked it out)
// after this till recalled it: this till's copy goes under a new number, the other till's
// version stays whole, and the cashier is told.
TEST_F(SaleScreenDocuments, AHeldDocumentChangedElsewhereSinceTheRecallIsNotReplaced)
{
    const String held = String(kPrefix) + "0001";
    for (const bool checkout : {false, true}) {
        SCOPED_TRACE(checkout ? "checked out" : "held again");
        ExecuteSQL("Delete From KV_SALE_TABLE");
        ExecuteSQL("Delete From KV_SALE_MAIN");
        screen->ShowNextDocumentNumber();
        Scan(kRice);
        Hold();
        Recall(held);
        // The other till's version: the document deleted and inserted anew with its line.
        ExecuteSQL("Delete From KV_SALE_TABLE Where DSaleDan='" + held + "'");
        ExecuteSQL("Delete From KV_SALE_MAIN Where SSaleDan='" + held + "'");
        ExecuteSQL("Insert Into KV_SALE_MAIN(SSalePOS,SSaleDan,SSaleDate,SSaleMoney,SDanFlag) Values('POS01','" + held +
                   "','2024-03-02 10:00:00',6.1,1)");
        for (const String& line : {"'" + String(kRice) + "','Arroz largo 1kg',1.15,1,1.15,0,1.15",
                                 "'" + String(kOil) + "','Aceite de oliva 1L',4.95,1,4.95,0,4.95"})
            ExecuteSQL("Insert Into KV_SALE_TABLE(DSaleDan,DBarcode,DGoodName,DSalePrice,DSaleCount,DTotal,DZheKou,"
                       "DZheMoney) Values('" + held + "'," + line + ")");
        Scan(kMilk);
        boxes.clear();
        if (checkout) {
            Pay("0", "5");
            Box(1);
        } else {
            Box(1);
            Password();
            Box(1);
        }
        pt::PressKey(checkout ? VK_F12 : VK_F7);
        const String moved = String(kPrefix) + "0002";
        EXPECT_EQ(boxes.back(), "El documento suspendido " + held +
                                    " cambió en otra caja desde que se recuperó.\rEsta venta se guardó como " + moved);
        EXPECT_EQ(Query("Select SSaleDan, SSaleMoney, SDanFlag From KV_SALE_MAIN Order By SSaleDan"),
                  (Rows{{held, "6.1", "1"}, {moved, "2.04", checkout ? "0" : "1"}}));
        EXPECT_EQ(Query("Select DSaleDan, DBarcode From KV_SALE_TABLE Order By DSaleDan, DID"),
                  (Rows{{held, kRice}, {held, kOil}, {moved, kRice}, {moved, kMilk}}));
        EXPECT_TRUE(SaleLines().empty());
    }
}

// A database another program keeps write-locked: the save waits for the lock as long as a
// command of the connection does, then says that the database is busy and keeps the sale;
// once the lock is gone it saves.
TEST_F(SaleScreenDocuments, ABusyDatabaseIsSaidAndTheSaleSavesOnceItIsFree)
{
    TADOConnection other(nullptr);
    other.SetConnectionString(DBConnection->GetConnectionString());
    other.SetLoginPrompt(false);
    other.Open();
    other.BeginTrans();
    DBConnection->SetCommandTimeout(1);
    Scan(kRice);
    Pay("0", "5", false);
    // The box comes with the cursor of before: the hourglass showed while the save waited.
    pt::AnswerNextDialog([this](TCustomForm* form) {
        const auto cursors = pt::Recorded("cursor");
        ASSERT_EQ(cursors.size(), 2u);
        EXPECT_EQ(cursors[0].text, "crHourGlass");
        EXPECT_EQ(cursors[1].text, "crDefault");
        boxes.push_back(dynamic_cast<TFormOfWarnForm*>(form)->MessageText);
        form->SetModalResult(1);
    });
    plat::ClearRecorded();
    pt::PressKey(VK_F12);
    EXPECT_EQ(boxes, std::vector<String>{"Save Failed 1\rBase de datos ocupada por otro programa: vuelva a intentarlo"});
    EXPECT_EQ(SaleLines(), (LineList{{kRice, "1"}}));
    EXPECT_EQ(DebugLogLines("Saving document " + String(kPrefix) + "0001 failed: database is locked"), 1u);

    other.RollbackTrans();
    boxes.clear();
    Pay("0", "5", false);
    Box(1);   // this directory holds no estimate template
    pt::PressKey(VK_F12);
    EXPECT_EQ(Scalar("Select SSaleDan From KV_SALE_MAIN"), String(kPrefix) + "0001");
    EXPECT_TRUE(SaleLines().empty());
}

TEST_F(SaleScreenDocuments, AnEmptySaleIsNotCheckedOut)
{
    Box(1);
    pt::PressKey(VK_F12);
    EXPECT_EQ(boxes, std::vector<String>{"No hay artículos para cobrar"});
    EXPECT_EQ(Scalar("Select Count(*) From KV_SALE_MAIN"), "0");
    EXPECT_EQ(screen->Label26->GetCaption(), String(kPrefix) + "0001");
    EXPECT_EQ(pt::PendingAnswers(), 0);
}

} // namespace
