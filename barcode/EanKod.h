// The barcode control: TCustomEAN (published as TEan) holds a barcode text, its type and
// the drawing settings, turns the text into a module pattern through its TBarcodeEncoder
// and paints the symbol on its own canvas or on any canvas handed to PaintBarcode. Its
// property objects: the caption lines above and below the bars, the horizontal bearer
// lines, the quiet zone and the PDF417 settings. The drawing helpers turn every bar,
// background and text about the centre of the symbol.
#pragma once

#include "barcode/BarcodeEncoder.h"
#include "barcode/Pdf417.h"
#include "platform/rtti/Classes.h"
#include "platform/ui/Controls.h"

TALO_ENUM(TQuietZoneIndicatorStyle, qzNone, qzLines, qzTriangel, qzRectangle);

class TCustomEAN;

// Raised after a symbol was painted: the rectangle left after the quiet zone and the text.
using TBarCodePaintEvent = TEvent<void(TObject* Sender, TRect R, const String& ABarCode)>;

// A line of text above or below the bars.
class TBarcodeCaption : public TPersistent {
    TALO_CLASS(TBarcodeCaption, TPersistent)
public:
    // The caption repaints Owner when Owner is a barcode control.
    explicit TBarcodeCaption(TPersistent* Owner = nullptr);
    ~TBarcodeCaption() override;
    // Takes everything from another caption; any other source is ignored.
    void Assign(TPersistent* Source) override;

    // Draws the line at the top or the bottom of R, across the painted symbol's width,
    // turned about Centre by the control's angle, and takes its band out of R.
    virtual void PaintCaption(TCanvas* Canvas, TRect& R, Boolean AtTop, TPoint Centre);
    // With AutoCaption on, the text becomes "ISBN ", "ISSN " or "ISMN " and the first 13
    // characters of the control's text (for those types) and the line shows when not empty.
    void UpdateAutoCaption();

    Boolean GetVisible() const { return FVisible; }
    void SetVisible(Boolean Value);
    const String& GetText() const { return FText; }
    void SetText(const String& Value);
    TFont* GetFont() const { return FFont.get(); }
    void SetFont(TFont* Value) { FFont->Assign(Value); }
    Boolean GetAutoSize() const { return FAutoSize; }
    void SetAutoSize(Boolean Value);
    TAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    Boolean GetAutoCaption() const { return FAutoCaption; }
    void SetAutoCaption(Boolean Value);

private:
    friend class TCustomEAN;
    void Changed();
    void FontChanged(TObject* Sender);

    TCustomEAN* FOwner = nullptr;
    Boolean FVisible = true;
    String FText;
    std::unique_ptr<TFont> FFont;
    Boolean FAutoSize = true;
    TAlignment FAlignment = taLeftJustify;
    Boolean FAutoCaption = false;
};

// Bearer lines drawn across the symbol: a pen and the number of lines.
class TBarCodeHorzLines : public TPen {
    TALO_CLASS(TBarCodeHorzLines, TPen)
public:
    TBarCodeHorzLines() = default;
    void Assign(TPersistent* Source) override;
    Integer GetLinesCount() const { return FLinesCount; }
    void SetLinesCount(Integer Value);

private:
    Integer FLinesCount = 0;
};

// Margins around the symbol in per cent of the painted rectangle, and the marks that show
// where the quiet zone ends.
class TQuietZone : public TPersistent {
    TALO_CLASS(TQuietZone, TPersistent)
public:
    explicit TQuietZone(TCustomEAN* Owner = nullptr);
    ~TQuietZone() override;
    // Takes pen, style, indicator size, margins and visibility from another quiet zone.
    void Assign(TPersistent* Source) override;
    // Sets the four margins to 0 (without repainting).
    void Clear();
    // Draws the marks and shrinks Rect to the part left for the symbol.
    void PaintIndicators(TCanvas* Canvas, TRect& Rect);

    TPen* GetPen() const { return FPen.get(); }
    void SetPen(TPen* Value);
    TQuietZoneIndicatorStyle GetStyle() const { return FStyle; }
    void SetStyle(TQuietZoneIndicatorStyle Value);
    Integer GetIndicatorSize() const { return FIndicatorSize; }
    void SetIndicatorSize(Integer Value);
    // Index 0 left, 1 top, 2 right, 3 bottom; a value outside 0..100 is ignored, an index
    // outside 0..3 reads 0.
    Integer GetMargin(Integer Index) const;
    void SetMargin(Integer Index, Integer Value);
    Boolean GetVisible() const { return FVisible; }
    void SetVisible(Boolean Value);

private:
    void Changed();

    TCustomEAN* FOwner;
    std::unique_ptr<TPen> FPen;
    TQuietZoneIndicatorStyle FStyle = qzLines;
    Integer FIndicatorSize = 5;
    Integer FMargins[4] = {0, 0, 0, 0};
    Boolean FVisible = false;
};

// The settings of a PDF417 symbol. Every change repaints the control, then raises OnChange.
class TbkPDF417 : public TPersistent {
    TALO_CLASS(TbkPDF417, TPersistent)
public:
    explicit TbkPDF417(TCustomEAN* Owner = nullptr) : FOwner(Owner) {}

    bkPDF417Mode GetMode() const { return FMode; }
    void SetMode(bkPDF417Mode Value);
    Integer GetRows() const { return FRows; }
    void SetRows(Integer Value);
    Integer GetCols() const { return FCols; }
    void SetCols(Integer Value);
    bkPDF417ErrorCorrection GetSecurityLevel() const { return FSecurityLevel; }
    void SetSecurityLevel(bkPDF417ErrorCorrection Value);
    Boolean GetTruncated() const { return FTruncated; }
    void SetTruncated(Boolean Value);
    Boolean GetPaintIfSmall() const { return FPaintIfSmall; }
    void SetPaintIfSmall(Boolean Value);

    TNotifyEvent OnChange;

private:
    friend class TCustomEAN;
    template <class T>
    void Change(T& field, T value);

    TCustomEAN* FOwner;
    bkPDF417Mode FMode = bkPDF417Alphanumeric;
    Integer FRows = 0;
    Integer FCols = 10;
    bkPDF417ErrorCorrection FSecurityLevel = bkPDF417AutoEC;
    Boolean FTruncated = false;
    Boolean FPaintIfSmall = true;
};

class TCustomEAN : public TCustomControl {
    TALO_CLASS(TCustomEAN, TCustomControl)
public:
    // Refuses (message and silent abort) an owner that holds a legacy report.
    explicit TCustomEAN(TComponent* AOwner);
    ~TCustomEAN() override;

    // Copies the barcode's settings from another barcode control, as they are: no
    // writer runs, no event fires. Font, AutoCheckDigit and PDF417 stay.
    void Assign(TPersistent* Source) override;
    // The writer of TypBarCode: a new type takes its example text.
    virtual void ChangeTypBarCode(TTypBarCode Value);
    // Opens the setup dialog at the named page.
    virtual void ShowSetupDialog(const String& PageName);
    void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
    // Switching it on widens the control to MinimalWidth.
    void SetAutoSize(bool Value) override;
    void DblClick() override;

    // The encoder's work for the current type and settings (see TBarcodeEncoder).
    String EncodeBarcode(const String& Text);
    Boolean CheckBarcodeText(const String& Text) { return FEncoder.CheckBarcodeText(Text); }
    Boolean CheckCharset(const String& Text) { return FEncoder.CheckCharset(Text); }
    String GetTypeCharset() const;
    String GetCharsetDisplay() const;
    String ScaleBarPattern(const String& Pattern, Integer Width, Boolean WholeModules)
    {
        return FEncoder.ScaleBarPattern(Pattern, Width, WholeModules);
    }
    const TLabelMarkers& GetLabelMarkers() const { return FEncoder.GetLabelMarkers(); }
    // Smallest width in pixels the symbol needs: the PDF417 symbol's width, else 0 (also
    // for a text the PDF417 symbol cannot carry).
    Integer MinimalWidth();

    // ---- properties ----
    const String& GetBarCode() const { return FBarCode; }
    // A changed text is stored with its check digits placed (NormalizeBarCode), the
    // automatic caption follows, and OnChangeBarCode fires.
    void SetBarCode(const String& Value);
    TTypBarCode GetTypBarCode() const { return FEncoder.TypBarCode; }
    void SetTypBarCode(TTypBarCode Value) { ChangeTypBarCode(Value); }
    Boolean GetShowLabels() const { return FEncoder.ShowLabels; }
    void SetShowLabels(Boolean Value);
    Boolean GetStartStopLines() const { return FStartStopLines; }
    void SetStartStopLines(Boolean Value);
    TColor GetLinesColor() const { return FLinesColor; }
    void SetLinesColor(TColor Value);
    Boolean GetEan13AddUp() const { return FEan13AddUp; }
    void SetEan13AddUp(Boolean Value);
    Boolean GetFontAutoSize() const { return FFontAutoSize; }
    void SetFontAutoSize(Boolean Value);
    Boolean GetAutoInc() const { return FAutoInc; }
    void SetAutoInc(Boolean Value) { FAutoInc = Value; }
    Integer GetAutoIncFrom() const { return FAutoIncFrom; }
    void SetAutoIncFrom(Integer Value) { FAutoIncFrom = Value; }
    Integer GetAutoIncTo() const { return FAutoIncTo; }
    void SetAutoIncTo(Integer Value) { FAutoIncTo = Value; }
    const String& GetFirstBarCode() const { return FFirstBarCode; }
    void SetFirstBarCode(const String& Value) { FFirstBarCode = Value; }
    Boolean GetSecurity() const { return FSecurity; }
    void SetSecurity(Boolean Value);
    Boolean GetTransparent() const { return FTransparent; }
    void SetTransparent(Boolean Value);
    TColor GetBackgroundColor() const { return FBackgroundColor; }
    void SetBackgroundColor(TColor Value);
    TLastPaintError GetLastPaintError() const { return FEncoder.GetLastPaintError(); }
    // The 1-based position and the character of the first rejected character.
    Integer GetErrorPosition() const { return FEncoder.GetErrorPosition(); }
    Char GetErrorChar() const { return FEncoder.GetErrorChar(); }
    const String& GetLabelMask() const { return FLabelMask; }
    void SetLabelMask(const String& Value);
    Integer GetAngle() const { return FAngle; }
    // Stores (Value div 90) * 90 mod 360, truncating: 0, 90, 180, 270 or their negatives.
    void SetAngle(Integer Value);
    TBarcodeCaption* GetCaption() const { return FCaption.get(); }
    void SetCaption(TBarcodeCaption* Value) { FCaption->Assign(Value); }
    TBarcodeCaption* GetCaptionBottom() const { return FCaptionBottom.get(); }
    void SetCaptionBottom(TBarcodeCaption* Value) { FCaptionBottom->Assign(Value); }
    Boolean GetDisableEditor() const { return FDisableEditor; }
    void SetDisableEditor(Boolean Value) { FDisableEditor = Value; }
    TBarCodeHorzLines* GetHorzLines() const { return FHorzLines.get(); }
    void SetHorzLines(TBarCodeHorzLines* Value) { FHorzLines->Assign(Value); }
    Boolean GetAutoCheckDigit() const { return FEncoder.AutoCheckDigit; }
    void SetAutoCheckDigit(Boolean Value);
    TQuietZone* GetQuietZone() const { return FQuietZone.get(); }
    void SetQuietZone(TQuietZone* Value) { FQuietZone->Assign(Value); }
    TbkPDF417* GetPDF417() const { return FPDF417.get(); }
    void SetPDF417(TbkPDF417* Value);
    // The settings file and its section (see SaveBarcodeToIni).
    const String& GetIniFileName() const { return FIniFileName; }
    void SetIniFileName(const String& Value) { FIniFileName = Value; }
    const String& GetIniSection() const { return FIniSection; }
    void SetIniSection(const String& Value) { FIniSection = Value; }

    // The control's picture at its size, written to a file; an empty name asks for one
    // with a save dialog (nothing is written when it is cancelled).
    void SaveToBmp(const String& FileName);
    void SaveToWmf(const String& FileName);
    void SaveToEmf(const String& FileName);
    void SaveToGif(const String& FileName);
    void SaveToJpg(const String& FileName);
    // By the name's extension in any letter case: ".BMP", ".WMF", ".EMF", ".GIF", ".JPG";
    // any other extension writes nothing.
    void SaveToFile(const String& FileName);
    // An enhanced metafile when the extension is ".EMF", else a Windows metafile; with an
    // empty name the metafile goes to the clipboard.
    void SaveToMetafile(const String& FileName);

    // The last painted pattern: one character per pixel column.
    const String& GetPaintedPattern() const { return FPaintedPattern; }

    TBarCodePaintEvent OnPaint;
    TNotifyEvent OnChangeTypCode;
    TNotifyEvent OnChangeBarCode;

protected:
    void Paint() override;
    // Resizing reports OnResize from SetBounds, every time.
    void Resize() override {}

private:
    friend void PaintLinearBarcode(TCanvas*, const TRect&, TCustomEAN*, const String&, TPoint, Boolean);
    friend void PaintPDF417(TCanvas*, const TRect&, TCustomEAN*);
    friend void PaintCode16K(TCanvas*, const TRect&, TCustomEAN*);
    template <class T>
    void Change(T& field, T value);

    String FBarCode = "9771210107001";
    TBarcodeEncoder FEncoder;
    Boolean FStartStopLines = true;
    TColor FLinesColor = clBlack;
    Boolean FEan13AddUp = true;
    Boolean FFontAutoSize = true;
    Boolean FAutoInc = false;
    Integer FAutoIncFrom = 0;
    Integer FAutoIncTo = 0;
    String FFirstBarCode;
    Boolean FSecurity = false;
    Boolean FTransparent = false;
    TColor FBackgroundColor = clWhite;
    String FLabelMask;
    Integer FAngle = 0;
    std::unique_ptr<TbkPDF417> FPDF417;
    std::unique_ptr<TBarcodeCaption> FCaption;
    std::unique_ptr<TBarcodeCaption> FCaptionBottom;
    Boolean FDisableEditor = false;
    String FPaintedPattern;
    String FIniFileName;
    String FIniSection;
    std::unique_ptr<TBarCodeHorzLines> FHorzLines;
    std::unique_ptr<TQuietZone> FQuietZone;
};

// The control with every property published.
class TEan : public TCustomEAN {
    TALO_CLASS(TEan, TCustomEAN)
public:
    using TCustomEAN::TCustomEAN;
};

// ---- painting ----

// Paints the control's symbol into Rect of Canvas: quiet zone, then a one-dimensional
// symbol laid out and turned by the control's Angle or a stacked one upright in the box
// left, then OnPaint.
void PaintBarcode(TCanvas* Canvas, const TRect& Rect, TCustomEAN* Barcode);
// Paints a one-dimensional symbol of Text laid out in LayoutRect and turned about Centre.
// A text that cannot be drawn leaves the error's text in place of the symbol.
void PaintLinearBarcode(TCanvas* Canvas, const TRect& LayoutRect, TCustomEAN* Barcode,
                        const String& Text, TPoint Centre, Boolean WithCaptions);
// Paints the control's text as a PDF417 symbol with the control's PDF417 settings, upright
// in Rect whatever the angle: rows of equal height (the remainder spread over them), each
// fitted to Rect's width. A text the symbol cannot carry (a character its mode refuses,
// too much for one symbol) or a Rect too narrow for its modules leaves the reason in
// LastPaintError and its text in Rect; too narrow with PaintIfSmall on squeezes the rows
// (with Security on, when whole modules do not fit, only the text is shown).
void PaintPDF417(TCanvas* Canvas, const TRect& Rect, TCustomEAN* Barcode);
// Paints the control's text as a Code 16K symbol upright in Rect: rows of five Code 128
// values between separator bars. A character without a Code 128 value or a text too long
// for the symbol's rows leaves the reason in LastPaintError and its text in Rect.
void PaintCode16K(TCanvas* Canvas, const TRect& Rect, TCustomEAN* Barcode);
// Draws one row of modules, one character per pixel column from Rect.Left: each run of
// characters other than '0' is one rectangle over Rect's height in the canvas's pen and
// brush; '0' columns are left as they are.
void PaintModuleRow(TCanvas* Canvas, const TRect& Rect, const String& Row);
// What drawing the bars found out, for the ITF bearers: the width of the first bar and
// the bottom offset of the last.
struct TBarRuns {
    Integer FirstWidth = 0;
    Integer LastBottom = 0;
};
// Draws the bars of a pixel pattern (one character per column from Rect.Left), turned
// about Centre: each run of dark columns is one bar whose height the run's last column
// sets ("2" guards, "1" normal bars above the digits, the postal shapes); touching bars of
// one height are filled as one rectangle. TextHeight is the height of the digit line.
// FirstWidth is the width of the first bar, LastBottom the space below the last.
TBarRuns PaintBarRuns(TCanvas* Canvas, const String& Pixels, const TRect& Rect, TCustomEAN* Barcode,
                      Integer TextHeight, TPoint Centre);
// The message for the control's LastPaintError, with the position and character of a
// rejected character.
String GetPaintErrorText(TCustomEAN* Barcode);
// Fills Rect white and writes the control's paint error text centred in it.
void PaintErrorText(TCanvas* Canvas, TRect Rect, TCustomEAN* Barcode);

// ---- drawing helpers ----

// Gives Font the handle of the same font written at Angle degrees (counter-clockwise).
void MakeRotatedFont(TFont* Font, Integer Angle);
// P turned about C by Angle degrees, counter-clockwise on the screen (halves to even).
TPoint RotateAboutCentre(TPoint P, TPoint C, Integer Angle);
// Fills Rect turned about C with the canvas brush (no outline).
void FillRotatedRect(TCanvas* Canvas, const TRect& Rect, TPoint C, Integer Angle);
// Writes Text with its top-left corner at (X, Y) turned about C; the canvas font carries
// the rotation.
void TextOutRotated(TCanvas* Canvas, Integer X, Integer Y, const String& Text, Integer Angle, TPoint C);
// Text without its characters below code 32.
String StripControlChars(const String& Text);

// Publishes the members of the control and its property objects (start-up of the library).
void PublishBarcodeControl();
