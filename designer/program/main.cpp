// talo-designer: the report designer on a report file named on the command line, or on a
// new report; returns when its window closes. An error escaping a command is shown and
// the designer goes on.
#include "designer/window/rptDesignerProgram.h"
#include "platform/core/Exceptions.h"
#include "platform/core/LargeBuffers.h"
#include "platform/rtti/Modules.h"
// WinApi.h first: the control headers use its window types.
#include "platform/ui/WinApi.h"
#include "platform/ui/Forms.h"
#include "report/rptReport.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc > 2) {
        std::fprintf(stderr, "usage: talo-designer [report file]\n");
        return 2;
    }
    plat::UseHugePagesForHeap();
    plat::StartModules();
    Application->Initialize();
    Application->SetTitle("TALO_DESIGNER");
    int status = 0;
    {
        TrptReport report(nullptr);
        bool loaded = true;
        try {
            loaded = argc < 2 || report.LoadFromFile(argv[1], true);
        } catch (const Exception& e) {
            std::fprintf(stderr, "talo-designer: %s\n", e.Message().c_str());
            loaded = false;
        }
        if (loaded) {
            rptRunDesignerProgram(report);
        } else {
            std::fprintf(stderr, "talo-designer: cannot load the report %s\n", argv[1]);
            status = 1;
        }
    }
    plat::StopModules();
    return status;
}
