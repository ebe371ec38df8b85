/*
 * Keeps a picture either as a shared list of recorded drawing calls or as Windows metafile bytes
 * held untouched, converts the recorded form to and from a byte format, and replays it on a device
 * context. Loading recognises the format first; Windows bytes are stored whole with a size taken
 * from their header, while recorded data passes through Reader and ends in SetRecords. A
 * TMetafileCanvas records into its own DC and delivers the calls through SetRecords when it is
 * destroyed, so the metafile must outlive it. The handle is a cache built on demand, and changes
 * to the calls or the size drop it first.
 */
#include "platform/gfx/Metafile.h"

#include "platform/gfx/DeviceContext.h"

#include <cstring>

using plat::BitmapObj;
using plat::DrawCall;
using plat::GdiObject;
using plat::ObjKind;

namespace {

// The program's own metafile files: signature, size, texts and the recorded calls
// with copies of the objects they used.
constexpr char kSignature[8] = {'T', 'A', 'L', 'O', 'M', 'F', '0', '2'};

// Low byte first whatever the machine's byte order: 0x0102 is stored as 02 01 00 00. Reader::U32
// puts the bytes together the same way.
void Put32(std::vector<Byte>& o, uint32_t v)
{
    for (int i = 0; i < 4; ++i) o.push_back(Byte(v >> (8 * i)));
}
void Put64(std::vector<Byte>& o, uint64_t v)
{
    Put32(o, uint32_t(v));
    Put32(o, uint32_t(v >> 32));
}
// A length in bytes and then the characters, with no terminator, so empty texts and embedded zeros
// survive the round trip.
void PutText(std::vector<Byte>& o, const String& s)
{
    Put32(o, uint32_t(s.size()));
    o.insert(o.end(), s.begin(), s.end());
}
void PutBytes(std::vector<Byte>& o, const void* p, size_t n)
{
    Put32(o, uint32_t(n));
    const Byte* b = static_cast<const Byte*>(p);
    o.insert(o.end(), b, b + n);
}

// Walks the loaded bytes from front to back. pos never passes the end of d, because each read goes
// through Take, which checks before it moves. It holds a reference, so the byte vector must
// outlive the reader.
struct Reader {
    const std::vector<Byte>& d;
    size_t pos = 0;
    [[noreturn]] static void Damaged() { throw EInvalidGraphic("Metafile is not valid: data cut off"); }
    const Byte* Take(size_t n)
    {
        // Comparing with what is left, rather than testing pos + n against the size, cannot wrap
        // around for a huge n.
        if (n > d.size() - pos) Damaged();
        const Byte* p = d.data() + pos;
        pos += n;
        return p;
    }
    uint32_t U32()
    {
        const Byte* p = Take(4);
        return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
    }
    uint64_t U64()
    {
        // The low half needs a statement of its own: the operands of | have no fixed evaluation
        // order, so two U32 calls in one expression could swap the halves.
        uint64_t lo = U32();
        return lo | (uint64_t(U32()) << 32);
    }
    // A count of items of itemSize bytes that the rest of the data can hold.
    size_t Count(size_t itemSize)
    {
        size_t n = U32();
        // Stops a damaged count from causing a huge allocation before the data runs out. With 100
        // bytes left and 8-byte items, 12 passes and 13 throws. Dividing avoids the overflow that
        // n * itemSize could have.
        if (itemSize && n > (d.size() - pos) / itemSize) Damaged();
        return n;
    }
    String Text()
    {
        size_t n = Count(1);
        const Byte* p = Take(n);
        return String(reinterpret_cast<const char*>(p), n);
    }
    Integer I32() { return Integer(U32()); }
    Byte U8() { return *Take(1); }
};

// The size test comes first, so the signature at offset 40 and the frame that LoadFromBytes reads
// at offsets 24 to 39 are known to be present.
bool IsEmf(const Byte* d, size_t n)
{
    return n >= 88 && d[0] == 1 && d[1] == 0 && d[2] == 0 && d[3] == 0 && std::memcmp(d + 40, " EMF", 4) == 0;
}

// The 22 bytes required here also cover the bounding box and units per inch that LoadFromBytes
// reads at offsets 6 to 15.
bool IsPlaceableWmf(const Byte* d, size_t n)
{
    return n >= 22 && d[0] == 0xD7 && d[1] == 0xCD && d[2] == 0xC6 && d[3] == 0x9A;
}

bool IsPlainWmf(const Byte* d, size_t n)
{
    // Type 1 (memory) or 2 (disk), a 9-word header, version 1.0 or 3.0.
    return n >= 18 && (d[0] == 1 || d[0] == 2) && d[1] == 0 && d[2] == 9 && d[3] == 0 &&
           ((d[4] == 0 && d[5] == 3) || (d[4] == 0 && d[5] == 1));
}

int32_t Le32s(const Byte* p) { return int32_t(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24)); }
// The result is signed because a bounding box may start left of or above the origin: the bytes FF
// FF give -1, not 65535.
int16_t Le16s(const Byte* p) { return int16_t(p[0] | (p[1] << 8)); }


// ---- recorded objects in the file -----------------------------------------------------

void PutObject(std::vector<Byte>& o, const GdiObject* obj)
{
    if (!obj) {
        o.push_back(0);
        return;
    }
    // The kind is shifted up by one so that tag 0 stays free for "no object". ReadObject subtracts
    // it again, and the fields after the tag must keep the same order in both functions.
    o.push_back(Byte(Byte(obj->kind) + 1));
    switch (obj->kind) {
    case ObjKind::Pen: {
        const auto& p = static_cast<const plat::PenObj&>(*obj);
        Put32(o, p.style);
        Put32(o, uint32_t(p.width));
        Put32(o, p.color);
        o.push_back(p.ext);
        o.push_back(p.dcPen);
        Put32(o, uint32_t(p.dashes.size()));
        for (DWORD d : p.dashes) Put32(o, d);
        break;
    }
    case ObjKind::Brush: {
        const auto& b = static_cast<const plat::BrushObj&>(*obj);
        Put32(o, b.style);
        Put32(o, b.color);
        Put32(o, uint32_t(b.hatch));
        o.push_back(b.dcBrush);
        o.push_back(b.pattern != nullptr);
        if (b.pattern) {
            Put32(o, uint32_t(b.pattern->w));
            Put32(o, uint32_t(b.pattern->h));
            o.push_back(b.pattern->mono);
            Put32(o, uint32_t(b.pattern->px.size()));
            for (uint32_t v : b.pattern->px) Put32(o, v);
        }
        break;
    }
    case ObjKind::Font:
        // The structure is written as raw memory with its size in front, so the reader can refuse
        // a font whose structure size differs from its own.
        PutBytes(o, &static_cast<const plat::FontObj&>(*obj).lf, sizeof(LOGFONT));
        break;
    case ObjKind::Region: {
        const auto& rects = static_cast<const plat::RegionObj&>(*obj).rgn.Rects();
        Put32(o, uint32_t(rects.size()));
        for (const TRect& r : rects)
            for (Integer v : {r.Left, r.Top, r.Right, r.Bottom}) Put32(o, uint32_t(v));
        break;
    }
    case ObjKind::Bitmap: {
        const auto& b = static_cast<const BitmapObj&>(*obj);
        Put32(o, uint32_t(b.width));
        Put32(o, uint32_t(b.height));
        Put32(o, uint32_t(b.bpp));
        o.push_back(b.dib);
        PutBytes(o, b.colors.data(), b.colors.size() * sizeof(RGBQUAD));
        for (DWORD m : b.masks) Put32(o, m);
        // Whole rows are written, padding included. The reader works out the stride itself and
        // expects exactly this many bytes.
        PutBytes(o, b.bits, size_t(b.stride) * size_t(b.height));
        break;
    }
    default:
        break;
    }
}

// Rebuilds one object written by PutObject, or returns null for tag 0. An object used by several
// calls was written once per use, so it comes back as separate copies. Unknown tags and
// implausible fields throw.
std::shared_ptr<const GdiObject> ReadObject(Reader& r)
{
    Byte tag = r.U8();
    if (tag == 0) return nullptr;
    switch (ObjKind(tag - 1)) {
    case ObjKind::Pen: {
        auto p = std::make_shared<plat::PenObj>();
        p->style = r.U32();
        p->width = r.I32();
        p->color = r.U32();
        p->ext = r.U8() != 0;
        p->dcPen = r.U8() != 0;
        p->dashes.resize(r.Count(4));
        for (DWORD& d : p->dashes) d = r.U32();
        if (p->width < 1 || p->dashes.size() > 16) Reader::Damaged();
        return p;
    }
    case ObjKind::Brush: {
        auto b = std::make_shared<plat::BrushObj>();
        b->style = r.U32();
        b->color = r.U32();
        b->hatch = r.I32();
        b->dcBrush = r.U8() != 0;
        if (r.U8()) {
            auto pat = std::make_shared<plat::Pattern>();
            pat->w = r.I32();
            pat->h = r.I32();
            pat->mono = r.U8() != 0;
            pat->px.resize(r.Count(4));
            for (uint32_t& v : pat->px) v = r.U32();
            // The sign tests stand before the product, so a negative size is never converted to
            // size_t. A pattern that passes has exactly one value per pixel: 8 by 8 needs 64.
            if (pat->w <= 0 || pat->h <= 0 || pat->px.size() != size_t(pat->w) * size_t(pat->h)) Reader::Damaged();
            b->pattern = std::move(pat);
        }
        return b;
    }
    case ObjKind::Font: {
        auto f = std::make_shared<plat::FontObj>();
        if (r.Count(1) != sizeof(LOGFONT)) Reader::Damaged();
        std::memcpy(&f->lf, r.Take(sizeof(LOGFONT)), sizeof(LOGFONT));
        // The name comes from the file and may fill the whole array, so the last character is
        // forced to zero to keep it a terminated string.
        f->lf.lfFaceName[LF_FACESIZE - 1] = 0;
        return f;
    }
    case ObjKind::Region: {
        auto g = std::make_shared<plat::RegionObj>();
        // A rectangle is four 32-bit values, hence 16 bytes per item.
        size_t n = r.Count(16);
        for (size_t i = 0; i < n; ++i) {
            TRect q;
            q.Left = r.I32();
            q.Top = r.I32();
            q.Right = r.I32();
            q.Bottom = r.I32();
            // Empty or inverted rectangles are skipped; the others are joined one by one into the
            // region.
            if (q.Right > q.Left && q.Bottom > q.Top) g->rgn = plat::Region::Combine(g->rgn, plat::Region(q), plat::Region::Or);
        }
        return g;
    }
    case ObjKind::Bitmap: {
        auto b = std::make_shared<BitmapObj>();
        b->width = r.I32();
        b->height = r.I32();
        b->bpp = r.I32();
        b->dib = r.U8() != 0;
        bool knownDepth = b->bpp == 1 || b->bpp == 4 || b->bpp == 8 || b->bpp == 16 || b->bpp == 24 || b->bpp == 32;
        // The product is taken in 64 bits, since 100000 by 100000 would overflow an Integer.
        // Anything above 2^28 pixels is refused before the stride and buffer size are computed.
        if (!knownDepth || b->width < 0 || b->height < 0 || Int64(b->width) * b->height > (Int64(1) << 28))
            Reader::Damaged();
        size_t colorBytes = r.Count(1);
        // The table must consist of whole entries, at most 256 of them, which is what an 8-bit
        // pixel can index.
        if (colorBytes % sizeof(RGBQUAD) || colorBytes > 256 * sizeof(RGBQUAD)) Reader::Damaged();
        b->colors.resize(colorBytes / sizeof(RGBQUAD));
        const Byte* table = r.Take(colorBytes);
        if (colorBytes) std::memcpy(b->colors.data(), table, colorBytes);
        for (DWORD& m : b->masks) m = r.U32();
        // Rows are rounded up to a multiple of four bytes: 10 pixels at 24 bits are 240 bits, (240
        // + 31) / 32 gives 8 words, so 32 bytes.
        b->stride = ((b->width * b->bpp + 31) / 32) * 4;
        size_t bytes = size_t(b->stride) * size_t(b->height);
        if (r.Count(1) != bytes) Reader::Damaged();
        // The four extra bytes keep the buffer from being empty, so bits points at real storage
        // even for a bitmap without pixels.
        b->storage.assign(bytes + 4, 0);
        const Byte* pixels = r.Take(bytes);
        if (bytes) std::memcpy(b->storage.data(), pixels, bytes);
        // bits points into the object's own storage, which must not be resized afterwards or the
        // pointer would dangle.
        b->bits = b->storage.data();
        return b;
    }
    default:
        Reader::Damaged();
    }
}

} // namespace

// ---- TMetafile ----------------------------------------------------------------------

TMetafile::TMetafile() = default;

TMetafile::~TMetafile()
{
    FreeHandle();
}

// Returns a shared empty list when nothing is recorded, so callers can loop without a null test.
// Don't hold the reference across a change of the picture, which may free the list.
const std::vector<DrawCall>& TMetafile::Records() const
{
    static const std::vector<DrawCall> none;
    return records_ ? *records_ : none;
}

// Needed before a change because the handle's object carries its own copy of the size and its own
// link to the calls. GetHandle builds a new one when next asked.
void TMetafile::FreeHandle()
{
    if (handle_) ::DeleteEnhMetaFile(handle_);
    handle_ = nullptr;
}

// Drops the contents and both texts but leaves the width, height, inch and enhanced settings as
// they were.
void TMetafile::Clear()
{
    FreeHandle();
    records_.reset();
    foreign_.clear();
    createdBy_.clear();
    description_.clear();
    Changed(this);
}

bool TMetafile::GetEmpty() const
{
    return Records().empty() && foreign_.empty();
}

// Negative values become 0. The handle goes because its object still has the old width; the
// recorded calls stay, and replay maps the new size onto the target rectangle.
void TMetafile::SetWidth(Integer Value)
{
    if (Value == width_) return;
    FreeHandle();
    width_ = Max(Value, 0);
    Changed(this);
}

void TMetafile::SetHeight(Integer Value)
{
    if (Value == height_) return;
    FreeHandle();
    height_ = Max(Value, 0);
    Changed(this);
}

// With inch_ at zero the screen resolution is the divisor: at 96 pixels per inch, a width of 96
// gives 2540, which is one inch in 0.01 mm.
Integer TMetafile::GetMMWidth() const { return MulDiv(width_, 2540, inch_ ? inch_ : ScreenLogPixels); }
Integer TMetafile::GetMMHeight() const { return MulDiv(height_, 2540, inch_ ? inch_ : ScreenLogPixels); }
void TMetafile::SetMMWidth(Integer Value) { SetWidth(MulDiv(Value, inch_ ? inch_ : ScreenLogPixels, 2540)); }
void TMetafile::SetMMHeight(Integer Value) { SetHeight(MulDiv(Value, inch_ ? inch_ : ScreenLogPixels, 2540)); }

// Replaces the picture with recorded calls. Foreign bytes are cleared because SaveToBytes prefers
// them and would otherwise write the old picture. Changed comes last, so handlers see the complete
// new state.
void TMetafile::SetRecords(Calls records, Integer width, Integer height, const String& createdBy,
                           const String& description)
{
    FreeHandle();
    records_ = std::move(records);
    foreign_.clear();
    width_ = width;
    height_ = height;
    createdBy_ = createdBy;
    description_ = description;
    enhanced_ = true;
    Changed(this);
}

void TMetafile::Assign(TPersistent* Source)
{
    if (!Source) {
        Clear();
        return;
    }
    if (auto* m = dynamic_cast<TMetafile*>(Source)) {
        if (m == this) return;
        // Only this picture's handle is freed; the source's handle is not copied, as two owners
        // would both delete it.
        FreeHandle();
        records_ = m->records_;   // recorded calls never change: shared
        foreign_ = m->foreign_;
        width_ = m->width_;
        height_ = m->height_;
        inch_ = m->inch_;
        enhanced_ = m->enhanced_;
        createdBy_ = m->createdBy_;
        description_ = m->description_;
        Changed(this);
        return;
    }
    TGraphic::Assign(Source);
}

// Builds the handle on first use and returns the same one until the picture changes. An empty
// picture without a handle gives null.
HENHMETAFILE TMetafile::GetHandle()
{
    if (!handle_ && !GetEmpty()) {
        auto* m = new plat::MetafileObj;
        m->calls = records_;
        m->width = width_;
        m->height = height_;
        m->foreign = foreign_;
        plat::RegisterObject(m);
        handle_ = plat::ToHandle<HENHMETAFILE>(m);
    }
    return handle_;
}

void TMetafile::SetHandle(HENHMETAFILE Value)
{
    // Without this early return, FreeHandle below would delete the very object being taken over.
    if (Value == handle_) return;
    auto* m = plat::Lookup<plat::MetafileObj>(Value, ObjKind::Metafile);
    // Checked before anything is cleared, so a bad handle leaves the current picture intact. A
    // null handle is allowed and empties it.
    if (Value && !m)
        throw EInvalidGraphic("Invalid metafile handle");
    FreeHandle();
    records_.reset();
    foreign_.clear();
    createdBy_.clear();
    description_.clear();
    width_ = height_ = 0;
    if (m) {
        records_ = m->calls;
        foreign_ = m->foreign;
        width_ = m->width;
        height_ = m->height;
        enhanced_ = true;
        handle_ = Value;
    }
    Changed(this);
}

HENHMETAFILE TMetafile::ReleaseHandle()
{
    HENHMETAFILE h = GetHandle();
    // Must come before Clear, whose FreeHandle would otherwise delete the handle about to be
    // returned.
    handle_ = nullptr;
    Clear();
    return h;
}

bool TMetafile::IsMetafileData(const Byte* Data, size_t Size)
{
    return (Size >= 8 && std::memcmp(Data, kSignature, 8) == 0) || IsEmf(Data, Size) ||
           IsPlaceableWmf(Data, Size) || IsPlainWmf(Data, Size);
}

void TMetafile::LoadFromBytes(const std::vector<Byte>& Data)
{
    const Byte* d = Data.data();
    size_t n = Data.size();
    if (IsEmf(d, n) || IsPlaceableWmf(d, n) || IsPlainWmf(d, n)) {
        // Kept as it is; the picture frame gives the size.
        Integer w = 0, h = 0;
        Word inch = 0;
        if (IsEmf(d, n)) {
            // rclFrame in 0.01 mm.
            w = MulDiv(Le32s(d + 32) - Le32s(d + 24), ScreenLogPixels, 2540);
            h = MulDiv(Le32s(d + 36) - Le32s(d + 28), ScreenLogPixels, 2540);
        } else if (IsPlaceableWmf(d, n)) {
            inch = Word(d[14] | (d[15] << 8));
            // A header with zero units per inch is measured at 1440, which also avoids dividing by
            // zero. At 1440, a box 720 units wide is half an inch, or 48 pixels at 96 per inch. A
            // plain file has no box and keeps size 0.
            Integer units = inch ? inch : 1440;
            w = MulDiv(Le16s(d + 10) - Le16s(d + 6), ScreenLogPixels, units);
            h = MulDiv(Le16s(d + 12) - Le16s(d + 8), ScreenLogPixels, units);
        }
        FreeHandle();
        records_.reset();
        foreign_ = Data;
        width_ = Max(w, 0);
        height_ = Max(h, 0);
        inch_ = inch;
        enhanced_ = IsEmf(d, n);
        createdBy_.clear();
        description_.clear();
        Changed(this);
        return;
    }
    if (n < 8 || std::memcmp(d, kSignature, 8) != 0)
        throw EInvalidGraphic("Metafile is not valid: unknown format");
    // Reading starts after the 8 signature bytes. Everything is parsed into locals and handed over
    // by SetRecords at the end, so damaged data throws without touching the current picture.
    Reader r{Data, 8};
    Integer w = r.I32(), h = r.I32();
    String createdBy = r.Text(), description = r.Text();
    // 16 is a lower bound for the check: even an empty call takes 24 bytes, for its two text
    // lengths and four counts.
    auto calls = std::make_shared<std::vector<DrawCall>>(r.Count(16));
    for (DrawCall& c : *calls) {
        c.name = r.Text();
        c.args.resize(r.Count(8));
        for (Int64& a : c.args) a = Int64(r.U64());
        c.points.resize(r.Count(8));
        for (TPoint& p : c.points) {
            p.X = r.I32();
            p.Y = r.I32();
        }
        c.text = r.Text();
        c.values.resize(r.Count(4));
        for (Integer& v : c.values) v = r.I32();
        // One byte is the smallest object, the tag of a missing one.
        c.objects.resize(r.Count(1));
        for (auto& o : c.objects) o = ReadObject(r);
    }
    SetRecords(std::move(calls), Max(w, 0), Max(h, 0), createdBy, description);
}

// Foreign bytes are returned exactly as loaded, so a changed width or height is not reflected in
// them. Otherwise the fields are written in the order LoadFromBytes reads them, each list with its
// count in front.
std::vector<Byte> TMetafile::SaveToBytes()
{
    if (!foreign_.empty())
        return foreign_;
    std::vector<Byte> o(kSignature, kSignature + 8);
    Put32(o, uint32_t(width_));
    Put32(o, uint32_t(height_));
    PutText(o, createdBy_);
    PutText(o, description_);
    const std::vector<DrawCall>& calls = Records();
    Put32(o, uint32_t(calls.size()));
    for (const DrawCall& c : calls) {
        PutText(o, c.name);
        Put32(o, uint32_t(c.args.size()));
        for (Int64 a : c.args) Put64(o, uint64_t(a));
        Put32(o, uint32_t(c.points.size()));
        for (const TPoint& p : c.points) {
            Put32(o, uint32_t(p.X));
            Put32(o, uint32_t(p.Y));
        }
        PutText(o, c.text);
        Put32(o, uint32_t(c.values.size()));
        for (Integer v : c.values) Put32(o, uint32_t(v));
        Put32(o, uint32_t(c.objects.size()));
        for (const auto& obj : c.objects) PutObject(o, obj.get());
    }
    return o;
}

void TMetafile::Draw(TCanvas* ACanvas, const TRect& Rect)
{
    // A picture holding only Windows metafile bytes has no records and draws nothing.
    if (!ACanvas || Records().empty())
        return;
    PlayOn(ACanvas->GetHandle(), Rect);
    // The replay changed the DC's objects behind the canvas's back.
    ACanvas->Refresh();
}

// The stored size is the source extent and rect the target, so a 100 by 50 picture played into 200
// by 100 is doubled.
void TMetafile::PlayOn(HDC dc, const TRect& rect) const
{
    if (records_)
        plat::PlayCalls(dc, *records_, width_, height_, rect);
}

// ---- TMetafileCanvas ----------------------------------------------------------------

TMetafileCanvas::TMetafileCanvas(TMetafile* AMetafile, HDC ReferenceDevice)
    : TMetafileCanvas(AMetafile, ReferenceDevice, String(), String())
{
}

// Starts recording at once, with the metafile's size as it is now. That size is written back at
// the end, so resizing the metafile while the canvas exists has no lasting effect.
TMetafileCanvas::TMetafileCanvas(TMetafile* AMetafile, HDC, const String& CreatedBy,
                                 const String& Description)
    : metafile_(AMetafile)
    , createdBy_(CreatedBy)
    , description_(Description)
{
    // Tested before the recording DC is created, so throwing here leaves no DC behind.
    if (!metafile_)
        throw EInvalidGraphicOperation("A metafile canvas needs a metafile");
    width_ = metafile_->GetWidth();
    height_ = metafile_->GetHeight();
    // Without a size the drawing surface gets a modest default. The calls are kept
    // wherever they draw; the surface only serves calls that read it back (blits from
    // this canvas, flood fills).
    dc_ = plat::CreateRecordingDC(width_ > 0 ? width_ : 1024, height_ > 0 ? height_ : 1024);
    SetHandle(dc_);
}

TMetafileCanvas::~TMetafileCanvas()
{
    // The canvas lets go of the DC first, while it still exists. The calls are then copied out
    // before DeleteDC, since they are obtained through the DC.
    SetHandle(nullptr);
    auto calls = std::make_shared<std::vector<DrawCall>>();
    for (const DrawCall& c : plat::RecordedCalls(dc_))
        if (c.name != "SelectBitmap") calls->push_back(c);
    ::DeleteDC(dc_);
    try {
        // SetRecords stores the calls before it calls Changed, so an exception from a change
        // handler comes too late to lose them.
        metafile_->SetRecords(std::move(calls), width_, height_, createdBy_, description_);
    } catch (...) {
        // A destructor must not throw; the metafile keeps the new records regardless.
    }
}
