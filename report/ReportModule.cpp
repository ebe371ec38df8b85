// The report library's start-up: the process-wide objects, the report's cursors in the
// screen's cursor table, the published members of the report classes and their
// registration by name, and the built-in string table (which also gives the script
// engine its messages).
#include "platform/devices/Threads.h"
#include "platform/ui/Forms.h"
#include "report/rptBands.h"
#include "report/rptComponent.h"
#include "report/rptCtrls.h"
#include "report/rptDataSet.h"
#include "report/rptDesignerImages.h"
#include "report/rptDialog.h"
#include "report/rptDialogComponent.h"
#include "report/rptDialogControls.h"
#include "report/rptDBDataSet.h"
#include "report/rptDMPObjects.h"
#include "report/rptEngine.h"
#include "report/rptFrame.h"
#include "report/rptGraphicUtils.h"
#include "report/rptInheritDialog.h"
#include "report/rptMemoView.h"
#include "report/rptOptions.h"
#include "report/rptPages.h"
#include "report/rptPictureView.h"
#include "report/rptPreviewControl.h"
#include "report/rptPreviewWindow.h"
#include "report/rptPrintDialog.h"
#include "report/rptPrintDialogModel.h"
#include "report/rptPrinter.h"
#include "report/rptProgress.h"
#include "report/rptRegistry.h"
#include "report/rptReport.h"
#include "report/rptResources.h"
#include "report/rptScriptClasses.h"
#include "report/rptShapeView.h"
#include "report/rptStyles.h"
#include "report/rptVariables.h"
#include "report/rptView.h"
#include "report/rptViewEditor.h"
#include "script/modules/ScriptModules.h"

namespace {

// The report classes files and form streams create by name.
std::vector<TClass> RegisteredClasses()
{
    // InitializeReport registers this list and FinalizeReport unregisters it, each building it
    // anew, so a class added here is covered at both ends.
    std::vector<TClass> classes = {
        TrptFrame::StaticClass(),
        TrptHighlight::StaticClass(),
        TrptReport::StaticClass(),
        TrptStyleItem::StaticClass(),
        TrptDataPage::StaticClass(),
        TrptReportPage::StaticClass(),
        TrptDialogPage::StaticClass(),
        TrptSubreport::StaticClass(),
        TrptNullBand::StaticClass(),
        TrptMemoView::StaticClass(),
        TrptSysMemoView::StaticClass(),
        TrptShapeView::StaticClass(),
        TrptLineView::StaticClass(),
        TrptPictureView::StaticClass(),
        TrptUserDataSet::StaticClass(),
        TrptDBDataset::StaticClass(),
        // Controls a form file may hold.
        TrptPreview::StaticClass(),
        TrptComboBox::StaticClass(),
        TrptFontComboBox::StaticClass(),
        TrptComboEdit::StaticClass(),
    };
    // The band classes come from BandClasses, so a band type added there is registered and
    // unregistered without a change here.
    const std::vector<TClass>& bands = BandClasses();
    classes.insert(classes.end(), bands.begin(), bands.end());
    return classes;
}

// The report's cursors in the screen's cursor table, by number.
std::vector<std::pair<TCursor, const char*>> ReportCursors()
{
    // Start-up uses both halves of each pair; shutdown needs just the number. A cursor added here
    // is therefore also taken out of the screen's table again.
    return {{crHand, "rptHAND"}, {crZoom, "rptZOOM"}, {crFormat, "rptFORMAT"}};
}

} // namespace

// Run this once before reports are used, and pair it with FinalizeReport: the globals are made
// with plain new, so a second run without the shutdown between would lose the first objects.
void InitializeReport()
{
    // These three globals are owned by this pair of functions. They are created before the
    // publishing and registration below and deleted near the end of FinalizeReport, in the
    // opposite order.
    rptLoadLock = new TCriticalSection;
    rptGlobalDataSetList = new TrptGlobalDataSetList;
    rptGlobalVariables = new TrptVariables;
    // The result is dropped because the call is made for its effect at this point in start-up;
    // FinalizeReport has the matching FreeDialogParentForm.
    DialogParentForm();
    for (const auto& [cursor, resource] : ReportCursors())
        plat::RegisterScreenCursor(cursor, resource);
    CreateTextDrawers();

    // The event types are registered ahead of the Publish calls, and those run before the classes
    // are registered by name, so a class that can be found by name already has its published
    // members.
    RegisterEventType<TrptProgressEvent>("TrptProgressEvent");
    RegisterEventType<TrptConnectionFoundEvent>("TrptConnectionFoundEvent");
    RegisterEventType<TrptConnectionStringEditEvent>("TrptConnectionStringEditEvent");
    PublishComponentTree();
    PublishFrame();
    PublishViews();
    PublishMemoViews();
    PublishShapeViews();
    PublishPictureView();
    PublishDMPObjects();
    PublishBands();
    PublishPages();
    PublishDialogs();
    PublishDialogControls();
    PublishDataSets();
    PublishDBDataSet();
    PublishVariables();
    PublishStyles();
    PublishReportOptions();
    PublishEngine();
    PublishReport();
    PublishLibraryControls();
    PublishPreviewControl();
    for (TClass cls : RegisteredClasses())
        RegisterClass(cls);

    GetResources()->AddXML(plat::ReportResourceDocument());
    rptLegacyEvents = new TrptLegacyEvents;
    // After the framework's modules, whose classes the report classes descend from.
    RegisterRTTIModuleClass(TrptClassesModule::StaticClass());
    // The script engine reaches the report code through these two function pointers.
    // FinalizeReport sets them back to null, so the engine keeps no pointer into a report library
    // that has been shut down.
    sc_iclassesrtti::AssignLines = rptAssignScriptLines;
    sc_iclassesrtti::RefuseFree = rptRefuseScriptFree;
    RegisterViewEditor();
    RegisterDMPObjects();
    RegisterDialogControls();

    // The dialogs are plugged in as function pointers as well, and each one set here is cleared
    // again at shutdown.
    rptPasswordPrompt = rptAskPassword;
    rptInheritClashPrompt = rptAskInheritClash;
    rptShowPrintDialog = rptShowPrintDialogWindow;
}

// Takes down what depends on the report objects first, the legacy events and the script module,
// and leaves the globals that were created first to the end.
void FinalizeReport()
{
    // Each global is set to null right after its delete, so later code can tell that the object is
    // gone and a repeated delete does nothing.
    delete rptLegacyEvents;
    rptLegacyEvents = nullptr;
    UnregisterRTTIModuleClass(TrptClassesModule::StaticClass());
    sc_iclassesrtti::AssignLines = nullptr;
    sc_iclassesrtti::RefuseFree = nullptr;
    FreePrinters();
    rptPasswordPrompt = nullptr;
    UnregisterDMPObjects();
    UnregisterDialogControls();
    rptInheritClashPrompt = nullptr;
    rptShowPrintDialog = nullptr;
    // Classes leave the name registry before the resources, drawers and globals below are freed,
    // so none can be created by name from half-dismantled state.
    for (TClass cls : RegisteredClasses())
        UnRegisterClass(cls);
    plat::FreeReportRegistries();
    plat::FreePreviewButtonImages();
    plat::FreeObjectButtonImages();
    plat::FreeDesignerButtonImages();
    plat::FreeReportResources();
    FreeTextDrawers();
    for (const auto& entry : ReportCursors())
        plat::UnregisterScreenCursor(entry.first);
    delete rptGlobalVariables;
    rptGlobalVariables = nullptr;
    plat::FreeDialogParentForm();
    delete rptGlobalDataSetList;
    rptGlobalDataSetList = nullptr;
    // The lock was the first object made and is the last one freed, so it outlives the other
    // report globals.
    delete rptLoadLock;
    rptLoadLock = nullptr;
}
