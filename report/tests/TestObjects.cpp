/*
 * Implements the components that tests stream and inspect, and publishes their properties to the
 * run-time type information. RegisterTestObjects must run before a test looks these classes up by
 * name or reads their published properties. Property setters either write a field directly or go
 * through a method such as SetLink or SetStyle, which has further effects.
 */
#include "TestObjects.h"

#include "platform/rtti/TypInfo.h"
#include "report/rptReport.h"
#include "report/rptStyles.h"

// The held objects are created here because the published setters copy into them without a null
// check.
TrptTestView::TrptTestView(TComponent* AOwner)
    : TrptReportComponent(AOwner)
    , highlight_(std::make_unique<TtestHighlight>())
    , frame_(std::make_unique<TrptFrame>())
    , lines_(std::make_unique<TStringList>())
    , wide_(std::make_unique<TWideStrings>())
{
}

void TrptTestView::SetLink(TrptComponent* Value)
{
    // Asking for the free notification makes the target report its destruction to Notification.
    // Null just clears the link. An earlier target stays registered, which has no effect because
    // Notification compares with the current Link.
    Link = Value;
    if (Value)
        Value->FreeNotification(this);
}

void TrptTestView::Notification(TComponent* AComponent, TOperation Operation)
{
    TrptReportComponent::Notification(AComponent, Operation);
    // Without this, Link would dangle once its target is destroyed.
    if (Operation == opRemove && AComponent == Link)
        Link = nullptr;
}

bool TrptTestView::GetAlignment(TrptAlign& Value) const
{
    // True is returned for baNone as well, so the caller has to look at Value.
    Value = Align;
    return true;
}

void TrptTestMemo::SetStyle(const String& Value)
{
    // The name is kept even when no report or no such style is found; colour and font then stay as
    // they were. A Color set afterwards replaces the style's.
    style_ = Value;
    TrptReport* report = GetReport();
    if (TrptStyleItem* style = report ? report->GetStyles()->Find(Value) : nullptr) {
        Color = style->GetColor();
        SetFont(style->GetFont());
    }
}

namespace {

template <class C>
plat::Published<C>& PublishBounds(plat::Published<C>& p)
{
    // Stored and Default qualify the property named just before them: Font is stored only while
    // ParentFont is off. The builder is returned so that a class can chain its own properties.
    return p.Property("Left", &TrptComponent::GetLeft, &TrptComponent::SetLeft)
        .Property("Top", &TrptComponent::GetTop, &TrptComponent::SetTop)
        .Property("Width", &TrptComponent::GetWidth, &TrptComponent::SetWidth)
        .Property("Height", &TrptComponent::GetHeight, &TrptComponent::SetHeight)
        .Property("Font", &TrptComponent::GetFont, &TrptComponent::SetFont)
        .Stored([](C* c) { return !c->GetParentFont(); })
        .Property("ParentFont", &TrptComponent::GetParentFont, &TrptComponent::SetParentFont).Default(true)
        .Property("Visible", &TrptComponent::GetVisible, &TrptComponent::SetVisible).Default(true)
        .Property("Restrictions", &TrptComponent::GetRestrictions, &TrptComponent::SetRestrictions)
        .Default(TrptRestrictions{});
}

} // namespace

void RegisterTestObjects()
{
    // Later calls return at once, so each fixture may call this without publishing twice.
    static bool done = false;
    if (done)
        return;
    done = true;
    RegisterEventType<TNotifyEvent>("TNotifyEvent");

    plat::Published<TtestHighlight>()
        .Property("Condition", [](TtestHighlight* h) { return h->Condition; },
                  [](TtestHighlight* h, const String& v) { h->Condition = v; })
        .Property("Color", [](TtestHighlight* h) { return h->Color; },
                  [](TtestHighlight* h, Integer v) { h->Color = v; }).Default(0x1FFFFFFF)
        .Property("Font", &TtestHighlight::GetFont, &TtestHighlight::SetFont);

    using V = TrptTestView;
    // A named builder is needed, as PublishBounds takes a reference that a temporary cannot bind
    // to.
    plat::Published<V> view;
    PublishBounds(view)
        .Property("Count", [](V* v) { return v->Count; }, [](V* v, Integer x) { v->Count = x; }).Default(0)
        .Property("Letter", [](V* v) { return v->Letter; }, [](V* v, Char x) { v->Letter = x; }).Default('A')
        .Property("Shape", [](V* v) { return v->Shape; }, [](V* v, TtestShape x) { v->Shape = x; })
        .Default(tsSquare)
        .Property("Options", [](V* v) { return v->Options; }, [](V* v, TtestOptions x) { v->Options = x; })
        .Default(TtestOptions{})
        .Property("Ratio", [](V* v) { return v->Ratio; }, [](V* v, Extended x) { v->Ratio = x; })
        .Property("Caption", [](V* v) { return v->Caption; }, [](V* v, const String& x) { v->Caption = x; })
        .Property("Data", [](V* v) { return v->Data; }, [](V* v, const Variant& x) { v->Data = x; })
        .Property("Link", [](V* v) { return v->Link; }, [](V* v, TrptComponent* x) { v->SetLink(x); })
        .Property("Highlight", &V::GetHighlight, [](V* v, TtestHighlight* x) {
            v->GetHighlight()->Condition = x->Condition;
        })
        .Property("Frame", &V::GetFrame, [](V* v, TrptFrame* x) { v->GetFrame()->Assign(x); })
        .Property("Lines", &V::GetLines, [](V* v, TStrings* x) { v->GetLines()->Assign(*x); })
        .Property("Wide", &V::GetWide, [](V* v, TWideStrings* x) { v->GetWide()->Assign(x); })
        .Property("Align", [](V* v) { return v->Align; }, [](V* v, TrptAlign x) { v->Align = x; })
        .Default(baNone)
        .Property("Big", [](V* v) { return v->Big; }, [](V* v, Int64 x) { v->Big = x; })
        .Event("OnPing", &V::OnPing);

    using M = TrptTestMemo;
    plat::Published<M> memo;
    PublishBounds(memo)
        .Property("Style", &M::GetStyle, &M::SetStyle)
        .Property("Color", [](M* m) { return m->Color; }, [](M* m, Integer x) { m->Color = x; })
        .Default(0x1FFFFFFF);

    plat::Published<TrptTestBand> band;
    PublishBounds(band);

    // The page gets no bounds here, only its paper width.
    plat::Published<TrptTestPage>().Property(
        "PaperWidth", [](TrptTestPage* p) { return p->PaperWidth; },
        [](TrptTestPage* p, Extended x) { p->PaperWidth = x; });

    RegisterClasses({TrptTestView::StaticClass(), TrptTestMemo::StaticClass(),
                     TrptTestBand::StaticClass(), TrptTestPage::StaticClass()});
}

String Joined(const TStrings& List)
{
    String s;
    for (Integer i = 0; i < List.Count(); ++i) {
        // The comma goes before each item but the first: a and b give "a,b", an empty list gives
        // "". Items are not quoted, so one holding a comma reads as two.
        if (i) s += ',';
        s += List[i];
    }
    return s;
}
