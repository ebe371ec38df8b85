// The customer list and editor on the demo database: adding one customer after another,
// what the editor refuses, editing, deleting, the filter, and the list as the sale
// screen's customer picker (Home).
#include "SaleScreenFixture.h"

#include "app/Statements.h"
#include "app/UnitOfCustomList.h"
#include "app/UnitOfOptCustomList.h"
#include "app/UnitOfPubDB.h"

#include "controls/UiButton.h"
#include "controls/UiEdit.h"
#include "controls/UiGlyphButton.h"
#include "controls/UiStatus.h"
#include "dbgrid/GDDBGrid.h"
#include "dbgrid/GDDBSelection.h"
#include "platform/core/Strings.h"

#include <algorithm>
#include <functional>
#include <memory>

namespace {

using namespace apptest;

class CustomerList : public SaleScreenTest {
protected:
    void TearDown() override
    {
        RecordBuffer.fill(String());
        SaleScreenTest::TearDown();
    }
    // Shows the list (maintenance, or picker); steps run while it is shown and end it.
    Integer ShowList(bool picker, const std::function<void(TFormOfCustomList*)>& steps)
    {
        auto list = std::make_unique<TFormOfCustomList>(Application);
        if (picker)
            list->SetPickerMode();
        TFormOfCustomList* l = list.get();
        pt::AnswerNextDialog([&](TCustomForm*) { steps(l); });
        return list->ShowModal();
    }
    // The next dialog is the editor: steps fill it (and save or cancel it).
    void Editor(const std::function<void(TFormOfOptCustomList*)>& steps)
    {
        pt::AnswerNextDialog([steps](TCustomForm* form) {
            auto* e = dynamic_cast<TFormOfOptCustomList*>(form);
            ASSERT_NE(e, nullptr);
            steps(e);
        });
    }
    // Types into a field of the editor, replacing its text.
    static void Type(TUiEdit* field, const String& text)
    {
        field->SetFocus();
        field->SelectAll();
        pt::TypeText(text);
    }
    // The texts of the system message boxes shown so far.
    static std::vector<String> BoxTexts()
    {
        std::vector<String> texts;
        for (const auto& box : pt::MessageBoxes())
            texts.push_back(box.text);
        return texts;
    }
    static String Count(TFormOfCustomList* l) { return l->UiGlyphStatus1->GetCaption(); }
    static String Current(TFormOfCustomList* l) { return l->ADOQuery1->FieldByName("TNumCode")->GetAsString(); }
};

TEST_F(CustomerList, NewCustomersFollowOneAnotherFromKH00001)
{
    ExecuteSQL("Delete From KV_CUSTOMLIST");
    ShowList(false, [this](TFormOfCustomList* l) {
        EXPECT_EQ(Count(l), "记录数：0条");
        Editor([](TFormOfOptCustomList* e) {
            EXPECT_EQ(e->UiEdit1->GetText(), "KH00001");
            EXPECT_EQ(e->OrderEdit->GetText(), "1");
            EXPECT_TRUE(e->UiEdit3->Focused());
            pt::TypeText("O'Brien Ltd.");
            Type(e->UiEdit4, "Sean O'Brien");
            pt::Click(e->UiBitBtn1);
        });
        // "New" asks again after each save: a one-character Chinese name is enough.
        Editor([](TFormOfOptCustomList* e) {
            EXPECT_EQ(e->UiEdit1->GetText(), "KH00002");
            pt::TypeText("张");
            pt::Click(e->UiCheckBox1);
            pt::Click(e->UiBitBtn1);
        });
        Editor([](TFormOfOptCustomList*) { pt::PressKey(VK_ESCAPE); });
        pt::Click(l->NewButton);
        EXPECT_EQ(pt::PendingAnswers(), 0);
        EXPECT_EQ(Count(l), "记录数：2条");
        EXPECT_EQ(Current(l), "KH00002");   // newest code first
        pt::Click(l->ExitButton);
    });
    EXPECT_EQ(Query("Select TNumCode, TName, TPerson, TStopFlag, TCANDEL, TORderNum From KV_CUSTOMLIST Order By TID"),
              (Rows{{"KH00001", "O'Brien Ltd.", "Sean O'Brien", "0", "0", "1"},
                    {"KH00002", "张", "", "1", "0", "2"}}));
    EXPECT_TRUE(pt::MessageBoxes().empty());
}

TEST_F(CustomerList, ANewCustomerTakesTheNextOrderNumberWhileOneIsLeft)
{
    // The highest order number in the table → the code and order number proposed, or the
    // message when no order number is left to a new customer.
    struct Case {
        const char* highest;
        const char* code;
        const char* order;
        const char* message;
    } cases[] = {
        {"99999", "KH100000", "100000", ""},
        {"2147483646", "KH2147483647", "2147483647", ""},
        {"2147483647", "", "", "客户序号已用完，无法新建客户"},
        {"99999999999", "", "", "客户序号已用完，无法新建客户"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.highest);
        ExecuteSQL(String("Update KV_CUSTOMLIST Set TORderNum=") + c.highest + " Where TNumCode='KH00004'");
        const size_t shown = pt::MessageBoxes().size();
        auto editor = std::make_unique<TFormOfOptCustomList>(Application);
        TFormOfOptCustomList* e = editor.get();
        String code, order;
        if (*c.message)
            pt::AnswerNextDialog(mrOk);   // the message, told while the editor opens
        pt::AnswerNextDialog([&](TCustomForm*) {
            code = e->UiEdit1->GetText();
            order = e->OrderEdit->GetText();
            pt::PressKey(VK_ESCAPE);
        });
        EXPECT_EQ(editor->ShowModal(), 2);
        EXPECT_EQ(pt::PendingAnswers(), 0);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(order, c.order);
        const auto boxes = pt::MessageBoxes();
        EXPECT_EQ(boxes.size() > shown ? boxes.back().text : String(), c.message);
    }
}

TEST_F(CustomerList, TheEditorRefusesWhatTheTableCannotTake)
{
    struct Case {
        const char* code;
        const char* name;
        const char* message;
    } cases[] = {
        {"   ", "Nuevo cliente", "请正确输入客户编号"},
        {"KH00009", " A ", "请正确输入客户名称"},
        {"KH00002", "Nuevo cliente", "相同的客户编号或客户名称，请重新输入！"},
        {"KH00009", "张记超市", "相同的客户编号或客户名称，请重新输入！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        auto editor = std::make_unique<TFormOfOptCustomList>(Application);
        TFormOfOptCustomList* e = editor.get();
        pt::AnswerNextDialog([&](TCustomForm*) {
            EXPECT_EQ(e->UiEdit1->GetText(), "KH00005");   // after the highest order number, 4
            Type(e->UiEdit1, c.code);
            Type(e->UiEdit3, c.name);
            pt::AnswerNextDialog(mrOk);
            pt::Click(e->UiBitBtn1);
            EXPECT_TRUE(e->GetVisible());   // still open for a correction
            pt::PressKey(VK_ESCAPE);
        });
        EXPECT_EQ(editor->ShowModal(), 2);
        ASSERT_FALSE(pt::MessageBoxes().empty());
        EXPECT_EQ(pt::MessageBoxes().back().text, c.message);
        EXPECT_EQ(pt::MessageBoxes().back().caption, "提示信息");
    }
    EXPECT_EQ(Scalar("Select Count(*) From KV_CUSTOMLIST"), "4");
}

TEST_F(CustomerList, AnEditKeepsTheCodeAndChangesTheRest)
{
    const String id = Scalar("Select TID From KV_CUSTOMLIST Where TNumCode='KH00003'");
    auto editor = std::make_unique<TFormOfOptCustomList>(Application);
    editor->CustomerID = StrToIntDef(id, 0);
    TFormOfOptCustomList* e = editor.get();
    pt::AnswerNextDialog([&](TCustomForm*) {
        EXPECT_EQ(e->UiEdit3->GetText(), "张记超市");
        EXPECT_EQ(e->UiEdit11->GetText(), "老客户");
        EXPECT_TRUE(e->UiEdit1->GetReadOnly());
        EXPECT_FALSE(e->UiCheckBox1->GetChecked());
        e->UiEdit1->SetText("KH99999");   // whatever the field says, the code stays
        Type(e->UiEdit3, "张记超市 Sol");
        pt::Click(e->UiCheckBox1);
        pt::Click(e->UiBitBtn1);
    });
    EXPECT_EQ(editor->ShowModal(), 1);
    EXPECT_EQ(Query("Select TNumCode, TName, TMemo, TStopFlag From KV_CUSTOMLIST Where TID=" + id),
              (Rows{{"KH00003", "张记超市 Sol", "老客户", "1"}}));
}

TEST_F(CustomerList, AFailingStatementKeepsTheEditorOpen)
{
    ExecuteSQL("Create Trigger RefuseCustomers Before Insert On KV_CUSTOMLIST "
               "Begin Select Raise(Abort, 'refused'); End");
    auto editor = std::make_unique<TFormOfOptCustomList>(Application);
    TFormOfOptCustomList* e = editor.get();
    pt::AnswerNextDialog([&](TCustomForm*) {
        pt::TypeText("Nuevo cliente");
        pt::AnswerNextDialog(mrOk);
        pt::Click(e->UiBitBtn1);
        EXPECT_TRUE(e->GetVisible());
        pt::PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(editor->ShowModal(), 2);
    TCustomerFields fields;
    fields.Name = "Nuevo cliente";
    ASSERT_EQ(pt::MessageBoxes().size(), 1u);
    EXPECT_EQ(pt::MessageBoxes()[0].text,
              "无法继续执行，请联系管理员\r" + SqlInsertCustomer("KH00005", fields, 0, 5));
}

TEST_F(CustomerList, ACustomerTableThatCannotBeReadIsSaidAndNothingIsAdded)
{
    const auto saidWithTheDatabasesError = [](const String& text) {
        return text.rfind(String(kQueryFailureText) + "\r", 0) == 0 && text.find("no such table") != String::npos;
    };
    // As a new customer is opened: no code is proposed, since one after none might be
    // taken already; the editor closes.
    ExecuteSQL("Alter Table KV_CUSTOMLIST Rename To KV_CUSTOMLIST_GONE");
    auto editor = std::make_unique<TFormOfOptCustomList>(Application);
    TFormOfOptCustomList* e = editor.get();
    String code = "?";
    pt::AnswerNextDialog(mrOk);   // the box, told while the editor opens
    pt::AnswerNextDialog([&](TCustomForm*) {
        code = e->UiEdit1->GetText();
        pt::PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(editor->ShowModal(), 2);
    EXPECT_EQ(pt::PendingAnswers(), 0);
    EXPECT_EQ(code, "");
    ASSERT_EQ(pt::MessageBoxes().size(), 1u);
    EXPECT_TRUE(saidWithTheDatabasesError(pt::MessageBoxes()[0].text)) << AnsiToUtf8(pt::MessageBoxes()[0].text);
    ExecuteSQL("Alter Table KV_CUSTOMLIST_GONE Rename To KV_CUSTOMLIST");

    // As it is saved: a duplicate check that fails is no "no duplicate"; nothing is added
    // and the editor stays open.
    editor = std::make_unique<TFormOfOptCustomList>(Application);
    e = editor.get();
    pt::AnswerNextDialog([&](TCustomForm*) {
        pt::TypeText("Nuevo cliente");
        ExecuteSQL("Alter Table KV_CUSTOMLIST Rename To KV_CUSTOMLIST_GONE");
        pt::AnswerNextDialog(mrOk);
        pt::Click(e->UiBitBtn1);
        EXPECT_TRUE(e->GetVisible());
        pt::PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(editor->ShowModal(), 2);
    ASSERT_EQ(pt::MessageBoxes().size(), 2u);
    EXPECT_TRUE(saidWithTheDatabasesError(pt::MessageBoxes()[1].text)) << AnsiToUtf8(pt::MessageBoxes()[1].text);
    ExecuteSQL("Alter Table KV_CUSTOMLIST_GONE Rename To KV_CUSTOMLIST");
    EXPECT_EQ(Scalar("Select Count(*) From KV_CUSTOMLIST"), "4");
}

TEST_F(CustomerList, EditAndDeleteNeedACustomerAndDeleteAsksFirst)
{
    ShowList(false, [this](TFormOfCustomList* l) {
        EXPECT_EQ(Count(l), "记录数：4条");
        ASSERT_EQ(Current(l), "KH00004");
        // No: nothing happens. Yes: the customer goes and the list follows.
        pt::AnswerNextDialog(mrNo);
        pt::Click(l->DeleteButton);
        EXPECT_EQ(Count(l), "记录数：4条");
        pt::AnswerNextDialog(mrYes);
        pt::Click(l->DeleteButton);
        EXPECT_EQ(Count(l), "记录数：3条");
        // A customer in use is kept.
        l->ADOQuery1->Locate("TNumCode", Variant("KH00001"), {});
        pt::AnswerNextDialog(mrYes);
        pt::AnswerNextDialog(mrOk);
        pt::Click(l->DeleteButton);
        EXPECT_EQ(Count(l), "记录数：3条");
        // Edit: the current customer in the editor, the list read again after a save.
        Editor([](TFormOfOptCustomList* e) {
            EXPECT_EQ(e->UiEdit1->GetText(), "KH00001");
            Type(e->UiEdit2, "Puerto");
            pt::Click(e->UiBitBtn1);
        });
        pt::Click(l->EditButton);
        EXPECT_EQ(Current(l), "KH00003");   // read again: back on the first row
        pt::PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(Scalar("Select TNameJian From KV_CUSTOMLIST Where TNumCode='KH00001'"), "Puerto");
    EXPECT_EQ(Scalar("Select Count(*) From KV_CUSTOMLIST Where TNumCode='KH00004'"), "0");
    EXPECT_EQ(BoxTexts(), (std::vector<String>{"确认删除此条信息", "确认删除此条信息", "确认删除此条信息",
                                               "此信息已启用，无法删除"}));

    // With no customer selected, or none listed, edit and delete say so.
    ShowList(false, [](TFormOfCustomList* l) {
        l->gdDBGrid1->GetSelection()->Clear();
        pt::AnswerNextDialog(mrOk);
        pt::Click(l->EditButton);
        EXPECT_EQ(pt::PendingAnswers(), 0);
        pt::PressKey(VK_ESCAPE);
    });
    ExecuteSQL("Delete From KV_CUSTOMLIST");
    ShowList(false, [](TFormOfCustomList* l) {
        pt::AnswerNextDialog(mrOk);
        pt::Click(l->EditButton);
        pt::AnswerNextDialog(mrOk);
        pt::Click(l->DeleteButton);
        EXPECT_EQ(pt::PendingAnswers(), 0);
        pt::PressKey(VK_ESCAPE);
    });
    const auto boxes = pt::MessageBoxes();
    ASSERT_EQ(boxes.size(), 7u);
    for (size_t i = 4; i < 7; ++i) {
        EXPECT_EQ(boxes[i].text, "请选择一条信息");
        EXPECT_EQ(boxes[i].caption, "提示信息");
    }
}

// The list's grid is for choosing: Ctrl+Del and Ins there change nothing and ask nothing
// (a customer in use would otherwise go without the list's own check).
TEST_F(CustomerList, TheListsGridNeitherDeletesNorInserts)
{
    ShowList(false, [](TFormOfCustomList* l) {
        l->ADOQuery1->Locate("TNumCode", Variant("KH00001"), {});
        l->gdDBGrid1->SetFocus();
        pt::PressKey(VK_DELETE, TShiftState{ssCtrl});
        pt::PressKey(VK_INSERT);
        EXPECT_EQ(Count(l), "记录数：4条");
        EXPECT_EQ(l->ADOQuery1->GetState(), dsBrowse);
        pt::PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(Scalar("Select Count(*) From KV_CUSTOMLIST"), "4");
    EXPECT_TRUE(pt::MessageBoxes().empty());
}

TEST_F(CustomerList, TheFilterTakesTheTypedPatternAsItIs)
{
    struct Case {
        const char* typed;
        const char* count;
    } cases[] = {
        {"Bar O'B", "记录数：0条"},     // no wildcard: only a name equal to the text
        {"Bar O'Brien", "记录数：1条"},
        {"%O'B%", "记录数：1条"},
        {"%", "记录数：4条"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ShowList(true, [&](TFormOfCustomList* l) {
            pt::PressKey(VK_F1);
            EXPECT_TRUE(l->UiEdit13->Focused());
            pt::TypeText(String(c.typed) + "\r");
            EXPECT_EQ(Count(l), c.count);
            pt::PressKey(VK_ESCAPE);
        });
    }
    EXPECT_TRUE(pt::MessageBoxes().empty());
}

TEST_F(CustomerList, HomeChoosesTheCustomerOfTheSale)
{
    Open();
    auto pick = [this](const char* filter, bool enter) {
        pt::AnswerNextDialog([=](TCustomForm* form) {
            auto* l = dynamic_cast<TFormOfCustomList*>(form);
            ASSERT_NE(l, nullptr);
            EXPECT_FALSE(l->NewButton->GetShowing());   // no menu bar
            pt::PressKey(VK_F1);
            pt::TypeText(String(filter) + "\r");
            pt::PressKey(enter ? VK_RETURN : VK_ESCAPE);
        });
        pt::PressKey(VK_HOME);
    };
    pick("张%", true);
    EXPECT_EQ(screen->Label2->GetCaption(), "KH00003");
    EXPECT_EQ(screen->Label3->GetCaption(), "张记超市");
    EXPECT_EQ(RecordBuffer[0], Scalar("Select TID From KV_CUSTOMLIST Where TNumCode='KH00003'"));
    EXPECT_EQ(RecordBuffer[4], "张先生");
    // Cancelled: the customer chosen stays.
    pick("%", false);
    EXPECT_EQ(screen->Label2->GetCaption(), "KH00003");
    EXPECT_EQ(screen->Label3->GetCaption(), "张记超市");
    EXPECT_TRUE(screen->UiEdit1->Focused());
    // Enter with no customer listed, or none selected, chooses no customer: the sale's
    // customer is taken off.
    pick("Nadie", true);
    EXPECT_EQ(screen->Label2->GetCaption(), "");
    EXPECT_EQ(screen->Label3->GetCaption(), "");
    EXPECT_EQ(RecordBuffer[0], "");
    pick("张%", true);
    RecordBuffer[35] = "left over";
    pt::AnswerNextDialog([](TCustomForm* form) {
        auto* l = dynamic_cast<TFormOfCustomList*>(form);
        ASSERT_NE(l, nullptr);
        l->gdDBGrid1->GetSelection()->Clear();
        pt::PressKey(VK_RETURN);
    });
    pt::PressKey(VK_HOME);
    EXPECT_EQ(screen->Label2->GetCaption(), "");
    EXPECT_TRUE(std::all_of(RecordBuffer.begin(), RecordBuffer.end(), [](const String& s) { return s.empty(); }));
    EXPECT_TRUE(screen->UiEdit1->Focused());
    pick("张%", true);

    // The sale is saved with the customer's code.
    Scan(kRice);
    AnswerCheckout("5");
    pt::PressKey(VK_F12);
    EXPECT_EQ(Query("Select SSaleCustom, SDanFlag From KV_SALE_MAIN"), (Rows{{"KH00003", "0"}}));
}

} // namespace
