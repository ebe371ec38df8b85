// The print settings dialog: App_Ini\SysSet.Conf in and out, the printer list, cancelling.
#include "AppFixture.h"

#include "app/UnitOfFrontPrintSet.h"

#include "controls/UiButton.h"
#include "controls/UiComboBox.h"
#include "controls/UiGlyphButton.h"
#include "controls/UiTabs.h"
#include "platform/core/StringList.h"
#include "platform/devices/Printers.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/ui/testing/TestRobot.h"

#include <gtest/gtest.h>

namespace {

namespace pt = plat::test;
using apptest::TempAppDir;

// Drives the print settings dialog the way a user would and compares three views of the same six
// settings: the ini file, the dialog's controls and ApplicationState. A test writes or breaks the
// settings file in a temporary application directory, opens the dialog modally through Run, works
// the controls inside a callback, then checks what reached the file and the state. The callback
// has to end the dialog, by a button, a key or a modal result, because Run returns only after
// that. Printers and ApplicationState are shared between tests, so the fixture sets up or resets
// them each time.
const char kSysSet[] = "App_Ini\\SysSet.Conf";

class FrontPrintSet : public ::testing::Test {
protected:
    void SetUp() override
    {
        plat::InstallRecordingPrinter("Till A");
        plat::InstallRecordingPrinter("Till B");
    }
    void TearDown() override
    {
        plat::RemoveRecordingPrinters();
        // ApplicationState is global and a save fills it; without this reset, the check for an
        // empty port after cancelling could see a port saved by another test.
        ApplicationState = TApplicationState{};
    }
    // The arguments come in the order in which Settings() returns them: model, port, printer,
    // paper, ticket flag, cash flag. A blank argument still writes its key, with nothing after the
    // equals sign.
    void WriteSettings(const String& p1, const String& p2, const String& p3, const String& p4, const String& ticket,
                       const String& cash)
    {
        dir.WriteFile("App_Ini/SysSet.Conf", "[FrontPrint1]\r\nPrintCount=" + p1 + "\r\n[FrontPrint2]\r\nPrintCount=" +
                                                 p2 + "\r\n[FrontPrint3]\r\nPrintCount=" + p3 +
                                                 "\r\n[FrontPrint4]\r\nPrintCount=" + p4 +
                                                 "\r\n[DefaultJieSuanPiaoFlag]\r\nJieSuanPiaoFlag=" + ticket +
                                                 "\r\n[DefaultJieSuanMoneyFlag]\r\nJieSuanMoneyFlag=" + cash + "\r\n");
    }
    std::vector<String> Settings() const
    {
        return {ReadIniValue("FrontPrint1", "PrintCount", kSysSet),
                ReadIniValue("FrontPrint2", "PrintCount", kSysSet),
                ReadIniValue("FrontPrint3", "PrintCount", kSysSet),
                ReadIniValue("FrontPrint4", "PrintCount", kSysSet),
                ReadIniValue("DefaultJieSuanPiaoFlag", "JieSuanPiaoFlag", kSysSet),
                ReadIniValue("DefaultJieSuanMoneyFlag", "JieSuanMoneyFlag", kSysSet)};
    }
    Integer Run(const std::function<void(TFormOfFrontPrintSet*)>& work)
    {
        TFormOfFrontPrintSet dialog(Application);
        // The work is queued before ShowModal, which blocks until the dialog closes. Capturing by
        // reference is sound because the callback runs while this call is still waiting.
        pt::AnswerNextDialog([&](TCustomForm*) { work(&dialog); });
        return dialog.ShowModal();
    }

    pt::PlatformScope platform;
    TempAppDir dir;
};

TEST_F(FrontPrintSet, SettingsGoRoundThroughTheFileAndTheState)
{
    struct Case {
        std::vector<String> file;
    };
    // The second case changes each value except the model, so a setting stuck at the first round's
    // value shows up.
    for (const Case& c : {Case{{"FISCAL", "Com3", "Till B", "1", "1", "1"}},
                          Case{{"FISCAL", "Com8", "Till A", "0", "0", "0"}}}) {
        WriteSettings(c.file[0], c.file[1], c.file[2], c.file[3], c.file[4], c.file[5]);
        std::vector<String> printers;
        const Integer result = Run([&](TFormOfFrontPrintSet* d) {
            for (Integer i = 0; i < d->UiComboBox2->GetItems()->Count(); ++i)
                printers.push_back(d->UiComboBox2->GetItems()->Get(i));
            // Saved as shown, into a fresh file.
            std::filesystem::remove(dir.Native("App_Ini/SysSet.Conf"));
            // The save raises a message box, and the click does not return until that box is
            // closed, so its answer has to be queued first.
            pt::AnswerNextDialog(mrOk);
            pt::Click(d->UiBitBtn10);
        });
        EXPECT_EQ(result, 1);
        // The expected names are read from Printer() instead of being written out, so the combo
        // must offer the same printers in the same order.
        const std::vector<String> installed = [] {
            std::vector<String> names;
            TStrings* list = Printer()->GetPrinters();
            for (Integer i = 0; i < list->Count(); ++i)
                names.push_back(list->Get(i));
            return names;
        }();
        EXPECT_EQ(printers, installed);
        EXPECT_EQ(Settings(), c.file);
        EXPECT_EQ(ApplicationState.FiscalPrinterModel, c.file[0]);
        EXPECT_EQ(ApplicationState.FiscalPrinterPort, c.file[1]);
        EXPECT_EQ(ApplicationState.ReceiptPrinterName, c.file[2]);
        EXPECT_EQ(ApplicationState.ReceiptOnA4, c.file[3]);
        // The file holds the flags as text, the state holds them as integers: "1" becomes 1 and
        // "0" becomes 0.
        EXPECT_EQ(ApplicationState.DefaultFiscalTicket, c.file[4] == "1" ? 1 : 0);
        EXPECT_EQ(ApplicationState.EnterFillsCash, c.file[5] == "1" ? 1 : 0);
        ASSERT_FALSE(pt::MessageBoxes().empty());
        EXPECT_EQ(pt::MessageBoxes().back().text, "信息设置成功");
        EXPECT_EQ(pt::MessageBoxes().back().caption, "提示信息");
    }
}

TEST_F(FrontPrintSet, ChoicesThatAreNotThereAreSavedEmpty)
{
    // A fiscal model that is not the supported one and a printer that was removed.
    WriteSettings("OTHER", "Com9", "Gone Printer", "", "", "");
    // Starting at 0 means that the -1 expected below can only come from the dialog, not from a
    // callback that never ran.
    Integer model = 0, port = 0, printer = 0;
    Run([&](TFormOfFrontPrintSet* d) {
        model = d->UiComboBox1->GetItemIndex();
        port = d->UiComboBox3->GetItemIndex();
        printer = d->UiComboBox2->GetItemIndex();
        pt::SavePng(d, ::testing::TempDir() + "print-settings.png");
        pt::AnswerNextDialog(mrOk);
        pt::Click(d->UiBitBtn10);
    });
    EXPECT_EQ(model, -1);
    EXPECT_EQ(port, -1);
    EXPECT_EQ(printer, -1);
    // A blank paper setting is A4, as the sale screen reads it.
    EXPECT_EQ(Settings(), (std::vector<String>{"", "", "", "1", "0", "0"}));
    EXPECT_EQ(ApplicationState.FiscalPrinterModel, "");
}

// A settings file that cannot be written is reported, never as saved: the dialog stays
// open and the running till keeps the settings it works with.
TEST_F(FrontPrintSet, ASaveTheDiskRefusesIsReportedAndChangesNothing)
{
    // Values that differ from the defaults, so that an untouched state can be told from one that
    // was reset or overwritten.
    ApplicationState.FiscalPrinterModel = "FISCAL";
    ApplicationState.DefaultFiscalTicket = 1;
    std::filesystem::remove(dir.Native("App_Ini/SysSet.Conf"));
    // A directory bearing the file's name makes the write fail, whatever the dialog tries to save.
    std::filesystem::create_directory(dir.Native("App_Ini/SysSet.Conf"));
    bool stillOpen = false;
    String box;
    const Integer result = Run([&](TFormOfFrontPrintSet* d) {
        d->UiRadioButton2->SetChecked(true);
        pt::AnswerNextDialog(mrOk);
        pt::Click(d->UiBitBtn10);
        // Has to be read before the cancel click below, which sets a modal result of its own.
        stillOpen = d->GetModalResult() == 0;
        if (!pt::MessageBoxes().empty())
            box = pt::MessageBoxes().back().text;
        // The refused save leaves the dialog open, so cancelling is what lets Run return, with 2.
        pt::Click(d->UiBitBtn20);
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(result, 2);
    EXPECT_EQ(box, "信息设置失败\r无法写入 " + ApplicationState.AppPath + kSysSet);
    EXPECT_EQ(ApplicationState.FiscalPrinterModel, "FISCAL");
    EXPECT_EQ(ApplicationState.DefaultFiscalTicket, 1);
}

// The dialog shows each setting as the till reads it: the fiscal model, the port and the
// printer only when the file names them exactly (the till compares them so), a blank paper
// setting as A4, the checkout flags by their whole number.
TEST_F(FrontPrintSet, TheDialogShowsTheSettingsAsTheTillReadsThem)
{
    struct Case {
        std::vector<String> file;
        // Combo indexes, with -1 for nothing selected. A port's index is its number less one:
        // "Com3" gives 2 and "Com8" gives 7.
        Integer model, port, printer;
        bool a4, fiscalTicket, enterFills;
    } cases[] = {
        {{"FISCAL", "Com3", "Till A", "1", "1", "1"}, 0, 2, 0, true, true, true},
        {{"fiscal", "com3", "till a", "0", "0", "0"}, -1, -1, -1, false, false, false},
        {{"Fiscal", "COM3", "TILL A", "", "01", "+1"}, -1, -1, -1, true, true, true},
        {{"FISCAL", "Com8", "Till B", "x", "abc", "2"}, 0, 7, 1, false, false, false},
    };
    // In the third case "01" and "+1" both read as the number 1 and switch their flags on, while
    // in the fourth "abc" and "2" leave them off. Likewise a blank paper setting shows A4, but "x"
    // does not.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file[0] + "|" + c.file[4] + "|" + c.file[5]);
        WriteSettings(c.file[0], c.file[1], c.file[2], c.file[3], c.file[4], c.file[5]);
        Integer model = 0, port = 0, printer = 0;
        bool a4 = false, ticket = false, fills = false;
        Run([&](TFormOfFrontPrintSet* d) {
            model = d->UiComboBox1->GetItemIndex();
            port = d->UiComboBox3->GetItemIndex();
            printer = d->UiComboBox2->GetItemIndex();
            a4 = d->UiRadioButton3->GetChecked();
            ticket = d->UiRadioButton1->GetChecked();
            fills = d->UiCheckBox1->GetChecked();
            // Closes without saving, so the file still holds the case's own text when it is read
            // again below.
            d->SetModalResult(2);
        });
        EXPECT_EQ(model, c.model);
        // The till prints fiscal tickets exactly when the dialog shows the model chosen.
        EXPECT_EQ(model == 0, ReadIniValue("FrontPrint1", "PrintCount", kSysSet) == "FISCAL");
        EXPECT_EQ(port, c.port);
        // Compares names, not indexes, so the test does not depend on the order in which the
        // printers are listed.
        EXPECT_EQ(printer == -1 ? String() : Printer()->GetPrinters()->Get(printer),
                  c.printer == -1 ? String() : String(c.printer == 0 ? "Till A" : "Till B"));
        EXPECT_EQ(a4, c.a4);
        EXPECT_EQ(ReceiptOnA4Setting(c.file[3]) == "1", c.a4);
        EXPECT_EQ(ticket, c.fiscalTicket);
        EXPECT_EQ(CheckoutFlag(c.file[4]) == 1, c.fiscalTicket);
        EXPECT_EQ(fills, c.enterFills);
        EXPECT_EQ(CheckoutFlag(c.file[5]) == 1, c.enterFills);
    }
}

// The buttons take clicks after the page was switched from the keyboard as well.
TEST_F(FrontPrintSet, AfterCtrlTabTheButtonsTakeClicks)
{
    struct Case {
        const char* keys;
        bool save;
        Integer result;
    } cases[] = {{"Ctrl+Tab", true, 1}, {"Ctrl+Tab", false, 2}, {"Ctrl+Shift+Tab", true, 1},
                 {"Ctrl+Shift+Tab", false, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.keys) + (c.save ? " save" : " cancel"));
        WriteSettings("FISCAL", "Com1", "Till A", "1", "1", "0");
        bool switched = false;
        const Integer result = Run([&](TFormOfFrontPrintSet* d) {
            pt::PressKeys(c.keys);
            // Both shortcuts are expected to land on the same page.
            switched = d->PageControl1->GetActivePage() == d->TabSheet2;
            // The file starts with the cash flag at "0", so ticking the box tells the outcomes
            // apart: "1" after a save, still "0" after a cancel.
            d->UiCheckBox1->SetChecked(true);
            // Only a save raises a message box; an answer queued for a cancel would stay pending
            // and could meet a later dialog.
            if (c.save)
                pt::AnswerNextDialog(mrOk);
            pt::Click(c.save ? d->UiBitBtn10 : d->UiBitBtn20);
            // If the click had no effect the dialog would stay modal and the test would hang. This
            // records the failure, drops the unused answer and closes the dialog so that the
            // remaining cases still run.
            if (d->GetModalResult() == mrNone) {
                ADD_FAILURE() << "the click did nothing";
                pt::ClearAnswers();
                d->SetModalResult(mrCancel);
            }
        });
        EXPECT_TRUE(switched);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(ReadIniValue("DefaultJieSuanMoneyFlag", "JieSuanMoneyFlag", kSysSet), c.save ? "1" : "0");
    }
}

TEST_F(FrontPrintSet, CancellingWritesNothing)
{
    WriteSettings("FISCAL", "Com1", "Till A", "1", "1", "0");
    // The file is written once, before the loop, so each way of cancelling must leave it intact
    // for the next.
    for (int way = 0; way < 3; ++way) {
        const Integer result = Run([&](TFormOfFrontPrintSet* d) {
            // Index 4 is "Com5" where the file says "Com1"; together with the ticked box, this
            // gives the dialog unsaved changes to discard.
            d->UiComboBox3->SetItemIndex(4);
            d->UiCheckBox1->SetChecked(true);
            if (way == 0)
                pt::Click(d->UiBitBtn20);
            else if (way == 1)
                pt::PressKeys("Esc");
            else
                pt::Click(d->Image5);
        });
        EXPECT_EQ(result, 2) << way;
        EXPECT_EQ(Settings(), (std::vector<String>{"FISCAL", "Com1", "Till A", "1", "1", "0"})) << way;
        // An empty port shows that neither the value loaded from the file nor the one chosen in
        // the dialog reached the state.
        EXPECT_TRUE(ApplicationState.FiscalPrinterPort.empty());
    }
}

} // namespace
