// Painting of laid-out text: the block of lines placed in the device rectangle with its
// vertical alignment and rotation, each line with its horizontal alignment or
// justification, one ExtTextOutW per style run. In WYSIWYG mode the difference between a
// line's width at the layout resolution and on the device is spread over its characters
// through the advance array, so screen and paper show the same line breaks and extents.
#include "platform/gfx/Gdi.h"
#include "report/rptGraphicUtils.h"
#include "report/rptUtils.h"
#include "report/rptWideStrings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr Extended kLayout = 600.0 / 96.0;
constexpr Extended kDegree = 3.14159265358979323846 / 180.0;

// Device units, kept in range whatever sizes, gaps and spacings the text was given.
Integer R(Extended Value)
{
    return rptDeviceUnits(Value);
}

bool IsBlank(WideChar C)
{
    return C == u' ' || C == 0xA0;
}

} // namespace

void DistributeUnits(std::vector<Integer>& Values, Integer First, Integer Last, Integer Step, Integer Count)
{
    if (Count <= 0 || Last < First)
        return;
    const Integer half = std::max((Last - First + 1) / 2, 1);
    if (Count == 1) {
        Values[size_t(First + half - 1)] += Step;
        return;
    }
    DistributeUnits(Values, First, First + half - 1, Step, Count / 2);
    DistributeUnits(Values, First + half, Last, Step, Count - Count / 2);
}

bool IsPrinterCanvas(TCanvas* Canvas)
{
    return Canvas && GetDeviceCaps(Canvas->GetHandle(), TECHNOLOGY) == DT_RASPRINTER;
}

Integer TrptDrawText::DeviceFontHeight(Integer Size, bool Horizontal) const
{
    if (printer_)
        return -R(Extended(Horizontal ? dpiX_ : dpiY_) * Size * printScale_ / 72);
    return -R(Size * scaleY_ * 96 / 72);
}

void TrptDrawText::Paint(TCanvas* Canvas, Integer HAlign, Integer VAlign)
{
    const Integer n = lines_->Count();
    if (n == 0 || tags_.Count() == 0)
        return;
    canvas_->Lock();
    HDC dc = Canvas->GetHandle();
    printer_ = IsPrinterCanvas(Canvas);
    dpiY_ = GetDeviceCaps(dc, LOGPIXELSY);
    dpiX_ = GetDeviceCaps(dc, LOGPIXELSX);
    if (dpiX_ <= 0)
        dpiX_ = 96;
    if (dpiY_ <= 0)
        dpiY_ = 96;

    TFont* font = Canvas->GetFont();
    TFont* measuring = canvas_->GetFont();
    font->Assign(measuring);
    // Heights are set in the device's pixels.
    font->SetPixelsPerInch(dpiY_);
    font->SetHeight(DeviceFontHeight(fontSize_, false));
    TrptHTMLTag& first = tags_[0].front();
    if (!first.NoChange) {
        font->SetStyle(first.FontStyle);
        font->SetColor(first.FontColor);
        font->SetHeight(DeviceFontHeight(first.FontSize, false));
        first.NoChange = true;
    }
    if (rotation_ != 0)
        font->SetOrientation(rotation_ * 10);

    const Integer hDev = std::abs(font->GetHeight());
    const Integer h600 = CharacterHeight();
    Integer blockHeight;
    if (printer_) {
        const Extended g = 600.0 / dpiY_ / printScale_;
        blockHeight = R((lineSpacing_ * scaleY_ * g * n + Extended(h600) * n) / g);
    } else {
        blockHeight = R((lineSpacing_ * kLayout * n + Extended(h600) * n) / kLayout * scaleY_);
    }
    const Integer gap = R(lineSpacing_ * scaleY_);
    const Integer surplus = wysiwyg_ ? R(Extended(blockHeight) - Extended(n) * (Int64(hDev) + gap)) : 0;

    // Placement of the block by the rotation.
    const Extended angle = rotation_ * kDegree;
    const Extended cosA = std::cos(angle);
    const Extended sinA = std::sin(angle);
    const Extended c = std::fabs(cosA);
    const Extended s = std::fabs(sinA);
    const TRect& d = deviceRect_;
    const Integer H = blockHeight;
    Integer x = d.Left, y = d.Top, W = d.Right - d.Left, F = d.Bottom - d.Top;
    Integer dirC = 1, dirS = 0;
    const Integer slanted = rotation_ % 90 != 0 ? R(((d.Right - d.Left) - H * s) / c) : 0;
    if (rotation_ == 0) {
    } else if (rotation_ < 90) {
        W = slanted;
        y = d.Top + R(W * s);
        F = (d.Bottom - y - R(H * c)) + H;
    } else if (rotation_ == 90) {
        y = d.Bottom;
        W = d.Bottom - d.Top;
        F = d.Right - d.Left;
        dirC = 0;
        dirS = 1;
    } else if (rotation_ < 180) {
        W = slanted;
        x = d.Left + R(W * c);
        y = d.Bottom;
        F = (d.Bottom - d.Top) - R(H * c + W * s) + H;
        dirC = -1;
    } else if (rotation_ == 180) {
        x = d.Right;
        y = d.Bottom;
        dirC = -1;
    } else if (rotation_ < 270) {
        W = slanted;
        x = d.Right;
        y = d.Bottom - R(W * s);
        F = (y - d.Top - R(H * c)) + H;
        dirC = -1;
    } else if (rotation_ == 270) {
        x = d.Right;
        W = d.Bottom - d.Top;
        F = d.Right - d.Left;
        dirC = 0;
        dirS = -1;
    } else {
        W = slanted;
        x = d.Left + R(H * s);
        F = (d.Bottom - d.Top) - R(W * s + H * c) + H;
    }
    const Integer D = F - H;
    if (VAlign == 1) {
        y += R(D * dirC);
        x += R(D * dirS);
    } else if (VAlign == 2) {
        y += R(D * dirC / 2.0);
        x += R(D * dirS / 2.0);
    }

    // Line advances, the surplus spread over them.
    std::vector<Integer> advances(size_t(n > 1 ? n - 1 : 0), gap + hDev);
    const Integer sign = surplus < 0 ? -1 : 1;
    const Integer units = std::abs(surplus);
    if (n > 1) {
        if (units < n) {
            DistributeUnits(advances, 0, n - 2, sign, units);
        } else {
            for (Integer& a : advances)
                a += sign * (units / (n - 1));
            DistributeUnits(advances, 0, n - 2, sign, units % (n - 1));
        }
    }

    const Integer oldMode = SetBkMode(dc, TRANSPARENT);
    Int64 lineX = x, lineY = y;
    for (Integer i = 0; i < n; ++i) {
        const Integer mark = marks_[size_t(i)];
        const bool leftOrBlock = HAlign == 0 || HAlign == 3;
        const Integer indent = (mark & rptParagraphStart) && leftOrBlock ? R(paragraphIndent_ * scaleX_) : 0;
        Integer align = HAlign;
        if (HAlign == 3 && (mark & rptParagraphEnd))
            align = rtlReading_ ? 1 : 0;
        PaintLine(Canvas, lines_->GetStrings(i), align, i, W - indent, R(Extended(lineY)), R(Extended(lineX) + indent));
        if (i < n - 1) {
            lineY += R(advances[size_t(i)] * cosA);
            lineX += R(advances[size_t(i)] * sinA);
        }
    }
    SetBkMode(dc, oldMode);
    if (rotation_ != 0)
        font->SetOrientation(0);
    canvas_->Unlock();
}

void TrptDrawText::PaintLine(TCanvas* Canvas, const WideString& Line, Integer Align, Integer Index, Integer Width,
                             Integer Y, Integer X)
{
    TFont* font = Canvas->GetFont();
    // Drawn as the charset's code page holds the text, as it was measured.
    const WideString text =
        font->GetCharset() != DEFAULT_CHARSET && !UseDefaultCharset ? rptTextInCharset(Line, font->GetCharset()) : Line;
    const Integer len = Integer(text.size());
    if (len == 0)
        return;
    TrptHTMLTags& tags = tags_[Index];
    canvas_->Lock();
    if (!tags.empty() && !tags.front().NoChange) {
        // A line that starts a new style (a tag at the start of a paragraph) starts in it.
        TrptHTMLTag& tag = tags.front();
        tag.NoChange = true;
        font->SetHeight(DeviceFontHeight(tag.FontSize, true));
        font->SetStyle(tag.FontStyle);
        font->SetColor(tag.FontColor);
    }

    TFont* measuring = canvas_->GetFont();
    const TFontStyles measuringStyle = measuring->GetStyle();
    const TFontStyles style = font->GetStyle();
    tags_.DefaultStyle = style;
    measuring->SetStyle(style);
    std::vector<Integer> widths;
    const Integer spacing600 = R(charSpacing_ * kLayout);
    // A paragraph that fitted its line was measured at the layout resolution when it was
    // wrapped.
    Integer layoutWidth = KnownLayoutWidth(Index, text, spacing600, widths);
    if (layoutWidth < 0)
        layoutWidth = tags_.MeasureCharacters(canvas_.get(), text, tags, spacing600, UseDefaultCharset, widths);
    const Int64 f = Int64(layoutWidth) - spacing600;
    const Integer spacing = R(charSpacing_ * scaleX_);
    // A line in one style measures on the device as it did at the layout resolution when
    // the device font and spacing are the measuring canvas's (a printer at 600 dots per
    // inch, print scale 1): its characters keep the widths just found.
    const bool oneStyle = std::all_of(tags.begin() + (tags.empty() ? 0 : 1), tags.end(),
                                      [](const TrptHTMLTag& t) { return t.NoChange; });
    const bool measuredAlike =
        spacing == spacing600 && oneStyle && SameTextMeasures(Canvas->GetHandle(), canvas_->GetHandle());
    const Int64 m = Int64(measuredAlike ? layoutWidth
                                        : tags_.MeasureCharacters(Canvas, text, tags, spacing, UseDefaultCharset, widths)) -
                    spacing;
    font->SetStyle(style);
    measuring->SetStyle(measuringStyle);

    Integer v = printer_ ? R(Extended(f) * printScale_ / (600.0 / dpiX_)) : R(Extended(f) / kLayout * scaleX_);
    if (!wysiwyg_)
        v = R(Extended(m));
    Integer extra = R(Extended(v) - Extended(m));

    const Extended angle = rotation_ * kDegree;
    const Extended cosA = std::cos(angle);
    const Extended sinA = std::sin(angle);
    Int64 x = X, y = Y;
    Integer blanks = 0;
    if (Align == 3) {
        for (WideChar ch : text)
            if (IsBlank(ch))
                ++blanks;
        if (blanks > 0)
            extra = R(std::abs(Extended(Width)) - Extended(m));
    }
    if (Align == 1) {
        x += R((Width - v + 1) * cosA) - 1;
        y -= R((Width - v + 1) * sinA);
        if (rotation_ == 0 && (style.Contains(fsBold) || style.Contains(fsItalic)))
            x -= 1;
    } else if (Align == 2) {
        x += R((Width - v) / 2.0 * cosA);
        y -= R((Width - v) / 2.0 * sinA);
    }

    const Integer sign = extra < 0 ? -1 : 1;
    const Integer units = std::abs(extra);
    const bool justified = Align == 3 && blanks > 0;
    if (justified) {
        // Every blank takes its share; the blanks numbered 0 to the remainder, from the
        // start, take one unit more.
        Integer rest = units % blanks + 1;
        for (Integer i = 0; i < len; ++i) {
            if (!IsBlank(text[size_t(i)]))
                continue;
            widths[size_t(i)] += sign * (units / blanks);
            if (rest > 0) {
                widths[size_t(i)] += sign;
                --rest;
            }
        }
    } else if (units < len) {
        DistributeUnits(widths, 0, len - 1, sign, units);
    } else {
        for (Integer& w : widths)
            w += sign * (units / len);
        DistributeUnits(widths, 0, len - 1, sign, units % len);
    }
    // The advances carry the layout's widths (and a justified line's spread blanks).
    const bool withAdvances = wysiwyg_ || justified;

    auto changes = [&](Integer i) { return i < Integer(tags.size()) && !tags[size_t(i)].NoChange; };
    auto shiftOf = [&](const TrptHTMLTag& tag) { return R(tag.BaselineShift * tag.FontSize * scaleY_); };
    Integer o = tags.empty() ? 0 : shiftOf(tags.front());
    const RECT clip = deviceRect_;
    Integer start = 0;
    while (start < len) {
        Integer end = start + 1;
        while (end < len && !changes(end))
            ++end;
        Int64 runWidth = 0;
        for (Integer i = start; i < end; ++i)
            runWidth += widths[size_t(i)];
        HDC dc = Canvas->GetHandle();
        ExtTextOutW(dc, R(Extended(x) + R(o * sinA)), R(Extended(y) + R(o * cosA)), UINT(options_), &clip,
                    text.data() + start, UINT(end - start), withAdvances ? widths.data() + start : nullptr);
        if (end < len) {
            TrptHTMLTag& tag = tags[size_t(end)];
            tag.NoChange = true;
            font->SetHeight(DeviceFontHeight(tag.FontSize, true));
            font->SetStyle(tag.FontStyle);
            font->SetColor(tag.FontColor);
            o = shiftOf(tag);
            if (rotation_ != 0) {
                x += R(Extended(runWidth) * cosA);
                y -= R(Extended(runWidth) * sinA);
            } else {
                x += runWidth;
            }
        }
        start = end;
    }
    canvas_->Unlock();
}
