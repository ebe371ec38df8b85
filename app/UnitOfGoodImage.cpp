/*
 * Builds a small window in code and fills it when it is shown. Barcode has to be set before
 * showing, because FormShow reads it once to load the picture and then looks at the picture itself
 * to decide whether the label appears. Picture and label both fill the window and share one mouse
 * handler, so a press moves the window whichever of them is on top.
 */
#include "app/UnitOfGoodImage.h"

#include "app/ArticlePhoto.h"
#include "app/FormTitleStrip.h"

#include "controls/UiLabel.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Strings.h"
#include "platform/data/ADODB.h"
#include "platform/gfx/Colors.h"
#include "platform/stdctrls/ExtCtrls.h"

namespace {

// Moving a window by its caption, as the system menu's move command with the caption hit.
const WPARAM kMoveByCaption = 61458;

} // namespace

TFormOfGoodImage::TFormOfGoodImage(TComponent* AOwner) : TForm(AOwner)
{
    SetBorderStyle(bsNone);
    SetClientWidth(388);
    SetClientHeight(286);
    SetPosition(poScreenCenter);
    SetKeyPreview(true);
    SetColor(clWhite);

    ADOQuery2 = new TADOQuery(this);
    Image1 = new TImage(this);
    Image1->SetParent(this);
    Image1->SetAlign(alClient);
    Image1->SetStretch(true);
    Image1->OnMouseDown = TMouseEvent(this, &TFormOfGoodImage::Image1MouseDown);
    NoPhotoLabel = new TUiLabel(this);
    NoPhotoLabel->SetParent(this);
    NoPhotoLabel->SetAutoSize(false);
    NoPhotoLabel->SetAlign(alClient);
    NoPhotoLabel->SetAlignment(taCenter);
    NoPhotoLabel->SetLayout(tlCenter);
    NoPhotoLabel->SetTransparent(true);   // the window's edge stays seen
    NoPhotoLabel->SetCaption("Sin foto");
    NoPhotoLabel->GetFont()->SetSize(20);
    NoPhotoLabel->GetFont()->SetColor(clGray);
    NoPhotoLabel->OnMouseDown = TMouseEvent(this, &TFormOfGoodImage::Image1MouseDown);
    SetDialogEdge(this);

    OnShow = TNotifyEvent(this, &TFormOfGoodImage::FormShow);
    OnKeyDown = TKeyEvent(this, &TFormOfGoodImage::FormKeyDown);
}

void TFormOfGoodImage::FormShow(TObject*)
{
    if (!Trim(Barcode).empty()) {
        try {
            LoadArticlePhoto(ADOQuery2, Barcode, Image1->GetPicture());
        } catch (const Exception&) {
            // The window stays empty: a photo is no reason to stop the sale.
        }
    }
    // Judged by the picture and not by whether a load ran or raised: no graphic, or an empty one,
    // brings up the label.
    const TGraphic* photo = Image1->GetPicture()->GetGraphic();
    NoPhotoLabel->SetVisible(!photo || photo->GetEmpty());
}

void TFormOfGoodImage::FormKeyDown(TObject*, Word& Key, TShiftState)
{
    if (Key == VK_ESCAPE) {
        Key = 0;
        SetModalResult(2);
    } else if (Key == VK_RETURN) {
        Key = 0;
        // Left and top are kept, so the window grows right and down from its corner. Another press
        // doubles it again.
        SetBounds(GetLeft(), GetTop(), GetWidth() * 2, GetHeight() * 2);
    }
}

void TFormOfGoodImage::Image1MouseDown(TObject*, TMouseButton, TShiftState, Integer, Integer)
{
    // The press has given the mouse capture to this window; unless it is released first, the
    // system's move loop cannot take the mouse over.
    ReleaseCapture();
    SendMessage(GetHandle(), WM_SYSCOMMAND, kMoveByCaption, 0);
}
