/*
 * Drives a TgdCurrentCell against a fake grid host and checks which value it buffers and which
 * calls it makes on the grid. The fixture places the current cell at column 2, row 3. Tests switch
 * the host's fields to steer it, then compare its call log, which also fixes the order of the
 * calls. The buffered value, the editor selection and the host's column settings together decide
 * the answers about pasting and selection.
 */
#include "grid/base/GDCurrentCell.h"

#include "grid/base/GDMbcs.h"
#include "grid/base/tests/FakeGridHost.h"

#include "platform/core/Variant.h"
#include "platform/gfx/Graphics.h"

#include <gtest/gtest.h>

using gridtest::FakeGridHost;

namespace {
// A grid whose current cell is (2, 3).
struct GDCurrentCell : ::testing::Test {
    // Declared before the cell, which keeps its address: members are destroyed in reverse order,
    // so the grid outlives the cell.
    FakeGridHost grid{4, 5};
    TgdCurrentCell cell{&grid};
    GDCurrentCell()
    {
        grid.CurrentDisplayCol = 2;
        grid.CurrentDisplayRow = 3;
    }
};

// Counts its destructions.
class CountedPicture : public TObject {
public:
    // Keeps a reference to the counter, so the counter must outlive the picture.
    explicit CountedPicture(Integer& freed) : freed_(freed) {}
    ~CountedPicture() override { ++freed_; }

private:
    Integer& freed_;
};
} // namespace

TEST_F(GDCurrentCell, SetValueNeedsAnEditableGridAndAFittingValue)
{
    grid.ControlType = ctCheck;
    grid.TypeFits = false;
    cell.SetBufferedValue(Variant(Integer(1)), false);
    EXPECT_FALSE(cell.SetValue(Variant("yes"), true, true));
    EXPECT_TRUE(grid.Log.empty());
    // A refused value leaves the earlier buffered one in place and makes no call on the grid.
    EXPECT_TRUE(cell.HasBufferedValue(2, 3));

    grid.TypeFits = true;
    grid.CanEdit = false;
    EXPECT_FALSE(cell.SetValue(Variant(Integer(0)), true, true));

    grid.CanEdit = true;
    EXPECT_TRUE(cell.SetValue(Variant(Integer(0)), true, true));
    // The log holds these five calls alone, so the refusal with CanEdit off made none either.
    EXPECT_EQ(grid.Log, (std::vector<std::string>{"BeginEdit()", "StartCellEdit()", "SetEditorSelectMode(1)",
                                                  "SetEditorValue(1,1)", "InvalidateCell(2,3)"}));
    EXPECT_TRUE(cell.IsValueEmpty());
}

TEST_F(GDCurrentCell, PasteFitsCountsCharactersAgainstMaxLength)
{
    cell.SetBufferedValue(Variant("ab"), false);
    // Without a maximum length even 100 characters fit.
    EXPECT_TRUE(cell.PasteFits(String(100, 'x')));
    grid.Col(2)->SetMaxLength(5);
    // The test is 2 buffered characters minus the selected ones plus the pasted ones, against 5.
    // "xyzw" gives 6 and fails, but replacing one selected character brings it to 5.
    const struct { const char* text; Integer selLength; bool fits; } cases[] = {
        {"xyz", 0, true},
        {"xyzw", 0, false},
        {"xyzw", 1, true},
        {"中文", 0, true},     // two characters, four bytes
        {"中文字", 0, true},
        {"中文字x", 0, false},
    };
    for (const auto& c : cases) {
        cell.EditorSelectionChanged(0, c.selLength);
        EXPECT_EQ(cell.PasteFits(c.text), c.fits) << c.text << " " << c.selLength;
    }
    // Without double-byte characters in the code page, bytes count.
    bool saved = DbcsEnabled;
    // This flag is global, so it is put back below. Counted in bytes the sum is 2 + 4 = 6, over
    // the limit of 5.
    DbcsEnabled = false;
    cell.EditorSelectionChanged(0, 0);
    EXPECT_FALSE(cell.PasteFits("中文"));
    DbcsEnabled = saved;
}

TEST_F(GDCurrentCell, IsAllSelected)
{
    grid.ControlType = ctCheck;
    // A check box has no text to select, so it counts as fully selected.
    EXPECT_TRUE(cell.IsAllSelected());
    grid.ControlType = ctText;
    cell.SetBufferedValue(Variant("abc"), false);
    cell.EditorSelectionChanged(0, 3);
    EXPECT_TRUE(cell.IsAllSelected());
    cell.EditorSelectionChanged(1, 2);
    EXPECT_FALSE(cell.IsAllSelected());
    // The selection counts characters: two double-byte characters are all of "中文".
    cell.SetBufferedValue(Variant("中文"), false);
    cell.EditorSelectionChanged(0, 2);
    EXPECT_TRUE(cell.IsAllSelected());
    cell.EditorSelectionChanged(0, 1);
    EXPECT_FALSE(cell.IsAllSelected());
}

TEST_F(GDCurrentCell, ANullTextValueReadsAsEmptyText)
{
    // A data-aware grid buffers a field's Null as it is.
    grid.ControlType = ctText;
    grid.Col(2)->SetMaxLength(3);
    // Null has length 0, so an empty selection covers all of it and the whole maximum of 3 is free
    // for pasting.
    cell.SetBufferedValue(Null(), false);
    cell.EditorSelectionChanged(0, 0);
    EXPECT_TRUE(cell.IsAllSelected());
    EXPECT_TRUE(cell.PasteFits("abc"));
    EXPECT_FALSE(cell.PasteFits("abcd"));
}

TEST_F(GDCurrentCell, AnOwnedPictureIsFreedExactlyOnce)
{
    Integer freed = 0;
    auto* picture = new CountedPicture(freed);
    // The Variant carries the picture as an integer handle; the second argument hands over
    // ownership.
    cell.SetBufferedValue(Variant(Integer(HandleOf(picture))), true);
    cell.ClearBufferedValue();
    EXPECT_EQ(freed, 1);
    cell.ClearBufferedValue();
    EXPECT_EQ(freed, 1);
    {
        TgdCurrentCell other(&grid);
        // Here the destructor of the cell has to free the picture, as nothing clears the value
        // first.
        other.SetBufferedValue(Variant(Integer(HandleOf(new CountedPicture(freed)))), true);
    }
    EXPECT_EQ(freed, 2);
    // A value that does not own its picture leaves it alone.
    CountedPicture kept(freed);
    // This picture lives on the stack, so freeing it would be an error. The count is checked
    // before it goes out of scope.
    cell.SetBufferedValue(Variant(Integer(HandleOf(&kept))), false);
    cell.ClearBufferedValue();
    EXPECT_EQ(freed, 2);
    // Without a current cell nothing is buffered.
    grid.CurrentCell = false;
    cell.SetBufferedValue(Variant("x"), false);
    EXPECT_TRUE(cell.IsValueEmpty());
    EXPECT_EQ(cell.GetDataCol(), -1);
}

TEST_F(GDCurrentCell, LoadValueReleasesTheModifyCheckLockAlsoOnFailure)
{
    grid.StoredValue = Variant("stored");
    cell.LoadValue();
    EXPECT_EQ(grid.ModifyCheckLock, 0);
    EXPECT_EQ(grid.Log, (std::vector<std::string>{"ReadCellValue(2,3)", "SetEditorValue(0,0)"}));
    grid.ReadThrows = true;
    // The second call reads the grid again, so a loaded value does not block loading as a buffered
    // one does.
    EXPECT_THROW(cell.LoadValue(), EInvalidGridOperation);
    EXPECT_EQ(grid.ModifyCheckLock, 0);
    // A value buffered for the cell is not loaded again.
    grid.Clear();
    cell.SetBufferedValue(Variant("typed"), false);
    cell.LoadValue();
    EXPECT_TRUE(grid.Log.empty());
    EXPECT_EQ(cell.GetValue().AsString(), "typed");
}

TEST_F(GDCurrentCell, MoveToInsertRowOnlyInInsertModeWithNothingSelected)
{
    cell.MoveToInsertRow(3);
    EXPECT_TRUE(grid.Log.empty());
    grid.EditInsert = true;
    grid.Selection = true;
    cell.MoveToInsertRow(3);
    EXPECT_TRUE(grid.Log.empty());
    grid.Selection = false;
    // A bad column is refused before the first call on the grid, as the log below starts with the
    // valid move.
    EXPECT_THROW(cell.MoveToInsertRow(9), EInvalidGridOperation);
    cell.MoveToInsertRow(3);
    // Editor and focus are hidden before the position changes and shown again after it; the
    // notifications come last.
    const std::vector<std::string> moved = {
        "CheckEndEdit(3,5)", "RefreshRowBar(3)", "HideEditorIfShown()", "ClearSelection()", "HideFocus()",
        "SetEditorSelectMode(0)", "SetCurrentPosition(3,5)", "MoveTopLeft(3,2)", "UpdateEditor()",
        "DrawRowIndicator(5)", "ShowFocus()", "ReportCellChanged()", "FireSelectionChanged()",
        "UpdateGridStatus()"};
    EXPECT_EQ(grid.Log, moved);
    // Already there: nothing.
    grid.Clear();
    // The other column makes no difference: being in the insert row is enough to do nothing.
    cell.MoveToInsertRow(1);
    EXPECT_TRUE(grid.Log.empty());
}

TEST_F(GDCurrentCell, PictureOptionsTakeTheCellsSettingFirst)
{
    cell.SetPictureOptions(false, true, false, true, clRed);
    EXPECT_FALSE(cell.GetStretchPicture());    // dopDefault: own
    EXPECT_FALSE(cell.GetShrinkPicture());     // dopOff
    EXPECT_TRUE(cell.GetCenterPicture());      // dopOn
    EXPECT_TRUE(cell.GetKeepAspectRatio());    // dopDefault: own
    // With a text buffered instead of a picture, the red set above is not reported and stretching
    // reads as on.
    cell.SetBufferedValue(Variant("x"), false);
    EXPECT_EQ(cell.GetTransparentColor(), gdNoColor);
    EXPECT_TRUE(cell.GetStretchPicture());
}
