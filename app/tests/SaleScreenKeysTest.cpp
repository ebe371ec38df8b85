// The sale screen's key map: supervisor actions, moving between lines, clearing,
// closing, the print settings and the daily close.
#include "SaleScreenFixture.h"

#include "app/UnitOfFrontPrintSet.h"

#include "platform/devices/Process.h"
#include "platform/testmain/TestPaths.h"

#include <filesystem>

namespace {

using namespace apptest;
using LineList = std::vector<std::pair<String, String>>;

class SaleScreenKeys : public SaleScreenTest {
protected:
    void SetUp() override
    {
        SaleScreenTest::SetUp();
        Open();
    }
    void InstallDailyCloseTool()
    {
        namespace fs = std::filesystem;
        fs::copy_file(fs::path(TALO_SOURCE_DIR) / "app/appdir/ixbatchw.exe", dir.Native("ixbatchw.exe"));
        fs::permissions(dir.Native("ixbatchw.exe"), fs::perms::owner_all);
    }
};

TEST_F(SaleScreenKeys, KeysActWithTheirModifiersAndStillReachTheField)
{
    // Ctrl with Shift is not Ctrl: nothing opens.
    pt::PressKeys("Ctrl+Shift+Q");
    pt::PressKeys("Ctrl+Alt+P");
    EXPECT_TRUE(boxes.empty());

    // A function key acts whatever modifier is held: Shift+F7 holds.
    Box(2);
    pt::PressKeys("Shift+F7");
    EXPECT_EQ(boxes, std::vector<String>{"Cuelgue el documento actual"});

    // Delete on an empty sale shows nothing and still deletes in the field.
    screen->UiEdit1->SetText("123");
    screen->UiEdit1->SetSelStart(0);
    pt::PressKey(VK_DELETE);
    EXPECT_EQ(screen->UiEdit1->GetText(), "23");
    EXPECT_EQ(boxes.size(), 1u);

    // F1 and F2 move between the two fields.
    pt::PressKey(VK_F2);
    EXPECT_EQ(screen->GetActiveControl(), screen->UiEdit2);
    pt::PressKey(VK_F1);
    EXPECT_EQ(screen->GetActiveControl(), screen->UiEdit1);
    EXPECT_EQ(pt::PendingAnswers(), 0);
}

TEST_F(SaleScreenKeys, UpAndDownMoveTheCurrentLine)
{
    Scan(kRice);
    Scan(kOil);
    ASSERT_EQ(screen->UpperGrid->GetCurrentDataRow(), 2);
    pt::PressKey(VK_DOWN);   // on the last line: nothing
    EXPECT_EQ(screen->UpperGrid->GetCurrentDataRow(), 2);
    pt::PressKey(VK_UP);
    EXPECT_EQ(screen->UpperGrid->GetCurrentDataRow(), 1);
    EXPECT_TRUE(screen->UpperGrid->GetRowSelected(1));
    pt::PressKey(VK_UP);     // above the first: no current line
    EXPECT_EQ(screen->UpperGrid->GetCurrentDataRow(), 0);
    Scan("+");
    EXPECT_EQ(SaleLines(), (LineList{{kRice, "1"}, {kOil, "1"}}));
    pt::PressKey(VK_DOWN);
    EXPECT_EQ(screen->UpperGrid->GetCurrentDataRow(), 1);
    EXPECT_EQ(screen->GetActiveControl(), screen->UiEdit1);
}

TEST_F(SaleScreenKeys, SupervisorActionsChangeNothingWithoutThePassword)
{
    ApplicationState.SupervisorPassword = "888";
    Scan(kRice);
    Scan(kOil);
    const String number = screen->Label26->GetCaption();
    struct Case {
        const char* key;
        std::vector<String> boxes;   // answered with Enter
        const char* passwordShown;
    } cases[] = {
        {"Delete", {"Delete\r[Aceite de oliva 1L]?"}, "top:"},
        {"F10", {}, "top:"},
        {"F7", {"Cuelgue el documento actual"}, "top:"},
        {"Ctrl+Q", {"是否打印Z单"}, "top:"},
        {"Esc", {"Can Not Exit \rENT-Exit  ESC-Cancel"}, "top:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        boxes.clear();
        passwords.clear();
        for (size_t i = 0; i < c.boxes.size(); ++i)
            Box(1);
        Password(nullptr);
        screen->UiEdit1->SetText("typed");
        pt::PressKeys(c.key);
        EXPECT_EQ(boxes, c.boxes);
        EXPECT_EQ(passwords, std::vector<String>{c.passwordShown});
        EXPECT_EQ(SaleLines(), (LineList{{kRice, "1"}, {kOil, "1"}}));
        EXPECT_EQ(screen->Label26->GetCaption(), number);
        EXPECT_TRUE(screen->GetVisible());
        EXPECT_EQ(pt::PendingAnswers(), 0);
    }
    EXPECT_FALSE(std::filesystem::exists(dir.Native("Ticket.Txt")));
    EXPECT_EQ(Scalar("Select Count(*) From KV_SALE_MAIN"), "0");

    // Delete answered with Esc asks for no password.
    Box(2);
    pt::PressKey(VK_DELETE);
    EXPECT_EQ(SaleLines().size(), 2u);

    // F10 with the password clears the sale and keeps the number of a sale never saved.
    Password();
    pt::PressKey(VK_F10);
    EXPECT_TRUE(SaleLines().empty());
    EXPECT_EQ(screen->TopMoney->GetCaption(), "0.00");
    EXPECT_EQ(screen->Label26->GetCaption(), number);
    pt::PressKey(VK_F10);   // nothing left: no password
    EXPECT_EQ(pt::PendingAnswers(), 0);
}

// Whether a sale screen is still among the forms.
bool SaleScreenOpen()
{
    for (Integer i = 0; i < Screen->GetFormCount(); ++i)
        if (dynamic_cast<TFormOfCurrSale*>(Screen->GetForms(i)))
            return true;
    return false;
}

// The customer list (Home) and the article lookup (F3) cancelled give the focus back to
// the barcode field with what was typed in it.
TEST_F(SaleScreenKeys, ACancelledListLeavesWhatTheBarcodeFieldHolds)
{
    for (const Word key : {Word(VK_HOME), Word(VK_F3)}) {
        SCOPED_TRACE(key);
        screen->UiEdit1->SetFocus();
        screen->UiEdit1->SetText("");
        pt::TypeText("8412");
        pt::AnswerNextDialog([](TCustomForm* form) { form->SetModalResult(2); });
        pt::PressKey(key);
        EXPECT_EQ(pt::PendingAnswers(), 0);
        EXPECT_EQ(screen->UiEdit1->GetText(), "8412");
        EXPECT_EQ(screen->GetActiveControl(), screen->UiEdit1);
        EXPECT_TRUE(SaleLines().empty());
    }
}

TEST_F(SaleScreenKeys, EscClosesAfterTheBoxAndThePasswordWhenLinesAreOpen)
{
    ApplicationState.SupervisorPassword = "888";
    Box(2);
    pt::PressKey(VK_ESCAPE);
    EXPECT_TRUE(SaleScreenOpen());
    Box(1);   // no lines: Enter leaves without a password
    pt::PressKey(VK_ESCAPE);
    EXPECT_FALSE(SaleScreenOpen());
    EXPECT_TRUE(passwords.empty());

    Open();
    Scan(kRice);
    Box(1);
    Password(nullptr);
    pt::PressKey(VK_ESCAPE);
    EXPECT_TRUE(SaleScreenOpen());
    EXPECT_EQ(SaleLines().size(), 1u);
    Box(1);
    Password();
    pt::PressKey(VK_ESCAPE);
    EXPECT_FALSE(SaleScreenOpen());
    EXPECT_EQ(passwords, (std::vector<String>{"top:", "top:"}));
}

TEST_F(SaleScreenKeys, CtrlPOpensThePrintSettingsWithoutAPassword)
{
    bool shown = false;
    pt::AnswerNextDialog([&](TCustomForm* form) {
        shown = dynamic_cast<TFormOfFrontPrintSet*>(form) != nullptr;
        form->SetModalResult(2);
    });
    pt::PressKeys("Ctrl+P");
    EXPECT_TRUE(shown);
    EXPECT_TRUE(passwords.empty());
}

TEST_F(SaleScreenKeys, CtrlQWritesTheRequestAndStartsTheToolWhateverTheModel)
{
    InstallDailyCloseTool();
    ApplicationState.SupervisorPassword = "888";
    ApplicationState.FiscalPrinterPort = "Com2";
    ApplicationState.FiscalPrinterModel = "";
    plat::ClearLaunchedProcesses();

    Box(2);   // "是否打印Z单" answered with Esc: nothing
    pt::PressKeys("Ctrl+Q");
    EXPECT_FALSE(std::filesystem::exists(dir.Native("Ticket.Txt")));
    EXPECT_TRUE(passwords.empty());

    for (Integer i = 0; i < 2; ++i) {
        Box(1);
        Password();
        pt::PressKeys("Ctrl+Q");
    }
    EXPECT_EQ(dir.ReadFile("Ticket.Txt"), "@DailyClose|Z\r\n");
    const auto launched = plat::LaunchedProcesses();
    ASSERT_EQ(launched.size(), 2u);
    for (const plat::LaunchRecord& r : launched) {
        EXPECT_EQ(r.file, dir.Path() + "ixbatchw.exe");
        EXPECT_EQ(r.parameters, "-p Com2 -i Ticket.Txt -o salida.txt -s 9600 -t");
        EXPECT_EQ(r.directory, dir.Path());
        EXPECT_EQ(r.showCmd, 0);
    }
    ASSERT_TRUE(plat::WaitForLaunchedProcess(0, 10000));
    ASSERT_TRUE(plat::WaitForLaunchedProcess(1, 10000));
    EXPECT_EQ(screen->GetActiveControl(), screen->UiEdit1);

    // A tool that cannot start is named in the screen's message box.
    std::filesystem::remove(dir.Native("ixbatchw.exe"));
    boxes.clear();
    Box(1);
    Password();
    Box(1);
    pt::PressKeys("Ctrl+Q");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[1].find(dir.Path() + "ixbatchw.exe"), String::npos) << boxes[1];
}

} // namespace
