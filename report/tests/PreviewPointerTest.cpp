// The preview's pointer over prepared pages: the view drawn last wins, cursors, hints and
// link texts, page and anchor links, other links opened by the desktop (never a
// program), a page link that is not a number refused, click events that edit the page, and drill-down groups that
// open and close.
#include "RecordingPreview.h"
#include "ReportBuilder.h"
#include "platform/core/Exceptions.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/devices/Process.h"
#include "platform/testmain/TempDir.h"
#include "platform/testmain/TempRegistry.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Forms.h"
#include "report/rptCustomPreview.h"
#include "report/rptOptions.h"
#include "report/rptPreviewPages.h"
#include "report/rptXML.h"

#include <sys/stat.h>

#include <fstream>

namespace {

class PreviewPointer : public ReportBuilder {
protected:
    void SetUp() override
    {
        Table("Items", {"Kind", "Name"}, {{"A", "a1"}, {"A", "a2"}, {"B", "b1"}});
        auto* title = Band<TrptReportTitle>("Title", 0, 40);
        const struct {
            const char* name;
            const char* url;
            Integer cursor;
            const char* hint;
            Extended left;
        } views[] = {
            {"PageLink", "@2", 0, "", 0},      {"BadLink", "@two", 0, "", 50},   {"Address", "calc.exe", 0, "", 100},
            {"Web", "http://example.com", 0, "", 150}, {"AnchorLink", "#Total", 0, "", 200},
            {"Hinted", "", crHelp, "Price|The price of the article", 250}, {"Over", "", crCross, "", 270},
        };
        for (const auto& v : views) {
            TrptMemoView* memo = Memo(title, v.name, u"link", 0, 18, v.left, 40);
            memo->SetURL(v.url);
            memo->SetCursor(v.cursor);
            memo->SetHint(v.hint);
            memo->SetShowHint(*v.hint != 0);
        }
        Memo(title, "BareLink", u"link", 20, 18, 0, 40)->SetURL("@");
        Memo(title, "Program", u"link", 20, 18, 50, 40)->SetURL("/bin/sh");
        Memo(title, "Mail", u"link", 20, 18, 100, 40)->SetURL("mailto:kasse@example.com");
        auto* group = Band<TrptGroupHeader>("GroupHeader1", 50, 20);
        group->Condition = "Items.\"Kind\"";
        group->DrillDown = true;
        Memo(group, "G", u"[Items.\"Kind\"]");
        auto* data = Band<TrptMasterData>("MasterData1", 80, 20);
        data->SetDataSetName("Items");
        Memo(data, "N", u"[Items.\"Name\"]");
        Prepare();
        Pages()->AddAnchor("total");
        report.SetPreview(&preview);
        report.OnClickObject = [this](TrptView* View, TMouseButton, Set<TShiftStateItem>, bool& Modified) {
            clicked.push_back(View->GetName());
            if (View->GetName() == "Over") {
                static_cast<TrptMemoView*>(View)->SetText(u"edited");
                Modified = true;
            }
        };
        report.OnMouseOverObject = [this](TrptView* View) { over.push_back(View->GetName()); };
    }
    void TearDown() override { report.SetPreview(nullptr); }

    // The pointer at (X, Y) of page 0 drawn at zoom 1 with its corner at (0, 0).
    TCursor Move(Integer X, Integer Y)
    {
        TCursor cursor = crDefault;
        Pages()->HandlePointer(0, X, Y, mbLeft, {}, 1, 0, 0, false, cursor, false);
        return cursor;
    }
    TCursor Click(Integer X, Integer Y, TMouseButton Button = mbLeft, Integer Index = 0)
    {
        TCursor cursor = crDefault;
        Pages()->HandlePointer(Index, X, Y, Button, {}, 1, 0, 0, true, cursor, false);
        return cursor;
    }

    RecordingPreview preview;
    std::vector<String> clicked, over;
};

TEST_F(PreviewPointer, MovingShowsTheCursorHintAndLinkOfTheViewDrawnLast)
{
    EXPECT_EQ(preview.inits, 1);
    struct Case {
        const char* name;
        Integer x;
        TCursor cursor;
        const char* status0;
        const char* status1;
        bool hint;
        const char* over;
    } cases[] = {
        {"a page link", 10, crHandPoint, "@2", "", false, "PageLink"},
        {"an address", 110, crHandPoint, "calc.exe", "", false, "Address"},
        {"a hinted view", 255, crHelp, "", "The price of the article", true, "Hinted"},
        // Found before the hinted view below it, which is not visited: the hint stays.
        {"the view above it", 275, crCross, "", "", true, "Over"},
        {"nothing", 330, crDefault, "", "", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        over.clear();
        preview.status[0] = preview.status[1] = "stale";
        preview.hintShown = true;
        EXPECT_EQ(Move(c.x, 5), c.cursor);
        EXPECT_EQ(preview.status[0], c.status0);
        EXPECT_EQ(preview.status[1], c.status1);
        EXPECT_EQ(preview.hintShown, c.hint);
        if (c.hint) {
            EXPECT_EQ(preview.hint, "Price");
        }
        EXPECT_EQ(over, c.over ? std::vector<String>{c.over} : std::vector<String>{});
    }
    // Without report hints the preview's hint stays as it is.
    preview.UseReportHints = false;
    preview.hintShown = false;
    Move(255, 5);
    EXPECT_FALSE(preview.hintShown);
    EXPECT_EQ(preview.status[1], "");
}

// Page and anchor links move the preview; any other link goes to the desktop to open,
// one argument to its opener, except one that would start a program.
TEST_F(PreviewPointer, ClickingFollowsLinksAndRunsTheClickEvents)
{
    TrptXMLItem* anchor = Pages()->FindAnchor("TOTAL");
    ASSERT_NE(anchor, nullptr);
    plat::test::TempDir bin{"rpt-opener"};
    const String opener = bin.File("xdg-open");
    std::ofstream(opener) << "#!/bin/sh\nexit 0\n";
    chmod(opener.c_str(), 0755);
    plat::test::EnvScope path{"PATH", bin.Path()};
    struct Case {
        const char* name;
        TPoint at;
        Integer shown;
        TPoint scrolled;
        const char* opened;   // what was handed to the desktop; null: nothing
        bool started;         // the opener ran
    } cases[] = {
        {"PageLink", {10, 5}, 2, {-1, -1}, nullptr, false},
        {"Address", {110, 5}, 1, {-1, -1}, "calc.exe", false},   // no such document here
        {"Web", {160, 5}, 1, {-1, -1}, "http://example.com", true},
        {"Mail", {110, 25}, 1, {-1, -1}, "mailto:kasse@example.com", true},
        {"Program", {60, 25}, 1, {-1, -1}, nullptr, false},
        {"AnchorLink", {210, 5}, 1,
         {StrToIntDef(anchor->GetProp("page"), -9) + 1, StrToIntDef(anchor->GetProp("top"), -9)}, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        preview.shown = 1;
        preview.scrolled = Point(-1, -1);
        clicked.clear();
        plat::ClearLaunchedProcesses();
        EXPECT_NO_THROW(Click(c.at.X, c.at.Y));
        EXPECT_EQ(preview.shown, c.shown);
        EXPECT_EQ(preview.scrolled, c.scrolled);
        EXPECT_EQ(clicked, std::vector<String>{c.name});
        const std::vector<plat::LaunchRecord> launched = plat::LaunchedProcesses();
        ASSERT_EQ(launched.size(), c.opened ? 1u : 0u);
        if (!c.opened)
            continue;
        EXPECT_EQ(launched[0].file, c.opened);
        EXPECT_EQ(launched[0].argv, (c.started ? std::vector<String>{opener, c.opened} : std::vector<String>{}));
        if (c.started) {
            EXPECT_TRUE(plat::WaitForLaunchedProcess(0, 10000));
        }
    }
    EXPECT_EQ(preview.repaints, 0);
    EXPECT_EQ(plat::test::MessageBoxes().size(), 0u);

    // A page link that is not a number ("@two", or "@" alone) is refused with the
    // conversion error, before the click event and with the page unchanged.
    for (TPoint at : {Point(60, 5), Point(10, 25)}) {
        SCOPED_TRACE(at.X);
        preview.shown = 1;
        clicked.clear();
        EXPECT_THROW(Click(at.X, at.Y), EConvertError);
        EXPECT_EQ(preview.shown, 1);
        EXPECT_TRUE(clicked.empty());
    }
}

TEST_F(PreviewPointer, AClickEventThatEditsTheViewKeepsTheEditedPage)
{
    Click(275, 5);
    EXPECT_EQ(preview.repaints, 1);
    Pages()->FlushPageCache();
    EXPECT_NE(Dump().find("edited"), String::npos);
}

// Showing the link text lets the waiting window messages through; one of them may be a
// click that edits and replaces the page, so the texts go out once the page's views are
// no longer in use.
TEST_F(PreviewPointer, AClickWaitingWhileTheLinkIsShownMayReplaceThePage)
{
    constexpr UINT kClickOver = WM_APP + 42;
    Application->OnMessage = [this](TMsg& Msg, bool& Handled) {
        if (Msg.message != kClickOver) return;
        Handled = true;
        Click(275, 5);
    };
    PostMessage(nullptr, kClickOver, 0, 0);
    EXPECT_EQ(Move(10, 5), crHandPoint);
    Application->OnMessage.Clear();
    EXPECT_EQ(clicked, std::vector<String>{"Over"});
    EXPECT_EQ(preview.repaints, 1);
    Pages()->FlushPageCache();
    EXPECT_NE(Dump().find("edited"), String::npos);
}

TEST_F(PreviewPointer, ADrillDownHeaderOpensAndClosesItsGroupWithTheLeftButton)
{
    EXPECT_EQ(Layout().find("a1"), String::npos);
    EXPECT_EQ(Click(10, 45, mbRight), crHandPoint);
    EXPECT_EQ(report.GetDrillState()->Count(), 0);
    EXPECT_EQ(preview.reprepared, 0);

    // The group's own text object leads to its header as well.
    EXPECT_EQ(Click(10, 45), crHandPoint);
    ASSERT_EQ(report.GetDrillState()->Count(), 1);
    EXPECT_EQ(report.GetDrillState()->Get(0).substr(0, 13), "GroupHeader1.");
    EXPECT_EQ(preview.reprepared, 1);
    String opened = Layout();
    EXPECT_NE(opened.find("a1"), String::npos);
    EXPECT_NE(opened.find("a2"), String::npos);
    EXPECT_EQ(opened.find("b1"), String::npos);

    Click(10, 45);
    EXPECT_EQ(report.GetDrillState()->Count(), 0);
    EXPECT_EQ(preview.reprepared, 2);
    EXPECT_EQ(Layout().find("a1"), String::npos);
}

TEST_F(PreviewPointer, NothingHappensWhileTheEngineRunsOrOffThePages)
{
    Engine()->Running = true;
    EXPECT_EQ(Click(10, 5), crDefault);
    Engine()->Running = false;
    EXPECT_EQ(Click(10, 5, mbLeft, 1), crDefault);
    EXPECT_EQ(Click(10, 5, mbLeft, -1), crDefault);
    EXPECT_EQ(preview.statusCalls, 0);
    EXPECT_EQ(preview.shown, 1);
    EXPECT_TRUE(clicked.empty());
}

} // namespace

namespace {

// A preview that builds the page it scrolls to, as drawing it does.
class BuildingPreview : public RecordingPreview {
public:
    void ScrollToPosition(Integer PageN, Integer Top) override
    {
        RecordingPreview::ScrollToPosition(PageN, Top);
        Report->GetPreviewPages()->BuildPage(PageN - 1);
    }
};

// Two prepared pages with a cache of one page: the first page's title has a link to an
// anchor on the second and a view whose click event edits it.
class PreviewPointerCache : public ReportBuilder {
protected:
    void SetUp() override
    {
        auto* title = Band<TrptReportTitle>("Title", 0, 40);
        Memo(title, "Jump", u"jump", 0, 18, 0, 40)->SetURL("#far");
        Memo(title, "Edit", u"edit", 0, 18, 50, 40);
        Band<TrptMasterData>("Rows", 50, 20)->SetRowCount(30);
        Prepare();
        ASSERT_EQ(Pages()->PageCount(), 2);
        Pages()->AddAnchor("far");   // on the last page
        report.GetPreviewOptions()->SetPagesInCache(1);
        report.SetPreview(&preview);
    }
    void TearDown() override { report.SetPreview(nullptr); }

    void Click(Integer X, Integer Y)
    {
        TCursor cursor = crDefault;
        Pages()->HandlePointer(0, X, Y, mbLeft, {}, 1, 0, 0, true, cursor, false);
    }
    // The text of the title's view on the first page as stored.
    String StoredText(const char* name)
    {
        Pages()->FlushPageCache();
        const String dump = Dump();
        const size_t at = dump.find(String("0 TrptMemoView ") + name + " ");
        return at == String::npos ? String() : dump.substr(at, dump.find('\n', at) - at);
    }

    BuildingPreview preview;
};

// The link shows the anchor's page, which the cache keeps in place of the clicked one;
// the click event still gets the clicked view, and its edit is stored.
TEST_F(PreviewPointerCache, AClickEventAfterALinkToAnotherPageGetsItsView)
{
    std::vector<String> clicked;
    report.OnClickObject = [&](TrptView* View, TMouseButton, Set<TShiftStateItem>, bool& Modified) {
        clicked.push_back(View->GetName());
        static_cast<TrptMemoView*>(View)->SetText(u"followed");
        Modified = true;
    };
    Click(10, 5);
    EXPECT_EQ(preview.scrolled.X, 2);
    EXPECT_EQ(clicked, std::vector<String>{"Jump"});
    EXPECT_EQ(preview.repaints, 1);
    EXPECT_NE(StoredText("Jump").find("\"followed\""), String::npos) << StoredText("Jump");
}

// A click event that shows other pages before it edits the view: the edit lands on the
// clicked page and is stored.
TEST_F(PreviewPointerCache, AClickEventShowingOtherPagesKeepsItsEdit)
{
    report.OnClickObject = [&](TrptView* View, TMouseButton, Set<TShiftStateItem>, bool& Modified) {
        Pages()->BuildPage(1);
        static_cast<TrptMemoView*>(View)->SetText(u"edited");
        Modified = true;
    };
    Click(60, 5);
    EXPECT_EQ(preview.repaints, 1);
    EXPECT_NE(StoredText("Edit").find("\"edited\""), String::npos) << StoredText("Edit");
}

} // namespace
