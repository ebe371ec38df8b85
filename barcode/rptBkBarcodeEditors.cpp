#include "barcode/rptBkBarcodeEditors.h"

#include "barcode/EANSetupFmt.h"
#include "barcode/rptBkBarcodeObject.h"

// The dialog's Apply writes to the control while the dialog is open, so a dialog closed
// with Cancel may have changed it as well: after the dialog the editors always report a
// change, and the designer marks the report modified.

bool TrptBkBarcodeEditor::Edit()
{
    auto* object = dynamic_cast<TrptBkBarcodeObject*>(GetComponent());
    if (!object) return false;
    ExecuteSetupDialog(object->GetBarcode(), String());
    return true;
}

bool TrptBkBarcodeEditor::Execute(Integer Tag, bool)
{
    if (Tag == 1) Edit();
    return true;
}

bool TrptbkBarcodeProperty::Edit()
{
    auto* control = dynamic_cast<TCustomEAN*>(GetObjectValue());
    if (!control) return false;
    ExecuteSetupDialog(control, String());
    return true;
}

void RegisterBarcodeEditors()
{
    GetComponentEditorRegistry()->RegisterEditor<TrptBkBarcodeEditor>(TrptBkBarcodeObject::StaticClass());
    GetPropertyEditorRegistry()->RegisterEditor(plat::ClassTypeOf(TEan::StaticClass()), nullptr,
                                                TrptbkBarcodeProperty::StaticClass(), String());
}
