// The keys the designer window handles before its controls: the clipboard's Insert and
// Delete keys and Redo on a page (not in the inspector's edit box, which keeps its own
// clipboard keys), Ctrl+E, the debugger's keys on the code page and F9 on any page,
// Enter in the zoom box, F11 with the Toolbars item hidden.
#include "designer/tests/OneMemoReport.h"
#include "designer/tools/rptObjectInspector.h"
#include "designer/tools/rptReportTree.h"
#include "designer/tools/rptSynMemo.h"
#include "designer/window/rptDebugger.h"
#include "designer/window/rptDesignerActions.h"
#include "designer/window/rptDesignerCommands.h"
#include "designer/window/rptDesignerForm.h"
#include "designer/window/rptDesignerKeys.h"
#include "designer/window/rptDesignerMenus.h"
#include "designer/window/rptDesignerToolBars.h"
#include "platform/core/Lists.h"
#include "platform/stdctrls/ComCtrlsTree.h"
#include "platform/stdctrls/Menus.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/testmain/TempRegistry.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/testing/TestRobot.h"
#include "report/rptCtrls.h"
#include "report/rptPreviewWindow.h"
#include "report/rptReport.h"

#include <gtest/gtest.h>

using namespace plat::test;

namespace {

const char* const kDesignerKeysScript = "var\r\n"
                                        "  i: Integer;\r\n"
                                        "begin\r\n"
                                        "  i := 7;\r\n"
                                        "  Memo1.Left := 20;\r\n"
                                        "end.";

// The one-memo report in the designer with the script above, Memo1 selected on its page.
class DesignerKeys : public testing::Test {
protected:
    DesignerKeys()
    {
        report.SetScriptLanguage("PascalScript");
        window = OpenOneMemoReport(report);
        if (!window) return;
        window->GetCodeWindow()->GetLines()->SetText(kDesignerKeysScript);
        window->ReloadPages(-2);
        SelectMemo();
    }
    ~DesignerKeys() override
    {
        if (hook) plat::RemoveWaitHook(hook);
        ClearAnswers();
        if (report.Designer) delete report.Designer;
    }
    void SelectMemo()
    {
        TList* selected = window->GetSelectedObjects();
        selected->Clear();
        selected->Add(report.FindObject("Memo1"));
        window->SelectionChanged(window);
        window->GetScrollBox()->SetFocus();
    }
    bool MemoThere() { return report.FindObject("Memo1") != nullptr; }
    // The inspector's edit box with the focus.
    void FocusInspectorEdit()
    {
        TEdit* edit = window->GetInspector()->Edit1;
        ASSERT_NE(edit, nullptr);
        edit->SetVisible(true);
        edit->SetFocus();
        ASSERT_EQ(window->GetActiveControl(), edit);
    }

    PlatformScope platform;
    TempRegistry registry;
    TrptReport report{nullptr};
    TrptDesignerForm* window = nullptr;
    Cardinal hook = 0;
};

TEST_F(DesignerKeys, ClipboardKeysOnAPageButNotInTheInspectorsEditBox)
{
    ASSERT_NE(window, nullptr);
    // The inspector's edit box keeps Shift+Delete and the Ctrl keys of the clipboard, and
    // so does the zoom box of the tool bar.
    for (bool inspector : {true, false}) {
        for (const char* keys : {"Shift+Delete", "Ctrl+X", "Ctrl+C"}) {
            SCOPED_TRACE(std::string(inspector ? "inspector " : "zoom box ") + keys);
            if (inspector) FocusInspectorEdit();
            else window->GetToolBars()->ScaleCB->SetFocus();
            PressKeys(keys);
            EXPECT_TRUE(MemoThere());
            EXPECT_FALSE(window->GetCommands()->PasteEnabled());
            // The box would write what the cut left of the value when it loses the focus.
            if (inspector) PressKeys("Esc");
        }
    }
    // On the surface: Ctrl+Insert copies, Shift+Delete cuts, Ctrl+Z brings it back.
    SelectMemo();
    PressKeys("Ctrl+Insert");
    EXPECT_TRUE(MemoThere());
    EXPECT_TRUE(window->GetCommands()->PasteEnabled());
    SelectMemo();
    PressKeys("Shift+Delete");
    EXPECT_FALSE(MemoThere());
    PressKeys("Ctrl+Z");
    EXPECT_TRUE(MemoThere());
    // Ctrl+Y is no key of a report page (Redo is the menu's and the tool bar's there).
    PressKeys("Ctrl+Y");
    EXPECT_TRUE(MemoThere());
    window->Redo();
    EXPECT_FALSE(MemoThere());
}

TEST_F(DesignerKeys, CtrlEShowsTheCodePageAndTheDebuggersKeysWorkThere)
{
    ASSERT_NE(window, nullptr);
    PressKeys("Ctrl+E");
    EXPECT_EQ(window->GetPage(), nullptr);
    TrptSyntaxMemo* code = window->GetCodeWindow();
    code->SetPos(1, 4);
    PressKeys("F5");
    EXPECT_TRUE(code->IsBreakPoint(4));
    PressKeys("F5");
    EXPECT_FALSE(code->IsBreakPoint(4));
    // On a page F5 and F4 are not the debugger's.
    window->ReloadPages(-2);
    code->SetPos(1, 4);
    PressKeys("F5");
    EXPECT_FALSE(code->IsBreakPoint(4));
}

// F9 on the report page runs the script without leaving the page; the code page shows
// only when the run stops at a breakpoint, and Ctrl+F2 there ends the run.
TEST_F(DesignerKeys, F9OnAReportPageRunsAndSwitchesOnlyWhenTheScriptStops)
{
    ASSERT_NE(window, nullptr);
    window->GetDebugger()->ToggleBreakPoint(5);
    TrptPage* pageWhenStarted = nullptr;
    bool startedSeen = false, stoppedOnCode = false, pagesCame = false;
    window->GetDebugger()->OnStateChange = [&, previous = window->GetDebugger()->OnStateChange] {
        previous();
        TrptScriptDebugger* debugger = window->GetDebugger();
        if (debugger->GetRunning() && !debugger->GetStopped() && !startedSeen) {
            startedSeen = true;
            pageWhenStarted = window->GetPage();
        }
    };
    hook = plat::AddWaitHook([&] {
        if (window->GetDebugger()->GetStopped()) {
            if (stoppedOnCode) return false;
            stoppedOnCode = window->GetPage() == nullptr;
            for (auto [key, down] : {std::pair{VK_CONTROL, true}, std::pair{VK_F2, true}, std::pair{VK_F2, false},
                                     std::pair{VK_CONTROL, false}})
                plat::InjectKey(Word(key), down);
            return true;
        }
        if (!report.PreviewWindow) return false;
        // The pages come first, then the preview is closed.
        if (!pagesCame) {
            pagesCame = true;
            Advance(60);
        } else {
            report.PreviewWindow->Close();
            PostMessage(window->GetHandle(), WM_NULL, 0, 0);
        }
        return true;
    });
    TrptPage* page = window->GetPage();
    PressKeys("F9");
    RunUntilIdle();
    EXPECT_TRUE(startedSeen);
    EXPECT_EQ(pageWhenStarted, page);
    EXPECT_TRUE(stoppedOnCode);
    EXPECT_FALSE(window->GetDebugger()->GetRunning());
}

TEST_F(DesignerKeys, F11ShowsAndHidesTheInspectorWithTheToolbarsItemHidden)
{
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->GetMenus()->ToolbarsMI->GetVisible());
    const bool shown = window->GetInspector()->GetVisible();
    PressKeys("F11");
    EXPECT_NE(window->GetInspector()->GetVisible(), shown);
    window->GetScrollBox()->SetFocus();
    PressKeys("F11");
    EXPECT_EQ(window->GetInspector()->GetVisible(), shown);
}

TEST_F(DesignerKeys, EnterInTheZoomBoxAppliesTheTypedZoom)
{
    ASSERT_NE(window, nullptr);
    TrptComboBox* scale = window->GetToolBars()->ScaleCB;
    scale->SetFocus();
    scale->SetText("150%");
    PressKeys("Enter");
    EXPECT_DOUBLE_EQ(window->GetScale(), 1.5);
}

// The page's scroll box keeps Tab and the arrows for the surface: Tab selects the next
// object and Ctrl+arrow moves the selection, and the focus stays on the page (not the
// zoom box, whose list the arrows would step through).
TEST_F(DesignerKeys, TabAndTheArrowsStayWithThePage)
{
    ASSERT_NE(window, nullptr);
    const Extended scale = window->GetScale();
    // The page (the scroll box or the surface in it) keeps the focus.
    auto pageFocused = [&] {
        TWinControl* active = window->GetActiveControl();
        while (active && active != window->GetScrollBox()) active = active->GetParent();
        return active != nullptr;
    };
    // From the band to the first object on it.
    TList* selected = window->GetSelectedObjects();
    selected->Clear();
    selected->Add(report.FindObject("Title"));
    window->SelectionChanged(window);
    window->GetScrollBox()->SetFocus();
    PressKeys("Tab");
    EXPECT_TRUE(pageFocused());
    ASSERT_EQ(selected->Count(), 1);
    EXPECT_EQ(selected->Get(0), report.FindObject("Memo1"));
    SelectMemo();
    const Extended left = report.FindObject("Memo1")->GetLeft();
    PressKeys("Ctrl+Right");
    EXPECT_DOUBLE_EQ(report.FindObject("Memo1")->GetLeft(), left + 1);
    PressKeys("Down");
    EXPECT_TRUE(pageFocused());
    EXPECT_DOUBLE_EQ(window->GetScale(), scale);
}

// Paste follows the clipboard: at once after a copy (so Ctrl+C, Ctrl+V pastes), and
// through the window's one-second timer for what another designer put there.
TEST_F(DesignerKeys, PasteFollowsTheClipboard)
{
    ASSERT_NE(window, nullptr);
    TAction* paste = window->GetActions()->Find("PasteCmd");
    Clipboard()->SetAsText("plain text");
    Advance(1000);
    EXPECT_FALSE(paste->GetEnabled());
    PressKeys("Ctrl+C");
    EXPECT_TRUE(paste->GetEnabled());
    PressKeys("Ctrl+V");
    EXPECT_NE(report.FindObject("Memo2"), nullptr);

    // Another designer's copy, then a program's text.
    PressKeys("Esc");
    Clipboard()->SetAsText("plain text");
    Advance(1000);
    EXPECT_FALSE(paste->GetEnabled());
    Clipboard()->SetAsText("#RU3 clipboard#\n\r<TrptMemoView Name=\"Other\" Width=\"40\" Height=\"20\"/>");
    Advance(1000);
    EXPECT_TRUE(paste->GetEnabled());
}

// Delete in the report tree deletes the selected objects as on the page.
TEST_F(DesignerKeys, DeleteInTheReportTreeDeletesTheSelection)
{
    ASSERT_NE(window, nullptr);
    TrptReportTreeForm* tree = window->GetReportTree();
    tree->Show();
    RunUntilIdle();
    tree->UpdateItems();
    tree->Tree->SetFocus();
    PressKeys("Delete");
    EXPECT_FALSE(MemoThere());
    EXPECT_TRUE(window->GetModified());
}

TEST(DesignerKeyRules, TextBoxesKeepTheirClipboardAndUndoKeys)
{
    PlatformScope platform;
    auto* form = new TForm(Application);
    auto* edit = new TEdit(form);
    edit->SetParent(form);
    auto* button = new TButton(form);
    button->SetParent(form);
    struct Case {
        TWinControl* Focused;
        const char* Key;
        bool Kept;
    };
    for (Case c : {Case{edit, "Ctrl+C", true}, Case{edit, "Ctrl+V", true}, Case{edit, "Ctrl+X", true},
                   Case{edit, "Ctrl+Z", true}, Case{edit, "Ctrl+A", true}, Case{edit, "Ctrl+S", false},
                   Case{edit, "F11", false}, Case{button, "Ctrl+C", false}, Case{nullptr, "Ctrl+C", false}}) {
        SCOPED_TRACE(c.Key);
        EXPECT_EQ(rptTextBoxKeepsKey(c.Focused, TextToShortCut(c.Key)), c.Kept);
    }
    delete form;
}

} // namespace
