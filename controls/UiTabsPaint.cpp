// How the tab control paints: everything into an off-screen buffer, back rows first and
// the selected tab last, each tab clipped to its shape; outlines are recorded as a short
// command list and replayed, soft shadow pixels blended into the parent's image.
#include "controls/UiTabs.h"

#include "controls/UiGrafx.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/ImageList.h"
#include "platform/ui/WinApi.h"

#include <algorithm>

namespace {

// Outline commands: an opcode, and for opcodes from 2 on two integers.
enum : Integer {
    ocFlatPen = 0,      // pen colour := the flat colour
    // ReplayOutline and AddCommand both use this value as the dividing line: an opcode below it
    // takes one entry in the list, one from it upwards takes three. A new opcode with operands
    // must be numbered accordingly, or the replay loses step with the list.
    ocStart = 2,        // start of an outline: kind (0 tab, 1 card), index
    ocMoveTo = 3,
    ocLineTo = 4,       // end pixel excluded
    ocShadow30 = 5,     // shadow run, weight 30
    ocShadow15 = 6,     // shadow run, weight 15
};

// Negative amounts grow the rectangle. Nothing is clamped, so a rectangle smaller than twice the
// amount comes out inverted.
void Shrink(TRect& R, Integer Dx, Integer Dy)
{
    R.Left += Dx;
    R.Right -= Dx;
    R.Top += Dy;
    R.Bottom -= Dy;
}

// Keeps a tab's content 2 pixels off the edge the tab hangs from; on the bottom and right
// sides the content also moves one pixel outwards, onto the tab's own frame line.
void InsetFromTabEdge(TRect& R, TUiTabOrientation O)
{
    switch (O) {
    case toTop: R.Top += 2; break;
    case toLeft: R.Left += 2; break;
    case toBottom:
        // Shortening and then shifting moves both edges: a Top of 10 and a Bottom of 30 become 11
        // and 29.
        R.Bottom -= 2;
        OffsetRect(R, 0, 1);
        break;
    case toRight:
        R.Right -= 2;
        OffsetRect(R, 1, 0);
        break;
    }
}

// One run of a caption line that is drawn in a single style. PaintCaption underlines the
// accelerator piece, so the pieces are drawn separately, each starting where the previous one
// ended.
struct CaptionPiece {
    String text;
    bool accelerator;
};

// A caption line in the pieces it is drawn in: the text before the first single '&',
// the accelerator character after it, and the rest. "&&" shows one '&'; a '&' that is
// the last character is not shown.
std::vector<CaptionPiece> CaptionPieces(const String& Line)
{
    // For "Save && &Open" the pieces are "Save & ", the accelerator "O" and "pen". A line without
    // a single mark gives just one piece, which is empty for an empty line.
    std::vector<CaptionPiece> pieces;
    String before;
    size_t i = 0;
    const size_t n = Line.size();
    for (; i < n; ++i) {
        if (Line[i] != '&') {
            before += Line[i];
            continue;
        }
        if (i + 1 < n && Line[i + 1] == '&') {
            before += '&';
            ++i;
            continue;
        }
        break;   // a single mark (or the last character)
    }
    pieces.push_back({before, false});
    // After a full run through the line i equals n, and for a trailing mark it equals n - 1. Both
    // fail this test, so neither yields an accelerator.
    if (i + 1 < n) {
        // A double-byte character is kept whole, since drawing its two bytes in separate calls
        // would break it. A lead byte at the very end of the line is taken alone.
        const size_t length = IsDBCSLeadByte(Byte(Line[i + 1])) && i + 2 < n ? 2 : 1;
        pieces.push_back({Line.substr(i + 1, length), true});
        // The first single mark is the one that counts. The remainder goes through
        // StripAccelerators and is drawn as one plain piece, so at most one character per line
        // gets the underline.
        pieces.push_back({StripAccelerators(Line.substr(i + 1 + length)), false});
    }
    return pieces;
}

} // namespace

// ---- events --------------------------------------------------------------------------------

void TUiCustomTabControl::DoPaintBackground(TCanvas* Canvas, const TRect& Rect, bool& Handled)
{
    // Without a handler Handled keeps the caller's false, and the built-in painting goes ahead.
    // The other event methods below work the same way.
    if (OnPaintBackground)
        OnPaintBackground(this, Canvas, Rect, Handled);
}

// Handled and Rect come in the opposite order in the event itself, so take care when changing
// either signature.
void TUiCustomTabControl::DoPaintCardBackground(TCanvas* Canvas, Integer Row, bool& Handled, const TRect& Rect)
{
    if (OnPaintCardBackground)
        OnPaintCardBackground(this, Canvas, Row, Rect, Handled);
}

void TUiCustomTabControl::DoPaintTabBackground(TCanvas* Canvas, Integer TabIndex, bool& Handled, const TRect& Rect)
{
    if (OnPaintTabBackground)
        OnPaintTabBackground(this, Canvas, TabIndex, Rect, Handled);
}

// Color comes in holding the colour chosen by the control, so a handler can start from it. The
// caller takes the result only if Handled was set.
void TUiCustomTabControl::DoGetTextColor(Integer TabIndex, TUiTextStyle Style, bool& Handled, TColor& Color)
{
    if (OnGetTextColor)
        OnGetTextColor(this, TabIndex, Style, Color, Handled);
}

// ---- the pipeline --------------------------------------------------------------------------

void TUiCustomTabControl::Paint()
{
    // All drawing below goes into FBuffer and reaches the control's own canvas in the one CopyRect
    // near the end, so intermediate stages such as a card without its tabs are not seen.
    FPaintedOnce = true;
    PrepareLayout();
    // The buffer may be smaller than the control, which is why the shadow code limits its runs to
    // the buffer's size. It is resized on a change only, and otherwise still holds the previous
    // picture until the background covers it.
    const TPoint size = ShownBufferSize(this, TRect{0, 0, GetWidth(), GetHeight()});
    if (FBuffer->GetWidth() != size.X || FBuffer->GetHeight() != size.Y)
        FBuffer->SetSize(size.X, size.Y);
    TCanvas* canvas = FBuffer->GetCanvas();
    const TRect client = GetClientRect();
    const TRect background{0, 0, client.Width(), client.Height()};
    bool handled = false;
    DoPaintBackground(canvas, background, handled);
    // A handler that sets handled replaces both variants, the parent's picture as well as the
    // plain fill.
    if (!handled) {
        if (FTransparent) {
            PaintParentBackground(this, canvas, false);
            canvas->Refresh();
        } else {
            canvas->GetBrush()->SetStyle(bsSolid);
            canvas->GetBrush()->SetColor(FBackgroundColor);
            canvas->FillRect(background);
        }
    }
    PositionStripButtons();
    if (FCloseButton && FShowCloseButton)
        FCloseButton->Invalidate();
    if (FMenuButton && FShowMenuButton)
        FMenuButton->Invalidate();
    if (FScroller)
        FScroller->Invalidate();
    PaintCardsAndTabs();
    // Source and destination are the same rectangle, so the pixels are copied one to one without
    // scaling.
    GetCanvas()->CopyRect(client, canvas, client);
    // Only the strip repaint hot tracking asked for goes without the shadow: the next
    // paint (an uncovered window, say) draws it again.
    FHotTrackRepaint = false;
}

// Paints from the back row to the front by walking the indexes downwards, wrapping from 0 to n -
// 1, and ending at the first visible tab of row 0. With tabs 0 to 2 in row 1 and 3 to 5 in row 0,
// the order is 2, 1, 0, card 1, 5, 4, 3, then the selected tab and card 0. The selected tab is
// left out of the walk.
void TUiCustomTabControl::PaintCardsAndTabs()
{
    const Integer n = TabCount();
    if (n > 0) {
        Integer b = 0;
        for (Integer i = 0; i < n; ++i)
            if (FTabs->Items(i)->Visible && FTabs->Items(i)->Row == 0) {
                b = i;
                break;
            }
        // A b of 0 means that tab 0 is the first of row 0 or that no visible tab is in that row.
        // In both cases the walk starts at the last tab.
        if (b == 0)
            b = n;
        --b;
        // The row whose card is still to be painted. It starts at the rearmost row and follows the
        // tabs forward.
        Integer card = FRowCount - 1;
        Integer i = b;
        for (Integer k = 0; k < n; ++k) {
            TUiTabData* tab = FTabs->Items(i);
            if (tab->Visible && TabInView(i) && i >= FFirstShownTab && i != FTabIndex) {
                // The first tab of a nearer row shows that the row behind is complete, so that
                // row's card goes over its tabs before this tab is drawn.
                if (tab->Row < card && card > 0) {
                    PaintCard(card);
                    card = tab->Row;
                }
                PaintTab(i);
            }
            // Going down through the indexes puts a tab on top of its higher neighbour where the
            // two overlap.
            i = i == 0 ? n - 1 : i - 1;
        }
        // Card 1 is still pending when the walk met no tab of row 0, for instance because the
        // selected tab is the only one there.
        if (card == 1)
            PaintCard(1);
        // With no selection, an index of -1 fails the first comparison as long as FFirstShownTab
        // is not negative.
        if (FTabIndex >= FFirstShownTab && TabInView(FTabIndex))
            PaintTab(FTabIndex);
    }
    // The front card follows even the selected tab, so its fill covers whatever tabs reach into
    // it, and its outline leaves a gap for the selected tab. It is painted for a control without
    // tabs too.
    PaintCard(0);
}

// ---- one tab -------------------------------------------------------------------------------

void TUiCustomTabControl::PaintTab(Integer Index)
{
    TCanvas* canvas = FBuffer->GetCanvas();
    const TRect r = TabRect(Index);
    TRect visible;
    // Tabs entirely outside the canvas's clip rectangle cost nothing more than this test.
    if (!IntersectRect(visible, r, canvas->GetClipRect()))
        return;
    // Background and contents are clipped to the tab's shape, so the fills may use the plain
    // rectangle. Without a region both are skipped, but the outline is still drawn.
    if (HRGN region = TabRegion(Index, r)) {
        HDC dc = canvas->GetHandle();
        if (SaveDC(dc) == 0)
            throw EUiTabControlError("Error saving device context");
        SelectClipRgn(dc, region);
        PaintTabBackground(Index, r);
        PaintTabContents(Index, r);
        // Brings back the state saved above, including the clipping. The outline must come after
        // this, because it runs along the edge of the shape where the region could cut off pixels.
        RestoreDC(dc, -1);
        canvas->Refresh();
    }
    // The list is a member shared by tabs and cards and holds one outline at a time. It has to be
    // cleared before recording and replayed before the next outline is started.
    FOutlineCommands.clear();
    AddCommand(ocStart, 0, Index);
    AddTabOutline(Index);
    ReplayOutline();
}

void TUiCustomTabControl::PaintTabBackground(Integer Index, const TRect& R)
{
    TCanvas* canvas = FBuffer->GetCanvas();
    bool handled = false;
    DoPaintTabBackground(canvas, Index, handled, R);
    if (handled)
        return;
    TColor selected, base, shade;
    TUiTabData* tab = FTabs->Items(Index);
    if (FUseColoredTabs) {
        selected = base = tab->Color;
        // The comparison is made on the resolved RGB value, so a system colour that is currently
        // white also gets clBtnFace as its shade.
        shade = ColorToRGB(tab->Color) == 0xFFFFFF ? clBtnFace : DarkerColor(tab->Color, 30);
    } else {
        selected = GetColor();
        base = FTabColors->GetUnselected();
        shade = FTabColors->GetShadow();
    }
    canvas->GetBrush()->SetStyle(bsSolid);
    // The selected tab is filled flat, without a gradient, in the colour PaintCard uses by
    // default. If the two choices drift apart, a seam shows where tab and card meet.
    if (Index == FTabIndex) {
        canvas->GetBrush()->SetColor(selected);
        canvas->FillRect(R);
    } else if (FUseGradients && FullColorDisplay) {
        const TGradientDirection direction = HorizontalTabs() ? gdHorizontalEnd : gdVerticalEnd;
        // The colours change places for the bottom and right sides, so the gradient is mirrored
        // along with the side the tabs are on.
        if (FTabOrientation == toTop || FTabOrientation == toLeft)
            ShadeRect(canvas, R, direction, 1, shade, base);
        else
            ShadeRect(canvas, R, direction, 1, base, shade);
    } else {
        canvas->GetBrush()->SetColor(base);
        canvas->FillRect(R);
    }
}

// Works out the part of a tab left for image and text, in device coordinates, by taking the
// style's slants or corners off the full rectangle. The result is not checked: a very small tab
// can give a rectangle of negative width or height, which the callers use as it is.
TRect TUiCustomTabControl::TabContentRect(const TRect& Device)
{
    TRect r = Device;
    const Integer w = Device.Width(), h = Device.Height(), cut = FCutCornerSize;
    const bool horizontal = HorizontalTabs();
    const bool verticalText = FTextOrientation == orVertical;
    const TUiTabOrientation o = FTabOrientation;
    switch (FTabStyle) {
    case tsSingleSlant:
        Shrink(r, 1, 1);
        if (horizontal) {
            // The whole slant comes off the right end. Taking a SlantSize of 8 for a top tab of
            // 100 by 20 at the origin, left and right go from 1 and 99 to 4 and 84, and the last
            // Shrink makes them 5 and 83.
            r.Right -= 2 * SlantSize(h) + 2;
            OffsetRect(r, 3, 0);
            InsetFromTabEdge(r, o);
        } else {
            // On the vertical sides the slanted end is the top one for toLeft and the bottom one
            // for toRight. Together with the common shift that follows, the rectangle moves by -1
            // or by +3.
            if (o == toLeft) {
                r.Top += 2 * SlantSize(w) + 2;
                OffsetRect(r, 0, -2);
            } else {
                r.Bottom -= 2 * SlantSize(w) + 2;
                OffsetRect(r, 0, 2);
            }
            OffsetRect(r, 0, 1);
            InsetFromTabEdge(r, o);
        }
        break;
    case tsDoubleSlant:
        if (horizontal) {
            // Widening by one first means each end loses SlantSize - 1. With a slant of 8 and a
            // width of 100 the content runs from 7 to 93, then moves to 8 to 94.
            Shrink(r, -1, 1);
            Shrink(r, SlantSize(h), 0);
            OffsetRect(r, 1, 0);
            InsetFromTabEdge(r, o);
        } else {
            Shrink(r, 1, -1);
            Shrink(r, 0, SlantSize(w));
            r.Bottom += 2;
            OffsetRect(r, 0, 1);
            InsetFromTabEdge(r, o);
        }
        break;
    case tsCutCorner:
        if (horizontal) {
            // Vertical text runs towards the cut corners, so the room for them comes off the tab's
            // outer edge. Horizontal text runs between them and gives up cut + 3 on both sides
            // instead; with a cut of 4 that is 7 pixels each.
            if (verticalText) {
                Shrink(r, 4, 1);
                (o == toTop ? r.Top : r.Bottom) += o == toTop ? cut + 3 : -(cut + 3);
            } else {
                Shrink(r, cut + 3, 1);
                (o == toTop ? r.Top : r.Bottom) += o == toTop ? 3 : -3;
            }
            if (o == toBottom)
                OffsetRect(r, 0, 1);
        } else {
            // The same trade with the axes exchanged: here vertical text gives up the cut at top
            // and bottom, and horizontal text at the outer edge.
            if (verticalText) {
                Shrink(r, 1, cut + 3);
                (o == toLeft ? r.Left : r.Right) += o == toLeft ? 5 : -5;
            } else {
                Shrink(r, 1, 4);
                (o == toLeft ? r.Left : r.Right) += o == toLeft ? cut + 5 : -(cut + 5);
            }
            if (o == toRight)
                OffsetRect(r, 1, 0);
        }
        break;
    case tsRoundCorners:
        // The wider margin of 4 lies along the direction of the text, whichever side the tabs are
        // on.
        if (verticalText)
            Shrink(r, 2, 4);
        else
            Shrink(r, 4, 2);
        break;
    case tsBackSlant:
        Shrink(r, 1, 1);
        if (horizontal) {
            // The slant comes off the left end, the opposite end from tsSingleSlant.
            r.Left += 2 * SlantSize(h) + 2;
            OffsetRect(r, -3, 0);
            if (o == toTop) {
                r.Top += 2;
            } else {
                r.Bottom -= 2;
                OffsetRect(r, 0, -1);
            }
        } else {
            if (o == toLeft) {
                r.Bottom -= 2 * SlantSize(w) + 2;
                OffsetRect(r, 0, 2);
            } else {
                r.Top += 2 * SlantSize(w) + 2;
                OffsetRect(r, 0, -2);
            }
            OffsetRect(r, 0, -1);
            InsetFromTabEdge(r, o);
        }
        break;
    }
    // One more pixel of margin on all sides, common to every style.
    Shrink(r, 1, 1);
    return r;
}

void TUiCustomTabControl::PaintTabContents(Integer Index, const TRect& R)
{
    TUiTabData* tab = FTabs->Items(Index);
    TCanvas* canvas = FBuffer->GetCanvas();
    const TRect content = TabContentRect(R);
    TSize image;
    if (FImages && tab->ImageIndex != -1)
        image = TSize{FImages->GetWidth(), FImages->GetHeight()};
    const Integer gap = tab->ImageIndex == -1 ? 0 : FImageMargin;
    TRect textRect = content, imageRect = content;
    // The image takes a strip at one side of the content and the text gets the rest. With ipLeft,
    // a content starting at 10, an image 16 wide and a margin of 4, the image spans 10 to 26 and
    // the text starts at 30. For other positions both keep the whole content.
    switch (FImagePosition) {
    case ipLeft:
        textRect.Left += image.cx + gap;
        imageRect.Right = imageRect.Left + image.cx;
        break;
    case ipTop:
        textRect.Top += image.cy + gap;
        imageRect.Bottom = imageRect.Top + image.cy;
        break;
    case ipRight:
        textRect.Right -= image.cx + gap;
        imageRect.Left = imageRect.Right - image.cx;
        break;
    case ipBottom:
        textRect.Bottom -= image.cy + gap;
        imageRect.Top = imageRect.Bottom - image.cy;
        break;
    default: break;
    }

    if (FImages && tab->ImageIndex != -1) {
        Integer x = content.Left, y = content.Top;
        // For ipStretch the image goes to the top left corner of the content. Otherwise the strip
        // is exactly as large as the image in one direction, so alignment has an effect only in
        // the other: an image 16 high in a strip of 24 is centred 4 pixels down.
        if (FImagePosition != ipStretch) {
            const Integer freeX = imageRect.Width() - image.cx, freeY = imageRect.Height() - image.cy;
            x = imageRect.Left + (FImageAlignment == ui::haLeft ? 0 : FImageAlignment == ui::haCenter ? freeX / 2 : freeX);
            y = imageRect.Top +
                (FImageAlignmentVertical == ui::vaTop ? 0 : FImageAlignmentVertical == ui::vaCenter ? freeY / 2 : freeY);
        }
        // A tab with its own picture for the disabled state passes true for the last argument in
        // either state, since the choice of index already expresses it. Without one the Enabled
        // flag itself is handed to the image list.
        if (tab->DisabledIndex == -1)
            FImages->Draw(canvas, x, y, tab->ImageIndex, tab->Enabled);
        else
            FImages->Draw(canvas, x, y, tab->Enabled ? tab->ImageIndex : tab->DisabledIndex, true);
        canvas->Refresh();
    }

    // The text colour, and the bar over a hot or selected tab.
    TUiTextStyle style;
    TColor color;
    bool hotBar = false, highlightBar = false;
    // The order of the tests sets the priority: hot wins over selected, and selected over
    // disabled. A disabled tab can therefore not be hot, but if it is the selected one it still
    // gets the selected colour.
    if (tab->Enabled && FHotTrack && FHotTab == Index) {
        style = txsHot;
        color = FHotTrackStyle == htsText ? FHotTrackColor : FTextColors->GetSelected();
        hotBar = FHotTrackStyle == htsTab;
    } else if (Index == FTabIndex) {
        style = txsSelected;
        color = FTextColors->GetSelected();
        highlightBar = FHotTrack && FHotTrackStyle == htsTab;
    } else if (tab->Enabled) {
        style = txsUnselected;
        color = FTextColors->GetUnselected();
    } else {
        style = txsDisabled;
        color = FTextColors->GetDisabled();
    }
    bool handled = false;
    // The handler works on a copy, so a colour it changes without setting handled is dropped.
    TColor asked = color;
    DoGetTextColor(Index, style, handled, asked);
    if (handled)
        color = asked;
    if (hotBar || highlightBar) {
        TRect bar = R;
        // The bar starts one pixel outside the tab and the clip region set by PaintTab trims it to
        // the shape. For a top tab at 10 it spans 9 to 15, leaving 5 rows inside; at the bottom
        // and right 3 remain. It is drawn after the image and before the caption, so it covers the
        // one and not the other.
        InflateRect(bar, 1, 1);
        switch (FTabOrientation) {
        case toTop: bar.Bottom = bar.Top + 6; break;
        case toLeft: bar.Right = bar.Left + 6; break;
        case toBottom: bar.Top = bar.Bottom - 4; break;
        case toRight: bar.Left = bar.Right - 4; break;
        }
        TColor fill = FTabColors->GetHighlightBar();
        // When the selected tab is also hot, the hot colour is the one used.
        if (hotBar)
            fill = FHotTrackColorType == htctActual ? FHotTrackColor : ComplementaryColor(FHotTrackColor, 140);
        const TColor oldBrush = canvas->GetBrush()->GetColor();
        canvas->GetBrush()->SetStyle(bsSolid);
        canvas->GetBrush()->SetColor(fill);
        canvas->FillRect(bar);
        canvas->GetBrush()->SetColor(oldBrush);
    }

    // PaintCaption takes textRect by reference and narrows it to the text block, so the focus
    // rectangle below surrounds the text. With an empty caption it surrounds the whole text area.
    // The two steps cannot be exchanged.
    if (!tab->Caption.empty())
        PaintCaption(Index, textRect, color);
    if (FShowFocusRect && Index == FTabIndex && Focused())
        PaintFocusRect(textRect);
}

// Measures the whole caption, aligns it as a block, then draws it line by line and each line piece
// by piece. R is changed on the way and the caller relies on that.
void TUiCustomTabControl::PaintCaption(Integer Index, TRect& R, TColor Color)
{
    TUiTabData* tab = FTabs->Items(Index);
    const TFontStyles savedStyle = FTabFont->GetStyle();
    // Bold must be set before anything is measured, because it makes the text wider. FTabFont is
    // shared by all tabs, so the saved style is put back at the end.
    if (Index == FTabIndex && FBoldCurrentTab)
        FTabFont->SetStyle(savedStyle + fsBold);
    const bool horizontalText = FTextOrientation == orHorizontal;
    const bool downward = !horizontalText && FTabOrientation == toRight;
    HDC dc = FBuffer->GetCanvas()->GetHandle();

    SelectTabFont();
    const TSize block = TextBlockExtent(tab->Caption, horizontalText);
    if (horizontalText) {
        // Horizontal lines are stacked downwards, so vertical alignment moves the block here while
        // horizontal alignment is applied to each line later. With a height of 30 and a block of
        // 13, R loses 8 pixels at top and bottom. For a block taller than R the amount is negative
        // and R grows.
        if (FTextAlignmentVertical == ui::vaCenter)
            Shrink(R, 0, (R.Height() - block.cy) / 2);
        else if (FTextAlignmentVertical == ui::vaBottom)
            R.Top = R.Bottom - block.cy;
    } else if (FTextAlignment == ui::haCenter) {
        // Vertical lines are stacked sideways, so horizontal alignment places the block. Downward
        // text puts its first line at the right edge and upward text at the left, which is why
        // just the opposite alignment needs an edge moved.
        Shrink(R, (R.Width() - block.cx) / 2, 0);
    } else if (downward && FTextAlignment == ui::haLeft) {
        R.Right = R.Left + block.cx;
    } else if (!downward && FTextAlignment == ui::haRight) {
        R.Left = R.Right - block.cx;
    }
    std::vector<String> lines;
    {
        size_t start = 0;
        const String& text = tab->Caption;
        // An empty line in the middle is kept, but a line break at the very end adds none:
        // "a\r\n\r\nb" gives three lines and "a\r\n" one. A lone "\n" does not split.
        while (start < text.size()) {
            const size_t end = text.find("\r\n", start);
            lines.push_back(text.substr(start, end == String::npos ? String::npos : end - start));
            if (end == String::npos)
                break;
            start = end + 2;
        }
    }
    std::vector<TSize> extents;
    for (const String& line : lines)
        extents.push_back(TextBlockExtent(line, horizontalText));
    RestoreTabFont();

    const COLORREF rgb = ColorToRGB(Color);
    Integer advance = 0;
    for (size_t n = 0; n < lines.size(); ++n) {
        const TSize e = extents[n];
        Integer x, y;
        if (horizontalText) {
            // Each line is aligned by its own width, so lines of different length are centred
            // separately.
            const Integer free = R.Width() - e.cx;
            x = R.Left + (FTextAlignment == ui::haLeft ? 0 : FTextAlignment == ui::haCenter ? free / 2 : free);
            y = R.Top + advance;
            advance += e.cy;
        } else if (downward) {
            const Integer free = R.Height() - e.cy;
            // Text turned to read downwards grows to the left from its starting point, so that
            // point is on the right edge and each further line moves left.
            x = R.Right - advance;
            y = R.Top + (FTextAlignmentVertical == ui::vaTop ? 0 : FTextAlignmentVertical == ui::vaCenter ? free / 2 : free);
            advance += e.cx;
        } else {
            const Integer free = R.Height() - e.cy;
            x = R.Left + advance;
            y = R.Bottom - (FTextAlignmentVertical == ui::vaTop ? free : FTextAlignmentVertical == ui::vaCenter ? free / 2 : 0);
            advance += e.cx;
        }
        for (const CaptionPiece& piece : CaptionPieces(lines[n])) {
            const TFontStyles pieceBase = FTabFont->GetStyle();
            // A font that is already underlined is left alone, and the accelerator then looks like
            // the rest of the caption.
            const bool underline = piece.accelerator && !pieceBase.Contains(fsUnderline);
            if (underline)
                FTabFont->SetStyle(pieceBase + fsUnderline);
            // The style may have changed since the last piece, so the font is selected again for
            // each one.
            SelectTabFont();
            SetTextColor(dc, rgb);
            SetBkMode(dc, TRANSPARENT);
            ::TextOut(dc, x, y, piece.text.c_str(), Integer(piece.text.size()));
            SIZE size{};
            // The extent is measured as if the text were horizontal, even with a turned font. So
            // cx is the length along the text in all three directions, and it advances y for
            // vertical text.
            GetTextExtentPoint32(dc, piece.text.c_str(), Integer(piece.text.size()), &size);
            RestoreTabFont();
            if (underline)
                FTabFont->SetStyle(pieceBase);
            if (horizontalText)
                x += size.cx;
            else if (downward)
                y += size.cx;
            else
                y -= size.cx;
        }
    }
    FTabFont->SetStyle(savedStyle);
}

// Focus is a copy, so these adjustments stay out of the caller's rectangle.
void TUiCustomTabControl::PaintFocusRect(TRect Focus)
{
    if (HorizontalTabs()) {
        InflateRect(Focus, 1, 0);
        ++Focus.Bottom;
    } else {
        InflateRect(Focus, 0, 1);
    }
    if (FTabStyle == tsRoundCorners) {
        // Round corners pull in the outer edge. For toBottom this cancels the extra pixel added
        // above.
        switch (FTabOrientation) {
        case toTop: ++Focus.Top; break;
        case toLeft: Focus.Left += 2; break;
        case toBottom: --Focus.Bottom; break;
        case toRight: Focus.Right -= 2; break;
        }
    }
    FBuffer->GetCanvas()->DrawFocusRect(Focus);
}

// ---- outlines ------------------------------------------------------------------------------

void TUiCustomTabControl::AddCommand(Integer Opcode, Integer X, Integer Y)
{
    FOutlineCommands.push_back(Opcode);
    // X and Y are dropped for opcodes without operands.
    if (Opcode >= ocStart) {
        FOutlineCommands.push_back(X);
        FOutlineCommands.push_back(Y);
    }
}

void TUiCustomTabControl::AddTabOutline(Integer Index)
{
    const std::vector<TPoint> d = DeviceTabShape(Index);
    // The number of points DeviceTabShape must deliver for the style. The round-corner strokes
    // below index points 0 to 5 directly and depend on this check. A style without a case here
    // expects 0 points and throws for any real shape.
    size_t expected = 0;
    switch (FTabStyle) {
    case tsSingleSlant:
    case tsBackSlant: expected = FSoftCorners ? 6 : 5; break;
    case tsDoubleSlant: expected = FSoftCorners ? 6 : 4; break;
    case tsCutCorner: expected = 5; break;
    case tsRoundCorners: expected = 6; break;
    }
    if (d.size() != expected)
        throw EUiTabControlError("Incorrect number of points in tab shape");
    AddCommand(ocFlatPen);
    auto move = [&](const TPoint& p) { AddCommand(ocMoveTo, p.X, p.Y); };
    auto line = [&](const TPoint& p) { AddCommand(ocLineTo, p.X, p.Y); };
    if (FTabStyle != tsRoundCorners) {
        // The line is left open between the last point and the first, the side where the tab meets
        // the card.
        move(d[0]);
        for (size_t i = 1; i < d.size(); ++i)
            line(d[i]);
        return;
    }
    // Both bottom points must be line ends: stroked in two parts.
    if (FTabOrientation == toLeft) {
        // Both strokes start at the same corner, point 1 here and point 4 for the other sides, and
        // run outwards to points 0 and 5. As LineTo leaves out its end pixel, those two end points
        // stay unset.
        move(d[1]);
        line(d[0]);
        move(d[1]);
        for (size_t i = 2; i < 6; ++i)
            line(d[i]);
    } else {
        move(d[4]);
        line(d[5]);
        move(d[4]);
        for (Integer i = 3; i >= 0; --i)
            line(d[size_t(i)]);
    }
}

void TUiCustomTabControl::PaintCard(Integer Row)
{
    TRect r = CardRect(Row);
    // An all-zero rectangle means there is no card to paint for this row.
    if (r == TRect{})
        return;
    TCanvas* canvas = FBuffer->GetCanvas();
    TRect fill = r;
    // The outline treats Right and Bottom as pixels of the frame, whereas FillRect stops before
    // them. With a Right of 199 the fill has to go to 200 to reach under the frame. A handler
    // receives the enlarged rectangle as well.
    if (FCardVisible) {
        ++fill.Right;
        ++fill.Bottom;
    }
    bool handled = false;
    DoPaintCardBackground(canvas, Row, handled, fill);
    if (!handled) {
        canvas->GetBrush()->SetStyle(bsSolid);
        // With coloured tabs the cards of all rows take the selected tab's colour, and the index
        // check covers the case of no selection.
        canvas->GetBrush()->SetColor(FUseColoredTabs && FTabIndex >= 0 && FTabIndex < TabCount()
                                         ? FTabs->Items(FTabIndex)->Color
                                         : GetColor());
        canvas->FillRect(fill);
    }
    // The shadow is recorded as part of the outline, so it goes away together with the frame.
    if (!FShowCardFrame)
        return;
    FOutlineCommands.clear();
    AddCommand(ocStart, 1, Row);
    AddCardOutline(Row, r);
    ReplayOutline();
}

void TUiCustomTabControl::AddCardOutline(Integer Row, const TRect& R)
{
    const TPoint TL{R.Left, R.Top}, TR{R.Right, R.Top}, BR{R.Right, R.Bottom}, BL{R.Left, R.Bottom};
    auto move = [&](Integer x, Integer y) { AddCommand(ocMoveTo, x, y); };
    auto line = [&](Integer x, Integer y) { AddCommand(ocLineTo, x, y); };
    // The shadow needs the last two columns and rows of the card, so in this case the frame is
    // drawn 2 pixels further in. With a Right of 199 the frame is at 197 and the shadow at 198 and
    // 199.
    const bool shadowed = FTabOrientation == toTop && !Reversed() && FShowShadow;
    AddCommand(ocFlatPen);

    // Just the front card is opened, and only for a selected tab that is in view; otherwise the
    // outline would have a hole with no tab above it.
    const bool gap = Row == 0 && FTabIndex >= 0 && FTabIndex < TabCount() && TabInView(FTabIndex);
    if (!gap) {
        if (shadowed) {
            move(TL.X, TL.Y);
            line(TR.X - 2, TR.Y);
            line(BR.X - 2, BR.Y - 2);
            line(BL.X, BL.Y - 2);
            line(TL.X, TL.Y);
            AddShadowRuns(R);
        } else {
            move(TL.X, TL.Y);
            line(TR.X, TR.Y);
            if (FShowFullFrame) {
                line(BR.X, BR.Y);
                line(BL.X, BL.Y);
                line(TL.X, TL.Y);
            }
        }
        return;
    }

    // The two ends of the gap where the selected tab joins the card.
    const std::vector<TPoint> shape = TabShape(FTabIndex);
    // The extra pixel makes up for LineTo leaving out its end, so the line still reaches the tab's
    // first point. It is added before the conversion to device coordinates so that it turns with
    // the tab side.
    const TPoint G0 = LayoutToDevice(TPoint{shape.front().X + 1, shape.front().Y});
    TPoint G1 = LayoutToDevice(shape.back());
    const bool full = FShowFullFrame;

    if (FTabStyle != tsRoundCorners) {
        switch (FTabOrientation) {
        case toTop:
            if (shadowed) {
                // With a card from 0 to 199 and a tab from 20 to 80, this sets pixels 0 to 20 and
                // then 80 to 196.
                move(TL.X, TL.Y), line(G0.X, G0.Y), move(G1.X, G1.Y), line(TR.X - 2, TR.Y);
                if (full)
                    line(BR.X - 2, BR.Y - 2), line(BL.X, BL.Y - 2), line(TL.X, TL.Y - 1);
                AddShadowRuns(R);
            } else {
                move(TL.X, TL.Y), line(G0.X, G0.Y), move(G1.X, G1.Y);
                if (full)
                    line(TR.X, TR.Y), line(BR.X, BR.Y), line(BL.X, BL.Y), line(TL.X, TL.Y);
                else
                    line(TR.X + 1, TR.Y);
            }
            break;
        case toLeft:
            // For the left, bottom and right sides, leaving out the full frame means a single line
            // along the tabs, drawn one pixel outside the card rectangle.
            if (full)
                move(TL.X, TL.Y), line(TR.X, TR.Y), line(BR.X, BR.Y), line(BL.X, BL.Y), line(G0.X, G0.Y),
                    move(G1.X, G1.Y), line(TL.X, TL.Y);
            else
                move(BL.X - 1, BL.Y), line(G0.X - 1, G0.Y), move(G1.X - 1, G1.Y), line(TL.X - 1, TL.Y - 1);
            break;
        case toBottom:
            // This edge is drawn from right to left, so the pixel left out is the leftmost.
            // Stopping at G1.X - 1 therefore still sets G1.X.
            if (full)
                move(TL.X, TL.Y), line(TR.X, TR.Y), line(BR.X, BR.Y), line(G1.X - 1, G1.Y), move(G0.X - 1, G1.Y),
                    line(BL.X, BL.Y), line(TL.X, TL.Y);
            else
                move(BR.X, BR.Y + 1), line(G1.X - 1, G1.Y + 1), move(G0.X - 1, G1.Y + 1), line(BL.X - 1, BL.Y + 1);
            break;
        case toRight:
            if (full)
                move(TL.X, TL.Y), line(TR.X, TR.Y), line(G0.X, G0.Y), move(G1.X, G1.Y), line(BR.X, BR.Y),
                    line(BL.X, BL.Y), line(TL.X, TL.Y);
            else
                move(TR.X + 1, TR.Y), line(G0.X + 1, G0.Y), move(G1.X + 1, G1.Y), line(BR.X + 1, BR.Y + 1);
            break;
        }
        return;
    }

    // Round corners: the selected tab is 2 pixels wider on each side and 2 taller.
    switch (FTabOrientation) {
    case toTop:
        if (shadowed) {
            // The bottom stroke goes to BL.X - 1 so that the corner pixel at BL.X is set too.
            move(BL.X, BL.Y - 2), line(TL.X, TL.Y), line(G0.X, G0.Y), move(G1.X, G1.Y), line(TR.X - 2, TR.Y),
                line(BR.X - 2, BR.Y - 2), line(BL.X - 1, BL.Y - 2);
            AddShadowRuns(R);
        } else if (full) {
            move(BL.X, BL.Y), line(TL.X, TL.Y), line(G0.X, G0.Y), move(G1.X, G1.Y), line(TR.X, TR.Y),
                line(BR.X, BR.Y), line(BL.X - 1, BL.Y);
        } else {
            move(TL.X, TL.Y), line(G0.X, G0.Y), move(G1.X, G1.Y), line(TR.X + 1, TR.Y);
        }
        // A line to the same point sets nothing; the one after it sets the single pixel at G1.
        move(G1.X, G1.Y), line(G1.X, G1.Y), line(G1.X + 1, G1.Y);
        break;
    case toLeft:
        if (full)
            move(BL.X, BL.Y), line(G0.X, G0.Y), move(G1.X, G1.Y), line(TL.X, TL.Y), line(TR.X, TR.Y),
                line(BR.X, BR.Y), line(BL.X - 1, BL.Y);
        else
            move(BL.X - 1, BL.Y), line(G0.X - 1, G0.Y), move(G1.X - 1, G1.Y), line(TL.X - 1, TL.Y);
        break;
    case toBottom: {
        const TPoint g0{G0.X - 1, G0.Y}, g1{G1.X - 1, G1.Y};
        if (full)
            move(BL.X, BL.Y), line(TL.X, TL.Y), line(TR.X, TR.Y), line(BR.X, BR.Y), line(g1.X, g1.Y),
                move(g0.X, g0.Y), line(BL.X, BL.Y);
        else
            move(BR.X, BR.Y + 1), line(g1.X, g1.Y + 1), move(g0.X, g1.Y + 1), line(BL.X - 1, BL.Y + 1);
        break;
    }
    case toRight:
        // Running to TR.X + 1 sets the corner pixel itself, and the pen then goes back to TR to
        // continue downwards.
        if (full)
            move(BL.X, BL.Y), line(TL.X, TL.Y), line(TR.X + 1, TR.Y), move(TR.X, TR.Y), line(G0.X, G0.Y),
                move(G1.X, G1.Y), line(BR.X, BR.Y), line(BL.X - 1, BL.Y);
        else
            move(TR.X + 1, TR.Y), line(G0.X + 1, G0.Y), move(G1.X + 1, G1.Y), line(BR.X + 1, BR.Y + 1);
        break;
    }
}

void TUiCustomTabControl::AddShadowRuns(const TRect& R)
{
    // The flag is cleared at the end of Paint, so the shadow is left out for one repaint only.
    if (FHotTrackRepaint)
        return;
    // Two nested L shapes, the darker one inside. For a card with corners 0, 30 and 199, 149,
    // weight 30 runs down column 198 and along row 148, weight 15 down column 199 and along row
    // 149.
    AddCommand(ocMoveTo, R.Right - 1, R.Top + 1);
    AddCommand(ocShadow30, R.Right - 1, R.Bottom - 1);
    AddCommand(ocShadow30, R.Left, R.Bottom - 1);
    AddCommand(ocMoveTo, R.Right - 1, R.Top);
    AddCommand(ocShadow15, R.Right, R.Top);
    AddCommand(ocShadow15, R.Right, R.Bottom);
    AddCommand(ocShadow15, R.Left, R.Bottom);
    // Shadow runs include both end pixels, so this one replaces the darker pixel at the left end
    // of the inner row with the lighter weight. The order matters: recorded earlier, it would be
    // overwritten.
    AddCommand(ocShadow15, R.Left, R.Bottom - 1);
}

void TUiCustomTabControl::ReplayOutline()
{
    TCanvas* canvas = FBuffer->GetCanvas();
    const TColor flat = AdjustedColor(FFlatColor, FFlatColorAdjustment);
    // The parent's picture is needed for shadows alone, so it is made only when the list contains
    // one. The search steps over operands, since a coordinate of 5 or 6 would otherwise pass for a
    // shadow opcode.
    std::unique_ptr<TBitmap> parentImage;
    const std::vector<Integer>& list = FOutlineCommands;
    for (size_t i = 0; i < list.size(); i += list[i] >= ocStart ? 3 : 1)
        if (list[i] == ocShadow30 || list[i] == ocShadow15) {
            parentImage = std::make_unique<TBitmap>();
            parentImage->SetPixelFormat(pf32bit);
            // Under the buffer's part of the control, as far as it is shown.
            parentImage->SetSize(FBuffer->GetWidth(), FBuffer->GetHeight());
            PaintParentBackground(this, parentImage->GetCanvas(), false);
            break;
        }
    canvas->GetPen()->SetStyle(psSolid);
    // The recorded coordinates count on lines one pixel wide.
    canvas->GetPen()->SetWidth(1);
    // The current position is tracked here as well, because shadow runs set single pixels and need
    // to know where they start.
    TPoint pen;
    for (size_t i = 0; i < list.size();) {
        const Integer op = list[i];
        if (op < ocStart) {
            if (op == ocFlatPen)
                canvas->GetPen()->SetColor(flat);
            ++i;
            continue;
        }
        // Opcodes from ocStart on carry two operands, as AddCommand stores them, so both reads
        // stay within the list.
        const TPoint q{list[i + 1], list[i + 2]};
        i += 3;
        switch (op) {
        case ocMoveTo:
            canvas->MoveTo(q.X, q.Y);
            pen = q;
            break;
        case ocLineTo:
            canvas->LineTo(q.X, q.Y);
            pen = q;
            break;
        case ocShadow30:
        case ocShadow15: {
            const Integer weight = op == ocShadow30 ? 30 : 15;
            HDC parentDC = parentImage->GetCanvas()->GetHandle();
            HDC dc = canvas->GetHandle();
            // The pixel is mixed from black and the parent's image, not from the buffer, which
            // PaintCard has already filled with the card's colour. Shading a corner twice with the
            // same weight thus gives the same result. A run with equal X is vertical; any other is
            // taken as horizontal at the pen's Y, so slanted runs are not supported. With a buffer
            // 100 high, a run down to 149 ends at 99.
            auto shade = [&](Integer x, Integer y) {
                SetPixel(dc, x, y, ColorToRGB(BlendedColor(clBlack, TColor(GetPixel(parentDC, x, y)), weight)));
            };
            // Shaded as far as the buffer reaches.
            if (pen.X == q.X)
                for (Integer y = std::max(std::min(pen.Y, q.Y), 0);
                     y <= std::min(std::max(pen.Y, q.Y), FBuffer->GetHeight() - 1); ++y)
                    shade(q.X, y);
            else
                for (Integer x = std::max(std::min(pen.X, q.X), 0);
                     x <= std::min(std::max(pen.X, q.X), FBuffer->GetWidth() - 1); ++x)
                    shade(x, pen.Y);
            // Moves on to the full end point even if the shading stopped earlier at the buffer's
            // edge, so the next run starts where it was recorded.
            canvas->MoveTo(q.X, q.Y);
            pen = q;
            break;
        }
        default: break;   // the start of an outline: the flat colour is computed above
        }
    }
}
