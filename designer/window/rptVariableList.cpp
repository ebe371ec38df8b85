/*
 * Keeps a private copy of the report's variable list and turns it into the two forms the editor
 * shows, a tree and plain text lines. The constructor fills the copy, each edit changes only that
 * copy, and Commit assigns it back whole. Categories exist just as header items whose stored name
 * starts with a blank, so the order of the items decides membership and every lookup must use the
 * stored form of a name. SetLines and LoadFromFile build a second collection first and then
 * replace the copy in one step.
 */
#include "designer/window/rptVariableList.h"

#include "platform/core/Strings.h"
#include "report/rptReport.h"

namespace {

bool IsCategoryName(const String& Name) { return !Name.empty() && Name[0] == ' '; }

// The stored name of a tree node's text.
String StoredName(const String& Text, bool IsCategory) { return IsCategory ? " " + Text : Text; }

} // namespace

String rptUniqueVariableName(const TrptVariables& Variables, const String& Base)
{
    // With "New Variable1" and "New Variable3" taken, n = 2 is the first free number, so a gap is
    // filled before the count grows.
    for (Integer n = 1;; ++n) {
        const String name = Base + IntToStr(n);
        if (Variables.IndexOf(name) < 0) return name;
    }
}

std::vector<String> rptVariableLines(const TrptVariables& Variables)
{
    std::vector<String> lines;
    for (Integer i = 0; i < Variables.GetCount(); ++i) {
        const String& name = Variables.GetItem(i)->GetName();
        if (name.empty())
            lines.push_back(String());
        else
            lines.push_back(IsCategoryName(name) ? name.substr(1) : " " + name);
    }
    return lines;
}

void rptVariablesFromLines(const std::vector<String>& Lines, const TrptVariables& Old, TrptVariables& Result)
{
    // Result is emptied first, so it must not be the same collection as Old, whose values are read
    // below.
    Result.Clear();
    for (const String& line : Lines) {
        const String name = Trim(line);
        if (name.empty()) continue;
        // The blank changes sides: the line "Sales" is stored as " Sales" and heads a category,
        // the line " Total" is stored as "Total". A later " total" is then dropped as a duplicate.
        const String stored = StoredName(name, line[0] != ' ');
        if (Result.IndexOf(stored) >= 0) continue;
        TrptVariable* item = Result.Add();
        const Integer old = Old.IndexOf(stored);
        if (old >= 0)
            item->Assign(Old.GetItem(old));
        else
            item->SetValue(String());
        // Set after Assign, so the spelling typed in the line wins over the one in Old.
        item->SetName(stored);
    }
}

TrptVariableListEdit::TrptVariableListEdit(TrptReport* Report) : report_(Report)
{
    variables_.Assign(Report->GetVariables());
}

TrptVariableTree TrptVariableListEdit::Tree() const
{
    // Whether there are categories has to be known before the second pass, which leaves out
    // variables that stand before the first header.
    TrptVariableTree tree;
    for (Integer i = 0; i < variables_.GetCount(); ++i)
        if (IsCategoryName(variables_.GetItem(i)->GetName())) tree.Categories = true;
    // Whether the items now read are members of the last category shown: a header starts
    // one; an item without a name ends it, and the variables after it belong to no category,
    // as those before the first header do, so neither are shown (the report counts the
    // members so, and deleting a category removes just those).
    bool inCategory = false;
    for (Integer i = 0; i < variables_.GetCount(); ++i) {
        const String& name = variables_.GetItem(i)->GetName();
        if (IsCategoryName(name)) {
            tree.Nodes.push_back({name.substr(1), {}});
            inCategory = true;
        } else if (name.empty()) {
            inCategory = false;
        } else if (tree.Categories) {
            // inCategory is true only after a header has added its node, so back() is that
            // category.
            if (inCategory) tree.Nodes.back().Variables.push_back(name);
        } else {
            tree.Nodes.push_back({name, {}});
        }
    }
    return tree;
}

String TrptVariableListEdit::NewCategory()
{
    const String name = rptUniqueVariableName(variables_, " New Category");
    TrptVariable* item = variables_.Add();
    item->SetName(name);
    item->SetValue(String());
    // The tree shows category names without the stored blank.
    return name.substr(1);
}

String TrptVariableListEdit::NewVariable(const String& Category)
{
    if (variables_.IndexOf(" " + Category) < 0) return String();
    const String name = rptUniqueVariableName(variables_, "New Variable");
    variables_.AddVariable(Category, name, String());
    return name;
}

void TrptVariableListEdit::DeleteCategory(const String& Category) { variables_.DeleteCategory(Category); }

void TrptVariableListEdit::DeleteVariable(const String& Name) { variables_.DeleteVariable(Name); }

bool TrptVariableListEdit::Rename(const String& OldText, const String& NewText, bool IsCategory)
{
    const String text = Trim(NewText);
    if (text.empty() || text == OldText) return true;
    const Integer item = variables_.IndexOf(StoredName(OldText, IsCategory));
    // Both lookups use the stored form, so a category and a variable may share the same visible
    // text.
    const Integer clash = variables_.IndexOf(StoredName(text, IsCategory));
    // A change of case only is the item's own name.
    if (clash >= 0 && clash != item) return false;
    // Renaming a category touches only its header; its variables follow by position. An unknown
    // OldText also ends in true.
    if (item >= 0) variables_.GetItem(item)->SetName(StoredName(text, IsCategory));
    return true;
}

String TrptVariableListEdit::Expression(const String& Name) const
{
    const Integer i = variables_.IndexOf(Name);
    if (i < 0) return String();
    const Variant& value = variables_.GetItem(i)->GetValue();
    return VarIsNull(value) || VarIsEmpty(value) ? String() : VarToStr(value);
}

void TrptVariableListEdit::SetExpression(const String& Name, const String& Expression)
{
    const Integer i = variables_.IndexOf(Name);
    if (i < 0) return;
    variables_.GetItem(i)->SetValue(Expression);
}

void TrptVariableListEdit::SetLines(const std::vector<String>& Lines)
{
    // Built apart, because variables_ still supplies the old values while the lines are read.
    TrptVariables edited;
    rptVariablesFromLines(Lines, variables_, edited);
    variables_.Assign(&edited);
}

void TrptVariableListEdit::LoadFromFile(const String& FileName)
{
    // An exception from the load leaves before variables_ is touched.
    TrptVariables loaded;
    loaded.LoadFromFile(FileName);
    variables_.Assign(&loaded);
}

void TrptVariableListEdit::SaveToFile(const String& FileName) { variables_.SaveToFile(FileName); }

void TrptVariableListEdit::Commit() { report_->GetVariables()->Assign(&variables_); }
