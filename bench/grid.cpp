// The grid control: a grid of 10 text columns holding its values in its cell store,
// 800 x 600 pixels, painted whole, scrolled one page down and sent to its last row, with
// 1,000 and with 100,000 rows. Each costs in proportion to the cells in view, so the two
// row counts should give about the same figures.
#include <cstdlib>
#include <string>

#include "bench/Bench.h"
#include "grid/control/GDGrid.h"
#include "platform/core/Variant.h"
#include "platform/rtti/Modules.h"
#include "platform/ui/Forms.h"

namespace {

TgdGrid* MakeGrid(TForm* form, Integer rows)
{
    auto* grid = new TgdGrid(form);
    grid->SetBorderStyle(bsNone);
    grid->SetBounds(0, 0, 800, 600);
    grid->SetParent(form);
    grid->SetStoreData(true);
    grid->SetUpdating(true);
    grid->SetCols(10);
    grid->SetRows(rows);
    for (Integer r = 1; r <= rows; ++r)
        for (Integer c = 1; c <= 10; ++c)
        {
            String text = "R";
            text += std::to_string(r);
            text += " C";
            text += std::to_string(c);
            grid->WriteCellValue(c, r, Variant(text));
        }
    grid->SetUpdating(false);
    return grid;
}

} // namespace

int main()
{
    setenv("TALO_BACKEND", "headless", 0);
    plat::StartModules();
    for (Integer rows : {1000, 100000}) {
        auto* form = new TForm(Application);
        form->SetBounds(0, 0, 820, 640);
        TgdGrid* grid = MakeGrid(form, rows);
        form->Show();
        Application->ProcessMessages();
        std::string suffix = ", " + std::to_string(rows) + " rows";
        bench::Report("grid paint, full page" + suffix, bench::Time(20, [&] {
                          grid->Invalidate();
                          grid->Update();
                      }));
        Integer page = grid->FullVisibleRowCount();
        bench::Report("grid scroll, one page down" + suffix, bench::Time(20, [&] {
                          Integer top = grid->GetTopRow() + page;
                          if (top > rows - page)
                              top = 1;
                          grid->MoveTopLeft(grid->GetLeftCol(), top);
                          grid->Update();
                      }));
        bool atEnd = false;
        bench::Report("grid jump to the last row and back" + suffix, bench::Time(20, [&] {
                          grid->SetCurrentDataRow(atEnd ? 1 : rows);
                          grid->Update();
                          atEnd = !atEnd;
                      }));
        delete form;
    }
    plat::StopModules();
    return 0;
}
