// Forms and the application: modal loops and their results, closing, the error box for
// exceptions in handlers, message boxes and dialogs answered by the robot, hints, the
// scroll box, and the picture of a small form.
#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/devices/Printers.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/testing/PictureTest.h"
#include "platform/rtti/Filer.h"
#include "platform/rtti/ObjectText.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/testing/TestRobot.h"
#include "platform/ui/tests/FormProbes.h"
#include "platform/testmain/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace plat;
using namespace plat::test;

namespace {

// A button that sets its form's modal result when clicked.
class TResultButton : public TCustomControl {
    TALO_CLASS(TResultButton, TCustomControl)
public:
    explicit TResultButton(TComponent* owner) : TCustomControl(owner) { SetTabStop(true); }
    TModalResult Result = mrNone;
    void Click() override
    {
        if (Result != mrNone) GetParentForm(this)->SetModalResult(Result);
        TCustomControl::Click();
    }

protected:
    void Paint() override
    {
        RECT r = GetClientRect();
        DrawFrameControl(GetCanvas()->GetHandle(), &r, DFC_BUTTON, DFCS_BUTTONPUSH);
    }
};

TResultButton* AddButton(TForm* form, TModalResult result, TRect r)
{
    auto* b = new TResultButton(form);
    b->Result = result;
    b->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    b->SetParent(form);
    return b;
}

// A form that counts the ends of the move and size gestures made on it.
class TGestureForm : public TForm {
public:
    using TForm::TForm;
    Integer Gestures = 0;
    void Dispatch(TMessage& Message) override
    {
        if (Message.Msg == WM_EXITSIZEMOVE) ++Gestures;
        TForm::Dispatch(Message);
    }
};

TEST(UiModal, ShowModalReturnsTheResultOfTheButtonAndNestsDialogs)
{
    PlatformScope platform;
    auto* outer = new TForm(Application);
    outer->SetBounds(50, 50, 300, 200);
    TResultButton* open = AddButton(outer, mrNone, Bounds(10, 10, 80, 25));
    AddButton(outer, mrOk, Bounds(100, 10, 80, 25));
    auto* inner = new TForm(Application);
    inner->SetBounds(80, 80, 200, 100);
    AddButton(inner, mrYes, Bounds(10, 10, 80, 25));
    Integer innerResult = -1;
    bool outerDisabledMeanwhile = false;
    open->OnClick = TNotifyEvent([&](TObject*) {
        innerResult = inner->ShowModal();
    });
    AnswerNextDialog([&](TCustomForm* f) { Click(static_cast<TForm*>(f)->GetControls(0)); });   // opens the inner
    AnswerNextDialog([&](TCustomForm* f) {
        outerDisabledMeanwhile = !IsWindowEnabled(outer->GetHandle());
        Click(f->GetControls(0));   // Yes
    });
    AnswerNextDialog([&](TCustomForm* f) { Click(f->GetControls(1)); });   // OK
    EXPECT_EQ(outer->ShowModal(), mrOk);
    EXPECT_EQ(innerResult, mrYes);
    EXPECT_TRUE(outerDisabledMeanwhile);
    EXPECT_FALSE(outer->GetVisible());
    EXPECT_EQ(PendingAnswers(), 0);
}

// A modal form the desktop minimised on its own (a login shown before any main form, or
// a dialog over the main form) is the program minimised, and Restore brings it back active.
TEST(UiModal, AModalFormTheDesktopMinimisedIsRestored)
{
    for (const bool withMain : {false, true}) {
        SCOPED_TRACE(withMain ? "over the main form" : "before any main form");
        PlatformScope platform;
        if (withMain) {
            TForm* main = nullptr;
            Application->CreateForm(main);
            main->SetBounds(50, 50, 400, 300);
            main->Show();
        }
        auto* dialog = new TForm(Application);
        dialog->SetBounds(100, 100, 200, 100);
        bool checked = false;
        AnswerNextDialog([&](TCustomForm* f) {
            EXPECT_FALSE(Application->GetMinimized());
            ShowWindow(f->GetHandle(), SW_SHOWMINNOACTIVE);
            EXPECT_TRUE(Application->GetMinimized());
            Application->Restore();
            EXPECT_FALSE(IsIconic(f->GetHandle()));
            EXPECT_EQ(GetActiveWindow(), f->GetHandle());
            EXPECT_FALSE(Application->GetMinimized());
            checked = true;
            f->SetModalResult(mrOk);
        });
        dialog->ShowModal();
        EXPECT_TRUE(checked);
    }
}

// Minimizing the application takes every form off the screen, a modal dialog over the
// main form too, and the activation leaves the program; Restore brings them back with the
// dialog active. The main form alone minimized (by the desktop) counts as minimized too.
TEST(UiModal, MinimizingTheApplicationTakesEveryFormOffTheScreenAndRestoreBringsThemBack)
{
    PlatformScope platform;
    TForm* main = nullptr;
    Application->CreateForm(main);
    main->SetBounds(50, 50, 400, 300);
    main->Show();
    auto* tool = new TForm(Application);
    tool->SetBounds(500, 50, 100, 100);
    tool->Show();
    auto* dialog = new TForm(Application);
    dialog->SetBounds(100, 100, 200, 100);
    bool checked = false;
    AnswerNextDialog([&](TCustomForm* f) {
        const HWND forms[] = {main->GetHandle(), tool->GetHandle(), dialog->GetHandle()};
        EXPECT_EQ(GetActiveWindow(), dialog->GetHandle());
        Application->Minimize();
        for (HWND h : forms) EXPECT_TRUE(IsIconic(h));
        EXPECT_EQ(GetActiveWindow(), nullptr);
        EXPECT_TRUE(Application->GetMinimized());
        Application->Restore();
        for (HWND h : forms) EXPECT_FALSE(IsIconic(h));
        EXPECT_EQ(GetActiveWindow(), dialog->GetHandle());
        EXPECT_FALSE(Application->GetMinimized());
        ShowWindow(main->GetHandle(), SW_SHOWMINNOACTIVE);
        EXPECT_TRUE(Application->GetMinimized());
        Application->Restore();
        EXPECT_FALSE(IsIconic(main->GetHandle()));
        checked = true;
        f->SetModalResult(mrOk);
    });
    dialog->ShowModal();
    EXPECT_TRUE(checked);
}

TEST(UiForms, ShowActivateDeactivateAndHideComeInOrder)
{
    PlatformScope platform;
    std::vector<std::string> events;
    auto make = [&](const std::string& name) {
        auto* f = new TForm(Application);
        f->SetBounds(name == "A" ? 0 : 300, 0, 200, 100);
        f->OnShow = TNotifyEvent([&events, name](TObject*) { events.push_back("show " + name); });
        f->OnHide = TNotifyEvent([&events, name](TObject*) { events.push_back("hide " + name); });
        f->OnActivate = TNotifyEvent([&events, name](TObject*) { events.push_back("activate " + name); });
        f->OnDeactivate = TNotifyEvent([&events, name](TObject*) { events.push_back("deactivate " + name); });
        return f;
    };
    TForm* a = make("A");
    TForm* b = make("B");
    a->Show();
    b->Show();
    EXPECT_EQ(Screen->GetActiveForm(), b);
    ClickAt({100, 50});   // into A
    EXPECT_EQ(Screen->GetActiveForm(), a);
    b->Hide();
    EXPECT_EQ(events, (std::vector<std::string>{"show A", "activate A", "show B", "deactivate A", "activate B",
                                                "deactivate B", "activate A", "hide B"}));
}

// A form that notes the messages of showing and activation as they arrive.
class TShowLogForm : public TForm {
    TALO_CLASS(TShowLogForm, TForm)
public:
    explicit TShowLogForm(TComponent* owner) : TForm(owner) {}
    std::vector<std::string> Log;
    void WndProc(TMessage& m) override
    {
        static const std::pair<UINT, const char*> names[] = {
            {WM_SHOWWINDOW, "WM_SHOWWINDOW"}, {WM_WINDOWPOSCHANGING, "WM_WINDOWPOSCHANGING"},
            {WM_NCACTIVATE, "WM_NCACTIVATE"}, {WM_ACTIVATE, "WM_ACTIVATE"}, {WM_SETFOCUS, "WM_SETFOCUS"},
            {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"}, {WM_SIZE, "WM_SIZE"}, {WM_MOVE, "WM_MOVE"},
        };
        for (auto [msg, name] : names)
            if (m.Msg == msg) Log.push_back(name);
        TForm::WndProc(m);
    }
};

// The first show of a form comes in the order Windows gives: the form is shown, then
// activated with the focus in its first control, and only then told of its new place.
TEST(UiForms, TheFirstShowActivatesAndFocusesBeforeThePlaceChangeArrives)
{
    PlatformScope platform;
    auto* form = new TShowLogForm(Application);
    form->SetBounds(40, 40, 300, 200);
    TResultButton* button = AddButton(form, mrNone, Bounds(10, 10, 80, 25));
    form->OnShow = TNotifyEvent([form](TObject*) { form->Log.push_back("OnShow"); });
    form->OnActivate = TNotifyEvent([form](TObject*) { form->Log.push_back("OnActivate"); });
    button->OnEnter = TNotifyEvent([form](TObject*) { form->Log.push_back("OnEnter"); });
    form->HandleNeeded();
    form->Log.clear();
    form->Show();
    // (Show then brings the form to the front: one more change of place, in z-order.)
    EXPECT_EQ(form->Log, (std::vector<std::string>{"OnShow", "WM_SHOWWINDOW", "WM_WINDOWPOSCHANGING", "WM_NCACTIVATE",
                                                   "WM_ACTIVATE", "OnActivate", "OnEnter", "WM_WINDOWPOSCHANGED",
                                                   "WM_WINDOWPOSCHANGING", "WM_WINDOWPOSCHANGED"}));
}

TEST(UiModal, AModalLoopWithoutAnAnswerStopsWithTheDialogNamed)
{
    PlatformScope platform;
    try {
        MessageDlg("找零 3.50", mtInformation, {mbOK}, 0);
        FAIL() << "expected the loop to stall";
    } catch (const ELoopStalled& e) {
        EXPECT_NE(std::string(e.what()).find("找零 3.50"), std::string::npos) << e.what();
    }
}

TEST(UiModal, ClosingAsksOnCloseQueryThenActsOnTheCloseAction)
{
    PlatformScope platform;
    auto* form = new TForm(Application);
    bool allow = false;
    TCloseAction action = caHide;
    bool destroyed = false;
    form->OnCloseQuery = TCloseQueryEvent([&](TObject*, bool& canClose) { canClose = allow; });
    form->OnClose = TCloseEvent([&](TObject*, TCloseAction& a) { a = action; });
    form->OnDestroy = TNotifyEvent([&](TObject*) { destroyed = true; });
    form->Show();
    form->Close();
    EXPECT_TRUE(form->GetVisible());
    allow = true;
    action = caNone;
    form->Close();
    EXPECT_TRUE(form->GetVisible());
    action = caHide;
    form->Close();
    EXPECT_FALSE(form->GetVisible());
    form->Show();
    action = caFree;
    PostMessage(form->GetHandle(), WM_CLOSE, 0, 0);
    RunUntilIdle();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(Screen->GetFormCount(), 0);
}

TEST(UiApplication, RunEndsWhenTheMainFormClosesThroughItsCloseBox)
{
    PlatformScope platform;
    TForm* main = nullptr;
    Application->CreateForm(main);
    main->SetPosition(poScreenCenter);
    main->SetBounds(0, 0, 200, 100);
    main->SetText("销售");
    int idles = 0;
    Application->OnIdle = TIdleEvent([&](TObject*, bool&) {
        if (++idles == 1) {
            // The close box sits at the right end of the caption.
            RECT r;
            GetWindowRect(main->GetHandle(), &r);
            ClickAt({r.Right - 12, r.Top + 12});
        }
    });
    Application->Run();
    EXPECT_TRUE(Application->GetTerminated());
    EXPECT_EQ(Application->GetMainForm(), main);
    EXPECT_EQ(main->GetBoundsRect(), Bounds((1024 - 200) / 2, (768 - 100) / 2, 200, 100));
    char title[16];
    GetWindowText(main->GetHandle(), title, sizeof title);
    EXPECT_STREQ(title, "销售");
}

// Forms and data modules made from a class reference: the first form becomes the main
// form, a data module runs OnCreate and the screen lists it while it lives.
TEST(UiApplication, CreateFormByClassMakesFormsAndDataModules)
{
    PlatformScope platform;
    TComponent* made = nullptr;
    Application->CreateForm(TDataModule::StaticClass(), made);
    auto* module = dynamic_cast<TDataModule*>(made);
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->GetOwner(), Application);
    EXPECT_EQ(Application->GetMainForm(), nullptr);
    ASSERT_EQ(Screen->GetDataModuleCount(), 1);
    EXPECT_EQ(Screen->GetDataModules(0), module);

    Application->CreateForm(TForm::StaticClass(), made);
    EXPECT_EQ(Application->GetMainForm(), made);
    ASSERT_EQ(Screen->GetFormCount(), 1);   // a TForm once made, though not while it was made
    EXPECT_EQ(Screen->GetForms(0), made);
    EXPECT_THROW(Screen->GetForms(1), EListError);
    TComponent* second = nullptr;
    Application->CreateForm(TForm::StaticClass(), second);
    EXPECT_NE(second, made);
    EXPECT_EQ(Application->GetMainForm(), made);

    TComponent* kept = module;
    EXPECT_THROW(Application->CreateForm(TStringList::StaticClass(), kept), EInvalidCast);
    EXPECT_THROW(Application->CreateForm(nullptr, kept), EInvalidCast);
    EXPECT_EQ(kept, module);

    std::vector<std::string> seen;
    auto* other = new TDataModule(nullptr);
    other->OnCreate = TNotifyEvent([&](TObject*) { seen.push_back("create"); });
    other->OnDestroy = TNotifyEvent([&](TObject*) { seen.push_back("destroy"); });
    other->AfterConstruction();
    other->AfterConstruction();
    EXPECT_EQ(Screen->GetDataModuleCount(), 2);
    delete other;
    EXPECT_EQ(seen, (std::vector<std::string>{"create", "destroy"}));
    delete module;
    EXPECT_EQ(Screen->GetDataModuleCount(), 0);
    EXPECT_THROW(Screen->GetDataModules(0), EListError);
}

// The screen frees the data modules and forms it owns while its own lists still stand:
// they leave those lists as they go, at the platform's end.
TEST(UiApplication, TheScreenFreesWhatItOwnsBeforeItsLists)
{
    auto platform = std::make_unique<PlatformScope>();
    std::vector<std::string> gone;
    auto* module = new TDataModule(Screen);
    module->OnDestroy = TNotifyEvent([&](TObject*) { gone.push_back("module"); });
    module->AfterConstruction();
    new TForm(Screen);
    EXPECT_EQ(Screen->GetDataModuleCount(), 1);
    platform.reset();
    EXPECT_EQ(gone, std::vector<std::string>{"module"});
}

// The form's image is what its client area shows; printing draws it at its size on
// paper.
TEST(UiForms, TheFormsImageIsItsClientAreaAndPrintsAtItsSizeOnPaper)
{
    PlatformScope platform;
    ::setenv("TALO_PRINTERS", "pdf", 1);
    plat::InstallRecordingPrinter("Till A", true, 192);
    TPrinter* saved = SetPrinter(new TPrinter);
    auto* form = new TForm(Application);
    form->SetBounds(0, 0, 200, 120);
    form->SetColor(clRed);
    auto* box = new TForm(form);   // a child window drawn into the image too
    box->SetBorderStyle(bsNone);
    box->SetColor(clBlue);
    box->SetBounds(10, 10, 20, 20);
    box->SetParent(form);
    box->SetVisible(true);
    form->Show();
    std::unique_ptr<TBitmap> image(form->GetFormImage());
    EXPECT_EQ(image->GetWidth(), form->GetClientWidth());
    EXPECT_EQ(image->GetHeight(), form->GetClientHeight());
    EXPECT_EQ(image->GetCanvas()->GetPixels(5, 5), clRed);
    EXPECT_EQ(image->GetCanvas()->GetPixels(15, 15), clBlue);

    plat::ClearRecordedPrintJobs();
    form->Print();
    const auto jobs = plat::RecordedPrintJobs();
    ASSERT_EQ(jobs.size(), 1u);
    ASSERT_EQ(jobs[0].sheets.size(), 1u);
    const std::vector<String>& calls = jobs[0].sheets[0].calls;
    const String size = "," + IntToStr(form->GetClientWidth() * 2) + "," + IntToStr(form->GetClientHeight() * 2);
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [&](const String& c) { return c.find(size) != String::npos; }))
        << "no drawing of " << size;
    delete SetPrinter(saved);
    plat::RemoveRecordingPrinters();
}

TEST(UiForms, FormsAndDataModulesAreFoundApplicationWideByNameWithoutRegardToCase)
{
    PlatformScope platform;
    auto* form = new TForm(Application);
    form->SetName("CustomerForm");
    auto* other = new TForm(nullptr);
    other->SetName("Other");
    auto* module = new TDataModule(nullptr);
    module->SetName("SalesData");

    EXPECT_EQ(FindGlobalComponent("customerform"), form);
    EXPECT_EQ(FindGlobalComponent("OTHER"), other);
    EXPECT_EQ(FindGlobalComponent("salesdata"), module);
    EXPECT_EQ(FindGlobalComponent("Missing"), nullptr);
    delete other;
    delete module;
    EXPECT_EQ(FindGlobalComponent("Other"), nullptr);
    EXPECT_EQ(FindGlobalComponent("SalesData"), nullptr);
}

// Holds a reference to a component, as a published property.
class TFormLink : public TComponent {
    TALO_CLASS(TFormLink, TComponent)
public:
    using TComponent::TComponent;
    TComponent* GetTarget() const { return target_; }
    void SetTarget(TComponent* v)
    {
        if (target_) target_->RemoveFreeNotification(this);
        target_ = v;
        if (target_) target_->FreeNotification(this);
    }

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override
    {
        TComponent::Notification(AComponent, Operation);
        if (Operation == opRemove && AComponent == target_) target_ = nullptr;
    }

private:
    TComponent* target_ = nullptr;
};

TEST(UiForms, StreamsFindFormsByNameOnceTheFormIsComplete)
{
    PlatformScope platform;
    plat::Published<TFormLink>().Property("Target", &TFormLink::GetTarget, &TFormLink::SetTarget);
    // Read before the form exists, the reference waits for it.
    const String text = "object Link: TFormLink\n  Target = Orders.Total\nend";
    TMemoryStream in, bytes;
    in.WriteBuffer(text.data(), Integer(text.size()));
    in.SetPosition(0);
    ObjectTextToBinary(&in, &bytes);
    bytes.SetPosition(0);
    TFormLink link(nullptr);
    ReadComponent(&bytes, &link);
    EXPECT_EQ(link.GetTarget(), nullptr);

    auto* form = new TForm(Application);
    form->SetName("Orders");
    auto* total = new TComponent(form);
    total->SetName("Total");
    EXPECT_EQ(link.GetTarget(), nullptr);
    form->AfterConstruction();
    EXPECT_EQ(link.GetTarget(), total);
    delete form;
    EXPECT_EQ(link.GetTarget(), nullptr);
}

TEST(UiForms, BorderStylePositionAndOpacityReachTheWindow)
{
    PlatformScope platform;
    TForm* main = nullptr;
    Application->CreateForm(main);
    main->SetBounds(100, 50, 400, 300);
    main->Show();
    auto* dialog = new TForm(Application);
    dialog->SetBorderStyle(bsDialog);
    dialog->SetPosition(poMainFormCenter);
    dialog->SetBounds(0, 0, 200, 100);
    dialog->SetFormStyle(fsStayOnTop);
    dialog->SetAlphaBlend(true);
    dialog->SetAlphaBlendValue(200);
    dialog->Show();
    HWND h = dialog->GetHandle();
    EXPECT_EQ(dialog->GetBoundsRect(), Bounds(200, 150, 200, 100));
    DWORD style = DWORD(GetWindowLong(h, GWL_STYLE)), ex = DWORD(GetWindowLong(h, GWL_EXSTYLE));
    EXPECT_EQ(style & (WS_CAPTION | WS_THICKFRAME | WS_MAXIMIZEBOX), DWORD(WS_CAPTION));
    EXPECT_TRUE(ex & WS_EX_DLGMODALFRAME);
    EXPECT_TRUE(ex & WS_EX_TOPMOST);
    EXPECT_EQ(WindowAlpha(h), 200);
    main->BringToFront();
    EXPECT_EQ(WindowFromPoint({300, 200}), h);   // stay-on-top wins over the activated main form
    Application->Minimize();
    EXPECT_TRUE(IsIconic(main->GetHandle()));
    Application->Restore();
    EXPECT_FALSE(IsIconic(main->GetHandle()));
    dialog->SetWindowState(wsMaximized);
    EXPECT_TRUE(IsZoomed(h));
    EXPECT_EQ(dialog->GetWindowState(), wsMaximized);
    EXPECT_EQ(dialog->GetWidth(), 1024);
}

// A form maximized by its WindowState before its window exists (as the sale screen is)
// shows over the work area and OnShow sees it maximized; restoring gives the designed
// bounds back. The same when the state is set after showing.
TEST(UiForms, AFormMaximizedBeforeOrAfterShowingCoversTheWorkAreaAndRestoresItsDesign)
{
    for (bool before : {true, false}) {
        SCOPED_TRACE(before ? "maximized before showing" : "maximized after showing");
        PlatformScope platform;
        uitest::MaximizedForm form(before);
        EXPECT_EQ(form.StateAtShow(), before ? wsMaximized : wsNormal);
        EXPECT_EQ(form.State(), wsMaximized);
        EXPECT_TRUE(IsZoomed(form.Handle()));
        EXPECT_EQ(form.Bounds(), Bounds(0, 0, 1024, 768));
        form.Restore();
        EXPECT_EQ(form.State(), wsNormal);
        EXPECT_EQ(form.Bounds(), uitest::MaximizedForm::Designed);
    }
}

TEST(UiForms, ANewBorderStyleRemakesTheWindowKeepingChildrenAndFocus)
{
    PlatformScope platform;
    auto* form = new TForm(Application);
    form->SetBounds(0, 0, 200, 200);
    TResultButton* child = AddButton(form, mrNone, Bounds(10, 10, 50, 50));
    int shows = 0;
    form->OnShow = TNotifyEvent([&](TObject*) { ++shows; });
    form->Show();
    HWND old = child->GetHandle();
    form->SetBorderStyle(bsDialog);
    RunUntilIdle();
    EXPECT_FALSE(IsWindow(old));
    EXPECT_TRUE(IsWindowVisible(child->GetHandle()));
    EXPECT_TRUE(child->Focused());
    EXPECT_EQ(shows, 1);
}

// A dialog gives the focus back where it was: to the control that had it, or to the
// form's own window when that held it (not to the form's first control).
TEST(UiForms, AfterADialogTheFocusIsBackWhereItWas)
{
    PlatformScope platform;
    auto* form = new TForm(Application);
    form->SetBounds(0, 0, 300, 200);
    TResultButton* first = AddButton(form, mrNone, Bounds(10, 10, 80, 25));
    TResultButton* second = AddButton(form, mrNone, Bounds(100, 10, 80, 25));
    form->Show();
    RunUntilIdle();
    ASSERT_TRUE(first->Focused());
    auto dialog = [] {
        AnswerNextDialog(mrOk);
        MessageDlg("Saved.", mtInformation, {mbOK}, 0);
    };
    second->SetFocus();
    dialog();
    EXPECT_TRUE(second->Focused());
    form->SetActiveControl(nullptr);
    ASSERT_EQ(GetFocus(), form->GetHandle());
    dialog();
    EXPECT_EQ(GetFocus(), form->GetHandle());
    EXPECT_EQ(PendingAnswers(), 0);
}

// A control that goes while the screen still names it as the focused control (its form,
// inactive, had already let go of it) leaves the screen naming none; the forms that go
// afterwards ask the screen for its focused control's form.
TEST(UiForms, AFocusedControlThatGoesIsNoLongerTheScreensFocusedControl)
{
    PlatformScope platform;
    auto* form = new TForm(Application);
    form->SetBounds(0, 0, 300, 200);
    TResultButton* button = AddButton(form, mrNone, Bounds(10, 10, 80, 25));
    auto* other = new TForm(Application);
    form->Show();
    RunUntilIdle();
    ASSERT_TRUE(button->Focused());
    SendMessage(form->GetHandle(), WM_ACTIVATE, WA_INACTIVE, 0);
    form->SetActiveControl(nullptr);
    ASSERT_EQ(form->GetActiveControl(), nullptr);
    ASSERT_EQ(Screen->GetActiveControl(), button);
    delete button;
    EXPECT_EQ(Screen->GetActiveControl(), nullptr);
    delete other;
    delete form;
}

// Keys typed ahead of the program (a scanner, a fast cashier) go to the window that has
// the focus when each key is read: after a Tab to the next field, and after an Enter
// that opened a box, never to the field of the form disabled behind the box.
TEST(UiTypeAhead, KeysGoWhereTheKeysBeforeThemMovedTheFocus)
{
    PlatformScope platform;
    uitest::TypeAheadForm form;
    TypeBurst("12\tx");
    EXPECT_EQ(form.Code(), "12");
    EXPECT_EQ(form.Qty(), "x");

    AnswerNextDialog(mrOk);
    TypeBurst("\r7");
    ASSERT_EQ(MessageBoxes().size(), 1u);
    EXPECT_EQ(MessageBoxes()[0].text, "ERROR SIN BARCODE");
    EXPECT_EQ(form.Qty(), "x");
    TypeText("8");   // the box is gone: the field has the keys again
    EXPECT_EQ(form.Qty(), "x8");
}

TEST(UiErrors, AnExceptionInAHandlerShowsTheErrorBoxAndAbortIsSilent)
{
    PlatformScope platform;
    Application->SetTitle("收银台");
    auto* form = new TForm(Application);
    form->SetBounds(0, 0, 200, 100);
    TResultButton* b = AddButton(form, mrNone, Bounds(10, 10, 80, 25));
    bool abort = false;
    b->OnClick = TNotifyEvent([&](TObject*) {
        if (abort) Abort();
        throw EConvertError("'12,5x' is not a valid floating point value");
    });
    form->Show();
    AnswerNextDialog(mrOk);
    Click(b);
    std::vector<MessageBoxRecord> boxes = MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "收银台");
    EXPECT_EQ(boxes[0].text, "'12,5x' is not a valid floating point value.");
    EXPECT_EQ(boxes[0].buttons, (std::vector<String>{"确定"}));
    EXPECT_TRUE(form->GetVisible());   // back in the loop, the form still there

    abort = true;
    Click(b);
    EXPECT_EQ(MessageBoxes().size(), 1u);
}

TEST(UiDialogs, MessageBoxesAnswerWithTheirButtonsKeysAndDefaults)
{
    PlatformScope platform;
    struct Case {
        UINT type;
        std::function<void(TCustomForm*)> answer;
        Integer expected;
        std::vector<String> buttons;
    };
    auto key = [](Word vk) { return [vk](TCustomForm*) { PressKey(vk); }; };
    std::vector<Case> cases = {
        {MB_OK, key(VK_ESCAPE), IDOK, {"确定"}},
        {MB_OKCANCEL, key(VK_ESCAPE), IDCANCEL, {"确定", "取消"}},
        {MB_YESNOCANCEL | MB_DEFBUTTON2, key(VK_RETURN), IDNO, {"是(Y)", "否(N)", "取消"}},
        {MB_YESNO, key(VK_RETURN), IDYES, {"是(Y)", "否(N)"}},
        {MB_YESNO, [](TCustomForm*) { TypeText("n"); }, IDNO, {"是(Y)", "否(N)"}},
        {MB_RETRYCANCEL | MB_ICONEXCLAMATION, key(VK_ESCAPE), IDCANCEL, {"重试(R)", "取消"}},
        {MB_ABORTRETRYIGNORE, [](TCustomForm*) { PressKey(VK_TAB); PressKey(VK_TAB); PressKey(VK_RETURN); }, IDIGNORE,
         {"中止(A)", "重试(R)", "忽略(I)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ClearRecorded();
        AnswerNextDialog(c.answer);
        EXPECT_EQ(MessageBox(nullptr, "打印小票?", "确认", c.type), c.expected);
        std::vector<MessageBoxRecord> boxes = MessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].buttons, c.buttons);
        EXPECT_EQ(boxes[0].text, "打印小票?");
    }
    // A top-most (or system-modal) box stays above every other window; others do not.
    for (const UINT type : {UINT(MB_OK), UINT(MB_OK | MB_TOPMOST), UINT(MB_OK | MB_SYSTEMMODAL)}) {
        SCOPED_TRACE(type);
        TFormStyle style = fsNormal;
        AnswerNextDialog([&style](TCustomForm* form) {
            style = form->GetFormStyle();
            form->SetModalResult(mrOk);
        });
        MessageBox(nullptr, "Ya en marcha", "Aviso", type);
        EXPECT_EQ(style, type == MB_OK ? fsNormal : fsStayOnTop);
    }
}

// MessageBoxEx names its buttons in the language asked for, and in the system's words for
// a language it has none in.
TEST(UiDialogs, MessageBoxExNamesItsButtonsInTheLanguage)
{
    PlatformScope platform;
    struct Case {
        Word language;
        UINT type;
        std::vector<String> buttons;
    } cases[] = {
        {MAKELANGID(LANG_SPANISH, SUBLANG_DEFAULT), MB_OK, {"Aceptar"}},
        {MAKELANGID(LANG_SPANISH, SUBLANG_DEFAULT), MB_YESNO, {"Sí", "No"}},
        {MAKELANGID(LANG_SPANISH, 0x0B), MB_OKCANCEL, {"Aceptar", "Cancelar"}},   // any Spanish
        {MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT), MB_ABORTRETRYIGNORE, {"Abort", "Retry", "Ignore"}},
        {MAKELANGID(0x07, SUBLANG_DEFAULT), MB_RETRYCANCEL, {"重试(R)", "取消"}},   // German: none
        {LANG_NEUTRAL, MB_OK, {"确定"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        ClearRecorded();
        AnswerNextDialog([](TCustomForm*) { PressKey(VK_RETURN); });
        MessageBoxEx(nullptr, "Check Pay", "Information", c.type, c.language);
        std::vector<MessageBoxRecord> boxes = MessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].buttons, c.buttons);
    }
    // The accelerator of "&Sí" answers Yes.
    AnswerNextDialog([](TCustomForm*) { TypeText("s"); });
    EXPECT_EQ(MessageBoxEx(nullptr, "Seguir?", "Information", MB_YESNO, MAKELANGID(LANG_SPANISH, SUBLANG_DEFAULT)),
              IDYES);
}

TEST(UiDialogs, MessageDlgReturnsTheModalResultOfTheButtonChosen)
{
    PlatformScope platform;
    AnswerNextDialog(String("否(&N)"));
    EXPECT_EQ(MessageDlg("删除?", mtConfirmation, TMsgDlgButtons::FromMask(3), 0), mrNo);
    AnswerNextDialog(mrYes);
    EXPECT_EQ(MessageDlg("删除?", mtConfirmation, {mbYes, mbNo}, 0), mrYes);
    AnswerNextDialog(mrCancel);
    EXPECT_EQ(MessageDlg("删除?", mtWarning, mbOKCancel, 0), mrCancel);
    std::vector<MessageBoxRecord> boxes = MessageBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].caption, "确认");
    EXPECT_EQ(boxes[2].caption, "警告");
    EXPECT_EQ(boxes[2].result, mrCancel);
}

// Escape and the close box answer as the cancel button does. A box whose buttons cannot
// end it (none, or Help alone) answers mrCancel to them; one with other buttons but no
// cancel button waits for a button.
TEST(UiDialogs, EveryMessageDlgCanBeClosedEscapeAndTheCloseBoxAnsweringAsCancel)
{
    PlatformScope platform;
    const auto escape = [](TCustomForm*) { PressKey(VK_ESCAPE); };
    const auto closeBox = [](TCustomForm* box) { SendMessage(box->GetHandle(), WM_CLOSE, 0, 0); };
    // Abort's accelerator after Escape: Escape left the box open when Abort answers.
    const auto escapeThenAbort = [](TCustomForm*) {
        PressKey(VK_ESCAPE);
        TypeText("a");
    };
    struct Case {
        TMsgDlgButtons buttons;
        std::function<void(TCustomForm*)> answer;
        TModalResult expected;
    } cases[] = {
        {{}, escape, mrCancel},
        {{}, closeBox, mrCancel},
        {{mbHelp}, escape, mrCancel},
        {{mbHelp}, closeBox, mrCancel},
        {{mbYes, mbNo, mbHelp}, escape, mrNo},
        {{mbOK, mbHelp}, closeBox, mrOk},
        {{mbAbort, mbHelp}, escapeThenAbort, mrAbort},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buttons.Mask());
        AnswerNextDialog(c.answer);
        EXPECT_EQ(MessageDlg("x", mtInformation, c.buttons, 0), c.expected);
    }
}

TEST(UiDialogs, InputQueryGivesTheTypedTextOnlyWhenConfirmed)
{
    PlatformScope platform;
    String value = "1";
    AnswerNextDialog([](TCustomForm*) {
        PressKey(VK_BACK);
        TypeText("会员 88");
        PressKey(VK_RETURN);
    });
    EXPECT_TRUE(InputQuery("会员", "会员号:", value));
    EXPECT_EQ(value, "会员 88");
    AnswerNextDialog([](TCustomForm*) {
        TypeText("xyz");
        PressKey(VK_ESCAPE);
    });
    EXPECT_FALSE(InputQuery("会员", "会员号:", value));
    EXPECT_EQ(value, "会员 88");
    AnswerNextDialog([](TCustomForm*) { PressKey(VK_BACK); PressKey(VK_BACK); TypeText("7"); PressKey(VK_RETURN); });
    EXPECT_EQ(InputBox("数量", "数量:", "12"), "7");
}

// A button with a hint on a form that shows, the pointer on the form beside it.
TResultButton* HintedButton(const char* Hint)
{
    auto* form = new TForm(Application);
    form->SetBounds(100, 100, 300, 200);
    TResultButton* b = AddButton(form, mrNone, Bounds(10, 10, 80, 25));
    b->SetHint(Hint);
    b->SetShowHint(true);
    form->Show();
    MoveTo(form, {200, 150});
    return b;
}

bool HintShown()
{
    THintWindow* hint = Application->GetHintWindow();
    return hint && hint->HandleAllocated() && IsWindowVisible(hint->GetHandle());
}

TEST(UiHints, TheHintShowsAfterThePauseAndHidesAfterTheHidePause)
{
    PlatformScope platform;
    TResultButton* b = HintedButton("付款|结束这笔交易");
    TWinControl* form = b->GetParent();
    MoveTo(b);
    EXPECT_EQ(Application->GetHint(), "结束这笔交易");
    Advance(499);
    EXPECT_FALSE(HintShown());
    Advance(1);
    THintWindow* hint = Application->GetHintWindow();
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(IsWindowVisible(hint->GetHandle()));
    EXPECT_EQ(hint->GetText(), "付款");
    Advance(2500);
    EXPECT_FALSE(IsWindowVisible(hint->GetHandle()));
    // Shown again, HideHint takes it away at once.
    MoveTo(form, {200, 150});
    MoveTo(b);
    Advance(500);
    ASSERT_TRUE(IsWindowVisible(hint->GetHandle()));
    Application->HideHint();
    EXPECT_FALSE(IsWindowVisible(hint->GetHandle()));
}

// A press on a control cancels its hint, also one still on its way: a press that opens
// a drop-down does not find the hint coming up over the list.
TEST(UiHints, APressCancelsTheHintShownOrOnItsWay)
{
    PlatformScope platform;
    TResultButton* b = HintedButton("缩放");
    for (const Integer wait : {100, 500}) {
        SCOPED_TRACE(wait);
        MoveTo(b->GetParent(), {200, 150});
        MoveTo(b, {20, 12});
        Advance(wait);
        EXPECT_EQ(HintShown(), wait == 500);
        Click(b, {20, 12});
        EXPECT_FALSE(HintShown());
        Advance(1000);
        EXPECT_FALSE(HintShown());
    }
}

// A hint window sized by CalcHintRect shows its whole text on the line: the last
// character reaches the right part of the window instead of wrapping out of sight.
TEST(UiHints, AHintShowsItsLastCharacter)
{
    PlatformScope platform;
    for (const char* text : {"结束这笔交易", "付款", "Total amount"}) {
        SCOPED_TRACE(text);
        THintWindow hint(nullptr);
        TRect r = hint.CalcHintRect(300, text);
        OffsetRect(r, 100, 100);
        hint.ActivateHint(r, text);
        RunUntilIdle();
        const Picture pic = SnapshotWindow(hint.GetHandle());
        ASSERT_GT(pic.width, 10);
        // The rightmost column inside the border with the text's ink on it.
        Integer right = -1;
        for (Integer x = pic.width - 2; x > 0 && right < 0; --x)
            for (Integer y = 1; y < pic.height - 1; ++y)
                if ((pic.At(x, y) & 0xFF) < 0x80) right = x;
        EXPECT_GE(right, pic.width - 8);
    }
}

TEST(UiHints, AHintUnderThePointerLetsTheMouseThrough)
{
    PlatformScope platform;
    auto* form = new TForm(Application);
    form->SetBounds(100, 100, 300, 200);
    TResultButton* b = AddButton(form, mrNone, Bounds(10, 10, 120, 25));
    Integer entered = 0, left = 0, clicks = 0;
    b->OnClick = [&](TObject*) { ++clicks; };
    b->OnMouseEnter = [&](TObject*) { ++entered; };
    b->OnMouseLeave = [&](TObject*) { ++left; };
    form->Show();
    MoveTo(b, {20, 12});
    ASSERT_EQ(entered, 1);
    THintWindow hint(nullptr);
    const TPoint at = b->ClientToScreen({10, 5});
    hint.ActivateHint(Bounds(at.X, at.Y, 100, 20), "a long text");
    RunUntilIdle();
    ASSERT_TRUE(IsWindowVisible(hint.GetHandle()));
    POINT p{at.X + 5, at.Y + 5};
    EXPECT_EQ(WindowFromPoint(p), b->GetHandle());
    MoveTo(b, {25, 12});
    EXPECT_EQ(left, 0);
    Click(b, {25, 12});
    EXPECT_EQ(clicks, 1);
}

TEST(UiScrollBox, ChildrenBeyondTheBoxGiveARangeAndScrollingMovesThem)
{
    PlatformScope platform;
    auto* form = new TForm(Application);
    form->SetBounds(0, 0, 300, 300);
    auto* first = new TResultButton(form);   // takes the focus when the form shows
    first->SetParent(form);
    first->SetBounds(220, 10, 50, 20);
    auto* box = new TScrollBox(form);
    box->SetParent(form);
    box->SetBounds(10, 10, 200, 100);
    auto* far = new TResultButton(form);
    far->SetParent(box);
    far->SetBounds(10, 250, 50, 20);
    form->Show();
    RunUntilIdle();
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(box->GetHandle(), SB_VERT, &si));
    EXPECT_EQ(si.nMax, 269);
    EXPECT_EQ(Integer(si.nPage), box->GetClientHeight());
    box->GetVertScrollBar()->SetPosition(100);
    EXPECT_EQ(far->GetTop(), 150);
    SendMessage(box->GetHandle(), WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(box->GetVertScrollBar()->GetPosition(), 108);
    EXPECT_EQ(far->GetTop(), 142);
    // Focusing a child out of view scrolls it in.
    box->GetVertScrollBar()->SetPosition(0);
    far->SetFocus();
    EXPECT_GE(far->GetTop(), 0);
    EXPECT_LE(far->GetTop() + far->GetHeight(), box->GetClientHeight());
}

// A small till screen: a title bar strip, an amount panel and two keys.
class TKey : public TCustomControl {
    TALO_CLASS(TKey, TCustomControl)
public:
    explicit TKey(TComponent* owner) : TCustomControl(owner) {}
    TColor Face = clBtnFace;

protected:
    void Paint() override
    {
        TCanvas* c = GetCanvas();
        c->GetBrush()->SetColor(Face);
        c->GetPen()->SetColor(clBlack);
        c->Rectangle(GetClientRect());
        c->GetPen()->SetColor(clWhite);
        c->MoveTo(2, GetHeight() - 3);
        c->LineTo(2, 2);
        c->LineTo(GetWidth() - 2, 2);
    }
};

// Content larger than a scroll box shows only inside its client area: the scroll bars
// look the same whether a child covers the whole view or lies out of sight.
TEST(UiScrollBox, AChildLargerThanTheViewLeavesTheScrollBarsWhole)
{
    PlatformScope platform;
    auto barsOf = [](bool covering) {
        auto* form = new TForm(Application);
        form->SetBounds(0, 0, 400, 300);
        auto* box = new TScrollBox(form);
        box->SetParent(form);
        box->SetBounds(10, 10, 300, 200);
        auto* content = new TKey(form);
        content->Face = clWhite;
        content->SetParent(box);
        // Both give the same ranges: 800 by 800.
        if (covering)
            content->SetBounds(0, 0, 800, 800);
        else
            content->SetBounds(780, 780, 20, 20);
        form->Show();
        RunUntilIdle();
        const Picture shown = Snapshot(box);
        // The bars lie between the client area and the border.
        const Integer border = (shown.width - box->GetClientWidth() - GetSystemMetrics(SM_CXVSCROLL)) / 2;
        const Integer right = border + box->GetClientWidth(), bottom = border + box->GetClientHeight();
        std::vector<COLORREF> bars;
        for (Integer y = 0; y < shown.height; ++y)
            for (Integer x = right; x < shown.width; ++x) bars.push_back(shown.ColorAt(x, y));
        for (Integer y = bottom; y < shown.height; ++y)
            for (Integer x = 0; x < right; ++x) bars.push_back(shown.ColorAt(x, y));
        delete form;
        return bars;
    };
    const std::vector<COLORREF> outOfSight = barsOf(false);
    ASSERT_FALSE(outOfSight.empty());
    EXPECT_EQ(barsOf(true), outOfSight);
}

class TStrip : public TGraphicControl {
    TALO_CLASS(TStrip, TGraphicControl)
public:
    explicit TStrip(TComponent* owner) : TGraphicControl(owner) {}

protected:
    void Paint() override
    {
        TCanvas* c = GetCanvas();
        for (Integer x = 0; x < GetWidth(); x += 8) {
            c->GetBrush()->SetColor((x / 8) % 2 ? clNavy : clTeal);
            c->FillRect(Rect(x, 0, x + 8, GetHeight()));
        }
    }
};

TEST(UiPicture, ASmallTillFormRendersTheSameEveryTime)
{
    PlatformScope platform;
    auto build = [] {
        auto* form = new TForm(Application);
        form->SetBorderStyle(bsNone);
        form->SetBounds(0, 0, 120, 80);
        form->SetColor(clSilver);
        auto* strip = new TStrip(form);
        strip->SetParent(form);
        strip->SetAlign(alTop);
        strip->SetHeight(12);
        auto* amount = new TKey(form);
        amount->Face = clWhite;
        amount->SetParent(form);
        amount->SetBounds(8, 20, 104, 20);
        for (Integer i = 0; i < 2; ++i) {
            auto* key = new TKey(form);
            key->Face = i ? clRed : clLime;
            key->SetParent(form);
            key->SetBounds(8 + i * 56, 48, 48, 24);
        }
        form->Show();
        return form;
    };
    TForm* first = build();
    Picture a = Snapshot(first);
    delete first;
    TForm* second = build();
    Picture b = Snapshot(second);
    EXPECT_EQ(a.px, b.px);
    EXPECT_TRUE(MatchesReference(b, std::string(TALO_TEST_DATA) + "/till_form.png"));
}

// Windows move and size by the pointer: the caption moves a form, a border or a corner
// sizes it within its size limits, and Esc during the drag puts it back.
TEST(UiMoveSize, TheCaptionMovesAFormAndItsBordersSizeIt)
{
    PlatformScope platform;
    auto* form = new TForm(Application);
    form->SetBounds(100, 100, 300, 200);
    form->GetConstraints()->SetMinWidth(200);
    std::vector<std::string> log;
    form->OnResize = TNotifyEvent([&](TObject*) { log.push_back("resize " + std::to_string(form->GetWidth())); });
    form->Show();
    log.clear();
    const Integer frame = GetSystemMetrics(SM_CYFRAME);
    DragMouse({150, 100 + frame + 5}, {210, 140 + frame + 5});
    EXPECT_EQ(form->GetBoundsRect(), Bounds(160, 140, 300, 200));
    EXPECT_TRUE(log.empty());   // moved, not sized
    DragMouse({160 + 300 - 2, 140 + 200 - 2}, {160 + 350 - 2, 140 + 230 - 2});
    EXPECT_EQ(form->GetBoundsRect(), Bounds(160, 140, 350, 230));
    EXPECT_EQ(log.back(), "resize 350");
    // The left border dragged past the minimum width stops there; the right one stays.
    DragMouse({161, 250}, {450, 250});
    EXPECT_EQ(form->GetBoundsRect(), Bounds(310, 140, 200, 230));

    // Esc in the middle of a drag puts the form back where it was.
    TPoint caption{400, 140 + frame + 5};
    InjectMouseMove(caption);
    InjectMouseButton(MouseButton::Left, true, caption);
    InjectMouseMove({caption.X + 40, caption.Y + 40});
    InjectKey(VK_ESCAPE, true);
    InjectKey(VK_ESCAPE, false);
    RunUntilIdle();
    EXPECT_EQ(form->GetBoundsRect(), Bounds(310, 140, 200, 230));
    MouseUp({caption.X + 40, caption.Y + 40});
    EXPECT_EQ(form->GetBoundsRect(), Bounds(310, 140, 200, 230));
}

// A form placed inside another window keeps its caption and borders there: the caption
// moves it and a border sizes it within that window, and the window hears the end of
// each gesture once. Docked into a dock site a form has neither.
TEST(UiMoveSize, AFormInsideAnotherWindowIsMovedAndSizedByItsFrame)
{
    PlatformScope platform;
    auto* outer = new TForm(Application);
    outer->SetBounds(50, 40, 700, 500);
    auto* inner = new TGestureForm(Application);
    inner->SetParent(outer);
    inner->SetBounds(100, 80, 300, 200);
    outer->Show();
    inner->Show();
    RunUntilIdle();
    const Integer frame = GetSystemMetrics(SM_CXFRAME);
    const Integer caption = GetSystemMetrics(SM_CYCAPTION);
    EXPECT_EQ(inner->GetClientWidth(), 300 - 2 * frame);
    EXPECT_EQ(inner->GetClientHeight(), 200 - 2 * frame - caption);

    const TPoint origin = outer->ClientToScreen({0, 0});
    const TPoint onCaption{origin.X + 100 + 60, origin.Y + 80 + frame + caption / 2};
    DragMouse(onCaption, {onCaption.X + 40, onCaption.Y + 30});
    EXPECT_EQ(inner->GetBoundsRect(), Bounds(140, 110, 300, 200));
    EXPECT_EQ(inner->Gestures, 1);
    const TPoint corner{origin.X + 140 + 300 - 2, origin.Y + 110 + 200 - 2};
    DragMouse(corner, {corner.X + 50, corner.Y + 20});
    EXPECT_EQ(inner->GetBoundsRect(), Bounds(140, 110, 350, 220));
    EXPECT_EQ(inner->Gestures, 2);

    auto* site = new TWinControl(outer);
    site->SetParent(outer);
    site->SetBounds(0, 0, 200, 300);
    site->SetDockSite(true);
    auto* docked = new TForm(Application);
    docked->SetBounds(0, 0, 150, 100);
    docked->ManualDock(site);
    docked->Show();
    RunUntilIdle();
    EXPECT_EQ(docked->GetClientWidth(), docked->GetWidth());
    EXPECT_EQ(docked->GetClientHeight(), docked->GetHeight());
}

// A control starts the loops itself with SC_MOVE or SC_SIZE: a caption-less dialog moved
// by its title strip, a form sized by a grip in its corner.
TEST(UiMoveSize, AControlCanMoveOrSizeItsFormThroughTheSystemCommands)
{
    PlatformScope platform;
    auto* dialog = new TForm(Application);
    dialog->SetBorderStyle(bsNone);
    dialog->SetBounds(200, 200, 240, 120);
    auto* strip = new TStrip(dialog);
    strip->SetParent(dialog);
    strip->SetAlign(alTop);
    strip->SetHeight(16);
    auto* grip = new TStrip(dialog);
    grip->SetParent(dialog);
    grip->SetBounds(240 - 13, 120 - 13, 13, 13);
    auto startLoop = [dialog](WPARAM command) {
        return TMouseEvent([dialog, command](TObject*, TMouseButton, TShiftState, Integer, Integer) {
            ReleaseCapture();
            SendMessage(dialog->GetHandle(), WM_SYSCOMMAND, command, 0);
        });
    };
    strip->OnMouseDown = startLoop(WPARAM(SC_MOVE) | HTCAPTION);
    grip->OnMouseDown = startLoop(WPARAM(SC_SIZE) + WMSZ_BOTTOMRIGHT);
    dialog->Show();
    DragMouse(ScreenPoint(strip, {50, 8}), {250 - 30, 208 + 20});
    EXPECT_EQ(dialog->GetBoundsRect(), Bounds(170, 220, 240, 120));
    // Without a sizing border there is nothing to size by.
    DragMouse(ScreenPoint(grip), {600, 600});
    EXPECT_EQ(dialog->GetBoundsRect(), Bounds(170, 220, 240, 120));
    dialog->SetBorderStyle(bsSizeable);
    grip->SetBounds(dialog->GetClientWidth() - 13, dialog->GetClientHeight() - 13, 13, 13);
    DragMouse(ScreenPoint(grip), ScreenPoint(grip, {6 + 60, 6 + 40}));
    EXPECT_EQ(dialog->GetWidth(), 300);
    EXPECT_EQ(dialog->GetHeight(), 160);
}

} // namespace
