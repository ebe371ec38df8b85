// Opening a script event handler from the designer: the caret goes into the body of the
// named procedure on the code page, and a procedure the script lacks is added first.
#pragma once

#include "platform/core/Types.h"

class TrptCustomDesigner;
struct TTypeInfo;

// Shows the code with the caret at column 3 of the first body line of procedure Name,
// adding an empty handler of the event type before the script's main block when the
// script has no such procedure. Raises "dsCantFindProc" when it can be neither found
// nor added.
void rptOpenNewEventHandler(TrptCustomDesigner* Designer, const String& Name, const TTypeInfo* EventType);
// Shows the code with the caret at column 1 of the first body line of procedure Name;
// false (nothing shown) when the script has no such procedure.
bool rptJumpToEventHandler(TrptCustomDesigner* Designer, const String& Name);
