// Identifiers (names of components and of properties) hashed and compared as SameText
// compares them: ASCII letters in either case. Identifiers are ASCII, so that is all the
// case-insensitivity they need; a name with other bytes equals none of them.
#pragma once

#include <cstddef>
#include <string_view>

namespace plat {

inline char FoldedNameByte(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 32) : c;
}

struct FoldedNameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept
    {
        size_t h = 14695981039346656037ull;
        for (char c : s)
            h = (h ^ static_cast<unsigned char>(FoldedNameByte(c))) * 1099511628211ull;
        return h;
    }
};

struct FoldedNameEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept
    {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (FoldedNameByte(a[i]) != FoldedNameByte(b[i]))
                return false;
        return true;
    }
};

} // namespace plat
