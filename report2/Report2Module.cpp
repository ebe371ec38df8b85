// Start-up and shut-down of the second report engine.
#include "report2/R2_utils.h"

void InitializeReport2() {}

void FinalizeReport2() { FreeR2ResourceManager(); }
