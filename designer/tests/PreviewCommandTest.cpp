// The designer's Preview command on the window opened by the report's design call: what a
// script does to the report during the run is gone afterwards, the preview options, the
// variables and the modified state are as before, the history gains no step, the page or
// the code shown stays, and a script that does not compile runs nothing and shows its
// error on its line.
#include "designer/tools/rptSynMemo.h"
#include "designer/window/rptDesgn.h"
#include "designer/window/rptDesignerForm.h"
#include "designer/window/rptDesignerPreview.h"
#include "platform/core/StringList.h"
#include "platform/testmain/TempRegistry.h"
#include "platform/ui/Messages.h"
#include "platform/ui/testing/TestRobot.h"
#include "report/rptBands.h"
#include "report/rptMemoView.h"
#include "report/rptOptions.h"
#include "report/rptPages.h"
#include "report/rptPreviewWindow.h"
#include "report/rptReport.h"
#include "report/rptVariables.h"

#include <gtest/gtest.h>

using namespace plat::test;

namespace {

// A one-page report with a text object, in the designer window, with the window's
// preview command.
class PreviewCommand : public testing::Test {
protected:
    PreviewCommand()
    {
        auto* page = new TrptReportPage(&report);
        page->SetName("Page1");
        page->SetDefaults();
        auto* band = new TrptReportTitle(page);
        band->SetName("Title");
        band->SetBounds(0, 20, 700, 40);
        memo = new TrptMemoView(band);
        memo->SetName("Memo1");
        memo->SetBounds(10, 25, 100, 20);
        memo->SetText(u"designed");
        report.GetPreviewOptions()->SetModal(false);
        report.GetPreviewOptions()->SetMDIChild(true);
        report.GetVariables()->SetVariables("Total", 5);
        report.DesignReport(false, false);
        RunUntilIdle();
        window = dynamic_cast<TrptDesignerForm*>(report.Designer);
        preview = std::make_unique<TrptDesignerPreview>(window, window->GetUndoBuffer(), window->GetCodeWindow());
    }
    ~PreviewCommand() override
    {
        preview.reset();
        if (report.Designer) delete report.Designer;
    }
    void Script(const char* Text) { window->GetCodeWindow()->GetLines()->SetText(Text); }
    // Runs the preview and closes the preview window once its pages are there.
    bool PreviewAndClose()
    {
        AnswerNextDialog([&](TCustomForm* form) {
            shownModal = dynamic_cast<TrptPreviewForm*>(form) != nullptr;
            Advance(60);
            PressKey(VK_ESCAPE);
        });
        return preview->Run();
    }
    TrptMemoView* Memo() { return static_cast<TrptMemoView*>(report.FindObject("Memo1")); }

    PlatformScope platform;
    // The preview and the designer keep their places in the settings store.
    TempRegistry registry;
    TrptReport report{nullptr};
    TrptMemoView* memo;
    TrptDesignerForm* window = nullptr;
    std::unique_ptr<TrptDesignerPreview> preview;
    bool shownModal = false;
};

TEST_F(PreviewCommand, WhatTheRunChangesIsGoneAfterwards)
{
    Script("begin\r\n  Memo1.Left := 300;\r\n  Set('Total', 9);\r\nend.");
    const String shown = window->GetPage()->GetName();
    const WideString text = Memo()->GetText();
    const Integer undo = window->GetUndoBuffer()->UndoCount();
    ASSERT_TRUE(PreviewAndClose());
    EXPECT_TRUE(shownModal);
    EXPECT_EQ(Memo()->GetLeft(), 10);
    EXPECT_EQ(Memo()->GetText(), text);
    EXPECT_EQ(report.GetVariables()->GetVariables("Total").AsInteger(), 5);
    EXPECT_FALSE(report.GetPreviewOptions()->GetModal());
    EXPECT_TRUE(report.GetPreviewOptions()->GetMDIChild());
    EXPECT_EQ(report.GetPreview(), nullptr);
    EXPECT_FALSE(window->GetModified());
    EXPECT_EQ(window->GetUndoBuffer()->UndoCount(), undo);
    EXPECT_EQ(window->GetPage()->GetName(), shown);
}

TEST_F(PreviewCommand, FromTheCodePageItReturnsToTheCodePageKeepingTheTypedScript)
{
    window->SetPage(nullptr);
    Script("begin\r\n  Memo1.Left := 300;\r\nend.");
    ASSERT_TRUE(PreviewAndClose());
    EXPECT_EQ(window->GetPage(), nullptr);
    EXPECT_EQ(window->GetCodeWindow()->GetLines()->Get(1), "  Memo1.Left := 300;");
    EXPECT_EQ(Memo()->GetLeft(), 10);
}

TEST_F(PreviewCommand, AScriptThatDoesNotCompileRunsNothingAndShowsItsError)
{
    Script("begin\r\n  Memo1.Left := ;\r\nend.");
    const Integer undo = window->GetUndoBuffer()->UndoCount();
    EXPECT_FALSE(preview->Run());
    EXPECT_EQ(PendingAnswers(), 0);
    EXPECT_EQ(window->GetPage(), nullptr);
    EXPECT_EQ(window->GetCodeWindow()->GetPos().Y, 2);
    EXPECT_FALSE(window->GetCodeWindow()->GetErrorText().empty());
    EXPECT_EQ(window->GetUndoBuffer()->UndoCount(), undo);
}

TEST_F(PreviewCommand, TheWindowsKeysPreviewAndSetBreakpoints)
{
    Script("begin\r\n  Memo1.Left := 300;\r\nend.");
    window->GetScrollBox()->SetFocus();
    AnswerNextDialog([&](TCustomForm* form) {
        shownModal = dynamic_cast<TrptPreviewForm*>(form) != nullptr;
        Advance(60);
        PressKey(VK_ESCAPE);
    });
    PressKeys("Ctrl+P");
    EXPECT_TRUE(shownModal);
    EXPECT_EQ(Memo()->GetLeft(), 10);

    window->SetPage(nullptr);
    window->GetCodeWindow()->SetPos(1, 2);
    window->GetCodeWindow()->SetFocus();
    PressKey(VK_F5);
    EXPECT_TRUE(window->GetCodeWindow()->IsBreakPoint(2));
    PressKey(VK_F5);
    EXPECT_FALSE(window->GetCodeWindow()->IsBreakPoint(2));
}

TEST_F(PreviewCommand, TheDesignerComponentCanForbidIt)
{
    TrptDesigner component(nullptr);
    component.SetRestrictions({drDontPreviewReport});
    EXPECT_FALSE(preview->Run());
    EXPECT_EQ(window->GetUndoBuffer()->UndoCount(), 1);
}

} // namespace
