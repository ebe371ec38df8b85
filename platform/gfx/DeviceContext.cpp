// Drawing objects behind handles, the DC state functions, regions, clipping, bitmaps,
// palettes and icons.
#include "platform/gfx/DeviceContext.h"

#include "platform/core/Exceptions.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace plat {

namespace {

// Handles are object addresses, and this set says which of them are alive. A handle is looked up
// here before it is dereferenced, so one that has been deleted is refused by its address alone.
// The function-local static is built on first use, which lets other static initialisers create
// objects early.
std::unordered_set<const void*>& Objects()
{
    static std::unordered_set<const void*> objects;
    return objects;
}

// Device contexts have a set of their own because they are not GdiObjects: a DC handle must not
// pass LookupObject and be cast to the wrong type.
std::unordered_set<const void*>& DCs()
{
    static std::unordered_set<const void*> dcs;
    return dcs;
}

std::vector<RGBQUAD> DefaultColorTable(Integer bpp)
{
    std::vector<RGBQUAD> t;
    // RGBQUAD stores blue first, so this helper takes the usual red, green, blue order and turns
    // it round.
    auto add = [&](int r, int g, int b) { t.push_back({Byte(b), Byte(g), Byte(r), 0}); };
    if (bpp == 1) {
        add(0, 0, 0);
        add(255, 255, 255);
    } else if (bpp == 4) {
        static const int vga[16][3] = {
            {0, 0, 0}, {128, 0, 0}, {0, 128, 0}, {128, 128, 0}, {0, 0, 128}, {128, 0, 128},
            {0, 128, 128}, {128, 128, 128}, {192, 192, 192}, {255, 0, 0}, {0, 255, 0},
            {255, 255, 0}, {0, 0, 255}, {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
        for (auto& c : vga) add(c[0], c[1], c[2]);
    } else if (bpp == 8) {
        // A 6 x 6 x 6 colour cube in steps of 51 fills indexes 0 to 215. A cube colour's index is
        // r * 36 + g * 6 + b, so pure red (r = 5) is entry 180.
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b) add(r * 51, g * 51, b * 51);
        // Forty greys fill indexes 216 to 255 and bring the table to 256 entries. Integer division
        // makes the steps slightly uneven: i = 20 gives 130.
        for (int i = 0; i < 40; ++i) add(i * 255 / 39, i * 255 / 39, i * 255 / 39);
    }
    // Depths above 8 bits reach this point with an empty table, since their pixels hold colours
    // rather than indexes.
    return t;
}

// Rounds a depth up to the next one bitmaps are stored in: 15 becomes 16, and 0 becomes 1.
Integer NormalBpp(Integer bpp)
{
    if (bpp <= 1) return 1;
    if (bpp <= 4) return 4;
    if (bpp <= 8) return 8;
    if (bpp <= 16) return 16;
    if (bpp <= 24) return 24;
    return 32;
}

// Rows are padded to whole 4-byte words. A row 10 pixels wide at 24 bits needs 30 bytes and takes
// 32, since (240 + 31) / 32 is 8 words.
Integer DibStride(Integer w, Integer bpp) { return ((w * bpp + 31) / 32) * 4; }

// Registration makes the new pen's address valid as a handle. Its use count is left alone here; it
// rises when the pen is selected into a DC.
PenObj* MakePen(UINT style, Integer width, COLORREF color)
{
    auto* p = new PenObj;
    p->style = style;
    p->width = width;
    p->color = color;
    RegisterObject(p);
    return p;
}

BrushObj* MakeBrush(UINT style, COLORREF color, Integer hatch)
{
    auto* b = new BrushObj;
    b->style = style;
    b->color = color;
    b->hatch = hatch;
    RegisterObject(b);
    return b;
}

FontObj* MakeFont(const char* face, Integer height, BYTE charset, BYTE pitch)
{
    auto* f = new FontObj;
    f->lf.lfHeight = height;
    f->lf.lfWeight = FW_NORMAL;
    f->lf.lfCharSet = charset;
    f->lf.lfPitchAndFamily = pitch;
    std::strncpy(f->lf.lfFaceName, face, LF_FACESIZE - 1);
    RegisterObject(f);
    return f;
}

// Builds the whole set on the first call, whichever index is asked for. The 19 objects made are
// registered like others, so LiveGdiHandles grows by that number at that moment. A slot that is
// not filled stays null and is returned as null.
GdiObject* Stock(Integer index)
{
    static GdiObject* stock[20] = {};
    static bool made = false;
    if (!made) {
        made = true;
        stock[WHITE_BRUSH] = MakeBrush(BS_SOLID, RGB(255, 255, 255), 0);
        stock[LTGRAY_BRUSH] = MakeBrush(BS_SOLID, RGB(192, 192, 192), 0);
        stock[GRAY_BRUSH] = MakeBrush(BS_SOLID, RGB(128, 128, 128), 0);
        stock[DKGRAY_BRUSH] = MakeBrush(BS_SOLID, RGB(64, 64, 64), 0);
        stock[BLACK_BRUSH] = MakeBrush(BS_SOLID, 0, 0);
        stock[NULL_BRUSH] = MakeBrush(BS_NULL, 0, 0);
        stock[WHITE_PEN] = MakePen(PS_SOLID, 1, RGB(255, 255, 255));
        stock[BLACK_PEN] = MakePen(PS_SOLID, 1, 0);
        stock[NULL_PEN] = MakePen(PS_NULL, 1, 0);
        stock[OEM_FIXED_FONT] = MakeFont("Courier New", -13, OEM_CHARSET, FIXED_PITCH | FF_MODERN);
        stock[ANSI_FIXED_FONT] = MakeFont("Courier New", -13, ANSI_CHARSET, FIXED_PITCH | FF_MODERN);
        stock[ANSI_VAR_FONT] = MakeFont("MS Sans Serif", -11, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS);
        stock[SYSTEM_FONT] = MakeFont("宋体", -12, GB2312_CHARSET, VARIABLE_PITCH | FF_SWISS);
        stock[DEVICE_DEFAULT_FONT] = MakeFont("宋体", -12, GB2312_CHARSET, VARIABLE_PITCH | FF_SWISS);
        stock[SYSTEM_FIXED_FONT] = MakeFont("新宋体", -12, GB2312_CHARSET, FIXED_PITCH | FF_MODERN);
        stock[DEFAULT_GUI_FONT] = MakeFont("宋体", -12, GB2312_CHARSET, VARIABLE_PITCH | FF_SWISS);
        auto* pal = new PaletteObj;
        for (const RGBQUAD& q : DefaultColorTable(4))
            pal->entries.push_back({q.rgbRed, q.rgbGreen, q.rgbBlue, 0});
        RegisterObject(pal);
        stock[DEFAULT_PALETTE] = pal;
        auto* dcb = MakeBrush(BS_SOLID, RGB(255, 255, 255), 0);
        // The flag makes BrushColor read the colour from the DC's state instead of this object, so
        // a single shared brush can paint differently in different DCs. The DC pen below works the
        // same way through PenColor.
        dcb->dcBrush = true;
        stock[DC_BRUSH] = dcb;
        auto* dcp = MakePen(PS_SOLID, 1, 0);
        dcp->dcPen = true;
        stock[DC_PEN] = dcp;
        // Marked last, once the table is complete. DeleteObject reports success for a marked
        // object but leaves it alive, as it is shared by every DC.
        for (GdiObject* o : stock)
            if (o) o->stock = true;
    }
    if (index < 0 || index >= 20) return nullptr;
    return stock[index];
}

// Adds delta to the use counts of the objects a state refers to. Each copy of a State that is kept
// needs a +1 and each one dropped a -1; an imbalance would make DeleteObject refuse an object for
// good or free one still selected. Bitmaps are not counted here: their selectedIn field tracks
// them.
void Retain(const DeviceContext::State& s, int delta)
{
    GdiObject* objs[] = {s.pen, s.brush, s.font, s.palette};
    for (GdiObject* o : objs)
        if (o) o->useCount += delta;
}

} // namespace

// The icon owns its two bitmaps, which CreateIconIndirect copied for it. An icon without a colour
// bitmap holds null there, which DeleteObject turns away.
IconObj::~IconObj()
{
    ::DeleteObject(info.hbmMask);
    ::DeleteObject(info.hbmColor);
}

// Says only that the handle is a live object, not which sort. Callers check kind before casting
// further.
GdiObject* LookupObject(const void* handle)
{
    if (!handle || !Objects().count(handle)) return nullptr;
    return static_cast<GdiObject*>(const_cast<void*>(handle));
}

void RegisterObject(GdiObject* o) { Objects().insert(o); }

// Counts DCs and objects together, including the stock objects once they have been made.
size_t LiveGdiHandles() { return Objects().size() + DCs().size(); }

HBITMAP NewBitmap(Integer w, Integer h, Integer bpp, bool dib, bool withPixels)
{
    // Zero sizes pass, but negative ones and pictures above 2^28 pixels give null. The product is
    // formed in 64 bits so that two large sizes cannot wrap to a small number and slip under the
    // limit.
    if (w < 0 || h < 0 || Int64(w) * Int64(h) > (Int64(1) << 28)) return nullptr;
    auto* b = new BitmapObj;
    b->width = w;
    b->height = h;
    b->bpp = NormalBpp(bpp);
    b->dib = dib;
    b->stride = DibStride(w, b->bpp);
    // The buffer starts zeroed, so pixels begin as black or index 0. The four extra bytes keep it
    // non-empty even for a bitmap of zero size. Without withPixels no buffer is made here, and the
    // caller must attach bits before touching pixels.
    if (withPixels) {
        b->storage.assign(size_t(b->stride) * size_t(h) + 4, 0);
        b->bits = b->storage.data();
    }
    b->colors = DefaultColorTable(b->bpp);
    RegisterObject(b);
    return ToHandle<HBITMAP>(b);
}

namespace {

// n / d rounded to the nearest integer, halves away from zero, saturated to Integer.
Integer RoundDiv(Int64 n, Int64 d)
{
    // Moves the sign to n so that the rounding below has one sign to handle. A zero divisor is not
    // caught; Mapping keeps it out by refusing zero extents.
    if (d < 0) {
        n = -n;
        d = -d;
    }
    // Half the divisor is added to the magnitude, and the sign is put back afterwards: 7 / 2 gives
    // 4 and -7 / 2 gives -4. Adding it to a negative n directly would pull results towards zero
    // and make pictures uneven about the origin.
    Int64 q = n >= 0 ? (n + d / 2) / d : -((-n + d / 2) / d);
    return Integer(Max<Int64>(INT32_MIN, Min<Int64>(INT32_MAX, q)));
}

// Clamps to the ends of the 32-bit range, so a far-off coordinate stays on its own side instead of
// wrapping round to the other.
Integer Saturate(Int64 v) { return Integer(Max<Int64>(INT32_MIN, Min<Int64>(INT32_MAX, v))); }

} // namespace

TPoint Mapping::ToDevice(Integer x, Integer y) const
{
    // Without scaling, only the origins matter: the window origin is taken off and the viewport
    // origin added, in 64 bits so that intermediate sums cannot overflow.
    if (Unscaled())
        return {Saturate(Int64(x) - windowOrg.X + viewportOrg.X), Saturate(Int64(y) - windowOrg.Y + viewportOrg.Y)};
    // The distance from the window origin is scaled by viewport extent over window extent. With
    // extents 96 and 254, x = 127 lands 127 * 96 / 254 = 48 pixels from the viewport origin. A
    // negative extent reverses the axis.
    return {Saturate(Int64(viewportOrg.X) + RoundDiv((Int64(x) - windowOrg.X) * viewportExt.cx, windowExt.cx)),
            Saturate(Int64(viewportOrg.Y) + RoundDiv((Int64(y) - windowOrg.Y) * viewportExt.cy, windowExt.cy))};
}

// Inverts ToDevice by exchanging the roles of the extents and origins. Rounding means a round trip
// need not return the starting value: with extents 254 and 96, logical 1 maps to device 0, which
// maps back to logical 0.
TPoint Mapping::ToLogical(Integer x, Integer y) const
{
    if (Unscaled())
        return {Saturate(Int64(x) - viewportOrg.X + windowOrg.X), Saturate(Int64(y) - viewportOrg.Y + windowOrg.Y)};
    return {Saturate(Int64(windowOrg.X) + RoundDiv((Int64(x) - viewportOrg.X) * windowExt.cx, viewportExt.cx)),
            Saturate(Int64(windowOrg.Y) + RoundDiv((Int64(y) - viewportOrg.Y) * windowExt.cy, viewportExt.cy))};
}

// Lengths ignore the origins and the direction of the axis, so the result is a magnitude. A short
// length can round to 0, which callers that need something visible must raise themselves.
Integer Mapping::LengthX(Integer v) const { return std::abs(RoundDiv(Int64(v) * viewportExt.cx, windowExt.cx)); }
Integer Mapping::LengthY(Integer v) const { return std::abs(RoundDiv(Int64(v) * viewportExt.cy, windowExt.cy)); }
Integer Mapping::LogicalLengthX(Integer v) const { return std::abs(RoundDiv(Int64(v) * windowExt.cx, viewportExt.cx)); }
Integer Mapping::LogicalLengthY(Integer v) const { return std::abs(RoundDiv(Int64(v) * windowExt.cy, viewportExt.cy)); }

// Sets the extents a mode stands for and leaves the origins as they are. In MM_TWIPS at 96 dots
// per inch the window extent is 1440 and the viewport extent 96, so 15 units make a pixel. An
// unknown mode returns false before anything has changed.
bool Mapping::SetMode(Integer m, Integer dpiX, Integer dpiY)
{
    // Logical units per inch of the metric modes.
    Integer perInch = 0;
    switch (m) {
    case MM_TEXT:
        // Equal extents of 1 make a logical unit one pixel, with y growing downwards.
        windowExt = viewportExt = {1, 1};
        break;
    case MM_LOMETRIC: case MM_ISOTROPIC: perInch = 254; break;
    case MM_HIMETRIC: perInch = 2540; break;
    case MM_LOENGLISH: perInch = 100; break;
    case MM_HIENGLISH: perInch = 1000; break;
    case MM_TWIPS: perInch = 1440; break;
    case MM_ANISOTROPIC: break;   // keeps the extents it finds
    default: return false;
    }
    if (perInch) {
        // y grows upwards; an isotropic mapping starts out as the 0.1 mm one.
        windowExt = {perInch, perInch};
        viewportExt = {dpiX, -dpiY};
    }
    mode = m;
    return true;
}

bool Mapping::SetWindowExt(Integer cx, Integer cy)
{
    // The other modes have fixed extents, so the call succeeds without changing them.
    if (mode != MM_ISOTROPIC && mode != MM_ANISOTROPIC) return true;
    // The window extent is the divisor in ToDevice, so zero must not get in.
    if (cx == 0 || cy == 0) return false;
    windowExt = {cx, cy};
    KeepAspect();
    return true;
}

bool Mapping::SetViewportExt(Integer cx, Integer cy)
{
    if (mode != MM_ISOTROPIC && mode != MM_ANISOTROPIC) return true;
    // The viewport extent is the divisor in ToLogical, so zero is refused here as well.
    if (cx == 0 || cy == 0) return false;
    viewportExt = {cx, cy};
    KeepAspect();
    return true;
}

// Makes units equally long on both axes in isotropic mode by shrinking the viewport on the axis
// with the larger scale. A 100 x 100 window with a 200 x 300 viewport ends with a 200 x 200
// viewport. It is the viewport that gives way even when the window extent has just been set, so
// setting the extents in another order can leave different values.
void Mapping::KeepAspect()
{
    if (mode != MM_ISOTROPIC) return;
    double sx = std::abs(ScaleX()), sy = std::abs(ScaleY());
    if (sx < sy) {
        // The new extent is at least 1, because 0 would later be a divisor. The line after it
        // restores the old sign, so an axis that was reversed stays reversed.
        Integer cy = Max(1, RoundDiv(Int64(std::abs(viewportExt.cx)) * std::abs(windowExt.cy), std::abs(windowExt.cx)));
        viewportExt.cy = viewportExt.cy < 0 ? -cy : cy;
    } else if (sy < sx) {
        Integer cx = Max(1, RoundDiv(Int64(std::abs(viewportExt.cy)) * std::abs(windowExt.cx), std::abs(windowExt.cy)));
        viewportExt.cx = viewportExt.cx < 0 ? -cx : cx;
    }
}

Integer DeviceContext::PenWidth() const
{
    const PenObj& p = *st.pen;
    // Only geometric pens follow the mapping; the others keep their width in pixels. A scaled
    // width that rounds to 0 is raised to 1 below so the line does not vanish.
    if (!p.Geometric() || st.map.Unscaled()) return p.width;
    return Max(1, st.map.LengthX(p.width));
}

// Turns a DC handle into the object once the set confirms it. The DC functions further down take
// their failure result from the null returned here.
DeviceContext* DCOf(HDC dc)
{
    if (!dc || !DCs().count(dc)) return nullptr;
    return reinterpret_cast<DeviceContext*>(dc);
}

DeviceContext::DeviceContext(Type t) : type(t)
{
    st.pen = static_cast<PenObj*>(Stock(BLACK_PEN));
    st.brush = static_cast<BrushObj*>(Stock(WHITE_BRUSH));
    st.font = static_cast<FontObj*>(Stock(SYSTEM_FONT));
    st.palette = static_cast<PaletteObj*>(Stock(DEFAULT_PALETTE));
    // Comes after the four stock objects are in place, since it counts the state as a user of
    // each. The destructor gives these uses back.
    Retain(st, 1);
    DCs().insert(this);
}

DeviceContext::~DeviceContext()
{
    Retain(st, -1);
    // States pushed by SaveDC and not restored hold uses of their own. Without releasing them,
    // their pens, brushes and fonts could not be deleted after the DC is gone.
    for (const State& s : saved) Retain(s, -1);
    DCs().erase(this);
}

namespace {

// Every clip value set gets a new serial, so a cached result can tell it is still current.
Cardinal NextSerial()
{
    static Cardinal serial = 0;
    return ++serial;
}

} // namespace

// Returns the area drawing may touch, built in two cached steps. The base is the surface cut down
// to the visible region; the second step cuts that by the clip region in the state. The reference
// points into the cache, so it must not be held across a change of clip, origin or size.
const Region& DeviceContext::Clip() const
{
    ClipCache& c = clipCache_;
    if (!c.valid || c.visibleSerial != visibleSerial_ || c.origin != deviceOrigin || c.width != Width() ||
        c.height != Height()) {
        // Coordinates count from deviceOrigin, not from the surface corner. An 800 x 600 surface
        // with origin (100, 50) runs from (-100, -50) to (700, 550).
        TRect surface{-deviceOrigin.X, -deviceOrigin.Y, Width() - deviceOrigin.X, Height() - deviceOrigin.Y};
        Region base(surface);
        if (visible) {
            base = *visible;
            base.Offset(-deviceOrigin.X, -deviceOrigin.Y);
            base = base.Intersected(surface);
        }
        // Replacing the whole cache also clears clippedValid, so a clipped region computed from
        // the old base is not used again.
        c = {true, visibleSerial_, deviceOrigin, Width(), Height(), std::move(base), false, 0, {}};
    }
    if (!st.clip) return c.base;
    // Comparing serials avoids comparing regions. The serial lies in the state beside the clip, so
    // RestoreDC brings both back together and the cache notices the change.
    if (!c.clippedValid || c.clipSerial != st.clipSerial) {
        c.clipped = Region::Combine(c.base, *st.clip, Region::And);
        c.clipSerial = st.clipSerial;
        c.clippedValid = true;
    }
    return c.clipped;
}

// Clip changes must go through here: setting st.clip alone would keep the old serial, and Clip()
// would go on returning the earlier region.
void DeviceContext::SetClip(std::optional<Region> clip)
{
    st.clip = std::move(clip);
    st.clipSerial = NextSerial();
}

// Supplies the first operand when a clip is combined with something. With no clip set, that is the
// whole surface, so excluding a rectangle leaves the rest of the surface.
Region DeviceContext::ClipOrSurface() const
{
    return st.clip ? *st.clip
                   : Region(TRect{-deviceOrigin.X, -deviceOrigin.Y, Width() - deviceOrigin.X, Height() - deviceOrigin.Y});
}

COLORREF DeviceContext::PenColor() const
{
    // The mask drops the top byte of the COLORREF and leaves the 24 bits of red, green and blue.
    return (st.pen->dcPen ? st.dcPenColor : st.pen->color) & 0xFFFFFF;
}

COLORREF DeviceContext::BrushColor() const
{
    return (st.brush->dcBrush ? st.dcBrushColor : st.brush->color) & 0xFFFFFF;
}

void DeviceContext::Select(GdiObject*& slot, GdiObject* obj)
{
    // Releases the old object before counting the new one, so selecting the same object again
    // leaves its count unchanged. obj must not be null. The slot has the base type, so callers
    // pass a local copy and store the typed pointer themselves.
    if (slot) --slot->useCount;
    slot = obj;
    ++obj->useCount;
}

Integer DeviceContext::Caps(Integer index) const
{
    // A table of capabilities held by the DC takes precedence for the indexes it covers; the
    // values below serve the rest.
    if (index >= 0 && index < Integer(deviceCaps.size())) return deviceCaps[size_t(index)];
    switch (index) {
    case DRIVERVERSION: return 0x400;
    case TECHNOLOGY: return DT_RASDISPLAY;
    // Millimetres at 96 pixels per inch: 960 pixels are 10 inches, or 254 mm.
    case HORZSIZE: return MulDiv(Width(), 254, 960);
    case VERTSIZE: return MulDiv(Height(), 254, 960);
    case HORZRES: return Width();
    case VERTRES: return Height();
    // Memory DCs answer for the screen they are compatible with, whatever bitmap
    // they hold (their size is the bitmap's).
    case BITSPIXEL: return type == Type::Memory ? 32 : BitsPerPixel();
    case PLANES: return 1;
    case NUMBRUSHES: case NUMPENS: return -1;
    case NUMFONTS: return 0;
    // Shallow devices report their number of colours, 256 at 8 bits. Memory DCs and deeper devices
    // report -1.
    case NUMCOLORS: return type != Type::Memory && BitsPerPixel() <= 8 ? (1 << BitsPerPixel()) : -1;
    case ASPECTX: case ASPECTY: return 36;
    case ASPECTXY: return 51;
    case RASTERCAPS: return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
    case LOGPIXELSX: case LOGPIXELSY: return 96;
    case SIZEPALETTE: case NUMRESERVED: return 0;
    case COLORRES: return 24;
    default: return 0;
    }
}

// Wraps the pixels in a temporary bitmap so that stretching, mirroring and the raster operation
// are done by the same Blt as for ordinary bitmaps. px must hold w * h values, row by row.
void DeviceContext::DrawImage(const TRect& dst, const std::vector<uint32_t>& px, Integer w,
                              Integer h, bool mirrorX, bool mirrorY, DWORD rop)
{
    // A temporary 32-bit memory DC as the source of an ordinary blit.
    HDC mem = CreateCompatibleDC(nullptr);
    HBITMAP bm = NewBitmap(w, h, 32, true);
    BitmapObj* b = BitmapOf(bm);
    StoreBitmapPixels(*b, px);
    HGDIOBJ old = SelectObject(mem, bm);
    BltArgs a;
    a.dst = dst;
    a.src = DCOf(mem);
    a.srcRect = {0, 0, w, h};
    a.mirrorX = mirrorX;
    a.mirrorY = mirrorY;
    a.rop = rop;
    Blt(a);
    // The old bitmap goes back first, because DeleteObject refuses a bitmap that is still selected
    // in a DC and the temporary one would stay alive.
    SelectObject(mem, old);
    DeleteObject(bm);
    DeleteDC(mem);
}

DrawCall* DeviceContext::Note(const char* name, std::initializer_list<Int64> args, const String& text,
                              const std::vector<TPoint>& points)
{
    // Without a log, or while quiet_ is above zero, nothing is recorded and the result is null.
    // Callers that attach objects to the entry must therefore test the pointer, and they use it
    // before making another entry.
    if (!log || quiet_ > 0) return nullptr;
    DrawCall& c = log->emplace_back();
    c.name = name;
    c.args = args;
    c.points = points;
    c.text = text;
    return &c;
}

// Makes an independent bitmap with its own pixels, colour table and channel masks, not selected in
// a DC; the caller owns it. An unknown handle gives null.
HBITMAP CopyBitmap(HBITMAP h)
{
    BitmapObj* src = BitmapOf(h);
    if (!src) return nullptr;
    HBITMAP c = NewBitmap(src->width, src->height, src->bpp, src->dib);
    BitmapObj* dst = BitmapOf(c);
    // NewBitmap derives the stride from width and depth, which are equal here, so rows and their
    // padding can be copied as one block.
    std::memcpy(dst->bits, src->bits, size_t(src->stride) * size_t(src->height));
    dst->colors = src->colors;
    std::copy(src->masks, src->masks + 3, dst->masks);
    return c;
}

void SetDeviceArea(HDC dc, TPoint origin, const Region* visible)
{
    DeviceContext* d = DCOf(dc);
    if (!d) return;
    d->deviceOrigin = origin;
    if (visible) d->visible = *visible;
    else d->visible.reset();
    // The new serial makes Clip() rebuild its base. Passing no visible region means the surface
    // bounds are the only limit.
    d->visibleSerial_ = NextSerial();
}

} // namespace plat

using namespace plat;

// ---- device contexts ------------------------------------------------------------------

BOOL DeleteDC(HDC dc)
{
    DeviceContext* d = DCOf(dc);
    if (!d) return false;
    delete d;
    return true;
}

Integer SaveDC(HDC dc)
{
    DeviceContext* d = DCOf(dc);
    if (!d) return 0;
    d->Note("SaveDC", {});
    // The pushed copy counts as a further user, so an object selected now cannot be deleted until
    // the saved state is gone, even if another is selected meanwhile.
    Retain(d->st, 1);
    d->saved.push_back(d->st);
    // Levels count from 1, which leaves 0 free to mean failure.
    return Integer(d->saved.size());
}

BOOL RestoreDC(HDC dc, Integer savedDC)
{
    DeviceContext* d = DCOf(dc);
    if (!d) return false;
    Integer depth = Integer(d->saved.size());
    // A negative number counts back from the latest save: at depth 3, -1 means level 3 and -3
    // means level 1. Zero and levels outside the stack are refused below before the state changes.
    Integer level = savedDC < 0 ? depth + 1 + savedDC : savedDC;
    if (savedDC == 0 || level < 1 || level > depth) return false;
    d->Note("RestoreDC", {savedDC});
    // The current state gives up its uses and the saved one is copied over it. That saved state's
    // uses pass to the current state, so it is neither retained nor released.
    Retain(d->st, -1);
    d->st = d->saved[size_t(level - 1)];
    // The target sits at index level - 1, so this loop starts with the state above it. States
    // saved later are abandoned and must release their objects before they are cut off.
    for (Integer i = level; i < depth; ++i) Retain(d->saved[size_t(i)], -1);
    d->saved.resize(size_t(level - 1));
    return true;
}

Integer GetDeviceCaps(HDC dc, Integer index)
{
    // A null DC stands for the screen and answers a few basic questions. A handle that is not null
    // but unknown gives 0 instead.
    if (!dc) {
        switch (index) {
        case LOGPIXELSX: case LOGPIXELSY: return 96;
        case BITSPIXEL: return 32;
        case PLANES: return 1;
        case NUMCOLORS: return -1;
        case TECHNOLOGY: return DT_RASDISPLAY;
        default: return 0;
        }
    }
    DeviceContext* d = DCOf(dc);
    return d ? d->Caps(index) : 0;
}

UINT GetObjectType(HGDIOBJ obj)
{
    // DCs are tested first, since LookupObject does not know them.
    if (DeviceContext* d = DCOf(static_cast<HDC>(obj)))
        return d->type == DeviceContext::Type::Memory ? OBJ_MEMDC : OBJ_DC;
    GdiObject* o = LookupObject(obj);
    if (!o) return 0;
    switch (o->kind) {
    case ObjKind::Pen: return static_cast<PenObj*>(o)->ext ? OBJ_EXTPEN : OBJ_PEN;
    case ObjKind::Brush: return OBJ_BRUSH;
    case ObjKind::Font: return OBJ_FONT;
    case ObjKind::Bitmap: return OBJ_BITMAP;
    case ObjKind::Region: return OBJ_REGION;
    case ObjKind::Palette: return OBJ_PAL;
    case ObjKind::Icon: return 0;
    case ObjKind::Metafile: return OBJ_ENHMETAFILE;
    }
    return 0;
}

namespace {

template <class F>
BOOL WithDC(HDC dc, F&& f)
{
    // Runs the action only on a live DC and returns false otherwise, so the small state functions
    // share one handle check.
    DeviceContext* d = DCOf(dc);
    if (!d) return false;
    f(*d);
    return true;
}

BOOL SetPointState(HDC dc, TPoint DeviceContext::State::*field, TPoint value, POINT* old)
{
    return WithDC(dc, [&](DeviceContext& d) {
        if (old) *old = d.st.*field;
        d.st.*field = value;
    });
}

BOOL GetPointState(HDC dc, TPoint DeviceContext::State::*field, POINT* p)
{
    return WithDC(dc, [&](DeviceContext& d) { if (p) *p = d.st.*field; });
}

template <class T>
T SwapState(HDC dc, T DeviceContext::State::*field, T value, T fail, const char* name)
{
    // Shared body of the setters that return the previous value. The caller chooses a failure
    // value that cannot be mistaken for a setting and checks the range beforehand, because a value
    // that arrives here is recorded and stored as it is.
    DeviceContext* d = DCOf(dc);
    if (!d) return fail;
    d->Note(name, {Int64(value)});
    T old = d->st.*field;
    d->st.*field = value;
    return old;
}

template <class T>
T ReadState(HDC dc, T DeviceContext::State::*field, T fail)
{
    DeviceContext* d = DCOf(dc);
    return d ? d->st.*field : fail;
}

} // namespace

BOOL SetViewportOrgEx(HDC dc, Integer x, Integer y, POINT* old)
{
    return WithDC(dc, [&](DeviceContext& d) {
        d.Note("SetViewportOrgEx", {x, y});
        if (old) *old = d.st.map.viewportOrg;
        d.st.map.viewportOrg = {x, y};
    });
}
BOOL GetViewportOrgEx(HDC dc, POINT* p)
{
    return WithDC(dc, [&](DeviceContext& d) { if (p) *p = d.st.map.viewportOrg; });
}
BOOL OffsetViewportOrgEx(HDC dc, Integer dx, Integer dy, POINT* old)
{
    DeviceContext* d = DCOf(dc);
    if (!d) return false;
    TPoint o = d->st.map.viewportOrg;
    // Going through the setter puts the absolute origin in the record rather than the offset, and
    // old still receives the position before the move.
    return SetViewportOrgEx(dc, o.X + dx, o.Y + dy, old);
}
BOOL SetWindowOrgEx(HDC dc, Integer x, Integer y, POINT* old)
{
    return WithDC(dc, [&](DeviceContext& d) {
        d.Note("SetWindowOrgEx", {x, y});
        if (old) *old = d.st.map.windowOrg;
        d.st.map.windowOrg = {x, y};
    });
}
BOOL GetWindowOrgEx(HDC dc, POINT* p)
{
    return WithDC(dc, [&](DeviceContext& d) { if (p) *p = d.st.map.windowOrg; });
}
BOOL OffsetWindowOrgEx(HDC dc, Integer dx, Integer dy, POINT* old)
{
    DeviceContext* d = DCOf(dc);
    if (!d) return false;
    TPoint o = d->st.map.windowOrg;
    return SetWindowOrgEx(dc, o.X + dx, o.Y + dy, old);
}

Integer SetMapMode(HDC dc, Integer mode)
{
    DeviceContext* d = DCOf(dc);
    if (!d) return 0;
    Integer old = d->st.map.mode;
    // The resolution comes from Caps, so a DC with its own capability table gets metric modes
    // scaled for that device. A mode that is refused leaves no entry in the record.
    if (!d->st.map.SetMode(mode, d->Caps(LOGPIXELSX), d->Caps(LOGPIXELSY))) return 0;
    d->Note("SetMapMode", {mode});
    return old;
}
Integer GetMapMode(HDC dc)
{
    DeviceContext* d = DCOf(dc);
    return d ? d->st.map.mode : 0;
}
namespace {

// The window or viewport extent: the old one handed back, the call noted, the new one
// set as the mapping mode allows.
BOOL SetExtent(HDC dc, const char* name, TSize Mapping::*field, bool (Mapping::*set)(Integer, Integer), Integer x,
               Integer y, SIZE* old)
{
    DeviceContext* d = DCOf(dc);
    if (!d) return false;
    if (old) *old = d->st.map.*field;
    d->Note(name, {x, y});
    // Outside the isotropic and anisotropic modes the call returns true without changing anything;
    // in those two, a zero extent returns false.
    return (d->st.map.*set)(x, y);
}

BOOL GetExtent(HDC dc, TSize Mapping::*field, SIZE* size)
{
    return WithDC(dc, [&](DeviceContext& d) { if (size) *size = d.st.map.*field; });
}

} // namespace

BOOL SetWindowExtEx(HDC dc, Integer x, Integer y, SIZE* old)
{
    return SetExtent(dc, "SetWindowExtEx", &Mapping::windowExt, &Mapping::SetWindowExt, x, y, old);
}
BOOL GetWindowExtEx(HDC dc, SIZE* size) { return GetExtent(dc, &Mapping::windowExt, size); }
BOOL SetViewportExtEx(HDC dc, Integer x, Integer y, SIZE* old)
{
    return SetExtent(dc, "SetViewportExtEx", &Mapping::viewportExt, &Mapping::SetViewportExt, x, y, old);
}
BOOL GetViewportExtEx(HDC dc, SIZE* size) { return GetExtent(dc, &Mapping::viewportExt, size); }
BOOL LPtoDP(HDC dc, POINT* pts, Integer count)
{
    return WithDC(dc, [&](DeviceContext& d) {
        for (Integer i = 0; i < count; ++i) pts[i] = d.ToDevice(pts[i].X, pts[i].Y);
    });
}
BOOL DPtoLP(HDC dc, POINT* pts, Integer count)
{
    return WithDC(dc, [&](DeviceContext& d) {
        for (Integer i = 0; i < count; ++i) pts[i] = d.st.map.ToLogical(pts[i].X, pts[i].Y);
    });
}

// Black is 0, so failure has to be reported as CLR_INVALID to be told from a real previous colour.
COLORREF SetTextColor(HDC dc, COLORREF c) { return SwapState(dc, &DeviceContext::State::textColor, c, CLR_INVALID, "SetTextColor"); }
COLORREF GetTextColor(HDC dc) { return ReadState(dc, &DeviceContext::State::textColor, CLR_INVALID); }
COLORREF SetBkColor(HDC dc, COLORREF c) { return SwapState(dc, &DeviceContext::State::bkColor, c, CLR_INVALID, "SetBkColor"); }
COLORREF GetBkColor(HDC dc) { return ReadState(dc, &DeviceContext::State::bkColor, CLR_INVALID); }
Integer SetBkMode(HDC dc, Integer mode)
{
    // An unsupported mode is turned away before the DC is touched or the call recorded. The result
    // 0 is not a mode, so it can mean failure here.
    if (mode != TRANSPARENT && mode != OPAQUE) return 0;
    return SwapState(dc, &DeviceContext::State::bkMode, mode, 0, "SetBkMode");
}
Integer GetBkMode(HDC dc) { return ReadState(dc, &DeviceContext::State::bkMode, 0); }
Integer SetROP2(HDC dc, Integer mode)
{
    if (mode < R2_BLACK || mode > R2_WHITE) return 0;
    return SwapState(dc, &DeviceContext::State::rop2, mode, 0, "SetROP2");
}
Integer GetROP2(HDC dc) { return ReadState(dc, &DeviceContext::State::rop2, 0); }
Integer SetPolyFillMode(HDC dc, Integer mode)
{
    if (mode != ALTERNATE && mode != WINDING) return 0;
    return SwapState(dc, &DeviceContext::State::polyFill, mode, 0, "SetPolyFillMode");
}
Integer GetPolyFillMode(HDC dc) { return ReadState(dc, &DeviceContext::State::polyFill, 0); }
Integer SetStretchBltMode(HDC dc, Integer mode)
{
    if (mode < BLACKONWHITE || mode > HALFTONE) return 0;
    return SwapState(dc, &DeviceContext::State::stretchMode, mode, 0, "SetStretchBltMode");
}
Integer GetStretchBltMode(HDC dc) { return ReadState(dc, &DeviceContext::State::stretchMode, 0); }
Integer SetArcDirection(HDC dc, Integer dir)
{
    if (dir != AD_COUNTERCLOCKWISE && dir != AD_CLOCKWISE) return 0;
    return SwapState(dc, &DeviceContext::State::arcDirection, dir, 0, "SetArcDirection");
}
Integer GetArcDirection(HDC dc) { return ReadState(dc, &DeviceContext::State::arcDirection, 0); }
// Alignment 0 is valid (left and top), which is why the failure value is GDI_ERROR.
UINT SetTextAlign(HDC dc, UINT align) { return SwapState(dc, &DeviceContext::State::textAlign, align, UINT(GDI_ERROR), "SetTextAlign"); }
UINT GetTextAlign(HDC dc) { return ReadState(dc, &DeviceContext::State::textAlign, UINT(GDI_ERROR)); }
BOOL SetBrushOrgEx(HDC dc, Integer x, Integer y, POINT* old)
{
    // SetPointState does not record calls, so the entry is made here.
    if (DeviceContext* d = DCOf(dc)) d->Note("SetBrushOrgEx", {x, y});
    return SetPointState(dc, &DeviceContext::State::brushOrg, {x, y}, old);
}
BOOL GetBrushOrgEx(HDC dc, POINT* p) { return GetPointState(dc, &DeviceContext::State::brushOrg, p); }
COLORREF SetDCBrushColor(HDC dc, COLORREF c) { return SwapState(dc, &DeviceContext::State::dcBrushColor, c, CLR_INVALID, "SetDCBrushColor"); }
COLORREF SetDCPenColor(HDC dc, COLORREF c) { return SwapState(dc, &DeviceContext::State::dcPenColor, c, CLR_INVALID, "SetDCPenColor"); }
// Spacing may be zero or negative, so the lowest integer serves as the failure value.
Integer SetTextCharacterExtra(HDC dc, Integer extra) { return SwapState(dc, &DeviceContext::State::charExtra, extra, Integer(0x80000000), "SetTextCharacterExtra"); }
Integer GetTextCharacterExtra(HDC dc) { return ReadState(dc, &DeviceContext::State::charExtra, Integer(0x80000000)); }

// ---- drawing objects ------------------------------------------------------------------

HPEN CreatePen(Integer style, Integer width, COLORREF color)
{
    // The mask keeps the dash style alone, and numbers above PS_INSIDEFRAME become solid. A
    // negative width counts by its size and 0 becomes 1: PS_DASH with width -3 yields a solid pen
    // 3 wide.
    UINT s = UINT(style) & PS_STYLE_MASK;
    if (s > PS_INSIDEFRAME) s = PS_SOLID;
    width = std::abs(width);
    // Wide pens made this way draw solid whatever dash style was asked for.
    if (width > 1 && s >= PS_DASH && s <= PS_DASHDOTDOT) s = PS_SOLID;
    return ToHandle<HPEN>(MakePen(s, Max(width, 1), color));
}

HPEN CreatePenIndirect(const LOGPEN* lp)
{
    if (!lp) return nullptr;
    return CreatePen(Integer(lp->lopnStyle), lp->lopnWidth.X, lp->lopnColor);
}

HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount,
                  const DWORD* styles)
{
    if (!brush) return nullptr;
    UINT kind = style & PS_STYLE_MASK;
    bool geometric = (style & PS_TYPE_MASK) == PS_GEOMETRIC;
    // A cosmetic pen must have width 1; other widths are refused rather than corrected.
    if (!geometric && width != 1) return nullptr;
    // A user style needs 1 to 16 dash lengths. The next check refuses lengths given with another
    // style, so the two arguments cannot contradict each other.
    if (kind == PS_USERSTYLE && (styleCount == 0 || styleCount > 16 || !styles)) return nullptr;
    if (kind != PS_USERSTYLE && styleCount != 0) return nullptr;
    PenObj* p = MakePen(style, Integer(Max<DWORD>(width, 1)), brush->lbStyle == BS_NULL ? 0 : brush->lbColor);
    // A null brush makes a pen that draws nothing. Only the dash style bits change; the type, cap
    // and join bits stay.
    if (brush->lbStyle == BS_NULL) p->style = (style & ~PS_STYLE_MASK) | PS_NULL;
    p->ext = true;
    // The lengths are copied, so the caller's array may go away after the call.
    if (kind == PS_USERSTYLE) p->dashes.assign(styles, styles + styleCount);
    return ToHandle<HPEN>(p);
}

HBRUSH CreateSolidBrush(COLORREF color) { return ToHandle<HBRUSH>(MakeBrush(BS_SOLID, color, 0)); }

HBRUSH CreateHatchBrush(Integer hatch, COLORREF color)
{
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return nullptr;
    return ToHandle<HBRUSH>(MakeBrush(BS_HATCHED, color, hatch));
}

// Copies the bitmap's pixels into the brush, so later changes to the bitmap, or its deletion, do
// not affect the pattern. Unknown or empty bitmaps give null.
HBRUSH CreatePatternBrush(HBITMAP bitmap)
{
    BitmapObj* bm = BitmapOf(bitmap);
    if (!bm || bm->width == 0 || bm->height == 0) return nullptr;
    auto pat = std::make_shared<Pattern>();
    pat->w = bm->width;
    pat->h = bm->height;
    pat->mono = bm->bpp == 1;
    pat->px.resize(size_t(pat->w) * size_t(pat->h));
    for (Integer y = 0; y < pat->h; ++y)
        for (Integer x = 0; x < pat->w; ++x) {
            uint32_t v;
            // Monochrome patterns keep the raw bit rather than a colour. The leftmost pixel is the
            // highest bit: x = 10 is in byte 1, shifted right by 5.
            if (pat->mono) v = (bm->Row(y)[x >> 3] >> (7 - (x & 7))) & 1;
            else v = bm->Get(x, y) & 0xFFFFFF;
            pat->px[size_t(y) * pat->w + x] = v;
        }
    BrushObj* b = MakeBrush(BS_PATTERN, 0, 0);
    b->pattern = std::move(pat);
    // Kept so GetObject can report which bitmap the brush came from. The brush does not own that
    // bitmap, which may be gone by then.
    b->patternHandle = reinterpret_cast<uintptr_t>(bitmap);
    return ToHandle<HBRUSH>(b);
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* lb)
{
    if (!lb) return nullptr;
    switch (lb->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(lb->lbColor);
    case BS_NULL: return ToHandle<HBRUSH>(MakeBrush(BS_NULL, 0, 0));
    case BS_HATCHED: return CreateHatchBrush(Integer(lb->lbHatch), lb->lbColor);
    // lbHatch has two meanings: a hatch number for hatched brushes and, here, a bitmap handle.
    case BS_PATTERN: case BS_PATTERN8X8: return CreatePatternBrush(reinterpret_cast<HBITMAP>(lb->lbHatch));
    default: return nullptr;
    }
}

HFONT CreateFontIndirect(const LOGFONT* lf)
{
    if (!lf) return nullptr;
    auto* f = new FontObj;
    f->lf = *lf;
    // Ends the name even if the caller filled the whole array, so later readers can treat it as a
    // C string.
    f->lf.lfFaceName[LF_FACESIZE - 1] = 0;
    RegisterObject(f);
    return ToHandle<HFONT>(f);
}

HFONT CreateFont(Integer height, Integer width, Integer escapement, Integer orientation,
                 Integer weight, DWORD italic, DWORD underline, DWORD strikeOut,
                 DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                 DWORD pitchAndFamily, const char* face)
{
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = BYTE(italic);
    lf.lfUnderline = BYTE(underline);
    lf.lfStrikeOut = BYTE(strikeOut);
    lf.lfCharSet = BYTE(charSet);
    lf.lfOutPrecision = BYTE(outPrecision);
    lf.lfClipPrecision = BYTE(clipPrecision);
    lf.lfQuality = BYTE(quality);
    lf.lfPitchAndFamily = BYTE(pitchAndFamily);
    if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

HPALETTE CreatePalette(const LOGPALETTE* lp)
{
    if (!lp || lp->palNumEntries == 0) return nullptr;
    auto* p = new PaletteObj;
    const PALETTEENTRY* e = &lp->palPalEntry[0];
    // palPalEntry stands for the first of a run of entries, so the caller's block must really hold
    // palNumEntries of them.
    p->entries.assign(e, e + lp->palNumEntries);
    RegisterObject(p);
    return ToHandle<HPALETTE>(p);
}

UINT GetPaletteEntries(HPALETTE pal, UINT start, UINT count, PALETTEENTRY* entries)
{
    auto* p = Lookup<PaletteObj>(pal, ObjKind::Palette);
    if (!p) return 0;
    // A null buffer asks for the palette's size.
    if (!entries) return UINT(p->entries.size());
    UINT n = 0;
    // Stops at whichever ends first, the request or the palette: with 16 entries, start 10 and
    // count 20, six are copied and 6 is returned.
    for (; n < count && start + n < p->entries.size(); ++n) entries[n] = p->entries[start + n];
    return n;
}

UINT SetPaletteEntries(HPALETTE pal, UINT start, UINT count, const PALETTEENTRY* entries)
{
    auto* p = Lookup<PaletteObj>(pal, ObjKind::Palette);
    if (!p || !entries) return 0;
    UINT n = 0;
    for (; n < count && start + n < p->entries.size(); ++n) p->entries[start + n] = entries[n];
    return n;
}

UINT GetNearestPaletteIndex(HPALETTE pal, COLORREF c)
{
    auto* p = Lookup<PaletteObj>(pal, ObjKind::Palette);
    if (!p) return UINT(CLR_INVALID);
    std::vector<RGBQUAD> q;
    // Rearranged as a colour table because the nearest-colour search works on those. An entry's
    // position is kept, so the index found is also the palette index.
    for (const PALETTEENTRY& e : p->entries) q.push_back({e.peBlue, e.peGreen, e.peRed, 0});
    return UINT(NearestColorIndex(q, ToPixel(c)));
}

HPALETTE SelectPalette(HDC dc, HPALETTE pal, BOOL)
{
    DeviceContext* d = DCOf(dc);
    auto* p = Lookup<PaletteObj>(pal, ObjKind::Palette);
    if (!d || !p) return nullptr;
    PaletteObj* old = d->st.palette;
    // Select needs a reference to a base pointer, which the typed field cannot give. The copy is
    // used for the counts, and the real field is set afterwards.
    GdiObject* slot = d->st.palette;
    d->Select(slot, p);
    d->st.palette = p;
    return ToHandle<HPALETTE>(old);
}

UINT RealizePalette(HDC dc) { return DCOf(dc) ? 0 : UINT(GDI_ERROR); }

// Puts an object in the place for its kind and returns the one it replaced, so the caller can put
// that back later. Regions and bitmaps follow rules of their own below. Palettes and icons give
// null here; SelectPalette handles palettes.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ obj)
{
    DeviceContext* d = DCOf(dc);
    GdiObject* o = LookupObject(obj);
    if (!d || !o) return nullptr;
    auto swap = [&](auto*& field) -> HGDIOBJ {
        using T = std::remove_reference_t<decltype(*field)>;
        GdiObject* old = field;
        GdiObject* slot = field;
        d->Select(slot, o);
        field = static_cast<T*>(o);
        return old;
    };
    switch (o->kind) {
    case ObjKind::Pen: {
        auto* p = static_cast<PenObj*>(o);
        // The record gets its own copy of the pen, so the entry stays usable after the program
        // deletes the original. Brushes and fonts are treated alike.
        if (DrawCall* c = d->Note("SelectPen", {Int64(p->style), p->width, Int64(p->color)}))
            c->objects.push_back(CopyForRecord(*p));
        return swap(d->st.pen);
    }
    case ObjKind::Brush: {
        auto* b = static_cast<BrushObj*>(o);
        if (DrawCall* c = d->Note("SelectBrush", {Int64(b->style), Int64(b->color), b->hatch}))
            c->objects.push_back(CopyForRecord(*b));
        return swap(d->st.brush);
    }
    case ObjKind::Font: {
        auto* f = static_cast<FontObj*>(o);
        if (DrawCall* c = d->Note("SelectFont", {f->lf.lfHeight, f->lf.lfWeight, f->lf.lfEscapement}, f->lf.lfFaceName))
            c->objects.push_back(CopyForRecord(*f));
        return swap(d->st.font);
    }
    case ObjKind::Bitmap: {
        auto* b = static_cast<BitmapObj*>(o);
        BitmapObj* old = d->SelectedBitmap();
        // Selecting the current bitmap again changes nothing. This has to come before the next
        // test, which would refuse it for being in use by this very DC.
        if (b == old) return obj;
        if (b->selectedIn) return nullptr;   // a bitmap lives in one DC at a time
        // The DC itself has the last word and may decline the bitmap; such a refusal is not
        // recorded.
        if (!d->SelectBitmap(b)) return nullptr;
        d->Note("SelectBitmap", {b->width, b->height, b->bpp});
        return old;
    }
    case ObjKind::Region: {
        // The DC takes a copy of the region as its clip, so the caller still owns the region and
        // may delete it. What is returned is the region's complexity in the form of a handle, not
        // an object to select back.
        SelectClipRgn(dc, static_cast<HRGN>(obj));
        return reinterpret_cast<HGDIOBJ>(intptr_t(static_cast<RegionObj*>(o)->rgn.Complexity()));
    }
    default:
        return nullptr;
    }
}

BOOL DeleteObject(HGDIOBJ obj)
{
    GdiObject* o = LookupObject(obj);
    if (!o) return false;
    if (o->stock) return true;
    // Uses include states stored by SaveDC, so an object can be refused although another one is
    // selected now. The handle stays valid and may be deleted later.
    if (o->useCount > 0) return false;
    if (o->kind == ObjKind::Bitmap && static_cast<BitmapObj*>(o)->selectedIn) return false;
    // The handle is withdrawn before the destructor runs. An icon's destructor calls DeleteObject
    // again for its bitmaps, and by then the icon itself no longer counts as live.
    Objects().erase(o);
    delete o;
    return true;
}

Integer GetObject(HGDIOBJ obj, Integer size, void* buffer)
{
    GdiObject* o = LookupObject(obj);
    if (!o) return 0;
    // Without a buffer the result is the size needed; with a short one, as much of the structure
    // as fits is copied.
    auto put = [&](const auto& value) -> Integer {
        Integer n = Integer(sizeof(value));
        if (!buffer) return n;
        n = Min(n, size);
        std::memcpy(buffer, &value, size_t(Max(n, 0)));
        return n;
    };
    switch (o->kind) {
    case ObjKind::Pen: {
        auto* p = static_cast<PenObj*>(o);
        LOGPEN lp;
        lp.lopnStyle = p->style;
        lp.lopnWidth = {p->width, 0};
        lp.lopnColor = p->color;
        return put(lp);
    }
    case ObjKind::Brush: {
        auto* b = static_cast<BrushObj*>(o);
        LOGBRUSH lb;
        lb.lbStyle = b->style;
        lb.lbColor = b->color;
        // For pattern brushes this field carries the handle of the source bitmap, mirroring what
        // CreateBrushIndirect accepts.
        lb.lbHatch = b->style == BS_PATTERN ? b->patternHandle : uintptr_t(b->hatch);
        return put(lb);
    }
    case ObjKind::Font: return put(static_cast<FontObj*>(o)->lf);
    case ObjKind::Bitmap: {
        auto* b = static_cast<BitmapObj*>(o);
        BITMAP bm;
        bm.bmWidth = b->width;
        bm.bmHeight = b->height;
        bm.bmWidthBytes = b->stride;
        bm.bmBitsPixel = WORD(b->bpp);
        // The address of the pixels is given out for DIB sections alone; other bitmaps report
        // null.
        bm.bmBits = b->dib ? b->bits : nullptr;
        // A DIB section fills the larger structure if there is room, or if only the size is asked
        // for. A caller with a smaller buffer gets the plain BITMAP part.
        if (b->dib && (size >= Integer(sizeof(DIBSECTION)) || !buffer)) {
            DIBSECTION ds;
            ds.dsBm = bm;
            ds.dsBmih.biWidth = b->width;
            // The negative height states that rows are stored from top to bottom.
            ds.dsBmih.biHeight = -b->height;
            ds.dsBmih.biBitCount = WORD(b->bpp);
            ds.dsBmih.biCompression = b->masks[0] ? BI_BITFIELDS : BI_RGB;
            ds.dsBmih.biSizeImage = DWORD(b->stride * b->height);
            ds.dsBmih.biClrUsed = DWORD(b->colors.size());
            std::copy(b->masks, b->masks + 3, ds.dsBitfields);
            return buffer ? put(ds) : Integer(sizeof(DIBSECTION));
        }
        return put(bm);
    }
    case ObjKind::Palette: {
        // For a palette, only the number of entries is returned, as a WORD.
        WORD n = WORD(static_cast<PaletteObj*>(o)->entries.size());
        return put(n);
    }
    default: return 0;
    }
}

HGDIOBJ GetStockObject(Integer index) { return Stock(index); }

HGDIOBJ GetCurrentObject(HDC dc, UINT type)
{
    DeviceContext* d = DCOf(dc);
    if (!d) return nullptr;
    switch (type) {
    case OBJ_PEN: case OBJ_EXTPEN: return d->st.pen;
    case OBJ_BRUSH: return d->st.brush;
    case OBJ_FONT: return d->st.font;
    case OBJ_PAL: return d->st.palette;
    case OBJ_BITMAP: return d->SelectedBitmap();
    default: return nullptr;
    }
}

// ---- bitmaps --------------------------------------------------------------------------

HBITMAP CreateBitmap(Integer width, Integer height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    // Planes and bits per pixel are multiplied into one depth, which NewBitmap then rounds up to a
    // supported one.
    Integer bpp = Integer(planes * bitsPerPixel);
    HBITMAP h = NewBitmap(width, height, bpp, false);
    BitmapObj* b = BitmapOf(h);
    if (b && bits) {
        // Rows of the caller's data are padded to 16 bits.
        Integer srcStride = ((width * b->bpp + 15) / 16) * 2;
        // The two paddings differ, so rows are copied one at a time. A monochrome row of 10 pixels
        // takes 2 bytes in the caller's data and 4 in the bitmap; the smaller size is copied and
        // the rest stays zero.
        for (Integer y = 0; y < height; ++y)
            std::memcpy(b->Row(y), static_cast<const uint8_t*>(bits) + size_t(y) * srcStride,
                        size_t(Min(srcStride, b->stride)));
    }
    return h;
}

HBITMAP CreateBitmapIndirect(const BITMAP* bm)
{
    if (!bm) return nullptr;
    return CreateBitmap(bm->bmWidth, bm->bmHeight, bm->bmPlanes, bm->bmBitsPixel, bm->bmBits);
}

HBITMAP CreateCompatibleBitmap(HDC dc, Integer width, Integer height)
{
    // An empty size yields a 1 x 1 monochrome bitmap instead of a failure.
    if (width <= 0 || height <= 0) return NewBitmap(1, 1, 1, false);
    Integer bpp = 32;
    // A memory DC's depth is its bitmap's (asked without touching the pixels).
    if (DeviceContext* d = DCOf(dc); d && d->type == DeviceContext::Type::Memory) bpp = d->BitsPerPixel();
    // The result is monochrome or 32-bit. A memory DC holding a monochrome bitmap therefore gives
    // a monochrome one, which matters to callers who have not yet selected a colour bitmap into
    // it.
    return NewBitmap(width, height, bpp == 1 ? 1 : 32, false);
}

namespace {

// A view of caller-owned DIB data through the bitmap pixel accessors.
struct DibView {
    // Borrows the caller's pixels without registering a handle, so the view must not outlive them.
    // It drops const to fit BitmapObj; writing through it is proper only where the caller supplied
    // a writable buffer, as in GetDIBits.
    BitmapObj bm;
    bool bottomUp = true;
    DibView(const BITMAPINFO* bmi, const void* bits)
    {
        const BITMAPINFOHEADER& h = bmi->bmiHeader;
        bm.width = h.biWidth;
        bm.height = std::abs(h.biHeight);
        bm.bpp = NormalBpp(h.biBitCount);
        bm.stride = DibStride(bm.width, bm.bpp);
        bm.bits = static_cast<uint8_t*>(const_cast<void*>(bits));
        bottomUp = h.biHeight > 0;
        const RGBQUAD* table = &bmi->bmiColors[0];
        if (bm.bpp <= 8) {
            // A count of 0 means the full table for the depth, 16 entries at 4 bits. Larger counts
            // are cut to 256, the most an 8-bit index can reach.
            DWORD n = h.biClrUsed ? h.biClrUsed : (1u << bm.bpp);
            bm.colors.assign(table, table + Min<DWORD>(n, 256));
        } else if (h.biCompression == BI_BITFIELDS) {
            // With bit fields, the three channel masks occupy the place where a colour table would
            // begin.
            const auto* m = reinterpret_cast<const DWORD*>(table);
            std::copy(m, m + 3, bm.masks);
        }
    }
    Integer RowOf(Integer y) const { return bottomUp ? bm.height - 1 - y : y; }
};

// Admits uncompressed and bit-field images with a positive width and a nonzero height of either
// sign. It comes before a DibView is used on pixel data, since the view takes the header at its
// word.
bool ValidHeader(const BITMAPINFO* bmi)
{
    if (!bmi) return false;
    const BITMAPINFOHEADER& h = bmi->bmiHeader;
    if (h.biWidth <= 0 || h.biHeight == 0) return false;
    if (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS) return false;
    switch (h.biBitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: return true;
    default: return false;
    }
}

} // namespace

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* bmi, UINT, void** bits, void*, DWORD)
{
    // Cleared first, so a failing call leaves the caller with null rather than an old address.
    if (bits) *bits = nullptr;
    if (!ValidHeader(bmi)) return nullptr;
    const BITMAPINFOHEADER& h = bmi->bmiHeader;
    HBITMAP hb = NewBitmap(h.biWidth, std::abs(h.biHeight), h.biBitCount, true);
    BitmapObj* b = BitmapOf(hb);
    if (!b) return nullptr;
    // The view is built without pixels, purely to read the colour table and masks from the header
    // in one place.
    DibView view(bmi, nullptr);
    if (b->bpp <= 8) b->colors = view.bm.colors;
    std::copy(view.bm.masks, view.bm.masks + 3, b->masks);
    // This memory belongs to the bitmap and goes with it; the caller writes through it but must
    // not free it.
    if (bits) *bits = b->bits;
    return hb;
}

Integer GetDIBits(HDC, HBITMAP hbm, UINT startScan, UINT scanLines, void* bits,
                  BITMAPINFO* bmi, UINT)
{
    BitmapObj* b = BitmapOf(hbm);
    if (!b || !bmi) return 0;
    BITMAPINFOHEADER& h = bmi->bmiHeader;
    // With no depth or no buffer, this is a query: the header, and a colour table at 8 bits or
    // less, are filled in and no pixels are copied. The caller can size its buffer from
    // biSizeImage and call again.
    if (h.biBitCount == 0 || !bits) {
        if (h.biBitCount == 0) h.biBitCount = WORD(b->bpp);
        h.biWidth = b->width;
        if (h.biHeight == 0 || h.biBitCount == 0) h.biHeight = b->height;
        // The sign the caller asked for is kept, so a negative height still requests rows from the
        // top down.
        h.biHeight = h.biHeight < 0 ? -b->height : b->height;
        h.biPlanes = 1;
        h.biCompression = BI_RGB;
        h.biSizeImage = DWORD(DibStride(b->width, NormalBpp(h.biBitCount)) * b->height);
        if (h.biBitCount <= 8) {
            RGBQUAD* table = &bmi->bmiColors[0];
            // The bitmap's own colours are used if they fill a table of the requested depth
            // exactly; otherwise the standard table for that depth is given.
            std::vector<RGBQUAD> t = Integer(b->colors.size()) == (1 << h.biBitCount) ? b->colors
                                                                                       : DefaultColorTable(h.biBitCount);
            std::copy(t.begin(), t.end(), table);
        }
        return Integer(b->height);
    }
    if (!ValidHeader(bmi) || h.biWidth != b->width) return 0;
    // Colour tables: the bitmap's own when the depths agree, the default one otherwise.
    if (h.biBitCount <= 8) {
        std::vector<RGBQUAD> t = NormalBpp(h.biBitCount) == b->bpp ? b->colors : DefaultColorTable(h.biBitCount);
        RGBQUAD* table = &bmi->bmiColors[0];
        std::copy(t.begin(), t.end(), table);
        // Zero means a full table, so the view built next reads back the complete set of colours
        // just written.
        h.biClrUsed = 0;
    }
    DibView view(bmi, bits);
    Integer lines = 0;
    // In a bottom-up image 10 rows high, startScan 2 first reads bitmap row 10 - 1 - 2 = 7 and
    // stores it in buffer row 0. The count returned covers the rows actually written, which may be
    // fewer than requested.
    for (UINT i = 0; i < scanLines; ++i) {
        Integer dibRow = Integer(startScan + i);   // counted from the first stored row
        if (dibRow >= b->height) break;
        // Scan numbers count from the bottom of bottom-up DIBs.
        Integer y = view.bottomUp ? b->height - 1 - dibRow : dibRow;
        // The buffer holds the scan lines asked for in order: its first row is startScan.
        Integer outRow = Integer(i);
        if (outRow >= view.bm.height) continue;
        for (Integer x = 0; x < b->width; ++x) view.bm.Put(x, outRow, b->Get(x, y));
        ++lines;
    }
    return lines;
}

Integer SetDIBits(HDC, HBITMAP hbm, UINT startScan, UINT scanLines, const void* bits,
                  const BITMAPINFO* bmi, UINT)
{
    BitmapObj* b = BitmapOf(hbm);
    if (!b || !bits || !ValidHeader(bmi)) return 0;
    DibView view(bmi, bits);
    Integer lines = 0;
    for (UINT i = 0; i < scanLines; ++i) {
        Integer dibRow = Integer(startScan + i);
        // Stops when either the bitmap or the image described by the header runs out of rows.
        // Columns are limited likewise below, and pixels of the bitmap beyond them keep their
        // values.
        if (dibRow >= b->height || dibRow >= view.bm.height) break;
        Integer y = view.bottomUp ? b->height - 1 - dibRow : dibRow;
        Integer inRow = view.bottomUp ? Integer(i) : dibRow;
        for (Integer x = 0; x < Min(b->width, view.bm.width); ++x) b->Put(x, y, view.bm.Get(x, inRow));
        ++lines;
    }
    return lines;
}

Integer StretchDIBits(HDC dc, Integer xDest, Integer yDest, Integer wDest, Integer hDest,
                      Integer xSrc, Integer ySrc, Integer wSrc, Integer hSrc,
                      const void* bits, const BITMAPINFO* bmi, UINT, DWORD rop)
{
    DeviceContext* d = DCOf(dc);
    if (!d || !bits || !ValidHeader(bmi)) return 0;
    DibView view(bmi, bits);
    // Source coordinates of a bottom-up DIB count from its bottom-left corner.
    Integer sw = std::abs(wSrc), sh = std::abs(hSrc);
    const TRect span = BltSpan(xSrc, ySrc, wSrc, hSrc);
    Integer sx = span.Left, sy = span.Top;
    // Turns the offset from the bottom into one from the top: at image height 100, ySrc 10 and 20
    // rows, the result is 70, so rows 70 to 89 are read.
    if (view.bottomUp) sy = view.bm.height - sy - sh;
    std::vector<uint32_t> px(size_t(sw) * size_t(sh), 0);
    for (Integer y = 0; y < sh; ++y)
        for (Integer x = 0; x < sw; ++x) {
            Integer bx = sx + x, by = sy + y;
            // Parts of the source rectangle outside the image keep the zero they were filled with
            // and are drawn as black, so the scaling still follows the full rectangle.
            if (bx < 0 || by < 0 || bx >= view.bm.width || by >= view.bm.height) continue;
            px[size_t(y) * sw + x] = view.bm.Get(bx, view.bottomUp ? view.bm.height - 1 - by : by) & 0xFFFFFF;
        }
    // The record needs pixels of its own, because the caller may free or reuse the buffer as soon
    // as the call returns.
    if (DrawCall* c = d->Note("StretchDIBits", {xDest, yDest, wDest, hDest, xSrc, ySrc, wSrc, hSrc, Int64(rop)})) {
        // The source rectangle's pixels, replayed as a 32-bit top-down image.
        auto image = std::make_shared<BitmapObj>();
        image->width = sw;
        image->height = sh;
        image->stride = sw * 4;
        image->storage.resize(px.size() * 4);
        image->bits = image->storage.data();
        std::memcpy(image->bits, px.data(), image->storage.size());
        c->objects.push_back(std::move(image));
    }
    TRect dst = d->ToDevice(BltSpan(xDest, yDest, wDest, hDest));
    // A mapping that turns an axis round mirrors the picture too.
    bool mx = ((wDest < 0) != (wSrc < 0)) != (dst.Left > dst.Right);
    // Two reversals cancel out. With hDest negative and hSrc positive the picture is flipped,
    // unless the mapped rectangle also has its top below its bottom. The swaps that follow must
    // come after this test, as they erase that order.
    bool my = ((hDest < 0) != (hSrc < 0)) != (dst.Top > dst.Bottom);
    if (dst.Left > dst.Right) std::swap(dst.Left, dst.Right);
    if (dst.Top > dst.Bottom) std::swap(dst.Top, dst.Bottom);
    d->DrawImage(dst, px, sw, sh, mx, my, rop);
    return sh;
}

Integer SetDIBitsToDevice(HDC dc, Integer xDest, Integer yDest, DWORD w, DWORD h,
                          Integer xSrc, Integer ySrc, UINT startScan, UINT lines,
                          const void* bits, const BITMAPINFO* bmi, UINT usage)
{
    // bits holds the band of scan lines startScan .. startScan + lines - 1 of the whole
    // image described by bmi. Scan lines count from the bottom of bottom-up images and
    // from the top of top-down ones, like the source rectangle's ySrc. Only the part of
    // the source rectangle inside the band is drawn.
    if (!DCOf(dc) || !bits || !ValidHeader(bmi) || lines == 0) return 0;
    const BITMAPINFOHEADER& whole = bmi->bmiHeader;
    Integer height = std::abs(whole.biHeight);
    if (startScan >= UINT(height)) return 0;
    // The band is cut to the image: at height 100, startScan 90 and 20 lines, 10 rows remain.
    // Subtracting before comparing avoids overflow for a huge line count.
    Integer bandRows = Integer(Min<UINT>(lines, UINT(height) - startScan));
    bool bottomUp = whole.biHeight > 0;
    // The source rows (in scan-line numbering) the rectangle and the band share.
    Integer first = Max(ySrc, Integer(startScan));
    Integer last = Min(ySrc + Integer(h), Integer(startScan) + bandRows);   // exclusive
    // A band that misses the rectangle draws nothing but still returns its row count, so a caller
    // feeding an image in bands sees it as handled.
    if (first >= last || w == 0) return bandRows;
    // The band seen as an image of its own, drawn through StretchDIBits.
    std::vector<Byte> header(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
    // The table's size depends on the format: colour entries up to 8 bits, three masks for bit
    // fields, nothing otherwise. The copy below takes no more than 256 entries, which is what the
    // header buffer has room for.
    size_t tableBytes = whole.biBitCount <= 8 ? (whole.biClrUsed ? whole.biClrUsed : (1u << whole.biBitCount)) * sizeof(RGBQUAD)
                        : whole.biCompression == BI_BITFIELDS ? 3 * sizeof(DWORD) : 0;
    std::memcpy(header.data(), bmi, sizeof(BITMAPINFOHEADER) + Min(tableBytes, 256 * sizeof(RGBQUAD)));
    auto* band = reinterpret_cast<BITMAPINFO*>(header.data());
    // The height shrinks to the band, but its sign stays, so StretchDIBits reads the rows in the
    // same direction as in the whole image.
    band->bmiHeader.biHeight = bottomUp ? bandRows : -bandRows;
    band->bmiHeader.biSizeImage = 0;
    // Destination rows: scan line ySrc is the bottom row of the rectangle in bottom-up
    // images and its top row in top-down ones.
    Integer rows = last - first;
    Integer yTop = bottomUp ? yDest + (ySrc + Integer(h) - last) : yDest + (first - ySrc);
    Integer bandY = first - Integer(startScan);   // scan-line offset within the band
    StretchDIBits(dc, xDest, yTop, Integer(w), rows, xSrc, bandY, Integer(w), rows, bits, band, usage, SRCCOPY);
    return bandRows;
}

Integer GetDIBColorTable(HDC dc, UINT start, UINT count, RGBQUAD* colors)
{
    DeviceContext* d = DCOf(dc);
    BitmapObj* b = d ? d->SelectedBitmap() : nullptr;
    // Works on the bitmap selected in the DC. Above 8 bits there is no colour table and the result
    // is 0.
    if (!b || b->bpp > 8) return 0;
    UINT n = 0;
    for (; n < count && start + n < b->colors.size(); ++n) colors[n] = b->colors[start + n];
    return Integer(n);
}

Integer SetDIBColorTable(HDC dc, UINT start, UINT count, const RGBQUAD* colors)
{
    DeviceContext* d = DCOf(dc);
    BitmapObj* b = d ? d->SelectedBitmap() : nullptr;
    if (!b || b->bpp > 8) return 0;
    UINT n = 0;
    // Pixels hold indexes, so replacing an entry recolours the pixels that use it without
    // rewriting them. Entries past the end of the table are ignored.
    for (; n < count && start + n < b->colors.size(); ++n) b->colors[start + n] = colors[n];
    return Integer(n);
}

// ---- regions --------------------------------------------------------------------------

namespace {

HRGN NewRegion(Region r)
{
    auto* o = new RegionObj;
    o->rgn = std::move(r);
    RegisterObject(o);
    return ToHandle<HRGN>(o);
}

TRect Normalized(Integer l, Integer t, Integer r, Integer b)
{
    // Corners may come in either order; afterwards left is not above right, nor top above bottom.
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    return {l, t, r, b};
}

} // namespace

HRGN CreateRectRgn(Integer left, Integer top, Integer right, Integer bottom)
{
    return NewRegion(Region(Normalized(left, top, right, bottom)));
}

HRGN CreateRectRgnIndirect(const RECT* r)
{
    return r ? CreateRectRgn(r->Left, r->Top, r->Right, r->Bottom) : nullptr;
}

HRGN CreatePolyPolygonRgn(const POINT* pts, const Integer* counts, Integer polys, Integer fillMode)
{
    if (!pts || !counts || polys <= 0) return nullptr;
    std::vector<std::vector<TPoint>> list;
    // pts holds the polygons one after another, with counts giving the length of each run. One
    // polygon with fewer than two points makes the whole call fail before a region is created.
    for (Integer i = 0; i < polys; ++i) {
        if (counts[i] < 2) return nullptr;
        list.emplace_back(pts, pts + counts[i]);
        pts += counts[i];
    }
    return NewRegion(Region::FromPolygons(list, fillMode));
}

HRGN CreatePolygonRgn(const POINT* pts, Integer count, Integer fillMode)
{
    return CreatePolyPolygonRgn(pts, &count, 1, fillMode);
}

HRGN CreateEllipticRgn(Integer left, Integer top, Integer right, Integer bottom)
{
    return NewRegion(Region::FromEllipse(Normalized(left, top, right, bottom)));
}

HRGN CreateEllipticRgnIndirect(const RECT* r)
{
    return r ? CreateEllipticRgn(r->Left, r->Top, r->Right, r->Bottom) : nullptr;
}

HRGN CreateRoundRectRgn(Integer left, Integer top, Integer right, Integer bottom, Integer w, Integer h)
{
    return NewRegion(Region::FromRoundRect(Normalized(left, top, right, bottom), w, h));
}

Integer CombineRgn(HRGN dst, HRGN a, HRGN b, Integer mode)
{
    RegionObj* d = RegionOf(dst);
    RegionObj* ra = RegionOf(a);
    if (!d || !ra) return ERROR;
    // A copy needs only the first source, so b is not looked at and may be null.
    if (mode == RGN_COPY) {
        d->rgn = ra->rgn;
        return d->rgn.Complexity();
    }
    RegionObj* rb = RegionOf(b);
    if (!rb || mode < RGN_AND || mode > RGN_DIFF) return ERROR;
    // The result is complete before it is assigned, so dst may be one of the sources. The cast
    // relies on Region::Op using the same numbers as the RGN_ modes, and the range check above
    // guards it.
    d->rgn = Region::Combine(ra->rgn, rb->rgn, Region::Op(mode));
    return d->rgn.Complexity();
}

Integer OffsetRgn(HRGN rgn, Integer dx, Integer dy)
{
    RegionObj* r = RegionOf(rgn);
    if (!r) return ERROR;
    r->rgn.Offset(dx, dy);
    return r->rgn.Complexity();
}

BOOL SetRectRgn(HRGN rgn, Integer left, Integer top, Integer right, Integer bottom)
{
    RegionObj* r = RegionOf(rgn);
    if (!r) return false;
    r->rgn = Region(Normalized(left, top, right, bottom));
    return true;
}

BOOL PtInRegion(HRGN rgn, Integer x, Integer y)
{
    RegionObj* r = RegionOf(rgn);
    return r && r->rgn.Contains(x, y);
}

BOOL RectInRegion(HRGN rgn, const RECT* rc)
{
    RegionObj* r = RegionOf(rgn);
    return r && rc && r->rgn.Intersects(Normalized(rc->Left, rc->Top, rc->Right, rc->Bottom));
}

Integer GetRgnBox(HRGN rgn, RECT* rc)
{
    RegionObj* r = RegionOf(rgn);
    if (!r || !rc) return ERROR;
    *rc = r->rgn.Box();
    return r->rgn.Complexity();
}

BOOL EqualRgn(HRGN a, HRGN b)
{
    RegionObj* ra = RegionOf(a);
    RegionObj* rb = RegionOf(b);
    return ra && rb && ra->rgn == rb->rgn;
}

// ---- clipping -------------------------------------------------------------------------

Integer ExtSelectClipRgn(HDC dc, HRGN rgn, Integer mode)
{
    DeviceContext* d = DCOf(dc);
    if (!d) return ERROR;
    RegionObj* r = RegionOf(rgn);
    if (!r) {
        // No region together with RGN_COPY means removing the clip; the other modes need a second
        // operand and fail.
        if (mode != RGN_COPY) return ERROR;
        d->Note("SelectClipRgn", {0});
        d->SetClip(std::nullopt);
        return SIMPLEREGION;
    }
    // The region is noted as its rectangles, two points for each: top left, then bottom right.
    d->Note("ExtSelectClipRgn", {mode}, {}, [&] {
        std::vector<TPoint> pts;
        for (const TRect& q : r->rgn.Rects()) { pts.push_back(q.TopLeft()); pts.push_back(q.BottomRight()); }
        return pts;
    }());
    if (mode == RGN_COPY) {
        // The region is copied and taken in device coordinates, so the mapping is not applied to
        // it. The rectangle functions below differ in taking logical units.
        d->SetClip(r->rgn);
    } else {
        if (mode < RGN_AND || mode > RGN_DIFF) return ERROR;
        d->SetClip(Region::Combine(d->ClipOrSurface(), r->rgn, Region::Op(mode)));
    }
    return d->st.clip->Complexity();
}

Integer SelectClipRgn(HDC dc, HRGN rgn) { return ExtSelectClipRgn(dc, rgn, RGN_COPY); }

namespace {

Integer ClipWithRect(HDC dc, Integer left, Integer top, Integer right, Integer bottom, Region::Op op)
{
    DeviceContext* d = DCOf(dc);
    if (!d) return ERROR;
    // The rectangle is converted with the mapping in force now; later mapping changes do not move
    // the clip. A mapping with y upwards can reverse the edges, so they are put in order again
    // before a region is made.
    TRect r = d->ToDevice(Normalized(left, top, right, bottom));
    if (r.Left > r.Right) std::swap(r.Left, r.Right);
    if (r.Top > r.Bottom) std::swap(r.Top, r.Bottom);
    d->Note(op == Region::And ? "IntersectClipRect" : "ExcludeClipRect", {left, top, right, bottom});
    d->SetClip(Region::Combine(d->ClipOrSurface(), Region(r), op));
    return d->st.clip->Complexity();
}

} // namespace

Integer IntersectClipRect(HDC dc, Integer left, Integer top, Integer right, Integer bottom)
{
    return ClipWithRect(dc, left, top, right, bottom, Region::And);
}

Integer ExcludeClipRect(HDC dc, Integer left, Integer top, Integer right, Integer bottom)
{
    return ClipWithRect(dc, left, top, right, bottom, Region::Diff);
}

Integer OffsetClipRgn(HDC dc, Integer dx, Integer dy)
{
    DeviceContext* d = DCOf(dc);
    if (!d) return ERROR;
    // With no clip there is nothing to move, and the surface itself stays put.
    if (!d->st.clip) return SIMPLEREGION;
    d->Note("OffsetClipRgn", {dx, dy});
    // The offset is in logical units.
    TPoint from = d->ToDevice(0, 0), to = d->ToDevice(dx, dy);
    // Subtracting the mapped origin leaves pure distance: with 254 units to 96 pixels, dx = 254
    // moves the clip by 96. The move is made on a copy and handed to SetClip so that the cached
    // clip is renewed.
    Region moved = *d->st.clip;
    moved.Offset(to.X - from.X, to.Y - from.Y);
    d->SetClip(std::move(moved));
    return d->st.clip->Complexity();
}

Integer GetClipBox(HDC dc, RECT* r)
{
    DeviceContext* d = DCOf(dc);
    if (!d || !r) return ERROR;
    // Uses the effective area, including the surface bounds and the visible region. GetClipRgn, by
    // contrast, reports just the clip the program has set.
    const Region& c = d->Clip();
    TRect box = c.Box();
    // The device box goes back to logical units, where a reversed axis can exchange its corners;
    // they are reordered before being returned.
    TPoint a = d->st.map.ToLogical(box.Left, box.Top), b = d->st.map.ToLogical(box.Right, box.Bottom);
    *r = Normalized(a.X, a.Y, b.X, b.Y);
    return c.Complexity();
}

Integer GetClipRgn(HDC dc, HRGN rgn)
{
    DeviceContext* d = DCOf(dc);
    RegionObj* r = RegionOf(rgn);
    if (!d || !r) return -1;
    // 0 means that no clip is set and leaves rgn as it was, while -1 means a bad handle.
    if (!d->st.clip) return 0;
    r->rgn = *d->st.clip;
    return 1;
}

BOOL RectVisible(HDC dc, const RECT* r)
{
    DeviceContext* d = DCOf(dc);
    if (!d || !r) return false;
    TRect q = d->ToDevice(Normalized(r->Left, r->Top, r->Right, r->Bottom));
    // A mirroring mapping turns the rectangle round.
    return d->Clip().Intersects(Normalized(q.Left, q.Top, q.Right, q.Bottom));
}

BOOL PtVisible(HDC dc, Integer x, Integer y)
{
    DeviceContext* d = DCOf(dc);
    if (!d) return false;
    TPoint p = d->ToDevice(x, y);
    return d->Clip().Contains(p.X, p.Y);
}

// ---- icons ----------------------------------------------------------------------------

HICON CreateIconIndirect(const ICONINFO* info)
{
    // A mask is required, but the colour bitmap may be absent. The icon keeps copies, so the
    // caller still owns the bitmaps passed in and may delete them.
    if (!info || !BitmapOf(info->hbmMask)) return nullptr;
    auto* ic = new IconObj;
    ic->info = *info;
    ic->info.hbmMask = CopyBitmap(info->hbmMask);
    ic->info.hbmColor = info->hbmColor ? CopyBitmap(info->hbmColor) : nullptr;
    RegisterObject(ic);
    return ToHandle<HICON>(ic);
}

BOOL GetIconInfo(HICON icon, ICONINFO* info)
{
    auto* ic = Lookup<IconObj>(icon, ObjKind::Icon);
    if (!ic || !info) return false;
    *info = ic->info;
    // Each call makes fresh copies, which the caller must delete. Handing out the icon's own
    // bitmaps would let a caller destroy them while the icon still needs them.
    info->hbmMask = CopyBitmap(ic->info.hbmMask);
    info->hbmColor = ic->info.hbmColor ? CopyBitmap(ic->info.hbmColor) : nullptr;
    return true;
}

BOOL DestroyIcon(HICON icon)
{
    auto* ic = Lookup<IconObj>(icon, ObjKind::Icon);
    if (!ic) return false;
    // The handle is withdrawn first, then the destructor frees the icon's own bitmaps. Copies
    // given out earlier by GetIconInfo are unaffected.
    Objects().erase(ic);
    delete ic;
    return true;
}
