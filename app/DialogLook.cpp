/*
 * Applies one shared set of hot-tracking, colour and frame settings to controls the caller has
 * already made; nothing is kept between calls, so each control must be dressed on its own.
 */
#include "app/DialogLook.h"

#include "controls/UiButton.h"
#include "controls/UiComboBox.h"
#include "controls/UiGlyphButton.h"
#include "platform/gfx/Colors.h"

namespace {

const TColor kButtonFace = TColor(0x00E8E8E8);      // light grey
// TColor is laid out as 0x00BBGGRR: blue 0x80, green 0x40, no red.
const TColor kOptionFrame = TColor(0x00804000);     // the title strip's dark blue
const TColor kOptionHighlight = TColor(0x00F0C080); // a light blue ring

} // namespace

void DressButton(TUiBitBtn* button, TBitBtnKind glyph)
{
    button->SetHotTrack(true);
    button->SetHotTrackColorType(htctComplement);
    button->SetColor(kButtonFace);
    button->SetGlyph(plat::ButtonKindGlyph(glyph));
}

void DressOption(TUiCustomGlyphButton* option)
{
    option->SetHotTrack(true);
    option->SetFrameColor(kOptionFrame);
    option->SetHighlightColor(kOptionHighlight);
}

void DressComboBox(TUiCustomComboBox* combo)
{
    combo->SetFrameVisible(true);
    combo->SetFlatButtons(true);
    combo->SetFrameHotTrack(true);
}
