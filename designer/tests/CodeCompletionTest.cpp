// The code page's completion entries: the report's objects for no name, the members of the
// class a dotted name leads to (sorted, once each, the leading word turned into the kind),
// and the list left alone for a name that leads nowhere.
#include "designer/window/rptCodeCompletion.h"

#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "report/rptBands.h"
#include "report/rptMemoView.h"
#include "report/rptPages.h"
#include "report/rptReport.h"
#include "report/rptShapeView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

using CompletionEntry = std::pair<String, Integer>;

// A report with one page, one band holding Memo1 and a line nobody named.
class CodeCompletionReport : public testing::Test {
protected:
    CodeCompletionReport()
    {
        auto* page = new TrptReportPage(&report);
        page->SetName("Page1");
        auto* band = new TrptMasterData(page);
        band->SetName("Band1");
        auto* memo = new TrptMemoView(band);
        memo->SetName("Memo1");
        new TrptLineView(band);
    }
    // The entries for Name, starting from a list that holds "keep".
    std::vector<CompletionEntry> Complete(const String& Name)
    {
        TStringList list;
        list.Add("keep");
        rptCodeCompletion(&report, Name, &list);
        std::vector<CompletionEntry> entries;
        for (Integer i = 0; i < list.GetCount(); ++i)
            entries.emplace_back(list.Get(i), Integer(reinterpret_cast<intptr_t>(list.GetObject(i))));
        return entries;
    }

    TrptReport report{nullptr};
};

TEST_F(CodeCompletionReport, NoNameListsTheNamedObjectsWithTheirClasses)
{
    const std::vector<CompletionEntry> expected = {
        {"Page1 : TrptReportPage", 0}, {"Band1 : TrptMasterData", 0}, {"Memo1 : TrptMemoView", 0}};
    EXPECT_EQ(Complete(""), expected);
}

TEST_F(CodeCompletionReport, ADottedNameListsTheMembersOfTheClassItLeadsTo)
{
    struct Case {
        String name;
        std::vector<CompletionEntry> present;
        std::vector<String> absent;
    };
    const Case cases[] = {
        {"Report",
         {{"Calc(const Expr: String): Variant", rptCompletionFunction},
          {"ShowReport", rptCompletionProcedure},
          {"SaveToFile(const FileName: String)", rptCompletionProcedure},
          {"Terminated: Boolean", rptCompletionProperty},
          {"Variables: TrptVariables", rptCompletionProperty},
          // An ancestor's member.
          {"ClassName: String", rptCompletionFunction}},
         {"Text: String"}},
        {" report ", {{"ShowReport", rptCompletionProcedure}}, {}},
        {"Engine", {{"NewPage", rptCompletionProcedure}, {"FreeSpace: Extended", rptCompletionFunction}}, {"ShowReport"}},
        {"OUTLINE", {{"AddItem(const Text: String)", rptCompletionProcedure}, {"LevelRoot", rptCompletionProcedure}}, {}},
        {"memo1", {{"CalcWidth: Extended", rptCompletionFunction}, {"Text: String", rptCompletionProperty}}, {"ShowReport"}},
        // A member's class leads on; an index property counts as a property.
        {"Report . Variables",
         {{"Variables(p0: String): Variant", rptCompletionProperty}, {"Create: Constructor", rptCompletionFunction}},
         {"ShowReport"}},
    };
    for (const Case& c : cases) {
        const std::vector<CompletionEntry> entries = Complete(c.name);
        std::vector<String> texts;
        for (const CompletionEntry& entry : entries) texts.push_back(entry.first);
        for (const CompletionEntry& entry : c.present)
            EXPECT_NE(std::find(entries.begin(), entries.end(), entry), entries.end()) << c.name << ": " << entry.first;
        for (const String& text : c.absent)
            EXPECT_EQ(std::find(texts.begin(), texts.end(), text), texts.end()) << c.name << ": " << text;
        EXPECT_EQ(std::find(texts.begin(), texts.end(), "keep"), texts.end()) << c.name;
        // Sorted by the shortened texts, each once, no leading word left.
        EXPECT_TRUE(std::is_sorted(texts.begin(), texts.end(),
                                   [](const String& a, const String& b) { return AnsiCompareText(a, b) < 0; }))
            << c.name;
        EXPECT_EQ(std::adjacent_find(texts.begin(), texts.end()), texts.end()) << c.name;
        for (const String& text : texts)
            for (const char* word : {"property ", "procedure ", "function "})
                EXPECT_NE(text.rfind(word, 0), 0u) << c.name << ": " << text;
    }
}

TEST_F(CodeCompletionReport, ANameThatLeadsToNoKnownClassLeavesTheListAlone)
{
    const std::vector<CompletionEntry> unchanged = {{"keep", 0}};
    for (const String name : {"Nothing", "Report.Nothing", "Memo1.Left", "Memo1.Text", "Memo1.Nothing.Font", ".Memo1",
                              "Report..Variables"})
        EXPECT_EQ(Complete(name), unchanged) << name;
}

} // namespace
