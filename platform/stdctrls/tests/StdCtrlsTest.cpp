// The framework's standard controls on a form: edit events, list and combo box
// properties and events, default and cancel buttons, check boxes and radio groups,
// labels.
#include "platform/core/Stream.h"
#include "platform/core/Strings.h"
#include "platform/rtti/Filer.h"
#include "platform/rtti/Modules.h"
#include "platform/rtti/ObjectText.h"
#include "platform/rtti/TypInfo.h"
#include "platform/stdctrls/ComCtrlsListView.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/stdctrls/Menus.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/ui/ActnList.h"
#include "platform/gfx/testing/PictureTest.h"
#include "platform/ui/testing/TestRobot.h"

#include <gtest/gtest.h>

#include <functional>

using namespace plat::test;

namespace {

// The fixture makes the form but does not show it. Each test decides when to call Show, so
// properties can be set before the windows exist and checked again afterwards.
class StdCtrlsTest : public ::testing::Test {
protected:
    PlatformScope platform;
    TForm* form = nullptr;
    void SetUp() override
    {
        form = new TForm(Application);
        form->SetBounds(100, 100, 400, 300);
    }
    template <class C>
    C* Add(TRect bounds)
    {
        auto* c = new C(form);
        c->SetParent(form);
        c->SetBoundsRect(bounds);
        return c;
    }
};

// Writing nil to a control's list gets the list's own assignment error; the list keeps
// its lines.
TEST_F(StdCtrlsTest, NilWrittenToAListIsRefusedAndTheListKept)
{
    auto* memo = Add<TMemo>(Rect(0, 0, 100, 50));
    auto* list = Add<TListBox>(Rect(0, 60, 100, 110));
    auto* combo = Add<TComboBox>(Rect(0, 120, 100, 140));
    auto* group = Add<TRadioGroup>(Rect(110, 0, 200, 100));
    auto* view = Add<TListView>(Rect(110, 110, 200, 200));
    TListItem* item = view->GetItems()->Add();
    // Each case pairs a list with the setter that replaces it. `lines` is fetched once, before the
    // assignment, so the last check reads the very object that was given its line.
    struct Case {
        const char* name;
        TStrings* lines;
        std::function<void(TStrings*)> set;
    };
    const Case cases[] = {
        {"memo", memo->GetLines(), [&](TStrings* v) { memo->SetLines(v); }},
        {"list box", list->GetItems(), [&](TStrings* v) { list->SetItems(v); }},
        {"combo box", combo->GetItems(), [&](TStrings* v) { combo->SetItems(v); }},
        {"radio group", group->GetItems(), [&](TStrings* v) { group->SetItems(v); }},
        {"list item", item->GetSubItems(), [&](TStrings* v) { item->SetSubItems(v); }},
    };
    for (const Case& c : cases) {
        c.lines->Add("kept");
        try {
            // ADD_FAILURE is reached only when the setter returns without throwing. The case name
            // tells which control let the nil through.
            c.set(nullptr);
            ADD_FAILURE() << c.name;
        } catch (const EConvertError& e) {
            // The message ends with the class name of the list, not of the control, which shows
            // that the list itself refused the assignment.
            EXPECT_EQ(e.Message(), "Cannot assign a nil to a " + c.lines->ClassName()) << c.name;
        }
        // The text of a list ends each line with a line break, so the single line "kept" reads
        // back as "kept\r\n".
        EXPECT_EQ(c.lines->GetText(), "kept\r\n") << c.name;
    }
}

TEST_F(StdCtrlsTest, EditChangeFiresAfterTheTextChangedOncePerChange)
{
    auto* edit = Add<TEdit>(Bounds(10, 10, 150, 24));
    std::vector<String> seen;
    // The handler reads the text while the event runs. An event fired too early would record ""
    // and "a" instead of "a" and "ab".
    edit->OnChange = [&](TObject*) { seen.push_back(edit->GetText()); };
    form->Show();
    edit->SetFocus();
    TypeText("ab");
    EXPECT_EQ(seen, (std::vector<String>{"a", "ab"}));
    EXPECT_TRUE(edit->GetModified());
    edit->SetText("xyz");
    // Setting the text from code fires OnChange as typing does, but it also clears the Modified
    // flag that the typing had set.
    EXPECT_EQ(seen.back(), "xyz");
    EXPECT_FALSE(edit->GetModified());
    // Selection properties work on bytes of CP936 text.
    edit->SetText("中文abc");
    // 中 takes bytes 0 and 1, 文 bytes 2 and 3, and "a" byte 4. Start 2 with length 3 therefore
    // selects "文a", and replacing it with "-" leaves "中-bc".
    edit->SetSelStart(2);
    edit->SetSelLength(3);
    EXPECT_EQ(edit->GetSelText(), "文a");
    edit->SetSelText("-");
    EXPECT_EQ(edit->GetText(), "中-bc");
}

TEST_F(StdCtrlsTest, EditPropertiesReachTheWindowAndSurviveRecreation)
{
    auto* edit = Add<TEdit>(Bounds(10, 10, 150, 24));
    // These properties are set while the edit has no window, so they must be kept and handed over
    // when Show makes one.
    edit->SetMaxLength(4);
    edit->SetPasswordChar('#');
    edit->SetText("abc");
    form->Show();
    edit->SetFocus();
    EXPECT_EQ(edit->GetSelLength(), 3);      // AutoSelect on entry
    // The typing replaces the selected "abc", and MaxLength 4 drops the fifth character. Without
    // the selection there would be room for just one more character after "abc".
    TypeText("12345");
    EXPECT_EQ(edit->GetText(), "1234");
    EXPECT_EQ(SendMessage(edit->GetHandle(), EM_GETPASSWORDCHAR, 0, 0), '#');
    // The new window must take over the text and the Modified flag from the old one. GetHandle is
    // called again below, since the old handle is gone.
    edit->SetAlignment(taRightJustify);    // recreates the window
    EXPECT_EQ(edit->GetText(), "1234");
    EXPECT_TRUE(edit->GetModified());
    EXPECT_TRUE(GetWindowLong(edit->GetHandle(), GWL_STYLE) & ES_RIGHT);
    edit->SetReadOnly(true);
    TypeText("x");
    EXPECT_EQ(edit->GetText(), "1234");
}

TEST_F(StdCtrlsTest, MemoLinesWithoutAWindowAgreeWithTheWindow)
{
    // A memo keeps its lines in its text until it has a window; both ways give the same
    // lines for every edit of the list.
    auto* windowed = Add<TMemo>(Bounds(10, 10, 200, 100));
    form->Show();
    // The test is worth something only if the two memos take different paths; if this one had no
    // window either, both would work on the stored text.
    ASSERT_TRUE(windowed->HandleAllocated());
    TMemo plain(nullptr);   // no parent: never a window
    using Op = void (*)(TStrings*);
    // Each edit runs on both memos. The Put entries skip an empty list but the Delete entries do
    // not: there they pass 0 and -1, and both memos must accept that without an exception.
    const std::pair<const char*, Op> ops[] = {
        {"Add", [](TStrings* l) { l->Add("x"); }},
        {"Insert first", [](TStrings* l) { l->Insert(0, "x"); }},
        {"Insert middle", [](TStrings* l) { l->Insert(l->Count() / 2, "x"); }},
        {"Put first", [](TStrings* l) { if (l->Count()) l->Put(0, "y"); }},
        {"Put last", [](TStrings* l) { if (l->Count()) l->Put(l->Count() - 1, "y"); }},
        {"Delete first", [](TStrings* l) { l->Delete(0); }},
        {"Delete last", [](TStrings* l) { l->Delete(l->Count() - 1); }},
    };
    // The lines are read one by one through Count and Get, so the comparison covers how the text
    // is split and not just the text itself.
    auto lines = [](TStrings* l) {
        std::vector<String> v;
        for (Integer i = 0; i < l->Count(); ++i) v.push_back(l->Get(i));
        return v;
    };
    // The starting texts cover the awkward splits: no text, a last line with and without its line
    // break, an empty line in the middle and a lone line break. Six texts and seven edits give 42
    // comparisons.
    for (const char* start : {"", "a", "a\r\n", "a\r\nb", "a\r\n\r\nb\r\n", "\r\n"})
        for (auto& [name, op] : ops) {
            // Both memos are set anew before each edit, so no edit works on what the one before it
            // left.
            windowed->SetText(start);
            plain.SetText(start);
            op(windowed->GetLines());
            op(plain.GetLines());
            EXPECT_EQ(lines(plain.GetLines()), lines(windowed->GetLines())) << name << " on \"" << start << "\"";
        }
    // Reading and editing the lines must not have made a window behind the test's back, or the
    // second half of each comparison would have been the windowed path too.
    EXPECT_FALSE(plain.HandleAllocated());
}

TEST_F(StdCtrlsTest, MemoLinesAndKeys)
{
    auto* memo = Add<TMemo>(Bounds(10, 10, 200, 100));
    memo->GetLines()->Add("first");
    memo->GetLines()->Add("second");
    EXPECT_EQ(memo->GetLines()->GetCount(), 2);
    // Show makes the window, and the two stored lines must arrive in it unchanged.
    form->Show();
    EXPECT_EQ(memo->GetLines()->GetCount(), 2);
    EXPECT_EQ(memo->GetLines()->Get(1), "second");
    memo->GetLines()->Insert(1, "middle");
    memo->GetLines()->Delete(0);
    // Insert gives first, middle, second; deleting index 0 then leaves middle and second, each
    // ended by a line break.
    EXPECT_EQ(memo->GetText(), "middle\r\nsecond\r\n");
    memo->SetFocus();
    memo->SetCaretPos({2, 1});
    EXPECT_EQ(memo->GetCaretPos(), (TPoint{2, 1}));
    PressKey(VK_RETURN);
    EXPECT_EQ(memo->GetLines()->Get(1), "se");
    // Without WantReturns the second Enter must not split a line, so the count stays at the three
    // lines left by the first.
    memo->SetWantReturns(false);
    PressKey(VK_RETURN);
    EXPECT_EQ(memo->GetLines()->GetCount(), 3);   // Enter went to the form
}

TEST_F(StdCtrlsTest, ListBoxItemsSelectionAndOwnerDraw)
{
    auto* list = Add<TListBox>(Bounds(10, 10, 150, 120));
    list->GetItems()->Add("one");
    list->GetItems()->Add("two");
    // No window holds the selection yet, so the list box has to remember index 1 and apply it when
    // Show makes the window.
    list->SetItemIndex(1);          // before the window exists
    form->Show();
    EXPECT_EQ(list->GetItemIndex(), 1);
    list->GetItems()->Add("three");
    EXPECT_EQ(list->GetCount(), 3);
    EXPECT_TRUE(list->GetSelected(1));
    EXPECT_THROW(list->GetSelected(9), EListError);
    Integer clicks = 0;
    list->OnClick = [&](TObject*) { ++clicks; };
    // The click point comes from the item's own rectangle, so the test does not depend on the
    // height of a row in the current font.
    TRect r = list->ItemRect(2);
    Click(list, {r.Left + 5, r.Top + 2});
    EXPECT_EQ(list->GetItemIndex(), 2);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(list->ItemAtPos({r.Left + 5, r.Top + 2}, true), 2);
    // The point lies below the three rows. With true the answer is an existing item or -1; with
    // false it is the position after the last item, here 3.
    EXPECT_EQ(list->ItemAtPos({5, 110}, true), -1);
    EXPECT_EQ(list->ItemAtPos({5, 110}, false), 3);

    list->SetMultiSelect(true);      // recreated, items kept
    EXPECT_EQ(list->GetCount(), 3);
    list->SetSelected(0, true);
    list->SetSelected(2, true);
    EXPECT_EQ(list->GetSelCount(), 2);

    std::vector<std::pair<Integer, TOwnerDrawState>> drawn;
    list->SetMultiSelect(false);
    list->SetStyle(lbOwnerDrawFixed);
    list->SetItemHeight(20);
    // The handler draws nothing and records the index and state of each call, which is all the
    // checks below need.
    list->OnDrawItem = [&](TWinControl*, Integer i, TRect, TOwnerDrawState s) { drawn.push_back({i, s}); };
    list->SetItemIndex(0);
    list->SetFocus();
    list->Repaint();
    // Rows may be drawn more than once, by the focus change as well as by Repaint, so three calls
    // are the least to expect and not the exact number.
    ASSERT_GE(drawn.size(), 3u);
    EXPECT_EQ(list->ItemRect(1).Height(), 20);
    bool sawSelectedFocused = false;
    // Row 0 may also have been drawn before the focus arrived. One record with both states is
    // enough, whatever its position.
    for (auto& [i, s] : drawn)
        if (i == 0 && s.Contains(odSelected) && s.Contains(odFocused)) sawSelectedFocused = true;
    EXPECT_TRUE(sawSelectedFocused);
}

// A list filled beyond its height in one update shows its scroll bar when the update
// ends, as one filled item by item does.
TEST_F(StdCtrlsTest, AListFilledInOneUpdateShowsItsScrollBar)
{
    // The two lists have the same size and get the same twelve lines, one inside an update and one
    // line by line. The second serves as the model for the first.
    auto* quiet = Add<TListBox>(Bounds(10, 10, 150, 70));
    auto* plain = Add<TListBox>(Bounds(200, 10, 150, 70));
    form->Show();
    RunUntilIdle();
    quiet->GetItems()->BeginUpdate();
    for (Integer i = 0; i < 12; ++i) quiet->GetItems()->Add("line " + IntToStr(i));
    quiet->GetItems()->EndUpdate();
    for (Integer i = 0; i < 12; ++i) plain->GetItems()->Add("line " + IntToStr(i));
    RunUntilIdle();
    // This guards the loop below. Without a bar the client area would be 4 pixels narrower than
    // the control, and the loop would run from width - 2 to width - 2, compare nothing and pass.
    ASSERT_LT(quiet->GetClientWidth(), quiet->GetWidth() - 4);
    const Picture a = Snapshot(quiet), b = Snapshot(plain);
    ASSERT_EQ(a.width, b.width);
    // The bar's column, right of the client area.
    Integer differ = 0;
    // The outer 2 pixels on the right belong to the frame and are left out. Each unequal pixel
    // adds 1, so a failure tells how many differ.
    for (Integer y = 0; y < a.height; ++y)
        for (Integer x = quiet->GetClientWidth() + 2; x < a.width - 2; ++x) differ += a.At(x, y) != b.At(x, y);
    EXPECT_EQ(differ, 0);
}

TEST_F(StdCtrlsTest, VirtualListBoxDrawsTextFromOnData)
{
    auto* list = Add<TListBox>(Bounds(10, 10, 150, 120));
    list->SetStyle(lbVirtual);
    std::vector<Integer> asked;
    // A virtual list holds no strings: it asks for the text of a row when it needs it, and `asked`
    // records these requests.
    list->OnData = [&](TWinControl*, Integer i, String& s) {
        asked.push_back(i);
        s = "row " + IntToStr(i);
    };
    // The style must be lbVirtual before the count is set. The last check shows that a list box of
    // the default style answers SetCount with EListError.
    list->SetCount(1000);
    form->Show();
    list->Repaint();
    EXPECT_EQ(list->GetCount(), 1000);
    EXPECT_FALSE(asked.empty());
    // A list 120 pixels high has room for far fewer than 50 rows, so asking for all 1000 would
    // fail here.
    EXPECT_LT(asked.size(), 50u);     // only the visible rows
    EXPECT_THROW(TListBox(nullptr).SetCount(3), EListError);
}

TEST_F(StdCtrlsTest, VirtualListBoxTypeAheadAsksOnDataFind)
{
    static const char* const rows[] = {"apple", "apricot", "banana", "中文", "中国"};
    auto* list = Add<TListBox>(Bounds(10, 10, 150, 120));
    list->SetStyle(lbVirtual);
    list->OnData = [&](TWinControl*, Integer i, String& s) { s = rows[i]; };
    std::vector<String> asked;
    // The handler answers with the first row that begins with the search text, or -1: "ap" finds
    // row 0, "apr" row 1. Both returns are of type Integer, as the lambda's deduced return type
    // requires.
    list->OnDataFind = [&](TWinControl*, String find) {
        asked.push_back(find);
        for (Integer i = 0; i < 5; ++i)
            if (String(rows[i]).compare(0, find.size(), find) == 0) return i;
        return Integer(-1);
    };
    Integer clicks = 0;
    list->OnClick = [&](TObject*) { ++clicks; };
    list->SetCount(5);
    form->Show();
    list->SetFocus();

    TypeText("apr");                       // quick typing extends one search
    EXPECT_EQ(asked, (std::vector<String>{"a", "ap", "apr"}));
    EXPECT_EQ(list->GetItemIndex(), 1);
    // Each key that finds a row counts as a click, even "ap", which finds row 0 again, so three
    // keys give three clicks.
    EXPECT_EQ(clicks, 3);
    PressKey(VK_BACK);                     // Backspace shortens the search
    EXPECT_EQ(asked.back(), "ap");
    EXPECT_EQ(list->GetItemIndex(), 0);

    // The test clock is moved on instead of waiting. Without this, "b" would extend the search
    // "ap" left by Backspace to "apb" and find nothing.
    plat::test::Advance(600);         // a pause starts a new search
    TypeText("b");
    EXPECT_EQ(asked.back(), "b");
    EXPECT_EQ(list->GetItemIndex(), 2);

    plat::test::Advance(600);
    TypeText("x");                         // no match leaves the selection alone
    // The handler was asked and answered -1, so row 2 stays selected because of the failed search
    // and not because the key was ignored.
    EXPECT_EQ(asked.back(), "x");
    EXPECT_EQ(list->GetItemIndex(), 2);

    plat::test::Advance(600);         // a double-byte character is searched whole
    asked.clear();
    // Each of these characters has two bytes in CP936. The list must hold the first byte until the
    // second comes: the two requests are for whole characters, and they find rows 3 and 4.
    TypeText("中国");
    EXPECT_EQ(asked, (std::vector<String>{"中", "中国"}));
    EXPECT_EQ(list->GetItemIndex(), 4);

    plat::test::Advance(600);
    // With AutoComplete off the key must not reach OnDataFind, although "a" would find row 0; the
    // selection stays on row 4.
    list->SetAutoComplete(false);
    asked.clear();
    TypeText("a");
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(list->GetItemIndex(), 4);
}

TEST_F(StdCtrlsTest, ComboBoxEventsOnPickAndTyping)
{
    auto* combo = Add<TComboBox>(Bounds(10, 10, 150, 24));
    combo->SetStyle(csDropDownList);
    for (const char* s : {"Com1", "Com2", "Com3"}) combo->GetItems()->Add(s);
    std::vector<String> events;
    // The change entry includes the text read during the event, so it also proves that the pick
    // was already in place when OnChange ran.
    combo->OnChange = [&](TObject*) { events.push_back("change " + combo->GetText()); };
    combo->OnClick = [&](TObject*) { events.push_back("click"); };
    combo->OnDropDown = [&](TObject*) { events.push_back("dropdown"); };
    combo->OnCloseUp = [&](TObject*) { events.push_back("closeup"); };
    form->Show();
    combo->SetFocus();
    PressKeys("F4");
    EXPECT_TRUE(combo->GetDroppedDown());
    PressKey(VK_DOWN);
    PressKey(VK_RETURN);
    EXPECT_FALSE(combo->GetDroppedDown());
    EXPECT_EQ(combo->GetItemIndex(), 0);
    EXPECT_EQ(combo->GetText(), "Com1");
    // Moving to an item and confirming it with Enter gives one click and one change for the whole
    // pick, not one for each key, and the list reports its closing last.
    EXPECT_EQ(events, (std::vector<String>{"dropdown", "click", "change Com1", "closeup"}));

    // OnSelect takes the place of OnChange for a pick.
    events.clear();
    combo->OnSelect = [&](TObject*) { events.push_back("select"); };
    // The list is closed now, so Down moves the selection straight from item 0 to item 1. OnChange
    // is still assigned, yet it must not add an entry.
    PressKey(VK_DOWN);
    EXPECT_EQ(events, (std::vector<String>{"click", "select"}));
    combo->SetItemIndex(2);
    EXPECT_EQ(combo->GetText(), "Com3");
    EXPECT_EQ(events.size(), 2u);      // setting ItemIndex fires nothing
}

// Emptying a combo box's list leaves the text of its edit field alone (the list is filled
// anew under what was typed); a drop-down list has no text but its selection, which goes.
TEST_F(StdCtrlsTest, ComboBoxItemsClearKeepsTheTextOfItsEditField)
{
    struct Case {
        TComboBoxStyle style;
        bool shown;
        const char* text;   // set, then the items cleared
        const char* kept;
    } cases[] = {
        {csDropDown, true, "KVDEMO", "KVDEMO"},       {csSimple, true, "KVDEMO", "KVDEMO"},
        {csDropDown, false, "KVDEMO", "KVDEMO"},      {csDropDown, true, "typed", "typed"},
        {csDropDownList, true, "KVDEMO", ""},
    };
    for (const Case& c : cases) {
        // The checks run once per case on the same lines, so the trace is what tells which style
        // and text failed.
        SCOPED_TRACE(std::to_string(c.style) + (c.shown ? " shown " : " ") + c.text);
        auto* combo = Add<TComboBox>(Bounds(10, 10, 150, 24));
        combo->SetStyle(c.style);
        for (const char* s : {"KVDEMO", "KVSHOP"}) combo->GetItems()->Add(s);
        if (c.shown) {
            form->Show();
            combo->SetFocus();
        }
        // "KVDEMO" is also an item and "typed" is not, so the edit field must keep its text
        // whether or not an item matched. In a drop-down list the text selects the matching item,
        // and clearing the items takes both away.
        combo->SetText(c.text);
        combo->GetItems()->Clear();
        EXPECT_EQ(combo->GetItems()->GetCount(), 0);
        EXPECT_EQ(combo->GetText(), c.kept);
        EXPECT_EQ(combo->GetItemIndex(), -1);
        // The combo box is deleted at the end of its round, so the next one is made alone at the
        // same place.
        delete combo;
    }
}

// A text given before the window exists is the text the window shows and answers, for
// any list the combo box holds; a drop-down list shows its text only where an item has it.
TEST_F(StdCtrlsTest, ComboBoxKeepsItsTextWhenItsWindowIsMade)
{
    // The item lists are empty, contain the text or lack it. An edit field shows "ComboBox1" in
    // all three situations; the drop-down list shows it only when an item has it.
    struct Case {
        TComboBoxStyle style;
        std::vector<const char*> items;
        const char* shown;
    } cases[] = {
        {csDropDown, {}, "ComboBox1"},
        {csDropDown, {"Cash", "ComboBox1"}, "ComboBox1"},
        {csDropDown, {"Cash", "Card"}, "ComboBox1"},
        {csSimple, {}, "ComboBox1"},
        {csSimple, {"Cash", "Card"}, "ComboBox1"},
        {csDropDownList, {"Cash", "ComboBox1"}, "ComboBox1"},
        {csDropDownList, {"Cash", "Card"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.style) + " with " + std::to_string(c.items.size()) + " items");
        // Each case has a form of its own that owns the combo box, so both are gone at the end of
        // the round.
        TForm owner(Application);
        auto* combo = new TComboBox(&owner);
        combo->SetStyle(c.style);
        for (const char* s : c.items) combo->GetItems()->Add(s);
        // The text is set while the combo box has no parent, and so no window that could hold it.
        combo->SetText("ComboBox1");
        combo->SetParent(&owner);
        EXPECT_FALSE(combo->HandleAllocated());
        // HandleNeeded makes the window without showing the form. The text is checked here and
        // again after Show, so a loss at either step is noticed.
        combo->HandleNeeded();
        EXPECT_EQ(combo->GetText(), c.shown);
        owner.Show();
        EXPECT_EQ(combo->GetText(), c.shown);
    }
}

TEST_F(StdCtrlsTest, ComboBoxAutoCompleteAndComboWndProcHook)
{
    // This combo box overrides ComboWndProc, which sees the messages of the windows inside the
    // combo box before they are handled. The message goes on only if the override calls the
    // inherited method.
    struct Filtered : TComboBox {
        using TComboBox::TComboBox;
        std::vector<UINT> seen;
        void ComboWndProc(TMessage& m, HWND wnd, WNDPROC proc) override
        {
            // The character is recorded before the filter, so the test can tell that "q" arrived
            // and was dropped, not that it was never sent.
            if (m.Msg == WM_CHAR) seen.push_back(UINT(m.WParam));
            if (m.Msg == WM_CHAR && m.WParam == 'q') return;   // filtered out
            TComboBox::ComboWndProc(m, wnd, proc);
        }
    };
    auto* combo = new Filtered(form);
    combo->SetParent(form);
    combo->SetBounds(10, 10, 150, 24);
    for (const char* s : {"Apple", "Apricot", "Banana"}) combo->GetItems()->Add(s);
    form->Show();
    combo->SetFocus();
    TypeText("apr");
    EXPECT_EQ(combo->GetText(), "Apricot");
    // The completion puts in the rest of the item and selects it: after "apr" the selection starts
    // at 3 and covers the 4 characters "icot", so the next key typed replaces them.
    EXPECT_EQ(combo->GetSelStart(), 3);
    EXPECT_EQ(combo->GetSelLength(), 4);
    combo->SetText("");
    TypeText("q");
    EXPECT_EQ(combo->GetText(), "");
    EXPECT_EQ(combo->seen.back(), UINT('q'));
    combo->SetAutoComplete(false);
    // With AutoComplete off the text stays "ap", though two items begin with it.
    TypeText("ap");
    EXPECT_EQ(combo->GetText(), "ap");
    EXPECT_TRUE(combo->Focused());
}

// A dialog with a default button, a cancel button and a plain one. The plain button keeps the
// modal result mrNone, so its click is counted but does not end the dialog.
class DialogForm : public TForm {
public:
    explicit DialogForm(TComponent* owner) : TForm(owner)
    {
        SetBounds(200, 200, 300, 150);
        edit = new TEdit(this);
        edit->SetParent(this);
        edit->SetBounds(10, 10, 100, 24);
        ok = new TButton(this);
        ok->SetParent(this);
        ok->SetBounds(10, 50, 75, 25);
        ok->SetDefault(true);
        ok->SetModalResult(mrOk);
        cancel = new TButton(this);
        cancel->SetParent(this);
        cancel->SetBounds(100, 50, 75, 25);
        cancel->SetCancel(true);
        cancel->SetModalResult(mrCancel);
        other = new TButton(this);
        other->SetParent(this);
        other->SetBounds(190, 50, 75, 25);
        other->OnClick = [this](TObject*) { ++otherClicks; };
    }
    TEdit* edit;
    TButton *ok, *cancel, *other;
    Integer otherClicks = 0;
};

TEST_F(StdCtrlsTest, EnterClicksTheDefaultButtonUnlessAnotherButtonHasTheFocus)
{
    auto* dlg = new DialogForm(Application);
    Integer result = -1;
    // The answer has to be set up before ShowModal, which does not return until the form closes;
    // the callback runs while the dialog is open.
    AnswerNextDialog([&](TCustomForm*) {
        dlg->edit->SetFocus();
        PressKey(VK_RETURN);
    });
    result = dlg->ShowModal();
    EXPECT_EQ(result, mrOk);

    // The same form is shown a second time, so the mrOk of the first round must not end or answer
    // the new one.
    AnswerNextDialog([&](TCustomForm*) { PressKey(VK_ESCAPE); });
    EXPECT_EQ(dlg->ShowModal(), mrCancel);

    // Another button with the focus takes Enter itself (a click that writes 0).
    AnswerNextDialog([&](TCustomForm* f) {
        dlg->other->SetFocus();
        PressKey(VK_RETURN);
        EXPECT_EQ(dlg->otherClicks, 1);
        EXPECT_EQ(f->GetModalResult(), mrNone);
        // The click on the plain button wrote mrNone, which leaves the dialog open. The callback
        // has to write a result of its own, or ShowModal would not return.
        f->SetModalResult(mrAbort);
    });
    EXPECT_EQ(dlg->ShowModal(), mrAbort);
    delete dlg;
}

// Enter in a one-line edit beeps unless something takes the key first: a default button,
// or an OnKeyPress handler that clears it. A memo takes it as a new line.
TEST_F(StdCtrlsTest, EnterInAOneLineEditBeepsWhenNothingTakesIt)
{
    auto* edit = Add<TEdit>(Bounds(10, 10, 150, 24));
    auto* memo = Add<TMemo>(Bounds(10, 40, 150, 60));
    auto* ok = Add<TButton>(Bounds(10, 110, 75, 25));
    form->Show();
    // The cases run one after another on the same three controls; each states who has the focus,
    // who might take Enter, and how many beeps must follow.
    struct Case {
        const char* what;
        TWinControl* focused;
        bool defaultButton;
        bool keyCleared;
        Integer beeps;
    };
    const Case cases[] = {
        {"edit alone", edit, false, false, 1},
        {"edit whose OnKeyPress clears the key", edit, false, true, 0},
        {"edit on a form with a default button", edit, true, false, 0},
        {"memo", memo, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The recorded beeps are cleared first, so each case counts its own and not those of the
        // cases before it.
        plat::ClearRecorded();
        ok->SetDefault(c.defaultButton);
        // The default button and the handler are set in every round, which also undoes the
        // previous case. Setting the key to 0 drops it before the edit can beep.
        edit->OnKeyPress = c.keyCleared ? TKeyPressEvent([](TObject*, char& key) {
            if (key == '\r') key = 0;
        })
                                        : TKeyPressEvent();
        c.focused->SetFocus();
        PressKey(VK_RETURN);
        EXPECT_EQ(BeepCount(), c.beeps);
    }
    // One case sent Enter to the memo, so its text is exactly one line break. A second break would
    // mean that it received a key meant for the edit.
    EXPECT_EQ(memo->GetText(), "\r\n");
}

// Alt+F4 closes a modal form (as Cancel) from any of its controls, edits included.
TEST_F(StdCtrlsTest, AltF4CancelsAModalFormWhicheverControlHasTheFocus)
{
    auto* edit = Add<TEdit>(Bounds(10, 10, 150, 24));
    auto* combo = Add<TComboBox>(Bounds(10, 40, 150, 24));
    auto* list = Add<TListBox>(Bounds(10, 70, 150, 80));
    auto* button = Add<TButton>(Bounds(10, 160, 75, 25));
    // The form is shown modally once per control. Closing it as Cancel must leave it and its
    // controls alive, since the next round uses them again.
    for (TWinControl* focused : std::vector<TWinControl*>{edit, combo, list, button}) {
        SCOPED_TRACE(focused->ClassName());
        AnswerNextDialog([&](TCustomForm*) {
            // The focus is set inside the callback, when the dialog is already open and its
            // controls can take it.
            focused->SetFocus();
            PressKeys("Alt+F4");
        });
        EXPECT_EQ(form->ShowModal(), mrCancel);
    }
}

// Containers that draw frames along their edges draw them again when they grow, though
// their windows leave whole repaints to them: a grown one looks like one made that size.
TEST_F(StdCtrlsTest, AGrownGroupBoxOrPanelLooksLikeOneMadeAtThatSize)
{
    auto* grown = Add<TGroupBox>(Bounds(10, 10, 100, 60));
    auto* made = Add<TGroupBox>(Bounds(10, 100, 140, 80));
    auto* grownPanel = Add<TPanel>(Bounds(200, 10, 100, 60));
    auto* madePanel = Add<TPanel>(Bounds(200, 100, 140, 80));
    for (TCustomControl* c : std::vector<TCustomControl*>{grown, made, grownPanel, madePanel}) c->SetCaption("Pago");
    form->Show();
    // The small controls must be painted at 100 by 60 before they grow. Otherwise the new size
    // would be their first painting, and an old frame left inside could not show up.
    RunUntilIdle();
    grown->SetBounds(10, 10, 140, 80);
    grownPanel->SetBounds(200, 10, 140, 80);
    // The grown and the made control now have the same size, 140 by 80, so their pictures can be
    // compared pixel by pixel.
    EXPECT_TRUE(Snapshot(grown).px == Snapshot(made).px);
    EXPECT_TRUE(Snapshot(grownPanel).px == Snapshot(madePanel).px);
}

// This test needs neither a form nor a window, as it only reads type information of the classes;
// so it does without the fixture.
TEST(StdCtrlsTypes, ModalResultsAndShortCutsArePublishedWithTheirNamedTypes)
{
    struct Case { TClass cls; const char* property; PTypeInfo type; };
    const Case cases[] = {
        {TButton::StaticClass(), "ModalResult", plat::ModalResultTypeInfo()},
        {TMenuItem::StaticClass(), "ShortCut", plat::ShortCutTypeInfo()},
        {TCustomAction::StaticClass(), "ShortCut", plat::ShortCutTypeInfo()},
    };
    for (const Case& c : cases) {
        PPropInfo prop = GetPropInfo(c.cls, c.property);
        // An unknown property gives a null pointer, so the test must stop here before PropType is
        // read.
        ASSERT_NE(prop, nullptr) << c.property;
        // The pointers are compared, so the property must use that very type information and not a
        // second one with the same name. The names themselves are checked below.
        EXPECT_EQ(prop->PropType, c.type) << c.property;
    }
    EXPECT_EQ(plat::ModalResultTypeInfo()->Name, "TModalResult");
    EXPECT_EQ(plat::ShortCutTypeInfo()->Name, "TShortCut");
}

TEST_F(StdCtrlsTest, AButtonClickWritesItsModalResultEvenZero)
{
    auto* b = Add<TButton>(Bounds(10, 10, 75, 25));
    form->Show();
    // The result is set to mrYes first, so that the mrNone found after the click must have been
    // written by it. The button has no modal result of its own yet.
    form->SetModalResult(mrYes);
    Click(b);
    EXPECT_EQ(form->GetModalResult(), mrNone);
    b->SetModalResult(mrRetry);
    // BM_CLICK must write the result just as the mouse click did.
    SendMessage(b->GetHandle(), BM_CLICK, 0, 0);
    EXPECT_EQ(form->GetModalResult(), mrRetry);
}

TEST_F(StdCtrlsTest, CheckBoxStatesAndRadioGroups)
{
    auto* check = Add<TCheckBox>(Bounds(10, 10, 120, 20));
    Integer clicks = 0;
    check->OnClick = [&](TObject*) { ++clicks; };
    form->Show();
    Click(check);
    EXPECT_TRUE(check->GetChecked());
    EXPECT_EQ(SendMessage(check->GetHandle(), BM_GETCHECK, 0, 0), BST_CHECKED);
    check->SetAllowGrayed(true);
    // With grayed allowed, clicks go from checked to unchecked and then to grayed.
    Click(check);
    EXPECT_EQ(check->GetState(), cbUnchecked);
    Click(check);
    EXPECT_EQ(check->GetState(), cbGrayed);
    EXPECT_EQ(SendMessage(check->GetHandle(), BM_GETCHECK, 0, 0), BST_INDETERMINATE);
    check->SetChecked(false);          // a programmatic change clicks too
    // Three mouse clicks and one change from code make four. SetChecked on the box itself fires
    // OnClick, unlike a check that comes from its action.
    EXPECT_EQ(clicks, 4);

    auto* r1 = Add<TRadioButton>(Bounds(10, 40, 120, 20));
    auto* r2 = Add<TRadioButton>(Bounds(10, 60, 120, 20));
    auto* panel = Add<TGroupBox>(Bounds(150, 40, 150, 80));
    // This button is made by hand because Add would make the form its parent. The form still owns
    // it; only the group it belongs to differs.
    auto* r3 = new TRadioButton(form);
    r3->SetParent(panel);
    r3->SetBounds(10, 20, 100, 20);
    r3->SetChecked(true);
    Click(r1);
    EXPECT_TRUE(r1->GetChecked());
    Click(r2);
    EXPECT_TRUE(r2->GetChecked());
    EXPECT_FALSE(r1->GetChecked());
    EXPECT_TRUE(r3->GetChecked());      // another parent, another group
    // The window is asked as well, so a radio button that changed its property but not the mark on
    // the screen would be noticed.
    EXPECT_EQ(SendMessage(r1->GetHandle(), BM_GETCHECK, 0, 0), BST_UNCHECKED);
}

// A check box linked to an action that checks itself: a click turns both over, and the
// action's Checked reaches the box without a click of its own.
TEST_F(StdCtrlsTest, ACheckBoxAndItsActionKeepTheSameCheck)
{
    auto* action = new TAction(form);
    action->SetCaption("Imprimir ticket");
    action->SetAutoCheck(true);
    action->SetChecked(true);
    Integer executed = 0, clicks = 0;
    action->OnExecute = TNotifyEvent([&](TObject*) { ++executed; });
    auto* box = Add<TCheckBox>(Bounds(10, 10, 150, 20));
    // Linking copies the action's caption and check to the box, which had neither, and must not
    // run the action.
    box->SetAction(action);
    form->Show();
    EXPECT_EQ(box->GetCaption(), "Imprimir ticket");
    EXPECT_TRUE(box->GetChecked());
    EXPECT_EQ(executed, 0);   // taking the action's state is no click
    Click(box);
    // One click must turn the check over once. If the box changed itself and the action then
    // changed it again, both would be back at checked.
    EXPECT_FALSE(box->GetChecked());
    EXPECT_FALSE(action->GetChecked());
    EXPECT_EQ(executed, 1);
    action->SetChecked(true);
    EXPECT_TRUE(box->GetChecked());
    EXPECT_EQ(executed, 1);
    // OnClick is assigned only now, so the count covers just the change that comes from the
    // action.
    box->OnClick = TNotifyEvent([&](TObject*) { ++clicks; });
    action->SetChecked(false);
    EXPECT_FALSE(box->GetChecked());
    EXPECT_EQ(clicks, 0);
}

// Actions read with a form join their action list and the controls that name them take
// what they still show by default; an action's shortcut runs it from any control of the
// form while it is enabled, and otherwise the key reaches the control.
TEST_F(StdCtrlsTest, ActionsReadWithAFormLinkTheirControlsAndAnswerTheirShortCuts)
{
    // The form is given as text, in which the shortcut is a plain number: 123 is the key code
    // VK_F12 with no modifier. Each control names its action; OtherButton also has a caption that
    // the action must not replace.
    TStringStream text("object DlgPay: TForm\n"
                       "  object Actions: TActionList\n"
                       "    object PayAction: TAction\n"
                       "      Caption = 'Cobrar'\n"
                       "      Hint = 'Cobrar la venta'\n"
                       "      ShortCut = 123\n"
                       "    end\n"
                       "    object PrintAction: TAction\n"
                       "      AutoCheck = True\n"
                       "      Caption = 'Imprimir ticket'\n"
                       "      Checked = True\n"
                       "    end\n"
                       "  end\n"
                       "  object PayButton: TButton\n"
                       "    Action = PayAction\n"
                       "  end\n"
                       "  object OtherButton: TButton\n"
                       "    Action = PayAction\n"
                       "    Caption = 'Pagar'\n"
                       "  end\n"
                       "  object PrintBox: TCheckBox\n"
                       "    Action = PrintAction\n"
                       "  end\n"
                       "  object Code: TEdit\n"
                       "  end\n"
                       "end\n");
    TMemoryStream binary;
    ObjectTextToBinary(&text, &binary);
    // Writing leaves the stream at its end, so it must go back to the start before the form is
    // read from it.
    binary.SetPosition(0);
    ReadComponent(&binary, form);
    // The form finds the actions by name because it owns them, though their parent is the action
    // list. A cast gives null for a missing component or another class, and the assertion below
    // stops the test then.
    auto* list = dynamic_cast<TActionList*>(form->FindComponent("Actions"));
    auto* pay = dynamic_cast<TAction*>(form->FindComponent("PayAction"));
    auto* payButton = dynamic_cast<TButton*>(form->FindComponent("PayButton"));
    auto* other = dynamic_cast<TButton*>(form->FindComponent("OtherButton"));
    auto* box = dynamic_cast<TCheckBox*>(form->FindComponent("PrintBox"));
    auto* code = dynamic_cast<TEdit*>(form->FindComponent("Code"));
    ASSERT_TRUE(list && pay && payButton && other && box && code);
    ASSERT_EQ(list->GetActionCount(), 2);
    EXPECT_EQ(list->GetActions(0), pay);
    EXPECT_EQ(pay->GetParentComponent(), list);
    EXPECT_EQ(payButton->GetAction(), pay);
    EXPECT_EQ(payButton->GetCaption(), "Cobrar");
    EXPECT_EQ(payButton->GetHint(), "Cobrar la venta");
    EXPECT_EQ(other->GetCaption(), "Pagar");   // a caption of its own stays
    EXPECT_EQ(box->GetCaption(), "Imprimir ticket");
    EXPECT_TRUE(box->GetChecked());

    Integer paid = 0, keysAtTheEdit = 0;
    bool open = true;
    pay->OnExecute = TNotifyEvent([&](TObject*) { ++paid; });
    // OnUpdate makes the action's Enabled follow `open`. Nothing else in the test disables it, so
    // it must run before the shortcut is judged.
    pay->OnUpdate = TNotifyEvent([&](TObject*) { pay->SetEnabled(open); });
    code->OnKeyDown = TKeyEvent([&](TObject*, Word& key, TShiftState) {
        // The key code leaves out the modifiers, so F12 and Ctrl+F12 both count here.
        if (key == VK_F12) ++keysAtTheEdit;
    });
    form->Show();
    code->SetFocus();
    PressKey(VK_F12);
    EXPECT_EQ(paid, 1);
    // The shortcut is served before the focused edit sees the key: the action has run once, and
    // the edit has counted nothing.
    EXPECT_EQ(keysAtTheEdit, 0);
    PressKeys("Ctrl+F12");   // another shortcut: the edit has it
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(keysAtTheEdit, 1);
    // The next F12 finds the action disabled, so it is not run and the key goes on to the edit,
    // whose count rises from 1 to 2. The linked button is disabled as well.
    open = false;
    PressKey(VK_F12);
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(keysAtTheEdit, 2);
    EXPECT_FALSE(payButton->GetEnabled());
}

TEST_F(StdCtrlsTest, LabelSizesToItsTextAndFocusesItsControlOnTheAccelerator)
{
    auto* label = Add<TLabel>(Bounds(10, 10, 10, 10));
    auto* edit = Add<TEdit>(Bounds(10, 40, 100, 24));
    auto* other = Add<TEdit>(Bounds(10, 80, 100, 24));
    label->SetCaption("&Name:");
    // The label starts at 10 by 10 and must have grown to fit its text; the limits are loose, so
    // they do not depend on the exact font.
    EXPECT_GT(label->GetWidth(), 20);
    EXPECT_GT(label->GetHeight(), 8);
    Integer w = label->GetWidth();
    label->SetCaption("&Name: longer");
    EXPECT_GT(label->GetWidth(), w);
    label->SetFocusControl(edit);
    form->Show();
    // The focus goes to the other edit first. Otherwise the edit linked to the label might already
    // have it, and Alt+N would prove nothing.
    other->SetFocus();
    PressKeys("Alt+N");
    EXPECT_TRUE(edit->Focused());
    // The label must drop its link when the edit is deleted, or it would hold a pointer to a freed
    // control.
    delete edit;
    EXPECT_EQ(label->GetFocusControl(), nullptr);
}

} // namespace

namespace {

TEST_F(StdCtrlsTest, PublishedPropertiesReachTheControls)
{
    TClass cls = GetClass("TComboBox");
    ASSERT_NE(cls, nullptr);
    auto* edit = Add<TEdit>(Bounds(10, 10, 100, 24));
    // These values are set by property name, as when a form is read, and checked through the
    // ordinary getters. An enumerated value is given by its name too.
    SetOrdProp(edit, "MaxLength", 5);
    SetEnumProp(edit, "CharCase", "ecUpperCase");
    SetStrProp(edit, "Text", "abc");
    EXPECT_EQ(edit->GetMaxLength(), 5);
    EXPECT_EQ(edit->GetCharCase(), ecUpperCase);
    EXPECT_EQ(GetStrProp(edit, "Text"), "abc");
    auto* list = Add<TListBox>(Bounds(10, 40, 100, 60));
    // GetObjectProp returns the list as a plain object, so the cast relies on Items being a
    // TStrings. The line added through it must show up in the list box itself.
    static_cast<TStrings*>(GetObjectProp(list, "Items"))->Add("x");
    EXPECT_EQ(list->GetCount(), 1);
    EXPECT_EQ(GetEnumProp(list, "Style"), "lbStandard");
}

} // namespace

namespace {

TEST_F(StdCtrlsTest, OwnerDrawnListsOnOneFormEachGetTheirOwnItemHeight)
{
    // The windows ask their parent for item heights while they are made; each answer
    // must come from the control that asks.
    auto* list1 = Add<TListBox>(Bounds(10, 10, 100, 100));
    auto* list2 = Add<TListBox>(Bounds(120, 10, 100, 100));
    auto* combo1 = Add<TComboBox>(Bounds(10, 120, 100, 24));
    auto* combo2 = Add<TComboBox>(Bounds(120, 120, 100, 24));
    // The four heights 17, 31, 19 and 27 are all different, so an answer from the wrong control
    // shows up as the wrong number.
    list1->SetStyle(lbOwnerDrawFixed);
    list1->SetItemHeight(17);
    list2->SetStyle(lbOwnerDrawFixed);
    list2->SetItemHeight(31);
    combo1->SetStyle(csOwnerDrawFixed);
    combo1->SetItemHeight(19);
    combo2->SetStyle(csOwnerDrawFixed);
    combo2->SetItemHeight(27);
    // Show makes the four windows under one parent, which is the moment the heights are asked for.
    form->Show();
    EXPECT_EQ(SendMessage(list1->GetHandle(), LB_GETITEMHEIGHT, 0, 0), 17);
    EXPECT_EQ(SendMessage(list2->GetHandle(), LB_GETITEMHEIGHT, 0, 0), 31);
    EXPECT_EQ(SendMessage(combo1->GetHandle(), CB_GETITEMHEIGHT, 0, 0), 19);
    EXPECT_EQ(SendMessage(combo2->GetHandle(), CB_GETITEMHEIGHT, 0, 0), 27);
    EXPECT_EQ(SendMessage(combo2->GetHandle(), CB_GETITEMHEIGHT, WPARAM(-1), 0), 27);   // the selection field
}

TEST_F(StdCtrlsTest, OwnerDrawnComboDrawsItsFieldAndSizesItsList)
{
    auto* combo = Add<TComboBox>(Bounds(10, 10, 150, 24));
    combo->SetStyle(csOwnerDrawFixed);
    combo->SetItemHeight(20);
    combo->SetDropDownCount(3);
    for (const char* s : {"a", "b", "c", "d", "e"}) combo->GetItems()->Add(s);
    std::vector<std::pair<Integer, TOwnerDrawState>> drawn;
    combo->OnDrawItem = [&](TWinControl*, Integer i, TRect, TOwnerDrawState s) { drawn.push_back({i, s}); };
    combo->SetItemIndex(1);
    form->Show();
    combo->SetFocus();
    // Showing the form and taking the focus may already have drawn rows; clearing the records
    // leaves only what Repaint causes.
    drawn.clear();
    combo->Repaint();
    ASSERT_FALSE(drawn.empty());
    // The list is closed, so the last drawing is of the selection field. It carries the index of
    // the selected item, 1, and the state that marks the field.
    EXPECT_EQ(drawn.back().first, 1);
    EXPECT_TRUE(drawn.back().second.Contains(odComboBoxEdit));
    EXPECT_TRUE(drawn.back().second.Contains(odFocused));
    combo->SetDroppedDown(true);
    RECT r;
    GetWindowRect(combo->GetListHandle(), &r);
    // The list has five items but room for three: 3 rows of 20 plus 2 pixels for the border make
    // 62. The list is a window of its own, so its rectangle is measured directly.
    EXPECT_EQ(r.Bottom - r.Top, 3 * 20 + 2);      // DropDownCount rows
    EXPECT_EQ(combo->GetItemHeight(), 20);
    combo->SetDroppedDown(false);
}

} // namespace

namespace {

TEST_F(StdCtrlsTest, SortedListsKeepTheirItemsInOrderBeforeAndAfterTheWindowExists)
{
    auto* list = Add<TListBox>(Bounds(10, 10, 100, 80));
    list->SetSorted(true);
    // The items are added out of order on purpose, before the window exists and again after it.
    // "mango" must land between the two items already there.
    list->GetItems()->Add("pear");
    list->GetItems()->Add("Apple");
    auto* combo = Add<TComboBox>(Bounds(120, 10, 100, 24));
    combo->SetSorted(true);
    combo->GetItems()->Add("b");
    combo->GetItems()->Add("A");
    form->Show();
    list->GetItems()->Add("mango");
    combo->GetItems()->Add("c");
    EXPECT_EQ(list->GetItems()->GetCommaText(), "Apple,mango,pear");
    EXPECT_EQ(combo->GetItems()->GetCommaText(), "A,b,c");
    // The search ignores case: "MANGO" finds "mango" at its sorted position 1.
    EXPECT_EQ(list->GetItems()->IndexOf("MANGO"), 1);
}

TEST_F(StdCtrlsTest, ScrollBarReportsScrollsAndChanges)
{
    auto* bar = Add<TScrollBar>(Bounds(10, 10, 200, 17));
    bar->SetParams(10, 0, 50);
    bar->SetLargeChange(20);
    std::vector<std::pair<TScrollCode, Integer>> scrolls;
    Integer changes = 0;
    // Each scroll is recorded with the position it proposes, while OnChange only counts; the two
    // are compared below.
    bar->OnScroll = [&](TObject*, TScrollCode code, Integer& pos) { scrolls.push_back({code, pos}); };
    bar->OnChange = [&](TObject*) { ++changes; };
    form->Show();
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    GetScrollInfo(bar->GetHandle(), SB_CTL, &si);
    EXPECT_EQ(si.nPos, 10);
    EXPECT_EQ(si.nMax, 50);
    // The arrow moves by one, from 10 to 11. The next click lands in the track and moves by
    // LargeChange, from 11 to 31, and End goes to the maximum, 50.
    Click(bar, {bar->GetWidth() - 5, 8});       // the right arrow
    EXPECT_EQ(bar->GetPosition(), 11);
    Click(bar, {bar->GetWidth() - 30, 8});      // the track right of the thumb: a page
    EXPECT_EQ(bar->GetPosition(), 31);
    bar->SetFocus();
    PressKey(VK_END);
    EXPECT_EQ(bar->GetPosition(), 50);
    ASSERT_GE(scrolls.size(), 3u);
    EXPECT_EQ(scrolls[0], std::make_pair(scLineDown, 11));
    // A click ends with its own scEndScroll, which moves nothing. The three changes are the arrow,
    // the page and End.
    EXPECT_EQ(scrolls[1].first, scEndScroll);
    EXPECT_EQ(changes, 3);
    // A maximum of 5 below a minimum of 10 is refused with an exception.
    EXPECT_THROW(bar->SetParams(0, 10, 5), EInvalidOperation);
}

TEST_F(StdCtrlsTest, StaticTextSizesToItsCaption)
{
    auto* text = Add<TStaticText>(Bounds(10, 10, 5, 5));
    text->SetCaption("Total:");
    Integer w = text->GetWidth();
    EXPECT_GT(w, 20);
    text->SetBorderStyle(sbsSunken);
    // The sunken border adds one pixel on each side, so the control grows by 2 to keep the same
    // room for its text.
    EXPECT_EQ(text->GetWidth(), w + 2);
    form->Show();
    EXPECT_TRUE(GetWindowLong(text->GetHandle(), GWL_STYLE) & SS_SUNKEN);
    EXPECT_EQ(text->GetText(), "Total:");
}

// The libraries this program links start after the ones they link themselves (the
// window layer and the standard controls use the devices), and stop in reverse.
TEST(StdCtrlsModules, EveryLibraryStartsAfterTheLibrariesItLinks)
{
    std::vector<std::string> started;
    // The names are copied into strings so that the comparison is by content and not by pointer.
    for (const char* name : plat::StartedModules()) started.push_back(name);
    // The whole order is fixed here, so a library added to or dropped from this program changes
    // the expected list.
    EXPECT_EQ(started, (std::vector<std::string>{"Rtti", "Gfx", "Devices", "Ui", "StdCtrls"}));
}

} // namespace

// In a layout that aligns from the right the standard controls set their text against the
// right: a check box's or radio button's box stands right of its text, a group box's
// caption at its right end, and a label sized to its text grows to the left.
TEST_F(StdCtrlsTest, ControlsLaidOutRightToLeftSetTheirTextsAgainstTheRight)
{
    auto* check = Add<TCheckBox>(Bounds(10, 10, 120, 17));
    auto* radio = Add<TRadioButton>(Bounds(10, 30, 120, 17));
    auto* group = Add<TGroupBox>(Bounds(10, 60, 200, 60));
    group->SetCaption("WWWW");
    auto* label = Add<TLabel>(Bounds(100, 140, 10, 13));
    label->SetCaption("ab");
    form->Show();
    RunUntilIdle();
    // BS_LEFTTEXT puts the text to the left of the box. The handle is fetched at each call,
    // because the window is made again when the layout changes.
    auto leftText = [](TWinControl* c) { return (GetWindowLong(c->GetHandle(), GWL_STYLE) & BS_LEFTTEXT) != 0; };
    EXPECT_FALSE(leftText(check));
    EXPECT_FALSE(leftText(radio));
    // The dark pixels of the caption in the group box's top row of text.
    auto captionSpan = [&] {
        // The result is the first and last dark column in the top 10 rows. With no dark pixel it
        // is {width, -1}, which fails the check for a caption near the left edge and the one for
        // the right edge.
        const Picture shot = Snapshot(group);
        Integer first = shot.width, last = -1;
        for (Integer y = 0; y < 10; ++y)
            for (Integer x = 0; x < shot.width; ++x)
                if ((shot.At(x, y) & 0xFFFFFF) < 0x404040) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
        return std::pair<Integer, Integer>{first, last};
    };
    EXPECT_LT(captionSpan().first, 12);
    // The label's right edge is kept from before the change of layout; it is the edge that must
    // stay put afterwards.
    const Integer right = label->GetLeft() + label->GetWidth();

    form->SetBiDiMode(bdRightToLeft);
    RunUntilIdle();
    // The windows are made again with the box on the other side.
    EXPECT_TRUE(leftText(check));
    EXPECT_TRUE(leftText(radio));
    // Alignment is mirrored in this layout: taLeftJustify takes away the style that the change of
    // direction had set.
    check->SetAlignment(taLeftJustify);
    EXPECT_FALSE(leftText(check));
    // The group box is 200 wide, so the caption must end within 12 pixels of its right edge and
    // begin in its right half.
    EXPECT_GT(captionSpan().second, 200 - 12);
    EXPECT_GT(captionSpan().first, 100);
    // The longer text needs more width. With the right edge fixed, the left edge has to move below
    // 100, where the label was placed.
    label->SetCaption("abcdef");
    EXPECT_EQ(label->GetLeft() + label->GetWidth(), right);
    EXPECT_LT(label->GetLeft(), 100);
}
