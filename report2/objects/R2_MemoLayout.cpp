// Text layout and drawing of text objects: wrapping into lines for each rotation,
// measuring the lines, and drawing them with alignment, justification, rotation,
// character spacing and the small raised and lowered text of tags, so that every line
// keeps its laid-out width at any scale.
#include "platform/core/CodePage.h"
#include "platform/core/StringList.h"
#include "platform/gfx/Colors.h"
#include "report2/R2_utils.h"
#include "report2/R2_utilsGraphics.h"
#include "report2/objects/R2_Memo.h"
#include "report2/objects/R2_Report.h"

#include <algorithm>
#include <cstdlib>

namespace {

// A font of the caller's selected into a device context while it lives; the context's
// previous font is back afterwards.
class SelectedFont {
public:
    // Only remembers the context; until the first Select there is no font to put back or delete.
    explicit SelectedFont(HDC Dc) : dc_(Dc) {}
    ~SelectedFont()
    {
        // A font must not be deleted while it is selected, so the context's earlier font goes back
        // in first.
        if (font_) {
            SelectObject(dc_, old_);
            DeleteObject(font_);
        }
    }
    // A copy would restore the context and delete the same font a second time.
    SelectedFont(const SelectedFont&) = delete;
    SelectedFont& operator=(const SelectedFont&) = delete;

    // Takes over Font, which the next Select or the destructor deletes. Only the first call stores
    // the font it pushes out, as that one belongs to the context; later calls push out this
    // object's own font, which can be deleted once the new one is in.
    void Select(HFONT Font)
    {
        HGDIOBJ previous = SelectObject(dc_, Font);
        if (font_)
            DeleteObject(font_);
        else
            old_ = previous;
        font_ = Font;
    }

private:
    HDC dc_;
    HFONT font_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

Integer PixelsOf(Integer Value) { return Integer(ToUnits(Value, r2uPixels)); }

// The bytes of the character at K: two for a double-byte character.
Integer CharLength(const String& Line, size_t K)
{
    // A lead byte that ends the line counts as a single byte, so callers never step or read past
    // the end.
    return IsDBCSLeadByte(Byte(Line[K])) && K + 1 < Line.size() ? 2 : 1;
}

// '~' starts small raised text, '_' small lowered text and '|' goes back to the normal size. Ask
// only at the start of a character: the second byte of a double-byte character can have the same
// value as one of these.
bool IsTag(char C) { return C == '~' || C == '_' || C == '|'; }

SIZE Extent(HDC Dc, const char* Text, Integer Count)
{
    // Starts at zero, so a failed measurement counts as no extent.
    SIZE size{0, 0};
    GetTextExtentPoint32(Dc, Text, Count, &size);
    return size;
}

}  // namespace

// Example: 5 advances, Target 57, Actual 45. The 12 missing pixels give 2 to each advance, and the
// 2 left over go to the advances 0 and 2, so the additions are 3, 2, 3, 2, 2. A line that is too
// wide is narrowed the same way with negative shares.
void DistributeWidth(Integer* Advances, Integer Count, Integer Target, Integer Actual)
{
    if (Count <= 0)
        return;
    // Worked out in 64 bits: the widths of very long lines lie near the integer limit.
    Int64 d = Int64(Target) - Actual;
    if (std::abs(d) >= Count) {
        // The division cuts towards zero, so the remainder keeps the sign of the difference: -7
        // over 3 advances is -2 each with -1 left.
        const Int64 share = d / Count;
        for (Integer i = 0; i < Count; ++i)
            Advances[i] = ClampToInteger(Advances[i] + share);
        d -= share * Count;
    }
    if (d == 0)
        return;
    const Integer sign = d > 0 ? 1 : -1;
    // Fewer pixels than advances remain here, so the step is at least 1.
    const Integer step = Integer(Count / std::abs(d));
    for (Integer i = 0; d != 0 && i < Count; i += step) {
        Advances[i] = ClampToInteger(Int64(Advances[i]) + sign);
        d -= sign;
    }
    if (d != 0)
        Advances[Count / 2] = ClampToInteger(Advances[Count / 2] + d);
}

HFONT TR2CustomMemoView::CreateRotatedFont(TFont* AFont, Integer Angle, Integer CharWidth) const
{
    LOGFONT lf = AFont->MakeLogFont();
    // Windows takes font angles in tenths of a degree, so 90 becomes 900. Both fields are set
    // alike, so that the characters turn together with their baseline.
    lf.lfEscapement = lf.lfOrientation = Angle * 10;
    // A width left at 0 lets Windows choose the one that suits the height.
    if (CharWidth > 0)
        lf.lfWidth = CharWidth;
    return CreateFontIndirect(&lf);
}

// ---- layout -------------------------------------------------------------------------------

void TR2CustomMemoView::LayoutText()
{
    // Layout is worked out at 96 pixels per inch on the measuring canvas, whatever the output is;
    // DrawText scales the results. The canvas font is a working copy and may be changed freely
    // below.
    TCanvas* canvas = MeasuringCanvas();
    TFont* font = canvas->GetFont();
    font->Assign(font_.get());
    // A negative height asks for the character height without internal leading: 10 points give
    // -13.
    font->SetHeight(-Integer(Round(font_->GetSize() * 96.0 / 72)));
    HDC dc = canvas->GetHandle();
    // The spacing has to be in the context before any line is measured, because Windows counts it
    // in text widths. It is set back to 0 at the end, as the canvas can be the report's shared
    // one.
    SetTextCharacterExtra(dc, CharacterSpacing);
    Integer widths[4];
    for (Integer side = r2sLeft; side <= r2sBottom; ++side)
        widths[side] = Frame(side)->Width;
    const Integer horizontalAllowance = FrameAllowance(true, widths);

    // Runs before the wrapping, which reads the object's width.
    if (GetFlag(r2fAutoWidth)) {
        String text = GetMemo1()->GetText();
        // The closing line break is not part of the text to be measured.
        if (text.ends_with("\r\n"))
            text.resize(text.size() - 2);
        // Worked out in 64 bits, and no wider than a page holds, so that the prepared page
        // that keeps the object can be read again.
        const Int64 pixels =
            Int64(canvas->TextWidth(text)) + 2 * Int64(PixelsOf(GapLeft)) + horizontalAllowance - 2 * Int64(CharacterSpacing);
        const Int64 limit = Int64(ToUnits(R2MaxPageExtent, r2uPixels));
        SetSpWidth(Integer(std::clamp(pixels, -limit, limit)));
        // The limit above is in pixels; this one is in the units of Width itself, so rounding
        // between the two cannot leave it past the page limit.
        Width = std::clamp(Width, -R2MaxPageExtent, R2MaxPageExtent);
    }
    if (ScaleFontType == rmstByWidth && report_ && report_->OutputMode != 0) {
        const Integer available = spWidth() - 2 * PixelsOf(GapLeft) - horizontalAllowance;
        if (available > 9) {
            // Each line takes the font down to the largest size at which it fits, 0 when
            // none does. Widths grow with the size, so the size is found by halving the
            // range still open, not a point at a time (a size of thousands of points
            // would be measured thousands of times).
            TStringList* memo1 = GetMemo1();
            for (Integer i = 0; i < memo1->Count(); ++i) {
                const String line = memo1->Get(i);
                if (font->GetSize() <= 0 || canvas->TextWidth(line) <= available)
                    continue;
                // The line is too wide at tooWide throughout, and fits is the largest size found
                // to fit so far. From 12 points with 8 the largest that fits, the sizes tried are
                // 6 (fits), 9 (too wide), 7 and 8 (both fit), and 8 remains. The next line starts
                // from this size, so the font can only shrink.
                Integer fits = 0, tooWide = font->GetSize();
                while (tooWide - fits > 1) {
                    const Integer size = fits + (tooWide - fits) / 2;
                    font->SetSize(size);
                    (canvas->TextWidth(line) <= available ? fits : tooWide) = size;
                }
                font->SetSize(fits);
            }
            // The reduced size goes into the object's own font, so measuring and drawing use it as
            // well.
            font_->SetSize(font->GetSize());
        }
    }

    layoutLines_->Clear();
    // rmrt90 and rmrt270 run their lines along the height, and rmrt180 stacks upright characters
    // one below the other. rmrt360 shares the horizontal wrapping with unrotated text; its
    // difference shows only in drawing.
    switch (RotationType) {
    case rmrt90:
    case rmrt270:
        LayoutRotated(canvas, false);
        break;
    case rmrt180:
        LayoutRotated(canvas, true);
        break;
    default:
        LayoutHorizontal(canvas);
        break;
    }
    SetTextCharacterExtra(canvas->GetHandle(), 0);
    // From now on the lines of Memo1 count as laid out, and another call takes them over without
    // wrapping or cutting until something sets the flag again.
    NeedsLayout = false;
}

namespace {

// Adds the lines, each cut at its grave accents when Cut.
Integer AddLines(TStrings* Source, TStrings* Target, bool Cut, Integer Pitch)
{
    Integer total = 0;
    for (Integer i = 0; i < Source->Count(); ++i) {
        String line = Source->Get(i);
        size_t accent;
        // "a`b" gives the lines "a" and "b"; an accent at the very end gives an empty last line,
        // which takes up a pitch too.
        while (Cut && (accent = line.find('`')) != String::npos) {
            Target->Add(line.substr(0, accent));
            total = ClampToInteger(Int64(total) + Pitch);
            line.erase(0, accent + 1);
        }
        Target->Add(line);
        total = ClampToInteger(Int64(total) + Pitch);
    }
    return total;
}

}  // namespace

void TR2CustomMemoView::LayoutHorizontal(TCanvas* Canvas)
{
    Canvas->GetFont()->SetHandle(CreateRotatedFont(Canvas->GetFont(), 0, FontScaleWidth));
    // The font height is negative, so this adds it to the spacing: 2 - (-13) = 15 pixels from line
    // to line.
    const Integer pitch = LineSpacing - Canvas->GetFont()->GetHeight();
    Integer widths[4];
    for (Integer side = r2sLeft; side <= r2sBottom; ++side)
        widths[side] = Frame(side)->Width;
    const Integer available = spWidth() - 2 * PixelsOf(GapLeft) - FrameAllowance(true, widths);
    TStringList* memo1 = GetMemo1();
    const bool idle = !report_ || report_->OutputMode == 0;
    Integer total = 0;
    // While no report is being output, a single line that starts with a bracket and is too wide
    // stays whole, so that an expression is not broken across lines. This test comes first and
    // therefore wins over word wrap.
    if (idle && memo1->Count() == 1 && Canvas->TextWidth(memo1->Get(0)) > available && memo1->Get(0).starts_with("[")) {
        layoutLines_->Add(memo1->Get(0));
        total = pitch;
    } else if (!NeedsLayout) {
        total = AddLines(memo1, layoutLines_.get(), false, pitch);
    } else if (GetFlag(r2fWordWrap)) {
        total = WrapMemoLines(memo1, layoutLines_.get(), Canvas, true, GetFlag(r2fMangeTag), GetFlag(r2fWordBreak), pitch,
                              available);
    } else {
        total = AddLines(memo1, layoutLines_.get(), GetFlag(r2fMangeTag), pitch);
    }
    // The total holds one spacing per line, but none belongs below the last: three lines of pitch
    // 15 with spacing 2 are 43 high.
    TextHeight = ClampToInteger(Int64(total) - LineSpacing);
    LineHeight = pitch;
}

void TR2CustomMemoView::LayoutRotated(TCanvas* Canvas, bool Stacked)
{
    // Stacked characters stand upright and keep the canvas font as it is.
    if (!Stacked)
        Canvas->GetFont()->SetHandle(CreateRotatedFont(Canvas->GetFont(), 90, FontScaleWidth));
    const Integer pitch = LineSpacing - Canvas->GetFont()->GetHeight();
    Integer widths[4];
    for (Integer side = r2sLeft; side <= r2sBottom; ++side)
        widths[side] = Frame(side)->Width;
    // The lines run from top to bottom or back, so the height of the object limits their length,
    // not its width.
    const Integer available = spHeight() - 2 * PixelsOf(GapTop) - FrameAllowance(false, widths);
    TStringList* memo1 = GetMemo1();
    const bool idle = !report_ || report_->OutputMode == 0;
    Integer total = 0;
    if (Stacked && idle && memo1->Count() == 1 && Canvas->TextWidth(memo1->Get(0)) > available &&
        memo1->Get(0).starts_with("[")) {
        layoutLines_->Add(memo1->Get(0));
        total = pitch;
    } else if (NeedsLayout && GetFlag(r2fWordWrap)) {
        total = WrapMemoLines(memo1, layoutLines_.get(), Canvas, !Stacked, GetFlag(r2fMangeTag), GetFlag(r2fWordBreak),
                              pitch, available);
    } else {
        // Grave accents cut lines here only for stacked text that still needs its layout; lines
        // turned by 90 or 270 degrees keep them.
        total = AddLines(memo1, layoutLines_.get(), Stacked && NeedsLayout && GetFlag(r2fMangeTag), pitch);
    }
    TextHeight = ClampToInteger(Int64(total) - LineSpacing);
    LineHeight = pitch;
}

void TR2CustomMemoView::MeasureLines(TCanvas* Canvas)
{
    HDC dc = Canvas->GetHandle();
    SelectedFont font(dc);
    font.Select(CreateRotatedFont(font_.get(), 0, FontScaleWidth));
    // Has to agree with the pitch of LayoutText, a font height at 96 pixels per inch plus the
    // spacing, for TextHeight to mean the same after either.
    const Integer pitch = Integer(Round(font_->GetSize() * 96.0 / 72)) + LineSpacing;
    TStringList* memo1 = GetMemo1();
    LineWidths.assign(size_t(memo1->Count()), 0);
    TextHeight = 0;
    if (memo1->Count() == 0)
        return;
    for (Integer i = 0; i < memo1->Count(); ++i) {
        String line = memo1->Get(i);
        // An empty line gets the width of a sample text instead of 0.
        const String measured = line.empty() ? String("gM") : line;
        LineWidths[size_t(i)] = Extent(dc, measured.data(), Integer(measured.size())).cx;
        if (GetFlag(r2fWordWrap)) {
            const size_t last = line.find_last_not_of(' ');
            // For a line without other characters than blanks, last is npos and last + 1 wraps to
            // 0. An empty line therefore matches its size and is left alone, while a line of
            // blanks becomes empty.
            if (last + 1 != line.size()) {
                line.resize(last == String::npos ? 0 : last + 1);
                memo1->Put(i, line);
            }
        }
        TextHeight = ClampToInteger(Int64(TextHeight) + pitch);
    }
    TextHeight = ClampToInteger(Int64(TextHeight) - LineSpacing);
}

// ---- drawing --------------------------------------------------------------------------------

namespace {

}  // namespace

// The state DrawText keeps while it draws a text object's lines.
struct TR2CustomMemoView::TextPen {
    HDC Dc;
    // Belongs to DrawText, like the pen itself, so neither may be kept after it returns.
    SelectedFont* Font;
    LOGFONT Base;          // the text's font at the normal size, turned for the rotation
    Integer NormalSize;    // points
    Double ScaleY;
    bool PrinterFont;      // the canvas is a printer's: heights follow its resolution
    Integer PixelsPerInch;
    UINT Options;
    TRect Clip;

    // The printer's resolution takes precedence over ScaleY: 12 points at 600 pixels per inch are
    // 100. On other canvases a scaled height is cut and an unscaled one rounded, so 10 points give
    // 26 at scale 2 and 13 at scale 1.
    Integer HeightFor(Integer Size) const
    {
        if (PrinterFont)
            return -Integer(Round(Size * Double(PixelsPerInch) / 72));
        if (ScaleY != 1.0)
            return -Integer(Trunc(Size * 96.0 / 72 * ScaleY));
        return -Integer(Round(Size * 96.0 / 72));
    }
    // Changes nothing but the height; angle and character width stay those of Base. The font in
    // use before is deleted by Select.
    void UseSize(Integer Size) const
    {
        LOGFONT lf = Base;
        lf.lfHeight = HeightFor(Size);
        Font->Select(CreateFontIndirect(&lf));
    }
};

// Works only while DrawText runs, as it needs textPen_. It begins at the tag size the previous
// line left behind and stores no tag state, so the same line can be measured first and then drawn
// by DrawChars.
Integer TR2CustomMemoView::TaggedExtent(const String& Line, bool Horizontal)
{
    TextPen* pen = textPen_;
    // Half the normal size but at least 6 points: 16 gives 8, and 10 gives 6. DrawChars uses the
    // same rule, and the two must stay equal or aligned text shifts.
    const Integer small = Max(6, pen->NormalSize / 2);
    const bool tags = GetFlag(r2fMangeTag);
    Integer size = tagSize_ ? tagSize_ : pen->NormalSize;
    pen->UseSize(size);
    // Extents of huge fonts add up past the integer range: summed in 64 bits.
    Int64 total = 0;
    for (size_t k = 0; k < Line.size();) {
        if (tags && IsTag(Line[k])) {
            const Integer next = Line[k] == '|' ? pen->NormalSize : small;
            if (next != size)
                pen->UseSize(size = next);
            // A tag changes the size but takes up no room itself.
            ++k;
            continue;
        }
        const Integer n = CharLength(Line, k);
        const SIZE extent = Extent(pen->Dc, Line.data() + k, n);
        total += Horizontal ? extent.cx : extent.cy;
        k += size_t(n);
    }
    // Puts back the size that held on entry, since DrawChars starts drawing with whatever font is
    // selected.
    pen->UseSize(tagSize_ ? tagSize_ : pen->NormalSize);
    return ClampToInteger(total);
}

void TR2CustomMemoView::DrawLineText(Integer X, Integer Y, const String& Line, Integer W)
{
    TextPen* pen = textPen_;
    const Integer count = Integer(Line.size());
    const RECT* clip = &pen->Clip;
    std::vector<Integer> ends(size_t(Max(count, 1)), 0);
    SIZE size{0, 0};
    // Fills ends with the running width after each position; the differences between neighbours
    // are the natural advances.
    GetTextExtentExPoint(pen->Dc, Line.data(), count, 0, nullptr, ends.data(), &size);
    if (count < 2 || (W != 0 && W == size.cx)) {
        ExtTextOut(pen->Dc, X, Y, pen->Options, clip, Line.data(), UINT(count), nullptr);
        return;
    }
    std::vector<Integer> advances(size_t(count), 0);
    // Running widths 7, 15, 21 become the advances 7, 8, 6. With W = 24 each of them then gains
    // one pixel, and the line ends exactly where the layout put it.
    for (Integer k = 0; k < count; ++k)
        advances[size_t(k)] = ClampToInteger(Int64(ends[size_t(k)]) - (k > 0 ? ends[size_t(k - 1)] : 0));
    DistributeWidth(advances.data(), count, W, size.cx);
    ExtTextOut(pen->Dc, X, Y, pen->Options, clip, Line.data(), UINT(count), advances.data());
}

// Tag state lives in the members, so small text left open at the end of a line goes on in the next
// one until a '|'.
void TR2CustomMemoView::DrawChars(Integer X, Integer Y, const String& Line, Integer Extra)
{
    TextPen* pen = textPen_;
    const Integer normal = pen->NormalSize;
    const Integer small = Max(6, normal / 2);
    const bool tags = GetFlag(r2fMangeTag);
    for (size_t k = 0; k < Line.size();) {
        if (tags && IsTag(Line[k])) {
            if (Line[k] == '|') {
                tagSize_ = 0;
                tagOffset_ = 0;
                tagAdvance_ = 0;
                pen->UseSize(normal);
            } else {
                tagSize_ = small;
                // Only spaced-out text gives small characters this additional advance, the
                // difference between the two sizes.
                tagAdvance_ = Extra != 0 ? normal - small : 0;
                // Lowered text moves down by half the normal size plus 2, scaled: 7 pixels for 10
                // points at scale 1. Raised text needs no offset, being small text drawn at the
                // line's own position.
                tagOffset_ = Line[k] == '_' ? Integer(Round((normal / 2.0 + 2) * ScaleY)) : 0;
                pen->UseSize(small);
            }
            ++k;
            continue;
        }
        const Integer n = CharLength(Line, k);
        // A lowered character moves towards the bottom of its glyphs.
        Integer dx = 0, dy = 0;
        switch (RotationType) {
        case rmrt90: dx = tagOffset_; break;
        case rmrt270: dx = -tagOffset_; break;
        default: dy = tagOffset_; break;
        }
        ExtTextOut(pen->Dc, ClampToInteger(Int64(X) + dx), ClampToInteger(Int64(Y) + dy), pen->Options, &pen->Clip,
                   Line.data() + k, UINT(n), nullptr);
        const SIZE extent = Extent(pen->Dc, Line.data() + k, n);
        // Positions move on in 64 bits and stay in range: huge fonts and spacings add up
        // past the integer range.
        const Int64 step = Int64(tagAdvance_) + Extra;
        // rmrt90 moves up and rmrt270 down by the character's width, which Windows reports along
        // the baseline even for a turned font. rmrt180 moves down by the character's height.
        // rmrt360 sets turned characters side by side, so there the height is what they take up
        // across.
        switch (RotationType) {
        case rmrt90: Y = ClampToInteger(Int64(Y) - step - extent.cx); break;
        case rmrt270: Y = ClampToInteger(Int64(Y) + step + extent.cx); break;
        case rmrt180: Y = ClampToInteger(Int64(Y) + step + extent.cy); break;
        case rmrt360: X = ClampToInteger(Int64(X) + step + extent.cy); break;
        default: X = ClampToInteger(Int64(X) + step + extent.cx); break;
        }
        k += size_t(n);
    }
}

// Expects LineWidths and TextHeight to belong to the present lines of Memo1. TextHeight, the clip
// region and textPen_ are changed while it runs and put back at the end, so a return in between
// would leave them altered.
void TR2CustomMemoView::DrawText()
{
    HDC dc = Canvas->GetHandle();
    TStringList* memo1 = GetMemo1();
    const Integer lines = memo1->Count();
    // Lines beyond the end of LineWidths keep the width 0.
    std::vector<Integer> lw(size_t(lines), 0);
    for (Integer i = 0; i < lines && size_t(i) < LineWidths.size(); ++i)
        lw[size_t(i)] = ClampToInteger(Round(LineWidths[size_t(i)] * ScaleX));

    SetBkMode(dc, TRANSPARENT);
    TFont* canvasFont = Canvas->GetFont();
    canvasFont->Assign(font_.get());
    const bool printerFont = report_ && report_->OutputMode == 1;
    if (!printerFont)
        SetCanvasFontHeight(this, Canvas, font_->GetSize());
    SetTextColor(dc, ColorToRGB(font_->GetColor()));
    SetTextCharacterExtra(dc, Integer(Round(CharacterSpacing * ScaleX)));
    // TextHeight holds the scaled height while the lines are placed; the laid-out value returns at
    // the end, or every drawing would scale it again.
    const Integer savedTextHeight = TextHeight;
    TextHeight = Integer(Round(TextHeight * ScaleY));

    HRGN savedClip = CreateRectRgn(0, 0, 0, 0);
    // Only a result of 1 means that the context had a clip region, now copied into savedClip.
    const bool hadClip = ::GetClipRgn(dc, savedClip) == 1;
    // Narrows an existing clip region rather than replacing it, so text stays inside both.
    IntersectClipRect(dc, DrawRect.Left, DrawRect.Top, DrawRect.Right, DrawRect.Bottom);

    SelectedFont font(dc);
    Integer angle = 0;
    // rmrt360 turns its characters like rmrt90 but sets them from left to right; rmrt180 keeps
    // them upright.
    switch (RotationType) {
    case rmrt90: case rmrt360: angle = 90; break;
    case rmrt270: angle = -90; break;
    default: break;
    }
    LOGFONT base = canvasFont->MakeLogFont();
    base.lfEscapement = base.lfOrientation = angle * 10;
    if (FontScaleWidth > 0)
        base.lfWidth = FontScaleWidth;
    TextPen pen{dc, &font, base, font_->GetSize(), ScaleY, printerFont, canvasFont->GetPixelsPerInch(),
                UINT(ETO_CLIPPED) | (GetFlag(r2fRightToLeft) ? UINT(ETO_RTLREADING) : 0u), DrawRect};
    textPen_ = &pen;
    // Each drawing starts at the normal size, whatever tags the last one left open.
    tagSize_ = tagOffset_ = tagAdvance_ = 0;
    pen.UseSize(pen.NormalSize);
    const Integer fontPixels = std::abs(pen.HeightFor(pen.NormalSize));

    const TRect& r = DrawRect;
    const Integer gapX = PixelsOf(GapLeft), gapY = PixelsOf(GapTop);
    const bool tags = GetFlag(r2fMangeTag);
    // Characters of a line (a double-byte character one, tags none) less one.
    const auto gaps = [tags](const String& line) {
        // "ab~c|" has three characters and gives 2. An empty line gives -1 and a single character
        // 0, so the tests for n > 0 below also keep the divisions from dividing by zero.
        Integer n = 0;
        for (size_t k = 0; k < line.size(); k += size_t(CharLength(line, k)))
            if (!(tags && IsTag(line[k])))
                ++n;
        return n - 1;
    };
    LinesDrawn = 0;

    if (RotationType == rmrtNone) {
        const Integer pitch = Integer(Round((LineSpacing - font_->GetHeight()) * ScaleY));
        Integer y = VAlign == rmvTop      ? r.Top + gapY
                    : VAlign == rmvCenter ? r.Top + (r.Bottom - r.Top - TextHeight) / 2
                                          : r.Bottom - gapY - TextHeight;
        for (Integer i = 0; i < lines; ++i) {
            // When printing, a line that would cross the bottom edge is left out with all that
            // follow, and LinesDrawn tells how many were drawn.
            if (PrintMode && Int64(y) + pitch > r.Bottom)
                break;
            const String line = memo1->Get(i);
            Integer w = lw[size_t(i)];
            // The stored width counts tags as ordinary characters at full size, so a line with
            // tags is measured again for its position.
            if (tags && (HAlign == rmhRight || HAlign == rmhCenter))
                w = TaggedExtent(line, true);
            // Positions from widths near the integer limit: worked out in 64 bits.
            Integer x = r.Left + gapX;
            if (HAlign == rmhRight)
                x = ClampToInteger(Int64(r.Right) - gapX - w);
            else if (HAlign == rmhCenter)
                x = ClampToInteger(r.Left + (Int64(r.Right) - r.Left - w) / 2);
            const Integer n = gaps(line);
            // The room left between the two gaps is shared among the spaces between characters. In
            // a box of 200 with gaps of 2, a text of 150 and five spaces leave 46, or 9 for each;
            // the fraction is dropped. A text too wide for the box gets a negative share and is
            // drawn closer together.
            if (HAlign == rmhEuqal && n > 0)
                DrawChars(x, y, line, Integer(Trunc((Double(r.Right - r.Left) - TaggedExtent(line, true) - 2 * gapX) / n)));
            else if (tags)
                DrawChars(x, y, line, 0);
            else
                DrawLineText(x, y, line, w);
            // Has to come before y moves on, so that the export gets the position at which the
            // line was drawn.
            if (ExportMode && report_)
                report_->ExportTextLine(DrawRect, x, y, this, line);
            y = ClampToInteger(Int64(y) + pitch);
            ++LinesDrawn;
        }
    } else {
        const Integer pitch = Integer(Round(LineSpacing * ScaleX)) + fontPixels;
        const bool stacked = RotationType == rmrt180;
        // Here VAlign places the block of lines across the object. With rmrt90 the first line is
        // on the left and the next ones follow to the right; with rmrt270 and rmrt180 it is on the
        // right and they follow to the left. rmrt360 goes from top to bottom, and its start is
        // lowered by the font height because turned characters reach upwards from their position.
        Integer x = 0, y0 = 0;
        if (RotationType == rmrt90)
            x = VAlign == rmvTop      ? r.Left + gapX
                : VAlign == rmvCenter ? r.Left + (r.Right - r.Left - TextHeight) / 2
                                      : r.Right - gapX - TextHeight;
        else if (RotationType == rmrt360)
            y0 = (VAlign == rmvTop      ? r.Top + gapY
                  : VAlign == rmvCenter ? r.Top + (r.Bottom - r.Top - TextHeight) / 2
                                        : r.Bottom - gapY - TextHeight) +
                 fontPixels;
        else
            x = VAlign == rmvTop      ? r.Right - gapX
                : VAlign == rmvCenter ? (stacked ? r.Left + (r.Right - r.Left + TextHeight) / 2
                                                 : r.Right - (r.Right - r.Left - TextHeight) / 2)
                                      : r.Left + gapX + TextHeight;
        // Upright characters are drawn from their left edge, while x was worked out as the right
        // edge of the first column.
        if (stacked)
            x -= fontPixels;
        for (Integer i = 0; i < lines; ++i) {
            const String line = memo1->Get(i);
            const Integer w = lw[size_t(i)];
            const Integer n = gaps(line);
            const bool justify = HAlign == rmhEuqal && n > 0;
            switch (RotationType) {
            // The text runs upwards, so y is its lower end: in a height of 100, a centred line of
            // 60 starts at 80 and ends at 20.
            case rmrt90: {
                const Integer text = TaggedExtent(line, true);
                const Integer y = HAlign == rmhRight    ? ClampToInteger(Int64(r.Top) + gapY + w)
                                  : HAlign == rmhCenter ? ClampToInteger(r.Bottom - (Int64(r.Bottom) - r.Top - w) / 2)
                                                        : r.Bottom - gapY;
                if (justify)
                    DrawChars(x, y, line, Integer(Trunc((Double(r.Bottom - r.Top) - text) / n)));
                else if (tags)
                    DrawChars(x, y, line, 0);
                else
                    DrawLineText(x, y, line, w);
                x = ClampToInteger(Int64(x) + pitch);
                break;
            }
            // The text runs downwards, so y is its upper end, and rmhLeft means the top of the
            // object.
            case rmrt270: {
                const Integer text = TaggedExtent(line, true);
                const Integer y = HAlign == rmhRight ? ClampToInteger(Int64(r.Bottom) - text - gapY)
                                  : HAlign == rmhCenter
                                      ? ClampToInteger(r.Top + (Int64(r.Bottom) - r.Top - text - 2 * gapY) / 2)
                                      : r.Top + gapY;
                if (justify)
                    DrawChars(x, y, line, Integer(Trunc((Double(r.Bottom - r.Top) - text - 2 * gapY) / n)));
                else if (tags)
                    DrawChars(x, y, line, 0);
                else
                    DrawLineText(x, y, line, w);
                x = ClampToInteger(Int64(x) - pitch);
                break;
            }
            // The length of a column is the sum of its character heights. Stacked text is drawn
            // character by character even without tags, since one call for the whole line would
            // set it side by side.
            case rmrt180: {
                const Integer h = TaggedExtent(line, false);
                const Integer y = HAlign == rmhRight ? ClampToInteger(Int64(r.Bottom) - h - gapY)
                                  : HAlign == rmhCenter
                                      ? ClampToInteger(r.Top + (Int64(r.Bottom) - r.Top - h - 2 * gapY) / 2)
                                      : r.Top + gapY;
                DrawChars(x, y, line, justify ? Integer(Trunc((Double(r.Bottom - r.Top) - h - 2 * gapY) / n)) : 0);
                x = ClampToInteger(Int64(x) - pitch);
                break;
            }
            // Turned characters take up their height across the object, hence the measuring by
            // height although the line runs from left to right.
            default: {   // rmrt360
                const Integer text = TaggedExtent(line, false);
                const Integer startX = HAlign == rmhRight ? ClampToInteger(Int64(r.Right) - text - gapX)
                                       : HAlign == rmhCenter ? ClampToInteger(r.Left + (Int64(r.Right) - r.Left - text) / 2)
                                                             : r.Left + gapX;
                DrawChars(startX, y0, line,
                          justify ? Integer(Trunc((Double(r.Right - r.Left) - text - 2 * gapX) / n)) : 0);
                y0 = ClampToInteger(Int64(y0) + pitch);
                break;
            }
            }
            ++LinesDrawn;
        }
    }

    // The pen is a local of this call, so the pointer must not outlive it.
    textPen_ = nullptr;
    // A null region removes clipping altogether, which is the state found when there was none.
    // Windows selects a copy, so savedClip can be deleted afterwards.
    SelectClipRgn(dc, hadClip ? savedClip : nullptr);
    DeleteObject(savedClip);
    TextHeight = savedTextHeight;
}
