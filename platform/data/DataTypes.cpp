#include "platform/data/DataTypes.h"

#include "platform/core/CodePage.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Strings.h"

#include <cmath>
#include <cstdio>

namespace plat {

bool operator==(const DbValue& a, const DbValue& b)
{
    if (a.kind != b.kind) return false;
    switch (a.kind) {
    case DbKind::Null: return true;
    case DbKind::Bool:
    case DbKind::Int:
    case DbKind::Curr: return a.i == b.i;
    case DbKind::Float:
    case DbKind::Date: return a.f == b.f;
    case DbKind::Str:
    case DbKind::Bytes: return a.s == b.s;
    case DbKind::WStr: return a.w == b.w;
    }
    return false;
}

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

String TrimmedText(const DbValue& v)
{
    return Trim(v.kind == DbKind::WStr ? WideToAnsi(v.w) : v.s);
}

}  // namespace

bool DbToBool(const DbValue& v)
{
    switch (v.kind) {
    case DbKind::Null: return false;
    case DbKind::Bool:
    case DbKind::Int:
    case DbKind::Curr: return v.i != 0;
    case DbKind::Float:
    case DbKind::Date: return v.f != 0;
    case DbKind::Str:
    case DbKind::WStr: {
        const String t = TrimmedText(v);
        bool b = false;
        if (TryStrToBool(t, b)) return b;
        if (SameText(t, "yes") || SameText(t, "T") || SameText(t, "Y")) return true;
        if (SameText(t, "no") || SameText(t, "F") || SameText(t, "N")) return false;
        CannotConvert(v, "Boolean value");
    }
    case DbKind::Bytes: break;
    }
    CannotConvert(v, "Boolean value");
}

Int64 DbToInt(const DbValue& v)
{
    switch (v.kind) {
    case DbKind::Null: return 0;
    case DbKind::Bool: return v.i ? 1 : 0;
    case DbKind::Int: return v.i;
    case DbKind::Curr: return Round(Currency::FromScaled(v.i).ToDouble());
    case DbKind::Float:
    case DbKind::Date: return Round(v.f);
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
    switch (v.kind) {
    case DbKind::Null: return 0;
    case DbKind::Bool: return v.i ? 1 : 0;
    case DbKind::Int: return Double(v.i);
    case DbKind::Curr: return Currency::FromScaled(v.i).ToDouble();
    case DbKind::Float:
    case DbKind::Date: return v.f;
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
    switch (v.kind) {
    case DbKind::Curr: return Currency::FromScaled(v.i);
    case DbKind::Int: return Currency::FromScaled(v.i * Currency::Scale);
    case DbKind::Str:
    case DbKind::WStr: {
        Currency c;
        if (TryStrToCurr(TrimmedText(v), c)) return c;
        CannotConvert(v, "currency value");
    }
    default: return Currency::FromDouble(DbToFloat(v));
    }
}

TDateTime DbToDate(const DbValue& v)
{
    switch (v.kind) {
    case DbKind::Str:
    case DbKind::WStr: {
        const String t = TrimmedText(v);
        TDateTime d = 0;
        if (ParseIsoDateTime(t, d) || TryStrToDateTime(t, d)) return d;
        CannotConvert(v, "date and time");
    }
    case DbKind::Bytes: CannotConvert(v, "date and time");
    default: return DbToFloat(v);
    }
}

String DbToStr(const DbValue& v)
{
    switch (v.kind) {
    case DbKind::Null: return String();
    case DbKind::Bool: return v.i ? "True" : "False";
    case DbKind::Int: return IntToStr(v.i);
    case DbKind::Curr: return CurrToStr(Currency::FromScaled(v.i));
    case DbKind::Float: return FloatToStr(v.f);
    case DbKind::Date: return DateTimeToStr(v.f);
    case DbKind::Str:
    case DbKind::Bytes: return v.s;
    case DbKind::WStr: return WideToAnsi(v.w);
    }
    return String();
}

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
        return v.kind == DbKind::WStr ? v : DbValue::WStr(AnsiToWide(DbToStr(v)));
    case DbKind::Bytes:
        return DbValue::Bytes(v.kind == DbKind::Bytes || v.kind == DbKind::Str ? v.s : DbToStr(v));
    case DbKind::Str:
    case DbKind::Null: break;
    }
    return v.kind == DbKind::Str ? v : DbValue::Str(DbToStr(v));
}

String IsoDateTimeText(TDateTime d, bool withMilliseconds)
{
    Word y, m, dd, h, n, s, ms;
    DecodeDate(d, y, m, dd);
    DecodeTime(d, h, n, s, ms);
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

bool ParseIsoDateTime(const String& s, TDateTime& d)
{
    size_t p = 0;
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
                    ms += (s[p] - '0') * scale;
                    scale /= 10;
                    ++p;
                }
            }
        }
        if (p != s.size()) return false;
    }
    TDateTime date = 0, time = 0;
    if (!TryEncodeDate(Word(y), Word(m), Word(dd), date)) return false;
    if (!TryEncodeTime(Word(h), Word(n), Word(sec), Word(ms), time)) return false;
    d = date >= 0 ? date + time : date - time;
    return true;
}

}  // namespace plat
