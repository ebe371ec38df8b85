// Every box a window shows (a message box, a question, an input box, a dialog of its own)
// is owned by that window and seen above it, also when that window is kept on top of the
// others, and the keyboard reaches the box the user sees.

#include "platform/ui/Dialogs.h"
#include "platform/ui/testing/TestRobot.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace plat::test;

namespace {

// The boxes, each opened from the window that is active; Enter answers each.
struct Box {
    const char* name;
    std::function<void(HWND answered)> open;
};

const Box kBoxes[] = {
    {"MessageDlg", [](HWND) { MessageDlg("Borrar la linea?", mtConfirmation, {mbYes, mbNo}, 0); }},
    {"ShowMessage", [](HWND) { ShowMessage("Guardado."); }},
    {"MessageBox owned by the window", [](HWND answered) { MessageBox(answered, "Password is Wrong", "Information", MB_OK); }},
    {"MessageBox without an owner", [](HWND) { MessageBox(nullptr, "Sin papel", "Aviso", MB_OK); }},
    {"MessageBox owned by the application's hidden window",
     [](HWND) { MessageBox(Application->GetHandle(), "Sin datos", "Error", MB_ICONERROR); }},
    {"Application's MessageBox", [](HWND) { Application->MessageBox("Seguir?", "Aviso", MB_YESNO); }},
    {"InputQuery", [](HWND) {
         String value = "1";
         InputQuery("Cantidad", "Cantidad:", value);
     }},
    {"a dialog of its own", [](HWND) {
         std::unique_ptr<TForm> dialog(new TForm(Application));
         dialog->SetBounds(300, 250, 200, 120);
         dialog->SetPosition(poDesigned);
         dialog->SetKeyPreview(true);
         dialog->OnKeyDown = [&dialog](TObject*, Word& key, TShiftState) {
             if (key == VK_RETURN) dialog->SetModalResult(mrOk);
         };
         dialog->ShowModal();
     }},
};

} // namespace

TEST(UiBoxes, EveryBoxIsOwnedByTheWindowItAnswersAndSeenAboveIt)
{
    PlatformScope platform;
    struct Answering {
        const char* name;
        bool modal;        // the window answered is itself a modal dialog
        bool keptOnTop;    // and kept above the other windows
    } windows[] = {
        {"a form", false, false},
        {"a form kept on top", false, true},
        {"a modal dialog", true, false},
        {"a modal dialog kept on top", true, true},
    };
    auto* main = new TForm(Application);
    main->SetBounds(0, 0, 1024, 768);
    main->Show();
    for (const Answering& w : windows)
        for (const Box& box : kBoxes) {
            SCOPED_TRACE(String(box.name) + " from " + w.name);
            std::unique_ptr<TForm> window(new TForm(Application));
            window->SetBounds(200, 150, 600, 450);
            window->SetPosition(poDesigned);
            if (w.keptOnTop)
                window->SetFormStyle(fsStayOnTop);
            bool answered = false;
            auto openBox = [&] {
                AnswerNextDialog([&](TCustomForm* shown) {
                    EXPECT_EQ(BoxSeenAbove(shown, window->GetHandle()), "");
                    PressKey(VK_RETURN);
                    answered = !shown->GetVisible() || shown->GetModalResult() != mrNone;
                });
                box.open(window->GetHandle());
            };
            if (w.modal) {
                AnswerNextDialog([&](TCustomForm*) {
                    openBox();
                    window->SetModalResult(mrOk);
                });
                window->ShowModal();
            } else {
                window->Show();
                RunUntilIdle();
                openBox();
            }
            EXPECT_TRUE(answered) << "Enter did not reach the box";
            EXPECT_EQ(PendingAnswers(), 0);
            ClearAnswers();
        }
}

// A window kept on top that owns another keeps it above itself; the chain of owners cannot
// come back to a window.
TEST(UiBoxes, AWindowOwnedByOneKeptOnTopStacksAboveIt)
{
    PlatformScope platform;
    auto* back = new TForm(Application);
    back->SetBounds(0, 0, 400, 300);
    back->Show();
    auto* top = new TForm(Application);
    top->SetFormStyle(fsStayOnTop);
    top->SetBounds(50, 50, 400, 300);
    top->Show();
    auto* owned = new TForm(Application);
    owned->SetBounds(100, 100, 200, 150);
    SetWindowLongPtr(owned->GetHandle(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(top->GetHandle()));
    owned->Show();
    RunUntilIdle();
    EXPECT_EQ(TopLevelSeenAt({150, 150}), owned->GetHandle());
    // Activating the window kept on top brings what it owns along in front of it.
    back->SetFocus();
    top->SetFocus();
    RunUntilIdle();
    EXPECT_EQ(TopLevelSeenAt({150, 150}), owned->GetHandle());
    EXPECT_EQ(TopLevelSeenAt({420, 320}), top->GetHandle());
    // The window kept on top cannot become owned by the window it owns.
    EXPECT_EQ(SetWindowLongPtr(top->GetHandle(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owned->GetHandle())), 0);
    EXPECT_EQ(GetWindow(top->GetHandle(), GW_OWNER), nullptr);
}
