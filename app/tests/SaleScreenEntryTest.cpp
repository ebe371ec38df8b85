// Article entry on the sale screen: barcodes and names typed into their fields, repeated
// articles, price age, quantity commands and the totals.
#include "SaleScreenFixture.h"

#include "app/Money.h"

#include "controls/UiEdit.h"
#include "grid/base/GDColumns.h"
#include "platform/devices/Sound.h"
#include "platform/core/Strings.h"
#include "platform/core/Format.h"

#include <set>

namespace {

using namespace apptest;
using LineList = std::vector<std::pair<String, String>>;

class SaleScreenEntry : public SaleScreenTest {
protected:
    void SetUp() override
    {
        SaleScreenTest::SetUp();
        SoundOK = Wave(300);
        Open();
        plat::ClearSoundLog();
    }
    void TearDown() override
    {
        plat::StopSound();
        SoundOK.clear();
        SaleScreenTest::TearDown();
    }
    // How often the OK sound was played since the last call.
    Integer OkSounds()
    {
        Integer n = 0;
        for (const plat::SoundCall& call : plat::SoundLog())
            n += call.kind == plat::SoundCall::Play && call.format.dataBytes == 600;
        plat::ClearSoundLog();
        return n;
    }
    // An article of the demo database with its price set days ago (or never).
    void Article(const String& barcode, const String& name, const String& updated)
    {
        ExecuteSQL("Insert Into KV_GOODLIST(GNeiCode,GBarcode,GNameX,GSalePrice,GUpdateTime) Values('T','" + barcode +
                   "','" + name + "',1.00," + updated + ")");
    }
    String DaysAgo(Integer days) { return "'" + FormatDateTime("yyyy-mm-dd hh:nn:ss", Now() - days) + "'"; }
};

TEST_F(SaleScreenEntry, ScansAddRaiseOrAreRefused)
{
    Article("1000000000001", "Exactly at the limit", DaysAgo(180));
    Article("1000000000002", "One day too old", DaysAgo(181));
    Article("1000000000003", "Never priced", "NULL");
    struct Step {
        const char* typed;
        std::vector<String> boxes;
        LineList lines;
        Integer okSounds;
    } steps[] = {
        {"8412340000374", {}, {{kRice, "1"}}, 1},
        {"8412340000374", {}, {{kRice, "2"}}, 1},                           // the same article: its line
        {"2000000000015", {}, {{kRice, "3"}}, 1},                           // its secondary barcode
        {"84 1234-0000 749", {}, {{kRice, "3"}, {kOil, "1"}}, 1},           // blanks and dashes dropped
        {"abc", {"ERROR SIN BARCODE"}, {{kRice, "3"}, {kOil, "1"}}, 0},     // no digits: no lookup at all
        {"1234", {"ERROR SIN BARCODE"}, {{kRice, "3"}, {kOil, "1"}}, 0},
        {kStale, {"PRECIOS DE VENTA ERROR"}, {{kRice, "3"}, {kOil, "1"}}, 0},
        {"1000000000002", {"PRECIOS DE VENTA ERROR"}, {{kRice, "3"}, {kOil, "1"}}, 0},
        {"1000000000003", {"PRECIOS DE VENTA ERROR"}, {{kRice, "3"}, {kOil, "1"}}, 0},
        {"1000000000001", {}, {{kRice, "3"}, {kOil, "1"}, {"1000000000001", "1"}}, 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.typed);
        boxes.clear();
        for (size_t i = 0; i < s.boxes.size(); ++i)
            Box();
        Scan(s.typed);
        EXPECT_EQ(boxes, s.boxes);
        EXPECT_EQ(SaleLines(), s.lines);
        EXPECT_EQ(OkSounds(), s.okSounds);
        EXPECT_EQ(screen->UiEdit1->GetText(), "");
        EXPECT_EQ(screen->GetActiveControl(), screen->UiEdit1);
    }
}

TEST_F(SaleScreenEntry, ANewLineHoldsTheArticleInEveryColumn)
{
    Scan(kRice);
    Scan(kOfferBiscuits);
    const std::vector<String> rice = {"1", "1", "A0001", kRice, "Arroz largo 1kg", "长粒米1公斤", "", "bolsa", "",
                                      "Espana", "Alimentación 食品", "10", "", "", "", "", "", "0.60", "1", "1.15",
                                      "1.15"};
    for (Integer col = 1; col <= 21; ++col)
        EXPECT_EQ(Cell(col, 1), rice[col - 1]) << col;
    EXPECT_EQ(screen->UpperGrid->GetCellCheckState(22, 1), 0);
    EXPECT_EQ(Cell(5, 2), "OF. Galletas pack 3");
    EXPECT_EQ(screen->UpperGrid->GetCellCheckState(22, 2), 1);
    EXPECT_EQ(screen->UpperGrid->GetCurrentDataRow(), 2);
}

TEST_F(SaleScreenEntry, QuantityCommandsWorkOnTheCurrentLine)
{
    ApplicationState.SupervisorPassword = "888";
    Scan(kOil);
    Scan(kMilk);   // current: the milk line
    OkSounds();
    struct Step {
        const char* typed;
        const char* password;   // "": no password dialog expected
        std::vector<String> boxes;
        LineList lines;
        const char* fieldAfter;
        Integer okSounds;
    } steps[] = {
        {"3+", "", {}, {{kOil, "1"}, {kMilk, "4"}}, "", 1},
        {"+", "", {}, {{kOil, "1"}, {kMilk, "5"}}, "", 1},
        // A count that is none says what a quantity may be.
        {"-5+", "", {"Error + \rCantidad: '-5' es menor que 1.\rLa cantidad es un número entero de 1 a 9999."}, {{kOil, "1"}, {kMilk, "5"}}, "", 0},
        {"0+", "", {"Error + \rCantidad: '0' es menor que 1.\rLa cantidad es un número entero de 1 a 9999."}, {{kOil, "1"}, {kMilk, "5"}}, "", 0},
        {"x+", "", {"Error + \rCantidad: 'x' no es un número.\rLa cantidad es un número entero de 1 a 9999."}, {{kOil, "1"}, {kMilk, "5"}}, "", 0},
        {"1,5+", "", {"Error + \rCantidad: '1,5' no es un número entero.\rLa cantidad es un número entero de 1 a 9999."}, {{kOil, "1"}, {kMilk, "5"}}, "", 0},
        {"2-", "888", {}, {{kOil, "1"}, {kMilk, "3"}}, "", 1},
        {"9-", "888", {"Error - \rLa línea tiene 3: no se pueden quitar 9."}, {{kOil, "1"}, {kMilk, "3"}}, "", 0},
        {"-3-", "888", {"Error - \rCantidad: '-3' es menor que 1.\rLa cantidad es un número entero de 1 a 9999."}, {{kOil, "1"}, {kMilk, "3"}}, "", 0},
        {"3-", "wrong", {}, {{kOil, "1"}, {kMilk, "3"}}, "", 0},   // refused, then cancelled
        {"3-", "888", {}, {{kOil, "1"}}, "", 0},                   // down to 0: the line goes, silently
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.typed);
        boxes.clear();
        passwords.clear();
        if (std::string(s.password) == "wrong") {
            pt::AnswerNextDialog([this](TCustomForm* form) {
                auto* p = dynamic_cast<TFormOfPassword*>(form);
                ASSERT_NE(p, nullptr);
                passwords.push_back(p->OperationText);
                p->UiEdit2->SetText("wrong");
                pt::AnswerNextDialog(mrOk);   // "Password is Wrong"
                pt::Click(p->UiBitBtn10);
                form->SetModalResult(2);
            });
        } else if (*s.password) {
            Password(s.password);
        }
        for (size_t i = 0; i < s.boxes.size(); ++i)
            Box();
        if (screen->UpperGrid->GetCurrentDataRow() == 0)
            screen->UpperGrid->SetCurrentDataRow(screen->UpperGrid->GetRows());
        Scan(s.typed);
        EXPECT_EQ(boxes, s.boxes);
        EXPECT_EQ(SaleLines(), s.lines);
        EXPECT_EQ(screen->UiEdit1->GetText(), s.fieldAfter);
        EXPECT_EQ(OkSounds(), s.okSounds);
        EXPECT_EQ(passwords, *s.password ? std::vector<String>{"-减少操作"} : std::vector<String>{});
        EXPECT_EQ(pt::PendingAnswers(), 0);
    }
    // What the grid shows is what a full repaint shows: the changed quantity is on screen.
    pt::PressKey(VK_DOWN);
    Scan("+");
    const pt::Picture shown = pt::Snapshot(screen->UpperGrid);
    screen->UpperGrid->Invalidate();
    EXPECT_EQ(pt::Snapshot(screen->UpperGrid).px, shown.px);
    // Without a current line a command does nothing and stays in the field.
    pt::PressKey(VK_UP);
    ASSERT_EQ(screen->UpperGrid->GetCurrentDataRow(), 0);
    Scan("+");
    EXPECT_EQ(SaleLines(), (LineList{{kOil, "2"}}));
    EXPECT_EQ(screen->UiEdit1->GetText(), "+");
}

// Counts and amounts beyond what the screen shows whole are refused where they are typed,
// with the reason, the line as it was: no count wraps round to a negative quantity.
TEST_F(SaleScreenEntry, CountsAndAmountsBeyondWhatTheScreenShowsAreRefused)
{
    ApplicationState.SupervisorPassword = "888";
    const String piano = "1000000000010", organ = "1000000000011";   // 99999.99 and 100000.00
    for (const auto& [code, price] : {std::pair{piano, "99999.99"}, std::pair{organ, "100000"}})
        ExecuteSQL("Insert Into KV_GOODLIST(GNeiCode,GBarcode,GNameX,GSalePrice,GUpdateTime) Values('T','" + code +
                   "','Piano'," + price + "," + DaysAgo(1) + ")");
    Scan(kMilk);
    const String lineMax = "Cantidad máxima por línea: 9999";
    const String amountMax = "Importe máximo: 999999.99";
    struct Step {
        String typed;
        bool password;
        std::vector<String> boxes;
        LineList lines;
    } steps[] = {
        {"2147483647+", false, {"Error + \r" + lineMax}, {{kMilk, "1"}}},
        {"99999+", false, {"Error + \r" + lineMax}, {{kMilk, "1"}}},
        {"9998+", false, {}, {{kMilk, "9999"}}},
        {"+", false, {"Error + \r" + lineMax}, {{kMilk, "9999"}}},
        {kMilk, false, {lineMax}, {{kMilk, "9999"}}},
        {"2147483647-", true, {"Error - \rLa línea tiene 9999: no se pueden quitar 2147483647."}, {{kMilk, "9999"}}},
        {organ, false, {"Precio máximo: 99999.99"}, {{kMilk, "9999"}}},
        {piano, false, {}, {{kMilk, "9999"}, {piano, "1"}}},
        {"8+", false, {}, {{kMilk, "9999"}, {piano, "9"}}},
        {"+", false, {"Error + \r" + amountMax}, {{kMilk, "9999"}, {piano, "9"}}},
        {piano, false, {amountMax}, {{kMilk, "9999"}, {piano, "9"}}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.typed);
        boxes.clear();
        if (s.password)
            Password();
        for (size_t i = 0; i < s.boxes.size(); ++i)
            Box();
        Scan(s.typed);
        EXPECT_EQ(boxes, s.boxes);
        EXPECT_EQ(SaleLines(), s.lines);
        EXPECT_EQ(pt::PendingAnswers(), 0);
    }
    EXPECT_EQ(screen->TopMoney->GetCaption(), "908899.02");

    // Eleven lines of 9999 would be more than the strip shows of a sale's quantities.
    screen->UpperGrid->SetRows(0);
    screen->RecalcTotals();
    for (Integer i = 0; i < 11; ++i) {
        const String code = "20000000001" + Format("%.2d", {i});
        Article(code, "Articulo " + IntToStr(i), DaysAgo(1));
        Scan(code);
        boxes.clear();
        if (i == 10)
            Box();
        Scan("9998+");
    }
    EXPECT_EQ(boxes, std::vector<String>{"Error + \rCantidad máxima por venta: 99999"});
    EXPECT_EQ(Cell(TFormOfCurrSale::QtyCol, 11), "1");
    Scan("8+");
    EXPECT_EQ(screen->BottomGrid->GetCol(Variant(TFormOfCurrSale::QtyCol))->GetHeading(), "99999.00");
}

TEST_F(SaleScreenEntry, TotalsSumsAndRowColoursFollowEveryChange)
{
    ApplicationState.SupervisorPassword = "888";
    for (const char* code : {kRice, kOil, kOfferBiscuits, kMilk, kStamp, kRice})
        Scan(code);
    // rice 2 × 1.15, oil 4.95, offer 2.00, milk 0.89, stamp 0.78
    EXPECT_EQ(screen->BottomGrid->GetCol(Variant(TFormOfCurrSale::QtyCol))->GetHeading(), "6.00");
    EXPECT_EQ(screen->BottomGrid->GetCol(Variant(TFormOfCurrSale::TotalCol))->GetHeading(), "10.92");
    EXPECT_EQ(screen->TopMoney->GetCaption(), "10.92");
    EXPECT_EQ(MoneyToCents(screen->UiNumericEdit_OK->GetValue()), 200);
    EXPECT_EQ(MoneyToCents(screen->UiNumericEdit_OF->GetValue()), 892);
    for (Integer row = 1; row <= 5; ++row)
        EXPECT_EQ(screen->UpperGrid->GetRowColor(row), row % 2 ? TColor(0xE6E6E6) : TColor(0xFFFFFF)) << row;

    // Deleting the oil line: totals drop, the lines below are numbered again.
    screen->UpperGrid->SetCurrentDataRow(2);
    screen->UpperGrid->SetRowSelected(2, true);
    Box();
    Password();
    pt::PressKey(VK_DELETE);
    EXPECT_EQ(boxes, std::vector<String>{"Delete\r[Aceite de oliva 1L]?"});
    EXPECT_EQ(passwords, std::vector<String>{"top:"});
    EXPECT_EQ(SaleLines(), (LineList{{kRice, "2"}, {kOfferBiscuits, "1"}, {kMilk, "1"}, {kStamp, "1"}}));
    for (Integer row = 1; row <= 4; ++row) {
        EXPECT_EQ(Cell(2, row), IntToStr(row));
        EXPECT_EQ(screen->UpperGrid->GetRowColor(row), row % 2 ? TColor(0xE6E6E6) : TColor(0xFFFFFF)) << row;
    }
    EXPECT_EQ(screen->TopMoney->GetCaption(), "5.97");
    EXPECT_EQ(screen->BottomGrid->GetCol(Variant(TFormOfCurrSale::QtyCol))->GetHeading(), "5.00");
    EXPECT_EQ(MoneyToCents(screen->UiNumericEdit_OF->GetValue()), 397);
    EXPECT_EQ(OkSounds(), 6);   // the adds and the raise; the deletion is silent
}

// Several matches open the lookup: ArticleLookupTest.
TEST_F(SaleScreenEntry, NamesFindNoneOrOneArticle)
{
    ExecuteSQL("Insert Into KV_GOODLIST(GNeiCode,GBarcode,GNameX,GSalePrice,GUpdateTime) "
               "Values('T','',  'Sin codigo', 1.00, '2024-03-01 00:00:00')");
    struct Step {
        const char* typed;
        std::vector<String> boxes;
        LineList lines;
    } steps[] = {
        {"zzzz", {"Goods Not Exists"}, {}},
        {"largo", {}, {{kRice, "1"}}},
        {"长粒米", {}, {{kRice, "2"}}},                                       // by the second name
        {"Sin codigo", {"ERROR SIN BARCODE"}, {{kRice, "2"}}},              // no barcode to look up
        {"O'Brien", {"Goods Not Exists"}, {{kRice, "2"}}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.typed);
        boxes.clear();
        for (size_t i = 0; i < s.boxes.size(); ++i)
            Box();
        Name(s.typed);
        EXPECT_EQ(boxes, s.boxes);
        EXPECT_EQ(SaleLines(), s.lines);
        EXPECT_EQ(screen->UiEdit2->GetText(), "");
        EXPECT_EQ(screen->GetActiveControl(), screen->UiEdit1);
    }
}

} // namespace

namespace {

using namespace apptest;

// A scan into a sale of fifty lines and more paints the line grid once, after the entry,
// and only the rows that changed: the new line (scrolled into view) and the line that was
// current before; a raised line that becomes the top row still takes one paint. The
// picture is the one a full repaint gives.
TEST_F(SaleScreenEntry, AScanPaintsTheLineGridOnceWithWhatChanged)
{
    for (Integer i = 1; i <= 60; ++i)
        Article(Format("77000000%.5d", {i}), "Articulo " + IntToStr(i), DaysAgo(1));
    for (Integer i = 1; i <= 52; ++i)
        Scan(Format("77000000%.5d", {i}));
    ASSERT_EQ(LineCount(), 52);
    TgdGrid* grid = screen->UpperGrid;
    Integer paints = 0;
    std::set<Integer> rows;   // data rows of the data cells painted
    const TWndMethod previous = grid->WindowProc;
    grid->WindowProc = [&](TMessage& message) {
        if (message.Msg == WM_PAINT)
            ++paints;
        previous(message);
    };
    grid->OnPaintCell = [&](TObject*, Integer, Integer dataRow, const TRect&, Integer, bool&) {
        if (dataRow > 0)
            rows.insert(dataRow);
    };
    struct Step {
        Integer article;
        std::set<Integer> painted;   // empty: not checked
    } steps[] = {
        {53, {52, 53}},
        {54, {53, 54}},
        {55, {54, 55}},
        {40, {}},   // raised: the line becomes the top row
        {56, {}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.article);
        paints = 0;
        rows.clear();
        Scan(Format("77000000%.5d", {s.article}));
        pt::RunUntilIdle();
        EXPECT_EQ(paints, 1);
        if (!s.painted.empty()) {
            EXPECT_EQ(rows, s.painted);
        }
        // What the grid shows is what a full repaint shows.
        const pt::Picture shown = pt::Snapshot(grid);
        grid->Invalidate();
        EXPECT_EQ(pt::Snapshot(grid).px, shown.px);
    }
    grid->WindowProc = previous;
    grid->OnPaintCell = nullptr;
}

} // namespace
