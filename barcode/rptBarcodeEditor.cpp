/*
 * Gives the designer its editing of a barcode object, through a modal dialog, two context menu
 * items and a Zoom row in the inspector. Edit hands the object to the form; FormShow copies its
 * settings into the controls, FormCloseQuery checks the code and the zoom when OK is pressed, and
 * FormHide writes the controls back, so the object stays untouched while the dialog is open. The
 * example is painted from the controls, not from the object. The dialog and the inspector row
 * share ReadBarcodeZoom, which keeps their limits the same. RegisterBarcodeEditor must run first,
 * since it supplies the texts as well as the editors.
 */
#include "barcode/rptBarcodeEditor.h"

#include "barcode/rptBarcod.h"
#include "barcode/rptBarcodeView.h"
#include "platform/core/Format.h"
#include "platform/core/Lists.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/gfx/Gdi.h"
#include "platform/stdctrls/Buttons.h"
#include "platform/stdctrls/ComCtrls.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/stdctrls/Menus.h"
#include "platform/ui/Dialogs.h"
#include "report/rptDesign.h"
#include "report/rptHelp.h"
#include "report/rptReport.h"
#include "report/rptUtils.h"
#include "report/rptResources.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The dialog's and the menu's texts (code page 936, stored as UTF-8).
const char8_t kEditorResources[] = u8R"RES(<?xml version="1.0" encoding="utf-8"?>
<Resources CodePage="936">
  <StrRes Name="3500" Text="条码编辑器"/>
  <StrRes Name="3501" Text="码"/>
  <StrRes Name="3502" Text="条码类型"/>
  <StrRes Name="3503" Text="比率:"/>
  <StrRes Name="3504" Text="选项"/>
  <StrRes Name="3505" Text="旋转"/>
  <StrRes Name="3506" Text="计算检查码 "/>
  <StrRes Name="3507" Text="文本"/>
  <StrRes Name="3508" Text="0度"/>
  <StrRes Name="3509" Text="90度"/>
  <StrRes Name="3510" Text="180度"/>
  <StrRes Name="3511" Text="270度"/>
  <StrRes Name="bcCalcChecksum" Text="计算检查码"/>
  <StrRes Name="bcShowText" Text="显示文本"/>
  <StrRes Name="bcBadCode" Text="%s&#13;&#10;固定的条码请写在单引号中，例如 %s"/>
</Resources>
)RES";

// The text the example shows whatever the object's own.
const char* const kExampleText = "12345678";

// The form owns the new control, whatever its parent. Left and Top count from Parent, so a control
// inside a group box takes that box's coordinates.
template <class C>
C* Place(TForm* Form, TWinControl* Parent, Integer Left, Integer Top, Integer Width, Integer Height)
{
    auto* control = new C(Form);
    control->SetParent(Parent);
    control->SetBounds(Left, Top, Width, Height);
    return control;
}

// A label of a fixed box: a mirrored layout mirrors the box and sets the text against its
// right edge.
TLabel* PlaceLabel(TForm* Form, TWinControl* Parent, Integer Left, Integer Top, Integer Width, const String& Caption)
{
    auto* label = Place<TLabel>(Form, Parent, Left, Top, Width, 13);
    label->SetAutoSize(false);
    label->SetCaption(Caption);
    return label;
}

// Why the object could not print the code: the report's message about the expression,
// with the code quoted as a fixed code would be written; empty for a code it can print:
// none (the object's own text), a dataset field (the program may give the dataset only
// when it prints), or an expression the report calculates.
String CodeRefusal(TrptBarCodeView* View, const String& Code)
{
    TrptReport* report = View ? View->GetReport() : nullptr;
    // The characters ." anywhere in the code, as in Orders."Code", mark a dataset field and let
    // the whole text pass without a trial calculation.
    if (!report || Trim(Code).empty() || Code.find(".\"") != String::npos) return String();
    TStringList* log = report->GetErrorLog();
    // The count taken before the trial marks the entries to keep. With 3 entries before and 5
    // after, the loop below deletes index 4, then index 3, and stops.
    const Integer logged = log->Count();
    String failure;
    try {
        // Run only for the exception it may throw; the value is dropped.
        report->Calc(Code);
    } catch (const Exception& e) {
        failure = e.Message();
    }
    // The check is no run of the report: it leaves nothing in the report's error log.
    while (log->Count() > logged) log->Delete(log->Count() - 1);
    // The order of the arguments follows the resource text: the report's message first, then the
    // code in quotes, so that ABC is suggested as 'ABC'.
    return failure.empty() ? String() : Format(GetResources()->Get("bcBadCode"), {failure, QuotedStr(Code)});
}

} // namespace

// The one place that applies the zoom limits. Caption serves only to name the field in the error.
Extended ReadBarcodeZoom(const String& Text, const String& Caption)
{
    return rptTypedNumber(Text, Caption, kMinBarcodeZoom, kMaxBarcodeZoom);
}

// Zoom is assigned only after the text has been read, so on false the caller's value is unchanged.
// Errors other than ErptTypedNumber pass through.
bool ParseBarcodeZoom(const String& Text, Extended& Zoom)
{
    try {
        Zoom = ReadBarcodeZoom(Text, String());
        return true;
    } catch (const ErptTypedNumber&) {
        return false;
    }
}

// Builds the controls with placeholder values. BarcodeView is still null here, so the object's
// settings arrive only in FormShow. The mirroring at the end must follow the last control, or a
// control added after it would keep its unmirrored place.
TrptBarcodeEditorForm::TrptBarcodeEditorForm(TComponent* AOwner) : TForm(AOwner)
{
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetKeyPreview(true);
    rptOpenHelpOnF1(this);
    GetFont()->SetName("Tahoma");
    // A negative height gives the character height without the internal leading: 11 pixels, about
    // 8 points at 96 dpi.
    GetFont()->SetHeight(-11);
    SetClientWidth(539);
    SetClientHeight(255);
    SetCaption(GetResourceString(3500));

    // The example first: the other controls repaint it as they change.
    ExampleBvl = Place<TBevel>(this, this, 276, 8, 255, 235);
    // One pixel inside the bevel on each side (253 = 255 - 2, 233 = 235 - 2), so the white fill
    // leaves the bevel's edge visible.
    ExamplePB = Place<TPaintBox>(this, this, 277, 9, 253, 233);
    ExamplePB->OnPaint = TNotifyEvent(this, &TrptBarcodeEditorForm::ExamplePaint);

    CodeLbl = PlaceLabel(this, this, 8, 8, 256, GetResourceString(3501));
    CodeE = Place<TEdit>(this, this, 8, 24, 234, 21);
    CodeE->SetText("0");
    CodeExprB = Place<TSpeedButton>(this, this, 243, 24, 21, 21);
    CodeExprB->SetCaption("...");
    CodeExprB->OnClick = TNotifyEvent(this, &TrptBarcodeEditorForm::CodeExprClick);

    TypeLbl = PlaceLabel(this, this, 8, 52, 256, GetResourceString(3502));
    TypeCB = Place<TComboBox>(this, this, 8, 68, 256, 21);
    // A pure drop-down list takes no typed text, so the item index alone tells the type.
    TypeCB->SetStyle(csDropDownList);
    TypeCB->OnChange = TNotifyEvent(this, &TrptBarcodeEditorForm::ExampleChanged);

    OptionsLbl = Place<TGroupBox>(this, this, 8, 98, 256, 68);
    OptionsLbl->SetCaption(GetResourceString(3504));
    CalcCheckSumCB = Place<TCheckBox>(this, OptionsLbl, 12, 18, 124, 17);
    CalcCheckSumCB->SetCaption(GetResourceString(3506));
    CalcCheckSumCB->OnClick = TNotifyEvent(this, &TrptBarcodeEditorForm::ExampleChanged);
    ViewTextCB = Place<TCheckBox>(this, OptionsLbl, 12, 42, 124, 17);
    ViewTextCB->SetCaption(GetResourceString(3507));
    ViewTextCB->OnClick = TNotifyEvent(this, &TrptBarcodeEditorForm::ExampleChanged);
    ZoomLbl = PlaceLabel(this, OptionsLbl, 140, 20, 44, GetResourceString(3503));
    ZoomE = Place<TEdit>(this, OptionsLbl, 140, 36, 88, 21);
    ZoomE->SetText("1");
    UpDown1 = Place<TUpDown>(this, OptionsLbl, 228, 36, 16, 21);
    UpDown1->SetMin(0);
    UpDown1->SetPosition(1);
    // The arrows step the zoom text by a tenth within the zooms the dialog takes; a text
    // that is no such zoom steps from 1.
    UpDown1->OnClick = TUDClickEvent([this](TObject*, TUDBtnType Button) {
        // The text in ZoomE is the only state of the stepping; the up-down's own position is not
        // read.
        Extended zoom = 1;
        if (!ParseBarcodeZoom(ZoomE->GetText(), zoom)) zoom = 1;
        // Rounding to a tenth puts odd values back on the grid: 1.23 stepped up gives 1.33 and
        // then 1.3. From 0.5 a step down gives 0.4, which the clamp returns to 0.5.
        zoom = std::round((zoom + (Button == btNext ? 0.1 : -0.1)) * 10) / 10;
        ZoomE->SetText(FloatToStr(std::clamp(zoom, kMinBarcodeZoom, kMaxBarcodeZoom)));
    });

    RotationLbl = Place<TGroupBox>(this, this, 8, 170, 256, 44);
    RotationLbl->SetCaption(GetResourceString(3505));
    // The order must match the captions from 3508 on and the angles in CheckedRotation. For i = 2
    // the 180 degree button gets left 132 and caption 3510.
    TRadioButton** buttons[] = {&Rotation0RB, &Rotation90RB, &Rotation180RB, &Rotation270RB};
    for (Integer i = 0; i < 4; ++i) {
        TRadioButton* b = *buttons[i] = Place<TRadioButton>(this, RotationLbl, 12 + i * 60, 18, 58, 17);
        b->SetCaption(GetResourceString(3508 + i));
        b->OnClick = TNotifyEvent(this, &TrptBarcodeEditorForm::ExampleChanged);
    }
    Rotation0RB->SetChecked(true);

    OkB = Place<TButton>(this, this, 108, 222, 75, 25);
    OkB->SetCaption(GetResourceString(1));
    // FormCloseQuery and FormHide both test for this result, so only this button leads to the
    // checks and to the writing.
    OkB->SetModalResult(mrOk);
    OkB->SetDefault(true);
    CancelB = Place<TButton>(this, this, 189, 222, 75, 25);
    CancelB->SetCaption(GetResourceString(2));
    CancelB->SetModalResult(mrCancel);
    CancelB->SetCancel(true);

    OnShow = TNotifyEvent(this, &TrptBarcodeEditorForm::FormShow);
    OnHide = TNotifyEvent(this, &TrptBarcodeEditorForm::FormHide);
    OnCloseQuery = TCloseQueryEvent(this, &TrptBarcodeEditorForm::FormCloseQuery);
    // A right-to-left user interface shows the dialog mirrored.
    if (UseRightToLeftAlignment()) FlipChildren(true);
}

void TrptBarcodeEditorForm::FormShow(TObject*)
{
    // Cleared first because the form may be shown more than once, and the types would otherwise be
    // listed twice.
    TypeCB->GetItems()->Clear();
    // Types are added in the order of their values from 0, so an item's index is the type's value;
    // FormHide and ExamplePaint cast it back on that ground. A type declared after bcCodeEAN128C
    // would not be listed.
    for (Integer t = 0; t <= Integer(bcCodeEAN128C); ++t)
        TypeCB->GetItems()->Add(GetRptBarcodeTypeName(TrptBarcodeType(t)));
    if (!BarcodeView) return;
    CodeE->SetText(BarcodeView->GetExpression());
    TypeCB->SetItemIndex(Integer(BarcodeView->GetBarType()));
    CalcCheckSumCB->SetChecked(BarcodeView->GetCalcCheckSum());
    ViewTextCB->SetChecked(BarcodeView->GetShowText());
    ZoomE->SetText(FloatToStr(BarcodeView->GetZoom()));
    // An angle other than 90, 180 or 270 is shown as 0, and OK then stores 0 in its place.
    switch (BarcodeView->GetRotation()) {
    case 90: Rotation90RB->SetChecked(true); break;
    case 180: Rotation180RB->SetChecked(true); break;
    case 270: Rotation270RB->SetChecked(true); break;
    default: Rotation0RB->SetChecked(true); break;
    }
    ExamplePB->Invalidate();
}

// OK is accepted only with a code the object can print and a zoom ReadBarcodeZoom takes,
// so the owner learns of a code the report cannot calculate here, not when the program
// prints, and the object is never left half written by a failure while applying the
// dialog.
void TrptBarcodeEditorForm::FormCloseQuery(TObject*, bool& CanClose)
{
    // Any other way of closing needs no valid input, as FormHide then writes nothing.
    if (GetModalResult() != mrOk) return;
    if (const String refusal = CodeRefusal(BarcodeView, CodeE->GetText()); !refusal.empty()) {
        CanClose = false;
        MessageDlg(refusal, mtError, {mbOK}, 0);
        CodeE->SetFocus();
        return;
    }
    try {
        // Called for its exception; the number itself is read again in FormHide.
        ReadBarcodeZoom(ZoomE->GetText(), ZoomLbl->GetCaption());
    } catch (const ErptTypedNumber& e) {
        CanClose = false;
        MessageDlg(e.Message(), mtError, {mbOK}, 0);
        ZoomE->SetFocus();
    }
}

// Runs after FormCloseQuery has let the dialog close, so the zoom text has already been accepted.
// The setters only store their values; the object takes its new size at its next draw.
void TrptBarcodeEditorForm::FormHide(TObject*)
{
    if (GetModalResult() != mrOk || !BarcodeView) return;
    Extended zoom = 1;
    ParseBarcodeZoom(ZoomE->GetText(), zoom);
    BarcodeView->SetExpression(CodeE->GetText());
    // With no type selected the index is -1, which becomes the first type.
    BarcodeView->SetBarType(TrptBarcodeType(std::max<Integer>(TypeCB->GetItemIndex(), 0)));
    BarcodeView->SetCalcCheckSum(CalcCheckSumCB->GetChecked());
    BarcodeView->SetShowText(ViewTextCB->GetChecked());
    BarcodeView->SetZoom(zoom);
    BarcodeView->SetRotation(CheckedRotation());
}

// Works only when the form's owner is the designer. An empty result from the expression editor
// leaves the typed code as it is.
void TrptBarcodeEditorForm::CodeExprClick(TObject*)
{
    auto* designer = dynamic_cast<TrptCustomDesigner*>(GetOwner());
    if (!designer) return;
    const String expression = designer->EditExpression(CodeE->GetText());
    if (!expression.empty()) CodeE->SetText(expression);
}

// Shared by the type, the check boxes and the rotation buttons. It stores nothing, because
// ExamplePaint reads the controls anew each time.
void TrptBarcodeEditorForm::ExampleChanged(TObject*)
{
    ExamplePB->Invalidate();
}

Integer TrptBarcodeEditorForm::CheckedRotation() const
{
    if (Rotation90RB->GetChecked()) return 90;
    if (Rotation180RB->GetChecked()) return 180;
    if (Rotation270RB->GetChecked()) return 270;
    return 0;
}

// Draws with a temporary engine, so choices not yet confirmed never reach the object. The typed
// code and the zoom have no part in the example.
void TrptBarcodeEditorForm::ExamplePaint(TObject*)
{
    TCanvas* canvas = ExamplePB->GetCanvas();
    const TRect area(0, 0, ExamplePB->GetWidth(), ExamplePB->GetHeight());
    canvas->GetBrush()->SetColor(clWhite);
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->FillRect(area);
    TrptBarcode example(nullptr);
    example.SetTyp(TrptBarcodeType(std::max<Integer>(TypeCB->GetItemIndex(), 0)));
    example.SetText(kExampleText);
    example.SetAngle(CheckedRotation());
    example.SetChecksum(CalcCheckSumCB->GetChecked());
    try {
        // With the paint box 253 wide the symbol gets 40 to 213 across and 20 to 200 down; the
        // error text uses the same rectangle.
        example.DrawBarcode(canvas, TRect(40, 20, area.Right - 40, 200), ViewTextCB->GetChecked());
    } catch (const Exception& e) {
        // A type the sample text does not suit shows why instead of a symbol.
        canvas->GetFont()->SetColor(clRed);
        TRect text(40, 20, area.Right - 40, 200);
        canvas->TextRect(text, 40, 20, e.Message());
    }
}

bool TrptBarcodeEditor::Edit()
{
    auto* view = dynamic_cast<TrptBarCodeView*>(GetComponent());
    if (!view) return false;
    // The designer is passed as owner because CodeExprClick looks for it there. BarcodeView has to
    // be set before ShowModal, since FormShow reads it.
    std::unique_ptr<TrptBarcodeEditorForm> form(new TrptBarcodeEditorForm(GetDesigner()));
    form->BarcodeView = view;
    return form->ShowModal() == mrOk;
}

void TrptBarcodeEditor::GetMenuItems()
{
    // The check marks show the state of this one object, while Execute applies the new state to
    // the whole modifiable selection.
    if (auto* view = dynamic_cast<TrptBarCodeView*>(GetComponent())) {
        AddMenuItem(GetResources()->Get("bcCalcChecksum"), CalcCheckSumTag, view->GetCalcCheckSum());
        AddMenuItem(GetResources()->Get("bcShowText"), ShowTextTag, view->GetShowText());
    }
    TrptViewEditor::GetMenuItems();
}

bool TrptBarcodeEditor::Execute(Integer Tag, bool Checked)
{
    // The base class sees every tag, including the two barcode tags, and its result stands for the
    // tags not handled here.
    const bool viewResult = TrptViewEditor::Execute(Tag, Checked);
    if (Tag != CalcCheckSumTag && Tag != ShowTextTag) return viewResult;
    bool changed = false;
    for (TrptView* view : ModifiableSelection()) {
        auto* barcode = dynamic_cast<TrptBarCodeView*>(view);
        // A mixed selection is allowed: views that are no barcodes are passed over.
        if (!barcode) continue;
        if (Tag == CalcCheckSumTag) barcode->SetCalcCheckSum(Checked);
        else barcode->SetShowText(Checked);
        // Set for each barcode reached, even if it already had this value.
        changed = true;
    }
    return changed || viewResult;
}

// A text out of range throws before SetFloatValue is reached, so the object keeps its zoom.
void TrptBarcodeZoomProperty::SetValue(const String& Text) { SetFloatValue(ReadBarcodeZoom(Text, GetName())); }

void RegisterBarcodeEditor()
{
    // char8_t is a type of its own, hence the cast; the UTF-8 bytes are passed on as they are.
    GetResources()->AddXML(String(reinterpret_cast<const char*>(kEditorResources)));
    GetComponentEditorRegistry()->RegisterEditor<TrptBarcodeEditor>(TrptBarCodeView::StaticClass());
    // Class and property name together confine this editor to the barcode object's Zoom.
    GetPropertyEditorRegistry()->RegisterEditor(nullptr, TrptBarCodeView::StaticClass(),
                                                TrptBarcodeZoomProperty::StaticClass(), "Zoom");
}
