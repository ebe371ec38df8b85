// The designer's editor of the report barcode object: a dialog with the text expression,
// the barcode type, check digit, human-readable text, zoom and rotation over a live
// example, and the object's two check items in the context menu.
#pragma once

#include "platform/ui/Forms.h"
#include "report/rptPropertyEditor.h"
#include "report/rptViewEditor.h"

class TBevel;
class TCheckBox;
class TComboBox;
class TEdit;
class TGroupBox;
class TLabel;
class TPaintBox;
class TRadioButton;
class TSpeedButton;
class TUpDown;
class TButton;
class TrptBarCodeView;

class TrptBarcodeEditorForm : public TForm {
    TALO_CLASS(TrptBarcodeEditorForm, TForm)
public:
    // Owner: the designer (its expression editor serves the expression button) or nil.
    explicit TrptBarcodeEditorForm(TComponent* AOwner);

    // The object the dialog shows on opening and writes when closed with OK.
    TrptBarCodeView* BarcodeView = nullptr;

    TLabel* CodeLbl;
    TEdit* CodeE;
    TSpeedButton* CodeExprB;   // opens the expression editor on CodeE's text
    TLabel* TypeLbl;
    TComboBox* TypeCB;
    TGroupBox* OptionsLbl;
    TCheckBox* CalcCheckSumCB;
    TCheckBox* ViewTextCB;
    TLabel* ZoomLbl;
    TEdit* ZoomE;
    TUpDown* UpDown1;
    TGroupBox* RotationLbl;
    TRadioButton* Rotation0RB;
    TRadioButton* Rotation90RB;
    TRadioButton* Rotation180RB;
    TRadioButton* Rotation270RB;
    TBevel* ExampleBvl;
    TPaintBox* ExamplePB;
    TButton* OkB;
    TButton* CancelB;

private:
    void FormShow(TObject* Sender);
    void FormHide(TObject* Sender);
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    void CodeExprClick(TObject* Sender);
    void ExampleChanged(TObject* Sender);
    void ExamplePaint(TObject* Sender);
    Integer CheckedRotation() const;
};

// The smallest zoom the dialog takes: the narrowest bar half a report pixel, 0.13 mm, the
// dot of a 203-dpi label or receipt printer and the finest module common scanners read; a
// thinner bar is not printed and the symbol shrinks to a mark no reader scans.
inline constexpr Extended kMinBarcodeZoom = 0.5;
// The largest zoom the dialog takes: a bar of a thousand modules is wider than a page.
inline constexpr Extended kMaxBarcodeZoom = 1000;
// The zoom a text gives, written with a comma or a point as the decimal separator (one
// reading: "2,500" is refused) and from kMinBarcodeZoom to kMaxBarcodeZoom; otherwise
// ErptTypedNumber, naming the field by Caption.
Extended ReadBarcodeZoom(const String& Text, const String& Caption);
// ReadBarcodeZoom's zoom; false for a text that gives none.
bool ParseBarcodeZoom(const String& Text, Extended& Zoom);

// The inspector's Zoom row of the barcode object: takes the zooms the dialog takes.
class TrptBarcodeZoomProperty : public TrptFloatProperty {
    TALO_CLASS(TrptBarcodeZoomProperty, TrptFloatProperty)
public:
    void SetValue(const String& Text) override;
};

class TrptBarcodeEditor : public TrptViewEditor {
    TALO_CLASS(TrptBarcodeEditor, TrptViewEditor)
public:
    using TrptViewEditor::TrptViewEditor;

    static constexpr Integer CalcCheckSumTag = 1;
    static constexpr Integer ShowTextTag = 2;

    // Opens the dialog on the object; true when the user confirmed it.
    bool Edit() override;
    bool HasEditor() override { return true; }
    // "Calculate check digit" and "Show text", then the view items.
    void GetMenuItems() override;
    // The view items first; then the two barcode items on every selected barcode object
    // the user may modify. True when any object was set, else the view items' result.
    bool Execute(Integer Tag, bool Checked) override;
};

// The dialog's texts, the editor and the Zoom row in the designer's registries (library
// start-up).
void RegisterBarcodeEditor();
