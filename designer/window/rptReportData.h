// What the report data dialog offers and what its OK does to the report, apart from the
// dialog: the datasets a report may use with those it uses checked, or the named
// connections with the report's own checked; the report's datasets or its connection
// set from the rows checked.
#pragma once

#include "platform/core/Types.h"

#include <vector>

class TrptDataSet;
class TrptReport;

// A row of the dialog's list: its text, the dataset it stands for and whether it starts
// checked. No dataset: a connection, or a dataset the report names that this program
// does not have (the till's own, say), which the row keeps by its name.
struct TrptReportDataRow {
    String Text;
    TrptDataSet* DataSet = nullptr;
    bool Checked = false;

    bool operator==(const TrptReportDataRow&) const = default;
};

// The datasets the report may use, sorted by their names: the report's enabled datasets
// when it has any, else the datasets available to every report. Those of another report
// are left out; while the report component itself is being designed, datasets of forms
// and data modules show their owner ("Sales  (Form1.SalesTable)"). Checked: in the
// report's dataset list. The datasets the report uses and these do not include (a name
// that finds no dataset here, or a dataset not offered) are listed too, checked, so that
// OK with nothing touched leaves the report's datasets as they were.
std::vector<TrptReportDataRow> rptReportDataSetRows(TrptReport* Report);
// The report's dataset list becomes the datasets of Rows, in that order; a row without a
// dataset keeps the dataset of its name.
void rptApplyReportDataSets(TrptReport* Report, const std::vector<TrptReportDataRow>& Rows);
// A row per connection name (the same name twice when both hives hold it); checked when
// it is the report's connection name, whatever the case.
std::vector<TrptReportDataRow> rptReportConnectionRows(TrptReport* Report, const std::vector<String>& Names);
// The report connects through the last of Names, or through none when Names is empty.
void rptApplyReportConnection(TrptReport* Report, const std::vector<String>& Names);
