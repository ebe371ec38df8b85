// The picture dialog: a picture shown in a scroll box with its size in the status bar,
// loaded from a file, copied to and pasted from the clipboard, or cleared. The caller
// assigns the picture to Image's picture before showing and takes it back after OK.
#pragma once

#include "platform/ui/Forms.h"

class TImage;
class TLabel;
class TPicture;
class TStatusBar;
class TToolBar;
class TToolButton;

// The status text of a picture: its size as "640 x 480", or the empty-picture text.
String rptPictureStatus(TPicture* Picture);
// Scales the picture of Image into the control when it is wider or taller than that, else
// shows it at its own size.
void rptFitPicture(TImage* Image);
// Whether the picture has content this program cannot draw (Windows metafiles are kept as
// their bytes and saved again, but show nothing).
bool rptPictureShowsNothing(TPicture* Picture);

class TrptPictureEditorForm : public TForm {
    TALO_CLASS(TrptPictureEditorForm, TForm)
public:
    explicit TrptPictureEditorForm(TComponent* AOwner);

    TToolBar* ToolBar;
    TToolButton* LoadB;
    TToolButton* CopyB;
    TToolButton* PasteB;
    TToolButton* ClearB;
    TToolButton* CancelB;
    TToolButton* OkB;
    TScrollBox* ScrollBox;
    TImage* Image;
    // Over the picture when it cannot be drawn.
    TLabel* UnshownL;
    TStatusBar* StatusBar;

private:
    void FormShow(TObject* Sender);
    void LoadBClick(TObject* Sender);
    void CopyBClick(TObject* Sender);
    void PasteBClick(TObject* Sender);
    void ClearBClick(TObject* Sender);
    void CancelBClick(TObject* Sender);
    void OkBClick(TObject* Sender);
    // The status text, and the picture stretched when larger than the image control.
    void UpdateStatus();
};
