// The designer as a program's only window: the report is designed in a window of its own,
// served by a message loop like the application's, until the window closes. An error
// that escapes a command on the way (outside any window's own handling) is shown by the
// application and the designer goes on with its report as it was.
#pragma once

class TrptReport;

// Returns when the designer window is closed (and freed), or at once when the report
// has a designer already or no designer class is registered.
void rptRunDesignerProgram(TrptReport& Report);
