// What the designer's editor dialogs are built from: controls placed on a parent by their
// bounds, captions from the designer's string table, the OK and Cancel pair, buttons
// showing a designer image, and the designer window that owns a dialog.
#pragma once

#include "platform/ui/Forms.h"

class TBitmap;
class TButton;
class TImage;
class TLabel;
class TSpeedButton;
class TToolBar;
class TToolButton;
class TrptCustomDesigner;
class TrptReport;

// A new control owned by Owner on Parent, at (Left, Top) and sized Width by Height.
template <class C>
C* rptPlace(TComponent* Owner, TWinControl* Parent, Integer Left, Integer Top, Integer Width, Integer Height)
{
    auto* control = new C(Owner);
    control->SetParent(Parent);
    control->SetBounds(Left, Top, Width, Height);
    return control;
}

// A label owned by Owner on Parent, one line high, showing Caption.
TLabel* rptPlaceLabel(TComponent* Owner, TWinControl* Parent, Integer Left, Integer Top, Integer Width,
                      const String& Caption);

// A window of the designer's editors: centred on the screen, in the dialogs' font,
// captioned with the text of CaptionId.
void rptSetupEditorWindow(TForm* Form, Integer CaptionId);
// A fixed dialog of ClientWidth by ClientHeight, centred on the screen, in the designer
// dialogs' font, captioned with the text of CaptionId.
void rptSetupEditorDialog(TForm* Form, Integer ClientWidth, Integer ClientHeight, Integer CaptionId);

// The OK (default) and Cancel (Esc) buttons of a dialog, 75 by 25, with their modal
// results, at Top; OK at OkLeft, Cancel 4 pixels right of it.
struct TrptOkCancel {
    TButton* OkB;
    TButton* CancelB;
};
TrptOkCancel rptAddOkCancel(TForm* Form, Integer OkLeft, Integer Top);

// The designer button images the editor dialogs show.
enum TrptEditorImage : Integer {
    rptLoadImage = 1,
    rptCopyImage = 6,
    rptPasteImage = 7,
    rptDataImage = 53,
    rptCancelImage = 55,
    rptOkImage = 56,
    rptClearImage = 82,
    rptTopLineImage = 120,
    rptBottomLineImage = 121,
    rptLeftLineImage = 122,
    rptRightLineImage = 123,
    rptAllLinesImage = 124,
    rptNoLinesImage = 125,
    rptLineColorImage = 126,
    rptLineStyleImage = 127,
    rptShadowImage = 128,
    rptShadowColorImage = 129,
    rptPortraitImage = 131,
    rptLandscapeImage = 132,
    rptExpressionImage = 133,
    rptAggregateImage = 134,
    rptFormatImage = 135,
    rptWordWrapImage = 136,
};

// A tool bar along the top of Parent showing the designer images.
TToolBar* rptEditorToolBar(TComponent* Owner, TWinControl* Parent);
// A button of a tool bar showing the designer image Image (the bar holds the designer
// images), with the hint of HintId.
TToolButton* rptToolButton(TComponent* Owner, TToolBar* Bar, Integer Image, Integer HintId);

// The keys of the editors' text boxes that close their window: Ctrl+Enter with OK, Esc
// with Cancel. True (and Key cleared) when Key was one of them.
bool rptCloseKey(TForm* Form, Word& Key, TShiftState Shift);

// The whole number typed for the field captioned Caption (rptTypedNumber: one reading, a
// point or a comma grouping by threes); EConvertError naming the field when Text is not a
// whole number from Min to Max.
Integer rptReadWholeNumber(const String& Text, const String& Caption, Integer Min, Integer Max);

// The picture at Index of the designer's button images on a transparent background, to
// serve as a button's glyph.
void rptDesignerImageGlyph(Integer Index, TBitmap* Glyph);
// A 32 by 32 picture at (Left, Top) showing the designer image Index centred on the
// parent's background.
TImage* rptImagePicture(TComponent* Owner, TWinControl* Parent, Integer Left, Integer Top, Integer Index);
// A flat speed button showing the designer image Index, with the hint of HintId.
TSpeedButton* rptImageButton(TComponent* Owner, TWinControl* Parent, Integer Left, Integer Top, Integer Index,
                             Integer HintId);

// The designer window a dialog was created with as owner; nil for another owner.
TrptCustomDesigner* rptDesignerOf(TComponent* Owner);
// The report that designer edits; nil without one.
TrptReport* rptDesignerReport(TComponent* Owner);

// Mirrors the form's controls where the language is written from right to left.
void rptMirrorForRightToLeft(TForm* Form);
