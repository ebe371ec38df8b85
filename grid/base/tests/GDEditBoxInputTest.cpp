// The text edit box, part two: the mouse, the clipboard, edit masks, the caret and
// painting. The box measures with a font of 8 pixels per byte and 16 per line.
#include "EditorTestSupport.h"
#include "MaskDefsDouble.h"
#include "grid/base/GDEditBox.h"

#include "platform/gfx/Bitmap.h"
#include "platform/ui/Clipbrd.h"
#include "platform/testmain/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace gridtest;
namespace pt = plat::test;

namespace {

using EditBox = EditBoxOnForm;

// ---- mouse --------------------------------------------------------------------------------------------

TEST(GDEditBoxMouse, ClickPutsTheCaretAtTheNearestBoundary)
{
    // Characters are 8 wide, so the caret changes sides 4 pixels past a boundary: 3 stays at 0
    // while 5 goes to 1, and 11 is nearer to 8 than to 16. Points beyond the text's 48 pixels give
    // its end, 6.
    struct Case {
        Integer x;
        Integer pos;
    };
    // Boundaries of "abcdef" every 8 pixels.
    const Case cases[] = {{0, 0}, {3, 0}, {5, 1}, {11, 1}, {13, 2}, {60, 6}, {99, 6}};
    {
        EditBox f(100, 20, "abcdef");
        for (const Case& c : cases) {
            pt::Click(f.editor, {c.x, 8});
            pt::Advance(GetDoubleClickTime() + 1);   // no double clicks
            EXPECT_EQ(f.editor->GetCaretPos(), c.pos) << c.x;
            EXPECT_EQ(f.editor->GetSelLength(), 0);
        }
    }
    // Scrolled to its end, a line shows "HIJ中文KLMNO" from its left edge: boundaries at
    // 0, 8, 16, 24, 40, 56 ... 96; an equally near pair gives the earlier one.
    const Case scrolled[] = {{3, 17}, {31, 20}, {32, 20}, {33, 22}, {99, 29}};
    {
        // Positions count bytes, and each Chinese character takes two: 20 + 4 + 5 gives 29. From
        // 17 on, 12 bytes fill 96 of the 100 pixels. The first Chinese character spans 24 to 40,
        // so its middle, 32, still gives 20, and 33 gives 22; 21 would split the character.
        EditBox f(100, 20, "0123456789ABCDEFGHIJ\xD6\xD0\xCE\xC4KLMNO");
        pt::PressKey(VK_END);
        ASSERT_EQ(f.editor->GetScrollPos(), 17);
        for (const Case& c : scrolled) {
            pt::Click(f.editor, {c.x, 8});
            pt::Advance(GetDoubleClickTime() + 1);
            EXPECT_EQ(f.editor->GetCaretPos(), c.pos) << c.x;
        }
    }
    // A multi-line box takes the line under the point, the last line below the text.
    EditBox multi(100, 60, "abc\r\ndefg");
    // At 16 pixels a line, y 20 is the second line, which starts at 5 after "abc" and the two
    // bytes of the break. The point x 20 lies midway between 16 and 24, so the earlier boundary
    // wins: 5 + 2 = 7.
    pt::Click(multi.editor, {20, 20});
    EXPECT_EQ(multi.editor->GetCaretPos(), 7);
    pt::Advance(GetDoubleClickTime() + 1);
    pt::Click(multi.editor, {99, 50});
    EXPECT_EQ(multi.editor->GetCaretPos(), 9);
}

TEST(GDEditBoxMouse, DraggingSelectsFromThePress)
{
    EditBox f(100, 20, "abcdefgh");
    // The press at 9 is nearest to boundary 1 and the release at 40 is boundary 5, so four
    // characters are selected.
    pt::DragMouse(f.Screen(9, 8), f.Screen(40, 8));
    EXPECT_EQ(f.editor->GetSelStart(), 1);
    EXPECT_EQ(f.editor->GetSelLength(), 4);
    EXPECT_EQ(f.editor->GetCaretPos(), 5);
    // The press now anchors the selection at 5 and the caret ends at 1. The selection's start is
    // its lower end whichever way the mouse went.
    pt::DragMouse(f.Screen(40, 8), f.Screen(9, 8));   // backwards
    EXPECT_EQ(f.editor->GetSelStart(), 1);
    EXPECT_EQ(f.editor->GetCaretPos(), 1);
}

TEST(GDEditBoxMouse, HeldLeftOfTheBoxItKeepsScrolling)
{
    EditBox f(100, 20, "abcdefghijklmnopqrstuvwxyz0123");   // 240 pixels
    pt::PressKey(VK_END);
    ASSERT_GT(f.editor->GetScrollPos(), 0);
    Integer anchor = f.editor->GetCaretPos();
    Integer moves = 0;
    f.editor->OnMouseMove = [&](TObject*, TShiftState, Integer, Integer) { ++moves; };
    pt::MouseDown(f.Screen(99, 8));
    // The press places the caret itself, so the anchor is read again here; the selection is
    // measured from this position.
    anchor = f.editor->GetCaretPos();
    // One move outside; the box posts itself the same move again while the caret moves.
    pt::MoveMouse(f.Screen(-10, 8));
    // A single move from the robot has to carry the caret all the way to 0, which also shows that
    // the box's repeated moves come to an end.
    EXPECT_EQ(f.editor->GetCaretPos(), 0);
    EXPECT_EQ(f.editor->GetScrollPos(), 0);
    EXPECT_EQ(f.editor->GetSelStart(), 0);
    EXPECT_EQ(f.editor->GetSelLength(), anchor);
    EXPECT_LE(moves, anchor + 2);   // one step a move: it stops once the caret stands
    pt::MouseUp(f.Screen(-10, 8));
    moves = 0;
    pt::MoveMouse(f.Screen(50, 8));
    // A move with the button up must leave the selection as the drag left it, even though the
    // pointer is back inside the text.
    EXPECT_EQ(f.editor->GetSelLength(), anchor);   // released: no more selecting
}

TEST(GDEditBoxMouse, DoubleClickSelectsAll)
{
    EditBox f(100, 20, "abc def");
    pt::DoubleClick(f.editor, {12, 8});
    // The whole text is selected, not just the word "abc" under the pointer.
    EXPECT_TRUE(f.editor->IsAllSelected());
    EXPECT_EQ(f.parent.Only("DblClick").size(), 1u);
}

// ---- clipboard ----------------------------------------------------------------------------------------

TEST(GDEditBoxClipboard, PastedLineBreaksAreStoredAsCrLf)
{
    // A lone line feed, a lone carriage return and a full pair must each end up as one pair, so
    // the third case also shows that an existing pair is not doubled. The caret stands at 4: two
    // letters plus the two bytes of the break.
    for (const char* pasted : {"a\nb", "a\rb", "a\r\nb"}) {
        EditBox f(100, 60);
        Clipboard()->SetAsText(pasted);
        pt::PressKeys("Ctrl+V");
        EXPECT_EQ(f.Text(), "a\r\nb") << pasted;
        EXPECT_EQ(f.editor->GetCaretPos(), 4);
        EXPECT_EQ(f.editor->LineCount(), 2);
        // The paste is reported once, although the stored text differs from what was on the
        // clipboard.
        EXPECT_EQ(f.parent.Only("ValueChanged"), (std::vector<std::string>{"ValueChanged(111)"}));
    }
    // Typed line breaks, too.
    EditBox f(100, 60);
    f.editor->SetSelText("x\ny\rz");
    EXPECT_EQ(f.Text(), "x\r\ny\r\nz");
}

TEST(GDEditBoxClipboard, CopyCutAndPaste)
{
    EditBox f(100, 20, "hello world");
    f.editor->SetSelStart(6);
    f.editor->SetSelLength(5);
    pt::PressKeys("Ctrl+C");
    EXPECT_EQ(Clipboard()->GetAsText(), "world");
    // Shift+Delete cuts and Shift+Insert pastes, as Ctrl+X and Ctrl+V do. The word goes to the
    // front because Home has moved the caret there.
    pt::PressKeys("Shift+Delete");
    EXPECT_EQ(f.Text(), "hello ");
    EXPECT_TRUE(f.editor->GetHasUndo());
    pt::PressKeys("Home");
    pt::PressKeys("Shift+Insert");
    EXPECT_EQ(f.Text(), "worldhello ");
    f.editor->SelectAll();
    // The window messages must act as the keys do, since other code can send them without any key
    // being pressed.
    SendMessage(f.editor->GetHandle(), WM_CUT, 0, 0);
    EXPECT_EQ(f.Text(), "");
    SendMessage(f.editor->GetHandle(), WM_PASTE, 0, 0);
    EXPECT_EQ(f.Text(), "worldhello ");
    // Escape goes back past all the cuts and pastes above to the text the box began with, not just
    // past the last one.
    pt::PressKey(VK_ESCAPE);
    EXPECT_EQ(f.Text(), "hello world");
}

TEST(GDEditBoxClipboard, LimitsAndReadOnlyBoxes)
{
    EditBox f(100, 20, "abc");
    // Three characters are in place, so two more fit. "xyz" would make six and is refused as a
    // whole rather than shortened to "xy"; the caret is still at the start, so "xy" lands in
    // front.
    f.editor->SetMaxLength(5);
    Clipboard()->SetAsText("xyz");
    pt::PressKeys("Ctrl+V");
    EXPECT_EQ(f.Text(), "abc");
    Clipboard()->SetAsText("xy");
    pt::PressKeys("Ctrl+V");
    EXPECT_EQ(f.Text(), "xyabc");

    // A box the user may not change keeps its text, whoever asks for the cut.
    f.editor->SetEditable(false);
    f.editor->SelectAll();
    // A text of its own on the clipboard shows that a refused cut does not overwrite it either.
    Clipboard()->SetAsText("kept");
    pt::PressKeys("Ctrl+X");
    SendMessage(f.editor->GetHandle(), WM_CUT, 0, 0);
    pt::PressKeys("Ctrl+V");
    EXPECT_EQ(f.Text(), "xyabc");
    EXPECT_EQ(Clipboard()->GetAsText(), "kept");
    pt::PressKeys("Ctrl+C");   // copying stays allowed
    EXPECT_EQ(Clipboard()->GetAsText(), "xyabc");
}

// ---- masks --------------------------------------------------------------------------------------------

// A mask of digits only that turns "," into "."; it logs what it is asked.
class DigitMask : public TgdMaskDefinition {
public:
    Integer modes = 1;
    std::vector<std::string> asked;
    Integer CheckModes() override { return modes; }
    Integer Options() override { return 3; }
    // The question is logged before the comma is replaced, so the log holds what the box proposed.
    // The replacement goes back through the reference and becomes the text inserted. Only an
    // addition that is exactly "," is replaced; an empty addition passes, as there is no character
    // to refuse.
    bool Validate(const String& text, String& addText, Integer option, bool final, Integer position) override
    {
        asked.push_back(text + "+" + addText + "@" + std::to_string(position) + " o" + std::to_string(option) +
                        (final ? " final" : ""));
        if (addText == ",")
            addText = ".";
        return std::all_of(addText.begin(), addText.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
    }
};

TEST(GDEditBoxMask, RefusedInsertionsGoToTheGrid)
{
    EditBox f(100, 20, "1");
    MaskDefsDouble defs(nullptr);
    DigitMask mask;
    defs.masks["Digits"] = &mask;
    f.editor->SetMaskDefs(&defs);
    f.editor->SetMaskName("Digits");
    pt::PressKey(VK_END);
    // Each character is asked about separately: "2" passes, "a" is refused and offered to the
    // grid, which declines it, and "," comes back as ".". So "1" becomes "12.".
    pt::TypeText("2a,");
    EXPECT_EQ(f.Text(), "12.");
    EXPECT_EQ(mask.asked.front(), "1+2@2 o1");
    EXPECT_EQ(f.parent.Only("InvalidMaskEdit"), (std::vector<std::string>{"InvalidMaskEdit(a)"}));
    // The grid has the last word on what the mask refuses: with its consent the "b" goes in.
    f.parent.acceptInvalidMask = true;
    pt::TypeText("b");
    EXPECT_EQ(f.Text(), "12.b");
    Clipboard()->SetAsText("x");
    f.parent.acceptInvalidMask = false;
    // Pasted text takes the same path as typed text, so without the grid's consent the "x" is
    // dropped.
    pt::PressKeys("Ctrl+V");
    EXPECT_EQ(f.Text(), "12.b");
    EXPECT_EQ(defs.Lookups(), 1);   // found once, then kept
}

TEST(GDEditBoxMask, OnlyMasksCheckingWhileTypingAreAsked)
{
    EditBox f(100, 20);
    MaskDefsDouble defs(nullptr);
    DigitMask mask;
    defs.masks["Digits"] = &mask;
    mask.modes = 2;   // checked when the cell edit ends only
    f.editor->SetMaskDefs(&defs);
    f.editor->SetMaskName("Digits");
    pt::TypeText("a");
    EXPECT_EQ(f.Text(), "a");
    EXPECT_TRUE(mask.asked.empty());
    // Another name, or a change of the definitions, looks the mask up again.
    f.editor->SetMaskName("Other");
    pt::TypeText("b");
    f.editor->SetMaskName("Digits");
    mask.modes = 1;
    // By now the mask has been looked up for "a", for "b" under a name that has no mask, and here
    // again for "Digits". With mode 1 it is asked at last and refuses the "c", which leaves "ab"
    // and three lookups.
    pt::TypeText("c");
    EXPECT_EQ(f.Text(), "ab");
    EXPECT_EQ(defs.Lookups(), 3);
}

// ---- caret and focus ------------------------------------------------------------------------------------

TEST(GDEditBoxCaret, ShapeFollowsTheFont)
{
    struct Case {
        const char* name;
        bool italic;
        Integer weight;
        Integer overhang;
        Integer bitmapWidth;   // 0: the one-pixel caret
    };
    // Being italic is not enough for a bitmap caret; the font must also report an overhang. At the
    // same overhang of 3, the bold font's bitmap is one pixel narrower than the normal one.
    const Case cases[] = {
        {"upright", false, FW_NORMAL, 0, 0},
        {"italic without overhang", true, FW_NORMAL, 0, 0},
        {"italic", true, FW_NORMAL, 3, 4},
        {"bold italic", true, FW_BOLD, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditBox f(100, 20, "abc");
        // Lives for one round of the loop only, less long than the box, so the box has to be given
        // its own device back before the round ends.
        struct Styled : FakeDevice {
            Integer weight = FW_NORMAL;
            TEXTMETRIC Metrics() override
            {
                TEXTMETRIC tm = FakeDevice::Metrics();
                tm.tmWeight = weight;
                return tm;
            }
        } device;
        device.italic = c.italic;
        device.overhang = c.overhang;
        device.weight = c.weight;
        f.editor->SetTextDevice(&device);
        ::SetFocus(f.grid->GetHandle());
        // The box had its caret before the styled device was set. Giving the focus away and back
        // has the caret made anew from the new font.
        pt::RunUntilIdle();
        f.editor->SetFocus();
        pt::RunUntilIdle();
        ASSERT_TRUE(f.editor->CaretCreated());
        TBitmap* shape = f.editor->GetCaretBitmap();
        if (c.bitmapWidth == 0) {
            EXPECT_EQ(shape, nullptr);
        } else {
            ASSERT_NE(shape, nullptr);
            EXPECT_EQ(shape->GetWidth(), c.bitmapWidth);
            EXPECT_EQ(shape->GetHeight(), 16);
            TCanvas* px = shape->GetCanvas();
            // A white slant from the bottom-left to the top-right corner on black.
            EXPECT_EQ(px->GetPixels(0, 15), clWhite);
            EXPECT_EQ(px->GetPixels(c.bitmapWidth - 1, 0), clWhite);
            EXPECT_EQ(px->GetPixels(c.bitmapWidth - 1, 15), clBlack);
            EXPECT_EQ(px->GetPixels(0, 0), clBlack);
        }
        f.editor->SetTextDevice(&f.device);
    }
}

TEST(GDEditBoxCaret, ExistsOnlyWithTheFocus)
{
    EditBox f(100, 20, "abc");
    ASSERT_TRUE(f.editor->CaretCreated());
    pt::PressKey(VK_END);
    POINT p;
    GetCaretPos(&p);
    // The window caret is placed in pixels: three characters of 8 give 24.
    EXPECT_EQ(p.X, 24);
    ::SetFocus(f.grid->GetHandle());
    pt::RunUntilIdle();
    EXPECT_FALSE(f.editor->CaretCreated());
    EXPECT_EQ(f.editor->GetCaretBitmap(), nullptr);
    EXPECT_FALSE(SetCaretPos(1, 1));   // the window caret is gone
}

TEST(GDEditBoxCaret, IBeamWhileTheTextCanBeTouched)
{
    EditBox f(100, 20, "abc");
    pt::MoveTo(f.editor);
    EXPECT_EQ(GetCursor(), Screen->GetCursors(crIBeam));
    f.editor->SetEditable(false);
    f.editor->SetSelectable(false);
    f.editor->SetCursor(crHandPoint);
    // Moves to another point so that the pointer really moves again and the cursor is chosen
    // afresh under the new settings.
    pt::MoveTo(f.editor, {5, 5});
    EXPECT_EQ(GetCursor(), Screen->GetCursors(crHandPoint));
}

// ---- painting ---------------------------------------------------------------------------------------------

TEST(GDEditBoxPaint, SelectionShownOnlyWithTheFocus)
{
    EditBox f(100, 20, "abcdef");
    FakeGridControl* other = new FakeGridControl(f.form);
    other->SetBounds(0, 200, 50, 20);
    other->SetParent(f.form);
    f.editor->SetSelStart(1);
    f.editor->SetSelLength(2);
    // Repaints the box and looks in the device's log for a fill in the highlight colour. The log
    // is emptied first so that fills from earlier paints do not count.
    auto paintsSelection = [&] {
        f.device.calls.clear();
        f.editor->Invalidate();
        pt::RunUntilIdle();
        const std::string highlight = " c" + std::to_string(clHighlight);
        for (const std::string& call : f.device.calls)
            if (call.rfind("ColorFill", 0) == 0 && call.find(highlight) != std::string::npos)
                return true;
        return false;
    };
    EXPECT_TRUE(paintsSelection());   // the editor has it
    ::SetFocus(f.grid->GetHandle());
    pt::RunUntilIdle();
    EXPECT_TRUE(paintsSelection());   // the grid has it
    other->SetFocus();
    pt::RunUntilIdle();
    EXPECT_FALSE(paintsSelection());
    // The other control still has the focus here, so only the setting can bring the selection
    // back.
    f.editor->SetAlwaysShowFocus(true);
    EXPECT_TRUE(paintsSelection());
}

TEST(GDEditBoxPaint, TextInTheControlsFont)
{
    EditorOnForm<TgdGridEditBox> f(120, 22);
    f.editor->GetFont()->SetName("Arial");
    f.editor->GetFont()->SetHeight(-13);
    f.editor->SetColor(clWindow);
    f.editor->SetEditText("Grid \xB1\xE0\xBC\xAD 42");   // 编辑
    // Start and length are in bytes: five for "Grid " and four for the two characters of two bytes
    // each.
    f.editor->SetSelStart(5);
    f.editor->SetSelLength(4);
    // Keeps the blinking caret out of the picture. Hiding is counted by the system, so it needs
    // its matching ShowCaret afterwards.
    HideCaret(f.editor->GetHandle());
    pt::Picture p = pt::Snapshot(f.editor);
    ShowCaret(f.editor->GetHandle());
    // The selection's highlight starts after "Grid " and covers the two characters.
    COLORREF h = ColorToRGB(clHighlight);
    // A COLORREF has red in its lowest byte, while the picture's pixels have it above green and
    // blue, so the parts are put in that order before comparing.
    uint32_t highlight = (uint32_t(GetRValue(h)) << 16) | (uint32_t(GetGValue(h)) << 8) | GetBValue(h);
    Integer first = -1, count = 0;
    // Looks along the top row only and notes where the highlight starts and how many pixels it
    // covers. If it is missing, first stays at -1 and the check below fails.
    for (Integer x = 0; x < p.width; ++x)
        if (p.At(x, 0) == highlight) {
            if (first < 0)
                first = x;
            ++count;
        }
    TCanvas* c = f.editor->GetCanvas();
    // The widths expected are measured with the same font as the box draws with, so they hold
    // whatever font the system supplies.
    c->SetFont(f.editor->GetFont());
    EXPECT_EQ(first, c->TextWidth("Grid "));
    EXPECT_EQ(count, c->TextWidth("\xB1\xE0\xBC\xAD"));
    EXPECT_TRUE(pt::MatchesReference(p, std::string(TALO_TEST_DATA) + "/edit-box-selection.png",
                                     {.tolerance = 48, .masks = {}, .maxDifferentPixels = 12}));
}

} // namespace
