// Reports inheriting from an ancestor report file: the ancestor's objects in the report,
// a save that writes only what differs, the round trip of such a file, and ancestors
// that are missing or inherit from themselves.
#include "report/rptReport.h"

#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/testmain/TempDir.h"
#include "platform/ui/testing/TestRobot.h"
#include "report/rptBands.h"
#include "report/rptMemoView.h"
#include "report/rptOptions.h"
#include "report/rptPages.h"
#include "report/rptResources.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace {

String ReadText(const String& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteText(const String& file, const String& text)
{
    std::ofstream(file, std::ios::binary) << text;
}

class Inheritance : public testing::Test {
protected:
    void SetUp() override
    {
        // Errors are collected, not shown.
        for (TrptReport* r : {&base, &child, &again})
            r->GetEngineOptions()->SetNewSilentMode(simSilent);
        auto* page = new TrptReportPage(&base);
        page->SetName("Page1");
        auto* band = new TrptReportTitle(page);
        band->SetName("Title1");
        band->SetBounds(0, 0, 300, 40);
        for (const char* name : {"Memo1", "Memo2"}) {
            auto* memo = new TrptMemoView(band);
            memo->SetName(name);
            memo->SetBounds(name[4] == '1' ? 0 : 100, 0, 90, 18);
            memo->SetText(name[4] == '1' ? u"base" : u"kept");
        }
        base.SaveToFile(File("base.ru3"));
    }

    String File(const char* name) { return dir.File(name); }
    TrptMemoView* MemoOf(TrptReport& r, const char* name) { return dynamic_cast<TrptMemoView*>(r.FindObject(name)); }

    plat::test::PlatformScope platform;
    plat::test::TempDir dir{"inherit"};
    TrptReport base{nullptr};
    TrptReport child{nullptr};
    TrptReport again{nullptr};
};

TEST_F(Inheritance, AChangedMemoTextIsAllTheDescendantWrites)
{
    child.SetParentReport(File("base.ru3"));
    ASSERT_TRUE(MemoOf(child, "Memo1"));
    EXPECT_TRUE(MemoOf(child, "Memo1")->IsAncestor());
    EXPECT_TRUE(child.GetAncestorCopy());
    MemoOf(child, "Memo1")->SetText(u"child");
    child.SaveToFile(File("child.ru3"));
    const String written = ReadText(File("child.ru3"));
    EXPECT_EQ(written, "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\r\n"
                       "<inherited ParentReport=\"base.ru3\" EngineOptions.NewSilentMode=\"simSilent\">\r\n"
                       "  <inherited Name=\"Data\"/>\r\n"
                       "  <inherited Name=\"Page1\" PaperSize=\"9\">\r\n"
                       "    <inherited Name=\"Title1\">\r\n"
                       "      <inherited Name=\"Memo1\" Text=\"child\"/>\r\n"
                       "      <inherited Name=\"Memo2\"/>\r\n"
                       "    </inherited>\r\n"
                       "  </inherited>\r\n"
                       "</inherited>\r\n");

    again.LoadFromFile(File("child.ru3"));
    EXPECT_EQ(again.GetErrorLog()->GetText(), "");
    ASSERT_TRUE(MemoOf(again, "Memo1"));
    EXPECT_EQ(MemoOf(again, "Memo1")->GetText(), u"child\r\n");
    EXPECT_EQ(MemoOf(again, "Memo2")->GetText(), u"kept\r\n");
    again.SaveToFile(File("again.ru3"));
    EXPECT_EQ(ReadText(File("again.ru3")), written);
}

// Without the ancestor's name every object is the report's own again.
TEST_F(Inheritance, AnEmptyAncestorNameLeavesTheObjectsAsTheReportsOwn)
{
    child.SetParentReport(File("base.ru3"));
    child.SetParentReport("");
    ASSERT_TRUE(MemoOf(child, "Memo1"));
    EXPECT_FALSE(MemoOf(child, "Memo1")->IsAncestor());
    EXPECT_FALSE(child.GetAncestorCopy());
    child.SaveToFile(File("own.ru3"));
    const String written = ReadText(File("own.ru3"));
    EXPECT_EQ(written.find("inherited"), String::npos) << written;
    EXPECT_NE(written.find("<TrptMemoView Name=\"Memo1\""), String::npos) << written;
}

// A report cleared or loaded anew after it inherited is no inherited report any more: a
// plain file read into it is saved whole, with the class names of its objects and every
// property, even where they equal the former ancestor's.
TEST_F(Inheritance, AReportReadAfterAnInheritedOneKeepsNothingOfTheAncestor)
{
    child.SetParentReport(File("base.ru3"));
    ASSERT_TRUE(child.GetAncestorCopy());
    for (const bool load : {false, true}) {
        SCOPED_TRACE(load);
        if (load)
            ASSERT_TRUE(child.LoadFromFile(File("base.ru3")));
        else
            child.Clear();
        EXPECT_FALSE(child.GetAncestorCopy());
        EXPECT_FALSE(child.IsAncestor());
        child.SaveToFile(File("plain.ru3"));
        const String written = ReadText(File("plain.ru3"));
        EXPECT_EQ(written.find("inherited"), String::npos) << written;
        if (load) {
            EXPECT_NE(written.find("<TrptMemoView Name=\"Memo1\" Left=\"0\" Top=\"0\" Width=\"90\" Height=\"18\""),
                      String::npos)
                << written;
        }
    }
}

// Ancestors that are missing or lead back to a report being loaded are errors naming
// the ancestor; the load ends.
TEST_F(Inheritance, MissingAndCircularAncestorsAreReported)
{
    const String header = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    WriteText(File("self.ru3"), header + "<TrptReport ParentReport=\"self.ru3\"/>\n");
    WriteText(File("a.ru3"), header + "<TrptReport ParentReport=\"b.ru3\"/>\n");
    WriteText(File("b.ru3"), header + "<TrptReport ParentReport=\"a.ru3\"/>\n");
    WriteText(File("orphan.ru3"), header + "<TrptReport ParentReport=\"missing.ru3\"/>\n");
    const struct {
        const char* file;
        const char* error;
    } cases[] = {
        {"self.ru3", "父报表 self.ru3 继承了自身\r\n"},
        {"a.ru3", "父报表 a.ru3 继承了自身\r\n"},
        {"orphan.ru3", "父报表 missing.ru3 不存在\r\n"},
    };
    for (const auto& c : cases) {
        TrptReport report{nullptr};
        report.GetEngineOptions()->SetNewSilentMode(simSilent);
        report.LoadFromFile(File(c.file));
        EXPECT_EQ(report.GetErrorLog()->GetText(), c.error) << c.file;
    }
}

// An ancestor that does not read, or that leads back round a chain, is reported in one
// box when the inheriting file's read ends, and the inheriting file is read on: it keeps
// its ancestor's name and its own objects. Names differing in letter case are two files.
TEST_F(Inheritance, AnAncestorThatDoesNotReadIsReportedOnceAndTheReportReadOn)
{
    const String header = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    WriteText(File("empty.ru3"), "");
    WriteText(File("cut.ru3"), header + "<TrptReport><TrptReportPage Name=\"Cut\"></TrptReport>");
    WriteText(File("html.ru3"), header + "<html/>\n");
    WriteText(File("c1.ru3"), header + "<TrptReport ParentReport=\"c2.ru3\"/>\n");
    WriteText(File("c2.ru3"), header + "<TrptReport ParentReport=\"c3.ru3\"/>\n");
    WriteText(File("c3.ru3"), header + "<TrptReport ParentReport=\"c1.ru3\"/>\n");
    WriteText(File("E.ru3"), header + "<TrptReport><TrptReportPage Name=\"BigE\"/></TrptReport>\n");
    const struct {
        const char* ancestor;
        const char* error;      // the one box's list of errors
        const char* inherited;  // an object the ancestor gives, or none
    } cases[] = {
        {"empty.ru3", "Invalid file format\r\n父报表 empty.ru3 无法读取\r\n", nullptr},
        {"cut.ru3", "Invalid file format\r\n父报表 cut.ru3 无法读取\r\n", nullptr},
        {"html.ru3", nullptr, nullptr},
        {"c1.ru3", "父报表 c1.ru3 继承了自身\r\n", nullptr},
        {"E.ru3", "", "BigE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ancestor);
        // The inheriting file names its ancestor first, then has a page of its own.
        const String kid = c.ancestor[0] == 'E' ? "e.ru3" : "kid.ru3";
        WriteText(File(kid.c_str()), header + "<TrptReport ParentReport=\"" + c.ancestor +
                                         "\"><TrptReportPage Name=\"Own\"><TrptReportTitle Name=\"OwnTitle\">"
                                         "<TrptMemoView Name=\"OwnMemo\" Text=\"own\"/></TrptReportTitle>"
                                         "</TrptReportPage></TrptReport>\n");
        const size_t before = plat::test::MessageBoxes().size();
        TrptReport report{nullptr};
        if (c.error == nullptr || *c.error)
            plat::test::AnswerNextDialog(mrOk);
        report.LoadFromFile(File(kid.c_str()));
        EXPECT_EQ(report.GetParentReport(), c.ancestor);
        auto* memo = MemoOf(report, "OwnMemo");
        ASSERT_NE(memo, nullptr);
        EXPECT_EQ(memo->GetText(), u"own\r\n");
        EXPECT_NE(report.FindObject("Data"), nullptr);
        if (c.inherited) {
            EXPECT_NE(report.FindObject(c.inherited), nullptr);
        }
        const auto shown = plat::test::MessageBoxes();
        if (c.error && !*c.error) {
            EXPECT_EQ(shown.size(), before);
            continue;
        }
        ASSERT_EQ(shown.size(), before + 1);
        if (c.error) {
            EXPECT_EQ(shown.back().text, GetResources()->Get("clErrors") + "\r\n" + c.error);
        }
    }
}

// A report of its own made to inherit: its objects whose names the ancestor has too are
// dropped, renamed, or the question is asked; its script follows with the ancestor's in a
// comment block.
TEST_F(Inheritance, InheritingKeepsTheReportsOwnObjectsAndScript)
{
    const struct {
        Integer mode;
        TrptInheritClash answer;
        bool result;
        const char* ownMemo;   // the name the report's own memo has afterwards, "" when gone
    } cases[] = {
        {1, TrptInheritClash::Cancel, true, ""},
        {2, TrptInheritClash::Cancel, true, "Memo3"},
        {0, TrptInheritClash::DeleteDuplicates, true, ""},
        {0, TrptInheritClash::RenameDuplicates, true, "Memo3"},
        {0, TrptInheritClash::Cancel, false, "Memo1"},
    };
    const auto installed = rptInheritClashPrompt;
    for (const auto& c : cases) {
        TrptReport report{nullptr};
        report.GetEngineOptions()->SetNewSilentMode(simSilent);
        auto* page = new TrptReportPage(&report);
        page->SetName("Page1");
        auto* band = new TrptReportSummary(page);
        band->SetName("Own1");
        band->SetBounds(0, 100, 300, 30);
        auto* memo = new TrptMemoView(band);
        memo->SetName("Memo1");
        memo->SetText(u"mine");
        report.GetScriptText()->SetText("begin\r\n  mine;\r\nend.");
        rptInheritClashPrompt = [&] { return c.answer; };
        EXPECT_EQ(report.InheritFrom(File("base.ru3"), c.mode), c.result) << c.mode;
        rptInheritClashPrompt = installed;

        TrptComponent* own = report.FindObject("Own1");
        ASSERT_TRUE(own) << c.mode;
        EXPECT_FALSE(own->IsAncestor());
        const String kept = own->ChildCount() ? own->Child(0)->GetName() : String();
        EXPECT_EQ(kept, c.ownMemo) << c.mode << " " << int(c.answer);
        if (!c.result) {
            // Cancelled: the report as before, with the ancestor's name set.
            EXPECT_EQ(MemoOf(report, "Memo1")->GetText(), u"mine\r\n");
            EXPECT_FALSE(report.FindObject("Title1"));
            EXPECT_EQ(report.GetParentReport(), File("base.ru3"));
            continue;
        }
        EXPECT_EQ(MemoOf(report, "Memo1")->GetText(), u"base\r\n");
        EXPECT_TRUE(MemoOf(report, "Memo1")->IsAncestor());
        EXPECT_EQ(report.GetScriptText()->GetText(), "begin\r\n  mine;\r\nend.\r\n{\r\n"
                                                     "**********Script from parent report**********\r\n"
                                                     "begin\r\n\r\nend.\r\n}\r\n");
    }
}

// Child bands and subreports keep their links through the merge, by object: the names
// of a child band and of a subreport's page clash with the ancestor's objects, and the
// child band stands before its parent band in the page.
TEST_F(Inheritance, InheritingKeepsChildBandsAndSubreportPagesLinked)
{
    TrptReport report{nullptr};
    report.GetEngineOptions()->SetNewSilentMode(simSilent);
    auto* page = new TrptReportPage(&report);
    page->SetName("Page2");
    auto* second = new TrptChild(page);
    second->SetName("Child2");
    auto* data = new TrptMasterData(page);
    data->SetName("Data1");
    auto* first = new TrptChild(page);
    first->SetName("Memo2");   // the ancestor's memo is called so
    data->SetChild(first);
    first->SetChild(second);
    auto* subreport = new TrptSubreport(data);
    subreport->SetName("Sub1");
    auto* subPage = new TrptReportPage(&report);
    subPage->SetName("Page1");   // the ancestor's page is called so
    subreport->SetPage(subPage);
    auto* subBand = new TrptMasterData(subPage);
    subBand->SetName("SubBand");

    ASSERT_TRUE(report.InheritFrom(File("base.ru3"), 2));

    auto* madeData = dynamic_cast<TrptBand*>(report.FindObject("Data1"));
    ASSERT_TRUE(madeData);
    TrptChild* madeFirst = madeData->GetChild();
    ASSERT_TRUE(madeFirst);
    EXPECT_NE(madeFirst->GetName(), "Memo2");
    EXPECT_FALSE(madeFirst->IsAncestor());
    ASSERT_TRUE(madeFirst->GetChild());
    EXPECT_EQ(madeFirst->GetChild()->GetName(), "Child2");
    EXPECT_EQ(madeFirst->GetChild()->GetChild(), nullptr);
    EXPECT_TRUE(MemoOf(report, "Memo2"));
    EXPECT_TRUE(MemoOf(report, "Memo2")->IsAncestor());
    Integer childBands = 0;
    TList* all = report.GetAllObjects();
    for (Integer i = 0; i < all->Count(); ++i)
        childBands += dynamic_cast<TrptChild*>(static_cast<TrptComponent*>(all->Get(i))) != nullptr;
    EXPECT_EQ(childBands, 2);

    auto* madeSub = dynamic_cast<TrptSubreport*>(report.FindObject("Sub1"));
    ASSERT_TRUE(madeSub);
    auto* ancestorPage = dynamic_cast<TrptReportPage*>(report.FindObject("Page1"));
    ASSERT_TRUE(ancestorPage);
    ASSERT_TRUE(madeSub->GetPage());
    EXPECT_NE(madeSub->GetPage(), ancestorPage);
    EXPECT_FALSE(ancestorPage->IsSubreportPage());
    EXPECT_EQ(report.FindObject("SubBand")->GetParent(), madeSub->GetPage());
    EXPECT_FALSE(madeSub->GetPage()->IsAncestor());
}

// Inheriting with duplicates dropped: the child bands of a dropped band and the page of a
// dropped subreport are the report's own still, with what they hold.
TEST_F(Inheritance, DroppingABandOrASubreportKeepsItsChildBandsAndPage)
{
    for (bool subreportCase : {false, true}) {
        SCOPED_TRACE(subreportCase ? "subreport" : "band");
        TrptReport report{nullptr};
        report.GetEngineOptions()->SetNewSilentMode(simSilent);
        auto* page = new TrptReportPage(&report);
        page->SetName("Page2");
        const char* keptObject;
        TrptComponent* holder;   // what the kept object holds its memo on
        if (!subreportCase) {
            auto* band = new TrptMasterData(page);
            band->SetName("Title1");   // the ancestor's band is called so
            auto* child = new TrptChild(page);
            child->SetName("OwnChild");
            band->SetChild(child);
            keptObject = "OwnChild";
            holder = child;
        } else {
            auto* band = new TrptMasterData(page);
            band->SetName("Own1");
            auto* subreport = new TrptSubreport(band);
            subreport->SetName("Memo1");   // the ancestor's memo is called so
            auto* subPage = new TrptReportPage(&report);
            subPage->SetName("SubPage");
            subreport->SetPage(subPage);
            keptObject = "SubPage";
            holder = new TrptMasterData(subPage);
            holder->SetName("SubBand");
        }
        auto* memo = new TrptMemoView(holder);
        memo->SetName("KeptMemo");
        memo->SetText(u"kept content");

        ASSERT_TRUE(report.InheritFrom(File("base.ru3"), 1));
        TrptComponent* kept = report.FindObject(keptObject);
        ASSERT_TRUE(kept);
        EXPECT_FALSE(kept->IsAncestor());
        ASSERT_TRUE(MemoOf(report, "KeptMemo"));
        EXPECT_EQ(MemoOf(report, "KeptMemo")->GetText(), u"kept content\r\n");
        EXPECT_FALSE(MemoOf(report, "KeptMemo")->IsAncestor());
        EXPECT_TRUE(MemoOf(report, "Memo1")->IsAncestor());
    }
}

// A host that keeps its templates elsewhere loads the ancestor itself.
TEST_F(Inheritance, AHostLoadsTheAncestorThroughOnLoadTemplate)
{
    std::vector<String> asked;
    child.OnLoadTemplate = TrptLoadTemplateEvent([&](TrptReport* Report, const String& Name) {
        asked.push_back(Name);
        Report->LoadFromFile(File("base.ru3"), true);
    });
    child.SetParentReport("templates:base");
    EXPECT_EQ(asked, std::vector<String>{"templates:base"});
    EXPECT_EQ(child.GetErrorLog()->GetText(), "");
    ASSERT_TRUE(MemoOf(child, "Memo1"));
    EXPECT_TRUE(MemoOf(child, "Memo1")->IsAncestor());
    EXPECT_EQ(child.GetParentReport(), "templates:base");
    EXPECT_TRUE(child.GetAncestorCopy());
}

} // namespace

// The report's own content is copied aside and back while it inherits: a report with a
// password is not asked for it again and keeps its objects, also when the inheriting is
// cancelled.
TEST_F(Inheritance, AReportWithAPasswordInheritsWithoutBeingAskedForIt)
{
    const auto installedClash = rptInheritClashPrompt;
    const auto installedPassword = rptPasswordPrompt;
    Integer asked = 0;
    rptPasswordPrompt = [&](String&) {
        ++asked;
        return false;
    };
    for (const TrptInheritClash answer : {TrptInheritClash::RenameDuplicates, TrptInheritClash::Cancel}) {
        TrptReport report{nullptr};
        report.GetEngineOptions()->SetNewSilentMode(simSilent);
        auto* page = new TrptReportPage(&report);
        page->SetName("Page1");
        auto* band = new TrptReportSummary(page);
        band->SetName("Own1");
        auto* memo = new TrptMemoView(band);
        memo->SetName("Memo1");
        report.GetReportOptions()->SetPassword("own");
        rptInheritClashPrompt = [&] { return answer; };
        EXPECT_EQ(report.InheritFrom(File("base.ru3"), 0), answer != TrptInheritClash::Cancel);
        EXPECT_EQ(asked, 0);
        EXPECT_TRUE(report.FindObject("Own1"));
    }
    rptInheritClashPrompt = installedClash;
    rptPasswordPrompt = installedPassword;
}
