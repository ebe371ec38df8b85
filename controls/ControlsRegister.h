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

void RegisterControlClasses();
// The page control and its sheets (UiTabsRegister.cpp).
void PublishTabControls();
const std::vector<TClass>& TabControlClasses();
void UnregisterControlClasses();
} // namespace plat
