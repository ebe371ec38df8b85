// How the editor dialogs look, each on a typical object, against pictures a person looked
// at.
#include "EditorFixture.h"

#include "designer/editors/rptFormatEditor.h"
#include "designer/editors/rptHighlightEditor.h"
#include "designer/editors/rptMemoEditor.h"
#include "designer/editors/rptSysMemoEditor.h"
#include "report/rptBands.h"
#include "report/rptMemoView.h"

using namespace plat::test;

namespace {

class EditorPictures : public edtest::EditorTest {
protected:
    // Shows the dialog without a modal loop and compares what it shows.
    void Expect(TForm* Dialog, const char* Reference)
    {
        if (!Dialog->GetVisible()) Dialog->Show();
        RunUntilIdle();
        EXPECT_TRUE(MatchesReference(Snapshot(Dialog), std::string(TALO_TEST_DATA) + "/" + Reference,
                                     CompareOptions{16, {}, 40}));
        Dialog->Hide();
    }

    TrptMemoView* memo = new TrptMemoView(masterData);
};

TEST_F(EditorPictures, DisplayFormat)
{
    TrptFormatEditorForm dialog(designer.get());
    dialog.GetFormat()->SetKind(fkNumeric);
    dialog.GetFormat()->SetFormatStr("%2.2n");
    Expect(&dialog, "format-editor.png");
}

TEST_F(EditorPictures, Highlight)
{
    memo->GetHighlight()->SetCondition("<Sales.\"Amount\"> > 1000");
    memo->GetHighlight()->GetFont()->SetStyle(TFontStyles{fsBold});
    TrptHighlightEditorForm dialog(designer.get());
    dialog.MemoView = memo;
    Expect(&dialog, "highlight-editor.png");
}

TEST_F(EditorPictures, Memo)
{
    memo->SetText(u"客户: [Sales.\"Region\"]\r\n总计: [SUM(<Sales.\"Amount\">,MasterData1) #n%2,2f]\r\n");
    TrptMemoEditorForm dialog(designer.get());
    dialog.MemoView = memo;
    Expect(&dialog, "memo-editor.png");
}

TEST_F(EditorPictures, SystemText)
{
    TrptSysMemoEditorForm dialog(designer.get());
    dialog.MemoText = u"[PAGE#] of [TOTALPAGES#]\r\n";
    Expect(&dialog, "sysmemo-editor.png");

    TrptSysMemoEditorForm aggregate(designer.get());
    aggregate.AggregateOnly = true;
    masterData->SetDataSet(sales);
    aggregate.Show();
    Choose(aggregate.DataBandCB, "MasterData1");
    Choose(aggregate.DataFieldCB, "Amount");
    Expect(&aggregate, "sysmemo-aggregate.png");
}

} // namespace
