/*
 * Shows a memo object's highlight (condition, font style and two colours) and writes it back only
 * when the result is mrOk. MemoView has to be set before the form is shown or embedded, because
 * both ShowHighlight and TakeHighlight do nothing without it. The colours live in fontColor_ and
 * backColor_, with the button swatches only picturing them, so each change of colour updates the
 * field and then redraws the swatch. The same pair of methods serves the dialog through show and
 * hide, and a tab sheet through EmbedInto and ApplyEmbedded.
 */
#include "designer/editors/rptHighlightEditor.h"

#include "designer/editors/rptEditorControls.h"
#include "platform/gfx/Bitmap.h"
#include "platform/stdctrls/Buttons.h"
#include "platform/stdctrls/ComCtrls.h"
#include "platform/stdctrls/Dialogs.h"
#include "report/rptDesign.h"
#include "report/rptHelp.h"
#include "report/rptMemoView.h"
#include "report/rptResources.h"

TrptHighlightEditorForm::TrptHighlightEditorForm(TComponent* AOwner) : TForm(AOwner)
{
    rptSetupEditorDialog(this, 294, 263, 4600);

    ConditionGB = rptPlace<TGroupBox>(this, this, 8, 4, 278, 50);
    ConditionGB->SetCaption(GetResourceString(4603));
    ConditionE = rptPlace<TEdit>(this, ConditionGB, 8, 18, 236, 21);
    ConditionB = rptImageButton(this, ConditionGB, 247, 17, rptExpressionImage, 3901);
    ConditionB->OnClick = TNotifyEvent(this, &TrptHighlightEditorForm::ConditionBClick);

    FontGB = rptPlace<TGroupBox>(this, this, 8, 60, 135, 160);
    FontGB->SetCaption(GetResourceString(4604));
    BoldCB = rptPlace<TCheckBox>(this, FontGB, 12, 20, 115, 17);
    BoldCB->SetCaption(GetResourceString(4606));
    ItalicCB = rptPlace<TCheckBox>(this, FontGB, 12, 42, 115, 17);
    ItalicCB->SetCaption(GetResourceString(4607));
    UnderlineCB = rptPlace<TCheckBox>(this, FontGB, 12, 64, 115, 17);
    UnderlineCB->SetCaption(GetResourceString(4608));
    FontColorB = rptPlace<TSpeedButton>(this, FontGB, 12, 124, 111, 25);
    FontColorB->SetCaption(GetResourceString(4601));
    FontColorB->OnClick = TNotifyEvent(this, &TrptHighlightEditorForm::ColorBClick);

    BackgroundGB = rptPlace<TGroupBox>(this, this, 151, 60, 135, 160);
    BackgroundGB->SetCaption(GetResourceString(4605));
    TransparentRB = rptPlace<TRadioButton>(this, BackgroundGB, 12, 20, 115, 17);
    TransparentRB->SetCaption(GetResourceString(4609));
    // Checked before its handler is connected: OptionClick uses OtherRB and BackColorB, which do
    // not exist yet.
    TransparentRB->SetChecked(true);
    TransparentRB->OnClick = TNotifyEvent(this, &TrptHighlightEditorForm::OptionClick);
    OtherRB = rptPlace<TRadioButton>(this, BackgroundGB, 12, 42, 115, 17);
    OtherRB->SetCaption(GetResourceString(4610));
    OtherRB->OnClick = TNotifyEvent(this, &TrptHighlightEditorForm::OptionClick);
    BackColorB = rptPlace<TSpeedButton>(this, BackgroundGB, 12, 124, 111, 25);
    BackColorB->SetCaption(GetResourceString(4602));
    BackColorB->OnClick = TNotifyEvent(this, &TrptHighlightEditorForm::ColorBClick);

    TrptOkCancel buttons = rptAddOkCancel(this, 132, 230);
    OkB = buttons.OkB;
    CancelB = buttons.CancelB;
    // One dialog owned by the form serves both colour buttons.
    ColorDialog = new TColorDialog(this);

    OnShow = TNotifyEvent(this, &TrptHighlightEditorForm::FormShow);
    OnHide = TNotifyEvent(this, &TrptHighlightEditorForm::FormHide);
    rptMirrorForRightToLeft(this);
    rptOpenHelpOnF1(this);
}

void TrptHighlightEditorForm::EmbedInto(TTabSheet* Sheet)
{
    for (TGroupBox* group : {ConditionGB, FontGB, BackgroundGB}) group->SetParent(Sheet);
    ShowHighlight();
}

// While the groups are embedded the form is not closed by its own buttons, so the caller passes in
// the result that decides whether the values are taken.
void TrptHighlightEditorForm::ApplyEmbedded(TModalResult Result)
{
    TakeHighlight(Result);
}

void TrptHighlightEditorForm::FormShow(TObject*)
{
    ShowHighlight();
}

void TrptHighlightEditorForm::FormHide(TObject*)
{
    TakeHighlight(GetModalResult());
}

void TrptHighlightEditorForm::ShowHighlight()
{
    if (!MemoView) return;
    TrptHighlight* highlight = MemoView->GetHighlight();
    // Read before the radio buttons are set, since checking TransparentRB can run OptionClick,
    // which overwrites backColor_.
    backColor_ = highlight->GetColor();
    fontColor_ = highlight->GetFont()->GetColor();
    ConditionE->SetText(highlight->GetCondition());
    const TFontStyles style = highlight->GetFont()->GetStyle();
    BoldCB->SetChecked(style.Contains(fsBold));
    ItalicCB->SetChecked(style.Contains(fsItalic));
    UnderlineCB->SetChecked(style.Contains(fsUnderline));
    ShowSwatch(FontColorB, fontColor_);
    ShowSwatch(BackColorB, backColor_);
    if (backColor_ == clTransparent)
        TransparentRB->SetChecked(true);
    else
        OtherRB->SetChecked(true);
    // Called directly because a radio button that was already checked may raise no click, and
    // BackColorB would keep its old enabled state.
    OptionClick(nullptr);
}

void TrptHighlightEditorForm::TakeHighlight(TModalResult Result)
{
    if (Result != mrOk || !MemoView) return;
    TrptHighlight* highlight = MemoView->GetHighlight();
    highlight->SetCondition(ConditionE->GetText());
    // The highlight font is the object's own, styled and coloured as chosen.
    TFont font;
    // Name and size come from the object's font, so a highlight changes only style and colour.
    font.Assign(MemoView->GetFont());
    // Starts empty and replaces the copied style whole: a bold object with BoldCB unchecked gets a
    // highlight that is not bold.
    TFontStyles style;
    if (BoldCB->GetChecked()) style.Include(fsBold);
    if (ItalicCB->GetChecked()) style.Include(fsItalic);
    if (UnderlineCB->GetChecked()) style.Include(fsUnderline);
    font.SetStyle(style);
    font.SetColor(TColor(fontColor_));
    highlight->SetFont(&font);
    // Holds clTransparent when TransparentRB is chosen, as OptionClick stored it there.
    highlight->SetColor(backColor_);
}

void TrptHighlightEditorForm::ShowSwatch(TSpeedButton* Button, Integer Color)
{
    TBitmap glyph;
    glyph.SetSize(14, 15);
    TCanvas* canvas = glyph.GetCanvas();
    canvas->GetBrush()->SetColor(clBtnFace);
    canvas->FillRect(Rect(0, 0, 14, 15));
    canvas->GetPen()->SetColor(TColor(0x808080));
    // No colour shows as an empty swatch.
    canvas->GetBrush()->SetColor(Color == clTransparent ? clBtnFace : TColor(Color));
    // The frame is 14 high in a bitmap of 15, which leaves the bottom row in the button's face
    // colour.
    canvas->Rectangle(0, 0, 14, 14);
    Button->SetGlyph(&glyph);
}

void TrptHighlightEditorForm::ColorBClick(TObject* Sender)
{
    // A reference, so the assignment after the dialog lands in the field belonging to the pressed
    // button.
    Integer& color = Sender == FontColorB ? fontColor_ : backColor_;
    // Transparent is no colour the dialog could start from, so it opens on white instead.
    ColorDialog->SetColor(color == clTransparent ? clWhite : TColor(color));
    // Cancelling keeps both the colour and its swatch.
    if (!ColorDialog->Execute()) return;
    color = ColorDialog->GetColor();
    ShowSwatch(static_cast<TSpeedButton*>(Sender), color);
}

void TrptHighlightEditorForm::OptionClick(TObject*)
{
    // A background colour can be picked only while OtherRB is chosen.
    BackColorB->SetEnabled(OtherRB->GetChecked());
    if (TransparentRB->GetChecked()) {
        // The earlier colour is given up here, so the next colour dialog for the background opens
        // on white.
        backColor_ = clTransparent;
        ShowSwatch(BackColorB, backColor_);
    }
}

void TrptHighlightEditorForm::ConditionBClick(TObject*)
{
    // The expression editor belongs to the designer, so with another kind of owner the button does
    // nothing.
    TrptCustomDesigner* designer = rptDesignerOf(GetOwner());
    if (!designer) return;
    const String expression = designer->EditExpression(ConditionE->GetText());
    // An empty result leaves the typed condition as it was; clearing it is done in the edit
    // itself.
    if (!expression.empty()) ConditionE->SetText(expression);
}
