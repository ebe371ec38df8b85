// Text layout of text objects: the inline tags of a line become one style record per
// character; lines are measured on a private canvas at 600 dots per inch (the layout
// resolution, 6.25 times the report unit), wrapped into the available width with
// optional hyphenation of Russian words, and marked where paragraphs start and end. The
// drawer answers the text's height and width, the height left over, and the part of the
// text that does not fit. Every use is bracketed by Acquire and Release.
#pragma once

#include "platform/core/Object.h"
#include "platform/core/Types.h"
#include "platform/gfx/Graphics.h"

#include <memory>
#include <vector>

class TWideStrings;

// The style of one character of a laid-out line.
struct TrptHTMLTag {
    // 1-based position of the character in the drawer's plain text (tags counted).
    Integer CharPos = 0;
    // Points.
    Integer FontSize = 0;
    // 1 for subscript, else 0.
    Integer BaselineShift = 0;
    TFontStyles FontStyle;
    TColor FontColor = 0;
    // Same style as the character before.
    bool NoChange = true;
    // The size differs from the default size.
    bool Reduced = false;
    bool NoWrap = false;
};

// The records of one laid-out line.
using TrptHTMLTags = std::vector<TrptHTMLTag>;

// The records of every laid-out line, and the state of the tags while lines are parsed.
class TrptHTMLTagsList {
public:
    // Forgets the records; the state starts from the defaults, at position 1.
    void Reset(TColor DefaultColor, Integer DefaultSize, TFontStyles DefaultStyle);
    // Parses the tags of one source line: recognised tags are removed from Line and change
    // the state; every remaining character gets a record. A line that is empty afterwards
    // becomes one blank. Without AllowTags every character just gets a record.
    TrptHTMLTags ExpandTags(WideString& Line);
    // Appends the records of the next laid-out line.
    void Add(TrptHTMLTags Tags) { lines_.push_back(std::move(Tags)); }
    void Delete(Integer Index) { lines_.erase(lines_.begin() + Index); }
    Integer Count() const { return Integer(lines_.size()); }
    TrptHTMLTags& operator[](Integer Index) { return lines_[size_t(Index)]; }
    const TrptHTMLTags& operator[](Integer Index) const { return lines_[size_t(Index)]; }

    // The width of every character of Text (whose records are Tags) on Canvas in its
    // pixels, each plus Spacing; a reduced character counts two thirds. The canvas font
    // takes the style of every record that changes it. Without DefaultCharset a font of
    // another charset measures the text as its code page holds it. Returns the sum.
    Integer MeasureCharacters(TCanvas* Canvas, const WideString& Text, const TrptHTMLTags& Tags, Integer Spacing,
                              bool DefaultCharset, std::vector<Integer>& Widths) const;

    bool AllowTags = true;
    TColor DefaultColor = 0;
    Integer DefaultSize = 10;
    TFontStyles DefaultStyle;

private:
    void Append(TrptHTMLTags& Tags);

    std::vector<TrptHTMLTags> lines_;
    TColor color_ = 0;
    Integer size_ = 10;
    TFontStyles style_;
    Integer baselineShift_ = 0;
    bool noWrap_ = false;
    Integer nextPosition_ = 1;
};

// The break points of a Russian word (upper case): k means after its k-th character.
// Only words of more than three characters have any.
std::vector<Integer> HyphenPositions(const WideString& Word);

// Laid-out line marks.
constexpr Integer rptParagraphStart = 1;
constexpr Integer rptParagraphEnd = 2;

class TrptDrawText : public TObject {
    TALO_CLASS(TrptDrawText, TObject)
public:
    TrptDrawText();
    ~TrptDrawText() override;

    // The one lock every drawer shares, held for a whole layout or drawing.
    static void Acquire();
    static void Release();

    // The measuring font: Font's name, style, charset and colour at the height of its size
    // at 600 dots per inch.
    void AssignFont(TFont* Font);
    // Rotation is kept as 0..359 degrees (counter-clockwise).
    void Configure(bool WordWrap, bool AllowTags, Integer Rotation, bool Wysiwyg, bool Clipped, bool WordBreak,
                   bool RTLReading);
    // TextRect: the area in report units; DeviceRect: the same area on the output canvas.
    void SetGeometry(const TRect& TextRect, const TRect& DeviceRect, Extended ScaleX, Extended ScaleY,
                     Extended PrintScale);
    // Report units.
    void SetSpacing(Extended ParagraphIndent, Extended CharSpacing, Extended LineSpacing);
    // Builds the laid-out lines and their records from the source lines.
    void LayOut(TWideStrings* Lines);
    // First: the first laid-out line continues a paragraph; Last: the last one is
    // continued elsewhere.
    void ClearParagraphMarks(bool First, bool Last);

    // Report units.
    Extended LineAdvance();
    Extended TextHeight();
    Extended TextWidth();
    // What is left of the text rectangle below the lines that fit in it (0.0001 when they
    // fill it exactly, 0 when not even one fits).
    Extended FreeHeight();
    // Draws the laid-out lines in the device rectangle of SetGeometry: HAlign 0 left,
    // 1 right, 2 centre, 3 justified; VAlign 0 top, 1 bottom, 2 centre. In WYSIWYG mode
    // every line takes the width it has at the layout resolution, the difference spread
    // over its characters, and the lines the height they have there.
    void Paint(TCanvas* Canvas, Integer HAlign, Integer VAlign);

    // Cuts the laid-out lines to those that fit the text rectangle and returns the text of
    // the others (in the style it starts with, when tags are allowed); InsideParagraph
    // tells whether the cut is inside a paragraph. FittingText is the text kept.
    WideString SplitOverflow(bool& InsideParagraph);
    const WideString& FittingText() const { return plainText_; }

    TCanvas* GetCanvas() const { return canvas_.get(); }
    TWideStrings* GetLines() const { return lines_.get(); }
    Integer GetLineMark(Integer Index) const { return marks_[size_t(Index)]; }
    TrptHTMLTagsList& GetTags() { return tags_; }
    Integer GetRotation() const { return rotation_; }
    // ExtTextOut options: right-to-left reading (128), clipping (4).
    Integer GetOptions() const { return options_; }
    bool GetWysiwyg() const { return wysiwyg_; }

    // Text of a font of another charset is measured and drawn as its code page holds it,
    // unless this is set.
    bool UseDefaultCharset = false;

private:
    // Wraps one source line into laid-out lines of Width layout units (FirstWidth for the
    // first one), Spacing after every character.
    void WrapParagraph(WideString Line, Integer Width, Integer Spacing, Integer FirstWidth);
    // The first characters of the word at Start (1-based) that may stay on the line
    // before a hyphen, for a line that overflows at Overflow; empty when none.
    WideString HyphenPrefix(const WideString& Text, Integer Start, Integer Overflow) const;
    void AddLine(const WideString& Text, TrptHTMLTags Tags);
    // The width the measuring canvas gave laid-out line Index while it was wrapped (and
    // its characters' widths in Widths), when Text, the measuring font and its current
    // style, and Spacing are still those, and no record inside the line changes the
    // style; -1 (Widths untouched) when it must be measured again.
    Integer KnownLayoutWidth(Integer Index, const WideString& Text, Integer Spacing, std::vector<Integer>& Widths);
    TEXTMETRIC Metrics();
    // The height of a line's characters at 600 dots per inch, without the font's internal
    // leading: layout and painting both step lines by it (plus the line spacing), so a
    // drawn block of n lines is n line advances high.
    Integer CharacterHeight() const;
    // One laid-out line at (X, Y) in Width device pixels; Align as HAlign, without the
    // block alignment of a paragraph's last line.
    void PaintLine(TCanvas* Canvas, const WideString& Line, Integer Align, Integer Index, Integer Width, Integer Y,
                   Integer X);
    // The output font height of a size in points (on a printer by its horizontal or
    // vertical resolution and the print scale, elsewhere by the view's scale).
    Integer DeviceFontHeight(Integer Size, bool Horizontal) const;

    std::unique_ptr<TCanvas> canvas_;
    HDC dc_ = nullptr;
    Integer fontSize_ = 10;
    TrptHTMLTagsList tags_;
    Extended charSpacing_ = 0;
    Extended lineSpacing_ = 0;
    Extended paragraphIndent_ = 0;
    Integer options_ = 0;
    TRect textRect_;
    TRect deviceRect_;
    Extended scaleX_ = 1;
    Extended scaleY_ = 1;
    Extended printScale_ = 1;
    Integer rotation_ = 0;
    bool rtlReading_ = false;
    bool wordBreak_ = false;
    bool wordWrap_ = true;
    bool wysiwyg_ = true;
    WideString plainText_;
    // The device of the Paint going on.
    bool printer_ = false;
    Integer dpiX_ = 96;
    Integer dpiY_ = 96;
    std::unique_ptr<TWideStrings> lines_;
    std::vector<Integer> marks_;
    // A paragraph that fitted on one laid-out line, as the measuring canvas measured it
    // while wrapping: painting needs the same width.
    struct LayoutWidth {
        bool known = false;
        WideString text;
        String fontName;
        Integer fontHeight = 0;
        TFontCharset charset = 0;
        TFontStyles style;
        Integer spacing = 0;
        bool defaultCharset = false;
        Integer total = 0;
        std::vector<Integer> widths;
    };
    std::vector<LayoutWidth> layoutWidths_;   // one for each laid-out line
};

// Text as the code page of a font's charset holds it, one character for each: a character
// the code page lacks (or one outside the basic plane) becomes "?". Text objects of another
// charset are measured and drawn as this text.
WideString rptTextInCharset(const WideString& Text, Byte Charset);

// Adds Step to Count elements of Values[First..Last] (Count at most the elements there),
// halving the range each time, so that single units land in the middle of their ranges.
void DistributeUnits(std::vector<Integer>& Values, Integer First, Integer Last, Integer Step, Integer Count);

// The canvas draws on a printer (or a printer's PDF document): text is then sized by the
// device's resolution and the print scale rather than by the view's scale.
bool IsPrinterCanvas(TCanvas* Canvas);

// The drawer of text objects outside reports (made by the library's start-up).
extern TrptDrawText* rptDrawText;

// Start-up and shut-down of the drawers' lock and the global drawer.
void CreateTextDrawers();
void FreeTextDrawers();
