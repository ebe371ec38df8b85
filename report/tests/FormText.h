// The roots' children of the form files the tests of the report's classes write.
#pragma once

#include "platform/rtti/Component.h"

namespace rpttest {

// Hands Proc every component Self owns, as a form's file holds them (a root's
// GetChildren).
void OwnedChildren(TComponent* Self, TGetChildProc Proc, TComponent* Root);

} // namespace rpttest
