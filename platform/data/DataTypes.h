// The field data types and the typed values that travel between the database providers,
// the record store and the fields.
#pragma once

#include "platform/core/Currency.h"
#include "platform/core/Types.h"

#include <cstring>
#include <string_view>
#include <vector>

// The framework's field data types, in its numbering.
enum TFieldType : uint8_t {
    ftUnknown, ftString, ftSmallint, ftInteger, ftWord, ftBoolean, ftFloat, ftCurrency,
    ftBCD, ftDate, ftTime, ftDateTime, ftBytes, ftVarBytes, ftAutoInc, ftBlob, ftMemo,
    ftGraphic, ftFmtMemo, ftParadoxOle, ftDBaseOle, ftTypedBinary, ftCursor, ftFixedChar,
    ftWideString, ftLargeint, ftADT, ftArray, ftReference, ftDataSet, ftOraBlob, ftOraClob,
    ftVariant, ftInterface, ftIDispatch, ftGuid, ftTimeStamp, ftFMTBcd
};

namespace plat {

// The memory of records and of their long texts. Freed blocks are kept (up to a limit,
// per thread) for the next blocks of their size: a result read again reuses memory
// already in use instead of asking the system for fresh pages, and freeing a result
// costs little per block.
void* TakeRecordMemory(size_t bytes);
void GiveRecordMemory(void* p, size_t bytes) noexcept;

template <class T>
struct RecordAllocator {
    using value_type = T;
    RecordAllocator() = default;
    template <class U>
    RecordAllocator(const RecordAllocator<U>&) {}
    T* allocate(size_t n) { return static_cast<T*>(TakeRecordMemory(n * sizeof(T))); }
    void deallocate(T* p, size_t n) noexcept { GiveRecordMemory(p, n * sizeof(T)); }
    friend bool operator==(const RecordAllocator&, const RecordAllocator&) { return true; }
};

// What a stored value holds. Bytes keep raw binary data as a text of bytes.
enum class DbKind : uint8_t { Null, Bool, Int, Float, Curr, Date, Str, WStr, Bytes };

// One value of a record: Null, a typed scalar, text (CP936 bytes), wide text or bytes.
// It holds only the representation of its kind, in 16 bytes: scalars and texts of up to
// 14 bytes in place, longer texts (and wide texts) in one block of their own.
class DbValue {
public:
    constexpr DbValue() noexcept : bytes_{}, len_(0), kind_(DbKind::Null) {}
    DbValue(const DbValue& o);
    DbValue(DbValue&& o) noexcept;
    DbValue& operator=(const DbValue& o);
    DbValue& operator=(DbValue&& o) noexcept;
    ~DbValue() { Release(); }

    static DbValue Null() { return {}; }
    static DbValue Bool(bool b) { return Scalar(DbKind::Bool, Int64(b ? 1 : 0)); }
    static DbValue Int(Int64 n) { return Scalar(DbKind::Int, n); }
    static DbValue Float(Double d) { return Scalar(DbKind::Float, d); }
    static DbValue Curr(Currency c) { return Scalar(DbKind::Curr, c.Scaled()); }
    static DbValue Date(TDateTime d) { return Scalar(DbKind::Date, d); }
    static DbValue Str(std::string_view t) { return Text(DbKind::Str, t.data(), t.size()); }
    static DbValue WStr(std::u16string_view t);
    static DbValue Bytes(std::string_view b) { return Text(DbKind::Bytes, b.data(), b.size()); }

    DbKind Kind() const { return kind_; }
    bool IsNull() const { return kind_ == DbKind::Null; }
    // Bool (0/1), Int and Curr (scaled by 10000).
    Int64 IntValue() const { Int64 v; std::memcpy(&v, bytes_, sizeof v); return v; }
    // Float and Date.
    Double FloatValue() const { Double v; std::memcpy(&v, bytes_, sizeof v); return v; }
    // The bytes of Str and Bytes.
    std::string_view TextValue() const;
    // The characters of WStr.
    std::u16string_view WideValue() const;

    friend bool operator==(const DbValue& a, const DbValue& b);

private:
    static constexpr uint8_t kInline = 14;   // text bytes held in place
    static constexpr uint8_t kBlock = 0xFF;  // len_ of a text kept in a block
    template <class T>
    static DbValue Scalar(DbKind kind, T v)
    {
        DbValue r;
        r.kind_ = kind;
        std::memcpy(r.bytes_, &v, sizeof v);
        return r;
    }
    static DbValue Text(DbKind kind, const char* data, size_t size);
    void* Block() const { void* p; std::memcpy(&p, bytes_, sizeof p); return p; }
    void Release() noexcept;

    alignas(8) char bytes_[kInline];   // the scalar, the text in place, or the block
    uint8_t len_;                      // length of a text in place, or kBlock
    DbKind kind_;
};

using DbRow = std::vector<DbValue, RecordAllocator<DbValue>>;

// A column of a result or of a persisted record set.
struct DbColumn {
    String name;
    TFieldType type = ftUnknown;
    Integer size = 0;          // characters of text, bytes of fixed binary
    Integer precision = 0;
    Integer scale = 0;
    bool required = false;     // not nullable
    bool readOnly = false;
    bool autoInc = false;
    bool fixed = false;        // fixed-length text or binary
    bool key = false;          // part of the base table's primary key
    String baseTable;          // where an updatable column comes from (empty: nowhere)
    String baseColumn;
};

// The kind a column of that type stores.
DbKind KindOfFieldType(TFieldType t);
// The readable name ("String", "Integer", ...) used in messages.
const char* FieldTypeName(TFieldType t);

// Strict conversions used by the providers and the field classes; a value that cannot be
// converted raises EConvertError naming the value.
bool DbToBool(const DbValue& v);
Int64 DbToInt(const DbValue& v);
Double DbToFloat(const DbValue& v);
Currency DbToCurr(const DbValue& v);
TDateTime DbToDate(const DbValue& v);
// Text in CP936; numbers plain with '.', dates in the short date-time form.
String DbToStr(const DbValue& v);
// Converts to the kind a column of type t stores (Null stays Null).
DbValue DbCoerce(const DbValue& v, TFieldType t);

// Fixed "yyyy-mm-dd hh:nn:ss[.zzz]" text of the databases; the time is left out when zero
// only if dateOnly is set.
String IsoDateTimeText(TDateTime d, bool withMilliseconds = false);
// Reads "yyyy-mm-dd", "yyyy-mm-dd hh:nn[:ss[.fff]]" or with a 'T' separator; false when
// the text is not such a date.
bool ParseIsoDateTime(std::string_view s, TDateTime& d);

}  // namespace plat
