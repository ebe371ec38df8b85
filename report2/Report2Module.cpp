// Start-up and shut-down of the second report engine.
#include "interp/Adapter.h"
#include "interp/units/Classes.h"
#include "interp/units/Controls.h"
#include "interp/units/Dialogs.h"
#include "interp/units/Forms.h"
#include "interp/units/Graphics.h"
#include "interp/units/StdCtrls.h"
#include "interp/units/SysUtils.h"
#include "interp/units/System.h"
#include "interp/units/Windows.h"
#include "platform/rtti/TypInfo.h"
#include "platform/ui/Forms.h"
#include "report2/R2_utils.h"
#include "report2/engine/R2_Dataset.h"
#include "report2/engine/R2_Dictionary.h"
#include "report2/engine/R2_ScriptUnit.h"
#include "report2/engine/R2_StdFunctions.h"
#include "report2/objects/R2_Bands.h"
#include "report2/objects/R2_CalcMemo.h"
#include "report2/objects/R2_Common.h"
#include "report2/objects/R2_CompositeReport.h"
#include "report2/objects/R2_Dialog.h"
#include "report2/objects/R2_Pages.h"
#include "report2/objects/R2_Picture.h"
#include "report2/objects/R2_Report.h"
#include "report2/objects/R2_Shape.h"
#include "report2/objects/R2_progr.h"
#include "report2/printers/R2_Printer.h"

// The engine runs after the interpreter's start-up: the interpreter's script units and the
// engine's own go onto its global adapter (they stay there until the interpreter stops).
void InitializeReport2()
{
    // The adapter must already exist here, as every registration below goes through this
    // reference.
    TPasInterpreterAdapter& adapter = *PasInterpreterGlobalAdapter();
    RegisterSystemAdapter(adapter);
    RegisterSysUtilsAdapter(adapter);
    RegisterClassesAdapter(adapter);
    RegisterWindowsAdapter(adapter);
    RegisterGraphicsAdapter(adapter);
    RegisterControlsAdapter(adapter);
    RegisterStdCtrlsAdapter(adapter);
    RegisterDialogsAdapter(adapter);
    RegisterFormsAdapter(adapter);
    RegisterReportScriptUnit(adapter);

    R2Units = r2uPixels;
    R2GlobalVariables();
    AddFunctionLibrary(TR2StdFunctionLibrary::StaticClass());
    // The hidden form that owns the controls of dialog pages.
    auto* dialogForm = new TForm(nullptr);
    // The form was made without an owner, so FinalizeReport2 has to delete it.
    dialogForm->SetName("R2DialogForm");
    // One pixel in size and far to the upper left of the screen's origin, so it would not be seen
    // on the main screen even if shown.
    dialogForm->SetBounds(-1000, -1000, 1, 1);
    SetR2DialogForm(dialogForm);
    // Added before the texts are loaded, so that a change announced during the load would reach
    // LoadPaperNames.
    R2ResourceManager()->AddTextsChangedHandler(LoadPaperNames);
    LoadLibraryTexts();

    RegisterDatasetClasses();
    RegisterDictionaryClasses();
    PublishViewClasses();
    PublishMemoClasses();
    PublishCalcMemoClasses();
    PublishPictureClasses();
    PublishShapeClasses();
    PublishDialogClasses();
    PublishBandClasses();
    PublishPageClasses();
    PublishReportClass();
    PublishCompositeReport();
    PublishProgressForm();
    // The report components a form file may hold.
    RegisterClasses({TR2Report::StaticClass(), TR2CompositeReport::StaticClass()});
    // The last step here and the first one undone in FinalizeReport2.
    RegisterPictureBlobConverter();
}

// Takes back what InitializeReport2 set up, for the most part in reverse: first the registrations
// that let others reach the engine, then the dialog form and the function library, then the shared
// objects.
void FinalizeReport2()
{
    UnregisterPictureBlobConverter();
    UnRegisterClass(TR2CompositeReport::StaticClass());
    UnRegisterClass(TR2Report::StaticClass());
    // The form is deleted through the getter and the pointer cleared straight after, so that no
    // later call to R2DialogForm finds a deleted form.
    delete R2DialogForm();
    SetR2DialogForm(nullptr);
    // Names the same class that was passed to AddFunctionLibrary; the two calls must stay a pair.
    RemoveFunctionLibrary(TR2StdFunctionLibrary::StaticClass());
    FreeDefaultReportPrinter();
    FreePrinterList();
    FreeR2GlobalVariables();
    UnregisterDictionaryClasses();
    UnregisterDatasetClasses();
    FreeCommonRegistries();
    // Kept for last, because any lookup of a library text after it would create the manager anew,
    // and nothing here would free that one.
    FreeR2ResourceManager();
}
