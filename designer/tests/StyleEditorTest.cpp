// The style editor in the designer: Style1, Style2 ... named in place as they are added,
// a rename to a name in use refused, the property buttons only with a style selected,
// OK applying the styles to the report's text objects, ".rs3" forced on saving, Cancel
// leaving the report's styles as they were, and the picture of the dialog.
#include "OneMemoReport.h"

#include "designer/window/rptDesignerToolBars.h"
#include "designer/window/rptStyleEditor.h"
#include "platform/core/FileUtils.h"
#include "platform/gfx/Graphics.h"
#include "platform/stdctrls/ComCtrlsToolBar.h"
#include "platform/stdctrls/ComCtrlsTree.h"
#include "platform/stdctrls/Dialogs.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/testmain/TempDir.h"
#include "platform/testmain/TestPaths.h"
#include "report/rptCtrls.h"
#include "report/rptStyles.h"

#include <gtest/gtest.h>

#include <functional>

using namespace plat::test;

namespace {

std::vector<String> StyleEditorNames(TTreeView* Tree)
{
    std::vector<String> names;
    for (Integer i = 0; i < Tree->GetItems()->GetCount(); ++i) names.push_back(Tree->GetItems()->GetItem(i)->GetText());
    return names;
}

// The designer window on a one-memo report whose memo has the style Body (blue).
class StyleEditorWindow : public testing::Test {
protected:
    StyleEditorWindow()
    {
        report.SetIniFileName(folder.File("designer.ini"));
        TrptStyleItem* body = report.GetStyles()->Add();
        body->SetName("Body");
        body->SetColor(clBlue);
        window = OpenOneMemoReport(report);
        memo = dynamic_cast<TrptMemoView*>(report.FindObject("Memo1"));
        memo->SetStyle("Body");
        report.GetStyles()->Apply();
        plat::SetCommonDialogProvider([this](TCommonDialog* Dialog) {
            auto* save = dynamic_cast<TSaveDialog*>(Dialog);
            if (!save) return false;
            save->SetFileName(savedAs);
            return true;
        });
    }
    ~StyleEditorWindow() override
    {
        plat::SetCommonDialogProvider(nullptr);
        if (report.Designer) delete report.Designer;
    }
    void RunStyles(std::function<void(TrptStyleEditorForm*)> Work)
    {
        AnswerNextDialog([Work](TCustomForm* Form) { Work(static_cast<TrptStyleEditorForm*>(Form)); });
        rptStylesCommand(window);
        EXPECT_EQ(PendingAnswers(), 0);
    }
    std::vector<String> ReportStyleNames()
    {
        std::vector<String> names;
        for (Integer i = 0; i < report.GetStyles()->GetCount(); ++i) names.push_back(report.GetStyles()->GetItems(i)->GetName());
        return names;
    }

    PlatformScope platform;
    TempDir folder{"styleeditor"};
    TrptReport report{nullptr};
    TrptDesignerForm* window = nullptr;
    TrptMemoView* memo = nullptr;
    String savedAs;
};

TEST_F(StyleEditorWindow, NewStylesAreNamedInPlaceAndOkAppliesTheSetToTheReport)
{
    RunStyles([](TrptStyleEditorForm* f) {
        EXPECT_EQ(f->StylesTV->GetSelected()->GetText(), "Body");
        for (int i = 0; i < 3; ++i) {
            Click(f->AddB);
            ASSERT_TRUE(f->StylesTV->IsEditing());
            PressKeys("Enter");
        }
        EXPECT_EQ(StyleEditorNames(f->StylesTV), (std::vector<String>{"Body", "Style1", "Style2", "Style3"}));
        f->StylesTV->SetSelected(f->StylesTV->GetItems()->GetItem(2));
        Click(f->DeleteB);
        EXPECT_EQ(f->Selected()->GetName(), "Style3");   // the same place
        // The next new style takes the free number; a name in use is refused.
        Click(f->AddB);
        EXPECT_EQ(f->StylesTV->GetEditingNode()->GetText(), "Style2");
        TypeText("BODY");
        AnswerNextDialog(mrOk);
        PressKeys("Enter");
        ASSERT_FALSE(MessageBoxes().empty());
        EXPECT_EQ(MessageBoxes().back().text, "Duplicate name");
        EXPECT_EQ(StyleEditorNames(f->StylesTV), (std::vector<String>{"Body", "Style1", "Style3", "Style2"}));
        EXPECT_EQ(f->Edit().Styles().GetItems(3)->GetName(), "Style2");
        f->StylesTV->SetSelected(f->StylesTV->GetItems()->GetItem(0));
        f->Selected()->SetColor(clRed);
        // Esc is no key of this dialog: the edits stay for OK.
        f->StylesTV->SetFocus();
        PressKeys("Esc");
        EXPECT_EQ(f->GetModalResult(), mrNone);
        Click(f->OkB);
    });
    EXPECT_EQ(ReportStyleNames(), (std::vector<String>{"Body", "Style1", "Style3", "Style2"}));
    // The memo of style Body took its new colour; the text tool bar lists the set.
    EXPECT_EQ(memo->GetColor(), clRed);
    TStrings* listed = window->GetToolBars()->StyleCB->GetItems();
    EXPECT_GE(listed->IndexOf("Style3"), 0);
    EXPECT_TRUE(window->GetModified());
}

TEST_F(StyleEditorWindow, WithoutStylesTheButtonsAreOffAndCancelAfterEditsChangesNothing)
{
    savedAs = folder.File("set.txt");
    RunStyles([this](TrptStyleEditorForm* f) {
        EXPECT_TRUE(f->ColorB->GetEnabled());
        Click(f->DeleteB);
        EXPECT_EQ(f->StylesTV->GetItems()->GetCount(), 0);
        for (TButton* b : {f->ColorB, f->FontB, f->FrameB}) EXPECT_FALSE(b->GetEnabled());
        // The empty sample box: window colour inside the grey outline.
        const Picture box = Snapshot(f->PaintBox);
        EXPECT_EQ(box.At(0, 0), 0x808080u);
        EXPECT_EQ(box.At(box.width / 2, box.height / 2), 0xFFFFFFu);
        Click(f->AddB);
        TypeText("Heading");
        PressKeys("Enter");
        Click(f->SaveB);
        EXPECT_TRUE(FileExists(folder.File("set.rs3")));
        EXPECT_FALSE(FileExists(folder.File("set.txt")));
        Click(f->CancelB);
    });
    EXPECT_EQ(ReportStyleNames(), std::vector<String>{"Body"});
    EXPECT_EQ(report.GetStyles()->GetItems(0)->GetColor(), clBlue);
    EXPECT_FALSE(window->GetModified());
    // The saved set holds what the editor had.
    TrptStyles saved(nullptr);
    saved.LoadFromFile(folder.File("set.rs3"));
    ASSERT_EQ(saved.GetCount(), 1);
    EXPECT_EQ(saved.GetItems(0)->GetName(), "Heading");
}

TEST_F(StyleEditorWindow, ThePicture)
{
    RunStyles([](TrptStyleEditorForm* f) {
        f->SetLeft(100);
        f->SetTop(50);
        f->Selected()->GetFont()->SetStyle({fsBold});
        f->Selected()->SetColor(clYellow);
        f->PaintBox->Invalidate();
        RunUntilIdle();
        EXPECT_TRUE(MatchesReference(Snapshot(f), std::string(TALO_TEST_DATA) + "/style-editor.png",
                                     CompareOptions{16, {}, 40}));
        Click(f->CancelB);
    });
}

} // namespace
