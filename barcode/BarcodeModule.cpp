// The barcode library's start-up: the published members of the barcode control and its
// registration by name.
#include "barcode/EanKod.h"

void InitializeBarcode()
{
    PublishBarcodeControl();
    RegisterClass(TEan::StaticClass());
}

void FinalizeBarcode() { UnRegisterClass(TEan::StaticClass()); }
