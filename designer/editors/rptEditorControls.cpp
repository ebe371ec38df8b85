/*
 * Builds the parts the editor dialogs share and answers a few questions for them. Captions and
 * hints come from resource numbers, and button pictures from the one designer image list, so an
 * image index means the same in a tool bar, a speed button and a picture. A form's constructor
 * sets up the window first, then places its controls, and calls rptMirrorForRightToLeft after
 * them. The designer and its report are reached through a component's owner.
 */
#include "designer/editors/rptEditorControls.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/ImageList.h"
#include "platform/stdctrls/Buttons.h"
#include "platform/stdctrls/ComCtrls.h"
#include "platform/stdctrls/ComCtrlsToolBar.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/stdctrls/StdCtrls.h"
#include "report/rptDesign.h"
#include "report/rptDesignerImages.h"
#include "report/rptResources.h"
#include "report/rptUtils.h"

TLabel* rptPlaceLabel(TComponent* Owner, TWinControl* Parent, Integer Left, Integer Top, Integer Width,
                      const String& Caption)
{
    auto* label = rptPlace<TLabel>(Owner, Parent, Left, Top, Width, 13);
    label->SetCaption(Caption);
    return label;
}

void rptSetupEditorWindow(TForm* Form, Integer CaptionId)
{
    Form->SetPosition(poScreenCenter);
    Form->GetFont()->SetName("Tahoma");
    // A negative height is the character height in pixels: 8 points at 96 dots per inch give 8 *
    // 96 / 72, rounded to 11.
    Form->GetFont()->SetHeight(-11);
    Form->SetCaption(GetResourceString(CaptionId));
}

void rptSetupEditorDialog(TForm* Form, Integer ClientWidth, Integer ClientHeight, Integer CaptionId)
{
    rptSetupEditorWindow(Form, CaptionId);
    // Set before the client size, so that the size is worked out for the frame the dialog keeps.
    Form->SetBorderStyle(bsDialog);
    Form->SetClientWidth(ClientWidth);
    Form->SetClientHeight(ClientHeight);
}

TToolBar* rptEditorToolBar(TComponent* Owner, TWinControl* Parent)
{
    auto* bar = new TToolBar(Owner);
    bar->SetParent(Parent);
    bar->SetAlign(alTop);
    bar->SetImages(rptDesignerButtonImages());
    return bar;
}

TrptOkCancel rptAddOkCancel(TForm* Form, Integer OkLeft, Integer Top)
{
    TrptOkCancel b;
    b.OkB = rptPlace<TButton>(Form, Form, OkLeft, Top, 75, 25);
    b.OkB->SetCaption(GetResourceString(1));
    b.OkB->SetModalResult(mrOk);
    b.OkB->SetDefault(true);
    // 79 is the button width of 75 and a gap of 4. In the data band dialog OkLeft is 91, so Cancel
    // runs from 170 to 245 and leaves 8 of the 253 pixels as margin.
    b.CancelB = rptPlace<TButton>(Form, Form, OkLeft + 79, Top, 75, 25);
    b.CancelB->SetCaption(GetResourceString(2));
    b.CancelB->SetModalResult(mrCancel);
    b.CancelB->SetCancel(true);
    return b;
}

void rptDesignerImageGlyph(Integer Index, TBitmap* Glyph)
{
    // The bottom-left pixel is the transparent colour of glyphs; the designer images keep
    // that corner free.
    Glyph->SetPixelFormat(pf24bit);
    Glyph->SetSize(16, 16);
    // Fills the whole square first, so whatever the image leaves uncovered, the corner pixel
    // included, has the colour that turns transparent.
    Glyph->GetCanvas()->GetBrush()->SetColor(clFuchsia);
    Glyph->GetCanvas()->FillRect(Rect(0, 0, 16, 16));
    rptDesignerButtonImages()->Draw(Glyph->GetCanvas(), 0, 0, Index, true);
}

TImage* rptImagePicture(TComponent* Owner, TWinControl* Parent, Integer Left, Integer Top, Integer Index)
{
    auto* image = rptPlace<TImage>(Owner, Parent, Left, Top, 32, 32);
    TBitmap glyph;
    rptDesignerImageGlyph(Index, &glyph);
    image->GetPicture()->Assign(&glyph);
    // Puts the 16-pixel image in the middle of the 32-pixel square, with 8 pixels on each side.
    image->SetCenter(true);
    image->SetTransparent(true);
    return image;
}

TSpeedButton* rptImageButton(TComponent* Owner, TWinControl* Parent, Integer Left, Integer Top, Integer Index,
                             Integer HintId)
{
    auto* button = rptPlace<TSpeedButton>(Owner, Parent, Left, Top, 23, 22);
    TBitmap glyph;
    rptDesignerImageGlyph(Index, &glyph);
    button->SetGlyph(&glyph);
    button->SetFlat(true);
    button->SetHint(GetResourceString(HintId));
    button->SetShowHint(true);
    return button;
}

TToolButton* rptToolButton(TComponent* Owner, TToolBar* Bar, Integer Image, Integer HintId)
{
    auto* button = new TToolButton(Owner);
    button->SetParent(Bar);
    button->SetImageIndex(Image);
    button->SetHint(GetResourceString(HintId));
    button->SetShowHint(true);
    return button;
}

bool rptCloseKey(TForm* Form, Word& Key, TShiftState Shift)
{
    // Enter counts only with Ctrl, which leaves plain Enter free to start a new line in a memo.
    const TModalResult result = Key == VK_RETURN && Shift.Contains(ssCtrl) ? mrOk
                                : Key == VK_ESCAPE                       ? mrCancel
                                                                         : mrNone;
    if (result == mrNone) return false;
    // Clears the key so that the control does not act on it as well.
    Key = 0;
    Form->SetModalResult(result);
    return true;
}

Integer rptReadWholeNumber(const String& Text, const String& Caption, Integer Min, Integer Max)
{
    return Integer(rptTypedNumber(Text, Caption, Min, Max, true));
}

TrptCustomDesigner* rptDesignerOf(TComponent* Owner)
{
    // Gives null for a null owner as well as for one that is no designer, so callers test the
    // result.
    return dynamic_cast<TrptCustomDesigner*>(Owner);
}

TrptReport* rptDesignerReport(TComponent* Owner)
{
    TrptCustomDesigner* designer = rptDesignerOf(Owner);
    return designer ? designer->GetReport() : nullptr;
}

void rptMirrorForRightToLeft(TForm* Form)
{
    // The flag reaches nested controls too, such as those inside a group box.
    if (Form->UseRightToLeftAlignment()) Form->FlipChildren(true);
}
