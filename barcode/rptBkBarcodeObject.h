// The barcode control as a report object: TrptBkBarcodeObject is a report view owning one
// hidden barcode control (TEan). It publishes the control's settings under the control's
// names, takes its text from a dataset field or an expression while the report is output
// (or keeps the text the program set), and paints the symbol into its device rectangle at
// whatever scale the report draws.
#pragma once

#include "report/rptView.h"

class TEan;

class TrptBkBarcodeObject : public TrptView {
    TALO_CLASS(TrptBkBarcodeObject, TrptView)
public:
    explicit TrptBkBarcodeObject(TComponent* AOwner);
    ~TrptBkBarcodeObject() override;

    // The control that holds the text and the settings and paints the symbol.
    TEan* GetBarcode() const { return barcode_; }
    // The control's text; writing goes through the control's writer (check digits
    // completed, the symbol redrawn).
    const String& GetBarCode() const;
    void SetBarCode(const String& Value);
    const String& GetExpression() const { return expression_; }
    void SetExpression(const String& Value) { expression_ = Value; }
    // The object's labels are the control's ShowLabels (see Loaded for older files).
    bool GetShowLabels() const;
    void SetShowLabels(bool Value);
    bool GetTransparent() const;
    void SetTransparent(bool Value);
    // Whole fonts go to the control.
    void SetFont(TFont* Value) override;
    // The symbol's font is the control's own and is stored with it: the parent's font
    // (taken when the object is moved to another band or its band's font changes) goes
    // to the object's unused view font and never replaces the control's.
    void SetParentFont(bool Value) override;

    // Paints the symbol into the object's device rectangle, then the frame; why a text
    // cannot be drawn is the control's LastPaintError.
    void Draw(TCanvas* Canvas, Extended ScaleX, Extended ScaleY, Extended OffsetX,
              Extended OffsetY) override;
    // The text of the output: the dataset field when one is bound, else the value of
    // Expression when it is set, else the text the program or the designer set.
    void GetData() override;
    // Three lines for the designer: the control, its PDF417 support, where to read more.
    String TypeCaption() override;

protected:
    // Files of the earlier format stored the background's transparency under both
    // Transparent and ShowLabels, and always printed the digits: when a read brings both
    // with the same value the labels stay on. This object never writes such a pair (see
    // the stored rule of ShowLabels): a ShowLabels left out equals Transparent.
    void Loaded() override;

private:
    TEan* barcode_;
    String expression_;
    // SetFont called while the parent's font is taken.
    bool takingParentFont_ = false;
    // What the current read brought, for Loaded.
    bool readTransparent_ = false;
    bool readShowLabels_ = false;
    bool readShowLabelsValue_ = true;
};

// Publishes the members of the report object (start-up of the library).
void PublishBarcodeReportObject();
// Registers the report object with the report object registry, with its palette
// picture; the reverse at shut-down.
void RegisterBarcodeReportObject();
void UnregisterBarcodeReportObject();
