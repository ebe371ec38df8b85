// The login dialog on the demo database, driven by keys through the test robot.
#include "DemoFixture.h"

#include "app/Statements.h"
#include "app/UnitOfDBSet.h"
#include "app/UnitOfLogin_Front.h"

#include "controls/UiButton.h"
#include "controls/UiComboBox.h"
#include "controls/UiEdit.h"
#include "controls/UiLabel.h"
#include "controls/UiStatus.h"
#include "platform/ui/testing/TestRobot.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace pt = plat::test;
using apptest::DemoAppDir;

// The checks compare these texts whole, so a change to the dialog's wording has to be made here
// too; \r separates the lines inside one box.
const char kRefused[] = "用户名或者密码错误或此用户已经停止使用";
const char kNoTerminal[] = "请到后台开启使用权限";
const char kNoDatabase[] = "数据库连接出错\r请确认数据库配置是否正确\r或者确认数据库是否运行";

// Each test gets its own platform scope and demo directory. Run shows the dialog and hands it to
// the test's callback, Type enters the credentials, and Boxes gives the count to compare with
// after a step. The members are destroyed in reverse order, so the directory goes while the
// platform is still up.
class LoginDialog : public ::testing::Test {
protected:
    void TearDown() override
    {
        // ApplicationState is global and outlives a test. Without the reset, the terminal, cashier
        // and path of one test would still be set in the next, and so would the host override.
        ApplicationState = TApplicationState{};
        plat::SetLocalHostOverride(std::nullopt);
    }

    // Shows the dialog, lets `work` act on it, then presses Esc unless it has closed.
    Integer Run(const std::function<void(TFormOfLogin_Front*)>& work)
    {
        // Set before the dialog is constructed, so that the path is already right for whatever
        // construction reads.
        ApplicationState.AppPath = dir.Path();
        TFormOfLogin_Front dialog(Application);
        // The callback has to be queued first, because ShowModal returns only once the dialog has
        // closed. Answers that `work` queues itself go to boxes opened while it is typing.
        pt::AnswerNextDialog([&](TCustomForm*) {
            work(&dialog);
            // mrNone means the dialog is still open, as after a refusal; Esc then ends it with 2.
            // An accepted login has already set 1, and a further key would go astray.
            if (dialog.GetModalResult() == mrNone)
                pt::PressKeys("Esc");
        });
        return dialog.ShowModal();
    }
    // Types a code and a password as a cashier does: F1, the code, F2, the password, Enter.
    static void Type(const String& code, const String& password)
    {
        pt::PressKeys("F1");
        pt::TypeText(code);
        pt::PressKeys("F2");
        // The closing \r acts as Enter, so typing the password also submits the login.
        pt::TypeText(password + "\r");
    }
    // The list of boxes grows throughout a test, so loops note the count first and expect exactly
    // one more.
    size_t Boxes() const { return pt::MessageBoxes().size(); }

    pt::PlatformScope platform;
    DemoAppDir dir;
};

TEST_F(LoginDialog, ARegisteredTerminalAndTheRightPasswordLogIn)
{
    String typedOverName;
    const Integer result = Run([&](TFormOfLogin_Front* d) {
        // The name list shows the second cashier, the code typed is the first's: the name
        // recorded is the one of the code's row.
        d->UiComboBox1->SetItemIndex(1);
        d->UiComboBox2->SetItemIndex(1);
        typedOverName = d->UiComboBox2->GetText();
        Type("001", "123");
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(typedOverName, "Li Wei 李伟");
    EXPECT_EQ(ApplicationState.PosCode, DemoTerminalCode);
    EXPECT_FALSE(ApplicationState.PosName.empty());
    EXPECT_EQ(ApplicationState.LoginUserCode, "001");
    EXPECT_EQ(ApplicationState.LoginUserName, "Ana García 安娜");
    // The code is stored for the next start: TheRememberedCashierIsChosenWithoutRegardToCase reads
    // the same key to preselect a cashier.
    EXPECT_EQ(ReadIniValue("FRONT_LOGININFO", "FRONT_LOGINUSER", "App_Ini\\DBINI.Conf"), "001");
    EXPECT_EQ(Boxes(), 0u);
}

TEST_F(LoginDialog, WrongCashiersAndPasswordsAreRefused)
{
    // Stored in another letter case, the Base64 text of "123" is another password.
    ExecuteSQL("Update KV_SYSTEMUSER_FRONT Set TPassWord='mtiz' Where TNumCode='002'");
    struct Case {
        const char* code;
        const char* password;
    };
    // The entries with quotes must be taken as plain text. Were they joined into the statement, Or
    // '1'='1' would hold for every row and the login would pass, while the lone apostrophe in
    // O'Brien would break the statement and bring up the query failure text instead of kRefused.
    for (const Case& c : {Case{"001", "456"}, Case{"003", "789"}, Case{"002", "123"},
                          Case{"001' Or '1'='1", "x' Or '1'='1"}, Case{"' OR 1=1 --", ""}, Case{"O'Brien", "123"}}) {
        // Cleared in each round, so that finding DemoTerminalCode afterwards proves this round's
        // login set it.
        ApplicationState.PosCode.clear();
        const size_t before = Boxes();
        bool codeFocused = false;
        const Integer result = Run([&](TFormOfLogin_Front* d) {
            // The refusal box opens while the Enter in Type is being handled, so its answer must
            // be waiting before the typing starts.
            pt::AnswerNextDialog(mrOk);
            Type(c.code, c.password);
            // Read after the box has been answered and before Run presses Esc, while the dialog
            // still has its focus.
            codeFocused = d->GetActiveControl() == d->UiComboBox1;
        });
        EXPECT_EQ(result, 2) << c.code;
        const auto boxes = pt::MessageBoxes();
        ASSERT_EQ(boxes.size(), before + 1) << c.code;
        EXPECT_EQ(boxes.back().text, kRefused);
        EXPECT_EQ(boxes.back().caption, "提示信息");
        EXPECT_TRUE(codeFocused) << c.code;
        EXPECT_EQ(ApplicationState.PosCode, DemoTerminalCode);   // the terminal passed
        EXPECT_TRUE(ApplicationState.LoginUserName.empty());
    }
}

TEST_F(LoginDialog, AMachineThatIsNoTerminalIsTurnedAway)
{
    // A terminal row with a blank address: a machine without an address must not match it.
    ExecuteSQL("Insert Into KV_FRONTLIST(FIP,FCODE,FName) Values(' ','POS99','Blank')");
    for (const std::vector<String>& addresses : {std::vector<String>{"10.9.9.9"}, std::vector<String>{}}) {
        plat::SetLocalHostOverride(plat::LocalHostOverride{"till-test", addresses});
        // A marker value: if it is still there afterwards, a machine that was not recognised has
        // not overwritten the terminal code.
        ApplicationState.PosCode = "KEEP";
        const size_t before = Boxes();
        EXPECT_EQ(Run([](TFormOfLogin_Front*) {
                      pt::AnswerNextDialog(mrOk);
                      Type("001", "123");
                  }),
                  2);
        const auto boxes = pt::MessageBoxes();
        ASSERT_EQ(boxes.size(), before + 1);
        EXPECT_EQ(boxes.back().text, kNoTerminal);
        EXPECT_EQ(ApplicationState.PosCode, "KEEP");
    }
}

TEST_F(LoginDialog, AnUnreachableDatabaseDisablesTheLogin)
{
    // The data source stays that of the demo, but the database asked for is KVGONE. The values are
    // written as Base64 text, with the password left empty.
    dir.WriteFile("App_Ini/DBINI.Conf", "[DBINFO]\r\nSysDBName=" + Base64Encode(DemoDataSource) +
                                            "\r\nSysUserName=" + Base64Encode("sa") +
                                            "\r\nSysPasswd=\r\nSysUseDB=" + Base64Encode("KVGONE") + "\r\n");
    // Both start at values the checks reject, so the test also fails if the callback never runs.
    bool loginEnabled = true;
    Integer codes = -1;
    // Queued ahead of the answer that Run adds, because the database message comes up before the
    // robot gets its turn at the login dialog.
    pt::AnswerNextDialog(mrOk);
    Run([&](TFormOfLogin_Front* d) {
        loginEnabled = d->UiBitBtn2->GetEnabled();
        codes = d->UiComboBox1->GetItems()->Count();
    });
    EXPECT_FALSE(loginEnabled);
    EXPECT_EQ(codes, 0);
    ASSERT_FALSE(pt::MessageBoxes().empty());
    EXPECT_EQ(pt::MessageBoxes().back().text, kNoDatabase);
}

TEST_F(LoginDialog, ADamagedDatabaseIsSaidWithItsErrorAndNotLoggedInto)
{
    // The file cut to half of its pages: the connection opens, every read fails.
    const std::string file = DemoDatabaseFile(dir.Path());
    // Taken before the cut, so that the last check can tell whether opening the dialog changed the
    // file's length.
    const auto size = std::filesystem::file_size(file);
    std::filesystem::resize_file(file, size / 2);
    bool loginEnabled = true;
    Integer codes = -1;
    pt::AnswerNextDialog(mrOk);
    Run([&](TFormOfLogin_Front* d) {
        loginEnabled = d->UiBitBtn2->GetEnabled();
        codes = d->UiComboBox1->GetItems()->Count();
    });
    EXPECT_FALSE(loginEnabled);
    EXPECT_EQ(codes, 0);
    const auto boxes = pt::MessageBoxes();
    // Several reads can fail here, yet the cashier must see one box, not one for each.
    ASSERT_EQ(boxes.size(), 1u);
    // rfind with position 0 can match only at the very start, so this is a prefix test. The
    // database's own error text follows the \r.
    EXPECT_EQ(boxes[0].text.rfind(String(kQueryFailureText) + "\r", 0), 0u) << boxes[0].text;
    EXPECT_NE(boxes[0].text.find("malformed"), String::npos) << boxes[0].text;
    EXPECT_EQ(boxes[0].caption, "错误信息");
    EXPECT_EQ(std::filesystem::file_size(file), size / 2);   // the file is left as it was
}

TEST_F(LoginDialog, AFailingLoginStatementIsSaidAsSuchAndLogsNobodyIn)
{
    // The terminal's table gone before the dialog opens; the cashiers' table gone once the
    // lists are filled.
    struct Case {
        const char* table;
        bool beforeOpening;
    };
    for (const Case& c : {Case{"KV_FRONTLIST", true}, Case{"KV_SYSTEMUSER_FRONT", false}}) {
        // A dropped table stays dropped, so each round gets its own database; otherwise
        // KV_FRONTLIST would still be missing in the second round and its error would come first.
        DemoAppDir fresh;
        ApplicationState.AppPath = fresh.Path();
        if (c.beforeOpening)
            ExecuteSQL(String("Drop Table ") + c.table);
        const size_t before = Boxes();
        // Run is not used here because it would point AppPath back at the fixture's directory.
        TFormOfLogin_Front dialog(Application);
        pt::AnswerNextDialog([&](TCustomForm*) {
            if (!c.beforeOpening)
                ExecuteSQL(String("Drop Table ") + c.table);
            // Queued inside the dialog's callback, so it answers the box that the login brings up.
            // Even with KV_FRONTLIST gone beforehand, the dialog opens first and the failure shows
            // only on Enter.
            pt::AnswerNextDialog(mrOk);
            Type("001", "123");
            if (dialog.GetModalResult() == mrNone)
                pt::PressKeys("Esc");
        });
        EXPECT_EQ(dialog.ShowModal(), 2) << c.table;
        const auto boxes = pt::MessageBoxes();
        ASSERT_EQ(boxes.size(), before + 1) << c.table;
        EXPECT_EQ(boxes.back().text.rfind(String(kQueryFailureText) + "\r", 0), 0u) << boxes.back().text;
        // The table's name in the error shows which of the two statements failed.
        EXPECT_NE(boxes.back().text.find(c.table), String::npos) << boxes.back().text;
        EXPECT_TRUE(ApplicationState.LoginUserCode.empty()) << c.table;
    }
}

TEST_F(LoginDialog, TheRememberedCashierIsChosenWithoutRegardToCase)
{
    // The demo has three cashiers, so this row becomes the fourth, at index 3. MTIz is the Base64
    // text of 123.
    ExecuteSQL("Insert Into KV_SYSTEMUSER_FRONT(TNumCode,TName,TPassWord,TStopFlag) Values('A01','Alba','MTIz',0)");
    struct Case {
        const char* remembered;
        Integer index;
        bool onPassword;
    };
    // "a01" must find A01 at index 3. "999" matches nobody, so both lists stay at -1 and the focus
    // is not moved to the password.
    for (const Case& c : {Case{"a01", 3, true}, Case{"002", 1, true}, Case{"999", -1, false}}) {
        WriteIniValue("FRONT_LOGININFO", "FRONT_LOGINUSER", c.remembered, "App_Ini\\DBINI.Conf");
        // -2 rather than -1, since -1 is a result one of the cases expects.
        Integer codeIndex = -2, nameIndex = -2;
        bool onPassword = false;
        Run([&](TFormOfLogin_Front* d) {
            codeIndex = d->UiComboBox1->GetItemIndex();
            nameIndex = d->UiComboBox2->GetItemIndex();
            onPassword = d->GetActiveControl() == d->UiEdit2;
        });
        EXPECT_EQ(codeIndex, c.index) << c.remembered;
        EXPECT_EQ(nameIndex, c.index) << c.remembered;
        EXPECT_EQ(onPassword, c.onPassword) << c.remembered;
    }
}

TEST_F(LoginDialog, EnterInTheCodeListPicksTheNameAndMovesToThePassword)
{
    Integer nameIndex = -1;
    bool onPassword = false;
    Run([&](TFormOfLogin_Front* d) {
        pt::PressKeys("F1");
        d->UiComboBox1->SetItemIndex(2);
        pt::PressKeys("Enter");
        nameIndex = d->UiComboBox2->GetItemIndex();
        onPassword = d->GetActiveControl() == d->UiEdit2;
    });
    EXPECT_EQ(nameIndex, 2);
    EXPECT_TRUE(onPassword);

    // Closing the code list's drop-down does the same.
    Run([&](TFormOfLogin_Front* d) {
        pt::PressKeys("F1");
        d->UiComboBox1->SetDroppedDown(true);
        pt::PressKeys("Down");
        d->UiComboBox1->SetDroppedDown(false);
        // Lets whatever closing the list has queued be handled before the name and focus are read.
        pt::RunUntilIdle();
        nameIndex = d->UiComboBox2->GetItemIndex();
        onPassword = d->GetActiveControl() == d->UiEdit2;
        // Which row Down lands on is left open; what counts is that the name follows the code.
        EXPECT_EQ(d->UiComboBox1->GetItemIndex(), nameIndex);
    });
    EXPECT_GE(nameIndex, 0);
    EXPECT_TRUE(onPassword);
}

TEST_F(LoginDialog, TheBannerShowsTheSystemAndItsSupplier)
{
    dir.WriteFile("OEM/OEM.INI", "[SYSTEMFACE]\r\nSUPPERCOMP=Talo Retail\r\nSUPPERTELE=900 100\r\n");
    ApplicationState.AppName = "Shop Till";
    String banner, version, supplier, date;
    Run([&](TFormOfLogin_Front* d) {
        banner = d->UiLabel1->GetCaption();
        version = d->UiLabel7->GetCaption();
        supplier = d->UiMarqueeStatus1->GetCaption();
        date = d->UiEdit3->GetText();
        pt::SavePng(d, ::testing::TempDir() + "login.png");
    });
    EXPECT_EQ(banner, "Shop Till");
    EXPECT_EQ(Application->GetTitle(), "Shop Till");
    EXPECT_EQ(version, "Version:1.4.0");
    EXPECT_EQ(supplier, "SYSTEM：Talo Retail   SUPPORTER：900 100");
    // Compared to the second, which works only because the test platform's clock does not follow
    // real time.
    EXPECT_EQ(date, "2024-01-01 09:00:00");
}

TEST_F(LoginDialog, SavedSettingsRefillTheListsAndChooseTheRememberedCashierAgain)
{
    WriteIniValue("FRONT_LOGININFO", "FRONT_LOGINUSER", "002", "App_Ini\\DBINI.Conf");
    Integer count = -1, index = -1;
    Run([&](TFormOfLogin_Front* d) {
        // Moved away from the remembered 002 at index 1, so that finding 1 again shows the choice
        // was made anew after saving.
        d->UiComboBox1->SetItemIndex(0);
        // The settings dialog opens on F3 and is saved with Enter.
        pt::AnswerNextDialog([](TCustomForm* form) {
            ASSERT_NE(dynamic_cast<TFormOfDBSet*>(form), nullptr);
            pt::PressKeys("Enter");
        });
        pt::PressKeys("F3");
        count = d->UiComboBox1->GetItems()->Count();
        index = d->UiComboBox1->GetItemIndex();
    });
    // Still 3: lists refilled without being emptied first would hold 6.
    EXPECT_EQ(count, 3);
    EXPECT_EQ(index, 1);
}

} // namespace
