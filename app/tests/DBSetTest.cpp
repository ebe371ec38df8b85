// The database settings dialog: the file it fills from and writes, the database list, the
// local and remote connection tests, and saving with the reconnection.
#include "DemoFixture.h"

#include "app/UnitOfDBSet.h"

#include "controls/UiButton.h"
#include "controls/UiComboBox.h"
#include "controls/UiEdit.h"
#include "controls/UiGlyphButton.h"
#include "controls/UiPanel.h"
#include "controls/UiTabs.h"
#include "platform/core/Strings.h"
#include "platform/data/ADODB.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/ui/testing/TestRobot.h"
#include "remotedb/testing/FakeService.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace pt = plat::test;
using apptest::DemoAppDir;

// Expected box texts, compared character for character, including the "\r" between lines. The
// remote test below also compares a case's message with kNoService by address, which works because
// the case holds a pointer to this very array.
const char kTestFailed[] = "数据库连接出错\r请点击数据库状态按钮查看数据库是否正常启动";
const char kSaveFailed[] = "数据库连接出错\r请确认数据库配置是否正确\r或者确认数据库是否运行";
const char kNoService[] = "连接数据库服务程序失败，请先启动服务程序!";
const char kTestPassed[] = "测试连接成功";

// Each test gets its own platform and its own application directory, so settings files and
// databases written by one test do not reach the next. The tests act on the dialog through Run and
// read its message boxes through Told.
class DBSetDialog : public ::testing::Test {
protected:
    // Shows the dialog and lets `work` act on it; presses Esc unless it has closed.
    Integer Run(const std::function<void(TFormOfDBSet*)>& work)
    {
        TFormOfDBSet dialog(Application);
        // Queued before ShowModal, which does not return until the dialog closes. The lambda may
        // hold the dialog and the work by reference because it runs inside that call, while both
        // are still alive.
        pt::AnswerNextDialog([&](TCustomForm*) {
            work(&dialog);
            // Work that saved successfully has already set a modal result, and an extra Esc would
            // then go to a closing dialog. After a refused save or a mere look the result is still
            // mrNone, and Esc ends the loop; the tests see 1 for a save and 2 for a cancel.
            if (dialog.GetModalResult() == mrNone)
                pt::PressKeys("Esc");
        });
        return dialog.ShowModal();
    }
    // The text of the message box the action shows (answered with OK); "" when none.
    static String Told(const std::function<void()>& action)
    {
        // The list of boxes grows over the whole test, so a new box is recognised by the count
        // going up, not by the list being non-empty. The OK has to be queued before the action,
        // since the action does not return while its box is open.
        const size_t before = pt::MessageBoxes().size();
        pt::AnswerNextDialog(mrOk);
        action();
        const auto boxes = pt::MessageBoxes();
        if (boxes.size() == before) {
            // With no box shown, the queued OK is still waiting and would answer some later dialog
            // instead.
            pt::ClearAnswers();
            return String();
        }
        EXPECT_EQ(boxes.back().caption, "提示信息");
        return boxes.back().text;
    }

    // Declared before the directory so that it is constructed first and destroyed last.
    pt::PlatformScope platform;
    DemoAppDir dir;
};

TEST_F(DBSetDialog, OpensFromTheFileOrEmpty)
{
    // The texts are stored in Base64, while ConnectType and Information are plain digits.
    // ConnectType 0 selects the remote button here; the saving test gets 1 for the local one.
    dir.WriteFile("App_Ini/DBINI.Conf",
                  "[DBINFO]\r\nSysDBName=" + Base64Encode("srv") + "\r\nSysUserName=" + Base64Encode("sa") +
                      "\r\nSysPasswd=" + Base64Encode("pw") + "\r\nSysUseDB=" + Base64Encode("KVSHOP") +
                      "\r\nDescSysDBName=" + Base64Encode("10.0.0.1") + "\r\nDescSysUserName=" +
                      Base64Encode("u") + "\r\nDescSysPasswd=" + Base64Encode("p") + "\r\nDescSysPort=" +
                      Base64Encode("9001") + "\r\nConnectType=0\r\nInformation=1\r\n");
    std::vector<String> texts;
    // Each flag starts as the opposite of what is expected, so the checks fail if the steps never
    // run.
    bool local = true, remote = false, information = false;
    Run([&](TFormOfDBSet* d) {
        texts = {d->UiEdit1->GetText(), d->UiEdit2->GetText(), d->UiEdit3->GetText(), d->UiComboBox1->GetText(),
                 d->UiEdit4->GetText(), d->UiEdit5->GetText(), d->UiEdit6->GetText(), d->UiEdit7->GetText()};
        local = d->UiRadioButton1->GetChecked();
        remote = d->UiRadioButton2->GetChecked();
        information = d->UiCheckBox1->GetChecked();
        // Leaves a picture in the test's temporary directory for viewing by eye; nothing compares
        // it.
        pt::SavePng(d, ::testing::TempDir() + "dbset.png");
    });
    EXPECT_EQ(texts, (std::vector<String>{"srv", "sa", "pw", "KVSHOP", "10.0.0.1", "u", "p", "9001"}));
    EXPECT_FALSE(local);
    EXPECT_TRUE(remote);
    EXPECT_TRUE(information);

    // Without the file the dialog has to fall back to empty fields and the local connection. The
    // flags still hold the first run's values, local false and information true, again the
    // opposite of what is expected now.
    std::filesystem::remove(dir.Native("App_Ini/DBINI.Conf"));
    Run([&](TFormOfDBSet* d) {
        texts = {d->UiEdit1->GetText(), d->UiComboBox1->GetText(), d->UiEdit7->GetText()};
        local = d->UiRadioButton1->GetChecked();
        information = d->UiCheckBox1->GetChecked();
        // Checked inside the steps because the dialog is destroyed when Run returns.
        EXPECT_EQ(d->PageControl1->GetActivePage(), d->TabSheet1);
        EXPECT_TRUE(d->TabSheet1->GetVisible());
        EXPECT_FALSE(d->TabSheet2->GetVisible());
        EXPECT_FALSE(d->TabSheet2->GetTabVisible());
        EXPECT_FALSE(d->UiRadioButton2->GetVisible());
    });
    EXPECT_EQ(texts, (std::vector<String>{"", "", ""}));
    EXPECT_TRUE(local);
    EXPECT_FALSE(information);
}

TEST_F(DBSetDialog, TheDatabaseListKeepsTheKvDatabases)
{
    // Two decoys beside the demo database: one lacks the KV prefix, the other has it in lower
    // case. The list must hold KVDEMO alone, so the case of the prefix counts.
    dir.WriteFile("Data/shop.db", "");
    dir.WriteFile("Data/kvlower.db", "");
    std::vector<String> names;
    std::vector<String> texts;
    String failure, tested;
    Run([&](TFormOfDBSet* d) {
        // Refilling the list on entry leaves the loaded or typed name in the box.
        pt::PressKeys("F4");
        texts.push_back(d->UiComboBox1->GetText());
        for (Integer i = 0; i < d->UiComboBox1->GetItems()->Count(); ++i)
            names.push_back(d->UiComboBox1->GetItems()->Get(i));
        tested = Told([] { pt::PressKeys("F5"); });
        pt::PressKeys("F2");
        pt::PressKeys("Tab");
        pt::PressKeys("Tab");
        // The placeholder text turns a wrong focus into a readable mismatch in the comparison
        // below, rather than letting the box's text pass unnoticed.
        texts.push_back(d->UiComboBox1->Focused() ? d->UiComboBox1->GetText() : String("(not in the box)"));
        pt::PressKeys("F1");
        // A server that cannot be reached makes the refill fail; the name already in the box must
        // survive that too.
        d->UiEdit1->SetText("nowhere:at all");
        failure = Told([] { pt::PressKeys("F4"); });
        texts.push_back(d->UiComboBox1->GetText());
    });
    EXPECT_EQ(names, std::vector<String>{"KVDEMO"});
    EXPECT_EQ(texts, (std::vector<String>{"KVDEMO", "KVDEMO", "KVDEMO"}));
    EXPECT_EQ(tested, kTestPassed);
    EXPECT_EQ(failure, "数据库连接出错");
}

TEST_F(DBSetDialog, TheLocalTestLeavesTheConnectionAlone)
{
    // The pointer is kept to show that neither a passing nor a failing test puts another object in
    // the global connection.
    TADOConnection* before = DBConnection;
    std::vector<String> told;
    Run([&](TFormOfDBSet* d) {
        told.push_back(Told([] { pt::PressKeys("F5"); }));
        d->UiComboBox1->SetText("KVGONE");
        told.push_back(Told([] { pt::PressKeys("F5"); }));
    });
    EXPECT_EQ(told, (std::vector<String>{kTestPassed, kTestFailed}));
    EXPECT_EQ(DBConnection, before);
}

TEST_F(DBSetDialog, SavingWritesTheSettingsAndReconnects)
{
    // A password holding the separator and a quote stays one value of the connection.
    Integer saved = 0;
    String told;
    saved = Run([&](TFormOfDBSet* d) {
        d->UiEdit3->SetText("a;b'c");
        d->UiEdit7->SetText("9100");
        d->UiCheckBox1->SetChecked(true);
        pt::Click(d->UiRadioButton1);   // the file named no connection type
        pt::PressKeys("Enter");
    });
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(Base64Decode(ReadIniValue("DBINFO", "SysPasswd", "App_Ini\\DBINI.Conf")), "a;b'c");
    EXPECT_EQ(ReadIniValue("DBINFO", "DescSysPort", "App_Ini\\DBINI.Conf"), Base64Encode("9100"));
    EXPECT_EQ(ReadIniValue("DBINFO", "ConnectType", "App_Ini\\DBINI.Conf"), "1");
    EXPECT_EQ(ReadIniValue("DBINFO", "Information", "App_Ini\\DBINI.Conf"), "1");
    ASSERT_NE(DBConnection, nullptr);
    // Runs through the global connection after the save, so it shows that the reconnection can
    // really be queried and not merely that an object exists.
    EXPECT_EQ(apptest::Scalar("Select Count(*) From KV_SYSTEMUSER_FRONT"), "3");

    // A save that does not connect stays open with the values written.
    saved = Run([&](TFormOfDBSet* d) {
        // This run starts from the values saved above and blanks the database name, so the
        // connection fails. The dialog stays open, Run presses Esc, and the result is 2 although
        // the file was written.
        d->UiComboBox1->SetText("");
        told = Told([] { pt::PressKeys("Enter"); });
    });
    EXPECT_EQ(saved, 2);
    EXPECT_EQ(told, kSaveFailed);
    EXPECT_EQ(ReadIniValue("DBINFO", "SysUseDB", "App_Ini\\DBINI.Conf"), "");
}

TEST_F(DBSetDialog, TheRemoteTestAsksForAddressAndPort)
{
    // addressFocused tells which field must have the focus after the refusal: the address if true,
    // otherwise the port. Port 74536 is 65536 + 9000, so a value cut to 16 bits would pass as
    // 9000; the range has to be checked on the whole number.
    struct Case {
        const char* address;
        const char* port;
        const char* message;
        bool addressFocused;
    };
    // A port number that no TCP port has is refused like a blank one.
    for (const Case& c : {Case{"  ", "9000", "请正确填写远程服务器", true}, Case{"127.0.0.1", " ", "请正确填写服务端口", false},
                          Case{"127.0.0.1", "0", "请正确填写服务端口", false},
                          Case{"127.0.0.1", "-9000", "请正确填写服务端口", false},
                          Case{"127.0.0.1", "74536", "请正确填写服务端口", false}}) {
        String told;
        bool addressFocused = false, portFocused = false;
        Run([&](TFormOfDBSet* d) {
            // The remote page can be hidden, and a real click needs its button on screen, so the
            // page is shown and made active first.
            d->TabSheet2->SetTabVisible(true);
            d->PageControl1->SetActivePage(d->TabSheet2);
            d->UiEdit4->SetText(c.address);
            d->UiEdit7->SetText(c.port);
            told = Told([&] { pt::Click(d->UiBitBtn1); });
            addressFocused = d->GetActiveControl() == d->UiEdit4;
            portFocused = d->GetActiveControl() == d->UiEdit7;
        });
        EXPECT_EQ(told, c.message);
        EXPECT_EQ(addressFocused, c.addressFocused);
        EXPECT_EQ(portFocused, !c.addressFocused);
    }
}

TEST_F(DBSetDialog, TheRemoteTestReachesTheServiceThroughTheClient)
{
    rdbtest::FakeService service;
    service.SetRecordSet(rdbtest::GoodsRecordSet({"one"}));
    // The service's own port is read back and typed into the dialog, so the test depends on no
    // fixed number.
    const String port = IntToStr(service.Port());
    struct Case {
        const char* address;
        bool refuse;
        const char* message;
    };
    for (const Case& c : {Case{"127.0.0.1", false, kTestPassed}, Case{"127.0.0.1", true, kTestFailed},
                          Case{"localhost", false, kNoService}}) {
        // Drops the previous case's frames, so that the first and last frames checked below belong
        // to this case.
        service.ClearFrames();
        if (c.refuse)
            service.RefuseNext("Invalid object name");
        TADOConnection* connection = DBConnection;
        // Opened in each pass so that finding it closed afterwards is the remote test's doing,
        // whether that test passed or failed.
        connection->Open();
        String told;
        Run([&](TFormOfDBSet* d) {
            d->UiEdit4->SetText(c.address);
            d->UiEdit5->SetText("cajero");
            d->UiEdit6->SetText("clave");
            d->UiEdit7->SetText(port);
            // The handler is called directly, so the button's page need not be visible as it must
            // be for a click.
            told = Told([&] { d->UiBitBtn1Click(d->UiBitBtn1); });
        });
        EXPECT_EQ(told, c.message) << c.address << c.refuse;
        EXPECT_FALSE(connection->GetConnected());
        // With no connection made there are no frames to look at.
        if (c.message == kNoService)
            continue;
        const std::vector<rdbtest::Frame> frames = service.Frames();
        // Stops the test here if frames are missing, since the first and last are read next. More
        // than two are allowed: the login must come first and the query last, also when the
        // service refuses that query.
        ASSERT_GE(frames.size(), 2u);
        EXPECT_EQ(frames[0].command, 666);
        EXPECT_EQ(frames[0].text, "cajero||clave");
        EXPECT_EQ(frames.back().command, 2);
        EXPECT_EQ(frames.back().text, "Select top 1 * FROM KV_SYSTEMUSER ");
    }
    // Nothing listens on a port that is no number: the helper took 9000.
    String told;
    Run([&](TFormOfDBSet* d) {
        d->UiEdit4->SetText("127.0.0.1");
        d->UiEdit7->SetText("port");
        told = Told([&] { d->UiBitBtn1Click(d->UiBitBtn1); });
    });
    EXPECT_EQ(told, kNoService);
}

// The top strip is made of pictures (the shaded bar, the database picture), and
// pressing any of them, or the title over them, moves the window.
TEST_F(DBSetDialog, PressingTheTitleStripMovesTheWindow)
{
    Run([&](TFormOfDBSet* d) {
        const pt::Picture shown = pt::Snapshot(d);
        // The bar shades from the strip's dark blue to a lighter one; the drum is white.
        EXPECT_EQ(shown.At(200, 30), shown.At(200, 2));
        EXPECT_NE(shown.At(40, 30), shown.At(400, 30));
        EXPECT_EQ(shown.ColorAt(18, 16), COLORREF(0xFFFFFF));
        const struct {
            const char* what;
            TControl* part;
            TPoint at;
        } parts[] = {
            {"the bar", d->TitleStrip, {300, 10}},
            {"the database picture", d->TitleIcon, {12, 12}},
            {"the title", d->TitleLabel, {10, 10}},
        };
        for (const auto& p : parts) {
            SCOPED_TRACE(p.what);
            // The title is no TImage, so its cast gives null and the check passes; the two
            // pictures must each hold a graphic.
            EXPECT_FALSE(dynamic_cast<TImage*>(p.part) && dynamic_cast<TImage*>(p.part)->GetPicture()->GetGraphic() ==
                                                             nullptr);
            // Both points are taken anew for each part, because the previous drag has already
            // moved the window by 40 and 25 pixels.
            const TPoint from = pt::ScreenPoint(p.part, p.at);
            const TPoint start{d->GetLeft(), d->GetTop()};
            pt::DragMouse(from, {from.X + 40, from.Y + 25});
            EXPECT_EQ(d->GetLeft() - start.X, 40);
            EXPECT_EQ(d->GetTop() - start.Y, 25);
        }
    });
}

} // namespace
