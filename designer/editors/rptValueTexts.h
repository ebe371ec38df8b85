// The texts the standard property editors show for values and read back: modal results
// by name, the shortcuts offered in a list, lengths in the designer's unit, and the data
// field expression a bound text object shows. No windows involved.
#pragma once

#include "platform/core/Types.h"

#include <vector>

// "mrNone" ... "mrYesToAll" for 0 to 10, else the decimal number.
String rptModalResultToText(Int64 Value);
// The value of a modal result name (any letter case); false for any other text.
bool rptModalResultFromName(const String& Text, Int64& Value);
// The names of the eleven modal results in value order.
const std::vector<String>& rptModalResultNames();

// The shortcuts a shortcut row offers: Ctrl+A to Ctrl+Z, Ctrl+Alt+A to Ctrl+Alt+Z, F1 to
// F12 plain, with Ctrl, with Shift and with Shift+Ctrl, then the insert, delete and
// backspace combinations.
const std::vector<Word>& rptShortCutChoices();

// Object coordinates (pixels at 96 per inch) and page lengths (millimetres) in one of the
// designer's units and back; Ratio is the pixel size of a character cell in that
// direction.
Extended rptPixelsToUnits(Byte Units, Extended Pixels, Extended Ratio);
Extended rptUnitsToPixels(Byte Units, Extended Value, Extended Ratio);
Extended rptPaperToUnits(Byte Units, Extended MM, Extended Ratio);
Extended rptUnitsToPaper(Byte Units, Extended Value, Extended Ratio);

// The expression of a dataset field in a text: [Alias."Field"].
WideString rptDataFieldExpression(const String& DataSetAlias, const String& FieldName);
