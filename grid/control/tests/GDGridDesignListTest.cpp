// A combo's list being designed stands on the grid's own form; placed again while it paints,
// it moves once that paint is over; the form can go while the list is open on it.
#include "grid/control/tests/GridControlTestSupport.h"

#include "grid/base/GDColumns.h"

#include "platform/core/Variant.h"

#include <gtest/gtest.h>

using namespace gctest;

TEST(GDGridDesignList, PlacedWhileItPaintsItMovesWhenThePaintIsOver)
{
    GridOnForm form;
    TgdGrid* grid = form.grid;
    grid->SetLeft(30);
    grid->SetDesigning(true);
    TgdCol* col = grid->GetCol(Variant(Integer(2)));
    col->SetButtonType(btCombo);
    col->CreateCombo();
    grid->MoveToCell(2, 1);
    form.Painted();
    grid->DropDownCombo(2, 1);
    TgdBaseGrid* list = grid->GetComboList();
    ASSERT_EQ(list->GetParent(), form.form);
    TRect box = grid->BoxRect(2, 1, 2, 1);
    ASSERT_EQ(list->GetLeft(), 30 + box.Left);
    // The grid moves while its list paints and places the list below the cell again.
    std::vector<Integer> leftsDuringPaint;
    list->OnPaint = [&](TObject*) {
        if (grid->GetLeft() == 30) {
            grid->SetLeft(70);
            grid->PlaceDropDown(list->GetWidth(), list->GetHeight());
            leftsDuringPaint.push_back(list->GetLeft());
        }
    };
    list->Invalidate();
    form.Painted();
    EXPECT_EQ(leftsDuringPaint, std::vector<Integer>{30 + box.Left});
    EXPECT_EQ(list->GetLeft(), 70 + box.Left);
    EXPECT_EQ(list->GetTop(), box.Bottom);
    // Placed outside a paint, it moves at once.
    list->OnPaint = nullptr;
    grid->SetLeft(50);
    grid->PlaceDropDown(list->GetWidth(), list->GetHeight());
    EXPECT_EQ(list->GetLeft(), 50 + box.Left);
    grid->CloseDropDowns(false);
}

TEST(GDGridDesignList, TheFormGoesWithTheListOpen)
{
    // The list open on the designed form goes with the form's children; the combo does not
    // free it a second time (the sanitizer build reports that as a use after free).
    for (bool designing : {true, false}) {
        SCOPED_TRACE(designing ? "designing" : "running");
        GridOnForm form;
        TgdGrid* grid = form.grid;
        grid->SetDesigning(designing);
        TgdCol* col = grid->GetCol(Variant(Integer(2)));
        col->SetButtonType(btCombo);
        col->CreateCombo();
        grid->MoveToCell(2, 1);
        form.Painted();
        grid->DropDownCombo(2, 1);
        form.Painted();
        ASSERT_TRUE(grid->IsComboDroppedDown());
        EXPECT_EQ(grid->GetComboList()->GetParent() == form.form, designing);
        delete form.form;
        form.form = nullptr;
    }
}
