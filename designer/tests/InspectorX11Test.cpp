// The designer window on a real X server: a value typed into the docked object inspector
// and not entered goes to the object it was typed for when the user clicks another object
// on the page. The keys and the click come from a second connection through XTest, as a
// user at the display would give them, so the focus moves the way the server moves it.
#include "XUser.h"
#include "designer/surface/rptPageWorkspace.h"
#include "designer/surface/rptUndoBuffer.h"
#include "designer/tools/rptObjectInspector.h"
#include "designer/window/rptDesignerForm.h"
#include "platform/core/Lists.h"
#include "platform/core/Stream.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/testmain/TempRegistry.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Forms.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/X11Backend.h"
#include "platform/ui/testing/XServer.h"
#include "report/rptBands.h"
#include "report/rptMemoView.h"
#include "report/rptPages.h"
#include "report/rptReport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <time.h>

namespace {

long long MsNow()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (long long)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

// A report page with a band and two text objects side by side, opened in the designer
// window on a private X server; the user's keyboard and mouse are a second connection.
class InspectorX11 : public testing::Test {
protected:
    void SetUp() override
    {
        if (!server.Installed()) GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_TRUE(server.Start()) << server.Why();
        plat::ResetWindowSystem();
        previous = plat::SetBackend(std::make_unique<plat::X11Backend>(server.Display().c_str()));
        user = std::make_unique<destest::XUser>(server.Display());
        ASSERT_TRUE(user->Ready()) << "no connection with XTest to the server";

        auto* page = new TrptReportPage(&report);
        page->SetName("Page1");
        auto* band = new TrptMasterData(page);
        band->SetName("Page1Band");
        band->SetBounds(0, 100, 500, 60);
        AddMemo(band, "First", 20);
        AddMemo(band, "Second", 250);
    }

    void TearDown() override
    {
        // The designer's windows go while the X back end that shows them is still there.
        if (report.Designer) delete report.Designer;
        if (previous) {
            plat::ResetWindowSystem();
            plat::SetBackend(std::move(previous));
        }
    }

    static void AddMemo(TrptBand* Band, const char* Name, Integer Left)
    {
        auto* memo = new TrptMemoView(Band);
        memo->SetName(Name);
        memo->SetBounds(Left, 110, 150, 20);
    }
    TrptMemoView* Memo(const char* Name) { return dynamic_cast<TrptMemoView*>(report.FindObject(Name)); }

    // Runs the program's side (X events in, messages and idle work, pixels out) until the
    // condition holds or the time is up.
    static bool PumpUntil(const std::function<bool()>& done, int ms = 10000)
    {
        const long long deadline = MsNow() + ms;
        for (;;) {
            plat::RunIdleOnce();
            if (done()) return true;
            if (MsNow() > deadline) return false;
            plat::CurrentBackend().Wait(10);
        }
    }
    // Lets what is in flight settle: the program handles what came of the user's keys
    // and clicks (the user's connection waits until the server has them).
    static void Settle(int ms = 200)
    {
        PumpUntil([] { return false; }, ms);
    }

    static unsigned long XOf(TCustomForm* Form)
    {
        auto* x11 = dynamic_cast<plat::X11Backend*>(&plat::CurrentBackend());
        return x11 ? x11->XWindowOf(Form->GetHandle()) : 0;
    }

    // The user at the display.
    void Click(TControl* Control, TPoint At)
    {
        const TPoint p = Control->ClientToScreen(At);
        user->Click(p.X, p.Y);
    }
    void ClickMemo(TrptDesignerForm* w, const char* Name)
    {
        Click(w->GetWorkspace(), {Integer(Memo(Name)->GetAbsLeft()) + 10, Integer(Memo(Name)->GetAbsTop()) + 5});
    }
    // Scrolls the inspector's row into view and clicks its name.
    void ClickInspectorRow(TrptObjectInspector* Inspector, const String& Name)
    {
        const Integer row = RowOf(Inspector, Name);
        ASSERT_GE(row, 0) << Name;
        Inspector->Box->GetVertScrollBar()->SetPosition(row * Inspector->GetRowHeight());
        Settle();
        Click(Inspector->PB, {20, row * Inspector->GetRowHeight() + Inspector->GetRowHeight() / 2});
    }
    static Integer RowOf(TrptObjectInspector* Inspector, const String& Name)
    {
        const TrptInspectorRows& rows = Inspector->GetRows();
        for (Integer i = 0; i < rows.Count(); ++i)
            if (rows.Name(i) == Name) return i;
        return -1;
    }
    static std::vector<String> Selected(TrptDesignerForm* w)
    {
        std::vector<String> names;
        for (Integer i = 0; i < w->GetSelectedObjects()->Count(); ++i)
            names.push_back(static_cast<TrptComponent*>(w->GetSelectedObjects()->Get(i))->GetName());
        return names;
    }
    std::string Stored()
    {
        TMemoryStream bytes;
        report.SaveToStream(&bytes);
        return std::string(static_cast<const char*>(bytes.Memory()), size_t(bytes.GetSize()));
    }

    // Declared first, the server goes after the back end that talks to it.
    plat::test::XServer server;
    std::unique_ptr<plat::Backend> previous;
    std::unique_ptr<destest::XUser> user;
    // The window keeps its layout in the registry: the built-in one, the inspector docked.
    plat::test::TempRegistry registry;
    TrptReport report{nullptr};
};

TEST_F(InspectorX11, AValueTypedAndNotEnteredGoesToItsObjectWhenTheUserClicksAnother)
{
    report.DesignReport(false, false);
    auto* w = dynamic_cast<TrptDesignerForm*>(report.Designer);
    ASSERT_NE(w, nullptr);
    TrptObjectInspector* inspector = w->GetInspector();
    ASSERT_NE(inspector->GetHostDockSite(), nullptr) << "the inspector is docked in the designer window";
    w->SetUserUnits(unPixels);
    ASSERT_TRUE(PumpUntil([&] { return XOf(w) != 0 && user->FocusedWindow() == XOf(w); }))
        << "the designer window did not get the focus";
    const std::string before = Stored();

    ClickMemo(w, "First");
    ASSERT_TRUE(PumpUntil([&] { return Selected(w) == std::vector<String>{"First"}; }));
    ClickInspectorRow(inspector, "Left");
    ASSERT_TRUE(PumpUntil([&] { return inspector->Edit1->Focused(); })) << "the Left row's text has no focus";
    ASSERT_EQ(inspector->GetRows().Name(inspector->GetRows().GetItemIndex()), "Left");
    // The row's text is selected as it takes the focus: typed over, without Enter.
    ASSERT_TRUE(user->Tap('5'));
    ASSERT_TRUE(user->Tap('0'));
    ASSERT_TRUE(PumpUntil([&] { return inspector->Edit1->GetText() == "50"; }))
        << "typed: " << inspector->Edit1->GetText().c_str();
    EXPECT_EQ(Memo("First")->GetLeft(), 20) << "written before the click";

    ClickMemo(w, "Second");
    ASSERT_TRUE(PumpUntil([&] { return Selected(w) == std::vector<String>{"Second"}; }));
    Settle();
    EXPECT_EQ(Memo("First")->GetLeft(), 50);
    EXPECT_EQ(Memo("Second")->GetLeft(), 250);
    EXPECT_EQ(Selected(w), std::vector<String>{"Second"});
    EXPECT_EQ(inspector->ObjectsCB->GetText(), "Second: TrptMemoView");
    EXPECT_EQ(inspector->Edit1->GetText(), "250");
    EXPECT_FALSE(inspector->Edit1->GetModified());
    EXPECT_EQ(w->GetUndoBuffer()->UndoCount(), 2) << "one step for the one change";
    EXPECT_TRUE(w->GetModified());

    // The inspector shows the first object's Left as typed.
    ClickMemo(w, "First");
    ASSERT_TRUE(PumpUntil([&] { return Selected(w) == std::vector<String>{"First"}; }));
    EXPECT_EQ(inspector->GetRows().Value(RowOf(inspector, "Left")), "50");

    // Nothing else changed: with its Left put back, the report stores as before.
    Memo("First")->SetLeft(20);
    EXPECT_EQ(Stored(), before);
}

} // namespace
