/*
 * Exercises the per-row settings of a grid against FakeGridHost, whose Log records calls the row
 * code makes into its grid, so the tests can compare both the resulting state and the sequence of
 * notifications. TgdGridRows hands out the row objects, which come into being for a non-default
 * value or through NeedRow and go away again once they hold defaults; TgdDesignRow reaches the
 * same objects through the grid by row number. Several tests call Clear() on the host just before
 * the step they measure, since earlier setup would otherwise show up in the log. Later tests carry
 * settings between grids with Assign and through streams.
 */
#include "grid/base/GDRows.h"

#include "grid/base/tests/FakeGridHost.h"
#include "grid/base/tests/PropertyStreams.h"

#include "platform/core/Stream.h"
#include "platform/core/Variant.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtti/Filer.h"

#include <gtest/gtest.h>

using gridtest::FakeComboGrid;
using gridtest::FakeGridHost;

TEST(GDRows, RowObjectsExistOnlyWhileNeeded)
{
    // Five data rows plus the heading give valid indexes 0 to 5. The default height is 24, so
    // writing 24 to row 3 needs no object, 40 creates one, and 24 again frees it.
    FakeGridHost grid(2, 5);
    TgdGridRows& rows = grid.GetGridRows();
    EXPECT_NE(rows.GetRow(0), nullptr);
    EXPECT_EQ(rows.GetRow(3), nullptr);
    rows.SetRowHeight(3, 24);
    EXPECT_EQ(rows.GetRow(3), nullptr);
    rows.SetRowHeight(3, 40);
    ASSERT_NE(rows.GetRow(3), nullptr);
    EXPECT_EQ(rows.GetRowHeight(3), 40);
    rows.SetRowHeight(3, 24);
    EXPECT_EQ(rows.GetRow(3), nullptr);
    // Row 0 stays whatever it holds.
    rows.SetRowHeight(0, 24);
    rows.FreeIfDefault(0);
    EXPECT_NE(rows.GetRow(0), nullptr);
    // The designed height the same way, against the designed default.
    rows.SetDesignHeight(2, 24);
    EXPECT_EQ(rows.GetRow(2), nullptr);
    EXPECT_EQ(rows.GetDesignHeight(2), 24);
    rows.SetDesignHeight(2, 30);
    EXPECT_EQ(rows.GetDesignHeight(2), 30);
    // A row that only differs in the current height is not default.
    rows.NeedRow(4)->SetColor(clRed);
    rows.FreeIfDefault(4);
    EXPECT_NE(rows.GetRow(4), nullptr);
    rows.GetRow(4)->SetColor(gdNoColor);
    rows.FreeIfDefault(4);
    EXPECT_EQ(rows.GetRow(4), nullptr);

    // Index 6 is the first one past the end. RangeErrors decides whether a bad index raises or
    // quietly yields null, and the same switch covers negative indexes.
    EXPECT_THROW(rows.GetRow(6), EInvalidGridOperation);
    grid.RangeErrors = false;
    EXPECT_EQ(rows.GetRow(-1), nullptr);
}

TEST(GDRows, ApplyRowHeightKeepsTheGridInStep)
{
    FakeGridHost grid(2, 5);
    grid.HeadingHeightFixed = false;
    TgdGridRows& rows = grid.GetGridRows();
    rows.ApplyRowHeight(2, 30);
    // The whole log is compared, so the order counts: the grid learns the new height first, then
    // the resize notification goes out, and the editor is reset last.
    EXPECT_EQ(grid.Log, (std::vector<std::string>{"ChangeRowHeight(2,30)", "DoRowResizedNotify(2)",
                                                  "ResetEditor()"}));
    ASSERT_NE(rows.GetRow(2), nullptr);
    grid.Clear();
    // Row 0 is the heading, so its height is passed on to the grid's heading height as well.
    rows.GetRow(0)->SetHeight(18);
    EXPECT_TRUE(grid.Logged("SetHeadingHeight(18)"));
}

TEST(GDRows, VisibilityIsRefusedForTheInsertRowAndWhileAnEditCannotEnd)
{
    FakeGridHost grid(2, 5);
    TgdRow* last = grid.GetGridRows().NeedRow(5);
    grid.InsertMode = true;
    last->SetVisible(false);
    EXPECT_TRUE(last->GetVisible());
    // An empty log shows that the insert row is refused before the grid is even asked to end an
    // edit.
    EXPECT_TRUE(grid.Log.empty());

    TgdRow* row = grid.GetGridRows().NeedRow(3);
    // Row 3 has to be the current row here: hiding it means leaving it, so a grid that answers no
    // to CheckEndEdit blocks the change.
    grid.CurrentDisplayRow = 3;
    grid.CheckEndEditAnswer = false;
    row->SetVisible(false);
    EXPECT_TRUE(row->GetVisible());

    grid.CheckEndEditAnswer = true;
    grid.Clear();
    row->SetVisible(false);
    EXPECT_FALSE(row->GetVisible());
    // This order is what hiding the current row relies on: the edit ends first, the height drops
    // to 0, and the current row is validated between SetDrawLock(0) and SetDrawLock(1). Scroll
    // bars, editor and selection follow after the lock calls.
    const std::vector<std::string> hidden = {
        "CheckEndEdit(0,0)", "ChangeRowHeight(3,0)", "SetDrawLock(0)", "ValidateCurrentRow(3)",
        "CheckTopLeft()", "SetDrawLock(1)", "RangeRowHidden(3)", "UpdateScrollBars()", "ResetEditor()",
        "SelectCurrentRow()", "FireSelectionChanged()", "UpdateGridStatus()"};
    EXPECT_EQ(grid.Log, hidden);
    // Five data rows less the hidden row 3 leave 4; the heading is not part of this count.
    EXPECT_EQ(grid.VisibleRows.GetVisibleCount(), 4);
}

TEST(GDRows, IdsAscendAndTheMapMovesOnlyWhenPresent)
{
    FakeGridHost grid(2, 3);
    TgdGridRows& rows = grid.GetGridRows();
    EXPECT_FALSE(rows.HasRowMap());
    // Grows the entries from 4 (heading plus three rows) to 6. The loop then compares neighbours
    // up to row 5, so the added rows must have keys above those of the existing ones.
    rows.Resize(4, 6);
    for (Integer r = 1; r < 6; ++r)
        EXPECT_LT(rows.GetRowKey(r - 1), rows.GetRowKey(r)) << r;
    EXPECT_EQ(rows.GetDisplayRow(5), 5);
    rows.SetDisplayRow(5, 2);   // no map: ignored
    EXPECT_EQ(rows.GetDisplayRow(5), 5);

    Integer key4 = rows.GetRowKey(4);
    // Moves one entry from row 4 to row 2. The key travels with it, and the move alone must not
    // bring a row map into being.
    rows.MoveEntries(4, 2, 1);
    EXPECT_FALSE(rows.HasRowMap());
    EXPECT_EQ(rows.GetRowKey(2), key4);

    rows.CreateRowMap();
    // With a map present the write is kept: row 5 shows at 1, and after the entry moves from 5 to
    // 3 that display row is read at index 3.
    rows.SetDisplayRow(5, 1);
    rows.MoveEntries(5, 3, 1);
    EXPECT_EQ(rows.GetDisplayRow(3), 1);

    // Moved row objects leave cleared entries.
    TgdRow* moved = rows.NeedRow(1);
    rows.MoveEntries(1, 4, 1);
    EXPECT_EQ(rows.GetRow(4), moved);
    EXPECT_EQ(rows.GetRow(1), nullptr);
}

TEST(GDRows, WritersUseTheRowRulesAndResetAndAssign)
{
    FakeGridHost grid(2, 5);
    TgdRow* row = grid.GetGridRows().NeedRow(2);
    grid.CurrentDisplayRow = 2;
    row->SetColor(clRed);
    // Row 2 is the current row, which is why a colour change resets the editor too.
    EXPECT_EQ(grid.Log, (std::vector<std::string>{"RowPropChanged(2)", "ResetEditor()"}));
    grid.Clear();
    row->SetColor(clRed);
    row->SetStretchPicture(dopOn);
    // The repeated clRed logs nothing, so the single entry comes from the picture setting, which
    // leaves the editor alone even on the current row.
    EXPECT_EQ(grid.Log, (std::vector<std::string>{"RowPropChanged(2)"}));
    row->SetHorzAlignment(htaCenter);
    EXPECT_EQ(row->GetAlignment(), taCenter);
    EXPECT_TRUE(row->GetAlign());
    row->SetControlType(ctCheck);
    EXPECT_TRUE(grid.Logged("CheckStoredData(0,2)"));
    EXPECT_FALSE(row->IsDefault());

    grid.Clear();
    row->ResetProps({});
    EXPECT_TRUE(grid.Log.empty());
    // Everything except the control type is reset, so the ctCheck set above still keeps the row
    // from being default. Resetting that last property makes it default.
    row->ResetProps(AllPropIds() - piControlType);
    EXPECT_FALSE(row->IsDefault());
    row->ResetProps({piControlType});
    EXPECT_TRUE(row->IsDefault());
    EXPECT_TRUE(grid.Logged("SetRowChanged(2,0)"));

    FakeGridHost other(2, 5);
    TgdRow* source = other.GetGridRows().NeedRow(1);
    TFont font;
    font.SetName("Own");
    source->SetFont(&font);
    // Only the current height is set on the source, yet the target reports 33 for its designed
    // height as well.
    source->SetCurrentHeight(33);
    grid.Clear();
    row->Assign(source);
    EXPECT_EQ(row->GetHeight(), 33);
    EXPECT_EQ(row->GetDesignHeight(), 33);
    ASSERT_NE(row->GetFont(), nullptr);
    EXPECT_EQ(row->GetFont()->GetName(), "Own");
    // The target row 2 takes over the source's display row 1, and the height change is accordingly
    // reported for row 1 instead of 2.
    EXPECT_TRUE(grid.Logged("SetRowDisplayRow(2,1)"));
    EXPECT_TRUE(grid.Logged("ChangeRowHeight(1,33)"));
}

TEST(GDRowStreams, ItemsCarryRowSettingsAndRejectRowsOutOfRange)
{
    for (bool rangeErrors : {false, true}) {
        FakeGridHost target(2, 5);
        target.RangeErrors = rangeErrors;
        TgdPropCollection loaded(&target, TgdRowItem::StaticClass());
        TMemoryStream stream;
        {
            // The inner block destroys the writer before the stream is rewound, so nothing it may
            // still buffer is missing when reading starts.
            TWriter writer(&stream);
            writer.WriteValue(vaCollection);
            writer.WriteListBegin();   // item 1: row 2
            // DataRow comes first in each item because the properties after it are applied to the
            // row it names.
            writer.WriteStr("DataRow");
            writer.WriteInteger(2);
            writer.WriteStr("Selected");
            writer.WriteBoolean(true);
            writer.WriteStr("Row.Color");
            writer.WriteInteger(clBlue);
            writer.WriteListEnd();
            writer.WriteListBegin();   // item 2: row 9 of a grid of 5
            writer.WriteStr("DataRow");
            writer.WriteInteger(9);
            writer.WriteStr("Row.Color");
            writer.WriteInteger(clRed);
            writer.WriteListEnd();
            // Closes the collection itself; the two list ends before it closed one item each.
            writer.WriteListEnd();
        }
        stream.SetPosition(0);
        TReader reader(&stream);
        // Consumes the vaCollection marker, since ReadCollection expects to start right behind it.
        reader.ReadValue();
        if (rangeErrors) {
            EXPECT_THROW(reader.ReadCollection(&loaded), EInvalidGridOperation);
            continue;
        }
        reader.ReadCollection(&loaded);
        ASSERT_NE(target.GetGridRows().GetRow(2), nullptr);
        EXPECT_EQ(target.GetGridRows().GetRow(2)->GetColor(), clBlue);
        EXPECT_TRUE(target.GetRowSelected(2));
        // Without range errors the item for row 9 is dropped: it must not land on the last row or
        // any other, and row 2 keeps what the first item gave it.
        for (Integer r = 3; r <= 5; ++r)
            EXPECT_EQ(target.GetGridRows().GetRow(r), nullptr) << r;
    }
}

TEST(GDDesignRow, ForwardsToTheGridsRowSettings)
{
    FakeGridHost grid(2, 5);
    TgdDesignRow row(&grid, Variant(Integer(3)));
    EXPECT_EQ(row.GetColor(), gdNoColor);
    EXPECT_EQ(row.GetHeight(), 24);
    EXPECT_EQ(row.GetRowId(), grid.GetGridRows().GetRowKey(3));
    // Writing the value the row already reports must not create a row object; clRed does, and
    // going back to gdNoColor frees it.
    row.SetColor(gdNoColor);
    EXPECT_EQ(grid.GetGridRows().GetRow(3), nullptr);
    row.SetColor(clRed);
    ASSERT_NE(grid.GetGridRows().GetRow(3), nullptr);
    EXPECT_EQ(grid.GetRowColor(3), clRed);
    row.SetColor(gdNoColor);
    EXPECT_EQ(grid.GetGridRows().GetRow(3), nullptr);
    EXPECT_THROW(grid.SetRowColor(6, clRed), EInvalidGridOperation);
    EXPECT_EQ(grid.GetRowId(6), -1);

    // A hidden row does not count for the widest text of a column.
    EXPECT_EQ(grid.Col(1)->GetMaxTextWidth(), 105);
    row.SetVisible(false);
    EXPECT_FALSE(grid.GetRowVisible(3));
    // The widths fit 100 plus the row number: row 5 gives 105 at first. With three rows left and
    // row 3 hidden, row 2 is the widest at 102.
    grid.Rows = 3;
    EXPECT_EQ(grid.Col(1)->GetMaxTextWidth(), 102);
}

TEST(GDDesignRow, AssignTakesTheSourceRowObjectOrResetsItsOwn)
{
    FakeGridHost source(2, 5), target(2, 5);
    TgdDesignRow from(&source, Variant(Integer(2)));
    TgdDesignRow to(&target, Variant(Integer(4)));
    to.Assign(&from);
    // Neither side has a row object, so the assignment creates nothing and logs nothing.
    EXPECT_EQ(target.GetGridRows().GetRow(4), nullptr);
    EXPECT_TRUE(target.Log.empty());

    from.SetIs3D(true);
    to.Assign(&from);
    ASSERT_NE(target.GetGridRows().GetRow(4), nullptr);
    EXPECT_TRUE(to.GetIs3D());

    from.SetIs3D(false);
    ASSERT_EQ(source.GetGridRows().GetRow(2), nullptr);
    // The source has lost its row object by now, and assigning from it clears the target's
    // settings instead of leaving the old ones in place.
    to.Assign(&from);
    EXPECT_EQ(target.GetGridRows().GetRow(4), nullptr);

    TgdRow plain(&source);
    // A TgdRow is not accepted as a source, even though it holds the same kind of settings.
    EXPECT_THROW(to.Assign(&plain), EConvertError);
}

TEST(GDDesignRow, AssignToARowOutsideTheGridWritesNothing)
{
    FakeGridHost source(2, 5);
    TgdDesignRow from(&source, Variant(Integer(2)));
    from.SetIs3D(true);
    for (bool rangeErrors : {true, false}) {
        FakeGridHost target(2, 5);
        target.RangeErrors = rangeErrors;
        // The count includes the heading, so it is 6 here and serves as the first invalid index,
        // next to -1 and 99.
        const Integer count = target.GetGridRows().GetCount();
        for (Integer bad : {Integer(-1), count, Integer(99)}) {
            SCOPED_TRACE(std::to_string(bad) + (rangeErrors ? " range errors" : " quiet"));
            TgdDesignRow to(&target, Variant(bad));
            if (rangeErrors)
                EXPECT_THROW(to.Assign(&from), EInvalidGridOperation);
            else
                to.Assign(&from);
            for (Integer r = 0; r < count; ++r)
                EXPECT_FALSE(target.GetGridRows().GetRow(r) && target.GetGridRows().GetRow(r)->GetIs3D()) << r;
        }
    }
}

TEST(GDRows, OwnCombo)
{
    FakeGridHost grid(2, 5);
    grid.CurrentDisplayRow = 2;
    TgdDesignRow current(&grid, Variant(Integer(2)));
    // Clearing a combo the row never had must not create a row object just to store the null.
    grid.SetRowCombo(2, nullptr);
    EXPECT_EQ(grid.GetGridRows().GetRow(2), nullptr);

    // Made for the current row: the editor and the grid's prepared combo follow; the
    // combo takes the row's style, which then reads and writes the combo's.
    current.SetDropDownStyle(ddDropDownList);
    grid.Clear();
    current.CreateCombo();
    TgdCombo* combo = current.GetCombo();
    ASSERT_NE(combo, nullptr);
    EXPECT_FALSE(current.GetParentCombo());
    EXPECT_EQ(combo->GetDropDownStyle(), ddDropDownList);
    EXPECT_TRUE(grid.Logged("ResetCombo()"));
    EXPECT_EQ(static_cast<FakeComboGrid*>(combo->GetGrid())->Calls,
              (std::vector<std::string>{"SetDropDownStyle"}));   // no column width to fit
    current.SetDropDownStyle(ddDropDown);
    EXPECT_EQ(combo->GetDropDownStyle(), ddDropDown);

    // Following the grid's combo again frees it, and the row object with it.
    grid.Clear();
    current.SetParentCombo(true);
    EXPECT_EQ(grid.Log, (std::vector<std::string>{"ResetEditor()", "ComboChanged(1)", "ResetCombo()",
                                                  "ClearDateTimeDropDown()"}));
    EXPECT_EQ(grid.GetGridRows().GetRow(2), nullptr);

    // Another row takes a copy of a combo's settings; the grid's drop-down forgets it.
    TgdCombo settings(&grid);
    settings.SetValueCol(3);
    TgdDesignRow other(&grid, Variant(Integer(4)));
    grid.Clear();
    other.SetCombo(&settings);
    ASSERT_NE(other.GetCombo(), nullptr);
    EXPECT_NE(other.GetCombo(), &settings);
    EXPECT_EQ(other.GetCombo()->GetValueCol(), 3);
    EXPECT_TRUE(grid.Logged("ComboRemoved()"));
    grid.GetGridRows().GetRow(4)->ResetProps({piCombo});
    EXPECT_EQ(other.GetCombo(), nullptr);
}

TEST(GDRowStreams, TheOwnComboIsWrittenOnlyForComboButtons)
{
    FakeGridHost grid(2, 5);
    TgdRow* row = grid.GetGridRows().NeedRow(3);
    row->CreateCombo()->SetDropDownRows(7);
    row->SetButtonType(btNormal);
    // The row has its own combo, but with btNormal no combo property is written; ParentCombo still
    // is. Switching to btCombo lets the settings, such as 7 drop-down rows, pass through the
    // stream below.
    EXPECT_EQ(gridtest::WrittenNames(row), (std::vector<String>{"ButtonType", "Height", "ParentCombo"}));
    row->SetButtonType(btCombo);

    FakeGridHost other(2, 5);
    TgdRow* copy = other.GetGridRows().NeedRow(1);
    gridtest::CopyThroughStream(row, copy);
    ASSERT_NE(copy->GetCombo(), nullptr);
    EXPECT_EQ(copy->GetCombo()->GetDropDownRows(), 7);
    EXPECT_EQ(static_cast<FakeComboGrid*>(copy->GetCombo()->GetGrid())->Calls.back(), "ClearName");
    // A copied row has a combo of its own.
    TgdRow* assigned = other.GetGridRows().NeedRow(2);
    assigned->Assign(row);
    ASSERT_NE(assigned->GetCombo(), nullptr);
    EXPECT_NE(assigned->GetCombo(), row->GetCombo());
    EXPECT_EQ(assigned->GetCombo()->GetDropDownRows(), 7);
}
