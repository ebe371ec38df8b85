#include "barcode/rptBkBarcodeEditors.h"

#include "barcode/EANSetupFmt.h"
#include "barcode/rptBkBarcodeObject.h"

bool TrptBkBarcodeEditor::Edit()
{
    auto* object = dynamic_cast<TrptBkBarcodeObject*>(GetComponent());
    return object && ExecuteSetupDialog(object->GetBarcode(), String());
}

bool TrptBkBarcodeEditor::Execute(Integer Tag, bool)
{
    return Tag == 1 && Edit();
}

bool TrptbkBarcodeProperty::Edit()
{
    auto* control = dynamic_cast<TCustomEAN*>(GetObjectValue());
    return control && ExecuteSetupDialog(control, String());
}

void RegisterBarcodeEditors()
{
    GetComponentEditorRegistry()->RegisterEditor<TrptBkBarcodeEditor>(TrptBkBarcodeObject::StaticClass());
    GetPropertyEditorRegistry()->RegisterEditor(plat::ClassTypeOf(TEan::StaticClass()), nullptr,
                                                TrptbkBarcodeProperty::StaticClass(), String());
}
