// The local host's name and IPv4 addresses as the socket calls report them
// (gethostname, gethostbyname of that name). A test or a demo replaces them, by calling
// SetLocalHostOverride or through the environment:
//   TALO_HOSTNAME=till-01  TALO_HOST_ADDRESSES=192.168.1.20,10.0.0.5
// gethostbyname of the overridden name then answers those addresses in that order.
#pragma once

#include "platform/core/Types.h"

#include <optional>
#include <vector>

namespace plat {

struct LocalHostOverride {
    String hostName;
    std::vector<String> addresses;   // dotted quads, in list order; empty: does not resolve
};

// Installs (or with nullopt removes) the replacement of the host name and its addresses.
void SetLocalHostOverride(std::optional<LocalHostOverride> value);
// The replacement in force: the one installed, else the environment's, else none.
std::optional<LocalHostOverride> CurrentLocalHostOverride();

// The host name (the override's or the system's).
String LocalHostName();
// The IPv4 addresses the name resolves to, in resolver order, as dotted quads. For the
// overridden name the override's list; empty when the name does not resolve.
std::vector<String> ResolveHostAddresses(const String& name);

}  // namespace plat
