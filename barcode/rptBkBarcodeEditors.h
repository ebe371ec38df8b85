// The designer's editors of the barcode report object: the component editor a double
// click or the context menu reaches, and the property editor of every property holding a
// barcode control. Both open the barcode control's setup dialog.
#pragma once

#include "report/rptPropertyEditor.h"
#include "report/rptRegistry.h"

class TrptBkBarcodeEditor : public TrptComponentEditor {
    TALO_CLASS(TrptBkBarcodeEditor, TrptComponentEditor)
public:
    using TrptComponentEditor::TrptComponentEditor;
    // Opens the setup dialog on the object's control; true whatever button closed it (its
    // Apply button changes the control before a Cancel).
    bool Edit() override;
    bool HasEditor() override { return true; }
    // No items of its own.
    void GetMenuItems() override {}
    // Tag 1 runs Edit; true for any tag.
    bool Execute(Integer Tag, bool Checked) override;
};

class TrptbkBarcodeProperty : public TrptClassProperty {
    TALO_CLASS(TrptbkBarcodeProperty, TrptClassProperty)
public:
    // Opens the setup dialog of the control the property holds on the first object; true
    // whatever button closed it, as the component editor.
    bool Edit() override;
    // {AttrDialog, AttrSubProperties, AttrReadOnly}.
    TrptPropertyAttributes GetAttributes() override { return {AttrDialog, AttrSubProperties, AttrReadOnly}; }
};

// Enters both editors in the designer's registries (they stay for the program's run).
void RegisterBarcodeEditors();
