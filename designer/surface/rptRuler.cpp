#include "designer/surface/rptRuler.h"

#include "platform/core/Strings.h"
#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtti/TypInfo.h"
#include "platform/ui/Messages.h"

namespace {

// A character cell in page pixels: 17 high, 9.6 wide.
Extended CharCell(bool Vertical)
{
    return Vertical ? 17 : 9.6;
}

// Pixels from the ruler's edge where a tick of that length starts.
Integer TickStart(Integer Length)
{
    return (13 - Length) / 2 + 3;
}

// The marker's distance from the origin before it is rounded.
Extended MarkerDistance(const TrptRulerGeometry& Geometry, Extended Position)
{
    const Extended step = RulerStep(Geometry.Units, Geometry.Scale, Geometry.Vertical);
    return Position * step * (Geometry.Units == ruPixels ? 1 : 10);
}

// The pixel of the origin: Offset less the hidden part, characters shifted half a cell so
// that the numbers stand in the middle of their cells.
Integer Origin(const TrptRulerGeometry& Geometry)
{
    Integer origin = Geometry.Offset - Geometry.Start;
    if (Geometry.Units == ruChars)
        origin += Integer(Round(CharCell(Geometry.Vertical) * Geometry.Scale * 0.5));
    return origin;
}

} // namespace

Extended RulerStep(TrptRulerUnits Units, Extended Scale, bool Vertical)
{
    switch (Units) {
    case ruCM: return 3.77953 * Scale;
    case ruInches: return 9.6 * Scale;
    case ruChars: return Scale * CharCell(Vertical) / 10;
    case ruPixels: break;
    }
    return Scale;
}

std::vector<TrptRulerMark> RulerMarks(const TrptRulerGeometry& Geometry,
                                      const std::function<Integer(const String&)>& TextWidth)
{
    std::vector<TrptRulerMark> marks;
    const Extended step = RulerStep(Geometry.Units, Geometry.Scale, Geometry.Vertical);
    const bool pixels = Geometry.Units == ruPixels;
    const Integer major = pixels ? 100 : 10;
    const Integer medium = pixels ? 50 : 5;
    const Extended span = major * step;
    // A scale of 0 (or below) has no ticks to walk; at a zoom so small that the major ticks
    // come closer than a pixel none of them could be told from the next (and the walk, a
    // tick at a time, would never end).
    if (!(span >= 1)) return marks;
    const Extended length = Geometry.Size != 0 ? Geometry.Size : Geometry.Extent + Geometry.Start;

    // The widest number decides how many majors a number stands for.
    Int64 count = Round(length / step) + Geometry.Start;
    if (!pixels) count /= 10;
    const Integer widest = TextWidth(IntToStr(count));
    const Integer labelEvery = widest > 1.5 * span ? 4 * major : widest > 0.7 * span ? 2 * major : major;

    const Integer origin = Origin(Geometry);
    Extended s = 0;
    for (Integer n = 0; s < length; ++n, s += step) {
        Integer tick = 0;
        if (n == 0)
            tick = 0;
        else if (n % major == 0)
            tick = 6;
        else if (n % medium == 0)
            tick = span < 21 ? 0 : 4;
        else
            tick = pixels || span < 41 ? 0 : 2;
        if (Geometry.Offset > s + origin) continue;
        const Integer at = Integer(Round(s)) + origin;
        if (tick == 6 && n % labelEvery == 0)
            marks.push_back({at, 0, IntToStr(pixels ? n : n / 10)});
        else if (tick != 0)
            marks.push_back({at, tick, String()});
    }
    return marks;
}

std::optional<Integer> RulerMarkerAt(const TrptRulerGeometry& Geometry, Extended Position)
{
    const Extended p = MarkerDistance(Geometry, Position);
    const Integer origin = Origin(Geometry);
    if (Geometry.Offset > p + origin) return std::nullopt;
    return Integer(Round(p)) + origin;
}

// ---- the control ---------------------------------------------------------------------------

TrptRuler::TrptRuler(TComponent* AOwner) : TPanel(AOwner)
{
    SetBevelOuter(bvNone);
    SetBevelInner(bvNone);
    SetFullRepaint(false);
    SetDoubleBuffered(true);
}

void TrptRuler::SetOffset(Integer Value)
{
    offset_ = Value;
    Invalidate();
}

void TrptRuler::SetScale(Extended Value)
{
    scale_ = Value;
    Invalidate();
}

void TrptRuler::SetStart(Integer Value)
{
    start_ = Value;
    Invalidate();
}

void TrptRuler::SetUnits(TrptRulerUnits Value)
{
    units_ = Value;
    Invalidate();
}

void TrptRuler::SetPosition(Extended Value)
{
    position_ = Value;
    Invalidate();
}

void TrptRuler::SetSize(Integer Value)
{
    size_ = Value;
    Invalidate();
}

TrptRulerGeometry TrptRuler::Geometry() const
{
    const bool vertical = IsVertical();
    return {units_, scale_, offset_, start_, size_, vertical, vertical ? GetHeight() : GetWidth()};
}

void TrptRuler::FollowPage(Integer BoxEdge, Integer PageEdge)
{
    if (PageEdge >= 0) {
        offset_ = BoxEdge + PageEdge + 2;
        start_ = 0;
    } else {
        offset_ = BoxEdge + 2;
        start_ = -PageEdge;
    }
    Invalidate();
}

void TrptRuler::Dispatch(TMessage& Message)
{
    // Every pixel is painted: nothing to erase first.
    if (Message.Msg == WM_ERASEBKGND) {
        Message.Result = 1;
        return;
    }
    TPanel::Dispatch(Message);
}

void TrptRuler::Paint()
{
    TCanvas* canvas = GetCanvas();
    const TrptRulerGeometry g = Geometry();
    const Integer w = GetWidth(), h = GetHeight();
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->GetBrush()->SetColor(clBtnFace);
    canvas->FillRect(Rect(0, 0, w, h));
    canvas->GetBrush()->SetColor(clWindow);
    TFont* font = canvas->GetFont();
    font->SetName("Arial");
    font->SetSize(7);
    font->SetColor(clBlack);
    font->SetStyle({});
    if (g.Vertical) {
        canvas->FillRect(Rect(3, offset_, w - 5, size_ != 0 ? size_ + offset_ : h));
        font->SetOrientation(900);
    } else {
        canvas->FillRect(Rect(offset_, 3, size_ != 0 ? size_ + offset_ : w, h - 5));
        font->SetOrientation(0);
    }

    TPen* pen = canvas->GetPen();
    pen->SetColor(clBlack);
    pen->SetStyle(psSolid);
    pen->SetWidth(1);
    canvas->GetBrush()->SetStyle(bsClear);
    for (const TrptRulerMark& m : RulerMarks(g, [canvas](const String& t) { return canvas->TextWidth(t); })) {
        if (!m.Label.empty()) {
            const Integer tw = canvas->TextWidth(m.Label);
            if (g.Vertical)
                canvas->TextOut(w - canvas->TextHeight(m.Label) - 6, m.At + tw / 2 + 1, m.Label);
            else
                canvas->TextOut(m.At - tw / 2 + 1, 4, m.Label);
            continue;
        }
        const Integer u = TickStart(m.Length);
        if (g.Vertical) {
            canvas->MoveTo(u, m.At);
            canvas->LineTo(u + m.Length, m.At);
        } else {
            canvas->MoveTo(m.At, u);
            canvas->LineTo(m.At, u + m.Length);
        }
    }
    if (const std::optional<Integer> at = RulerMarkerAt(g, position_)) {
        if (g.Vertical) {
            canvas->MoveTo(3, *at);
            canvas->LineTo(16, *at);
        } else {
            canvas->MoveTo(*at, 3);
            canvas->LineTo(*at, 16);
        }
    }
    font->SetOrientation(0);
}

void PublishRuler()
{
    // The defaults are what a new ruler holds: a stream leaves out only what a new ruler
    // has already (a ruler counting in pixels is written, one counting in centimetres not).
    using R = TrptRuler;
    plat::Published<R>()
        .Property("BevelOuter", &TPanel::GetBevelOuter, &TPanel::SetBevelOuter).Default(bvNone)
        .Property("FullRepaint", &TPanel::GetFullRepaint, &TPanel::SetFullRepaint).Default(false)
        .Property("DoubleBuffered", &TWinControl::GetDoubleBuffered, &TWinControl::SetDoubleBuffered).Default(true)
        .Property("Offset", &R::GetOffset, &R::SetOffset)
        .Property("Scale", &R::GetScale, &R::SetScale)
        .Property("Start", &R::GetStart, &R::SetStart)
        .Property("Units", &R::GetUnits, &R::SetUnits).Default(ruCM)
        .Property("Position", &R::GetPosition, &R::SetPosition)
        .Property("Size", &R::GetSize, &R::SetSize);
}
