// The variables editor's list logic: unique names for new categories and variables, the
// tree it shows, the rename rules, the list of names edited as text, variables files, and
// the working copy that reaches the report only when committed.
#include "designer/window/rptVariableList.h"

#include "platform/core/Exceptions.h"
#include "platform/core/StringList.h"
#include "platform/testmain/TempDir.h"
#include "report/rptReport.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

using VariableRows = std::vector<std::pair<String, String>>;

// The report's variables: (stored name, expression) in order.
void FillVariableList(TrptReport& Report, const VariableRows& Rows)
{
    TrptVariables* vars = Report.GetVariables();
    vars->Clear();
    for (const auto& [name, value] : Rows) {
        TrptVariable* item = vars->Add();
        item->SetName(name);
        item->SetValue(value);
    }
}

// The rows of a collection; no value reads as an empty text, as the editor shows it.
VariableRows VariableListRows(const TrptVariables& Vars)
{
    VariableRows rows;
    for (Integer i = 0; i < Vars.GetCount(); ++i)
        rows.emplace_back(Vars.GetItem(i)->GetName(), VarToStrDef(Vars.GetItem(i)->GetValue(), ""));
    return rows;
}

const VariableRows kVariableListSample = {
    {"Loose", "1"}, {" Sales", ""}, {"Net", "[Sum]"}, {"Tax", "[Net]*0.17"}, {" Stock", ""}, {"Count", "3"}};

TEST(VariableListTest, NewCategoriesAndVariablesTakeTheFirstFreeNumber)
{
    TrptReport report(nullptr);
    struct Case {
        VariableRows before;
        const char* category;   // where the new variable goes
        const char* newCategory;
        const char* newVariable;
    } cases[] = {
        {{}, "Sales", "New Category1", ""},   // no category: no variable
        // The blank belongs to the base: a variable "New Category1" takes nothing away.
        {{{" new category1", ""}, {"New Category2", ""}, {"new variable1", ""}}, "new category1", "New Category2",
         "New Variable2"},
        {{{" Sales", ""}, {"New Variable2", ""}, {" Stock", ""}}, "SALES", "New Category1", "New Variable1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.newCategory);
        FillVariableList(report, c.before);
        TrptVariableListEdit edit(&report);
        EXPECT_EQ(edit.NewVariable(c.category), c.newVariable);
        EXPECT_EQ(edit.NewCategory(), c.newCategory);
        EXPECT_EQ(edit.Variables().GetItem(edit.Variables().GetCount() - 1)->GetName(), " " + String(c.newCategory));
        if (*c.newVariable) {
            // The new variable closes its category, holding an empty expression.
            const std::vector<String> members = edit.Tree().Nodes[0].Variables;
            ASSERT_FALSE(members.empty());
            EXPECT_EQ(members.back(), c.newVariable);
            const Integer at = edit.Variables().IndexOf(c.newVariable);
            EXPECT_TRUE(edit.Variables().GetItem(at)->HoldsExpression());
            EXPECT_EQ(edit.Expression(c.newVariable), "");
        }
    }
}

TEST(VariableListTest, TheTreeShowsCategoriesOrElseTheLooseVariables)
{
    TrptReport report(nullptr);
    struct Case {
        VariableRows rows;
        bool categories;
        std::vector<std::pair<String, std::vector<String>>> nodes;
    } cases[] = {
        {{}, false, {}},
        // Variables before the first category are not shown.
        {kVariableListSample, true, {{"Sales", {"Net", "Tax"}}, {"Stock", {"Count"}}}},
        {{{"A", ""}, {"B", ""}}, false, {{"A", {}}, {"B", {}}}},
        // An item without a name ends its category: the variables after it belong to no
        // category and are not shown, as those before the first header.
        {{{" Sales", ""}, {"Net", ""}, {"", ""}, {"Loose", ""}, {" Stock", ""}, {"Count", ""}},
         true,
         {{"Sales", {"Net"}}, {"Stock", {"Count"}}}},
    };
    for (const Case& c : cases) {
        FillVariableList(report, c.rows);
        TrptVariableListEdit edit(&report);
        const TrptVariableTree tree = edit.Tree();
        EXPECT_EQ(tree.Categories, c.categories);
        std::vector<std::pair<String, std::vector<String>>> nodes;
        for (const auto& n : tree.Nodes) nodes.emplace_back(n.Text, n.Variables);
        EXPECT_EQ(nodes, c.nodes);
        // A category shows the named variables the report counts as its members, which
        // are those deleting the category removes.
        for (const auto& n : tree.Nodes) {
            if (!tree.Categories) break;
            TStringList members;
            edit.Variables().GetVariablesList(n.Text, &members);
            std::vector<String> counted;
            for (Integer i = 0; i < members.GetCount(); ++i) counted.push_back(members.Get(i));
            EXPECT_EQ(n.Variables, counted) << n.Text;
        }
    }
}

TEST(VariableListTest, RenamesRefuseANameInUseAndKeepCategoriesApartFromVariables)
{
    TrptReport report(nullptr);
    struct Case {
        const char* from;
        const char* to;
        bool category;
        bool accepted;
        const char* stored;   // the renamed item's stored name afterwards
    } cases[] = {
        {"Sales", "Net", true, true, " Net"},       // a category may share a variable's name
        {"Sales", "stock", true, false, " Sales"},  // not another category's
        {"Net", "TAX", false, false, "Net"},
        {"Net", "Loose", false, false, "Net"},      // shown or not, the name is in use
        {"Net", "NET", false, true, "NET"},          // the item's own name in another case
        {"Net", "  Gross ", false, true, "Gross"},  // blanks typed around the name go
        {"Net", "   ", false, true, "Net"},         // a blank name changes nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        FillVariableList(report, kVariableListSample);
        TrptVariableListEdit edit(&report);
        EXPECT_EQ(edit.Rename(c.from, c.to, c.category), c.accepted);
        const Integer at = c.category ? 1 : 2;
        EXPECT_EQ(edit.Variables().GetItem(at)->GetName(), c.stored);
        EXPECT_EQ(edit.Variables().GetCount(), 6);
    }
}

TEST(VariableListTest, TheListEditorShowsCategoriesAtTheMarginAndBuildsTheCollectionFromItsLines)
{
    TrptReport report(nullptr);
    FillVariableList(report, kVariableListSample);
    TrptVariableListEdit edit(&report);
    EXPECT_EQ(edit.Lines(), (std::vector<String>{" Loose", "Sales", " Net", " Tax", "Stock", " Count"}));
    // Kept values follow the names; blank lines, repeated names and surplus blanks go.
    edit.SetLines({"Totals", " Sum", "   ", "", "Sales", "  Tax", " net", " Net", "Stock ", " Loose", "totals"});
    EXPECT_EQ(VariableListRows(edit.Variables()),
              (VariableRows{{" Totals", ""}, {"Sum", ""}, {" Sales", ""}, {"Tax", "[Net]*0.17"}, {"net", "[Sum]"},
                            {" Stock", ""}, {"Loose", "1"}}));
    EXPECT_EQ(edit.Variables().GetItem(4)->GetName(), "net");
    // Nothing reached the report.
    EXPECT_EQ(VariableListRows(*report.GetVariables()), VariableRows(kVariableListSample));
}

TEST(VariableListTest, EditsFilesAndDeletionsStayInTheWorkingCopyUntilCommitted)
{
    plat::test::TempDir dir("varlist");
    TrptReport report(nullptr);
    FillVariableList(report, kVariableListSample);
    TrptVariableListEdit edit(&report);
    edit.SetExpression("Tax", "[Net]*0.13");
    edit.DeleteCategory("Stock");
    edit.NewCategory();
    edit.SaveToFile(dir.File("saved.rd3"));
    edit.DeleteVariable("Net");
    EXPECT_EQ(VariableListRows(edit.Variables()),
              (VariableRows{{"Loose", "1"}, {" Sales", ""}, {"Tax", "[Net]*0.13"}, {" New Category1", ""}}));
    // A file that cannot be read changes nothing.
    EXPECT_THROW(edit.LoadFromFile(dir.File("missing.rd3")), Exception);
    EXPECT_EQ(edit.Variables().GetCount(), 4);
    EXPECT_EQ(VariableListRows(*report.GetVariables()), VariableRows(kVariableListSample));
    edit.LoadFromFile(dir.File("saved.rd3"));
    edit.Commit();
    EXPECT_EQ(VariableListRows(*report.GetVariables()),
              (VariableRows{{"Loose", "1"}, {" Sales", ""}, {"Net", "[Sum]"}, {"Tax", "[Net]*0.13"},
                            {" New Category1", ""}}));
}

} // namespace
