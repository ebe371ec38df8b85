/*
 * Turns the report's object hierarchy into a tree of items by walking the children recursively and
 * choosing each picture by class. The items keep pointers to the report's own objects.
 */
#include "designer/tools/rptReportTreeItems.h"

#include "report/rptBands.h"
#include "report/rptDialog.h"
#include "report/rptPages.h"
#include "report/rptRegistry.h"
#include "report/rptReport.h"

Integer ReportTreeImageIndex(TrptComponent* Object)
{
    // InheritsFrom lets descendants of these classes share the picture, so they never reach the
    // registry lookup at the end, which goes by the object's own class.
    if (Object->InheritsFrom(TrptReport::StaticClass())) return rptReportImage;
    if (Object->InheritsFrom(TrptReportPage::StaticClass())) return rptReportPageImage;
    if (Object->InheritsFrom(TrptDialogPage::StaticClass())) return rptDialogPageImage;
    if (Object->InheritsFrom(TrptDataPage::StaticClass())) return rptDataPageImage;
    if (Object->InheritsFrom(TrptBand::StaticClass())) return rptBandImage;
    return GetObjectRegistry()->ImageIndexOf(Object->ClassType());
}

namespace {

void AddObject(TrptTreeItem& Item, TrptComponent* Object)
{
    Item.Expanded = Object->ChildCount() > 0;
    const bool dataPage = Object->InheritsFrom(TrptDataPage::StaticClass());
    for (Integer i = 0; i < Object->ChildCount(); ++i) {
        TrptComponent* child = Object->Child(i);
        // Leaving out a child leaves out its whole subtree too, as the recursion goes on only from
        // added items.
        if (dataPage && !child->InheritsFrom(TrptDialogComponent::StaticClass())) continue;
        AddObject(Item.Add(child->GetName(), ReportTreeImageIndex(child), child), child);
    }
}

} // namespace

TrptTreeItem ReportTreeItems(TrptReport* Report)
{
    TrptTreeItem root;
    root.Text = "Report";
    root.ImageIndex = rptReportImage;
    root.Object = Report;
    AddObject(root, Report);
    return root;
}
