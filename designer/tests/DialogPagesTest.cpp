// Dialog pages in the designer window: the page's own form is hosted in the window while
// the page is shown, with the surface on it in pixels on the dialog grid; moving and
// sizing the form changes the page; the palette inserts dialog controls into the
// container under the pointer; the tab order dialog reorders a container's controls;
// the preview runs the dialog first; and a report designed so reads back from its file.
#include "designer/surface/rptPageSurface.h"
#include "designer/surface/rptPageWorkspace.h"
#include "designer/surface/rptRuler.h"
#include "designer/editors/rptTabOrderEditor.h"
#include "designer/tools/rptInspectorRows.h"
#include "designer/tools/rptObjectInspector.h"
#include "designer/tools/rptSynMemo.h"
#include "designer/window/rptDesignerActions.h"
#include "designer/window/rptDesignerCommands.h"
#include "designer/window/rptDesignerForm.h"
#include "designer/window/rptDialogFormHost.h"
#include "designer/window/rptFileCommands.h"
#include "designer/window/rptFormatTools.h"
#include "designer/window/rptObjectPaletteBar.h"
#include "designer/window/rptPageCommands.h"
#include "designer/window/rptOptionsDialog.h"
#include "designer/window/rptPagePopup.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Lists.h"
#include "platform/core/StringList.h"
#include "platform/stdctrls/ComCtrls.h"
#include "platform/stdctrls/ComCtrlsToolBar.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/testmain/TempDir.h"
#include "platform/testmain/TempRegistry.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/testing/TestRobot.h"
#include "report/rptDMPObjects.h"
#include "report/rptDialogControls.h"
#include "report/rptEngine.h"
#include "report/rptPages.h"
#include "report/rptPreviewWindow.h"
#include "report/rptRegistry.h"
#include "report/rptReport.h"

#include <gtest/gtest.h>

using namespace plat::test;

namespace {

// A report with its data page, a report page, a dialog page (a group box, an edit box
// and an OK button) and a dot-matrix page, open in the designer window.
class DialogPagesInWindow : public testing::Test {
protected:
    DialogPagesInWindow()
    {
        auto* data = new TrptDataPage(&report);
        data->SetName("Data");
        auto* page = new TrptReportPage(&report);
        page->SetName("Page1");
        page->SetDefaults();
        dialog = new TrptDialogPage(&report);
        dialog->SetName("DialogPage1");
        dialog->SetCaption("Ask");
        dialog->SetBounds(200, 120, 360, 260);
        box = new TrptGroupBoxControl(dialog);
        box->SetName("GroupBox1");
        box->SetBounds(16, 16, 200, 120);
        edit = new TrptEditControl(dialog);
        edit->SetName("Edit1");
        edit->SetBounds(16, 150, 121, 21);
        ok = new TrptButtonControl(dialog);
        ok->SetName("Button1");
        ok->SetBounds(150, 150, 75, 25);
        ok->Button()->SetModalResult(mrOk);
        auto* dmp = new TrptDMPPage(&report);
        dmp->SetName("Page2");
        report.DesignReport(false, false);
        RunUntilIdle();
        window = dynamic_cast<TrptDesignerForm*>(report.Designer);
    }
    ~DialogPagesInWindow() override
    {
        ClearAnswers();
        if (report.Designer) delete report.Designer;
    }
    // The page of that index shown, as its tab does it.
    void Show(Integer Index) { window->ReloadPages(Index); }
    void ShowDialog()
    {
        Show(2);
        dialog = static_cast<TrptDialogPage*>(report.FindObject("DialogPage1"));
    }
    TDesignerWorkspace* Workspace() const { return window->GetWorkspace(); }
    TrptPageSurface* Surface() const { return window->GetSurface(); }
    // A screen point of the hosted form's caption bar, In pixels from its left edge.
    TPoint OnCaption(Integer In) const
    {
        TForm* form = dialog->GetForm();
        const Integer frame = GetSystemMetrics(SM_CXFRAME);
        return window->ClientToScreen({form->GetLeft() + In, form->GetTop() + frame + GetSystemMetrics(SM_CYCAPTION) / 2});
    }
    // A screen point of the surface, in page pixels of the dialog.
    TPoint OnSurface(Integer X, Integer Y) const { return Workspace()->ClientToScreen({X, Y}); }
    static Integer RegistryIndexOf(TClass Class)
    {
        TrptObjectCollection* registry = GetObjectRegistry();
        for (Integer i = 0; i < registry->GetCount(); ++i)
            if (registry->GetItem(i)->ObjectClass == Class) return i;
        return -1;
    }
    TrptComponent* Object(const char* Name) { return report.FindObject(Name); }
    void Select(TrptComponent* Object)
    {
        window->GetSelectedObjects()->Clear();
        window->GetSelectedObjects()->Add(Object);
        window->SelectionChanged(window);
    }

    PlatformScope platform;
    TempRegistry registry;
    TrptReport report{nullptr};
    TrptDialogPage* dialog;
    TrptGroupBoxControl* box;
    TrptEditControl* edit;
    TrptButtonControl* ok;
    TrptDesignerForm* window = nullptr;
};

// Each page kind sets the surface up its own way; only a dialog page hosts its form,
// which goes back on its own when another page is shown.
TEST_F(DialogPagesInWindow, EachPageKindSetsUpTheSurfaceAndOnlyADialogHostsItsForm)
{
    ASSERT_NE(window, nullptr);
    struct Case {
        const char* What;
        Integer Index;   // -1: the code page
        Byte Units;
        Byte GridType;
    };
    const Integer editButton = RegistryIndexOf(TrptEditControl::StaticClass());
    ASSERT_GE(editButton, 0);
    window->SetShowRulers(true);
    for (const Case& c : {Case{"dialog", 2, unPixels, 3}, Case{"report", 1, unCentimetres, 1},
                          Case{"dialog again", 2, unPixels, 3}, Case{"data", 0, unPixels, 5},
                          Case{"dot-matrix", 3, unCharacters, 4}, Case{"dialog after the code", -2, unPixels, 3},
                          Case{"code", -1, 0, 0}}) {
        SCOPED_TRACE(c.What);
        if (c.Index == -2) {
            window->SetPage(nullptr);
            ShowDialog();
        } else if (c.Index == -1) {
            window->SetPage(nullptr);
        } else {
            Show(c.Index);
        }
        const bool isDialog = c.Units == unPixels && c.GridType == 3;
        dialog = static_cast<TrptDialogPage*>(report.FindObject("DialogPage1"));
        TForm* form = dialog->GetForm();
        EXPECT_EQ(window->GetDialogForm(), isDialog ? form : nullptr);
        EXPECT_EQ(form->GetParent(), isDialog ? static_cast<TWinControl*>(window) : nullptr);
        EXPECT_EQ(form->GetVisible(), isDialog);
        EXPECT_EQ(window->GetPagePopup()->TabOrderMI->GetVisible(), isDialog);
        EXPECT_EQ(window->GetObjectPalette()->EntryButton(editButton)->GetVisible(), isDialog);
        if (c.Index == -1) {
            EXPECT_EQ(Workspace()->GetParent(), nullptr);
            continue;
        }
        EXPECT_EQ(window->GetUnits(), c.Units);
        EXPECT_EQ(Surface()->GetGridType(), c.GridType);
        EXPECT_EQ(window->GetTopRuler()->GetVisible(), !isDialog);
        EXPECT_EQ(window->GetLeftRuler()->GetVisible(), !isDialog);
        if (isDialog) {
            EXPECT_EQ(Workspace()->GetParent(), form);
            EXPECT_EQ(Workspace()->GetAlign(), alClient);
            EXPECT_EQ(Workspace()->GetClientWidth(), form->GetClientWidth());
            EXPECT_EQ(Workspace()->GetClientHeight(), form->GetClientHeight());
            EXPECT_EQ(Surface()->GridX, window->GridSizes.Dialog);
            EXPECT_EQ(Surface()->GridY, window->GridSizes.Dialog);
            EXPECT_EQ(Surface()->GetScale(), 1);
            EXPECT_EQ(Surface()->GetWorkspaceColor(), dialog->GetColor());
            EXPECT_EQ(Surface()->GetPageWidth(), 0);
            EXPECT_EQ(form->GetBorderStyle(), bsSizeable);
            EXPECT_EQ(form->GetBoundsRect(), Bounds(200, 120, 360, 260));
            // The page's objects, the report and the page.
            EXPECT_EQ(window->GetObjects()->Count(), 5);
        } else {
            EXPECT_EQ(Workspace()->GetParent(), window->GetScrollBox());
            EXPECT_EQ(Workspace()->GetAlign(), alNone);
            EXPECT_GT(Surface()->GetPageWidth(), 0);
        }
        EXPECT_TRUE(report.GetErrorLog()->GetText().empty()) << report.GetErrorLog()->GetText();
    }
}

// The user moves and sizes the hosted form by its frame: each gesture goes into the
// page's bounds as one change, which Undo and Redo step through.
TEST_F(DialogPagesInWindow, MovingAndSizingTheFormChangesThePageOnceAGesture)
{
    ASSERT_NE(window, nullptr);
    window->Show();
    ShowDialog();
    RunUntilIdle();
    const Integer undo = window->GetUndoBuffer()->UndoCount();
    DragMouse(OnCaption(60), {OnCaption(60).X + 40, OnCaption(60).Y + 30});
    EXPECT_EQ(dialog->GetLeft(), 240);
    EXPECT_EQ(dialog->GetTop(), 150);
    EXPECT_TRUE(window->GetModified());
    EXPECT_EQ(window->GetUndoBuffer()->UndoCount(), undo + 1);
    const TPoint corner = window->ClientToScreen({240 + 360 - 2, 150 + 260 - 2});
    DragMouse(corner, {corner.X + 50, corner.Y + 20});
    EXPECT_EQ(dialog->GetWidth(), 410);
    EXPECT_EQ(dialog->GetHeight(), 280);
    EXPECT_EQ(window->GetUndoBuffer()->UndoCount(), undo + 2);
    // The surface fills the form at its new size.
    EXPECT_EQ(Workspace()->GetClientWidth(), dialog->GetForm()->GetClientWidth());

    window->Undo();
    window->Undo();
    dialog = static_cast<TrptDialogPage*>(Object("DialogPage1"));
    EXPECT_EQ(dialog->GetForm()->GetBoundsRect(), Bounds(200, 120, 360, 260));
    EXPECT_EQ(window->GetDialogForm(), dialog->GetForm());
    EXPECT_EQ(dialog->GetForm()->GetParent(), window);
    window->Redo();
    dialog = static_cast<TrptDialogPage*>(Object("DialogPage1"));
    EXPECT_EQ(dialog->GetForm()->GetBoundsRect(), Bounds(240, 150, 360, 260));
    EXPECT_EQ(window->GetDialogForm(), dialog->GetForm());
}

TEST(DialogFormKeys, CtrlWithTheCommandLettersRunsTheCommands)
{
    struct Case {
        Word Key;
        TShiftState Shift;
        const char* Command;
    };
    for (const Case& c : {Case{'C', {ssCtrl}, "CopyCmd"}, Case{'V', {ssCtrl}, "PasteCmd"}, Case{'X', {ssCtrl}, "CutCmd"},
                          Case{'Z', {ssCtrl}, "UndoCmd"}, Case{'Y', {ssCtrl}, "RedoCmd"},
                          Case{'A', {ssCtrl}, "SelectAllCmd"}, Case{'S', {ssCtrl}, "SaveCmd"},
                          Case{'C', {}, nullptr}, Case{'C', {ssCtrl, ssShift}, nullptr}, Case{'P', {ssCtrl}, nullptr},
                          Case{VK_LEFT, {ssCtrl}, nullptr}}) {
        const char* command = rptDialogFormCommand(c.Key, c.Shift);
        EXPECT_EQ(String(command ? command : "-"), String(c.Command ? c.Command : "-")) << c.Key;
    }
}

// Keys on a dialog page reach the surface wherever the focus is in the window: Ctrl with
// an arrow moves the selected control (and its platform control), one change a key.
TEST_F(DialogPagesInWindow, ArrowKeysMoveTheSelectedControl)
{
    ASSERT_NE(window, nullptr);
    window->Show();
    ShowDialog();
    RunUntilIdle();
    ClickAt(OnSurface(20, 155));
    ASSERT_EQ(window->GetSelectedObjects()->Count(), 1);
    EXPECT_EQ(window->GetSelectedObjects()->Get(0), static_cast<TrptComponent*>(edit));
    const Integer undo = window->GetUndoBuffer()->UndoCount();
    PressKeys("Ctrl+Right");
    PressKeys("Ctrl+Down");
    EXPECT_EQ(edit->GetLeft(), 17);
    EXPECT_EQ(edit->GetTop(), 151);
    EXPECT_EQ(edit->GetControl()->GetBoundsRect(), Bounds(17, 151, 121, 21));
    EXPECT_EQ(window->GetUndoBuffer()->UndoCount(), undo + 2);
    // The window's own keys still work on the page: undo and redo the last move.
    PressKeys("Ctrl+Z");
    EXPECT_EQ(static_cast<TrptEditControl*>(Object("Edit1"))->GetTop(), 150);
    PressKeys("Ctrl+Y");
    EXPECT_EQ(static_cast<TrptEditControl*>(Object("Edit1"))->GetTop(), 151);
}

// A control inserted from the palette goes into the group box when its corner lies in
// it, with its place made relative to the box; elsewhere onto the page. The surface stays
// over the controls, and Undo takes an insertion back.
TEST_F(DialogPagesInWindow, TheButtonsInsertControlsIntoTheContainerUnderThePointer)
{
    ASSERT_NE(window, nullptr);
    window->Show();
    ShowDialog();
    RunUntilIdle();
    TrptObjectPaletteBar* palette = window->GetObjectPalette();
    TToolButton* checkBox = palette->EntryButton(RegistryIndexOf(TrptCheckBoxControl::StaticClass()));
    ASSERT_NE(checkBox, nullptr);
    ASSERT_TRUE(checkBox->GetVisible());

    Click(checkBox);
    DragMouse(OnSurface(40, 48), OnSurface(140, 68));
    TrptComponent* inside = Object("CheckBox1");
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(inside->GetParent(), static_cast<TrptComponent*>(box));
    EXPECT_EQ(inside->GetLeft(), 24);
    EXPECT_EQ(inside->GetTop(), 32);
    EXPECT_EQ(static_cast<TrptDialogControl*>(inside)->GetControl()->GetParent(), box->GetControl());

    Click(checkBox);
    DragMouse(OnSurface(240, 200), OnSurface(320, 220));
    TrptComponent* outside = Object("CheckBox2");
    ASSERT_NE(outside, nullptr);
    EXPECT_EQ(outside->GetParent(), static_cast<TrptComponent*>(dialog));
    EXPECT_EQ(outside->GetLeft(), 240);
    EXPECT_EQ(static_cast<TrptDialogControl*>(outside)->GetControl()->GetParent(), dialog->GetForm());
    // The surface is the topmost child of the form.
    TForm* form = dialog->GetForm();
    EXPECT_EQ(form->ControlAtPos({240 + 5, 200 + 5}, true, true), Workspace());
    // The select tool is back.
    EXPECT_EQ(Surface()->GetInsertClass(), nullptr);

    window->Undo();
    EXPECT_EQ(Object("CheckBox2"), nullptr);
    EXPECT_NE(Object("CheckBox1"), nullptr);
}

// The tab order dialog lists the windowed controls of the page (or of the selected
// container); OK keeps the new order of the container's objects, Cancel puts it back.
TEST_F(DialogPagesInWindow, TheTabOrderDialogReordersTheContainersControls)
{
    ASSERT_NE(window, nullptr);
    ShowDialog();
    auto order = [](TrptComponent* Container) {
        String names;
        for (Integer i = 0; i < Container->ChildCount(); ++i) names += Container->Child(i)->GetName() + " ";
        return names;
    };
    EXPECT_EQ(order(dialog), "GroupBox1 Edit1 Button1 ");
    for (TModalResult answer : {mrCancel, mrOk}) {
        SCOPED_TRACE(answer);
        const Integer undo = window->GetUndoBuffer()->UndoCount();
        std::vector<String> listed;
        AnswerNextDialog([&](TCustomForm* form) {
            auto* editor = dynamic_cast<TrptTabOrderEditorForm*>(form);
            ASSERT_NE(editor, nullptr);
            TStrings* items = editor->ControlsLB->GetItems();
            for (Integer i = 0; i < items->Count(); ++i) listed.push_back(items->Get(i));
            editor->ControlsLB->SetItemIndex(1);
            editor->DownB->Click();
            (answer == mrOk ? editor->OkB : editor->CancelB)->Click();
        });
        window->GetPagePopup()->TabOrderMI->Click();
        EXPECT_EQ(PendingAnswers(), 0);
        ASSERT_EQ(listed.size(), 3u);
        EXPECT_EQ(listed[1], "Edit1: " + edit->TypeCaption());
        dialog = static_cast<TrptDialogPage*>(Object("DialogPage1"));
        EXPECT_EQ(order(dialog), answer == mrOk ? "GroupBox1 Button1 Edit1 " : "GroupBox1 Edit1 Button1 ");
        EXPECT_EQ(window->GetUndoBuffer()->UndoCount(), undo + (answer == mrOk ? 1 : 0));
        // The window's lists are read again either way.
        EXPECT_EQ(window->GetObjects()->Count(), 5);
    }
    EXPECT_LT(ok->Button()->GetTabOrder(), edit->Edit()->GetTabOrder());
    // With the group box selected, its own controls are ordered.
    auto* first = new TrptEditControl(box);
    first->SetName("Inner1");
    auto* second = new TrptEditControl(box);
    second->SetName("Inner2");
    window->ReloadObjects();
    Select(box);
    AnswerNextDialog([&](TCustomForm* form) {
        auto* editor = static_cast<TrptTabOrderEditorForm*>(form);
        EXPECT_EQ(editor->ControlsLB->GetItems()->Count(), 2);
        editor->ControlsLB->SetItemIndex(1);
        editor->UpB->Click();
        editor->OkB->Click();
    });
    window->GetCommands()->TabOrder();
    EXPECT_EQ(order(box), "Inner2 Inner1 ");
}

// The inspector edits the dialog page and its controls: a page property renames the tab
// and keeps the form hosted, with the new caption on its frame.
TEST_F(DialogPagesInWindow, TheInspectorEditsThePageAndItsControls)
{
    ASSERT_NE(window, nullptr);
    window->Show();
    ShowDialog();
    RunUntilIdle();
    TrptObjectInspector* inspector = window->GetInspector();
    auto type = [&](const char* Property, const char* Text) {
        const TrptInspectorRows& rows = inspector->GetRows();
        Integer row = -1;
        for (Integer i = 0; i < rows.Count(); ++i)
            if (rows.Name(i) == Property) row = i;
        ASSERT_GE(row, 0) << Property;
        inspector->SetItemIndex(row);
        RunUntilIdle();
        inspector->Edit1->SetFocus();
        inspector->Edit1->SelectAll();
        TypeText(Text);
        PressKeys("Enter");
    };
    const Integer undo = window->GetUndoBuffer()->UndoCount();
    type("Caption", "Pay");
    EXPECT_EQ(dialog->GetCaption(), "Pay");
    EXPECT_EQ(dialog->GetForm()->GetCaption(), "Pay");
    type("Name", "PayDialog");
    EXPECT_EQ(window->GetTabControl()->GetTabs()->Get(3), "PayDialog");
    EXPECT_EQ(window->GetDialogForm(), dialog->GetForm());
    EXPECT_EQ(window->GetUndoBuffer()->UndoCount(), undo + 2);

    Select(ok);
    type("ModalResult", "mrCancel");
    EXPECT_EQ(ok->Button()->GetModalResult(), mrCancel);
    type("Caption", "Cancel");
    EXPECT_EQ(ok->Button()->GetCaption(), "Cancel");
}

// Pasted objects on a dialog page stay where they were copied from, recorded at once;
// the fill colour of the page is also the surface's colour.
TEST_F(DialogPagesInWindow, PasteStaysAndTheFillColourColoursTheSurface)
{
    ASSERT_NE(window, nullptr);
    ShowDialog();
    Select(edit);
    window->GetCommands()->Copy();
    const Integer undo = window->GetUndoBuffer()->UndoCount();
    window->GetCommands()->Paste();
    EXPECT_FALSE(Surface()->GetPasteFollow());
    EXPECT_EQ(window->GetUndoBuffer()->UndoCount(), undo + 1);
    ASSERT_EQ(dialog->ChildCount(), 4);
    EXPECT_EQ(dialog->Child(3)->ClassType(), TrptEditControl::StaticClass());

    Select(dialog);
    TrptFormatValues values;
    values.Color = clInfoBk;
    window->GetCommands()->Format(26, values);
    EXPECT_EQ(dialog->GetColor(), clInfoBk);
    EXPECT_EQ(Surface()->GetWorkspaceColor(), clInfoBk);
}

// A workspace colour chosen in the options shows at once on a report page; a dialog
// page keeps its form's colour.
TEST_F(DialogPagesInWindow, ANewWorkspaceColourShowsAtOnceExceptOnADialogPage)
{
    ASSERT_NE(window, nullptr);
    ShowDialog();
    TrptDesignerSettings settings = window->CurrentSettings();
    settings.WorkspaceColor = clYellow;
    window->ApplySettings(settings);
    EXPECT_EQ(Surface()->GetWorkspaceColor(), dialog->GetColor());
    window->SetPage(dynamic_cast<TrptPage*>(report.FindObject("Page1")));
    ASSERT_EQ(window->GetPage()->GetName(), "Page1");
    settings.WorkspaceColor = clAqua;
    window->ApplySettings(settings);
    EXPECT_EQ(Surface()->GetWorkspaceColor(), clAqua);
}

// The options dialog keeps the units on a dialog page and gives the surface the new
// dialog grid step.
TEST_F(DialogPagesInWindow, TheOptionsDialogLocksTheUnitsAndTakesTheDialogGrid)
{
    ASSERT_NE(window, nullptr);
    ShowDialog();
    const Byte units = window->GetUserUnits();
    AnswerNextDialog([&](TCustomForm* form) {
        auto* options = dynamic_cast<TrptOptionsEditor*>(form);
        ASSERT_NE(options, nullptr);
        EXPECT_FALSE(options->CMRB->GetEnabled());
        EXPECT_FALSE(options->PixelsE->GetEnabled());
        EXPECT_TRUE(options->DialogFormE->GetEnabled());
        options->DialogFormE->SetText("12");
        options->OkB->Click();
    });
    window->GetActions()->Find("OptionsCmd")->Execute();
    EXPECT_EQ(window->GridSizes.Dialog, 12);
    EXPECT_EQ(Surface()->GridX, 12);
    EXPECT_EQ(Surface()->GetGridType(), 3);
    EXPECT_EQ(window->GetUserUnits(), units);
    EXPECT_EQ(window->GetDialogForm(), dialog->GetForm());
}

// The preview runs the report as the runtime does: the preview window opens and the
// report's dialog shows on its own over it; after OK the report fills the preview, after
// Cancel it stays empty. The page is designed in the window again afterwards.
TEST_F(DialogPagesInWindow, ThePreviewRunsTheDialogFirst)
{
    ASSERT_NE(window, nullptr);
    ShowDialog();
    for (bool confirm : {true, false}) {
        SCOPED_TRACE(confirm);
        ok->Button()->SetModalResult(confirm ? mrOk : mrCancel);
        window->SetModified(true);
        const Integer undo = window->GetUndoBuffer()->UndoCount();
        std::vector<String> shown;
        Integer pages = -1;
        AnswerNextDialog([&](TCustomForm* form) {
            shown.push_back(dynamic_cast<TrptPreviewForm*>(form) ? "preview" : form->GetCaption());
            Advance(60);
            pages = report.GetPreviewPages()->PageCount();
            PressKey(VK_ESCAPE);
        });
        AnswerNextDialog([&](TCustomForm* form) {
            shown.push_back(form->GetCaption());
            EXPECT_EQ(form->GetParent(), nullptr);
            EXPECT_EQ(form, static_cast<TrptDialogPage*>(report.FindObject("DialogPage1"))->GetForm());
            for (Integer i = 0; i < form->GetControlCount(); ++i)
                if (auto* button = dynamic_cast<TButton*>(form->GetControls(i))) Click(button);
        });
        window->PreviewReport();
        EXPECT_EQ(PendingAnswers(), 0);
        ClearAnswers();
        EXPECT_EQ(shown, (std::vector<String>{"preview", "Ask"}));
        EXPECT_EQ(pages > 0, confirm) << pages;
        dialog = static_cast<TrptDialogPage*>(Object("DialogPage1"));
        ok = static_cast<TrptButtonControl*>(Object("Button1"));
        EXPECT_EQ(window->GetPage(), dialog);
        EXPECT_EQ(window->GetDialogForm(), dialog->GetForm());
        EXPECT_EQ(dialog->GetForm()->GetParent(), window);
        EXPECT_EQ(window->GetUndoBuffer()->UndoCount(), undo);
    }
}

// Closing the window with a dialog page shown leaves the page's form to the page, and
// the report designed again hosts it in the new window.
TEST_F(DialogPagesInWindow, ClosingTheWindowGivesTheFormBackToItsPage)
{
    ASSERT_NE(window, nullptr);
    window->Show();
    ShowDialog();
    edit->SetLeft(30);
    window->SetModified(true);
    AnswerNextDialog(mrNo);
    window->Close();
    RunUntilIdle();
    EXPECT_EQ(report.Designer, nullptr);
    auto* page = static_cast<TrptDialogPage*>(Object("DialogPage1"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetForm()->GetParent(), nullptr);
    EXPECT_FALSE(page->GetForm()->GetVisible());
    // No left the report in memory as edited.
    EXPECT_EQ(Object("Edit1"), edit);
    EXPECT_EQ(edit->GetLeft(), 30);
    report.DesignReport(false, false);
    RunUntilIdle();
    window = dynamic_cast<TrptDesignerForm*>(report.Designer);
    ASSERT_NE(window, nullptr);
    ShowDialog();
    EXPECT_EQ(window->GetDialogForm(), dialog->GetForm());
    EXPECT_EQ(dialog->GetForm()->GetParent(), window);
}

// Deleting the dialog page shown frees its form, not the surface on it; so does freeing
// the page by other means while its form is hosted.
TEST_F(DialogPagesInWindow, TheSurfaceOutlivesTheDialogPageShown)
{
    ASSERT_NE(window, nullptr);
    ShowDialog();
    TDesignerWorkspace* workspace = Workspace();
    EXPECT_TRUE(window->GetPageCommands()->DeletePage());
    EXPECT_EQ(Object("DialogPage1"), nullptr);
    EXPECT_EQ(window->GetDialogForm(), nullptr);
    EXPECT_EQ(workspace->GetParent(), window->GetScrollBox());
    window->Undo();
    ShowDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(window->GetDialogForm(), dialog->GetForm());

    window->GetObjects()->Clear();
    window->GetSelectedObjects()->Clear();
    delete dialog;
    EXPECT_EQ(window->GetDialogForm(), nullptr);
    EXPECT_EQ(workspace->GetParent(), nullptr);
    EXPECT_EQ(window->GetWorkspace(), workspace);
    window->ReloadPages(1);
    EXPECT_EQ(workspace->GetParent(), window->GetScrollBox());
}

// A dialog designed in the window (a new dialog page, controls from the palette, a
// caption, a button's result and click handler, a changed tab order) is saved and read
// back from its file as designed.
TEST_F(DialogPagesInWindow, ADesignedDialogReadsBackFromItsFile)
{
    ASSERT_NE(window, nullptr);
    window->Show();
    RunUntilIdle();
    TrptDialogPage* made = window->GetPageCommands()->NewDialog();
    ASSERT_NE(made, nullptr);
    dialog = made;
    RunUntilIdle();
    const String name = made->GetName();
    TrptObjectPaletteBar* palette = window->GetObjectPalette();
    struct Insert {
        TClass Class;
        TPoint From, To;
    };
    for (const Insert& i : {Insert{TrptLabelControl::StaticClass(), {12, 12}, {80, 28}},
                            Insert{TrptEditControl::StaticClass(), {92, 12}, {200, 32}},
                            Insert{TrptComboBoxControl::StaticClass(), {92, 44}, {200, 64}},
                            Insert{TrptCheckBoxControl::StaticClass(), {12, 76}, {120, 92}},
                            Insert{TrptButtonControl::StaticClass(), {200, 120}, {276, 144}}}) {
        Click(palette->EntryButton(RegistryIndexOf(i.Class)));
        DragMouse(OnSurface(i.From.X, i.From.Y), OnSurface(i.To.X, i.To.Y));
    }
    made->SetCaption("Discount");
    ASSERT_EQ(made->ChildCount(), 5);
    auto* button = dynamic_cast<TrptButtonControl*>(made->Child(4));
    ASSERT_NE(button, nullptr);
    const String buttonName = button->GetName();
    button->Button()->SetModalResult(mrOk);
    button->SetCaption("OK");
    window->SetModified(true);
    // The click handler made by the control's editor on the code page.
    Select(button);
    window->GetCommands()->Edit();
    EXPECT_EQ(window->GetPage(), nullptr);
    EXPECT_EQ(button->OnClick, buttonName + "OnClick");
    window->ReloadPages(report.GetPagesCount() - 1);
    // The button before the edit box in the tab order.
    made = static_cast<TrptDialogPage*>(Object(name.c_str()));
    TList* objects = made->GetObjects();
    objects->Move(4, 1);
    window->SetModified(true);

    TempDir folder("dialog-page");
    const String file = folder.File("Discount.ru3");
    report.SetFileName(file);
    ASSERT_TRUE(window->SaveReport());
    TrptReport copy{nullptr};
    ASSERT_TRUE(copy.LoadFromFile(file, true));
    auto* back = dynamic_cast<TrptDialogPage*>(copy.FindObject(name));
    ASSERT_NE(back, nullptr);
    made = static_cast<TrptDialogPage*>(Object(name.c_str()));
    EXPECT_EQ(back->GetCaption(), "Discount");
    EXPECT_EQ(back->GetForm()->GetBoundsRect(), made->GetForm()->GetBoundsRect());
    ASSERT_EQ(back->ChildCount(), made->ChildCount());
    ASSERT_EQ(back->ChildCount(), 5);
    for (Integer i = 0; i < made->ChildCount(); ++i) {
        TrptComponent* was = made->Child(i);
        TrptComponent* now = back->Child(i);
        SCOPED_TRACE(was->GetName());
        EXPECT_EQ(now->GetName(), was->GetName());
        EXPECT_EQ(now->ClassType(), was->ClassType());
        EXPECT_EQ(now->GetLeft(), was->GetLeft());
        EXPECT_EQ(now->GetTop(), was->GetTop());
        EXPECT_EQ(now->GetWidth(), was->GetWidth());
        EXPECT_EQ(now->GetHeight(), was->GetHeight());
        EXPECT_EQ(static_cast<TrptDialogControl*>(now)->GetCaption(),
                  static_cast<TrptDialogControl*>(was)->GetCaption());
    }
    EXPECT_EQ(back->Child(1)->GetName(), buttonName);
    auto* buttonBack = dynamic_cast<TrptButtonControl*>(back->Child(1));
    ASSERT_NE(buttonBack, nullptr);
    EXPECT_EQ(buttonBack->Button()->GetModalResult(), mrOk);
    EXPECT_EQ(buttonBack->OnClick, buttonName + "OnClick");
    EXPECT_NE(copy.GetScriptText()->GetText().find("procedure " + buttonName + "OnClick"), String::npos)
        << copy.GetScriptText()->GetText();
}

} // namespace
