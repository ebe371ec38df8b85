// Painting of the stacked symbols: PDF417 and Code 16K, row by row. Stacked symbols stand
// upright in their rectangle and carry no captions, digits, background or horizontal lines.
#include "barcode/EanKod.h"
#include "barcode/EncoderParts.h"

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
    // Too narrow: drawn only when PaintIfSmall allows it; then the rows are squeezed, or,
    // with whole modules, the fitting of each row reports erOutOfSecurityBox and draws no bars.
    if (!rows.empty() && width < Integer(rows.front().size())) encoder.ReportPaintError(erSmallPaintBox);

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

namespace {

// Code 16K: rows of five Code 128 values between a start and a stop pattern chosen by the
// row's number (bar widths, read bar first for a start and space first for a stop), at
// most 16 rows.
constexpr Integer kCode16KMaxRows = 16;
const char* const kCode16KEdges[8] = {"3211", "2221", "2122", "1411", "1132", "1231", "1114", "3112"};
const int kCode16KStart[kCode16KMaxRows] = {0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7};
const int kCode16KStop[kCode16KMaxRows] = {0, 1, 2, 3, 4, 5, 6, 7, 4, 5, 6, 7, 0, 1, 2, 3};
constexpr int kCode16KPad = 103;

// Element widths as modules, alternating from the colour first ('1' bar, '0' space).
String Modules(const char* Widths, char First)
{
    String out;
    char colour = First;
    for (const char* w = Widths; *w; ++w) {
        out.append(static_cast<size_t>(*w - '0'), colour);
        colour = colour == '1' ? '0' : '1';
    }
    return out;
}

// The symbol's values: the row-count indicator, the text's Code 128 values (without
// their start value), padding, and the two modulo-107 checks over the text's values.
std::vector<int> Code16KMessage(const std::vector<int>& Values, Integer Rows)
{
    std::vector<int> message{7 * Rows - 13};
    message.insert(message.end(), Values.begin(), Values.end());
    message.resize(static_cast<size_t>(5 * Rows - 2), kCode16KPad);
    int first = 0, second = 0;
    for (size_t i = 0; i < Values.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        first = (first + (number + 1) * Values[i]) % 107;
        second = (second + number * Values[i]) % 107;
    }
    message.push_back(first);
    message.push_back(second);
    return message;
}

// Row Row's modules: a quiet zone of 11, the start pattern and a guard bar, the five
// values (their colours inverted after the guard bar), the stop pattern and one space.
String Code16KRow(const std::vector<int>& Message, Integer Row)
{
    String data;
    for (Integer k = 0; k < 5; ++k) {
        const int value = Message[static_cast<size_t>(5 * Row + k)];
        // A check may come to 106, which Code 16K draws with a pattern of its own (Code 128's
        // 106 is its longer stop pattern).
        data += Modules(value == 106 ? "211133" : plat::barcode::Code128Widths(value), '0');
    }
    return String(11, '0') + Modules(kCode16KEdges[kCode16KStart[Row]], '1') + "1" + data +
           Modules(kCode16KEdges[kCode16KStop[Row]], '0') + "0";
}

// The bar between rows (and along the symbol's top and bottom), from the start pattern
// to the stop pattern.
const String kCode16KSeparator = String(11, '0') + String(70, '1') + "0";

}  // namespace

void PaintCode16K(TCanvas* Canvas, const TRect& Rect, TCustomEAN* Barcode)
{
    TBarcodeEncoder& encoder = Barcode->FEncoder;
    Barcode->FPaintedPattern.clear();
    encoder.ReportPaintError(erOK);
    const String& text = Barcode->GetBarCode();
    // Code 128 has values for the characters up to 126 only.
    for (size_t i = 0; i < text.size(); ++i)
        if (static_cast<unsigned char>(text[i]) > 126) {
            encoder.ReportPaintError(erCharOutOfSet, static_cast<Integer>(i) + 1, text[i]);
            PaintErrorText(Canvas, Rect, Barcode);
            return;
        }
    std::vector<int> values = plat::barcode::Code128Values(text);
    if (!values.empty()) values.erase(values.begin());
    const Integer rows = std::max<Integer>(2, (static_cast<Integer>(values.size()) + 2) / 5 + 1);
    if (rows > kCode16KMaxRows) {
        encoder.ReportPaintError(erBarcodeLengthInvalid);
        PaintErrorText(Canvas, Rect, Barcode);
        return;
    }
    const std::vector<int> message = Code16KMessage(values, rows);

    const Integer pen = std::max<Integer>(1, Rect.Width() / 243);
    TPen* p = Canvas->GetPen();
    p->SetColor(Barcode->GetLinesColor());
    p->SetWidth(pen);
    p->SetMode(pmCopy);
    p->SetStyle(psSolid);
    Canvas->GetBrush()->SetColor(Barcode->GetLinesColor());
    Canvas->GetBrush()->SetStyle(bsSolid);
    const Integer width = Rect.Width();
    const bool wholeModules = Barcode->GetSecurity();
    // Fitting a row to the width may find whole modules too wide: the rest stays bare.
    const String separator = Barcode->ScaleBarPattern(kCode16KSeparator, width, wholeModules);
    if (separator.empty()) return;
    PaintModuleRow(Canvas, {Rect.Left, Rect.Top, Rect.Right, Rect.Top + 2}, separator);
    PaintModuleRow(Canvas, {Rect.Left, Rect.Bottom - 2, Rect.Right, Rect.Bottom}, separator);
    const Integer height = Rect.Height() / rows;
    Integer y = Rect.Top;
    for (Integer row = 0; row < rows; ++row) {
        const String pixels = Barcode->ScaleBarPattern(Code16KRow(message, row), width, wholeModules);
        if (Barcode->FPaintedPattern.empty()) Barcode->FPaintedPattern = pixels;
        PaintModuleRow(Canvas, {Rect.Left, y, Rect.Right, y + height}, pixels);
        PaintModuleRow(Canvas, {Rect.Left, y + height - pen, Rect.Right, y + height}, separator);
        y += height;
    }
}
