// The EDIT window class: caret and selection rules over CP936 text, the length limit,
// password protection, undo, notifications and the multi-line messages.
#include "StdTestSupport.h"

#include "platform/core/Clock.h"
#include "platform/ui/Clipbrd.h"

#include <cstring>

using namespace stdtest;

namespace {

// Shared fixture for the edit tests. Single-line tests call Make; multi-line tests assign host and
// edit themselves, so Sel and the inherited helpers work on either kind. Every position in these
// tests is a byte offset in CP936 text, so a Chinese character counts as two: "a中文" is 5 long.
class EditWindowTest : public WindowTest {
protected:
    HWND host = nullptr;
    HWND edit = nullptr;

    // Leaves a focused edit with an empty notification log. Keys names no window and relies on the
    // focus set here. The multi-line tests that skip this method have to give the edit the focus
    // before they send keys.
    HWND Make(DWORD style = ES_AUTOHSCROLL, const char* text = "")
    {
        host = MakeHost();
        edit = MakeChild(host, "EDIT", style, Bounds(10, 10, 200, 24), text, WS_EX_CLIENTEDGE);
        SetFocus(edit);
        // Must come after SetFocus, because creation and the focus change may notify the host as
        // well. The tests that compare the complete list of codes count on starting from nothing.
        Received().clear();
        return edit;
    }
    std::pair<Integer, Integer> Sel()
    {
        // EM_GETSEL writes both ends through DWORD pointers. Its return value packs them into
        // 16-bit words, which would not hold positions in a long text.
        DWORD a = 0, b = 0;
        SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
        return {Integer(a), Integer(b)};
    }
};

// One row of the key table: the text and selection before, the keys, then the text and selection
// after. Equal start and end mean a bare caret. In keys, ^ is Ctrl, + is Shift and braces name a
// key, while other characters are typed as they stand.
struct KeyCase {
    const char* name;
    const char* text;
    Integer selStart, selEnd;
    const char* keys;
    const char* expectText;
    Integer expectStart, expectEnd;
};

TEST_F(EditWindowTest, KeySequencesMoveTheCaretAndEditByWholeCharacters)
{
    // Offsets are bytes, so a step over one character can move by two. For "中文b" with the caret at
    // 5, the first {Left} goes to 4 and the second to 2; x goes in between the two characters and
    // the caret ends at 3. In "one two three", ^{Left} goes from 13 to 8, then to 4.
    const KeyCase cases[] = {
        {"typing appends", "", 0, 0, "abc", "abc", 3, 3},
        {"backspace removes a double-byte character whole", "a中文", 5, 5, "{Back}", "a中", 3, 3},
        {"left steps over a double-byte character", "中文b", 5, 5, "{Left}{Left}x", "中x文b", 3, 3},
        {"shift+left selects the whole character", "ab中", 4, 4, "+{Left}", "ab中", 2, 4},
        {"delete removes the character after the caret", "中文", 0, 0, "{Del}", "文", 0, 0},
        {"ctrl+left goes word by word", "one two three", 13, 13, "^{Left}^{Left}", "one two three", 4, 4},
        {"ctrl+right goes to the next word", "one two", 0, 0, "^{Right}", "one two", 4, 4},
        {"shift+end then typing replaces the tail", "hello", 2, 2, "+{End}X", "heX", 3, 3},
        {"typing replaces the selection", "hello", 0, 5, "x", "x", 1, 1},
        {"left collapses a selection to its start", "hello", 1, 4, "{Left}", "hello", 1, 1},
        {"home and end", "hello", 2, 2, "{Home}A{End}Z", "AhelloZ", 7, 7},
        {"backspace deletes the selection only", "abcdef", 1, 3, "{Back}", "adef", 1, 1},
        {"right steps over a double-byte character", "中文", 0, 0, "{Right}", "中文", 2, 2},
        {"ctrl+a selects the whole text", "中文ab", 2, 2, "^a", "中文ab", 0, 6},
        {"ctrl+a then typing replaces everything", "100", 3, 3, "^a5", "5", 1, 1},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from a fresh window system, so no window, focus or selection carries
        // over from the previous row. The handles in the fixture are stale from here until Make
        // assigns new ones.
        plat::ResetWindowSystem();
        Make(ES_AUTOHSCROLL, c.text);
        SendMessage(edit, EM_SETSEL, WPARAM(c.selStart), c.selEnd);
        Keys(c.keys);
        EXPECT_EQ(WindowText(edit), c.expectText);
        EXPECT_EQ(Sel(), std::make_pair(c.expectStart, c.expectEnd));
    }
}

TEST_F(EditWindowTest, SetSelSnapsInsideADoubleByteCharacterAndHandlesMinusOne)
{
    Make(ES_AUTOHSCROLL, "a中b");
    // In "a中b" the lead byte is at 1 and the trail byte at 2. A caret at 2 would split the
    // character, so it moves back to 1.
    SendMessage(edit, EM_SETSEL, 2, 2);   // the trail byte of 中
    EXPECT_EQ(Sel(), std::make_pair(1, 1));
    SendMessage(edit, EM_SETSEL, 0, -1);
    EXPECT_EQ(Sel(), std::make_pair(0, 4));
    // A start of -1 drops the selection. Only the equality of both ends is checked, so the test
    // leaves open where the caret ends up.
    SendMessage(edit, EM_SETSEL, WPARAM(-1), 0);
    EXPECT_EQ(Sel().first, Sel().second);
}

TEST_F(EditWindowTest, LimitCountsBytesAndNeverCutsACharacter)
{
    Make();
    SendMessage(edit, EM_LIMITTEXT, 3, 0);
    // With a limit of 3 bytes, "ab" takes 2 and 中 would make 4. The character is refused whole and
    // EN_MAXTEXT is sent, which leaves one byte free for the "c" typed next.
    Keys("ab中");
    EXPECT_EQ(WindowText(edit), "ab");
    EXPECT_EQ(Codes(edit).back(), EN_MAXTEXT);
    Keys("c");
    EXPECT_EQ(WindowText(edit), "abc");

    SetWindowText(edit, "");
    // The pasted text is 4 bytes against a limit of 3. Cutting at 3 would leave half of 文, so the
    // paste stops after 中 at 2 bytes. Clearing the text did not reset the limit, as the last check
    // confirms.
    Clipboard()->SetAsText("中文");
    Keys("^v");
    EXPECT_EQ(WindowText(edit), "中");
    EXPECT_EQ(SendMessage(edit, EM_GETLIMITTEXT, 0, 0), 3);
}

TEST_F(EditWindowTest, PasswordTextNeverReachesTheClipboard)
{
    Make(ES_AUTOHSCROLL | ES_PASSWORD, "secret");
    // A known value on the clipboard shows that none of the following commands wrote to it; an
    // empty clipboard could not be told from one that had been cleared.
    Clipboard()->SetAsText("before");
    SendMessage(edit, EM_SETSEL, 0, -1);
    Keys("^c");
    SendMessage(edit, WM_COPY, 0, 0);
    SendMessage(edit, WM_CUT, 0, 0);
    // These are the remaining keyboard routes: Shift+Del and Ctrl+X cut, Ctrl+Ins copies. A
    // refused cut must also leave the text in place, hence the check on the text as well as on the
    // clipboard.
    Keys("+{Del}^{Ins}^x");
    EXPECT_EQ(Clipboard()->GetAsText(), "before");
    EXPECT_EQ(WindowText(edit), "secret");
    EXPECT_EQ(SendMessage(edit, EM_GETPASSWORDCHAR, 0, 0), '*');

    // Without the password character the same keys copy.
    SendMessage(edit, EM_SETPASSWORDCHAR, 0, 0);
    SendMessage(edit, EM_SETSEL, 0, -1);
    Keys("^c");
    EXPECT_EQ(Clipboard()->GetAsText(), "secret");
}

TEST_F(EditWindowTest, ClipboardKeysCutCopyAndPaste)
{
    Make(ES_AUTOHSCROLL, "hello world");
    SendMessage(edit, EM_SETSEL, 0, 5);
    Keys("^x");
    EXPECT_EQ(WindowText(edit), " world");
    EXPECT_EQ(Clipboard()->GetAsText(), "hello");
    // After the cut, " world" is 6 bytes and the caret stands at 0. {End} moves it behind the
    // text, so Shift+Ins appends "hello" instead of putting it in front.
    Keys("{End}+{Ins}");
    EXPECT_EQ(WindowText(edit), " worldhello");
    SendMessage(edit, EM_SETSEL, 0, 1);
    Keys("^{Ins}");
    EXPECT_EQ(Clipboard()->GetAsText(), " ");
    // The copy just before left the space selected, so this cut removes that same one byte. A copy
    // that dropped the selection would make the check below fail.
    Keys("+{Del}");
    EXPECT_EQ(WindowText(edit), "worldhello");
}

TEST_F(EditWindowTest, UndoRestoresTheTypedRunAndUndoAgainRedoes)
{
    Make(ES_AUTOHSCROLL, "x");
    EXPECT_FALSE(SendMessage(edit, EM_CANUNDO, 0, 0));
    // The three typed characters form a single undo step, so one Ctrl+Z goes back to "x" and not
    // to "xab". Undo swaps the two states, which is why a second EM_UNDO brings "xabc" back.
    Keys("{End}abc");
    EXPECT_TRUE(SendMessage(edit, EM_CANUNDO, 0, 0));
    Keys("^z");
    EXPECT_EQ(WindowText(edit), "x");
    SendMessage(edit, EM_UNDO, 0, 0);
    EXPECT_EQ(WindowText(edit), "xabc");
    // Setting the text empties the undo buffer and the modified flag.
    SetWindowText(edit, "new");
    EXPECT_FALSE(SendMessage(edit, EM_CANUNDO, 0, 0));
    EXPECT_FALSE(SendMessage(edit, EM_GETMODIFY, 0, 0));
}

TEST_F(EditWindowTest, NotificationsComeAsUpdateThenChange)
{
    Make();
    Keys("a");
    EXPECT_EQ(Codes(edit), (std::vector<Word>{EN_UPDATE, EN_CHANGE}));
    EXPECT_TRUE(SendMessage(edit, EM_GETMODIFY, 0, 0));
    Received().clear();
    // Setting the text from code sends the same pair of notifications as typing, but it clears the
    // modified flag that the typed "a" had set.
    SetWindowText(edit, "set");
    EXPECT_EQ(Codes(edit), (std::vector<Word>{EN_UPDATE, EN_CHANGE}));
    EXPECT_FALSE(SendMessage(edit, EM_GETMODIFY, 0, 0));
    // A selection move changes nothing.
    Received().clear();
    Keys("{Left}");
    EXPECT_TRUE(Codes(edit).empty());
}

TEST_F(EditWindowTest, ReadOnlyRefusesEditingButAllowsCopy)
{
    Make(ES_AUTOHSCROLL, "fixed");
    SendMessage(edit, EM_SETREADONLY, TRUE, 0);
    // With everything selected, any one of the keys below would replace or delete the whole text
    // if it got through.
    SendMessage(edit, EM_SETSEL, 0, -1);
    Keys("x{Back}{Del}^v");
    EXPECT_EQ(WindowText(edit), "fixed");
    Keys("^c");
    EXPECT_EQ(Clipboard()->GetAsText(), "fixed");
    // The read-only state also shows in the window style, so code that reads GWL_STYLE sees what
    // EM_SETREADONLY set.
    EXPECT_TRUE(GetWindowLong(edit, GWL_STYLE) & ES_READONLY);
}

TEST_F(EditWindowTest, CaseStylesConvertTypedAndPastedText)
{
    Make(ES_AUTOHSCROLL | ES_UPPERCASE);
    // Only the letters change; the double-byte character has to come through with both bytes
    // intact.
    Keys("ab中");
    EXPECT_EQ(WindowText(edit), "AB中");
}

TEST_F(EditWindowTest, MouseClickPlacesTheCaretAndDoubleClickSelectsAWord)
{
    Make(ES_AUTOHSCROLL, "alpha beta gamma");
    LRESULT p = SendMessage(edit, EM_POSFROMCHAR, 7, 0);
    // EM_POSFROMCHAR packs x and y into two 16-bit words, read as signed because a scrolled
    // position can be negative. The small offsets put the point just inside the left edge of
    // character 7, so the hit rounds to 7 and not to 8.
    TPoint at{SmallInt(LOWORD(uintptr_t(p))) + 1, SmallInt(HIWORD(uintptr_t(p))) + 3};
    Click(edit, at);
    EXPECT_EQ(Sel(), std::make_pair(7, 7));
    LRESULT cp = SendMessage(edit, EM_CHARFROMPOS, 0, PointToLParam(at.X, at.Y));
    EXPECT_EQ(LOWORD(uintptr_t(cp)), 7);
    // Moves the test clock on so that the earlier click and the next one are not taken together as
    // one sequence.
    stdtest::Advance(1000);
    Click(edit, at, true);
    EXPECT_EQ(Sel(), std::make_pair(6, 11));   // "beta " with its trailing space
    // Dragging selects from the press to the release.
    LRESULT q = SendMessage(edit, EM_POSFROMCHAR, 2, 0);
    stdtest::Advance(1000);
    MouseDown(edit, {SmallInt(LOWORD(uintptr_t(q))) + 1, 5});
    MouseMove(edit, at);
    MouseUp(edit, at);
    EXPECT_EQ(Sel(), std::make_pair(2, 7));
}

TEST_F(EditWindowTest, MultiLineMessagesCountLinesAndIndexes)
{
    host = MakeHost();
    edit = MakeChild(host, "EDIT", DWORD(ES_MULTILINE) | WS_VSCROLL | ES_AUTOHSCROLL, Bounds(0, 0, 200, 100), "one\r\ntwo\r\n\r\nfour");
    EXPECT_EQ(SendMessage(edit, EM_GETLINECOUNT, 0, 0), 4);
    EXPECT_EQ(SendMessage(edit, EM_LINEINDEX, 1, 0), 5);
    EXPECT_EQ(SendMessage(edit, EM_LINEINDEX, 3, 0), 12);
    EXPECT_EQ(SendMessage(edit, EM_LINEINDEX, 4, 0), -1);
    EXPECT_EQ(SendMessage(edit, EM_LINEFROMCHAR, 6, 0), 1);
    // EM_LINELENGTH takes a character position, not a line number: 12 is the start of "four".
    EXPECT_EQ(SendMessage(edit, EM_LINELENGTH, 12, 0), 4);
    // EM_GETLINE reads the buffer size from the first word of the buffer and then overwrites it
    // with text. It adds no terminating null, so the result is compared by its returned length of
    // 3.
    char buf[16] = {};
    *reinterpret_cast<Word*>(buf) = sizeof(buf);
    EXPECT_EQ(SendMessage(edit, EM_GETLINE, 1, reinterpret_cast<LPARAM>(buf)), 3);
    EXPECT_EQ(String(buf, 3), "two");
    // Enter splits a line; a backspace after it joins them again ("\r\n" is one step).
    SetFocus(edit);
    SendMessage(edit, EM_SETSEL, 2, 2);
    Keys("{Enter}");
    EXPECT_EQ(WindowText(edit), "on\r\ne\r\ntwo\r\n\r\nfour");
    EXPECT_EQ(SendMessage(edit, EM_GETLINECOUNT, 0, 0), 5);
    Keys("{Back}");
    EXPECT_EQ(WindowText(edit), "one\r\ntwo\r\n\r\nfour");
    // Down keeps the column as far as the line allows.
    SendMessage(edit, EM_SETSEL, 1, 1);
    // From offset 1, column 1, the first {Down} reaches 6 in "two". The next line is empty, so the
    // caret can only go to its start at 10.
    Keys("{Down}{Down}");
    DWORD a = 0;
    SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&a), 0);
    EXPECT_EQ(a, 10u);
    EXPECT_EQ(SendMessage(edit, EM_LINESCROLL, 0, 2), TRUE);
    EXPECT_EQ(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);   // four lines all fit
}

// A formatting rectangle places the text and the caret; a resize gives the edit its
// own again.
TEST_F(EditWindowTest, FormattingRectanglePlacesTextUntilTheEditIsResized)
{
    host = MakeHost();
    edit = MakeChild(host, "EDIT", DWORD(ES_MULTILINE) | ES_AUTOHSCROLL, Bounds(0, 0, 200, 40), "abc");
    // The edit's own rectangle has to be read before it is replaced, since the values expected
    // after the resize are derived from it.
    RECT own;
    SendMessage(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&own));
    RECT r = Rect(20, 8, 150, 40);
    SendMessage(edit, EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r));
    RECT got;
    SendMessage(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&got));
    EXPECT_EQ(got, r);
    LRESULT p = SendMessage(edit, EM_POSFROMCHAR, 0, 0);
    EXPECT_EQ(SmallInt(LOWORD(uintptr_t(p))), 20);
    EXPECT_EQ(SmallInt(HIWORD(uintptr_t(p))), 8);
    // x = 19 lies one pixel left of the formatting rectangle; a point outside it still maps to the
    // nearest character, here the first.
    EXPECT_EQ(LOWORD(uintptr_t(SendMessage(edit, EM_CHARFROMPOS, 0, PointToLParam(19, 9)))), 0);
    SetWindowPos(edit, nullptr, 0, 0, 180, 40, SWP_NOMOVE | SWP_NOZORDER);
    SendMessage(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&got));
    // The width shrinks from 200 to 180 and the right margin stays the same, so a right edge of
    // 198 would become 178. The height is unchanged, and so are top and bottom.
    EXPECT_EQ(got, Rect(own.Left, own.Top, 180 - (200 - own.Right), own.Bottom));
}

TEST_F(EditWindowTest, WordWrapBreaksAfterSpacesAndKeepsIndexes)
{
    host = MakeHost();
    // Without ES_AUTOHSCROLL a multi-line edit wraps at its width, and 60 pixels are too narrow
    // for the text set below.
    edit = MakeChild(host, "EDIT", ES_MULTILINE, Bounds(0, 0, 60, 200), "");
    SetWindowText(edit, "aaa bbb ccc ddd eee fff");
    Integer lines = Integer(SendMessage(edit, EM_GETLINECOUNT, 0, 0));
    EXPECT_GT(lines, 1);
    // Every wrapped line starts after a space.
    for (Integer i = 1; i < lines; ++i) {
        LRESULT at = SendMessage(edit, EM_LINEINDEX, WPARAM(i), 0);
        EXPECT_EQ(WindowText(edit)[size_t(at - 1)], ' ');
    }
}

// A memo lays tabs out at its tab stops, given in dialog units (a quarter of the average
// character width); drawing, the caret and the position messages all agree.
class MemoTabsTest : public EditWindowTest {
protected:
    Integer average = 0;
    void SetUp() override
    {
        EditWindowTest::SetUp();
        host = MakeHost();
        edit = MakeChild(host, "EDIT", DWORD(ES_MULTILINE) | ES_AUTOHSCROLL, Bounds(0, 0, 300, 100), "");
        // Measures the average character width in a memory DC with the same stock font that Width
        // uses. The expected tab positions hold only while the edit lays out its text in that
        // font.
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        TEXTMETRIC tm{};
        GetTextMetrics(dc, &tm);
        average = Integer(tm.tmAveCharWidth);
        SelectObject(dc, old);
        DeleteDC(dc);
        // A width of zero would turn every expected tab position into 0, so the tests stop here
        // instead of comparing meaningless numbers.
        ASSERT_GT(average, 0);
    }
    // Converts dialog units to pixels. MulDiv rounds to the nearest integer: with an average width
    // of 5, 10 units are 12.5 and give 13, where plain integer division would give 12.
    Integer Px(Integer units) const { return MulDiv(units, average, 4); }
    void SetStops(const std::vector<Integer>& stops)
    {
        // A count of 0 with a null pointer brings back the default stops, so a case with an empty
        // list also undoes the stops of the case before it.
        EXPECT_EQ(SendMessage(edit, EM_SETTABSTOPS, WPARAM(stops.size()),
                              reinterpret_cast<LPARAM>(stops.empty() ? nullptr : stops.data())),
                  TRUE);
    }
    Integer XOf(Integer pos)
    {
        LRESULT p = SendMessage(edit, EM_POSFROMCHAR, WPARAM(pos), 0);
        return SmallInt(LOWORD(uintptr_t(p)));
    }
    Integer Width(const char* text)
    {
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        SIZE sz{};
        GetTextExtentPoint32(dc, text, Integer(std::strlen(text)), &sz);
        SelectObject(dc, old);
        DeleteDC(dc);
        return sz.cx;
    }
};

TEST_F(MemoTabsTest, TabsStopAtTheTabStops)
{
    struct Case {
        const char* name;
        std::vector<Integer> stops;   // dialog units as EM_SETTABSTOPS takes them
        const char* text;
        Integer pos;                  // the character after the tabs
        Integer units;                // where it stands, in dialog units from the line start
    };
    // A tab goes to the first stop beyond the current x. With stops 12 and 50, three tabs reach
    // 12, 50 and then 64, the next multiple of the default 32. In the last case, the tab is at 5
    // and X at 6, after "abc\r\n".
    const Case cases[] = {
        {"default stops every 32 units", {}, "\tX", 1, 32},
        {"the second default stop", {}, "ab\t\tX", 4, 64},
        {"one value is an even step", {10}, "\t\t\tX", 3, 30},
        {"several values are the stops", {12, 50}, "\t\tX", 2, 50},
        {"past the last stop tabs go on at the default step", {12, 50}, "\t\t\tX", 3, 64},
        {"text past a stop goes to the next one", {12, 50}, "abcd\tX", 5, 50},
        {"a later line counts from its own start", {20}, "abc\r\n\tX", 6, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetStops(c.stops);
        SetWindowText(edit, c.text);
        // Finds the line that holds the character and then that line's first position. Subtracting
        // the x of that position takes the edit's left margin out of the comparison.
        Integer lineStart = Integer(SendMessage(edit, EM_LINEINDEX, SendMessage(edit, EM_LINEFROMCHAR, WPARAM(c.pos), 0), 0));
        EXPECT_EQ(XOf(c.pos) - XOf(lineStart), Px(c.units));
    }
    ASSERT_LT(Width("abcd"), Px(50));   // the "past a stop" case needs "abcd" to pass 12 units only
    ASSERT_GT(Width("abcd"), Px(12));
}

TEST_F(MemoTabsTest, CaretAndHitTestingFollowTheExpandedTabs)
{
    SetStops({40});
    SetWindowText(edit, "\tX\r\nab");
    Integer left = XOf(0), tab = Px(40);
    LRESULT y = HIWORD(uintptr_t(SendMessage(edit, EM_POSFROMCHAR, 0, 0))) + 2;
    // A point in the tab's first half is before the tab, in its second half after it.
    EXPECT_EQ(LOWORD(uintptr_t(SendMessage(edit, EM_CHARFROMPOS, 0, PointToLParam(left + tab / 4, Integer(y))))), 0);
    EXPECT_EQ(LOWORD(uintptr_t(SendMessage(edit, EM_CHARFROMPOS, 0, PointToLParam(left + tab * 3 / 4, Integer(y))))), 1);
    // A click after the X puts the caret behind it.
    Click(edit, {left + tab + Width("X") + 2, Integer(y)});
    // The caret stands at 2, between X and the "\r\n" that ends the line.
    EXPECT_EQ(Sel(), std::make_pair(2, 2));
    SendMessage(edit, EM_SETSEL, 1, 1);
    POINT caret{};
    GetCaretPos(&caret);
    EXPECT_EQ(caret.X, left + tab);
    // Up from the end of the short second line keeps its column: before the wide tab.
    SendMessage(edit, EM_SETSEL, 7, 7);
    // The text is 6 bytes long, so the selection at 7 is clamped to its end. The x behind "ab"
    // falls in the first half of the 40-unit tab above, which rounds to the position before it.
    Keys("{Up}");
    EXPECT_EQ(Sel(), std::make_pair(0, 0));
}

TEST_F(MemoTabsTest, DrawingPutsTheTextAfterATabAtItsStop)
{
    SetStops({40});
    SetWindowText(edit, "\tX");
    RECT cr;
    GetClientRect(edit, &cr);
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateCompatibleBitmap(dc, cr.Right, cr.Bottom);
    HGDIOBJ old = SelectObject(dc, bmp);
    SendMessage(edit, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), 0);
    // The bottom right corner lies far from the single line of text, so its colour serves as the
    // background.
    COLORREF background = GetPixel(dc, cr.Right - 1, cr.Bottom - 1);
    Integer firstInk = -1;
    // Scans column by column from the left, so the first pixel that differs gives the leftmost ink
    // at any height. If nothing was drawn, firstInk stays -1 and fails the lower bound below.
    for (Integer x = 0; x < cr.Right && firstInk < 0; ++x)
        for (Integer y = 0; y < cr.Bottom; ++y)
            if (GetPixel(dc, x, y) != background) {
                firstInk = x;
                break;
            }
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
    Integer stop = XOf(0) + Px(40);
    EXPECT_GE(firstInk, stop);
    EXPECT_LT(firstInk, stop + Width("X"));
}

TEST_F(EditWindowTest, TensOfThousandsOfLinesStayQuickToTypeIn)
{
    host = MakeHost();
    edit = MakeChild(host, "EDIT", DWORD(ES_MULTILINE) | WS_VSCROLL | ES_AUTOHSCROLL, Bounds(0, 0, 300, 200), "");
    String text;
    for (Integer i = 0; i < 30000; ++i) text += "line " + std::to_string(i) + "\r\n";
    SetWindowText(edit, text.c_str());
    // Each of the 30000 lines ends in "\r\n", so an empty last line follows them and makes 30001.
    EXPECT_EQ(SendMessage(edit, EM_GETLINECOUNT, 0, 0), 30001);
    SetFocus(edit);
    SendMessage(edit, EM_SETSEL, 100, 100);
    for (Integer i = 0; i < 100; ++i) SendMessage(edit, WM_CHAR, 'x', 0);
    SendMessage(edit, WM_CHAR, VK_RETURN, 0);
    EXPECT_EQ(SendMessage(edit, EM_GETLINECOUNT, 0, 0), 30002);
    // The 100 typed characters and the two bytes of the line break shift everything behind them by
    // 102. The last line is empty, so it starts exactly at the end of the text.
    EXPECT_EQ(SendMessage(edit, EM_LINEINDEX, 30001, 0), Integer(text.size()) + 102);
    EXPECT_EQ(SendMessage(edit, EM_LINEFROMCHAR, 100, 0), 12);   // inside "line 12"
}

} // namespace
