// What the code page's completion list offers for the name before the caret, apart from
// any window: the report's objects for no name at all, else the members of the class the
// dotted name leads to through the script's registered classes.
#pragma once

#include "platform/core/Types.h"

class TStrings;
class TrptReport;

// The kinds stored in each completion entry's object slot.
constexpr Integer rptCompletionOther = 0;
constexpr Integer rptCompletionProperty = 1;
constexpr Integer rptCompletionProcedure = 2;
constexpr Integer rptCompletionFunction = 3;

// Fills List for the dotted Name ("Report", "Memo1.Font", blanks around the parts
// allowed):
// - an empty Name: "name : class" of every named object of the report;
// - otherwise the first part names the start object ("Report", "Engine", "Outline" or an
//   object of the report, ignoring case) and each further part a member of the class
//   reached so far, whose type gives the next class; the members of the class reached
//   are listed sorted, once each, with the words "property", "index property",
//   "procedure" and "function" taken off their descriptions and the kind stored instead.
// When the name leads to no class the script knows, List stays as it was.
void rptCodeCompletion(TrptReport* Report, const String& Name, TStrings* List);
