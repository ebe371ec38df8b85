#include "report/rptPages.h"

#include "platform/gfx/Graphics.h"
#include "report/rptResources.h"

TrptDataPage::TrptDataPage(TComponent* AOwner) : TrptPage(AOwner)
{
    SetWidth(1000);
    SetHeight(1000);
}

String TrptDataPage::TypeCaption()
{
    return GetResources()->Get("obDataPage");
}

void PublishPages()
{
    plat::Published<TrptPage>()
        .Property("Font", &TrptComponent::GetFont, &TrptComponent::SetFont)
        .Stored([](TrptPage* p) { return !p->GetParentFont(); })
        .Property("Visible", &TrptComponent::GetVisible, &TrptComponent::SetVisible).Default(true);
    plat::Published<TrptDataPage>()
        .Property("Left", &TrptComponent::GetLeft, &TrptComponent::SetLeft)
        .Property("Top", &TrptComponent::GetTop, &TrptComponent::SetTop)
        .Property("Width", &TrptComponent::GetWidth, &TrptComponent::SetWidth)
        .Property("Height", &TrptComponent::GetHeight, &TrptComponent::SetHeight);
}
