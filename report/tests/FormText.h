// Form files (component streams in their text form) for the tests of what the report's
// classes publish: a root written as text and read back, and the roots' children.
#pragma once

#include "platform/rtti/Component.h"

namespace rpttest {

String ComponentToText(TComponent* Root);
void ComponentFromText(const String& Text, TComponent* Root);
// Hands Proc every component Self owns, as a form's file holds them (a root's
// GetChildren).
void OwnedChildren(TComponent* Self, TGetChildProc Proc, TComponent* Root);

} // namespace rpttest
