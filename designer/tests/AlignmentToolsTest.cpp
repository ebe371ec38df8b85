// The alignment palette and fit to grid: each command against the reference object,
// objects restricted against moving or sizing, objects in different bands, centring in
// the band, equal spacing in numeric order (negative and five-digit edges included), and
// selections too small for a command.
#include "designer/window/rptAlignment.h"

#include "platform/core/Lists.h"
#include "report/rptBands.h"
#include "report/rptMemoView.h"
#include "report/rptPages.h"
#include "report/rptReport.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct AlignBox {
    Extended Left, Top, Width, Height;
};

class AlignmentTools : public ::testing::Test {
protected:
    AlignmentTools() : report(std::make_unique<TrptReport>(nullptr)), page(new TrptReportPage(report.get()))
    {
        page->SetName("Page1");
        upper = AddBand<TrptReportTitle>(40, 100);
        lower = AddBand<TrptMasterData>(200, 100);
    }

    template <class B>
    B* AddBand(Extended Top, Extended Height)
    {
        auto* band = new B(page);
        band->CreateUniqueName();
        band->SetBounds(0, Top, 700, Height);
        return band;
    }

    TrptMemoView* Memo(TrptBand* Band, AlignBox B)
    {
        auto* memo = new TrptMemoView(Band);
        memo->CreateUniqueName();
        memo->SetBounds(B.Left, B.Top, B.Width, B.Height);
        selection.Add(static_cast<TrptComponent*>(memo));
        return memo;
    }

    static AlignBox BoundsOf(const TrptComponent* o) { return {o->GetLeft(), o->GetTop(), o->GetWidth(), o->GetHeight()}; }

    std::unique_ptr<TrptReport> report;
    TrptReportPage* page;
    TrptBand* upper;
    TrptBand* lower;
    TList selection;
};

void ExpectAlignBox(const TrptComponent* o, AlignBox b, const char* what)
{
    EXPECT_DOUBLE_EQ(o->GetLeft(), b.Left) << what;
    EXPECT_DOUBLE_EQ(o->GetTop(), b.Top) << what;
    EXPECT_DOUBLE_EQ(o->GetWidth(), b.Width) << what;
    EXPECT_DOUBLE_EQ(o->GetHeight(), b.Height) << what;
}

TEST_F(AlignmentTools, EachCommandFollowsTheFirstSelectedObject)
{
    struct Case {
        TrptAlignCommand Command;
        AlignBox Other;   // the second object after the command
    };
    // Reference 10,20 100x30 in the upper band; the other 50,5 40x10 in the lower band
    // (absolute tops 60 and 205).
    const Case cases[] = {
        {acAlignLefts, {10, 5, 40, 10}},
        {acAlignRights, {70, 5, 40, 10}},
        {acAlignHorzCenters, {40, 5, 40, 10}},
        {acAlignTops, {50, -140, 40, 10}},
        {acAlignBottoms, {50, -120, 40, 10}},
        {acAlignVertCenters, {50, 30, 40, 10}},
        {acSameWidth, {50, 5, 100, 10}},
        {acSameHeight, {50, 5, 40, 30}},
    };
    for (const Case& c : cases) {
        selection.Clear();
        auto* f = Memo(upper, {10, 20, 100, 30});
        auto* o = Memo(lower, {50, 5, 40, 10});
        EXPECT_TRUE(rptAlignObjects(c.Command, &selection, 800, 1000)) << int(c.Command);
        ExpectAlignBox(f, {10, 20, 100, 30}, "reference");
        ExpectAlignBox(o, c.Other, "other");
        if (c.Command == acAlignTops) {
            EXPECT_DOUBLE_EQ(o->GetAbsTop(), f->GetAbsTop());
        }
        delete f;
        delete o;
    }
}

TEST_F(AlignmentTools, RestrictedObjectsKeepTheirPlaceOrSize)
{
    Memo(upper, {10, 20, 100, 30});
    auto* fixed = Memo(upper, {50, 5, 40, 10});
    fixed->SetRestrictions({rfDontMove, rfDontSize});
    auto* free = Memo(upper, {70, 8, 20, 10});
    for (TrptAlignCommand command : {acAlignLefts, acAlignTops, acSameWidth, acSameHeight, acCenterHorz})
        EXPECT_TRUE(rptAlignObjects(command, &selection, 800, 1000));
    ExpectAlignBox(fixed, {50, 5, 40, 10}, "restricted");
    ExpectAlignBox(free, {300, 20, 100, 30}, "free");
}

TEST_F(AlignmentTools, CentringUsesTheBandOrTheGivenArea)
{
    auto* inBand = Memo(upper, {0, 0, 100, 40});
    // A view straight on the page centres in the area given for the surface.
    auto* onPage = new TrptMemoView(page);
    onPage->SetBounds(0, 0, 200, 100);
    selection.Add(static_cast<TrptComponent*>(onPage));
    EXPECT_TRUE(rptAlignObjects(acCenterHorz, &selection, 800, 1000));
    EXPECT_TRUE(rptAlignObjects(acCenterVert, &selection, 800, 1000));
    ExpectAlignBox(inBand, {300, 30, 100, 40}, "in band");
    ExpectAlignBox(onPage, {300, 450, 200, 100}, "on page");
}

TEST_F(AlignmentTools, SpacingOrdersTheEdgesAsNumbers)
{
    struct Case {
        std::vector<Extended> Lefts;     // in selection order
        std::vector<Extended> Expected;  // after spacing
    };
    const Case cases[] = {
        {{0, 10, 100}, {0, 50, 100}},
        {{100, 10, 0}, {100, 50, 0}},
        // A negative edge is the leftmost; five digits sort after four.
        {{-10, 20, -5, 40}, {-10, -10 + 100.0 / 3, -10 + 50.0 / 3, 40}},
        {{10000, 9999, 0}, {10000, 5000, 0}},
        // Equal edges keep the order of the selection.
        {{50, 0, 50, 100}, {100.0 / 3, 0, 200.0 / 3, 100}},
    };
    for (const Case& c : cases) {
        selection.Clear();
        std::vector<TrptMemoView*> memos;
        for (Extended left : c.Lefts) memos.push_back(Memo(upper, {left, 0, 10, 10}));
        EXPECT_TRUE(rptAlignObjects(acSpaceHorz, &selection, 800, 1000));
        for (size_t i = 0; i < memos.size(); ++i) {
            EXPECT_NEAR(memos[i]->GetLeft(), c.Expected[i], 1e-9) << c.Lefts[i];
            delete memos[i];
        }
    }
}

TEST_F(AlignmentTools, SpacingVerticallyMovesEachInTurnAndSkipsFixedOnes)
{
    auto* a = Memo(upper, {0, 0, 10, 10});
    auto* fixed = Memo(upper, {0, 5, 10, 10});
    fixed->SetRestrictions({rfDontMove});
    auto* c = Memo(upper, {0, 7, 10, 10});
    auto* d = Memo(upper, {0, 90, 10, 10});
    EXPECT_TRUE(rptAlignObjects(acSpaceVert, &selection, 800, 1000));
    EXPECT_DOUBLE_EQ(a->GetTop(), 0);
    EXPECT_DOUBLE_EQ(fixed->GetTop(), 5);
    // The step (30) is added to the previous object's top as it stands.
    EXPECT_DOUBLE_EQ(c->GetTop(), 35);
    EXPECT_DOUBLE_EQ(d->GetTop(), 90);
}

TEST_F(AlignmentTools, TooSmallASelectionChangesNothing)
{
    auto* a = Memo(upper, {5, 6, 10, 10});
    auto* b = Memo(upper, {50, 60, 20, 20});
    EXPECT_FALSE(rptAlignObjects(acSpaceHorz, &selection, 800, 1000));
    selection.Remove(static_cast<TrptComponent*>(b));
    for (TrptAlignCommand command : {acAlignLefts, acAlignBottoms, acSameWidth, acSpaceVert})
        EXPECT_FALSE(rptAlignObjects(command, &selection, 800, 1000)) << int(command);
    selection.Clear();
    EXPECT_FALSE(rptAlignObjects(acCenterHorz, &selection, 800, 1000));
    ExpectAlignBox(a, {5, 6, 10, 10}, "a");
    ExpectAlignBox(b, {50, 60, 20, 20}, "b");
}

TEST_F(AlignmentTools, FitToGridRoundsEveryEdgeAndKeepsSizes)
{
    struct Case {
        AlignBox Before;
        AlignBox After;
    };
    const Case cases[] = {
        {{5, 6, 1, 1}, {4, 8, 4, 4}},        // a one-pixel object keeps one grid step
        {{-3, 2, 9.9, 6.1}, {-4, 0, 8, 8}},  // half a step rounds to even
        {{10, 14, 0, 0}, {8, 16, 4, 4}},
    };
    for (const Case& c : cases) {
        auto* memo = Memo(upper, c.Before);
        rptFitToGrid(memo, 4, 4);
        ExpectAlignBox(memo, c.After, "fit");
        delete memo;
    }
}

} // namespace
