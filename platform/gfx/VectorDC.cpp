// The vector back end: drawing as a cairo PDF document, one page per StartPage/EndPage,
// lines and shapes as vectors and text as text. Coordinates are device pixels at the
// DC's resolution inside the printable area. Operations that combine with what is
// already on the page (XOR, inversion) cannot be expressed on paper and copy instead;
// white source pixels of SRCAND blits leave the paper untouched.
#include "platform/gfx/DeviceContext.h"

#include "platform/core/CodePage.h"
#include "platform/core/Exceptions.h"
#include "platform/core/FileUtils.h"
#include "platform/core/SysError.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <sys/stat.h>

namespace plat {

namespace {

// One quarter turn is kPi / 2; RoundedPath steps its corners by that amount.
constexpr double kPi = 3.14159265358979323846;

// A COLORREF channel runs 0 to 255 and cairo wants 0 to 1, so 128 becomes about 0.502. The source
// set here is opaque and lasts until the enclosing save is restored.
void SetColor(cairo_t* cr, COLORREF c)
{
    cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

// A file the document goes to: opened (and so checked) when named, written when the
// document is complete.
struct OutputFile {
    String path;
    FILE* f = nullptr;
    // An earlier file is closed but kept. Mode "wb" creates or empties the target at once, so a
    // bad path shows up here and not when the document ends. On failure f is null and path is
    // empty, so the two are set only together.
    bool Open(const String& name)
    {
        Close(false);
        f = std::fopen(NativePath(name).c_str(), "wb");
        if (f) path = name;
        return f != nullptr;
    }
    // Closes the file; `drop` removes it when it is a plain file (a job given up, or a
    // place left for another), never a device such as /dev/null.
    void Close(bool drop)
    {
        // With nothing open this does nothing, so callers may close freely, even twice.
        if (!f) return;
        std::fclose(f);
        f = nullptr;
        // The file type is asked only after closing, and path is cleared last because both the
        // check and the removal need it.
        struct stat info{};
        if (drop && ::stat(NativePath(path).c_str(), &info) == 0 && S_ISREG(info.st_mode))
            std::remove(NativePath(path).c_str());
        path.clear();
    }
};

// Drawing goes through cr_ into a PDF that cairo streams into pdf_. Finish copies those bytes to
// out_ in one go, which is why the destination may still change in StartDocument. A sink, when
// set, supplies the file for a print job and is told of its pages and its end.
class VectorDC : public DeviceContext {
public:
    // An empty fileName opens nothing, and the target must then come from StartDocument. A name
    // that cannot be opened sets failed_, which Ok reports. dpi is held at 1 or more because it is
    // a divisor throughout.
    VectorDC(const String& fileName, double wPt, double hPt, Integer dpi, Integer offX, Integer offY)
        : DeviceContext(Type::Vector), dpi_(Max(dpi, 1)), offX_(offX), offY_(offY), paperWPt_(wPt), paperHPt_(hPt)
    {
        if (!fileName.empty() && !out_.Open(fileName)) failed_ = true;
        // The surface has to exist before SetPaper, which sets the size on it.
        NewSurface();
        SetPaper(wPt, hPt);
    }
    ~VectorDC() override
    {
        // A document never ended is written as it stands.
        Finish(false);
        // jobStarted_ is still set here only when neither EndDocument nor AbortDocument has closed
        // the job, so the sink is not told twice.
        if (sink_ && jobStarted_) sink_->End(out_.path, false);
        out_.Close(false);
    }
    bool Ok() const { return !failed_ && cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS; }
    void SetSink(std::unique_ptr<DocumentSink> sink) { sink_ = std::move(sink); }

    // Takes points, 72 to the inch, and derives device pixels: 612 pt at 600 dpi is 612 / 72 * 600
    // = 5100. Width, Height and Caps follow at once, even in the middle of a page.
    void SetPaper(double wPt, double hPt)
    {
        paperWPt_ = wPt;
        paperHPt_ = hPt;
        paperW_ = Integer(std::lround(wPt / 72.0 * dpi_));
        paperH_ = Integer(std::lround(hPt / 72.0 * dpi_));
        // Cairo accepts a new page size only before anything is drawn on the page, so during a
        // page the size waits in pendingW_ and pendingH_ until EndPage.
        if (!pageStarted_) cairo_pdf_surface_set_size(surface_, wPt, hPt);
        else pendingW_ = wPt, pendingH_ = hPt;
    }

    // The offset is taken off both sides: 5100 pixels of paper with offX_ 150 leave 4800. The
    // floor of 1 keeps callers from seeing an empty or negative area.
    Integer Width() const override { return Max(paperW_ - 2 * offX_, 1); }
    Integer Height() const override { return Max(paperH_ - 2 * offY_, 1); }
    Integer BitsPerPixel() const override { return 24; }
    Integer Caps(Integer index) const override
    {
        switch (index) {
        case TECHNOLOGY: return DT_RASPRINTER;
        case LOGPIXELSX: case LOGPIXELSY: return dpi_;
        // Millimetres are pixels / dpi * 25.4, kept in integers by scaling both factors by ten:
        // 4800 pixels at 600 dpi give 4800 * 254 / 6000, about 203.
        case HORZSIZE: return MulDiv(Width(), 254, dpi_ * 10);
        case VERTSIZE: return MulDiv(Height(), 254, dpi_ * 10);
        case PHYSICALWIDTH: return paperW_;
        case PHYSICALHEIGHT: return paperH_;
        case PHYSICALOFFSETX: return offX_;
        case PHYSICALOFFSETY: return offY_;
        // The usual GDI answer for a device with more than 8 bits per pixel.
        case NUMCOLORS: return -1;
        default: return DeviceContext::Caps(index);
        }
    }

    // The document goes to DOCINFO.lpszOutput when it names a file, else to the file the
    // DC was made for or, on a printer's DC, to the file of a new print job.
    Integer StartDocument(const DOCINFO* info) override
    {
        // A finished cairo surface takes no more drawing. EndDocument has also closed out_, so a
        // second document needs lpszOutput or a sink to supply a file.
        if (finished_) NewSurface();   // a second document on the same DC
        String title = info && info->lpszDocName ? String(info->lpszDocName) : String();
        if (!title.empty()) cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_TITLE, AnsiToUtf8(title).c_str());
        toFile_ = info && info->lpszOutput && *info->lpszOutput;
        if (toFile_) {
            // When the name equals the file already open, that file is kept. Otherwise the earlier
            // one, created on opening but not yet written, is removed before the new one is
            // opened.
            if (String(info->lpszOutput) != out_.path) {
                out_.Close(true);
                if (!out_.Open(info->lpszOutput)) {
                    SetLastError(ERROR_PATH_NOT_FOUND);
                    return 0;
                }
            }
        } else if (sink_) {
            String file = sink_->Begin(title);
            if (file.empty() || !out_.Open(file)) {
                SetLastError(ERROR_ACCESS_DENIED);
                return 0;
            }
            // Set only after both Begin and Open succeeded; the page and end notices to the sink
            // depend on it.
            jobStarted_ = true;
        }
        // Reached with no file when the DC was made without a name and neither an output nor a
        // sink supplied one.
        if (!out_.f) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        return 1;
    }
    Integer StartPage() override
    {
        // From here until EndPage, SetPaper postpones size changes.
        pageStarted_ = true;
        if (sink_ && jobStarted_) sink_->PageStarted(ToHDC(this));
        return 1;
    }
    Integer EndPage() override
    {
        // The page must be emitted before a waiting size is applied, since the size would
        // otherwise fall on the page just drawn. A pendingW_ above zero is the mark that one is
        // waiting.
        cairo_show_page(cr_);
        pageStarted_ = false;
        if (pendingW_ > 0) {
            cairo_pdf_surface_set_size(surface_, pendingW_, pendingH_);
            pendingW_ = pendingH_ = 0;
        }
        if (sink_ && jobStarted_) sink_->PageEnded(ToHDC(this));
        return 1;
    }
    Integer EndDocument() override
    {
        bool ok = Finish(false);
        // Close clears the path, so it is copied first for the sink. Closing before End gives the
        // sink a complete file.
        String file = out_.path;
        out_.Close(false);
        if (sink_ && jobStarted_) {
            jobStarted_ = false;
            // End stands on the left of && so that the sink hears of the end even when writing
            // failed.
            ok = sink_->End(file, false) && ok;
        }
        return ok ? 1 : 0;
    }
    Integer AbortDocument() override
    {
        // Finishing with discard set completes the cairo surface but writes nothing. The file is
        // then removed if it is a plain one, before the sink learns that the job was given up.
        Finish(true);
        String file = out_.path;
        out_.Close(true);
        if (sink_ && jobStarted_) {
            jobStarted_ = false;
            sink_->End(file, true);
        }
        return 1;
    }

    // ---- drawing ----
    void StrokeLines(const std::vector<TPoint>& pts, bool closed) override
    {
        if (pts.size() < 2 || st.pen->Kind() == PS_NULL) return;
        Scope s(*this);
        // The half pixel puts the line on pixel centres: a pen one pixel wide at Y 10 is centred
        // on 10.5 and covers exactly 10 to 11.
        cairo_move_to(cr_, pts[0].X + 0.5, pts[0].Y + 0.5);
        for (size_t i = 1; i < pts.size(); ++i) cairo_line_to(cr_, pts[i].X + 0.5, pts[i].Y + 0.5);
        if (closed) cairo_close_path(cr_);
        Stroke();
    }

    void FillPolygons(const std::vector<std::vector<TPoint>>& polys, Integer mode) override
    {
        if (NoBrush()) return;
        Scope s(*this);
        // All polygons join one path before filling, so the fill rule sees their overlaps: under
        // the even-odd rule a square inside another leaves a hole. Fills use whole coordinates,
        // without the half pixel of strokes.
        for (const auto& poly : polys) {
            if (poly.empty()) continue;
            cairo_move_to(cr_, poly[0].X, poly[0].Y);
            for (size_t i = 1; i < poly.size(); ++i) cairo_line_to(cr_, poly[i].X, poly[i].Y);
            cairo_close_path(cr_);
        }
        cairo_set_fill_rule(cr_, mode == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
        FillWithBrush(st.brush);
    }

    void DrawRectangle(const TRect& r) override
    {
        Scope s(*this);
        // PS_INSIDEFRAME moves the outline in by half its width, so a pen of 6 is centred 3 pixels
        // inside and its outer edge meets the rectangle. Other pens run along the centres of the
        // border pixels.
        double inset = st.pen->Kind() == PS_INSIDEFRAME ? PenWidth() / 2.0 : 0.5;
        if (!NoBrush()) {
            // Without a pen GDI fills one pixel less in width and height, and this follows it.
            cairo_rectangle(cr_, r.Left, r.Top, r.Width() - (st.pen->Kind() == PS_NULL ? 1 : 0),
                            r.Height() - (st.pen->Kind() == PS_NULL ? 1 : 0));
            FillWithBrush(st.brush);
        }
        if (st.pen->Kind() == PS_NULL) return;
        cairo_rectangle(cr_, r.Left + inset, r.Top + inset, r.Width() - 2 * inset, r.Height() - 2 * inset);
        Stroke();
    }

    // Adds the outline to the current path and leaves painting to the caller. Radii are cut to
    // half the sides, so opposite corners meet at most. A radius of zero or less gives a plain
    // rectangle and avoids a zero scale, which would put cr_ into an error state.
    void RoundedPath(const TRect& r, double rx, double ry)
    {
        double l = r.Left + 0.5, t = r.Top + 0.5, w = r.Width() - 1, h = r.Height() - 1;
        rx = Min(rx, w / 2);
        ry = Min(ry, h / 2);
        if (rx <= 0 || ry <= 0) {
            cairo_rectangle(cr_, l, t, w, h);
            return;
        }
        cairo_new_sub_path(cr_);
        // A unit circle is scaled into the corner's ellipse, and the matrix is restored before any
        // stroke, so the pen keeps an even width. cairo_arc joins each corner to the previous one
        // with a straight line.
        auto corner = [&](double cx, double cy, double a0) {
            cairo_save(cr_);
            cairo_translate(cr_, cx, cy);
            cairo_scale(cr_, rx, ry);
            cairo_arc(cr_, 0, 0, 1, a0, a0 + kPi / 2);
            cairo_restore(cr_);
        };
        corner(l + w - rx, t + ry, -kPi / 2);
        corner(l + w - rx, t + h - ry, 0);
        corner(l + rx, t + h - ry, kPi / 2);
        corner(l + rx, t + ry, kPi);
        cairo_close_path(cr_);
    }

    void DrawRoundRect(const TRect& r, Integer w, Integer h) override
    {
        Scope s(*this);
        // w and h are full axes of the corner ellipse, so 20 gives a radius of 10.
        RoundedPath(r, std::abs(w) / 2.0, std::abs(h) / 2.0);
        FillAndStroke();
    }

    void DrawEllipseShape(ArcKind kind, const TRect& r, TPoint start, TPoint end) override
    {
        Scope s(*this);
        double cx = (r.Left + r.Right) / 2.0, cy = (r.Top + r.Bottom) / 2.0;
        double rx = (r.Width() - 1) / 2.0, ry = (r.Height() - 1) / 2.0;
        if (kind == ArcKind::Ellipse) {
            // The extra half is cut back by RoundedPath, leaving four quarter arcs and no straight
            // sides: for width 11, rx is 5, 5.5 is passed, and the limit is 10 / 2 = 5.
            RoundedPath(r, rx + 0.5, ry + 0.5);
            FillAndStroke();
            return;
        }
        // Angles of the radials, as cairo measures them (y down, clockwise positive).
        double a0 = std::atan2((start.Y - cy) / Max(ry, 1e-9), (start.X - cx) / Max(rx, 1e-9));
        // Dividing by the radii gives the angle on the unit circle, which is what the scaled arc
        // needs. With rx 100 and ry 50, a point at offset (50, 50) gives atan2(1, 0.5), about 63
        // degrees and not 45. The tiny minimum avoids division by zero on flat shapes.
        double a1 = std::atan2((end.Y - cy) / Max(ry, 1e-9), (end.X - cx) / Max(rx, 1e-9));
        auto path = [&] {
            cairo_save(cr_);
            cairo_translate(cr_, cx, cy);
            cairo_scale(cr_, Max(rx, 1e-9), Max(ry, 1e-9));
            // Starting at the centre makes cairo draw the first radial to the start of the arc;
            // closing the path draws the second. A chord has no such point and closes straight
            // from end to start.
            if (kind == ArcKind::Pie) cairo_move_to(cr_, 0, 0);
            // Counter-clockwise on the screen is negative in cairo's y-down space.
            if (st.arcDirection == AD_COUNTERCLOCKWISE) cairo_arc_negative(cr_, 0, 0, 1, a0, a1);
            else cairo_arc(cr_, 0, 0, 1, a0, a1);
            if (kind != ArcKind::Arc) cairo_close_path(cr_);
            cairo_restore(cr_);
        };
        path();
        if (kind == ArcKind::Arc) Stroke();
        else FillAndStroke();
    }

    void FillRegion(const Region& rgn, const BrushObj* brush, DWORD rop) override
    {
        Scope s(*this);
        for (const TRect& r : rgn.Rects()) cairo_rectangle(cr_, r.Left, r.Top, r.Width(), r.Height());
        // The third byte of a raster operation is its truth table: 0x00 is all black and 0xFF all
        // white, whatever the brush.
        Byte code = Byte(rop >> 16);
        if (code == 0x00 || code == 0xFF) {
            SetColor(cr_, code ? RGB(255, 255, 255) : 0);
            cairo_fill(cr_);
            return;
        }
        // The high half of the code holds the results for pattern bits of 1, the low half those
        // for 0. If they are equal the brush has no effect: PATCOPY, 0xF0, uses it, while
        // DSTINVERT, 0x55, does not and draws nothing here.
        bool usesPattern = (code >> 4) != (code & 0xF);
        if (!usesPattern || !brush || brush->style == BS_NULL) {
            // The path is not part of what cairo_restore brings back. Rectangles left in it would
            // be added to the clip of the next Scope.
            cairo_new_path(cr_);
            return;
        }
        FillWithBrush(brush);
    }

    COLORREF PixelAt(Integer, Integer) override { return CLR_INVALID; }
    void SetPixelAt(Integer x, Integer y, COLORREF c) override
    {
        Scope s(*this);
        SetColor(cr_, c & 0xFFFFFF);
        cairo_rectangle(cr_, x, y, 1, 1);
        cairo_fill(cr_);
    }
    // Nothing can be read back from the document, so a Blt whose source is a DC of this kind
    // returns false.
    bool ReadPixels(const TRect&, std::vector<uint32_t>&) override { return false; }

    // Builds an ARGB image of the source with unwanted pixels fully transparent, then paints it
    // scaled into dst. An empty source counts as success; an unreadable one returns false.
    bool Blt(const BltArgs& a) override
    {
        std::vector<uint32_t> px;
        if (!a.src || !a.src->ReadPixels(a.srcRect, px)) return false;
        Integer sw = a.srcRect.Width(), sh = a.srcRect.Height();
        if (sw <= 0 || sh <= 0) return true;
        bool srcMono = a.src->BitsPerPixel() == 1;
        Byte code = Byte(a.rop >> 16);
        bool skipWhite = code == 0x88;   // SRCAND on paper: white leaves the paper alone
        uint32_t fore = ToPixel(st.textColor & 0xFFFFFF), back = ToPixel(st.bkColor & 0xFFFFFF);
        uint32_t key = ToPixel(a.transparentColor & 0xFFFFFF);
        // AlphaBlend sources carry colours premultiplied by their alpha, as cairo's images do.
        bool perPixelAlpha = a.blend && (a.blend->AlphaFormat & AC_SRC_ALPHA);
        cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, sw, sh);
        auto* data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(img));
        Integer stride = cairo_image_surface_get_stride(img) / 4;
        for (Integer y = 0; y < sh; ++y)
            for (Integer x = 0; x < sw; ++x) {
                uint32_t p = px[size_t(y) * sw + x] & 0xFFFFFF;
                // In a monochrome source, zero pixels take the text colour and the others the
                // background colour. Inversion and the transparency tests below work on the
                // colours after this step.
                if (srcMono) p = p ? back : fore;
                // 0x33 is NOTSRCCOPY, the inverted source; this needs nothing from the page and so
                // can be done exactly.
                if (code == 0x33) p = ~p & 0xFFFFFF;
                bool clear = (skipWhite && p == 0xFFFFFF) || (a.transparent && p == key);
                // A pixel whose mask position falls outside the mask bitmap is dropped too: with
                // maskOrg.X at -2, source column 1 maps to -1 and is cleared.
                if (a.mask) {
                    Integer mx = a.maskOrg.X + x, my = a.maskOrg.Y + y;
                    bool bit = mx >= 0 && my >= 0 && mx < a.mask->width && my < a.mask->height &&
                               (a.mask->Get(mx, my) & 0xFFFFFF) != 0;
                    if (!bit) clear = true;
                }
                // Opaque pixels need 0xFF in the top byte, since ARGB32 would otherwise treat them
                // as transparent. With per-pixel alpha the source word goes in unchanged, without
                // the colour steps above.
                uint32_t out = perPixelAlpha ? px[size_t(y) * sw + x] : 0xFF000000u | p;
                data[size_t(y) * stride + x] = clear ? 0 : out;
            }
        // Cairo must be told that its pixels were written directly.
        cairo_surface_mark_dirty(img);
        Scope s(*this);
        cairo_translate(cr_, a.dst.Left, a.dst.Top);
        cairo_scale(cr_, double(a.dst.Width()) / sw, double(a.dst.Height()) / sh);
        // Mirroring flips about the origin after moving it to the far edge, so for sw 10 source
        // position 0 lands at 10 and 10 at 0.
        if (a.mirrorX) {
            cairo_translate(cr_, sw, 0);
            cairo_scale(cr_, -1, 1);
        }
        if (a.mirrorY) {
            cairo_translate(cr_, 0, sh);
            cairo_scale(cr_, 1, -1);
        }
        cairo_set_source_surface(cr_, img, 0, 0);
        // The filter belongs to the source pattern just created, so it has to be set after the
        // source.
        cairo_pattern_set_filter(cairo_get_source(cr_),
                                 st.stretchMode == HALFTONE ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
        if (a.blend) cairo_paint_with_alpha(cr_, a.blend->SourceConstantAlpha / 255.0);
        else cairo_paint(cr_);
        // The source set in cr_ holds its own reference to the image until Scope restores the
        // state.
        cairo_surface_destroy(img);
        return true;
    }

    void DrawTextRun(const TextRun& run) override
    {
        // A run clipped to a rectangle inside the DC's one clipping rectangle (and filling
        // nothing outside it) is held within the DC's clip by its own: it saves and
        // restores the state itself, so it needs neither the DC's clip nor a second save.
        const Region& clip = Clip();
        // The size test comes first because front() needs a rectangle to exist. An empty or
        // multi-part clip takes the Scope route below.
        if (run.clipRect && clip.Rects().size() == 1 && Within(*run.clipRect, clip.Rects().front()) &&
            (!run.fillRect || Within(*run.fillRect, clip.Rects().front()))) {
            PaintTextRun(cr_, run, true);
            return;
        }
        Scope s(*this);
        PaintTextRun(cr_, run, true);
    }

private:
    // A save/restore pair with the DC's clipping applied.
    struct Scope {
        VectorDC& dc;
        // Needs an empty current path, because the clip rectangles are added to whatever is there;
        // cairo_clip then empties it for the caller. An empty clip region lets nothing through.
        explicit Scope(VectorDC& d) : dc(d)
        {
            cairo_save(dc.cr_);
            const Region& clip = dc.Clip();
            for (const TRect& r : clip.Rects()) cairo_rectangle(dc.cr_, r.Left, r.Top, r.Width(), r.Height());
            cairo_clip(dc.cr_);
        }
        // Runs on every return from a drawing method and undoes clip, colour, line settings and
        // matrix together.
        ~Scope() { cairo_restore(dc.cr_); }
    };

    // Shared edges count as inside.
    static bool Within(const TRect& inner, const TRect& outer)
    {
        return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right &&
               inner.Bottom <= outer.Bottom;
    }

    // Maps device pixels to points and moves the origin to the printable area. The translation
    // comes after the scale, so the offsets are in pixels: at 600 dpi, 150 pixels move the origin
    // by 18 points.
    void ApplyMatrix()
    {
        cairo_identity_matrix(cr_);
        cairo_scale(cr_, 72.0 / dpi_, 72.0 / dpi_);
        cairo_translate(cr_, offX_, offY_);
    }

    bool NoBrush() const { return !st.brush || st.brush->style == BS_NULL; }

    // Fills the current path and leaves it empty, so a caller that still needs the outline must
    // copy it first. b must not be null, and callers filter out BS_NULL. A BS_PATTERN brush
    // without a pattern falls through to the solid colour.
    void FillWithBrush(const BrushObj* b)
    {
        COLORREF c = (b->dcBrush ? st.dcBrushColor : b->color) & 0xFFFFFF;
        if (b->style == BS_PATTERN && b->pattern) {
            const Pattern& p = *b->pattern;
            cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_RGB24, p.w, p.h);
            auto* data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(img));
            // Cairo may pad rows, so the row step comes from the stride in 32-bit words and not
            // from the width.
            Integer stride = cairo_image_surface_get_stride(img) / 4;
            for (Integer y = 0; y < p.h; ++y)
                for (Integer x = 0; x < p.w; ++x) {
                    uint32_t v = p.px[size_t(y) * p.w + x];
                    if (p.mono) v = v ? ToPixel(st.bkColor & 0xFFFFFF) : ToPixel(st.textColor & 0xFFFFFF);
                    data[size_t(y) * stride + x] = v;
                }
            cairo_surface_mark_dirty(img);
            cairo_pattern_t* pat = cairo_pattern_create_for_surface(img);
            cairo_pattern_set_extend(pat, CAIRO_EXTEND_REPEAT);
            cairo_pattern_set_filter(pat, CAIRO_FILTER_NEAREST);
            cairo_matrix_t m;
            // A pattern matrix maps from the page to the pattern, hence the minus signs: with
            // brushOrg.X at 3, page column 3 shows pattern column 0.
            cairo_matrix_init_translate(&m, -st.brushOrg.X, -st.brushOrg.Y);
            cairo_pattern_set_matrix(pat, &m);
            cairo_set_source(cr_, pat);
            cairo_fill_preserve(cr_);
            cairo_pattern_destroy(pat);
            cairo_surface_destroy(img);
            cairo_new_path(cr_);
            return;
        }
        if (b->style == BS_HATCHED) {
            // The background (when opaque), then the hatch lines of the 8x8 pattern.
            if (st.bkMode == OPAQUE) {
                SetColor(cr_, st.bkColor & 0xFFFFFF);
                cairo_fill_preserve(cr_);
            }
            double x1, y1, x2, y2;
            // The extents are needed to place the hatch lines and must be read before cairo_clip
            // uses up the path.
            cairo_fill_extents(cr_, &x1, &y1, &x2, &y2);
            cairo_save(cr_);
            cairo_clip(cr_);
            SetColor(cr_, c);
            cairo_set_line_width(cr_, 1);
            Integer h = b->hatch;
            // Gives a value of the form 8n + phase that lies at least 8 below the last one not
            // above v, so the lines start outside the shape: v 21 with phase 4 gives 16 + 4 - 8 =
            // 12. The clip trims the excess.
            auto from = [](double v, Integer phase) { return std::floor((v - phase) / 8) * 8 + phase - 8; };
            double ox = st.brushOrg.X, oy = st.brushOrg.Y;
            if (h == HS_HORIZONTAL || h == HS_CROSS)
                for (double y = from(y1 - oy, 4) + oy; y <= y2 + 8; y += 8) {
                    cairo_move_to(cr_, x1, y + 0.5);
                    cairo_line_to(cr_, x2, y + 0.5);
                }
            if (h == HS_VERTICAL || h == HS_CROSS)
                for (double x = from(x1 - ox, 4) + ox; x <= x2 + 8; x += 8) {
                    cairo_move_to(cr_, x + 0.5, y1);
                    cairo_line_to(cr_, x + 0.5, y2);
                }
            // k is x - y relative to the brush origin, and is smallest at the lower left corner.
            // With origin 0 and a box from 0 to 16, the first k is -24.
            if (h == HS_FDIAGONAL || h == HS_DIAGCROSS)   // x - y constant
                for (double k = from(x1 - y2 - ox + oy, 0); k <= x2 - y1 + 8; k += 8) {
                    cairo_move_to(cr_, y1 + k + ox - oy + 0.5, y1 + 0.5);
                    cairo_line_to(cr_, y2 + k + ox - oy + 0.5, y2 + 0.5);
                }
            // k is x + y relative to the brush origin, smallest at the upper left corner. Phase 7
            // runs the line from (7, 0) to (0, 7) in each 8x8 cell.
            if (h == HS_BDIAGONAL || h == HS_DIAGCROSS)   // x + y constant
                for (double k = from(x1 + y1 - ox - oy, 7); k <= x2 + y2 + 8; k += 8) {
                    cairo_move_to(cr_, k + ox + oy - y1 + 0.5, y1 + 0.5);
                    cairo_line_to(cr_, k + ox + oy - y2 + 0.5, y2 + 0.5);
                }
            cairo_stroke(cr_);
            cairo_restore(cr_);
            cairo_new_path(cr_);
            return;
        }
        SetColor(cr_, c);
        cairo_fill(cr_);
    }

    // Strokes the current path with st.pen and empties it. It changes width, caps, joins and
    // dashes on cr_ and relies on the caller's Scope to put them back.
    void Stroke()
    {
        const PenObj& p = *st.pen;
        SetColor(cr_, PenColor());
        const Integer width = PenWidth();
        cairo_set_line_width(cr_, Max(width, 1));
        // Only extended pens carry cap and join styles; the others are round.
        UINT cap = p.ext ? (p.style & PS_ENDCAP_MASK) : PS_ENDCAP_ROUND;
        UINT join = p.ext ? (p.style & PS_JOIN_MASK) : PS_JOIN_ROUND;
        // Thin plain pens get flat ends, since round ones would lengthen each dash and narrow the
        // gaps between them.
        if (width <= 1 && !p.ext) cap = PS_ENDCAP_FLAT;
        cairo_set_line_cap(cr_, cap == PS_ENDCAP_SQUARE ? CAIRO_LINE_CAP_SQUARE
                                : cap == PS_ENDCAP_FLAT ? CAIRO_LINE_CAP_BUTT : CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr_, join == PS_JOIN_MITER ? CAIRO_LINE_JOIN_MITER
                                 : join == PS_JOIN_BEVEL ? CAIRO_LINE_JOIN_BEVEL : CAIRO_LINE_JOIN_ROUND);
        std::vector<double> dashes;
        switch (p.Kind()) {
        case PS_DASH: dashes = {18, 6}; break;
        case PS_DOT: dashes = {3, 3}; break;
        case PS_DASHDOT: dashes = {9, 6, 3, 6}; break;
        case PS_DASHDOTDOT: dashes = {9, 3, 3, 3, 3, 3}; break;
        case PS_ALTERNATE: dashes = {1, 1}; break;
        // Lengths are raised to at least 1, because cairo goes into an error state on a dash list
        // made up of zeros.
        case PS_USERSTYLE: for (DWORD d : p.dashes) dashes.push_back(Max<DWORD>(d, 1)); break;
        default: break;
        }
        // Lengths are in device pixels and do not grow with the pen width. With no list the line
        // stays solid.
        if (!dashes.empty()) cairo_set_dash(cr_, dashes.data(), Integer(dashes.size()), 0);
        cairo_stroke(cr_);
    }

    void FillAndStroke()
    {
        if (!NoBrush()) {
            // Filling uses up the path, so a copy is put back for the pen.
            cairo_path_t* path = cairo_copy_path(cr_);
            FillWithBrush(st.brush);
            cairo_append_path(cr_, path);
            cairo_path_destroy(path);
        }
        // Without a pen the restored path has to be dropped, or it would leak into the next
        // Scope's clip.
        if (st.pen->Kind() == PS_NULL) cairo_new_path(cr_);
        else Stroke();
    }

    // A fresh PDF document collected in memory, on the current paper.
    void NewSurface()
    {
        if (cr_) cairo_destroy(cr_);
        if (surface_) cairo_surface_destroy(surface_);
        // Cleared after the old surface is destroyed, since destroying an unfinished surface may
        // still send bytes to pdf_.
        pdf_.clear();
        finished_ = false;
        // Cairo keeps this object's address as the target of the stream, so the object must stay
        // in place while the surface lives.
        surface_ = cairo_pdf_surface_create_for_stream(
            [](void* self, const unsigned char* data, unsigned int length) {
                static_cast<VectorDC*>(self)->pdf_.append(reinterpret_cast<const char*>(data), length);
                return CAIRO_STATUS_SUCCESS;
            },
            this, paperWPt_, paperHPt_);
        cr_ = cairo_create(surface_);
        pageStarted_ = false;
        pendingW_ = pendingH_ = 0;
        ApplyMatrix();
    }
    // Completes the document and writes it out (unless given up); false when it could
    // not be written.
    bool Finish(bool discard)
    {
        // A repeated call does nothing and reports success, so the destructor can call this after
        // EndDocument without writing twice.
        if (finished_) return true;
        finished_ = true;
        // Finishing sends the remaining bytes to pdf_, so the buffer is complete only after this
        // call.
        cairo_surface_finish(surface_);
        if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) return false;
        // Without a file, a document given up counts as success and a wanted one as failure.
        if (discard || !out_.f) return discard;
        // Flushing here brings out write errors, such as a full disk, while they can still be
        // returned.
        return std::fwrite(pdf_.data(), 1, pdf_.size(), out_.f) == pdf_.size() && std::fflush(out_.f) == 0;
    }

    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
    Integer dpi_;
    // Unprintable margins in device pixels, applied on the left and top by ApplyMatrix and on both
    // sides by Width and Height.
    Integer offX_, offY_;
    Integer paperW_ = 0, paperH_ = 0;
    // The paper in points is kept so that NewSurface can give a following document the same size.
    double paperWPt_, paperHPt_;
    bool pageStarted_ = false;
    double pendingW_ = 0, pendingH_ = 0;
    std::string pdf_;              // the document so far
    OutputFile out_;
    bool failed_ = false, finished_ = false, toFile_ = false, jobStarted_ = false;
    std::unique_ptr<DocumentSink> sink_;
};

} // namespace

HDC CreatePdfDC(const String& fileName, double paperWidthPt, double paperHeightPt, Integer dpi, Integer offsetX,
                Integer offsetY)
{
    if (paperWidthPt <= 0 || paperHeightPt <= 0) return nullptr;
    auto* dc = new VectorDC(fileName, paperWidthPt, paperHeightPt, dpi, offsetX, offsetY);
    // Covers both a file that could not be opened and a cairo surface in an error state; the
    // caller then gets null and nothing to release.
    if (!dc->Ok()) {
        delete dc;
        return nullptr;
    }
    return ToHDC(dc);
}

void SetDocumentSink(HDC dc, std::unique_ptr<DocumentSink> sink)
{
    DeviceContext* d = DCOf(dc);
    // The type check makes the downcast valid. For other DCs the sink is destroyed on return, as
    // this function owns it.
    if (d && d->type == DeviceContext::Type::Vector) static_cast<VectorDC*>(d)->SetSink(std::move(sink));
}

// Takes effect on the current page if StartPage has not been called for it, otherwise on the next
// one. Handles of other DC types are ignored.
void SetPdfPageSize(HDC dc, double paperWidthPt, double paperHeightPt)
{
    DeviceContext* d = DCOf(dc);
    if (d && d->type == DeviceContext::Type::Vector)
        static_cast<VectorDC*>(d)->SetPaper(paperWidthPt, paperHeightPt);
}

} // namespace plat
