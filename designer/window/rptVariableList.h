// What the variables editor does to the report's variables, without its window: a working
// copy that takes every edit (new categories and variables with unique names, deletions,
// renames, the expressions, the list of all names edited as text, variables files) and
// reaches the report only when committed.
//
// In the one flat list a name that begins with a blank heads a category (the category is
// the rest of the name); the variables after it, up to the next header, belong to it.
#pragma once

#include "report/rptVariables.h"

#include <vector>

class TrptReport;

// Base followed by the smallest number n >= 1 that no item of Variables is named yet
// (ignoring case).
String rptUniqueVariableName(const TrptVariables& Variables, const String& Base);

// The lines of the list editor, one per item in order: a category's name at the margin,
// a variable's name after one blank, an empty name as an empty line.
std::vector<String> rptVariableLines(const TrptVariables& Variables);
// The collection the edited lines describe, built into Result: a line that begins with a
// blank is a variable, any other a category; the names are trimmed, lines holding only
// blanks are dropped, and so is a later line naming an item already listed (ignoring
// case), so every name stays unique. Each item keeps the value of the item of the same
// name in Old, a new one gets an empty expression.
void rptVariablesFromLines(const std::vector<String>& Lines, const TrptVariables& Old, TrptVariables& Result);

// What the editor's tree shows under its root: one node per category with its
// variables; a collection without categories shows its variables directly under the root
// instead (Categories false), and they are edited as the variables they are.
struct TrptVariableTreeNode {
    String Text;
    std::vector<String> Variables;
};
struct TrptVariableTree {
    bool Categories = false;
    std::vector<TrptVariableTreeNode> Nodes;
};

class TrptVariableListEdit {
public:
    // The working copy starts as a copy of the report's variables.
    explicit TrptVariableListEdit(TrptReport* Report);
    TrptVariableListEdit(const TrptVariableListEdit&) = delete;
    TrptVariableListEdit& operator=(const TrptVariableListEdit&) = delete;

    TrptVariables& Variables() { return variables_; }
    TrptVariableTree Tree() const;

    // Appends the category " New Category"+n; its name without the blank.
    String NewCategory();
    // A new last variable "New Variable"+n of Category with an empty expression; its
    // name (empty when there is no such category).
    String NewVariable(const String& Category);
    // Removes a category with its variables, or one variable.
    void DeleteCategory(const String& Category);
    void DeleteVariable(const String& Name);
    // Renames the category (IsCategory) or the variable OldText to NewText (trimmed).
    // False when another item has that name already (ignoring case); a blank new name
    // changes nothing. Returns true when nothing needed to change.
    bool Rename(const String& OldText, const String& NewText, bool IsCategory);
    // The expression of a variable as text (empty for an unknown name or no value); a
    // new expression makes the variable calculated again.
    String Expression(const String& Name) const;
    void SetExpression(const String& Name, const String& Expression);
    // The list editor's lines and, after its OK, the collection they describe.
    std::vector<String> Lines() const { return rptVariableLines(variables_); }
    void SetLines(const std::vector<String>& Lines);
    // Replaces the working copy by a variables file; a file that cannot be read raises
    // and leaves the working copy as it was.
    void LoadFromFile(const String& FileName);
    void SaveToFile(const String& FileName);

    // The report's variables become the working copy.
    void Commit();

private:
    TrptReport* report_;
    TrptVariables variables_;
};
