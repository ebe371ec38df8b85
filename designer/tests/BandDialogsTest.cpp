// The data band, group and lines dialogs on the fixture's report: the dataset list with
// its record count, the group's break condition as a field or an expression with its
// switches, and the keys of the lines dialog.
#include "EditorFixture.h"

#include "designer/editors/rptBandEditors.h"
#include "designer/editors/rptGroupCondition.h"
#include "platform/stdctrls/Buttons.h"
#include "platform/stdctrls/ComCtrls.h"
#include "platform/stdctrls/ComCtrlsToolBar.h"
#include "report/rptBands.h"
#include "report/rptPages.h"
#include "report/rptReport.h"

using namespace plat::test;

namespace {

// Runs the dialogs on bands of the inherited report. Work acts on the open dialog and Result says
// how to end it; tests whose work closes the dialog itself, by a key, a double-click or the OK
// button, pass mrNone.
class BandDialogs : public edtest::EditorTest {
protected:
    TModalResult EditBand(std::function<void(TrptDataBandEditorForm*)> Work, TModalResult Result = mrOk)
    {
        // A new dialog for each call, so only what was written to the band carries over from one
        // run to the next.
        TrptDataBandEditorForm dialog(designer.get());
        dialog.DataBand = masterData;
        return Run<TrptDataBandEditorForm>(&dialog, Work, Result);
    }
    TModalResult EditGroup(std::function<void(TrptGroupEditorForm*)> Work, TModalResult Result = mrOk)
    {
        TrptGroupEditorForm dialog(designer.get());
        dialog.GroupHeader = group;
        return Run<TrptGroupEditorForm>(&dialog, Work, Result);
    }

    // Created while the fixture is constructed, so page must already be set by the base class's
    // constructor.
    TrptGroupHeader* group = new TrptGroupHeader(page);
};

TEST_F(BandDialogs, ABandWithoutADatasetKeepsItsRecordCount)
{
    masterData->SetRowCount(3);
    EditBand([](TrptDataBandEditorForm* d) {
        // The no-dataset entry comes first and the names follow alphabetically, although the
        // report itself has Sales before Items. The indices used below rest on this: 1 is Items, 2
        // is Sales.
        EXPECT_EQ(d->DataSetsLB->GetItems()->GetText(), "[未指定]\r\nItems\r\nSales\r\n");
        EXPECT_EQ(d->DataSetsLB->GetItemIndex(), 0);
        EXPECT_EQ(d->RecordsE->GetText(), "3");
        // Two steps up from 3 give the 5 expected after OK.
        d->RecordsUD->Press(btNext);
        d->RecordsUD->Press(btNext);
    });
    EXPECT_EQ(masterData->GetDataSet(), nullptr);
    EXPECT_EQ(masterData->GetDataSetName(), "");
    EXPECT_EQ(masterData->GetRowCount(), 5);

    // OK on the no-dataset entry takes the band's dataset away.
    masterData->SetDataSet(sales);
    EditBand([](TrptDataBandEditorForm* d) {
        EXPECT_EQ(d->DataSetsLB->GetItemIndex(), 2);
        ClickItem(d->DataSetsLB, 0);
    });
    EXPECT_EQ(masterData->GetDataSet(), nullptr);
    EXPECT_EQ(masterData->GetDataSetName(), "");
}

TEST_F(BandDialogs, ChoosingADatasetResetsTheCountAndADoubleClickAccepts)
{
    masterData->SetRowCount(4);
    // The count goes from 4 to 0 on choosing Sales, to 1 by the spinner, stays 1 on the no-dataset
    // entry, and returns to 0 when the double-click chooses Items. That last 0 is what the band
    // stores.
    EditBand(
        [](TrptDataBandEditorForm* d) {
            ClickItem(d->DataSetsLB, 2);
            EXPECT_EQ(d->RecordsUD->GetPosition(), 0);
            d->RecordsUD->Press(btNext);
            ClickItem(d->DataSetsLB, 0);
            EXPECT_EQ(d->RecordsUD->GetPosition(), 1);
            const TRect r = d->DataSetsLB->ItemRect(1);
            // Aims inside the row, 30 pixels from its left edge and halfway down, so the
            // double-click lands on Items.
            DoubleClick(d->DataSetsLB, TPoint{r.Left + 30, (r.Top + r.Bottom) / 2});
        },
        mrNone);
    EXPECT_EQ(masterData->GetDataSet(), items);
    EXPECT_EQ(masterData->GetRowCount(), 0);

    // Cancel keeps the band as it was.
    EditBand([](TrptDataBandEditorForm* d) { ClickItem(d->DataSetsLB, 2); }, mrCancel);
    EXPECT_EQ(masterData->GetDataSet(), items);
}

// A band naming a dataset the report does not list (the designer program knows none of
// the application's datasets) shows that name and keeps it through OK; choosing another
// entry replaces it.
TEST_F(BandDialogs, ADatasetTheReportDoesNotListIsShownAndKept)
{
    masterData->SetDataSetName("rptDBDataset1");
    masterData->SetRowCount(2);
    // The name alone is set: with no dataset object behind it, the dialog has only the name to
    // show.
    ASSERT_EQ(masterData->GetDataSet(), nullptr);
    EditBand([](TrptDataBandEditorForm* d) {
        // The unlisted name is put right after the no-dataset entry and moves the others down by
        // one, so Sales is at 3 in the second run.
        EXPECT_EQ(d->DataSetsLB->GetItems()->GetText(), "[未指定]\r\nrptDBDataset1\r\nItems\r\nSales\r\n");
        EXPECT_EQ(d->DataSetsLB->GetItemIndex(), 1);
    });
    EXPECT_EQ(masterData->GetDataSetName(), "rptDBDataset1");
    EXPECT_EQ(masterData->GetRowCount(), 2);

    EditBand([](TrptDataBandEditorForm* d) { ClickItem(d->DataSetsLB, 3); });
    EXPECT_EQ(masterData->GetDataSet(), sales);
    EXPECT_EQ(masterData->GetDataSetName(), "Sales");
}

// The record count may be typed as well as stepped; a count the spinner cannot show
// keeps the dialog open with a message naming the field.
TEST_F(BandDialogs, ATypedRecordCountCountsAndOneOutOfRangeIsRefused)
{
    // A null message marks an accepted entry. The refused ones store 3, the count set before each
    // case, and 32767 and 32768 stand on either side of the upper limit.
    const struct {
        const char* typed;
        Integer stored;
        const char* message;
    } cases[] = {
        {"12", 12, nullptr},
        {"32767", 32767, nullptr},
        {"1,000", 3, "记录数量: \"1,000\" 可读作 1 或 1000，请输入不带千位分隔符的数字"},
        {"32768", 3, "记录数量: \"32768\" 必须在 0 到 32767 之间"},
        {"-1", 3, "记录数量: \"-1\" 必须在 0 到 32767 之间"},
        {"x", 3, "记录数量: \"x\" 不是有效的数字"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        masterData->SetRowCount(3);
        // The list of message boxes grows over the cases, so each case compares with the length at
        // its own start.
        const size_t shown = MessageBoxes().size();
        const TModalResult result = EditBand(
            [&](TrptDataBandEditorForm* d) {
                d->RecordsE->SetText(c.typed);
                if (c.message) {
                    // Both answers are queued before OK is pressed. The first closes the message,
                    // the second cancels the dialog that stayed open, which is why such a case
                    // ends with mrCancel.
                    AnswerNextDialog(mrOk);
                    AnswerNextDialog(mrCancel);
                }
            },
            mrOk);
        EXPECT_EQ(result, c.message ? mrCancel : mrOk);
        EXPECT_EQ(masterData->GetRowCount(), c.stored);
        // An assertion that stops the test, since back() below needs at least one entry.
        ASSERT_EQ(MessageBoxes().size(), shown + (c.message ? 1 : 0));
        if (c.message) {
            EXPECT_EQ(MessageBoxes().back().text, c.message);
        }
    }
}

// With the data field option, lists that name no field keep the condition there was
// instead of storing an empty field reference.
TEST_F(BandDialogs, GroupListsWithoutAFieldKeepTheCondition)
{
    // The cases are an empty condition and an expression with no dataset chosen, then an
    // expression with a dataset but no field.
    const struct {
        const char* condition;
        const char* dataSet;
    } cases[] = {{"", nullptr}, {"Year(<Sales.\"Date\">)", nullptr}, {"Year(<Sales.\"Date\">)", "Sales"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.condition) + " / " + (c.dataSet ? c.dataSet : "-"));
        group->Condition = c.condition;
        EditGroup([&](TrptGroupEditorForm* d) {
            Click(d->DataFieldRB);
            if (c.dataSet) Choose(d->DataSetCB, c.dataSet);
            else d->DataSetCB->SetItemIndex(-1);
            // Cleared after the dataset is chosen, so that no field is selected whatever that
            // choice did to the field list.
            d->DataFieldCB->SetItemIndex(-1);
            // A change unrelated to the condition: finding it stored shows that OK did write to
            // the group.
            Click(d->KeepTogetherCB);
        });
        EXPECT_EQ(group->Condition, c.condition);
        EXPECT_TRUE(group->KeepTogether);
        // Back to unticked, or the click in the next case would clear the switch instead of
        // setting it.
        group->KeepTogether = false;
    }
}

TEST_F(BandDialogs, GroupConditionsThatAreFields)
{
    // A null dataset means the condition is no plain field. Only a listed dataset with one quoted
    // field name counts; the sum of two fields must fail although it starts and ends like a single
    // reference.
    const struct {
        const char* condition;
        TrptDataSet* dataSet;
        const char* field;
    } cases[] = {
        {"Sales.\"Region\"", sales, "Region"},
        {"Items.\"Code\"", items, "Code"},
        {"Year(<Sales.\"Date\">)", nullptr, ""},
        {"Sales.\"Date\" + 1", nullptr, ""},
        {"Sales.\"Amount\" + Sales.\"Region\"", nullptr, ""},
        {"Orders.\"Id\"", nullptr, ""},
        {"Sales.Region", nullptr, ""},
        {"", nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.condition);
        const TrptGroupField field = rptGroupField(report.get(), c.condition);
        EXPECT_EQ(field.DataSet, c.dataSet);
        EXPECT_EQ(field.Field, c.field);
        // For real fields the way back is checked too: the dataset and field names must rebuild
        // the very same condition.
        if (c.dataSet) {
            EXPECT_EQ(rptGroupFieldCondition(field.DataSetName, field.Field), c.condition);
        }
    }
}

TEST_F(BandDialogs, TheGroupOpensOnTheOptionItsConditionBelongsTo)
{
    // Each of the three openings ends with Cancel, so the dialog's initial state is examined
    // without writing anything to the group.
    group->Condition = "Sales.\"Region\"";
    EditGroup(
        [](TrptGroupEditorForm* d) {
            EXPECT_TRUE(d->DataFieldRB->GetChecked());
            EXPECT_EQ(d->DataSetCB->GetText(), "Sales");
            EXPECT_EQ(d->DataFieldCB->GetText(), "Region");
            EXPECT_TRUE(d->DataFieldCB->Focused());
            EXPECT_FALSE(d->ExpressionE->GetEnabled());
        },
        mrCancel);

    group->Condition = "Year(<Sales.\"Date\">)";
    EditGroup(
        [](TrptGroupEditorForm* d) {
            EXPECT_TRUE(d->ExpressionRB->GetChecked());
            EXPECT_EQ(d->ExpressionE->GetText(), "Year(<Sales.\"Date\">)");
            EXPECT_TRUE(d->ExpressionE->Focused());
            EXPECT_FALSE(d->DataSetCB->GetEnabled());
            EXPECT_FALSE(d->DataFieldCB->GetEnabled());
        },
        mrCancel);

    // An empty condition opens on the data field option, with the first dataset's fields already
    // listed.
    group->Condition = "";
    EditGroup(
        [](TrptGroupEditorForm* d) {
            EXPECT_TRUE(d->DataFieldRB->GetChecked());
            // The datasets in the report's order (not sorted), starting on its first.
            EXPECT_EQ(d->DataSetCB->GetItems()->GetText(), "Sales\r\nItems\r\n");
            EXPECT_EQ(d->DataSetCB->GetItemIndex(), 0);
            EXPECT_EQ(d->DataFieldCB->GetItems()->GetText(), "Amount\r\nDate\r\nRegion\r\n");
        },
        mrCancel);
    // The preselected dataset must not leak into the condition when the dialog is cancelled.
    EXPECT_EQ(group->Condition, "");
}

TEST_F(BandDialogs, GroupOkWritesTheConditionAndTheOutline)
{
    group->Condition = "Year(<Sales.\"Date\">)";
    // The outline text equals the condition, and the dialog is expected to open with its outline
    // box ticked.
    group->SetOutlineText("Year(<Sales.\"Date\">)");
    EditGroup([](TrptGroupEditorForm* d) {
        EXPECT_TRUE(d->OutlineCB->GetChecked());
        Click(d->DataFieldRB);
        EXPECT_TRUE(d->DataSetCB->GetEnabled());
        Choose(d->DataSetCB, "Sales");
        Choose(d->DataFieldCB, "Region");
        Click(d->KeepTogetherCB);
        Click(d->ResetPageNumbersCB);
    });
    EXPECT_EQ(group->Condition, "Sales.\"Region\"");
    // The box was left ticked, so the outline follows the new condition.
    EXPECT_EQ(group->GetOutlineText(), "Sales.\"Region\"");
    EXPECT_TRUE(group->KeepTogether);
    EXPECT_TRUE(group->ResetPageNumbers);
    EXPECT_FALSE(group->DrillDown);

    // Supplies the expression the designer returns when the dialog's expression button is clicked.
    designer->ExpressionAnswers = {"Month(<Sales.\"Date\">)"};
    EditGroup([](TrptGroupEditorForm* d) {
        Click(d->ExpressionRB);
        Click(d->ExpressionB);
        // Unticks the box, which empties the outline text on OK.
        Click(d->OutlineCB);
        Click(d->DrillDownCB);
    });
    // The expression editor was handed an empty text, because the condition was a field and not an
    // expression.
    EXPECT_EQ(designer->EditedExpressions, std::vector<String>{""});
    EXPECT_EQ(group->Condition, "Month(<Sales.\"Date\">)");
    EXPECT_EQ(group->GetOutlineText(), "");
    EXPECT_TRUE(group->DrillDown);
}

TEST_F(BandDialogs, LinesKeptWithCtrlEnterAndThrownAwayWithEsc)
{
    for (const char* keys : {"Ctrl+Enter", "Esc"}) {
        SCOPED_TRACE(keys);
        TrptStringsEditorForm dialog(designer.get());
        dialog.Memo->GetLines()->SetText("one\r\ntwo\r\n");
        const TModalResult result = Run<TrptStringsEditorForm>(
            &dialog,
            [keys](TrptStringsEditorForm* d) {
                EXPECT_FALSE(d->Memo->GetWordWrap());
                Click(d->Memo);
                // The text ends with a line break, so the caret goes to an empty third line and
                // the typed word becomes line index 2.
                PressKeys("Ctrl+End");
                TypeText("three");
                PressKeys(keys);
            },
            mrNone);
        // Converted to String so that the characters are compared and not the pointers.
        EXPECT_EQ(result, String(keys) == "Esc" ? mrCancel : mrOk);
        // The dialog leaves the lines to its caller, who takes them after OK only.
        ASSERT_EQ(dialog.Memo->GetLines()->Count(), 3);
        EXPECT_EQ(dialog.Memo->GetLines()->Get(2), "three");
    }
    // The OK button alone must end the dialog with mrOk, as Ctrl+Enter does.
    TrptStringsEditorForm dialog(designer.get());
    EXPECT_EQ(Run<TrptStringsEditorForm>(&dialog, [](TrptStringsEditorForm* d) { Click(d->OkB); }, mrNone), mrOk);
}

} // namespace
