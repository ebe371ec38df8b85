// Writing a recorded metafile as a Windows file: an enhanced metafile (EMF) or a placeable
// Windows metafile (WMF). Both are little-endian record streams that the drawing calls map
// onto one to one; the writer keeps the device's object table itself (pens, brushes and
// fonts are created when a call selects them and deleted when they are replaced).
#include "platform/gfx/Metafile.h"

#include "platform/core/CodePage.h"
#include "platform/core/Stream.h"
#include "platform/gfx/DeviceContext.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

using plat::BrushObj;
using plat::DrawCall;
using plat::FontObj;
using plat::GdiObject;
using plat::ObjKind;
using plat::PenObj;

// Low byte first, so 0x0201 is appended as 01 02. Bits above the sixteenth are dropped without
// notice, which is why coordinates pass through Coord16 first.
void Put16(std::vector<Byte>& o, uint32_t v)
{
    o.push_back(Byte(v));
    o.push_back(Byte(v >> 8));
}
// Low half first: 0x00010002 becomes 02 00 01 00. Negative numbers arrive here as their two's
// complement bits.
void Put32(std::vector<Byte>& o, uint32_t v)
{
    Put16(o, v & 0xFFFF);
    Put16(o, v >> 16);
}
// Overwrites four bytes that are already in the buffer, which lets a size be filled in once it is
// known. The bytes from at to at + 3 must exist.
void Set32(std::vector<Byte>& o, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) o[at + i] = Byte(v >> (8 * i));
}
void Set16(std::vector<Byte>& o, size_t at, uint32_t v)
{
    o[at] = Byte(v);
    o[at + 1] = Byte(v >> 8);
}

// Stops the save with an exception instead of letting a value wrap: 40000 would otherwise be
// stored as -25536.
int16_t Coord16(Int64 v)
{
    if (v < -32768 || v > 32767)
        throw EInvalidGraphic("A coordinate of the picture does not fit a Windows metafile");
    return int16_t(v);
}

// One text call in a form that both sinks take. EmfSink stores rect in any case, WmfSink only with
// the clipping or opaque option.
struct TextOut {
    Integer x = 0, y = 0;
    UINT options = 0;
    TRect rect;
    String text;
    std::vector<Integer> advances;  // one per character of the wide text
};

// What the two formats write; object slots are the writer's own.
class Sink {
public:
    virtual ~Sink() = default;
    // Creating an object does not make it current. Walker selects it afterwards, and selects
    // something else before it deletes the slot.
    virtual void CreatePen(int slot, const PenObj& p) = 0;
    virtual void CreateBrush(int slot, const BrushObj& b) = 0;
    virtual void CreateFont(int slot, const LOGFONT& f) = 0;
    virtual void Select(int slot) = 0;
    virtual void Delete(int slot) = 0;
    virtual void SetValue(const String& call, UINT value) = 0;  // SetBkMode, SetROP2 ...
    // The vertices of the polygons stand back to back in points, and counts divides them: {3, 4}
    // is a triangle followed by a four-sided figure.
    virtual void Polygons(const std::vector<TPoint>& points, const std::vector<Integer>& counts) = 0;
    virtual void Polyline(const std::vector<TPoint>& points) = 0;
    virtual void MoveTo(Integer x, Integer y) = 0;
    virtual void LineTo(Integer x, Integer y) = 0;
    virtual void Rectangle(const TRect& r) = 0;
    virtual void Text(const TextOut& t) = 0;
};

// Walks the recorded calls, keeping one pen, one brush and one font selected.
class Walker {
public:
    // Only a reference is kept, so the sink has to outlive the walker.
    explicit Walker(Sink& sink) : sink_(sink) {}

    // used_ grows only when every slot is taken and does not shrink, so this is the peak number of
    // live objects. The file headers need it as the size of the object table.
    int Slots() const { return int(used_.size()); }

private:
    // Reuses the lowest free slot before it grows the table: with 0 and 2 taken and 1 free it
    // returns 1. A different search order would make WMF select and delete records refer to the
    // wrong objects.
    int NewSlot()
    {
        auto free = std::find(used_.begin(), used_.end(), false);
        if (free != used_.end()) {
            *free = true;
            return int(free - used_.begin());
        }
        used_.push_back(true);
        return int(used_.size()) - 1;
    }
    void FreeSlot(int slot)
    {
        sink_.Delete(slot);
        used_[size_t(slot)] = false;
    }
    // Creates the object in a slot of its own and selects it, replacing the last one of
    // its kind.
    void Replace(std::optional<int>& current, const GdiObject& o)
    {
        // The old object is still alive at this point, so the new one needs another slot. In a
        // picture that selects only pens, the first gets slot 0, the second slot 1 and the third
        // slot 0 again.
        int slot = NewSlot();
        Create(slot, o);
        sink_.Select(slot);
        // Before the first object of a kind the device's default was selected; it has no slot, so
        // there is nothing to delete.
        if (current) FreeSlot(*current);
        current = slot;
    }
    // Whatever is neither a pen nor a brush is handled as a font, so a new kind of object needs
    // its own branch ahead of the last one.
    void Create(int slot, const GdiObject& o)
    {
        if (o.kind == ObjKind::Pen) sink_.CreatePen(slot, static_cast<const PenObj&>(o));
        else if (o.kind == ObjKind::Brush) sink_.CreateBrush(slot, static_cast<const BrushObj&>(o));
        else sink_.CreateFont(slot, static_cast<const FontObj&>(o).lf);
    }
    // Tests for a missing entry as well as a null one before dereferencing, so an incomplete call
    // ends in EInvalidGraphic.
    const GdiObject& Object(const DrawCall& c, size_t i) const
    {
        if (c.objects.size() <= i || !c.objects[i])
            throw EInvalidGraphic(Format("The call %s of the picture lacks its drawing object", {c.name}));
        return *c.objects[i];
    }

    // Dispatches on the recorded name. A name without a branch raises an exception, so a new kind
    // of call needs a branch here and, if no present one fits, a method in Sink and both its
    // implementations.
    void Play(const DrawCall& c)
    {
        const String& n = c.name;
        const auto& a = c.args;
        // Must run before the arguments are indexed: need(4) covers a[0] to a[3]. Surplus
        // arguments are ignored.
        auto need = [&](size_t count) {
            if (a.size() < count) throw EInvalidGraphic(Format("The call %s of the picture is damaged", {n}));
        };
        if (n == "SelectPen") {
            Replace(pen_, Object(c, 0));
        } else if (n == "SelectBrush") {
            Replace(brush_, Object(c, 0));
        } else if (n == "SelectFont") {
            Replace(font_, Object(c, 0));
        } else if (n == "SelectBitmap") {
            // The recording surface itself.
        } else if (n == "SetBkMode" || n == "SetBkColor" || n == "SetTextColor" || n == "SetROP2" ||
                   n == "SetTextAlign" || n == "SetPolyFillMode") {
            // These calls carry one number each; the sink chooses the record type from the name.
            need(1);
            sink_.SetValue(n, UINT(a[0]));
        } else if (n == "MoveToEx") {
            need(2);
            sink_.MoveTo(Integer(a[0]), Integer(a[1]));
        } else if (n == "LineTo") {
            need(2);
            sink_.LineTo(Integer(a[0]), Integer(a[1]));
        } else if (n == "Polyline") {
            sink_.Polyline(c.points);
        } else if (n == "Polygon" || n == "PolyPolygon") {
            // Without recorded counts all points form one polygon, so five points give {5}.
            // WmfSink tells one polygon from several by the length of this list.
            std::vector<Integer> counts = c.values;
            if (counts.empty()) counts.push_back(Integer(c.points.size()));
            sink_.Polygons(c.points, counts);
        } else if (n == "Rectangle") {
            need(4);
            sink_.Rectangle(TRect(Integer(a[0]), Integer(a[1]), Integer(a[2]), Integer(a[3])));
        } else if (n == "FillRect") {
            need(4);
            FillRect(TRect(Integer(a[0]), Integer(a[1]), Integer(a[2]), Integer(a[3])), Object(c, 0));
        } else if (n == "TextOut" || n == "ExtTextOut") {
            need(2);
            TextOut t;
            t.x = Integer(a[0]);
            t.y = Integer(a[1]);
            // Both text calls start with the position. ExtTextOut adds the options at index 2 and
            // the rectangle at 3 to 6, hence seven arguments.
            if (n == "ExtTextOut") {
                need(7);
                t.options = UINT(a[2]);
                t.rect = TRect(Integer(a[3]), Integer(a[4]), Integer(a[5]), Integer(a[6]));
            }
            t.text = c.text;
            t.advances = Advances(c);
            sink_.Text(t);
        } else {
            throw EInvalidGraphic(Format("The drawing call %s cannot be written to a Windows metafile", {n}));
        }
    }

    // FillRect has no record of its own: a rectangle with the brush and no outline (which
    // GDI draws one pixel smaller on the right and at the bottom).
    void FillRect(const TRect& r, const GdiObject& brush)
    {
        PenObj none;
        none.style = PS_NULL;
        // The temporary pen and brush get slots of their own, while pen_ and brush_ go on naming
        // the objects to return to.
        int penSlot = NewSlot();
        sink_.CreatePen(penSlot, none);
        int brushSlot = NewSlot();
        Create(brushSlot, brush);
        sink_.Select(penSlot);
        sink_.Select(brushSlot);
        // The extra pixel makes up for the smaller figure: a 10 by 10 area at the origin is passed
        // on as (0, 0, 11, 11).
        sink_.Rectangle(TRect(r.Left, r.Top, r.Right + 1, r.Bottom + 1));
        // Both selections are restored before the slots are freed, because GDI does not delete an
        // object that is still selected.
        RestoreOrStock(pen_, PenObj());
        RestoreOrStock(brush_, BrushObj());
        FreeSlot(penSlot);
        FreeSlot(brushSlot);
    }
    void RestoreOrStock(std::optional<int>& current, const GdiObject& stock)
    {
        // If nothing of this kind was selected so far, a default object is created and becomes the
        // current one. A later Replace deletes it like any other.
        if (!current) {
            current = NewSlot();
            Create(*current, stock);
        }
        sink_.Select(*current);
    }

    // The advance of every character in the current font: the recorded ones, else measured.
    std::vector<Integer> Advances(const DrawCall& c)
    {
        // EmfSink::Text converts with the same code page, so the number of characters agrees
        // there.
        WideString wide = AnsiToWide(c.text, 936);
        std::vector<Integer> out;
        // Recorded advances are used only when there is exactly one per wide character: two
        // double-byte characters are four bytes but need two values. Empty text without values
        // also returns here.
        if (c.values.size() == wide.size()) return c.values;
        // Measures on a memory device context that matches the screen. If the picture has not
        // selected a font yet, the context's default font is used.
        HDC dc = ::CreateCompatibleDC(nullptr);
        HFONT font = nullptr;
        HGDIOBJ old = nullptr;
        if (font_) {
            font = ::CreateFontIndirect(&lastFont_);
            old = ::SelectObject(dc, font);
        }
        // Characters are measured one at a time in their ANSI form, so a double-byte character is
        // passed as two bytes and yields one advance.
        for (char16_t ch : wide) {
            String one = WideToAnsi(WideString(1, ch), 936);
            SIZE size{};
            ::GetTextExtentPoint32(dc, one.data(), Integer(one.size()), &size);
            out.push_back(size.cx);
        }
        // The former font goes back first, since a font that is still selected cannot be deleted.
        if (font) {
            ::SelectObject(dc, old);
            ::DeleteObject(font);
        }
        ::DeleteDC(dc);
        return out;
    }

public:
    // The font last selected, for measuring.
    void NoteFont(const DrawCall& c)
    {
        if (c.name == "SelectFont" && !c.objects.empty() && c.objects[0])
            lastFont_ = static_cast<const FontObj&>(*c.objects[0]).lf;
    }
    void WalkAll(const std::vector<DrawCall>& calls)
    {
        for (const DrawCall& c : calls) {
            // The font has to be noted before the call is played. Advances reads lastFont_ only
            // when font_ is set, and by then a SelectFont has passed through here.
            NoteFont(c);
            Play(c);
        }
    }

private:
    Sink& sink_;
    // An element is true while its slot holds a live object.
    std::vector<bool> used_;
    // Slots of the selected objects, empty until one of that kind has been selected or created as
    // a default.
    std::optional<int> pen_, brush_, font_;
    LOGFONT lastFont_;
};

// ---- enhanced metafile ----

enum : uint32_t {
    // Record types fixed by the EMF format; a player recognises records by these numbers.
    EMR_HEADER = 1, EMR_POLYGON = 3, EMR_EOF = 14, EMR_SETBKMODE = 18, EMR_SETPOLYFILLMODE = 19,
    EMR_SETROP2 = 20, EMR_SETTEXTALIGN = 22, EMR_SETTEXTCOLOR = 24, EMR_SETBKCOLOR = 25,
    EMR_MOVETOEX = 27, EMR_SELECTOBJECT = 37, EMR_CREATEPEN = 38, EMR_CREATEBRUSHINDIRECT = 39,
    EMR_DELETEOBJECT = 40, EMR_RECTANGLE = 43, EMR_LINETO = 54, EMR_EXTTEXTOUTW = 84,
    EMR_POLYLINE16 = 87, EMR_POLYPOLYGON16 = 91, EMR_EXTCREATEFONTINDIRECTW = 82,
};

// Appends records to one buffer, each made of a type, a length in bytes and its data. Header must
// be called first and Finish last, because Finish fills in fields at fixed offsets from the start
// of out.
class EmfSink : public Sink {
public:
    std::vector<Byte> out;
    // Begin counts every record, the header and the end record included, as the header field
    // requires.
    uint32_t records = 0;

    void CreatePen(int slot, const PenObj& p) override
    {
        size_t at = Begin(EMR_CREATEPEN);
        // Handle 0 stands for the metafile itself, so slot 0 is written as handle 1. The other
        // object records shift the slot in the same way.
        Put32(out, uint32_t(slot + 1));
        // The record holds a plain line style; the mask drops the bits for line ends, joins and
        // pen type.
        Put32(out, p.style & PS_STYLE_MASK);
        Put32(out, uint32_t(p.width));
        // The width is stored as a point, and its y part is not used.
        Put32(out, 0);
        Put32(out, p.color);
        End(at);
    }
    void CreateBrush(int slot, const BrushObj& b) override
    {
        size_t at = Begin(EMR_CREATEBRUSHINDIRECT);
        Put32(out, uint32_t(slot + 1));
        // Hatched and null brushes keep their style. Others are written as solid in b.color, since
        // this record has no place for a bitmap pattern.
        Put32(out, b.style == BS_HATCHED || b.style == BS_NULL ? b.style : BS_SOLID);
        Put32(out, b.color);
        Put32(out, uint32_t(b.hatch));
        End(at);
    }
    void CreateFont(int slot, const LOGFONT& f) override
    {
        size_t at = Begin(EMR_EXTCREATEFONTINDIRECTW);
        Put32(out, uint32_t(slot + 1));
        // The wide LOGFONT is written field by field: five 32-bit numbers, eight bytes and 32
        // UTF-16 units, 92 bytes in all.
        for (LONG v : {f.lfHeight, f.lfWidth, f.lfEscapement, f.lfOrientation, f.lfWeight}) Put32(out, uint32_t(v));
        for (BYTE v : {f.lfItalic, f.lfUnderline, f.lfStrikeOut, f.lfCharSet, f.lfOutPrecision, f.lfClipPrecision,
                       f.lfQuality, f.lfPitchAndFamily})
            out.push_back(v);
        WideString face = AnsiToWide(String(f.lfFaceName, strnlen(f.lfFaceName, LF_FACESIZE)), 936);
        // Cuts or zero-fills the name to its fixed length. The last unit is then set to zero, so
        // that a name filling the whole field still ends.
        face.resize(32);
        face[31] = 0;
        for (char16_t ch : face) Put16(out, ch);
        End(at);
    }
    void Select(int slot) override { Handle(EMR_SELECTOBJECT, slot); }
    void Delete(int slot) override { Handle(EMR_DELETEOBJECT, slot); }
    void SetValue(const String& call, UINT value) override
    {
        // The final case stands for SetPolyFillMode, the one name left of those Walker passes. A
        // further state call needs a test here and in WmfSink::SetValue.
        uint32_t type = call == "SetBkMode"      ? EMR_SETBKMODE
                        : call == "SetBkColor"   ? EMR_SETBKCOLOR
                        : call == "SetTextColor" ? EMR_SETTEXTCOLOR
                        : call == "SetROP2"      ? EMR_SETROP2
                        : call == "SetTextAlign" ? EMR_SETTEXTALIGN
                                                 : EMR_SETPOLYFILLMODE;
        size_t at = Begin(type);
        Put32(out, value);
        End(at);
    }
    void Polygons(const std::vector<TPoint>& points, const std::vector<Integer>& counts) override
    {
        // Serves a single polygon too, with a count of 1. The totals come first, then the size of
        // each polygon, then all the points.
        size_t at = Begin(EMR_POLYPOLYGON16);
        PutBounds(points);
        Put32(out, uint32_t(counts.size()));
        Put32(out, uint32_t(points.size()));
        for (Integer n : counts) Put32(out, uint32_t(n));
        PutPoints(points);
        End(at);
    }
    void Polyline(const std::vector<TPoint>& points) override
    {
        size_t at = Begin(EMR_POLYLINE16);
        PutBounds(points);
        Put32(out, uint32_t(points.size()));
        PutPoints(points);
        End(at);
    }
    void MoveTo(Integer x, Integer y) override { Point(EMR_MOVETOEX, x, y); }
    void LineTo(Integer x, Integer y) override { Point(EMR_LINETO, x, y); }
    void Rectangle(const TRect& r) override
    {
        size_t at = Begin(EMR_RECTANGLE);
        // GDI leaves the right and bottom edges out of the figure while the record's box includes
        // them, so (0, 0, 11, 11) is stored as 0, 0, 10, 10.
        PutRect(TRect(r.Left, r.Top, r.Right - 1, r.Bottom - 1));
        End(at);
    }
    void Text(const TextOut& t) override
    {
        WideString wide = AnsiToWide(t.text, 936);
        size_t at = Begin(EMR_EXTTEXTOUTW);
        PutRect(TRect(0, 0, -1, -1));  // bounds not computed
        Put32(out, 1);                 // GM_COMPATIBLE
        Put32(out, 0);                 // x and y scale: unused in the compatible mode
        Put32(out, 0);
        Put32(out, uint32_t(t.x));
        Put32(out, uint32_t(t.y));
        Put32(out, uint32_t(wide.size()));
        // Offsets count from the start of the record: 76 bytes of fixed fields, the text padded to
        // a multiple of four, then the advances. Three characters take 6 bytes, padded to 8, which
        // puts the advances at 84.
        const uint32_t textAt = 76, dxAt = textAt + uint32_t((wide.size() * 2 + 3) & ~size_t(3));
        Put32(out, textAt);
        Put32(out, t.options);
        PutRect(t.rect);
        Put32(out, dxAt);
        for (char16_t ch : wide) Put16(out, ch);
        while ((out.size() - at) % 4) out.push_back(0);
        // The record needs one entry per character, so a short list is filled up with zeros.
        for (size_t i = 0; i < wide.size(); ++i)
            Put32(out, uint32_t(i < t.advances.size() ? t.advances[i] : 0));
        End(at);
    }

    // The description: the creator and the title, each ended by a null character.
    void Header(Integer width, Integer height, const String& createdBy, const String& title)
    {
        WideString desc;
        // With both strings empty there is no description, and its length and offset are written
        // as 0. Otherwise creator A and title B give four units: A, null, B, null.
        if (!createdBy.empty() || !title.empty()) {
            desc = AnsiToWide(createdBy, 936);
            desc.push_back(0);
            desc += AnsiToWide(title, 936);
            desc.push_back(0);
        }
        size_t at = Begin(EMR_HEADER);
        // The first box is in pixels and includes its last row and column, hence the minus one.
        PutRect(TRect(0, 0, width - 1, height - 1));
        // The frame is in hundredths of a millimetre, 2540 to the inch, so 96 pixels give 2540.
        // Int64 keeps the product from overflowing.
        PutRect(TRect(0, 0, Integer(Int64(width) * 2540 / 96), Integer(Int64(height) * 2540 / 96)));
        Put32(out, 0x464D4520);  // " EMF"
        Put32(out, 0x10000);
        Put32(out, 0);           // file size, set at the end
        Put32(out, 0);           // record count, set at the end
        Put16(out, 0);           // handle count, set at the end
        Put16(out, 0);
        Put32(out, uint32_t(desc.size()));
        // The fixed header fields take 108 bytes, and the description follows directly.
        Put32(out, desc.empty() ? 0 : 108);
        Put32(out, 0);           // palette entries
        Put32(out, 1024);        // reference device: 1024 x 768 pixels at 96 per inch
        Put32(out, 768);
        Put32(out, 271);
        Put32(out, 203);
        Put32(out, 0);           // no pixel format
        Put32(out, 0);
        Put32(out, 0);           // not OpenGL
        Put32(out, 270933);      // the reference device in micrometres
        Put32(out, 203200);
        for (char16_t ch : desc) Put16(out, ch);
        while ((out.size() - at) % 4) out.push_back(0);
        End(at);
    }
    void Finish(int slots)
    {
        size_t at = Begin(EMR_EOF);
        // No palette entries, the offset at which they would stand, and the record's own size of
        // 20 repeated as its last field.
        Put32(out, 0);
        Put32(out, 16);
        Put32(out, 20);
        End(at);
        // Done after End, so that size and count include the end record. The offsets are those of
        // the zeros that Header left.
        Set32(out, 48, uint32_t(out.size()));
        Set32(out, 52, records);
        // One more than the slots, since handle 0 counts as well.
        Set16(out, 56, uint32_t(slots + 1));
    }

private:
    // Leaves a zero for the length and returns where the record starts. That position must be
    // given to End, or a reader could not step to the next record.
    size_t Begin(uint32_t type)
    {
        size_t at = out.size();
        Put32(out, type);
        Put32(out, 0);
        ++records;
        return at;
    }
    // The length includes the type and length fields, so a record with a single value is 12 bytes
    // long.
    void End(size_t at) { Set32(out, at + 4, uint32_t(out.size() - at)); }
    void Handle(uint32_t type, int slot)
    {
        size_t at = Begin(type);
        Put32(out, uint32_t(slot + 1));
        End(at);
    }
    void Point(uint32_t type, Integer x, Integer y)
    {
        // These coordinates are stored in 32 bits and therefore need no range check, unlike those
        // in PutPoints.
        size_t at = Begin(type);
        Put32(out, uint32_t(x));
        Put32(out, uint32_t(y));
        End(at);
    }
    void PutRect(const TRect& r)
    {
        for (Integer v : {r.Left, r.Top, r.Right, r.Bottom}) Put32(out, uint32_t(v));
    }
    void PutBounds(const std::vector<TPoint>& points)
    {
        // A right edge before the left one marks an empty box, which is what a call without points
        // gets.
        TRect b(0, 0, -1, -1);
        if (!points.empty()) {
            b = TRect(points[0].X, points[0].Y, points[0].X, points[0].Y);
            for (const TPoint& p : points) {
                b.Left = std::min(b.Left, p.X);
                b.Top = std::min(b.Top, p.Y);
                b.Right = std::max(b.Right, p.X);
                b.Bottom = std::max(b.Bottom, p.Y);
            }
        }
        PutRect(b);
    }
    void PutPoints(const std::vector<TPoint>& points)
    {
        for (const TPoint& p : points) {
            Put16(out, uint16_t(Coord16(p.X)));
            Put16(out, uint16_t(Coord16(p.Y)));
        }
    }
};

// ---- Windows metafile ----

enum : uint32_t {
    META_SETBKCOLOR = 0x0201, META_SETBKMODE = 0x0102, META_SETROP2 = 0x0104, META_SETPOLYFILLMODE = 0x0106,
    META_SETTEXTCOLOR = 0x0209, META_SETTEXTALIGN = 0x012E, META_SETWINDOWORG = 0x020B,
    META_SETWINDOWEXT = 0x020C, META_LINETO = 0x0213, META_MOVETO = 0x0214, META_RECTANGLE = 0x041B,
    META_POLYGON = 0x0324, META_POLYLINE = 0x0325, META_POLYPOLYGON = 0x0538, META_EXTTEXTOUT = 0x0A32,
    META_SELECTOBJECT = 0x012D, META_DELETEOBJECT = 0x01F0, META_CREATEPENINDIRECT = 0x02FA,
    META_CREATEFONTINDIRECT = 0x02FB, META_CREATEBRUSHINDIRECT = 0x02FC,
};

// Builds a 22-byte placeable header, an 18-byte metafile header and the records in one buffer,
// with Header called first and Finish last. Record lengths count 16-bit words, so each record must
// fill an even number of bytes.
class WmfSink : public Sink {
public:
    std::vector<Byte> out;
    // Length in words of the longest record so far, kept by End and stored in the header by
    // Finish.
    uint32_t largest = 0;

    void CreatePen(int, const PenObj& p) override
    {
        // The slot is not written, as a create record carries no index; the numbering rests on the
        // order of creating and deleting.
        size_t at = Begin(META_CREATEPENINDIRECT);
        Put16(out, p.style & PS_STYLE_MASK);
        Put16(out, uint16_t(Coord16(p.width)));
        Put16(out, 0);
        Put32(out, p.color);
        End(at);
    }
    void CreateBrush(int, const BrushObj& b) override
    {
        size_t at = Begin(META_CREATEBRUSHINDIRECT);
        Put16(out, b.style == BS_HATCHED || b.style == BS_NULL ? b.style : BS_SOLID);
        Put32(out, b.color);
        Put16(out, uint32_t(b.hatch));
        End(at);
    }
    void CreateFont(int, const LOGFONT& f) override
    {
        size_t at = Begin(META_CREATEFONTINDIRECT);
        for (LONG v : {f.lfHeight, f.lfWidth, f.lfEscapement, f.lfOrientation, f.lfWeight})
            Put16(out, uint16_t(Coord16(v)));
        for (BYTE v : {f.lfItalic, f.lfUnderline, f.lfStrikeOut, f.lfCharSet, f.lfOutPrecision, f.lfClipPrecision,
                       f.lfQuality, f.lfPitchAndFamily})
            out.push_back(v);
        // Copies at most 31 bytes of the name as they are, adds a null and pads to a whole word. A
        // six-letter name takes 7 bytes and one of padding.
        size_t n = strnlen(f.lfFaceName, LF_FACESIZE - 1);
        out.insert(out.end(), f.lfFaceName, f.lfFaceName + n);
        out.push_back(0);
        if (out.size() % 2) out.push_back(0);
        End(at);
    }
    // The object table hands out the lowest free index, as the writer's slots do.
    void Select(int slot) override { One(META_SELECTOBJECT, uint32_t(slot)); }
    void Delete(int slot) override { One(META_DELETEOBJECT, uint32_t(slot)); }
    void SetValue(const String& call, UINT value) override
    {
        // Colours need 32 bits; the other values go into the single word that One writes.
        if (call == "SetBkColor" || call == "SetTextColor") {
            size_t at = Begin(call == "SetBkColor" ? META_SETBKCOLOR : META_SETTEXTCOLOR);
            Put32(out, value);
            End(at);
            return;
        }
        One(call == "SetBkMode"      ? META_SETBKMODE
            : call == "SetROP2"      ? META_SETROP2
            : call == "SetTextAlign" ? META_SETTEXTALIGN
                                     : META_SETPOLYFILLMODE,
            value);
    }
    void Polygons(const std::vector<TPoint>& points, const std::vector<Integer>& counts) override
    {
        // META_POLYGON holds one point count. Several polygons need the other record, with their
        // number followed by a count for each.
        size_t at = Begin(counts.size() == 1 ? META_POLYGON : META_POLYPOLYGON);
        if (counts.size() == 1) {
            Put16(out, uint32_t(points.size()));
        } else {
            Put16(out, uint32_t(counts.size()));
            for (Integer n : counts) Put16(out, uint32_t(n));
        }
        PutPoints(points);
        End(at);
    }
    void Polyline(const std::vector<TPoint>& points) override
    {
        size_t at = Begin(META_POLYLINE);
        Put16(out, uint32_t(points.size()));
        PutPoints(points);
        End(at);
    }
    // Coordinates of the two-point records come y first.
    void MoveTo(Integer x, Integer y) override { YX(META_MOVETO, x, y); }
    void LineTo(Integer x, Integer y) override { YX(META_LINETO, x, y); }
    void Rectangle(const TRect& r) override
    {
        size_t at = Begin(META_RECTANGLE);
        // Parameters are stored last to first. The right and bottom edges go out unchanged here,
        // unlike in EmfSink.
        for (Integer v : {r.Bottom, r.Right, r.Top, r.Left}) Put16(out, uint16_t(Coord16(v)));
        End(at);
    }
    void Text(const TextOut& t) override
    {
        // The rectangle is present only with one of these options. A player decides by the same
        // flags, so writing it without them would shift the text by eight bytes.
        bool withRect = t.options & (ETO_CLIPPED | ETO_OPAQUE);
        size_t at = Begin(META_EXTTEXTOUT);
        Put16(out, uint16_t(Coord16(t.y)));
        Put16(out, uint16_t(Coord16(t.x)));
        // The length in bytes, not characters, because the text is stored in its ANSI form.
        Put16(out, uint32_t(t.text.size()));
        Put16(out, t.options);
        if (withRect)
            for (Integer v : {t.rect.Left, t.rect.Top, t.rect.Right, t.rect.Bottom}) Put16(out, uint16_t(Coord16(v)));
        out.insert(out.end(), t.text.begin(), t.text.end());
        // The advances start on a word boundary; the filler byte is not part of the stored length.
        if (t.text.size() % 2) out.push_back(0);
        // One advance per byte: a double-byte character's advance goes on its first byte.
        WideString wide = AnsiToWide(t.text, 936);
        size_t ch = 0;
        for (size_t i = 0; i < t.text.size(); ++i) {
            bool lead = IsDBCSLeadByte(Byte(t.text[i])) && i + 1 < t.text.size();
            Put16(out, uint16_t(Coord16(ch < t.advances.size() ? t.advances[ch] : 0)));
            if (lead) {
                // Keeps one entry per byte: with advances {16, 8}, a double-byte character and a
                // single-byte one give 16, 0, 8.
                Put16(out, 0);
                ++i;
            }
            ++ch;
        }
        End(at);
    }

    void Header(Integer width, Integer height)
    {
        // The placeable header: the picture's box at 96 units per inch and its checksum.
        Put32(out, 0x9AC6CDD7);
        Put16(out, 0);
        // The box as left, top, right and bottom. A side above 32767 ends in an exception from
        // Coord16.
        for (Integer v : {0, 0, width, height}) Put16(out, uint16_t(Coord16(v)));
        Put16(out, 96);
        Put32(out, 0);
        uint16_t sum = 0;
        // Combines the ten words in bytes 0 to 19 by exclusive or. It reads from the start of out,
        // so nothing may be written ahead of this header.
        for (size_t i = 0; i < 20; i += 2) sum ^= uint16_t(out[i] | (out[i + 1] << 8));
        Put16(out, sum);
        // The metafile header, its sizes set at the end.
        Put16(out, 1);
        // The length of this header in words, 18 bytes.
        Put16(out, 9);
        Put16(out, 0x0300);
        Put32(out, 0);
        Put16(out, 0);
        Put32(out, 0);
        Put16(out, 0);
        // The window spans the whole picture, which lets a player scale it to the area it draws
        // in.
        size_t at = Begin(META_SETWINDOWORG);
        Put16(out, 0);
        Put16(out, 0);
        End(at);
        at = Begin(META_SETWINDOWEXT);
        Put16(out, uint16_t(Coord16(height)));
        Put16(out, uint16_t(Coord16(width)));
        End(at);
    }
    void Finish(int slots)
    {
        size_t at = Begin(0);
        End(at);
        // The placeable header is not part of the metafile's own size. The offsets below are those
        // of the fields that Header left at zero.
        const size_t base = 22;
        uint32_t words = uint32_t((out.size() - base) / 2);
        Set16(out, base + 6, words & 0xFFFF);
        Set16(out, base + 8, words >> 16);
        // Indexes start at 0 in this format, so the number of slots needs no addition.
        Set16(out, base + 10, uint32_t(slots));
        Set16(out, base + 12, largest & 0xFFFF);
        Set16(out, base + 14, largest >> 16);
    }

private:
    size_t Begin(uint32_t function)
    {
        size_t at = out.size();
        Put32(out, 0);
        Put16(out, function);
        return at;
    }
    void End(size_t at)
    {
        // Counts the three words of the record's head too, so a record with one value is 4 words
        // long.
        uint32_t words = uint32_t((out.size() - at) / 2);
        Set32(out, at, words);
        largest = std::max(largest, words);
    }
    void One(uint32_t function, uint32_t value)
    {
        size_t at = Begin(function);
        Put16(out, value);
        End(at);
    }
    void YX(uint32_t function, Integer x, Integer y)
    {
        size_t at = Begin(function);
        Put16(out, uint16_t(Coord16(y)));
        Put16(out, uint16_t(Coord16(x)));
        End(at);
    }
    void PutPoints(const std::vector<TPoint>& points)
    {
        for (const TPoint& p : points) {
            Put16(out, uint16_t(Coord16(p.X)));
            Put16(out, uint16_t(Coord16(p.Y)));
        }
    }
};

} // namespace

std::vector<Byte> TMetafile::SaveToWindowsBytes() const
{
    // Bytes held in foreign_ are returned unchanged, and the recorded calls are not consulted.
    if (!foreign_.empty())
        return foreign_;
    const std::vector<DrawCall>& calls = Records();
    if (enhanced_) {
        EmfSink sink;
        sink.Header(width_, height_, createdBy_, description_);
        Walker walker(sink);
        walker.WalkAll(calls);
        // Slots gives the final table size only after all calls have been walked.
        sink.Finish(walker.Slots());
        // A member of a local object is not moved out by a plain return, so the move avoids
        // copying the buffer.
        return std::move(sink.out);
    }
    WmfSink sink;
    sink.Header(width_, height_);
    Walker walker(sink);
    walker.WalkAll(calls);
    sink.Finish(walker.Slots());
    return std::move(sink.out);
}

void TMetafile::SaveToWindowsFile(const String& FileName) const
{
    // The bytes are complete before the file is created, so a picture that cannot be written
    // leaves an existing file of that name as it was.
    std::vector<Byte> bytes = SaveToWindowsBytes();
    TFileStream file(FileName, fmCreate);
    file.WriteBuffer(bytes.data(), bytes.size());
}
