// What the designer's report tree shows: the report, its pages and the objects on them,
// nested as their parents hold them, each with its picture from the report objects'
// picture list.
#pragma once

#include "designer/tools/rptTreeItems.h"

class TrptComponent;
class TrptReport;

// Pictures of the report, its pages and bands in the report objects' picture list.
constexpr Integer rptReportImage = 34;
constexpr Integer rptReportPageImage = 35;
constexpr Integer rptDialogPageImage = 36;
constexpr Integer rptDataPageImage = 37;
constexpr Integer rptBandImage = 40;

// The picture of an object: one of the above, else the picture of the first object
// registration of exactly its class, -1 when it has none.
Integer ReportTreeImageIndex(TrptComponent* Object);
// The report ("Report") with its pages and their objects by name, each object attached,
// all open; a data page shows only its dialog components.
TrptTreeItem ReportTreeItems(TrptReport* Report);
