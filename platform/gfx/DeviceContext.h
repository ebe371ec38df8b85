// The inside of device contexts and drawing objects: what a handle points to, the state
// a DC carries, and the interface its back ends (raster, vector) implement. The drawing
// functions of Gdi.h convert logical to device coordinates, note the call for recording
// DCs and hand the work to the back end.
#pragma once

#include "platform/gfx/Gdi.h"
#include "platform/gfx/Region.h"

#include <memory>
#include <optional>
#include <vector>

struct _cairo;

namespace plat {

class DeviceContext;
struct FontObj;

// A piece of text placed by the text module: UTF-8, the font at device size, the
// baseline origin in device coordinates, rotation, colour and optional per-character
// advances (character spacing and advance arrays become advances).
struct TextRun {
    std::string utf8;
    LOGFONT font;
    double x = 0, y = 0;
    double angle = 0;               // degrees, counter-clockwise
    COLORREF color = 0;
    std::vector<Integer> advances;  // device pixels, one per character of utf8; empty: natural
    bool rtl = false;
    Integer underlineFrom = -1, underlineTo = -1;   // byte range of utf8 to underline
    std::optional<TRect> clipRect;  // device; ETO_CLIPPED
    std::optional<TRect> fillRect;  // device; filled with fillColor first
    COLORREF fillColor = 0;
    double boxWidth = 0;            // > 0: the text cell is filled with boxColor
    COLORREF boxColor = 0;
};
// Releases the fonts, the font map and the rendering libraries' caches (shut-down).
void StopTextEngine();
// The logical fonts realized since the start or the last StopTextEngine, in no particular
// order. Realizing one loads its face and its glyphs' metrics: a window realizes only
// the fonts it shows.
std::vector<LOGFONT> RealizedFonts();
// Draws a run with pango on a cairo context whose user space is device pixels.
void PaintTextRun(_cairo* cr, const TextRun& run, bool antialias);
// The font file that draws the first character of the text (UTF-8) in the logical
// font, as the substitution of faces (and the Chinese face for glyphs a face lacks)
// chose it.
std::string FontFileFor(const LOGFONT& lf, const std::string& utf8);

enum class ObjKind : Byte { Pen, Brush, Font, Bitmap, Region, Palette, Icon, Metafile };

struct GdiObject {
    explicit GdiObject(ObjKind k) : kind(k) {}
    virtual ~GdiObject() = default;
    ObjKind kind;
    bool stock = false;
    Integer useCount = 0;   // selections in DCs and saved DC states
};

struct PenObj : GdiObject {
    PenObj() : GdiObject(ObjKind::Pen) {}
    UINT style = PS_SOLID;      // full style incl. type, cap and join bits
    Integer width = 1;
    COLORREF color = 0;
    bool ext = false;
    bool dcPen = false;         // DC_PEN: the colour comes from SetDCPenColor
    std::vector<DWORD> dashes;  // PS_USERSTYLE
    UINT Kind() const { return style & PS_STYLE_MASK; }
    bool Geometric() const { return (style & PS_TYPE_MASK) == PS_GEOMETRIC || width > 1; }
};

// A pattern copied from the bitmap at creation: monochrome patterns (bit 1 = bk colour,
// 0 = text colour at drawing time) or colour pixels.
struct Pattern {
    Integer w = 0, h = 0;
    bool mono = false;
    std::vector<uint32_t> px;   // 0 / 1 for monochrome patterns
};

struct BrushObj : GdiObject {
    BrushObj() : GdiObject(ObjKind::Brush) {}
    UINT style = BS_SOLID;
    COLORREF color = 0;
    Integer hatch = 0;
    bool dcBrush = false;
    uintptr_t patternHandle = 0;  // reported back by GetObject
    std::shared_ptr<const Pattern> pattern;
};

struct FontObj : GdiObject {
    FontObj() : GdiObject(ObjKind::Font) {}
    LOGFONT lf;
};

struct BitmapObj : GdiObject {
    BitmapObj() : GdiObject(ObjKind::Bitmap) {}
    Integer width = 0, height = 0, bpp = 32;
    Integer stride = 0;             // bytes per row, rows top-down
    bool dib = false;
    std::vector<uint8_t> storage;   // the pixels unless they live outside
    uint8_t* bits = nullptr;
    std::vector<RGBQUAD> colors;    // colour table for 1/4/8 bits per pixel
    DWORD masks[3] = {0, 0, 0};     // 16-bit channel masks
    DeviceContext* selectedIn = nullptr;

    uint8_t* Row(Integer y) const { return bits + size_t(y) * size_t(stride); }
    // Reads/writes one pixel as 0x00RRGGBB (the alpha byte kept for 32 bits).
    uint32_t Get(Integer x, Integer y) const;
    void Put(Integer x, Integer y, uint32_t px);
};

struct RegionObj : GdiObject {
    RegionObj() : GdiObject(ObjKind::Region) {}
    Region rgn;
};

struct PaletteObj : GdiObject {
    PaletteObj() : GdiObject(ObjKind::Palette) {}
    std::vector<PALETTEENTRY> entries;
};

struct IconObj : GdiObject {
    IconObj() : GdiObject(ObjKind::Icon) {}
    ICONINFO info;   // owns both bitmaps
    ~IconObj() override;
};

// Handles: registration, validated lookup and typed conversion.
template <class H> H ToHandle(GdiObject* o) { return reinterpret_cast<H>(o); }
// The live object behind a handle, null when the handle is unknown or deleted.
GdiObject* LookupObject(const void* handle);
template <class T> T* Lookup(const void* h, ObjKind k)
{
    GdiObject* o = LookupObject(h);
    return o && o->kind == k ? static_cast<T*>(o) : nullptr;
}
inline PenObj* PenOf(HPEN h) { return Lookup<PenObj>(h, ObjKind::Pen); }
inline BrushObj* BrushOf(HBRUSH h) { return Lookup<BrushObj>(h, ObjKind::Brush); }
inline FontObj* FontOf(HFONT h) { return Lookup<FontObj>(h, ObjKind::Font); }
inline BitmapObj* BitmapOf(HBITMAP h) { return Lookup<BitmapObj>(h, ObjKind::Bitmap); }
inline RegionObj* RegionOf(HRGN h) { return Lookup<RegionObj>(h, ObjKind::Region); }
void RegisterObject(GdiObject* o);
// The drawing objects and device contexts alive now (stock objects included): tests
// compare it before and after work that must give back every handle it made.
size_t LiveGdiHandles();
// Without pixels, the bitmap's storage is left for its owner to make (bits stay null).
HBITMAP NewBitmap(Integer w, Integer h, Integer bpp, bool dib, bool withPixels = true);
HBITMAP CopyBitmap(HBITMAP h);

// 0x00RRGGBB pixel values of the 32-bit surfaces and COLORREF 0x00BBGGRR.
inline uint32_t ToPixel(COLORREF c)
{
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
inline COLORREF FromPixel(uint32_t p)
{
    return ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
}

// The bitwise result of a ternary raster operation (truth table in bits 16..23) and of
// a binary pen mix mode R2_*.
uint32_t Rop3(Byte code, uint32_t p, uint32_t s, uint32_t d);
uint32_t Rop2(Integer mode, uint32_t p, uint32_t d);
// The 8x8 hatch pattern bits (row-major, 1 = line).
bool HatchBit(Integer hatch, Integer x, Integer y);

// One call seen by a recording DC: the printed form (name, arguments, points, text)
// and what replaying it needs beyond that.
struct DrawCall {
    String name;
    std::vector<Int64> args;
    std::vector<TPoint> points;
    String text;
    // Not printed: vertex counts of polygon groups, text advances, tab stops, gradient
    // vertices and meshes, and the extra operands of blits.
    std::vector<Integer> values;
    // Not printed: copies of the objects the call used (pen, brush, font, region, the
    // source pixels and mask of blits, icon bitmaps), unregistered and shared.
    std::vector<std::shared_ptr<const GdiObject>> objects;
    // Not printed: what a text call covered when it was recorded (its lines' cells as
    // drawn, turned and clipped), in logical units; empty for other calls.
    TRect bounds;
    // "LineTo(5,0)", "Polygon([0,0 4,0 4,3])", "TextOut(1,2,'abc')".
    String ToString() const;
};

// A copy of a drawing object kept by a recorded call (bitmaps get their own pixels).
std::shared_ptr<const GdiObject> CopyForRecord(const GdiObject& o);
// The pixels of a device rectangle of a DC as an unregistered bitmap: one bit per pixel
// when the DC is monochrome, 32 bits (alpha kept) otherwise.
std::shared_ptr<const BitmapObj> CaptureForRecord(DeviceContext& dc, const TRect& deviceRect);
// A registered object (a handle the caller deletes) made from a recorded copy.
GdiObject* RegisterCopy(const GdiObject& o);

// Replays recorded calls onto dc: the recording's device area of width x height maps
// onto the logical rectangle r of dc (scaled when the sizes differ). The clipping the
// calls set up is combined with dc's own, and dc's state is restored afterwards.
void PlayCalls(HDC dc, const std::vector<DrawCall>& calls, Integer width, Integer height, const TRect& r);

// What an HENHMETAFILE points to: recorded calls and the size they were made on, or a
// Windows metafile kept as bytes (nothing to replay).
struct MetafileObj : GdiObject {
    MetafileObj() : GdiObject(ObjKind::Metafile) {}
    std::shared_ptr<const std::vector<DrawCall>> calls;
    Integer width = 0, height = 0;
    std::vector<Byte> foreign;
};

// How logical coordinates become device coordinates: the mapping mode, and the window
// (logical) and viewport (device) origins and extents. Device = viewport origin +
// (logical - window origin) * viewport extent / window extent, rounded to the nearest
// pixel, so that a mapping of whole factors (a mirror: extent -w onto w) is exact.
struct Mapping {
    Integer mode = MM_TEXT;
    TPoint windowOrg, viewportOrg;
    TSize windowExt{1, 1}, viewportExt{1, 1};

    // Logical units are device pixels, only moved by the origins.
    bool Unscaled() const { return windowExt.cx == viewportExt.cx && windowExt.cy == viewportExt.cy; }
    TPoint ToDevice(Integer x, Integer y) const;
    TPoint ToLogical(Integer x, Integer y) const;
    // Unrounded device coordinates.
    double DeviceX(double x) const { return viewportOrg.X + (x - windowOrg.X) * ScaleX(); }
    double DeviceY(double y) const { return viewportOrg.Y + (y - windowOrg.Y) * ScaleY(); }
    // Device pixels per logical unit along each axis (negative where the axis turns).
    double ScaleX() const { return double(viewportExt.cx) / windowExt.cx; }
    double ScaleY() const { return double(viewportExt.cy) / windowExt.cy; }
    // A logical length as device pixels and back, sizes without direction.
    Integer LengthX(Integer v) const;
    Integer LengthY(Integer v) const;
    Integer LogicalLengthX(Integer v) const;
    Integer LogicalLengthY(Integer v) const;
    // The metric modes take their extents from the device resolution; false for an
    // unknown mode.
    bool SetMode(Integer m, Integer dpiX, Integer dpiY);
    // Ignored (true) outside the two modes that take extents; false for a zero extent.
    bool SetWindowExt(Integer cx, Integer cy);
    bool SetViewportExt(Integer cx, Integer cy);

private:
    // Isotropic mapping: the viewport extent of the larger scale shrinks to the smaller.
    void KeepAspect();
};

class DeviceContext {
public:
    enum class Type { Memory, Surface, Vector };

    struct State {
        PenObj* pen = nullptr;
        BrushObj* brush = nullptr;
        FontObj* font = nullptr;
        PaletteObj* palette = nullptr;
        COLORREF textColor = 0;
        COLORREF bkColor = 0xFFFFFF;
        COLORREF dcBrushColor = 0xFFFFFF;
        COLORREF dcPenColor = 0;
        Integer bkMode = OPAQUE;
        Integer rop2 = R2_COPYPEN;
        Integer polyFill = ALTERNATE;
        Integer stretchMode = BLACKONWHITE;
        Integer arcDirection = AD_COUNTERCLOCKWISE;
        Integer charExtra = 0;
        UINT textAlign = 0;
        TPoint brushOrg, pos;
        Mapping map;
        std::optional<Region> clip;   // device coordinates; changed through SetClip
        Cardinal clipSerial = 0;      // names the clip's value: equal serials, equal clips
    };

    explicit DeviceContext(Type t);
    virtual ~DeviceContext();
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;

    Type type;
    State st;
    std::vector<State> saved;
    std::unique_ptr<std::vector<DrawCall>> log;   // set on recording DCs
    // Visible area within the surface (windows restrict it to their own part) and the
    // offset of the DC's device origin on the surface.
    std::optional<Region> visible;
    TPoint deviceOrigin;
    // Memory DCs made compatible with a printer or PDF DC answer GetDeviceCaps for that
    // device (indexed by capability); empty: the screen's.
    std::vector<Integer> deviceCaps;

    // Logical → device (saturated at the ends of the Integer range: an origin moved far
    // off cannot wrap a coordinate round to the other side).
    TPoint ToDevice(Integer x, Integer y) const { return st.map.ToDevice(x, y); }
    TRect ToDevice(const TRect& r) const
    {
        TPoint a = ToDevice(r.Left, r.Top), b = ToDevice(r.Right, r.Bottom);
        return {a.X, a.Y, b.X, b.Y};
    }
    // The device width of the current pen: geometric pens are sized in logical units.
    Integer PenWidth() const;
    // Where drawing may land, in device coordinates: the surface, the visible area and
    // the clipping region. Computed when one of them changed since the last call.
    const Region& Clip() const;
    // Replaces the clipping region (nullopt: none).
    void SetClip(std::optional<Region> clip);
    // The clipping region, or the whole surface when there is none (device coordinates).
    Region ClipOrSurface() const;
    COLORREF PenColor() const;
    COLORREF BrushColor() const;
    void Select(GdiObject*& slot, GdiObject* obj);
    // Records the call on recording DCs (null elsewhere, and inside calls that are
    // recorded as a whole) and returns the record so the caller can complete it.
    DrawCall* Note(const char* name, std::initializer_list<Int64> args, const String& text = {},
                   const std::vector<TPoint>& points = {});
    // While alive, the calls a composite call (DrawEdge, DrawIconEx ...) makes on the same
    // DC are not recorded: replaying the composite call makes them again.
    class QuietScope {
    public:
        explicit QuietScope(DeviceContext& d) : d_(d) { ++d_.quiet_; }
        ~QuietScope() { --d_.quiet_; }
        QuietScope(const QuietScope&) = delete;
        QuietScope& operator=(const QuietScope&) = delete;
    private:
        DeviceContext& d_;
    };

    // The surface's size in device pixels, bits per pixel and capabilities.
    virtual Integer Width() const = 0;
    virtual Integer Height() const = 0;
    virtual Integer BitsPerPixel() const = 0;
    virtual Integer Caps(Integer index) const;

    // ---- back-end drawing, device coordinates, clipped to Clip() ----
    // Pen strokes: thin pens leave out the last point of an open line.
    virtual void StrokeLines(const std::vector<TPoint>& pts, bool closed) = 0;
    virtual void FillPolygons(const std::vector<std::vector<TPoint>>& polys, Integer mode) = 0;
    virtual void DrawRectangle(const TRect& r) = 0;
    virtual void DrawRoundRect(const TRect& r, Integer w, Integer h) = 0;
    enum class ArcKind { Ellipse, Arc, Pie, Chord };
    virtual void DrawEllipseShape(ArcKind kind, const TRect& r, TPoint start, TPoint end) = 0;
    // The brush (or nothing: DSTINVERT etc.) combined by rop over the region.
    virtual void FillRegion(const Region& rgn, const BrushObj* brush, DWORD rop) = 0;
    virtual COLORREF PixelAt(Integer x, Integer y) = 0;
    virtual void SetPixelAt(Integer x, Integer y, COLORREF c) = 0;
    // Copies (stretching when the sizes differ, mirroring for negative source extents
    // handled by the caller) src's pixels through a ternary rop, with optional mask.
    struct BltArgs {
        TRect dst;                 // device, normalized
        DeviceContext* src = nullptr;
        TRect srcRect;             // source device, normalized
        bool mirrorX = false, mirrorY = false;
        DWORD rop = SRCCOPY;
        const BitmapObj* mask = nullptr;
        TPoint maskOrg;
        DWORD rop4Back = 0;
        bool transparent = false;  // TransparentBlt
        COLORREF transparentColor = 0;
        const BLENDFUNCTION* blend = nullptr;
    };
    virtual bool Blt(const BltArgs& a) = 0;
    // The source side of a blit: pixels of a device rectangle of this DC (0xAARRGGBB,
    // the alpha byte as stored in 32-bit bitmaps).
    virtual bool ReadPixels(const TRect& r, std::vector<uint32_t>& out) = 0;
    virtual void DrawImage(const TRect& dst, const std::vector<uint32_t>& px, Integer w,
                           Integer h, bool mirrorX, bool mirrorY, DWORD rop);
    // Text: UTF-8 runs positioned by the text module.
    virtual void DrawTextRun(const TextRun& run) = 0;
    virtual BitmapObj* SelectedBitmap() const { return nullptr; }
    virtual bool SelectBitmap(BitmapObj*) { return false; }
    // Printing.
    virtual Integer StartDocument(const DOCINFO*) { return 0; }
    virtual Integer StartPage() { return 0; }
    virtual Integer EndPage() { return 0; }
    virtual Integer EndDocument() { return 0; }
    virtual Integer AbortDocument() { return EndDocument(); }

private:
    Integer quiet_ = 0;
    // The last Clip() and what it was computed from: the visible part of the surface,
    // and that part within the clipping region.
    struct ClipCache {
        bool valid = false;
        Cardinal visibleSerial = 0;
        TPoint origin;
        Integer width = 0, height = 0;
        Region base;
        bool clippedValid = false;
        Cardinal clipSerial = 0;
        Region clipped;
    };
    mutable ClipCache clipCache_;
    Cardinal visibleSerial_ = 0;
    friend void SetDeviceArea(HDC, TPoint, const Region*);
};

DeviceContext* DCOf(HDC dc);
inline HDC ToHDC(DeviceContext* dc) { return reinterpret_cast<HDC>(dc); }

// The pixels a blit covers, left to right and top to bottom. A negative extent runs back
// from the start pixel, which it includes (x + w + 1 .. x): `StretchBlt(dc, x + w - 1, y,
// -w, h, ...)` mirrors into exactly the columns x .. x + w - 1, as Windows does.
inline TRect BltSpan(Integer x, Integer y, Integer w, Integer h)
{
    TRect r{x, y, x + w, y + h};
    if (w < 0) {
        r.Left = x + w + 1;
        r.Right = x + 1;
    }
    if (h < 0) {
        r.Top = y + h + 1;
        r.Bottom = y + 1;
    }
    return r;
}

// A raster DC drawing on 32-bit pixels owned by the caller (a window's surface):
// stride in bytes, pixels 0x00RRGGBB top-down.
HDC CreateSurfaceDC(uint32_t* pixels, Integer width, Integer height, Integer stride);
// Restricts a DC to part of its surface: device origin at `origin` on the surface and
// drawing limited to `visible` (surface coordinates). Used for child windows.
void SetDeviceArea(HDC dc, TPoint origin, const Region* visible);
// A 32-bit memory DC of the given size that also keeps the list of calls made on it. Its
// pixels, all of the background colour at first, are made once something draws on the DC
// or reads from it: a DC that only measures text costs no picture's worth of memory.
HDC CreateRecordingDC(Integer width, Integer height, COLORREF background = 0xFFFFFF);
const std::vector<DrawCall>& RecordedCalls(HDC dc);
void ClearRecordedCalls(HDC dc);
// A vector DC writing a multi-page PDF file; coordinates are device pixels at `dpi`,
// the page size is in points (1/72 inch); margins give the unprintable offsets. The file
// is written when the document ends (or the DC is deleted); StartDoc may send it to
// DOCINFO.lpszOutput instead. An empty name: the file comes from StartDoc (the output
// named there, or the sink's job).
HDC CreatePdfDC(const String& fileName, double paperWidthPt, double paperHeightPt,
                Integer dpi = 300, Integer offsetX = 0, Integer offsetY = 0);
// What a printer does with the documents drawn on its DC when StartDoc names no output
// file: the file of a new job, the pages as they end, and the finished (or aborted) job.
class DocumentSink {
public:
    virtual ~DocumentSink() = default;
    // The file for a job with this title; empty when the job cannot start.
    virtual String Begin(const String& title) = 0;
    virtual void PageStarted(HDC dc) = 0;
    virtual void PageEnded(HDC dc) = 0;
    // The job's file is complete (removed when aborted); false when it cannot be delivered.
    virtual bool End(const String& file, bool aborted) = 0;
};
void SetDocumentSink(HDC dc, std::unique_ptr<DocumentSink> sink);
// Changes the page size for the pages started after this call (orientation changes).
void SetPdfPageSize(HDC dc, double paperWidthPt, double paperHeightPt);

// The pixels of a bitmap in 0x00RRGGBB top-down rows, converting from its format.
std::vector<uint32_t> BitmapPixels(const BitmapObj& bm);
void StoreBitmapPixels(BitmapObj& bm, const std::vector<uint32_t>& px);
// The nearest colour-table index for 1/4/8-bit bitmaps.
Integer NearestColorIndex(const std::vector<RGBQUAD>& colors, uint32_t px);

} // namespace plat
