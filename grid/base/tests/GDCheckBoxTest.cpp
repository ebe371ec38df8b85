// The check-box editor: its pictures, toggling by mouse and space bar, values through
// check-box value texts, undo, and its painting.
#include "EditorTestSupport.h"
#include "grid/base/GDCheckBox.h"

#include "platform/gfx/Bitmap.h"
#include "platform/testmain/TestPaths.h"

#include <gtest/gtest.h>

using namespace gridtest;
namespace pt = plat::test;

namespace {

// Tests the check-box editor from its strip of pictures up to its painting. The strip is read back
// pixel by pixel, then GetCheckBitmap is checked for the rectangle and raster operation it picks.
// The value and press tests drive the editor by simulated keys and mouse or by direct calls, and
// read its state and the log of a fake grid parent, which shows what the grid was asked and told.
// That log accumulates, so a count covers everything since the editor was attached or the log was
// last cleared.
constexpr uint32_t White = 0xFFFFFF, Silver = 0xC0C0C0, Grey = 0x808080, Black = 0;

// Cuts one square cell out of the vertical strip, row by row. Cell n starts at row n * 13, so cell
// 15 covers rows 195 to 207.
pt::Picture Cell(Integer cell)
{
    pt::Picture strip = pt::Snapshot(CheckBoxStrip()->GetHandle());
    pt::Picture p;
    p.width = p.height = CheckBoxSize;
    for (Integer y = 0; y < CheckBoxSize; ++y)
        for (Integer x = 0; x < CheckBoxSize; ++x)
            p.px.push_back(strip.At(x, cell * CheckBoxSize + y));
    return p;
}

TEST(GDCheckBoxPictures, StripLayout)
{
    TBitmap* strip = CheckBoxStrip();
    ASSERT_EQ(strip->GetWidth(), 13);
    // 18 cells of 13 rows: nine released ones, then the same nine pressed, so a pressed cell has
    // the number of its released one plus 9.
    ASSERT_EQ(strip->GetHeight(), 234);
    EXPECT_EQ(CheckBoxStrip(), strip);   // drawn once

    // Sunken boxes: grey over black top-left, white over silver bottom-right.
    for (Integer cell : {0, 1, 2, 3, 4, 5}) {
        pt::Picture p = Cell(cell);
        EXPECT_EQ(p.At(0, 0), Grey) << cell;
        EXPECT_EQ(p.At(1, 1), Black) << cell;
        EXPECT_EQ(p.At(12, 12), White) << cell;
        EXPECT_EQ(p.At(11, 11), Silver) << cell;
    }
    // Flat boxes: one black line, white inside.
    for (Integer cell : {6, 7, 8}) {
        pt::Picture p = Cell(cell);
        EXPECT_EQ(p.At(0, 0), Black) << cell;
        EXPECT_EQ(p.At(12, 12), Black) << cell;
        EXPECT_EQ(p.At(1, 1), White) << cell;
    }
    // Each style has three cells in the order checked, unchecked, grayed: the cross style from 0,
    // the check style from 3 and the flat style from 6.
    pt::Picture cross = Cell(0), check = Cell(3), unchecked = Cell(4), grayed = Cell(5), flatX = Cell(6);
    EXPECT_EQ(cross.At(3, 3), Black);
    EXPECT_EQ(cross.At(4, 3), Black);    // doubled diagonal
    EXPECT_EQ(flatX.At(4, 3), White);    // single diagonal
    // Column 9 mirrors column 3 about the centre column 6, so this pixel lies on the other
    // diagonal of the cross.
    EXPECT_EQ(flatX.At(9, 3), Black);
    EXPECT_EQ(check.At(3, 5), Black);
    EXPECT_EQ(check.At(6, 8), Black);
    EXPECT_EQ(check.At(9, 3), Black);
    // The cross is black at this pixel, so it tells the two marks apart.
    EXPECT_EQ(check.At(3, 3), White);
    // Covers the 9 x 9 pixels inside the two-pixel edge. ASSERT stops at the first wrong one
    // instead of reporting up to 81.
    for (Integer y = 2; y < 11; ++y)
        for (Integer x = 2; x < 11; ++x)
            ASSERT_EQ(unchecked.At(x, y), White) << x << "," << y;
    EXPECT_EQ(grayed.At(3, 2), Silver);   // hatching
    EXPECT_EQ(grayed.At(2, 2), White);
    EXPECT_EQ(grayed.At(6, 7), Grey);     // grey check mark
    EXPECT_EQ(Cell(2).At(3, 2), Black);   // black hatching of the cross style
}

TEST(GDCheckBoxPictures, PressedLooks)
{
    // Sunken boxes turn silver inside where they were white; marks stay.
    for (Integer cell : {0, 1, 3, 4}) {
        pt::Picture normal = Cell(cell), pressed = Cell(cell + 9);
        for (Integer y = 0; y < 13; ++y)
            for (Integer x = 0; x < 13; ++x) {
                // The limits leave out the two-pixel edge. It has white pixels of its own, such as
                // (12, 12), and those must stay white when the box is pressed.
                bool inside = x >= 2 && x <= 10 && y >= 2 && y <= 10;
                uint32_t expected = inside && normal.At(x, y) == White ? Silver : normal.At(x, y);
                ASSERT_EQ(pressed.At(x, y), expected) << cell << " at " << x << "," << y;
            }
    }
    // Flat boxes get a second frame inside the first.
    pt::Picture flat = Cell(7 + 9);
    EXPECT_EQ(flat.At(1, 1), Black);
    // Column 11 is the right side of the second frame, while (1, 1) above is its top left corner.
    EXPECT_EQ(flat.At(11, 6), Black);
    EXPECT_EQ(flat.At(2, 2), White);
    pt::Picture strip = pt::Snapshot(CheckBoxStrip()->GetHandle());
    // The picture on file is compared with the strip as a whole, beyond the single pixels probed
    // above.
    EXPECT_TRUE(pt::MatchesReference(strip, std::string(TALO_TEST_DATA) + "/check-box-strip.png"));
}

TEST(GDCheckBoxPictures, CellAndRasterOperationByStyleStateAndPress)
{
    EditorOnForm<TgdGridCheckBox> f(40, 20);
    TgdGridCheckBox& box = *f.editor;
    struct Case {
        TgdCheckBoxStyle style;
        Integer state;
        bool pressed;
        // Index in the strip when the pressed look is allowed; a row with pressed set therefore
        // has a cell of 9 or more.
        Integer cell;
        DWORD rop;
    };
    // A state outside 0 to 2 uses the grayed cell, as state 7 does with cell 5. MERGECOPY combines
    // the picture with the current brush by AND, so white pixels of a flat box take the brush
    // colour and black ones stay black.
    const Case cases[] = {
        {stCross, 1, false, 0, SRCCOPY}, {stCross, 0, false, 1, SRCCOPY},
        {stCross, 2, false, 2, SRCCOPY}, {stCheck, 1, false, 3, SRCCOPY},
        {stCheck, 7, false, 5, SRCCOPY}, {stFlat, 0, false, 7, MERGECOPY},
        {stFlat, 1, true, 15, MERGECOPY}, {stCheck, 0, true, 13, SRCCOPY},
    };
    for (const Case& c : cases) {
        box.SetStyle(c.style);
        TRect source;
        DWORD rop = 0;
        // The pressed look needs a press under way: hold the space bar down.
        EXPECT_EQ(box.GetCheckBitmap(c.state, false, source, rop), CheckBoxStrip());
        // No press is under way yet, so the remainder leads pressed rows back to their released
        // cell: 15 gives 6, at row 78.
        EXPECT_EQ(source, Bounds(0, (c.cell % 9) * 13, 13, 13)) << c.style << " " << c.state;
        EXPECT_EQ(rop, c.rop);
    }
    pt::KeyDown(VK_SPACE);
    pt::RunUntilIdle();   // WM_CHAR ' ' presses the box
    ASSERT_TRUE(f.editor->ShowsPressed());
    for (const Case& c : cases) {
        // The box is now held down, so the rows of released boxes no longer apply.
        if (!c.pressed)
            continue;
        f.editor->SetStyle(c.style);
        TRect source;
        DWORD rop = 0;
        f.editor->GetCheckBitmap(c.state, true, source, rop);
        EXPECT_EQ(source, Bounds(0, c.cell * 13, 13, 13));
        // The second argument outranks the held key: cell 15 at row 195 becomes cell 6 at row 78
        // although the space bar is still down.
        f.editor->GetCheckBitmap(c.state, false, source, rop);   // pressed not allowed
        EXPECT_EQ(source, Bounds(0, (c.cell - 9) * 13, 13, 13));
    }
    pt::KeyUp(VK_SPACE);
}

// ---- values -------------------------------------------------------------------------------------

TEST(GDCheckBoxValues, SpaceBarToggles)
{
    struct Case {
        const char* name;
        bool allowGrayed;
        const char* values;
        std::vector<Integer> states;   // after each press, from unchecked
    };
    // Unchecked goes to checked, and checked to grayed where that is allowed, else back to
    // unchecked. The value texts change what is stored, not this order.
    const Case cases[] = {
        {"two states", false, "", {1, 0, 1}},
        {"with grayed", true, "", {1, 2, 0, 1}},
        {"value texts", true, "Yes|No|Maybe", {1, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new editor for each row starts unchecked and with its own log, which the counts below
        // rely on.
        EditorOnForm<TgdGridCheckBox> f(40, 20);
        f.editor->SetAllowGrayed(c.allowGrayed);
        f.editor->SetCheckBoxValues(c.values);
        for (Integer expected : c.states) {
            pt::PressKey(VK_SPACE);
            EXPECT_EQ(f.editor->GetState(), expected);
        }
        // Each toggle is the user's change; the first keeps an undo copy.
        EXPECT_EQ(f.parent.Only("ValueChanged").size(), c.states.size());
        EXPECT_EQ(f.parent.Only("ValueChanged").front(), "ValueChanged(101)");
        EXPECT_EQ(f.parent.Only("Click").size(), c.states.size());
        EXPECT_TRUE(f.editor->GetHasUndo());
    }
}

TEST(GDCheckBoxValues, ValueTextsAreStored)
{
    EditorOnForm<TgdGridCheckBox> f(40, 20);
    f.editor->SetCheckBoxValues("Yes|No");
    // The texts are set before the value, so that the text No reads as unchecked and one press
    // leads to the first part, Yes.
    f.editor->SetValue("No");
    pt::PressKey(VK_SPACE);
    EXPECT_EQ(VarToStr(f.editor->GetValue()), "Yes");
    EXPECT_EQ(VarType(f.editor->GetValue()), varString);
}

TEST(GDCheckBoxValues, SetValueDerivesTheState)
{
    struct Case {
        const char* name;
        const char* values;
        Variant value;
        Integer state;
        Variant stored;
    };
    // The parts stand for checked, unchecked and grayed, in that order. Texts match without regard
    // to case and are stored as given, so a lower-case yes stays so. With texts set, a number is
    // replaced by the part of its state: 0 becomes No, and -1 is grayed and becomes Maybe. Without
    // texts, a value that fits no state shows as grayed but is kept, as 7 is.
    const Case cases[] = {
        {"integer", "", Variant(Integer(1)), 1, Variant(Integer(1))},
        {"null without texts", "", Null(), 2, Null()},
        {"null without a Null part", "Yes|No", Null(), 2, Null()},
        {"null as the unchecked part", "Yes|Null", Null(), 0, Null()},
        {"text", "Yes|No", Variant("yes"), 1, Variant("yes")},
        {"unknown text", "Yes|No", Variant("Perhaps"), 2, Variant("Perhaps")},
        {"number with texts", "Yes|No", Variant(Integer(0)), 0, Variant("No")},
        {"out of range", "", Variant(Integer(7)), 2, Variant(Integer(7))},
        {"negative", "", Variant(Integer(-1)), 2, Variant(Integer(-1))},
        {"Boolean", "", Variant(true), 2, Variant(true)},
        {"negative with texts", "Yes|No|Maybe", Variant(Integer(-1)), 2, Variant("Maybe")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pt::PlatformScope platform;
        TgdGridCheckBox box(nullptr);
        FakeGridParent parent;
        parent.Attach(&box);
        box.SetCheckBoxValues(c.values);
        box.SetValueInternal(c.value, false, false);
        EXPECT_EQ(box.GetState(), c.state);
        EXPECT_TRUE(VariantsEqual(box.GetValue(), c.stored)) << VarToStr(box.GetValue());
        // The entire log is compared: setting the texts reports nothing, and SetValueInternal asks
        // no permission and reports EditChange before ValueChanged.
        EXPECT_EQ(parent.log, (std::vector<std::string>{"EditChange(1)", "ValueChanged(000)"}));
    }
}

TEST(GDCheckBoxValues, GuardsOfProgramAndUserChanges)
{
    pt::PlatformScope platform;
    TgdGridCheckBox box(nullptr);
    FakeGridParent parent;
    parent.Attach(&box);
    // Blocks SetValue but not SetValueByUser, which asks the parent by another route. This refusal
    // stays on to the end of the test.
    parent.refuseProgramChange = true;
    box.SetValue(Variant(Integer(1)));
    EXPECT_EQ(box.GetState(), 0);
    box.SetValueByUser(Variant(Integer(1)), true);   // StartEdit(false), then CanChange(true)
    EXPECT_EQ(box.GetState(), 1);
    EXPECT_TRUE(parent.Has("ValueChanged(101)"));
    parent.refuseStart = true;
    box.SetValueByUser(Variant(Integer(0)), true);
    // The state keeps the 1 set by the accepted user change, so the refused one altered nothing.
    EXPECT_EQ(box.GetState(), 1);
}

TEST(GDCheckBoxValues, EscapeUndoesOnlyWithAnUndoCopy)
{
    EditorOnForm<TgdGridCheckBox> f(40, 20);
    pt::PressKey(VK_ESCAPE);
    EXPECT_TRUE(f.parent.Has("EditKeyDown(27)"));   // not consumed: the grid gets it
    EXPECT_FALSE(f.parent.Has("UndoRequest(1)"));

    pt::PressKey(VK_SPACE);
    ASSERT_EQ(f.editor->GetState(), 1);
    // The first Escape left EditKeyDown(27) in the log; without the clearing, the check that the
    // second one was consumed would fail.
    f.parent.log.clear();
    pt::PressKey(VK_ESCAPE);
    EXPECT_EQ(f.editor->GetState(), 0);
    EXPECT_FALSE(f.editor->GetHasUndo());
    EXPECT_FALSE(f.parent.Has("EditKeyDown(27)"));
    EXPECT_EQ(f.parent.Only("UndoRequest"), (std::vector<std::string>{"UndoRequest(1)"}));

    // A cancelled undo still takes the key and keeps the value.
    pt::PressKey(VK_SPACE);
    f.parent.cancelUndo = true;
    // The second way to undo. 90 is the key code of Z, which must not reach the grid even though
    // the parent cancels the undo.
    pt::PressKeys("Ctrl+Z");
    EXPECT_EQ(f.editor->GetState(), 1);
    EXPECT_FALSE(f.parent.Has("EditKeyDown(90)"));
}

// ---- mouse and space bar --------------------------------------------------------------------------

TEST(GDCheckBoxPress, RefusedPressShowsNothingAndDoesNotToggle)
{
    EditorOnForm<TgdGridCheckBox> f(40, 20);
    f.parent.refuseStart = true;
    pt::MouseDown(f.Screen(20, 10));
    EXPECT_FALSE(f.editor->ShowsPressed());
    pt::MouseUp(f.Screen(20, 10));
    EXPECT_EQ(f.editor->GetState(), 0);
    EXPECT_TRUE(f.parent.Only("ValueChanged").empty());
    EXPECT_EQ(f.parent.Only("Click").size(), 1u);   // a release always clicks

    // The refusal is lifted in the next step, so that only the missing edit permission can keep
    // the click from toggling the box.
    f.editor->SetEditable(false);
    f.parent.refuseStart = false;
    pt::Click(f.editor);
    EXPECT_EQ(f.editor->GetState(), 0);
}

TEST(GDCheckBoxPress, DraggingOutCancelsTheToggle)
{
    EditorOnForm<TgdGridCheckBox> f(40, 20);
    pt::MouseDown(f.Screen(20, 10));
    EXPECT_TRUE(f.editor->ShowsPressed());
    // Row 30 lies below the editor, which is 20 pixels high. Leaving it only suspends the press:
    // the pressed look returns with the mouse, and the place of the release decides about the
    // toggle.
    pt::MoveMouse(f.Screen(20, 30));
    EXPECT_FALSE(f.editor->ShowsPressed());
    pt::MoveMouse(f.Screen(-3, 10));   // up to 3 pixels left of the box still counts
    EXPECT_TRUE(f.editor->ShowsPressed());
    pt::MoveMouse(f.Screen(-4, 10));
    EXPECT_FALSE(f.editor->ShowsPressed());
    pt::MouseUp(f.Screen(-4, 10));
    EXPECT_EQ(f.editor->GetState(), 0);

    pt::Click(f.editor);
    EXPECT_EQ(f.editor->GetState(), 1);
    // A single entry for both gestures shows that the cancelled drag reported no change.
    EXPECT_EQ(f.parent.Only("ValueChanged"), (std::vector<std::string>{"ValueChanged(101)"}));
}

TEST(GDCheckBoxPress, SpaceRefusedOncePerPress)
{
    EditorOnForm<TgdGridCheckBox> f(40, 20);
    f.parent.refuseStart = true;
    pt::KeyDown(VK_SPACE);
    // A second key-down without a key-up between them is what a held key sends.
    pt::KeyDown(VK_SPACE);   // auto-repeat: not asked again
    pt::KeyUp(VK_SPACE);
    EXPECT_EQ(f.parent.Only("StartEdit").size(), 1u);
    EXPECT_EQ(f.editor->GetState(), 0);

    // While the space bar holds the box down every other key is swallowed.
    f.parent.refuseStart = false;
    pt::KeyDown(VK_SPACE);
    pt::PressKey(VK_RIGHT);
    EXPECT_FALSE(f.parent.Has("EditKeyDown(39)"));
    pt::KeyUp(VK_SPACE);
    // The toggle comes with the release of the space bar, not with its key-down, and the swallowed
    // arrow key has not cancelled it.
    EXPECT_EQ(f.editor->GetState(), 1);
    // The same key again, now with no press under way, goes to the grid; 39 is the code of
    // VK_RIGHT.
    pt::PressKey(VK_RIGHT);
    EXPECT_TRUE(f.parent.Has("EditKeyDown(39)"));
}

TEST(GDCheckBoxPress, EveryOtherKeySwallowedDuringAPress)
{
    // Escape is in the list because it must neither undo nor break off a press that is under way.
    const Word keys[] = {VK_RIGHT, 'A', VK_ESCAPE};
    for (bool mouse : {false, true})
        for (Word key : keys) {
            SCOPED_TRACE(std::string(mouse ? "mouse" : "space") + " key " + std::to_string(key));
            // Each of the six pairs of press and key gets its own editor, so state and log start
            // afresh.
            EditorOnForm<TgdGridCheckBox> f(40, 20);
            if (mouse)
                pt::MouseDown(f.Screen(20, 10));
            else
                pt::KeyDown(VK_SPACE);
            pt::PressKey(key);
            if (mouse)
                pt::MouseUp(f.Screen(20, 10));
            else
                pt::KeyUp(VK_SPACE);
            // Only the space bar's own keys may pass on.
            for (const std::string& e : f.parent.log) {
                // The prefix takes in every kind of key entry that starts so, not just
                // EditKeyDown; 32 is the code of VK_SPACE.
                if (e.starts_with("EditKey")) {
                    EXPECT_TRUE(e.ends_with("(32)")) << e;
                }
            }
            // The foreign key leaves the press intact: the release still toggles the box from 0 to
            // 1, and does so once.
            EXPECT_EQ(f.editor->GetState(), 1);
            EXPECT_EQ(f.parent.Only("ValueChanged").size(), 1u);
        }
}

TEST(GDCheckBoxPress, LosingTheFocusEndsASpacePress)
{
    EditorOnForm<TgdGridCheckBox> f(40, 20);
    pt::KeyDown(VK_SPACE);
    EXPECT_TRUE(f.editor->ShowsPressed());
    ::SetFocus(f.grid->GetHandle());
    // Lets the focus change be handled before the key-up, which then no longer belongs to the
    // editor.
    pt::RunUntilIdle();
    pt::KeyUp(VK_SPACE);
    f.editor->SetFocus();
    pt::RunUntilIdle();
    EXPECT_FALSE(f.editor->ShowsPressed());
    // The press ended with the loss of focus and not with a release, so the box was not toggled.
    EXPECT_EQ(f.editor->GetState(), 0);
    // Shows that the swallowing of keys ended too: an arrow key reaches the grid again.
    pt::PressKey(VK_RIGHT);
    EXPECT_TRUE(f.parent.Has("EditKeyDown(39)"));
}

// What the box shows with the focus neither on it nor on the grid.
pt::Picture WithoutFocus(EditorOnForm<TgdGridCheckBox>& f)
{
    ::SetFocus(f.grid->GetHandle());   // the form thinks the grid has it already
    pt::RunUntilIdle();
    // Takes the focus off the grid as well, after the step above has moved it away from the box.
    f.editor->SetFocusControl(nullptr);
    f.editor->Invalidate();
    return pt::Snapshot(f.editor);
}

// ---- painting ---------------------------------------------------------------------------------------

TEST(GDCheckBoxPaint, CentredPictureAndFocusRectangle)
{
    EditorOnForm<TgdGridCheckBox> f(40, 20);
    f.editor->SetCtl3D(false);
    f.editor->SetColor(clYellow);
    f.editor->SetValue(Variant(Integer(1)));
    pt::Picture focused = pt::Snapshot(f.editor);
    // Picture at ((40 - 13) / 2 - 1, (20 - 13) / 2) = (12, 3); focus frame 5 pixels left
    // and right of it and 2 above and below.
    EXPECT_EQ(focused.At(12, 3), Grey);
    EXPECT_EQ(focused.At(13, 4), Black);
    // Pixel (3, 5) of the check-mark cell, moved by the picture's corner: 12 + 3 and 3 + 5.
    EXPECT_EQ(focused.At(15, 8), Black);   // the check mark
    // Snapshots hold red in the high byte, so clYellow reads as 0xFFFF00 here.
    EXPECT_EQ(focused.At(2, 10), 0xFFFF00u);
    EXPECT_NE(focused.At(7, 1), 0xFFFF00u);   // the dotted frame starts at its corner
    EXPECT_EQ(focused.At(6, 1), 0xFFFF00u);
    // The last pixel of the picture is (24, 15); 5 more to the right and 2 more down give the
    // frame's far corner (29, 17).
    EXPECT_NE(focused.At(29, 17), 0xFFFF00u);
    EXPECT_EQ(focused.At(30, 17), 0xFFFF00u);
    EXPECT_TRUE(pt::MatchesReference(focused, std::string(TALO_TEST_DATA) + "/check-box-focused.png"));

    // Flat boxes take the background where they are white.
    f.editor->SetStyle(stFlat);
    pt::Picture flat = WithoutFocus(f);
    EXPECT_EQ(flat.At(12, 3), Black);
    // Pixel (2, 2) of the flat cell is white in the strip; MERGECOPY lets the yellow background
    // through.
    EXPECT_EQ(flat.At(14, 5), 0xFFFF00u);
    EXPECT_EQ(flat.At(7, 1), 0xFFFF00u);   // no focus: no frame
}

TEST(GDCheckBoxPaint, ThreeDLook)
{
    EditorOnForm<TgdGridCheckBox> f(40, 20);
    f.editor->SetCtl3D(true);
    pt::Picture p = WithoutFocus(f);
    // The corner of the sunken box, which the test above finds at (12, 3) with the 3D look off.
    EXPECT_EQ(p.At(12, 4), Grey);   // one pixel lower
    EXPECT_EQ(p.At(20, 0), 0xFFFFFFu);   // a raised line along the top
}

} // namespace
