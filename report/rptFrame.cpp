/*
 * Holds a border's colour, style and width twice, for the frame and for each of its four lines,
 * and writes out what differs from a reference frame. Setting one of these values on the frame
 * overwrites it in the four lines, so a line's own value has to be set after the frame's. The
 * attribute writer and the published property list both keep to that order: frame values first,
 * then the lines.
 */
#include "report/rptFrame.h"

#include "platform/core/Strings.h"
#include "platform/gfx/Graphics.h"
#include "report/rptComponent.h"
#include "report/rptXML.h"

namespace {

void PutAttribute(String& out, const String& name, const String& value)
{
    // The leading blank lets attributes be joined without a separator; the value goes in
    // unescaped, which suits the numbers passed here.
    out += " " + name + "=\"" + value + "\"";
}

} // namespace

void TrptFrameLine::Assign(TPersistent* Source)
{
    // frame_ is not copied: the line keeps pointing at the frame that holds it, which the Stored
    // tests in PublishFrame depend on.
    if (auto* s = dynamic_cast<TrptFrameLine*>(Source)) {
        color_ = s->color_;
        style_ = s->style_;
        width_ = s->width_;
        return;
    }
    inherited::Assign(Source);
}

TrptFrame::TrptFrame() = default;

TrptFrame::~TrptFrame() = default;

void TrptFrame::Assign(TPersistent* Source)
{
    auto* s = dynamic_cast<TrptFrame*>(Source);
    // Null or an object of another class fails the cast and is left to the base class.
    if (!s) {
        inherited::Assign(Source);
        return;
    }
    typ_ = s->typ_;
    color_ = s->color_;
    style_ = s->style_;
    width_ = s->width_;
    dropShadow_ = s->dropShadow_;
    shadowColor_ = s->shadowColor_;
    shadowWidth_ = s->shadowWidth_;
    for (size_t i = 0; i < 4; ++i)
        lines_[i].Assign(&s->lines_[i]);
}

void TrptFrame::SetColor(Integer Value)
{
    color_ = Value;
    for (auto& line : lines_)
        line.SetColor(Value);
}

void TrptFrame::SetStyle(TrptFrameStyle Value)
{
    style_ = Value;
    for (auto& line : lines_)
        line.SetStyle(Value);
}

void TrptFrame::SetWidth(Extended Value)
{
    width_ = Value;
    for (auto& line : lines_)
        line.SetWidth(Value);
}

String TrptFrame::WriteChangedAttributes(const TrptFrame* Ref) const
{
    String out;
    // Applying a written frame value sets all four lines, so these flags pick what a line is
    // compared with. With Ref at width 1 throughout and this frame at 2 with a left line of 1,
    // Frame.Width is written and so is the left line's width: 1 differs from 2, although it equals
    // the width of Ref's line.
    const bool colorWritten = color_ != Ref->color_;
    const bool styleWritten = style_ != Ref->style_;
    const bool widthWritten = rptDiffers(width_, Ref->width_);
    if (colorWritten)
        PutAttribute(out, "Frame.Color", IntToStr(color_));
    if (dropShadow_ != Ref->dropShadow_)
        PutAttribute(out, "Frame.DropShadow", dropShadow_ ? "1" : "0");
    if (shadowColor_ != Ref->shadowColor_)
        PutAttribute(out, "Frame.ShadowColor", IntToStr(shadowColor_));
    if (rptDiffers(shadowWidth_, Ref->shadowWidth_))
        PutAttribute(out, "Frame.ShadowWidth", FloatToXMLText(shadowWidth_));
    if (styleWritten)
        PutAttribute(out, "Frame.Style", IntToStr(style_));
    if (typ_ != Ref->typ_)
        PutAttribute(out, "Frame.Typ", IntToStr(Int64(typ_.Mask())));
    if (widthWritten)
        PutAttribute(out, "Frame.Width", FloatToXMLText(width_));
    // In the order of lines_ (left, top, right, bottom), which is not the order of TrptFrameType.
    static const char* const kLines[4] = {"Frame.LeftLine", "Frame.TopLine", "Frame.RightLine",
                                          "Frame.BottomLine"};
    for (size_t i = 0; i < 4; ++i) {
        const TrptFrameLine& line = lines_[i];
        const TrptFrameLine& ref = Ref->lines_[i];
        const String prefix = kLines[i];
        if (colorWritten ? line.GetColor() != color_ : line.GetColor() != ref.GetColor())
            PutAttribute(out, prefix + ".Color", IntToStr(line.GetColor()));
        if (styleWritten ? line.GetStyle() != style_ : line.GetStyle() != ref.GetStyle())
            PutAttribute(out, prefix + ".Style", IntToStr(line.GetStyle()));
        if (widthWritten ? rptDiffers(line.GetWidth(), width_) : rptDiffers(line.GetWidth(), ref.GetWidth()))
            PutAttribute(out, prefix + ".Width", FloatToXMLText(line.GetWidth()));
    }
    return out;
}

void PublishFrame()
{
    using L = TrptFrameLine;
    // A line is stored by comparison with its frame, not with a fixed default: in a frame of
    // colour 255 a line of colour 0 is stored, although 0 is its initial value.
    plat::Published<L>()
        .Property("Color", &L::GetColor, &L::SetColor).OfType(plat::ColorTypeInfo()).NoDefault()
        .Stored([](L* l) { return l->GetColor() != l->GetFrame()->GetColor(); })
        .Property("Style", &L::GetStyle, &L::SetStyle).NoDefault()
        .Stored([](L* l) { return l->GetStyle() != l->GetFrame()->GetStyle(); })
        .Property("Width", &L::GetWidth, &L::SetWidth)
        .Stored([](L* l) { return l->GetWidth() != l->GetFrame()->GetWidth(); });

    using F = TrptFrame;
    // The defaults repeat the initial values of the members (width 1, shadow width 4) and must
    // change together with them, or a value left out on saving would come back different.
    plat::Published<F>()
        .Property("Typ", &F::GetTyp, &F::SetTyp).Default(TrptFrameTypes{})
        .Property("Color", &F::GetColor, &F::SetColor).OfType(plat::ColorTypeInfo()).Default(0)
        .Property("Style", &F::GetStyle, &F::SetStyle).Default(fsSolid)
        .Property("Width", &F::GetWidth, &F::SetWidth).Stored([](F* f) { return f->GetWidth() != 1; })
        .Property("DropShadow", &F::GetDropShadow, &F::SetDropShadow).Default(false)
        .Property("ShadowColor", &F::GetShadowColor, &F::SetShadowColor).OfType(plat::ColorTypeInfo()).Default(0)
        .Property("ShadowWidth", &F::GetShadowWidth, &F::SetShadowWidth)
        .Stored([](F* f) { return f->GetShadowWidth() != 4; })
        .Property("LeftLine", &F::GetLeftLine, &F::SetLeftLine)
        .Property("TopLine", &F::GetTopLine, &F::SetTopLine)
        .Property("RightLine", &F::GetRightLine, &F::SetRightLine)
        .Property("BottomLine", &F::GetBottomLine, &F::SetBottomLine);
}
