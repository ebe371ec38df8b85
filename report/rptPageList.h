// Where the pages of a preview lie: one rectangle per page in view pixels at the view's
// zoom, arranged in centred rows with 10-pixel gaps, and the page under a point. Kept
// apart from any window so that layout and location can be checked on their own.
#pragma once

#include "platform/core/Types.h"

#include <vector>

struct TrptPageItem {
    Integer Height = 0;
    Integer Width = 0;
    Integer X = 0;
    Integer Y = 0;
};

class TrptPageList {
public:
    // Appends a page of w x h pixels at zoom 1, scaled by Zoom (rounded half to even).
    void AddPage(Integer w, Integer h, Extended Zoom);
    void Clear();
    Integer Count() const { return Integer(items_.size()); }
    const TrptPageItem& Item(Integer Index) const { return items_[size_t(Index)]; }

    // Rows: pages are taken while they fit into AvailableWidth (a row holds at least one);
    // each row is centred, 10 pixels further right, and the next starts 10 below its
    // tallest page.
    void CalcBounds(Integer AvailableWidth);
    // The page whose top is the last at or above OffsetY (-1 when none). With X = 0 a page
    // counts from a fifth of its height below its top, so it becomes current as it comes
    // into view; otherwise the page around (X, OffsetY) near that candidate is preferred.
    Integer FindPage(Integer OffsetY, Integer X) const;
    // The page's rectangle (mirrored within ClientWidth for right-to-left); outside the
    // list an A4 placeholder at that zoom, centred when it fits.
    TRect GetPageBounds(Integer Index, Integer ClientWidth, bool RightToLeft, Extended Zoom) const;
    // The widest row (with its trailing gap) and the bottom of the last page.
    TPoint GetMaxBounds() const;
    Integer MaxWidth() const { return maxWidth_; }

private:
    std::vector<TrptPageItem> items_;
    Integer maxWidth_ = 0;
};
