// Text output and metrics through pango/cairo: logical fonts mapped to installed faces
// through one substitution table, one fixed rendering setting (hinted, grey-scale
// anti-aliasing) so pictures are reproducible, and code page 936 text converted to
// UTF-8 at this edge.
#include "platform/gfx/DeviceContext.h"

#include "platform/core/CodePage.h"
#include "platform/gfx/FontFaces.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>
#include <hb-ot.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <map>
#include <string_view>
#include <unordered_map>
#include <memory>
#include <vector>

// Memory that the font and drawing libraries keep for the life of the process (font
// configuration, caches, type registries). Tearing it down at exit is not safe while
// pango's own thread may still use it, so the leak checker (in a build with the address
// sanitizer) is told about it instead, in every program that draws text.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n"
           "leak:libpango-1.0.so\n"
           "leak:libpangoft2-1.0.so\n"
           "leak:libpangocairo-1.0.so\n"
           "leak:libcairo.so\n"
           "leak:libglib-2.0.so\n"
           "leak:libgobject-2.0.so\n"
           "leak:libharfbuzz.so\n"
           "leak:libfreetype.so\n";
}

namespace plat {

namespace {

constexpr const char* kChineseFamily = "WenQuanYi Micro Hei";
// The language text is laid out in: Chinese glyph forms wherever a face has several.
constexpr const char* kLanguage = "zh-cn";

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

constexpr const char* kSans = "Liberation Sans";
constexpr const char* kSerif = "Liberation Serif";
constexpr const char* kMono = "Liberation Mono";
constexpr const char* kDialog = "DejaVu Sans";
constexpr const char* kDialogMono = "DejaVu Sans Mono";

// Every face the system's forms and reports name, and their relatives, on the installed
// families; any other name draws with kFallbackFamily, so a picture never depends on
// what else a machine has installed.
const Substitute kSubstitutes[] = {
    // Latin sans-serif faces.
    {"Arial", kSans},
    {"Helvetica", kSans},
    {"Arial Narrow", "Liberation Sans Narrow"},
    {"Tahoma", kDialog},
    {"Verdana", kDialog},
    {"Microsoft Sans Serif", kDialog},
    {"Segoe UI", kDialog},
    {"MS Shell Dlg", kDialog},
    {"MS Shell Dlg 2", kDialog},
    // Serif faces.
    {"Times New Roman", kSerif},
    {"Times", kSerif},
    {"Georgia", kSerif},
    // Fixed-pitch faces.
    {"Courier New", kMono},
    {"Courier", kMono},
    {"Lucida Console", kDialogMono},
    {"Consolas", kDialogMono},
    // The classic raster faces.
    {"MS Sans Serif", kDialog},
    {"MS Serif", kSerif},
    {"System", kDialog},
    {"Small Fonts", kDialog},
    {"Terminal", kDialogMono},
    {"Fixedsys", kDialogMono},
    // Symbol faces: no free face has their glyphs; their letters draw in a plain face.
    {"Marlett", kDialog},
    {"Symbol", kSerif},
    {"Wingdings", kDialog},
    // Chinese faces.
    {"宋体", kChineseFamily},
    {"新宋体", kChineseFamily},
    {"SimSun", kChineseFamily},
    {"NSimSun", kChineseFamily},
    {"黑体", kChineseFamily},
    {"SimHei", kChineseFamily},
    {"楷体", kChineseFamily},
    {"楷体_GB2312", kChineseFamily},
    {"KaiTi", kChineseFamily},
    {"仿宋", kChineseFamily},
    {"仿宋_GB2312", kChineseFamily},
    {"FangSong", kChineseFamily},
    {"隶书", kChineseFamily},
    {"幼圆", kChineseFamily},
    {"微软雅黑", kChineseFamily},
    {"Microsoft YaHei", kChineseFamily},
    {"细明体", kChineseFamily},
    {"新细明体", kChineseFamily},
    {"MingLiU", kChineseFamily},
    {"PMingLiU", kChineseFamily},
};

// The face every name missing from the table draws with (it has Latin and Chinese).
constexpr const char* kFallbackFamily = kChineseFamily;

// How a text argument is coded: code page 936 bytes, or UTF-8 converted from wide text.
enum class TextCoding { Ansi, Utf8 };

// The system's classic bitmap faces: drawn here through their substitutes, but reported
// as what they are, not TrueType (code that rotates text switches to a TrueType face).
bool IsRasterFace(const char* face)
{
    for (const char* raster : {"MS Sans Serif", "System", "Courier", "Small Fonts"})
        if (SameFace(face, raster)) return true;
    return false;
}

// The installed family a logical font draws with; Chinese glyphs always come from the
// Chinese face listed after it.
std::string FamilyFor(const LOGFONT& lf)
{
    if (lf.lfCharSet == GB2312_CHARSET) return kChineseFamily;
    for (const Substitute& s : kSubstitutes)
        if (SameFace(lf.lfFaceName, s.face)) return s.family;
    if (lf.lfFaceName[0]) return kFallbackFamily;
    if ((lf.lfPitchAndFamily & 3) == FIXED_PITCH || (lf.lfPitchAndFamily & 0xF0) == FF_MODERN) return kMono;
    if ((lf.lfPitchAndFamily & 0xF0) == FF_ROMAN) return kSerif;
    return kChineseFamily;
}

// Fontconfig rules taking, of the fonts installed, only those of the families text draws
// with (the substitution table's), so that each font pango looks up is matched and
// sorted among those alone rather than among every face the machine has.
std::string DrawnFamiliesOnly()
{
    std::vector<std::string_view> families;
    for (const Substitute& s : kSubstitutes)
        if (std::find(families.begin(), families.end(), s.family) == families.end()) families.push_back(s.family);
    std::string rules = "<selectfont><rejectfont><pattern/></rejectfont><acceptfont>";
    for (std::string_view family : families)
        rules.append("<pattern><patelt name=\"family\"><string>").append(family).append("</string></patelt></pattern>");
    return rules + "</acceptfont></selectfont>";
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
        pango_context_set_language(ctx, pango_language_from_string(kLanguage));
        pango_context_set_round_glyph_positions(ctx, TRUE);
        return ctx;
    }

    Engine()
    {
        // The system's font folder only, and of it only the families the substitution
        // table names, without the user's or the system's fontconfig rules, so that the
        // same faces and rendering are chosen everywhere; or, when
        // TALO_FONT_CONFIG names a fontconfig file, the fonts that file names (the tests
        // name a fixed set that way). Faces without a bold or italic style get synthetic
        // ones. Each new pattern costs pango a sort of the fonts and two threads, so the
        // patterns of one font are made one: a family list without the Chinese face gets
        // it last, as the logical fonts' own lists have it (pango measures a font through
        // a pattern of the face's name alone), and every pattern asks for Chinese, as the
        // contexts do (text in Latin letters is itemized as English). The faces a list
        // names still come first.
        const char* fontSet = std::getenv("TALO_FONT_CONFIG");
        const bool ownSet = fontSet && *fontSet;
        static const char kRules[] =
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
        const std::string chinese = std::string("<string>") + kChineseFamily + "</string>";
        const std::string onePattern =
            "<match target=\"pattern\"><test qual=\"all\" name=\"family\" compare=\"not_eq\">" + chinese +
            "</test><edit name=\"family\" mode=\"append_last\" binding=\"strong\">" + chinese +
            "</edit></match><match target=\"pattern\"><edit name=\"lang\" mode=\"assign_replace\" "
            "binding=\"strong\"><string>" + kLanguage + "</string></edit></match>";
        const std::string text = std::string("<?xml version=\"1.0\"?><fontconfig>") +
                                 (ownSet ? "" : "<dir>/usr/share/fonts</dir>" + DrawnFamiliesOnly()) + onePattern +
                                 kRules;
        FcConfig* config = FcConfigCreate();
        FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(text.c_str()), FcTrue);
        if (ownSet) FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(fontSet), FcTrue);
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
    // Underline and strike-out lines: offset above the baseline and thickness, pixels.
    double underlinePos = 0, underlineThick = 1, strikePos = 0, strikeThick = 1;
    // The widest advance of the face's characters, pixels, as the face itself gives it.
    double maxAdvance = 0;
    // Advance widths of the characters met so far (pango units), by CharKey: a line of
    // text measures the sum of its characters' widths.
    mutable std::unordered_map<uint64_t, Integer> advances;
    // The same for the ASCII characters, by code (kUnmeasured until first met): most text
    // is made of them, and an index is cheaper than a hash look-up.
    static constexpr Integer kUnmeasured = INT32_MIN;
    mutable std::array<Integer, 128> asciiAdvances = [] {
        std::array<Integer, 128> a{};
        a.fill(kUnmeasured);
        return a;
    }();
    // The printable ASCII characters were shaped together once for their advances.
    mutable bool asciiShaped = false;
    // A layout kept per rendering context (smooth, sharp, right-to-left) for plain text:
    // only its text changes from one use to the next.
    mutable PangoLayout* plain[3] = {nullptr, nullptr, nullptr};
    // Rendering contexts (smooth, sharp) whose font is this one, for shaping text directly
    // as a layout in this font would.
    mutable PangoContext* shaping[2] = {nullptr, nullptr};
    // Per shaping context, where the font's own face has every printable ASCII character:
    // the item such text is, without letters (Common script) and with them (Latin);
    // null where the face lacks one. Looked for once (asciiItemsSought).
    mutable PangoItem* asciiItems[2][2] = {{nullptr, nullptr}, {nullptr, nullptr}};
    mutable bool asciiItemsSought[2] = {false, false};
};

// A font's metrics in pango units, as pango gives them.
struct FaceMetrics {
    int ascent = 0, descent = 0, height = 0, approxCharWidth = 0;
    int underlinePos = 0, underlineThick = 0, strikePos = 0, strikeThick = 0;
};

// The font's metrics as pango reports them for the language, found without the layouts
// pango makes to measure them: pango lays out the language's sample text and the digits
// in the font, loading every glyph and, for a face lacking the sample's characters, the
// face standing in at that size. Ascent, descent and line height come from the face's
// extents rounded up to whole pixels, as the hinted metrics every context here asks for
// have them; the lines from the face's tables; the average character width is the sample
// text's width over its columns, shaped as pango shapes it for the font's own description
// (the characters the face lacks from the Chinese face, which every pattern ends on); it is
// itemized in the smooth context with the logical font's description, whose fonts drawing
// that font loads anyway, where a context of its own would load them all again. False for
// a face without those tables: pango then measures it.
bool ShapedMetrics(PangoFont* font, const PangoFontDescription* desc, FaceMetrics& m)
{
    hb_font_t* hb = pango_font_get_hb_font(font);
    if (!hb || !PANGO_IS_CAIRO_FONT(font)) return false;
    hb_position_t underlineSize = 0, underlineOffset = 0, strikeSize = 0, strikeOffset = 0;
    if (!hb_ot_metrics_get_position(hb, HB_OT_METRICS_TAG_UNDERLINE_SIZE, &underlineSize) ||
        !hb_ot_metrics_get_position(hb, HB_OT_METRICS_TAG_UNDERLINE_OFFSET, &underlineOffset) ||
        !hb_ot_metrics_get_position(hb, HB_OT_METRICS_TAG_STRIKEOUT_SIZE, &strikeSize) ||
        !hb_ot_metrics_get_position(hb, HB_OT_METRICS_TAG_STRIKEOUT_OFFSET, &strikeOffset) || underlineSize == 0 ||
        strikeSize == 0)
        return false;
    hb_font_extents_t extents;
    hb_font_get_h_extents(hb, &extents);
    m.ascent = PANGO_UNITS_CEIL(extents.ascender);
    m.descent = PANGO_UNITS_CEIL(-extents.descender);
    m.height = PANGO_UNITS_CEIL(extents.ascender - extents.descender + extents.line_gap);
    m.underlineThick = underlineSize;
    m.underlinePos = underlineOffset;
    m.strikeThick = strikeSize;
    m.strikePos = strikeOffset;

    PangoContext* ctx = Fonts().smooth;
    const char* sample = pango_language_get_sample_string(pango_context_get_language(ctx));
    const Integer length = Integer(std::strlen(sample));
    const PangoShapeFlags flags =
        pango_context_get_round_glyph_positions(ctx) ? PANGO_SHAPE_ROUND_POSITIONS : PANGO_SHAPE_NONE;
    Int64 width = 0;
    PangoAttrList* attrs = pango_attr_list_new();
    pango_attr_list_insert(attrs, pango_attr_font_desc_new(desc));
    GList* items = pango_itemize(ctx, sample, 0, length, attrs, nullptr);
    pango_attr_list_unref(attrs);
    for (GList* l = items; l; l = l->next) {
        auto* item = static_cast<PangoItem*>(l->data);
        PangoGlyphString* glyphs = pango_glyph_string_new();
        pango_shape_with_flags(sample + item->offset, item->length, sample, length, &item->analysis, glyphs, flags);
        width += pango_glyph_string_get_width(glyphs);
        pango_glyph_string_free(glyphs);
        pango_item_free(item);
    }
    g_list_free(items);
    // Columns as a terminal counts them: wide characters two, zero-width ones none.
    Int64 columns = 0;
    for (const char* p = sample; *p; p = g_utf8_next_char(p)) {
        const gunichar c = g_utf8_get_char(p);
        columns += g_unichar_iszerowidth(c) ? 0 : g_unichar_iswide(c) ? 2 : 1;
    }
    if (columns == 0) return false;
    m.approxCharWidth = int(width / columns);
    return true;
}

void ReadMetrics(PangoFontDescription* desc, Integer& ascent, Integer& descent, Integer& lineHeight,
                 Integer& avgWidth, FontInfo* lines = nullptr)
{
    PangoContext* ctx = Fonts().smooth;
    PangoFont* font = pango_context_load_font(ctx, desc);
    PangoLanguage* language = pango_context_get_language(ctx);
    FaceMetrics fm;
    if (!ShapedMetrics(font, desc, fm)) {
        PangoFontMetrics* m = pango_font_get_metrics(font, language);
        fm.ascent = pango_font_metrics_get_ascent(m);
        fm.descent = pango_font_metrics_get_descent(m);
        fm.height = pango_font_metrics_get_height(m);
        fm.approxCharWidth = pango_font_metrics_get_approximate_char_width(m);
        fm.underlinePos = pango_font_metrics_get_underline_position(m);
        fm.underlineThick = pango_font_metrics_get_underline_thickness(m);
        fm.strikePos = pango_font_metrics_get_strikethrough_position(m);
        fm.strikeThick = pango_font_metrics_get_strikethrough_thickness(m);
        pango_font_metrics_unref(m);
    }
    ascent = PANGO_PIXELS_CEIL(fm.ascent);
    descent = PANGO_PIXELS_CEIL(fm.descent);
    lineHeight = PANGO_PIXELS(fm.height);
    avgWidth = PANGO_PIXELS(fm.approxCharWidth);
    if (lines) {
        auto px = [](int v) { return double(v) / PANGO_SCALE; };
        lines->underlinePos = px(fm.underlinePos);
        lines->underlineThick = Max(1.0, std::round(px(fm.underlineThick)));
        lines->strikePos = px(fm.strikePos);
        lines->strikeThick = Max(1.0, std::round(px(fm.strikeThick)));
        if (PANGO_IS_CAIRO_FONT(font)) {
            cairo_font_extents_t extents;
            cairo_scaled_font_extents(pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font)), &extents);
            lines->maxAdvance = extents.max_x_advance;
        }
    }
    g_object_unref(font);
}

// Keyed by the LOGFONT's bytes; found without copying them (every measurement asks).
struct FontTable {
    std::map<std::string, FontInfo, std::less<>> fonts;
    // The font found last and its LOGFONT: measuring and drawing a text ask for the same
    // font several times in a row.
    const FontInfo* last = nullptr;
    LOGFONT lastFont{};
};

FontTable& FontCache()
{
    static FontTable table;
    return table;
}

// The largest em, and the widest stretch of one, a font is made at, in device pixels.
// FreeType takes sizes up to 65535 pixels; a face asked for more (from a damaged picture
// or a mistyped size) can stop drawing at every size for the rest of the process, as the
// Chinese face does. Text asked larger is measured and drawn at this size.
constexpr double kMaxEmPixels = 32767;

const FontInfo& Realize(const LOGFONT& lf)
{
    FontTable& table = FontCache();
    if (table.last && std::memcmp(&table.lastFont, &lf, sizeof lf) == 0) return *table.last;
    auto& cache = table.fonts;
    const std::string_view bytes(reinterpret_cast<const char*>(&lf), sizeof lf);
    auto it = cache.find(bytes);
    if (it != cache.end()) {
        table.last = &it->second;
        std::memcpy(&table.lastFont, &lf, sizeof lf);
        return it->second;
    }
    const std::string key(bytes);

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
    // Asked beyond the largest em, the font is the largest: its cell is that font's.
    const bool held = em > kMaxEmPixels;
    em = std::min(em, kMaxEmPixels);
    pango_font_description_set_absolute_size(fi.desc, em * PANGO_SCALE);
    ReadMetrics(fi.desc, asc, desc, line, avg, &fi);
    if (lf.lfHeight > 0 && !held && asc + desc != lf.lfHeight) {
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
    bool fixed = family == kMono || family == kDialogMono;
    tm.tmPitchAndFamily = BYTE((fixed ? 0 : TMPF_FIXED_PITCH) | (IsRasterFace(lf.lfFaceName) ? 0 : TMPF_VECTOR | TMPF_TRUETYPE) |
                               (lf.lfPitchAndFamily & 0xF0));
    tm.tmDigitizedAspectX = tm.tmDigitizedAspectY = 96;
    if (lf.lfWidth > 0 && avg > 0) fi.scaleX = std::min(double(lf.lfWidth) / avg, kMaxEmPixels / em);
    auto [pos, inserted] = cache.emplace(key, fi);
    FontInfo& stored = pos->second;
    stored.tm.tmAveCharWidth = Integer(std::lround(avg * stored.scaleX));
    if (family == kChineseFamily) stored.tm.tmAveCharWidth = Max(1, Integer(std::lround(em / 2 * stored.scaleX)));
    // The widest character: the face's widest advance, or a Chinese character (about an em)
    // where the Chinese face stands in for characters the face lacks; read from the face,
    // as measuring letters would load glyphs the program may never show.
    const double widest = std::max(stored.maxAdvance, em) * stored.scaleX;
    stored.tm.tmMaxCharWidth = Max(stored.tm.tmAveCharWidth, Integer(std::min(std::ceil(widest), double(INT32_MAX))));
    return stored;
}

// Text drawn without underline or strike-out lines, the font's or a prefix's.
bool IsPlain(const LOGFONT& lf, Integer ulFrom, Integer ulTo)
{
    return !lf.lfUnderline && !lf.lfStrikeOut && !(ulFrom >= 0 && ulTo > ulFrom);
}

// Which rendering context lays text out: smooth, sharp or right-to-left.
size_t ContextIndex(bool aa, bool rtl) { return rtl ? 2 : aa ? 0 : 1; }

// Characters keep their own advance widths, as GDI places them: no pair kerning and no
// ligatures, so a string measures the sum of its characters' widths.
constexpr const char* kPlainFeatures = "kern 0, liga 0, clig 0";

// A new layout of the text in the font (the caller releases it).
PangoLayout* NewLayout(const FontInfo& fi, const LOGFONT& lf, const std::string& utf8, bool aa, Integer ulFrom,
                       Integer ulTo, bool rtl)
{
    PangoLayout* layout = pango_layout_new(rtl ? Fonts().rtl : aa ? Fonts().smooth : Fonts().sharp);
    pango_layout_set_font_description(layout, fi.desc);
    pango_layout_set_text(layout, utf8.data(), Integer(utf8.size()));
    pango_layout_set_single_paragraph_mode(layout, TRUE);
    PangoAttrList* attrs = pango_attr_list_new();
    pango_attr_list_insert(attrs, pango_attr_font_features_new(kPlainFeatures));
    if (lf.lfUnderline) pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (lf.lfStrikeOut) pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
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

// A layout of the text in the font for measuring (the caller releases it). Text without
// underlines or strike-out takes the font's kept layout for the context, which is not to
// be changed beyond its text.
PangoLayout* MakeLayout(const FontInfo& fi, const LOGFONT& lf, const std::string& utf8, bool aa,
                        Integer ulFrom = -1, Integer ulTo = -1, bool rtl = false)
{
    const bool plain = IsPlain(lf, ulFrom, ulTo);
    PangoLayout*& kept = fi.plain[ContextIndex(aa, rtl)];
    if (plain && kept) {
        pango_layout_set_text(kept, utf8.data(), Integer(utf8.size()));
        return PANGO_LAYOUT(g_object_ref(kept));
    }
    PangoLayout* layout = NewLayout(fi, lf, utf8, aa, ulFrom, ulTo, rtl);
    if (plain) kept = PANGO_LAYOUT(g_object_ref(layout));
    return layout;
}

// A left-to-right text shaped item by item, without a layout: a layout would itemize and
// shape it alike, but also find its line breaks, lay out a line and measure every glyph
// (loading it), none of which measuring widths or drawing one line of glyphs needs.
struct DirectShape {
    std::vector<PangoGlyphItem*> runs;   // in the text's order, which is the visual one
    DirectShape() = default;
    DirectShape(const DirectShape&) = delete;
    DirectShape& operator=(const DirectShape&) = delete;
    ~DirectShape()
    {
        for (PangoGlyphItem* run : runs) pango_glyph_item_free(run);
    }
};

// The font's shaping context for the smooth or sharp rendering.
PangoContext* ShapingContext(const FontInfo& fi, bool aa)
{
    PangoContext*& ctx = fi.shaping[aa ? 0 : 1];
    if (!ctx) {
        ctx = Fonts().Make(aa ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
        pango_context_set_font_description(ctx, fi.desc);
    }
    return ctx;
}

// Text items as a layout itemizes them: characters keep their own advances.
GList* ItemizePlain(PangoContext* ctx, const std::string& utf8)
{
    PangoAttrList* attrs = pango_attr_list_new();
    pango_attr_list_insert(attrs, pango_attr_font_features_new(kPlainFeatures));
    GList* items = pango_itemize(ctx, utf8.data(), 0, Integer(utf8.size()), attrs, nullptr);
    pango_attr_list_unref(attrs);
    return items;
}

// The item printable ASCII text with letters or without is in the font, or null: where
// the font's first face has every printable ASCII character, itemizing such text gives
// each character that face, in one item whose script is Latin where a letter decides it
// and Common where none does; found once by itemizing a letter and a digit.
const PangoItem* AsciiItem(const FontInfo& fi, bool aa, bool letters)
{
    const size_t c = aa ? 0 : 1;
    if (!fi.asciiItemsSought[c]) {
        fi.asciiItemsSought[c] = true;
        PangoContext* ctx = ShapingContext(fi, aa);
        PangoFont* first = pango_context_load_font(ctx, fi.desc);
        bool whole = first != nullptr;
        if (first) {
            // The face's coverage asked once, not once a character.
            PangoCoverage* coverage = pango_font_get_coverage(first, pango_context_get_language(ctx));
            for (unsigned ch = 0x20; whole && ch < 0x7F; ++ch)
                whole = pango_coverage_get(coverage, int(ch)) != PANGO_COVERAGE_NONE;
            g_object_unref(coverage);
        }
        for (size_t k = 0; k < 2; ++k) {
            GList* items = ItemizePlain(ctx, k ? "a" : "0");
            auto* item = items && !items->next ? static_cast<PangoItem*>(items->data) : nullptr;
            if (whole && item && item->analysis.font == first && item->analysis.level == 0) {
                fi.asciiItems[c][k] = item;
                items->data = nullptr;
            }
            g_list_free_full(items, [](gpointer i) { if (i) pango_item_free(static_cast<PangoItem*>(i)); });
        }
        if (!fi.asciiItems[c][0] || !fi.asciiItems[c][1]) {
            for (PangoItem*& item : fi.asciiItems[c]) {
                if (item) pango_item_free(item);
                item = nullptr;
            }
        }
        if (first) g_object_unref(first);
    }
    return fi.asciiItems[c][letters ? 1 : 0];
}

// The text in the font shaped as a plain layout of it in the context would shape it; null
// where that layout would do more than itemize and shape: text read right to left,
// controls (tabs, breaks) a line treats apart, a font scaled in width. Printable ASCII
// text in a face that has all of it is not itemized again.
std::shared_ptr<DirectShape> ShapeDirectly(const FontInfo& fi, const std::string& utf8, bool aa)
{
    if (fi.scaleX != 1.0) return nullptr;
    bool ascii = false, other = false, letters = false;
    for (unsigned char c : utf8) {
        if (c < 0x20 || c == 0x7F) return nullptr;
        (c < 0x80 ? ascii : other) = true;
        letters = letters || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    }
    // Text mixing ASCII with other characters mostly takes several items (scripts, the
    // Chinese face): not worth itemizing twice.
    if (ascii && other) return nullptr;
    if (utf8.find("\xE2\x80\xA8") != std::string::npos || utf8.find("\xE2\x80\xA9") != std::string::npos ||
        utf8.find("\xC2\x85") != std::string::npos)
        return nullptr;
    PangoContext* ctx = ShapingContext(fi, aa);
    auto shape = std::make_shared<DirectShape>();
    if (const PangoItem* asciiItem = ascii ? AsciiItem(fi, aa, letters) : nullptr) {
        PangoGlyphItem* run = g_slice_new0(PangoGlyphItem);
        run->item = pango_item_copy(const_cast<PangoItem*>(asciiItem));
        run->item->offset = 0;
        run->item->length = run->item->num_chars = Integer(utf8.size());
        run->glyphs = pango_glyph_string_new();
        shape->runs.push_back(run);
    } else {
        GList* items = ItemizePlain(ctx, utf8);
        bool leftToRight = true;
        for (GList* l = items; l; l = l->next) {
            auto* item = static_cast<PangoItem*>(l->data);
            leftToRight = leftToRight && item->analysis.level % 2 == 0;
            PangoGlyphItem* run = g_slice_new0(PangoGlyphItem);
            run->item = item;
            run->glyphs = pango_glyph_string_new();
            shape->runs.push_back(run);
        }
        g_list_free(items);
        // A line of several items aligns their baselines by their scripts: a layout's work.
        if (!leftToRight || shape->runs.size() != 1) return nullptr;
    }
    const PangoShapeFlags flags =
        pango_context_get_round_glyph_positions(ctx) ? PANGO_SHAPE_ROUND_POSITIONS : PANGO_SHAPE_NONE;
    for (PangoGlyphItem* run : shape->runs)
        pango_shape_with_flags(utf8.data() + run->item->offset, run->item->length, utf8.data(), Integer(utf8.size()),
                               &run->item->analysis, run->glyphs, flags);
    return shape;
}

// A text shaped for drawing: a layout (a reference the holder releases) or a direct
// shape.
struct Shape {
    PangoLayout* layout = nullptr;
    std::shared_ptr<DirectShape> direct;
};

// The plain texts drawn lately, each kept shaped so that a text drawn again is neither
// itemized nor shaped again: reports and screens draw the same labels, headers and values
// over and over. Two generations bound the memory: a text found in the older one moves to
// the newer; when the newer is full, the older is released and the newer takes its place.
// A text whose glyphs are moved to given advances is handed back with its glyphs as
// shaped. StopTextEngine releases them, before the fonts they use.
class ShapedLayouts {
public:
    // The shape of the text in the font (a layout's reference is the caller's): a direct
    // shape where one serves, else a layout.
    Shape Get(const FontInfo& fi, const std::string& utf8, bool aa, bool rtl)
    {
        key_.assign(reinterpret_cast<const char*>(&fi), sizeof(const FontInfo*));
        key_ += char(ContextIndex(aa, rtl));
        key_ += utf8;
        Shape shape;
        if (auto it = newer_.find(key_); it != newer_.end()) {
            shape = it->second;
        } else if (auto old = older_.find(key_); old != older_.end()) {
            shape = old->second;
            older_.erase(old);
            Keep(shape);
        } else {
            if (!rtl) shape.direct = ShapeDirectly(fi, utf8, aa);
            if (!shape.direct) {
                static const LOGFONT plain;
                shape.layout = NewLayout(fi, plain, utf8, aa, -1, -1, rtl);
            }
            Keep(shape);
        }
        if (shape.layout) g_object_ref(shape.layout);
        return shape;
    }

    void Clear()
    {
        for (auto* generation : {&newer_, &older_}) {
            Release(*generation);
            generation->clear();
        }
    }

private:
    static constexpr size_t kGeneration = 256;

    static void Release(const std::unordered_map<std::string, Shape>& generation)
    {
        for (auto& kept : generation)
            if (kept.second.layout) g_object_unref(kept.second.layout);
    }

    void Keep(const Shape& shape)
    {
        if (newer_.size() >= kGeneration) {
            Release(older_);
            older_ = std::move(newer_);
            newer_.clear();
        }
        newer_.emplace(key_, shape);
    }

    std::string key_;   // the font's address, the context, the text
    std::unordered_map<std::string, Shape> newer_, older_;
};

ShapedLayouts& Shaped()
{
    static ShapedLayouts shaped;
    return shaped;
}

// The text's shape for drawing (a layout's reference is the caller's): a plain text's kept
// shape, or a new layout.
Shape DrawingShape(const FontInfo& fi, const LOGFONT& lf, const std::string& utf8, bool aa, Integer ulFrom,
                   Integer ulTo, bool rtl)
{
    if (IsPlain(lf, ulFrom, ulTo)) return Shaped().Get(fi, utf8, aa, rtl);
    Shape shape;
    shape.layout = NewLayout(fi, lf, utf8, aa, ulFrom, ulTo, rtl);
    return shape;
}

// Text split into characters (a double-byte character or a surrogate pair never split),
// with the UTF-8 text and where each character starts in the source text (in its own
// units: bytes, or UTF-16 code units) and in the UTF-8 text.
struct Chars {
    std::string utf8;
    std::vector<Integer> srcStart, srcLen, utf8Start;
    // Room for n characters of source text: every measurement splits its text.
    explicit Chars(size_t n)
    {
        srcStart.reserve(n);
        srcLen.reserve(n);
        utf8Start.reserve(n);
        utf8.reserve(n);
    }
    void Add(Integer start, Integer len, const std::string& u)
    {
        Mark(start, len, Integer(utf8.size()));
        utf8 += u;
    }
    // A character whose UTF-8 text is already in utf8, from byte `at`.
    void Mark(Integer start, Integer len, Integer at)
    {
        srcStart.push_back(start);
        srcLen.push_back(len);
        utf8Start.push_back(at);
    }
};

// Length of the UTF-8 sequence a lead byte starts.
size_t Utf8Len(Byte b) { return b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1; }

Chars SplitChars(const char* text, size_t n, TextCoding coding)
{
    Chars c(n);
    for (size_t i = 0; i < n;) {
        if (coding == TextCoding::Utf8) {
            size_t len = Min(Utf8Len(Byte(text[i])), n - i);
            c.Mark(Integer(i), Integer(len), Integer(c.utf8.size()));
            c.utf8.append(text + i, len);
            i += len;
            continue;
        }
        size_t len = (IsDBCSLeadByte(Byte(text[i])) && i + 1 < n) ? 2 : 1;
        c.Add(Integer(i), Integer(len), AnsiToUtf8(String(text + i, len)));
        i += len;
    }
    return c;
}

Chars SplitWide(const WideChar* text, size_t n)
{
    // The text converted at once: a surrogate pair becomes the one four-byte sequence,
    // every other unit one character (a lone surrogate its replacement).
    Chars c(n);
    c.utf8 = WideToUtf8(WideString(text, n));
    for (size_t i = 0, at = 0; i < n && at < c.utf8.size();) {
        const size_t bytes = Min(Utf8Len(Byte(c.utf8[at])), c.utf8.size() - at);
        const size_t len = bytes == 4 ? 2 : 1;
        c.Mark(Integer(i), Integer(len), Integer(at));
        i += len;
        at += bytes;
    }
    return c;
}

// A character's UTF-8 bytes and their count in one number; 0 for a character of more
// than seven bytes.
uint64_t CharKey(const char* ch, size_t n)
{
    if (n > 7) return 0;
    uint64_t key = n;
    for (size_t b = 0; b < n; ++b) key |= uint64_t(Byte(ch[b])) << (8 * (b + 1));
    return key;
}

// The printable ASCII characters' advances, from one shaping of them all: where they
// shape as one item of one glyph each, a glyph's width is the character's own, as kerning
// and ligatures are off and each glyph's width is rounded by itself. A font lacking one of
// them (another face stands in) leaves them to be measured one by one.
void ShapeAscii(const FontInfo& fi)
{
    fi.asciiShaped = true;
    std::string all;
    for (char c = 0x20; c < 0x7F; ++c) all += c;
    const auto shaped = ShapeDirectly(fi, all, true);
    if (!shaped) return;
    const PangoGlyphString* glyphs = shaped->runs.front()->glyphs;
    if (glyphs->num_glyphs != Integer(all.size())) return;
    for (Integer g = 0; g < glyphs->num_glyphs; ++g)
        if (glyphs->log_clusters[g] != g || (glyphs->glyphs[g].glyph & PANGO_GLYPH_UNKNOWN_FLAG)) return;
    for (Integer g = 0; g < glyphs->num_glyphs; ++g) fi.asciiAdvances[size_t(0x20 + g)] = glyphs->glyphs[g].geometry.width;
}

// The advance width of one character (UTF-8), pango units (whole pixels: glyph positions
// are rounded). A character shaped directly is as wide as its glyphs, as a layout of it
// would be, without the line a layout finds; the others are measured as a layout.
Integer Advance(const FontInfo& fi, const char* ch, size_t n)
{
    const bool ascii = n == 1 && Byte(ch[0]) < 128;
    if (ascii && !fi.asciiShaped && Byte(ch[0]) >= 0x20 && Byte(ch[0]) < 0x7F) ShapeAscii(fi);
    if (ascii && fi.asciiAdvances[Byte(ch[0])] != FontInfo::kUnmeasured) return fi.asciiAdvances[Byte(ch[0])];
    const uint64_t key = ascii ? 0 : CharKey(ch, n);
    if (key) {
        auto it = fi.advances.find(key);
        if (it != fi.advances.end()) return it->second;
    }
    const std::string text(ch, n);
    Integer width;
    if (const auto shaped = ShapeDirectly(fi, text, true)) {
        width = pango_glyph_string_get_width(shaped->runs.front()->glyphs);
    } else {
        static const LOGFONT plain;
        PangoLayout* layout = MakeLayout(fi, plain, text, true);
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        g_object_unref(layout);
        width = logical.width;
    }
    if (ascii) fi.asciiAdvances[Byte(ch[0])] = width;
    else if (key) fi.advances.emplace(key, width);
    return width;
}

// A length kept within the 32-bit range GDI's lengths have: a line of some hundred
// thousand characters, or of large characters, is longer.
Integer ClampLength(double v) { return Integer(std::clamp(std::round(v), double(INT32_MIN), double(INT32_MAX))); }

// The end of each character along the line at the characters' own widths, in device
// pixels, summed in 64 bits (pango's own pixel rounding takes 32-bit units, some two
// million pixels).
std::vector<double> NaturalEnds(const FontInfo& fi, const Chars& c)
{
    std::vector<double> ends;
    ends.reserve(c.utf8Start.size());
    Int64 sum = 0;
    for (size_t k = 0; k < c.utf8Start.size(); ++k) {
        size_t from = size_t(c.utf8Start[k]);
        size_t to = k + 1 < c.utf8Start.size() ? size_t(c.utf8Start[k + 1]) : c.utf8.size();
        sum += Advance(fi, c.utf8.data() + from, to - from);
        ends.push_back(std::round(double((sum + PANGO_SCALE / 2) / PANGO_SCALE) * fi.scaleX));
    }
    return ends;
}

// The end of each character along the line, in device pixels: the sum of the widths so
// far plus the character extra after every character, as GDI spaces text.
std::vector<Integer> CharEnds(const FontInfo& fi, const Chars& c, Integer charExtra)
{
    const std::vector<double> natural = NaturalEnds(fi, c);
    std::vector<Integer> ends(natural.size());
    for (size_t k = 0; k < natural.size(); ++k) ends[k] = ClampLength(natural[k] + double(k + 1) * charExtra);
    return ends;
}

} // namespace

void StopTextEngine()
{
    Shaped().Clear();
    for (auto& [key, fi] : FontCache().fonts) {
        for (PangoLayout* layout : fi.plain)
            if (layout) g_object_unref(layout);
        for (PangoContext* ctx : fi.shaping)
            if (ctx) g_object_unref(ctx);
        for (auto& items : fi.asciiItems)
            for (PangoItem* item : items)
                if (item) pango_item_free(item);
        pango_font_description_free(fi.desc);
    }
    FontCache() = FontTable();
    EngineSlot().reset();
    // fontconfig and cairo's static data stay up: pango may still be using them from its
    // own thread, and tearing them down under that thread aborts the process.
}

std::vector<LOGFONT> RealizedFonts()
{
    std::vector<LOGFONT> fonts;
    for (const auto& entry : FontCache().fonts) {
        LOGFONT lf;
        std::memcpy(&lf, entry.first.data(), sizeof lf);
        fonts.push_back(lf);
    }
    return fonts;
}

namespace {

// Where ink may fall, in the run's own units (x along the baseline before the horizontal
// scaling, y down from the baseline).
struct InkBox {
    double left = 0, top = 0, right = 0, bottom = 0;
    bool empty = true;
    void Add(double l, double t, double r, double b)
    {
        if (r <= l || b <= t) return;
        if (empty) {
            *this = {l, t, r, b, false};
            return;
        }
        left = Min(left, l), top = Min(top, t), right = Max(right, r), bottom = Max(bottom, b);
    }
    void Add(const PangoRectangle& r, double x, double y)
    {
        Add(x + double(r.x) / PANGO_SCALE, y + double(r.y) / PANGO_SCALE, x + double(r.x + r.width) / PANGO_SCALE,
            y + double(r.y + r.height) / PANGO_SCALE);
    }
};

// A run's text laid out and placed: the layout's line goes with its baseline's left end
// at (x, 0).
struct PlacedLine {
    Shape shape;
    PangoLayoutLine* line = nullptr;        // the layout's line, when laid out
    std::vector<PangoGlyphItem*> runs;      // the glyph items in visual order
    double x = 0;
    InkBox ink;
    // The glyph widths changed to place the glyphs at advances, with the widths shaping
    // gave them: put back when the line is done, so that the shape can be drawn again.
    std::vector<std::pair<PangoGlyphGeometry*, PangoGlyphUnit>> shapedWidths;
    PlacedLine() = default;
    PlacedLine(const PlacedLine&) = delete;
    PlacedLine& operator=(const PlacedLine&) = delete;
    ~PlacedLine()
    {
        for (auto& [geometry, width] : shapedWidths) geometry->width = width;
        if (shape.layout) g_object_unref(shape.layout);
    }
    void TakeLine(PangoLayoutLine* l)
    {
        line = l;
        for (GSList* r = l ? l->runs : nullptr; r; r = r->next) runs.push_back(static_cast<PangoGlyphItem*>(r->data));
    }
};

// The run's text shaped once, its glyphs in their natural places; their ink measured
// where asked.
void PlaceNaturally(PlacedLine& p, const FontInfo& fi, const LOGFONT& lf, const TextRun& run, bool aa,
                    bool measureInk)
{
    p.shape = DrawingShape(fi, lf, run.utf8, aa, run.underlineFrom, run.underlineTo, run.rtl);
    if (p.shape.direct) {
        p.runs = p.shape.direct->runs;
        Integer pen = 0;
        for (PangoGlyphItem* item : p.runs) {
            if (measureInk) {
                PangoRectangle ink;
                pango_glyph_string_extents(item->glyphs, item->item->analysis.font, &ink, nullptr);
                p.ink.Add(ink, double(pen) / PANGO_SCALE, 0);
            }
            pen += pango_glyph_string_get_width(item->glyphs);
        }
        return;
    }
    p.TakeLine(pango_layout_get_line_readonly(p.shape.layout, 0));
    if (!measureInk) return;
    PangoRectangle ink;
    pango_layout_get_extents(p.shape.layout, &ink, nullptr);
    p.ink.Add(ink, 0, -double(pango_layout_get_baseline(p.shape.layout)) / PANGO_SCALE);
}

// The run's text shaped once, each glyph moved to where its character starts (`starts`,
// device pixels along the run; `end` where the last one ends): the glyphs' widths are set
// from the advances, so the whole run is one show call whatever the advances are. A
// cluster of several glyphs keeps its glyphs' places relative to its first one;
// characters keep their logical order along the run, as drawn one by one. Their ink is
// measured where asked.
void PlaceAtAdvances(PlacedLine& p, const FontInfo& fi, const LOGFONT& lf, const TextRun& run, bool aa,
                     const std::vector<double>& starts, double end, bool measureInk)
{
    LOGFONT face = lf;
    face.lfUnderline = face.lfStrikeOut = 0;   // drawn across the gaps by the caller
    p.shape = DrawingShape(fi, face, run.utf8, aa, -1, -1, run.rtl);
    if (p.shape.direct) {
        p.runs = p.shape.direct->runs;
    } else {
        p.TakeLine(pango_layout_get_line(p.shape.layout, 0));
        if (!p.line) return;
    }
    // The character each byte of the text belongs to.
    std::vector<Integer> charOf(run.utf8.size());
    for (size_t i = 0, k = 0; i < run.utf8.size(); ++k) {
        size_t len = Min(Utf8Len(Byte(run.utf8[i])), run.utf8.size() - i);
        for (size_t b = 0; b < len; ++b) charOf[i + b] = Integer(k);
        i += len;
    }
    auto units = [&](double px) { return Integer(std::lround(px / fi.scaleX * PANGO_SCALE)); };
    // Every glyph of the line in visual order: its new pen position from its cluster's
    // character, keeping its offset from the cluster's first glyph.
    struct Placed {
        PangoGlyphInfo* glyph;
        PangoFont* font;
        Integer pen;
    };
    std::vector<Placed> placed;
    Integer origPen = 0;
    for (PangoGlyphItem* item : p.runs) {
        PangoGlyphString* glyphs = item->glyphs;
        Integer clusterPen = 0, clusterTarget = 0, cluster = -1;
        for (Integer g = 0; g < glyphs->num_glyphs; ++g) {
            PangoGlyphInfo& info = glyphs->glyphs[g];
            Integer byte = item->item->offset + glyphs->log_clusters[g];
            if (g == 0 || byte != cluster) {
                cluster = byte;
                clusterPen = origPen;
                size_t k = byte >= 0 && size_t(byte) < charOf.size() ? size_t(charOf[size_t(byte)]) : starts.size();
                clusterTarget = units(k < starts.size() ? starts[k] : end);
            }
            placed.push_back({&info, item->item->analysis.font, clusterTarget + origPen - clusterPen});
            origPen += info.geometry.width;
        }
    }
    for (size_t j = 0; j < placed.size(); ++j) {
        Integer next = j + 1 < placed.size() ? placed[j + 1].pen : units(end);
        PangoGlyphGeometry& g = placed[j].glyph->geometry;
        p.shapedWidths.emplace_back(&g, g.width);
        g.width = next - placed[j].pen;
        if (!measureInk) continue;
        PangoRectangle ink;
        pango_font_get_glyph_extents(placed[j].font, placed[j].glyph->glyph, &ink, nullptr);
        p.ink.Add(ink, double(placed[j].pen + g.x_offset) / PANGO_SCALE, double(g.y_offset) / PANGO_SCALE);
    }
    // The glyphs start at the first one's place.
    p.x = placed.empty() ? 0 : double(placed.front().pen) / PANGO_SCALE;
}

// Pango places glyphs in 32-bit units of 1/1024 pixel: it lays a line out whole only up
// to some two million pixels. A run longer than this (a line of some hundred thousand
// characters, or of very large ones) is drawn from the characters that can reach the
// area cairo paints on; the others lie beyond any surface.
constexpr double kLongRunPixels = 1 << 20;

// The characters of a long run that can reach the area cairo paints on, as a run of their
// own that starts where the first of them does, each character where the whole run puts
// it. False for a run that is not long: it is drawn whole.
bool VisiblePart(cairo_t* cr, const TextRun& run, const FontInfo& fi, TextRun& part)
{
    // No character advances more than a few times the font's height and widest letter.
    const double perChar = 4.0 * (fi.tm.tmHeight + fi.tm.tmMaxCharWidth);
    double given = 0;
    for (Integer a : run.advances) given += std::abs(double(a));
    if (double(run.utf8.size()) * perChar <= kLongRunPixels && given <= kLongRunPixels) return false;

    // Where each character ends along the baseline (device pixels), as placed.
    const Chars c = SplitChars(run.utf8.data(), run.utf8.size(), TextCoding::Utf8);
    const std::vector<double> natural = NaturalEnds(fi, c);
    const size_t n = natural.size();
    if (n == 0 || (natural.back() <= kLongRunPixels && given <= kLongRunPixels)) return false;
    std::vector<double> ends = natural;
    if (!run.advances.empty()) {
        double sum = 0;
        for (size_t k = 0; k < n; ++k) ends[k] = sum += k < run.advances.size() ? run.advances[k] : 0;
    }

    // The stretch of the baseline a glyph must reach to show: the painted area's corners
    // projected on it, widened by a character's largest extent.
    double x1, y1, x2, y2;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    if (run.clipRect) {
        x1 = Max(x1, double(run.clipRect->Left)), y1 = Max(y1, double(run.clipRect->Top));
        x2 = Min(x2, double(run.clipRect->Right)), y2 = Min(y2, double(run.clipRect->Bottom));
    }
    const double rad = run.angle * 3.14159265358979323846 / 180.0, ux = std::cos(rad), uy = -std::sin(rad);
    double lo = HUGE_VAL, hi = -HUGE_VAL;
    for (double cx : {x1, x2})
        for (double cy : {y1, y2}) {
            const double along = (cx - run.x) * ux + (cy - run.y) * uy;
            lo = Min(lo, along), hi = Max(hi, along);
        }
    lo -= perChar;
    hi = Min(hi + perChar, lo + kLongRunPixels);

    // The characters from the first to the last that reach it, as many as the engine lays
    // out at their own widths (characters given no advance pile up in one place).
    size_t first = n, last = 0;
    for (size_t k = 0; k < n; ++k) {
        const double start = k ? ends[k - 1] : 0;
        if (Max(start, ends[k]) >= lo && Min(start, ends[k]) <= hi) {
            first = Min(first, k);
            last = k;
        }
    }
    for (size_t k = first + 1; k <= last && k < n; ++k)
        if (natural[k] - (first ? natural[first - 1] : 0) > kLongRunPixels) {
            last = k - 1;
            break;
        }
    // Their places, brought within the stretch: a character starting before it, or an end
    // beyond it, cannot show, and the engine places nothing much farther away.
    const auto within = [&](double along) { return Min(Max(along, lo), hi); };
    const auto start = [&](size_t k) { return within(k ? ends[k - 1] : 0); };
    const double shift = first < n ? start(first) : within(ends.back());
    const size_t from = first < n ? size_t(c.utf8Start[first]) : run.utf8.size();
    const size_t to = first < n && last + 1 < n ? size_t(c.utf8Start[last + 1]) : run.utf8.size();
    part = run;
    part.utf8 = run.utf8.substr(from, to - from);
    part.advances.clear();
    for (size_t k = first; k <= last && k < n; ++k) part.advances.push_back(ClampLength(within(ends[k]) - start(k)));
    part.x = run.x + shift * ux;
    part.y = run.y + shift * uy;
    part.underlineFrom = Max(0, run.underlineFrom - Integer(from));
    part.underlineTo = Min(Integer(part.utf8.size()), run.underlineTo - Integer(from));
    if (run.underlineFrom < 0 || part.underlineTo <= part.underlineFrom) part.underlineFrom = part.underlineTo = -1;
    if (run.boxWidth > 0) part.boxWidth = Max(0.0, Min(run.boxWidth, hi) - shift);
    return true;
}

} // namespace

void PaintTextRun(cairo_t* cr, const TextRun& whole, bool antialias)
{
    const FontInfo& fi = Realize(whole.font);
    TextRun part;
    const TextRun& run = VisiblePart(cr, whole, fi, part) ? part : whole;
    const LOGFONT& lf = run.font;
    bool aa = antialias && fi.aa;
    cairo_save(cr);
    if (run.fillRect) {
        const TRect& r = *run.fillRect;
        cairo_set_source_rgb(cr, GetRValue(run.fillColor) / 255.0, GetGValue(run.fillColor) / 255.0,
                             GetBValue(run.fillColor) / 255.0);
        cairo_rectangle(cr, r.Left, r.Top, r.Width(), r.Height());
        cairo_fill(cr);
    }
    // The text placed, and the lines drawn across it (x in device pixels, top `above` the
    // baseline).
    PlacedLine text;
    struct Line {
        double x0, x1, above, thick;
    };
    std::vector<Line> lines;
    // The ink only tells whether a clipped run needs its clip, which keeps a document's
    // runs together; on pixels a clip changes nothing where the ink falls inside it, and
    // measuring the ink loads every glyph once more before it is drawn.
    const bool pixels = cairo_surface_get_type(cairo_get_target(cr)) == CAIRO_SURFACE_TYPE_IMAGE;
    const bool measureInk = run.clipRect && !pixels;
    if (run.advances.empty()) {
        PlaceNaturally(text, fi, lf, run, aa, measureInk);
    } else {
        // Each character at its given advance; underline and strike-out run across the
        // whole extent, the gaps between characters included.
        double x = 0, ulStart = -1, ulEnd = -1;
        std::vector<double> starts;   // where each character starts, device pixels
        for (size_t i = 0, k = 0; i < run.utf8.size(); ++k) {
            starts.push_back(x);
            double next = x + (k < run.advances.size() ? run.advances[k] : 0);
            if (Integer(i) >= run.underlineFrom && Integer(i) < run.underlineTo) {
                if (ulStart < 0) ulStart = x;
                ulEnd = next;
            }
            x = next;
            i += Min(Utf8Len(Byte(run.utf8[i])), run.utf8.size() - i);
        }
        PlaceAtAdvances(text, fi, lf, run, aa, starts, x, measureInk);
        if (lf.lfUnderline) lines.push_back({0, x, fi.underlinePos, fi.underlineThick});
        if (lf.lfStrikeOut) lines.push_back({0, x, fi.strikePos, fi.strikeThick});
        if (ulStart >= 0 && !lf.lfUnderline) lines.push_back({ulStart, ulEnd, fi.underlinePos, fi.underlineThick});
    }
    if (run.clipRect) {
        // Text wholly inside its clipping rectangle needs no clip (a PDF then keeps the
        // runs of a page together). Lines pango draws itself are not measured here.
        const TRect& r = *run.clipRect;
        bool inside = false;
        if (measureInk) {
            InkBox ink = text.ink;
            for (const Line& l : lines)
                ink.Add(l.x0 / fi.scaleX, std::round(-l.above), l.x1 / fi.scaleX, std::round(-l.above) + l.thick);
            if (run.boxWidth > 0) ink.Add(0, -fi.tm.tmAscent, run.boxWidth / fi.scaleX, fi.tm.tmDescent);
            const bool measured =
                !run.advances.empty() || (!lf.lfUnderline && !lf.lfStrikeOut && run.underlineFrom < 0);
            inside = measured && run.angle == 0 && !ink.empty && run.x + ink.left * fi.scaleX >= r.Left &&
                     run.x + ink.right * fi.scaleX <= r.Right && run.y + ink.top >= r.Top &&
                     run.y + ink.bottom <= r.Bottom;
        }
        if (!inside) {
            cairo_rectangle(cr, r.Left, r.Top, r.Width(), r.Height());
            cairo_clip(cr);
        }
    }
    cairo_translate(cr, run.x, run.y);
    if (run.angle != 0) cairo_rotate(cr, -run.angle * 3.14159265358979323846 / 180.0);
    if (fi.scaleX != 1.0) cairo_scale(cr, fi.scaleX, 1.0);
    cairo_set_antialias(cr, aa ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
    if (run.boxWidth > 0) {
        cairo_set_source_rgb(cr, GetRValue(run.boxColor) / 255.0, GetGValue(run.boxColor) / 255.0,
                             GetBValue(run.boxColor) / 255.0);
        cairo_rectangle(cr, 0, -fi.tm.tmAscent, run.boxWidth / fi.scaleX, fi.tm.tmHeight);
        cairo_fill(cr);
    }
    cairo_set_source_rgb(cr, GetRValue(run.color) / 255.0, GetGValue(run.color) / 255.0,
                         GetBValue(run.color) / 255.0);
    if (!run.advances.empty() && pixels) {
        // On pixels each glyph goes over what is there on its own, as characters drawn
        // one by one do where their anti-aliased edges overlap.
        // The run's font is given to cairo once; a glyph the font lacks (drawn as a box)
        // or none at all goes through pango.
        double pen = text.x * PANGO_SCALE;
        for (PangoGlyphItem* item : text.runs) {
            PangoFont* font = item->item->analysis.font;
            cairo_scaled_font_t* scaled =
                PANGO_IS_CAIRO_FONT(font) ? pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font)) : nullptr;
            const bool direct = scaled && cairo_scaled_font_status(scaled) == CAIRO_STATUS_SUCCESS;
            if (direct) cairo_set_scaled_font(cr, scaled);
            for (Integer g = 0; g < item->glyphs->num_glyphs; ++g) {
                PangoGlyphInfo& info = item->glyphs->glyphs[g];
                if (direct && !(info.glyph & PANGO_GLYPH_UNKNOWN_FLAG) && info.glyph != PANGO_GLYPH_EMPTY) {
                    // Placed as pango places it: from the pen, by the glyph's offsets.
                    const cairo_glyph_t glyph{info.glyph, pen / PANGO_SCALE + double(info.geometry.x_offset) / PANGO_SCALE,
                                              double(info.geometry.y_offset) / PANGO_SCALE};
                    cairo_show_glyphs(cr, &glyph, 1);
                } else {
                    gint cluster = 0;
                    PangoGlyphString one{};
                    one.num_glyphs = 1;
                    one.glyphs = &info;
                    one.log_clusters = &cluster;
                    cairo_move_to(cr, pen / PANGO_SCALE, 0);
                    pango_cairo_show_glyph_string(cr, font, &one);
                    if (direct) cairo_set_scaled_font(cr, scaled);
                }
                pen += info.geometry.width;
            }
        }
    } else if (text.line) {
        cairo_move_to(cr, text.x, 0);
        pango_cairo_show_layout_line(cr, text.line);
    } else {
        // A direct shape's runs one after the other, as a line of them is drawn.
        Integer pen = 0;
        for (PangoGlyphItem* item : text.runs) {
            cairo_move_to(cr, text.x + double(pen) / PANGO_SCALE, 0);
            pango_cairo_show_glyph_item(cr, run.utf8.c_str(), item);
            pen += pango_glyph_string_get_width(item->glyphs);
        }
    }
    for (const Line& l : lines) {
        cairo_rectangle(cr, l.x0 / fi.scaleX, std::round(-l.above), (l.x1 - l.x0) / fi.scaleX, l.thick);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

std::string FontFileFor(const LOGFONT& lf, const std::string& utf8)
{
    const FontInfo& fi = Realize(lf);
    PangoLayout* layout = MakeLayout(fi, lf, utf8, true);
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
    std::string file;
    if (line && line->runs) {
        PangoFont* font = static_cast<PangoGlyphItem*>(line->runs->data)->item->analysis.font;
        FcChar8* name = nullptr;
        if (PANGO_IS_FC_FONT(font) &&
            FcPatternGetString(pango_fc_font_get_pattern(PANGO_FC_FONT(font)), FC_FILE, 0, &name) == FcResultMatch)
            file = reinterpret_cast<const char*>(name);
    }
    g_object_unref(layout);
    return file;
}

} // namespace plat

using namespace plat;

namespace {

// The DC's font at device size: heights and widths are logical units, which the mapping
// mode may scale.
LOGFONT DeviceFont(const DeviceContext& d)
{
    LOGFONT lf = d.st.font->lf;
    const Mapping& m = d.st.map;
    if (m.Unscaled()) return lf;
    auto scale = [](LONG v, Integer device) { return v == 0 ? 0 : LONG(v < 0 ? -Max(device, 1) : Max(device, 1)); };
    lf.lfHeight = scale(lf.lfHeight, m.LengthY(std::abs(lf.lfHeight)));
    lf.lfWidth = scale(lf.lfWidth, m.LengthX(std::abs(lf.lfWidth)));
    return lf;
}

const FontInfo& FontOfDC(const DeviceContext& d) { return Realize(DeviceFont(d)); }

// Lengths along the text between logical units and device pixels (signed: character
// extra may be negative), kept within the 32-bit range.
Integer DevLen(const DeviceContext& d, Integer v)
{
    return d.st.map.Unscaled() ? v : ClampLength(v * std::abs(d.st.map.ScaleX()));
}
Integer LogLen(const DeviceContext& d, Integer v)
{
    return d.st.map.Unscaled() ? v : ClampLength(v / std::abs(d.st.map.ScaleX()));
}
Integer LogHeight(const DeviceContext& d, Integer v)
{
    return d.st.map.Unscaled() ? v : ClampLength(v / std::abs(d.st.map.ScaleY()));
}

// The font's metrics in logical units.
TEXTMETRIC LogicalMetrics(const DeviceContext& d)
{
    TEXTMETRIC tm = FontOfDC(d).tm;
    if (d.st.map.Unscaled()) return tm;
    for (LONG* v : {&tm.tmHeight, &tm.tmAscent, &tm.tmDescent, &tm.tmInternalLeading, &tm.tmExternalLeading})
        *v = LogHeight(d, *v);
    for (LONG* v : {&tm.tmAveCharWidth, &tm.tmMaxCharWidth, &tm.tmOverhang}) *v = LogLen(d, *v);
    return tm;
}

size_t TextLength(const char* text, Integer count)
{
    if (!text) return 0;
    return count < 0 ? std::strlen(text) : size_t(count);
}

size_t TextLength(const WideChar* text, Integer count)
{
    if (!text) return 0;
    if (count >= 0) return size_t(count);
    size_t n = 0;
    while (text[n]) ++n;
    return n;
}

// The end of each character in logical units.
std::vector<Integer> LogicalEnds(const DeviceContext& d, const Chars& c)
{
    std::vector<Integer> ends = CharEnds(FontOfDC(d), c, DevLen(d, d.st.charExtra));
    if (!d.st.map.Unscaled())
        for (Integer& e : ends) e = LogLen(d, e);
    return ends;
}

Integer Width(const DeviceContext& d, const char* text, size_t n, TextCoding coding)
{
    std::vector<Integer> ends = LogicalEnds(d, SplitChars(text, n, coding));
    return ends.empty() ? 0 : ends.back();
}

// How a line is drawn beyond the DC's state: clip and opaque rectangles (device), reading
// order, a prefixed character to underline (byte range of the line's UTF-8 text) and
// DrawText's prefix-only drawing (the text in the background colour).
struct LineOptions {
    const TRect* clip = nullptr;
    const TRect* opaque = nullptr;
    bool rtl = false;
    Integer underlineFrom = -1, underlineTo = -1;
    bool prefixOnly = false;
};

// Adds the box a line of text covers to the bounds of the text call being recorded (what
// a search of the recording marks as found): the line's cell from its start to its
// advance, above the baseline by the ascent and below it by the descent, turned with the
// font and cut by the clip rectangle; in logical units.
void NoteTextBounds(DeviceContext& d, const TextRun& run, Integer width, const FontInfo& fi, const TRect* clip)
{
    if (!d.log || d.log->empty() || run.utf8.empty())
        return;
    DrawCall& call = d.log->back();
    static const char* const textCalls[] = {"TextOut", "ExtTextOut", "ExtTextOutW", "TabbedTextOut", "DrawText",
                                            "DrawTextW"};
    if (std::none_of(std::begin(textCalls), std::end(textCalls), [&](const char* n) { return call.name == n; }))
        return;
    const double rad = run.angle * 3.14159265358979323846 / 180.0;
    double left = run.x, top = run.y, right = run.x, bottom = run.y;
    for (double along : {0.0, double(width)})
        for (double across : {-double(fi.tm.tmAscent), double(fi.tm.tmDescent)}) {
            const double px = run.x + along * std::cos(rad) + across * std::sin(rad);
            const double py = run.y - along * std::sin(rad) + across * std::cos(rad);
            left = std::min(left, px);
            right = std::max(right, px);
            top = std::min(top, py);
            bottom = std::max(bottom, py);
        }
    TRect box = Rect(Integer(std::floor(left)), Integer(std::floor(top)), Integer(std::ceil(right)),
                     Integer(std::ceil(bottom)));
    if (clip && !IntersectRect(box, box, *clip))
        return;
    const TPoint a = d.st.map.ToLogical(box.Left, box.Top);
    const TPoint b = d.st.map.ToLogical(box.Right, box.Bottom);
    const TRect logical = Rect(std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y));
    if (IsRectEmpty(call.bounds))
        call.bounds = logical;
    else
        UnionRect(call.bounds, call.bounds, logical);
}

// Places a line of text at logical (x, y) under the DC's text alignment; dx holds the
// logical advances per unit of the source text (both units of a character add up).
void OutputText(DeviceContext& d, Integer x, Integer y, const Chars& c, const Integer* dx,
                const LineOptions& o = {})
{
    TextRun run;
    run.font = DeviceFont(d);
    const FontInfo& fi = Realize(run.font);
    run.utf8 = c.utf8;
    run.color = d.st.textColor & 0xFFFFFF;
    run.rtl = o.rtl;
    run.underlineFrom = o.underlineFrom;
    run.underlineTo = o.underlineTo;
    run.angle = run.font.lfEscapement / 10.0;
    Integer width;
    if (dx) {
        // Running sums mapped to device pixels, so that rounding does not add up.
        Int64 sum = 0;
        Integer placed = 0;
        for (size_t k = 0; k < c.srcStart.size(); ++k) {
            for (Integer b = 0; b < c.srcLen[k]; ++b) sum += dx[c.srcStart[k] + b];
            Integer end = DevLen(d, ClampLength(double(sum)));
            run.advances.push_back(ClampLength(double(end) - placed));
            placed = end;
        }
        width = placed;
    } else {
        Integer extra = DevLen(d, d.st.charExtra);
        std::vector<Integer> ends = CharEnds(fi, c, extra);
        width = ends.empty() ? 0 : ends.back();
        if (extra != 0)
            for (size_t k = 0; k < ends.size(); ++k)
                run.advances.push_back(ClampLength(double(ends[k]) - (k ? ends[k - 1] : 0)));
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
    if (d.st.bkMode == OPAQUE && !c.utf8.empty()) {
        run.boxWidth = width;
        run.boxColor = d.st.bkColor & 0xFFFFFF;
    }
    if (o.opaque) {
        run.fillRect = *o.opaque;
        run.fillColor = d.st.bkColor & 0xFFFFFF;
    }
    if (o.clip) run.clipRect = *o.clip;
    if (o.prefixOnly) run.color = run.boxColor = d.st.bkColor & 0xFFFFFF;
    // The current position moves past the text (centred text leaves it in place).
    if ((align & TA_UPDATECP) && (align & TA_CENTER) != TA_CENTER) {
        Integer logical = LogLen(d, width);
        if (align & TA_RIGHT) d.st.pos.X -= logical;
        else d.st.pos.X += logical;
    }
    NoteTextBounds(d, run, width, fi, o.clip);
    if (!c.utf8.empty() || o.opaque) d.DrawTextRun(run);
}

// ExtTextOut for either kind of text: the rectangle's options, then the line.
void ExtOutput(DeviceContext& d, Integer x, Integer y, UINT options, const RECT* r, const Chars& c,
               const Integer* dx)
{
    std::optional<TRect> dr;
    if (r) {
        TRect q = d.ToDevice(*r);
        if (q.Left > q.Right) std::swap(q.Left, q.Right);
        if (q.Top > q.Bottom) std::swap(q.Top, q.Bottom);
        dr = q;
    }
    LineOptions o;
    o.clip = (options & ETO_CLIPPED) && dr ? &*dr : nullptr;
    o.opaque = (options & ETO_OPAQUE) && dr ? &*dr : nullptr;
    o.rtl = (options & ETO_RTLREADING) != 0;
    OutputText(d, x, y, c, dx, o);
}

// GetTextExtentExPoint for either kind of text: dx per unit of the source text.
void ExtentEx(const DeviceContext& d, const Chars& c, Integer maxExtent, Integer* fit, Integer* dx, SIZE* size)
{
    std::vector<Integer> ends = LogicalEnds(d, c);
    Integer fitted = 0;
    for (size_t k = 0; k < ends.size(); ++k) {
        if (ends[k] > maxExtent) break;
        fitted += c.srcLen[k];
    }
    if (fit) *fit = fitted;
    if (dx)
        for (size_t k = 0; k < ends.size(); ++k)
            for (Integer b = 0; b < c.srcLen[k]; ++b) dx[c.srcStart[k] + b] = ends[k];
    if (size) {
        size->cx = ends.empty() ? 0 : ends.back();
        size->cy = LogicalMetrics(d).tmHeight;
    }
}

} // namespace

BOOL TextOut(HDC dc, Integer x, Integer y, const char* text, Integer count)
{
    DeviceContext* d = DCOf(dc);
    if (!d || count < 0 || (!text && count > 0)) return false;
    d->Note("TextOut", {x, y}, String(text ? text : "", size_t(count)));
    OutputText(*d, x, y, SplitChars(text, size_t(count), TextCoding::Ansi), nullptr);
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
    ExtOutput(*d, x, y, options, r, SplitChars(text, count, TextCoding::Ansi), dx);
    return true;
}

BOOL ExtTextOutW(HDC dc, Integer x, Integer y, UINT options, const RECT* r, const WideChar* text,
                 UINT count, const Integer* dx)
{
    DeviceContext* d = DCOf(dc);
    if (!d || (!text && count > 0)) return false;
    Chars c = SplitWide(text, count);
    // Recorded with the text in UTF-8, the advances per UTF-16 unit.
    DrawCall* call = d->Note("ExtTextOutW", {x, y, Int64(options), r ? r->Left : 0, r ? r->Top : 0,
                                             r ? r->Right : 0, r ? r->Bottom : 0},
                             c.utf8);
    if (call && dx) call->values.assign(dx, dx + count);
    ExtOutput(*d, x, y, options, r, c, dx);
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
                const Integer* tabs, Integer tabOrigin, bool draw, TextCoding coding = TextCoding::Ansi)
{
    const TEXTMETRIC tm = LogicalMetrics(d);
    TabStops stops{tabCount, tabs, Max(tm.tmAveCharWidth * 8, 1)};
    Integer pos = x - tabOrigin;
    size_t start = 0;
    for (size_t i = 0; i <= n; ++i) {
        if (i < n && text[i] != '\t') {
            if (coding == TextCoding::Ansi && IsDBCSLeadByte(Byte(text[i])) && i + 1 < n) ++i;
            continue;
        }
        Integer w = Width(d, text + start, i - start, coding);
        if (draw && i > start) {
            UINT old = d.st.textAlign;
            d.st.textAlign = old & ~(TA_RIGHT | TA_CENTER | TA_UPDATECP);
            OutputText(d, tabOrigin + pos, y, SplitChars(text + start, i - start, coding), nullptr);
            d.st.textAlign = old;
        }
        pos += w;
        if (i < n) pos = stops.Next(pos);
        start = i + 1;
    }
    Integer width = pos - (x - tabOrigin);
    return LONG((Cardinal(tm.tmHeight) << 16) | (Cardinal(width) & 0xFFFF));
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
    size->cx = count ? Width(*d, text, size_t(count), TextCoding::Ansi) : 0;
    size->cy = LogicalMetrics(*d).tmHeight;
    return true;
}

BOOL GetTextExtentExPoint(HDC dc, const char* text, Integer count, Integer maxExtent, Integer* fit,
                          Integer* dx, SIZE* size)
{
    DeviceContext* d = DCOf(dc);
    if (!d || count < 0 || (!text && count > 0)) return false;
    ExtentEx(*d, SplitChars(text ? text : "", size_t(count), TextCoding::Ansi), maxExtent, fit, dx, size);
    return true;
}

BOOL GetTextExtentExPointW(HDC dc, const WideChar* text, Integer count, Integer maxExtent, Integer* fit,
                           Integer* dx, SIZE* size)
{
    DeviceContext* d = DCOf(dc);
    if (!d || count < 0 || (!text && count > 0)) return false;
    ExtentEx(*d, SplitWide(text, size_t(count)), maxExtent, fit, dx, size);
    return true;
}

BOOL SameTextMeasures(HDC a, HDC b)
{
    const DeviceContext* da = DCOf(a);
    const DeviceContext* db = DCOf(b);
    if (!da || !db || !da->st.font || !db->st.font) return false;
    if (da == db) return true;
    // Measuring reads only the device font, the character extra and the mapping (see
    // LogicalEnds): unscaled, equal fonts and extras give equal ends.
    if (!da->st.map.Unscaled() || !db->st.map.Unscaled() || da->st.charExtra != db->st.charExtra) return false;
    return std::memcmp(&da->st.font->lf, &db->st.font->lf, sizeof(LOGFONT)) == 0;
}

BOOL GetTextMetrics(HDC dc, TEXTMETRIC* tm)
{
    DeviceContext* d = DCOf(dc);
    if (!d || !tm) return false;
    *tm = LogicalMetrics(*d);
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
        // The character's own width, without the character extra.
        widths[ch - first] = Width(*d, buf, n, TextCoding::Ansi) - d->st.charExtra;
    }
    return true;
}

Integer GetTextFace(HDC dc, Integer count, char* face)
{
    DeviceContext* d = DCOf(dc);
    if (!d) return 0;
    // The face the substitution chose, which is the one drawing.
    String name = Utf8ToAnsi(FamilyFor(d->st.font->lf));
    if (!face) return Integer(name.size() + 1);
    if (count <= 0) return 0;
    size_t n = Min(name.size(), size_t(count - 1));
    std::memcpy(face, name.data(), n);
    face[n] = 0;
    return Integer(n);
}

std::vector<String> plat::FontFaceNames()
{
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
    for (String& name : names)
        if (name.size() > LF_FACESIZE - 1) name.resize(LF_FACESIZE - 1);
    return names;
}

bool plat::IsRasterFontFace(const String& face) { return IsRasterFace(face.c_str()); }

Integer EnumFontFamiliesEx(HDC, const LOGFONT* filter, FONTENUMPROC proc, LPARAM data, DWORD)
{
    if (!proc) return 0;
    Integer result = 1;
    for (const String& name : plat::FontFaceNames()) {
        if (filter && filter->lfFaceName[0] && !SameFace(filter->lfFaceName, name.c_str())) continue;
        LOGFONT lf;
        std::strncpy(lf.lfFaceName, name.c_str(), LF_FACESIZE - 1);
        lf.lfHeight = -12;
        lf.lfWeight = FW_NORMAL;
        lf.lfCharSet = filter ? filter->lfCharSet : DEFAULT_CHARSET;
        bool raster = IsRasterFace(lf.lfFaceName);
        lf.lfOutPrecision = raster ? OUT_RASTER_PRECIS : OUT_TT_PRECIS;
        TEXTMETRIC tm = Realize(lf).tm;
        lf.lfPitchAndFamily = BYTE(((tm.tmPitchAndFamily & TMPF_FIXED_PITCH) ? VARIABLE_PITCH : FIXED_PITCH));
        result = proc(&lf, &tm, raster ? RASTER_FONTTYPE : TRUETYPE_FONTTYPE, data);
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

size_t CharLen(const String& s, size_t i, TextCoding coding)
{
    if (coding == TextCoding::Utf8) return Min(Utf8Len(Byte(s[i])), s.size() - i);
    return IsDBCSLeadByte(Byte(s[i])) && i + 1 < s.size() ? 2 : 1;
}

// Characters that lines may break before and after, like words of their own: the
// double-byte ones, and in wide text the East Asian scripts.
bool StandsAlone(const String& s, size_t i, size_t len, TextCoding coding)
{
    if (coding == TextCoding::Ansi) return len == 2;
    return len >= 3 && Byte(s[i]) >= 0xE2 && !(Byte(s[i]) == 0xE2 && Byte(s[i + 1]) < 0xBA);   // U+2E80 and up
}

class TextLayouter {
public:
    TextLayouter(DeviceContext& d, UINT format, Integer tabLength, TextCoding coding)
        : d_(d), format_(format), tm_(LogicalMetrics(d)), tabLength_(tabLength), coding_(coding) {}

    Integer Measure(const String& s) const
    {
        if (s.empty()) return 0;
        if (!(format_ & DT_EXPANDTABS) || s.find('\t') == String::npos) return Width(d_, s.data(), s.size(), coding_);
        return LowWord(TabbedText(d_, 0, 0, s.data(), s.size(), 1, &tabStep_, 0, false, coding_));
    }
    void Prepare() { tabStep_ = Max(1, tm_.tmAveCharWidth * tabLength_); }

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
            size_t len = CharLen(para, i, coding_);
            if (StandsAlone(para, i, len, coding_)) { units.push_back(para.substr(i, len)); i += len; continue; }
            bool space = para[i] == ' ' || para[i] == '\t';
            size_t j = i;
            while (j < para.size() && !StandsAlone(para, j, CharLen(para, j, coding_), coding_) &&
                   ((para[j] == ' ' || para[j] == '\t') == space))
                j += CharLen(para, j, coding_);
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
                        size_t len = CharLen(unit, i, coding_);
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
                for (size_t i = 0; i < slash; i += CharLen(s, i, coding_)) starts.push_back(i);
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
        for (size_t i = 0; i < s.size(); i += CharLen(s, i, coding_)) starts.push_back(i);
        starts.push_back(s.size());
        for (size_t k = starts.size(); k-- > 0;) {
            size_t cut = starts[k];
            if (format_ & DT_WORD_ELLIPSIS) {
                // Only cut at the end of a word.
                if (cut < s.size() && cut > 0 && s[cut] != ' ' && s[cut - 1] != ' ' &&
                    !StandsAlone(s, starts[k > 0 ? k - 1 : 0], CharLen(s, starts[k > 0 ? k - 1 : 0], coding_), coding_) &&
                    k > 0)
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

    // The font's metrics in logical units.
    const TEXTMETRIC& Metrics() const { return tm_; }

private:
    static Integer LowWord(LONG v) { return Integer(Cardinal(v) & 0xFFFF); }
    DeviceContext& d_;
    UINT format_;
    TEXTMETRIC tm_;
    Integer tabLength_;
    TextCoding coding_;
    Integer tabStep_ = 8;
};

// DrawText over code page 936 text, or over UTF-8 converted from wide text (then the
// recorded call and the lengths reported are the wide ones).
Integer DoDrawText(HDC dc, char* writable, const char* text, Integer count, RECT* r, UINT format,
                   DRAWTEXTPARAMS* params, TextCoding coding = TextCoding::Ansi)
{
    DeviceContext* d = DCOf(dc);
    if (!d || !r || (!text && count != 0)) return 0;
    size_t n = TextLength(text, count);
    String all(text ? text : "", n);
    DrawCall* call = d->Note(coding == TextCoding::Ansi ? "DrawText" : "DrawTextW",
                             {r->Left, r->Top, r->Right, r->Bottom, Int64(format)}, all);
    if (call && params) call->values = {params->iTabLength, params->iLeftMargin, params->iRightMargin};
    Integer tabLength = 8;
    if (format & DT_TABSTOP) {
        tabLength = Integer((format >> 8) & 0xFF);
        format &= ~UINT(0xFF00);
        format |= DT_TABSTOP;
    }
    if (params && params->iTabLength > 0) tabLength = params->iTabLength;
    TextLayouter lay(*d, format, Max(tabLength, 1), coding);
    lay.Prepare();
    const TEXTMETRIC& tm = lay.Metrics();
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
            Integer step = Max(1, tm.tmAveCharWidth * Max(tabLength, 1));
            TabbedText(*d, x, y, l.text.data(), l.text.size(), 1, &step, x, true, coding);
            continue;
        }
        Chars c = SplitChars(l.text.data(), l.text.size(), coding);
        LineOptions o;
        o.clip = clip ? &*clip : nullptr;
        o.rtl = (format & DT_RTLREADING) != 0;
        o.prefixOnly = (format & DT_PREFIXONLY) != 0;
        if (l.underline >= 0 && !(format & DT_HIDEPREFIX)) {
            for (size_t k = 0; k < c.srcStart.size(); ++k)
                if (c.srcStart[k] == l.underline) {
                    o.underlineFrom = c.utf8Start[k];
                    o.underlineTo = k + 1 < c.utf8Start.size() ? c.utf8Start[k + 1] : Integer(c.utf8.size());
                }
        }
        OutputText(*d, x, y, c, nullptr, o);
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

Integer DrawTextW(HDC dc, const WideChar* text, Integer count, RECT* r, UINT format)
{
    if (!text && count != 0) return 0;
    std::string utf8 = text ? WideToUtf8(WideString(text, TextLength(text, count))) : std::string();
    // The text is read-only here: DT_MODIFYSTRING has nowhere to write.
    return DoDrawText(dc, nullptr, utf8.data(), Integer(utf8.size()), r, format & ~UINT(DT_MODIFYSTRING), nullptr,
                      TextCoding::Utf8);
}
