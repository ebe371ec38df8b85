/*
 * Answers the local host name and IPv4 lookups, letting an override replace the system's results.
 * An override set in code wins over one from the environment, which is read again whenever none is
 * set in code; with neither, the system is asked. Both lookups fetch the override first, through
 * CurrentLocalHostOverride.
 */
#include "platform/devices/Network.h"

#include "platform/core/Strings.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace plat {

namespace {

std::mutex gMutex;
std::optional<LocalHostOverride> gOverride;
bool gOverrideSet = false;

std::optional<LocalHostOverride> FromEnvironment()
{
    const char* name = std::getenv("TALO_HOSTNAME");
    const char* list = std::getenv("TALO_HOST_ADDRESSES");
    // Either variable alone creates an override. With only the name set, the address list stays
    // empty, and looking that name up then yields nothing instead of asking the resolver.
    if (!name && !list)
        return std::nullopt;
    LocalHostOverride o;
    if (name) {
        o.hostName = name;
    } else {
        char buf[256] = {};
        ::gethostname(buf, sizeof buf - 1);
        o.hostName = buf;
    }
    if (list) {
        String rest = list;
        // "a, ,b" gives a and b: blank parts are skipped, and the last part ends the loop by
        // emptying rest.
        while (!rest.empty()) {
            const size_t comma = rest.find(',');
            String part = Trim(rest.substr(0, comma));
            if (!part.empty())
                o.addresses.push_back(part);
            rest = comma == String::npos ? String() : rest.substr(comma + 1);
        }
    }
    return o;
}

}  // namespace

void SetLocalHostOverride(std::optional<LocalHostOverride> value)
{
    std::lock_guard lock(gMutex);
    gOverride = std::move(value);
    // Passing nullopt clears the flag, so the environment counts again.
    gOverrideSet = gOverride.has_value();
}

std::optional<LocalHostOverride> CurrentLocalHostOverride()
{
    {
        std::lock_guard lock(gMutex);
        if (gOverrideSet)
            return gOverride;
    }
    return FromEnvironment();
}

String LocalHostName()
{
    if (auto o = CurrentLocalHostOverride())
        return o->hostName;
    // One byte is held back so that the zeroed buffer still ends the text.
    char buf[256] = {};
    if (::gethostname(buf, sizeof buf - 1) != 0)
        return String();
    return buf;
}

std::vector<String> ResolveHostAddresses(const String& name)
{
    if (auto o = CurrentLocalHostOverride(); o && SameText(o->hostName, name))
        return o->addresses;
    std::vector<String> result;
    addrinfo hints{};
    // IPv4 only, which makes the sockaddr_in cast below valid.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (::getaddrinfo(name.c_str(), nullptr, &hints, &list) != 0)
        return result;
    for (addrinfo* ai = list; ai; ai = ai->ai_next) {
        const auto* sin = reinterpret_cast<const sockaddr_in*>(ai->ai_addr);
        char text[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &sin->sin_addr, text, sizeof text);
        if (std::find(result.begin(), result.end(), String(text)) == result.end())
            result.push_back(text);
    }
    ::freeaddrinfo(list);
    return result;
}

}  // namespace plat
