// The look the till's dialogs give their controls: push buttons hot-tracked with the
// complementary ring on a light grey face, with a two-picture glyph; option controls
// (radio buttons, check boxes) drawn hot-tracked in the dialogs' colours; combo boxes with
// a flat frame, a flat drop-down button and a hot frame.
#pragma once

#include "platform/stdctrls/Buttons.h"   // TBitBtnKind

class TUiBitBtn;
class TUiCustomGlyphButton;
class TUiCustomComboBox;

// glyph: the standard kind whose two-picture glyph the button shows (its meaning: bkOK to
// confirm, bkCancel to leave ...); only the picture is taken, not the kind's modal result.
void DressButton(TUiBitBtn* button, TBitBtnKind glyph);
void DressOption(TUiCustomGlyphButton* option);
void DressComboBox(TUiCustomComboBox* combo);
