// Recording DCs: a 32-bit memory DC that also keeps every call made on it, so tests can
// assert the sequence of drawing calls and their arguments, and metafiles can replay
// them. A recorded call keeps copies of what it used (objects, source pixels), so it
// replays the same onto any DC after the originals are gone.
#include "platform/gfx/DeviceContext.h"

#include <cmath>
#include <cstring>

namespace plat {

// Builds text such as LineTo(10,20): the args first, then the points in square brackets, then the
// text in single quotes. The values and objects of a call are left out, so two calls that differ
// only in those give the same string. Quotes inside the text are not escaped.
String DrawCall::ToString() const
{
    String s = name + "(";
    bool first = true;
    // Writes the comma before an item rather than after it, so a call without args, points or text
    // leaves no stray comma.
    auto sep = [&] {
        if (!first) s += ",";
        first = false;
    };
    for (Int64 a : args) {
        sep();
        s += std::to_string(a);
    }
    if (!points.empty()) {
        sep();
        s += "[";
        for (size_t i = 0; i < points.size(); ++i) {
            if (i) s += " ";
            s += std::to_string(points[i].X) + "," + std::to_string(points[i].Y);
        }
        s += "]";
    }
    if (!text.empty()) {
        sep();
        s += "'" + text + "'";
    }
    return s + ")";
}

// Returns a reference to the live log, which grows as more calls are made on the DC; copy it to
// keep a snapshot. A handle without a DC or without a log gives the shared empty list, so the
// reference is valid either way.
const std::vector<DrawCall>& RecordedCalls(HDC dc)
{
    static const std::vector<DrawCall> none;
    DeviceContext* d = DCOf(dc);
    return d && d->log ? *d->log : none;
}

// Empties the log in place and keeps the list itself, so a reference obtained earlier from
// RecordedCalls stays usable and now shows no calls.
void ClearRecordedCalls(HDC dc)
{
    DeviceContext* d = DCOf(dc);
    if (d && d->log) d->log->clear();
}

namespace {

// A bitmap with its own pixel storage (the copy's bits point into it).
template <class Init>
std::shared_ptr<BitmapObj> OwnBitmap(Integer w, Integer h, Integer bpp, Init&& init)
{
    auto b = std::make_shared<BitmapObj>();
    b->width = w;
    b->height = h;
    b->bpp = bpp;
    // Rows are padded to whole 32-bit words: 33 pixels at 1 bit need 64 / 32 = 2 words, so 8
    // bytes, and 3 pixels at 24 bits need 103 / 32 = 3 words, so 12 bytes.
    b->stride = ((w * bpp + 31) / 32) * 4;
    // The four extra bytes keep the storage non-empty for a bitmap of zero size, so bits still
    // points at real memory.
    b->storage.assign(size_t(b->stride) * size_t(h) + 4, 0);
    // Must come before init, which writes its pixels through bits. Resizing storage later would
    // leave bits dangling.
    b->bits = b->storage.data();
    init(*b);
    return b;
}

// A copy-constructed object brings along the stock flag and use count of its source. Both are
// cleared because the copy is neither a stock object nor in use yet. Returning the pointer lets
// the call wrap a new expression.
template <class T>
T* Fresh(T* o)
{
    o->stock = false;
    o->useCount = 0;
    return o;
}

} // namespace

// Makes an unregistered copy, without a handle, that the recorded call shares ownership of;
// RegisterCopy later turns it into an object with a handle for the replay. The kind decides the
// cast, and a kind that is not listed gives nullptr.
std::shared_ptr<const GdiObject> CopyForRecord(const GdiObject& o)
{
    switch (o.kind) {
    case ObjKind::Pen: {
        auto c = std::make_shared<PenObj>(static_cast<const PenObj&>(o));
        Fresh(c.get());
        return c;
    }
    case ObjKind::Brush: {
        auto c = std::make_shared<BrushObj>(static_cast<const BrushObj&>(o));
        Fresh(c.get());
        return c;
    }
    case ObjKind::Font: {
        auto c = std::make_shared<FontObj>(static_cast<const FontObj&>(o));
        Fresh(c.get());
        return c;
    }
    case ObjKind::Region: {
        auto c = std::make_shared<RegionObj>(static_cast<const RegionObj&>(o));
        Fresh(c.get());
        return c;
    }
    case ObjKind::Bitmap: {
        const auto& src = static_cast<const BitmapObj&>(o);
        // A plain copy of a BitmapObj would keep bits pointing into the pixels of the source,
        // which may be gone by the time of the replay, so bitmaps are rebuilt with storage of
        // their own.
        return OwnBitmap(src.width, src.height, src.bpp, [&](BitmapObj& b) {
            // Copying in one block relies on the source having the same row stride that OwnBitmap
            // computes; with a different one the rows would not line up.
            std::memcpy(b.bits, src.bits, size_t(src.stride) * size_t(src.height));
            b.dib = src.dib;
            b.colors = src.colors;
            std::copy(src.masks, src.masks + 3, b.masks);
        });
    }
    default:
        return nullptr;
    }
}

std::shared_ptr<const BitmapObj> CaptureForRecord(DeviceContext& dc, const TRect& r)
{
    std::vector<uint32_t> px;
    Integer w = Max(r.Width(), 0), h = Max(r.Height(), 0);
    // An area that cannot be read is recorded as black pixels of the full size, so the call still
    // carries a source bitmap of the expected extent.
    if (!dc.ReadPixels(r, px)) px.assign(size_t(w) * size_t(h), 0);
    if (dc.BitsPerPixel() == 1) {
        // Blits turn source bits into colours by whether the bit is set.
        return OwnBitmap(w, h, 1, [&](BitmapObj& b) {
            // Put picks the nearer of these two colours, so the loop first turns every non-black
            // pixel into white. Passed on as it is, a dark blue of 0x000080 would be nearer to
            // black and its bit would be lost.
            b.colors = {{0, 0, 0, 0}, {255, 255, 255, 0}};
            for (Integer y = 0; y < h; ++y)
                for (Integer x = 0; x < w; ++x) b.Put(x, y, (px[size_t(y) * w + x] & 0xFFFFFF) ? 0xFFFFFF : 0);
        });
    }
    // Rows are copied as whole 32-bit words, so whatever ReadPixels left in the top byte is kept.
    return OwnBitmap(w, h, 32, [&](BitmapObj& b) {
        for (Integer y = 0; y < h; ++y) std::memcpy(b.Row(y), px.data() + size_t(y) * w, size_t(w) * 4);
    });
}

// The counterpart of CopyForRecord for replaying: the result is registered and has a handle, and
// the caller has to delete it. Returns nullptr for kinds that are not listed and when a bitmap
// cannot be made.
GdiObject* RegisterCopy(const GdiObject& o)
{
    GdiObject* made = nullptr;
    switch (o.kind) {
    case ObjKind::Pen: made = Fresh(new PenObj(static_cast<const PenObj&>(o))); break;
    case ObjKind::Brush: made = Fresh(new BrushObj(static_cast<const BrushObj&>(o))); break;
    case ObjKind::Font: made = Fresh(new FontObj(static_cast<const FontObj&>(o))); break;
    case ObjKind::Region: made = Fresh(new RegionObj(static_cast<const RegionObj&>(o))); break;
    case ObjKind::Bitmap: {
        const auto& src = static_cast<const BitmapObj&>(o);
        // NewBitmap already returns a handle, so this case returns directly and must not reach
        // RegisterObject below.
        BitmapObj* b = BitmapOf(NewBitmap(src.width, src.height, src.bpp, src.dib));
        if (!b) return nullptr;
        std::memcpy(b->bits, src.bits, size_t(src.stride) * size_t(src.height));
        b->colors = src.colors;
        std::copy(src.masks, src.masks + 3, b->masks);
        return b;
    }
    default:
        return nullptr;
    }
    RegisterObject(made);
    return made;
}

namespace {

// Half the side of the square that stands for "no clipping" when a region has to be combined with
// something. The full side is 2 to the 27th, which leaves ample room in 32 bits for offsets.
constexpr Integer kHuge = 1 << 26;

// Replays one list of calls: coordinates of the recording (logical, through the
// recording's own origins, or device) map onto the target rectangle; the recording's
// clipping is kept apart and combined with the target's own.
class Player {
public:
    Player(HDC dc, Integer width, Integer height, const TRect& r) : dc_(dc)
    {
        // A recording 200 wide played into a rectangle 100 wide gives a factor of 0.5. A recording
        // without a positive size plays unscaled, which also avoids dividing by zero.
        sx_ = width > 0 ? double(r.Width()) / width : 1.0;
        sy_ = height > 0 ? double(r.Height()) / height : 1.0;
        at_ = r.TopLeft();
        POINT o{0, 0};
        ::LPtoDP(dc, &o, 1);
        // Where the target's logical origin lies on its device. Only this offset is kept, so clip
        // regions and brush origins are placed on the assumption that one logical unit of the
        // target is one device pixel.
        devOffset_ = o;
        HRGN base = ::CreateRectRgn(0, 0, 0, 0);
        // GetClipRgn returns 1 only when the DC has a clip region; otherwise base_ stays empty,
        // meaning unclipped. The region is copied out because its handle is deleted right after.
        if (::GetClipRgn(dc, base) == 1) base_ = RegionOf(base)->rgn;
        ::DeleteObject(base);
        // Taken before any state is changed, so the destructor can bring back what the target
        // held. The returned level is also the base from which recorded SaveDC levels are counted.
        saved_ = ::SaveDC(dc);
        // The calls were made on a fresh DC: they replay from the same starting state
        // whatever dc holds now.
        ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
        ::SelectObject(dc, ::GetStockObject(WHITE_BRUSH));
        ::SelectObject(dc, ::GetStockObject(SYSTEM_FONT));
        ::SetTextColor(dc, 0);
        ::SetBkColor(dc, RGB(255, 255, 255));
        ::SetBkMode(dc, OPAQUE);
        ::SetROP2(dc, R2_COPYPEN);
        ::SetPolyFillMode(dc, ALTERNATE);
        ::SetStretchBltMode(dc, BLACKONWHITE);
        ::SetArcDirection(dc, AD_COUNTERCLOCKWISE);
        ::SetTextAlign(dc, TA_LEFT | TA_TOP);
        ::SetTextCharacterExtra(dc, 0);
        ::SetDCBrushColor(dc, RGB(255, 255, 255));
        ::SetDCPenColor(dc, 0);
        ::SetBrushOrgEx(dc, devOffset_.X + at_.X, devOffset_.Y + at_.Y, nullptr);
        ::MoveToEx(dc, at_.X, at_.Y, nullptr);
    }

    // The state is restored first, which deselects the objects made for the replay; only then can
    // they be deleted. Going back to saved_ also drops any levels that the recording saved and
    // never restored.
    ~Player()
    {
        ::RestoreDC(dc_, saved_);
        for (HGDIOBJ obj : made_) ::DeleteObject(obj);
    }

    // A copy would restore the DC and delete the same handles a second time.
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    void Play(const DrawCall& c);

private:
    // The part of the drawing state that lives here and not in dc_, so the DC's own SaveDC cannot
    // keep it. Play pushes and pops a Frame alongside each saved level.
    struct Frame {
        Mapping map;                  // the recording's logical → device
        std::optional<Region> clip;   // target device coordinates
    };

    // Recording device → target logical.
    Integer DevX(double x) const { return at_.X + Integer(std::lround(x * sx_)); }
    // Positions are rounded, and extents are then taken as differences of positions, so neighbours
    // keep a common edge. At a factor of 0.5, spans 0 to 3 and 3 to 6 become 0 to 2 and 2 to 3;
    // rounding each length of 3 by itself would give 2 + 2 and overshoot the end.
    Integer DevY(double y) const { return at_.Y + Integer(std::lround(y * sy_)); }
    // Recording logical → target logical.
    Integer X(Int64 x) const { return DevX(f_.map.DeviceX(double(x))); }
    Integer Y(Int64 y) const { return DevY(f_.map.DeviceY(double(y))); }
    // Lengths in the recording's logical units.
    Integer LenX(Int64 v) const { return Integer(std::lround(double(v) * std::abs(f_.map.ScaleX()) * sx_)); }
    // Takes the size of the mapping's scale without its sign, so a flipped axis does not turn a
    // length around, while a length that is itself negative, such as a font height, stays
    // negative.
    Integer LenY(Int64 v) const { return Integer(std::lround(double(v) * std::abs(f_.map.ScaleY()) * sy_)); }
    // Reads four args starting at index at as two corners; the caller must have checked that they
    // exist. The corners are not put in order, so a flipped mapping can give Left greater than
    // Right.
    TRect Rect(const std::vector<Int64>& a, size_t at) const
    {
        return {X(a[at]), Y(a[at + 1]), X(a[at + 2]), Y(a[at + 3])};
    }
    std::vector<TPoint> Points(const std::vector<TPoint>& pts) const
    {
        std::vector<TPoint> out;
        out.reserve(pts.size());
        for (const TPoint& p : pts) out.push_back({X(p.X), Y(p.Y)});
        return out;
    }
    // A region of the recording (logical coordinates, or device ones) in target logical
    // coordinates.
    Region MapRegion(const std::vector<TRect>& rects, bool logical) const
    {
        Region out;
        for (const TRect& q : rects) {
            TRect m = logical ? TRect{X(q.Left), Y(q.Top), X(q.Right), Y(q.Bottom)}
                              : TRect{DevX(q.Left), DevY(q.Top), DevX(q.Right), DevY(q.Bottom)};
            // Scaling down can squeeze a rectangle to nothing, and it then adds no area: at a
            // factor of 0.25, the span 4 to 5 becomes 1 to 1.
            if (m.Right > m.Left && m.Bottom > m.Top) out = Region::Combine(out, Region(m), Region::Or);
        }
        return out;
    }
    // Clip regions are given to the DC in device units while drawing calls take logical ones, so
    // regions meant for clipping need this extra step. The parameter is a copy and the caller's
    // region stays as it was.
    Region ToTargetDevice(Region r) const
    {
        r.Offset(devOffset_.X, devOffset_.Y);
        return r;
    }

    template <class T>
    const T* Object(const DrawCall& c, size_t i, ObjKind kind) const
    {
        // The kind is checked before the cast. A missing index, an empty entry or an object of
        // another kind gives nullptr, and callers then skip the call or do without the object.
        return i < c.objects.size() && c.objects[i] && c.objects[i]->kind == kind
                   ? static_cast<const T*>(c.objects[i].get())
                   : nullptr;
    }
    // A handle made from a recorded object, deleted when the replay ends.
    template <class H>
    H Make(const GdiObject& o)
    {
        GdiObject* g = RegisterCopy(o);
        if (g) made_.push_back(g);
        return ToHandle<H>(g);
    }
    // The temporary can live on the stack because Make registers a copy of it.
    HRGN MakeRegion(Region r)
    {
        RegionObj tmp;
        tmp.rgn = std::move(r);
        return Make<HRGN>(tmp);
    }
    HBRUSH Brush(const DrawCall& c, size_t i)
    {
        const BrushObj* b = Object<BrushObj>(c, i, ObjKind::Brush);
        return b ? Make<HBRUSH>(*b) : nullptr;
    }

    // Sets the DC's clipping afresh from f_.clip and base_, so it has to run after each change to
    // f_.clip other than a RestoreDC, where the DC brings back its own clipping.
    void ApplyClip()
    {
        if (!f_.clip) {
            if (base_) ::SelectClipRgn(dc_, MakeRegion(*base_));
            else ::SelectClipRgn(dc_, nullptr);
            return;
        }
        // The recording's clip is cut down to the target's own, so a replay cannot draw outside
        // the area the target was limited to.
        Region r = base_ ? Region::Combine(*f_.clip, *base_, Region::And) : *f_.clip;
        ::SelectClipRgn(dc_, MakeRegion(std::move(r)));
    }
    void CombineClip(const Region& r, Region::Op op)
    {
        // Without a recorded clip the whole plane is the starting point. Excluding a rectangle
        // then leaves everything around it; starting from an empty region would leave nothing to
        // draw in.
        Region current = f_.clip ? *f_.clip : Region(TRect{-kHuge, -kHuge, kHuge, kHuge});
        f_.clip = Region::Combine(current, r, op);
        ApplyClip();
    }

    void Blit(const DrawCall& c);
    void Select(const DrawCall& c);
    void Text(const DrawCall& c);

    HDC dc_;
    double sx_ = 1, sy_ = 1;
    // at_ is the target rectangle's corner in logical units; devOffset_ is the device position of
    // the target's logical origin.
    TPoint at_, devOffset_;
    std::optional<Region> base_;
    Integer saved_ = 0;
    Frame f_;
    // One entry per recorded SaveDC still open, in step with the levels above saved_ on dc_.
    std::vector<Frame> stack_;
    // Handles that live until the replay ends, since some of them may stay selected into dc_ until
    // then.
    std::vector<HGDIOBJ> made_;
};

// A copy of part of a bitmap resized to w x h by taking the nearest pixels.
HBITMAP Resampled(const BitmapObj& b, const TRect& part, Integer w, Integer h)
{
    HBITMAP out = NewBitmap(w, h, b.bpp, true);
    BitmapObj* o = BitmapOf(out);
    if (!o) return nullptr;
    // Needed before the loop: for bitmaps of up to 8 bits, Put looks for the nearest entry in this
    // table.
    o->colors = b.colors;
    for (Integer y = 0; y < h; ++y)
        for (Integer x = 0; x < w; ++x) {
            // Scales the index down to a source pixel: a part 4 wide stretched to 8 maps x = 5 to
            // 5 * 4 / 8 = 2. The product is formed in 64 bits so large sizes do not overflow.
            Integer sx = part.Left + Integer(Int64(x) * part.Width() / w);
            Integer sy = part.Top + Integer(Int64(y) * part.Height() / h);
            // The part may reach past the bitmap; such pixels keep the value NewBitmap gave them.
            if (sx >= 0 && sy >= 0 && sx < b.width && sy < b.height) o->Put(x, y, b.Get(sx, sy));
        }
    return out;
}

// Args 0 to 3 are the target position and size, 6 and 7 the source extent, 8 the raster operation.
// Args 4 and 5 are not read, because the source part begins at the start of the recorded image.
// values[0] is the background colour of the source DC, and further values belong to the particular
// call.
void Player::Blit(const DrawCall& c)
{
    const auto& a = c.args;
    if (a.size() < 9 || c.values.empty()) return;
    Integer x = X(a[0]), y = Y(a[1]);
    Integer w = X(a[0] + a[2]) - x, h = Y(a[1] + a[3]) - y;
    // With ws = -10 the start pixel xs below becomes 9, and the ten pixels run from 9 back to 0.
    Integer ws = Integer(a[6]), hs = Integer(a[7]);
    // A negative source extent runs back from its start pixel (see BltSpan).
    Integer xs = ws < 0 ? -ws - 1 : 0, ys = hs < 0 ? -hs - 1 : 0;
    DWORD rop = DWORD(a[8]);
    const BitmapObj* image = Object<BitmapObj>(c, 0, ObjKind::Bitmap);
    HDC src = nullptr;
    HGDIOBJ oldSrc = nullptr;
    // A blit recorded without a source keeps src null. Otherwise a temporary DC carries the image
    // and the recorded background colour, which GDI compares against when it turns a colour source
    // into monochrome.
    if (image) {
        src = ::CreateCompatibleDC(nullptr);
        oldSrc = ::SelectObject(src, Make<HBITMAP>(*image));
        ::SetBkColor(src, COLORREF(c.values[0]));
    }
    const String& n = c.name;
    // A plain BitBlt also goes through StretchBlt, since the target size can differ from the
    // source once the recording is scaled.
    if (n == "BitBlt" || n == "StretchBlt") {
        ::StretchBlt(dc_, x, y, w, h, src, xs, ys, ws, hs, rop);
    } else if (n == "MaskBlt" && c.values.size() >= 4) {
        const BitmapObj* mask = Object<BitmapObj>(c, 1, ObjKind::Bitmap);
        DWORD rop4 = DWORD(c.values[1]);
        Integer xm = c.values[2], ym = c.values[3];
        // At an unchanged size the mask is used as recorded, with its offset. Otherwise both
        // bitmaps are resized, and an empty or mirrored target draws nothing.
        if (w == a[2] && h == a[3]) {
            ::MaskBlt(dc_, x, y, w, h, src, 0, 0, mask ? Make<HBITMAP>(*mask) : nullptr, xm, ym, rop4);
        } else if (w > 0 && h > 0) {
            // Masks do not stretch: the source and the mask are resized first.
            HDC big = nullptr;
            HGDIOBJ oldBig = nullptr;
            if (image) {
                big = ::CreateCompatibleDC(nullptr);
                HBITMAP bm = Resampled(*image, {0, 0, image->width, image->height}, w, h);
                made_.push_back(bm);
                oldBig = ::SelectObject(big, bm);
                ::SetBkColor(big, COLORREF(c.values[0]));
            }
            HBITMAP m = nullptr;
            if (mask) {
                // Only the part of the mask that the call used is resized, so its offset is
                // already accounted for and the blit reads it from 0, 0.
                m = Resampled(*mask, {xm, ym, xm + Integer(a[2]), ym + Integer(a[3])}, w, h);
                made_.push_back(m);
            }
            ::MaskBlt(dc_, x, y, w, h, big, 0, 0, m, 0, 0, rop4);
            if (big) {
                ::SelectObject(big, oldBig);
                ::DeleteDC(big);
            }
        }
    } else if (n == "TransparentBlt" && c.values.size() >= 2) {
        ::TransparentBlt(dc_, x, y, w, h, src, 0, 0, ws, hs, UINT(c.values[1]));
    } else if (n == "AlphaBlend" && c.values.size() >= 5) {
        BLENDFUNCTION bf;
        bf.BlendOp = BYTE(c.values[1]);
        bf.BlendFlags = BYTE(c.values[2]);
        bf.SourceConstantAlpha = BYTE(c.values[3]);
        bf.AlphaFormat = BYTE(c.values[4]);
        ::AlphaBlend(dc_, x, y, w, h, src, 0, 0, ws, hs, bf);
    }
    // The image has to be deselected before the DC goes, so that its handle can be deleted with
    // the others at the end of the replay.
    if (src) {
        ::SelectObject(src, oldSrc);
        ::DeleteDC(src);
    }
}

void Player::Select(const DrawCall& c)
{
    if (c.objects.empty() || !c.objects[0]) return;
    const GdiObject& o = *c.objects[0];
    if (o.kind == ObjKind::Pen) {
        // Works on a local copy, as the recorded pen must keep its unscaled width for further
        // replays.
        PenObj pen = static_cast<const PenObj&>(o);
        // The stock DC pen takes its colour from the DC, so selecting the stock object lets later
        // SetDCPenColor calls act on it as they did in the recording.
        if (pen.dcPen) {
            ::SelectObject(dc_, ::GetStockObject(DC_PEN));
            return;
        }
        // Ordinary pens of width 0 or 1 keep their width at any scale. Others scale but never
        // below 1: a width of 2 at a factor of 0.1 rounds to 0 and is raised to 1. Dashes follow
        // the same minimum.
        if (pen.width > 1 || (pen.style & PS_TYPE_MASK) == PS_GEOMETRIC) {
            pen.width = Max(1, LenX(pen.width));
            for (DWORD& dash : pen.dashes) dash = DWORD(Max(1, LenX(Int64(dash))));
        }
        ::SelectObject(dc_, Make<HPEN>(pen));
    } else if (o.kind == ObjKind::Brush) {
        // Brushes are not scaled, so a pattern keeps its pixel size even when the shapes around it
        // change size.
        const auto& brush = static_cast<const BrushObj&>(o);
        ::SelectObject(dc_, brush.dcBrush ? ::GetStockObject(DC_BRUSH) : Make<HBRUSH>(brush));
    } else if (o.kind == ObjKind::Font) {
        FontObj font = static_cast<const FontObj&>(o);
        // The sign is kept because it selects between character and cell height: -16 at a factor
        // of 0.5 becomes -8. A zero height or width stays zero and still asks for the default.
        font.lf.lfHeight = LenY(font.lf.lfHeight);
        font.lf.lfWidth = LenX(font.lf.lfWidth);
        ::SelectObject(dc_, Make<HFONT>(font));
    }
}

void Player::Text(const DrawCall& c)
{
    const auto& a = c.args;
    const String& n = c.name;
    const char* text = c.text.data();
    if (n == "TextOut" && a.size() >= 2) {
        ::TextOut(dc_, X(a[0]), Y(a[1]), text, Integer(c.text.size()));
    } else if ((n == "ExtTextOut" || n == "ExtTextOutW") && a.size() >= 7) {
        UINT options = UINT(a[2]);
        TRect q = Rect(a, 3);
        bool withRect = options & (ETO_CLIPPED | ETO_OPAQUE);
        // Advances scale through their running sums so rounding does not add up.
        std::vector<Integer> dx;
        Int64 sum = 0;
        Integer placed = 0;
        // Three advances of 5 at a factor of 0.5 have the running sums 5, 10 and 15, which round
        // to 3, 5 and 8. The advances become 3, 2 and 3, totalling 8, where rounding them one by
        // one would give 9.
        for (Integer v : c.values) {
            sum += v;
            Integer end = LenX(sum);
            dx.push_back(end - placed);
            placed = end;
        }
        // Null makes the text call use the font's own advances.
        const Integer* advances = dx.empty() ? nullptr : dx.data();
        if (n == "ExtTextOut") {
            ::ExtTextOut(dc_, X(a[0]), Y(a[1]), options, withRect ? &q : nullptr, text, UINT(c.text.size()), advances);
        } else {
            // Wide calls keep their text in UTF-8.
            WideString wide = Utf8ToWide(c.text);
            ::ExtTextOutW(dc_, X(a[0]), Y(a[1]), options, withRect ? &q : nullptr, wide.data(), UINT(wide.size()),
                          advances);
        }
    } else if (n == "TabbedTextOut" && a.size() >= 4) {
        std::vector<Integer> tabs;
        // Tab stops are distances and scale as lengths, while the tab origin in a[3] is a position
        // and goes through X.
        for (Integer v : c.values) tabs.push_back(LenX(v));
        ::TabbedTextOut(dc_, X(a[0]), Y(a[1]), text, Integer(c.text.size()), Integer(tabs.size()),
                        tabs.empty() ? nullptr : tabs.data(), X(a[3]));
    } else if (n == "DrawTextW" && a.size() >= 5) {
        TRect q = Rect(a, 0);
        WideString wide = Utf8ToWide(c.text);
        ::DrawTextW(dc_, wide.data(), Integer(wide.size()), &q, UINT(a[4]));
    } else if (n == "DrawText" && a.size() >= 5) {
        TRect q = Rect(a, 0);
        // The text belongs to the recorded call, which must stay unchanged for the next replay, so
        // DrawText may not write its shortened form back.
        UINT format = UINT(a[4]) & ~UINT(DT_MODIFYSTRING);
        if (c.values.size() == 3) {
            DRAWTEXTPARAMS params;
            // Counted in average character widths, which already follow the scaled font, so it is
            // passed on unscaled.
            params.iTabLength = c.values[0];
            params.iLeftMargin = LenX(c.values[1]);
            params.iRightMargin = LenX(c.values[2]);
            // DrawTextEx takes a writable buffer, so it gets a copy of the text.
            std::vector<char> buffer(c.text.begin(), c.text.end());
            buffer.push_back(0);
            ::DrawTextEx(dc_, buffer.data(), Integer(c.text.size()), &q, format, &params);
        } else {
            ::DrawText(dc_, text, Integer(c.text.size()), &q, format);
        }
    }
}

// Finds the call by name and repeats it on dc_ in target coordinates. An unknown name, or too few
// args where need() checks them, does nothing. Calls have to come in recorded order, because
// mapping, clip and selection calls change the state that later ones are drawn with.
void Player::Play(const DrawCall& c)
{
    const String& n = c.name;
    const auto& a = c.args;
    auto need = [&](size_t count) { return a.size() >= count; };
    if (n == "SelectPen" || n == "SelectBrush" || n == "SelectFont") {
        Select(c);
    } else if (n == "SelectBitmap") {
        // The recording surface itself; nothing to replay.
    } else if (n == "MoveToEx" && need(2)) {
        ::MoveToEx(dc_, X(a[0]), Y(a[1]), nullptr);
    } else if (n == "LineTo" && need(2)) {
        ::LineTo(dc_, X(a[0]), Y(a[1]));
    } else if (n == "Polyline" || n == "PolylineTo" || n == "PolyBezier" || n == "PolyBezierTo") {
        std::vector<TPoint> p = Points(c.points);
        if (p.empty()) return;
        if (n == "Polyline") ::Polyline(dc_, p.data(), Integer(p.size()));
        else if (n == "PolylineTo") ::PolylineTo(dc_, p.data(), DWORD(p.size()));
        else if (n == "PolyBezier") ::PolyBezier(dc_, p.data(), DWORD(p.size()));
        else ::PolyBezierTo(dc_, p.data(), DWORD(p.size()));
    } else if (n == "Polygon" || n == "PolyPolygon") {
        std::vector<TPoint> p = Points(c.points);
        std::vector<Integer> counts = c.values;
        // A call recorded without counts is a single polygon made of its whole point list.
        if (counts.empty()) counts.push_back(Integer(p.size()));
        ::PolyPolygon(dc_, p.data(), counts.data(), Integer(counts.size()));
    } else if (n == "Rectangle" && need(4)) {
        TRect q = Rect(a, 0);
        ::Rectangle(dc_, q.Left, q.Top, q.Right, q.Bottom);
    } else if (n == "RoundRect" && need(6)) {
        TRect q = Rect(a, 0);
        ::RoundRect(dc_, q.Left, q.Top, q.Right, q.Bottom, LenX(a[4]), LenY(a[5]));
    } else if ((n == "Ellipse" || n == "Arc" || n == "Pie" || n == "Chord") && need(8)) {
        TRect q = Rect(a, 0);
        Integer xs = X(a[4]), ys = Y(a[5]), xe = X(a[6]), ye = Y(a[7]);
        if (n == "Ellipse") ::Ellipse(dc_, q.Left, q.Top, q.Right, q.Bottom);
        else if (n == "Arc") ::Arc(dc_, q.Left, q.Top, q.Right, q.Bottom, xs, ys, xe, ye);
        else if (n == "Pie") ::Pie(dc_, q.Left, q.Top, q.Right, q.Bottom, xs, ys, xe, ye);
        else ::Chord(dc_, q.Left, q.Top, q.Right, q.Bottom, xs, ys, xe, ye);
    } else if ((n == "FillRect" || n == "FrameRect") && need(4)) {
        TRect q = Rect(a, 0);
        if (HBRUSH b = Brush(c, 0)) {
            if (n == "FillRect") ::FillRect(dc_, &q, b);
            else ::FrameRect(dc_, &q, b);
        }
    } else if (n == "InvertRect" && need(4)) {
        TRect q = Rect(a, 0);
        ::InvertRect(dc_, &q);
    } else if (n == "FillRgn" || n == "FrameRgn" || n == "InvertRgn") {
        const RegionObj* r = Object<RegionObj>(c, 0, ObjKind::Region);
        if (!r) return;
        // Region drawing takes logical coordinates, so the rectangles go through the recording's
        // mapping and need no device offset, unlike the clip regions further down.
        HRGN rgn = MakeRegion(MapRegion(r->rgn.Rects(), true));
        if (n == "InvertRgn") {
            ::InvertRgn(dc_, rgn);
        } else if (HBRUSH b = Brush(c, 1)) {
            // A positive frame thickness stays at least 1 however far the picture is scaled down;
            // zero or less is passed as 0.
            if (n == "FillRgn") ::FillRgn(dc_, rgn, b);
            else if (need(3)) ::FrameRgn(dc_, rgn, b, a[1] > 0 ? Max(1, LenX(a[1])) : 0, a[2] > 0 ? Max(1, LenY(a[2])) : 0);
        }
    } else if (n == "SetPixel" && need(3)) {
        ::SetPixel(dc_, X(a[0]), Y(a[1]), COLORREF(a[2]));
    } else if (n == "ExtFloodFill" && need(4)) {
        ::ExtFloodFill(dc_, X(a[0]), Y(a[1]), COLORREF(a[2]), UINT(a[3]));
    } else if (n == "PatBlt" && need(5)) {
        Integer x = X(a[0]), y = Y(a[1]);
        ::PatBlt(dc_, x, y, X(a[0] + a[2]) - x, Y(a[1] + a[3]) - y, DWORD(a[4]));
    } else if (n == "BitBlt" || n == "StretchBlt" || n == "MaskBlt" || n == "TransparentBlt" || n == "AlphaBlend") {
        Blit(c);
    } else if (n == "StretchDIBits" && need(9)) {
        const BitmapObj* image = Object<BitmapObj>(c, 0, ObjKind::Bitmap);
        if (!image) return;
        BITMAPINFO bmi;
        bmi.bmiHeader.biWidth = image->width;
        // The negative height marks the rows as stored from top to bottom. The bits are handed
        // over directly with a depth of 32, so the image must have been recorded at that depth.
        bmi.bmiHeader.biHeight = -image->height;
        bmi.bmiHeader.biBitCount = 32;
        Integer x = X(a[0]), y = Y(a[1]);
        Integer ws = Integer(a[6]), hs = Integer(a[7]);
        ::StretchDIBits(dc_, x, y, X(a[0] + a[2]) - x, Y(a[1] + a[3]) - y, ws < 0 ? -ws - 1 : 0, hs < 0 ? -hs - 1 : 0,
                        ws, hs, image->bits, &bmi, DIB_RGB_COLORS, DWORD(a[8]));
    } else if (n == "GradientFill" && need(3)) {
        size_t count = size_t(a[0]), meshCount = size_t(a[1]);
        // The values hold six numbers per vertex (x, y and four colour channels), followed by two
        // vertex indexes per mesh entry: 2 vertices and 1 rectangle make 14. Any other count is
        // skipped, which keeps the indexing below within the list.
        if (c.values.size() != count * 6 + meshCount * 2) return;
        std::vector<TRIVERTEX> v(count);
        for (size_t i = 0; i < count; ++i) {
            const Integer* p = &c.values[i * 6];
            v[i].x = X(p[0]);
            v[i].y = Y(p[1]);
            v[i].Red = COLOR16(p[2]);
            v[i].Green = COLOR16(p[3]);
            v[i].Blue = COLOR16(p[4]);
            v[i].Alpha = COLOR16(p[5]);
        }
        std::vector<GRADIENT_RECT> mesh(meshCount);
        for (size_t i = 0; i < meshCount; ++i) {
            mesh[i].UpperLeft = ULONG(c.values[count * 6 + i * 2]);
            mesh[i].LowerRight = ULONG(c.values[count * 6 + i * 2 + 1]);
        }
        ::GradientFill(dc_, v.data(), ULONG(count), mesh.data(), ULONG(meshCount), ULONG(a[2]));
    } else if (n == "TextOut" || n == "ExtTextOut" || n == "ExtTextOutW" || n == "TabbedTextOut" || n == "DrawText" ||
               n == "DrawTextW") {
        Text(c);
    } else if (n == "DrawEdge" && need(6)) {
        TRect q = Rect(a, 0);
        ::DrawEdge(dc_, &q, UINT(a[4]), UINT(a[5]));
    } else if (n == "DrawFrameControl" && need(6)) {
        TRect q = Rect(a, 0);
        ::DrawFrameControl(dc_, &q, UINT(a[4]), UINT(a[5]));
    } else if (n == "DrawFocusRect" && need(4)) {
        TRect q = Rect(a, 0);
        ::DrawFocusRect(dc_, &q);
    } else if (n == "DrawIconEx" && need(5)) {
        // The objects are the mask, the colour bitmap and the background brush, in that order. The
        // mask is required; the other two may be absent.
        const BitmapObj* mask = Object<BitmapObj>(c, 0, ObjKind::Bitmap);
        if (!mask) return;
        const BitmapObj* color = Object<BitmapObj>(c, 1, ObjKind::Bitmap);
        ICONINFO info;
        info.hbmMask = Make<HBITMAP>(*mask);
        info.hbmColor = color ? Make<HBITMAP>(*color) : nullptr;
        // The icon gets its own copies of the bitmaps, so the handles made for them can be deleted
        // separately at the end.
        HICON icon = ::CreateIconIndirect(&info);
        Integer x = X(a[0]), y = Y(a[1]);
        ::DrawIconEx(dc_, x, y, icon, X(a[0] + a[2]) - x, Y(a[1] + a[3]) - y, 0, Brush(c, 2), UINT(a[4]));
        ::DestroyIcon(icon);
    } else if (n == "SetTextColor" && need(1)) {
        ::SetTextColor(dc_, COLORREF(a[0]));
    } else if (n == "SetBkColor" && need(1)) {
        ::SetBkColor(dc_, COLORREF(a[0]));
    } else if (n == "SetBkMode" && need(1)) {
        ::SetBkMode(dc_, Integer(a[0]));
    } else if (n == "SetROP2" && need(1)) {
        ::SetROP2(dc_, Integer(a[0]));
    } else if (n == "SetPolyFillMode" && need(1)) {
        ::SetPolyFillMode(dc_, Integer(a[0]));
    } else if (n == "SetStretchBltMode" && need(1)) {
        ::SetStretchBltMode(dc_, Integer(a[0]));
    } else if (n == "SetArcDirection" && need(1)) {
        ::SetArcDirection(dc_, Integer(a[0]));
    } else if (n == "SetTextAlign" && need(1)) {
        ::SetTextAlign(dc_, UINT(a[0]));
    } else if (n == "SetTextCharacterExtra" && need(1)) {
        ::SetTextCharacterExtra(dc_, LenX(a[0]));
    } else if (n == "SetDCBrushColor" && need(1)) {
        ::SetDCBrushColor(dc_, COLORREF(a[0]));
    } else if (n == "SetDCPenColor" && need(1)) {
        ::SetDCPenColor(dc_, COLORREF(a[0]));
    } else if (n == "SetBrushOrgEx" && need(2)) {
        // Brush origins are device coordinates.
        ::SetBrushOrgEx(dc_, devOffset_.X + DevX(double(a[0])), devOffset_.Y + DevY(double(a[1])), nullptr);
    } else if (n == "SetViewportOrgEx" && need(2)) {
        // The recording's mapping is kept only in f_.map and applied by X and Y. Setting it on dc_
        // as well would apply it twice.
        f_.map.viewportOrg = {Integer(a[0]), Integer(a[1])};
    } else if (n == "SetWindowOrgEx" && need(2)) {
        f_.map.windowOrg = {Integer(a[0]), Integer(a[1])};
    } else if (n == "SetMapMode" && need(1)) {
        // Recordings are made at the screen's resolution.
        f_.map.SetMode(Integer(a[0]), 96, 96);
    } else if (n == "SetWindowExtEx" && need(2)) {
        f_.map.SetWindowExt(Integer(a[0]), Integer(a[1]));
    } else if (n == "SetViewportExtEx" && need(2)) {
        f_.map.SetViewportExt(Integer(a[0]), Integer(a[1]));
    } else if (n == "SelectClipRgn") {
        // Removing the recording's clip falls back to the clipping the target had at the start,
        // not to none.
        f_.clip.reset();
        ApplyClip();
    } else if (n == "ExtSelectClipRgn" && need(1)) {
        // The region's rectangles as corner pairs, in the recording's device coordinates.
        std::vector<TRect> rects;
        // Two points make one rectangle; an odd point at the end is ignored.
        for (size_t i = 0; i + 1 < c.points.size(); i += 2)
            rects.push_back({c.points[i].X, c.points[i].Y, c.points[i + 1].X, c.points[i + 1].Y});
        Region r = ToTargetDevice(MapRegion(rects, false));
        Integer mode = Integer(a[0]);
        if (mode == RGN_COPY) {
            f_.clip = std::move(r);
            ApplyClip();
        } else if (mode >= RGN_AND && mode <= RGN_DIFF) {
            // The cast relies on Region::Op using the same numbers as the RGN_ modes from RGN_AND
            // to RGN_DIFF. RGN_COPY is handled above because it replaces the clip instead of
            // combining with it.
            CombineClip(r, Region::Op(mode));
        }
    } else if ((n == "IntersectClipRect" || n == "ExcludeClipRect") && need(4)) {
        TRect q = Rect(a, 0);
        // A mapping with a flipped axis swaps the corners, and the region needs them in order.
        if (q.Left > q.Right) std::swap(q.Left, q.Right);
        if (q.Top > q.Bottom) std::swap(q.Top, q.Bottom);
        CombineClip(ToTargetDevice(Region(q)), n == "IntersectClipRect" ? Region::And : Region::Diff);
    } else if (n == "OffsetClipRgn" && need(2)) {
        // Without a recorded clip there is nothing to move, and the target's own clip stays in
        // place. Subtracting X(0) and Y(0) below removes the origin, leaving just the scaled
        // distance.
        if (f_.clip) {
            // Logical units of the recording, through its mapping.
            f_.clip->Offset(X(a[0]) - X(0), Y(a[1]) - Y(0));
            ApplyClip();
        }
    } else if (n == "SaveDC") {
        ::SaveDC(dc_);
        // Pushed together with the DC's own SaveDC, so entry n - 1 here belongs to level saved_ +
        // n there.
        stack_.push_back(f_);
    } else if (n == "RestoreDC" && need(1)) {
        // Levels counted in the recording sit above the replay's own saved state.
        Integer depth = Integer(stack_.size());
        // Negative levels count back from the newest: with three saved, -1 gives 3 + 1 - 1 = 3,
        // and with saved_ at 2 that is level 5 of the DC.
        Integer level = a[0] < 0 ? depth + 1 + Integer(a[0]) : Integer(a[0]);
        // Stops an unmatched RestoreDC from popping the level that the Player itself saved and
        // needs in its destructor.
        if (level < 1 || level > depth) return;
        f_ = stack_[size_t(level - 1)];
        // The restored level is used up too, just as RestoreDC discards it on the DC. No ApplyClip
        // is needed, since the DC restores its clipping itself.
        stack_.resize(size_t(level - 1));
        ::RestoreDC(dc_, saved_ + level);
    }
}

} // namespace

// width and height are the size of the recording in its device units, which is fitted to r in the
// target's logical units. The Player exists only for this call, and its destructor puts the
// target's state back.
void PlayCalls(HDC dc, const std::vector<DrawCall>& calls, Integer width, Integer height, const TRect& r)
{
    if (!DCOf(dc)) return;
    Player player(dc, width, height, r);
    for (const DrawCall& c : calls) player.Play(c);
}

} // namespace plat

using namespace plat;

BOOL PlayEnhMetaFile(HDC dc, HENHMETAFILE mf, const RECT* r)
{
    auto* m = Lookup<MetafileObj>(mf, ObjKind::Metafile);
    // Fails without drawing when the handle is not a metafile, when it holds no calls list, or
    // when the rectangle or DC is missing. A true result does not tell whether the individual
    // calls succeeded.
    if (!m || !r || !DCOf(dc) || !m->calls) return false;
    PlayCalls(dc, *m->calls, m->width, m->height, *r);
    return true;
}

BOOL DeleteEnhMetaFile(HENHMETAFILE mf)
{
    // Checking the kind first keeps this call from deleting a pen, bitmap or other object whose
    // handle is passed by mistake.
    return Lookup<MetafileObj>(mf, ObjKind::Metafile) && ::DeleteObject(mf);
}
