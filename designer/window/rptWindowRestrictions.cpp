/*
 * Works out what a designer window forbids: the restrictions of the current designer component, if
 * there is one, plus a set list when the window edits a preview page.
 */
#include "designer/window/rptWindowRestrictions.h"

#include "report/rptDesign.h"

TrptDesignerRestrictions rptPreviewPageRestrictions()
{
    return {drDontDeletePage,  drDontCreatePage,    drDontCreateReport,       drDontLoadReport,
            drDontPreviewReport, drDontEditVariables, drDontChangeReportOptions};
}

TrptDesignerRestrictions rptWindowRestrictions(const TrptCustomDesigner* Window)
{
    TrptDesignerRestrictions restrictions;
    if (const TrptDesigner* component = CurrentDesigner()) restrictions = component->GetRestrictions();
    // A null Window gets the component's restrictions alone; the preview list only adds to them.
    if (Window && Window->GetPreviewDesigner()) restrictions += rptPreviewPageRestrictions();
    return restrictions;
}

bool rptWindowAllows(const TrptCustomDesigner* Window, TrptDesignerRestriction Restriction)
{
    return !rptWindowRestrictions(Window).Contains(Restriction);
}
