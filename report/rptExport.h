// Handing prepared pages to an export filter: a component that writes the pages in some
// other document format. The prepared pages call the filter once per export, page and
// object (TrptPreviewPages::Export); a filter answers the calls it needs.
#pragma once

#include "platform/rtti/Component.h"

class TrptComponent;
class TrptReport;
class TrptReportPage;

class TrptExportFilter : public TComponent {
    TALO_CLASS(TrptExportFilter, TComponent)
public:
    using TComponent::TComponent;

    // The name the preview's export menu offers the filter under.
    virtual String GetDescription() const { return ClassName(); }
    // The filter's settings dialog, shown first when AskSettings is on: 1 (OK) goes on.
    virtual Integer RunSettingsDialog() { return 1; }
    // False declines the export: nothing more is called.
    virtual bool BeginExport() { return true; }
    // After the last page, also after a failure or a cancel.
    virtual void EndExport() {}
    // Index: the page's 0-based index in the prepared pages. EndExportPage follows every
    // BeginExportPage, also when an object of the page failed.
    virtual void BeginExportPage(TrptReportPage* /*Page*/, Integer /*Index*/) {}
    virtual void EndExportPage(TrptReportPage* /*Page*/, Integer /*Index*/) {}
    // Each band of a page, then its objects; the first object of a page is its
    // background ("_pagebackground"), a picture object over the printable area.
    virtual void ExportObject(TrptComponent* /*Obj*/) {}

    // Set by the export before anything else.
    TrptReport* Report = nullptr;
    bool AskSettings = false;
    // Only the page shown by the preview (without one: the first page).
    bool CurrentPageOnly = false;
    // Pages to export ("1,3-5"); empty: all.
    String PageRange;
    bool ShowExportProgress = false;
    // Page headers on the first exported page only, page footers on the last only.
    bool PageBandsOnce = false;
};
