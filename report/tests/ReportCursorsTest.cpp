// The report's own cursors: in the screen's cursor table from the library's start-up, and
// shown by the preview, its hand over the pages and a view's own cursor over that view.
#include "ReportBuilder.h"
#include "platform/ui/Forms.h"
#include "platform/ui/WinApi.h"
#include "report/rptOptions.h"
#include "report/rptPreviewControl.h"

using namespace plat::test;

namespace {

using ReportCursors = ReportBuilder;

// Handles can be compared because LoadCursor gives the same handle each time for the same
// resource. The check against the default cursor catches a resource that merely fell back to it.
TEST_F(ReportCursors, TheScreenHoldsThemFromTheLibrarysStartUp)
{
    const struct {
        Integer cursor;
        const char* resource;
    } cases[] = {{crHand, "RPTHAND"}, {crZoom, "RPTZOOM"}, {crFormat, "RPTFORMAT"}};
    for (const auto& c : cases) {
        HCURSOR shown = Screen->GetCursors(TCursor(c.cursor));
        EXPECT_EQ(shown, LoadCursor(HInstance, c.resource)) << c.resource;
        EXPECT_NE(shown, Screen->GetCursors(crDefault)) << c.resource;
    }
}

TEST_F(ReportCursors, ThePreviewShowsTheHandOverItsPagesAndAViewsOwnCursorOverTheView)
{
    TrptMemoView* memo = Memo(Band<TrptReportTitle>("Title1", 0, 60), "Memo1", u"Zoom here", 0, 60, 0, 200);
    memo->SetCursor(crZoom);
    Prepare();
    // A local form instead of the fixture's member, so the test itself must unlink the preview
    // before this form goes out of scope.
    TForm form(Application);
    form.SetBounds(0, 0, 640, 480);
    auto* preview = new TrptPreview(&form);
    preview->SetParent(&form);
    preview->SetAlign(alClient);
    form.Show();
    report.SetPreview(preview);
    // At zoom 1 a report unit is one pixel, so the offsets below can use the memo's own measures.
    preview->SetZoom(1);
    RunUntilIdle();

    TrptPreviewWorkspace* view = preview->GetWorkspace();
    const TRect page = view->PageBounds(0);
    const TPoint offset = view->GetOffset();
    // Page bounds do not include scrolling, so the offset is subtracted. The memo covers 200 by 60
    // from the page's corner: 100, 30 lies inside it, and 100, 200 lies below it but still on the
    // page.
    const TPoint overMemo(page.Left - offset.X + 100, page.Top - offset.Y + 30);
    const TPoint belowMemo(page.Left - offset.X + 100, page.Top - offset.Y + 200);
    const struct {
        const char* where;
        TPoint at;
        Integer cursor;
        const char* resource;
    } cases[] = {
        {"over the view", overMemo, crZoom, "RPTZOOM"},
        {"over the bare page", belowMemo, crHand, "RPTHAND"},
    };
    for (const auto& c : cases) {
        MoveTo(view, c.at);
        RunUntilIdle();
        EXPECT_EQ(view->GetCursor(), c.cursor) << c.where;
        EXPECT_EQ(GetCursor(), LoadCursor(HInstance, c.resource)) << c.where;
    }
    // Must come before the form's destructor, which takes the preview with it while the report
    // lives on.
    report.SetPreview(nullptr);
}

} // namespace
