// What the grid points at without owning it: date/time definitions of the grid, a column,
// a row and a cell; the picture list and the mask definitions it takes pictures and masks
// from; the report that prints it. Each goes while the grid shows it (a date/time
// drop-down open on it), in every way it can go; the grid lets go of it, and paints,
// streams and edits on without it.
#include "GridControlTestSupport.h"
#include "GridSweepSupport.h"

#include "grid/base/GDColumns.h"
#include "grid/base/GDDefLinks.h"
#include "grid/base/GDRows.h"
#include "grid/base/tests/MaskDefsDouble.h"

#include "platform/rtti/testing/References.h"

#include <gtest/gtest.h>

using namespace gctest;
using plat::test::Reference;

namespace {

TComponent* DateDef(TComponent* owner)
{
    auto* def = new TgdDateTimeDefComponent(owner);
    def->SetCaption("Fecha");
    return def;
}

} // namespace

TEST(GDGridReferences, TheGridLetsGoOfWhatGoes)
{
    GridOnForm f(400, 200);
    TgdGrid* grid = f.grid;
    grid->SetCols(3);
    grid->SetRows(5);
    grid->SetStoreData(true);
    grid->WriteCellValue(2, 1, Variant(String("2024-03-05")));
    TgdCol* col = grid->GetCol(Variant(Integer(2)));
    col->SetButtonType(btDateTimeDropDown);
    TgdRow* row = grid->GetGridRows().NeedRow(3);
    grid->MoveToCell(2, 1);
    grid->SetFocus();
    f.Painted();
    // The drop-down of the current cell opens on its definition, then the definition goes.
    auto openDropDown = [&] {
        grid->MoveToCell(2, 1);
        plat::test::PressKeys("Alt+Down");
    };
    auto editOn = [&] {
        grid->MoveToCell(2, 1);
        plat::test::PressKeys("Alt+Down");
        plat::test::PressKeys("Escape");
        plat::test::TypeText("2024-03-06\r");
    };
    auto def = [](auto get) { return [get]() -> TComponent* { return get(); }; };
    plat::test::CheckReferencesLetGo(
        f.form,
        {
            Reference("DateTimeDef of the grid", DateDef,
                      [&](TComponent* t) {
                          grid->SetDateTimeDef(static_cast<TgdDateTimeDefComponent*>(t));
                          openDropDown();
                      },
                      def([&] { return grid->GetDateTimeDef(); }), editOn),
            Reference("DateTimeDef of a column", DateDef,
                      [&](TComponent* t) {
                          col->SetDateTimeDef(static_cast<TgdDateTimeDefComponent*>(t));
                          openDropDown();
                      },
                      def([&] { return col->GetDateTimeDef(); }), editOn),
            Reference("DateTimeDef of a row", DateDef,
                      [&](TComponent* t) { row->SetDateTimeDef(static_cast<TgdDateTimeDefComponent*>(t)); },
                      def([&] { return row->GetDateTimeDef(); })),
            Reference("DateTimeDef of a cell", DateDef,
                      [&](TComponent* t) {
                          grid->SetCellDateTimeDef(2, 1, static_cast<TgdDateTimeDefComponent*>(t));
                          openDropDown();
                      },
                      def([&] { return grid->GetCellDateTimeDef(2, 1); }), editOn),
            Reference("ImageList of the grid",
                      [](TComponent* owner) -> TComponent* { return new TSweepPictures(owner); },
                      [&](TComponent* t) { grid->SetImageList(static_cast<TgdImageListComponent*>(t)); },
                      def([&] { return grid->GetImageList(); })),
            Reference("MaskDefs of the grid",
                      [](TComponent* owner) -> TComponent* { return new gridtest::MaskDefsDouble(owner); },
                      [&](TComponent* t) {
                          grid->SetMaskDefs(static_cast<TgdMaskDefsComponent*>(t));
                          col->SetMaskName("Fecha");
                      },
                      def([&] { return grid->GetMaskDefs(); }), editOn),
            Reference("GridReport of the grid",
                      [](TComponent* owner) -> TComponent* { return new TgdCustomGridReport(owner); },
                      [&](TComponent* t) { grid->SetGridReport(static_cast<TgdCustomGridReport*>(t)); },
                      def([&] { return grid->GetGridReport(); }),
                      [&]() { EXPECT_ANY_THROW(grid->HandToGridReport(true)); }),
        },
        plat::test::RepaintAllWindows);
}
