// The grid control: a grid of 10 text columns holding its values in its cell store,
// 800 x 600 pixels, painted whole, scrolled one page down and sent to its last row, with
// 1,000 and with 100,000 rows. Each costs in proportion to the cells in view, so the two
// row counts should give about the same figures. The floor of the full page and of the
// page down: the same visible cells (backgrounds, lines, texts from the grid's store)
// drawn directly with cairo and pango on an 800 x 600 image.
#include <cairo.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/Bench.h"
#include "grid/control/GDGrid.h"
#include "platform/core/Variant.h"
#include "platform/gfx/Graphics.h"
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

// The family the platform draws the grid's face with.
std::string Family(const String& face)
{
    if (face == "Arial")
        return "Liberation Sans";
    if (face == "Courier New")
        return "Liberation Mono";
    return "DejaVu Sans";
}

// The visible cells from a top row drawn straight onto an image: the heading row and the
// row bar filled grey, the data cells white with their text, a line after every row and
// column.
class DirectDrawing {
public:
    explicit DirectDrawing(TgdGrid* grid) : grid_(grid)
    {
        surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, grid->GetClientWidth(), grid->GetClientHeight());
        cr_ = cairo_create(surface_);
        layout_ = pango_cairo_create_layout(cr_);
        PangoFontDescription* font = pango_font_description_new();
        pango_font_description_set_family(font, Family(grid->GetFont()->GetName()).c_str());
        pango_font_description_set_absolute_size(font, std::abs(grid->GetFont()->GetHeight()) * PANGO_SCALE);
        pango_layout_set_font_description(layout_, font);
        pango_font_description_free(font);
    }
    ~DirectDrawing()
    {
        g_object_unref(layout_);
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
    }

    void Paint(Integer topRow)
    {
        const Integer width = grid_->GetClientWidth(), height = grid_->GetClientHeight();
        cairo_set_source_rgb(cr_, 1, 1, 1);
        cairo_paint(cr_);
        std::vector<Integer> cols{0}, rows{0};
        for (Integer c = 1, x = grid_->GetColWidths(0); c < grid_->GetColCount() && x < width; ++c) {
            cols.push_back(c);
            x += grid_->GetColWidths(c);
        }
        for (Integer r = topRow, y = grid_->GetRowHeights(0); r < grid_->GetRowCount() && y < height; ++r) {
            rows.push_back(r);
            y += grid_->GetRowHeights(r);
        }
        Integer y = 0;
        for (Integer r : rows) {
            const Integer h = grid_->GetRowHeights(r);
            Integer x = 0;
            for (Integer c : cols) {
                const Integer w = grid_->GetColWidths(c);
                if (r == 0 || c == 0) {
                    cairo_set_source_rgb(cr_, 0.75, 0.75, 0.75);
                    cairo_rectangle(cr_, x, y, w - 1, h - 1);
                    cairo_fill(cr_);
                } else {
                    const String text = VarToStr(grid_->ReadCellValue(c, r));
                    cairo_save(cr_);
                    cairo_rectangle(cr_, x, y, w - 1, h - 1);
                    cairo_clip(cr_);
                    cairo_set_source_rgb(cr_, 0, 0, 0);
                    pango_layout_set_text(layout_, text.data(), int(text.size()));
                    cairo_move_to(cr_, x + 3, y + 2);
                    pango_cairo_show_layout(cr_, layout_);
                    cairo_restore(cr_);
                }
                x += w;
            }
            y += h;
        }
        cairo_set_source_rgb(cr_, 0.5, 0.5, 0.5);
        Integer x = 0;
        for (Integer c : cols) {
            x += grid_->GetColWidths(c);
            cairo_rectangle(cr_, x - 1, 0, 1, height);
        }
        y = 0;
        for (Integer r : rows) {
            y += grid_->GetRowHeights(r);
            cairo_rectangle(cr_, 0, y - 1, width, 1);
        }
        cairo_fill(cr_);
        cairo_surface_flush(surface_);
    }

private:
    TgdGrid* grid_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
    PangoLayout* layout_;
};

} // namespace

int main()
{
    setenv("TALO_BACKEND", "headless", 0);
    plat::StartModules();
    for (Integer rows : bench::Sizes<Integer>({1000, 100000}, 1000)) {
        auto* form = new TForm(Application);
        form->SetBounds(0, 0, 820, 640);
        TgdGrid* grid = MakeGrid(form, rows);
        form->Show();
        Application->ProcessMessages();
        std::string suffix = ", " + std::to_string(rows) + " rows";
        DirectDrawing direct(grid);
        const bench::Figure pageFloor = bench::Time(20, [&] { direct.Paint(grid->GetTopRow()); });
        bench::Report("grid paint, full page" + suffix, bench::Time(20, [&] {
                          grid->Invalidate();
                          grid->Update();
                      }),
                      "direct cairo", pageFloor);
        Integer page = grid->FullVisibleRowCount();
        Integer floorTop = 1;
        const bench::Figure scrollFloor = bench::Time(20, [&] {
            floorTop += page;
            if (floorTop > rows - page)
                floorTop = 1;
            direct.Paint(floorTop);
        });
        bench::Report("grid scroll, one page down" + suffix, bench::Time(20, [&] {
                          Integer top = grid->GetTopRow() + page;
                          if (top > rows - page)
                              top = 1;
                          grid->MoveTopLeft(grid->GetLeftCol(), top);
                          grid->Update();
                      }),
                      "direct cairo", scrollFloor);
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
