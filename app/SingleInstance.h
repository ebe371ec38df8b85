// One running copy of the till per user: the named lock "<<TALO_FRONT>>" and the
// cross-process half of bringing the running copy to the front. The running copy is
// found by the name "TALO_FRONT" its application publishes (main), whatever title the
// login gives it later.
#pragma once

#include "platform/core/Types.h"


// Takes the lock for the life of the process and answers true; when another copy holds
// it, asks that copy to restore its window (when minimised) or bring it to the front,
// and answers false.
bool TakeSingleInstanceLock();
// Gives the lock back (the end of the main routine).
void ReleaseSingleInstanceLock();
