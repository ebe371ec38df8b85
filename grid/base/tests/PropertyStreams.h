// Test helpers for the properties an object streams: the names it writes, and a copy of
// its properties into another object through a stream.
#pragma once

#include "platform/core/Stream.h"
#include "platform/rtti/Filer.h"
#include "platform/rtti/Persistent.h"

#include <vector>

namespace gridtest {

inline void WritePropertiesTo(TStream& stream, TPersistent* object)
{
    TWriter writer(&stream);
    writer.WriteProperties(object);
    writer.WriteListEnd();
}

// The names of the properties the object writes, in order.
inline std::vector<String> WrittenNames(TPersistent* object)
{
    TMemoryStream stream;
    WritePropertiesTo(stream, object);
    stream.SetPosition(0);
    TReader reader(&stream);
    std::vector<String> names;
    while (!reader.EndOfList()) {
        names.push_back(reader.ReadStr());
        reader.SkipValue();
    }
    return names;
}

// Writes the properties of one object and reads them into another.
inline void CopyThroughStream(TPersistent* from, TPersistent* to)
{
    TMemoryStream stream;
    WritePropertiesTo(stream, from);
    stream.SetPosition(0);
    TReader reader(&stream);
    while (!reader.EndOfList())
        reader.ReadProperty(to);
}

} // namespace gridtest
