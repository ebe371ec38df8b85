// The report's scrollable control: positions kept within range - page, scroll bar
// actions, and the position hooks.
#include "report/rptScrollWin.h"

#include "platform/ui/Forms.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/testing/TestRobot.h"

#include <gtest/gtest.h>

using namespace plat::test;

namespace {

// The tests move a scroll position through its setter and through scroll bar messages, then read
// back where it ended up. The subclass counts the calls of the two position hooks, so a real move
// can be told from a request that changed nothing. Extent and page size are set before any move,
// because together they fix the furthest position: 1000 less 100 gives 900.
class CountingScrollWin : public TrptScrollWin {
public:
    using TrptScrollWin::TrptScrollWin;
    Integer horz = 0, vert = 0;

protected:
    void HorzPositionChanged() override { ++horz; }
    void VertPositionChanged() override { ++vert; }
};

TEST(ScrollWin, PositionsStayWithinTheRangeLessThePage)
{
    PlatformScope platform;
    auto* form = new TForm(Application);
    auto* win = new CountingScrollWin(form);
    win->SetParent(form);
    win->SetBounds(0, 0, 200, 100);
    form->Show();
    win->SetVertExtent(1000);
    win->SetVertPageSize(100);
    struct Case {
        // The hooks value is a running total, not a count per step. Setting -5 ends at 0, where
        // the position already was, so the total stays 0; the second 300 adds nothing either,
        // while 950 stops at 900 and counts as a move.
        Integer set, position, hooks;
    } cases[] = {{-5, 0, 0}, {300, 300, 1}, {300, 300, 1}, {950, 900, 2}, {0, 0, 3}};
    for (const Case& c : cases) {
        win->SetVertOffset(c.set);
        EXPECT_EQ(win->GetVertOffset(), c.position) << c.set;
        EXPECT_EQ(win->vert, c.hooks) << c.set;
    }
    // A page larger than the range leaves nothing to scroll.
    win->SetHorzExtent(50);
    win->SetHorzPageSize(200);
    win->SetHorzOffset(20);
    EXPECT_EQ(win->GetHorzOffset(), 0);
    EXPECT_EQ(win->horz, 0);
    SCROLLINFO si;
    si.fMask = SIF_RANGE;
    ASSERT_TRUE(GetScrollInfo(win->GetHandle(), SB_HORZ, &si));
    EXPECT_EQ(si.nMax, 0);
}

TEST(ScrollWin, ScrollBarActionsMoveBySmallAndLargeSteps)
{
    PlatformScope platform;
    auto* form = new TForm(Application);
    auto* win = new CountingScrollWin(form);
    win->SetParent(form);
    win->SetBounds(0, 0, 200, 100);
    form->Show();
    win->SetVertExtent(1000);
    win->SetVertPageSize(100);
    win->SmallChange = 8;
    win->LargeChange = 300;
    // Each step starts where the one before ended: 8 plus 300 is 308, less 8 is 300, and from the
    // bottom at 900 a page up gives 600.
    struct Step {
        Word code;
        Integer position;
    } steps[] = {{SB_LINEDOWN, 8}, {SB_PAGEDOWN, 308}, {SB_LINEUP, 300}, {SB_BOTTOM, 900},
                 {SB_PAGEUP, 600}, {SB_TOP, 0}, {SB_ENDSCROLL, 0}};
    for (const Step& s : steps) {
        SendMessage(win->GetHandle(), WM_VSCROLL, MAKEWPARAM(s.code, 0), 0);
        EXPECT_EQ(win->GetVertOffset(), s.position) << s.code;
    }
}

} // namespace
