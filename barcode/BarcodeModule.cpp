// The barcode library's start-up: the published members of the barcode control and its
// registration by name, and the barcode report object with its palette entry and its
// designer editors.
#include "barcode/EanKod.h"
#include "barcode/rptBkBarcodeEditors.h"
#include "barcode/rptBkBarcodeObject.h"

void InitializeBarcode()
{
    PublishBarcodeControl();
    RegisterClass(TEan::StaticClass());
    PublishBarcodeReportObject();
    RegisterBarcodeReportObject();
    RegisterBarcodeEditors();
}

void FinalizeBarcode()
{
    UnregisterBarcodeReportObject();
    UnRegisterClass(TEan::StaticClass());
}
