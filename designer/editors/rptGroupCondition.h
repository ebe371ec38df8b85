// The break condition of a group header as the group dialog shows it: a dataset field
// (Alias."Field") or any other expression.
#pragma once

#include "platform/core/Types.h"

class TrptDataSet;
class TrptReport;

struct TrptGroupField {
    // Nil when the condition is not a field of one of the report's datasets.
    TrptDataSet* DataSet = nullptr;
    // The dataset's name as the report knows it.
    String DataSetName;
    String Field;
};

// The field Condition names. Only the whole condition counts: Sales."Date" is a field,
// Year(<Sales."Date">) and Sales."Date" + 1 are expressions.
TrptGroupField rptGroupField(TrptReport* Report, const String& Condition);
// The condition that breaks on Field of DataSetName.
String rptGroupFieldCondition(const String& DataSetName, const String& Field);
