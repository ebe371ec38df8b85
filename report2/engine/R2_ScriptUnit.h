// The report engine's own script unit "RerezeZorizez".
#pragma once

class TPasInterpreterAdapter;

// Registers the unit's colour and enumeration constants, the report classes and their
// script members on the adapter.
void RegisterReportScriptUnit(TPasInterpreterAdapter& Adapter);

// Makes every registered function library anew (so that it takes the current library
// texts into its descriptions) and tells the parts that keep texts of their own.
void LoadLibraryTexts();
