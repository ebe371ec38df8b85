// The report engine's own barcode as a report object: TrptBarCodeView owns one barcode
// engine (TrptBarcode), takes its text from a dataset field, an expression or its own
// Text, and sizes itself to the barcode along its bars' direction (keeping its place by
// HAlign). A text the type cannot carry prints the engine's message in red instead, and
// the report goes on.
#pragma once

#include "barcode/rptBarcod.h"
#include "report/rptMemoView.h"
#include "script/Script.h"

class TrptBarCodeView : public TrptView {
    TALO_CLASS(TrptBarCodeView, TrptView)
public:
    explicit TrptBarCodeView(TComponent* AOwner);
    ~TrptBarCodeView() override;

    TrptBarcode* GetBarcode() const { return barcode_; }
    TrptBarcodeType GetBarType() const { return barType_; }
    void SetBarType(TrptBarcodeType Value) { barType_ = Value; }
    bool GetCalcCheckSum() const { return calcCheckSum_; }
    void SetCalcCheckSum(bool Value) { calcCheckSum_ = Value; }
    const String& GetExpression() const { return expression_; }
    void SetExpression(const String& Value) { expression_ = Value; }
    TrptHAlign GetHAlign() const { return hAlign_; }
    void SetHAlign(TrptHAlign Value) { hAlign_ = Value; }
    Integer GetRotation() const { return rotation_; }
    void SetRotation(Integer Value) { rotation_ = Value; }
    bool GetShowText() const { return showText_; }
    void SetShowText(bool Value) { showText_ = Value; }
    const String& GetText() const { return text_; }
    void SetText(const String& Value) { text_ = Value; }
    Extended GetWideBarRatio() const { return wideBarRatio_; }
    void SetWideBarRatio(Extended Value) { wideBarRatio_ = Value; }
    Extended GetZoom() const { return zoom_; }
    void SetZoom(Extended Value) { zoom_ = Value; }

    // Sizes the object to the barcode (Width, or Height when the bars lie horizontally),
    // then draws the background, the barcode or the error text, and the frame.
    void Draw(TCanvas* Canvas, Extended ScaleX, Extended ScaleY, Extended OffsetX, Extended OffsetY) override;
    // Text from the bound field, else from Expression when set, else unchanged.
    void GetData() override;
    // The object's rectangle widened by the human-readable text that sticks out beside
    // the bars (sizes the object first).
    TrptFloatRect GetAbsBounds() override;
    // "obBarC" of the report's string table.
    String TypeCaption() override;
    // The message that replaced the barcode at the last draw (empty: none).
    const String& GetErrorText() const { return errorText_; }

private:
    // Hands the engine the settings and sizes the object; the engine's message when the
    // text cannot be encoded.
    void SizeToBarcode();

    TrptBarcode* barcode_;
    TrptBarcodeType barType_ = bcCode39;
    bool calcCheckSum_ = false;
    String expression_;
    TrptHAlign hAlign_ = haLeft;
    Integer rotation_ = 0;
    bool showText_ = true;
    String text_ = "12345678";
    Extended wideBarRatio_ = 2.0;
    Extended zoom_ = 1.0;
    String errorText_;
};

// A component without behaviour of its own: placed on a form, it names the report
// barcode object's library so that a program that only streams forms still links it in.
class TrptBarCodeObject : public TComponent {
    TALO_CLASS(TrptBarCodeObject, TComponent)
public:
    explicit TrptBarCodeObject(TComponent* AOwner) : TComponent(AOwner) {}
};

// Lets report scripts use the object and its barcode types.
class TrptBarcodeScriptModule : public TscRTTIModule {
    TALO_CLASS(TrptBarcodeScriptModule, TscRTTIModule)
public:
    explicit TrptBarcodeScriptModule(TscScript* script);
};

// Publishes the object's members (start-up of the library).
void PublishBarcodeView();
// The object in the report object registry, its caption in the report's string table and
// its script module, and the linking component by name; the reverse at shut-down.
void RegisterBarcodeView();
void UnregisterBarcodeView();
