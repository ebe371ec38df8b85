// The script code editor's text model without a window: positions and offsets, inserting
// and deleting, the editing keys, undo steps, marks, word steps, search, the completion
// prefix, and whole double-byte characters under the caret.
#include "designer/tools/rptCodeText.h"

#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/ui/Messages.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records what the model asks of its window.
class RecordingHost : public TrptCodeTextHost {
public:
    // The repaint and scroll bar requests are dropped, since the model is tested through its text,
    // caret and marks and no window stands behind it.
    void CodeRepaint() override {}
    void CodeCaretMoved() override { ++caretMoves; }
    void CodeScrollBarsChanged() override {}
    void CodeChanged() override { ++changes; }
    // Copy stores into the same field that CodePaste returns, so a copied text can be pasted back,
    // and a test can also plant or read the clipboard directly.
    void CodeCopy(const String& Text) override { clipboard = Text; }
    String CodePaste() override { return clipboard; }
    // Only counts the request: the model asks for the list and the window builds it, so no pop-up
    // is needed to see that the key arrived.
    void CodeCompletion() override { ++completions; }

    String clipboard;
    Integer caretMoves = 0;
    Integer changes = 0;
    Integer completions = 0;
};

// Copies the text out through the model's public accessors so that it compares as one vector. Line
// numbers are 1-based, hence the loop from 1 to LineCount inclusive.
std::vector<String> LinesOf(const TrptCodeText& Text)
{
    std::vector<String> lines;
    for (Integer y = 1; y <= Text.LineCount(); ++y)
        lines.push_back(Text.Line(y));
    return lines;
}

// Google Test builds a new fixture for each TEST_F, so the host and the model start fresh there.
// Inside one test with several cases, Load is what separates them: it puts the caret back to (1,
// 1) and empties the undo list.
class CodeTextTest : public testing::Test {
protected:
    // The string list lives only for this call, so the model has to take over the lines and not
    // keep the pointer. An empty argument passes an empty list, which the model turns into one
    // empty line.
    void Load(std::vector<String> Lines)
    {
        TStringList source;
        for (const String& line : Lines)
            source.Add(line);
        text.SetLines(&source);
    }
    // A key with modifiers written as "Ctrl", "Shift", "Ctrl+Shift" or "".
    bool Press(Word Key, const String& Modifiers = "")
    {
        // The names are searched for inside the string, so "Ctrl+Shift" sets both flags and the
        // order of the names does not matter. A misspelt modifier sets nothing and the key goes
        // out plain.
        const bool ctrl = Modifiers.find("Ctrl") != String::npos;
        const bool shift = Modifiers.find("Shift") != String::npos;
        const bool alt = Modifiers.find("Alt") != String::npos;
        // KeyDown takes Shift before Ctrl, while the strings here name Ctrl first. Its result says
        // whether the model consumed the key or leaves it to the form.
        return text.KeyDown(Key, shift, ctrl, alt);
    }
    // Sends single bytes without Ctrl, as keyboard input arrives, so a double-byte character takes
    // two calls. Unlike one InsertText call, this builds up a typing run for the undo list.
    void Type(const String& Chars)
    {
        for (char c : Chars)
            text.TypeChar(c, false);
    }
    std::vector<String> Current() const { return LinesOf(text); }
    // One key on a loaded text: the lines and the caret column and line after it.
    struct KeyCase {
        const char* name;
        std::vector<String> lines;
        // X is the column and Y the line, both counted from 1. A column counts bytes, so a Chinese
        // character takes two.
        TPoint caret;
        Word key;
        const char* modifiers;
        std::vector<String> expected;
        TPoint expectedCaret;
    };
    // Each case loads its own text and cannot inherit anything from the one before. The last
    // case's state stays in the fixture afterwards, and a test may go on to check it, such as the
    // selection that a Shift key left.
    void RunKeyCases(std::initializer_list<KeyCase> Cases)
    {
        for (const KeyCase& c : Cases) {
            SCOPED_TRACE(c.name);
            Load(c.lines);
            // The caret can be set only after Load, because loading moves it to the start.
            text.SetPos(c.caret.X, c.caret.Y);
            Press(c.key, c.modifiers);
            EXPECT_EQ(Current(), c.expected);
            EXPECT_EQ(Pos(), c.expectedCaret);
        }
    }
    TPoint Pos() const { return text.GetPos(); }

    // The host has to be declared before the model: members are built in this order and destroyed
    // in reverse, so the pointer given to the model stays valid for the model's whole life.
    RecordingHost host;
    TrptCodeText text{&host};
};

using Lines = std::vector<String>;

} // namespace

// ---- text, positions and resets ----------------------------------------------------------------

TEST_F(CodeTextTest, AnEmptyTextBecomesOneEmptyLineWithTheCaretAtTheStart)
{
    Load({"abc", "def"});
    text.SetPos(3, 2);
    Load({});
    EXPECT_EQ(Current(), Lines{""});
    EXPECT_EQ(Pos(), (TPoint{1, 1}));
}

TEST_F(CodeTextTest, AChangeMadeThroughTheLinesResetsCaretViewSelectionAndUndo)
{
    Load({"one", "two", "three"});
    text.SetWindowSize(10, 2);
    text.SetPos(4, 3);
    Type("x");
    text.SetSelection({1, 1}, {2, 2});
    // These two checks prove that there is an undo step and a scrolled view to lose. Without them
    // the expectations below could pass on a model that had nothing to reset.
    ASSERT_EQ(text.UndoList().GetCount(), 1);
    ASSERT_EQ(text.GetOffset().Y, 1);

    // This goes round the model's own editing methods. Old snapshots and positions may no longer
    // fit the changed lines, so the model has to notice the change and start over.
    text.GetLines()->Add("four");
    EXPECT_EQ(Pos(), (TPoint{1, 1}));
    EXPECT_EQ(text.GetOffset(), (TPoint{0, 0}));
    EXPECT_FALSE(text.HasSelection());
    EXPECT_EQ(text.UndoList().GetCount(), 0);
    EXPECT_EQ(text.LineCount(), 4);
}

TEST_F(CodeTextTest, OffsetsCountLinesWithTheirLineBreaks)
{
    Load({"ab", "", "cde"});
    struct Case {
        TPoint pos;
        Integer offset;
    };
    for (const Case& c : {Case{{1, 1}, 1}, Case{{3, 1}, 3}, Case{{1, 2}, 5}, Case{{1, 3}, 7}, Case{{4, 3}, 10}}) {
        EXPECT_EQ(text.OffsetOf(c.pos), c.offset);
        // The reverse must give the same position, including the place just after a line's last
        // character, such as offset 3 for column 3 of "ab".
        EXPECT_EQ(text.PositionOf(c.offset), c.pos);
    }
    text.SetPos(2, 3);
    EXPECT_EQ(text.GetPosOffset(), 8);
}

TEST_F(CodeTextTest, TheCaretIsClampedToTheTextAndMayStandBeyondALinesEnd)
{
    Load({"abc", "d"});
    struct Case {
        TPoint set, expected;
    };
    for (const Case& c : {Case{{0, 0}, {1, 1}}, Case{{7, 1}, {7, 1}}, Case{{2000, 2}, {1024, 2}}, Case{{2, 9}, {2, 2}},
                          Case{{-5, -5}, {1, 1}}}) {
        text.SetPos(c.set.X, c.set.Y);
        EXPECT_EQ(Pos(), c.expected) << c.set.X << "," << c.set.Y;
    }
}

TEST_F(CodeTextTest, TheViewFollowsTheCaretOnBothAxes)
{
    Lines lines(100, "x");
    Load(lines);
    // The view is 20 columns by 10 lines and scrolls no further than needed. Going right and down,
    // the caret ends up in the last visible column and line: 50 - 20 = 30 and 60 - 10 = 50.
    text.SetWindowSize(20, 10);
    text.SetPos(50, 60);
    EXPECT_EQ(text.GetOffset(), (TPoint{30, 50}));
    // Going back, the caret ends up in the first visible column and line: 5 - 1 = 4 and 3 - 1 = 2.
    text.SetPos(5, 3);
    EXPECT_EQ(text.GetOffset(), (TPoint{4, 2}));
}

// ---- inserting and the selection ---------------------------------------------------------------

TEST_F(CodeTextTest, InsertTextReplacesTheRangeAndPutsTheCaretAfterTheInsertion)
{
    struct Case {
        const char* name;
        Lines lines;
        TPoint caret;
        TPoint selStart, selEnd;   // selStart.X = 0: none
        String insert;
        Lines expected;
        TPoint expectedCaret;
    };
    // In the case across lines, the range from (2, 1) to (3, 3) leaves "o" and "ree", and "-"
    // between them gives "o-ree" with the caret in column 3. In the padding case, the caret in
    // column 6 of a 4-character line first adds one blank, so that "z" lands in column 6.
    const Case cases[] = {
        {"at the caret", {"abcd"}, {3, 1}, {}, {}, "XY", {"abXYcd"}, {5, 1}},
        {"past the end pads with blanks", {"ab  "}, {6, 1}, {}, {}, "z", {"ab   z"}, {7, 1}},
        {"line breaks split the line", {"abcd"}, {3, 1}, {}, {}, "1\r\n2\r\n3", {"ab1", "2", "3cd"}, {2, 3}},
        {"a selection across lines", {"one", "two", "three"}, {1, 1}, {2, 1}, {3, 3}, "-", {"o-ree"}, {3, 1}},
        {"a selection the other way round", {"one", "two"}, {1, 1}, {3, 2}, {2, 1}, "", {"oo"}, {2, 1}},
        {"a selection ending beyond its line", {"one", "two"}, {1, 1}, {2, 1}, {9, 2}, "", {"o"}, {2, 1}},
        {"a selection ending in column 1 takes the line break", {"one", "two"}, {1, 1}, {4, 1}, {1, 2}, "", {"onetwo"},
         {4, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.lines);
        text.SetPos(c.caret.X, c.caret.Y);
        // Set after the caret because a selection decides where the text goes: several cases leave
        // the caret at (1, 1) and still insert at the selection's start. Two zero points stand for
        // no selection.
        text.SetSelection(c.selStart, c.selEnd);
        text.InsertText(c.insert);
        EXPECT_EQ(Current(), c.expected);
        EXPECT_EQ(Pos(), c.expectedCaret);
        EXPECT_FALSE(text.HasSelection());
        EXPECT_TRUE(text.Modified);
    }
}

TEST_F(CodeTextTest, SelectedText)
{
    Load({"one", "two", "three"});
    struct Case {
        TPoint start, end;
        String text;
    };
    for (const Case& c : {Case{{2, 1}, {4, 1}, "ne"}, Case{{3, 2}, {2, 1}, "ne\r\ntw"}, Case{{2, 1}, {1, 3}, "ne\r\ntwo\r\n"},
                          Case{{8, 1}, {3, 2}, "tw"}, Case{{1, 3}, {20, 3}, "three"}, Case{{}, {}, ""}}) {
        text.SetSelection(c.start, c.end);
        EXPECT_EQ(text.GetSelText(), c.text);
    }
    text.SelectAll();
    EXPECT_EQ(text.GetSelText(), "one\r\ntwo\r\nthree");
    // The caret goes to the end of the selection, after the 5 characters of "three".
    EXPECT_EQ(Pos(), (TPoint{6, 3}));
}

TEST_F(CodeTextTest, TypingReplacesTheSelectionAndSpaceWithCtrlIsNoCharacter)
{
    Load({"hello world"});
    text.SetSelection({1, 1}, {6, 1});
    // Only the first letter meets the selection and replaces "hello". The other two follow at the
    // caret.
    Type("bye");
    EXPECT_EQ(Current(), Lines{"bye world"});
    // Ctrl+Space is the completion key, so its blank must not get into the text as well.
    EXPECT_FALSE(text.TypeChar(' ', true));
    EXPECT_TRUE(text.TypeChar('!', true));   // AltGr characters arrive with Ctrl
    // Enter and Ctrl+Backspace also send a character message, with codes 13 and 127. KeyDown has
    // already done their work, so taking the character too would add to it.
    EXPECT_FALSE(text.TypeChar('\x7F', false));
    EXPECT_FALSE(text.TypeChar('\r', false));
    EXPECT_EQ(Current(), Lines{"bye! world"});
}

// ---- undo --------------------------------------------------------------------------------------

TEST_F(CodeTextTest, ATypingRunIsOneUndoStepAndEveryOtherEditIsOneOfItsOwn)
{
    Load({"begin"});
    text.SetPos(6, 1);
    Type("abc");
    // Enter directly after typing continues the run, so the single undo below takes back the line
    // break together with "abc".
    Press(VK_RETURN);
    EXPECT_EQ(Current(), (Lines{"beginabc", ""}));
    Press('Z', "Ctrl");
    EXPECT_EQ(Current(), Lines{"begin"});
    EXPECT_EQ(Pos(), (TPoint{6, 1}));

    // Backspace ends the run it belongs to; what is typed after it is a step of its own.
    Type("xz");
    // Two snapshots result here: "begin" from before "x", and "beginx" from before "y". The
    // Backspace falls under the first, so undoing passes through "beginx" and never shows
    // "beginxz".
    Press(VK_BACK);
    Type("y");
    EXPECT_EQ(Current(), Lines{"beginxy"});
    text.Undo();
    EXPECT_EQ(Current(), Lines{"beginx"});
    text.Undo();
    EXPECT_EQ(Current(), Lines{"begin"});
    EXPECT_EQ(text.UndoList().GetCount(), 0);
    text.Undo();   // nothing left: nothing happens
    EXPECT_EQ(Current(), Lines{"begin"});
}

TEST_F(CodeTextTest, SnapshotsHoldTheCaretAndTheTextAndTheOldestGoesAfter32)
{
    Load({"a"});
    String typed;
    // One step more than the limit of 32, so that exactly one snapshot has to go.
    for (Integer i = 0; i < 33; ++i) {
        Press(VK_END);   // a navigation key starts a new step
        const char c = static_cast<char>('b' + i % 20);
        Type(String(1, c));
        typed += c;
    }
    ASSERT_EQ(text.UndoList().GetCount(), TrptCodeText::UndoLimit);
    EXPECT_EQ(text.UndoList()[0], "    3    1ab\r\n");
    for (Integer i = 0; i < TrptCodeText::UndoLimit; ++i)
        text.Undo();
    EXPECT_EQ(Current(), Lines{"ab"});
    EXPECT_EQ(Pos(), (TPoint{3, 1}));
}

TEST_F(CodeTextTest, UndoDoesNotTakeTheMarksBack)
{
    Load({"one", "two"});
    text.AddBookmark(1, 4);
    text.AddBreakPoint(2, "");
    text.SetPos(1, 1);
    Press(VK_RETURN);
    ASSERT_EQ(text.BookmarkLine(4), 2);
    text.Undo();
    EXPECT_EQ(Current(), (Lines{"one", "two"}));
    EXPECT_EQ(text.BookmarkLine(4), 2);
    EXPECT_TRUE(text.IsBreakPoint(3));
}

// ---- editing keys ------------------------------------------------------------------------------

TEST_F(CodeTextTest, EditingKeys)
{
    // A level is the indentation of a line above: from column 5 below "  if x", Backspace goes to
    // column 3. Tab goes from column 1 to 8 and from 8 to 16. Delete beyond the end of "ab" in
    // column 5 adds two blanks first and then joins "  cd" with its own two, which makes four,
    // while the blanks at the end of the joined line are dropped.
    RunKeyCases({
        {"Enter keeps the indentation", {"    begin x"}, {11, 1}, VK_RETURN, "", {"    begin ", "    x"}, {5, 2}},
        {"Enter on a blank line indents to the caret", {"", ""}, {7, 1}, VK_RETURN, "", {"", "      ", ""}, {7, 2}},
        {"Enter in column 1", {"  abc"}, {1, 1}, VK_RETURN, "", {"", "  abc"}, {1, 2}},
        {"Enter drops the blanks at the end of the rest", {"ab  cd   "}, {3, 1}, VK_RETURN, "", {"ab", "  cd"}, {1, 2}},
        {"Enter with a modifier does nothing", {"ab"}, {2, 1}, VK_RETURN, "Shift", {"ab"}, {2, 1}},
        {"Tab from column 1", {"x"}, {1, 1}, VK_TAB, "", {"       x"}, {8, 1}},
        {"Tab from column 8", {""}, {8, 1}, VK_TAB, "", {"               "}, {16, 1}},
        {"Backspace deletes the character before the caret", {"abc"}, {3, 1}, VK_BACK, "", {"ac"}, {2, 1}},
        {"Backspace beyond the end only moves", {"abc"}, {6, 1}, VK_BACK, "", {"abc"}, {5, 1}},
        {"Backspace at the indentation goes back a level", {"begin", "  if x", "    y"}, {5, 3}, VK_BACK, "",
         {"begin", "  if x", "  y"}, {3, 3}},
        {"Backspace on a blank line goes to the level above", {"  a", "      b", ""}, {9, 3}, VK_BACK, "",
         {"  a", "      b", "      "}, {7, 3}},
        {"Backspace with no level above goes to column 1", {"  a", "  b"}, {3, 2}, VK_BACK, "", {"  a", "b"}, {1, 2}},
        {"Backspace at the indentation of line 1", {"   x"}, {4, 1}, VK_BACK, "", {"  x"}, {3, 1}},
        {"Backspace in column 1 joins the line above", {"ab   ", "cd"}, {1, 2}, VK_BACK, "", {"abcd"}, {3, 1}},
        {"Backspace in column 1 of line 1 does nothing", {"ab"}, {1, 1}, VK_BACK, "", {"ab"}, {1, 1}},
        {"Delete", {"abc"}, {2, 1}, VK_DELETE, "", {"ac"}, {2, 1}},
        {"Delete beyond the end joins with blanks up to the caret", {"ab", "  cd  "}, {5, 1}, VK_DELETE, "",
         {"ab    cd"}, {5, 1}},
        {"Delete at the end of the last line", {"ab"}, {3, 1}, VK_DELETE, "", {"ab"}, {3, 1}},
        {"Ctrl+Y deletes the line", {"a", "b", "c"}, {2, 2}, 'Y', "Ctrl", {"a", "c"}, {2, 2}},
        {"Ctrl+Y empties the last line", {"a", "bb"}, {2, 2}, 'Y', "Ctrl", {"a", ""}, {1, 2}},
    });
}

TEST_F(CodeTextTest, KeysConsumedAndLeftToTheForm)
{
    Load({"a"});
    struct Case {
        Word key;
        const char* modifiers;
        bool consumed;
    };
    // Consumed is not the same as acted on. Ctrl+Y deletes a line and still returns false, while
    // Ctrl+Enter returns true.
    for (const Case& c : {Case{VK_RETURN, "Ctrl", true}, Case{'A', "Ctrl", false}, Case{'Y', "Ctrl", false},
                          Case{'3', "Ctrl", false}, Case{'3', "Ctrl+Shift", false}, Case{'Z', "Ctrl", true},
                          Case{VK_SPACE, "Ctrl", true}, Case{'C', "Ctrl", true}, Case{'A', "Ctrl+Shift", false},
                          Case{VK_F9, "", false}, Case{VK_INSERT, "", true}}) {
        // Some of these keys change the text, Ctrl+Y among them, so each one starts from the same
        // line.
        Load({"a"});
        EXPECT_EQ(Press(c.key, c.modifiers), c.consumed) << c.key << " " << c.modifiers;
    }
    // Only Ctrl+Space out of all these keys may ask for the completion list.
    EXPECT_EQ(host.completions, 1);
}

TEST_F(CodeTextTest, BlockIndentAndUnindent)
{
    struct Case {
        const char* name;
        Lines lines;
        TPoint start, end;
        char key;
        Lines expected;
    };
    // The step is two blanks. A selection ending in column 1 leaves that line out, so "b" in the
    // first case stays. Unindent takes the smallest indentation of the lines, but at most 2:
    // indentations of 1 and 2 move by 1, and one line without any stops the whole block. An empty
    // line does not count for this, otherwise the third case would not move.
    const Case cases[] = {
        {"indent, blank lines too", {"a", "", "b", "c"}, {2, 1}, {1, 3}, 'I', {"  a", "  ", "b", "c"}},
        {"indent the last line when the selection ends inside it", {"a", "b"}, {1, 1}, {2, 2}, 'I', {"  a", "  b"}},
        {"unindent by 2", {"    a", "   b", ""}, {1, 1}, {2, 3}, 'U', {"  a", " b", ""}},
        {"unindent by the smallest indentation", {" a", "  b"}, {1, 1}, {3, 2}, 'U', {"a", " b"}},
        {"unindent of a line without indentation", {"a", "  b"}, {1, 1}, {3, 2}, 'U', {"a", "  b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.lines);
        text.SetSelection(c.start, c.end);
        Press(c.key, "Ctrl");
        EXPECT_EQ(Current(), c.expected);
    }
    Load({"a"});
    Press('I', "Ctrl");   // without a selection nothing happens
    EXPECT_EQ(Current(), Lines{"a"});
}

TEST_F(CodeTextTest, NavigationKeysAndTheSelectionTheyExtend)
{
    Load({"first line", "  second", "third"});
    text.SetWindowSize(40, 2);
    struct Case {
        Word key;
        const char* modifiers;
        TPoint expected;
    };
    text.SetPos(4, 2);
    for (const Case& c : {Case{VK_END, "", {9, 2}}, Case{VK_HOME, "", {1, 2}}, Case{VK_END, "Ctrl", {6, 3}},
                          Case{VK_HOME, "Ctrl", {1, 1}}, Case{VK_UP, "", {1, 1}}, Case{VK_DOWN, "", {1, 2}},
                          Case{VK_LEFT, "", {1, 2}}, Case{VK_RIGHT, "", {2, 2}}, Case{VK_NEXT, "", {2, 3}},
                          Case{VK_PRIOR, "", {2, 2}}, Case{VK_PRIOR, "", {2, 1}}}) {
        Press(c.key, c.modifiers);
        EXPECT_EQ(Pos(), c.expected) << c.key << " " << c.modifiers;
        EXPECT_FALSE(text.HasSelection());
    }
    text.SetPos(3, 1);
    Press(VK_DOWN, "Shift");
    Press(VK_RIGHT, "Shift");
    EXPECT_EQ(text.GetSelText(), "rst line\r\n  s");
    Press(VK_LEFT);
    EXPECT_FALSE(text.HasSelection());
}

// ---- marks ----------------------------------------------------------------------------------------

// A mark stays with the text of its line: lines after the edit move, the line where the
// edit happens keeps its marks (a line joined to the one above takes them along).
TEST_F(CodeTextTest, MarksFollowTheirLines)
{
    struct Case {
        const char* name;
        TPoint caret;
        Word key;
        const char* typed;
        // Given as 1-based lines, as break points use them. The bookmark checks subtract 1 because
        // BookmarkLine returns an index.
        Integer line2, line3;   // where the marks of lines 2 and 3 end up
    };
    const Case cases[] = {
        {"Enter inside line 2", {2, 2}, VK_RETURN, nullptr, 2, 4},
        {"Enter in column 1 of line 2", {1, 2}, VK_RETURN, nullptr, 3, 4},
        {"a line break typed into line 2", {2, 2}, 0, "\r\n", 2, 4},
        {"Backspace in column 1 of line 2", {1, 2}, VK_BACK, nullptr, 1, 2},
        {"Delete at the end of line 2", {4, 2}, VK_DELETE, nullptr, 2, 2},
        {"Ctrl+Y on line 1", {1, 1}, 'Y', nullptr, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load({"one", "two", "six", "ten"});
        text.AddBookmark(1, 2);   // 0-based line index 1: line 2
        text.AddBookmark(2, 3);
        text.AddBreakPoint(2, "");
        text.AddBreakPoint(3, "x > 1");
        text.SetPos(c.caret.X, c.caret.Y);
        if (c.typed)
            text.InsertText(c.typed);
        else
            Press(c.key, c.key == 'Y' ? "Ctrl" : "");
        EXPECT_EQ(text.BookmarkLine(2), c.line2 - 1);
        EXPECT_EQ(text.BookmarkLine(3), c.line3 - 1);
        EXPECT_TRUE(text.IsBreakPoint(c.line2));
        EXPECT_EQ(text.GetBreakPointCondition(c.line3), "x > 1");
    }
}

TEST_F(CodeTextTest, BookmarksByKeyAndBreakPoints)
{
    Load({"a", "b", "c", "d"});
    text.SetPos(1, 3);
    Press('5', "Ctrl+Shift");
    EXPECT_EQ(text.GetBookmark(2), 5);
    text.SetPos(1, 1);
    Press('5', "Ctrl+Shift");   // moves it here
    EXPECT_EQ(text.GetBookmark(2), -1);
    EXPECT_EQ(text.GetBookmark(0), 5);
    Press('6', "Ctrl+Shift");   // the line has another one: nothing
    EXPECT_EQ(text.BookmarkLine(6), -1);
    text.SetPos(2, 4);
    Press('5', "Ctrl");
    EXPECT_EQ(Pos(), (TPoint{1, 1}));
    Press('5', "Ctrl+Shift");   // the same digit removes it
    EXPECT_EQ(text.GetBookmark(0), -1);
    // Bookmarks have one digit, so 10 is refused and the line stays without one.
    text.AddBookmark(3, 10);   // no such bookmark
    EXPECT_EQ(text.GetBookmark(3), -1);

    text.AddBreakPoint(2, "F4");
    text.ToggleBreakPoint(3, "");
    text.AddBreakPoint(4, "i = 3");
    // Toggling asks only whether the line has a break point, so it removes one with a condition
    // too.
    text.ToggleBreakPoint(4, "");
    EXPECT_FALSE(text.IsBreakPoint(4));
    text.DeleteTemporaryBreakPoints();
    EXPECT_FALSE(text.IsBreakPoint(2));
    EXPECT_TRUE(text.IsBreakPoint(3));
    EXPECT_EQ(text.BreakPointCount(), 1);

    text.SetRunLine(2, true);
    // A line past the end is ignored: no run mark is stored for it and the text does not grow to
    // reach it.
    text.SetRunLine(9, true);
    EXPECT_TRUE(text.IsRunLine(2));
    EXPECT_FALSE(text.IsRunLine(1));
    EXPECT_FALSE(text.IsRunLine(9));
    EXPECT_EQ(text.LineCount(), 4);
    EXPECT_EQ(text.UndoList().GetCount(), 0);   // marks are no edits
}

TEST_F(CodeTextTest, AGutterClickTogglesABreakPointOnTheClickedLine)
{
    Load({"a", "b", "c"});
    // The last argument says that the mouse is over the gutter, where columns are negative. The
    // release carries no position, so the line comes from the press, and the break point changes
    // only if both happen in the gutter.
    text.MouseDown({-2, 2}, false, true);
    text.MouseUp(true);
    EXPECT_TRUE(text.IsBreakPoint(2));
    text.MouseDown({-2, 2}, false, true);
    text.MouseUp(true);
    EXPECT_FALSE(text.IsBreakPoint(2));
    // Pressed in the gutter, released over the text: no breakpoint.
    text.MouseDown({-2, 3}, false, true);
    text.MouseUp(false);
    EXPECT_FALSE(text.IsBreakPoint(3));
}

// ---- words -------------------------------------------------------------------------------------

TEST_F(CodeTextTest, WordSteps)
{
    Load({"  foo.bar := 1;  ", "", "   next line", "x"});
    struct Case {
        TPoint from;
        bool right;
        TPoint to;
    };
    const Case cases[] = {
        {{8, 1}, false, {7, 1}},    {{7, 1}, false, {3, 1}},    {{5, 1}, false, {3, 1}},
        {{30, 1}, false, {14, 1}},  {{1, 3}, false, {1, 2}},    {{1, 2}, false, {16, 1}},
        {{3, 1}, true, {7, 1}},     {{7, 1}, true, {14, 1}},    {{15, 1}, true, {16, 1}},
        {{16, 1}, true, {1, 2}},   {{17, 1}, true, {1, 2}},    {{1, 2}, true, {4, 3}},
        {{8, 3}, true, {9, 3}},     {{13, 3}, true, {1, 4}},    {{2, 4}, true, {2, 4}},
    };
    for (const Case& c : cases) {
        text.SetPos(c.from.X, c.from.Y);
        Press(c.right ? VK_RIGHT : VK_LEFT, "Ctrl");
        EXPECT_EQ(Pos(), c.to) << (c.right ? "right from " : "left from ") << c.from.X << "," << c.from.Y;
    }
}

TEST_F(CodeTextTest, WordSelectionAndDeletion)
{
    struct Case {
        const char* name;
        TPoint caret;
        Word key;   // 0: double click
        const char* modifiers;
        Lines expected;
        String selected;
    };
    // In this line "foo" starts in column 1, "bar" in 5 and "baz" in 10. Ctrl+Backspace in column
    // 5 takes "foo" but not the blank after it, and Ctrl+Delete in column 8 skips two blanks and
    // takes only "baz". With nothing beyond the caret in column 13, the text stays.
    const Case cases[] = {
        {"double click inside a word", {7, 1}, 0, "", {"foo bar  baz"}, "bar"},
        {"double click on a word's first letter", {5, 1}, 0, "", {"foo bar  baz"}, "bar"},
        {"double click on a blank takes the word before", {8, 1}, 0, "", {"foo bar  baz"}, "bar"},
        {"Ctrl+Backspace after a word", {8, 1}, VK_BACK, "Ctrl", {"foo   baz"}, ""},
        {"Ctrl+Backspace at a word's start takes the word before", {5, 1}, VK_BACK, "Ctrl", {" bar  baz"}, ""},
        {"Ctrl+Backspace in column 1 joins the lines", {1, 1}, VK_BACK, "Ctrl", {"foo bar  baz"}, ""},
        {"Ctrl+Delete in a word", {6, 1}, VK_DELETE, "Ctrl", {"foo   baz"}, ""},
        {"Ctrl+Delete before a word", {8, 1}, VK_DELETE, "Ctrl", {"foo bar  "}, ""},
        {"Ctrl+Delete after the last word deletes a character", {13, 1}, VK_DELETE, "Ctrl", {"foo bar  baz"}, ""},
        {"Ctrl+Shift+Delete cuts the word", {1, 1}, VK_DELETE, "Ctrl+Shift", {" bar  baz"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load({"foo bar  baz"});
        text.SetPos(c.caret.X, c.caret.Y);
        if (c.key == 0)
            text.DblClick();
        else
            Press(c.key, c.modifiers);
        EXPECT_EQ(Current(), c.expected);
        EXPECT_EQ(text.GetSelText(), c.selected);
    }
    // The last case cuts instead of deleting, so its word has to be on the clipboard at the end.
    EXPECT_EQ(host.clipboard, "foo");
}

TEST_F(CodeTextTest, TheMousePressThatComesWithADoubleClickKeepsTheWord)
{
    Load({"alpha beta"});
    text.MouseDown({8, 1}, false, false);
    text.MouseUp(false);
    text.DblClick();
    // A further press at the same place follows the double click. It must not start a new
    // selection, or the word would be lost at once. The press after that is an ordinary one again
    // and clears it.
    text.MouseDown({8, 1}, false, false);
    text.MouseUp(false);
    EXPECT_EQ(text.GetSelText(), "beta");
    text.MouseDown({2, 1}, false, false);
    EXPECT_FALSE(text.HasSelection());
    // Dragging from column 2 to 4 takes columns 2 and 3 of "alpha", since the end is not included.
    text.MouseMove({4, 1});
    text.MouseUp(false);
    EXPECT_EQ(text.GetSelText(), "lp");
}

// ---- clipboard ---------------------------------------------------------------------------------

TEST_F(CodeTextTest, ClipboardKeys)
{
    Load({"one two"});
    text.SetSelection({1, 1}, {4, 1});
    Press(VK_INSERT, "Ctrl");
    EXPECT_EQ(host.clipboard, "one");
    // Drops the selection but keeps its text, so the paste adds at the end of the line and
    // replaces nothing.
    text.ClearSel();
    text.SetPos(8, 1);
    Press(VK_INSERT, "Shift");
    EXPECT_EQ(Current(), Lines{"one twoone"});
    text.SetSelection({5, 1}, {8, 1});
    // The cut leaves the caret in column 5 where "two" stood, so the paste below puts it back in
    // the same place.
    Press('X', "Ctrl");
    EXPECT_EQ(Current(), Lines{"one one"});
    EXPECT_EQ(host.clipboard, "two");
    Press('V', "Ctrl");
    EXPECT_EQ(Current(), Lines{"one twoone"});
    host.clipboard = "?";
    Press('C', "Ctrl");   // no selection: the clipboard stays
    EXPECT_EQ(host.clipboard, "?");
}

// ---- search ------------------------------------------------------------------------------------

TEST_F(CodeTextTest, FindSelectsEachMatchInTurn)
{
    struct Case {
        const char* name;
        Lines lines;
        String find;
        bool matchCase;
        std::vector<TPoint> matches;   // caret at each match's start
    };
    // The search goes on after the whole match, so "aa" in "aaaa" is found in columns 1 and 3 and
    // not in 2. A trail byte can have the value of an ASCII letter, so a search by bytes alone
    // could stop in column 2 of the double-byte case, inside the character.
    const Case cases[] = {
        {"a match right after the previous one", {"aaaa"}, "aa", true, {{1, 1}, {3, 1}}},
        {"a one-line text", {"x = y"}, "y", true, {{5, 1}}},
        {"over lines", {"Abc", "abc", "ABC"}, "abc", false, {{1, 1}, {1, 2}, {1, 3}}},
        {"matching case", {"Abc", "abc", "ABC"}, "abc", true, {{1, 2}}},
        {"not on the second byte of a character", {"乤a"}, "a", true, {{3, 1}}},
        {"none", {"abc"}, "x", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.lines);
        Integer start = 0;
        for (const TPoint& m : c.matches) {
            ASSERT_TRUE(text.Find(c.find, c.matchCase, start));
            EXPECT_EQ(Pos(), m);
            EXPECT_EQ(text.SelStart(), m);
            // Compared without regard to case, because a search that ignores case selects the text
            // as it is written, such as "ABC" for "abc".
            EXPECT_TRUE(SameText(text.GetSelText(), c.find));
        }
        // The last call goes on from the final match and has to fail: the search does not start
        // again at the top.
        EXPECT_FALSE(text.Find(c.find, c.matchCase, start));
    }
}

TEST_F(CodeTextTest, FindStartsAtTheGivenOffset)
{
    Load({"if a then", "  a := a + 1"});
    Integer start = 12;   // column 1 of line 2
    ASSERT_TRUE(text.Find("a", true, start));
    EXPECT_EQ(Pos(), (TPoint{3, 2}));
    EXPECT_EQ(start, 15);
}

// ---- completion ----------------------------------------------------------------------------------

TEST_F(CodeTextTest, CompletionPrefix)
{
    struct Case {
        String line;
        Integer column;
        String prefix;
    };
    // The name is read backwards from the caret and its last dot is dropped. Closed brackets are
    // skipped, so "Lines[i + 1]." gives "Memo1.Lines", while an open one ends the name, which
    // gives "Copy" without "ShowMessage". A bracket inside quotes does not count. A blank may stay
    // in front, and the lookup in rptCodeCompletion accepts one. With the caret in column 7 of
    // "Report.Page1.", what follows is ignored.
    const Case cases[] = {
        {"  Report.", 10, "Report"},
        {"x := Page1.Memo1.", 18, " Page1.Memo1"},
        {"Memo1.Lines[i + 1].", 20, "Memo1.Lines"},
        {"ShowMessage(Copy(s, 1, 2).", 27, "Copy"},
        {"a := Get('(x').", 16, " Get"},
        {"f(Report.", 10, "Report"},
        {"s := \"a]\" + Memo1.", 19, " Memo1"},
        {"中.Memo1.", 10, ".Memo1"},
        {"乚Memo1.", 9, "Memo1"},
        {"Report.Page1.", 7, "Report"},
        {"", 1, ""},
    };
    for (const Case& c : cases) {
        Load({c.line});
        text.SetPos(c.column, 1);
        EXPECT_EQ(text.CompletionPrefix(), c.prefix) << c.line;
    }
}

TEST_F(CodeTextTest, AnAcceptedCompletionInsertsItsName)
{
    struct Case {
        String item;
        String line;
        Integer column;
    };
    // The entry is cut at its bracket, blank or colon, which leaves the name. A call gets empty
    // brackets with the caret between them: "Report.Add(" is 11 characters long, so the caret is
    // in column 12. Without parameters the caret goes after the name, and the two Chinese
    // characters count as 4 columns.
    for (const Case& c : {Case{"Add(Value: Integer): Integer", "Report.Add()", 12}, Case{"Name: String", "Report.Name", 12},
                          Case{"Memo1 : TrptMemoView", "Report.Memo1", 13}, Case{"中文", "Report.中文", 12}}) {
        Load({"Report."});
        text.SetPos(8, 1);
        text.AcceptCompletion(c.item);
        EXPECT_EQ(Current(), Lines{c.line});
        EXPECT_EQ(Pos().X, c.column) << c.item;
    }
}

// ---- double-byte characters ----------------------------------------------------------------------

TEST_F(CodeTextTest, TheCaretStepsAndDeletesWholeDoubleByteCharacters)
{
    // "a中文b": a at 1, 中 at 2-3, 文 at 4-5, b at 6.
    RunKeyCases({
        {"Left over a character", {"a中文b"}, {4, 1}, VK_LEFT, "", {"a中文b"}, {2, 1}},
        {"Right over a character", {"a中文b"}, {2, 1}, VK_RIGHT, "", {"a中文b"}, {4, 1}},
        {"Backspace after a character", {"a中文b"}, {6, 1}, VK_BACK, "", {"a中b"}, {4, 1}},
        {"Delete at a character", {"a中文b"}, {2, 1}, VK_DELETE, "", {"a文b"}, {2, 1}},
        {"Ctrl+Left over Chinese words", {"a中文b"}, {7, 1}, VK_LEFT, "Ctrl", {"a中文b"}, {1, 1}},
        {"Ctrl+Right over Chinese words", {"a中文b"}, {1, 1}, VK_RIGHT, "Ctrl", {"a中文b"}, {7, 1}},
        {"Ctrl+Right stops at full-width punctuation", {"中文，abc"}, {1, 1}, VK_RIGHT, "Ctrl", {"中文，abc"}, {7, 1}},
        {"Shift+Left selects the whole character", {"a中文b"}, {6, 1}, VK_LEFT, "Shift", {"a中文b"}, {4, 1}},
    });
    // Checks the state left by the last case above: Shift+Left from column 6 went over both bytes
    // of the character in columns 4 and 5.
    EXPECT_EQ(text.GetSelText(), "文");
}

TEST_F(CodeTextTest, TheCaretNeverStandsInsideACharacter)
{
    Load({"a中文b", "xyz"});
    // Column 3 is the second byte of the first Chinese character, so the caret moves back to its
    // start in column 2.
    text.SetPos(3, 1);
    EXPECT_EQ(Pos().X, 2);
    text.SetPos(5, 2);
    Press(VK_UP);
    EXPECT_EQ(Pos(), (TPoint{4, 1}));
    // Both ends of a drag are corrected in the same way: 5 becomes 4 and 3 becomes 2, so the
    // selection covers whole characters and a cut cannot leave half of one.
    text.MouseDown({5, 1}, false, false);
    text.MouseMove({3, 1});
    text.MouseUp(false);
    EXPECT_EQ(text.GetSelText(), "中");
}

TEST_F(CodeTextTest, ATypedCharacterArrivesAsTwoBytesAndIsInsertedWhole)
{
    Load({"ab"});
    text.SetPos(2, 1);
    const String zhong = "中";
    // The lead byte counts as taken although the text does not change yet. A false result would
    // say that it was no character for the editor.
    EXPECT_TRUE(text.TypeChar(zhong[0], false));
    EXPECT_EQ(Current(), Lines{"ab"});   // the lead byte waits for its trail byte
    EXPECT_TRUE(text.TypeChar(zhong[1], false));
    EXPECT_EQ(Current(), Lines{"a中b"});
    EXPECT_EQ(Pos().X, 4);
    // One Backspace removes both bytes and moves the caret from column 4 to 2. Removing a single
    // byte would leave a lead byte that pairs up with the "b" after it.
    Press(VK_BACK);
    EXPECT_EQ(Current(), Lines{"ab"});
    EXPECT_EQ(Pos().X, 2);
}
