/*
 * Puts the code page's caret into the body of a named script procedure, found by its heading in
 * the designer's code. Both entry points share that search and part where it fails: one adds a
 * handler and raises if that fails too, the other returns false.
 */
#include "designer/editors/rptEventHandlers.h"

#include "designer/tools/rptCodeUtils.h"
#include "platform/core/Exceptions.h"
#include "report/rptDesign.h"
#include "report/rptReport.h"
#include "report/rptResources.h"

namespace {

// A procedure's body starts two lines below its heading (the line after "begin").
constexpr Integer kBodyBelowHeading = 2;

Integer HeadingOf(TrptCustomDesigner* Designer, const String& Name)
{
    return FindEventHandler(Designer->GetCode(), Designer->GetReport()->GetScriptLanguage(), Name);
}

} // namespace

void rptOpenNewEventHandler(TrptCustomDesigner* Designer, const String& Name, const TTypeInfo* EventType)
{
    Integer line = -1;
    const Integer heading = HeadingOf(Designer, Name);
    if (heading >= 0) {
        line = heading + kBodyBelowHeading;
    } else {
        // AddEventHandler counts its body line from 1.
        const Integer body =
            AddEventHandler(Designer->GetCode(), Designer->GetReport()->GetScriptLanguage(), EventType, Name);
        if (body > 0) line = body - 1;
    }
    if (line < 0) throw Exception(GetResources()->Get("dsCantFindProc"));
    Designer->ShowCode(line, 3);
}

bool rptJumpToEventHandler(TrptCustomDesigner* Designer, const String& Name)
{
    const Integer heading = HeadingOf(Designer, Name);
    if (heading < 0) return false;
    Designer->ShowCode(heading + kBodyBelowHeading, 1);
    return true;
}
