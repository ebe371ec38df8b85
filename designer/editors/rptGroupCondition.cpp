#include "designer/editors/rptGroupCondition.h"

#include "report/rptReport.h"

TrptGroupField rptGroupField(TrptReport* Report, const String& Condition)
{
    TrptGroupField result;
    TrptDataSet* dataSet = nullptr;
    String field;
    Report->GetDataSetAndField(Condition, dataSet, field);
    // The quoted field must end the condition: a quote inside it means more text follows.
    if (!dataSet || field.empty() || Condition.back() != '"' || field.find('"') != String::npos) return result;
    result.DataSet = dataSet;
    result.DataSetName = Report->GetDataSetAlias(dataSet);
    result.Field = field;
    return result;
}

String rptGroupFieldCondition(const String& DataSetName, const String& Field)
{
    return DataSetName + ".\"" + Field + "\"";
}
