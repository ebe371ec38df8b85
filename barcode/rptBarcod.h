// The report engine's own one-dimensional barcode engine: a text, a type out of 23, the
// module width and wide-to-narrow ratio, rotation and colours. It builds the element
// pattern of the text and draws it, with or without the human-readable text, stretched
// into a rectangle of any canvas. The text itself is never changed: check digits and
// padding go into the text the pattern carries (GetEncodedText).
#pragma once

#include "platform/gfx/Graphics.h"
#include "platform/rtti/Component.h"

TALO_ENUM(TrptBarcodeType, bcCode_2_5_interleaved, bcCode_2_5_industrial, bcCode_2_5_matrix, bcCode39,
          bcCode39Extended, bcCode128A, bcCode128B, bcCode128C, bcCode93, bcCode93Extended, bcCodeMSI,
          bcCodePostNet, bcCodeCodabar, bcCodeEAN8, bcCodeEAN13, bcCodeUPC_A, bcCodeUPC_E0, bcCodeUPC_E1,
          bcCodeUPC_Supp2, bcCodeUPC_Supp5, bcCodeEAN128A, bcCodeEAN128B, bcCodeEAN128C);
TALO_ENUM(TrptCheckSumMethod, csmNone, csmModulo10);

// The display name of a type ("2_5_interleaved" … "EAN128C").
String GetRptBarcodeTypeName(TrptBarcodeType Type);

// One pattern character: its width in pixels and what it draws.
enum class TrptBarKind : uint8_t { Space, Bar, ShortBar };
struct TrptModuleInfo {
    Integer Width = 0;
    TrptBarKind Kind = TrptBarKind::Space;
};

class TrptBarcode : public TComponent {
    TALO_CLASS(TrptBarcode, TComponent)
public:
    using TCreateArg = TComponent;
    explicit TrptBarcode(TComponent* AOwner);
    // Takes the settings of another engine; any other source is ignored.
    void Assign(TPersistent* Source) override;

    // The pattern of the text for the type, one character per element: spaces '0'..'3',
    // bars '5'..'8', short bars 'A'..'D' of widths w0..w3 (w0 = Modul, w1 = Modul × Ratio
    // rounded, w2 = w1 × 3 div 2, w3 = 2 × w1). The ratio is first brought into the range
    // the type allows and kept. Raises for a text the type cannot carry.
    String BuildPattern();
    // The text the pattern carries: trimmed, padded and with its check digits.
    String GetEncodedText();
    // The width in pixels and the kind of a pattern character at the current widths.
    TrptModuleInfo GetModuleInfo(Char c) const;
    // Draws the barcode stretched into Rect, with its text when ShowText; an empty Rect
    // draws nothing.
    void DrawBarcode(TCanvas* Canvas, const TRect& Rect, bool ShowText);

    const String& GetText() const { return FText; }
    void SetText(const String& Value) { FText = Value; }
    Integer GetModul() const { return FModul; }
    void SetModul(Integer Value) { FModul = Value; }
    Double GetRatio() const { return FRatio; }
    void SetRatio(Double Value) { FRatio = Value; }
    TrptBarcodeType GetTyp() const { return FTyp; }
    void SetTyp(TrptBarcodeType Value) { FTyp = Value; }
    Boolean GetChecksum() const { return FChecksum; }
    void SetChecksum(Boolean Value) { FChecksum = Value; }
    TrptCheckSumMethod GetCheckSumMethod() const { return FCheckSumMethod; }
    void SetCheckSumMethod(TrptCheckSumMethod Value) { FCheckSumMethod = Value; }
    Double GetAngle() const { return FAngle; }
    // Degrees counter-clockwise, kept within one turn (0 up to 360); anything that is not
    // a number of degrees is 0.
    void SetAngle(Double Value);
    // The pattern's width in pixels (builds the pattern).
    Integer GetWidth();
    Integer GetHeight() const { return FHeight; }
    void SetHeight(Integer Value) { FHeight = Value; }
    TColor GetColor() const { return FColor; }
    void SetColor(TColor Value) { FColor = Value; }
    TColor GetColorBar() const { return FColorBar; }
    void SetColorBar(TColor Value) { FColorBar = Value; }
    // The drawing origin offsets DrawBarcode leaves room for the text with.
    Integer GetLeft() const { return FLeft; }
    Integer GetTop() const { return FTop; }

private:
    void ComputeModuleWidths();
    // The pattern and the text it carries.
    String Encode(String& Encoded);
    void DrawBars(TCanvas* Canvas, const String& Pattern, Integer W);
    void DrawBarcodeText(TCanvas* Canvas, const String& Encoded, Integer W, Integer M, Integer N);

    String FText;
    Integer FModul = 1;
    Double FRatio = 2.0;
    TrptBarcodeType FTyp = bcCodeEAN13;
    Boolean FChecksum = false;
    TrptCheckSumMethod FCheckSumMethod = csmModulo10;
    Double FAngle = 0.0;
    Integer FHeight = 0;
    TColor FColor = clWhite;
    TColor FColorBar = clBlack;
    Integer FLeft = 0, FTop = 0;
    Integer FWidths[4] = {1, 2, 3, 4};
};

// Publishes the engine's properties (start-up of the library).
void PublishReportBarcode();
