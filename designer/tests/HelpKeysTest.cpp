// F1 in the designer: every dialog asks the report library's help for its own topic (the
// contents for dialogs without one), whichever control has the focus, and the designer
// window's Help Contents key asks for the topic of what it shows: the script on the code
// page, the dialog page, a dialog component selected first, else the designer. The shipped
// pages are copied into the application directory, so each topic's page is the one shown.
#include "EditorFixture.h"
#include "OneMemoReport.h"
#include "report/tests/HelpPagesScope.h"

#include "barcode/rptBarcodeEditor.h"
#include "barcode/rptBarcodeView.h"
#include "designer/editors/rptBandEditors.h"
#include "designer/editors/rptFormatEditor.h"
#include "designer/editors/rptFrameEditor.h"
#include "designer/editors/rptHighlightEditor.h"
#include "designer/editors/rptMemoEditor.h"
#include "designer/editors/rptPageEditor.h"
#include "designer/editors/rptPictureEditor.h"
#include "designer/editors/rptSysMemoEditor.h"
#include "designer/editors/rptTabOrderEditor.h"
#include "designer/tools/rptEvaluateForm.h"
#include "designer/tools/rptExprEditor.h"
#include "designer/tools/rptWatchForm.h"
#include "designer/window/rptAboutBox.h"
#include "designer/window/rptConnEditor.h"
#include "designer/window/rptDesignerForm.h"
#include "designer/window/rptDesignerMenus.h"
#include "designer/window/rptDesignerSettings.h"
#include "designer/window/rptNewItemDialog.h"
#include "designer/window/rptOptionsDialog.h"
#include "designer/window/rptReportDataDialog.h"
#include "designer/window/rptReportSettingsDialog.h"
#include "designer/window/rptStdWizardForm.h"
#include "designer/window/rptStyleEditor.h"
#include "designer/window/rptVariablesEditor.h"
#include "platform/core/Lists.h"
#include "platform/stdctrls/Menus.h"
#include "platform/testmain/TempRegistry.h"
#include "platform/ui/HtmlHelp.h"
#include "report/rptDataSet.h"
#include "report/rptDialog.h"

#include <functional>
#include <memory>

using namespace plat::test;
using rpttest::HelpAt;
using rpttest::HelpPagesScope;

namespace {

// One row of a dialog table: a label for the failure trace, a factory and the help page F1 has to
// bring up. The factory returns a new form that the caller must delete.
struct DialogHelpCase {
    const char* dialog;
    // Called when the loop reaches the row, so building a table creates no form yet.
    std::function<TForm*()> make;
    const char* page;
};

// Shows each dialog, presses F1 with the focus where the dialog put it and checks what
// the help was asked for; the dialog stays open.
void ExpectHelpOnF1(HelpPagesScope& Help, const std::vector<DialogHelpCase>& Cases)
{
    for (const DialogHelpCase& c : Cases) {
        SCOPED_TRACE(c.dialog);
        // Takes over the form from the factory and deletes it at the end of the pass, before the
        // next row's form is made, so two dialogs of the table don't compete for the focus.
        std::unique_ptr<TForm> dialog(c.make());
        dialog->Show();
        // Lets the messages from showing the form run first, so that the key goes to the control
        // the dialog has focused by itself.
        RunUntilIdle();
        PressKey(VK_F1);
        EXPECT_EQ(Help.Asked(), HelpAt(c.page));
        EXPECT_TRUE(dialog->GetVisible());
        // Hides the form and handles what that queues while the form still exists.
        dialog->Hide();
        RunUntilIdle();
    }
}

// Members are built after the EditorTest base and destroyed before it.
class DesignerDialogHelp : public edtest::EditorTest {
protected:
    TempRegistry registry;
    HelpPagesScope help;
};

TEST_F(DesignerDialogHelp, F1InEachEditorDialogAsksForItsTopic)
{
    designer->ShowPage(page);
    auto* memo = new TrptMemoView(masterData);
    auto* group = new TrptGroupHeader(page);
    auto* barcode = new TrptBarCodeView(masterData);
    // The options case holds this by reference, so it has to outlive the run of the table below.
    TrptDesignerSettings settings;
    TrptDesignerForm* owner = nullptr;   // the dialogs that take no designer window
    // Local copies of the two raw pointers let the [=] lambdas capture plain values. The wizard
    // case names the fixture's members instead and so captures this.
    TComponent* d = designer.get();
    TrptReport* r = report.get();
    const std::vector<DialogHelpCase> cases = {
        {"memo editor", [=] { auto* f = new TrptMemoEditorForm(d); f->MemoView = memo; return f; }, "Text_object.htm"},
        {"system text editor", [=] { return new TrptSysMemoEditorForm(d); }, "Inserting_aggregate_function.htm"},
        {"display format editor", [=] { return new TrptFormatEditorForm(d); }, "Values_formatting.htm"},
        {"highlight editor", [=] { auto* f = new TrptHighlightEditorForm(d); f->MemoView = memo; return f; },
         "Conditional_highlighting.htm"},
        {"page editor", [=] { return new TrptPageEditorForm(d); }, "Page_options.htm"},
        {"group editor", [=] { auto* f = new TrptGroupEditorForm(d); f->GroupHeader = group; return f; },
         "Report_with_groups.htm"},
        {"data band editor", [d, band = masterData] {
             // The init-capture copies the fixture's masterData pointer, so this lambda needs no
             // this either.
             auto* f = new TrptDataBandEditorForm(d);
             f->DataBand = band;
             return f;
         }, ""},
        {"lines editor", [=] { return new TrptStringsEditorForm(d); }, ""},
        {"picture editor", [=] { return new TrptPictureEditorForm(d); }, "Picture_object.htm"},
        {"frame editor", [=] { return new TrptFrameEditorForm(d); }, ""},
        {"tab order editor", [=] { return new TrptTabOrderEditorForm(d); }, ""},
        {"barcode editor", [=] { auto* f = new TrptBarcodeEditorForm(d); f->BarcodeView = barcode; return f; }, ""},
        {"expression editor", [=] { return new TrptExprEditorForm(d, r); }, ""},
        {"evaluate window", [=] { return new TrptEvaluateForm(d); }, ""},
        {"watch window", [=] { return new TrptWatchForm(d); }, ""},
        {"options", [&settings, owner] { return new TrptOptionsEditor(owner, settings, 1, false); },
         "Designer_options.htm"},
        {"report wizard",
         [this] {
             // The wizard gets its designer and report through fields on top of its owner, and
             // both are set before the form is shown.
             auto* f = new TrptStdWizardForm(designer.get());
             f->Designer = designer.get();
             f->Report = report.get();
             return f;
         },
         ""},
        {"connections", [=] { return new TrptConnEditorForm(owner, r); }, ""},
        {"connection item", [=] { return new TrptConnectionItemEdit(owner, r); }, ""},
        {"report data", [=] { return new TrptReportDataForm(owner, r); }, ""},
        {"variables", [=] { return new TrptVarEditorForm(d, r); }, "Variables.htm"},
        {"styles", [=] { return new TrptStyleEditorForm(d, r); }, ""},
        {"about box", [=] { return new TrptAboutForm(d, TrptAboutLinks{}); }, ""},
    };
    ExpectHelpOnF1(help, cases);

    // Without a viewer F1 does nothing and fails nothing.
    plat::SetHtmlViewer(nullptr);
    // Made directly on the stack, as the helper would expect a page to be asked for. It is
    // destroyed when the test body ends, before the fixture's designer that owns it.
    TrptMemoEditorForm dialog(d);
    dialog.MemoView = memo;
    dialog.Show();
    RunUntilIdle();
    PressKey(VK_F1);
    // The table above has already asked for pages, so this holds only if Asked leaves out requests
    // that were read before.
    EXPECT_TRUE(help.Asked().empty());
    EXPECT_TRUE(dialog.GetVisible());
    EXPECT_TRUE(MessageBoxes().empty());
}

// The designer window on the one-memo report, with a dialog page and a data page holding
// a dataset.
class DesignerWindowHelp : public testing::Test {
protected:
    // A constructor can't use ASSERT macros, so it returns early when no window opens and leaves
    // the page and dataset pointers null. That is why each test checks window before anything
    // else.
    DesignerWindowHelp()
    {
        window = OpenOneMemoReport(report);
        if (!window) return;
        dialogPage = new TrptDialogPage(&report);
        dialogPage->SetName("Dialog1");
        // Has to come before GetPages(0): the fixture and the tests take page 0 to be the data
        // page, and the dataset is created on it.
        report.CheckDataPage();
        dataSet = new TrptUserDataSet(report.GetPages(0));
        dataSet->SetName("Items");
        // The dialog page and the dataset were added to the report after the window had opened on
        // it, so the window reloads its pages before a test shows them.
        window->ReloadPages(-2);
    }
    // Deletes the window through the report's own pointer, which is null if there is none. The
    // body runs before the members are destroyed, so the report, the registry and the platform
    // still exist while the window goes.
    ~DesignerWindowHelp() override
    {
        if (report.Designer) delete report.Designer;
    }
    // Shows Page with Selected selected (the page itself when nil) and the focus on the
    // design surface.
    void Show(TrptPage* Page, TrptComponent* Selected)
    {
        // The page is set first and the selection filled afterwards, so the selection made here is
        // the one in force when F1 is pressed.
        window->SetPage(Page);
        TList* selection = window->GetSelectedObjects();
        selection->Clear();
        selection->Add(Selected ? Selected : Page);
        // The list was changed directly, so the window has to be told about the new selection.
        window->SelectionChanged(window);
        window->GetScrollBox()->SetFocus();
        RunUntilIdle();
    }

    // Declared first, so it is built before the report and the other members and destroyed after
    // them.
    PlatformScope platform;
    TempRegistry registry;
    HelpPagesScope help;
    TrptReport report{nullptr};
    TrptDesignerForm* window = nullptr;
    TrptDialogPage* dialogPage = nullptr;
    TrptUserDataSet* dataSet = nullptr;
};

TEST_F(DesignerWindowHelp, HelpContentsAsksForTheTopicOfWhatTheDesignerShows)
{
    ASSERT_NE(window, nullptr);
    // The Help menu is hidden, so the F1 presses below have to work without a visible menu.
    EXPECT_FALSE(window->GetMenus()->HelpMenu->GetVisible());
    auto* reportPage = dynamic_cast<TrptPage*>(report.FindObject("Page1"));
    ASSERT_NE(reportPage, nullptr);

    // A selected text object brings no topic of its own here: the designer's page is expected, not
    // the one the memo editor asks for.
    Show(reportPage, report.FindObject("Memo1"));
    PressKey(VK_F1);
    EXPECT_EQ(help.Asked(), HelpAt("Designer.htm"));

    // With the dataset selected, its topic wins over that of the page it lies on.
    Show(report.GetPages(0), dataSet);
    PressKey(VK_F1);
    EXPECT_EQ(help.Asked(), HelpAt("Data_access_components.htm"));

    // The same page with itself selected falls back to the designer's topic, which shows that the
    // dataset made the difference above.
    Show(report.GetPages(0), nullptr);
    PressKey(VK_F1);
    EXPECT_EQ(help.Asked(), HelpAt("Designer.htm"));

    Show(dialogPage, nullptr);
    PressKey(VK_F1);
    EXPECT_EQ(help.Asked(), HelpAt("Dialogue_forms.htm"));

    // Switches to the code page, where GetPage returns null. The check is fatal because the script
    // topic is expected only in that state.
    PressKeys("Ctrl+E");
    ASSERT_EQ(window->GetPage(), nullptr);
    PressKey(VK_F1);
    EXPECT_EQ(help.Asked(), HelpAt("Script.htm"));
}

TEST_F(DesignerWindowHelp, F1InTheWindowsOwnDialogsAsksForTheirTopics)
{
    ASSERT_NE(window, nullptr);
    // A local copy, so that the factories capture the window pointer and not the fixture.
    TrptDesignerForm* w = window;
    ExpectHelpOnF1(help, {
                             {"report settings", [w] { return new TrptReportEditorForm(w); }, "Report_options.htm"},
                             {"new item", [w] { return new TrptNewItemForm(w); }, ""},
                         });
}

} // namespace
