// Variant: the dynamically typed value of the grids, the data access, the script
// engines and the report engines, with the framework's kinds, type codes, casts and
// operators.
//
// Operators pick a handler from the classes of their two operands (integer, floating,
// currency, string, Boolean, date, 64-bit, Null); see Variant.cpp for the table. An
// unassigned (Empty) operand makes every operator and comparison raise
// EVariantInvalidOpError; Null propagates through arithmetic and orders below every
// other value.
#pragma once

#include "platform/core/Currency.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Types.h"

#include <initializer_list>
#include <memory>
#include <type_traits>
#include <variant>
#include <vector>

class TObject;

using TVarType = Word;

enum : TVarType {
    varEmpty = 0x0000,
    varNull = 0x0001,
    varSmallint = 0x0002,
    varInteger = 0x0003,
    varSingle = 0x0004,
    varDouble = 0x0005,
    varCurrency = 0x0006,
    varDate = 0x0007,
    varOleStr = 0x0008,
    varDispatch = 0x0009,
    varError = 0x000A,
    varBoolean = 0x000B,
    varVariant = 0x000C,
    varUnknown = 0x000D,
    varShortInt = 0x0010,
    varByte = 0x0011,
    varWord = 0x0012,
    varLongWord = 0x0013,
    varInt64 = 0x0014,
    varString = 0x0100,
    varFirstCustom = 0x010F,   // custom kinds get codes from here on
    varTypeMask = 0x0FFF,
    varArray = 0x2000,
};

// The framework's Variant error classes, all of them EVariantError.
TALO_EXCEPTION(EVariantInvalidOpError, EVariantError, "Invalid variant operation");
TALO_EXCEPTION(EVariantTypeCastError, EVariantError, "Invalid variant type conversion");
TALO_EXCEPTION(EVariantOverflowError, EVariantError, "Arithmetic overflow error");
TALO_EXCEPTION(EVariantBadVarTypeError, EVariantError, "Invalid variant type");
TALO_EXCEPTION(EVariantBadIndexError, EVariantError, "Variant or safe array index out of bounds");
TALO_EXCEPTION(EVariantArrayCreateError, EVariantError, "Error creating variant or safe array");
TALO_EXCEPTION(EVariantNotAnArrayError, EVariantError, "Variant is not an array");

// The operations a custom kind is asked to perform.
enum TVarOp : uint8_t {
    opAdd, opSubtract, opMultiply, opDivide, opIntDivide, opModulus,
    opShiftLeft, opShiftRight, opAnd, opOr, opXor, opNegate, opNot,
};

enum TVariantRelationship : uint8_t { vrEqual, vrLessThan, vrGreaterThan, vrNotEqual };

// What a custom kind keeps inside a Variant.
class TCustomVarData {
public:
    virtual ~TCustomVarData() = default;
};

namespace plat {
struct VarArrayData;
struct VariantAccess;
}

class Variant {
public:
    Variant() = default;
    Variant(bool v) : vt_(varBoolean) { num_.b = v; }
    Variant(char c) : vt_(varString), ref_(String(1, c)) {}   // a one-character text
    Variant(char16_t c) : vt_(varOleStr), ref_(WideString(1, c)) {}
    template <class T>
        requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> &&
                 !std::is_same_v<T, char16_t>)
    Variant(T v) { SetIntegral(v); }
    Variant(float v) : vt_(varSingle) { num_.s = v; }
    Variant(double v) : vt_(varDouble) { num_.d = v; }
    Variant(long double v) : vt_(varDouble) { num_.d = Double(v); }
    Variant(const char* s) : vt_(varString), ref_(String(s ? s : "")) {}
    Variant(const String& s) : vt_(varString), ref_(s) {}
    Variant(String&& s) : vt_(varString), ref_(std::move(s)) {}
    Variant(const char16_t* s) : vt_(varOleStr), ref_(WideString(s ? s : u"")) {}
    Variant(const WideString& s) : vt_(varOleStr), ref_(s) {}
    Variant(Currency c) : vt_(varCurrency) { num_.i = c.Scaled(); }

    // Values whose payload is their number (integers, floating values, Booleans, dates,
    // Empty, Null) are copied, moved and dropped inline; texts, arrays and custom kinds
    // through the full routines.
    Variant(const Variant& o) : vt_(o.vt_), num_(o.num_)
    {
        if (!o.Plain())
            CopyPayload(o);
    }
    Variant(Variant&& o) noexcept : vt_(o.vt_), num_(o.num_)
    {
        if (o.ref_.index() != 0)
            TakePayload(o);
        o.vt_ = varEmpty;
    }
    Variant& operator=(const Variant& o)
    {
        if (!Plain() || !o.Plain())
            return AssignPayload(o);
        vt_ = o.vt_;
        num_ = o.num_;
        return *this;
    }
    Variant& operator=(Variant&& o) noexcept
    {
        if (!Plain() || !o.Plain())
            return MovePayload(std::move(o));
        if (this != &o) {
            vt_ = o.vt_;
            num_ = o.num_;
            o.vt_ = varEmpty;
        }
        return *this;
    }
    ~Variant()
    {
        if (!Plain())
            ClearPayload();
    }

    // The type code: a kind, or varArray | element kind.
    TVarType Type() const { return vt_; }
    void Clear()
    {
        if (!Plain())
            ClearPayload();
        vt_ = varEmpty;
        num_.i = 0;
    }

    // Casts with the framework's rules: Empty gives 0 / '' / False; Null raises
    // EVariantTypeCastError; True is -1; floating values round half to even; values out
    // of the target's range raise EVariantOverflowError; texts that are no number raise
    // EVariantTypeCastError.
    Integer AsInteger() const { return vt_ == varInteger ? Integer(num_.i) : ConvertToInteger(); }
    Int64 AsInt64() const;
    Double AsDouble() const;
    Currency AsCurrency() const;
    TDateTime AsDate() const;
    bool AsBoolean() const { return vt_ == varBoolean ? num_.b : ConvertToBoolean(); }
    String AsString() const;
    WideString AsWideString() const;

    explicit operator Integer() const { return AsInteger(); }
    explicit operator Int64() const { return AsInt64(); }
    explicit operator Double() const { return AsDouble(); }
    explicit operator Currency() const { return AsCurrency(); }
    explicit operator bool() const { return AsBoolean(); }
    explicit operator String() const { return AsString(); }
    explicit operator WideString() const { return AsWideString(); }

    // Elements of a Variant array: one index per dimension. Reading and writing outside
    // the bounds raises EVariantBadIndexError; a Variant that is no array raises
    // EVariantNotAnArrayError. A written value is cast to the array's element kind.
    Variant GetElement(std::initializer_list<Integer> indices) const;
    void PutElement(std::initializer_list<Integer> indices, const Variant& value);
    // The same with a number of indices known only at run time (interpreters).
    Variant GetElement(const std::vector<Integer>& indices) const;
    void PutElement(const std::vector<Integer>& indices, const Variant& value);
    Variant operator[](Integer index) const { return GetElement({index}); }

    // The text of a varString value, for changing it in place (appending without a copy);
    // nullptr for every other kind.
    String* TextPayload() { return vt_ == varString ? std::get_if<String>(&ref_.value) : nullptr; }
    const String* TextPayload() const { return vt_ == varString ? std::get_if<String>(&ref_.value) : nullptr; }

    // Access for custom kinds: the payload and the code of the kind.
    TCustomVarData* CustomData() const;
    void SetCustom(TVarType type, std::shared_ptr<TCustomVarData> data);
    // The interface kinds (varDispatch, varUnknown): the object is shared by the copies
    // of the Variant and freed with the last one; CustomData gives it back.
    void SetInterface(TVarType type, std::shared_ptr<TCustomVarData> object);

    // The raw payload of the simple kinds, for custom kinds and serializers that have
    // checked Type() first.
    Int64 RawInt64() const { return num_.i; }
    Double RawDouble() const { return num_.d; }

private:
    friend struct plat::VariantAccess;
    // Not a custom kind, and nothing in ref_.
    bool Plain() const
    {
        return ref_.index() == 0 && (vt_ < varFirstCustom || vt_ > varTypeMask);
    }
    void CopyPayload(const Variant& o);
    // Moves o's payload here, leaving o's empty.
    void TakePayload(Variant& o) noexcept;
    Variant& AssignPayload(const Variant& o);
    Variant& MovePayload(Variant&& o) noexcept;
    // Tells a custom kind that its value goes, and drops the payload.
    void ClearPayload();
    Integer ConvertToInteger() const;
    bool ConvertToBoolean() const;
    template <class T>
    void SetIntegral(T v)
    {
        if constexpr (std::is_signed_v<T> && sizeof(T) == 1) {
            vt_ = varShortInt;
        } else if constexpr (!std::is_signed_v<T> && sizeof(T) == 1) {
            vt_ = varByte;
        } else if constexpr (std::is_signed_v<T> && sizeof(T) == 2) {
            vt_ = varSmallint;
        } else if constexpr (!std::is_signed_v<T> && sizeof(T) == 2) {
            vt_ = varWord;
        } else if constexpr (std::is_signed_v<T> && sizeof(T) == 4) {
            vt_ = varInteger;
        } else if constexpr (!std::is_signed_v<T> && sizeof(T) == 4) {
            vt_ = varLongWord;
        } else if constexpr (std::is_signed_v<T>) {
            vt_ = varInt64;
        } else {
            SetUInt64(v);
            return;
        }
        num_.i = Int64(v);
    }
    void SetUInt64(UInt64 v);   // raises EVariantOverflowError above the Int64 range

    union Number {
        Int64 i;      // every integer kind; currency scaled by 10000
        Double d;     // double and date
        Single s;
        bool b;
    };
    using Ref = std::variant<std::monostate, String, WideString, std::shared_ptr<plat::VarArrayData>,
                             std::shared_ptr<TCustomVarData>>;
    // Holds a Ref and drops it only when it holds something: a std::variant's destructor
    // dispatches on its alternative even for monostate, and most Variants are numbers.
    struct Payload {
        union {
            Ref value;
        };
        Payload() : value() {}
        template <class T>
            requires(!std::is_same_v<std::remove_cvref_t<T>, Payload>)
        Payload(T&& v) : value(std::forward<T>(v))
        {
        }
        Payload(const Payload& o) : value(o.value) {}
        Payload(Payload&& o) noexcept : value(std::move(o.value)) {}
        Payload& operator=(const Payload& o)
        {
            value = o.value;
            return *this;
        }
        Payload& operator=(Payload&& o) noexcept
        {
            value = std::move(o.value);
            return *this;
        }
        template <class T>
            requires(!std::is_same_v<std::remove_cvref_t<T>, Payload>)
        Payload& operator=(T&& v)
        {
            value = std::forward<T>(v);
            return *this;
        }
        ~Payload()
        {
            if (value.index() != 0)
                Release();
        }
        void Release() noexcept;
        size_t index() const { return value.index(); }
    };

    TVarType vt_ = varEmpty;
    Number num_{0};
    // Texts, arrays (shared until written: copy on write) and custom payloads.
    Payload ref_;
};

// The factories of the two value-less kinds.
Variant Null();
Variant Unassigned();
Variant VarFromDateTime(TDateTime d);

TVarType VarType(const Variant& v);
// The framework's name of a type code ("Integer", "String", "Array of Variant"...).
String VarTypeAsText(TVarType vt);
bool VarIsNull(const Variant& v);
bool VarIsEmpty(const Variant& v);
// Empty, Null, or a custom kind that says it is clear.
bool VarIsClear(const Variant& v);
bool VarIsArray(const Variant& v);
// Integer, 64-bit integer, floating and currency kinds (not Boolean, date or text).
bool VarIsNumeric(const Variant& v);
bool VarIsStr(const Variant& v);
// Integer kinds and Boolean.
bool VarIsOrdinal(const Variant& v);
// Single, double, currency and date.
bool VarIsFloat(const Variant& v);
// The value converted to another kind (varEmpty, varNull and custom kinds included).
Variant VarAsType(const Variant& v, TVarType vt);

// The text of a value; Null gives an empty text, where a cast to String raises.
String VarToStr(const Variant& v);
String VarToStrDef(const Variant& v, const String& def);   // def for Null
WideString VarToWideStr(const Variant& v);
TDateTime VarToDateTime(const Variant& v);

// Comparison without raising for Empty or Null: those equal only their own kind.
bool VarSameValue(const Variant& a, const Variant& b);
// The comparison of the operators (Null below every value, Null equal to Null); Empty
// raises EVariantInvalidOpError.
TVariantRelationship VarCompareValue(const Variant& a, const Variant& b);

// Objects travel as their handle (HandleOf), stored as a varInteger; nullptr gives 0.
Variant VarFromObject(const TObject* obj);
// The object of the handle in v; nullptr for 0, Null, Empty or a dead handle.
TObject* VarToObject(const Variant& v);

// Variant arrays. Bounds come in pairs, low and high, one pair per dimension:
// VarArrayCreate({0, 2, 1, 3}, varVariant) is a 3 x 3 array. Elements start as the
// element kind's zero (Empty for varVariant).
Variant VarArrayCreate(std::initializer_list<Integer> bounds, TVarType elementType);
Variant VarArrayCreate(const std::vector<Integer>& bounds, TVarType elementType);
// A one-dimensional array of Variants with bounds 0 .. n - 1.
Variant VarArrayOf(std::initializer_list<Variant> values);
Variant VarArrayOf(const std::vector<Variant>& values);
Integer VarArrayDimCount(const Variant& v);   // 0 for a value that is no array
Integer VarArrayLowBound(const Variant& v, Integer dim);    // dim counts from 1
Integer VarArrayHighBound(const Variant& v, Integer dim);
// Changes the high bound of the last dimension, keeping the elements that stay.
void VarArrayRedim(Variant& v, Integer highBound);

// Binary operators. "/" is always the floating division.
Variant operator+(const Variant& a, const Variant& b);
Variant operator-(const Variant& a, const Variant& b);
Variant operator*(const Variant& a, const Variant& b);
Variant operator/(const Variant& a, const Variant& b);
// The operators C++ spells differently: div, mod, shl, shr, and, or, xor.
Variant VarIntDiv(const Variant& a, const Variant& b);   // truncates toward zero
Variant VarMod(const Variant& a, const Variant& b);      // sign of the dividend
Variant VarShl(const Variant& a, const Variant& b);
Variant VarShr(const Variant& a, const Variant& b);      // logical: fills with zeros
Variant VarAnd(const Variant& a, const Variant& b);      // logical for Booleans, else bitwise
Variant VarOr(const Variant& a, const Variant& b);
Variant VarXor(const Variant& a, const Variant& b);
// The same operations by code (for interpreters).
Variant VarBinaryOp(const Variant& a, const Variant& b, TVarOp op);
// What VarBinaryOp answers for two varInteger operands, for interpreters that have
// checked both kinds: sums, differences and products leaving the 32-bit range become
// floating values, "/" is the floating division, div and mod by zero raise EDivByZero.
Variant VarIntegerOp(Integer a, Integer b, TVarOp op);
// Unary: not (logical for Booleans, bitwise for the rest) and negation.
Variant VarNot(const Variant& v);
Variant VarNeg(const Variant& v);
Variant operator-(const Variant& v);   // VarNeg
Variant operator~(const Variant& v);   // VarNot

// Comparisons (see VarCompareValue).
bool operator==(const Variant& a, const Variant& b);
bool operator<(const Variant& a, const Variant& b);
bool operator>(const Variant& a, const Variant& b);
bool operator<=(const Variant& a, const Variant& b);
bool operator>=(const Variant& a, const Variant& b);

// A kind added at run time (the Pascal interpreter's own values). Constructing one
// registers it under a new type code; destroying it unregisters the code. A Variant of
// the kind holds a TCustomVarData payload; the hooks decide what copying, clearing,
// casting, comparing and operating on it mean. The hooks that are not overridden raise
// the framework's errors (cast error, invalid operation). Kinds are registered at
// start-up, before Variants are used from more than one thread. Copy and Clear run inside
// Variant's copy constructor and destructor: they must not raise, and Clear must not
// clear the Variant it is given.
class TCustomVariantType {
public:
    TCustomVariantType();
    // Registers under the requested code; raises EVariantError when it is taken or
    // not in the custom range.
    explicit TCustomVariantType(TVarType requested);
    virtual ~TCustomVariantType();
    TCustomVariantType(const TCustomVariantType&) = delete;
    TCustomVariantType& operator=(const TCustomVariantType&) = delete;

    TVarType VarType() const { return vt_; }
    // The name shown in conversion errors.
    virtual String Name() const { return "Custom"; }

    // dest receives a copy of source (a Variant of this kind). The default shares the
    // payload, which suits immutable payloads.
    virtual void Copy(Variant& dest, const Variant& source) const;
    // Called when a Variant of this kind is cleared or destroyed, before its payload is
    // released.
    virtual void Clear(Variant& v) const;
    virtual bool IsClear(const Variant& v) const;
    // dest receives source (any kind) converted to this kind.
    virtual void Cast(Variant& dest, const Variant& source) const;
    // dest receives source (this kind) converted to the standard kind target.
    virtual void CastTo(Variant& dest, const Variant& source, TVarType target) const;
    // left becomes "left op right"; asked of the left operand's kind when it is custom,
    // otherwise of the right operand's.
    virtual void BinaryOp(Variant& left, const Variant& right, TVarOp op) const;
    // v becomes "op v" (opNegate, opNot).
    virtual void UnaryOp(Variant& v, TVarOp op) const;
    // Orders a and b (one of them of this kind).
    virtual TVariantRelationship Compare(const Variant& a, const Variant& b) const;

private:
    TVarType vt_;
};

// The registered kind of a code, or nullptr.
TCustomVariantType* FindCustomVariantType(TVarType vt);
