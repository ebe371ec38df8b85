// The edit box's layout: display lines, where the caret stands on screen, scrolling the
// caret into view and finding the caret position under a point. Every position is worked
// out the way DrawEditText places the text, so caret and text agree to the pixel.
#include "grid/base/GDEditBox.h"

#include "grid/base/GDGLib.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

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
        Integer width = GetClientWidth();
        Integer x = caretPoint_.X;
        if (x + Metrics().tmOverhang >= width)
            scrollPos_ = ScrollOutTo((1 - KeepFree) * width);
        else if (x < 0)
            scrollPos_ = ScrollInTo(KeepFree * width);
    }
    UpdateCaretGeometry();
    if (topLine_ != oldTop || scrollPos_ != oldScroll)
        Invalidate();
    PlaceCaret();
}

namespace {

// The start of every character of the text and its end, in order (a double-byte character
// and a CR LF pair are one character each).
std::vector<Integer> CharStarts(const char* s, Integer n)
{
    std::vector<Integer> starts;
    for (Integer i = 0; i < n;) {
        starts.push_back(i);
        bool pair = i + 1 < n && (TSGLib::IsLeadByte(Byte(s[i])) || (s[i] == '\r' && s[i + 1] == '\n'));
        i += pair ? 2 : 1;
    }
    starts.push_back(n);
    return starts;
}

} // namespace

// The caret's x moves left as the scroll position moves right, whatever the alignment:
// the positions where it has left the kept space form one stretch, found by halving.

Integer TgdGridEditBox::ScrollOutTo(double Limit)
{
    // Characters go out on the left until the caret stands left of the limit: the first
    // character start after the scroll position where it does, else the text's end.
    if (XOfPos(0, caretPos_) < Limit)
        return scrollPos_;
    const std::vector<Integer> starts = CharStarts(text_.c_str(), Length(text_));
    size_t lo = size_t(std::upper_bound(starts.begin(), starts.end(), scrollPos_) - starts.begin());
    size_t hi = starts.size() - 1;
    while (lo < hi) {
        size_t mid = lo + (hi - lo) / 2;
        scrollPos_ = starts[mid];
        if (XOfPos(0, caretPos_) < Limit)
            hi = mid;
        else
            lo = mid + 1;
    }
    return starts[std::min(lo, starts.size() - 1)];
}

Integer TgdGridEditBox::ScrollInTo(double Limit)
{
    // Characters come in from the left until the caret stands at or right of the limit:
    // the last character start before the scroll position where it does, else 0.
    const std::vector<Integer> starts = CharStarts(text_.c_str(), Length(text_));
    size_t count = size_t(std::lower_bound(starts.begin(), starts.end(), scrollPos_) - starts.begin());
    size_t lo = 0, hi = count;   // starts below lo reach the limit, from hi on they do not
    while (lo < hi) {
        size_t mid = lo + (hi - lo) / 2;
        scrollPos_ = starts[mid];
        if (XOfPos(0, caretPos_) >= Limit)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo > 0 ? starts[lo - 1] : 0;
}

Integer TgdGridEditBox::CharBoundary(Integer Pos) const
{
    const char* s = text_.c_str();
    const Integer n = Length(text_);
    Pos = Max(0, Min(Pos, n));
    Integer at = TSGLib::CharsToBytes(s, TSGLib::BytesToChars(s, Pos, n), n, false);
    if (at > 0 && at < n && s[at - 1] == '\r' && s[at] == '\n')
        ++at;
    return at;
}

void TgdGridEditBox::PlaceCaret()
{
    if (caretCreated_)
        SetCaretPos(caretPoint_.X, caretPoint_.Y);
}

TgdGridEditBox::Spot TgdGridEditBox::HitTestLine(Integer Line, Integer X)
{
    if (!IsMultiLine())
        return HitTestSingleLine(X);
    const char* s = text_.c_str();
    Integer from = GetLineStart(Line);
    Integer to = LineEndPos(Line);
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

TgdGridEditBox::Spot TgdGridEditBox::HitTestSingleLine(Integer X)
{
    // Along a single line the caret's x grows with the position: the nearest character
    // start (the first of equally near ones) is found by halving, not by measuring at
    // every character.
    const Integer n = Length(text_);
    const std::vector<Integer> starts = CharStarts(text_.c_str(), n);
    auto xAt = [&](size_t i) { return XOfPos(0, starts[i]); };
    auto firstReaching = [&](size_t lo, size_t hi, Integer x) {   // first i in [lo, hi) with xAt(i) >= x
        while (lo < hi) {
            size_t mid = lo + (hi - lo) / 2;
            if (xAt(mid) >= x)
                hi = mid;
            else
                lo = mid + 1;
        }
        return lo;
    };
    size_t above = firstReaching(0, starts.size(), X);
    size_t best = above;
    if (above == starts.size()) {
        best = firstReaching(0, starts.size(), xAt(starts.size() - 1));
    } else if (above > 0) {
        Integer below = xAt(above - 1);
        if (X - below <= xAt(above) - X)
            best = firstReaching(0, above, below);
    }
    Integer pos = starts[best];
    return {pos, pos == n && pos != 0};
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
