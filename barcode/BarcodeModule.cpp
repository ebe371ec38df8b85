// The barcode library's start-up: the published members of the barcode control and its
// registration by name, and the barcode report object with its palette entry.
#include "barcode/EanKod.h"
#include "barcode/rptBkBarcodeObject.h"

void InitializeBarcode()
{
    PublishBarcodeControl();
    RegisterClass(TEan::StaticClass());
    PublishBarcodeReportObject();
    RegisterBarcodeReportObject();
}

void FinalizeBarcode()
{
    UnregisterBarcodeReportObject();
    UnRegisterClass(TEan::StaticClass());
}
