// The registration module through which report scripts and the expressions in report
// objects see the report's object model: the report library's measurement and cursor
// constants, the enumerations and sets of report properties (named as the report's own
// types name them, so a value a script builds reaches the property unchanged), the
// report classes with the members their published properties do not cover, the global
// variables, DayOf/MonthOf/YearOf, and the declarations of IIF and the aggregates (a
// report's script carries them out with its own functions of the same names).
#pragma once

#include "script/Script.h"

// Assigns a string list to a wide string list (lines converted from the system code
// page) or a wide string list to a string list (converted to it); false for any other
// pair. Scripts assign the two kinds of lists to each other through it.
bool rptAssignScriptLines(TObject* Dest, TObject* Source);

// Raises when a script asks to free a report object (one it made) that lies in a report
// whose own script runs or which is being prepared: the run and the caller hold it
// where no script sees it.
void rptRefuseScriptFree(TObject* Instance);

class TrptClassesModule : public TscRTTIModule {
    TALO_CLASS(TrptClassesModule, TscRTTIModule)
public:
    explicit TrptClassesModule(TscScript* script);

private:
    // The handlers of the members it declares.
    Variant CallMethod(TObject* Instance, TClass ClassType, const String& MethodName, TscMethodHelper* Caller);
    Variant GetProp(TObject* Instance, TClass ClassType, const String& PropName);
    void SetProp(TObject* Instance, TClass ClassType, const String& PropName, const Variant& Value);
};
