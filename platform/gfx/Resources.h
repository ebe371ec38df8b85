// Pictures and cursors compiled into the program from the files under resources/, found
// by resource name (case-insensitive, as Windows resource names) and type.
#pragma once

#include "platform/gfx/Gdi.h"

#include <vector>

namespace plat {

enum class ResourceType : uint8_t { Bitmap, Cursor, Icon, Png };

struct ResourceData {
    const Byte* data = nullptr;
    size_t size = 0;
    std::vector<Byte> Bytes() const { return {data, data + size}; }
};

class Resources {
public:
    // The resource of that name and type; false when the program has none.
    static bool Find(const String& name, ResourceType type, ResourceData& out);
    // EResNotFound "Resource NAME not found" when absent.
    static ResourceData Get(const String& name, ResourceType type);
    // The names of every resource of a type (upper case).
    static std::vector<String> Names(ResourceType type);
    // New handles made from a cursor or bitmap resource (LoadCursor / LoadBitmap by
    // name): the caller destroys them. Null when there is no such resource.
    static HCURSOR LoadCursor(const String& name);
    static HBITMAP LoadBitmap(const String& name);
};

} // namespace plat
