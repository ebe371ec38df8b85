// The lookup dialog's parts and layout, and its photo panel. The list and its keys are in
// ViewPropGrid.cpp (the panel and grid headers cannot share a source).
#include "app/UnitOfViewProp.h"

#include "app/ArticlePhoto.h"
#include "app/DialogLook.h"
#include "app/FormTitleStrip.h"
#include "app/ListGrid.h"

#include "controls/UiButton.h"
#include "controls/UiEdit.h"
#include "controls/UiLabel.h"
#include "controls/UiPanel.h"
#include "controls/UiStatus.h"
#include "platform/data/ADODB.h"
#include "platform/gfx/Colors.h"
#include "platform/stdctrls/ExtCtrls.h"

// Builds the parts in the order they depend on each other: the query and data source come before
// CreateResultGrid, which binds the grid to DataSource1, and the grid before the photo panel that
// covers part of it. No statement runs here. FormShow runs the first one, so the caller can fill
// in headings and statements between construction and ShowModal.
TFormOfViewProp::TFormOfViewProp(TComponent* AOwner) : TForm(AOwner)
{
    SetBorderStyle(bsNone);
    SetClientWidth(939);
    SetClientHeight(512);
    SetPosition(poScreenCenter);
    // The form sees keys before the focused control does, so FormKeyDown gets Esc, F9, F1 and the
    // arrows from the search field as well as from the list.
    SetKeyPreview(true);
    SetColor(clWhite);

    ADOQuery1 = NewListQuery(this);
    DataSource1 = new TDataSource(this);
    DataSource1->SetDataSet(ADOQuery1);
    // A query of its own for photos, so that loading one leaves the open list and its current
    // record alone.
    PhotoQuery = new TADOQuery(this);

    FormTitle = new TUiLabel(this);
    FormTitle->SetParent(this);
    FormTitle->SetAutoSize(false);
    FormTitle->SetBounds(0, 0, 939, 36);
    FormTitle->SetLayout(tlCenter);
    FormTitle->SetCaption("  Buscar");
    FormTitle->SetTransparent(false);
    FormTitle->SetColor(TColor(0x00503010));
    FormTitle->GetFont()->SetColor(clWhite);
    FormTitle->GetFont()->SetSize(14);
    FormTitle->GetFont()->SetStyle(TFontStyles{fsBold});
    Image4 = new TImage(this);
    Image4->SetParent(this);
    // Centred in the 36-pixel title (7 + 22 + 7) and ending 10 pixels before the right edge (907 +
    // 22 = 929 of 939).
    Image4->SetBounds(907, 7, 22, 22);
    Image4->OnClick = TNotifyEvent(this, &TFormOfViewProp::Image4Click);
    SetClosePicture(Image4);

    auto* searchLabel = new TUiLabel(this);
    searchLabel->SetParent(this);
    searchLabel->SetAutoSize(false);
    searchLabel->SetBounds(10, 44, 110, 32);
    searchLabel->SetLayout(tlCenter);
    searchLabel->SetCaption("F1.Buscar：");
    searchLabel->GetFont()->SetSize(12);
    UiEdit13 = new TUiEdit(this);
    UiEdit13->SetParent(this);
    UiEdit13->SetBounds(120, 44, 400, 32);
    UiEdit13->GetFont()->SetSize(14);
    UiEdit13->OnKeyDown = TKeyEvent(this, &TFormOfViewProp::UiEdit13KeyDown);
    auto button = [this](Integer left, const char* caption) {
        auto* b = new TUiBitBtn(this);
        b->SetParent(this);
        b->SetBounds(left, 44, 110, 32);
        b->SetCaption(caption);
        b->SetTabStop(false);
        return b;
    };
    UiBitBtn4 = button(530, "Buscar");
    DressButton(UiBitBtn4, bkRetry);
    UiBitBtn4->OnClick = TNotifyEvent(this, &TFormOfViewProp::UiBitBtn4Click);
    UiBitBtn1 = button(650, "F9-POTO");
    DressButton(UiBitBtn1, bkHelp);
    UiBitBtn1->OnClick = TNotifyEvent(this, &TFormOfViewProp::UiBitBtn1Click);

    // The status strip sits inside the dialog's edge, so the dialog is seen to end below it.
    UiStatusBar1 = new TUiStatusBar(this);
    UiStatusBar1->SetParent(this);
    // An aligned bar would take the full width and cover the edge. With an edge of 2, for example,
    // the bounds below give left 2, top 488 and width 935.
    UiStatusBar1->SetAlign(alNone);
    UiStatusBar1->SetBounds(DialogEdgeWidth, 512 - DialogEdgeWidth - 22, 939 - 2 * DialogEdgeWidth, 22);
    UiGlyphStatus1 = new TUiGlyphStatus(this);
    UiGlyphStatus1->SetParent(UiStatusBar1);
    UiGlyphStatus1->SetAlign(alLeft);
    UiGlyphStatus1->SetWidth(220);

    CreateResultGrid(this);

    // Over the right part of the list, above it.
    UiPanel2 = new TUiPanel(this);
    UiPanel2->SetParent(this);
    UiPanel2->SetBounds(609, 90, 310, 310);
    UiPanel2->SetCaption("");
    UiPanel2->SetVisible(false);
    Image5 = new TImage(this);
    Image5->SetParent(UiPanel2);
    Image5->SetAlign(alClient);
    // Stretch and proportional together fit the photo to the panel without distorting it; centring
    // shares out the space left over.
    Image5->SetStretch(true);
    Image5->SetProportional(true);
    Image5->SetCenter(true);

    // FormShow returns before setting the focus when FirstSQL is blank, so the starting focus is
    // given here.
    SetActiveControl(UiEdit13);
    SetDialogEdge(this);
    OnShow = TNotifyEvent(this, &TFormOfViewProp::FormShow);
    OnKeyDown = TKeyEvent(this, &TFormOfViewProp::FormKeyDown);
}

// The barcode comes from the list's current record, not from the search text. It stays empty when
// the list is closed or has no records, or when the statement has no GBarcode column (FindField
// answers null where FieldByName would raise). The panel is shown in those cases too.
void TFormOfViewProp::ShowPhoto()
{
    String barcode;
    if (ADOQuery1->GetActive() && !ADOQuery1->IsEmpty())
        if (TField* field = ADOQuery1->FindField("GBarcode"))
            barcode = field->GetAsString();
    LoadArticlePhoto(PhotoQuery, barcode, Image5->GetPicture());
    UiPanel2->SetVisible(true);
}

void TFormOfViewProp::HidePhoto()
{
    UiPanel2->SetVisible(false);
}

// The panel's visibility is the only record of this state; FormKeyDown reads it to decide whether
// Esc hides the photo or closes the dialog.
bool TFormOfViewProp::PhotoShown() const
{
    return UiPanel2->GetVisible();
}

void TFormOfViewProp::UiBitBtn1Click(TObject*)
{
    ShowPhoto();
}

// Closes the dialog even while the photo is shown, where Esc would first hide the photo.
void TFormOfViewProp::Image4Click(TObject*)
{
    SetModalResult(2);
}
