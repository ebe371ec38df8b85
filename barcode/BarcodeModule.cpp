// The barcode library's start-up: the published members of the report engine's barcode
// engine and of the barcode control with its registration by name, and the barcode
// report object with its palette entry and its designer editors.
#include "barcode/EanKod.h"
#include "barcode/rptBarcod.h"
#include "barcode/rptBkBarcodeEditors.h"
#include "barcode/rptBkBarcodeObject.h"

void InitializeBarcode()
{
    PublishBarcodeControl();
    PublishReportBarcode();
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
