// Painting of the barcode control: the paint entry, the one-dimensional painter with its
// captions, digits and bearers, the quiet-zone marks, the paint error texts and the
// helpers that turn bars and text about the centre of the symbol.
#include "barcode/EanKod.h"

#include "platform/core/Format.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// A percentage of a side's length. Beyond ten times the side everything a percentage moves
// lies outside the box and paints the same, so it is limited there and no coordinate can
// leave the integer range.
Integer PercentOf(Integer percent, Integer length)
{
    return MulDiv(std::clamp<Integer>(percent, -1000, 1000), length, 100);
}

bool IsPostal(TTypBarCode type)
{
    switch (type) {
    case bcPostNet: case bcPlanet: case bcRoyalMail: case bc4State: case bcDutch4StatePostal:
    case bcSingapore4StatePostalCode:
        return true;
    default:
        return false;
    }
}

bool IsUpc(TTypBarCode type) { return type == bcUPCA || type == bcUPCE0 || type == bcUPCE1; }

bool IsIsbn(TTypBarCode type) { return type == bcISBN || type == bcISSN || type == bcISMN; }

// Pixel column classes: a gap ends the current bar; a bar start ends it and begins a new
// one; a continuation ("2", "3") extends it.
bool IsGap(char c) { return c == ' ' || c == '0' || c == 'X'; }
bool IsBarStart(char c) { return c != 0 && std::strchr("1DHMSV", c); }
bool IsBarContinuation(char c) { return c == '2' || c == '3'; }

// Characters From..To (1-based, inclusive) of S, as far as S has them.
String Sub(const String& s, size_t from, size_t to)
{
    if (from > s.size() || to < from) return String();
    return s.substr(from - 1, to - from + 1);
}

// What the digits are measured with: FontAutoSize fits this sample into the first group.
String FontSample(TTypBarCode type, const String& text, const String& label)
{
    switch (type) {
    case bcEan8: case bcJAN8:
        return Sub(text, 1, 4);
    case bcEan13: case bcISBN: case bcISSN: case bcISMN: case bcUPCE0: case bcUPCE1: case bcJAN13:
        return Sub(text, 2, 7);
    case bcUPCA:
        return Sub(text, 2, 6);
    case bcUPCShipping:
        return text + "     ";
    case bcOPC:
        return text + "--";
    case bcPZN:
        return label;
    default:
        return text;
    }
}

// The label text with the mask's characters other than "_" in their places.
String ApplyLabelMask(String label, const String& mask)
{
    for (size_t i = 0; i < label.size() && i < mask.size(); ++i)
        if (mask[i] != '_') label[i] = mask[i];
    return label;
}

// Draws the human-readable digits under (or, for an add-on, above) the bars.
class DigitWriter {
public:
    DigitWriter(TCanvas* canvas, Integer left, Integer angle, TPoint centre, const TLabelMarkers& markers)
        : canvas_(canvas), left_(left), angle_(angle), centre_(centre), m_(markers)
    {
    }
    // Text centred between the markers p and q (1-based marker numbers).
    void Group(const String& text, int p, int q, Integer y)
    {
        const Integer from = m_[p - 1], to = m_[q - 1];
        At(text, left_ + from + (to - from - canvas_->TextWidth(text)) / 2, y);
    }
    void At(const String& text, Integer x, Integer y)
    {
        if (!text.empty()) TextOutRotated(canvas_, x, y, text, angle_, centre_);
    }
    Integer Marker(int n) const { return m_[n - 1]; }

private:
    TCanvas* canvas_;
    Integer left_, angle_;
    TPoint centre_;
    const TLabelMarkers& m_;
};

void PaintDigits(TCanvas* Canvas, TCustomEAN* Barcode, const String& text, const String& label,
                 Integer L, Integer T, Integer B, Integer th, TPoint Centre)
{
    const TTypBarCode type = Barcode->GetTypBarCode();
    const Integer angle = Barcode->GetAngle();
    MakeRotatedFont(Canvas->GetFont(), angle);
    const String s = ApplyLabelMask(label, Barcode->GetLabelMask());
    const Integer y = B - th;
    Canvas->GetBrush()->SetStyle(bsClear);
    DigitWriter w(Canvas, L, angle, Centre, Barcode->GetLabelMarkers());
    String addOn;
    switch (type) {
    case bcEan8: case bcJAN8:
        w.Group(Sub(s, 1, 4), 1, 2, y);
        w.Group(Sub(s, 5, 8), 3, 4, y);
        addOn = Sub(s, 10, 14);
        break;
    case bcEan13: case bcISBN: case bcISSN: case bcISMN: case bcJAN13:
        w.At(Sub(s, 1, 1), L, y);
        w.Group(Sub(s, 2, 7), 1, 2, y);
        w.Group(Sub(s, 8, 13), 3, 4, y);
        addOn = Sub(s, 15, 19);
        break;
    case bcUPCA:
        w.At(Sub(s, 1, 1), L, y);
        w.Group(Sub(s, 2, 6), 1, 2, y);
        w.Group(Sub(s, 7, 11), 3, 4, y);
        w.At(Sub(s, 12, 12), L + w.Marker(6), y);
        addOn = Sub(s, 14, 18);
        break;
    case bcUPCE0: case bcUPCE1:
        w.Group(Sub(s, 2, 7), 1, 2, y);
        addOn = Sub(s, 10, 14);
        break;
    case bcUPCShipping:
        w.Group(Sub(text, 1, 1) + "  " + Sub(text, 2, 3) + "  " + Sub(text, 4, 8) + "  " + Sub(text, 9, 13) +
                    "  " + Sub(text, 14, 14),
                1, 2, y);
        addOn = Sub(text, 16, 21);
        break;
    case bcOPC:
        w.Group(Sub(s, 1, 5) + "-" + Sub(s, 6, 9) + "-" + Sub(s, 10, 10), 1, 2, y);
        break;
    default:
        w.Group(s, 1, 2, y);
        break;
    }
    w.At(addOn, L + w.Marker(5), Barcode->GetEan13AddUp() ? T : y);
    if (type == bcUPCE0 || type == bcUPCE1) {
        // The number system and the check digit stand smaller beside the symbol.
        Canvas->GetFont()->SetSize(Integer(Round(Canvas->GetFont()->GetSize() * 0.75)));
        MakeRotatedFont(Canvas->GetFont(), angle);
        const Integer h1 = Canvas->TextHeight("1");
        w.At(Sub(s, 1, 1), L, B - h1);
        w.At(Sub(s, 8, 8), L + w.Marker(6), B - h1);
    }
}

const char* const kPaintErrorTexts[] = {
    "O.K",
    "(must be %d)",
    "Unspecified error.",
    "Unvailable char for this type of barcode.",
    "Rectangle for painting is very small.",
    "Rectangle for secure painting is very small.",
    "Invalid length of barcode.",
    "UPC-E0 - first char must be 0.",
    ". char must be space.",
    "2of5 Interleaved/ITF - count of digits must be even.",
    "Empty code.",
    "This type of barcode is not supported.",
};

}  // namespace

// ---- drawing helpers ----

void MakeRotatedFont(TFont* Font, Integer Angle)
{
    LOGFONT lf{};
    lf.lfHeight = Font->GetHeight();
    lf.lfWidth = 0;
    lf.lfEscapement = Angle * 10;
    lf.lfOrientation = 0;
    const TFontStyles style = Font->GetStyle();
    lf.lfWeight = style.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = style.Contains(fsItalic);
    lf.lfUnderline = style.Contains(fsUnderline);
    lf.lfStrikeOut = style.Contains(fsStrikeOut);
    lf.lfCharSet = Font->GetCharset();
    lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = PROOF_QUALITY;
    lf.lfPitchAndFamily = VARIABLE_PITCH;
    std::strncpy(lf.lfFaceName, Font->GetName().c_str(), LF_FACESIZE - 1);
    Font->SetHandle(::CreateFontIndirect(&lf));
}

TPoint RotateAboutCentre(TPoint P, TPoint C, Integer Angle)
{
    const double a = Angle * 2 * M_PI / 360;
    const double c = std::cos(a), s = std::sin(a);
    return {C.X + Integer(Round(c * (P.X - C.X) + s * (P.Y - C.Y))),
            C.Y + Integer(Round(s * (C.X - P.X) + c * (P.Y - C.Y)))};
}

void FillRotatedRect(TCanvas* Canvas, const TRect& Rect, TPoint C, Integer Angle)
{
    Canvas->GetPen()->SetStyle(psClear);
    Canvas->Polygon({RotateAboutCentre({Rect.Left, Rect.Top}, C, Angle),
                     RotateAboutCentre({Rect.Right, Rect.Top}, C, Angle),
                     RotateAboutCentre({Rect.Right, Rect.Bottom}, C, Angle),
                     RotateAboutCentre({Rect.Left, Rect.Bottom}, C, Angle)});
}

void TextOutRotated(TCanvas* Canvas, Integer X, Integer Y, const String& Text, Integer Angle, TPoint C)
{
    const TPoint p = RotateAboutCentre({X, Y}, C, Angle);
    // The handle first: it selects the brush, which would otherwise set the mode again.
    const HDC dc = Canvas->GetHandle();
    ::SetTextAlign(dc, TA_LEFT | TA_TOP);
    ::SetBkMode(dc, TRANSPARENT);
    Canvas->TextOut(p.X, p.Y, Text);
}

String StripControlChars(const String& Text)
{
    String out;
    for (char c : Text)
        if (static_cast<unsigned char>(c) >= 32) out += c;
    return out;
}

// ---- captions and quiet zone ----

void TBarcodeCaption::PaintCaption(TCanvas* Canvas, TRect& R, Boolean AtTop, TPoint Centre)
{
    if (!FVisible || FText.empty()) return;
    Canvas->GetBrush()->SetColor(clWhite);
    TRect w = R;
    if (FOwner) w.Right = w.Left + Integer(FOwner->GetPaintedPattern().size());
    Canvas->SetFont(FFont.get());
    Integer t = Canvas->TextWidth(FText);
    if (FAutoSize && t > 0) {
        const Integer size = Integer(Trunc(Canvas->GetFont()->GetSize() * 0.9 * w.Width() / t));
        Canvas->GetFont()->SetSize(Max(size, 1));
        t = Canvas->TextWidth(FText);
    }
    Integer x = w.Left;
    if (FAlignment == taRightJustify) x = w.Right - t;
    else if (FAlignment == taCenter) x = w.Left + (w.Width() - t) / 2;
    const Integer angle = FOwner ? FOwner->GetAngle() : 0;
    MakeRotatedFont(Canvas->GetFont(), angle);
    const Integer d = Integer(Round(std::abs(Canvas->GetFont()->GetHeight()) * 1.2));
    if (AtTop) {
        w.Bottom = w.Top + d;
        R.Top = w.Bottom + 1;
    } else {
        w.Top = w.Bottom - d;
        R.Bottom = w.Top - 1;
    }
    TextOutRotated(Canvas, x, w.Top, FText, angle, Centre);
}

void TQuietZone::PaintIndicators(TCanvas* Canvas, TRect& Rect)
{
    if (!FVisible) return;
    const Integer W = Rect.Width(), H = Rect.Height();
    TRect outer = Rect;
    if (FMargins[0] > 0) outer.Left += PercentOf(FMargins[0], W);
    if (FMargins[1] > 0) outer.Top += PercentOf(FMargins[1], H);
    if (FMargins[2] > 0) outer.Right -= PercentOf(FMargins[2], W);
    if (FMargins[3] > 0) outer.Bottom -= PercentOf(FMargins[3], H);
    const Integer dx = PercentOf(FIndicatorSize, W), dy = PercentOf(FIndicatorSize, H);
    const TRect inner{outer.Left + dx, outer.Top + dy, outer.Right - dx, outer.Bottom - dy};
    if (FIndicatorSize > 0 && FStyle != qzNone) {
        Canvas->SetPen(FPen.get());
        Canvas->GetBrush()->SetColor(clBlack);
        Canvas->GetBrush()->SetStyle(FStyle == qzLines ? bsClear : bsSolid);
        // Each corner: the outer corner (ox, oy) and the inner one (ix, iy).
        const TPoint corners[4][2] = {{{outer.Left, outer.Top}, {inner.Left, inner.Top}},
                                      {{outer.Right, outer.Top}, {inner.Right, inner.Top}},
                                      {{outer.Right, outer.Bottom}, {inner.Right, inner.Bottom}},
                                      {{outer.Left, outer.Bottom}, {inner.Left, inner.Bottom}}};
        for (const auto& [o, i] : corners) {
            const std::vector<TPoint> mark{{i.X, o.Y}, {i.X, i.Y}, {o.X, i.Y}};
            if (FStyle == qzLines) Canvas->Polyline(mark);
            else if (FStyle == qzTriangel) Canvas->Polygon(mark);
            else Canvas->Rectangle(Min(o.X, i.X), Min(o.Y, i.Y), Max(o.X, i.X), Max(o.Y, i.Y));
        }
    }
    Rect = inner;
}

// ---- paint errors ----

String GetPaintErrorText(TCustomEAN* Barcode)
{
    const TLastPaintError error = Barcode->GetLastPaintError();
    String text = error < std::size(kPaintErrorTexts) ? kPaintErrorTexts[error] : "";
    if (error == erCharOutOfSet)
        text += Format("(%d.char - %s)", {Barcode->GetErrorPosition(), String(1, Barcode->GetErrorChar())});
    else if (error == erCharMustBeSpace)
        text = std::to_string(Barcode->GetErrorPosition()) + text;
    return text;
}

void PaintErrorText(TCanvas* Canvas, TRect Rect, TCustomEAN* Barcode)
{
    TFont font;
    font.SetName("Arial");
    font.SetSize(8);
    font.SetColor(clBlack);
    Canvas->SetFont(&font);
    Canvas->GetBrush()->SetColor(clWhite);
    Canvas->GetBrush()->SetStyle(bsSolid);
    Canvas->FillRect(Rect);
    String message = GetPaintErrorText(Barcode);
    TRect needed = Rect;
    Canvas->TextRect(needed, message, {tfCalcRect, tfWordBreak, tfCenter});
    Rect.Top += (Rect.Height() - needed.Height()) / 2;
    Canvas->TextRect(Rect, message, {tfWordBreak, tfCenter});
}

// ---- painters ----

TBarRuns PaintBarRuns(TCanvas* Canvas, const String& Pixels, const TRect& Rect, TCustomEAN* Barcode,
                      Integer TextHeight, TPoint Centre)
{
    const TTypBarCode type = Barcode->GetTypBarCode();
    const Integer th = TextHeight;
    const bool postal = IsPostal(type);
    // Add-on digits shown above the add-on leave their band free of bars.
    const size_t addOnStart = Pixels.find('X');
    const Integer addOnFrom = Barcode->GetShowLabels() && !postal && Barcode->GetEan13AddUp() &&
                                      addOnStart != String::npos
                                  ? Integer(addOnStart)
                                  : Integer(Pixels.size());
    const String columns = Pixels + "0";
    const Integer h = Rect.Height();
    TBarRuns result;
    // Touching bars of one height are filled as one rectangle: the same pixels, and one
    // shape instead of one per pixel column on a printer's page, where the bars of a
    // symbol at printer resolution would otherwise number in the hundreds.
    TRect pending{};
    auto flush = [&] {
        if (!IsRectEmpty(pending)) FillRotatedRect(Canvas, pending, Centre, Barcode->GetAngle());
        pending = TRect{};
    };
    Integer run = 0;
    for (Integer j = 0; j < Integer(columns.size()); ++j) {
        const char ch = columns[j];
        if ((IsGap(ch) || IsBarStart(ch)) && run > 0) {
            const char c = columns[j - 1];
            Integer top = 0, bottom = 0;
            if (postal) {
                if (c == 'D') top = h / 3;
                else if (c == 'H') bottom = h / 3;
                else if (c == 'M') top = h / 2;
                else if (c == 'S') top = bottom = h / 3;
            } else if (c == '2' && Barcode->GetStartStopLines()) {
                bottom = IsUpc(type) ? th / 2 : 0;
            } else {
                bottom = Barcode->GetShowLabels() || c == '3' ? th : 0;
            }
            if (j - run >= addOnFrom) top = th;
            const TRect bar{Rect.Left + j - run, Rect.Top + top, Rect.Left + j, Rect.Bottom - bottom};
            if (!IsRectEmpty(pending) && pending.Right == bar.Left && pending.Top == bar.Top &&
                pending.Bottom == bar.Bottom) {
                pending.Right = bar.Right;
            } else {
                flush();
                pending = bar;
            }
            if (result.FirstWidth == 0) result.FirstWidth = run;
            result.LastBottom = bottom;
            run = 0;
        }
        if (IsBarStart(ch) || IsBarContinuation(ch)) ++run;
    }
    flush();
    return result;
}

void PaintLinearBarcode(TCanvas* Canvas, const TRect& LayoutRect, TCustomEAN* Barcode, const String& Text,
                        TPoint Centre, Boolean WithCaptions)
{
    const TTypBarCode type = Barcode->GetTypBarCode();
    const Integer angle = Barcode->GetAngle();
    Integer L = LayoutRect.Left, T = LayoutRect.Top, R = LayoutRect.Right, B = LayoutRect.Bottom;
    Barcode->FPaintedPattern.clear();

    // The digits follow the text as it is drawn: check digits placed, an ISBN as its EAN-13.
    const String pattern = Barcode->EncodeBarcode(Text);
    String text = NormalizeBarCode(type, Text);
    if (IsIsbn(type)) text = IsbnToEan13(text, type);
    const String label = StripControlChars(type == bcPZN ? "PZN - " + text : text);

    const String pixels = pattern.empty() ? String() : Barcode->ScaleBarPattern(pattern, R - L, Barcode->GetSecurity());
    // A pattern that does not fit (whole modules with Security on) draws nothing at all.
    // An encoder error leaves an empty pattern: the background, the captions and the
    // digits are drawn without bars; the reason stays in LastPaintError.
    if (!pattern.empty() && Barcode->GetLastPaintError() != erOK) return;

    Canvas->GetBrush()->SetColor(Barcode->GetBackgroundColor());
    Canvas->GetBrush()->SetStyle(bsSolid);
    Canvas->GetPen()->SetColor(Barcode->GetBackgroundColor());
    if (!Barcode->GetTransparent()) FillRotatedRect(Canvas, LayoutRect, Centre, angle);
    ::SetBkMode(Canvas->GetHandle(), Barcode->GetTransparent() ? TRANSPARENT : OPAQUE);
    Barcode->FPaintedPattern = pixels;

    if (WithCaptions) {
        TRect r{L, T, R, B};
        Barcode->GetCaption()->PaintCaption(Canvas, r, true, Centre);
        Barcode->GetCaptionBottom()->PaintCaption(Canvas, r, false, Centre);
        T = r.Top;
        B = r.Bottom;
    }

    Canvas->SetFont(Barcode->GetFont());
    Canvas->GetPen()->SetWidth(1);
    Canvas->GetPen()->SetColor(Barcode->GetLinesColor());
    Canvas->GetBrush()->SetColor(Barcode->GetLinesColor());
    Canvas->GetBrush()->SetStyle(bsSolid);
    const TLabelMarkers& markers = Barcode->GetLabelMarkers();
    if (Barcode->GetFontAutoSize()) {
        const Integer sampleWidth = Canvas->TextWidth(FontSample(type, text, label));
        if (sampleWidth > 0) {
            const Extended size = Canvas->GetFont()->GetSize() * 0.9 * (markers[1] - markers[0]) / sampleWidth;
            Canvas->GetFont()->SetSize(Max(Integer(Trunc(size)), 1));
        }
    }
    const Integer th = Canvas->TextHeight(label);

    const TBarRuns bars = PaintBarRuns(Canvas, pixels, {L, T, R, B}, Barcode, th, Centre);
    if (type == bcITF && !pixels.empty()) {
        const Integer w = Integer(pixels.size());
        const Integer thick = 2 * bars.FirstWidth, o = bars.LastBottom;
        FillRotatedRect(Canvas, {L, T, L + w, T + thick}, Centre, angle);
        FillRotatedRect(Canvas, {L, B - o - thick, L + w, B - o}, Centre, angle);
    }

    if (Barcode->GetShowLabels() && !IsPostal(type)) PaintDigits(Canvas, Barcode, text, label, L, T, B, th, Centre);

    const TBarCodeHorzLines* lines = Barcode->GetHorzLines();
    if (lines->GetLinesCount() > 0) {
        TPen saved;
        saved.Assign(Canvas->GetPen());
        Canvas->GetPen()->SetColor(lines->GetColor());
        Canvas->GetPen()->SetStyle(lines->GetStyle());
        Canvas->GetPen()->SetMode(lines->GetMode());
        Canvas->GetPen()->SetWidth(lines->GetWidth());
        const Int64 count = lines->GetLinesCount();
        const Integer step = static_cast<Integer>((B - T) / (count + 1));
        // With more lines than pixel rows the step is 0 and every line falls on the top
        // row: one or two of them paint the same as all (two where the count is even, for
        // the pen modes that invert).
        const Int64 drawn = step == 0 ? 2 - count % 2 : count;
        for (Integer i = 1; i <= drawn; ++i) {
            Canvas->MoveTo(L, T + step * i);
            Canvas->LineTo(R, T + step * i);
        }
        Canvas->SetPen(&saved);
    }
}

void PaintBarcode(TCanvas* Canvas, const TRect& Rect, TCustomEAN* Barcode)
{
    if (Barcode->GetBarCode().empty()) return;
    TRect r = Rect;
    Barcode->GetQuietZone()->PaintIndicators(Canvas, r);
    const TPoint centre{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    // At a right angle the symbol is laid out across the box's height, then turned.
    const bool across = std::abs(Barcode->GetAngle()) % 180 == 90;
    const Integer l = across ? r.Height() : r.Width();
    const Integer m = across ? r.Width() : r.Height();
    const TRect layout{centre.X - l / 2, centre.Y - m / 2, centre.X + l / 2, centre.Y + m / 2};
    switch (Barcode->GetTypBarCode()) {
    case bcNone:
        break;
    case bcPDF417:
        // Stacked symbols are not turned: they stand upright in the box itself.
        PaintPDF417(Canvas, r, Barcode);
        break;
    case bcCode16K:
        PaintCode16K(Canvas, r, Barcode);
        break;
    default:
        PaintLinearBarcode(Canvas, layout, Barcode, Barcode->GetBarCode(), centre, true);
        break;
    }
    if (Barcode->OnPaint) Barcode->OnPaint(Barcode, r, Barcode->GetBarCode());
    Canvas->SetFont(Barcode->GetFont());
}
