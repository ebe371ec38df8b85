// The report library's start-up: the process-wide objects, the published members of the
// report classes and their registration by name, and the built-in string table (which
// also gives the script engine its messages).
#include "platform/devices/Threads.h"
#include "report/rptComponent.h"
#include "report/rptDataSet.h"
#include "report/rptDBDataSet.h"
#include "report/rptFrame.h"
#include "report/rptOptions.h"
#include "report/rptPages.h"
#include "report/rptRegistry.h"
#include "report/rptReport.h"
#include "report/rptResources.h"
#include "report/rptStyles.h"
#include "report/rptVariables.h"

namespace {

// The report classes files and form streams create by name.
TClass RegisteredClasses(size_t i)
{
    static const TClass kClasses[] = {
        TrptFrame::StaticClass(),
        TrptReport::StaticClass(),
        TrptStyleItem::StaticClass(),
        TrptDataPage::StaticClass(),
        TrptUserDataSet::StaticClass(),
        TrptDBDataset::StaticClass(),
    };
    return i < std::size(kClasses) ? kClasses[i] : nullptr;
}

} // namespace

void InitializeReport()
{
    rptLoadLock = new TCriticalSection;
    rptGlobalDataSetList = new TrptGlobalDataSetList;
    rptGlobalVariables = new TrptVariables;

    RegisterEventType<TrptProgressEvent>("TrptProgressEvent");
    RegisterEventType<TrptConnectionFoundEvent>("TrptConnectionFoundEvent");
    PublishComponentTree();
    PublishFrame();
    PublishPages();
    PublishDataSets();
    PublishDBDataSet();
    PublishVariables();
    PublishStyles();
    PublishReportOptions();
    PublishReport();
    for (size_t i = 0; TClass cls = RegisteredClasses(i); ++i)
        RegisterClass(cls);

    GetResources()->AddXML(plat::ReportResourceDocument());
}

void FinalizeReport()
{
    for (size_t i = 0; TClass cls = RegisteredClasses(i); ++i)
        UnRegisterClass(cls);
    plat::FreeReportRegistries();
    plat::FreeReportResources();
    delete rptGlobalVariables;
    rptGlobalVariables = nullptr;
    delete rptGlobalDataSetList;
    rptGlobalDataSetList = nullptr;
    delete rptLoadLock;
    rptLoadLock = nullptr;
}
