// The report library's shipped help pages (report/help/RptUser) in a temporary
// application directory for the scope of a test, and what the help was asked for: the
// help file with its topic (relative to that directory) and the file name of the page
// the viewer was handed. Needs the robot's PlatformScope, whose viewer records pages.
#pragma once

#include "platform/core/FileUtils.h"
#include "platform/testmain/TempDir.h"
#include "platform/testmain/TestPaths.h"
#include "platform/ui/testing/TestRobot.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace rpttest {

using HelpAsks = std::vector<std::pair<String, String>>;

class HelpPagesScope {
public:
    HelpPagesScope()
    {
        std::filesystem::copy(ShippedFolder(), dir_.Native() + "/RptUser");
        plat::SetApplicationDir(dir_.Path());
    }
    ~HelpPagesScope() { plat::SetApplicationDir(String()); }
    HelpPagesScope(const HelpPagesScope&) = delete;
    HelpPagesScope& operator=(const HelpPagesScope&) = delete;

    static std::string ShippedFolder() { return std::string(TALO_SOURCE_DIR) + "/report/help/RptUser"; }

    // What was asked for since the last call.
    HelpAsks Asked()
    {
        HelpAsks asked;
        const auto records = plat::test::Recorded("help");
        for (size_t i = seen_; i < records.size(); ++i)
            asked.emplace_back(records[i].details.at(0).substr(dir_.PathWithDelim().size()),
                               ExtractFileName(records[i].text));
        seen_ = records.size();
        return asked;
    }

private:
    plat::test::TempDir dir_{"rpt-help"};
    size_t seen_ = 0;
};

// What one request for Page's topic gives (an empty Page: the contents).
inline HelpAsks HelpAt(const char* Page)
{
    if (!*Page) return {{"RptUser.chm", "index.htm"}};
    return {{String("RptUser.chm::/") + Page, Page}};
}

} // namespace rpttest
