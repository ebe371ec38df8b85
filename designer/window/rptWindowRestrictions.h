// The restrictions in force in a designer window: the designer component's, and while a
// prepared page is edited from the preview also a fixed set (no pages created or
// deleted, no new or loaded report, no preview, no variables or report options).
#pragma once

#include "designer/window/rptDesgn.h"

class TrptCustomDesigner;

TrptDesignerRestrictions rptPreviewPageRestrictions();
TrptDesignerRestrictions rptWindowRestrictions(const TrptCustomDesigner* Window);
// True when the command the restriction names may run in Window.
bool rptWindowAllows(const TrptCustomDesigner* Window, TrptDesignerRestriction Restriction);
