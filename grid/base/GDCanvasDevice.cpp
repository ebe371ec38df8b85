// The canvas side of the cell-text routines: a TCanvas as a TgdTextDevice.
#include "grid/base/GDGLib.h"

#include "platform/gfx/Bitmap.h"

namespace {

// Restores the canvas's brush after a temporary change.
class BrushScope {
public:
    // Keeps the brush pointer besides its colour and style, so the destructor writes both values
    // back to the same brush object. The scope has to open before the first change, or it would
    // save the changed values.
    explicit BrushScope(TCanvas* canvas)
        : brush_(canvas->GetBrush()), color_(brush_->GetColor()), style_(brush_->GetStyle())
    {
    }
    ~BrushScope()
    {
        brush_->SetColor(color_);
        brush_->SetStyle(style_);
    }

private:
    TBrush* brush_;
    TColor color_;
    TBrushStyle style_;
};

} // namespace

TEXTMETRIC TgdCanvasTextDevice::Metrics()
{
    canvas_->TextExtent(" ");   // selects the canvas's font
    TEXTMETRIC tm;
    GetTextMetrics(canvas_->GetHandle(), &tm);
    return tm;
}

TSize TgdCanvasTextDevice::TextExtent(const char* s, Integer n)
{
    // A negative length counts as empty: cast directly, -1 would become a huge size_t and String
    // would read far past the text.
    return canvas_->TextExtent(String(s, size_t(Max(n, 0))));
}

void TgdCanvasTextDevice::TextOut(Integer x, Integer y, const TRect& clip, const char* s,
                                  Integer n)
{
    BrushScope keep(canvas_);
    canvas_->GetBrush()->SetStyle(bsClear);
    canvas_->TextRect(clip, x, y, String(s, size_t(Max(n, 0))));
}

void TgdCanvasTextDevice::FillRect(const TRect& r)
{
    canvas_->FillRect(r);
}

void TgdCanvasTextDevice::FillColorRect(const TRect& r, TColor color)
{
    BrushScope keep(canvas_);
    canvas_->GetBrush()->SetColor(color);
    canvas_->FillRect(r);
}

// Pen and fill share one colour, so the outline belongs to the shape. The extra clipping lies
// between SaveDC and RestoreDC and so ends with this call.
void TgdCanvasTextDevice::FillPolygon(const std::vector<TPoint>& points, TColor color,
                                      const TRect& clip)
{
    BrushScope keep(canvas_);
    TPen* pen = canvas_->GetPen();
    TColor penColor = pen->GetColor();
    Integer penWidth = pen->GetWidth();
    TPenStyle penStyle = pen->GetStyle();
    canvas_->GetBrush()->SetColor(color);
    pen->SetColor(color);
    pen->SetWidth(1);
    pen->SetStyle(psSolid);
    HDC dc = canvas_->GetHandle();
    Integer saved = SaveDC(dc);
    IntersectClipRect(dc, clip.Left, clip.Top, clip.Right, clip.Bottom);
    canvas_->Polygon(points);
    RestoreDC(dc, saved);
    // RestoreDC also puts back the pen and brush that were selected at SaveDC, without the canvas
    // taking part, so the canvas is refreshed before it draws again.
    canvas_->Refresh();
    pen->SetColor(penColor);
    pen->SetWidth(penWidth);
    pen->SetStyle(penStyle);
}

bool TgdCanvasTextDevice::GetUnderline()
{
    return canvas_->GetFont()->GetStyle().Contains(fsUnderline);
}

void TgdCanvasTextDevice::SetUnderline(bool on)
{
    TFontStyles style = canvas_->GetFont()->GetStyle();
    // Adds or removes the one flag and keeps bold, italic and the other styles as they were.
    canvas_->GetFont()->SetStyle(on ? style + fsUnderline : style - fsUnderline);
}

TColor TgdCanvasTextDevice::GetTextColor()
{
    return canvas_->GetFont()->GetColor();
}

void TgdCanvasTextDevice::SetTextColor(TColor color)
{
    canvas_->GetFont()->SetColor(color);
}

Integer TgdCanvasTextDevice::SetBkMode(Integer mode)
{
    // Returns the mode that was set before, as the Windows function does, so a caller can put it
    // back.
    return ::SetBkMode(canvas_->GetHandle(), mode);
}

void DrawCellText(TCanvas* canvas, const String& s, Integer cellHeight, Integer accelPos,
                  bool wordWrap, TgdVertAlignment vertAlign, TgdHorzAlignment horzAlign,
                  Integer top, Integer left, const TRect& rect)
{
    TgdCanvasTextDevice dev(canvas);
    DrawCellText(dev, s, cellHeight, accelPos, wordWrap, vertAlign, horzAlign, top, left, rect);
}

void ProbeItalicOverhang()
{
    // A one-pixel bitmap is enough, since its canvas is there just to carry the italic font for
    // the probe.
    TBitmap probe;
    probe.SetSize(1, 1);
    TCanvas* canvas = probe.GetCanvas();
    canvas->GetFont()->SetStyle({fsItalic});
    TgdCanvasTextDevice dev(canvas);
    ProbeItalicOverhang(dev);
}
