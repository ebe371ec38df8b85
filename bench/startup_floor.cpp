// The floor of the start-up benchmark: a program that opens a window of the login dialog's
// size and draws a picture like the login dialog's (a tab, a banner, labels, edit and combo
// boxes, buttons and a status line, Latin and Chinese text) with Xlib, cairo and pango
// directly, then waits to be ended. Started by bench_startup, as the till is.
#include <cairo-xlib.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>

namespace {

constexpr int kWidth = 472, kHeight = 304;

void Fill(cairo_t* cr, double x, double y, double w, double h, double r, double g, double b)
{
    cairo_set_source_rgb(cr, r, g, b);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
}

void Frame(cairo_t* cr, double x, double y, double w, double h, double grey)
{
    cairo_set_source_rgb(cr, grey, grey, grey);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, x + 0.5, y + 0.5, w - 1, h - 1);
    cairo_stroke(cr);
}

// Texts are UTF-8 (u8 literals: narrow ones are code page 936 in this project).
void Text(cairo_t* cr, PangoLayout* layout, const char* font, const char8_t* text, double x, double y, double r = 0,
          double g = 0, double b = 0)
{
    PangoFontDescription* desc = pango_font_description_from_string(font);
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);
    pango_layout_set_text(layout, reinterpret_cast<const char*>(text), -1);
    cairo_set_source_rgb(cr, r, g, b);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
}

void Draw(cairo_surface_t* surface)
{
    cairo_t* cr = cairo_create(surface);
    PangoLayout* layout = pango_cairo_create_layout(cr);
    // The tab strip and its one tab, the page below it.
    Fill(cr, 0, 0, kWidth, kHeight, 1, 1, 1);
    Fill(cr, 2, 2, 250, 36, 1.0, 0.94, 0.88);
    Frame(cr, 2, 2, 250, 36, 0.5);
    Text(cr, layout, "DejaVu Sans 9", u8"USER LOGIN", 90, 12);
    Fill(cr, 2, 38, kWidth - 4, kHeight - 40, 1.0, 0.94, 0.88);
    Frame(cr, 2, 38, kWidth - 4, kHeight - 40, 0.5);
    Text(cr, layout, "WenQuanYi Micro Hei Bold 18", u8"KV-TALO 收银系统", 140, 44);
    Text(cr, layout, "DejaVu Sans 9", u8"V 2.0", 400, 76);
    // Labels, combo and edit boxes.
    const char8_t* labels[] = {u8"F1-LOGIN CODE：", u8"USER NAME：", u8"F2-PASSWORD：", u8"DATE："};
    for (int i = 0; i < 4; ++i) {
        const double top = 100 + 30 * i;
        Text(cr, layout, "WenQuanYi Micro Hei 9", labels[i], 42, top + 4);
        Fill(cr, 172, top, 200, 24, 1, 1, 1);
        Frame(cr, 172, top, 200, 24, 0.45);
        if (i < 2) {
            Fill(cr, 352, top + 2, 18, 20, 0.86, 0.86, 0.86);
            Frame(cr, 352, top + 2, 18, 20, 0.6);
        }
    }
    Text(cr, layout, "DejaVu Sans 9", u8"0001", 176, 104);
    Text(cr, layout, "WenQuanYi Micro Hei 9", u8"收银员", 176, 134);
    Text(cr, layout, "DejaVu Sans 9", u8"2024-01-01 09:00:00", 176, 194);
    // The two buttons and the close button.
    const struct {
        double left, width;
        const char8_t* caption;
    } buttons[] = {{62, 150, u8"F3-DB SET"}, {252, 160, u8"ENT-SI LOGIN"}};
    for (const auto& b : buttons) {
        Fill(cr, b.left, 224, b.width, 38, 0.93, 0.93, 0.93);
        Frame(cr, b.left, 224, b.width, 38, 0.4);
        Text(cr, layout, "DejaVu Sans 9", b.caption, b.left + 30, 235);
    }
    Fill(cr, 442, 8, 24, 24, 0.93, 0.93, 0.93);
    Frame(cr, 442, 8, 24, 24, 0.4);
    Text(cr, layout, "DejaVu Sans Bold 9", u8"X", 449, 12, 0.7, 0, 0);
    // The status line.
    Fill(cr, 12, 272, 448, 22, 1, 1, 1);
    Text(cr, layout, "WenQuanYi Micro Hei 9", u8"SYSTEM：演示公司  欢迎使用", 16, 275, 0.5, 0, 0);
    g_object_unref(layout);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
}

} // namespace

int main()
{
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy)
        return 2;
    const int screen = DefaultScreen(dpy);
    XSetWindowAttributes attr{};
    attr.background_pixmap = None;
    attr.event_mask = ExposureMask | StructureNotifyMask;
    const int x = (DisplayWidth(dpy, screen) - kWidth) / 2, y = (DisplayHeight(dpy, screen) - kHeight) / 2;
    Window w = XCreateWindow(dpy, RootWindow(dpy, screen), x, y, kWidth, kHeight, 0, CopyFromParent, InputOutput,
                             CopyFromParent, CWBackPixmap | CWEventMask, &attr);
    XStoreName(dpy, w, "KV-TALO");
    XMapWindow(dpy, w);
    cairo_surface_t* surface = cairo_xlib_surface_create(dpy, w, DefaultVisual(dpy, screen), kWidth, kHeight);
    for (;;) {
        XEvent e;
        XNextEvent(dpy, &e);
        if (e.type == Expose && e.xexpose.count == 0) {
            Draw(surface);
            XFlush(dpy);
        }
    }
}
