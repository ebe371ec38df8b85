// Stream and file access for the picture classes (see GraphicStream.h for why this file
// stays free of the colour names).
#include "platform/gfx/GraphicStream.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Stream.h"
#include "platform/rtti/Filer.h"

namespace plat {

// A null stream, or one already at its end, gives an empty vector instead of an error.
std::vector<Byte> ReadStreamRest(TStream* stream)
{
    std::vector<Byte> out;
    if (!stream)
        return out;
    Int64 left = stream->GetSize() - stream->GetPosition();
    if (left > 0) {
        out.resize(size_t(left));
        // Trims the vector to the number of bytes Read delivered, so a short read leaves no zero
        // padding at the end.
        out.resize(size_t(stream->Read(out.data(), Integer(left))));
    }
    return out;
}

std::vector<Byte> ReadStreamBytes(TStream* stream, size_t count)
{
    std::vector<Byte> out(count);
    // A count of 0 returns before the stream is touched, so the stream may then be null.
    if (count && (!stream || size_t(stream->Read(out.data(), Integer(count))) != count))
        throw EInvalidGraphic("The picture data ends too early");
    return out;
}

void WriteStreamBytes(TStream* stream, const std::vector<Byte>& data)
{
    // Empty data writes nothing and does not touch the stream.
    if (!data.empty())
        stream->WriteBuffer(data.data(), Int64(data.size()));
}

std::vector<Byte> ReadFileBytes(const String& fileName)
{
    TFileStream f(fileName, fmOpenRead | fmShareDenyWrite);
    return ReadStreamRest(&f);
}

void WriteFileBytes(const String& fileName, const std::vector<Byte>& data)
{
    TFileStream f(fileName, fmCreate);
    WriteStreamBytes(&f, data);
}

void DefineBinaryData(TFiler* filer, const String& name,
                      std::function<void(const std::vector<Byte>&)> read,
                      std::function<std::vector<Byte>()> write, bool hasData)
{
    // Both callbacks are captured by value, so the lambdas stay valid after this call returns. The
    // reader receives whatever is left in the property's stream.
    filer->DefineBinaryProperty(
        name, [read](TStream* s) { read(ReadStreamRest(s)); },
        [write](TStream* s) { WriteStreamBytes(s, write()); }, hasData);
}

} // namespace plat
