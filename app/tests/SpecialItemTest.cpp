// Special items (F5): an article without barcode recorded by name and price and sold as a
// line of its own.
#include "SaleScreenFixture.h"

#include "app/Money.h"
#include "app/UnitOfNewInput.h"

#include "controls/UiGlyphButton.h"
#include "dbgrid/GDDBGrid.h"
#include "grid/base/GDColumns.h"
#include "platform/data/ADODB.h"
#include "platform/devices/Sound.h"
#include "platform/ui/Clipbrd.h"

#include <functional>

namespace {

using namespace apptest;
using LineList = std::vector<std::pair<String, String>>;

// Fixture for the special-item tests, built on the sale screen fixture. SetUp opens the screen
// with a known supervisor password and notes the highest AGID; each test then drives the dialog
// through F5, and compares what Recorded finds in the table with the lines of the sale grid.
class SpecialItem : public SaleScreenTest {
protected:
    void SetUp() override
    {
        SaleScreenTest::SetUp();
        ApplicationState.SupervisorPassword = "888";
        // The 300 given here and the 600 data bytes that OkSounds looks for belong together:
        // change one and the other must follow, or the count falls to zero.
        SoundOK = Wave(300);
        Open();
        plat::ClearSoundLog();
        // Read after Open, so that rows present by then fall below the mark and Recorded returns
        // only what the test adds.
        firstNew = Scalar("Select Max(AGID) From KV_GOOD_FUNEW");
    }
    void TearDown() override
    {
        // Playback stops before the buffer is emptied, so that nothing is still reading SoundOK
        // when its bytes go.
        plat::StopSound();
        SoundOK.clear();
        SaleScreenTest::TearDown();
    }
    // F5 answered Yes; work runs in the dialog and must close it.
    void F5(std::function<void(TFormOfNewInput*)> work)
    {
        // Both answers are queued before the key is pressed, because the key press runs the
        // question and the dialog to their end. They are used in order: the first says Yes to the
        // question, the second receives the dialog.
        pt::AnswerNextDialog(mrYes);
        pt::AnswerNextDialog([work](TCustomForm* form) {
            auto* d = dynamic_cast<TFormOfNewInput*>(form);
            if (!d) {
                ADD_FAILURE() << "not the special-item dialog: " << form->GetCaption();
                // A wrong form is closed with result 2, the same result Escape gives, so that its
                // modal loop ends and the test fails instead of hanging.
                form->SetModalResult(2);
                return;
            }
            work(d);
        });
        pt::PressKey(VK_F5);
        // An answer left over means that the question or the dialog never appeared. Without this
        // check the work could be skipped and its expectations with it.
        EXPECT_EQ(pt::PendingAnswers(), 0);
    }
    // Name and price typed, Enter in the price field.
    static void Enter(TFormOfNewInput* d, const String& name, const String& price)
    {
        // Selecting the old text makes the typed name replace it when the helper is called again
        // in the same dialog. The price needs no such step: Enter in the name field moves to the
        // price with its text selected, as KeysOfTheDialog checks.
        d->UiEdit1->SetFocus();
        d->UiEdit1->SelectAll();
        pt::TypeText(name + "\r");
        pt::TypeText(price + "\r");
    }
    // The items recorded by the test (the demo database holds a few already).
    Rows Recorded() const
    {
        // The rows come back in the order they were recorded, so a test can compare the whole list
        // or take back() for the newest.
        return Query("Select AGName, AGPrice, AGOF, AGVisible From KV_GOOD_FUNEW Where AGID > " + firstNew +
                     " Order By AGID");
    }
    String firstNew;
    static Integer OkSounds()
    {
        Integer n = 0;
        // Each comparison adds 0 or 1. The length tells the OK sound from others, so a sound of
        // the same size would be counted too.
        for (const plat::SoundCall& call : plat::SoundLog())
            n += call.kind == plat::SoundCall::Play && call.format.dataBytes == 600;
        return n;
    }
};

TEST_F(SpecialItem, AnsweredNoNothingHappens)
{
    pt::AnswerNextDialog(mrNo);
    pt::PressKey(VK_F5);
    ASSERT_EQ(pt::MessageBoxes().size(), 1u);
    EXPECT_EQ(pt::MessageBoxes()[0].text, "de entrada de los productos básicos Especial");
    EXPECT_EQ(pt::MessageBoxes()[0].caption, "Information");
    EXPECT_EQ(pt::MessageBoxes()[0].buttons, (std::vector<String>{"Sí", "No"}));
    EXPECT_EQ(pt::PendingAnswers(), 0);   // no dialog opened
    EXPECT_EQ(LineCount(), 0);
    EXPECT_TRUE(Recorded().empty());
}

TEST_F(SpecialItem, TheListShowsCategoriesThenEarlierItemsByNameOnly)
{
    ExecuteSQL("Insert Into KV_GOOD_FUNEW(AGName,AGPrice,AGOF,AGVisible) Values('Ramo de flores',12.5,0,1)");
    F5([](TFormOfNewInput* d) {
        EXPECT_EQ(d->GetCaption(), "SIN CODIGO");
        EXPECT_EQ(d->FormTitle->GetCaption(), "SIN CODIGO");
        EXPECT_EQ(d->GetActiveControl(), d->gdDBGrid1);
        ASSERT_EQ(d->gdDBGrid1->GetCols(), 6);
        // Grid columns count from 1, and of the six only the second, the name, is visible.
        for (Integer c = 1; c <= 6; ++c)
            EXPECT_EQ(d->gdDBGrid1->GetCol(Variant(c))->GetVisible(), c == 2) << c;
        EXPECT_EQ(d->gdDBGrid1->GetCol(Variant(2))->GetHeading(), "     特殊商品名称     ");
        std::vector<String> names;
        for (d->ADOQuery1->First(); !d->ADOQuery1->Eof(); d->ADOQuery1->Next())
            names.push_back(d->ADOQuery1->FieldByName("AGName")->GetAsString());
        // The loop leaves the query past its last record, so the cursor goes back to the first one
        // before the dialog is used further.
        d->ADOQuery1->First();
        // The five categories come first, then the earlier items. These are not sorted by name, as
        // "Servicio" stands before "OF."; the row inserted above comes last.
        EXPECT_EQ(names, (std::vector<String>{"Alimentación 食品", "Bebidas 饮料", "Hogar 家居", "Papelería 文具",
                                              "Regalos 礼品", "Bolsa de plástico 塑料袋", "Fruta a granel 散装水果",
                                              "Servicio de envío 送货", "OF. Regalo promoción 促销礼品",
                                              "Ramo de flores"}));
        pt::PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(LineCount(), 0);
    EXPECT_EQ(screen->GetActiveControl(), screen->UiEdit1);
}

TEST_F(SpecialItem, APickedNameAndTwoEntersRecordTheItemAndAddTheLine)
{
    Scan(kRice);
    // The scan of the rice may have played the OK sound itself. Clearing the log makes the later
    // count of 1 belong to the special item alone.
    plat::ClearSoundLog();
    // The second category picked from the list, its price typed.
    F5([](TFormOfNewInput* d) {
        pt::PressKey(VK_DOWN);
        pt::PressKey(VK_RETURN);
        EXPECT_EQ(d->UiEdit1->GetText(), "Bebidas 饮料");
        EXPECT_EQ(d->GetActiveControl(), d->UiNumericEdit1);
        d->UiNumericEdit1->SelectAll();
        pt::TypeText("3,5\r");   // the decimal comma a Spanish cashier types
    });
    EXPECT_EQ(Recorded(), (Rows{{"Bebidas 饮料", "3.5", "0", "1"}}));
    ASSERT_EQ(LineCount(), 2);
    // Pairs of column and expected text for row 2. An item without barcode carries 99999999 in
    // columns 3 and 4, the code that SaleLines and the saved DBarcode also show.
    const std::pair<Integer, const char*> cells[] = {
        {1, ""}, {2, "2"}, {3, "99999999"}, {4, "99999999"}, {5, "Bebidas 饮料"}, {6, ""}, {12, ""}, {17, ""},
        {TFormOfCurrSale::QtyCol, "1"}, {TFormOfCurrSale::PriceCol, "3.50"},
        {TFormOfCurrSale::TotalCol, "3.50"},
    };
    for (const auto& [col, text] : cells)
        EXPECT_EQ(Cell(col, 2), text) << "column " << col;
    // An item without article has the number 0 as its cost; an article its cost as "0.00".
    EXPECT_EQ(Cell(TFormOfCurrSale::CostCol, 2), "0");
    EXPECT_EQ(Cell(TFormOfCurrSale::CostCol, 1), "0.60");
    EXPECT_EQ(screen->UpperGrid->GetCellCheckState(screen->UpperGrid->GetCols(), 2), 0);
    EXPECT_EQ(screen->UpperGrid->GetCurrentDataRow(), 2);
    EXPECT_TRUE(screen->UpperGrid->GetRowSelected(2));
    // The rice at 1.15 and the item at 3.50 make 4.65.
    EXPECT_EQ(screen->TopMoney->GetCaption(), "4.65");
    EXPECT_EQ(OkSounds(), 1);
    EXPECT_EQ(screen->GetActiveControl(), screen->UiEdit1);

    // The item just recorded, picked from the earlier items and marked as an offer, is
    // recorded again and sold as an offer line.
    F5([](TFormOfNewInput* d) {
        d->ADOQuery1->Last();
        ASSERT_EQ(d->ADOQuery1->FieldByName("AGName")->GetAsString(), "Bebidas 饮料");
        // "Bebidas 饮料" is now both a category and an earlier item. The name alone cannot tell them
        // apart, so OrderStr 2 confirms that the item was reached.
        ASSERT_EQ(d->ADOQuery1->FieldByName("OrderStr")->GetAsInteger(), 2);
        pt::PressKey(VK_RETURN);
        pt::PressKey(VK_F3);
        EXPECT_TRUE(d->UiCheckBox1->GetChecked());
        d->UiNumericEdit1->SelectAll();
        pt::TypeText("3.5\r");
    });
    EXPECT_EQ(Recorded(), (Rows{{"Bebidas 饮料", "3.5", "0", "1"}, {"Bebidas 饮料", "3.5", "1", "1"}}));
    ASSERT_EQ(LineCount(), 3);
    EXPECT_EQ(screen->UpperGrid->GetCellCheckState(screen->UpperGrid->GetCols(), 3), 1);
    // Compared in whole cents, so that binary fractions cannot upset the equality. 350 is the 3.50
    // of one line, not the whole sale of 1.15 + 3.50 + 3.50 = 8.15.
    EXPECT_EQ(MoneyToCents(screen->UiNumericEdit_OK->GetValue()), 350);
    EXPECT_EQ(screen->UpperGrid->GetCurrentDataRow(), 3);

    // A price pasted with its decimal comma is the price it reads, never a hundred times it.
    F5([](TFormOfNewInput* d) {
        d->UiEdit1->SetFocus();
        pt::TypeText("Flores\r");
        d->UiNumericEdit1->SelectAll();
        Clipboard()->SetAsText("2,25");
        pt::PressKeys("Ctrl+V");
        pt::PressKey(VK_RETURN);
    });
    ASSERT_EQ(LineCount(), 4);
    EXPECT_EQ(Cell(TFormOfCurrSale::PriceCol, 4), "2.25");
    EXPECT_EQ(Recorded().back(), (std::vector<String>{"Flores", "2.25", "0", "1"}));
}

TEST_F(SpecialItem, WrongInputIsRefusedAndANegativePriceNeedsThePassword)
{
    // The oil at 4.95 gives the sale room for the negative item at the end: 4.95 - 2.00 = 2.95. On
    // an empty sale the -2 would be refused for its total.
    Scan(kOil);
    F5([this](TFormOfNewInput* d) {
        struct Case {
            const char* name;
            const char* price;
            const char* message;
            TWinControl* focus;
        };
        // The prices sit at the edges of what is taken: 0.004 rounds to 0 cents, 100000 is one
        // cent above the maximum, and 1e3 is refused although it could be read as 1000.
        const Case cases[] = {
            {"   ", "2", "Enter Name", d->UiEdit1},
            {"Tarta", "0", "Enter Precio ", d->UiNumericEdit1},
            {"Tarta", "0.004", "Enter Precio ", d->UiNumericEdit1},   // nothing in cents
            {"Tarta", "100000", "Precio máximo: 99999.99", d->UiNumericEdit1},
            // no amount: told in the cashier's Spanish too
            {"Tarta", "1e3", "Precio: '1e3' no es un número.", d->UiNumericEdit1},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.price);
            // Counting the boxes before and after shows that each wrong input brings exactly one
            // message, not a second one for the other field.
            const size_t before = pt::MessageBoxes().size();
            pt::AnswerNextDialog(mrOk);
            Enter(d, c.name, c.price);
            ASSERT_EQ(pt::MessageBoxes().size(), before + 1);
            EXPECT_EQ(pt::MessageBoxes().back().text, c.message);
            EXPECT_EQ(pt::MessageBoxes().back().caption, "Information");
            EXPECT_EQ(pt::MessageBoxes().back().buttons, std::vector<String>{"Aceptar"});
            EXPECT_EQ(d->GetActiveControl(), c.focus);
            EXPECT_EQ(d->GetModalResult(), 0);
        }
        d->UiNumericEdit1->SetText("");
        // A negative price: the password cancelled keeps the dialog open, nothing recorded.
        Password(nullptr);
        Enter(d, "Descuento vale", "-2");
        EXPECT_EQ(d->GetModalResult(), 0);
        EXPECT_TRUE(Recorded().empty());
        Password();
        // Name and price are still in their fields after the cancelled password, so the button
        // confirms them without retyping. This second attempt asks again, which is why two prompts
        // are expected below.
        pt::Click(d->UiBitBtn5);
    });
    EXPECT_EQ(passwords, (std::vector<String>{"top:", "top:"}));
    EXPECT_EQ(Recorded(), (Rows{{"Descuento vale", "-2", "0", "1"}}));
    EXPECT_EQ(SaleLines(), (LineList{{kOil, "1"}, {"99999999", "1"}}));
    EXPECT_EQ(Cell(TFormOfCurrSale::TotalCol, 2), "-2.00");
    EXPECT_EQ(screen->TopMoney->GetCaption(), "2.95");
}

// An item the sale cannot take (a total below zero, an amount beyond the largest) is
// refused in the dialog before it is recorded: nothing recorded, nothing asked of the
// supervisor, the dialog open for another price.
TEST_F(SpecialItem, AnItemTheSaleCannotTakeIsRefusedBeforeItIsRecorded)
{
    const auto special = [this](const char* price) {
        F5([price](TFormOfNewInput* d) { Enter(d, "Grande", price); });
    };
    struct Case {
        const char* what;
        std::function<void()> sale;
        const char* price;
        const char* message;
    } cases[] = {
        {"a negative item on an empty sale", [] {}, "-2.50", "Total negativo: la caja no devuelve dinero."},
        {"a negative item beyond the sale", [this] { Scan(kRice); }, "-1.16",
         "Total negativo: la caja no devuelve dinero."},
        {"an item beyond the largest sale",
         [this, special] {
             special("99999.99");
             Scan("9+");
         },
         "5", "Importe máximo: 999999.99"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one screen, so the grid is emptied and the totals worked out again from
        // it. Otherwise the lines of one case would count in the next.
        screen->UpperGrid->SetRows(0);
        screen->RecalcTotals();
        c.sale();
        // Taken after the sale is built, because the third case records a special item of its own
        // that must not count as one the refused dialog added. The line count below is taken here
        // for the same reason.
        firstNew = Scalar("Select Max(AGID) From KV_GOOD_FUNEW");
        passwords.clear();
        const Integer lines = LineCount();
        // Capturing by reference is sound here because F5 runs the work before it returns, while
        // the case and the line count still exist.
        F5([&](TFormOfNewInput* d) {
            const size_t before = pt::MessageBoxes().size();
            pt::AnswerNextDialog(mrOk);
            Enter(d, "Vale", c.price);
            ASSERT_EQ(pt::MessageBoxes().size(), before + 1);
            EXPECT_EQ(pt::MessageBoxes().back().text, c.message);
            EXPECT_EQ(d->GetModalResult(), 0);
            EXPECT_EQ(d->GetActiveControl(), d->UiNumericEdit1);
            pt::PressKey(VK_ESCAPE);
        });
        EXPECT_TRUE(passwords.empty());
        EXPECT_TRUE(Recorded().empty());
        EXPECT_EQ(LineCount(), lines);
    }
}

// Once a negative item is on the sale, no line change may take the total below zero:
// each is refused where it arises, with the reason.
TEST_F(SpecialItem, NoChangeTakesTheTotalBelowZero)
{
    Scan(kOil);
    F5([this](TFormOfNewInput* d) {
        Password();
        Enter(d, "Vale", "-2.50");
    });
    ASSERT_EQ(screen->TopMoney->GetCaption(), "2.45");
    struct Case {
        const char* what;
        Integer row;
        std::function<void()> change;
    } cases[] = {
        {"the article deleted", 1,
         [this] {
             screen->UpperGrid->SetCurrentDataRow(1);
             screen->UpperGrid->SetRowSelected(1, true);
             Box();
             pt::PressKey(VK_DELETE);
         }},
        {"the article lowered to nothing", 1,
         [this] {
             screen->UpperGrid->SetCurrentDataRow(1);
             Password();
             Box();
             Scan("1-");
         }},
        {"the negative item raised", 2,
         [this] {
             screen->UpperGrid->SetCurrentDataRow(2);
             Box();
             Scan("+");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        c.change();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find("Total negativo: la caja no devuelve dinero."), String::npos) << boxes[0];
        EXPECT_EQ(SaleLines(), (LineList{{kOil, "1"}, {"99999999", "1"}}));
        EXPECT_EQ(screen->TopMoney->GetCaption(), "2.45");
        // Answers a change did not use are dropped, so that they cannot answer a dialog of the
        // next case.
        pt::ClearAnswers();
    }
    // A change that keeps it at or above zero goes through.
    screen->UpperGrid->SetCurrentDataRow(1);
    Scan("+");
    // Two oils less the voucher: 9.90 - 2.50 = 7.40.
    EXPECT_EQ(screen->TopMoney->GetCaption(), "7.40");
}

TEST_F(SpecialItem, KeysOfTheDialog)
{
    F5([](TFormOfNewInput* d) {
        pt::PressKey(VK_F1);
        EXPECT_EQ(d->GetActiveControl(), d->UiEdit1);
        pt::PressKey(VK_F2);
        EXPECT_EQ(d->GetActiveControl(), d->UiNumericEdit1);
        pt::PressKey(VK_F4);
        EXPECT_EQ(d->GetActiveControl(), d->gdDBGrid1);
        pt::PressKey(VK_F3);
        EXPECT_TRUE(d->UiCheckBox1->GetChecked());
        pt::PressKey(VK_F3);
        EXPECT_FALSE(d->UiCheckBox1->GetChecked());
        // Enter in the name field moves to the price with its text selected.
        d->UiEdit1->SetFocus();
        pt::TypeText("x\r");
        EXPECT_EQ(d->GetActiveControl(), d->UiNumericEdit1);
        EXPECT_EQ(d->UiNumericEdit1->GetSelLength(), Integer(d->UiNumericEdit1->GetText().size()));
        pt::PressKey(VK_ESCAPE);
        EXPECT_EQ(d->GetModalResult(), 2);
    });
    // "NO" cancels too.
    F5([](TFormOfNewInput* d) { pt::Click(d->UiBitBtn1); });
    EXPECT_EQ(LineCount(), 0);
    EXPECT_TRUE(Recorded().empty());
}

TEST_F(SpecialItem, AFailingInsertKeepsTheDialogOpenAndAddsNothing)
{
    F5([](TFormOfNewInput* d) {
        // Dropped only once the dialog is open, as its list shows items from this table. Recorded
        // cannot be used after this, so the test checks the sale lines alone.
        ExecuteSQL("Drop Table KV_GOOD_FUNEW");
        pt::AnswerNextDialog(mrOk);
        Enter(d, "Tarta", "4");
        ASSERT_FALSE(pt::MessageBoxes().empty());
        // Searching backwards from position 0 can match only at the very start, so this tests a
        // prefix; the rest of the statement in the message is left open.
        EXPECT_EQ(pt::MessageBoxes().back().text.rfind("无法继续执行，请联系管理员\rInsert Into KV_GOOD_FUNEW", 0), 0u)
            << pt::MessageBoxes().back().text;
        EXPECT_EQ(d->GetModalResult(), 0);
        pt::PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(LineCount(), 0);
}

TEST_F(SpecialItem, ANameWithAQuoteIsSavedAndItsTicketLineUsesTheRate21)
{
    F5([](TFormOfNewInput* d) { Enter(d, "Pastel O'Neill", "3.5"); });
    EXPECT_EQ(Recorded(), (Rows{{"Pastel O'Neill", "3.5", "0", "1"}}));
    // The journal is removed first, so that the text found later can only come from this checkout.
    std::filesystem::remove(dir.Native("FiscalPrinter.log"));
    // The answers are queued before F12, because the key press runs the whole checkout and the
    // journal is read straight after it.
    AnswerCheckout("5");
    pt::PressKey(VK_F12);
    const String journal = dir.ReadFile("FiscalPrinter.log");
    EXPECT_NE(journal.find("PrintItem(\"Pastel O'Neill\", 1, 3.50, 21.00, 0.00)"), String::npos) << journal;
    EXPECT_EQ(Scalar("Select DBarcode From KV_SALE_TABLE"), "99999999");
}

} // namespace
