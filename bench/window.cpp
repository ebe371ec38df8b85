// The window layer: a form holding 300 (and 1,200) standard controls repainted whole on
// the headless back end, against cairo and pango drawing the same picture directly (the
// same fills, bevels and captions on a surface of the form's size).
#include <cairo.h>
#include <pango/pangocairo.h>

#include <cstdlib>
#include <string>

#include "bench/Bench.h"
#include "platform/rtti/Modules.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/ui/Forms.h"

namespace {

constexpr Integer kWidth = 1024, kHeight = 768;

// The cell of control i in a grid of cols x rows filling the form's client area.
TRect Cell(Integer i, Integer cols, Integer rows, Integer clientW, Integer clientH)
{
    // Integer division leaves the remainder unused at the right and bottom edges. With 300
    // controls the grid is 15 x 20, so a cell is 68 x 38; control 16 falls in column 1, row 1, and
    // gets Bounds(70, 40, 64, 34) once the 2-pixel margin is taken off every side.
    Integer w = clientW / cols, h = clientH / rows;
    Integer x = (i % cols) * w, y = (i / cols) * h;
    return Bounds(x + 2, y + 2, w - 4, h - 4);
}

void Grid(Integer count, Integer& cols, Integer& rows)
{
    cols = count <= 300 ? 15 : 30;
    // Rounds up so that a part-filled last row still counts: 300 gives 314 / 15 = 20 rows, 1200
    // gives 1229 / 30 = 40.
    rows = (count + cols - 1) / cols;
}

// The form: buttons, edits, labels and check boxes in turn.
TForm* MakeForm(Integer count)
{
    auto* form = new TForm(Application);
    form->SetBounds(0, 0, kWidth, kHeight);
    // Without a border the client area is the full kWidth x kHeight that Cell is given below, and
    // the form matches the surface in Direct.
    form->SetBorderStyle(TFormBorderStyle::bsNone);
    Integer cols, rows;
    Grid(count, cols, rows);
    for (Integer i = 0; i < count; ++i) {
        TControl* c;
        String caption = "Item " + std::to_string(i);
        switch (i % 4) {
        case 0: {
            auto* b = new TButton(form);
            b->SetCaption(caption);
            c = b;
            break;
        }
        case 1: {
            auto* e = new TEdit(form);
            e->SetText(caption);
            c = e;
            break;
        }
        case 2: {
            auto* l = new TLabel(form);
            // With automatic sizing off, the label keeps the cell's bounds instead of shrinking to
            // its caption, so it covers the same area as the fill in Direct::Draw.
            l->SetAutoSize(false);
            l->SetCaption(caption);
            c = l;
            break;
        }
        default: {
            auto* k = new TCheckBox(form);
            k->SetCaption(caption);
            c = k;
            break;
        }
        }
        c->SetParent(form);
        c->SetBoundsRect(Cell(i, cols, rows, kWidth, kHeight));
    }
    form->Show();
    // Works off the messages that showing the form has queued, so that this first round of work
    // stays out of the timed repaints.
    Application->ProcessMessages();
    return form;
}

void RepaintAll(TForm* form)
{
    // RDW_UPDATENOW makes the painting happen before the call returns, which is what lets the
    // caller time it; RDW_ALLCHILDREN brings in the controls as well as the form.
    RedrawWindow(form->GetHandle(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

// The same picture straight through cairo and pango.
struct Direct {
    // The three members are initialised in the order they are declared, and each needs the one
    // before it, so they must not be reordered. The destructor releases them in reverse.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    PangoLayout* layout = pango_cairo_create_layout(cr);
    Direct()
    {
        PangoFontDescription* d = pango_font_description_from_string("WenQuanYi Micro Hei 9");
        pango_layout_set_font_description(layout, d);
        // The layout keeps its own copy of the description, so this one can be freed at once.
        pango_font_description_free(d);
    }
    ~Direct()
    {
        g_object_unref(layout);
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    void Fill(double x, double y, double w, double h, double grey)
    {
        cairo_set_source_rgb(cr, grey, grey, grey);
        cairo_rectangle(cr, x, y, w, h);
        cairo_fill(cr);
    }
    // A two-pixel bevel: light top-left, dark bottom-right.
    void Bevel(const TRect& r, double light, double dark)
    {
        // The outer ring comes first, then the inner one. In both, the dark lines are drawn after
        // the light ones and so take the shared top-right and bottom-left corner pixels.
        Fill(r.Left, r.Top, r.Width(), 1, light);
        Fill(r.Left, r.Top, 1, r.Height(), light);
        Fill(r.Left, r.Bottom - 1, r.Width(), 1, dark);
        Fill(r.Right - 1, r.Top, 1, r.Height(), dark);
        Fill(r.Left + 1, r.Top + 1, r.Width() - 2, 1, light);
        Fill(r.Left + 1, r.Top + 1, 1, r.Height() - 2, light);
        Fill(r.Left + 1, r.Bottom - 2, r.Width() - 2, 1, dark);
        Fill(r.Right - 2, r.Top + 1, 1, r.Height() - 2, dark);
    }
    void Text(const TRect& r, const std::string& s, double x)
    {
        // A cairo clip can only be narrowed, so without the save and restore the next cell's text
        // would be clipped against this cell too and vanish.
        cairo_save(cr);
        cairo_rectangle(cr, r.Left, r.Top, r.Width(), r.Height());
        cairo_clip(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        pango_layout_set_text(layout, s.c_str(), int(s.size()));
        cairo_move_to(cr, x, r.Top + 2);
        pango_cairo_show_layout(cr, layout);
        cairo_restore(cr);
    }
    void Draw(Integer count)
    {
        Fill(0, 0, kWidth, kHeight, 0.94);
        Integer cols, rows;
        Grid(count, cols, rows);
        for (Integer i = 0; i < count; ++i) {
            TRect r = Cell(i, cols, rows, kWidth, kHeight);
            std::string caption = "Item " + std::to_string(i);
            switch (i % 4) {
            case 0:
                Fill(r.Left, r.Top, r.Width(), r.Height(), 0.94);
                Bevel(r, 1.0, 0.4);
                Text(r, caption, r.Left + 4);
                break;
            case 1:
                Fill(r.Left, r.Top, r.Width(), r.Height(), 1.0);
                // The light and dark values are swapped against the button's, which makes the edge
                // look sunken.
                Bevel(r, 0.4, 1.0);
                Text(r, caption, r.Left + 3);
                break;
            case 2:
                Fill(r.Left, r.Top, r.Width(), r.Height(), 0.94);
                Text(r, caption, r.Left);
                break;
            default:
                Fill(r.Left, r.Top, r.Width(), r.Height(), 0.94);
                Fill(r.Left, r.Top + 2, 13, 13, 1.0);
                // The box is 13 pixels square and 2 below the cell's top; the caption starts at
                // 17, leaving a gap of 4.
                Bevel(TRect{r.Left, r.Top + 2, r.Left + 13, r.Top + 15}, 0.4, 1.0);
                Text(r, caption, r.Left + 17);
                break;
            }
        }
        // Completes any pending drawing, so that its cost falls within the timed call.
        cairo_surface_flush(surface);
    }
};

} // namespace

int main()
{
    // The final 0 keeps a value already set in the environment, so another back end can be chosen
    // from outside. This comes before StartModules so that the setting is in place when the
    // modules start.
    setenv("TALO_BACKEND", "headless", 0);
    plat::StartModules();
    for (Integer count : bench::Sizes<Integer>({300, 1200}, 300)) {
        TForm* form = MakeForm(count);
        auto painted = bench::Time(count <= 300 ? 20 : 5, [&] { RepaintAll(form); });
        delete form;
        // Built outside the timed lambda, so creating the surface, context and layout is not
        // measured, just as MakeForm is not.
        Direct direct;
        auto baseline = bench::Time(count <= 300 ? 20 : 5, [&] { direct.Draw(count); });
        bench::Report("form repaint, " + std::to_string(count) + " controls", painted,
                      "cairo/pango direct", baseline);
    }
    plat::StopModules();
    return 0;
}
