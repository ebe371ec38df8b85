/*
 * Turns a report's datasets or its connection name into rows for a check list, and writes the
 * chosen rows back. The row functions mark what the report uses now; the apply functions replace
 * the old setting outright, so the caller passes just the checked entries. A dataset row without a
 * pointer is identified by its text in both directions.
 */
#include "designer/window/rptReportData.h"

#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/ui/Forms.h"
#include "report/rptDataSet.h"
#include "report/rptOptions.h"
#include "report/rptReport.h"

#include <algorithm>

namespace {

// The report a dataset belongs to: the report that owns it, else the one it sits in.
TrptReport* ReportOf(TrptDataSet* DataSet)
{
    if (auto* report = dynamic_cast<TrptReport*>(DataSet->GetOwner())) return report;
    return DataSet->GetReport();
}

bool OwnedByFormOrDataModule(TrptDataSet* DataSet)
{
    TComponent* owner = DataSet->GetOwner();
    return dynamic_cast<TCustomForm*>(owner) || dynamic_cast<TDataModule*>(owner);
}

} // namespace

std::vector<TrptReportDataRow> rptReportDataSetRows(TrptReport* Report)
{
    std::vector<TrptDataSet*> candidates;
    TrptReportDataSets* enabled = Report->GetAllowedDataSets();
    // The entry count decides, not the datasets found: enabled entries without a dataset are
    // skipped, with no fallback to the active list.
    if (enabled->GetCount() > 0) {
        for (Integer i = 0; i < enabled->GetCount(); ++i)
            if (TrptDataSet* dataSet = enabled->GetItem(i)->GetDataSet()) candidates.push_back(dataSet);
    } else {
        TStringList active;
        Report->GetActiveDataSetList(&active);
        for (Integer i = 0; i < active.Count(); ++i)
            candidates.push_back(static_cast<TrptDataSet*>(active.GetObject(i)));
    }

    const bool designing = Report->GetComponentState().Contains(csDesigning);
    TrptReportDataSets* used = Report->GetDataSets();
    std::vector<TrptReportDataRow> rows;
    for (TrptDataSet* dataSet : candidates) {
        String text = dataSet->GetUserName();
        // This test comes before the one for another report, so while designing, a dataset owned
        // by a form or data module is kept whichever report it sits in. Otherwise a dataset tied
        // to no report passes too.
        if (designing && OwnedByFormOrDataModule(dataSet)) {
            text += "  (" + dataSet->GetOwner()->GetName() + "." + dataSet->GetName() + ")";
        } else if (TrptReport* owner = ReportOf(dataSet); owner && owner != Report) {
            continue;
        }
        rows.push_back({text, dataSet, used->Find(dataSet) != nullptr});
    }
    // A dataset the report names and this program does not have (the till's, in the
    // designer program) stays listed, checked, so that OK keeps it. One this program has
    // but does not offer (another report's, or outside the enabled ones) is not listed.
    for (Integer i = 0; i < used->GetCount(); ++i) {
        TrptDataSetItem* item = used->GetItem(i);
        if (item->GetDataSet() || item->GetDataSetName().empty()) continue;
        // Only rows without a dataset count as duplicates. Two unresolved entries named "Sales"
        // give one row, while a found dataset showing the text "Sales" does not suppress the
        // unresolved one.
        const bool listed = std::any_of(rows.begin(), rows.end(), [&](const TrptReportDataRow& Row) {
            return !Row.DataSet && Row.Text == item->GetDataSetName();
        });
        if (!listed) rows.push_back({item->GetDataSetName(), nullptr, true});
    }
    // The stable sort keeps rows with equal texts in the order gathered, so found datasets come
    // before those known by name alone.
    std::stable_sort(rows.begin(), rows.end(), [](const TrptReportDataRow& a, const TrptReportDataRow& b) {
        return AnsiCompareText(a.Text, b.Text) < 0;
    });
    return rows;
}

void rptApplyReportDataSets(TrptReport* Report, const std::vector<TrptReportDataRow>& Rows)
{
    TrptReportDataSets* list = Report->GetDataSets();
    // Emptied first, so a dataset missing from Rows drops out of the report.
    list->Clear();
    for (const TrptReportDataRow& row : Rows) {
        if (row.DataSet)
            list->AddDataSet(row.DataSet);
        else
            static_cast<TrptDataSetItem*>(list->Add())->SetDataSetName(row.Text);
    }
}

std::vector<TrptReportDataRow> rptReportConnectionRows(TrptReport* Report, const std::vector<String>& Names)
{
    const String& current = Report->GetReportOptions()->GetConnectionName();
    std::vector<TrptReportDataRow> rows;
    for (const String& name : Names) rows.push_back({name, nullptr, AnsiSameText(name, current)});
    return rows;
}

void rptApplyReportConnection(TrptReport* Report, const std::vector<String>& Names)
{
    TrptReportOptions* options = Report->GetReportOptions();
    // Cleared first so that empty Names leave no connection. Otherwise each name overwrites the
    // one before: "A", "B" ends as "B".
    options->SetConnectionName(String());
    for (const String& name : Names) options->SetConnectionName(name);
}
