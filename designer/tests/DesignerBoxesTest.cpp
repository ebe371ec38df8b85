// The designer's boxes are owned by the window they answer and seen above it, also above
// the object inspector kept on top of the designer and above a dialog of the designer, and
// take the keys the user presses.

#include "designer/editors/rptFrameEditor.h"
#include "designer/tools/rptObjectInspector.h"
#include "designer/window/rptDesignerCommands.h"
#include "designer/window/rptDesignerForm.h"

#include "platform/testmain/TempRegistry.h"
#include "platform/ui/testing/TestRobot.h"
#include "report/rptBands.h"
#include "report/rptMemoView.h"
#include "report/rptPages.h"
#include "report/rptReport.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace plat::test;

namespace {

// A page with a master data band and one memo, so that each window under test has an object to
// work on. No designer is open yet: the test opens it, and the destructor deletes it if it is
// still there.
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
        // Runs before the members are destroyed, so the window goes while its report and the
        // platform still exist.
        if (report.Designer) delete report.Designer;
    }

    // Members are destroyed in reverse order, so the platform and the registry, declared first,
    // outlive the report.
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
    std::vector<String> seen;
    // The next box must be seen above `answered`; `key` answers it.
    auto expectBox = [&seen](TCustomForm* answered, Word key) {
        // Only queues the answer. The handler runs later, when a box comes up, so expectBox has to
        // be called before the step that opens the box.
        AnswerNextDialog([&seen, answered, key](TCustomForm* box) {
            seen.push_back(BoxSeenAbove(box, answered->GetHandle()));
            PressKey(key);
        });
    };
    struct Place {
        const char* name;
        std::function<void()> open;   // makes a window show its box, expected with expectBox
    };
    const Place places[] = {
        {"the inspector refusing a value",
         [&] {
             w->GetSelectedObjects()->Clear();
             w->GetSelectedObjects()->Add(memo);
             w->SelectionChanged(w);
             const TrptInspectorRows& rows = inspector->GetRows();
             // The row is looked up by property name, so the test does not depend on its position.
             // A failed assertion leaves only this lambda; the checks after open() then fail too,
             // as no box was recorded.
             Integer row = 0;
             while (row < rows.Count() && rows.Name(row) != "Left") ++row;
             ASSERT_LT(row, rows.Count());
             inspector->Box->GetVertScrollBar()->SetPosition(row * inspector->GetRowHeight());
             RunUntilIdle();
             // The y counts from the top of PB and is not reduced by the scroll position: row 5 at
             // a height of 16 scrolls to 80 and clicks at 88, the middle of the row.
             Click(inspector->PB, {20, row * inspector->GetRowHeight() + inspector->GetRowHeight() / 2});
             TypeText("12x");
             expectBox(inspector, VK_RETURN);
             PressKeys("Enter");
         }},
        {"the designer asking to save on closing",
         [&] {
             w->SetModified(true);
             // Escape declines the closing, so the window must survive this place; the loop
             // compares report.Designer with w afterwards.
             expectBox(w, VK_ESCAPE);
             w->Close();
             RunUntilIdle();
         }},
        {"the search finding nothing",
         [&] {
             expectBox(w, VK_RETURN);
             w->GetCommands()->StartSearch("zzz", "", false, false);
         }},
        {"the frame editor refusing a width",
         [&] {
             TrptFrameEditorForm dialog(w);
             // Answers are used in order. This one handles the dialog itself and queues two more:
             // the key for the box that refuses the width, then mrCancel for the dialog, which is
             // still open after mrOk was refused.
             AnswerNextDialog([&](TCustomForm*) {
                 dialog.LineWidthCB->SetText("abc");
                 expectBox(&dialog, VK_RETURN);
                 AnswerNextDialog(mrCancel);   // the dialog stays for a correction
                 dialog.SetModalResult(mrOk);
             });
             // mrCancel shows that the earlier mrOk did not close the dialog.
             EXPECT_EQ(dialog.ShowModal(), mrCancel);
         }},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.name);
        seen.clear();
        p.open();
        // One element means exactly one box: none, or a second one, changes the size and fails.
        EXPECT_EQ(seen, std::vector<String>{""});
        EXPECT_EQ(PendingAnswers(), 0);
        // An answer left over here would otherwise go to the box of the next place.
        ClearAnswers();
        EXPECT_EQ(report.Designer, w) << "the answer reached the box: the designer stays";
    }
}
