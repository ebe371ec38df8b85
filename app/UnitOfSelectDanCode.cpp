/*
 * Builds the document picker's window and answers its show, close and key events. The constructor
 * lays out the title strip, search row and two list areas, joins the query to its data source, and
 * then has CreateGrids fill those areas. Showing the form loads the unfiltered list through
 * LoadDocuments. Keys reach FormKeyDown before the focused control, which lets the arrows move the
 * lists through MoveBy while the cashier types in the search field. Both ways of leaving handled
 * here set modal result 2, the cancel answer.
 */
#include "app/UnitOfSelectDanCode.h"

#include "app/FormTitleStrip.h"
#include "app/ListGrid.h"

#include "controls/UiEdit.h"
#include "controls/UiLabel.h"
#include "controls/UiPanel.h"
#include "controls/UiSplit.h"
#include "platform/core/Exceptions.h"
#include "platform/data/ADODB.h"
#include "platform/gfx/Colors.h"
#include "platform/stdctrls/ExtCtrls.h"

TFormOfSelectDanCode::TFormOfSelectDanCode(TComponent* AOwner) : TForm(AOwner)
{
    SetBorderStyle(bsNone);
    SetClientWidth(780);
    SetClientHeight(560);
    SetPosition(poDesktopCenter);
    // Without this the form's OnKeyDown would not see keys pressed while the search field or a
    // grid has the focus.
    SetKeyPreview(true);
    SetColor(clWhite);
    SetCaption(" Documentos de hoy   ENT-SI  ESC-NO");

    const TFormTitleStrip strip = MakeFormTitleStrip(this, this, TNotifyEvent(this, &TFormOfSelectDanCode::Image4Click));
    TitlePanel = strip.Panel;
    FormTitle = strip.Title;
    Image4 = strip.Close;
    Image4->SetName("Image4");

    SearchPanel = new TUiPanel(this);
    SearchPanel->SetParent(this);
    SearchPanel->SetTop(TitlePanel->GetHeight());   // below the title strip
    SearchPanel->SetAlign(alTop);
    SearchPanel->SetHeight(36);
    SearchPanel->SetCaption("");
    auto* searchLabel = new TUiLabel(this);
    searchLabel->SetParent(SearchPanel);
    searchLabel->SetAutoSize(false);
    searchLabel->SetBounds(8, 4, 100, 28);
    searchLabel->SetLayout(tlCenter);
    searchLabel->SetCaption("F1-单号查询：");
    UiEdit13 = new TUiEdit(this);
    UiEdit13->SetParent(SearchPanel);
    UiEdit13->SetBounds(110, 6, 180, 24);
    UiEdit13->OnKeyDown = TKeyEvent(this, &TFormOfSelectDanCode::UiEdit13KeyDown);
    Label2 = new TUiLabel(this);
    Label2->SetParent(SearchPanel);
    Label2->SetAutoSize(false);
    Label2->SetBounds(300, 4, 470, 28);
    Label2->SetLayout(tlCenter);
    Label2->GetFont()->SetColor(clNavy);
    Label2->GetFont()->SetStyle(TFontStyles{fsBold});

    UiSizePanel1 = new TUiSizePanel(this);
    UiSizePanel1->SetParent(this);
    UiSizePanel1->SetAlign(alBottom);
    UiSizePanel1->SetHeight(210);
    UiSizePanel1->SetCaption("");

    // Takes the height the aligned panels leave: 560 less 36 for the search row and 210 for the
    // lines is 314, less the title strip.
    auto* documentArea = new TUiPanel(this);
    documentArea->SetParent(this);
    documentArea->SetAlign(alClient);
    documentArea->SetCaption("");
    documentArea->SetBevelOuter(bvNone);

    ADOQuery1 = NewListQuery(this);
    DataSource1 = new TDataSource(this);
    DataSource1->SetDataSet(ADOQuery1);
    DataSource1->OnDataChange = TEvent<void(TObject*, TField*)>(this, &TFormOfSelectDanCode::DataSource1DataChange);

    // Comes after both areas and the data source exist; the grid pointers have no initial value in
    // the class, so nothing may use them earlier.
    CreateGrids(documentArea, UiSizePanel1);

    OnShow = TNotifyEvent(this, &TFormOfSelectDanCode::FormShow);
    OnKeyDown = TKeyEvent(this, &TFormOfSelectDanCode::FormKeyDown);
}

void TFormOfSelectDanCode::FormShow(TObject*)
{
    // Copied at each showing, so a caption changed after construction still reaches the strip; the
    // borderless window has no title bar of its own.
    FormTitle->SetCaption(GetCaption());
    UiEdit13->SetFocus();
    // A list that cannot be read has been reported; the picker stays open and empty, so
    // the cashier leaves it with Esc.
    try {
        LoadDocuments("");
    } catch (const EAbort&) {
    }
}

void TFormOfSelectDanCode::Image4Click(TObject*)
{
    SetModalResult(2);
}

void TFormOfSelectDanCode::FormKeyDown(TObject*, Word& Key, TShiftState Shift)
{
    switch (Key) {
    case VK_F1:
        UiEdit13->SetFocus();
        // Zeroing the key marks it as handled, so the focused control does not act on it as well.
        Key = 0;
        break;
    case VK_DOWN:
    case VK_UP:
        // Ctrl with an arrow moves the line grid wherever the focus is. A plain arrow moves the
        // documents only while their list lacks the focus; otherwise the key passes through
        // untouched, since the grid moves its own cursor and a second move here would skip a row.
        if (Shift.Contains(ssCtrl)) {
            MoveBy(Key == VK_DOWN ? 1 : -1, true);
            Key = 0;
        } else if (!DocumentListFocused()) {
            MoveBy(Key == VK_DOWN ? 1 : -1, false);
            Key = 0;
        }
        break;
    case VK_ESCAPE:
        Key = 0;
        SetModalResult(2);
        break;
    default: break;
    }
}
