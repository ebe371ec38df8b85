/*
 * Holds single database values and converts them between kinds, on top of a per-thread store of
 * small memory blocks. A DbValue keeps short text in its own bytes and longer or wide text in a
 * block that starts with its length. That length and the kind give back the byte count the block
 * was taken with, which GiveRecordMemory needs to file it. DbCoerce maps a field type to a kind
 * through KindOfFieldType and calls the matching DbTo function; text or bytes that cannot be read
 * as the target raise EConvertError through CannotConvert.
 */
#include "platform/data/DataTypes.h"

#include "platform/core/CodePage.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Strings.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

namespace plat {

// ---- record memory ---------------------------------------------------------------------

namespace {

constexpr size_t kGrain = 16;               // block sizes kept: multiples of this
constexpr size_t kClasses = 64;             // up to 1 KiB
// The limit is per thread, 64 MiB, since each thread has its own cache; blocks given back beyond
// it go to the heap.
constexpr size_t kKeptBytes = size_t(64) << 20;

// Has no destructor of its own, so it can still be read at thread exit after the cache is
// destroyed. Values freed that late must not touch Cache() again.
thread_local bool t_cacheGone = false;

// The kept blocks of each size, in arrays rather than linked through the blocks: taking
// one then reads no cold memory to find the next.
struct BlockCache {
    std::vector<void*> lists[kClasses];
    // Sum of the rounded block sizes in all lists, not of the bytes asked for; both sides must
    // count (c + 1) * kGrain or the limit drifts.
    size_t kept = 0;
    ~BlockCache()
    {
        for (std::vector<void*>& list : lists)
            for (void* p : list) ::operator delete(p);
        t_cacheGone = true;
    }
};

BlockCache& Cache()
{
    thread_local BlockCache cache;
    return cache;
}

// Class c holds blocks of (c + 1) * 16 bytes: 1 to 16 bytes give class 0, 17 gives 1, 1024 gives
// 63. 1025 gives 64, which is past the last list. Zero counts as one byte.
size_t SizeClass(size_t bytes)
{
    return (bytes ? bytes - 1 : 0) / kGrain;
}

}  // namespace

// The block must be given back with the same byte count, because no size is stored with it and the
// count alone selects the list.
void* TakeRecordMemory(size_t bytes)
{
    const size_t c = SizeClass(bytes);
    if (c >= kClasses || t_cacheGone) return ::operator new(bytes ? bytes : 1);
    BlockCache& cache = Cache();
    std::vector<void*>& list = cache.lists[c];
    if (!list.empty()) {
        // The block given back last is taken first, as it is the likeliest to be still in the
        // processor's cache.
        void* p = list.back();
        list.pop_back();
        cache.kept -= (c + 1) * kGrain;
        return p;
    }
    // Allocates the full class size, not just the bytes asked for, so the block can later serve a
    // larger request of the same class.
    return ::operator new((c + 1) * kGrain);
}

// The block joins the cache of the calling thread, which need not be the one that took it.
void GiveRecordMemory(void* p, size_t bytes) noexcept
{
    if (!p) return;
    const size_t c = SizeClass(bytes);
    if (c < kClasses && !t_cacheGone) {
        BlockCache& cache = Cache();
        if (cache.kept + (c + 1) * kGrain <= kKeptBytes) {
            // Growing the list can itself run out of memory, and this function may not throw. The
            // count is raised only after the push succeeded; otherwise the block falls through to
            // the heap.
            try {
                cache.lists[c].push_back(p);
                cache.kept += (c + 1) * kGrain;
                return;
            } catch (const std::bad_alloc&) {
                // Not kept then.
            }
        }
    }
    ::operator delete(p);
}

// ---- DbValue ---------------------------------------------------------------------------

namespace {

// A text block: its length in units, then the units.
constexpr size_t kBlockHeader = sizeof(size_t);

// The header counts units, not bytes. With an 8-byte size_t, ten char16_t take 8 + 20 = 28 bytes
// and so come from the 32-byte class. Empty data skips the copy, since its pointer may be null.
void* NewBlock(const void* data, size_t units, size_t unitSize)
{
    void* p = TakeRecordMemory(kBlockHeader + units * unitSize);
    std::memcpy(p, &units, sizeof units);
    if (units) std::memcpy(static_cast<char*>(p) + kBlockHeader, data, units * unitSize);
    return p;
}

size_t BlockUnits(const void* p)
{
    size_t n;
    std::memcpy(&n, p, sizeof n);
    return n;
}

}  // namespace

// len_ is either the inline length or the mark kBlock, in which case bytes_ holds the block's
// address instead of text.
DbValue DbValue::Text(DbKind kind, const char* data, size_t size)
{
    DbValue r;
    r.kind_ = kind;
    if (size <= kInline) {
        if (size) std::memcpy(r.bytes_, data, size);
        r.len_ = uint8_t(size);
    } else {
        void* p = NewBlock(data, size, 1);
        std::memcpy(r.bytes_, &p, sizeof p);
        r.len_ = kBlock;
    }
    return r;
}

// Wide text gets a block even when empty, so WideValue can read the block without looking at len_.
DbValue DbValue::WStr(std::u16string_view t)
{
    DbValue r;
    r.kind_ = DbKind::WStr;
    void* p = NewBlock(t.data(), t.size(), sizeof(char16_t));
    std::memcpy(r.bytes_, &p, sizeof p);
    r.len_ = kBlock;
    return r;
}

// Copies the block too, so each value owns its own and can release it independently.
DbValue::DbValue(const DbValue& o) : len_(o.len_), kind_(o.kind_)
{
    if (len_ == kBlock) {
        const void* src = o.Block();
        const size_t unit = kind_ == DbKind::WStr ? sizeof(char16_t) : 1;
        void* p = NewBlock(static_cast<const char*>(src) + kBlockHeader, BlockUnits(src), unit);
        std::memcpy(bytes_, &p, sizeof p);
    } else {
        std::memcpy(bytes_, o.bytes_, sizeof bytes_);
    }
}

DbValue::DbValue(DbValue&& o) noexcept : len_(o.len_), kind_(o.kind_)
{
    std::memcpy(bytes_, o.bytes_, sizeof bytes_);
    // The source becomes Null and no longer refers to the block; with len_ left at kBlock both
    // values would release it.
    o.len_ = 0;
    o.kind_ = DbKind::Null;
}

DbValue& DbValue::operator=(const DbValue& o)
{
    if (this != &o) {
        // The copy is made before the old content is released, so a failing allocation leaves this
        // value unchanged.
        DbValue copy(o);
        *this = std::move(copy);
    }
    return *this;
}

DbValue& DbValue::operator=(DbValue&& o) noexcept
{
    if (this != &o) {
        // Must come before kind_ is overwritten: Release works out the block's size from the old
        // kind.
        Release();
        std::memcpy(bytes_, o.bytes_, sizeof bytes_);
        len_ = o.len_;
        kind_ = o.kind_;
        o.len_ = 0;
        o.kind_ = DbKind::Null;
    }
    return *this;
}

// Recomputes the byte count NewBlock asked for. It leaves kind_ as it was, so a caller that goes
// on using the value must set the kind as well; a WStr without a block would break WideValue.
void DbValue::Release() noexcept
{
    if (len_ == kBlock) {
        void* p = Block();
        const size_t unit = kind_ == DbKind::WStr ? sizeof(char16_t) : 1;
        GiveRecordMemory(p, kBlockHeader + BlockUnits(p) * unit);
    }
    len_ = 0;
}

// The view points into this value or its block and lasts only until the value is changed, moved or
// destroyed. Kinds other than Str and Bytes give an empty view.
std::string_view DbValue::TextValue() const
{
    if (kind_ != DbKind::Str && kind_ != DbKind::Bytes) return {};
    if (len_ != kBlock) return {bytes_, len_};
    const char* p = static_cast<const char*>(Block());
    return {p + kBlockHeader, BlockUnits(p)};
}

std::u16string_view DbValue::WideValue() const
{
    if (kind_ != DbKind::WStr) return {};
    const char* p = static_cast<const char*>(Block());
    return {reinterpret_cast<const char16_t*>(p + kBlockHeader), BlockUnits(p)};
}

// Kinds must match first, so Int 1 differs from Float 1.0. Null equals Null, unlike in SQL, and
// text is compared exactly, with case.
bool operator==(const DbValue& a, const DbValue& b)
{
    if (a.kind_ != b.kind_) return false;
    switch (a.kind_) {
    case DbKind::Null: return true;
    case DbKind::Bool:
    case DbKind::Int:
    case DbKind::Curr: return a.IntValue() == b.IntValue();
    case DbKind::Float:
    case DbKind::Date: return a.FloatValue() == b.FloatValue();
    case DbKind::Str:
    case DbKind::Bytes: return a.TextValue() == b.TextValue();
    case DbKind::WStr: return a.WideValue() == b.WideValue();
    }
    return false;
}

// Decides how a field's values are stored. ftBCD is kept as scaled currency but ftFMTBcd as
// floating point, and a type not listed here is handled as text.
DbKind KindOfFieldType(TFieldType t)
{
    switch (t) {
    case ftBoolean: return DbKind::Bool;
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint:
        return DbKind::Int;
    case ftFloat: case ftFMTBcd: return DbKind::Float;
    case ftCurrency: case ftBCD: return DbKind::Curr;
    case ftDate: case ftTime: case ftDateTime: case ftTimeStamp: return DbKind::Date;
    case ftWideString: return DbKind::WStr;
    case ftBytes: case ftVarBytes: case ftBlob: case ftGraphic: case ftTypedBinary:
    case ftParadoxOle: case ftDBaseOle: case ftOraBlob:
        return DbKind::Bytes;
    default: return DbKind::Str;   // text, memo, GUID
    }
}

const char* FieldTypeName(TFieldType t)
{
    // Indexed by the enumeration's value, so the names must stay in its order, and the bound below
    // must name the last entry.
    static const char* const names[] = {
        "Unknown", "String", "SmallInt", "Integer", "Word", "Boolean", "Float", "Currency",
        "BCD", "Date", "Time", "DateTime", "Bytes", "VarBytes", "AutoInc", "Blob", "Memo",
        "Graphic", "FmtMemo", "ParadoxOle", "DBaseOle", "TypedBinary", "Cursor", "FixedChar",
        "WideString", "LargeInt", "ADT", "Array", "Reference", "DataSet", "OraBlob", "OraClob",
        "Variant", "Interface", "IDispatch", "Guid", "TimeStamp", "FMTBcd"};
    return t <= ftFMTBcd ? names[t] : "Unknown";
}

namespace {

[[noreturn]] void CannotConvert(const DbValue& v, const char* target)
{
    throw EConvertError(Format("'%s' is not a valid %s", {DbToStr(v), target}));
}

// Meant for the text kinds; a number has an empty TextValue and would come out as an empty string.
String TrimmedText(const DbValue& v)
{
    return Trim(v.Kind() == DbKind::WStr ? WideToAnsi(WideString(v.WideValue())) : String(v.TextValue()));
}

}  // namespace

bool DbToBool(const DbValue& v)
{
    switch (v.Kind()) {
    case DbKind::Null: return false;
    case DbKind::Bool:
    case DbKind::Int:
    case DbKind::Curr: return v.IntValue() != 0;
    case DbKind::Float:
    case DbKind::Date: return v.FloatValue() != 0;
    case DbKind::Str:
    case DbKind::WStr: {
        const String t = TrimmedText(v);
        bool b = false;
        // The short forms are tried only after TryStrToBool has refused the text.
        if (TryStrToBool(t, b)) return b;
        if (SameText(t, "yes") || SameText(t, "T") || SameText(t, "Y")) return true;
        if (SameText(t, "no") || SameText(t, "F") || SameText(t, "N")) return false;
        CannotConvert(v, "Boolean value");
    }
    case DbKind::Bytes: break;
    }
    CannotConvert(v, "Boolean value");
}

// Fractional numbers are rounded rather than cut off, while text has to parse as an integer
// itself. Null counts as 0.
Int64 DbToInt(const DbValue& v)
{
    switch (v.Kind()) {
    case DbKind::Null: return 0;
    case DbKind::Bool: return v.IntValue() ? 1 : 0;
    case DbKind::Int: return v.IntValue();
    case DbKind::Curr: return Round(Currency::FromScaled(v.IntValue()).ToDouble());
    case DbKind::Float:
    case DbKind::Date: return Round(v.FloatValue());
    case DbKind::Str:
    case DbKind::WStr: {
        Int64 n = 0;
        if (TryStrToInt64(TrimmedText(v), n)) return n;
        CannotConvert(v, "integer value");
    }
    case DbKind::Bytes: break;
    }
    CannotConvert(v, "integer value");
}

Double DbToFloat(const DbValue& v)
{
    switch (v.Kind()) {
    case DbKind::Null: return 0;
    case DbKind::Bool: return v.IntValue() ? 1 : 0;
    case DbKind::Int: return Double(v.IntValue());
    case DbKind::Curr: return Currency::FromScaled(v.IntValue()).ToDouble();
    case DbKind::Float:
    case DbKind::Date: return v.FloatValue();
    case DbKind::Str:
    case DbKind::WStr: {
        Extended d = 0;
        if (TryStrToFloat(TrimmedText(v), d)) return d;
        CannotConvert(v, "floating point value");
    }
    case DbKind::Bytes: break;
    }
    CannotConvert(v, "floating point value");
}

Currency DbToCurr(const DbValue& v)
{
    switch (v.Kind()) {
    case DbKind::Curr: return Currency::FromScaled(v.IntValue());
    // Scales the integer directly, avoiding the detour through Double that would lose digits of
    // large amounts.
    case DbKind::Int: return Currency::FromScaled(v.IntValue() * Currency::Scale);
    case DbKind::Str:
    case DbKind::WStr: {
        Currency c;
        if (TryStrToCurr(TrimmedText(v), c)) return c;
        CannotConvert(v, "currency value");
    }
    // Null, Bool, Float, Date and Bytes take this path: Null becomes 0, and Bytes raise from
    // DbToFloat with its wording.
    default: return Currency::FromDouble(DbToFloat(v));
    }
}

TDateTime DbToDate(const DbValue& v)
{
    switch (v.Kind()) {
    case DbKind::Str:
    case DbKind::WStr: {
        const String t = TrimmedText(v);
        TDateTime d = 0;
        // The ISO form is tried first, so such text does not depend on the locale's date order.
        // Other text is left to TryStrToDateTime.
        if (ParseIsoDateTime(t, d) || TryStrToDateTime(t, d)) return d;
        CannotConvert(v, "date and time");
    }
    case DbKind::Bytes: CannotConvert(v, "date and time");
    // Numbers are taken as days, the fraction being the time of day: 1.5 is noon of day 1.
    default: return DbToFloat(v);
    }
}

// Has a result for every kind and must not call CannotConvert, which uses it to build its message.
String DbToStr(const DbValue& v)
{
    switch (v.Kind()) {
    case DbKind::Null: return String();
    case DbKind::Bool: return v.IntValue() ? "True" : "False";
    case DbKind::Int: return IntToStr(v.IntValue());
    case DbKind::Curr: return CurrToStr(Currency::FromScaled(v.IntValue()));
    case DbKind::Float: return FloatToStr(v.FloatValue());
    case DbKind::Date: return DateTimeToStr(v.FloatValue());
    case DbKind::Str:
    case DbKind::Bytes: return String(v.TextValue());
    case DbKind::WStr: return WideToAnsi(WideString(v.WideValue()));
    }
    return String();
}

// Null stays Null for any type. Only the kind is settled, not the type's range: 70000 for
// ftSmallint stays Int 70000, and ftDate keeps a time of day.
DbValue DbCoerce(const DbValue& v, TFieldType t)
{
    if (v.IsNull()) return v;
    switch (KindOfFieldType(t)) {
    case DbKind::Bool: return DbValue::Bool(DbToBool(v));
    case DbKind::Int: return DbValue::Int(DbToInt(v));
    case DbKind::Float: return DbValue::Float(DbToFloat(v));
    case DbKind::Curr: return DbValue::Curr(DbToCurr(v));
    case DbKind::Date: return DbValue::Date(DbToDate(v));
    case DbKind::WStr:
        return v.Kind() == DbKind::WStr ? v : DbValue::WStr(AnsiToWide(DbToStr(v)));
    case DbKind::Bytes:
        if (v.Kind() == DbKind::Bytes) return v;
        if (v.Kind() == DbKind::Str) return DbValue::Bytes(v.TextValue());
        // Other kinds become the bytes of their text, so Int 5 gives the single character 5 rather
        // than a binary integer.
        return DbValue::Bytes(DbToStr(v));
    case DbKind::Str:
    case DbKind::Null: break;
    }
    return v.Kind() == DbKind::Str ? v : DbValue::Str(DbToStr(v));
}

String IsoDateTimeText(TDateTime d, bool withMilliseconds)
{
    Word y, m, dd, h, n, s, ms;
    DecodeDate(d, y, m, dd);
    DecodeTime(d, h, n, s, ms);
    // Large enough for any Word values: seven numbers of up to five digits, six separators and the
    // final zero make 42.
    char buf[64];
    if (withMilliseconds)
        std::snprintf(buf, sizeof buf, "%04u-%02u-%02u %02u:%02u:%02u.%03u", unsigned(y),
                      unsigned(m), unsigned(dd), unsigned(h), unsigned(n), unsigned(s),
                      unsigned(ms));
    else
        std::snprintf(buf, sizeof buf, "%04u-%02u-%02u %02u:%02u:%02u", unsigned(y), unsigned(m),
                      unsigned(dd), unsigned(h), unsigned(n), unsigned(s));
    return buf;
}

// Takes a date alone or with hours and minutes, then optional seconds and fraction. d is written
// only on success, so a caller can try another parser afterwards.
bool ParseIsoDateTime(std::string_view s, TDateTime& d)
{
    size_t p = 0;
    // Needs exactly the given count of digits, and moves p only when all of them are there.
    auto number = [&](size_t digits, int& out) {
        if (p + digits > s.size()) return false;
        out = 0;
        for (size_t k = 0; k < digits; ++k) {
            const char c = s[p + k];
            if (c < '0' || c > '9') return false;
            out = out * 10 + (c - '0');
        }
        p += digits;
        return true;
    };
    auto sep = [&](char c) {
        if (p < s.size() && s[p] == c) { ++p; return true; }
        return false;
    };
    int y, m, dd, h = 0, n = 0, sec = 0, ms = 0;
    if (!number(4, y) || !sep('-') || !number(2, m) || !sep('-') || !number(2, dd)) return false;
    if (p < s.size()) {
        if (s[p] != ' ' && s[p] != 'T') return false;
        ++p;
        if (!number(2, h) || !sep(':') || !number(2, n)) return false;
        if (sep(':')) {
            if (!number(2, sec)) return false;
            if (sep('.')) {
                // Fractions of any length; milliseconds are kept.
                int scale = 100;
                while (p < s.size() && s[p] >= '0' && s[p] <= '9') {
                    // Digits past the third are read but add nothing, as scale has reached 0: .5
                    // gives 500 and .1234 gives 100 + 20 + 3 = 123.
                    ms += (s[p] - '0') * scale;
                    scale /= 10;
                    ++p;
                }
            }
        }
        // Anything left over refuses the text, including a time zone suffix such as Z.
        if (p != s.size()) return false;
    }
    TDateTime date = 0, time = 0;
    if (!TryEncodeDate(Word(y), Word(m), Word(dd), date)) return false;
    if (!TryEncodeTime(Word(h), Word(n), Word(sec), Word(ms), time)) return false;
    // Before day 0 the time is counted away from zero: day -1 at 06:00 is -1 - 0.25 = -1.25, where
    // adding would give -0.75.
    d = date >= 0 ? date + time : date - time;
    return true;
}

}  // namespace plat
