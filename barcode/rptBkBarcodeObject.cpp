/*
 * Wraps a barcode control in a report view: settings, text and painting are forwarded to the
 * control, while the view supplies position, data binding and frame. For output, GetData refreshes
 * the text from a field or an expression, and Draw then paints it into the device rectangle. While
 * a report file is read, the setters for labels and transparency note what arrived, and Loaded
 * settles the labels from those notes. The published property table drives both the reading and
 * the writing of files. Registration and its reverse share one palette picture, which has to
 * outlive the registry entry.
 */
#include "barcode/rptBkBarcodeObject.h"

#include "barcode/EanKod.h"
#include "platform/core/Variant.h"
#include "platform/gfx/Bitmap.h"
#include "platform/rtti/TypInfo.h"
#include "report/rptDataSet.h"
#include "report/rptFrame.h"
#include "report/rptRegistry.h"
#include "report/rptReport.h"

#include <memory>

namespace {

// The palette picture, kept while the object is registered.
std::unique_ptr<TBitmap> gPaletteBitmap;

} // namespace

// Passing this as the owner ties the control's lifetime to the view, so nothing here deletes it.
// It exists from construction on, which is why the accessors use barcode_ without a null check.
TrptBkBarcodeObject::TrptBkBarcodeObject(TComponent* AOwner)
    : TrptView(AOwner), barcode_(new TEan(this))
{
}

TrptBkBarcodeObject::~TrptBkBarcodeObject() = default;   // the control is owned

const String& TrptBkBarcodeObject::GetBarCode() const
{
    return barcode_->GetBarCode();
}

// GetData also comes through here, so bound and computed texts get the same completion as typed
// ones: for EAN-13, "2000123012341" is stored as "2000123012346".
void TrptBkBarcodeObject::SetBarCode(const String& Value)
{
    barcode_->SetBarCode(Value);
}

bool TrptBkBarcodeObject::GetShowLabels() const
{
    return barcode_->GetShowLabels();
}

void TrptBkBarcodeObject::SetShowLabels(bool Value)
{
    // Only values coming from a file are noted; a value set by the program must not make Loaded
    // change the labels.
    if (IsReading()) {
        readShowLabels_ = true;
        readShowLabelsValue_ = Value;
    }
    barcode_->SetShowLabels(Value);
}

bool TrptBkBarcodeObject::GetTransparent() const
{
    return barcode_->GetTransparent();
}

void TrptBkBarcodeObject::SetTransparent(bool Value)
{
    // Presence is enough here, because Loaded can ask the control for the value itself.
    if (IsReading())
        readTransparent_ = true;
    barcode_->SetTransparent(Value);
}

// Two fonts exist: the flag raised by SetParentFont sends the band's font to the view, and any
// other assignment reaches the control's font, which the symbol uses.
void TrptBkBarcodeObject::SetFont(TFont* Value)
{
    if (takingParentFont_)
        TrptView::SetFont(Value);
    else
        barcode_->SetFont(Value);
}

void TrptBkBarcodeObject::SetParentFont(bool Value)
{
    // The flag must be up before the base call, since SetFont is reached from inside it; lowered
    // afterwards, so that later direct assignments reach the control again.
    takingParentFont_ = true;
    TrptView::SetParentFont(Value);
    takingParentFont_ = false;
}

// Settles the labels once all properties are in, so the order of the two in the file does not
// matter. Transparent="True" alone gives labels on, and "False" alone gives labels off. If both
// are "False", the labels are switched on. If they differ, ShowLabels stays as read, and without
// Transparent nothing is changed.
void TrptBkBarcodeObject::Loaded()
{
    TrptView::Loaded();
    if (readTransparent_) {
        const bool transparent = barcode_->GetTransparent();
        if (!readShowLabels_)
            barcode_->SetShowLabels(transparent);   // written only where it differs
        else if (readShowLabelsValue_ == transparent)
            barcode_->SetShowLabels(true);          // the earlier format's pair
    }
    // Cleared so that a second read into the same object starts without the notes of the first.
    readTransparent_ = false;
    readShowLabels_ = false;
}

void TrptBkBarcodeObject::Draw(TCanvas* Canvas, Extended ScaleX, Extended ScaleY, Extended OffsetX,
                               Extended OffsetY)
{
    // Must come first, as it prepares DeviceRect for this scale and offset. At a scale of 6.25, a
    // left edge of 20 and a width of 200 become 125 and 1250 device pixels.
    BeginDraw(Canvas, ScaleX, ScaleY, OffsetX, OffsetY);
    PaintBarcode(Canvas, DeviceRect, barcode_);
    // Last, because the symbol's background fills the whole rectangle and would cover the frame
    // lines.
    DrawFrame();
}

void TrptBkBarcodeObject::GetData()
{
    TrptView::GetData();
    // A dataset without a field does not count as bound, so the expression still gets its turn.
    // With neither, the present text stays.
    if (IsDataField()) {
        SetBarCode(VarToStr(GetDataSet()->GetValue(GetDataField())));
    } else if (!expression_.empty()) {
        // Without a report there is nothing to evaluate the expression, and the text is left
        // alone.
        if (TrptReport* report = GetReport())
            SetBarCode(VarToStr(report->Calc(expression_)));
    }
}

String TrptBkBarcodeObject::TypeCaption()
{
    // The library publishes no web address, so the description has two lines.
    return "Barcode control (EAN, UPC and other one-dimensional codes)\r"
           "Supports PDF417";
}

// Order matters in this table: TypBarcode stands before BarCode, because setting the type replaces
// the text by that type's example, and a stored text must be read after it. Transparent,
// ShowLabels and Font are written through the view's own setters, not straight to the control, so
// that the notes for Loaded and the font routing work.
void PublishBarcodeReportObject()
{
    using O = TrptBkBarcodeObject;
    const PTypeInfo color = plat::ColorTypeInfo();
    // Captures nothing, so the accessors below can hold copies of it after this function has
    // returned.
    auto ean = [](O* o) { return o->GetBarcode(); };
    plat::Published<O>()
        // The symbol draws no background of the view's (its colour is BackgroundColor), and
        // the view's cursor, tag text and link mean nothing for it.
        .Withdraw("BrushStyle", "Color", "Cursor", "TagStr", "URL")
        .Property("DataField", &O::GetDataField, &O::SetDataField)
        .Property("DataSet", &O::GetDataSet, &O::SetDataSet).Stored(false)
        .Property("Expression", &O::GetExpression, &O::SetExpression)
        .Property("DataSetName", &O::GetDataSetName, &O::SetDataSetName)
        .Property("Frame", &O::GetFrame, &O::SetFrame)
        .Property("BackgroundColor", [=](O* o) { return ean(o)->GetBackgroundColor(); },
                  [=](O* o, TColor v) { ean(o)->SetBackgroundColor(v); }).OfType(color)
        .Property("Transparent", &O::GetTransparent, &O::SetTransparent)
        // Left out where it equals Transparent: files never carry the earlier format's pair.
        .Property("ShowLabels", &O::GetShowLabels, &O::SetShowLabels)
        .Stored([](O* o) { return o->GetShowLabels() != o->GetTransparent(); })
        .Property("StartStopLines", [=](O* o) { return ean(o)->GetStartStopLines(); },
                  [=](O* o, Boolean v) { ean(o)->SetStartStopLines(v); })
        .Property("TypBarcode", [=](O* o) { return ean(o)->GetTypBarCode(); },
                  [=](O* o, TTypBarCode v) { ean(o)->SetTypBarCode(v); })
        .Property("LinesColor", [=](O* o) { return ean(o)->GetLinesColor(); },
                  [=](O* o, TColor v) { ean(o)->SetLinesColor(v); }).OfType(color)
        .Property("Ean13AddUp", [=](O* o) { return ean(o)->GetEan13AddUp(); },
                  [=](O* o, Boolean v) { ean(o)->SetEan13AddUp(v); })
        .Property("FontAutoSize", [=](O* o) { return ean(o)->GetFontAutoSize(); },
                  [=](O* o, Boolean v) { ean(o)->SetFontAutoSize(v); })
        .Property("Font", [=](O* o) { return ean(o)->GetFont(); }, [](O* o, TFont* v) { o->SetFont(v); })
        // The result of the last paint: read-only, never written into a report file.
        .Property("LastPaintError", [=](O* o) { return ean(o)->GetLastPaintError(); }).Stored(false)
        .Property("BarCode", &O::GetBarCode, &O::SetBarCode)
        .Property("LabelMask", [=](O* o) { return ean(o)->GetLabelMask(); },
                  [=](O* o, const String& v) { ean(o)->SetLabelMask(v); })
        .Property("Angle", [=](O* o) { return ean(o)->GetAngle(); }, [=](O* o, Integer v) { ean(o)->SetAngle(v); })
        .Default(0)
        .Property("AutoSize", [=](O* o) { return ean(o)->GetAutoSize(); }, [=](O* o, bool v) { ean(o)->SetAutoSize(v); })
        .Default(true)
        .Property("DisableEditor", [=](O* o) { return ean(o)->GetDisableEditor(); },
                  [=](O* o, Boolean v) { ean(o)->SetDisableEditor(v); })
        .Default(false)
        // The control's own objects, edited in place; written they copy into them, so that
        // a form file (which leaves read-only properties out) carries them too.
        .Property("Caption", [=](O* o) { return ean(o)->GetCaption(); },
                  [=](O* o, TBarcodeCaption* v) { ean(o)->SetCaption(v); })
        .Property("CaptionBottom", [=](O* o) { return ean(o)->GetCaptionBottom(); },
                  [=](O* o, TBarcodeCaption* v) { ean(o)->SetCaptionBottom(v); })
        .Property("HorzLines", [=](O* o) { return ean(o)->GetHorzLines(); },
                  [=](O* o, TBarCodeHorzLines* v) { ean(o)->SetHorzLines(v); })
        .Property("AutoCheckDigit", [=](O* o) { return ean(o)->GetAutoCheckDigit(); },
                  [=](O* o, Boolean v) { ean(o)->SetAutoCheckDigit(v); })
        .Property("QuietZone", [=](O* o) { return ean(o)->GetQuietZone(); },
                  [=](O* o, TQuietZone* v) { ean(o)->SetQuietZone(v); })
        .Property("PDF417", [=](O* o) { return ean(o)->GetPDF417(); }, [=](O* o, TbkPDF417* v) { ean(o)->SetPDF417(v); })
        // The control's events, fired with the control as Sender.
        .Event("OnPaint", [=](O* o) -> TBarCodePaintEvent& { return ean(o)->OnPaint; })
        .Event("OnChangeTypCode", [=](O* o) -> TNotifyEvent& { return ean(o)->OnChangeTypCode; })
        .Event("OnChangeBarCode", [=](O* o) -> TNotifyEvent& { return ean(o)->OnChangeBarCode; });
}

void RegisterBarcodeReportObject()
{
    using O = TrptBkBarcodeObject;
    // Replacing the picture frees the previous one, so an earlier registration has to be undone
    // before this runs again.
    gPaletteBitmap = std::make_unique<TBitmap>();
    gPaletteBitmap->LoadFromResourceName("TRPTBKBARCODEOBJECT");
    TrptObjectCollection* registry = GetObjectRegistry();
    // Has to precede the "Other" entry: the first registration of the class is the one kept, and
    // only this one brings the picture. The registry gets a plain pointer; ownership stays here.
    registry->RegisterObject(O::StaticClass(), gPaletteBitmap.get());
    // The entry of the "Other" category: the class is registered already with the same
    // flags, so the registry keeps the palette button above.
    registry->RegisterObjectEx(O::StaticClass(), nullptr, String(), "Other", 0, 23, 0);
}

void UnregisterBarcodeReportObject()
{
    // The entry goes before the picture is freed below, so the registry is never left pointing at
    // a destroyed bitmap.
    GetObjectRegistry()->UnregisterObject(TrptBkBarcodeObject::StaticClass());
    UnRegisterClass(TrptBkBarcodeObject::StaticClass());
    gPaletteBitmap.reset();
}
