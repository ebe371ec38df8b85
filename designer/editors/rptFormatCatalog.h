// The display formats the designer offers: one category per kind of format (text,
// numbers, dates and times, Booleans), each with predefined formats read from the string
// table ("fkNumber1" ... "fkNumber10": a sample, ";" and the format string), and the
// inline format tag a text object takes after an expression ("[Total #n%2,2f]").
#pragma once

#include "platform/core/Types.h"
#include "report/rptView.h"

#include <vector>

// A predefined format: what it looks like and its format string.
struct TrptFormatItem {
    String Sample;
    String FormatStr;
};

// The category texts, in the order of TrptFormatKind.
std::vector<String> rptFormatCategoryTexts();
// The predefined formats of a kind, in the string table's order (none for text).
std::vector<TrptFormatItem> rptPredefinedFormats(TrptFormatKind Kind);
// The place of the last item with that format string; -1 when none carries it.
Integer rptFindPredefinedFormat(const std::vector<TrptFormatItem>& Items, const String& FormatStr);
// The decimal separator typed into an edit: its first character; empty for an empty edit.
String rptFirstCharacter(const String& Text);
// The inline tag of a format: " #n" with the numeric format string whose ",", "-" and "."
// all become the format's decimal separator (the locale's when it has none), " #d" or
// " #b" with the date/time or Boolean format string; empty for the text kind.
String rptLocalFormatTag(const TrptFormat& Format);
