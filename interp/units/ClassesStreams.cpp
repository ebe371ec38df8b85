// Classes: streams. Scripts move stream bytes as texts whose characters are the bytes.
#include "interp/units/ClassesStreams.h"

#include "platform/core/Stream.h"
#include "platform/core/Strings.h"
#include "platform/rtti/Component.h"
#include "platform/rtti/Filer.h"

namespace pasunit {

namespace {

TStream& Stream(const TPasInterpreterArgs& a) { return Self<TStream>(a); }

// A byte count of a script: none below 0.
Integer CountArg(const TPasInterpreterArgs& a, Integer i) { return Max(IntArg(a, i), 0); }

// A component argument that must be there.
TComponent& ComponentArg(const TPasInterpreterArgs& a, Integer i)
{
    TComponent* c = ObjectArgAs<TComponent>(a, i);
    if (!c)
        throw EAccessViolation("Access violation: '%s' needs a component, not nil", {a.Identifier});
    return *c;
}

TSeekOrigin OriginArg(const TPasInterpreterArgs& a, Integer i)
{
    const Integer origin = IntArg(a, i);
    if (origin < soBeginning || origin > soEnd)
        throw ERangeError("Seek origin %d is none of soFromBeginning (0) .. soFromEnd (2)", {origin});
    return TSeekOrigin(origin);
}

// The bytes a read of Count can give: no more than the stream holds past its position,
// so that a large count asks for no more memory than the stream has.
Integer Readable(TStream& stream, Integer count)
{
    const Int64 left = stream.GetSize() - stream.GetPosition();
    return Integer(Max<Int64>(0, Min<Int64>(count, left)));
}

// Up to Count bytes; Buffer receives those read.
void Read(Variant& v, TPasInterpreterArgs& a)
{
    TStream& stream = Stream(a);
    String buffer(size_t(Readable(stream, CountArg(a, 1))), '\0');
    buffer.resize(size_t(Max(stream.Read(buffer.data(), Integer(buffer.size())), 0)));
    v = ::Length(buffer);
    a.Values[0] = buffer;
}

// Exactly Count bytes, else the stream's read error (before anything is read when the
// stream has fewer).
void ReadBuffer(Variant&, TPasInterpreterArgs& a)
{
    TStream& stream = Stream(a);
    const Integer count = CountArg(a, 1);
    if (Readable(stream, count) < count)
        throw EReadError();
    String buffer(size_t(count), '\0');
    stream.ReadBuffer(buffer.data(), count);
    a.Values[0] = buffer;
}

// The first Count bytes of the text, never more than it has.
void Write(Variant& v, TPasInterpreterArgs& a)
{
    const String buffer = TextArg(a, 0);
    v = Stream(a).Write(buffer.data(), Min(CountArg(a, 1), ::Length(buffer)));
}

// All Count bytes: a text shorter than that is a write error, as a stream that takes
// fewer bytes is.
void WriteBuffer(Variant&, TPasInterpreterArgs& a)
{
    const String buffer = TextArg(a, 0);
    const Integer count = CountArg(a, 1);
    if (count > ::Length(buffer))
        throw EWriteError("Stream write error: %d bytes asked of a text of %d", {count, ::Length(buffer)});
    Stream(a).WriteBuffer(buffer.data(), count);
}

void Seek(Variant& v, TPasInterpreterArgs& a) { v = IntegerValue(Stream(a).Seek(IntArg(a, 0), OriginArg(a, 1))); }

void CopyFrom(Variant& v, TPasInterpreterArgs& a)
{
    TStream* source = ObjectArgAs<TStream>(a, 0);
    if (!source)
        throw EAccessViolation("Access violation: '%s' needs a stream, not nil", {a.Identifier});
    v = Stream(a).CopyFrom(source, Int64Arg(a, 1));
}

// Reading into no instance makes a new component, which is the script's to free.
template <TComponent* (*Read)(TStream*, TComponent*)>
void ReadComponentInto(Variant& v, TPasInterpreterArgs& a)
{
    TComponent* instance = ObjectArgAs<TComponent>(a, 0);
    TComponent* read = Read(&Stream(a), instance);
    if (!instance)
        MarkMadeByScript(read);
    v = ObjectToVariant(read);
}
void WriteComponent(Variant&, TPasInterpreterArgs& a) { ::WriteComponent(&Stream(a), &ComponentArg(a, 0)); }
void WriteComponentRes(Variant&, TPasInterpreterArgs& a)
{
    ::WriteComponentRes(&Stream(a), TextArg(a, 0), &ComponentArg(a, 1));
}
void WriteDescendent(Variant&, TPasInterpreterArgs& a)
{
    ::WriteDescendent(&Stream(a), &ComponentArg(a, 0), ObjectArgAs<TComponent>(a, 1));
}
void WriteDescendentRes(Variant&, TPasInterpreterArgs& a)
{
    ::WriteDescendentRes(&Stream(a), TextArg(a, 0), &ComponentArg(a, 1), ObjectArgAs<TComponent>(a, 2));
}
void ReadResHeader(Variant&, TPasInterpreterArgs& a) { ::ReadResHeader(&Stream(a)); }

void GetPosition(Variant& v, TPasInterpreterArgs& a) { v = Stream(a).GetPosition(); }
void SetPosition(const Variant& v, TPasInterpreterArgs& a) { Stream(a).SetPosition(v.AsInt64()); }
void GetSize(Variant& v, TPasInterpreterArgs& a) { v = Stream(a).GetSize(); }
void SetSize(const Variant& v, TPasInterpreterArgs& a) { Stream(a).SetSize(v.AsInt64()); }

void CreateFileStream(Variant& v, TPasInterpreterArgs& a)
{
    v = ObjectToVariant(new TFileStream(TextArg(a, 0), Word(IntArg(a, 1))));
}
void CreateMemoryStream(Variant& v, TPasInterpreterArgs&) { v = ObjectToVariant(new TMemoryStream); }
void CreateStringStream(Variant& v, TPasInterpreterArgs& a)
{
    v = ObjectToVariant(new TStringStream(TextArg(a, 0)));
}
void ReadString(Variant& v, TPasInterpreterArgs& a)
{
    TStringStream& stream = Self<TStringStream>(a);
    v = stream.ReadString(Readable(stream, CountArg(a, 0)));
}
void WriteString(Variant&, TPasInterpreterArgs& a) { Self<TStringStream>(a).WriteString(TextArg(a, 0)); }
void DataString(Variant& v, TPasInterpreterArgs& a) { v = Self<TStringStream>(a).DataString(); }

} // namespace

void RegisterClassesStreams(TUnitRegistrar& r)
{
    const TClass stream = TStream::StaticClass();
    r.Class(stream, "TStream");
    r.Get(stream, "Read", &Read, 2, {0});
    r.Get(stream, "Write", &Write, 2);
    r.Get(stream, "Seek", &Seek, 2);
    r.Get(stream, "ReadBuffer", &ReadBuffer, 2, {0});
    r.Get(stream, "WriteBuffer", &WriteBuffer, 2);
    r.Get(stream, "CopyFrom", &CopyFrom, 2);
    r.Get(stream, "ReadComponent", &ReadComponentInto<&::ReadComponent>, 1);
    r.Get(stream, "ReadComponentRes", &ReadComponentInto<&::ReadComponentRes>, 1);
    r.Get(stream, "WriteComponent", &WriteComponent, 1);
    r.Get(stream, "WriteComponentRes", &WriteComponentRes, 2);
    r.Get(stream, "WriteDescendent", &WriteDescendent, 2);
    r.Get(stream, "WriteDescendentRes", &WriteDescendentRes, 3);
    r.Get(stream, "ReadResHeader", &ReadResHeader);
    r.Get(stream, "Position", &GetPosition);
    r.Set(stream, "Position", &SetPosition);
    r.Get(stream, "Size", &GetSize);
    r.Set(stream, "Size", &SetSize);

    r.Class(TFileStream::StaticClass(), "TFileStream");
    r.Get(TFileStream::StaticClass(), "Create", &CreateFileStream, 2);
    r.Class(TMemoryStream::StaticClass(), "TMemoryStream");
    r.Get(TMemoryStream::StaticClass(), "Create", &CreateMemoryStream);

    const TClass stringStream = TStringStream::StaticClass();
    r.Class(stringStream, "TStringStream");
    r.Get(stringStream, "Create", &CreateStringStream, 1);
    r.Get(stringStream, "Read", &Read, 2, {0});
    r.Get(stringStream, "ReadString", &ReadString, 1);
    r.Get(stringStream, "Seek", &Seek, 2);
    r.Get(stringStream, "Write", &Write, 2);
    r.Get(stringStream, "WriteString", &WriteString, 1);
    r.Get(stringStream, "DataString", &DataString);
}

} // namespace pasunit
