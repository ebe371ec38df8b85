/*
 * Passes on a component's owned components in index order, if Root owns them.
 */
#include "FormText.h"

namespace rpttest {

void OwnedChildren(TComponent* Self, TGetChildProc Proc, TComponent* Root)
{
    // Proc must not remove components, or the next one is skipped.
    for (Integer i = 0; i < Self->GetComponentCount(); ++i)
        if (Self->GetComponent(i)->GetOwner() == Root)
            Proc(Self->GetComponent(i));
}

} // namespace rpttest
