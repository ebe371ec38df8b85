// The data tree's contents without a window: the datasets with their fields (sorted,
// collapsed by exact name, a dataset whose fields fail), the report and system variables,
// the script's functions and classes, and the text each item inserts.
#include "designer/tools/rptDataTreeItems.h"

#include "platform/core/Exceptions.h"
#include "platform/core/StringList.h"
#include "report/rptDataSet.h"
#include "report/rptOptions.h"
#include "report/rptPages.h"
#include "report/rptReport.h"
#include "report/rptVariables.h"
#include "script/ScriptXML.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Texts = std::vector<String>;

// Takes the texts of one level only and does not go down into Children, so each level of a tree is
// checked by a call of its own.
Texts TextsOf(const std::vector<TrptTreeItem>& Items)
{
    Texts texts;
    for (const TrptTreeItem& item : Items) texts.push_back(item.Text);
    return texts;
}

// A dataset whose field list cannot be read.
class TBrokenDataSet : public TrptDataSet {
public:
    using TrptDataSet::TrptDataSet;
    // Stands in for a dataset whose source is gone. Building the tree must survive the exception
    // and still list the dataset, with no fields below it.
    void GetFieldList(TStrings*) override { throw Exception("connection lost"); }
};

class DataTreeItems : public testing::Test {
protected:
    // Makes a dataset owned by the report's data page and adds it to the report's list, from which
    // the tree is built. Fields holds one name to a line, and their order is the order the
    // unsorted tree has to show.
    TrptUserDataSet* DataSet(const String& Name, const String& Fields)
    {
        auto* ds = new TrptUserDataSet(data);
        ds->SetName(Name);
        ds->GetFields()->SetText(Fields);
        report.GetDataSets()->AddDataSet(ds);
        return ds;
    }
    void SetUp() override
    {
        // The data page has to exist before it is looked up by name, since the datasets made below
        // take it as their owner.
        report.CheckDataPage();
        data = static_cast<TrptComponent*>(report.FindObject("Data"));
    }
    TrptReport report{nullptr};
    TrptComponent* data = nullptr;
};

TEST_F(DataTreeItems, DatasetsWithTheirFieldsInReportOrderOrSortedByName)
{
    // "Cust" goes in before "Articles" and the fields are out of order too, so report order and
    // name order differ on both levels.
    TrptUserDataSet* cust = DataSet("Cust", "Name\r\nCity\r\nCode\r\n");
    DataSet("Articles", "Price\r\nBarcode\r\n");
    auto* broken = new TBrokenDataSet(data);
    broken->SetName("Broken");
    report.GetDataSets()->AddDataSet(broken);

    std::vector<TrptTreeItem> tab = DataTabItems(&report, false, "");
    ASSERT_EQ(tab.size(), 1u);
    const TrptTreeItem& root = tab[0];
    EXPECT_EQ(root.Text, "数据");
    EXPECT_EQ(root.ImageIndex, rptDataRootImage);
    EXPECT_TRUE(root.Expanded);
    EXPECT_EQ(TextsOf(root.Children), (Texts{"Cust", "Articles", "Broken"}));
    const TrptTreeItem& custNode = root.Children[0];
    EXPECT_EQ(custNode.ImageIndex, rptDataSetImage);
    // The dataset's node and its field nodes all carry the dataset itself as their object. A field
    // needs it because its insertion text names the dataset as well.
    EXPECT_EQ(custNode.Object, cust);
    EXPECT_EQ(TextsOf(custNode.Children), (Texts{"Name", "City", "Code"}));
    EXPECT_EQ(custNode.Children[1].ImageIndex, rptFieldImage);
    EXPECT_EQ(custNode.Children[1].Object, cust);
    EXPECT_TRUE(root.Children[2].Children.empty());

    // The root is copied on purpose: the returned vector is a temporary, and a reference into it
    // would dangle after this line.
    const TrptTreeItem sorted = DataTabItems(&report, true, "")[0];
    EXPECT_EQ(TextsOf(sorted.Children), (Texts{"Articles", "Broken", "Cust"}));
    EXPECT_EQ(TextsOf(sorted.Children[2].Children), (Texts{"City", "Code", "Name"}));
}

TEST_F(DataTreeItems, AReportWithoutDatasetsShowsTheNoDataText)
{
    // Without datasets there is not even a root item, which lets the window tell this case from a
    // report with data and show the text instead.
    EXPECT_TRUE(DataTabItems(&report, false, "").empty());
    EXPECT_EQ(NoDataText(), "报表中没有可用的数据集.\r\n\r\n请用报表菜单的\"数据...\"命令加入数据集");
}

TEST_F(DataTreeItems, OnlyDatasetsNamedExactlyInTheCollapsedListStartCollapsed)
{
    // In the list each name is followed by a comma, and whole entries are compared. So "st" is not
    // found in "Cust," although it is its tail, nor "Cust" in "Customers," although it is its
    // beginning.
    const struct {
        const char* list;
        const char* name;
        bool collapsed;
    } cases[] = {
        {"Cust,", "Cust", true},     {"Cust,", "st", false},      {"Cust,", "Customers", false},
        {"Lines,st,", "st", true},   {"Customers,", "Cust", false}, {"", "Cust", false},
        {"单据,", "单据", true},      {"a,Cust,b,", "Cust", true},
    };
    for (const auto& c : cases) EXPECT_EQ(IsInNameList(c.list, c.name), c.collapsed) << c.list << " " << c.name;

    DataSet("Cust", "Name\r\n");
    DataSet("st", "Code\r\n");
    // The same rule seen in the tree: with "Cust," as the list, the dataset "st" must stay
    // expanded.
    const TrptTreeItem root = DataTabItems(&report, false, "Cust,")[0];
    EXPECT_FALSE(root.Children[0].Expanded);
    EXPECT_TRUE(root.Children[1].Expanded);
}

TEST_F(DataTreeItems, VariablesByCategoryThenTheSystemVariables)
{
    TrptVariables* variables = report.GetVariables();
    variables->SetVariables("Loose", 1);
    // A leading blank makes an entry a category, and the variables after it belong to it until the
    // next category. "Loose" comes before any and stays directly under the root, "Net" and "Tax"
    // go under "Totals", and "Empty" gets nothing. The blank is gone from the text shown.
    variables->Add()->SetName(" Totals");
    variables->SetVariables("Net", 2);
    variables->SetVariables("Tax", 3);
    variables->Add()->SetName(" Empty");

    const TrptTreeItem root = VariablesTabItems(&report);
    EXPECT_EQ(root.Text, "变量");
    EXPECT_EQ(TextsOf(root.Children), (Texts{"Loose", "Totals", "Empty", "系统变量"}));
    EXPECT_EQ(root.Children[0].ImageIndex, rptVariableImage);
    EXPECT_EQ(root.Children[1].ImageIndex, rptFolderImage);
    EXPECT_EQ(TextsOf(root.Children[1].Children), (Texts{"Net", "Tax"}));
    const TrptTreeItem& system = root.Children[3];
    EXPECT_EQ(TextsOf(system.Children),
              (Texts{"Date", "Time", "Page", "Page#", "TotalPages", "TotalPages#", "Line", "Line#", "CopyName#"}));
    EXPECT_TRUE(root.Expanded && root.Children[1].Expanded && system.Expanded);
    EXPECT_FALSE(root.Children[2].Expanded);   // nothing to open
}

TEST_F(DataTreeItems, FunctionsByCategoryWithoutHiddenOnesAndClassesWithAPlaceholderEach)
{
    TscXMLDocument contents;
    // The items made from this document keep pointers into it as their objects, so it has to live
    // as long as they are used.
    FillScriptContents(&report, &contents);
    TscXMLItem* functions = contents.GetRoot()->FindItem("Functions");
    // A category of its own that is hidden from users.
    TscXMLItem* hidden = functions->FindItem("hidden");
    // The category is given a readable text and a function, so that if the tree did not skip it
    // the loop below would come across "Hidden".
    hidden->SetProp("text", "Hidden");
    hidden->Add()->SetProp("text", "function Secret: Integer");

    const TrptTreeItem tab = FunctionsTabItems(functions);
    EXPECT_EQ(tab.Text, "函数");
    // Points into the items of tab, which is constant and lives to the end of the test.
    const TrptTreeItem* conv = nullptr;
    for (const TrptTreeItem& category : tab.Children) {
        EXPECT_NE(category.Text, "Hidden");
        if (category.Text == "转换") conv = &category;
    }
    ASSERT_NE(conv, nullptr);
    EXPECT_EQ(conv->ImageIndex, rptFolderImage);
    EXPECT_TRUE(conv->Expanded);
    auto at = std::find_if(conv->Children.begin(), conv->Children.end(),
                           [](const TrptTreeItem& f) { return f.Text == "IntToStr(i: Integer): String"; });
    ASSERT_NE(at, conv->Children.end());
    const TrptTreeItem& intToStr = *at;
    EXPECT_EQ(intToStr.ImageIndex, rptFunctionImage);
    // The tree drops the leading "function " from its text, while the XML item behind the node
    // keeps the full declaration.
    EXPECT_EQ(static_cast<TscXMLItem*>(intToStr.Object)->GetProp("text"), "function IntToStr(i: Integer): String");

    const TrptTreeItem classes = ClassesTabItems(contents.GetRoot()->FindItem("Classes"));
    EXPECT_EQ(classes.Text, "类");
    ASSERT_FALSE(classes.Children.empty());
    const TrptTreeItem* memo = nullptr;
    for (const TrptTreeItem& c : classes.Children) {
        // Each class starts with a single placeholder below it, and its members are built only on
        // request. This is checked for every class, not just for the one opened below.
        ASSERT_EQ(TextsOf(c.Children), Texts{"more..."}) << c.Text;
        if (c.Text == "TrptMemoView = class(TrptCustomMemoView)") memo = &c;
    }
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->ImageIndex, rptClassImage);
    // The members are read from the XML item that the class's node carries as its object, so no
    // part of the tree itself is needed for it.
    std::vector<TrptTreeItem> members = ClassMemberItems(static_cast<TscXMLItem*>(memo->Object));
    ASSERT_FALSE(members.empty());
    for (const TrptTreeItem& m : members) {
        // Searching backwards from position 0 is a test of how the text begins. "property Memo:
        // TWideStrings" expects the property image, and a text that starts with neither word has
        // to be a method.
        const Integer expected = m.Text.rfind("property", 0) == 0 ? rptPropertyImage
                                 : m.Text.rfind("event", 0) == 0  ? rptEventImage
                                                                  : rptMethodImage;
        EXPECT_EQ(m.ImageIndex, expected) << m.Text;
    }
}

TEST_F(DataTreeItems, InsertionTexts)
{
    TrptUserDataSet* cust = DataSet("Cust", "Name\r\n");
    // The dataset is named "Cust", but its user name is what must appear in the inserted text.
    cust->SetUserName("客户");
    // Tab and image together decide whether an item inserts anything, so a folder or dataset gives
    // an empty text whatever it is called. For functions the commas stand for the gaps between
    // parameters: Copy has three, s, from and count, and gives "Copy(,,)", IntToStr has one and
    // gives "IntToStr()", and a function without a parameter list gets no parentheses.
    const struct {
        Integer tab;
        Integer image;
        const char* text;
        TObject* object;
        const char* inserted;
    } cases[] = {
        {rptDataTab, rptFieldImage, "Name", cust, "<客户.\"Name\">"},
        {rptDataTab, rptDataSetImage, "客户", cust, ""},   // a dataset, with or without fields
        {rptDataTab, rptDataRootImage, "数据", nullptr, ""},
        {rptVariablesTab, rptVariableImage, "Date", nullptr, "<Date>"},
        {rptVariablesTab, rptVariableImage, "Page#", nullptr, "<Page#>"},
        {rptVariablesTab, rptFolderImage, "Totals", nullptr, ""},   // a category, also an empty one
        {rptFunctionsTab, rptFunctionImage, "IntToStr(i: Integer): String", nullptr, "IntToStr()"},
        {rptFunctionsTab, rptFunctionImage, "Copy(s: String; from, count: Integer): String", nullptr, "Copy(,,)"},
        {rptFunctionsTab, rptFunctionImage, "Pi: Extended", nullptr, "Pi"},
        {rptFunctionsTab, rptFunctionImage, "Randomize", nullptr, "Randomize"},
        {rptFunctionsTab, rptFolderImage, "转换", nullptr, ""},
        {rptClassesTab, rptClassImage, "TrptMemoView = class(TrptCustomMemoView)", nullptr, ""},
        {rptClassesTab, rptPropertyImage, "property Memo: TWideStrings", nullptr, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(InsertionText(c.tab, c.image, c.text, c.object), c.inserted) << c.text;
}

} // namespace
