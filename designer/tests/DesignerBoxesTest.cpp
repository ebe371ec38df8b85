// The designer's boxes are owned by the window they answer and seen above it, also above
// the object inspector kept on top of the designer, and take the keys the user presses.

#include "designer/tools/rptObjectInspector.h"
#include "designer/window/rptDesignerForm.h"

#include "platform/testmain/TempRegistry.h"
#include "platform/ui/testing/TestRobot.h"
#include "report/rptBands.h"
#include "report/rptMemoView.h"
#include "report/rptPages.h"
#include "report/rptReport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace plat::test;

namespace {

class DesignerBoxes : public testing::Test {
protected:
    DesignerBoxes()
    {
        auto* page = new TrptReportPage(&report);
        page->SetName("Page1");
        auto* band = new TrptMasterData(page);
        band->SetName("MasterData1");
        band->SetBounds(0, 100, 400, 60);
        memo = new TrptMemoView(band);
        memo->SetName("Memo1");
        memo->SetBounds(20, 110, 150, 20);
    }
    ~DesignerBoxes() override
    {
        if (report.Designer) delete report.Designer;
    }

    PlatformScope platform;
    TempRegistry registry;
    TrptReport report{nullptr};
    TrptMemoView* memo;
};

} // namespace

TEST_F(DesignerBoxes, EachBoxIsSeenAboveTheWindowItAnswers)
{
    report.DesignReport(false, false);
    RunUntilIdle();
    auto* w = dynamic_cast<TrptDesignerForm*>(report.Designer);
    ASSERT_NE(w, nullptr);
    TrptObjectInspector* inspector = w->GetInspector();
    struct Place {
        const char* name;
        TCustomForm* answered;
        std::function<void()> open;   // makes the window show its box
        Word answer;                  // the key that answers the box
    };
    const Place places[] = {
        {"the inspector refusing a value", inspector,
         [&] {
             w->GetSelectedObjects()->Clear();
             w->GetSelectedObjects()->Add(memo);
             w->SelectionChanged(w);
             const TrptInspectorRows& rows = inspector->GetRows();
             Integer row = 0;
             while (row < rows.Count() && rows.Name(row) != "Left") ++row;
             ASSERT_LT(row, rows.Count());
             inspector->Box->GetVertScrollBar()->SetPosition(row * inspector->GetRowHeight());
             RunUntilIdle();
             Click(inspector->PB, {20, row * inspector->GetRowHeight() + inspector->GetRowHeight() / 2});
             TypeText("12x");
             PressKeys("Enter");
         },
         VK_RETURN},
        {"the designer asking to save on closing", w,
         [&] {
             w->SetModified(true);
             w->Close();
             RunUntilIdle();
         },
         VK_ESCAPE},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.name);
        std::vector<String> seen;
        AnswerNextDialog([&](TCustomForm* box) {
            seen.push_back(BoxSeenAbove(box, p.answered->GetHandle()));
            PressKey(p.answer);
        });
        p.open();
        EXPECT_EQ(seen, std::vector<String>{""});
        EXPECT_EQ(PendingAnswers(), 0);
        ClearAnswers();
        EXPECT_EQ(report.Designer, w) << "the answer reached the box: the designer stays";
    }
}
