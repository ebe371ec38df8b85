// What the standard report wizard builds when the user presses Finish, apart from its
// window: the column widths measured from the field names and the fields' display widths,
// squeezed to the printable width on request, and the report made of them: a title, the
// column headers (tabular layout), a group header per grouping field, the data band in a
// tabular or columnar layout, the group footers and a page footer, styled from the chosen
// style set. The empty-report wizards start from the same empty report.
#pragma once

#include "platform/core/Types.h"

#include <vector>

class TrptCustomDesigner;
class TrptDataSet;
class TrptReport;
class TrptReportPage;
class TrptStyles;

// What the user chose in the wizard's steps.
struct TrptWizardChoices {
    TrptDataSet* DataSet = nullptr;   // nil: the report gets no dataset
    // The fields printed as columns, in order (the chosen fields not grouped by).
    std::vector<String> Columns;
    // The fields grouped by, the outermost group first.
    std::vector<String> Groups;
    bool Portrait = true;
    bool Tabular = true;   // false: columnar
    bool FitWidth = true;
    bool DotMatrix = false;
    // The style set whose "Title", "Header", "Data" ... items style the text objects; not
    // used for dot-matrix reports (nil: no styles).
    TrptStyles* Style = nullptr;
};

// Column widths in page pixels: per column the header's width (the field name) and the
// data's width (as many "0" as the field's display width); a column is as wide as the
// wider of the two.
struct TrptWizardColumns {
    std::vector<Extended> Header;
    std::vector<Extended> Data;
    std::vector<Extended> Width;
    Extended SumWidth = 0;
    Extended SumHeader = 0;
    // How much wider than their headers the columns whose data is the wider one are.
    Extended Spare = 0;
    Extended MaxHeader = 0;
};

// The widths and sums for the measured header and data widths (equally long).
TrptWizardColumns rptWizardColumnWidths(const std::vector<Extended>& Header, const std::vector<Extended>& Data);
// With Fit, columns wider together than Printable are squeezed to it: while the headers
// fit, only the columns whose data is wider than their header give up width, in
// proportion to that difference, down to no less than their header; otherwise every
// column becomes its header's width scaled by Printable / the headers' sum.
void rptFitWizardColumns(TrptWizardColumns& Columns, Extended Printable, bool Fit);
// Measures the choices' columns with text objects styled as the "Header" and "Data"
// items of the style set (dot-matrix text objects for a dot-matrix report).
TrptWizardColumns rptMeasureWizardColumns(const TrptWizardChoices& Choices);
// The width between the page's margins in page pixels (96 per inch).
Extended rptPrintableWidth(const TrptReportPage* Page);

// The report emptied and left with a data page "Data" and a page "Page1" (a dot-matrix
// page for DotMatrix) that has the designer's page defaults; no file name.
void rptWizardEmptyReport(TrptReport* Report, bool DotMatrix);
// Builds the wizard's bands and text objects on the report's page "Page1" (after
// rptWizardEmptyReport) and gives the report the dataset and the style set. A failure
// leaves what was built so far.
void rptBuildWizardReport(TrptReport* Report, const TrptWizardChoices& Choices);
// The designer's report replaced by an empty one (rptWizardEmptyReport), the selection
// reset first and the report reloaded afterwards whatever happens.
void rptWizardNewEmptyReport(TrptCustomDesigner* Designer, bool DotMatrix);
// The wizard's Finish on the designer's report: the selection reset, the report emptied,
// the designer's new-report defaults applied and the report built; the designer reloads
// the report whatever happens.
void rptWizardFinish(TrptCustomDesigner* Designer, const TrptWizardChoices& Choices);
