// Painting of the stacked symbols: PDF417 row by row, and Code 16K, which this control
// does not draw. Stacked symbols stand upright in their rectangle and carry no captions,
// digits, background or horizontal lines.
#include "barcode/EanKod.h"

namespace {

// The symbol's rows, or none with the reason recorded in the control.
std::vector<String> EncodeRows(TCustomEAN* Barcode, TBarcodeEncoder& Encoder)
{
    const TbkPDF417* settings = Barcode->GetPDF417();
    const String& text = Barcode->GetBarCode();
    if (const Integer position = PDF417RejectedPosition(text, settings->GetMode())) {
        Encoder.ReportPaintError(erCharOutOfSet, position, text[position - 1]);
        return {};
    }
    try {
        const TPdf417Symbol symbol = EncodePDF417(text, settings->GetCols(), settings->GetRows(), settings->GetMode(),
                                                  settings->GetSecurityLevel());
        Encoder.ReportPaintError(erOK);
        return PDF417ModuleRows(symbol, settings->GetTruncated());
    } catch (const EPdf417Error&) {
        // Every character is accepted, so the text is more than one symbol holds.
        Encoder.ReportPaintError(erBarcodeLengthInvalid);
        return {};
    }
}

}  // namespace

void PaintModuleRow(TCanvas* Canvas, const TRect& Rect, const String& Row)
{
    if (Rect.Bottom <= Rect.Top) return;
    Integer run = 0;
    const auto n = static_cast<Integer>(Row.size());
    for (Integer j = 0; j <= n; ++j) {
        if (j < n && Row[j] != '0') {
            ++run;
            continue;
        }
        if (run > 0) Canvas->Rectangle(Rect.Left + j - run, Rect.Top, Rect.Left + j, Rect.Bottom);
        run = 0;
    }
}

void PaintPDF417(TCanvas* Canvas, const TRect& Rect, TCustomEAN* Barcode)
{
    TBarcodeEncoder& encoder = Barcode->FEncoder;
    Barcode->FPaintedPattern.clear();
    const std::vector<String> rows = EncodeRows(Barcode, encoder);
    const Integer width = Rect.Width();
    const bool wholeModules = Barcode->GetSecurity();
    if (!rows.empty() && width < Integer(rows.front().size()))
        // Whole modules cannot be narrower than one pixel: the symbol cannot be drawn.
        encoder.ReportPaintError(wholeModules ? erOutOfSecurityBox : erSmallPaintBox);

    const TLastPaintError error = encoder.GetLastPaintError();
    if (error != erOK && !(error == erSmallPaintBox && Barcode->GetPDF417()->GetPaintIfSmall())) {
        PaintErrorText(Canvas, Rect, Barcode);
        return;
    }

    TPen* pen = Canvas->GetPen();
    pen->SetColor(Barcode->GetLinesColor());
    pen->SetWidth(1);
    pen->SetMode(pmCopy);
    pen->SetStyle(psSolid);
    Canvas->GetBrush()->SetColor(Barcode->GetLinesColor());
    Canvas->GetBrush()->SetStyle(bsSolid);
    // Rows share the height; the pixels left over go one each to the first rows.
    const auto count = static_cast<Integer>(rows.size());
    Integer acc = 0, y = Rect.Top;
    for (const String& row : rows) {
        Integer height = 0;
        for (acc -= Rect.Height(); acc < 0; acc += count) ++height;
        const String pixels = Barcode->ScaleBarPattern(row, width, wholeModules);
        if (Barcode->FPaintedPattern.empty()) Barcode->FPaintedPattern = pixels;
        PaintModuleRow(Canvas, {Rect.Left, y, Rect.Right, y + height}, pixels);
        y += height;
    }
}

void PaintCode16K(TCanvas* Canvas, const TRect& Rect, TCustomEAN* Barcode)
{
    Barcode->FPaintedPattern.clear();
    Barcode->FEncoder.ReportPaintError(erTypeNotSupported);
    PaintErrorText(Canvas, Rect, Barcode);
}
