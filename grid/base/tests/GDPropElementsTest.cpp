/*
 * Checks the settings that single grid cells can carry on top of the grid's defaults. They live in
 * a sparse set: a setter creates the cell's element at the first value that is not a default, and
 * the element goes when nothing is left in it. The fake host logs the calls it receives, so the
 * tests clear the log, change one thing and compare what was repainted or refreshed, often in
 * exact order. Later tests reach the same storage through TgdCell objects, collection items and
 * streams, and follow the ownership of fonts and combos.
 */
#include "grid/base/GDPropElements.h"

#include "grid/base/tests/FakeGridHost.h"
#include "grid/base/tests/PropertyStreams.h"

#include "platform/core/Format.h"
#include "platform/core/Variant.h"
#include "platform/gfx/Graphics.h"

#include <gtest/gtest.h>

#include <memory>

using gridtest::FakeComboGrid;
using gridtest::FakeGridHost;

namespace {
// Returns null while the cell has no element, so the tests use it to see whether one exists. The
// set owns the element, and the pointer is dead once the last setting goes.
TgdCellElement* ElementAt(FakeGridHost& grid, Integer col, Integer row)
{
    return grid.GetCellPropSet().FindCell(col, row);
}
} // namespace

TEST(GDCellProps, ElementsExistOnlyWhileACellHasASetting)
{
    FakeGridHost grid(4, 6);
    // Writing the default to a cell without an element returns false, and neither creates an
    // element nor notifies the grid.
    EXPECT_FALSE(grid.SetCellPropValue(2, 3, piColor, Variant(Integer(gdNoColor))));
    EXPECT_EQ(ElementAt(grid, 2, 3), nullptr);
    EXPECT_TRUE(grid.Log.empty());

    grid.SetCellColor(2, 3, clRed);
    ASSERT_NE(ElementAt(grid, 2, 3), nullptr);
    EXPECT_EQ(grid.GetCellColor(2, 3), clRed);
    EXPECT_TRUE(grid.Logged("AddCellIndex(2,3)"));
    // Writing the default back removes the only setting, so the element goes and the cell leaves
    // the grid's index.
    grid.SetCellColor(2, 3, gdNoColor);
    EXPECT_EQ(ElementAt(grid, 2, 3), nullptr);
    EXPECT_TRUE(grid.Logged("RemoveCellIndex(2,3)"));

    // Another setting keeps the element.
    grid.SetCellColor(2, 3, clRed);
    grid.SetCellIs3D(2, 3, true);
    grid.SetCellColor(2, 3, gdNoColor);
    EXPECT_NE(ElementAt(grid, 2, 3), nullptr);

    // The alignment properties are views of one setting: centring horizontally also reads as
    // taCenter and turns Align on, and turning Align off takes the horizontal alignment back to
    // its default.
    grid.SetCellHorzAlignment(1, 1, htaCenter);
    EXPECT_EQ(grid.GetCellAlignment(1, 1), taCenter);
    EXPECT_TRUE(grid.GetCellAlign(1, 1));
    grid.SetCellAlign(1, 1, false);
    EXPECT_EQ(grid.GetCellHorzAlignment(1, 1), htaDefault);
}

TEST(GDCellProps, PictureOptionsBySubId)
{
    FakeGridHost grid;
    // The sub-id picks one of four options kept under a single property id. Each getter is called
    // through a member pointer, which proves that the number reaches the intended option.
    const struct { Integer sub; TgdDrawOption (GridHost::*get)(Integer, Integer); } cases[] = {
        {1, &GridHost::GetCellStretchPicture}, {2, &GridHost::GetCellShrinkPicture},
        {3, &GridHost::GetCellCenterPicture}, {4, &GridHost::GetCellKeepAspectRatio}};
    for (const auto& c : cases) {
        EXPECT_TRUE(grid.SetCellPropValue(1, 1, piPictureOptions, Variant(Byte(dopOn)), c.sub));
        EXPECT_EQ((grid.*c.get)(1, 1), dopOn) << c.sub;
        EXPECT_EQ(grid.GetCellPropValue(1, 1, piPictureOptions, c.sub).AsInteger(), dopOn);
    }
    TgdCellElement* element = ElementAt(grid, 1, 1);
    ASSERT_NE(element, nullptr);
    // An unknown sub-id reads as an empty variant, and writing one returns false.
    EXPECT_TRUE(VarIsEmpty(element->GetValue(piPictureOptions, 5)));
    EXPECT_FALSE(grid.SetCellPropValue(1, 1, piPictureOptions, Variant(Byte(dopOff)), 0));
    // Ids without a field are ignored as well.
    EXPECT_FALSE(grid.SetCellPropValue(1, 1, piWidth, Variant(Integer(80))));
    EXPECT_FALSE(grid.SetCellPropValue(1, 1, 19, Variant(Integer(1))));
}

// Values that do not convert, and picture sub-ids other than 1..4, are ignored: nothing
// is created, nothing changes.
TEST(GDCellProps, ValuesThatDoNotConvertAndUnknownSubIdsAreIgnored)
{
    // The strings are not numbers, and 3.5e12 is beyond the range of a 32-bit integer. The picture
    // rows hold a good value, so only their sub-id makes them fail.
    const struct { TgdPropId id; Variant value; Integer sub; } cases[] = {
        {piColor, Variant(String("abc")), 0}, {piControlType, Variant(String("x")), 0},
        {piSpinIncrement, Variant(String("y")), 0}, {piData, Variant(3.5e12), 0},
        {piPictureOptions, Variant(Byte(dopOn)), 0}, {piPictureOptions, Variant(Byte(dopOn)), 5},
        {piPictureOptions, Variant(Byte(dopOn)), 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(Format("id %d sub %d", {Integer(c.id), c.sub}));
        FakeGridHost grid;
        // The refused write is tried on both cells: it must not create an element at (1,1), nor
        // change or drop the one at (2,2).
        grid.SetCellIs3D(2, 2, true);   // a cell with an element beside one without
        EXPECT_FALSE(grid.SetCellPropValue(1, 1, c.id, c.value, c.sub));
        EXPECT_EQ(ElementAt(grid, 1, 1), nullptr);
        EXPECT_FALSE(grid.SetCellPropValue(2, 2, c.id, c.value, c.sub));
        ASSERT_NE(ElementAt(grid, 2, 2), nullptr);
        bool picture = c.id == piPictureOptions;
        // Picture options are read back for sub-ids 1 to 4; any other id takes a single pass with
        // sub-id 0.
        for (Integer sub = picture ? 1 : 0; sub <= (picture ? 4 : 0); ++sub)
            EXPECT_TRUE(VariantsEqualLoose(grid.GetCellPropValue(2, 2, c.id, sub), DefaultPropValue(c.id))) << sub;
    }
}

TEST(GDCellProps, DeferredIdsRepaintThroughTheGridsHold)
{
    FakeGridHost grid(4, 6);
    // The deferred flag tells which notice to expect: CellPropChanged when true, InvalidateCell
    // when false. The loop checks that exactly one of the two is logged.
    const struct { TgdPropId id; Variant value; Integer sub; bool deferred; } cases[] = {
        {piColor, Variant(Integer(clRed)), 0, true},
        {piAlign, Variant(true), 0, true},
        {piAlignment, Variant(Byte(taCenter)), 0, true},
        {piWordWrap, Variant(Byte(wwOn)), 0, true},
        {piParentFont, Variant(false), 0, true},
        {piPictureOptions, Variant(Byte(dopOn)), 2, true},
        {piIs3D, Variant(true), 0, false},
        {piHorzAlignment, Variant(Byte(htaRight)), 0, false},
        {piControlType, Variant(Byte(ctCheck)), 0, false},
        {piCellReadOnly, Variant(Byte(roOn)), 0, false},
    };
    for (const auto& c : cases) {
        grid.Clear();
        // All rows write to the same cell, so each value must differ from what the earlier rows
        // left there; an unchanged value would not return true. Keep this in mind when adding or
        // reordering rows.
        ASSERT_TRUE(grid.SetCellPropValue(3, 2, c.id, c.value, c.sub)) << int(c.id);
        EXPECT_EQ(grid.Logged("CellPropChanged(3,2)"), c.deferred) << int(c.id);
        EXPECT_EQ(grid.Logged("InvalidateCell(3,2)"), !c.deferred) << int(c.id);
    }
    TFont font;
    font.SetSize(20);
    grid.Clear();
    grid.SetCellFont(4, 4, &font);
    EXPECT_TRUE(grid.Logged("CellPropChanged(4,4)"));
    // At the current cell the editor follows; a mask refreshes the value instead.
    grid.CurrentDisplayCol = 3;
    grid.CurrentDisplayRow = 2;
    grid.Clear();
    // Whole logs are compared from here on, so an extra call or another order fails as well.
    grid.SetCellIs3D(3, 2, false);
    EXPECT_EQ(grid.Log, (std::vector<std::string>{"InvalidateCell(3,2)", "ResetEditor()", "InvalidateFocusRect(3,2)"}));
    grid.Clear();
    grid.SetCellMaskName(3, 2, "Zip");
    EXPECT_EQ(grid.Log, (std::vector<std::string>{"RefreshCellValue(3,2)"}));
    // While the grid is updating, a setter still stores its value but sends no notice, even at the
    // current cell.
    grid.Updating = true;
    grid.Clear();
    grid.SetCellIs3D(3, 2, true);
    EXPECT_TRUE(grid.Log.empty());
}

TEST(GDCellProps, ResetElementPropsRepaintsOnceAndDropsTheElement)
{
    FakeGridHost grid(4, 6);
    grid.SetCellColor(2, 2, clRed);
    grid.SetCellMaskName(2, 2, "Zip");
    grid.Clear();
    TgdCustomPropElement* element = ElementAt(grid, 2, 2);
    // The pointer is passed by reference and set to null when the reset drops the element, so the
    // caller is not left with a dead one. The colour and the mask need different notices, and each
    // appears once.
    grid.GetCellPropSet().ResetElementProps(element, AllPropIds(), true);
    EXPECT_EQ(element, nullptr);
    EXPECT_EQ(ElementAt(grid, 2, 2), nullptr);
    EXPECT_EQ(grid.Log, (std::vector<std::string>{"CellPropChanged(2,2)", "RemoveCellIndex(2,2)",
                                                  "RefreshCellValue(2,2)"}));

    // The bulk reset walks every element, keeping what the ids do not name.
    grid.SetCellColor(1, 1, clRed);
    grid.SetCellColor(2, 5, clRed);
    grid.SetCellIs3D(2, 5, true);
    // An empty id set names nothing, so both elements stay. Resetting piColor then empties (1,1),
    // which goes, while (2,5) survives through its 3D setting.
    grid.GetCellPropSet().ResetProps({}, true);
    EXPECT_EQ(grid.GetCellPropSet().GetCount(), 2);
    grid.GetCellPropSet().ResetProps({piColor}, false);
    EXPECT_EQ(grid.GetCellPropSet().GetCount(), 1);
    EXPECT_TRUE(grid.GetCellIs3D(2, 5));
}

TEST(GDCellProps, KeepFontFlagAndTheCoordinateList)
{
    FakeGridHost grid(4, 6);
    TgdCellPropSet& set = grid.GetCellPropSet();
    TgdCustomPropElement* element = nullptr;
    // The flag alone is enough to create an element, which comes back through the last argument.
    set.SetElementFlag(CellKey(3, 4), true, element);
    ASSERT_NE(element, nullptr);
    // The list is flat, with column and row as two entries in a row, so one cell counts as 2.
    EXPECT_EQ(grid.FontKeepingCells.GetCount(), 2);
    EXPECT_EQ(grid.FontKeepingCells.GetItem(0), 3);
    EXPECT_EQ(grid.FontKeepingCells.GetItem(1), 4);
    // TgdCell takes the row first, as a variant, and then the column, the reverse of CellKey and
    // the grid's methods. This is column 3, row 4.
    TgdCell cell(&grid, Variant(Integer(4)), 3);
    EXPECT_TRUE(cell.GetKeepFont());
    set.SetElementFlag(CellKey(3, 4), false, element);
    EXPECT_EQ(element, nullptr);
    EXPECT_EQ(set.GetCount(), 0);
    EXPECT_EQ(grid.FontKeepingCells.GetCount(), 0);
    EXPECT_FALSE(cell.GetKeepFont());
}

TEST(GDCellProps, OrderAndAssignedSetsShareNoElements)
{
    FakeGridHost grid(6, 6);
    grid.SetCellColor(2, 5, clRed);
    grid.SetCellColor(3, 4, clBlue);
    grid.SetCellColor(1, 5, clGreen);
    // The caller owns the list, hence the unique_ptr; the elements in it still belong to the set.
    std::unique_ptr<TgdSetList> list(grid.GetCellPropSet().CreateList());
    ASSERT_EQ(list->GetCount(), 3);
    auto at = [&](Integer i) { return static_cast<TgdCellElement*>(list->GetItem(i)); };
    // List positions start at 1, and the order is by row and then by column, not by insertion:
    // (3,4), (1,5), (2,5).
    EXPECT_EQ(at(1)->GetDataCol(), 3);
    EXPECT_EQ(at(2)->GetDataCol(), 1);
    EXPECT_EQ(at(3)->GetDataCol(), 2);

    FakeGridHost other(6, 6);
    // Assign builds new elements that belong to the receiving grid, so the later change to yellow
    // does not reach the source.
    other.GetCellPropSet().Assign(grid.GetCellPropSet());
    EXPECT_EQ(other.GetCellPropSet().GetCount(), 3);
    EXPECT_NE(ElementAt(other, 2, 5), ElementAt(grid, 2, 5));
    EXPECT_EQ(ElementAt(other, 2, 5)->GetGrid(), &other);
    other.SetCellColor(2, 5, clYellow);
    EXPECT_EQ(grid.GetCellColor(2, 5), clRed);
}

TEST(GDCell, AssignCopiesSettingsThenKeepFontParentFontAndFont)
{
    FakeGridHost grid(4, 6);
    TgdCell from(&grid, Variant(Integer(1)), 1), to(&grid, Variant(Integer(2)), 3);
    TFont font;
    font.SetName("Own");
    from.SetColor(clRed);
    from.SetReadOnly(roOn);
    from.SetSpinIncrement(0.25);
    from.SetFont(&font);
    from.SetKeepFont(true);
    to.Assign(&from);
    EXPECT_EQ(to.GetColor(), clRed);
    EXPECT_EQ(to.GetReadOnly(), roOn);
    EXPECT_EQ(to.GetSpinIncrement(), 0.25);
    EXPECT_TRUE(to.GetKeepFont());
    EXPECT_FALSE(to.GetParentFont());
    ASSERT_NE(to.GetFont(), nullptr);
    // The font is copied, not shared: the names match but the objects differ. Having a font of its
    // own also turns ParentFont off.
    EXPECT_NE(to.GetFont(), from.GetFont());
    EXPECT_EQ(to.GetFont()->GetName(), "Own");

    TgdCell plain(&grid, Variant(Integer(4)), 4);
    // The source has no settings, so assigning it clears the target's: the colour returns to its
    // default and the own font goes.
    to.Assign(&plain);
    EXPECT_TRUE(to.GetParentFont());
    EXPECT_EQ(to.GetFont(), nullptr);
    EXPECT_EQ(to.GetColor(), gdNoColor);
}

TEST(GDCell, ItemsOwnTheirCellOnlyWhileTheGridIsRead)
{
    FakeGridHost grid(4, 6);
    TgdCellCollection cells(&grid, TgdCellItem::StaticClass());
    auto* shared1 = static_cast<TgdCellItem*>(cells.Add());
    auto* shared2 = static_cast<TgdCellItem*>(cells.Add());
    EXPECT_FALSE(shared1->OwnsCell());
    // Items added while the grid is not loading share one cell object, so a pointer obtained
    // through one item is also the other's.
    EXPECT_EQ(shared1->GetCell(), shared2->GetCell());
    grid.Loading = true;
    auto* own = static_cast<TgdCellItem*>(cells.Add());
    EXPECT_TRUE(own->OwnsCell());
    EXPECT_NE(own->GetCell(), shared1->GetCell());
    // The cell follows the item's position when asked for.
    shared2->SetDataCol(2);
    shared2->SetDataRow(5);
    // GetCell moves the shared object to this item's position, so call it right before use; a
    // pointer kept from an earlier call now addresses column 2, row 5.
    shared2->GetCell()->SetColor(clRed);
    EXPECT_EQ(grid.GetCellColor(2, 5), clRed);
}

TEST(GDCellProps, OwnCombo)
{
    FakeGridHost grid(4, 6);
    // The column width is set before the combo is made, because the new combo is fitted to it.
    grid.Col(2)->SetCurrentWidth(90);
    TgdCombo settings(&grid);
    settings.SetDropDownRows(9);
    grid.Clear();
    // A copy of the settings, fitted to the cell's column; the cell repaints only while
    // it is designed.
    grid.SetCellCombo(2, 3, &settings);
    TgdCombo* own = grid.GetCellOwnCombo(2, 3);
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, &settings);
    EXPECT_EQ(own->GetDropDownRows(), 9);
    EXPECT_FALSE(grid.GetCellParentCombo(2, 3));
    EXPECT_EQ(static_cast<FakeComboGrid*>(own->GetGrid())->Calls.front(), "FitDropDownColWidth(90)");
    EXPECT_EQ(grid.Log, (std::vector<std::string>{"SetupComboGrid()", "InitComboGrid()", "ComboChanged(0)",
                                                  "AddCellIndex(2,3)"}));
    grid.Clear();
    // Assigning a cell its own combo does nothing; going on as usual would replace the very object
    // being copied from.
    grid.SetCellCombo(2, 3, own);
    EXPECT_TRUE(grid.Log.empty());
    // Freed, the cell still does not follow the grid's combo until told so.
    grid.Designing = true;
    // Null frees the own combo but leaves ParentCombo false. That is still a setting, so the
    // element stays until ParentCombo is turned on again.
    grid.SetCellCombo(2, 3, nullptr);
    EXPECT_EQ(grid.Log, (std::vector<std::string>{"ComboChanged(1)", "InvalidateCell(2,3)"}));
    EXPECT_EQ(grid.GetCellOwnCombo(2, 3), nullptr);
    EXPECT_FALSE(grid.GetCellParentCombo(2, 3));
    grid.SetCellParentCombo(2, 3, true);
    EXPECT_EQ(ElementAt(grid, 2, 3), nullptr);

    // Made for the current cell, the grid's prepared combo goes; following the grid's
    // combo again frees the own one, and the element with it.
    grid.CurrentDisplayCol = 1;
    grid.CurrentDisplayRow = 1;
    grid.Clear();
    // Gives the cell a combo without settings to copy from. As this is the current cell, the grid
    // must also reset its prepared combo.
    grid.AssignCellCombo(1, 1);
    ASSERT_NE(grid.GetCellOwnCombo(1, 1), nullptr);
    EXPECT_TRUE(grid.Logged("ResetCombo()"));
    grid.SetCellParentCombo(1, 1, true);
    EXPECT_EQ(ElementAt(grid, 1, 1), nullptr);
    // Columns run from 1 to 4 in this grid and rows start at 1, so column 5 and row 0 both throw.
    EXPECT_THROW(grid.AssignCellCombo(5, 1), EInvalidGridOperation);
    EXPECT_THROW(grid.AssignCellCombo(1, 0), EInvalidGridOperation);

    // Sets assigned from another copy the combos; a reset by the combo id frees them.
    grid.AssignCellCombo(3, 3);
    // The colour keeps the element alive when the reset by piCombo later frees the combo.
    grid.SetCellColor(3, 3, clRed);
    FakeGridHost other(4, 6);
    other.GetCellPropSet().Assign(grid.GetCellPropSet());
    ASSERT_NE(other.GetCellOwnCombo(3, 3), nullptr);
    EXPECT_NE(other.GetCellOwnCombo(3, 3), grid.GetCellOwnCombo(3, 3));
    grid.GetCellPropSet().ResetProps({piCombo}, false);
    EXPECT_EQ(grid.GetCellOwnCombo(3, 3), nullptr);
    EXPECT_EQ(grid.GetCellColor(3, 3), clRed);
}

TEST(GDCell, TheOwnComboIsWrittenOnlyForComboButtons)
{
    FakeGridHost grid(4, 6);
    TgdCell cell(&grid, Variant(Integer(3)), 2);
    cell.CreateCombo();
    cell.GetCombo()->SetDropDownRows(7);
    cell.SetButtonType(btNormal);
    // The own combo exists with 7 rows set, yet with btNormal only the button type and the cleared
    // ParentCombo are written.
    EXPECT_EQ(gridtest::WrittenNames(&cell), (std::vector<String>{"ButtonType", "ParentCombo"}));
    cell.SetButtonType(btCombo);

    FakeGridHost other(4, 6);
    TgdCell copy(&other, Variant(Integer(5)), 4);
    // With btCombo the combo travels too, and reading it creates one for column 4, row 5 of the
    // other grid, with the 7 rows.
    gridtest::CopyThroughStream(&cell, &copy);
    ASSERT_NE(other.GetCellOwnCombo(4, 5), nullptr);
    EXPECT_EQ(other.GetCellOwnCombo(4, 5)->GetDropDownRows(), 7);
    // ClearName must be the last call on the new combo's grid, so it is looked for at the back of
    // the list.
    EXPECT_EQ(static_cast<FakeComboGrid*>(copy.GetCombo()->GetGrid())->Calls.back(), "ClearName");
}
