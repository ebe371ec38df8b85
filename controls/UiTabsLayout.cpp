// The tab control's geometry: measuring captions, tab sizes, rows and placement in the
// layout space, the strip and card rectangles, the mapping onto the control, tab
// shapes and regions, hit testing, scrolling state and where the strip buttons go.
#include "controls/UiTabs.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/ImageList.h"
#include "platform/ui/WinApi.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Mapping layout to device coordinates can mirror an axis and swap corners, while PtInRect needs
// left below right and top below bottom.
TRect Normalized(const TRect& R)
{
    return TRect{std::min(R.Left, R.Right), std::min(R.Top, R.Bottom), std::max(R.Left, R.Right),
                 std::max(R.Top, R.Bottom)};
}

// The caption's lines: split at each CR LF; a trailing part without one is the last
// line, an empty text has none.
std::vector<String> SplitCaptionLines(const String& Text)
{
    std::vector<String> lines;
    size_t start = 0;
    while (start < Text.size()) {
        const size_t end = Text.find("\r\n", start);
        if (end == String::npos) {
            lines.push_back(Text.substr(start));
            break;
        }
        lines.push_back(Text.substr(start, end - start));
        // Skips both characters of the break. "One\r\nTwo" gives "One" from 0 to 3, then "Two"
        // from 5. A break at the very end adds no empty line.
        start = end + 2;
    }
    return lines;
}

} // namespace

// The tab font selected for a measurement, bold added when asked; undone on leaving.
class TabFontScope {
public:
    // The style has to be set before SelectTabFont, which builds the GDI font from it. The old
    // style is kept to be put back.
    TabFontScope(TUiCustomTabControl* Control, bool AddBold)
        : control_(Control), saved_(Control->GetTabFont()->GetStyle())
    {
        if (AddBold)
            Control->GetTabFont()->SetStyle(saved_ + fsBold);
        Control->SelectTabFont();
    }
    // Undoes the constructor in reverse: first the device context and GDI font, then the style.
    ~TabFontScope()
    {
        control_->RestoreTabFont();
        control_->GetTabFont()->SetStyle(saved_);
    }
    // A copy would restore the font a second time and pop a selection that is not its own.
    TabFontScope(const TabFontScope&) = delete;
    TabFontScope& operator=(const TabFontScope&) = delete;

private:
    TUiCustomTabControl* control_;
    TFontStyles saved_;
};

// ---- measuring ---------------------------------------------------------------------------

void TUiCustomTabControl::SelectTabFont()
{
    LOGFONT lf{};
    const TFontStyles style = FTabFont->GetStyle();
    // Passed on with its sign: GDI reads a negative height as character height and a positive one
    // as cell height.
    lf.lfHeight = FTabFont->GetHeight();
    lf.lfWeight = style.Contains(fsBold) ? 700 : 400;
    lf.lfItalic = style.Contains(fsItalic);
    lf.lfUnderline = style.Contains(fsUnderline);
    lf.lfStrikeOut = style.Contains(fsStrikeOut);
    lf.lfCharSet = BYTE(FTabFont->GetCharset());
    const String& face = FTabFont->GetName();
    // Longer names are cut to leave room for the end mark, which is already there because lf
    // starts zeroed.
    face.copy(lf.lfFaceName, LF_FACESIZE - 1);
    // In tenths of a degree, counterclockwise: 900 makes text read upwards, 2700 downwards.
    if (FTextOrientation == orVertical)
        lf.lfEscapement = FTabOrientation == toRight ? 2700 : 900;
    HDC dc = FBuffer->GetCanvas()->GetHandle();
    // The saved state is what RestoreTabFont goes back to, so it has to be taken before the new
    // font is selected.
    if (SaveDC(dc) == 0)
        throw EUiTabControlError("Error saving device context");
    HFONT font = CreateFontIndirect(&lf);
    SelectObject(dc, font);
    // A stack, so that selections can be nested and each RestoreTabFont removes the latest.
    FFontStack.push_back(font);
}

void TUiCustomTabControl::RestoreTabFont()
{
    if (FFontStack.empty())
        return;
    // Has to come before DeleteObject: restoring the state takes the font out of the device
    // context, and GDI does not delete a font that is still selected.
    RestoreDC(FBuffer->GetCanvas()->GetHandle(), -1);
    DeleteObject(FFontStack.back());
    FFontStack.pop_back();
}

// The caller must have selected the tab font first. GDI measures as if the text were horizontal,
// so for vertical text the sides are swapped here. Lines of 30x12 and 50x12 give 50x24 when
// horizontal and 24x50 when vertical.
TSize TUiCustomTabControl::TextBlockExtent(const String& Text, bool Horizontal)
{
    HDC dc = FBuffer->GetCanvas()->GetHandle();
    TSize block;
    for (const String& line : SplitCaptionLines(Text)) {
        // Accelerator marks are taken out before measuring, so they add nothing to the width.
        const String shown = StripAccelerators(line);
        SIZE e{};
        // A line that cannot be measured counts as empty and does not spoil the total.
        if (!GetTextExtentPoint32(dc, shown.c_str(), Integer(shown.size()), &e))
            e = SIZE{};
        if (Horizontal) {
            block.cx = std::max<Integer>(block.cx, e.cx);
            block.cy += e.cy;
        } else {
            block.cx += e.cy;
            block.cy = std::max<Integer>(block.cy, e.cx);
        }
    }
    return block;
}

// The smallest content a tab without fixed sizes is given, so that one with no caption and no
// image still has a body. Along the text it is a sample's length, across it the font height.
TSize TUiCustomTabControl::MinimumContentSize()
{
    TabFontScope font(this, FBoldCurrentTab);
    const bool horizontalText = FTextOrientation == orHorizontal;
    const TSize sample = TextBlockExtent(FTabStyle == tsRoundCorners ? "AAA" : "A", horizontalText);
    // Widened before abs, since the lowest 32-bit value has no positive counterpart, and capped
    // before it is narrowed again.
    const Integer fontHeight = Integer(std::min<Int64>(std::abs(Int64(FTabFont->GetHeight())), MaxControlExtent));
    return horizontalText ? TSize{sample.cx, fontHeight} : TSize{fontHeight, sample.cy};
}

TSize TUiCustomTabControl::TabContentSize(Integer Index)
{
    TUiTabData* tab = FTabs->Items(Index);
    // A hidden tab takes no room.
    if (!tab->Visible)
        return TSize{};
    TSize image;
    if (FImages && tab->ImageIndex != -1)
        image = TSize{FImages->GetWidth(), FImages->GetHeight()};
    TSize text;
    if (!tab->Caption.empty()) {
        // With FBoldCurrentTab each caption is measured in bold, selected or not, so selecting
        // another tab does not change any size.
        TabFontScope font(this, FBoldCurrentTab);
        text = TextBlockExtent(tab->Caption, FTextOrientation == orHorizontal);
    }
    TSize size;
    switch (FImagePosition) {
    case ipLeft:
    case ipRight:
        // The margin is added once, also without an image: margin 4, image 16 and text 40 give a
        // width of 60.
        size = TSize{FImageMargin + image.cx + text.cx, std::max(image.cy, text.cy)};
        break;
    case ipTop:
    case ipBottom:
        size = TSize{std::max(image.cx, text.cx), FImageMargin + image.cy + text.cy};
        break;
    case ipBack:
        size = TSize{std::max(image.cx, text.cx), std::max(image.cy, text.cy)};
        break;
    case ipStretch:
        // A stretched image adapts to the tab, so it has no say in the size.
        size = text;
        break;
    }
    const TSize minimum = MinimumContentSize();
    // The minimum applies only to a side that is not fixed; PlacementSize later replaces a fixed
    // side with its set value.
    if (FTabWidth == 0)
        size.cx = std::max(size.cx, minimum.cx);
    if (FTabHeight == 0)
        size.cy = std::max(size.cy, minimum.cy);
    return size;
}

// How far neighbouring tabs run into each other for a depth of X. With X = 24 it is 12 for a
// single or back slant and 24 for a double one; the other styles use FTabOverlap.
Integer TUiCustomTabControl::SlantSize(Integer X) const
{
    switch (FTabStyle) {
    case tsSingleSlant:
    case tsBackSlant: return X / 2;
    case tsDoubleSlant: return X;
    default: return FTabOverlap;
    }
}

// Adds the room each shape needs around its content. Example: content 40x16 on a horizontal single
// slant strip without a fixed height gives h2 = 18, a slant of 11, and so 22 + 42 + 4 = 68 by 22.
// With round corners and horizontal text it is 56x22.
TSize TUiCustomTabControl::TabSizeForContent(Integer W, Integer H) const
{
    const Integer w2 = W + 2, h2 = H + 2, th = FTabHeight, cut = FCutCornerSize;
    const bool horizontal = HorizontalTabs();
    const bool verticalText = FTextOrientation == orVertical;
    switch (FTabStyle) {
    case tsSingleSlant:
    case tsBackSlant:
        return horizontal ? TSize{2 * SlantSize(h2 + 4) + w2 + 4 + th / 2, h2 + 4}
                          : TSize{w2 + 4, 2 * SlantSize(w2 + 4) + h2 + 4 + th / 2};
    case tsDoubleSlant:
        return horizontal ? TSize{2 * SlantSize(h2) + w2 + 4 + th, h2 + 4}
                          : TSize{w2 + 4, 2 * SlantSize(w2) + h2 + 4 + th};
    case tsCutCorner:
        if (verticalText)
            return horizontal ? TSize{w2 + 8, h2 + cut + 5} : TSize{w2 + 5, 2 * cut + h2 + 6};
        return horizontal ? TSize{2 * cut + w2 + 6, h2 + 5} : TSize{w2 + cut + 5, h2 + 8};
    case tsRoundCorners:
        return verticalText ? TSize{w2 + 4, h2 + 14} : TSize{w2 + 14, h2 + 4};
    }
    return TSize{};
}

// ---- rows and placement --------------------------------------------------------------------

void TUiCustomTabControl::RecalculateLayout()
{
    const bool horizontal = HorizontalTabs();
    TSize contentMax, sizeMax;
    for (Integer i = 0; i < TabCount(); ++i) {
        if (!FTabs->Items(i)->Visible)
            continue;
        const TSize content = TabContentSize(i);
        contentMax.cx = std::max(contentMax.cx, content.cx);
        contentMax.cy = std::max(contentMax.cy, content.cy);
        const TSize size = TabSizeForContent(content.cx, content.cy);
        sizeMax.cx = std::max(sizeMax.cx, size.cx);
        sizeMax.cy = std::max(sizeMax.cy, size.cy);
    }
    // A fixed size replaces the measured maximum, even if that is larger.
    if (FTabWidth > 0)
        sizeMax.cx = FTabWidth;
    if (FTabHeight > 0)
        sizeMax.cy = FTabHeight;
    // The depth shared by all rows. It must be set before PlaceTabs, which gets slants, strip
    // depth and button sizes from it.
    FFixedDimension = horizontal ? sizeMax.cy : sizeMax.cx;
    // PlacementSize reads this to give all tabs the same content depth, so it too comes before
    // PlaceTabs.
    FContentMax = contentMax;
    PlaceTabs();
    const bool fixedLength = horizontal ? FTabWidth > 0 : FTabHeight > 0;
    // Rows are stretched to equal length only if the tabs' length is free to change.
    if (FMultiLine && FAlignTabs && !fixedLength) {
        Integer first = -1, row = -1, last = -1;
        for (Integer i = 0; i < TabCount(); ++i) {
            TUiTabData* tab = FTabs->Items(i);
            if (!tab->Visible)
                continue;
            // A new row number closes the previous row. This relies on the tabs of a row following
            // each other by index, as PlaceTabs leaves them.
            if (tab->Row != row) {
                if (first >= 0)
                    AlignRowTabs(first, last);
                first = i;
                row = tab->Row;
            }
            last = i;
        }
        // The last row has no successor to close it in the loop.
        if (first >= 0)
            AlignRowTabs(first, last);
    }
}

TSize TUiCustomTabControl::PlacementSize(Integer Index, Integer Available)
{
    TSize content = TabContentSize(Index);
    // Raised to the common depth before the shape is added, because a slanted tab gets longer with
    // its depth.
    if (HorizontalTabs())
        content.cy = std::max(content.cy, FContentMax.cy);
    else
        content.cx = std::max(content.cx, FContentMax.cx);
    TSize size = TabSizeForContent(content.cx, content.cy);
    if (FTabWidth > 0)
        size.cx = FTabWidth;
    if (FTabHeight > 0)
        size.cy = FTabHeight;
    // A selected round tab is widened by 2 pixels on each side in TabLayoutRect, so 4 are held
    // back.
    const Integer cap = FTabStyle == tsRoundCorners ? Available - 4 : Available;
    // A reference into size, so the cap below shortens the tab along the strip and leaves its
    // depth alone.
    Integer& length = HorizontalTabs() ? size.cx : size.cy;
    length = std::min(length, cap);
    return size;
}

Integer TUiCustomTabControl::TabLength(Integer Index, Integer Available)
{
    const TSize size = PlacementSize(Index, Available);
    return HorizontalTabs() ? size.cx : size.cy;
}

// Tries one row, then one more each time the tabs do not fit. Only the count is returned;
// PlaceTabs does the real placing with the same measures.
Integer TUiCustomTabControl::RowsNeeded()
{
    if (!FMultiLine)
        return 1;
    std::vector<Integer> visible;
    for (Integer i = 0; i < TabCount(); ++i)
        if (FTabs->Items(i)->Visible)
            visible.push_back(i);
    const Integer step = SlantSize(FFixedDimension);
    Integer rows = 1;
    // Each further row takes FRowIndent from the usable length, since the rows are shifted against
    // each other. For a given number of rows this matches AvailableLength.
    Integer available = TabAreaLength() - 2 * FMargin;
    for (;;) {
        Integer k = 1, p = FMargin;
        bool rowHasTabs = false, newRowPending = false, restart = false;
        for (size_t n = 0; n < visible.size() && !restart; ++n) {
            const Integer length = TabLength(visible[n], available);
            for (;;) {
                if (newRowPending) {
                    ++k;
                    p = FMargin;
                    rowHasTabs = false;
                    newRowPending = false;
                }
                if (p + length < available) {
                    // The next tab starts inside the slant of this one: length 68 and step 12 move
                    // p by 57.
                    p += length - step + 1;
                    rowHasTabs = true;
                    break;
                }
                if (k < rows) {
                    if (!rowHasTabs) {   // alone in its row, too long for any
                        newRowPending = true;
                        break;
                    }
                    newRowPending = true;   // tried again in the next row
                    continue;
                }
                // No row is left and this tab does not fit behind others, or more tabs still
                // follow: start again with another row.
                if (rowHasTabs || n + 1 < visible.size()) {
                    restart = true;
                    break;
                }
                break;   // the last tab, alone and too long: it stays
            }
        }
        // The rows really used, which can be fewer than the number tried.
        if (!restart)
            return k;
        ++rows;
        available -= FRowIndent;
    }
}

void TUiCustomTabControl::PlaceTabs()
{
    // Comes first because TabAreaDepth and AvailableLength below both depend on the row count.
    FRowCount = RowsNeeded();
    const Integer fd = FFixedDimension;
    const Integer slant = SlantSize(fd);
    const Integer available = AvailableLength();
    // Layout y is 0 at the outer edge of the strip, and row 0 lies next to the card. With depth
    // 24, overlap 2 and two rows in a strip 46 deep, row 0 is at 22 to 46 and row 1 at 0 to 24.
    Integer c = TabAreaDepth() - fd;
    Integer r = 0;
    const bool reverse = Reversed();
    // Reversed tabs are laid out leftwards into negative x and shifted back at the end.
    Integer e = reverse ? -FMargin : FMargin;
    Integer leftmost = 0;
    for (Integer i = 0; i < TabCount(); ++i) {
        TUiTabData* tab = FTabs->Items(i);
        if (!tab->Visible)
            continue;
        const Integer length = TabLength(i, available);
        for (;;) {
            const bool wraps = reverse ? -available >= e - length : e + length >= available;
            if (FMultiLine && wraps) {
                // A tab that does not fit even at the start of a row is placed there anyway, and
                // the next tab begins a new row. Without this the loop would look for a fitting
                // row for ever.
                const bool alone = e == (reverse ? -FMargin : FMargin);
                if (alone) {
                    tab->Row = r;
                    tab->LayoutRect = reverse ? TRect{e - length, c, e, c + fd} : TRect{e, c, e + length, c + fd};
                }
                ++r;
                c -= fd - FRowOverlap;
                e = reverse ? -FMargin : FMargin;
                if (alone)
                    break;
                // The row already had tabs, so the same tab is tried again at the start of the
                // next one.
                continue;
            }
            tab->Row = r;
            if (reverse) {
                tab->LayoutRect = TRect{e - length, c, e, c + fd};
                e = e - length - 1 + slant;
            } else {
                tab->LayoutRect = TRect{e, c, e + length, c + fd};
                // Neighbours overlap by slant - 1 pixels: from e = 10 with length 68 and slant 12
                // the tab covers 10 to 78 and the next starts at 67.
                e += length - slant + 1;
            }
            break;
        }
        leftmost = std::min(leftmost, tab->LayoutRect.Left);
    }
    if (!reverse)
        return;
    // Shift the tabs right so that no layout x is negative: by the width of the control
    // when there are rows, else past the far end of the single row.
    const Integer shift = FMultiLine ? GetWidth() : std::max(std::abs(e), -leftmost);
    for (Integer i = 0; i < TabCount(); ++i) {
        TUiTabData* tab = FTabs->Items(i);
        if (tab->Visible)
            OffsetRect(tab->LayoutRect, shift, 0);
    }
}

// The length a tab may use. Several rows give up their indents; a single row leaves room for the
// strip buttons and the scroller, whether or not scrolling turns out to be needed.
Integer TUiCustomTabControl::AvailableLength()
{
    Integer available = TabAreaLength() - 2 * FMargin;
    if (FMultiLine)
        return available - (FRowCount - 1) * FRowIndent;
    if (FShowCloseButton)
        available -= CloseButtonSize() + 2;
    if (FShowMenuButton)
        available -= MenuButtonSize() + 2;
    return available - (2 * ButtonSize() + 2);
}

// Spreads the unused length of one row over its visible tabs. First must be a visible tab, which
// also keeps n above zero in the division.
void TUiCustomTabControl::AlignRowTabs(Integer First, Integer Last)
{
    TUiTabData* first = FTabs->Items(First);
    TUiTabData* last = FTabs->Items(Last);
    const bool reverse = Reversed();
    Integer span = reverse ? first->LayoutRect.Right - last->LayoutRect.Left
                           : last->LayoutRect.Right - first->LayoutRect.Left;
    // The same 4 pixels that PlacementSize holds back for the wider selected tab.
    if (FTabStyle == tsRoundCorners)
        span += 4;
    const Integer extra = TabAreaLength() - 2 * FMargin - (FRowCount - 1) * FRowIndent - span;
    // A full or overlong row is left as it is; tabs are never shrunk here.
    if (extra < 1)
        return;
    Integer n = 0;
    for (Integer i = First; i <= Last; ++i)
        if (FTabs->Items(i)->Visible)
            ++n;
    Integer given = 0, k = 0;
    for (Integer i = First; i <= Last; ++i) {
        TUiTabData* tab = FTabs->Items(i);
        if (!tab->Visible)
            continue;
        // The remainder goes to the first tabs, one pixel each. With 11 pixels for 3 tabs the
        // shares are 4, 4 and 3, and the right edges move by 4, 8 and 11.
        const Integer share = extra / n + (k < extra % n ? 1 : 0);
        const Integer upTo = given + share;
        // Reversed tabs grow to the left, away from the fixed right edge of the first one.
        if (reverse) {
            tab->LayoutRect.Left -= upTo;
            tab->LayoutRect.Right -= given;
        } else {
            tab->LayoutRect.Left += given;
            tab->LayoutRect.Right += upTo;
        }
        given = upTo;
        ++k;
    }
}

// Rotates the rows so that the selected tab's row becomes row 0, the one next to the card. Tabs
// move only across the strip and keep their x.
void TUiCustomTabControl::BringRowToFront()
{
    // A hidden selected tab has no row of its own to bring to the front (its Row is left
    // from an earlier layout).
    if (!FMultiLine || FTabIndex < 0 || FTabIndex >= TabCount() || !FTabs->Items(FTabIndex)->Visible)
        return;
    Integer maxRow = 0;
    for (Integer i = 0; i < TabCount(); ++i)
        if (FTabs->Items(i)->Visible)
            maxRow = std::max(maxRow, FTabs->Items(i)->Row);
    // The place of each row is noted before any tab is changed, since the last loop overwrites the
    // rectangles it would have to read.
    std::vector<TRect> rowRects(size_t(maxRow + 1));
    std::vector<bool> seen(size_t(maxRow + 1), false);
    for (Integer i = 0; i < TabCount(); ++i) {
        TUiTabData* tab = FTabs->Items(i);
        if (tab->Visible && !seen[size_t(tab->Row)]) {
            seen[size_t(tab->Row)] = true;
            rowRects[size_t(tab->Row)] = tab->LayoutRect;
        }
    }
    const Integer selectedRow = FTabs->Items(FTabIndex)->Row;
    for (Integer i = 0; i < TabCount(); ++i) {
        TUiTabData* tab = FTabs->Items(i);
        if (!tab->Visible)
            continue;
        // With maxRow 2 and row 1 selected, rows 0, 1, 2 become 2, 0, 1. If row 0 is selected
        // already, nothing changes.
        tab->Row = (tab->Row + maxRow - selectedRow + 1) % (maxRow + 1);
        tab->LayoutRect.Top = rowRects[size_t(tab->Row)].Top;
        tab->LayoutRect.Bottom = rowRects[size_t(tab->Row)].Bottom;
    }
}

// ---- strip and card ----------------------------------------------------------------------

TRect TUiCustomTabControl::TabAreaRect()
{
    // One less than the size, so right and bottom name the last pixel column and row.
    const Integer w = GetWidth() - 1, h = GetHeight() - 1;
    const Integer d = TabAreaDepth();
    switch (FTabOrientation) {
    // With the shadow on, an unreversed top strip ends two pixels earlier.
    case toTop: return TRect{0, 0, (FShowShadow && !Reversed()) ? w - 2 : w, d};
    case toBottom: return TRect{0, h - d, w, h};
    case toLeft: return TRect{0, 0, d, h};
    case toRight: return TRect{w - d, 0, w, h};
    }
    return TRect{};
}

Integer TUiCustomTabControl::TabAreaDepth()
{
    // Three rows of depth 24 with an overlap of 2 give 24 + 22 * 2 = 68. Round corners need 3
    // more, as the selected tab rises 2 pixels above its row.
    if (FCardVisible)
        return (FTabStyle == tsRoundCorners ? 3 : 0) + FFixedDimension +
               (FFixedDimension - FRowOverlap) * (FRowCount - 1);
    // Without a card the strip takes up the whole depth of the control.
    Integer depth = HorizontalTabs() ? GetHeight() - 1 : GetWidth() - 1;
    if (FTabStyle == tsRoundCorners && (FTabOrientation == toBottom || FTabOrientation == toRight))
        --depth;
    return depth;
}

Integer TUiCustomTabControl::TabAreaLength()
{
    const TRect a = TabAreaRect();
    return HorizontalTabs() ? a.Width() : a.Height();
}

// One card per row, with row 0 in front and each further one moved by step towards the tabs' outer
// side. With depth 68 and step 22, card 1 starts at 46 and ends 22 above the bottom.
TRect TUiCustomTabControl::CardRect(Integer Row)
{
    const TRect client = GetClientRect();
    const TRect base{0, 0, client.Width() - 1, client.Height() - 1};
    if (TabCount() == 0 && FCardVisible)
        return base;
    TRect r = base;
    const Integer step = FFixedDimension - FRowOverlap;
    const Integer nearEdge = TabAreaDepth() - step * Row, farEdge = step * Row;
    // The two indents add up to FRowIndent * (FRowCount - 1) for any row, so all cards have the
    // same length and are only shifted.
    const Integer i1 = FRowIndent * Row, i2 = FRowIndent * (FRowCount - Row - 1);
    const bool reverse = Reversed();
    switch (FTabOrientation) {
    case toTop:
        r.Top += nearEdge;
        r.Bottom -= farEdge;
        r.Left += reverse ? i2 : i1;
        r.Right -= reverse ? i1 : i2;
        break;
    case toBottom:
        r.Top += farEdge;
        r.Bottom -= nearEdge;
        r.Left += reverse ? i2 : i1;
        r.Right -= reverse ? i1 : i2;
        break;
    case toLeft:
        r.Left += nearEdge;
        r.Right -= farEdge;
        r.Top += reverse ? i1 : i2;
        r.Bottom -= reverse ? i2 : i1;
        break;
    case toRight:
        r.Left += farEdge;
        r.Right -= nearEdge;
        r.Top += reverse ? i2 : i1;
        r.Bottom -= reverse ? i1 : i2;
        break;
    }
    if (!FCardVisible) {
        // Only the edge along the tabs may show: the other three lie outside.
        if (FTabOrientation != toRight)
            r.Right = base.Right + 3;
        if (FTabOrientation != toLeft)
            r.Left = base.Left - 3;
        if (FTabOrientation != toTop)
            r.Top = base.Top - 3;
        if (FTabOrientation != toBottom)
            r.Bottom = base.Bottom + 3;
    }
    // A control too small for its strip gives an empty rectangle instead of one turned inside out.
    if (r.Left > r.Right || r.Top > r.Bottom)
        return TRect{};
    return r;
}

TRect TUiCustomTabControl::DisplayRect()
{
    // One pixel outside the client area, so aligned child controls are out of sight when there is
    // no card.
    if (!FCardVisible)
        return TRect{-2, -2, -1, -1};
    TRect r = CardRect(0);
    if (FShowCardFrame && FShowFullFrame) {
        ++r.Left;
        ++r.Top;
        // Two pixels on the right and bottom are left to the shadow, under the same condition as
        // in TabAreaRect.
        if (FTabOrientation == toTop && !Reversed() && FShowShadow) {
            r.Right -= 2;
            r.Bottom -= 2;
        }
    } else if (FShowCardFrame) {
        if (FTabOrientation == toTop)
            ++r.Top;
        ++r.Right;
        ++r.Bottom;
    } else {
        if (!FShowFullFrame) {
            if (FTabOrientation == toLeft)
                --r.Left;
            else if (FTabOrientation == toBottom)
                ++r.Bottom;
            else if (FTabOrientation == toRight)
                ++r.Right;
        }
        // CardRect ends on the last pixel column and row. Without a frame there, one more pixel
        // lets the children cover it: in a client 100 wide, right goes from 99 to 100.
        ++r.Right;
        ++r.Bottom;
    }
    return r;
}

void TUiCustomTabControl::AdjustClientRect(TRect& Rect) { Rect = DisplayRect(); }

void TUiCustomTabControl::AlignControls(TControl* AControl, TRect& Rect)
{
    PositionStripButtons();
    Rect = DisplayRect();
    // Kept so that PrepareLayout can tell whether the area has changed. Stored before the
    // inherited call, which is given Rect and may alter it.
    FLastDisplayRect = Rect;
    TCustomControl::AlignControls(AControl, Rect);
}

// ---- mapping and shapes --------------------------------------------------------------------

Integer TUiCustomTabControl::ScrollOrigin()
{
    // Without a valid first tab the strip is not scrolled.
    if (FFirstShownTab < 0 || FFirstShownTab >= TabCount())
        return 0;
    const TRect& r = FTabs->Items(FFirstShownTab)->LayoutRect;
    // Leaves the margin in front of the first shown tab. With a margin of 10 and a tab at 67 the
    // origin is 57, so the tab appears 10 pixels into the strip.
    const Integer g = FMargin + (FTabStyle == tsRoundCorners ? 2 : 0);
    return Reversed() ? r.Right + g : r.Left - g;
}

// In layout space x runs along the strip in tab order, or against it when reversed, and y from the
// outer edge to the card. Bottom and right strips mirror y; on a left strip x runs upwards.
TPoint TUiCustomTabControl::LayoutToDevice(TPoint P)
{
    const TRect a = TabAreaRect();
    const Integer s = ScrollOrigin();
    const bool reverse = Reversed();
    switch (FTabOrientation) {
    case toTop: return TPoint{(reverse ? a.Right : a.Left) + P.X - s, a.Top + P.Y};
    case toBottom: return TPoint{(reverse ? a.Right : a.Left) + P.X - s, a.Bottom - P.Y};
    case toLeft: return reverse ? TPoint{a.Left + P.Y, a.Top + (s - P.X)} : TPoint{a.Left + P.Y, a.Bottom - (P.X - s)};
    case toRight: return reverse ? TPoint{a.Right - P.Y, a.Bottom - (s - P.X)} : TPoint{a.Right - P.Y, a.Top + (P.X - s)};
    }
    return P;
}

TRect TUiCustomTabControl::LayoutRectToDevice(const TRect& R)
{
    const TPoint a = LayoutToDevice(TPoint{R.Left, R.Top});
    const TPoint b = LayoutToDevice(TPoint{R.Right, R.Bottom});
    return Normalized(TRect{a.X, a.Y, b.X, b.Y});
}

// The stored LayoutRect has neither row indent nor selection growth; both are added here. Code
// that reads LayoutRect directly, such as TabInView, works without them.
TRect TUiCustomTabControl::TabLayoutRect(Integer Index)
{
    TUiTabData* tab = FTabs->Items(Index);
    TRect r = tab->LayoutRect;
    OffsetRect(r, (Reversed() ? -1 : 1) * tab->Row * FRowIndent, 0);
    // The selected round tab grows on three sides; its bottom stays, so that it still meets the
    // card.
    if (Index == FTabIndex && FTabStyle == tsRoundCorners) {
        r.Left -= 2;
        r.Right += 2;
        r.Top -= 2;
    }
    return r;
}

TRect TUiCustomTabControl::TabRect(Integer Index) { return LayoutRectToDevice(TabLayoutRect(Index)); }

// The outline in layout coordinates, from the low corner at the card round to the high one. The
// side along the card is left open, and a region closes it by itself.
std::vector<TPoint> TUiCustomTabControl::TabShape(Integer Index)
{
    const TRect r = TabLayoutRect(Index);
    // Slanted edges run in by H, the depth of the tab, which makes them 45 degrees: with depth 24
    // the top of a double slant goes from L + 24 to R - 24.
    const Integer L = r.Left, T = r.Top, R = r.Right, B = r.Bottom, H = B - T;
    const Integer cut = FCutCornerSize;
    switch (FTabStyle) {
    case tsSingleSlant:
        if (FSoftCorners)
            return {{L, B}, {L, T + 2}, {L + 2, T}, {R - H - 4, T}, {R - H + 2, T + 2}, {R, B}};
        return {{L, B}, {L, T + 2}, {L + 2, T}, {R - H, T}, {R, B}};
    case tsDoubleSlant:
        if (FSoftCorners)
            return {{L, B}, {L + H - 2, T + 2}, {L + H + 4, T}, {R - H - 4, T}, {R - H + 2, T + 2}, {R, B}};
        return {{L, B}, {L + H, T}, {R - H, T}, {R, B}};
    case tsCutCorner:
        return {{L, B}, {L, T}, {R - cut, T}, {R, T + cut}, {R, B}};
    case tsRoundCorners:
        return {{L, B}, {L, T + 2}, {L + 2, T}, {R - 2, T}, {R, T + 2}, {R, B}};
    case tsBackSlant:
        if (FSoftCorners)
            return {{L, B}, {L + H - 2, T + 2}, {L + H + 4, T}, {R - 2, T}, {R, T + 2}, {R, B}};
        return {{L, B}, {L + H, T}, {R - 2, T}, {R, T + 2}, {R, B}};
    }
    return {};
}

std::vector<TPoint> TUiCustomTabControl::DeviceTabShape(Integer Index)
{
    std::vector<TPoint> points = TabShape(Index);
    for (TPoint& p : points)
        p = LayoutToDevice(p);
    return points;
}

// Regions are cached by device rectangle, and the same handle is given out again, so callers must
// not delete it. PrepareLayout clears the cache whenever the layout is rebuilt.
HRGN TUiCustomTabControl::TabRegion(Integer Index, const TRect& DeviceRect)
{
    if (HRGN cached = FRegionCache->Find(DeviceRect))
        return cached;
    const std::vector<TPoint> points = DeviceTabShape(Index);
    // An outline with fewer than three points has no area; TabAtPoint takes the null as a miss.
    if (points.size() < 3)
        return nullptr;
    std::vector<POINT> polygon(points.begin(), points.end());
    HRGN region = CreatePolygonRgn(polygon.data(), Integer(polygon.size()), ALTERNATE);
    if (!region)
        throw EUiTabControlError("Error creating region");
    FRegionCache->Add(DeviceRect, region);
    return region;
}

// ---- hit testing and scrolling -------------------------------------------------------------

Integer TUiCustomTabControl::TabAtPoint(Integer X, Integer Y)
{
    const Integer count = TabCount();
    if (count == 0 || FFirstShownTab < 0)
        return -1;
    auto hit = [&](Integer i) {
        if (!TabInView(i))
            return false;
        // The rectangle is a quick first test. The region then decides, since the rectangles of
        // slanted neighbours overlap.
        const TRect r = TabRect(i);
        if (!PtInRect(r, TPoint{X, Y}))
            return false;
        HRGN region = TabRegion(i, r);
        return region && PtInRegion(region, X, Y);
    };
    // The selected tab is asked first, so it wins where it overlaps a neighbour.
    if (FTabIndex >= 0 && FTabIndex < count && hit(FTabIndex))
        return FTabIndex;
    const Integer start = std::min(FFirstShownTab, count - 1);
    // One round over all tabs from the first shown one, wrapping at the end. The early return for
    // a count of 0 also keeps the modulo valid.
    Integer i = start;
    do {
        if (i != FTabIndex && hit(i))
            return i;
        i = (i + 1) % count;
    } while (i != start);
    return -1;
}

// What the close and menu buttons take at the end of the strip, each with a gap of 2 pixels. The
// scroller comes after them and is counted separately.
Integer TUiCustomTabControl::StripButtonsLength()
{
    Integer length = 0;
    if (FShowCloseButton)
        length += CloseButtonSize() + 2;
    if (FShowMenuButton)
        length += MenuButtonSize() + 2;
    return length;
}

bool TUiCustomTabControl::TabInView(Integer Index)
{
    if (Index < 0 || Index >= TabCount() || !FTabs->Items(Index)->Visible)
        return false;
    if (!FScrollingNeeded)
        return true;
    // Room for the scroller is taken off here, as this point is reached only when scrolling is
    // needed.
    const Integer view = TabAreaLength() - 2 * ButtonSize() - 2 * FMargin - StripButtonsLength();
    const Integer s = ScrollOrigin();
    const TRect& r = FTabs->Items(Index)->LayoutRect;
    // Reversed tabs run left from the origin, so distances are measured the other way. In both
    // cases a tab that is partly cut off does not count as in view.
    if (Reversed())
        return s >= r.Right && s - r.Left <= view;
    return r.Left >= s && r.Right - s <= view;
}

void TUiCustomTabControl::ComputeScrollingNeeded()
{
    const Integer first = FirstVisibleTab(), last = LastVisibleTab();
    if (FMultiLine || first < 0) {
        FScrollingNeeded = false;
        return;
    }
    // Unlike in TabInView the scroller is not taken off, since the question is whether the tabs
    // fit without it.
    const Integer view = TabAreaLength() - 2 * FMargin - StripButtonsLength();
    // The highest x in use. After the shift in PlaceTabs a reversed strip has its first tab at the
    // far right.
    const Integer far = FTabs->Items(Reversed() ? first : last)->LayoutRect.Right;
    FScrollingNeeded = view < far;
}

void TUiCustomTabControl::PrepareLayout()
{
    if (!FLayoutDirty)
        return;
    // Cleared before the work, so a call that comes back here while it runs returns at once.
    FLayoutDirty = false;
    RecalculateLayout();
    // Old regions belong to the old shapes, and a new tab could happen to have the same rectangle.
    FRegionCache->Clear();
    const Integer oldFirst = FFirstShownTab;
    const Integer firstVisible = FirstVisibleTab();
    // TabInView reads FScrollingNeeded, so this has to be settled before the searches below.
    ComputeScrollingNeeded();
    const Integer count = TabCount();
    if (FScrollingNeeded) {
        // Keeps the scroll position if it still works, else looks for the next usable start, then
        // backwards from the old one, and finally takes the first visible tab.
        while (FFirstShownTab >= 0 && FFirstShownTab < count && !TabInView(FFirstShownTab))
            ++FFirstShownTab;
        if (FFirstShownTab >= count) {
            FFirstShownTab = oldFirst - 1;
            while (FFirstShownTab >= 0 && !TabInView(FFirstShownTab))
                --FFirstShownTab;
        }
        if (FFirstShownTab < 0)
            FFirstShownTab = firstVisible;
    } else {
        FFirstShownTab = firstVisible;
    }
    // A TabIndex beyond the count is not searched: the setter turns it into -1.
    if (firstVisible >= 0 && FTabIndex >= 0) {
        Integer c = FTabIndex;
        // If the selected tab may no longer be selected, the nearest one after it is taken, else
        // the nearest before it.
        while (c < count && !CanChangeTab(c))
            ++c;
        if (c == count) {
            // FTabIndex equals count when it points just past the last tab, so the search back
            // then starts at the last one.
            c = FTabIndex == count ? count - 1 : FTabIndex;
            while (c >= 0 && !CanChangeTab(c))
                --c;
        }
        if (c != -1) {
            // Marked as approved only for a different tab, which CanChangeTab has just accepted.
            FChangeApproved = c != FTabIndex;
            SetTabIndex(c);
            FChangeApproved = false;
        }
    }
    // AlignControls stores the new rectangle, so the children are realigned only when their area
    // has really changed.
    if (DisplayRect() != FLastDisplayRect)
        Realign();
}

// ---- strip buttons -------------------------------------------------------------------------

Integer TUiCustomTabControl::ButtonSize()
{
    Integer sample;
    {
        // In a block of its own, so the font is given back before the rest runs. The size is taken
        // without added bold.
        TabFontScope font(this, false);
        sample = TextBlockExtent("A", true).cy;
    }
    const bool verticalText = FTextOrientation == orVertical;
    const Integer s = sample + (verticalText ? 2 : 4);
    const bool fixed = HorizontalTabs() ? !verticalText && FTabHeight > 0 : verticalText && FTabWidth > 0;
    // With a fixed depth and the text running along the strip the button fills the tab's depth,
    // else it only must not exceed it. A sample of 13 gives s = 17; at depth 24 the button is 22
    // in the first case and 17 in the second.
    return fixed ? std::max(s, FFixedDimension - 2) : std::min(s, FFixedDimension - 2);
}

Integer TUiCustomTabControl::CloseButtonSize()
{
    // Without tabs the button has size 0, and its rectangle comes out empty.
    return FShowCloseButton && TabCount() > 0 ? ButtonSize() : 0;
}

Integer TUiCustomTabControl::MenuButtonSize()
{
    return FShowMenuButton && TabCount() > 0 ? ButtonSize() : 0;
}

// Where a square button of size Size goes when Before pixels of the strip's end are
// taken by the buttons placed ahead of it.
TRect TUiCustomTabControl::StripButtonRect(Integer Width, Integer Height, Integer Before)
{
    const TRect a = TabAreaRect();
    const Integer k = FShowShadow ? -1 : 1;
    const bool reverse = Reversed();
    // The button's extent along the strip, which is taken off when it is placed from the right or
    // bottom end.
    const Integer length = HorizontalTabs() ? Width : Height;
    Integer x = 0, y = 0;
    switch (FTabOrientation) {
    case toTop:
        // Buttons sit at the end opposite the first tab: on the right normally, on the left when
        // reversed.
        x = reverse ? a.Left + FMargin + Before : a.Right + k - length - FMargin - Before;
        y = a.Bottom - Height - 2;
        break;
    case toLeft:
        x = a.Right - Width - 2;
        // An unreversed left strip starts at the bottom, so its buttons are at the top.
        y = reverse ? a.Bottom - length - FMargin + 1 - Before : a.Top + FMargin + Before;
        break;
    case toBottom:
        x = reverse ? a.Left + FMargin + Before : a.Right - length - FMargin + 1 - Before;
        y = a.Top + 2;
        break;
    case toRight:
        x = a.Left + 2;
        y = reverse ? a.Top + FMargin + Before : a.Bottom - length - FMargin + 1 - Before;
        break;
    }
    return Bounds(x, y, Width, Height);
}

TRect TUiCustomTabControl::CloseButtonRect()
{
    const Integer size = CloseButtonSize();
    return StripButtonRect(size, size, 0);
}

TRect TUiCustomTabControl::MenuButtonRect()
{
    const Integer size = MenuButtonSize();
    // With a close button of 17 the menu button starts 19 pixels further in.
    return StripButtonRect(size, size, FShowCloseButton ? CloseButtonSize() + 2 : 0);
}

TRect TUiCustomTabControl::ScrollerRect()
{
    const Integer s = ButtonSize();
    const bool horizontal = HorizontalTabs();
    // Two buttons long less one pixel, so s = 17 gives 33, and placed behind the close and menu
    // buttons.
    return StripButtonRect(horizontal ? 2 * s - 1 : s, horizontal ? s : 2 * s - 1, StripButtonsLength());
}
