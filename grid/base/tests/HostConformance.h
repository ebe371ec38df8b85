// What the column, row and cell property objects do on any grid that hosts them, checked
// by their observable state only. The suite runs here on the recording fake and, in the
// grid control's tests, on the real grid: a harness type gives the host (4 data columns,
// 6 data rows) and a second one to copy from.
//
//     struct MyHarness { MyHarness(); GridHost& Host(); GridHost& Other(); };
//     INSTANTIATE_TYPED_TEST_SUITE_P(Mine, HostConformance, MyHarness);
#pragma once

#include "grid/base/GDColumns.h"
#include "grid/base/GDPropElements.h"
#include "grid/base/GDRows.h"
#include "grid/base/GDVisibleItems.h"

#include "platform/core/Variant.h"
#include "platform/gfx/Graphics.h"

#include <gtest/gtest.h>

// Runs one set of behaviour tests against whatever host a harness supplies. Googletest builds a
// new fixture, and with it a new harness, for each test, so settings made in one do not reach the
// next through it. The tests often write through one layer, such as a column, row or cell object,
// and read back through another, such as the grid's own getters, which shows that both work on the
// same state. Other() is the target of the copies between grids and has to be a separate grid.
// Members are reached through this->, because the base class depends on the template parameter.
template <class Harness>
class HostConformance : public ::testing::Test {
protected:
    Harness harness;
    GridHost& Grid() { return harness.Host(); }
    TgdCol* Col(Integer dataCol) { return Grid().GetGridCols().GetCol(dataCol); }
};

TYPED_TEST_SUITE_P(HostConformance);

TYPED_TEST_P(HostConformance, ColumnHeadingsAndAlignments)
{
    TgdCol* col = this->Col(2);
    col->SetFieldName("Price");
    // Until a heading is set the field name stands in for it; the heading set next leaves
    // GetAttrName at the field name.
    EXPECT_EQ(col->GetHeading(), "Price");
    col->SetHeading("&Net price");
    EXPECT_EQ(col->GetHeading(), "&Net price");
    EXPECT_EQ(col->GetAccelPos(), 1);
    EXPECT_EQ(col->GetAttrName(), "Price");
    col->SetHorzAlignment(htaRight);
    EXPECT_EQ(col->GetAlignment(), taRightJustify);
    // GetAlign tells an explicit alignment from the default: htaDefault reads as left-justified
    // below, but with GetAlign false.
    EXPECT_TRUE(col->GetAlign());
    col->SetHorzAlignment(htaDefault);
    EXPECT_EQ(col->GetAlignment(), taLeftJustify);
    EXPECT_FALSE(col->GetAlign());
    EXPECT_EQ(this->Grid().GetGridCols().GetCol(Variant("PRICE")), col);
}

TYPED_TEST_P(HostConformance, ColumnLimitsAndCheckBoxValues)
{
    TgdCol* col = this->Col(3);
    col->SetMaxLength(-5);
    EXPECT_EQ(col->GetMaxLength(), 0);
    col->SetCheckBoxValues("Yes|No");
    // A single value without a separator is refused and the earlier pair is kept. Two values,
    // three values and the empty string are accepted.
    EXPECT_THROW(col->SetCheckBoxValues("A"), EInvalidGridOperation);
    EXPECT_EQ(col->GetCheckBoxValues(), "Yes|No");
    for (const char* ok : {"A|B", "A|B|C", ""}) {
        col->SetCheckBoxValues(ok);
        EXPECT_EQ(col->GetCheckBoxValues(), ok);
    }
    EXPECT_THROW(this->Grid().GetGridCols().GetCol(5), EInvalidGridOperation);
}

TYPED_TEST_P(HostConformance, ColumnWidthsAndVisibilityReachTheGrid)
{
    GridHost& grid = this->Grid();
    TgdCol* col = this->Col(1);
    // The grid's widths go by display position, which need not equal the data column's number.
    Integer display = col->GetDisplayCol();
    col->SetWidth(80);
    EXPECT_EQ(grid.GetColWidths(display), 80);
    col->SetCurrentWidth(90);
    EXPECT_EQ(grid.GetColWidths(display), 90);
    EXPECT_EQ(col->GetDesignWidth(), 80);
    Integer visible = grid.GetVisibleCols().GetVisibleCount();
    // Hiding is width 0 in the grid, while the column remembers its current width: showing it
    // again brings back 90, not the design width of 80.
    col->SetVisible(false);
    EXPECT_EQ(grid.GetColWidths(display), 0);
    EXPECT_EQ(grid.GetVisibleCols().GetVisibleCount(), visible - 1);
    col->SetVisible(true);
    EXPECT_EQ(grid.GetColWidths(display), 90);
    EXPECT_EQ(grid.GetVisibleCols().GetVisibleCount(), visible);
}

TYPED_TEST_P(HostConformance, ColumnResetAndAssign)
{
    TgdCol* col = this->Col(2);
    col->SetColor(clRed);
    col->SetHeading("Qty");
    col->SetReadOnly(true);
    col->SetCurrentWidth(120);
    // Resets just the named properties, so the read-only setting survives until all of them are
    // reset.
    col->ResetProps({piColor, piWidth});
    EXPECT_EQ(col->GetColor(), gdNoColor);
    EXPECT_TRUE(col->GetReadOnly());
    col->ResetProps(AllPropIds());
    EXPECT_FALSE(col->GetReadOnly());
    col->SetHeading("Qty");
    col->SetCurrentWidth(150);
    // Copies column 2 to column 3 of the other grid: the target keeps its place, and the width
    // arrives in its grid too.
    TgdCol* to = this->harness.Other().GetGridCols().GetCol(3);
    to->Assign(col);
    EXPECT_EQ(to->GetHeading(), "Qty");
    EXPECT_EQ(to->GetWidth(), 150);
    EXPECT_EQ(this->harness.Other().GetColWidths(to->GetDisplayCol()), 150);
}

TYPED_TEST_P(HostConformance, RowObjectsExistOnlyWhileNeeded)
{
    GridHost& grid = this->Grid();
    TgdGridRows& rows = grid.GetGridRows();
    Integer standard = grid.GetDefaultRowHeight();
    EXPECT_NE(rows.GetRow(0), nullptr);
    rows.SetRowHeight(3, standard);
    EXPECT_EQ(rows.GetRow(3), nullptr);
    rows.SetRowHeight(3, standard + 10);
    ASSERT_NE(rows.GetRow(3), nullptr);
    rows.SetRowHeight(3, standard);
    EXPECT_EQ(rows.GetRow(3), nullptr);
    grid.SetRowColor(4, clRed);
    EXPECT_NE(rows.GetRow(4), nullptr);
    grid.SetRowIs3D(4, true);
    // The 3D setting alone keeps the object alive after the colour is gone. The object goes with
    // the last setting, so a pointer from GetRow must not be held across such calls.
    grid.SetRowColor(4, gdNoColor);
    EXPECT_NE(rows.GetRow(4), nullptr);
    grid.SetRowIs3D(4, false);
    EXPECT_EQ(rows.GetRow(4), nullptr);
    EXPECT_EQ(grid.GetRowHeight(5), standard);
    EXPECT_THROW(grid.SetRowColor(7, clRed), EInvalidGridOperation);
    for (Integer r = 2; r <= 6; ++r)
        EXPECT_LT(rows.GetRowKey(r - 1), rows.GetRowKey(r));
}

TYPED_TEST_P(HostConformance, DesignRowsForwardToTheGrid)
{
    GridHost& grid = this->Grid();
    // The design row writes into the grid, so the values are read back from the grid itself.
    TgdDesignRow row(&grid, Variant(Integer(2)));
    row.SetColor(clBlue);
    row.SetHeight(40);
    row.SetReadOnly(true);
    EXPECT_EQ(grid.GetRowColor(2), clBlue);
    EXPECT_EQ(grid.GetRowHeight(2), 40);
    EXPECT_TRUE(grid.GetRowReadOnly(2));
    TgdDesignRow copy(&this->harness.Other(), Variant(Integer(5)));
    copy.Assign(&row);
    EXPECT_EQ(this->harness.Other().GetRowColor(5), clBlue);
    EXPECT_EQ(this->harness.Other().GetRowHeight(5), 40);
}

TYPED_TEST_P(HostConformance, CellElementsExistOnlyWhileACellHasASetting)
{
    GridHost& grid = this->Grid();
    TgdCellPropSet& set = grid.GetCellPropSet();
    // Setting a cell to the colour it already has by default reports false and creates no element.
    EXPECT_FALSE(grid.SetCellPropValue(2, 3, piColor, Variant(Integer(gdNoColor))));
    EXPECT_EQ(set.FindCell(2, 3), nullptr);
    grid.SetCellColor(2, 3, clRed);
    ASSERT_NE(set.FindCell(2, 3), nullptr);
    EXPECT_EQ(grid.GetCellColor(2, 3), clRed);
    grid.SetCellIs3D(2, 3, true);
    grid.SetCellColor(2, 3, gdNoColor);
    EXPECT_NE(set.FindCell(2, 3), nullptr);
    grid.SetCellIs3D(2, 3, false);
    EXPECT_EQ(set.FindCell(2, 3), nullptr);
    grid.SetCellHorzAlignment(1, 1, htaCenter);
    EXPECT_EQ(grid.GetCellAlignment(1, 1), taCenter);
    EXPECT_TRUE(grid.GetCellAlign(1, 1));
    const struct {
        Integer sub;
        TgdDrawOption (GridHost::*get)(Integer, Integer);
    } pictures[] = {{1, &GridHost::GetCellStretchPicture}, {2, &GridHost::GetCellShrinkPicture},
                    {3, &GridHost::GetCellCenterPicture}, {4, &GridHost::GetCellKeepAspectRatio}};
    // Each sub number selects one picture option, read back by its own getter; a mixed-up number
    // would show as an option that is not dopOn.
    for (const auto& p : pictures) {
        EXPECT_TRUE(grid.SetCellPropValue(4, 6, piPictureOptions, Variant(Byte(dopOn)), p.sub));
        EXPECT_EQ((grid.*p.get)(4, 6), dopOn) << p.sub;
    }
}

TYPED_TEST_P(HostConformance, CellFontKeepingAndCopies)
{
    GridHost& grid = this->Grid();
    TgdCellPropSet& set = grid.GetCellPropSet();
    TgdCustomPropElement* element = nullptr;
    // element is passed by reference: it is filled when setting the flag creates the element, and
    // null again once clearing the flag removes it, since the cell has no other setting.
    set.SetElementFlag(CellKey(3, 4), true, element);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(grid.GetFontKeepingCells().GetCount(), 2);
    set.SetElementFlag(CellKey(3, 4), false, element);
    EXPECT_EQ(element, nullptr);
    EXPECT_EQ(grid.GetFontKeepingCells().GetCount(), 0);

    TgdCell from(&grid, Variant(Integer(1)), 1), to(&grid, Variant(Integer(2)), 3);
    TFont font;
    font.SetName("Own");
    from.SetColor(clRed);
    from.SetReadOnly(roOn);
    from.SetFont(&font);
    to.Assign(&from);
    EXPECT_EQ(to.GetColor(), clRed);
    EXPECT_EQ(to.GetReadOnly(), roOn);
    ASSERT_NE(to.GetFont(), nullptr);
    EXPECT_EQ(to.GetFont()->GetName(), "Own");
}

TYPED_TEST_P(HostConformance, CopiedCellSettingsShareNoElements)
{
    GridHost& grid = this->Grid();
    GridHost& other = this->harness.Other();
    grid.SetCellColor(2, 5, clRed);
    grid.SetCellColor(3, 4, clBlue);
    other.AssignProperties(&grid, {pkCells}, false);
    TgdCellElement* copied = other.GetCellPropSet().FindCell(2, 5);
    ASSERT_NE(copied, nullptr);
    // A shared element would pass the colour change on the copy back to the source, which has to
    // remain red.
    EXPECT_NE(copied, grid.GetCellPropSet().FindCell(2, 5));
    other.SetCellColor(2, 5, clYellow);
    EXPECT_EQ(other.GetCellColor(2, 5), clYellow);
    EXPECT_EQ(grid.GetCellColor(2, 5), clRed);
    // A copied element is taken away again like any other.
    other.SetCellColor(3, 4, gdNoColor);
    EXPECT_EQ(other.GetCellPropSet().FindCell(3, 4), nullptr);
    EXPECT_EQ(other.GetCellColor(3, 4), gdNoColor);
}

// Googletest needs each test of the suite named here and reports an error if one is left out, so a
// new TYPED_TEST_P has to be added to this list.
REGISTER_TYPED_TEST_SUITE_P(HostConformance, ColumnHeadingsAndAlignments, ColumnLimitsAndCheckBoxValues,
                            ColumnWidthsAndVisibilityReachTheGrid, ColumnResetAndAssign,
                            RowObjectsExistOnlyWhileNeeded, DesignRowsForwardToTheGrid,
                            CellElementsExistOnlyWhileACellHasASetting, CellFontKeepingAndCopies,
                            CopiedCellSettingsShareNoElements);
