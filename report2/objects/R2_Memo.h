// Text objects: a rectangle of lines in which bracketed expressions become values when
// the report is prepared. TR2CustomMemoView holds the text, its font and look, the
// conditional highlight and the handling of repeated values; it lays its lines out
// (word wrap, rotation, alignment, spacing, the small raised and lowered text of tags)
// and draws them so that every line keeps its laid-out width at any scale. The display
// formats that turn values into texts are here too.
#pragma once

#include "report2/objects/R2_Class.h"

#include <vector>

class TBitmap;

TALO_ENUM(TR2RotationType, rmrtNone, rmrt90, rmrt180, rmrt270, rmrt360);
TALO_ENUM(TR2ScaleFontType, rmstNone, rmstByWidth, rmstByHeight);
TALO_ENUM(TR2HAlign, rmhLeft, rmhCenter, rmhRight, rmhEuqal);
TALO_ENUM(TR2VAlign, rmvTop, rmvCenter, rmvBottom);

// ---- display formats -------------------------------------------------------------------

// Reads the category of a display format from its first character, which the text then
// loses: a digit or N a number ("0.00" is ".00"), D a date, T a time, B a Boolean pair;
// an empty text the value as it is. Any other first character changes nothing.
void ParseDisplayFormat(String& FormatText, TR2FormatRecord& Format);
// Splits "Expr #format" into the expression and its format, starting from the view's
// own display format (none without a view).
void SplitFormatSuffix(TR2ReportView* View, String& Expr, String& FormatText, TR2FormatRecord& Format);
// The text of a value in a display format; a format that does not fit the value gives
// the value's plain text.
String FormatValue(const Variant& Value, const TR2FormatRecord& Format, const String& FormatText);

// ---- highlight and repeated values -----------------------------------------------------------

class TR2Highlight : public TPersistent {
    TALO_CLASS(TR2Highlight, TPersistent)
public:
    TR2Highlight();
    ~TR2Highlight() override;
    void Assign(TPersistent* Source) override;

    TColor GetColor() const { return Color; }
    void SetColor(TColor Value) { Color = Value; }
    TFont* GetFont() const { return font_.get(); }
    void SetFont(TFont* Value);
    const String& GetCondition() const { return Condition; }
    void SetCondition(const String& Value) { Condition = Value; }

    TColor Color = R2NoColor;
    // Applies when it evaluates to something other than 0.
    String Condition;

private:
    std::unique_ptr<TFont> font_;
};

class TR2RepeatedOptions : public TPersistent {
    TALO_CLASS(TR2RepeatedOptions, TPersistent)
public:
    void Assign(TPersistent* Source) override;

    const String& GetMasterMemoView() const { return MasterMemoView; }
    void SetMasterMemoView(const String& Value) { MasterMemoView = Value; }
    bool GetSuppressRepeated() const { return SuppressRepeated; }
    void SetSuppressRepeated(bool Value) { SuppressRepeated = Value; }
    bool GetMergeRepeated() const { return MergeRepeated; }
    void SetMergeRepeated(bool Value) { MergeRepeated = Value; }

    String MasterMemoView;
    bool SuppressRepeated = false;
    bool MergeRepeated = false;
};

// ---- text objects ------------------------------------------------------------------------

class TR2CustomMemoView : public TR2StretcheableView {
    TALO_CLASS(TR2CustomMemoView, TR2StretcheableView)
public:
    TR2CustomMemoView();
    ~TR2CustomMemoView() override;

    TFont* GetFont() const { return font_.get(); }
    void SetFont(TFont* Value);
    TR2Highlight* GetHighlight() const { return highlight_.get(); }
    TR2RepeatedOptions* GetRepeatedOptions() const { return repeated_.get(); }
    void SetRepeatedOptions(TR2RepeatedOptions* Value) { repeated_->Assign(Value); }
    // Copies the lines and asks for a new layout.
    void SetMemo(TStrings* Value);
    TStringList* GetLayoutLines() const { return layoutLines_.get(); }
    void SetDisplayFormat(const String& Value) override;

    // The designer's text editor; its menu: "变量格式..." and "字体..." (the designer's
    // display-format and font dialogs), the stretch items, then check items for
    // WordWrap, AutoWidth, TextOnly and HideZeros of the selection.
    void ShowEditor() override;
    void DefinePopupMenu(TPopupMenu* Menu) override;

    // VALUE / CALCVALUE, LASTVALUE, VALUECHANGED, then those of every report object.
    bool GetPropValue(TPersistent* Obj, const String& PropName, Variant& Value) override;
    bool SetPropValue(TPersistent* Obj, const String& PropName, const Variant& Value) override;

    void Prepare() override;
    void LoadFromStream(TStream* Stream) override;
    void SaveToStream(TStream* Stream) override;
    void BeginDraw() override;
    void EndDraw() override;
    void Draw(TCanvas* ACanvas) override;
    void Print(TStream* Stream) override;
    void LoadBlobData() override;
    void ExportData() override;
    void ExpandText() override;
    Integer CalcHeight() override;
    Integer RemainHeight() override;
    void PrepareLayout() override;

    // ---- layout and drawing ----
    // A font with Font's attributes turned by Angle degrees, of average character width
    // CharWidth when that is above 0; the caller deletes it.
    HFONT CreateRotatedFont(TFont* AFont, Integer Angle, Integer CharWidth) const;
    // Lays Memo1 out into LayoutLines, with TextHeight and LineHeight.
    void LayoutText();
    // Memo1 as it stands (expanded already) laid out and measured: Memo1 takes the laid-out
    // lines, LineWidths and TextHeight their measures.
    void LayoutAndMeasure();
    // LineWidths and TextHeight of the lines of Memo1.
    void MeasureLines(TCanvas* Canvas);
    // Draws Memo1 inside DrawRect on the object's canvas.
    void DrawText();

    Integer LineSpacing = 2;
    Integer CharacterSpacing = 0;
    TR2RotationType RotationType = rmrtNone;
    TR2ScaleFontType ScaleFontType = rmstNone;
    TR2HAlign HAlign = rmhLeft;
    TR2VAlign VAlign = rmvTop;
    Integer FontScaleWidth = 0;
    TR2CustomMemoView* MasterMemo = nullptr;
    String LastValue;
    bool ValueChanged = false;
    std::vector<Integer> LineWidths;
    Integer TextHeight = 0;
    Integer MergeStreamPos = 0;
    // The length of the record the last copy wrote.
    Int64 MergeRecordSize = 0;
    Integer MergeTop = 0;
    Integer LinesDrawn = 0;
    Integer LineHeight = 0;
    bool PrintMode = false;
    bool ExportMode = false;

protected:
    // The report's measuring canvas (one of the object's own without a report).
    TCanvas* MeasuringCanvas();
    // The highlight's font and colour when its condition holds (colour only with
    // WithColor); the caller keeps and restores the previous look.
    void ApplyHighlight(bool WithColor);
    // Writes the copy, or merges it into the previous one when the stored record is as
    // long (else the stream is rewritten from the previous copy on).
    void MergeIntoPreviousCopy(TStream* Stream);

private:
    void LayoutHorizontal(TCanvas* Canvas);
    void LayoutRotated(TCanvas* Canvas, bool Stacked);
    // Draws one whole line keeping its laid-out width W.
    void DrawLineText(Integer X, Integer Y, const String& Line, Integer W);
    // Draws a line character by character from (X, Y) with Extra pixels between them.
    void DrawChars(Integer X, Integer Y, const String& Line, Integer Extra);
    // The width (Horizontal) or height of a line, characters at their tag sizes.
    Integer TaggedExtent(const String& Line, bool Horizontal);

    struct TextPen;

    std::unique_ptr<TFont> font_;
    std::unique_ptr<TR2Highlight> highlight_;
    std::unique_ptr<TR2RepeatedOptions> repeated_;
    std::unique_ptr<TStringList> layoutLines_;
    std::unique_ptr<TBitmap> ownMeasure_;
    String compiledCondition_;
    Integer savedFontScaleWidth_ = 0;
    // While DrawText runs: its drawing state, and the size a tag chose (0: the normal
    // size), the lowering of the baseline and the extra advance, carried from line to line.
    TextPen* textPen_ = nullptr;
    Integer tagSize_ = 0;
    Integer tagOffset_ = 0;
    Integer tagAdvance_ = 0;
};

class TR2MemoView : public TR2CustomMemoView {
    TALO_CLASS(TR2MemoView, TR2CustomMemoView)
};

// Spreads Target - Actual pixels over Count character advances: an equal share to
// each, the remainder one pixel at a time at even steps from the first.
void DistributeWidth(Integer* Advances, Integer Count, Integer Target, Integer Actual);

// Publishes the text object classes (the engine's start-up).
void PublishMemoClasses();

// The process-wide tables of display formats (library texts).
String R2DateFormat(Integer Index);
String R2TimeFormat(Integer Index);
String R2BooleanFormat(Integer Index);
// The character set of the engine's default fonts (library text 47337).
Byte R2DefaultCharset();
