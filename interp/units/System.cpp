/*
 * Implements the script-side System unit as handlers of one shape: each takes a
 * TPasInterpreterArgs, reads its arguments through helpers such as Arg, IntArg and FloatArg, and
 * stores any result in the Variant passed first. RegisterSystemAdapter binds the handlers to
 * script names and adds a second unit, cSystem, holding the type-code constants. A handler that
 * replaces one of its arguments writes to a.Values, and the index it uses must match the
 * by-reference entry in its registration. Calls written with a leading :: reach the platform
 * routine instead of the handler of the same name.
 */
#include "interp/units/System.h"

#include "interp/Arrays.h"
#include "interp/units/UnitSupport.h"
#include "platform/core/CommandLine.h"
#include "platform/core/Random.h"
#include "platform/core/Strings.h"
#include "platform/core/TextLimit.h"
#include "platform/rtti/Persistent.h"

#include <array>
#include <cmath>
#include <cstring>

using namespace pasunit;

namespace {

// ---- TObject ----

// The class of the target: an object's own class, or a class value itself.
TClass TargetClass(const TPasInterpreterArgs& a)
{
    // The instance comes first, so a call on an object reports its actual class even if a.ObjClass
    // is set too.
    if (a.Obj)
        return a.Obj->ClassType();
    if (a.ObjClass)
        return a.ObjClass;
    // NoTarget must not come back: nothing is returned on this path.
    NoTarget(a);
}

void ClassType(Variant& v, TPasInterpreterArgs& a) { v = ClassToVariant(TargetClass(a)); }
void ClassName(Variant& v, TPasInterpreterArgs& a) { v = String(TargetClass(a)->Name); }
void ClassNameIs(Variant& v, TPasInterpreterArgs& a) { v = TargetClass(a)->ClassNameIs(VarToStr(Arg(a, 0))); }
void ClassParent(Variant& v, TPasInterpreterArgs& a) { v = ClassToVariant(TargetClass(a)->Parent); }
void ClassInfo(Variant& v, TPasInterpreterArgs& a)
{
    v = PointerToVariant(const_cast<TClassInfo*>(TargetClass(a)));
}
void InstanceSize(Variant& v, TPasInterpreterArgs& a) { v = TargetClass(a)->InstanceSize; }
void InheritsFrom(Variant& v, TPasInterpreterArgs& a)
{
    // A null class yields False before the target is looked at. Without a global adapter the
    // platform's own class tree decides.
    const TClass other = VariantToClass(Arg(a, 0));
    // In the class tree of the registered units, where the framework's parents can differ
    // from the platform's (a string list is a TPersistent).
    const TPasInterpreterAdapter* tree = PasInterpreterGlobalAdapter();
    v = other != nullptr &&
        (tree ? tree->ClassInheritsFrom(TargetClass(a), other) : TargetClass(a)->InheritsFrom(other));
}
// Needs a live instance, so it goes through Self and not through TargetClass, which would also
// accept a class value.
void RefCount(Variant& v, TPasInterpreterArgs& a) { v = Self<TInterfacedObject>(a).RefCount(); }

// ---- Move: the framework's 16-byte value records ----

// A scalar value as the framework lays it out: the type code in the first two bytes, the
// value from the eighth byte on. Texts, arrays and the interpreter's own kinds have no
// such image (their records refer to memory they own), so Move refuses them.
using ValueImage = std::array<Byte, 16>;

// Marked noreturn because ImageOf and ValueOf carry on after the call as if the type were known to
// be good.
[[noreturn]] void NotScalar(TVarType vt)
{
    throw EVariantBadVarTypeError("Move copies numbers, Booleans, dates and empty values only, not " +
                                  VarTypeAsText(vt));
}

ValueImage ImageOf(const Variant& v)
{
    // Zero filling matters: bytes 2 to 7 and any tail after a short value are never written, yet
    // Move may copy them.
    ValueImage image{};
    const TVarType vt = v.Type();
    std::memcpy(image.data(), &vt, sizeof vt);
    // These two have no raw data, so they leave before the size test below would reject them.
    if (vt == varEmpty || vt == varNull)
        return image;
    const RawScalar raw = RawOf(v);
    if (raw.size == 0)
        NotScalar(vt);
    // A value with a raw size of 4 fills bytes 8 to 11 and leaves 12 to 15 zero.
    std::memcpy(image.data() + 8, raw.bytes, size_t(raw.size));
    return image;
}

Variant ValueOf(const ValueImage& image)
{
    // Inverse of ImageOf. After a partial Move the type code and the value bytes can come from
    // different Variants, so the code is checked again here before any bytes are interpreted.
    TVarType vt;
    std::memcpy(&vt, image.data(), sizeof vt);
    if (vt == varEmpty)
        return Unassigned();
    if (vt == varNull)
        return Null();
    if (!HasRawData(vt))
        NotScalar(vt);
    RawScalar raw;
    // Fills the whole raw buffer from offset 8, so that buffer must not exceed 8 bytes. The type
    // code passed to FromRaw tells how to read it.
    std::memcpy(raw.bytes, image.data() + 8, sizeof raw.bytes);
    return FromRaw(vt, raw);
}

// Copies the first Count bytes of Source's value record over Dest's.
void Move(Variant&, TPasInterpreterArgs& a)
{
    // A count of 16 replaces type and value. From 2 to 8 only the type code changes, since bytes 2
    // to 7 are zero in both images, and Dest's old value bytes are then read as Source's type.
    const Integer count = IntArg(a, 2);
    if (count < 0 || count > Integer(sizeof(ValueImage)))
        throw ERangeError("Move copies 0 to 16 bytes of a value, not %d", {count});
    // Leaves before the images are built, so a zero count is accepted even for texts and arrays.
    if (count == 0)
        return;
    const ValueImage source = ImageOf(Arg(a, 0));
    ValueImage dest = ImageOf(Arg(a, 1));
    std::memcpy(dest.data(), source.data(), size_t(count));
    // ValueOf can still refuse the merged type; it runs before the assignment, so Dest then keeps
    // its old value.
    a.Values[1] = ValueOf(dest);
}

// ---- routines ----

void ParamCount(Variant& v, TPasInterpreterArgs&) { v = ::ParamCount(); }
void ParamStr(Variant& v, TPasInterpreterArgs& a) { v = ::ParamStr(IntArg(a, 0)); }
void Randomize(Variant&, TPasInterpreterArgs&) { ::Randomize(); }
void Random(Variant& v, TPasInterpreterArgs& a) { v = ::Random(IntArg(a, 0)); }

void UpCase(Variant& v, TPasInterpreterArgs& a)
{
    // Only the first character is kept: 'abc' gives 'A', and an empty text stays empty.
    const String text = VarToStr(Arg(a, 0));
    v = text.empty() ? String() : UpperCase(text.substr(0, 1));
}

void VarType(Variant& v, TPasInterpreterArgs& a) { v = Word(Arg(a, 0).Type()); }
void VarAsType(Variant& v, TPasInterpreterArgs& a) { v = ::VarAsType(Arg(a, 0), TVarType(IntArg(a, 1))); }
void VarIsEmpty(Variant& v, TPasInterpreterArgs& a) { v = ::VarIsEmpty(Arg(a, 0)); }
void VarIsNull(Variant& v, TPasInterpreterArgs& a) { v = ::VarIsNull(Arg(a, 0)); }
void VarToStr(Variant& v, TPasInterpreterArgs& a) { v = ::VarToStr(Arg(a, 0)); }
void VarFromDateTime(Variant& v, TPasInterpreterArgs& a) { v = ::VarFromDateTime(FloatArg(a, 0)); }
// Converts to a date and wraps it again, so the result is built just as VarFromDateTime builds its
// own.
void VarToDateTime(Variant& v, TPasInterpreterArgs& a) { v = ::VarFromDateTime(::VarToDateTime(Arg(a, 0))); }

void VarArrayCreate(Variant& v, TPasInterpreterArgs& a)
{
    const std::vector<Variant> values = OpenArrayValues(a, 0);
    // Bounds come in low, high pairs, one pair for each dimension: [0, 9, 1, 3] describes two
    // dimensions.
    if (values.size() % 2 != 0)
        throw Exception("The size of bounds array must be even!");
    std::vector<Integer> bounds;
    for (const Variant& b : values)
        bounds.push_back(b.AsInteger());
    v = ::VarArrayCreate(bounds, TVarType(IntArg(a, 1)));
}

void VarArrayOf(Variant& v, TPasInterpreterArgs& a) { v = ::VarArrayOf(OpenArrayValues(a, 0)); }
void VarArrayDimCount(Variant& v, TPasInterpreterArgs& a) { v = ::VarArrayDimCount(Arg(a, 0)); }
void VarArrayLowBound(Variant& v, TPasInterpreterArgs& a) { v = ::VarArrayLowBound(Arg(a, 0), IntArg(a, 1)); }
void VarArrayHighBound(Variant& v, TPasInterpreterArgs& a) { v = ::VarArrayHighBound(Arg(a, 0), IntArg(a, 1)); }
void VarIsArray(Variant& v, TPasInterpreterArgs& a) { v = ::VarIsArray(Arg(a, 0)); }

void Ord(Variant& v, TPasInterpreterArgs& a)
{
    const Variant& x = Arg(a, 0);
    if (x.Type() == varString) {
        const String text = x.AsString();
        // The Byte cast keeps characters above 127 positive, giving 128 to 255; an empty text
        // gives 0.
        v = text.empty() ? Byte(0) : Byte(text[0]);
    } else {
        v = x.AsInteger();
    }
}

// Only the low eight bits count, so 321 gives the same character as 65.
void Chr(Variant& v, TPasInterpreterArgs& a) { v = String(1, char(IntArg(a, 0) & 0xFF)); }

void Abs(Variant& v, TPasInterpreterArgs& a)
{
    const Variant& x = Arg(a, 0);
    // Only varInteger stays whole; other types, varByte included, come back as Double. Widening to
    // 64 bits first lets -2147483648 become 2147483648.
    if (x.Type() == varInteger)
        v = IntegerValue(std::llabs(x.AsInt64()));
    else
        v = std::fabs(x.AsDouble());
}

// The first dimension of a Variant array, which must be the only one.
void VarArrayBounds(const Variant& x, Integer& low, Integer& high)
{
    // Throws before low and high are set, so callers may read them only after a normal return.
    // Dimensions are numbered from 1.
    if (::VarArrayDimCount(x) != 1)
        throw Exception("Sorry. For one-dimensional arrays only.");
    low = ::VarArrayLowBound(x, 1);
    high = ::VarArrayHighBound(x, 1);
}

void Length(Variant& v, TPasInterpreterArgs& a)
{
    const Variant& x = Arg(a, 0);
    Integer low, high;
    if (::VarIsArray(x)) {
        VarArrayBounds(x, low, high);
        // Both bounds are inclusive: 3 to 7 gives 5, and a high bound one below the low gives 0.
        v = high - low + 1;
    } else if (VariantToArray(x)) {
        v = ArrayLength(x);
    } else {
        // Anything that is no array is measured as text, so the number 123 has length 3.
        v = ::Length(::VarToStr(x));
    }
}

// High (or Low) of a Variant array's one dimension or of a script array.
template <bool High>
void Bound(Variant& v, TPasInterpreterArgs& a)
{
    // The template flag is fixed at registration, where Bound<true> serves High and Bound<false>
    // serves Low. Unlike Length, there is no fallback to text.
    const Variant& x = Arg(a, 0);
    Integer low, high;
    if (::VarIsArray(x)) {
        VarArrayBounds(x, low, high);
        v = High ? high : low;
    } else {
        v = High ? ArrayHigh(x) : ArrayLow(x);   // error 176 for a value that is no array
    }
}

void Copy(Variant& v, TPasInterpreterArgs& a) { v = ::Copy(::VarToStr(Arg(a, 0)), IntArg(a, 1), IntArg(a, 2)); }
void Round(Variant& v, TPasInterpreterArgs& a) { v = IntegerValue(::Round(FloatArg(a, 0))); }
void Trunc(Variant& v, TPasInterpreterArgs& a) { v = IntegerValue(::Trunc(FloatArg(a, 0))); }
void Pos(Variant& v, TPasInterpreterArgs& a) { v = ::Pos(::VarToStr(Arg(a, 0)), ::VarToStr(Arg(a, 1))); }

void Delete(Variant& v, TPasInterpreterArgs& a)
{
    // Works on a text copy, then hands it back twice: into the argument and as the function
    // result. Deleting 3 characters from position 2 of 'abcdef' leaves 'aef'.
    String s = ::VarToStr(Arg(a, 0));
    ::Delete(s, IntArg(a, 1), IntArg(a, 2));
    a.Values[0] = s;
    v = s;
}

void Insert(Variant& v, TPasInterpreterArgs& a)
{
    // The text to insert is argument 0 and the target is argument 1, hence the write to Values[1].
    // Inserting 'X' into 'abc' at 2 gives 'aXbc'.
    String s = ::VarToStr(Arg(a, 1));
    ::Insert(::VarToStr(Arg(a, 0)), s, IntArg(a, 2));
    a.Values[1] = s;
    v = s;
}

// A floating result; what the arithmetic unit would have trapped raises.
Double Checked(Double r, bool zeroDivide = false)
{
    // The C++ math functions report trouble through NaN or infinity, so the result is inspected
    // afterwards: Sqrt(-1) ends here.
    if (std::isnan(r))
        throw EInvalidOp();
    // The flag separates two causes of infinity: Ln(0) raises EZeroDivide, while Exp(1000) falls
    // through to EOverflow.
    if (std::isinf(r) && zeroDivide)
        throw EZeroDivide();
    if (std::isinf(r))
        throw EOverflow();
    return r;
}

void Sqr(Variant& v, TPasInterpreterArgs& a)
{
    // The result is a Double even for whole input: 3 gives 9.0.
    const Double x = FloatArg(a, 0);
    v = Checked(x * x);
}
void Sqrt(Variant& v, TPasInterpreterArgs& a) { v = Checked(std::sqrt(FloatArg(a, 0))); }
void Exp(Variant& v, TPasInterpreterArgs& a) { v = Checked(std::exp(FloatArg(a, 0))); }
void Ln(Variant& v, TPasInterpreterArgs& a) { v = Checked(std::log(FloatArg(a, 0)), true); }
void Sin(Variant& v, TPasInterpreterArgs& a) { v = Checked(std::sin(FloatArg(a, 0))); }
void Cos(Variant& v, TPasInterpreterArgs& a) { v = Checked(std::cos(FloatArg(a, 0))); }
void Tan(Variant& v, TPasInterpreterArgs& a)
{
    // Near an odd multiple of pi/2 the cosine of a Double is tiny but not zero, so the quotient is
    // large and finite and passes Checked.
    const Double x = FloatArg(a, 0);
    v = Checked(std::sin(x) / std::cos(x));
}
void ArcTan(Variant& v, TPasInterpreterArgs& a) { v = Checked(std::atan(FloatArg(a, 0))); }

// A text is cut, or padded with #0 characters; a script array changes its length.
void SetLength(Variant&, TPasInterpreterArgs& a)
{
    const Variant& x = Arg(a, 0);
    const Integer n = IntArg(a, 1);
    if (x.Type() == varString) {
        String s = x.AsString();
        // The length passes through CheckedTextLength before the cast to size_t, where a negative
        // number would wrap to a huge one. Resizing 'abc' to 5 appends two #0 characters.
        s.resize(size_t(plat::CheckedTextLength(n, "SetLength")), '\0');
        a.Values[0] = s;
    } else {
        ArraySetLength(x, n);   // error 176 for a value that is no array
    }
}

// Neither this nor InsertIntoArray writes to a.Values; the helpers make the change through the
// array Variant they are given.
void DeleteFromArray(Variant&, TPasInterpreterArgs& a) { ArrayDelete(Arg(a, 0), IntArg(a, 1)); }
void InsertIntoArray(Variant&, TPasInterpreterArgs& a) { ArrayInsert(Arg(a, 0), IntArg(a, 1), Arg(a, 2)); }

} // namespace

void RegisterSystemAdapter(TPasInterpreterAdapter& Adapter)
{
    TUnitRegistrar r(Adapter, "System");
    const TClass object = TObject::StaticClass();
    // The class is registered before the members that are attached to it.
    r.Class(object, "TObject");
    r.Get(object, "ClassType", &ClassType);
    r.Get(object, "ClassName", &ClassName);
    // The trailing number is the argument count, and it must cover the highest index the handler
    // reads.
    r.Get(object, "ClassNameIs", &ClassNameIs, 1);
    r.Get(object, "ClassParent", &ClassParent);
    r.Get(object, "ClassInfo", &ClassInfo);
    r.Get(object, "InstanceSize", &InstanceSize);
    r.Get(object, "InheritsFrom", &InheritsFrom, 1);
    r.Class(TInterfacedObject::StaticClass(), "TInterfacedObject");
    r.Get(TInterfacedObject::StaticClass(), "RefCount", &RefCount);

    // The braces list by-reference arguments, counted from 0: here Dest, which Move stores in
    // Values[1].
    r.Function("Move", &Move, 3, {1});
    r.Function("ParamCount", &ParamCount);
    r.Function("ParamStr", &ParamStr, 1);
    r.Function("Randomize", &Randomize);
    // Added through the adapter directly so that the parameter's type can be stated as varInteger.
    Adapter.AddFunction("System", "Random", &Random, 1, {varInteger}, 0);
    r.Function("UpCase", &UpCase, 1);
    r.Function("VarType", &VarType, 1);
    r.Function("VarAsType", &VarAsType, 2);
    r.Function("VarIsEmpty", &VarIsEmpty, 1);
    r.Function("VarIsNull", &VarIsNull, 1);
    r.Function("VarToStr", &VarToStr, 1);
    r.Function("VarFromDateTime", &VarFromDateTime, 1);
    r.Function("VarToDateTime", &VarToDateTime, 1);
    r.Function("VarArrayCreate", &VarArrayCreate, 2);
    r.Function("VarArrayOf", &VarArrayOf, 1);
    r.Function("VarArrayDimCount", &VarArrayDimCount, 1);
    r.Function("VarArrayLowBound", &VarArrayLowBound, 2);
    r.Function("VarArrayHighBound", &VarArrayHighBound, 2);
    r.Function("VarIsArray", &VarIsArray, 1);
    r.Function("ord", &Ord, 1);
    r.Function("Chr", &Chr, 1);
    r.Function("Abs", &Abs, 1);
    r.Function("Length", &Length, 1);
    r.Function("Copy", &Copy, 3);
    r.Function("Round", &Round, 1);
    r.Function("Trunc", &Trunc, 1);
    r.Function("Pos", &Pos, 2);
    r.Function("Delete", &Delete, 3, {0});
    r.Function("Insert", &Insert, 3, {1});
    r.Function("Sqr", &Sqr, 1);
    r.Function("Sqrt", &Sqrt, 1);
    r.Function("Exp", &Exp, 1);
    r.Function("Ln", &Ln, 1);
    r.Function("Sin", &Sin, 1);
    r.Function("Cos", &Cos, 1);
    r.Function("Tan", &Tan, 1);
    r.Function("ArcTan", &ArcTan, 1);
    // Typed by hand as well: PasVarByRef marks the first parameter as the one SetLength may
    // replace.
    Adapter.AddFunction("System", "SetLength", &SetLength, 2, {PasVarByRef, varInteger}, 0);
    r.Function("High", &Bound<true>, 1);
    r.Function("Low", &Bound<false>, 1);
    r.Function("DeleteFromArray", &DeleteFromArray, 2);
    r.Function("InsertIntoArray", &InsertIntoArray, 3);

    TUnitRegistrar c(Adapter, "cSystem");
    // The table mixes platform type codes with the interpreter's own Pas codes. The varArray entry
    // comes from a function call, so its value is fetched when registration runs.
    const std::pair<const char*, Integer> constants[] = {
        {"varEmpty", varEmpty},       {"varSmallint", varSmallint}, {"varInteger", varInteger},
        {"varSingle", varSingle},     {"varCurrency", varCurrency}, {"varDouble", varDouble},
        {"varDate", varDate},         {"varOleStr", varOleStr},     {"varDispatch", varDispatch},
        {"varError", varError},       {"varBoolean", varBoolean},   {"varVariant", varVariant},
        {"varUnknown", varUnknown},   {"varByte", varByte},         {"varStrArg", PasVarStrArg},
        {"varSrting", varString},     {"varAny", PasVarAny},        {"varTypeMask", varTypeMask},
        {"varArray", PasArrayVarType()}, {"varByRef", PasVarByRef}, {"varShortInt", varShortInt},
        {"varWord", varWord},         {"varLongWord", varLongWord}, {"varInt64", varInt64},
    };
    for (const auto& [name, value] : constants)
        c.Const(name, value);
}
