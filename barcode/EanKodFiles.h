// The barcode control's files: its settings in an INI file, the HTML list of barcode
// types with sample pictures, and the look-ups these use. The picture exports are
// members of the control (TCustomEAN::SaveToBmp …).
#pragma once

#include "barcode/EanSpecs.h"
#include "platform/core/Types.h"

class TCustomEAN;

// Writes / reads every stored setting of the control in its settings file and section
// (the section "Barcode" when none is set; a file asked for with a dialog when none is
// set, nothing done when that dialog is cancelled). A load applies the type before the
// text, so a stored text survives a type different from the control's current one.
void SaveBarcodeToIni(TCustomEAN* Barcode);
void LoadBarcodeFromIni(TCustomEAN* Barcode);

// The picture extensions of ExportBarcodeTypesHtml, by ImageFormat 0..4.
constexpr int BarcodeImageFormatCount = 5;
String BarcodeImageExtension(Integer ImageFormat);
// Writes an HTML page listing every barcode type with its description and a sample
// picture of it (two more with add-ons where the type takes them), the pictures in the
// page's folder (created when missing) in the given format.
void ExportBarcodeTypesHtml(TCustomEAN* Barcode, const String& FileName, Integer ImageFormat);

// The description of the control's type for its text.
TBarCodeInfo GetTypeInfoOfBarcode(TCustomEAN* Barcode);
// The identifier of the control's type ("bcEan13").
String GetTypeEnumName(TCustomEAN* Barcode);

// Asks for a file to write with a save dialog (overwrite prompt on); empty when cancelled.
String PromptSaveFileName(const String& Filter, const String& DefaultExt);
