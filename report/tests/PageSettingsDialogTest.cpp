// The page settings dialog: values shown in the designer's unit, values the user leaves
// alone keep their exact millimetres, edited ones are taken, the orientation of a
// custom size swaps its sides, Cancel changes nothing, a stored unit that is none of the
// designer's reads as centimetres.
#include "report/rptPageSettingsForm.h"

#include "platform/core/IniFiles.h"
#include "platform/devices/Printers.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/testmain/TempDir.h"
#include "platform/ui/testing/TestRobot.h"
#include "report/rptPages.h"
#include "report/rptPrinter.h"
#include "report/rptReport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace plat::test;

namespace {

class PageSettingsDialog : public testing::Test {
protected:
    void SetUp() override
    {
        report.SetIniFileName(temp.File("report.ini"));
        page = new TrptReportPage(&report);
        page->SetPaperSize(9);  // A4
        for (auto set : {&TrptReportPage::SetLeftMargin, &TrptReportPage::SetRightMargin,
                         &TrptReportPage::SetTopMargin, &TrptReportPage::SetBottomMargin})
            (page->*set)(10);
    }

    void SetUnits(Integer units)
    {
        TIniFile ini(temp.File("report.ini"));
        ini.WriteInteger("Form4.TrptDesignerForm", "Units", units);
    }

    // Shows the dialog; Work changes it before the button of Result is pressed.
    TModalResult Run(std::function<void(TrptPageSettingsForm*)> Work, TModalResult Result = mrOk)
    {
        AnswerNextDialog([&](TCustomForm* form) {
            auto* d = dynamic_cast<TrptPageSettingsForm*>(form);
            ASSERT_NE(d, nullptr);
            Work(d);
            Click(Result == mrOk ? d->OKB : d->CancelB);
        });
        TrptPageSettingsForm dialog(Application);
        dialog.Page = page;
        dialog.Report = &report;
        TModalResult r = dialog.ShowModal();
        applyToAll = dialog.GetApplyToAll();
        return r;
    }

    PlatformScope platform;
    TempDir temp{"rpt-page-settings"};
    TrptReport report{nullptr};
    TrptReportPage* page = nullptr;
    bool applyToAll = false;
};

TEST_F(PageSettingsDialog, UnchangedValuesKeepTheirMillimetresInAnyUnit)
{
    for (Integer units : {1, 0, 2}) {
        SCOPED_TRACE(units);
        SetUnits(units);
        String shownWidth, shownLeft, unit;
        EXPECT_EQ(Run([&](TrptPageSettingsForm* d) {
                      shownWidth = d->WidthE->GetText();
                      shownLeft = d->MarginLeftE->GetText();
                      unit = d->UnitL1->GetCaption();
                  }),
                  mrOk);
        EXPECT_EQ(shownWidth, units == 1 ? "8.27" : "21");
        EXPECT_EQ(shownLeft, units == 1 ? "0.39" : "1");
        EXPECT_EQ(unit, units == 1 ? "in" : "cm");
        EXPECT_DOUBLE_EQ(page->GetPaperWidth(), 210);
        EXPECT_DOUBLE_EQ(page->GetPaperHeight(), 297);
        EXPECT_EQ(page->GetPaperSize(), 9);
        EXPECT_DOUBLE_EQ(page->GetLeftMargin(), 10);
        EXPECT_DOUBLE_EQ(page->GetBottomMargin(), 10);
        EXPECT_FALSE(applyToAll);
    }
}

// A unit the designer's settings hold that is none of its own (or no number) is read as
// centimetres, as the designer reads it: the sizes are shown and kept, never zeroed.
TEST_F(PageSettingsDialog, AStoredUnitThatIsNoneOfTheDesignersReadsAsCentimetres)
{
    for (const char* stored : {"-2147483648", "2147483647", "-1", "4", "257", "1e308", "NAN", "inch", ""}) {
        SCOPED_TRACE(stored);
        {
            TIniFile ini(temp.File("report.ini"));
            ini.WriteString("Form4.TrptDesignerForm", "Units", stored);
        }
        String shownWidth, unit;
        Run([&](TrptPageSettingsForm* d) {
            shownWidth = d->WidthE->GetText();
            unit = d->UnitL1->GetCaption();
        });
        EXPECT_EQ(shownWidth, "21");
        EXPECT_EQ(unit, "cm");
        EXPECT_DOUBLE_EQ(page->GetPaperWidth(), 210);
        EXPECT_DOUBLE_EQ(page->GetPaperHeight(), 297);
        EXPECT_DOUBLE_EQ(page->GetLeftMargin(), 10);
    }
}

TEST_F(PageSettingsDialog, EditedValuesAreTakenAndCancelKeepsThePage)
{
    SetUnits(1);
    Run([](TrptPageSettingsForm* d) {
        d->MarginLeftE->SetText("1");
        d->ApplyToAllRB->SetChecked(true);
    });
    EXPECT_DOUBLE_EQ(page->GetLeftMargin(), 25.4);
    EXPECT_DOUBLE_EQ(page->GetRightMargin(), 10);
    EXPECT_TRUE(applyToAll);

    // Typing a width makes the size custom.
    SetUnits(0);
    Run([](TrptPageSettingsForm* d) {
        d->WidthE->SetText("8");
        EXPECT_EQ(d->SizeCB->GetItemIndex(), 0);
    });
    EXPECT_EQ(page->GetPaperSize(), 256);
    EXPECT_DOUBLE_EQ(page->GetPaperWidth(), 80);
    EXPECT_DOUBLE_EQ(page->GetPaperHeight(), 297);

    EXPECT_EQ(Run([](TrptPageSettingsForm* d) {
                  d->MarginTopE->SetText("3");
                  d->WidthE->SetText("5");
              },
                  mrCancel),
              mrCancel);
    EXPECT_DOUBLE_EQ(page->GetTopMargin(), 10);
    EXPECT_DOUBLE_EQ(page->GetPaperWidth(), 80);
}

// A standard size chosen after a typed width replaces both edits with its own sides.
TEST_F(PageSettingsDialog, AStandardSizeChosenAfterTypingGivesItsOwnSides)
{
    String width, height;
    Run([&](TrptPageSettingsForm* d) {
        d->WidthE->SetText("8");
        ASSERT_EQ(d->SizeCB->GetItemIndex(), 0);
        TrptCustomPrinter* printer = GetPrinters()->GetCurrentPrinter();
        ASSERT_NE(printer, nullptr);
        const Integer a5 = printer->IndexOfPaper(11);
        ASSERT_GE(a5, 0);
        d->SizeCB->SetItemIndex(a5);
        d->SizeCB->OnChange(d->SizeCB);
        width = d->WidthE->GetText();
        height = d->HeightE->GetText();
    });
    EXPECT_EQ(width, "14.80");
    EXPECT_EQ(height, "21");
    EXPECT_EQ(page->GetPaperSize(), 11);
    EXPECT_DOUBLE_EQ(page->GetPaperWidth(), 148);
    EXPECT_DOUBLE_EQ(page->GetPaperHeight(), 210);
}

TEST_F(PageSettingsDialog, TurningACustomSizeSwapsItsSides)
{
    page->SetPaperWidth(80);
    page->SetPaperHeight(200);
    ASSERT_EQ(page->GetPaperSize(), 256);
    String width, height;
    Run([&](TrptPageSettingsForm* d) {
        Click(d->LandscapeRB);
        width = d->WidthE->GetText();
        height = d->HeightE->GetText();
    });
    EXPECT_EQ(width, "20");
    EXPECT_EQ(height, "8");
    EXPECT_EQ(page->GetOrientation(), poLandscape);
    EXPECT_DOUBLE_EQ(page->GetPaperWidth(), 200);
    EXPECT_DOUBLE_EQ(page->GetPaperHeight(), 80);
}

// Only the orientation turned: the margins stay as the dialog showed them, and the sides
// are the ones the edits show.
TEST_F(PageSettingsDialog, TurningThePageAloneKeepsTheMarginsShown)
{
    const struct {
        TPrinterOrientation from;
        bool square;
    } cases[] = {{poPortrait, false}, {poLandscape, false}, {poPortrait, true}, {poLandscape, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " square " << c.square);
        SetUnits(0);
        page->SetPaperSize(9);
        if (c.square) {
            page->SetPaperWidth(100);
            page->SetPaperHeight(100);
        }
        page->SetOrientation(c.from);
        page->SetLeftMargin(10);
        page->SetTopMargin(20);
        page->SetRightMargin(30);
        page->SetBottomMargin(40);
        String width, height;
        Run([&](TrptPageSettingsForm* d) {
            Click(c.from == poPortrait ? d->LandscapeRB : d->PortraitRB);
            width = d->WidthE->GetText();
            height = d->HeightE->GetText();
        });
        EXPECT_NE(page->GetOrientation(), c.from);
        EXPECT_DOUBLE_EQ(page->GetLeftMargin(), 10);
        EXPECT_DOUBLE_EQ(page->GetTopMargin(), 20);
        EXPECT_DOUBLE_EQ(page->GetRightMargin(), 30);
        EXPECT_DOUBLE_EQ(page->GetBottomMargin(), 40);
        EXPECT_NEAR(page->GetPaperWidth(), StrToFloat(width) * 10, 0.1);
        EXPECT_NEAR(page->GetPaperHeight(), StrToFloat(height) * 10, 0.1);
    }
}

// A custom side that is no number yet stays as typed when the page is turned (OK tells
// why it is refused); afterwards typing still makes the size custom and a standard size
// still fills both sides.
TEST_F(PageSettingsDialog, AfterASideThatIsNoNumberTheSizesStillFollow)
{
    Integer typed = -1;
    String width, height;
    const size_t told = MessageBoxes().size();
    Run([&](TrptPageSettingsForm* d) {
        d->WidthE->SetText("abc");
        Click(d->LandscapeRB);
        EXPECT_EQ(d->WidthE->GetText(), "abc");
        TrptCustomPrinter* printer = GetPrinters()->GetCurrentPrinter();
        ASSERT_NE(printer, nullptr);
        d->SizeCB->SetItemIndex(printer->IndexOfPaper(9));
        d->WidthE->SetText("20");
        typed = d->SizeCB->GetItemIndex();
        d->SizeCB->SetItemIndex(printer->IndexOfPaper(11));
        d->SizeCB->OnChange(d->SizeCB);
        width = d->WidthE->GetText();
        height = d->HeightE->GetText();
    });
    EXPECT_EQ(MessageBoxes().size(), told);
    EXPECT_EQ(typed, 0);
    EXPECT_EQ(width, "21");
    EXPECT_EQ(height, "14.80");
}

// OK takes sizes and margins read one way that leave room to print, and refuses any other
// in the window's language: the dialog stays open and the page keeps its values. The A4
// page has margins of 1 cm.
TEST_F(PageSettingsDialog, OkRefusesSizesAndMarginsThatMakeNoPage)
{
    struct Case {
        TEdit* TrptPageSettingsForm::*Field;
        const char* Text;
        const char* Told;   // empty: taken
        Extended Width = 0, Height = 0, Left = 0, Top = 0;
    } cases[] = {
        {&TrptPageSettingsForm::WidthE, "-5", "宽度: \"-5\" 必须大于 0"},
        {&TrptPageSettingsForm::HeightE, "0", "高度: \"0\" 必须大于 0"},
        {&TrptPageSettingsForm::WidthE, "2,500", "宽度: \"2,500\" 可读作 2.5 或 2500，请输入不带千位分隔符的数字"},
        {&TrptPageSettingsForm::WidthE, "1e3", "宽度: \"1e3\" 不是有效的数字"},
        {&TrptPageSettingsForm::MarginLeftE, "1e308", "左: \"1e308\" 不是有效的数字"},
        {&TrptPageSettingsForm::MarginLeftE, "2646", "左: \"2646\" 必须在 -2645 到 2645 之间"},
        {&TrptPageSettingsForm::MarginLeftE, "-0,01", "左: \"-0,01\" 不能小于 0"},
        {&TrptPageSettingsForm::MarginLeftE, "20", "左和右之和必须小于宽度"},
        {&TrptPageSettingsForm::MarginTopE, "28,7", "上和下之和必须小于高度"},
        // just inside: the smallest side, no margin, margins leaving the least room
        {&TrptPageSettingsForm::WidthE, "2,01", "", 20.1, 297, 10, 10},
        {&TrptPageSettingsForm::MarginLeftE, "0", "", 210, 297, 0, 10},
        {&TrptPageSettingsForm::MarginLeftE, "19,99", "", 210, 297, 199.9, 10},
        {&TrptPageSettingsForm::MarginTopE, "28,69", "", 210, 297, 10, 286.9},
        {&TrptPageSettingsForm::HeightE, "2645", "", 210, 26450, 10, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        page->SetPaperSize(9);
        for (auto set : {&TrptReportPage::SetLeftMargin, &TrptReportPage::SetRightMargin,
                         &TrptReportPage::SetTopMargin, &TrptReportPage::SetBottomMargin})
            (page->*set)(10);
        const size_t told = MessageBoxes().size();
        const bool refused = *c.Told != 0;
        AnswerNextDialog([&](TCustomForm* form) {
            auto* d = dynamic_cast<TrptPageSettingsForm*>(form);
            ASSERT_NE(d, nullptr);
            (d->*c.Field)->SetText(c.Text);
            Click(d->OKB);
        });
        if (refused) {
            // The message, then the dialog still open: it is left with Cancel.
            AnswerNextDialog(mrOk);
            AnswerNextDialog([](TCustomForm* form) {
                auto* d = dynamic_cast<TrptPageSettingsForm*>(form);
                ASSERT_NE(d, nullptr);
                EXPECT_TRUE(d->GetVisible());
                Click(d->CancelB);
            });
        }
        TrptPageSettingsForm dialog(Application);
        dialog.Page = page;
        dialog.Report = &report;
        EXPECT_EQ(dialog.ShowModal(), refused ? mrCancel : mrOk);
        EXPECT_EQ(PendingAnswers(), 0);
        ClearAnswers();
        std::vector<String> messages;
        for (size_t i = told; i < MessageBoxes().size(); ++i) messages.push_back(MessageBoxes()[i].text);
        EXPECT_EQ(messages, refused ? std::vector<String>{c.Told} : std::vector<String>{});
        if (refused) {
            EXPECT_DOUBLE_EQ(page->GetPaperWidth(), 210);
            EXPECT_DOUBLE_EQ(page->GetPaperHeight(), 297);
            EXPECT_DOUBLE_EQ(page->GetLeftMargin(), 10);
            EXPECT_DOUBLE_EQ(page->GetTopMargin(), 10);
        } else {
            EXPECT_NEAR(page->GetPaperWidth(), c.Width, 1e-9);
            EXPECT_NEAR(page->GetPaperHeight(), c.Height, 1e-9);
            EXPECT_NEAR(page->GetLeftMargin(), c.Left, 1e-9);
            EXPECT_NEAR(page->GetTopMargin(), c.Top, 1e-9);
        }
    }
}

} // namespace
