/*
 * Checks that TrptComponent::CreateForDesigner turns a class and a flags word into the right
 * variant of a report object, already marked as designing while its constructor runs. The first
 * test walks tables of shape and line flags. The second uses a probe class that records the mark
 * during construction and refuses one flags value on purpose. Both create objects under a page and
 * count its children, so an object left behind by a refusal shows as one too many.
 */
#include "report/rptComponent.h"

#include "TestObjects.h"
#include "report/rptDMPObjects.h"
#include "report/rptPages.h"
#include "report/rptReport.h"
#include "report/rptShapeView.h"

#include <gtest/gtest.h>

namespace {

// Remembers what its constructor saw, and refuses the flags 13.
class TrptProbeView : public TrptReportComponent {
    TALO_CLASS(TrptProbeView, TrptReportComponent)
public:
    // The base is built before the member, so this copies Designing as it stood during
    // construction; a mark set only afterwards would leave the copy false.
    explicit TrptProbeView(TComponent* AOwner) : TrptReportComponent(AOwner), DesigningWhileBuilt(Designing) {}
    bool DesigningWhileBuilt;

protected:
    void ApplyDesignerFlags(Word Flags) override
    {
        if (Flags == 13) throw Exception("unlucky flags");
    }
};

} // namespace

TEST(DesignerConstruction, PaletteFlagsChooseShapeAndLineVariants)
{
    TrptReport report(nullptr);
    auto* page = new TrptReportPage(&report);
    const struct {
        Word flags;
        TrptShapeKind shape;
    } shapes[] = {{0, skRectangle}, {1, skRoundRectangle}, {2, skEllipse}, {3, skTriangle}, {4, skDiamond}};
    for (const auto& c : shapes) {
        TrptComponent* obj = TrptComponent::CreateForDesigner(TrptShapeView::StaticClass(), page, c.flags);
        auto* shape = dynamic_cast<TrptShapeView*>(obj);
        ASSERT_TRUE(shape);
        EXPECT_EQ(shape->GetShape(), c.shape) << c.flags;
        EXPECT_TRUE(shape->Designing);
        EXPECT_EQ(shape->GetParent(), page);
        // Only the page is passed in, yet it becomes the parent while the report, one level up,
        // becomes the owner.
        EXPECT_EQ(shape->GetOwner(), &report);
    }
    EXPECT_THROW(TrptComponent::CreateForDesigner(TrptShapeView::StaticClass(), page, 9), EInvalidOperation);

    const struct {
        TClass cls;
        Word flags;
        bool diagonal, arrowEnd, arrowStart;
    } lines[] = {
        {TrptLineView::StaticClass(), 0, false, false, false},
        {TrptLineView::StaticClass(), 1, true, false, false},
        {TrptLineView::StaticClass(), 2, true, true, false},
        {TrptLineView::StaticClass(), 3, true, false, true},
        {TrptLineView::StaticClass(), 4, true, true, true},
        {TrptDMPLineView::StaticClass(), 1, true, false, false},
    };
    for (const auto& c : lines) {
        // Both line classes derive from TrptCustomLineView, so one cast serves the whole table.
        auto* line = dynamic_cast<TrptCustomLineView*>(TrptComponent::CreateForDesigner(c.cls, page, c.flags));
        ASSERT_TRUE(line);
        EXPECT_EQ(line->GetDiagonal(), c.diagonal) << c.cls->Name << " " << c.flags;
        EXPECT_EQ(line->GetArrowEnd(), c.arrowEnd) << c.cls->Name << " " << c.flags;
        EXPECT_EQ(line->GetArrowStart(), c.arrowStart) << c.cls->Name << " " << c.flags;
    }
    EXPECT_EQ(page->ChildCount(), 5 + 6);   // the refused shape left nothing behind
}

TEST(DesignerConstruction, DesigningHoldsFromTheStartOfTheConstructor)
{
    TrptReport report(nullptr);
    auto* page = new TrptReportPage(&report);
    auto* probe = static_cast<TrptProbeView*>(
        TrptComponent::CreateForDesigner(TrptProbeView::StaticClass(), page, 0));
    EXPECT_TRUE(probe->DesigningWhileBuilt);
    TrptProbeView plain(page);   // made by the runtime, after a designer construction
    EXPECT_FALSE(plain.DesigningWhileBuilt);
    EXPECT_FALSE(plain.Designing);

    EXPECT_THROW(TrptComponent::CreateForDesigner(TrptProbeView::StaticClass(), page, 13), Exception);
    EXPECT_EQ(page->ChildCount(), 2);   // probe and plain: the refused object was freed
    TrptProbeView after(page);
    EXPECT_FALSE(after.DesigningWhileBuilt);   // the failure did not leave the flag set
    // The class reference can name a class that is no report object, so this refusal comes at run
    // time.
    EXPECT_THROW(TrptComponent::CreateForDesigner(TFont::StaticClass(), page, 0), EInvalidOperation);
}
