// talo-front: one running copy, then the till's main routine.
#include "app/MainRoutine.h"
#include "app/SingleInstance.h"
#include "app/UnitOfPubFunc.h"

#include "platform/core/LargeBuffers.h"
#include "platform/rtti/Modules.h"
// WinApi.h first: the control headers use its window types.
#include "platform/ui/WinApi.h"
#include "platform/ui/Forms.h"

int main()
{
    plat::UseHugePagesForHeap();
    plat::StartModules();
    CheckSingleInstance();
    Application->Initialize();
    // Another start finds this copy by the name, whatever title the login gives it.
    Application->SetTitle("TALO_FRONT");
    Application->SetPublishedName("TALO_FRONT");
    Application->PublishWindow();

    const Integer status = RunFrontDesk(TDisplayRule::Required);

    ReleaseSingleInstanceLock();
    plat::StopModules();
    return status;
}
