// The field data types and the typed values that travel between the database providers,
// the record store and the fields.
#pragma once

#include "platform/core/Currency.h"
#include "platform/core/Types.h"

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

// What a stored value holds. Bytes keep raw binary data in the text member.
enum class DbKind : uint8_t { Null, Bool, Int, Float, Curr, Date, Str, WStr, Bytes };

// One value of a record: Null or a typed scalar, text (CP936 bytes), wide text or bytes.
struct DbValue {
    DbKind kind = DbKind::Null;
    Int64 i = 0;          // Bool (0/1), Int, Curr (scaled by 10000)
    Double f = 0;         // Float, Date
    String s;             // Str, Bytes
    WideString w;         // WStr

    static DbValue Null() { return {}; }
    static DbValue Bool(bool b) { DbValue v; v.kind = DbKind::Bool; v.i = b; return v; }
    static DbValue Int(Int64 n) { DbValue v; v.kind = DbKind::Int; v.i = n; return v; }
    static DbValue Float(Double d) { DbValue v; v.kind = DbKind::Float; v.f = d; return v; }
    static DbValue Curr(Currency c) { DbValue v; v.kind = DbKind::Curr; v.i = c.Scaled(); return v; }
    static DbValue Date(TDateTime d) { DbValue v; v.kind = DbKind::Date; v.f = d; return v; }
    static DbValue Str(String t) { DbValue v; v.kind = DbKind::Str; v.s = std::move(t); return v; }
    static DbValue WStr(WideString t) { DbValue v; v.kind = DbKind::WStr; v.w = std::move(t); return v; }
    static DbValue Bytes(String b) { DbValue v; v.kind = DbKind::Bytes; v.s = std::move(b); return v; }

    bool IsNull() const { return kind == DbKind::Null; }
    friend bool operator==(const DbValue& a, const DbValue& b);
};

using DbRow = std::vector<DbValue>;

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
bool ParseIsoDateTime(const String& s, TDateTime& d);

}  // namespace plat
