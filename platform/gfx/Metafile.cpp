#include "platform/gfx/Metafile.h"

#include "platform/gfx/DeviceContext.h"

#include <cmath>
#include <cstring>
#include <unordered_map>

using plat::BitmapObj;
using plat::MetaRecord;

namespace {

// The program's own metafile files: signature, size, texts and the records.
constexpr char kSignature[8] = {'T', 'A', 'L', 'O', 'M', 'F', '0', '1'};

void Put32(std::vector<Byte>& o, uint32_t v)
{
    for (int i = 0; i < 4; ++i) o.push_back(Byte(v >> (8 * i)));
}
void Put64(std::vector<Byte>& o, uint64_t v)
{
    Put32(o, uint32_t(v));
    Put32(o, uint32_t(v >> 32));
}
void PutText(std::vector<Byte>& o, const String& s)
{
    Put32(o, uint32_t(s.size()));
    o.insert(o.end(), s.begin(), s.end());
}

struct Reader {
    const std::vector<Byte>& d;
    size_t pos = 0;
    [[noreturn]] static void Damaged() { throw EInvalidGraphic("Metafile is not valid: data cut off"); }
    const Byte* Take(size_t n)
    {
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
        uint64_t lo = U32();
        return lo | (uint64_t(U32()) << 32);
    }
    // A count of items of itemSize bytes that the rest of the data can hold.
    size_t Count(size_t itemSize)
    {
        size_t n = U32();
        if (itemSize && n > (d.size() - pos) / itemSize) Damaged();
        return n;
    }
    String Text()
    {
        size_t n = Count(1);
        const Byte* p = Take(n);
        return String(reinterpret_cast<const char*>(p), n);
    }
};

bool IsEmf(const Byte* d, size_t n)
{
    return n >= 88 && d[0] == 1 && d[1] == 0 && d[2] == 0 && d[3] == 0 && std::memcmp(d + 40, " EMF", 4) == 0;
}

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
int16_t Le16s(const Byte* p) { return int16_t(p[0] | (p[1] << 8)); }

// Calls whose effect is a block of pixels: replayed from a picture of their result.
bool IsImageCall(const String& name)
{
    return name == "BitBlt" || name == "StretchBlt" || name == "MaskBlt" || name == "TransparentBlt" ||
           name == "AlphaBlend" || name == "StretchDIBits" || name == "DrawIconEx";
}

// The destination rectangle (logical) of an image call.
TRect ImageRect(const MetaRecord& r)
{
    if (r.args.size() < 4) return {};
    Integer x = Integer(r.args[0]), y = Integer(r.args[1]), w = Integer(r.args[2]), h = Integer(r.args[3]);
    TRect q{x, y, x + w, y + h};
    if (q.Left > q.Right) std::swap(q.Left, q.Right);
    if (q.Top > q.Bottom) std::swap(q.Top, q.Bottom);
    return q;
}

} // namespace

// ---- TMetafile ----------------------------------------------------------------------

TMetafile::TMetafile() = default;
TMetafile::~TMetafile() = default;

void TMetafile::Clear()
{
    records_.clear();
    foreign_.clear();
    createdBy_.clear();
    description_.clear();
    Changed(this);
}

bool TMetafile::GetEmpty() const
{
    return records_.empty() && foreign_.empty();
}

void TMetafile::SetWidth(Integer Value)
{
    if (Value == width_) return;
    width_ = Max(Value, 0);
    Changed(this);
}

void TMetafile::SetHeight(Integer Value)
{
    if (Value == height_) return;
    height_ = Max(Value, 0);
    Changed(this);
}

Integer TMetafile::GetMMWidth() const { return MulDiv(width_, 2540, inch_ ? inch_ : ScreenLogPixels); }
Integer TMetafile::GetMMHeight() const { return MulDiv(height_, 2540, inch_ ? inch_ : ScreenLogPixels); }
void TMetafile::SetMMWidth(Integer Value) { SetWidth(MulDiv(Value, inch_ ? inch_ : ScreenLogPixels, 2540)); }
void TMetafile::SetMMHeight(Integer Value) { SetHeight(MulDiv(Value, inch_ ? inch_ : ScreenLogPixels, 2540)); }

void TMetafile::SetRecords(std::vector<MetaRecord> records, Integer width, Integer height,
                           const String& createdBy, const String& description)
{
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
        records_ = m->records_;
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
            Integer units = inch ? inch : 1440;
            w = MulDiv(Le16s(d + 10) - Le16s(d + 6), ScreenLogPixels, units);
            h = MulDiv(Le16s(d + 12) - Le16s(d + 8), ScreenLogPixels, units);
        }
        records_.clear();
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
    Reader r{Data, 8};
    Integer w = Integer(r.U32()), h = Integer(r.U32());
    String createdBy = r.Text(), description = r.Text();
    std::vector<MetaRecord> records(r.Count(16));
    for (MetaRecord& m : records) {
        m.name = r.Text();
        m.args.resize(r.Count(8));
        for (Int64& a : m.args) a = Int64(r.U64());
        m.points.resize(r.Count(8));
        for (TPoint& p : m.points) {
            p.X = Integer(r.U32());
            p.Y = Integer(r.U32());
        }
        m.text = r.Text();
        m.imageWidth = Integer(r.U32());
        m.imageHeight = Integer(r.U32());
        if (m.imageWidth < 0 || m.imageHeight < 0) Reader::Damaged();
        m.image.resize(r.Count(4));
        if (m.image.size() != size_t(m.imageWidth) * size_t(m.imageHeight)) Reader::Damaged();
        for (uint32_t& p : m.image) p = r.U32();
        if (r.U32()) {
            const Byte* f = r.Take(sizeof(LOGFONT));
            std::memcpy(&m.font, f, sizeof(LOGFONT));
            m.font.lfFaceName[LF_FACESIZE - 1] = 0;
        }
    }
    SetRecords(std::move(records), Max(w, 0), Max(h, 0), createdBy, description);
}

std::vector<Byte> TMetafile::SaveToBytes()
{
    if (!foreign_.empty())
        return foreign_;
    std::vector<Byte> o(kSignature, kSignature + 8);
    Put32(o, uint32_t(width_));
    Put32(o, uint32_t(height_));
    PutText(o, createdBy_);
    PutText(o, description_);
    Put32(o, uint32_t(records_.size()));
    for (const MetaRecord& m : records_) {
        PutText(o, m.name);
        Put32(o, uint32_t(m.args.size()));
        for (Int64 a : m.args) Put64(o, uint64_t(a));
        Put32(o, uint32_t(m.points.size()));
        for (const TPoint& p : m.points) {
            Put32(o, uint32_t(p.X));
            Put32(o, uint32_t(p.Y));
        }
        PutText(o, m.text);
        Put32(o, uint32_t(m.imageWidth));
        Put32(o, uint32_t(m.imageHeight));
        Put32(o, uint32_t(m.image.size()));
        for (uint32_t p : m.image) Put32(o, p);
        bool font = m.name == "SelectFont";
        Put32(o, font);
        if (font) {
            const Byte* f = reinterpret_cast<const Byte*>(&m.font);
            o.insert(o.end(), f, f + sizeof(LOGFONT));
        }
    }
    return o;
}

void TMetafile::Draw(TCanvas* ACanvas, const TRect& Rect)
{
    if (!ACanvas || records_.empty())
        return;
    PlayOn(ACanvas->GetHandle(), Rect);
    // The replay changed the DC's objects behind the canvas's back.
    ACanvas->Refresh();
}

void TMetafile::PlayOn(HDC dc, const TRect& rect) const
{
    if (!dc || records_.empty())
        return;
    double sx = width_ > 0 ? double(rect.Width()) / width_ : 1.0;
    double sy = height_ > 0 ? double(rect.Height()) / height_ : 1.0;
    auto X = [&](Int64 x) { return rect.Left + Integer(std::lround(double(x) * sx)); };
    auto Y = [&](Int64 y) { return rect.Top + Integer(std::lround(double(y) * sy)); };
    auto Pts = [&](const std::vector<TPoint>& pts) {
        std::vector<TPoint> out;
        out.reserve(pts.size());
        for (const TPoint& p : pts) out.push_back({X(p.X), Y(p.Y)});
        return out;
    };
    auto R = [&](const MetaRecord& m, size_t at) {
        return TRect{X(m.args[at]), Y(m.args[at + 1]), X(m.args[at + 2]), Y(m.args[at + 3])};
    };
    Integer saved = ::SaveDC(dc);
    std::vector<HGDIOBJ> made;
    auto use = [&](HGDIOBJ obj) {
        if (obj) {
            ::SelectObject(dc, obj);
            made.push_back(obj);
        }
    };
    for (const MetaRecord& m : records_) {
        const String& n = m.name;
        const auto& a = m.args;
        auto need = [&](size_t count) { return a.size() >= count; };
        if (n == "MoveToEx" && need(2)) {
            ::MoveToEx(dc, X(a[0]), Y(a[1]), nullptr);
        } else if (n == "LineTo" && need(2)) {
            ::LineTo(dc, X(a[0]), Y(a[1]));
        } else if (n == "Polyline" || n == "Polygon" || n == "PolyBezier" || n == "PolylineTo") {
            std::vector<TPoint> p = Pts(m.points);
            if (p.empty()) continue;
            if (n == "Polyline") ::Polyline(dc, p.data(), Integer(p.size()));
            else if (n == "Polygon") ::Polygon(dc, p.data(), Integer(p.size()));
            else if (n == "PolyBezier") ::PolyBezier(dc, p.data(), DWORD(p.size()));
            else ::PolylineTo(dc, p.data(), DWORD(p.size()));
        } else if (n == "Rectangle" && need(4)) {
            TRect q = R(m, 0);
            ::Rectangle(dc, q.Left, q.Top, q.Right, q.Bottom);
        } else if (n == "RoundRect" && need(6)) {
            TRect q = R(m, 0);
            ::RoundRect(dc, q.Left, q.Top, q.Right, q.Bottom, Integer(std::lround(double(a[4]) * sx)),
                        Integer(std::lround(double(a[5]) * sy)));
        } else if ((n == "Ellipse" || n == "Arc" || n == "Pie" || n == "Chord") && need(8)) {
            TRect q = R(m, 0);
            Integer xs = X(a[4]), ys = Y(a[5]), xe = X(a[6]), ye = Y(a[7]);
            if (n == "Ellipse") ::Ellipse(dc, q.Left, q.Top, q.Right, q.Bottom);
            else if (n == "Arc") ::Arc(dc, q.Left, q.Top, q.Right, q.Bottom, xs, ys, xe, ye);
            else if (n == "Pie") ::Pie(dc, q.Left, q.Top, q.Right, q.Bottom, xs, ys, xe, ye);
            else ::Chord(dc, q.Left, q.Top, q.Right, q.Bottom, xs, ys, xe, ye);
        } else if ((n == "FillRect" || n == "FrameRect") && need(5)) {
            // The brush's colour was recorded; patterns come back solid.
            TRect q = R(m, 0);
            HBRUSH b = ::CreateSolidBrush(COLORREF(a[4]));
            if (n == "FillRect") ::FillRect(dc, &q, b);
            else ::FrameRect(dc, &q, b);
            ::DeleteObject(b);
        } else if (n == "InvertRect" && need(4)) {
            TRect q = R(m, 0);
            ::InvertRect(dc, &q);
        } else if (n == "SetPixel" && need(3)) {
            ::SetPixel(dc, X(a[0]), Y(a[1]), COLORREF(a[2]));
        } else if (n == "ExtFloodFill" && need(4)) {
            ::ExtFloodFill(dc, X(a[0]), Y(a[1]), COLORREF(a[2]), UINT(a[3]));
        } else if (n == "PatBlt" && need(5)) {
            ::PatBlt(dc, X(a[0]), Y(a[1]), Integer(std::lround(double(a[2]) * sx)),
                     Integer(std::lround(double(a[3]) * sy)), DWORD(a[4]));
        } else if (IsImageCall(n) && !m.image.empty()) {
            TRect q = ImageRect(m);
            TRect d{X(q.Left), Y(q.Top), X(q.Right), Y(q.Bottom)};
            BITMAPINFO bmi;
            bmi.bmiHeader.biWidth = m.imageWidth;
            bmi.bmiHeader.biHeight = -m.imageHeight;
            bmi.bmiHeader.biBitCount = 32;
            ::StretchDIBits(dc, d.Left, d.Top, d.Width(), d.Height(), 0, 0, m.imageWidth, m.imageHeight,
                            m.image.data(), &bmi, DIB_RGB_COLORS, SRCCOPY);
        } else if (n == "TextOut" && need(2)) {
            ::TextOut(dc, X(a[0]), Y(a[1]), m.text.data(), Integer(m.text.size()));
        } else if (n == "ExtTextOut" && need(7)) {
            UINT options = UINT(a[2]);
            TRect q = R(m, 3);
            bool withRect = options & (ETO_CLIPPED | ETO_OPAQUE);
            ::ExtTextOut(dc, X(a[0]), Y(a[1]), options, withRect ? &q : nullptr, m.text.data(),
                         UINT(m.text.size()), nullptr);
        } else if (n == "TabbedTextOut" && need(2)) {
            ::TabbedTextOut(dc, X(a[0]), Y(a[1]), m.text.data(), Integer(m.text.size()), 0, nullptr, X(0));
        } else if (n == "DrawText" && need(5)) {
            TRect q = R(m, 0);
            ::DrawText(dc, m.text.c_str(), Integer(m.text.size()), &q, UINT(a[4]) & ~UINT(DT_MODIFYSTRING));
        } else if (n == "DrawEdge" && need(6)) {
            TRect q = R(m, 0);
            ::DrawEdge(dc, &q, UINT(a[4]), UINT(a[5]) & ~UINT(BF_ADJUST));
        } else if (n == "DrawFrameControl" && need(6)) {
            TRect q = R(m, 0);
            ::DrawFrameControl(dc, &q, UINT(a[4]), UINT(a[5]) & ~UINT(DFCS_ADJUSTRECT));
        } else if (n == "DrawFocusRect" && need(4)) {
            TRect q = R(m, 0);
            ::DrawFocusRect(dc, &q);
        } else if (n == "SelectPen" && need(3)) {
            UINT style = UINT(a[0]);
            Integer width = Integer(std::lround(double(a[1]) * sx));
            if ((style & PS_TYPE_MASK) == PS_GEOMETRIC) {
                // User dash patterns are not recorded: such pens come back solid.
                if ((style & PS_STYLE_MASK) == PS_USERSTYLE) style &= ~UINT(PS_STYLE_MASK);
                LOGBRUSH lb;
                lb.lbColor = COLORREF(a[2]);
                use(::ExtCreatePen(style, DWORD(Max(width, 1)), &lb, 0, nullptr));
            } else {
                use(::CreatePen(Integer(style & PS_STYLE_MASK), a[1] <= 1 ? Integer(a[1]) : width, COLORREF(a[2])));
            }
        } else if (n == "SelectBrush" && need(3)) {
            LOGBRUSH lb;
            lb.lbStyle = UINT(a[0]) == BS_PATTERN || UINT(a[0]) == BS_DIBPATTERN ? BS_SOLID : UINT(a[0]);
            lb.lbColor = COLORREF(a[1]);
            lb.lbHatch = uintptr_t(a[2]);
            use(::CreateBrushIndirect(&lb));
        } else if (n == "SelectFont") {
            LOGFONT lf = m.font;
            if (!lf.lfFaceName[0] && need(3)) {
                lf.lfHeight = Integer(a[0]);
                lf.lfWeight = Integer(a[1]);
                lf.lfEscapement = lf.lfOrientation = Integer(a[2]);
                std::strncpy(lf.lfFaceName, m.text.c_str(), LF_FACESIZE - 1);
            }
            lf.lfHeight = Integer(std::lround(double(lf.lfHeight) * sy));
            lf.lfWidth = Integer(std::lround(double(lf.lfWidth) * sx));
            use(::CreateFontIndirect(&lf));
        } else if (n == "SetTextColor" && need(1)) {
            ::SetTextColor(dc, COLORREF(a[0]));
        } else if (n == "SetBkColor" && need(1)) {
            ::SetBkColor(dc, COLORREF(a[0]));
        } else if (n == "SetBkMode" && need(1)) {
            ::SetBkMode(dc, Integer(a[0]));
        } else if (n == "SetROP2" && need(1)) {
            ::SetROP2(dc, Integer(a[0]));
        } else if (n == "SetPolyFillMode" && need(1)) {
            ::SetPolyFillMode(dc, Integer(a[0]));
        } else if (n == "SetStretchBltMode" && need(1)) {
            ::SetStretchBltMode(dc, Integer(a[0]));
        } else if (n == "SetArcDirection" && need(1)) {
            ::SetArcDirection(dc, Integer(a[0]));
        } else if (n == "SetTextAlign" && need(1)) {
            ::SetTextAlign(dc, UINT(a[0]));
        } else if (n == "SetTextCharacterExtra" && need(1)) {
            ::SetTextCharacterExtra(dc, Integer(a[0]));
        } else if (n == "IntersectClipRect" && need(4)) {
            TRect q = R(m, 0);
            ::IntersectClipRect(dc, q.Left, q.Top, q.Right, q.Bottom);
        } else if (n == "ExcludeClipRect" && need(4)) {
            TRect q = R(m, 0);
            ::ExcludeClipRect(dc, q.Left, q.Top, q.Right, q.Bottom);
        } else if (n == "SaveDC") {
            ::SaveDC(dc);
        } else if (n == "RestoreDC" && need(1)) {
            // Levels counted in the recording sit above the replay's own saved state.
            if (a[0] < 0) ::RestoreDC(dc, Integer(a[0]));
            else if (a[0] > 0) ::RestoreDC(dc, saved + Integer(a[0]));
        }
        // Other calls (regions, gradients, selections of bitmaps) leave no replayable trace.
    }
    ::RestoreDC(dc, saved);
    for (HGDIOBJ obj : made) ::DeleteObject(obj);
}

// ---- TMetafileCanvas ----------------------------------------------------------------

TMetafileCanvas::TMetafileCanvas(TMetafile* AMetafile, HDC ReferenceDevice)
    : TMetafileCanvas(AMetafile, ReferenceDevice, String(), String())
{
}

TMetafileCanvas::TMetafileCanvas(TMetafile* AMetafile, HDC, const String& CreatedBy,
                                 const String& Description)
    : metafile_(AMetafile)
    , createdBy_(CreatedBy)
    , description_(Description)
{
    if (!metafile_)
        throw EInvalidGraphicOperation("A metafile canvas needs a metafile");
    width_ = metafile_->GetWidth();
    height_ = metafile_->GetHeight();
    // Without a size the drawing surface gets a modest default; calls are recorded with
    // their coordinates wherever they draw, only image calls need the surface.
    dc_ = plat::CreateRecordingDC(width_ > 0 ? width_ : 1024, height_ > 0 ? height_ : 1024);
    SetHandle(dc_);
}

TMetafileCanvas::~TMetafileCanvas()
{
    Capture();
    SetHandle(nullptr);
    std::vector<MetaRecord> records = std::move(records_);
    ::DeleteDC(dc_);
    try {
        metafile_->SetRecords(std::move(records), width_, height_, createdBy_, description_);
    } catch (...) {
        // A destructor must not throw; the metafile keeps the new records regardless.
    }
}

void TMetafileCanvas::Changed()
{
    Capture();
    TCanvas::Changed();
}

void TMetafileCanvas::Capture()
{
    const std::vector<plat::DrawCall>& calls = plat::RecordedCalls(dc_);
    BitmapObj* surface = plat::BitmapOf(static_cast<HBITMAP>(::GetCurrentObject(dc_, OBJ_BITMAP)));
    for (; captured_ < calls.size(); ++captured_) {
        const plat::DrawCall& c = calls[captured_];
        if (c.name == "SelectBitmap")
            continue;
        MetaRecord m;
        m.name = c.name;
        m.args = c.args;
        m.points = c.points;
        m.text = c.text;
        if (c.name == "SelectFont") {
            // The font selected now: the full description (the call kept only a summary).
            LOGFONT lf;
            HGDIOBJ font = ::GetCurrentObject(dc_, OBJ_FONT);
            if (::GetObject(font, sizeof(lf), &lf) == Integer(sizeof(lf)) && lf.lfHeight == Integer(c.args[0]) &&
                std::strncmp(lf.lfFaceName, c.text.c_str(), LF_FACESIZE) == 0)
                m.font = lf;
        } else if (IsImageCall(c.name) && surface) {
            // The pixels the call left, read back from the recording surface.
            TRect q = ImageRect(m);
            POINT corners[2] = {q.TopLeft(), q.BottomRight()};
            ::LPtoDP(dc_, corners, 2);
            Integer x0 = Max(corners[0].X, 0), y0 = Max(corners[0].Y, 0);
            Integer x1 = Min(corners[1].X, surface->width), y1 = Min(corners[1].Y, surface->height);
            if (x1 > x0 && y1 > y0 && x0 == corners[0].X && y0 == corners[0].Y) {
                m.imageWidth = x1 - x0;
                m.imageHeight = y1 - y0;
                m.image.reserve(size_t(m.imageWidth) * size_t(m.imageHeight));
                for (Integer y = y0; y < y1; ++y)
                    for (Integer x = x0; x < x1; ++x) m.image.push_back(surface->Get(x, y) & 0xFFFFFF);
                // Only the part on the surface was kept: the call covers that part.
                m.args[0] = q.Left;
                m.args[1] = q.Top;
                m.args[2] = m.imageWidth;
                m.args[3] = m.imageHeight;
            }
        }
        records_.push_back(std::move(m));
    }
}
