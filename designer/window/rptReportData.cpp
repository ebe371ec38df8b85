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
    if (enabled->GetCount() > 0) {
        for (Integer i = 0; i < enabled->GetCount(); ++i)
            if (TrptDataSet* dataSet = enabled->GetItem(i)->GetDataSet()) candidates.push_back(dataSet);
    } else {
        TStringList active;
        Report->GetActiveDataSetList(&active);
        for (Integer i = 0; i < active.Count(); ++i)
            candidates.push_back(static_cast<TrptDataSet*>(active.GetObject(i)));
    }
    std::stable_sort(candidates.begin(), candidates.end(), [](TrptDataSet* a, TrptDataSet* b) {
        return AnsiCompareText(a->GetUserName(), b->GetUserName()) < 0;
    });

    const bool designing = Report->GetComponentState().Contains(csDesigning);
    std::vector<TrptReportDataRow> rows;
    for (TrptDataSet* dataSet : candidates) {
        String text = dataSet->GetUserName();
        if (designing && OwnedByFormOrDataModule(dataSet)) {
            text += "  (" + dataSet->GetOwner()->GetName() + "." + dataSet->GetName() + ")";
        } else if (TrptReport* owner = ReportOf(dataSet); owner && owner != Report) {
            continue;
        }
        rows.push_back({text, dataSet, Report->GetDataSets()->Find(dataSet) != nullptr});
    }
    return rows;
}

void rptApplyReportDataSets(TrptReport* Report, const std::vector<TrptDataSet*>& DataSets)
{
    TrptReportDataSets* list = Report->GetDataSets();
    list->Clear();
    for (TrptDataSet* dataSet : DataSets) list->AddDataSet(dataSet);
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
    options->SetConnectionName(String());
    for (const String& name : Names) options->SetConnectionName(name);
}
