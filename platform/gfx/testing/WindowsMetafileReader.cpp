/*
 * Parses enhanced and placeable Windows metafiles into a list of records and replays those records
 * onto a device context. Parsing decides the format from the header, checks the header's totals
 * against the records found, and keeps a copy of the bytes together with each record's offset and
 * size. Replay then reads the parameters from those bytes, so it needs the result of the parser
 * and not just the file. Both players keep a table of the objects the records create, save the
 * device context first, and restore it before deleting what is left in the table.
 */
#include "platform/gfx/testing/WindowsMetafileReader.h"

#include "platform/core/CodePage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace plat::test {

namespace {

// Little-endian reads at any byte offset. A field that does not fit in the data reads as 0, so
// header checks and record parameters need no range test of their own. It holds a reference, so
// the byte vector must outlive it.
struct Reader {
    const std::vector<Byte>& b;
    uint32_t U16(size_t at) const { return at + 2 <= b.size() ? uint32_t(b[at] | (b[at + 1] << 8)) : 0; }
    // The cast to int16_t carries the sign: 0xFFFE reads as -2, not 65534.
    int32_t S16(size_t at) const { return int16_t(U16(at)); }
    uint32_t U32(size_t at) const { return U16(at) | (U16(at + 2) << 16); }
    int32_t S32(size_t at) const { return int32_t(U32(at)); }
};

constexpr uint32_t kPlaceable = 0x9AC6CDD7;

} // namespace

// Problems are reported as test failures and not thrown. A wrong total is reported and parsing
// goes on; a record with an impossible size ends it, because the next record's position depends on
// that size.
WindowsMetafile ParseWindowsMetafile(const std::vector<Byte>& bytes)
{
    WindowsMetafile f;
    f.bytes = bytes;
    Reader r{f.bytes};
    // An enhanced file opens with a header record of type 1 that has its signature at offset 40. A
    // file under 88 bytes is not taken as one and falls through to the placeable check.
    if (bytes.size() >= 88 && r.U32(0) == 1 && r.U32(40) == 0x464D4520) {
        f.enhanced = true;
        f.bounds = TRect(r.S32(8), r.S32(12), r.S32(16), r.S32(20));
        f.handles = r.U16(56);
        if (r.U32(48) != bytes.size()) ADD_FAILURE() << "EMF header gives " << r.U32(48) << " bytes, file has " << bytes.size();
        // The walk starts at 0 because the header is itself the first record and is included in
        // the header's own record count.
        size_t at = 0;
        while (at + 8 <= bytes.size()) {
            MetafileRecord rec{r.U32(at), at, r.U32(at + 4)};
            // A record holds at least its type and size, 8 bytes, and is a multiple of 4 long. The
            // minimum also keeps the loop moving, since a size of 0 would never advance.
            if (rec.size < 8 || rec.size % 4 || at + rec.size > bytes.size()) {
                ADD_FAILURE() << "EMF record " << rec.type << " at " << at << " has the size " << rec.size;
                return f;
            }
            f.records.push_back(rec);
            at += rec.size;
            if (rec.type == 14) break;
        }
        // Three things must hold: there are records, the last is the end record, and nothing
        // follows it. Bytes after the end record leave the position short of the file size.
        if (f.records.empty() || f.records.back().type != 14 || at != bytes.size())
            ADD_FAILURE() << "EMF does not end with its end record at the end of the file";
        if (r.U32(52) != f.records.size())
            ADD_FAILURE() << "EMF header counts " << r.U32(52) << " records, the file has " << f.records.size();
        return f;
    }
    // 22 bytes of placeable header and 18 of metafile header are the least a file of this kind can
    // have.
    if (bytes.size() < 22 + 18 || r.U32(0) != kPlaceable) {
        ADD_FAILURE() << "neither an enhanced nor a placeable Windows metafile";
        return f;
    }
    uint16_t sum = 0;
    // The checksum is the exclusive or of the ten 16-bit words before it, bytes 0 to 19.
    for (size_t i = 0; i < 20; i += 2) sum ^= uint16_t(r.U16(i));
    if (sum != r.U16(20)) ADD_FAILURE() << "placeable header checksum is wrong";
    f.bounds = TRect(r.S16(6), r.S16(8), r.S16(10), r.S16(12));
    const size_t base = 22;
    if (r.U16(base) != 1 || r.U16(base + 2) != 9) ADD_FAILURE() << "WMF header type or size is wrong";
    // PlayWmf makes its object table exactly this large.
    f.handles = r.U16(base + 10);
    uint32_t words = r.U32(base + 6), largest = r.U32(base + 12), seenLargest = 0;
    // Sizes here count 16-bit words and leave out the placeable header: a file of 122 bytes has to
    // state 50.
    if (size_t(words) * 2 != bytes.size() - base) ADD_FAILURE() << "WMF header gives " << words << " words";
    size_t at = base + 18;
    while (at + 6 <= bytes.size()) {
        // Unlike in an enhanced file the size comes first, in words, and the type follows it. A
        // size of 7 words makes a record of 14 bytes.
        MetafileRecord rec{r.U16(at + 4), at, size_t(r.U32(at)) * 2};
        if (rec.size < 6 || at + rec.size > bytes.size()) {
            ADD_FAILURE() << "WMF record " << rec.type << " at " << at << " has the size " << rec.size;
            return f;
        }
        // Kept in words, the unit of the header field it is compared with.
        seenLargest = std::max(seenLargest, r.U32(at));
        f.records.push_back(rec);
        at += rec.size;
        if (rec.type == 0) break;
    }
    if (f.records.empty() || f.records.back().type != 0 || at != bytes.size())
        ADD_FAILURE() << "WMF does not end with its end record at the end of the file";
    if (seenLargest != largest) ADD_FAILURE() << "WMF header's largest record " << largest << " is not " << seenLargest;
    return f;
}

namespace {

// Objects are kept under the handle number each creation record names. Using a number that was
// never created, or was already deleted, makes table.at throw.
void PlayEmf(const WindowsMetafile& f, HDC dc)
{
    int saved = ::SaveDC(dc);
    Reader r{f.bytes};
    std::map<uint32_t, HGDIOBJ> table;
    auto points16 = [&](size_t at, size_t n) {
        std::vector<TPoint> p;
        for (size_t i = 0; i < n; ++i) p.emplace_back(r.S16(at + 4 * i), r.S16(at + 4 * i + 2));
        return p;
    };
    for (const MetafileRecord& rec : f.records) {
        // Parameters start after the 8 bytes of type and size.
        size_t a = rec.offset + 8;
        switch (rec.type) {
        case 1: case 14: break;
        case 38: {  // EMR_CREATEPEN
            // The width is stored as a point; its y part at a + 12 is skipped, so the colour is at
            // a + 16.
            table[r.U32(a)] = ::CreatePen(Integer(r.U32(a + 4)), r.S32(a + 8), r.U32(a + 16));
            break;
        }
        case 39: {  // EMR_CREATEBRUSHINDIRECT
            LOGBRUSH lb;
            lb.lbStyle = r.U32(a + 4);
            lb.lbColor = r.U32(a + 8);
            lb.lbHatch = r.U32(a + 12);
            table[r.U32(a)] = ::CreateBrushIndirect(&lb);
            break;
        }
        case 82: {  // EMR_EXTCREATEFONTINDIRECTW
            LOGFONT lf;
            lf.lfHeight = r.S32(a + 4);
            lf.lfWidth = r.S32(a + 8);
            lf.lfEscapement = r.S32(a + 12);
            lf.lfOrientation = r.S32(a + 16);
            lf.lfWeight = r.S32(a + 20);
            // Copies the eight one-byte fields from lfItalic to the pitch and family in one go,
            // which relies on LOGFONT having them in that order without gaps.
            std::memcpy(&lf.lfItalic, &f.bytes[a + 24], 8);
            WideString face;
            // The face name is a fixed field of 32 UTF-16 units and has no terminator if it fills
            // them all.
            for (size_t i = 0; i < 32 && r.U16(a + 32 + 2 * i); ++i) face.push_back(char16_t(r.U16(a + 32 + 2 * i)));
            String ansi = WideToAnsi(face, 936);
            std::strncpy(lf.lfFaceName, ansi.c_str(), LF_FACESIZE - 1);
            table[r.U32(a)] = ::CreateFontIndirect(&lf);
            break;
        }
        case 37: {  // EMR_SELECTOBJECT
            // The high bit marks a stock object, which is not in the table: 0x80000005 selects
            // stock object 5.
            uint32_t h = r.U32(a);
            ::SelectObject(dc, h & 0x80000000 ? ::GetStockObject(Integer(h & 0x7FFFFFFF)) : table.at(h));
            break;
        }
        // The entry must go along with the object, or the cleanup at the end would delete it a
        // second time.
        case 40: ::DeleteObject(table.at(r.U32(a))); table.erase(r.U32(a)); break;
        case 18: ::SetBkMode(dc, Integer(r.U32(a))); break;
        case 19: ::SetPolyFillMode(dc, Integer(r.U32(a))); break;
        case 20: ::SetROP2(dc, Integer(r.U32(a))); break;
        case 22: ::SetTextAlign(dc, r.U32(a)); break;
        case 24: ::SetTextColor(dc, r.U32(a)); break;
        case 25: ::SetBkColor(dc, r.U32(a)); break;
        case 27: ::MoveToEx(dc, r.S32(a), r.S32(a + 4), nullptr); break;
        case 54: ::LineTo(dc, r.S32(a), r.S32(a + 4)); break;
        // The record's right and bottom edges are inclusive while Rectangle's are exclusive, hence
        // the 1: a stored (0, 0, 9, 4) is drawn as (0, 0, 10, 5).
        case 43: ::Rectangle(dc, r.S32(a), r.S32(a + 4), r.S32(a + 8) + 1, r.S32(a + 12) + 1); break;
        case 87: {  // EMR_POLYLINE16
            auto p = points16(a + 20, r.U32(a + 16));
            ::Polyline(dc, p.data(), Integer(p.size()));
            break;
        }
        case 91: {  // EMR_POLYPOLYGON16
            uint32_t polys = r.U32(a + 16), total = r.U32(a + 20);
            std::vector<Integer> counts;
            for (uint32_t i = 0; i < polys; ++i) counts.push_back(Integer(r.U32(a + 24 + 4 * i)));
            // The points of all polygons follow the counts in one run. Two polygons of 3 and 4
            // points have counts at a + 24 and a + 28 and their 7 points from a + 32.
            auto p = points16(a + 24 + 4 * polys, total);
            ::PolyPolygon(dc, p.data(), counts.data(), Integer(counts.size()));
            break;
        }
        case 84: {  // EMR_EXTTEXTOUTW
            size_t t = a + 28;  // the text record after bounds, mode and scales
            Integer x = r.S32(t), y = r.S32(t + 4);
            uint32_t n = r.U32(t + 8), offString = r.U32(t + 12), options = r.U32(t + 16);
            TRect rc(r.S32(t + 20), r.S32(t + 24), r.S32(t + 28), r.S32(t + 32));
            uint32_t offDx = r.U32(t + 36);
            WideString text;
            std::vector<Integer> dx;
            for (uint32_t i = 0; i < n; ++i) {
                // The offsets of the string and the spacing are counted from the start of the
                // record, not from its parameters.
                text.push_back(char16_t(r.U16(rec.offset + offString + 2 * i)));
                dx.push_back(r.S32(rec.offset + offDx + 4 * i));
            }
            ::ExtTextOutW(dc, x, y, options, (options & (ETO_CLIPPED | ETO_OPAQUE)) ? &rc : nullptr, text.data(), n,
                          dx.data());
            break;
        }
        default: ADD_FAILURE() << "EMF record " << rec.type << " is not replayed"; break;
        }
    }
    ::RestoreDC(dc, saved);
    // Runs after the device context is restored, so none of these objects is still selected by the
    // replay when it is deleted.
    for (auto& [h, obj] : table) ::DeleteObject(obj);
}

// Creation records carry no handle here: an object's number is the slot it lands in, so the table
// has to be filled just as Windows fills it. Points and most coordinates are 16-bit, and the
// parameters start 6 bytes into the record.
void PlayWmf(const WindowsMetafile& f, HDC dc)
{
    int saved = ::SaveDC(dc);
    Reader r{f.bytes};
    std::vector<HGDIOBJ> table(f.handles, nullptr);
    auto store = [&](HGDIOBJ obj) {
        // The lowest free slot is taken. With slots 0 to 2 in use, deleting 1 makes the next
        // object number 1 again, which later select records count on.
        for (auto& slot : table)
            if (!slot) {
                slot = obj;
                return;
            }
        // No slot owns the object in this case, so it is deleted at once.
        ADD_FAILURE() << "WMF creates more objects than its header declares";
        ::DeleteObject(obj);
    };
    auto points = [&](size_t at, size_t n) {
        std::vector<TPoint> p;
        for (size_t i = 0; i < n; ++i) p.emplace_back(r.S16(at + 4 * i), r.S16(at + 4 * i + 2));
        return p;
    };
    for (const MetafileRecord& rec : f.records) {
        size_t a = rec.offset + 6;
        switch (rec.type) {
        case 0: case 0x020B: case 0x020C: break;  // end, window origin and extent (identity here)
        case 0x02FA: store(::CreatePen(Integer(r.U16(a)), r.S16(a + 2), r.U32(a + 6))); break;
        case 0x02FC: {
            LOGBRUSH lb;
            lb.lbStyle = r.U16(a);
            lb.lbColor = r.U32(a + 2);
            lb.lbHatch = r.U16(a + 6);
            store(::CreateBrushIndirect(&lb));
            break;
        }
        case 0x02FB: {
            LOGFONT lf;
            lf.lfHeight = r.S16(a);
            lf.lfWidth = r.S16(a + 2);
            lf.lfEscapement = r.S16(a + 4);
            lf.lfOrientation = r.S16(a + 6);
            lf.lfWeight = r.S16(a + 8);
            std::memcpy(&lf.lfItalic, &f.bytes[a + 10], 8);
            std::strncpy(lf.lfFaceName, reinterpret_cast<const char*>(&f.bytes[a + 18]), LF_FACESIZE - 1);
            store(::CreateFontIndirect(&lf));
            break;
        }
        case 0x012D: ::SelectObject(dc, table.at(r.U16(a))); break;
        // Emptying the slot makes it free for the next creation and keeps the final cleanup from
        // deleting the object again.
        case 0x01F0: ::DeleteObject(table.at(r.U16(a))); table.at(r.U16(a)) = nullptr; break;
        case 0x0102: ::SetBkMode(dc, Integer(r.U16(a))); break;
        case 0x0104: ::SetROP2(dc, Integer(r.U16(a))); break;
        case 0x0106: ::SetPolyFillMode(dc, Integer(r.U16(a))); break;
        case 0x012E: ::SetTextAlign(dc, r.U16(a)); break;
        case 0x0209: ::SetTextColor(dc, r.U32(a)); break;
        case 0x0201: ::SetBkColor(dc, r.U32(a)); break;
        // Parameters are stored in reverse order of the call, so y comes before x.
        case 0x0214: ::MoveToEx(dc, r.S16(a + 2), r.S16(a), nullptr); break;
        case 0x0213: ::LineTo(dc, r.S16(a + 2), r.S16(a)); break;
        // Stored as bottom, right, top, left. The edges are already exclusive, so nothing is added
        // as it is for enhanced files.
        case 0x041B: ::Rectangle(dc, r.S16(a + 6), r.S16(a + 4), r.S16(a + 2), r.S16(a)); break;
        case 0x0325: {
            auto p = points(a + 2, r.U16(a));
            ::Polyline(dc, p.data(), Integer(p.size()));
            break;
        }
        case 0x0324: {
            auto p = points(a + 2, r.U16(a));
            ::Polygon(dc, p.data(), Integer(p.size()));
            break;
        }
        case 0x0538: {
            uint32_t polys = r.U16(a), total = 0;
            std::vector<Integer> counts;
            for (uint32_t i = 0; i < polys; ++i) {
                counts.push_back(Integer(r.U16(a + 2 + 2 * i)));
                // The record does not store the total number of points, so it is summed from the
                // counts.
                total += r.U16(a + 2 + 2 * i);
            }
            auto p = points(a + 2 + 2 * polys, total);
            ::PolyPolygon(dc, p.data(), counts.data(), Integer(counts.size()));
            break;
        }
        case 0x0A32: {
            Integer y = r.S16(a), x = r.S16(a + 2);
            uint32_t n = r.U16(a + 4), options = r.U16(a + 6);
            size_t t = a + 8;
            TRect rc;
            // The rectangle is present only when one of these options is set; without it the text
            // starts 8 bytes earlier.
            if (options & (ETO_CLIPPED | ETO_OPAQUE)) {
                rc = TRect(r.S16(t), r.S16(t + 2), r.S16(t + 4), r.S16(t + 6));
                t += 8;
            }
            String text(reinterpret_cast<const char*>(&f.bytes[t]), n);
            // Text is padded to a whole word before the spacing values: 5 characters take 6 bytes,
            // 4 take 4.
            t += (n + 1) & ~1u;
            std::vector<Integer> dx;
            for (uint32_t i = 0; i < n; ++i) dx.push_back(r.S16(t + 2 * i));
            ::ExtTextOut(dc, x, y, options, (options & (ETO_CLIPPED | ETO_OPAQUE)) ? &rc : nullptr, text.data(), n,
                         dx.data());
            break;
        }
        default: ADD_FAILURE() << "WMF record " << rec.type << " is not replayed"; break;
        }
    }
    ::RestoreDC(dc, saved);
    for (HGDIOBJ obj : table)
        if (obj) ::DeleteObject(obj);
}

} // namespace

// A file the parser refused as neither kind has no records, so replaying it draws nothing.
void PlayWindowsMetafile(const WindowsMetafile& file, HDC dc)
{
    if (file.enhanced) PlayEmf(file, dc);
    else PlayWmf(file, dc);
}

} // namespace plat::test
