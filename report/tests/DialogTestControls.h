// Dialog controls for the tests: a push button and an edit box, published and registered
// so that report files can hold them.
#pragma once

#include "platform/stdctrls/StdCtrls.h"
#include "report/rptDialog.h"

class TrptTestButtonControl : public TrptDialogControl {
    TALO_CLASS(TrptTestButtonControl, TrptDialogControl)
public:
    explicit TrptTestButtonControl(TComponent* AOwner);
    TButton* Button() const { return static_cast<TButton*>(GetControl()); }
    TModalResult GetModalResult() const { return Button()->GetModalResult(); }
    void SetModalResult(TModalResult Value) { Button()->SetModalResult(Value); }
};

class TrptTestEditControl : public TrptDialogControl {
    TALO_CLASS(TrptTestEditControl, TrptDialogControl)
public:
    explicit TrptTestEditControl(TComponent* AOwner);
    TEdit* Edit() const { return static_cast<TEdit*>(GetControl()); }
};

// Publishes and registers the controls above (once).
void RegisterTestDialogControls();
