// Text output and metrics through pango/cairo: logical fonts mapped to installed faces
// through one substitution table, one fixed rendering setting (hinted, grey-scale
// anti-aliasing) so pictures are reproducible, and code page 936 text converted to
// UTF-8 at this edge.
#include "platform/gfx/DeviceContext.h"

#include "platform/core/CodePage.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>

namespace plat {

namespace {

constexpr const char* kChineseFamily = "WenQuanYi Micro Hei";

bool SameFace(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b) {
        char x = *a, y = *b;
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return *a == *b;
}

struct Substitute {
    const char* face;   // code page 936 bytes
    const char* family;
};

const Substitute kSubstitutes[] = {
    {"Arial", "Liberation Sans"},
    {"Helvetica", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Times", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
    {"Courier", "Liberation Mono"},
    {"Tahoma", "DejaVu Sans"},
    {"Verdana", "DejaVu Sans"},
    {"MS Sans Serif", "DejaVu Sans"},
    {"MS Shell Dlg", "DejaVu Sans"},
    {"MS Shell Dlg 2", "DejaVu Sans"},
    {"System", "DejaVu Sans"},
    {"宋体", kChineseFamily},
    {"新宋体", kChineseFamily},
    {"SimSun", kChineseFamily},
    {"NSimSun", kChineseFamily},
    {"黑体", kChineseFamily},
    {"SimHei", kChineseFamily},
    {"楷体_GB2312", kChineseFamily},
    {"仿宋_GB2312", kChineseFamily},
    {"微软雅黑", kChineseFamily},
    {"Microsoft YaHei", kChineseFamily},
};

// The installed family a logical font draws with; Chinese glyphs always come from the
// Chinese face listed after it.
std::string FamilyFor(const LOGFONT& lf)
{
    if (lf.lfCharSet == GB2312_CHARSET) return kChineseFamily;
    for (const Substitute& s : kSubstitutes)
        if (SameFace(lf.lfFaceName, s.face)) return s.family;
    if (lf.lfFaceName[0]) return AnsiToUtf8(lf.lfFaceName);
    if ((lf.lfPitchAndFamily & 3) == FIXED_PITCH || (lf.lfPitchAndFamily & 0xF0) == FF_MODERN)
        return "Liberation Mono";
    if ((lf.lfPitchAndFamily & 0xF0) == FF_ROMAN) return "Liberation Serif";
    return kChineseFamily;
}

struct Engine {
    PangoFontMap* map = nullptr;
    PangoContext* smooth = nullptr;   // grey-scale anti-aliasing
    PangoContext* sharp = nullptr;    // no anti-aliasing: monochrome surfaces, quality 3
    PangoContext* rtl = nullptr;      // right-to-left reading order

    PangoContext* Make(cairo_antialias_t aa)
    {
        PangoContext* ctx = pango_font_map_create_context(map);
        cairo_font_options_t* fo = cairo_font_options_create();
        cairo_font_options_set_antialias(fo, aa);
        cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_FULL);
        cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_ON);
        cairo_font_options_set_subpixel_order(fo, CAIRO_SUBPIXEL_ORDER_DEFAULT);
        pango_cairo_context_set_font_options(ctx, fo);
        cairo_font_options_destroy(fo);
        pango_cairo_context_set_resolution(ctx, 96);
        pango_context_set_language(ctx, pango_language_from_string("zh-cn"));
        pango_context_set_round_glyph_positions(ctx, TRUE);
        return ctx;
    }

    Engine()
    {
        // The system's font folder only, without the user's or the system's fontconfig
        // rules, so that the same faces and rendering are chosen everywhere. Faces
        // without a bold or italic style get synthetic ones.
        static const char kConfig[] =
            "<?xml version=\"1.0\"?><fontconfig><dir>/usr/share/fonts</dir>"
            "<cachedir>/var/cache/fontconfig</cachedir><cachedir prefix=\"xdg\">fontconfig</cachedir>"
            "<match target=\"font\"><edit name=\"embeddedbitmap\" mode=\"assign\"><bool>false</bool></edit></match>"
            "<match target=\"font\">"
            "<test name=\"weight\" compare=\"less_eq\"><const>medium</const></test>"
            "<test target=\"pattern\" name=\"weight\" compare=\"more_eq\"><const>bold</const></test>"
            "<edit name=\"embolden\" mode=\"assign\"><bool>true</bool></edit>"
            "<edit name=\"weight\" mode=\"assign\"><const>bold</const></edit></match>"
            "<match target=\"font\">"
            "<test name=\"slant\"><const>roman</const></test>"
            "<test target=\"pattern\" name=\"slant\" compare=\"not_eq\"><const>roman</const></test>"
            "<edit name=\"matrix\" mode=\"assign\"><times><name>matrix</name>"
            "<matrix><double>1</double><double>0.2</double><double>0</double><double>1</double></matrix>"
            "</times></edit>"
            "<edit name=\"slant\" mode=\"assign\"><const>oblique</const></edit></match>"
            "</fontconfig>";
        FcConfig* config = FcConfigCreate();
        FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kConfig), FcTrue);
        FcConfigBuildFonts(config);
        FcConfigSetCurrent(config);
        FcConfigDestroy(config);
        map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
        smooth = Make(CAIRO_ANTIALIAS_GRAY);
        sharp = Make(CAIRO_ANTIALIAS_NONE);
        rtl = Make(CAIRO_ANTIALIAS_GRAY);
        pango_context_set_base_dir(rtl, PANGO_DIRECTION_RTL);
    }

    ~Engine()
    {
        g_object_unref(smooth);
        g_object_unref(sharp);
        g_object_unref(rtl);
        pango_fc_font_map_shutdown(PANGO_FC_FONT_MAP(map));
        g_object_unref(map);
    }
};

// Created on first use, released by StopTextEngine.
std::unique_ptr<Engine>& EngineSlot()
{
    static std::unique_ptr<Engine> engine;
    return engine;
}

Engine& Fonts()
{
    auto& e = EngineSlot();
    if (!e) e = std::make_unique<Engine>();
    return *e;
}

// A realized logical font: pango description and the Windows metrics.
struct FontInfo {
    PangoFontDescription* desc = nullptr;
    TEXTMETRIC tm;
    double scaleX = 1.0;       // lfWidth given: horizontal scaling
    bool aa = true;
};

void ReadMetrics(PangoFontDescription* desc, Integer& ascent, Integer& descent, Integer& lineHeight,
                 Integer& avgWidth)
{
    PangoContext* ctx = Fonts().smooth;
    PangoFont* font = pango_context_load_font(ctx, desc);
    PangoFontMetrics* m = pango_font_get_metrics(font, pango_context_get_language(ctx));
    ascent = PANGO_PIXELS_CEIL(pango_font_metrics_get_ascent(m));
    descent = PANGO_PIXELS_CEIL(pango_font_metrics_get_descent(m));
    lineHeight = PANGO_PIXELS(pango_font_metrics_get_height(m));
    avgWidth = PANGO_PIXELS(pango_font_metrics_get_approximate_char_width(m));
    pango_font_metrics_unref(m);
    g_object_unref(font);
}

Integer MeasureUtf8(const FontInfo& fi, const std::string& s);

std::map<std::string, FontInfo>& FontCache()
{
    static std::map<std::string, FontInfo> cache;
    return cache;
}

const FontInfo& Realize(const LOGFONT& lf)
{
    auto& cache = FontCache();
    std::string key(reinterpret_cast<const char*>(&lf), sizeof lf);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;

    FontInfo fi;
    std::string family = FamilyFor(lf);
    std::string families = family == kChineseFamily ? family : family + "," + kChineseFamily;
    fi.desc = pango_font_description_new();
    pango_font_description_set_family(fi.desc, families.c_str());
    Integer weight = lf.lfWeight == 0 ? FW_NORMAL : Max(100, Min(1000, Integer(lf.lfWeight)));
    pango_font_description_set_weight(fi.desc, PangoWeight(weight));
    pango_font_description_set_style(fi.desc, lf.lfItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    fi.aa = lf.lfQuality != NONANTIALIASED_QUALITY;

    Integer asc = 0, desc = 0, line = 0, avg = 0;
    double em;
    if (lf.lfHeight < 0) em = -double(lf.lfHeight);
    else if (lf.lfHeight > 0) {
        // A positive height is the cell height: find the em size giving that cell.
        pango_font_description_set_absolute_size(fi.desc, 100.0 * PANGO_SCALE);
        ReadMetrics(fi.desc, asc, desc, line, avg);
        em = double(lf.lfHeight) * 100.0 / Max(asc + desc, 1);
        em = std::floor(em + 0.5);
    } else em = 12;
    pango_font_description_set_absolute_size(fi.desc, em * PANGO_SCALE);
    ReadMetrics(fi.desc, asc, desc, line, avg);
    if (lf.lfHeight > 0 && asc + desc != lf.lfHeight) {
        // Keep the cell height exactly as asked: the difference goes to the descent.
        desc = Max(0, Integer(lf.lfHeight) - asc);
    }
    TEXTMETRIC& tm = fi.tm;
    tm.tmAscent = asc;
    tm.tmDescent = desc;
    tm.tmHeight = asc + desc;
    tm.tmInternalLeading = Max(0, tm.tmHeight - Integer(em));
    tm.tmExternalLeading = Max(0, line - tm.tmHeight);
    tm.tmWeight = weight;
    tm.tmItalic = lf.lfItalic ? 1 : 0;
    tm.tmUnderlined = lf.lfUnderline ? 1 : 0;
    tm.tmStruckOut = lf.lfStrikeOut ? 1 : 0;
    tm.tmCharSet = lf.lfCharSet == DEFAULT_CHARSET ? GB2312_CHARSET : lf.lfCharSet;
    bool fixed = family == "Liberation Mono" || family == "DejaVu Sans Mono";
    tm.tmPitchAndFamily = BYTE((fixed ? 0 : TMPF_FIXED_PITCH) | TMPF_VECTOR | TMPF_TRUETYPE |
                               (lf.lfPitchAndFamily & 0xF0));
    tm.tmDigitizedAspectX = tm.tmDigitizedAspectY = 96;
    if (lf.lfWidth > 0 && avg > 0) fi.scaleX = double(lf.lfWidth) / avg;
    auto [pos, inserted] = cache.emplace(key, fi);
    FontInfo& stored = pos->second;
    stored.tm.tmAveCharWidth = Integer(std::lround(avg * stored.scaleX));
    if (family == kChineseFamily) stored.tm.tmAveCharWidth = Max(1, Integer(std::lround(em / 2 * stored.scaleX)));
    Integer maxW = 0;
    for (const char* probe : {"W", "M", "@", "\xe4\xb8\xad"})
        maxW = Max(maxW, MeasureUtf8(stored, probe));
    stored.tm.tmMaxCharWidth = maxW;
    return stored;
}

PangoLayout* MakeLayout(const FontInfo& fi, const LOGFONT& lf, const std::string& utf8, bool aa,
                        Integer charExtra, Integer ulFrom = -1, Integer ulTo = -1, bool rtl = false)
{
    PangoLayout* layout = pango_layout_new(rtl ? Fonts().rtl : aa ? Fonts().smooth : Fonts().sharp);
    pango_layout_set_font_description(layout, fi.desc);
    pango_layout_set_text(layout, utf8.data(), Integer(utf8.size()));
    pango_layout_set_single_paragraph_mode(layout, TRUE);
    PangoAttrList* attrs = pango_attr_list_new();
    // Characters keep their own advance widths, as GDI places them: no pair kerning and
    // no ligatures, so a string measures the sum of its characters' widths.
    pango_attr_list_insert(attrs, pango_attr_font_features_new("kern 0, liga 0, clig 0"));
    if (lf.lfUnderline) pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (lf.lfStrikeOut) pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
    if (charExtra) pango_attr_list_insert(attrs, pango_attr_letter_spacing_new(charExtra * PANGO_SCALE));
    if (ulFrom >= 0 && ulTo > ulFrom) {
        PangoAttribute* u = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
        u->start_index = guint(ulFrom);
        u->end_index = guint(ulTo);
        pango_attr_list_insert(attrs, u);
    }
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);
    return layout;
}

Integer MeasureUtf8(const FontInfo& fi, const std::string& s)
{
    if (s.empty()) return 0;
    static const LOGFONT plain;
    PangoLayout* layout = MakeLayout(fi, plain, s, true, 0);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    g_object_unref(layout);
    return Integer(std::lround(PANGO_PIXELS(logical.width) * fi.scaleX));
}

// Code page 936 text split into characters (a double-byte character never split),
// with the UTF-8 text and where each character starts in both.
struct Chars {
    std::string utf8;
    std::vector<Integer> ansiStart, ansiLen, utf8Start;
};

Chars SplitChars(const char* text, size_t n)
{
    Chars c;
    size_t i = 0;
    while (i < n) {
        size_t len = (IsDBCSLeadByte(Byte(text[i])) && i + 1 < n) ? 2 : 1;
        c.ansiStart.push_back(Integer(i));
        c.ansiLen.push_back(Integer(len));
        c.utf8Start.push_back(Integer(c.utf8.size()));
        c.utf8 += AnsiToUtf8(String(text + i, len));
        i += len;
    }
    return c;
}

// The end of each character along the line, in pixels.
std::vector<Integer> CharEnds(const FontInfo& fi, const LOGFONT& lf, const Chars& c, Integer charExtra)
{
    std::vector<Integer> ends;
    if (c.utf8.empty()) return ends;
    PangoLayout* layout = MakeLayout(fi, lf, c.utf8, true, charExtra);
    for (size_t k = 0; k < c.utf8Start.size(); ++k) {
        PangoRectangle pos;
        pango_layout_index_to_pos(layout, c.utf8Start[k], &pos);
        Integer x = PANGO_PIXELS(Max(pos.x, pos.x + pos.width));
        ends.push_back(Integer(std::lround(x * fi.scaleX)));
    }
    g_object_unref(layout);
    for (size_t k = 1; k < ends.size(); ++k) ends[k] = Max(ends[k], ends[k - 1]);
    return ends;
}

} // namespace

void StopTextEngine()
{
    for (auto& [key, fi] : FontCache()) pango_font_description_free(fi.desc);
    FontCache().clear();
    EngineSlot().reset();
    // fontconfig and cairo's static data stay up: pango may still be using them from its
    // own thread, and tearing them down under that thread aborts the process.
}

void PaintTextRun(cairo_t* cr, const TextRun& run, bool antialias)
{
    const LOGFONT& lf = run.font->lf;
    const FontInfo& fi = Realize(lf);
    cairo_save(cr);
    if (run.fillRect) {
        const TRect& r = *run.fillRect;
        cairo_set_source_rgb(cr, GetRValue(run.fillColor) / 255.0, GetGValue(run.fillColor) / 255.0,
                             GetBValue(run.fillColor) / 255.0);
        cairo_rectangle(cr, r.Left, r.Top, r.Width(), r.Height());
        cairo_fill(cr);
    }
    if (run.clipRect) {
        const TRect& r = *run.clipRect;
        cairo_rectangle(cr, r.Left, r.Top, r.Width(), r.Height());
        cairo_clip(cr);
    }
    cairo_translate(cr, run.x, run.y);
    if (run.angle != 0) cairo_rotate(cr, -run.angle * 3.14159265358979323846 / 180.0);
    if (fi.scaleX != 1.0) cairo_scale(cr, fi.scaleX, 1.0);
    bool aa = antialias && fi.aa;
    cairo_set_antialias(cr, aa ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
    if (run.boxWidth > 0) {
        cairo_set_source_rgb(cr, GetRValue(run.boxColor) / 255.0, GetGValue(run.boxColor) / 255.0,
                             GetBValue(run.boxColor) / 255.0);
        cairo_rectangle(cr, 0, -fi.tm.tmAscent, run.boxWidth / fi.scaleX, fi.tm.tmHeight);
        cairo_fill(cr);
    }
    cairo_set_source_rgb(cr, GetRValue(run.color) / 255.0, GetGValue(run.color) / 255.0,
                         GetBValue(run.color) / 255.0);
    auto show = [&](const std::string& s, double x, Integer ulFrom, Integer ulTo) {
        PangoLayout* layout = MakeLayout(fi, lf, s, aa, run.charExtra, ulFrom, ulTo, run.rtl);
        // The layout's first baseline goes on the run's baseline.
        double baseline = double(pango_layout_get_baseline(layout)) / PANGO_SCALE;
        cairo_move_to(cr, x, -baseline);
        pango_cairo_show_layout(cr, layout);
        g_object_unref(layout);
    };
    if (run.advances.empty()) {
        show(run.utf8, 0, run.underlineFrom, run.underlineTo);
    } else {
        // Each character at its given advance.
        double x = 0;
        size_t i = 0, k = 0;
        while (i < run.utf8.size()) {
            size_t len = 1;
            unsigned char b = static_cast<unsigned char>(run.utf8[i]);
            if (b >= 0xF0) len = 4;
            else if (b >= 0xE0) len = 3;
            else if (b >= 0xC0) len = 2;
            show(run.utf8.substr(i, len), x / fi.scaleX, -1, -1);
            x += k < run.advances.size() ? run.advances[k] : 0;
            i += len;
            ++k;
        }
    }
    cairo_restore(cr);
}

} // namespace plat

using namespace plat;

namespace {

const FontInfo& FontOfDC(const DeviceContext& d) { return Realize(d.st.font->lf); }

size_t TextLength(const char* text, Integer count)
{
    if (!text) return 0;
    return count < 0 ? std::strlen(text) : size_t(count);
}

Integer Width(const DeviceContext& d, const char* text, size_t n)
{
    Chars c = SplitChars(text, n);
    const FontInfo& fi = FontOfDC(d);
    std::vector<Integer> ends = CharEnds(fi, d.st.font->lf, c, d.st.charExtra);
    return ends.empty() ? 0 : ends.back();
}

// Places a line of text at logical (x, y) under the DC's text alignment.
void OutputText(DeviceContext& d, Integer x, Integer y, const char* text, size_t n, const Integer* dx,
                const TRect* clip, const TRect* opaqueRect, bool rtl)
{
    const FontInfo& fi = FontOfDC(d);
    const LOGFONT& lf = d.st.font->lf;
    Chars c = SplitChars(text, n);
    TextRun run;
    run.font = d.st.font;
    run.utf8 = c.utf8;
    run.color = d.st.textColor & 0xFFFFFF;
    run.charExtra = d.st.charExtra;
    run.rtl = rtl;
    run.angle = lf.lfEscapement / 10.0;
    Integer width;
    if (dx) {
        width = 0;
        for (size_t k = 0; k < c.ansiStart.size(); ++k) {
            Integer adv = 0;
            for (Integer b = 0; b < c.ansiLen[k]; ++b) adv += dx[c.ansiStart[k] + b];
            run.advances.push_back(adv);
            width += adv;
        }
    } else {
        std::vector<Integer> ends = CharEnds(fi, lf, c, d.st.charExtra);
        width = ends.empty() ? 0 : ends.back();
    }
    UINT align = d.st.textAlign;
    if (align & TA_UPDATECP) {
        x = d.st.pos.X;
        y = d.st.pos.Y;
    }
    // Offsets along the text direction and across it, then rotated.
    double along = 0, across = 0;
    if ((align & TA_CENTER) == TA_CENTER) along = -width / 2.0;
    else if (align & TA_RIGHT) along = -width;
    if ((align & TA_BASELINE) == TA_BASELINE) across = 0;
    else if (align & TA_BOTTOM) across = -fi.tm.tmDescent;
    else across = fi.tm.tmAscent;
    double rad = run.angle * 3.14159265358979323846 / 180.0;
    TPoint origin = d.ToDevice(x, y);
    run.x = origin.X + along * std::cos(rad) + across * std::sin(rad);
    run.y = origin.Y - along * std::sin(rad) + across * std::cos(rad);
    if (d.st.bkMode == OPAQUE && n > 0) {
        run.boxWidth = width;
        run.boxColor = d.st.bkColor & 0xFFFFFF;
    }
    if (opaqueRect) {
        run.fillRect = *opaqueRect;
        run.fillColor = d.st.bkColor & 0xFFFFFF;
    }
    if (clip) run.clipRect = *clip;
    // The current position moves past the text (centred text leaves it in place).
    if ((align & TA_UPDATECP) && (align & TA_CENTER) != TA_CENTER) {
        if (align & TA_RIGHT) d.st.pos.X -= width;
        else d.st.pos.X += width;
    }
    if (n > 0 || opaqueRect) d.DrawTextRun(run);
}

} // namespace

BOOL TextOut(HDC dc, Integer x, Integer y, const char* text, Integer count)
{
    DeviceContext* d = DCOf(dc);
    if (!d || count < 0 || (!text && count > 0)) return false;
    d->Note("TextOut", {x, y}, String(text ? text : "", size_t(count)));
    OutputText(*d, x, y, text, size_t(count), nullptr, nullptr, nullptr, false);
    return true;
}

BOOL ExtTextOut(HDC dc, Integer x, Integer y, UINT options, const RECT* r, const char* text,
                UINT count, const Integer* dx)
{
    DeviceContext* d = DCOf(dc);
    if (!d || (!text && count > 0)) return false;
    DrawCall* call = d->Note("ExtTextOut", {x, y, Int64(options), r ? r->Left : 0, r ? r->Top : 0,
                                            r ? r->Right : 0, r ? r->Bottom : 0},
                             String(text ? text : "", count));
    if (call && dx) call->values.assign(dx, dx + count);
    std::optional<TRect> dr;
    if (r) {
        TRect q = d->ToDevice(*r);
        if (q.Left > q.Right) std::swap(q.Left, q.Right);
        if (q.Top > q.Bottom) std::swap(q.Top, q.Bottom);
        dr = q;
    }
    const TRect* clip = (options & ETO_CLIPPED) && dr ? &*dr : nullptr;
    const TRect* opaque = (options & ETO_OPAQUE) && dr ? &*dr : nullptr;
    OutputText(*d, x, y, text, count, dx, clip, opaque, (options & ETO_RTLREADING) != 0);
    return true;
}

namespace {

// Width of text with tabs expanded to the given stops (pixels from tabOrigin).
struct TabStops {
    Integer count;
    const Integer* tabs;
    Integer defaultStep;
    Integer Next(Integer x) const
    {
        if (count <= 0 || !tabs) return (x / defaultStep + 1) * defaultStep;
        if (count == 1) {
            Integer step = Max(tabs[0], 1);
            return (x / step + 1) * step;
        }
        for (Integer i = 0; i < count; ++i)
            if (tabs[i] > x) return tabs[i];
        return x + defaultStep;   // past the last stop: one space of default width
    }
};

LONG TabbedText(DeviceContext& d, Integer x, Integer y, const char* text, size_t n, Integer tabCount,
                const Integer* tabs, Integer tabOrigin, bool draw)
{
    const FontInfo& fi = FontOfDC(d);
    TabStops stops{tabCount, tabs, Max(fi.tm.tmAveCharWidth * 8, 1)};
    Integer pos = x - tabOrigin;
    size_t start = 0;
    for (size_t i = 0; i <= n; ++i) {
        if (i < n && text[i] != '\t') {
            if (IsDBCSLeadByte(Byte(text[i])) && i + 1 < n) ++i;
            continue;
        }
        Integer w = Width(d, text + start, i - start);
        if (draw && i > start) {
            UINT old = d.st.textAlign;
            d.st.textAlign = old & ~(TA_RIGHT | TA_CENTER | TA_UPDATECP);
            OutputText(d, tabOrigin + pos, y, text + start, i - start, nullptr, nullptr, nullptr, false);
            d.st.textAlign = old;
        }
        pos += w;
        if (i < n) pos = stops.Next(pos);
        start = i + 1;
    }
    Integer width = pos - (x - tabOrigin);
    return LONG((Cardinal(fi.tm.tmHeight) << 16) | (Cardinal(width) & 0xFFFF));
}

} // namespace

LONG TabbedTextOut(HDC dc, Integer x, Integer y, const char* text, Integer count, Integer tabCount,
                   const Integer* tabs, Integer tabOrigin)
{
    DeviceContext* d = DCOf(dc);
    if (!d || !text) return 0;
    size_t n = TextLength(text, count);
    DrawCall* call = d->Note("TabbedTextOut", {x, y, tabCount, tabOrigin}, String(text, n));
    if (call && tabs && tabCount > 0) call->values.assign(tabs, tabs + tabCount);
    return TabbedText(*d, x, y, text, n, tabCount, tabs, tabOrigin, true);
}

DWORD GetTabbedTextExtent(HDC dc, const char* text, Integer count, Integer tabCount, const Integer* tabs)
{
    DeviceContext* d = DCOf(dc);
    if (!d || !text) return 0;
    return DWORD(TabbedText(*d, 0, 0, text, TextLength(text, count), tabCount, tabs, 0, false));
}

BOOL GetTextExtentPoint32(HDC dc, const char* text, Integer count, SIZE* size)
{
    DeviceContext* d = DCOf(dc);
    if (!d || !size || count < 0 || (!text && count > 0)) return false;
    size->cx = count ? Width(*d, text, size_t(count)) : 0;
    size->cy = FontOfDC(*d).tm.tmHeight;
    return true;
}

BOOL GetTextExtentExPoint(HDC dc, const char* text, Integer count, Integer maxExtent, Integer* fit,
                          Integer* dx, SIZE* size)
{
    DeviceContext* d = DCOf(dc);
    if (!d || count < 0 || (!text && count > 0)) return false;
    const FontInfo& fi = FontOfDC(*d);
    Chars c = SplitChars(text ? text : "", size_t(count));
    std::vector<Integer> ends = CharEnds(fi, d->st.font->lf, c, d->st.charExtra);
    Integer fitted = 0;
    for (size_t k = 0; k < ends.size(); ++k) {
        if (ends[k] > maxExtent) break;
        fitted += c.ansiLen[k];
    }
    if (fit) *fit = fitted;
    if (dx)
        for (size_t k = 0; k < ends.size(); ++k)
            for (Integer b = 0; b < c.ansiLen[k]; ++b) dx[c.ansiStart[k] + b] = ends[k];
    if (size) {
        size->cx = ends.empty() ? 0 : ends.back();
        size->cy = fi.tm.tmHeight;
    }
    return true;
}

BOOL GetTextMetrics(HDC dc, TEXTMETRIC* tm)
{
    DeviceContext* d = DCOf(dc);
    if (!d || !tm) return false;
    *tm = FontOfDC(*d).tm;
    return true;
}

BOOL GetCharWidth32(HDC dc, UINT first, UINT last, Integer* widths)
{
    DeviceContext* d = DCOf(dc);
    if (!d || !widths || last < first) return false;
    for (UINT ch = first; ch <= last; ++ch) {
        char buf[2];
        size_t n = 0;
        if (ch > 0xFF) buf[n++] = char(ch >> 8);
        buf[n++] = char(ch & 0xFF);
        widths[ch - first] = Width(*d, buf, n);
    }
    return true;
}

Integer GetTextFace(HDC dc, Integer count, char* face)
{
    DeviceContext* d = DCOf(dc);
    if (!d) return 0;
    const LOGFONT& lf = d->st.font->lf;
    String name = lf.lfFaceName[0] ? String(lf.lfFaceName) : Utf8ToAnsi(FamilyFor(lf));
    if (!face) return Integer(name.size() + 1);
    if (count <= 0) return 0;
    size_t n = Min(name.size(), size_t(count - 1));
    std::memcpy(face, name.data(), n);
    face[n] = 0;
    return Integer(n);
}

Integer EnumFontFamiliesEx(HDC, const LOGFONT* filter, FONTENUMPROC proc, LPARAM data, DWORD)
{
    if (!proc) return 0;
    std::vector<String> names;
    for (const Substitute& s : kSubstitutes) names.push_back(s.face);
    PangoFontFamily** families = nullptr;
    int n = 0;
    pango_font_map_list_families(Fonts().map, &families, &n);
    std::vector<String> installed;
    for (int i = 0; i < n; ++i) installed.push_back(Utf8ToAnsi(pango_font_family_get_name(families[i])));
    g_free(families);
    std::sort(installed.begin(), installed.end());
    names.insert(names.end(), installed.begin(), installed.end());
    Integer result = 1;
    for (const String& name : names) {
        if (filter && filter->lfFaceName[0] && !SameFace(filter->lfFaceName, name.c_str())) continue;
        LOGFONT lf;
        std::strncpy(lf.lfFaceName, name.c_str(), LF_FACESIZE - 1);
        lf.lfHeight = -12;
        lf.lfWeight = FW_NORMAL;
        lf.lfCharSet = filter ? filter->lfCharSet : DEFAULT_CHARSET;
        lf.lfOutPrecision = OUT_TT_PRECIS;
        TEXTMETRIC tm = Realize(lf).tm;
        lf.lfPitchAndFamily = BYTE(((tm.tmPitchAndFamily & TMPF_FIXED_PITCH) ? VARIABLE_PITCH : FIXED_PITCH));
        result = proc(&lf, &tm, TRUETYPE_FONTTYPE, data);
        if (result == 0) break;
    }
    return result;
}

Integer EnumFontFamilies(HDC dc, const char* family, FONTENUMPROC proc, LPARAM data)
{
    LOGFONT lf;
    lf.lfCharSet = DEFAULT_CHARSET;
    if (family) std::strncpy(lf.lfFaceName, family, LF_FACESIZE - 1);
    return EnumFontFamiliesEx(dc, &lf, proc, data, 0);
}

// ---- DrawText -------------------------------------------------------------------------

namespace {

struct TextLine {
    String text;
    Integer underline = -1;   // byte offset of the prefixed character, -1: none
};

// Removes prefix characters: "&x" underlines x, "&&" is one '&'.
TextLine StripPrefix(const String& s, UINT format)
{
    TextLine out;
    if (format & DT_NOPREFIX) {
        out.text = s;
        return out;
    }
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '&' && i + 1 < s.size()) {
            ++i;
            if (s[i] != '&' && !(format & DT_HIDEPREFIX)) out.underline = Integer(out.text.size());
        } else if (s[i] == '&') {
            continue;
        }
        out.text += s[i];
        if (IsDBCSLeadByte(Byte(s[i])) && i + 1 < s.size()) out.text += s[++i];
    }
    return out;
}

size_t CharLen(const String& s, size_t i) { return IsDBCSLeadByte(Byte(s[i])) && i + 1 < s.size() ? 2 : 1; }

class TextLayouter {
public:
    TextLayouter(DeviceContext& d, UINT format, Integer tabLength)
        : d_(d), format_(format), fi_(FontOfDC(d)), tabLength_(tabLength) {}

    Integer Measure(const String& s) const
    {
        if (s.empty()) return 0;
        if (!(format_ & DT_EXPANDTABS) || s.find('\t') == String::npos) return Width(d_, s.data(), s.size());
        return LowWord(TabbedText(d_, 0, 0, s.data(), s.size(), 1, &tabStep_, 0, false));
    }
    void Prepare() { tabStep_ = Max(1, fi_.tm.tmAveCharWidth * tabLength_); }

    // Splits a paragraph into lines no wider than width, breaking after spaces and
    // between double-byte characters; a word wider than the line stays whole unless
    // the text is laid out as an edit control.
    std::vector<String> Wrap(const String& para, Integer width) const
    {
        std::vector<String> lines;
        // Break units: runs of non-space single-byte characters, single double-byte
        // characters, and runs of spaces.
        std::vector<String> units;
        for (size_t i = 0; i < para.size();) {
            size_t len = CharLen(para, i);
            if (len == 2) { units.push_back(para.substr(i, 2)); i += 2; continue; }
            bool space = para[i] == ' ' || para[i] == '\t';
            size_t j = i;
            while (j < para.size() && CharLen(para, j) == 1 && ((para[j] == ' ' || para[j] == '\t') == space)) ++j;
            units.push_back(para.substr(i, j - i));
            i = j;
        }
        String line;
        for (size_t u = 0; u < units.size(); ++u) {
            const String& unit = units[u];
            bool space = unit[0] == ' ' || unit[0] == '\t';
            if (line.empty() && space && !lines.empty()) continue;   // spaces after a break vanish
            String candidate = line + unit;
            if (space || Measure(candidate) <= width || line.empty()) {
                if (!space && line.empty() && Measure(unit) > width && (format_ & DT_EDITCONTROL)) {
                    // Break the long word by characters.
                    String part;
                    for (size_t i = 0; i < unit.size();) {
                        size_t len = CharLen(unit, i);
                        String next = part + unit.substr(i, len);
                        if (!part.empty() && Measure(next) > width) {
                            lines.push_back(part);
                            part.clear();
                            continue;
                        }
                        part = next;
                        i += len;
                    }
                    line = part;
                    continue;
                }
                line = candidate;
                continue;
            }
            // Trailing spaces do not count at a break.
            while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
            lines.push_back(line);
            line.clear();
            --u;   // the unit starts the next line
        }
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t') && !lines.empty()) line.pop_back();
        lines.push_back(line);
        return lines;
    }

    // The line shortened with "..." so that it fits.
    String Ellipsis(const TextLine& line, Integer width, TextLine& shown) const
    {
        const String& s = line.text;
        shown = line;
        if (Measure(s) <= width) return s;
        const String dots = "...";
        if (format_ & DT_PATH_ELLIPSIS) {
            size_t slash = s.find_last_of("\\/");
            if (slash != String::npos) {
                String tail = s.substr(slash);
                std::vector<size_t> starts;
                for (size_t i = 0; i < slash; i += CharLen(s, i)) starts.push_back(i);
                for (size_t k = starts.size(); k-- > 0;) {
                    String t = s.substr(0, starts[k]) + dots + tail;
                    if (Measure(t) <= width || k == 0) {
                        shown.underline = -1;
                        shown.text = t;
                        return t;
                    }
                }
            }
        }
        std::vector<size_t> starts;
        for (size_t i = 0; i < s.size(); i += CharLen(s, i)) starts.push_back(i);
        starts.push_back(s.size());
        for (size_t k = starts.size(); k-- > 0;) {
            size_t cut = starts[k];
            if (format_ & DT_WORD_ELLIPSIS) {
                // Only cut at the end of a word.
                if (cut < s.size() && cut > 0 && s[cut] != ' ' && s[cut - 1] != ' ' &&
                    CharLen(s, starts[k > 0 ? k - 1 : 0]) == 1 && k > 0)
                    continue;
            }
            String head = s.substr(0, cut);
            while (!head.empty() && head.back() == ' ' && (format_ & DT_WORD_ELLIPSIS)) head.pop_back();
            String t = head + dots;
            if (Measure(t) <= width || cut == 0) {
                shown.text = t;
                if (shown.underline >= Integer(cut)) shown.underline = -1;
                return t;
            }
        }
        return s;
    }

    const FontInfo& Font() const { return fi_; }

private:
    static Integer LowWord(LONG v) { return Integer(Cardinal(v) & 0xFFFF); }
    DeviceContext& d_;
    UINT format_;
    const FontInfo& fi_;
    Integer tabLength_;
    Integer tabStep_ = 8;
};

Integer DoDrawText(HDC dc, char* writable, const char* text, Integer count, RECT* r, UINT format,
                   DRAWTEXTPARAMS* params)
{
    DeviceContext* d = DCOf(dc);
    if (!d || !r || (!text && count != 0)) return 0;
    size_t n = TextLength(text, count);
    String all(text ? text : "", n);
    DrawCall* call = d->Note("DrawText", {r->Left, r->Top, r->Right, r->Bottom, Int64(format)}, all);
    if (call && params) call->values = {params->iTabLength, params->iLeftMargin, params->iRightMargin};
    Integer tabLength = 8;
    if (format & DT_TABSTOP) {
        tabLength = Integer((format >> 8) & 0xFF);
        format &= ~UINT(0xFF00);
        format |= DT_TABSTOP;
    }
    if (params && params->iTabLength > 0) tabLength = params->iTabLength;
    TextLayouter lay(*d, format, Max(tabLength, 1));
    lay.Prepare();
    const TEXTMETRIC& tm = lay.Font().tm;
    Integer lineHeight = tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
    TRect box = *r;
    if (params) {
        box.Left += params->iLeftMargin;
        box.Right -= params->iRightMargin;
    }
    Integer width = box.Width();

    // Paragraphs, then lines.
    std::vector<String> paras;
    if (format & DT_SINGLELINE) {
        String one;
        for (char c : all) one += (c == '\r' || c == '\n') ? ' ' : c;
        paras.push_back(one);
    } else {
        String cur;
        for (size_t i = 0; i < all.size(); ++i) {
            char c = all[i];
            if (c == '\r' || c == '\n') {
                paras.push_back(cur);
                cur.clear();
                if (c == '\r' && i + 1 < all.size() && all[i + 1] == '\n') ++i;
                continue;
            }
            cur += c;
            if (IsDBCSLeadByte(Byte(c)) && i + 1 < all.size()) cur += all[++i];
        }
        paras.push_back(cur);
        if (!all.empty() && (all.back() == '\n' || all.back() == '\r')) paras.pop_back();
    }
    std::vector<TextLine> lines;
    bool wrap = (format & DT_WORDBREAK) && !(format & DT_SINGLELINE);
    for (const String& p : paras) {
        TextLine stripped = StripPrefix(p, format);
        if (!wrap) {
            lines.push_back(stripped);
            continue;
        }
        // Wrap the visible text; the underlined character keeps its place.
        Integer offset = 0;
        for (const String& l : lay.Wrap(stripped.text, width)) {
            size_t at = stripped.text.find(l, size_t(offset));
            TextLine tl{l, -1};
            if (at != String::npos) {
                if (stripped.underline >= Integer(at) && stripped.underline < Integer(at + l.size()))
                    tl.underline = stripped.underline - Integer(at);
                offset = Integer(at + l.size());
            }
            lines.push_back(tl);
        }
    }
    bool ellipsis = format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS);
    std::vector<Integer> widths;
    Integer maxWidth = 0;
    for (TextLine& l : lines) {
        if (ellipsis && !(format & DT_CALCRECT)) {
            TextLine shown;
            lay.Ellipsis(l, width, shown);
            if ((format & DT_MODIFYSTRING) && writable && shown.text != l.text && lines.size() == 1) {
                std::memcpy(writable, shown.text.data(), shown.text.size());
                writable[shown.text.size()] = 0;
            }
            l = shown;
        } else if (ellipsis) {
            TextLine shown;
            lay.Ellipsis(l, width, shown);
            l = shown;
        }
        widths.push_back(lay.Measure(l.text));
        maxWidth = Max(maxWidth, widths.back());
    }
    Integer totalHeight = Integer(lines.size()) * lineHeight;
    if (all.empty()) totalHeight = 0;

    Integer top = box.Top;
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER) top = box.Top + (box.Height() - lineHeight) / 2;
        else if (format & DT_BOTTOM) top = box.Bottom - lineHeight;
    }
    if (format & DT_CALCRECT) {
        r->Right = box.Left + maxWidth + (params ? params->iRightMargin : 0);
        r->Bottom = r->Top + totalHeight;
        if (params) params->uiLengthDrawn = UINT(n);
        return totalHeight;
    }
    std::optional<TRect> clip;
    if (!(format & DT_NOCLIP)) {
        TRect q = d->ToDevice(*r);
        if (q.Left > q.Right) std::swap(q.Left, q.Right);
        if (q.Top > q.Bottom) std::swap(q.Top, q.Bottom);
        clip = q;
    }
    UINT oldAlign = d->st.textAlign;
    d->st.textAlign = TA_LEFT | TA_TOP;
    for (size_t i = 0; i < lines.size(); ++i) {
        Integer y = top + Integer(i) * lineHeight;
        if ((format & DT_EDITCONTROL) && !(format & DT_SINGLELINE) && y + lineHeight > box.Bottom && i > 0) break;
        Integer x = box.Left;
        if (format & DT_CENTER) x = box.Left + (width - widths[i]) / 2;
        else if (format & DT_RIGHT) x = box.Right - widths[i];
        const TextLine& l = lines[i];
        if (l.text.empty()) continue;
        // Tabs: draw the pieces at their stops.
        if ((format & DT_EXPANDTABS) && l.text.find('\t') != String::npos) {
            Integer step = Max(1, lay.Font().tm.tmAveCharWidth * Max(tabLength, 1));
            TabbedText(*d, x, y, l.text.data(), l.text.size(), 1, &step, x, true);
            continue;
        }
        Chars c = SplitChars(l.text.data(), l.text.size());
        TextRun run;
        run.font = d->st.font;
        run.utf8 = c.utf8;
        run.color = d->st.textColor & 0xFFFFFF;
        run.charExtra = d->st.charExtra;
        run.rtl = (format & DT_RTLREADING) != 0;
        TPoint o = d->ToDevice(x, y);
        run.x = o.X;
        run.y = o.Y + lay.Font().tm.tmAscent;
        if (d->st.bkMode == OPAQUE) {
            run.boxWidth = widths[i];
            run.boxColor = d->st.bkColor & 0xFFFFFF;
        }
        if (l.underline >= 0 && !(format & DT_HIDEPREFIX)) {
            for (size_t k = 0; k < c.ansiStart.size(); ++k)
                if (c.ansiStart[k] == l.underline) {
                    run.underlineFrom = c.utf8Start[k];
                    run.underlineTo = k + 1 < c.utf8Start.size() ? c.utf8Start[k + 1] : Integer(c.utf8.size());
                }
        }
        if (format & DT_PREFIXONLY) run.color = run.boxColor = d->st.bkColor & 0xFFFFFF;
        run.clipRect = clip;
        d->DrawTextRun(run);
    }
    d->st.textAlign = oldAlign;
    if (params) params->uiLengthDrawn = UINT(n);
    if (format & (DT_VCENTER | DT_BOTTOM)) return top - r->Top + totalHeight;
    return totalHeight;
}

} // namespace

Integer DrawText(HDC dc, const char* text, Integer count, RECT* r, UINT format)
{
    return DoDrawText(dc, nullptr, text, count, r, format, nullptr);
}

Integer DrawText(HDC dc, char* text, Integer count, RECT* r, UINT format)
{
    return DoDrawText(dc, text, text, count, r, format, nullptr);
}

Integer DrawTextEx(HDC dc, char* text, Integer count, RECT* r, UINT format, DRAWTEXTPARAMS* params)
{
    return DoDrawText(dc, text, text, count, r, format, params);
}
