// The barcode library's start-up: the published members of the report engine's barcode
// engine and of the barcode control with their registration by name, and the barcode
// report objects with their palette entries, the report barcode's script module and the
// designer editors.
#include "barcode/EanKod.h"
#include "barcode/rptBarcod.h"
#include "barcode/rptBarcodeEditor.h"
#include "barcode/rptBarcodeView.h"
#include "barcode/rptBkBarcodeEditors.h"
#include "barcode/rptBkBarcodeObject.h"

void InitializeBarcode()
{
    PublishBarcodeControl();
    PublishReportBarcode();
    RegisterClasses({TEan::StaticClass(), TrptBarcode::StaticClass()});
    PublishBarcodeReportObject();
    RegisterBarcodeReportObject();
    RegisterBarcodeEditors();
    PublishBarcodeView();
    RegisterBarcodeView();
    RegisterBarcodeEditor();
}

void FinalizeBarcode()
{
    UnregisterBarcodeView();
    UnregisterBarcodeReportObject();
    UnRegisterClass(TEan::StaticClass());
    UnRegisterClass(TrptBarcode::StaticClass());
}
