// The till's module start-up and shut-down.
#include "app/PMyBaseDebug.h"

void InitializeApp()
{
    StartBaseDebug();
}

void FinalizeApp()
{
    StopBaseDebug();
}
