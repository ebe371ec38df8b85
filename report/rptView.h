// TrptView: the base of every visible report object (text, lines, shapes, pictures,
// barcodes, subreports). It carries what they share: a background colour and hatch, a
// frame, a binding to a dataset field, its place inside the band (Align) and how it
// moves when objects above it grow (ShiftMode), and a tag and a URL that may hold
// bracketed expressions, expanded while the object is output and restored afterwards.
#pragma once

#include "report/rptComponent.h"

#include <memory>

class TrptFrame;
enum TBrushStyle : uint8_t;

TALO_ENUM(TrptShiftMode, smDontShift, smAlways, smWhenOverlapped);

// The colour value meaning "no colour": a background in it is not filled.
constexpr Integer clTransparent = 0x1FFFFFFF;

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
    TrptFrame* GetFrame() const { return frame_.get(); }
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

private:
    TrptAlign align_ = baNone;
    TrptShiftMode shiftMode_ = smAlways;
    bool printable_ = true;
    TBrushStyle brushStyle_;
    Integer color_ = clTransparent;
    Integer cursor_ = 0;
    TrptDataSetLink dataSet_;
    String dataField_;
    std::unique_ptr<TrptFrame> frame_;
    String tagStr_;
    String url_;
    String hint_;
    bool showHint_ = false;
    String savedTagStr_;
    String savedURL_;
};

// Publishes the view (start-up of the library).
void PublishViews();
