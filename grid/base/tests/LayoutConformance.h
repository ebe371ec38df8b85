// Layout round trips through any grid host, checked by the observable state of the grid
// that loads them. The suite runs here on the recording fake and, in the grid control's
// tests, on the real grid: the harness types are those of HostConformance (a host of 4
// data columns and 6 data rows, and a second one of the same shape to load into).
#pragma once

#include "grid/base/GDColumns.h"
#include "grid/base/GDLayoutStream.h"
#include "grid/base/GDPropElements.h"
#include "grid/base/GDRows.h"

#include "platform/core/Stream.h"
#include "platform/gfx/Graphics.h"

#include <gtest/gtest.h>

template <class Harness>
class LayoutConformance : public ::testing::Test {
protected:
    Harness harness;
    GridHost& Source() { return harness.Host(); }
    GridHost& Target() { return harness.Other(); }
    static TgdCol* Col(GridHost& grid, Integer dataCol) { return grid.GetGridCols().GetCol(dataCol); }
    // Saves the source's layout and loads it into the target.
    void RoundTrip(TgdPropKinds kinds, TgdPropIdSet ids, bool mode = true)
    {
        TMemoryStream stream;
        SaveLayoutToStream(Source(), &stream, kinds, false, ids);
        stream.SetPosition(0);
        LoadLayoutFromStream(Target(), &stream, mode);
    }
};

TYPED_TEST_SUITE_P(LayoutConformance);

TYPED_TEST_P(LayoutConformance, ColumnsTravelByPosition)
{
    GridHost& source = this->Source();
    this->Col(source, 1)->SetFieldName("Code");
    this->Col(source, 2)->SetWidth(90);
    this->Col(source, 3)->SetColor(clYellow);
    this->Col(source, 4)->SetHorzAlignment(htaRight);
    this->Col(this->Target(), 2)->SetColor(clRed);   // not in the layout: reset
    this->RoundTrip({pkCols}, AllPropIds());
    GridHost& target = this->Target();
    EXPECT_EQ(this->Col(target, 1)->GetFieldName(), "Code");
    EXPECT_EQ(this->Col(target, 2)->GetWidth(), 90);
    EXPECT_EQ(target.GetColWidths(target.GetDisplayCol(2)), 90);
    EXPECT_EQ(this->Col(target, 2)->GetColor(), gdNoColor);
    EXPECT_EQ(this->Col(target, 3)->GetColor(), clYellow);
    EXPECT_EQ(this->Col(target, 4)->GetHorzAlignment(), htaRight);
    EXPECT_EQ(target.GetCols(), 4);
}

TYPED_TEST_P(LayoutConformance, ColumnsMergeByFieldName)
{
    GridHost& source = this->Source();
    const char* names[] = {"A", "B", "C", "D"};
    for (Integer c = 1; c <= 4; ++c)
        this->Col(source, c)->SetFieldName(names[c - 1]);
    this->Col(source, 1)->SetWidth(100);
    this->Col(source, 2)->SetColor(clBlue);
    GridHost& target = this->Target();
    // The target holds the fields in another order, and one the layout does not know.
    const char* theirs[] = {"B", "Z", "A", "C"};
    for (Integer c = 1; c <= 4; ++c)
        this->Col(target, c)->SetFieldName(theirs[c - 1]);
    this->Col(target, 2)->SetColor(clGreen);
    this->RoundTrip({pkCols}, AllPropIds(), false);
    EXPECT_EQ(target.GetCols(), 4);
    EXPECT_EQ(this->Col(target, 1)->GetColor(), clBlue);
    EXPECT_EQ(this->Col(target, 3)->GetWidth(), 100);
    EXPECT_EQ(this->Col(target, 2)->GetColor(), clGreen);
    EXPECT_EQ(this->Col(target, 2)->GetFieldName(), "Z");
}

TYPED_TEST_P(LayoutConformance, RowsAndCellsTravel)
{
    GridHost& source = this->Source();
    // Rows 1 and 2 change places.
    source.SetRowDisplayRow(1, 2);
    source.SetRowDisplayRow(2, 1);
    source.SetRowColor(2, clRed);
    source.SetRowHeight(3, 30);
    source.SetCellColor(4, 6, clBlue);
    source.SetCellHorzAlignment(1, 1, htaCenter);
    GridHost& target = this->Target();
    target.SetCellColor(2, 2, clGreen);   // not in the layout: reset
    this->RoundTrip({pkRows, pkCells}, AllPropIds());
    for (Integer row = 1; row <= 6; ++row)
        EXPECT_EQ(target.DisplayRowOf(row), source.DisplayRowOf(row)) << row;
    EXPECT_EQ(target.GetRowColor(2), clRed);
    EXPECT_EQ(target.GetRowHeight(3), 30);
    EXPECT_EQ(target.GetCellColor(4, 6), clBlue);
    EXPECT_EQ(target.GetCellHorzAlignment(1, 1), htaCenter);
    EXPECT_EQ(target.GetCellColor(2, 2), gdNoColor);
    EXPECT_EQ(target.GetCellPropSet().GetCount(), 2);
}

TYPED_TEST_P(LayoutConformance, ASubsetCarriesOnlyItsProperties)
{
    GridHost& source = this->Source();
    this->Col(source, 1)->SetWidth(120);
    this->Col(source, 1)->SetColor(clYellow);
    GridHost& target = this->Target();
    this->Col(target, 2)->SetColor(clRed);
    this->Col(target, 3)->SetCurrentWidth(40);
    this->RoundTrip({pkCols}, {piWidth});
    EXPECT_EQ(this->Col(target, 1)->GetWidth(), 120);
    EXPECT_EQ(this->Col(target, 1)->GetColor(), gdNoColor);
    // Only the widths were reset (to the designed ones) before the layout applied.
    EXPECT_EQ(this->Col(target, 2)->GetColor(), clRed);
    EXPECT_EQ(this->Col(target, 3)->GetWidth(), this->Col(source, 3)->GetWidth());
    EXPECT_EQ(this->Col(source, 1)->GetColor(), clYellow);
}

REGISTER_TYPED_TEST_SUITE_P(LayoutConformance, ColumnsTravelByPosition, ColumnsMergeByFieldName,
                            RowsAndCellsTravel, ASubsetCarriesOnlyItsProperties);
