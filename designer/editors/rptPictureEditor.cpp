/*
 * Runs a modal dialog that edits the picture held by its own image control, with three helpers
 * that describe, fit and check a picture. Load, paste and clear change that picture and then call
 * UpdateStatus, which brings the size text, the stretching and the notice label back in line with
 * it; copy only reads it. OK and Cancel do no more than set the modal result, so taking the
 * picture over is left to the caller.
 */
#include "designer/editors/rptPictureEditor.h"

#include "designer/editors/rptEditorControls.h"
#include "platform/core/Format.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/Metafile.h"
#include "platform/stdctrls/ComCtrls.h"
#include "platform/stdctrls/ComCtrlsToolBar.h"
#include "platform/stdctrls/Dialogs.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Dialogs.h"
#include "report/rptHelp.h"
#include "report/rptResources.h"

namespace {

// The image control's size: larger pictures are shrunk to fit it.
constexpr Integer ImageWidth = 325;
constexpr Integer ImageHeight = 241;

} // namespace

String rptPictureStatus(TPicture* Picture)
{
    TGraphic* graphic = Picture ? Picture->GetGraphic() : nullptr;
    // A null picture, a picture without a graphic and an empty graphic all give the same text, so
    // a size is formatted only for a graphic with content.
    if (!graphic || graphic->GetEmpty()) return GetResources()->Get("piEmpty");
    return Format("%d x %d", {graphic->GetWidth(), graphic->GetHeight()});
}

void rptFitPicture(TImage* Image)
{
    TGraphic* graphic = Image->GetPicture()->GetGraphic();
    // One side over the limit is enough: in the 325 by 241 control a 100 by 300 picture is
    // stretched, while one of exactly 325 by 241 is not. Without a graphic the flag is switched
    // off, so nothing is left over from a larger picture shown before.
    Image->SetStretch(graphic && (graphic->GetWidth() > Image->GetWidth() || graphic->GetHeight() > Image->GetHeight()));
}

bool rptPictureShowsNothing(TPicture* Picture)
{
    // The cast gives null for a missing graphic and for other graphic classes, and both then count
    // as drawable.
    auto* metafile = Picture ? dynamic_cast<TMetafile*>(Picture->GetGraphic()) : nullptr;
    return metafile && metafile->HasForeignData();
}

TrptPictureEditorForm::TrptPictureEditorForm(TComponent* AOwner) : TForm(AOwner)
{
    rptSetupEditorDialog(this, 333, 300, 4000);

    ToolBar = rptEditorToolBar(this, this);
    LoadB = rptToolButton(this, ToolBar, rptLoadImage, 4001);
    LoadB->OnClick = TNotifyEvent(this, &TrptPictureEditorForm::LoadBClick);
    CopyB = rptToolButton(this, ToolBar, rptCopyImage, 4002);
    CopyB->OnClick = TNotifyEvent(this, &TrptPictureEditorForm::CopyBClick);
    PasteB = rptToolButton(this, ToolBar, rptPasteImage, 4003);
    PasteB->OnClick = TNotifyEvent(this, &TrptPictureEditorForm::PasteBClick);
    ClearB = rptToolButton(this, ToolBar, rptClearImage, 4004);
    ClearB->OnClick = TNotifyEvent(this, &TrptPictureEditorForm::ClearBClick);
    auto* separator = new TToolButton(this);
    separator->SetParent(ToolBar);
    separator->SetStyle(tbsSeparator);
    separator->SetWidth(8);
    CancelB = rptToolButton(this, ToolBar, rptCancelImage, 2);
    CancelB->OnClick = TNotifyEvent(this, &TrptPictureEditorForm::CancelBClick);
    OkB = rptToolButton(this, ToolBar, rptOkImage, 1);
    OkB->OnClick = TNotifyEvent(this, &TrptPictureEditorForm::OkBClick);

    StatusBar = new TStatusBar(this);
    StatusBar->SetParent(this);
    StatusBar->SetSizeGrip(false);
    StatusBar->GetPanels()->Add()->SetWidth(50);

    ScrollBox = new TScrollBox(this);
    ScrollBox->SetParent(this);
    ScrollBox->SetAlign(alClient);
    ScrollBox->SetColor(clWindow);
    ScrollBox->SetBorderStyle(bsSingle);
    Image = rptPlace<TImage>(this, ScrollBox, 0, 0, ImageWidth, ImageHeight);
    Image->SetCenter(true);
    // Placed over the middle of the image: 241 / 2 - 7 puts the 13 high label at 113. It stays
    // hidden until UpdateStatus finds a picture that cannot be drawn.
    UnshownL = rptPlace<TLabel>(this, ScrollBox, 0, ImageHeight / 2 - 7, ImageWidth, 13);
    UnshownL->SetAlignment(taCenter);
    UnshownL->SetCaption(GetResources()->Get("piUnshown"));
    UnshownL->SetVisible(false);

    OnShow = TNotifyEvent(this, &TrptPictureEditorForm::FormShow);
    rptMirrorForRightToLeft(this);
    rptOpenHelpOnF1(this);
}

void TrptPictureEditorForm::FormShow(TObject*)
{
    // The caller assigns the picture after the constructor has run, so its size and fit can first
    // be worked out here.
    UpdateStatus();
}

void TrptPictureEditorForm::UpdateStatus()
{
    TPicture* picture = Image->GetPicture();
    StatusBar->GetPanels()->GetItems(0)->SetText(rptPictureStatus(picture));
    rptFitPicture(Image);
    UnshownL->SetVisible(rptPictureShowsNothing(picture));
}

void TrptPictureEditorForm::LoadBClick(TObject*)
{
    TOpenDialog dialog(this);
    dialog.SetOptions({});
    // The filter is made of pairs of description and mask, divided by bars. The second pair lets
    // any file be chosen, and one that fails to load ends in the handler below.
    dialog.SetFilter(GetResources()->Get("ftPictures") +
                     " (*.bmp *.jpg *.png *.ico *.wmf *.emf)|*.bmp;*.jpg;*.png;*.ico;*.wmf;*.emf|" +
                     GetResources()->Get("ftAllFiles") + "|*.*");
    if (!dialog.Execute()) return;
    try {
        Image->GetPicture()->LoadFromFile(dialog.GetFileName());
    } catch (const Exception& e) {
        // A file that is no picture leaves the picture as it was.
        MessageDlg(e.Message(), mtError, {mbOK}, 0);
    }
    UpdateStatus();
}

void TrptPictureEditorForm::CopyBClick(TObject*)
{
    TGraphic* graphic = Image->GetPicture()->GetGraphic();
    // With nothing to copy, the clipboard keeps its present content.
    if (graphic && !graphic->GetEmpty()) Clipboard()->Assign(Image->GetPicture());
}

void TrptPictureEditorForm::PasteBClick(TObject*)
{
    // Leaving early keeps the current picture when the clipboard holds something else, such as
    // text.
    if (!Clipboard()->HasPicture()) return;
    Image->GetPicture()->Assign(Clipboard());
    UpdateStatus();
}

void TrptPictureEditorForm::ClearBClick(TObject*)
{
    Image->GetPicture()->SetGraphic(nullptr);
    UpdateStatus();
}

void TrptPictureEditorForm::CancelBClick(TObject*)
{
    SetModalResult(mrCancel);
}

void TrptPictureEditorForm::OkBClick(TObject*)
{
    SetModalResult(mrOk);
}
