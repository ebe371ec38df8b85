/*
 * Turns the current record of an open query into a sale line, and runs SQL on the screen's
 * queries. The two line builders share the property columns and the offer test, but take name,
 * price and quantity from different fields. They read without moving the query, so the caller
 * opens it and steps through the records. Money is held in cents from here on.
 */
#include "app/CurrSaleLines.h"

#include "app/Money.h"
#include "app/Statements.h"

#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/data/ADODB.h"
#include "platform/data/Provider.h"
#include "platform/core/StringList.h"

#include <cmath>

namespace {

String Text(TADOQuery* q, const char* name)
{
    return q->FieldByName(name)->GetAsString();
}

// Columns 6 to 17 come from the article in both kinds of line.
void ArticleProperties(TADOQuery* q, TSaleLine& line)
{
    // The order matters: names[i] goes to texts[3 + i], so the twelve fields fill the array to its
    // last slot. SSui, at index 6, lands in texts[9], which is column 12.
    const char* const names[] = {"GNameC", "GRuler",    "UName",     "GType",     "GProduct",  "RTypeName",
                                 "SSui",   "GAddProp1", "GAddProp2", "GAddProp3", "GAddProp4", "GAddProp5"};
    for (size_t i = 0; i < std::size(names); ++i)
        line.texts[3 + i] = Text(q, names[i]);
}

} // namespace

bool IsOfferName(const String& name)
{
    return name.rfind("OF.", 0) == 0;
}

TSaleLine ArticleLine(TADOQuery* q)
{
    TSaleLine line;
    line.id = q->FieldByName("GID")->GetAsInteger();
    line.texts[0] = Text(q, "GNeiCode");
    line.texts[1] = Text(q, "GBarcode");
    line.texts[2] = Text(q, "GNameX");
    ArticleProperties(q, line);
    line.costCents = MoneyToCents(q->FieldByName("GPrice")->GetAsFloat());
    line.priceCents = MoneyToCents(q->FieldByName("GSalePrice")->GetAsFloat());
    line.qty = 1;
    line.offer = IsOfferName(line.texts[2]);
    return line;
}

Integer DaysFromNow(TDateTime moment)
{
    // The fraction is dropped, so 1.9 days either way gives 1. The range is checked before the
    // cast, because converting a Double too large for an Integer is undefined.
    const Double days = std::trunc(std::fabs(Now() - moment));
    return days < Double(INT32_MAX) ? Integer(days) : INT32_MAX;
}

TSaleLine StoredLine(TADOQuery* q)
{
    TSaleLine line;
    line.id = q->FieldByName("GID")->GetAsInteger();
    line.texts[0] = Text(q, "GNeiCode");
    // The line's own barcode: a special item or an article gone from the view has no
    // joined one, and saving the line again must keep it.
    line.texts[1] = Text(q, "DBarcode");
    line.texts[2] = Text(q, "DGoodName");
    ArticleProperties(q, line);
    line.costCents = MoneyToCents(q->FieldByName("GPrice")->GetAsFloat());
    line.priceCents = MoneyToCents(q->FieldByName("DSalePrice")->GetAsFloat());
    // Rounded, not cut: a stored 2.9999 gives 3, where a plain cast would give 2.
    line.qty = Integer(std::lround(q->FieldByName("DSaleCount")->GetAsFloat()));
    line.offer = IsOfferName(line.texts[2]);
    return line;
}

namespace {

void SetStatement(TADOQuery* query, const String& sql)
{
    query->Close();
    query->SQL()->Clear();
    query->SQL()->Add(sql);
}

} // namespace

void OpenOn(TADOQuery* query, const String& sql)
{
    SetStatement(query, sql);
    query->Open();
}

void OpenOn(TADOQuery* query, const TBoundSql& statement)
{
    SetStatement(query, statement.Text);
    TParams* params = query->Parameters();
    // Checked before binding, since the loop below indexes Values by the parameter count and would
    // read past its end if there were fewer values.
    if (params->Count() != Integer(statement.Values.size()))
        throw EDatabaseError(Format("The statement names %d parameters for %d values",
                                    {params->Count(), Integer(statement.Values.size())}));
    for (Integer i = 0; i < params->Count(); ++i)
        params->GetItem(i)->SetAsString(statement.Values[size_t(i)]);
    query->Open();
}

void ExecOn(TADOQuery* query, const String& sql)
{
    SetStatement(query, sql);
    query->ExecSQL();
}

Int64 ExecOn(TADOQuery* query, const TBoundSql& statement)
{
    // Closes any open result, but leaves the query's own SQL text as it was: the statement goes
    // straight to the connection's provider.
    query->Close();
    std::vector<plat::DbValue> values;
    values.reserve(statement.Values.size());
    for (const String& value : statement.Values)
        values.push_back(plat::DbValue::Str(value));
    if (!query->GetConnection())
        throw EDatabaseError("Missing Connection or ConnectionString");
    return query->GetConnection()->Provider().Execute(statement.Text, values, query->GetCommandTimeout());
}
