// How the editor dialogs look, each on a typical object, against pictures a person looked
// at.
#include "EditorFixture.h"

#include "designer/editors/rptBandEditors.h"
#include "designer/editors/rptFormatEditor.h"
#include "designer/editors/rptFrameEditor.h"
#include "designer/editors/rptHighlightEditor.h"
#include "designer/editors/rptMemoEditor.h"
#include "designer/editors/rptPageEditor.h"
#include "designer/editors/rptPictureEditor.h"
#include "platform/gfx/Bitmap.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/testmain/TestPaths.h"
#include "designer/editors/rptTabOrderEditor.h"
#include "SurfaceFixture.h"
#include "report/rptDialog.h"
#include "designer/editors/rptSysMemoEditor.h"
#include "report/rptBands.h"
#include "report/rptFrame.h"
#include "report/rptMemoView.h"
#include "report/rptPages.h"
#include "platform/stdctrls/ComCtrls.h"

using namespace plat::test;

namespace {

// Each test fills in one editor and hands it to Expect. The fixture is built anew for every test,
// so what one test changes on the page, the band or the memo does not reach the next picture.
class EditorPictures : public edtest::EditorTest {
protected:
    // Shows the dialog without a modal loop and compares what it shows.
    void Expect(TForm* Dialog, const char* Reference)
    {
        // A dialog the test has already shown is left as it is, with the choices made in it since.
        if (!Dialog->GetVisible()) Dialog->Show();
        // Lets pending messages run, so the snapshot is taken after the dialog has settled.
        RunUntilIdle();
        EXPECT_TRUE(MatchesReference(Snapshot(Dialog), std::string(TALO_TEST_DATA) + "/" + Reference,
                                     CompareOptions{16, {}, 40}));
        // Hidden again so that a test can change the same dialog and pass it in for a second
        // picture.
        Dialog->Hide();
    }

    // The base class constructor has run before this initializer, so masterData already exists
    // here.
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
    // Set before Expect, which is what shows the dialog.
    dialog.MemoView = memo;
    Expect(&dialog, "highlight-editor.png");
}

TEST_F(EditorPictures, Memo)
{
    // Mixes Chinese labels, a plain field and an aggregate with a number format, so the picture
    // covers the three kinds of text in one memo.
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
    // The band is tied to Sales before the dialog is shown. Sales has the alias Amount, which is
    // chosen as the field below.
    masterData->SetDataSet(sales);
    // Shown here and not left to Expect, because Choose sets the focus and presses a key. Expect
    // then finds the dialog visible and keeps both choices.
    aggregate.Show();
    Choose(aggregate.DataBandCB, "MasterData1");
    Choose(aggregate.DataFieldCB, "Amount");
    Expect(&aggregate, "sysmemo-aggregate.png");
}

TEST_F(EditorPictures, PageSettings)
{
    page->SetSizeAndDimensions(9, 210, 297);
    page->SetLeftMargin(10);
    page->SetRightMargin(10);
    page->SetColumns(2);
    TrptPageEditorForm dialog(designer.get());
    Expect(&dialog, "page-settings-paper.png");
    // Switched while the dialog is hidden after the first picture; Expect shows it again on this
    // tab.
    dialog.PageControl->SetActivePage(dialog.OtherTS);
    Expect(&dialog, "page-settings-other.png");
}

TEST_F(EditorPictures, BandsAndLines)
{
    masterData->SetDataSet(sales);
    TrptDataBandEditorForm band(designer.get());
    band.DataBand = masterData;
    Expect(&band, "databand-editor.png");

    auto* group = new TrptGroupHeader(page);
    group->Condition = "Sales.\"Region\"";
    // The outline text is set to the same expression as the condition, so the picture shows the
    // editor with both filled in.
    group->SetOutlineText(group->Condition);
    TrptGroupEditorForm groupDialog(designer.get());
    groupDialog.GroupHeader = group;
    Expect(&groupDialog, "group-editor.png");

    TrptStringsEditorForm lines(designer.get());
    lines.Memo->GetLines()->SetText("北京\r\n上海\r\nGuangzhou\r\n");
    Expect(&lines, "lines-editor.png");
}

TEST_F(EditorPictures, Frame)
{
    TrptFrameEditorForm dialog(designer.get());
    // Two sides only, with a width of its own for the left line, so that a mix-up of sides or line
    // settings changes the picture.
    dialog.GetFrame()->SetTyp({ftLeft, ftBottom});
    dialog.GetFrame()->SetDropShadow(true);
    dialog.GetFrame()->GetLeftLine()->SetWidth(0.5);
    Expect(&dialog, "frame-editor.png");
}

TEST_F(EditorPictures, TabOrder)
{
    auto* dialogPage = new TrptDialogPage(report.get());
    dialogPage->SetName("Dialog1");
    (new TrptTestButtonControl(dialogPage))->SetName("OkButton");
    (new TrptTestPanelControl(dialogPage))->SetName("Panel1");
    (new TrptTestButtonControl(dialogPage))->SetName("CancelButton");
    // Makes the dialog page the designer's current page and its controls the designer's object
    // list, in place of the report page shown by the fixture, before the editor is opened.
    designer->ShowPage(dialogPage);
    TrptTabOrderEditorForm dialog(designer.get());
    dialog.Show();
    // Selected after Show, so the picture has the second entry marked. Expect does not show the
    // dialog a second time.
    dialog.ControlsLB->SetItemIndex(1);
    Expect(&dialog, "taborder-editor.png");
}

TEST_F(EditorPictures, Picture)
{
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    // A filled 100 by 50 area with a white ellipse set in by 10 at the sides and 5 at top and
    // bottom, so 80 by 40. A stretched or cut image would be easy to see.
    bitmap.SetSize(100, 50);
    bitmap.GetCanvas()->GetBrush()->SetColor(TColor(0x2080F0));
    bitmap.GetCanvas()->FillRect(Rect(0, 0, 100, 50));
    bitmap.GetCanvas()->GetBrush()->SetColor(clWhite);
    bitmap.GetCanvas()->Ellipse(10, 5, 90, 45);
    TrptPictureEditorForm dialog(designer.get());
    dialog.Image->GetPicture()->Assign(&bitmap);
    Expect(&dialog, "picture-editor.png");
}

} // namespace
