// talo-demo-db [application directory]: makes the demo database Data/KVDEMO.db when it
// is missing, and otherwise points its terminal row at this machine's current address and
// moves the demo articles' price dates forward.
// It runs as a build step, so it starts no module of the program: no window, no hot key.
#include "app/DemoDatabase.h"
#include "app/UnitOfPubFunc.h"

#include "platform/core/CodePage.h"
#include "platform/core/Exceptions.h"
#include "platform/core/FileUtils.h"

#include <cstdio>

int main(int argc, char** argv)
{
    const String appDir = argc > 1 ? IncludeTrailingPathDelimiter(ExpandFileName(plat::FromNativePath(argv[1])))
                                   : GetAppPath();
    int rc = 0;
    try {
        const String file = DemoDatabaseFile(appDir);
        if (FileExists(file)) {
            RefreshDemoTerminal(appDir);
            RefreshDemoPriceDates(appDir);
        } else {
            CreateDemoDatabase(appDir);
            std::printf("talo-demo-db: created %s\n", plat::NativePath(file).c_str());
        }
    } catch (const Exception& e) {
        std::fprintf(stderr, "talo-demo-db: %s\n", AnsiToUtf8(e.Message()).c_str());
        rc = 1;
    }
    return rc;
}
