// Editing records through a bound grid: typed values go into the fields and the record is
// posted when the user leaves it, refused values keep the cell, Ins and Ctrl+Del insert and
// delete records, and a deleted record's row and cell settings go with it.

#include "dbgrid/tests/DBGridTestSupport.h"

#include "grid/base/GDCurrentCell.h"
#include "grid/base/GDEditors.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/WinApi.h"

#include <gtest/gtest.h>

using namespace dbtest;

namespace {

// A shown grid in edit mode over the articles, with the focus on record 1, Code.
struct EditFixture : DBGridOnForm<> {
    // The mode is set before binding, and the focus comes last with the queue run empty after it,
    // because TypeText and PressKeys name no target and rely on the grid already having the focus.
    explicit EditFixture(Integer records = 5, TgdGridMode mode = gmEdit) : DBGridOnForm<>(records)
    {
        grid->SetGridMode(mode);
        Bind();
        grid->SetFocus();
        plat::test::RunUntilIdle();
    }
    // Reads the value from the dataset, not from the grid's cell, by moving to the record and
    // back. Moving off a record ends a pending edit, so the tests call this after the edit they
    // check is over.
    String Field(Integer record, const char* name)
    {
        // Without the way back, later checks of the position would fail: in the test of edits
        // started elsewhere, record 2 is read while the dataset stands on 3, and GetRecNo is then
        // expected to be 3.
        const String keep = ds->GetBookmark();
        ds->SetBookmarkStr(BookmarkOf(record));
        const String value = ds->FieldByName(name)->GetAsString();
        ds->SetBookmarkStr(keep);
        return value;
    }
    Variant Record(Integer k) { return Variant(BookmarkOf(k)); }
};

// Answers the next message box with result (0: closes it without choosing) and keeps its text.
void AnswerQuestion(TModalResult result, String& text)
{
    // Must be called before the key that opens the box, as the handler runs only once the box is
    // up. For the same reason result is captured by copy, while text is a reference and has to
    // outlive the box.
    plat::test::AnswerNextDialog([result, &text](TCustomForm* form) {
        text = plat::DialogText(form);
        // A modal result of zero means "still open" to a modal form, so setting mrNone would not
        // end the box; closing it does.
        if (result == mrNone)
            form->Close();
        else
            form->SetModalResult(result);
    });
}

}  // namespace

// With record ids in use, an edit names its record by id, as the other events do.
TEST(DBGridEdit, ACellEditNamesTheRecordById)
{
    EditFixture f;
    f.grid->SetUseRecordIds(true);
    // The handler is given the record's bookmark and finds the number k whose bookmark matches, so
    // record 2 gets "id 2". A bookmark that matches none of the five leaves id untouched.
    f.grid->SetOnGetRecordID([&](TObject*, const Variant& dataRow, Variant& id) {
        for (Integer k = 1; k <= 5; ++k)
            if (VarToStr(dataRow) == f.BookmarkOf(k))
                id = Variant("id " + IntToStr(k));
    });
    std::vector<String> edited;
    f.grid->OnCellEdit = [&](TObject*, Integer, const Variant& dataRow, bool) { edited.push_back(VarToStr(dataRow)); };
    // Moves the program's way, through the dataset, and lets the grid catch up before typing, so
    // that the edit falls on record 2 and the id cannot be that of the first record by chance.
    f.ds->Next();
    plat::test::RunUntilIdle();
    plat::test::TypeText("X");
    ASSERT_FALSE(edited.empty());
    EXPECT_EQ(edited.front(), "id 2");
}

// Anything but roDefault on the cell decides alone; roDefault passes the question on to the
// column. So a read-only column with roOff can be edited, and a writable column with roOn cannot.
TEST(DBGridEdit, TheRecordCellsReadOnlySettingOverridesTheColumns)
{
    struct Case {
        bool columnReadOnly;
        TgdReadOnly cell;
        bool editable;
    } cases[] = {
        {false, roDefault, true}, {true, roDefault, false}, {true, roOff, true},
        {false, roOn, false},     {true, roOn, false},      {false, roOff, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "column read-only " << c.columnReadOnly << ", cell " << Integer(c.cell));
        EditFixture f;
        // The test needs the current cell to rest on column 1 even when that column is read-only,
        // which the assertion on GetCurrentDataCol makes sure of before anything is typed.
        f.grid->SetSkipReadOnly(false);
        f.grid->DBColAt(1)->SetReadOnly(c.columnReadOnly);
        // TgdDBCell is only a handle here: the temporary is gone after this statement, yet the
        // setting stays with the grid under the record's bookmark.
        TgdDBCell(f.grid, 1, f.Record(1)).SetReadOnly(c.cell);
        ASSERT_EQ(f.grid->GetCurrentDataCol(), 1);
        EXPECT_EQ(f.grid->GetCurrentCellReadOnly(), !c.editable);
        plat::test::TypeText("Z");
        plat::test::PressKeys("Down");
        // Typing on a cell replaces its whole text, so C01 becomes Z and not C01Z. Down leaves the
        // record, which posts it; in the refused cases there is nothing to post and the dataset is
        // in browse state as well.
        EXPECT_EQ(f.Field(1, "Code"), c.editable ? "Z" : "C01");
        EXPECT_EQ(f.ds->GetState(), dsBrowse);
    }
}

TEST(DBGridEdit, ATypedValueIsPostedWhenTheRecordIsLeft)
{
    EditFixture f;
    std::vector<String> events;
    auto row = [](const Variant& r) { return VarToStr(r); };
    // The handlers only record what happens, leaving their bool parameter alone, so nothing is
    // cancelled and the list shows the plain order of an edit.
    f.grid->OnStartCellEdit = [&](TObject*, Integer col, const Variant& r, bool&) {
        events.push_back("start cell " + IntToStr(col) + " " + row(r));
    };
    f.grid->OnStartRowEdit = [&](TObject*, const Variant& r, bool&) { events.push_back("start row " + row(r)); };
    f.grid->OnEndCellEdit = [&](TObject*, Integer col, const Variant& r, bool&) {
        events.push_back("end cell " + IntToStr(col) + " " + row(r));
    };
    f.grid->OnEndRowEdit = [&](TObject*, const Variant& r, bool&) { events.push_back("end row " + row(r)); };
    f.ds->AfterPost = [&](TDataSet*) { events.push_back("posted " + f.Code()); };

    plat::test::TypeText("N1");
    EXPECT_EQ(f.ds->GetState(), dsEdit) << "typing edits the record";
    plat::test::PressKeys("Tab");
    plat::test::TypeText("Renamed");
    EXPECT_EQ(f.ds->FieldByName("Code")->GetAsString(), "N1") << "leaving the cell wrote it";
    plat::test::PressKeys("Down");
    const String b1 = f.BookmarkOf(1);
    // The first key starts the cell and then the row. Tab ends cell 1 but not the row, so typing
    // in cell 2 brings no second "start row". Down ends the cell, then the row, and only then is
    // the record posted, with N1 already in Code.
    EXPECT_EQ(events, (std::vector<String>{"start cell 1 " + b1, "start row " + b1, "end cell 1 " + b1,
                                           "start cell 2 " + b1, "end cell 2 " + b1, "end row " + b1, "posted N1"}));
    EXPECT_EQ(f.ds->GetState(), dsBrowse);
    EXPECT_EQ(f.ds->GetRecNo(), 2);
    EXPECT_EQ(f.Field(1, "Name"), "Renamed");

    // Escape gives the typed values of the record up.
    plat::test::TypeText("Lost");
    // Down kept the column, so "Lost" was typed into Name of record 2. One Escape is enough to end
    // both the cell's and the row's edit and bring the dataset back to browse state.
    plat::test::PressKeys("Escape");
    EXPECT_EQ(f.ds->GetState(), dsBrowse);
    EXPECT_EQ(f.Field(2, "Name"), "Name 2");
    EXPECT_EQ(f.Cell(2, 2), "Name 2") << "the cell shows the record again";
}

TEST(DBGridEdit, AClickOnAnotherRecordPostsTheTypedValue)
{
    EditFixture f;
    plat::test::TypeText("Q1");
    // Column 2, display row 3: the click changes column and record at once. The window starts at
    // the first record, so row 3 is record 3 and row 1 still shows the edited one.
    const TRect r = f.grid->CellRect(2, 3);
    plat::test::Click(f.grid, TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    EXPECT_EQ(f.ds->GetState(), dsBrowse);
    EXPECT_EQ(f.ds->GetRecNo(), 3);
    EXPECT_EQ(f.Field(1, "Code"), "Q1");
    EXPECT_EQ(f.Cell(1, 1), "Q1");
}

TEST(DBGridEdit, RefusalsKeepTheRecordAsItWas)
{
    // A handler refusing the start: nothing typed reaches the record.
    {
        EditFixture f;
        f.grid->OnStartCellEdit = [](TObject*, Integer, const Variant&, bool& cancel) { cancel = true; };
        plat::test::TypeText("Z");
        plat::test::PressKeys("Down");
        EXPECT_EQ(f.Field(1, "Code"), "C01");
    }
    // A value the field cannot take: its reason is shown and the user stays on the cell.
    {
        EditFixture f;
        // Two Tabs lead from Code over Name to Price, the numeric field, which is the one that can
        // refuse "abc".
        plat::test::PressKeys("Tab");
        plat::test::PressKeys("Tab");
        ASSERT_EQ(f.grid->GetCurrentDataCol(), 3);
        plat::test::TypeText("abc");
        String shown;
        // Queued before Down, since the message box opens while that key is being handled and
        // PressKeys returns only after it has been answered.
        AnswerQuestion(mrOk, shown);
        plat::test::PressKeys("Down");
        EXPECT_EQ(shown, "'abc' is not a valid floating point value.");
        EXPECT_EQ(f.ds->GetRecNo(), 1);
        EXPECT_EQ(f.grid->GetCurrentDataCol(), 3);
        // The refused text is still in the cell and would be refused again on the next attempt to
        // leave. Escape drops it, after which Price holds its old 1.5.
        plat::test::PressKeys("Escape");
        EXPECT_EQ(f.ds->GetState(), dsBrowse);
        EXPECT_EQ(f.Field(1, "Price"), "1.5");
    }
    // A field the dataset marks read-only refuses even a cell the grid would let change.
    {
        EditFixture f;
        f.ds->FieldByName("Code")->SetReadOnly(true);
        // With roOff the grid's own settings allow the edit, so the refusal can come only from the
        // field.
        TgdDBCell(f.grid, 1, f.Record(1)).SetReadOnly(roOff);
        plat::test::TypeText("Z");
        plat::test::PressKeys("Down");
        EXPECT_EQ(f.Field(1, "Code"), "C01");
        EXPECT_EQ(f.ds->GetState(), dsBrowse);
    }
}

// The program posts or cancels the record the user is typing into: the grid's edit of the
// row ends with it, so leaving or undoing the row afterwards reports no edit.
TEST(DBGridEdit, AnEditEndedByTheProgramEndsTheGridsEdit)
{
    for (const bool post : {true, false}) {
        SCOPED_TRACE(post ? "posted" : "cancelled");
        EditFixture f;
        std::vector<String> events;
        f.grid->OnEndCellEdit = [&](TObject*, Integer, const Variant&, bool&) { events.push_back("end cell"); };
        f.grid->OnEndRowEdit = [&](TObject*, const Variant&, bool&) { events.push_back("end row"); };
        f.grid->OnUndoRowEdit = [&](TObject*, const Variant&, bool, bool&) { events.push_back("undo row"); };
        // Typing opens the grid's cell and row edit along with the dataset's. The assertion after
        // it matters: without an edit under way, the empty event list at the end would prove
        // nothing.
        plat::test::TypeText("N1");
        ASSERT_TRUE(f.grid->IsRowEditingUnderWay());
        if (post)
            f.ds->Post();
        else
            f.ds->Cancel();
        EXPECT_FALSE(f.grid->IsRowEditingUnderWay());
        EXPECT_FALSE(f.grid->IsCellEditingUnderWay());
        // Escape would report an undone row, and Down an ended cell and row, if the grid still
        // believed in its edit. Both keys have to pass without an event, whether the program
        // posted or cancelled.
        plat::test::PressKeys("Escape");
        plat::test::PressKeys("Down");
        EXPECT_EQ(events, std::vector<String>{});
        EXPECT_EQ(f.ds->GetState(), dsBrowse);
        EXPECT_EQ(f.Field(1, "Code"), post ? "N1" : "C01");
    }
}

// What decides is whether a field was changed, not that the dataset is in edit state: an untouched
// record is cancelled on leaving, a changed one is posted.
TEST(DBGridEdit, AnEditStartedElsewhereIsPostedOnlyWhenItChangedSomething)
{
    EditFixture f;
    Integer posts = 0, cancels = 0;
    f.ds->AfterPost = [&](TDataSet*) { ++posts; };
    f.ds->AfterCancel = [&](TDataSet*) { ++cancels; };

    // Puts the dataset into edit state through the data link with no typing in the grid, as
    // another bound control would.
    f.grid->GetDataLink()->Edit();
    plat::test::PressKeys("Down");
    EXPECT_EQ(f.ds->GetState(), dsBrowse);
    EXPECT_EQ(posts, 0);
    EXPECT_EQ(cancels, 1);

    // Another control changed the record: leaving it keeps the change.
    f.grid->GetDataLink()->Edit();
    // The first Down moved on, so this changes record 2 and the next Down ends on 3. The counters
    // are not reset: posts goes from 0 to 1 for this step alone.
    f.ds->FieldByName("Name")->SetAsString("Changed elsewhere");
    plat::test::PressKeys("Down");
    EXPECT_EQ(f.ds->GetState(), dsBrowse);
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(f.Field(2, "Name"), "Changed elsewhere");
    EXPECT_EQ(f.ds->GetRecNo(), 3);
}

// A program changes the field under the editor while the user types into it: the editor
// shows the field's new value, keeps its own when they agree, and gives its value up when
// the field became Null.
TEST(DBGridEdit, TheEditorFollowsItsFieldChangedElsewhere)
{
    // Each case starts with N1 typed into Code of record 1 and then writes the field directly. P9
    // replaces the typed text and is what gets posted; with Null the cell keeps no value of its
    // own, so leaving the record does not put N1 back.
    struct Case {
        const char* what;
        Variant written;
        const char* editor;   // what the editor holds afterwards
        bool buffered;        // the cell still holds a value of its own
        const char* posted;   // the record's Code once the user leaves it
    } cases[] = {
        {"another value", Variant("P9"), "P9", true, "P9"},
        {"the typed value", Variant("N1"), "N1", true, "N1"},
        {"Null", Null(), "", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditFixture f;
        ASSERT_EQ(f.grid->GetCurrentDataCol(), 1);
        plat::test::TypeText("N1");
        ASSERT_EQ(f.ds->GetState(), dsEdit);
        // Another field first: the typed value is not its concern.
        f.ds->FieldByName("Name")->SetAsString("Elsewhere");
        EXPECT_EQ(VarToStr(f.grid->GetCurrentEditor()->GetValue()), "N1");
        EXPECT_TRUE(f.grid->GetCurrentCell()->HasBufferedValue(1, 1));

        f.ds->FieldByName("Code")->SetAsVariant(c.written);
        EXPECT_EQ(f.grid->GetCurrentCell()->HasBufferedValue(1, 1), c.buffered);
        // The value is checked in both places that hold it, the current cell and its editor,
        // because the two must not drift apart when the field is written from outside.
        EXPECT_EQ(VarToStr(f.grid->GetCurrentCell()->GetValue()), c.editor);
        EXPECT_EQ(VarToStr(f.grid->GetCurrentEditor()->GetValue()), c.editor);
        plat::test::PressKeys("Down");
        EXPECT_EQ(f.ds->GetState(), dsBrowse);
        EXPECT_EQ(f.Field(1, "Code"), c.posted);
        EXPECT_EQ(f.Field(1, "Name"), "Elsewhere");
    }
}

// Only mrOk deletes; Cancel, closing the box and an answer the box does not offer, such as
// mrAbort, all keep the records. The question's wording depends on whether one record or more are
// selected.
TEST(DBGridEdit, CtrlDelAsksAndDeletesOnlyOnOk)
{
    struct Case {
        const char* what;
        std::vector<Integer> selected;
        bool confirm;
        TModalResult answer;
        const char* question;
        Integer deleted;
    } cases[] = {
        {"two records, OK", {2, 4}, true, mrOk, "Delete all selected records?", 2},
        {"one record, OK", {3}, true, mrOk, "Delete record?", 1},
        {"Cancel", {2, 4}, true, mrCancel, "Delete all selected records?", 0},
        {"closed without a choice", {3}, true, mrNone, "Delete record?", 0},
        {"an unexpected answer", {3}, true, mrAbort, "Delete record?", 0},
        {"no confirmation", {2, 3}, false, mrNone, "", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditFixture f;
        f.grid->SetRowSelectMode(rsMulti);
        f.grid->SetConfirmDelete(c.confirm);
        for (Integer k : c.selected)
            f.grid->SetDataRowSelected(f.Record(k), true);
        String question;
        // An answer is queued only when a question is expected. Afterwards no pending answer may
        // be left, which shows that the box really opened, and question has to hold its text.
        if (c.confirm)
            AnswerQuestion(c.answer, question);
        plat::test::PressKeys("Ctrl+Delete");
        EXPECT_EQ(question, c.question);
        EXPECT_EQ(plat::test::PendingAnswers(), 0);
        EXPECT_EQ(f.ds->GetRecordCount(), 5 - c.deleted);
        // After a delete the selection is empty; after a refusal it still has the same number of
        // records, for example 2 for the cancelled pair.
        EXPECT_EQ(f.grid->GetSelection()->Count(), c.deleted ? 0 : Integer(c.selected.size()));
        // The checks above do not stop the loop when they fail, so an unused answer is dropped
        // here before it can reply to a later case's question.
        plat::test::ClearAnswers();
    }
}

// The delete question is owned by the grid's form and seen above it, also when the form
// is kept on top of the others; Esc reaches it and nothing is deleted.
TEST(DBGridEdit, TheDeleteQuestionIsSeenAboveTheGridsForm)
{
    for (bool keptOnTop : {false, true}) {
        SCOPED_TRACE(keptOnTop ? "form kept on top" : "form");
        EditFixture f;
        f.grid->SetConfirmDelete(true);
        f.grid->SetRowSelectMode(rsMulti);
        f.grid->SetDataRowSelected(f.Record(3), true);
        // A second window for the question to be hidden behind. It is shown after the grid's form,
        // which therefore takes the focus back before the key is pressed. Application owns it, so
        // the test does not delete it.
        auto* other = new TForm(Application);
        other->SetBounds(0, 0, 800, 600);
        other->Show();
        if (keptOnTop)
            f.form->SetFormStyle(fsStayOnTop);
        f.form->SetFocus();
        f.grid->SetFocus();
        plat::test::RunUntilIdle();
        // This text stays if the question never opens, so that case cannot be mistaken for a
        // report from BoxSeenAbove.
        String seen = "no question";
        plat::test::AnswerNextDialog([&](TCustomForm* box) {
            seen = plat::test::BoxSeenAbove(box, f.form->GetHandle());
            // Pressed while the box is open, as a real key and not as a modal result, so it also
            // shows that the box has the keyboard. The record count of 5 later confirms that
            // Escape refused.
            plat::test::PressKey(VK_ESCAPE);
        });
        plat::test::PressKeys("Ctrl+Delete");
        EXPECT_EQ(seen, "");
        EXPECT_EQ(plat::test::PendingAnswers(), 0);
        EXPECT_EQ(f.ds->GetRecordCount(), 5);
        plat::test::ClearAnswers();
    }
}

TEST(DBGridEdit, SelectedRecordsAreDeletedLastFirstWithTheirSettings)
{
    EditFixture f(8);
    f.grid->SetRowSelectMode(rsMulti);
    f.grid->SetConfirmDelete(false);
    for (Integer k : {2, 5, 7})
        f.grid->SetDataRowSelected(f.Record(k), true);
    // Records 5 and 7 are about to be deleted and carry a row and a cell setting; record 3 stays
    // and carries a row setting. Of the three settings, one row setting must be left at the end.
    TgdDBRow(f.grid, f.Record(5)).SetColor(clRed);
    TgdDBCell(f.grid, 2, f.Record(7)).SetColor(clBlue);
    TgdDBRow(f.grid, f.Record(3)).SetColor(clGreen);
    std::vector<String> order;
    f.ds->BeforeDelete = [&](TDataSet* ds) { order.push_back(ds->FieldByName("Code")->GetAsString()); };
    Integer changes = 0;
    // How often the event fires during the delete is left open; the test asks only that it fires
    // at least once.
    f.grid->OnSelectChanged = [&](TObject*, TgdSelectType, bool) { ++changes; };

    plat::test::PressKeys("Ctrl+Delete");
    // The handler runs before each delete and reads the record the dataset stands on, so the list
    // is the true order: 7, 5, 2, against the order in which they were selected.
    EXPECT_EQ(order, (std::vector<String>{"C07", "C05", "C02"}));
    EXPECT_EQ(f.grid->GetSelection()->Count(), 0);
    EXPECT_FALSE(f.grid->GetSelection()->HasSelection());
    EXPECT_GE(changes, 1);
    EXPECT_EQ(f.grid->GetRecordRowPropCount(), 1) << "the kept record's row setting stays";
    EXPECT_EQ(f.grid->GetRecordCellPropCount(), 0);
    EXPECT_EQ(TgdDBRow(f.grid, f.Record(3)).GetColor(), clGreen);
    EXPECT_EQ(f.grid->GetCurrentBookmark(), f.ds->GetBookmark());

    // Nothing selected: the key is not the grid's and nothing is asked.
    Word key = VK_DELETE;
    // Called directly so that the key can be looked at afterwards: a handler that uses a key
    // clears it, and VK_DELETE unchanged means it was passed on. Of 8 records 3 are gone, and 5
    // must remain.
    f.grid->ProcessKeyDown(key, TShiftState{ssCtrl});
    EXPECT_EQ(key, VK_DELETE);
    EXPECT_EQ(f.ds->GetRecordCount(), 5);
}

// Settings given to a record while it is inserted or appended are kept under no
// bookmark; they end with the insert, so the next new record starts without them.
TEST(DBGridEdit, SettingsOfANewRecordEndWithItsInsert)
{
    struct Case {
        const char* what;
        bool append, post;
    } cases[] = {
        {"inserted and posted", false, true},
        {"inserted and cancelled", false, false},
        {"appended and posted", true, true},
        {"appended and cancelled", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditFixture f;
        // Taken from a record without settings before any colour is set, as the measure for the
        // second new record.
        const TColor plain = TgdDBRow(f.grid, f.Record(2)).GetColor();
        // The insert is started twice per case, by the same route, so the second new record would
        // meet any setting the first one left behind. ASSERT_EQ needs a function returning void,
        // which this lambda is.
        auto start = [&] {
            if (c.append)
                f.ds->Append();
            else
                f.ds->Insert();
            ASSERT_EQ(f.ds->GetState(), dsInsert);
        };
        start();
        const Variant fresh = f.grid->GetCurrentDataRowKey();
        TgdDBRow(f.grid, fresh).SetColor(clRed);
        TgdDBCell(f.grid, 2, fresh).SetColor(clBlue);
        // Proves that the colour took hold; otherwise the zero counts after the insert would hold
        // even if settings for a new record were never stored.
        ASSERT_EQ(TgdDBRow(f.grid, fresh).GetColor(), clRed);
        f.ds->FieldByName("Code")->SetAsString("X1");
        if (c.post)
            f.ds->Post();
        else
            f.ds->Cancel();
        // Zero is expected after Post too: the settings do not move over to the bookmark the
        // record gets when it is posted.
        EXPECT_EQ(f.grid->GetRecordRowPropCount(), 0);
        EXPECT_EQ(f.grid->GetRecordCellPropCount(), 0);

        start();
        const Variant next = f.grid->GetCurrentDataRowKey();
        EXPECT_EQ(TgdDBRow(f.grid, next).GetColor(), plain);
        EXPECT_EQ(TgdDBCell(f.grid, 2, next).GetColor(), TgdDBCell(f.grid, 2, f.Record(2)).GetColor());
        f.ds->Cancel();
    }
}

// In list box and browse mode the key comes back unchanged and the dataset stays in browse state;
// only in edit mode does Ins start a record, and a read-only dataset turns it down even there.
TEST(DBGridEdit, InsInsertsARecordOnlyInAnEditingGrid)
{
    for (TgdGridMode mode : {gmListBox, gmBrowse}) {
        EditFixture f(5, mode);
        Word key = VK_INSERT;
        f.grid->ProcessKeyDown(key, TShiftState{});
        EXPECT_EQ(key, VK_INSERT) << "the key goes on";
        EXPECT_EQ(f.ds->GetState(), dsBrowse);
    }
    EditFixture f;
    plat::test::PressKeys("Down");
    plat::test::PressKeys("Down");
    ASSERT_EQ(f.ds->GetRecNo(), 3);
    plat::test::PressKeys("Insert");
    ASSERT_EQ(f.ds->GetState(), dsInsert);
    EXPECT_EQ(f.grid->GetCurrentDisplayRow(), 3) << "the new record stands where the current one was";
    plat::test::TypeText("NEW");
    // Leaving the new record posts it, as with an edited one. It stands before the old third
    // record: five records become six, NEW is in row 3 and C03 moves to row 4.
    plat::test::PressKeys("Up");
    EXPECT_EQ(f.ds->GetRecordCount(), 6);
    EXPECT_EQ(f.ds->GetState(), dsBrowse);
    EXPECT_EQ(f.grid->GetRows(), 6);
    EXPECT_EQ(f.Cell(1, 3), "NEW");
    EXPECT_EQ(f.Cell(1, 4), "C03");

    // A read-only dataset takes no new record.
    f.ds->SetReadOnly(true);
    Word key = VK_INSERT;
    f.grid->ProcessKeyDown(key, TShiftState{});
    EXPECT_EQ(key, VK_INSERT);
    EXPECT_EQ(f.ds->GetState(), dsBrowse);
}

TEST(DBGridEdit, BooleanCellsShowNullGrayedAndStoreGrayedAsNull)
{
    DBGridOnForm<> f(-1);
    // This test describes its own fields, so the order counts: definitions first, then
    // CreateDataSet, then the records, and the grid is bound once they exist.
    f.ds->GetFieldDefs()->Add("Code", ftString, 10);
    f.ds->GetFieldDefs()->Add("Paid", ftBoolean);
    f.ds->CreateDataSet();
    f.ds->AppendRecord({Variant("A"), Null()});
    f.ds->AppendRecord({Variant("B"), Variant(true)});
    f.ds->AppendRecord({Variant("C"), Variant(false)});
    f.ds->First();
    f.grid->SetGridMode(gmEdit);
    f.Bind();
    f.grid->DBColAt(2)->SetControlType(ctCheck);
    // The states are 0 unchecked, 1 checked and 2 grayed, so the records Null, True and False read
    // as 2, 1 and 0.
    for (auto [row, state] : {std::pair{1, 2}, {2, 1}, {3, 0}})
        EXPECT_EQ(f.grid->ReadCellValue(2, row), Variant(Integer(state))) << "record " << row;

    struct Write {
        Variant state;
        bool null;
        bool value;
    } writes[] = {{Variant(Integer(1)), false, true}, {Variant(Integer(0)), false, false},
                  {Variant(Integer(2)), true, false}, {Null(), true, false}};
    TField* paid = f.ds->FieldByName("Paid");
    // All writes go to record 1, since nothing moves the dataset. Each needs its own Edit because
    // Post ends the last one, and the sequence leaves the field Null, which the final check reads
    // as grayed.
    for (const Write& w : writes) {
        f.ds->Edit();
        f.grid->WriteRecordCell(f.grid->DBColAt(2), ctCheck, w.state);
        EXPECT_EQ(paid->GetIsNull(), w.null) << VarToStr(w.state);
        if (!w.null) {
            EXPECT_EQ(paid->GetAsBoolean(), w.value);
        }
        f.ds->Post();
    }
    EXPECT_EQ(f.grid->ReadCellValue(2, 1), Variant(Integer(2)));
}

TEST(DBGridEdit, AHeadingHandlerPaintsWithTheHeadingColours)
{
    // Heading brush, heading font and body font get three different colours, so a colour taken
    // from the wrong place shows up in the comparison.
    DBGridOnForm<> f(3);
    f.grid->SetHeadingColor(clYellow);
    f.grid->GetHeadingFont()->SetColor(clMaroon);
    f.grid->GetFont()->SetColor(clNavy);
    f.Bind();
    std::vector<std::pair<TColor, TColor>> heading, body;
    // The row parameter tells the two kinds of cell apart: for a record it is the bookmark, a
    // string, and for a heading it is not. Colours are noted before the handler changes them, so
    // each entry is what the grid had prepared for that cell.
    f.grid->OnPaintCell = [&](TObject*, Integer, const Variant& row, const TRect&, Integer, bool&) {
        TCanvas* canvas = f.grid->GetCanvas();
        (VarIsStr(row) ? body : heading).push_back({canvas->GetBrush()->GetColor(), canvas->GetFont()->GetColor()});
        // A handler that leaves the canvas changed does not change what the grid draws next.
        canvas->GetBrush()->SetColor(clRed);
        canvas->GetFont()->SetColor(clLime);
    };
    f.Snap();
    ASSERT_FALSE(heading.empty());
    ASSERT_FALSE(body.empty());
    for (auto [brush, font] : heading) {
        EXPECT_EQ(brush, clYellow);
        EXPECT_EQ(font, clMaroon);
    }
    for (auto [brush, font] : body) {
        EXPECT_EQ(brush, f.grid->GetColor());
        EXPECT_EQ(font, clNavy);
    }
    // The last cell's handler also left the brush red, so this checks that the grid puts its
    // canvas right after the final cell and not only between cells.
    EXPECT_NE(f.grid->GetCanvas()->GetBrush()->GetColor(), clRed);
}

// A check cell of a Boolean or integer field keeps the field's own values: the grid's
// CheckBoxValues are not given to its editor, and a toggle stores True or 1. A text field
// takes the check-box texts.
TEST(DBGridEdit, ChecksOfBooleanAndIntegerFieldsIgnoreTheCheckBoxTexts)
{
    // Every field starts unchecked, and one toggle has to store True for Paid, 1 for Qty and Yes
    // for Flag. Only Flag, a text field, sees the grid's "Yes|No", where the text before the bar
    // stands for checked.
    struct Case {
        Integer dataCol;
        const char* field;
        const char* stored;
        const char* editorValues;
    } cases[] = {
        {2, "Paid", "True", ""},
        {3, "Qty", "1", ""},
        {4, "Flag", "Yes", "Yes|No"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        DBGridOnForm<> f(-1);
        f.ds->GetFieldDefs()->Add("Code", ftString, 10);
        f.ds->GetFieldDefs()->Add("Paid", ftBoolean);
        f.ds->GetFieldDefs()->Add("Qty", ftInteger);
        f.ds->GetFieldDefs()->Add("Flag", ftString, 5);
        f.ds->CreateDataSet();
        f.ds->AppendRecord({Variant("A"), Variant(false), Variant(Integer(0)), Variant("No")});
        // The second record gives Down somewhere to go, so that pressing it leaves the first
        // record and posts the toggle.
        f.ds->AppendRecord({Variant("B"), Variant(false), Variant(Integer(0)), Variant("No")});
        f.ds->First();
        f.grid->SetGridMode(gmEdit);
        f.grid->SetCheckBoxValues("Yes|No");
        f.Bind();
        for (Integer col = 2; col <= 4; ++col)
            f.grid->DBColAt(col)->SetControlType(ctCheck);
        f.grid->SetFocus();
        plat::test::RunUntilIdle();
        // One Tab fewer than the column number, as the focus starts on column 1: three of them
        // reach Flag in column 4.
        for (Integer k = 1; k < c.dataCol; ++k)
            plat::test::PressKeys("Tab");
        ASSERT_EQ(f.grid->GetCurrentDataCol(), c.dataCol);
        EXPECT_EQ(f.grid->GetCurrentCheckBoxValues(), c.editorValues);
        EXPECT_EQ(f.grid->GetCellCheckState(c.dataCol, 1), 0);
        plat::test::PressKeys("Space");
        plat::test::PressKeys("Down");
        EXPECT_EQ(f.ds->GetState(), dsBrowse);
        // Down moved the dataset to the second record, so it has to return before the stored value
        // is read; the check state is read by display row and shows that the grid agrees.
        f.ds->First();
        EXPECT_EQ(f.ds->FieldByName(c.field)->GetAsString(), c.stored);
        EXPECT_EQ(f.grid->GetCellCheckState(c.dataCol, 1), 1);
    }
}
