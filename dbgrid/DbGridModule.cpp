// Start-up and shut-down of the data-aware grid: the shared no-record values.
#include "dbgrid/GDDBTypes.h"

void InitializeDbGrid() { InitNoRecordValues(); }

void FinalizeDbGrid() { FreeNoRecordValues(); }
