// Docking: controls dragged by the mouse onto a dock site and off it (floating in a
// window of their own), the site's say in it, the dock tree's arrangement and its stored
// layout, forms docked and floated by hand, and an auto-sized site growing to its client.
#include "platform/core/Stream.h"
#include "platform/ui/Docking.h"
#include "platform/ui/Forms.h"
#include "platform/ui/testing/TestRobot.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace plat::test;

namespace {

class Docking : public testing::Test {
protected:
    void SetUp() override
    {
        form = new TForm(Application);
        form->SetBounds(100, 100, 600, 400);
        site = new TCustomControl(form);
        site->SetName("Site");
        site->SetParent(form);
        site->SetBounds(0, 0, 200, 300);
        site->SetDockSite(true);
        site->SetUseDockManager(true);
        a = Dockable("A", 300, 20, 120, 80);
        b = Dockable("B", 300, 150, 100, 60);
        c = Dockable("C", 450, 150, 90, 70);
        form->Show();
        RunUntilIdle();
    }

    TCustomControl* Dockable(const char* name, Integer x, Integer y, Integer w, Integer h)
    {
        auto* control = new TCustomControl(form);
        control->SetName(name);
        control->SetParent(form);
        control->SetBounds(x, y, w, h);
        control->SetDragKind(dkDock);
        control->SetDragMode(dmAutomatic);
        return control;
    }

    PlatformScope platform;
    TForm* form = nullptr;
    TCustomControl* site = nullptr;
    TCustomControl *a = nullptr, *b = nullptr, *c = nullptr;
};

TEST_F(Docking, ADraggedControlDocksInTheSiteAndFloatsWhereNoSiteTakesIt)
{
    std::vector<std::string> log;
    site->OnDockOver = TDockOverEvent([&](TObject*, TDragDockObject* source, Integer, Integer, TDragState state, bool&) {
        if (state == dsDragEnter) log.push_back("enter " + source->GetControl()->GetName());
    });
    site->OnDockDrop = TDockDropEvent([&](TObject*, TDragDockObject* source, Integer, Integer) {
        log.push_back("drop " + source->GetControl()->GetName());
    });
    site->OnUnDock = TUnDockEvent([&](TObject*, TControl* client, TWinControl* target, bool&) {
        log.push_back("undock " + client->GetName() + (target ? " to " + target->GetName() : " floating"));
    });
    const Integer forms = Screen->GetCustomFormCount();

    DragMouse(ScreenPoint(a), ScreenPoint(site, {100, 150}));
    EXPECT_EQ(a->GetHostDockSite(), site);
    EXPECT_EQ(a->GetParent(), site);
    ASSERT_EQ(site->GetDockClientCount(), 1);
    EXPECT_EQ(site->GetDockClients(0), a);
    EXPECT_EQ(a->GetBoundsRect(), site->GetClientRect());
    EXPECT_FALSE(a->GetFloating());

    // Released over the form, which is no dock site: a window of its own where the
    // control's corner was dragged to.
    const TPoint drop = ScreenPoint(form, {450, 250});
    DragMouse(ScreenPoint(a, {10, 10}), drop);
    ASSERT_TRUE(a->GetFloating());
    TWinControl* host = a->GetHostDockSite();
    ASSERT_NE(host, nullptr);
    EXPECT_NE(host, site);
    EXPECT_TRUE(host->GetVisible());
    EXPECT_EQ(host->GetBoundsRect().TopLeft(), (TPoint{drop.X - 10, drop.Y - 10}));
    EXPECT_EQ(host->GetClientRect(), a->GetBoundsRect());
    EXPECT_EQ(site->GetDockClientCount(), 0);
    EXPECT_EQ(Screen->GetCustomFormCount(), forms + 1);

    // Dragged from its window back onto the site: the window goes.
    DragMouse(ScreenPoint(a, {10, 10}), ScreenPoint(site, {50, 50}));
    RunUntilIdle();
    EXPECT_EQ(a->GetHostDockSite(), site);
    EXPECT_EQ(Screen->GetCustomFormCount(), forms);
    EXPECT_EQ(log, (std::vector<std::string>{"enter A", "drop A", "enter A", "undock A floating", "enter A", "drop A"}));
}

// A dock drag tells the control when it starts (its handler may bring its own drag
// object) and when it ends, with the site that took it or none; it is no plain drag.
TEST_F(Docking, ADockDragTellsItsStartAndItsEnd)
{
    std::vector<std::string> log;
    TDragDockObject* own = nullptr;
    a->OnStartDock = TStartDockEvent([&](TObject* sender, TDragDockObject*& drag) {
        EXPECT_EQ(sender, a);
        own = new TDragDockObject(a);
        own->AutoFree = true;
        drag = own;
        log.push_back("start");
    });
    a->OnEndDock = TEndDragEvent([&](TObject*, TObject* target, Integer, Integer) {
        log.push_back(target ? "end on " + static_cast<TControl*>(target)->GetName() : "end nowhere");
    });
    a->OnEndDrag = TEndDragEvent([&](TObject*, TObject*, Integer, Integer) { log.push_back("end drag"); });
    site->OnDockOver = TDockOverEvent([&](TObject*, TDragDockObject* source, Integer, Integer, TDragState state, bool&) {
        if (state == dsDragEnter) {
            EXPECT_EQ(source, own);
        }
    });

    DragMouse(ScreenPoint(a), ScreenPoint(site, {100, 150}));
    EXPECT_EQ(a->GetHostDockSite(), site);
    DragMouse(ScreenPoint(a, {10, 10}), ScreenPoint(form, {450, 250}));
    EXPECT_TRUE(a->GetFloating());
    EXPECT_EQ(log, (std::vector<std::string>{"start", "end on Site", "start", "end nowhere"}));
}

TEST_F(Docking, TheSiteDecidesWhatComesAndGoes)
{
    // Refused over the site: the control floats instead.
    site->OnDockOver = TDockOverEvent([](TObject*, TDragDockObject*, Integer, Integer, TDragState, bool& accept) {
        accept = false;
    });
    DragMouse(ScreenPoint(b), ScreenPoint(site, {100, 150}));
    ASSERT_TRUE(b->GetFloating());
    EXPECT_EQ(site->GetDockClientCount(), 0);
    // Docked by code it is refused alike, and keeps its window.
    TWinControl* window = b->GetHostDockSite();
    const Integer forms = Screen->GetCustomFormCount();
    EXPECT_FALSE(b->ManualDock(site));
    RunUntilIdle();
    EXPECT_EQ(b->GetHostDockSite(), window);
    EXPECT_EQ(b->GetParent(), window);
    EXPECT_EQ(Screen->GetCustomFormCount(), forms);
    EXPECT_EQ(site->GetDockClientCount(), 0);

    // A client the site keeps stays where it is, dragged or floated by hand.
    site->OnDockOver = {};
    ASSERT_TRUE(a->ManualDock(site));
    site->OnUnDock = TUnDockEvent([](TObject*, TControl*, TWinControl*, bool& allow) { allow = false; });
    const TRect docked = a->GetBoundsRect();
    DragMouse(ScreenPoint(a, {10, 10}), ScreenPoint(form, {450, 250}));
    EXPECT_EQ(a->GetHostDockSite(), site);
    EXPECT_EQ(a->GetBoundsRect(), docked);
    EXPECT_FALSE(a->ManualFloat(Rect(0, 0, 50, 50)));

    // Esc while dragging leaves the control where it was.
    site->OnUnDock = {};
    MouseDown(ScreenPoint(a, {10, 10}));
    MoveMouse(ScreenPoint(form, {400, 300}));
    PressKey(VK_ESCAPE);
    MouseUp(ScreenPoint(form, {400, 300}));
    RunUntilIdle();
    EXPECT_EQ(a->GetHostDockSite(), site);
}

TEST_F(Docking, ClientsShareTheSiteBesideEachOtherAndTheLayoutComesBack)
{
    ASSERT_TRUE(a->ManualDock(site));
    ASSERT_TRUE(b->ManualDock(site, a, alBottom));
    ASSERT_TRUE(c->ManualDock(site, b, alRight));
    {
        const TRect ra = a->GetBoundsRect(), rb = b->GetBoundsRect(), rc = c->GetBoundsRect();
        EXPECT_EQ(ra.TopLeft(), (TPoint{0, 0}));
        EXPECT_EQ(ra.Right, 200);
        EXPECT_GT(ra.Bottom, 0);
        EXPECT_EQ(rb.Top, ra.Bottom);
        EXPECT_EQ(rb.Left, 0);
        EXPECT_GT(rb.Right, 0);
        EXPECT_EQ(rc.Left, rb.Right);
        EXPECT_EQ(rc.Top, rb.Top);
        EXPECT_EQ(rc.Right, 200);
        EXPECT_EQ(rb.Bottom, 300);
        EXPECT_EQ(rc.Bottom, 300);

        // C dragged onto the lower edge of A: between A and B, B alone across the site.
        DragMouse(ScreenPoint(c), ScreenPoint(site, {100, ra.Bottom - 3}));
        ASSERT_EQ(c->GetHostDockSite(), site);
        EXPECT_EQ(a->GetTop(), 0);
        EXPECT_EQ(c->GetTop(), a->GetTop() + a->GetHeight());
        EXPECT_EQ(b->GetTop(), c->GetTop() + c->GetHeight());
        EXPECT_EQ(b->GetBoundsRect().Bottom, 300);
        for (TControl* control : {static_cast<TControl*>(a), static_cast<TControl*>(b), static_cast<TControl*>(c)})
            EXPECT_EQ(control->GetWidth(), 200) << control->GetName();
    }
    const TRect ra = a->GetBoundsRect(), rb = b->GetBoundsRect(), rc = c->GetBoundsRect();

    TMemoryStream saved;
    plat::DockTreeOf(site)->SaveToStream(&saved);

    // Scattered: floating, docked alone. Reading the layout back brings every client
    // into its place, and the floating windows go.
    const Integer forms = Screen->GetCustomFormCount();
    ASSERT_TRUE(a->ManualFloat(Rect(300, 300, 400, 380)));
    ASSERT_TRUE(c->ManualFloat(Rect(350, 320, 450, 400)));
    EXPECT_EQ(Screen->GetCustomFormCount(), forms + 2);
    EXPECT_EQ(b->GetBoundsRect(), site->GetClientRect());
    saved.SetPosition(0);
    plat::DockTreeOf(site)->LoadFromStream(&saved);
    RunUntilIdle();
    EXPECT_EQ(Screen->GetCustomFormCount(), forms);
    for (TControl* control : {static_cast<TControl*>(a), static_cast<TControl*>(b), static_cast<TControl*>(c)})
        EXPECT_EQ(control->GetHostDockSite(), site) << control->GetName();
    EXPECT_EQ(a->GetBoundsRect(), ra);
    EXPECT_EQ(b->GetBoundsRect(), rb);
    EXPECT_EQ(c->GetBoundsRect(), rc);

    // A damaged layout changes nothing.
    for (Int64 cut : {Int64(2), saved.GetSize() - 3}) {
        TMemoryStream damaged;
        damaged.WriteBuffer(saved.Memory(), Integer(cut));
        damaged.SetPosition(0);
        EXPECT_THROW(plat::DockTreeOf(site)->LoadFromStream(&damaged), EReadError) << cut;
        EXPECT_EQ(c->GetBoundsRect(), rc);
    }

    // A client the layout names and nobody has any more leaves its place to the others.
    delete c;
    saved.SetPosition(0);
    plat::DockTreeOf(site)->LoadFromStream(&saved);
    EXPECT_EQ(a->GetTop(), 0);
    EXPECT_GT(a->GetHeight(), ra.Height());
    EXPECT_EQ(b->GetTop(), a->GetTop() + a->GetHeight());
    EXPECT_EQ(b->GetBoundsRect().Bottom, 300);
}

// A site laid out at other sizes (its window opening, a neighbour taking room) and back
// at its own gives every client the place it had and stores the layout it stored.
TEST_F(Docking, ASiteResizedAndBackKeepsItsClientsPlacesAndItsLayout)
{
    ASSERT_TRUE(a->ManualDock(site));
    ASSERT_TRUE(b->ManualDock(site, a, alBottom));
    ASSERT_TRUE(c->ManualDock(site, b, alRight));
    b->SetHeight(b->GetHeight() + 23);
    RunUntilIdle();
    auto layoutText = [this] {
        TMemoryStream s;
        plat::DockTreeOf(site)->SaveToStream(&s);
        return std::string(static_cast<const char*>(s.Memory()), size_t(s.GetSize()));
    };
    const std::string saved = layoutText();
    const TRect ra = a->GetBoundsRect(), rb = b->GetBoundsRect(), rc = c->GetBoundsRect();
    const std::vector<std::vector<TPoint>> detours{
        {{200, 211}}, {{157, 300}}, {{200, 97}, {200, 413}}, {{61, 29}, {333, 301}, {199, 299}}};
    for (const std::vector<TPoint>& detour : detours) {
        for (const TPoint& size : detour) site->SetBounds(0, 0, size.X, size.Y);
        site->SetBounds(0, 0, 200, 300);
        RunUntilIdle();
        SCOPED_TRACE(std::to_string(detour.front().X) + "x" + std::to_string(detour.front().Y));
        EXPECT_EQ(a->GetBoundsRect(), ra);
        EXPECT_EQ(b->GetBoundsRect(), rb);
        EXPECT_EQ(c->GetBoundsRect(), rc);
        EXPECT_EQ(layoutText(), saved);
    }
}

// A stored layout names its clients' sizes; whatever sizes it holds, the clients it
// names share the site between them and none reaches out of it.
TEST_F(Docking, AStoredLayoutsSizesAreHeldToTheSite)
{
    // A and B stacked or side by side, each stored with one size for its width and height.
    auto layout = [](TMemoryStream& s, Integer SizeA, Integer SizeB, TDockOrientation Orientation) {
        auto put = [&s](Integer V) { s.WriteBuffer(&V, sizeof V); };
        auto kind = [&s](TDockOrientation O) {
            const Byte b = Byte(O);
            s.WriteBuffer(&b, 1);
        };
        put(1);
        kind(doHorizontal);   // hasTop
        kind(Orientation);
        put(2);
        for (const auto& [name, size] : {std::pair{"A", SizeA}, std::pair{"B", SizeB}}) {
            kind(doNoOrient);
            put(size);
            put(size);
            put(1);
            s.WriteBuffer(name, 1);
        }
        s.SetPosition(0);
    };
    const Integer sizes[] = {INT32_MIN, INT32_MAX, -1, 0, 40};
    for (TDockOrientation orientation : {doHorizontal, doVertical})
        for (Integer sizeA : sizes)
            for (Integer sizeB : sizes) {
                SCOPED_TRACE(std::to_string(orientation) + ": " + std::to_string(sizeA) + ", " + std::to_string(sizeB));
                TMemoryStream stored;
                layout(stored, sizeA, sizeB, orientation);
                plat::DockTreeOf(site)->LoadFromStream(&stored);
                RunUntilIdle();
                const TRect client = site->GetClientRect();
                for (TControl* control : {static_cast<TControl*>(a), static_cast<TControl*>(b)}) {
                    ASSERT_EQ(control->GetHostDockSite(), site) << control->GetName();
                    const TRect r = control->GetBoundsRect();
                    EXPECT_TRUE(r.Left >= 0 && r.Top >= 0 && r.Right <= client.Right && r.Bottom <= client.Bottom)
                        << control->GetName() << " " << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom;
                }
            }
}

TEST_F(Docking, AFreedClientLeavesItsSiteAndAFreedFloatingOneTakesItsWindow)
{
    ASSERT_TRUE(a->ManualDock(site));
    ASSERT_TRUE(b->ManualDock(site, a, alBottom));
    delete a;
    ASSERT_EQ(site->GetDockClientCount(), 1);
    EXPECT_EQ(site->GetDockClients(0), b);
    EXPECT_EQ(b->GetBoundsRect(), site->GetClientRect());
    TMemoryStream layout;
    plat::DockTreeOf(site)->SaveToStream(&layout);
    const std::string bytes(static_cast<const char*>(layout.Memory()), size_t(layout.GetSize()));
    // Names are stored after their length.
    EXPECT_NE(bytes.find(std::string("\1\0\0\0B", 5)), std::string::npos);
    EXPECT_EQ(bytes.find(std::string("\1\0\0\0A", 5)), std::string::npos);

    const Integer forms = Screen->GetCustomFormCount();
    ASSERT_TRUE(c->ManualFloat(Rect(300, 300, 400, 380)));
    RunUntilIdle();
    ASSERT_EQ(Screen->GetCustomFormCount(), forms + 1);
    delete c;
    RunUntilIdle();
    EXPECT_EQ(Screen->GetCustomFormCount(), forms);
}

TEST_F(Docking, AFormDocksAsAChildWindowAndFloatsAsAWindowOfItsOwn)
{
    auto* tool = new TForm(Application);
    tool->SetBounds(700, 100, 150, 120);
    tool->Show();
    ASSERT_TRUE(tool->ManualDock(site));
    EXPECT_EQ(tool->GetParent(), site);
    EXPECT_FALSE(tool->GetFloating());
    EXPECT_TRUE(GetWindowLong(tool->GetHandle(), GWL_STYLE) & WS_CHILD);
    EXPECT_EQ(tool->GetBoundsRect(), site->GetClientRect());

    ASSERT_TRUE(tool->ManualFloat(Rect(650, 200, 850, 350)));
    EXPECT_EQ(tool->GetParent(), nullptr);
    EXPECT_TRUE(tool->GetFloating());
    EXPECT_EQ(tool->GetHostDockSite(), nullptr);
    EXPECT_EQ(tool->GetBoundsRect(), Rect(650, 200, 850, 350));
    // Leaving the site took its child window: it is on the desktop again, shown where it
    // floats and in front of the form it left.
    ASSERT_TRUE(tool->HandleAllocated());
    EXPECT_FALSE(GetWindowLong(tool->GetHandle(), GWL_STYLE) & WS_CHILD);
    EXPECT_TRUE(IsWindowVisible(tool->GetHandle()));
    RECT onScreen;
    GetWindowRect(tool->GetHandle(), &onScreen);
    EXPECT_EQ(onScreen, Rect(650, 200, 850, 350));
    EXPECT_EQ(GetTopWindow(nullptr), tool->GetHandle());
    EXPECT_EQ(site->GetDockClientCount(), 0);

    // Freed while docked, it makes no window of its own on the way out.
    ASSERT_TRUE(tool->ManualDock(site));
    const HWND child = tool->GetHandle();
    delete tool;
    EXPECT_FALSE(IsWindow(child));
    EXPECT_EQ(GetTopWindow(nullptr), form->GetHandle());
}

TEST_F(Docking, AnAutoSizedSiteGrowsToAClientMadeWiderAndKeepsTheHeightItsAlignmentGives)
{
    site->SetAlign(alLeft);
    site->SetAutoSize(true);
    ASSERT_TRUE(a->ManualDock(site));
    a->SetWidth(260);
    EXPECT_EQ(site->GetWidth(), 260);
    EXPECT_EQ(a->GetBoundsRect(), site->GetClientRect());
    form->SetHeight(form->GetHeight() + 100);
    EXPECT_EQ(site->GetHeight(), form->GetClientHeight());
    EXPECT_EQ(a->GetHeight(), form->GetClientHeight());
}

} // namespace
