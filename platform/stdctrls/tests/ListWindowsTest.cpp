// The LISTBOX and COMBOBOX window classes: the string search, selection messages and
// notifications, owner-draw item states, type-ahead, and the drop-down list.
#include "StdTestSupport.h"

#include "platform/ui/Clipbrd.h"

#include <vector>

using namespace stdtest;

namespace {

// Exercises list box and combo box windows at message level, without the component classes around
// them. Tests create the windows on a host, fill them by messages, then send further messages or
// simulated keys and clicks. They compare the return values and the ordered notification codes the
// host has received; that record is cleared before a step whose codes are to be checked alone. The
// combo tests build on the same fixture with a focused drop-down list, and owner drawing uses a
// window procedure of its own that records each draw request.
class ListWindowsTest : public WindowTest {
protected:
    HWND host = nullptr;
    // The message to add with is a parameter, so one helper serves both window classes.
    // SendMessage returns after the string has been handled, so the pointer need only last for the
    // call.
    void Fill(HWND wnd, UINT add, std::initializer_list<const char*> items)
    {
        for (const char* s : items) SendMessage(wnd, add, 0, reinterpret_cast<LPARAM>(s));
    }
};

struct FindCase {
    Integer start;
    const char* text;
    bool exact;
    Integer expect;
};

TEST_F(ListWindowsTest, FindStringSearchesPrefixesWithoutCaseFromAfterTheStartAndWraps)
{
    host = MakeHost();
    HWND lb = MakeChild(host, "LISTBOX", LBS_NOTIFY | LBS_HASSTRINGS, Bounds(0, 0, 120, 100));
    HWND cb = MakeChild(host, "COMBOBOX", CBS_DROPDOWN | CBS_HASSTRINGS, Bounds(130, 0, 120, 24));
    // Neither window has a sort style, so the indexes expected below are the positions in this
    // list.
    std::initializer_list<const char*> items = {"Apple", "apricot", "Banana", "apple pie", "Cherry"};
    Fill(lb, LB_ADDSTRING, items);
    Fill(cb, CB_ADDSTRING, items);
    const FindCase cases[] = {
        {-1, "ap", false, 0},        // -1 searches from the start
        {0, "ap", false, 1},         // the search begins after the start index
        {1, "AP", false, 3},         // letter case is ignored
        {3, "ap", false, 0},         // and wraps round to the top
        {-1, "b", false, 2},
        {-1, "z", false, -1},
        {-1, "", false, 0},          // an empty prefix matches the first item
        {-1, "apple", true, 0},      // exact: the whole text, without case
        {0, "APPLE", true, 0},       // wrapping back to the start item itself
        {-1, "appl", true, -1},
        {99, "cherry", false, 4},    // an index out of range searches from the start
    };
    // Both classes must give the same answer for the same case. From 3, the search for "ap" tries
    // Cherry, wraps and finds Apple at 0; an exact "APPLE" from 0 passes over the longer "apple
    // pie" and comes back to 0.
    for (const FindCase& c : cases) {
        SCOPED_TRACE(String(c.text) + " from " + std::to_string(c.start));
        UINT lm = c.exact ? LB_FINDSTRINGEXACT : LB_FINDSTRING;
        UINT cm = c.exact ? CB_FINDSTRINGEXACT : CB_FINDSTRING;
        EXPECT_EQ(SendMessage(lb, lm, WPARAM(c.start), reinterpret_cast<LPARAM>(c.text)), c.expect);
        EXPECT_EQ(SendMessage(cb, cm, WPARAM(c.start), reinterpret_cast<LPARAM>(c.text)), c.expect);
    }
}

TEST_F(ListWindowsTest, ListBoxSelectionMessages)
{
    host = MakeHost();
    HWND lb = MakeChild(host, "LISTBOX", LBS_NOTIFY | LBS_HASSTRINGS, Bounds(0, 0, 120, 100));
    Fill(lb, LB_ADDSTRING, {"a", "b", "c"});
    // LB_ERR is -1 and here simply means that nothing is selected.
    EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_EQ(SendMessage(lb, LB_SETCURSEL, 1, 0), 1);
    EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 1);
    // Setting and counting selections are messages for multiple-selection lists, so a
    // single-selection list answers with an error.
    EXPECT_EQ(SendMessage(lb, LB_SETSEL, TRUE, 0), LB_ERR);            // single selection
    EXPECT_EQ(SendMessage(lb, LB_GETSELCOUNT, 0, 0), LB_ERR);
    EXPECT_EQ(SendMessage(lb, LB_SETCURSEL, 7, 0), LB_ERR);            // out of range clears
    EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), LB_ERR);
    // Programmatic selection does not notify.
    EXPECT_TRUE(Codes(lb).empty());
    // Deleting returns the number of items left, while inserting returns the index of the new
    // item. The list is then z, b, c.
    EXPECT_EQ(SendMessage(lb, LB_DELETESTRING, 0, 0), 2);
    EXPECT_EQ(SendMessage(lb, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("z")), 0);
    char buf[8] = {};
    // The result is the text length without the closing zero, which is still written to the
    // buffer.
    EXPECT_EQ(SendMessage(lb, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(buf)), 1);
    EXPECT_STREQ(buf, "z");
    SendMessage(lb, LB_SETITEMDATA, 2, 77);
    EXPECT_EQ(SendMessage(lb, LB_GETITEMDATA, 2, 0), 77);

    HWND multi = MakeChild(host, "LISTBOX", LBS_NOTIFY | LBS_HASSTRINGS | LBS_EXTENDEDSEL, Bounds(130, 0, 120, 100));
    Fill(multi, LB_ADDSTRING, {"a", "b", "c", "d"});
    // An index of -1 applies the change to every item.
    SendMessage(multi, LB_SETSEL, TRUE, -1);
    EXPECT_EQ(SendMessage(multi, LB_GETSELCOUNT, 0, 0), 4);
    SendMessage(multi, LB_SETSEL, FALSE, 2);
    EXPECT_EQ(SendMessage(multi, LB_GETSELCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessage(multi, LB_GETSEL, 2, 0), 0);
    Integer sel[4] = {};
    // The 4 is the room in the array, the result the number of indexes written. With item 2
    // deselected these are 0, 1 and 3, so the third entry is 3.
    EXPECT_EQ(SendMessage(multi, LB_GETSELITEMS, 4, reinterpret_cast<LPARAM>(sel)), 3);
    EXPECT_EQ(sel[2], 3);
    SendMessage(multi, LB_SETCARETINDEX, 3, 0);
    EXPECT_EQ(SendMessage(multi, LB_GETCARETINDEX, 0, 0), 3);
}

TEST_F(ListWindowsTest, ListBoxKeyboardMouseAndTypeAhead)
{
    host = MakeHost();
    // At 60 pixels the window is too low for eight items, so going to the last one has to scroll.
    HWND lb = MakeChild(host, "LISTBOX", LBS_NOTIFY | LBS_HASSTRINGS | WS_VSCROLL, Bounds(0, 0, 120, 60));
    Fill(lb, LB_ADDSTRING, {"Apple", "Avocado", "Banana", "Blueberry", "Cherry", "Date", "Elder", "Fig"});
    SetFocus(lb);
    EXPECT_EQ(Codes(lb), (std::vector<Word>{LBN_SETFOCUS}));
    // The focus notification is dropped here so that the later check sees only the codes caused by
    // the keys.
    Received().clear();
    // With nothing selected, Down goes to the first item.
    Keys("{Down}");
    EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 0);
    Keys("{End}");
    EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 7);
    EXPECT_GT(SendMessage(lb, LB_GETTOPINDEX, 0, 0), 0);     // scrolled to show it
    EXPECT_EQ(Codes(lb), (std::vector<Word>{LBN_SELCHANGE, LBN_SELCHANGE}));

    // Type-ahead: quick keys build a prefix; the same letter again steps through.
    stdtest::Advance(2000);
    // The pause has ended any earlier prefix, so "b" finds Banana. The "l" follows at once and
    // makes "bl", which finds Blueberry.
    Keys("b");
    EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 2);
    Keys("l");
    EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 3);
    // After the pause "a" is a new search. It starts behind Blueberry, wraps and finds Apple; the
    // repeated letter then moves on to Avocado instead of looking for "aa".
    stdtest::Advance(2000);
    Keys("a");
    EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 0);
    Keys("a");
    EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 1);
    stdtest::Advance(2000);
    Keys("x");
    EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 1);      // no match keeps the selection

    // A click selects the item under the mouse; a double click notifies.
    SendMessage(lb, LB_SETTOPINDEX, 0, 0);
    RECT r;
    SendMessage(lb, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r));
    Received().clear();
    stdtest::Advance(2000);
    // The double click gives both codes, the selection change from its first press and then the
    // double-click code.
    Click(lb, {r.Left + 5, r.Top + 2}, true);
    EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(Codes(lb), (std::vector<Word>{LBN_SELCHANGE, LBN_DBLCLK}));
    // The low word holds the item index. A high word of 0 says the point was inside the client
    // area.
    LRESULT hit = SendMessage(lb, LB_ITEMFROMPOINT, 0, PointToLParam(r.Left + 5, r.Top + 2));
    EXPECT_EQ(LOWORD(uintptr_t(hit)), 2);
    EXPECT_EQ(HIWORD(uintptr_t(hit)), 0);
}

// Owner drawing: the item states the owner receives.
struct DrawRecord {
    UINT item, state;
};
// A window procedure is a plain function with no link to the running test, so the records are kept
// in one static list that both can reach.
std::vector<DrawRecord>& Drawn()
{
    static std::vector<DrawRecord> drawn;
    return drawn;
}

// A list box sends its measure and draw requests to its parent, so this procedure belongs to the
// parent window. TRUE marks a request as handled.
LRESULT OwnerProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_DRAWITEM) {
        auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
        Drawn().push_back({dis->itemID, dis->itemState});
        return TRUE;
    }
    if (msg == WM_MEASUREITEM) {
        reinterpret_cast<MEASUREITEMSTRUCT*>(lp)->itemHeight = 20;
        return TRUE;
    }
    return DefWindowProc(wnd, msg, wp, lp);
}

TEST_F(ListWindowsTest, OwnerDrawItemsGetSelectedFocusedAndDisabledStates)
{
    WNDCLASS wc;
    wc.lpfnWndProc = OwnerProc;
    wc.lpszClassName = "StdTestOwner";
    RegisterClass(&wc);
    HWND owner = CreateWindowEx(0, "StdTestOwner", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr, HInstance, nullptr);
    // With variable-height owner drawing each item is measured as it is added, so the parent must
    // already have the procedure that answers.
    HWND lb = CreateWindowEx(0, "LISTBOX", "", WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS, 0, 0, 150, 150,
                             owner, reinterpret_cast<HMENU>(uintptr_t(5)), HInstance, nullptr);
    Fill(lb, LB_ADDSTRING, {"one", "two", "three"});
    EXPECT_EQ(SendMessage(lb, LB_GETITEMHEIGHT, 1, 0), 20);   // measured by the owner
    SendMessage(lb, LB_SETCURSEL, 1, 0);
    SetFocus(lb);
    // The last record for an item wins. 0xFFFF stands for an item that was not drawn and equals
    // none of the expected states.
    auto stateOf = [](UINT item) {
        UINT s = 0xFFFF;
        for (const DrawRecord& d : Drawn())
            if (d.item == item) s = d.state;
        return s;
    };
    // Earlier draws are dropped, then UpdateWindow paints what is waiting at once, so the records
    // show the state after the selection and focus changes.
    Drawn().clear();
    UpdateWindow(lb);
    EXPECT_EQ(stateOf(0), 0u);
    EXPECT_EQ(stateOf(1), UINT(ODS_SELECTED | ODS_FOCUS));
    // UpdateWindow paints only an invalid area, so disabling must itself have asked for a repaint.
    // The selected item keeps its selection but loses the focus state.
    EnableWindow(lb, FALSE);
    Drawn().clear();
    UpdateWindow(lb);
    EXPECT_EQ(stateOf(0), UINT(ODS_DISABLED));
    EXPECT_EQ(stateOf(1), UINT(ODS_SELECTED | ODS_DISABLED));
    // Destroying the parent takes the list box with it. This comes first because a class cannot be
    // unregistered while a window of it exists.
    DestroyWindow(owner);
    UnregisterClass("StdTestOwner", HInstance);
}

TEST_F(ListWindowsTest, IntegralHeightShowsWholeItemsOnly)
{
    host = MakeHost();
    HWND whole = MakeChild(host, "LISTBOX", LBS_HASSTRINGS, Bounds(0, 0, 100, 50));
    HWND free = MakeChild(host, "LISTBOX", LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT, Bounds(110, 0, 100, 50));
    Integer item = Integer(SendMessage(whole, LB_GETITEMHEIGHT, 0, 0));
    RECT r;
    GetClientRect(whole, &r);
    EXPECT_EQ(r.Bottom % item, 0);
    EXPECT_LE(r.Bottom, 50);
    // Room for three and a half items is cut to three on resizing as well as on creation, while
    // the other list keeps its full 50 pixels.
    MoveWindow(whole, 0, 0, 100, 3 * item + item / 2, TRUE);
    GetClientRect(whole, &r);
    EXPECT_EQ(r.Bottom, 3 * item);
    GetClientRect(free, &r);
    EXPECT_EQ(r.Bottom, 50);
}

class ComboWindowTest : public ListWindowsTest {
protected:
    HWND combo = nullptr;
    // The focus is set before the record is cleared, so tests start with a focused combo, no
    // selection and no codes left from the setup.
    void SetUp() override
    {
        ListWindowsTest::SetUp();
        host = MakeHost(400, 300);
        combo = MakeChild(host, "COMBOBOX", CBS_DROPDOWNLIST | CBS_HASSTRINGS | WS_VSCROLL, Bounds(10, 10, 150, 24));
        Fill(combo, CB_ADDSTRING, {"Com1", "Com2", "Com3", "Com4"});
        SetFocus(combo);
        Received().clear();
    }
    // The drop-down list is a window of its own, so the combo has to be asked for its handle
    // before the list can be measured or clicked.
    HWND List()
    {
        COMBOBOXINFO info;
        SendMessage(combo, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&info));
        return info.hwndList;
    }
};

TEST_F(ComboWindowTest, PickingAnItemEndsWithSelEndOkAndCloseUp)
{
    Keys("{F4}");
    EXPECT_TRUE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_TRUE(IsWindowVisible(List()));
    RECT r;
    SendMessage(List(), LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r));
    MouseMove(List(), {r.Left + 4, r.Top + 2});
    Click(List(), {r.Left + 4, r.Top + 2});
    EXPECT_FALSE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_FALSE(IsWindowVisible(List()));
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(WindowText(combo), "Com3");
    // With the mouse the selection change is reported last, after the list has closed.
    EXPECT_EQ(Codes(combo), (std::vector<Word>{CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}));
}

TEST_F(ComboWindowTest, EscCancelsAndKeepsTheSelectionBeforeTheDrop)
{
    SendMessage(combo, CB_SETCURSEL, 0, 0);
    // Alt+Down opens the list. The selection made by message before it sends no code, so the
    // expected codes begin with the drop-down.
    Keys("%{Down}");
    EXPECT_TRUE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    RECT r;
    SendMessage(List(), LB_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&r));
    MouseMove(List(), {r.Left + 4, r.Top + 2});     // hovering marks an item only
    Keys("{Esc}");
    EXPECT_FALSE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(Codes(combo), (std::vector<Word>{CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}));
}

TEST_F(ComboWindowTest, APressElsewhereClosesTheList)
{
    Keys("{F4}");
    ASSERT_TRUE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    // The point is on the host, well outside the combo and its list. Closing this way counts as a
    // cancel, with the same codes as Esc.
    Click(host, {350, 250});
    EXPECT_FALSE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_FALSE(IsWindowVisible(List()));
    EXPECT_EQ(Codes(combo), (std::vector<Word>{CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}));
    // A click on the combo opens it again, a second one closes it.
    Click(combo, {140, 10});
    EXPECT_TRUE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    // The pause keeps the two clicks from being taken as a double click.
    stdtest::Advance(1000);
    Click(combo, {140, 10});
    EXPECT_FALSE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
}

TEST_F(ComboWindowTest, KeysAndTypeAheadChangeTheSelectionWithNotifications)
{
    Keys("{Down}");
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 0);
    // The list stays closed, yet each Down moves the selection by one and reports it, so three
    // presses give three codes.
    Keys("{Down}{Down}");
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(Codes(combo), (std::vector<Word>{CBN_SELCHANGE, CBN_SELCHANGE, CBN_SELCHANGE}));
    stdtest::Advance(2000);
    // All items begin with "Com", so only a prefix kept over all four keys can reach Com4.
    Keys("com4");
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 3);
    // Keys in the open list move its selection; Enter confirms it.
    Received().clear();
    Keys("{F4}{Up}{Enter}");
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 2);
    // In the open list Up selects at once, from 3 to 2, so the selection change comes before the
    // confirmation, unlike a pick with the mouse.
    EXPECT_EQ(Codes(combo), (std::vector<Word>{CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
}

TEST_F(ComboWindowTest, DropDownStyleEditsThroughItsInnerEdit)
{
    HWND dd = MakeChild(host, "COMBOBOX", CBS_DROPDOWN | CBS_HASSTRINGS, Bounds(10, 50, 150, 24));
    Fill(dd, CB_ADDSTRING, {"alpha", "beta"});
    COMBOBOXINFO info;
    SendMessage(dd, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&info));
    ASSERT_NE(info.hwndItem, nullptr);
    EXPECT_EQ(GetDlgCtrlID(info.hwndItem), ComboEditId);
    // Focus given to the combo is passed on to its inner edit, which is where the keys must
    // arrive.
    SetFocus(dd);
    EXPECT_EQ(GetFocus(), info.hwndItem);
    Received().clear();
    Keys("xy");
    EXPECT_EQ(WindowText(dd), "xy");
    // Each typed letter sends an update code and then a change code, so two letters give two
    // pairs.
    EXPECT_EQ(Codes(dd), (std::vector<Word>{CBN_EDITUPDATE, CBN_EDITCHANGE, CBN_EDITUPDATE, CBN_EDITCHANGE}));
    // The low word is the start and the high word the end, so this selects just the first
    // character.
    SendMessage(dd, CB_SETEDITSEL, 0, MAKELPARAM(0, 1));
    DWORD a = 0, b = 0;
    SendMessage(dd, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    EXPECT_EQ(a, 0u);
    EXPECT_EQ(b, 1u);
    SendMessage(dd, CB_LIMITTEXT, 3, 0);
    // End drops the selection first, or the first z would replace the x. The limit of 3 then lets
    // in one z of the three.
    Keys("{End}zzz");
    EXPECT_EQ(WindowText(dd), "xyz");
    Received().clear();
    // The typed text matches no item, so Down starts at the first one. Filling the edit from the
    // list sends no edit codes.
    Keys("{Down}");
    EXPECT_EQ(WindowText(dd), "alpha");
    EXPECT_EQ(Codes(dd), (std::vector<Word>{CBN_SELCHANGE}));
    // The search ignores case and takes a prefix, so "BE" selects beta and returns its index, 1.
    EXPECT_EQ(SendMessage(dd, CB_SELECTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>("BE")), 1);
    EXPECT_EQ(WindowText(dd), "beta");
}

TEST_F(ComboWindowTest, ClipboardMessagesActOnTheEditPart)
{
    HWND dd = MakeChild(host, "COMBOBOX", CBS_DROPDOWN | CBS_HASSTRINGS, Bounds(10, 50, 150, 24));
    SetWindowText(dd, "caja");
    SendMessage(dd, CB_SETEDITSEL, 0, MAKELPARAM(0, 4));
    SendMessage(dd, WM_COPY, 0, 0);
    EXPECT_EQ(Clipboard()->GetAsText(), "caja");
    SendMessage(dd, WM_CUT, 0, 0);
    EXPECT_EQ(WindowText(dd), "");
    // The first paste leaves the caret behind the pasted text, so the second adds to it instead of
    // replacing it.
    SendMessage(dd, WM_PASTE, 0, 0);
    SendMessage(dd, WM_PASTE, 0, 0);
    EXPECT_EQ(WindowText(dd), "cajacaja");
    // Only the first four characters are selected, so clearing leaves the second "caja".
    SendMessage(dd, CB_SETEDITSEL, 0, MAKELPARAM(0, 4));
    SendMessage(dd, WM_CLEAR, 0, 0);
    EXPECT_EQ(WindowText(dd), "caja");
    // A drop-down list has no edit part: nothing happens.
    SendMessage(combo, CB_SETCURSEL, 1, 0);
    EXPECT_EQ(SendMessage(combo, WM_CUT, 0, 0), 0);
    EXPECT_EQ(WindowText(combo), "Com2");
}

} // namespace
