// The sale screen's opening: the terminal check, the grid layout from the database, the
// options, the first document number, the print set-up, and the two grids kept aligned.
#include "SaleScreenFixture.h"

#include "app/PMyBaseDebug.h"
#include "app/UnitOfFrontPrintSet.h"

#include "controls/UiLabel.h"
#include "controls/UiListBox.h"
#include "controls/UiPanel.h"
#include "controls/UiStatus.h"
#include "grid/base/GDColumns.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphics.h"

#include <algorithm>

namespace {

using namespace apptest;

class SaleScreenOpening : public SaleScreenTest {};

TEST_F(SaleScreenOpening, TheLayoutComesFromTheTableOrTheDefaultList)
{
    struct Case {
        const char* what;
        const char* setUp;   // statement run on the demo database first
        Integer cols;
        std::vector<std::tuple<Integer, const char*, Integer, bool>> columns;   // col, heading, width, visible
    } cases[] = {
        {"empty table: the default 22 headings, 10 pixels a byte",
         "Delete From KV_TABLEPROP",
         22,
         {{1, "F", 10, false}, {4, "   商品条码   ", 140, true}, {5, "   商品名称   ", 140, true},
          {19, "数量", 40, true}, {22, "描述", 40, true}}},
        {"the demo layout: widths and visibility from the table",
         "Update KV_TABLEPROP Set TVisible='0' Where TNo=8",
         22,
         {{1, "F", 0, false}, {2, "序号", 40, true}, {4, "   商品条码   ", 130, true}, {8, "单位", 50, false}}},
        {"a heading F is hidden whatever TVisible says",
         "Update KV_TABLEPROP Set TVisible='1' Where TNo=1",
         22,
         {{1, "F", 0, false}}},
        {"a layout too short for the line columns falls back to the default list",
         "Delete From KV_TABLEPROP Where TNo > 10",
         22,
         {{1, "F", 10, false}, {4, "   商品条码   ", 140, true}, {21, "合计", 40, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DemoAppDir fresh;
        WriteSysSet("FISCAL", "Com3", "PDF", "1", "1", "1");
        ExecuteSQL(c.setUp);
        boxes.clear();
        Box();
        TFormOfCurrSale* s = Open();
        pt::ClearAnswers();
        ASSERT_EQ(s->UpperGrid->GetCols(), c.cols);
        ASSERT_EQ(s->BottomGrid->GetCols(), c.cols);
        for (const auto& [col, heading, width, visible] : c.columns) {
            TgdCol* upper = s->UpperGrid->GetCol(Variant(col));
            TgdCol* strip = s->BottomGrid->GetCol(Variant(col));
            EXPECT_EQ(upper->GetHeading(), heading) << col;
            EXPECT_EQ(upper->GetWidth(), width) << col;
            EXPECT_EQ(strip->GetWidth(), upper->GetWidth()) << col;
            EXPECT_EQ(upper->GetVisible(), visible) << col;
            EXPECT_EQ(strip->GetVisible(), visible) << col;
            EXPECT_TRUE(upper->GetReadOnly()) << col;
        }
        EXPECT_EQ(s->UpperGrid->GetCol(Variant(c.cols))->GetControlType(), ctCheck);
        // A layout too short is said so at the opening.
        const bool tooShort = std::string(c.setUp).find("TNo > 10") != std::string::npos;
        EXPECT_EQ(boxes, tooShort ? std::vector<String>{"以下设置无效，已使用默认值，请联系管理员：\rKV_TABLEPROP：10 列，少于 22 列，使用默认布局"}
                                  : std::vector<String>{});
        for (Integer col : {TFormOfCurrSale::QtyCol, TFormOfCurrSale::PriceCol, TFormOfCurrSale::TotalCol})
            EXPECT_EQ(s->BottomGrid->GetCol(Variant(col))->GetHorzAlignment(), htaRight) << col;
        delete s;
    }
}

TEST_F(SaleScreenOpening, OptionsOfTheTerminalTable)
{
    struct Case {
        const char* what;
        const char* setUp;
        Integer maxDays;
        Integer upperHeading, stripHeading;
        TColor upperColour, stripColour;
        const char* password;
    } cases[] = {
        {"no rows: the defaults", "Delete From KV_FU_FRONTINFO", 90, 38, 22, TColor(11192063), TColor(12639424), ""},
        {"a fixed age of 0 days means 90",
         "Update KV_FU_FRONTINFO Set TKeyValue1='1', TKeyValue2='0' Where TKey=2", 90, 38, 22, TColor(11192063),
         TColor(12639424), "888"},
        {"a fixed age", "Update KV_FU_FRONTINFO Set TKeyValue1='1', TKeyValue2='30' Where TKey=2", 30, 38, 22,
         TColor(11192063), TColor(12639424), "888"},
        {"a cut-off date: the days from it to now",
         "Update KV_FU_FRONTINFO Set TKeyValue1='0', TKeyValue4='2024-02-01 18:00:00' Where TKey=2", 30, 38, 22,
         TColor(11192063), TColor(12639424), "888"},
        {"heading style and password from the table",
         "Update KV_FU_FRONTINFO Set TKeyValue1=(Case TKey When 1 Then '44' When 3 Then 'secreto' Else TKeyValue1 End),"
         " TKeyValue2=(Case TKey When 1 Then '30' Else TKeyValue2 End),"
         " TKeyValue3=(Case TKey When 1 Then '255' Else TKeyValue3 End),"
         " TKeyValue4=(Case TKey When 1 Then '65280' Else TKeyValue4 End)",
         180, 44, 30, TColor(255), TColor(65280), "secreto"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DemoAppDir fresh;
        WriteSysSet("FISCAL", "Com3", "PDF", "1", "1", "1");
        ExecuteSQL(c.setUp);
        TFormOfCurrSale* s = Open();
        EXPECT_EQ(ApplicationState.MaxPriceAgeDays, c.maxDays);
        EXPECT_EQ(s->UpperGrid->GetHeadingHeight(), c.upperHeading);
        EXPECT_EQ(s->BottomGrid->GetHeadingHeight(), c.stripHeading);
        EXPECT_EQ(s->UpperGrid->GetHeadingColor(), c.upperColour);
        EXPECT_EQ(s->BottomGrid->GetHeadingColor(), c.stripColour);
        EXPECT_EQ(ApplicationState.SupervisorPassword, c.password);
        delete s;
    }
}

// Every setting the opening reads as a number or a date, given a word, nothing, a number
// beyond what it can take or a date that is none: the till opens, names the setting and
// its value in one message, and works with the setting's default.
TEST_F(SaleScreenOpening, ASettingThatIsNoNumberIsNamedAndItsDefaultTaken)
{
    struct Setting {
        const char* name;                 // as the message names it
        std::function<void(const String&)> put;
        std::vector<const char*> bad;
        std::function<void(TFormOfCurrSale*)> takesDefault;
    };
    const auto frontInfo = [](Integer key, const char* value) {
        return [key, value](const String& text) {
            ExecuteSQL(FormatSQL("Update KV_FU_FRONTINFO Set " + String(value) + "='%s' Where TKey=%d", {text, key}));
        };
    };
    const std::vector<const char*> numbers = {"abc", "", "12abc", "99999999999"};
    const std::vector<const char*> pixels = {"abc", "", "-5", "-2147483648", "2147483647", "99999999999"};
    const Setting settings[] = {
        {"KV_FU_FRONTINFO TKey=1 TKeyValue1", frontInfo(1, "TKeyValue1"), pixels,
         [](TFormOfCurrSale* s) { EXPECT_EQ(s->UpperGrid->GetHeadingHeight(), 38); }},
        {"KV_FU_FRONTINFO TKey=1 TKeyValue2", frontInfo(1, "TKeyValue2"), pixels,
         [](TFormOfCurrSale* s) { EXPECT_EQ(s->BottomGrid->GetHeadingHeight(), 22); }},
        {"KV_FU_FRONTINFO TKey=1 TKeyValue3", frontInfo(1, "TKeyValue3"), numbers,
         [](TFormOfCurrSale* s) { EXPECT_EQ(s->UpperGrid->GetHeadingColor(), TColor(11192063)); }},
        {"KV_FU_FRONTINFO TKey=1 TKeyValue4", frontInfo(1, "TKeyValue4"), numbers,
         [](TFormOfCurrSale* s) { EXPECT_EQ(s->BottomGrid->GetHeadingColor(), TColor(12639424)); }},
        {"KV_FU_FRONTINFO TKey=2 TKeyValue1", frontInfo(2, "TKeyValue1"), numbers,
         [](TFormOfCurrSale*) { EXPECT_EQ(ApplicationState.MaxPriceAgeDays, 90); }},
        {"KV_FU_FRONTINFO TKey=2 TKeyValue2", frontInfo(2, "TKeyValue2"), numbers,
         [](TFormOfCurrSale*) { EXPECT_EQ(ApplicationState.MaxPriceAgeDays, 90); }},
        {"KV_FU_FRONTINFO TKey=2 TKeyValue4",
         [](const String& text) {
             ExecuteSQL(FormatSQL("Update KV_FU_FRONTINFO Set TKeyValue1='0', TKeyValue4='%s' Where TKey=2", {text}));
         },
         {"", "abc", "2024-02-30", "2024-13-01 10:00:00", "99999999999"},
         [](TFormOfCurrSale*) { EXPECT_EQ(ApplicationState.MaxPriceAgeDays, 90); }},
        {"KV_TABLEPROP TNo=5 TWidth",
         [](const String& text) { ExecuteSQL(FormatSQL("Update KV_TABLEPROP Set TWidth='%s' Where TNo=5", {text})); },
         {"-5", "2147483647", "99999999999"},
         [](TFormOfCurrSale* s) { EXPECT_EQ(s->UpperGrid->GetCol(Variant(5))->GetWidth(), 0); }},
        {"SysSet.Conf [DefaultJieSuanPiaoFlag] JieSuanPiaoFlag",
         [this](const String& text) { WriteSysSet("FISCAL", "Com3", "PDF", "1", text, "1"); }, numbers,
         [](TFormOfCurrSale*) { EXPECT_EQ(ApplicationState.DefaultFiscalTicket, 0); }},
        {"SysSet.Conf [DefaultJieSuanMoneyFlag] JieSuanMoneyFlag",
         [this](const String& text) { WriteSysSet("FISCAL", "Com3", "PDF", "1", "1", text); }, numbers,
         [](TFormOfCurrSale*) { EXPECT_EQ(ApplicationState.EnterFillsCash, 0); }},
        {"SysSet.Conf [FrontPrint2] PrintCount",
         [this](const String& text) { WriteSysSet("FISCAL", text, "PDF", "1", "1", "1"); }, {"abc", "Com"},
         [](TFormOfCurrSale*) { EXPECT_EQ(FiscalPortNumber(ApplicationState.FiscalPrinterPort), 1); }},
    };
    for (const Setting& setting : settings) {
        for (const char* bad : setting.bad) {
            SCOPED_TRACE(std::string(setting.name) + " = '" + bad + "'");
            DemoAppDir fresh;
            WriteSysSet("FISCAL", "Com3", "PDF", "1", "1", "1");
            // Values of the table other than the defaults, so that a default shows.
            ExecuteSQL("Update KV_FU_FRONTINFO Set TKeyValue1='44', TKeyValue2='30', TKeyValue3='255', "
                       "TKeyValue4='65280' Where TKey=1");
            setting.put(bad);
            boxes.clear();
            pt::ClearAnswers();
            Box();
            TFormOfCurrSale* s = nullptr;
            ASSERT_NO_THROW(s = Open());
            EXPECT_FALSE(Application->GetTerminated());
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_NE(boxes[0].find(String(setting.name) + " = '" + bad + "'"), String::npos) << boxes[0];
            EXPECT_EQ(std::count(boxes[0].begin(), boxes[0].end(), '\r'), 1) << boxes[0];
            setting.takesDefault(s);
            pt::Snapshot(s);
            // The other settings are the table's.
            if (std::string(setting.name).find("TKey=1") == std::string::npos) {
                EXPECT_EQ(s->UpperGrid->GetHeadingHeight(), 44);
            }
            // And the till sells.
            Scan(kRice);
            EXPECT_EQ(SaleLines(), (std::vector<std::pair<String, String>>{{kRice, "1"}}));
            delete s;
            screen = nullptr;
        }
    }
    // A supervisor password longer than its field takes is named, never shown.
    {
        DemoAppDir fresh;
        WriteSysSet("FISCAL", "Com3", "PDF", "1", "1", "1");
        ExecuteSQL("Update KV_FU_FRONTINFO Set TKeyValue1='12345678901234567' Where TKey=3");
        boxes.clear();
        pt::ClearAnswers();
        Box();
        TFormOfCurrSale* s = Open();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find("KV_FU_FRONTINFO TKey=3 TKeyValue1"), String::npos) << boxes[0];
        EXPECT_EQ(boxes[0].find("12345678901234567"), String::npos) << boxes[0];
        delete s;
        screen = nullptr;
    }
    // A number column holding a word (the embedded database keeps what it is given) cannot
    // be read at all: the till says so and ends.
    {
        DemoAppDir fresh;
        WriteSysSet("FISCAL", "Com3", "PDF", "1", "1", "1");
        ExecuteSQL("Update KV_TABLEPROP Set TWidth='abc' Where TNo=5");
        pt::ClearAnswers();
        pt::AnswerNextDialog(mrOk);
        const size_t before = pt::MessageBoxes().size();
        TFormOfCurrSale* s = nullptr;
        ASSERT_NO_THROW(s = Open());
        const auto shown = pt::MessageBoxes();
        ASSERT_EQ(shown.size(), before + 1);
        // Said with the database's error, as every failed read of the till.
        EXPECT_EQ(shown.back().text, String(kQueryFailureText) + "\r'abc' is not a valid integer value");
        EXPECT_TRUE(Application->GetTerminated());
        ASSERT_NE(BaseDebug, nullptr);
        EXPECT_NE(BaseDebug->Lines().GetText().find("'abc'"), String::npos);
        delete s;
        screen = nullptr;
    }
    // Numbers the settings take are named nowhere.
    DemoAppDir fresh;
    ExecuteSQL("Update KV_FU_FRONTINFO Set TKeyValue1=' 0 ', TKeyValue2='0' Where TKey=1");
    ExecuteSQL("Update KV_FU_FRONTINFO Set TKeyValue1='0', TKeyValue4=' 2024-02-01 ' Where TKey=2");
    WriteSysSet("FISCAL", "Com8", "PDF", "1", "2", "-1");
    boxes.clear();
    pt::ClearAnswers();
    TFormOfCurrSale* s = Open();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(s->UpperGrid->GetHeadingHeight(), 0);
    EXPECT_EQ(ApplicationState.MaxPriceAgeDays, 30);
    EXPECT_EQ(ApplicationState.DefaultFiscalTicket, 2);
    delete s;
}

// Every number setting of the opening given the same value at once, from the ends of the
// 32-bit range to the floats no setting takes: the till opens, names in one message each
// setting that cannot take the value (its default used), holds what it takes, paints and
// sells.
TEST_F(SaleScreenOpening, EveryNumberSettingAtTheEndsOfWhatItCanHoldLeavesATillThatSells)
{
    const char* const h1 = "KV_FU_FRONTINFO TKey=1 TKeyValue1";
    const char* const h2 = "KV_FU_FRONTINFO TKey=1 TKeyValue2";
    const char* const c1 = "KV_FU_FRONTINFO TKey=1 TKeyValue3";
    const char* const c2 = "KV_FU_FRONTINFO TKey=1 TKeyValue4";
    const char* const days = "KV_FU_FRONTINFO TKey=2 TKeyValue2";
    const char* const width = "KV_TABLEPROP TNo=5 TWidth";
    const char* const ticket = "SysSet.Conf [DefaultJieSuanPiaoFlag] JieSuanPiaoFlag";
    const char* const cash = "SysSet.Conf [DefaultJieSuanMoneyFlag] JieSuanMoneyFlag";
    const std::vector<const char*> all = {h1, h2, c1, c2, days, width, ticket, cash};
    const std::vector<const char*> floats = {h1, h2, c1, c2, days, ticket, cash};
    struct Case {
        const char* value;
        std::vector<const char*> named;
        Integer heading;   // the line grid's heading height
        TColor colour;     // its heading colour
        Integer maxDays;
        Integer flag;      // the checkout's flags
    } cases[] = {
        {"-2147483648", {h1, h2, width}, 38, TColor(INT32_MIN), 90, INT32_MIN},
        {"2147483647", {h1, h2, width}, 38, TColor(INT32_MAX), INT32_MAX, INT32_MAX},
        {"-1", {h1, h2, width}, 38, TColor(-1), 90, -1},
        {"0", {}, 0, TColor(0), 90, 0},
        {"1e308", floats, 38, TColor(11192063), 90, 0},
        {"-1e308", floats, 38, TColor(11192063), 90, 0},
        {"NAN", floats, 38, TColor(11192063), 90, 0},
        {"INF", floats, 38, TColor(11192063), 90, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        DemoAppDir fresh;
        WriteSysSet("FISCAL", "Com3", "PDF", "1", c.value, c.value);
        ExecuteSQL(FormatSQL("Update KV_FU_FRONTINFO Set TKeyValue1='%s', TKeyValue2='%s', TKeyValue3='%s', "
                             "TKeyValue4='%s' Where TKey=1",
                             {c.value, c.value, c.value, c.value}));
        ExecuteSQL(FormatSQL("Update KV_FU_FRONTINFO Set TKeyValue1='1', TKeyValue2='%s' Where TKey=2", {c.value}));
        // The layout's width column holds whole numbers only (what else it holds the till
        // cannot read at all, and says so).
        if (c.named != floats)
            ExecuteSQL(FormatSQL("Update KV_TABLEPROP Set TWidth='%s' Where TNo=5", {c.value}));
        boxes.clear();
        pt::ClearAnswers();
        Box();
        TFormOfCurrSale* s = nullptr;
        ASSERT_NO_THROW(s = Open());
        EXPECT_FALSE(Application->GetTerminated());
        ASSERT_EQ(boxes.size(), c.named.empty() ? 0u : 1u);
        for (const char* setting : all) {
            const bool named = std::find(c.named.begin(), c.named.end(), setting) != c.named.end();
            EXPECT_EQ(!boxes.empty() && boxes[0].find(String(setting) + " = '") != String::npos, named) << setting;
        }
        EXPECT_EQ(s->UpperGrid->GetHeadingHeight(), c.heading);
        EXPECT_EQ(s->UpperGrid->GetHeadingColor(), c.colour);
        EXPECT_EQ(ApplicationState.MaxPriceAgeDays, c.maxDays);
        EXPECT_EQ(ApplicationState.DefaultFiscalTicket, c.flag);
        EXPECT_EQ(ApplicationState.EnterFillsCash, c.flag);
        pt::Snapshot(s);
        Scan(kRice);
        EXPECT_EQ(SaleLines(), (std::vector<std::pair<String, String>>{{kRice, "1"}}));
        delete s;
        screen = nullptr;
    }
}

TEST_F(SaleScreenOpening, ARegisteredTerminalShowsItselfItsFirstNumberAndTheClock)
{
    ExecuteSQL("Update KV_FRONTLIST Set FCODE='01', FNAME='Caja 1 一号'");
    TFormOfCurrSale* s = Open();
    EXPECT_FALSE(Application->GetTerminated());
    EXPECT_EQ(s->Label19->GetCaption(), "[01]Caja 1 一号");
    EXPECT_EQ(s->Label26->GetCaption(), "01202403020001");
    EXPECT_EQ(s->GetCaption(), "VENTAS");
    EXPECT_EQ(s->Label14->GetCaption(), "0.00");
    EXPECT_EQ(s->TopMoney->GetCaption(), "0.00");
    EXPECT_EQ(ApplicationState.DefaultFiscalTicket, 1);
    EXPECT_EQ(ApplicationState.EnterFillsCash, 1);
    EXPECT_EQ(ApplicationState.FiscalPrinterPort, "Com3");
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(s->GetActiveControl(), s->UiEdit1);

    // The clock pane ticks each second.
    const String before = s->UiClockStatus1->GetCaption();
    pt::Advance(1000);
    const String after = s->UiClockStatus1->GetCaption();
    EXPECT_NE(before, after);
    EXPECT_NE(after.find("10:00:0"), String::npos) << after;
}

class SaleScreenUnregistered : public SaleScreenTest,
                               public ::testing::WithParamInterface<std::vector<String>> {};

TEST_P(SaleScreenUnregistered, TheProgramEnds)
{
    // The table even holds a row with a blank address: a machine without an address must
    // not be taken for it.
    ExecuteSQL("Insert Into KV_FRONTLIST(FIP,FCODE,FNAME) Values(' ','X','blank')");
    plat::SetLocalHostOverride(plat::LocalHostOverride{"till-test", GetParam()});
    Box();
    TFormOfCurrSale* s = Open();
    EXPECT_EQ(boxes, std::vector<String>{"此机器无法开始销售，请联系管理员开通销售,系统将退出"});
    EXPECT_TRUE(Application->GetTerminated());
    EXPECT_EQ(ApplicationState.PosCode, "");
    delete s;
}

INSTANTIATE_TEST_SUITE_P(AnotherOrNoAddress, SaleScreenUnregistered,
                         ::testing::Values(std::vector<String>{"10.9.9.9"}, std::vector<String>{}));

TEST_F(SaleScreenOpening, AnIncompletePrintSetUpAsksForTheSupervisorAndTheSettings)
{
    struct Case {
        const char* what;
        const char* password;   // null: cancelled
        Integer settingsResult; // 0: not shown
        std::vector<String> boxes;
        Integer ticketFlag;
    } cases[] = {
        {"password cancelled: the flags stay 0", nullptr, 0, {"Reset Print"}, 0},
        {"settings cancelled", "888", 2, {"Reset Print", "请正确设置打印机"}, 0},
        {"settings saved: the flags are read", "888", 1, {"Reset Print"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteSysSet("FISCAL", "Com3", "", "1", "1", "1");
        ApplicationState.DefaultFiscalTicket = 0;
        ApplicationState.EnterFillsCash = 0;
        boxes.clear();
        passwords.clear();
        Box();
        Password(c.password);
        if (c.settingsResult == 1) {
            pt::AnswerNextDialog([](TCustomForm* form) {
                auto* settings = dynamic_cast<TFormOfFrontPrintSet*>(form);
                ASSERT_NE(settings, nullptr);
                pt::AnswerNextDialog(mrOk);   // "信息设置成功"
                pt::Click(settings->UiBitBtn10);
            });
        } else if (c.settingsResult == 2) {
            pt::AnswerNextDialog([](TCustomForm* form) {
                ASSERT_NE(dynamic_cast<TFormOfFrontPrintSet*>(form), nullptr);
                form->SetModalResult(2);
            });
            Box();
        }
        TFormOfCurrSale* s = Open();
        EXPECT_EQ(boxes, c.boxes);
        EXPECT_EQ(passwords, std::vector<String>{"PASSWORD CHECKED"});
        EXPECT_EQ(ApplicationState.DefaultFiscalTicket, c.ticketFlag);
        EXPECT_EQ(ApplicationState.EnterFillsCash, c.ticketFlag);
        EXPECT_EQ(pt::PendingAnswers(), 0);
        delete s;
    }
}

TEST_F(SaleScreenOpening, TheTotalsStripFollowsTheLineGrid)
{
    TFormOfCurrSale* s = Open();
    s->UpperGrid->GetCol(Variant(5))->SetWidth(700);
    EXPECT_EQ(s->BottomGrid->GetCol(Variant(5))->GetWidth(), 700);

    s->UpperGrid->SetLeftCol(6);
    pt::RunUntilIdle();
    ASSERT_EQ(s->UpperGrid->GetLeftCol(), 6);
    EXPECT_EQ(s->BottomGrid->GetLeftCol(), 6);
    s->BottomGrid->SetLeftCol(4);
    pt::RunUntilIdle();
    EXPECT_EQ(s->UpperGrid->GetLeftCol(), 4);

    // A strip with another column count is rebuilt from the lines' columns.
    s->BottomGrid->SetCols(5);
    s->UpperGrid->GetCol(Variant(7))->SetWidth(77);
    ASSERT_EQ(s->BottomGrid->GetCols(), 22);
    EXPECT_EQ(s->BottomGrid->GetCol(Variant(7))->GetWidth(), 77);
    EXPECT_FALSE(s->BottomGrid->GetCol(Variant(1))->GetVisible());

    // A key in the line grid sends the cashier back to the barcode field.
    s->UpperGrid->SetFocus();
    pt::PressKey('A');
    EXPECT_EQ(s->GetActiveControl(), s->UiEdit1);
}

// From the opening, every column of the totals strip stands exactly under the line grid's
// column, and the sums of quantity and total are drawn against the right edge of their
// columns, as the lines' amounts are.
TEST_F(SaleScreenOpening, TheStripsSumsStandUnderTheirColumnsFromTheOpening)
{
    TFormOfCurrSale* s = Open();
    Scan(kOil);
    Scan(kOil);
    pt::RunUntilIdle();
    EXPECT_EQ(s->BottomGrid->GetRowBarWidth(), s->UpperGrid->GetRowBarWidth());
    for (Integer col = 1; col <= s->UpperGrid->GetCols(); ++col) {
        const TRect upper = s->UpperGrid->CellBounds(col, 0);
        if (IsRectEmpty(upper) || upper.Right >= s->UpperGrid->GetClientWidth())
            continue;   // hidden, or beyond the line grid's scroll bar
        const TRect strip = s->BottomGrid->CellBounds(col, 0);
        EXPECT_EQ(strip.Left, upper.Left) << col;
        EXPECT_EQ(strip.Right, upper.Right) << col;
    }
    // The rightmost pixel of the sum's text lies near the column's right edge.
    const pt::Picture shown = pt::Snapshot(s->BottomGrid);
    const COLORREF heading = ColorToRGB(s->BottomGrid->GetHeadingColor());
    for (Integer col : {TFormOfCurrSale::QtyCol, TFormOfCurrSale::TotalCol}) {
        SCOPED_TRACE(col);
        EXPECT_EQ(s->BottomGrid->HeadingHorzAlignmentAt(col), htaRight);
        const TRect cell = s->BottomGrid->CellBounds(col, 0);
        ASSERT_FALSE(IsRectEmpty(cell));
        Integer rightmost = -1;
        for (Integer y = cell.Top + 3; y < cell.Bottom - 3; ++y)
            for (Integer x = cell.Left + 2; x < cell.Right - 3; ++x)
                if (shown.ColorAt(x, y) != heading)
                    rightmost = std::max(rightmost, x);
        ASSERT_GE(rightmost, 0) << "no sum drawn";
        EXPECT_GE(rightmost, cell.Right - 10);
    }
    EXPECT_EQ(s->BottomGrid->GetCol(Variant(TFormOfCurrSale::TotalCol))->GetHeading(), "9.90");
}

// A text wider than its column ("botella" in the unit column) is cut at the column's edge;
// no part of a second line shows in the row.
TEST_F(SaleScreenOpening, ACellShowsOneLineCutAtItsColumnsEdge)
{
    TFormOfCurrSale* s = Open();
    Scan(kOil);
    Scan(kRice);   // the oil's line is not the selected one
    pt::RunUntilIdle();
    ASSERT_EQ(Cell(8, 1), "botella");
    const TRect cell = s->UpperGrid->CellBounds(8, 1);
    ASSERT_FALSE(IsRectEmpty(cell));
    EXPECT_TRUE(ShowsOneLine(s->UpperGrid, s->UpperGrid->GetFont(), cell));
}

// The selected line is painted in the active-caption colour with red text; its unticked
// offer box stays an empty white box, as on the other lines.
TEST_F(SaleScreenOpening, TheSelectedLineShowsInItsColoursAndKeepsItsOfferBox)
{
    TFormOfCurrSale* s = Open();
    Scan(kOil);
    Scan(kRice);
    pt::RunUntilIdle();
    ASSERT_EQ(s->UpperGrid->GetCurrentDataRow(), 2);
    const pt::Picture shown = pt::Snapshot(s->UpperGrid);
    const TRect name = s->UpperGrid->CellBounds(5, 2);
    bool red = false;
    for (Integer y = name.Top; y < name.Bottom; ++y)
        for (Integer x = name.Left; x < name.Right; ++x)
            red = red || shown.ColorAt(x, y) == RGB(255, 0, 0);
    EXPECT_EQ(shown.ColorAt(name.Right - 3, name.Bottom - 3), ColorToRGB(clActiveCaption));
    EXPECT_TRUE(red) << "no red text on the selected line";
    for (Integer row : {1, 2}) {
        const TRect box = s->UpperGrid->CellBounds(s->UpperGrid->GetCols(), row);
        EXPECT_EQ(shown.ColorAt((box.Left + box.Right) / 2 + 1, (box.Top + box.Bottom) / 2), RGB(255, 255, 255))
            << row;
    }
}

// The big total fills the bottom area up to the checkout panel at whatever size the
// screen takes after its opening (it is maximised once shown).
TEST_F(SaleScreenOpening, TheBigTotalReachesTheCheckoutPanelAtEverySize)
{
    TFormOfCurrSale* s = Open();
    for (const TPoint size : {TPoint{1366, 768}, TPoint{1024, 768}, TPoint{1016, 622}}) {
        SCOPED_TRACE(size.X);
        s->SetBounds(0, 0, size.X, size.Y);
        pt::RunUntilIdle();
        ASSERT_EQ(s->UiPanel1->GetWidth(), size.X);
        EXPECT_EQ(s->UiPanel5->GetLeft() + s->UiPanel5->GetWidth() + 12, s->UiPanel3->GetLeft());
    }
}

// At every screen size the till starts at, each amount shows whole in its label (a cut
// total would be read as another amount), and the line grid's columns fill its width.
TEST_F(SaleScreenOpening, AmountsShowWholeAndTheLinesFillTheScreenAtEverySize)
{
    TFormOfCurrSale* s = Open();
    Scan(kOil);
    auto fits = [](TUiLabel* label) {
        TBitmap measure;
        measure.GetCanvas()->SetFont(label->GetFont());
        return measure.GetCanvas()->TextWidth(label->GetCaption()) <= label->GetClientWidth();
    };
    for (const TPoint size : {TPoint{800, 600}, TPoint{1024, 768}, TPoint{1920, 1080}}) {
        SCOPED_TRACE(size.X);
        s->SetBounds(0, 0, size.X, size.Y);
        pt::RunUntilIdle();
        for (TUiLabel* label : {s->TotalCaption, s->TopMoney})
            EXPECT_TRUE(fits(label)) << label->GetCaption() << " in " << label->GetClientWidth();
        for (const char* amount : {"1.15", "12,345.67", "999,999.99"}) {
            for (TUiLabel* label : {s->TopMoney, s->Label14, s->Label16, s->Label15}) {
                s->ShowAmount(label, amount);
                EXPECT_TRUE(fits(label)) << amount << " in " << label->GetClientWidth();
            }
        }
        EXPECT_EQ(s->UiPanel5->GetLeft() + s->UiPanel5->GetWidth() + 12, s->UiPanel3->GetLeft());
        // The columns reach the grid's right edge, or run past it where they are wider.
        Integer right = 0;
        for (Integer c = 1; c <= s->UpperGrid->GetCols(); ++c)
            right = std::max(right, Integer(s->UpperGrid->CellBounds(c, 0).Right));
        EXPECT_GE(right, s->UpperGrid->GetClientWidth() - 1);
        EXPECT_EQ(s->BottomGrid->GetCol(Variant(TFormOfCurrSale::NameCol))->GetWidth(),
                  s->UpperGrid->GetCol(Variant(TFormOfCurrSale::NameCol))->GetWidth());
        pt::SavePng(s, ::testing::TempDir() + "sale-" + std::to_string(size.X) + ".png");
    }
}

// With the key legend shown, the strip stays under the line grid with its width and
// columns, and scrolling the strip to its end brings the line total and the offer box
// into the line grid's view.
TEST_F(SaleScreenOpening, WithTheLegendShownEveryColumnStaysReachable)
{
    TFormOfCurrSale* s = Open();
    s->SetBounds(0, 0, 1024, 768);
    Scan(kOil);
    pt::PressKey(VK_F11);
    pt::RunUntilIdle();
    ASSERT_TRUE(s->UiPanel8->GetVisible());
    const auto screenLeft = [](TControl* c) { return c->GetParent()->ClientToScreen({c->GetLeft(), 0}).X; };
    EXPECT_EQ(screenLeft(s->BottomGrid), screenLeft(s->UpperGrid));
    EXPECT_EQ(s->BottomGrid->GetWidth(), s->UpperGrid->GetWidth());
    EXPECT_LE(screenLeft(s->UpperGrid) + s->UpperGrid->GetWidth(), screenLeft(s->UiPanel8));

    s->BottomGrid->Perform(WM_HSCROLL, SB_BOTTOM, 0);
    pt::RunUntilIdle();
    EXPECT_EQ(s->UpperGrid->GetLeftCol(), s->BottomGrid->GetLeftCol());
    for (const Integer col : {TFormOfCurrSale::TotalCol, s->UpperGrid->GetCols()}) {
        SCOPED_TRACE(col);
        const TRect cell = s->UpperGrid->CellBounds(col, 0);
        ASSERT_FALSE(IsRectEmpty(cell));
        EXPECT_LE(cell.Right, s->UpperGrid->GetClientWidth());
        EXPECT_EQ(s->BottomGrid->CellBounds(col, 0).Left, cell.Left);
    }
}

TEST_F(SaleScreenOpening, TheKeyLegendTogglesWithF11)
{
    TFormOfCurrSale* s = Open();
    const std::vector<String> expected = {
        "F1  ：  Codigo EAN", "F2  ：  Descripcion", "F3  ：  Buscar",    "F4  ：  重打发票", "F5  ：  Sin Codigo EAN",
        "F6  ：  重打预算",   "F7  ：  Suspencion",  "F8  ：  Suspencion", "F9  ：  Foto",     "F10：  Cancela",
        "F11：  Menu",        "F12：  单据结算",     "↑↓   ：  选择商品", "Supr：Anula   ",   "CTRL+P：Impresoras",
        "CTRL+Q：Imprimir Z", "Inicio：Clintes"};
    std::vector<String> lines;
    for (Integer i = 0; i < s->UiListBox1->GetItems()->Count(); ++i)
        lines.push_back(s->UiListBox1->GetItems()->Get(i));
    EXPECT_EQ(lines, expected);
    EXPECT_FALSE(s->UiListBox1->GetParent()->GetVisible());
    pt::PressKey(VK_F11);
    EXPECT_TRUE(s->UiListBox1->GetParent()->GetVisible());
    pt::PressKey(VK_F11);
    EXPECT_FALSE(s->UiListBox1->GetParent()->GetVisible());
}

} // namespace
