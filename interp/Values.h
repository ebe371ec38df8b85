// Script values. Every value a script handles is the platform's Variant: numbers, texts,
// Booleans, dates and Null use the standard kinds; objects, classes, untyped pointers,
// sets, records and the interpreter's arrays travel in six custom kinds that the library
// registers at start-up (in the order record, object, class, pointer, set, array). Their
// codes come from the platform's registry of custom kinds and are not fixed numbers.
//
// Payloads: an object value holds the object's handle (HandleOf), so a freed object
// reads back as nil; a class value a class reference; a pointer value a raw pointer; a
// set value a 32-bit mask (bit n for element n); a record value its record holder
// (Records.h) and an array value its array (Arrays.h). Copying a value shares record
// holders and arrays; they are freed with the last value that refers to them. Variant
// arithmetic, comparison and casts (VarAsType, AsInteger...) on the custom kinds raise the
// Variant errors; TypedConvert and TypeCast make and read them as they say.
#pragma once

#include "platform/core/Object.h"
#include "platform/core/Variant.h"

#include <memory>

// Type words of declarations and parameter lists that are not Variant kinds.
constexpr Word PasVarStrArg = 72;
constexpr Word PasVarAny = 257;
constexpr Word PasVarByRef = 0x4000;   // added to a parameter's type: a by-reference parameter

// The fixed capacity of argument lists, parameter lists, record fields, open arrays and
// uses lists.
constexpr Integer PasMaxItems = 33;

// The codes of the six custom kinds (0 before the library's start-up).
TVarType PasRecordVarType();
TVarType PasObjectVarType();
TVarType PasClassVarType();
TVarType PasPointerVarType();
TVarType PasSetVarType();
TVarType PasArrayVarType();

// Creates the six kinds in their order; FreePasVariantTypes removes them again.
void CreatePasVariantTypes();
void FreePasVariantTypes();

// The declared type of a script variable, field or array element: how a fresh value of
// it looks and its type word. Held by shared reference.
class IPasInterpreterDataType {
public:
    virtual ~IPasInterpreterDataType() = default;
    virtual void InitValue(Variant& Value) const = 0;
    virtual Word TypeCode() const = 0;
};
using PasDataTypeRef = std::shared_ptr<const IPasInterpreterDataType>;

// Objects whose life is the script's: those its constructors made and those it read
// from a stream. Its "Free" may end them; objects that belong to another object may not
// be freed by it. The mark goes with the object.
void MarkMadeByScript(const TObject* Obj);
bool IsMadeByScript(const TObject* Obj);

// Native values <-> script values.
Variant ObjectToVariant(const TObject* Obj);
// The object of an object value (nil for a freed one), or nil for Empty, Null and nil
// pointers; anything else, an integer too, raises EVariantTypeCastError, so that no
// other value is ever taken for an object. (Only a cast to a class takes an integer, as
// the handle of a live object: TypeCast.)
TObject* VariantToObject(const Variant& V);
Variant ClassToVariant(TClass AClass);
// The class of a class value; nil for Empty and Null; other values raise
// EVariantTypeCastError.
TClass VariantToClass(const Variant& V);
Variant PointerToVariant(void* P);
// The pointer of a pointer value; nil for Empty, Null and 0; other values raise
// EVariantTypeCastError.
void* VariantToPointer(const Variant& V);
Variant SetToVariant(Cardinal Mask);
// A set value's mask; for a Variant array the OR of 1 shl (element mod 32) over its
// first dimension; an ordinal value as a 32-bit mask; 0 for Empty and Null.
Cardinal VariantToSet(const Variant& V);

// A native interface a script value of kind varUnknown (13) holds: the object behind it
// says which interfaces, by identifier, it answers for; the adapter's interface getters
// reach it through them (the object is the target of X.Name). Copies of the value share
// the object, which goes with the last of them.
class TPasInterpreterInterface : public TObject, public TCustomVarData {
    TALO_CLASS(TPasInterpreterInterface, TObject)
public:
    virtual bool Supports(const TGUID& IID) const = 0;
};
Variant InterfaceToVariant(std::shared_ptr<TPasInterpreterInterface> Intf);
// The object of an interface value; nil for every other value.
TPasInterpreterInterface* VariantToInterface(const Variant& V);

// Bytes a value of a type code takes in an array element or a record field: a whole
// Variant for 0, 2 for 2, 4 for 3, 8 for 5 and 7, 4 for Boolean (11), 1 for 17, 4 for an
// object (its handle), a pointer's size for a pointer; 0 for every other code (strings
// are kept apart).
Integer VarTypeSize(TVarType VarType);
// The type code of a declared type name (case ignored): integer, longint, dword 3; word,
// smallint 2; byte 17; wordbool, boolean, bool 11; string, PChar, ANSIString,
// ShortString, char 256; double 5; tdatetime 7; tobject the object kind; else 0 ("any").
TVarType TypeName2VarTyp(const String& TypeName);

// Lets go of the value a place holds (its array or record is freed with the last value
// that refers to it); V becomes Null.
void FreeValue(Variant& V);
// Stores Src into an owned place. An array is shared. A record is copied field by field,
// strings and nested values included, into the record Dest holds when it is one of the
// same type, else Dest receives a copy of its own. Anything else is copied.
void AssignValue(Variant& Dest, const Variant& Src);
// Reads a value out of an owned place: records and arrays are shared, not copied.
void CopyValue(Variant& Dest, const Variant& Src);
// Converts Src to a declared type code. 0 ("any") keeps Src. Empty or Null become a
// zero: a byte 0 for the integer codes 2, 3 and 17, a double 0.0 for 4 to 7, '' for the
// texts, False, Null for a Variant (12), nil for the object kind. A
// Boolean becomes 1 or 0 for an integer (3); a nil pointer becomes a nil object for the
// object kind. Anything else is the Variant cast, which refuses objects, classes,
// pointers and sets (EVariantTypeCastError). Property writes convert with it too.
void TypedConvert(const Variant& Src, TVarType VarType, Variant& Dest);
// The ordinal an object, pointer or set value stands for (the object's handle, the
// address, the mask); false for every other value.
bool PayloadOrdinal(const Variant& V, Int64& Ordinal);
// A cast by a type name (integer(x), tobject(x)) or a class name. Between the ordinal
// kinds (integers, Booleans, objects, pointers and sets) the value is reinterpreted: an
// object becomes its handle, an integer is cut to the target's width, and an integer
// becomes an object only when it is 0 or the handle of a live object. Other values
// convert as Variants do (EVariantTypeCastError when they cannot).
Variant TypeCast(const Variant& Src, TVarType VarType);
