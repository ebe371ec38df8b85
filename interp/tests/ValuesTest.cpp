/*
 * Checks how script values are stored in Variants: the kinds the interpreter adds for records,
 * objects, classes, pointers, sets and arrays, and the conversions between them and ordinary
 * values. Values are wrapped by functions such as ObjectToVariant and read back by their
 * counterparts such as VariantToObject. Two conversions are kept apart: TypedConvert, for storing
 * into a declared type, refuses what TypeCast, for a cast by type name, accepts. The last test
 * counts record creations and disposals in two globals to show when a shared array lets go of its
 * elements.
 */
#include "interp/Values.h"

#include "interp/Arrays.h"
#include "interp/Errors.h"
#include "interp/Records.h"
#include "platform/core/StringList.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

// The loop compares neighbours only, so the codes may have gaps between them but must rise in the
// order Record, Object, Class, Pointer, Set, Array.
TEST(PasValues, SixKindsRegisteredInTheirOrder)
{
    const TVarType codes[] = {PasRecordVarType(), PasObjectVarType(), PasClassVarType(),
                              PasPointerVarType(), PasSetVarType(), PasArrayVarType()};
    const char* const names[] = {"Record", "Object", "Class", "Pointer", "Set", "Array"};
    // Starting one below varFirstCustom lets the first kind have exactly that code and still pass
    // the "greater than" check.
    TVarType previous = varFirstCustom - 1;
    for (size_t i = 0; i < std::size(codes); ++i) {
        EXPECT_GT(codes[i], previous) << names[i];
        previous = codes[i];
        ASSERT_NE(FindCustomVariantType(codes[i]), nullptr) << names[i];
        EXPECT_EQ(VarTypeAsText(codes[i]), names[i]);
    }
}

// Each value is tried with an operator, a comparison, a negation and the readers. Operators must
// fail with EVariantInvalidOpError and conversions with EVariantTypeCastError, so a change that
// swaps the two classes fails here.
TEST(PasValues, VariantOperationsOnTheKindsRaise)
{
    TStringList list;
    const Variant values[] = {ObjectToVariant(&list), ClassToVariant(TStringList::StaticClass()),
                              PointerToVariant(&list), SetToVariant(5),
                              ArrayCreate(1, {0}, {1}, varInteger, nullptr)};
    for (const Variant& v : values) {
        const String kind = VarTypeAsText(v.Type());
        EXPECT_THROW(v + Variant(1), EVariantInvalidOpError) << kind;
        EXPECT_THROW((void)(v == Variant(1)), EVariantInvalidOpError) << kind;
        EXPECT_THROW(VarNot(v), EVariantInvalidOpError) << kind;
        EXPECT_THROW(VarToStr(v), EVariantTypeCastError) << kind;
        EXPECT_THROW(v.AsDouble(), EVariantTypeCastError) << kind;
        // Casts to the integer kinds too, through VarAsType, the readers and the
        // conversion to a declared type: only a type-name cast reads the payload.
        for (TVarType to : {varSmallint, varInteger, varByte, varBoolean}) {
            Variant dest;
            EXPECT_THROW(VarAsType(v, to), EVariantTypeCastError) << kind << " -> " << to;
            EXPECT_THROW(TypedConvert(v, to, dest), EVariantTypeCastError) << kind << " -> " << to;
        }
        EXPECT_THROW(v.AsInteger(), EVariantTypeCastError) << kind;
    }
    // Nor does anything become one of the kinds by a cast.
    const Integer handle = Integer(HandleOf(&list));
    for (TVarType to : {PasObjectVarType(), PasPointerVarType(), PasSetVarType(), PasClassVarType()})
        for (const Variant& v : {Variant(handle), Variant(0), Variant("x")}) {
            Variant dest;
            EXPECT_THROW(VarAsType(v, to), EVariantTypeCastError) << VarTypeAsText(to);
            EXPECT_THROW(TypedConvert(v, to, dest), EVariantTypeCastError) << VarTypeAsText(to);
        }
}

TEST(PasValues, ObjectsTravelAsHandles)
{
    auto list = std::make_unique<TStringList>();
    const Variant v = ObjectToVariant(list.get());
    EXPECT_EQ(v.Type(), PasObjectVarType());
    EXPECT_EQ(VariantToObject(v), list.get());
    // A cast to Integer is the way to see the handle itself; the value's own AsInteger raises.
    EXPECT_EQ(TypeCast(v, varInteger).AsInteger(), Integer(HandleOf(list.get())));

    // Nil in its forms.
    EXPECT_EQ(VariantToObject(ObjectToVariant(nullptr)), nullptr);
    for (const Variant& nil : {Variant(), Null(), PointerToVariant(nullptr)})
        EXPECT_EQ(VariantToObject(nil), nullptr);

    // A freed object reads back as nil through every value that still holds it.
    list.reset();
    // The value holds a handle and not an owning reference, so it neither kept the list alive nor
    // needed an update when the list went away.
    EXPECT_EQ(VariantToObject(v), nullptr);

    // Anything else is never taken for an object: not a number either, though it is the
    // handle of a live object as the other engine passes objects (only a cast to a class
    // reads it so).
    TStringList other;
    // The object has to stay alive through the loop: the first value tried is its handle as
    // VarFromObject passes it, which must be refused for its kind and not because the object is
    // gone.
    const Integer live = Integer(HandleOf(&other));
    for (const Variant& bad : {VarFromObject(&other), Variant(live + 1000), Variant(0), Variant("x"), Variant(2.5),
                               Variant(true), PointerToVariant(&other), SetToVariant(1)})
        EXPECT_THROW(VariantToObject(bad), EVariantTypeCastError) << VarTypeAsText(bad.Type());
}

TEST(PasValues, ClassesPointersAndSets)
{
    EXPECT_EQ(VariantToClass(ClassToVariant(TStringList::StaticClass())), TStringList::StaticClass());
    EXPECT_EQ(VariantToClass(Null()), nullptr);
    EXPECT_THROW(VariantToClass(Variant(1)), EVariantTypeCastError);

    int x = 0;
    EXPECT_EQ(VariantToPointer(PointerToVariant(&x)), &x);
    // The integer 0 passes as nil, while 8 on the next line raises: no other number is to be taken
    // for an address.
    EXPECT_EQ(VariantToPointer(Variant(0)), nullptr);
    EXPECT_THROW(VariantToPointer(Variant(8)), EVariantTypeCastError);

    // Bits 0 and 31 are set, so the mask must survive the trip unsigned, without losing its top
    // bit.
    EXPECT_EQ(VariantToSet(SetToVariant(0x80000001u)), 0x80000001u);
    // Each element sets the bit of its number: 0 gives 1 and 3 gives 8, together 9. The 35 lies
    // beyond the 32 bits and must add nothing to that.
    EXPECT_EQ(VariantToSet(VarArrayOf({0, 3, 35})), 9u);
    EXPECT_EQ(VariantToSet(VarArrayOf({})), 0u);
    // The upper bound is the largest Integer, so a loop that steps its index past the bound before
    // testing it would overflow. Elements 1 and 3 give 2 + 8 = 10.
    Variant last = VarArrayCreate({INT32_MAX - 1, INT32_MAX}, varVariant);
    last.PutElement({INT32_MAX - 1}, 1);
    last.PutElement({INT32_MAX}, 3);
    EXPECT_EQ(VariantToSet(last), 10u);
    // A plain integer is taken as the mask itself, not as an element number: 6 stays 6, meaning
    // elements 1 and 2.
    EXPECT_EQ(VariantToSet(Variant(6)), 6u);
    EXPECT_EQ(VariantToSet(Null()), 0u);
    EXPECT_THROW(VariantToSet(Variant("a")), EVariantTypeCastError);
}

TEST(PasValues, TypedConvertToDeclaredTypes)
{
    TStringList list;
    struct Case {
        Variant src;
        TVarType to;
        TVarType type;   // of the result
        Variant value;
    };
    // The result's type has its own column because it is not always the requested one: Null
    // converted to varInteger comes back as a varByte 0.
    const Case cases[] = {
        {Null(), varString, varString, ""},
        {Variant(true), varInteger, varInteger, 1},
        {Variant(false), varInteger, varInteger, 0},
        {Variant(5), varInteger, varInteger, 5},
        {Variant("7"), varInteger, varInteger, 7},
        {Variant(2.5), varInteger, varInteger, 2},
        {Variant(true), varSmallint, varSmallint, SmallInt(-1)},   // only Integer takes 1
        // Empty and Null become a byte 0 for the integer types and a double 0.0 for
        // the floating, currency and date types
        {Null(), varInteger, varByte, Byte(0)},
        {Variant(), varSmallint, varByte, Byte(0)},
        {Null(), varByte, varByte, Byte(0)},
        {Variant(), varSingle, varDouble, 0.0},
        {Null(), varDouble, varDouble, 0.0},
        {Null(), varCurrency, varDouble, 0.0},
        {Variant(), varDate, varDouble, 0.0},
        {Null(), varBoolean, varBoolean, false},
        {Variant(), varString, varString, ""},
        {Variant(), varOleStr, varOleStr, WideString()},
        {Variant(), varVariant, varNull, Null()},
        {Variant(4), varEmpty, varInteger, 4},   // "any" keeps the value
        {Null(), varEmpty, varNull, Null()},
        {Variant(3), varDouble, varDouble, 3.0},
    };
    for (const Case& c : cases) {
        // The destination starts with a text, so a conversion that returned without writing it
        // would fail both checks below.
        Variant dest = "stale";
        TypedConvert(c.src, c.to, dest);
        EXPECT_EQ(dest.Type(), c.type) << VarTypeAsText(c.src.Type()) << " -> " << c.to;
        EXPECT_TRUE(VarSameValue(dest, c.value)) << VarTypeAsText(c.src.Type()) << " -> " << c.to;
    }
    Variant nilObject;
    TypedConvert(Null(), PasObjectVarType(), nilObject);
    EXPECT_EQ(nilObject.Type(), PasObjectVarType());
    EXPECT_EQ(VariantToObject(nilObject), nullptr);
    // "o := nil" stores a nil object.
    Variant object = ObjectToVariant(&list);
    TypedConvert(PointerToVariant(nullptr), PasObjectVarType(), object);
    EXPECT_EQ(object.Type(), PasObjectVarType());
    EXPECT_EQ(VariantToObject(object), nullptr);

    // An array converts to nothing but itself.
    const Variant array = ArrayCreate(1, {0}, {1}, varInteger, nullptr);
    // One destination serves all three calls; the two that follow the successful conversion are
    // checked for their exception only, not for what they leave in it.
    Variant same;
    TypedConvert(array, PasArrayVarType(), same);
    EXPECT_EQ(VariantToArray(same), VariantToArray(array));
    EXPECT_THROW(TypedConvert(array, varInteger, same), EVariantTypeCastError);
    EXPECT_THROW(TypedConvert(Variant("x"), varInteger, same), EVariantTypeCastError);
}

TEST(PasValues, TypeNameCasts)
{
    TStringList list;
    const Integer handle = Integer(HandleOf(&list));
    struct Case {
        Variant src;
        TVarType to;
        Variant value;
    };
    // Integers are cut to the low bits of the target: 300 - 256 = 44 for a byte, 70000 - 65536 =
    // 4464 for a 16-bit integer, and 0x100000005 keeps 5 in its low 32 bits. True gives -1 here,
    // whereas TypedConvert to varInteger gives 1.
    const Case cases[] = {
        {Variant(300), varByte, Byte(44)},                 // cut to the width
        {Variant(70000), varSmallint, SmallInt(4464)},
        {Variant(Int64(0x100000005)), varInteger, 5},
        {Variant(true), varInteger, -1},
        {ObjectToVariant(&list), varInteger, handle},
        {SetToVariant(6), varInteger, 6},
        {Variant(2), varBoolean, true},
        {Variant("12"), varInteger, 12},                   // texts and numbers convert
        {Variant(5), varString, "5"},
        {Variant(2.5), varDouble, 2.5},
    };
    for (const Case& c : cases) {
        const Variant v = TypeCast(c.src, c.to);
        EXPECT_EQ(v.Type(), c.value.Type()) << VarTypeAsText(c.src.Type()) << " -> " << c.to;
        EXPECT_TRUE(VarSameValue(v, c.value)) << VarTypeAsText(c.src.Type()) << " -> " << c.to;
    }
    // An integer becomes an object only as the handle of a live object.
    EXPECT_EQ(VariantToObject(TypeCast(Variant(handle), PasObjectVarType())), &list);
    // Zero is the nil handle and gives a nil object; a nonzero number that matches no live object
    // raises instead of reading as nil.
    EXPECT_EQ(VariantToObject(TypeCast(Variant(0), PasObjectVarType())), nullptr);
    EXPECT_THROW(TypeCast(Variant(handle + 1000), PasObjectVarType()), EVariantTypeCastError);
    EXPECT_THROW(TypeCast(Variant(-1), PasObjectVarType()), EVariantTypeCastError);
    EXPECT_THROW(TypeCast(Variant("abc"), PasObjectVarType()), EVariantTypeCastError);
}

TEST(PasValues, DeclaredTypesAndSizes)
{
    struct Case {
        const char* name;
        TVarType code;
    };
    // Names match in any case, and several share one code: "word" is stored as the signed 16-bit
    // type and "DWORD" as the signed 32-bit one. A name without a code of its own, such as
    // "single" or "TStringList", gives varEmpty, the "any" type that TypedConvert leaves
    // unconverted.
    const Case names[] = {
        {"integer", varInteger}, {"LongInt", varInteger}, {"DWORD", varInteger},
        {"word", varSmallint},   {"smallint", varSmallint}, {"byte", varByte},
        {"WordBool", varBoolean}, {"Boolean", varBoolean}, {"bool", varBoolean},
        {"string", varString},   {"pchar", varString},    {"AnsiString", varString},
        {"shortstring", varString}, {"Char", varString},  {"Double", varDouble},
        {"TDateTime", varDate},  {"Variant", varEmpty},   {"TStringList", varEmpty},
        {"single", varEmpty},
    };
    for (const Case& c : names)
        EXPECT_EQ(TypeName2VarTyp(c.name), c.code) << c.name;
    EXPECT_EQ(TypeName2VarTyp("TObject"), PasObjectVarType());

    // An untyped variable takes a whole Variant, a Boolean takes 4 bytes and an object takes the 4
    // bytes of its handle. The codes listed with 0, such as varString, report no size.
    const std::pair<TVarType, Integer> sizes[] = {
        {varEmpty, Integer(sizeof(Variant))}, {varSmallint, 2}, {varInteger, 4}, {varDouble, 8},
        {varDate, 8}, {varBoolean, 4}, {varByte, 1}, {PasObjectVarType(), 4},
        {PasPointerVarType(), Integer(sizeof(void*))}, {varString, 0}, {varCurrency, 0},
        {varSingle, 0}, {PasSetVarType(), 0}};
    for (auto [code, size] : sizes)
        EXPECT_EQ(VarTypeSize(code), size) << code;
}

// A record type whose memory counts its creations and disposals.
int gMade = 0;
// Compared with gMade, this tells how many records are still alive.
int gFreed = 0;

// Serves as the element type of an array, which calls InitValue to fill its elements, so the
// counters follow the life of each element.
class ProbeType final : public IPasInterpreterDataType {
public:
    // The 4 is the record size and must agree with the 4 bytes allocated in the creating lambda.
    // The disposing lambda releases that memory with free.
    ProbeType()
        : desc_(std::make_shared<TPasInterpreterRecord>(
              "TProbe", 4, [] { ++gMade; return AllocRecordMemory(4); },
              [](void* memory) { ++gFreed; std::free(memory); }, nullptr))
    {
    }
    // Each call makes a new record from the shared description, so no two elements use the same
    // memory.
    void InitValue(Variant& Value) const override { Value = NewRecordValue(desc_); }
    Word TypeCode() const override { return PasRecordVarType(); }

private:
    PasRecordRef desc_;
};

TEST(PasValues, SharedArrayIsFreedOnceWithItsLastHolder)
{
    // The counters are globals, so they are cleared first to give the same result when the test is
    // repeated in one process.
    gMade = gFreed = 0;
    // Bounds 0 to 2 make three elements, hence three records created at once.
    Variant a = ArrayCreate(1, {0}, {2}, varEmpty, std::make_shared<ProbeType>());
    EXPECT_EQ(gMade, 3);
    Variant b, c;
    AssignValue(b, a);   // assignment shares the array
    CopyValue(c, a);
    ASSERT_EQ(VariantToArray(b), VariantToArray(a));
    // The write goes through b and is read back through a, which shows one array behind both and
    // not two equal copies.
    ArraySetElement({1}, Variant(42), *VariantToArray(b));
    Variant seen;
    ArrayGetElement({1}, *VariantToArray(a), seen);
    EXPECT_EQ(seen.AsInteger(), 42);
    EXPECT_EQ(gFreed, 1);   // the record that 42 replaced

    // Releasing a sets that variable to Null but disposes of nothing, since b and c still hold the
    // array.
    FreeValue(a);
    EXPECT_TRUE(VarIsNull(a));
    FreeValue(b);
    EXPECT_EQ(gFreed, 1);
    FreeValue(c);   // the last holder
    // The one record replaced earlier plus the two still in the array make 3, equal to gMade:
    // nothing leaked and nothing was freed twice.
    EXPECT_EQ(gFreed, 3);
}

} // namespace
