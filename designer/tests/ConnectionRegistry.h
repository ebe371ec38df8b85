// Named connections written straight into the registry and read back from it, for the
// tests of the connection store and of the dialogs that show the connections.
#pragma once

#include "platform/core/Registry.h"
#include "platform/core/StringList.h"
#include "report/rptReport.h"

#include <gtest/gtest.h>

#include <vector>

namespace conntest {

inline void PutConnection(HKEY Root, const String& Name, const String& Text)
{
    TRegistry registry;
    registry.SetRootKey(Root);
    ASSERT_TRUE(registry.OpenKey(rptConnectionsKey, true));
    registry.WriteString(Name, Text);
}

// "name=string" for every value of the hive's connections key, in the registry's order.
inline std::vector<String> ConnectionValues(HKEY Root)
{
    std::vector<String> out;
    TRegistry registry(KEY_READ);
    registry.SetRootKey(Root);
    if (!registry.OpenKeyReadOnly(rptConnectionsKey)) return out;
    TStringList names;
    registry.GetValueNames(names);
    for (Integer i = 0; i < names.Count(); ++i) out.push_back(names[i] + "=" + registry.ReadString(names[i]));
    return out;
}

} // namespace conntest
