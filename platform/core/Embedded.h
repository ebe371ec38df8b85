// Data files compiled into the program (grammar documents, pictures, cursors): each
// library that embeds files offers a function listing them (see cmake/Embed.cmake).
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace plat {

struct EmbeddedFile {
    const char* name;            // path relative to the embedded folder, with '/'
    const unsigned char* data;   // followed by a NUL byte that is not counted in size
    std::size_t size;

    std::string_view Text() const { return {reinterpret_cast<const char*>(data), size}; }
};

// The entry of that name in the list, or nullptr.
inline const EmbeddedFile* FindEmbedded(std::span<const EmbeddedFile> files, std::string_view name)
{
    for (const EmbeddedFile& f : files)
        if (name == f.name)
            return &f;
    return nullptr;
}

} // namespace plat
