// Text objects. Their text (Memo) may hold expressions between delimiters ("[" and "]"
// by default) that the report calculates when the object is output, or the object is
// bound to a dataset field. Values are formatted by a display format or by an inline
// format after the expression ("[Total #n%2.2f]"); a highlight changes font and
// background by condition; zeros can be hidden and repeated values suppressed. The object
// can grow with its text, give up the lines that do not fit (to the next page, or to the
// object named by FlowTo), and widen itself to its text. Layout goes through the report's
// text drawer (rptGraphicUtils).
#pragma once

#include "platform/core/Variant.h"
#include "report/rptView.h"
#include "report/rptWideStrings.h"

class TrptDrawText;
class TrptStyleItem;

TALO_ENUM(TrptStretchMode, smDontStretch, smActualHeight, smMaxHeight);
TALO_ENUM(TrptHAlign, haLeft, haRight, haCenter, haBlock);
TALO_ENUM(TrptVAlign, vaTop, vaBottom, vaCenter);

// A view whose height can follow its content.
class TrptStretcheable : public TrptView {
    TALO_CLASS(TrptStretcheable, TrptView)
public:
    explicit TrptStretcheable(TComponent* AOwner) : TrptView(AOwner) {}

    TrptStretchMode GetStretchMode() const { return stretchMode_; }
    void SetStretchMode(TrptStretchMode Value) { stretchMode_ = Value; }

    // The height the content needs (the base: Height).
    virtual Extended CalcHeight() { return GetHeight(); }
    // Splitting over pages: BeginSplit once, then FillPart per part, which keeps what fits
    // the current Height and answers the height left free (the base: nothing, 0).
    virtual void BeginSplit() {}
    virtual Extended FillPart() { return 0; }

private:
    TrptStretchMode stretchMode_ = smDontStretch;
};

class TrptCustomMemoView : public TrptStretcheable {
    TALO_CLASS(TrptCustomMemoView, TrptStretcheable)
public:
    explicit TrptCustomMemoView(TComponent* AOwner);
    ~TrptCustomMemoView() override;

    TWideStrings* GetMemo() const { return &memo_; }
    void SetMemo(TWideStrings* Value);
    // The lines as one text (each line ends with CR LF); 8-bit text in the code page of
    // the font's charset.
    WideString GetText() const;
    void SetText(const WideString& Value);
    String GetAnsiText() const;
    void SetAnsiText(const String& Value);

    bool GetAllowExpressions() const { return allowExpressions_; }
    void SetAllowExpressions(bool Value) { allowExpressions_ = Value; }
    // Open and close delimiter separated by the first ",".
    const String& GetExpressionDelimiters() const { return expressionDelimiters_; }
    void SetExpressionDelimiters(const String& Value) { expressionDelimiters_ = Value; }
    TrptFormat* GetDisplayFormat() const { return &displayFormat_; }
    void SetDisplayFormat(TrptFormat* Value);
    TrptHighlight* GetHighlight() const { return &highlight_; }
    void SetHighlight(TrptHighlight* Value);
    bool GetHideZeros() const { return hideZeros_; }
    void SetHideZeros(bool Value) { hideZeros_ = Value; }
    bool GetSuppressRepeated() const { return suppressRepeated_; }
    void SetSuppressRepeated(bool Value) { suppressRepeated_ = Value; }
    TrptHAlign GetHAlign() const { return hAlign_; }
    void SetHAlign(TrptHAlign Value) { hAlign_ = Value; }
    TrptVAlign GetVAlign() const { return vAlign_; }
    void SetVAlign(TrptVAlign Value) { vAlign_ = Value; }
    bool GetWordWrap() const { return wordWrap_; }
    void SetWordWrap(bool Value) { wordWrap_ = Value; }
    bool GetWordBreak() const { return wordBreak_; }
    void SetWordBreak(bool Value) { wordBreak_ = Value; }
    bool GetAllowHTMLTags() const { return allowHTMLTags_; }
    void SetAllowHTMLTags(bool Value) { allowHTMLTags_ = Value; }
    bool GetAutoWidth() const { return autoWidth_; }
    void SetAutoWidth(bool Value) { autoWidth_ = Value; }
    bool GetClipped() const { return clipped_; }
    void SetClipped(bool Value) { clipped_ = Value; }
    bool GetWysiwyg() const { return wysiwyg_; }
    void SetWysiwyg(bool Value) { wysiwyg_ = Value; }
    bool GetUseDefaulCharset() const { return useDefaulCharset_; }
    void SetUseDefaulCharset(bool Value) { useDefaulCharset_ = Value; }
    bool GetRTLReading() const { return rtlReading_; }
    void SetRTLReading(bool Value) { rtlReading_ = Value; }
    Integer GetRotation() const { return rotation_; }
    // Kept modulo 360 with the sign of the value (450 is 90, -90 stays -90).
    void SetRotation(Integer Value) { rotation_ = Value % 360; }
    Extended GetGapX() const { return gapX_; }
    void SetGapX(Extended Value) { gapX_ = Value; }
    Extended GetGapY() const { return gapY_; }
    void SetGapY(Extended Value) { gapY_ = Value; }
    Extended GetLineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(Extended Value) { lineSpacing_ = Value; }
    Extended GetCharSpacing() const { return charSpacing_; }
    void SetCharSpacing(Extended Value) { charSpacing_ = Value; }
    Extended GetParagraphGap() const { return paragraphGap_; }
    void SetParagraphGap(Extended Value) { paragraphGap_ = Value; }
    bool GetUnderlines() const { return underlines_; }
    void SetUnderlines(bool Value) { underlines_ = Value; }
    TrptCustomMemoView* GetFlowTo() const { return flowTo_; }
    void SetFlowTo(TrptCustomMemoView* Value);
    const String& GetStyle() const { return style_; }
    // Takes the report's style of that name, except while the object is read (the file
    // holds the colour, font and frame as they were).
    void SetStyle(const String& Value);
    // Colour, font and frame of a style (nothing for nil).
    void ApplyStyle(TrptStyleItem* Style);

    TWideStrings* TextLines() override { return &memo_; }

    // The height and width the text needs (laid out at scale 1), with gaps and frame.
    Extended CalcHeight() override;
    virtual Extended CalcWidth();
    void BeginSplit() override;
    Extended FillPart() override;
    // Print-time fields replaced (a bound object shows its field's name while designing),
    // then the background, the frame, the ruled lines and the text.
    void Draw(TCanvas* Canvas, Extended ScaleX, Extended ScaleY, Extended OffsetX, Extended OffsetY) override;
    // Lines in the frame's colour under every text line, across the whole object.
    void DrawUnderlines();
    // The text rectangle inside the gaps and the frame lines (TextRect).
    void BeginDraw(TCanvas* Canvas, Extended ScaleX, Extended ScaleY, Extended OffsetX, Extended OffsetY) override;
    // Keeps the design text; the view's step.
    void SaveBounds() override;
    // The field's text or the evaluated expressions, the highlight, repeated values and the
    // flow into FlowTo.
    void GetData() override;
    void RestoreBounds() override;
    // The text as 8-bit text, the page count in place of [TotalPages#].
    String GetOutputText() override;
    // After the view's attributes: what differs of the text's layout settings, always the
    // text as "u", and the paragraph marks of a split part (which the next part takes on).
    String WriteChangedAttributes(TrptComponent* Ref) override;

    // A repeated value prints again from now on.
    void ResetSuppressedValue();
    // The value of one expression as text, with an inline format after " #" (n, d, t or b
    // and a format string) or the display format.
    WideString EvaluateExpression(const WideString& Expression);
    WideString FormatValue(const Variant& AValue, TrptFormat* Format);
    // Puts the page count and the copy name in place of [TotalPages#] and [CopyName#].
    void ReplacePrintTimeFields();
    // The drawer set up for the object at these scales and offsets: font (the
    // highlight's while it is active; the object's Color then becomes the highlight's
    // colour, which the caller restores), options, spacing and the laid-out text. An
    // AutoWidth object first takes the width of its text.
    TrptDrawText* PrepareTextDrawer(TCanvas* Canvas, Extended ScaleX, Extended ScaleY, Extended OffsetX,
                                    Extended OffsetY);
    // The gaps, frame lines and shadow around the text.
    Extended HorizontalExtra();
    Extended VerticalExtra();

    bool GetFirstParaBreak() const { return firstParaBreak_; }
    void SetFirstParaBreak(bool Value) { firstParaBreak_ = Value; }
    bool GetLastParaBreak() const { return lastParaBreak_; }
    void SetLastParaBreak(bool Value) { lastParaBreak_ = Value; }

    // The value of the field or of the last expression.
    Variant Value;
    // The last text output (for SuppressRepeated).
    Variant PreviousValue;
    // The text still to output after a split.
    WideString PendingText;
    // The design text, kept during output.
    WideString SavedText;
    TRect TextRect;
    // Set by the prepared pages before a page is drawn.
    Integer TotalPages = 0;
    Integer CopyNumber = 0;
    Extended PrintScale = 1;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    // The font's charset is not the default one and the object does not ignore it.
    bool ConvertsCharset() const;
    WideString TextOfValue(const Variant& AValue);
    TrptDrawText* Drawer();
    // Lays the text out at scale 1, in the text rectangle or in a 10000 by 10000 one.
    TrptDrawText* LayOutAtScale1(bool Unbounded);
    void ConfigureDrawer(TrptDrawText* Drawer);

    // Held in the object (a report has thousands of text objects); the getters hand out
    // non-const parts of a const object.
    mutable TWideStrings memo_;
    mutable TrptFormat displayFormat_;
    mutable TrptHighlight highlight_;
    bool allowExpressions_ = true;
    String expressionDelimiters_ = "[,]";
    bool hideZeros_ = false;
    bool suppressRepeated_ = false;
    TrptHAlign hAlign_ = haLeft;
    TrptVAlign vAlign_ = vaTop;
    bool wordWrap_ = true;
    bool wordBreak_ = false;
    bool allowHTMLTags_ = false;
    bool autoWidth_ = false;
    bool clipped_ = true;
    bool wysiwyg_ = true;
    bool useDefaulCharset_ = false;
    bool rtlReading_ = false;
    Integer rotation_ = 0;
    Extended gapX_ = 2;
    Extended gapY_ = 1;
    Extended lineSpacing_ = 2;
    Extended charSpacing_ = 0;
    Extended paragraphGap_ = 0;
    bool underlines_ = false;
    TrptCustomMemoView* flowTo_ = nullptr;
    String style_;
    bool firstParaBreak_ = false;
    bool lastParaBreak_ = false;
};

// The text object of report pages.
class TrptMemoView : public TrptCustomMemoView {
    TALO_CLASS(TrptMemoView, TrptCustomMemoView)
public:
    explicit TrptMemoView(TComponent* AOwner) : TrptCustomMemoView(AOwner) {}
    String TypeCaption() override;
};

// System text: aggregate and system-variable texts.
class TrptSysMemoView : public TrptCustomMemoView {
    TALO_CLASS(TrptSysMemoView, TrptCustomMemoView)
public:
    explicit TrptSysMemoView(TComponent* AOwner) : TrptCustomMemoView(AOwner) {}
    String TypeCaption() override;
};

// Publishes the text object classes (start-up of the library).
void PublishMemoViews();
