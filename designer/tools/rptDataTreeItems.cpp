/*
 * Turns the report's datasets and variables and the script's functions and classes into trees of
 * TrptTreeItem values, without touching any control. FillScriptContents has to fill the document
 * before FunctionsTabItems and ClassesTabItems are given its items; class members are left to
 * ClassMemberItems, called when a class is opened. InsertionText goes the other way, from a chosen
 * node to the text it inserts, and tells the kind of node by the image index set here.
 */
#include "designer/tools/rptDataTreeItems.h"

#include "platform/core/Exceptions.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "report/rptDataSet.h"
#include "report/rptReport.h"
#include "report/rptResources.h"
#include "report/rptVariables.h"
#include "script/Languages.h"
#include "script/Script.h"
#include "script/ScriptXML.h"

#include <algorithm>

// Each name is followed by a comma. A designer's tree writes it when destroyed, and a new tree
// reads it for its first update.
String CollapsedDataSets;

bool IsInNameList(const String& List, const String& Name)
{
    // Compares whole names, each ended by its comma. For "Items" in "Orders,Items," the first
    // comma is at 6 and "Orders" differs; start becomes 7, the next comma is at 12, and the 5
    // characters between match. Text after the last comma is not looked at.
    size_t start = 0;
    for (size_t comma = List.find(','); comma != String::npos; comma = List.find(',', start)) {
        if (List.compare(start, comma - start, Name) == 0) return true;
        start = comma + 1;
    }
    return false;
}

std::vector<TrptTreeItem> DataTabItems(TrptReport* Report, bool Sorted, const String& Collapsed)
{
    TStringList dataSets;
    Report->GetDataSetList(&dataSets);
    // The empty result, without even a root, is what makes UpdateDataTab show the no-data panel.
    if (dataSets.GetCount() == 0) return {};
    if (Sorted) dataSets.Sort();
    TrptTreeItem root;
    root.Text = GetResources()->Get("dtData");
    root.ImageIndex = rptDataRootImage;
    root.Expanded = true;
    for (Integer i = 0; i < dataSets.GetCount(); ++i) {
        auto* dataSet = static_cast<TrptDataSet*>(dataSets.GetObject(i));
        // The reference into root is used only until the next root.Add, so it does not have to
        // survive a change to root's children.
        TrptTreeItem& node = root.Add(dataSets.Get(i), rptDataSetImage, dataSet);
        node.Expanded = !IsInNameList(Collapsed, node.Text);
        TStringList fields;
        // A dataset that cannot list its fields stays in the tree as a node without children, and
        // the remaining datasets are still listed. Clearing drops names added before the failure.
        try {
            dataSet->GetFieldList(&fields);
        } catch (const Exception&) {
            fields.Clear();
        }
        if (Sorted) fields.Sort();
        // Each field carries its dataset, from which InsertionText takes the name to put before
        // the field.
        for (Integer f = 0; f < fields.GetCount(); ++f) node.Add(fields.Get(f), rptFieldImage, dataSet);
    }
    return {root};
}

String NoDataText()
{
    return GetResources()->Get("dtNoData") + ".\r\n\r\n" + GetResources()->Get("dtNoData1");
}

namespace {

void AddVariables(TrptTreeItem& Parent, TrptVariables* Variables, const String& Category)
{
    TStringList names;
    Variables->GetVariablesList(Category, &names);
    for (Integer i = 0; i < names.GetCount(); ++i) Parent.Add(names.Get(i), rptVariableImage);
}

// Opens every node that has children.
void ExpandAll(TrptTreeItem& Item)
{
    Item.Expanded = !Item.Children.empty();
    for (TrptTreeItem& child : Item.Children) ExpandAll(child);
}

} // namespace

TrptTreeItem VariablesTabItems(TrptReport* Report)
{
    TrptTreeItem root;
    root.Text = GetResources()->Get("dtVar");
    root.ImageIndex = rptFolderImage;
    TrptVariables* variables = Report->GetVariables();
    AddVariables(root, variables, "");
    TStringList categories;
    variables->GetCategoriesList(&categories);
    for (Integer i = 0; i < categories.GetCount(); ++i)
        AddVariables(root.Add(categories.Get(i), rptFolderImage), variables, categories.Get(i));
    TrptTreeItem& system = root.Add(GetResources()->Get("dtSysVar"), rptFolderImage);
    TStringList* sysVariables = Report->GetSysVariables();
    for (Integer i = 0; i < sysVariables->GetCount(); ++i) system.Add(sysVariables->Get(i), rptVariableImage);
    ExpandAll(root);
    return root;
}

void FillScriptContents(TrptReport* Report, TscXMLDocument* Document)
{
    Report->GetScript()->AddRTTI();
    ListScriptContents(Report->GetScript(), Document->GetRoot(), false);
}

namespace {

// The contents item's children under Parent: categories by their resource text, functions
// by their declaration without its first word.
void AddFunctions(TrptTreeItem& Parent, TscXMLItem* Item)
{
    for (Integer i = 0; i < Item->GetCount(); ++i) {
        TscXMLItem* child = Item->GetItems(i);
        const String text = child->GetProp("text");
        const bool category = child->GetCount() > 0;
        // Pos counts from 1: in "function IntToStr(i: Integer): String" the space is at 9, so the
        // copy starts at "IntToStr". Without a space Pos gives 0 and the whole text is kept.
        const String shown = category ? GetResources()->Get(text) : Trim(Copy(text, Pos(" ", text) + 1));
        // A category whose resource text is "hidden" is left out together with everything below
        // it.
        if (SameText(shown, "hidden")) continue;
        if (category)
            AddFunctions(Parent.Add(shown, rptFolderImage), child);
        else
            Parent.Add(shown, rptFunctionImage, child);
    }
}

} // namespace

TrptTreeItem FunctionsTabItems(TscXMLItem* Functions)
{
    TrptTreeItem root;
    root.Text = GetResources()->Get("dtFunc");
    root.ImageIndex = rptFolderImage;
    if (Functions) AddFunctions(root, Functions);
    ExpandAll(root);
    return root;
}

TrptTreeItem ClassesTabItems(TscXMLItem* Classes)
{
    TrptTreeItem root;
    root.Text = GetResources()->Get("2106");
    root.ImageIndex = rptFolderImage;
    for (Integer i = 0; Classes && i < Classes->GetCount(); ++i) {
        TscXMLItem* item = Classes->GetItems(i);
        // The "more..." child only makes the class node expandable; ClassesExpanding replaces it
        // by the members.
        root.Add(item->GetProp("text"), rptClassImage, item).Add("more...", -1);
    }
    // Only the root is opened. ExpandAll would open the classes as well, each showing its
    // placeholder.
    root.Expanded = !root.Children.empty();
    return root;
}

std::vector<TrptTreeItem> ClassMemberItems(TscXMLItem* ClassItem)
{
    std::vector<TrptTreeItem> members;
    for (Integer i = 0; i < ClassItem->GetCount(); ++i) {
        TrptTreeItem& member = members.emplace_back();
        member.Text = ClassItem->GetItems(i)->GetProp("text");
        if (Pos("property", member.Text) == 1)
            member.ImageIndex = rptPropertyImage;
        else if (Pos("event", member.Text) == 1)
            member.ImageIndex = rptEventImage;
        else
            member.ImageIndex = rptMethodImage;
    }
    return members;
}

namespace {

// A function's name with its parameter slots: one for the parenthesis, one more for each
// "," and ";" between the parameters.
String FunctionCall(const String& Text)
{
    const Integer open = Pos("(", Text);
    if (open == 0) {
        const Integer colon = Pos(":", Text);
        return Trim(colon == 0 ? Text : Copy(Text, 1, colon - 1));
    }
    // "Copy(s: String; from, count: Integer): String" has one ";" and one ",", so it becomes
    // "Copy(,,)". A single parameter gives just "()", and "Now: TDateTime", having no parenthesis,
    // was already cut to "Now" above.
    const Integer separators = Integer(std::count_if(Text.begin(), Text.end(), [](char c) { return c == ',' || c == ';'; }));
    return Copy(Text, 1, open) + String(size_t(separators), ',') + ")";
}

} // namespace

String InsertionText(Integer Tab, Integer ImageIndex, const String& Text, TObject* Object)
{
    switch (Tab) {
    case rptDataTab:
        // A dataset node inserts nothing, because only the field image passes. The field Total of
        // a dataset with the user name Orders gives <Orders."Total">.
        if (auto* dataSet = dynamic_cast<TrptDataSet*>(Object); dataSet && ImageIndex == rptFieldImage)
            return "<" + dataSet->GetUserName() + ".\"" + Text + "\">";
        return "";
    case rptVariablesTab:
        return ImageIndex == rptVariableImage ? "<" + Text + ">" : "";
    case rptFunctionsTab:
        return ImageIndex == rptFunctionImage ? FunctionCall(Text) : "";
    default:
        return "";
    }
}
