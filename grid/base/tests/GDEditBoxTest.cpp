// The text edit box, part one: layout, caret, the keys, typing, maximum length, undo and
// the events. The box measures with a font of 8 pixels per byte (16 per double-byte
// character) and 16 pixels per line, so positions follow from the text.
#include "EditorTestSupport.h"
#include "grid/base/GDEditBox.h"

#include "platform/ui/Clipbrd.h"

#include <gtest/gtest.h>

using namespace gridtest;
namespace pt = plat::test;

namespace {

using EditBox = EditBoxOnForm;

TEST(GDEditBoxLayout, SingleOrMultiLineByHeight)
{
    {
        EditBox single(100, 20, "abcdefgh ijklmnop");
        EXPECT_EQ(single.editor->LineCount(), 1);
    }
    EditBox wrapped(100, 21, "abcdefgh ijklmnop");
    ASSERT_EQ(wrapped.editor->LineCount(), 2);
    EXPECT_EQ(wrapped.editor->GetLineStart(1), 9);   // the blank stays on the upper line
    EXPECT_TRUE(wrapped.editor->GetTextLines() == 2 && wrapped.editor->GetTextHeight() == 32);
    wrapped.editor->SetWordWrap(wwOff);
    EXPECT_EQ(wrapped.editor->LineCount(), 1);
    wrapped.editor->SetWordWrap(wwDefault);   // the editor wraps unless told not to
    EXPECT_EQ(wrapped.editor->LineCount(), 2);
}

TEST(GDEditBoxLayout, CaretAtEachAlignment)
{
    struct Case {
        TAlignment alignment;
        Integer startX, endX;   // caret x at the text's start and end
    };
    // "abc" is 24 pixels in a 100 pixel box.
    const Case cases[] = {
        {taLeftJustify, 0, 24},
        {taRightJustify, 75, 99},   // ending one pixel before the edge
        {taCenter, 38, 62},
    };
    for (const Case& c : cases) {
        EditBox f(100, 20, "abc");
        f.editor->SetAlignment(c.alignment);
        pt::PressKey(VK_HOME);
        EXPECT_EQ(f.editor->GetCaretPoint().X, c.startX) << c.alignment;
        pt::PressKey(VK_END);
        EXPECT_EQ(f.editor->GetCaretPoint().X, c.endX) << c.alignment;
    }
}

TEST(GDEditBoxLayout, RightAlignedSingleLineStartsAtTheEnd)
{
    {
        EditBox f(100, 20);
        f.editor->SetAlignment(taRightJustify);
        f.editor->SetEditText("abcdefghijklmnop");   // 128 pixels: the tail shows
        EXPECT_EQ(f.editor->GetCaretPos(), 16);
        EXPECT_EQ(f.editor->GetCaretPoint().X, 99);
        EXPECT_EQ(f.editor->GetScrollPos(), 16);
        f.editor->SelectAll();
        EXPECT_EQ(f.editor->GetCaretPos(), 16);
    }
    // A multi-line right-aligned box starts at the text's start.
    EditBox multi(100, 60);
    multi.editor->SetAlignment(taRightJustify);
    multi.editor->SetEditText("abc");
    EXPECT_EQ(multi.editor->GetCaretPos(), 0);
}

// A single line scrolled by the caret: where the text starts after keys at each alignment.
// "0123456789ABCDEFGHIJ中文KLMNO" is 25 characters (29 bytes), 232 pixels, in a 100 pixel
// box.
TEST(GDEditBoxLayout, ScrollPositionsAfterKeys)
{
    const String text = "0123456789ABCDEFGHIJ\xD6\xD0\xCE\xC4KLMNO";
    struct Case {
        TAlignment alignment;
        const char* keys;
        Integer scrollPos, caretX;
    };
    const Case cases[] = {
        // End keeps no space free: out on the left until the caret is inside the box.
        {taLeftJustify, "End", 17, 96},
        // Typing keeps a quarter free: out until the caret is left of 75, the double-byte
        // characters going whole.
        {taLeftJustify, "End x", 22, 64},
        // Home from the end brings the whole start back in.
        {taLeftJustify, "End Home", 0, 0},
        // Left past the first character shown brings characters in until the caret is a
        // quarter in.
        {taLeftJustify, "End Home Right Right Right Right Right Right Right Right Right Right "
                        "Right Right Right Right End Left Left Left Left Left Left Left Left "
                        "Left Left Left Left Left",
         12, 16},
        {taRightJustify, "End", 29, 99},
        {taRightJustify, "Home", 9, 27},
        {taRightJustify, "Home x", 10, 27},
        {taCenter, "End", 17, 98},
        {taCenter, "End Home", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << Integer(c.alignment) << " " << c.keys);
        EditBox f(100, 20, text);
        f.editor->SetAlignment(c.alignment);
        String keys = c.keys;
        for (size_t at = 0; at < keys.size();) {
            size_t end = keys.find(' ', at);
            String key = keys.substr(at, end == String::npos ? String::npos : end - at);
            if (key.size() == 1)
                pt::TypeText(key);
            else
                pt::PressKeys(key);
            at = end == String::npos ? keys.size() : end + 1;
        }
        EXPECT_EQ(f.editor->GetScrollPos(), c.scrollPos);
        EXPECT_EQ(f.editor->GetCaretPoint().X, c.caretX);
    }
}

TEST(GDEditBoxLayout, CaretCrossesAWrapBoundaryInItsOwnStep)
{
    EditBox f(100, 60, "abcdefgh ijklmnop");
    f.editor->SetSelStart(8);
    struct Step {
        Word key;
        Integer pos;
        TPoint at;
    };
    const Step steps[] = {
        {VK_RIGHT, 9, {72, 0}},    // after the blank, at the end of the upper line
        {VK_RIGHT, 9, {0, 16}},    // the same place, at the start of the lower line
        {VK_RIGHT, 10, {8, 16}},
        {VK_LEFT, 9, {0, 16}},
        {VK_LEFT, 9, {72, 0}},
        {VK_LEFT, 8, {64, 0}},
    };
    for (const Step& s : steps) {
        pt::PressKey(s.key);
        EXPECT_EQ(f.editor->GetCaretPos(), s.pos);
        EXPECT_EQ(f.editor->GetCaretPoint(), s.at) << s.pos;
    }
}

TEST(GDEditBoxLayout, TopLineFollowsTheCaret)
{
    // 40 pixels show two lines of four.
    EditBox f(100, 40, "a\r\nb\r\nc\r\nd");
    ASSERT_EQ(f.editor->LineCount(), 4);
    pt::PressKeys("Ctrl+End");
    EXPECT_EQ(f.editor->GetTopLine(), 2);
    EXPECT_EQ(f.editor->GetCaretPoint(), (TPoint{8, 16}));
    pt::PressKey(VK_UP);
    pt::PressKey(VK_UP);
    EXPECT_EQ(f.editor->GetTopLine(), 1);
    pt::PressKey(VK_PRIOR);   // two lines a page, no further than the first
    EXPECT_EQ(f.editor->GetTopLine(), 0);
    EXPECT_EQ(f.editor->GetCaretPos(), 1);
    pt::PressKey(VK_NEXT);
    EXPECT_EQ(f.editor->GetCaretPos(), 7);   // line 2, x 0
    EXPECT_EQ(f.editor->GetTopLine(), 2);
}

// ---- keys -------------------------------------------------------------------------------------------

TEST(GDEditBoxKeys, ArrowsLeaveAWhollySelectedText)
{
    EditBox f(100, 60, "abc\r\ndef");
    f.editor->SelectAll();
    for (Word key : {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN})
        EXPECT_TRUE(f.Passed(key)) << key;
    EXPECT_TRUE(f.editor->IsAllSelected());

    pt::Click(f.editor, {12, 4});   // between b and c... nearest boundary after b
    EXPECT_EQ(f.editor->GetCaretPos(), 1);
    EXPECT_FALSE(f.Passed(VK_RIGHT));
    EXPECT_FALSE(f.Passed(VK_DOWN));
    EXPECT_EQ(f.editor->GetCaretPos(), 7);   // "de|f": same x on the next line
    EXPECT_FALSE(f.Passed(VK_UP));
    EXPECT_FALSE(f.Passed(VK_LEFT));
    EXPECT_EQ(f.editor->GetCaretPos(), 1);
}

TEST(GDEditBoxKeys, AtTheEdgesOnlyRepeatingKeysAreTaken)
{
    EditBox f(100, 20, "abc");
    f.editor->SetSelStart(3);
    EXPECT_TRUE(f.Passed(VK_RIGHT));
    EXPECT_TRUE(f.Passed("Ctrl+Right", VK_RIGHT));
    f.parent.log.clear();
    pt::KeyDown(VK_RIGHT);
    pt::KeyDown(VK_RIGHT);   // auto-repeat
    pt::KeyUp(VK_RIGHT);
    EXPECT_EQ(f.parent.Only("EditKeyDown"), (std::vector<std::string>{"EditKeyDown(39)"}));

    // A held modifier is no repeat.
    f.parent.log.clear();
    pt::KeyDown(VK_SHIFT);
    pt::KeyDown(VK_CONTROL);
    pt::KeyDown(VK_RIGHT);
    pt::KeyUp(VK_RIGHT);
    pt::KeyUp(VK_CONTROL);
    pt::KeyUp(VK_SHIFT);
    EXPECT_TRUE(f.parent.Has("EditKeyDown(39)"));

    f.editor->SetSelStart(0);
    EXPECT_TRUE(f.Passed(VK_LEFT));
    EXPECT_TRUE(f.Passed(VK_UP));     // a single line
    EXPECT_TRUE(f.Passed(VK_PRIOR));
    EXPECT_FALSE(f.Passed(VK_HOME));  // always taken
    EXPECT_TRUE(f.Passed("Ctrl+Home", VK_HOME));   // already there
    EXPECT_TRUE(f.Passed("Ctrl+Shift+Home", VK_HOME));
    EXPECT_FALSE(f.Passed("Shift+Up", VK_UP));
    EXPECT_TRUE(f.Passed(VK_RETURN));   // Enter and Tab are the grid's
    EXPECT_TRUE(f.Passed(VK_TAB));
}

TEST(GDEditBoxKeys, MovesAndSelections)
{
    struct Case {
        const char* keys;
        Integer start, length, caret;
    };
    // From the caret at 4 in "one two three".
    const Case cases[] = {
        {"Ctrl+Right", 8, 0, 8},      {"Ctrl+Left", 0, 0, 0},
        {"Shift+Right", 4, 1, 5},     {"Shift+Left", 3, 1, 3},
        {"Shift+End", 4, 9, 13},      {"Shift+Home", 0, 4, 0},
        {"Ctrl+Shift+Right", 4, 4, 8}, {"Ctrl+Shift+End", 4, 9, 13},
        {"Ctrl+End", 13, 0, 13},      {"End", 13, 0, 13},
    };
    for (const Case& c : cases) {
        EditBox f(200, 20, "one two three");
        f.editor->SetSelStart(4);
        pt::PressKeys(c.keys);
        EXPECT_EQ(f.editor->GetSelStart(), c.start) << c.keys;
        EXPECT_EQ(f.editor->GetSelLength(), c.length) << c.keys;
        EXPECT_EQ(f.editor->GetCaretPos(), c.caret) << c.keys;
    }
    // Extending keeps the far end of the selection.
    EditBox f(200, 20, "one two three");
    f.editor->SetSelStart(4);
    pt::PressKeys("Shift+End");
    pt::PressKeys("Ctrl+Shift+Left");
    EXPECT_EQ(f.editor->GetSelStart(), 4);
    EXPECT_EQ(f.editor->GetSelLength(), 4);
    pt::PressKey(VK_F2);   // the selection goes, the caret stays
    EXPECT_EQ(f.editor->GetSelLength(), 0);
    EXPECT_EQ(f.editor->GetCaretPos(), 8);
}

TEST(GDEditBoxKeys, EndStopsBeforeALineBreak)
{
    {
        EditBox single(100, 20, "ab\r\n");
        pt::PressKey(VK_END);
        EXPECT_EQ(single.editor->GetCaretPos(), 2);
    }
    EditBox multi(100, 60, "ab\r\ncd");
    pt::PressKey(VK_END);
    EXPECT_EQ(multi.editor->GetCaretPos(), 2);
    pt::PressKey(VK_RIGHT);   // a CR LF pair is one step
    EXPECT_EQ(multi.editor->GetCaretPos(), 4);
    EXPECT_EQ(multi.editor->GetCaretPoint(), (TPoint{0, 16}));
}

TEST(GDEditBoxKeys, LineBreakAndBackspace)
{
    EditBox f(100, 60, "ab");
    f.editor->SetSelStart(1);
    EXPECT_FALSE(f.Passed("Ctrl+Enter", VK_RETURN));
    EXPECT_EQ(f.Text(), "a\r\nb");
    EXPECT_EQ(f.editor->GetCaretPos(), 3);
    pt::PressKey(VK_BACK);
    EXPECT_EQ(f.Text(), "ab");
    EXPECT_EQ(f.editor->GetCaretPos(), 1);
    pt::PressKey(VK_DELETE);
    EXPECT_EQ(f.Text(), "a");
    // Control characters that no key handles insert nothing, DEL included.
    f.parent.log.clear();
    pt::PressKeys("Ctrl+B");
    EXPECT_EQ(f.Text(), "a");
    EXPECT_TRUE(f.parent.Has("EditKeyPress(2)"));
    f.editor->Perform(WM_CHAR, 127, 0);
    EXPECT_EQ(f.Text(), "a");
    EXPECT_TRUE(f.parent.Only("ValueChanged").empty());
}

// Ctrl+Backspace deletes as Backspace does (and types no DEL).
TEST(GDEditBoxKeys, BackspaceWithAndWithoutCtrl)
{
    for (const char* keys : {"Backspace", "Ctrl+Backspace"}) {
        EditBox f(100, 20, "abc");
        f.editor->SetSelStart(3);
        pt::PressKeys(keys);
        EXPECT_EQ(f.Text(), "ab") << keys;
        EXPECT_EQ(f.editor->GetCaretPos(), 2) << keys;
    }
}

TEST(GDEditBoxKeys, DoubleByteCharactersStayWhole)
{
    EditBox f(100, 20);
    TgdGridEditBox* box = f.editor;
    pt::TypeText("a中");
    EXPECT_EQ(f.Text(), "a\xD6\xD0");
    EXPECT_EQ(f.parent.Only("ValueChanged").size(), 2u);   // one per character
    EXPECT_EQ(box->GetCaretPos(), 3);
    EXPECT_EQ(box->GetCaretPoint().X, 24);
    pt::PressKey(VK_LEFT);
    EXPECT_EQ(box->GetCaretPos(), 1);
    pt::PressKey(VK_DELETE);
    EXPECT_EQ(f.Text(), "a");
    // The lead byte waits for its trail byte.
    SendMessage(box->GetHandle(), WM_CHAR, 0xD6, 0);
    EXPECT_EQ(f.Text(), "a");
    SendMessage(box->GetHandle(), WM_CHAR, 0xD0, 0);
    EXPECT_EQ(f.Text(), "a\xD6\xD0");
    pt::PressKeys("Shift+Left");
    EXPECT_EQ(box->GetSelLength(), 2);
    EXPECT_EQ(box->GetSelLengthChars(), 1);
}

// A text the program set that ends in the lead byte of a double-byte character: what is
// typed after it joins that byte into one character, and the caret stays inside the text
// on a character boundary.
TEST(GDEditBoxKeys, ALoneLeadByteAtTheEndJoinsWhatIsTyped)
{
    EditBox f(100, 20, "\xB0");
    TgdGridEditBox* box = f.editor;
    pt::PressKey(VK_END);
    EXPECT_EQ(box->GetCaretPos(), 1);
    pt::TypeText("a");
    EXPECT_EQ(f.Text(), "\xB0" "a");
    EXPECT_EQ(box->GetCaretPos(), 2);
    EXPECT_EQ(box->GetSelStart(), 2);
    pt::TypeText("b");
    EXPECT_EQ(f.Text(), "\xB0" "ab");
    EXPECT_EQ(box->GetCaretPos(), 3);
    pt::PressKey(VK_LEFT);
    pt::PressKey(VK_LEFT);
    EXPECT_EQ(box->GetCaretPos(), 0);
    pt::PressKey(VK_DELETE);
    EXPECT_EQ(f.Text(), "b");

    // The same through a paste, a program's replacement of the selection, and offsets
    // given inside the character.
    struct Case {
        const char* how;
        Integer caret;
    };
    for (const Case& c : {Case{"paste", 3}, Case{"selection", 3}, Case{"offset", 2}}) {
        SCOPED_TRACE(c.how);
        box->SetEditText("\xB0");
        box->SetSelStart(1);
        String how = c.how;
        if (how == "paste") {
            Clipboard()->SetAsText("ab");
            pt::PressKeys("Ctrl+V");
        } else if (how == "selection") {
            box->SetSelText("ab");
        } else {
            box->SetEditText("\xB0" "ab");
            box->SetSelStart(1);
            EXPECT_EQ(box->GetSelStart(), 2);
            box->SetSelStart(0);
            box->SetSelLength(1);
            EXPECT_EQ(box->GetSelLength(), 2);
            box->SetSelStart(2);
        }
        EXPECT_EQ(f.Text(), "\xB0" "ab");
        EXPECT_EQ(box->GetCaretPos(), c.caret);
        pt::TypeText("c");
        EXPECT_EQ(box->GetCaretPos(), c.caret + 1);
        EXPECT_LE(box->GetCaretPos(), Integer(f.Text().size()));
    }
}

TEST(GDEditBoxKeys, MaxLengthRefusesWhatWouldNotFit)
{
    EditBox f(100, 20, "abcde");
    f.editor->SetMaxLength(5);
    f.editor->SetSelStart(5);
    pt::TypeText("x");
    EXPECT_EQ(f.Text(), "abcde");
    EXPECT_TRUE(f.parent.Only("ValueChanged").empty());
    EXPECT_FALSE(f.editor->GetHasUndo());
    pt::PressKeys("Ctrl+Enter");   // a line break counts two characters
    EXPECT_EQ(f.Text(), "abcde");
    pt::PressKey(VK_BACK);
    pt::TypeText("x");
    EXPECT_EQ(f.Text(), "abcdx");
    pt::PressKeys("Shift+Home");
    pt::TypeText("y");   // typing over a selection replaces it
    EXPECT_EQ(f.Text(), "y");

    // Replacing the selection is held to the same limit.
    f.editor->SetEditText("abcde");
    f.editor->SetSelStart(1);
    f.editor->SetSelLength(1);
    f.editor->SetSelText("1234");
    EXPECT_EQ(f.Text(), "abcde");
    f.editor->SetSelText("\n");   // stored as CR LF: two characters for one
    EXPECT_EQ(f.Text(), "abcde");
    f.editor->SetSelText("");       // taking the selection out always fits
    EXPECT_EQ(f.Text(), "acde");
    f.editor->SetSelText("\n");
    EXPECT_EQ(f.Text(), "acde");
    f.editor->SetSelText("x");
    EXPECT_EQ(f.Text(), "axcde");
}

TEST(GDEditBoxKeys, SetSelLengthStopsAtTheEnd)
{
    EditBox f(100, 20, "abcdef");
    f.editor->SetSelStart(2);
    f.editor->SetSelLength(100);
    EXPECT_EQ(f.editor->GetSelLength(), 4);
    EXPECT_EQ(f.editor->GetSelText(), "cdef");
    f.parent.log.clear();
    f.editor->SetSelLength(-1);   // ignored
    f.editor->SetSelStart(9);     // ignored
    EXPECT_EQ(f.editor->GetSelLength(), 4);
    EXPECT_TRUE(f.parent.log.empty());
    f.editor->SetSelStart(3);
    EXPECT_EQ(f.parent.log, (std::vector<std::string>{"EditChange(0)"}));
}

TEST(GDEditBoxKeys, ReadOnlyBoxMovesButDoesNotChange)
{
    EditBox f(100, 20, "abc");
    f.editor->SetEditable(false);
    pt::TypeText("x");
    pt::PressKey(VK_BACK);
    pt::PressKey(VK_END);
    pt::PressKey(VK_BACK);
    EXPECT_EQ(f.Text(), "abc");
    EXPECT_EQ(f.editor->GetCaretPos(), 3);
    EXPECT_TRUE(f.parent.Only("StartEdit").empty());   // refused before the grid is asked
    f.editor->SetSelectable(false);
    EXPECT_TRUE(f.Passed(VK_HOME));   // neither editable nor selectable: keys pass
}

// ---- undo ---------------------------------------------------------------------------------------------

TEST(GDEditBoxUndo, EscapeBringsBackTheTextBeforeTheEdit)
{
    EditBox f(100, 20, "old");
    pt::TypeText("ab");
    EXPECT_EQ(f.Text(), "abold");
    EXPECT_TRUE(f.editor->GetHasUndo());
    EXPECT_FALSE(f.Passed(VK_ESCAPE));
    EXPECT_EQ(f.Text(), "old");
    EXPECT_FALSE(f.editor->GetHasUndo());
    EXPECT_TRUE(f.parent.Has("UndoRequest(1)"));
    EXPECT_TRUE(f.Passed(VK_ESCAPE));   // nothing left to undo: the grid's key

    // The grid may handle the undo itself.
    pt::TypeText("x");
    f.parent.cancelUndo = true;
    EXPECT_FALSE(f.Passed("Ctrl+Z", 'Z'));
    EXPECT_EQ(f.Text(), "xold");
}

TEST(GDEditBoxUndo, UserTextKeepsTheUndoCopy)
{
    struct Case {
        const char* name;
        bool byUser, interactive;
        bool hasUndo;
    };
    const Case cases[] = {
        {"program", false, false, false},
        {"user, not interactive", true, false, false},
        {"user, interactive", true, true, true},
    };
    for (const Case& c : cases) {
        EditBox f(100, 20, "old");
        f.editor->SetTextInternal("new", c.byUser, c.interactive);
        EXPECT_EQ(f.editor->GetHasUndo(), c.hasUndo) << c.name;
        if (c.hasUndo) {
            pt::PressKey(VK_ESCAPE);
            EXPECT_EQ(f.Text(), "old");
        }
    }
}

// ---- events -------------------------------------------------------------------------------------------

TEST(GDEditBoxEvents, OrderOfTheEvents)
{
    using L = std::vector<std::string>;
    EditBox f(100, 20, "x");
    pt::TypeText("a");
    EXPECT_EQ(f.parent.log, (L{"EditKeyDown(65)", "StartEdit", "CanChange(1)", "EditChange(1)", "AdjustSize(1)",
                               "EditKeyPress(97)", "EditChange(1)", "ValueChanged(111)", "EditKeyUp(65)"}));
    f.parent.log.clear();
    pt::PressKey(VK_BACK);
    EXPECT_EQ(f.parent.log, (L{"StartEdit", "CanChange(1)", "EditChange(1)", "AdjustSize(1)", "EditChange(1)",
                               "ValueChanged(101)", "EditKeyPress(8)", "EditKeyUp(8)"}));
    f.parent.log.clear();
    f.editor->SetEditText("p");
    EXPECT_EQ(f.parent.log, (L{"EditChange(1)", "ValueChanged(000)"}));
    f.parent.log.clear();
    f.editor->SetEditTextByUser("q", true);
    EXPECT_EQ(f.parent.log, (L{"EditChange(1)", "AdjustSize(1)", "EditChange(1)", "ValueChanged(101)"}));
    f.parent.log.clear();
    f.editor->SetSelText("r");
    EXPECT_EQ(f.parent.log, (L{"StartEdit", "CanChange(1)", "EditChange(1)", "AdjustSize(1)", "EditChange(1)",
                               "ValueChanged(100)"}));
}

// While typing, the owner hears of the change with the caret at the insertion point;
// the caret then moves over the inserted character.
TEST(GDEditBoxEvents, TheChangeIsHeardAtTheInsertionPoint)
{
    EditBox f(100, 20, "ab");
    f.editor->SetSelStart(0);
    std::vector<Integer> seen;
    f.editor->OnAdjustSize = [&](TObject*, bool) { seen.push_back(f.editor->GetSelStart()); };
    pt::TypeText("x");
    EXPECT_EQ(seen, (std::vector<Integer>{0}));
    EXPECT_EQ(f.Text(), "xab");
    EXPECT_EQ(f.editor->GetCaretPos(), 1);
    EXPECT_EQ(f.editor->GetSelStart(), 1);
}

TEST(GDEditBoxEvents, RefusedChangesLeaveEverything)
{
    EditBox f(100, 20, "abc");
    f.editor->SetSelStart(1);
    f.editor->SetSelLength(1);
    f.parent.refuseUserChange = true;
    f.parent.log.clear();
    pt::TypeText("x");
    pt::PressKey(VK_DELETE);
    f.editor->SetSelText("y");
    EXPECT_EQ(f.Text(), "abc");
    EXPECT_EQ(f.editor->GetSelStart(), 1);
    EXPECT_EQ(f.editor->GetSelLength(), 1);
    EXPECT_FALSE(f.editor->GetHasUndo());
    EXPECT_TRUE(f.parent.Only("ValueChanged").empty());
}

} // namespace
