/*
 * Measures, wraps, aligns and draws cell text on a TgdTextDevice. Positions and lengths are in
 * bytes, and the TSGLib helpers translate between bytes and characters where double-byte text is
 * enabled. NextWrappedLine decides where a line ends; BuildLineStarts, CalcTextHeight and
 * DrawCellText step through a text by adding the length it returns, so a change there moves line
 * count, height and picture together. DrawCellText paints plain cells and DrawEditText text with a
 * selection; their output goes through DrawTextRun or DrawTextPiece. TextExtent is the common
 * measure and shares the state of the overhang probe.
 */
#include "grid/base/GDGLib.h"

#include "grid/base/GDSetLib.h"
#include "platform/core/CodePage.h"
#include "platform/core/Strings.h"

#include <cstring>

bool TSGLib::IsLeadByte(Byte b)
{
    // With DbcsEnabled off no byte is a lead byte, so every byte counts as one character.
    return DbcsEnabled && IsDBCSLeadByte(b);
}

// Gives the byte position of the first CR or LF within n bytes, or a negative value when there is
// neither. In a CR LF pair it is the CR, the smaller position.
Integer TSGLib::FindLineBreak(const char* s, Integer n)
{
    Integer cr = FindSingleByteChar(s, n, '\r');
    Integer lf = FindSingleByteChar(s, n, '\n');
    if (cr < 0)
        return lf;
    if (lf < 0)
        return cr;
    return Min(cr, lf);
}

bool TSGLib::IsBlankAt(const char* s, Integer i)
{
    return (s[i] == ' ' || s[i] == '\t') && !TSMbcs::IsMultiByteAt(s, i);
}

bool TSGLib::IsWordCharAt(const char* s, Integer i)
{
    // Anything that is not the end, a blank or a line break counts as part of a word, punctuation
    // included.
    return !TSMbcs::IsEndAt(s, i) && !IsBlankAt(s, i) && !TSMbcs::IsLineBreakAt(s, i);
}

Integer TSGLib::FindLastBlank(const char* s, Integer n)
{
    // A negative result means that there is no blank, since a found position is larger than a
    // missing one.
    return Max(FindLastSingleByteChar(s, n, ' '), FindLastSingleByteChar(s, n, '\t'));
}

// Returns the start of the last word character before n, not its last byte, so a caller that wants
// the end adds CharLengthAt. The result is -1 when only blanks and breaks come before n.
Integer TSGLib::FindPrevWordChar(const char* s, Integer n)
{
    while (n > 0) {
        n -= TSMbcs::CharLengthBefore(s, n);
        if (IsWordCharAt(s, n))
            return n;
    }
    return -1;
}

Integer TSGLib::SkipBlanks(const char* s, Integer n)
{
    Integer i = 0;
    while (i < n && IsBlankAt(s, i))
        ++i;
    return i;
}

// Covers the word at i and the blanks and breaks after it, up to the next word. In "ab  cd" from 0
// the result is 4; at the end of the text it is 0.
Integer TSGLib::NextWordLength(const char* s, Integer i)
{
    Integer p = i;
    while (IsWordCharAt(s, p))
        p += TSMbcs::CharLengthAt(s, p);
    while (!TSMbcs::IsEndAt(s, p) && !IsWordCharAt(s, p))
        p += TSMbcs::CharLengthAt(s, p);
    return p - i;
}

// Mirror of NextWordLength: goes back over blanks and breaks first, then over the word before
// them. In "ab cd " with n = 6 it passes the blank to 5 and the word to 3, and returns 3.
Integer TSGLib::PrevWordLength(const char* s, Integer n)
{
    Integer p = n;
    while (p > 0) {
        Integer len = TSMbcs::CharLengthBefore(s, p);
        if (IsWordCharAt(s, p - len))
            break;
        p -= len;
    }
    while (p > 0) {
        Integer len = TSMbcs::CharLengthBefore(s, p);
        if (!IsWordCharAt(s, p - len))
            break;
        p -= len;
    }
    return n - p;
}

bool TSGLib::EndsWithLineBreak(const char* s, Integer n)
{
    // The null test comes first, so a null text simply has no line break at its end.
    return s && n > 0 && TSMbcs::IsLineBreakAt(s, n - 1);
}

namespace {

// Characters and bytes of the first n characters within total bytes.
void WalkFromStart(const char* s, Integer n, Integer total, Integer& bytes, Integer& chars)
{
    bytes = 0;
    chars = 0;
    while (chars < n && bytes < total) {
        // A lead byte in the last position has no second byte within total and counts as a single
        // one, so bytes never passes total.
        Integer len = TSGLib::IsLeadByte(Byte(s[bytes])) && bytes + 1 < total ? 2 : 1;
        bytes += len;
        ++chars;
    }
}

} // namespace

void TSGLib::CountDbcs(const char* s, Integer n, Integer total, bool fromEnd, Integer& bytes,
                       Integer& chars)
{
    if (!fromEnd) {
        WalkFromStart(s, n, total, bytes, chars);
        return;
    }
    // Characters at the end cannot be told apart by reading backwards, so the whole text is walked
    // from the start and the characters ahead of the last n are taken off. With one single-byte
    // and two double-byte characters (5 bytes) and n = 1, the skipped part is 2 characters or 3
    // bytes, which leaves 2 bytes.
    Integer allBytes, allChars;
    WalkFromStart(s, total, total, allBytes, allChars);
    Integer skipBytes = 0, skipChars = 0;
    if (allChars - n > 0)
        WalkFromStart(s, allChars - n, total, skipBytes, skipChars);
    bytes = total - skipBytes;
    chars = allChars - skipChars;
}

Integer TSGLib::CharsToBytes(const char* s, Integer c, Integer total, bool fromEnd)
{
    if (c <= 0 || total <= 0)
        return 0;
    if (!DbcsEnabled)
        return Min(c, total);
    Integer bytes, chars;
    // A character takes at least one byte, so more than total characters can never be needed.
    CountDbcs(s, Min(c, total), total, fromEnd, bytes, chars);
    return Min(bytes, total);
}

Integer TSGLib::BytesToChars(const char* s, Integer b, Integer total)
{
    if (b <= 0 || total <= 0)
        return 0;
    Integer limit = Min(b, total);
    if (!DbcsEnabled)
        return limit;
    Integer bytes = 0, chars = 0;
    // A limit that falls inside a double-byte character still counts that character: b = 1 on a
    // two-byte character gives 1.
    while (bytes < limit) {
        bytes += IsLeadByte(Byte(s[bytes])) && bytes + 1 < total ? 2 : 1;
        ++chars;
    }
    return chars;
}

// ---- measuring ---------------------------------------------------------------------

bool SubtractOverhang = false;
// Set once by the first probe; TextExtent then relies on the stored answer for every device and
// font.
bool OverhangProbed = false;

// Finds out whether the device includes the overhang in each measured extent. If one X measures 10
// and two measure 18 instead of 20, the extra 2 are in both results once, and TextExtent has to
// take them off.
void ProbeItalicOverhang(TgdTextDevice& device)
{
    SubtractOverhang = false;
    Integer w1 = device.TextExtent("XX", 1).cx;
    Integer w2 = device.TextExtent("XX", 2).cx;
    SubtractOverhang = w2 < 2 * w1;
    OverhangProbed = true;
}

// Width of a run without the overhang, so that widths of neighbouring runs can be added up. An
// empty run has width 0 and the font's height, and the device is not asked.
TSize TextExtent(TgdTextDevice& dev, const TEXTMETRIC& tm, const char* s, Integer n)
{
    TSize size = n > 0 ? dev.TextExtent(s, n) : TSize{0, tm.tmHeight};
    // Taking off nothing needs no probe (it realizes a font of its own).
    if (size.cx > 0 && tm.tmOverhang > 0) {
        if (!OverhangProbed)
            ProbeItalicOverhang();
        if (SubtractOverhang)
            size.cx -= tm.tmOverhang;
    }
    return size;
}

// One more pixel per line for double-byte text when the font asks for external leading. Measuring
// and drawing must both use it, or the heights drift apart.
Integer LineExtra(const TEXTMETRIC& tm)
{
    return DbcsEnabled && tm.tmExternalLeading > 0 ? 1 : 0;
}

bool CanWrapInHeight(Integer available, Integer lineHeight)
{
    // Wrapping needs room for one line and at least a third of a second one. With a line height of
    // 15, 20 pixels are enough (5 <= 5) and 19 are not.
    return lineHeight / 3 <= available - lineHeight;
}

// Adds up the pieces between line breaks and counts each break as one blank, or as nothing with
// noBreakSpace. The overhang is added once at the end, as only the last glyph leans out of the
// sum.
Integer MeasureTextWidth(TgdTextDevice& dev, const TEXTMETRIC& tm, const char* s,
                         bool addOverhang, bool noBreakSpace, Integer n)
{
    Integer w = 0;
    Integer p = 0;
    while (p < n) {
        Integer brk = TSGLib::FindLineBreak(s + p, n - p);
        if (brk < 0) {
            w += TextExtent(dev, tm, s + p, n - p).cx;
            break;
        }
        w += TextExtent(dev, tm, s + p, brk).cx;
        if (!noBreakSpace)
            w += TextExtent(dev, tm, " ", 1).cx;
        Integer q = p + brk;
        TSMbcs::SkipLineBreak(s, q);
        p = q;
    }
    if (w > 0 && addOverhang)
        w += tm.tmOverhang;
    return w;
}

namespace {

// The overhang is part of the width here, because the slanted end of the last character must fit
// on the line too.
Integer LineWidth(TgdTextDevice& dev, const TEXTMETRIC& tm, const char* s, Integer n)
{
    Integer w = TextExtent(dev, tm, s, n).cx;
    return w > 0 ? w + tm.tmOverhang : w;
}

// Moves len one whole character at a time until the first len bytes are the most that
// fit in width (never onto a line break, never past l).
void FitByChars(TgdTextDevice& dev, const TEXTMETRIC& tm, const char* s, Integer l,
                Integer& len, Integer width)
{
    Integer w = LineWidth(dev, tm, s, len);
    if (w == width)
        return;
    if (w < width) {
        while (len < l && !TSMbcs::IsLineBreakAt(s, len)) {
            Integer c = TSMbcs::CharLengthAt(s, len);
            // The next character is measured together with the line before it is accepted, so len
            // stays at the last length that fits.
            if (LineWidth(dev, tm, s, len + c) > width)
                break;
            len += c;
        }
    } else {
        while (len > 0 && w > width) {
            len -= TSMbcs::CharLengthBefore(s, len);
            w = LineWidth(dev, tm, s, len);
        }
    }
}

} // namespace

// Sets len to the bytes of the next line, with the blanks and the line break that belong to it,
// and returns false at the end of the text. With 10 pixel characters, no overhang and width 80,
// "hello world foo" first fits 8 bytes, goes back to the blank at 5 and gives len 6. A word wider
// than the line is cut between characters.
bool NextWrappedLine(TgdTextDevice& dev, const TEXTMETRIC& tm, const char* s, Integer& len,
                     TgdHorzAlignment horzAlign, Integer width)
{
    len = 0;
    Integer l = Integer(std::strlen(s));
    if (l == 0)
        return false;
    Integer k = 0;
    // Right alignment leaves out leading blanks when measuring, but k is added to len at the end,
    // so the caller still moves past them.
    if (horzAlign == htaRight) {
        k = TSGLib::SkipBlanks(s, l);
        s += k;
        l -= k;
    }
    if (l > 0) {
        Integer avg = tm.tmAveCharWidth > 0 ? tm.tmAveCharWidth : 1;
        // The average character width gives a first guess, which saves measuring character by
        // character from the start; FitByChars then corrects it either way.
        len = TSGLib::CharsToBytes(s, Max(width, 0) / avg, l, false);
        Integer brk = TSGLib::FindLineBreak(s, len);
        if (brk >= 0)
            len = brk;
        FitByChars(dev, tm, s, l, len, width);
        // The line would end inside a word, so it goes back to just after the last blank. Without
        // a blank the cut stays where it is.
        if (len < l && !TSGLib::IsBlankAt(s, len) && !TSMbcs::IsLineBreakAt(s, len)) {
            Integer blank = TSGLib::FindLastBlank(s, len);
            if (blank >= 0)
                len = blank + 1;
        }
        Integer blanksEnd = len;
        while (TSGLib::IsBlankAt(s, blanksEnd))
            ++blanksEnd;
        if (horzAlign != htaRight || blanksEnd >= l || TSMbcs::IsLineBreakAt(s, blanksEnd)) {
            // Blanks after the line stay on it; blanks that end the text or come before a
            // line break also do so for right alignment, which then does not show them.
            len = blanksEnd;
        } else {
            // Right alignment: blanks between words start the next line, which skips them.
            if (len > 0 && TSGLib::IsBlankAt(s, len - 1)) {
                // Moves the end back to just behind the last word. In the example above, right
                // alignment gives 5 instead of 6, and the next line begins with the blank and
                // skips it.
                Integer p = TSGLib::FindPrevWordChar(s, len);
                len = p >= 0 ? p + TSMbcs::CharLengthAt(s, p) : 0;
            }
        }
        TSMbcs::SkipLineBreak(s, len);
        // Even a width too small for one character takes one, because callers loop by adding len
        // and would otherwise stop early or make no progress. With skipped blanks, k already moves
        // them on.
        if (len == 0 && k == 0)
            len = TSMbcs::CharLengthAt(s, 0);
    }
    len += k;
    return len > 0;
}

// Fills list with the byte offset at which each line starts; it always holds at least one entry. A
// maxLines of 0 means no limit. Without wrapping, or in a cell too low for it, the text is one
// line starting at 0.
void BuildLineStarts(TgdTextDevice& dev, const char* s, Integer cellHeight, Integer maxLines,
                     TgdIntegerList& list, bool wordWrap, TgdHorzAlignment horzAlign,
                     Integer width)
{
    list.Clear();
    if (!s)
        s = "";
    TEXTMETRIC tm = dev.Metrics();
    Integer extra = LineExtra(tm);
    if (!(wordWrap && CanWrapInHeight(cellHeight - extra, tm.tmHeight + extra))) {
        list.Add(0);
        return;
    }
    Integer total = Integer(std::strlen(s));
    Integer offset = 0, len;
    // One pixel of the width is kept free, as in CalcTextHeight and DrawCellText; all three must
    // agree or they break lines in different places.
    while ((maxLines == 0 || list.GetCount() < maxLines) &&
           NextWrappedLine(dev, tm, s + offset, len, horzAlign, width - 1)) {
        list.Add(offset);
        offset += len;
    }
    // A text that ends in a line break has one more, empty line, where the caret can stand: "ab\n"
    // gives the starts 0 and 3.
    if (list.GetCount() == 0)
        list.Add(0);
    else if (offset >= total && TSGLib::EndsWithLineBreak(s, total))
        list.Add(offset);
}

// Counts lines with the same steps as BuildLineStarts but keeps no offsets, and does not ask
// whether a cell is high enough to wrap. An empty text counts as one line. Three lines of height
// 15 with one extra pixel give 48.
void CalcTextHeight(TgdTextDevice& dev, const char* s, Integer width, bool wordWrap,
                    TgdHorzAlignment horzAlign, Integer& lines, Integer& height)
{
    if (!s)
        s = "";
    TEXTMETRIC tm = dev.Metrics();
    lines = 1;
    if (wordWrap) {
        lines = 0;
        Integer offset = 0, len;
        while (NextWrappedLine(dev, tm, s + offset, len, horzAlign, width - 1)) {
            ++lines;
            offset += len;
        }
        // Must come before the test for a final break, which adds its empty line to the lines
        // already counted.
        if (lines == 0)
            lines = 1;
        if (TSGLib::EndsWithLineBreak(s, Integer(std::strlen(s))))
            ++lines;
    }
    height = lines * (tm.tmHeight + LineExtra(tm));
}

namespace {

// Extent with line breaks counted as one blank each.
Integer FitWidth(TgdTextDevice& dev, const TEXTMETRIC& tm, const char* s, Integer n)
{
    return MeasureTextWidth(dev, tm, s, false, false, n);
}

} // namespace

// Finds how much of an unwrapped text is needed to fill maxWidth. Mode 1 takes it from the end,
// mode 2 takes the whole text, any other mode takes it from the start. Unlike FitByChars it only
// grows the guess, so the part may be wider than maxWidth and the caller has to clip it.
void FitSingleLine(TgdTextDevice& dev, const TEXTMETRIC& tm, const char* s, Integer mode,
                   Integer& width, Integer& len, Integer maxWidth, Integer total)
{
    bool fromEnd = mode == 1;
    if (mode == 2) {
        len = total;
    } else {
        Integer avg = tm.tmAveCharWidth > 0 ? tm.tmAveCharWidth : 1;
        len = TSGLib::CharsToBytes(s, Max(maxWidth, 0) / avg, total, fromEnd);
    }
    // Never start or end inside a CR LF pair.
    if (len > 0 && len < total) {
        // Taking one byte off leaves the CR out of a part from the start and the LF out of a part
        // from the end.
        Integer cut = fromEnd ? total - len : len;
        if (s[cut - 1] == '\r' && s[cut] == '\n')
            --len;
    }
    auto measure = [&] {
        return fromEnd ? FitWidth(dev, tm, s + total - len, len) : FitWidth(dev, tm, s, len);
    };
    width = measure();
    while (width < maxWidth && len < total) {
        Integer c = fromEnd ? TSMbcs::CharLengthBefore(s, total - len)
                            : TSMbcs::CharLengthAt(s, len);
        if (c <= 0)
            break;
        len += c;
        width = measure();
    }
    if (width > 0)
        width += tm.tmOverhang;
}

// Top of the first line for the vertical alignment. For the bottom, the last line is placed first
// and the others are stacked upwards while they stay at or below top: with top 0, bottom 50 and
// height 15, two lines start at 20 and five start at 5. Centred, two lines start at 10; lines that
// do not fit start at top.
Integer FirstLineTop(Integer top, const TRect& rect, Integer lineCount, const TEXTMETRIC& tm,
                     TgdVertAlignment vertAlign, Integer extra)
{
    if (lineCount <= 0)
        return top;
    Integer h = tm.tmHeight + extra;
    if (vertAlign == vtaBottom) {
        Integer y = rect.Bottom - tm.tmHeight;
        for (Integer i = 1; i < lineCount && y - h >= top; ++i)
            y -= h;
        return y;
    }
    if (vertAlign == vtaCenter) {
        if (lineCount * h + 1 >= rect.Bottom - top)
            return top;
        return top + (rect.Bottom - top - lineCount * h) / 2;
    }
    return top;
}

// ---- drawing -----------------------------------------------------------------------

namespace {

// Transparent background for the duration of a drawing call.
class TransparentScope {
public:
    // Stores the mode it replaces, so scopes can nest: DrawCellText and DrawEditText hold one
    // while DrawTextPiece opens another.
    explicit TransparentScope(TgdTextDevice& dev) : dev_(dev), old_(dev.SetBkMode(TRANSPARENT)) {}
    ~TransparentScope() { dev_.SetBkMode(old_); }

private:
    TgdTextDevice& dev_;
    Integer old_;
};

// The bytes of a line without its trailing line break.
Integer WithoutBreak(const char* s, Integer n)
{
    if (n > 0 && TSMbcs::IsLineBreakAt(s, n - 1)) {
        --n;
        // A second byte goes only if it differs from the first, as in CR LF. Two equal breaks are
        // two lines, so "\n\n" loses just one.
        if (n > 0 && TSMbcs::IsLineBreakAt(s, n - 1) && s[n - 1] != s[n])
            --n;
    }
    return n;
}

} // namespace

// Returns how many leading bytes to skip and sets shown to the bytes to draw after them. Only
// right alignment trims blanks: "  ab " gives skip 2 and shown 2, so the last letter sits at the
// edge.
Integer ShownLinePart(const char* s, Integer len, TgdHorzAlignment horz, Integer& shown)
{
    shown = WithoutBreak(s, len);
    if (horz != htaRight)
        return 0;
    Integer skip = TSGLib::SkipBlanks(s, shown);
    while (shown > skip && TSGLib::IsBlankAt(s, shown - 1))
        --shown;
    shown -= skip;
    return skip;
}

// Left edge of a wrapped line of width w. Right alignment keeps one pixel and the overhang free:
// with right edge 100, w = 40 and overhang 2, x is 57. A centred line never starts before left.
Integer WrappedLineX(const TEXTMETRIC& tm, TgdHorzAlignment horz, Integer w, Integer left,
                     const TRect& rect)
{
    if (horz == htaRight)
        return rect.Right - w - 1 - (w > 0 ? tm.tmOverhang : 0);
    if (horz == htaCenter)
        return Max(left, rect.Left + (rect.Width() - (w + tm.tmOverhang)) / 2);
    return left;
}

Integer SingleLineY(const TEXTMETRIC& tm, TgdVertAlignment vertAlign, Integer top,
                    const TRect& rect)
{
    Integer fh = tm.tmHeight;
    Integer avail = rect.Bottom - top;
    if (vertAlign == vtaBottom)
        return rect.Bottom - fh;
    // Centres only when at least two pixels are left over; a tighter cell keeps the text at top,
    // where its upper part stays visible.
    if (vertAlign == vtaCenter && fh + 1 < avail)
        return top + (avail - fh) / 2;
    return top;
}

// Chooses the first byte to draw and its x. Right alignment ignores scrollOffset and works back
// from n, so a caller scrolls by passing a smaller n. The other alignments start at scrollOffset,
// held between 0 and n.
void PlaceSingleLine(TgdTextDevice& dev, const TEXTMETRIC& tm, const char* s,
                     TgdHorzAlignment horzAlign, Integer left, const TRect& rect,
                     Integer scrollOffset, Integer n, Integer& start, Integer& x)
{
    Integer maxWidth = rect.Right - left;
    Integer width, len;
    start = 0;
    x = left;
    if (horzAlign == htaRight) {
        FitSingleLine(dev, tm, s, 1, width, len, maxWidth, n);
        start = n - len;
        x = rect.Right - width - 1;
    } else if (horzAlign == htaCenter) {
        start = Max(0, Min(scrollOffset, n));
        FitSingleLine(dev, tm, s + start, 2, width, len, maxWidth, n - start);
        // Text that is too wide to centre starts at left and runs out on the right.
        x = width < maxWidth ? left + (maxWidth - width) / 2 : left;
    } else {
        start = Max(0, Min(scrollOffset, n));
    }
}

// Draws a run and returns the x behind it. accelPos is the 1-based byte position of the character
// to underline; a value outside 1 to n underlines nothing. With accelPos 3 in 5 single-byte
// characters the parts are bytes 0-2, 2-3 and 3-5.
Integer DrawTextRun(TgdTextDevice& dev, const TEXTMETRIC& tm, Integer x, Integer accelPos,
                    Integer n, const char* s, TRect clip, Integer y)
{
    if (n <= 0)
        return x;
    if (accelPos < 1 || accelPos > n) {
        dev.TextOut(x, y, clip, s, n);
        return x + TextExtent(dev, tm, s, n).cx;
    }
    Integer at = accelPos - 1;
    // Takes both bytes of a double-byte character under the underline, but never more than the run
    // holds.
    Integer charLen = Max(1, Min(TSMbcs::CharLengthAt(s, at), n - at));
    const Integer starts[3] = {0, at, at + charLen};
    const Integer ends[3] = {at, at + charLen, n};
    for (int part = 0; part < 3; ++part) {
        Integer len = ends[part] - starts[part];
        if (len <= 0)
            continue;
        if (x >= clip.Right)
            break;
        bool oldUnderline = false;
        if (part == 1) {
            oldUnderline = dev.GetUnderline();
            dev.SetUnderline(true);
        }
        dev.TextOut(x, y, clip, s + starts[part], len);
        x += TextExtent(dev, tm, s + starts[part], len).cx;
        if (part == 1)
            dev.SetUnderline(oldUnderline);
        // The next part may not paint over the one already drawn. clip is a copy, so the caller's
        // rectangle stays unchanged.
        clip.Left = Max(clip.Left, x);
    }
    return x;
}

// Paints the highlight behind a selection, as a parallelogram for slanted fonts and a plain
// rectangle otherwise. With left 10, width 40, height 16 and slant 4, the top edge runs from 14 to
// 53 and the bottom edge from 10 to 49.
void FillSlantedBackground(TgdTextDevice& dev, const TEXTMETRIC& tm, const TRect& rect,
                           TColor color, const TRect& clip)
{
    Integer slant = tm.tmItalic ? tm.tmOverhang - (tm.tmWeight >= FW_BOLD ? 1 : 0) : 0;
    if (slant <= 0) {
        TRect r;
        if (IntersectRect(r, rect, clip))
            dev.FillColorRect(r, color);
        return;
    }
    Integer w = rect.Width() + slant, h = rect.Height();
    TRect area{rect.Left, rect.Top, Min(rect.Left + w, clip.Right), Min(rect.Bottom, clip.Bottom)};
    if (area.Right <= area.Left || area.Bottom <= area.Top)
        return;
    // Fills the whole bounding area first, since the polygon leaves its slanted corners uncovered.
    dev.FillRect(area);
    std::vector<TPoint> pts = {{rect.Left + slant, rect.Top},
                               {rect.Left + w - 1, rect.Top},
                               {rect.Left + w - slant - 1, rect.Top + h - 1},
                               {rect.Left, rect.Top + h - 1}};
    dev.FillPolygon(pts, color, area);
}

// Draws one piece with its selected part highlighted and returns the x behind it. Selection
// positions are relative to the piece and may lie outside it. The accelerator is underlined only
// when no part of the piece is selected.
Integer DrawTextPiece(TgdTextDevice& dev, const TEXTMETRIC& tm, const char* s,
                      Integer extraHeight, Integer accelPos, TColor selTextColor,
                      TColor selBackColor, Integer selLength, Integer selStart, Integer y,
                      Integer x, const TRect& clip, Integer n)
{
    TransparentScope transparent(dev);
    // A selection that begins before the piece loses the part ahead of it: start -3 with length 5
    // becomes start 0 with length 2. If nothing remains, the piece is drawn plain.
    if (selStart < 0) {
        selLength += selStart;
        selStart = 0;
    }
    if (selLength <= 0 || selStart >= n)
        return DrawTextRun(dev, tm, x, accelPos, n, s, clip, y);
    Integer c = Min(selLength, n - selStart);
    Integer before = TextExtent(dev, tm, s, selStart).cx;
    Integer selWidth = TextExtent(dev, tm, s + selStart, c).cx;
    // The highlight starts at clip.Top, not at y, so callers have to set the clip to the line's
    // own band.
    TRect hl{Max(x + before, clip.Left), clip.Top, x + before + selWidth,
             clip.Top + tm.tmHeight + extraHeight};
    if (c > 0 && hl.Right > hl.Left && hl.Bottom > hl.Top)
        FillSlantedBackground(dev, tm, hl, selBackColor, clip);
    TColor fontColor = dev.GetTextColor();
    TRect part = clip;
    const Integer starts[3] = {0, selStart, selStart + c};
    const Integer ends[3] = {selStart, selStart + c, n};
    for (int i = 0; i < 3; ++i) {
        Integer len = ends[i] - starts[i];
        if (len <= 0)
            continue;
        // Only the middle part takes the selection colour; the font colour saved above is put back
        // after the loop.
        dev.SetTextColor(i == 1 ? selTextColor : fontColor);
        dev.TextOut(x, y, part, s + starts[i], len);
        x += TextExtent(dev, tm, s + starts[i], len).cx;
        part.Left = Max(clip.Left, x);
    }
    dev.SetTextColor(fontColor);
    return x;
}

void DrawSingleLineText(TgdTextDevice& dev, const TEXTMETRIC& tm, const char* s,
                        Integer accelPos, TgdVertAlignment vertAlign,
                        TgdHorzAlignment horzAlign, TColor selTextColor, TColor selBackColor,
                        Integer selLength, Integer selStart, Integer top, Integer left,
                        const TRect& rect, Integer scrollOffset, Integer n)
{
    // The whole rectangle is cleared, but text is clipped at left so that scrolled or
    // right-aligned text stays out of the margin.
    TRect clip = rect;
    clip.Top = top;
    if (left >= rect.Left && left < rect.Right)
        clip.Left = left;
    dev.FillRect(rect);
    Integer extra = LineExtra(tm);
    Integer y = SingleLineY(tm, vertAlign, top, rect);
    // With a selection the clip shrinks to the height of the line, so the highlight does not fill
    // the cell above or below it.
    if (selLength > 0) {
        clip.Top = Max(clip.Top, y);
        clip.Bottom = Min(clip.Bottom, y + tm.tmHeight + extra);
    }
    Integer start, x;
    PlaceSingleLine(dev, tm, s, horzAlign, left, rect, scrollOffset, n, start, x);
    // Piece by piece: a line break shows as one blank.
    Integer p = start;
    while (p < n && x < rect.Right) {
        Integer brk = TSGLib::FindLineBreak(s + p, n - p);
        Integer pieceLen = brk < 0 ? n - p : brk;
        // Positions are made relative to the piece by taking off p; a selection or accelerator
        // that lies elsewhere falls out of range and has no effect.
        if (pieceLen > 0)
            x = DrawTextPiece(dev, tm, s + p, extra, accelPos - p, selTextColor, selBackColor,
                              selLength, selStart - p, y, x, clip, pieceLen);
        p += pieceLen;
        if (brk < 0)
            break;
        Integer q = p;
        TSMbcs::SkipLineBreak(s, q);
        // The blank is highlighted if the break's first byte is selected. In "ab\ncd" with start 1
        // and length 2, the b and the blank are marked and "cd" is not.
        bool selected = selLength > 0 && p >= selStart && p < selStart + selLength;
        x = DrawTextPiece(dev, tm, " ", extra, 0, selTextColor, selBackColor, selected ? 1 : 0,
                          0, y, x, clip, 1);
        p = q;
    }
}

void DrawCellText(TgdTextDevice& dev, const String& text, Integer cellHeight, Integer accelPos,
                  bool wordWrap, TgdVertAlignment vertAlign, TgdHorzAlignment horzAlign,
                  Integer top, Integer left, TRect rect)
{
    // Without any width to the right of left nothing is drawn, not even the background.
    if (left >= rect.Right || rect.Left >= rect.Right)
        return;
    TransparentScope transparent(dev);
    const char* s = text.c_str();
    Integer n = Length(text);
    TEXTMETRIC tm = dev.Metrics();
    Integer extra = LineExtra(tm);
    Integer lineHeight = tm.tmHeight + extra;
    top += extra;
    if (wordWrap && CanWrapInHeight(cellHeight - extra, lineHeight)) {
        Integer avail = rect.Right - left;
        dev.FillRect(rect);
        if (horzAlign == htaRight) {
            rect.Left = left;
            // Matches the pixel that WrappedLineX keeps free at the right edge.
            --avail;
        }
        std::vector<Integer> starts;   // with vtaBottom / vtaCenter: the lines ahead
        Integer y = top;
        // Bottom and centre alignment need the number of lines before the first can be placed, so
        // they list the starts ahead. Top alignment finds each line as it draws and stops at the
        // bottom of the cell.
        bool listed = (vertAlign == vtaBottom || vertAlign == vtaCenter) && n > 0;
        if (listed) {
            TgdIntegerList list;
            // One line more than fits whole, for a line cut off at the edge: height 50 with lines
            // of 16 gives 4.
            Integer maxLines = lineHeight > 0 ? rect.Height() / lineHeight + 1 : 1;
            BuildLineStarts(dev, s, cellHeight, maxLines, list, true, horzAlign, avail);
            for (Integer i = 0; i < list.GetCount(); ++i)
                starts.push_back(list.GetItem(i));
            y = FirstLineTop(top, rect, Integer(starts.size()), tm, vertAlign, extra);
        }
        Integer offset = 0;
        for (size_t line = 0; rect.Top < rect.Bottom; ++line) {
            Integer len;
            if (listed) {
                if (line >= starts.size())
                    break;
                offset = starts[line];
                len = (line + 1 < starts.size() ? starts[line + 1] : n) - offset;
            } else if (!NextWrappedLine(dev, tm, s + offset, len, horzAlign, avail - 1)) {
                break;
            }
            Integer shown;
            Integer skip = ShownLinePart(s + offset, len, horzAlign, shown);
            const char* p = s + offset + skip;
            // accelPos is kept relative to the current line, so skipped blanks and, below, the
            // rest of the line are taken off. Position 8 after a first line of 6 bytes becomes 2
            // on the second.
            accelPos -= skip;
            offset += skip;
            len -= skip;
            Integer w = TextExtent(dev, tm, p, shown).cx;
            Integer x = WrappedLineX(tm, horzAlign, w, left, rect);
            DrawTextRun(dev, tm, x, accelPos, shown, p, rect, y);
            y += lineHeight;
            // Keeps the next line from painting over this one, and ends the loop once the cell is
            // full.
            rect.Top = y;
            accelPos -= len;
            offset += len;
        }
        return;
    }
    // Anything but top-left text without line breaks takes the general way, with an empty
    // selection whose colours are therefore not used. The rest is drawn in a single run below.
    if ((horzAlign != htaLeft && horzAlign != htaDefault) || vertAlign == vtaBottom ||
        vertAlign == vtaCenter || TSGLib::FindLineBreak(s, n) >= 0) {
        DrawSingleLineText(dev, tm, s, accelPos, vertAlign, horzAlign, 0, 0, 0, 0, top, left,
                           rect, 0, n);
        return;
    }
    dev.FillRect(rect);
    DrawTextRun(dev, tm, left, accelPos, n, s, rect, top);
}

// Like DrawCellText, but with a selection and scrolling, and with line starts that the caller
// supplies instead of new wrapping. list must belong to this text and width, as its offsets are
// used unchecked.
void DrawEditText(TgdTextDevice& dev, const String& text, Integer cellHeight, bool wordWrap,
                  TgdVertAlignment vertAlign, TgdHorzAlignment horzAlign, TColor selTextColor,
                  TColor selBackColor, Integer selLength, Integer selStart,
                  const TgdIntegerList* list, Integer firstLine, Integer scrollOffset,
                  Integer top, Integer left, TRect rect)
{
    if (left >= rect.Right || rect.Left >= rect.Right)
        return;
    TransparentScope transparent(dev);
    const char* s = text.c_str();
    Integer n = Length(text);
    TEXTMETRIC tm = dev.Metrics();
    Integer extra = LineExtra(tm);
    Integer lineHeight = tm.tmHeight + extra;
    top += extra;
    // Without line starts there is nothing to place, so only the background is painted.
    if (!list || list->GetCount() == 0) {
        dev.FillRect(rect);
        return;
    }
    if (wordWrap && CanWrapInHeight(cellHeight - extra, lineHeight)) {
        dev.FillRect(rect);
        if (horzAlign == htaRight)
            rect.Left = left;
        Integer count = list->GetCount();
        // Keeps the first visible line inside the list, for instance after the text has become
        // shorter.
        firstLine = Max(0, Min(firstLine, count - 1));
        Integer y = FirstLineTop(top, rect, count - firstLine, tm, vertAlign, extra);
        TRect clip = rect;
        clip.Top = y;
        for (Integer line = firstLine; line < count && clip.Top < rect.Bottom; ++line) {
            Integer offset = list->GetItem(line);
            Integer len = (line + 1 < count ? list->GetItem(line + 1) : n) - offset;
            Integer shown;
            // The skipped blanks move offset, and the selection below is taken relative to the
            // moved offset, so the highlight stays on the right characters.
            offset += ShownLinePart(s + offset, len, horzAlign, shown);
            Integer w = TextExtent(dev, tm, s + offset, shown).cx;
            Integer x = WrappedLineX(tm, horzAlign, w, left, rect);
            // Limits the clip to this line, because DrawTextPiece starts the highlight at
            // clip.Top.
            clip.Bottom = Min(rect.Bottom, y + lineHeight);
            DrawTextPiece(dev, tm, s + offset, extra, 0, selTextColor, selBackColor, selLength,
                          selStart - offset, y, x, clip, shown);
            y += lineHeight;
            clip.Top = y;
        }
        return;
    }
    // For right alignment scrollOffset marks the end of the shown text, not its start: with 20
    // bytes and offset 12, byte 12 stands at the right edge and the last 8 are hidden.
    if (horzAlign == htaRight)
        DrawSingleLineText(dev, tm, s, 0, vertAlign, horzAlign, selTextColor, selBackColor,
                           selLength, selStart, top, left, rect, 0, Min(scrollOffset, n));
    else
        DrawSingleLineText(dev, tm, s, 0, vertAlign, horzAlign, selTextColor, selBackColor,
                           selLength, selStart, top, left, rect, scrollOffset, n);
}
