// Text helpers of the grid library: character classes over double-byte text, character
// and byte counting, and (below) measuring, word wrapping and drawing cell texts.
#pragma once

#include "grid/base/GDCommon.h"
#include "grid/base/GDMbcs.h"
#include "platform/core/Types.h"
#include "platform/gfx/Gdi.h"

#include <vector>

class TCanvas;
class TgdIntegerList;

class TSGLib {
public:
    // B starts a double-byte character (always false without double-byte support).
    static bool IsLeadByte(Byte b);
    // The first CR or LF within n bytes; -1 when none.
    static Integer FindLineBreak(const char* s, Integer n);
    // A single-byte space or tab.
    static bool IsBlankAt(const char* s, Integer i);
    // Not blank, not a line break, not the end.
    static bool IsWordCharAt(const char* s, Integer i);
    // The later of the last space and the last tab within n bytes; -1 when none.
    static Integer FindLastBlank(const char* s, Integer n);
    // Stepping back whole characters from n, the first word character; -1 when none.
    static Integer FindPrevWordChar(const char* s, Integer n);
    // The first position within n bytes that is not blank (n when all are).
    static Integer SkipBlanks(const char* s, Integer n);
    // From i: the word characters, then the others up to the next word; their bytes.
    static Integer NextWordLength(const char* s, Integer i);
    // Back from n: the other characters, then the word characters; their bytes.
    static Integer PrevWordLength(const char* s, Integer n);
    // The character that ends at n is a line break (false for no text).
    static bool EndsWithLineBreak(const char* s, Integer n);
    // Walks the total bytes: without fromEnd at most n characters from the start; with
    // fromEnd the last n characters. Gives the bytes and characters walked.
    static void CountDbcs(const char* s, Integer n, Integer total, bool fromEnd,
                          Integer& bytes, Integer& chars);
    // The bytes of the first (or last) min(c, total) characters, at most total.
    static Integer CharsToBytes(const char* s, Integer c, Integer total, bool fromEnd);
    // The characters in the first min(b, total) bytes.
    static Integer BytesToChars(const char* s, Integer b, Integer total);
};

// Set by ProbeItalicOverhang: the system adds the font overhang to every measured run, so
// measured widths have it taken off again. Only fonts with an overhang need the answer:
// the probe runs when the first of them is measured (OverhangProbed then holds).
extern bool SubtractOverhang;
extern bool OverhangProbed;

// What measuring and drawing cell texts needs of a drawing surface: the current font's
// metrics and extents, clipped text output without background, brush and colour fills,
// the underline style and the text colour. TgdCanvasTextDevice serves a canvas.
class TgdTextDevice {
public:
    virtual ~TgdTextDevice() = default;
    virtual TEXTMETRIC Metrics() = 0;
    virtual TSize TextExtent(const char* s, Integer n) = 0;
    // n bytes with their top-left at (x, y), clipped to clip, background untouched.
    virtual void TextOut(Integer x, Integer y, const TRect& clip, const char* s, Integer n) = 0;
    // Fills with the surface's brush.
    virtual void FillRect(const TRect& r) = 0;
    virtual void FillColorRect(const TRect& r, TColor color) = 0;
    // A polygon filled and outlined (1 pixel) in color, clipped to clip.
    virtual void FillPolygon(const std::vector<TPoint>& points, TColor color,
                             const TRect& clip) = 0;
    virtual bool GetUnderline() = 0;
    virtual void SetUnderline(bool on) = 0;
    virtual TColor GetTextColor() = 0;
    virtual void SetTextColor(TColor color) = 0;
    // Sets the background mode (OPAQUE, TRANSPARENT) and answers the previous one.
    virtual Integer SetBkMode(Integer mode) = 0;
};

// A canvas as a text device (its font, brush and handle).
class TgdCanvasTextDevice : public TgdTextDevice {
public:
    explicit TgdCanvasTextDevice(TCanvas* canvas) : canvas_(canvas) {}
    TEXTMETRIC Metrics() override;
    TSize TextExtent(const char* s, Integer n) override;
    void TextOut(Integer x, Integer y, const TRect& clip, const char* s, Integer n) override;
    void FillRect(const TRect& r) override;
    void FillColorRect(const TRect& r, TColor color) override;
    void FillPolygon(const std::vector<TPoint>& points, TColor color, const TRect& clip) override;
    bool GetUnderline() override;
    void SetUnderline(bool on) override;
    TColor GetTextColor() override;
    void SetTextColor(TColor color) override;
    Integer SetBkMode(Integer mode) override;

private:
    TCanvas* canvas_;
};

// Sets SubtractOverhang when the italic dialog font measures "XX" narrower than twice
// "X", and OverhangProbed.
void ProbeItalicOverhang(TgdTextDevice& device);
// The same with the system's italic dialog font on a memory bitmap (TextExtent calls it
// when it first needs the answer).
void ProbeItalicOverhang();

// Extent of the first n bytes (the overhang taken off under SubtractOverhang).
TSize TextExtent(TgdTextDevice& dev, const TEXTMETRIC& tm, const char* s, Integer n);
// 1 when double-byte support is on and the font has external leading; a line is font
// height + LineExtra pixels high.
Integer LineExtra(const TEXTMETRIC& tm);
// A row can show a second line: a third of a line fits below the first.
bool CanWrapInHeight(Integer available, Integer lineHeight);
// The width of a text on one line: pieces between line breaks, one blank per break
// unless noBreakSpace, the overhang added to a non-zero width with addOverhang.
Integer MeasureTextWidth(TgdTextDevice& dev, const TEXTMETRIC& tm, const char* s,
                         bool addOverhang, bool noBreakSpace, Integer n);
// The bytes of the next word-wrapped line of s within width; false when s is empty.
bool NextWrappedLine(TgdTextDevice& dev, const TEXTMETRIC& tm, const char* s, Integer& len,
                     TgdHorzAlignment horzAlign, Integer width);
// The start offsets of the display lines of s.
void BuildLineStarts(TgdTextDevice& dev, const char* s, Integer cellHeight, Integer maxLines,
                     TgdIntegerList& list, bool wordWrap, TgdHorzAlignment horzAlign,
                     Integer width);
// Line count and pixel height of a cell text.
void CalcTextHeight(TgdTextDevice& dev, const char* s, Integer width, bool wordWrap,
                    TgdHorzAlignment horzAlign, Integer& lines, Integer& height);
// How many bytes fill maxWidth and their width. Mode 0 from the start, 1 from the end,
// 2 all bytes; line breaks count as one blank.
void FitSingleLine(TgdTextDevice& dev, const TEXTMETRIC& tm, const char* s, Integer mode,
                   Integer& width, Integer& len, Integer maxWidth, Integer total);
// The top of the first of lineCount lines placed in rect by vertAlign.
Integer FirstLineTop(Integer top, const TRect& rect, Integer lineCount, const TEXTMETRIC& tm,
                     TgdVertAlignment vertAlign, Integer extra);

// The part of a wrapped line of len bytes that is shown: without its line break and,
// right-aligned, without the blanks before and after its words. Answers the bytes
// skipped at the start; shown gets the bytes shown.
Integer ShownLinePart(const char* s, Integer len, TgdHorzAlignment horz, Integer& shown);
// Where a wrapped line of width w starts in rect.
Integer WrappedLineX(const TEXTMETRIC& tm, TgdHorzAlignment horz, Integer w, Integer left,
                     const TRect& rect);
// The top of a single line placed in rect from top down.
Integer SingleLineY(const TEXTMETRIC& tm, TgdVertAlignment vertAlign, Integer top,
                    const TRect& rect);
// How DrawSingleLineText places n bytes: the first byte drawn (start) and its x.
void PlaceSingleLine(TgdTextDevice& dev, const TEXTMETRIC& tm, const char* s,
                     TgdHorzAlignment horzAlign, Integer left, const TRect& rect,
                     Integer scrollOffset, Integer n, Integer& start, Integer& x);

// Draws a cell's text into rect with a transparent background (see the implementation
// for the placement rules). accelPos underlines that 1-based byte's character.
void DrawCellText(TgdTextDevice& dev, const String& s, Integer cellHeight, Integer accelPos,
                  bool wordWrap, TgdVertAlignment vertAlign, TgdHorzAlignment horzAlign,
                  Integer top, Integer left, TRect rect);
void DrawCellText(TCanvas* canvas, const String& s, Integer cellHeight, Integer accelPos,
                  bool wordWrap, TgdVertAlignment vertAlign, TgdHorzAlignment horzAlign,
                  Integer top, Integer left, const TRect& rect);
// n bytes at (x, y) clipped to clip, the accelerator character underlined; returns the
// x after the text.
Integer DrawTextRun(TgdTextDevice& dev, const TEXTMETRIC& tm, Integer x, Integer accelPos,
                    Integer n, const char* s, TRect clip, Integer y);
// One line of text placed by the alignments, with an optional selected sub-range.
void DrawSingleLineText(TgdTextDevice& dev, const TEXTMETRIC& tm, const char* s,
                        Integer accelPos, TgdVertAlignment vertAlign,
                        TgdHorzAlignment horzAlign, TColor selTextColor, TColor selBackColor,
                        Integer selLength, Integer selStart, Integer top, Integer left,
                        const TRect& rect, Integer scrollOffset, Integer n);
// A piece of text whose bytes selStart .. selStart + selLength - 1 are highlighted;
// returns the x after the piece.
Integer DrawTextPiece(TgdTextDevice& dev, const TEXTMETRIC& tm, const char* s,
                      Integer extraHeight, Integer accelPos, TColor selTextColor,
                      TColor selBackColor, Integer selLength, Integer selStart, Integer y,
                      Integer x, const TRect& clip, Integer n);
// The selection highlight: slanted for italic fonts.
void FillSlantedBackground(TgdTextDevice& dev, const TEXTMETRIC& tm, const TRect& rect,
                           TColor color, const TRect& clip);
// The edit box's text: wrapped lines from firstLine (line starts in list) or one line
// scrolled by scrollOffset, with the selection highlighted.
void DrawEditText(TgdTextDevice& dev, const String& s, Integer cellHeight, bool wordWrap,
                  TgdVertAlignment vertAlign, TgdHorzAlignment horzAlign, TColor selTextColor,
                  TColor selBackColor, Integer selLength, Integer selStart,
                  const TgdIntegerList* list, Integer firstLine, Integer scrollOffset,
                  Integer top, Integer left, TRect rect);
