// The report engine's own script unit "RerezeZorizez".
#pragma once

#include "interp/Events.h"
#include "report2/objects/R2_Report.h"

#include <vector>

class TPasInterpreterAdapter;

// The bridge between the report's events and the script routines a report script
// assigns to them (Report.OnScriptBeginReport := Start): each handler passes the event's
// parameters to the routine in order (objects as object values, the user function's
// arguments as one Variant array) and takes back what the routine left in its var
// parameters.
class TPasInterpreterReportEvent : public TPasInterpreterEvent {
    TALO_CLASS(TPasInterpreterReportEvent, TPasInterpreterEvent)
public:
    void ReportEvent(TR2Report* Report);
    void PageEvent(Integer PageNo);
    // (Name, var Value)
    void GetValueEvent(const String& Name, Variant& Value);
    // (Name, var Params, var Handled, var Result)
    void UserFunctionEvent(const String& Name, std::vector<Variant>& Params, bool& Handled, Variant& Result);
    void BeforePrintEvent(TStrings* Memo, TR2View* View);
    void ViewEvent(TR2View* View);
    void BandEvent(TR2CustomBandView* Band);
    // (ColNo, var Width)
    void PrintColumnEvent(Integer ColNo, Integer& Width);
    // (Band, var PrintBand)
    void BeforePrintBandEvent(TR2CustomBandView* Band, bool& PrintBand);
    void PageBuildEvent(TR2CustomPage* Page);
    // (Sender, Identifier, var Value, the arguments as a Variant array, var Done)
    void ScriptGetValueEvent(TObject* Sender, const String& Identifier, Variant& Value, TPasInterpreterArgs& Arguments,
                             bool& Done);
    // (Sender, Identifier, Value, the arguments as a Variant array, var Done)
    void ScriptSetValueEvent(TObject* Sender, const String& Identifier, const Variant& Value,
                             TPasInterpreterArgs& Arguments, bool& Done);
};

// Registers the unit's colour and enumeration constants, the report classes and their
// script members on the adapter.
void RegisterReportScriptUnit(TPasInterpreterAdapter& Adapter);

// Makes every registered function library anew (so that it takes the current library
// texts into its descriptions) and tells the parts that keep texts of their own.
void LoadLibraryTexts();
