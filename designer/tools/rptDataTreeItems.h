// What the designer's data tree shows on its four tabs (the report's datasets with their
// fields, the report and system variables, the script's functions and classes) and the
// text each of its items inserts into a script, an expression or a report page.
#pragma once

#include "designer/tools/rptTreeItems.h"

class TObject;
class TrptReport;
class TscXMLDocument;
class TscXMLItem;

// The tabs.
constexpr Integer rptDataTab = 0;
constexpr Integer rptVariablesTab = 1;
constexpr Integer rptFunctionsTab = 2;
constexpr Integer rptClassesTab = 3;

// The nodes' pictures (designer button images). A node's kind is told by its picture.
constexpr Integer rptDataRootImage = 53;
constexpr Integer rptDataSetImage = 72;
constexpr Integer rptFieldImage = 54;
constexpr Integer rptFolderImage = 66;   // roots and categories
constexpr Integer rptVariableImage = 80;
constexpr Integer rptFunctionImage = 52;
constexpr Integer rptClassImage = 78;
constexpr Integer rptPropertyImage = 73;
constexpr Integer rptEventImage = 79;
constexpr Integer rptMethodImage = 74;

// The datasets that were collapsed in the designer's data tree when it last closed: their
// names, each followed by ",". Lives as long as the program.
extern String CollapsedDataSets;

// Whether a list of names each followed by "," holds exactly the name.
bool IsInNameList(const String& List, const String& Name);

// The Data tab: a root "dtData" holding a node per dataset of the report (its user name,
// the dataset attached) with a node per field (the dataset attached), datasets and fields
// sorted by name when asked. The root is open, and every dataset whose name is not in the
// Collapsed list. A dataset whose fields cannot be listed shows none. Without datasets
// there is nothing to show.
std::vector<TrptTreeItem> DataTabItems(TrptReport* Report, bool Sorted, const String& Collapsed);
// What the Data tab says instead when the report has no datasets.
String NoDataText();
// The Variables tab, open throughout: a root "dtVar" with the variables that stand before
// any category, a node per category with its variables, and "dtSysVar" with the system
// variables.
TrptTreeItem VariablesTabItems(TrptReport* Report);

// Fills the document with everything the report's script knows once the registered
// classes and functions are added to it.
void FillScriptContents(TrptReport* Report, TscXMLDocument* Document);
// The Functions tab from the contents' "Functions" element, open throughout: a root
// "dtFunc", a node per category (the resource text its "text" names), a node per function
// (its declaration without the first word, the contents item attached). Whatever shows
// as "hidden" is left out with everything under it.
TrptTreeItem FunctionsTabItems(TscXMLItem* Functions);
// The Classes tab from the contents' "Classes" element: an open root "2106" with a node per
// class (its text, the contents item attached) holding one placeholder "more...", which
// ClassMemberItems replaces when the class opens.
TrptTreeItem ClassesTabItems(TscXMLItem* Classes);
std::vector<TrptTreeItem> ClassMemberItems(TscXMLItem* ClassItem);

// The text a node of the tab inserts: a field <DataSet."Field">, a variable <Name>, a
// function its name with an empty slot for each parameter ("Copy(,,)", "Pi"); nothing for
// any other node and on the Classes tab.
String InsertionText(Integer Tab, Integer ImageIndex, const String& Text, TObject* Object);
