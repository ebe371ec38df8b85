// TrptView: the base of every visible report object (text, lines, shapes, pictures,
// barcodes, subreports). It carries what they share: a background colour and hatch, a
// frame, a binding to a dataset field, its place inside the band (Align) and how it
// moves when objects above it grow (ShiftMode), and a tag and a URL that may hold
// bracketed expressions, expanded while the object is output and restored afterwards.
// The conditional highlight and the value format of text objects are here too.
#pragma once

#include "platform/core/Types.h"
#include "report/rptComponent.h"
#include "report/rptFrame.h"

enum TBrushStyle : uint8_t;

TALO_ENUM(TrptShiftMode, smDontShift, smAlways, smWhenOverlapped);
TALO_ENUM(TrptFormatKind, fkText, fkNumeric, fkDateTime, fkBoolean);

// The colour value meaning "no colour": a background in it is not filled.
constexpr Integer clTransparent = 0x1FFFFFFF;

// The report library's own cursors (the screen's cursor table holds them from the
// library's start-up): a view's Cursor in the preview, the preview's hand tool.
constexpr Integer crHand = 150;
constexpr Integer crZoom = 151;
constexpr Integer crFormat = 152;

class TrptView : public TrptReportComponent {
    TALO_CLASS(TrptView, TrptReportComponent)
public:
    explicit TrptView(TComponent* AOwner);
    ~TrptView() override;

    TrptAlign GetAlign() const { return align_; }
    void SetAlign(TrptAlign Value) { align_ = Value; }
    TrptShiftMode GetShiftMode() const { return shiftMode_; }
    void SetShiftMode(TrptShiftMode Value) { shiftMode_ = Value; }
    bool GetPrintable() const { return printable_; }
    void SetPrintable(bool Value) { printable_ = Value; }
    TBrushStyle GetBrushStyle() const { return brushStyle_; }
    void SetBrushStyle(TBrushStyle Value) { brushStyle_ = Value; }
    Integer GetColor() const { return color_; }
    void SetColor(Integer Value) { color_ = Value; }
    Integer GetCursor() const { return cursor_; }
    void SetCursor(Integer Value) { cursor_ = Value; }
    TrptDataSet* GetDataSet() const { return dataSet_.Get(); }
    void SetDataSet(TrptDataSet* Value) { dataSet_.Set(Value); }
    String GetDataSetName() const { return dataSet_.GetName(); }
    void SetDataSetName(const String& Value) { dataSet_.SetName(Value); }
    const String& GetDataField() const { return dataField_; }
    void SetDataField(const String& Value) { dataField_ = Value; }
    TrptFrame* GetFrame() const { return &frame_; }
    // Copies the frame.
    void SetFrame(TrptFrame* Value);
    const String& GetTagStr() const { return tagStr_; }
    void SetTagStr(const String& Value) { tagStr_ = Value; }
    const String& GetURL() const { return url_; }
    void SetURL(const String& Value) { url_ = Value; }
    const String& GetHint() const { return hint_; }
    void SetHint(const String& Value) { hint_ = Value; }
    bool GetShowHint() const { return showHint_; }
    void SetShowHint(bool Value) { showHint_ = Value; }

    // A dataset and a field are set.
    bool IsDataField() const;
    // Replaces each bracketed expression of Text by its value as text (the report
    // calculates it; nested brackets and quoted texts are respected). Inserted text is
    // not scanned again.
    void ExpandVariables(String& Text);

    bool GetAlignment(TrptAlign& Align) const override;
    // BeginDraw, DrawBackground and DrawFrame (each as the class overrides it).
    void Draw(TCanvas* Canvas, Extended ScaleX, Extended ScaleY, Extended OffsetX, Extended OffsetY) override;
    // The device rectangle of the object for the scales and offsets of a drawing (the
    // drop shadow taken off); remembers them.
    virtual void BeginDraw(TCanvas* Canvas, Extended ScaleX, Extended ScaleY, Extended OffsetX, Extended OffsetY);
    // The background colour, then the hatch of BrushStyle in the frame's colour.
    virtual void DrawBackground();
    // The drop shadow, then the frame lines present, each in its own colour, style and
    // width; a line meeting no perpendicular line at an end is pulled in there.
    virtual void DrawFrame();
    // The bounds and, during output, TagStr and URL; the object becomes the script's Self.
    void SaveBounds() override;
    void RestoreBounds() override;
    // Expands the expressions of TagStr and URL.
    void GetData() override;
    // The geometry, then BrushStyle, Align, Color, the frame, Cursor, Printable, TagStr
    // and URL where they differ from Ref.
    String WriteChangedAttributes(TrptComponent* Ref) override;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

    // The canvas pen for a frame line: solid of the line's width for solid and double
    // lines, else the line's dash style one pixel wide.
    void SetLinePen(TrptFrameLine* Line);
    // One frame line along a side; StartMeets/EndMeets tell whether the perpendicular
    // line at its start (top or left end) and at its end is drawn too.
    void DrawFrameLine(Integer X1, Integer Y1, Integer X2, Integer Y2, TrptFrameLine* Line, TrptFrameType Side,
                       bool StartMeets, bool EndMeets);
    // Thickness (0 counts as 1) one-pixel lines beside each other with the current pen,
    // centred on the segment, across its main direction.
    void DrawThickLine(Integer X1, Integer Y1, Integer Thickness, Integer X2, Integer Y2);

    // The state of the last BeginDraw: the canvas, scales and offsets, the device
    // rectangle and the frame width in device pixels.
    TCanvas* DrawCanvas = nullptr;
    Extended DrawScaleX = 1;
    Extended DrawScaleY = 1;
    Extended DrawOffsetX = 0;
    Extended DrawOffsetY = 0;
    TRect DeviceRect;
    Integer FrameWidth = 0;

private:
    TrptAlign align_ = baNone;
    TrptShiftMode shiftMode_ = smAlways;
    bool printable_ = true;
    TBrushStyle brushStyle_;
    Integer color_ = clTransparent;
    Integer cursor_ = 0;
    TrptDataSetLink dataSet_;
    String dataField_;
    // Held in the view: a report has thousands of views, and each one a frame.
    mutable TrptFrame frame_;
    String tagStr_;
    String url_;
    String hint_;
    bool showHint_ = false;
    String savedTagStr_;
    String savedURL_;
};

// The font and background a text object takes while its Condition holds.
class TrptHighlight : public TPersistent {
    TALO_CLASS(TrptHighlight, TPersistent)
public:
    // Red Arial 10, no colour, no condition.
    TrptHighlight();
    ~TrptHighlight() override;
    // Font, colour and condition of another highlight.
    void Assign(TPersistent* Source) override;

    bool GetActive() const { return active_; }
    void SetActive(bool Value) { active_ = Value; }
    const String& GetCondition() const { return condition_; }
    void SetCondition(const String& Value) { condition_ = Value; }
    Integer GetColor() const { return color_; }
    void SetColor(Integer Value) { color_ = Value; }
    TFont* GetFont() const { return &font_; }
    void SetFont(TFont* Value);

private:
    bool active_ = false;
    String condition_;
    Integer color_ = clTransparent;
    mutable TFont font_;   // GetFont hands it out from a const highlight
};

// How a text object shows values: as text, numbers, dates and times, or Booleans.
class TrptFormat : public TPersistent {
    TALO_CLASS(TrptFormat, TPersistent)
public:
    TrptFormat() = default;
    void Assign(TPersistent* Source) override;

    TrptFormatKind GetKind() const { return kind_; }
    void SetKind(TrptFormatKind Value) { kind_ = Value; }
    const String& GetFormatStr() const { return formatStr_; }
    void SetFormatStr(const String& Value) { formatStr_ = Value; }
    const String& GetDecimalSeparator() const { return decimalSeparator_; }
    void SetDecimalSeparator(const String& Value) { decimalSeparator_ = Value; }
    const String& GetThousandSeparator() const { return thousandSeparator_; }
    void SetThousandSeparator(const String& Value) { thousandSeparator_ = Value; }

private:
    TrptFormatKind kind_ = fkText;
    String formatStr_;
    String decimalSeparator_;
    String thousandSeparator_;
};

// Publishes the view, the highlight and the format (start-up of the library).
void PublishViews();
