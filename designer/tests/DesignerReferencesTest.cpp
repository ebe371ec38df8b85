// What the designer window points at without owning it: the objects of the page it shows
// and the selection, which the surface, the inspector and the trees show. A selected
// object goes in every way it can go while the designer shows it (freed by itself, with
// the band it lies on, by an undo of its insertion, by the report loaded again); the
// designer lets go of it and paints, inspects, streams the report and takes commands on.

#include "designer/window/rptDesignerForm.h"

#include "platform/core/Stream.h"
#include "platform/rtti/testing/References.h"
#include "platform/testmain/TempRegistry.h"
#include "platform/ui/testing/TestRobot.h"
#include "report/rptBands.h"
#include "report/rptMemoView.h"
#include "report/rptPages.h"
#include "report/rptReport.h"

#include <gtest/gtest.h>

using namespace plat::test;

namespace {

class DesignerReferences : public testing::Test {
protected:
    DesignerReferences()
    {
        auto* page = new TrptReportPage(&report);
        page->SetName("Page1");
        page->SetPaperWidth(148);
        page->SetPaperHeight(210);
        auto* band = new TrptMasterData(page);
        band->SetName("MasterData1");
        band->SetBounds(0, 100, 400, 60);
    }
    ~DesignerReferences() override
    {
        if (report.Designer) delete report.Designer;
    }
    // The report's objects are made anew by an undo or a load: they are found by name.
    TrptBand* Band(const char* name) { return static_cast<TrptBand*>(report.FindObject(name)); }
    TrptMemoView* NewMemo(TrptBand* on, const char* name)
    {
        auto* memo = new TrptMemoView(on);
        memo->SetName(name);
        memo->SetBounds(20, on->GetTop() + 10, 150, 20);
        memo->SetText(u"Nombre");
        return memo;
    }
    // The designer shows the page again with the object selected alone.
    void Select(TrptComponent* object)
    {
        window->ReloadObjects();
        window->GetSelectedObjects()->Clear();
        window->GetSelectedObjects()->Add(object);
        window->SelectionChanged(window);
        RunUntilIdle();
    }
    // The object when the designer still lists or selects it, else nullptr.
    TComponent* Held(TComponent* object) const
    {
        if (!object) return nullptr;
        const bool listed = window->GetObjects()->IndexOf(object) >= 0;
        const bool selected = window->GetSelectedObjects()->IndexOf(object) >= 0;
        return listed || selected ? object : nullptr;
    }

    PlatformScope platform;
    TempRegistry registry;
    TrptReport report{nullptr};
    TrptDesignerForm* window = nullptr;
};

} // namespace

TEST_F(DesignerReferences, TheSelectedObjectGoesInEveryWay)
{
    report.DesignReport(false, false);
    RunUntilIdle();
    window = dynamic_cast<TrptDesignerForm*>(report.Designer);
    ASSERT_NE(window, nullptr);
    TComponent* target = nullptr;
    auto held = [&]() { return Held(target); };
    auto works = [&]() {
        EXPECT_GE(window->GetSelectedObjects()->Count(), 1);
        window->GetInspector()->UpdateProperties();
        TMemoryStream stream;
        report.SaveToStream(&stream);
        // All objects of the page selected by the keys.
        window->GetWorkspace()->SetFocus();
        PressKeys("Ctrl+A");
        EXPECT_GE(window->GetSelectedObjects()->Count(), 1);
    };
    // Each way makes a text object and selects it; then it goes.
    Reference freed("a selected text object", [&](TComponent*) -> TComponent* { return NewMemo(Band("MasterData1"), "Memo1"); },
                    [&](TComponent* t) {
                        target = t;
                        Select(static_cast<TrptComponent*>(t));
                    },
                    held, works);
    freed.Ways({Going::BySelf});
    Reference withBand("a selected text object on a band that goes",
                       [&](TComponent*) -> TComponent* {
                           auto* other = new TrptMasterData(report.FindObject("Page1"));
                           other->SetName("MasterData2");
                           other->SetBounds(0, 200, 400, 60);
                           return other;
                       },
                       [&](TComponent* t) {
                           target = NewMemo(static_cast<TrptBand*>(t), "Memo2");
                           Select(static_cast<TrptComponent*>(target));
                       },
                       [&]() -> TComponent* {
                           TComponent* other = report.FindObject("MasterData2");
                           return Held(target) ? other : nullptr;
                       },
                       works);
    withBand.Ways({Going::BySelf});
    Reference undone("a selected text object whose insertion is undone",
                     [&](TComponent*) -> TComponent* { return nullptr; }, [](TComponent*) {}, held, works);
    undone.Ways({});
    undone.AlsoGoing([&]() {
        target = NewMemo(Band("MasterData1"), "Memo3");
        window->SetModified(true);
        Select(static_cast<TrptComponent*>(target));
        ASSERT_EQ(Held(target), target);
        window->Undo();
    });
    Reference reloaded("a selected text object of the report loaded again",
                       [&](TComponent*) -> TComponent* { return nullptr; }, [](TComponent*) {}, held, works);
    reloaded.Ways({});
    reloaded.AlsoGoing([&]() {
        TMemoryStream saved;
        report.SaveToStream(&saved);
        target = NewMemo(Band("MasterData1"), "Memo4");
        Select(static_cast<TrptComponent*>(target));
        ASSERT_EQ(Held(target), target);
        saved.SetPosition(0);
        report.LoadFromStream(&saved);
    });
    CheckReferencesLetGo(&report, {freed, withBand, undone, reloaded}, RepaintAllWindows);
}
