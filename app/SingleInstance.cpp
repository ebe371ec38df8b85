#include "app/SingleInstance.h"

#include "platform/devices/Instance.h"

namespace {

const char kMutexName[] = "<<TALO_FRONT>>";
const char kWindowTitle[] = "TALO_FRONT";
constexpr Integer kShowRestore = 9;   // SW_RESTORE

HANDLE gLock = nullptr;   // held from the start to the end of the main routine

} // namespace

bool TakeSingleInstanceLock()
{
    HANDLE mutex = CreateMutex(nullptr, true, kMutexName);
    if (!mutex || GetLastError() != ERROR_ALREADY_EXISTS) {
        gLock = mutex;   // null when no lock file can be made: nothing to guard against
        return true;
    }
    // The running copy comes back on the screen when it is minimised, and forward in
    // every case, whichever window it shows.
    if (const Cardinal running = plat::FindRunningInstanceWindow(kWindowTitle)) {
        if (plat::RunningInstanceWindowIsIconic(running))
            plat::ShowRunningInstanceWindow(running, kShowRestore);
        plat::SetForegroundRunningInstanceWindow(running);
    }
    CloseHandle(mutex);
    return false;
}

void ReleaseSingleInstanceLock()
{
    if (gLock)
        CloseHandle(gLock);
    gLock = nullptr;
}
