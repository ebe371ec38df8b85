// The edit box's layout: display lines, where the caret stands on screen, scrolling the
// caret into view and finding the caret position under a point. Every position is worked
// out the way DrawEditText places the text, so caret and text agree to the pixel.
#include "grid/base/GDEditBox.h"

#include "grid/base/GDGLib.h"

#include <cstdlib>

TgdHorzAlignment TgdGridEditBox::HorzAlign() const
{
    switch (GetAlignment()) {
    case taRightJustify:
        return htaRight;
    case taCenter:
        return htaCenter;
    default:
        return htaLeft;
    }
}

TEXTMETRIC TgdGridEditBox::Metrics()
{
    return Device().Metrics();
}

Integer TgdGridEditBox::LineHeight()
{
    TEXTMETRIC tm = Metrics();
    return tm.tmHeight + LineExtra(tm);
}

bool TgdGridEditBox::IsMultiLine()
{
    TEXTMETRIC tm = Metrics();
    Integer extra = LineExtra(tm);
    return GetWordWrap() != wwOff && CanWrapInHeight(GetClientHeight() - extra, tm.tmHeight + extra);
}

TRect TgdGridEditBox::TextRect()
{
    return {-GetLeftMargin(), 0, GetClientWidth(), GetClientHeight()};
}

void TgdGridEditBox::Layout()
{
    BuildLineStarts(Device(), text_.c_str(), GetClientHeight(), 0, lines_, GetWordWrap() != wwOff,
                    HorzAlign(), GetClientWidth() - rightInset_);
    topLine_ = Max(0, Min(topLine_, LineCount() - 1));
}

void TgdGridEditBox::FullRelayout()
{
    Layout();
    scrollPos_ = HorzAlign() == htaRight ? Length(text_) : 0;
    UpdateCaretGeometry();
    ScrollIntoView(0.25);
}

bool TgdGridEditBox::IsAfterBreak(Integer Pos) const
{
    return Pos > 0 && TSMbcs::IsLineBreakAt(text_.c_str(), Pos - 1);
}

bool TgdGridEditBox::IsWrapBoundary(Integer Pos) const
{
    if (IsAfterBreak(Pos))
        return false;
    for (Integer i = 1; i < LineCount(); ++i)
        if (GetLineStart(i) == Pos)
            return true;
    return false;
}

Integer TgdGridEditBox::LineOf(const Spot& S) const
{
    Integer line = 0;
    for (Integer i = 1; i < LineCount() && GetLineStart(i) <= S.pos; ++i)
        line = i;
    // At a wrap boundary the caret may stand at the end of the upper line.
    if (line > 0 && GetLineStart(line) == S.pos && S.atLineEnd && !IsAfterBreak(S.pos))
        --line;
    return line;
}

Integer TgdGridEditBox::LineEndPos(Integer Line) const
{
    Integer start = GetLineStart(Line);
    Integer end = Line + 1 < LineCount() ? GetLineStart(Line + 1) : Length(text_);
    if (end > start && IsAfterBreak(end))
        end -= TSMbcs::CharLengthBefore(text_.c_str(), end);
    return end;
}

Integer TgdGridEditBox::SignedWidth(Integer From, Integer To)
{
    TEXTMETRIC tm = Metrics();
    const char* s = text_.c_str();
    if (To >= From)
        return MeasureTextWidth(Device(), tm, s + From, false, false, To - From);
    return -MeasureTextWidth(Device(), tm, s + To, false, false, From - To);
}

Integer TgdGridEditBox::XOfPos(Integer Line, Integer Pos)
{
    TgdTextDevice& dev = Device();
    TEXTMETRIC tm = dev.Metrics();
    const char* s = text_.c_str();
    Integer n = Length(text_);
    TRect rect = TextRect();
    if (!IsMultiLine()) {
        Integer shown = HorzAlign() == htaRight ? Min(scrollPos_, n) : n;
        Integer start, x;
        PlaceSingleLine(dev, tm, s, HorzAlign(), 0, rect, scrollPos_, shown, start, x);
        return x + SignedWidth(start, Pos);
    }
    Integer start = GetLineStart(Line);
    Integer next = Line + 1 < LineCount() ? GetLineStart(Line + 1) : n;
    Integer shown;
    Integer shownStart = start + ShownLinePart(s + start, next - start, HorzAlign(), shown);
    Integer shownEnd = shownStart + shown;
    Integer w = TextExtent(dev, tm, s + shownStart, shown).cx;
    Integer x0 = WrappedLineX(tm, HorzAlign(), w, 0, rect);
    if (Pos <= shownEnd)
        return x0 + SignedWidth(shownStart, Pos);
    // Blanks that end a wrapped line are not drawn past the right edge.
    Integer x = x0 + w + SignedWidth(shownEnd, Pos);
    return x >= GetClientWidth() ? x0 + w : x;
}

Integer TgdGridEditBox::LineTop(Integer Line)
{
    TEXTMETRIC tm = Metrics();
    Integer extra = LineExtra(tm);
    TRect rect = TextRect();
    if (!IsMultiLine())
        return SingleLineY(tm, GetVertAlignment(), extra, rect);
    Integer first = FirstLineTop(extra, rect, LineCount() - topLine_, tm, GetVertAlignment(), extra);
    return first + (Line - topLine_) * (tm.tmHeight + extra);
}

void TgdGridEditBox::UpdateCaretGeometry()
{
    caretLine_ = LineOf(Caret());
    caretPoint_ = {XOfPos(caretLine_, caretPos_), LineTop(caretLine_)};
}

void TgdGridEditBox::ScrollIntoView(double KeepFree)
{
    Integer oldTop = topLine_, oldScroll = scrollPos_;
    UpdateCaretGeometry();
    if (IsMultiLine()) {
        Integer lh = LineHeight();
        while (caretLine_ > topLine_ && LineTop(caretLine_) + lh > GetClientHeight())
            ++topLine_;
        while (caretLine_ < topLine_)
            --topLine_;
    } else {
        const char* s = text_.c_str();
        Integer n = Length(text_);
        Integer width = GetClientWidth();
        Integer x = caretPoint_.X;
        if (x + Metrics().tmOverhang >= width) {
            // Characters go out on the left until the caret stands left of the kept space.
            while (x >= (1 - KeepFree) * width && scrollPos_ < n) {
                scrollPos_ += TSMbcs::CharLengthAt(s, scrollPos_);
                x = XOfPos(0, caretPos_);
            }
        } else if (x < 0) {
            while (x < KeepFree * width && scrollPos_ > 0) {
                scrollPos_ -= TSMbcs::CharLengthBefore(s, scrollPos_);
                x = XOfPos(0, caretPos_);
            }
        }
    }
    UpdateCaretGeometry();
    if (topLine_ != oldTop || scrollPos_ != oldScroll)
        Invalidate();
    PlaceCaret();
}

void TgdGridEditBox::PlaceCaret()
{
    if (caretCreated_)
        SetCaretPos(caretPoint_.X, caretPoint_.Y);
}

TgdGridEditBox::Spot TgdGridEditBox::HitTestLine(Integer Line, Integer X)
{
    const char* s = text_.c_str();
    bool multi = IsMultiLine();
    Integer from = multi ? GetLineStart(Line) : 0;
    Integer to = multi ? LineEndPos(Line) : Length(text_);
    Integer best = from;
    Integer bestDistance = std::abs(XOfPos(Line, from) - X);
    for (Integer p = from; p < to;) {
        p += Max(1, TSMbcs::CharLengthAt(s, p));
        Integer d = std::abs(XOfPos(Line, p) - X);
        if (d < bestDistance) {
            best = p;
            bestDistance = d;
        }
    }
    return {best, best == to && best != from};
}

TgdGridEditBox::Spot TgdGridEditBox::HitTest(Integer X, Integer Y)
{
    Integer line = 0;
    if (IsMultiLine()) {
        Integer lh = Max(1, LineHeight());
        Integer dy = Y - LineTop(topLine_);
        line = topLine_ + (dy >= 0 ? dy / lh : -((-dy + lh - 1) / lh));
        line = Max(0, Min(line, LineCount() - 1));
    }
    return HitTestLine(line, X);
}

TgdGridEditBox::Spot TgdGridEditBox::StepRight(Spot S) const
{
    // At a wrap boundary the first step crosses to the start of the lower line.
    if (S.atLineEnd && IsWrapBoundary(S.pos))
        return {S.pos, false};
    if (S.pos < Length(text_))
        S.pos += TSMbcs::CharLengthAt(text_.c_str(), S.pos);
    return {S.pos, true};
}

TgdGridEditBox::Spot TgdGridEditBox::StepLeft(Spot S) const
{
    if (!S.atLineEnd && IsWrapBoundary(S.pos))
        return {S.pos, true};
    if (S.pos > 0)
        S.pos -= TSMbcs::CharLengthBefore(text_.c_str(), S.pos);
    return {S.pos, false};
}
