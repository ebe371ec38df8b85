// The connections dialog driven as a user would: the rows of both hives, a connection
// moved from the machine to the user, deleted after a question, added through the item
// dialog (whose "..." button hands the string to the report's editing event), written
// back by Close and Esc but not by the close box; a machine hive that cannot be written
// keeps its values and the user is told; the Test button tries the selected connection.
#include "designer/window/rptConnEditor.h"
#include "ConnectionRegistry.h"
#include "platform/core/FileUtils.h"
#include "platform/core/StringList.h"
#include "platform/data/ADODB.h"
#include "platform/stdctrls/ComCtrlsListView.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/testmain/TempRegistry.h"
#include "platform/testmain/TestPaths.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/testing/TestRobot.h"
#include "report/rptReport.h"
#include "report/rptResources.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace plat::test;

namespace {

using conntest::ConnectionValues;

// The texts of a list row: caption, kind, type and string.
std::vector<String> ConnEditorRow(TListView* List, Integer Index)
{
    TListItem* item = List->GetItems()->GetItem(Index);
    std::vector<String> texts{item->GetCaption()};
    for (Integer i = 0; i < item->GetSubItems()->Count(); ++i) texts.push_back((*item->GetSubItems())[i]);
    return texts;
}

// Clicks 20 pixels in from the row's left edge and halfway down its height, so a row from 40 to 56
// is hit at y 48. The rectangle is fetched at each call, so Index means the row's place at that
// moment, after any deletion before it.
void ClickConnEditorRow(TListView* List, Integer Index)
{
    const TRect r = List->GetItems()->GetItem(Index)->DisplayRect(drBounds);
    Click(List, TPoint{r.Left + 20, (r.Top + r.Bottom) / 2});
}

// Every test starts with two system connections and one of the user's. The dialog lists them as
// row 0 "Shop", row 1 "Stock" and row 2 "Mine", and the tests address rows by these numbers, so
// adding a connection here shifts their indexes and counts.
class ConnEditorDialog : public testing::Test {
protected:
    void SetUp() override
    {
        conntest::PutConnection(HKEY_LOCAL_MACHINE, "Shop", "Data Source=sqlite:Data;Initial Catalog=Shop");
        conntest::PutConnection(HKEY_LOCAL_MACHINE, "Stock", "Data Source=sqlite:Data;Initial Catalog=Stock");
        conntest::PutConnection(HKEY_CURRENT_USER, "Mine", "Data Source=sqlite:Data;Initial Catalog=Mine");
    }

    // In the dialog: "Stock" moved to the user's connections, then "Shop" deleted.
    void MoveStockAndDeleteShop(TrptConnEditorForm& Dialog)
    {
        // Row 1 is "Stock" only in a freshly loaded list, so this helper must run before any other
        // edit of a showing.
        ClickConnEditorRow(Dialog.ConnLV, 1);
        // The answer has to be set up before the click that opens the item dialog, because Click
        // on EditB comes back only once that dialog has been closed. The same order holds for
        // every question and message below.
        AnswerNextDialog([](TCustomForm* Form) {
            auto* item = static_cast<TrptConnectionItemEdit*>(Form);
            EXPECT_EQ(item->NameE->GetText(), "Stock");
            EXPECT_EQ(item->ConnE->GetText(), "Data Source=sqlite:Data;Initial Catalog=Stock");
            EXPECT_TRUE(item->SystemRB->GetChecked());
            Click(item->UserRB);
            Click(item->OkB);
        });
        Click(Dialog.EditB);
        // The edited row changes its kind in place: it stays at index 1 and stays selected, and is
        // not moved down to the other user rows.
        EXPECT_EQ(ConnEditorRow(Dialog.ConnLV, 1),
                  (std::vector<String>{"Stock", "User", "ADO Database", "Data Source=sqlite:Data;Initial Catalog=Stock"}));
        EXPECT_EQ(Dialog.ConnLV->GetItemIndex(), 1);

        ClickConnEditorRow(Dialog.ConnLV, 0);
        // The question is first answered with No and all three rows must stay. The second click,
        // answered with Yes, removes the row.
        AnswerNextDialog(mrNo);
        Click(Dialog.DeleteB);
        EXPECT_EQ(Dialog.ConnLV->GetItems()->GetCount(), 3);
        AnswerNextDialog(mrYes);
        Click(Dialog.DeleteB);
        EXPECT_EQ(MessageBoxes().back().text, "Delete connection Shop?");
        EXPECT_EQ(MessageBoxes().back().buttons.size(), 2u);
        // An ASSERT leaves only this helper, not the test that called it. It is here so that the
        // row read next surely exists.
        ASSERT_EQ(Dialog.ConnLV->GetItems()->GetCount(), 2);
        EXPECT_EQ(Dialog.ConnLV->GetItems()->GetItem(0)->GetCaption(), "Stock");
    }

    PlatformScope platform_;
    TempRegistry registry_;
    TrptReport report_{nullptr};
};

TEST_F(ConnEditorDialog, ShowsBothHivesAndCloseWritesTheMoveBack)
{
    TrptConnEditorForm dialog(nullptr, &report_);
    // This callback runs inside ShowModal further down, which is why the dialog can be captured by
    // reference. Whatever the dialog writes back can be checked only after ShowModal has returned.
    AnswerNextDialog([&](TCustomForm*) {
        EXPECT_EQ(dialog.GetCaption(), "连接");
        EXPECT_EQ(dialog.ConnLV->GetColumns()->GetItems(0)->GetCaption(), "名称");
        EXPECT_EQ(dialog.EditB->GetCaption(), "编辑页");
        EXPECT_EQ(dialog.OKB->GetCaption(), "关闭(&X)");
        ASSERT_EQ(dialog.ConnLV->GetItems()->GetCount(), 3);
        EXPECT_EQ(ConnEditorRow(dialog.ConnLV, 0),
                  (std::vector<String>{"Shop", "System", "ADO Database", "Data Source=sqlite:Data;Initial Catalog=Shop"}));
        EXPECT_EQ(ConnEditorRow(dialog.ConnLV, 2),
                  (std::vector<String>{"Mine", "User", "ADO Database", "Data Source=sqlite:Data;Initial Catalog=Mine"}));
        // The helper sets up further answers from inside this one, for the item dialog and the two
        // questions that open on top of the connections dialog.
        MoveStockAndDeleteShop(dialog);
        Click(dialog.OKB);
    });
    EXPECT_EQ(dialog.ShowModal(), mrOk);
    EXPECT_EQ(dialog.ConnLV->GetSelected(), nullptr);
    // Of the two system rows one was deleted and one moved, so nothing may remain here. A move
    // therefore has to remove the old value as well as write the new one.
    EXPECT_TRUE(ConnectionValues(HKEY_LOCAL_MACHINE).empty());
    EXPECT_EQ(ConnectionValues(HKEY_CURRENT_USER),
              (std::vector<String>{"Mine=Data Source=sqlite:Data;Initial Catalog=Mine",
                                   "Stock=Data Source=sqlite:Data;Initial Catalog=Stock"}));
}

TEST_F(ConnEditorDialog, TheCloseBoxWritesNothingAndEscWritesLikeClose)
{
    TrptConnEditorForm dialog(nullptr, &report_);
    AnswerNextDialog([&](TCustomForm*) {
        MoveStockAndDeleteShop(dialog);
        // The close box is driven as a system command to the window and not through a button, so
        // it takes a path of its own and ends the dialog with mrCancel.
        SendMessage(dialog.GetHandle(), WM_SYSCOMMAND, SC_CLOSE, 0);
    });
    EXPECT_EQ(dialog.ShowModal(), mrCancel);
    // Two and one are the counts SetUp stored: the move and the deletion were made in the list
    // only and are dropped with it.
    EXPECT_EQ(ConnectionValues(HKEY_LOCAL_MACHINE).size(), 2u);
    EXPECT_EQ(ConnectionValues(HKEY_CURRENT_USER).size(), 1u);

    // Shown again, the dialog reads the registry afresh.
    AnswerNextDialog([&](TCustomForm*) {
        // "Shop" is back although this same dialog object had deleted it in its first showing. The
        // helper relies on that, since it needs the three original rows again.
        EXPECT_EQ(dialog.ConnLV->GetItems()->GetCount(), 3);
        MoveStockAndDeleteShop(dialog);
        PressKey(VK_ESCAPE);
    });
    // Esc gives mrOk here and not mrCancel, so a caller sees the same result as for the Close
    // button.
    EXPECT_EQ(dialog.ShowModal(), mrOk);
    EXPECT_TRUE(ConnectionValues(HKEY_LOCAL_MACHINE).empty());
    EXPECT_EQ(ConnectionValues(HKEY_CURRENT_USER).size(), 2u);
}

TEST_F(ConnEditorDialog, ANewConnectionTakesItsStringFromTheReportsEditorAndANameOfItsOwn)
{
    TrptConnEditorForm dialog(nullptr, &report_);
    // Records each string handed to the report's event. The single entry expected at the end shows
    // that the first click on the button, made before the event was set, called nothing.
    std::vector<String> edited;
    AnswerNextDialog([&](TCustomForm*) {
        // Three answers are lined up before the one click on NewB and are used in turn: the item
        // dialog with a refused name, the message about it, and the item dialog once more with a
        // good name.
        AnswerNextDialog([&](TCustomForm* Form) {
            auto* item = static_cast<TrptConnectionItemEdit*>(Form);
            EXPECT_EQ(item->GetCaption(), "Edit connection");
            EXPECT_EQ(item->NameE->GetText(), "");
            EXPECT_TRUE(item->SystemRB->GetChecked());
            // Without the report's event the button changes nothing.
            item->ConnE->SetText("Data Source=sqlite:Data");
            Click(item->ConnB);
            EXPECT_EQ(item->ConnE->GetText(), "Data Source=sqlite:Data");
            // The event is set on the report that was passed to the dialog's constructor, which is
            // where the item dialog finds it. What it returns replaces the text of the box.
            report_.OnConnectionStringEdit = [&](const String& Text) {
                edited.push_back(Text);
                return Text + ";Initial Catalog=Till";
            };
            Click(item->ConnB);
            EXPECT_EQ(item->ConnE->GetText(), "Data Source=sqlite:Data;Initial Catalog=Till");
            // A system connection "shop" exists already: OK is refused with a message.
            item->NameE->SetText("shop");
            // "shop" clashes with the stored "Shop", as names within one kind are compared without
            // regard to case.
            Click(item->OkB);
        });
        AnswerNextDialog(mrOk);   // the message
        AnswerNextDialog([&](TCustomForm* Form) {
            auto* item = static_cast<TrptConnectionItemEdit*>(Form);
            // Guards the call of back() below, which must not be made on an empty list.
            ASSERT_FALSE(MessageBoxes().empty());
            EXPECT_EQ(MessageBoxes().back().text, "已有同类连接名为 'shop'");
            // Only the name is corrected. The row checked below still carries the string edited
            // before the refusal, so a refused OK must not lose what was entered.
            item->NameE->SetText("Till");
            Click(item->OkB);
        });
        Click(dialog.NewB);
        // The new row is appended after the three loaded ones, at index 3, and becomes the
        // selected row.
        ASSERT_EQ(dialog.ConnLV->GetItems()->GetCount(), 4);
        EXPECT_EQ(dialog.ConnLV->GetItemIndex(), 3);
        EXPECT_EQ(ConnEditorRow(dialog.ConnLV, 3),
                  (std::vector<String>{"Till", "System", "ADO Database", "Data Source=sqlite:Data;Initial Catalog=Till"}));
        // Cancel in the item dialog changes no row.
        AnswerNextDialog(mrCancel);
        Click(dialog.NewB);
        EXPECT_EQ(dialog.ConnLV->GetItems()->GetCount(), 4);
        Click(dialog.OKB);
    });
    EXPECT_EQ(dialog.ShowModal(), mrOk);
    EXPECT_EQ(edited, (std::vector<String>{"Data Source=sqlite:Data"}));
    // "Till" comes after "Shop" and "Stock" in the hive, hence back(). It landed in the machine's
    // hive because the item dialog's preset System kind was left as it was.
    EXPECT_EQ(ConnectionValues(HKEY_LOCAL_MACHINE).back(), "Till=Data Source=sqlite:Data;Initial Catalog=Till");
}

TEST_F(ConnEditorDialog, AMachineHiveThatCannotBeWrittenKeepsItsConnectionsAndTheUserIsTold)
{
    // KEY_READ limits the store's access to the machine hive: its rows can still be loaded, but
    // writing them back fails. The user's hive keeps its normal access.
    TrptConnEditorForm dialog(nullptr, &report_, TrptConnectionStore(KEY_READ));
    AnswerNextDialog([&](TCustomForm*) {
        MoveStockAndDeleteShop(dialog);
        // Set up only after the helper is through, as the helper's own dialogs would otherwise use
        // up this answer. The message appears while Close writes back.
        AnswerNextDialog(mrOk);   // the message
        Click(dialog.OKB);
    });
    // A failed write does not hold the dialog open, and the result is still mrOk.
    EXPECT_EQ(dialog.ShowModal(), mrOk);
    const MessageBoxRecord told = MessageBoxes().back();
    EXPECT_EQ(told.caption, GetResources()->Get("mbError"));
    // A position of 0 means that the text starts with these words. What follows them is left open
    // and is printed if the check fails.
    EXPECT_EQ(told.text.find("系统连接"), 0u) << told.text;
    EXPECT_EQ(ConnectionValues(HKEY_LOCAL_MACHINE),
              (std::vector<String>{"Shop=Data Source=sqlite:Data;Initial Catalog=Shop",
                                   "Stock=Data Source=sqlite:Data;Initial Catalog=Stock"}));
    // The user's hive took "Stock" although the machine's could not give it up, so the connection
    // is now in both. That is preferred to losing it.
    EXPECT_EQ(ConnectionValues(HKEY_CURRENT_USER).size(), 2u);
}

TEST_F(ConnEditorDialog, TestTriesTheSelectedConnection)
{
    TempDir dir("talo-conn-editor");
    std::filesystem::create_directory(dir.Native() + "/Data");
    // The connection strings name the folder "Data" without a path, so the application directory
    // is pointed at the temporary folder that holds it.
    plat::SetApplicationDir(dir.PathWithDelim());
    TADOConnection master(nullptr);
    master.SetConnectionString("Data Source=sqlite:Data");
    // Only "Shop" gets a database. "Stock" is left without one so that trying row 1 has to fail.
    master.Execute("CREATE DATABASE Shop");

    TrptConnEditorForm dialog(nullptr, &report_);
    AnswerNextDialog([&](TCustomForm*) {
        Click(dialog.TestB);   // no row selected: nothing to try
        EXPECT_TRUE(MessageBoxes().empty());
        ClickConnEditorRow(dialog.ConnLV, 0);
        AnswerNextDialog(mrOk);
        Click(dialog.TestB);
        // Counting the messages shows that each try gives exactly one, and that back() is the
        // message of this try and not of an earlier one.
        ASSERT_EQ(MessageBoxes().size(), 1u);
        EXPECT_EQ(MessageBoxes().back().text, "连接成功");
        ClickConnEditorRow(dialog.ConnLV, 1);
        AnswerNextDialog(mrOk);
        Click(dialog.TestB);
        ASSERT_EQ(MessageBoxes().size(), 2u);
        EXPECT_EQ(MessageBoxes().back().caption, GetResources()->Get("mbError"));
        EXPECT_EQ(MessageBoxes().back().text.find("连接失败: "), 0u);
        EXPECT_NE(MessageBoxes().back().text.find("Cannot open database \"Stock\""), String::npos);
        SendMessage(dialog.GetHandle(), WM_SYSCOMMAND, SC_CLOSE, 0);
    });
    dialog.ShowModal();
    // The directory was not set through the fixture, so the test has to put it back itself for the
    // tests after it.
    plat::SetApplicationDir("");
}

TEST_F(ConnEditorDialog, Pictures)
{
    TrptConnEditorForm dialog(nullptr, &report_);
    // Shown without ShowModal, so control returns here and the picture can be taken without an
    // answer being lined up.
    dialog.Show();
    dialog.ConnLV->SetItemIndex(1);
    // Lets pending layout and painting finish. A snapshot taken earlier could show a half-drawn
    // window.
    RunUntilIdle();
    EXPECT_TRUE(MatchesReference(Snapshot(&dialog), std::string(TALO_TEST_DATA) + "/connections-dialog.png",
                                 CompareOptions{16, {}, 40}));
    dialog.Hide();

    TrptConnectionItemEdit item(nullptr, &report_);
    // The item dialog is filled before it is shown, here with the kind User, so the picture has
    // the user's radio button checked and not the one preset for a new connection.
    item.SetConnection({"Stock", TrptConnectionKind::User, "Data Source=sqlite:Data;Initial Catalog=Stock"});
    item.Show();
    RunUntilIdle();
    EXPECT_TRUE(MatchesReference(Snapshot(&item), std::string(TALO_TEST_DATA) + "/connection-item-dialog.png",
                                 CompareOptions{16, {}, 40}));
    item.Hide();
}

} // namespace
