// The daily close (the fiscal printer's "Z" report): a one-line request file in the
// application directory and the printer maker's batch tool started on it. The
// confirmation and the supervisor password come first, on the sale screen.
#pragma once

#include "platform/core/Types.h"

extern const char* const DailyCloseRequestFile;   // "Ticket.Txt"
extern const char* const DailyCloseTool;          // "ixbatchw.exe"
extern const char* const DailyCloseRequest;       // "@DailyClose|Z" + CR LF

// The tool's parameters for the fiscal printer's port ("Com1" ...).
String DailyCloseParameters(const String& port);

// Writes AppPath/Ticket.Txt (raising the file error, and starting nothing, when it
// cannot) and starts AppPath/ixbatchw.exe hidden, in AppPath, on FiscalPrinterPort,
// without waiting for it. A tool that does not start raises EOSError naming it.
void RunDailyClose();
