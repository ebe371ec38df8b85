// The texts the memo and system-text editors put into a text object: an expression
// between the object's delimiters, an aggregate call such as SUM(<Sales."Amount">,
// MasterData1), and the system variables.
#pragma once

#include "platform/core/Types.h"

#include <vector>

// Expression between the opening and the closing delimiter of Delimiters (split at the
// first comma: "[,]"). A lone field reference <DataSet."Field"> loses its angle brackets
// (the delimiters make it an expression already); an expression with more references
// keeps them.
String rptExpressionInsertion(const String& Expression, const String& Delimiters);

// What the aggregate part of the system-text editor has chosen.
struct TrptAggregateChoice {
    String Function;   // SUM, MIN, MAX, AVG or COUNT
    String Expression; // takes the place of DataSet and Field when not empty
    String DataSet;
    String Field;
    String Band;       // the data band the aggregate runs over; empty for none
    bool CountInvisible = false;
    bool RunningTotal = false;
};

// The call: Function(argument[,Band[,flags]]) where the argument is the expression or the
// field <DataSet."Field">, and the band and flags (1 invisible bands counted, 2 running
// total) follow only when a band is chosen; COUNT takes the band as its argument and its
// flags whenever they are set: COUNT(MasterData1,3), COUNT(,2).
String rptAggregateCall(const TrptAggregateChoice& Choice);

// The functions offered, and the system variables ("[DATE]", "[PAGE#]" ...).
std::vector<String> rptAggregateFunctions();
std::vector<String> rptSystemVariables();

// A text object's text as the system-text editor starts from it: without the line break
// that ends a memo's last line.
WideString rptWithoutFinalLineBreak(const WideString& Text);
