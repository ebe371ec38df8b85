// Start-up and shut-down of the second report engine.
#include "report2/R2_utils.h"
#include "report2/engine/R2_Dataset.h"
#include "report2/engine/R2_Dictionary.h"
#include "report2/engine/R2_StdFunctions.h"
#include "report2/objects/R2_Bands.h"
#include "report2/objects/R2_CalcMemo.h"
#include "report2/objects/R2_Common.h"
#include "report2/objects/R2_Dialog.h"
#include "report2/objects/R2_Pages.h"
#include "report2/objects/R2_Picture.h"
#include "report2/objects/R2_Report.h"
#include "report2/objects/R2_Shape.h"
#include "report2/printers/R2_Printer.h"

void InitializeReport2()
{
    LoadPaperNames();
    R2ResourceManager()->AddTextsChangedHandler(LoadPaperNames);
    RegisterDatasetClasses();
    RegisterDictionaryClasses();
    AddFunctionLibrary(TR2StdFunctionLibrary::StaticClass());
    PublishViewClasses();
    PublishMemoClasses();
    PublishCalcMemoClasses();
    PublishPictureClasses();
    PublishShapeClasses();
    PublishDialogClasses();
    PublishBandClasses();
    PublishPageClasses();
    PublishReportClass();
    RegisterPictureBlobConverter();
}

void FinalizeReport2()
{
    UnregisterPictureBlobConverter();
    FreeDefaultReportPrinter();
    FreePrinterList();
    FreeR2GlobalVariables();
    UnregisterDictionaryClasses();
    UnregisterDatasetClasses();
    FreeCommonRegistries();
    FreeR2ResourceManager();
}
