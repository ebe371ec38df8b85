// The highlight dialog of a text object: the condition under which the object changes its
// look, the font style and colour it takes then, and its background (transparent or a
// colour). It writes the object's highlight on OK only. The memo editor embeds its three
// groups into its "Highlight" tab instead of showing it.
#pragma once

#include "platform/ui/Forms.h"

class TBitmap;
class TButton;
class TCheckBox;
class TColorDialog;
class TEdit;
class TGroupBox;
class TRadioButton;
class TSpeedButton;
class TTabSheet;
class TrptCustomMemoView;

class TrptHighlightEditorForm : public TForm {
    TALO_CLASS(TrptHighlightEditorForm, TForm)
public:
    explicit TrptHighlightEditorForm(TComponent* AOwner);

    // The object whose highlight is edited (not owned).
    TrptCustomMemoView* MemoView = nullptr;

    // Moves the three groups onto Sheet and shows the highlight in them.
    void EmbedInto(TTabSheet* Sheet);
    // Writes the highlight when Result is OK.
    void ApplyEmbedded(TModalResult Result);

    TGroupBox* ConditionGB;
    TEdit* ConditionE;
    TSpeedButton* ConditionB;
    TGroupBox* FontGB;
    TCheckBox* BoldCB;
    TCheckBox* ItalicCB;
    TCheckBox* UnderlineCB;
    TSpeedButton* FontColorB;
    TGroupBox* BackgroundGB;
    TRadioButton* TransparentRB;
    TRadioButton* OtherRB;
    TSpeedButton* BackColorB;
    TButton* OkB;
    TButton* CancelB;
    TColorDialog* ColorDialog;

private:
    void FormShow(TObject* Sender);
    void FormHide(TObject* Sender);
    void ColorBClick(TObject* Sender);
    void OptionClick(TObject* Sender);
    void ConditionBClick(TObject* Sender);
    void ShowHighlight();
    void TakeHighlight(TModalResult Result);
    // The button's glyph: a swatch of Color.
    void ShowSwatch(TSpeedButton* Button, Integer Color);

    Integer fontColor_ = 0;
    Integer backColor_ = 0;
};
