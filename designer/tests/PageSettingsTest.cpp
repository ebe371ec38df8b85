// The page settings dialog on the fixture's page with the current printer: paper sides
// per orientation, lengths in each unit, columns, applying to the page and the pages of
// its subreports, and a text that is not a number refusing OK.
#include "EditorFixture.h"

#include "designer/editors/rptPageEditor.h"
#include "platform/core/StringList.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "report/rptBands.h"
#include "report/rptReport.h"
#include "report/rptPrinter.h"

using namespace plat::test;

namespace {

constexpr Integer PageSettingsA4 = 9;

class PageSettingsDialog : public edtest::EditorTest {
protected:
    // Each test starts from a portrait page with the custom paper 256, 100 by 200 mm, which the
    // dialog shows as 10 by 20 in centimetres.
    PageSettingsDialog() { page->SetSizeAndDimensions(256, 100, 200); }

    // Opens a new dialog for the designer each time, so it reads the page and the units as they
    // are at the call. Result is the button asked for at the end; the returned value is how the
    // dialog really closed, which is mrCancel when OK was refused.
    TModalResult Edit(std::function<void(TrptPageEditorForm*)> Work, TModalResult Result = mrOk)
    {
        TrptPageEditorForm dialog(designer.get());
        return Run<TrptPageEditorForm>(&dialog, Work, Result);
    }
    static void Retype(TEdit* Edit, const String& Text)
    {
        Click(Edit);
        Edit->SelectAll();
        TypeText(Text);
    }
    TrptCustomPrinter* printer = GetPrinters()->GetCurrentPrinter();
};

TEST_F(PageSettingsDialog, PaperSidesTurnOnlyWhenTheOrientationChanges)
{
    ASSERT_NE(printer, nullptr);
    // Orientation is the one chosen and shown is the one the dialog had before. The sides are
    // swapped only when the two differ: landscape chosen over portrait turns 100 by 200 into 200
    // by 100. For the standard paper the 1 by 2 passed in is ignored.
    const struct {
        Integer paper;
        TPrinterOrientation orientation, shown;
        Extended width, height, shownWidth, shownHeight;
    } cases[] = {
        {256, poLandscape, poPortrait, 100, 200, 200, 100},
        // The orientation shown chosen again, or another click on the paper list.
        {256, poPortrait, poPortrait, 100, 200, 100, 200},
        {256, poLandscape, poLandscape, 200, 100, 200, 100},
        {256, poPortrait, poLandscape, 200, 100, 100, 200},
        // A standard paper has its own sides, whatever was shown.
        {PageSettingsA4, poLandscape, poPortrait, 1, 2, 297, 210},
        {PageSettingsA4, poPortrait, poPortrait, 1, 2, 210, 297},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.paper << " " << int(c.orientation) << " " << int(c.shown));
        const TrptPaperSides sides = rptPaperSides(printer, c.paper, c.orientation, c.shown, c.width, c.height);
        EXPECT_DOUBLE_EQ(sides.Width, c.shownWidth);
        EXPECT_DOUBLE_EQ(sides.Height, c.shownHeight);
    }
}

TEST_F(PageSettingsDialog, ColumnsSplitTheWidthBetweenTheMargins)
{
    // 210 less both margins of 10 leaves 190, so each column is 63.33 wide and the third starts at
    // 126.67, counted from the left margin.
    const TrptColumnSplit three = rptSplitColumns(210, 10, 10, 3);
    EXPECT_DOUBLE_EQ(three.Width, 190.0 / 3);
    ASSERT_EQ(three.Positions.size(), 3u);
    EXPECT_DOUBLE_EQ(three.Positions[2], 2 * 190.0 / 3);
    // No columns: one column over the whole width.
    const TrptColumnSplit none = rptSplitColumns(210, 10, 20, 0);
    // Zero columns must not become a divisor: the whole 210 - 10 - 20 = 180 is one column starting
    // at 0.
    EXPECT_DOUBLE_EQ(none.Width, 180);
    EXPECT_EQ(none.Positions, std::vector<Extended>{0});
}

TEST_F(PageSettingsDialog, ShowsThePageInTheDesignersUnits)
{
    page->SetSizeAndDimensions(PageSettingsA4, 210, 297);
    page->SetLeftMargin(10);
    page->SetTopMargin(15);
    page->Bin = 12345;
    // The same page in centimetres, inches, pixels and characters. Whole values are shown without
    // decimals and others with two, while characters are rounded to whole ones: 210 mm at 2.54 mm
    // a character is 82.68, shown as 83.
    const struct {
        Byte units;
        const char *width, *height, *left, *top;
    } cases[] = {
        {0, "21", "29.70", "1", "1.50"},
        {1, "8.27", "11.69", "0.39", "0.59"},
        {2, "793.70", "1122.52", "37.80", "56.69"},
        {3, "83", "66", "4", "3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.units));
        designer->Units = c.units;
        Edit(
            [&](TrptPageEditorForm* d) {
                EXPECT_EQ(d->WidthE->GetText(), c.width);
                EXPECT_EQ(d->HeightE->GetText(), c.height);
                EXPECT_EQ(d->LeftE->GetText(), c.left);
                EXPECT_EQ(d->TopE->GetText(), c.top);
                EXPECT_EQ(d->PaperCB->GetItemIndex(), printer->IndexOfPaper(PageSettingsA4));
                // A tray the printer lacks: its default tray.
                EXPECT_EQ(d->FirstBinCB->GetItemIndex(), 0);
                EXPECT_TRUE(d->PortraitImg->GetVisible());
                EXPECT_FALSE(d->LandscapeImg->GetVisible());
            },
            mrCancel);
    }
    // Cancel changed nothing.
    EXPECT_EQ(page->Bin, 12345);
    EXPECT_EQ(designer->ModifiedCount, 0);

    // 83 characters across are 210.82 millimetres.
    designer->Units = 3;
    Edit([](TrptPageEditorForm* d) { d->WidthE->SetText("83"); });
    // The way through characters isn't exact: 210 mm is shown as 83, and 83 is read as 83 x 2.54 =
    // 210.82 mm.
    EXPECT_NEAR(page->GetPaperWidth(), 210.82, 0.005);
}

TEST_F(PageSettingsDialog, ACustomSizeTurnsOnceAndATypedSizeIsCustom)
{
    page->SetSizeAndDimensions(12345, 100, 200);
    Edit([&](TrptPageEditorForm* d) {
        // A paper the printer lacks: the custom entry with the page's own size.
        EXPECT_EQ(d->PaperCB->GetItemIndex(), printer->IndexOfPaper(256));
        EXPECT_EQ(d->WidthE->GetText(), "10");
        // Portrait to landscape swaps 10 by 20 into 20 by 10. The second click below finds
        // landscape already set and must not swap back.
        Click(d->LandscapeRB);
        EXPECT_EQ(d->WidthE->GetText(), "20");
        EXPECT_EQ(d->HeightE->GetText(), "10");
        EXPECT_TRUE(d->LandscapeImg->GetVisible());
        EXPECT_FALSE(d->PortraitImg->GetVisible());
        Click(d->LandscapeRB);
        EXPECT_EQ(d->WidthE->GetText(), "20");
        // Landscape is still chosen, so the paper comes in turned: 29.70 wide and 21 high.
        Choose(d->PaperCB, d->PaperCB->GetItems()->Get(printer->IndexOfPaper(PageSettingsA4)));
        EXPECT_EQ(d->WidthE->GetText(), "29.70");
        // Only the width is typed. The height of 21 stays from the paper before, which is why the
        // page ends up at 250 by 210 mm under the custom paper number.
        Retype(d->WidthE, "25");
        EXPECT_EQ(d->PaperCB->GetItemIndex(), printer->IndexOfPaper(256));
    });
    EXPECT_EQ(page->GetPaperSize(), 256);
    EXPECT_EQ(page->GetOrientation(), poLandscape);
    EXPECT_DOUBLE_EQ(page->GetPaperWidth(), 250);
    EXPECT_DOUBLE_EQ(page->GetPaperHeight(), 210);
}

TEST_F(PageSettingsDialog, ASideNotYetANumberIsKeptWhenThePaperOrOrientationChanges)
{
    // The fixture's custom page is 10 x 20 cm; one side is being typed and does not read yet.
    const struct {
        const char* name;
        const char *width, *height;
        bool chooseA4;
        const char *shownWidth, *shownHeight;
    } cases[] = {
        {"width 1O, landscape", "1O", "20", false, "20", "1O"},
        {"height empty, landscape", "10", "", false, "", "10"},
        {"width x, A4 chosen", "x", "20", true, "21", "29.70"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Edit(
            [&](TrptPageEditorForm* d) {
                // A side that can't be read can't be turned as a number, so the texts themselves
                // change places: "1O", with a letter O, moves to the height. A chosen standard
                // paper needs neither text and overwrites both.
                d->WidthE->SetText(c.width);
                d->HeightE->SetText(c.height);
                if (c.chooseA4)
                    Choose(d->PaperCB, d->PaperCB->GetItems()->Get(printer->IndexOfPaper(PageSettingsA4)));
                else
                    Click(d->LandscapeRB);
                EXPECT_EQ(d->WidthE->GetText(), c.shownWidth);
                EXPECT_EQ(d->HeightE->GetText(), c.shownHeight);
            },
            mrCancel);
    }
}

TEST_F(PageSettingsDialog, ColumnsFromTheSpinner)
{
    page->SetSizeAndDimensions(PageSettingsA4, 210, 297);
    page->SetLeftMargin(10);
    page->SetRightMargin(10);
    Edit([](TrptPageEditorForm* d) {
        d->ColumnsUD->SetPosition(2);
        // The step from 2 to 3 makes the dialog work out the split: 190 / 3 = 63.33 mm, shown as
        // 6.33 cm.
        d->ColumnsUD->Press(btNext);
        EXPECT_EQ(d->ColumnWidthE->GetText(), "6.33");
        EXPECT_EQ(d->PositionsM->GetLines()->GetText(), "0\r\n6.33\r\n12.67\r\n");
    });
    EXPECT_EQ(page->GetColumns(), 3);
    // The page takes what the fields show, already rounded to two decimals: 6.33 cm gives 63.3 mm
    // and not 63.33.
    EXPECT_DOUBLE_EQ(page->GetColumnWidth(), 63.3);
    EXPECT_EQ(page->GetColumnPositions()->GetText(), "0\r\n63.30\r\n126.70\r\n");

    // No columns keeps the width and positions typed.
    Edit([](TrptPageEditorForm* d) {
        // With zero columns the dialog must not work out a split of its own, or it would overwrite
        // the 5 cm typed after it.
        d->ColumnsUD->SetPosition(0);
        d->ColumnWidthE->SetText("5");
        d->PositionsM->GetLines()->SetText("0\r\n5\r\n");
    });
    EXPECT_EQ(page->GetColumns(), 0);
    EXPECT_DOUBLE_EQ(page->GetColumnWidth(), 50);
    EXPECT_EQ(page->GetColumnPositions()->GetText(), "0\r\n50\r\n");
}

TEST_F(PageSettingsDialog, TheSettingsReachThePagesOfSubreports)
{
    // Page2 gets no size or margins here, so the values checked on it below can only have come
    // through the dialog.
    auto* inner = new TrptReportPage(report.get());
    inner->SetName("Page2");
    auto* subreport = new TrptSubreport(masterData);
    subreport->SetName("Subreport1");
    subreport->SetPage(inner);
    Edit([](TrptPageEditorForm* d) {
        Click(d->LandscapeRB);
        // A comma is read as the decimal separator: 2.5 cm is 25 mm.
        d->LeftE->SetText("2,5");
        d->DuplexCB->SetItemIndex(dmHorizontal);
        d->EndlessHeightCB->SetChecked(true);
        d->OtherBinCB->SetItemIndex(d->OtherBinCB->GetItems()->Count() - 1);
    });
    const Integer lastBin = printer->GetBinList()->Count() - 1;
    for (TrptReportPage* p : std::initializer_list<TrptReportPage*>{page, inner}) {
        SCOPED_TRACE(p->GetName());
        EXPECT_EQ(p->GetOrientation(), poLandscape);
        EXPECT_EQ(p->GetPaperSize(), 256);
        EXPECT_DOUBLE_EQ(p->GetPaperWidth(), 200);
        EXPECT_DOUBLE_EQ(p->GetPaperHeight(), 100);
        EXPECT_DOUBLE_EQ(p->GetLeftMargin(), 25);
        EXPECT_EQ(p->Duplex, dmHorizontal);
        EXPECT_TRUE(p->EndlessHeight);
        // The page keeps the printer's number of the tray and not its place in the list, so the
        // name is turned into a number before comparing.
        EXPECT_EQ(p->BinOtherPages, printer->BinNameToNumber(printer->GetBinList()->Get(lastBin)));
    }
}

TEST_F(PageSettingsDialog, ATextThatIsNotANumberRefusesOkAndChangesNothing)
{
    const TModalResult result = Edit([](TrptPageEditorForm* d) {
        // Orientation and top margin are valid and are entered along with the bad bottom margin.
        // Neither may reach the page: all fields have to be read before the first is written.
        Click(d->LandscapeRB);
        d->TopE->SetText("2");
        d->BottomE->SetText("1,5x");
        // The message, then the dialog stays open until Cancel.
        AnswerNextDialog(mrOk);
        AnswerNextDialog(mrCancel);
    });
    EXPECT_EQ(result, mrCancel);
    ASSERT_EQ(MessageBoxes().size(), 1u);
    EXPECT_EQ(MessageBoxes()[0].text, "下边距: \"1,5x\" 不是有效的数字");
    EXPECT_EQ(page->GetOrientation(), poPortrait);
    EXPECT_DOUBLE_EQ(page->GetPaperWidth(), 100);
    EXPECT_DOUBLE_EQ(page->GetTopMargin(), 0);
}

// Sizes and margins that leave no printable area, or more than a page holds, are refused
// like a text that is not a number: the message names the field and nothing reaches the
// page.
TEST_F(PageSettingsDialog, SizesThatLeaveNoPrintableAreaAreRefused)
{
    designer->Units = 0;
    // One broken field or sum per row. The sums must stay strictly below the side: 6 + 4 equals
    // the width of 10 and is refused. "1,500" is refused as ambiguous although "-0,5" reads as a
    // decimal, because three digits after the comma could also be a thousands group.
    const struct {
        const char *width, *height, *left, *right, *top, *bottom;
        const char* message;
    } cases[] = {
        {"-5", "20", "0", "0", "0", "0", "宽度: \"-5\" 必须大于 0"},
        // More than a page can hold, or no number read one way, is refused in the dialog.
        {"1e308", "20", "0", "0", "0", "0", "宽度: \"1e308\" 不是有效的数字"},
        {"3000", "20", "0", "0", "0", "0", "宽度: \"3000\" 必须在 -2645 到 2645 之间"},
        {"10", "20", "0", "0", "1,500", "0", "上边距: \"1,500\" 可读作 1.5 或 1500，请输入不带千位分隔符的数字"},
        {"10", "0", "0", "0", "0", "0", "高度: \"0\" 必须大于 0"},
        {"10", "20", "-1", "0", "0", "0", "左边距: \"-1\" 不能小于 0"},
        {"10", "20", "0", "0", "0", "-0,5", "下边距: \"-0,5\" 不能小于 0"},
        {"10", "20", "6", "4", "0", "0", "左边距和右边距之和必须小于宽度"},
        {"10", "20", "1", "1", "12", "8", "上边距和下边距之和必须小于高度"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // Messages gather over the cases, so each case counts from what was there before it.
        const size_t shown = MessageBoxes().size();
        const TModalResult result = Edit([&](TrptPageEditorForm* d) {
            d->WidthE->SetText(c.width);
            d->HeightE->SetText(c.height);
            d->LeftE->SetText(c.left);
            d->RightE->SetText(c.right);
            d->TopE->SetText(c.top);
            d->BottomE->SetText(c.bottom);
            AnswerNextDialog(mrOk);
            AnswerNextDialog(mrCancel);
        });
        EXPECT_EQ(result, mrCancel);
        ASSERT_EQ(MessageBoxes().size(), shown + 1);
        EXPECT_EQ(MessageBoxes().back().text, c.message);
        EXPECT_DOUBLE_EQ(page->GetPaperWidth(), 100);
        EXPECT_DOUBLE_EQ(page->GetPaperHeight(), 200);
        EXPECT_DOUBLE_EQ(page->GetLeftMargin(), 0);
    }
    // Margins just inside the paper leave an area and are taken.
    Edit([](TrptPageEditorForm* d) {
        // 5 + 4.9 = 9.9 leaves 0.1 cm of the 10 cm width, just enough.
        d->LeftE->SetText("5");
        d->RightE->SetText("4,9");
    });
    EXPECT_DOUBLE_EQ(page->GetLeftMargin(), 50);
    EXPECT_DOUBLE_EQ(page->GetRightMargin(), 49);
}

} // namespace
