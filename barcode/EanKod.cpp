/*
 * Keeps the state of the barcode control and its property objects and publishes both to the
 * framework's property system. Writers of drawing settings compare, store and invalidate, so a
 * change reaches the screen through Paint, which hands the client rectangle to PaintBarcode. The
 * property objects report their changes to the control through an owner pointer or, for the bearer
 * lines, through an OnChange handler set in the constructor. Changing the type replaces the text
 * by that type's example, so a caller with a text of its own sets the type first. Only PDF417
 * gives the control a minimum width.
 */
#include "barcode/EanKod.h"

#include "barcode/EANSetupFmt.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Strings.h"
#include "platform/stdctrls/Menus.h"
#include "platform/ui/Dialogs.h"

namespace {

// A barcode control does not belong on a legacy report: such an owner gets the message
// and the construction ends silently.
TComponent* RefuseLegacyReport(TComponent* AOwner)
{
    // This runs inside the base class initializer, so a refusal leaves before any member of the
    // control has been built. A null owner passes, and only the components directly held by the
    // owner are looked at.
    if (AOwner)
        for (Integer i = 0; i < AOwner->GetComponentCount(); ++i)
            if (SameText(AOwner->GetComponent(i)->ClassName(), "TLegacyRep")) {
                ShowMessage("Please, not place non legacy report components on the legacy report.");
                Abort();
            }
    return AOwner;
}

}  // namespace

// ---- TBarcodeCaption ----

TBarcodeCaption::TBarcodeCaption(TPersistent* Owner)
    : FOwner(dynamic_cast<TCustomEAN*>(Owner)), FFont(std::make_unique<TFont>())
{
    // The font gets its defaults before OnChange is hooked up, so they cause no repaint of an
    // owner that is still under construction. FOwner is null when the owner is not a barcode
    // control, and the caption then works without repainting anything.
    FFont->SetName("Arial");
    FFont->SetSize(10);
    FFont->OnChange = TNotifyEvent(this, &TBarcodeCaption::FontChanged);
}

TBarcodeCaption::~TBarcodeCaption() = default;

void TBarcodeCaption::Changed()
{
    if (FOwner) FOwner->Invalidate();
}

// Adapts the font's event to Changed, so editing the font in place repaints the control just as
// replacing it through SetFont does.
void TBarcodeCaption::FontChanged(TObject*) { Changed(); }

void TBarcodeCaption::Assign(TPersistent* Source)
{
    auto* src = dynamic_cast<TBarcodeCaption*>(Source);
    if (!src) return;
    // The fields are written directly, so copying AutoCaption does not rebuild the text: the
    // source's text and visibility arrive as they are. FOwner is left alone, so the caption goes
    // on repainting its own control.
    FVisible = src->FVisible;
    FText = src->FText;
    FAutoSize = src->FAutoSize;
    FAutoCaption = src->FAutoCaption;
    FAlignment = src->FAlignment;
    FFont->Assign(src->FFont.get());
    Changed();
}

void TBarcodeCaption::SetVisible(Boolean Value)
{
    if (FVisible == Value) return;
    FVisible = Value;
    Changed();
}

void TBarcodeCaption::SetText(const String& Value)
{
    if (FText == Value) return;
    FText = Value;
    Changed();
}

void TBarcodeCaption::SetAutoSize(Boolean Value)
{
    if (FAutoSize == Value) return;
    FAutoSize = Value;
    Changed();
}

void TBarcodeCaption::SetAlignment(TAlignment Value)
{
    if (FAlignment == Value) return;
    FAlignment = Value;
    Changed();
}

void TBarcodeCaption::SetAutoCaption(Boolean Value)
{
    if (FAutoCaption == Value) return;
    FAutoCaption = Value;
    // UpdateAutoCaption does the repainting. When the flag has just been switched off it returns
    // at once, so the last automatic text stays in place as an ordinary caption.
    UpdateAutoCaption();
}

void TBarcodeCaption::UpdateAutoCaption()
{
    // Called by SetBarCode after the new text is stored, since the caption is built from the
    // control's current type and text.
    if (!FAutoCaption || !FOwner) return;
    const char* prefix = nullptr;
    switch (FOwner->GetTypBarCode()) {
    case bcISBN: prefix = "ISBN "; break;
    case bcISSN: prefix = "ISSN "; break;
    case bcISMN: prefix = "ISMN "; break;
    default: break;
    }
    // The cut at 13 characters drops an add-on: for bcISSN, "9771210107001 05" gives "ISSN
    // 9771210107001". For other types the text stays as it was, but the visibility below is still
    // set from it.
    if (prefix) FText = prefix + FOwner->GetBarCode().substr(0, 13);
    FVisible = !FText.empty();
    FOwner->Invalidate();
}

// ---- TBarCodeHorzLines ----

void TBarCodeHorzLines::Assign(TPersistent* Source)
{
    // A plain TPen as source copies the pen alone and leaves the line count unchanged; only
    // another TBarCodeHorzLines brings its count along.
    TPen::Assign(Source);
    if (auto* src = dynamic_cast<TBarCodeHorzLines*>(Source)) SetLinesCount(src->FLinesCount);
}

void TBarCodeHorzLines::SetLinesCount(Integer Value)
{
    if (FLinesCount == Value) return;
    FLinesCount = Value;
    // The inherited pen notification raises OnChange, which the control's constructor ties to
    // Invalidate. This object has no owner pointer of its own.
    Changed();
}

// ---- TQuietZone ----

TQuietZone::TQuietZone(TCustomEAN* Owner) : FOwner(Owner), FPen(std::make_unique<TPen>())
{
    // The handler captures this, which is sound because the pen is owned by the zone and kept
    // private to it apart from GetPen. Edits made directly on the pen therefore repaint the
    // control too.
    FPen->OnChange = TNotifyEvent([this](TObject*) { Changed(); });
}

TQuietZone::~TQuietZone() = default;

void TQuietZone::Changed()
{
    if (FOwner) FOwner->Invalidate();
}

void TQuietZone::Assign(TPersistent* Source)
{
    auto* src = dynamic_cast<TQuietZone*>(Source);
    if (!src) return;
    // Copying goes through the writers, so each value that differs invalidates the control by
    // itself, and equal values cost nothing. The target keeps its own owner.
    FPen->Assign(src->FPen.get());
    SetStyle(src->FStyle);
    SetIndicatorSize(src->FIndicatorSize);
    for (Integer i = 0; i < 4; ++i) SetMargin(i, src->FMargins[i]);
    SetVisible(src->FVisible);
}

void TQuietZone::Clear()
{
    for (Integer& m : FMargins) m = 0;
}

void TQuietZone::SetPen(TPen* Value) { FPen->Assign(Value); }

void TQuietZone::SetStyle(TQuietZoneIndicatorStyle Value)
{
    if (FStyle == Value) return;
    FStyle = Value;
    Changed();
}

void TQuietZone::SetIndicatorSize(Integer Value)
{
    if (FIndicatorSize == Value) return;
    FIndicatorSize = Value;
    Changed();
}

Integer TQuietZone::GetMargin(Integer Index) const
{
    return Index >= 0 && Index < 4 ? FMargins[Index] : 0;
}

void TQuietZone::SetMargin(Integer Index, Integer Value)
{
    // A refused value leaves the old margin standing instead of being clamped: with a margin of 5,
    // writing 120 keeps 5. The index test has to come before FMargins is read.
    if (Index < 0 || Index > 3 || Value < 0 || Value > 100 || FMargins[Index] == Value) return;
    FMargins[Index] = Value;
    Changed();
}

void TQuietZone::SetVisible(Boolean Value)
{
    if (FVisible == Value) return;
    FVisible = Value;
    Changed();
}

// ---- TbkPDF417 ----

template <class T>
void TbkPDF417::Change(T& field, T value)
{
    // The value is stored before the two notifications, so an OnChange handler already reads the
    // new setting. Without an owner only the event is raised.
    if (field == value) return;
    field = value;
    if (FOwner) FOwner->Invalidate();
    if (OnChange) OnChange(this);
}

void TbkPDF417::SetMode(bkPDF417Mode Value) { Change(FMode, Value); }
void TbkPDF417::SetRows(Integer Value) { Change(FRows, Value); }
void TbkPDF417::SetCols(Integer Value) { Change(FCols, Value); }
void TbkPDF417::SetSecurityLevel(bkPDF417ErrorCorrection Value) { Change(FSecurityLevel, Value); }
void TbkPDF417::SetTruncated(Boolean Value) { Change(FTruncated, Value); }
void TbkPDF417::SetPaintIfSmall(Boolean Value) { Change(FPaintIfSmall, Value); }

// ---- TCustomEAN ----

TCustomEAN::TCustomEAN(TComponent* AOwner)
    : TCustomControl(RefuseLegacyReport(AOwner))
    , FPDF417(std::make_unique<TbkPDF417>(this))
    , FCaption(std::make_unique<TBarcodeCaption>(this))
    , FCaptionBottom(std::make_unique<TBarcodeCaption>(this))
    , FHorzLines(std::make_unique<TBarCodeHorzLines>())
    , FQuietZone(std::make_unique<TQuietZone>(this))
{
    // The members are complete by now, including the default text and the encoder, which the width
    // computed below depends on.
    GetFont()->SetName("Arial");
    GetFont()->SetSize(16);
    // The base writer is called by name to bypass this class's SetAutoSize and its widening; the
    // starting width is set explicitly below.
    TCustomControl::SetAutoSize(true);
    SetHeight(80);
    // The width is one pixel per module plus 20, so a 95-module pattern gives 115, unless a PDF417
    // symbol needs more.
    SetWidth(std::max<Integer>(Integer(EncodeBarcode(FBarCode).size()) + 20, MinimalWidth()));
    // The bearer lines know nothing of the control, so this handler is what makes a change of pen
    // or line count visible.
    FHorzLines->OnChange = TNotifyEvent([this](TObject*) { Invalidate(); });
}

TCustomEAN::~TCustomEAN() = default;

template <class T>
void TCustomEAN::Change(T& field, T value)
{
    // The field is taken by reference, so the same helper serves the control's own members and the
    // settings kept in FEncoder. An unchanged value causes no repaint.
    if (field == value) return;
    field = value;
    Invalidate();
}

void TCustomEAN::Assign(TPersistent* Source)
{
    auto* src = dynamic_cast<TCustomEAN*>(Source);
    if (!src) {
        // A source of another class is left to the base class to accept or refuse.
        TCustomControl::Assign(Source);
        return;
    }
    // Direct writes matter here: going through the type's writer would replace the text by the new
    // type's example, and the text's writer would normalize it again and raise OnChangeBarCode.
    // The settings file name and section are not copied either.
    FAutoInc = src->FAutoInc;
    FAutoIncFrom = src->FAutoIncFrom;
    FAutoIncTo = src->FAutoIncTo;
    FBackgroundColor = src->FBackgroundColor;
    FTransparent = src->FTransparent;
    FEncoder.ShowLabels = src->FEncoder.ShowLabels;
    FStartStopLines = src->FStartStopLines;
    FEncoder.TypBarCode = src->FEncoder.TypBarCode;
    FLinesColor = src->FLinesColor;
    FEan13AddUp = src->FEan13AddUp;
    FFontAutoSize = src->FFontAutoSize;
    FSecurity = src->FSecurity;
    // The event handlers are copied as well, so both controls then call the same ones.
    OnPaint = src->OnPaint;
    OnChangeTypCode = src->OnChangeTypCode;
    OnChangeBarCode = src->OnChangeBarCode;
    FBarCode = src->FBarCode;
    FLabelMask = src->FLabelMask;
    FFirstBarCode = src->FFirstBarCode;
    FAngle = src->FAngle;
    FCaption->Assign(src->FCaption.get());
    FCaptionBottom->Assign(src->FCaptionBottom.get());
    // The base writer again, so copying AutoSize does not widen the target.
    TCustomControl::SetAutoSize(src->GetAutoSize());
    FDisableEditor = src->FDisableEditor;
    FHorzLines->Assign(src->FHorzLines.get());
    FQuietZone->Assign(src->FQuietZone.get());
    // One repaint covers all the fields written directly above.
    Invalidate();
}

void TCustomEAN::SetBarCode(const String& Value)
{
    // The raw input is compared with the stored, normalized text. An input that differs but
    // normalizes to the present text therefore still repaints and raises the event.
    if (Value == FBarCode) return;
    // Normalizing depends on the current type, which must already be the right one. The caption
    // follows next, and the event comes last so its handler sees the finished state.
    FBarCode = NormalizeBarCode(GetTypBarCode(), Value);
    FCaption->UpdateAutoCaption();
    Invalidate();
    if (OnChangeBarCode) OnChangeBarCode(this);
}

void TCustomEAN::ChangeTypBarCode(TTypBarCode Value)
{
    if (Value == bcTelepen || Value == bcCodablockF || Value == bcCode16K) {
        ShowMessage("Sorry,not supported now. In next weeks.");
        // The fallback is chosen before the comparison below, so a control that is already bcEan13
        // shows the message and changes nothing else.
        Value = bcEan13;
    }
    if (Value == GetTypBarCode()) return;
    // The type has to be stored before SetBarCode runs, because both the normalizing and the
    // automatic caption read it.
    FEncoder.TypBarCode = Value;
    const TBarCodeInfo info = GetBarcodeTypeInfo(Value, FBarCode);
    // The previous text is lost here. When the example differs from it, OnChangeBarCode fires
    // before OnChangeTypCode.
    SetBarCode(info.Example);
    // A stream holds the caption before the type: what it read stays.
    if (!GetComponentState().Contains(csLoading)) FCaption->FAutoCaption = info.AutoCaption;
    // The control is only ever widened. For types other than PDF417 the minimum is 0, so the width
    // stays.
    const Integer minimal = MinimalWidth();
    if (GetWidth() < minimal) SetWidth(minimal);
    if (OnChangeTypCode) OnChangeTypCode(this);
    Invalidate();
}

void TCustomEAN::ShowSetupDialog(const String& PageName)
{
    // The dialog's own example control opens no dialog of its own.
    if (dynamic_cast<TEANSetupFmt*>(GetParentForm(this))) return;
    ExecuteSetupDialog(this, PageName);
}

void TCustomEAN::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight)
{
    // The base call comes first so an OnResize handler reads the new bounds. The event is raised
    // even when the bounds are the same as before.
    TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    if (OnResize) OnResize(this);
}

void TCustomEAN::SetAutoSize(bool Value)
{
    if (Value == GetAutoSize()) return;
    // The flag is set before the widening, and switching it off returns without touching the
    // width.
    TCustomControl::SetAutoSize(Value);
    if (!Value) return;
    const Integer minimal = MinimalWidth();
    if (GetWidth() < minimal) SetWidth(minimal);
}

void TCustomEAN::DblClick()
{
    // An assigned OnDblClick takes precedence over the built-in editor, and DisableEditor
    // suppresses the editor even when there is no handler.
    if (OnDblClick || FDisableEditor) TCustomControl::DblClick();
    else ShowSetupDialog(String());
}

String TCustomEAN::EncodeBarcode(const String& Text) { return FEncoder.EncodeBarcode(Text); }

String TCustomEAN::GetTypeCharset() const { return FEncoder.GetTypeCharset(); }

String TCustomEAN::GetCharsetDisplay() const { return FEncoder.GetCharsetDisplay(); }

Integer TCustomEAN::MinimalWidth()
{
    // A result of 0 means no minimum: callers widen only when the width is below it, so 0 never
    // triggers a resize.
    if (GetTypBarCode() != bcPDF417) return 0;
    // A text the symbol cannot carry has no width to make room for: its paint tells why.
    // Raising here would leave the type and AutoSize writers half done.
    try {
        return PDF417SymbolWidth(FBarCode, FPDF417->GetCols(), FPDF417->GetRows(), FPDF417->GetTruncated(),
                                 FPDF417->GetMode(), FPDF417->GetSecurityLevel());
    } catch (const EPdf417Error&) {
        // Only the PDF417 error is turned into 0; any other exception passes on to the caller.
        return 0;
    }
}

void TCustomEAN::SetShowLabels(Boolean Value) { Change(FEncoder.ShowLabels, Value); }
void TCustomEAN::SetStartStopLines(Boolean Value) { Change(FStartStopLines, Value); }
void TCustomEAN::SetLinesColor(TColor Value) { Change(FLinesColor, Value); }
void TCustomEAN::SetEan13AddUp(Boolean Value) { Change(FEan13AddUp, Value); }
void TCustomEAN::SetFontAutoSize(Boolean Value) { Change(FFontAutoSize, Value); }
void TCustomEAN::SetSecurity(Boolean Value) { Change(FSecurity, Value); }
void TCustomEAN::SetTransparent(Boolean Value) { Change(FTransparent, Value); }
void TCustomEAN::SetBackgroundColor(TColor Value) { Change(FBackgroundColor, Value); }
void TCustomEAN::SetLabelMask(const String& Value) { Change(FLabelMask, Value); }
// Switching this repaints but does not run NormalizeBarCode, so the stored text keeps its present
// digits.
void TCustomEAN::SetAutoCheckDigit(Boolean Value) { Change(FEncoder.AutoCheckDigit, Value); }
// Integer division truncates toward zero: 100 gives 90, 450 gives 90, 359 gives 270 and -100 gives
// -90.
void TCustomEAN::SetAngle(Integer Value) { Change(FAngle, Value / 90 * 90 % 360); }

void TCustomEAN::SetPDF417(TbkPDF417* Value)
{
    // TbkPDF417 has no Assign of its own, so the settings are copied one by one through its
    // writers. Each one that differs repaints and raises the target's OnChange, which itself is
    // not copied. Value must not be null.
    FPDF417->SetMode(Value->GetMode());
    FPDF417->SetRows(Value->GetRows());
    FPDF417->SetCols(Value->GetCols());
    FPDF417->SetSecurityLevel(Value->GetSecurityLevel());
    FPDF417->SetTruncated(Value->GetTruncated());
    FPDF417->SetPaintIfSmall(Value->GetPaintIfSmall());
}

void TCustomEAN::Paint() { PaintBarcode(GetCanvas(), GetClientRect(), this); }

// ---- metadata ----

namespace {

// Turns the indexed margins into one plain function per side, since a published property takes a
// getter and setter without an index. The index is fixed at compile time.
template <int Index>
Integer GetQuietMargin(TQuietZone* Zone) { return Zone->GetMargin(Index); }
template <int Index>
void SetQuietMargin(TQuietZone* Zone, Integer Value) { Zone->SetMargin(Index, Value); }

}  // namespace

void PublishBarcodeControl()
{
    using plat::Published;
    // The names carry no values, so their position is what ties them to the enumerators: a new
    // type must be added here at the same place as in TTypBarCode. The same holds for the
    // enumerations registered below.
    RegisterEnumType<TTypBarCode>(
        "TTypBarCode",
        {"bcNone", "bcEan8", "bcEan13", "bcCodabar", "bcCode39Standard", "bcCode39Full", "bcCode93Standard",
         "bcCode93Full", "bcCode128", "bcABCCodabar", "bc25Datalogic", "bc25Interleaved", "bc25Matrix",
         "bc25Industrial", "bc25IATA", "bc25Invert", "bcITF", "bcISBN", "bcISSN", "bcISMN", "bcUPCA", "bcUPCE0",
         "bcUPCE1", "bcUPCShipping", "bcSCC14", "bcJAN8", "bcJAN13", "bcMSIPlessey", "bcPostNet", "bcPlanet",
         "bcRoyalMail", "bc4State", "bcDutch4StatePostal", "bcTelepen", "bcSwissPostal",
         "bcSingapore4StatePostalCode", "bcPostBar", "bcOPC", "bcEan128", "bc25Coop", "bcCode11", "bcPZN",
         "bcPDF417", "bcCodablockF", "bcSSCC", "bcSISAC", "bcCode16K", "bcCodabarMonarch", "bcFimA", "bcFimB",
         "bcFimC", "bcFimD"});
    RegisterEnumType<TLastPaintError>(
        "TLastPaintError",
        {"erOK", "erMustBe", "erErrorInBarCode", "erCharOutOfSet", "erSmallPaintBox", "erOutOfSecurityBox",
         "erBarcodeLengthInvalid", "erFirstCharMustBeZero", "erCharMustBeSpace", "erCountCharMustBeEven",
         "erEmptyCode", "erTypeNotSupported"});
    RegisterEnumType<bkPDF417Mode>("bkPDF417Mode", {"bkPDF417Alphanumeric", "bkPDF417Binary",
                                                    "bkPDF417BinaryHex", "bkPDF417Numeric", "bkPDF417AutoCode"});
    RegisterEnumType<bkPDF417ErrorCorrection>(
        "bkPDF417ErrorCorrection",
        {"bkPDF417AutoEC", "bkPDF417Error0", "bkPDF417Error1", "bkPDF417Error2", "bkPDF417Error3",
         "bkPDF417Error4", "bkPDF417Error5", "bkPDF417Error6", "bkPDF417Error7", "bkPDF417Error8"});
    RegisterEventType<TBarCodePaintEvent>("TBarCodePaintEvent");
    // Attached through OfType to BackgroundColor and LinesColor so that they are published as
    // colours.
    const PTypeInfo color = plat::ColorTypeInfo();

    // Each Default has to match the member's initial value in the class. A value equal to its
    // default is not written to a stream, so a mismatch would bring back a different setting on
    // loading.
    Published<TBarcodeCaption>()
        .Property("Visible", &TBarcodeCaption::GetVisible, &TBarcodeCaption::SetVisible).Default(true)
        .Property("Text", &TBarcodeCaption::GetText, &TBarcodeCaption::SetText)
        .Property("Font", &TBarcodeCaption::GetFont, &TBarcodeCaption::SetFont)
        .Property("AutoSize", &TBarcodeCaption::GetAutoSize, &TBarcodeCaption::SetAutoSize).Default(true)
        .Property("Alignment", &TBarcodeCaption::GetAlignment, &TBarcodeCaption::SetAlignment).Default(taLeftJustify)
        .Property("AutoCaption", &TBarcodeCaption::GetAutoCaption, &TBarcodeCaption::SetAutoCaption).Default(false);

    Published<TBarCodeHorzLines>()
        .Property("LinesCount", &TBarCodeHorzLines::GetLinesCount, &TBarCodeHorzLines::SetLinesCount);

    // The order of the sides follows the margin index: 0 left, 1 top, 2 right, 3 bottom.
    Published<TQuietZone>()
        .Property("Pen", &TQuietZone::GetPen, &TQuietZone::SetPen)
        .Property("Style", &TQuietZone::GetStyle, &TQuietZone::SetStyle)
        .Property("IndicatorSize", &TQuietZone::GetIndicatorSize, &TQuietZone::SetIndicatorSize)
        .Property("Left", &GetQuietMargin<0>, &SetQuietMargin<0>)
        .Property("Top", &GetQuietMargin<1>, &SetQuietMargin<1>)
        .Property("Right", &GetQuietMargin<2>, &SetQuietMargin<2>)
        .Property("Bottom", &GetQuietMargin<3>, &SetQuietMargin<3>)
        .Property("Visible", &TQuietZone::GetVisible, &TQuietZone::SetVisible)
        .Method("Clear", &TQuietZone::Clear);

    // The defaults 0 and 10 repeat the initial values of FRows and FCols and must change together
    // with them.
    Published<TbkPDF417>()
        .Property("Mode", &TbkPDF417::GetMode, &TbkPDF417::SetMode)
        .Property("Rows", &TbkPDF417::GetRows, &TbkPDF417::SetRows).Default(0)
        .Property("Cols", &TbkPDF417::GetCols, &TbkPDF417::SetCols).Default(10)
        .Property("SecurityLevel", &TbkPDF417::GetSecurityLevel, &TbkPDF417::SetSecurityLevel)
        .Property("Truncated", &TbkPDF417::GetTruncated, &TbkPDF417::SetTruncated)
        .Property("PaintIfSmall", &TbkPDF417::GetPaintIfSmall, &TbkPDF417::SetPaintIfSmall)
        .Event("OnChange", &TbkPDF417::OnChange);

    // Everything but Angle, AutoSize and DisableEditor is stored whatever its value; the
    // framework's HelpType, HelpKeyword, HelpContext and PopupMenu are written when set.
    // The font is always stored, so a stream never leaves the control its parent's font:
    // ParentFont is not published.
    Published<TEan>()
        .Withdraw("ParentFont")
        .Property("AutoInc", &TEan::GetAutoInc, &TEan::SetAutoInc)
        .Property("AutoIncFrom", &TEan::GetAutoIncFrom, &TEan::SetAutoIncFrom)
        .Property("AutoIncTo", &TEan::GetAutoIncTo, &TEan::SetAutoIncTo)
        .Property("FirstBarCode", &TEan::GetFirstBarCode, &TEan::SetFirstBarCode)
        .Property("BackgroundColor", &TEan::GetBackgroundColor, &TEan::SetBackgroundColor).OfType(color)
        .Property("Transparent", &TEan::GetTransparent, &TEan::SetTransparent)
        .Property("ShowLabels", &TEan::GetShowLabels, &TEan::SetShowLabels)
        .Property("StartStopLines", &TEan::GetStartStopLines, &TEan::SetStartStopLines)
        .Property("TypBarCode", &TEan::GetTypBarCode, &TEan::SetTypBarCode)
        .Property("LinesColor", &TEan::GetLinesColor, &TEan::SetLinesColor).OfType(color)
        .Property("Ean13AddUp", &TEan::GetEan13AddUp, &TEan::SetEan13AddUp)
        .Property("FontAutoSize", &TEan::GetFontAutoSize, &TEan::SetFontAutoSize)
        .Property("Security", &TEan::GetSecurity, &TEan::SetSecurity)
        .Property("Font", &TControl::GetFont, &TControl::SetFont).Stored(true)
        .Property("LastPaintError", &TEan::GetLastPaintError)
        .Property("BarCode", &TEan::GetBarCode, &TEan::SetBarCode)
        .Property("LabelMask", &TEan::GetLabelMask, &TEan::SetLabelMask)
        .Event("OnPaint", &TEan::OnPaint)
        .Event("OnChangeTypCode", &TEan::OnChangeTypCode)
        .Event("OnChangeBarCode", &TEan::OnChangeBarCode)
        .Property("Angle", &TEan::GetAngle, &TEan::SetAngle).Default(0)
        .Property("Caption", &TEan::GetCaption, &TEan::SetCaption)
        .Property("CaptionBottom", &TEan::GetCaptionBottom, &TEan::SetCaptionBottom)
        .Property("AutoSize", &TControl::GetAutoSize, &TControl::SetAutoSize).Default(true)
        .Property("DisableEditor", &TEan::GetDisableEditor, &TEan::SetDisableEditor).Default(false)
        .Property("HorzLines", &TEan::GetHorzLines, &TEan::SetHorzLines)
        .Property("AutoCheckDigit", &TEan::GetAutoCheckDigit, &TEan::SetAutoCheckDigit)
        .Property("QuietZone", &TEan::GetQuietZone, &TEan::SetQuietZone)
        .Property("PDF417", &TEan::GetPDF417, &TEan::SetPDF417)
        // The control's own members of the framework that its base does not publish.
        .Property("HelpType", &TControl::GetHelpType, &TControl::SetHelpType).Default(htContext)
        .Property("HelpKeyword", &TControl::GetHelpKeyword, &TControl::SetHelpKeyword)
        .Property("HelpContext", &TControl::GetHelpContext, &TControl::SetHelpContext).Default(0)
        .Property("PopupMenu", &TControl::GetPopupMenu, [](TEan* e, TPopupMenu* m) { e->SetPopupMenu(m); });
}
