// The designer window's command table: every command with its category, caption, key
// and picture; the main menu's and the page tabs' menus and the Standard bar built on
// the commands; every command reached from its menu item, its tool bar button and its
// key; the tool bar commands; the recent files in the File menu.
#include "designer/tests/OneMemoReport.h"
#include "designer/tools/rptObjectInspector.h"
#include "designer/window/rptDesgn.h"
#include "designer/window/rptDesignerActions.h"
#include "designer/window/rptDesignerForm.h"
#include "designer/window/rptDesignerMenus.h"
#include "designer/window/rptDesignerToolBars.h"
#include "designer/window/rptFileCommands.h"
#include "platform/core/StringList.h"
#include "platform/stdctrls/ComCtrls.h"
#include "platform/stdctrls/ComCtrlsToolBar.h"
#include "platform/stdctrls/Menus.h"
#include "platform/testmain/TempRegistry.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/testing/TestRobot.h"
#include "report/rptDock.h"
#include "report/rptReport.h"
#include "report/rptResources.h"

#include <gtest/gtest.h>

#include <map>

using namespace plat::test;

namespace {

// Opens the designer on a one-memo report and keeps its commands, menus and tool bars at hand. If
// the designer does not open, the pointers stay null, which is why each test asserts window before
// it uses them.
class DesignerCommandTable : public testing::Test {
protected:
    DesignerCommandTable()
    {
        window = OpenOneMemoReport(report);
        // A fatal assertion cannot be used in a constructor, so a failed opening is only left
        // visible as a null window.
        if (!window) return;
        actions = window->GetActions();
        menus = window->GetMenus();
        bars = window->GetToolBars();
    }
    ~DesignerCommandTable() override
    {
        // Comes before the designer is deleted, so that an answer left by a failed test cannot
        // reach a box shown later.
        ClearAnswers();
        if (report.Designer) delete report.Designer;
    }
    // What a menu shows: the commands of its items by name, "-" for separators, "?" for
    // an item without a command; hidden items in brackets.
    static std::vector<String> Shown(TMenuItem* Menu)
    {
        std::vector<String> items;
        for (Integer i = 0; i < Menu->GetCount(); ++i) {
            TMenuItem* item = Menu->GetItems(i);
            // The separator test comes first, so a line never reads as an item without a command.
            // A hidden separator comes out as "(-)", a visible item without a command as "?".
            String text = item->IsLine() ? String("-") : item->GetAction() ? item->GetAction()->GetName() : "?";
            items.push_back(item->GetVisible() ? text : "(" + text + ")");
        }
        return items;
    }
    // Needs actions, so it may be called only after the test has asserted window.
    TAction* Command(const char* Name) { return actions->Find(Name); }

    // Declared ahead of the report so that the platform and the registry are destroyed after it.
    PlatformScope platform;
    TempRegistry registry;
    TrptReport report{nullptr};
    TrptDesignerForm* window = nullptr;
    TrptDesignerActions* actions = nullptr;
    TrptDesignerMenus* menus = nullptr;
    TrptDesignerToolBars* bars = nullptr;
};

TEST_F(DesignerCommandTable, EveryCommandHasItsCategoryCaptionKeyAndPicture)
{
    ASSERT_NE(window, nullptr);
    TActionList* list = actions->GetActionList();
    // Equal counts, together with the comparison by index in the loop, prove that the list holds
    // the table's commands in the table's order and nothing else.
    ASSERT_EQ(list->GetActionCount(), Integer(rptDesignerCommandTable().size()));
    Integer index = 0;
    for (const TrptCommandInfo& info : rptDesignerCommandTable()) {
        SCOPED_TRACE(info.Name);
        TAction* action = Command(info.Name);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(list->GetActions(index++), action);
        EXPECT_EQ(action->GetCategory(), info.Category);
        EXPECT_EQ(action->GetCaption(), GetResourceString(info.CaptionId));
        // The table keeps the key as text and the action as a shortcut value, so the value is
        // turned back into text. A key spelled differently from what ShortCutToText writes would
        // fail here.
        EXPECT_EQ(ShortCutToText(action->GetShortCut()), info.Key);
        EXPECT_EQ(action->GetImageIndex(), info.ImageIndex);
    }
    // A few rows as the user reads them.
    EXPECT_EQ(Command("OpenCmd")->GetCaption(), "打开...");
    EXPECT_EQ(Command("ExitCmd")->GetShortCut(), TextToShortCut("Alt+X"));
    EXPECT_EQ(Command("InspectorTBCmd")->GetShortCut(), TextToShortCut("F11"));
    EXPECT_EQ(Command("GroupCmd")->GetImageIndex(), 94);
    // The menu item and the button do not follow the action's picture here: the action has index
    // 94, both of them 17.
    EXPECT_EQ(menus->ItemOf("GroupCmd")->GetImageIndex(), 17);
    EXPECT_EQ(bars->GroupB->GetImageIndex(), 17);
}

TEST_F(DesignerCommandTable, TheMenusAndTheStandardBarShowTheCommandsInTheirOrder)
{
    ASSERT_NE(window, nullptr);
    TMenuItem* root = menus->MainMenu->GetItems();
    std::vector<String> captions;
    for (Integer i = 0; i < root->GetCount(); ++i) captions.push_back(root->GetItems(i)->GetCaption());
    EXPECT_EQ(captions, (std::vector<String>{"文件(&F)", "编辑(&E)", "报表(&R)", "视图(&V)", "帮助(&H)"}));
    // Hidden, yet built in full: its items are compared further down like those of the other
    // menus.
    EXPECT_FALSE(menus->HelpMenu->GetVisible());
    EXPECT_EQ(window->GetMenu(), menus->MainMenu);

    // The hidden separator and the shown one after it enclose the place of the recent files, and
    // there are none yet.
    EXPECT_EQ(Shown(menus->FileMenu),
              (std::vector<String>{"NewItemCmd", "NewReportCmd", "NewPageCmd", "NewDialogCmd", "-", "OpenCmd", "SaveCmd",
                                   "SaveAsCmd", "-", "PreviewCmd", "PageSettingsCmd", "(-)", "-", "ExitCmd"}));
    EXPECT_EQ(Shown(menus->EditMenu),
              (std::vector<String>{"UndoCmd", "RedoCmd", "-", "CutCmd", "CopyCmd", "PasteCmd", "DeleteCmd",
                                   "DeletePageCmd", "SelectAllCmd", "GroupCmd", "UngroupCmd", "EditCmd", "-",
                                   "FindCmd", "ReplaceCmd", "FindNextCmd", "-", "BringToFrontCmd", "SendToBackCmd"}));
    EXPECT_EQ(Shown(menus->ReportMenu),
              (std::vector<String>{"ReportDataCmd", "VariablesCmd", "ReportStylesCmd", "ReportOptionsCmd"}));
    // The items without a command are hidden at this point, as are the separators around them;
    // only the options command is visible.
    EXPECT_EQ(Shown(menus->ViewMenu),
              (std::vector<String>{"(ToolbarsCmd)", "(-)", "(ShowRulersCmd)", "(ShowGuidesCmd)", "(DeleteGuidesCmd)",
                                   "(-)", "OptionsCmd", "(?)", "(-)", "(?)"}));
    EXPECT_EQ(Shown(menus->ToolbarsMI),
              (std::vector<String>{"StandardTBCmd", "TextTBCmd", "FrameTBCmd", "AlignTBCmd", "ExtraTBCmd",
                                   "InspectorTBCmd", "DataTreeTBCmd", "ReportTreeTBCmd"}));
    EXPECT_EQ(Shown(menus->HelpMenu), (std::vector<String>{"HelpContentsCmd", "-", "AboutCmd"}));
    EXPECT_EQ(Shown(menus->TabPopup->GetItems()),
              (std::vector<String>{"NewPageCmd", "NewDialogCmd", "DeletePageCmd", "PageSettingsCmd"}));
    EXPECT_EQ(window->GetTabControl()->GetPopupMenu(), menus->TabPopup);

    // The Standard bar: New Report, Open, Save, Preview | the page commands | Variables |
    // the clipboard | undo | grouping | the grid and the zoom.
    std::vector<String> standard;
    // Controls that are not tool buttons, and buttons without a command, add nothing to the list.
    // That is why it ends with a separator although the bar goes on after it.
    for (Integer i = 0; i < bars->StandardTB->GetButtonCount(); ++i) {
        TControl* control = bars->StandardTB->GetButton(i);
        auto* button = dynamic_cast<TToolButton*>(control);
        if (button && button->GetStyle() == tbsSeparator) standard.push_back("|");
        else if (button && button->GetAction()) standard.push_back(button->GetAction()->GetName());
    }
    EXPECT_EQ(standard, (std::vector<String>{"NewReportCmd", "OpenCmd", "SaveCmd", "PreviewCmd", "|", "NewPageCmd",
                                             "NewDialogCmd", "DeletePageCmd", "PageSettingsCmd", "|", "VariablesCmd",
                                             "|", "CutCmd", "CopyCmd", "PasteCmd", "|", "UndoCmd", "RedoCmd", "|",
                                             "GroupCmd", "UngroupCmd", "|"}));
    // A button keeps its own hint.
    EXPECT_EQ(bars->NewPageB->GetHint(), GetResourceString(2354));
}

// Both items start hidden. The test then supplies what each depends on, a standalone designer
// component and a list of languages, and refreshes the menus once.
TEST_F(DesignerCommandTable, ConnectionsAndLanguagesShowOnlyWhenThereAreAny)
{
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(menus->ConnectionsMI->GetVisible());
    EXPECT_FALSE(menus->LanguageMI->GetVisible());
    // The component is never handed to the window; the menus take its setting into account when
    // they are updated. It is a local, so it is gone before the fixture deletes the designer.
    TrptDesigner component(nullptr);
    component.SetStandalone(true);
    // Two languages installed beside the program.
    TStringList* languages = GetResources()->GetLanguageList();
    // The list belongs to the shared resources, not to this window, so its text is kept and put
    // back at the end for the tests that follow.
    const String saved = languages->GetText();
    languages->Clear();
    languages->Add("Chinese");
    languages->Add("English");
    // The changes above show in the menu only after this call.
    menus->UpdateItems();
    EXPECT_TRUE(menus->ConnectionsMI->GetVisible());
    EXPECT_EQ(menus->ConnectionsMI->GetCaption(), "连接...");
    EXPECT_TRUE(menus->LanguageSepMI->GetVisible());
    EXPECT_TRUE(menus->LanguageMI->GetVisible());
    // Fatal, because the next lines read the item at index 1.
    ASSERT_EQ(menus->LanguageMI->GetCount(), 2);
    EXPECT_EQ(menus->LanguageMI->GetItems(1)->GetCaption(), "English");
    EXPECT_TRUE(menus->LanguageMI->GetItems(1)->GetRadioItem());
    languages->SetText(saved);
}

// Each command runs from its main menu item, from its Standard bar button and from its
// key, with the focus on the design surface; the command's work is replaced by a count.
TEST_F(DesignerCommandTable, EveryCommandIsReachedFromItsItemItsButtonAndItsKey)
{
    ASSERT_NE(window, nullptr);
    // Buttons by the name of their command. A command without a button on the Standard bar is not
    // in the map, and its button step is skipped.
    std::map<String, TToolButton*> buttons;
    for (Integer i = 0; i < bars->StandardTB->GetButtonCount(); ++i)
        if (auto* b = dynamic_cast<TToolButton*>(bars->StandardTB->GetButton(i)); b && b->GetAction())
            buttons[b->GetAction()->GetName()] = b;
    window->ReloadPages(-2);
    RunUntilIdle();
    for (const TrptCommandInfo& info : rptDesignerCommandTable()) {
        SCOPED_TRACE(info.Name);
        TAction* action = Command(info.Name);
        Integer runs = 0;
        // The real handler has to be put back before the end of the pass: the replacement refers
        // to runs, which lives only as long as this turn of the loop.
        const TNotifyEvent work = action->OnExecute;
        action->OnExecute = TNotifyEvent([&runs](TObject*) { ++runs; });
        // Some commands are off in a report just opened, such as undo and cut, so each is switched
        // on to let its item, button and key run it.
        action->SetEnabled(true);
        // Raised by one before each comparison, so a way that runs the command twice fails as well
        // as one that does not run it. A command with an item, a button and a key ends at 3, one
        // with only an item and a key at 2.
        Integer expected = 0;

        TMenuItem* item = menus->ItemOf(info.Name);
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->GetEnabled());
        item->Click();
        EXPECT_EQ(runs, ++expected) << "menu item";
        if (auto at = buttons.find(info.Name); at != buttons.end()) {
            Click(at->second);
            EXPECT_EQ(runs, ++expected) << "button";
        }
        // Tests the first character: a command without a key has none to press.
        if (*info.Key) {
            // The focus is set again for each command, as the click on a button before it may have
            // moved it.
            window->GetScrollBox()->SetFocus();
            PressKeys(info.Key);
            EXPECT_EQ(runs, ++expected) << "key";
        }
        action->OnExecute = work;
    }
    // The page tabs' menu runs the page commands.
    TAction* newPage = Command("NewPageCmd");
    Integer runs = 0;
    const TNotifyEvent work = newPage->OnExecute;
    newPage->OnExecute = TNotifyEvent([&runs](TObject*) { ++runs; });
    // Item 0 is the new page command, as the test of the menus' order checks.
    menus->TabPopup->GetItems()->GetItems(0)->Click();
    EXPECT_EQ(runs, 1);
    newPage->OnExecute = work;
}

TEST_F(DesignerCommandTable, CommandsFollowTheEnablingAndTheRestrictions)
{
    ASSERT_NE(window, nullptr);
    window->ReloadPages(-2);
    // Just opened: nothing to undo or save, the page selected.
    struct State {
        const char* Name;
        bool Enabled;
    };
    // The action and its menu item are compared separately, so an item that does not follow its
    // action is noticed.
    for (State s : {State{"UndoCmd", false}, State{"SaveCmd", false}, State{"CutCmd", false},
                    State{"DeletePageCmd", false}, State{"PageSettingsCmd", true}, State{"NewPageCmd", true},
                    State{"OpenCmd", true}}) {
        SCOPED_TRACE(s.Name);
        EXPECT_EQ(Command(s.Name)->GetEnabled(), s.Enabled);
        EXPECT_EQ(menus->ItemOf(s.Name)->GetEnabled(), s.Enabled);
    }
    EXPECT_FALSE(bars->SaveB->GetEnabled());
    // Marking the report modified is enough to switch on both Save and Undo; no object is changed.
    window->SetModified(true);
    EXPECT_TRUE(Command("SaveCmd")->GetEnabled());
    EXPECT_TRUE(bars->SaveB->GetEnabled());
    EXPECT_TRUE(Command("UndoCmd")->GetEnabled());

    TrptDesigner component(nullptr);
    // The report is still modified, so Save, enabled a moment ago, can now be off only because of
    // the restriction.
    component.SetRestrictions({drDontCreatePage, drDontLoadReport, drDontSaveReport, drDontChangeReportOptions});
    // The window reads the restrictions when it updates its controls.
    window->UpdateControls();
    for (const char* name : {"NewPageCmd", "NewDialogCmd", "OpenCmd", "SaveCmd", "SaveAsCmd", "ReportStylesCmd",
                             "ReportOptionsCmd"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Command(name)->GetEnabled());
    }
    EXPECT_FALSE(bars->NewPageB->GetEnabled());
    // Forbidding new pages, loading and saving does not take away the command for a new report.
    EXPECT_TRUE(Command("NewReportCmd")->GetEnabled());
}

TEST_F(DesignerCommandTable, ToolbarCommandsShowAndHideTheBarsAndToolWindows)
{
    ASSERT_NE(window, nullptr);
    struct Bar {
        const char* Name;
        TControl* Control;
    };
    for (Bar b : {Bar{"StandardTBCmd", bars->StandardTB}, Bar{"TextTBCmd", bars->TextTB},
                  Bar{"AlignTBCmd", bars->AlignTB}, Bar{"InspectorTBCmd", window->GetInspector()}}) {
        SCOPED_TRACE(b.Name);
        // The starting state is read, not assumed. Executing twice hides and shows a visible bar,
        // or the reverse, and leaves the window as it was for the steps below.
        const bool visible = b.Control->GetVisible();
        Command(b.Name)->Execute();
        EXPECT_NE(b.Control->GetVisible(), visible);
        EXPECT_EQ(Command(b.Name)->GetChecked(), !visible);
        Command(b.Name)->Execute();
        EXPECT_EQ(b.Control->GetVisible(), visible);
    }
    // Opening the Toolbars menu checks the commands by what is shown.
    bars->FrameTB->SetVisible(false);
    // Sets a wrong check mark on purpose, on for a hidden bar, so that only a refresh on opening
    // the menu can clear it.
    Command("FrameTBCmd")->SetChecked(true);
    menus->ToolbarsMI->Click();
    EXPECT_FALSE(Command("FrameTBCmd")->GetChecked());
    EXPECT_TRUE(Command("StandardTBCmd")->GetChecked());

    // A docked tool window gets its dock site's width back when it shows again.
    auto* site = dynamic_cast<TrptDockSite*>(window->GetInspector()->GetHostDockSite());
    ASSERT_NE(site, nullptr);
    site->SetExtent(230);
    Command("InspectorTBCmd")->Execute();
    // The first Execute hid the inspector while the site was 230 wide. With the site now at 0, the
    // 230 expected below can come only from a width remembered at hiding.
    site->SetExtent(0);
    Command("InspectorTBCmd")->Execute();
    EXPECT_EQ(site->Extent(), 230);
}

TEST_F(DesignerCommandTable, RecentFilesStandBetweenTheirSeparatorsNewestFirst)
{
    ASSERT_NE(window, nullptr);
    TrptFileCommands* files = window->GetFileCommands();
    // Called once for each file, oldest first; the menu has to turn the order round.
    files->UpdateRecentFiles("/r/a.ru3");
    files->UpdateRecentFiles("/r/b.ru3");
    EXPECT_TRUE(menus->SepMI11->GetVisible());
    std::vector<String> shown;
    // Walks from the item after the first separator to the one before the second, so only the
    // recent files are collected, however many there are.
    for (Integer i = menus->FileMenu->IndexOf(menus->SepMI11) + 1; i < menus->FileMenu->IndexOf(menus->SepMI4); ++i)
        shown.push_back(menus->FileMenu->GetItems(i)->GetCaption());
    EXPECT_EQ(shown, (std::vector<String>{"/r/b.ru3", "/r/a.ru3"}));

    // Hidden by the restriction, still recorded.
    TrptDesigner component(nullptr);
    component.SetRestrictions({drDontShowRecentFiles});
    files->UpdateRecentFiles("/r/c.ru3");
    // Neighbouring separators mean that no file item stands between them, although two were there
    // before the restriction.
    EXPECT_EQ(menus->FileMenu->IndexOf(menus->SepMI4), menus->FileMenu->IndexOf(menus->SepMI11) + 1);
    EXPECT_EQ(files->GetRecentFiles().size(), 3u);
    // The settings keep them oldest first.
    EXPECT_EQ(window->CurrentSettings().RecentFiles, (std::vector<String>{"/r/a.ru3", "/r/b.ru3", "/r/c.ru3"}));

    // A recent item opens its file: a missing one says so and leaves an empty report.
    component.SetRestrictions({});
    // Lifting the restriction does not bring the items back by itself. This call, with no file
    // name, rebuilds them and adds no entry: the newest is still the third file.
    files->UpdateRecentFiles(String());
    TMenuItem* item = menus->FileMenu->GetItems(menus->FileMenu->IndexOf(menus->SepMI11) + 1);
    EXPECT_EQ(item->GetCaption(), "/r/c.ru3");
    // Queued before the click, because the message comes up while the click is still being
    // handled. No answer left afterwards shows that it did come.
    AnswerNextDialog(mrOk);
    item->Click();
    EXPECT_EQ(PendingAnswers(), 0);
    EXPECT_EQ(report.GetPagesCount(), 2);
}

// Each dialog is known by its class name, so the test needs none of their headers.
TEST_F(DesignerCommandTable, TheReportDialogsOpenFromTheirMenuItems)
{
    ASSERT_NE(window, nullptr);
    struct Case {
        const char* Command;   // nil: the Connections item
        const char* Dialog;
    };
    const Case cases[] = {
        {"NewItemCmd", "TrptNewItemForm"},          {"ReportDataCmd", "TrptReportDataForm"},
        {"VariablesCmd", "TrptVarEditorForm"},      {"ReportStylesCmd", "TrptStyleEditorForm"},
        {"ReportOptionsCmd", "TrptReportEditorForm"}, {nullptr, "TrptConnEditorForm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Dialog);
        String shown;
        // If no dialog opens, the name stays unset and the answer stays queued, so both checks
        // below fail.
        AnswerNextDialog([&shown](TCustomForm* Form) {
            shown = Form->ClassName();
            Form->SetModalResult(mrCancel);
        });
        (c.Command ? menus->ItemOf(c.Command) : menus->ConnectionsMI)->Click();
        EXPECT_EQ(shown, c.Dialog);
        EXPECT_EQ(PendingAnswers(), 0);
    }
    // Every dialog was cancelled, so opening them alone must not mark the report modified.
    EXPECT_FALSE(window->GetModified());
}

} // namespace
