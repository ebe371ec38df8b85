// Drawing of views: the device rectangle's background with its hatch, the drop shadow and
// the four frame lines in their styles (solid, dashed and dotted, double, round dots and
// squares).
#include "platform/gfx/Colors.h"
#include "platform/gfx/Gdi.h"
#include "platform/gfx/Graphics.h"
#include "report/rptFrame.h"
#include "report/rptUtils.h"
#include "report/rptView.h"

#include <algorithm>
#include <cstdlib>

namespace {

// A pen made by ExtCreatePen, selected while the object lives.
class ScopedPen {
public:
    ScopedPen(HDC Dc, HPEN Pen) : dc_(Dc), pen_(Pen), old_(Pen ? SelectObject(Dc, Pen) : nullptr) {}
    ~ScopedPen()
    {
        if (pen_) {
            SelectObject(dc_, old_);
            DeleteObject(pen_);
        }
    }
    ScopedPen(const ScopedPen&) = delete;
    ScopedPen& operator=(const ScopedPen&) = delete;
    explicit operator bool() const { return pen_ != nullptr; }

private:
    HDC dc_;
    HPEN pen_;
    HGDIOBJ old_;
};

HPEN MakeGeometricPen(DWORD Style, Integer Width, TColor Color, const std::vector<DWORD>& Dashes = {})
{
    LOGBRUSH brush{BS_SOLID, ColorToRGB(Color), 0};
    return ExtCreatePen(PS_GEOMETRIC | Style, DWORD(std::max(Width, 1)), &brush, DWORD(Dashes.size()),
                        Dashes.empty() ? nullptr : Dashes.data());
}

bool IsVertical(TrptFrameType Side)
{
    return Side == ftLeft || Side == ftRight;
}

} // namespace

void TrptView::Draw(TCanvas* Canvas, Extended ScaleX, Extended ScaleY, Extended OffsetX, Extended OffsetY)
{
    BeginDraw(Canvas, ScaleX, ScaleY, OffsetX, OffsetY);
    DrawBackground();
    DrawFrame();
}

void TrptView::DrawBackground()
{
    TCanvas* canvas = DrawCanvas;
    TBrush* brush = canvas->GetBrush();
    const TRect& r = DeviceRect;
    if (color_ != clTransparent) {
        brush->SetColor(TColor(color_));
        brush->SetStyle(bsSolid);
        canvas->FillRect(r);
    }
    // A clear brush has no hatch to draw.
    if (brushStyle_ == bsSolid || brushStyle_ == bsClear)
        return;
    brush->SetColor(TColor(frame_.GetColor()));
    brush->SetStyle(brushStyle_);
    // The pen stays off, so the rectangle one pixel larger covers exactly the device
    // rectangle; the gaps of the hatch show what lies below.
    TPen* pen = canvas->GetPen();
    const TPenStyle penStyle = pen->GetStyle();
    pen->SetStyle(psClear);
    const Integer mode = SetBkMode(canvas->GetHandle(), TRANSPARENT);
    canvas->Rectangle(r.Left, r.Top, r.Right + 1, r.Bottom + 1);
    SetBkMode(canvas->GetHandle(), mode);
    pen->SetStyle(penStyle);
    brush->SetStyle(bsClear);
}

void TrptView::DrawThickLine(Integer X1, Integer Y1, Integer Thickness, Integer X2, Integer Y2)
{
    const Integer t = Thickness <= 0 ? 1 : Thickness;
    Integer from = t % 2 == 0 ? -(t / 2) : -((t - 1) / 2);
    Integer to = t % 2 == 0 ? t / 2 - 1 : (t - 1) / 2;
    const bool alongX = std::abs(X2 - X1) > std::abs(Y2 - Y1);
    // Only the lines that reach the clipping box show: a thickness of millions of pixels
    // (a frame or shadow given such a width) takes the time of what is seen.
    RECT box{};
    if (GetClipBox(DrawCanvas->GetHandle(), &box) != ERROR) {
        const Integer low = alongX ? std::max(Y1, Y2) : std::max(X1, X2);
        const Integer high = alongX ? std::min(Y1, Y2) : std::min(X1, X2);
        from = Integer(std::max<Int64>(from, Int64(alongX ? box.Top : box.Left) - low));
        to = Integer(std::min<Int64>(to, Int64(alongX ? box.Bottom : box.Right) - high));
    }
    for (Integer d = from; d <= to; ++d) {
        if (alongX) {
            DrawCanvas->MoveTo(X1, Y1 + d);
            DrawCanvas->LineTo(X2, Y2 + d);
        } else {
            DrawCanvas->MoveTo(X1 + d, Y1);
            DrawCanvas->LineTo(X2 + d, Y2);
        }
    }
}

void TrptView::SetLinePen(TrptFrameLine* Line)
{
    TPen* pen = DrawCanvas->GetPen();
    pen->SetColor(TColor(Line->GetColor()));
    switch (Line->GetStyle()) {
    case fsSolid:
    case fsDouble:
        pen->SetStyle(psSolid);
        pen->SetWidth(rptDeviceUnits(Line->GetWidth() * DrawScaleX));
        break;
    case fsAltDot:
    case fsSquare:
        // Their dots come from a pen of their own; this one draws the band below them.
        pen->SetStyle(psSolid);
        pen->SetWidth(1);
        break;
    default:
        pen->SetStyle(TPenStyle(Line->GetStyle()));
        pen->SetWidth(1);
        break;
    }
}

void TrptView::DrawFrameLine(Integer X1, Integer Y1, Integer X2, Integer Y2, TrptFrameLine* Line,
                             TrptFrameType Side, bool StartMeets, bool EndMeets)
{
    TCanvas* canvas = DrawCanvas;
    const Integer w = rptDeviceUnits(Line->GetWidth() * DrawScaleX);
    const bool vertical = IsVertical(Side);
    const TrptFrameStyle style = Line->GetStyle();
    auto segment = [&](Integer x1, Integer y1, Integer x2, Integer y2) {
        canvas->MoveTo(x1, y1);
        canvas->LineTo(x2, y2);
    };

    if (style == fsSolid || style == fsDouble) {
        // Ends that meet no perpendicular line are pulled in by half the width, so the
        // pen's square cap does not stand out.
        const Integer half = w / 2;
        if (vertical) {
            if (!StartMeets) Y1 += half;
            if (!EndMeets) Y2 -= half;
        } else {
            if (!StartMeets) X1 += half;
            if (!EndMeets) X2 -= half;
        }
    }

    switch (style) {
    case fsSolid: {
        HDC dc = canvas->GetHandle();
        canvas->MoveTo(X1, Y1);   // selects the canvas pen, which the geometric one replaces
        ScopedPen pen(dc, MakeGeometricPen(PS_SOLID | PS_ENDCAP_SQUARE, w, TColor(Line->GetColor())));
        LineTo(dc, X2, Y2);
        break;
    }
    case fsDouble: {
        const Integer a = StartMeets ? w : 0;
        const Integer b = EndMeets ? w : 0;
        // Outside: away from the object; the outer copy reaches the corners of the lines
        // it meets, the inner one stops short of them.
        const Integer out = (Side == ftLeft || Side == ftTop) ? -w : w;
        if (color_ != clTransparent) {
            TPen* pen = canvas->GetPen();
            const TColor lineColor = pen->GetColor();
            pen->SetColor(TColor(color_));
            segment(X1, Y1, X2, Y2);
            pen->SetColor(lineColor);
        }
        if (vertical) {
            segment(X1 + out, Y1 - a, X2 + out, Y2 + b);
            segment(X1 - out, Y1 + a, X2 - out, Y2 - b);
        } else {
            segment(X1 - a, Y1 + out, X2 + b, Y2 + out);
            segment(X1 + a, Y1 - out, X2 - b, Y2 - out);
        }
        break;
    }
    case fsAltDot:
    case fsSquare: {
        if (color_ != clTransparent) {
            TPen* pen = canvas->GetPen();
            const TColor lineColor = pen->GetColor();
            pen->SetColor(TColor(color_));
            DrawThickLine(X1, Y1, w, X2, Y2);
            pen->SetColor(lineColor);
        }
        DWORD caps = PS_ENDCAP_FLAT;
        std::vector<DWORD> dashes{1, 1};
        if (w > 1 && style == fsSquare) {
            dashes = {DWORD(w), DWORD(w)};
        } else if (w > 1) {
            // Round dots of the line's width, one width apart.
            caps = PS_ENDCAP_ROUND;
            dashes = {0, DWORD(2 * w)};
        }
        HDC dc = canvas->GetHandle();
        canvas->MoveTo(X1, Y1);
        ScopedPen pen(dc, MakeGeometricPen(PS_USERSTYLE | caps, w, TColor(Line->GetColor()), dashes));
        LineTo(dc, X2, Y2);
        break;
    }
    default:
        DrawThickLine(X1, Y1, w, X2, Y2);
        break;
    }
}

void TrptView::DrawFrame()
{
    TCanvas* canvas = DrawCanvas;
    TPen* pen = canvas->GetPen();
    const TRect& r = DeviceRect;
    TrptFrame* frame = &frame_;

    if (frame->GetDropShadow()) {
        pen->SetStyle(psSolid);
        pen->SetWidth(1);
        pen->SetColor(TColor(frame->GetShadowColor()));
        const Integer s = rptDeviceUnits(frame->GetShadowWidth() * DrawScaleX);
        DrawThickLine(r.Right + s / 2, r.Top + s, s, r.Right + s / 2, r.Bottom);
        const Integer t = rptDeviceUnits(frame->GetShadowWidth() * DrawScaleY);
        DrawThickLine(r.Left + t, r.Bottom + t / 2, t, r.Right + t, r.Bottom + t / 2);
    }

    const TrptFrameTypes typ = frame->GetTyp();
    if (typ.Empty() || frame->GetColor() == clTransparent || frame->GetWidth() == 0)
        return;

    TBrush* brush = canvas->GetBrush();
    brush->SetStyle(bsSolid);
    if (frame->GetStyle() != fsSolid) {
        // The gaps of styled lines show the background colour, or nothing.
        if (color_ != clTransparent)
            brush->SetColor(TColor(color_));
        else
            brush->SetStyle(bsClear);
    }

    const bool left = typ.Contains(ftLeft);
    const bool right = typ.Contains(ftRight);
    const bool top = typ.Contains(ftTop);
    const bool bottom = typ.Contains(ftBottom);
    const bool styled = frame->GetStyle() != fsSolid;
    if (left) {
        SetLinePen(frame->GetLeftLine());
        const Integer e = pen->GetWidth() == 2 && styled ? 1 : 0;
        DrawFrameLine(r.Left, r.Top - e, r.Left, r.Bottom, frame->GetLeftLine(), ftLeft, top, bottom);
    }
    if (right) {
        SetLinePen(frame->GetRightLine());
        DrawFrameLine(r.Right, r.Top, r.Right, r.Bottom, frame->GetRightLine(), ftRight, top, bottom);
    }
    if (top) {
        SetLinePen(frame->GetTopLine());
        DrawFrameLine(r.Left, r.Top, r.Right, r.Top, frame->GetTopLine(), ftTop, left, right);
    }
    if (bottom) {
        SetLinePen(frame->GetBottomLine());
        const Integer g = pen->GetWidth() == 1 && styled ? 1 : 0;
        DrawFrameLine(r.Left, r.Bottom, r.Right + g, r.Bottom, frame->GetBottomLine(), ftBottom, left, right);
    }
}
