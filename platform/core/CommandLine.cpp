/*
 * Reads the program's arguments and path from /proc on each call, so nothing has to be initialised
 * or kept between calls.
 */
#include "platform/core/CommandLine.h"

#include "platform/core/CodePage.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Stream.h"

#include <unistd.h>
#include <vector>

namespace {

// The arguments after the program's name, read from the process's own record so that
// no start-up code has to keep them.
std::vector<String> Arguments()
{
    String data;
    std::vector<String> args;
    if (!plat::ReadWholeFile("/proc/self/cmdline", data))
        return args;
    size_t start = 0;
    while (start < data.size()) {
        size_t end = data.find('\0', start);
        if (end == String::npos)
            end = data.size();
        // The record separates arguments with NUL bytes, so an empty argument is kept as an empty
        // text.
        args.push_back(Utf8ToAnsi(data.substr(start, end - start)));
        start = end + 1;
    }
    // The first entry is the program's name, which is not counted.
    if (!args.empty())
        args.erase(args.begin());
    return args;
}

} // namespace

Integer ParamCount()
{
    return Integer(Arguments().size());
}

String ParamStr(Integer index)
{
    if (index == 0) {
        char buf[4096];
        const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
        // readlink writes no terminating NUL, so the returned length bounds the text.
        return n > 0 ? plat::FromNativePath(std::string(buf, size_t(n))) : String();
    }
    const std::vector<String> args = Arguments();
    return index >= 1 && index <= Integer(args.size()) ? args[size_t(index - 1)] : String();
}
