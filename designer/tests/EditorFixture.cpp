/*
 * Gives each editor test a report with datasets, a designer working on it, and scripted answers
 * for the expression editor and the common dialogs. Both kinds of answer are queues taken from the
 * front, so a test queues them in the order in which the dialogs will ask. The constructor
 * installs the provider that hands out common dialog answers. The destructor removes it and fails
 * the test if answers are left over.
 */
#include "EditorFixture.h"

#include "platform/core/Lists.h"
#include "platform/core/StringList.h"
#include "platform/stdctrls/Dialogs.h"
#include "report/rptBands.h"
#include "report/rptDBDataSet.h"
#include "report/rptOptions.h"
#include "report/rptPages.h"
#include "report/rptReport.h"

namespace edtest {

String THarnessDesigner::EditExpression(const String& Expr)
{
    EditedExpressions.push_back(Expr);
    if (ExpressionAnswers.empty()) return String();
    String answer = ExpressionAnswers.front();
    ExpressionAnswers.erase(ExpressionAnswers.begin());
    return answer;
}

void THarnessDesigner::ResetSelection()
{
    GetSelectedObjects()->Clear();
}

void THarnessDesigner::ShowPage(TrptPage* Page)
{
    SetPage(Page);
    GetObjects()->Clear();
    TList* all = Page->GetAllObjects();
    for (Integer i = 0; i < all->Count(); ++i) GetObjects()->Add(all->Get(i));
}

EditorTest::EditorTest() : report(std::make_unique<TrptReport>(nullptr))
{
    report->SetIniFileName(temp.File("report.ini"));
    page = new TrptReportPage(report.get());
    page->SetName("Page1");
    masterData = new TrptMasterData(page);
    masterData->SetName("MasterData1");

    // The datasets stand outside the report's tree, as the program's own datasets do.
    auto* db = new TrptDBDataset(nullptr);
    db->SetName("Sales");
    TStringList aliases;
    for (const char* field : {"Amount", "Date", "Region"}) aliases.Add(String(field) + "=" + field);
    db->SetFieldAliases(&aliases);
    report->GetDataSets()->AddDataSet(db);
    sales = db;

    auto* user = new TrptUserDataSet(nullptr);
    user->SetName("Items");
    TStringList fields;
    for (const char* field : {"Code", "Name"}) fields.Add(field);
    user->SetFields(&fields);
    report->GetDataSets()->AddDataSet(user);
    items = user;

    designer = std::make_unique<THarnessDesigner>(report.get());
    designer->ShowPage(page);

    // A dialog nobody queued an answer for fails the test but is treated as cancelled, so the code
    // under test still gets control back.
    plat::SetCommonDialogProvider([this](TCommonDialog* Dialog) {
        if (commonAnswers_.empty()) ADD_FAILURE() << "an unexpected common dialog";
        if (commonAnswers_.empty()) return false;
        auto work = commonAnswers_.front();
        // Taken off the queue before it runs, so an answer that opens a further common dialog
        // finds the next entry at the front.
        commonAnswers_.erase(commonAnswers_.begin());
        return work(Dialog);
    });
}

void EditorTest::AnswerCommonDialog(std::function<bool(TCommonDialog*)> Work)
{
    commonAnswers_.push_back(std::move(Work));
}

void EditorTest::Choose(TCustomComboBox* Combo, const String& Item)
{
    const Integer index = Combo->GetItems()->IndexOf(Item);
    ASSERT_GE(index, 0) << Item;
    Combo->SetFocus();
    // Starts one item short, so that the Down key makes the final step and the combo sees keyboard
    // input. For index 0 the start is -1, no selection.
    Combo->SetItemIndex(index - 1);
    plat::test::PressKey(VK_DOWN);
    EXPECT_EQ(Combo->GetItemIndex(), index);
}

void EditorTest::ClickItem(TCustomListBox* List, Integer Index)
{
    const TRect r = List->ItemRect(Index);
    plat::test::Click(List, TPoint{r.Left + 4, (r.Top + r.Bottom) / 2});
}

EditorTest::~EditorTest()
{
    // The provider captures this, so it has to go before the members it uses.
    plat::SetCommonDialogProvider(nullptr);
    EXPECT_TRUE(commonAnswers_.empty()) << "common dialog answers left";
    // The designer works on the report and goes first. The datasets were made without an owner, so
    // they are deleted here, after the report that lists them.
    designer.reset();
    report.reset();
    delete sales;
    delete items;
}

} // namespace edtest
