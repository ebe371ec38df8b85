#include "designer/surface/rptBandLayout.h"

#include "designer/surface/rptSurfaceGeometry.h"
#include "platform/ui/Controls.h"
#include "report/rptBands.h"
#include "report/rptDialog.h"
#include "report/rptPages.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

enum class BandPlace { Top, Middle, Bottom };

BandPlace PlaceOf(TrptBand* Band)
{
    if (dynamic_cast<TrptPageHeader*>(Band) || dynamic_cast<TrptReportTitle*>(Band) ||
        dynamic_cast<TrptColumnHeader*>(Band))
        return BandPlace::Top;
    if (dynamic_cast<TrptPageFooter*>(Band) || dynamic_cast<TrptReportSummary*>(Band) ||
        dynamic_cast<TrptColumnFooter*>(Band))
        return BandPlace::Bottom;
    return BandPlace::Middle;
}

// Writes bounds the designer's restrictions would otherwise keep (the layout moves
// objects that the user may not move).
void ForcePosition(TrptComponent* Obj, Extended Left, Extended Top)
{
    const TrptRestrictions saved = Obj->GetRestrictions();
    Obj->SetRestrictions({});
    Obj->SetLeft(Left);
    Obj->SetTop(Top);
    Obj->SetRestrictions(saved);
}

void ForceWidth(TrptComponent* Obj, Extended Width)
{
    const TrptRestrictions saved = Obj->GetRestrictions();
    Obj->SetRestrictions({});
    Obj->SetWidth(Width);
    Obj->SetRestrictions(saved);
}

// The band kinds a multi-column page draws one column wide: everything but the report
// title and summary, the page header and footer and the overlay.
bool IsColumnBand(TrptBand* Band)
{
    const Integer kind = Band->GetBandKind();
    return kind >= 4 && kind <= 16;
}

// Horizontal bands sit at the left edge, vertical ones at the top.
void PinBands(TList* Objects)
{
    for (Integer i = 0; i < Objects->Count(); ++i) {
        auto* band = dynamic_cast<TrptBand*>(rptListObject(Objects, i));
        if (!band)
            continue;
        if (band->GetVertical()) {
            if (band->GetTop() != 0)
                ForcePosition(band, band->GetLeft(), 0);
        } else if (band->GetLeft() != 0) {
            ForcePosition(band, 0, band->GetTop());
        }
    }
}

struct StackEntry {
    Int64 key;
    TrptBand* band;
    BandPlace place;
};

// The horizontal bands in stacking order: by key to two decimals (equal keys in reverse
// list order), then each chain of child bands moved behind the band it hangs from and
// given that band's place.
std::vector<StackEntry> StackOrder(TList* Objects, bool TitleBeforeHeader)
{
    std::vector<StackEntry> list;
    for (Integer i = 0; i < Objects->Count(); ++i) {
        TrptBand* band = rptHorizontalBand(rptListObject(Objects, i));
        if (!band)
            continue;
        const Int64 key = std::llround(rptBandSortKey(band, TitleBeforeHeader) * 100);
        auto at = std::find_if(list.begin(), list.end(), [&](const StackEntry& e) { return e.key >= key; });
        list.insert(at, StackEntry{key, band, PlaceOf(band)});
    }
    auto indexOf = [&](TrptBand* band) -> Integer {
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].band == band)
                return Integer(i);
        return -1;
    };
    for (Integer i = 0; i < Integer(list.size()); ++i) {
        const Integer j = indexOf(list[size_t(i)].band->GetChild());
        if (j < 0 || j == i + 1)
            continue;
        const StackEntry child = list[size_t(j)];
        list.erase(list.begin() + j);
        if (j < i) {
            // The band is now one place up; its child takes its old place and is walked next.
            list.insert(list.begin() + i, child);
            --i;
        } else {
            list.insert(list.begin() + i + 1, child);
        }
    }
    std::vector<bool> placed(list.size(), false);
    for (size_t i = 0; i < list.size(); ++i) {
        if (placed[i])
            continue;
        placed[i] = true;
        for (TrptBand* c = list[i].band->GetChild(); c; c = c->GetChild()) {
            const Integer j = indexOf(c);
            if (j < 0)
                continue;
            list[size_t(j)].place = list[i].place;
            placed[size_t(j)] = true;
        }
    }
    return list;
}

void StackBands(const std::vector<StackEntry>& Order, const TrptBandLayoutSettings& S)
{
    const Extended gap = rptBandGroupGap(S.GridType);
    for (size_t i = 0; i < Order.size(); ++i) {
        TrptBand* band = Order[i].band;
        if (i == 0) {
            band->SetTop(rptRound8(S.BandCaptionHeight));
            continue;
        }
        const StackEntry& prev = Order[i - 1];
        const Extended above = prev.band->GetTop() + prev.band->GetHeight();
        const bool groupChange = (prev.place == BandPlace::Top && Order[i].place != BandPlace::Top) ||
                                 (Order[i].place == BandPlace::Bottom && prev.place != BandPlace::Bottom);
        const Extended extra = groupChange ? gap : 0;
        // The grid line nearest to the band above, its caption strip and the gap; the next
        // one down where that line would lay this band's caption strip (or, without
        // captions, the band itself) over the band above (a tiny overlap is float noise).
        Extended n = Round((above + S.BandCaptionHeight + S.BandsGap) / S.GridY);
        if (n * S.GridY + extra - S.BandCaptionHeight < above - 1e-7)
            n += 1;
        band->SetTop(rptRound8(n * S.GridY + extra));
    }
}

// Only objects lying loose on the page or in a horizontal band move between bands; the
// objects of vertical bands (which keep their objects) and of containers stay where they
// are.
bool Movable(TrptComponent* Obj, TrptPage* Page)
{
    TrptComponent* parent = Obj->GetParent();
    return parent && (parent == Page || rptHorizontalBand(parent));
}

void Reassign(TList* Objects, TrptPage* Page, TrptBand* Band, bool Reparent)
{
    TrptComponent* page = Band->GetParent();
    while (Band->ChildCount() > 0) {
        TrptComponent* obj = Band->Child(0);
        ForcePosition(obj, obj->GetLeft(), obj->GetAbsTop());
        obj->SetParent(page);
    }
    if (!Reparent)
        return;
    const Extended top = Band->GetTop(), bottom = Band->GetTop() + Band->GetHeight();
    for (Integer i = 0; i < Objects->Count(); ++i) {
        auto* view = dynamic_cast<TrptView*>(rptListObject(Objects, i));
        if (!view || !Movable(view, Page))
            continue;
        const Extended t = view->GetAbsTop();
        if (t >= top - 0.0001 && t < bottom + 0.0001) {
            ForcePosition(view, view->GetLeft(), t - top);
            view->SetParent(Band);
        }
    }
}

bool AcceptsControls(TrptDialogControl* Control)
{
    TControl* c = Control->GetControl();
    return c && c->GetControlStyle().Contains(csAcceptsControls);
}

// Puts every dialog control into the first container control before it that holds its
// top-left corner, or back onto the page. Answers whether one went back to the page.
bool PlaceDialogControls(TList* Objects, TrptPage* Page)
{
    bool toPage = false;
    for (Integer i = 0; i < Objects->Count(); ++i) {
        auto* control = dynamic_cast<TrptDialogControl*>(rptListObject(Objects, i));
        if (!control)
            continue;
        const Extended x = control->GetAbsLeft(), y = control->GetAbsTop();
        TrptDialogControl* container = nullptr;
        for (Integer j = i - 1; j >= 0 && !container; --j) {
            auto* c = dynamic_cast<TrptDialogControl*>(rptListObject(Objects, j));
            if (!c || !AcceptsControls(c))
                continue;
            const Extended l = c->GetAbsLeft(), t = c->GetAbsTop();
            if (l <= x && x < l + c->GetWidth() && t <= y && y < t + c->GetHeight())
                container = c;
        }
        if (container) {
            if (control->GetParent() != container) {
                ForcePosition(control, x - container->GetAbsLeft(), y - container->GetAbsTop());
                control->SetParent(container);
            }
        } else if (Page && control->GetParent() != Page) {
            ForcePosition(control, x, y);
            control->SetParent(Page);
            toPage = true;
        }
    }
    return toPage;
}

void BandsFirst(TList* Objects)
{
    std::vector<Pointer> bands, others;
    for (Integer i = 0; i < Objects->Count(); ++i)
        (dynamic_cast<TrptBand*>(rptListObject(Objects, i)) ? bands : others).push_back(Objects->Get(i));
    Objects->Clear();
    for (Pointer p : bands)
        Objects->Add(p);
    for (Pointer p : others)
        Objects->Add(p);
}

// The page's own alignment of bands and views, then the column width of the bands of a
// multi-column page.
void AlignPage(TList* Objects, TrptReportPage* Page)
{
    Page->AlignChildren();
    if (Page->GetColumns() <= 1)
        return;
    const Extended width = Page->GetColumnWidth() * 3.77953;
    for (Integer i = 0; i < Objects->Count(); ++i) {
        TrptBand* band = rptHorizontalBand(rptListObject(Objects, i));
        if (band && IsColumnBand(band) && band->GetWidth() != width)
            ForceWidth(band, width);
    }
}

} // namespace

Extended rptBandSortKey(TrptBand* Band, bool TitleBeforeHeader)
{
    if (dynamic_cast<TrptPageHeader*>(Band))
        return TitleBeforeHeader ? 0.01 : 0;
    if (dynamic_cast<TrptReportTitle*>(Band))
        return TitleBeforeHeader ? 0 : 0.01;
    if (dynamic_cast<TrptColumnHeader*>(Band))
        return 0.02;
    if (dynamic_cast<TrptColumnFooter*>(Band))
        return 99999;
    if (dynamic_cast<TrptReportSummary*>(Band))
        return 100000;
    if (dynamic_cast<TrptPageFooter*>(Band))
        return 100001;
    return std::fabs(Band->GetTop());
}

bool rptAdjustBands(TList* Objects, TrptPage* Page, const TrptBandLayoutSettings& Settings, bool Reparent)
{
    auto* reportPage = dynamic_cast<TrptReportPage*>(Page);
    PinBands(Objects);
    if (!Settings.FreeBands)
        StackBands(StackOrder(Objects, reportPage && reportPage->TitleBeforeHeader), Settings);
    for (Integer i = 0; i < Objects->Count(); ++i)
        if (TrptBand* band = rptHorizontalBand(rptListObject(Objects, i)))
            Reassign(Objects, Page, band, Reparent);
    const bool toPage = PlaceDialogControls(Objects, Page);
    BandsFirst(Objects);
    if (reportPage)
        AlignPage(Objects, reportPage);
    return toPage;
}

void rptFitBandToObjects(TrptBand* Band)
{
    Extended lowest = 0, highest = 0;
    for (Integer i = 0; i < Band->ChildCount(); ++i) {
        TrptComponent* obj = Band->Child(i);
        TrptAlign align = baNone;
        if (obj->GetAlignment(align) && (align == baBottom || align == baClient))
            continue;
        lowest = std::fmax(lowest, obj->GetTop() + obj->GetHeight());
        highest = std::fmin(highest, obj->GetTop());
    }
    if (Band->GetHeight() < lowest - highest)
        Band->SetHeight(lowest - highest);
    if (highest < 0)
        for (Integer i = 0; i < Band->ChildCount(); ++i)
            Band->Child(i)->SetTop(Band->Child(i)->GetTop() - highest);
}
