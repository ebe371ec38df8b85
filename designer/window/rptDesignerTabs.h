// The designer window's rules for its page tabs, apart from any window: the text of a
// page's tab, the page a reload shows, where a click on a tab the designer component
// forbids goes instead, which tabs may be dragged, the scroll position kept per tab, and
// the names the close prompt and the file commands use.
#pragma once

#include "platform/core/Types.h"

class TrptReport;

// The tab text of page Index: the subreport's name for a page of a subreport, "dsData"
// for the data page, the page's name, else "dsPage" and the page's number from 1.
String rptPageTabText(TrptReport* Report, Integer Index);
// The page a reload of the tabs shows for Index: -1 the script code (-1), -2 the first
// page that is not the data page (the data page, or the code when the report has no
// page at all), an index below the page count that page, anything else page 0.
Integer rptPageToShow(TrptReport* Report, Integer Index);
// The tab selected instead of a clicked one the component forbids (the code tab without
// script editing goes to tab 1, the data page's tab without dataset editing to tab 2);
// -1 when the clicked tab is shown.
Integer rptRedirectedTab(Integer Tab, bool ScriptAllowed, bool DataSetsAllowed);
// A tab dragged from tab From onto tab To moves: neither is the code or data tab.
bool rptTabMoveAllowed(Integer From, Integer To);
// The scroll position kept for a tab ("h:v") and read back (0 for what is missing).
String rptScrollPositionText(const TPoint& Position);
TPoint rptParseScrollPosition(const String& Text);
// The extension of report files: one leading "." removed from a longer text; "ru3" when
// there is none.
String rptTemplatesExt(const String& Ext);
// The report's name in the close prompt: the file name part of FileName, else
// "Untitled." and the extension.
String rptReportDisplayName(const String& FileName, const String& Ext);
