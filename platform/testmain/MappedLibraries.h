// The shared libraries a process has mapped, from /proc/<pid>/maps: for the tests that
// check which back ends a program loads, and when.
#pragma once

#include <fstream>
#include <set>
#include <string>

#include <unistd.h>

namespace plat::test {

// Their file names ("libcups.so.2"); empty for a process that is gone.
inline std::set<std::string> MappedLibraries(pid_t pid = getpid())
{
    std::set<std::string> names;
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    for (std::string line; std::getline(maps, line);) {
        const size_t slash = line.rfind('/');
        if (slash != std::string::npos && line.find(".so", slash) != std::string::npos)
            names.insert(line.substr(slash + 1));
    }
    return names;
}

// The first of them whose name begins with one of the prefixes ("libcups."); empty when none does.
inline std::string FindLibrary(const std::set<std::string>& libraries, std::initializer_list<const char*> prefixes)
{
    for (const std::string& name : libraries)
        for (const char* prefix : prefixes)
            if (name.rfind(prefix, 0) == 0)
                return name;
    return {};
}

} // namespace plat::test
