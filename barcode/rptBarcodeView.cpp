/*
 * Implements a report object that prints a barcode and fits its own size to it. GetData chooses
 * the text, and Draw calls SizeToBarcode, which passes the stored settings to the engine, before
 * it paints the symbol or the error. The setters only store, so size and error text are current
 * only after a draw; GetAbsBounds therefore makes one on a scratch bitmap. The rest publishes the
 * properties and registers the object with the report and its scripts.
 */
#include "barcode/rptBarcodeView.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Strings.h"
#include "platform/core/Variant.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Gdi.h"
#include "platform/rtti/TypInfo.h"
#include "report/rptDataSet.h"
#include "report/rptRegistry.h"
#include "report/rptResources.h"
#include "report/rptReport.h"
#include "report/rptUtils.h"

#include <cmath>

namespace {

// The object's caption in the string table (code page 936, stored as UTF-8).
const char8_t kCaptionResource[] = u8R"RES(<?xml version="1.0" encoding="utf-8"?>
<Resources CodePage="936">
  <StrRes Name="obBarC" Text="条形码对象"/>
</Resources>
)RES";

// The text an engine is given when its own cannot be encoded, so that it still sizes.
const char* const kSampleText = "12345678";

// Rounds halves away from zero: 12.5 gives 13 and -12.5 gives -13.
Integer R(Extended Value)
{
    return Integer(std::lround(Value));
}

} // namespace

// The engine has no owner, so the destructor has to delete it.
TrptBarCodeView::TrptBarCodeView(TComponent* AOwner) : TrptView(AOwner), barcode_(new TrptBarcode(nullptr))
{
}

TrptBarCodeView::~TrptBarCodeView()
{
    delete barcode_;
}

void TrptBarCodeView::SizeToBarcode()
{
    barcode_->SetAngle(rotation_);
    barcode_->SetChecksum(calcCheckSum_);
    barcode_->SetTyp(barType_);
    barcode_->SetRatio(wideBarRatio_);
    // The engine gets white in place of the transparent colour.
    barcode_->SetColor(GetColor() == clTransparent ? clWhite : TColor(GetColor()));
    barcode_->SetText(text_);
    // Cleared on each pass, so that an earlier failure does not hide a text that now encodes.
    errorText_.clear();
    // Read before SetWidth below, because the alignment needs the old width.
    const Extended oldWidth = GetWidth();
    // Zero, negative and tiny zooms would leave no visible size; the stored zoom itself becomes 1.
    if (zoom_ < 0.0001)
        zoom_ = 1;
    Integer barcodeWidth = 0;
    try {
        barcodeWidth = barcode_->GetWidth();
    } catch (const Exception& e) {
        errorText_ = e.Message();
        // Only the engine gets the sample; text_ keeps the object's own text, which is tried again
        // at the next draw.
        barcode_->SetText(kSampleText);
        return;   // the object keeps its size for the message
    }
    if (rotation_ != 0 && rotation_ != 180) {
        SetHeight(barcodeWidth * zoom_);
        return;   // the width did not change: nothing to keep in place
    }
    SetWidth(barcodeWidth * zoom_);
    // Old width less new, so positive when the object shrinks. From 200 to 150 it is 50: right
    // alignment moves Left by 50 and keeps the right edge, centring moves it by 25.
    const Extended grown = oldWidth - GetWidth();
    if (hAlign_ == haRight)
        SetLeft(GetLeft() + grown);
    else if (hAlign_ == haCenter)
        SetLeft(GetLeft() + grown / 2);
}

void TrptBarCodeView::Draw(TCanvas* Canvas, Extended ScaleX, Extended ScaleY, Extended OffsetX, Extended OffsetY)
{
    // Sizing comes before BeginDraw so that the drawing works with the new bounds, and it decides
    // whether errorText_ is set.
    SizeToBarcode();
    BeginDraw(Canvas, ScaleX, ScaleY, OffsetX, OffsetY);
    DrawBackground();
    if (!errorText_.empty()) {
        TFont* font = Canvas->GetFont();
        font->SetName("Arial");
        // The message scales with the output: 8 points become 12 at a ScaleY of 1.5.
        font->SetSize(R(8 * ScaleY));
        font->SetStyle({});
        font->SetColor(clRed);
        Canvas->GetBrush()->SetStyle(bsClear);
        RECT r{DeviceRect.Left + 2, DeviceRect.Top + 2, DeviceRect.Right, DeviceRect.Bottom};
        DrawText(Canvas->GetHandle(), errorText_.c_str(), Integer(errorText_.size()), &r, DT_WORDBREAK);
    } else {
        barcode_->DrawBarcode(Canvas, DeviceRect, showText_);
    }
    DrawFrame();
}

void TrptBarCodeView::GetData()
{
    TrptView::GetData();
    // A bound field wins over the expression. Without a report the expression is not calculated
    // and the previous text stays.
    if (IsDataField()) {
        text_ = VarToStr(GetDataSet()->GetValue(GetDataField()));
    } else if (!expression_.empty()) {
        if (TrptReport* report = GetReport())
            text_ = VarToStr(report->Calc(expression_));
    }
}

String TrptBarCodeView::TypeCaption()
{
    return GetResources()->Get("obBarC");
}

TrptFloatRect TrptBarCodeView::GetAbsBounds()
{
    TBitmap scratch;
    scratch.SetSize(1, 1);
    // Drawn only for its effect: it updates the object's size, and its Left when aligned right or
    // centred, before the bounds are read.
    Draw(scratch.GetCanvas(), 1, 1, 0, 0);
    TrptFloatRect r = TrptView::GetAbsBounds();

    Extended overhang = 0;
    if (rotation_ == 0 || rotation_ == 180) {
        TFont* font = scratch.GetCanvas()->GetFont();
        font->SetName("Arial");
        font->SetSize(9);
        font->SetStyle({});
        const Extended textWidth = scratch.GetCanvas()->TextWidth(barcode_->GetText());
        // Half of what the text exceeds the bars by goes on each side, plus 2: a text of 90 over a
        // width of 60 gives 17.
        if (GetWidth() < textWidth)
            overhang = R((textWidth - GetWidth()) / 2) + 2;
    }
    // The digits before and after the bars of EAN-13 and UPC stand outside the symbol.
    const Extended leading = barType_ == bcCodeEAN13 || barType_ == bcCodeUPC_A ? 8 : overhang;
    const Extended trailing =
        barType_ == bcCodeUPC_A || barType_ == bcCodeUPC_E0 || barType_ == bcCodeUPC_E1 ? 8 : overhang;
    // Leading is the side where the text begins, and it turns with the symbol: left at 0, bottom
    // at 90, right at 180, top at 270 degrees.
    switch (rotation_) {
    case 90:
        r.Bottom += leading;
        r.Top -= trailing;
        break;
    case 180:
        r.Left -= trailing;
        r.Right += leading;
        break;
    case 270:
        r.Bottom += trailing;
        r.Top -= leading;
        break;
    default:
        r.Left -= leading;
        r.Right += trailing;
        break;
    }
    return r;
}

TrptBarcodeScriptModule::TrptBarcodeScriptModule(TscScript* script) : TscRTTIModule(script)
{
    // The names are joined as "a, b, c" from the type information, so a new barcode type reaches
    // scripts without a change here.
    String names;
    for (const String& name : TaloEnumInfo(TrptBarcodeType{})->EnumNames)
        names += (names.empty() ? "" : ", ") + name;
    script->AddEnum("TrptBarcodeType", names);
    script->AddClass(TrptBarCodeView::StaticClass(), "TrptView");
}

void PublishBarcodeView()
{
    using V = TrptBarCodeView;
    // The defaults given here equal the member initialisers in the class; change both together.
    plat::Published<V>()
        .Property("BarType", &V::GetBarType, &V::SetBarType).Default(bcCode39)
        .Property("CalcCheckSum", &V::GetCalcCheckSum, &V::SetCalcCheckSum).Default(false)
        .Property("Expression", &V::GetExpression, &V::SetExpression)
        .Property("HAlign", &V::GetHAlign, &V::SetHAlign).Default(haLeft)
        .Property("Rotation", &V::GetRotation, &V::SetRotation).Default(0)
        .Property("ShowText", &V::GetShowText, &V::SetShowText).Default(true)
        .Property("TagStr", &V::GetTagStr, &V::SetTagStr)
        .Property("Text", &V::GetText, &V::SetText)
        .Property("URL", &V::GetURL, &V::SetURL)
        .Property("WideBarRatio", &V::GetWideBarRatio, &V::SetWideBarRatio)
        .Property("Zoom", &V::GetZoom, &V::SetZoom);
}

void RegisterBarcodeView()
{
    // TypeCaption looks up this entry.
    GetResources()->AddXML(String(reinterpret_cast<const char*>(kCaptionResource)));
    GetObjectRegistry()->RegisterObjectEx(TrptBarCodeView::StaticClass(), nullptr, String(), String(), 0, 23, 0);
    RegisterRTTIModuleClass(TrptBarcodeScriptModule::StaticClass());
    RegisterClass(TrptBarCodeObject::StaticClass());
}

void UnregisterBarcodeView()
{
    UnregisterRTTIModuleClass(TrptBarcodeScriptModule::StaticClass());
    GetObjectRegistry()->UnregisterObject(TrptBarCodeView::StaticClass());
    UnRegisterClass(TrptBarCodeView::StaticClass());
    UnRegisterClass(TrptBarCodeObject::StaticClass());
}
