/*
 * Lays out page rectangles in rows and finds pages by position. AddPage stores scaled sizes only;
 * CalcBounds then assigns the positions that the lookups read, so it has to run again after pages
 * are added or the available width changes. FindPage relies on Y never falling from one page to
 * the next, which the row layout guarantees.
 */
#include "report/rptPageList.h"

#include <algorithm>

void TrptPageList::AddPage(Integer w, Integer h, Extended Zoom)
{
    TrptPageItem item;
    item.Width = Integer(Round(w * Zoom));
    item.Height = Integer(Round(h * Zoom));
    items_.push_back(item);
}

void TrptPageList::Clear()
{
    items_.clear();
    maxWidth_ = 0;
}

void TrptPageList::CalcBounds(Integer AvailableWidth)
{
    maxWidth_ = 0;
    Integer top = 10;
    size_t i = 0;
    while (i < items_.size()) {
        size_t first = i;
        Integer running = 0;
        Integer tallest = 0;
        // The first page of a row is taken even when it is too wide; without that the outer loop
        // would never advance.
        while (i < items_.size() && (i == first || running + items_[i].Width <= AvailableWidth)) {
            items_[i].X = running;
            items_[i].Y = top;
            running += items_[i].Width + 10;
            tallest = std::max(tallest, items_[i].Height);
            ++i;
        }
        maxWidth_ = std::max(maxWidth_, running);
        // running includes the gap after the last page, hence the + 10 inside. With 800 available
        // and two pages of 300, running is 620 and the shift (800 - 620 + 10) / 2 + 10 = 105, so
        // the pages start at 105 and 415. A row that is too wide starts at 10.
        Integer shift = std::max<Integer>(0, (AvailableWidth - running + 10) / 2) + 10;
        for (size_t k = first; k < i; ++k) items_[k].X += shift;
        top += tallest + 10;
    }
}

Integer TrptPageList::FindPage(Integer OffsetY, Integer X) const
{
    Integer lo = 0;
    Integer hi = Count() - 1;
    while (lo <= hi) {
        Integer m = (lo + hi) / 2;
        const TrptPageItem& item = items_[size_t(m)];
        Integer test = OffsetY;
        // A page 500 high at Y 1000 is already found from OffsetY 900, as a fifth of its height is
        // added to the offset.
        if (X == 0) test += Integer(Round(item.Height / 5.0));
        if (item.Y > test)
            hi = m - 1;
        else
            lo = m + 1;
    }
    if (X == 0) return hi;
    // Pages of a row share one Y, so the search alone cannot tell them apart; up to 20 neighbours
    // on either side are tested for the point. A point in a gap falls back to hi.
    for (Integer i = std::max(0, hi - 20); i <= std::min(Count() - 1, hi + 20); ++i) {
        const TrptPageItem& item = items_[size_t(i)];
        if (X >= item.X && X < item.X + item.Width && OffsetY >= item.Y && OffsetY < item.Y + item.Height)
            return i;
    }
    return hi;
}

TRect TrptPageList::GetPageBounds(Integer Index, Integer ClientWidth, bool RightToLeft, Extended Zoom) const
{
    if (Index >= 0 && Index < Count()) {
        const TrptPageItem& item = items_[size_t(Index)];
        // Mirroring keeps the distance to the edge: in a width of 800, a page 300 wide at X 105
        // starts at 395.
        Integer left = RightToLeft ? ClientWidth - item.Width - item.X : item.X;
        return Rect(left, item.Y, left + item.Width, item.Y + item.Height);
    }
    Integer width = Integer(Round(Zoom * 794));
    Integer height = Integer(Round(Zoom * 1123));
    Integer left = ClientWidth >= width ? Integer(Round((ClientWidth - width) / 2.0)) : 10;
    Integer top = Integer(Round(Zoom * 10));
    return Rect(left, top, left + width, top + height);
}

TPoint TrptPageList::GetMaxBounds() const
{
    if (items_.empty()) return Point(0, 0);
    const TrptPageItem& last = items_.back();
    return Point(maxWidth_, last.Y + last.Height);
}
