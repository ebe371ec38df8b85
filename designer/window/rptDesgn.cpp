/*
 * Keeps track of which designer component is current and answers the questions that depend on it.
 * Creating a component makes it current and destroying one normally clears the reference, unless
 * the hold flag limits that to the current component itself. The restriction queries go through
 * CurrentDesigner() and treat a missing component as one that forbids nothing. The published
 * properties and events are described to the metadata here as well.
 */
#include "designer/window/rptDesgn.h"

#include "platform/gfx/Graphics.h"
#include "platform/rtti/TypInfo.h"
#include "report/rptReport.h"

namespace {

// Not owned: the destructor below resets it so that it does not outlive the component.
TrptDesigner* currentDesigner = nullptr;
bool currentHeld = false;

} // namespace

TrptDesigner::TrptDesigner(TComponent* AOwner) : TComponent(AOwner), defaultFont_(std::make_unique<TFont>())
{
    defaultFont_->SetName("Arial");
    defaultFont_->SetSize(10);
    // This happens even while the current component is held, as the hold affects only destruction.
    currentDesigner = this;
}

TrptDesigner::~TrptDesigner()
{
    // With A created and then B, B is current. Freeing A clears the reference when nothing is held
    // and leaves B current under a hold; freeing B clears it either way. An earlier component does
    // not become current again by itself.
    if (!currentHeld || currentDesigner == this) currentDesigner = nullptr;
}

void TrptDesigner::SetDefaultFont(TFont* Value)
{
    defaultFont_->Assign(Value);
}

void TrptDesigner::SetTemplatesExt(const String& Value)
{
    // ".ru3" becomes "ru3", "." stays, and only one dot is taken off, so "..x" becomes ".x". The
    // size test also keeps Value[0] from being read on an empty string.
    templatesExt_ = Value.size() > 1 && Value[0] == '.' ? Value.substr(1) : Value;
}

TrptDesigner* CurrentDesigner()
{
    return currentDesigner;
}

void SetCurrentDesigner(TrptDesigner* Designer)
{
    currentDesigner = Designer;
}

void HoldCurrentDesigner(bool Hold)
{
    currentHeld = Hold;
}

void PublishDesignerComponent()
{
    using D = TrptDesigner;
    RegisterEventType<TrptLoadReportEvent>("TrptLoadReportEvent");
    RegisterEventType<TrptLoadRecentReportEvent>("TrptLoadRecentReportEvent");
    RegisterEventType<TrptSaveReportEvent>("TrptSaveReportEvent");
    RegisterEventType<TrptGetTemplateListEvent>("TrptGetTemplateListEvent");
    // The Default values repeat the initial values of the class's fields, so the two have to be
    // changed together.
    plat::Published<D>()
        .Property("CloseQuery", &D::GetCloseQuery, &D::SetCloseQuery).Default(true)
        .Property("DefaultScriptLanguage", &D::GetDefaultScriptLanguage, &D::SetDefaultScriptLanguage)
        .Property("DefaultFont", &D::GetDefaultFont, &D::SetDefaultFont)
        .Property("DefaultLeftMargin", &D::GetDefaultLeftMargin, &D::SetDefaultLeftMargin)
        .Property("DefaultRightMargin", &D::GetDefaultRightMargin, &D::SetDefaultRightMargin)
        .Property("DefaultTopMargin", &D::GetDefaultTopMargin, &D::SetDefaultTopMargin)
        .Property("DefaultBottomMargin", &D::GetDefaultBottomMargin, &D::SetDefaultBottomMargin)
        .Property("DefaultPaperSize", &D::GetDefaultPaperSize, &D::SetDefaultPaperSize).Default(9)
        .Property("DefaultOrientation", &D::GetDefaultOrientation, &D::SetDefaultOrientation).Default(poPortrait)
        .Property("OpenDir", &D::GetOpenDir, &D::SetOpenDir)
        .Property("SaveDir", &D::GetSaveDir, &D::SetSaveDir)
        .Property("TemplatesExt", &D::GetTemplatesExt, &D::SetTemplatesExt)
        .Property("TemplateDir", &D::GetTemplateDir, &D::SetTemplateDir)
        .Property("Standalone", &D::GetStandalone, &D::SetStandalone).Default(false)
        .Property("Restrictions", &D::GetRestrictions, &D::SetRestrictions).Default(TrptDesignerRestrictions())
        .Property("RTLLanguage", &D::GetRTLLanguage, &D::SetRTLLanguage).Default(false)
        .Property("MemoParentFont", &D::GetMemoParentFont, &D::SetMemoParentFont).Default(false)
        .Event("OnLoadReport", &D::OnLoadReport)
        .Event("OnLoadRecentReport", &D::OnLoadRecentReport)
        .Event("OnSaveReport", &D::OnSaveReport)
        .Event("OnShow", &D::OnShow)
        .Event("OnInsertObject", &D::OnInsertObject)
        .Event("OnShowStartupScreen", &D::OnShowStartupScreen)
        .Event("OnGetTemplateList", &D::OnGetTemplateList);
}

TrptDesignerRestrictions rptDesignerRestrictions()
{
    const TrptDesigner* component = CurrentDesigner();
    // The set is returned by value, so a caller's copy does not follow later changes to the
    // component.
    return component ? component->GetRestrictions() : TrptDesignerRestrictions{};
}

bool rptDesignerAllows(TrptDesignerRestriction Restriction)
{
    return !rptDesignerRestrictions().Contains(Restriction);
}

bool rptDesignerAsksOnClose(TrptDesignerRestrictions Program)
{
    const TrptDesigner* component = CurrentDesigner();
    // Without a component the answer is true whatever Program holds. With one, CloseQuery must be
    // on and Program must not contain drDontSaveReport; the component's own restrictions are not
    // looked at here.
    return !component || (component->GetCloseQuery() && !Program.Contains(drDontSaveReport));
}
