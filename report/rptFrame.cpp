#include "report/rptFrame.h"

#include "platform/gfx/Graphics.h"

void TrptFrameLine::Assign(TPersistent* Source)
{
    if (auto* s = dynamic_cast<TrptFrameLine*>(Source)) {
        color_ = s->color_;
        style_ = s->style_;
        width_ = s->width_;
        return;
    }
    inherited::Assign(Source);
}

TrptFrame::TrptFrame()
{
    for (auto& line : lines_)
        line = std::make_unique<TrptFrameLine>(this);
}

TrptFrame::~TrptFrame() = default;

void TrptFrame::Assign(TPersistent* Source)
{
    auto* s = dynamic_cast<TrptFrame*>(Source);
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
        lines_[i]->Assign(s->lines_[i].get());
}

void TrptFrame::SetColor(Integer Value)
{
    color_ = Value;
    for (auto& line : lines_)
        line->SetColor(Value);
}

void TrptFrame::SetStyle(TrptFrameStyle Value)
{
    style_ = Value;
    for (auto& line : lines_)
        line->SetStyle(Value);
}

void TrptFrame::SetWidth(Extended Value)
{
    width_ = Value;
    for (auto& line : lines_)
        line->SetWidth(Value);
}

void PublishFrame()
{
    using L = TrptFrameLine;
    plat::Published<L>()
        .Property("Color", &L::GetColor, &L::SetColor).OfType(plat::ColorTypeInfo()).NoDefault()
        .Stored([](L* l) { return l->GetColor() != l->GetFrame()->GetColor(); })
        .Property("Style", &L::GetStyle, &L::SetStyle).NoDefault()
        .Stored([](L* l) { return l->GetStyle() != l->GetFrame()->GetStyle(); })
        .Property("Width", &L::GetWidth, &L::SetWidth)
        .Stored([](L* l) { return l->GetWidth() != l->GetFrame()->GetWidth(); });

    using F = TrptFrame;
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
