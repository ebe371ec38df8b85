// The metadata and class registration of the library's controls (done at start-up).
#pragma once

#include "platform/core/Object.h"
#include "platform/rtti/TypInfo.h"
#include "platform/stdctrls/Menus.h"
#include "platform/ui/Controls.h"

#include <vector>

namespace plat {
// The framework's pop-up menu of a control: a reference to a menu of its form.
template <class C>
void PublishPopupMenu(Published<C>& p)
{
    p.Property("PopupMenu", &TControl::GetPopupMenu, [](C* c, TPopupMenu* m) { c->SetPopupMenu(m); });
}

// The framework's help context, pop-up menu and docking events of a control a user reaches
// with F1, a right click or a drag.
template <class C>
void PublishHelpMenuAndDocking(Published<C>& p)
{
    p.Property("HelpContext", &TControl::GetHelpContext, &TControl::SetHelpContext).Default(0);
    PublishPopupMenu(p);
    p.Event("OnEndDock", &TControl::OnEndDock).Event("OnStartDock", &TControl::OnStartDock);
}

// A size a new control of the class has, declared as the stream default of Width and Height.
template <class C>
void PublishSize(Published<C>& p, Integer width, Integer height)
{
    p.Property("Width", &TControl::GetWidth, &TControl::SetWidth).Default(width)
        .Property("Height", &TControl::GetHeight, &TControl::SetHeight).Default(height);
}

void RegisterControlClasses();
// The page control and its sheets (UiTabsRegister.cpp).
void PublishTabControls();
const std::vector<TClass>& TabControlClasses();
void UnregisterControlClasses();
} // namespace plat
