// Start-up and shut-down of the data-aware grid: the shared no-record values and the
// published properties.
#include "dbgrid/GDDBGrid.h"

void InitializeDbGrid()
{
    InitNoRecordValues();
    RegisterDBGridProperties();
    RegisterDBRecordProps();
}

void FinalizeDbGrid() { FreeNoRecordValues(); }
