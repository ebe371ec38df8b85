// Text: metrics, measuring, DrawText layout, rotation and Chinese text.
#include "platform/core/CodePage.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/FontFaces.h"
#include "platform/gfx/testing/PictureTest.h"

#include <gtest/gtest.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using plat::test::Picture;
using plat::test::Snapshot;

class TextSurface {
public:
    TextSurface(Integer w, Integer h, const char* face = "Arial", Integer height = -16, Integer escapement = 0,
                BYTE charset = ANSI_CHARSET, Integer weight = FW_NORMAL, Integer width = 0, bool italic = false,
                bool underline = false, bool strikeOut = false)
    {
        dc = CreateCompatibleDC(nullptr);
        bm = CreateCompatibleBitmap(nullptr, w, h);
        oldBm = SelectObject(dc, bm);
        RECT all{0, 0, w, h};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        font = CreateFont(height, width, escapement, escapement, weight, italic, underline, strikeOut, charset, 0, 0, 0, 0,
                          face);
        oldFont = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
    }
    ~TextSurface()
    {
        SelectObject(dc, oldFont);
        SelectObject(dc, oldBm);
        DeleteObject(font);
        DeleteObject(bm);
        DeleteDC(dc);
    }
    Integer Width(const char* s)
    {
        SIZE sz;
        GetTextExtentPoint32(dc, s, Integer(std::strlen(s)), &sz);
        return sz.cx;
    }
    // The bounding box of everything not white.
    TRect Ink() const
    {
        Picture p = Snapshot(dc);
        TRect box{p.width, p.height, -1, -1};
        for (Integer y = 0; y < p.height; ++y)
            for (Integer x = 0; x < p.width; ++x)
                if (p.At(x, y) != 0xFFFFFF) {
                    box.Left = Min(box.Left, x);
                    box.Top = Min(box.Top, y);
                    box.Right = Max(box.Right, x + 1);
                    box.Bottom = Max(box.Bottom, y + 1);
                }
        return box;
    }
    HDC dc;
    HBITMAP bm;
    HFONT font;
    HGDIOBJ oldBm, oldFont;
};

TEST(GfxText, MetricsAndExtents)
{
    TextSurface s(10, 10);
    TEXTMETRIC tm;
    ASSERT_TRUE(GetTextMetrics(s.dc, &tm));
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 16);   // negative height: the em size
    EXPECT_GT(tm.tmAscent, tm.tmDescent);
    EXPECT_GT(tm.tmAveCharWidth, 4);
    EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth);
    EXPECT_TRUE(tm.tmPitchAndFamily & TMPF_TRUETYPE);
    EXPECT_TRUE(tm.tmPitchAndFamily & TMPF_FIXED_PITCH);   // set: variable pitch

    // Cumulative extents per character; the last equals the whole extent.
    const char* text = "Wide ill";
    Integer dx[8];
    Integer fit = 0;
    SIZE size;
    ASSERT_TRUE(GetTextExtentExPoint(s.dc, text, 8, s.Width("Wide"), &fit, dx, &size));
    EXPECT_EQ(fit, 4);
    EXPECT_EQ(dx[7], size.cx);
    EXPECT_EQ(size.cx, s.Width(text));
    EXPECT_EQ(size.cy, tm.tmHeight);
    for (int i = 1; i < 8; ++i) EXPECT_GE(dx[i], dx[i - 1]);
    EXPECT_GT(s.Width("W"), s.Width("i"));
    Integer widths[2];
    GetCharWidth32(s.dc, 'W', 'X', widths);
    EXPECT_EQ(widths[0], s.Width("W"));

    // A positive height asks for the cell height.
    TextSurface cell(10, 10, "Arial", 20);
    GetTextMetrics(cell.dc, &tm);
    EXPECT_EQ(tm.tmHeight, 20);

    // A width in the logical font stretches the characters to that average width.
    GetTextMetrics(s.dc, &tm);
    TextSurface wide(10, 10);
    HFONT stretched = CreateFont(-16, 2 * tm.tmAveCharWidth, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    HGDIOBJ plainFont = SelectObject(wide.dc, stretched);
    EXPECT_NEAR(wide.Width("abcdefgh"), 2 * s.Width("abcdefgh"), 3);
    TEXTMETRIC wtm;
    GetTextMetrics(wide.dc, &wtm);
    EXPECT_EQ(wtm.tmAveCharWidth, 2 * tm.tmAveCharWidth);
    SelectObject(wide.dc, plainFont);
    DeleteObject(stretched);

    char face[LF_FACESIZE];
    GetTextFace(s.dc, LF_FACESIZE, face);
    EXPECT_STREQ(face, "Liberation Sans");   // the face that draws it
}

// Every way of measuring a line agrees, and agrees with the characters' own widths: GDI
// places characters by their advance widths, without pair kerning or ligatures, so
// layouts built from GetCharWidth32 line up with what TextOut draws.
// The widest character a font reports is at least as wide as every character it draws:
// Latin letters and signs, and Chinese ones, which the Chinese face draws for a Latin face;
// regular and bold, small and large, and a font scaled in width.
TEST(GfxText, TheWidestCharacterReportedHoldsEveryCharacterDrawn)
{
    struct Case { const char* face; Integer height, width, weight; BYTE charset; };
    const Case cases[] = {
        {"Arial", -16, 0, FW_NORMAL, ANSI_CHARSET},  {"Arial", -117, 0, FW_BOLD, ANSI_CHARSET},
        {"Tahoma", -11, 0, FW_BOLD, ANSI_CHARSET},   {"Courier New", -13, 0, FW_NORMAL, ANSI_CHARSET},
        {"\xcb\xce\xcc\xe5", -12, 0, FW_NORMAL, GB2312_CHARSET}, {"Arial", -16, 20, FW_NORMAL, ANSI_CHARSET},
        {"Arial", 40, 0, FW_NORMAL, ANSI_CHARSET},
    };
    // W M @ % m, and the code page 936 bytes of two Chinese characters and a full-width sign.
    const char* characters[] = {"W", "M", "@", "%", "m", "\xd6\xd0", "\xd2\xf8", "\xa3\xa5"};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.height) + " width " + std::to_string(c.width) +
                     " weight " + std::to_string(c.weight));
        TextSurface s(10, 10, c.face, c.height, 0, c.charset, c.weight, c.width);
        TEXTMETRIC tm;
        ASSERT_TRUE(GetTextMetrics(s.dc, &tm));
        EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth);
        for (const char* ch : characters) EXPECT_LE(s.Width(ch), tm.tmMaxCharWidth) << ch;
    }
}

// A pango context as the text engine makes its own (the same font options, language and
// whole-pixel glyph positions), on the fonts the engine chose: what the engine measures
// and draws is checked against what pango itself measures and draws. Made after the
// engine has started, whose font set it then shares.
class PangoReference {
public:
    PangoReference()
    {
        map_ = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
        ctx_ = pango_font_map_create_context(map_);
        cairo_font_options_t* fo = cairo_font_options_create();
        cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_FULL);
        cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_ON);
        pango_cairo_context_set_font_options(ctx_, fo);
        cairo_font_options_destroy(fo);
        pango_cairo_context_set_resolution(ctx_, 96);
        pango_context_set_language(ctx_, pango_language_from_string("zh-cn"));
        pango_context_set_round_glyph_positions(ctx_, TRUE);
    }
    ~PangoReference()
    {
        g_object_unref(ctx_);
        // Stopped first, as the engine stops its own: pango may still be sorting fonts for
        // it on a thread of its own.
        pango_fc_font_map_shutdown(PANGO_FC_FONT_MAP(map_));
        g_object_unref(map_);
    }
    PangoReference(const PangoReference&) = delete;
    PangoReference& operator=(const PangoReference&) = delete;

    // The font the engine draws a logical font with: the face the DC reports, the Chinese
    // face after it, at the em size.
    PangoFontDescription* Describe(HDC dc, Integer weight, bool italic, double em) const
    {
        char face[LF_FACESIZE];
        GetTextFace(dc, LF_FACESIZE, face);
        const std::string chinese = "WenQuanYi Micro Hei";
        const std::string families = face == chinese ? chinese : std::string(face) + "," + chinese;
        PangoFontDescription* desc = pango_font_description_new();
        pango_font_description_set_family(desc, families.c_str());
        pango_font_description_set_weight(desc, PangoWeight(weight));
        pango_font_description_set_style(desc, italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
        pango_font_description_set_absolute_size(desc, em * PANGO_SCALE);
        return desc;
    }
    // A one-line layout of the text without kerning or ligatures, as GDI places characters.
    PangoLayout* Layout(const PangoFontDescription* desc, const std::string& utf8) const
    {
        PangoLayout* layout = pango_layout_new(ctx_);
        pango_layout_set_font_description(layout, desc);
        pango_layout_set_text(layout, utf8.data(), Integer(utf8.size()));
        pango_layout_set_single_paragraph_mode(layout, TRUE);
        PangoAttrList* attrs = pango_attr_list_new();
        pango_attr_list_insert(attrs, pango_attr_font_features_new("kern 0, liga 0, clig 0"));
        pango_layout_set_attributes(layout, attrs);
        pango_attr_list_unref(attrs);
        return layout;
    }
    PangoContext* Context() const { return ctx_; }

private:
    PangoFontMap* map_ = nullptr;
    PangoContext* ctx_ = nullptr;
};

// A font's metrics are those pango gives the face: ascent and descent, the average
// character width, and the underline and strike-out lines drawn under characters placed
// at given widths, where they are drawn from those metrics (faces of every kind, regular
// and bold, upright and slanted, small to large).
TEST(GfxText, FontMetricsAreThoseOfTheFace)
{
    struct Case { const char* face; BYTE charset; };
    const Case faces[] = {{"Arial", ANSI_CHARSET}, {"Tahoma", ANSI_CHARSET}, {"Times New Roman", ANSI_CHARSET},
                          {"Courier New", ANSI_CHARSET}, {"\xcb\xce\xcc\xe5", GB2312_CHARSET}};
    const Integer ems[] = {7, 11, 13, 16, 23, 83, 117};
    TextSurface started(10, 10);
    PangoReference reference;
    for (const Case& c : faces)
        for (Integer weight : {FW_NORMAL, FW_BOLD})
            for (bool italic : {false, true})
                for (Integer em : ems) {
                    SCOPED_TRACE(std::string(c.face) + " " + std::to_string(em) + " weight " + std::to_string(weight) +
                                 (italic ? " italic" : ""));
                    const Integer height = 3 * em;
                    TextSurface plain(4 * em, height, c.face, -em, 0, c.charset, weight, 0, italic, false, false);
                    TEXTMETRIC tm;
                    ASSERT_TRUE(GetTextMetrics(plain.dc, &tm));
                    PangoFontDescription* desc = reference.Describe(plain.dc, weight, italic, em);
                    PangoFont* font = pango_context_load_font(reference.Context(), desc);
                    PangoFontMetrics* m =
                        pango_font_get_metrics(font, pango_context_get_language(reference.Context()));
                    EXPECT_EQ(tm.tmAscent, PANGO_PIXELS_CEIL(pango_font_metrics_get_ascent(m)));
                    EXPECT_EQ(tm.tmDescent, PANGO_PIXELS_CEIL(pango_font_metrics_get_descent(m)));
                    if (c.charset != GB2312_CHARSET) {
                        EXPECT_EQ(tm.tmAveCharWidth, PANGO_PIXELS(pango_font_metrics_get_approximate_char_width(m)));
                    }
                    // The rows a line covers below (or across) the baseline, drawn under
                    // blanks placed at given widths.
                    auto rows = [&](int position, int thickness) {
                        const Integer top = 1 + tm.tmAscent + Integer(std::round(-double(position) / PANGO_SCALE));
                        return std::make_pair(top, top + Max(1, Integer(std::round(double(thickness) / PANGO_SCALE))));
                    };
                    const std::pair<Integer, Integer> expected[] = {
                        rows(pango_font_metrics_get_underline_position(m),
                             pango_font_metrics_get_underline_thickness(m)),
                        rows(pango_font_metrics_get_strikethrough_position(m),
                             pango_font_metrics_get_strikethrough_thickness(m))};
                    for (int line = 0; line < 2; ++line) {
                        TextSurface lined(4 * em, height, c.face, -em, 0, c.charset, weight, 0, italic, line == 0,
                                          line == 1);
                        const Integer widths[] = {em, em};
                        ExtTextOut(lined.dc, 1, 1, 0, nullptr, "  ", 2, widths);
                        const Picture p = Snapshot(lined.dc);
                        Integer first = -1, last = -1;
                        for (Integer y = 0; y < p.height; ++y)
                            if (p.At(em, y) != 0xFFFFFF) {
                                if (first < 0) first = y;
                                last = y + 1;
                            }
                        EXPECT_EQ(std::make_pair(first, last), expected[line]) << (line == 0 ? "underline" : "strike-out");
                    }
                    pango_font_metrics_unref(m);
                    g_object_unref(font);
                    pango_font_description_free(desc);
                }
}

// Each printable ASCII character measures what pango lays it out alone at, in faces of
// every kind, regular and bold, upright and slanted, small to large.
TEST(GfxText, EveryAsciiCharacterMeasuresItsOwnWidth)
{
    struct Case { const char* face; BYTE charset; Integer weight; bool italic; Integer em; };
    const Case cases[] = {
        {"Arial", ANSI_CHARSET, FW_NORMAL, false, 13},  {"Arial", ANSI_CHARSET, FW_BOLD, false, 83},
        {"Tahoma", ANSI_CHARSET, FW_NORMAL, false, 11}, {"Times New Roman", ANSI_CHARSET, FW_NORMAL, true, 16},
        {"Courier New", ANSI_CHARSET, FW_BOLD, true, 9}, {"\xcb\xce\xcc\xe5", GB2312_CHARSET, FW_NORMAL, false, 12},
        {"Arial", ANSI_CHARSET, FW_NORMAL, false, 117},
    };
    TextSurface started(10, 10);
    PangoReference reference;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.em));
        TextSurface s(10, 10, c.face, -c.em, 0, c.charset, c.weight, 0, c.italic, false, false);
        PangoFontDescription* desc = reference.Describe(s.dc, c.weight, c.italic, c.em);
        // Measured in the middle of the range first: the characters are measured together.
        for (char ch : std::string("m !~09AZaz@_")) {
            SIZE size;
            GetTextExtentPoint32(s.dc, &ch, 1, &size);
        }
        for (char ch = 0x20; ch < 0x7F; ++ch) {
            PangoLayout* layout = reference.Layout(desc, std::string(1, ch));
            PangoRectangle logical;
            pango_layout_get_extents(layout, nullptr, &logical);
            g_object_unref(layout);
            SIZE size;
            GetTextExtentPoint32(s.dc, &ch, 1, &size);
            EXPECT_EQ(size.cx * PANGO_SCALE, logical.width) << "'" << ch << "'";
        }
        pango_font_description_free(desc);
    }
}

// Text drawn at its natural widths is the picture pango draws of the line laid out: Latin,
// accented and Chinese text, regular and bold; clipped to a rectangle holding it, the
// same; clipped to part of it, that part.
TEST(GfxText, TextDrawsAsItsLineLaidOut)
{
    struct Case { const char* face; BYTE charset; Integer weight; Integer em; const char* utf8; };
    const Case cases[] = {
        {"Arial", ANSI_CHARSET, FW_NORMAL, 13, "Cliente: [rptDBDataset2.\"SSaleCustom\"]"},
        {"Arial", ANSI_CHARSET, FW_BOLD, 16, "Total: 12.50 WAVE"},
        {"Arial", ANSI_CHARSET, FW_NORMAL, 13, "C\xc3\xb3" "digo Art\xc3\xad" "culo"},
        {"\xcb\xce\xcc\xe5", GB2312_CHARSET, FW_NORMAL, 12,
         "\xe6\x8a\xa5\xe8\xa1\xa8\xe4\xb8\xad\xe6\xb2\xa1\xe6\x9c\x89\xe6\x95\xb0\xe6\x8d\xae"},
        {"Tahoma", ANSI_CHARSET, FW_NORMAL, 11, "1 2 3 10 20 39"},
    };
    TextSurface started(10, 10);
    PangoReference reference;
    const Integer w = 400, h = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        const WideString text = Utf8ToWide(c.utf8);
        // The reference: the layout's line drawn with its baseline where TextOut puts it.
        TextSurface s(w, h, c.face, -c.em, 0, c.charset, c.weight, 0, false, false, false);
        TEXTMETRIC tm;
        GetTextMetrics(s.dc, &tm);
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
        PangoFontDescription* desc = reference.Describe(s.dc, c.weight, false, c.em);
        PangoLayout* layout = reference.Layout(desc, c.utf8);
        cairo_move_to(cr, 5, 3 + tm.tmAscent);
        pango_cairo_show_layout_line(cr, pango_layout_get_line_readonly(layout, 0));
        cairo_surface_flush(surface);
        std::vector<uint32_t> expected(size_t(w) * size_t(h));
        for (Integer y = 0; y < h; ++y)
            for (Integer x = 0; x < w; ++x)
                expected[size_t(y) * size_t(w) + size_t(x)] =
                    reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface) +
                                                      y * cairo_image_surface_get_stride(surface))[x] & 0xFFFFFF;
        g_object_unref(layout);
        pango_font_description_free(desc);
        cairo_destroy(cr);
        cairo_surface_destroy(surface);

        ExtTextOutW(s.dc, 5, 3, 0, nullptr, text.data(), Integer(text.size()), nullptr);
        const Picture drawn = Snapshot(s.dc);
        EXPECT_EQ(drawn.px, expected);
        ASSERT_NE(std::count(expected.begin(), expected.end(), 0xFFFFFFu), Integer(expected.size()));

        TextSurface held(w, h, c.face, -c.em, 0, c.charset, c.weight, 0, false, false, false);
        const RECT all{0, 0, w, h};
        ExtTextOutW(held.dc, 5, 3, ETO_CLIPPED, &all, text.data(), Integer(text.size()), nullptr);
        EXPECT_EQ(Snapshot(held.dc).px, expected) << "clipped to the whole surface";

        TextSurface part(w, h, c.face, -c.em, 0, c.charset, c.weight, 0, false, false, false);
        const RECT left{0, 0, 30, h};
        ExtTextOutW(part.dc, 5, 3, ETO_CLIPPED, &left, text.data(), Integer(text.size()), nullptr);
        const Picture cut = Snapshot(part.dc);
        for (Integer y = 0; y < h; ++y)
            for (Integer x = 0; x < w; ++x)
                ASSERT_EQ(cut.At(x, y), x < 30 ? expected[size_t(y) * size_t(w) + size_t(x)] : 0xFFFFFFu)
                    << x << "," << y;
    }
}

TEST(GfxText, LineWidthIsTheSumOfCharacterWidths)
{
    struct Case { const char* face; Integer height; const char* text; };
    const Case cases[] = {
        {"Arial", -13, "Total: 12.50"}, {"Arial", -15, "WAVE Tea fi"}, {"Tahoma", -11, "AVAToWWy."},
        {"Courier New", -13, "To fi AV"},
    };
    for (const Case& c : cases) {
        TextSurface s(200, 30, c.face, c.height);
        Integer n = Integer(std::strlen(c.text));
        Integer sum = 0;
        for (Integer i = 0; i < n; ++i) {
            Integer w = 0;
            GetCharWidth32(s.dc, Byte(c.text[i]), Byte(c.text[i]), &w);
            sum += w;
        }
        EXPECT_EQ(s.Width(c.text), sum) << c.face << " " << c.text;
        RECT r{0, 0, 0, 0};
        DrawText(s.dc, c.text, n, &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        EXPECT_EQ(r.Width(), sum) << c.text;
        // TextOut moves the current position by the same width.
        SetTextAlign(s.dc, TA_UPDATECP);
        MoveToEx(s.dc, 0, 0, nullptr);
        TextOut(s.dc, 0, 0, c.text, n);
        POINT cp;
        GetCurrentPositionEx(s.dc, &cp);
        EXPECT_EQ(cp.X, sum) << c.text;
    }
}

// A line drawn at its natural widths puts each character where the widths measured for
// the characters before it end: the same picture as the line drawn at the measured widths
// (Latin letters and signs with a space after each, so that no two glyphs' edges blend).
// Latin, Chinese, full-width signs, accented letters and symbols; regular and bold; a
// Latin face with the Chinese face standing in.
TEST(GfxText, ALineDrawsItsCharactersAtTheirMeasuredWidths)
{
    struct Case { const char* face; Integer weight; BYTE charset; const WideChar* text; bool spaced; };
    const Case cases[] = {
        {"Arial", FW_NORMAL, ANSI_CHARSET, u"Total: 12.50 WAVE", true},
        {"Arial", FW_BOLD, ANSI_CHARSET, u"Cr\u00e8me br\u00fbl\u00e9e \u00bd \u00a9 \u00b1", true},
        {"宋体", FW_NORMAL, GB2312_CHARSET, u"合计金额 Total 12", true},
        {"宋体", FW_BOLD, GB2312_CHARSET, u"（一）、。！？％", false},
        {"Tahoma", FW_NORMAL, ANSI_CHARSET, u"\u2192\u2260\u2211\u2264", true},
        {"Courier New", FW_NORMAL, ANSI_CHARSET, u"中文，收银", false},
    };
    for (const Case& c : cases) {
        std::u16string spaced;
        for (const WideChar* p = c.text; *p; ++p) {
            spaced += *p;
            if (c.spaced) spaced += u' ';
        }
        const WideChar* text = spaced.c_str();
        const Integer n = Integer(spaced.size());
        SCOPED_TRACE(std::string(c.face) + " weight " + std::to_string(c.weight) + ", " + std::to_string(n) +
                     " characters");
        TextSurface line(600, 40, c.face, -16, 0, c.charset, c.weight), placed(600, 40, c.face, -16, 0, c.charset, c.weight);
        std::vector<Integer> ends(static_cast<size_t>(n));
        SIZE size;
        ASSERT_TRUE(GetTextExtentExPointW(line.dc, text, n, 10000, nullptr, ends.data(), &size));
        std::vector<Integer> widths(ends.size());
        for (size_t k = 0; k < ends.size(); ++k) widths[k] = ends[k] - (k ? ends[k - 1] : 0);
        ExtTextOutW(line.dc, 10, 5, 0, nullptr, text, n, nullptr);
        ExtTextOutW(placed.dc, 10, 5, 0, nullptr, text, n, widths.data());
        EXPECT_FALSE(IsRectEmpty(line.Ink()));
        EXPECT_EQ(Snapshot(line.dc).px, Snapshot(placed.dc).px);
    }
}

TEST(GfxText, DrawTextCalcRect)
{
    TextSurface s(10, 10);
    TEXTMETRIC tm;
    GetTextMetrics(s.dc, &tm);
    Integer w = s.Width("aaa bbb");
    struct Case { const char* text; UINT format; Integer width; Integer expectW, expectH; };
    const Case cases[] = {
        {"Hello", DT_SINGLELINE, 500, s.Width("Hello"), tm.tmHeight},
        {"a\nbb\r\nccc", 0, 500, s.Width("ccc"), 3 * tm.tmHeight},
        {"aaa bbb ccc", DT_WORDBREAK, w, w, 2 * tm.tmHeight},
        {"mmm mmm mmm", DT_WORDBREAK, s.Width("mmm mmm") - 1, s.Width("mmm"), 3 * tm.tmHeight},
        {"abcdefghij", DT_WORDBREAK, 20, s.Width("abcdefghij"), tm.tmHeight},   // a long word stays whole
        {"&File", DT_SINGLELINE, 500, s.Width("File"), tm.tmHeight},
        {"A&&B", DT_SINGLELINE, 500, s.Width("A&B"), tm.tmHeight},
        {"&File", DT_SINGLELINE | DT_NOPREFIX, 500, s.Width("&File"), tm.tmHeight},
        {"Tab\tEnd", DT_SINGLELINE | DT_EXPANDTABS, 500, 8 * tm.tmAveCharWidth + s.Width("End"), tm.tmHeight},
        {"", 0, 500, 0, 0},
    };
    for (const Case& c : cases) {
        RECT r{10, 20, 10 + c.width, 30};
        Integer h = DrawText(s.dc, c.text, -1, &r, c.format | DT_CALCRECT);
        EXPECT_EQ(h, c.expectH) << c.text;
        EXPECT_EQ(r.Right - r.Left, c.expectW) << c.text;
        EXPECT_EQ(r.Bottom - r.Top, c.expectH) << c.text;
        EXPECT_EQ(r.Left, 10);
        EXPECT_EQ(r.Top, 20);
    }
    // External leading adds to each line when asked for.
    RECT r{0, 0, 500, 0};
    EXPECT_EQ(DrawText(s.dc, "a\nb", -1, &r, DT_CALCRECT | DT_EXTERNALLEADING),
              2 * (tm.tmHeight + tm.tmExternalLeading));
}

TEST(GfxText, EllipsesShortenToFit)
{
    TextSurface s(300, 40);
    char end[64] = "An end ellipsis example text";
    RECT r{0, 0, 100, 20};
    DrawText(s.dc, end, -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING);
    EXPECT_EQ(std::string(end).substr(std::strlen(end) - 3), "...");
    EXPECT_EQ(std::string(end).substr(0, 6), "An end");
    EXPECT_LE(s.Width(end), 100);

    char path[64] = "C:\\Program Files\\Shop\\report.txt";
    RECT p{0, 20, 140, 40};
    DrawText(s.dc, path, -1, &p, DT_SINGLELINE | DT_PATH_ELLIPSIS | DT_MODIFYSTRING);
    std::string shown = path;
    EXPECT_NE(shown.find("...\\report.txt"), std::string::npos) << shown;
    EXPECT_EQ(shown.substr(0, 3), "C:\\");
    EXPECT_LE(s.Width(path), 140);

    char words[64] = "alpha beta gamma";
    RECT w{0, 0, s.Width("alpha beta gam"), 20};
    DrawText(s.dc, words, -1, &w, DT_SINGLELINE | DT_WORD_ELLIPSIS | DT_MODIFYSTRING);
    EXPECT_STREQ(words, "alpha beta...");

    char fits[16] = "short";
    DrawText(s.dc, fits, -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING);
    EXPECT_STREQ(fits, "short");
}

TEST(GfxText, AlignmentAndPrefixUnderline)
{
    TextSurface left(120, 20), right(120, 20), plain(120, 20), prefixed(120, 20);
    RECT r{0, 0, 120, 20};
    DrawText(left.dc, "Abc", -1, &r, DT_SINGLELINE | DT_LEFT);
    DrawText(right.dc, "Abc", -1, &r, DT_SINGLELINE | DT_RIGHT);
    TRect a = left.Ink(), b = right.Ink();
    EXPECT_LT(a.Left, 3);
    EXPECT_GT(b.Left, 80);
    EXPECT_EQ(a.Width(), b.Width());
    // The prefixed letter is underlined: ink appears below the baseline.
    DrawText(plain.dc, "Abc", -1, &r, DT_SINGLELINE);
    DrawText(prefixed.dc, "&Abc", -1, &r, DT_SINGLELINE);
    EXPECT_GT(prefixed.Ink().Bottom, plain.Ink().Bottom);
    EXPECT_EQ(prefixed.Ink().Left, plain.Ink().Left);

    // TA_RIGHT | TA_BASELINE: the text ends at x and sits on y.
    TextSurface t(200, 60);
    SetTextAlign(t.dc, TA_RIGHT | TA_BASELINE);
    TextOut(t.dc, 150, 40, "Hx", 2);
    TRect ink = t.Ink();
    EXPECT_LE(ink.Right, 150);
    EXPECT_GE(ink.Right, 147);
    EXPECT_LE(ink.Bottom, 41);
    EXPECT_GE(ink.Bottom, 39);
    // TA_UPDATECP moves the current position by the text width.
    SetTextAlign(t.dc, TA_UPDATECP);
    MoveToEx(t.dc, 10, 0, nullptr);
    TextOut(t.dc, 0, 0, "Hx", 2);
    POINT pos;
    GetCurrentPositionEx(t.dc, &pos);
    EXPECT_EQ(pos.X, 10 + t.Width("Hx"));
}

TEST(GfxText, RotatedStringBox)
{
    TextSurface flat(200, 200), turned(200, 200, "Arial", -16, 900);
    TextOut(flat.dc, 20, 100, "Rotated", 7);
    TextOut(turned.dc, 100, 150, "Rotated", 7);
    TRect f = flat.Ink(), t = turned.Ink();
    // A quarter turn swaps the box's sides, and the text runs upwards from y.
    EXPECT_NEAR(t.Height(), f.Width(), 2);
    EXPECT_NEAR(t.Width(), f.Height(), 2);
    EXPECT_LE(t.Bottom, 151);
    EXPECT_GE(t.Left, 100);
    EXPECT_LE(t.Right, 100 + 20);
}

TEST(GfxText, ChineseTextDrawsChineseGlyphsReproducibly)
{
    const char* text = "中文收银";   // code page 936 bytes
    ASSERT_EQ(std::strlen(text), 8u);
    auto render = [&](const char* s) {
        TextSurface t(120, 30, "宋体", -16, 0, GB2312_CHARSET);
        TextOut(t.dc, 2, 2, s, Integer(std::strlen(s)));
        return Snapshot(t.dc);
    };
    TextSurface m(10, 10, "宋体", -16, 0, GB2312_CHARSET);
    SIZE size;
    GetTextExtentPoint32(m.dc, text, 8, &size);
    EXPECT_EQ(size.cx, 4 * 16);   // full-width characters are one em wide
    Integer dx[8];
    GetTextExtentExPoint(m.dc, text, 8, 1000, nullptr, dx, nullptr);
    EXPECT_EQ(dx[0], dx[1]);   // both bytes of a character share its end
    EXPECT_EQ(dx[1], 16);
    EXPECT_EQ(dx[7], 64);

    Picture one = render(text), two = render(text);
    EXPECT_EQ(one.px, two.px);
    // Different characters give different glyphs (missing glyphs would all be boxes).
    Picture zhong = render("中"), wen = render("文");
    EXPECT_NE(zhong.px, wen.px);
    Integer inked = 0;
    for (uint32_t p : zhong.px) inked += p != 0xFFFFFF;
    EXPECT_GT(inked, 20);

    // Chinese text in a Latin font still gets Chinese glyphs.
    TextSurface latin(120, 30, "Arial");
    TextOut(latin.dc, 2, 2, "中", 2);
    Integer latinInk = 0;
    for (uint32_t p : Snapshot(latin.dc).px) latinInk += p != 0xFFFFFF;
    EXPECT_GT(latinInk, 20);

    // Word breaking never splits a double-byte character.
    RECT r{0, 0, 40, 0};
    DrawText(m.dc, text, -1, &r, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_EQ(r.Bottom, 2 * 19);
}

} // namespace

namespace {

// Fonts asked for at sizes no page holds (a damaged picture's, a mistyped one) are made at
// the largest size the font engine takes: measuring and drawing them leaves every face
// drawing at its usual sizes, and they measure as that largest size does.
TEST(GfxText, VastFontsLeaveEveryFaceDrawing)
{
    struct Case { const char* face; BYTE charset; Integer height, width; bool scaled; };
    const Case cases[] = {
        {"宋体", GB2312_CHARSET, -70000, 0, false},
        {"宋体", DEFAULT_CHARSET, -11, 131072, true},
        {"宋体", GB2312_CHARSET, -131072, 0, true},
        {"Arial", ANSI_CHARSET, 200000, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.height) + " " + std::to_string(c.width));
        TextSurface t(40, 30);
        HFONT vast = CreateFont(c.height, c.width, 0, 0, FW_NORMAL, 0, 0, 0, c.charset, 0, 0, 0, 0, c.face);
        HGDIOBJ previous = SelectObject(t.dc, vast);
        if (c.scaled) {
            // A picture stretched onto a small target, as a metafile is drawn.
            SetMapMode(t.dc, MM_ANISOTROPIC);
            SetWindowExtEx(t.dc, 40, 30, nullptr);
            SetViewportExtEx(t.dc, 24, 24, nullptr);
        }
        SIZE size{};
        GetTextExtentPoint32(t.dc, "Ab", 2, &size);
        TextOut(t.dc, 3, 3, "Ab", 2);
        SelectObject(t.dc, previous);
        DeleteObject(vast);

        TextSurface song(120, 30, "宋体", -16, 0, GB2312_CHARSET);
        TextOut(song.dc, 2, 2, "中文", 4);
        EXPECT_FALSE(IsRectEmpty(song.Ink()));
        TextSurface latin(120, 30, "Arial");
        TextOut(latin.dc, 2, 2, "Ab", 2);
        EXPECT_FALSE(IsRectEmpty(latin.Ink()));
    }
    TextSurface vast(10, 10, "Arial", -131072), largest(10, 10, "Arial", -32767);
    EXPECT_EQ(vast.Width("Total"), largest.Width("Total"));
}

TEST(GfxText, ExtTextOutTabsAndFontList)
{
    // ETO_OPAQUE fills the rectangle with the background colour even without text;
    // ETO_CLIPPED keeps the text inside it.
    TextSurface s(100, 30);
    SetBkColor(s.dc, RGB(255, 0, 0));
    RECT r{10, 5, 30, 25};
    EXPECT_TRUE(ExtTextOut(s.dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr));
    EXPECT_EQ(GetPixel(s.dc, 10, 5), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(s.dc, 29, 24), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(s.dc, 30, 24), RGB(255, 255, 255));
    TextSurface c(100, 30);
    RECT clip{0, 0, 12, 30};
    ExtTextOut(c.dc, 2, 2, ETO_CLIPPED, &clip, "WWWWWW", 6, nullptr);
    EXPECT_LE(c.Ink().Right, 12);

    // Advance arrays place each character; a double-byte character takes both entries.
    TextSurface a(200, 30), b(200, 30);
    const Integer dx[4] = {30, 30, 30, 30};
    ExtTextOut(a.dc, 0, 0, 0, nullptr, "iiii", 4, dx);
    ExtTextOut(b.dc, 0, 0, 0, nullptr, "i", 1, nullptr);
    EXPECT_GE(a.Ink().Right, 90);
    EXPECT_EQ(a.Ink().Left, b.Ink().Left);

    // Tabs go to the given stops.
    TextSurface t(300, 30);
    const Integer stops[] = {100};
    LONG extent = TabbedTextOut(t.dc, 0, 0, "a\tb", 3, 1, stops, 0);
    EXPECT_EQ(extent & 0xFFFF, 100 + t.Width("b"));
    EXPECT_GE(t.Ink().Right, 100);
    EXPECT_EQ(GetTabbedTextExtent(t.dc, "a\tb", 3, 1, stops), DWORD(extent));

    // The font list offers the usual Windows names and the installed families.
    struct Seen { bool arial = false, song = false, dejavu = false; } seen;
    EnumFontFamilies(nullptr, nullptr, [](const LOGFONT* lf, const TEXTMETRIC* tm, DWORD type, LPARAM data) {
        auto* seen = reinterpret_cast<Seen*>(data);
        EXPECT_EQ(type, (tm->tmPitchAndFamily & TMPF_TRUETYPE) ? DWORD(TRUETYPE_FONTTYPE) : DWORD(RASTER_FONTTYPE));
        if (std::strcmp(lf->lfFaceName, "Arial") == 0) seen->arial = true;
        if (std::strcmp(lf->lfFaceName, "宋体") == 0) seen->song = true;
        if (std::strcmp(lf->lfFaceName, "DejaVu Sans") == 0) seen->dejavu = true;
        return Integer(1);
    }, reinterpret_cast<LPARAM>(&seen));
    EXPECT_TRUE(seen.arial && seen.song && seen.dejavu);
    Integer calls = 0;
    EXPECT_EQ(EnumFontFamilies(nullptr, "Courier New", [](const LOGFONT* lf, const TEXTMETRIC* tm, DWORD, LPARAM data) {
        ++*reinterpret_cast<Integer*>(data);
        EXPECT_FALSE(tm->tmPitchAndFamily & TMPF_FIXED_PITCH);   // clear: fixed pitch
        EXPECT_EQ(lf->lfPitchAndFamily & 3, FIXED_PITCH);
        return Integer(0);
    }, reinterpret_cast<LPARAM>(&calls)), 0);
    EXPECT_EQ(calls, 1);
}

// Outside the tests' fixed set the engine takes, of the installed fonts, only the families
// text draws with: a family the substitution table does not name (DejaVu Serif, which the
// tests' set has) is neither offered nor searched, and text measures as in the tests' set.
TEST(GfxText, TheProgramsFontSetHoldsTheDrawnFamiliesAlone)
{
    auto listed = [](const char* family) {
        const std::vector<String> names = plat::FontFaceNames();
        return std::find(names.begin(), names.end(), String(family)) != names.end();
    };
    auto widths = [] {
        TextSurface latin(200, 30, "Arial", -16), song(200, 30, "宋体", -16, 0, GB2312_CHARSET);
        return std::make_pair(latin.Width("Total 123"), song.Width("中文合计"));
    };
    const auto tests = widths();
    ASSERT_TRUE(listed("DejaVu Serif"));

    const char* configured = std::getenv("TALO_FONT_CONFIG");
    ASSERT_NE(configured, nullptr);
    const std::string testSet = configured;
    plat::StopTextEngine();
    unsetenv("TALO_FONT_CONFIG");
    const bool serif = listed("DejaVu Serif");
    bool drawn = true;
    for (const char* family : {"Liberation Sans", "Liberation Sans Narrow", "Liberation Serif", "Liberation Mono",
                               "DejaVu Sans", "DejaVu Sans Mono", "WenQuanYi Micro Hei"})
        drawn = drawn && listed(family);
    const auto program = widths();
    plat::StopTextEngine();
    setenv("TALO_FONT_CONFIG", testSet.c_str(), 1);

    EXPECT_FALSE(serif);
    EXPECT_TRUE(drawn);
    EXPECT_EQ(program, tests);
}

// The system's classic bitmap faces say they are not TrueType (code that rotates text
// switches faces on that); every other face, the Chinese ones and an empty name
// included, is TrueType. The font list reports the same kinds (above).
TEST(GfxText, OnlyTheClassicBitmapFacesAreNotTrueType)
{
    const std::pair<const char*, bool> faces[] = {
        {"MS Sans Serif", false}, {"System", false}, {"Courier", false}, {"Small Fonts", false},
        {"ms sans serif", false}, {"Arial", true}, {"Courier New", true}, {"Verdana", true},
        {"Tahoma", true}, {"宋体", true}, {"", true},
    };
    for (auto [face, trueType] : faces) {
        SCOPED_TRACE(face);
        TextSurface s(10, 10, face);
        TEXTMETRIC tm;
        ASSERT_TRUE(GetTextMetrics(s.dc, &tm));
        EXPECT_EQ((tm.tmPitchAndFamily & TMPF_TRUETYPE) != 0, trueType);
    }
}

} // namespace

namespace {

// The columns of a row that are not white, as [from, to) runs.
std::vector<std::pair<Integer, Integer>> InkRuns(const Picture& p, Integer y)
{
    std::vector<std::pair<Integer, Integer>> runs;
    for (Integer x = 0; x < p.width; ++x) {
        if ((p.At(x, y) & 0xFFFFFF) == 0xFFFFFF) continue;
        if (!runs.empty() && runs.back().second == x) ++runs.back().second;
        else runs.push_back({x, x + 1});
    }
    return runs;
}

// Rows whose ink at column x reaches below (or above) the baseline.
std::vector<Integer> InkRowsAt(const Picture& p, Integer x)
{
    std::vector<Integer> rows;
    for (Integer y = 0; y < p.height; ++y)
        if ((p.At(x, y) & 0xFFFFFF) != 0xFFFFFF) rows.push_back(y);
    return rows;
}

} // namespace

// The character extra comes after every character, the last one included, in every
// measurement and in drawing.
TEST(GfxText, CharacterExtraFollowsEveryCharacter)
{
    struct Case { const char* face; Integer height; const char* text; Integer extra; BYTE charset; };
    const Case cases[] = {
        {"Courier New", -30, "lll", 20, ANSI_CHARSET}, {"Arial", -30, "abc", 10, ANSI_CHARSET},
        {"Arial", -30, "abc", -2, ANSI_CHARSET}, {"宋体", -16, "合计a", 5, GB2312_CHARSET},
    };
    for (const Case& c : cases) {
        TextSurface s(400, 60, c.face, c.height, 0, c.charset);
        Integer n = Integer(std::strlen(c.text));
        std::vector<Integer> natural(std::strlen(c.text)), spaced(std::strlen(c.text));
        SIZE plain, size;
        ASSERT_TRUE(GetTextExtentExPoint(s.dc, c.text, n, 1000, nullptr, natural.data(), &plain));
        EXPECT_EQ(SetTextCharacterExtra(s.dc, c.extra), 0);
        EXPECT_EQ(GetTextCharacterExtra(s.dc), c.extra);
        Integer fit = 0;
        ASSERT_TRUE(GetTextExtentExPoint(s.dc, c.text, n, natural[0] + c.extra, &fit, spaced.data(), &size));
        Integer chars = 0;
        for (Integer i = 0; i < n; ++i) {
            if (i == 0 || natural[size_t(i)] != natural[size_t(i - 1)]) ++chars;   // both bytes share an end
            EXPECT_EQ(spaced[size_t(i)], natural[size_t(i)] + chars * c.extra) << c.text << " " << i;
        }
        EXPECT_EQ(size.cx, plain.cx + chars * c.extra) << c.text;
        EXPECT_EQ(fit, std::strlen(c.text) == 3 ? 1 : 2) << c.text;   // the first character
        EXPECT_EQ(s.Width(c.text), size.cx) << c.text;
        RECT r{0, 0, 0, 0};
        DrawText(s.dc, c.text, n, &r, DT_CALCRECT | DT_SINGLELINE);
        EXPECT_EQ(r.Right, size.cx) << c.text;
        Integer w = 0;
        GetCharWidth32(s.dc, Byte(c.text[0]), Byte(c.text[0]), &w);   // a character's own width
        if (c.charset == ANSI_CHARSET) {
            EXPECT_EQ(w, natural[0]) << c.text;
        }
    }
    // As GDI measures it: three characters of 18 pixels, each followed by 20.
    TextSurface mono(400, 60, "Courier New", -30);
    SetTextCharacterExtra(mono.dc, 20);
    EXPECT_EQ(mono.Width("lll"), 114);

    // Drawn: each character starts at its cell, and right-aligned text ends with the
    // extra after its last character at the reference point.
    SetTextAlign(mono.dc, TA_LEFT | TA_TOP);
    TextOut(mono.dc, 10, 10, "lll", 3);
    Picture left = Snapshot(mono.dc);
    for (Integer k = 0; k < 3; ++k) {
        bool inked = false;
        for (Integer y = 0; y < 60; ++y)
            for (Integer x = 10 + k * 38 + 18; x < 10 + (k + 1) * 38; ++x) EXPECT_EQ(left.At(x, y) & 0xFFFFFF, 0xFFFFFFu) << x;
        for (Integer y = 0; y < 60; ++y)
            for (Integer x = 10 + k * 38; x < 10 + k * 38 + 18; ++x) inked = inked || (left.At(x, y) & 0xFFFFFF) != 0xFFFFFF;
        EXPECT_TRUE(inked) << k;
    }
    TextSurface right(400, 60, "Courier New", -30);
    SetTextCharacterExtra(right.dc, 20);
    SetTextAlign(right.dc, TA_RIGHT | TA_TOP);
    TextOut(right.dc, 300, 10, "lll", 3);
    TRect ink = right.Ink();
    EXPECT_LE(ink.Right, 300 - 20);
    EXPECT_GE(ink.Left, 300 - 114);
}

// Underline and strike-out run across the whole run drawn with advances (and with
// character extra), the gaps between characters included, on paper as on screen.
TEST(GfxText, LinesCoverTheWholeRunDrawnWithAdvances)
{
    const Integer dx[3] = {30, 60, 30};
    struct Case { BYTE underline, strike; Integer extra; const Integer* dx; Integer width; };
    const Case cases[] = {{1, 0, 0, dx, 120}, {0, 1, 0, dx, 120}, {1, 1, 0, dx, 120}, {1, 0, 15, nullptr, -1}};
    for (const Case& c : cases) {
        TextSurface s(200, 60);
        HFONT lined = CreateFont(-20, 0, 0, 0, FW_NORMAL, 0, c.underline, c.strike, 0, 0, 0, 0, 0, "Arial");
        HGDIOBJ old = SelectObject(s.dc, lined);
        SetTextCharacterExtra(s.dc, c.extra);
        Integer width = c.width >= 0 ? c.width : s.Width("a b");
        TEXTMETRIC tm;
        GetTextMetrics(s.dc, &tm);
        ExtTextOut(s.dc, 10, 10, 0, nullptr, "a b", 3, c.dx);
        Picture p = Snapshot(s.dc);
        // Column 45 lies in the blank's gap: only the lines reach it.
        std::vector<Integer> rows = InkRowsAt(p, 45);
        ASSERT_FALSE(rows.empty());
        bool below = false, above = false;
        for (Integer y : rows) {
            (y >= 10 + tm.tmAscent ? below : above) = true;
            EXPECT_EQ(InkRuns(p, y), (std::vector<std::pair<Integer, Integer>>{{10, 10 + width}})) << y;
        }
        EXPECT_EQ(below, c.underline != 0);
        EXPECT_EQ(above, c.strike != 0);
        SelectObject(s.dc, old);
        DeleteObject(lined);
    }
}

// A run drawn with an advance array puts each character where its advances say: the
// same picture as every character drawn on its own at that place, for Latin, Chinese and
// mixed text, narrow and wide.
TEST(GfxText, RunGlyphsSitAtTheirAdvances)
{
    struct Case { const char* face; BYTE charset; const char* ansi; const WideChar* wide; };
    const Case cases[] = {
        {"Arial", ANSI_CHARSET, "Total 12.50", u"Total 12.50"},
        {"宋体", GB2312_CHARSET, "合计金额", u"合计金额"},
        {"宋体", GB2312_CHARSET, "合计 Total:中a", u"合计 Total:中a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ansi);
        for (bool wide : {false, true}) {
            TextSurface run(400, 40, c.face, -16, 0, c.charset), single(400, 40, c.face, -16, 0, c.charset);
            const Integer n = Integer(std::strlen(c.ansi));
            // Each character's natural width, then 2 to 4 pixels more; a double-byte
            // character's advance goes to its first byte (narrow) or its one unit (wide).
            std::vector<Integer> ends(static_cast<size_t>(n));
            SIZE size;
            ASSERT_TRUE(GetTextExtentExPoint(run.dc, c.ansi, n, 10000, nullptr, ends.data(), &size));
            std::vector<Integer> narrow(size_t(n), 0), units;
            std::vector<std::string> chars;
            Integer x = 10, previous = 0;
            std::vector<Integer> starts;
            for (Integer i = 0; i < n;) {
                const Integer len = (Byte(c.ansi[i]) >= 0x81 && i + 1 < n) ? 2 : 1;
                const Integer advance = ends[size_t(i + len - 1)] - previous + 2 + Integer(chars.size() % 3);
                previous = ends[size_t(i + len - 1)];
                narrow[size_t(i)] = advance;
                units.push_back(advance);
                chars.push_back(std::string(c.ansi + i, size_t(len)));
                starts.push_back(x);
                x += advance;
                i += len;
            }
            if (wide)
                ExtTextOutW(run.dc, 10, 5, 0, nullptr, c.wide, Integer(units.size()), units.data());
            else
                ExtTextOut(run.dc, 10, 5, 0, nullptr, c.ansi, n, narrow.data());
            for (size_t k = 0; k < chars.size(); ++k)
                TextOut(single.dc, starts[k], 5, chars[k].data(), Integer(chars[k].size()));
            EXPECT_EQ(Snapshot(run.dc).px, Snapshot(single.dc).px) << (wide ? "wide" : "narrow");
            EXPECT_FALSE(IsRectEmpty(run.Ink()));
        }
    }
}

// Texts drawn once are kept shaped for the next time: the same text drawn again, in any
// order with others, draws as it did the first time, and every way of drawing it (size,
// weight, smoothing, advances, underline) keeps its own picture.
TEST(GfxText, ATextDrawnAgainDrawsAsItDidInEveryVariant)
{
    // Mixed with Chinese, and Latin alone (shaped without a layout where placed at
    // advances).
    for (const WideChar* text : {u"Total 12.50 合计!", u"Total 12.50 ok!"}) {
        SCOPED_TRACE(WideToUtf8(text));
        const UINT n = 15;
        const Integer spread[n] = {11, 10, 9, 10, 6, 6, 12, 12, 10, 12, 12, 6, 18, 18, 6};
        struct Variant { Integer height; Integer weight; BYTE quality; BYTE underline; bool advances; };
        const Variant variants[] = {
            {-16, FW_NORMAL, 0, 0, false},
            {-16, FW_BOLD, 0, 0, false},
            {-20, FW_NORMAL, 0, 0, false},
            {-16, FW_NORMAL, NONANTIALIASED_QUALITY, 0, false},
            {-16, FW_NORMAL, 0, 0, true},
            {-16, FW_BOLD, 0, 0, true},
            {-16, FW_NORMAL, NONANTIALIASED_QUALITY, 0, true},
            {-16, FW_NORMAL, 0, 1, false},
            {-16, FW_NORMAL, 0, 1, true},
        };
        constexpr size_t kVariants = sizeof variants / sizeof variants[0];
        auto draw = [&](const Variant& v) {
            TextSurface s(260, 40);
            HFONT font = CreateFont(v.height, 0, 0, 0, v.weight, 0, v.underline, 0, ANSI_CHARSET, 0, 0, v.quality, 0,
                                    "Arial");
            HGDIOBJ old = SelectObject(s.dc, font);
            ExtTextOutW(s.dc, 5, 5, 0, nullptr, text, n, v.advances ? spread : nullptr);
            std::vector<uint32_t> px = Snapshot(s.dc).px;
            SelectObject(s.dc, old);
            DeleteObject(font);
            return px;
        };
        std::vector<std::vector<uint32_t>> first;
        for (const Variant& v : variants) first.push_back(draw(v));
        for (size_t i = 0; i < kVariants; ++i)
            for (size_t j = i + 1; j < kVariants; ++j) EXPECT_NE(first[i], first[j]) << i << " and " << j;
        for (size_t i = kVariants; i-- > 0;) EXPECT_EQ(draw(variants[i]), first[i]) << i;
        // Drawn again at other advances, then at the first ones.
        const Integer wider[n] = {14, 12, 12, 12, 8, 8, 14, 14, 12, 14, 14, 8, 20, 20, 8};
        TextSurface s(260, 40);
        ExtTextOutW(s.dc, 5, 5, 0, nullptr, text, n, wider);
        EXPECT_NE(Snapshot(s.dc).px, first[4]);
        EXPECT_EQ(draw(variants[4]), first[4]);
    }
}

// GetTextFace names the face that draws, as the substitution of faces chose it.
TEST(GfxText, TextFaceIsTheFaceDrawing)
{
    struct Case { const char* face; BYTE charset; const char* drawing; bool fixedPitch; };
    const Case cases[] = {
        {"Arial", ANSI_CHARSET, "Liberation Sans", false},
        {"Courier New", ANSI_CHARSET, "Liberation Mono", true},
        {"Courier New", GB2312_CHARSET, "WenQuanYi Micro Hei", false},   // the Chinese face draws
        {"宋体", GB2312_CHARSET, "WenQuanYi Micro Hei", false},
    };
    for (const Case& c : cases) {
        TextSurface s(10, 10, c.face, -12, 0, c.charset);
        char face[LF_FACESIZE];
        EXPECT_EQ(GetTextFace(s.dc, LF_FACESIZE, face), Integer(std::strlen(c.drawing)));
        EXPECT_STREQ(face, c.drawing);
        TEXTMETRIC tm;
        GetTextMetrics(s.dc, &tm);
        EXPECT_EQ((tm.tmPitchAndFamily & TMPF_FIXED_PITCH) == 0, c.fixedPitch) << c.face;
    }
}

// Wide text measures and draws as the same text in code page 936 does, with the
// advances and extents per UTF-16 unit; characters code page 936 lacks still draw.
TEST(GfxText, WideTextSharesTheNarrowPath)
{
    TextSurface narrow(300, 40, "宋体", -16, 0, GB2312_CHARSET), wide(300, 40, "宋体", -16, 0, GB2312_CHARSET);
    for (HDC dc : {narrow.dc, wide.dc}) SetTextCharacterExtra(dc, 3);
    const char* ansi = "合计 Total";
    const WideChar* utf16 = u"合计 Total";
    Integer ansiDx[10], wideDx[8], ansiFit = 0, wideFit = 0;
    SIZE a, w;
    ASSERT_TRUE(GetTextExtentExPoint(narrow.dc, ansi, 10, 60, &ansiFit, ansiDx, &a));
    ASSERT_TRUE(GetTextExtentExPointW(wide.dc, utf16, 8, 60, &wideFit, wideDx, &w));
    EXPECT_EQ(a.cx, w.cx);
    EXPECT_EQ(a.cy, w.cy);
    EXPECT_EQ(wideDx[0], ansiDx[1]);
    EXPECT_EQ(wideDx[7], ansiDx[9]);
    EXPECT_EQ(wideFit + 2, ansiFit);   // two double-byte characters are one unit each
    const Integer advances[10] = {10, 10, 10, 10, 5, 8, 8, 8, 8, 8};
    const Integer wideAdvances[8] = {20, 20, 5, 8, 8, 8, 8, 8};
    ExtTextOut(narrow.dc, 5, 5, 0, nullptr, ansi, 10, advances);
    ExtTextOutW(wide.dc, 5, 5, 0, nullptr, utf16, 8, wideAdvances);
    EXPECT_EQ(Snapshot(narrow.dc).px, Snapshot(wide.dc).px);
    RECT rn{0, 20, 300, 40}, rw{0, 20, 300, 40};
    EXPECT_EQ(DrawText(narrow.dc, ansi, -1, &rn, DT_CENTER | DT_SINGLELINE),
              DrawTextW(wide.dc, utf16, -1, &rw, DT_CENTER | DT_SINGLELINE));
    EXPECT_EQ(Snapshot(narrow.dc).px, Snapshot(wide.dc).px);

    // A character outside code page 936 (the euro sign) has a width and ink.
    TextSurface euro(60, 30, "Arial", -16);
    SIZE e;
    ASSERT_TRUE(GetTextExtentExPointW(euro.dc, u"\u20AC", 1, 100, nullptr, nullptr, &e));
    EXPECT_GT(e.cx, 5);
    ExtTextOutW(euro.dc, 2, 2, 0, nullptr, u"\u20AC", 1, nullptr);
    EXPECT_FALSE(IsRectEmpty(euro.Ink()));
    // Wide DrawText breaks lines between Chinese characters as the narrow one does.
    RECT box{0, 0, 40, 200};
    TextSurface lines(60, 200, "宋体", -16, 0, GB2312_CHARSET);
    Integer h1 = DrawTextW(lines.dc, u"合计合计合计", -1, &box, DT_WORDBREAK | DT_CALCRECT);
    RECT box2{0, 0, 40, 200};
    Integer h2 = DrawText(lines.dc, "合计合计合计", -1, &box2, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_EQ(h1, h2);
    EXPECT_GT(h1, 16);
}

// A surrogate pair is one character of two units, both ending where it ends; a lone
// surrogate is one character measured as its replacement "?".
TEST(GfxText, WideTextMeasuresPairsAsOneCharacterAndLoneSurrogatesAsQuestionMarks)
{
    TextSurface s(10, 10, "Arial", -16);
    auto extent = [&](std::u16string_view text) {
        SIZE size{};
        EXPECT_TRUE(GetTextExtentExPointW(s.dc, text.data(), Integer(text.size()), 0, nullptr, nullptr, &size));
        return Integer(size.cx);
    };
    const std::u16string_view text = u"a\U00020000b\xD800" u"c\xDC00";
    std::vector<Integer> ends(text.size());
    SIZE size{};
    Integer fit = 0;
    ASSERT_TRUE(GetTextExtentExPointW(s.dc, text.data(), Integer(text.size()), extent(u"a") + 1, &fit, ends.data(),
                                      &size));
    const Integer a = extent(u"a"), pair = extent(u"\U00020000"), b = extent(u"b"), q = extent(u"?"),
                  c = extent(u"c");
    EXPECT_GT(pair, 0);
    EXPECT_EQ(ends, (std::vector<Integer>{a, a + pair, a + pair, a + pair + b, a + pair + b + q,
                                          a + pair + b + q + c, a + pair + b + q + c + q}));
    EXPECT_EQ(size.cx, ends.back());
    EXPECT_EQ(fit, 1);
    EXPECT_EQ(extent(u"a\U00020000"), a + pair);
}

// Every face the system's forms and reports name draws with a fixed installed file;
// any other name goes to the one fallback face, never to whatever a machine has.
TEST(GfxText, EveryNamedFaceDrawsWithItsFixedFile)
{
    const char* sans = "LiberationSans-Regular.ttf";
    const char* serif = "LiberationSerif-Regular.ttf";
    const char* mono = "LiberationMono-Regular.ttf";
    const char* dialog = "DejaVuSans.ttf";
    const char* dialogMono = "DejaVuSansMono.ttf";
    const char* chinese = "wqy-microhei.ttc";
    struct Case { const char* face; const char* file; };
    const Case cases[] = {
        {"Arial", sans}, {"Helvetica", sans}, {"Arial Narrow", "LiberationSansNarrow-Regular.ttf"},
        {"Tahoma", dialog}, {"Verdana", dialog}, {"Microsoft Sans Serif", dialog}, {"Segoe UI", dialog},
        {"MS Shell Dlg", dialog}, {"MS Shell Dlg 2", dialog}, {"Times New Roman", serif}, {"Times", serif},
        {"Georgia", serif}, {"Courier New", mono}, {"Courier", mono}, {"Lucida Console", dialogMono},
        {"Consolas", dialogMono}, {"MS Sans Serif", dialog}, {"MS Serif", serif}, {"System", dialog},
        {"Small Fonts", dialog}, {"Terminal", dialogMono}, {"Fixedsys", dialogMono}, {"Marlett", dialog},
        {"Symbol", serif}, {"Wingdings", dialog}, {"宋体", chinese}, {"新宋体", chinese}, {"SimSun", chinese},
        {"NSimSun", chinese}, {"黑体", chinese}, {"SimHei", chinese}, {"楷体", chinese}, {"楷体_GB2312", chinese},
        {"KaiTi", chinese}, {"仿宋", chinese}, {"仿宋_GB2312", chinese}, {"FangSong", chinese}, {"隶书", chinese},
        {"幼圆", chinese}, {"微软雅黑", chinese}, {"Microsoft YaHei", chinese}, {"细明体", chinese},
        {"新细明体", chinese}, {"MingLiU", chinese}, {"PMingLiU", chinese},
        // Names no table holds, in any letter case of a known one or not at all.
        {"ARIAL", sans}, {"Comic Sans MS", chinese}, {"No Such Face", chinese}, {"Noto Sans", chinese},
    };
    auto fileOf = [](const char* face, BYTE charset, Integer weight, const std::string& text) {
        LOGFONT lf;
        lf.lfHeight = -16;
        lf.lfWeight = weight;
        lf.lfCharSet = charset;
        std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
        std::string file = plat::FontFileFor(lf, text);
        return file.substr(file.find_last_of('/') + 1);
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fileOf(c.face, ANSI_CHARSET, FW_NORMAL, "Ag"), c.file) << c.face;
        // Chinese characters come from the Chinese face whatever the face named.
        EXPECT_EQ(fileOf(c.face, ANSI_CHARSET, FW_NORMAL, "\xe5\x90\x88"), chinese) << c.face;
    }
    EXPECT_EQ(fileOf("Arial", ANSI_CHARSET, FW_BOLD, "Ag"), "LiberationSans-Bold.ttf");
    EXPECT_EQ(fileOf("Courier New", GB2312_CHARSET, FW_NORMAL, "Ag"), chinese);
}

// The widths a font remembers of the characters it measured belong to that font alone:
// measured in turn in faces and sizes, each text keeps the width it had the first time,
// and a larger size is wider.
TEST(GfxText, RememberedCharacterWidthsStayWithTheirFont)
{
    struct Case { const char* face; Integer height; };
    const Case fonts[] = {{"Arial", -12}, {"Arial", -30}, {"Courier New", -12}, {"Arial", -30}, {"Arial", -12}};
    const char* texts[] = {"W", "Wi 1.5", "\xD0\x96W", "\x7F"};
    std::map<std::pair<std::string, Integer>, std::vector<Integer>> first;
    for (int round = 0; round < 2; ++round)
        for (const Case& f : fonts) {
            TextSurface s(400, 40, f.face, f.height);
            std::vector<Integer> widths;
            for (const char* t : texts) widths.push_back(s.Width(t));
            auto [at, added] = first.emplace(std::make_pair(std::string(f.face), f.height), widths);
            EXPECT_EQ(at->second, widths) << f.face << " " << f.height;
        }
    const auto& small = first[{"Arial", -12}];
    const auto& large = first[{"Arial", -30}];
    for (size_t i = 0; i < 3; ++i) EXPECT_GT(large[i], small[i]) << texts[i];
}

TEST(GfxText, TwoDCsMeasureAlikeOnlyWithTheSameFontExtraAndUnscaledUnits)
{
    const char* text = "Wil 1.5 \xD0\x96";
    auto ends = [&](HDC dc) {
        std::vector<Integer> dx(std::strlen(text));
        SIZE size{};
        GetTextExtentExPoint(dc, text, Integer(dx.size()), 0, nullptr, dx.data(), &size);
        return dx;
    };
    struct Case {
        const char* what;
        std::function<void(HDC, HFONT&)> change;   // made to the second DC
        bool alike;
    };
    const std::vector<Case> cases = {
        {"nothing", [](HDC, HFONT&) {}, true},
        {"a taller font",
         [](HDC dc, HFONT& f) { f = CreateFont(-84, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial"); SelectObject(dc, f); },
         false},
        {"a bold font",
         [](HDC dc, HFONT& f) { f = CreateFont(-83, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial"); SelectObject(dc, f); },
         false},
        {"another face",
         [](HDC dc, HFONT& f) { f = CreateFont(-83, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Courier New"); SelectObject(dc, f); },
         false},
        {"a character extra", [](HDC dc, HFONT&) { SetTextCharacterExtra(dc, 3); }, false},
        {"scaled logical units",
         [](HDC dc, HFONT&) {
             SetMapMode(dc, MM_ANISOTROPIC);
             SetWindowExtEx(dc, 2, 2, nullptr);
             SetViewportExtEx(dc, 1, 1, nullptr);
         },
         false},
    };
    for (const Case& c : cases) {
        TextSurface a(100, 20, "Arial", -83), b(100, 20, "Arial", -83);
        HFONT other = nullptr;
        c.change(b.dc, other);
        EXPECT_EQ(bool(SameTextMeasures(a.dc, b.dc)), c.alike) << c.what;
        EXPECT_EQ(bool(SameTextMeasures(b.dc, a.dc)), c.alike) << c.what;
        if (c.alike) EXPECT_EQ(ends(a.dc), ends(b.dc)) << c.what;
        else EXPECT_NE(ends(a.dc), ends(b.dc)) << c.what;
        SelectObject(b.dc, b.font);
        if (other) DeleteObject(other);
    }
    TextSurface a(100, 20, "Arial", -83), b(100, 20, "Arial", -83);
    SetTextCharacterExtra(a.dc, 3);
    SetTextCharacterExtra(b.dc, 3);
    EXPECT_TRUE(SameTextMeasures(a.dc, b.dc));
    EXPECT_EQ(ends(a.dc), ends(b.dc));
    TextSurface one(100, 20);
    EXPECT_TRUE(SameTextMeasures(one.dc, one.dc));
    EXPECT_FALSE(SameTextMeasures(one.dc, nullptr));
}


// A line longer than the text engine lays out in one piece (a few hundred thousand
// characters, or large ones): it measures the sum of its characters' widths, kept within
// the 32-bit range, and the part of it on the surface draws as a short line of the same
// characters at the same places does, level or turned.
TEST(GfxText, ALineLongerThanTheEngineLaysOutDrawsWhereItShows)
{
    struct Case { Integer height, count, escapement; bool advances; };
    const Case cases[] = {
        {-13, 250000, 0, false}, {-13, 250000, 0, true}, {-96, 30000, 0, false},
        {-400, 10000, 0, false}, {-13, 250000, 900, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.height) + " x " + std::to_string(c.count) + " at " +
                     std::to_string(c.escapement) + (c.advances ? " with advances" : ""));
        const std::string longLine(size_t(c.count), 'W');
        TextSurface whole(400, 400, "Arial", c.height, c.escapement), tail(400, 400, "Arial", c.height, c.escapement);
        const Integer w = whole.Width("W");
        EXPECT_EQ(whole.Width(longLine.c_str()), Int64(w) * c.count);
        // Drawn right-aligned from the middle: only the line's last characters show, as
        // the last characters alone drawn there at the same advances.
        const Integer advance = c.advances ? w + 1 : w;
        const std::vector<Integer> dx(size_t(c.count), advance);
        SetTextAlign(whole.dc, TA_RIGHT | TA_BASELINE);
        ExtTextOut(whole.dc, 200, 200, 0, nullptr, longLine.data(), UINT(c.count), c.advances ? dx.data() : nullptr);
        const Integer shown = 400 / w + 2;
        SetTextAlign(tail.dc, TA_RIGHT | TA_BASELINE);
        ExtTextOut(tail.dc, 200, 200, 0, nullptr, longLine.data(), UINT(shown), dx.data());
        EXPECT_FALSE(IsRectEmpty(whole.Ink()));
        EXPECT_EQ(Snapshot(whole.dc).px, Snapshot(tail.dc).px);
    }
    // Wider than the 32-bit range: the width stops at its largest value.
    TextSurface vast(40, 40, "Arial", -32767);
    const std::string line(100000, 'W');
    EXPECT_EQ(vast.Width(line.c_str()), INT32_MAX);
    TextOut(vast.dc, 0, 0, line.data(), Integer(line.size()));
}
