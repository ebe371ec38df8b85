// The style editor's list logic: Style1, Style2 ... for new styles, the selection after a
// deletion, renames that refuse a name in use, ".rs3" files, and the working copy that
// reaches the report only when committed.
#include "designer/window/rptStyleList.h"

#include "platform/core/Exceptions.h"
#include "platform/core/FileUtils.h"
#include "platform/gfx/Graphics.h"
#include "platform/testmain/TempDir.h"
#include "report/rptReport.h"

#include <gtest/gtest.h>

namespace {

// Runs TrptStyleListEdit on a fresh report without any dialog: the tests change the working copy
// through Add, Delete and Rename and compare the names in list order, which the helper here reads
// from a TrptStyles. Add and Delete answer with the index to select, so the order of calls within
// a test decides the numbers expected. The last test also follows a style through a file and
// Commit into the report.
std::vector<String> StyleListNames(const TrptStyles& Styles)
{
    std::vector<String> names;
    for (Integer i = 0; i < Styles.GetCount(); ++i) names.push_back(Styles.GetItems(i)->GetName());
    return names;
}

TEST(StyleListTest, NewStylesTakeTheFirstFreeNumberAndDeletionsSelectTheSamePlace)
{
    TrptReport report(nullptr);
    TrptStyleListEdit edit(&report);
    EXPECT_EQ(edit.Delete(0), -1);
    // Add answers with the index of the new style, here 0, 1 and 2.
    for (Integer i = 0; i < 3; ++i) EXPECT_EQ(edit.Add(), i);
    EXPECT_EQ(StyleListNames(edit.Styles()), (std::vector<String>{"Style1", "Style2", "Style3"}));
    EXPECT_EQ(edit.Delete(1), 1);
    // With Style2 deleted the number 2 is free again, but the new style still goes to the end of
    // the list, at index 2.
    EXPECT_EQ(edit.Add(), 2);
    EXPECT_EQ(StyleListNames(edit.Styles()), (std::vector<String>{"Style1", "Style3", "Style2"}));
    EXPECT_EQ(edit.Delete(2), 1);   // the last one: its predecessor is selected
    EXPECT_EQ(edit.Delete(0), 0);
    // Deleting the last remaining style leaves nothing to select, which is -1, the same answer as
    // for the empty list above.
    EXPECT_EQ(edit.Delete(0), -1);
    EXPECT_EQ(edit.Count(), 0);
}

TEST(StyleListTest, RenamesRefuseANameInUseIgnoringCase)
{
    TrptReport report(nullptr);
    TrptStyleListEdit edit(&report);
    edit.Add();
    edit.Add();
    struct Case {
        const char* to;
        bool refused;
        const char* name;
    } cases[] = {
        {"style2", true, "Style1"}, {"STYLE1", false, "STYLE1"}, {" Heading ", false, "Heading"}, {"  ", false, "Heading"},
    };
    // The cases share one style and run in order. "STYLE1" passes because a style does not clash
    // with its own name, outer blanks are cut off, and a blank name leaves "Heading" from the case
    // before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        if (c.refused) {
            try {
                edit.Rename(0, c.to);
                ADD_FAILURE() << "accepted";
            } catch (const Exception& e) {
                EXPECT_EQ(e.Message(), "Duplicate name");
            }
        } else {
            edit.Rename(0, c.to);
        }
        EXPECT_EQ(edit.Styles().GetItems(0)->GetName(), c.name);
    }
}

TEST(StyleListTest, FilesGetTheStyleExtensionAndNothingReachesTheReportBeforeCommit)
{
    plat::test::TempDir dir("stylelist");
    EXPECT_EQ(rptStyleFileName("/a.b/styles.txt"), "/a.b/styles.rs3");
    EXPECT_EQ(rptStyleFileName("/a.b/styles"), "/a.b/styles.rs3");
    TrptReport report(nullptr);
    report.GetStyles()->Add()->SetName("Body");
    TrptStyleListEdit edit(&report);
    // The working copy already holds Body from the report, so Add returns 1 and Heading becomes
    // the second style.
    edit.Rename(edit.Add(), "Heading");
    edit.Styles().GetItems(1)->SetColor(clRed);
    edit.Styles().GetItems(1)->GetFont()->SetStyle({fsBold});
    EXPECT_EQ(edit.SaveToFile(dir.File("set.txt")), dir.File("set.rs3"));
    EXPECT_TRUE(FileExists(dir.File("set.rs3")));
    EXPECT_FALSE(FileExists(dir.File("set.txt")));
    edit.Delete(0);
    // A load that fails must leave the working copy alone: it still has just Heading after the
    // exception.
    EXPECT_THROW(edit.LoadFromFile(dir.File("missing.rs3")), Exception);
    EXPECT_EQ(StyleListNames(edit.Styles()), std::vector<String>{"Heading"});
    EXPECT_EQ(StyleListNames(*report.GetStyles()), std::vector<String>{"Body"});
    // Loading replaces the list instead of adding to it: the file's Body and Heading come out, not
    // a second Heading.
    edit.LoadFromFile(dir.File("set.rs3"));
    edit.Commit();
    ASSERT_EQ(StyleListNames(*report.GetStyles()), (std::vector<String>{"Body", "Heading"}));
    EXPECT_EQ(report.GetStyles()->GetItems(1)->GetColor(), clRed);
    EXPECT_TRUE(report.GetStyles()->GetItems(1)->GetFont()->GetStyle().Contains(fsBold));
}

} // namespace
