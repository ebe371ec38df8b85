// The control classes on a form: focus and tab order, dialog keys and key preview, mouse
// enter/leave and capture, painting into a given DC, alignment and anchors, parent
// notifications, window re-creation, places and sizes held within reach, and TTimer.
#include "platform/core/Stream.h"
#include "platform/gfx/testing/PictureTest.h"
#include "platform/rtti/Filer.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Timer.h"
#include "platform/ui/testing/TestRobot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace plat::test;

namespace {

std::vector<std::string>* gEvents = nullptr;

void Note(const std::string& s)
{
    if (gEvents) gEvents->push_back(s);
}

// A focusable windowed control that fills itself with its colour.
class TBox : public TCustomControl {
    TALO_CLASS(TBox, TCustomControl)
public:
    explicit TBox(TComponent* owner) : TCustomControl(owner)
    {
        SetTabStop(true);
        controlStyle_ += csAcceptsControls;
    }
    void Dispatch(TMessage& m) override
    {
        if (m.Msg == CM_MOUSEENTER || m.Msg == CM_MOUSELEAVE) {
            if (m.LParam)
                Note(GetName() + (m.Msg == CM_MOUSEENTER ? " hears enter of " : " hears leave of ") +
                     reinterpret_cast<TControl*>(m.LParam)->GetName());
        }
        TCustomControl::Dispatch(m);
    }

protected:
    void Paint() override
    {
        GetCanvas()->GetBrush()->SetColor(GetColor());
        GetCanvas()->FillRect(GetClientRect());
    }
};

// A windowless control drawing a frame and a filled middle.
class TMark : public TGraphicControl {
    TALO_CLASS(TMark, TGraphicControl)
public:
    explicit TMark(TComponent* owner) : TGraphicControl(owner) {}
    TColor Fill = clRed;

protected:
    void Paint() override
    {
        GetCanvas()->GetBrush()->SetColor(Fill);
        GetCanvas()->FillRect(GetClientRect());
    }
};

template <class T>
T* Add(TWinControl* parent, const String& name, TRect r)
{
    T* c = new T(GetParentForm(parent) ? static_cast<TComponent*>(GetParentForm(parent)) : parent);
    c->SetName(name);
    c->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    c->SetParent(parent);
    return c;
}

void LogFocus(TWinControl* c)
{
    c->OnEnter = TNotifyEvent([c](TObject*) { Note("enter " + c->GetName()); });
    c->OnExit = TNotifyEvent([c](TObject*) { Note("exit " + c->GetName()); });
}

class ControlsOnAForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        gEvents = &events;
        form = new TForm(Application);
        form->SetName("Form");
        form->SetBounds(100, 100, 400, 300);
        e1 = Add<TBox>(form, "E1", Bounds(10, 10, 80, 20));
        panel = Add<TBox>(form, "P", Bounds(10, 40, 200, 100));
        panel->SetTabStop(false);
        p1 = Add<TBox>(panel, "P1", Bounds(10, 10, 80, 20));
        p2 = Add<TBox>(panel, "P2", Bounds(10, 40, 80, 20));
        e2 = Add<TBox>(form, "E2", Bounds(10, 160, 80, 20));
        for (TWinControl* c : std::vector<TWinControl*>{e1, panel, p1, p2, e2}) LogFocus(c);
    }
    void TearDown() override { gEvents = nullptr; }
    std::string FocusName() { return Screen->GetActiveControl() ? Screen->GetActiveControl()->GetName() : "-"; }

    PlatformScope platform;
    std::vector<std::string> events;
    TForm* form = nullptr;
    TBox *e1 = nullptr, *panel = nullptr, *p1 = nullptr, *p2 = nullptr, *e2 = nullptr;
};

TEST_F(ControlsOnAForm, TabWalksNestedContainersAndShiftTabWalksBack)
{
    form->Show();
    RunUntilIdle();
    EXPECT_EQ(FocusName(), "E1");   // the first tab stop gets the focus
    std::vector<std::string> order;
    for (int i = 0; i < 4; ++i) {
        PressKey(VK_TAB);
        order.push_back(FocusName());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"P1", "P2", "E2", "E1"}));
    order.clear();
    for (int i = 0; i < 2; ++i) {
        PressKey(VK_TAB, {ssShift});
        order.push_back(FocusName());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"E2", "P2"}));
    // A posted Tab key moves the focus exactly like a typed one.
    PostMessage(GetFocus(), WM_KEYDOWN, VK_TAB, 0);
    RunUntilIdle();
    EXPECT_EQ(FocusName(), "E2");
    EXPECT_TRUE(e2->Focused());
    // Arrows move among the siblings of the focused control only.
    p1->SetFocus();
    PressKey(VK_DOWN);
    EXPECT_EQ(FocusName(), "P2");
    PressKey(VK_DOWN);
    EXPECT_EQ(FocusName(), "P1");
}

TEST_F(ControlsOnAForm, TabOrderCanBeRearranged)
{
    e2->SetTabOrder(0);
    std::vector<TWinControl*> list;
    form->GetTabOrderList(list);
    std::vector<std::string> names;
    for (TWinControl* c : list) names.push_back(c->GetName());
    EXPECT_EQ(names, (std::vector<std::string>{"E2", "E1", "P", "P1", "P2"}));
    form->Show();
    EXPECT_EQ(FocusName(), "E2");
}

TEST_F(ControlsOnAForm, ExitRunsUpToTheCommonParentBeforeEnterRunsDown)
{
    form->Show();
    p1->SetFocus();
    events.clear();
    int changes = 0;
    Screen->OnActiveControlChange = TNotifyEvent([&](TObject*) { ++changes; });
    e2->SetFocus();
    EXPECT_EQ(events, (std::vector<std::string>{"exit P1", "exit P", "enter E2"}));
    EXPECT_EQ(changes, 1);
    events.clear();
    p2->SetFocus();
    EXPECT_EQ(events, (std::vector<std::string>{"exit E2", "enter P", "enter P2"}));
}

TEST_F(ControlsOnAForm, AControlCanTakeTheFocusBackWhileItIsLeft)
{
    form->Show();
    e2->SetFocus();
    e2->OnExit = TNotifyEvent([this](TObject*) {
        Note("exit E2");
        e2->SetFocus();
    });
    events.clear();
    PressKey(VK_TAB);   // towards E1
    EXPECT_EQ(FocusName(), "E2");
    EXPECT_TRUE(e2->Focused());
    EXPECT_EQ(std::count(events.begin(), events.end(), "enter E1"), 0);
    EXPECT_EQ(events.front(), "exit E2");
}

TEST_F(ControlsOnAForm, KeyPreviewLetsTheFormSeeKeysFirstAndSwallowThem)
{
    form->SetKeyPreview(true);
    form->OnKeyDown = TKeyEvent([](TObject*, Word& key, TShiftState) {
        Note("form " + std::to_string(key));
        if (key == VK_F2) key = 0;   // swallowed
    });
    e1->OnKeyDown = TKeyEvent([](TObject*, Word& key, TShiftState) { Note("E1 " + std::to_string(key)); });
    e1->OnKeyPress = TKeyPressEvent([](TObject*, char& key) { Note(std::string("E1 char ") + key); });
    form->Show();
    e1->SetFocus();
    events.clear();
    PressKey(VK_F2);
    PressKey(VK_F3);
    TypeText("x");
    EXPECT_EQ(events, (std::vector<std::string>{"form 113", "form 114", "E1 114", "form 88", "E1 88", "E1 char x"}));
}

TEST_F(ControlsOnAForm, MouseEnterAndLeaveFollowTheMouseAcrossNestedControls)
{
    TMark* mark = Add<TMark>(panel, "M", Bounds(100, 10, 50, 50));
    for (TControl* c : {static_cast<TControl*>(form), static_cast<TControl*>(panel), static_cast<TControl*>(mark)}) {
        c->OnMouseEnter = TNotifyEvent([c](TObject*) { Note("enter " + c->GetName()); });
        c->OnMouseLeave = TNotifyEvent([c](TObject*) { Note("leave " + c->GetName()); });
    }
    form->Show();
    MoveTo(form, {300, 200});
    events.clear();
    MoveTo(panel, {50, 80});
    MoveTo(mark, {5, 5});
    MoveTo(panel, {50, 80});
    std::vector<std::string> own;
    for (const std::string& e : events)
        if (e.find("hears") == std::string::npos) own.push_back(e);
    EXPECT_EQ(own, (std::vector<std::string>{"leave Form", "enter P", "leave P", "enter M", "leave M", "enter P"}));
    // The container hears about its windowless child coming and going.
    EXPECT_NE(std::find(events.begin(), events.end(), "P hears enter of M"), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), "P hears leave of M"), events.end());
}

TEST_F(ControlsOnAForm, APressedControlKeepsTheMouseUntilRelease)
{
    TMark* mark = Add<TMark>(form, "M", Bounds(250, 10, 40, 40));
    int clicks = 0;
    mark->OnClick = TNotifyEvent([&](TObject*) { ++clicks; });
    mark->OnMouseMove = TMouseMoveEvent([](TObject*, TShiftState, Integer x, Integer y) {
        Note("move " + std::to_string(x) + "," + std::to_string(y));
    });
    mark->OnMouseUp = TMouseEvent([](TObject*, TMouseButton, TShiftState, Integer x, Integer y) {
        Note("up " + std::to_string(x) + "," + std::to_string(y));
    });
    form->Show();
    TPoint inside = ScreenPoint(mark, {10, 10});
    MouseDown(inside);
    events.clear();
    MoveMouse({inside.X + 200, inside.Y + 300});   // far outside the form
    MouseUp({inside.X + 200, inside.Y + 300});
    EXPECT_EQ(events, (std::vector<std::string>{"move 210,310", "up 210,310"}));
    EXPECT_EQ(clicks, 0);   // released outside: no click
    Click(mark);
    EXPECT_EQ(clicks, 1);
    // The control under the mouse chooses the cursor.
    mark->SetCursor(crHandPoint);
    MoveTo(mark, {3, 3});
    EXPECT_EQ(GetCursor(), Screen->GetCursors(crHandPoint));
    MoveTo(form, {5, 5});
    EXPECT_EQ(GetCursor(), Screen->GetCursors(crArrow));
}

// A press that opens a modal dialog is over once the dialog takes the mouse: the
// later release of that press clicks nothing, on a windowless control as on a window.
TEST_F(ControlsOnAForm, APressThatOpensADialogEndsWithoutAClick)
{
    TMark* mark = Add<TMark>(form, "M", Bounds(250, 10, 40, 40));
    form->Show();
    for (TControl* pressed : std::vector<TControl*>{mark, e1}) {
        SCOPED_TRACE(pressed->GetName());
        int clicks = 0;
        std::vector<TPoint> ups;
        pressed->OnClick = TNotifyEvent([&](TObject*) { ++clicks; });
        pressed->OnMouseDown = TMouseEvent([](TObject*, TMouseButton, TShiftState, Integer, Integer) {
            Application->MessageBox("Cerrar la venta?", "提示信息", MB_OKCANCEL);
        });
        pressed->OnMouseUp = TMouseEvent([&](TObject*, TMouseButton, TShiftState, Integer x, Integer y) {
            ups.push_back({x, y});
        });
        AnswerNextDialog(mrOk);
        TPoint at = ScreenPoint(pressed);
        MouseDown(at);
        MouseUp(at);
        EXPECT_EQ(clicks, 0);
        ASSERT_FALSE(ups.empty());
        EXPECT_EQ(ups.front(), TPoint(-1, -1));   // the press ended where nothing is
        EXPECT_EQ(GetCaptureControl(), nullptr);
        pressed->OnMouseDown = TMouseEvent();
        Click(pressed);
        EXPECT_EQ(clicks, 1);
    }
}

// A control linked to an action shows the action's caption, enabled state and hint for
// as long as it still shows the action's values, runs the action when clicked (unless it
// keeps a handler of its own), and follows the action's OnUpdate when the program idles.
TEST_F(ControlsOnAForm, AControlFollowsItsActionAndRunsItWhenClicked)
{
    auto* list = new TActionList(form);
    auto* pay = new TAction(form);
    pay->SetActionList(list);
    pay->SetCaption("Cobrar");
    pay->SetHint("Cobrar la venta|F12");
    std::vector<std::string> ran;
    pay->OnExecute = TNotifyEvent([&](TObject* sender) {
        ran.push_back(static_cast<TBasicAction*>(sender)->GetActionComponent()->GetName());
    });
    TMark* mark = Add<TMark>(form, "M", Bounds(250, 10, 40, 40));
    e1->SetAction(pay);
    mark->SetAction(pay);
    form->Show();
    EXPECT_EQ(e1->GetCaption(), "Cobrar");
    EXPECT_EQ(mark->GetHint(), "Cobrar la venta|F12");
    Click(e1);
    Click(mark);
    EXPECT_EQ(ran, (std::vector<std::string>{"E1", "M"}));
    EXPECT_EQ(pay->GetActionComponent(), nullptr);

    mark->SetCaption("Pagar");   // no longer the action's caption: it stays
    pay->SetCaption("Cobrar (F12)");
    EXPECT_EQ(e1->GetCaption(), "Cobrar (F12)");
    EXPECT_EQ(mark->GetCaption(), "Pagar");

    bool open = false;
    pay->OnUpdate = TNotifyEvent([&](TObject*) { pay->SetEnabled(open); });
    RunUntilIdle();
    EXPECT_FALSE(e1->GetEnabled());
    EXPECT_FALSE(mark->GetEnabled());
    EXPECT_FALSE(pay->Execute());   // a disabled action runs nothing
    open = true;
    RunUntilIdle();
    EXPECT_TRUE(e1->GetEnabled());
    EXPECT_TRUE(mark->GetEnabled());

    int own = 0;
    mark->OnClick = TNotifyEvent([&](TObject*) { ++own; });
    Click(mark, {5, 5});   // away from the last click: not a double-click
    EXPECT_EQ(own, 1);
    // The action list sees its actions before the action's own handler.
    list->OnExecute = TActionEvent([&](TBasicAction* a, bool& handled) { handled = a == pay; });
    Click(e1);
    EXPECT_EQ(ran.size(), 2u);

    delete pay;   // the controls let go of it
    EXPECT_EQ(e1->GetAction(), nullptr);
    Click(e1);
    EXPECT_EQ(list->GetActionCount(), 0);
}

// A control that shows the application's hints takes the hint action.
class THintBar : public TCustomControl {
    TALO_CLASS(THintBar, TCustomControl)
public:
    explicit THintBar(TComponent* owner) : TCustomControl(owner) {}
    String Shown;
    bool ExecuteAction(TBasicAction* Action) override
    {
        if (auto* hint = dynamic_cast<THintAction*>(Action)) {
            Shown = hint->GetHint();
            return true;
        }
        return TCustomControl::ExecuteAction(Action);
    }
};

// Actions of a group are checked one at a time; an action that no handler runs goes to
// the controls of the active form, those inside its panels too, as the application's
// hint does.
TEST_F(ControlsOnAForm, GroupedActionsCheckOneAtATimeAndUnhandledOnesReachTheFormsControls)
{
    auto* list = new TActionList(form);
    auto* cash = new TAction(form);
    auto* card = new TAction(form);
    for (TAction* a : {cash, card}) {
        a->SetActionList(list);
        a->SetGroupIndex(1);
        a->SetAutoCheck(true);
        a->OnExecute = TNotifyEvent([](TObject*) {});
    }
    cash->SetChecked(true);
    EXPECT_TRUE(card->Execute());
    EXPECT_TRUE(card->GetChecked());
    EXPECT_FALSE(cash->GetChecked());
    card->Execute();   // checked in its group it stays so
    EXPECT_TRUE(card->GetChecked());

    auto* bar = Add<THintBar>(panel, "Bar", Bounds(10, 70, 180, 20));
    form->Show();
    e1->SetFocus();
    Application->SetHint("Cobrar la venta");
    EXPECT_EQ(bar->Shown, "Cobrar la venta");
    // The application's handler comes before the form's controls.
    Application->OnActionExecute = TEvent<void(TBasicAction*, bool&)>([](TBasicAction*, bool& handled) { handled = true; });
    Application->SetHint("F12");
    EXPECT_EQ(bar->Shown, "Cobrar la venta");
    Application->OnActionExecute = nullptr;
}

TEST_F(ControlsOnAForm, PaintingIntoAGivenDcDrawsWindowlessChildrenToo)
{
    panel->SetColor(clBlue);
    TMark* mark = Add<TMark>(panel, "M", Bounds(20, 30, 10, 5));
    form->Show();
    RunUntilIdle();
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bm = CreateCompatibleBitmap(screen, 200, 100);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(mem, bm);
    panel->Perform(WM_PAINT, reinterpret_cast<WPARAM>(mem), 0);
    Picture pic = Snapshot(mem);
    EXPECT_EQ(pic.At(5, 5), 0x0000FFu);     // the panel's own painting
    EXPECT_EQ(pic.At(22, 32), 0xFF0000u);   // its windowless child
    // WM_PRINTCLIENT draws the same into a given DC.
    RECT area = Rect(0, 0, 200, 100);
    FillRect(mem, &area, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SendMessage(panel->GetHandle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(mem), 4 /* PRF_CLIENT */);
    EXPECT_EQ(Snapshot(mem).px, pic.px);
    // PaintTo pictures the form with its windowed children at their places.
    HBITMAP whole = CreateCompatibleBitmap(mem, 400, 300);
    SelectObject(mem, whole);
    form->PaintTo(mem, 0, 0);
    Picture all = Snapshot(mem);
    TPoint inForm = mark->ClientToScreen({1, 1});
    POINT formOrigin = {form->GetLeft(), form->GetTop()};
    EXPECT_EQ(all.At(inForm.X - formOrigin.X, inForm.Y - formOrigin.Y), 0xFF0000u);
    SelectObject(mem, old);
    DeleteObject(bm);
    DeleteObject(whole);
    DeleteDC(mem);
}

// A control that paints nothing of its own.
class TClear : public TCustomControl {
    TALO_CLASS(TClear, TCustomControl)
public:
    explicit TClear(TComponent* owner) : TCustomControl(owner) {}
};

TEST_F(ControlsOnAForm, ParentBackgroundShowsWhatTheParentPaintsBehindAControl)
{
    form->OnPaint = TNotifyEvent([this](TObject*) {
        form->GetCanvas()->GetBrush()->SetColor(clRed);
        form->GetCanvas()->FillRect(Rect(0, 200, 400, 210));
    });
    TClear* plain = Add<TClear>(form, "Plain", Bounds(100, 190, 20, 30));
    TClear* seeThrough = Add<TClear>(form, "See", Bounds(200, 190, 20, 30));
    seeThrough->SetParentBackground(true);
    TClear* buffered = Add<TClear>(form, "Buf", Bounds(300, 190, 20, 30));
    buffered->SetParentBackground(true);
    buffered->SetDoubleBuffered(true);
    form->Show();
    EXPECT_NE(Snapshot(plain).At(5, 15), 0xFF0000u);
    EXPECT_EQ(Snapshot(seeThrough).At(5, 15), 0xFF0000u);
    EXPECT_NE(Snapshot(seeThrough).At(5, 5), 0xFF0000u);
    EXPECT_EQ(Snapshot(buffered).px, Snapshot(seeThrough).px);
}

TEST_F(ControlsOnAForm, AlignedControlsShareTheClientAreaAndAnchorsFollowResizes)
{
    TForm* f = new TForm(Application);
    f->SetClientWidth(300);
    f->SetClientHeight(200);
    auto* top = Add<TBox>(f, "Top", Bounds(0, 0, 10, 30));
    auto* bottom = Add<TBox>(f, "Bottom", Bounds(0, 0, 10, 20));
    auto* left = Add<TBox>(f, "Left", Bounds(0, 0, 50, 10));
    auto* client = Add<TBox>(f, "Client", Bounds(0, 0, 10, 10));
    auto* corner = Add<TBox>(f, "Corner", Bounds(260, 170, 30, 20));
    corner->SetAnchors({akRight, akBottom});
    top->SetAlign(alTop);
    bottom->SetAlign(alBottom);
    left->SetAlign(alLeft);
    client->SetAlign(alClient);
    f->Show();
    EXPECT_EQ(f->GetClientWidth(), 300);
    EXPECT_EQ(top->GetBoundsRect(), Rect(0, 0, 300, 30));
    EXPECT_EQ(bottom->GetBoundsRect(), Rect(0, 180, 300, 200));
    EXPECT_EQ(left->GetBoundsRect(), Rect(0, 30, 50, 180));
    EXPECT_EQ(client->GetBoundsRect(), Rect(50, 30, 300, 180));
    f->SetClientWidth(400);
    f->SetClientHeight(250);
    EXPECT_EQ(client->GetBoundsRect(), Rect(50, 30, 400, 230));
    EXPECT_EQ(corner->GetBoundsRect(), Rect(360, 220, 390, 240));
}

// Places and sizes asked far beyond any screen (a damaged setting or stream) are held:
// a child control's or window's to the child reach, a form's place to the window
// system's 16-bit range and its size to twice the screen's, a size never below 0;
// aligned neighbours and painting then work on them without overflow.
TEST_F(ControlsOnAForm, PlacesAndSizesBeyondReachAreHeld)
{
    const Integer far = plat::MaxChildReach, place = plat::MaxWindowReach;
    const Integer wide = 2 * Screen->GetWidth(), high = 2 * Screen->GetHeight();
    const struct {
        TRect asked;   // left, top, width, height
        TRect child, window;
    } cases[] = {
        {{INT32_MAX, INT32_MIN, INT32_MAX, INT32_MAX}, {far, -far - 1, far, far}, {place, -place - 1, wide, high}},
        {{INT32_MIN, INT32_MAX, INT32_MIN, -1}, {-far - 1, far, 0, 0}, {-place - 1, place, 0, 0}},
        {{-1, 0, 0, 1}, {-1, 0, 0, 1}, {-1, 0, 0, 1}},
        {{10, 20, 300, 200}, {10, 20, 300, 200}, {10, 20, 300, 200}},
    };
    auto* f = new TForm(Application);
    f->SetBounds(0, 0, 300, 200);
    auto* bottom = Add<TBox>(f, "Bottom", Bounds(0, 0, 10, 20));
    bottom->SetAlign(alBottom);
    auto* right = Add<TMark>(f, "Right", Bounds(0, 0, 20, 10));
    right->SetAlign(alRight);
    f->Show();
    auto bounds = [](TControl* c) { return TRect(c->GetLeft(), c->GetTop(), c->GetWidth(), c->GetHeight()); };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.asked.Left) + "," + std::to_string(c.asked.Top) + " " +
                     std::to_string(c.asked.Right) + "x" + std::to_string(c.asked.Bottom));
        auto* box = Add<TBox>(f, "Box", Bounds(0, 0, 10, 10));
        auto* mark = Add<TMark>(f, "Mark", Bounds(0, 0, 10, 10));
        auto* window = new TForm(Application);
        window->Show();
        for (TControl* control : {static_cast<TControl*>(box), static_cast<TControl*>(mark),
                                  static_cast<TControl*>(window)}) {
            control->SetBounds(c.asked.Left, c.asked.Top, c.asked.Right, c.asked.Bottom);
            EXPECT_EQ(bounds(control), control == window ? c.window : c.child) << control->ClassName();
        }
        // Neighbours aligned beside one as tall as can be are laid out and drawn.
        bottom->SetHeight(c.asked.Bottom);
        right->SetWidth(c.asked.Right);
        RunUntilIdle();
        Snapshot(f);
        delete window;
        delete mark;
        delete box;
        bottom->SetHeight(20);
        right->SetWidth(20);
    }
    delete f;
}

TEST_F(ControlsOnAForm, ParentPropertiesFlowDownUntilAChildSetsItsOwn)
{
    form->GetFont()->SetSize(14);
    EXPECT_EQ(p1->GetFont()->GetSize(), 14);
    p1->GetFont()->SetSize(9);
    EXPECT_FALSE(p1->GetParentFont());
    form->GetFont()->SetSize(20);
    EXPECT_EQ(p2->GetFont()->GetSize(), 20);
    EXPECT_EQ(p1->GetFont()->GetSize(), 9);

    panel->SetColor(clYellow);
    EXPECT_EQ(p1->GetColor(), clYellow);
    p2->SetColor(clLime);
    panel->SetColor(clAqua);
    EXPECT_EQ(p1->GetColor(), clAqua);
    EXPECT_EQ(p2->GetColor(), clLime);
}

// A control that follows its parent is written without the parent's value: read back before
// it has its parent (as a form reads its controls), it follows the parent again once placed.
TEST_F(ControlsOnAForm, AControlReadBackStillFollowsItsParent)
{
    struct Case {
        const char* what;
        std::function<void(TControl*)> setParent;
        std::function<bool(TControl*)> follows;
    };
    const Case cases[] = {
        {"direction",
         [](TControl* p) {
             p->SetBiDiMode(bdRightToLeft);
             p->SetParentBiDiMode(false);
         },
         [](TControl* c) { return c->GetParentBiDiMode(); }},
        {"colour", [](TControl* p) { p->SetColor(clYellow); }, [](TControl* c) { return c->GetParentColor(); }},
        {"font", [](TControl* p) { p->GetFont()->SetSize(15); }, [](TControl* c) { return c->GetParentFont(); }},
        {"hints", [](TControl* p) { p->SetShowHint(true); }, [](TControl* c) { return c->GetParentShowHint(); }},
        {"3-D look", [](TControl* p) { p->SetCtl3D(false); }, [](TControl* c) { return c->GetParentCtl3D(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* parent = Add<TBox>(form, "", Bounds(220, 40, 100, 100));
        c.setParent(parent);
        auto* written = Add<TBox>(parent, "", Bounds(0, 0, 10, 10));
        ASSERT_TRUE(c.follows(written));
        TMemoryStream stream;
        WriteComponent(&stream, written);
        stream.SetPosition(0);
        auto* read = new TBox(form);
        ReadComponent(&stream, read);
        read->SetParent(parent);
        EXPECT_TRUE(c.follows(read));
        delete parent;
    }
}

TEST_F(ControlsOnAForm, VisibilityEnablingAndRecreationReachTheWindow)
{
    form->Show();
    HWND old = p1->GetHandle();
    p1->SetText("Cash");
    p1->SetVisible(false);
    EXPECT_FALSE(IsWindowVisible(old));
    panel->SetEnabled(false);
    EXPECT_FALSE(IsWindowEnabled(panel->GetHandle()));
    EXPECT_FALSE(p2->CanFocus());   // a disabled container's children cannot take the focus
    panel->SetEnabled(true);
    p1->SetVisible(true);
    p1->SetFocus();
    p1->RecreateWnd();
    EXPECT_NE(p1->GetHandle(), old);
    EXPECT_FALSE(IsWindow(old));
    EXPECT_EQ(p1->GetText(), "Cash");
    EXPECT_EQ(p1->GetBoundsRect(), Bounds(10, 10, 80, 20));
    EXPECT_TRUE(p1->Focused());
    EXPECT_TRUE(IsWindowVisible(p1->GetHandle()));
}

// A container whose window is made again gives the focus back to whichever control inside
// it had it; the focus elsewhere stays where it is. (A control that had the focus itself
// gets it back: VisibilityEnablingAndRecreationReachTheWindow.)
TEST_F(ControlsOnAForm, RecreatingAContainerKeepsTheFocusWhereItWas)
{
    struct Case {
        TWinControl* focused;
        const char* after;
    } cases[] = {{p2, "P2"}, {e1, "E1"}};
    form->Show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after);
        c.focused->SetFocus();
        panel->RecreateWnd();
        EXPECT_EQ(GetFocus(), c.focused->GetHandle());
        EXPECT_EQ(FocusName(), c.after);
        // Focusing the control that has it again changes nothing.
        c.focused->SetFocus();
        EXPECT_EQ(GetFocus(), c.focused->GetHandle());
    }
}

TEST_F(ControlsOnAForm, TextCopiedIntoASmallBufferKeepsWholeCharacters)
{
    form->Show();
    TMark* mark = Add<TMark>(form, "M", Bounds(200, 10, 40, 40));
    // A windowless control keeps its own text; a windowed one hands it to its window.
    for (TControl* c : std::vector<TControl*>{mark, p1}) {
        c->SetText("a找零");
        char buf[5];
        EXPECT_EQ(c->GetTextBuf(buf, 5), 3) << c->GetName();
        EXPECT_STREQ(buf, "a找") << c->GetName();
        EXPECT_EQ(c->GetTextBuf(buf, 3), 1) << c->GetName();   // room for "a" and half a character
        EXPECT_STREQ(buf, "a") << c->GetName();
    }
}

TEST_F(ControlsOnAForm, DraggingAControlAsksTargetsAndDropsOnTheOneThatAccepts)
{
    TMark* source = Add<TMark>(form, "Src", Bounds(250, 10, 30, 30));
    source->SetDragMode(dmAutomatic);
    e2->OnDragOver = TDragOverEvent([](TObject*, TObject* src, Integer x, Integer y, TDragState st, bool& accept) {
        accept = src && static_cast<TControl*>(src)->GetName() == "Src";
        Note("over " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(st));
    });
    e2->OnDragDrop = TDragDropEvent([](TObject*, TObject* src, Integer x, Integer y) {
        Note("drop " + static_cast<TControl*>(src)->GetName() + " " + std::to_string(x) + "," + std::to_string(y));
    });
    source->OnEndDrag = TEndDragEvent([](TObject*, TObject* target, Integer, Integer) {
        Note(std::string("end ") + (target ? static_cast<TControl*>(target)->GetName() : "nil"));
    });
    form->Show();
    events.clear();
    DragMouse(ScreenPoint(source), ScreenPoint(e2, {5, 6}), 3);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "over 5,6 0");   // entered at the final position
    EXPECT_EQ(events[events.size() - 2], "drop Src 5,6");
    EXPECT_EQ(events.back(), "end E2");
    EXPECT_FALSE(source->Dragging());

    // Dropped where nobody accepts: the drag ends without a target.
    events.clear();
    DragMouse(ScreenPoint(source), ScreenPoint(e1), 3);
    EXPECT_EQ(events, (std::vector<std::string>{"end nil"}));
    // Too small a move is a click, not a drag.
    events.clear();
    int clicks = 0;
    source->SetDragMode(dmManual);
    source->OnMouseDown = TMouseEvent([&](TObject*, TMouseButton, TShiftState, Integer, Integer) { source->BeginDrag(false); });
    source->OnClick = TNotifyEvent([&](TObject*) { ++clicks; });
    DragMouse(ScreenPoint(source), ScreenPoint(source, {17, 16}), 1);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(clicks, 1);
}

TEST_F(ControlsOnAForm, TheWheelGoesToTheFocusedControlAndUpToItsParents)
{
    form->Show();
    p1->SetFocus();
    std::vector<Integer> deltas;
    panel->OnMouseWheel = TMouseWheelEvent([&](TObject*, TShiftState, Integer delta, TPoint, bool& handled) {
        deltas.push_back(delta);
        handled = true;
    });
    Wheel(e1, -WHEEL_DELTA);   // over E1, but P1 has the focus: P1 passes it on to P
    EXPECT_EQ(deltas, (std::vector<Integer>{-120}));
}

TEST_F(ControlsOnAForm, AWindowlessControlsCanvasDrawsAtItsPlaceInTheParent)
{
    TMark* mark = Add<TMark>(panel, "M", Bounds(120, 40, 10, 10));
    mark->Fill = clWhite;
    form->Show();
    RunUntilIdle();
    mark->GetCanvas()->GetBrush()->SetColor(clGreen);
    mark->GetCanvas()->FillRect(Rect(0, 0, 4, 4));
    mark->GetCanvas()->FillRect(Rect(8, 8, 20, 20));   // clipped to the control
    FreeDeviceContexts();
    Picture p = Snapshot(panel);
    EXPECT_EQ(p.At(121, 41), 0x008000u);
    EXPECT_EQ(p.At(125, 45), 0xFFFFFFu);
    EXPECT_EQ(p.At(129, 49), 0x008000u);
    EXPECT_NE(p.At(131, 51), 0x008000u);
}

// A bevel takes the width of its cuts on the chosen sides, outside the border width,
// once its kind is not bkNone; it is drawn there (a lowered outer cut dark at the top
// left, a raised inner cut light), a blank cut in the control's colour.
TEST_F(ControlsOnAForm, ABevelTakesItsSidesOutsideTheBorderWidth)
{
    TBox* box = Add<TBox>(form, "B", Bounds(220, 10, 100, 60));
    box->SetColor(clRed);
    const TBevelEdges all{beLeft, beTop, beRight, beBottom};
    struct Case {
        TBevelKind kind;
        TBevelCut inner, outer;
        Integer width;
        TBevelEdges edges;
        Integer border;
        TRect client;
    };
    const Case cases[] = {
        {bkNone, bvRaised, bvLowered, 1, all, 0, Rect(0, 0, 100, 60)},
        {bkTile, bvRaised, bvLowered, 1, all, 0, Rect(0, 0, 96, 56)},
        {bkFlat, bvNone, bvLowered, 2, {beLeft, beTop}, 0, Rect(0, 0, 98, 58)},
        {bkSoft, bvSpace, bvRaised, 1, {beBottom}, 3, Rect(0, 0, 94, 52)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Integer(&c - cases));
        box->SetBevelKind(c.kind);
        box->SetBevelInner(c.inner);
        box->SetBevelOuter(c.outer);
        box->SetBevelWidth(c.width);
        box->SetBevelEdges(c.edges);
        box->SetBorderWidth(c.border);
        form->Show();
        RunUntilIdle();
        EXPECT_EQ(box->GetClientRect(), c.client);
    }
    // The tiled bevel of one-pixel cuts: dark, light, then the client.
    box->SetBorderWidth(0);
    box->SetBevelKind(bkTile);
    box->SetBevelInner(bvRaised);
    box->SetBevelOuter(bvLowered);
    box->SetBevelWidth(1);
    box->SetBevelEdges(all);
    RunUntilIdle();
    const Picture p = Snapshot(box);
    EXPECT_EQ(p.ColorAt(0, 30), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(p.ColorAt(1, 30), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(p.ColorAt(2, 30), COLORREF(clRed));
    // A window made later has the same client area.
    TBox* later = Add<TBox>(form, "L", Bounds(220, 80, 100, 60));
    later->SetBevelKind(bkTile);
    EXPECT_EQ(later->GetClientRect(), Rect(0, 0, 96, 56));
}

TEST_F(ControlsOnAForm, SizeRulesLimitWhatSetBoundsGets)
{
    e1->GetConstraints()->SetMinWidth(50);
    e1->GetConstraints()->SetMaxHeight(30);
    e1->SetBounds(0, 0, 20, 100);
    EXPECT_EQ(e1->GetBoundsRect(), Rect(0, 0, 50, 30));
    e1->OnCanResize = TCanResizeEvent([](TObject*, Integer& w, Integer&, bool& resize) { resize = w < 200; });
    e1->SetWidth(300);
    EXPECT_EQ(e1->GetWidth(), 50);
    // An auto-sized container wraps its children.
    panel->SetAutoSize(true);
    EXPECT_EQ(panel->GetWidth(), 90);
    EXPECT_EQ(panel->GetHeight(), 60);
    // Scaling scales positions and sizes of the children too.
    e2->ScaleBy(3, 2);
    EXPECT_EQ(e2->GetBoundsRect(), Rect(15, 240, 135, 270));
    // Custom alignment asks the container where each control goes.
    TBox* custom = Add<TBox>(form, "C", Bounds(0, 0, 10, 10));
    form->OnAlignPosition = TAlignPositionEvent([](TWinControl*, TControl*, Integer& l, Integer& t, Integer& w, Integer& h, TRect&) {
        l = 7;
        t = 8;
        w = 9;
        h = 10;
    });
    custom->SetAlign(alCustom);
    EXPECT_EQ(custom->GetBoundsRect(), Bounds(7, 8, 9, 10));
    // The container's order for custom-aligned controls may even add controls while the
    // pass looks at its children.
    TBox* second = Add<TBox>(form, "C2", Bounds(0, 0, 10, 10));
    std::vector<TBox*> added;
    form->OnAlignInsertBefore = TAlignInsertBeforeEvent([&](TWinControl*, TControl*, TControl*, bool& before) {
        if (added.empty())
            for (Integer i = 0; i < 40; ++i) added.push_back(Add<TBox>(form, "", Bounds(0, 0, 5, 5)));
        before = false;
    });
    second->SetAlign(alCustom);
    EXPECT_EQ(added.size(), 40u);
    EXPECT_EQ(second->GetBoundsRect(), Bounds(7, 8, 9, 10));
    form->OnAlignInsertBefore = nullptr;   // the list it fills goes with this test
}

TEST(UiTimer, RestartsCountingOnlyWhenIntervalOrStateChanges)
{
    PlatformScope platform;
    TTimer timer(nullptr);
    std::vector<UInt64> fired;
    timer.SetInterval(100);
    timer.OnTimer = TNotifyEvent([&](TObject*) { fired.push_back(platform.Clock().Ticks()); });
    Advance(250);
    EXPECT_EQ(fired, (std::vector<UInt64>{100, 200}));
    timer.SetInterval(100);   // same interval: the count goes on
    timer.SetEnabled(true);   // same state: the count goes on
    Advance(50);
    EXPECT_EQ(fired.back(), 300u);
    timer.SetInterval(40);    // t = 300: restarts from here
    Advance(100);
    EXPECT_EQ(fired, (std::vector<UInt64>{100, 200, 300, 340, 380}));
    timer.SetEnabled(false);
    Advance(100);
    EXPECT_EQ(fired.size(), 5u);
    timer.SetEnabled(true);   // t = 500
    Advance(40);
    EXPECT_EQ(fired.back(), 540u);
}

} // namespace

namespace {

// A window class with behaviour of its own for the mouse, and a control that subclasses
// it the way the standard controls subclass theirs.
std::vector<std::string>* gClassLog = nullptr;

LRESULT ProbeClassProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    const char* name = nullptr;
    switch (msg) {
    case WM_LBUTTONDOWN: name = "ldown"; break;
    case WM_LBUTTONUP: name = "lup"; break;
    case WM_LBUTTONDBLCLK: name = "ldbl"; break;
    case WM_RBUTTONDOWN: name = "rdown"; break;
    case WM_MBUTTONDOWN: name = "mdown"; break;
    case WM_MBUTTONUP: name = "mup"; break;
    case WM_MOUSEMOVE: name = "move"; break;
    default: break;
    }
    if (name && gClassLog) gClassLog->push_back(name);
    return DefWindowProc(h, msg, wp, lp);
}

class TProbeClassControl : public TWinControl {
    TALO_CLASS(TProbeClassControl, TWinControl)
public:
    explicit TProbeClassControl(TComponent* owner) : TWinControl(owner)
    {
        WNDCLASS wc;
        if (!GetClassInfo(HInstance, "UiProbeClass", &wc)) {
            wc = WNDCLASS{};
            wc.style = CS_DBLCLKS;
            wc.lpfnWndProc = ProbeClassProc;
            wc.lpszClassName = "UiProbeClass";
            RegisterClass(&wc);
        }
    }

protected:
    void CreateParams(TCreateParams& Params) override
    {
        TWinControl::CreateParams(Params);
        CreateSubClass(Params, "UiProbeClass");
    }
};

} // namespace

TEST_F(ControlsOnAForm, MouseMessagesReachTheSubclassedWindowClassOnceAndThenTheEvents)
{
    auto* probe = Add<TProbeClassControl>(form, "Probe", Bounds(250, 10, 60, 40));
    std::vector<std::string> classLog;
    gClassLog = &classLog;
    int clicks = 0;
    probe->OnClick = TNotifyEvent([&](TObject*) { ++clicks; });
    probe->OnMouseDown = TMouseEvent([&](TObject*, TMouseButton b, TShiftState, Integer, Integer) {
        classLog.push_back("event down " + std::to_string(int(b)));
    });
    form->Show();
    MoveTo(probe, {5, 5});
    classLog.clear();
    Click(probe, {10, 10});
    Click(probe, {10, 10}, mbRight);
    Click(probe, {10, 10}, mbMiddle);
    gClassLog = nullptr;
    classLog.erase(std::remove(classLog.begin(), classLog.end(), "move"), classLog.end());
    EXPECT_EQ(classLog, (std::vector<std::string>{"ldown", "event down 0", "lup", "rdown", "event down 1", "mdown",
                                                  "event down 2", "mup"}));
    EXPECT_EQ(clicks, 1);
}

TEST_F(ControlsOnAForm, AFreedChildLeavesItsParentAndOwner)
{
    form->Show();
    auto* child = Add<TBox>(panel, "Gone", Bounds(100, 10, 40, 20));
    TMark* mark = Add<TMark>(panel, "Mark", Bounds(100, 40, 40, 20));
    ASSERT_TRUE(child->HandleAllocated());
    Integer controls = panel->GetControlCount(), components = form->GetComponentCount();
    delete child;
    delete mark;
    EXPECT_EQ(panel->GetControlCount(), controls - 2);
    EXPECT_EQ(form->GetComponentCount(), components - 2);
    for (Integer i = 0; i < panel->GetControlCount(); ++i)
        EXPECT_NE(panel->GetControls(i)->GetName(), "Gone");
    {
        // A control on the stack, owned and parented by the form, goes first.
        TBox local(form);
        local.SetParent(form);
        local.HandleNeeded();
    }
    EXPECT_EQ(form->GetComponentCount(), components - 2);
    delete form;   // frees the rest without touching the freed controls
    form = nullptr;
}

TEST_F(ControlsOnAForm, ChildWindowsHaveIdsOfTheirOwnThatFindThem)
{
    form->Show();
    std::vector<Integer> ids;
    for (TWinControl* c : std::vector<TWinControl*>{e1, panel, e2}) {
        Integer id = GetDlgCtrlID(c->GetHandle());
        EXPECT_NE(id, 0);
        EXPECT_EQ(GetDlgItem(form->GetHandle(), id), c->GetHandle());
        ids.push_back(id);
    }
    EXPECT_EQ(GetDlgItem(panel->GetHandle(), GetDlgCtrlID(p2->GetHandle())), p2->GetHandle());
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end());
}

namespace {

// A control whose dock manager reports when it is made and freed.
class TDockSiteProbe : public TCustomControl {
public:
    explicit TDockSiteProbe(std::vector<std::string>& log) : TCustomControl(nullptr), log_(log) {}

protected:
    TObject* CreateDockManager() override
    {
        struct Manager : TObject {
            explicit Manager(std::vector<std::string>& log) : log(log) { log.push_back("made"); }
            ~Manager() override { log.push_back("freed"); }
            std::vector<std::string>& log;
        };
        return new Manager(log_);
    }

private:
    std::vector<std::string>& log_;
};

} // namespace

TEST(UiDocking, ADockSiteKeepsTheManagerItMadeWhileItUsesOne)
{
    std::vector<std::string> log;
    {
        TDockSiteProbe site(log);
        site.SetDockSite(true);
        EXPECT_EQ(site.GetDockManager(), nullptr);   // uses none yet
        site.SetUseDockManager(true);
        TObject* manager = site.GetDockManager();
        EXPECT_NE(manager, nullptr);
        site.SetDockSite(true);
        EXPECT_EQ(site.GetDockManager(), manager);   // one is enough
        site.SetDockSite(false);
        EXPECT_EQ(site.GetDockManager(), nullptr);
        site.SetDockSite(true);
        EXPECT_EQ(log, (std::vector<std::string>{"made", "freed", "made"}));
    }
    EXPECT_EQ(log.back(), "freed");   // goes with the control
}

TEST(UiCursors, NamesAndNumbersConvertBothWays)
{
    struct Case {
        TCursor cursor;
        const char* text;
    };
    for (const Case& c : {Case{crHourGlass, "crHourGlass"}, Case{crDefault, "crDefault"},
                          Case{crSizeAll, "crSizeAll"}, Case{5, "5"}, Case{-40, "-40"}}) {
        EXPECT_EQ(CursorToString(c.cursor), c.text);
        EXPECT_EQ(StringToCursor(c.text), c.cursor) << c.text;
    }
    LongInt cursor = 7;
    EXPECT_TRUE(IdentToCursor("CRHOURGLASS", cursor));
    EXPECT_EQ(cursor, crHourGlass);
    EXPECT_FALSE(IdentToCursor("crNothing", cursor));
    EXPECT_EQ(cursor, crHourGlass);
    String ident = "kept";
    EXPECT_FALSE(CursorToIdent(5, ident));
    EXPECT_EQ(ident, "kept");
    EXPECT_THROW(StringToCursor("crNothing"), EConvertError);
}

TEST(UiCursors, TheListOfNamesCoversEveryStandardCursor)
{
    std::vector<String> names;
    GetCursorValues([](const String& Name, void* Data) { static_cast<std::vector<String>*>(Data)->push_back(Name); },
                    &names);
    ASSERT_EQ(names.size(), 22u);
    EXPECT_EQ(names.front(), "crDefault");
    for (const String& name : names) {
        LongInt cursor = 1;
        EXPECT_TRUE(IdentToCursor(name, cursor)) << name;
    }
    EXPECT_EQ(plat::CursorTypeInfo()->Name, "TCursor");
    EXPECT_EQ(GetPropInfo(TControl::StaticClass(), "Cursor")->PropType, plat::CursorTypeInfo());
}

TEST(UiCursors, MovingTheWindowOriginShiftsWhatIsDrawn)
{
    HDC dc = CreateCompatibleDC(nullptr);
    SetWindowOrgEx(dc, 3, 4, nullptr);
    MoveWindowOrg(dc, 10, 20);
    POINT origin;
    GetWindowOrgEx(dc, &origin);
    EXPECT_EQ(origin, (TPoint{-7, -16}));
    DeleteDC(dc);
}

namespace {

// A control's own text, help topic, desktop font and scrolling of its contents.
TEST_F(ControlsOnAForm, WindowTextHelpContextDesktopFontAndScrolling)
{
    TMark* mark = Add<TMark>(form, "M", Bounds(20, 200, 30, 10));
    mark->SetText("shown");
    String text = "copied";
    mark->SetTextBuffer(text);
    text[0] = 'X';
    EXPECT_EQ(mark->GetTextBuffer(), "copied");
    EXPECT_EQ(mark->GetText(), "copied");

    e1->SetHelpContext(42);
    EXPECT_EQ(e1->GetHelpContext(), 42);

    e1->GetFont()->SetSize(20);
    e1->SetDesktopFont(true);
    EXPECT_TRUE(e1->GetDesktopFont());
    EXPECT_EQ(e1->GetFont()->GetHeight(), Screen->GetIconFont()->GetHeight());
    e1->GetFont()->SetSize(20);   // a font of its own ends it
    EXPECT_FALSE(e1->GetDesktopFont());

    form->Show();
    panel->ScrollBy(5, -3);
    EXPECT_EQ(p1->GetBoundsRect(), Bounds(15, 7, 80, 20));
    EXPECT_EQ(p2->GetBoundsRect(), Bounds(15, 37, 80, 20));
}

} // namespace
