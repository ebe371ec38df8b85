/*
 * Composes the strings the editors insert, working only on its arguments and the resource texts
 * and keeping no state between calls.
 */
#include "designer/editors/rptMemoTexts.h"

#include "platform/core/Strings.h"
#include "report/rptResources.h"

#include <algorithm>

String rptExpressionInsertion(const String& Expression, const String& Delimiters)
{
    // Without a comma the whole string opens the expression and nothing closes it.
    const size_t comma = Delimiters.find(',');
    const String open = comma == String::npos ? Delimiters : Delimiters.substr(0, comma);
    const String close = comma == String::npos ? String() : Delimiters.substr(comma + 1);
    String expression = Expression;
    // Counting the brackets matters: <A."x">+<B."y"> also starts with < and ends with >, and
    // stripping its ends would leave A."x">+<B."y".
    const bool lone = expression.size() >= 2 && expression.front() == '<' && expression.back() == '>' &&
                      std::count(expression.begin(), expression.end(), '<') == 1;
    if (lone) expression = expression.substr(1, expression.size() - 2);
    return open + expression + close;
}

String rptAggregateCall(const TrptAggregateChoice& Choice)
{
    // The two options add up to a number from 0 to 3; 0 is left out of the call.
    const Integer flags = (Choice.CountInvisible ? 1 : 0) + (Choice.RunningTotal ? 2 : 0);
    String call = Choice.Function + "(";
    // COUNT ignores Expression, DataSet and Field. For the others both flags set give
    // SUM(<Sales."Amount">,MasterData1,3), and without a band the flags are dropped.
    if (Choice.Function != "COUNT") {
        if (!Choice.Expression.empty())
            call += Choice.Expression;
        else if (!Choice.DataSet.empty() || !Choice.Field.empty())
            call += "<" + Choice.DataSet + ".\"" + Choice.Field + "\">";
        if (!Choice.Band.empty()) {
            call += "," + Choice.Band;
            if (flags != 0) call += "," + IntToStr(flags);
        }
    } else {
        call += Choice.Band;
        if (flags != 0) call += "," + IntToStr(flags);
    }
    return call + ")";
}

std::vector<String> rptAggregateFunctions()
{
    return {"SUM", "MIN", "MAX", "AVG", "COUNT"};
}

std::vector<String> rptSystemVariables()
{
    std::vector<String> list;
    for (Integer i = 1; i <= 6; ++i) list.push_back(GetResources()->Get("vt" + IntToStr(i)));
    return list;
}

WideString rptWithoutFinalLineBreak(const WideString& Text)
{
    // Removes one break at most: a text ending in two keeps the first, and a lone line feed stays.
    if (Text.size() >= 2 && Text.compare(Text.size() - 2, 2, u"\r\n") == 0) return Text.substr(0, Text.size() - 2);
    return Text;
}
