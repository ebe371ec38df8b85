/*
 * Streams component trees to and from a tagged binary format, and wraps such streams in resource
 * headers. TReader takes each property by its dotted path, finds it through the type metadata or
 * DefineProperties, and sets it; TWriter walks the same metadata and writes what differs from an
 * ancestor or from the defaults. Component references are collected while reading and resolved
 * before Loaded is called, and those that name another root wait in a global list until a
 * registered finder knows it. Root, owner, parent, ancestor and property path are members that
 * nested calls replace and must put back, on exceptions too. Objects that may be freed meanwhile
 * are held by handle.
 */
#include "platform/rtti/Filer.h"

#include "platform/core/CodePage.h"
#include "platform/core/Format.h"
#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/core/Variant.h"
#include "platform/rtti/Collection.h"
#include "platform/rtti/Component.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_set>

namespace {

// Nesting of lists, collections and components a stream may have before it counts as
// damaged (keeps hostile input from exhausting the stack).
constexpr Integer kMaxNesting = 200;

[[noreturn]] void InvalidStream()
{
    throw EReadError("Invalid stream format");
}

// The list is a function-local static, so it is constructed on first use and can be filled from
// the static initialisers of other units, whatever order those run in.
std::vector<TFindGlobalComponent>& GlobalFinders()
{
    static std::vector<TFindGlobalComponent> finders;
    return finders;
}

// A reference read before the root it names existed; the object is kept by handle.
struct GlobalFixup {
    Cardinal instance;
    PPropInfo prop;
    // The whole dotted reference is kept, not a half-resolved part, because each pass of
    // GlobalFixupReferences follows it again from the first name.
    String name;
};

std::vector<GlobalFixup>& GlobalFixups()
{
    static std::vector<GlobalFixup> fixups;
    return fixups;
}

// The component a dotted reference names: the first part is found by `first`, each
// further part among the components the previous one owns ("Owner" stays put).
template <class FindFirst>
TComponent* FollowReference(const String& name, FindFirst first)
{
    // With no dot, npos makes substr take the whole name. For "Form2.Panel1" dot is 5, so `first`
    // gets "Form2"; the loop then looks up "Panel1" in it and ends as next is npos. A part that is
    // not found makes c null, which stops the loop and is the result.
    size_t dot = name.find('.');
    TComponent* c = first(name.substr(0, dot));
    while (c && dot != String::npos) {
        size_t next = name.find('.', dot + 1);
        String part = name.substr(dot + 1, next == String::npos ? String::npos : next - dot - 1);
        // TWriter::ComponentReferenceName writes "Form2.Owner" for a component that has a name but
        // no usable owner, so this part has to leave c at Form2 instead of searching for a
        // component called Owner.
        if (!SameText(part, "Owner"))
            c = c->FindComponent(part);
        dot = next;
    }
    return c;
}

// 80-bit extended <-> long double, exactly (long double has at least 64 mantissa bits
// on the machines we build for).
long double ExtendedToLongDouble(const uint8_t b[10])
{
    // The value is mantissa * 2^(exponent - 16383 - 63), as this format stores its leading 1 bit
    // explicitly. For 1.0 the mantissa is 2^63 and the exponent 16383, giving 2^63 * 2^-63.
    uint64_t mantissa = 0;
    for (int i = 7; i >= 0; --i)
        mantissa = (mantissa << 8) | b[i];
    unsigned se = unsigned(b[8]) | (unsigned(b[9]) << 8);
    bool negative = (se & 0x8000) != 0;
    int exponent = int(se & 0x7FFF);
    long double v;
    // Shifting left drops the explicit leading bit; if no other bit is set the value is an
    // infinity, otherwise a NaN. Exponent 0 is scaled as if it were 1, which is how denormals are
    // defined.
    if (exponent == 0x7FFF)
        v = (mantissa << 1) == 0 ? HUGE_VALL : NAN;
    else if (exponent == 0)
        v = std::ldexp((long double)mantissa, 1 - 16383 - 63);
    else
        v = std::ldexp((long double)mantissa, exponent - 16383 - 63);
    return negative ? -v : v;
}

void LongDoubleToExtended(long double v, uint8_t b[10])
{
    uint64_t mantissa = 0;
    // signbit is used instead of a comparison with 0 so that -0.0 keeps its sign.
    unsigned se = std::signbit(v) ? 0x8000 : 0;
    if (std::isnan(v)) {
        se |= 0x7FFF;
        mantissa = 0xC000000000000000ull;
    } else if (std::isinf(v)) {
        se |= 0x7FFF;
        mantissa = 0x8000000000000000ull;
    } else if (v != 0) {
        int e = 0;
        long double f = std::frexp(std::fabs(v), &e);   // f in [0.5, 1)
        // frexp gives v = f * 2^e with f below 1, while the format counts from a leading 1, hence
        // e - 1. For 1.0, f is 0.5 and e is 1, so biased is 16383 and the mantissa 0.5 * 2^64 =
        // 2^63.
        int biased = e - 1 + 16383;
        // A magnitude beyond the format's largest exponent becomes an infinity. One too small for
        // a normal number is stored with exponent 0 and a mantissa shifted right by 1 - biased
        // places, so its lowest bits may be cut off.
        if (biased >= 0x7FFF) {
            se |= 0x7FFF;
            mantissa = 0x8000000000000000ull;
        } else if (biased <= 0) {
            mantissa = uint64_t(std::ldexp(f, 64 + biased - 1));   // denormal
        } else {
            se |= unsigned(biased);
            mantissa = uint64_t(std::ldexp(f, 64));
        }
    }
    // The bytes are put out one at a time, lowest first, so the layout does not depend on the byte
    // order or the long double layout of the machine.
    for (int i = 0; i < 8; ++i)
        b[i] = uint8_t(mantissa >> (8 * i));
    b[8] = uint8_t(se);
    b[9] = uint8_t(se >> 8);
}

// Gives null for a null object as well as for one that is not a string list, so callers use it
// both as test and as cast.
TStrings* AsStrings(TObject* obj)
{
    return dynamic_cast<TStrings*>(obj);
}

} // namespace

// Adding the same procedure twice has no effect. The waiting references are tried again at once,
// because the new finder may know the roots they name.
void RegisterFindGlobalComponentProc(TFindGlobalComponent Proc)
{
    auto& finders = GlobalFinders();
    if (std::find(finders.begin(), finders.end(), Proc) == finders.end())
        finders.push_back(Proc);
    GlobalFixupReferences();
}

void UnregisterFindGlobalComponentProc(TFindGlobalComponent Proc)
{
    auto& finders = GlobalFinders();
    finders.erase(std::remove(finders.begin(), finders.end(), Proc), finders.end());
}

// The finder registered last is asked first. The loop holds iterators into the shared list, so a
// finder must not register or unregister another one while it runs.
TComponent* FindGlobalComponent(const String& Name)
{
    for (auto it = GlobalFinders().rbegin(); it != GlobalFinders().rend(); ++it)
        if (TComponent* c = (*it)(Name))
            return c;
    return nullptr;
}

// Tries each waiting reference once. Those whose target is still unknown stay for a later call,
// and those whose object has gone are dropped. It runs after a finder is registered and after each
// top-level read, the two moments at which a missing root may have turned up.
void GlobalFixupReferences()
{
    auto& fixups = GlobalFixups();
    if (fixups.empty())
        return;
    // Taken out while it is worked on: a setter may read another stream meanwhile, which
    // adds references of its own.
    std::vector<GlobalFixup> pending;
    pending.swap(fixups);
    std::vector<GlobalFixup> waiting;
    size_t next = 0;
    // Keeps the still unresolved references and the ones not yet tried, ahead of any that were
    // added meanwhile. If the setter of the third of five throws, next is already 3, so the last
    // two are kept and the third is not tried again. After a full pass the untried part is empty.
    auto putBack = [&] {
        waiting.insert(waiting.end(), std::make_move_iterator(pending.begin() + std::ptrdiff_t(next)),
                       std::make_move_iterator(pending.end()));
        fixups.insert(fixups.begin(), std::make_move_iterator(waiting.begin()),
                      std::make_move_iterator(waiting.end()));
    };
    try {
        while (next < pending.size()) {
            GlobalFixup f = std::move(pending[next++]);
            TObject* instance = ObjectOf(f.instance);
            if (!instance)
                continue;
            TComponent* target = FollowReference(f.name, [](const String& n) { return FindGlobalComponent(n); });
            if (target)
                SetObjectProp(instance, f.prop, target);
            else
                waiting.push_back(std::move(f));
        }
    } catch (...) {
        putBack();
        throw;
    }
    putBack();
}

// ---------------------------------------------------------------------------------------
// TFiler

TFiler::TFiler(TStream* Stream) : stream_(Stream)
{
}

TFiler::~TFiler() = default;

// ---------------------------------------------------------------------------------------
// TReader

TReader::TReader(TStream* Stream) : TFiler(Stream)
{
}

TReader::~TReader() = default;

// Checks a count against what is left of the stream before anything is allocated or read, so a
// damaged length fails here and not in a huge allocation; a negative count fails too. truncated_
// makes ReadProperty pass the error on without asking OnError, since there is nothing sensible to
// continue with.
void TReader::Need(Int64 count)
{
    if (count < 0 || count > stream_->GetSize() - stream_->GetPosition()) {
        truncated_ = true;
        throw EReadError("Stream read error");
    }
}

void TReader::Read(void* Buf, Integer Count)
{
    Need(Count);
    if (Count > 0)
        stream_->ReadBuffer(Buf, Count);
}

uint8_t TReader::ReadByte()
{
    uint8_t b = 0;
    Read(&b, 1);
    return b;
}

Int64 TReader::GetPosition() const
{
    return stream_->GetPosition();
}

// Consumes one tag byte. Bytes above vaUString are rejected here, so the switches over TValueType
// get a value within the tag range.
TValueType TReader::ReadValue()
{
    uint8_t b = ReadByte();
    if (b > vaUString)
        InvalidStream();
    return TValueType(b);
}

// Peeks: a tag is one byte, so one step back leaves the stream where it was.
TValueType TReader::NextValue()
{
    TValueType v = ReadValue();
    stream_->Seek(-1, soCurrent);
    return v;
}

// On a mismatch the stream goes back to the tag and the whole value is skipped before the
// exception is thrown. The other read methods do the same, because ReadProperty may let OnError
// swallow the error and then go on with the next property, which must start right behind this
// value.
void TReader::CheckValue(TValueType Value)
{
    if (ReadValue() != Value) {
        stream_->Seek(-1, soCurrent);
        SkipValue();
        PropValueError();
    }
}

// Does not consume the end mark; the loops that use it call ReadListEnd afterwards to take it off
// the stream.
bool TReader::EndOfList()
{
    // A raw look: a component's prefix byte (0xFn) is no value tag but may come next.
    uint8_t b = ReadByte();
    stream_->Seek(-1, soCurrent);
    return b == vaNull;
}

void TReader::ReadListBegin()
{
    CheckValue(vaList);
}

void TReader::ReadListEnd()
{
    CheckValue(vaNull);
}

void TReader::PropValueError()
{
    throw EReadError("Invalid property value");
}

// Must be called with the stream at the property's value, after its name was read, since it skips
// exactly one value to keep the stream in step.
void TReader::PropertyError(const String& name)
{
    SkipValue();
    throw EReadError(Format("Property %s does not exist", {name}));
}

// Reads the bytes after a tag that was already consumed. The value is put together from the lowest
// byte up and sign-extended: for vaInt16 the bytes FE FF make 0xFFFE, which is -2. It also reads
// plain lengths (as vaInt32) and scaled currency (as vaInt64), which carry no integer tag of their
// own.
Int64 TReader::ReadIntegerBody(TValueType type)
{
    switch (type) {
    case vaInt8: { int8_t v; Read(&v, 1); return v; }
    case vaInt16: { uint8_t b[2]; Read(b, 2); return int16_t(b[0] | (b[1] << 8)); }
    case vaInt32: {
        uint8_t b[4];
        Read(b, 4);
        return int32_t(uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) |
                       (uint32_t(b[3]) << 24));
    }
    case vaInt64: {
        uint8_t b[8];
        Read(b, 8);
        uint64_t v = 0;
        for (int i = 7; i >= 0; --i)
            v = (v << 8) | b[i];
        return Int64(v);
    }
    default:
        PropValueError();
    }
}

// vaInt64 is refused, not narrowed, so the cast to Integer below cannot lose bits.
Integer TReader::ReadInteger()
{
    TValueType t = ReadValue();
    if (t != vaInt8 && t != vaInt16 && t != vaInt32) {
        stream_->Seek(-1, soCurrent);
        SkipValue();
        PropValueError();
    }
    return Integer(ReadIntegerBody(t));
}

Int64 TReader::ReadInt64()
{
    TValueType t = ReadValue();
    if (t != vaInt8 && t != vaInt16 && t != vaInt32 && t != vaInt64) {
        stream_->Seek(-1, soCurrent);
        SkipValue();
        PropValueError();
    }
    return ReadIntegerBody(t);
}

bool TReader::ReadBoolean()
{
    TValueType t = ReadValue();
    if (t == vaTrue)
        return true;
    if (t == vaFalse)
        return false;
    stream_->Seek(-1, soCurrent);
    SkipValue();
    PropValueError();
}

// A string of another length is an error, but it has been read completely by then, so nothing is
// left to skip.
Char TReader::ReadChar()
{
    String s = ReadString();
    if (s.size() != 1)
        PropValueError();
    return s[0];
}

WideChar TReader::ReadWideChar()
{
    WideString s = ReadWideString();
    if (s.size() != 1)
        PropValueError();
    return s[0];
}

// Reads the short form: a length byte and up to 255 characters, without a tag. Property paths,
// class names, identifiers and set members use it, and an empty one ends a set.
String TReader::ReadStr()
{
    uint8_t len = ReadByte();
    String s(len, '\0');
    Read(s.data(), len);
    return s;
}

String TReader::ReadString()
{
    TValueType t = ReadValue();
    switch (t) {
    case vaString: {
        return ReadStr();
    }
    // A negative length is stopped by Need before it is turned into a size_t for the allocation.
    case vaLString: case vaUTF8String: {
        Integer len = Integer(ReadIntegerBody(vaInt32));
        Need(len);
        String s(size_t(len), '\0');
        Read(s.data(), len);
        return t == vaUTF8String ? Utf8ToAnsi(s) : s;
    }
    // The tag is put back because ReadWideString reads it again. The two methods call each other,
    // but each handles its own tags directly, so they cannot go round in circles.
    case vaWString: case vaUString:
        stream_->Seek(-1, soCurrent);
        return WideToAnsi(ReadWideString());
    default:
        stream_->Seek(-1, soCurrent);
        SkipValue();
        PropValueError();
    }
}

WideString TReader::ReadWideString()
{
    TValueType t = ReadValue();
    if (t == vaWString || t == vaUString) {
        // The length counts 16-bit units, so twice as many bytes must be there; the product is
        // formed as Int64 because doubling a large Integer would overflow.
        Integer len = Integer(ReadIntegerBody(vaInt32));
        Need(Int64(len) * 2);
        WideString s(size_t(len), u'\0');
        for (Integer i = 0; i < len; ++i) {
            uint8_t b[2];
            Read(b, 2);
            s[size_t(i)] = char16_t(b[0] | (b[1] << 8));
        }
        return s;
    }
    if (t == vaUTF8String) {
        Integer len = Integer(ReadIntegerBody(vaInt32));
        Need(len);
        std::string s(size_t(len), '\0');
        Read(s.data(), len);
        return Utf8ToWide(s);
    }
    // The remaining string kinds are read and converted by ReadString, which also raises the error
    // when the value is no string at all.
    stream_->Seek(-1, soCurrent);
    return AnsiToWide(ReadString());
}

// The words that WriteIdent stores as bare tags come back as text here. An enumeration value True
// therefore arrives as vaTrue, becomes "True" and can be looked up by name like any other
// identifier.
String TReader::ReadIdent()
{
    TValueType t = ReadValue();
    switch (t) {
    case vaIdent: return ReadStr();
    case vaFalse: return "False";
    case vaTrue: return "True";
    case vaNil: return "nil";
    case vaNull: return "Null";
    default:
        stream_->Seek(-1, soCurrent);
        SkipValue();
        PropValueError();
    }
}

long double TReader::ReadExtendedBody()
{
    uint8_t b[10];
    Read(b, 10);
    return ExtendedToLongDouble(b);
}

// Accepts integers and currency as well as the floating-point kinds. Currency is stored in
// ten-thousandths, so 123456 gives 12.3456.
Extended TReader::ReadFloat()
{
    TValueType t = ReadValue();
    switch (t) {
    case vaExtended: return Extended(ReadExtendedBody());
    // The raw bytes are copied through memcpy, so single and date values are taken in the byte
    // order of the machine, unlike the integers.
    case vaSingle: { float f; uint8_t b[4]; Read(b, 4); std::memcpy(&f, b, 4); return f; }
    case vaDate: { double d; uint8_t b[8]; Read(b, 8); std::memcpy(&d, b, 8); return d; }
    case vaCurrency: return Extended(ReadIntegerBody(vaInt64)) / 10000.0;
    case vaInt8: case vaInt16: case vaInt32: case vaInt64: return Extended(ReadIntegerBody(t));
    default:
        stream_->Seek(-1, soCurrent);
        SkipValue();
        PropValueError();
    }
}

// Looks at the tag first, so that a vaExtended value is returned without the conversion to
// Extended that ReadFloat makes. Other kinds still have their tag in front and go through
// ReadFloat.
long double TReader::ReadExtended()
{
    if (NextValue() == vaExtended) {
        ReadValue();
        return ReadExtendedBody();
    }
    return ReadFloat();
}

Single TReader::ReadSingle()
{
    return Single(ReadFloat());
}

Currency TReader::ReadCurrency()
{
    TValueType t = ReadValue();
    switch (t) {
    case vaCurrency: return Currency::FromScaled(ReadIntegerBody(vaInt64));
    case vaExtended: {
        // Scaled in extended precision, so 12.3456 stays 123456 ten-thousandths.
        long double v = std::nearbyint(ReadExtendedBody() * 10000.0L);
        // The comparison is negated so that a NaN, which compares false with everything, is
        // rejected too. The limit lies just under 2^63, about 9.22e18, beyond which the cast to
        // Int64 would be undefined.
        if (!(std::fabs(v) < 9.2e18L))
            PropValueError();
        return Currency::FromScaled(Int64(v));
    }
    default:
        stream_->Seek(-1, soCurrent);
        return Currency::FromDouble(ReadFloat());
    }
}

TDateTime TReader::ReadDate()
{
    return ReadFloat();
}

// Peeks at the tag and leaves the reading to the method for that kind, which expects the tag to be
// there still. vaNil stands for an unassigned variant and vaNull for a Null one, as in
// TWriter::WriteVariant.
Variant TReader::ReadVariant()
{
    TValueType t = NextValue();
    switch (t) {
    case vaNil: ReadValue(); return Unassigned();
    case vaNull: ReadValue(); return Null();
    case vaInt8: case vaInt16: case vaInt32: return Variant(ReadInteger());
    case vaInt64: return Variant(ReadInt64());
    case vaExtended: return Variant(Double(ReadFloat()));
    case vaSingle: return Variant(ReadSingle());
    case vaCurrency: return Variant(ReadCurrency());
    case vaDate: return VarFromDateTime(ReadFloat());
    case vaString: case vaLString: return Variant(ReadString());
    case vaWString: case vaUString: case vaUTF8String: return Variant(ReadWideString());
    case vaFalse: case vaTrue: return Variant(ReadBoolean());
    default:
        SkipValue();
        PropValueError();
    }
}

// Members are stored as names, closed by an empty one, and each sets the bit of its ordinal: the
// names with ordinals 0 and 2 give the mask 5. Names that are unknown or lie beyond bit 63 make
// the whole set fail.
Int64 TReader::ReadSet(PTypeInfo typeInfo)
{
    if (ReadValue() != vaSet) {
        stream_->Seek(-1, soCurrent);
        SkipValue();
        PropValueError();
    }
    uint64_t mask = 0;
    bool bad = false;
    for (;;) {
        String name = ReadStr();
        if (name.empty())
            break;
        Integer v = GetEnumValue(typeInfo, name);
        if (v < 0 || v > 63)
            bad = true;   // finish the set first so the stream stays in step
        else
            mask |= uint64_t(1) << v;
    }
    if (bad)
        PropValueError();
    return Int64(mask);
}

// Counts one level of nesting for as long as it lives.
class TReader::Nesting {
public:
    // The check comes before the increment because the destructor does not run when a constructor
    // throws; counting first would leave depth_ one too high.
    explicit Nesting(Integer& depth) : depth_(depth)
    {
        if (depth_ >= kMaxNesting)
            InvalidStream();
        ++depth_;
    }
    ~Nesting() { --depth_; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;

private:
    Integer& depth_;
};

// Steps over exactly one value of whatever kind, its nested values included. This is what puts the
// stream in step again after a property error, so a value kind added to the format needs a case
// here as well.
void TReader::SkipValue()
{
    Nesting nesting(depth_);
    TValueType t = ReadValue();
    switch (t) {
    case vaNull: case vaFalse: case vaTrue: case vaNil:
        break;
    case vaList:
        while (!EndOfList())
            SkipValue();
        ReadListEnd();
        break;
    case vaInt8: case vaInt16: case vaInt32: case vaInt64:
        ReadIntegerBody(t);
        break;
    case vaExtended: { uint8_t b[10]; Read(b, 10); break; }
    case vaSingle: { uint8_t b[4]; Read(b, 4); break; }
    case vaCurrency: case vaDate: { uint8_t b[8]; Read(b, 8); break; }
    case vaString: case vaIdent:
        ReadStr();
        break;
    case vaBinary: case vaLString: case vaUTF8String: {
        Int64 len = ReadIntegerBody(vaInt32);
        Need(len);
        stream_->Seek(len, soCurrent);
        break;
    }
    // The length is held as Int64 so that doubling it to bytes cannot overflow.
    case vaWString: case vaUString: {
        Int64 len = ReadIntegerBody(vaInt32);
        Need(len * 2);
        stream_->Seek(len * 2, soCurrent);
        break;
    }
    case vaSet:
        while (!ReadStr().empty()) {
        }
        break;
    // Each item is an optional integer followed by a list of name and value pairs, closed by a
    // null tag; a further null tag closes the collection. The names are short strings without a
    // tag, which is why SkipValue alone could not step over the pairs.
    case vaCollection:
        while (!EndOfList()) {
            TValueType n = NextValue();
            if (n == vaInt8 || n == vaInt16 || n == vaInt32)
                ReadInteger();
            ReadListBegin();
            while (!EndOfList()) {
                ReadStr();
                SkipValue();
            }
            ReadListEnd();
        }
        ReadListEnd();
        break;
    default:
        InvalidStream();
    }
}

void TReader::ReadSignature()
{
    char sig[4];
    Read(sig, 4);
    if (std::memcmp(sig, "TPF0", 4) != 0)
        InvalidStream();
}

// A prefix is there only when the upper four bits of the next byte are set; otherwise that byte is
// the length of the class name and is put back. The two can be told apart as long as class names
// stay below 240 characters.
void TReader::ReadPrefix(TFilerFlags& Flags, Integer& AChildPos)
{
    Flags = TFilerFlags();
    AChildPos = 0;
    uint8_t b = ReadByte();
    if ((b & 0xF0) != 0xF0) {
        stream_->Seek(-1, soCurrent);
        return;
    }
    Flags = TFilerFlags::FromMask(b & 0x07);
    if (Flags.Contains(ffChildPos)) {
        AChildPos = ReadInteger();
        // Positions count the children from the first: no writer makes a negative one.
        if (AChildPos < 0)
            InvalidStream();
    }
}

// Without an OnError handler this returns false, and ReadProperty then passes the exception on.
bool TReader::Error(const String& message)
{
    bool handled = false;
    if (OnError)
        OnError(this, message, handled);
    return handled;
}

// An object's DefineProperties offers its names one by one, and only the one equal to propName_ is
// read. Clearing propName_ marks it as taken: it stops later offers from matching, and
// ReadProperty reports a name that is still set afterwards as not existing.
void TReader::DefineProperty(const String& Name, TReaderProc ReadData, TWriterProc, bool)
{
    if (!propName_.empty() && ReadData && SameText(Name, propName_)) {
        propName_.clear();
        ReadData(this);
        // Values read inside (the items of a collection) leave their names behind.
        propName_.clear();
    }
}

void TReader::DefineBinaryProperty(const String& Name, TStreamProc ReadData, TStreamProc, bool)
{
    if (propName_.empty() || !ReadData || !SameText(Name, propName_))
        return;
    propName_.clear();
    if (ReadValue() != vaBinary) {
        stream_->Seek(-1, soCurrent);
        SkipValue();
        PropValueError();
    }
    Int64 count = ReadIntegerBody(vaInt32);
    Need(count);
    // The data is copied out first, so ReadData sees a stream of just these bytes and the main
    // stream stands behind the value however much of it ReadData uses.
    TMemoryStream data;
    data.SetSize(count);
    if (count > 0)
        Read(data.Memory(), Integer(count));
    data.SetPosition(0);
    ReadData(&data);
}

// OnFindComponentClass is called even when the class is registered, and before both checks, so a
// class it supplies has to be a component class too.
TClass TReader::FindComponentClass(const String& className)
{
    TClass cls = GetClass(className);
    if (OnFindComponentClass)
        OnFindComponentClass(this, className, cls);
    if (!cls)
        throw EClassNotFound(Format("Class %s not found", {className}));
    if (!cls->InheritsFrom(TComponent::StaticClass()))
        throw EReadError("Invalid property value");
    return cls;
}

// Reads one path and its value. The parts before the last dot are followed through object
// properties, and the last one is set on the object reached: for "Font.Size" the object in Font is
// fetched and Size is set on it. When OnError accepts a failure the method returns normally and
// the caller's loop reads the next property.
void TReader::ReadProperty(TPersistent* AInstance)
{
    String path = ReadStr();
    bool handleable = true;
    try {
        TObject* instance = AInstance;
        size_t start = 0;
        for (;;) {
            size_t dot = path.find('.', start);
            if (dot == String::npos)
                break;
            String part = path.substr(start, dot - start);
            PPropInfo prop = GetPropInfo(instance, part);
            TObject* value = prop && prop->PropType->Kind == tkClass ? GetObjectProp(instance, prop) : nullptr;
            auto* held = dynamic_cast<TPersistent*>(value);
            // The path can go on only through an object that is a persistent or a string list; a
            // null value ends it as well. The value itself is still unread here, as PropertyError
            // requires.
            if (!held && !AsStrings(value))
                PropertyError(part);
            // While a component that is not marked as inherited is read, each held object gets
            // StartReadingHeld once, before its first property. heldStarted_ remembers them, so
            // "Font.Name" followed by "Font.Size" makes one call. Held components are left out.
            if (held && fromDefaults_ && !dynamic_cast<TComponent*>(held) &&
                std::find(heldStarted_.begin(), heldStarted_.end(), held) == heldStarted_.end()) {
                heldStarted_.push_back(held);
                held->StartReadingHeld();
            }
            instance = value;
            start = dot + 1;
        }
        propName_ = path.substr(start);
        // String lists take a single property, "Strings", whose value is the list of lines;
        // TWriter::WriteStringsValue writes it under that name.
        if (TStrings* strings = AsStrings(instance)) {
            if (!SameText(propName_, "Strings"))
                PropertyError(propName_);
            propName_.clear();
            ReadStringsValue(strings);
            return;
        }
        if (PPropInfo prop = GetPropInfo(instance, propName_)) {
            ReadPropValue(instance, prop);
            return;
        }
        // A defined property has no way back to a known position when it fails.
        handleable = false;
        // The cast holds because the loop above lets only persistents and string lists through,
        // and string lists have returned already.
        static_cast<TPersistent*>(instance)->DefineProperties(this);
        handleable = true;
        if (!propName_.empty())
            PropertyError(propName_);
    } catch (const Exception& e) {
        if (truncated_ || !handleable || !Error(e.Message()))
            throw;
    }
}

// The object must be a string list, as the callers have checked. EndUpdate is called on both ways
// out so that the list does not stay locked after a failed read.
void TReader::ReadStringsValue(TObject* obj)
{
    TStrings* strings = AsStrings(obj);
    strings->BeginUpdate();
    try {
        strings->Clear();
        ReadListBegin();
        while (!EndOfList())
            strings->Add(ReadString());
        ReadListEnd();
    } catch (...) {
        strings->EndUpdate();
        throw;
    }
    strings->EndUpdate();
}

void TReader::ReadIntegerProp(TObject* instance, PPropInfo prop)
{
    // An identifier stands for a named constant, translated by the function registered for the
    // type; without such a function, or with a name it does not know, the value is an error.
    if (NextValue() == vaIdent) {
        String ident = ReadIdent();
        LongInt value = 0;
        TIdentToInt convert = FindIdentToInt(prop->PropType);
        if (!convert || !convert(ident, value))
            PropValueError();
        SetOrdProp(instance, prop, value);
        return;
    }
    // Read as 64 bits so that the full unsigned 32-bit range fits. A stored -16777216 for an
    // otULong property becomes 4278190080 by adding 2^32, and only then is it compared with the
    // type's limits.
    Int64 value = ReadInt64();
    // Ordinals are 32-bit signed on the stream: an unsigned 32-bit value in the upper
    // half arrives negative.
    if (prop->PropType->OrdType == otULong && value < 0 && value >= INT32_MIN)
        value += Int64(1) << 32;
    if (value < prop->PropType->MinValue || value > prop->PropType->MaxValue)
        PropValueError();
    SetOrdProp(instance, prop, value);
}

void TReader::ReadObjectProp(TObject* instance, PPropInfo prop)
{
    switch (NextValue()) {
    case vaNil:
        ReadValue();
        SetObjectProp(instance, prop, nullptr);
        break;
    case vaCollection: {
        // The tag is consumed here because ReadCollection starts behind it. If the property holds
        // no collection, the tag is put back so that SkipValue can step over the whole value.
        ReadValue();
        auto* collection = dynamic_cast<TCollection*>(GetObjectProp(instance, prop));
        if (!collection) {
            stream_->Seek(-1, soCurrent);
            SkipValue();
            PropValueError();
        }
        ReadCollection(collection);
        break;
    }
    case vaIdent: {
        String name = ReadIdent();
        if (OnReferenceName)
            OnReferenceName(this, name);
        if (!prop->PropType->ClassType->InheritsFrom(TComponent::StaticClass()))
            PropValueError();
        // The component named may come later in the stream, so with a reference list open the
        // assignment is only noted, together with the current root. Without a list it is resolved
        // at once, and a name that finds nothing leaves the property as it is.
        if (fixups_)
            fixups_->push_back({HandleOf(instance), prop, name, root_});
        else if (TComponent* c = ResolveReference(name, root_))
            SetObjectProp(instance, prop, c);
        break;
    }
    default:
        SkipValue();
        PropValueError();
    }
}

// The handler is looked up by name in the root. OnFindMethod then sees the result and has the last
// word; without a target object afterwards the property fails. The name is stored along with the
// object so that the event can be written again.
void TReader::ReadMethodProp(TObject* instance, PPropInfo prop)
{
    if (NextValue() == vaNil) {
        ReadValue();
        SetMethodProp(instance, prop, TMethod());
        return;
    }
    String name = ReadIdent();
    TObject* data = root_ && MethodAddress(root_, name) ? root_ : nullptr;
    bool error = data == nullptr;
    if (OnFindMethod)
        OnFindMethod(this, name, data, error);
    if (error || !data)
        PropValueError();
    SetMethodProp(instance, prop, TMethod{data, name});
}

void TReader::ReadPropValue(TObject* instance, PPropInfo prop)
{
    // Read-only object properties are let through because their value is not replaced: a
    // collection, for instance, is fetched with the getter and filled in place.
    if (!prop->IsWritable() && prop->PropType->Kind != tkClass) {
        SkipValue();
        PropValueError();
    }
    PTypeInfo t = prop->PropType;
    switch (t->Kind) {
    case tkInteger:
        ReadIntegerProp(instance, prop);
        break;
    case tkChar:
        SetOrdProp(instance, prop, Byte(ReadChar()));
        break;
    case tkWChar:
        SetOrdProp(instance, prop, ReadWideChar());
        break;
    case tkEnumeration: {
        String ident = ReadIdent();
        Integer v = GetEnumValue(t, ident);
        if (v < 0)
            PropValueError();
        SetOrdProp(instance, prop, v);
        break;
    }
    case tkSet:
        SetOrdProp(instance, prop, ReadSet(t));
        break;
    case tkFloat:
        if (t->FloatType == ftCurr)
            prop->Access->SetCurr(instance, ReadCurrency());
        else
            prop->Access->SetFloat(instance, ReadFloat());
        break;
    case tkString: case tkLString:
        prop->Access->SetStr(instance, ReadString());
        break;
    case tkWString:
        prop->Access->SetWStr(instance, ReadWideString());
        break;
    case tkInt64:
        prop->Access->SetOrd(instance, ReadInt64());
        break;
    case tkVariant:
        prop->Access->SetVar(instance, ReadVariant());
        break;
    case tkClass:
        ReadObjectProp(instance, prop);
        break;
    case tkMethod:
        ReadMethodProp(instance, prop);
        break;
    default:
        SkipValue();
        PropValueError();
    }
}

// Expects the vaCollection tag to have been consumed already. Existing items are replaced when the
// stream has at least one item; with none they are left alone.
void TReader::ReadCollection(TCollection* Collection)
{
    Nesting nesting(depth_);
    Collection->BeginUpdate();
    try {
        if (!EndOfList())
            Collection->Clear();
        while (!EndOfList()) {
            // An integer in front of an item is allowed by the format but not used; items are
            // added in stream order.
            TValueType n = NextValue();
            if (n == vaInt8 || n == vaInt16 || n == vaInt32)
                ReadInteger();
            TCollectionItem* item = Collection->Add();
            ReadListBegin();
            while (!EndOfList())
                ReadProperty(item);
            ReadListEnd();
        }
        ReadListEnd();
    } catch (...) {
        Collection->EndUpdate();
        throw;
    }
    Collection->EndUpdate();
}

namespace {

// The root itself or one of its components, by the first part of a reference.
TComponent* FindInRoot(TComponent* root, const String& first)
{
    if (!root)
        return nullptr;
    // "Owner" is how TWriter::ComponentReferenceName refers to the root itself, so it must be
    // accepted whatever the root is called.
    if (SameText(first, "Owner") || SameText(first, root->GetName()))
        return root;
    return root->FindComponent(first);
}

} // namespace

// The root is searched before the global finders, so one of its own components hides another root
// of the same name.
TComponent* TReader::ResolveReference(const String& name, TComponent* root)
{
    // The first part names the root itself, one of its components or another root.
    return FollowReference(name, [&](const String& first) {
        TComponent* c = FindInRoot(root, first);
        return c ? c : FindGlobalComponent(first);
    });
}

// While the list exists, ReadObjectProp collects references in it. Calling this again keeps the
// list already there.
void TReader::BeginReferences()
{
    if (!fixups_)
        fixups_ = new std::vector<Fixup>;
}

// Assigns the collected references once the components they name have been created. It has to run
// before Loaded is called, so that components find their references set there.
void TReader::FixupReferences()
{
    if (!fixups_)
        return;
    std::vector<Fixup> pending;
    pending.swap(*fixups_);
    for (Fixup& f : pending) {
        TObject* instance = ObjectOf(f.instance);
        if (!instance)
            continue;
        // With "Panel1" read as "Panel2", the reference "Panel1.Edit1" has its first part, up to
        // the dot at 6, replaced and becomes "Panel2.Edit1". Further parts are left as they are.
        if (renames_) {
            // A component read under a new name is referred to by its stream name.
            size_t dot = f.name.find('.');
            String first = f.name.substr(0, dot);
            auto renamed = std::find_if(renames_->begin(), renames_->end(),
                                        [&](const auto& r) { return SameText(r.first, first); });
            if (renamed != renames_->end())
                f.name = renamed->second + (dot == String::npos ? String() : f.name.substr(dot));
        }
        if (TComponent* c = ResolveReference(f.name, f.root)) {
            SetObjectProp(instance, f.prop, c);
            continue;
        }
        // A reference to another root waits for that root; one into this root that
        // names nothing stays nil.
        if (!FindInRoot(f.root, f.name.substr(0, f.name.find('.'))))
            GlobalFixups().push_back({f.instance, f.prop, std::move(f.name)});
    }
}

// Called after success and failure alike; it drops what is left and returns ReadObjectProp to
// resolving references at once.
void TReader::EndReferences()
{
    delete fixups_;
    fixups_ = nullptr;
}

// The outermost call opens the reference list and resolves it at the end; nested calls see the
// list and only add to it. This way a component can refer to one that is read later at another
// level.
void TReader::ReadData(TComponent* Instance)
{
    if (fixups_) {
        ReadDataInner(Instance);
        return;
    }
    BeginReferences();
    try {
        ReadDataInner(Instance);
        FixupReferences();
    } catch (...) {
        EndReferences();
        throw;
    }
    EndReferences();
}

// The body is two lists, each closed by a null tag: the properties, then the children. Parent and
// owner are switched for the children and put back afterwards, so that the next sibling is not
// attached to this component.
void TReader::ReadDataInner(TComponent* instance)
{
    Nesting nesting(depth_);
    while (!EndOfList())
        ReadProperty(instance);
    ReadListEnd();
    TComponent* oldParent = parent_;
    TComponent* oldOwner = owner_;
    parent_ = instance->GetChildParent();
    owner_ = instance->GetChildOwner();
    // A component that names no owner for its children leaves them to the root.
    if (!owner_)
        owner_ = root_;
    try {
        while (!EndOfList())
            ReadComponent(nullptr);
        ReadListEnd();
    } catch (...) {
        parent_ = oldParent;
        owner_ = oldOwner;
        throw;
    }
    parent_ = oldParent;
    owner_ = oldOwner;
}

// Handles of the components read, in order and without duplicates, so that CallLoaded calls Loaded
// once for each even if a component was read into twice.
struct TReader::LoadedList {
    std::vector<Cardinal> order;
    std::unordered_set<Cardinal> seen;

    void Add(Cardinal handle)
    {
        if (seen.insert(handle).second)
            order.push_back(handle);
    }
};

void TReader::CallLoaded(const LoadedList& loaded)
{
    // By handle: a component read may have been freed by another one's setter meanwhile.
    for (Cardinal h : loaded.order)
        if (auto* c = dynamic_cast<TComponent*>(ObjectOf(h)))
            c->Loaded();
}

// Gives the name a component is to get. Names are made unique only while renames_ is set, which
// ReadComponents does; the pair of names is noted so that FixupReferences can redirect references
// to the old one.
String TReader::ReadComponentName(TComponent* component, const String& name)
{
    String newName = name;
    if (OnSetName)
        OnSetName(this, component, newName);
    if (!renames_ || newName.empty() || !component->GetOwner())
        return newName;
    TComponent* other = component->GetOwner()->FindComponent(newName);
    if (!other || other == component)
        return newName;
    String unique = FindUniqueName(newName);
    renames_->push_back({newName, unique});
    return unique;
}

// Returns the name itself if it is free. Otherwise trailing digits are dropped and numbers tried
// from 1: for a taken "Button12", stem goes from 8 to 6 and the candidates are "Button1",
// "Button2" and so on until one is free.
String TReader::FindUniqueName(const String& Name) const
{
    TComponent* owner = owner_ ? owner_ : root_;
    if (!owner || Name.empty() || !owner->FindComponent(Name))
        return Name;
    size_t stem = Name.size();
    while (stem > 0 && Name[stem - 1] >= '0' && Name[stem - 1] <= '9')
        --stem;
    const String base = Name.substr(0, stem);
    for (Integer n = 1;; ++n) {
        String candidate = base + IntToStr(n);
        if (!owner->FindComponent(candidate))
            return candidate;
    }
}

// Reads one component with its children, into the one passed in, into an inherited one that exists
// already, or into a new one. Only a component created here is deleted when reading fails; the
// others belong to someone else.
TComponent* TReader::ReadComponent(TComponent* Component)
{
    TFilerFlags flags;
    Integer position = 0;
    ReadPrefix(flags, position);
    String className = ReadStr();
    String name = ReadStr();
    TComponent* result = Component;
    bool created = false;
    // The owner is searched first and the root second. Not finding the component is an error,
    // because an inherited entry holds only the differences and cannot stand for a new component.
    if (!result && flags.Contains(ffInherited)) {
        // An inherited component is read into the one its ancestor made.
        if (owner_)
            result = owner_->FindComponent(name);
        if (!result && root_)
            result = root_->FindComponent(name);
        if (!result)
            throw EReadError(Format("Ancestor for '%s' not found", {name}));
    }
    if (!result) {
        TClass cls = FindComponentClass(className);
        TObject* obj = CreateObject(cls, owner_);
        result = dynamic_cast<TComponent*>(obj);
        if (!result) {
            delete obj;
            InvalidStream();
        }
        created = true;
    }
    LoadedList localLoaded;
    // A null loaded_ means this is the outermost read, so this call keeps the list and runs Loaded
    // at the end. Nested calls, and those made by ReadRootComponent or ReadComponents, only add to
    // the list they find.
    bool topLevel = loaded_ == nullptr;
    if (topLevel)
        loaded_ = &localLoaded;
    try {
        result->FComponentState.Include(csLoading);
        // An inherited component was found by its name and keeps it; renaming it would break the
        // link to its ancestor.
        if (!flags.Contains(ffInherited))
            result->SetName(ReadComponentName(result, name));
        if (!root_)
            root_ = result;
        // Only new components are given a parent, since inherited and passed-in ones have their
        // place already.
        if (created && parent_ && parent_ != result)
            result->SetParentComponent(parent_);
        result->FComponentState.Include(csReading);
        if (flags.Contains(ffInline))
            result->SetInline(true);
        ReadComponentState(result, !flags.Contains(ffInherited));
        result->FComponentState.Exclude(csReading);
        if (flags.Contains(ffChildPos) && parent_)
            parent_->SetChildOrder(result, position);
        // Added after its state was read, so children read on the way come before it in the list
        // and get their Loaded call first.
        loaded_->Add(HandleOf(result));
    } catch (...) {
        // loaded_ points at a local list of this call and must not outlive it.
        if (topLevel)
            loaded_ = nullptr;
        if (created) {
            // Components read into this one go with it; forget them before Loaded runs.
            delete result;
        } else {
            result->FComponentState.Exclude(csReading);
        }
        throw;
    }
    if (topLevel) {
        loaded_ = nullptr;
        // Taken before Loaded runs, because afterwards the pointer may refer to a freed object and
        // could no longer be turned into a handle.
        const Cardinal handle = HandleOf(result);
        try {
            CallLoaded(localLoaded);
        } catch (...) {
            // A component nobody owns would be lost with the exception (unless a Loaded
            // has freed it already).
            auto* alive = dynamic_cast<TComponent*>(ObjectOf(handle));
            if (created && alive && !alive->GetOwner())
                delete alive;
            throw;
        }
        GlobalFixupReferences();
    }
    return result;
}

// fromDefaults_ and heldStarted_ apply to a single component. Nested components are read from
// within ReadState, so each gets an empty list of its own and the outer values come back
// afterwards; without that, the outer component would call StartReadingHeld twice for one object.
void TReader::ReadComponentState(TComponent* component, bool fromDefaults)
{
    const bool outerFromDefaults = fromDefaults_;
    std::vector<const TObject*> outerStarted;
    outerStarted.swap(heldStarted_);
    fromDefaults_ = fromDefaults;
    auto restore = [&] {
        fromDefaults_ = outerFromDefaults;
        heldStarted_.swap(outerStarted);
    };
    try {
        component->ReadState(this);
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

// Reads a signed stream into Root, or into a new component of the class named in the stream when
// Root is null. The new one is deleted if reading or a Loaded call throws; a Root passed in is
// left to the caller.
TComponent* TReader::ReadRootComponent(TComponent* Root)
{
    ReadSignature();
    TFilerFlags flags;
    Integer position = 0;
    ReadPrefix(flags, position);
    String className = ReadStr();
    String name = ReadStr();
    TComponent* result = Root;
    if (!result) {
        TObject* obj = CreateObject(FindClass(className), nullptr);
        result = dynamic_cast<TComponent*>(obj);
        if (!result) {
            delete obj;
            InvalidStream();
        }
    }
    LoadedList loaded;
    try {
        // A root that is open in the designer keeps the name it has; others take the one from the
        // stream.
        if (!Root || !Root->FComponentState.Contains(csDesigning)) {
            result->FComponentState.Include(csLoading);
            result->FComponentState.Include(csReading);
            result->SetName(name);
        }
        root_ = result;
        lookupRoot_ = result;
        loaded_ = &loaded;
        // The root is entered before its children, so its Loaded runs first, unlike that of a
        // nested component.
        loaded.Add(HandleOf(result));
        owner_ = result;
        result->FComponentState.Include(csLoading);
        // Set again for a root in the designer, which skipped the block above.
        result->FComponentState.Include(csReading);
        ReadComponentState(result, !flags.Contains(ffInherited));
        result->FComponentState.Exclude(csReading);
        loaded_ = nullptr;
    } catch (...) {
        loaded_ = nullptr;
        if (!Root)
            delete result;
        else
            result->FComponentState -= TComponentState{csLoading, csReading};
        throw;
    }
    const Cardinal handle = HandleOf(result);
    try {
        CallLoaded(loaded);
    } catch (...) {
        // The root made here goes with the exception (unless a Loaded has freed it).
        if (!Root)
            delete ObjectOf(handle);
        throw;
    }
    GlobalFixupReferences();
    return result;
}

// Reads a list of components, each with its own signature, into an existing owner and parent. It
// either completes or frees what it has read, so the owner is not left with half a set. Proc is
// called last, for the top-level components that still exist after Loaded.
void TReader::ReadComponents(TComponent* AOwner, TComponent* AParent, TReadComponentsProc Proc)
{
    root_ = AOwner;
    lookupRoot_ = AOwner;
    owner_ = AOwner;
    parent_ = AParent;
    LoadedList loaded;   // every component read, the ones inside others included
    std::vector<std::pair<String, String>> renames;
    std::vector<Cardinal> read;   // the components at the top of the list
    auto freeRead = [&] {
        // Inner ones first; by handle, as freeing one may free others with it.
        for (auto it = loaded.order.rbegin(); it != loaded.order.rend(); ++it)
            delete ObjectOf(*it);
    };
    loaded_ = &loaded;
    // Setting these turns on renaming of clashing names in ReadComponentName and the matching
    // redirection of references. Both point at locals and are cleared on every way out.
    renames_ = &renames;
    // Opened for the whole list, so that ReadData adds to it and components can refer to each
    // other whatever their order in the stream.
    BeginReferences();
    try {
        while (!EndOfList()) {
            ReadSignature();
            read.push_back(HandleOf(ReadComponent(nullptr)));
        }
        ReadListEnd();
        FixupReferences();
    } catch (...) {
        EndReferences();
        loaded_ = nullptr;
        renames_ = nullptr;
        freeRead();
        throw;
    }
    EndReferences();
    loaded_ = nullptr;
    renames_ = nullptr;
    try {
        CallLoaded(loaded);
    } catch (...) {
        freeRead();
        throw;
    }
    if (Proc)
        for (Cardinal h : read)
            if (auto* c = dynamic_cast<TComponent*>(ObjectOf(h)))
                Proc(c);
    GlobalFixupReferences();
}

// ---------------------------------------------------------------------------------------
// TWriter

TWriter::TWriter(TStream* Stream) : TFiler(Stream)
{
}

TWriter::~TWriter() = default;

// lookupRoot_ follows the root because reference names and event handlers are judged against it.
void TWriter::SetRoot(TComponent* Value)
{
    TFiler::SetRoot(Value);
    lookupRoot_ = Value;
}

void TWriter::Write(const void* Buf, Integer Count)
{
    if (Count > 0)
        stream_->WriteBuffer(Buf, Count);
}

Int64 TWriter::GetPosition() const
{
    return stream_->GetPosition();
}

void TWriter::WriteValue(TValueType Value)
{
    uint8_t b = Value;
    Write(&b, 1);
}

void TWriter::WriteListBegin()
{
    WriteValue(vaList);
}

void TWriter::WriteListEnd()
{
    WriteValue(vaNull);
}

namespace {

// Writes the lowest bytes first, whatever the machine's order, and takes up to 8 bytes. Negative
// numbers come in as two's complement, so -2 in two bytes is FE FF, which ReadIntegerBody extends
// back to -2.
void PutLE(TWriter* w, uint64_t v, int bytes)
{
    uint8_t b[8];
    for (int i = 0; i < bytes; ++i)
        b[i] = uint8_t(v >> (8 * i));
    w->Write(b, bytes);
}

// The length of a long value: readers take it as a signed 32-bit number, so a longer
// value cannot be written at all.
void PutLength(TWriter* w, uint64_t length)
{
    if (length > uint64_t(INT32_MAX))
        throw EWriteError("Stream write error: a value of %d bytes is too long to be written", {length});
    PutLE(w, length, 4);
}

} // namespace

// Picks the smallest form that holds the value: 100 takes one byte, 200 no longer fits a signed
// byte and takes two. The type of the property therefore cannot be told from the tag, and readers
// accept each size.
void TWriter::WriteInteger(Int64 Value)
{
    if (Value >= INT8_MIN && Value <= INT8_MAX) {
        WriteValue(vaInt8);
        PutLE(this, uint64_t(Value), 1);
    } else if (Value >= INT16_MIN && Value <= INT16_MAX) {
        WriteValue(vaInt16);
        PutLE(this, uint64_t(Value), 2);
    } else if (Value >= INT32_MIN && Value <= INT32_MAX) {
        WriteValue(vaInt32);
        PutLE(this, uint64_t(Value), 4);
    } else {
        WriteValue(vaInt64);
        PutLE(this, uint64_t(Value), 8);
    }
}

void TWriter::WriteBoolean(bool Value)
{
    WriteValue(Value ? vaTrue : vaFalse);
}

void TWriter::WriteChar(Char Value)
{
    WriteString(String(1, Value));
}

void TWriter::WriteWideChar(WideChar Value)
{
    WriteWideString(WideString(1, Value));
}

// The length is a single byte, so longer text is cut to 255 characters. Values that may be longer
// go through WriteString.
void TWriter::WriteStr(const String& Value)
{
    uint8_t len = uint8_t(std::min<size_t>(Value.size(), 255));
    Write(&len, 1);
    Write(Value.data(), len);
}

void TWriter::WriteString(const String& Value)
{
    if (Value.size() <= 255) {
        WriteValue(vaString);
        WriteStr(Value);
    } else {
        WriteValue(vaLString);
        PutLength(this, Value.size());
        Write(Value.data(), Integer(Value.size()));
    }
}

// The length is given in 16-bit units, not bytes, as ReadWideString expects.
void TWriter::WriteWideString(const WideString& Value)
{
    WriteValue(vaWString);
    PutLength(this, Value.size());
    for (char16_t c : Value)
        PutLE(this, c, 2);
}

void TWriter::WriteUTF8Str(const std::string& Value)
{
    WriteValue(vaUTF8String);
    PutLength(this, Value.size());
    Write(Value.data(), Integer(Value.size()));
}

// These four words have tags of their own and are written without text; ReadIdent turns the tags
// back into the words.
void TWriter::WriteIdent(const String& Ident)
{
    if (SameText(Ident, "False"))
        WriteValue(vaFalse);
    else if (SameText(Ident, "True"))
        WriteValue(vaTrue);
    else if (SameText(Ident, "Null"))
        WriteValue(vaNull);
    else if (SameText(Ident, "nil"))
        WriteValue(vaNil);
    else {
        WriteValue(vaIdent);
        WriteStr(Ident);
    }
}

void TWriter::WriteExtendedBody(long double value)
{
    uint8_t b[10];
    LongDoubleToExtended(value, b);
    Write(b, 10);
}

void TWriter::WriteFloat(Extended Value)
{
    WriteValue(vaExtended);
    WriteExtendedBody(Value);
}

void TWriter::WriteExtended(long double Value)
{
    WriteValue(vaExtended);
    WriteExtendedBody(Value);
}

void TWriter::WriteSingle(Single Value)
{
    WriteValue(vaSingle);
    uint8_t b[4];
    std::memcpy(b, &Value, 4);
    Write(b, 4);
}

// Stores the exact count of ten-thousandths: 12.3456 goes out as 123456.
void TWriter::WriteCurrency(Currency Value)
{
    WriteValue(vaCurrency);
    PutLE(this, uint64_t(Value.Scaled()), 8);
}

void TWriter::WriteDate(TDateTime Value)
{
    WriteValue(vaDate);
    uint8_t b[8];
    std::memcpy(b, &Value, 8);
    Write(b, 8);
}

// Integers are written in the smallest form that fits, so the exact integer type of the variant is
// not kept. Kinds without a form in the stream raise an error instead of being left out silently.
void TWriter::WriteVariant(const Variant& Value)
{
    switch (VarType(Value) & varTypeMask) {
    case varEmpty: WriteValue(vaNil); break;
    case varNull: WriteValue(vaNull); break;
    case varOleStr: WriteWideString(Value.AsWideString()); break;
    case varString: WriteString(Value.AsString()); break;
    case varByte: case varShortInt: case varWord: case varSmallint: case varInteger:
    case varLongWord: case varInt64:
        WriteInteger(Value.AsInt64());
        break;
    case varSingle: WriteSingle(Single(Value.AsDouble())); break;
    case varDouble: WriteFloat(Value.AsDouble()); break;
    case varCurrency: WriteCurrency(Value.AsCurrency()); break;
    case varDate: WriteDate(Value.AsDate()); break;
    case varBoolean: WriteBoolean(Value.AsBoolean()); break;
    default:
        throw EWriteError(Format("Cannot stream a %s variant", {VarTypeAsText(VarType(Value))}));
    }
}

// The opposite of ReadSet: a mask of 5 gives the names of ordinals 0 and 2, then an empty string
// as the end mark.
void TWriter::WriteSet(PTypeInfo typeInfo, Int64 Value)
{
    WriteValue(vaSet);
    for (Integer i = 0; i < 64; ++i)
        if (uint64_t(Value) & (uint64_t(1) << i))
            WriteStr(GetEnumName(typeInfo, i));
    WriteStr(String());
}

void TWriter::WriteSignature()
{
    Write("TPF0", 4);
}

// Without flags nothing is written, and ReadPrefix recognises that by the next byte. The position
// is written only with ffChildPos, as the reader looks for it only then.
void TWriter::WritePrefix(TFilerFlags Flags, Integer AChildPos)
{
    if (Flags.Empty())
        return;
    uint8_t b = uint8_t(0xF0 | Flags.Mask());
    Write(&b, 1);
    if (Flags.Contains(ffChildPos))
        WriteInteger(AChildPos);
}

// propPath_ holds the path of the enclosing objects with a trailing dot, for example "Font.", so
// the reader gets "Font.Size".
void TWriter::WritePropPath(const String& name)
{
    WriteStr(propPath_ + name);
}

// The same DefineProperties of an object serves both directions: the reader uses the ReadData it
// offers, the writer uses WriteData and HasData.
void TWriter::DefineProperty(const String& Name, TReaderProc, TWriterProc WriteData, bool HasData)
{
    if (HasData && WriteData) {
        WritePropPath(Name);
        WriteData(this);
    }
}

void TWriter::DefineBinaryProperty(const String& Name, TStreamProc, TStreamProc WriteData,
                                   bool HasData)
{
    if (!HasData || !WriteData)
        return;
    // The length comes before the bytes, so the data is collected first. As the path is written
    // after that, a WriteData that throws leaves nothing of this property in the stream.
    TMemoryStream data;
    WriteData(&data);
    WritePropPath(Name);
    WriteValue(vaBinary);
    PutLength(this, uint64_t(data.GetSize()));
    Write(data.Memory(), Integer(data.GetSize()));
}

namespace {

// Two collections are equal when their items stream to the same bytes.
bool CollectionsEqual(TCollection* a, TCollection* b)
{
    if (a->GetCount() != b->GetCount())
        return false;
    auto bytes = [](TCollection* c) {
        TMemoryStream s;
        TWriter w(&s);
        w.WriteCollection(c);
        return String(static_cast<const char*>(s.Memory()), size_t(s.GetSize()));
    };
    return bytes(a) == bytes(b);
}

} // namespace

// Names a component so that FollowReference can find it again: "Edit1" within the root, "Owner"
// for the root itself, "Data1.Table1" for one owned by another root, "Form2.Owner" for one without
// a named owner. An empty result means it cannot be referred to.
String TWriter::ComponentReferenceName(TComponent* value)
{
    if (value->GetOwner() == lookupRoot_ && lookupRoot_)
        return value->GetName();
    if (value == lookupRoot_)
        return "Owner";
    if (value->GetOwner() && !value->GetOwner()->GetName().empty() && !value->GetName().empty())
        return value->GetOwner()->GetName() + "." + value->GetName();
    if (!value->GetName().empty())
        return value->GetName() + ".Owner";
    return String();
}

void TWriter::WriteStringsValue(TObject* obj, TObject* ancestor)
{
    TStrings* strings = AsStrings(obj);
    TStrings* before = AsStrings(ancestor);
    // With an ancestor list any difference counts, so a list that was emptied is written as an
    // empty one and clears the inherited lines. Without one an empty list is left out.
    bool write = before ? !strings->Equals(*before) : strings->GetCount() > 0;
    if (!write)
        return;
    WritePropPath("Strings");
    WriteListBegin();
    for (Integer i = 0; i < strings->GetCount(); ++i)
        WriteString(strings->Get(i));
    WriteListEnd();
}

// Handles three cases: a missing object, a reference to a component, and an object that belongs to
// the property and is written by its own properties.
void TWriter::WriteObjectProp(TPersistent* instance, PPropInfo prop)
{
    TObject* value = GetObjectProp(instance, prop);
    TObject* ancestorValue = ancestor_ ? GetObjectProp(ancestor_, prop) : nullptr;
    if (!value) {
        // A nil is needed only to undo an object the ancestor has; otherwise leaving the property
        // out says the same.
        if (ancestorValue) {
            WritePropPath(prop->Name);
            WriteValue(vaNil);
        }
        return;
    }
    auto* component = dynamic_cast<TComponent*>(value);
    if (component && !component->GetComponentStyle().Contains(csSubComponent)) {
        String name = ComponentReferenceName(component);
        auto* before = dynamic_cast<TComponent*>(ancestorValue);
        if (name.empty())
            return;
        if (ancestor_ && before) {
            // The ancestor's reference, named from the ancestor's root.
            TComponent* savedLookup = lookupRoot_;
            // Each reference is named from its own root, so that "Edit1" in the descendant and
            // "Edit1" in the ancestor count as the same although they are two objects.
            lookupRoot_ = rootAncestor_;
            String beforeName = ComponentReferenceName(before);
            lookupRoot_ = savedLookup;
            if (SameText(beforeName, name))
                return;
        }
        WritePropPath(prop->Name);
        WriteIdent(name);
        return;
    }
    // A persistent (or string list) sub-object: its values under "Prop.".
    String savedPath = propPath_;
    TPersistent* savedAncestor = ancestor_;
    propPath_ += prop->Name + ".";
    try {
        if (AsStrings(value)) {
            WriteStringsValue(value, ancestorValue);
        } else if (auto* persistent = dynamic_cast<TPersistent*>(value)) {
            // Becomes null when the ancestor has no such object, and the values are then compared
            // with their defaults.
            ancestor_ = dynamic_cast<TPersistent*>(ancestorValue);
            WriteProperties(persistent);
        }
    } catch (...) {
        propPath_ = savedPath;
        ancestor_ = savedAncestor;
        throw;
    }
    propPath_ = savedPath;
    ancestor_ = savedAncestor;
    // A collection's own published properties have been written above; its items follow as one
    // value under the plain property name, which is why the path is restored first.
    if (auto* collection = dynamic_cast<TCollection*>(value)) {
        auto* before = dynamic_cast<TCollection*>(ancestorValue);
        if (ancestor_ && before && CollectionsEqual(collection, before))
            return;
        WritePropPath(prop->Name);
        WriteCollection(collection);
    }
}

void TWriter::WriteProperty(TPersistent* Instance, PPropInfo prop)
{
    PTypeInfo t = prop->PropType;
    // A handler is written as the name of a method the reader finds in the root: one of
    // another object (the form of a grid whose layout is written with the grid as root)
    // cannot be read back and is left out.
    if (t->Kind == tkMethod) {
        TMethod m = GetMethodProp(Instance, prop);
        if (!m.Name.empty() && (!lookupRoot_ || m.Data != lookupRoot_))
            return;
    }
    if (!prop->IsWritable()) {
        // Read-only properties only stream sub-components.
        if (t->Kind != tkClass)
            return;
        auto* sub = dynamic_cast<TComponent*>(GetObjectProp(Instance, prop));
        if (!sub || !sub->GetComponentStyle().Contains(csSubComponent))
            return;
    }
    if (t->Kind == tkClass) {
        WriteObjectProp(Instance, prop);
        return;
    }
    // With an ancestor a value is written when it differs; without, when it is not the
    // default.
    bool same;
    // The ancestor may be of another class that lacks this property; its getter must not be called
    // on such an object, so the default is used for comparison.
    if (ancestor_ && ancestor_->ClassType()->InheritsFrom(prop->Owner)) {
        switch (t->Kind) {
        case tkFloat:
            same = t->FloatType == ftCurr
                       ? prop->Access->GetCurr(Instance) == prop->Access->GetCurr(ancestor_)
                       : prop->Access->GetFloat(Instance) == prop->Access->GetFloat(ancestor_);
            break;
        case tkString: case tkLString: same = prop->Access->GetStr(Instance) == prop->Access->GetStr(ancestor_); break;
        case tkWString: same = prop->Access->GetWStr(Instance) == prop->Access->GetWStr(ancestor_); break;
        case tkVariant: same = VarSameValue(prop->Access->GetVar(Instance), prop->Access->GetVar(ancestor_)) &&
                               VarType(prop->Access->GetVar(Instance)) == VarType(prop->Access->GetVar(ancestor_)); break;
        // Only the names are compared, since the handlers of the two belong to different roots and
        // their objects would never match.
        case tkMethod: same = prop->Access->GetMethod(Instance).Name == prop->Access->GetMethod(ancestor_).Name; break;
        default: same = prop->Access->GetOrd(Instance) == prop->Access->GetOrd(ancestor_); break;
        }
    } else {
        same = IsDefaultPropValue(Instance, prop);
    }
    if (same)
        return;
    switch (t->Kind) {
    case tkInteger: {
        Int64 v = GetOrdProp(Instance, prop);
        // 32-bit signed on the stream, whatever the property's range.
        if (t->OrdType == otULong)
            v = int32_t(uint32_t(v));
        // A value with a registered constant name is written as that name, which ReadIntegerProp
        // translates back; others are written as numbers.
        String ident;
        TIntToIdent toIdent = FindIntToIdent(t);
        WritePropPath(prop->Name);
        if (toIdent && toIdent(LongInt(v), ident))
            WriteIdent(ident);
        else
            WriteInteger(v);
        break;
    }
    case tkChar:
        WritePropPath(prop->Name);
        WriteChar(Char(GetOrdProp(Instance, prop)));
        break;
    case tkWChar:
        WritePropPath(prop->Name);
        WriteWideChar(WideChar(GetOrdProp(Instance, prop)));
        break;
    case tkEnumeration:
        WritePropPath(prop->Name);
        WriteIdent(GetEnumName(t, Integer(GetOrdProp(Instance, prop))));
        break;
    case tkSet:
        WritePropPath(prop->Name);
        WriteSet(t, GetOrdProp(Instance, prop));
        break;
    case tkFloat:
        WritePropPath(prop->Name);
        if (t->FloatType == ftCurr) {
            // In extended precision, as the framework does: 12.3456 reads back exactly.
            WriteExtended((long double)prop->Access->GetCurr(Instance).Scaled() / 10000.0L);
        } else {
            WriteFloat(prop->Access->GetFloat(Instance));
        }
        break;
    case tkString: case tkLString:
        WritePropPath(prop->Name);
        WriteString(prop->Access->GetStr(Instance));
        break;
    case tkWString:
        WritePropPath(prop->Name);
        WriteWideString(prop->Access->GetWStr(Instance));
        break;
    case tkInt64:
        WritePropPath(prop->Name);
        WriteInteger(GetOrdProp(Instance, prop));
        break;
    case tkVariant:
        WritePropPath(prop->Name);
        WriteVariant(prop->Access->GetVar(Instance));
        break;
    case tkMethod: {
        TMethod m = GetMethodProp(Instance, prop);
        WritePropPath(prop->Name);
        // An event without a handler gets here only when it differs from the ancestor or default;
        // the nil makes the reader take away an inherited handler.
        if (m.Name.empty())
            WriteValue(vaNil);
        else
            WriteIdent(m.Name);
        break;
    }
    default:
        break;
    }
}

void TWriter::WriteProperties(TPersistent* Instance)
{
    for (PPropInfo prop : GetPropList(Instance))
        if (IsStoredProp(Instance, prop))
            WriteProperty(Instance, prop);
    Instance->DefineProperties(this);
}

void TWriter::WriteDefinedProperties(TPersistent* Instance)
{
    Instance->DefineProperties(this);
}

// Items are written with an empty path, since names inside an item start anew, and without an
// ancestor, so they are complete and can replace the old items on reading. A null collection is
// written as one without items.
void TWriter::WriteCollection(TCollection* Value)
{
    WriteValue(vaCollection);
    if (Value) {
        String savedPath = propPath_;
        TPersistent* savedAncestor = ancestor_;
        propPath_.clear();
        ancestor_ = nullptr;
        try {
            for (Integer i = 0; i < Value->GetCount(); ++i) {
                WriteListBegin();
                WriteProperties(Value->GetItem(i));
                WriteListEnd();
            }
        } catch (...) {
            propPath_ = savedPath;
            ancestor_ = savedAncestor;
            throw;
        }
        propPath_ = savedPath;
        ancestor_ = savedAncestor;
    }
    WriteListEnd();
}

namespace {

// The ancestor's child of that name; `position` is where it usually is.
TComponent* FindAncestorChild(const std::vector<TComponent*>& children, Integer position,
                              const String& name)
{
    // Unnamed components cannot be matched, and two empty names must not count as equal.
    if (name.empty())
        return nullptr;
    if (position < Integer(children.size()) && SameText(children[size_t(position)]->GetName(), name))
        return children[size_t(position)];
    auto it = std::find_if(children.begin(), children.end(),
                           [&](TComponent* c) { return SameText(c->GetName(), name); });
    return it == children.end() ? nullptr : *it;
}

// Where ancestor is among the ancestor's children; `position` is where it usually is.
Integer AncestorIndex(const std::vector<TComponent*>& children, Integer position, TComponent* ancestor)
{
    if (position < Integer(children.size()) && children[size_t(position)] == ancestor)
        return position;
    // Gives the number of children when the ancestor is not among them. That differs from the
    // expected position too, so WriteData then writes the position.
    return Integer(std::find(children.begin(), children.end(), ancestor) - children.begin());
}

} // namespace

void TWriter::WriteData(TComponent* Instance)
{
    TFilerFlags flags;
    TComponent* ancestor = dynamic_cast<TComponent*>(ancestor_);
    if (ancestor)
        flags.Include(ffInherited);
    if (Instance->GetComponentState().Contains(csInline))
        flags.Include(ffInline);
    // Among the children of a descendant, a component the ancestor lacks, or an
    // inherited one that moved, says where it belongs: the reader makes the new ones
    // after the inherited ones and finds these in the ancestor's order.
    if (ancestorList_ && (!ancestor || AncestorIndex(*ancestorList_, childPos_, ancestor) != childPos_))
        flags.Include(ffChildPos);
    // If the ancestor has the children A, B and the descendant B, A, then B is met at position 0
    // with ancestor index 1, and A at 1 with index 0, so both carry their position. Children that
    // have not moved need none.
    WritePrefix(flags, childPos_);
    WriteStr(Instance->ClassName());
    WriteStr(Instance->GetName());
    String savedPath = propPath_;
    propPath_.clear();
    WriteProperties(Instance);
    propPath_ = savedPath;
    WriteListEnd();
    // Counts this component among its siblings; WriteChildren saves the new value and starts from
    // 0 for the level below.
    ++childPos_;
    // The end mark of the child list is written even when children are left out, because the
    // reader expects both lists.
    if (!ignoreChildren_)
        WriteChildren(Instance, ancestor);
    WriteListEnd();
}

void TWriter::WriteChildren(TComponent* Instance, TComponent* ancestor)
{
    std::vector<TComponent*> ancestorChildren;
    if (ancestor)
        ancestor->GetChildren([&](TComponent* c) { ancestorChildren.push_back(c); }, rootAncestor_);
    const auto* savedList = ancestorList_;
    const Integer savedChildPos = childPos_;
    TPersistent* savedAncestor = ancestor_;
    // Points at the local list above, so it has to be put back before this method ends, also when
    // a child throws. Null means there is no ancestor, and the children are written without
    // positions.
    ancestorList_ = ancestor ? &ancestorChildren : nullptr;
    childPos_ = 0;
    auto restore = [&] {
        ancestorList_ = savedList;
        childPos_ = savedChildPos;
        ancestor_ = savedAncestor;
    };
    try {
        Instance->GetChildren(
            [&](TComponent* child) {
                // A child of a descendant is written against its namesake among the
                // ancestor's children (usually at the same position).
                ancestor_ = ancestor ? FindAncestorChild(ancestorChildren, childPos_, child->GetName()) : nullptr;
                WriteComponent(child);
            },
            root_);
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

// csWriting is set just for the time of WriteState and taken off again if that throws.
void TWriter::WriteComponent(TComponent* Component)
{
    Component->FComponentState.Include(csWriting);
    try {
        Component->WriteState(this);
    } catch (...) {
        Component->FComponentState.Exclude(csWriting);
        throw;
    }
    Component->FComponentState.Exclude(csWriting);
}

// Sets up the state that the other methods compare and name things by, so it must come before the
// first write. With a null ancestor the component is written in full, against the defaults.
void TWriter::WriteDescendent(TComponent* Root, TComponent* AAncestor)
{
    rootAncestor_ = AAncestor;
    ancestor_ = AAncestor;
    root_ = Root;
    lookupRoot_ = Root;
    WriteSignature();
    WriteComponent(Root);
}

void TWriter::WriteRootComponent(TComponent* Root)
{
    WriteDescendent(Root, nullptr);
}

// ---------------------------------------------------------------------------------------
// Stream helpers

TComponent* ReadComponent(TStream* Stream, TComponent* Instance)
{
    TReader reader(Stream);
    return reader.ReadRootComponent(Instance);
}

void WriteComponent(TStream* Stream, TComponent* Instance)
{
    TWriter writer(Stream);
    writer.WriteRootComponent(Instance);
}

void WriteDescendent(TStream* Stream, TComponent* Instance, TComponent* Ancestor)
{
    TWriter writer(Stream);
    writer.WriteDescendent(Instance, Ancestor);
}

namespace {

// The resource header of an RCDATA resource: 0xFF, type 10, the name in upper case
// (zero-terminated), memory flags 0x1030, the size of the data.
void WriteResourceHeader(TStream* stream, const String& name, Cardinal size)
{
    String upper = UpperCase(name);
    uint8_t start[3] = {0xFF, 10, 0};
    stream->WriteBuffer(start, 3);
    stream->WriteBuffer(upper.c_str(), Int64(upper.size() + 1));
    uint8_t flags[2] = {0x30, 0x10};
    stream->WriteBuffer(flags, 2);
    uint8_t len[4] = {uint8_t(size), uint8_t(size >> 8), uint8_t(size >> 16), uint8_t(size >> 24)};
    stream->WriteBuffer(len, 4);
}

void ReadResourceHeader(TStream* stream)
{
    auto readByte = [&]() {
        uint8_t b = 0;
        // A stream that ends early raises the error here, which also ends the search for the
        // name's zero byte below.
        if (stream->Read(&b, 1) != 1)
            throw EInvalidImage();
        return b;
    };
    if (readByte() != 0xFF || readByte() != 10 || readByte() != 0)
        throw EInvalidImage();
    while (readByte() != 0) {
    }
    // Steps over two bytes of flags and four of size; neither is checked.
    for (int i = 0; i < 6; ++i)
        readByte();
}

} // namespace

void ReadResHeader(TStream* Stream)
{
    ReadResourceHeader(Stream);
}

TComponent* ReadComponentRes(TStream* Stream, TComponent* Instance)
{
    ReadResourceHeader(Stream);
    return ReadComponent(Stream, Instance);
}

namespace {

// Writes a resource header, the data `write` writes, and then the header again with the
// data's size.
void WriteResource(TStream* Stream, const String& ResName, const std::function<void()>& write)
{
    // The size is known only after the data is written, so the header goes out with 0 first and is
    // written over later; the stream must therefore allow its position to be set.
    Int64 headerPos = Stream->GetPosition();
    WriteResourceHeader(Stream, ResName, 0);
    Int64 dataPos = Stream->GetPosition();
    write();
    Int64 endPos = Stream->GetPosition();
    Stream->SetPosition(headerPos);
    // The header's length depends on the name alone, so the second one covers the first exactly
    // and does not touch the data. Afterwards the stream is put behind the data, where the caller
    // can go on writing.
    WriteResourceHeader(Stream, ResName, Cardinal(endPos - dataPos));
    Stream->SetPosition(endPos);
}

} // namespace

void WriteComponentRes(TStream* Stream, const String& ResName, TComponent* Instance)
{
    WriteResource(Stream, ResName, [&] { WriteComponent(Stream, Instance); });
}

void WriteDescendentRes(TStream* Stream, const String& ResName, TComponent* Instance, TComponent* Ancestor)
{
    WriteResource(Stream, ResName, [&] { WriteDescendent(Stream, Instance, Ancestor); });
}
