// Start-up and shut-down of the devices library.
#include "platform/devices/FiscalPrinter.h"
#include "platform/devices/Instance.h"
#include "platform/devices/Printers.h"
#include "platform/devices/Sound.h"
#include "platform/rtti/TypInfo.h"

void InitializeDevices()
{
    // Printers, sockets and sounds are set up on first use.
    RegisterEnumType<TPrinterOrientation>("TPrinterOrientation", {"poPortrait", "poLandscape"});
    plat::PublishFiscalPrinter();
}

void FinalizeDevices()
{
    plat::FreePrinter();
    plat::StopSound();
    plat::StopWindowPublishing();
}
