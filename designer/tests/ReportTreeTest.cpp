// The report tree: the report's pages and objects nested with their pictures (a data page
// shows only its dialog components), choices in the tree selecting in the designer and
// the designer's selection shown back, the Delete key deleting as on the design surface,
// and its picture.
#include "SurfaceFixture.h"

#include "barcode/rptBarcodeView.h"
#include "designer/tools/rptReportTree.h"
#include "designer/tools/rptReportTreeItems.h"
#include "platform/core/Strings.h"
#include "platform/stdctrls/ComCtrlsTree.h"
#include "platform/testmain/TestPaths.h"
#include "report/rptDataSet.h"
#include "report/rptRegistry.h"

using namespace plat::test;

namespace destest {
namespace {

class ReportTree : public SurfaceTest {
protected:
    ReportTree()
    {
        header = Band<TrptPageHeader>("PageHeader1", 0, 40);
        band = Band<TrptMasterData>("MasterData1", 60, 40);
        title = Memo(header, "Title", 10, 5);
        amount = Memo(band, "Amount", 10, 5);
        code = new TrptBarCodeView(band);
        code->SetName("Code");
        auto* dialog = new TrptDialogPage(&report);
        dialog->SetName("Dialog1");
        auto* button = new TrptTestButtonControl(dialog);
        button->SetName("OkButton");
        report.CheckDataPage();
        auto* data = report.FindObject("Data");
        auto* lines = new TrptUserDataSet(data);
        lines->SetName("Lines");
        Memo(data, "Stray", 0, 0);   // not a dialog component: not listed
        ShowPage();
        tree = new TrptReportTreeForm(designer.get());
        tree->OnSelectionChanged = TNotifyEvent([this](TObject*) { ++selectionChanges; });
        tree->SetBounds(50, 50, 220, 320);
        tree->Show();
        RunUntilIdle();
    }
    // "level text picture" per node in list order.
    std::vector<String> Listing() const
    {
        std::vector<String> lines;
        TTreeNodes* nodes = tree->Tree->GetItems();
        for (Integer i = 0; i < nodes->GetCount(); ++i) {
            TTreeNode* n = nodes->GetItem(i);
            lines.push_back(IntToStr(n->GetLevel()) + " " + n->GetText() + " " + IntToStr(n->GetImageIndex()));
        }
        return lines;
    }
    TTreeNode* NodeOf(TrptComponent* Object) const
    {
        TTreeNodes* nodes = tree->Tree->GetItems();
        for (Integer i = 0; i < nodes->GetCount(); ++i)
            if (nodes->GetItem(i)->Data == Object) return nodes->GetItem(i);
        return nullptr;
    }
    void ClickNode(TrptComponent* Object)
    {
        TTreeNode* node = NodeOf(Object);
        tree->Tree->SetTopItem(node);
        const TRect r = tree->Tree->NodeRect(node);
        plat::test::Click(tree->Tree, Point(tree->Tree->ButtonLeft(node) + 40, (r.Top + r.Bottom) / 2));
    }

    TrptBand* header = nullptr;
    TrptBand* band = nullptr;
    TrptMemoView* title = nullptr;
    TrptMemoView* amount = nullptr;
    TrptBarCodeView* code = nullptr;
    TrptReportTreeForm* tree = nullptr;
    Integer selectionChanges = 0;
};

TEST_F(ReportTree, PagesAndObjectsNestedWithTheirPictures)
{
    // Objects show their palette pictures; a class without a palette entry shows none.
    const Integer memo = GetObjectRegistry()->ImageIndexOf(TrptMemoView::StaticClass());
    ASSERT_GE(memo, 0);
    const Integer barcode = GetObjectRegistry()->ImageIndexOf(TrptBarCodeView::StaticClass());
    ASSERT_GE(barcode, 0);
    EXPECT_EQ(tree->GetCaption(), "报表树");
    EXPECT_EQ(Listing(), (std::vector<String>{
                             "0 Report 34",
                             "1 Data 37",
                             "2 Lines -1",
                             "1 Page1 35",
                             "2 PageHeader1 40",
                             "3 Title " + IntToStr(memo),
                             "2 MasterData1 40",
                             "3 Amount " + IntToStr(memo),
                             "3 Code " + IntToStr(barcode),
                             "1 Dialog1 36",
                             "2 OkButton -1",
                         }));
    TTreeNodes* nodes = tree->Tree->GetItems();
    for (Integer i = 0; i < nodes->GetCount(); ++i)
        EXPECT_TRUE(!nodes->GetItem(i)->GetHasChildren() || nodes->GetItem(i)->GetExpanded()) << i;
}

TEST_F(ReportTree, AChoiceInTheTreeSelectsInTheDesignerAndTheDesignersSelectionShowsInTheTree)
{
    ClickNode(amount);
    EXPECT_EQ(SelectedNames(), std::vector<String>{"Amount"});
    EXPECT_EQ(selectionChanges, 1);

    // The designer selects; the tree follows, its first object at the top, without
    // telling it back.
    tree->SetHeight(120);
    RunUntilIdle();
    Select({title, code});
    tree->UpdateSelection();
    EXPECT_EQ(tree->Tree->GetSelected(), NodeOf(title));
    EXPECT_EQ(tree->Tree->GetTopItem(), NodeOf(title));
    EXPECT_EQ(SelectedNames(), (std::vector<String>{"Title", "Code"}));
    // Rebuilding selects by itself too, and leaves the designer's selection as it is.
    tree->UpdateItems();
    EXPECT_EQ(tree->Tree->GetSelected(), NodeOf(title));
    EXPECT_EQ(SelectedNames(), (std::vector<String>{"Title", "Code"}));
    EXPECT_EQ(selectionChanges, 1);
}

TEST_F(ReportTree, DeleteInTheTreeDeletesAsOnTheSurface)
{
    std::vector<Word> passed;
    tree->OnWorkspaceKeyDown = TKeyEvent([&](TObject*, Word& Key, TShiftState Shift) {
        passed.push_back(Key);
        surface.KeyDown(Key, Shift);
    });
    ClickNode(amount);
    PressKey(VK_DOWN);
    EXPECT_EQ(SelectedNames(), std::vector<String>{"Code"});
    PressKey(VK_DELETE);
    EXPECT_EQ(passed, std::vector<Word>{VK_DELETE});
    EXPECT_EQ(report.FindObject("Code"), nullptr);
    tree->UpdateItems();
    EXPECT_EQ(NodeOf(code), nullptr);
    EXPECT_NE(NodeOf(amount), nullptr);
}

TEST_F(ReportTree, ThePicture)
{
    Select({amount});
    tree->UpdateItems();
    RunUntilIdle();
    EXPECT_TRUE(MatchesReference(Snapshot(tree), std::string(TALO_TEST_DATA) + "/report-tree.png", CompareOptions{16, {}, 40}));
}

} // namespace
} // namespace destest
