#include "designer/window/rptDesignerProgram.h"

#include "platform/ui/Forms.h"
#include "report/rptReport.h"

void rptRunDesignerProgram(TrptReport& Report)
{
    try {
        Report.DesignReport(false, false);
        while (Report.Designer && !Application->GetTerminated()) {
            try {
                Application->HandleMessage();
            } catch (...) {
                Application->HandleException(Application);
            }
        }
    } catch (...) {
        Application->HandleException(Application);
    }
    // A closed window frees itself by a posted message, before its report may go.
    Application->ProcessMessages();
}
